// The DB2 dialect knowledge: keywords, version-dependent data-type names and error tokens.

#include "DB2Dialect.h"

#include <gtest/gtest.h>

TEST(DB2Dialect, VersionDependentWords) {
  EXPECT_FALSE(TDB2SQLDialect::SupportsBlockComments(8020000));
  EXPECT_TRUE(TDB2SQLDialect::SupportsBlockComments(9000000));
  EXPECT_TRUE(TDB2SQLDialect::IsKeyword("select"));

  QStringList v8, v9;
  TDB2SQLDialect::GetDataTypeNames(8020000, v8);
  TDB2SQLDialect::GetDataTypeNames(9000000, v9);
  EXPECT_FALSE(v8.contains("XML"));
  EXPECT_EQ(v9.last(), "XML");
  EXPECT_EQ(v9.size(), v8.size() + 1);
  EXPECT_EQ(v8.first(), "SMALLINT");
  EXPECT_TRUE(v8.contains("DOUBLE PRECISION"));
}

TEST(DB2Dialect, ErrorTokens) {
  struct Case {
    const char* message;
    const char* token;
  } const cases[] = {
      {"SQL0204N  \"ABC.T1\" is an undefined name.  SQLSTATE=42704", "ABC.T1"},
      // Greedy: from the first quote of the message to the one before the words.
      {"\"A\" and \"B.C\" is an undefined name.", "A\" and \"B.C"},
      {"SQL0206N  \"XCOL\" is not valid in the context where it is used.", "XCOL"},
      {"SQL0104N  An unexpected token \"FROMM\" was found", "FROMM"},
      {"\"X\" is an undefined name; \"Y\" is not valid in the context where it is used",
       "X"},  // the first expression wins
      {"SQL0911N  The current transaction has been rolled back", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TDB2SQLDialect::ErrorToken(c.message), c.token) << c.message;
  // A match may span lines.
  EXPECT_EQ(TDB2SQLDialect::ErrorToken("\"LINE1\r\nLINE2\" is an undefined name"), "LINE1\r\nLINE2");
}
