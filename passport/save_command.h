// The save button's command: snapshot, checks, then the error box or the file
// and the result box.
#ifndef PASSPORT_SAVE_COMMAND_H_
#define PASSPORT_SAVE_COMMAND_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "passport/file_layer.h"
#include "passport/work_passport.h"

namespace passport {

/// Message-box style bits the command uses.
inline constexpr std::uint32_t kMbIconError = 0x10;
inline constexpr std::uint32_t kMbIconInformation = 0x40;

/// What the command needs of the window. A failure is reported by the
/// EInOutError that leaves the command, for the window's failure display.
class WindowOperations {
 public:
  virtual ~WindowOperations() = default;
  /// The whole text of the named edit box or memo, in Windows-1251.
  virtual std::string ReadText(std::string_view control) = 0;
  /// Whether the named radio button is selected or the check box ticked.
  virtual bool ReadChecked(std::string_view control) = 0;
  /// Shows a modal box with one OK button and waits until it is closed;
  /// returns the button pressed. Text and caption are Windows-1251.
  virtual int ShowMessageBox(std::string_view text, std::string_view caption,
                             std::uint32_t flags) = 0;
};

/// Every passport control read once, in the record's order.
WorkPassport TakeSnapshot(WindowOperations& window);

/// The save command of the save button: throws EInOutError when the file
/// system fails, after which no result box has been shown.
void Button1Click(WindowOperations& window);

/// The same, writing through |layer|.
void Button1Click(WindowOperations& window, FileLayer& layer);

}  // namespace passport

#endif  // PASSPORT_SAVE_COMMAND_H_
