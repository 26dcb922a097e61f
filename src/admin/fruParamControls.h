#pragma once
// One line of a query-parameter dialog: the parameter's name, a "Null" switch and the value edit,
// enabled while Null is off. Loading always starts with Null off (a Null value shows as an empty
// edit); saving writes Null or the edit's text. GUI thread only.
//
//   auto* line = CreateFrame<TfrmParamControls>(dialog);
//   LoadParamControls(line, param);   ...   SaveParamControls(line, param);

#include "fruBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TParam;

class TfrmParamControls : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmParamControls(QWidget* owner = nullptr);

  QLabel* laParamName;
  QCheckBox* chNull;
  QLineEdit* edValue;

  // The "Null" switch is off.
  virtual bool HasValue();
  virtual void LoadParam(TParam* param);
  virtual void SaveParam(TParam* param);
  // The value edit is enabled exactly when HasValue.
  virtual void UpdateControls();

  void chNullPropertiesChange();
};

// LoadParam, then UpdateControls; the parameter is required.
void LoadParamControls(TfrmParamControls* control, TParam* param);
// SaveParam; the parameter is required.
void SaveParamControls(TfrmParamControls* control, TParam* param);
