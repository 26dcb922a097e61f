#pragma once
// The e-mail sender: one message (addresses, subject, body, attached files) together with the SMTP
// server that delivers it. Runs on libcurl (SMTP, SMTPS, STARTTLS; the message built as MIME
// parts). It is the notification sender of comparison runs: the caller hands Send the send mode,
// whether the run succeeded and the run log's file name, and the sender decides from the mode
// whether to send and attaches the log. Its settings live in a storage node (SaveTo/LoadFrom).
//
// Contract:
//   - SendMessage and Send never raise for a delivery problem and never open a window: an
//     unreachable server, a refused login or recipient, a TLS failure, an attachment that cannot
//     be read or a header field holding a line break all give false (Send: Failed) and leave the
//     reason in GetLastError. true means the server accepted the message.
//   - Header fields (addresses, names, subject) are checked before any connection: a CR or LF in
//     one is refused (it would let the text add header lines of its own). An attachment is named
//     by its file name with control characters replaced by "_".
//   - Transport security: SMTPS when UseSSL is set; otherwise plain SMTP that upgrades with
//     STARTTLS whenever the server offers it. TLS 1.2 or later; the server's certificate and host
//     name are checked unless VerifyCertificate is false.
//   - Authentication only when UseAuthentication is set, and the user name and password travel
//     only inside TLS: without SSL, a server that does not offer STARTTLS is refused, unless
//     AllowPlainAuthentication is set explicitly.
//
// Usage:
//     TSMTPEmail email;
//     email.LoadFrom(optionsNode->FindChild("email_settings"));
//     if (email.Send(TSMTPEmail::smOnlyOnErrors, runSucceeded, logFileName) ==
//         TSMTPEmail::TSendOutcome::Failed)
//       std::cerr << email.GetLastError();
//
// Threads: one thread at a time; sending blocks the calling thread until the exchange ends.
//
// Secrets: the password is plain in memory only. It is stored scrambled (ScrambleText:
// obfuscation, not protection; the file holding it should be owner-only), sent only as the SMTP
// login, and never appears in an error text: GetLastError masks it even where a server echoes it.

#include "Persistent.h"
#include "uException.h"

#include <QString>
#include <QStringList>

#include <functional>

class TStorageItem;

VG_DECLARE_EXCEPTION(ESMTPError, Exception);

class TSMTPEmail : public TPersistent {
  Q_OBJECT
  VG_CLASS(TSMTPEmail, TPersistent)
 public:
  // The send modes of a notification (Send).
  enum : int { smNever = 0, smAlways = 1, smOnlyOnErrors = 2 };
  enum class TSendOutcome { Skipped, Sent, Failed };
  // Receives the body text (the lines, CR LF after each) and returns the text to send.
  using TPrepareBodyEvent = std::function<QString(const QString& bodyText)>;

  Q_INVOKABLE explicit TSMTPEmail(QObject* parent = nullptr);
  ~TSMTPEmail() override;

  // The placeholder values of a new sender: "Your e-mail", "Your name", "To", no copies,
  // "Subject", one body line "Body text", host "SMTP server", port 25, authentication on with
  // "Username" and a placeholder password, no SSL, certificates checked, no plain login.
  void SetDefaults();
  // From another TSMTPEmail: every setting and the body; not the attachments nor OnPrepareBody.
  // Any other source raises EConvertError.
  void Assign(const TPersistent* source) override;

  void SetBody(const QStringList& lines) { Body = lines; }
  void AddAttachment(const QString& fileName) { Attachments.append(fileName); }
  void ClearAttachments() { Attachments.clear(); }
  // The body lines as one text, CR LF after every line; passed through OnPrepareBody when set.
  QString GetBodyText() const;

  // The envelope recipients: the addresses of To, Cc and Bcc, in that order.
  QStringList GetRecipientAddresses() const;

  // Builds and sends the message; true only when the server accepted it. On false, GetLastError
  // tells why (the server's reply where there is one).
  bool SendMessage();
  // The notification: sends when mode is smAlways, or smOnlyOnErrors and the run did not succeed.
  // Sending replaces the attachments by the one file (when its name is not empty). Any other mode
  // sends nothing and changes nothing (Skipped).
  TSendOutcome Send(int mode, bool succeeded, const QString& attachmentFileName);
  // The reason of the last failed send; empty after a success. Never holds the password.
  const QString& GetLastError() const { return FLastError; }

  // Writes the settings into the node's properties ("from_address" ... "use_ssl", the password
  // scrambled) and the body into a child "body"; "verify_certificate" only when false and
  // "allow_plain_authentication" only when true, so files of older versions keep their form.
  void SaveTo(TStorageItem* item) const;
  // Reads what SaveTo writes; a missing text gives empty, a missing port 0, a missing switch
  // false (but "verify_certificate" true). A null item changes nothing.
  void LoadFrom(const TStorageItem* item);

  // The longest wait for the connection and for any reply of the server, in seconds.
  void SetTimeoutSeconds(int seconds) { FTimeoutSeconds = seconds; }

  QString FromAddress;
  QString FromName;
  QString ToAddresses;  // comma-separated; "Name <address>" or a bare address
  QString CcAddresses;
  QString BccAddresses;
  QString Subject;
  QStringList Body;
  QStringList Attachments;  // file names; never stored
  QString Host;
  int Port = 25;
  bool UseAuthentication = true;
  bool UseSSL = false;
  QString Username;
  QString Password;
  // Check the server's certificate and host name (TLS of SMTPS and of STARTTLS).
  bool VerifyCertificate = true;
  // Allow the login over a connection without TLS (a server that offers no STARTTLS).
  bool AllowPlainAuthentication = false;
  TPrepareBodyEvent OnPrepareBody;

 private:
  // Sends the message built from the settings; raises ESMTPError with the reason on any failure.
  void BuildAndSend();
  QString MaskSecrets(const QString& text) const;

  QString FLastError;
  int FTimeoutSeconds = 60;
};

// The addresses of a comma-separated list ("Name <a@b>", "a@b", quoted names may hold commas),
// each without its display name; empty items are left out.
QStringList ParseEmailAddressList(const QString& list);
