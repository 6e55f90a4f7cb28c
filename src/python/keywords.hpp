#pragma once
// Keywords named after the programs' options, and their values as the options' text: one rule for
// every binding, so that a keyword is its option's name with underscores ("--electron-mass":
// electron_mass) and a refusal names the keyword as the caller wrote it.
#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace python {

namespace py = pybind11;

// "--electron-mass" as a keyword: "electron_mass".
std::string keyword_of(std::string_view option);

// A keyword's value as the option's text: whole numbers and reals as Python writes them (the
// shortest text that reads back as the same double), texts as they stand; a bool or any other
// type is a TypeError naming the keyword.
std::string text_of(const std::string& keyword, const py::handle& value);

}  // namespace python
