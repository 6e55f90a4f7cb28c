#!/usr/bin/python3
"""Forecast benchmark: wall time, processor time and peak memory of ringinspect --forecast.

    bench/forecast_bench.py BUILD_DIR [--keep DIR] [--orbits-large N]

Makes two models with the suite's own programs (ringmodel radii, ringmodel new, ringinit) in a
scratch folder, radii designed so that every circle is bound:
  1,001 particles   10 circles of 100, forecast for 10 orbits of circle 1 (the target: under
                    10 s on 2 cores); then with --ensemble 8 (9 runs: the snapshot and 8
                    perturbed copies), on 2 cores (taskset -c 0,1; the target: under 60 s) and
                    on every core;
  10,001 particles  100 circles of 100: first without --long, which must be refused with its
                    estimate, then for --orbits-large orbits of circle 1 (default 1) with --long,
                    standard error on a terminal so that the progress line can be seen; the
                    time for 10 orbits is extrapolated.
Each run is `ringinspect SNAP --forecast N --integrator fixed --json`, the fixed step, whose cost
is known before it starts (both models break up, and the fixed step then stops where its energy
drifts beyond 1e-6: the time reached is printed; bench/integration_bench.py measures the adaptive
step); the pair terms and the integration's own time come from the JSON document. For comparison: a general molecular dynamics code sums some
1e8 Coulomb pair terms per second on one core (bench/lammps_bench.py times LAMMPS beside the
forecast on the same snapshot and cores).
"""
import argparse
import json
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time

import timing

YARDSTICK = 1e8  # pair terms per second on one core


def model(build, folder, circles, charges):
    """A snapshot of `circles` circles of `charges` with designed radii; returns its path."""
    os.makedirs(folder, exist_ok=True)
    run = lambda *args: subprocess.run(args, cwd=folder, check=True, stdout=subprocess.DEVNULL)
    run(os.path.join(build, "ringmodel"), "radii", "--circles", str(circles), "--charges", str(charges),
        "-o", "bench.rad", "--force")
    run(os.path.join(build, "ringmodel"), "new", "--circles", str(circles), "--charges", str(charges),
        "--radii", "bench.rad", "--snapshot", "bench.snap", "--force")
    run(os.path.join(build, "ringinit"))
    return os.path.join(folder, "bench.snap")


def timed(command, terminal=False):
    """The run as timing.timed gives it and, when standard error is a terminal, the seconds after
    which it first showed a progress line (None when it never did)."""
    if not terminal:
        return timing.timed(command) + (None,)
    start = time.monotonic()
    progress_at = None
    master, slave = pty.openpty()
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=slave)
    os.close(slave)
    chunks = []
    streams = [proc.stdout, master]
    while streams:
        ready, _, _ = select.select(streams, [], [])
        for s in ready:
            try:
                data = os.read(s if s == master else s.fileno(), 65536)
            except OSError:
                data = b""
            if not data:
                streams.remove(s)
            elif s == master:
                if progress_at is None and b"forecasting" in data:
                    progress_at = time.monotonic() - start
            else:
                chunks.append(data)
    os.close(master)
    return timing.finish(proc, start, b"".join(chunks)) + (progress_at,)


def report(name, particles, orbits, wall, cpu, peak, doc):
    f = doc["forecast"]
    per_wall = f["pairTerms"] / wall
    print("%-9s %9d %6g %8.2f %8.2f %7.0f %10.3g %10.3g %10.3g  %s %s, %s" % (
        name, particles, orbits, wall, cpu, peak, f["pairTerms"], per_wall, f["pairTerms"] / cpu,
        f["threads"], "threads" if f["threads"] != 1 else "thread", f["lanes"]))
    stopped = f.get("stopped")
    print("          %s%s" % (f["verdict"], "" if not stopped else
                              "; stopped at t = %.4g of %.4g tU: %s" % (stopped["time"], f["until"], stopped["reason"])))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--keep", help="folder for the models (kept); default: a scratch folder")
    parser.add_argument("--orbits-large", type=float, default=1.0)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    exe = os.path.join(build, "ringinspect")
    for program in ("ringinspect", "ringmodel", "ringinit"):
        if not os.path.exists(os.path.join(build, program)):
            sys.exit("no %s in %s: build the programs first" % (program, build))
    folder = args.keep or tempfile.mkdtemp(prefix="forecast-bench-")
    failed = False
    try:
        small = model(build, os.path.join(folder, "10x100"), 10, 100)
        large = model(build, os.path.join(folder, "100x100"), 100, 100)
        print("ringinspect --forecast benchmark, %d cores, models in %s" % (os.cpu_count(), folder))
        print("%-9s %9s %6s %8s %8s %7s %10s %10s %10s  %s" % (
            "model", "particles", "orbits", "wall s", "cpu s", "peak MB", "pair terms", "per wall s",
            "per cpu s", "ran on"))

        wall, cpu, peak, status, out, _ = timed([exe, small, "--forecast", "10", "--integrator", "fixed", "--json"])
        doc = json.loads(out)
        report("10x100", 1001, 10, wall, cpu, peak, doc)
        if not doc["forecast"]["ran"] or status not in (0, 1):
            failed = True
            print("  the forecast did not run: %s" % doc["forecast"]["why"])
        elif wall >= 10.0:
            print("  above the target of 10 s (on a machine shared with other work, see cpu s)")

        # An ensemble of 8 copies beside the snapshot, 9 runs, on two cores and on every core.
        for cores, prefix in (("2", ["taskset", "-c", "0,1"]), ("all", [])):
            wall, cpu, peak, status, out, _ = timed(prefix + [exe, small, "--forecast", "10", "--ensemble", "8",
                                                             "--integrator", "fixed", "--long", "--json"])
            doc = json.loads(out)
            e = doc["forecast"].get("ensemble")
            if e is None or e["runs"] != 9:
                failed = True
                print("  the ensemble did not run: %s" % doc["forecast"]["why"])
                continue
            print("%-9s %9d %6g %8.2f %8.2f %7.0f  --ensemble 8 on %s cores: %d runs, %d at a time on %d threads; "
                  "estimated %.0f s" % ("10x100", 1001, 10, wall, cpu, peak, cores, e["runs"], e["sideBySide"],
                                        e["threads"], e["estimate"]["seconds"]))
            print("          %s" % e["verdict"])
            if cores == "2" and wall >= 60.0:
                print("  above the target of 60 s on 2 cores (on a machine shared with other work, see cpu s)")

        wall, cpu, peak, status, out, _ = timed([exe, large, "--forecast", "10", "--integrator", "fixed", "--json"])
        doc = json.loads(out)
        estimate = doc["forecast"]["estimate"]["seconds"]
        print("%-9s %9d %6g %8.2f %8.2f %7.0f  refused: %s (exit status %d)" % (
            "100x100", 10001, 10, wall, cpu, peak, "yes" if doc["forecast"]["refused"] else "NO", status))
        print("          estimate %.0f s: %s" % (estimate, doc["forecast"]["why"]))
        if not doc["forecast"]["refused"] or status != 2:
            failed = True

        orbits = args.orbits_large
        wall, cpu, peak, status, out, progress = timed(
            [exe, large, "--forecast", "%g" % orbits, "--integrator", "fixed", "--long", "--json"], terminal=True)
        doc = json.loads(out)
        report("100x100", 10001, orbits, wall, cpu, peak, doc)
        print("          10 orbits would take about %.0f s; progress line on the terminal after %s" % (
            wall * 10.0 / orbits, "%.1f s" % progress if progress is not None else "- (none seen)"))
        if progress is None and wall > 2.0:
            failed = True
        cores = os.cpu_count() or 1
        print("yardstick: %.0e pair terms per second on one core; 5 times that on %d cores: %.1e" % (
            YARDSTICK, cores, 5 * YARDSTICK * cores))
    finally:
        if not args.keep:
            shutil.rmtree(folder)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
