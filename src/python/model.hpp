#pragma once
// A model as the Python module holds it: the texts of the options of `ringmodel new` (or, for
// circles of their own, of `ringmodel build`) as its keywords gave them, and the model they make
// by the same rules (model_keywords.cpp); its state, figures and files (model.cpp).
#include <pybind11/pybind11.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "builder/build_request.hpp"
#include "formats/parameters.hpp"
#include "inputs/model_values.hpp"
#include "inputs/new_model.hpp"
#include "model/state.hpp"

namespace python {

namespace py = pybind11;

struct Model {
  inputs::ModelOptions options;
  inputs::NewModel made;
  // A model of circles of their own: what ringmodel build builds (no parameter file).
  std::optional<builder::BuiltRequest> built;
  formats::ParameterReading reading;                 // every record read: a model of keywords reads as its file does
  std::optional<std::vector<double>> radii, phases;  // values held here instead of in files
  std::filesystem::path folder;                      // where the run reads the circle files; empty: the current folder
  std::string source;                                // the parameter file read, when read from one
  py::dict given;                                    // the keywords as given
};

// The keywords in the table's order, each with the record it sets (the phases: record 15).
struct Keyword {
  std::string name;
  int record;
};
const std::vector<Keyword>& keywords();

// The keywords of a model of circles of their own, beyond the parameter file's (ringmodel
// build's options --nucleus-charge, --balance, --margin).
inline constexpr const char* kBuildKeywords[] = {"nucleus_charge", "balance", "margin"};

// The model of the keywords given, or of the parameter file at `path`, read record by record as
// ringinit reads it. Raise ValueError or TypeError for a keyword that is not one, and the
// module's exceptions as ringinit's reading of the file ends.
std::shared_ptr<Model> make_model(const py::kwargs& kwargs);
std::shared_ptr<Model> from_file(const std::string& path);

// A name of a record as ringinit opens it.
std::string name_text(const model::Name12& name);

// A record's value, a keyword's value as the model holds it, and the keywords that make the
// model again.
py::object value_of(const Model& m, const formats::ParameterRecord& rec);
py::object keyword_value(const Model& m, const Keyword& k);
py::dict keywords_of(const Model& m);

}  // namespace python
