/*
 * Collects the Oracle aliases a client can connect to and, on connect, checks the server and reads
 * facts about the session. ParseTnsNames scans tnsnames.ora text in one pass; OracleAliasNames
 * feeds it the configured file and merges in the ODBC sources. DoConnect lets the base class
 * connect first and then runs the version check and three queries in a fixed order. What they find
 * stays in fields of the host until a later connect or a setter replaces it. FirstRow is the query
 * helper behind the edition and dictionary access steps.
 */
#include "OraHost.h"

#include "OraConnection.h"
#include "uLocalizer.h"
#include "uODBC.h"
#include "uVersion.h"

#include <QDir>
#include <QFile>

// ---------------------------------------------------------------------------------------------------
// Aliases

QStringList ParseTnsNames(const QString& text) {
  QStringList names;
  // Counts the open parentheses; pending gathers text at depth 0 only. For "A, B = (X = (Y = 1))"
  // the first "=" gives A and B, while the inner ones stand at depths 1 and 2 and give nothing.
  int depth = 0;
  QString pending;
  bool comment = false;
  for (const QChar ch : text) {
    if (comment) {
      comment = ch != u'\n';
      // The line break that ends a comment still counts: without it "IFILE = x # note" would run
      // into the name on the next line.
      if (!comment && depth == 0) pending += ch;
      continue;
    }
    if (ch == u'#') {
      comment = true;
    } else if (ch == u'(') {
      ++depth;
      pending.clear();
    } else if (ch == u')') {
      // A stray ")" leaves the depth at 0; a negative depth would fail every test for 0 and hide
      // the names after it.
      if (depth > 0) --depth;
    } else if (depth == 0 && ch == u'=') {
      // The names are on the line of the "=": what stands before it is the value of an entry
      // without parentheses (IFILE = file).
      QStringList lines = pending.split(u'\n');
      while (lines.size() > 1 && lines.last().trimmed().isEmpty()) lines.removeLast();
      for (const QString& name : lines.last().split(u',', Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty() &&
            name.trimmed().compare(QLatin1String("IFILE"), Qt::CaseInsensitive) != 0)
          names.append(name.trimmed());
      // The text after this "=" starts afresh, so an alias already taken cannot be read again.
      pending.clear();
    } else if (depth == 0) {
      pending += ch;
    }
  }
  return names;
}

QStringList OracleAliasNames() {
  QString folder = qEnvironmentVariable("TNS_ADMIN");
  if (folder.isEmpty() && !qEnvironmentVariable("ORACLE_HOME").isEmpty())
    folder = QDir(qEnvironmentVariable("ORACLE_HOME")).filePath(QStringLiteral("network/admin"));
  QStringList names;
  const auto addName = [&names](const QString& name) {
    // The names of tnsnames.ora are added first, so their spelling wins: after ORCL, a data source
    // "orcl" is left out.
    for (const QString& known : names)
      if (known.compare(name, Qt::CaseInsensitive) == 0) return;
    names.append(name);
  };
  if (!folder.isEmpty()) {
    QFile file(QDir(folder).filePath(QStringLiteral("tnsnames.ora")));
    if (file.open(QIODevice::ReadOnly))
      for (const QString& name : ParseTnsNames(QString::fromUtf8(file.readAll()))) addName(name);
  }
  for (const QString& source : ODBCDataSourceNames()) addName(source.trimmed());
  return names;
}

// ---------------------------------------------------------------------------------------------------
// TOraHost

void TOraHost::GetDatabaseNames(QStringList& strings, bool) {
  strings = OracleAliasNames();
}

void OracleSupportedVersions(QStringList& names, QList<int>& packed) {
  names = {QStringLiteral("Oracle 8"),
           QStringLiteral("Oracle 9"),
           QStringLiteral("Oracle 10"),
           QStringLiteral("Oracle 11"),
           QStringLiteral("Oracle 11 Release 1"),
           QStringLiteral("Oracle 11 Release 2"),
           QStringLiteral("Oracle 12 Release 1")};
  // Major times 1000000 plus minor times 10000: 11.2 gives 11020000. Each number belongs to the
  // name at the same position, so both lists must change together.
  packed = {8000000, 9000000, 10000000, 11000000, 11010000, 11020000, 12010000};
}

void TOraHost::GetSupportedVersions(QStringList& versions) {
  QList<int> packed;
  OracleSupportedVersions(versions, packed);
}

void TOraHost::DoConnect() {
  TADOHost::DoConnect();
  if (!GetConnected()) return;
  CheckServerVersion();
  DetectEdition();
  ReadCurrentUser();
  ReadDictionaryAccess();
}

int TOraHost::FirstRow(const QString& sql, QStringList& values) {
  values.clear();
  TOwned<TEngQuery> query = CreateQuery();
  query->SetSQL(sql);
  query->Open();
  const int count = query->GetFieldCount();
  // A statement without rows still returns its column count; callers therefore test values, not
  // the result.
  if (!query->GetEof())
    for (int i = 0; i < count; ++i) {
      QString text;
      query->GetFieldAsStringByIndex(i, text);
      values.append(text);
    }
  query->Close();
  return count;
}

void TOraHost::CheckServerVersion() {
  if (IsServerVersion(8, 0, 0, 0, false)) return;
  // Read for the message only: a missing version object shows as 0.0.0.
  const TVGVersion* version = GetConnection() ? GetConnection()->GetVersion() : nullptr;
  const int major = version ? version->GetMajor() : 0;
  const int minor = version ? version->GetMinor() : 0;
  const int release = version ? version->GetRelease() : 0;
  throw EOracleHostError(
      LocalizeText(QStringLiteral("langNotSupportedVersion"),
                   QStringLiteral("Version %1.%2.%3 is detected. Only %4 and higher versions are supported."))
          .arg(major)
          .arg(minor)
          .arg(release)
          .arg(8));
}

void TOraHost::DetectEdition() {
  // Reset first, so that a banner without a match does not keep the edition of an earlier connect.
  FEdition = 0;
  static const QString words[] = {QString(), QStringLiteral("PERSONAL"), QStringLiteral("EXPRESS"),
                                  QStringLiteral("STANDARD"), QStringLiteral("ENTERPRISE")};
  QStringList row;
  FirstRow(QStringLiteral("select BANNER from v$version where (InStr(Upper(BANNER),'ORACLE')>0) and "
                          "(InStr(Upper(BANNER),'RELEASE')>0) and (InStr(Upper(BANNER),'EDITION')>0)"),
           row);
  if (row.isEmpty()) return;
  // The position in words is the edition code: a banner with "Enterprise Edition" matches at 4 and
  // ends the search.
  for (int index = 4; index >= 1; --index)
    if (row.first().contains(words[index], Qt::CaseInsensitive)) {
      FEdition = index;
      return;
    }
}

void TOraHost::ReadCurrentUser() {
  FCurrentUser.clear();
  TOwned<TEngQuery> query = CreateQuery();
  query->SetSQL(QStringLiteral("select %1 from Dual").arg(QStringLiteral("USER")));
  query->Open();
  if (!query->GetEof()) query->GetFieldAsString(QStringLiteral("USER"), FCurrentUser);
  query->Close();
}

void TOraHost::ReadDictionaryAccess() {
  const QString privilege =
      IsOracle9() ? QStringLiteral("SELECT ANY DICTIONARY") : QStringLiteral("SELECT ANY TABLE");
  QStringList row;
  // session_privs lists what is in effect for the session, privileges gained through roles
  // included, so one row is enough.
  FirstRow(QStringLiteral("select * from session_privs where PRIVILEGE = '%1'").arg(privilege), row);
  FHasDictionaryAccess = !row.isEmpty();
}

// ---------------------------------------------------------------------------------------------------
// Connect info

void TOraConnectItem::Reset(int a, int b) {
  TConnectItem::Reset(a, b);
  UpperCaseNewNames = true;
}

TConnectItemClass TOraConnectInfo::GetItemClass() const {
  return TConnectItemClass::Of<TOraConnectItem>();
}
