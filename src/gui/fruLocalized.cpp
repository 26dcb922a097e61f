/*
 * Runs the translation as the last construction step, guarded so that a frame already constructed
 * is not translated again.
 */
#include "fruLocalized.h"

#include "uLocalizer.h"

TfrmLocalized::TfrmLocalized(QWidget* owner) : TfrmBase(owner) {}

TfrmLocalized::~TfrmLocalized() = default;

void TfrmLocalized::AfterConstruction() {
  if (IsConstructed()) return;
  TfrmBase::AfterConstruction();
  GetLocalizer()->LocalizeObject(this);
}

ILocalizerPtr TfrmLocalized::GetLocalizer() const {
  return GetCurrentLocalizer();
}
