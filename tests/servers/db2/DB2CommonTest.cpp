// What the DB2 classes share: the code and name routines and the identity options of an identity
// column (clauses for CREATE and for ALTER, defaults, loading from a catalog row, keeper).

#include "DB2Common.h"
#include "DB2StandIn.h"
#include "DB2TestClassManager.h"

#include <gtest/gtest.h>

TEST(DB2TextRoutines, CodesNamesAndOptionalClauses) {
  EXPECT_EQ(CodeIndex("F", "FPT"), 1);
  EXPECT_EQ(CodeIndex("T", "FPT"), 3);
  EXPECT_EQ(CodeIndex("X", "FPT"), 0);
  EXPECT_EQ(CodeIndex("", "FPT"), 0);
  // The result is a position counted from 1, with 0 for no match, and only a single character can
  // match. A plain substring search would find both "" and "FP" at the start and give 1.
  EXPECT_EQ(CodeIndex("FP", "FPT"), 0);

  // A generated name is SQL followed by 15 digits, 18 characters in all. The refused names each
  // break one part of that: 14 digits only, another prefix at the right length, and a letter in
  // the last place.
  EXPECT_TRUE(IsGeneratedSpecificName("SQL120101123456789"));
  EXPECT_FALSE(IsGeneratedSpecificName("SQL12010112345678"));
  EXPECT_FALSE(IsGeneratedSpecificName("MYSQL0101123456789"));
  EXPECT_FALSE(IsGeneratedSpecificName("SQL12010112345678A"));

  EXPECT_TRUE(IsEmptyNumber(""));
  EXPECT_TRUE(IsEmptyNumber("-1"));
  EXPECT_FALSE(IsEmptyNumber("5"));
  // The clause is dropped only when all its values are empty, and "0", "" and "-1" all count as
  // such. One real value keeps it, an empty one beside it just leaves its blanks behind ("A X
  // Z"), and values come out in upper case.
  EXPECT_EQ(FormatOptionalClause("PCTFREE %1", "0", "", "-1"), "");
  EXPECT_EQ(FormatOptionalClause("A %1", "x", "0", ""), "A X");
  EXPECT_EQ(FormatOptionalClause("A %1 %2", "x", "y", "0"), "A X Y");
  EXPECT_EQ(FormatOptionalClause("A %1 %2 %3", "x", "", "z"), "A X  Z");
}

// Token sequences are found outside literals and comments, with their character span; the token
// after a span is read as one token, a quoted name included.
TEST(DB2TextRoutines, TokenSequencesAndTokens) {
  struct Case {
    const char* text;
    const char* sequence;
    // Start counts from 0 and End is the position just past the last character: WITH CHECK OPTION
    // is 17 characters long, so a match at 16 ends at 33. Both are -1 when nothing is found. In
    // the row with two WITH CHECK, the search must drop the first, incomplete match and start
    // again at 11.
    int start;
    int end;
  };
  const Case cases[] = {
      {"SELECT * FROM T WITH CHECK OPTION", "WITH CHECK OPTION", 16, 33},
      {"select 1 from t\r\n  with  /* c */ local\tcheck option", "WITH LOCAL CHECK OPTION", 19, 51},
      {"SELECT 'WITH CHECK OPTION' FROM T", "WITH CHECK OPTION", -1, -1},
      {"SELECT 1 -- WITH CHECK OPTION", "WITH CHECK OPTION", -1, -1},
      {"WITH CHECK WITH CHECK OPTION", "WITH CHECK OPTION", 11, 28},
      {"SELECT 1 FROM T WITH ROW", "WITH ROW MOVEMENT", -1, -1},
      {"SELECT 1", "", -1, -1},
  };
  for (const Case& c : cases) {
    const TTokenSpan span = FindTokenSequence(c.text, c.sequence);
    EXPECT_EQ(span.Start, c.start) << c.text;
    EXPECT_EQ(span.End, c.end) << c.text;
    EXPECT_EQ(span.Found(), c.start >= 0) << c.text;
  }

  const QString body = QStringLiteral(
      "CREATE TRIGGER T AFTER UPDATE ON S REFERENCING NEW AS \"New Row\" OLD AS O FOR EACH ROW");
  const TTokenSpan newAs = FindTokenSequence(body, QStringLiteral("NEW AS"));
  ASSERT_TRUE(newAs.Found());
  // ExtractToken counts positions from 1, so End + 1 is the character right after the span, here a
  // blank that is skipped. The quoted name comes back whole, with its quotes and its inner blank.
  EXPECT_EQ(ExtractToken(body, newAs.End + 1), "\"New Row\"");
  EXPECT_EQ(ExtractToken(body, FindTokenSequence(body, QStringLiteral("old as")).End + 1), "O");
  // Only blanks left, a position past the end and position 0, which lies before the first
  // character, all give an empty token.
  EXPECT_EQ(ExtractToken(QStringLiteral("A   "), 2), "");
  EXPECT_EQ(ExtractToken(QStringLiteral("A"), 5), "");
  EXPECT_EQ(ExtractToken(QStringLiteral("A"), 0), "");

  QList<TDB2CodeChoice> choices{{QStringLiteral("old"), 9}};
  // The old entry is discarded, and empty names are skipped without closing the gap: each choice
  // keeps its place in the source list as its code, so DESC stays 3 although it is the second
  // choice.
  FillCodeList(&choices, {QString(), QStringLiteral("ASC"), QString(), QStringLiteral("DESC")});
  EXPECT_EQ(choices, (QList<TDB2CodeChoice>{{QStringLiteral("ASC"), 1}, {QStringLiteral("DESC"), 3}}));
  // A null list must be accepted; the check is that the call returns.
  FillCodeList(nullptr, {QStringLiteral("ASC")});
}

namespace {

class DB2IdentityTest : public DB2ClassManagerTest {
 protected:
  // The base sets up first, so the options are created with the class manager in place; TearDown
  // runs the other way round and releases them before the base cleans up.
  void SetUp() override {
    DB2ClassManagerTest::SetUp();
    Options = MakeOwned<TDB2IdentityOptions>(nullptr);
  }
  void TearDown() override {
    Options.reset();
    DB2ClassManagerTest::TearDown();
  }
  // With inPlace false, options that equal their defaults are left out. With true, every option is
  // written and START becomes RESTART.
  std::string OptionsText(bool inPlace) {
    QString text;
    Options->GetOptionsText(inPlace, text);
    return text.toStdString();
  }
  std::string AlterText() {
    QString text;
    Options->GetAlterText(text);
    return text.toStdString();
  }
  TOwned<TDB2IdentityOptions> Options;
};

}  // namespace

TEST_F(DB2IdentityTest, OptionsTextForCreateAndInPlace) {
  EXPECT_EQ(OptionsText(false), "");
  Options->SetCache(50);
  EXPECT_EQ(OptionsText(false), "CACHE 50");
  // 20 is the default cache, so the options are back at their defaults, which for CREATE means no
  // text at all. The in-place form still spells out all seven.
  Options->SetCache(20);
  EXPECT_EQ(OptionsText(true),
            "RESTART WITH 1\r\n    NO MINVALUE\r\n    NO MAXVALUE\r\n    INCREMENT BY 1\r\n    CACHE 20\r\n"
            "    NO CYCLE\r\n    NO ORDER");

  Options->SetStart(10);
  Options->SetIncrement(5);
  Options->SetNoMinValue(false);
  Options->SetMinValue(10);
  Options->SetCycle(true);
  Options->SetOrder(true);
  // The flag wins over the number: the cache is still 20 here, yet NO CACHE is written.
  Options->SetNoCache(true);
  EXPECT_EQ(
      OptionsText(false),
      "START WITH 10\r\n    MINVALUE 10\r\n    INCREMENT BY 5\r\n    NO CACHE\r\n    CYCLE\r\n    ORDER");

  // A negative increment turns the default maximum negative.
  Options->SetIncrement(-1);
  EXPECT_EQ(Options->GetDefaultMaxValue(), -2147483647);
  // The maximum is now given explicitly, but it equals the default for a descending sequence and
  // so is still left out.
  Options->SetNoMaxValue(false);
  Options->SetMaxValue(-2147483647);
  EXPECT_TRUE(Options->IsDefaultMaxValue());
  EXPECT_EQ(OptionsText(false).find("MAXVALUE"), std::string::npos);
  EXPECT_NE(OptionsText(false).find("INCREMENT BY -1"), std::string::npos);
}

TEST_F(DB2IdentityTest, AlterTextHoldsTheChangedOptionsOnly) {
  // Takes the present values as the baseline, so the ALTER text is empty until something changes.
  Options->SaveOriginalValues();
  EXPECT_EQ(AlterText(), "");
  Options->SetStart(100);
  Options->SetIncrement(2);
  Options->SetCache(50);
  EXPECT_EQ(AlterText(), "RESTART WITH 100\r\n  SET INCREMENT BY 2\r\n  SET CACHE 50");
  // Moves the baseline forward: the three changes just written count as original values and are
  // not written again.
  Options->SaveOriginalValues();
  EXPECT_EQ(AlterText(), "");
  Options->SetCycle(true);
  Options->SetNoMaxValue(false);
  Options->SetMaxValue(1000);
  // The clauses follow a fixed order, not the order of the setters: CYCLE was set first but comes
  // after MAXVALUE.
  EXPECT_EQ(AlterText(), "SET MAXVALUE 1000\r\n  SET CYCLE");
}

TEST_F(DB2IdentityTest, KeeperAndAssign) {
  Options->SetStart(7);
  Options->SetOrder(true);
  Options->SaveOriginalValues();
  // Changed after the baseline was taken, so the keeper has to carry both the current and the
  // original values. Without the originals, the restored object could not reduce its ALTER text to
  // SET CACHE 5.
  Options->SetCache(5);
  TDB2IdentityOptionsKeeper keeper;
  Options->SaveToKeeper(&keeper);
  auto restored = MakeOwned<TDB2IdentityOptions>(nullptr);
  restored->LoadFromKeeper(&keeper);
  QString text;
  restored->GetOptionsText(false, text);
  EXPECT_EQ(text, "START WITH 7\r\n    CACHE 5\r\n    ORDER");
  restored->GetAlterText(text);
  EXPECT_EQ(text, "SET CACHE 5");

  auto copy = MakeOwned<TDB2IdentityOptions>(nullptr);
  copy->Assign(Options.get());
  copy->GetOptionsText(false, text);
  EXPECT_EQ(text, "START WITH 7\r\n    CACHE 5\r\n    ORDER");
}

TEST_F(DB2IdentityTest, LoadsFromACatalogRow) {
  TOwned<TDB2Connection> connection = ConnectDB2StandIn();
  DB2_REQUIRE_STANDIN(connection);
  // Loads one row into the shared Options, so each load has to overwrite what the last one left,
  // the CYCLE of an earlier row included. ORDER is quoted in the rows because it is a reserved
  // word.
  const auto load = [&](const char* row) {
    TOwned<TEngQuery> query = connection->CreateQuery();
    query->SetSQL(QStringLiteral("SELECT ") + QLatin1String(row));
    query->Open();
    Options->LoadIdentityFromQuery(query.get());
    return OptionsText(false);
  };
  EXPECT_EQ(load("1 AS start, 1 AS increment, 1 AS minvalue, 2147483647 AS maxvalue, 20 AS cache, "
                 "'N' AS cycle, 'N' AS \"ORDER\""),
            "");
  EXPECT_EQ(load("1 AS start, 1 AS increment, 1 AS minvalue, 2147483647 AS maxvalue, 50 AS cache, "
                 "'N' AS cycle, 'N' AS \"ORDER\""),
            "CACHE 50");
  // Bounds other than the defaults, a cache of 1 and 64-bit values are written as loaded.
  EXPECT_EQ(load("CAST(5000000000 AS DECIMAL(31,0)) AS start, 1 AS increment, 0 AS minvalue, "
                 "9223372036854775807 AS maxvalue, 1 AS cache, 'Y' AS cycle, 'N' AS \"ORDER\""),
            "START WITH 5000000000\r\n    MINVALUE 0\r\n    MAXVALUE 9223372036854775807\r\n    NO CACHE\r\n"
            "    CYCLE");
  // DB2 keeps NO CACHE as 0, which CACHE does not take: it is written NO CACHE, for CREATE and in
  // place.
  EXPECT_EQ(load("1 AS start, 1 AS increment, 1 AS minvalue, 2147483647 AS maxvalue, 0 AS cache, "
                 "'N' AS cycle, 'N' AS \"ORDER\""),
            "NO CACHE");
  // The loaded 0 has to set the flag itself, not just change the text.
  EXPECT_TRUE(Options->GetNoCache());
  EXPECT_NE(OptionsText(true).find("    NO CACHE\r\n"), std::string::npos) << OptionsText(true);
  // Values that are no numbers read as 0.
  load(
      "'x' AS start, 1 AS increment, 1 AS minvalue, 2147483647 AS maxvalue, 20 AS cache, "
      "'N' AS cycle, 'N' AS \"ORDER\"");
  // The load must get through such a row without an exception.
  EXPECT_EQ(Options->GetStart(), 0);
}

using DB2ObjectPropertiesTest = DB2ClassManagerTest;

TEST_F(DB2ObjectPropertiesTest, ReadValidityAndTimes) {
  TOwned<TDB2Connection> connection = ConnectDB2StandIn();
  DB2_REQUIRE_STANDIN(connection);
  auto properties = MakeOwned<TDB2ObjectProperties>(nullptr);
  // The same properties object takes all the rows, so what a row does not supply shows either as
  // kept or as reset.
  const auto load = [&](const char* row, int flags) {
    TOwned<TEngQuery> query = connection->CreateQuery();
    query->SetSQL(QStringLiteral("SELECT ") + QLatin1String(row));
    query->Open();
    properties->LoadFromQuery(query.get(), flags);
  };
  load("'N' AS valid, '2024-01-02-03.04.05.123456' AS create_time", 1);
  EXPECT_FALSE(properties->IsValid());
  EXPECT_EQ(properties->GetCreateTimeText(), "2024-01-02-03.04.05.123456");
  // The row had no ALTER_TIME column, which reads as N/A.
  EXPECT_EQ(properties->GetAlterTimeText(), "N/A");
  // No VALID column: valid; a list row leaves the times as they were.
  load("1 AS x", 0);
  // The first row had left the object invalid, so a missing column must actively reset it to
  // valid.
  EXPECT_TRUE(properties->IsValid());
  EXPECT_EQ(properties->GetCreateTimeText(), "2024-01-02-03.04.05.123456");
  load("'Y' AS valid, 'T1' AS create_time, 'T2' AS alter_time", 1);
  EXPECT_TRUE(properties->IsValid());
  // The times are kept as the text received: T2 is no timestamp and still comes back unchanged.
  EXPECT_EQ(properties->GetAlterTimeText(), "T2");
}
