#!/usr/bin/python3
"""Whole-program benchmark: wall time and peak memory of ringinit on three workloads, and the
same workloads through the reference evaluation of the coefficient sums, with their ratio.

    bench/run_bench.py BUILD_DIR [--repeat N] [--lanes single|portable|vector|wide|auto]

Workloads (made in a scratch folder from the bundled default example):
  stress  1000 circles of 1000 charges, computed radii (dR = 1), alternating start phases;
          the run ends with the unbound-circle report at the first outer circle that fails.
  phases  300 circles of 300 charges, every circle with its own start phase from the phase file.
  atom    the bundled default example as it is.
Every pair of runs must leave byte-identical files; the benchmark stops if they do not.
The stress model is also run once by the straightforward balance (bench/straightforward_main.cpp:
the same sums with the C library's cosine and power for every term, on one thread, sharing no
code with the programs), which must stop at the same circle.
With --lanes the fast runs take the circles of every coefficient row in the lanes named (one at a
time, four at a time in plain arithmetic or in AVX2 registers, eight at a time in AVX-512
registers) instead of as the program does.
"""
import argparse
import filecmp
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT = os.path.join(ROOT, "examples", "default")
PEAK_RUN = None  # the small launcher that measures one run


def set_field(lines, record, value, width=12):
    """Puts an integer right-aligned into the field that starts at column 60."""
    lines[record - 1] = lines[record - 1][:59].ljust(59) + str(value).rjust(width)


def make_workload(name, folder):
    os.makedirs(folder)
    for f in os.listdir(DEFAULT):
        shutil.copy(os.path.join(DEFAULT, f), folder)
    if name == "atom":
        return
    with open(os.path.join(folder, "KoVaLmp2.dat"), newline="") as f:
        lines = f.read().splitlines()
    if name == "stress":
        n = 1000
    else:
        n = 300
    set_field(lines, 1, n)
    set_field(lines, 2, n)
    set_field(lines, 3, 2 * n * n)    # enough neutrons for a positive mass
    set_field(lines, 13, 0)           # computed radii (dR stays 1)
    set_field(lines, 15, 0, 5)        # alternating start phases
    set_field(lines, 16, 1 if name == "phases" else 0, 5)
    with open(os.path.join(folder, "KoVaLmp2.dat"), "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
    if name == "phases":
        step = 2.0 * math.pi / n
        with open(os.path.join(folder, "KoVaCfi0.dat"), "w") as f:
            for i in range(1, n + 1):
                f.write("%d %.17g\n" % (i, (i * 0.6180339887498949) % step))


def run_once(program, folder):
    """Runs the program (a path, or a list of the path and its arguments) in `folder`; returns
    (wall seconds, peak resident MB, exit status)."""
    command = program if isinstance(program, list) else [program]
    out = subprocess.run([PEAK_RUN] + command, cwd=folder, capture_output=True, text=True, check=True).stdout
    wall, peak_kb, status = out.split()
    return float(wall), int(peak_kb) / 1024.0, int(status)


def measure(program, template, scratch, repeat):
    """Median wall time and largest peak memory over `repeat` runs, each in a fresh copy."""
    walls, peaks = [], []
    for k in range(repeat):
        name = program[0] if isinstance(program, list) else program
        folder = tempfile.mkdtemp(prefix="%s-" % os.path.basename(name), dir=scratch)
        os.rmdir(folder)
        shutil.copytree(template, folder)
        wall, peak, status = run_once(program, folder)
        walls.append(wall)
        peaks.append(peak)
        last = folder
    return statistics.median(walls), max(peaks), status, last


def same_files(a, b):
    names = sorted(set(os.listdir(a)) | set(os.listdir(b)))
    return all(os.path.isfile(os.path.join(a, n)) and os.path.isfile(os.path.join(b, n)) and
               filecmp.cmp(os.path.join(a, n), os.path.join(b, n), shallow=False) for n in names)


def straightforward_line(build, fast_wall, fast_dir):
    """Times the straightforward balance on the stress model (one run: it takes half a minute)
    and checks that it stops at the circle where ringinit's run stopped."""
    program = [os.path.join(build, "bench", "straightforward_balance"), "1000", "1000", "1"]
    start = time.monotonic()
    done = subprocess.run(program, capture_output=True, text=True)
    wall = time.monotonic() - start
    status, out = done.returncode, done.stdout.split()
    with open(os.path.join(fast_dir, "ErKoLmVa.dat")) as f:
        report = f.read()
    found = re.search(r"J =\s+(\d+)", report)
    if status != 0 or out[:2] != ["unbound", found.group(1) if found else "?"]:
        print("stress: the straightforward balance ends with %s, ringinit's run with %r" % (out, report))
        sys.exit(1)
    print("stress against the straightforward balance (the C library's cosine and power for every "
          "term, one thread): %.2f s, %.0fx ringinit's %.3f s; both stop at circle %s"
          % (wall, wall / fast_wall, fast_wall, out[1]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--repeat", type=int, default=0, help="runs per measurement (0: by workload)")
    parser.add_argument("--lanes", choices=("single", "portable", "vector", "wide", "auto"),
                        help="the lanes of the fast runs (default: as the program takes them)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    global PEAK_RUN
    PEAK_RUN = os.path.join(build, "bench", "peak_run")
    fast = os.path.join(build, "ringinit")
    if args.lanes:
        fast = [os.path.join(build, "bench", "ringinit_lanes"), args.lanes]
    reference = os.path.join(build, "bench", "ringinit_reference")
    trivial = os.path.join(build, "bench", "trivial_program")

    scratch = tempfile.mkdtemp(prefix="ringinit-bench-")
    try:
        print("%-8s %12s %10s %12s %10s %8s" % ("workload", "fast s", "fast MB", "reference s", "ref MB", "ratio"))
        repeats = {"stress": (3, 1), "phases": (5, 3), "atom": (200, 200)}
        results = {}
        fdirs = {}
        for name in ("stress", "phases", "atom"):
            template = os.path.join(scratch, name)
            make_workload(name, template)
            rf, rr = repeats[name] if args.repeat == 0 else (args.repeat, args.repeat)
            fw, fm, fs, fdir = measure(fast, template, scratch, rf)
            rw, rm, rs, rdir = measure(reference, template, scratch, rr)
            if fs != rs or not same_files(fdir, rdir):
                print("%s: the fast and the reference run left different files or status" % name)
                return 1
            results[name] = (fw, fm)
            fdirs[name] = fdir
            print("%-8s %12.4f %10.1f %12.4f %10.1f %8.1f" % (name, fw, fm, rw, rm, rw / fw))
        straightforward_line(build, results["stress"][0], fdirs["stress"])
        aw, am = results["atom"]
        for label, program in (("trivial", trivial), ("trivial static", trivial + "_static")):
            tw, tm, _, _ = measure(program, os.path.join(scratch, "atom"), scratch, 200)
            print("%-8s %12.4f %10.1f   atom / %s wall time: %.2f" % (label, tw, tm, label, aw / tw))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
