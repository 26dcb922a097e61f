/*
 * Lends callers a function-local static, which they must not delete.
 */
#include "uViewInfo.h"

IVGViewInfo* GetNullViewInfo() {
  static TNullViewInfo instance;
  return &instance;
}
