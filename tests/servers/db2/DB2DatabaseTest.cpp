// The DB2 database root: its dialect answers through a database connected to the DB2 stand-in,
// under a class manager of the DB2 classes built so far.

#include "DB2Connection.h"
#include "DB2Database.h"
#include "DB2Host.h"
#include "DB2StandIn.h"
#include "DB2TestClassManager.h"
#include "DBACoreClassManager.h"
#include "DBACoreQueryManager.h"
#include "Host.h"
#include "uUnicode.h"

#include <gtest/gtest.h>

using DB2DatabaseTest = DB2ClassManagerTest;

TEST_F(DB2DatabaseTest, DialectFollowsTheConnectedServerVersion) {
  DB2_REQUIRE_STANDIN_ENV();
  TOwned<TMetaDatabase> owned(static_cast<TMetaDatabase*>(TDB2Database::ClassRef()->Create(nullptr)));
  auto* database = dynamic_cast<TDB2Database*>(owned.get());
  ASSERT_NE(database, nullptr);
  EXPECT_TRUE(database->UseUpperCase);
  EXPECT_FALSE(database->UseUncommittedRead);
  THost* host = database->GetHost();
  ASSERT_NE(dynamic_cast<TDB2Host*>(host), nullptr);
  host->SetDatabaseName(QStringLiteral("DB2SAMPLE"));
  host->SetLogin(qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
  host->SetPassword(qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"));
  // Name, login and password have to be set before this. The check after it is fatal because the
  // answers below depend on the server.
  host->SetConnected(true);
  ASSERT_TRUE(host->GetConnected());
  // Versions are packed as major * 1000000 + minor * 10000, so 11.1 is 11010000 and 8.2 is
  // 8020000.
  EXPECT_EQ(database->GetPackedServerVersion(), 11010000);
  EXPECT_TRUE(database->SupportsBlockComments());
  QString comment;
  database->CommentOut("line one\nline two", comment);
  EXPECT_EQ(comment, "/* line one\nline two */");
  TWideStringList types;
  database->GetDataTypeNameList(&types);
  EXPECT_EQ(types.Get(types.GetCount() - 1), "XML");

  QStringList names;
  host->GetDatabaseNames(names, false);
  EXPECT_EQ(names, QStringList({"DB2SAMPLE", "TOOLSDB"}));
  host->GetSupportedVersions(names);
  EXPECT_EQ(names, QStringList({"DB2 9", "DB2 10", "DB2 11"}));
  // This is a release the host knows by itself, not the connected server's version: 11000000 is
  // lower than the 11010000 reported above.
  EXPECT_EQ(host->GetLatestKnownVersion(), 11000000);
  host->SetConnected(false);

  // A DB2 8.2 server: no block comments (line comments even where the block form is asked
  // for), no XML.
  host->SetServerVersion(8020000);
  EXPECT_FALSE(database->SupportsBlockComments());
  database->CommentOut("line one\nline two", true, comment);
  // The line form prefixes each line and joins them with CRLF although the input has a bare LF;
  // the block form above kept the LF.
  EXPECT_EQ(comment, "--line one\r\n--line two");
  // The list still holds the names of the first call, so the call must replace them, or XML would
  // still be found.
  database->GetDataTypeNameList(&types);
  EXPECT_EQ(types.IndexOf("XML"), -1);
  EXPECT_EQ(types.Get(0), "SMALLINT");
}

TEST_F(DB2DatabaseTest, KernelQuotingAnswersTheDB2Rules) {
  TOwned<TMetaDatabase> database(static_cast<TMetaDatabase*>(TDB2Database::ClassRef()->Create(nullptr)));
  // A name stays bare only if it is made of A-Z, digits and underscores, does not start with a
  // digit and is no reserved, type or function word. Empty and already quoted names come back
  // unchanged, and an inner quote is doubled.
  struct Case {
    const char* name;
    const char* quoted;
  } const cases[] = {
      {"EMP", "EMP"},
      {"_T1", "_T1"},
      {"emp", "\"emp\""},
      {"Emp", "\"Emp\""},
      {"MY-TAB", "\"MY-TAB\""},
      {"1ST", "\"1ST\""},
      {"SELECT", "\"SELECT\""},
      {"select", "\"select\""},
      {"VARCHAR", "\"VARCHAR\""},  // a data-type name
      {"SUBSTR", "\"SUBSTR\""},    // a function name
      {"PUBLIC", "PUBLIC"},
      {"", ""},
      {"\"already\"", "\"already\""},
      {"A\"B", "\"A\"\"B\""},
      {"ÄRGER", "\"ÄRGER\""},
  };
  // Both sides are compared as UTF-8 bytes, which the umlaut case needs.
  for (const Case& c : cases)
    EXPECT_EQ(database->QuoteIdentifier(QString::fromUtf8(c.name)).toStdString(), c.quoted) << c.name;

  EXPECT_EQ(database->QuoteQualifiedName("HR.EMP"), "HR.EMP");
  // Only dots outside quotes separate the parts, and each part is judged alone: hr gains quotes,
  // while "HR" in the next case loses its needless ones.
  EXPECT_EQ(database->QuoteQualifiedName("hr.\"MY.TAB\""), "\"hr\".\"MY.TAB\"");
  EXPECT_EQ(database->QuoteQualifiedName("\"HR\".emp"), "HR.\"emp\"");
  EXPECT_EQ(database->QuoteQualifiedName("HR.SELECT"), "HR.\"SELECT\"");

  // The editors read the DB2 words from the database, not from the class manager.
  QString words;
  database->GetReservedWordList(words);
  EXPECT_TRUE(words.split(',').contains("FETCH"));
  database->GetFunctionNameList(words);
  EXPECT_TRUE(words.split(',').contains("SUBSTR"));
  database->GetDataTypeWordList(words);
  EXPECT_TRUE(words.split(',').contains("VARGRAPHIC"));
}

TEST_F(DB2DatabaseTest, StatementsNameObjectsTheDB2Way) {
  TOwned<TMetaDatabase> database(static_cast<TMetaDatabase*>(TDB2Database::ClassRef()->Create(nullptr)));
  QString text;
  database->GetStatementTerminator(text);
  EXPECT_EQ(text, "@");
  // Declared after the database it is created with, so it is destroyed first.
  TOwned<TMetaObject> table(static_cast<TMetaObject*>(TMetaTable::ClassRef()->Create(database.get())));
  // Only the first element spells out std::pair; it fixes the type of the braced ones after it.
  for (const auto& [name, sqlName] : {std::pair{"EMP", "EMP"},
                                      {"emp", "\"emp\""},
                                      {"MY-TAB", "\"MY-TAB\""},
                                      {"1ST", "\"1ST\""},
                                      {"SELECT", "\"SELECT\""},
                                      {"PUBLIC", "PUBLIC"}}) {
    table->SetObjectName(name);
    database->GetObjectSQLName(table.get(), text);
    EXPECT_EQ(text.toStdString(), sqlName) << name;
  }
  table->SetObjectName("EMP");
  table->SetComment("O'Brien");
  database->BuildCommentStatement(table.get(), text);
  // The keyword is the object class's (the framework's table answers none).
  QString keyword;
  table->GetTypeKeyword(kpComment, keyword);
  // With an empty keyword the expected text has two spaces between ON and EMP.
  EXPECT_EQ(text, "COMMENT ON " + keyword + " EMP\r\n  IS 'O''Brien'@");
  // The token is the name quoted in the server message, returned without its quotes.
  EXPECT_EQ(static_cast<TDB2Database*>(database.get())
                ->GetErrorToken("SELECT * FROM ABC.T1",
                                "SQL0204N  \"ABC.T1\" is an undefined name.  SQLSTATE=42704"),
            "ABC.T1");
}
