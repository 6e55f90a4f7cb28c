#!/usr/bin/python3
"""LAMMPS on a ringinit snapshot: the time of 1,000 steps (one force evaluation each, every pair
summed) of 1,001 particles, on one core and on two MPI ranks.

    bench/lammps_bench.py BUILD_DIR [--steps N] [--repeat N] [--keep DIR]

The snapshot is 10 circles of 100 charges with radii from `ringmodel radii`, made by ringinit
and exported by `ringinspect --export lammps`. Each run is `lmp -in in.ring` with the number of
orbits set so that it makes exactly N steps at the default step; the time is LAMMPS's own loop
time (the integration without reading and setting up), the median of the repeats, and the rate
is the pair terms (N (N - 1) / 2 per step) per second.

The forecast of ringinspect is to be timed beside it, on the same snapshot, with the same number
of force evaluations and the same cores: see FORECAST below.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile


def run(cmd, cwd, env=None):
    done = subprocess.run(cmd, cwd=cwd, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("%s failed (%d):\n%s%s" % (" ".join(cmd), done.returncode, done.stdout, done.stderr))
    return done.stdout


def make_snapshot(build, folder, circles, charges):
    run([os.path.join(build, "ringmodel"), "radii", "--circles", str(circles), "--charges", str(charges),
         "-o", "ring.radii"], folder)
    run([os.path.join(build, "ringmodel"), "new", "--circles", str(circles), "--charges", str(charges),
         "--radii", "ring.radii", "--snapshot", "ring.snap"], folder)
    run([os.path.join(build, "ringinit")], folder)
    doc = json.loads(run([os.path.join(build, "ringinspect"), "ring.snap", "--json", "--export", "lammps",
                          "lammps"], folder))
    return doc


def loop_time(output):
    m = re.search(r"Loop time of ([0-9.eE+-]+) on (\d+) procs for (\d+) steps with (\d+) atoms", output)
    if not m:
        sys.exit("no loop time in LAMMPS's output:\n" + output)
    return float(m.group(1)), int(m.group(3)), int(m.group(4))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--steps", type=int, default=1000)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--keep", help="make the snapshot in this folder and keep it")
    args = parser.parse_args()
    lmp = shutil.which("lmp")
    if not lmp:
        sys.exit("lmp is not installed (Debian package lammps: scripts/install-deps programs tests)")
    build = os.path.abspath(args.build)
    folder = args.keep or tempfile.mkdtemp(prefix="lammps-bench-")
    os.makedirs(folder, exist_ok=True)
    try:
        doc = make_snapshot(build, folder, 10, 100)
        period = min(c["period"] for c in doc["circles"])
        with open(os.path.join(folder, "lammps", "in.ring")) as f:
            dt = float(re.search(r"variable\s+dt index (\S+)", f.read()).group(1))
        orbits = args.steps * dt / period
        env = dict(os.environ, OMP_NUM_THREADS="1")
        print("LAMMPS, %d particles, %d steps of %.6g tU (all pairs, one force evaluation a step):"
              % (doc["particles"], args.steps, dt))
        for ranks in (1, 2):
            cmd = [lmp, "-in", "in.ring", "-log", "none", "-var", "orbits", repr(orbits), "-var", "frames", "1"]
            if ranks > 1:
                mpirun = shutil.which("mpirun")
                if not mpirun:
                    print("  %d ranks: no mpirun" % ranks)
                    continue
                extra = ["--allow-run-as-root"] if os.geteuid() == 0 else []
                cmd = [mpirun] + extra + ["-np", str(ranks)] + cmd
            times = []
            for _ in range(args.repeat):
                seconds, steps, atoms = loop_time(run(cmd, os.path.join(folder, "lammps"), env))
                times.append(seconds)
            median = statistics.median(times)
            pairs = atoms * (atoms - 1) / 2 * steps
            print("  %d rank%s: %.3f s for %d steps (median of %d), %.3g pair terms/s"
                  % (ranks, "" if ranks == 1 else "s", median, steps, len(times), pairs / median))
        # FORECAST: ringinspect --forecast is not in this build yet. Once it is, time it here on
        # the same snapshot (folder/ring.snap) for the same number of force evaluations on the
        # same cores (one thread, then two), and print its time and pair terms per second beside
        # LAMMPS's; the aim is at least 5 times LAMMPS's rate.
        print("  forecast: not timed (ringinspect --forecast is not in this build)")
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
