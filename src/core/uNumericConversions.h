#pragma once
// Numbers between the three forms property frames and metadata objects meet: variants (the values
// of grid rows), integers, and exact decimals (TBcd, the value of a NUMERIC or DECIMAL column).
//
// Contract: nothing here goes through a binary float unless the routine's name says Float. A
// decimal keeps every digit it was given (up to TBcd::kMaxDigits); a value that does not fit where
// it is going (a fraction into an integer, a number beyond the target's range) is an error, never a
// rounded or wrapped number. The *Def / *Min / *Is routines turn a variant conversion failure
// (EVariantError) into their documented answer; every other error passes through.
//
// A NUMERIC(p,s) column is stored by the server as an integer scaled by 10^s (SMALLINT, INTEGER,
// BIGINT, or a 128-bit integer from precision 19 on):
//
//   TBcd value = ScaledInt64ToBcd(1234567, 2);          // 12345.67, exactly
//   qint64 stored = BcdToScaledInt64(value, 4);         // 123456700
//   BcdFitsPrecision(value, 6, 2);                      // false: five integer digits do not fit four
//
// No threads, no secrets.

#include "uException.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <string>

// A conversion of a variant that cannot be made (null, text that is no number, a number out of
// range).
VG_DECLARE_EXCEPTION(EVariantError, Exception);

// The signed 128-bit integer of the servers' widest exact numbers.
__extension__ typedef __int128 TInt128;

// An exact decimal number: sign, up to kMaxDigits digits and a scale (digits after the point).
// The default value is NullBcd, which compares equal to zero. Negative zero is zero.
class TBcd {
 public:
  static constexpr int kMaxDigits = 64;

  TBcd() = default;

  // The decimal text: an optional sign, digits, optionally "." and digits. Blanks around it are
  // allowed. Anything else, or more than kMaxDigits significant digits, raises EConvertError.
  static TBcd FromString(const QString& text);
  // unscaled * 10^-scale; scale 0 to kMaxDigits.
  static TBcd FromScaled(qint64 unscaled, int scale);
  static TBcd FromScaled(TInt128 unscaled, int scale);

  // The decimal text with as many fraction digits as the scale ("-12.50"); zero has no sign.
  QString ToString() const;
  bool IsZero() const { return FDigits.empty(); }
  bool IsNegative() const { return FNegative; }
  // Digits after the point, as given (trailing zeros count).
  int Scale() const { return FScale; }
  // Digits before the point, without leading zeros (0 for a value below 1).
  int IntegerDigits() const;
  // Digits after the point without the trailing zeros.
  int SignificantScale() const;

  // -1, 0 or 1 by value, whatever the scales.
  static int Compare(const TBcd& a, const TBcd& b);

  // The value times 10^scale as an integer; EConvertError when digits after the point would be
  // lost or the result leaves the integer's range.
  qint64 ToScaledInt64(int scale) const;
  TInt128 ToScaledInt128(int scale) const;

 private:
  // The digits of the unscaled magnitude, most significant first, without leading zeros; empty
  // for zero.
  std::string FDigits;
  int FScale = 0;
  bool FNegative = false;

  void Normalize();
  // The unscaled magnitude for the target scale, or EConvertError.
  std::string ScaledDigits(int scale) const;
  // The value times 10^scale in a signed integer of that many bits, or EConvertError.
  TInt128 ScaledValue(int scale, int bits) const;
};

Q_DECLARE_METATYPE(TBcd)

// The BCD of no value; it compares equal to zero.
inline const TBcd NullBcd{};

// Null when value < minimum (a number below the minimum stands for "no value"), else the value.
QVariant IntToVariantMin(int value, int minimum);
// The counterpart of IntToVariantMin: minimum - 1 when the variant is null or does not convert.
int VariantToIntMin(const QVariant& value, int minimum);
// The variant as a 32-bit integer; the default when it is null or does not convert.
int VariantToIntDef(const QVariant& value, int defaultValue);
// True when the variant converts to a 32-bit integer; a null variant only when nullAllowed.
bool VariantIsInteger(const QVariant& value, bool nullAllowed);
// The variant as a 32-bit integer: integral numbers, integral decimal texts ("12", " -3 ", "4.00")
// and BCDs within range. Null, fractions, other texts, values out of range and other kinds raise
// EVariantError.
int VariantToInt(const QVariant& value);

// True with the number; False when the variant does not convert (null, a text that is no number).
bool TryVariantToFloat(const QVariant& value, double& result);
double VariantToFloatDef(const QVariant& value, double defaultValue);

// Equal values, whatever their precision and scale.
bool BcdEqual(const TBcd& a, const TBcd& b);
// NullBcd, or any zero.
bool BcdIsNull(const TBcd& value);
TBcd Int64ToBcd(qint64 value);
bool BcdEqualsInt64(const TBcd& value, qint64 number);
// The integer value; a fraction, or a value beyond 64 bits, raises EConvertError.
qint64 BcdToInt64(const TBcd& value);
// NullBcd for a blank text, else TBcd::FromString (EConvertError for anything that is no number).
TBcd StrToBcdOrNull(const QString& text);
// The empty text for NullBcd or zero, else the decimal text.
QString BcdToStrOrEmpty(const TBcd& value);

// The stored form of NUMERIC(p,s) and back (see the header comment).
inline TBcd ScaledInt64ToBcd(qint64 unscaled, int scale) {
  return TBcd::FromScaled(unscaled, scale);
}
inline TBcd ScaledInt128ToBcd(TInt128 unscaled, int scale) {
  return TBcd::FromScaled(unscaled, scale);
}
inline qint64 BcdToScaledInt64(const TBcd& value, int scale) {
  return value.ToScaledInt64(scale);
}
inline TInt128 BcdToScaledInt128(const TBcd& value, int scale) {
  return value.ToScaledInt128(scale);
}
// True when the value fits NUMERIC(precision, scale): at most precision - scale digits before the
// point and at most scale significant digits after it.
bool BcdFitsPrecision(const TBcd& value, int precision, int scale);
