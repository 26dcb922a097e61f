/*
 * Runs a small SMTP server on a loopback port in a worker thread and keeps the mails and lines it
 * receives for a test to inspect. The settings must be made before Start(), because the worker
 * reads them without a lock. Start() returns once the port is open or has failed, Run() then
 * serves one connection at a time, and Stop() ends and joins the thread. FMutex guards the stored
 * messages and commands, which are handed out as copies. A mail is stored raw, and its headers,
 * parts and attachments are parsed anew on each request.
 */
#include "SmtpSink.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

#include <memory>

namespace {

// Limit for one blocking wait on a socket. A client silent for this long loses its session, and
// Stop() may have to wait as long for such a client.
constexpr int kWaitMs = 10000;

// Hands out QSslSocket connections, so a session can switch to TLS on STARTTLS.
class TSslServer : public QTcpServer {
 protected:
  // Run() casts pending connections to QSslSocket, which holds only because of this override. The
  // socket speaks plain text until encryption is started on it.
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    // Queues the socket for nextPendingConnection(); after a failed descriptor nothing is queued,
    // and Run() gets null.
    addPendingConnection(socket);
  }
};

// An unreadable file gives the same empty bytes as an empty one.
QByteArray ReadFileBytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The header block, with folded lines joined.
QList<QByteArray> HeaderLines(const QByteArray& headers) {
  QList<QByteArray> lines;
  for (const QByteArray& line : headers.split('\n')) {
    QByteArray text = line;
    if (text.endsWith('\r')) text.chop(1);
    // A line that begins with a blank or tab continues the one before: "Subject: a" followed by "
    // b" becomes "Subject: a b". The first line has nothing to continue, so it is added as it is.
    if (!lines.isEmpty() && !text.isEmpty() && (text.at(0) == ' ' || text.at(0) == '\t'))
      lines.last() += ' ' + text.trimmed();
    else
      lines.append(text);
  }
  return lines;
}

// Ignores the case of the name and returns the first match; a missing header gives an empty
// string. The colon in the key keeps a name from matching a longer one that starts alike. Encoded
// words are not decoded.
QString FindHeader(const QByteArray& headers, const QString& name) {
  const QByteArray key = name.toLatin1().toLower() + ':';
  for (const QByteArray& line : HeaderLines(headers))
    if (line.toLower().startsWith(key)) return QString::fromUtf8(line.mid(key.size()).trimmed());
  return QString();
}

std::pair<QByteArray, QByteArray> SplitHeaders(const QByteArray& data) {
  const qsizetype end = data.indexOf("\r\n\r\n");
  // Without a blank line the whole data counts as headers and the body is empty.
  if (end < 0) return {data, QByteArray()};
  return {data.left(end), data.mid(end + 4)};
}

// For example, "a=3Db=\r\nc" becomes "a=bc": "=3D" is the byte of "=", and "=" before a line break
// joins the lines.
QByteArray DecodeQuotedPrintable(const QByteArray& text) {
  QByteArray result;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text.at(i);
    if (c != '=') {
      result += c;
      continue;
    }
    if (text.mid(i + 1, 2) == "\r\n") {
      // Skips the line break; the loop's own step skips the "=".
      i += 2;
    } else if (i + 2 < text.size()) {
      result += QByteArray::fromHex(text.mid(i + 1, 2));
      i += 2;
    }
  }
  return result;
}

// Base64 decoding passes over the line breaks in the body. Other encodings, or none, leave the
// body unchanged.
QByteArray DecodeBody(const QByteArray& headers, const QByteArray& body) {
  const QString encoding = FindHeader(headers, QStringLiteral("Content-Transfer-Encoding")).toLower();
  if (encoding == QLatin1String("base64")) return QByteArray::fromBase64(body);
  if (encoding == QLatin1String("quoted-printable")) return DecodeQuotedPrintable(body);
  return body;
}

}  // namespace

QString TSinkMessage::Header(const QString& name) const {
  return FindHeader(SplitHeaders(Data).first, name);
}

// A mail without a boundary is returned as a single part with the mail's own headers. Nested
// multiparts are not opened: an inner one comes back as one part.
std::vector<TSinkMessage::TPart> TSinkMessage::Parts() const {
  std::vector<TPart> parts;
  const auto [headers, body] = SplitHeaders(Data);
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("boundary=\"?([^\";]+)\"?"))
                                            .match(FindHeader(headers, QStringLiteral("Content-Type")));
  if (!match.hasMatch()) {
    parts.push_back({headers, DecodeBody(headers, body)});
    return parts;
  }
  const QByteArray delimiter = "--" + match.captured(1).toUtf8();
  // Text before the first delimiter is skipped.
  qsizetype pos = body.indexOf(delimiter);
  while (pos >= 0) {
    qsizetype start = pos + delimiter.size();
    if (body.mid(start, 2) == "--") break;  // the closing delimiter
    if (body.mid(start, 2) == "\r\n") start += 2;
    // The line break before a delimiter belongs to the delimiter, so it is searched with it and
    // stays out of the part's body.
    const qsizetype next = body.indexOf("\r\n" + delimiter, start);
    // A part with no delimiter after it is incomplete and left out.
    if (next < 0) break;
    const auto [partHeaders, partBody] = SplitHeaders(body.mid(start, next - start));
    parts.push_back({partHeaders, DecodeBody(partHeaders, partBody)});
    // Steps over the line break, so that pos stands on the dashes of the next delimiter.
    pos = next + 2;
  }
  return parts;
}

// Finds a name written in quotes as plain UTF-8, not an encoded one. No value means there is no
// such attachment, while an empty one gives empty bytes.
std::optional<QByteArray> TSinkMessage::Attachment(const QString& fileName) const {
  const QByteArray marker = "filename=\"" + fileName.toUtf8() + '"';
  for (const TPart& part : Parts())
    if (part.Headers.contains(marker)) return part.Body;
  return std::nullopt;
}

// Takes the first text/plain part and reads it as UTF-8 whatever charset it names. A part without
// a Content-Type is passed over.
QString TSinkMessage::BodyText() const {
  for (const TPart& part : Parts())
    if (FindHeader(part.Headers, QStringLiteral("Content-Type")).startsWith(QLatin1String("text/plain")))
      return QString::fromUtf8(part.Body);
  return QString();
}

TSmtpSink::TSmtpSink() = default;

// The thread uses this object, so it must have ended before the fields go.
TSmtpSink::~TSmtpSink() {
  Stop();
}

// A non-empty certificate name is what makes the server offer STARTTLS. The files are read when
// the thread starts, not here.
void TSmtpSink::SetTls(const QString& certificateFile, const QString& keyFile) {
  FCertificateFile = certificateFile;
  FKeyFile = keyFile;
}

// With an empty user AUTH is not offered and every login fails. Mail is accepted without a login
// even when a user is set.
void TSmtpSink::SetAuth(const QString& user, const QString& password) {
  FUser = user;
  FPassword = password;
}

void TSmtpSink::RefuseRecipient(const QString& address) {
  FRefused.append(address);
}

// Upper case, because Run() compares it with the first word of a command in upper case. A later
// call replaces the command.
void TSmtpSink::DropAt(const QString& command) {
  FDropAt = command.toUpper();
}

// FReady is 0 while the thread starts, 1 once it listens and -1 if it could not. A running sink
// must be stopped first, since reset() would destroy its live thread. Messages and commands of an
// earlier run are kept.
bool TSmtpSink::Start() {
  FStop = false;
  FReady = 0;
  FThread.reset(QThread::create([this] { Run(); }));
  FThread->start();
  while (FReady == 0) QThread::msleep(5);
  if (FReady < 0) {
    FThread->wait();
    return false;
  }
  return true;
}

// The flag must be set before the wait, or Run() would not return. A further call finds no thread
// and does nothing more.
void TSmtpSink::Stop() {
  FStop = true;
  if (FThread) FThread->wait();
  FThread.reset();
}

std::vector<TSinkMessage> TSmtpSink::Messages() const {
  std::lock_guard lock(FMutex);
  return FMessages;
}

// Holds every line read, including the text of mails and the answers to login prompts.
QStringList TSmtpSink::Commands() const {
  std::lock_guard lock(FMutex);
  return FCommands;
}

// Needs the openssl program on the path and an existing folder. The key is an elliptic curve one
// because Run() loads it as such. A program that is missing, fails or takes over 30 seconds gives
// false.
bool TSmtpSink::MakeSelfSignedCertificate(const QString& folder) {
  QProcess openssl;
  openssl.start(
      QStringLiteral("openssl"),
      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
       QStringLiteral("-keyout"), folder + QStringLiteral("/key.pem"), QStringLiteral("-out"),
       folder + QStringLiteral("/cert.pem"), QStringLiteral("-days"), QStringLiteral("2"),
       QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
       QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
  return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
         openssl.exitCode() == 0;
}

void TSmtpSink::Run() {
  TSslServer server;
  // Port 0 lets the system choose a free one, so sinks running side by side do not collide.
  if (!server.listen(QHostAddress::LocalHost, 0)) {
    FReady = -1;
    return;
  }
  // The port must be set before FReady releases Start(), whose caller may read it at once.
  FPort = server.serverPort();
  FReady = 1;

  QSslCertificate certificate;
  QSslKey key;
  if (!FCertificateFile.isEmpty()) {
    certificate = QSslCertificate(ReadFileBytes(FCertificateFile), QSsl::Pem);
    key = QSslKey(ReadFileBytes(FKeyFile), QSsl::Ec, QSsl::Pem);
  }

  while (!FStop) {
    // The short wait lets the loop notice FStop while no client comes.
    if (!server.waitForNewConnection(50)) continue;
    std::unique_ptr<QSslSocket> socket(static_cast<QSslSocket*>(server.nextPendingConnection()));
    if (!socket) continue;
    // From here the unique_ptr alone owns the socket.
    socket->setParent(nullptr);

    // The thread runs no event loop, so the reply is pushed out by blocking until it is written.
    // The state is checked again because flush() may find the connection closed.
    auto send = [&](const QByteArray& reply) {
      if (socket->state() != QAbstractSocket::ConnectedState) return;
      socket->write(reply + "\r\n");
      socket->flush();
      if (socket->state() == QAbstractSocket::ConnectedState) socket->waitForBytesWritten(kWaitMs);
    };
    // Gives false on stop, disconnect or timeout. Lines already buffered are served first, so
    // commands sent together are handled one by one.
    auto readLine = [&](QByteArray& line) {
      while (!socket->canReadLine()) {
        if (FStop || socket->state() != QAbstractSocket::ConnectedState || !socket->waitForReadyRead(kWaitMs))
          return false;
      }
      line = socket->readLine();
      while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
      std::lock_guard lock(FMutex);
      FCommands.append(QString::fromUtf8(line));
      return true;
    };
    auto checkLogin = [&](const QByteArray& user, const QByteArray& password, TSinkMessage& session) {
      if (!FUser.isEmpty() && user == FUser.toUtf8() && password == FPassword.toUtf8()) {
        session.AuthUser = FUser;
        send("235 2.7.0 Authentication successful");
      } else {
        send("535 5.7.8 Authentication credentials invalid");
      }
    };

    // Collects the state of the connection; DATA copies it into each stored mail.
    TSinkMessage session;
    send("220 sink.test ESMTP ready");
    QByteArray line;
    while (readLine(line)) {
      const QByteArray verb = line.split(' ').first().toUpper();
      // The command is already logged by now, but gets no reply.
      if (!FDropAt.isEmpty() && verb == FDropAt.toLatin1()) {
        socket->abort();
        break;
      }
      if (verb == "EHLO") {
        // A hyphen after the code announces further lines, so the last line must be the one with a
        // blank.
        QByteArray reply = "250-sink.test\r\n";
        if (!FCertificateFile.isEmpty() && !session.OverTls) reply += "250-STARTTLS\r\n";
        if (!FUser.isEmpty()) reply += "250-AUTH PLAIN LOGIN\r\n";
        send(reply + "250 HELP");
      } else if (verb == "HELO") {
        send("250 sink.test");
      } else if (verb == "STARTTLS" && !FCertificateFile.isEmpty() && !session.OverTls) {
        // This reply must leave in plain text, before encryption starts.
        send("220 2.0.0 Ready to start TLS");
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        socket->startServerEncryption();
        if (!socket->waitForEncrypted(kWaitMs)) break;
        // What was learned before TLS is discarded, as SMTP requires. OverTls is set after the
        // reset, which would clear it.
        session = TSinkMessage();
        session.OverTls = true;
      } else if (verb == "AUTH") {
        const QList<QByteArray> words = line.split(' ');
        const QByteArray mechanism = words.value(1).toUpper();
        if (mechanism == "PLAIN") {
          QByteArray payload = words.value(2);
          if (payload.isEmpty()) {
            send("334 ");
            if (!readLine(payload)) break;
          }
          // The payload is three fields split by zero bytes: an optional identity, the user and
          // the password. "\0u\0p" gives "", "u" and "p", hence indexes 1 and 2.
          const QList<QByteArray> fields = QByteArray::fromBase64(payload).split('\0');
          checkLogin(fields.value(1), fields.value(2), session);
        } else if (mechanism == "LOGIN") {
          // The user name may come with the command and is asked for only if it did not; the
          // password is always asked for.
          QByteArray user = words.value(2);
          QByteArray password;
          if (user.isEmpty()) {
            send("334 VXNlcm5hbWU6");
            if (!readLine(user)) break;
          }
          send("334 UGFzc3dvcmQ6");
          if (!readLine(password)) break;
          checkLogin(QByteArray::fromBase64(user), QByteArray::fromBase64(password), session);
        } else {
          send("504 5.5.4 Unrecognized authentication type");
        }
      } else if (verb == "MAIL") {
        // For "MAIL FROM:<x>" open is 10 and the closing bracket is at 12, so mid(11, 1) gives
        // "x". An empty sender "<>" gives an empty string.
        const qsizetype open = line.indexOf('<');
        session.From = QString::fromUtf8(line.mid(open + 1, line.indexOf('>') - open - 1));
        session.Recipients.clear();
        send("250 2.1.0 Ok");
      } else if (verb == "RCPT") {
        const qsizetype open = line.indexOf('<');
        const QString address = QString::fromUtf8(line.mid(open + 1, line.indexOf('>') - open - 1));
        // The session goes on after a refusal, so the mail can still reach the other recipients.
        if (FRefused.contains(address, Qt::CaseInsensitive)) {
          send("550 5.1.1 <" + address.toUtf8() + ">: Recipient address rejected: User unknown");
        } else {
          session.Recipients.append(address);
          send("250 2.1.5 Ok");
        }
      } else if (verb == "DATA") {
        send("354 End data with <CR><LF>.<CR><LF>");
        QByteArray data;
        bool complete = false;
        QByteArray dataLine;
        while (readLine(dataLine)) {
          // This test must come before the dot is removed: a text line "." is sent as "..", which
          // would otherwise end the mail.
          if (dataLine == ".") {
            complete = true;
            break;
          }
          if (dataLine.startsWith('.')) dataLine.remove(0, 1);
          data += dataLine + "\r\n";
        }
        // A connection lost within the text leaves no message behind.
        if (!complete) break;
        TSinkMessage message = session;
        message.Data = data;
        {
          // The mail is stored before the reply, so a client that has seen the reply finds it in
          // Messages(). The block frees the lock before send(), which may wait.
          std::lock_guard lock(FMutex);
          FMessages.push_back(message);
        }
        send("250 2.0.0 Ok: queued");
      } else if (verb == "RSET") {
        // The login and TLS state belong to the connection and survive a reset.
        session.From.clear();
        session.Recipients.clear();
        send("250 2.0.0 Ok");
      } else if (verb == "NOOP") {
        send("250 2.0.0 Ok");
      } else if (verb == "QUIT") {
        send("221 2.0.0 Bye");
        break;
      } else {
        // STARTTLS also ends up here without a certificate or when TLS is already on.
        send("502 5.5.2 Command not recognized");
      }
    }
    // A dropped connection is already closed and skips this.
    if (socket->state() == QAbstractSocket::ConnectedState) {
      socket->disconnectFromHost();
      if (socket->state() != QAbstractSocket::UnconnectedState) socket->waitForDisconnected(1000);
    }
  }
}
