// The passport of one festival work: record, checks, file and save command.
#ifndef PASSPORT_PASSPORT_H_
#define PASSPORT_PASSPORT_H_

#include "passport/cp1251.h"
#include "passport/file_layer.h"
#include "passport/in_out_error.h"
#include "passport/passport_file.h"
#include "passport/save_command.h"
#include "passport/validation.h"
#include "passport/work_passport.h"

#endif  // PASSPORT_PASSPORT_H_
