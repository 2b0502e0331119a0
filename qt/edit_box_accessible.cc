/*
 * Answers the accessibility framework's questions about an EditBox and sends it events when the
 * box changes. The factory registered here wraps a box in an adapter that keeps no text or caret
 * of its own: it reads both from the box at each call and passes edits to the box's Replace().
 * Offsets are the box's character positions, narrowed to int. In the other direction, the Tell
 * functions build an event and deliver it before they return; those for caret and selection read
 * the box then, so they must be called after it has changed.
 */
#include "qt/edit_box_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

#include "qt/accessible_text.h"
#include "qt/edit_box.h"

namespace {

// What assistive technology reads and writes of a box: its text, caret and
// selection; a text written to it meets the same guard as a typed one.
class EditBoxAccessible final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
 public:
  explicit EditBoxAccessible(EditBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

  // The result is a void pointer, so each cast must name the exact base: with several bases their
  // subobjects lie at different addresses, and a plain this would point to the wrong one.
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
    // Replaces the full range rather than calling EditBox::setText(), which would start the undo
    // history anew.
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
  // The box has a single selection, so adding one replaces what was selected.
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) Box()->deselect();
  }
  void setSelection(int /*index*/, int start, int end) override {
    // An end before the start gives a negative length, which selects backwards: 12 and 3 become
    // length -9, with the caret left at 3.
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
  // The order matters: the view follows the caret, so going to the start last leaves the start
  // showing even when the stretch is wider than the box. The caret stays at the start.
  void scrollToSubstring(int start, int end) override {
    Box()->setCursorPosition(end);
    Box()->setCursorPosition(start);
  }
  QString attributes(int offset, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    // With no formatting to report, the whole text is one run with an empty description. The end
    // itself counts as inside: of 33 characters, offset 33 gives 0 to 33, and 34 gives -1 and -1.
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

  // The end is exclusive: 8 and 13 remove the five characters 8 to 12.
  void deleteText(int start, int end) override { Box()->Replace(start, end - start, QString()); }
  void insertText(int offset, const QString& text) override { Box()->Replace(offset, 0, text); }
  void replaceText(int start, int end, const QString& text) override {
    Box()->Replace(start, end - start, text);
  }

 private:
  // The cast holds because the factory below makes this adapter only for objects matched to the
  // EditBox class.
  EditBox* Box() const { return static_cast<EditBox*>(object()); }

  QString Near(int offset, QAccessible::TextBoundaryType boundary, TextItemPlace place, int* start,
               int* end) const {
    // By the toolkit's convention -2 is the caret, and -1 the text's end.
    if (offset == -2) offset = cursorPosition();
    const int length = characterCount();
    if (boundary == QAccessible::CharBoundary || boundary == QAccessible::WordBoundary ||
        boundary == QAccessible::SentenceBoundary) {
      const EditBox* box = Box();
      // The lambda turns the from and to it is asked for into Mid()'s start and length, so only
      // the requested stretch is copied. An offset of -1 is passed on as it is.
      return TextItemNear(
          length, [box](int from, int to) { return box->Mid(from, to - from); }, offset, boundary,
          place, start, end);
    }
    // A line, a paragraph or the whole: the box's one line, whatever the
    // offset in it; nothing comes before or after it.
    if (offset == -1) offset = length;
    *start = *end = -1;
    // In a text of 33 characters, -1 has become 33 and gets the whole line, while 34 gets an empty
    // string with both bounds -1.
    if (place != TextItemPlace::kAt || length == 0 || offset < 0 || offset > length) return {};
    *start = 0;
    *end = length;
    return Box()->text();
  }
};

// Null tells the framework that this factory does not serve the class, so it goes on looking. It
// owns the adapter returned.
QAccessibleInterface* EditBoxInterface(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("EditBox") && object != nullptr && object->isWidgetType()) {
    return new EditBoxAccessible(static_cast<EditBox*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallEditBoxAccessible() {
  // The static's initializer runs once, so repeated calls register the factory a single time.
  static const bool installed = [] {
    QAccessible::installFactory(EditBoxInterface);
    return true;
  }();
  (void)installed;
}

void TellTextChanged(EditBox* box, qsizetype at, std::string_view removed,
                     std::string_view inserted) {
  const int position = static_cast<int>(at);
  // A replacement goes out as one update event, not as a removal and an insertion; when both sides
  // are empty nothing is sent.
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

// Without a selection selectionStart() is -1, so an empty range at the caret is sent instead:
// caret 12 gives 12 to 12.
void TellSelectionChanged(EditBox* box) {
  const int cursor = static_cast<int>(box->cursorPosition());
  const int start = box->hasSelectedText() ? static_cast<int>(box->selectionStart()) : cursor;
  const int end = box->hasSelectedText() ? static_cast<int>(box->selectionEnd()) : cursor;
  QAccessibleTextSelectionEvent event(box, start, end);
  // The event's constructor takes the caret to be at the end, which is wrong for a selection made
  // backwards, so the real position is set.
  event.setCursorPosition(cursor);
  QAccessible::updateAccessibility(&event);
}
