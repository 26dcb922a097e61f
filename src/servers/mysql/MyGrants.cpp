/*
 * Writes the MySQL-specific parts of GRANT and REVOKE statements and interprets what the privilege
 * catalogs and SHOW GRANTS return. The grant class supplies the object and grantee clauses, which
 * its revoke script joins as they stand, so their quoting and line breaks matter. The free
 * functions below it keep no state: they split grantees and privilege sets, translate column names
 * into keywords, and decide whether a parsed grant line concerns a given object.
 */
#include "MyGrants.h"

#include "MetaGrantLoading.h"
#include "MyDatabase.h"
#include "MyTextParsers.h"
#include "uMySQLCommon.h"

#include <QHash>

void TMyGrant::GetObjectClause(QString& text) {
  text.clear();
  TMetaObject* object = GetGrantObject();
  TMyDatabase* database = MyDatabaseOf(object);
  // An empty clause is the answer when the object or its database is not known. Otherwise the text
  // ends with a line break, so that FROM can follow directly.
  if (!object || !database) return;
  const QString databaseName = database->QuoteIdentifier(database->GetCatalogName());
  if (object->InheritsFrom(TMetaDatabase::StaticClass())) {
    text = QStringLiteral("  ON ") + databaseName + QStringLiteral(".*\r\n");
    return;
  }
  // Views are granted on with TABLE as well; just routines bring a keyword of their own.
  QString keyword = QStringLiteral("TABLE");
  if (object->InheritsFrom(TMetaCustomProcedure::StaticClass())) object->GetTypeKeyword(kpGrant, keyword);
  QString name;
  database->GetObjectSQLName(object, false, name);
  text = QStringLiteral("  ON ") + keyword + QLatin1Char(' ') + databaseName + QLatin1Char('.') + name +
         QStringLiteral("\r\n");
}

void TMyGrant::GetGranteeClause(QString& text) {
  text.clear();
  TMetaObject* grantee = GetGrantee();
  if (!grantee) return;
  TMyDatabase* database = MyDatabaseOf(GetGrantObject());
  const auto literal = [database](const QString& value) {
    return database ? database->QuoteMySQLString(value) : MySQLQuoteString(value);
  };
  if (grantee->InheritsFrom(TMetaGroup::StaticClass())) {
    text = literal(grantee->GetName());
    return;
  }
  QString user, host;
  SplitAccountName(grantee->GetName(), user, host, false);
  // User and host are quoted one by one: a single literal around user@host would name a user with
  // that whole text and no host.
  text = literal(user) + QLatin1Char('@') + literal(host);
}

void TMyGrant::GetRevokeGrantOptionScript(TPrivilegeSet set, QString& text) {
  text.clear();
  // The set is merely tested for being empty. The statement cannot name privileges, so the option
  // is taken from the whole object whatever the set holds.
  if (!set) return;
  QString objectClause, grantee;
  GetObjectClause(objectClause);
  GetGranteeClause(grantee);
  text = QStringLiteral("REVOKE GRANT OPTION\r\n") + objectClause + QStringLiteral("FROM ") + grantee +
         Terminator();
  // What GetGrantOptions still returns at this point is granted again, after the REVOKE and not
  // before it, or the REVOKE would undo it.
  if (const TPrivilegeSet keeping = GetGrantOptions()) {
    QString again;
    GetGrantWithOptionScript(keeping, again);
    text += QStringLiteral("\r\n\r\n") + again;
  }
}

void TMyGrant::GetDropScript(QString& text, bool) {
  text.clear();
  if (!GetGrantee() || !GetGrantObject()) return;
  TPrivilegeSet set = GetPrivileges();
  if (GetGrantOptions()) set |= Bit(mpGrantOption);
  GetRevokeStatement(set, text);
}

void SplitInformationSchemaGrantee(const QString& grantee, QString& user, QString& host) {
  QString text = grantee;
  if (text.startsWith(u'\'')) text.remove(0, 1);
  if (text.endsWith(u'\'')) text.chop(1);
  // For 'bob'@'localhost' the outer quotes are gone by now, leaving bob'@'localhost. The separator
  // is found at 3, so the user is the first 3 characters and the host starts at 6.
  const qsizetype at = text.lastIndexOf(QStringLiteral("'@'"));
  if (at < 0) {
    user = text;
    host.clear();
    return;
  }
  user = text.left(at);
  host = text.mid(at + 3);
}

void SplitMyPrivilegeSet(const QString& value, QStringList& privileges, bool& grantable) {
  privileges.clear();
  grantable = false;
  for (const QString& item : value.split(u',', Qt::SkipEmptyParts)) {
    const QString word = item.trimmed();
    if (word.isEmpty()) continue;
    if (word.compare(QLatin1String("Grant"), Qt::CaseInsensitive) == 0)
      grantable = true;
    else
      privileges << word;
  }
}

QString MyDbPrivilegeColumnKeyword(const QString& column) {
  static const QString suffix = QStringLiteral("_priv");
  // A column called just _priv has no word in front of the suffix and gives an empty result, like
  // a column without the suffix.
  if (!column.endsWith(suffix, Qt::CaseInsensitive) || column.size() == suffix.size()) return {};
  QString word = column.left(column.size() - suffix.size());
  // Two columns are not named after their privilege's words.
  if (word.compare(QLatin1String("Grant"), Qt::CaseInsensitive) == 0) return QStringLiteral("GRANT OPTION");
  if (word.compare(QLatin1String("Create_tmp_table"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("CREATE TEMPORARY TABLES");
  return word.replace(u'_', u' ').toUpper();
}

bool MyGrantPatternMatches(const QString& pattern, const QString& name) {
  if (pattern.isEmpty() || pattern == u"%") return true;
  QString plain = pattern;
  // In a grant pattern a bare underscore is a wildcard, so the server escapes a literal one:
  // my\_db is compared as my_db. The comparison respects case.
  plain.replace(QStringLiteral("\\_"), QStringLiteral("_"));
  return plain == name;
}

namespace {

// The kind of object a grant line is on: 1 none (USAGE), 2 the server, 3 a database, 4 a table,
// 6 a procedure, 7 a function.
int GrantLineObjectKind(const TGrantOptions& options) {
  // USAGE stands for no privileges, so such a line is set apart before its object is looked at.
  if (options.Privileges.size() == 1 && options.Privileges[0].trimmed().compare(u"USAGE", Qt::CaseInsensitive) == 0)
    return 1;
  // Without a type keyword the names decide: *.* is the server, shop.* a database, and shop.orders
  // a table.
  if (options.ObjectType.isEmpty()) {
    if (options.ObjectName.isEmpty() || options.ObjectName == u"*") return 2;
    return options.SubObjectName.isEmpty() || options.SubObjectName == u"*" ? 3 : 4;
  }
  if (options.ObjectType.compare(u"FUNCTION", Qt::CaseInsensitive) == 0) return 7;
  if (options.ObjectType.compare(u"PROCEDURE", Qt::CaseInsensitive) == 0) return 6;
  return 4;
}

}  // namespace

bool MyGrantLineIsOn(const TGrantOptions& options, const QString& kindKeyword, const QString& database,
                     const QString& name) {
  static const QHash<QString, int> kinds = {{QStringLiteral("DATABASE"), 3},
                                            {QStringLiteral("TABLE"), 4},
                                            {QStringLiteral("PROCEDURE"), 6},
                                            {QStringLiteral("FUNCTION"), 7}};
  const int kind = kinds.value(kindKeyword, -1);
  // The map has no keyword for kinds 1 and 2, so a USAGE line or a server-wide grant does not
  // match an object here.
  if (kind < 0 || GrantLineObjectKind(options) != kind) return false;
  if (!MyGrantPatternMatches(options.ObjectName, database)) return false;
  return kind == 3 || MyGrantPatternMatches(options.SubObjectName, name);
}
