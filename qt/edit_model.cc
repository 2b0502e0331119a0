/*
 * Holds the text of an edit field with a cursor, an anchor and a linear undo history. Edits go
 * through Replace, which records or extends a step and lets Splice alter the text; Undo and Redo
 * replay those steps by moving done_, the number of steps now applied. A flag, joining_, decides
 * whether the next keystroke may grow the last step. Positions are byte offsets, and the word
 * functions scan from them without changing anything. Returned changes view strings owned by the
 * history, so they must be used before the next edit or Reset.
 */
#include "qt/edit_model.h"

// Swaps in a new text, which cannot be undone, and hands the old one to the caller.
std::string EditModel::Reset(std::string text) {
  std::string held = std::exchange(text_, std::move(text));
  history_.clear();
  done_ = 0;
  joining_ = false;
  cursor_ = anchor_ = Length();
  return held;
}

TextChange EditModel::Replace(Position from, Position to, std::string bytes, Run run) {
  from = Clamp(from);
  // A `to` below `from` is raised to it, so a reversed range becomes a plain insertion point.
  to = std::clamp(to, from, Length());
  if (from == to && bytes.empty()) return {from, {}, {}};
  // A new edit drops the undone steps, so Redo has nothing left; the empty edit above returns
  // early and keeps them.
  history_.resize(done_);
  Step* last = joining_ && run != Run::kNone && !history_.empty() && history_.back().run == run
                   ? &history_.back()
                   : nullptr;
  joining_ = run != Run::kNone;
  const auto count = static_cast<std::size_t>(to - from);
  const auto last_end = [&] { return last->at + static_cast<Position>(last->inserted.size()); };
  // Typing joins only at the end of the last insertion: "a" at 3 ends at 4, so "b" at 4 makes one
  // step "ab" at 3.
  if (last != nullptr && run == Run::kTyping && from == to && last_end() == from) {
    const std::size_t typed = last->inserted.size();
    last->inserted += bytes;
    // The view is taken after the append, which may move the string's buffer.
    const std::string_view added = std::string_view(last->inserted).substr(typed);
    Splice(from, to, added);
    return {from, {}, added};
  }
  if (last != nullptr && run == Run::kBackspace && bytes.empty() && last->inserted.empty() &&
      last->at == to) {
    // What it takes goes in front of what the ones before took, so that an
    // undo puts the letters back in their order.
    last->removed.insert(0, text_, static_cast<std::size_t>(from), count);
    // The step's start moves left with each join: in "abc", backspacing from 3 takes "c" at 2,
    // then "b", leaving "bc" at 1.
    last->at = from;
    Splice(from, to, {});
    return {from, std::string_view(last->removed).substr(0, count), {}};
  }
  if (last != nullptr && run == Run::kDelete && bytes.empty() && last->inserted.empty() &&
      last->at == from) {
    const std::size_t erased = last->removed.size();
    // Forward deletion leaves the start in place, so erased bytes are appended, and this must read
    // them before Splice removes them.
    last->removed.append(text_, static_cast<std::size_t>(from), count);
    Splice(from, to, {});
    return {from, std::string_view(last->removed).substr(erased), {}};
  }
  // The history keeps the inserted text and the text copies it from there:
  // a pasted megabyte is held twice, not three times.
  history_.push_back(Step{from, text_.substr(static_cast<std::size_t>(from), count),
                          std::move(bytes), cursor_, anchor_, run});
  done_ = history_.size();
  const Step& step = history_.back();
  // Splice moves the cursor, so the step had to record cursor and anchor before this call.
  Splice(from, to, step.inserted);
  return {from, step.removed, step.inserted};
}

void EditModel::Splice(Position from, Position to, std::string_view bytes) {
  text_.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), bytes);
  cursor_ = anchor_ = from + static_cast<Position>(bytes.size());
}

bool EditModel::Select(Position cursor, Position anchor) {
  cursor = Clamp(cursor);
  anchor = Clamp(anchor);
  if (cursor == cursor_ && anchor == anchor_) return false;
  // Moving the cursor ends the run, even if it later returns to the same place.
  if (cursor != cursor_) joining_ = false;
  cursor_ = cursor;
  anchor_ = anchor;
  return true;
}

std::optional<TextChange> EditModel::Backspace() {
  if (HasSelection()) return EraseSelection();
  if (cursor_ == 0) return std::nullopt;
  return Replace(cursor_ - 1, cursor_, {}, Run::kBackspace);
}

std::optional<TextChange> EditModel::Delete() {
  if (HasSelection()) return EraseSelection();
  if (cursor_ == Length()) return std::nullopt;
  return Replace(cursor_, cursor_ + 1, {}, Run::kDelete);
}

std::optional<TextChange> EditModel::EraseSelection() {
  if (!HasSelection()) return std::nullopt;
  return Replace(SelectionStart(), SelectionEnd(), {}, Run::kNone);
}

std::optional<TextChange> EditModel::Undo() {
  if (done_ == 0) return std::nullopt;
  // The step stays in history_ beyond done_, where Redo finds it.
  const Step& step = history_[--done_];
  text_.replace(static_cast<std::size_t>(step.at), step.inserted.size(), step.removed);
  cursor_ = step.cursor_before;
  anchor_ = step.anchor_before;
  joining_ = false;
  // Removed and inserted trade places, since undoing takes out what the edit had put in.
  return TextChange{step.at, step.inserted, step.removed};
}

std::optional<TextChange> EditModel::Redo() {
  if (done_ == history_.size()) return std::nullopt;
  const Step& step = history_[done_++];
  text_.replace(static_cast<std::size_t>(step.at), step.removed.size(), step.inserted);
  cursor_ = anchor_ = step.at + static_cast<Position>(step.inserted.size());
  joining_ = false;
  return TextChange{step.at, step.removed, step.inserted};
}

// The toolkit's spaces among the characters of the code page: the control
// characters from tab to carriage return, the blank and the no-break space.
bool EditModel::IsBlank(unsigned char byte) {
  return (byte >= 0x09 && byte <= 0x0D) || byte == 0x20 || byte == 0xA0;
}

// The underscore is not listed, so "foo_bar" scans as one word.
bool EditModel::IsWordSeparator(unsigned char byte) {
  switch (byte) {
    case '.':
    case ',':
    case '?':
    case '!':
    case '@':
    case '#':
    case '$':
    case ':':
    case ';':
    case '-':
    case '<':
    case '>':
    case '[':
    case ']':
    case '(':
    case ')':
    case '{':
    case '}':
    case '=':
    case '/':
    case '+':
    case '%':
    case '&':
    case '^':
    case '*':
    case '\'':
    case '"':
    case '`':
    case '~':
    case '|':
    case '\\':
      return true;
    default:
      return false;
  }
}

// Passes one run of separators or of word characters, then the blanks behind it: in "foo, bar", 0
// gives 3 and 3 gives 5.
EditModel::Position EditModel::WordEndAfter(Position position) const {
  position = Clamp(position);
  const Position n = Length();
  if (position < n && IsWordSeparator(At(position))) {
    ++position;
    while (position < n && IsWordSeparator(At(position))) ++position;
  } else {
    while (position < n && !IsBlank(At(position)) && !IsWordSeparator(At(position))) ++position;
  }
  while (position < n && IsBlank(At(position))) ++position;
  return position;
}

// Mirrors WordEndAfter but skips blanks first: in "foo, bar", 5 gives 3.
EditModel::Position EditModel::WordStartBefore(Position position) const {
  position = Clamp(position);
  while (position > 0 && IsBlank(At(position - 1))) --position;
  if (position > 0 && IsWordSeparator(At(position - 1))) {
    --position;
    while (position > 0 && IsWordSeparator(At(position - 1))) --position;
  } else {
    while (position > 0 && !IsBlank(At(position - 1)) && !IsWordSeparator(At(position - 1))) {
      --position;
    }
  }
  return position;
}

std::pair<EditModel::Position, EditModel::Position> EditModel::WordAt(Position position) const {
  position = Clamp(position);
  // Starting one past the position keeps a word's first character in that word: in "foo bar", 4
  // yields 4, not 0.
  const Position start = WordStartBefore(std::min(position + 1, Length()));
  // WordEndAfter includes trailing blanks, so they are trimmed next, but not back past the
  // position: in "foo  bar", 4 gives {0, 4}.
  Position end = WordEndAfter(start);
  while (end > position && end > start && IsBlank(At(end - 1))) --end;
  return {start, end};
}
