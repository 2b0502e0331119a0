#include "qt/accessible_text.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

// How far either side of the offset the first stretch reaches. An item that
// reaches its edge, or comes within a quarter of it, is looked for again in
// a stretch eight times as wide, so that an item as long as the text costs
// little more than the whole text looked at once: how a character is parted
// from the next depends on a few characters around it, so what lies well
// inside a stretch is what the whole text gives.
constexpr qint64 kFirstReach = 256;
constexpr qint64 kGrowth = 8;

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

}  // namespace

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
  for (qint64 reach = kFirstReach;;
       // A stretch that would take in half the text or more takes it all.
       reach = reach * kGrowth * 2 >= length ? length : reach * kGrowth) {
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
