/*
 * Composes an e-mail from the object's fields and sends it over SMTP with libcurl. Send decides by
 * mode whether a mail is due and calls SendMessage, which runs BuildAndSend and turns its
 * exceptions into a masked FLastError. BuildAndSend checks the fields and reads the attachments
 * first, then sets up one curl handle with envelope, headers and MIME parts, and performs the
 * transfer. The mailbox helpers split the address lists, giving bare addresses for the envelope
 * and encoded names for the headers. SaveTo and LoadFrom move the settings to and from a storage
 * item.
 */
#include "uSMTPEmail.h"

#include "uCurlGlobal.h"

#include "StringProcs.h"
#include "uStorer.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// EnsureCurlInitialized reports failure as a text, with empty meaning success; here that becomes
// an exception like the other send errors.
void EnsureCurl() {
  if (const QString reason = EnsureCurlInitialized(); !reason.isEmpty())
    throw ESMTPError(QStringLiteral("Cannot initialize the mail transport: %1").arg(reason));
}

// The deleters let unique_ptr own the libcurl objects, so an exception halfway through
// BuildAndSend still frees what was built.
struct TCurlEasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct TCurlListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct TCurlMimeDeleter {
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using TCurlList = std::unique_ptr<curl_slist, TCurlListDeleter>;

void Append(TCurlList& list, const QString& text) {
  // libcurl copies the text and returns the head of the list. On failure it returns null and
  // leaves the old list intact, which the unique_ptr then still owns.
  curl_slist* grown = curl_slist_append(list.get(), text.toUtf8().constData());
  if (!grown) throw ESMTPError(QStringLiteral("Out of memory"));
  (void)list.release();
  // The old head has to be released first: it is normally the same pointer as the new one, and a
  // plain reset would free the list it is about to hold.
  list.reset(grown);
}

bool HasLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

bool IsPrintableAscii(const QString& text) {
  // Tabs and other control characters fall outside 32 to 126 too, so a text holding one is
  // encoded.
  for (QChar c : text)
    if (c.unicode() < 32 || c.unicode() > 126) return false;
  return true;
}

// A header text as it may stand in a header: printable ASCII as it is, anything else as UTF-8
// encoded words (each at most 75 characters).
QString EncodeHeaderText(const QString& text) {
  if (IsPrintableAscii(text)) return text;
  QStringList words;
  QByteArray chunk;
  auto flush = [&] {
    if (chunk.isEmpty()) return;
    words.append(QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(chunk.toBase64()) + QStringLiteral("?="));
    chunk.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair is converted as one unit, because each encoded word must hold whole
    // characters; half a pair has no valid UTF-8 form.
    qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QByteArray bytes = text.mid(i, length).toUtf8();
    // 45 bytes become 60 Base64 characters, and with the 12 of the frame a word has 72, within the
    // limit of 75. Two-byte letters thus go 22 to a word: 44 bytes fit, 46 do not.
    if (chunk.size() + bytes.size() > 45) flush();
    chunk += bytes;
    i += length - 1;
  }
  flush();
  // Mail readers drop the blank between neighbouring encoded words, so the pieces join without a
  // gap.
  return words.join(QLatin1Char(' '));
}

// A display name: encoded when not plain ASCII, quoted when it holds characters with a meaning in
// an address.
QString EncodeDisplayName(const QString& name) {
  // An encoded name needs no quoting, since Base64 hides characters such as commas.
  if (!IsPrintableAscii(name)) return EncodeHeaderText(name);
  static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
  for (QChar c : name)
    if (specials.contains(c)) {
      QString escaped = name;
      // Backslashes are doubled before quotes are escaped; the other way round, the backslashes
      // added for the quotes would be doubled as well. A name like Sales, North simply becomes
      // "Sales, North" in quotes.
      escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
          .replace(QLatin1Char('"'), QStringLiteral("\\\""));
      return QLatin1Char('"') + escaped + QLatin1Char('"');
    }
  return name;
}

// Does not check the address itself; BuildAndSend has passed the sender and all recipients through
// CheckAddress before it formats a header.
QString FormatMailbox(const QString& name, const QString& address) {
  if (name.isEmpty()) return QLatin1Char('<') + address + QLatin1Char('>');
  return EncodeDisplayName(name) + QStringLiteral(" <") + address + QLatin1Char('>');
}

struct TMailbox {
  QString Name;
  QString Address;
};

// The items of a comma-separated list: a comma inside quotes or angle brackets separates nothing.
std::vector<TMailbox> ParseMailboxes(const QString& list) {
  std::vector<TMailbox> result;
  QStringList items;
  QString current;
  bool quoted = false;
  bool angle = false;
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QChar c = list.at(i);
    // Inside quotes a backslash and its successor are copied as a pair, so an escaped quote does
    // not end the quoted part.
    if (quoted && c == QLatin1Char('\\') && i + 1 < list.size()) {
      current += c;
      current += list.at(++i);
      continue;
    }
    if (c == QLatin1Char('"')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('<')) angle = true;
    if (!quoted && c == QLatin1Char('>')) angle = false;
    // A semicolon separates items just as a comma does.
    if (!quoted && !angle && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
      items.append(current);
      current.clear();
      continue;
    }
    current += c;
  }
  items.append(current);
  for (const QString& raw : items) {
    const QString item = raw.trimmed();
    // Doubled or trailing separators leave blank items, which are skipped.
    if (item.isEmpty()) continue;
    TMailbox mailbox;
    // The last brackets count, since a quoted name may contain some itself: "A <b>" <x> gives the
    // name A <b> and the address x.
    const qsizetype open = item.lastIndexOf(QLatin1Char('<'));
    const qsizetype close = item.lastIndexOf(QLatin1Char('>'));
    if (open >= 0 && close > open) {
      mailbox.Address = item.mid(open + 1, close - open - 1).trimmed();
      QString name = item.left(open).trimmed();
      if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
        name = name.mid(1, name.size() - 2);
        name.replace(QStringLiteral("\\\""), QStringLiteral("\""))
            .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
      }
      mailbox.Name = name;
    } else {
      // Without a closed pair of brackets the whole item is taken as the address. For a sent mail,
      // CheckAddress then refuses one that contains a blank or a stray bracket.
      mailbox.Address = item;
    }
    // An item like Name <> has no address and is left out.
    if (!mailbox.Address.isEmpty()) result.push_back(std::move(mailbox));
  }
  return result;
}

// Rebuilds the list instead of passing the user's text on, so names are encoded and semicolons
// become commas.
QString FormatMailboxList(const QString& list) {
  QStringList parts;
  for (const TMailbox& mailbox : ParseMailboxes(list))
    parts.append(FormatMailbox(mailbox.Name, mailbox.Address));
  return parts.join(QStringLiteral(", "));
}

// An address as it may go to the server: no blanks, controls or angle brackets.
void CheckAddress(const QString& address, const QString& fieldName) {
  // The address is later placed between angle brackets in the envelope commands, where a blank or
  // a bracket would end it early. The comparison with 32 covers the space and the control
  // characters below it.
  for (QChar c : address)
    if (c.unicode() <= 32 || c == QLatin1Char('<') || c == QLatin1Char('>') || c.unicode() == 127)
      throw ESMTPError(QStringLiteral("Invalid e-mail address \"%1\" in %2").arg(address, fieldName));
}

// The server's lines, as libcurl's debug callback sees them: the last negative reply tells why a
// command was refused.
struct TServerReplies {
  QString LastNegative;
};

int DebugCallback(CURL*, curl_infotype type, char* data, size_t size, void* userData) {
  // Only lines received from the server are of interest; sent commands and message data are
  // ignored.
  if (type != CURLINFO_HEADER_IN) return 0;
  // The data is not zero-terminated, so the size has to be passed along.
  const QString line = QString::fromUtf8(data, static_cast<qsizetype>(size)).trimmed();
  // SMTP replies start with a three-digit code, where a first digit of 4 means a temporary and 5 a
  // permanent refusal. A later negative reply replaces an earlier one.
  if (!line.isEmpty() && (line.startsWith(QLatin1Char('4')) || line.startsWith(QLatin1Char('5'))))
    static_cast<TServerReplies*>(userData)->LastNegative = line;
  return 0;
}

// curl_easy_setopt is variadic and reads the value by the option's type. Numbers must therefore
// arrive as long, which is why callers write 1L or cast; a plain int may be misread.
template <typename T>
void SetOption(CURL* curl, CURLoption option, T value) {
  const CURLcode code = curl_easy_setopt(curl, option, value);
  if (code != CURLE_OK)
    throw ESMTPError(QStringLiteral("Cannot set up the mail transport: %1")
                         .arg(QString::fromUtf8(curl_easy_strerror(code))));
}

}  // namespace

// Display names are dropped; order and duplicates are kept.
QStringList ParseEmailAddressList(const QString& list) {
  QStringList result;
  for (const TMailbox& mailbox : ParseMailboxes(list)) result.append(mailbox.Address);
  return result;
}

TSMTPEmail::TSMTPEmail(QObject* parent) : TPersistent(parent) {
  SetDefaults();
}

TSMTPEmail::~TSMTPEmail() = default;

// A new setting needs a line here and in Assign, SaveTo and LoadFrom, which handle the same
// fields. Attachments are not among them.
void TSMTPEmail::SetDefaults() {
  // The sample text contains a blank, so a sender left unedited is refused by CheckAddress before
  // any connection is made.
  FromAddress = QStringLiteral("Your e-mail");
  FromName = QStringLiteral("Your name");
  ToAddresses = QStringLiteral("To");
  CcAddresses.clear();
  BccAddresses.clear();
  Subject = QStringLiteral("Subject");
  Body = QStringList{QStringLiteral("Body text")};
  Host = QStringLiteral("SMTP server");
  Port = 25;
  UseAuthentication = true;
  UseSSL = false;
  Username = QStringLiteral("Username");
  Password = QStringLiteral("Password");
  VerifyCertificate = true;
  AllowPlainAuthentication = false;
}

void TSMTPEmail::Assign(const TPersistent* source) {
  const TSMTPEmail* other = AssignSourceAs<TSMTPEmail>(source);
  // A source of another type goes to the base class, which decides what happens.
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  FromAddress = other->FromAddress;
  FromName = other->FromName;
  ToAddresses = other->ToAddresses;
  CcAddresses = other->CcAddresses;
  BccAddresses = other->BccAddresses;
  Subject = other->Subject;
  Body = other->Body;
  Host = other->Host;
  Port = other->Port;
  UseAuthentication = other->UseAuthentication;
  Username = other->Username;
  Password = other->Password;
  UseSSL = other->UseSSL;
  VerifyCertificate = other->VerifyCertificate;
  AllowPlainAuthentication = other->AllowPlainAuthentication;
}

// Every line, the last included, ends in CRLF. The OnPrepareBody hook, when set, receives the
// joined text and its result is sent; Body itself stays unchanged.
QString TSMTPEmail::GetBodyText() const {
  QString text;
  for (const QString& line : Body) text += line + kCRLF;
  return OnPrepareBody ? OnPrepareBody(text) : text;
}

// These are the envelope recipients, so blind copies belong here although no header names them.
QStringList TSMTPEmail::GetRecipientAddresses() const {
  return ParseEmailAddressList(ToAddresses) + ParseEmailAddressList(CcAddresses) +
         ParseEmailAddressList(BccAddresses);
}

QString TSMTPEmail::MaskSecrets(const QString& text) const {
  // An empty search text would match at every position and fill the message with asterisks.
  if (Password.isEmpty()) return text;
  QString masked = text;
  masked.replace(Password, QStringLiteral("******"));
  // The login exchanges carry the password in Base64 (alone, or with the user name for PLAIN).
  const QByteArray password = Password.toUtf8();
  // PLAIN encodes zero byte, user name, zero byte and password together. Base64 works on groups of
  // three bytes, so the password's own encoding need not appear inside that result and both forms
  // are searched for.
  for (const QByteArray& form :
       {password.toBase64(), (QByteArray(1, '\0') + Username.toUtf8() + '\0' + password).toBase64()})
    masked.replace(QString::fromLatin1(form), QStringLiteral("******"));
  return masked;
}

// Returns only after a successful transfer; each failure is raised as an exception, which
// SendMessage catches.
void TSMTPEmail::BuildAndSend() {
  // Everything that can be checked is checked before a connection is made.
  const std::pair<const char*, const QString*> headerFields[] = {{"sender address", &FromAddress},
                                                                 {"sender name", &FromName},
                                                                 {"recipients", &ToAddresses},
                                                                 {"copy recipients", &CcAddresses},
                                                                 {"blind copy recipients", &BccAddresses},
                                                                 {"subject", &Subject}};
  // A line break would end the header line and turn the rest of the value into further headers, so
  // such a field is refused as a whole.
  for (const auto& [name, value] : headerFields)
    if (HasLineBreak(*value))
      throw ESMTPError(QStringLiteral("The e-mail's %1 contains a line break").arg(QLatin1String(name)));
  const QString from = FromAddress.trimmed();
  if (from.isEmpty()) throw ESMTPError(QStringLiteral("The e-mail has no sender address"));
  CheckAddress(from, QStringLiteral("sender address"));
  const QStringList recipients = GetRecipientAddresses();
  if (recipients.isEmpty()) throw ESMTPError(QStringLiteral("The e-mail has no recipient"));
  // Covers the To, Cc and Bcc lists, so one bad address stops the mail for everyone.
  for (const QString& address : recipients) CheckAddress(address, QStringLiteral("recipients"));
  if (Host.trimmed().isEmpty()) throw ESMTPError(QStringLiteral("No SMTP server is given"));
  // The host becomes part of a URL: nothing in it may add a user, a path or a query.
  for (QChar c : Host.trimmed())
    if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_') ||
          c == QLatin1Char(':') || c == QLatin1Char('[') || c == QLatin1Char(']')))
      throw ESMTPError(QStringLiteral("Invalid SMTP server name \"%1\"").arg(Host.trimmed()));
  // This also catches the 0 that LoadFrom sets when no port was stored.
  if (Port < 1 || Port > 65535) throw ESMTPError(QStringLiteral("Invalid SMTP port %1").arg(Port));

  // The files are read completely into memory first, so an unreadable one stops the mail before
  // the server hears of it.
  std::vector<std::pair<QString, QByteArray>> attachments;
  for (const QString& fileName : Attachments) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
      throw ESMTPError(QStringLiteral("Cannot read attachment \"%1\": %2").arg(fileName, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got and does not report a failure itself; without this test a
    // truncated file could be sent.
    if (file.error() != QFileDevice::NoError)
      throw ESMTPError(QStringLiteral("Cannot read attachment \"%1\": %2").arg(fileName, file.errorString()));
    // The name goes into the part's headers, where the mail encoder leaves line breaks as they
    // are: control characters would let a file name add header lines of its own.
    QString name = QFileInfo(fileName).fileName();
    for (QChar& c : name)
      if (c.unicode() < 32 || c.unicode() == 127) c = QLatin1Char('_');
    attachments.emplace_back(name, std::move(bytes));
  }
  // The body hook runs here as well, before the connection, so an exception from it leaves nothing
  // half sent.
  const QByteArray bodyText = GetBodyText().toUtf8();

  EnsureCurl();
  std::unique_ptr<CURL, TCurlEasyDeleter> handle(curl_easy_init());
  if (!handle) throw ESMTPError(QStringLiteral("Cannot initialize the mail transport"));
  CURL* curl = handle.get();

  QString host = Host.trimmed();
  if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
    host = QLatin1Char('[') + host + QLatin1Char(']');
  const QByteArray url =
      (QString::fromLatin1(UseSSL ? "smtps://" : "smtp://") + host + QLatin1Char(':') + QString::number(Port))
          .toUtf8();
  SetOption(curl, CURLOPT_URL, url.constData());
  SetOption(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  SetOption(curl, CURLOPT_NOSIGNAL, 1L);
  SetOption(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(FTimeoutSeconds));
  // A server that stops answering ends the exchange rather than blocking the run.
  SetOption(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Less than one byte per second for this long aborts the transfer. There is no limit on the
  // total time, so a large attachment on a slow line may take as long as it keeps moving.
  SetOption(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(FTimeoutSeconds));

  // TLS: SMTPS, or STARTTLS whenever offered; required when a login would otherwise go in clear.
  const bool loginNeedsTLS = UseAuthentication && !AllowPlainAuthentication;
  // CURLUSESSL_ALL fails when TLS cannot be had, while CURLUSESSL_TRY goes on in clear. With the
  // defaults (login, no SMTPS, no plain login) the first applies; without a login and SMTPS, the
  // second.
  SetOption(curl, CURLOPT_USE_SSL,
            static_cast<long>(UseSSL || loginNeedsTLS ? CURLUSESSL_ALL : CURLUSESSL_TRY));
  // This is the lowest version accepted; later ones may still be negotiated.
  SetOption(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  SetOption(curl, CURLOPT_SSL_VERIFYPEER, VerifyCertificate ? 1L : 0L);
  // The value 2 demands that the certificate names this host; VERIFYPEER above checks the chain
  // that signed it.
  SetOption(curl, CURLOPT_SSL_VERIFYHOST, VerifyCertificate ? 2L : 0L);

  const QByteArray username = Username.toUtf8();
  const QByteArray password = Password.toUtf8();
  if (UseAuthentication) {
    SetOption(curl, CURLOPT_USERNAME, username.constData());
    SetOption(curl, CURLOPT_PASSWORD, password.constData());
  }

  const QByteArray mailFrom = (QLatin1Char('<') + from + QLatin1Char('>')).toUtf8();
  SetOption(curl, CURLOPT_MAIL_FROM, mailFrom.constData());
  TCurlList rcpt;
  for (const QString& address : recipients) Append(rcpt, QLatin1Char('<') + address + QLatin1Char('>'));
  // libcurl keeps the pointer to the list and does not copy it, so rcpt must live until the
  // transfer is over. The same holds for headers below.
  SetOption(curl, CURLOPT_MAIL_RCPT, rcpt.get());

  TCurlList headers;
  Append(headers, QStringLiteral("Date: ") + QDateTime::currentDateTime().toString(Qt::RFC2822Date));
  Append(headers, QStringLiteral("From: ") + FormatMailbox(FromName.trimmed(), from));
  Append(headers, QStringLiteral("To: ") + FormatMailboxList(ToAddresses));
  // Tested by parsing, not by isEmpty, so a list of mere blanks and commas produces no empty Cc
  // line. Bcc gets no header at all, since that would disclose the blind copies.
  if (!ParseMailboxes(CcAddresses).empty())
    Append(headers, QStringLiteral("Cc: ") + FormatMailboxList(CcAddresses));
  Append(headers, QStringLiteral("Subject: ") + EncodeHeaderText(Subject));
  SetOption(curl, CURLOPT_HTTPHEADER, headers.get());

  std::unique_ptr<curl_mime, TCurlMimeDeleter> mime(curl_mime_init(curl));
  if (!mime) throw ESMTPError(QStringLiteral("Cannot build the e-mail"));
  auto check = [](CURLcode code) {
    if (code != CURLE_OK)
      throw ESMTPError(
          QStringLiteral("Cannot build the e-mail: %1").arg(QString::fromUtf8(curl_easy_strerror(code))));
  };
  curl_mimepart* part = curl_mime_addpart(mime.get());
  // The data is copied with its explicit size, so zero bytes inside it do not cut it short.
  check(curl_mime_data(part, bodyText.constData(), static_cast<size_t>(bodyText.size())));
  check(curl_mime_type(part, "text/plain; charset=UTF-8"));
  // Turns UTF-8 text into short ASCII lines, which also pass servers that accept only 7-bit mail.
  check(curl_mime_encoder(part, "quoted-printable"));
  for (const auto& [name, bytes] : attachments) {
    part = curl_mime_addpart(mime.get());
    check(curl_mime_data(part, bytes.constData(), static_cast<size_t>(bytes.size())));
    check(curl_mime_filename(part, name.toUtf8().constData()));
    check(curl_mime_type(part, "application/octet-stream"));
    // Attachments may hold arbitrary bytes, so they travel as Base64 whatever their type.
    check(curl_mime_encoder(part, "base64"));
  }
  SetOption(curl, CURLOPT_MIMEPOST, mime.get());

  // Zeroed so that it reads as empty when libcurl fails without writing a message; the general
  // text for the code is used then.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  TServerReplies replies;
  SetOption(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  SetOption(curl, CURLOPT_DEBUGFUNCTION, &DebugCallback);
  SetOption(curl, CURLOPT_DEBUGDATA, &replies);
  // The debug callback is called only in verbose mode. As the callback is set, the output goes
  // there and not to the standard error stream.
  SetOption(curl, CURLOPT_VERBOSE, 1L);

  const CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK) return;
  QString reason = QString::fromUtf8(errorBuffer).trimmed();
  if (reason.isEmpty()) reason = QString::fromUtf8(curl_easy_strerror(code));
  QString message =
      QStringLiteral("Cannot send the e-mail through %1:%2: %3").arg(Host.trimmed()).arg(Port).arg(reason);
  if (!replies.LastNegative.isEmpty())
    message += QStringLiteral(" (server reply: %1)").arg(replies.LastNegative);
  // Explains the one case the settings cause: a login that requires TLS, and a server reached by
  // plain SMTP that did not provide it.
  if (code == CURLE_USE_SSL_FAILED && loginNeedsTLS && !UseSSL)
    message += QStringLiteral(". The server offers no TLS; the login is not sent over a plain connection");
  throw ESMTPError(message);
}

bool TSMTPEmail::SendMessage() {
  FLastError.clear();
  try {
    BuildAndSend();
  } catch (const Exception& e) {
    FLastError = e.Message();
  } catch (const std::exception& e) {
    FLastError = QString::fromLocal8Bit(e.what());
  }
  // Masked after both handlers, because the text may quote a server reply or a library message
  // that repeats the login.
  FLastError = MaskSecrets(FLastError);
  return FLastError.isEmpty();
}

TSMTPEmail::TSendOutcome TSMTPEmail::Send(int mode, bool succeeded, const QString& attachmentFileName) {
  // With smOnlyOnErrors a successful run sends nothing, and a mode other than the two named here
  // never sends.
  const bool send = mode == smAlways || (mode == smOnlyOnErrors && !succeeded);
  if (!send) {
    FLastError.clear();
    return TSendOutcome::Skipped;
  }
  // Drops attachments from an earlier call, and any added by hand, so the mail carries at most the
  // given file.
  ClearAttachments();
  if (!attachmentFileName.isEmpty()) AddAttachment(attachmentFileName);
  return SendMessage() ? TSendOutcome::Sent : TSendOutcome::Failed;
}

void TSMTPEmail::SaveTo(TStorageItem* item) const {
  TPropertySuite* properties = item->GetProperties();
  properties->SetValue(QStringLiteral("from_address"), FromAddress);
  properties->SetValue(QStringLiteral("from_name"), FromName);
  properties->SetValue(QStringLiteral("to_addresses"), ToAddresses);
  properties->SetValue(QStringLiteral("cc_addresses"), CcAddresses);
  properties->SetValue(QStringLiteral("bcc_addresses"), BccAddresses);
  properties->SetValue(QStringLiteral("subject"), Subject);
  properties->SetValue(QStringLiteral("host"), Host);
  properties->SetInt(QStringLiteral("port"), Port);
  properties->SetBool(QStringLiteral("use_authentication"), UseAuthentication);
  properties->SetValue(QStringLiteral("username"), Username);
  // Stored in scrambled form; LoadFrom has to apply UnscrambleText to get the password back.
  properties->SetValue(QStringLiteral("password"), ScrambleText(Password));
  properties->SetBool(QStringLiteral("use_ssl"), UseSSL);
  if (!VerifyCertificate) properties->SetBool(QStringLiteral("verify_certificate"), false);
  if (AllowPlainAuthentication) properties->SetBool(QStringLiteral("allow_plain_authentication"), true);
  QString body;
  // Saves the lines as entered, without the OnPrepareBody hook, so the stored text is still the
  // one the user edits.
  for (const QString& line : Body) body += line + kCRLF;
  TStorageItem* bodyItem = item->FindChild(QStringLiteral("body"));
  // An existing body child is reused, so saving again into the same item does not add a second
  // one.
  if (!bodyItem) bodyItem = item->AddChild(QStringLiteral("body"));
  bodyItem->SetValue(body);
}

void TSMTPEmail::LoadFrom(const TStorageItem* item) {
  // Without an item the current settings stay untouched.
  if (!item) return;
  const TPropertySuite* properties = item->GetProperties();
  FromAddress = properties->GetValue(QStringLiteral("from_address"));
  FromName = properties->GetValue(QStringLiteral("from_name"));
  ToAddresses = properties->GetValue(QStringLiteral("to_addresses"));
  CcAddresses = properties->GetValue(QStringLiteral("cc_addresses"));
  BccAddresses = properties->GetValue(QStringLiteral("bcc_addresses"));
  Subject = properties->GetValue(QStringLiteral("subject"));
  Host = properties->GetValue(QStringLiteral("host"));
  // Missing values do not fall back to SetDefaults: the port becomes 0 instead of 25, and
  // authentication is off instead of on.
  Port = properties->GetInt(QStringLiteral("port"), 0);
  UseAuthentication = properties->GetBool(QStringLiteral("use_authentication"), false);
  Username = properties->GetValue(QStringLiteral("username"));
  Password = UnscrambleText(properties->GetValue(QStringLiteral("password")));
  UseSSL = properties->GetBool(QStringLiteral("use_ssl"), false);
  // A missing entry means that certificates are checked and, on the next line, that plain logins
  // are refused. SaveTo writes these entries only for the opposite choice, so the fallbacks here
  // must not change.
  VerifyCertificate = properties->GetBool(QStringLiteral("verify_certificate"), true);
  AllowPlainAuthentication = properties->GetBool(QStringLiteral("allow_plain_authentication"), false);
  const TStorageItem* bodyItem = item->FindChild(QStringLiteral("body"));
  Body = StringProcsDetail::TextToLines(bodyItem ? bodyItem->GetValue() : QString());
}
