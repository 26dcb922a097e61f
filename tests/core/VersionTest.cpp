/*
 * Exercises version numbers packed into one integer, and the helpers that format, compare and
 * parse them. A server's version text is matched against a pattern, the number parts go into a
 * TVGVersion, and that object then answers exact and at-least questions. Most tests run a table of
 * cases through one loop, with the case's text as the failure message.
 */
#include "uColumnInfo.h"
#include "uException.h"
#include "uRegularExpression.h"
#include "uVersion.h"

#include <gtest/gtest.h>

TEST(Version, PartsAndTextOfAPackedVersion) {
  struct Case {
    int major, minor, release, build;
    const char* text;
  };
  const Case cases[] = {
      {5, 1, 2, 3, "5.1.2.3"}, {5, 1, 2, 0, "5.1.2"}, {5, 1, 0, 0, "5.1"},
      {5, 0, 0, 3, "5.0.0.3"}, {0, 0, 0, 0, "0.0"},   {12, 99, 99, 99, "12.99.99.99"},
  };
  for (const Case& c : cases) {
    TVGVersion version;
    version.SetVersion(c.major, c.minor, c.release, c.build);
    EXPECT_EQ(version.GetValue(), c.major * 1000000 + c.minor * 10000 + c.release * 100 + c.build);
    EXPECT_EQ(version.GetMajor(), c.major) << c.text;
    EXPECT_EQ(version.GetMinor(), c.minor) << c.text;
    EXPECT_EQ(version.GetRelease(), c.release) << c.text;
    EXPECT_EQ(version.GetBuild(), c.build) << c.text;
    QString text;
    version.GetVersionText(text);
    EXPECT_EQ(text, c.text);
  }
}

TEST(Version, ComparesExactlyAndAtLeast) {
  TVGVersion v5123(PackVersionNumber(5, 1, 2, 3));
  EXPECT_TRUE(v5123.IsAtLeast(5, 1, 0, 0));
  EXPECT_TRUE(v5123.IsAtLeast(5, 1, 2, 3));
  EXPECT_FALSE(v5123.IsAtLeast(5, 1, 2, 4));
  EXPECT_FALSE(v5123.IsAtLeast(6, 0, 0, 0));
  EXPECT_TRUE(v5123.IsExactly(5, 1, 2, 3));
  EXPECT_FALSE(v5123.IsExactly(5, 1, 0, 0));

  TVGVersion v50099(PackVersionNumber(5, 0, 0, 99));
  EXPECT_FALSE(v50099.IsAtLeast(5, 1, 0, 0));
  EXPECT_TRUE(v50099.IsAtLeast(5, 0, 0, 0));

  EXPECT_TRUE(CheckVersionNumber(80004, 0, 8, 0, 4, true));
  EXPECT_FALSE(CheckVersionNumber(80005, 0, 8, 0, 4, true));
  EXPECT_TRUE(CheckVersionNumber(80005, 0, 8, 0, 4, false));
}

TEST(Version, FormatsTheGivenParts) {
  struct Case {
    int major, minor, release, build;
    const char* text;
  };
  // A part of -1 is left out, while a 0 is printed, unlike in GetVersionText, which drops trailing
  // zeros.
  const Case cases[] = {
      {9, -1, -1, -1, "9"},    {9, 2, -1, -1, "9.2"}, {9, 2, 1, -1, "9.2.1"},
      {9, 2, 1, 0, "9.2.1.0"}, {9, 0, -1, -1, "9.0"},
  };
  for (const Case& c : cases) {
    QString text = "stale";
    FormatVersion(c.major, c.minor, c.release, c.build, text);
    EXPECT_EQ(text, c.text);
  }
}

TEST(Version, ParsesServerVersionStrings) {
  struct Case {
    const char* pattern;
    const char* text;
    bool greedy;
    int major, minor, release;
  };
  const Case cases[] = {
      // A four-part version string: the first three groups are read.
      {"(\\d+)\\.(\\d+)\\.(\\d+)", "5.1.2.3-log", true, 5, 1, 2},
      // Missing and empty groups read as 0.
      {"(\\d+)\\.?(\\d*)", "PostgreSQL 8.4", true, 8, 4, 0},
      {"(\\d+)\\.?(\\d*)", "v11", true, 11, 0, 0},
      // A group that is not a number, or too big for one, reads as 0.
      {"(\\w+)-(\\d+)", "beta-99999999999", true, 0, 0, 0},
      // The greedy option decides how much a group takes.
      {"^(\\d+)(\\d*)$", "123", true, 123, 0, 0},
      {"^(\\d+)(\\d*)$", "123", false, 1, 23, 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that a missing group is really written as 0 and not just left alone.
    int major = -1, minor = -1, release = -1;
    ASSERT_TRUE(ParseVersionText(c.pattern, c.text, major, minor, release, c.greedy)) << c.text;
    EXPECT_EQ(major, c.major) << c.text;
    EXPECT_EQ(minor, c.minor) << c.text;
    EXPECT_EQ(release, c.release) << c.text;
  }

  // The parts of a parsed text make the version compared later.
  int major = 0, minor = 0, release = 0;
  // The pattern reads three groups, so the build number 3 is passed to SetVersion by hand.
  ASSERT_TRUE(ParseVersionText("(\\d+)\\.(\\d+)\\.(\\d+)", "5.1.2.3", major, minor, release, true));
  TVGVersion version(0, "5.1.2.3");
  version.SetVersion(major, minor, release, 3);
  EXPECT_TRUE(version.IsAtLeast(5, 1, 0, 0));
  EXPECT_FALSE(version.IsAtLeast(5, 2, 0, 0));

  // No match: false, and the outputs keep their values.
  major = minor = release = 42;
  EXPECT_FALSE(ParseVersionText("(\\d+)\\.(\\d+)", "unknown server", major, minor, release, true));
  EXPECT_EQ(major, 42);
  EXPECT_EQ(minor, 42);
  EXPECT_EQ(release, 42);

  // A pattern that does not compile raises an error, whereas a valid one that finds nothing
  // returns false.
  EXPECT_THROW(ParseVersionText("(\\d+", "1.2", major, minor, release, true), ERegularExpressionError);
}

TEST(Version, AssignCopiesVersionsOnly) {
  TVGVersion source(PackVersionNumber(3, 2, 1, 0), "3.2.1 (build x)");
  TVGVersion target(7);
  target.Assign(&source);
  EXPECT_EQ(target.GetValue(), source.GetValue());
  EXPECT_EQ(target.GetText(), "3.2.1 (build x)");

  TColumnInfo other;
  try {
    target.Assign(&other);
    FAIL() << "assigning a column description must fail";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TColumnInfo to a TVGVersion");
  }
  EXPECT_THROW(target.Assign(nullptr), EConvertError);
  // Both failed assignments must leave the earlier copy in place.
  EXPECT_EQ(target.GetValue(), source.GetValue());

  target.Clear();
  EXPECT_EQ(target.GetValue(), 0);
  EXPECT_TRUE(target.GetText().isEmpty());
}
