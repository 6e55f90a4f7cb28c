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
  };
  for (const Form& f : forms) {
    EXPECT_EQ(snapshot::terminal_text(f.bytes), f.terminal) << f.terminal;
    EXPECT_EQ(snapshot::json_text(f.bytes), f.json) << f.terminal;
    EXPECT_EQ(snapshot::valid_utf8(f.bytes), f.picture) << f.terminal;
  }
}

}  // namespace
