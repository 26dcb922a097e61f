/*
 * Moves numbers between variants, integers and the exact decimal TBcd, which keeps its digits as
 * text beside a scale: 12.50 is "1250" with scale 2. FromString and FromScaled both end in
 * Normalize, and the methods that compare, count or rescale digits depend on the form it leaves.
 * Conversions to an integer pass through ScaledDigits and ScaledValue, which raise EConvertError
 * rather than round or wrap. The variant routines sort a value with KindOf first; VariantToInt
 * reports its failures as EVariantError, which the variants with a fallback answer catch.
 */
#include "uNumericConversions.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

__extension__ typedef unsigned __int128 TUInt128;

void CheckScale(int scale) {
  if (scale < 0 || scale > TBcd::kMaxDigits)
    throw EInvalidArgument(
        QStringLiteral("The scale %1 is outside 0 to %2.").arg(scale).arg(TBcd::kMaxDigits));
}

[[noreturn]] void RaiseInvalidBcd(const QString& text) {
  throw EConvertError(QStringLiteral("'%1' is not a valid BCD value").arg(text));
}

// Takes the remainder by ten until nothing is left and puts each digit in front, so 120 grows as
// "0", "20", "120". Zero gives an empty string, which is how TBcd stores zero.
template <class Unsigned>
std::string MagnitudeDigits(Unsigned magnitude) {
  std::string digits;
  while (magnitude != 0) {
    digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
    magnitude /= 10;
  }
  return digits;
}

// The magnitude of the digits, or false when it passes limit.
bool DigitsToMagnitude(const std::string& digits, TUInt128 limit, TUInt128& result) {
  result = 0;
  for (char c : digits) {
    const unsigned d = unsigned(c - '0');
    // Tested before the multiplication, so that it cannot wrap. With limit 127, 12 may take a 7
    // because (127 - 7) / 10 is 12; for an 8 the quotient is 11 and the digits are refused.
    if (result > (limit - d) / 10) return false;
    result = result * 10 + d;
  }
  return true;
}

[[noreturn]] void RaiseNotConvertible(const QVariant& value, const char* target) {
  throw EVariantError(
      QStringLiteral("Could not convert variant of type (%1) into type (%2)")
          .arg(value.isValid() ? QString::fromLatin1(value.typeName()) : QStringLiteral("Null"),
               QLatin1String(target)));
}

[[noreturn]] void RaiseOverflow(const QVariant& value, const char* target) {
  throw EVariantError(QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
                          .arg(QString::fromLatin1(value.typeName()), QLatin1String(target)));
}

int CheckedInt(const QVariant& value, long double number) {
  // Signed, unsigned and float sources share this range check ahead of the narrowing cast:
  // 4294967296 raises instead of wrapping to 0.
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
    RaiseOverflow(value, "Integer");
  return int(number);
}

// An integral decimal into a 32-bit integer; fractions and texts that are no number do not
// convert.
int BcdToVariantInt(const QVariant& value, const TBcd& number) {
  // With fractions refused here, ToScaledInt64(0) can fail only on a value beyond 64 bits, which
  // is why its error is reported as an overflow. "4.00" passes, as its significant scale is 0.
  if (number.SignificantScale() > 0) RaiseNotConvertible(value, "Integer");
  qint64 whole;
  try {
    whole = number.ToScaledInt64(0);
  } catch (const EConvertError&) {
    RaiseOverflow(value, "Integer");
  }
  if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
    RaiseOverflow(value, "Integer");
  return int(whole);
}

enum class TValueKind { Null, Bool, Signed, Unsigned, Float, Text, Bcd, Other };

TValueKind KindOf(const QVariant& value) {
  // A variant can have a type and still be null, so this test must come before the switch on the
  // type.
  if (!value.isValid() || value.isNull()) return TValueKind::Null;
  switch (value.typeId()) {
    case QMetaType::Bool:
      return TValueKind::Bool;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
      return TValueKind::Signed;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      return TValueKind::Unsigned;
    case QMetaType::Double:
    case QMetaType::Float:
      return TValueKind::Float;
    case QMetaType::QString:
    case QMetaType::QByteArray:
      return TValueKind::Text;
    default:
      // TBcd gets its type id at run time, so it cannot be a case label.
      return value.typeId() == qMetaTypeId<TBcd>() ? TValueKind::Bcd : TValueKind::Other;
  }
}

}  // namespace

// ---- TBcd ----

void TBcd::Normalize() {
  // The scale counts from the right, so dropping leading zeros keeps the value: "-0.50" goes from
  // "050" to "50" with scale 2. "-0.00" loses all its digits and then its sign, so Compare never
  // meets a negative zero.
  const std::size_t first = FDigits.find_first_not_of('0');
  FDigits.erase(0, first == std::string::npos ? FDigits.size() : first);
  if (FDigits.empty()) FNegative = false;
}

TBcd TBcd::FromString(const QString& text) {
  const QString trimmed = text.trimmed();
  TBcd result;
  qsizetype i = 0;
  if (i < trimmed.size() && (trimmed[i] == u'-' || trimmed[i] == u'+'))
    result.FNegative = trimmed[i++] == u'-';
  bool anyDigit = false;
  bool point = false;
  for (; i < trimmed.size(); ++i) {
    const QChar c = trimmed[i];
    if (c == u'.' && !point) {
      point = true;
      continue;
    }
    // A second point, a second sign, an exponent or a digit of another script ends here, so the
    // cast to char below sees ASCII digits only.
    if (c < u'0' || c > u'9') RaiseInvalidBcd(text);
    anyDigit = true;
    result.FDigits += char(c.unicode());
    if (point) ++result.FScale;
  }
  // Catches an empty text and a lone sign or point; ".5" and "5." have a digit and are accepted.
  if (!anyDigit) RaiseInvalidBcd(text);
  result.Normalize();
  // Digits are counted after Normalize, so leading zeros do not use up the limit. The scale needs
  // its own test because a long run of zeros after the point leaves few digits or none.
  if (int(result.FDigits.size()) > kMaxDigits || result.FScale > kMaxDigits)
    throw EConvertError(QStringLiteral("'%1' has more than %2 digits").arg(text).arg(kMaxDigits));
  return result;
}

TBcd TBcd::FromScaled(qint64 unscaled, int scale) {
  return FromScaled(TInt128(unscaled), scale);
}

TBcd TBcd::FromScaled(TInt128 unscaled, int scale) {
  CheckScale(scale);
  TBcd result;
  result.FNegative = unscaled < 0;
  // The magnitude of the smallest integer does not fit its own type.
  result.FDigits = MagnitudeDigits(unscaled < 0 ? TUInt128(0) - TUInt128(unscaled) : TUInt128(unscaled));
  result.FScale = scale;
  result.Normalize();
  return result;
}

QString TBcd::ToString() const {
  std::string digits = FDigits;
  // Pads so that at least one digit stands before the point: "5" with scale 3 becomes "0005", then
  // "0.005". Zero with scale 2 becomes "000", then "0.00".
  if (int(digits.size()) <= FScale) digits.insert(0, std::size_t(FScale + 1 - int(digits.size())), '0');
  if (FScale > 0) digits.insert(digits.size() - std::size_t(FScale), 1, '.');
  if (FNegative) digits.insert(0, 1, '-');
  return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

int TBcd::IntegerDigits() const {
  // 0.005 has one digit and scale 3; the difference of -2 is raised to 0.
  return qMax(0, int(FDigits.size()) - FScale);
}

int TBcd::SignificantScale() const {
  int zeros = 0;
  // Stops after FScale zeros, so zeros before the point are not counted: 10.00 is "1000" with
  // scale 2 and gives 0, while 12.50 gives 1.
  for (auto it = FDigits.rbegin(); it != FDigits.rend() && zeros < FScale && *it == '0'; ++it) ++zeros;
  return FDigits.empty() ? 0 : FScale - zeros;
}

int TBcd::Compare(const TBcd& a, const TBcd& b) {
  if (a.FNegative != b.FNegative) return a.FNegative ? -1 : 1;
  // Both digit strings are padded to the larger scale, after which the longer one is the larger
  // magnitude and equal lengths compare as text. For 9.5 and 10 these are "95" and "100"; 1.5 and
  // 1.50 both become "150".
  const int scale = qMax(a.FScale, b.FScale);
  const std::string x = a.FDigits + std::string(std::size_t(scale - a.FScale), '0');
  const std::string y = b.FDigits + std::string(std::size_t(scale - b.FScale), '0');
  // Zero's digits are empty, so its padding is empty too.
  const std::string& xs = a.FDigits.empty() ? a.FDigits : x;
  const std::string& ys = b.FDigits.empty() ? b.FDigits : y;
  int magnitude = 0;
  if (xs.size() != ys.size())
    magnitude = xs.size() < ys.size() ? -1 : 1;
  else if (xs != ys)
    magnitude = xs < ys ? -1 : 1;
  return a.FNegative ? -magnitude : magnitude;
}

std::string TBcd::ScaledDigits(int scale) const {
  CheckScale(scale);
  if (SignificantScale() > scale)
    throw EConvertError(scale == 0 ? QStringLiteral("%1 is not an integer").arg(ToString())
                                   : QStringLiteral("%1 has more than %2 digits after the decimal point")
                                         .arg(ToString())
                                         .arg(scale));
  if (FDigits.empty()) return FDigits;
  // 12.50 is "1250" with scale 2: for scale 4 it gains two zeros, "125000", and for scale 1 it
  // loses one below, "125".
  if (scale >= FScale) return FDigits + std::string(std::size_t(scale - FScale), '0');
  // Only zeros go (SignificantScale checked it).
  return FDigits.substr(0, FDigits.size() - std::size_t(FScale - scale));
}

TInt128 TBcd::ScaledValue(int scale, int bits) const {
  const std::string digits = ScaledDigits(scale);
  const TUInt128 top = TUInt128(1) << (bits - 1);
  // The negative side reaches one further: with 64 bits the limit is 2^63 for a negative value and
  // 2^63 - 1 otherwise. The sign is applied while the magnitude is still unsigned, since 2^127
  // does not fit TInt128.
  const TUInt128 limit = FNegative ? top : top - 1;
  TUInt128 magnitude;
  if (!DigitsToMagnitude(digits, limit, magnitude))
    throw EConvertError(QStringLiteral("%1 is out of the range of a %2-bit integer with scale %3")
                            .arg(ToString())
                            .arg(bits)
                            .arg(scale));
  return FNegative ? TInt128(TUInt128(0) - magnitude) : TInt128(magnitude);
}

qint64 TBcd::ToScaledInt64(int scale) const {
  return qint64(ScaledValue(scale, 64));
}

TInt128 TBcd::ToScaledInt128(int scale) const {
  return ScaledValue(scale, 128);
}

bool BcdFitsPrecision(const TBcd& value, int precision, int scale) {
  if (precision < 1 || scale < 0 || scale > precision)
    throw EInvalidArgument(
        QStringLiteral("NUMERIC(%1,%2) is no valid precision and scale").arg(precision).arg(scale));
  // Trailing zeros do not count against the scale, so 12.50 fits NUMERIC(3,1).
  return value.IntegerDigits() <= precision - scale && value.SignificantScale() <= scale;
}

// ---- variants ----

QVariant IntToVariantMin(int value, int minimum) {
  // With minimum 0, -5 becomes null, and VariantToIntMin turns that null into -1: the way back
  // gives one fixed number for "no value".
  return value < minimum ? QVariant() : QVariant(value);
}

int VariantToInt(const QVariant& value) {
  switch (KindOf(value)) {
    case TValueKind::Null:
    case TValueKind::Other:
      // Raises and never returns, so null and other kinds do not fall into the next case.
      RaiseNotConvertible(value, "Integer");
    case TValueKind::Bool:
      return value.toBool() ? 1 : 0;
    case TValueKind::Signed:
      return CheckedInt(value, (long double)value.toLongLong());
    case TValueKind::Unsigned:
      return CheckedInt(value, (long double)value.toULongLong());
    case TValueKind::Float: {
      const double number = value.toDouble();
      // Must precede the fraction test, which infinity would pass because truncating leaves it
      // unchanged.
      if (!std::isfinite(number)) RaiseOverflow(value, "Integer");
      // A fraction is no integer: rounding would store a number the user did not give.
      if (std::trunc(number) != number) RaiseNotConvertible(value, "Integer");
      return CheckedInt(value, (long double)number);
    }
    case TValueKind::Text: {
      TBcd number;
      try {
        number = TBcd::FromString(value.toString());
      } catch (const EConvertError&) {
        // The error changes its type here because VariantToIntMin, VariantToIntDef and
        // VariantIsInteger catch only EVariantError.
        RaiseNotConvertible(value, "Integer");
      }
      return BcdToVariantInt(value, number);
    }
    case TValueKind::Bcd:
      return BcdToVariantInt(value, value.value<TBcd>());
  }
  RaiseNotConvertible(value, "Integer");
}

int VariantToIntMin(const QVariant& value, int minimum) {
  try {
    return VariantToInt(value);
  } catch (const EVariantError&) {
    return minimum - 1;
  }
}

int VariantToIntDef(const QVariant& value, int defaultValue) {
  try {
    return VariantToInt(value);
  } catch (const EVariantError&) {
    return defaultValue;
  }
}

bool VariantIsInteger(const QVariant& value, bool nullAllowed) {
  try {
    VariantToInt(value);
    return true;
  } catch (const EVariantError&) {
    // Null makes VariantToInt raise like any unusable value, so it is told apart only here.
    return nullAllowed && (!value.isValid() || value.isNull());
  }
}

bool TryVariantToFloat(const QVariant& value, double& result) {
  bool ok = false;
  switch (KindOf(value)) {
    case TValueKind::Null:
    case TValueKind::Other:
      return false;
    case TValueKind::Bool:
      result = value.toBool() ? 1 : 0;
      return true;
    case TValueKind::Signed:
    case TValueKind::Unsigned:
    case TValueKind::Float:
      result = value.toDouble(&ok);
      return ok;
    case TValueKind::Text: {
      // The C locale makes the point the decimal sign whatever the user's settings. It also takes
      // exponents: "1e3" is 1000 here, while VariantToInt refuses it. A text that fails leaves
      // result untouched.
      const double number = QLocale::c().toDouble(value.toString().trimmed(), &ok);
      if (ok) result = number;
      return ok;
    }
    case TValueKind::Bcd:
      // Goes through the decimal text, so the fraction is converted in one step.
      result = QLocale::c().toDouble(value.value<TBcd>().ToString(), &ok);
      return ok;
  }
  return false;
}

double VariantToFloatDef(const QVariant& value, double defaultValue) {
  double result;
  return TryVariantToFloat(value, result) ? result : defaultValue;
}

// ---- BCD ----

bool BcdEqual(const TBcd& a, const TBcd& b) {
  return TBcd::Compare(a, b) == 0;
}

bool BcdIsNull(const TBcd& value) {
  // TBcd has no separate mark for "no value", so a real zero counts as null as well.
  return BcdEqual(value, NullBcd);
}

TBcd Int64ToBcd(qint64 value) {
  return TBcd::FromScaled(value, 0);
}

bool BcdEqualsInt64(const TBcd& value, qint64 number) {
  return BcdEqual(value, Int64ToBcd(number));
}

qint64 BcdToInt64(const TBcd& value) {
  return value.ToScaledInt64(0);
}

TBcd StrToBcdOrNull(const QString& text) {
  // Blank texts are taken out first because FromString raises for them.
  if (text.trimmed().isEmpty()) return NullBcd;
  return TBcd::FromString(text);
}

QString BcdToStrOrEmpty(const TBcd& value) {
  // A "0.00" read by StrToBcdOrNull therefore comes back as an empty text.
  return BcdIsNull(value) ? QString() : value.ToString();
}
