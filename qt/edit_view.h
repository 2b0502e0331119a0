// What the single-line box shows of its text: the part of the line that
// fits, laid out with a margin either side so that a text of megabytes costs
// a key what the visible part costs, scrolled as the toolkit's box scrolls,
// with the input method's unfinished text at the caret; and where on the
// screen each place of the text is.
#ifndef QT_EDIT_VIEW_H_
#define QT_EDIT_VIEW_H_

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <functional>
#include <string_view>

#include "qt/edit_model.h"

class QPainter;
class QPalette;
class QWidget;
struct CharacterWidths;

/// The character that a byte of the box's text stands for.
QChar BoxCharacter(unsigned char byte);
/// The box's bytes as text.
QString BoxCharacters(std::string_view bytes);

/// The view of one box's model, drawn on its widget.
class EditView {
 public:
  using Position = EditModel::Position;

  /// The input method's text that is not the box's yet: shown at the caret,
  /// with the input method's own caret and formats in it.
  struct Composition {
    QString text;
    int cursor = 0;
    bool cursor_visible = true;
    QList<QTextLayout::FormatRange> formats;
  };

  /// Shows |model| on |widget| (its font, style and palette) within the text
  /// area that |text_area| gives in the widget's coordinates.
  EditView(const EditModel& model, const QWidget& widget, std::function<QRect()> text_area);
  ~EditView();

  /// The text, the font or the area changed: laid out anew when next needed.
  void Invalidate() { layout_valid_ = false; }
  /// The font changed: its widths are found again.
  void FontChanged();
  /// Shows the text from its start again, as a text set anew shows.
  void ScrollToStart();
  /// Keeps the caret in view as the toolkit's box does: a text that fits
  /// shows from its start; otherwise a caret that left the view brings it
  /// along, standing at the edge it crossed, and a text that ends short of
  /// the right edge is drawn up to it.
  void FollowCursor();

  bool Composing() const { return !composition_.text.isEmpty(); }
  const Composition& composition() const { return composition_; }
  void SetComposition(Composition composition);

  /// Where the caret is drawn, in the widget's coordinates.
  QRect CursorRect() const;
  /// The widget's rectangle of the character at |position|, empty when it
  /// does not show.
  QRect CharacterRect(Position position) const;
  /// The position nearest to |point| in the widget's coordinates.
  Position PositionAt(QPoint point) const;
  /// Where in the composition |point| is, from 0 before its first character
  /// to its length after its last, or -1 when it is not on it.
  int CompositionPlaceAt(QPoint point) const;

  /// Draws the text and its selection within the text area, and the caret
  /// when |caret|.
  void Draw(QPainter& painter, const QPalette& colours, bool caret) const;

 private:
  const CharacterWidths& Widths() const;
  qreal Advance(Position position) const;
  qreal MinimumAdvance() const;
  /// How wide the line of text is drawn, within the area's margins.
  int LineWidth() const;
  QRect LineRect() const;
  int CursorWidth() const;
  void Relayout() const;
  Position SliceEnd(Position from, qreal width) const;
  /// The caret's place in the laid-out part, the composition's caret in it.
  int CaretInSlice() const;
  int XOf(int position) const;
  /// Scrolls so that |position| (a caret place of the text) stands at |x|.
  void Place(Position position, int x);

  const EditModel& model_;
  const QWidget& widget_;
  std::function<QRect()> text_area_;

  // The first character laid out and how many pixels of it lie left of the
  // text area.
  Position first_ = 0;
  int shift_ = 0;
  // The laid-out part, [slice_from_, slice_to_), with the composition at
  // the caret.
  mutable QTextLayout layout_;
  mutable Position slice_from_ = 0;
  mutable Position slice_to_ = -1;
  mutable bool layout_valid_ = false;
  mutable int line_height_ = 0;
  // Shared by every box with the same font; found when first needed.
  mutable const CharacterWidths* widths_ = nullptr;

  Composition composition_;
};

#endif  // QT_EDIT_VIEW_H_
