/*
 * Connects the model to a MySQL server and records what the account may see there. DoConnect fills
 * the account name and the access flags once the base class has a live connection; the getters
 * then answer from these fields without asking the server again. The character sets are loaded
 * separately, on first need, and kept until they are loaded anew. The probes behind the flags
 * swallow their errors, so a missing right narrows what is offered but does not break the connect.
 * The connect item at the end adds the table engine settings to a stored profile.
 */
#include "DBAMySQLHost.h"

#include "uMySQLCommon.h"
#include "uMySQLConnection.h"
#include "uVersion.h"

namespace {

// The version names and the packed numbers are both read from this table, so a new row shows up at
// the same position in both lists.
const struct {
  int Major, Minor;
  const char* Name;
} kSupportedVersions[] = {{3, 23, "MySQL 3.23"}, {4, 1, "MySQL 4.1"}, {5, 0, "MySQL 5.0"},
                          {5, 1, "MySQL 5.1"},   {5, 5, "MySQL 5.5"}, {5, 6, "MySQL 5.6"},
                          {5, 7, "MySQL 5.7"}};

// The text from `from` up to the first of the stop words (compared without case) that stands
// outside parentheses and quotes; the whole rest when none does. pos gets the stop word's index.
QString TextUntilTopLevel(const QString& text, qsizetype from, const QString& stop, qsizetype& pos) {
  // With "," as the stop word, "SELECT (a, b), INSERT" skips the comma at index 9, where depth is
  // 1, and stops at index 13, returning "SELECT (a, b)".
  int depth = 0;
  QChar quote;
  for (qsizetype i = from; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!quote.isNull()) {
      // A doubled quote inside a name closes the quoted stretch and opens it again at the next
      // character, so the scan stays in step.
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'\'' || c == u'`' || c == u'"') {
      quote = c;
    } else if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      --depth;
    } else if (depth == 0 && QStringView(text).mid(i, stop.size()).compare(stop, Qt::CaseInsensitive) == 0) {
      pos = i;
      return text.mid(from, i - from);
    }
  }
  pos = -1;
  return text.mid(from);
}

}  // namespace

TMyHost::TMyHost(TVGObject* owner) : THost(owner) {}

TMyHost::~TMyHost() = default;

TMyConnection* TMyHost::GetMyConnection() const {
  return dynamic_cast<TMyConnection*>(GetConnection());
}

int TMyHost::GetLatestKnownVersion() {
  return PackVersionNumber(5, 6, 0, 0);
}

void TMyHost::GetSupportedVersions(QStringList& versions) {
  versions.clear();
  for (const auto& v : kSupportedVersions) versions.append(QString::fromLatin1(v.Name));
}

QList<int> TMyHost::GetSupportedVersionNumbers() {
  QList<int> numbers;
  for (const auto& v : kSupportedVersions) numbers.append(PackVersionNumber(v.Major, v.Minor, 0, 0));
  return numbers;
}

void TMyHost::DoConnect() {
  THost::DoConnect();
  // The steps below query the server; without a live connection the fields keep their former
  // values.
  if (!GetConnection()->GetConnected()) return;
  // Must precede ReadShowViewPrivilege, which puts this account name into SHOW GRANTS and gives up
  // when it is empty.
  ReadCurrentUser();
  ReadShowViewPrivilege();
  FCanReadUserTable = TableExists(QStringLiteral("mysql"), QStringLiteral("user"));
  FCanReadFuncTable = TableExists(QStringLiteral("mysql"), QStringLiteral("func"));
  // The version is tested first, so an older server is not asked for a table it does not have.
  FCanReadServersTable =
      IsServerVersion(5, 1, 15, 0, false) && TableExists(QStringLiteral("mysql"), QStringLiteral("servers"));
}

void TMyHost::SetConnected(bool value) {
  THost::SetConnected(value);
  const QString own = GetDatabaseName();
  TEngConnection* connection = GetConnection();
  if (!value || own.isEmpty() || !connection || !connection->GetConnected()) return;
  // Asks the server at each call, since a USE sent as plain SQL leaves no trace in this object;
  // USE is sent only when the names differ.
  if (GetSessionDatabase() != own) SelectSessionDatabase(own);
}

QString TMyHost::GetSessionDatabaseOn(TEngConnection* connection) {
  if (!connection || !connection->GetConnected()) return {};
  return connection->GetSingleValue(QStringLiteral("SELECT DATABASE()"));
}

void TMyHost::SelectSessionDatabase(const QString& name) {
  TEngConnection* connection = GetConnection();
  if (name.isEmpty() || !connection || !connection->GetConnected()) return;
  connection->ExecSQL(QStringLiteral("USE ") + QuoteMySQLIdentifier(name));
}

void TMyHost::GetDatabaseNames(QStringList& strings, bool) {
  strings.clear();
  GetConnection()->GetValueList(QStringLiteral("SHOW DATABASES"), QStringLiteral("Database"), strings);
}

void TMyHost::RefreshServerInfo() {
  THost::RefreshServerInfo();
  EnsureCharsets();
}

void TMyHost::GetCharsetNames(QStringList& strings) {
  THost::GetCharsetNames(strings);
  EnsureCharsets();
  for (const auto& charset : FCharsets) strings.append(charset->Name);
}

bool TMyHost::TableExists(const QString& schema, const QString& table) {
  try {
    if (IsServerVersion(4, 0, 0, 0, true)) {
      TMyConnection* connection = GetMyConnection();
      // LIKE reads "_" and "%" as patterns; escaped, the pattern names the one table.
      QString pattern = table;
      // The backslash has to be doubled first; done later, it would also double the ones added
      // before "_" and "%". A table a_b gives the pattern a\_b, and quoting as a string literal
      // follows as a separate step.
      pattern.replace(u'\\', QStringLiteral("\\\\")).replace(u'_', QStringLiteral("\\_"));
      pattern.replace(u'%', QStringLiteral("\\%"));
      const QString literal = connection ? connection->QuoteString(pattern) : MySQLQuoteString(pattern);
      QString value;
      GetSingleValue(QStringLiteral("SHOW TABLES FROM %1 LIKE %2").arg(QuoteMySQLIdentifier(schema), literal),
                     value);
      // No match leaves the value empty, which differs from the name and answers false.
      return value == table;
    }
    // The condition is never true, so no rows are fetched; the statement merely succeeding shows
    // that the table exists and can be read. A failure lands in the handler below.
    ExecuteSQL(QStringLiteral("SELECT * FROM %1.%2 where 1=0")
                   .arg(QuoteMySQLIdentifier(schema), QuoteMySQLIdentifier(table)),
               CanUseDDLTransaction());
    return true;
  } catch (...) {
    // Only decides what is offered.
    return false;
  }
}

void TMyHost::ReadCurrentUser() {
  QString value;
  GetSingleValue(IsServerVersion(4, 0, 0, 0, false) ? QStringLiteral("SELECT CURRENT_USER()")
                                                    : QStringLiteral("SELECT USER()"),
                 value);
  // The server answers the account as bare text such as root@localhost. It is split and quoted
  // again so that it can stand in a statement like SHOW GRANTS FOR.
  QString user, host;
  SplitAccountName(value, user, host, true);
  TMyConnection* connection = GetMyConnection();
  FCurrentUser = FormatAccountName(user, host, true,
                                   connection ? connection->GetEscapeMode() : TMySQLEscapeMode::Backslash);
}

bool TMyHost::GrantAllowsShowView(const QString& grantLine) {
  const QString line = grantLine.trimmed();
  if (!line.startsWith(QStringLiteral("GRANT "), Qt::CaseInsensitive)) return false;
  qsizetype on = -1;
  // The scan starts at 6, the length of "GRANT ". From "GRANT SELECT (a, b), SHOW VIEW ON `db`.*
  // TO ..." it takes "SELECT (a, b), SHOW VIEW", which the loop cuts into SELECT and SHOW VIEW,
  // and the second one answers true.
  const QString privileges = TextUntilTopLevel(line, 6, QStringLiteral(" ON "), on);
  if (on < 0) return false;  // a role granted to the account: no privileges
  qsizetype from = 0;
  // Equality is allowed so that a list ending in a comma yields one last empty piece, which
  // matches nothing and ends the loop.
  while (from <= privileges.size()) {
    qsizetype comma = -1;
    QString privilege = TextUntilTopLevel(privileges, from, QStringLiteral(","), comma);
    // A column list belongs to the privilege before it: SELECT (a, b).
    const qsizetype paren = privilege.indexOf(u'(');
    if (paren >= 0) privilege.truncate(paren);
    privilege = privilege.simplified().toUpper();
    if (privilege == u"ALL PRIVILEGES" || privilege == u"ALL" || privilege == u"SHOW VIEW") return true;
    if (comma < 0) break;
    from = comma + 1;
  }
  return false;
}

void TMyHost::ReadShowViewPrivilege() {
  // Leaving here keeps FCanShowViews as it was, which is true on a new host. The same holds when
  // the query fails before giving a line.
  if (!IsServerVersion(5, 0, 0, 0, false) || FCurrentUser.isEmpty()) return;
  try {
    QStringList lines;
    GetConnection()->GetValueList(QStringLiteral("SHOW GRANTS FOR %1").arg(FCurrentUser), QString(), lines);
    for (const QString& line : lines) {
      if (line.isEmpty()) continue;
      // Each line overwrites the flag and the loop stops at the first grant, so after a full pass
      // it is false only if no line allowed it.
      FCanShowViews = GrantAllowsShowView(line);
      if (FCanShowViews) break;
    }
  } catch (...) {
    // Only decides what is offered; what was found so far stays.
  }
}

bool TMyHost::CanReadGrants() {
  return IsServerVersion(4, 0, 0, 0, false) || FCanReadUserTable;
}

void TMyHost::EnsureCharsets() {
  // LoadCharsets puts in the "default" entry before it asks the server, so a loaded list is not
  // empty even on a server older than 4.1. To pick up changes on the server, call LoadCharsets
  // itself.
  if (FCharsets.empty()) LoadCharsets();
}

void TMyHost::LoadCharsets() {
  // Destroys the old entries, so a pointer obtained from GetCharset must not be kept across a
  // reload.
  FCharsets.clear();
  auto standard = std::make_unique<TMyServerCharset>();
  standard->Name = QStringLiteral("default");
  standard->DefaultCollation = QStringLiteral("default");
  standard->Description = QStringLiteral("Server default");
  standard->Collations.append(QStringLiteral("default"));
  FCharsets.push_back(std::move(standard));
  if (!IsServerVersion(4, 1, 0, 0, false)) return;
  QueryForEach(QStringLiteral("SHOW CHARACTER SET"), 0, [this](TEngQuery* query, int) {
    auto charset = std::make_unique<TMyServerCharset>();
    query->GetFieldAsStringByIndex(0, charset->Name);
    query->GetFieldAsStringByIndex(1, charset->Description);
    query->GetFieldAsStringByIndex(2, charset->DefaultCollation);
    FCharsets.push_back(std::move(charset));
  });
  // Runs after the sets are in the list, because each collation is attached to the set it names;
  // one whose set is not found is dropped.
  QueryForEach(QStringLiteral("SHOW COLLATION"), 0, [this](TEngQuery* query, int) {
    QString collation, charsetName;
    query->GetFieldAsStringByIndex(0, collation);
    query->GetFieldAsStringByIndex(1, charsetName);
    for (const auto& charset : FCharsets) {
      if (charset->Name.compare(charsetName, Qt::CaseInsensitive) == 0) {
        charset->Collations.append(collation);
        break;
      }
    }
  });
}

TMyServerCharset* TMyHost::GetCharset(int index) const {
  // The host keeps ownership of the returned object.
  return index >= 0 && index < GetCharsetCount() ? FCharsets[size_t(index)].get() : nullptr;
}

bool TMyHost::IsMariaDB() const {
  TMyConnection* connection = GetMyConnection();
  return connection && connection->IsMariaDB();
}

bool TMyHost::IsMariaDBVersion(int major, int minor, int release) const {
  TMyConnection* connection = GetMyConnection();
  // The MariaDB test stands before the version is read, so on a plain MySQL server the version
  // object is not touched.
  return connection && connection->IsMariaDB() &&
         connection->GetMariaDBVersion()->IsAtLeast(major, minor, release, 0);
}

// ---------------------------------------------------------------------------------------------------
// Connect info

TMyConnectItem::TMyConnectItem(TConnectInfo* owner)
    : TConnectItem(owner), DefaultEngine(GetDefaultEngineName()) {}

void TMyConnectItem::Assign(const TPersistent* source) {
  TConnectItem::Assign(source);
  // A source of another class brings only the inherited settings; the engine and the flag then
  // keep their present values.
  if (const auto* other = dynamic_cast<const TMyConnectItem*>(source)) {
    DefaultEngine = other->DefaultEngine;
    EngineFlag = other->EngineFlag;
  }
}

void TMyConnectItem::Reset(int a, int b) {
  TConnectItem::Reset(a, b);
  // The flag is false in a new item and becomes true here; the reset adds no change of its own to
  // DefaultEngine.
  EngineFlag = true;
}

TConnectItemClass TMyConnectInfo::GetItemClass() const {
  return TConnectItemClass::Of<TMyConnectItem>();
}
