// The failure of a file-system step, as the user is told of it.
#ifndef PASSPORT_IN_OUT_ERROR_H_
#define PASSPORT_IN_OUT_ERROR_H_

#include <stdexcept>
#include <string>

namespace passport {

/// The runtime's message for a system error code, without a final period.
std::string InOutErrorMessage(int code);

/// A failed create, write or close of the passport file, with the system
/// error code of the call that failed.
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int code) : std::runtime_error(InOutErrorMessage(code)), code_(code) {}

  /// The Windows system error code of the failed call.
  int code() const noexcept { return code_; }

 private:
  int code_;
};

}  // namespace passport

#endif  // PASSPORT_IN_OUT_ERROR_H_
