#pragma once
// The application dialog: a base form with the dialog border (fixed size) unless it is made
// sizeable, readied as every dialog when shown.

#include "fuAppBase.h"

class TfmDialog : public TfmAppBase {
  Q_OBJECT
 public:
  explicit TfmDialog(QWidget* owner = nullptr);
  ~TfmDialog() override;

  // The base steps, then the border of a dialog that is not sizeable.
  void FormCreate(QObject* sender) override;
  // The base steps, then PrepareDialogForm (a failure there is ignored).
  void FormShow(QObject* sender) override;

  // Re-applies the border when the switch changes.
  void SetSizeable(bool sizeable);

  // The current height and width: the least size of a sizeable dialog.
  virtual int GetDefaultHeight();
  virtual int GetDefaultWidth();
  virtual bool IsSizeable();

 private:
  void ApplyBorder();

  bool FSizeable = false;
};
