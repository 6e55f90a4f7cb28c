#!/usr/bin/python3
"""Inspector benchmark: wall time and peak memory of ringinspect on large snapshots.

    bench/inspect_bench.py BUILD_DIR [--sizes 100001,1000001] [--repeat N] [--keep DIR]

Runs with /usr/bin/python3 (numpy makes the snapshots). For each particle count it writes
snapshots of circles around a central body in a scratch folder:
  1000/circle  circles of 1000 charges (100 circles for 100,001 particles, 1000 for 1,000,001);
  100/circle   circles of 100 charges (1000 circles), for 100,001 particles only;
  perturbed    the 1000/circle snapshot with every charge's radius and speed off by up to 1e-3
               (seeded), for 100,001 particles only: every charge stands at a distance of its
               own, so the inspector finds about as many circles as charges.
Radii grow as 10 * I; the speeds come from the pull of the central body and the inner circles
taken as one point charge: near balance but not within 1e-9, so every run checks every circle
and ends with exit status 1 ("not balanced"). Each snapshot is checked by
`ringinspect FILE --json`; the time to read alone is measured on a copy without its trailer
record, which the inspector reads to its end and then refuses; the check time is the
difference. The target: 100,001 particles checked in under 10 s on 2 cores.
"""
import argparse
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

from timing import timed

CHARGE_MASS = 4.5e-7  # of the total mass, for each charge


def header_lines(mmax, P, L, nP):
    n_cube = int(math.pow(nP + 1.0, 0.3333333333333333) + 0.5)
    reals = lambda values: " ".join("%.16E" % v for v in values)
    return [
        reals([0.0, mmax, 0.0, 0.0]),
        reals(list(P) + list(L)),
        reals([0.0] * 6 + [0.05]),
        "1 1 %d %s" % (nP, reals([1.0, 0.5, 0.25])),
        "%d %s" % (n_cube, reals([1.11265e-19])),
    ]


def write_snapshot(path, radius, phase, speed, central_charge, tilt=0.1):
    """Charges on circles: radius, phase and speed per charge; the central body first."""
    import numpy as np
    n = radius.size
    nP = n + 1
    mass = np.full(nP, CHARGE_MASS)
    mass[0] = 1.0 - n * CHARGE_MASS
    pos = np.zeros((nP, 3))
    vel = np.zeros((nP, 3))
    c, s = math.cos(tilt), math.sin(tilt)
    x, y = radius * np.cos(phase), radius * np.sin(phase)
    vx, vy = -speed * np.sin(phase), speed * np.cos(phase)
    pos[1:, 0], pos[1:, 1], pos[1:, 2] = x, c * y, s * y
    vel[1:, 0], vel[1:, 1], vel[1:, 2] = vx, c * vy, s * vy
    # Into the centre-of-mass frame, as the writer leaves every snapshot.
    pos -= (mass[:, None] * pos).sum(axis=0) / mass.sum()
    vel -= (mass[:, None] * vel).sum(axis=0) / mass.sum()
    # Exact sums: a plain running sum over a million terms strays in its twelfth digit.
    P = [math.fsum(mass * vel[:, a]) for a in range(3)]
    spin = np.cross(pos, vel)
    L = [math.fsum(mass * spin[:, a]) for a in range(3)]
    charge = np.full(nP, -1.0)
    charge[0] = central_charge
    records = np.zeros((nP, 16))
    records[:, 0] = mass
    records[:, 1:4] = pos
    records[:, 4:7] = vel
    records[:, 13] = 3e-4
    records[:, 15] = charge
    with open(path, "w") as f:
        f.write("\n".join(header_lines(mass.max(), P, L, nP)) + "\n")
        np.savetxt(f, records, fmt="%.16E")
        f.write("100 %d %.16E %.16E %.16E 0 0 0 0 0 0 0 0 0 0 0\n" % (nP, 2e-26, 4.86e-12, 2.05e-5))


def ring_push(n):
    """The push of the other charges of a ring of n on one of them, in units of 1/r^2."""
    import numpy as np
    k = np.arange(1, n)
    return float(np.sum(0.25 / np.sin(k * math.pi / n)))


def make_rings(path, circles, per_circle, perturbation=0.0):
    import numpy as np
    i = np.repeat(np.arange(1, circles + 1), per_circle).astype(float)
    j = np.tile(np.arange(per_circle), circles).astype(float)
    radius = 10.0 * i
    step = 2.0 * math.pi / per_circle
    phase = j * step + 0.5 * (i % 2) * step
    z = float(circles * per_circle)
    net = z - (i - 1.0) * per_circle - ring_push(per_circle)
    speed = np.sqrt(np.maximum(net, 1.0) / (CHARGE_MASS * radius))
    if perturbation > 0.0:
        rng = np.random.default_rng(7)
        radius *= 1.0 + rng.uniform(-perturbation, perturbation, radius.size)
        speed *= 1.0 + rng.uniform(-perturbation, perturbation, speed.size)
    write_snapshot(path, radius, phase, speed, z)


def without_trailer(path, out):
    """A copy of the snapshot without its last line, the trailer record. Copied a piece at a
    time: a process's peak memory passes to the programs it starts, and would be measured as
    theirs."""
    size = os.path.getsize(path)
    with open(path, "rb") as f:
        f.seek(max(0, size - 4096))
        tail = f.read()
        cut = size - len(tail) + tail.rstrip(b"\n").rfind(b"\n") + 1
        f.seek(0)
        with open(out, "wb") as g:
            left = cut
            while left > 0:
                piece = f.read(min(left, 1 << 20))
                g.write(piece)
                left -= len(piece)


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "--make":
        make_rings(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5]))
        return
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--sizes", default="100001,1000001")
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--keep", help="folder for the snapshots (kept); default: a scratch folder")
    args = parser.parse_args()
    exe = os.path.abspath(os.path.join(args.build, "ringinspect"))
    if not os.path.exists(exe):
        sys.exit("no %s: build the target ringinspect first" % exe)
    folder = args.keep or tempfile.mkdtemp(prefix="inspect-bench-")
    os.makedirs(folder, exist_ok=True)
    print("ringinspect benchmark, %d cores, snapshots in %s" % (os.cpu_count(), folder))
    print("%-11s %10s %8s %8s %8s %8s %8s  %s" % ("workload", "particles", "file MB", "read s",
                                                   "check s", "total s", "peak MB", "result"))
    failed = False
    try:
        for size in [int(s) for s in args.sizes.split(",")]:
            shapes = [(1000, "1000/circle", 0.0)]
            if size <= 100001:
                shapes += [(100, "100/circle", 0.0), (1000, "perturbed", 1e-3)]
            for per_circle, name, perturbation in shapes:
                circles = (size - 1) // per_circle
                if circles * per_circle + 1 != size:
                    sys.exit("%d particles are not a central body and circles of %d" % (size, per_circle))
                path = os.path.join(folder, "rings-%dx%d%s.snap" % (
                    circles, per_circle, "-perturbed" if perturbation else ""))
                if not os.path.exists(path):
                    # In a process of its own: the peak memory measured for each run would
                    # otherwise include the arrays the snapshot was made from.
                    subprocess.run([sys.executable, os.path.abspath(__file__), "--make", path,
                                    str(circles), str(per_circle), repr(perturbation)], check=True)
                cut = path + ".cut"
                without_trailer(path, cut)
                reads = [timed([exe, cut]).wall for _ in range(args.repeat)]
                runs = [timed([exe, path, "--json"]) for _ in range(args.repeat)]
                total = statistics.median(r.wall for r in runs)
                peak = max(r.peak for r in runs)
                status, out = runs[0].status, runs[0].out
                doc = json.loads(out)
                read = statistics.median(reads)
                per = doc["forces"]["chargesPerCircle"]
                result = "exit %d, %s, %d circles, %s summed per circle" % (
                    status, doc["verdict"], doc["circleCount"], "all" if per is None else per)
                if doc["forces"]["circlesSummed"] < doc["circleCount"]:
                    result += " on %d circles" % doc["forces"]["circlesSummed"]
                print("%-11s %10d %8.1f %8.2f %8.2f %8.2f %8.0f  %s" % (
                    name, size, os.path.getsize(path) / 1e6, read, total - read, total, peak, result))
                # A perturbed snapshot has about a circle per charge.
                expected = size - 1 if perturbation else circles
                if (status != 1 or doc["particles"] != size or
                        abs(doc["circleCount"] - expected) > expected // 100):
                    failed = True
                    print("  expected exit status 1 and %d circles" % expected)
                os.remove(cut)
    finally:
        if not args.keep:
            shutil.rmtree(folder)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
