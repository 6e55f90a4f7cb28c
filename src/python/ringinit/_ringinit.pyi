# The types of the compiled module, for type checkers and editors; the docstrings are the
# module's own (help(ringinit)).
import os
from typing import Any, Optional, Sequence, Union

import numpy
import numpy.typing

__version__: str

class Error(Exception): ...

class ParameterReadError(Error):
    record: int

class UnboundCircleError(Error):
    circle: int
    net_pull: float
    radius: float

class RunTimeError(Error):
    number: int
    letter: str
    stage: Optional[str]

class RefusedError(Error): ...

class SnapshotReadError(Error):
    line: int

class ModelWarning(UserWarning): ...

Values = Union[Sequence[float], numpy.typing.NDArray[numpy.float64]]

class Model:
    def __init__(
        self,
        *,
        circles: Optional[Union[int, str]] = None,
        charges: Optional[Union[int, str, Sequence[int]]] = None,
        nucleons: Optional[Union[int, str]] = None,
        proton_mass: Optional[Union[float, str]] = None,
        electron_mass: Optional[Union[float, str]] = None,
        neutron_mass: Optional[Union[float, str]] = None,
        charge: Optional[Union[float, str]] = None,
        coupling: Optional[Union[float, str]] = None,
        time_unit: Optional[Union[float, str]] = None,
        radius_step: Optional[Union[float, str]] = None,
        radii: Optional[Union[str, Values]] = None,
        phases: Optional[Union[str, Values]] = None,
        time_ratio: Optional[Union[float, str]] = None,
        tilt: Optional[Union[float, str]] = None,
        header: Optional[Union[float, str]] = None,
        snapshot: Optional[str] = None,
        trailer: Optional[Union[int, str]] = None,
        nucleus_charge: Optional[Union[float, str]] = None,
        balance: Optional[str] = None,
        margin: Optional[Union[float, str]] = None,
    ) -> None: ...
    KEYWORDS: tuple[str, ...]
    BUILD_KEYWORDS: tuple[str, ...]
    @staticmethod
    def from_file(path: str) -> Model: ...
    circles: int
    charges: Union[int, list[int]]
    nucleons: int
    proton_mass: float
    electron_mass: float
    neutron_mass: float
    charge: float
    coupling: float
    time_unit: float
    radius_step: float
    radii: Optional[Union[str, Sequence[float], numpy.typing.NDArray[numpy.float64]]]
    phases: Union[str, numpy.typing.NDArray[numpy.float64]]
    time_ratio: float
    tilt: float
    header: float
    snapshot: str
    trailer: int
    @property
    def parameters(self) -> dict[str, Union[int, float, str]]: ...
    @property
    def keywords(self) -> dict[str, Any]: ...
    def replace(self, **changes: Any) -> Model: ...
    def state(self) -> Snapshot: ...
    def figures(self) -> dict[str, Any]: ...
    def write(self, path: str = "KoVaLmp2.dat", *, force: bool = False) -> None: ...

class Forecast:
    verdict: str
    kind: str
    document: dict[str, Any]
    times: numpy.typing.NDArray[numpy.float64]
    departure: numpy.typing.NDArray[numpy.float64]
    low: numpy.typing.NDArray[numpy.float64]
    high: numpy.typing.NDArray[numpy.float64]
    height: numpy.typing.NDArray[numpy.float64]
    slip: numpy.typing.NDArray[numpy.float64]
    end_state: Snapshot
    frames: Optional[numpy.typing.NDArray[numpy.float64]]
    frame_velocities: Optional[numpy.typing.NDArray[numpy.float64]]

class Snapshot:
    masses: numpy.typing.NDArray[numpy.float64]
    charges: numpy.typing.NDArray[numpy.float64]
    radii: numpy.typing.NDArray[numpy.float64]
    positions: numpy.typing.NDArray[numpy.float64]
    velocities: numpy.typing.NDArray[numpy.float64]
    name: str
    mMax: float
    P: tuple[float, float, float]
    L: tuple[float, float, float]
    hdrValue: float
    nCube: int
    kD: float
    trlValue: int
    mTot: float
    lU: float
    vInv: float
    tU: float
    def __len__(self) -> int: ...
    def write(self, path: str) -> None: ...
    def check(self) -> dict[str, Any]: ...
    FORECAST_KEYWORDS: tuple[str, ...]
    def forecast(
        self,
        *,
        orbits: Optional[float] = None,
        until: Optional[float] = None,
        every: Optional[float] = None,
        samples: Optional[int] = None,
        integrator: Optional[str] = None,
        steps: Optional[float] = None,
        budget: Optional[float] = None,
        long: bool = False,
        ensemble: Optional[int] = None,
        perturb: Optional[float] = None,
        seed: Optional[int] = None,
        forecast_plot: Optional[Union[str, os.PathLike[str]]] = None,
        trajectory: Union[bool, str, os.PathLike[str]] = False,
        end_state: Optional[Union[str, os.PathLike[str]]] = None,
    ) -> Forecast: ...
    def ring_modes(self) -> dict[str, Any]: ...
    def to_ase(self) -> Any: ...
    @staticmethod
    def from_ase(
        atoms: Any,
        *,
        lU_m: Optional[float] = None,
        tU_s: Optional[float] = None,
        mTot_kg: Optional[float] = None,
        name: Optional[str] = None,
    ) -> Snapshot: ...
    @staticmethod
    def from_arrays(
        masses: numpy.typing.NDArray[numpy.float64],
        charges: numpy.typing.NDArray[numpy.float64],
        positions: numpy.typing.NDArray[numpy.float64],
        velocities: numpy.typing.NDArray[numpy.float64],
        *,
        radii: Optional[numpy.typing.NDArray[numpy.float64]] = None,
        lU: float,
        tU: float,
        mTot: float,
        hdrValue: float = 0.0,
        trlValue: int = 0,
        kD: float = 0.0,
        name: str = "snapshot",
    ) -> Snapshot: ...

def read_snapshot(path: str) -> Snapshot: ...
def design_radii(circles: int, charges: int, *, margin: float = 0.01, phases: str = "alternate") -> numpy.typing.NDArray[numpy.float64]: ...
def design(circles: Optional[int] = None, charges: Union[int, Sequence[int]] = 3, *, nucleus_charge: Optional[float] = None, margin: float = 0.01, swing: float = 0.00025, orbits: Optional[float] = None, forecast: bool = True, long: bool = False) -> dict[str, Any]: ...
