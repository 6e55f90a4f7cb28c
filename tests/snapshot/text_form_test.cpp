// The forms a name or an item takes in each output: escaped for the terminal, as given for the
// JSON document (which escapes control characters itself), and valid UTF-8 in a picture.
#include <gtest/gtest.h>

#include <string>

#include "snapshot/text_form.hpp"

namespace {

struct Form {
  const char* bytes;
  const char* terminal;
  const char* json;
  const char* picture;
};

TEST(TextForm, EachOutputGetsAFormItCanCarry) {
  const Form forms[] = {
      {"plain.snap", "plain.snap", "plain.snap", "plain.snap"},
      // The sequence that sets a terminal's title: ESC ] ... BEL.
      {"a\x1B]0;t\x07", "a\\x1B]0;t\\x07", "a\x1B]0;t\x07", "a?]0;t?"},
      {"tab\there", "tab\\there", "tab\there", "tab?here"},
      {"del\x7F", "del\\x7F", "del\x7F", "del?"},
      // U+009B, the one-character control sequence introducer, in its UTF-8 form.
      {"c1\xC2\x9B", "c1\\xC2\\x9B", "c1\xC2\x9B", "c1\xC2\x9B"},
      // Latin-1 bytes that are not UTF-8, and UTF-8 letters that are.
      {"caf\xE9", "caf\\xE9", "caf\xEF\xBF\xBD", "caf\xEF\xBF\xBD"},
      {"caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9"},
      // Noncharacters: U+FFFE, U+FFFF, U+FDD0, U+FDEF, U+1FFFE, U+10FFFF; and their neighbours
      // U+FFFD, U+FDCF, U+FDF0 and U+1FFFD, which are characters.
      {"a\xEF\xBF\xBE", "a\xEF\xBF\xBE", "a\xEF\xBF\xBE", "a\xEF\xBF\xBD"},
      {"b\xEF\xBF\xBF", "b\xEF\xBF\xBF", "b\xEF\xBF\xBF", "b\xEF\xBF\xBD"},
      {"c\xEF\xB7\x90", "c\xEF\xB7\x90", "c\xEF\xB7\x90", "c\xEF\xBF\xBD"},
      {"d\xEF\xB7\xAF", "d\xEF\xB7\xAF", "d\xEF\xB7\xAF", "d\xEF\xBF\xBD"},
      {"e\xF0\x9F\xBF\xBE", "e\xF0\x9F\xBF\xBE", "e\xF0\x9F\xBF\xBE", "e\xEF\xBF\xBD"},
      {"f\xF4\x8F\xBF\xBF", "f\xF4\x8F\xBF\xBF", "f\xF4\x8F\xBF\xBF", "f\xEF\xBF\xBD"},
      {"g\xEF\xBF\xBD\xEF\xB7\x8F\xEF\xB7\xB0\xF0\x9F\xBF\xBD",
       "g\xEF\xBF\xBD\xEF\xB7\x8F\xEF\xB7\xB0\xF0\x9F\xBF\xBD",
       "g\xEF\xBF\xBD\xEF\xB7\x8F\xEF\xB7\xB0\xF0\x9F\xBF\xBD",
       "g\xEF\xBF\xBD\xEF\xB7\x8F\xEF\xB7\xB0\xF0\x9F\xBF\xBD"},
  };
  for (const Form& f : forms) {
    EXPECT_EQ(snapshot::terminal_text(f.bytes), f.terminal) << f.terminal;
    EXPECT_EQ(snapshot::json_text(f.bytes), f.json) << f.terminal;
    EXPECT_EQ(snapshot::valid_utf8(f.bytes), f.picture) << f.terminal;
  }
}

}  // namespace
