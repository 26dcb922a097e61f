// The PostgreSQL module's text rules that need no server: error tokens, ACL items, the RETURNING
// rule of statements, the word delimiters, property availability by version, version texts and
// the ODBC connection string.

#include <gtest/gtest.h>

#include "DBAPgDictionary.h"
#include "uPgSQLConnection.h"
#include "uPgSQLProcess.h"
#include "uVersion.h"

namespace {

// The token is what the error message points at. A "LINE n:" part gives the rest of that line
// without the caret line below it. Otherwise the name in the message is used: a qualified relation
// such as "public.t" is cut to "t", the unquoted column t.x stays whole, and a missing FROM entry
// for "o" gives "o." with the dot added.
TEST(PgErrorToken, PatternsInOrder) {
  const struct {
    const char* message;
    const char* token;
  } cases[] = {
      {"syntax error at or near \"FORM\"\nLINE 1: SELECT * FORM t\n                 ^", "SELECT * FORM t"},
      {"syntax error at or near \"FORM\"", "FORM"},
      {"relation \"public.t\" does not exist", "t"},
      {"relation \"orders\" does not exist", "orders"},
      {"schema \"sales\" does not exist", "sales"},
      {"missing FROM-clause entry for table \"o\"", "o."},
      {"column \"Name\" does not exist", "Name"},
      {"column t.x does not exist", "t.x"},
      {"division by zero", ""},
  };
  for (const auto& c : cases) {
    // Starting from a non-empty value shows that the token is overwritten even when no pattern
    // fits: "division by zero" must give an empty string, not "stale".
    QString token = QStringLiteral("stale");
    ExtractPgErrorToken(QString::fromUtf8(c.message), token);
    EXPECT_EQ(token, QString::fromUtf8(c.token)) << c.message;
  }
}

// This message fits both the relation pattern and the LINE pattern. The LINE text must win, so the
// result is "from public.t" and not "t", with the trailing line break removed.
TEST(PgErrorToken, LineWinsOverLaterPatterns) {
  QString token;
  ExtractPgErrorToken(QStringLiteral("relation \"public.t\" does not exist\nLINE 3: from public.t\n"), token);
  EXPECT_EQ(token, QStringLiteral("from public.t"));
}

// An item reads grantee=privileges/grantor. The flag in the expected items is true for a "group "
// prefix, which is stripped, and for an empty grantee, which becomes PUBLIC.
TEST(PgACLItems, ParsesItemsGroupsAndPublic) {
  const struct {
    const char* acl;
    // False means the items end after the privileges, as in "bob=rw", with no "/grantor" part to
    // cut off.
    bool withGrantor;
    TPgGrantItems items;
  } cases[] = {
      {"{postgres=arwdDxt/postgres,=r/postgres,\"group staff=r/postgres\"}",
       true,
       {{false, "postgres", "arwdDxt"}, {true, "PUBLIC", "r"}, {true, "staff", "r"}}},
      {"", true, {}},
      {"{}", true, {}},
      // No privileges: the item is skipped.
      {"{bob=/postgres,ann=r/postgres}", true, {{false, "ann", "r"}}},
      {"{bob=rw,=U}", false, {{false, "bob", "rw"}, {true, "PUBLIC", "U"}}},
      // A name the array quoted: "\"my role\"=r/postgres".
      {"{\"\\\"my role\\\"=r/postgres\"}", true, {{false, "my role", "r"}}},
  };
  for (const auto& c : cases) {
    // The list starts with a leftover entry because parsing must replace its contents, also for ""
    // and "{}", where the result is empty.
    TPgGrantItems items{{true, "left", "over"}};
    ParseACLItems(QString::fromUtf8(c.acl), c.withGrantor, items);
    EXPECT_EQ(items, c.items) << c.acl;
  }
}

TEST(PgStatement, ReturningMakesAModificationReturnRows) {
  const struct {
    const char* sql;
    bool modification;
  } cases[] = {
      {"INSERT INTO t VALUES (1)", true},
      {"insert into t values (1) returning id", false},
      {"UPDATE t SET a = 1", true},
      {"DELETE FROM t WHERE x = 'returning'", false},
      {"SELECT 1", false},
  };
  for (const auto& c : cases) {
    TDBAPgSQLStatementParser parser;
    parser.Parse(QString::fromUtf8(c.sql));
    // This is an assertion, not an expectation, because the lines below dereference statement 0.
    ASSERT_EQ(parser.GetCount(), 1) << c.sql;
    TMetaStatement* statement = parser.GetStatement(0);
    ASSERT_NE(dynamic_cast<TPgSQLStatement*>(statement), nullptr);
    EXPECT_EQ(statement->IsDataModification(), c.modification) << c.sql;
    // In these cases the two answers are opposites: INSERT without RETURNING modifies data and has
    // no rows to fetch, while with RETURNING it counts as a query, whatever the letter case.
    EXPECT_EQ(statement->HasResultSet(), !c.modification) << c.sql;
  }
}

// A semicolon inside a dollar-quoted body does not end the statement; each statement keeps the
// position of its first significant character after a leading comment.
TEST(PgStatementParser, SplitsScriptsAtTheTerminatorOutsideDollarQuotes) {
  const QString script = QStringLiteral(
      "CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END $$ LANGUAGE plpgsql;\r\n"
      "-- call it\r\nSELECT f();");
  TDBAPgSQLStatementParser parser;
  parser.Parse(script);
  // Splitting at the semicolons inside the $$ body would give more than two statements.
  ASSERT_EQ(parser.GetCount(), 2);
  EXPECT_TRUE(parser.GetStatement(0)->GetText().contains("RETURN 1; END $$ LANGUAGE plpgsql"));
  EXPECT_EQ(parser.GetStatement(0)->GetStartPos(), 1);
  const QString second = parser.GetStatement(1)->GetText();
  EXPECT_TRUE(second.contains("SELECT f()") && !second.contains("RETURN")) << second.toStdString();
  // Statement positions count from 1 and indexOf counts from 0, hence the added 1. The comment
  // before SELECT is not counted as the statement's start.
  EXPECT_EQ(parser.GetStatement(1)->GetStartPos(), script.indexOf("SELECT") + 1);
}

TEST(PgIdentManager, OperatorsAndCastsStayInWords) {
  std::unique_ptr<TDBACoreIdentManager> manager =
      TDBACoreIdentManager::New(TDBACoreIdentManagerClass::Of<TPgIdentManager>());
  TCharSet chars;
  manager->GetDelimiterChars(chars);
  // The character code is printed on failure, since a tab or line break would be unreadable in the
  // message.
  for (QChar c : QStringLiteral(" \t\r\n\"'(),;[]")) EXPECT_TRUE(chars.Contains(c)) << int(c.unicode());
  // Characters outside the delimiter set stay part of a word, so text such as t.x or a::int is
  // taken as one word.
  for (QChar c : QStringLiteral(":.+-*/<>=@")) EXPECT_FALSE(chars.Contains(c)) << int(c.unicode());
}

// Availability depends on the version and on the list asked about. Location is gone from the
// database list at 8.0 but still offered elsewhere at 15.0, and VarType is missing at 7.3 just for
// variables. The paired rows sit on both sides of a limit, such as ConnectionLimit at 8.0 and 8.1.
TEST(PgDictionary, PropertiesByServerVersion) {
  using K = TPgPropertyListKind;
  const struct {
    const char* property;
    K list;
    int major, minor;
    bool available;
  } cases[] = {
      {"SendName", K::Other, 7, 3, false},
      {"SendName", K::Other, 7, 2, true},
      {"ReceiveName", K::Other, 7, 4, true},
      {"ConnectionLimit", K::Database, 8, 0, false},
      {"ConnectionLimit", K::Database, 8, 1, true},
      {"Location", K::Database, 8, 0, false},
      {"Location", K::Database, 7, 4, true},
      {"Location", K::Other, 15, 0, true},
      {"TableSpace", K::Other, 7, 4, false},
      {"VarType", K::Variables, 7, 3, false},
      {"VarType", K::Other, 7, 3, true},
      {"Category", K::Variables, 8, 0, true},
      {"Owner", K::Other, 7, 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TDBAPgDictionary::IsPropertyAvailable(QString::fromUtf8(c.property), c.list,
                                                    PackVersionNumber(c.major, c.minor, 0, 0)),
              c.available)
        << c.property << " " << c.major << "." << c.minor;
}

TEST(PgVersionText, MajorAndMinorOnly) {
  // Neither 7 is an expected result, so the checks below prove that both numbers were written.
  int major = 7, minor = 7;
  EXPECT_TRUE(TPgConnection::ParseServerVersionText(QStringLiteral("PostgreSQL 9.6.3 on x86_64-pc-linux-gnu"),
                                                    major, minor));
  EXPECT_EQ(major, 9);
  EXPECT_EQ(minor, 6);
  EXPECT_TRUE(
      TPgConnection::ParseServerVersionText(QStringLiteral("PostgreSQL 10.4 (Debian)"), major, minor));
  EXPECT_EQ(major, 10);
  EXPECT_EQ(minor, 4);
  // A failed parse returns false and leaves both outputs alone, so they still hold 10 and 4 from
  // the call before.
  EXPECT_FALSE(TPgConnection::ParseServerVersionText(QStringLiteral("no digits here"), major, minor));
  EXPECT_EQ(major, 10);
  EXPECT_EQ(minor, 4);
}

TEST(PgConnectionOptions, DefaultsAndOdbcString) {
  TPgConnectionOptions options;
  EXPECT_EQ(options.GetPort(), 5432);
  EXPECT_EQ(options.GetLogin(), QStringLiteral("postgres"));
  EXPECT_EQ(options.GetDefaultDatabase(), QStringLiteral("template1"));
  options.SetHost(QStringLiteral("db.local"));
  options.SetDatabase(QStringLiteral("sales"));
  // The password holds a semicolon and a closing brace, both special in an ODBC string. The value
  // is wrapped in braces and its own brace doubled, so a;b} becomes {a;b}}}.
  options.SetPassword(QStringLiteral("a;b}"));
  EXPECT_EQ(
      options.GetADOConnectionString(),
      QStringLiteral("Provider=MSDASQL;Extended Properties=\"DRIVER={PostgreSQL Unicode};DATABASE=sales;"
                     "SERVER=db.local;PORT=5432;UID=postgres;PWD={a;b}}}\""));
}

}  // namespace
