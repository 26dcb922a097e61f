#pragma once
// The base of the per-server data loader settings frames: no controls of its own; a server module
// subclasses it to apply its settings to its loader strategy and to enable its controls. GUI
// thread only.
#include "fruBase.h"

class TExecuteBulkInsertCommandStrategy;

class TfrmDataLoaderOptions : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmDataLoaderOptions(QWidget* owner = nullptr) : TfrmBase(owner) {}
  virtual void ApplyToLoader(TExecuteBulkInsertCommandStrategy*) {}
  virtual void EnableControls(bool) {}
};
