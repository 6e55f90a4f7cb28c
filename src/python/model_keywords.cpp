// A model's keywords: each converted to the text of its option, and the model made of them by
// the rules of `ringmodel new` (inputs::new_model) or, for circles of their own, of `ringmodel
// build` (builder::request_of), so that a value is refused as the command refuses it; the model
// of a parameter file, read as ringinit reads it; and the keywords read back from a model.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "cli/failure.hpp"
#include "inputs/run_names.hpp"
#include "python/errors.hpp"
#include "python/keywords.hpp"
#include "python/model.hpp"
#include "recio/status.hpp"
#include "recio/units.hpp"

namespace python {

namespace {

namespace record = formats::record;

// Values of a file of one record per circle given as a sequence of finite numbers.
std::vector<double> circle_values(const std::string& keyword, const py::handle& given) {
  // The conversion takes lists, tuples and arrays of other number types and yields one contiguous
  // block of doubles, which the copy into `v` depends on. What cannot be converted comes back as a
  // null array, not as an exception. A lone number has no dimension and a nested list has two, so
  // both end in the same TypeError.
  const py::array_t<double> a = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(given);
  if (!a || a.ndim() != 1) {
    PyErr_Clear();
    throw py::type_error(keyword + ": a name, or a sequence of numbers, one for each circle");
  }
  std::vector<double> v(a.data(), a.data() + a.size());
  // Positions in the message count from 1: [0.5, nan] is refused for value 2. The length is not
  // judged here, since the number of circles is known only once make_model has made the model.
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!std::isfinite(v[i]))
      throw py::value_error(keyword + ": value " + std::to_string(i + 1) + " is not a finite number");
  }
  return v;
}

constexpr const char* kRadiiRules[] = {"computed", "bohr", "design"};

// Text is itself a sequence to Python, so str and bytes are ruled out first; otherwise a file name
// would be taken for a list of values.
bool is_sequence(const py::handle& value) {
  return !py::isinstance<py::str>(value) && !py::isinstance<py::bytes>(value) &&
         (py::isinstance<py::sequence>(value) || py::isinstance<py::array>(value));
}

// The match is exact: "bohr" is a rule, while "Bohr" is not and leaves the choice of model to the
// other keywords.
bool is_rule(const py::handle& value) {
  if (!py::isinstance<py::str>(value)) return false;
  const std::string text = value.cast<std::string>();
  for (const char* rule : kRadiiRules) {
    if (text == rule) return true;
  }
  return false;
}

// A model is of circles of their own (ringmodel build's) when its charges are a count per
// circle, its radii a rule, or a keyword of build's is given.
bool general_model(const py::kwargs& kwargs) {
  // A keyword given as None counts as absent, so balance=None does not select build's rules. Nor
  // does a list of radii by itself: beside a single number for the charges it stays a list of
  // values held in the model.
  for (const auto item : kwargs) {
    const std::string key = py::str(item.first);
    if (item.second.is_none()) continue;
    for (const char* k : kBuildKeywords) {
      if (key == k) return true;
    }
    if (key == "charges" && is_sequence(item.second)) return true;
    if (key == "radii" && is_rule(item.second)) return true;
  }
  return false;
}

// "2,8" of [2, 8]; "1.5,4.0" of [1.5, 4.0], each real as Python writes it.
std::string list_text(const std::string& keyword, const py::handle& value, bool whole) {
  std::string text;
  for (const py::handle item : value) {
    // Conversion to int cuts off a fraction, and the comparison with the item finds the loss: 8.0
    // becomes 8, compares equal and is written "8", while 2.5 becomes 2 and is refused. Reals are
    // made plain Python floats first, whose repr reads back as the same double and carries no
    // numpy type name.
    const py::object v = whole ? py::object(py::int_(py::reinterpret_borrow<py::object>(item)))
                               : py::object(py::float_(py::reinterpret_borrow<py::object>(item)));
    if (whole && !py::reinterpret_borrow<py::object>(item).equal(v)) {
      throw py::value_error(keyword + ": a whole count for every circle, not " + std::string(py::repr(item)));
    }
    text += (text.empty() ? "" : ",") + std::string(whole ? py::str(v) : py::repr(v));
  }
  if (text.empty()) throw py::value_error(keyword + ": no value for any circle");
  return text;
}

}  // namespace

const std::vector<Keyword>& keywords() {
  // Built from the record table on the first call and kept for the life of the program, so
  // pointers into it, such as the one make_model takes, stay valid.
  static const std::vector<Keyword> all = [] {
    std::vector<Keyword> k;
    for (const formats::ParameterRecord& rec : formats::parameter_records()) {
      // A record without an option has no keyword. The phase file's record is skipped because
      // `phases` speaks for it: keyword_value reports "file" when iPhsFile is 1.
      if (rec.option.empty() || rec.number == record::kIPhsFile) continue;
      k.push_back({keyword_of(rec.option), rec.number});
    }
    return k;
  }();
  return all;
}

std::shared_ptr<Model> make_model(const py::kwargs& kwargs) {
  auto m = std::make_shared<Model>();
  m->options.spelled = [](std::string_view option) { return keyword_of(option); };
  // Settled over the whole set of keywords before the loop, because the loop reads a list of radii
  // differently for the two kinds of model, and the charges that decide it may come after the
  // radii.
  const bool general = general_model(kwargs);
  builder::TypedModel line;
  // A pointer, not a copy: the texts that the loop stores in m->options later are the ones
  // request_of reads through `line`.
  line.options = &m->options;
  for (const auto item : kwargs) {
    const std::string key = py::str(item.first);
    const py::handle value = item.second;
    if (key == "nucleus_charge" || key == "balance" || key == "margin") {
      if (value.is_none()) continue;
      m->given[item.first] = value;
      if (key == "nucleus_charge") line.nucleus_charge = text_of(key, value);
      if (key == "margin") line.margin = text_of(key, value);
      if (key == "balance") {
        line.balance = py::isinstance<py::str>(value) ? value.cast<std::string>() : "";
        if (line.balance != "first-charge" && line.balance != "averaged") {
          throw py::value_error("balance: first-charge or averaged, not " + std::string(py::repr(value)));
        }
      }
      continue;
    }
    // The name is looked up before the value is tested for None, so a misspelt keyword raises
    // TypeError even when its value is None.
    const Keyword* k = nullptr;
    for (const Keyword& each : keywords()) {
      if (each.name == key) k = &each;
    }
    if (k == nullptr) {
      std::string known;
      for (const Keyword& each : keywords()) known += (known.empty() ? "" : ", ") + each.name;
      throw py::type_error("Model() got an unexpected keyword '" + key + "'; the keywords are " + known);
    }
    if (value.is_none()) continue;
    m->given[item.first] = value;
    std::string& text = m->options.text[k->record];
    switch (k->record) {
      case record::kRadFile:
        m->options.radii_given = true;
        // The same list takes two ways. With charges=[2, 8], radii=[1.5, 4.0] becomes the text
        // "1.5,4.0" for build's rules; with a single number for the charges it is held in
        // m->radii, and the option keeps the record's default file name as its text.
        if (general && is_sequence(value)) {
          text = list_text(key, value, false);
        } else if (py::isinstance<py::str>(value)) {
          text = value.cast<std::string>();
        } else {
          m->radii = circle_values(key, value);
          text = formats::parameter_record(record::kRadFile).default_text;
        }
        break;
      case record::kIPhs:
        if (py::isinstance<py::str>(value)) {
          m->options.phases = value.cast<std::string>();
          if (m->options.phases != "alternate" && m->options.phases != "zero" && m->options.phases != "file") {
            throw py::value_error("phases: alternate, zero, file, or a start phase for each circle; not '" +
                                  m->options.phases + "'");
          }
        } else {
          // Phases held here stand in for a phase file, so the option says "file" although no file
          // is named.
          m->phases = circle_values(key, value);
          m->options.phases = "file";
        }
        break;
      case record::kSnapFile:
        if (!py::isinstance<py::str>(value)) throw py::type_error("snapshot: a file name is needed");
        m->options.snapshot_given = true;
        text = value.cast<std::string>();
        break;
      default:
        text = general && k->record == record::kNQ && is_sequence(value) ? list_text(key, value, true)
                                                                         : text_of(key, value);
        // These flags keep a value that was given apart from a default, which the text alone would
        // not show.
        if (k->record == record::kNC) m->options.circles_given = true;
        if (k->record == record::kNA) m->options.nucleons_given = true;
        if (k->record == record::kTR) m->options.time_ratio_given = true;
    }
  }
  if (general) {
    // Start phases held here are the circles' own; the options then ask for none from a file.
    if (m->phases) m->options.phases = "alternate";
    try {
      m->built = builder::request_of(line);
    } catch (const cli::Error& e) {
      throw py::value_error(e.what());
    }
    // A reference into m->built, so the start phases written below become part of the built
    // request.
    model::RingModel& ring = m->built->request.model;
    // The count can be compared only now, since the circles exist only after request_of has made
    // them.
    if (m->phases && m->phases->size() != ring.circles.size()) {
      throw py::value_error("phases: " + std::to_string(m->phases->size()) + " values for " +
                            std::to_string(ring.circles.size()) + " circles");
    }
    for (std::size_t i = 0; m->phases && i < ring.circles.size(); ++i) ring.circles[i].start = (*m->phases)[i];
    // Back to "file", undoing the "alternate" set for request_of, so that the options again say
    // that the phases are held values.
    if (m->phases) m->options.phases = "file";
    m->made.par = ring.par;
    // The parameters hold a single charge count, so nQ takes the largest of the circles' counts:
    // charges of 2 and 8 give nC = 2 and nQ = 8. The counts of the separate circles stay in
    // m->built.
    m->made.par.nC = static_cast<std::int32_t>(ring.circles.size());
    m->made.par.nQ = 0;
    for (const model::RingCircle& c : ring.circles) m->made.par.nQ = std::max(m->made.par.nQ, c.charges);
    return m;
  }
  try {
    m->made = inputs::new_model(m->options);
    inputs::new_model_lines(m->made, m->options);
  } catch (const cli::Error& e) {
    throw py::value_error(e.what());
  }
  const std::int32_t nC = m->made.par.nC;
  // Both lists get the same test, and one that was not given is passed over. Three radii for a
  // model of two circles raise "radii: 3 values for 2 circles".
  for (const auto& [values, what] : {std::pair{&m->radii, "radii"}, {&m->phases, "phases"}}) {
    if (*values && static_cast<std::int32_t>((*values)->size()) != nC) {
      throw py::value_error(std::string(what) + ": " + std::to_string((*values)->size()) + " values for " +
                            std::to_string(nC) + (nC == 1 ? " circle" : " circles"));
    }
  }
  // Read back as ringinit reads the file: every record, nothing failed.
  m->reading = formats::ParameterReading{};
  return m;
}

std::shared_ptr<Model> from_file(const std::string& path) {
  auto m = std::make_shared<Model>();
  m->options.spelled = [](std::string_view option) { return keyword_of(option); };
  m->source = path;
  // "runs/a.par" gives the folder "runs", so circle files are looked for beside the parameter
  // file; a bare "a.par" gives an empty path, the current folder.
  m->folder = std::filesystem::path(path).parent_path();
  recio::Io io(recio::IoOptions{-1, -1, -1, {}});
  try {
    m->reading = formats::read_parameter_file(io, m->made.par, path);
  } catch (const recio::RunError& e) {
    // The run is ended on both ways out, and here before raise_run_time, which leaves by an
    // exception and would skip the call below.
    io.end_run();
    raise_run_time(e);
  }
  io.end_run();
  return m;
}

std::string name_text(const model::Name12& name) { return inputs::file_name(name); }

// Each record carries a pointer to its member of Parameters, and its kind tells which of the three
// pointers applies.
py::object value_of(const Model& m, const formats::ParameterRecord& rec) {
  const model::Parameters& p = m.made.par;
  switch (rec.kind) {
    case formats::ValueKind::Integer:
      return py::int_(p.*rec.integer);
    case formats::ValueKind::Real:
      return py::float_(p.*rec.real);
    case formats::ValueKind::Name:
      return py::str(name_text(p.*rec.name));
  }
  return py::none();
}

// A keyword's value as the model holds it.
py::object keyword_value(const Model& m, const Keyword& k) {
  const model::Parameters& p = m.made.par;
  // The parameters cannot describe circles that differ, so the counts come from the ring itself.
  // The charges come back as a list even for one circle, which makes general_model choose build
  // again when the keywords are passed back to make_model.
  if (m.built) {
    const model::RingModel& ring = m.built->request.model;
    switch (k.record) {
      case record::kNC:
        return py::int_(ring.circles.size());
      case record::kNQ: {
        py::list counts;
        for (const model::RingCircle& c : ring.circles) counts.append(c.charges);
        return counts;
      }
      case record::kNA:
      case record::kRadFile:
      case record::kIPhs:
        // These come back as the caller gave them, be it a rule, a list or an array. The lines
        // below serve a model whose keywords left them out, and None makes keywords_of omit the
        // nucleons.
        if (m.given.contains(k.name)) return m.given[py::str(k.name)];
        if (k.record == record::kRadFile) return py::str("computed");
        if (k.record == record::kIPhs) return py::str(p.iPhs == 1 ? "zero" : "alternate");
        return py::none();
      case record::kSnapFile:
        return py::str(m.built->snapshot);
      default:
        break;
    }
  }
  switch (k.record) {
    case record::kRadFile:
      // Unless iRad is 1 the model reads no radii from a file, and None keeps the keyword out of
      // keywords_of.
      if (p.iRad != 1) return py::none();
      // Without an owner the array is a copy, so a change made to it does not reach the model.
      if (m.radii) return py::array_t<double>(static_cast<py::ssize_t>(m.radii->size()), m.radii->data());
      return py::str(m.made.radii_argument.empty() ? name_text(p.radFile) : m.made.radii_argument);
    case record::kIPhs:
      if (m.phases) return py::array_t<double>(static_cast<py::ssize_t>(m.phases->size()), m.phases->data());
      // The file flag is tested first: with iPhsFile at 1 the answer is "file" whatever iPhs
      // holds.
      return py::str(p.iPhsFile == 1 ? "file" : p.iPhs == 1 ? "zero" : "alternate");
    case record::kSnapFile:
      return py::str(m.made.snapshot_argument.empty() ? name_text(p.snapFile) : m.made.snapshot_argument);
    default:
      return value_of(m, formats::parameter_record(k.record));
  }
}

// The keywords of a model read from a file, for a model made from it.
py::dict keywords_of(const Model& m) {
  py::dict d;
  for (const Keyword& k : keywords()) {
    py::object v = keyword_value(m, k);
    if (!v.is_none()) d[py::str(k.name)] = v;
  }
  // These have no parameter record to be read back from, so they come from the keywords as given;
  // a model read from a file has none.
  for (const char* k : kBuildKeywords) {
    if (m.given.contains(k)) d[k] = m.given[k];
  }
  return d;
}

}  // namespace python
