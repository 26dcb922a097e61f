/*
 * Carries one parameter's value into a row of widgets and back. LoadParamControls fills the
 * widgets and then sets the edit's enabled state; later toggles of the switch reach UpdateControls
 * through the connected signal. SaveParamControls reads the switch first and the edit only when
 * the switch is off.
 */
#include "fruParamControls.h"

#include "uDataFields.h"
#include "uException.h"
#include "uLocalizer.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TfrmParamControls::TfrmParamControls(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmParamControls"));
  setFixedHeight(28);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  laParamName = new QLabel(QStringLiteral("[Param Name]"), this);
  laParamName->setObjectName(QStringLiteral("laParamName"));
  laParamName->setMinimumWidth(120);
  chNull = new QCheckBox(GetCurrentLocalizer()->LocalizeString(QStringLiteral("langNull"), QStringLiteral("Null")),
                         this);
  chNull->setObjectName(QStringLiteral("chNull"));
  edValue = new QLineEdit(this);
  edValue->setObjectName(QStringLiteral("edValue"));
  layout->addWidget(laParamName);
  layout->addWidget(chNull);
  layout->addWidget(edValue, 1);
  connect(chNull, &QCheckBox::toggled, this, [this] { chNullPropertiesChange(); });
}

bool TfrmParamControls::HasValue() {
  return !chNull->isChecked();
}

void TfrmParamControls::UpdateControls() {
  // Disabling leaves the text in place, so turning Null on and off again brings back what was
  // typed.
  edValue->setEnabled(HasValue());
}

void TfrmParamControls::chNullPropertiesChange() {
  UpdateControls();
}

void TfrmParamControls::LoadParam(TParam* param) {
  laParamName->setText(param->Name());
  // If the box is already unchecked, toggled is not emitted, so a caller must run UpdateControls
  // itself, as LoadParamControls does.
  chNull->setChecked(false);
  const QVariant value = param->Value();
  edValue->setText(value.isValid() && !value.isNull() ? value.toString() : QString());
}

void TfrmParamControls::SaveParam(TParam* param) {
  // Only the switch produces Null: an empty edit is written as an empty string, and a number such
  // as 42 is passed as the text "42".
  if (!HasValue())
    param->Clear();
  else
    param->SetValue(edValue->text());
}

void LoadParamControls(TfrmParamControls* control, TParam* param) {
  VG_ASSERT(param != nullptr, "LoadParamControls: no parameter");
  control->LoadParam(param);
  control->UpdateControls();
}

void SaveParamControls(TfrmParamControls* control, TParam* param) {
  VG_ASSERT(param != nullptr, "SaveParamControls: no parameter");
  control->SaveParam(param);
}
