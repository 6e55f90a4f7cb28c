#!/usr/bin/python3
"""Benchmark of the Python package: the state of 1000 circles of 472 charges made in Python against
ringinit's own run on the same files (to be within 10 % of it), and a sweep of 20 radius ratios of
two circles of 6 charges, each model's state and forecast, for the ratio's break-up time (to be
done within 10 s on 2 cores).

    bench/python_bench.py BUILD_DIR [--repeat N]

Each figure is the median over the runs of whole processes: ringinit in a folder holding the
parameter file and the radii file `ringmodel radii` designs, and python reading the same files
(Model.from_file), making the state, and writing it (Snapshot.write, which must give ringinit's
bytes). The sweep runs on two cores (the first two this process may use).
"""
import argparse
import filecmp
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from timing import timed  # noqa: E402

STATE = """
import sys, time
import ringinit
start = time.perf_counter()
state = ringinit.Model.from_file("KoVaLmp2.dat").state()
made = time.perf_counter()
if sys.argv[1] == "write":
    state.write("python.snap")
print(f"{made - start:.4f} {time.perf_counter() - made:.4f}")
"""

SWEEP = """
import numpy as np
import ringinit
base = ringinit.Model(circles=2, charges=6, phases=[0.0, np.pi / 12], radii=[1.0, 2.0])
orbits = []
for r in np.linspace(1.5, 6.0, 20):
    try:
        snap = base.replace(radii=[1.0, r]).state()
    except ringinit.UnboundCircleError:
        continue
    f = snap.forecast(orbits=20)
    broken = [c["motion"]["brokenUpOrbitsOfCircle1"] for c in f.document["circles"]
              if c["motion"]["kind"] == "brokenUp"]
    orbits.append(min(broken) if broken else 20.0)
print(len(orbits))
assert len(orbits) == 20
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    env = dict(os.environ, PYTHONPATH=os.path.join(build, "python"))
    python = "/usr/bin/python3"
    folder = tempfile.mkdtemp(prefix="ringinit-python-bench-")
    failed = False
    try:
        subprocess.run([os.path.join(build, "ringmodel"), "radii", "--circles", "1000", "--charges", "472",
                        "-o", "ring.radii"], cwd=folder, check=True, capture_output=True)
        subprocess.run([os.path.join(build, "ringmodel"), "new", "--circles", "1000", "--charges", "472",
                        "--radii", "ring.radii"], cwd=folder, check=True, capture_output=True)

        def in_folder(command):
            here = os.getcwd()
            os.chdir(folder)
            try:
                old = dict(os.environ)
                os.environ.update(env)
                return timed(command)
            finally:
                os.environ.clear()
                os.environ.update(old)
                os.chdir(here)

        ringinit = [in_folder([os.path.join(build, "ringinit")]) for _ in range(args.repeat)]
        made = [in_folder([python, "-c", STATE, "state"]) for _ in range(args.repeat)]
        written = [in_folder([python, "-c", STATE, "write"]) for _ in range(args.repeat)]
        same = filecmp.cmp(os.path.join(folder, "python.snap"), os.path.join(folder, "ring.snap"),  # ring1000x472.snap is too long for record 20
                           shallow=False)
        base = statistics.median(r.wall for r in ringinit)
        print("state of 1000 circles of 472 charges (designed radii), medians of %d whole runs:" % args.repeat)
        print("  ringinit (the state and its files)           %7.3f s  peak %6.0f MiB" %
              (base, max(r.peak for r in ringinit)))
        for name, runs in (("python: Model.from_file().state()", made),
                           ("python: the state and Snapshot.write()", written)):
            wall = statistics.median(r.wall for r in runs)
            inner = statistics.median(float(r.out.split()[0]) for r in runs)
            print("  %-44s %7.3f s  peak %6.0f MiB  (state() itself %.3f s)  %.2f x ringinit" %
                  (name, wall, max(r.peak for r in runs), inner, wall / base))
        ok = statistics.median(r.wall for r in made) <= 1.1 * base and same
        failed = failed or not ok
        print("  the written snapshot is ringinit's byte for byte: %s; target (state within 10 %% of "
              "ringinit's time) %s" % ("yes" if same else "NO", "met" if ok else "MISSED"))

        cores = sorted(os.sched_getaffinity(0))[:2]
        sweep = [in_folder(["taskset", "-c", ",".join(map(str, cores)), python, "-c", SWEEP])
                 for _ in range(args.repeat)]
        wall = statistics.median(r.wall for r in sweep)
        ok = wall <= 10.0 and all(r.status == 0 for r in sweep)
        failed = failed or not ok
        print("sweep of 20 radius ratios of 2 circles of 6 charges, state and forecast of 20 orbits each, "
              "on cores %s: %.2f s (processor %.2f s); target (10 s) %s" %
              (",".join(map(str, cores)), wall, statistics.median(r.cpu for r in sweep), "met" if ok else "MISSED"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
