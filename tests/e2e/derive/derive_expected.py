#!/usr/bin/python3
"""The expected files of the bundled examples, derived apart from the program.

    python3 tests/e2e/derive/derive_expected.py            # check: derived == committed, byte for byte
    python3 tests/e2e/derive/derive_expected.py --write    # regenerate tests/e2e/expected/*

For every folder examples/<name> this reads the input files the program would read (the
parameter file, and the radii or phase file when the parameters ask for them), repeats the
model's arithmetic in IEEE doubles in the program's order of operations, and lays out the files a
run writes: the report block, the phase output file (when the phases are not read) and the
snapshot, into tests/e2e/expected/<name>.

It shares nothing with the program's sources and needs nothing beyond the Python 3 standard
library. Python floats are IEEE doubles with round-to-nearest arithmetic; math.sin, math.cos and
math.pow are the C library's functions, as the program's are, and math.sqrt is correctly rounded
as the program's square root is. The one power the program forms itself, d^1.5 in the force
term, is correctly rounded there; here it is found exactly with rational arithmetic. Decimal
texts are made from the exact binary value of each double.
"""

import argparse
import math
import re
import struct
import sys
from decimal import Decimal
from fractions import Fraction
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
EXAMPLES = ROOT / "examples"
EXPECTED = ROOT / "tests" / "e2e" / "expected"

PI = 3.141592653589793
THIRD = 0.3333333333333333


# --- Reading the input files ---------------------------------------------------------------------

def records_of(data):
    """The records of a text file: lines ended by LF, a CR before the LF belonging to the end."""
    text = data.decode("latin-1")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [line[:-1] if line.endswith("\r") else line for line in lines]


def real_text(text, implied):
    """A real field's text (blanks removed) as a double; `implied` digits of fraction when the
    mantissa has no point."""
    if text in ("", "+", "-", ".", "+.", "-."):
        return 0.0
    m = re.fullmatch(r"([+-]?)(\d*)(\.?)(\d*)(?:[EeDd]([+-]?\d+)|([+-]\d+))?", text)
    if m is None or (m.group(2) == "" and m.group(4) == ""):
        raise ValueError("not a real: %r" % text)
    sign, whole, point, fraction, exp1, exp2 = m.groups()
    exponent = int(exp1 or exp2 or "0")
    if point:
        digits, scale = whole + fraction, len(fraction)
    else:
        digits, scale = whole, implied
    return float("%s%se%d" % (sign, digits or "0", exponent - scale))


def numeric_field(record, first, width):
    """The characters of a numeric field of `width` columns from column `first` (from 1):
    blanks and tabs left out, a comma ending the field."""
    out = ""
    for c in record[first - 1:first - 1 + width]:
        if c == ",":
            break
        if c not in " \t":
            out += c
    return out


def read_parameters(path):
    """The 21 records of the parameter file, each one field at its columns."""
    recs = records_of(path.read_bytes())
    if len(recs) < 21:
        raise ValueError("%s: fewer than 21 records" % path)

    def integer(r, width=12):
        text = numeric_field(recs[r - 1], 60, width)
        return int(text) if text not in ("", "+", "-") else 0

    def real(r, first=60, width=11, implied=5):
        return real_text(numeric_field(recs[r - 1], first, width), implied)

    def name(r):
        return recs[r - 1][59:71].ljust(12)

    real(4, 3, 10, 4)
    real(11, 3, 10, 4)
    return {
        "nC": integer(1), "nQ": integer(2), "nA": integer(3),
        "mP": real(5), "mE": real(6), "mN": real(7), "qE": real(8), "kD": real(9), "tU": real(10),
        "dR": real(12), "iRad": integer(13), "radFile": name(14),
        "iPhs": integer(15, 5), "iPhsFile": integer(16, 5),
        "tR": real(17), "tilt": real(18), "hdrValue": real(19), "snapFile": name(20),
        "trlValue": integer(21),
    }


def read_pairs(path, count):
    """`count` free-form statements of an integer (discarded) and a real: values separated by
    blanks, tabs or a comma, a statement going on over further records until it has both and
    the rest of its last record skipped."""
    recs = records_of(path.read_bytes())
    out = []
    r = 0
    for _ in range(count):
        values = []
        while len(values) < 2:
            if r >= len(recs):
                raise ValueError("%s: end of file" % path)
            values += [v for v in re.split(r"[ \t]*,[ \t]*|[ \t]+", recs[r].strip(" \t")) if v != ""]
            r += 1
        int(values[0])
        out.append(real_text(values[1], 0))
    return out


# --- Decimal texts -------------------------------------------------------------------------------

def decimal_form(x):
    """(negative, n, digits): |x| = 0.digits * 10^n, 17 significant digits at most, the exact
    value's 18th digit rounding the 17th half up, trailing zeros dropped; zero is (False, 0, "0")."""
    if x == 0.0:
        return False, 0, "0"
    exact = Decimal(x)  # the double's exact binary value
    negative = exact < 0
    digits = "".join(map(str, abs(exact).as_tuple().digits)).lstrip("0")
    n = abs(exact).adjusted() + 1
    head = (digits + "0" * 18)[:18]
    value = int(head[:17]) + (1 if head[17] >= "5" else 0)
    if value == 10 ** 17:
        value, n = 10 ** 16, n + 1
    return negative, n, str(value).rstrip("0") or "0"


def round_digits(digits, n, m):
    """The digit string rounded half up to m digits (m >= 1): (digits, n, carried)."""
    if len(digits) <= m:
        return digits, n, False
    value = int(digits[:m]) + (1 if digits[m] >= "5" else 0)
    if value == 10 ** m:
        return "1" + "0" * m, n + 1, True
    return str(value).rjust(m, "0"), n, False


def list_real(x):
    """A real of a free-form record: 16 significant digits, fixed form when 1 <= n <= 7."""
    negative, n, digits = decimal_form(x)
    sign = "-" if negative else ""
    if digits == "0":
        return "0.000000000000000E+000"
    rounded, n_after, carried = round_digits(digits, n, 16)
    if 1 <= n <= 7:  # the form follows n before the rounding, the digits before the point after it
        k = n + 1 if carried else n
        return sign + rounded[:k] + "." + rounded[k:].ljust(15, "0")[:15]
    e = n_after - 1
    rounded = rounded.ljust(16, "0")
    return sign + rounded[0] + "." + rounded[1:16] + "E" + ("+" if e >= 0 else "-") + "%03d" % abs(e)


def e_field(x, w, d):
    """An Ew.d field: no digit before the point, the exponent after the rounding."""
    negative, n, digits = decimal_form(x)
    if digits == "0":
        negative, n = False, 0
        shown = "0" * d
    else:
        shown, n, _ = round_digits(digits, n, d)
        shown = shown[:d].ljust(d, "0")
    exponent = ("E%s%02d" if -99 <= n <= 99 else "%s%03d")
    exponent = exponent % ("+" if n >= 0 else "-", abs(n))
    text = ("-" if negative else "") + "." + shown + exponent
    return "*" * w if len(text) > w else text.rjust(w)


def i_field(v, w):
    text = str(v)
    return "*" * w if len(text) > w else text.rjust(w)


# --- Free-form output records --------------------------------------------------------------------

class ListRecords:
    """The records of one free-form output statement: integers in 11 columns, reals in 24, one
    more for the blank in front of a number that follows a number; texts as they stand; a record
    holds 79 columns after its first."""

    def __init__(self):
        self.records, self.current = [], ""
        self.room, self.owed, self.sep_due = 79, 1, False

    def _place(self, chars):
        self.current += " " * self.owed + chars
        self.owed = 0

    def _end_record(self):
        self.records.append(self.current)
        self.current = ""

    def _number(self, text, columns):
        if self.sep_due:
            columns += 1
        self.sep_due = True
        self.owed += columns - len(text)
        if self.room <= columns:  # does not fit: a new record, which keeps the owed blanks
            owed, self.owed = self.owed, 0
            self._end_record()
            self.room, self.owed = 79, owed
        self._place(text)
        self.room -= columns
        return self

    def integer(self, v):
        return self._number(str(v), 11)

    def real(self, x):
        return self._number(list_real(x), 24)

    def text(self, s):
        if self.owed != 1:
            self.owed = 0
        while s:
            if self.room > len(s):
                self._place(s)
                self.room -= len(s)
                s = ""
            else:
                self._place(s[:self.room])
                s = s[self.room:]
                self._end_record()
                self.room, self.owed = 79, 1
        self.sep_due = False
        return self

    def finish(self):
        if self.current == "":
            self.current = " " * self.owed
        self._end_record()
        return self.records


def file_text(records):
    return "".join(r + "\r\n" for r in records).encode("latin-1")


# --- The model -----------------------------------------------------------------------------------

def pow15(d):
    """d^1.5 rounded correctly (ties to even): the double whose neighbouring midpoints bracket
    the exact value, compared through squares of rationals against d^3."""
    cube = Fraction(d) ** 3
    y = d * math.sqrt(d)
    while True:
        up, down = math.nextafter(y, math.inf), math.nextafter(y, -math.inf)
        upper, lower = (Fraction(y) + Fraction(up)) / 2, (Fraction(down) + Fraction(y)) / 2
        if upper * upper < cube:
            y = up
        elif lower * lower > cube:
            y = down
        else:
            break
    even = struct.unpack("<q", struct.pack("<d", y))[0] % 2 == 0
    if upper * upper == cube and not even:
        y = up
    elif lower * lower == cube and not even:
        y = down
    return y


def derive(folder):
    """The files a run in `folder` writes: {name: bytes}."""
    p = read_parameters(folder / "KoVaLmp2.dat")
    nC, nQ, nA = p["nC"], p["nQ"], p["nA"]
    files = {}

    # Constants, in their order.
    twoPi = PI * 2.0
    dPhi = twoPi / float(nQ)
    tRef = p["tR"] * p["tU"]
    nZ = nC * nQ
    qZ, qC = float(nZ), -1.0
    nNeut = nA - nZ
    mNuc = float(nZ) * p["mP"] + float(nNeut) * p["mN"]
    rNuc = math.pow(float(nA), THIRD) * 1.5e-15
    numerator = p["qE"] * p["qE"] * tRef * tRef * 1e-9
    denominator = PI * PI * p["mE"] * p["kD"] * 4.0
    R0 = math.pow(numerator / denominator, THIRD)
    fU = 1.0 / p["tU"]
    mTot = mNuc
    mC = []
    for _ in range(nC):
        mC.append(p["mE"])
        mTot = mTot + mC[-1] * float(nQ)
    lU = math.pow((p["qE"] * p["qE"] * 1e-9) / (mTot * fU * fU * p["kD"]), THIRD)
    vInv = 1.0 / (lU * fU)
    nP = nC * nQ + 1
    S = 0.0
    for J in range(2, nQ + 1):
        S = S + 0.25 / math.sin(float(J - 1) * PI / float(nQ))

    # Start phases: the pattern, then the phase input file or the phase output file.
    start = [0.0 if p["iPhs"] == 1 or I % 2 == 1 else dPhi * 0.5 for I in range(1, nC + 1)]
    if p["iPhsFile"] == 1:
        start = read_pairs(folder / "KoVaCfi0.dat", nC)
    else:
        files["KoVaCfi1.dat"] = file_text(
            sum((ListRecords().integer(I).real(start[I - 1]).finish() for I in range(1, nC + 1)), []))
    phi = []
    for I in range(nC):
        row = [start[I]]
        for _ in range(2, nQ + 1):
            row.append(row[-1] + dPhi)
        phi.append(row)

    # Radii: read, or computed (their block in the report file is replaced below).
    if p["iRad"] == 1:
        R = read_pairs(folder / p["radFile"].strip(" "), nC)
    else:
        R = [math.pow(float(nZ) - S, THIRD)]
        for I in range(2, nC + 1):
            R.append(R[0] * float(I) * p["dR"])

    # Coefficients, periods and angular velocities, circle by circle.
    A1, W, om = [], [], []
    for J in range(nC):
        row, As = [], 0.0
        for I in range(nC):
            A = 0.0
            x = R[I] / R[J]
            for K in range(nQ):
                self_term = K == 0 and I == J
                dph = PI if self_term else phi[I][K] - phi[J][0]
                c = math.cos(dph) * x
                f = (1.0 - c) / pow15(((x * x) + 1.0) - c * 2.0)
                A = A + (0.0 if self_term else f)
            row.append(A)
            As = As + A
        A1.append(row)
        r3 = R[J] * R[J] * R[J]
        if not float(nZ) - As > 0.0:
            raise ValueError("%s: circle %d is not held; the examples have none" % (folder, J + 1))
        W.append(math.sqrt(r3 / (float(nZ) - As)))
        om.append(twoPi / (W[J] * tRef * fU))

    # The report block; rows of the matrix in "(I5,20E13.4)", longer rows going on in records of
    # 20 coefficients each under the first ones.
    report = ListRecords().text("Relative radii (R(I)/R0) of the circles and periods").finish()
    for I in range(nC):
        report += ListRecords().integer(I + 1).real(R[I]).real(W[I]).finish()
    report += ListRecords().text("Coefficients A1(J,I) of the equations").finish()
    for J in range(nC):
        fields = [e_field(a, 13, 4) for a in A1[J]]
        report.append(i_field(J + 1, 5) + "".join(fields[:20]))
        for k in range(20, len(fields), 20):
            report.append(" " * 5 + "".join(fields[k:k + 20]))
    files["ErKoLmVa.dat"] = file_text(report)

    # The particle set, the tilt of its plane about axis 1, the centre-of-mass frame.
    mass, chg, rad = [mNuc / mTot], [qZ], [rNuc / lU]
    pos, vel = [[0.0] * 3], [[0.0] * 3]
    for I in range(nC):
        rC = (R[I] * R0) / lU
        for J in range(nQ):
            fi = phi[I][J]
            mass.append(mC[I] / mTot)
            chg.append(qC)
            rad.append(1.5e-15 / lU)
            pos.append([math.cos(fi) * rC, math.sin(fi) * rC, 0.0])
            vel.append([-((math.sin(fi) * rC) * om[I]), (math.cos(fi) * rC) * om[I], 0.0])
    ct, st = math.cos(p["tilt"]), math.sin(p["tilt"])
    pos2, vel2 = [[0.0] * 3], [[0.0] * 3]
    for k in range(1, nP):
        x, v = pos[k], vel[k]
        pos2.append([x[0], ct * x[1] - st * x[2], st * x[1] + ct * x[2]])
        vel2.append([v[0], ct * v[1] - st * v[2], ct * v[2] + st * v[1]])

    Rcm, P, L = [0.0] * 3, [0.0] * 3, [0.0] * 3
    for k in range(nP):
        if mass[k] != 0.0:
            for d in range(3):
                Rcm[d] = pos2[k][d] * mass[k] + Rcm[d]
                P[d] = P[d] + vel2[k][d] * mass[k]
    xc, vc = [[0.0] * 3 for _ in range(nP)], [[0.0] * 3 for _ in range(nP)]
    for k in range(nP):
        m = mass[k]
        if m == 0.0:
            continue
        xc[k] = [pos2[k][d] - Rcm[d] for d in range(3)]
        vc[k] = [vel2[k][d] - P[d] for d in range(3)]
        x, v = xc[k], vc[k]
        L[0] = (L[0] - (v[1] * x[2]) * m) + (x[1] * v[2]) * m
        L[1] = ((x[2] * v[0]) * m + L[1]) - (v[2] * x[0]) * m
        L[2] = ((v[1] * x[0]) * m + L[2]) - (x[1] * v[0]) * m
    P, mMax = [0.0] * 3, 0.0
    for k in range(nP):
        for d in range(3):
            P[d] = P[d] + vc[k][d] * mass[k]
        if mass[k] >= mMax:
            mMax = mass[k]

    # The snapshot: header, one record per particle, trailer.
    power = math.pow(float(nP + 1), THIRD)
    nCube = int(power + 0.5) if power >= 0.0 else int(power - 0.5)
    snap = []
    header = ListRecords()
    for value in [0.0, mMax, 0.0, 0.0] + P + L + [0.0] * 6 + [p["hdrValue"]]:
        header.real(value)
    header.integer(1).integer(1).integer(nP).real(1.0).real(0.5).real(0.25).integer(nCube).real(p["kD"])
    snap += header.finish()
    for k in range(nP):
        record = ListRecords()
        for value in [mass[k]] + xc[k] + vc[k] + [0.0] * 6 + [rad[k], 0.0, chg[k]]:
            record.real(value)
        snap += record.finish()
    trailer = ListRecords().integer(p["trlValue"]).integer(nP).real(mTot).real(lU).real(vInv)
    for _ in range(11):
        trailer.integer(0)
    snap += trailer.finish()
    files[p["snapFile"].strip(" ")] = file_text(snap)
    return files


# --- Checking and writing ------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--write", action="store_true", help="write the expected files instead of checking them")
    parser.add_argument("examples", nargs="*", help="example folders by name (default: every one)")
    args = parser.parse_args()
    names = args.examples or sorted(d.name for d in EXAMPLES.iterdir() if (d / "KoVaLmp2.dat").is_file())
    differences = 0
    for name in names:
        derived = derive(EXAMPLES / name)
        target = EXPECTED / name
        if args.write:
            target.mkdir(parents=True, exist_ok=True)
            for old in target.iterdir():
                if old.name not in derived:
                    old.unlink()
            for file, content in derived.items():
                (target / file).write_bytes(content)
            print("wrote %s: %s" % (target.relative_to(ROOT), ", ".join(sorted(derived))))
            continue
        committed = {f.name: f.read_bytes() for f in target.iterdir()} if target.is_dir() else {}
        for file in sorted(set(derived) | set(committed)):
            if file not in committed:
                print("%s/%s: derived but not committed" % (name, file))
            elif file not in derived:
                print("%s/%s: committed but not derived" % (name, file))
            elif derived[file] != committed[file]:
                want, have = derived[file].split(b"\r\n"), committed[file].split(b"\r\n")
                line = next(i for i in range(max(len(want), len(have)))
                            if i >= len(want) or i >= len(have) or want[i] != have[i])
                print("%s/%s: line %d differs\n  derived:   %r\n  committed: %r" % (
                    name, file, line + 1, want[line] if line < len(want) else b"",
                    have[line] if line < len(have) else b""))
            else:
                continue
            differences += 1
    if not args.write:
        print("%d example(s), %d difference(s)" % (len(names), differences))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
