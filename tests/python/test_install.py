"""make install: the package goes where python finds it under the prefix, and works from there."""
import os
import subprocess
import sys


def test_the_installed_package_imports_and_makes_a_state(tmp_path):
    subprocess.run(["cmake", "--install", os.environ["RINGINIT_BUILD_DIR"], "--prefix", str(tmp_path)],
                   check=True, capture_output=True)
    version = f"python{sys.version_info.major}.{sys.version_info.minor}"
    # Under a prefix other than /usr/local: site-packages, where a user's ~/.local is on python's path.
    site = tmp_path / "lib" / version / "site-packages"
    env = dict(os.environ, PYTHONPATH=str(site))
    code = "import ringinit; print(ringinit.__file__); print(len(ringinit.Model().state()))"
    out = subprocess.run([sys.executable, "-c", code], env=env, check=True, capture_output=True, text=True,
                         cwd=tmp_path).stdout.split()
    assert out == [str(site / "ringinit" / "__init__.py"), "7"]
    assert {"__init__.pyi", "_ringinit.pyi", "py.typed"} <= set(os.listdir(site / "ringinit"))
