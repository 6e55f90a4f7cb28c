#pragma once
// Text made from bytes that may be anything: a file name is whatever bytes the file system
// holds, and an item of a damaged snapshot may hold control characters. Each output gets the
// form it can carry safely.
#include <cstddef>
#include <string>
#include <string_view>

namespace snapshot {

// For a picture: every byte that does not belong to a well-formed UTF-8 sequence, and every
// noncharacter (U+FDD0 to U+FDEF, U+FFFE, U+FFFF and their like in every plane), replaced by
// U+FFFD and control characters by '?'. Every picture's text goes through it.
std::string valid_utf8(std::string_view bytes);

// For a JSON document: the text as given, only the bytes that do not belong to a well-formed
// UTF-8 sequence replaced by U+FFFD; the document escapes control characters itself.
std::string json_text(std::string_view bytes);

// For the terminal: control characters (C0, DEL and C1, which a terminal would act on instead
// of showing) and bytes that are not UTF-8 written as \xNN, a tab as \t; every other
// character as it is.
std::string terminal_text(std::string_view bytes);

// A real with the 17 significant digits that give it back exactly, as C's "%.17g" writes it.
std::string exact_real(double v);

// `text` right-aligned in `width` columns; as it is when longer.
std::string padded(const std::string& text, std::size_t width);

}  // namespace snapshot
