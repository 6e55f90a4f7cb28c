#!/usr/bin/env bash
# scripts/install-deps against stand-ins for dpkg-query, apt-get and id, with package lists of
# its own: it installs exactly the missing packages of the lists it is given, says nothing when
# none is missing, and without root (or without dpkg-query) says what is needed and fails before
# installing anything.
#   install_deps_test.sh PATH/TO/install-deps
set -uo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts" "$work/bin"
cp "$1" "$work/scripts/install-deps"
printf '%s\n' '# what the programs need' 'cmake' 'g++   # the compiler' '' 'libcairo2-dev' \
  >"$work/scripts/packages-programs.txt"
printf '%s\n' 'libgtest-dev' 'cmake' >"$work/scripts/packages-tests.txt"
printf 'clang-14' >"$work/scripts/packages-fuzz.txt" # no line end after the last package

# dpkg-query -W -f=FORMAT PACKAGE: installed unless the package is named in $MISSING.
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
for pkg; do :; done
case " $MISSING " in *" $pkg "*) echo "dpkg-query: no packages found matching $pkg" >&2; exit 1 ;; esac
echo 'install ok installed'
EOF
cat >"$work/bin/apt-get" <<EOF
#!/bin/sh
echo "\$*" >>"$work/apt-get.log"
EOF
cat >"$work/bin/id" <<'EOF'
#!/bin/sh
echo "$USER_ID"
EOF
chmod +x "$work/bin/"*

failures=0
# case: user id, missing packages, lists, expected status, expected packages given to
# apt-get install (- for no apt-get call at all), the end of the output (- for silence)
check() {
  local name=$1 uid=$2 missing=$3 lists=$4 want_status=$5 want_installed=$6 want_text=$7
  rm -f "$work/apt-get.log"
  local out status
  # shellcheck disable=SC2086
  out=$(USER_ID=$uid MISSING=$missing PATH="$work/bin:$PATH" "$work/scripts/install-deps" $lists 2>&1)
  status=$?
  local installed=-
  if [[ -f $work/apt-get.log ]]; then
    installed=$(sed -n 's/^install //p' "$work/apt-get.log" | tr ' ' '\n' | grep -v '^-' | paste -sd' ')
    grep -qx 'update.*' "$work/apt-get.log" || installed="(no update) $installed"
  fi
  local fail=
  [[ $status == "$want_status" ]] || fail+=" status $status, want $want_status;"
  [[ $installed == "$want_installed" ]] || fail+=" installed '$installed', want '$want_installed';"
  if [[ $want_text == - ]]; then
    [[ -z $out ]] || fail+=" output where none was expected;"
  else
    [[ $out == *"$want_text" ]] || fail+=" output does not end in '$want_text';"
  fi
  if [[ -n $fail ]]; then
    echo "FAIL $name:$fail"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

check "root, three missing of two lists, one in both" 0 "cmake libcairo2-dev libgtest-dev" \
  "programs tests" 0 "cmake libcairo2-dev libgtest-dev" "installing cmake libcairo2-dev libgtest-dev"
check "root, only a test package missing, programs asked" 0 "libgtest-dev" "programs" 0 - -
check "root, nothing missing" 0 "" "programs tests fuzz" 0 - -
check "root, last line without line end" 0 "clang-14" "fuzz" 0 "clang-14" "clang-14"
check "not root, one missing" 1000 "g++ libgtest-dev" "programs" 1 - \
  "apt-get install -y g++"
check "unknown list" 0 "" "programs nonesuch" 2 - "packages-nonesuch.txt)"

# Without dpkg-query nothing can be looked up: the script fails, so that no build starts.
mkdir "$work/bare"
ln -s "$(command -v bash)" "$work/bare/bash"
ln -s "$(command -v dirname)" "$work/bare/dirname"
out=$(PATH="$work/bare" "$work/scripts/install-deps" programs 2>&1)
status=$?
if [[ $status == 1 && $out == *"(no dpkg-query)"* ]]; then
  echo "ok   no dpkg-query"
else
  echo "FAIL no dpkg-query: status $status, want 1"
  echo "$out" | sed 's/^/    /'
  failures=$((failures + 1))
fi

((failures == 0))
