#include "MyExtractImp.h"

#include "StringProcs.h"
#include "uFieldTypeKinds.h"
#include "uMySQLConnection.h"
#include "uVersion.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// The text read in chunks of two characters: a chunk that is a line break (CR LF) is copied as it
// stands, every other character goes through the escape.
QString EscapeInChunks(const QString& text, const std::function<QString(QChar)>& escape) {
  QString result;
  result.reserve(text.size() + 2);
  for (qsizetype i = 0; i < text.size(); i += 2) {
    const QStringView chunk = QStringView(text).mid(i, 2);
    if (chunk == u"\r\n") {
      result += chunk;
      continue;
    }
    for (const QChar c : chunk) result += escape(c);
  }
  return result;
}

// A character a literal cannot carry in every session: a backslash is an escape or a plain
// character by the session's NO_BACKSLASH_ESCAPES, and a client reading the script turns a CR LF
// into LF and may stop at a NUL. Tab reads back as it stands.
bool NeedsCharCall(QChar c) {
  return c == u'\\' || (c.unicode() < 32 && c != u'\t');
}

// LOAD DATA reads a carriage return after a backslash as the character itself.
QString BulkEscape(QChar c) {
  switch (c.unicode()) {
    case 0:
      return QStringLiteral("\\0");
    case '\r':
      return QStringLiteral("\\\r");
    case '"':
      return QStringLiteral("\\\"");
    case '\\':
      return QStringLiteral("\\\\");
    default:
      return QString(c);
  }
}

QString BulkEscape8Bit(const QByteArray& bytes) {
  return u'"' + EscapeInChunks(QString::fromLatin1(bytes), BulkEscape) + u'"';
}

}  // namespace

QString TMyExtractImp::QuoteString(const QString& text) {
  if (std::none_of(text.begin(), text.end(), NeedsCharCall)) return TExtractImp::QuoteString(text);
  // utf8mb4 came with 5.5.3; the codes of the calls are ASCII, which utf8 reads alike.
  const TVGVersion* version = GetServerVersion();
  const bool old = version && version->GetValue() != 0 && !version->IsAtLeast(5, 5, 3, 0);
  const QString charset = old ? QStringLiteral("utf8") : QStringLiteral("utf8mb4");
  QStringList pieces;
  QString plain;
  QStringList codes;
  const auto flush = [&] {
    if (!plain.isEmpty()) pieces << TExtractImp::QuoteString(plain);
    if (!codes.isEmpty()) pieces << QStringLiteral("CHAR(%1 USING %2)").arg(codes.join(u','), charset);
    plain.clear();
    codes.clear();
  };
  for (const QChar c : text) {
    if (NeedsCharCall(c) ? !plain.isEmpty() : !codes.isEmpty()) flush();
    if (NeedsCharCall(c))
      codes << QString::number(c.unicode());
    else
      plain += c;
  }
  flush();
  const QString concat = pieces.size() == 1
                             ? pieces.first()
                             : QStringLiteral("CONCAT(") + pieces.join(QStringLiteral(", ")) + u')';
  // A text of many backslashes or line breaks is shorter as the hexadecimal form of its bytes; the
  // introducer makes them a text of that character set, assigned and compared as any literal.
  const QByteArray bytes = text.toUtf8();
  if (qsizetype(charset.size()) + 5 + 2 * bytes.size() < concat.toUtf8().size())
    return u'_' + charset + QStringLiteral(" X'") + HexDigits(bytes) + u'\'';
  return concat;
}

QString TMyExtractImp::FormatBinary(const QByteArray& bytes) {
  return bytes.isEmpty() ? QStringLiteral("''") : QStringLiteral("0x") + HexDigits(bytes);
}

QString TMyExtractImp::GetSessionSetupScript(TEngConnection* source) {
  FMaxStatementBytes = 0;
  if (!dynamic_cast<TMyConnection*>(source)) return QString();
  FMaxStatementBytes = source->GetSingleInt64(QStringLiteral("SELECT @@max_allowed_packet"));
  QString zone = source->GetSingleValue(QStringLiteral("SELECT @@session.time_zone"));
  if (zone.compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0) {
    // The system's zone by its offset, which any server takes (a zone name needs the server's
    // time zone tables). A zone with daylight saving time has no one offset for all its values:
    // the script then stays as it was, in the zone of the session that runs it.
    const qint64 halfYear = source->GetSingleInt64(QStringLiteral(
        "SELECT UNIX_TIMESTAMP('2024-07-15 12:00:00') - UNIX_TIMESTAMP('2024-01-15 12:00:00')"));
    if (halfYear != 182 * 24 * 3600) return QString();
    const qint64 minutes =
        source->GetSingleInt64(QStringLiteral("SELECT TIMESTAMPDIFF(MINUTE, UTC_TIMESTAMP(), NOW())"));
    zone = QStringLiteral("%1%2:%3")
               .arg(minutes < 0 ? QStringLiteral("-") : QStringLiteral("+"))
               .arg(std::abs(minutes) / 60, 2, 10, QLatin1Char('0'))
               .arg(std::abs(minutes) % 60, 2, 10, QLatin1Char('0'));
  }
  return QStringLiteral("SET time_zone = ") + FormatWideString(zone) + GetStatementTerminator() +
         QStringLiteral("\r\n");
}

void TMyExtractImp::CheckStatement(const QString& statement, const QString& tableName) {
  // A UTF-8 character takes at most three bytes per UTF-16 unit: most statements need no count.
  if (FMaxStatementBytes <= 0 ||
      (statement.size() + GetStatementTerminator().size()) * 3 <= FMaxStatementBytes)
    return;
  const qint64 bytes = statement.toUtf8().size() + GetStatementTerminator().toUtf8().size();
  if (bytes > FMaxStatementBytes)
    throw EStatementTooLongError(
        QStringLiteral(
            "The statement for table %1 takes %2 bytes, beyond the server's max_allowed_packet of %3 "
            "bytes: the server would refuse it when the script runs. Raise max_allowed_packet on the "
            "server to dump this row.")
            .arg(tableName)
            .arg(bytes)
            .arg(FMaxStatementBytes));
}

QString TMyExtractImp::GetUpsertStatement(TExtractSource* source, const QString& tableName) {
  // Not REPLACE: it deletes every row the record meets on any unique key and inserts it anew, so
  // cascading foreign keys delete the children's rows, DELETE triggers fire and the columns the
  // statement does not carry (identity, generated, left out) lose their values. The row is updated
  // in place instead. ON DUPLICATE KEY also answers a clash on another unique key, with another
  // row than the record's: the first assignment then fails the statement (a subquery of two rows,
  // evaluated only in that case) rather than overwrite that row, as the INSERT would fail.
  QStringList keys;
  QStringList others;
  SplitUpsertColumns(source, tableName, keys, others);
  QStringList sameKey;
  for (const QString& key : keys) sameKey << key + QStringLiteral(" <=> VALUES(") + key + u')';
  QStringList assignments{keys.first() + QStringLiteral(" = IF(") + sameKey.join(QStringLiteral(" AND ")) +
                          QStringLiteral(", ") + keys.first() + QStringLiteral(", (SELECT 1 UNION ALL SELECT 2))")};
  for (const QString& column : others) assignments << column + QStringLiteral(" = VALUES(") + column + u')';
  const QString statement = BuildInsertStatement(source, tableName, this) +
                            QStringLiteral(" ON DUPLICATE KEY UPDATE ") + assignments.join(QStringLiteral(", "));
  CheckStatement(statement, tableName);
  return statement;
}

bool TMyExtractImp::IsBulkRawColumn(const TExtractColumnDef& column) {
  // Every column whose bulk value is 8-bit data: written as text, its bytes above 127 would be
  // encoded a second time.
  return IsBinaryFieldType(column.DataType) || column.IsLob();
}

QString TMyExtractImp::FormatBulkMemo(const QString& text) {
  return BulkEscape8Bit(text.toUtf8());
}

QString TMyExtractImp::FormatBulkString(const QString& text) {
  return u'"' + EscapeInChunks(text, BulkEscape) + u'"';
}

QString TMyExtractImp::FormatBulkBinary(const QByteArray& bytes) {
  return BulkEscape8Bit(bytes);
}
