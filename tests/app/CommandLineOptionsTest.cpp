#include "uDataComparerCommandLineOptions.h"

#include "uDataComparerOptions.h"

#include <gtest/gtest.h>

TEST(CommandLineOptionsTest, NoArgumentsGiveTheDefaults) {
  TDataComparerCommandLineOptions options;
  options.ReadFrom(QStringList());
  EXPECT_TRUE(options.ProjectFileName.isEmpty());
  EXPECT_FALSE(options.Console);
  EXPECT_EQ(options.Operations, 7);
}
