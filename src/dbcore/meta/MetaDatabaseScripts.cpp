// The statements a database writes for the scripts of its objects: the base forms, which server
// kinds replace where their dialect differs.

#include "MetaDatabase.h"
#include "ModifyList.h"
#include "StringProcs.h"

#include <QRegularExpression>

QString TMetaDatabase::QuoteIdentifier(const QString& name) {
  const QChar open = GetIdentManager()->GetOpenQuote();
  const QChar close = GetIdentManager()->GetCloseQuote();
  QString quoted = name;
  quoted.replace(close, QString(close) + close);
  return open + quoted + close;
}

QString TMetaDatabase::QuoteStringLiteral(const QString& text) {
  return QuoteSQLString(text);
}

void TMetaDatabase::GetObjectSQLName(TMetaObject* object, QString& text) {
  // While a rename is pending the object still has its loaded name on the server.
  QString name;
  object->GetOriginalName(name);
  text = QuoteIdentifier(name);
  QString schema;
  object->GetSchemaName(schema);
  if (!schema.isEmpty()) text = QuoteIdentifier(schema) + QLatin1Char('.') + text;
}

void TMetaDatabase::GetDisplayQualifiedName(TMetaObject* object, QString& text) {
  text.clear();
  if (!object) return;
  // GetSchemaName is empty unless the database has schemas.
  QString schema;
  object->GetSchemaName(schema);
  text = schema.isEmpty() ? object->GetName() : schema + QLatin1Char('.') + object->GetName();
}

void TMetaDatabase::BuildDropStatement(TMetaObject* object, bool cascade, QString& text) {
  QString keyword, name, terminator;
  object->GetTypeKeyword(kpDrop, keyword);
  GetObjectSQLName(object, name);
  GetStatementTerminator(terminator);
  text = QStringLiteral("DROP %1 %2%3%4").arg(keyword, name, object->GetCascadeClause(cascade), terminator);
}

void TMetaDatabase::BuildDropStatementAlt(TMetaObject* object, bool cascade, QString& text) {
  BuildDropStatement(object, cascade, text);
}

void TMetaDatabase::BuildCommentStatement(TMetaObject* object, QString& text) {
  text.clear();
  if (!object->SupportsComments()) return;
  QString keyword, name, terminator;
  object->GetTypeKeyword(kpComment, keyword);
  GetObjectSQLName(object, name);
  GetStatementTerminator(terminator);
  text = QStringLiteral("COMMENT ON %1 %2\r\n  IS %3%4")
             .arg(keyword, name, QuoteStringLiteral(object->GetComment()), terminator);
}

void TMetaDatabase::CommentOut(const QString& text, QString& result) {
  result.clear();
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
    AppendWithSeparator(result, QStringLiteral("-- ") + line, QStringLiteral("\r\n"));
}
