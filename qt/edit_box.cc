#include "qt/edit_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextLine>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "passport/cp1251.h"
#include "qt/text_input.h"

namespace {

// The toolkit's single-line box keeps its text this far from the frame.
constexpr int kHorizontalMargin = 2;
// A text this much wider than the box is laid out around the caret, so that
// drawing and hit-testing need no second layout near the box's edges.
constexpr int kSliceSlack = 64;
// What an input method is told of the text around the caret.
constexpr qsizetype kSurrounding = 1024;

constexpr std::array<char16_t, 256> MakeCharacters() {
  std::array<char16_t, 256> characters{};
  for (int byte = 0; byte < 256; ++byte) {
    characters[static_cast<std::size_t>(byte)] =
        static_cast<char16_t>(passport::cp1251::ToCodePoint(static_cast<unsigned char>(byte)));
  }
  return characters;
}
constexpr std::array<char16_t, 256> kCharacters = MakeCharacters();

QChar At(const std::string& text, qsizetype position) {
  return QChar(kCharacters[static_cast<unsigned char>(text[static_cast<std::size_t>(position)])]);
}

// The toolkit's word moves stop at these as at a word of their own.
bool IsWordSeparator(QChar c) {
  switch (c.unicode()) {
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

// A control character would be drawn as a box; the toolkit's box shows a
// blank for it, and so does this one. Tab stays what it is.
QChar Shown(QChar c) { return c.unicode() < 0x20 && c != u'\t' ? QChar(u' ') : c; }

std::string Encode(const QString& text) {
  std::optional<std::string> bytes = passport::cp1251::FromUtf16(
      {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())});
  return bytes ? std::move(*bytes) : std::string();
}

QString Decode(const std::string& text, qsizetype from, qsizetype length) {
  QString out(length, Qt::Uninitialized);
  QChar* data = out.data();
  for (qsizetype i = 0; i < length; ++i) data[i] = At(text, from + i);
  return out;
}

// The shortcut shown beside a menu entry, where the desktop shows them.
QString Accelerator(QKeySequence::StandardKey key) {
  if (!QGuiApplication::styleHints()->showShortcutsInContextMenus()) return {};
  return u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

bool Active() { return QAccessible::isActive(); }

}  // namespace

struct CharacterWidths {
  qreal of[256] = {};
  qreal min = 1;
  qreal max = 1;
};

namespace {

// Every box of the window has the same font: its table is made once, when a
// box first holds text, not 42 times at start-up.
const CharacterWidths& CharacterWidthsFor(const QFont& font) {
  static std::vector<std::pair<QFont, std::unique_ptr<CharacterWidths>>> known;
  for (const auto& [key, table] : known) {
    if (key == font) return *table;
  }
  auto table = std::make_unique<CharacterWidths>();
  const QFontMetricsF metrics(font);
  table->min = table->max = metrics.horizontalAdvance(QChar(u'x'));
  for (int byte = 1; byte < 256; ++byte) {
    const qreal advance =
        metrics.horizontalAdvance(Shown(QChar(kCharacters[static_cast<std::size_t>(byte)])));
    table->of[byte] = advance;
    if (advance > 0) table->min = std::min(table->min, advance);
    table->max = std::max(table->max, advance);
  }
  known.emplace_back(font, std::move(table));
  return *known.back().second;
}

// Left or Right with a selection: where the desktop's keys are Windows', the
// toolkit's box steps from the caret, elsewhere it goes to the selection's
// edge. Qt names the scheme only through the bindings it gives: only X11's
// bind Deselect and the Emacs line keys (a desktop may take one of them
// away, hardly all), and only a Mac's move by words with Alt.
bool StepsFromCaret() {
  for (QKeySequence::StandardKey x11_only :
       {QKeySequence::Deselect, QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine}) {
    if (!QKeySequence::keyBindings(x11_only).isEmpty()) return false;
  }
  return !QKeySequence::keyBindings(QKeySequence::MoveToPreviousWord)
              .contains(QKeySequence(Qt::AltModifier | Qt::Key_Left));
}

// What assistive technology reads and writes of a box: its text, caret and
// selection; a text written to it meets the same guard as a typed one.
class EditBoxAccessible final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
 public:
  explicit EditBoxAccessible(EditBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return Box()->text();
    return QAccessibleWidget::text(kind);
  }
  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind != QAccessible::Value) return QAccessibleWidget::setText(kind, text);
    Box()->Replace(0, Box()->Length(), text);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.selectableText = true;
    return state;
  }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !Box()->hasSelectedText()) return;
    *start = static_cast<int>(Box()->selectionStart());
    *end = static_cast<int>(Box()->selectionEnd());
  }
  int selectionCount() const override { return Box()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) Box()->deselect();
  }
  void setSelection(int /*index*/, int start, int end) override {
    Box()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return static_cast<int>(Box()->cursorPosition()); }
  void setCursorPosition(int position) override { Box()->setCursorPosition(position); }
  QString text(int start, int end) const override { return Box()->Mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(Box()->Length()); }
  QRect characterRect(int offset) const override {
    const QRect rect = Box()->CharacterRect(offset);
    if (rect.isEmpty()) return {};
    return {Box()->mapToGlobal(rect.topLeft()), rect.size()};
  }
  int offsetAtPoint(const QPoint& point) const override {
    return static_cast<int>(Box()->PositionAt(Box()->mapFromGlobal(point)));
  }
  void scrollToSubstring(int start, int end) override {
    Box()->setCursorPosition(end);
    Box()->setCursorPosition(start);
  }
  QString attributes(int offset, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    if (offset < 0 || offset > *end) *start = *end = -1;
    return {};
  }

  void deleteText(int start, int end) override { Box()->Replace(start, end - start, QString()); }
  void insertText(int offset, const QString& text) override { Box()->Replace(offset, 0, text); }
  void replaceText(int start, int end, const QString& text) override {
    Box()->Replace(start, end - start, text);
  }

 private:
  EditBox* Box() const { return static_cast<EditBox*>(object()); }
};

QAccessibleInterface* EditBoxInterface(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("EditBox") && object != nullptr && object->isWidgetType()) {
    return new EditBoxAccessible(static_cast<EditBox*>(object));
  }
  return nullptr;
}

}  // namespace

EditBox::EditBox(QWidget* parent) : QWidget(parent) {
  static const bool installed = [] {
    QAccessible::installFactory(EditBoxInterface);
    return true;
  }();
  (void)installed;
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_KeyCompression);
  setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
  setBackgroundRole(QPalette::Base);
  setMouseTracking(true);
  setAcceptDrops(true);
  setCursor(Qt::IBeamCursor);
}

EditBox::~EditBox() = default;

QString EditBox::text() const { return Decode(text_, 0, Length()); }

QString EditBox::Mid(qsizetype from, qsizetype length) const {
  from = std::clamp<qsizetype>(from, 0, Length());
  length = std::clamp<qsizetype>(length, 0, Length() - from);
  return Decode(text_, from, length);
}

EditBox::Taken EditBox::Guard(const QString& text, qsizetype from, qsizetype to,
                              input::Arrival arrival) const {
  Taken taken{from, to, {}, {}};
  // A decomposed letter is taken composed; a mark typed after its letter is
  // composed with the letter already in the box. The box holds one line: a
  // pasted text's lines are joined.
  taken.entry = EnterIntoBox(text, arrival, input::Box::kSingleLine,
                             from > 0 ? At(text_, from - 1) : QChar());
  if (taken.entry.refused) return taken;
  if (taken.entry.takes_before) --taken.from;
  taken.bytes = Encode(taken.entry.text);
  return taken;
}

bool EditBox::Enter(const QString& text, qsizetype from, qsizetype to, Edit::Kind kind,
                    input::Arrival arrival) {
  Taken taken = Guard(text, from, to, arrival);
  ShowEntryNote(this, rect().bottomLeft(), taken.entry);
  if (taken.entry.refused) return false;
  if (taken.bytes.empty() && taken.from == taken.to) return true;
  Apply(taken.from, taken.to, std::move(taken.bytes), kind);
  return true;
}

void EditBox::Apply(qsizetype from, qsizetype to, std::string bytes, Edit::Kind kind) {
  history_.resize(done_);
  std::string removed =
      text_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  Edit* last = done_ > 0 ? &history_.back() : nullptr;
  const bool joins = merge_ && last != nullptr && last->kind == kind;
  if (joins && kind == Edit::Kind::kTyping && removed.empty() &&
      last->at + static_cast<qsizetype>(last->inserted.size()) == from) {
    last->inserted += bytes;
  } else if (joins && kind == Edit::Kind::kErasing && bytes.empty() && last->inserted.empty() &&
             last->at == to) {
    last->removed.insert(0, removed);  // Backspace after Backspace
    last->at = from;
  } else if (joins && kind == Edit::Kind::kErasing && bytes.empty() && last->inserted.empty() &&
             last->at == from) {
    last->removed += removed;  // Delete after Delete
  } else {
    // The history keeps the inserted text and the box copies it from there:
    // a pasted megabyte is held twice, not three times.
    history_.push_back(Edit{from, std::move(removed), std::move(bytes), cursor_, anchor_, kind});
    done_ = history_.size();
    ApplyRaw(from, to, history_.back().inserted);
    merge_ = kind != Edit::Kind::kOther;
    return;
  }
  ApplyRaw(from, to, bytes);
  merge_ = kind != Edit::Kind::kOther;
}

void EditBox::ApplyRaw(qsizetype from, qsizetype to, const std::string& bytes) {
  if (to > from) {
    if (Active())
      NotifyRemoved(
          from, text_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
    text_.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  }
  if (!bytes.empty()) {
    text_.insert(static_cast<std::size_t>(from), bytes);
    if (Active()) NotifyInserted(from, bytes);
  }
  const qsizetype before = cursor_;
  const bool had_selection = hasSelectedText();
  cursor_ = anchor_ = from + static_cast<qsizetype>(bytes.size());
  TextReplaced(before, had_selection);
}

// What follows every change of the text, the caret after it and nothing
// selected: the view, the screen, the input method, the signals and
// assistive technology.
void EditBox::TextReplaced(qsizetype cursor_before, bool had_selection) {
  InvalidateLayout();
  EnsureCursorVisible();
  blink_on_ = true;
  update();
  UpdateMicroFocus();
  emit textChanged();
  if (cursor_before != cursor_) emit cursorPositionChanged(cursor_before, cursor_);
  if (had_selection) emit selectionChanged();
  if (Active()) NotifyCursor();
}

bool EditBox::setText(const QString& text) {
  // A program's text is held to the same policy as what assistive
  // technology writes, without a note: nobody typed it.
  Taken taken = Guard(text, 0, Length(), input::Arrival::kAssistive);
  if (taken.entry.refused) return false;
  const bool had_selection = hasSelectedText();
  const qsizetype before = cursor_;
  if (Active()) {
    QAccessibleTextUpdateEvent event(
        this, 0, this->text(), Decode(taken.bytes, 0, static_cast<qsizetype>(taken.bytes.size())));
    text_ = std::move(taken.bytes);
    QAccessible::updateAccessibility(&event);
  } else {
    text_ = std::move(taken.bytes);
  }
  history_.clear();
  done_ = 0;
  merge_ = false;
  cursor_ = anchor_ = Length();
  first_ = 0;
  shift_ = 0;
  TextReplaced(before, had_selection);
  return true;
}

bool EditBox::insert(const QString& text, input::Arrival arrival) {
  EndTyping();
  const bool taken =
      Enter(text, hasSelectedText() ? selectionStart() : cursor_,
            hasSelectedText() ? selectionEnd() : cursor_, Edit::Kind::kOther, arrival);
  EndTyping();
  return taken;
}

bool EditBox::Replace(qsizetype from, qsizetype length, const QString& text) {
  from = std::clamp<qsizetype>(from, 0, Length());
  length = std::clamp<qsizetype>(length, 0, Length() - from);
  EndTyping();
  const bool taken =
      Enter(text, from, from + length, Edit::Kind::kOther, input::Arrival::kAssistive);
  EndTyping();
  return taken;
}

void EditBox::setCursorPosition(qsizetype position) {
  MoveCursor(std::clamp<qsizetype>(position, 0, Length()), false);
}

QString EditBox::selectedText() const {
  return hasSelectedText() ? Mid(selectionStart(), selectionLength()) : QString();
}

qsizetype EditBox::selectionStart() const {
  return hasSelectedText() ? std::min(cursor_, anchor_) : -1;
}

qsizetype EditBox::selectionEnd() const {
  return hasSelectedText() ? std::max(cursor_, anchor_) : -1;
}

void EditBox::setSelection(qsizetype start, qsizetype length) {
  start = std::clamp<qsizetype>(start, 0, Length());
  const qsizetype end = std::clamp<qsizetype>(start + length, 0, Length());
  SetCursorAndAnchor(end, start);
}

void EditBox::selectAll() { SetCursorAndAnchor(Length(), 0); }

void EditBox::deselect() { SetCursorAndAnchor(cursor_, cursor_); }

void EditBox::MoveCursor(qsizetype position, bool mark) {
  SetCursorAndAnchor(position, mark ? anchor_ : position);
}

void EditBox::SetCursorAndAnchor(qsizetype cursor, qsizetype anchor) {
  if (cursor == cursor_ && anchor == anchor_) return;
  const bool selection_changed = (hasSelectedText() || cursor != anchor) &&
                                 (std::min(cursor, anchor) != std::min(cursor_, anchor_) ||
                                  std::max(cursor, anchor) != std::max(cursor_, anchor_));
  const qsizetype before = cursor_;
  // A move ends the run of typing that one undo takes back.
  if (cursor != cursor_) EndTyping();
  cursor_ = cursor;
  anchor_ = anchor;
  EnsureCursorVisible();
  blink_on_ = true;
  if (cursor_visible_ && blink_timer_.isActive()) StartBlinking();
  update();
  UpdateMicroFocus();
  if (before != cursor_) emit cursorPositionChanged(before, cursor_);
  if (selection_changed) {
    emit selectionChanged();
    if (Active()) NotifySelection();
  }
  if (before != cursor_ && Active()) NotifyCursor();
}

void EditBox::EraseSelection(Edit::Kind kind) {
  if (!hasSelectedText()) return;
  EndTyping();
  Apply(selectionStart(), selectionEnd(), {}, kind);
  EndTyping();
}

void EditBox::Backspace() {
  if (hasSelectedText()) return EraseSelection(Edit::Kind::kOther);
  if (cursor_ == 0) return;
  Apply(cursor_ - 1, cursor_, {}, Edit::Kind::kErasing);
}

void EditBox::Delete() {
  if (hasSelectedText()) return EraseSelection(Edit::Kind::kOther);
  if (cursor_ == Length()) return;
  Apply(cursor_, cursor_ + 1, {}, Edit::Kind::kErasing);
}

// The word moves of the toolkit's boxes: a run of separators or of other
// characters, then the blanks after it.
qsizetype EditBox::WordEndAfter(qsizetype position) const {
  const qsizetype n = Length();
  if (position < n && IsWordSeparator(At(text_, position))) {
    ++position;
    while (position < n && IsWordSeparator(At(text_, position))) ++position;
  } else {
    while (position < n && !At(text_, position).isSpace() &&
           !IsWordSeparator(At(text_, position))) {
      ++position;
    }
  }
  while (position < n && At(text_, position).isSpace()) ++position;
  return position;
}

qsizetype EditBox::WordStartBefore(qsizetype position) const {
  while (position > 0 && At(text_, position - 1).isSpace()) --position;
  if (position > 0 && IsWordSeparator(At(text_, position - 1))) {
    --position;
    while (position > 0 && IsWordSeparator(At(text_, position - 1))) --position;
  } else {
    while (position > 0 && !At(text_, position - 1).isSpace() &&
           !IsWordSeparator(At(text_, position - 1))) {
      --position;
    }
  }
  return position;
}

void EditBox::SelectWordAt(qsizetype position) {
  const qsizetype next = std::min(position + 1, Length());
  const qsizetype start = WordStartBefore(next);
  qsizetype end = WordEndAfter(start);
  while (end > position && end > start && At(text_, end - 1).isSpace()) --end;
  SetCursorAndAnchor(end, start);
}

void EditBox::undo() {
  if (done_ == 0) return;
  const Edit& edit = history_[--done_];
  ApplyRaw(edit.at, edit.at + static_cast<qsizetype>(edit.inserted.size()), edit.removed);
  merge_ = false;
  SetCursorAndAnchor(edit.cursor_before, edit.anchor_before);
}

void EditBox::redo() {
  if (done_ == history_.size()) return;
  const Edit& edit = history_[done_++];
  ApplyRaw(edit.at, edit.at + static_cast<qsizetype>(edit.removed.size()), edit.inserted);
  merge_ = false;
}

void EditBox::cut() {
  if (!hasSelectedText()) return;
  copy();
  EraseSelection(Edit::Kind::kOther);
}

void EditBox::copy() const {
  if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

void EditBox::CopyToSelection() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (hasSelectedText() && clipboard->supportsSelection()) {
    clipboard->setText(selectedText(), QClipboard::Selection);
  }
}

void EditBox::paste() {
  const QString clip = QGuiApplication::clipboard()->text();
  if (!clip.isEmpty() || hasSelectedText()) insert(clip);
}

QMenu* EditBox::createStandardContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("qt_edit_menu"));
  const auto add = [&](const char* text, QKeySequence::StandardKey key, const char* icon,
                       bool enabled, auto slot) {
    QAction* action =
        menu->addAction(QCoreApplication::translate("QLineEdit", text) +
                        (key == QKeySequence::UnknownKey ? QString() : Accelerator(key)));
    if (icon != nullptr) action->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, slot);
  };
  // The toolkit's own entries and words, so that its translation says them.
  add("&Undo", QKeySequence::Undo, "edit-undo", isUndoAvailable(), [this] { undo(); });
  add("&Redo", QKeySequence::Redo, "edit-redo", isRedoAvailable(), [this] { redo(); });
  menu->addSeparator();
  add("Cu&t", QKeySequence::Cut, "edit-cut", hasSelectedText(), [this] { cut(); });
  add("&Copy", QKeySequence::Copy, "edit-copy", hasSelectedText(), [this] { copy(); });
  add("&Paste", QKeySequence::Paste, "edit-paste", !QGuiApplication::clipboard()->text().isEmpty(),
      [this] { paste(); });
  add("Delete", QKeySequence::UnknownKey, "edit-delete", hasSelectedText(),
      [this] { EraseSelection(Edit::Kind::kOther); });
  menu->addSeparator();
  add("Select All", QKeySequence::SelectAll, "edit-select-all",
      Length() > 0 && selectionLength() != Length(), [this] { selectAll(); });
  return menu;
}

// --- Layout of the part that shows -----------------------------------------

void EditBox::initStyleOption(QStyleOptionFrame* option) const {
  option->initFrom(this);
  option->rect = contentsRect();
  option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
  option->midLineWidth = 0;
  option->state |= QStyle::State_Sunken;
  option->features = QStyleOptionFrame::None;
}

QRect EditBox::TextArea() const {
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
}

int EditBox::LineWidth() const { return std::max(1, TextArea().width() - 2 * kHorizontalMargin); }

QRect EditBox::LineRect() const {
  const QRect r = TextArea();
  Relayout();
  const int top = r.y() + (r.height() - line_height_ + 1) / 2;
  return {r.x() + kHorizontalMargin, top, LineWidth(), line_height_};
}

const CharacterWidths& EditBox::Widths() const {
  if (advances_ == nullptr) advances_ = &CharacterWidthsFor(font());
  return *advances_;
}

qreal EditBox::MinimumAdvance() const { return std::max<qreal>(Widths().min, 1); }

qsizetype EditBox::SliceEnd(qsizetype from, qreal width) const {
  const qsizetype n = Length();
  qreal sum = 0;
  qsizetype end = from;
  const qreal wanted = width + kSliceSlack + 2 * Widths().max;
  while (end < n && sum <= wanted) {
    sum += Widths().of[static_cast<unsigned char>(text_[static_cast<std::size_t>(end)])];
    ++end;
  }
  return end;
}

void EditBox::InvalidateLayout() { layout_valid_ = false; }

void EditBox::Relayout() const {
  if (layout_valid_) return;
  layout_valid_ = true;
  slice_from_ = std::min(first_, Length());
  slice_to_ = SliceEnd(slice_from_, LineWidth() + shift_);
  QString shown(slice_to_ - slice_from_, Qt::Uninitialized);
  QChar* out = shown.data();
  for (qsizetype i = slice_from_; i < slice_to_; ++i) out[i - slice_from_] = Shown(At(text_, i));
  layout_.clearLayout();
  layout_.setText(shown);
  layout_.setFont(font());
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout_.setTextOption(option);
  layout_.setCacheEnabled(true);
  const bool composing = !preedit_.isEmpty() && cursor_ >= slice_from_ && cursor_ <= slice_to_;
  layout_.setPreeditArea(composing ? static_cast<int>(cursor_ - slice_from_) : -1,
                         composing ? preedit_ : QString());
  QList<QTextLayout::FormatRange> formats;
  if (composing) {
    for (QTextLayout::FormatRange range : preedit_formats_) {
      range.start += static_cast<int>(cursor_ - slice_from_);
      formats.append(range);
    }
  }
  layout_.setFormats(formats);
  layout_.beginLayout();
  layout_.createLine();
  layout_.endLayout();
  // The line is as tall as the shown characters with an x, as the toolkit's
  // box counts it.
  const QFontMetrics metrics = fontMetrics();
  line_height_ = std::max(metrics.boundingRect(shown + u'x').height(), metrics.height());
}

// Keeps the caret in view as the toolkit's box does: a text that fits shows
// from its start; otherwise a caret that left the view brings it along,
// standing at the edge it crossed, and a text that ends short of the right
// edge is drawn up to it.
void EditBox::EnsureCursorVisible() {
  const int width = LineWidth();
  const qsizetype n = Length();
  if (n == 0 && preedit_.isEmpty()) {
    first_ = 0;
    shift_ = 0;
    InvalidateLayout();
    return;
  }
  const auto caret_in_slice = [this] {
    return static_cast<int>(cursor_ - slice_from_) + (preedit_.isEmpty() ? 0 : preedit_cursor_);
  };
  const auto x_of = [this](int position) { return qRound(layout_.lineAt(0).cursorToX(position)); };
  // Puts |position| (a caret position of the slice from |first_|) at |target|.
  const auto place = [&](qsizetype position, int target) {
    qreal sum = 0;
    qsizetype k = position;
    while (k > 0 && sum < target) {
      sum += Widths().of[static_cast<unsigned char>(text_[static_cast<std::size_t>(k - 1)])];
      --k;
    }
    first_ = k;
    shift_ = 0;
    for (int round = 0; round < 64; ++round) {
      InvalidateLayout();
      Relayout();
      const int extra =
          position == cursor_ ? caret_in_slice() - static_cast<int>(cursor_ - slice_from_) : 0;
      const int x = x_of(static_cast<int>(position - first_) + extra);
      if (x >= target || first_ == 0) {
        shift_ = std::max(0, x - target);
        break;
      }
      --first_;  // the guess fell short: kerning made the text narrower
    }
    InvalidateLayout();
  };

  if (static_cast<qreal>(n + preedit_.size()) <= width / MinimumAdvance() + 2) {
    const qsizetype first = first_;
    const int shift = shift_;
    first_ = 0;
    shift_ = 0;
    InvalidateLayout();
    Relayout();
    if (qRound(layout_.lineAt(0).naturalTextWidth()) + 1 <= width) return;
    first_ = first;
    shift_ = shift;
    InvalidateLayout();
  }
  if (cursor_ < first_ || (cursor_ == first_ && shift_ > 0 && preedit_.isEmpty())) {
    first_ = cursor_;
    shift_ = 0;
    InvalidateLayout();
    return;
  }
  Relayout();
  const bool caret_in_view = cursor_ <= slice_to_;
  const int x = caret_in_view ? x_of(caret_in_slice()) - shift_ : width;
  if (x >= width) {
    place(cursor_, width - 1);
    return;
  }
  if (x < 0) {
    first_ = cursor_;
    shift_ = 0;
    InvalidateLayout();
    return;
  }
  if (slice_to_ == n) {
    const int used = qRound(layout_.lineAt(0).naturalTextWidth()) + 1;
    // The toolkit's box aligns the text's drawn width, which takes in the
    // last glyph's overhang, not the caret's place after it.
    const int overhang =
        used - 1 - x_of(static_cast<int>(layout_.text().size() + layout_.preeditAreaText().size()));
    if (used - shift_ < width && (first_ > 0 || shift_ > 0)) place(n, width - 2 - overhang);
  }
}

void EditBox::UpdateMicroFocus() {
  if (hasFocus()) updateMicroFocus();
}

QRect EditBox::CursorRect() const {
  Relayout();
  const QRect line = LineRect();
  const int caret =
      static_cast<int>(cursor_ - slice_from_) + (preedit_.isEmpty() ? 0 : preedit_cursor_);
  const int x = qRound(layout_.lineAt(0).cursorToX(caret)) - shift_;
  const int cursor_width = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
  return {line.x() + x - 5, line.y(), cursor_width + 9, qRound(layout_.lineAt(0).height()) + 1};
}

QRect EditBox::CharacterRect(qsizetype position) const {
  Relayout();
  if (position < slice_from_ || position >= slice_to_) return {};
  const QRect line = LineRect();
  const QTextLine text_line = layout_.lineAt(0);
  const int x1 = qRound(text_line.cursorToX(static_cast<int>(position - slice_from_))) - shift_;
  const int x2 = qRound(text_line.cursorToX(static_cast<int>(position + 1 - slice_from_))) - shift_;
  if (x2 <= 0 || x1 >= line.width()) return {};
  return {line.x() + x1, line.y(), std::max(1, x2 - x1), line.height()};
}

qsizetype EditBox::PositionAt(QPoint point) const {
  Relayout();
  const QRect line = LineRect();
  qreal x = point.x() - line.x() + shift_;
  if (x < 0) {
    // Left of the laid-out part: counted back over the characters before it,
    // to the nearer edge of the one under the point, the left on a tie, as
    // the toolkit's hit test goes.
    qsizetype k = slice_from_;
    qreal advance = 0;
    while (k > 0 && x < 0) {
      advance = Widths().of[static_cast<unsigned char>(text_[static_cast<std::size_t>(k - 1)])];
      x += advance;
      --k;
    }
    return x >= 0 && 2 * x > advance ? k + 1 : k;
  }
  const QTextLine text_line = layout_.lineAt(0);
  if (x > text_line.naturalTextWidth() && slice_to_ < Length()) {
    qreal sum = text_line.naturalTextWidth();
    qreal advance = 0;
    qsizetype k = slice_to_;
    while (k < Length() && sum < x) {
      advance = Widths().of[static_cast<unsigned char>(text_[static_cast<std::size_t>(k)])];
      sum += advance;
      ++k;
    }
    return sum >= x && 2 * (sum - x) >= advance ? k - 1 : k;
  }
  qsizetype position = slice_from_ + text_line.xToCursor(x, QTextLine::CursorBetweenCharacters);
  // The input method's text is not the box's.
  if (!preedit_.isEmpty() && position > cursor_) {
    position = std::max(cursor_, position - preedit_.size());
  }
  return std::clamp<qsizetype>(position, 0, Length());
}

QSize EditBox::sizeHint() const {
  ensurePolished();
  const QFontMetrics metrics(font());
  const int h = std::max(metrics.height(), 14) + 2;
  const int w = metrics.horizontalAdvance(u'x') * 17 + 2 * kHorizontalMargin;
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, h), this);
}

QSize EditBox::minimumSizeHint() const {
  ensurePolished();
  const QFontMetrics metrics = fontMetrics();
  const int h = metrics.height() + std::max(2, metrics.leading());
  const int w = metrics.maxWidth();
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, h), this);
}

void EditBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  painter.setClipRect(r);
  Relayout();
  const QRect line = LineRect();
  const QTextLine text_line = layout_.lineAt(0);
  // The baseline stays where the font puts it, whatever the line's own.
  const QPoint top_left =
      line.topLeft() - QPoint(shift_, qRound(text_line.ascent()) - fontMetrics().ascent());
  const QPalette& colours = palette();
  painter.setPen(colours.text().color());
  const auto selected = [&colours](int start, int length) {
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = length;
    range.format.setBackground(colours.brush(QPalette::Highlight));
    range.format.setForeground(colours.brush(QPalette::HighlightedText));
    return range;
  };
  QList<QTextLayout::FormatRange> selections;
  if (hasSelectedText()) {
    const qsizetype from = std::clamp(selectionStart(), slice_from_, slice_to_);
    const qsizetype to = std::clamp(selectionEnd(), slice_from_, slice_to_);
    if (to > from) {
      int start = static_cast<int>(from - slice_from_);
      // The input method's text at the caret inside the selection moves it on.
      if (!preedit_.isEmpty() && cursor_ <= from) start += static_cast<int>(preedit_.size());
      selections.append(selected(start, static_cast<int>(to - from)));
    }
  }
  layout_.draw(&painter, top_left, selections, r);
  // The toolkit's box lays out the whole line, so the characters just left
  // of the view still show in the margin; the few that can reach it are
  // laid out apart and end where the view begins.
  if (slice_from_ > 0) {
    qsizetype from = slice_from_;
    for (qreal width = 0; from > 0 && width < kHorizontalMargin + Widths().max; --from) {
      width += Widths().of[static_cast<unsigned char>(text_[static_cast<std::size_t>(from - 1)])];
    }
    QString shown = Decode(text_, from, slice_from_ - from);
    for (QChar& c : shown) c = Shown(c);
    QTextLayout lead(shown, font());
    lead.setTextOption(layout_.textOption());
    lead.beginLayout();
    const QTextLine lead_line = lead.createLine();
    lead.endLayout();
    QList<QTextLayout::FormatRange> lead_selections;
    if (hasSelectedText() && selectionStart() < slice_from_ && selectionEnd() > from) {
      const qsizetype start = std::max(selectionStart(), from);
      lead_selections.append(
          selected(static_cast<int>(start - from),
                   static_cast<int>(std::min(selectionEnd(), slice_from_) - start)));
    }
    lead.draw(&painter,
              QPointF(top_left) - QPointF(lead_line.cursorToX(static_cast<int>(shown.size())), 0),
              lead_selections, r);
  }
  if (cursor_visible_ && blink_on_ && (preedit_.isEmpty() || preedit_cursor_visible_) &&
      cursor_ >= slice_from_ && cursor_ <= slice_to_) {
    const int caret =
        static_cast<int>(cursor_ - slice_from_) + (preedit_.isEmpty() ? 0 : preedit_cursor_);
    layout_.drawCursor(&painter, top_left, caret,
                       style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
  }
}

// --- Input --------------------------------------------------------------------

bool EditBox::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Keys the box acts on are its own, before any shortcut of the window.
    auto* key = static_cast<QKeyEvent*>(event);
    static constexpr QKeySequence::StandardKey kOwn[] = {QKeySequence::Copy,
                                                         QKeySequence::Paste,
                                                         QKeySequence::Cut,
                                                         QKeySequence::Redo,
                                                         QKeySequence::Undo,
                                                         QKeySequence::MoveToNextWord,
                                                         QKeySequence::MoveToPreviousWord,
                                                         QKeySequence::MoveToStartOfDocument,
                                                         QKeySequence::MoveToEndOfDocument,
                                                         QKeySequence::SelectNextWord,
                                                         QKeySequence::SelectPreviousWord,
                                                         QKeySequence::SelectStartOfLine,
                                                         QKeySequence::SelectEndOfLine,
                                                         QKeySequence::SelectStartOfBlock,
                                                         QKeySequence::SelectEndOfBlock,
                                                         QKeySequence::SelectStartOfDocument,
                                                         QKeySequence::SelectAll,
                                                         QKeySequence::SelectEndOfDocument,
                                                         QKeySequence::DeleteStartOfWord,
                                                         QKeySequence::DeleteEndOfWord,
                                                         QKeySequence::DeleteEndOfLine,
                                                         QKeySequence::DeleteCompleteLine};
    for (QKeySequence::StandardKey own : kOwn) {
      if (key->matches(own)) {
        key->accept();
        return true;
      }
    }
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier ||
        modifiers == Qt::KeypadModifier) {
      switch (key->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Backspace:
        case Qt::Key_Left:
        case Qt::Key_Right:
          key->accept();
          return true;
        default:
          if (key->key() < Qt::Key_Escape) {
            key->accept();
            return true;
          }
      }
    }
  }
  return QWidget::event(event);
}

void EditBox::keyPressEvent(QKeyEvent* event) {
  const qsizetype selection_from = selectionStart();
  const qsizetype selection_to = selectionEnd();
  bool handled = true;
  if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
    emit returnPressed();
    event->ignore();
    return;
  }
  if (event->matches(QKeySequence::Undo)) {
    undo();
  } else if (event->matches(QKeySequence::Redo)) {
    redo();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (event->matches(QKeySequence::Cut)) {
    cut();
  } else if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->matches(QKeySequence::Paste)) {
    paste();
  } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
    setSelection(cursor_, Length() - cursor_);
    copy();
    EraseSelection(Edit::Kind::kOther);
  } else if (event->matches(QKeySequence::MoveToStartOfLine) ||
             event->matches(QKeySequence::MoveToStartOfBlock) ||
             event->matches(QKeySequence::MoveToStartOfDocument)) {
    MoveCursor(0, false);
  } else if (event->matches(QKeySequence::MoveToEndOfLine) ||
             event->matches(QKeySequence::MoveToEndOfBlock) ||
             event->matches(QKeySequence::MoveToEndOfDocument)) {
    MoveCursor(Length(), false);
  } else if (event->matches(QKeySequence::SelectStartOfLine) ||
             event->matches(QKeySequence::SelectStartOfBlock) ||
             event->matches(QKeySequence::SelectStartOfDocument)) {
    MoveCursor(0, true);
  } else if (event->matches(QKeySequence::SelectEndOfLine) ||
             event->matches(QKeySequence::SelectEndOfBlock) ||
             event->matches(QKeySequence::SelectEndOfDocument)) {
    MoveCursor(Length(), true);
  } else if (event->matches(QKeySequence::MoveToNextChar)) {
    MoveCursor(
        hasSelectedText() && !StepsFromCaret() ? selectionEnd() : std::min(cursor_ + 1, Length()),
        false);
  } else if (event->matches(QKeySequence::SelectNextChar)) {
    MoveCursor(std::min(cursor_ + 1, Length()), true);
  } else if (event->matches(QKeySequence::MoveToPreviousChar)) {
    MoveCursor(hasSelectedText() && !StepsFromCaret() ? selectionStart()
                                                      : std::max<qsizetype>(cursor_ - 1, 0),
               false);
  } else if (event->matches(QKeySequence::SelectPreviousChar)) {
    MoveCursor(std::max<qsizetype>(cursor_ - 1, 0), true);
  } else if (event->matches(QKeySequence::MoveToNextWord)) {
    MoveCursor(WordEndAfter(cursor_), false);
  } else if (event->matches(QKeySequence::MoveToPreviousWord)) {
    MoveCursor(WordStartBefore(cursor_), false);
  } else if (event->matches(QKeySequence::SelectNextWord)) {
    MoveCursor(WordEndAfter(cursor_), true);
  } else if (event->matches(QKeySequence::SelectPreviousWord)) {
    MoveCursor(WordStartBefore(cursor_), true);
  } else if (event->matches(QKeySequence::Delete)) {
    Delete();
  } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
    if (!hasSelectedText()) MoveCursor(WordEndAfter(cursor_), true);
    EraseSelection(Edit::Kind::kOther);
  } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
    if (!hasSelectedText()) MoveCursor(WordStartBefore(cursor_), true);
    EraseSelection(Edit::Kind::kOther);
  } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
    selectAll();
    copy();
    EraseSelection(Edit::Kind::kOther);
  } else if (event->key() == Qt::Key_Backspace &&
             !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
    Backspace();
  } else {
    handled = false;
  }
  if (!handled) {
    const QString text = event->text();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    bool acceptable = !text.isEmpty();
    if (acceptable) {
      const QChar c = text.at(0);
      // Ctrl with a letter is a command, not text; AltGr (Ctrl+Alt) types.
      if (c.category() == QChar::Other_Format) {
        acceptable = true;
      } else if (modifiers == Qt::ControlModifier ||
                 modifiers == (Qt::ShiftModifier | Qt::ControlModifier)) {
        acceptable = false;
      } else {
        acceptable = c.isPrint() || c.category() == QChar::Other_PrivateUse ||
                     (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
      }
    }
    if (!acceptable) {
      event->ignore();
      return;
    }
    Enter(text, hasSelectedText() ? selectionStart() : cursor_,
          hasSelectedText() ? selectionEnd() : cursor_, Edit::Kind::kTyping,
          input::Arrival::kTyped);
  }
  if (hasSelectedText() && (selectionStart() != selection_from || selectionEnd() != selection_to)) {
    CopyToSelection();
  }
  event->accept();
}

void EditBox::inputMethodEvent(QInputMethodEvent* event) {
  const QString& commit = event->commitString();
  if (!commit.isEmpty() || event->replacementLength() > 0 ||
      (hasSelectedText() && event->preeditString() != preedit_)) {
    qsizetype from = cursor_;
    qsizetype to = cursor_;
    if (hasSelectedText()) {
      from = selectionStart();
      to = selectionEnd();
    } else {
      from = std::clamp<qsizetype>(cursor_ + event->replacementStart(), 0, Length());
      to = std::clamp<qsizetype>(from + event->replacementLength(), from, Length());
    }
    // A composed text that the box cannot hold is refused whole, as typed.
    preedit_.clear();
    InvalidateLayout();
    if (!Enter(commit, from, to, Edit::Kind::kTyping, input::Arrival::kInputMethod)) {
      preedit_formats_.clear();
      update();
      return;
    }
  }
  preedit_cursor_ = static_cast<int>(event->preeditString().size());
  preedit_cursor_visible_ = true;
  preedit_formats_.clear();
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    switch (attribute.type) {
      case QInputMethodEvent::Selection:
        setSelection(attribute.start, attribute.length);
        break;
      // An input method's positions are its own word: they are held to
      // the text they speak of.
      case QInputMethodEvent::Cursor:
        preedit_cursor_ =
            std::clamp(attribute.start, 0, static_cast<int>(event->preeditString().size()));
        preedit_cursor_visible_ = attribute.length != 0;
        break;
      case QInputMethodEvent::TextFormat: {
        const QTextCharFormat format = attribute.value.value<QTextFormat>().toCharFormat();
        const int size = static_cast<int>(event->preeditString().size());
        const int start = std::clamp(attribute.start, 0, size);
        const int length = std::clamp(attribute.length, 0, size - start);
        if (format.isValid() && length > 0) {
          QTextLayout::FormatRange range;
          range.start = start;
          range.length = length;
          range.format = format;
          preedit_formats_.append(range);
        }
        break;
      }
      default:
        break;
    }
  }
  preedit_ = event->preeditString();
  InvalidateLayout();
  EnsureCursorVisible();
  update();
  UpdateMicroFocus();
  event->accept();
}

QVariant EditBox::inputMethodQuery(Qt::InputMethodQuery query) const {
  return inputMethodQuery(query, QVariant());
}

QVariant EditBox::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const {
  // An input method sees the text near the caret, not a box of megabytes.
  const qsizetype low = std::min(cursor_, anchor_);
  const qsizetype high = std::max(cursor_, anchor_);
  qsizetype from =
      std::max<qsizetype>(0, (high - low > kSurrounding ? cursor_ : low) - kSurrounding);
  qsizetype to = std::min(Length(), (high - low > kSurrounding ? cursor_ : high) + kSurrounding);
  const auto relative = [&](qsizetype position) {
    return QVariant(static_cast<int>(std::clamp(position, from, to) - from));
  };
  switch (query) {
    case Qt::ImEnabled:
      return isEnabled();
    case Qt::ImCursorRectangle:
      return CursorRect();
    case Qt::ImAnchorRectangle: {
      const QRect rect = CharacterRect(anchor_);
      return rect.isEmpty() ? CursorRect() : rect;
    }
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition: {
      const QPointF point = argument.toPointF();
      if (!point.isNull()) return relative(PositionAt(point.toPoint()));
      return relative(cursor_);
    }
    case Qt::ImAbsolutePosition:
      return QVariant(static_cast<int>(cursor_));
    case Qt::ImSurroundingText:
      return Mid(from, to - from);
    case Qt::ImCurrentSelection:
      return selectedText();
    case Qt::ImMaximumTextLength:
      return QVariant();
    case Qt::ImAnchorPosition:
      return relative(anchor_);
    case Qt::ImReadOnly:
      return false;
    case Qt::ImTextBeforeCursor:
      return Mid(from, cursor_ - from);
    case Qt::ImTextAfterCursor:
      return Mid(cursor_, to - cursor_);
    default:
      return QWidget::inputMethodQuery(query);
  }
}

void EditBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) return;
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton && triple_click_timer_.isActive() &&
      (at - triple_click_at_).manhattanLength() < QApplication::startDragDistance()) {
    selectAll();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  selecting_ = true;
  MoveCursor(PositionAt(at), event->modifiers() & Qt::ShiftModifier);
}

void EditBox::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || !selecting_) return;
  MoveCursor(PositionAt(event->position().toPoint()), true);
}

void EditBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    selecting_ = false;
    CopyToSelection();
    return;
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
    deselect();
    insert(clipboard->text(QClipboard::Selection));
  }
}

void EditBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  SelectWordAt(PositionAt(event->position().toPoint()));
  triple_click_timer_.start(QApplication::doubleClickInterval(), this);
  triple_click_at_ = event->position().toPoint();
  CopyToSelection();
}

void EditBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void EditBox::focusInEvent(QFocusEvent* event) {
  // Reached by the keyboard, the box offers its text to be typed over.
  if ((event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
       event->reason() == Qt::ShortcutFocusReason) &&
      !hasSelectedText()) {
    selectAll();
  }
  cursor_visible_ = true;
  StartBlinking();
  update();
  QWidget::focusInEvent(event);
}

void EditBox::focusOutEvent(QFocusEvent* event) {
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    deselect();
  }
  cursor_visible_ = false;
  StopBlinking();
  update();
  QWidget::focusOutEvent(event);
}

void EditBox::StartBlinking() {
  blink_on_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (flash >= 2) {
    blink_timer_.start(flash / 2, this);
  } else {
    blink_timer_.stop();
  }
}

void EditBox::StopBlinking() {
  blink_timer_.stop();
  blink_on_ = false;
}

void EditBox::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_timer_.timerId()) {
    blink_on_ = !blink_on_;
    update(CursorRect());
  } else if (event->timerId() == triple_click_timer_.timerId()) {
    triple_click_timer_.stop();
  } else {
    QWidget::timerEvent(event);
  }
}

void EditBox::resizeEvent(QResizeEvent* event) {
  InvalidateLayout();
  EnsureCursorVisible();
  QWidget::resizeEvent(event);
}

void EditBox::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::FontChange:
      advances_ = nullptr;
      [[fallthrough]];
    case QEvent::StyleChange:
      InvalidateLayout();
      EnsureCursorVisible();
      update();
      break;
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
      update();
      break;
    default:
      break;
  }
  QWidget::changeEvent(event);
}

void EditBox::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(QStringLiteral("text/plain"))) dragMoveEvent(event);
}

void EditBox::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasFormat(QStringLiteral("text/plain"))) return;
  event->acceptProposedAction();
  MoveCursor(PositionAt(event->position().toPoint()), false);
  cursor_visible_ = true;
  update();
}

void EditBox::dragLeaveEvent(QDragLeaveEvent* /*event*/) {
  if (cursor_visible_ && !hasFocus()) {
    cursor_visible_ = false;
    update();
  }
}

void EditBox::dropEvent(QDropEvent* event) {
  const QString text = event->mimeData()->text();
  if (text.isNull()) {
    event->ignore();
    return;
  }
  MoveCursor(PositionAt(event->position().toPoint()), false);
  if (!hasFocus()) cursor_visible_ = false;
  event->acceptProposedAction();
  insert(text, input::Arrival::kDropped);
}

// --- What assistive technology is told ------------------------------------

void EditBox::NotifyInserted(qsizetype at, const std::string& bytes) {
  QAccessibleTextInsertEvent event(this, static_cast<int>(at),
                                   Decode(bytes, 0, static_cast<qsizetype>(bytes.size())));
  QAccessible::updateAccessibility(&event);
}

void EditBox::NotifyRemoved(qsizetype at, const std::string& bytes) {
  QAccessibleTextRemoveEvent event(this, static_cast<int>(at),
                                   Decode(bytes, 0, static_cast<qsizetype>(bytes.size())));
  QAccessible::updateAccessibility(&event);
}

void EditBox::NotifyCursor() {
  QAccessibleTextCursorEvent event(this, static_cast<int>(cursor_));
  QAccessible::updateAccessibility(&event);
}

void EditBox::NotifySelection() {
  QAccessibleTextSelectionEvent event(this, static_cast<int>(std::min(cursor_, anchor_)),
                                      static_cast<int>(std::max(cursor_, anchor_)));
  event.setCursorPosition(static_cast<int>(cursor_));
  QAccessible::updateAccessibility(&event);
}
