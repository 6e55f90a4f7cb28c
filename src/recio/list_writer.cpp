/*
 * Lays out numbers and texts into records and passes each finished one on. ListWriter is its
 * layout's own sink, so a full record goes straight to the unit while items are still being added.
 * The last record goes out only with finish().
 */
#include "recio/list_writer.hpp"

#include "recio/decimal.hpp"
#include "recio/fptraps.hpp"
#include "recio/units.hpp"

namespace recio {

namespace {
constexpr int kIntegerWidth = 11;
constexpr int kRealWidth = 24;
constexpr int kRecordRoom = 79;  // column 1 is not counted
}  // namespace

void ListLayout::place(std::string_view chars) {
  current_.append(static_cast<std::size_t>(owed_blanks_), ' ');
  owed_blanks_ = 0;
  current_.append(chars);
}

void ListLayout::end_record() {
  if (sink_ != nullptr) {
    // The characters are cleared right after this call, so a sink must use or copy them before it
    // returns.
    sink_->record(current_);
  } else {
    records_.push_back(current_);
  }
  current_.clear();
}

void ListLayout::place_number(std::string_view text, int width) {
  int columns = width + (sep_due_ ? 1 : 0);
  sep_due_ = true;
  // A first item 42 owes 1 + 9 blanks: column 1 and the padding to 11 columns.
  owed_blanks_ += columns - static_cast<int>(text.size());
  // An item that would exactly fill the room moves too. Six integers take 11 + 5 * 12 = 71 columns
  // and leave 8, so the seventh opens a new record.
  if (room_ <= columns) {
    // The item moves to a new record, which starts with the item's own blanks, not a column-1 one.
    int kept = owed_blanks_;
    end_record();
    room_ = kRecordRoom;
    owed_blanks_ = kept;
  }
  place(text);
  room_ -= columns;
}

void ListLayout::integer(std::int32_t v) { place_number(integer_text(v), kIntegerWidth); }

void ListLayout::real(double v) {
  std::string text;
  {
    TrapsHeld held;
    text = list_real_text(v);
  }
  place_number(text, kRealWidth);
}

void ListLayout::text(std::string_view s) {
  owed_blanks_ = owed_blanks_ == 1 ? 1 : 0;
  while (!s.empty()) {
    auto remaining = static_cast<int>(s.size());
    // A text of 100 characters on a fresh record puts 79 in the first and 21 in the next, each
    // after one blank.
    if (room_ > remaining) {
      place(s);
      room_ -= remaining;
      break;
    }
    place(s.substr(0, static_cast<std::size_t>(room_)));
    s.remove_prefix(static_cast<std::size_t>(room_));
    end_record();
    room_ = kRecordRoom;
    owed_blanks_ = 1;
  }
  sep_due_ = false;
}

const std::vector<std::string>& ListLayout::finish() {
  // A statement without items, or a text that just filled its record, ends with a record of one
  // blank.
  if (current_.empty() && owed_blanks_ > 0) current_ = " ";
  end_record();
  return records_;
}

ListWriter::ListWriter(Io& io, int unit) : unit_(io.for_write(unit)), layout_(this) { unit_.begin_write(); }

ListWriter& ListWriter::integer(std::int32_t v) {
  layout_.integer(v);
  return *this;
}

ListWriter& ListWriter::real(double v) {
  layout_.real(v);
  return *this;
}

ListWriter& ListWriter::text(std::string_view s) {
  layout_.text(s);
  return *this;
}

void ListWriter::finish() { layout_.finish(); }

void ListWriter::record(std::string_view chars) { unit_.write_record(chars); }

}  // namespace recio
