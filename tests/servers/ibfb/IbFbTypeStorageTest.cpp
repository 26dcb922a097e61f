// The Firebird type storage and DDL text functions, the statement classifier, the paged select and
// the SET TERM wrapping: offline, with a database object whose server version is set by hand.

#include "DBACoreHost.h"
#include "Host.h"
#include "IbFbTestKind.h"

namespace {

// Fixture for tests that need a database object but no server. The object is created unconnected,
// and whatever depends on the server version is steered by storing that version in its host.
class IbFbTextTest : public ::testing::Test {
 protected:
  IbFbTextTest() : database(static_cast<TIbFbDatabase*>(TIbFbDatabase::ClassRef()->Create(nullptr))) {}
  void SetVersion(int major, int minor) {
    database->GetHost()->SetServerVersion(PackServerVersion(major, minor, 0, 0));
  }
  // Must stay declared before the database: members are built in declaration order and destroyed
  // in reverse, so the class manager is current for the database's whole life.
  TIbFbTestKind kind;
  TOwned<TIbFbDatabase> database;
};

namespace {
// The kernel's event set bits.
constexpr TTriggerEvents kInsert = 1 << teInsert, kUpdate = 1 << teUpdate, kDelete = 1 << teDelete;
}  // namespace

// Firebird stores the trigger type plus one as two-bit event slots above the lowest bit: 1 is
// insert, 2 update, 3 delete. So 17 gives 18, binary 10010, with insert in the first slot and
// update in the second; 113 gives 114, binary 1110010, which adds delete in the third.
TEST_F(IbFbTextTest, TriggerTypesDecodeByServerVersion) {
  TIbFbTypeStorage* storage = database->GetTypeStorage();
  ASSERT_EQ(storage->GetDatabase(), database.get());
  struct Case {
    int major, minor, type;
    TIbFbTriggerEvents events;
  } const cases[] = {
      {1, 5, 1, kInsert},
      {1, 5, 3, kUpdate},
      {1, 5, 5, kDelete},
      {1, 5, 17, kInsert | kUpdate},
      {1, 5, 113, kInsert | kUpdate | kDelete},
      {1, 0, 17, kInsert},  // one event per trigger before 1.5
      {3, 0, 0, kInsert},   // no event decodes to insert
  };
  // The storage is fetched once before the loop, so a decode has to follow the version the host
  // holds at that moment.
  for (const Case& c : cases) {
    SetVersion(c.major, c.minor);
    EXPECT_EQ(storage->DecodeTriggerEvents(c.type), c.events)
        << c.type << " on " << c.major << "." << c.minor;
  }
  // A server that is not Firebird has no multi-action triggers.
  SetVersion(3, 0);
  // The version number stays 3.0, which alone would allow 17 to decode to two events; the text
  // decides here.
  database->GetHost()->SetServerVersionText("WI-V7.5 InterBase");
  EXPECT_EQ(storage->DecodeTriggerEvents(17), kInsert);
  // Without a database there is no version to ask, so decoding falls back to one event and the
  // dialect to index 2, which stands for dialect 3.
  TIbFbTypeStorage unbound;
  EXPECT_EQ(unbound.DecodeTriggerEvents(17), kInsert);
  EXPECT_EQ(unbound.GetDialectIndex(), 2);
  EXPECT_FALSE(unbound.SetDatabase(nullptr));
}

TEST_F(IbFbTextTest, StorageTables) {
  EXPECT_EQ(TIbFbTypeStorage::DialectToIndex(1), 0);
  EXPECT_EQ(TIbFbTypeStorage::DialectToIndex(2), 1);
  // A dialect that is neither 1 nor 2 lands on the last index, the one for dialect 3.
  EXPECT_EQ(TIbFbTypeStorage::DialectToIndex(0), 2);
  EXPECT_EQ(TIbFbTypeStorage::IndexToDialect(2), 3);
  EXPECT_EQ(TIbFbTypeStorage::RuleTextToIndex("CASCADE"), 1);
  // A text that matches no rule gives 4, one past the index of SET DEFAULT.
  EXPECT_EQ(TIbFbTypeStorage::RuleTextToIndex("cascade"), 4) << "compared exactly";
  EXPECT_EQ(TIbFbTypeStorage::RuleTextToIndex("SET DEFAULT"), 3);
  // Index and kind are different numberings: 0 maps to 0 but 3 maps to 4, so one can't be passed
  // for the other.
  EXPECT_EQ(TIbFbTypeStorage::RuleIndexToKind(3), 4);
  EXPECT_EQ(TIbFbTypeStorage::RuleIndexToKind(0), 0);
  // The prefixes are matched in either case but only at the start of the name, and RDB counts only
  // with its dollar sign.
  for (const auto& [name, system] : std::initializer_list<std::pair<const char*, bool>>{{"rdb$x", true},
                                                                                        {"RDB$FIELD_7", true},
                                                                                        {"INTEG_12", true},
                                                                                        {"integ_3", true},
                                                                                        {"MYINTEG_1", false},
                                                                                        {"RDB", false},
                                                                                        {"", false}})
    EXPECT_EQ(TIbFbTypeStorage::IsSystemName(name), system) << name;
  EXPECT_EQ(TIbFbTypeStorage::BracketText("1:10"), "[1:10]");
  EXPECT_EQ(TIbFbTypeStorage::BracketText(""), "");
  EXPECT_EQ(TIbFbTypeStorage::AbsInteger("-7"), 7);
  EXPECT_EQ(TIbFbTypeStorage::AbsInteger("x"), 0);
  // The stale entry shows that the list is replaced, not appended to; the second call reuses the
  // filled list for the same reason.
  QStringList names{"stale"};
  TIbFbTypeStorage::GetTriggerEventNames(names);
  EXPECT_EQ(names, QStringList({"INSERT", "UPDATE", "DELETE"}));
  TIbFbTypeStorage::GetServerTypeCaptions(names);
  EXPECT_EQ(names, QStringList({"Standard server", "Embedded server 3.0+", "Embedded server 2.5-"}));
}

TEST_F(IbFbTextTest, PathsQuotesAndWhiteSpace) {
  const char* const paths[][2] = {{"", ""},
                                  {"C", "C:\\"},
                                  {"/data/", "/data/"},
                                  {"D:", "D:"},
                                  {"C:\\db\\", "C:\\db\\"},
                                  {"/data", "/data\\"}};
  // A single letter is taken as a drive and gets a colon too. Empty paths and those already ending
  // in a slash, backslash or colon stay as they are.
  for (const auto& [path, expected] : paths) EXPECT_EQ(AddPathDelimiter(path), expected) << path;
  EXPECT_EQ(EscapeQuotes("it's 'x'"), "it''s ''x''");
  EXPECT_EQ(NormalizeWhitespace("a    b\r\n\tc\rd\ne"), "a b c d e");
  // A line of only blanks and tabs counts as blank, while trailing blanks after text and each kept
  // line's own ending survive.
  EXPECT_EQ(RemoveBlankLines("one\r\n  \t\r\n\r\ntwo  \nthree\n\n"), "one\r\ntwo  \nthree\n");
  // Blank lines inside a string literal or quoted name are their characters and stay; quotes in
  // comments or doubled in a literal neither open nor close one.
  const char* const sources[][2] = {
      {"SELECT 'a\n\n  b'\n\nFROM T", "SELECT 'a\n\n  b'\nFROM T"},
      {"SELECT 1 AS \"x\n\ny\"\n\nFROM T", "SELECT 1 AS \"x\n\ny\"\nFROM T"},
      {"SELECT 'it''s\n\n'\n\nFROM T", "SELECT 'it''s\n\n'\nFROM T"},
      {"SELECT q'{it's\n\n}'\n\nFROM T", "SELECT q'{it's\n\n}'\nFROM T"},
      {"SELECT 1 -- it's\n\n/* it's\n\n*/ FROM T", "SELECT 1 -- it's\n/* it's\n*/ FROM T"},
  };
  for (const auto& [source, expected] : sources) EXPECT_EQ(RemoveBlankLines(source), expected) << source;
}

// Matches are numbered from 1, and the pattern ignores case. A negative start counts from the last
// match and replaces backwards: count 2 with start -1 changes the third and second "a". Count -1
// means no limit, and a zero in either argument replaces nothing.
TEST_F(IbFbTextTest, RegexReplaceCountsMatchesFromEitherEnd) {
  struct Case {
    int count, start;
    const char* expected;
  } const cases[] = {
      {1, 1, "X b a b a"}, {2, 2, "a b X b X"},  {-1, 1, "X b X b X"}, {0, 1, "a b a b a"},
      {1, 0, "a b a b a"}, {1, -1, "a b a b X"}, {2, -1, "a b X b X"}, {-1, -2, "X b X b a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RegexReplace("A", "a b a b a", "X", c.count, c.start), c.expected) << c.count << "," << c.start;
  EXPECT_EQ(RegexReplace("z", "abc", "X", 1, -1), "abc");
}

TEST_F(IbFbTextTest, CreateSourcesBecomeAlterSources) {
  QString text = "create  trigger T1 for ORDERS active before insert";
  EXPECT_TRUE(ReplaceKeyword(text, "CREATE", "ALTER"));
  EXPECT_EQ(text, "ALTER  trigger T1 for ORDERS active before insert");
  text = "RECREATE VIEW";
  // The keyword must be a whole word, so the CREATE inside RECREATE is no match.
  EXPECT_FALSE(ReplaceKeyword(text, "CREATE", "ALTER"));

  // ALTER TRIGGER takes no table, so the FOR clause goes together with its table name.
  EXPECT_EQ(MakeAlterSource("CREATE TRIGGER T1 FOR ORDERS ACTIVE BEFORE INSERT POSITION 0 AS BEGIN END"),
            "ALTER TRIGGER T1 ACTIVE BEFORE INSERT POSITION 0 AS BEGIN END");
  // The dollar signs and digits belong to the table name; stopping at one would leave a piece of
  // it in the script.
  EXPECT_EQ(MakeAlterSource("CREATE TRIGGER T1 FOR RDB$X$1 ACTIVE AS BEGIN END"),
            "ALTER TRIGGER T1 ACTIVE AS BEGIN END");
  // A quoted table name ends at its own closing quote: the body's quoted names stay.
  EXPECT_EQ(MakeAlterSource("CREATE TRIGGER \"T 1\" FOR \"My \"\"Orders\"\"\" ACTIVE BEFORE UPDATE AS\r\n"
                            "BEGIN NEW.\"Total\" = 1; NEW.\"Tax\" = 2; END"),
            "ALTER TRIGGER \"T 1\" ACTIVE BEFORE UPDATE AS\r\nBEGIN NEW.\"Total\" = 1; NEW.\"Tax\" = 2; END");
}

TEST_F(IbFbTextTest, ViewNamesAndAsKeyword) {
  EXPECT_EQ(ExtractViewName("  CREATE VIEW V_ORDERS (A, B) AS SELECT 1, 2 FROM RDB$DATABASE"), "V_ORDERS");
  EXPECT_EQ(ExtractViewName("create view \" My View \"(A) as select 1 from rdb$database"), "My View");
  EXPECT_EQ(ExtractViewName("CREATE TABLE T (A INTEGER)"), "");
  // The quoted 'AS' is a literal and stays. Only the word itself is cut, which leaves both blanks
  // around it.
  EXPECT_EQ(RemoveAsKeyword("SELECT 'AS' X, A FROM T AS Q", database.get()), "SELECT 'AS' X, A FROM T  Q");
  EXPECT_EQ(RemoveAsKeyword("SELECT 1 FROM T", database.get()), "SELECT 1 FROM T");
}

TEST_F(IbFbTextTest, StatementsPagingAndSetTerm) {
  TDBAFirebirdStatementParser parser;
  parser.Parse(
      "CREATE DOMAIN D_MONEY AS NUMERIC(12,2);\nCREATE EXCEPTION E_BAD 'bad';\n"
      "CREATE GENERATOR G1;\nCREATE TABLE T (A INTEGER);");
  ASSERT_EQ(parser.GetCount(), 4);
  EXPECT_NE(dynamic_cast<TIbFbStatement*>(parser.GetStatement(0)), nullptr);
  EXPECT_EQ(parser.GetStatement(0)->GetObjectClass(), TIbFbDomain::ClassRef());
  EXPECT_EQ(parser.GetStatement(1)->GetObjectClass(), TIbFbException::ClassRef());
  EXPECT_EQ(parser.GetStatement(2)->GetObjectClass(), TIbFbGenerator::ClassRef());
  // Under the ^ terminator the semicolon after EXIT doesn't end the procedure. Taking the last
  // statement keeps the check independent of whether the SET TERM lines are counted.
  parser.Parse(
      "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END^\nSET TERM ; ^\nINSERT INTO T VALUES (1);");
  ASSERT_GE(parser.GetCount(), 2);
  TMetaStatement* insert = parser.GetStatement(parser.GetCount() - 1);
  EXPECT_TRUE(insert->IsDataModification()) << "no connection: the framework's answer";

  TFirebirdDataContainerImp container(nullptr);
  EXPECT_TRUE(container.SupportsPaging());
  QString text;
  // The offset comes before the row count in the call, the reverse of the SQL: 200 and 100 select
  // rows 201 to 300.
  container.GetPagedSelect("T", 200, 100, text);
  EXPECT_EQ(text, "SELECT FIRST 100 SKIP 200 * FROM T");

  // The closing SET TERM ends with ^ because that is still the terminator until the statement has
  // run.
  database->WrapInSetTerm("CREATE TRIGGER X ACTIVE ON CONNECT AS BEGIN END", text);
  EXPECT_EQ(text, "SET TERM ^ ;\r\n\r\nCREATE TRIGGER X ACTIVE ON CONNECT AS BEGIN END^\r\n\r\nSET TERM ; ^");
}

}  // namespace
