// The program's one window: the identifier, four pages of passport fields and
// the save button.
#ifndef QT_TFORM1_H_
#define QT_TFORM1_H_

#include <QWidget>
#include <memory>

#include "passport/save_command.h"

namespace Ui {
class TForm1;
}
class FormControls;
class WindowKeys;

/// The main window, built from its fixed description; the only thing the
/// program changes in it is which author panel shows.
class TForm1 final : public QWidget, public passport::WindowOperations {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  /// The save command of the save button.
  void Button1Click(QObject* Sender);
  /// The work is individual: its author's panel shows, the collective's hides.
  void rindClick(QObject* Sender);
  /// The work is collective: the collective's panel shows, the author's hides.
  void rcolClick(QObject* Sender);

  std::string ReadText(std::string_view control) override;
  bool ReadChecked(std::string_view control) override;
  int ShowMessageBox(std::string_view text, std::string_view caption, std::uint32_t flags) override;

 protected:
  bool focusNextPrevChild(bool next) override;

 private:
  // Shows and hides the author panels as the rules say for |button|.
  static void ShowAuthorPanels(std::string_view button);

  std::unique_ptr<Ui::TForm1> ui_;
  std::unique_ptr<FormControls> controls_;
  WindowKeys* keys_ = nullptr;
};

/// The main window while it exists.
extern TForm1* Form1;

#endif  // QT_TFORM1_H_
