/*
 * Turns option names into Python keywords and Python values into option text, so that the option
 * readers can parse a keyword as if typed.
 */
#include "python/keywords.hpp"

namespace python {

std::string keyword_of(std::string_view option) {
  std::string k(option.substr(option.starts_with("--") ? 2 : 0));
  for (char& c : k) c = c == '-' ? '_' : c;
  return k;
}

std::string text_of(const std::string& keyword, const py::handle& value) {
  // Tested first because Python's bool is a kind of int: True would otherwise pass as a whole
  // number.
  if (py::isinstance<py::bool_>(value)) throw py::type_error(keyword + ": a number is needed, not a bool");
  if (py::isinstance<py::int_>(value)) return py::str(value);
  if (py::isinstance<py::float_>(value)) return py::repr(value);
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  throw py::type_error(keyword + ": a number or a text is needed, not " +
                       std::string(py::str(py::type::of(value).attr("__name__"))));
}

}  // namespace python
