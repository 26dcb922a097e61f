/*
 * Copies breakpoint data field by field between infos and hands other sources to the base class.
 */
#include "cBreakpointInfo.h"

TBreakpointInfo::TBreakpointInfo(QObject* parent) : TPersistent(parent) {}

TBreakpointInfo::~TBreakpointInfo() = default;

void TBreakpointInfo::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<TBreakpointInfo>(source);
  // A null result means the source is no breakpoint info; no field has been touched yet.
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  FInstalled = other->FInstalled;
  FEnabled = other->FEnabled;
  FLine = other->FLine;
  FObjectId = other->FObjectId;
  FBreakpointId = other->FBreakpointId;
  FObjectType = other->FObjectType;
  FName = other->FName;
  FText = other->FText;
  FOwner = other->FOwner;
}
