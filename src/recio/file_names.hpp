#pragma once
// How a name given to an open is taken: its length, its blanks, and the device it may name.
#include <cstddef>
#include <string>
#include <string_view>

namespace recio {

// A name given to an open is taken up to this many characters.
inline constexpr std::size_t kMaxNameLength = 259;

enum class Device { None, ConsoleOutput, StandardError, Null };

// The name without its blanks at both ends (blanks inside stay).
std::string_view trim_blanks(std::string_view s);

// The name in capitals (ASCII letters only).
std::string upper(std::string_view s);

// The device a (trimmed) name stands for, in any letter case: CON with or without an extension
// and USER are the console, ERR the standard error stream, NUL the null device.
Device device_of(std::string_view name);

}  // namespace recio
