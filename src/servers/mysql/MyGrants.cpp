#include "MyGrants.h"

#include "MetaGrantLoading.h"
#include "MyDatabase.h"
#include "uMySQLCommon.h"

void TMyGrant::GetObjectClause(QString& text) {
  text.clear();
  TMetaObject* object = GetGrantObject();
  TMyDatabase* database = MyDatabaseOf(object);
  if (!object || !database) return;
  const QString databaseName = database->QuoteIdentifier(database->GetCatalogName());
  if (object->InheritsFrom(TMetaDatabase::StaticClass())) {
    text = QStringLiteral("  ON ") + databaseName + QStringLiteral(".*\r\n");
    return;
  }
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
  text = literal(user) + QLatin1Char('@') + literal(host);
}

void TMyGrant::GetRevokeGrantOptionScript(TPrivilegeSet set, QString& text) {
  text.clear();
  if (!set) return;
  QString objectClause, grantee;
  GetObjectClause(objectClause);
  GetGranteeClause(grantee);
  text = QStringLiteral("REVOKE GRANT OPTION\r\n") + objectClause + QStringLiteral("FROM ") + grantee +
         Terminator();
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
  const qsizetype at = text.lastIndexOf(QStringLiteral("'@'"));
  if (at < 0) {
    user = text;
    host.clear();
    return;
  }
  user = text.left(at);
  host = text.mid(at + 3);
}
