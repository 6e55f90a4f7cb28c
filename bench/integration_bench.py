#!/usr/bin/python3
"""The forecast's integration: the pair kernel's rate beside what the core's arithmetic allows,
and the adaptive step's cost beside the fixed step's.

    bench/integration_bench.py BUILD_DIR [--keep DIR]

Runs with /usr/bin/python3 (numpy makes one snapshot). Two models of 1,001 particles, 10
circles of 100 charges:
  held      about a central charge of 1e5 (radii 10 I), each charge at the speed that balances
            the pull of every other particle, summed here: the charges' pushes are a small part
            of the pull; no charge passes close to another in 10 orbits (circle 1, a ring of
            100, departs by 10 % after about 8, its own instability, and stays clear);
  ringinit  the suite's own model (ringmodel radii, ringmodel new, ringinit), whose circles
            depart by 1e-3 within an orbit and break up after 1.4, their charges then passing
            close to each other.
On one core, two (taskset -c 0,1) and all:
  kernel    `--integrator fixed` for about 1000 force evaluations of the held model: its pair
            terms per second of the integration's own time, every evaluation a sum over all pairs;
  10 orbits the held model with either integrator (two cores and all): the adaptive step's cost
            against the fixed step's, the aim within 2x, and the energy each keeps;
`--ensemble 8` of the held model over 10 orbits on two cores (9 runs), the aim within 60 s; and
the ringinit model over one orbit with either, on two cores: where the fixed step stops at its
bound, and what the adaptive step costs through the close passes.

The rate the arithmetic allows: a pair term of the kernel (src/forecast/force_kernel.hpp) takes
3 subtractions (the separation), 1 multiply and 2 multiply-adds (its square), 1 multiply
(q_i q_j), 1 square root, 1 multiply (r^2 sqrt(r^2)), 1 division, 3 multiplies (the force's
components) and 6 additions (into the row's and the column's sums): 17 additions, multiplies and
multiply-adds, a square root and a division. The bound printed is the core's clock (from
/proc/cpuinfo) times the vector width (8 doubles in AVX-512 lanes) times the pipes that take them
(2 that multiply and add, 2 more that add, on this processor family) over the 17: the square root
and the division, whose units are slower, are left out, so the bound is one the kernel cannot
reach.
"""
import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

import forecast_bench
import inspect_bench
import timing

OPERATIONS = 17      # additions, multiplies and multiply-adds of one pair term
LANES = 8            # doubles in an AVX-512 vector
PIPES = 4            # 2 multiply-add pipes and 2 add pipes
AIM = 2.0            # the adaptive step within this factor of the fixed step's cost


def held_model(path, circles=10, per_circle=100, central=1e5):
    """Circles about a large central charge, each charge at the speed that balances the radial
    pull of every other particle (summed over all pairs here)."""
    import numpy as np
    i = np.repeat(np.arange(1, circles + 1), per_circle).astype(float)
    j = np.tile(np.arange(per_circle), circles).astype(float)
    radius = 10.0 * i
    step = 2.0 * math.pi / per_circle
    phase = j * step + 0.5 * (i % 2) * step
    x, y = radius * np.cos(phase), radius * np.sin(phase)
    # The radial pull on each charge: the centre's, less the outward push of the other charges.
    dx, dy = x[:, None] - x[None, :], y[:, None] - y[None, :]
    d3 = (dx * dx + dy * dy) ** 1.5
    np.fill_diagonal(d3, np.inf)
    outward = ((dx * x[:, None] + dy * y[:, None]) / radius[:, None] / d3).sum(axis=1)
    pull = central / radius ** 2 - outward
    speed = np.sqrt(pull * radius / inspect_bench.CHARGE_MASS)
    inspect_bench.write_snapshot(path, radius, phase, speed, central)
    return path


def forecast(exe, snap, cores, *args):
    """The forecast's JSON document of a run held to `cores` (None: all)."""
    command = ([shutil.which("taskset"), "-c", cores] if cores else []) + [exe, snap, "--json"] + list(args)
    run = timing.timed(command)
    return json.loads(run.out)["forecast"], run


def clock_hz():
    """The core's clock as /proc/cpuinfo gives it (the first core's), in Hz."""
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("cpu MHz"):
                return float(line.split(":")[1]) * 1e6
    return float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--keep", help="folder for the models (kept); default: a scratch folder")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    exe = os.path.join(build, "ringinspect")
    folder = args.keep or tempfile.mkdtemp(prefix="integration-bench-")
    failed = False
    try:
        held = held_model(os.path.join(folder, "held.snap"))
        made = forecast_bench.model(build, os.path.join(folder, "ringinit"), 10, 100)
        period = json.loads(subprocess.run([exe, held, "--json"], stdout=subprocess.PIPE).stdout)["circles"][0]["period"]
        all_cores = "0-%d" % ((os.cpu_count() or 1) - 1)
        bound = clock_hz() * LANES * PIPES / OPERATIONS
        print("forecast integration benchmark, %d cores, models in %s" % (os.cpu_count(), folder))
        print("pair kernel: %d operations a pair term, %d lanes, %d pipes, clock %.2f GHz: at most %.2e pair "
              "terms per second on one core (square root and division left out)" % (
                  OPERATIONS, LANES, PIPES, clock_hz() / 1e9, bound))
        for name, cores in (("1 core", "0"), ("2 cores", "0,1"), ("all cores", all_cores)):
            # About 1000 evaluations: 333 steps of 1/1000 of circle 1's period.
            f, _ = forecast(exe, held, cores, "--until", repr(0.333 * period), "--integrator", "fixed")
            rate = f["pairTermsPerSecond"]
            print("  kernel, %-9s %5d evaluations of %d pair terms in %6.3f s: %.3g pair terms/s (%.0f %% of the "
                  "bound per core), %s, %d threads" % (
                      name, f["evaluations"], f["pairTerms"] // f["evaluations"], f["seconds"], rate,
                      100.0 * rate / bound / max(1, f["threads"]), f["lanes"], f["threads"]))
        print("10 orbits of the held model (no close pass):")
        for name, cores in (("2 cores", "0,1"), ("all cores", all_cores)):
            seconds = {}
            for method in ("fixed", "adaptive"):
                f, run = forecast(exe, held, cores, "--forecast", "10", "--integrator", method, "--long")
                seconds[method] = f["seconds"]
                print("  %-9s %-8s %7d steps %8d evaluations %7.2f s (wall %6.2f, cpu %6.2f) energy kept to %.1e%s" % (
                    name, method, f["steps"], f["evaluations"], f["seconds"], run.wall, run.cpu, f["energyDrift"],
                    "" if f["stopped"] is None else ", stopped: " + f["stopped"]["reason"]))
            ratio = seconds["adaptive"] / seconds["fixed"]
            print("  %-9s adaptive / fixed: %.2f (aim: within %g)" % (name, ratio, AIM))
            failed = failed or ratio > AIM
        # The ensemble of 1,001 particles over 10 orbits, within a minute on two cores: the held
        # model, whose runs all go the distance (the ringinit model's break up and pass close,
        # which forecast_bench.py measures against the budget).
        ENSEMBLE_AIM = 60.0
        f, run = forecast(exe, held, "0,1", "--forecast", "10", "--ensemble", "8")
        e = f["ensemble"]
        print("--ensemble 8 of the held model over 10 orbits, 2 cores: %d runs, %d to the end, wall %.1f s "
              "(cpu %.1f; aim: within %g s)" % (e["runs"], e["toTheEnd"], run.wall, run.cpu, ENSEMBLE_AIM))
        failed = failed or run.wall > ENSEMBLE_AIM or e["toTheEnd"] != e["runs"]
        print("1 orbit of the ringinit model (breaks up; close passes), 2 cores:")
        for method in ("fixed", "adaptive"):
            f, run = forecast(exe, made, "0,1", "--forecast", "1", "--integrator", method, "--long")
            stopped = f["stopped"]
            print("  %-8s %7d steps %8d evaluations %7.2f s, reached %.3g of %.3g tU, energy kept to %.1e%s" % (
                method, f["steps"], f["evaluations"], f["seconds"], f["reached"], f["until"], f["energyDrift"],
                "" if stopped is None else " (stopped: %s at t = %.4g)" % (stopped["reason"], stopped["time"])))
    finally:
        if not args.keep:
            shutil.rmtree(folder)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
