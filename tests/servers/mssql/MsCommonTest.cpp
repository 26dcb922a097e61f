// The MS SQL module's shared routines and tables: the keyword search, sizes, quoting helpers, the
// EXECUTE AS clause, object-type codes, routine headers, event captions and the word lists.

#include "MsSQLAssemblyReflector.h"
#include "MsSQLClassManager.h"
#include "MsSQLCommon.h"
#include "MsSQLKeywords.h"

#include <QLocale>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Positions count from 1, and 0 means not found: in "SELECT 'AS' AS x" the quoted AS starts at 9
// and is skipped, so the answer is 13. Without the whole-word flag the AS inside HASH counts, at
// 21. Start is the first position looked at, so a search from 4 passes over the AS at 3 and finds
// the one at 8. An unclosed string hides the rest of the text, an empty word is not found, and
// letter case matters.
TEST(MsCommon, FindKeywordSkipsStringsNamesAndComments) {
  struct TCase {
    const char* Text;
    const char* Word;
    bool Whole;
    int Start;
    int Expected;
  };
  const TCase cases[] = {
      {"SELECT 'AS' AS x /* AS */", "AS", true, 1, 13},
      {"SELECT [AS] , \"AS\" AS x", "AS", true, 1, 20},
      {"-- AS\r\nSELECT a AS b", "AS", true, 1, 17},
      {"CREATE PROC p WITH HASH", "AS", true, 1, 0},
      {"CREATE PROC p WITH HASH", "AS", false, 1, 21},
      {"a AS b AS c", "AS", true, 4, 8},
      {"x*AS/y", "AS", true, 1, 3},
      {"ALIAS", "AS", true, 1, 0},
      {"SELECT 'unclosed AS", "AS", true, 1, 0},
      {"anything", "", true, 1, 0},
      {"select as", "AS", true, 1, 0},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(MsFindKeyword(QString::fromUtf8(c.Text), QString::fromUtf8(c.Word), c.Whole, c.Start),
              c.Expected)
        << c.Text << " / " << c.Word;
}

TEST(MsCommon, RoutineBodySkipsExecuteAs) {
  // Two AS words stand outside the string here, the one of EXECUTE AS at 40 and the body's at 49;
  // taking the first would cut the header inside its WITH clause.
  const QString proc = QStringLiteral("CREATE PROCEDURE p @a int WITH EXECUTE AS OWNER AS SELECT 'AS' AS x");
  EXPECT_EQ(FindRoutineBodyAs(proc), 49);
  // With the flag set, the header stops before the body's AS and opens a comment there; without
  // it, the header keeps the AS and the begin after it.
  EXPECT_EQ(GetRoutineHeader(proc, true), "CREATE PROCEDURE p @a int WITH EXECUTE AS OWNER /*");
  // Lower-case keywords must be found as well, although MsFindKeyword itself tells "as" from "AS".
  const QString function = QStringLiteral("create function f() returns int as begin return 1 end");
  EXPECT_EQ(FindRoutineBodyAs(function), 33);
  EXPECT_EQ(GetRoutineHeader(function, false), "create function f() returns int as begin");
  // A text without a body comes back unchanged, with no comment opener added even though the flag
  // is set.
  EXPECT_EQ(GetRoutineHeader(QStringLiteral("no body here"), true), "no body here");
}

TEST(MsCommon, FormatSize) {
  // The size is written with the locale's decimal separator, so the expected texts are built from
  // the same locale instead of a fixed point.
  const QChar point = QLocale().decimalPoint().at(0);
  auto size = [point](const char* whole, const char* fraction, const char* unit) {
    return QString::fromLatin1(whole) + point + QString::fromLatin1(fraction) + u' ' +
           QString::fromLatin1(unit);
  };
  // 1536 / 1024 gives 1.5 KB. The unit moves up once the value reaches 1024 of the smaller one, so
  // 1048576 bytes are 1.0 MB and not 1024.0 KB; zero is still shown in KB.
  EXPECT_EQ(MsFormatSize(1536), size("1", "5", "KB"));
  EXPECT_EQ(MsFormatSize(1048576), size("1", "0", "MB"));
  EXPECT_EQ(MsFormatSize(102400), size("100", "0", "KB"));
  EXPECT_EQ(MsFormatSize(1073741824), size("1", "0", "GB"));
  EXPECT_EQ(MsFormatSize(0), size("0", "0", "KB"));
}

TEST(MsCommon, QuotingHelpersDoubleTheirQuotes) {
  // Each helper doubles just the character that would close its own quotes: brackets double "]"
  // and leave the apostrophe alone, strings do the reverse.
  EXPECT_EQ(MsQuoteName("a]b'c"), "[a]]b'c]");
  EXPECT_EQ(MsQuoteString("a]b'c"), "'a]b''c'");
  EXPECT_EQ(MsUnicodeLiteral("it's"), "N'it''s'");
  EXPECT_EQ(QuoteOrNull(""), "NULL");
  EXPECT_EQ(QuoteOrNull("o'k"), "'o''k'");
  EXPECT_EQ(BracketQualifiedName("dbo.a.b"), "[dbo].[a.b]") << "split at the first dot only";
  EXPECT_EQ(BracketQualifiedName("s].x.t"), "[s]]].[x.t]");
  EXPECT_EQ(UndoubleSingleQuotes(DoubleSingleQuotes("'a''b'")), "'a''b'");
  EXPECT_EQ(StripEnclosingChars("[x]"), "x");
  EXPECT_EQ(WrapInMaster(QString(), "db"), "") << "an empty script stays empty";
  EXPECT_EQ(WrapInMaster("EXEC x\r\nGO", "a]b"),
            "USE master\r\nGO\r\n\r\nEXEC x\r\nGO\r\n\r\nUSE [a]]b]\r\nGO");
  // The true passed with the first statement drops the old text; the second call, without it,
  // appends after the GO and a blank line.
  QString script = "old";
  MsAppendStatement(script, "SELECT 1", true);
  MsAppendStatement(script, "SELECT 2");
  EXPECT_EQ(script, "SELECT 1\r\nGO\r\n\r\nSELECT 2\r\nGO");
  QString keyword = "SCHEMA";
  MsAppendGrantClassSeparator(keyword, 1);
  EXPECT_EQ(keyword, "SCHEMA ::");
  // All bits of the mask must be set: 0b1010 shares only 0b0010 with 0b0110, so one common bit is
  // not enough.
  EXPECT_TRUE(HasAllFlags(0b1110, 0b0110));
  EXPECT_FALSE(HasAllFlags(0b1010, 0b0110));
}

TEST(MsCommon, TrimsBlankLines) {
  // Blank lines go, spaces included, but the spaces of a line that has text stay, whether they
  // trail it or indent it.
  EXPECT_EQ(MsTrimTrailingLineBreaks("text  \r\n"), "text  ");
  EXPECT_EQ(MsTrimTrailingLineBreaks("a\r\n  \r\n"), "a");
  EXPECT_EQ(MsTrimLeadingBlankLines("  \r\n\r\n  a\r\nb"), "  a\r\nb");
  EXPECT_EQ(MsTrimBlankLines("\r\n x \r\n\r\n"), " x ");
}

TEST(MsCommon, ExecuteAsClause) {
  // Caller is the case that yields no clause at all. A principal's own id, such as 5, yields its
  // name as a quoted string.
  EXPECT_EQ(MsExecAsClause(cMsExecAsCaller, QString()), "");
  EXPECT_EQ(MsExecAsClause(cMsExecAsSelf, QString()), "EXEC AS SELF");
  EXPECT_EQ(MsExecAsClause(cMsExecAsOwner, QString()), "EXEC AS OWNER");
  EXPECT_EQ(MsExecAsClause(5, "o'brien"), "EXEC AS 'o''brien'");
  EXPECT_EQ(MsExecAsPrincipalName(5, "bob"), "bob");
  // The reserved words are matched whatever their case; another name gives back the id passed as
  // the second argument.
  EXPECT_EQ(MsExecAsPrincipalId("owner"), cMsExecAsOwner);
  EXPECT_EQ(MsExecAsPrincipalId("Self"), cMsExecAsSelf);
  EXPECT_EQ(MsExecAsPrincipalId("bob", 7), 7);
}

TEST(MsCommon, ObjectTypeCodesAndSmallValues) {
  // Codes are trimmed and matched without regard to case, and several codes can share a class. An
  // empty or unknown code gives an empty name, not an error.
  const std::pair<const char*, const char*> codes[] = {
      {"U", "TMsTable"},
      {" u ", "TMsTable"},
      {"it", "TMsTable"},
      {"PK", "TMsIndex"},
      {"UQ", "TMsIndex"},
      {"fn", "TMsFunction"},
      {"TA", "TMsCLRTrigger"},
      {"SCH", "TMsNameSpace"},
      {"XML_SCH", "TMsXmlSchemaCollection"},
      {"SP", "TMsRLSPolicy"},
      {"", ""},
      {"ZZ", ""},
  };
  for (const auto& [code, name] : codes) EXPECT_EQ(MsObjectTypeCodeClassName(code), name) << code;
  EXPECT_FALSE(ObjectTypeCodeToClass("ZZ"));

  // The logical name wins when there is one; with it cleared, the device falls back to its
  // physical path as a DISK clause.
  TMsBackupDeviceInfo device;
  device.LogicalName = "bk";
  EXPECT_EQ(device.GetSQLText(), "[bk]");
  device.LogicalName.clear();
  device.PhysicalName = "c:\\b.bak";
  EXPECT_EQ(device.GetSQLText(), "DISK = 'c:\\b.bak'");
  // A list of n boundary values yields n + 1 captions, so three values give four, while an empty
  // list yields none rather than one unbounded range.
  EXPECT_EQ(MsGetPartitionRangeCaptions({"10"}), QStringList({"Less than [10]", "Greater than [10]"}));
  EXPECT_EQ(MsGetPartitionRangeCaptions({"1", "5", "9"}),
            QStringList({"Less than [1]", "From [1] to [5]", "From [5] to [9]", "Greater than [9]"}));
  EXPECT_TRUE(MsGetPartitionRangeCaptions({}).isEmpty());
  // The stale entry shows that the list is emptied, not just left without additions.
  QStringList servers{"stale"};
  MsEnumerateServers(4, servers);
  EXPECT_TRUE(servers.isEmpty());
}

TEST(MsCommon, TablesAndEventCaptions) {
  EXPECT_EQ(MsDDLEvents.size(), 234);
  EXPECT_EQ(MsDDLEvents.first(), "CREATE_APPLICATION_ROLE");
  // Captions are capitalized word by word; in a DDL_ name both DDL and GDR stay in capitals, while
  // in an AUDIT_ name GDR becomes Gdr.
  EXPECT_EQ(MsDDLEventCaption("CREATE_APPLICATION_ROLE"), "Create Application Role");
  EXPECT_EQ(MsDDLEventCaption("DDL_GDR_SERVER_EVENTS"), "DDL GDR Server Events");
  EXPECT_EQ(MsDDLEventCaption("AUDIT_SCHEMA_OBJECT_GDR_EVENT"), "Audit Schema Object Gdr Event");
  EXPECT_EQ(MsMessageSeverities.size(), 26);
  // The argument is the server's major version, and its own level comes last in the list.
  EXPECT_EQ(MsCompatibilityLevelsOf(7), QStringList({"60", "65", "70"}));
  EXPECT_EQ(MsCompatibilityLevelsOf(10).last(), "100");
  EXPECT_EQ(MsCompatibilityLevelsOf(15).last(), "150");
  EXPECT_EQ(MsCompatibilityLevelsOf(16).last(), "160");
  EXPECT_EQ(MsCompatibilityLevelIndex(65), 1);
  EXPECT_EQ(MsCompatibilityLevelIndex(75), -1);
  // An option's index stays the same across versions: one that a version lacks leaves an empty
  // entry instead of shifting those after it.
  EXPECT_EQ(MsDatabaseOptionNames(9)[21], "");
  EXPECT_EQ(MsDatabaseOptionNames(10)[21], "ENCRYPTION");
  EXPECT_EQ(MsDatabaseOptionNames(8)[15], "");
  EXPECT_EQ(MsDatabaseOptionNames(7)[7], "");
}

TEST(MsKeywords, ListsHoldEachWordOnce) {
  const QStringList functions = MsFunctionNamesText().split(u',');
  const QStringList reserved = MsReservedWordsText().split(u',');
  const QStringList types = MsDataTypeNamesText().split(u',');
  EXPECT_EQ(types.size(), 35);
  EXPECT_TRUE(functions.first().startsWith("@@"));
  for (const QStringList* list : {&functions, &reserved, &types}) {
    QSet<QString> seen;
    for (const QString& word : *list) {
      EXPECT_FALSE(word.isEmpty());
      EXPECT_FALSE(word.contains(u' '));
      // Words are compared in upper case, so two spellings that differ only in case count as a
      // duplicate.
      EXPECT_FALSE(seen.contains(word.toUpper())) << word.toStdString();
      seen.insert(word.toUpper());
    }
  }
  // Two names of the list ran together; each stands on its own.
  EXPECT_FALSE(functions.contains("sp_MSpublishdbsp_MSrefcnt"));
  EXPECT_TRUE(functions.contains("sp_MSrefcnt"));
  EXPECT_TRUE(reserved.contains("NONCLUSTERED"));
}

}  // namespace

// The CLR assembly inspector of the kind is the null one: an assembly handed to it is never
// loaded, so it is never ready and lists nothing (lists given to it are emptied). Without the
// kind current the routines do nothing.
TEST(MsAssemblyReflector, TheKindsInspectorNeverLoadsAnAssembly) {
  const std::unique_ptr<TDBACoreClassManager> manager = CreateClassManager(TMsClassManager::ClassRef());
  // Runs twice, with the kind current and without it; only the result of MsEnsureReflector may
  // differ between the two runs.
  const auto check = [](bool ensured) {
    EXPECT_EQ(MsEnsureReflector(), ensured);
    // "MZ" and the start of a PE header, as the catalog's assembly image would begin.
    MsReflectorLoadAssembly(QStringLiteral("TVqQAAMAAAAEAAAA//8AALgAAAAAAAAAQAAAAAAAAAA="));
    EXPECT_FALSE(MsReflectorIsReady());
    QStringList list = {QStringLiteral("stale")};
    MsReflectorGetClasses(list);
    EXPECT_TRUE(list.isEmpty());
    list = {QStringLiteral("stale")};
    MsReflectorGetMethods(list, QStringLiteral("Sales.Procedures"), true);
    EXPECT_TRUE(list.isEmpty());
  };
  // Only a plain pointer is handed over: the local manager keeps ownership, so it has to outlive
  // its time as the current one.
  SetCurrentClassManager(manager.get());
  ASSERT_NE(MsCurrentReflector(), nullptr);
  EXPECT_NE(dynamic_cast<TMsNullAssemblyReflector*>(MsCurrentReflector()), nullptr);
  check(true);
  EXPECT_FALSE(MsCurrentReflector()->IsLoaded());
  SetCurrentClassManager(nullptr);
  EXPECT_EQ(MsCurrentReflector(), nullptr);
  check(false);
}
