// Text routines the SQL Anywhere classes share.

#include "ASACommon.h"
#include "QStringPrinter.h"
#include "RealConnections.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Calls the shared helpers directly and feeds the status check from a temporary SQLite file, so no
// SQL Anywhere server is needed.
TEST(ASACommon, FlagsTokensAndPaths) {
  // The second argument is the fallback, set opposite to the expected result here, so the flag
  // itself must decide.
  EXPECT_TRUE(IsYesFlag("Y", false));
  EXPECT_FALSE(IsYesFlag("N", true));
  EXPECT_FALSE(IsYesFlag("y", false)) << "case-sensitive";
  EXPECT_TRUE(IsYesFlag("", true));

  EXPECT_EQ(EscapeBackslashes("C:\\a\\\\b"), "C:\\\\a\\\\\\\\b");
  EXPECT_TRUE(StartsWithASA("ASA Events"));
  EXPECT_FALSE(StartsWithASA("asa"));

  const QString text = "CREATE TRIGGER \"My Trigger\" BEFORE INSERT";
  // Positions count from 1: "CREATE TRIGGER " takes 15 characters, so 16 is the opening quote.
  EXPECT_EQ(GetFirstTokenText(text, 16), "\"My Trigger\"");
  EXPECT_EQ(GetFirstTokenText(text, 1), "CREATE");
  EXPECT_EQ(GetFirstTokenText("A  /* c */ ", 2), "");
  // Positions before or past the text give an empty string.
  EXPECT_EQ(GetFirstTokenText("A", 0), "");
  EXPECT_EQ(GetFirstTokenText("A", 5), "");

  QStringList lines{"a", "b"};
  TransformStrings(lines, [](const QString& line, QString& result) { result = line.toUpper() + "!"; });
  EXPECT_EQ(lines, (QStringList{"A!", "B!"}));
}

// An object row is invalid only when its status column reads 2.
TEST(ASACommon, StatusColumnOfObjectRows) {
  // Declared before the connection, so it is destroyed after it and the database file is closed
  // before its folder is removed.
  QTemporaryDir dir;
  TOwned<TZeosConnection> sqlite = ConnectSQLiteFile(dir.filePath("status.db"));
  const std::pair<const char*, bool> cases[] = {
      {"SELECT 2 AS status", false},
      {"SELECT 1 AS status", true},
      {"SELECT NULL AS status", true},
      {"SELECT 2 AS state", true},
  };
  for (const auto& [sql, valid] : cases) {
    TOwned<TEngQuery> query = sqlite->CreateQuery();
    query->SetSQLText(sql);
    query->Open();
    EXPECT_EQ(IsStatusValid(query.get()), valid) << sql;
  }
}
