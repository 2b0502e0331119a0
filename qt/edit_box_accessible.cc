#include "qt/edit_box_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <functional>

#include "qt/edit_box.h"

namespace {

// Where an item asked for lies from the offset.
enum class TextItemPlace { kBefore, kAt, kAfter };

// How far either side of the offset the first stretch reaches. An item that
// reaches its edge, or comes within a quarter of it, is looked for again in
// a stretch twice as wide: how a character is parted from the next depends
// on a few characters around it, so what lies well inside a stretch is what
// the whole text gives.
constexpr qint64 kFirstReach = 256;

constexpr QTextBoundaryFinder::BoundaryReasons kItem =
    QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;

QTextBoundaryFinder::BoundaryType FinderType(QAccessible::TextBoundaryType boundary) {
  switch (boundary) {
    case QAccessible::WordBoundary:
      return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
      return QTextBoundaryFinder::Sentence;
    default:
      return QTextBoundaryFinder::Grapheme;
  }
}

bool AtItem(const QTextBoundaryFinder& finder) { return (finder.boundaryReasons() & kItem) != 0; }

// The item found in one stretch of the text, |from| characters in, and
// whether the whole text would give the same.
struct Found {
  int start = -1;
  int end = -1;
  bool sure = true;
};

// The toolkit's walks, on the stretch; positions are the stretch's own.
Found Before(QTextBoundaryFinder& finder, bool open_before, int margin) {
  Found found;
  do {
    if (AtItem(finder)) break;
  } while (finder.toPreviousBoundary() > 0);
  found.end = static_cast<int>(finder.position());
  while (finder.toPreviousBoundary() > 0) {
    if (AtItem(finder)) break;
  }
  found.start = static_cast<int>(finder.position());
  found.sure = !open_before || found.start >= margin;
  return found;
}

Found After(QTextBoundaryFinder& finder, int length, bool open_after, int margin) {
  const auto next_item = [&] {
    for (;;) {
      const qsizetype next = finder.toNextBoundary();
      if (AtItem(finder) || next < 0 || next >= length) break;
    }
    return static_cast<int>(finder.position());
  };
  Found found;
  found.start = next_item();
  found.end = next_item();
  found.sure = !open_after || (found.end >= 0 && length - found.end >= margin);
  if (found.start < 0 || found.end < 0 || found.start == found.end) found.start = found.end = -1;
  return found;
}

Found At(QTextBoundaryFinder& finder, int length, bool open_before, bool open_after, int margin) {
  do {
    if (AtItem(finder)) break;
  } while (finder.toPreviousBoundary() > 0);
  Found found;
  found.start = static_cast<int>(finder.position());
  found.sure = !open_before || found.start >= margin;
  // The toolkit looks for the end of an item that starts at the text's end
  // for ever; the item there is the one that ends there.
  if (found.start == length && !open_after) {
    found.end = length;
    while (finder.toPreviousBoundary() > 0) {
      if (AtItem(finder)) break;
    }
    found.start = static_cast<int>(finder.position());
    found.sure = !open_before || found.start >= margin;
    return found;
  }
  // It walks on from before the text's start, where there is no boundary to
  // find, for ever too; the item there starts with the text.
  if (found.start < 0) {
    found.start = 0;
    finder.setPosition(0);
  }
  found.end = length;
  for (;;) {
    const qsizetype next = finder.toNextBoundary();
    if (next < 0 || next >= length) break;
    if (AtItem(finder)) {
      found.end = static_cast<int>(next);
      break;
    }
  }
  found.sure = found.sure && (!open_after || length - found.end >= margin);
  return found;
}

// The character, word or sentence (|boundary|) |place| |offset| of a text of
// |length| characters whose stretches [from, to) |mid| hands out, and its
// span in |start| and |end|: what the toolkit's text interface answers from
// a copy of the whole text, answered from a stretch around the offset (a
// wider one when the item reaches near its edge). At the text's end, where
// the toolkit's answer never comes, the item is the one that ends there.
QString TextItemNear(int length, const std::function<QString(int, int)>& mid, int offset,
                     QAccessible::TextBoundaryType boundary, TextItemPlace place, int* start,
                     int* end) {
  if (offset == -1) offset = length;
  *start = *end = -1;
  switch (place) {
    case TextItemPlace::kBefore:
      if (length == 0 || offset <= 0 || offset > length) return {};
      break;
    case TextItemPlace::kAt:
      if (length == 0 || offset < 0 || offset > length) return {};
      if (offset == length && boundary == QAccessible::CharBoundary) return {};
      break;
    case TextItemPlace::kAfter:
      if (length == 0 || offset < 0 || offset >= length) return {};
      break;
  }
  for (qint64 reach = kFirstReach;; reach *= 2) {
    const int from = static_cast<int>(std::max<qint64>(0, offset - reach));
    const int to = static_cast<int>(std::min<qint64>(length, offset + reach));
    const bool open_before = from > 0;
    const bool open_after = to < length;
    const int margin = static_cast<int>(reach / 4);
    const QString stretch = mid(from, to);
    const int size = to - from;
    QTextBoundaryFinder finder(FinderType(boundary), stretch);
    finder.setPosition(offset - from);
    Found found;
    switch (place) {
      case TextItemPlace::kBefore:
        found = Before(finder, open_before, margin);
        break;
      case TextItemPlace::kAt:
        found = At(finder, size, open_before, open_after, margin);
        break;
      case TextItemPlace::kAfter:
        found = After(finder, size, open_after, margin);
        break;
    }
    if (!found.sure) continue;
    *start = found.start < 0 ? -1 : from + found.start;
    *end = found.end < 0 ? -1 : from + found.end;
    return found.start < 0 ? QString() : stretch.mid(found.start, found.end - found.start);
  }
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

  // The toolkit's answers, each from a copy of the whole text; here from
  // the stretch of it that the item lies in.
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    return Near(offset, boundary, TextItemPlace::kBefore, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    return Near(offset, boundary, TextItemPlace::kAt, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    return Near(offset, boundary, TextItemPlace::kAfter, start, end);
  }

  void deleteText(int start, int end) override { Box()->Replace(start, end - start, QString()); }
  void insertText(int offset, const QString& text) override { Box()->Replace(offset, 0, text); }
  void replaceText(int start, int end, const QString& text) override {
    Box()->Replace(start, end - start, text);
  }

 private:
  EditBox* Box() const { return static_cast<EditBox*>(object()); }

  QString Near(int offset, QAccessible::TextBoundaryType boundary, TextItemPlace place, int* start,
               int* end) const {
    // By the toolkit's convention -2 is the caret, and -1 the text's end.
    if (offset == -2) offset = cursorPosition();
    const int length = characterCount();
    if (boundary == QAccessible::CharBoundary || boundary == QAccessible::WordBoundary ||
        boundary == QAccessible::SentenceBoundary) {
      const EditBox* box = Box();
      return TextItemNear(
          length, [box](int from, int to) { return box->Mid(from, to - from); }, offset, boundary,
          place, start, end);
    }
    // A line, a paragraph or the whole: the box's one line, whatever the
    // offset in it; nothing comes before or after it.
    if (offset == -1) offset = length;
    *start = *end = -1;
    if (place != TextItemPlace::kAt || length == 0 || offset < 0 || offset > length) return {};
    *start = 0;
    *end = length;
    return Box()->text();
  }
};

QAccessibleInterface* EditBoxInterface(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("EditBox") && object != nullptr && object->isWidgetType()) {
    return new EditBoxAccessible(static_cast<EditBox*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallEditBoxAccessible() {
  static const bool installed = [] {
    QAccessible::installFactory(EditBoxInterface);
    return true;
  }();
  (void)installed;
}

void TellTextChanged(EditBox* box, qsizetype at, std::string_view removed,
                     std::string_view inserted) {
  const int position = static_cast<int>(at);
  if (!removed.empty() && !inserted.empty()) {
    QAccessibleTextUpdateEvent event(box, position, BoxCharacters(removed),
                                     BoxCharacters(inserted));
    QAccessible::updateAccessibility(&event);
  } else if (!removed.empty()) {
    QAccessibleTextRemoveEvent event(box, position, BoxCharacters(removed));
    QAccessible::updateAccessibility(&event);
  } else if (!inserted.empty()) {
    QAccessibleTextInsertEvent event(box, position, BoxCharacters(inserted));
    QAccessible::updateAccessibility(&event);
  }
}

void TellCursorMoved(EditBox* box) {
  QAccessibleTextCursorEvent event(box, static_cast<int>(box->cursorPosition()));
  QAccessible::updateAccessibility(&event);
}

void TellSelectionChanged(EditBox* box) {
  const int cursor = static_cast<int>(box->cursorPosition());
  const int start = box->hasSelectedText() ? static_cast<int>(box->selectionStart()) : cursor;
  const int end = box->hasSelectedText() ? static_cast<int>(box->selectionEnd()) : cursor;
  QAccessibleTextSelectionEvent event(box, start, end);
  event.setCursorPosition(cursor);
  QAccessible::updateAccessibility(&event);
}
