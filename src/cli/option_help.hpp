#pragma once
// The help of a program that writes its own (a program without commands): the options of one
// section of its table, each as its synopsis and what it does, the way a terminal shows them.
#include <cstddef>
#include <string>
#include <vector>

#include "cli/command_line.hpp"

namespace cli {

// One line per line of help of every option of `group`, in table order: two blanks, the
// synopsis, the help from `column` on, its further lines indented as far; a synopsis that leaves
// fewer than two blanks before `column` has its help start on the next line. Options without
// help (positionals named in the usage line) are left out.
std::string option_lines(const std::vector<Option>& options, const std::string& group, std::size_t column);

// The names as the help writes them: "-h,--help" as "-h, --help".
std::string help_names(const Option& option);

}  // namespace cli
