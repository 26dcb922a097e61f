/*
 * Turns the choice of when a run sends its e-mail into a send mode and back. The mode has no field
 * of its own: GetSendMode reads it from the check box and the radio buttons, and SetSendMode sets
 * them. SetSendMode, SetEmailEnabled and the box's toggled signal all end in UpdateEmailControls,
 * which enables or disables the controls below the box. The settings button edits the shared
 * e-mail object through a separate frame and writes to it after OK.
 */
#include "fruSendEmailOptions.h"

#include "fruSMTPEmail.h"
#include "fuCoreDialog.h"
#include "uException.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

// A null localizer is replaced here, so the code below uses FLocalizer without a check.
TfrmSendEmailOptions::TfrmSendEmailOptions(QWidget* owner, const QString& hintText, TSMTPEmail* email,
                                           ILocalizerPtr localizer)
    : TfrmBase(owner),
      FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()),
      FEmail(email),
      FHintText(hintText) {
  setObjectName(QStringLiteral("frmSendEmailOptions"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  chSendEmail = new QCheckBox(FLocalizer->LocalizeString(QStringLiteral("langSendEmail"), QStringLiteral("Send E-mail")),
                              this);
  chSendEmail->setObjectName(QStringLiteral("chSendEmail"));
  // Checked before toggled is connected, so UpdateEmailControls cannot run while the radio buttons
  // and the settings button do not exist yet.
  chSendEmail->setChecked(true);
  layout->addWidget(chSendEmail);
  auto* row = new QHBoxLayout();
  row->setContentsMargins(20, 0, 0, 0);
  rbAlways = new QRadioButton(FLocalizer->LocalizeString(QStringLiteral("langAlways"), QStringLiteral("Always")), this);
  rbAlways->setObjectName(QStringLiteral("rbAlways"));
  rbAlways->setChecked(true);
  row->addWidget(rbAlways);
  rbOnlyOnErrors = new QRadioButton(
      FLocalizer->LocalizeString(QStringLiteral("langOnlyOnErrors"), QStringLiteral("Only on errors")), this);
  rbOnlyOnErrors->setObjectName(QStringLiteral("rbOnlyOnErrors"));
  row->addWidget(rbOnlyOnErrors);
  row->addStretch(1);
  buEmailSettings = new QPushButton(
      FLocalizer->LocalizeString(QStringLiteral("langEmailSettingsButton"), QStringLiteral("E-mail settings...")), this);
  buEmailSettings->setObjectName(QStringLiteral("buEmailSettings"));
  row->addWidget(buEmailSettings);
  layout->addLayout(row);
  connect(chSendEmail, &QCheckBox::toggled, this, &TfrmSendEmailOptions::UpdateEmailControls);
  connect(buEmailSettings, &QPushButton::clicked, this, &TfrmSendEmailOptions::buEmailSettingsClick);
  // Nothing has been toggled since the connection was made, so the first enabled states are set by
  // hand.
  UpdateEmailControls();
}

TfrmSendEmailOptions::~TfrmSendEmailOptions() = default;

int TfrmSendEmailOptions::GetSendMode() const {
  // The check mark alone counts: a box that is checked but disabled still reports its radio
  // choice.
  if (!chSendEmail->isChecked()) return TSMTPEmail::smNever;
  return rbAlways->isChecked() ? TSMTPEmail::smAlways : TSMTPEmail::smOnlyOnErrors;
}

void TfrmSendEmailOptions::SetSendMode(int mode) {
  chSendEmail->setChecked(mode != TSMTPEmail::smNever);
  if (mode == TSMTPEmail::smAlways)
    rbAlways->setChecked(true);
  else if (mode == TSMTPEmail::smOnlyOnErrors)
    rbOnlyOnErrors->setChecked(true);
  // toggled fires only on a real change, so a box that already had the wanted state needs this
  // call.
  UpdateEmailControls();
}

void TfrmSendEmailOptions::SetEmailEnabled(bool enabled) {
  chSendEmail->setEnabled(enabled);
  UpdateEmailControls();
}

void TfrmSendEmailOptions::UpdateEmailControls() {
  const bool active = chSendEmail->isChecked() && chSendEmail->isEnabled();
  rbAlways->setEnabled(active);
  rbOnlyOnErrors->setEnabled(active);
  buEmailSettings->setEnabled(active);
  if (chSendEmail->isChecked() && !rbAlways->isChecked() && !rbOnlyOnErrors->isChecked())
    rbAlways->setChecked(true);
}

void TfrmSendEmailOptions::buEmailSettingsClick() {
  VG_ASSERT(FEmail != nullptr, "TfrmSendEmailOptions: the e-mail object is not assigned");
  // Created without a parent, the frame belongs to the unique_ptr, which keeps it alive past the
  // dialog so that SaveToEmail can still read its controls.
  auto frame = std::unique_ptr<TfrmSMTPEmail>(CreateFrame<TfrmSMTPEmail>(nullptr, FHintText, FEmail, FLocalizer));
  frame->SetOnExpandText(FOnExpandText);
  if (ExecuteFrameDialog(window(), FLocalizer->LocalizeString(QStringLiteral("langEmailSettings"), QStringLiteral("E-mail settings")),
                         frame.get(), FLocalizer, true, QString(), frame->edFromAddress, 8))
    frame->SaveToEmail(FEmail);
}
