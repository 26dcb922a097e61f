#include "MyExtractImp.h"

#include "StringProcs.h"
#include "uFieldTypeKinds.h"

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

// The string map without backspace and tab, and with single quotes as backslash and quote.
QString MemoEscape(QChar c) {
  switch (c.unicode()) {
    case 8:
    case '\t':
      return QString(c);
    case '\'':
      return QStringLiteral("\\'");
    default:
      return EscapeMySQLChar(c);
  }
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

QString TMyExtractImp::EscapeChar(QChar c) {
  return EscapeMySQLChar(c);
}

QString TMyExtractImp::FormatMemo(const QString& text) {
  return u'\'' + EscapeInChunks(text, MemoEscape) + u'\'';
}

QString TMyExtractImp::FormatBinary(const QByteArray& bytes) {
  return bytes.isEmpty() ? QStringLiteral("''") : QStringLiteral("0x") + HexDigits(bytes);
}

QString TMyExtractImp::GetUpsertStatement(TExtractSource* source, const QString& tableName) {
  return BuildInsertStatement(source, tableName, this, true, QStringLiteral("REPLACE"));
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
