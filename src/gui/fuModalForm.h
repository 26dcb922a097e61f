#pragma once
// The light modal dialog: a plain form (not one of the base forms) translated by the localizer it
// is given, placed over its owner.
//
// Built in two steps like the base forms: AfterConstruction (run by CreateForm, or when the form is
// first shown) has the localizer translate the form.

#include "uCustomForm.h"
#include "uLocalizer.h"

class TfmModalForm : public TCustomForm {
  Q_OBJECT
 public:
  // The localizer is required (an assertion failure otherwise).
  TfmModalForm(QWidget* owner, ILocalizerPtr localizer);
  ~TfmModalForm() override;

  virtual void AfterConstruction();
  bool IsConstructed() const { return FConstructed; }

  // Sizeable: maximize button, may grow from the current size. Not sizeable: the dialog border,
  // fixed at the current size.
  void SetSizeable(bool sizeable);

  const ILocalizerPtr& GetLocalizer() const { return FLocalizer; }

 protected:
  void DoShow() override;

 private:
  ILocalizerPtr FLocalizer;
  bool FConstructed = false;
};
