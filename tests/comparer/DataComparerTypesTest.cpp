#include <gtest/gtest.h>

#include "QStringPrinter.h"
#include "uDataComparerTypes.h"

// The comparer's exceptions are plain exceptions: a caller that catches the base sees the message.
TEST(DataComparerTypes, ExceptionsCarryTheirMessage) {
  try {
    throw EPrimaryKeyFieldsError(QStringLiteral("It must be at least one comparison key"));
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("It must be at least one comparison key"));
  }
}
