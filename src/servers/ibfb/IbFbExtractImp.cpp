#include "IbFbExtractImp.h"

#include "IbFbTables.h"
#include "uVersion.h"

#include <cmath>
#include <optional>

namespace {

// 10^n as the server computes it while reading an approximate literal: the power of 10^32 below
// n times the power of ten of the rest, two correctly rounded doubles and one rounded product.
double ServerPowerOfTen(int n) {
  static const double thirtyTwos[] = {1e0, 1e32, 1e64, 1e96, 1e128, 1e160, 1e192, 1e224, 1e256, 1e288};
  static const double ones[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21,
                                1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31};
  return thirtyTwos[n / 32] * ones[n % 32];
}

// A positive number as decimal digits times a power of ten.
struct TDecimalForm {
  QByteArray Digits;
  int Exponent = 0;
};

// The value rounded to the number of significant digits.
TDecimalForm DecimalFormOf(double magnitude, int digits) {
  const QString text = QString::number(magnitude, 'e', digits - 1);
  const qsizetype e = text.indexOf(u'e');
  TDecimalForm form;
  form.Digits = text.left(e).remove(u'.').toLatin1();
  form.Exponent = text.mid(e + 1).toInt() - int(form.Digits.size() - 1);
  return form;
}

// The double the server makes of the literal <digits>e<exponent>: it gathers the digits in a
// double (rounding once the number passes 2^53) and scales that once by its power of ten, so a
// 17-digit literal may come out a unit in the last place off the value it denotes. Nothing when
// it refuses the literal (a scale beyond 308, an overflow).
std::optional<double> ServerReading(const TDecimalForm& form) {
  double value = 0;
  for (const char digit : form.Digits) value = value * 10. + double(digit - '0');
  if (std::abs(form.Exponent) > 308) return std::nullopt;
  if (form.Exponent < 0) value /= ServerPowerOfTen(-form.Exponent);
  if (form.Exponent > 0) value *= ServerPowerOfTen(form.Exponent);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

QString ExponentLiteral(const TDecimalForm& form) {
  const int exponent = form.Exponent + int(form.Digits.size() - 1);
  QString text = QString::fromLatin1(form.Digits.left(1));
  if (form.Digits.size() > 1) text += u'.' + QString::fromLatin1(form.Digits.mid(1));
  return text + (exponent < 0 ? QStringLiteral("e-") : QStringLiteral("e+")) +
         QString::number(std::abs(exponent));
}

// The digits of a plain number text (no exponent), leading zeros left out.
int SignificantDigits(const QString& text) {
  int count = 0;
  bool leading = true;
  for (const QChar c : text) {
    if (!c.isDigit() || (leading && c == u'0')) continue;
    leading = false;
    ++count;
  }
  return count;
}

// The value as its 53-bit integer significand scaled by powers of two, which the server computes
// exactly: the integer made a double without rounding, multiplied or divided by powers of two of at
// most 62 bits (BIGINT literals). For the doubles no decimal literal reaches through the server's
// reading.
QString ExactBinaryExpression(double magnitude) {
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  qint64 significand = qint64(std::ldexp(fraction, 53));
  exponent -= 53;
  while (significand % 2 == 0 && exponent < 0) {
    significand /= 2;
    ++exponent;
  }
  QString text = QStringLiteral("CAST(%1 AS DOUBLE PRECISION)").arg(significand);
  while (exponent != 0) {
    const int step = std::min(std::abs(exponent), 62);
    text +=
        (exponent < 0 ? QStringLiteral(" / ") : QStringLiteral(" * ")) + QString::number(qint64(1) << step);
    exponent += exponent < 0 ? step : -step;
  }
  return u'(' + text + u')';
}

}  // namespace

bool TIbFbExtractImp::IsAtLeast(int major, int minor) const {
  const TVGVersion* version = GetServerVersion();
  return version && version->IsAtLeast(major, minor, 0, 0);
}

QString TIbFbExtractImp::VersionText() const {
  QString text = QStringLiteral("unknown");
  if (GetServerVersion()) GetServerVersion()->GetVersionText(text);
  return text;
}

QString TIbFbExtractImp::QuoteString(const QString& text) {
  // Servers before 2.1 have no ASCII_CHAR: the plain literal is the best they read.
  const TVGVersion* version = GetServerVersion();
  if (version && !version->IsAtLeast(2, 1, 0, 0)) return TExtractImp::QuoteString(text);
  return QuoteStringWithCharCalls(text, QStringLiteral("ASCII_CHAR(%1)"));
}

QString TIbFbExtractImp::FormatBinary(const QByteArray& bytes) {
  if (IsAtLeast(2, 5)) return QStringLiteral("x'") + HexDigits(bytes) + u'\'';
  if (bytes.isEmpty()) return QStringLiteral("''");
  throw EDMLGenerationError(
      QStringLiteral("A binary value cannot be written as an SQL literal for this server: binary literals "
                     "need InterBase/Firebird 2.5 or later (server version %1)")
          .arg(VersionText()));
}

QString TIbFbExtractImp::FormatBoolean(bool value) {
  if (IsAtLeast(3, 0)) return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  return TExtractImp::FormatBoolean(value);
}

QString TIbFbExtractImp::FormatFloat(double value) {
  if (!std::isfinite(value) || value == 0) return TExtractImp::FormatFloat(value);
  const double magnitude = std::fabs(value);
  const QString sign = value < 0 ? QStringLiteral("-") : QString();
  // The fewest digits that denote the value: a plain number of up to 15 digits is read exactly
  // (an integer, or an exact decimal divided once by an exact power of ten); beyond, the exponent
  // form, taken only when the server's own reading gives back the very same double. A plain
  // number of more than 18 digits would not even be read (no integer literal beyond 64 bits).
  for (int digits = 1; digits <= 17; ++digits) {
    const QString plain = QString::number(magnitude, 'g', digits);
    if (plain.toDouble() != magnitude) continue;
    if (!plain.contains(u'e') && SignificantDigits(plain) <= 15) return sign + plain;
    const TDecimalForm form = DecimalFormOf(magnitude, digits);
    if (ServerReading(form) == magnitude) return sign + ExponentLiteral(form);
  }
  // When the server misreads every text that denotes the value: 16 or 17 digits it reads as the
  // value, the nearest or a neighbour in the last digit; failing that, the exact binary form.
  for (int digits = 16; digits <= 17; ++digits) {
    const TDecimalForm nearest = DecimalFormOf(magnitude, digits);
    for (const qint64 step : {0, 1, -1, 2, -2, 3, -3}) {
      TDecimalForm form = nearest;
      form.Digits = QByteArray::number(nearest.Digits.toLongLong() + step);
      if (form.Digits.size() != nearest.Digits.size()) continue;
      if (ServerReading(form) == magnitude) return sign + ExponentLiteral(form);
    }
  }
  const QString exact = ExactBinaryExpression(magnitude);
  return value < 0 ? u'-' + exact : exact;
}

bool TIbFbExtractImp::SupportsUpsert() {
  return IsAtLeast(2, 1);
}

QString TIbFbExtractImp::GetUpsertStatement(TExtractSource* source, const QString& tableName) {
  return BuildInsertStatement(source, tableName, this, true, QStringLiteral("UPDATE OR INSERT"));
}

QString TIbFbExtractImp::GetIdentityContinuationScript(TMetaField* sourceColumn, const QString& tableName,
                                                       const QString&, const QString& quotedColumnName) {
  auto* column = dynamic_cast<TIbFbField*>(sourceColumn);
  if (!column || !column->IsIdentity() || column->IsAlwaysGenerated()) return QString();
  // Firebird 3 hands out the restart value plus one next; from 4 on, the restart value itself.
  const QString next = IsAtLeast(4, 0) ? QStringLiteral("n + 1") : QStringLiteral("n");
  const QString alter = QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH ").arg(tableName, quotedColumnName);
  return QStringLiteral(
             "SET TERM ^ ;\r\n"
             "EXECUTE BLOCK AS\r\n"
             "  DECLARE n BIGINT;\r\n"
             "BEGIN\r\n"
             "  SELECT MAX(%1) FROM %2 INTO :n;\r\n"
             "  IF (n IS NOT NULL) THEN\r\n"
             "    EXECUTE STATEMENT %3 || (%4);\r\n"
             "END^\r\n"
             "SET TERM ; ^\r\n"
             "COMMIT;\r\n")
      .arg(quotedColumnName, tableName, TExtractImp::QuoteString(alter), next);
}
