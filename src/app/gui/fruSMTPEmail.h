#pragma once
// The e-mail settings of the run notification (addresses, subject, body, SMTP server and login),
// shown in a modal dialog, with a "Send test e-mail" button.
//
// Secrets: a stored password is never put into the password box: the box shows a mask of its own,
// and unless the user types a new password the stored one is kept (SaveToEmail). The test e-mail
// is sent by a copy of the edited sender, so it follows the sender's transport rules (TLS 1.2 or
// later, certificates checked, no login over plain text); it runs on a worker thread while the
// dialog keeps answering. GUI thread only.
#include "fruBase.h"
#include "uLocalizer.h"
#include "uSMTPEmail.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TfrmModernInfoPanel;

class TfrmSMTPEmail : public TfrmBase {
  Q_OBJECT
 public:
  // The controls take the e-mail object's settings (not owned; it must outlive the frame); the
  // hint is shown at the bottom.
  TfrmSMTPEmail(QWidget* owner, const QString& hintText, TSMTPEmail* email, ILocalizerPtr localizer);
  ~TfrmSMTPEmail() override;
  void LoadFromEmail(const TSMTPEmail* email);
  // The thirteen settings into the object; the password only when the user typed one.
  void SaveToEmail(TSMTPEmail* email) const;
  // The body expansion the test message uses.
  void SetOnExpandText(TSMTPEmail::TPrepareBodyEvent handler) { FOnExpandText = std::move(handler); }
  void cbUseAuthenticationClick();
  // Sends a test message built from the controls; "Test e-mail sent successfully!" or the
  // sender's error.
  void buSendTestEmailClick();
  // True when the last test message was accepted.
  bool LastTestSucceeded() const { return FLastTestSucceeded; }

  QGroupBox* gbAddresses;
  QLineEdit* edFromAddress;
  QLineEdit* edFromName;
  QLineEdit* edTo;
  QLineEdit* edCc;
  QLineEdit* edBcc;
  QLineEdit* edSubject;
  QPlainTextEdit* meText;
  QGroupBox* gbSMTP;
  QLineEdit* edHost;
  QSpinBox* edPort;
  QCheckBox* cbUseAuthentication;
  QLineEdit* edUsername;
  QLineEdit* edPassword;
  QCheckBox* cbUseSSL;
  QPushButton* buSendTestEmail;
  TfrmModernInfoPanel* GetInfoPanel() const { return FInfoPanel; }

 private:
  QString Localize(const QString& key, const QString& text) const;
  void ShowHintText(const QString& text);
  ILocalizerPtr FLocalizer;
  TSMTPEmail* FEmail;
  TfrmModernInfoPanel* FInfoPanel;
  TSMTPEmail::TPrepareBodyEvent FOnExpandText;
  // The password of the loaded settings; it never reaches a control.
  QString FStoredPassword;
  bool FLastTestSucceeded = false;
};
