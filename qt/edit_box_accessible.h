// What assistive technology reads and writes of the single-line box: its
// text, caret and selection, the character, word or sentence around an
// offset, and edits, which meet the same guard as typing; and what it is
// told when they change. A box may hold megabytes: every question is
// answered from the part of the text it is about.
#ifndef QT_EDIT_BOX_ACCESSIBLE_H_
#define QT_EDIT_BOX_ACCESSIBLE_H_

#include <QtGlobal>
#include <string_view>

class EditBox;

/// Lets assistive technology reach every EditBox through the box's own
/// interface; safe to call more than once.
void InstallEditBoxAccessible();

/// Tells assistive technology that at |at| of |box|, |removed| gave way to
/// |inserted| (the box's bytes).
void TellTextChanged(EditBox* box, qsizetype at, std::string_view removed,
                     std::string_view inserted);
/// Tells assistive technology where the caret of |box| stands now.
void TellCursorMoved(EditBox* box);
/// Tells assistive technology what |box| has selected now.
void TellSelectionChanged(EditBox* box);

#endif  // QT_EDIT_BOX_ACCESSIBLE_H_
