"""ringinit.design: the model it returns makes, through ringinit's own stages, the state whose forecast
the design reports, and the same design `ringmodel design` writes; circles ringinit cannot describe get a
model of ringmodel build's; what cannot be designed raises."""
import json

import pytest

import ringinit
from conftest import run


def times_of(document):
    """Each circle's first 1e-3 and 10 % departures of a forecast's document, in orbits of circle 1."""
    period = document["circle1Period"]
    out = []
    for c in document["circles"]:
        at = {d["level"]: d["time"] for d in c["departs"]}
        out.append(tuple(None if at.get(level) is None or at[level] < 0 else at[level] / period
                         for level in (1e-3, 0.1)))
    return out


def test_the_model_of_a_design_makes_the_state_it_forecast(tmp_path):
    # The state as its file holds it (16 digits): the instability grows from the rounding, so the
    # departures are those of that very state.
    d = ringinit.design(3, 4)
    assert d["limiting"] == 1
    d["model"].state().write(str(tmp_path / "design.snap"))
    forecast = ringinit.read_snapshot(str(tmp_path / "design.snap")).forecast(orbits=d["horizon"])
    for circle, (departs, breaks) in zip(d["circles"], times_of(forecast.document)):
        assert circle["departs"] == (pytest.approx(departs) if departs is not None else None)
        assert circle["breaksUp"] == (pytest.approx(breaks) if breaks is not None else None)
    printed = json.loads(run("ringmodel", "design", "--circles", "3", "--charges", "4", "--json", cwd=tmp_path).stdout)
    assert [c["R"] for c in printed["circles"]] == [c["R"] for c in d["circles"]]
    assert [c["phase"] for c in printed["circles"]] == [c["phase"] for c in d["circles"]]


def test_circles_of_their_own_get_a_model_of_build_and_what_cannot_be_designed_raises():
    d = ringinit.design(charges=[2, 8], forecast=False)
    assert d["forecast"] is None
    assert [c["inside"] for c in d["circles"]] == [10.0, 8.0]
    assert list(d["model"].radii) == [c["R"] for c in d["circles"]]
    assert len(d["model"].state().masses) == 11
    with pytest.raises(ringinit.Error, match="circle 2"):
        ringinit.design(charges=[2, 8], nucleus_charge=4)
    with pytest.raises(ValueError, match="swing"):
        ringinit.design(3, 4, swing=0)
