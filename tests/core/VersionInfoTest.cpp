/*
 * Compares the version values built into the program with the build's own constant and with fixed
 * date and number patterns, and expects empty results for values that are absent.
 */
#include "buildinfo.h"
#include "uVersionInfo.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(VersionInfo, ValuesComeFromTheBuild) {
  LoadOwnVersionInfo();
  LoadOwnVersionInfo();  // harmless when repeated

  const QString version = GetFileVersionText();
  EXPECT_EQ(version, DB2PCP_FILE_VERSION);
  EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(version).hasMatch())
      << version.toStdString();
  EXPECT_EQ(GetVersionValue("FileVersion"), version);
  // The lookup ignores the case of the name, and the file and product versions give the same text.
  EXPECT_EQ(GetVersionValue("fileversion"), version);
  EXPECT_EQ(GetVersionValue("ProductVersion"), version);
  EXPECT_EQ(GetVersionValue("ProductName"), "db2pcp");
  EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}$").match(GetVersionValue("BuildDate")).hasMatch());
}

TEST(VersionInfo, MissingValuesAndTranslationAreEmpty) {
  EXPECT_EQ(GetVersionValue("CompanyName"), "");
  EXPECT_EQ(GetVersionValue(""), "");
  EXPECT_FALSE(GetVersionTranslation().has_value());
  EXPECT_EQ(GetVersionTranslationText(), "");
}
