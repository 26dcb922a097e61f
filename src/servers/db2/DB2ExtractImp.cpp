#include "DB2ExtractImp.h"

#include "uException.h"

#include <QStringList>

#include <cmath>

namespace {

// The bytes a UTF-16 unit takes in UTF-8; each half of a surrogate pair counts two.
qsizetype Utf8Bytes(QChar c) {
  const char16_t unit = c.unicode();
  if (unit < 0x80) return 1;
  if (unit < 0x800 || c.isSurrogate()) return 2;
  return 3;
}

[[noreturn]] void RaiseTooLong(qsizetype bytes) {
  throw ELiteralTooLongError(
      QStringLiteral(
          "A value of %1 bytes cannot be written as a DB2 literal: a DB2 statement holds at most %2 bytes")
          .arg(bytes)
          .arg(TDB2ExtractImp::MaxStatementBytes));
}

}  // namespace

QString TDB2ExtractImp::QuoteString(const QString& text) {
  qsizetype valueBytes = 0;
  bool hasLineBreak = false;
  for (const QChar c : text) {
    valueBytes += Utf8Bytes(c);
    hasLineBreak = hasLineBreak || c == u'\r' || c == u'\n';
  }
  // Doubled quotes counted twice: the limit is then kept whichever way the server counts them.
  if (!hasLineBreak && valueBytes + text.count(u'\'') <= MaxConstantBytes)
    return TExtractImp::QuoteString(text);

  if (valueBytes > MaxStatementBytes) RaiseTooLong(valueBytes);

  QStringList parts;
  QString piece;
  qsizetype pieceBytes = 0;
  auto closePiece = [&] {
    if (piece.isEmpty()) return;
    parts.append(TExtractImp::QuoteString(piece));
    piece.clear();
    pieceBytes = 0;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      closePiece();
      parts.append(c == u'\r' ? QStringLiteral("CHR(13)") : QStringLiteral("CHR(10)"));
      continue;
    }
    // A character outside the basic plane stays whole in one piece.
    const qsizetype units =
        c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    const qsizetype bytes = c == u'\'' ? 2 : (units == 2 ? 4 : Utf8Bytes(c));
    if (pieceBytes + bytes > MaxConstantBytes) closePiece();
    piece.append(text.constData() + i, units);
    pieceBytes += bytes;
    i += units - 1;
  }
  closePiece();
  // Joined character strings are limited like one constant; a CLOB operand lifts the limit.
  if (valueBytes > MaxConstantBytes) parts.first() = QStringLiteral("CAST(%1 AS CLOB)").arg(parts.first());
  return parts.join(QStringLiteral(" || "));
}

namespace {

// X'<hex digits>' pieces of at most one constant each, in the form given ("%1" the piece), joined
// by "||".
QString BinaryPieces(const QByteArray& bytes, const QString& form) {
  constexpr qsizetype pieceBytes = TDB2ExtractImp::MaxConstantBytes / 2;
  if (bytes.size() * 2 > TDB2ExtractImp::MaxStatementBytes) RaiseTooLong(bytes.size());
  const auto piece = [&form](const QByteArray& part) {
    // Hexadecimal digits hold no quote to double.
    return form.arg(QStringLiteral("X'") + TExtractImp::HexDigits(part) + u'\'');
  };
  if (bytes.size() <= pieceBytes) return piece(bytes);
  QStringList parts;
  for (qsizetype offset = 0; offset < bytes.size(); offset += pieceBytes)
    parts.append(piece(bytes.mid(offset, pieceBytes)));
  return parts.join(QStringLiteral(" || "));
}

}  // namespace

QString TDB2ExtractImp::FormatBinary(const QByteArray& bytes) {
  return BinaryPieces(bytes, QStringLiteral("CAST(%1 AS BLOB)"));
}

QString TDB2ExtractImp::FormatColumnBinary(const TExtractColumnDef& column, const QByteArray& bytes) {
  return column.IsBlob() ? FormatBinary(bytes) : BinaryPieces(bytes, QStringLiteral("%1"));
}

void TDB2ExtractImp::CheckStatement(const QString& statement, const QString& tableName) {
  qsizetype bytes = GetStatementTerminator().toUtf8().size();
  for (const QChar c : statement) bytes += Utf8Bytes(c);
  if (bytes > MaxStatementBytes)
    throw EStatementTooLongError(
        QStringLiteral("The statement for table %1 takes %2 bytes: a DB2 statement holds at most %3 bytes")
            .arg(tableName)
            .arg(bytes)
            .arg(MaxStatementBytes));
}

QString TDB2ExtractImp::FormatDecimal(const QString& text) {
  const QString literal = TExtractImp::FormatDecimal(text);
  const qsizetype e = literal.indexOf(u'e', 0, Qt::CaseInsensitive);
  if (e < 0 || literal.startsWith(u'\'')) return literal;
  // No DB2 decimal has more than 31 digits; a larger shift only makes a huge text of zeros.
  constexpr int maxShift = 1000;
  bool ok = false;
  const int exponent = literal.mid(e + 1).toInt(&ok);
  if (!ok || exponent > maxShift || exponent < -maxShift)
    throw EConvertError(QStringLiteral("'%1' is not a decimal number DB2 can hold").arg(text));
  QString mantissa = literal.left(e);
  const bool negative = mantissa.startsWith(u'-');
  if (negative) mantissa.remove(0, 1);
  const qsizetype dot = mantissa.indexOf(u'.');
  const QString whole = dot < 0 ? mantissa : mantissa.left(dot);
  const QString digits = whole + (dot < 0 ? QString() : mantissa.mid(dot + 1));
  const qsizetype point = whole.size() + exponent;
  QString plain;
  if (point <= 0)
    plain = QStringLiteral("0.") + QString(-point, u'0') + digits;
  else if (point >= digits.size())
    plain = digits + QString(point - digits.size(), u'0');
  else
    plain = digits.left(point) + u'.' + digits.mid(point);
  // Leading zeros of the whole part go; one stays before the point or alone.
  qsizetype zeros = 0;
  while (zeros + 1 < plain.size() && plain[zeros] == u'0' && plain[zeros + 1] != u'.') ++zeros;
  plain.remove(0, zeros);
  return negative ? u'-' + plain : plain;
}

QString TDB2ExtractImp::FormatFloat(double value) {
  if (!std::isfinite(value))
    throw EConvertError(
        QStringLiteral("The value %1 cannot be written: DB2 DOUBLE and REAL hold no NaN or infinity")
            .arg(std::isnan(value) ? QStringLiteral("NaN")
                                   : (value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"))));
  // DB2's DOUBLE holds no magnitude between zero and its smallest normal value (about 2.225E-307,
  // well above IEEE's own): the server would refuse the literal or keep another number.
  if (value != 0 && std::fabs(value) < MinDoubleMagnitude)
    throw EConvertError(
        QStringLiteral("The value %1 cannot be written: a DB2 DOUBLE holds no magnitude between 0 and %2")
            .arg(TExtractImp::FormatFloat(value), TExtractImp::FormatFloat(MinDoubleMagnitude)));
  return TExtractImp::FormatFloat(value);
}
