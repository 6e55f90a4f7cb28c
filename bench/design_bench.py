#!/usr/bin/python3
"""Benchmark of `ringmodel design`: how long its designs last, measured by the forecast it runs,
and how long designing takes.

    bench/design_bench.py BUILD_DIR

For 3 circles of 4, 2 of 6, 4 of 5 and 8 of 6 (nucleus = electrons): the designed model's break-up
time (the first circle to depart by 10 %, orbits of circle 1) against its limiting circle's linear
ceiling (the goal: at least 80 %) and against the tightest bound radii of `ringmodel radii` (never
below them), and the 1e-3 departure of the designed 3 x 4 (at least 5 orbits). Then the wall time
of a design of 8 circles of 6 on 2 cores (`taskset -c 0,1`; the goal: under 30 s) and on every core,
and of 20 circles of 10 (under 5 minutes), medians of a few runs, each in a fresh scratch folder.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from timing import timed  # noqa: E402

MODELS = [(3, 4), (2, 6), (4, 5), (8, 6)]
# (circles, charges, cores or None for all, runs, goal in seconds)
TIMINGS = [(8, 6, "0,1", 3, 30.0), (8, 6, None, 3, None), (20, 10, "0,1", 1, 300.0), (20, 10, None, 1, 300.0)]


def design(ringmodel, circles, charges, scratch, cores=None):
    """One design in a fresh folder: the timed run and its JSON report."""
    folder = tempfile.mkdtemp(dir=scratch)
    command = [ringmodel, "design", "--circles", str(circles), "--charges", str(charges), "--json",
               "-o", os.path.join(folder, "KoVaLmp2.dat")]
    if cores is not None:
        command = ["taskset", "-c", cores] + command
    run = timed(command)
    shutil.rmtree(folder, ignore_errors=True)
    if run.status != 0:
        raise SystemExit("ringmodel design %dx%d ended with status %d" % (circles, charges, run.status))
    return run, json.loads(run.out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    args = parser.parse_args()
    ringmodel = os.path.join(os.path.abspath(args.build), "ringmodel")
    scratch = tempfile.mkdtemp(prefix="ringmodel-design-bench-")
    failed = False
    try:
        print("%-6s %9s %9s %7s %9s %9s %9s  %s" % ("model", "ceiling", "break-up", "share", "1e-3", "tight",
                                                    "span", "goals"))
        for circles, charges in MODELS:
            _, d = design(ringmodel, circles, charges, scratch)
            ceiling = d["circles"][d["limiting"] - 1]["ceiling"]
            kept, tight = d["forecast"]["design"], d["forecast"]["tight"]
            breaks = kept["breaksUp"] if kept["breaksUp"] is not None else d["horizon"]
            tightBreaks = tight["breaksUp"] if tight["breaksUp"] is not None else d["horizon"]
            departs = kept["departs"] if kept["departs"] is not None else d["horizon"]
            ok = breaks >= 0.8 * ceiling and breaks >= tightBreaks
            if (circles, charges) == (3, 4):
                ok = ok and departs >= 5.0
            failed = failed or not ok
            print("%-6s %9.3g %9.3g %6.0f%% %9.3g %9.3g %9.3g  %s" % (
                "%dx%d" % (circles, charges), ceiling, breaks, 100.0 * breaks / ceiling, departs, tightBreaks,
                kept["span"], "met" if ok else "MISSED"))
        print()
        print("%-6s %8s %10s %10s %9s  %s" % ("model", "cores", "wall s", "cpu s", "peak MB", "goal"))
        for circles, charges, cores, runs, goal in TIMINGS:
            results = [design(ringmodel, circles, charges, scratch, cores)[0] for _ in range(runs)]
            wall = statistics.median(r.wall for r in results)
            cpu = statistics.median(r.cpu for r in results)
            peak = max(r.peak for r in results)
            verdict = ""
            if goal is not None:
                ok = wall <= goal
                failed = failed or not ok
                verdict = "%s (%.0f s)" % ("met" if ok else "MISSED", goal)
            print("%-6s %8s %10.2f %10.2f %9.1f  %s" % ("%dx%d" % (circles, charges), cores or "all", wall, cpu,
                                                       peak, verdict))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
