#pragma once
// Administration settings for the editors' tests, made current while the scope lives (the
// settings headers do not mix with the metadata headers in one unit). The confirmations are read
// and written through GetConfirmProcedureExecution / SetConfirmProcedureExecution.

#include <memory>

class TEditorSettingsScope {
 public:
  TEditorSettingsScope();
  ~TEditorSettingsScope();
  // The tables' option (in the current settings) that opens a table's Results page with its details shown.
  void SetTableShowDetailsByDefault(bool value);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};
