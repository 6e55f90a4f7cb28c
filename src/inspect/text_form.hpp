#pragma once
// Text that must be valid UTF-8 (a picture, a JSON document) made from bytes that may not be:
// a file name is whatever bytes the file system holds.
#include <string>
#include <string_view>

namespace inspect {

// The text with every byte that does not belong to a well-formed UTF-8 sequence replaced by
// U+FFFD and control characters by '?'.
std::string valid_utf8(std::string_view bytes);

}  // namespace inspect
