// The record of everything typed for one work, as the save button found it.
#ifndef PASSPORT_WORK_PASSPORT_H_
#define PASSPORT_WORK_PASSPORT_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace passport {

/// The values of the 55 passport controls, each under its control's name.
/// Texts hold Windows-1251 bytes exactly as the control gave them; flags hold
/// the selection state. A value-initialised record is what a fresh window gives.
struct WorkPassport {
  std::string ID;
  std::string Title;
  bool rsub1 = false;
  bool rsub2 = false;
  bool rsub3 = false;
  bool rsub4 = false;
  bool rsub5 = false;
  bool rsub6 = false;
  bool rsub7 = false;
  bool addsub = false;
  std::string descr1;
  std::string descr2;
  std::string techno;
  std::string pubaddress;
  std::string pubemail;
  std::string pubphone;
  bool rind = false;
  bool rcol = false;
  std::string indf;
  std::string indi;
  std::string indc;
  std::string colname;
  std::string coldescr;
  std::string c1f, c2f, c3f, c4f, c5f, c6f;
  std::string c1i, c2i, c3i, c4i, c5i, c6i;
  std::string c1c, c2c, c3c, c4c, c5c, c6c;
  std::string tchf;
  std::string tchi;
  std::string tcho;
  std::string tchjob;
  std::string tchindex;
  std::string tchaddress;
  std::string tchphone;
  std::string tchemail;
  std::string schname;
  std::string schdir;
  std::string schindex;
  std::string schaddress;
  std::string schphone;
  std::string schemail;

  friend bool operator==(const WorkPassport&, const WorkPassport&) = default;
};

/// Which control a field comes from: an edit box, a memo, or a radio button / check box.
enum class FieldKind { kLine, kMemo, kFlag };

/// One field of the record, reachable by its control's name.
struct FieldInfo {
  std::string_view name;
  FieldKind kind;
  std::string WorkPassport::*text;  ///< Set for kLine and kMemo.
  bool WorkPassport::*flag;         ///< Set for kFlag.
};

inline constexpr std::size_t kFieldCount = 55;

/// Every field, in the order of the record's table: 45 texts and 10 flags.
extern const std::array<FieldInfo, kFieldCount> kFields;

/// The field named |name| (case matters), or nullptr.
const FieldInfo* FindField(std::string_view name);

}  // namespace passport

#endif  // PASSPORT_WORK_PASSPORT_H_
