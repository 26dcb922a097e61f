// The one backend pointer the recording driver and the test share (a shared library of its own, so
// that the driver unixODBC loads finds the instance the test executable set).
#include "RecordedODBC.h"

IRecordedODBCBackend::~IRecordedODBCBackend() = default;

IRecordedODBCBackend*& RecordedODBCBackend() {
  static IRecordedODBCBackend* backend = nullptr;
  return backend;
}
