#include "uFieldValuesComparer.h"

#include "uExtractSource.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QStringView>

#include <cmath>
#include <cstring>

namespace {

enum TValueKind { vkNull, vkNumber, vkFloat, vkDateTime, vkText, vkBytes };

// The type id of a value read from the variant itself: the comparer asks it several times per row,
// and QVariant::typeId goes through a call into the library each time.
inline int ValueTypeId(const QVariant& value) {
  return value.data_ptr().typeId();
}

bool IsFixedText(TFieldType type) {
  return type == ftFixedChar || type == ftFixedWideChar;
}

bool IsIntegerType(TFieldType type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
      return true;
    default:
      return false;
  }
}

TValueKind KindOfVariant(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      return vkNumber;
    case QMetaType::Double:
    case QMetaType::Float:
      return vkFloat;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
      return vkDateTime;
    case QMetaType::QByteArray:
      return vkBytes;
    default:
      return vkText;
  }
}

// The kind a value is compared as: the field's kind where the value fits it, else the value's own.
TValueKind KindOf(TFieldType type, const QVariant& value) {
  if (value.isNull()) return vkNull;
  const TValueKind own = KindOfVariant(value);
  switch (type) {
    case ftBCD:
    case ftFMTBcd:
    // Exact decimals arrive as their digit text, and so do floats a driver writes with every digit
    // (SQLite through ODBC): a key of them orders by value (9.5 before 10.5), as the server does.
    case ftFloat:
      return own == vkText ? vkNumber : own;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      // Date-times finer than milliseconds (or with a zone) arrive as text.
      return own == vkText ? vkDateTime : own;
    default:
      return own;
  }
}

// --- Exact numbers: sign, significant digits and the exponent of 0.d1d2... x 10^Exponent.
struct TDecimal {
  bool Negative = false;
  QByteArray Digits;  // no leading or trailing zeros; empty for zero
  int Exponent = 0;
};

bool ParseDecimal(QStringView text, TDecimal& result) {
  text = text.trimmed();
  qsizetype i = 0;
  const qsizetype n = text.size();
  result = TDecimal();
  if (i < n && (text[i] == u'-' || text[i] == u'+')) result.Negative = text[i++] == u'-';
  QByteArray digits;
  int pointAt = -1;
  bool any = false;
  for (; i < n; ++i) {
    const QChar c = text[i];
    if (c >= u'0' && c <= u'9') {
      digits.append(char(c.unicode()));
      any = true;
    } else if (c == u'.' && pointAt < 0) {
      pointAt = int(digits.size());
    } else {
      break;
    }
  }
  if (!any) return false;
  qint64 exponent = 0;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    const qsizetype start = i;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
      if (exponent < 100000000) exponent = exponent * 10 + (text[i].unicode() - u'0');
    if (i == start) return false;
    if (negative) exponent = -exponent;
  }
  if (i != n) return false;
  if (pointAt < 0) pointAt = int(digits.size());
  qsizetype lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  qsizetype end = digits.size();
  while (end > lead && digits[end - 1] == '0') --end;
  if (lead == end) {
    result.Negative = false;
    return true;
  }
  result.Digits = digits.mid(lead, end - lead);
  result.Exponent = int(pointAt - lead + exponent);
  return true;
}

int Sign(int value) {
  return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

int CompareDecimals(const TDecimal& a, const TDecimal& b) {
  const bool aZero = a.Digits.isEmpty(), bZero = b.Digits.isEmpty();
  if (aZero || bZero) {
    if (aZero && bZero) return 0;
    if (aZero) return b.Negative ? 1 : -1;
    return a.Negative ? -1 : 1;
  }
  if (a.Negative != b.Negative) return a.Negative ? -1 : 1;
  int magnitude =
      a.Exponent != b.Exponent ? (a.Exponent < b.Exponent ? -1 : 1) : Sign(a.Digits.compare(b.Digits));
  return a.Negative ? -magnitude : magnitude;
}

bool IsInteger(const QVariant& value) {
  const TValueKind kind = KindOfVariant(value);
  return kind == vkNumber && value.typeId() != QMetaType::QString;
}

// A number or float value as a decimal; false for a text that is no number and for NaN/infinity.
bool DecimalOf(const QVariant& value, TDecimal& result) {
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = value.toDouble();
      if (!std::isfinite(d)) return false;
      return ParseDecimal(QString::number(d, 'g', QLocale::FloatingPointShortest), result);
    }
    case QMetaType::Bool:
      return ParseDecimal(value.toBool() ? u"1" : u"0", result);
    case QMetaType::ULongLong:
      return ParseDecimal(QString::number(value.toULongLong()), result);
    case QMetaType::QString:
      return ParseDecimal(value.toString(), result);
    default:
      if (IsInteger(value)) return ParseDecimal(QString::number(value.toLongLong()), result);
      return ParseDecimal(value.toString(), result);
  }
}

// An infinity or NaN, held as a double or written as text ("Inf", "-Inf", "NaN": how SQLite's
// printf writes a REAL a driver hands over as its digits), which no decimal reads.
bool IsNonFinite(const QVariant& value) {
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
    return !std::isfinite(value.toDouble());
  if (value.typeId() != QMetaType::QString) return false;
  const QString held = value.toString();
  const QStringView text = QStringView(held).trimmed();
  const QStringView bare = text.startsWith(u'-') || text.startsWith(u'+') ? text.mid(1) : text;
  if (bare.isEmpty() || (bare.front().toLower() != u'i' && bare.front().toLower() != u'n')) return false;
  bool ok = false;
  const double d = text.toDouble(&ok);
  return ok && !std::isfinite(d);
}

// Numbers by value; false when either side is no number.
bool CompareNumbers(const QVariant& a, const QVariant& b, int& result) {
  const int at = a.typeId(), bt = b.typeId();
  if (IsInteger(a) && IsInteger(b) && at != QMetaType::ULongLong && bt != QMetaType::ULongLong) {
    const qint64 x = a.toLongLong(), y = b.toLongLong();
    result = x < y ? -1 : (x > y ? 1 : 0);
    return true;
  }
  if ((at == QMetaType::Double || at == QMetaType::Float) &&
      (bt == QMetaType::Double || bt == QMetaType::Float)) {
    const double x = a.toDouble(), y = b.toDouble();
    if (!std::isnan(x) && !std::isnan(y)) {
      result = x < y ? -1 : (x > y ? 1 : 0);
      return true;
    }
  }
  if (IsNonFinite(a) || IsNonFinite(b)) {
    // NaN orders after every number and equals NaN; infinities by value.
    bool okA = true, okB = true;
    const auto read = [](const QVariant& value, bool& ok) {
      return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
                 ? value.toDouble()
                 : QStringView(value.toString()).trimmed().toDouble(&ok);
    };
    const double x = read(a, okA);
    const double y = read(b, okB);
    if (!okA || !okB) return false;
    if (std::isnan(x) || std::isnan(y)) {
      result = std::isnan(x) == std::isnan(y) ? 0 : (std::isnan(x) ? 1 : -1);
    } else {
      result = x < y ? -1 : (x > y ? 1 : 0);
    }
    return true;
  }
  TDecimal x, y;
  if (!DecimalOf(a, x) || !DecimalOf(b, y)) return false;
  result = CompareDecimals(x, y);
  return true;
}

// --- Date-times: an instant (or a wall-clock value without a zone) to every fraction digit.
struct TInstant {
  bool HasDate = false;
  qint64 Day = 0;
  bool HasTime = false;
  int Second = 0;
  QString Fraction;  // trailing zeros dropped
};

bool InstantOf(const QVariant& value, TInstant& result) {
  TExtractDateTime parts;
  if (value.typeId() == QMetaType::QDateTime) {
    QDateTime stamp = value.toDateTime();
    if (!stamp.isValid()) return false;
    if (stamp.timeSpec() != Qt::LocalTime) stamp = stamp.toUTC();
    parts = TExtractDateTime::FromDateTime(stamp);
  } else if (value.typeId() == QMetaType::QString) {
    if (!TExtractDateTime::TryParse(value.toString().trimmed(), parts)) return false;
  } else if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QTime) {
    parts = TExtractDateTime::FromVariant(value);
  } else {
    return false;
  }
  result = TInstant();
  result.HasDate = parts.HasDate();
  result.HasTime = parts.HasTime() || parts.HasDate();
  if (result.HasDate) result.Day = parts.Date.toJulianDay();
  if (parts.HasTime()) result.Second = parts.Time.msecsSinceStartOfDay() / 1000;
  result.Fraction = parts.Fraction;
  while (result.Fraction.endsWith(u'0')) result.Fraction.chop(1);
  int offset = 0;
  if (!ZoneOffsetMinutes(parts.Zone, offset)) return false;
  if (offset != 0) {
    qint64 seconds = result.Day * 86400 + result.Second - qint64(offset) * 60;
    if (result.HasDate) {
      result.Day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
      result.Second = int(seconds - result.Day * 86400);
    } else {
      result.Second = int(((seconds % 86400) + 86400) % 86400);
    }
  }
  return true;
}

int CompareInstants(const TInstant& a, const TInstant& b) {
  if (a.HasDate != b.HasDate) return a.HasDate ? 1 : -1;
  if (a.Day != b.Day) return a.Day < b.Day ? -1 : 1;
  if (a.Second != b.Second) return a.Second < b.Second ? -1 : 1;
  // Fraction digits without trailing zeros order as texts.
  return Sign(QString::compare(a.Fraction, b.Fraction));
}

// --- Text in code-point order.
inline char16_t CodePointRank(char16_t c) {
  if (c >= 0xD800 && c <= 0xDFFF) return char16_t(c + 0x2000);
  if (c >= 0xE000) return char16_t(c - 0x800);
  return c;
}

int CompareCodePoints(QStringView a, QStringView b, bool ignoreCase) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (ignoreCase) {
      if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
      if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
    }
    if (x != y) return CodePointRank(x) < CodePointRank(y) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QStringView WithoutTrailingBlanks(QStringView text) {
  while (!text.isEmpty() && text.back() == u' ') text.chop(1);
  return text;
}

QStringView WithoutBlanksAround(QStringView text) {
  while (!text.isEmpty() && text.front().unicode() <= u' ') text = text.mid(1);
  while (!text.isEmpty() && text.back().unicode() <= u' ') text.chop(1);
  return text;
}

int CompareBytes(const QByteArray& a, const QByteArray& b) {
  return Sign(a.compare(b));
}

QByteArray BytesOf(const QVariant& value) {
  return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
}

int KindRank(TValueKind kind) {
  switch (kind) {
    case vkNull:
      return 0;
    case vkNumber:
    case vkFloat:
      return 1;
    case vkDateTime:
      return 2;
    case vkText:
      return 3;
    case vkBytes:
      return 4;
  }
  return 5;
}

// Compares two non-NULL values; text pairs with the options (fixed-length sides lose their
// trailing blanks first).
int CompareNonNull(TFieldType sourceType, const QVariant& source, TValueKind sk, TFieldType targetType,
                   const QVariant& target, TValueKind tk, const TValueCompareOptions& options) {
  if (sk == vkText && tk == vkText) {
    if (source.typeId() == QMetaType::QString && target.typeId() == QMetaType::QString) {
      QStringView sv(*static_cast<const QString*>(source.constData()));
      QStringView tv(*static_cast<const QString*>(target.constData()));
      if (IsFixedText(sourceType) || IsFixedText(targetType)) {
        sv = WithoutTrailingBlanks(sv);
        tv = WithoutTrailingBlanks(tv);
      }
      if (options.TrimValues) {
        sv = WithoutBlanksAround(sv);
        tv = WithoutBlanksAround(tv);
      }
      return CompareCodePoints(sv, tv, options.IgnoreCase);
    }
    return CompareNonNull(sourceType, QVariant(source.toString()), vkText, targetType,
                          QVariant(target.toString()), vkText, options);
  }
  const bool numeric =
      (sk == vkNumber || sk == vkFloat || sk == vkText) && (tk == vkNumber || tk == vkFloat || tk == vkText);
  if (numeric) {
    int result = 0;
    if (CompareNumbers(source, target, result)) return result;
  }
  const bool temporal = (sk == vkDateTime || sk == vkText) && (tk == vkDateTime || tk == vkText);
  if (temporal) {
    TInstant a, b;
    if (InstantOf(source, a) && InstantOf(target, b)) return CompareInstants(a, b);
    if (sk == vkDateTime && tk == vkDateTime) {
      // Neither reads as a date-time (a zero date): their texts.
      return CompareCodePoints(source.toString(), target.toString(), false);
    }
  }
  if ((sk == vkBytes || sk == vkText) && (tk == vkBytes || tk == vkText))
    return CompareBytes(BytesOf(source), BytesOf(target));
  const int ra = KindRank(sk), rb = KindRank(tk);
  if (ra != rb) return ra < rb ? -1 : 1;
  // The same rank but no common reading (a text that is no number, both sides text-like).
  return CompareCodePoints(VariantToFieldText(source), VariantToFieldText(target), false);
}

// Two identical texts are the same value whatever kind they are read as: the common case of a
// comparison needs no parsing. A null string (a NULL that carries the text type holds one) takes
// the full way, which tells NULL from empty.
bool SameText(const QVariant& source, const QVariant& target) {
  if (ValueTypeId(source) != QMetaType::QString || ValueTypeId(target) != QMetaType::QString) return false;
  const QString& a = *static_cast<const QString*>(source.constData());
  const QString& b = *static_cast<const QString*>(target.constData());
  // Equal texts are equal code units: compared directly, without the ordering comparison that
  // operator== goes through.
  return !a.isNull() && !b.isNull() && a.size() == b.size() &&
         std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0;
}

// A number (of any kind, or a text that reads as one) as a double; false for anything else.
bool DoubleOf(const QVariant& value, double& result) {
  bool ok = false;
  if (value.typeId() == QMetaType::QString)
    result = QStringView(*static_cast<const QString*>(value.constData())).trimmed().toDouble(&ok);
  else if (KindOfVariant(value) == vkNumber || KindOfVariant(value) == vkFloat)
    result = value.toDouble(&ok);
  return ok;
}

// Two numbers as the single-precision values they round to (NaN equals NaN); false when either is
// no number.
bool SinglePrecisionEqual(const QVariant& source, const QVariant& target, bool& equal) {
  int order = 0;
  if (!CompareSinglePrecision(source, target, order)) return false;
  equal = order == 0;
  return true;
}

// Whether the target's value (of a column wider than the source's single-precision one) is one the
// source's value is written as: the source's value as read, its shortest single-precision digits
// or its widened double. Both are numbers that round to one single-precision value.
bool WrittenFromSingle(const QVariant& source, const QVariant& target) {
  double x = 0;
  TDecimal value, candidate;
  if (!DoubleOf(source, x) || !DecimalOf(target, value)) return true;  // NaN or infinity on both sides
  if (DecimalOf(source, candidate) && CompareDecimals(candidate, value) == 0) return true;
  const float single = static_cast<float>(x);
  for (int digits = 1; digits <= 9; ++digits) {
    const QString text = QString::number(double(single), 'g', digits);
    if (text.toFloat() != single) continue;
    if (ParseDecimal(text, candidate) && CompareDecimals(candidate, value) == 0) return true;
    break;
  }
  return ParseDecimal(QString::number(double(single), 'g', QLocale::FloatingPointShortest), candidate) &&
         CompareDecimals(candidate, value) == 0;
}

// A Boolean column's value as the Boolean it stands for (TryVariantToBoolean): an SQLite BOOLEAN
// column keeps what it is given (2, 'yes', 0.5). A text of no Boolean word and bytes stay as they
// are: they equal no Boolean, and the synchronization refuses them with the row's key.
const QVariant& AsBoolean(TFieldType type, const QVariant& value, QVariant& holder) {
  if (type != ftBoolean || value.isNull() || ValueTypeId(value) == QMetaType::Bool) return value;
  bool flag = false;
  if (!TryVariantToBoolean(value, flag)) return value;
  holder = flag;
  return holder;
}

}  // namespace

bool CompareSinglePrecision(const QVariant& source, const QVariant& target, int& result) {
  double x = 0, y = 0;
  // A NULL of a number type reads as 0.
  if (source.isNull() || target.isNull() || !DoubleOf(source, x) || !DoubleOf(target, y)) return false;
  const float a = static_cast<float>(x), b = static_cast<float>(y);
  // NaN after every number and equal to itself, as the servers order it.
  if (std::isnan(a) || std::isnan(b))
    result = std::isnan(a) == std::isnan(b) ? 0 : (std::isnan(a) ? 1 : -1);
  else
    result = a < b ? -1 : (a > b ? 1 : 0);
  return true;
}

bool ZoneOffsetMinutes(const QString& zone, int& minutes) {
  minutes = 0;
  if (zone.isEmpty() || zone == u"Z" || zone == u"z") return true;
  const QChar sign = zone.at(0);
  if (sign != u'+' && sign != u'-') return false;
  QString digits = zone.mid(1);
  digits.remove(u':');
  if (digits.size() != 2 && digits.size() != 4) return false;
  bool ok = false;
  const int hours = digits.left(2).toInt(&ok);
  if (!ok || hours > 23) return false;
  const int mins = digits.size() == 4 ? digits.mid(2).toInt(&ok) : 0;
  if (!ok || mins > 59) return false;
  minutes = (hours * 60 + mins) * (sign == u'-' ? -1 : 1);
  return true;
}

bool CanonicalInteger(const QVariant& value, qint64& result) {
  // A typed NULL of an integer type carries the null mark; these types hold no pointer, so the mark
  // alone tells NULL (as isNull does).
  if (value.data_ptr().is_null) return false;
  const void* data = value.constData();
  switch (ValueTypeId(value)) {
    case QMetaType::Int:
      result = *static_cast<const int*>(data);
      return true;
    case QMetaType::LongLong:
      result = *static_cast<const qlonglong*>(data);
      return true;
    case QMetaType::UInt:
      result = *static_cast<const uint*>(data);
      return true;
    case QMetaType::Short:
      result = *static_cast<const short*>(data);
      return true;
    case QMetaType::UShort:
      result = *static_cast<const ushort*>(data);
      return true;
    default:
      return false;
  }
}

int CompareCanonicalValues(TFieldType sourceType, const QVariant& sourceValue, TFieldType targetType,
                           const QVariant& targetValue) {
  QVariant sourceHolder, targetHolder;
  const QVariant& source = AsBoolean(sourceType, sourceValue, sourceHolder);
  const QVariant& target = AsBoolean(targetType, targetValue, targetHolder);
  // Two integers (the common key) order by value, as the canonical order has them.
  if (qint64 x, y; CanonicalInteger(source, x) && CanonicalInteger(target, y))
    return x < y ? -1 : (x > y ? 1 : 0);
  if (SameText(source, target)) return 0;
  const TValueKind sk = KindOf(sourceType, source), tk = KindOf(targetType, target);
  if (sk == vkNull || tk == vkNull) return sk == tk ? 0 : (sk == vkNull ? -1 : 1);
  return CompareNonNull(sourceType, source, sk, targetType, target, tk, TValueCompareOptions());
}

bool FieldValuesEqual(TFieldType sourceType, const QVariant& sourceValue, TFieldType targetType,
                      const QVariant& targetValue, const TValueCompareOptions& options) {
  QVariant sourceHolder, targetHolder;
  const QVariant& source = AsBoolean(sourceType, sourceValue, sourceHolder);
  const QVariant& target = AsBoolean(targetType, targetValue, targetHolder);
  // Identical texts first: the common case of a comparison needs no kinds and no parsing.
  if (SameText(source, target)) return true;
  const TValueKind sk = KindOf(sourceType, source), tk = KindOf(targetType, target);
  if (sk == vkNull || tk == vkNull) return sk == tk;
  // A number or a date-time against a text column: the column holds the text the value is written
  // as (its field text), so '01', ' 1', '1.50' or '2020-01-02 00:00:00' there are other values than
  // 1, 1.5 or the date 2020-01-02, which a synchronization would write otherwise.
  if (IsTextFieldType(targetType) && tk == vkText && (sk == vkNumber || sk == vkFloat || sk == vkDateTime))
    return CompareNonNull(sourceType, QVariant(VariantToFieldText(source)), vkText, targetType, target, tk,
                          options) == 0;
  if (options.SinglePrecision)
    if (bool equal; SinglePrecisionEqual(source, target, equal))
      return equal && (!options.SourceOnlySinglePrecision || WrittenFromSingle(source, target));
  // A Boolean against an integer column: 0 is False, any other integer True.
  const bool sourceBool = sourceType == ftBoolean, targetBool = targetType == ftBoolean;
  if ((sourceBool && IsIntegerType(targetType)) || (targetBool && IsIntegerType(sourceType))) {
    const QVariant& flag = sourceBool ? source : target;
    const QVariant& number = sourceBool ? target : source;
    TDecimal value;
    if (!DecimalOf(number, value)) return false;
    return flag.toBool() == !value.Digits.isEmpty();
  }
  return CompareNonNull(sourceType, source, sk, targetType, target, tk, options) == 0;
}

int TFieldValuesComparer::Compare(const TField* source, const TField* target) {
  return CompareValues(source->DataType(), source->ValueRef(), target->DataType(), target->ValueRef());
}

int TFieldValuesComparer::CompareValues(TFieldType sourceType, const QVariant& source, TFieldType targetType,
                                        const QVariant& target) {
  return CompareCanonicalValues(sourceType, source, targetType, target);
}
