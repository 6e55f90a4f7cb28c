# Set-up commands for a fresh clone: `make run` and `make test`. Each first installs the Debian
# packages it needs and this machine lacks (scripts/install-deps).
#
# Build folders: $(BUILD) holds the programs alone (no tests, warnings do not stop the build),
# $(TEST_BUILD) and $(ASAN_BUILD) the test suite as released and under the address and
# undefined-behaviour checkers (warnings stop the build), $(FUZZ_BUILD) the fuzz targets.
BUILD      ?= build
TEST_BUILD ?= build-test
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX  ?= /usr/local
SCRATCH ?= scratch/run
EXAMPLE ?= examples/default
# The fuzz targets (clang with libFuzzer): `make fuzz FUZZ_SECONDS=600` runs each in turn;
# FUZZ_CXX names the compiler when it is not clang++-14 or clang++.
FUZZ_CXX ?=
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := field_reader_fuzz list_reader_fuzz decimal_fuzz run_fuzz

# The python the tests and the benchmarks run: Debian's, which has Debian's numpy and ASE (the
# first python3 on PATH may be another without them). CMake is given the same.
PYTHON := /usr/bin/python3

# $(call configure,FOLDER,CMAKE OPTIONS): configures FOLDER when it is new or when the options
# differ from those it was last configured with (kept in FOLDER/make-flags), with Ninja where it
# is installed (looked for when the recipe runs, after the packages).
configure = flags="-DCMAKE_BUILD_TYPE=Release $(strip $(2) $(CMAKE_FLAGS))"; \
  if [ ! -f $(1)/CMakeCache.txt ] || [ "$$(cat $(1)/make-flags 2>/dev/null)" != "$$flags" ]; then \
    generator=$$(command -v ninja >/dev/null 2>&1 && echo Ninja); \
    if [ -f $(1)/CMakeCache.txt ]; then generator=$$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' $(1)/CMakeCache.txt); fi; \
    cmake -S . -B $(1) $${generator:+-G "$$generator"} $$flags || exit 1; \
    echo "$$flags" > $(1)/make-flags; \
  fi

.PHONY: all build run install test test-build sanitized-build bench docs fuzz fuzz-build clean \
  packages-programs packages-tests

all: build

# Both recipes run once per make, before any configuring, even under make -j.
packages-programs:
	@scripts/install-deps programs
packages-tests:
	@scripts/install-deps programs tests

build: packages-programs
	@$(call configure,$(BUILD),-DBUILD_TESTING=OFF)
	cmake --build $(BUILD) -j $(JOBS)

# Runs the bundled example in $(SCRATCH), checks the snapshot it wrote with ringinspect (drawing
# it next to the snapshot as <snapshot>.svg), says where the files went and how to put the
# programs on PATH. The folder is the one the docs work in: make run refreshes there only what it
# puts there (the example's files, and what ringinit and ringinspect write from them) and leaves
# every other file as it is; an example file that was changed there is kept as NAME.~N~ before
# the example's takes its place. The snapshot's name is record 20 as `ringmodel check --get`
# reads it; a blank one is given to ringinit.
run: build
	@mkdir -p $(SCRATCH)
	@for f in $(EXAMPLE)/*; do \
	  n=$$(basename "$$f"); \
	  if [ -e "$(SCRATCH)/$$n" ] && ! cmp -s "$$f" "$(SCRATCH)/$$n"; then \
	    cp --backup=numbered "$$f" "$(SCRATCH)/$$n" && \
	    echo "$(SCRATCH)/$$n was not the example's: kept as $$(ls -t $(SCRATCH)/$$n.~*~ | head -n 1)"; \
	  else cp "$$f" "$(SCRATCH)/$$n"; fi; \
	done
	@cd $(SCRATCH) && \
	  snap=$$($(abspath $(BUILD))/ringmodel check --get snapFile KoVaLmp2.dat); \
	  if [ -n "$$snap" ]; then $(abspath $(BUILD))/ringinit </dev/null; status=$$?; \
	  else snap=snapshot.dat; echo "The snapshot's name (record 20) is blank: ringinit is given $$snap"; \
	    $(abspath $(BUILD))/ringinit "$$snap" </dev/null; status=$$?; fi; \
	  echo; echo "ringinit exited with status $$status in $(abspath $(SCRATCH))"; \
	  if [ $$status -eq 0 ] && [ -f "$$snap" ]; then \
	    echo; $(abspath $(BUILD))/ringinspect "$$snap" --svg "$$snap.svg"; status=$$?; \
	    echo "ringinspect exited with status $$status"; \
	  fi; \
	  for f in $$(cd $(abspath $(EXAMPLE)) && ls) ErKoLmVa.dat KoVaCfi1.dat "$$snap" "$$snap.svg"; do \
	    if [ -e "$$f" ]; then echo "  $(abspath $(SCRATCH))/$$f"; fi; \
	  done; \
	  echo; echo "To call the programs by name in this shell: export PATH=\"$(abspath $(BUILD)):\$$PATH\""; \
	  exit $$status

# The programs into $(PREFIX)/bin, the documentation and the examples into
# $(PREFIX)/share/doc/ringinit, the manual pages into $(PREFIX)/share/man/man1 and the bash
# completion into $(PREFIX)/share/bash-completion/completions (made from the option tables by
# the target `man`, which `make run` does not wait for).
install: build
	cmake --build $(BUILD) -j $(JOBS) --target man
	cmake --install $(BUILD) --prefix $(PREFIX)

test: test-build sanitized-build
	ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test-build: packages-tests
	@$(call configure,$(TEST_BUILD),-DRINGINIT_WERROR=ON)
	cmake --build $(TEST_BUILD) -j $(JOBS)

sanitized-build: packages-tests
	@$(call configure,$(ASAN_BUILD),-DRINGINIT_WERROR=ON -DRINGINIT_SANITIZE=ON)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

fuzz-build: packages-tests
	@$(call configure,$(FUZZ_BUILD),-DCMAKE_CXX_COMPILER=$(or $(FUZZ_CXX),$$(command -v clang++-14 || command -v clang++)) -DRINGINIT_FUZZ=ON -DBUILD_TESTING=OFF -DRINGINIT_WERROR=ON)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)

# Each target starts from its seed corpus in fuzz/corpus/<target>; what it finds new goes to a
# scratch corpus in the build folder, its log to $(FUZZ_BUILD)/logs, crashes to
# $(FUZZ_BUILD)/findings. A finding ends the run with the end of the target's log.
fuzz: fuzz-build
	@mkdir -p $(FUZZ_BUILD)/findings $(FUZZ_BUILD)/logs
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  echo "== $$t: $(FUZZ_SECONDS) s"; \
	  if ! $(abspath $(FUZZ_BUILD))/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	      -artifact_prefix=$(abspath $(FUZZ_BUILD))/findings/$$t- \
	      $(abspath $(FUZZ_BUILD))/corpus/$$t $(abspath fuzz/corpus)/$$t > $(FUZZ_BUILD)/logs/$$t.log 2>&1; then \
	    tail -n 60 $(FUZZ_BUILD)/logs/$$t.log; exit 1; \
	  fi; \
	  grep -E '^(Done|stat::new_units_added|stat::peak_rss_mb)' $(FUZZ_BUILD)/logs/$$t.log; \
	done

# Whole-program timings and peak memory, fast against reference evaluation (not part of
# `make test`): the benchmark programs join the programs in $(BUILD); the inspector's benchmark
# makes its snapshots with numpy, the LAMMPS benchmark runs LAMMPS, both tests' packages.
bench: packages-tests
	@$(call configure,$(BUILD),-DBUILD_TESTING=OFF -DRINGINIT_BENCH=ON)
	cmake --build $(BUILD) -j $(JOBS)
	$(PYTHON) bench/run_bench.py $(BUILD)
	$(PYTHON) bench/radii_bench.py $(BUILD)
	$(PYTHON) bench/design_bench.py $(BUILD)
	$(PYTHON) bench/inspect_bench.py $(BUILD)
	$(PYTHON) bench/forecast_bench.py $(BUILD)
	$(PYTHON) bench/integration_bench.py $(BUILD)
	$(PYTHON) bench/lammps_bench.py $(BUILD)
	$(PYTHON) bench/python_bench.py $(BUILD)

# The pictures that README.md and docs/ show, made anew into docs/figures from the bundled
# example, the README's first own model and the models of the pages by docs/figures/make_figures.py
# (with the programs and the Python package of $(BUILD), and matplotlib for docs/python.md's
# figures, a test package).
# Look at them, then commit them: the test Docs.FiguresAreWhatMakeDocsMakes compares them.
docs: packages-tests build
	$(PYTHON) docs/figures/make_figures.py $(BUILD) docs/figures

# The build folders. scratch/ is where the docs have you work: make clean leaves it alone.
clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
