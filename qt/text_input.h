// What the boxes take: nothing that Windows-1251 cannot hold, so the file
// never differs from what the screen shows.
#ifndef QT_TEXT_INPUT_H_
#define QT_TEXT_INPUT_H_

#include <QString>
#include <QValidator>
#include <string>
#include <string_view>

class QLineEdit;

/// Refuses an edit of a single-line box that brings in a character outside
/// Windows-1251, and keeps only the first line of a pasted text.
class LineInputFilter final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

/// Puts the filter on |edit|, which then takes text of any length; a refused
/// edit beeps.
void FilterLineInput(QLineEdit* edit, const LineInputFilter* filter);

/// Whether every character of |text| has a Windows-1251 byte.
bool FitsWindows1251(const QString& text);

/// The text in Windows-1251; throws std::range_error naming |control| when a
/// character cannot be held, which the input filters make unreachable.
std::string ToWindows1251(const QString& text, const char* control);

/// Windows-1251 bytes as text; every byte has its character.
QString FromWindows1251(std::string_view bytes);

#endif  // QT_TEXT_INPUT_H_
