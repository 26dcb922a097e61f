#pragma once
// A loopback SMTP server for tests: it listens on 127.0.0.1 (a free port), speaks EHLO/HELO,
// MAIL, RCPT, DATA, RSET, NOOP and QUIT, optionally STARTTLS (with a certificate the test gives)
// and AUTH PLAIN/LOGIN, and records every message it accepts. It can refuse chosen recipients,
// drop the connection at a chosen command, and serves one client at a time on a thread of its own
// (blocking socket calls, so the test thread needs no event loop).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct TSinkMessage {
  QString From;
  QStringList Recipients;
  QByteArray Data;  // the message as received, dot-stuffing removed
  bool OverTls = false;
  QString AuthUser;  // the user that logged in; empty without login

  // The value of the first header of the name (unfolded, letter case of the name ignored).
  QString Header(const QString& name) const;
  // The MIME parts of a multipart message: each part's headers and decoded body.
  struct TPart {
    QByteArray Headers;
    QByteArray Body;  // base64 and quoted-printable decoded
  };
  std::vector<TPart> Parts() const;
  // The decoded bytes of the part whose filename is the name; nothing when there is none.
  std::optional<QByteArray> Attachment(const QString& fileName) const;
  // The decoded text of the first text/plain part.
  QString BodyText() const;
};

class TSmtpSink {
 public:
  TSmtpSink();
  ~TSmtpSink();

  // Settings; set them before Start.
  // STARTTLS is offered with this certificate and key (PEM files).
  void SetTls(const QString& certificateFile, const QString& keyFile);
  // AUTH PLAIN and LOGIN are offered; only this user and password log in.
  void SetAuth(const QString& user, const QString& password);
  // RCPT TO of this address is answered "550 5.1.1 ... Recipient address rejected".
  void RefuseRecipient(const QString& address);
  // The connection is closed without reply when the client sends this command ("MAIL", "DATA"...).
  void DropAt(const QString& command);

  // Listens; false when no port could be bound.
  bool Start();
  void Stop();
  quint16 Port() const { return FPort; }

  std::vector<TSinkMessage> Messages() const;
  // Every command line the clients sent (AUTH payloads included, as a server would see them).
  QStringList Commands() const;

  // Writes a self-signed certificate for 127.0.0.1 and localhost with its key into the folder
  // (cert.pem, key.pem) through the openssl tool; false when the tool fails.
  static bool MakeSelfSignedCertificate(const QString& folder);

 private:
  void Run();

  QString FCertificateFile;
  QString FKeyFile;
  QString FUser;
  QString FPassword;
  QStringList FRefused;
  QString FDropAt;

  std::unique_ptr<QThread> FThread;
  std::atomic<bool> FStop{false};
  std::atomic<quint16> FPort{0};
  std::atomic<int> FReady{0};  // 1 listening, -1 failed
  mutable std::mutex FMutex;
  std::vector<TSinkMessage> FMessages;
  QStringList FCommands;
};
