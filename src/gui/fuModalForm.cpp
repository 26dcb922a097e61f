/*
 * Translates a form once, through its own localizer, at an explicit AfterConstruction or else just
 * before the first showing.
 */
#include "fuModalForm.h"

#include "QLocalUtils.h"
#include "uException.h"

TfmModalForm::TfmModalForm(QWidget* owner, ILocalizerPtr localizer)
    : TCustomForm(owner), FLocalizer(std::move(localizer)) {
  VG_ASSERT(FLocalizer, "TfmModalForm: no localizer");
  SetLocalizationRoot(this);
}

TfmModalForm::~TfmModalForm() = default;

void TfmModalForm::AfterConstruction() {
  if (FConstructed) return;
  // Set before the localizer runs, so a nested call returns at once.
  FConstructed = true;
  FLocalizer->LocalizeObject(this);
}

void TfmModalForm::SetSizeable(bool sizeable) {
  SetBorder(sizeable, size());
}

void TfmModalForm::DoShow() {
  if (!FConstructed) AfterConstruction();
  TCustomForm::DoShow();
}
