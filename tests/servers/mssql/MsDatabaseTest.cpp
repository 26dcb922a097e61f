// The MS SQL database object: its option, compatibility, create and drop scripts on each server
// generation (golden texts, cut at GO and classified by the module's statement parser), names that
// need quoting, the dialect answers, the schema rules per version, and the data container's paging
// and comparison terms.

#include "DBAMsSQLConnection.h"
#include "Host.h"
#include "ModifyList.h"
#include "MsSQLClassManager.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "uDataSet.h"
#include "uMsSQLConnectionOptions.h"
#include "uSAMsSQL.h"
#include "uUnicode.h"
#include "uVersion.h"

#include <gtest/gtest.h>

namespace {

// Ends every batch with GO and separates batches by one blank line, so two inputs A and B give
// "A\r\nGO\r\n\r\nB\r\nGO", with nothing after the last GO. The golden texts are compared whole,
// which makes these separators part of what each test pins down.
QString Statements(std::initializer_list<const char*> statements) {
  QStringList list;
  for (const char* statement : statements) list << QString::fromUtf8(statement) + QStringLiteral("\r\nGO");
  return list.join(QStringLiteral("\r\n\r\n"));
}

// ObjectType has no initial value, so a TParsed is complete only once Parse has filled it.
struct TParsed {
  QString Operation;
  int ObjectType;
  QString Name;
};

// Copies the operation, name and object type out of each statement into plain values, because the
// parser is local and ends with this call. Statements keep the order in which they stand in the
// script, which the front and back checks of the split test depend on.
std::vector<TParsed> Parse(const QString& script) {
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  std::vector<TParsed> parsed;
  for (int i = 0; i < parser.GetCount(); ++i) {
    TMetaStatement* statement = parser.GetStatement(i);
    TParsed p;
    statement->GetOperation(p.Operation);
    statement->GetObjectName(p.Name);
    p.ObjectType = statement->GetObjectType();
    parsed.push_back(p);
  }
  return parsed;
}

// Gives each test a fresh MS SQL database object that no server stands behind. The version is set
// by hand, and settings or names changed by one test cannot reach the next.
class MsDatabaseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manager has to be current before the database is made, and it stays current until the
    // database is gone.
    SetCurrentClassManager(Manager.get());
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    // A fatal failure in SetUp keeps the test body from running, so the tests use Db without
    // checking it again.
    ASSERT_NE(Db, nullptr);
  }
  void TearDown() override {
    // The database goes first, while its class manager is still the current one. Db points into
    // Owned and must not be used after this.
    Owned.reset();
    SetCurrentClassManager(nullptr);
  }
  // Writes the packed version on the host object. The tests call it repeatedly on one database and
  // expect different answers, so these answers must follow the version at the time of the call and
  // not be kept from an earlier one.
  void SetVersion(int major, int minor = 0) {
    Db->GetHost()->SetServerVersion(PackServerVersion(major, minor, 0, 0));
  }

  // Declared before Owned so that it is destroyed after it; members are destroyed in reverse
  // order.
  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMetaDatabase> Owned;
  TMsDataBase* Db = nullptr;
};

TEST(MsDatabaseScripts, OptionsOf2008AndOf70) {
  const TMsDatabaseSettings defaults;
  // The whole text is compared, so the order of the items counts as well as their values. The
  // batch runs from master and the script ends by switching back to the database. ENCRYPTION is
  // the last item and has no comma before the WITH line, and with untouched settings that line is
  // NO_WAIT.
  EXPECT_EQ(
      MsDatabaseOptionsScript("sales", defaults, 10),
      Statements(
          {"USE master",
           "ALTER DATABASE [sales]\r\nSET\r\n  MULTI_USER,\r\n  ONLINE,\r\n  READ_WRITE,\r\n"
           "  CURSOR_DEFAULT GLOBAL,\r\n  RECOVERY SIMPLE,\r\n  PAGE_VERIFY CHECKSUM,\r\n"
           "  PARAMETERIZATION SIMPLE,\r\n  CURSOR_CLOSE_ON_COMMIT OFF,\r\n  AUTO_CLOSE ON,\r\n"
           "  AUTO_CREATE_STATISTICS ON,\r\n  AUTO_SHRINK ON,\r\n  AUTO_UPDATE_STATISTICS ON,\r\n"
           "  ANSI_NULL_DEFAULT OFF,\r\n  ANSI_NULLS OFF,\r\n  ANSI_PADDING OFF,\r\n  ANSI_WARNINGS OFF,\r\n"
           "  ARITHABORT OFF,\r\n  CONCAT_NULL_YIELDS_NULL OFF,\r\n  NUMERIC_ROUNDABORT OFF,\r\n"
           "  QUOTED_IDENTIFIER OFF,\r\n  RECURSIVE_TRIGGERS OFF,\r\n  DB_CHAINING OFF,\r\n"
           "  TRUSTWORTHY OFF,\r\n  AUTO_UPDATE_STATISTICS_ASYNC OFF,\r\n  SUPPLEMENTAL_LOGGING OFF,\r\n"
           "  DATE_CORRELATION_OPTIMIZATION OFF,\r\n  ENCRYPTION OFF\r\nWITH NO_WAIT",
           "USE [sales]"}));
  TMsDatabaseSettings single = defaults;
  // Both settings are indexes. UserAccess 0 turns 'single user' to TRUE where the defaults gave
  // MULTI_USER, and CursorDefault 0 turns 'default to local cursor' to TRUE where they gave
  // GLOBAL.
  single.UserAccess = 0;
  single.CursorDefault = 0;
  // On 7.0 each option is its own sp_dboption call with the database name as a string literal, so
  // there is no USE, no shared SET list and no termination clause. Options without such a call,
  // ARITHABORT for example, are left out. The page check that was CHECKSUM on version 10 becomes
  // 'torn page detection' here.
  EXPECT_EQ(MsDatabaseOptionsScript("sales", single, 7),
            Statements({"EXEC sp_dboption 'sales', 'single user', 'TRUE'",
                        "EXEC sp_dboption 'sales', 'dbo use only', 'FALSE'",
                        "EXEC sp_dboption 'sales', 'offline', 'FALSE'",
                        "EXEC sp_dboption 'sales', 'read only', 'FALSE'",
                        "EXEC sp_dboption 'sales', 'default to local cursor', 'TRUE'",
                        "EXEC sp_dboption 'sales', 'cursor close on commit', 'FALSE'",
                        "EXEC sp_dboption 'sales', 'autoclose', 'TRUE'",
                        "EXEC sp_dboption 'sales', 'auto create statistics', 'TRUE'",
                        "EXEC sp_dboption 'sales', 'autoshrink', 'TRUE'",
                        "EXEC sp_dboption 'sales', 'auto update statistics', 'TRUE'",
                        "EXEC sp_dboption 'sales', 'ANSI null default', 'FALSE'",
                        "EXEC sp_dboption 'sales', 'ANSI nulls', 'FALSE'",
                        "EXEC sp_dboption 'sales', 'ANSI warnings', 'FALSE'",
                        "EXEC sp_dboption 'sales', 'concat null yields null', 'FALSE'",
                        "EXEC sp_dboption 'sales', 'quoted identifier', 'FALSE'",
                        "EXEC sp_dboption 'sales', 'recursive triggers', 'FALSE'",
                        "EXEC sp_dboption 'sales', 'torn page detection', 'TRUE'"}));
}

TEST(MsDatabaseScripts, GenerationsDifferInTheirItems) {
  TMsDatabaseSettings settings;
  // Termination 0 is the choice that uses TerminationSeconds: with 30 the SET list ends in WITH
  // ROLLBACK AFTER 30 SECONDS in place of WITH NO_WAIT.
  settings.Termination = 0;
  settings.TerminationSeconds = 30;
  settings.BrokerOption = 1;
  const QString v2000 = MsDatabaseOptionsScript("d", settings, 8);
  // Both endings are accepted because an item carries a comma unless it is the last of the list,
  // and this test does not fix its place.
  EXPECT_TRUE(v2000.contains("  TORN_PAGE_DETECTION ON,\r\n") ||
              v2000.contains("  TORN_PAGE_DETECTION ON\r\n"));
  EXPECT_FALSE(v2000.contains("PAGE_VERIFY"));
  EXPECT_FALSE(v2000.contains("ENABLE_BROKER")) << "no Service Broker before 2005";
  EXPECT_FALSE(v2000.contains("DB_CHAINING"));
  EXPECT_TRUE(v2000.contains("\r\nWITH ROLLBACK AFTER 30 SECONDS\r\nGO"));
  // The same settings go to both versions, so every difference comes from the major number alone:
  // BrokerOption 1 is dropped without a message on 8 and written as ENABLE_BROKER on 9.
  const QString v2005 = MsDatabaseOptionsScript("d", settings, 9);
  EXPECT_TRUE(v2005.contains("  PAGE_VERIFY CHECKSUM,\r\n"));
  EXPECT_TRUE(v2005.contains("  ENABLE_BROKER,\r\n"));
  EXPECT_FALSE(v2005.contains("TORN_PAGE_DETECTION"));
  EXPECT_FALSE(v2005.contains("ENCRYPTION"));
  // The missing comma shows that this item closes the list on 9. On 10 it has a comma, because
  // ENCRYPTION follows it.
  EXPECT_TRUE(v2005.contains("  DATE_CORRELATION_OPTIMIZATION OFF\r\nWITH"));
}

TEST(MsDatabaseScripts, CompatibilityLevels) {
  // The script function takes a position in the list of known levels, not the level itself. Here
  // 150 is turned into its index and the script turns the index back into 150.
  const int level150 = MsCompatibilityLevelIndex(150);
  EXPECT_EQ(MsCompatibilityLevelScript("sales", level150, 15),
            Statements({"ALTER DATABASE [sales]\r\n  SET COMPATIBILITY_LEVEL = 150"}));
  // Version 9 still sets the level through sp_dbcmptlevel, with the name as a string literal; on
  // 10 and 15 the tests expect ALTER DATABASE with the name in brackets.
  EXPECT_EQ(MsCompatibilityLevelScript("sales", MsCompatibilityLevelIndex(80), 9),
            Statements({"EXEC sp_dbcmptlevel 'sales', 80"}));
  // A level the program does not know writes nothing (never a wrong level).
  EXPECT_EQ(MsCompatibilityLevelScript("sales", -1, 15), "");
  // 99 is read as an index and lies past the end of the list, just as -1 lies before its start.
  EXPECT_EQ(MsCompatibilityLevelScript("sales", 99, 15), "");
}

TEST(MsDatabaseScripts, CreateAndDrop) {
  TMsDatabaseSettings settings;
  settings.Collation = "Latin1_General_CI_AS";
  // Picks the level that a version 10 server gives a new database anyway, which is the case where
  // no level statement is written.
  settings.CompatibilityLevel = MsServerCompatibilityLevelIndex(10);
  const QString create =
      MsCreateDatabaseScript("sales", settings, 10, {"(NAME = N'sales', FILENAME = N'c:\\s.mdf')"});
  // Only the beginning is compared. The USE master batch after CREATE DATABASE is where the
  // options script of version 10 starts, and its full text is pinned by the options test. The file
  // specification is passed in ready-made and appears unchanged under ON.
  EXPECT_TRUE(
      create.startsWith("CREATE DATABASE [sales]\r\nON\r\n(NAME = N'sales', FILENAME = N'c:\\s.mdf')\r\n"
                        "COLLATE Latin1_General_CI_AS\r\nGO\r\n\r\nUSE master\r\nGO"))
      << create.toStdString();
  EXPECT_FALSE(create.contains("LOG ON")) << "no clause without files";
  EXPECT_FALSE(create.contains("COMPATIBILITY_LEVEL")) << "the server's own level needs no script";
  // Level 90 differs from the level of a version 10 server, so the create script now has to set
  // it.
  settings.CompatibilityLevel = MsCompatibilityLevelIndex(90);
  EXPECT_TRUE(MsCreateDatabaseScript("sales", settings, 10).contains("SET COMPATIBILITY_LEVEL = 90"));

  // The drop starts from master because a database that the session itself is using cannot be
  // dropped. The two msdb clean-up calls come before the drop on 9 and are absent on 7. The two
  // spaces after sp_delete_database_backuphistory belong to the expected text.
  EXPECT_EQ(MsDropDatabaseScript("sales", 9),
            Statements({"USE master", "EXEC msdb.dbo.sp_delete_database_backuphistory  N'sales'",
                        "EXEC msdb.dbo.sp_clear_dbmaintplan_by_db N'sales'", "DROP DATABASE [sales]"}));
  EXPECT_EQ(MsDropDatabaseScript("sales", 7), Statements({"USE master", "DROP DATABASE [sales]"}));
}

// Every script of every generation cuts into the statements it wrote, each classified; a database
// named a]b'c stays one name in each of them.
TEST(MsDatabaseScripts, SplitAtGoAndClassified) {
  // The second name needs both kinds of escaping: in brackets it is [a]]b'c], in a string literal
  // 'a]b''c'. A slip in either one would cut the name short or split a statement.
  for (const QString& name : {QStringLiteral("sales"), QStringLiteral("a]b'c")}) {
    for (int major : {7, 8, 9, 10, 15}) {
      SCOPED_TRACE(name.toStdString() + " on " + std::to_string(major));
      TMsDatabaseSettings settings;
      settings.CompatibilityLevel = MsCompatibilityLevelIndex(major >= 15 ? 150 : 70);
      // Create and drop are joined by the same blank line that separates batches inside each of
      // them, so the parser sees one continuous script.
      const QString script = MsCreateDatabaseScript(name, settings, major) + QStringLiteral("\r\n\r\n") +
                             MsDropDatabaseScript(name, major);
      const std::vector<TParsed> parsed = Parse(script);
      // Each batch ends in one GO line, so the number of those lines is the number of statements
      // expected. The check is fatal because front and back below need a list that is not empty.
      ASSERT_EQ(int(parsed.size()), int(script.count(QStringLiteral("\r\nGO"))));
      for (const TParsed& p : parsed) {
        EXPECT_FALSE(p.Operation.isEmpty());
        // USE is left out because the scripts also switch to master, which is not the name under
        // test.
        if (p.ObjectType == satDatabase && p.Operation != "Use") {
          EXPECT_EQ(p.Name, name);
        }
        // Procedure calls, such as sp_dboption on 7 or the msdb clean-up before a drop, are
        // classed as miscellaneous. Their names are not compared, since the database is only an
        // argument there.
        if (p.ObjectType == satMiscellaneous) {
          EXPECT_EQ(p.Operation, "Exec");
        }
      }
      EXPECT_EQ(parsed.front().Operation, "Create");
      EXPECT_EQ(parsed.back().Operation, "Drop");
    }
  }
}

TEST_F(MsDatabaseFixture, DialectAnswers) {
  SetVersion(10, 50);
  QString text;
  Db->GetStatementTerminator(text);
  EXPECT_EQ(text, "\r\nGO");
  Db->GetDefaultNameSpaceName(text);
  EXPECT_EQ(text, "dbo");
  // Brackets are added only where a name needs them: for reserved words and function names in any
  // case, and for characters outside a regular identifier. The signs #, @ and $ do not force
  // brackets, and a closing bracket inside the name is doubled.
  EXPECT_EQ(Db->QuoteIdentifier("Total"), "Total");
  EXPECT_EQ(Db->QuoteIdentifier("Name"), "[Name]") << "NAME is one of the reserved words";
  EXPECT_EQ(Db->QuoteIdentifier("#temp"), "#temp");
  EXPECT_EQ(Db->QuoteIdentifier("@v$1"), "@v$1");
  EXPECT_EQ(Db->QuoteIdentifier("a b"), "[a b]");
  EXPECT_EQ(Db->QuoteIdentifier("a]b'c"), "[a]]b'c]");
  EXPECT_EQ(Db->QuoteIdentifier("select"), "[select]") << "a reserved word";
  EXPECT_EQ(Db->QuoteIdentifier("getdate"), "[getdate]") << "a function name";
  // PUBLIC stays bare, unlike the reserved words above.
  EXPECT_EQ(Db->QuoteIdentifier("PUBLIC"), "PUBLIC");
  // With this flag even a regular name such as Total is bracketed. It stays set for the rest of
  // this test, and the next test gets a new database.
  Db->AlwaysQuoteIdentifiers = true;
  EXPECT_EQ(Db->QuoteIdentifier("Total"), "[Total]");
  EXPECT_TRUE(Db->HasSeparateSchemas());
  EXPECT_TRUE(Db->SupportsSQLDump());
  EXPECT_TRUE(Db->SupportsTableTypes());
  EXPECT_FALSE(Db->HasDatabaseDomains());
  EXPECT_EQ(Db->GetGrantModes(), 15);

  TWideStringList types;
  Db->GetDataTypeNames(&types);
  EXPECT_EQ(types.GetCount(), 35);
  SetVersion(7);
  // A second list, so that the 25 names counted for 7.0 cannot be mixed with the 35 of the first
  // call.
  TWideStringList oldTypes;
  Db->GetDataTypeNames(&oldTypes);
  EXPECT_EQ(oldTypes.GetCount(), 25) << "no BIGINT, SQL_VARIANT, XML or the 2008 types on 7.0";
  EXPECT_FALSE(Db->HasSeparateSchemas());
  // Comments are stored as extended properties, which SQL Server has only from 2000 on.
  EXPECT_FALSE(Db->AllowsComments(nullptr));

  // The token is the text between the single quotes of the message, taken whole with its dot. A
  // message without quotes gives an empty token.
  EXPECT_EQ(MsErrorToken("Invalid object name 'dbo.missing'."), "dbo.missing");
  EXPECT_EQ(MsErrorToken("Incorrect syntax near 'FROM'."), "FROM");
  EXPECT_EQ(MsErrorToken("Something else"), "");
}

TEST_F(MsDatabaseFixture, NamesStatusAndOwners) {
  Db->AssignServerName("model");
  EXPECT_FALSE(Db->CanChangeOwner());
  EXPECT_TRUE(Db->IsSystem());
  Db->AssignServerName("MODEL");
  EXPECT_TRUE(Db->CanChangeOwner()) << "the comparison is exact";
  EXPECT_TRUE(Db->IsSystem()) << "msdb, model ... in any case";
  Db->AssignServerName("sales");
  EXPECT_FALSE(Db->IsSystem());
  // UserAccess 0 is single user, as in the options script. Both states share one pair of
  // parentheses and are separated by a single backslash, doubled here only for the C++ literal.
  Db->Settings().UserAccess = 0;
  Db->Settings().ReadOnly = true;
  EXPECT_TRUE(Db->GetFullName(0, false).endsWith(" (Single User\\Read-Only)"))
      << Db->GetFullName(0, false).toStdString();
  // The object name arrives already quoted and is written as it is, while the owner is a bare name
  // that the function quotes: o]k becomes [o]]k].
  EXPECT_EQ(MsOwnerStatement("OBJECT", "[dbo].[t]", "o]k", 9),
            Statements({"ALTER AUTHORIZATION\r\n  ON OBJECT :: [dbo].[t]\r\n  TO [o]]k]"}));
  // On 8 the object and the owner are both string literals of a procedure call, so it is the
  // single quote that is doubled and no brackets are added.
  EXPECT_EQ(MsOwnerStatement("OBJECT", "dbo.t'x", "bob", 8),
            Statements({"EXEC sp_changeobjectowner 'dbo.t''x', 'bob'"}));
  // sp_rename reads the old name as a quoted path but takes the new one literally. The new name
  // therefore gets no brackets, which would become part of it, and only its quote is doubled.
  EXPECT_EQ(MsRenameStatement("[dbo].[t].[a]", "b'c", "COLUMN"),
            Statements({"EXEC sp_rename\r\n  N'[dbo].[t].[a]',\r\n  N'b''c', N'COLUMN'"}));
  // Each level adds a pair of arguments, its type and its name, from the outermost inward.
  EXPECT_EQ(
      MsExtendedPropertyStatement(TMsExtendedPropertyKind::Add, "MS_Description", "it's",
                                  {{"SCHEMA", "dbo"}, {"TABLE", "t"}}),
      Statements({"EXEC sp_addextendedproperty\r\n  N'MS_Description', N'it''s',\r\n  N'SCHEMA', N'dbo',\r\n"
                  "  N'TABLE', N't'"}));
  const TMsPropertyLevels table{{"SCHEMA", "dbo"}, {"TABLE", "t"}};
  // A new object cannot have a stored comment yet, so an empty one needs no statement and a filled
  // one is a plain add without the EXISTS test.
  EXPECT_EQ(MsCommentStatement("", table, true), "") << "a new object without a comment";
  EXPECT_EQ(MsCommentStatement("c", table, true),
            MsExtendedPropertyStatement(TMsExtendedPropertyKind::Add, "MS_Description", "c", table));
  // An existing object's comment is updated where the server holds one and added where not.
  EXPECT_EQ(
      MsCommentStatement("c'd", table, false),
      Statements(
          {"IF EXISTS (SELECT * FROM ::fn_listextendedproperty(N'MS_Description', N'SCHEMA', N'dbo', "
           "N'TABLE', N't', NULL, NULL))\r\n"
           "  EXEC sp_updateextendedproperty\r\n    N'MS_Description', N'c''d',\r\n    N'SCHEMA', N'dbo',\r\n"
           "    N'TABLE', N't'\r\nELSE\r\n"
           "  EXEC sp_addextendedproperty\r\n    N'MS_Description', N'c''d',\r\n    N'SCHEMA', N'dbo',\r\n"
           "    N'TABLE', N't'"}));
  // Clearing the comment of an existing object removes the property instead of storing an empty
  // text.
  EXPECT_TRUE(MsCommentStatement("", table, false)
                  .contains("\r\n  EXEC sp_dropextendedproperty\r\n    N'MS_Description',"));
  // No levels means the property of the database itself. A drop takes no value, so the NULL stands
  // in the place of the first level type.
  EXPECT_EQ(MsExtendedPropertyStatement(TMsExtendedPropertyKind::Drop, "MS_Description", QString(), {}),
            Statements({"EXEC sp_dropextendedproperty\r\n  N'MS_Description',\r\n  NULL"}));
}

TEST_F(MsDatabaseFixture, AlterScriptsByChangeDetail) {
  SetVersion(10);
  Db->AssignServerName("a]b");
  Db->Settings().Collation = "Latin1_General_BIN2";
  Db->Settings().CompatibilityLevel = MsCompatibilityLevelIndex(90);
  QString text;
  // The third argument is the change detail that selects the script: 112 the collation, 6 the
  // options, 1 the compatibility level.
  TModifyItem collation(2, QString(), 112), options(2, QString(), 6), level(2, QString(), 1);
  // One string serves all three calls. Each call has to replace its content, because appended text
  // would fail the next comparison.
  Db->GetAlterPropertyScript(&collation, text);
  EXPECT_EQ(text, Statements({"ALTER DATABASE [a]]b]\r\nCOLLATE Latin1_General_BIN2"}));
  Db->GetAlterPropertyScript(&options, text);
  // Compared with the database's own options script, so this checks only that the detail leads
  // there; the wording is pinned by the options tests.
  EXPECT_EQ(text, Db->GetOptionsScript());
  Db->GetAlterPropertyScript(&level, text);
  EXPECT_EQ(text, Statements({"ALTER DATABASE [a]]b]\r\n  SET COMPATIBILITY_LEVEL = 90"}));
}

TEST(MsDatabaseDates, CatalogTextsOfEachKind) {
  // The fraction is read as milliseconds and may be missing, and the date and time may be
  // separated by a space or a T. Other orders of day and month, and an empty text, give an invalid
  // date instead of a guess.
  EXPECT_EQ(MsDateTimeFromText("2012-06-28 08:36:30.123"),
            QDateTime(QDate(2012, 6, 28), QTime(8, 36, 30, 123)));
  EXPECT_EQ(MsDateTimeFromText("2012-06-28 08:36:30"), QDateTime(QDate(2012, 6, 28), QTime(8, 36, 30)));
  EXPECT_EQ(MsDateTimeFromText("2012-06-28T08:36:30"), QDateTime(QDate(2012, 6, 28), QTime(8, 36, 30)));
  EXPECT_FALSE(MsDateTimeFromText("28/06/2012").isValid());
  EXPECT_FALSE(MsDateTimeFromText("").isValid());
}

TEST(MsDatabasePrivileges, CatalogRowsGivePrivileges) {
  struct TCase {
    const char* Type;
    const char* State;
    bool Login;
    int Privilege, Kind;
  };
  // The type code gives the privilege and the state gives the kind: G is 0, W is 1, and both D and
  // R are 2. Spaces around the code are ignored, as in " UP ". CL is privilege 31 for a database
  // principal but nothing for a login. An unknown code or state voids the whole row to privilege 0
  // and kind -1, even when the other half is known.
  const TCase cases[] = {
      {"SL", "G", false, 1, 0},  {" UP ", "W", false, 3, 1}, {"EX", "D", false, 23, 2},
      {"VW", "R", false, 30, 2}, {"CL", "G", false, 31, 0},  {"CL", "G", true, 0, -1},
      {"XX", "G", false, 0, -1}, {"SL", "Q", false, 0, -1},
  };
  for (const TCase& c : cases) {
    const TMsPrivilege p = MsPrivilegeOf2005Row(c.Type, c.State, c.Login);
    EXPECT_EQ(p.Privilege, c.Privilege) << c.Type << c.State;
    EXPECT_EQ(p.Kind, c.Kind) << c.Type << c.State;
  }
  // The older catalog gives numbers for the same result: 197 with 204 is privilege 3 of kind 1,
  // exactly what UP with W gives above. An unknown action again gives privilege 0.
  EXPECT_EQ(MsPrivilegeOf2000Row(197, 204).Privilege, 3);
  EXPECT_EQ(MsPrivilegeOf2000Row(197, 204).Kind, 1);
  EXPECT_EQ(MsPrivilegeOf2000Row(224, 206).Kind, 2);
  EXPECT_EQ(MsPrivilegeOf2000Row(1, 205).Privilege, 0);
}

TEST_F(MsDatabaseFixture, SchemaListsFollowTheServerVersion) {
  // The schema belongs to this test body and only refers to Db, so it is gone before TearDown
  // frees the database.
  auto schema = MakeOwned<TMsNameSpace>(Db);
  struct TCase {
    int Major;
    bool Domains, Synonyms, Sequences;
  };
  for (const TCase& c :
       {TCase{8, false, false, false}, TCase{9, true, true, false}, TCase{11, true, true, true}}) {
    // One schema object is asked again after each change, so its answers must come from the host's
    // version at the time of the call.
    SetVersion(c.Major);
    EXPECT_TRUE(schema->SupportsViews());
    EXPECT_TRUE(schema->SupportsFunctions()) << "not connected";
    EXPECT_EQ(schema->SupportsDomains(), c.Domains) << c.Major;
    EXPECT_EQ(schema->SupportsSynonyms(), c.Synonyms) << c.Major;
    EXPECT_EQ(schema->SupportsSequences(), c.Sequences) << c.Major;
    // CanCreate judges the version it is given, not the one set on the host.
    EXPECT_EQ(schema->CanCreate(PackServerVersion(c.Major, 0, 0, 0)), c.Major >= 9);
  }
  EXPECT_FALSE(schema->SupportsUDFs()) << "extended procedures only in master";
  // The mixed case shows that master is recognised whatever its spelling.
  Db->AssignServerName("Master");
  EXPECT_TRUE(schema->SupportsUDFs());

  // Every schema of a system database is a system object; these tests are about a user database.
  Db->AssignServerName("sales");
  SetVersion(9);
  schema->AssignServerName("Sys");
  EXPECT_TRUE(schema->IsSystem());
  // The version stays 8 from here to the end of the test.
  SetVersion(8);
  EXPECT_FALSE(schema->IsSystem()) << "sys is a schema of its own only from 2005";
  schema->AssignServerName("db_owner");
  EXPECT_TRUE(schema->IsSystem());
  schema->AssignServerName("dbo");
  EXPECT_FALSE(schema->CanChangeOwner());
  EXPECT_FALSE(schema->UsesOwnScriptGenerator());
  // The definition is still CREATE SCHEMA although the version is 8, so GetDefinition does not
  // check the version; a caller has to ask CanCreate first. The bracket in the name is doubled as
  // in every quoted name.
  schema->AssignServerName("sales]x");
  QString text;
  schema->GetDefinition(text);
  EXPECT_EQ(text, "CREATE SCHEMA [sales]]x]\r\nGO");
  schema->GetTypeKeyword(1, text);
  EXPECT_EQ(text, "SCHEMA ::");
  EXPECT_EQ(GetSecurableClassCode(schema.get()), "3");
  EXPECT_EQ(GetSecurableClassCode(Db), "0");
  EXPECT_EQ(ObjectTypeCodeToClass("sch"), TMsNameSpace::ClassRef());
}

TEST(MsDataContainer, PagingAndComparisonTerms) {
  TVGVersion v2008, v2012;
  v2008.SetVersion(10, 50, 0, 0);
  v2012.SetVersion(11, 0, 0, 0);
  // The containers are given pointers to the versions, which are declared first and so outlive
  // them.
  TMsSQLDataContainerImp on2008(&v2008), on2012(&v2012);
  QString text;
  on2008.GetStructureSelect("[dbo].[t]", text);
  EXPECT_EQ(text, "SELECT TOP 0 * FROM [dbo].[t]");
  // The arguments are an offset of 20 and a page of 10. TOP cannot skip rows, so it fetches 20 +
  // 10 = 30, and the first 20 are still in the result. The order columns are dropped in this form.
  on2008.GetOrderedPagedSelect("[dbo].[t]", 20, 10, {"[a]", "[b]"}, text);
  EXPECT_EQ(text, "SELECT TOP 30 * FROM [dbo].[t]") << "TOP paging before 2012, also with an order";
  on2012.GetOrderedPagedSelect("[dbo].[t]", 20, 10, {"[a]", "[b]"}, text);
  EXPECT_EQ(text, "SELECT * FROM [dbo].[t] ORDER BY [a], [b] OFFSET 20 ROWS FETCH NEXT 10 ROWS ONLY");
  // OFFSET and FETCH are part of ORDER BY, so without order columns even 2012 falls back to TOP.
  on2012.GetOrderedPagedSelect("[dbo].[t]", 20, 10, {}, text);
  EXPECT_EQ(text, "SELECT TOP 30 * FROM [dbo].[t]");
  EXPECT_FALSE(on2012.SupportsTruncate());

  struct TCase {
    const char* Type;
    int Major;
    const char* Order;
  };
  // Character columns are ordered by a binary collation so that the order does not depend on the
  // column's own. From 9 on they are cast to nvarchar(max) first; 8 has no such type and uses the
  // older BIN collation, and 7 has no COLLATE at all. A uniqueidentifier is ordered as text
  // because the server compares its bytes in an order of its own. Type names match in any case.
  const TCase cases[] = {
      {"nvarchar", 9, "CAST([k] AS nvarchar(max)) COLLATE Latin1_General_BIN2 ASC"},
      {"VARCHAR", 16, "CAST([k] AS nvarchar(max)) COLLATE Latin1_General_BIN2 ASC"},
      {"char", 8, "[k] COLLATE Latin1_General_BIN ASC"},
      {"varchar", 7, "[k] ASC"},
      {"uniqueidentifier", 10, "CAST([k] AS char(36)) COLLATE Latin1_General_BIN2 ASC"},
      {"int", 10, "[k] ASC"},
      {"datetime2", 10, "[k] ASC"},
  };
  for (const TCase& c : cases) EXPECT_EQ(MsComparisonOrderTerm("[k]", c.Type, c.Major), c.Order) << c.Type;
  // A converted column loses its name, so the term gives it back with AS. Style 121 writes the
  // fraction of a second in full, and types that need no conversion are selected as they are.
  EXPECT_EQ(MsComparisonSelectTerm("[k]", "uniqueidentifier"), "CAST([k] AS char(36)) AS [k]");
  EXPECT_EQ(MsComparisonSelectTerm("[d]", "datetimeoffset"), "CONVERT(nvarchar(40), [d], 121) AS [d]");
  EXPECT_EQ(MsComparisonSelectTerm("[d]", "time"), "CONVERT(nvarchar(40), [d], 121) AS [d]");
  EXPECT_EQ(MsComparisonSelectTerm("[n]", "decimal"), "[n]");
}

TEST(MsClassManager, ModuleClassesAndWords) {
  auto manager = CreateClassManager(TMsClassManager::ClassRef());
  const auto* methods = manager->ClassMethods();
  QString text;
  methods->GetServerKindId(text);
  EXPECT_EQ(text, "mssql");
  methods->GetServerDisplayName(text);
  EXPECT_EQ(text, "MS SQL Server");
  for (const char* name : {"master", "MSDB", "Model", "tempdb"})
    EXPECT_TRUE(methods->IsSystemDatabase(name)) << name;
  EXPECT_FALSE(methods->IsSystemDatabase("sales"));
  EXPECT_TRUE(manager->IsReservedWordOrDataType("nonclustered"));
  EXPECT_TRUE(manager->IsFunctionName("@@ROWCOUNT"));
  EXPECT_TRUE(manager->IsFunctionName("getdate")) << "without regard to case";
  auto options = CreateConnectionOptions(methods->GetConnectionOptionsClass());
  EXPECT_NE(dynamic_cast<TMsConnectionOptions*>(options.get()), nullptr);
  std::unique_ptr<TDBACoreIdentManager> ident = methods->CreateIdentManager();
  EXPECT_EQ(ident->GetOpenQuote(), u'[');
  EXPECT_EQ(ident->GetCloseQuote(), u']');

  TMsConnectionOptions windows;
  windows.SetHost("db1");
  // The login stays stored while Windows authentication is on and is only left out of the caption.
  // It returns in "sa@db1" below without being set again.
  windows.SetLogin("sa");
  windows.WriteIsWindowsAuth(true);
  TMsSQLServerCaptionBuilder caption(&windows);
  caption.BuildCaption(true, false, text);
  EXPECT_EQ(text, "db1 (Windows authentication)") << "no login with Windows authentication";
  windows.WriteIsWindowsAuth(false);
  caption.BuildCaption(true, false, text);
  EXPECT_EQ(text, "sa@db1");
}

// A procedure call's return-status row becomes message lines: the status, each output parameter by
// its label, NULL for a null.
TEST(MsDataset, ReturnStatusRowBecomesMessages) {
  TDataSet row;
  // A null label leaves the display label unset, as for the status column.
  auto add = [&row](const char* name, const char* label) {
    auto field = std::make_unique<TStringField>(QString::fromLatin1(name));
    if (label) field->SetDisplayLabel(QString::fromLatin1(label));
    row.AddField(std::move(field));
  };
  // The name of this column marks a return-status row: the dataset with only an "id" column below
  // is not taken for one.
  add("Velmora_Internal_Return_Status", nullptr);
  add("p1", "@total");
  add("p2", "@note");
  row.Open();
  row.Append();
  row.Fields(0)->SetAsString("0");
  // The third field is never set, so it stays null and must come out as the word NULL and not as
  // an empty text.
  row.Fields(1)->SetAsString("5");
  row.Post();
  row.First();
  ASSERT_TRUE(TMsDataset::HasReturnStatus(&row));
  QStringList lines;
  TMsDataset::CollectReturnValues(&row, lines);
  EXPECT_EQ(lines, QStringList({"Return status = 0", "@total = 5", "@note = NULL"}));

  TDataSet other;
  other.AddField(std::make_unique<TStringField>("id"));
  EXPECT_FALSE(TMsDataset::HasReturnStatus(&other));
}

}  // namespace
