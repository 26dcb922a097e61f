#pragma once
// The source format chooser of the import wizard's first page: the nine import types in code
// order as an image radio group under the title "Source format". GUI thread only.
#include "fruBase.h"
#include "uLocalizer.h"

#include <functional>

class TfrmImageRadioGroup;
class TfrmOptionTitle;

class TfrmImportType : public TfrmBase {
  Q_OBJECT
 public:
  // The localizer must be given (assertion failure).
  TfrmImportType(QWidget* owner, ILocalizerPtr localizer);
  ~TfrmImportType() override;

  int GetImportType() const;
  // Selects the type without firing the change handler.
  void SetImportType(int type);
  // Fired when the user picks another type.
  void SetOnTypeChange(std::function<void(int type)> handler) { FOnTypeChange = std::move(handler); }
  TfrmImageRadioGroup* GetRadioGroup() const { return FTypes; }

 private:
  ILocalizerPtr FLocalizer;
  TfrmOptionTitle* frmTitle;
  TfrmImageRadioGroup* FTypes;
  std::function<void(int)> FOnTypeChange;
  bool FSelecting = false;
};
