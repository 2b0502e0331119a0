// The memo of the window: several lines, CR LF between them in its text.
#ifndef QT_MEMO_EDIT_H_
#define QT_MEMO_EDIT_H_

#include <QPlainTextEdit>
#include <string>

/// A multi-line box that takes only what Windows-1251 can hold.
class MemoEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit MemoEdit(QWidget* parent = nullptr);

  /// The whole text exactly as shown, lines joined by CR LF, in Windows-1251.
  std::string Windows1251Text() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
};

#endif  // QT_MEMO_EDIT_H_
