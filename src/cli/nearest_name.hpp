#pragma once
// The name meant by a misspelled option or command: the one of a table nearest to the word typed,
// for the parser's "did you mean" and nothing else.
#include <string>
#include <vector>

namespace cli {

// The names of the table nearest to `word`, a long option the table does not have ("--plt"):
// "--plot", or empty when none is near enough to be what was meant.
std::string nearest_name(const std::vector<std::string>& names, const std::string& word);

}  // namespace cli
