"""Snapshots: read and written in ringinit's layout byte for byte, arrays over the records
themselves, arrays refused for their type, shape and values, and the way to ASE and back in ASE's
units with the species the XYZ export gives."""
import numpy as np
import pytest

import ase.io
import ase.units

import ringinit
from conftest import read, run


def test_a_file_read_and_written_again_is_the_same_file(default_snapshot, tmp_path):
    ringinit.read_snapshot(str(default_snapshot)).write(str(tmp_path / "again.snap"))
    assert read(tmp_path / "again.snap") == read(default_snapshot)


def test_the_arrays_are_views_of_the_records(default_snapshot):
    snap = ringinit.read_snapshot(str(default_snapshot))
    positions = snap.positions
    assert positions.shape == (7, 3) and not positions.flags.owndata
    positions[1, 2] += 0.25  # a charge out of its circle's plane
    assert snap.positions[1, 2] == positions[1, 2]
    assert snap.check()["verdict"] != "consistent and balanced"
    # What the snapshot holds after the change is what it writes.
    snap.write(str(default_snapshot) + ".changed")
    assert ringinit.read_snapshot(str(default_snapshot) + ".changed").positions[1, 2] == positions[1, 2]


def test_the_header_and_trailer_values_are_ringinits(default_snapshot):
    snap = ringinit.read_snapshot(str(default_snapshot))
    items = read(default_snapshot).decode().split()
    header, trailer = items[:25], items[25 + 16 * 7:]
    assert snap.mMax == float(header[1]) and snap.P == tuple(float(v) for v in header[4:7])
    assert snap.hdrValue == 0.05 and snap.kD == 1.11265e-19 and snap.trlValue == 100
    assert snap.lU == float(trailer[3]) and snap.tU == pytest.approx(1e-16, rel=1e-15)
    assert snap.masses.sum() == pytest.approx(1.0, rel=1e-15)
    assert list(snap.charges) == [6.0] + [-1.0] * 6


def test_a_file_that_is_not_a_snapshot_is_refused_with_its_line(tmp_path):
    (tmp_path / "bad.snap").write_text("0.0 1.0\n")
    with pytest.raises(ringinit.SnapshotReadError) as caught:
        ringinit.read_snapshot(str(tmp_path / "bad.snap"))
    assert caught.value.line >= 1 and "bad.snap" in str(caught.value)


def arrays(n=3):
    return dict(masses=np.full(n, 1.0 / n), charges=np.array([n - 1.0] + [-1.0] * (n - 1)),
                positions=np.arange(3.0 * n).reshape(n, 3), velocities=np.zeros((n, 3)))


@pytest.mark.parametrize("name, value, error, words", [
    ("positions", np.zeros((3, 2)), ValueError, r"positions: the shape must be \(3, 3\), not \(3, 2\)"),
    ("charges", np.ones(4), ValueError, r"charges: the shape must be \(3,\), not \(4,\)"),
    ("velocities", np.zeros((3, 3), dtype=np.float32), TypeError, "velocities: .*float64 is needed, not float32"),
    ("charges", np.array([2, -1, -1]), TypeError, "charges: .*float64 is needed, not int64"),
    ("positions", [[0.0] * 3] * 3, TypeError, "positions: .*not list"),
    ("velocities", np.array([[0.0, 0.0, np.inf]] * 3), ValueError, "velocities: value 0, 2 is not a finite number"),
])
def test_arrays_of_another_type_shape_or_with_values_that_are_not_numbers_are_refused(name, value, error, words):
    given = arrays()
    given[name] = value
    with pytest.raises(error, match=words):
        ringinit.Snapshot.from_arrays(**given, lU=1.0, tU=1.0, mTot=1.0)
    snap = ringinit.Snapshot.from_arrays(**arrays(), lU=1.0, tU=1.0, mTot=1.0)
    before = snap.positions.copy()
    with pytest.raises(error, match=words):
        setattr(snap, name, value)
    assert np.array_equal(snap.positions, before)


def test_a_snapshot_of_arrays_has_ringinits_header_totals(tmp_path):
    given = arrays()
    given["velocities"] = np.array([[0.0, 0.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, 2.0]])
    snap = ringinit.Snapshot.from_arrays(**given, lU=1.0, tU=1.0, mTot=1.0)
    m, x, v = given["masses"], given["positions"], given["velocities"]
    assert snap.P == pytest.approx(tuple((m[:, None] * v).sum(axis=0)), abs=1e-15)
    assert snap.L == pytest.approx(tuple((m[:, None] * np.cross(x, v)).sum(axis=0)), abs=1e-15)
    assert snap.mMax == 1.0 / 3


def test_to_ase_gives_ases_units_and_the_species_of_the_xyz_export(default_snapshot):
    snap = ringinit.read_snapshot(str(default_snapshot))
    atoms = snap.to_ase()
    angstrom = snap.lU / 1e-10
    assert atoms.get_positions() == pytest.approx(snap.positions * angstrom, rel=1e-15, abs=1e-30)
    # ASE's own constants (another CODATA edition): the dalton and the femtosecond.
    assert atoms.get_masses() == pytest.approx(snap.masses * snap.mTot / ase.units._amu, rel=1e-7)
    per_fs = snap.lU / snap.tU * 1e10 * 1e-15
    assert atoms.get_velocities() * ase.units.fs == pytest.approx(snap.velocities * per_fs, rel=1e-8, abs=1e-30)
    assert list(atoms.get_initial_charges()) == list(snap.charges)
    run("ringinspect", str(default_snapshot), "--export", "xyz", "ring.xyz", cwd=default_snapshot.parent)
    exported = ase.io.read(str(default_snapshot.parent / "ring.xyz"))
    assert atoms.get_chemical_symbols() == exported.get_chemical_symbols() == ["C"] + ["X"] * 6
    assert atoms.get_positions() == pytest.approx(exported.get_positions(), rel=1e-15, abs=1e-30)


def test_from_ase_takes_back_what_to_ase_and_the_xyz_export_give(default_snapshot):
    snap = ringinit.read_snapshot(str(default_snapshot))
    run("ringinspect", str(default_snapshot), "--export", "xyz", "ring.xyz", cwd=default_snapshot.parent)
    for atoms in (snap.to_ase(), ase.io.read(str(default_snapshot.parent / "ring.xyz"))):
        back = ringinit.Snapshot.from_ase(atoms)
        for name in ("masses", "charges", "positions", "velocities"):
            assert getattr(back, name) == pytest.approx(getattr(snap, name), rel=1e-14, abs=1e-30), name
        assert (back.lU, back.mTot) == pytest.approx((snap.lU, snap.mTot), rel=1e-15)
        assert back.tU == pytest.approx(snap.tU, rel=1e-15)
        assert back.check()["verdict"] == "consistent and balanced"


def test_from_ase_needs_the_scales():
    with pytest.raises(ringinit.Error, match="lU_m"):
        ringinit.Snapshot.from_ase(ase.Atoms("H2", positions=[[0, 0, 0], [1, 0, 0]]))
