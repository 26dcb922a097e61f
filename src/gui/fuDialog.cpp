/*
 * Keeps a dialog's border in step with one switch: creation sets the fixed size, SetSizeable flips
 * it, and each showing readies the form.
 */
#include "fuDialog.h"

#include "uVisualSchemeApplier.h"

TfmDialog::TfmDialog(QWidget* owner) : TfmAppBase(owner) {}

TfmDialog::~TfmDialog() = default;

void TfmDialog::FormCreate(QObject* sender) {
  TfmAppBase::FormCreate(sender);
  FSizeable = false;
  ApplyBorder();
}

void TfmDialog::FormShow(QObject* sender) {
  TfmAppBase::FormShow(sender);
  try {
    PrepareDialogForm(this);
  } catch (...) {
    // A dialog that cannot be readied is still shown as it is.
  }
}

void TfmDialog::SetSizeable(bool sizeable) {
  if (sizeable == FSizeable) return;
  FSizeable = sizeable;
  ApplyBorder();
}

int TfmDialog::GetDefaultHeight() {
  return height();
}

int TfmDialog::GetDefaultWidth() {
  return width();
}

bool TfmDialog::IsSizeable() {
  return FSizeable;
}

void TfmDialog::ApplyBorder() {
  const bool sizeable = IsSizeable();
  // The default size comes from virtual methods, so a descendant can give a sizeable dialog
  // another least size; a fixed one is held at its current size.
  SetBorder(sizeable, sizeable ? QSize(GetDefaultWidth(), GetDefaultHeight()) : size());
}
