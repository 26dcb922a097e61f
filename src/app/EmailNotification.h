#pragma once
// The e-mail notification of a synchronization run: the send mode and the e-mail settings as a
// project's "options" node holds them ("email_sending", child "email_settings"), the default
// subject and body template, the filling of the template's placeholders, and the sending step the
// runs call at their end with the run log attached. The sending itself is TSMTPEmail's.
//
// Contract: Send never raises for a delivery problem and never opens a window; it reports the
// outcome (Skipped, Sent, Failed) and, on failure, the reason in GetLastError (the server's or the
// file's message, never the password). A run that wants "failed e-mail = failed run" checks the
// outcome.
//
// Usage (the console road):
//     TEmailNotification notification;
//     notification.ReadFrom(root->FindChild("options"));
//     notification.SetProduct(productTitle, versionText);
//     if (notification.Send(runSucceeded, logFileName) == TSMTPEmail::TSendOutcome::Failed)
//       reportError(notification.GetLastError());
//
// Threads: one thread at a time. Secrets: the SMTP password, stored scrambled (obfuscation only)
// in the project file, which its writer keeps owner-only.

#include "uSMTPEmail.h"

#include <QDateTime>
#include <QString>

#include <memory>

class TStorageItem;

// "Pellacor result".
QString DefaultEmailSubject();
// The default body template, lines separated by CR LF (no break after the last).
QString DefaultEmailBody();
// The hint of the settings frame naming the four placeholders.
QString EmailBodyHintText();
// The localized word of the run's outcome: "successfully" or "with errors".
QString OperationResultText(bool success);

// The template with every "%product_name%", "%product_version%", "%operation_date%" and
// "%operation_result%" (in that order, letter case ignored) replaced by its value; the date in
// the system's short date and long time format. Placeholders that do not occur are left alone.
QString ExpandEmailBody(const QString& bodyTemplate, const QString& productName,
                        const QString& productVersion, const QDateTime& operationDate, bool success);

class TEmailNotification {
 public:
  // Mode smNever and a sender with the notification defaults (NewNotificationEmail).
  TEmailNotification();
  ~TEmailNotification();

  int GetSendMode() const { return FSendMode; }
  // 0 no e-mail, 1 always, 2 only when the run had errors.
  void SetSendMode(int mode) { FSendMode = mode; }
  TSMTPEmail* GetEmail() const { return FEmail.get(); }
  // The values of "%product_name%" and "%product_version%".
  void SetProduct(const QString& productName, const QString& productVersion);

  // From an "options" node: "email_sending" (missing: 0) and, when the child "email_settings"
  // exists, the e-mail settings (else the sender keeps what it has). A null node changes nothing.
  void ReadFrom(const TStorageItem* options);
  // Into an "options" node: "email_sending", and the child "email_settings" when the mode is not
  // 0 (an existing child is replaced).
  void WriteTo(TStorageItem* options) const;

  // The run's notification: sends per the mode with the log file attached and the body expanded
  // (the subject as stored). Skipped when the mode says no e-mail.
  TSMTPEmail::TSendOutcome Send(bool runSucceeded, const QString& logFileName);
  const QString& GetLastError() const { return FEmail->GetLastError(); }

 private:
  int FSendMode = TSMTPEmail::smNever;
  std::unique_ptr<TSMTPEmail> FEmail;
  QString FProductName;
  QString FProductVersion;
};

// A sender with SetDefaults, the default subject and the default body template.
std::unique_ptr<TSMTPEmail> NewNotificationEmail();
