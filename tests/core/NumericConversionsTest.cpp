/*
 * Pins down the conversions between decimal text, TBcd, scaled 64-bit and 128-bit integers, and
 * QVariant. Most checks go round a loop: text is parsed into a TBcd, turned into an integer at
 * some scale, and brought back to the same text. The rest probe the edges, where a value must
 * raise EConvertError or EVariantError, or fall back to a default, and must not be rounded or
 * wrapped. WithPoint and Int128Text build and print the expected digits, so limits can be written
 * as plain unscaled numbers.
 */
#include "uNumericConversions.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

// "digits" with a decimal point before its last `scale` digits (the text of digits * 10^-scale).
QString WithPoint(QString digits, int scale) {
  // The sign is set aside so that padding zeros land behind it. For "-5" at scale 2, "5" is padded
  // to "005", becomes "0.05" and returns as "-0.05".
  const bool negative = digits.startsWith(u'-');
  if (negative) digits.remove(0, 1);
  if (scale > 0) {
    // Equal lengths need padding too, to keep a digit before the point: "99" at scale 2 becomes
    // "099" and then "0.99".
    if (digits.size() <= scale) digits.prepend(QString(scale + 1 - digits.size(), u'0'));
    digits.insert(digits.size() - scale, u'.');
  }
  return negative ? u'-' + digits : digits;
}

// Printing through TBcd at scale 0 lets a failed comparison show readable digits, but it makes
// these checks depend on FromScaled and ToString as well.
QString Int128Text(TInt128 value) {
  return TBcd::FromScaled(value, 0).ToString();
}

}  // namespace

// The largest and smallest NUMERIC(p,s) of each precision and scale: exact text, exact stored
// integer in the storage the server uses (BIGINT to 18 digits, INT128 beyond), and one unit more
// does not fit the precision.
TEST(NumericConversions, MaxAndMinOfEveryPrecisionAndScaleAreExact) {
  // The list includes both sides of the storage change, 18 and 19, and ends at 38, the longest run
  // of nines that a signed 128-bit integer can hold. The scale stops at the precision or at 18,
  // whichever is smaller.
  for (int precision : {1, 4, 5, 9, 10, 15, 18, 19, 28, 38}) {
    for (int scale = 0; scale <= qMin(precision, 18); ++scale) {
      SCOPED_TRACE(QStringLiteral("NUMERIC(%1,%2)").arg(precision).arg(scale).toStdString());
      const QString nines(precision, u'9');
      for (const QString& unscaled : {nines, u'-' + nines}) {
        const QString text = WithPoint(unscaled, scale);
        const TBcd value = TBcd::FromString(text);
        EXPECT_EQ(value.ToString(), text);
        EXPECT_TRUE(BcdFitsPrecision(value, precision, scale));
        if (precision <= 18) {
          const qint64 stored = value.ToScaledInt64(scale);
          EXPECT_EQ(QString::number(stored), unscaled);
          EXPECT_EQ(ScaledInt64ToBcd(stored, scale).ToString(), text);
        } else {
          // Nineteen nines already exceed 9223372036854775807, so from precision 19 on the 64-bit
          // conversion has to throw at every scale.
          EXPECT_THROW(value.ToScaledInt64(scale), EConvertError);
        }
        const TInt128 wide = value.ToScaledInt128(scale);
        EXPECT_EQ(Int128Text(wide), unscaled);
        EXPECT_EQ(ScaledInt128ToBcd(wide, scale).ToString(), text);
      }
      // One unit of the last place beyond the maximum, and a digit beyond the scale.
      const QString beyond = WithPoint(u'1' + QString(precision, u'0'), scale);
      // For precision 4 and scale 2 this is "10000" written as 100.00, five digits where four are
      // allowed.
      EXPECT_FALSE(BcdFitsPrecision(TBcd::FromString(beyond), precision, scale));
      // At scale 2 this gives 0.001. Its last digit is not zero, so it cannot be dropped to make
      // the value fit.
      const QString finer = WithPoint(QStringLiteral("1"), scale + 1);
      EXPECT_FALSE(BcdFitsPrecision(TBcd::FromString(finer), precision, scale));
      EXPECT_THROW(TBcd::FromString(finer).ToScaledInt64(scale), EConvertError);
    }
  }
}

// The whole range of the 64-bit and 128-bit storage at every scale, and one beyond each end is an
// error, never a wrapped number.
TEST(NumericConversions, StorageBoundsRoundTripAndOneBeyondIsAnError) {
  const qint64 max64 = std::numeric_limits<qint64>::max();
  const qint64 min64 = std::numeric_limits<qint64>::min();
  // The shift is done unsigned because 2^127 does not fit the signed type; only after subtracting
  // 1 is the value converted.
  const TInt128 max128 = TInt128((__extension__(unsigned __int128) 1 << 127) - 1);
  // The minimum has no positive counterpart, so it is reached from -max128 by one more step down.
  const TInt128 min128 = -max128 - 1;
  for (int scale = 0; scale <= 18; ++scale) {
    SCOPED_TRACE(scale);
    EXPECT_EQ(ScaledInt64ToBcd(max64, scale).ToString(),
              WithPoint(QStringLiteral("9223372036854775807"), scale));
    EXPECT_EQ(ScaledInt64ToBcd(min64, scale).ToString(),
              WithPoint(QStringLiteral("-9223372036854775808"), scale));
    EXPECT_EQ(BcdToScaledInt64(ScaledInt64ToBcd(max64, scale), scale), max64);
    EXPECT_EQ(BcdToScaledInt64(ScaledInt64ToBcd(min64, scale), scale), min64);
    // What overflows is the scaled integer, not the number's size: at scale 18 this is only
    // 9.223372036854775808, yet it needs one unit more than 64 bits can hold.
    const TBcd above64 = TBcd::FromString(WithPoint(QStringLiteral("9223372036854775808"), scale));
    const TBcd below64 = TBcd::FromString(WithPoint(QStringLiteral("-9223372036854775809"), scale));
    EXPECT_THROW(BcdToScaledInt64(above64, scale), EConvertError);
    EXPECT_THROW(BcdToScaledInt64(below64, scale), EConvertError);
    // The same value passes in 128 bits, which shows that the 64-bit error above comes from the
    // storage width and not from the value.
    EXPECT_EQ(Int128Text(BcdToScaledInt128(above64, scale)), QStringLiteral("9223372036854775808"));

    EXPECT_EQ(ScaledInt128ToBcd(max128, scale).ToString(),
              WithPoint(QStringLiteral("170141183460469231731687303715884105727"), scale));
    EXPECT_EQ(ScaledInt128ToBcd(min128, scale).ToString(),
              WithPoint(QStringLiteral("-170141183460469231731687303715884105728"), scale));
    // Comparing with == inside EXPECT_TRUE spares GoogleTest from having to print a 128-bit
    // integer.
    EXPECT_TRUE(BcdToScaledInt128(ScaledInt128ToBcd(max128, scale), scale) == max128);
    EXPECT_TRUE(BcdToScaledInt128(ScaledInt128ToBcd(min128, scale), scale) == min128);
    EXPECT_THROW(BcdToScaledInt128(TBcd::FromString(WithPoint(
                                       QStringLiteral("170141183460469231731687303715884105728"), scale)),
                                   scale),
                 EConvertError);
    EXPECT_THROW(BcdToScaledInt128(TBcd::FromString(WithPoint(
                                       QStringLiteral("-170141183460469231731687303715884105729"), scale)),
                                   scale),
                 EConvertError);
  }
  // A smaller stored scale than the value's: trailing zeros go, a significant digit never.
  EXPECT_EQ(BcdToScaledInt64(TBcd::FromString(QStringLiteral("12.3400")), 2), 1234);
  EXPECT_THROW(BcdToScaledInt64(TBcd::FromString(QStringLiteral("12.345")), 2), EConvertError);
}

TEST(NumericConversions, NegativeZeroIsZero) {
  for (const char* text : {"-0", "-0.000", "-.0", "+0", "000"}) {
    SCOPED_TRACE(text);
    const TBcd value = TBcd::FromString(QLatin1String(text));
    EXPECT_TRUE(value.IsZero());
    EXPECT_FALSE(value.IsNegative());
    EXPECT_FALSE(value.ToString().startsWith(u'-'));
    EXPECT_EQ(BcdToInt64(value), 0);
    // Zero counts as null in these helpers, which is why its text is empty here while ToString
    // still prints digits.
    EXPECT_TRUE(BcdIsNull(value));
    EXPECT_TRUE(BcdEqual(value, Int64ToBcd(0)));
    EXPECT_EQ(BcdToStrOrEmpty(value), QString());
  }
  // Losing the sign must not lose the scale: the three decimals stay.
  EXPECT_EQ(TBcd::FromString(QStringLiteral("-0.000")).ToString(), QStringLiteral("0.000"));
  EXPECT_EQ(ScaledInt64ToBcd(0, 3).ToString(), QStringLiteral("0.000"));
}

TEST(NumericConversions, TextsThatAreNoNumberOrTooLongAreErrors) {
  // Exponents, hex, a comma and inner blanks are refused outright; no leading part such as the 12
  // of "12a" is accepted.
  for (const char* text : {"", " ", "-", ".", "1e5", "1,5", "--1", "1.2.3", "0x10", "12a", "1 2"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(TBcd::FromString(QLatin1String(text)), EConvertError);
  }
  const QString sixtyFour(TBcd::kMaxDigits, u'7');
  EXPECT_EQ(TBcd::FromString(sixtyFour).ToString(), sixtyFour);
  EXPECT_THROW(TBcd::FromString(sixtyFour + u'7'), EConvertError);
  // Digits after the point count towards the limit as well, so one too many is an error and is not
  // cut off.
  EXPECT_THROW(TBcd::FromString(QStringLiteral("0.") + sixtyFour + u'7'), EConvertError);
  // Leading zeros are no significant digits.
  EXPECT_EQ(TBcd::FromString(QString(70, u'0') + QStringLiteral("5")).ToString(), QStringLiteral("5"));
}

TEST(NumericConversions, BcdCompareIgnoresScaleAndOrdersBySignAndMagnitude) {
  // The table must stay strictly ascending, because the expected result is taken from the indexes
  // alone. Neighbours such as 1.0001 and 10 catch a comparison of unscaled digits, where 10001
  // would beat 10.
  const char* ordered[] = {"-100",  "-9.99", "-0.001", "0",  "0.0009",
                           "0.001", "1",     "1.0001", "10", "99999999999999999999"};
  for (std::size_t i = 0; i < std::size(ordered); ++i)
    for (std::size_t j = 0; j < std::size(ordered); ++j) {
      const int expected = i < j ? -1 : (i > j ? 1 : 0);
      EXPECT_EQ(TBcd::Compare(TBcd::FromString(QLatin1String(ordered[i])),
                              TBcd::FromString(QLatin1String(ordered[j]))),
                expected)
          << ordered[i] << " vs " << ordered[j];
    }
  EXPECT_TRUE(BcdEqual(TBcd::FromString(QStringLiteral("1.50")), TBcd::FromString(QStringLiteral("1.5"))));
  EXPECT_TRUE(BcdEqualsInt64(TBcd::FromString(QStringLiteral("42.000")), 42));
  EXPECT_FALSE(BcdEqualsInt64(TBcd::FromString(QStringLiteral("42.001")), 42));
  // The minimum is the delicate case, since its magnitude does not fit a positive qint64.
  EXPECT_TRUE(
      BcdEqualsInt64(Int64ToBcd(std::numeric_limits<qint64>::min()), std::numeric_limits<qint64>::min()));
}

TEST(NumericConversions, BcdToInt64RefusesFractionsAndOverflow) {
  EXPECT_EQ(BcdToInt64(TBcd::FromString(QStringLiteral("2.000"))), 2);
  EXPECT_EQ(BcdToInt64(TBcd::FromString(QStringLiteral("-9223372036854775808"))),
            std::numeric_limits<qint64>::min());
  EXPECT_THROW(BcdToInt64(TBcd::FromString(QStringLiteral("1.5"))), EConvertError);
  EXPECT_THROW(BcdToInt64(TBcd::FromString(QStringLiteral("9223372036854775808"))), EConvertError);
}

TEST(NumericConversions, StrToBcdOrNullAndBack) {
  EXPECT_TRUE(BcdIsNull(StrToBcdOrNull(QStringLiteral("   "))));
  EXPECT_EQ(BcdToStrOrEmpty(StrToBcdOrNull(QString())), QString());
  EXPECT_EQ(BcdToStrOrEmpty(StrToBcdOrNull(QStringLiteral(" 7.25 "))), QStringLiteral("7.25"));
  // Text does not always survive the round trip: a zero comes back empty, just like a blank input.
  EXPECT_EQ(BcdToStrOrEmpty(TBcd::FromString(QStringLiteral("0.00"))), QString());
  // Only blank text means null; other text that is no number raises an error.
  EXPECT_THROW(StrToBcdOrNull(QStringLiteral("seven")), EConvertError);
}

// A grid row's value: what is an integer, what becomes the default, and that nothing out of the
// 32-bit range wraps.
TEST(NumericConversions, VariantIntegerConversions) {
  struct Case {
    QVariant value;
    bool isInteger;
    int converted;  // VariantToIntDef with default -7
  };
  const int max = std::numeric_limits<int>::max();
  const int min = std::numeric_limits<int>::min();
  // The rows sit on both sides of the int limits and cover text, integers, doubles, a TBcd and a
  // date. 1 << 40 has 32 zero low bits, so a plain truncation would give 0 instead of the default.
  const Case cases[] = {
      {QVariant(QStringLiteral("12")), true, 12},
      {QVariant(QStringLiteral(" -3 ")), true, -3},
      {QVariant(QStringLiteral("4.00")), true, 4},
      {QVariant(QStringLiteral("1.5x")), false, -7},
      {QVariant(QStringLiteral("1.5")), false, -7},
      {QVariant(QStringLiteral("")), false, -7},
      {QVariant(QStringLiteral("2147483647")), true, max},
      {QVariant(QStringLiteral("-2147483648")), true, min},
      {QVariant(QStringLiteral("2147483648")), false, -7},
      {QVariant(QStringLiteral("-2147483649")), false, -7},
      {QVariant(QStringLiteral("99999999999999999999999")), false, -7},
      {QVariant(qlonglong(1) << 40), false, -7},
      {QVariant(qulonglong(std::numeric_limits<qulonglong>::max())), false, -7},
      {QVariant(qlonglong(-5)), true, -5},
      {QVariant(3.0), true, 3},
      {QVariant(2.5), false, -7},
      {QVariant(std::nan("")), false, -7},
      {QVariant(1e300), false, -7},
      {QVariant::fromValue(TBcd::FromString(QStringLiteral("12.0"))), true, 12},
      {QVariant(QDateTime::currentDateTime()), false, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toString().toStdString());
    // The second argument decides only about null, so for these non-null values both settings must
    // agree.
    EXPECT_EQ(VariantIsInteger(c.value, true), c.isInteger);
    EXPECT_EQ(VariantIsInteger(c.value, false), c.isInteger);
    EXPECT_EQ(VariantToIntDef(c.value, -7), c.converted);
    if (!c.isInteger) {
      EXPECT_THROW(VariantToInt(c.value), EVariantError);
    }
  }
  // Null: no integer, but allowed where the caller allows it.
  EXPECT_TRUE(VariantIsInteger(QVariant(), true));
  EXPECT_FALSE(VariantIsInteger(QVariant(), false));
  EXPECT_EQ(VariantToIntDef(QVariant(), 9), 9);

  // A number below the minimum is stored as null, and the minimum itself is kept.
  EXPECT_TRUE(IntToVariantMin(0, 1).isNull());
  EXPECT_EQ(IntToVariantMin(1, 1), QVariant(1));
  // In the other direction null and unreadable text both give 0, not the minimum that was passed.
  EXPECT_EQ(VariantToIntMin(QVariant(), 1), 0);
  EXPECT_EQ(VariantToIntMin(QVariant(QStringLiteral("12")), 1), 12);
  EXPECT_EQ(VariantToIntMin(QVariant(QStringLiteral("abc")), 1), 0);
}

TEST(NumericConversions, VariantFloatConversions) {
  double value = 0;
  EXPECT_TRUE(TryVariantToFloat(QVariant(QStringLiteral(" 1.25 ")), value));
  // 1.25, 2.5 and -0.5 are exact in binary, so comparing with plain equality is sound here.
  EXPECT_EQ(value, 1.25);
  EXPECT_TRUE(TryVariantToFloat(QVariant(7), value));
  EXPECT_EQ(value, 7.0);
  EXPECT_FALSE(TryVariantToFloat(QVariant(QStringLiteral("abc")), value));
  // Null is reported as a failure, not as 0; the test leaves open what value holds afterwards.
  EXPECT_FALSE(TryVariantToFloat(QVariant(), value));
  EXPECT_EQ(VariantToFloatDef(QVariant(QStringLiteral("x")), 2.5), 2.5);
  EXPECT_EQ(VariantToFloatDef(QVariant::fromValue(TBcd::FromString(QStringLiteral("-0.5"))), 0), -0.5);
}
