// The record of everything typed for one work, as the save button found it.
#ifndef PASSPORT_WORK_PASSPORT_H_
#define PASSPORT_WORK_PASSPORT_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace passport {

/// Which control a field comes from: an edit box, a memo, or a radio button / check box.
enum class FieldKind { kLine, kMemo, kFlag };

/// What a field of |kind| holds: Windows-1251 bytes, or a selection state.
template <FieldKind kind>
using FieldValue = std::conditional_t<kind == FieldKind::kFlag, bool, std::string>;

/// The values of the passport controls (passport/fields.def lists them),
/// each under its control's name. Texts hold Windows-1251 bytes exactly as
/// the control gave them; flags hold the selection state. A
/// value-initialised record is what a fresh window gives.
struct WorkPassport {
#define PASSPORT_FIELD(name, kind, label) FieldValue<FieldKind::kind> name{};
#include "passport/fields.def"
#undef PASSPORT_FIELD

  friend bool operator==(const WorkPassport&, const WorkPassport&) = default;
};

/// One field of the record, reachable by its control's name.
struct FieldInfo {
  std::string_view name;
  FieldKind kind;
  std::string WorkPassport::*text;  ///< Set for kLine and kMemo.
  bool WorkPassport::*flag;         ///< Set for kFlag.
};

/// |member| where it is a text, else nullptr.
template <typename Value>
constexpr std::string WorkPassport::*TextMember(Value WorkPassport::*member) {
  if constexpr (std::is_same_v<Value, std::string>) {
    return member;
  } else {
    return nullptr;
  }
}
/// |member| where it is a flag, else nullptr.
template <typename Value>
constexpr bool WorkPassport::*FlagMember(Value WorkPassport::*member) {
  if constexpr (std::is_same_v<Value, bool>) {
    return member;
  } else {
    return nullptr;
  }
}

/// How many fields the record has.
inline constexpr std::size_t kFieldCount = 0
#define PASSPORT_FIELD(name, kind, label) +1
#include "passport/fields.def"
#undef PASSPORT_FIELD
    ;

/// Every field, in the order of the list.
extern const std::array<FieldInfo, kFieldCount> kFields;

/// The field named |name| (case matters), or nullptr.
const FieldInfo* FindField(std::string_view name);

}  // namespace passport

#endif  // PASSPORT_WORK_PASSPORT_H_
