#include "PgExtractImp.h"

#include "PgFields.h"
#include "StringProcs.h"
#include "uPgSQLConnection.h"
#include "uVersion.h"

#include <cmath>

namespace {

// A backslash and the three octal digits of the byte.
QString OctalEscape(unsigned char byte) {
  QString text(4, u'\\');
  text[1] = QChar(u'0' + ((byte >> 6) & 7));
  text[2] = QChar(u'0' + ((byte >> 3) & 7));
  text[3] = QChar(u'0' + (byte & 7));
  return text;
}

// "$$", or "$u$", "$u1$", ... : the first tag the text does not contain.
QString DollarTag(const QString& body) {
  QString tag = QStringLiteral("$$");
  for (int n = 0; body.contains(tag); ++n)
    tag = n == 0 ? QStringLiteral("$u$") : QStringLiteral("$u%1$").arg(n);
  return tag;
}

const char* const kUpsertBlock =
    "DO\r\n%1\r\nDECLARE\r\n  updated int;\r\nBEGIN\r\n  EXECUTE %2;\r\n  GET DIAGNOSTICS updated = "
    "ROW_COUNT;\r\n"
    "  IF updated = 0 THEN\r\n    EXECUTE %3;\r\n  END IF;\r\nEND\r\n%1";

}  // namespace

QString TPgExtractImp::QuoteString(const QString& text) {
  const QString literal = TExtractImp::QuoteString(text);
  return literal.contains(u'\\') ? u'E' + literal : literal;
}

QString TPgExtractImp::EscapeChar(QChar c) {
  // PostgreSQL reads \Z as a Z: character 26 goes in as its octal escape.
  return c.unicode() == 26 ? QStringLiteral("\\032") : EscapeMySQLChar(c);
}

QString TPgExtractImp::FormatBinary(const QByteArray& bytes) {
  QString result;
  result.reserve(bytes.size() * 5 + 3);
  result += QStringLiteral("E'");
  for (const char byte : bytes) result += u'\\' + OctalEscape(static_cast<unsigned char>(byte));
  result += u'\'';
  return result;
}

QString TPgExtractImp::FormatFloat(double value) {
  // The server reads a bare -0 as the integer 0, which the column takes as a positive zero.
  if (value == 0 && std::signbit(value)) return QStringLiteral("'-0'");
  return TExtractImp::FormatFloat(value);
}

QString TPgExtractImp::GetSessionSetupScript(TEngConnection* source) {
  // Money arrives as the source session writes it ("$1,234.50", "1.234,50 €"), which only a
  // session of the same lc_monetary reads as that amount: the script runs in the source's.
  if (!dynamic_cast<TPgConnection*>(source)) return QString();
  const QString monetary = source->GetSingleValue(QStringLiteral("SHOW lc_monetary"));
  if (monetary.isEmpty()) return QString();
  return QStringLiteral("SET lc_monetary = ") + QuoteString(monetary) + GetStatementTerminator() +
         QStringLiteral("\r\n");
}

bool TPgExtractImp::SupportsUpsert() {
  const TVGVersion* version = GetServerVersion();
  return version && version->IsAtLeast(9, 0, 0, 0);
}

QString TPgExtractImp::GetUpsertStatement(TExtractSource* source, const QString& tableName) {
  QString first = BuildUpdateStatement(source, tableName, this, true);
  if (first.isEmpty()) {
    // Every column is a key: there is nothing to update, only whether the row is there.
    const QString conditions = BuildKeyCondition(source, this);
    if (conditions.isEmpty())
      throw EDMLGenerationError(
          QStringLiteral(
              "Cannot write the upsert statement for table %1: it has no key columns to find the row by")
              .arg(tableName));
    first = QStringLiteral("SELECT 1 FROM ") + tableName + QStringLiteral(" WHERE ") + conditions;
  }
  const QString firstLiteral = QuoteString(first);
  const QString insertLiteral = QuoteString(BuildInsertStatement(source, tableName, this));
  const QString tag = DollarTag(firstLiteral + insertLiteral);
  return QString::fromLatin1(kUpsertBlock).arg(tag, firstLiteral, insertLiteral);
}

QString TPgExtractImp::GetIdentityContinuationScript(TMetaField* sourceColumn, const QString& tableName,
                                                    const QString& columnName, const QString& quotedColumnName) {
  auto* column = dynamic_cast<TPgField*>(sourceColumn);
  if (!column || column->IsAlwaysGenerated() || !(column->GetIsIdentity() || column->IsSerial())) return QString();
  // pg_get_serial_sequence reads the table as a (quoted) name, the column as the name itself.
  return QStringLiteral("SELECT setval(pg_get_serial_sequence(%1, %2), max(%3)) FROM %4 HAVING max(%3) IS NOT NULL%5\r\n")
      .arg(QuoteString(tableName), QuoteString(columnName), quotedColumnName, tableName, GetStatementTerminator());
}

QString TPgExtractImp::FormatBulkMemo(const QString& text) {
  QString result;
  result.reserve(text.size() + 2);
  result += u'"';
  for (const QChar c : text) {
    // COPY's CSV form reads a quote inside a quoted field only doubled.
    if (c == u'"') result += u'"';
    result += c;
  }
  result += u'"';
  return result;
}

QString TPgExtractImp::FormatBulkBinary(const QByteArray& bytes) {
  QString result;
  result.reserve(bytes.size() * 2 + 2);
  result += u'"';
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte > 126)
      result += OctalEscape(byte);
    else if (byte == '\\')
      result += QStringLiteral("\\\\");
    else if (byte == '"')
      result += QStringLiteral("\"\"");
    else
      result += QChar(byte);
  }
  result += u'"';
  return result;
}
