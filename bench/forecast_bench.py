#!/usr/bin/python3
"""Forecast benchmark: wall time, processor time and peak memory of ringinspect --forecast.

    bench/forecast_bench.py BUILD_DIR [--keep DIR]

Makes two models with the suite's own programs (ringmodel radii, ringmodel new, ringinit) in a
scratch folder, radii designed so that every circle is bound:
  1,001 particles   10 circles of 100, which break up after 1.4 orbits of circle 1, their
                    charges then passing close to each other. The default command,
                    `ringinspect SNAP --forecast 10 --json`, on 2 cores (taskset -c 0,1) and on
                    every core: the adaptive step follows the break-up until the forecast has
                    spent its budget (twice its estimate, at most about 60 s), then stops; the
                    time reached and what the rest would take are printed. Beside it the fixed
                    step (`--integrator fixed`), which stops at its energy bound. Then
                    `--ensemble 8` (9 runs: the snapshot and 8 perturbed copies), the default
                    command again, on 2 cores (the target: under 60 s) and on every core;
  10,001 particles  100 circles of 100 for 10 orbits, estimated far beyond the budget: the
                    forecast must say so before it starts, run for its budget and stop, with
                    standard error on a terminal so that the progress line can be seen.
The pair terms and the integration's own time come from the JSON document. For comparison: a
general molecular dynamics code sums some 1e8 Coulomb pair terms per second on one core
(bench/lammps_bench.py times LAMMPS beside the forecast on the same snapshot and cores).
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
    which it first showed a progress line (None when it never did) and what it wrote there."""
    if not terminal:
        return timing.timed(command) + (None, b"")
    start = time.monotonic()
    progress_at = None
    master, slave = pty.openpty()
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=slave)
    os.close(slave)
    chunks, said = [], []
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
                said.append(data)
                if progress_at is None and b"forecasting" in data:
                    progress_at = time.monotonic() - start
            else:
                chunks.append(data)
    os.close(master)
    return timing.finish(proc, start, b"".join(chunks)) + (progress_at, b"".join(said))


def report(name, cores, wall, cpu, peak, doc):
    """A line of the run's figures and one of what it found, where it stopped and why."""
    f = doc["forecast"]
    estimate = f["estimate"]
    print("%-9s %-5s %8.2f %8.2f %7.0f %10.3g %10.3g %10.3g  %d %s, %s; estimated %.3g s, budget %s" % (
        name, cores, wall, cpu, peak, f["pairTerms"], f["pairTerms"] / wall, f["pairTerms"] / cpu,
        f["threads"], "threads" if f["threads"] != 1 else "thread", f["lanes"], estimate["seconds"],
        "none" if estimate["budgetSeconds"] is None else "%.3g s (%s)" % (estimate["budgetSeconds"],
                                                                        estimate["budgetBy"])))
    stopped = f.get("stopped")
    print("          %s" % f["verdict"])
    if stopped:
        rest = stopped.get("restSeconds")
        print("          reached %.3g of %.3g orbits of circle 1 in %d steps (%s)%s" % (
            f["orbitsOfCircle1"], f["until"] / f["circle1Period"], f["steps"], stopped["reason"],
            "" if rest is None else "; the rest would take about %.0f s more" % rest))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--keep", help="folder for the models (kept); default: a scratch folder")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    exe = os.path.join(build, "ringinspect")
    for program in ("ringinspect", "ringmodel", "ringinit"):
        if not os.path.exists(os.path.join(build, program)):
            sys.exit("no %s in %s: build the programs first" % (program, build))
    folder = args.keep or tempfile.mkdtemp(prefix="forecast-bench-")
    failed = False
    two = ["taskset", "-c", "0,1"]
    try:
        small = model(build, os.path.join(folder, "10x100"), 10, 100)
        large = model(build, os.path.join(folder, "100x100"), 100, 100)
        print("ringinspect --forecast benchmark, %d cores (load average %.1f), models in %s" % (
            os.cpu_count(), os.getloadavg()[0], folder))
        print("%-9s %-5s %8s %8s %7s %10s %10s %10s  %s" % (
            "model", "cores", "wall s", "cpu s", "peak MB", "pair terms", "per wall s", "per cpu s", "ran on"))

        # The default command, and the fixed step beside it.
        for cores, prefix, extra in (("2", two, []), ("all", [], []), ("all", [], ["--integrator", "fixed"])):
            wall, cpu, peak, status, out, _, _ = timed(prefix + [exe, small, "--forecast", "10", "--json"] + extra)
            doc = json.loads(out)
            report("10x100" + (" fixed" if extra else ""), cores, wall, cpu, peak, doc)
            f = doc["forecast"]
            if not f["ran"] or status not in (0, 1):
                failed = True
                print("  the forecast did not run: %s" % f["why"])
            elif f["estimate"]["budgetSeconds"] is not None and wall > 1.5 * f["estimate"]["budgetSeconds"] + 2.0:
                print("  above its budget (on a machine shared with other work, see cpu s)")

        # An ensemble of 8 copies beside the snapshot, 9 runs, on two cores and on every core.
        for cores, prefix in (("2", two), ("all", [])):
            wall, cpu, peak, status, out, _, _ = timed(prefix + [exe, small, "--forecast", "10", "--ensemble", "8",
                                                                "--json"])
            doc = json.loads(out)
            e = doc["forecast"].get("ensemble")
            if e is None or e["runs"] != 9:
                failed = True
                print("  the ensemble did not run: %s" % doc["forecast"]["why"])
                continue
            stopped = e["stoppedAt"]
            print("%-9s %-5s %8.2f %8.2f %7.0f  --ensemble 8: %d runs, %d at a time on %d threads; estimated %.0f s, "
                  "budget %.0f s (%s); %d stopped, at %s orbits" % (
                      "10x100", cores, wall, cpu, peak, e["runs"], e["sideBySide"], e["threads"],
                      e["estimate"]["seconds"], e["estimate"]["budgetSeconds"], e["estimate"]["budgetBy"],
                      e["runs"] - e["toTheEnd"], "-" if stopped is None else "%.3g .. %.3g" % (
                          stopped["low"] / doc["forecast"]["circle1Period"],
                          stopped["high"] / doc["forecast"]["circle1Period"])))
            print("          %s" % e["verdict"])
            if cores == "2" and wall >= 60.0:
                print("  above the target of 60 s on 2 cores (on a machine shared with other work, see cpu s)")

        # Far beyond the budget: said before it starts, run to the budget, the progress line shown.
        wall, cpu, peak, status, out, progress, said = timed([exe, large, "--forecast", "10", "--json"], terminal=True)
        doc = json.loads(out)
        report("100x100", "all", wall, cpu, peak, doc)
        noted = b"beyond its budget" in said
        print("          said before it started that it would stop at its budget: %s; progress line on the "
              "terminal after %s" % ("yes" if noted else "NO",
                                     "%.1f s" % progress if progress is not None else "- (none seen)"))
        stopped = doc["forecast"]["stopped"]
        if not noted or stopped is None or stopped["reason"] != "budget" or (progress is None and wall > 2.0):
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
