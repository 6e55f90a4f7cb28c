#!/usr/bin/python3
"""Benchmark of `ringmodel radii`: wall time and peak memory of designing and checking radii for
models from 100 circles of 100 charges (to be done within 2 s on 2 cores) up to 1000 circles of
472 charges, the most charges any circle can hold.

    bench/radii_bench.py BUILD_DIR [--repeat N]

Each design is run in a fresh scratch folder and writes its radii file there; the table shows
the median wall time, the largest peak memory, the exit status and the span R(nC) / R(1) of
the radii written. 1000 circles of 1000 charges are refused at once (exit status 2).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

# (circles, charges, runs)
WORKLOADS = [
    (100, 100, 5),
    (300, 300, 3),
    (1000, 1, 3),
    (1000, 100, 3),
    (1000, 300, 1),
    (1000, 472, 1),
    (1000, 1000, 3),
]
TARGET = {(100, 100): 2.0}  # seconds


def run_once(peak_run, ringmodel, circles, charges, scratch):
    """One design in a fresh folder: (wall seconds, peak MB, exit status, span or None)."""
    folder = tempfile.mkdtemp(dir=scratch)
    out = subprocess.run([peak_run, ringmodel, "radii", "--circles", str(circles), "--charges", str(charges),
                          "-o", "r.rad"], cwd=folder, capture_output=True, text=True, check=True).stdout
    wall, peak_kb, status = out.split()
    span = None
    path = os.path.join(folder, "r.rad")
    if os.path.exists(path):
        with open(path) as f:
            radii = [float(line.split()[1]) for line in f if line.strip()]
        span = radii[-1] / radii[0]
    shutil.rmtree(folder, ignore_errors=True)
    return float(wall), int(peak_kb) / 1024.0, int(status), span


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--repeat", type=int, default=0, help="runs per workload (0: by workload)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    peak_run = os.path.join(build, "bench", "peak_run")
    ringmodel = os.path.join(build, "ringmodel")
    scratch = tempfile.mkdtemp(prefix="ringmodel-radii-bench-")
    failed = False
    try:
        print("%-10s %10s %10s %7s %14s  %s" % ("model", "wall s", "peak MB", "status", "R(nC)/R(1)", "target"))
        for circles, charges, runs in WORKLOADS:
            runs = args.repeat or runs
            results = [run_once(peak_run, ringmodel, circles, charges, scratch) for _ in range(runs)]
            wall = statistics.median(r[0] for r in results)
            peak = max(r[1] for r in results)
            status = results[-1][2]
            span = results[-1][3]
            target = TARGET.get((circles, charges))
            verdict = ""
            if target is not None:
                ok = wall <= target and status == 0
                failed = failed or not ok
                verdict = "%s (%.1f s)" % ("met" if ok else "MISSED", target)
            print("%-10s %10.3f %10.1f %7d %14s  %s" % ("%dx%d" % (circles, charges), wall, peak, status,
                                                       "-" if span is None else "%.4g" % span, verdict))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
