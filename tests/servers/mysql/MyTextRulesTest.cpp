// The MySQL module's rules that need no server: version texts (MariaDB mapped onto the MySQL
// line), literals, account names, table options, version comments and delimiters, the
// foreign-key check, the stored connection options and the class manager's answers.

#include <gtest/gtest.h>

#include "DBAMySQLDictionary.h"
#include "DBAMySQLHost.h"
#include "MySQLClassManager.h"
#include "uMySQLCommon.h"
#include "uMySQLConnection.h"
#include "uPropertySuite.h"
#include "uSAMySQL.h"
#include "uStorer.h"
#include "uVersion.h"

namespace {

TEST(MyTextRules, VersionTextsMapMariaDBOntoMySQL) {
  const struct {
    const char* text;
    int major, minor, release;
    bool mariaDB;
    int trueMajor, trueMinor, trueRelease;
  } cases[] = {
      {"10.1.44-MariaDB", 5, 6, 44, true, 10, 1, 44},
      {"10.6.12-MariaDB", 5, 7, 12, true, 10, 6, 12},
      {"11.2.2-MariaDB", 11, 2, 2, true, 11, 2, 2},
      {"8.0.36", 8, 0, 36, false, 0, 0, 0},
      {"10.0.38-MariaDB-0ubuntu0.16.04.1", 5, 5, 38, true, 10, 0, 38},
      {"5.5.5-10.11.6-MariaDB-0+deb12u1", 5, 5, 5, true, 5, 5, 5},
  };
  for (const auto& c : cases) {
    // The numbers start at -1, which no row expects, so a value the parser failed to write shows
    // up as a mismatch.
    int major = -1, minor = -1, release = -1;
    bool mariaDB = false;
    // The true version starts non-zero on purpose. The 8.0.36 row expects 0, which holds only if
    // the parser clears this value for a server that is not MariaDB.
    TVGVersion trueVersion(PackVersionNumber(1, 2, 3, 4));
    TMyConnection::ParseServerVersionText(QString::fromLatin1(c.text), major, minor, release, mariaDB,
                                          trueVersion);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
    EXPECT_EQ(release, c.release);
    EXPECT_EQ(mariaDB, c.mariaDB);
    EXPECT_EQ(trueVersion.GetValue(),
              c.mariaDB ? PackVersionNumber(c.trueMajor, c.trueMinor, c.trueRelease, 0) : 0);
  }
  // No three numbers: the numbers stay as given.
  int major = 7, minor = 8, release = 9;
  // Starting from true makes the check below prove that the flag is reset even when the text holds
  // no version.
  bool mariaDB = true;
  TVGVersion trueVersion;
  TMyConnection::ParseServerVersionText(QStringLiteral("unknown"), major, minor, release, mariaDB,
                                        trueVersion);
  // Packing the three numbers into one value checks in a single comparison that none of them was
  // touched.
  EXPECT_EQ(PackVersionNumber(major, minor, release, 0), PackVersionNumber(7, 8, 9, 0));
  EXPECT_FALSE(mariaDB);
}

// With backslash escapes a quote becomes \' and a backslash is doubled. In NoBackslash mode only
// the single quote is special and is doubled, and everything else, line breaks included, goes into
// the literal as it is.
TEST(MyTextRules, StringLiteralsForBothEscapeModes) {
  const struct {
    QString text;
    const char* backslash;
    // A null pointer here skips the NoBackslash check for that row, so the row of NUL, character
    // 26 and backspace pins the backslash form only.
    const char* noBackslash;
  } cases[] = {
      {QStringLiteral("O'Brien"), "'O\\'Brien'", "'O''Brien'"},
      {QStringLiteral("a\\b"), "'a\\\\b'", "'a\\b'"},
      // A trailing backslash must not escape the closing quote.
      {QStringLiteral("x\\"), "'x\\\\'", "'x\\'"},
      {QStringLiteral("\"q\""), "'\\\"q\\\"'", "'\"q\"'"},
      {QStringLiteral("l1\nl2\tt\r"), "'l1\\nl2\\tt\\r'", "'l1\nl2\tt\r'"},
      {QString(QChar(0)) + QChar(26) + QChar(8), "'\\0\\Z\\b'", nullptr},
      // Control characters without an escape stay as they are.
      {QString(QChar(1)), "'\x01'", "'\x01'"},
      {QStringLiteral("Grüße 😀"), "'Grüße 😀'", "'Grüße 😀'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // Called without a mode, the function uses backslash escapes. The expected texts are read as
    // UTF-8 because the last row holds umlauts and an emoji, which must pass through unescaped.
    EXPECT_EQ(MySQLQuoteString(c.text), QString::fromUtf8(c.backslash));
    if (c.noBackslash) {
      EXPECT_EQ(MySQLQuoteString(c.text, TMySQLEscapeMode::NoBackslash), QString::fromUtf8(c.noBackslash));
    }
  }
  // The single-character form returns just the escaped character, without surrounding quotes.
  EXPECT_EQ(MySQLEscapeChar(u'\''), QStringLiteral("\\'"));
  EXPECT_EQ(MySQLEscapeChar(u'x'), QStringLiteral("x"));
}

// An account is split at the "@" between user and host, which is the last one in a@b@host. Single
// quotes and back quotes around either part are removed, a doubled quote inside is halved, and an
// empty host becomes "%".
TEST(MyTextRules, AccountNamesSplitAndQuote) {
  const struct {
    const char* account;
    // Decides what happens to a text without "@". With false, "bare" is taken as the user and the
    // host becomes "%"; with true, both results are emptied.
    bool clear;
    const char* user;
    const char* host;
  } cases[] = {
      {"'root'@''", false, "root", "%"},
      {"root@localhost", true, "root", "localhost"},
      {"`app`@`10.0.0.%`", true, "app", "10.0.0.%"},
      {"'it''s'@'h'", true, "it's", "h"},
      // A user name may hold "@": quoted, or unquoted as CURRENT_USER() prints it.
      {"'a@b'@'host'", true, "a@b", "host"},
      {"a@b@host", true, "a@b", "host"},
      {"bare", false, "bare", "%"},
      {"bare", true, "", ""},
      {"''@''", true, "", "%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    // Both results start with text that no row expects, so the row that wants them empty fails if
    // the function returns without writing them.
    QString user = QStringLiteral("x"), host = QStringLiteral("y");
    SplitAccountName(QString::fromUtf8(c.account), user, host, c.clear);
    EXPECT_EQ(user, QString::fromUtf8(c.user));
    EXPECT_EQ(host, QString::fromUtf8(c.host));
  }
  EXPECT_EQ(FormatAccountName(QStringLiteral("root"), QStringLiteral("%"), true),
            QStringLiteral("'root'@'%'"));
  // Without quoting the parts are joined as they are.
  EXPECT_EQ(FormatAccountName(QStringLiteral("root"), QStringLiteral("%"), false), QStringLiteral("root@%"));
  // A quote in a name cannot end the literal early.
  EXPECT_EQ(FormatAccountName(QStringLiteral("o'x"), QStringLiteral("h\\"), true),
            QStringLiteral("'o\\'x'@'h\\\\'"));
  // The same account in NoBackslash mode: the quote is doubled, and the backslash stays single
  // because it cannot escape the closing quote there.
  EXPECT_EQ(
      FormatAccountName(QStringLiteral("o'x"), QStringLiteral("h\\"), true, TMySQLEscapeMode::NoBackslash),
      QStringLiteral("'o''x'@'h\\'"));
}

// Options are looked up by name in the tail of a CREATE TABLE text. The name matches in either
// case, as "engine" shows, a quoted value is returned with its quotes, and an option that is not
// there gives an empty text.
TEST(MyTextRules, TableOptions) {
  // The comment value holds "cost=" and a second "ENGINE=" as bait. A plain text search would find
  // an option named cost, which the table does not have.
  const QString create = QStringLiteral(
      ") ENGINE=InnoDB AUTO_INCREMENT=5 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci "
      "ROW_FORMAT=COMPACT "
      "COMMENT='cost=high, ENGINE=none' CONNECTION='mysql://u@h/db/t'");
  const struct {
    const char* name;
    const char* value;
  } cases[] = {
      {"ROW_FORMAT", "COMPACT"},
      {"engine", "InnoDB"},
      {"AUTO_INCREMENT", "5"},
      {"CHARSET", "utf8mb4"},
      {"COLLATE", "utf8mb4_general_ci"},
      // Quoted values run to their closing quote; text inside them names no option.
      {"COMMENT", "'cost=high, ENGINE=none'"},
      {"CONNECTION", "'mysql://u@h/db/t'"},
      {"cost", ""},
      // Only whole option names: FORMAT is part of ROW_FORMAT.
      {"FORMAT", ""},
      {"MAX_ROWS", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtractTableOption(create, QString::fromLatin1(c.name)), QString::fromLatin1(c.value))
        << c.name;
  // Here the option is the whole text, with nothing before its name and nothing after its value to
  // mark the ends.
  EXPECT_EQ(ExtractTableOption(QStringLiteral("ENGINE=MyISAM"), QStringLiteral("ENGINE")),
            QStringLiteral("MyISAM"));
}

TEST(MyTextRules, VersionCommentsAndDelimiters) {
  // The number in the comment is the major version followed by two digits each for minor and
  // release: 4.1.0 gives 40100 and 5.0.3 gives 50003. The %s is left in place for the clause.
  EXPECT_EQ(MySQLVersionComment(4, 1, 0), QStringLiteral("/*!40100 %s*/"));
  const QString clause = QStringLiteral("DEFAULT CHARACTER SET utf8mb4");
  EXPECT_EQ(MySQLVersionedText(clause, 4, 1, 0, true),
            QStringLiteral("/*!40100 DEFAULT CHARACTER SET utf8mb4*/"));
  // With the last argument false the clause comes back bare, without a version comment.
  EXPECT_EQ(MySQLVersionedText(clause, 4, 1, 0, false), clause);
  // An empty clause stays empty; it must not turn into a version comment with nothing in it.
  EXPECT_EQ(MySQLVersionedText(QString(), 4, 1, 0, true), QString());
  // The clause itself holds "%s", which must come out unchanged and not be taken for the
  // placeholder of the version comment.
  EXPECT_EQ(MySQLVersionedText(QStringLiteral("COMMENT '100%s'"), 5, 0, 3, true),
            QStringLiteral("/*!50003 COMMENT '100%s'*/"));

  // Without a body to look at, the bar is the alternative delimiter. Passing true to
  // GetDelimiterStatement gives the command that goes back to the semicolon.
  EXPECT_EQ(GetAlternativeDelimiter(), QStringLiteral("|"));
  EXPECT_EQ(GetDelimiterStatement(false), QStringLiteral("DELIMITER |"));
  EXPECT_EQ(GetDelimiterStatement(true), QStringLiteral("DELIMITER ;"));
  // A body holding the bar gets a delimiter it does not hold.
  EXPECT_EQ(GetDelimiterStatement(false, QStringLiteral("SET x = a || b;")), QStringLiteral("DELIMITER $$"));
  // This body holds a bar, "$$", "//", ";;" and even three bars in a row, so the answer is a run
  // of four bars, which does not occur in it.
  EXPECT_EQ(GetAlternativeDelimiter(QStringLiteral("| $$ // ;; |||")), QStringLiteral("||||"));
}

// Builds an integer column for the key checks, where size and sign are what decides.
TMyKeyColumnType IntColumn(const char* name, int size, bool isUnsigned) {
  TMyKeyColumnType t;
  t.ColumnName = QString::fromLatin1(name);
  t.TypeName = QStringLiteral("INT");
  t.IsInteger = true;
  t.Size = size;
  t.Unsigned = isUnsigned;
  return t;
}

// Builds a text column on a server with character sets. The size may differ between the two sides
// of a key, but the collation may not.
TMyKeyColumnType TextColumn(const char* name, const char* type, int size, const char* collation) {
  TMyKeyColumnType t;
  t.ColumnName = QString::fromLatin1(name);
  t.TypeName = QString::fromLatin1(type);
  t.IsCharacter = true;
  t.Size = size;
  t.SupportsCharsets = true;
  t.Collation = QString::fromLatin1(collation);
  return t;
}

// Sets neither the integer nor the character flag, so the type name is all there is to compare.
TMyKeyColumnType OtherColumn(const char* name, const char* type) {
  TMyKeyColumnType t;
  t.ColumnName = QString::fromLatin1(name);
  t.TypeName = QString::fromLatin1(type);
  return t;
}

// A checker over given column pairs, as a key class that names its columns' types answers them.
class PairChecker : public TMySQLForeignKeyChecker {
 public:
  // The test fills this directly before calling Check(), which gets the pairs through
  // GetPartColumns().
  std::vector<TMyKeyPartColumns> Parts;

 protected:
  void GetPartColumns(std::vector<TMyKeyPartColumns>& parts) override { parts = Parts; }
};

// Records each report of a misfit in the order it arrives. The part pointers are only kept for
// comparison; the test owns the objects.
struct MisfitCollector {
  std::vector<std::pair<TCoreObject*, QString>> Reported;
  void Add(TCoreObject* part, const QString& message) { Reported.emplace_back(part, message); }
};

// Integers must agree in size and sign, texts in collation but not in length, and other types in
// their type name. CheckPart() judges one pair, while Check() goes through all pairs of a key and
// reports each misfit.
TEST(MyTextRules, ForeignKeyColumnsMustFit) {
  const struct {
    TMyKeyColumnType column, referenced;
    // Null means that the pair fits. Otherwise it points to the message expected in
    // GetLastError(), with the two column names filled in.
    const QString* message;
  } cases[] = {
      {IntColumn("a", 11, false), IntColumn("b", 11, false), nullptr},
      {IntColumn("a", 11, false), IntColumn("b", 11, true), &sMyFKSizeAndSign},
      {IntColumn("a", 11, false), IntColumn("b", 10, false), &sMyFKSizeAndSign},
      {TextColumn("a", "VARCHAR", 10, "utf8_general_ci"), TextColumn("b", "VARCHAR", 20, "utf8_general_ci"),
       nullptr},
      {TextColumn("a", "VARCHAR", 10, "utf8_general_ci"), TextColumn("b", "VARCHAR", 10, "utf8_bin"),
       &sMyFKCharsetAndCollation},
      {OtherColumn("a", "DATE"), OtherColumn("b", "DATETIME"), &sMyFKSimilarTypes},
      {OtherColumn("a", "DATE"), OtherColumn("b", "DATE"), nullptr},
  };
  for (const auto& c : cases) {
    // A new checker for each row keeps the error of an earlier pair from showing up in a later
    // one.
    TMySQLForeignKeyChecker checker;
    const bool fits = checker.CheckPart({nullptr, c.column, c.referenced});
    EXPECT_EQ(fits, c.message == nullptr) << c.column.TypeName.toStdString();
    EXPECT_EQ(checker.GetLastError(),
              c.message ? c.message->arg(QStringLiteral("a"), QStringLiteral("b")) : QString());
  }
  // Texts on a server without character sets never fit.
  TMyKeyColumnType old = TextColumn("a", "CHAR", 5, "");
  // The same column stands on both sides, so its missing character set support is the only thing
  // that can make the pair fail.
  old.SupportsCharsets = false;
  EXPECT_FALSE(TMySQLForeignKeyChecker().CheckPart({nullptr, old, old}));

  // Two bad parts: both are reported, and the key does not fit.
  PairChecker checker;
  // Real objects are needed here because the reports are matched to their parts by pointer.
  TOwned<TCoreObject> first = MakeOwned<TCoreObject>(), second = MakeOwned<TCoreObject>();
  // The good pair stands between the two bad ones, so the test fails if checking stops at the
  // first misfit or if a fitting pair is reported.
  checker.Parts = {{first.get(), IntColumn("x", 11, false), IntColumn("y", 11, true)},
                   {nullptr, IntColumn("ok", 4, false), IntColumn("ok2", 4, false)},
                   {second.get(), OtherColumn("d", "DATE"), OtherColumn("t", "TIME")}};
  MisfitCollector collector;
  // The handler has to be set before Check() runs, since the misfits are reported during that
  // call.
  checker.SetOnIncompatible(TForeignKeyIncompatibleEvent::Bind<&MisfitCollector::Add>(&collector));
  EXPECT_FALSE(checker.Check());
  ASSERT_EQ(collector.Reported.size(), 2u);
  EXPECT_EQ(collector.Reported[0].first, first.get());
  EXPECT_EQ(collector.Reported[0].second, sMyFKSizeAndSign.arg(QStringLiteral("x"), QStringLiteral("y")));
  EXPECT_EQ(collector.Reported[1].first, second.get());
  // After several misfits the last error is that of the last bad part, here DATE against TIME; the
  // earlier ones reach the caller only through the event.
  EXPECT_EQ(checker.GetLastError(), sMyFKSimilarTypes.arg(QStringLiteral("d"), QStringLiteral("t")));
}

// Follows the options from their defaults through saving and loading to the ADO connection string
// and the driver's properties.
TEST(MyTextRules, StoredOptionsAlwaysLoadUTF8) {
  TMyConnectionOptions options;
  EXPECT_EQ(options.GetLogin(), QStringLiteral("root"));
  EXPECT_EQ(options.GetPort(), 3306);
  EXPECT_EQ(options.GetClientEncoding(), QStringLiteral("utf8"));
  QStringList encodings;
  options.GetClientEncodings(encodings);
  EXPECT_EQ(encodings.size(), 36);
  EXPECT_EQ(encodings.first(), QStringLiteral("armscii8"));
  EXPECT_EQ(encodings.last(), QStringLiteral("utf8"));

  // A value other than the default is saved, so that the utf8 found after loading shows that the
  // encoding is not restored from the store.
  options.SetClientEncoding(QStringLiteral("latin1"));
  options.SetAllowOldPassword(true);
  TStorageItem item(QStringLiteral("options"));
  options.SaveToStorage(&item);
  EXPECT_TRUE(item.GetProperties()->GetBool(QStringLiteral("allow_old_password"), false));
  TMyConnectionOptions loaded;
  loaded.LoadFromStorage(&item);
  EXPECT_EQ(loaded.GetClientEncoding(), QStringLiteral("utf8"));
  EXPECT_TRUE(loaded.GetAllowOldPassword());
  // The object still holds true from the first load. Loading from the emptied item must set it
  // back to false, so a missing entry may not leave the old value standing.
  item.GetProperties()->Clear();
  loaded.LoadFromStorage(&item);
  EXPECT_FALSE(loaded.GetAllowOldPassword());

  options.SetHost(QStringLiteral("db.example"));
  options.SetLogin(QStringLiteral("u"));
  options.SetPassword(QStringLiteral("p;w}d"));
  options.SetDatabase(QStringLiteral("shop"));
  // The password holds ";" and "}", which would break the connection string. It is therefore put
  // in braces with the closing brace doubled: p;w}d becomes {p;w}}d}. The port is the default, as
  // none was set.
  EXPECT_EQ(options.GetADOConnectionString(),
            QStringLiteral("Provider=MSDASQL;Extended Properties=\"DRIVER={MySQL ODBC 5.1 "
                           "Driver};SERVER=db.example;PORT=3306;UID=u;PWD={p;w}}d};DATABASE=shop;\""));

  // A copy of a connection carries the allow-old-password setting to the driver.
  TMyConnection connection;
  connection.ApplyOptions(&loaded);
  // The options just applied hold false, so the setting is switched on here; the copy can only
  // have got its true from this connection.
  connection.SetAllowOldPassword(true);
  TMyConnection copy;
  copy.Assign(&connection);
  EXPECT_TRUE(copy.GetAllowOldPassword());
  // The setting must arrive in the property list as well as in the getter, written as "Y".
  EXPECT_EQ(copy.GetProperties().Value(QStringLiteral("allow_old_password")), QStringLiteral("Y"));
  // The options applied above name utf8, yet the driver's code page is utf8mb4.
  EXPECT_EQ(copy.GetProperties().Value(QStringLiteral("codepage")), QStringLiteral("utf8mb4"));
}

class MyClassManagerTest : public ::testing::Test {
 protected:
  // The manager is created from its class reference and made the current one before each test.
  void SetUp() override {
    Manager = CreateClassManager(TMySQLClassManager::ClassRef());
    SetCurrentClassManager(Manager.get());
  }
  // The fixture still owns the manager at this point and destroys it later. Clearing the current
  // manager first keeps the global pointer from outliving the object.
  void TearDown() override { SetCurrentClassManager(nullptr); }
  // Answers that belong to the class rather than to an instance are reached through this table;
  // what the instance holds, such as the dictionary, is asked of Manager itself.
  const TDBACoreClassManagerMeta* Methods() const { return Manager->ClassMethods(); }

  std::unique_ptr<TDBACoreClassManager> Manager;
};

// The factory calls return base types, so the casts check that the objects behind them are the
// MySQL module's own classes.
TEST_F(MyClassManagerTest, HandsOutTheModuleClasses) {
  QString text;
  Methods()->GetServerKindId(text);
  EXPECT_EQ(text, QStringLiteral("mysql"));
  EXPECT_TRUE(Methods()->GetHostClass() == TMyHost::ClassRef());
  EXPECT_EQ(Methods()->GetDefaultPort(), 3306);
  TOwned<TEngConnection> connection = Manager->CreateEngineConnection();
  EXPECT_NE(dynamic_cast<TMyConnection*>(connection.get()), nullptr);
  EXPECT_NE(dynamic_cast<TMyDictionary*>(Manager->GetDictionary()), nullptr);
  std::unique_ptr<TDBAStatementParser> parser = Methods()->CreateStatementParser(nullptr);
  EXPECT_NE(dynamic_cast<TDBAMySQLStatementParser*>(parser.get()), nullptr);
  std::unique_ptr<TDBACoreIdentManager> ident = Methods()->CreateIdentManager();
  // MySQL quotes names with the same back quote on both sides.
  EXPECT_EQ(ident->GetOpenQuote(), u'`');
  EXPECT_EQ(ident->GetCloseQuote(), u'`');
  TMyStatement statement(nullptr, QStringLiteral("SELECT 1"));
  statement.GetCloseQuote(text);
  EXPECT_EQ(text, QStringLiteral("`"));
  Methods()->GetSQLDialectName(text);
  EXPECT_EQ(text, QStringLiteral("sqlMySQL"));

  // The exact sizes catch a word that is added or lost by accident; a wanted change to one of the
  // lists has to change its number here too.
  EXPECT_EQ(Manager->GetReservedWordList().size(), 452);
  EXPECT_EQ(Manager->GetDataTypeNameList().size(), 46);
  EXPECT_EQ(Manager->GetFunctionNameList().size(), 206);
  EXPECT_TRUE(Manager->IsReservedWord(QStringLiteral("delimiter")));
  EXPECT_TRUE(Manager->IsFunctionName(QStringLiteral("SLEEP")));
  // The names are written in lower, upper and mixed case, and each spelling must be recognised.
  for (const char* name : {"mysql", "Information_Schema", "PERFORMANCE_SCHEMA", "sys"})
    EXPECT_TRUE(Methods()->IsSystemDatabase(QString::fromLatin1(name))) << name;
  EXPECT_FALSE(Methods()->IsSystemDatabase(QStringLiteral("shop")));

  // The dynamic_cast above has already checked that the dictionary is of this type.
  auto* dictionary = static_cast<TMyDictionary*>(Manager->GetDictionary());
  dictionary->GetOwnerTerm(text);
  EXPECT_EQ(text, QStringLiteral("Definer"));
  dictionary->GetDataLoaderTerm(text);
  EXPECT_EQ(text, QStringLiteral("LOAD DATA INFILE command"));
}

TEST_F(MyClassManagerTest, ScriptsSplitAtDelimitersAndNamesLoseBackQuotes) {
  std::unique_ptr<TDBAStatementParser> parser = Methods()->CreateStatementParser(nullptr);
  // While the bar is the delimiter, the semicolons inside BEGIN and END do not split. After
  // "DELIMITER ;" the table and the event end at their semicolons, and the trailing comment makes
  // no statement of its own.
  parser->Parse(QStringLiteral(
      "DELIMITER |\r\nCREATE PROCEDURE `my p`() BEGIN SELECT 1; SELECT 2; END|\r\nDELIMITER ;\r\n"
      "CREATE TABLE `a``b` (x INT); -- comment\r\nCREATE EVENT ev ON SCHEDULE EVERY 1 DAY DO SELECT 1;"));
  // The DELIMITER commands only steer the splitting: the server never sees them.
  ASSERT_EQ(parser->GetCount(), 3);
  const struct {
    const char* name;
    // In this script the procedure has kind 2 and the table kind 1.
    int kind;
  } expected[] = {{"my p", 2}, {"a`b", 1}, {"ev", satMySQLEvent}};
  for (int i = 0; i < parser->GetCount(); ++i) {
    TMetaStatement* statement = parser->GetStatement(i);
    EXPECT_NE(dynamic_cast<TMyStatement*>(statement), nullptr);
    QString name;
    // The name comes without its outer back quotes and with a doubled one inside halved, so `a``b`
    // reads a`b.
    statement->GetObjectName(name);
    EXPECT_EQ(name, QString::fromUtf8(expected[i].name)) << i;
    EXPECT_EQ(statement->GetObjectType(), expected[i].kind) << i;
  }
  // The procedure body stays one statement, its inner semicolons and all.
  EXPECT_EQ(parser->GetStatement(0)->GetText(),
            QStringLiteral("CREATE PROCEDURE `my p`() BEGIN SELECT 1; SELECT 2; END"));
}

TEST_F(MyClassManagerTest, HelpPagesAndManualByVersion) {
  const struct {
    int topic;
    const char* page;
  } topics[] = {{1, "create-table.html"},
                {7, "create-procedure.html"},
                {12, "create-procedure.html"},
                {32, "create-server.html"},
                {6, "left"},
                {33, "left"}};
  for (const auto& t : topics) {
    // The page starts with a marker text. Topics 6 and 33 have no page and must leave the caller's
    // text untouched.
    QString page = QStringLiteral("left");
    Methods()->GetHelpTopic(t.topic, 0, page);
    EXPECT_EQ(page, QString::fromLatin1(t.page)) << t.topic;
  }
  // The manual is chosen by major and minor version, so 5.5.40 gives 5.5. A version outside the
  // range gets the nearest end: 4.1 the 5.5 manual and 9.0 the 8.0 manual.
  const struct {
    int major, minor, release;
    const char* manual;
  } versions[] = {{5, 6, 3, "5.6"}, {5, 5, 40, "5.5"}, {4, 1, 0, "5.5"}, {5, 7, 0, "5.7"}, {9, 0, 0, "8.0"}};
  for (const auto& v : versions) {
    QString location;
    Methods()->GetHelpLocation(PackVersionNumber(v.major, v.minor, v.release, 0), location);
    EXPECT_EQ(location,
              sMySQLDocumentationSite + QStringLiteral("/doc/refman/%1/en").arg(QLatin1String(v.manual)));
  }
}

// The host is made without a parent and never connects, so these answers must not depend on a
// server.
TEST_F(MyClassManagerTest, HostWithoutServer) {
  TOwned<TMyHost> host = MakeOwned<TMyHost>(nullptr);
  QStringList versions;
  host->GetSupportedVersions(versions);
  EXPECT_EQ(versions, QStringList({"MySQL 3.23", "MySQL 4.1", "MySQL 5.0", "MySQL 5.1", "MySQL 5.5",
                                   "MySQL 5.6", "MySQL 5.7"}));
  EXPECT_EQ(TMyHost::GetSupportedVersionNumbers().first(), PackVersionNumber(3, 23, 0, 0));
  EXPECT_EQ(host->GetLatestKnownVersion(), PackVersionNumber(5, 6, 0, 0));
  // MySQL commits implicitly around DDL statements, so they cannot be rolled back as part of a
  // transaction.
  EXPECT_FALSE(host->SupportsDDLTransactions());
  EXPECT_FALSE(host->IsMariaDB());
  TMyConnectItem item;
  EXPECT_EQ(item.DefaultEngine, QStringLiteral("InnoDB"));
  item.Reset(0, 0);
  EXPECT_TRUE(item.EngineFlag);
}

// A line allows SHOW VIEW if it is a GRANT that lists either ALL PRIVILEGES or SHOW VIEW itself.
// Letter case and the number of blanks do not matter, as the last row shows. A role grant names no
// privilege, and a REVOKE line does not count even though it says ALL PRIVILEGES.
TEST(MyTextRules, GrantLinesThatAllowShowView) {
  const struct {
    const char* line;
    bool allows;
  } cases[] = {
      {"GRANT ALL PRIVILEGES ON *.* TO `u`@`%` IDENTIFIED BY PASSWORD '*AB'", true},
      {"GRANT SELECT, SHOW VIEW ON `db`.* TO 'u'@'localhost'", true},
      {"GRANT SELECT (a, b), INSERT ON `db`.`t` TO 'u'@'%'", false},
      {"GRANT USAGE ON *.* TO 'u'@'%'", false},
      {"GRANT `role1` TO `u`@`%`", false},
      {"REVOKE ALL PRIVILEGES ON *.* FROM 'u'", false},
      {"grant show   view on `x`.* to u", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TMyHost::GrantAllowsShowView(QString::fromLatin1(c.line)), c.allows) << c.line;
}

}  // namespace
