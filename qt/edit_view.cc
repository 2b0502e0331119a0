#include "qt/edit_view.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTextLine>
#include <QTextOption>
#include <QWidget>
#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "passport/cp1251.h"

namespace {

// The toolkit's single-line box keeps its text this far from the frame.
constexpr int kHorizontalMargin = 2;
// A text this much wider than the box is laid out around the caret, so that
// drawing and hit-testing need no second layout near the box's edges.
constexpr int kSliceSlack = 64;

constexpr std::array<char16_t, 256> MakeCharacters() {
  std::array<char16_t, 256> characters{};
  for (int byte = 0; byte < 256; ++byte) {
    characters[static_cast<std::size_t>(byte)] =
        static_cast<char16_t>(passport::cp1251::ToCodePoint(static_cast<unsigned char>(byte)));
  }
  return characters;
}
constexpr std::array<char16_t, 256> kCharacters = MakeCharacters();

// A control character would be drawn as a box; the toolkit's box shows a
// blank for it, and so does this one. Tab stays what it is.
QChar Shown(QChar c) { return c.unicode() < 0x20 && c != u'\t' ? QChar(u' ') : c; }

}  // namespace

QChar BoxCharacter(unsigned char byte) { return QChar(kCharacters[byte]); }

QString BoxCharacters(std::string_view bytes) {
  QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* data = out.data();
  for (unsigned char byte : bytes) *data++ = BoxCharacter(byte);
  return out;
}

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
    const qreal advance = metrics.horizontalAdvance(Shown(QChar(kCharacters[byte])));
    table->of[byte] = advance;
    if (advance > 0) table->min = std::min(table->min, advance);
    table->max = std::max(table->max, advance);
  }
  known.emplace_back(font, std::move(table));
  return *known.back().second;
}

}  // namespace

EditView::EditView(const EditModel& model, const QWidget& widget, std::function<QRect()> text_area)
    : model_(model), widget_(widget), text_area_(std::move(text_area)) {}

EditView::~EditView() = default;

void EditView::FontChanged() {
  widths_ = nullptr;
  Invalidate();
}

void EditView::ScrollToStart() {
  first_ = 0;
  shift_ = 0;
  Invalidate();
}

void EditView::SetComposition(Composition composition) {
  composition_ = std::move(composition);
  Invalidate();
}

const CharacterWidths& EditView::Widths() const {
  if (widths_ == nullptr) widths_ = &CharacterWidthsFor(widget_.font());
  return *widths_;
}

qreal EditView::Advance(Position position) const {
  return Widths().of[static_cast<unsigned char>(model_.Text()[static_cast<std::size_t>(position)])];
}

qreal EditView::MinimumAdvance() const { return std::max<qreal>(Widths().min, 1); }

int EditView::LineWidth() const {
  return std::max(1, text_area_().width() - 2 * kHorizontalMargin);
}

QRect EditView::LineRect() const {
  const QRect r = text_area_();
  Relayout();
  const int top = r.y() + (r.height() - line_height_ + 1) / 2;
  return {r.x() + kHorizontalMargin, top, LineWidth(), line_height_};
}

int EditView::CursorWidth() const {
  return widget_.style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &widget_);
}

EditView::Position EditView::SliceEnd(Position from, qreal width) const {
  const Position n = model_.Length();
  qreal sum = 0;
  Position end = from;
  const qreal wanted = width + kSliceSlack + 2 * Widths().max;
  while (end < n && sum <= wanted) sum += Advance(end++);
  return end;
}

void EditView::Relayout() const {
  if (layout_valid_) return;
  layout_valid_ = true;
  const std::string& text = model_.Text();
  slice_from_ = std::min(first_, model_.Length());
  slice_to_ = SliceEnd(slice_from_, LineWidth() + shift_);
  QString shown(slice_to_ - slice_from_, Qt::Uninitialized);
  QChar* out = shown.data();
  for (Position i = slice_from_; i < slice_to_; ++i) {
    out[i - slice_from_] = Shown(BoxCharacter(static_cast<unsigned char>(text[std::size_t(i)])));
  }
  layout_.clearLayout();
  layout_.setText(shown);
  layout_.setFont(widget_.font());
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout_.setTextOption(option);
  layout_.setCacheEnabled(true);
  const Position cursor = model_.Cursor();
  const bool composing = Composing() && cursor >= slice_from_ && cursor <= slice_to_;
  layout_.setPreeditArea(composing ? static_cast<int>(cursor - slice_from_) : -1,
                         composing ? composition_.text : QString());
  QList<QTextLayout::FormatRange> formats;
  if (composing) {
    for (QTextLayout::FormatRange range : composition_.formats) {
      range.start += static_cast<int>(cursor - slice_from_);
      formats.append(range);
    }
  }
  layout_.setFormats(formats);
  layout_.beginLayout();
  layout_.createLine();
  layout_.endLayout();
  // The line is as tall as the shown characters with an x, as the toolkit's
  // box counts it.
  const QFontMetrics metrics = widget_.fontMetrics();
  line_height_ = std::max(metrics.boundingRect(shown + u'x').height(), metrics.height());
}

int EditView::CaretInSlice() const {
  return static_cast<int>(model_.Cursor() - slice_from_) + (Composing() ? composition_.cursor : 0);
}

int EditView::XOf(int position) const { return qRound(layout_.lineAt(0).cursorToX(position)); }

void EditView::Place(Position position, int target) {
  qreal sum = 0;
  Position k = position;
  while (k > 0 && sum < target) sum += Advance(--k);
  first_ = k;
  shift_ = 0;
  for (int round = 0; round < 64; ++round) {
    Invalidate();
    Relayout();
    const int extra = position == model_.Cursor()
                          ? CaretInSlice() - static_cast<int>(model_.Cursor() - slice_from_)
                          : 0;
    const int x = XOf(static_cast<int>(position - first_) + extra);
    if (x >= target || first_ == 0) {
      shift_ = std::max(0, x - target);
      break;
    }
    --first_;  // the guess fell short: kerning made the text narrower
  }
  Invalidate();
}

void EditView::FollowCursor() {
  const int width = LineWidth();
  const Position n = model_.Length();
  const Position cursor = model_.Cursor();
  if (n == 0 && !Composing()) {
    ScrollToStart();
    return;
  }
  if (static_cast<qreal>(n + composition_.text.size()) <= width / MinimumAdvance() + 2) {
    const Position first = first_;
    const int shift = shift_;
    ScrollToStart();
    Relayout();
    if (qRound(layout_.lineAt(0).naturalTextWidth()) + 1 <= width) return;
    first_ = first;
    shift_ = shift;
    Invalidate();
  }
  if (cursor < first_ || (cursor == first_ && shift_ > 0 && !Composing())) {
    first_ = cursor;
    shift_ = 0;
    Invalidate();
    return;
  }
  Relayout();
  const bool caret_in_view = cursor <= slice_to_;
  const int x = caret_in_view ? XOf(CaretInSlice()) - shift_ : width;
  if (x >= width) {
    Place(cursor, width - 1);
    return;
  }
  if (x < 0) {
    first_ = cursor;
    shift_ = 0;
    Invalidate();
    return;
  }
  if (slice_to_ == n) {
    const int used = qRound(layout_.lineAt(0).naturalTextWidth()) + 1;
    // The toolkit's box aligns the text's drawn width, which takes in the
    // last glyph's overhang, not the caret's place after it.
    const int overhang =
        used - 1 - XOf(static_cast<int>(layout_.text().size() + layout_.preeditAreaText().size()));
    if (used - shift_ < width && (first_ > 0 || shift_ > 0)) Place(n, width - 2 - overhang);
  }
}

QRect EditView::CursorRect() const {
  Relayout();
  const QRect line = LineRect();
  const int x = XOf(CaretInSlice()) - shift_;
  return {line.x() + x - 5, line.y(), CursorWidth() + 9, qRound(layout_.lineAt(0).height()) + 1};
}

QRect EditView::CharacterRect(Position position) const {
  Relayout();
  if (position < slice_from_ || position >= slice_to_) return {};
  const QRect line = LineRect();
  const int x1 = XOf(static_cast<int>(position - slice_from_)) - shift_;
  const int x2 = XOf(static_cast<int>(position + 1 - slice_from_)) - shift_;
  if (x2 <= 0 || x1 >= line.width()) return {};
  return {line.x() + x1, line.y(), std::max(1, x2 - x1), line.height()};
}

EditView::Position EditView::PositionAt(QPoint point) const {
  Relayout();
  const QRect line = LineRect();
  const Position n = model_.Length();
  qreal x = point.x() - line.x() + shift_;
  if (x < 0) {
    // Left of the laid-out part: counted back over the characters before it,
    // to the nearer edge of the one under the point, the left on a tie, as
    // the toolkit's hit test goes.
    Position k = slice_from_;
    qreal advance = 0;
    while (k > 0 && x < 0) {
      advance = Advance(k - 1);
      x += advance;
      --k;
    }
    return x >= 0 && 2 * x > advance ? k + 1 : k;
  }
  const QTextLine text_line = layout_.lineAt(0);
  if (x > text_line.naturalTextWidth() && slice_to_ < n) {
    qreal sum = text_line.naturalTextWidth();
    qreal advance = 0;
    Position k = slice_to_;
    while (k < n && sum < x) {
      advance = Advance(k);
      sum += advance;
      ++k;
    }
    return sum >= x && 2 * (sum - x) >= advance ? k - 1 : k;
  }
  Position position = slice_from_ + text_line.xToCursor(x, QTextLine::CursorBetweenCharacters);
  // The input method's text is not the box's.
  const Position cursor = model_.Cursor();
  if (Composing() && position > cursor) {
    position = std::max<Position>(cursor, position - composition_.text.size());
  }
  return std::clamp<Position>(position, 0, n);
}

int EditView::CompositionPlaceAt(QPoint point) const {
  if (!Composing()) return -1;
  Relayout();
  const Position cursor = model_.Cursor();
  if (cursor < slice_from_ || cursor > slice_to_) return -1;
  const qreal x = point.x() - LineRect().x() + shift_;
  const int place = layout_.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters) -
                    static_cast<int>(cursor - slice_from_);
  return place >= 0 && place <= composition_.text.size() ? place : -1;
}

void EditView::Draw(QPainter& painter, const QPalette& colours, bool caret) const {
  const QRect r = text_area_();
  Relayout();
  const QRect line = LineRect();
  const QTextLine text_line = layout_.lineAt(0);
  // The baseline stays where the font puts it, whatever the line's own.
  const QPoint top_left =
      line.topLeft() - QPoint(shift_, qRound(text_line.ascent()) - widget_.fontMetrics().ascent());
  painter.setPen(colours.text().color());
  const auto selected = [&colours](int start, int length) {
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = length;
    range.format.setBackground(colours.brush(QPalette::Highlight));
    range.format.setForeground(colours.brush(QPalette::HighlightedText));
    return range;
  };
  const Position cursor = model_.Cursor();
  const bool selection = model_.HasSelection();
  const Position selection_start = model_.SelectionStart();
  const Position selection_end = model_.SelectionEnd();
  QList<QTextLayout::FormatRange> selections;
  if (selection) {
    const Position from = std::clamp(selection_start, slice_from_, slice_to_);
    const Position to = std::clamp(selection_end, slice_from_, slice_to_);
    if (to > from) {
      int start = static_cast<int>(from - slice_from_);
      // The input method's text at the caret inside the selection moves it on.
      if (Composing() && cursor <= from) start += static_cast<int>(composition_.text.size());
      selections.append(selected(start, static_cast<int>(to - from)));
    }
  }
  layout_.draw(&painter, top_left, selections, r);
  // The toolkit's box lays out the whole line, so the characters just left
  // of the view still show in the margin; the few that can reach it are
  // laid out apart and end where the view begins.
  if (slice_from_ > 0) {
    Position from = slice_from_;
    for (qreal width = 0; from > 0 && width < kHorizontalMargin + Widths().max; --from) {
      width += Advance(from - 1);
    }
    QString shown = BoxCharacters(
        std::string_view(model_.Text())
            .substr(static_cast<std::size_t>(from), static_cast<std::size_t>(slice_from_ - from)));
    for (QChar& c : shown) c = Shown(c);
    QTextLayout lead(shown, widget_.font());
    lead.setTextOption(layout_.textOption());
    lead.beginLayout();
    const QTextLine lead_line = lead.createLine();
    lead.endLayout();
    QList<QTextLayout::FormatRange> lead_selections;
    if (selection && selection_start < slice_from_ && selection_end > from) {
      const Position start = std::max(selection_start, from);
      lead_selections.append(
          selected(static_cast<int>(start - from),
                   static_cast<int>(std::min(selection_end, slice_from_) - start)));
    }
    lead.draw(&painter,
              QPointF(top_left) - QPointF(lead_line.cursorToX(static_cast<int>(shown.size())), 0),
              lead_selections, r);
  }
  if (caret && (!Composing() || composition_.cursor_visible) && cursor >= slice_from_ &&
      cursor <= slice_to_) {
    layout_.drawCursor(&painter, top_left, CaretInSlice(), CursorWidth());
  }
}
