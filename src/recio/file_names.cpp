/*
 * Trims and capitalises names by plain ASCII rules, whatever the locale, and recognises devices by
 * comparing the capitalised name, whole or up to its first dot.
 */
#include "recio/file_names.hpp"

namespace recio {

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return u;
}

Device device_of(std::string_view name) {
  std::string u = upper(name);
  std::size_t dot = u.find('.');
  std::string base = u.substr(0, dot);
  bool has_extension = dot != std::string::npos;
  // "con.txt" matches here by its base, while "user.txt" falls through to None.
  if (base == "CON") return Device::ConsoleOutput;
  if (!has_extension && u == "USER") return Device::ConsoleOutput;
  if (!has_extension && u == "ERR") return Device::StandardError;
  if (!has_extension && u == "NUL") return Device::Null;
  return Device::None;
}

}  // namespace recio
