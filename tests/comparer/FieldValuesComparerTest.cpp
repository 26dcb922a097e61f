// The short ways of the value comparison (integer keys read where they lie, identical texts equal
// without parsing) give what the full comparison gives: NULL, also a NULL that carries a type,
// stays NULL, and integers of every width order by value.

#include "QStringPrinter.h"
#include "uFieldValuesComparer.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(FieldValuesComparerTest, ShortWaysKeepNullsAndOrderByValue) {
  const QVariant typedNullText(QMetaType::fromType<QString>());
  const QVariant typedNullInt(QMetaType::fromType<int>());
  ASSERT_TRUE(typedNullText.isNull());
  ASSERT_TRUE(typedNullInt.isNull());
  struct TCase {
    const char* What;
    QVariant Source, Target;
    int Order;
    bool Equal;
  };
  const TCase cases[] = {
      {"typed NULL text against empty text", typedNullText, QString(""), -1, false},
      {"empty text against typed NULL text", QString(""), typedNullText, 1, false},
      {"typed NULL text against NULL", typedNullText, QVariant(), 0, true},
      {"typed NULL integer against 0", typedNullInt, 0, -1, false},
      {"0 against typed NULL integer", 0, typedNullInt, 1, false},
      {"int against long long", 7, Q_INT64_C(8), -1, false},
      {"lowest long long against int", std::numeric_limits<qint64>::min(), -1, -1, false},
      {"unsigned against negative", 4000000000u, -1, 1, false},
      {"short against unsigned short", QVariant::fromValue<short>(-2), QVariant::fromValue<ushort>(2), -1,
       false},
      {"int against equal long long", 42, Q_INT64_C(42), 0, true},
      {"int against its digits", 42, QStringLiteral("42.0"), 0, true},
      {"identical texts", QStringLiteral("abc"), QStringLiteral("abc"), 0, true},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.What);
    EXPECT_EQ(CompareCanonicalValues(ftUnknown, test.Source, ftUnknown, test.Target), test.Order);
    EXPECT_EQ(FieldValuesEqual(ftUnknown, test.Source, ftUnknown, test.Target, {}), test.Equal);
  }
}

// Floats read as their digit text (SQLite's REALs through its ODBC driver, in the key too) order
// by value also where one is an infinity, as the server orders the key.
TEST(FieldValuesComparerTest, FloatTextsOrderInfinitiesByValue) {
  const double inf = std::numeric_limits<double>::infinity();
  struct TCase {
    const char* Source;
    QVariant Target;
    int Order;
  };
  const TCase cases[] = {
      {"-Inf", QStringLiteral("-5"), -1},  {"-5", QStringLiteral("-Inf"), 1},
      {"9.5", QStringLiteral("Inf"), -1},  {"Inf", QStringLiteral("1e308"), 1},
      {"-Inf", QStringLiteral("Inf"), -1}, {"Inf", QStringLiteral("Inf"), 0},
      {"-Inf", QVariant(-inf), 0},         {"Inf", QVariant(-inf), 1},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::string(test.Source) + " against " + test.Target.toString().toStdString());
    EXPECT_EQ(CompareCanonicalValues(ftFloat, QString::fromLatin1(test.Source), ftFloat, test.Target),
              test.Order);
  }
}

}  // namespace

// Single precision orders numbers as the floats they round to (a REAL key's widened value meets
// the source's own), NaN last; a NULL, also one of a number type, is left to the canonical order
// rather than read as 0.
TEST(FieldValuesComparerTest, SinglePrecisionOrdersAsFloatsAndLeavesNullsAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    const char* What;
    QVariant Source, Target;
    bool Compared;
    int Order;
  };
  const TCase cases[] = {
      {"0.1 against its widened float", 0.1, 0.10000000149011612, true, 0},
      {"text 0.1 against the widened float", QStringLiteral("0.1"), 0.10000000149011612, true, 0},
      {"float against double", QVariant(0.1f), 0.1, true, 0},
      {"0.1 against 0.2", 0.1, 0.2, true, -1},
      {"-0.7 against -0.70000002", -0.7, -0.699999988079071, true, 0},
      {"1e38 against NaN", 1e38, nan, true, -1},
      {"NaN against NaN", nan, nan, true, 0},
      {"typed NULL double against 0", QVariant(QMetaType::fromType<double>()), 0.0, false, 0},
      {"0 against NULL", 0.0, QVariant(), false, 0},
      {"text against a number", QStringLiteral("abc"), 1.0, false, 0},
  };
  for (const TCase& c : cases) {
    int order = 99;
    EXPECT_EQ(CompareSinglePrecision(c.Source, c.Target, order), c.Compared) << c.What;
    if (c.Compared) {
      EXPECT_EQ(order, c.Order) << c.What;
    }
  }
}
