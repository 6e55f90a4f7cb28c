"""Makes the pictures that README.md and docs/*.md show, into docs/figures (`make docs`): the
bundled default example, the first own model of the README (8 circles of 6 with the radii of
`ringmodel radii`), the neon-like model of examples/neon.toml, and for docs/ringmodel.md the
designed 3 circles of 4 beside the tightest bound radii over the same 10.5 orbits of circle 1,
each drawn and forecast by the commands below; and the figures of docs/python.md drawn by its own
Python blocks, run in order as the documentation test runs them.

Usage: make_figures.py BUILD OUT
  BUILD holds the programs (ringinit, ringinspect, ringmodel) and the Python package (BUILD/python);
  OUT is the folder the pictures go to. Every picture is made anew in a scratch folder first, so
  that OUT gets a complete set or keeps the one it had.

The pictures' sizes in pixels follow from the commands and the fonts' measures, their bytes also
from the libraries' versions: tests/docs/figures_test.py checks that this makes the files that
docs/figures holds, by name and size.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
from markdown_blocks import blocks  # noqa: E402

# The models, each in a folder of its own: the commands that make its snapshot.
MODELS = {
    "default": [["ringinit"]],  # in a copy of examples/default
    "ring8x6": [
        ["ringmodel", "new", "--circles", "8", "--charges", "6", "--radii", "ring8x6.rad"],
        ["ringmodel", "radii", "--circles", "8", "--charges", "6", "-o", "ring8x6.rad", "--force"],
        ["ringinit"],
    ],
    "neon": [["ringmodel", "build", "--model", os.path.join(ROOT, "examples", "neon.toml"), "--snapshot", "neon.snap"]],
    "design3x4": [["ringmodel", "design", "--circles", "3", "--charges", "4"], ["ringinit"]],
    "tight3x4": [
        ["ringmodel", "radii", "--circles", "3", "--charges", "4", "-o", "tight.rad"],
        ["ringmodel", "build", "--circles", "3", "--charges", "4", "--radii", "tight.rad", "--snapshot", "tight.snap"],
    ],
}

# The pictures: the file, the model's folder, and the ringinspect command that draws it there
# (FILE stands for the picture).
PICTURES = [
    ("ring2x3.png", "default", ["ring2x3.snap", "--plot", "FILE"]),
    ("ring2x3-forecast.png", "default", ["ring2x3.snap", "--forecast", "--forecast-plot", "FILE"]),
    ("ring8x6.png", "ring8x6", ["ring8x6.snap", "--plot", "FILE"]),
    ("ring8x6-column.png", "ring8x6", ["ring8x6.snap", "--plot", "FILE", "--size", "3.4in", "--dpi", "200"]),
    ("ring8x6-forecast.png", "ring8x6", ["ring8x6.snap", "--forecast", "--forecast-plot", "FILE"]),
    ("neon-column.png", "neon", ["neon.snap", "--plot", "FILE", "--size", "3.4in", "--dpi", "200"]),
    ("design-3x4.png", "design3x4", ["ring3x4.snap", "--forecast", "10.5", "--forecast-plot", "FILE"]),
    ("tight-3x4.png", "tight3x4", ["tight.snap", "--forecast", "10.5", "--forecast-plot", "FILE"]),
]

# The figures docs/python.md draws (into scratch/python), by the names they get here.
PYTHON_FIGURES = {"state.png": "python-state.png", "departure.png": "python-departure.png",
                  "sweep.png": "python-sweep.png"}


def run(command, folder, env):
    done = subprocess.run(command, cwd=folder, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, errors="replace")
    # ringinspect's 1 is a snapshot out of balance, which a picture may show.
    if done.returncode not in (0, 1) or (done.returncode == 1 and command[0] != "ringinspect"):
        raise SystemExit(f"make_figures: {' '.join(command)} in {folder}: exit status {done.returncode}\n"
                         + done.stdout)


def python_figures(build, work, env):
    """Runs docs/python.md's Python blocks in order in one interpreter, from `work`."""
    code = "\n".join(["import matplotlib", "matplotlib.use('Agg')", "namespace = {'__name__': '__main__'}"] +
                     [f"exec(compile({chr(10).join(body)!r}, 'python.md:{line}', 'exec'), namespace)"
                      for line, body in blocks(os.path.join(ROOT, "docs", "python.md"), "python")])
    python_env = dict(env, PYTHONPATH=os.path.join(build, "python"), MPLBACKEND="Agg", PYTHONDONTWRITEBYTECODE="1",
                      MPLCONFIGDIR=os.path.join(work, "matplotlib"))
    run(["/usr/bin/python3", "-c", code], work, python_env)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    build, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    env = dict(os.environ, PATH=build + os.pathsep + os.environ.get("PATH", ""))
    env.pop("LD_PRELOAD", None)  # the programs of BUILD as they are
    work = tempfile.mkdtemp(prefix="ringinit-figures-")
    try:
        made = os.path.join(work, "figures")
        os.mkdir(made)
        for name, commands in MODELS.items():
            folder = os.path.join(work, name)
            if name == "default":
                shutil.copytree(os.path.join(ROOT, "examples", "default"), folder)
            else:
                os.mkdir(folder)
            for command in commands:
                run(command, folder, env)
        for file, model, args in PICTURES:
            run(["ringinspect"] + [os.path.join(made, file) if a == "FILE" else a for a in args],
                os.path.join(work, model), env)
        python_figures(build, work, env)
        for drawn, file in PYTHON_FIGURES.items():
            shutil.copy(os.path.join(work, "scratch", "python", drawn), os.path.join(made, file))
        os.makedirs(out, exist_ok=True)
        for file in sorted(os.listdir(made)):
            shutil.copy(os.path.join(made, file), os.path.join(out, file))
            print(os.path.join(out, file))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
