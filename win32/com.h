// Owners for COM: an interface released once, and COM started for a thread
// while it is needed.
#ifndef WIN32_COM_H_
#define WIN32_COM_H_

#include <objbase.h>

namespace win {

/// Releases a COM interface.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  Interface** out() { return &pointer_; }
  void** out_void() { return reinterpret_cast<void**>(&pointer_); }
  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

/// COM for this thread while the value lives, when this call started it.
class ComScope {
 public:
  ComScope() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  /// Whether the thread has COM: a thread already in the other model has it.
  bool ready() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
  /// What starting it answered.
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

}  // namespace win

#endif  // WIN32_COM_H_
