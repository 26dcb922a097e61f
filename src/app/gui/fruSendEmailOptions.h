#pragma once
// The notification choice of the options page: "Send E-mail", then "Always" or "Only on errors",
// and the "E-mail settings..." button that edits the page's e-mail object in a dialog. Send mode:
// 0 no e-mail, 1 always, 2 only after a failed run. GUI thread only.
#include "fruBase.h"
#include "uLocalizer.h"
#include "uSMTPEmail.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

class TfrmSendEmailOptions : public TfrmBase {
  Q_OBJECT
 public:
  // The e-mail object is not owned (the options page owns it).
  TfrmSendEmailOptions(QWidget* owner, const QString& hintText, TSMTPEmail* email, ILocalizerPtr localizer);
  ~TfrmSendEmailOptions() override;
  // 0 when "Send E-mail" is unchecked, else 1 for "Always", else 2.
  int GetSendMode() const;
  // 0 unchecks "Send E-mail"; any other mode checks it, 1 checks "Always", 2 "Only on errors".
  void SetSendMode(int mode);
  // Enables or disables the "Send E-mail" box, and with it the choices below it.
  void SetEmailEnabled(bool enabled);
  TSMTPEmail* GetEmail() const { return FEmail; }
  void SetEmail(TSMTPEmail* email) { FEmail = email; }
  TSMTPEmail::TPrepareBodyEvent GetOnExpandText() const { return FOnExpandText; }
  void SetOnExpandText(TSMTPEmail::TPrepareBodyEvent handler) { FOnExpandText = std::move(handler); }
  // The choices are enabled exactly when "Send E-mail" is checked and enabled; a checked box
  // without a chosen mode chooses "Always".
  void UpdateEmailControls();
  // "E-mail settings...": the settings dialog; OK writes the settings into the e-mail object.
  void buEmailSettingsClick();

  QCheckBox* chSendEmail;
  QRadioButton* rbAlways;
  QRadioButton* rbOnlyOnErrors;
  QPushButton* buEmailSettings;

 private:
  ILocalizerPtr FLocalizer;
  TSMTPEmail* FEmail;
  QString FHintText;
  TSMTPEmail::TPrepareBodyEvent FOnExpandText;
};
