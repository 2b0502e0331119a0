#include "passport/in_out_error.h"

namespace passport {

std::string InOutErrorMessage(int code) {
  // The runtime's own table, English in a Russian program and with its gaps
  // (a sharing violation or a full disk is shown only by its number): these
  // are the platform's words for a failed file, so none is translated,
  // reworded or added.
  switch (code) {
    case 2:
      return "File not found";
    case 3:
      return "Invalid filename";
    case 4:
      return "Too many open files";
    case 5:
      return "File access denied";
    case 100:
      return "Read beyond end of file";
    case 101:
      return "Disk full";
    case 106:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

}  // namespace passport
