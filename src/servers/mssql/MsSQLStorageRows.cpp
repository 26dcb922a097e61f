/*
 * Reads one column of the query's current row as text, whole number or truth value. Each reader
 * goes the same way: make sure the column exists, answer NULL with a default, then fetch the text
 * and parse it. Numbers and truth values are parsed from trimmed text, while the error quotes the
 * value untrimmed.
 */
#include "MsSQLStorageRows.h"

#include "DBACoreHost.h"
#include "uDataFields.h"

namespace {

// A null query raises the same error as a lacking column, so the readers use the query afterwards
// without a check of their own.
void Require(TEngQuery* query, const QString& column, const QString& what) {
  if (!query || !query->FieldExists(column))
    throw EDatabaseError(QStringLiteral("The catalog row of %1 has no column \"%2\".").arg(what, column));
}

[[noreturn]] void Bad(const QString& column, const QString& what, const QString& value, const char* kind) {
  throw EDatabaseError(QStringLiteral("The column \"%1\" of %2 holds \"%3\", which is no %4.")
                           .arg(column, what, value, QLatin1String(kind)));
}

}  // namespace

QString MsStorageRowText(TEngQuery* query, const QString& column, const QString& what) {
  Require(query, column, what);
  if (query->FieldIsNullByName(column)) return {};
  QString text;
  query->GetFieldAsString(column, text);
  return text;
}

int MsStorageRowInt(TEngQuery* query, const QString& column, const QString& what, int nullValue) {
  Require(query, column, what);
  if (query->FieldIsNullByName(column)) return nullValue;
  QString text;
  query->GetFieldAsString(column, text);
  bool ok = false;
  // toInt also fails on a number beyond the range of int and on an empty text that is not NULL, so
  // both raise an error.
  const int value = text.trimmed().toInt(&ok);
  if (!ok) Bad(column, what, text, "whole number");
  return value;
}

bool MsStorageRowBool(TEngQuery* query, const QString& column, const QString& what) {
  Require(query, column, what);
  if (query->FieldIsNullByName(column)) return false;
  QString text;
  query->GetFieldAsString(column, text);
  const QString value = text.trimmed().toLower();
  if (value == u"1" || value == u"true") return true;
  if (value == u"0" || value == u"false") return false;
  Bad(column, what, text, "yes or no");
}
