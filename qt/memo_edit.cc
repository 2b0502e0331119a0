#include "qt/memo_edit.h"

#include <QAccessible>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>
#include <vector>

#include "qt/memo_accessible.h"
#include "qt/text_input.h"

namespace {

// The memo's layout lays a paragraph out whole at every change in it, and a
// word longer than a line again from its start for every line it fills; a
// long line is therefore held in blocks of about this many characters, each
// laid out on its own, which the text joins back without a line break.
constexpr qsizetype kPart = 1024;
// A block that grows past this is parted again.
constexpr qsizetype kLongestPart = 2 * kPart;
// Marks a block that goes on the line of the block before it.
constexpr int kContinuesLine = QTextFormat::UserProperty + 1;

QTextBlockFormat LineFormat(bool continues) {
  QTextBlockFormat format;
  if (continues) format.setProperty(kContinuesLine, true);
  return format;
}

// Where a part of |text| ends when it must: at a line break of its own where
// there is one about a part's length in, which then ends its block instead,
// or else after a blank near a part's end, so that the part ends where the
// line might wrap anyway. A part never ends just after a line separator: the
// separator would show an empty line there that the text does not have.
struct PartEnd {
  qsizetype length;  // Of the part, without the line separator that ends it.
  bool at_line_break;
};

PartEnd PartEndIn(QStringView text) {
  // Short lines share blocks of about half a part, so a line break is looked
  // for further either way than a blank: where a line ends, a block can end
  // with nothing on the screen to show it.
  for (qsizetype at = std::min(text.size(), kPart + kPart / 2); at > kPart / 4; --at) {
    if (text[at - 1] == QChar::LineSeparator) return {at - 1, true};
  }
  for (qsizetype at = kPart; at > kPart / 2; --at) {
    if (text[at - 1].isSpace()) return {at, false};
  }
  return {kPart, false};
}

// The line breaks of a text that comes in: CR LF, LF, CR, U+2029 and U+2028
// alike, each one line break of the memo's text.
bool IsLineBreak(QChar c) {
  return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Where the line break at |at| in |text| ends: CR LF is one.
qsizetype BreakEnd(QStringView text, qsizetype at) {
  return at + (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1);
}

qsizetype LineEnd(QStringView text, qsizetype at) {
  while (at < text.size() && !IsLineBreak(text[at])) ++at;
  return at;
}

// How long a block of short lines put in together grows. A block costs some
// two hundred bytes besides its text, and a key lays out the whole block it
// changes: at this length the blocks cost less than half a byte for each
// character, and a key lays out a handful of lines.
constexpr qsizetype kSharedBlock = kPart / 2;

// How much of a text InsertLines hands the document at a time.
constexpr qsizetype kChunk = qsizetype{1} << 16;

// Puts |text| in at |cursor|: short lines together in blocks of up to about
// kSharedBlock characters, apart by line separators, and long lines in parts.
//
// A block for every line of short lines would cost more than their text
// does; a line separator costs one character. The document's text only ever
// grows, by steps that double it, and a step may copy all it held, which then
// stays in the process as freed memory; a text that goes in whole takes one
// step. A text without line breaks therefore goes in as it is, uncopied, and
// is parted afterwards. One with line breaks has to be rewritten on its way
// in; it goes in a chunk at a time, whose steps cost less at the peak than a
// rewritten copy held whole does (a mebibyte of short lines: a little over
// twice its size above the window before the paste, against four times).
void InsertLines(QTextCursor& cursor, const QString& text) {
  const QTextCharFormat characters = cursor.charFormat();
  const bool breaks = LineEnd(text, 0) < text.size();
  // The cursor's insertText gives each block it begins the format of the
  // block where it begins, which in a part is a part's: the text's lines
  // would go on the line before them. A line break put in first ends the
  // part at the cursor, so that the blocks the text begins are lines; it is
  // taken away again once the text is in, and the part then goes on with
  // the text's first line.
  const int opened = breaks && MemoEdit::ContinuesLine(cursor.block()) ? cursor.position() : -1;
  if (opened >= 0) cursor.insertBlock(LineFormat(false), characters);
  const int origin = cursor.position();
  qsizetype block = cursor.positionInBlock();
  // Where each part after the first of a long line starts in the document,
  // before any of them is parted.
  std::vector<int> parts;
  QString chunk;
  qsizetype written = 0;
  const auto write = [&](QStringView piece) {
    written += piece.size();
    if (!breaks) return;
    for (qsizetype at = 0; at < piece.size(); at += kChunk) {
      chunk += piece.mid(at, kChunk);
      if (chunk.size() >= kChunk) {
        cursor.insertText(chunk);
        chunk.clear();
      }
    }
  };
  for (qsizetype start = 0;;) {
    const qsizetype end = LineEnd(text, start);
    QStringView line = QStringView(text).mid(start, end - start);
    qsizetype at = origin + written;
    write(line);
    block += line.size();
    while (line.size() > kLongestPart) {
      const qsizetype part = PartEndIn(line).length;
      at += part;
      parts.push_back(static_cast<int>(at));
      line = line.mid(part);
      block = line.size();
    }
    if (end == text.size()) break;
    start = BreakEnd(text, end);
    const qsizetype next = LineEnd(text, start) - start;
    const bool new_block = block + 1 + next > kSharedBlock;
    const QChar separator =
        new_block ? QChar(QChar::ParagraphSeparator) : QChar(QChar::LineSeparator);
    write(QStringView(&separator, 1));
    block = new_block ? 0 : block + 1;
  }
  cursor.insertText(breaks ? chunk : text);
  chunk = QString();
  // From the last part back, so that the places still to part stay where
  // they are.
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    cursor.setPosition(*part);
    cursor.insertBlock(LineFormat(true), characters);
  }
  cursor.setPosition(origin + static_cast<int>(written + static_cast<qsizetype>(parts.size())));
  if (opened >= 0) {
    QTextCursor mark(cursor.document());
    mark.setPosition(opened);
    mark.deleteChar();
  }
}

}  // namespace

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
  connect(document(), &QTextDocument::contentsChange, this, &MemoEdit::NoteChange);
  // What assistive technology writes comes in through the memo's own
  // accessible interface, which holds it to the rule that the memo's other
  // ways in do.
  InstallMemoAccessible();
  // The style draws a scroll area's frame as lines that a fractional scale
  // (125 %) loses at the sides under the viewport and the scroll bar; a plain
  // box in the same colour is drawn in whole device pixels at every scale.
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  QPalette colours = palette();
  const QColor text = colours.color(QPalette::WindowText);
  colours.setColor(QPalette::WindowText, colours.color(QPalette::Window).darker(140).lighter(108));
  setPalette(colours);
  // The scroll bar draws its arrows in that colour role: it keeps its own.
  QPalette arrows = colours;
  arrows.setColor(QPalette::WindowText, text);
  verticalScrollBar()->setPalette(arrows);
  horizontalScrollBar()->setPalette(arrows);
}

bool MemoEdit::ContinuesLine(const QTextBlock& block) {
  return block.blockFormat().boolProperty(kContinuesLine);
}

std::string MemoEdit::Windows1251Text() const {
  // toPlainText() would turn no-break spaces into blanks; the blocks' own
  // texts keep every character. Short lines share blocks, apart by line
  // separators, so most line breaks are inside a block's text.
  QString text;
  text.reserve(document()->characterCount() + document()->characterCount() / 32 +
               document()->blockCount());
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    if (block != document()->begin() && !ContinuesLine(block)) text += QStringLiteral("\r\n");
    const QString lines = block.text();
    qsizetype from = 0;
    for (qsizetype at = lines.indexOf(QChar::LineSeparator); at >= 0;
         at = lines.indexOf(QChar::LineSeparator, from)) {
      text += QStringView(lines).mid(from, at - from);
      text += QStringLiteral("\r\n");
      from = at + 1;
    }
    text += QStringView(lines).mid(from);
  }
  return ToWindows1251(text, qPrintable(objectName()));
}

QMimeData* MemoEdit::createMimeDataFromSelection() const {
  // Plain text as the memo holds it: the parts of a long line joined, and
  // no-break spaces kept, which Qt's own copy would make blanks.
  const QTextCursor cursor = textCursor();
  const int start = cursor.selectionStart();
  const int end = cursor.selectionEnd();
  const QTextBlock first = document()->findBlock(start);
  QString text;
  for (QTextBlock block = first; block.isValid() && block.position() <= end; block = block.next()) {
    if (block != first && !ContinuesLine(block)) text += u'\n';
    const int from = std::max(start, block.position()) - block.position();
    const int to = std::min(end, block.position() + block.length() - 1) - block.position();
    text += QStringView(block.text()).mid(from, to - from);
  }
  text.replace(QChar::LineSeparator, u'\n');
  auto* mime = new QMimeData;
  mime->setText(text);
  return mime;
}

void MemoEdit::keyPressEvent(QKeyEvent* event) {
  KeyPress(event);
  Settle();
}

void MemoEdit::KeyPress(QKeyEvent* event) {
  // Ctrl+Tab belongs to the page control, not to the text.
  if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
      (event->modifiers() & Qt::ControlModifier)) {
    event->ignore();
    return;
  }
  QTextCursor cursor = textCursor();
  if (event->matches(QKeySequence::InsertParagraphSeparator)) {
    cursor.insertBlock(LineFormat(false), cursor.charFormat());
    setTextCursor(cursor);
    ensureCursorVisible();
    event->accept();
    return;
  }
  // Between the parts of a long line the caret has two places for one gap
  // in the text: the keys that take a character away or step over one act
  // as on the line unparted.
  if (!cursor.hasSelection()) {
    if (event->key() == Qt::Key_Backspace && cursor.atBlockStart() &&
        ContinuesLine(cursor.block())) {
      cursor.movePosition(QTextCursor::PreviousCharacter);
      setTextCursor(cursor);
    } else if (event->key() == Qt::Key_Delete && cursor.atBlockEnd() &&
               ContinuesLine(cursor.block().next())) {
      cursor.movePosition(QTextCursor::NextCharacter);
      setTextCursor(cursor);
    }
  }
  const bool steps = event->matches(QKeySequence::MoveToNextChar) ||
                     event->matches(QKeySequence::MoveToPreviousChar) ||
                     event->matches(QKeySequence::SelectNextChar) ||
                     event->matches(QKeySequence::SelectPreviousChar);
  if (steps && (!cursor.hasSelection() || (event->modifiers() & Qt::ShiftModifier))) {
    const int before = cursor.position();
    QPlainTextEdit::keyPressEvent(event);
    QTextCursor after = textCursor();
    const QTextBlock next = document()->findBlock(std::min(before, after.position()) + 1);
    if (std::abs(after.position() - before) == 1 &&
        next.position() == std::min(before, after.position()) + 1 && ContinuesLine(next)) {
      after.movePosition(
          after.position() > before ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter,
          (event->modifiers() & Qt::ShiftModifier) ? QTextCursor::KeepAnchor
                                                   : QTextCursor::MoveAnchor);
      setTextCursor(after);
    }
    return;
  }
  const bool forward =
      event->matches(QKeySequence::MoveToNextWord) || event->matches(QKeySequence::SelectNextWord);
  if (forward || event->matches(QKeySequence::MoveToPreviousWord) ||
      event->matches(QKeySequence::SelectPreviousWord)) {
    const int before = cursor.position();
    QPlainTextEdit::keyPressEvent(event);
    QTextCursor after = textCursor();
    StepOverParts(after, before, forward,
                  (event->modifiers() & Qt::ShiftModifier) ? QTextCursor::KeepAnchor
                                                           : QTextCursor::MoveAnchor);
    setTextCursor(after);
    return;
  }
  const QString typed = event->text();
  if (!TakenAsItIs(typed, input::Box::kMemo)) {
    const input::Entry entry = Admit(typed, input::Arrival::kTyped, input::Box::kMemo,
                                     CharacterBefore(cursor), cursor.hasSelection());
    if (!entry.refused) {
      if (entry.takes_before) cursor.deletePreviousChar();
      cursor.insertText(QString::fromStdU16String(entry.text));
      setTextCursor(cursor);
    }
    ShowNote(entry);
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void MemoEdit::StepOverParts(QTextCursor& cursor, int from, bool forward,
                             QTextCursor::MoveMode mode) const {
  // A word move stops where a block ends; where a part ends that is inside
  // a line, and, unless a word begins there, inside a word, so the move goes
  // on. A move that only crossed the boundary's two caret places goes on too.
  const auto boundary_behind = [&] {
    return forward ? cursor.atBlockStart() && ContinuesLine(cursor.block())
                   : cursor.atBlockEnd() && ContinuesLine(cursor.block().next());
  };
  const auto boundary_ahead = [&] {
    return forward ? cursor.atBlockEnd() && ContinuesLine(cursor.block().next())
                   : cursor.atBlockStart() && ContinuesLine(cursor.block());
  };
  for (;;) {
    if (boundary_ahead()) {
      cursor.movePosition(forward ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter,
                          mode);
    }
    if (!boundary_behind()) return;
    // The characters either side of the gap, in the text's order.
    const int gap = forward ? cursor.position() - 1 : cursor.position();
    const bool in_word =
        !document()->characterAt(gap - 1).isSpace() && !document()->characterAt(gap + 1).isSpace();
    const bool only_crossed = cursor.position() == from + (forward ? 1 : -1);
    if (!in_word && !only_crossed) return;
    from = cursor.position();
    if (!cursor.movePosition(forward ? QTextCursor::NextWord : QTextCursor::PreviousWord, mode)) {
      return;
    }
  }
}

void MemoEdit::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  if (TakenAsItIs(commit, input::Box::kMemo)) {
    QPlainTextEdit::inputMethodEvent(event);
    Settle();
    return;
  }
  const QTextCursor cursor = textCursor();
  const input::Entry entry = Admit(commit, input::Arrival::kInputMethod, input::Box::kMemo,
                                   CharacterBefore(cursor), cursor.hasSelection());
  QInputMethodEvent taken(event->preeditString(), event->attributes());
  if (!entry.refused) {
    // A mark that completes the letter before the caret takes its place.
    const int before = entry.takes_before ? 1 : 0;
    taken.setCommitString(QString::fromStdU16String(entry.text), event->replacementStart() - before,
                          event->replacementLength() + before);
  }
  QPlainTextEdit::inputMethodEvent(&taken);
  Settle();
  ShowNote(entry);
}

void MemoEdit::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || isReadOnly()) return;
  // A paste and a drop both come here.
  QTextCursor cursor = textCursor();
  const input::Entry entry = Admit(source->text(), input::Arrival::kPasted, input::Box::kMemo,
                                   CharacterBefore(cursor), cursor.hasSelection());
  if (entry.refused || source->text().isNull()) {
    ShowNote(entry);
    return;
  }
  // Qt would build the pasted text into a document of its own first and then
  // copy that in, holding the text's blocks twice at the peak; the cursor
  // takes it in place, with the same line breaks and, in an edit block of its
  // own, as one undo step apart from what was typed before.
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  if (entry.takes_before) cursor.deletePreviousChar();
  InsertLines(cursor, QString::fromStdU16String(entry.text));
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
  Settle();
  ShowNote(entry);
}

void MemoEdit::dropEvent(QDropEvent* event) {
  // A move takes the dragged text away and puts it in again in one edit;
  // what it puts in comes through insertFromMimeData, with its lines.
  QPlainTextEdit::dropEvent(event);
  Settle();
}

void MemoEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  after_double_click_ = true;
}

void MemoEdit::mousePressEvent(QMouseEvent* event) {
  // Where the press is in the text, before the toolkit's triple click
  // scrolls to the end of the block it selects.
  const int at = std::exchange(after_double_click_, false)
                     ? cursorForPosition(event->position().toPoint()).position()
                     : -1;
  QPlainTextEdit::mousePressEvent(event);
  if (at >= 0) SelectLineAt(at);
}

std::pair<int, int> MemoEdit::LineAt(int position) const {
  QTextBlock first = document()->findBlock(position);
  qsizetype offset = position - first.position();
  int start = -1;
  while (start < 0) {
    const qsizetype separator =
        offset > 0 ? first.text().lastIndexOf(QChar::LineSeparator, offset - 1) : -1;
    if (separator >= 0) {
      start = first.position() + static_cast<int>(separator) + 1;
    } else if (ContinuesLine(first)) {
      first = first.previous();
      offset = first.length() - 1;
    } else {
      start = first.position();
    }
  }
  QTextBlock last = document()->findBlock(position);
  offset = position - last.position();
  int end = -1;
  while (end < 0) {
    const qsizetype separator = last.text().indexOf(QChar::LineSeparator, offset);
    if (separator >= 0) {
      end = last.position() + static_cast<int>(separator) + 1;
    } else if (ContinuesLine(last.next())) {
      last = last.next();
      offset = 0;
    } else {
      end = last.next().isValid() ? last.next().position() : last.position() + last.length() - 1;
    }
  }
  return {start, end};
}

void MemoEdit::SelectLineAt(int position) {
  // A triple click selects a block: of short lines, several of them; of a
  // long line, one part. What the user means is the line.
  const QTextCursor selected = textCursor();
  const QTextBlock block = document()->findBlock(selected.selectionStart());
  const int block_end =
      block.next().isValid() ? block.next().position() : block.position() + block.length() - 1;
  if (!selected.hasSelection() || selected.selectionStart() != block.position() ||
      selected.selectionEnd() != block_end) {
    return;
  }
  const auto [start, end] = LineAt(position);
  QTextCursor line(document());
  line.setPosition(start);
  line.setPosition(end, QTextCursor::KeepAnchor);
  setTextCursor(line);
}

void MemoEdit::Write(int from, int to, const QString& text) {
  if (isReadOnly()) return;
  const int length = document()->characterCount() - 1;
  from = std::clamp(from, 0, length);
  to = std::clamp(to, from, length);
  QTextCursor cursor(document());
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  const input::Entry entry = Admit(text, input::Arrival::kAssistive, input::Box::kMemo,
                                   CharacterBefore(cursor), from != to);
  if (entry.refused) {
    ShowNote(entry);
    return;
  }
  // One undo step, as a paste is; the caret stays where the user left it.
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  if (entry.takes_before) cursor.deletePreviousChar();
  InsertLines(cursor, QString::fromStdU16String(entry.text));
  cursor.endEditBlock();
  Settle();
  ShowNote(entry);
}

int MemoEdit::NotePartEnds(int position, int removed, int added) {
  const QTextDocument* doc = document();
  const int length = doc->characterCount() - 1;
  const auto removed_from = std::lower_bound(part_ends_.begin(), part_ends_.end(), position);
  const auto removed_to = std::lower_bound(removed_from, part_ends_.end(), position + removed);
  const int ends_removed = static_cast<int>(removed_to - removed_from);
  for (auto end = removed_to; end != part_ends_.end(); ++end) *end += added - removed;
  const auto kept = part_ends_.erase(removed_from, removed_to);
  // The blocks the change touched are looked at again, and the separator
  // before the first of them: a block's format says whether that ends a
  // part.
  const QTextBlock first = doc->findBlock(std::clamp(position, 0, length));
  const int from = std::max(0, first.position() - 1);
  const QTextBlock last = doc->findBlock(std::clamp(position + added, 0, length));
  const int to = last.position() + last.length() - 1;
  const auto stale_from = std::lower_bound(part_ends_.begin(), kept, from);
  const auto stale_to = std::upper_bound(kept, part_ends_.end(), to);
  std::vector<int> found;
  for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    const int separator = block.position() + block.length() - 1;
    if (separator >= from && separator <= to && ContinuesLine(block.next())) {
      found.push_back(separator);
    }
  }
  const auto at = part_ends_.erase(stale_from, stale_to);
  part_ends_.insert(at, found.begin(), found.end());
  return ends_removed;
}

int MemoEdit::TextLength() const {
  return document()->characterCount() - 1 - static_cast<int>(part_ends_.size());
}

int MemoEdit::TextOffset(int position) const {
  return position -
         static_cast<int>(std::lower_bound(part_ends_.begin(), part_ends_.end(), position) -
                          part_ends_.begin());
}

int MemoEdit::DocumentPosition(int offset, bool character) const {
  offset = std::clamp(offset, 0, TextLength());
  // The part ends before the place: those whose gap in the memo's own text
  // lies before the offset, or at it when the place is after the gap.
  std::size_t low = 0;
  std::size_t high = part_ends_.size();
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    const int gap = part_ends_[middle] - static_cast<int>(middle);
    if (gap < offset || (character && gap == offset)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return offset + static_cast<int>(low);
}

bool MemoEdit::EndsPart(int position) const {
  return std::binary_search(part_ends_.begin(), part_ends_.end(), position);
}

QString MemoEdit::TextBetween(int from, int to) const {
  const int start = DocumentPosition(from, true);
  const int end = std::max(start, DocumentPosition(to, false));
  QTextCursor span(document());
  span.setPosition(start);
  span.setPosition(end, QTextCursor::KeepAnchor);
  const QString held = span.selectedText();
  QString text;
  text.reserve(held.size());
  qsizetype copied = 0;
  for (auto part_end = std::lower_bound(part_ends_.begin(), part_ends_.end(), start);
       part_end != part_ends_.end() && *part_end < end; ++part_end) {
    const qsizetype at = *part_end - start;
    text += QStringView(held).mid(copied, at - copied);
    copied = at + 1;
  }
  text += QStringView(held).mid(copied);
  text.replace(QChar::ParagraphSeparator, u'\n');
  text.replace(QChar::LineSeparator, u'\n');
  return text;
}

void MemoEdit::NoteChange(int position, int removed, int added) {
  const int length = document()->characterCount() - 1;
  // What the change took and gave within the text, which some changes of
  // the document count with its closing separator.
  const int old_length = length - added + removed;
  const int removed_here = std::clamp(removed, 0, std::max(0, old_length - position));
  const int added_here = std::clamp(added, 0, std::max(0, length - position));
  const int ends_removed = NotePartEnds(position, removed_here, added_here);
  if (QAccessible::isActive()) {
    const int at = TextOffset(position);
    TellMemoTextChanged(this, at, removed_here - ends_removed,
                        TextBetween(at, TextOffset(position + added_here)));
  }
  // The document counts its closing separator in some changes; the span is
  // kept within the text.
  const int tail = std::max(0, length - (position + added));
  if (changed_from_ < 0) {
    changed_from_ = position;
    unchanged_tail_ = tail;
    // The memo's own ways in settle their change at once; an undo, a redo
    // or a text set whole is settled once it is done.
    QMetaObject::invokeMethod(this, &MemoEdit::Settle, Qt::QueuedConnection);
  } else {
    changed_from_ = std::min(changed_from_, position);
    unchanged_tail_ = std::min(unchanged_tail_, tail);
  }
}

void MemoEdit::Settle() {
  if (changed_from_ < 0) return;
  const int length = document()->characterCount() - 1;
  const int from = std::min(changed_from_, length);
  const int tail = std::min(unchanged_tail_, length - from);
  changed_from_ = -1;
  KeepPartsShort(from, length - tail);
  // Parting changed the document again; that change is taken at once.
  if (changed_from_ >= 0) Settle();
}

void MemoEdit::KeepPartsShort(int from, int to) {
  // From the last block back, so that a change leaves the places of the
  // blocks still to be seen as they were. The block after the span counts
  // too: it may follow a part that the change emptied.
  QTextBlock block = document()->findBlock(to);
  if (block.next().isValid()) block = block.next();
  const int first = document()->findBlock(from).position();
  QTextCursor cursor(document());
  bool editing = false;
  const auto edit = [&] {
    // Within the change's own undo step: undone with it, and never an
    // undo step that changes nothing the user sees.
    if (!editing) cursor.joinPreviousEditBlock();
    editing = true;
  };
  while (block.isValid() && block.position() >= first) {
    const QTextBlock previous = block.previous();
    const QString text = block.text();
    if (previous.isValid() && ContinuesLine(block) && (text.isEmpty() || previous.length() == 1)) {
      // An empty part would show as an empty line. The joined block keeps
      // the format of the one before, and with it whether it goes on a line.
      const int at = previous.position();
      edit();
      cursor.setPosition(block.position() - 1);
      cursor.deleteChar();
      block = document()->findBlock(at);
      continue;
    }
    if (text.size() > kLongestPart) {
      std::vector<PartEnd> ends;
      for (qsizetype at = 0; text.size() - at > kLongestPart;) {
        PartEnd end = PartEndIn(QStringView(text).mid(at));
        end.length += at;
        at = end.length + (end.at_line_break ? 1 : 0);
        ends.push_back(end);
      }
      edit();
      for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
        cursor.setPosition(block.position() + static_cast<int>(end->length));
        // A line separator where the block ends becomes the end of a line.
        if (end->at_line_break) cursor.deleteChar();
        cursor.insertBlock(LineFormat(!end->at_line_break), cursor.charFormat());
      }
    }
    block = previous;
  }
  if (editing) cursor.endEditBlock();
}

QChar MemoEdit::CharacterBefore(const QTextCursor& cursor) const {
  const int start = cursor.selectionStart();
  return start > 0 ? document()->characterAt(start - 1) : QChar();
}

void MemoEdit::ShowNote(const input::Entry& entry) {
  ShowEntryNote(this, cursorRect().bottomLeft(), entry);
}
