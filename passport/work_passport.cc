#include "passport/work_passport.h"

namespace passport {

const std::array<FieldInfo, kFieldCount> kFields = {{
#define PASSPORT_FIELD(name, kind, label) \
  {#name, FieldKind::kind, TextMember(&WorkPassport::name), FlagMember(&WorkPassport::name)},
#include "passport/fields.def"
#undef PASSPORT_FIELD
}};

const FieldInfo* FindField(std::string_view name) {
  for (const FieldInfo& field : kFields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

}  // namespace passport
