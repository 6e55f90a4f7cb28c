// Every check here looks at the line as bytes, the way the field reader counts columns: one
// byte is one column. An editor counts otherwise (a tab as up to eight columns, a character of
// several bytes as one), so a value placed by eye can stand in other columns than it seems to.
#include "ringmodel/layout_warnings.hpp"

#include <cctype>
#include <string>
#include <string_view>

#include "inputs/field_text.hpp"
#include "inputs/parameter_lines.hpp"
#include "inputs/run_names.hpp"

namespace ringmodel {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool blank(char c) { return c == ' ' || c == '\t'; }

bool all_blank(std::string_view text) {
  for (char c : text) {
    if (!blank(c)) return false;
  }
  return true;
}

// Without the blanks at both ends, as ringinit takes a file name.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

int column(std::size_t index) { return static_cast<int>(index) + 1; }

// A long text shown by its first 80 characters.
std::string clipped(std::string_view text) {
  constexpr std::size_t kShown = 80;
  if (text.size() <= kShown) return std::string(text);
  return std::string(text.substr(0, kShown)) + "... (" + std::to_string(text.size()) + " characters)";
}

class RecordCheck {
 public:
  RecordCheck(const formats::RecordReading& r, const model::Parameters& par)
      : r_(r), rec_(formats::parameter_record(r.number)), par_(par),
        line_(r.line), first_(static_cast<std::size_t>(rec_.first_column - 1)),
        last_(static_cast<std::size_t>(rec_.last_column - 1)) {}

  std::vector<inputs::Warning> run() {
    if (!r_.present) return {};
    byte_order_mark();
    carriage_returns();
    tab();
    multi_byte();
    before_field();
    if (r_.status == 0) {
      comma();
      after_field();
      blank_field();
      decimal_point();
    }
    return std::move(out_);
  }

 private:
  void warn(std::size_t first, std::size_t last, std::string text) {
    out_.push_back({rec_.number, column(first), column(last), std::move(text)});
  }

  void byte_order_mark() {
    if (rec_.number != 1 || !line_.starts_with(kByteOrderMark)) return;
    bom_ = kByteOrderMark.size();
    warn(0, bom_ - 1, "a byte-order mark at the start of the file counts as 3 columns: the field is read 3 columns to the left of where an editor shows it");
  }

  void tab() {
    const std::size_t t = line_.find('\t');
    if (t == std::string::npos || t > last_) return;
    if (t < first_) {
      warn(t, t,
           "a tab counts as one column: the field (" + inputs::columns_text(rec_.first_column, rec_.last_column) +
               ") is not where an editor shows it, and holds " + inputs::in_quotes(r_.field) +
               ". Replace the tab by blanks");
    } else if (rec_.kind == formats::ValueKind::Name) {
      warn(t, t, "a tab inside the name is part of it. Replace the tab by blanks");
    } else {
      warn(t, t, "a tab inside the field counts as one column: what follows it may be cut off. Replace the tab by "
                 "blanks");
    }
  }

  void multi_byte() {
    std::size_t bytes = 0, characters = 0, at = std::string::npos;
    for (std::size_t i = bom_; i < first_ && i < line_.size(); ++i) {
      const auto b = static_cast<unsigned char>(line_[i]);
      if (b < 0x80) continue;
      if (at == std::string::npos) at = i;
      ++bytes;
      if (b >= 0xC0) ++characters;
    }
    if (bytes == 0 || bytes == characters) return;
    const std::size_t shift = bytes - characters;
    warn(at, first_ - 1,
         inputs::count_of(static_cast<long long>(characters), "character", "characters") +
             " of several bytes before the field count as " + std::to_string(bytes) + " columns: the field is read " +
             inputs::count_of(static_cast<long long>(shift), "column", "columns") +
             " to the left of where an editor shows it, and holds " + inputs::in_quotes(r_.field) +
             ". Write the label in plain ASCII, or move the value to the right by as much");
  }

  // A character of the value in the column just before the field: the value starts early and
  // its first character is not read.
  void before_field() {
    if (first_ == 0 || line_.size() <= first_) return;
    const char c = line_[first_ - 1], next = line_[first_];
    if (blank(next)) return;
    const bool numeric = rec_.kind != formats::ValueKind::Name;
    const bool part_of_value = numeric ? (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')
                                       : (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-');
    if (!part_of_value) return;
    std::string text = "\"" + std::string(1, c) + "\" right before the field (" +
                       inputs::columns_text(rec_.first_column, rec_.last_column) +
                       ") is not read: a value that starts there loses its first character";
    if (r_.status == 0) text += "; the value read is " + inputs::value_text(rec_, par_);
    warn(first_ - 1, first_ - 1, text + ". Move the value one column to the right");
  }

  void comma() {
    if (rec_.kind == formats::ValueKind::Name) return;
    const std::size_t c = r_.field.find(',');
    if (c == std::string::npos || all_blank(std::string_view(r_.field).substr(c + 1))) return;
    warn(first_ + c, std::min(last_, line_.size() - 1),
         "a comma ends the field: " + inputs::in_quotes(r_.field.substr(c + 1)) +
             " after it is not read; the value read is " + inputs::value_text(rec_, par_));
  }

  void after_field() {
    if (line_.size() <= last_ + 1) return;
    const std::size_t end = line_.find_last_not_of(" \t");
    if (end == std::string::npos || end <= last_) return;
    const bool adjacent = !blank(line_[last_ + 1]);
    if (rec_.discarded() && !adjacent) return;  // the label of records 4 and 11 follows the field
    const std::string rest = line_.substr(last_ + 1, end - last_);
    if (rec_.kind == formats::ValueKind::Name && adjacent) {
      std::size_t word_end = line_.find_first_of(" \t", last_ + 1);
      if (word_end == std::string::npos) word_end = line_.size();
      const std::string_view whole = trimmed(std::string_view(line_).substr(first_, word_end - first_));
      warn(last_ + 1, word_end - 1,
           "the name " + inputs::in_quotes(whole) + " is cut to the " + std::to_string(rec_.width()) +
               " characters of its field: ringinit uses " + inputs::in_quotes(trimmed(r_.field)) +
               ". Use a name of at most " + std::to_string(rec_.width()) +
               " characters, or leave the field blank and give "
               "the name on ringinit's command line (" +
               command_for(std::string(whole)) + ")");
      return;
    }
    warn(last_ + 1, end,
         inputs::in_quotes(clipped(rest)) + " after the field (" +
             inputs::columns_text(rec_.first_column, rec_.last_column) + ") is not read; the value read is " +
             inputs::value_text(rec_, par_));
  }

  // The command that gives this record's name on ringinit's command line, the other name of
  // the run as the records hold it.
  std::string command_for(const std::string& name) const {
    const inputs::RunNames names = inputs::run_names(par_, {});
    if (rec_.number == formats::record::kRadFile) {
      return inputs::ringinit_command(name, names.snapshot.name.empty() ? "SNAPSHOT" : "");
    }
    return inputs::ringinit_command(names.radii.used && names.radii.name.empty() ? "RADII" : "", name);
  }

  // A file whose lines end with a carriage return alone is one line to the reader.
  void carriage_returns() {
    const std::size_t cr = line_.find('\r');
    if (cr == std::string::npos) return;
    warn(cr, cr,
         "a carriage return inside the line: the file has line ends of a carriage return alone, which "
         "ringinit does not take for line ends, so that it reads the whole file as one line, " +
             inputs::in_quotes(clipped(line_)) + ". Convert the line ends to LF or CR LF");
  }

  // A real field without a decimal point: its last digits are read as the fraction.
  void decimal_point() {
    if (rec_.kind != formats::ValueKind::Real || rec_.discarded()) return;
    std::string text;
    for (char c : r_.field) {
      if (!blank(c)) text += c;
    }
    if (text.empty() || text.find('.') != std::string::npos) return;
    // The mantissa ends where an exponent begins: a letter, or a sign after a digit.
    std::size_t end = 0;
    while (end < text.size() && !(std::isalpha(static_cast<unsigned char>(text[end])) ||
                                  (end > 0 && (text[end] == '+' || text[end] == '-')))) {
      ++end;
    }
    const std::string mantissa = text.substr(0, end), exponent = text.substr(end);
    if (mantissa.find_first_of("0123456789") == std::string::npos) return;
    std::string meant = mantissa + ".0" + exponent;
    if (meant.size() > static_cast<std::size_t>(rec_.width())) meant = mantissa + "." + exponent;
    const std::optional<double> as_written = inputs::read_real_field(meant, inputs::implied_digits(rec_));
    const double read = par_.*rec_.real;
    if (!as_written || *as_written == read) return;
    warn(first_, last_,
         inputs::in_quotes(text) + " has no decimal point: ringinit takes its last " +
             std::to_string(inputs::implied_digits(rec_)) + " digits for decimals and reads " + inputs::shortest(read) +
             ". For " + inputs::shortest(*as_written) + " write " + inputs::in_quotes(meant));
  }

  void blank_field() {
    if (!all_blank(r_.field)) return;
    if (rec_.kind == formats::ValueKind::Name) return;  // the names of the run are looked at as a whole
    if (rec_.discarded()) return;
    warn(first_, last_, "the field is blank and reads as 0");
  }

  const formats::RecordReading& r_;
  const formats::ParameterRecord& rec_;
  const model::Parameters& par_;
  const std::string& line_;
  std::size_t first_, last_;
  std::size_t bom_ = 0;
  std::vector<inputs::Warning> out_;
};

}  // namespace

std::vector<inputs::Warning> layout_warnings(const formats::RecordReading& reading, const model::Parameters& par) {
  return RecordCheck(reading, par).run();
}

}  // namespace ringmodel
