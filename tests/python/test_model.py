"""Models and their states: the state Python makes is the file ringinit writes, byte for byte;
the keywords are `ringmodel new`'s options with its defaults and its refusals; the endings of a
run are exceptions with ringinit's own text."""
import ast
import os
import re

import numpy as np
import pytest

import ringinit
from conftest import EXAMPLES, PROGRAMS, read, run


@pytest.mark.parametrize("name", sorted(n for n in os.listdir(EXAMPLES) if os.path.isdir(os.path.join(EXAMPLES, n))))
def test_the_state_of_every_example_is_the_snapshot_ringinit_writes(example, name):
    folder = example(name)
    state = ringinit.Model.from_file(str(folder / "KoVaLmp2.dat")).state()
    state.write(str(folder / "python.snap"))
    run("ringinit", cwd=folder)
    assert read(folder / "python.snap") == read(folder / state.name)


# Models of keywords, the circle files held in memory among them: each written as a parameter file
# (with its radii and phases beside it) and run by ringinit.
KEYWORD_MODELS = [
    dict(circles=1, charges=4),
    dict(circles=1, charges=5, tilt=0.0, phases="zero"),
    dict(circles=2, charges=6, radii=[1.0, 3.0], phases=[0.0, np.pi / 12]),
    dict(circles=2, charges=3, nucleons=7, time_unit=2e-16, header=-1.5, trailer=7, snapshot="a-longer-name.snap"),
]


@pytest.mark.filterwarnings("ignore::ringinit.ModelWarning")
@pytest.mark.parametrize("keywords", KEYWORD_MODELS)
def test_a_model_of_keywords_gives_the_state_its_file_gives_ringinit(tmp_path, keywords):
    model = ringinit.Model(**keywords)
    model.write(str(tmp_path / "KoVaLmp2.dat"))
    snapshot = model.snapshot
    args = [snapshot] if len(snapshot) > 12 else []
    run("ringinit", *args, cwd=tmp_path)
    model.state().write(str(tmp_path / "python.snap"))
    assert read(tmp_path / "python.snap") == read(tmp_path / snapshot)


def test_the_default_model_is_the_file_ringmodel_new_writes(tmp_path):
    run("ringmodel", "new", "-o", "new.dat", cwd=tmp_path)
    ringinit.Model().write(str(tmp_path / "python.dat"))
    assert read(tmp_path / "python.dat") == read(tmp_path / "new.dat")


def test_the_keywords_are_the_options_of_ringmodel_new_and_the_stubs(tmp_path):
    help_text = run("ringmodel", "new", "--help", cwd=tmp_path).stdout
    options = {o.replace("-", "_") for o in re.findall(r"^\s+--([a-z][a-z-]*)", help_text, re.M)}
    assert set(ringinit.Model.KEYWORDS) == options - {"output", "force", "help"}
    stub = ast.parse(read(os.path.join(os.path.dirname(ringinit.__file__), "_ringinit.pyi")).decode())
    model = next(c for c in stub.body if isinstance(c, ast.ClassDef) and c.name == "Model")
    init = next(f for f in model.body if isinstance(f, ast.FunctionDef) and f.name == "__init__")
    assert [a.arg for a in init.args.kwonlyargs] == list(ringinit.Model.KEYWORDS + ringinit.Model.BUILD_KEYWORDS)
    build_help = run("ringmodel", "build", "--help", cwd=tmp_path).stdout
    build = {o.replace("-", "_") for o in re.findall(r"^\s+--([a-z][a-z-]*)", build_help, re.M)}
    assert set(ringinit.Model.BUILD_KEYWORDS) == build - options - {"model", "json"}
    for keyword in ringinit.Model.KEYWORDS:
        assert getattr(ringinit.Model, keyword).__doc__, keyword


def test_a_model_read_from_a_file_keeps_its_values():
    model = ringinit.Model.from_file(os.path.join(EXAMPLES, "radii", "KoVaLmp2.dat"))
    assert (model.circles, model.charges, model.nucleons) == (3, 4, 24)
    assert model.radii == "ring3x4.rad"
    assert model.tilt == 0.25
    assert model.parameters["nC"] == 3 and model.parameters["mE"] == 9.10938e-31
    assert model.replace(circles=2).circles == 2


@pytest.mark.parametrize("keywords, error, words", [
    (dict(circles=0), ValueError, "circles"),
    (dict(charges=2.5), ValueError, "charges"),
    (dict(electron_mass=9.1093837015e-31), ValueError, "electron_mass"),
    (dict(radius_step=0), ValueError, "radius_step"),
    (dict(circles=2, radii=[1.0]), ValueError, "1 values for 2 circles"),
    (dict(radii=[1.0, float("nan")]), ValueError, "not a finite number"),
    (dict(phases="random"), ValueError, "phases"),
    (dict(tilt=True), TypeError, "tilt"),
    (dict(circle=2), TypeError, "circles"),
])
def test_a_value_new_refuses_is_refused(keywords, error, words):
    with pytest.raises(error, match=words):
        ringinit.Model(**keywords)


def test_an_unbound_circle_ends_as_ringinit_ends(tmp_path):
    model = ringinit.Model(circles=5, charges=6)
    model.write(str(tmp_path / "KoVaLmp2.dat"))
    printed = run("ringinit", cwd=tmp_path).stdout
    with pytest.raises(ringinit.UnboundCircleError) as caught:
        model.state()
    assert str(caught.value) == printed.replace("\r\n", "\n").strip("\n")
    assert caught.value.circle == 5
    assert caught.value.net_pull < 0


def test_a_record_that_cannot_be_read_ends_with_the_parameter_failure(example):
    folder = example("default")
    path = folder / "KoVaLmp2.dat"
    lines = read(path).split(b"\r\n")
    lines[5] = lines[5][:59] + b"9.1x938D-31"  # record 6, the electron mass
    path.write_bytes(b"\r\n".join(lines))
    printed = run("ringinit", cwd=folder).stdout
    with pytest.raises(ringinit.ParameterReadError) as caught:
        ringinit.Model.from_file(str(path)).state()
    assert caught.value.record == 6
    assert str(caught.value) == printed.replace("\r\n", "\n").strip("\n")


def test_a_missing_radii_file_is_ringinits_run_time_error(example):
    folder = example("radii")
    os.remove(folder / "ring3x4.rad")
    model = ringinit.Model.from_file(str(folder / "KoVaLmp2.dat"))
    reported = run("ringinit", cwd=folder, check=False).stderr
    with pytest.raises(ringinit.RunTimeError) as caught:
        model.state()
    assert caught.value.number == 6501 and caught.value.letter == "F"
    assert str(caught.value) == reported.replace("\r\n", "\n").strip("\n")


def test_a_parameter_file_that_does_not_exist_is_a_run_time_error(tmp_path):
    with pytest.raises(ringinit.RunTimeError) as caught:
        ringinit.Model.from_file(str(tmp_path / "KoVaLmp2.dat"))
    assert caught.value.number == 6416


def test_write_keeps_an_existing_file_unless_forced(tmp_path):
    path = str(tmp_path / "KoVaLmp2.dat")
    ringinit.Model().write(path)
    with pytest.raises(FileExistsError):
        ringinit.Model(circles=1).write(path)
    ringinit.Model(circles=1).write(path, force=True)
    assert ringinit.Model.from_file(path).circles == 1


def test_designed_radii_bind_every_circle():
    radii = ringinit.design_radii(4, 3)
    assert len(radii) == 4 and np.all(np.diff(radii) > 0)
    state = ringinit.Model(circles=4, charges=3, radii=radii).state()
    assert len(state) == 13
    with pytest.raises(ringinit.Error, match="charges"):
        ringinit.design_radii(1, 1000)


# Models of circles of their own, each against ringmodel build with the same options.
BUILT_MODELS = [
    (dict(charges=[2, 8], radii="bohr"), ["--charges", "2,8", "--radii", "bohr"]),
    (dict(charges=[1, 2], radii=[1.0, 3.5], nucleus_charge=4), ["--charges", "1,2", "--radii", "1.0,3.5",
                                                                 "--nucleus-charge", "4"]),
    (dict(circles=3, charges=4, radii="design", phases="zero", balance="averaged"),
     ["--circles", "3", "--charges", "4", "--radii", "design", "--phases", "zero", "--balance", "averaged"]),
]


@pytest.mark.parametrize("keywords, options", BUILT_MODELS)
def test_a_model_of_circles_of_their_own_is_the_one_ringmodel_build_writes(tmp_path, keywords, options):
    model = ringinit.Model(**keywords)
    run("ringmodel", "build", *options, "--snapshot", "built.snap", cwd=tmp_path)
    model.state().write(str(tmp_path / "python.snap"))
    assert read(tmp_path / "python.snap") == read(tmp_path / "built.snap")


def test_bohrs_radii_give_each_charge_the_angular_momentum_hbar():
    circles = ringinit.Model(charges=[2, 8], radii="bohr").figures()["circles"]
    assert [c["charges"] for c in circles] == [2, 8]
    for c in circles:
        assert c["mass"] * c["speedMPerS"] * c["radiusM"] == pytest.approx(1.054571817e-34, rel=1e-9)


@pytest.mark.parametrize("what, says", [
    (lambda: ringinit.Model(charges=[2, 8], nucleus_charge=4).state(), "a larger nucleus charge (nucleus_charge)"),
    (lambda: ringinit.Model(charges=[2, 8], nucleus_charge=4, radii="design").state(), "(nucleus_charge)"),
    (lambda: ringinit.design(charges=[2, 8], nucleus_charge=4), "binds every circle (nucleus_charge)"),
    (lambda: ringinit.design_radii(3, 4, margin=50), "give a smaller margin"),
])
def test_what_cannot_be_built_or_designed_names_the_keywords_as_written(what, says):
    with pytest.raises(ringinit.Error) as refused:
        what()
    assert says in str(refused.value) and "--" not in str(refused.value)


def test_a_model_of_circles_of_their_own_refuses_what_build_refuses():
    with pytest.raises(ValueError, match="charges 2,0: circle 2 holds no charge"):
        ringinit.Model(charges=[2, 0])
    with pytest.raises(ValueError, match="balance"):
        ringinit.Model(charges=[2, 8], balance="best")
    with pytest.raises(ringinit.Error, match="no parameter file"):
        ringinit.Model(charges=[2, 8]).write("KoVaLmp2.dat")
