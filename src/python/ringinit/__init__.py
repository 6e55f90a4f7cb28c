"""ringinit from Python: ring models, their starting states, and what those states will do.

A ring model is a nucleus with circles of electrons turning about it. The package works with the
suite's own libraries, the code the programs run:

- Model(circles=2, charges=3, ...) holds the parameters of ringinit's parameter file, with the options of
  `ringmodel new` as keywords; Model.from_file(path) reads one, Model.write(path) writes one. With a
  count of charges per circle (charges=[2, 8]) or a nucleus charge it is a model of circles of their
  own, as `ringmodel build` builds it.
- Model.state() runs ringinit's stages in memory and returns the Snapshot ringinit would write, or raises
  the run's ending (ParameterReadError *01, UnboundCircleError *02, RunTimeError, RefusedError).
- read_snapshot(path) reads a snapshot file; Snapshot.write(path) writes one byte for byte as ringinit
  does. Its masses, charges, positions and velocities are numpy arrays over its records.
- Snapshot.check() is ringinspect's check as Python objects, Snapshot.forecast() integrates it and says
  how long each circle holds, Snapshot.ring_modes() gives a single circle's linear modes.
- Snapshot.to_ase() and Snapshot.from_ase(atoms) hand the state to ASE and back.
- design_radii(circles, charges) designs radii at which every circle is bound, as `ringmodel radii`;
  design(circles, charges) radii and start phases for a model that lasts, as `ringmodel design`.

Units: the snapshot's own (masses in the total mass mTot, lengths in lU, times in tU, charges in
elementary charges, the Coulomb force q_i q_j / r^2), with the scales lU, tU and mTot in SI units.
The guide with examples is docs/python.md.
"""

from ._ringinit import (
    Error,
    Forecast,
    Model,
    ModelWarning,
    ParameterReadError,
    RefusedError,
    RunTimeError,
    Snapshot,
    SnapshotReadError,
    UnboundCircleError,
    __version__,
    design,
    design_radii,
    read_snapshot,
)

__all__ = [
    "Error",
    "Forecast",
    "Model",
    "ModelWarning",
    "ParameterReadError",
    "RefusedError",
    "RunTimeError",
    "Snapshot",
    "SnapshotReadError",
    "UnboundCircleError",
    "design",
    "design_radii",
    "read_snapshot",
]


def _to_ase(self):
    """The snapshot as an ase.Atoms: positions in angstrom, velocities in ASE's unit
    (angstrom / (angstrom sqrt(u / eV))), masses in daltons, charges in elementary charges as
    initial charges, and species as `ringinspect --export xyz` names them (the central body as the
    nucleus of its charge, the electrons as the dummy species X). atoms.info keeps the scales
    (lU_m, tU_s, mTot_kg, as the XYZ export's comment line) and the header and trailer values
    (hdrValue, trlValue, kD), for Snapshot.from_ase. Needs the snapshot's scales to be known."""
    import ase
    import ase.units

    items = self._ase_items()
    if not items["known"]:
        raise Error("to_ase: the trailer's scales are not known (lU, vInv and mTot must be positive numbers)")
    atoms = ase.Atoms(
        symbols=items["species"],
        positions=self.positions * items["length"],
        masses=self.masses * items["mass"],
        charges=self.charges.copy(),
        pbc=False,
    )
    # angstrom / fs, and fs in ASE's time unit
    atoms.set_velocities(self.velocities * (items["speed"] / ase.units.fs))
    atoms.info.update(
        lU_m=items["lU_m"], tU_s=items["tU_s"], mTot_kg=items["mTot_kg"],
        hdrValue=self.hdrValue, trlValue=self.trlValue, kD=self.kD, source=self.name,
    )
    return atoms


def _from_ase(atoms, *, lU_m=None, tU_s=None, mTot_kg=None, name=None):
    """A snapshot of an ase.Atoms in ringinit's units, the inverse of Snapshot.to_ase. The scales come
    from atoms.info (lU_m, tU_s, mTot_kg, as to_ase and `ringinspect --export xyz` leave them) or
    from the keywords, which take precedence. Velocities are the atoms' (ASE's unit), or the XYZ
    export's column velo (angstrom / fs) when the atoms carry no momenta; charges the initial
    charges, or the export's column charge. The header's totals are summed as ringinit sums them;
    hdrValue, trlValue and kD come from atoms.info when it has them."""
    import numpy
    import ase.units

    info = atoms.info
    scales = {"lU_m": lU_m, "tU_s": tU_s, "mTot_kg": mTot_kg}
    for key in scales:
        if scales[key] is None:
            scales[key] = info.get(key)
        if scales[key] is None:
            raise Error(f"from_ase: the scale {key} is in neither atoms.info nor the keywords")
    # Angstrom, angstrom per femtosecond and dalton in the snapshot's units, as the export has them.
    probe = Snapshot._from_arrays(
        numpy.ones(1), numpy.zeros(1), numpy.zeros((1, 3)), numpy.zeros((1, 3)), None,
        float(scales["lU_m"]), float(scales["tU_s"]), float(scales["mTot_kg"]), 0.0, 0, 0.0, "",
    )._ase_items()
    if not probe["known"]:
        raise Error("from_ase: the scales lU_m, tU_s and mTot_kg must be positive numbers")
    if "momenta" in atoms.arrays:
        velocities = atoms.get_velocities() * (ase.units.fs / probe["speed"])
    elif "velo" in atoms.arrays:
        velocities = atoms.arrays["velo"] / probe["speed"]
    else:
        velocities = numpy.zeros((len(atoms), 3))
    charges = atoms.arrays["charge"] if "charge" in atoms.arrays else atoms.get_initial_charges()
    return Snapshot._from_arrays(
        numpy.ascontiguousarray(atoms.get_masses() / probe["mass"], dtype=numpy.float64),
        numpy.ascontiguousarray(charges, dtype=numpy.float64),
        numpy.ascontiguousarray(atoms.get_positions() / probe["length"], dtype=numpy.float64),
        numpy.ascontiguousarray(velocities, dtype=numpy.float64),
        None,
        float(scales["lU_m"]), float(scales["tU_s"]), float(scales["mTot_kg"]),
        float(info.get("hdrValue", 0.0)), int(info.get("trlValue", 0)), float(info.get("kD", 0.0)),
        name if name is not None else str(info.get("source", "ase")),
    )


def _from_arrays(masses, charges, positions, velocities, *, radii=None, lU, tU, mTot,
                 hdrValue=0.0, trlValue=0, kD=0.0, name="snapshot"):
    """A snapshot of arrays in the snapshot's units: masses (n,) in mTot, charges (n,) in elementary
    charges, positions and velocities (n, 3) in lU and lU per tU, radii (n,) in lU (default 0), the
    central body first. Each must be a float64 numpy array of finite numbers (TypeError for another
    type, ValueError for another shape or a value that is not finite). lU in m, tU in s and mTot in kg
    are the scales; the header's totals are summed as ringinit sums them."""
    return Snapshot._from_arrays(masses, charges, positions, velocities, radii, float(lU), float(tU),
                                 float(mTot), float(hdrValue), int(trlValue), float(kD), name)


Snapshot.to_ase = _to_ase
Snapshot.from_ase = staticmethod(_from_ase)
Snapshot.from_arrays = staticmethod(_from_arrays)
