#include "passport/work_passport.h"

namespace passport {

const std::array<FieldInfo, kFieldCount> kFields = {{
    {"ID", FieldKind::kLine, &WorkPassport::ID, nullptr},
    {"Title", FieldKind::kLine, &WorkPassport::Title, nullptr},
    {"rsub1", FieldKind::kFlag, nullptr, &WorkPassport::rsub1},
    {"rsub2", FieldKind::kFlag, nullptr, &WorkPassport::rsub2},
    {"rsub3", FieldKind::kFlag, nullptr, &WorkPassport::rsub3},
    {"rsub4", FieldKind::kFlag, nullptr, &WorkPassport::rsub4},
    {"rsub5", FieldKind::kFlag, nullptr, &WorkPassport::rsub5},
    {"rsub6", FieldKind::kFlag, nullptr, &WorkPassport::rsub6},
    {"rsub7", FieldKind::kFlag, nullptr, &WorkPassport::rsub7},
    {"addsub", FieldKind::kFlag, nullptr, &WorkPassport::addsub},
    {"descr1", FieldKind::kMemo, &WorkPassport::descr1, nullptr},
    {"descr2", FieldKind::kMemo, &WorkPassport::descr2, nullptr},
    {"techno", FieldKind::kLine, &WorkPassport::techno, nullptr},
    {"pubaddress", FieldKind::kLine, &WorkPassport::pubaddress, nullptr},
    {"pubemail", FieldKind::kLine, &WorkPassport::pubemail, nullptr},
    {"pubphone", FieldKind::kLine, &WorkPassport::pubphone, nullptr},
    {"rind", FieldKind::kFlag, nullptr, &WorkPassport::rind},
    {"rcol", FieldKind::kFlag, nullptr, &WorkPassport::rcol},
    {"indf", FieldKind::kLine, &WorkPassport::indf, nullptr},
    {"indi", FieldKind::kLine, &WorkPassport::indi, nullptr},
    {"indc", FieldKind::kLine, &WorkPassport::indc, nullptr},
    {"colname", FieldKind::kLine, &WorkPassport::colname, nullptr},
    {"coldescr", FieldKind::kMemo, &WorkPassport::coldescr, nullptr},
    {"c1f", FieldKind::kLine, &WorkPassport::c1f, nullptr},
    {"c2f", FieldKind::kLine, &WorkPassport::c2f, nullptr},
    {"c3f", FieldKind::kLine, &WorkPassport::c3f, nullptr},
    {"c4f", FieldKind::kLine, &WorkPassport::c4f, nullptr},
    {"c5f", FieldKind::kLine, &WorkPassport::c5f, nullptr},
    {"c6f", FieldKind::kLine, &WorkPassport::c6f, nullptr},
    {"c1i", FieldKind::kLine, &WorkPassport::c1i, nullptr},
    {"c2i", FieldKind::kLine, &WorkPassport::c2i, nullptr},
    {"c3i", FieldKind::kLine, &WorkPassport::c3i, nullptr},
    {"c4i", FieldKind::kLine, &WorkPassport::c4i, nullptr},
    {"c5i", FieldKind::kLine, &WorkPassport::c5i, nullptr},
    {"c6i", FieldKind::kLine, &WorkPassport::c6i, nullptr},
    {"c1c", FieldKind::kLine, &WorkPassport::c1c, nullptr},
    {"c2c", FieldKind::kLine, &WorkPassport::c2c, nullptr},
    {"c3c", FieldKind::kLine, &WorkPassport::c3c, nullptr},
    {"c4c", FieldKind::kLine, &WorkPassport::c4c, nullptr},
    {"c5c", FieldKind::kLine, &WorkPassport::c5c, nullptr},
    {"c6c", FieldKind::kLine, &WorkPassport::c6c, nullptr},
    {"tchf", FieldKind::kLine, &WorkPassport::tchf, nullptr},
    {"tchi", FieldKind::kLine, &WorkPassport::tchi, nullptr},
    {"tcho", FieldKind::kLine, &WorkPassport::tcho, nullptr},
    {"tchjob", FieldKind::kLine, &WorkPassport::tchjob, nullptr},
    {"tchindex", FieldKind::kLine, &WorkPassport::tchindex, nullptr},
    {"tchaddress", FieldKind::kLine, &WorkPassport::tchaddress, nullptr},
    {"tchphone", FieldKind::kLine, &WorkPassport::tchphone, nullptr},
    {"tchemail", FieldKind::kLine, &WorkPassport::tchemail, nullptr},
    {"schname", FieldKind::kLine, &WorkPassport::schname, nullptr},
    {"schdir", FieldKind::kLine, &WorkPassport::schdir, nullptr},
    {"schindex", FieldKind::kLine, &WorkPassport::schindex, nullptr},
    {"schaddress", FieldKind::kLine, &WorkPassport::schaddress, nullptr},
    {"schphone", FieldKind::kLine, &WorkPassport::schphone, nullptr},
    {"schemail", FieldKind::kLine, &WorkPassport::schemail, nullptr},
}};

const FieldInfo* FindField(std::string_view name) {
  for (const FieldInfo& field : kFields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

}  // namespace passport
