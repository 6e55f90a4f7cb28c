#pragma once
// An option's name as the caller spells it, for the words that name it: on the command line as
// it stands ("--nucleus-charge"), a keyword in Python ("nucleus_charge").
#include <functional>
#include <string>
#include <string_view>

namespace cli {

using Spelled = std::function<std::string(std::string_view option)>;

inline std::string as_typed(std::string_view option) { return std::string(option); }

}  // namespace cli
