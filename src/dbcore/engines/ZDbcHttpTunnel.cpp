/*
 * Reaches a database through a script on a web server: statements go out as form posts and answers
 * come back as XML. THttpTunnelSession writes the parameters into the statement and hands the text
 * to THttpTunnelClient, which sends it over the curl handle of TTunnelHttp and parses the body
 * into a TXMLQueryResult. THttpTunnelRows then steps through that parsed answer in memory.
 * OpenSession has to succeed before Run accepts a statement. Each request carries the connection
 * fields again, and no transaction spans two statements.
 */
#include "ZDbcHttpTunnel.h"

#include "DBACoreHost.h"
#include "uConnectTimeout.h"
#include "uConnectionOptions.h"
#include "uCurlGlobal.h"
#include "uHTTPTunnelWarning.h"
#include "uStorer.h"
#include "uXMLStorage.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString sCannotConnect = QStringLiteral("Cannot connect to the database.");

// Accepts "true" in any letter case or a whole number other than zero, so "1" and "-1" are true
// while "yes", "1.5" and empty text are false.
bool IsTrueText(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  bool ok = false;
  const qint64 number = t.toLongLong(&ok);
  return ok && number != 0;
}

// Accepts a null item and returns null for it, so lookups can be chained without a test between
// them. The first match wins, and the result still belongs to the tree.
const TStorageItem* ChildNamed(const TStorageItem* item, const QString& name) {
  if (!item) return nullptr;
  for (int i = 0; i < item->GetChildCount(); ++i)
    if (item->GetChild(i)->GetName().compare(name, Qt::CaseInsensitive) == 0) return item->GetChild(i);
  return nullptr;
}

// Needs an item, unlike ChildNamed. A missing attribute and an empty one both come back as empty
// text.
QString AttributeOf(const TStorageItem* item, const QString& name) {
  const TPropertySuite* properties = item->GetProperties();
  for (int i = 0; i < properties->GetCount(); ++i)
    if (properties->GetProperty(i)->GetName().compare(name, Qt::CaseInsensitive) == 0)
      return properties->GetProperty(i)->GetValue();
  return QString();
}

// A decimal number of an answer; 0 when missing or not a number.
qint64 NumberOf(const QString& text) {
  bool ok = false;
  const qint64 value = text.trimmed().toLongLong(&ok);
  return ok ? value : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Encodings

QString EncodeTunnelPassword(const QString& password) {
  static const QByteArray table = QByteArrayLiteral("%!*'();:@&=+$,/?#[]");
  static const QByteArray unsafe = QByteArrayLiteral("\"<>\\^`{|}");
  // Works on the UTF-8 bytes, so one accented letter becomes two escapes: "a b%é" gives
  // "a+b%25%C3%A9". Bytes below 0x20 and from 0x7F up are escaped whatever the two tables hold.
  const QByteArray bytes = password.toUtf8();
  QString out;
  // The worst case is three characters for each byte.
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ' ')
      out += u'+';
    else if (table.contains(c) || unsafe.contains(c) || u < 0x20 || u >= 0x7F)
      out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    else
      out += QLatin1Char(c);
  }
  return out;
}

// Encodes bytes as they stand, so the caller chooses the character set. Digits are not in the
// plain list and are escaped too: "a 1" becomes "a+%31", which a form decoder turns back into the
// same text.
QByteArray EncodeTunnelFormValue(const QByteArray& bytes) {
  static const char hex[] = "0123456789ABCDEF";
  QByteArray out;
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ' ') {
      out += '+';
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '*' || c == '-' || c == '.' ||
               c == '@' || c == '_') {
      out += c;
    } else {
      out += '%';
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  return out;
}

QString EncodeTunnelQueryValue(const QString& value) {
  // Spaces are kept out of the escaping so that the next step can turn them into plus signs. A
  // real plus is already "%2B" by then, so the two cannot be confused: "a b+c" becomes "a+b%2Bc".
  QByteArray encoded = value.toUtf8().toPercentEncoding(QByteArrayLiteral(" "));
  encoded.replace(' ', '+');
  return QString::fromLatin1(encoded);
}

// ---------------------------------------------------------------------------------------------------
// TTunnelFieldInfo

QString TTunnelFieldInfo::Attribute(const QString& key) const {
  // The first match wins; a missing attribute cannot be told from an empty one.
  for (const auto& [name, value] : Attributes)
    if (name.compare(key, Qt::CaseInsensitive) == 0) return value;
  return QString();
}

qint64 TTunnelFieldInfo::IntAttribute(const QString& key) const {
  return NumberOf(Attribute(key));
}

// ---------------------------------------------------------------------------------------------------
// TXMLQueryResult

TXMLQueryResult::TXMLQueryResult(const QByteArray& body, const QString& scriptName) {
  const auto invalid = [&scriptName](const QString& reason) {
    return EZSQLException(
        QStringLiteral("The HTTP tunnel script %1 gave no valid answer: %2").arg(scriptName, reason));
  };
  // Stateless makes a multi-byte character cut off at the end of the body an error, instead of a
  // state kept for a next call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(body);
  if (decoder.hasError()) throw invalid(QStringLiteral("the answer is not UTF-8 text"));
  TXMLRestorer restorer;
  restorer.SetStrict(true);
  try {
    restorer.LoadFromText(text);
  } catch (const EInvalidXML& e) {
    throw invalid(e.Message());
  }
  TStorageItem* root = restorer.Root();
  if (!root) throw invalid(QStringLiteral("no XML document"));
  // The restorer ends with this constructor, so the tree goes into FRoot. FRows and the items
  // given out by Row point into FRoot and live no longer than this object.
  FRoot = std::make_unique<TStorageItem>();
  FRoot->Assign(root);

  const TStorageItem* version = ChildNamed(FRoot.get(), QStringLiteral("ScriptVersion"));
  // A missing version element, or a part that is not a number, counts as 0.
  const qint64 major = version ? NumberOf(version->GetChildValue(QStringLiteral("Major"))) : 0;
  const qint64 minor = version ? NumberOf(version->GetChildValue(QStringLiteral("Minor"))) : 0;
  if (major < cTunnelScriptMajor || minor < cTunnelScriptMinor)
    throw EZSQLException(QStringLiteral("Required Script Version version %1.%2 or higher. "
                                        "The HTTP tunnel script %3 answered without it.")
                             .arg(cTunnelScriptMajor)
                             .arg(cTunnelScriptMinor)
                             .arg(scriptName));

  // Collects the direct children that carry a value. It has to run before the error message is
  // read, because Value searches this list.
  for (int i = 0; i < FRoot->GetChildCount(); ++i) {
    const TStorageItem* child = FRoot->GetChild(i);
    if (child->HasValue()) FValues.emplace_back(child->GetName(), child->GetValue());
  }
  FErrorMessage = Value(QStringLiteral("ErrorMessage"));

  const TStorageItem* result = ChildNamed(FRoot.get(), QStringLiteral("Result"));
  FHasResult = result != nullptr;
  // Without a Result element the columns stay empty and RowCount gives 0; the named values and the
  // error message are still usable.
  if (!result) return;
  FRows = ChildNamed(result, QStringLiteral("Rows"));
  if (const TStorageItem* affected = ChildNamed(result, QStringLiteral("RowsAffected")))
    FRowsAffected = NumberOf(affected->GetValue());
  if (const TStorageItem* id = ChildNamed(result, QStringLiteral("LastInsertedId"))) {
    bool ok = false;
    const qint64 value = id->GetValue().trimmed().toLongLong(&ok);
    // An unreadable id becomes -1, which Run takes as "no id given" and so keeps the earlier one.
    FLastInsertedId = ok ? value : -1;
  }
  if (const TStorageItem* columns = ChildNamed(result, QStringLiteral("Columns"))) {
    for (int i = 0; i < columns->GetChildCount(); ++i) {
      const TStorageItem* column = columns->GetChild(i);
      const TStorageItem* name = ChildNamed(column, QStringLiteral("Name"));
      // The column list ends at the first entry without a name.
      if (!name) break;
      TTunnelFieldInfo info;
      info.Name = name->GetValue();
      for (int a = 0; a < column->GetChildCount(); ++a) {
        const TStorageItem* attribute = column->GetChild(a);
        // Compared by pointer, so just the element used as the name is left out; the other
        // children become attributes with lower-case names.
        if (attribute != name)
          info.Attributes.emplace_back(attribute->GetName().toLower(), attribute->GetValue());
      }
      FColumns.push_back(std::move(info));
    }
  }
}

TXMLQueryResult::~TXMLQueryResult() = default;

QString TXMLQueryResult::Value(const QString& name) const {
  for (const auto& [key, value] : FValues)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return QString();
}

int TXMLQueryResult::RowCount() const {
  return FRows ? FRows->GetChildCount() : 0;
}

// An index outside the rows gives null, which THttpTunnelRows::Next uses as its end-of-rows
// signal.
const TStorageItem* TXMLQueryResult::Row(int index) const {
  return FRows && index >= 0 && index < FRows->GetChildCount() ? FRows->GetChild(index) : nullptr;
}

// A value without the flag is not null, so an empty string and a null stay distinct.
bool TXMLQueryResult::IsNullValue(const TStorageItem* value) {
  const QString flag = AttributeOf(value, QStringLiteral("isNull"));
  return !flag.isEmpty() && IsTrueText(flag);
}

// Stricter than the null flag: just the word "true" counts here, in any letter case, and "1" does
// not.
bool TXMLQueryResult::IsHexValue(const TStorageItem* value) {
  return AttributeOf(value, QStringLiteral("hexCoded"))
             .trimmed()
             .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Two digits make one byte, the first being the upper half: in "4A6F" the pair "4A" gives 4 * 16 +
// 10 = 74, and the result is the two bytes of "Jo". Upper and lower case digits may be mixed.
QByteArray TXMLQueryResult::HexBytes(const QString& hex) {
  const auto digit = [](QChar c) -> int {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
  };
  QByteArray bytes(hex.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const int high = digit(hex[2 * i]);
    const int low = digit(hex[2 * i + 1]);
    // A script writes nothing but hex digits there: anything else is a damaged answer.
    if (high < 0 || low < 0)
      throw EZSQLException(QStringLiteral("A hex-coded value of the HTTP tunnel holds a non-hex character"));
    bytes[i] = char(high << 4 | low);
  }
  return bytes;
}

QString TXMLQueryResult::PlainText(const TStorageItem* value) {
  QString text = value->GetValue();
  // Puts back "]]>", the sequence that would end an XML CDATA section. The search is skipped for
  // text without a "<".
  if (text.contains(u'<')) text.replace(sTunnelDoubleBrackets, QStringLiteral("]]>"), Qt::CaseInsensitive);
  return text;
}

// ---------------------------------------------------------------------------------------------------
// TTunnelHttp: one libcurl handle per connection

namespace {

// Turns the reason text of a failed initialization into an exception; an empty reason means
// success. It runs before a handle is created.
void EnsureCurl() {
  if (const QString reason = EnsureCurlInitialized(); !reason.isEmpty())
    throw EZSQLException(QStringLiteral("Cannot initialize the HTTP client: %1").arg(reason));
}

}  // namespace

// The THttpTunnelClient constructor fills in the settings, and Perform applies them anew to each
// request. The single handle carries one request at a time.
struct TTunnelHttp {
  // Holds what one request brought back. Pass a fresh one to each Perform: the body is appended to
  // and TooLarge is never cleared.
  struct TExchange {
    QByteArray Body;
    QString StatusLine;
    bool TooLarge = false;
  };

  CURL* Curl = nullptr;
  QByteArray UserAgent = QByteArrayLiteral("Mozilla/3.0");
  QByteArray AuthUser, AuthPass, Proxy, ProxyUser, ProxyPass;
  bool UseProxy = false;
  bool Verify = true;
  long ConnectTimeout = cDefaultConnectTimeout;
  // libcurl writes into this buffer during a transfer, so it is a member and lives as long as the
  // handle.
  char Error[CURL_ERROR_SIZE] = {};

  TTunnelHttp() {
    EnsureCurl();
    Curl = curl_easy_init();
    if (!Curl) throw EZSQLException(QStringLiteral("Cannot initialize the HTTP client"));
  }
  ~TTunnelHttp() { curl_easy_cleanup(Curl); }

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<TExchange*>(user);
    const size_t bytes = size * count;
    // Tested before appending, so the body never grows past the limit. Returning fewer bytes than
    // were offered makes libcurl abort the transfer, and TooLarge lets Perform name the real
    // cause.
    if (qint64(exchange->Body.size()) + qint64(bytes) > cMaxTunnelAnswerSize) {
      exchange->TooLarge = true;
      return 0;
    }
    exchange->Body.append(data, qsizetype(bytes));
    return bytes;
  }
  static size_t Header(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<TExchange*>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    // The last status line counts (a proxy's or an interim one comes first).
    if (line.startsWith("HTTP/")) exchange->StatusLine = QString::fromLatin1(line);
    // Anything but the full size would make libcurl abort the transfer, so lines of no interest
    // are acknowledged as well.
    return size * count;
  }

  // One request; the status code, or -1 with the transport's reason.
  long Perform(const QString& url, const char* method, const QByteArray* body, TExchange& exchange,
               QString& reason, bool connecting) {
    // Clears the options of the previous request, such as the body-less mode of a HEAD probe,
    // which would otherwise carry over into the next POST. Open connections survive the reset and
    // can be reused.
    curl_easy_reset(Curl);
    Error[0] = 0;
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(Curl, CURLOPT_URL, address.constData());
    // Limits the handle to these two schemes, whatever the configured address says.
    curl_easy_setopt(Curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(Curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(Curl, CURLOPT_ERRORBUFFER, Error);
    curl_easy_setopt(Curl, CURLOPT_USERAGENT, UserAgent.constData());
    // This names the lowest version accepted; newer ones may still be negotiated.
    curl_easy_setopt(Curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(Curl, CURLOPT_SSL_VERIFYPEER, Verify ? 1L : 0L);
    // The value 2 makes libcurl compare the certificate's name with the host. It is switched
    // together with the certificate check, so both are on or both are off.
    curl_easy_setopt(Curl, CURLOPT_SSL_VERIFYHOST, Verify ? 2L : 0L);
    // With 0 the option is left alone and libcurl's own default limit applies.
    if (ConnectTimeout > 0) curl_easy_setopt(Curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeout);
    // The probe and the connection test are part of connecting: the connect time-out bounds them
    // whole, so a server that takes the connection and never answers does not hold the run.
    if (ConnectTimeout > 0 && connecting) curl_easy_setopt(Curl, CURLOPT_TIMEOUT, ConnectTimeout);
    // A server that stops sending ends the request rather than blocking the run.
    curl_easy_setopt(Curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Less than one byte a second for 600 seconds counts as stopped, so a statement during which
    // the script stays silent for ten minutes fails as well.
    curl_easy_setopt(Curl, CURLOPT_LOW_SPEED_TIME, 600L);
    if (!AuthUser.isEmpty() || !AuthPass.isEmpty()) {
      curl_easy_setopt(Curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
      curl_easy_setopt(Curl, CURLOPT_USERNAME, AuthUser.constData());
      curl_easy_setopt(Curl, CURLOPT_PASSWORD, AuthPass.constData());
    }
    // Only the proxy the settings name: none from the environment.
    curl_easy_setopt(Curl, CURLOPT_PROXY, UseProxy ? Proxy.constData() : "");
    if (UseProxy && !ProxyUser.isEmpty()) {
      curl_easy_setopt(Curl, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
      curl_easy_setopt(Curl, CURLOPT_PROXYUSERNAME, ProxyUser.constData());
      curl_easy_setopt(Curl, CURLOPT_PROXYPASSWORD, ProxyPass.constData());
    }
    curl_easy_setopt(Curl, CURLOPT_HEADERFUNCTION, &TTunnelHttp::Header);
    curl_easy_setopt(Curl, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(Curl, CURLOPT_WRITEFUNCTION, &TTunnelHttp::Write);
    curl_easy_setopt(Curl, CURLOPT_WRITEDATA, &exchange);
    if (qstrcmp(method, "HEAD") == 0) {
      curl_easy_setopt(Curl, CURLOPT_NOBODY, 1L);
    } else if (body) {
      curl_easy_setopt(Curl, CURLOPT_POST, 1L);
      // libcurl keeps this pointer without copying the data, so the body must stay alive and
      // unchanged until the transfer ends. The size is given separately, so the length is not
      // taken from a terminating zero.
      curl_easy_setopt(Curl, CURLOPT_POSTFIELDS, body->constData());
      curl_easy_setopt(Curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
    }
    const CURLcode code = curl_easy_perform(Curl);
    // Checked before the result code: the aborted write also makes libcurl report an error, and
    // its general text would hide the size limit.
    if (exchange.TooLarge) {
      reason = QStringLiteral("the answer is larger than %1 bytes").arg(cMaxTunnelAnswerSize);
      return -1;
    }
    if (code != CURLE_OK) {
      // The buffer was emptied before the request, so text in it belongs to this failure. The
      // general text for the code stands in when libcurl wrote nothing.
      reason = Error[0] ? QString::fromUtf8(Error).trimmed() : QString::fromUtf8(curl_easy_strerror(code));
      return -1;
    }
    long status = 0;
    curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
  }
};

// ---------------------------------------------------------------------------------------------------
// THttpTunnelClient

THttpTunnelClient::THttpTunnelClient(const TZConnectionInfo& info,
                                     std::vector<std::pair<QString, QString>> connectionFields)
    : FConnectionFields(std::move(connectionFields)), FHttp(std::make_unique<TTunnelHttp>()) {
  const TZProperties& p = info.Properties;
  FScriptURL = NormalizeURL(p.Value(QStringLiteral("url")));
  // The query a user may have typed stays out: the program writes the whole query itself.
  if (const qsizetype query = FScriptURL.indexOf(u'?'); query >= 0) FScriptURL.truncate(query);
  FSecure = IsHTTPSURL(FScriptURL);
  const qsizetype schemeEnd = FScriptURL.indexOf(QLatin1String("//"));
  FScriptName = schemeEnd < 0 ? FScriptURL : FScriptURL.mid(schemeEnd + 2);
  // A login written into the address ("user:password@host") names the script in no message or log.
  const qsizetype hostEnd = FScriptName.indexOf(u'/');
  const qsizetype at = FScriptName.lastIndexOf(u'@', hostEnd < 0 ? -1 : hostEnd);
  if (at >= 0) FScriptName.remove(0, at + 1);
  FCodePage = p.Value(QStringLiteral("codepage"));
  FHttp->AuthUser = p.Value(QStringLiteral("authuser")).toUtf8();
  FHttp->AuthPass = p.Value(QStringLiteral("authpass")).toUtf8();
  const QString useProxy = p.Value(QStringLiteral("useproxy")).trimmed();
  const bool proxyOn =
      useProxy.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || IsTrueText(useProxy);
  bool portOk = false;
  const int proxyPort = p.Value(QStringLiteral("proxyport")).trimmed().toInt(&portOk);
  const QString proxyAddress = p.Value(QStringLiteral("proxyaddr")).trimmed();
  // A proxy that is switched on but lacks an address or a port from 1 to 65535 counts as off, and
  // requests then go out directly.
  FHttp->UseProxy = proxyOn && !proxyAddress.isEmpty() && portOk && proxyPort > 0 && proxyPort < 65536;
  if (FHttp->UseProxy) {
    FHttp->Proxy = QStringLiteral("http://%1:%2").arg(proxyAddress).arg(proxyPort).toUtf8();
    FHttp->ProxyUser = p.Value(QStringLiteral("proxyuser")).toUtf8();
    FHttp->ProxyPass = p.Value(QStringLiteral("proxypass")).toUtf8();
  }
  const QString verify = p.Value(QStringLiteral("verifycert")).trimmed();
  // Certificates are checked unless the setting is present and says otherwise; an absent or blank
  // setting leaves the check on.
  FHttp->Verify = verify.isEmpty() || IsTrueText(verify) ||
                  verify.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  // Without the property the default of TTunnelHttp stays. A negative result becomes 0, for which
  // Perform sets no limit of its own.
  if (p.Has(sConnectTimeout))
    FHttp->ConnectTimeout = std::max(0, ConnectTimeoutFromText(p.Value(sConnectTimeout)));
}

THttpTunnelClient::~THttpTunnelClient() = default;

std::vector<std::pair<QString, QString>> THttpTunnelClient::DefaultConnectionFields(
    const TZConnectionInfo& info) {
  // These values are encoded here because RequestBody writes connection fields out as they stand.
  // Encoding them again there would turn "%60", the backtick, into "%2560". A caller that supplies
  // its own list has to follow the same rule.
  return {{QStringLiteral("host"), EncodeTunnelQueryValue(info.HostName)},
          {QStringLiteral("user"), EncodeTunnelQueryValue(info.User)},
          {QStringLiteral("password"), EncodeTunnelPassword(info.Password)},
          {QStringLiteral("port"), QString::number(info.Port)},
          {QStringLiteral("db"), EncodeTunnelQueryValue(info.Database)},
          {QStringLiteral("quotechr"), QStringLiteral("%60")}};
}

// The address carries just the action; login fields and the statement travel in the body.
QString THttpTunnelClient::RequestURL(const QString& action) const {
  return FScriptURL + QStringLiteral("?action=") + EncodeTunnelQueryValue(action);
}

// Writes the connection fields first, then the encoding, the extra fields and the statement.
// Connection fields arrive encoded, while the values of the extra fields and the statement are
// encoded here. Field names are never encoded, so they must be plain. A null sql leaves that field
// out, as the connection test does.
QByteArray THttpTunnelClient::RequestBody(const std::vector<std::pair<QString, QString>>& fields,
                                          const QString* sql) const {
  QByteArray body;
  for (const auto& [name, value] : FConnectionFields) body += name.toUtf8() + '=' + value.toUtf8() + '&';
  body += "encoding=" + EncodeTunnelQueryValue(FCodePage).toUtf8();
  for (const auto& [name, value] : fields)
    body += '&' + name.toUtf8() + '=' + EncodeTunnelFormValue(value.toUtf8());
  if (sql) body += "&sql=" + EncodeTunnelFormValue(sql->toUtf8());
  return body;
}

QString THttpTunnelClient::PasswordWarning(const QString& url, const QString& password) {
  return HTTPTunnelPasswordWarning(url, password);
}

void THttpTunnelClient::RaiseTransport(const QString& reason) const {
  throw EZSQLException(
      QStringLiteral("The HTTP tunnel script %1 cannot be reached: %2").arg(FScriptName, reason));
}

// The script reports a database error inside a well-formed answer, so its message is raised here;
// callers get an answer only when it carries no error text.
std::unique_ptr<TXMLQueryResult> THttpTunnelClient::Parse(const QByteArray& body) const {
  auto answer = std::make_unique<TXMLQueryResult>(body, FScriptName);
  if (!answer->ErrorMessage().isEmpty()) throw EZSQLException(answer->ErrorMessage());
  return answer;
}

// Works in two steps: a HEAD request that must give exactly 200 shows that the script is there,
// then a POST lets the script try the database. An empty body after the POST gives null, which
// OpenSession reports as a failed connection.
std::unique_ptr<TXMLQueryResult> THttpTunnelClient::TestConnect() {
  {
    TTunnelHttp::TExchange probe;
    QString reason;
    const long status = FHttp->Perform(FScriptURL, "HEAD", nullptr, probe, reason, true);
    if (status == 401)
      throw EZSQLException(
          QStringLiteral("Could not connect to script %1: %2").arg(FScriptName, probe.StatusLine));
    if (status != 200) {
      QString message = QStringLiteral("Could not connect to script %1.").arg(FScriptName);
      // The transport's reason (a refused connection, a certificate the client does not trust)
      // is what a user needs to mend it.
      if (status < 0)
        message += u' ' + reason;
      else if (!probe.StatusLine.isEmpty())
        message += u' ' + probe.StatusLine;
      throw EZSQLException(message);
    }
  }
  const QByteArray body = RequestBody();
  TTunnelHttp::TExchange post;
  QString reason;
  const long status =
      FHttp->Perform(RequestURL(QStringLiteral("testconnect")), "POST", &body, post, reason, true);
  // Must come before the next test, because -1 is below 300 and would pass as a good status.
  if (status < 0) RaiseTransport(reason);
  // Redirects are not followed, so a 3xx status is a failure here too.
  if (status >= 300)
    throw EZSQLException(
        QStringLiteral("The HTTP tunnel script %1 answered %2").arg(FScriptName, post.StatusLine));
  if (post.Body.isEmpty()) return nullptr;
  return Parse(post.Body);
}

std::unique_ptr<TXMLQueryResult> THttpTunnelClient::ExecSQL(
    const QString& sql, const std::vector<std::pair<QString, QString>>& fields) {
  // No overall time limit applies to statements, unlike the connection test; a long one is bounded
  // by the stalled-transfer rule in Perform. An empty body is an error here, where TestConnect
  // returns null.
  const QByteArray body = RequestBody(fields, &sql);
  TTunnelHttp::TExchange post;
  QString reason;
  const long status =
      FHttp->Perform(RequestURL(QStringLiteral("execsql")), "POST", &body, post, reason, false);
  if (status < 0) RaiseTransport(reason);
  if (status >= 300)
    throw EZSQLException(
        QStringLiteral("The HTTP tunnel script %1 answered %2").arg(FScriptName, post.StatusLine));
  if (post.Body.isEmpty())
    throw EZSQLException(QStringLiteral("The HTTP tunnel script %1 gave an empty answer").arg(FScriptName));
  return Parse(post.Body);
}

// ---------------------------------------------------------------------------------------------------
// THttpTunnelRows

THttpTunnelRows::THttpTunnelRows(std::unique_ptr<TXMLQueryResult> answer, const QString& scriptName)
    : FAnswer(std::move(answer)), FScriptName(scriptName) {}

// FRow is the index of the row to read next, so after a successful step it equals the 1-based
// number of the current row. Once the end is reached, later calls keep returning false.
bool THttpTunnelRows::Next() {
  if (FAfterLast || !FAnswer) return false;
  const TStorageItem* row = FAnswer->Row(int(FRow));
  if (!row) {
    FAfterLast = true;
    FCurrent = nullptr;
    return false;
  }
  // A short row is refused here, before Value could ask for a child that the row does not have.
  // Surplus values are let through.
  if (row->GetChildCount() < int(FAnswer->Columns().size()))
    throw EZSQLException(
        QStringLiteral("The HTTP tunnel script %1 answered row %2 with %3 values for %4 columns")
            .arg(FScriptName)
            .arg(FRow + 1)
            .arg(row->GetChildCount())
            .arg(FAnswer->Columns().size()));
  FCurrent = row;
  ++FRow;
  return true;
}

// Gives null before the first Next, after the last row and after Close. The getters built on it
// need a current row.
const TStorageItem* THttpTunnelRows::Value(int column) const {
  return FCurrent ? FCurrent->GetChild(column) : nullptr;
}

bool THttpTunnelRows::IsNull(int column) const {
  return TXMLQueryResult::IsNullValue(Value(column));
}

// The null flag is tested first, so a null gives a null string whatever text the element holds.
// Hex-coded content is read as UTF-8.
QString THttpTunnelRows::GetString(int column) const {
  const TStorageItem* value = Value(column);
  if (TXMLQueryResult::IsNullValue(value)) return QString();
  if (TXMLQueryResult::IsHexValue(value))
    return QString::fromUtf8(TXMLQueryResult::HexBytes(value->GetValue()));
  return TXMLQueryResult::PlainText(value);
}

QByteArray THttpTunnelRows::GetBytes(int column) const {
  const TStorageItem* value = Value(column);
  if (TXMLQueryResult::IsNullValue(value)) return QByteArray();
  if (TXMLQueryResult::IsHexValue(value)) return TXMLQueryResult::HexBytes(value->GetValue());
  return TXMLQueryResult::PlainText(value).toUtf8();
}

// Converts by the described column type and falls back to the plain text when a value does not
// parse, so odd server values still show. A date of "0000-00-00", for example, is no valid QDate
// and comes back as that text.
QVariant THttpTunnelRows::GetValue(int column, const TZHttpTunnelColumnInfo& info) const {
  if (IsNull(column)) return QVariant();
  if (info.Type == TZSQLType::stBytes) return GetBytes(column);
  // With TextDates set, dates and times skip the parsing below and keep the server's wording.
  if (info.TextDates && (info.Type == TZSQLType::stDate || info.Type == TZSQLType::stTime ||
                         info.Type == TZSQLType::stTimestamp))
    return GetString(column);
  const QString text = GetString(column);
  const QString trimmed = text.trimmed();
  bool ok = false;
  switch (info.Type) {
    case TZSQLType::stBoolean: {
      const double number = trimmed.toDouble(&ok);
      // Any number other than zero is true; text that is not a number is judged by ZTextMeansTrue.
      return ok ? number != 0 : ZTextMeansTrue(text);
    }
    case TZSQLType::stInteger:
    case TZSQLType::stLong: {
      const qint64 value = trimmed.toLongLong(&ok);
      if (ok) return qlonglong(value);
      // Reached by unsigned values beyond the signed range: 18446744073709551615 does not fit
      // qint64 but comes back whole as unsigned.
      const quint64 big = trimmed.toULongLong(&ok);
      if (ok) return qulonglong(big);
      return text;
    }
    case TZSQLType::stDouble:
    case TZSQLType::stBigDecimal:
    case TZSQLType::stCurrency: {
      // Decimals and currency pass through a double as well, which holds about 15 significant
      // digits.
      const double value = trimmed.toDouble(&ok);
      return ok ? QVariant(value) : QVariant(text);
    }
    case TZSQLType::stDate: {
      // The first ten characters are the date part, so a time after it does not spoil the parsing.
      const QDate date = QDate::fromString(trimmed.left(10), Qt::ISODate);
      return date.isValid() ? QVariant(date) : QVariant(text);
    }
    case TZSQLType::stTime: {
      const QTime time = QTime::fromString(trimmed, Qt::ISODateWithMs);
      return time.isValid() ? QVariant(time) : QVariant(text);
    }
    case TZSQLType::stTimestamp: {
      // The text is brought into ISO 8601 form before parsing: a value ending in " 10:20:30+01"
      // becomes one ending in "T10:20:30+01:00".
      QString iso = trimmed;
      iso.replace(u' ', u'T');
      // An offset of whole hours ("+01") as ISO 8601 writes it.
      static const QRegularExpression hoursOnly(QStringLiteral("[+-]\\d\\d$"));
      if (hoursOnly.match(iso).hasMatch()) iso += QStringLiteral(":00");
      const QDateTime stamp = QDateTime::fromString(iso, Qt::ISODateWithMs);
      return stamp.isValid() ? QVariant(stamp) : QVariant(text);
    }
    default:
      return text;
  }
}

void THttpTunnelRows::Close() {
  // FCurrent points into the answer, so it is cleared before the answer is freed. Setting
  // FAfterLast makes a later Next return false.
  FCurrent = nullptr;
  FAnswer.reset();
  FAfterLast = true;
}

// ---------------------------------------------------------------------------------------------------
// THttpTunnelSession

THttpTunnelSession::THttpTunnelSession(const TZConnectionInfo& info) : FInfo(info) {}

THttpTunnelSession::~THttpTunnelSession() = default;

void THttpTunnelSession::CreateClient() {
  // The client is built once and kept, so changes to FInfo after the first call do not reach it.
  if (!FClient) FClient = std::make_unique<THttpTunnelClient>(FInfo, ConnectionFields());
}

void THttpTunnelSession::OpenSession() {
  CreateClient();
  const QString warning =
      THttpTunnelClient::PasswordWarning(FInfo.Properties.Value(QStringLiteral("url")), FInfo.Password);
  // The warning is logged but does not stop the connection.
  if (!warning.isEmpty()) {
    DriverManager().LogMessage(TZLoggingCategory::lcConnect, FInfo.Protocol, warning);
    qWarning("%s", qPrintable(warning));
  }
  std::unique_ptr<TXMLQueryResult> answer = FClient->TestConnect();
  if (!answer) throw EZSQLException(sCannotConnect);
  FServerVersion = answer->Value(QStringLiteral("ServerVersion"));
  if (FServerVersion.isEmpty() || !CheckTestConnectAnswer(*answer)) throw EZSQLException(sCannotConnect);
  // Set only after the server version and the answer check have passed, so Run keeps refusing
  // statements after a failed opening.
  FOpen = true;
  DriverManager().LogMessage(TZLoggingCategory::lcConnect, FInfo.Protocol,
                             QStringLiteral("CONNECT TO HTTP tunnel %1").arg(FClient->ScriptName()));
}

// Sends one finished statement; the query, update and execute calls below all pass through here. A
// failure is logged with its statement and passed on unchanged.
std::unique_ptr<TXMLQueryResult> THttpTunnelSession::Run(const QString& sql) {
  if (!FOpen) throw EZSQLException(QStringLiteral("The HTTP tunnel connection is closed"));
  std::unique_ptr<TXMLQueryResult> answer;
  try {
    answer = FClient->ExecSQL(sql, PostFields());
  } catch (const EZSQLException& e) {
    DriverManager().LogError(TZLoggingCategory::lcExecute, FInfo.Protocol, sql, e.GetErrorCode(),
                             e.Message());
    throw;
  }
  DriverManager().LogMessage(TZLoggingCategory::lcExecute, FInfo.Protocol, sql);
  // A value of -1 means the answer gave no id, so the id of an earlier insert is kept.
  if (answer->GetLastInsertedId() != -1) FLastInsertId = answer->GetLastInsertedId();
  return answer;
}

std::vector<TZHttpTunnelColumnInfo> THttpTunnelSession::DescribeColumns(const TXMLQueryResult& answer) const {
  std::vector<TZHttpTunnelColumnInfo> columns;
  for (const TTunnelFieldInfo& field : answer.Columns()) {
    TZHttpTunnelColumnInfo c;
    // The name is filled in first, so DescribeColumn receives it along with the column's
    // attributes.
    c.Name = field.Name;
    DescribeColumn(field, c);
    columns.push_back(std::move(c));
  }
  return columns;
}

std::unique_ptr<IZResultSet> THttpTunnelSession::CreateResultSet(std::unique_ptr<TXMLQueryResult> answer) {
  // Read before the answer is moved into the result set, because the pointer is null afterwards.
  std::vector<TZHttpTunnelColumnInfo> columns = DescribeColumns(*answer);
  return std::make_unique<TZHttpTunnelResultSet<>>(std::move(answer), FClient->ScriptName(),
                                                   std::move(columns));
}

std::unique_ptr<IZResultSet> THttpTunnelSession::SessionQuery(const QString& sql,
                                                              const QVariantList& params) {
  std::unique_ptr<TXMLQueryResult> answer = Run(ApplyParams(sql, params));
  // The server has already run the statement by now, so a data change sent through this call takes
  // effect even though it raises.
  if (!answer->HasRows()) throw EZSQLException(sCanNotOpenResultSet);
  return CreateResultSet(std::move(answer));
}

qint64 THttpTunnelSession::SessionUpdate(const QString& sql, const QVariantList& params) {
  std::unique_ptr<TXMLQueryResult> answer = Run(ApplyParams(sql, params));
  // Gives -1 when the answer has no result element, so an unknown count differs from zero rows.
  return answer->HasResult() ? answer->GetRowsAffected() : -1;
}

std::unique_ptr<IZResultSet> THttpTunnelSession::SessionExecute(const QString& sql, const TParams* params,
                                                                qint64& rowsAffected) {
  // Stays -1 when a result set is returned or the answer has no result element. A null return
  // means the statement gave no rows to read.
  rowsAffected = -1;
  std::unique_ptr<TXMLQueryResult> answer = Run(ApplyNamedParams(sql, params));
  if (answer->HasRows()) return CreateResultSet(std::move(answer));
  if (answer->HasResult()) rowsAffected = answer->GetRowsAffected();
  return nullptr;
}

void THttpTunnelSession::RaiseNoTransactions() const {
  throw EZSQLException(QStringLiteral(
      "Transactions are not available through the HTTP tunnel: every statement is committed on its own"));
}

namespace {

// The end of a quoted text or name that starts at from (its closing quote included).
qsizetype SkipQuoted(const QString& sql, qsizetype from, bool backslashEscapes) {
  const QChar quote = sql[from];
  qsizetype i = from + 1;
  while (i < sql.size()) {
    const QChar c = sql[i];
    // The character after a backslash cannot close the text, so both are skipped. Names in
    // backticks have no such escapes. A backslash at the very end moves past the text, which the
    // loop condition and the final return cover.
    if (backslashEscapes && c == u'\\' && quote != u'`') {
      i += 2;
      continue;
    }
    if (c == quote) {
      // A doubled quote stands for one quote inside the text. In 'it''s' the pair at positions 3
      // and 4 is jumped over, and the quote at 6 ends it, giving 7.
      if (i + 1 < sql.size() && sql[i + 1] == quote) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  // A text that is never closed takes in the rest of the statement.
  return sql.size();
}

}  // namespace

QString THttpTunnelSession::ApplyParams(const QString& sql, const QVariantList& params) const {
  // Without values the statement goes out as it is, and question marks in it are neither replaced
  // nor counted.
  if (params.isEmpty()) return sql;
  QString text;
  // Everything before done is already in text. For "x=? -- ?" and one value, the mark at 2 adds
  // "x=" and the literal and sets done to 3; the second mark lies in a comment, so " -- ?" is
  // copied unchanged at the end.
  qsizetype done = 0;
  qsizetype index = 0;
  for (qsizetype i = 0; i < sql.size();) {
    const QChar c = sql[i];
    const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
    if (c == u'\'' || c == u'"' || c == u'`') {
      i = SkipQuoted(sql, i, BackslashEscapes());
    } else if (c == u'-' && next == u'-') {
      while (i < sql.size() && sql[i] != u'\n') ++i;
    } else if (c == u'/' && next == u'*') {
      // An unclosed block comment runs to the end of the statement, so marks after it are not
      // replaced.
      const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? sql.size() : end + 2;
    } else if (c == u'?') {
      if (index >= params.size())
        throw EZSQLException(QStringLiteral("The statement has more parameter marks than the %1 values given")
                                 .arg(params.size()));
      text += sql.mid(done, i - done) + Literal(params.at(index++));
      done = ++i;
    } else {
      ++i;
    }
  }
  // Too few marks are refused just as too many are, so a mismatch never reaches the server.
  if (index != params.size())
    throw EZSQLException(
        QStringLiteral("The statement has %1 parameter marks for %2 values").arg(index).arg(params.size()));
  return text + sql.mid(done);
}

QString THttpTunnelSession::ApplyNamedParams(const QString& sql, const TParams* params) const {
  if (!params || params->Count() == 0) return sql;
  QString text;
  qsizetype done = 0;
  for (const TSQLParamRef& ref : FindSQLParamRefs(sql)) {
    const TParam* param = params->FindParam(ref.Name);
    // A name without a parameter stays in the text: done does not move, so the next copy includes
    // it. A name used several times gets its value at each place.
    if (!param) continue;
    // Copying from done to the reference relies on the references coming in text order without
    // overlap.
    text += sql.mid(done, ref.Pos - done) + Literal(param->Value());
    done = ref.Pos + ref.Length;
  }
  return text + sql.mid(done);
}
