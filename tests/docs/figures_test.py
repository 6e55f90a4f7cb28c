"""Checks that `make docs` makes the pictures docs/figures holds: it runs docs/figures/make_figures.py
with this build's programs into a scratch folder and compares the files it makes with those checked
in, by name and by size (width and height in pixels, and the density a PNG says it has), not by
bytes, which the font and graphics libraries' versions change.

Usage: figures_test.py SOURCE_DIR RINGINIT RINGINSPECT RINGMODEL PYTHON_PACKAGE_DIR
"""
import os
import struct
import subprocess
import sys
import tempfile


def png_size(path):
    """(width, height, pixels per metre) of a PNG file; the density None where it says none."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    width, height = struct.unpack(">II", data[16:24])
    at = data.find(b"pHYs")
    density = struct.unpack(">I", data[at + 4:at + 8])[0] if at > 0 else None
    return width, height, density


def sizes(folder):
    return {name: png_size(os.path.join(folder, name)) for name in sorted(os.listdir(folder))
            if name.endswith(".png")}


def main():
    source, programs, package = sys.argv[1], sys.argv[2:5], sys.argv[5]
    with tempfile.TemporaryDirectory(prefix="ringinit-figures-test-") as scratch:
        build = os.path.join(scratch, "build")
        os.mkdir(build)
        for program in programs:
            os.symlink(os.path.abspath(program), os.path.join(build, os.path.basename(program)))
        os.symlink(os.path.abspath(package), os.path.join(build, "python"))
        made = os.path.join(scratch, "figures")
        run = subprocess.run([sys.executable, os.path.join(source, "docs", "figures", "make_figures.py"), build, made],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
        if run.returncode != 0:
            print(run.stdout)
            print(f"make_figures.py: exit status {run.returncode}")
            return 1
        expected, got = sizes(os.path.join(source, "docs", "figures")), sizes(made)
        if expected == got:
            print(f"{len(got)} pictures as docs/figures holds them")
            return 0
        for name in sorted(set(expected) | set(got)):
            if expected.get(name) != got.get(name):
                print(f"{name}: docs/figures has {expected.get(name)}, make docs makes {got.get(name)}")
        print("make docs makes other pictures than docs/figures holds: run it, look at them and commit them")
        return 1


if __name__ == "__main__":
    sys.exit(main())
