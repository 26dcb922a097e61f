/*
 * Stateless helpers that work on copies of their input, except TransformStrings, which rewrites
 * the caller's list in place.
 */
#include "ASACommon.h"

#include "DBACoreHost.h"

QString EscapeBackslashes(const QString& text) {
  QString result = text;
  result.replace(u'\\', QStringLiteral("\\\\"));
  return result;
}

void TransformStrings(QStringList& lines,
                      const std::function<void(const QString& line, QString& result)>& function) {
  for (QString& line : lines) {
    QString result;
    function(line, result);
    line = result;
  }
}

QString GetFirstTokenText(const QString& text, int from) {
  if (from < 1 || from > text.size()) return QString();
  // Positions count from 1 here but from 0 in mid(): from = 1 passes the whole text, from =
  // text.size() only its last character.
  const TSignificantTokens tokens(text.mid(from - 1), false);
  return tokens.Count() > 0 ? tokens.At(0)->GetText() : QString();
}

bool IsYesFlag(const QString& value, bool otherIsYes) {
  if (value == QLatin1String("Y")) return true;
  if (value == QLatin1String("N")) return false;
  return otherIsYes;
}

bool StartsWithASA(const QString& text) {
  return text.startsWith(QLatin1String("ASA"));
}

bool IsStatusValid(TEngQuery* query) {
  if (!query || !query->FieldExists(QStringLiteral("status"))) return true;
  bool ok = false;
  QString text;
  query->GetFieldAsString(QStringLiteral("status"), text);
  // A status that is not a number converts to 0, so it counts as valid, like any number but 2.
  return text.trimmed().toLongLong(&ok) != 2 || !ok;
}
