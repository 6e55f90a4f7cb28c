#include "snapshot/text_form.hpp"

#include <cstdio>

namespace snapshot {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t sequence_length(std::string_view s) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) low = 0xA0;   // no overlong forms
    if (b0 == 0xED) high = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return n;
}

bool control(unsigned char b) { return b < 0x20 || b == 0x7F; }

// A C1 control character, U+0080 to U+009F, in its UTF-8 form.
bool c1_control(std::string_view sequence) {
  return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
         static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

// The code point of a well-formed UTF-8 sequence.
char32_t code_point(std::string_view sequence) {
  auto byte = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(sequence[i]));
  };
  if (sequence.size() == 1) return byte(0);
  char32_t c = byte(0) & (0x7F >> sequence.size());
  for (std::size_t i = 1; i < sequence.size(); ++i) c = (c << 6) | (byte(i) & 0x3F);
  return c;
}

// One of the 66 code points Unicode keeps out of interchange for good: U+FDD0 to U+FDEF and
// the last two of every plane. XML forbids U+FFFE and U+FFFF in a document, and the text layout
// of the PNG and PDF pictures refuses a string holding any of them.
bool noncharacter(std::string_view sequence) {
  const char32_t c = code_point(sequence);
  return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

void escaped(std::string& out, std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\t') {
      out += "\\t";
      continue;
    }
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(c));
    out += buf;
  }
}

// What becomes of the bytes that are not UTF-8 and of the control characters.
enum class Form {
  picture,   // U+FFFD, for noncharacters too; C0 controls and DEL as '?'
  json,      // U+FFFD; control characters kept
  terminal,  // \xNN, for C1 controls too
};

std::string rewritten(std::string_view bytes, Form form) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    std::size_t n = sequence_length(bytes);
    std::string_view piece = bytes.substr(0, n == 0 ? 1 : n);
    bool c0 = n == 1 && control(static_cast<unsigned char>(piece[0]));
    if (form == Form::terminal && (n == 0 || c0 || c1_control(piece))) {
      escaped(out, piece);
    } else if (n == 0 || (form == Form::picture && noncharacter(piece))) {
      out += kReplacement;
    } else if (form == Form::picture && c0) {
      out += '?';
    } else {
      out.append(piece);
    }
    bytes.remove_prefix(piece.size());
  }
  return out;
}

}  // namespace

std::string valid_utf8(std::string_view bytes) { return rewritten(bytes, Form::picture); }

std::string json_text(std::string_view bytes) { return rewritten(bytes, Form::json); }

std::string terminal_text(std::string_view bytes) { return rewritten(bytes, Form::terminal); }

std::string exact_real(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace snapshot
