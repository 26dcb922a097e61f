/*
 * Keeps a breakpoint's state in its embedded info object, and copying passes to that object's
 * Assign.
 */
#include "cBreakpoint.h"

TBreakPoint::TBreakPoint(QObject* parent) : TPersistent(parent) {
  FInfo.SetLine(-1);
  FInfo.SetBreakpointId(-1);
  FInfo.SetEnabled(false);
}

TBreakPoint::~TBreakPoint() = default;

void TBreakPoint::Assign(const TPersistent* source) {
  if (const auto* other = AssignSourceAs<TBreakPoint>(source)) {
    FInfo.Assign(&other->FInfo);
    return;
  }
  TPersistent::Assign(source);
}
