#!/usr/bin/python3
"""The forecast against LAMMPS on one ringinit snapshot: the same force evaluations (every pair
summed), the same cores, side by side, with the ratio.

    bench/lammps_bench.py BUILD_DIR [--evaluations N] [--repeat N] [--keep DIR]

The snapshot is 10 circles of 100 charges (1,001 particles) with radii from `ringmodel radii`,
made by ringinit and exported by `ringinspect --export lammps`. On each set of cores (one, then
two, each program held to them with taskset):

  forecast  `ringinspect ring.snap --until T --every T --integrator fixed --json`, T chosen for
            about N force evaluations (default 1000): each of its steps takes three (the last of
            them with the potential as well), and one more at the start; it reports how many it made;
  LAMMPS    `lmp -in in.ring` (one rank on one core, two MPI ranks on two) for exactly as many
            steps as the forecast made force evaluations: velocity Verlet takes one a step.

Each time is the program's own account of its integration loop, without reading and setting
up: the forecast's `seconds`, LAMMPS's "Loop time". The runs take turns (LAMMPS, forecast, on
one core, then on two) and each figure is the median of the repeats, so that a machine shared
with other work slows both alike; the ratio is LAMMPS's median over the forecast's, with the
range of the ratios of the runs taken side by side. The aim: the forecast at least 5 times faster.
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

AIM = 5.0  # the forecast's force evaluations at least this many times faster than LAMMPS's


def run(cmd, cwd, env=None, statuses=(0,)):
    """Standard output and the processor time (user and system, every process the command
    started) of a command that must end with one of `statuses`."""
    before = os.times()
    proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    out, err = proc.communicate()
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    if proc.returncode not in statuses:
        sys.exit("%s failed (%d):\n%s%s" % (" ".join(cmd), proc.returncode, out, err))
    return out, cpu


def make_snapshot(build, folder, circles, charges):
    run([os.path.join(build, "ringmodel"), "radii", "--circles", str(circles), "--charges", str(charges),
         "-o", "ring.radii"], folder)
    run([os.path.join(build, "ringmodel"), "new", "--circles", str(circles), "--charges", str(charges),
         "--radii", "ring.radii", "--snapshot", "ring.snap"], folder)
    run([os.path.join(build, "ringinit")], folder)
    return json.loads(run([os.path.join(build, "ringinspect"), "ring.snap", "--json", "--export", "lammps",
                           "lammps"], folder)[0])


def lammps_loop(output):
    """LAMMPS's loop time, steps and atoms, and the share of the loop in the pair forces."""
    m = re.search(r"Loop time of ([0-9.eE+-]+) on (\d+) procs for (\d+) steps with (\d+) atoms", output)
    if not m:
        sys.exit("no loop time in LAMMPS's output:\n" + output)
    pair = re.search(r"^Pair\s*\|.*\|\s*([0-9.]+)\s*$", output, re.M)
    return float(m.group(1)), int(m.group(3)), int(m.group(4)), float(pair.group(1)) if pair else None


def cpu_list(cpus):
    return ",".join(str(c) for c in cpus)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--evaluations", type=int, default=1000, help="about this many force evaluations")
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--keep", help="make the snapshot in this folder and keep it")
    args = parser.parse_args()
    lmp = shutil.which("lmp")
    taskset = shutil.which("taskset")
    if not lmp:
        sys.exit("lmp is not installed (Debian package lammps: scripts/install-deps programs tests)")
    if not taskset:
        sys.exit("taskset is not installed (Debian package util-linux)")
    build = os.path.abspath(args.build)
    exe = os.path.join(build, "ringinspect")
    for program in ("ringinspect", "ringmodel", "ringinit"):
        if not os.path.exists(os.path.join(build, program)):
            sys.exit("no %s in %s: build the programs first" % (program, build))
    folder = os.path.abspath(args.keep or tempfile.mkdtemp(prefix="lammps-bench-"))
    os.makedirs(folder, exist_ok=True)
    below = False
    try:
        doc = make_snapshot(build, folder, 10, 100)
        particles = doc["particles"]
        pairs = particles * (particles - 1) // 2
        shortest = min(c["period"] for c in doc["circles"])
        with open(os.path.join(folder, "lammps", "in.ring")) as f:
            script = f.read()
        dt = float(re.search(r"variable\s+dt index (\S+)", script).group(1))
        period = float(re.search(r"variable\s+period equal (\S+)", script).group(1))

        # The forecast's fixed steps: three evaluations each. The run is a little shorter than that
        # many of its longest steps, so that it takes exactly as many.
        steps = max(1, round(args.evaluations / 3.0))
        until = (steps - 0.5) * shortest / 1000.0
        forecast_cmd = [exe, "ring.snap", "--until", repr(until), "--every", repr(until), "--integrator", "fixed",
                        "--json"]
        env = dict(os.environ, OMP_NUM_THREADS="1")
        mpirun = shutil.which("mpirun")
        root = ["--allow-run-as-root"] if os.geteuid() == 0 else []
        usable = sorted(os.sched_getaffinity(0))
        sets = [usable[:k] for k in (1, 2) if k <= len(usable)]
        if len(usable) >= 2 and not mpirun:
            print("no mpirun: two cores left out")
            sets = sets[:1]
        with open("/proc/loadavg") as f:
            load = f.read().split()[0]

        # Per set of cores: each program's loop times and processor times, run by run.
        results = []
        for cpus in sets:
            pin = [taskset, "-c", cpu_list(cpus)]
            r = {"cpus": cpus, "lammps": [], "forecast": [], "lammps cpu": [], "forecast cpu": [], "share": []}
            for _ in range(args.repeat):
                out, cpu = run(pin + forecast_cmd, folder, env, (0, 1))
                f = json.loads(out)["forecast"]
                if not f["ran"] or f["threads"] != len(cpus) or f["steps"] != steps:
                    sys.exit("the forecast did not run as asked: %s" % json.dumps(f)[:400])
                r["evaluations"], r["lanes"] = f["evaluations"], f["lanes"]
                r["forecast"].append(f["seconds"])
                r["forecast cpu"].append(cpu)
                lammps_cmd = [lmp, "-in", "in.ring", "-log", "none", "-var", "orbits",
                              repr(f["evaluations"] * dt / period), "-var", "frames", "1"]
                if len(cpus) > 1:
                    lammps_cmd = [mpirun] + root + ["-np", str(len(cpus))] + lammps_cmd
                out, cpu = run(pin + lammps_cmd, os.path.join(folder, "lammps"), env)
                seconds, made, atoms, share = lammps_loop(out)
                if made != f["evaluations"] or atoms != particles:
                    sys.exit("LAMMPS made %d steps of %d atoms, not %d of %d" % (made, atoms, f["evaluations"],
                                                                                  particles))
                r["lammps"].append(seconds)
                r["lammps cpu"].append(cpu)
                if share is not None:
                    r["share"].append(share)
            results.append(r)

        print("The forecast against LAMMPS: %d particles (10 circles of 100), every pair summed at every force"
              " evaluation (%d pair terms)" % (particles, pairs))
        print("medians of %d runs taken in turn, on a machine shared with other work (load average %s on %d"
              " cores at the start);" % (args.repeat, load, os.cpu_count()))
        print("loop: each program's own time for its integration loop; processor: the whole run's (setting up,"
              " reading and writing included)")
        for r in results:
            median = {k: statistics.median(r[k]) for k in ("lammps", "forecast", "lammps cpu", "forecast cpu")}
            terms = r["evaluations"] * pairs
            loop = median["lammps"] / median["forecast"]
            cpu = median["lammps cpu"] / median["forecast cpu"]
            paired = [a / b for a, b in zip(r["lammps"], r["forecast"])]
            print("%d core%s (cpu %s), %d force evaluations each:" % (
                len(r["cpus"]), "" if len(r["cpus"]) == 1 else "s", cpu_list(r["cpus"]), r["evaluations"]))
            print("  LAMMPS   loop %7.3f s  %9.3g pair terms/s   processor %7.2f s   %s %% of its loop in the pair"
                  " forces" % (median["lammps"], terms / median["lammps"], median["lammps cpu"],
                               "%.0f" % statistics.median(r["share"]) if r["share"] else "-"))
            print("  forecast loop %7.3f s  %9.3g pair terms/s   processor %7.2f s   %s lanes, %d thread%s" % (
                median["forecast"], terms / median["forecast"], median["forecast cpu"], r["lanes"],
                len(r["cpus"]), "" if len(r["cpus"]) == 1 else "s"))
            print("  the forecast %.1fx faster in loop time (runs side by side: %.1fx to %.1fx), %.1fx in processor"
                  " time" % (loop, min(paired), max(paired), cpu))
            below = below or loop < AIM
        print("aim: the forecast's force evaluations at least %gx faster than LAMMPS's on the same cores: %s" % (
            AIM, "below it on a set of cores" if below else "met"))
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
