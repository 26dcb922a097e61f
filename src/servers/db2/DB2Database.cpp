#include "DB2Database.h"

#include "DB2Dialect.h"
#include "Host.h"

TDB2Database::TDB2Database(TVGObject* parent) : TMetaDatabase(parent) {
  UseUpperCase = true;
}

QString TDB2Database::QuoteName(const QString& name) const {
  return TDB2SQLDialect::QuoteQualifiedName(name);
}

void TDB2Database::GetObjectSQLName(TMetaObject* object, bool qualified, QString& text) {
  // While a rename is pending the object still has its loaded name on the server.
  QString name;
  object->GetOriginalName(name);
  text = TDB2SQLDialect::QuoteName(name);
  QString schema;
  object->GetSchemaName(schema);
  if (qualified && !schema.isEmpty()) text = TDB2SQLDialect::QuoteName(schema) + QLatin1Char('.') + text;
}

int TDB2Database::GetPackedServerVersion() {
  return GetHost() ? GetHost()->GetServerVersion() : 0;
}

bool TDB2Database::SupportsBlockComments() {
  return TDB2SQLDialect::SupportsBlockComments(GetPackedServerVersion());
}

QString TDB2Database::GetBlockCommentStart() {
  return TDB2SQLDialect::BlockCommentStart(GetPackedServerVersion());
}

QString TDB2Database::GetBlockCommentEnd() {
  return TDB2SQLDialect::BlockCommentEnd(GetPackedServerVersion());
}

void TDB2Database::GetDataTypeNames(QStringList& list) {
  TDB2SQLDialect::GetDataTypeNames(GetPackedServerVersion(), list);
}

QString TDB2Database::GetErrorToken(const QString&, const QString& message) const {
  return TDB2SQLDialect::ErrorToken(message);
}
