"""Runs the shell commands and the Python code of README.md and docs/*.md as they are written, in
a scratch copy of the project in the state `make run` leaves it, and checks that each command
ends with status 0 and each Python block without an exception.

The documents' convention, which this test follows:
- a block fenced as ```sh holds commands to type, one fenced as ```python code to run in a
  notebook or an interpreter; every other block (```, ```json, ...) is output, a file's content or
  a synopsis, and is not run;
- a ```sh or ```python block right below the line `<!-- not run: REASON -->` is not run either
  (it builds everything, needs a program the set-up does not install, is a job script or a file
  to save);
- the shell blocks of one document run in order in one shell, as a reader types them one after
  the other: the first starts in the project's folder, every later one where the one before it
  left the shell, so that a block that changes folder must say where from the project's folder
  (`cd "$(git rev-parse --show-toplevel)"/scratch/run`); build/ is on PATH (README.md says how)
  and the Python package of the build on PYTHONPATH. Then its Python blocks run in order in one
  fresh interpreter, each from the project's folder (matplotlib drawing into files, with its Agg
  backend), so that a block may use what the blocks before it made, and the documents run in
  turn, README.md first, then docs/ by name;
- the copy is a repository, as a clone is, and `make run` runs in it after a user's own file
  and an edited parameter file were put in scratch/run: both must survive it.

Usage: commands_test.py SOURCE_DIR RINGINIT RINGINSPECT RINGMODEL PYTHON_PACKAGE_DIR
(RINGINIT_PYTHON_PRELOAD, when set, is preloaded into the interpreter: the checkers' run-time.)
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from markdown_blocks import blocks  # noqa: E402  the documents' blocks, as make docs reads them

def complete(text):
    """Whether the shell text is one or more whole commands."""
    if text.rstrip().endswith("\\"):
        return False
    return subprocess.run(["bash", "-n", "-c", text], stderr=subprocess.DEVNULL).returncode == 0


def commands(body, first_line):
    """The block's commands, each with the line of the document it starts on."""
    out, pending, at = [], [], first_line
    for n, line in enumerate(body):
        if not pending:
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            at = first_line + n
        pending.append(line)
        text = "\n".join(pending)
        if complete(text):
            out.append((at, text))
            pending = []
    if pending:
        out.append((at, "\n".join(pending)))
    return out


def quoted(text):
    return "'" + text.replace("'", "'\\''") + "'"


def script(root, name, page_blocks):
    """A bash script that runs a document's commands and stops at the first that fails."""
    lines = ["cd " + quoted(root) + " || exit 90"]
    for first_line, body in page_blocks:
        for at, text in commands(body, first_line):
            where = f"{name}:{at}"
            lines.append(f"echo {quoted('$ ' + text.splitlines()[0])} >&2")
            lines.append(text)
            lines.append(
                f"status=$?; if [ $status -ne 0 ]; then echo {quoted(where + ': exit status')} $status: "
                f"{quoted(text)} >&2; exit 91; fi")
    return "\n".join(lines) + "\n"


def python_script(root, name, page_blocks):
    """A Python program that runs a document's Python blocks in order in one namespace, each from
    the project's folder, and stops at the first that raises."""
    return "\n".join([
        "import os, sys, traceback",
        "# What the interpreter had preloaded (the checkers' run-time) is not for the programs it starts.",
        "os.environ.pop('LD_PRELOAD', None)",
        "import matplotlib",
        "matplotlib.use('Agg')",
        f"blocks = {[(f'{name}:{first_line}', chr(10).join(body)) for first_line, body in page_blocks]!r}",
        "namespace = {'__name__': '__main__'}",
        "for where, code in blocks:",
        f"    os.chdir({root!r})",
        "    print('>>> ' + where, file=sys.stderr, flush=True)",
        "    try:",
        "        exec(compile(code, where, 'exec'), namespace)",
        "    except BaseException:",
        "        traceback.print_exc()",
        "        print(where + ': the block raised', file=sys.stderr)",
        "        sys.exit(91)",
        "",
    ])


def main():
    source, programs, package = sys.argv[1], sys.argv[2:5], sys.argv[5]
    scratch = tempfile.mkdtemp(prefix="ringinit-docs-")
    root = os.path.join(scratch, "ringinit")
    try:
        # The project as a fresh clone has it: its own files, no build folders.
        top_ignored = {".git", "scratch"}

        def ignore(folder, names):
            if os.path.abspath(folder) == os.path.abspath(source):
                return [n for n in names if n in top_ignored or n.startswith("build")]
            return []

        shutil.copytree(source, root, ignore=ignore, symlinks=True)
        build = os.path.join(root, "build")
        os.mkdir(build)
        for program in programs:
            os.symlink(os.path.abspath(program), os.path.join(build, os.path.basename(program)))
        os.symlink(os.path.abspath(package), os.path.join(build, "python"))
        env = dict(os.environ)
        env["HOME"] = os.path.join(scratch, "home")
        os.mkdir(env["HOME"])
        # Test machines often run as root, which mpirun refuses unless told.
        env["OMPI_ALLOW_RUN_AS_ROOT"] = env["OMPI_ALLOW_RUN_AS_ROOT_CONFIRM"] = "1"
        # A repository, as a clone has: the documents' blocks find the project's folder by it.
        subprocess.run(["git", "init", "-q", root], check=True)
        # What `make run` does once the programs are built: the bundled example in scratch/run,
        # where a user's own work stays.
        work = os.path.join(root, "scratch", "run")
        os.makedirs(os.path.join(work, "mywork"))
        with open(os.path.join(work, "mywork", "notes.txt"), "w") as f:
            f.write("my notes\n")
        with open(os.path.join(work, "KoVaLmp2.dat"), "w") as f:
            f.write("an edited parameter file\n")
        setup = subprocess.run(["make", "-o", "build", "run"], cwd=root, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
        if setup.returncode != 0:
            print(setup.stdout)
            print(f"make run: exit status {setup.returncode}")
            return 1

        def content(*path):
            with open(os.path.join(work, *path)) as f:
                return f.read()

        with open(os.path.join(root, "examples", "default", "KoVaLmp2.dat")) as f:
            example = f.read()
        kept = {"mywork/notes.txt": (("mywork", "notes.txt"), "my notes\n"),
                "KoVaLmp2.dat.~1~": (("KoVaLmp2.dat.~1~",), "an edited parameter file\n"),
                "KoVaLmp2.dat": (("KoVaLmp2.dat",), example)}
        for name, (path, expected) in kept.items():
            if not os.path.exists(os.path.join(work, *path)) or content(*path) != expected:
                print(setup.stdout)
                print(f"make run: scratch/run/{name} is not as it should be after make run")
                return 1
        pages = ["README.md"] + sorted(os.path.join("docs", n) for n in os.listdir(os.path.join(root, "docs"))
                                       if n.endswith(".md"))
        failed = 0
        for page in pages:
            page_blocks = blocks(os.path.join(root, page))
            python_blocks = blocks(os.path.join(root, page), "python")
            page_env = dict(env)
            if page != "README.md":
                page_env["PATH"] = build + os.pathsep + env.get("PATH", "")
            if page_blocks:
                run = subprocess.run(["bash", "-c", script(root, page, page_blocks)], cwd=root, env=page_env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     text=True, errors="replace")
                if run.returncode != 0:
                    failed += 1
                    print(f"== {page}: a command failed\n{run.stdout}")
                    continue
                print(f"== {page}: {sum(len(commands(b, n)) for n, b in page_blocks)} commands ran")
            if python_blocks:
                python_env = dict(page_env, PYTHONPATH=os.path.join(build, "python"), MPLBACKEND="Agg",
                                  PYTHONDONTWRITEBYTECODE="1", MPLCONFIGDIR=os.path.join(scratch, "matplotlib"))
                if os.environ.get("RINGINIT_PYTHON_PRELOAD"):
                    # The interpreter keeps objects to its exit on purpose: no leak check there.
                    python_env["LD_PRELOAD"] = os.environ["RINGINIT_PYTHON_PRELOAD"]
                    python_env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "").replace("detect_leaks=1", "detect_leaks=0")
                run = subprocess.run(["/usr/bin/python3", "-c", python_script(root, page, python_blocks)], cwd=root,
                                     env=python_env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True, errors="replace")
                if run.returncode != 0:
                    failed += 1
                    print(f"== {page}: a Python block failed\n{run.stdout}")
                else:
                    print(f"== {page}: {len(python_blocks)} Python blocks ran")
        return 1 if failed else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
