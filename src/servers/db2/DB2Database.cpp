#include "DB2Database.h"

#include "DB2Dialect.h"
#include "Host.h"
#include "uUnicode.h"

TDB2Database::TDB2Database(TVGObject* parent) : TMetaDatabase(parent) {
  UseUpperCase = true;
}

bool TDB2Database::NeedsQuoting(const QString& name) {
  if (TMetaDatabase::NeedsQuoting(name)) return true;
  // The base leaves a plain upper-case name alone unless the class manager knows it as a word;
  // the DB2 words need quotes under any class manager. PUBLIC stays the grantee, never a name.
  if (name.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0) return false;
  return TDB2SQLDialect::IsKeyword(name);
}

void TDB2Database::GetReservedWordList(QString& text) {
  text = TDB2SQLDialect::ReservedWordsText();
}

void TDB2Database::GetFunctionNameList(QString& text) {
  text = TDB2SQLDialect::FunctionNamesText();
}

void TDB2Database::GetDataTypeWordList(QString& text) {
  text = TDB2SQLDialect::DataTypeNamesText();
}

void TDB2Database::GetBlockCommentStart(QString& text) {
  text = TDB2SQLDialect::SupportsBlockComments(GetPackedServerVersion()) ? QStringLiteral("/*") : QString();
}

void TDB2Database::GetBlockCommentEnd(QString& text) {
  text = TDB2SQLDialect::SupportsBlockComments(GetPackedServerVersion()) ? QStringLiteral("*/") : QString();
}

void TDB2Database::GetDataTypeNames(TWideStrings* strings) {
  QStringList names;
  TDB2SQLDialect::GetDataTypeNames(GetPackedServerVersion(), names);
  for (const QString& name : names) strings->Add(name);
}

int TDB2Database::GetPackedServerVersion() {
  return GetHost() ? GetHost()->GetServerVersion() : 0;
}

QString TDB2Database::GetErrorToken(const QString&, const QString& message) const {
  return TDB2SQLDialect::ErrorToken(message);
}
