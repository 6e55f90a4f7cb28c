"""Fixtures of the Python package's tests: the programs of the same build (to compare with), the
bundled examples copied into a fresh folder, and runs of the programs there.

The build tells the tests where everything is: RINGINIT_SOURCE_DIR and the programs RINGINIT,
RINGINSPECT and RINGMODEL in the environment, the package on PYTHONPATH."""
import os
import shutil
import subprocess

import pytest

SOURCE = os.environ["RINGINIT_SOURCE_DIR"]
EXAMPLES = os.path.join(SOURCE, "examples")
PROGRAMS = {name: os.environ[name.upper()] for name in ("ringinit", "ringinspect", "ringmodel")}


def run(program, *args, cwd, check=True):
    """Runs one of the build's programs in `cwd`; its completed process (text output)."""
    # The programs carry their checkers' run-time themselves, where the interpreter has it preloaded.
    env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    done = subprocess.run([PROGRAMS[program], *args], cwd=cwd, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, env=env)
    if check and done.returncode != 0:
        raise AssertionError(f"{program} {' '.join(args)}: status {done.returncode}\n{done.stdout}{done.stderr}")
    return done


def read(path):
    with open(path, "rb") as f:
        return f.read()


@pytest.fixture
def example(tmp_path):
    """Copies the bundled example NAME into a fresh folder and gives that folder."""
    def copy(name):
        folder = tmp_path / name
        shutil.copytree(os.path.join(EXAMPLES, name), folder)
        return folder
    return copy


@pytest.fixture
def default_snapshot(example):
    """The default example run by ringinit: the path of its snapshot."""
    folder = example("default")
    run("ringinit", cwd=folder)
    return folder / "ring2x3.snap"
