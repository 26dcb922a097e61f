#pragma once
// The kinds of values the field-type codes (uFieldTypes.h) stand for, for the code that writes,
// binds or shows values by their column's type.

#include "uFieldTypes.h"

// The codes of binary values (fixed and varying bytes, binary large objects), whose values are
// byte arrays.
constexpr bool IsBinaryFieldType(TFieldType type) {
  switch (type) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
      return true;
    default:
      return false;
  }
}
