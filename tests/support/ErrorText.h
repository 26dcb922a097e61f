#pragma once
// The message of the exception a call raises, empty when it raises none: tests that expect a
// refusal check what it says.

#include "uException.h"

#include <QString>

template <class E = Exception, class F>
QString ErrorText(F&& call) {
  try {
    call();
  } catch (const E& e) {
    return e.Message();
  }
  return QString();
}
