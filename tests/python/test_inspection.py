"""What the inspector and the forecast say of a snapshot from Python: the same documents the
program prints, a forecast whose frames obey the physics it reports on, the linear modes against
their closed form, and Ctrl-C."""
import ast
import json
import os
import re
import signal
import subprocess
import sys
import time

import numpy as np
import pytest

import ringinit
from conftest import read, run

# What depends on the machine and its load: times, threads, and the budget a time sets.
TIMINGS = {"seconds", "pairTermsPerSecond", "threads", "sideBySide", "budgetSeconds", "budgetPairTerms", "restSeconds"}


def without_timings(document):
    if isinstance(document, dict):
        return {k: without_timings(v) for k, v in document.items() if k not in TIMINGS}
    if isinstance(document, list):
        return [without_timings(v) for v in document]
    return document


@pytest.mark.parametrize("name", ["default", "radii", "phases"])
def test_check_is_the_document_of_ringinspect_json(example, name):
    folder = example(name)
    run("ringinit", cwd=folder)
    snapshot = str(next(folder.glob("*.snap")))
    printed = json.loads(run("ringinspect", snapshot, "--json", cwd=folder).stdout)
    assert ringinit.read_snapshot(snapshot).check() == printed


# The charge of the largest residual among charges whose residuals are of rounding size alike.
ROUNDING_TIES = {"worstParticle", "culprit"}


def close(a, b, where=""):
    """Documents equal, their numbers to the file's 16 significant digits."""
    if isinstance(a, dict):
        assert a.keys() == b.keys(), where
        for k in a.keys() - ROUNDING_TIES:
            close(a[k], b[k], f"{where}.{k}")
    elif isinstance(a, list):
        assert len(a) == len(b), where
        for i, (x, y) in enumerate(zip(a, b)):
            close(x, y, f"{where}[{i}]")
    elif isinstance(a, float) and isinstance(b, float):
        assert a == pytest.approx(b, rel=1e-12, abs=1e-15), where
    else:
        assert a == b, where


def test_the_check_of_a_state_is_the_check_of_its_file_to_its_digits(default_snapshot, monkeypatch):
    # The state holds ringinit's values as it computed them; its file gives them to 16 digits.
    monkeypatch.chdir(default_snapshot.parent)
    state = ringinit.Model.from_file("KoVaLmp2.dat").state()
    close(state.check(), json.loads(run("ringinspect", state.name, "--json", cwd=".").stdout))


def test_a_forecast_is_the_programs_on_the_same_snapshot(default_snapshot):
    printed = json.loads(run("ringinspect", str(default_snapshot), "--forecast", "2", "--json",
                             cwd=default_snapshot.parent).stdout)["forecast"]
    forecast = ringinit.read_snapshot(str(default_snapshot)).forecast(orbits=2)
    assert without_timings(forecast.document) == without_timings(printed)
    assert forecast.verdict == printed["verdict"] and forecast.kind == printed["kind"]


def test_the_forecast_keywords_are_ringinspects_forecast_options_and_the_stubs(tmp_path):
    help_text = run("ringinspect", "--help", cwd=tmp_path).stdout
    forecast = help_text[help_text.index("\nForecast:"):]
    options = [o.replace("-", "_") for o in re.findall(r"^  --([a-z][a-z-]*)", forecast, re.M)]
    # --forecast [ORBITS] is the call itself: its keyword is its value's name.
    assert list(ringinit.Snapshot.FORECAST_KEYWORDS) == ["orbits" if o == "forecast" else o for o in options]
    stub = ast.parse(read(os.path.join(os.path.dirname(ringinit.__file__), "_ringinit.pyi")).decode())
    snapshot = next(c for c in stub.body if isinstance(c, ast.ClassDef) and c.name == "Snapshot")
    method = next(f for f in snapshot.body if isinstance(f, ast.FunctionDef) and f.name == "forecast")
    assert [a.arg for a in method.args.kwonlyargs] == list(ringinit.Snapshot.FORECAST_KEYWORDS)
    for keyword in ringinit.Snapshot.FORECAST_KEYWORDS:
        assert f"\n{keyword}: " in ringinit.Snapshot.forecast.__doc__, keyword


def test_the_forecasts_options_and_files_are_the_programs(default_snapshot):
    folder = default_snapshot.parent
    name = str(default_snapshot)
    printed = json.loads(run("ringinspect", name, "--forecast", "3", "--integrator", "fixed", "--samples", "7",
                             "--trajectory", "p.xyz", "--end-state", "p.snap", "--json", cwd=folder).stdout)["forecast"]
    f = ringinit.read_snapshot(name).forecast(orbits=3, integrator="fixed", samples=7,
                                             trajectory=folder / "python.xyz", end_state=str(folder / "python.snap"))
    assert without_timings(f.document) == without_timings(printed)
    assert f.document["integrator"] == "fixed" and len(f.times) == 8
    assert read(folder / "python.xyz") == read(folder / "p.xyz")
    assert read(folder / "python.snap") == read(folder / "p.snap")
    # The end state in memory is the file's, whose 17 digits give every double back.
    end = ringinit.read_snapshot(str(folder / "p.snap"))
    assert np.array_equal(f.end_state.positions, end.positions)
    assert np.array_equal(f.end_state.velocities, end.velocities)


@pytest.mark.parametrize("keywords, says", [
    (dict(steps=999), "steps: at least 1000"),
    (dict(integrator="rk4"), "integrator: rk4 is not one of adaptive, fixed"),
    (dict(integrator="adaptive", steps=2000), "steps sets the fixed step: it does not go with integrator adaptive"),
    (dict(every=0.1, samples=4), "every and samples exclude each other"),
    (dict(budget=5, long=True), "budget and long exclude each other"),
    (dict(samples=2.5), "samples: value '2.5' is not a whole number"),
    (dict(perturb=1e-10), "perturb belongs to an ensemble: add ensemble N"),
    (dict(orbits=5, until=2), "orbits 5 and until 2 both say how long"),
    (dict(end_state="-"), "end_state: - (standard output)"),
])
def test_a_refused_forecast_names_the_keyword_as_written(keywords, says):
    with pytest.raises(ValueError) as refused:
        ringinit.Model().state().forecast(**keywords)
    assert says in str(refused.value) and "--" not in str(refused.value)


def energy(x, v, m, q):
    """Kinetic plus Coulomb energy in the snapshot's units, every pair summed."""
    kinetic = 0.5 * np.sum(m * np.sum(v * v, axis=1))
    d = np.linalg.norm(x[:, None, :] - x[None, :, :], axis=2)
    i, j = np.triu_indices(len(m), 1)
    return kinetic + np.sum(q[i] * q[j] / d[i, j])


def test_the_frames_of_a_forecast_keep_its_energy_and_its_departures():
    snap = ringinit.Model(circles=1, charges=4).state()
    f = snap.forecast(orbits=3, every=0.05, trajectory=True)
    assert f.frames.shape == (len(f.times), len(snap), 3)
    assert np.array_equal(f.frames[0], snap.positions) and np.array_equal(f.frame_velocities[0], snap.velocities)
    steps = np.diff(f.times)
    assert f.times[0] == 0.0 and np.allclose(steps[:-1], 0.05) and 0 < steps[-1] <= 0.05
    e0 = energy(snap.positions, snap.velocities, snap.masses, snap.charges)
    drift = max(abs(energy(x, v, snap.masses, snap.charges) - e0) / abs(e0)
                for x, v in zip(f.frames, f.frame_velocities))
    assert drift <= f.document["energyDrift"] * 1.01 + 1e-15
    # Each sample's departure: the charges' largest distance from their start circle about the
    # central body, relative to its radius (the circle lies in the tilted start plane).
    normal = np.cross(snap.positions[1] - snap.positions[0], snap.positions[2] - snap.positions[0])
    normal /= np.linalg.norm(normal)
    radius = np.linalg.norm(snap.positions[1] - snap.positions[0])
    for k in range(0, len(f.times), 10):
        r = f.frames[k][1:] - f.frames[k][0]
        h = r @ normal
        rho = np.linalg.norm(r - h[:, None] * normal, axis=1)
        departure = np.max(np.hypot(rho - radius, h)) / radius
        assert f.departure[k, 0] == pytest.approx(departure, rel=1e-6, abs=1e-12)


def test_the_out_of_plane_modes_of_one_circle_have_their_closed_form():
    n = 6
    snap = ringinit.Model(circles=1, charges=n).state()
    modes = snap.ring_modes()
    a = np.linalg.norm(snap.positions[1] - snap.positions[0])
    m, Z = snap.masses[1], float(n)
    s = np.arange(1, n)
    # The waves k >= 2 leave the central body in place:
    # omega_k^2 = (Z - p_nk) q^2 / (m a^3), p_nk = 1/4 sum sin^2(pi k s / n) / sin^3(pi s / n).
    for wave in modes["waves"]:
        k = wave["k"]
        if k < 2:
            continue
        p = 0.25 * np.sum(np.sin(np.pi * k * s / n) ** 2 / np.sin(np.pi * s / n) ** 3)
        assert wave["outOfPlaneOmega2"] == pytest.approx((Z - p) / (m * a ** 3), rel=1e-9)
    with pytest.raises(ringinit.Error, match="not one circle"):
        ringinit.Model().state().ring_modes()


def test_an_ensemble_is_the_programs_for_the_same_seed(default_snapshot):
    printed = json.loads(run("ringinspect", str(default_snapshot), "--forecast", "2", "--ensemble", "3", "--seed",
                             "4", "--json", cwd=default_snapshot.parent).stdout)["forecast"]
    f = ringinit.read_snapshot(str(default_snapshot)).forecast(orbits=2, ensemble=3, seed=4)
    assert without_timings(f.document) == without_timings(printed)
    assert f.verdict == printed["ensemble"]["verdict"] and f.verdict.startswith("forecast: broken up in 4 of 4 runs")
    assert f.kind == "brokenUp"
    with pytest.raises(ValueError, match="ensemble"):
        ringinit.read_snapshot(str(default_snapshot)).forecast(orbits=2, seed=4)


def test_forecast_refuses_what_it_cannot_run():
    snap = ringinit.Model().state()
    with pytest.raises(ValueError, match="orbits"):
        snap.forecast(orbits=-1)
    with pytest.raises(ValueError, match="budget"):
        snap.forecast(orbits=1, budget=0)


def test_a_forecast_stops_at_its_budget_and_says_so():
    # Ten million orbits, far beyond what a fifth of a second sums: the forecast runs to its
    # budget and stops there.
    f = ringinit.Model().state().forecast(orbits=1e7, budget=0.2)
    assert f.document["stopped"]["reason"] == "budget"
    assert f.document["estimate"]["budgetBy"] == "time"
    assert f.verdict.endswith("of 1e+07 orbits: its budget was spent")
    assert f.document["reached"] < f.document["until"]


# Work that runs until it is stopped: a forecast of ten million orbits, and checks of 50,000
# charges each at a distance of its own, one after the other (each takes a fraction of a second:
# the interruption comes within one, or between two).
LONG_WORK = {
    "forecast": "snap = ringinit.Model(circles=1, charges=40).state()\n"
                "def work():\n"
                "    snap.forecast(orbits=1e7, long=True)\n",
    "check": "import numpy as np\n"
             "n = 50000\n"
             "x = np.random.default_rng(1).uniform(-1, 1, (n, 3))\n"
             "snap = ringinit.Snapshot.from_arrays(np.full(n, 1 / n), np.full(n, -1.0), x, np.zeros((n, 3)),\n"
             "                                     lU=1.0, tU=1.0, mTot=1.0)\n"
             "def work():\n"
             "    while True:\n"
             "        snap.check()\n",
}


@pytest.mark.parametrize("work", sorted(LONG_WORK))
def test_ctrl_c_stops_long_work_with_keyboard_interrupt(work):
    code = ("import ringinit\n" + LONG_WORK[work] +
            "print('ready', flush=True)\n"
            "try:\n"
            "    work()\n"
            "except KeyboardInterrupt:\n"
            "    print('interrupted', flush=True)\n")
    env = dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")
    child = subprocess.Popen([sys.executable, "-c", code], env=env, stdout=subprocess.PIPE, text=True)
    assert child.stdout.readline() == "ready\n"
    # The work has begun once its own thread is there beside the interpreter's.
    tasks = f"/proc/{child.pid}/task"
    while child.poll() is None and len(os.listdir(tasks)) < 2:
        time.sleep(0.01)
    child.send_signal(signal.SIGINT)
    out, _ = child.communicate(timeout=120)
    assert out == "interrupted\n" and child.returncode == 0
