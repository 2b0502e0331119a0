// What assistive technology asks of a text around an offset, answered as the
// toolkit's text interface answers it from a copy of the whole text, but
// from a stretch of the text around the offset: a box of megabytes is asked
// at every caret move.
#ifndef QT_ACCESSIBLE_TEXT_H_
#define QT_ACCESSIBLE_TEXT_H_

#include <QAccessible>
#include <QString>
#include <functional>

/// Where an item asked for lies from the offset.
enum class TextItemPlace { kBefore, kAt, kAfter };

/// The character, word or sentence (|boundary|) |place| |offset| of a text
/// of |length| characters whose stretches [from, to) |mid| hands out, and
/// its span in |start| and |end| (-1 and -1 for none). A wider stretch is
/// looked at when the item reaches near its edge. At the text's end, where
/// the toolkit's answer never comes (Qt 6.4), the item is the one that ends
/// there; at the start of a text that begins with no item, the one that
/// begins there.
QString TextItemNear(int length, const std::function<QString(int, int)>& mid, int offset,
                     QAccessible::TextBoundaryType boundary, TextItemPlace place, int* start,
                     int* end);

#endif  // QT_ACCESSIBLE_TEXT_H_
