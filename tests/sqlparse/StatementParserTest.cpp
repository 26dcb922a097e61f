/*
 * Splits SQL scripts of many dialects into statements and checks the text and position of each.
 * SplitAll creates a parser over a character stream and pulls statements until the end; Split
 * drops the empty ones and trims the rest, and the tables compare its result with positions that
 * Expect finds in the script. With options 1 a delimiter command such as DELIMITER or SET TERM
 * takes effect without being returned, with 0 it comes back as a statement too. Further tests
 * drive a parser directly for exact positions, COPY data, bad delimiter commands and delimiter
 * changes, and the last one checks putting tokens back.
 */
#include "QStringPrinter.h"
#include "VGTokenizer.h"
#include "uStatementParser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// A statement as the tables name it: its text without surrounding blanks and the position where
// that text begins in the script.
struct Stmt {
  QString text;
  // Counted from 0 in the whole script, at the first character that is not blank.
  qint64 start;
  // Needed by EXPECT_EQ on vectors of Stmt; a right text at a wrong position counts as a
  // difference.
  bool operator==(const Stmt& other) const { return text == other.text && start == other.start; }
};

// GoogleTest finds this function through the namespace of Stmt, so it has to stay beside the type.
// A failure then shows 13:"SELECT 1" in place of raw bytes.
void PrintTo(const Stmt& s, std::ostream* os) {
  *os << s.start << ":\"" << s.text.toStdString() << "\"";
}

std::vector<IScriptStatementPtr> SplitAll(const TStatementParserClass& cls, const QString& script,
                                          int options) {
  // Declared before the parser that reads from it: locals are destroyed in reverse order, so the
  // stream outlives the parser.
  TWideStringCharStream stream(script);
  std::unique_ptr<TStatementParser> parser(cls.Create(&stream, options));
  std::vector<IScriptStatementPtr> result;
  // The guard stops a parser that makes no progress after 1000 statements, so such an error fails
  // the check below instead of hanging the test.
  for (int guard = 0; guard < 1000 && !parser->Eof(); ++guard) {
    IScriptStatementPtr statement;
    parser->GetNextStatement(statement);
    // The statements are handed out after the parser and the stream are gone, so callers rely on
    // them keeping their own text and positions.
    result.push_back(statement);
  }
  EXPECT_TRUE(parser->Eof());
  return result;
}

// The non-empty statements, as callers run them. Each statement's text must be the stretch of
// the script between its start and end positions.
std::vector<Stmt> Split(const TStatementParserClass& cls, const QString& script, int options = 1) {
  std::vector<Stmt> result;
  for (const IScriptStatementPtr& statement : SplitAll(cls, script, options)) {
    // Blanks after the last delimiter form such an empty statement; the tables leave it out.
    if (statement->IsEmpty()) continue;
    // With COPY data the end position lies at the end of the data, while the text holds the
    // command alone, so the two cannot be compared.
    if (!statement->HasData()) {
      // The end position is inclusive, hence the + 1 below: start 9 and end 17 cover the nine
      // characters of " SELECT 2".
      const qint64 start = statement->GetStartPos(), end = statement->GetEndPos();
      EXPECT_EQ(script.mid(start, end - start + 1), statement->GetText()) << script.toStdString();
    }
    // The trimmed text goes with the trimmed start; the plain start would point at the blanks
    // before it.
    result.push_back({statement->GetText().trimmed(), statement->GetTrimmedStartPos()});
  }
  return result;
}

// Turns a parser type into a value, so a table row can carry it and SplitAll can create the parser
// later.
template <typename T>
TStatementParserClass Cls() {
  return TStatementParserClass::Of<T>();
}

// Builds the expected statements, finding each text in the script after the previous one.
struct Expect {
  // Kept next to the expected statements, so a row states its script only once and no position is
  // counted by hand.
  QString script;
  std::vector<Stmt> statements;
  Expect(const QString& s, std::initializer_list<const char*> texts) : script(s) {
    qsizetype from = 0;
    for (const char* t : texts) {
      const QString text = QString::fromUtf8(t);
      // Searching from the end of the previous text keeps the order and lets equal statements get
      // different positions. In the Sybase row GOODS is found at 0, so the search goes on from 5
      // and finds "SELECT 1 GO" at 9. The first hit counts, so a text must not also occur in what
      // lies between two statements.
      const qsizetype at = script.indexOf(text, from);
      // A text missing from the script is reported while the table is being built, before a parser
      // has run.
      EXPECT_GE(at, 0) << t;
      statements.push_back({text, at});
      from = at + text.size();
    }
  }
};

struct SplitCase {
  const char* name;
  TStatementParserClass cls;
  Expect expect;
};

// Each dialect is tried on text that looks like its delimiter but is not. In MySQL a backslash
// keeps a string open, while in PostgreSQL it does so only in an E string, so 'C:\' is complete
// there. A $1 parameter must not open a dollar quote, or the two PREPARE statements would merge.
// In SQLite the END of a CASE must not close the trigger body. In MS SQL the name CARGO, a GO in a
// string and one in a comment are no separators.
TEST(StatementSplitter, SplitsTheScriptsOfEveryDialect) {
  // The delimiter is not part of the expected text, but an inner one is: an Oracle block ended by
  // a slash line keeps the semicolon after its END, while SELECT 2 FROM dual loses its own. A
  // comment behind a delimiter goes to the next statement. Several rows end with a plain SELECT to
  // show that the state of a rule, trigger or block does not leak into what follows. In the MS SQL
  // row the count in "GO 2" goes with the separator.
  const SplitCase cases[] = {
      // MySQL: DELIMITER commands are consumed with their line breaks.
      {"MySQL DELIMITER $$",
       Cls<TMySQLStatementParser>(),
       {"DELIMITER $$\nCREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\n  SELECT 'a$$';\nEND$$\nDELIMITER ;\nSELECT "
        "3;",
        {"CREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\n  SELECT 'a$$';\nEND", "SELECT 3"}}},
      {"MySQL DELIMITER //",
       Cls<TMySQLStatementParser>(),
       {"delimiter //\r\nCREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW BEGIN SET @a = 1; END//\r\n"
        "delimiter ;\r\nSELECT 1",
        {"CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW BEGIN SET @a = 1; END", "SELECT 1"}}},
      {"MySQL quotes and comments hold delimiters",
       Cls<TMySQLStatementParser>(),
       {"SELECT ';', \"a;b\", `c;d`, 'e\\';' /* ; */; -- x;y\nSELECT 2 # z;\n;",
        {"SELECT ';', \"a;b\", `c;d`, 'e\\';' /* ; */", "-- x;y\nSELECT 2 # z;"}}},
      // Firebird: SET TERM, only where a statement begins.
      {"Firebird SET TERM",
       Cls<TFirebirdStatementParser>(),
       {"SET TERM ^ ;\nCREATE PROCEDURE p AS BEGIN SUSPEND; END^\nSET TERM ; ^\nSELECT 1 FROM rdb$database;",
        {"CREATE PROCEDURE p AS BEGIN SUSPEND; END", "SELECT 1 FROM rdb$database"}}},
      {"Firebird SET TERM inside an UPDATE",
       Cls<TFirebirdStatementParser>(),
       {"UPDATE t SET term = 1;\nUPDATE t SET\nTERM = 2;",
        {"UPDATE t SET term = 1", "UPDATE t SET\nTERM = 2"}}},
      // PostgreSQL.
      {"PostgreSQL dollar-quoted bodies",
       Cls<TPgSQLStatementParser>(),
       {"CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql;\n"
        "CREATE FUNCTION g() RETURNS text AS $body$ SELECT 'a;$'; $body$ LANGUAGE sql;\nSELECT 1;",
        {"CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql",
         "CREATE FUNCTION g() RETURNS text AS $body$ SELECT 'a;$'; $body$ LANGUAGE sql", "SELECT 1"}}},
      {"PostgreSQL parameters and strings",
       Cls<TPgSQLStatementParser>(),
       {"PREPARE p AS SELECT $1;\nPREPARE q AS SELECT $1;\nINSERT INTO t VALUES ('C:\\');\nSELECT "
        "E'it\\'s;';",
        {"PREPARE p AS SELECT $1", "PREPARE q AS SELECT $1", "INSERT INTO t VALUES ('C:\\')",
         "SELECT E'it\\'s;'"}}},
      {"PostgreSQL COPY TO STDOUT is plain",
       Cls<TPgSQLStatementParser>(),
       {"COPY t TO STDOUT;\nSELECT 1;", {"COPY t TO STDOUT", "SELECT 1"}}},
      {"PostgreSQL rule with an action list",
       Cls<TPgSQLStatementParser>(),
       {"CREATE RULE r AS ON INSERT TO t DO ALSO (INSERT INTO a VALUES (1); INSERT INTO b VALUES "
        "(2));\nSELECT 1;",
        {"CREATE RULE r AS ON INSERT TO t DO ALSO (INSERT INTO a VALUES (1); INSERT INTO b VALUES (2))",
         "SELECT 1"}}},
      {"PostgreSQL rule without an action list",
       Cls<TPgSQLStatementParser>(),
       {"CREATE OR REPLACE RULE r AS ON DELETE TO t DO INSTEAD NOTHING;\nSELECT 1;\nSELECT (2);",
        {"CREATE OR REPLACE RULE r AS ON DELETE TO t DO INSTEAD NOTHING", "SELECT 1", "SELECT (2)"}}},
      {"PostgreSQL rule with a single action",
       Cls<TPgSQLStatementParser>(),
       {"CREATE RULE r AS ON UPDATE TO t DO INSERT INTO a VALUES (1);\nSELECT (2);",
        {"CREATE RULE r AS ON UPDATE TO t DO INSERT INTO a VALUES (1)", "SELECT (2)"}}},
      // SQLite: the trigger body ends at the END that closes it.
      {"SQLite trigger with CASE",
       Cls<TSQLiteStatementParser>(),
       {"CREATE TEMP TRIGGER tr AFTER INSERT ON t BEGIN\n"
        "  UPDATE u SET x = CASE WHEN new.a > 0 THEN 1 ELSE 0 END;\n  DELETE FROM v;\nEND;\nSELECT 1;",
        {"CREATE TEMP TRIGGER tr AFTER INSERT ON t BEGIN\n"
         "  UPDATE u SET x = CASE WHEN new.a > 0 THEN 1 ELSE 0 END;\n  DELETE FROM v;\nEND",
         "SELECT 1"}}},
      // Oracle: a "/" line ends a block with CR LF or LF, also as the last line.
      {"Oracle slash lines with CR LF",
       Cls<TOracleStatementParser>(),
       {"BEGIN NULL; END;\r\n/\r\nSELECT 1 FROM dual\r\n/\r\nSELECT 2 FROM dual;",
        {"BEGIN NULL; END;", "SELECT 1 FROM dual", "SELECT 2 FROM dual"}}},
      {"Oracle slash lines with LF",
       Cls<TOracleStatementParser>(),
       {"CREATE OR REPLACE PROCEDURE p IS\nBEGIN\n  NULL;\nEND;\n/\nDECLARE x NUMBER;\nBEGIN x := 1; END;\n/",
        {"CREATE OR REPLACE PROCEDURE p IS\nBEGIN\n  NULL;\nEND;", "DECLARE x NUMBER;\nBEGIN x := 1; END;"}}},
      {"Oracle final slash with CR LF",
       Cls<TOracleStatementParser>(),
       {"SELECT 1 FROM dual\r\n/", {"SELECT 1 FROM dual"}}},
      // DB2, MaxDB and generic SQL.
      {"DB2 at sign",
       Cls<TDB2StatementParser>(),
       {"CREATE PROCEDURE p() BEGIN DECLARE x INT; SET x = 1; END@\nSELECT 'a@b' FROM sysibm.sysdummy1@",
        {"CREATE PROCEDURE p() BEGIN DECLARE x INT; SET x = 1; END", "SELECT 'a@b' FROM sysibm.sysdummy1"}}},
      {"MaxDB double slash",
       Cls<TMaxDBStatementParser>(),
       {"CREATE TABLE t (a INT)\n//\nSELECT '//' FROM t -- //\n//\n",
        {"CREATE TABLE t (a INT)", "SELECT '//' FROM t -- //"}}},
      {"generic semicolons",
       Cls<TGenericSQLStatementParser>(),
       {"SELECT ';' FROM t; /* ; */ SELECT 2", {"SELECT ';' FROM t", "/* ; */ SELECT 2"}}},
      // MS SQL and Sybase: GO as a whole word on a line of its own, in any case.
      {"MS SQL GO",
       Cls<TMsSQLStatementParser>(),
       {"CREATE TABLE GOODS (a int)\nGO\nDELETE FROM CARGO\ngo\n  Go  \r\nSELECT 'GO' -- GO\n/* GO\n*/\nGO "
        "2\nGOTO x\nGO",
        {"CREATE TABLE GOODS (a int)", "DELETE FROM CARGO", "SELECT 'GO' -- GO\n/* GO\n*/", "GOTO x"}}},
      {"Sybase GO", Cls<TSybaseStatementParser>(), {"GOODS\ngo\nSELECT 1 GO\nGO", {"GOODS", "SELECT 1 GO"}}},
  };
  // Split runs with its default options here, so delimiter commands are missing from the expected
  // lists.
  for (const SplitCase& c : cases) EXPECT_EQ(Split(c.cls, c.expect.script), c.expect.statements) << c.name;
}

TEST(StatementSplitter, KeepsBlanksAndCommentsAndReportsPositions) {
  const auto statements = SplitAll(Cls<TGenericSQLStatementParser>(), "SELECT 1; SELECT 2;\n-- end", 1);
  // The checks below index the vector, so a wrong count has to stop the test.
  ASSERT_EQ(statements.size(), 3u);
  EXPECT_EQ(statements[0]->GetText(), "SELECT 1");
  EXPECT_EQ(statements[0]->GetStartPos(), 0);
  // The end is the last character itself: eight characters from 0 give 7.
  EXPECT_EQ(statements[0]->GetEndPos(), 7);
  EXPECT_EQ(statements[1]->GetText(), " SELECT 2");
  // Position 8 is the semicolon, which belongs to neither statement. The blank at 9 is kept in the
  // text and skipped only by the trimmed start, 10.
  EXPECT_EQ(statements[1]->GetStartPos(), 9);
  EXPECT_EQ(statements[1]->GetTrimmedStartPos(), 10);
  EXPECT_EQ(statements[1]->GetTrimmedEndPos(), 17);
  // A comment alone is a statement, not an empty one.
  EXPECT_EQ(statements[2]->GetText(), "\n-- end");
  EXPECT_FALSE(statements[2]->IsEmpty());

  // A line break after the last delimiter leaves a blank last statement.
  const auto blank = SplitAll(Cls<TGenericSQLStatementParser>(), "SELECT 1;\n", 1);
  // This is the empty statement that Split filters out.
  ASSERT_EQ(blank.size(), 2u);
  EXPECT_TRUE(blank[1]->IsEmpty());

  TWideStringCharStream empty("");
  TGenericSQLStatementParser parser(&empty, 1);
  EXPECT_TRUE(parser.Eof());
  IScriptStatementPtr statement;
  // Reading past the end still delivers a statement object, empty and with start -1, so a caller
  // may ask without testing Eof first.
  parser.GetNextStatement(statement);
  EXPECT_TRUE(statement->IsEmpty());
  EXPECT_EQ(statement->GetStartPos(), -1);
}

// A COPY statement's end is its data's last character in the script, or the command's delimiter
// when it has none; it never lies past the script, however the script ends.
TEST(StatementSplitter, ReadsCopyDataUpToTheEndOfDataLine) {
  struct CopyCase {
    const char* name;
    QString script;
    // The rows as they stand in the script, without the line break before the end-of-data line. If
    // that line is missing, a last line break stays in the data.
    QString data;
    bool followed;  // a SELECT follows the data
  };
  const CopyCase cases[] = {
      {"LF", "COPY t (a, b) FROM stdin;\n1\tx;y\n2\t'q\n\\.\nSELECT 1;", "1\tx;y\n2\t'q", true},
      {"CR LF", "COPY t (a, b) FROM STDIN;\r\n1\tx\r\n2\ty\r\n\\.\r\nSELECT 1;", "1\tx\r\n2\ty", true},
      // The first row may begin with an empty column, a quote or a comment opener.
      {"first row shapes", "COPY t FROM stdin;  \n\tfirst\n/* not a comment\n$$\n\\.\nSELECT 1;",
       "\tfirst\n/* not a comment\n$$", true},
      {"no data", "COPY t FROM stdin;\n\\.\nSELECT 1;", "", true},
      // At the end of the script: with or without data, a line break or an end-of-data line.
      {"the script ends at the command", "COPY t FROM STDIN;", "", false},
      {"a line break after the command", "COPY t FROM STDIN;\n", "", false},
      {"an end line without a line break", "COPY t FROM STDIN;\n\\.", "", false},
      {"an end line", "COPY t FROM STDIN;\r\n\\.\r\n", "", false},
      {"data and an end line without a line break", "COPY t FROM stdin;\n1\n2\n\\.", "1\n2", false},
      {"data without an end line", "COPY t FROM stdin;\n1\n2\n", "1\n2\n", false},
      {"data without a line break", "COPY t FROM stdin;\n1\n2", "1\n2", false},
  };
  for (const CopyCase& c : cases) {
    const auto statements = SplitAll(Cls<TPgSQLStatementParser>(), c.script, 1);
    // When nothing follows, the end-of-data line and its line break must be consumed with the COPY
    // and not leave a blank second statement.
    ASSERT_EQ(statements.size(), c.followed ? 2u : 1u) << c.name;
    const IScriptStatementPtr& copy = statements[0];
    EXPECT_TRUE(copy->GetText().startsWith("COPY t")) << c.name;
    // Also shows that the data stays out of the text, since the first row has a semicolon inside
    // its data.
    EXPECT_FALSE(copy->GetText().contains(';')) << c.name;
    // True even when the data is empty, so HasData marks the kind of statement, not the presence
    // of rows.
    EXPECT_TRUE(copy->HasData()) << c.name;
    EXPECT_EQ(copy->GetData(), c.data) << c.name;
    // For "COPY t FROM stdin;\n1\n2" the data starts at 19 and has 3 characters, so the end is 21,
    // the last position of the script. Empty data needs its own branch: searching for an empty
    // string finds 0, and the sum would give -1.
    const qint64 end =
        c.data.isEmpty() ? c.script.indexOf(';') : c.script.indexOf(c.data) + c.data.size() - 1;
    EXPECT_EQ(copy->GetEndPos(), end) << c.name;
    if (c.followed) {
      EXPECT_EQ(statements[1]->GetText().trimmed(), "SELECT 1") << c.name;
      // The data mode must end with the COPY and not carry over to the next statement.
      EXPECT_FALSE(statements[1]->HasData()) << c.name;
    }
  }
  // A command that the script ends without its delimiter ends at its last character.
  const auto open = SplitAll(Cls<TPgSQLStatementParser>(), "COPY t FROM STDIN", 1);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]->GetEndPos(), 16);
}

// Options 0 returns the commands, yet they still take effect: "SELECT 1" ends at $$ in the first
// script and at ^ in the second. SET TERM comes back without its closing semicolon, because that
// is the old delimiter ending the command.
TEST(StatementSplitter, ReturnsDelimiterCommandsWhenAsked) {
  EXPECT_EQ(
      Split(Cls<TMySQLStatementParser>(), "DELIMITER $$\nSELECT 1$$\nDELIMITER ;\nSELECT 2;", 0),
      (std::vector<Stmt>{{"DELIMITER $$", 0}, {"SELECT 1", 13}, {"DELIMITER ;", 24}, {"SELECT 2", 36}}));
  EXPECT_EQ(Split(Cls<TFirebirdStatementParser>(), "SET TERM ^ ;\nSELECT 1^", 0),
            (std::vector<Stmt>{{"SET TERM ^", 0}, {"SELECT 1", 13}}));
}

TEST(StatementSplitter, RefusesADelimiterCommandWithoutADelimiter) {
  // The delimiter has to stand on the command's own line. In the third script $$ comes only after
  // the line break and does not count; in the second the script ends first.
  for (const QString& script :
       {QStringLiteral("DELIMITER \nSELECT 1;"), QStringLiteral("SELECT 1;\nDELIMITER   "),
        QStringLiteral("DELIMITER\t\r\n$$")}) {
    // A try block instead of EXPECT_THROW, because the message is checked too: it must name the
    // command.
    try {
      SplitAll(Cls<TMySQLStatementParser>(), script, 1);
      ADD_FAILURE() << "no error for " << script.toStdString();
    } catch (const EVGTokenizerException& e) {
      EXPECT_TRUE(e.Message().contains("DELIMITER")) << e.Message().toStdString();
    }
  }
  // The semicolon is the delimiter in force and ends the command, so no new delimiter is left.
  EXPECT_THROW(SplitAll(Cls<TFirebirdStatementParser>(), "SET TERM ;\nSELECT 1;", 1), EVGTokenizerException);
  // A delimiter on the last line needs no line break after it.
  EXPECT_EQ(Split(Cls<TMySQLStatementParser>(), "SELECT 1;\nDELIMITER $$"),
            (std::vector<Stmt>{{"SELECT 1", 0}}));
}

TEST(StatementSplitter, ChangesDelimitersForTheRestOfTheText) {
  TWideStringCharStream stream("SET TERM ^ ;\nSELECT 1;^");
  TFirebirdStatementParser parser(&stream, 1);
  QStringList delimiters;
  parser.GetDelimiters(delimiters);
  // Creating the parser reads no command yet: the list still holds the default although the script
  // begins with SET TERM.
  EXPECT_EQ(delimiters, QStringList{";"});
  IScriptStatementPtr statement;
  parser.GetNextStatement(statement);
  // This one call consumes SET TERM and returns the statement after it. The semicolon is ordinary
  // text by then.
  EXPECT_EQ(statement->GetText().trimmed(), "SELECT 1;");
  // The new delimiter replaces the old one and is not added to it.
  EXPECT_EQ(parser.GetDelimiterCount(), 1);
  EXPECT_EQ(parser.GetDelimiter(0), "^");
  // An empty string clears the list, leaving no delimiter at all.
  parser.SetDelimiter("");
  EXPECT_EQ(parser.GetDelimiterCount(), 0);

  TWideStringCharStream oracle("");
  TOracleStatementParser oracleParser(&oracle, 1);
  // A dialect may start with several delimiters, so code that reads only the first one misses some
  // here.
  EXPECT_EQ(oracleParser.GetDelimiterCount(), 3);
}

TEST(TokenStream, PutsBackOnlyWhatItRead) {
  TWideStringCharStream stream("a b");
  TVGTokenizer tokenizer(&stream, 0);
  TVGAbstractTokenizerTokenStream tokens(&tokenizer);
  ITokenPtr first, again;
  tokens.ReadToken(first);
  tokens.UnreadToken();
  // Commit comes while the token is put back and unread, and must not drop it: the next read has
  // to return that same token.
  tokens.Commit();
  tokens.ReadToken(again);
  EXPECT_EQ(again, first);
  tokens.UnreadToken();
  // The single token read is already back, so a further step has nothing to return and must raise
  // an error.
  EXPECT_THROW(tokens.UnreadToken(), EAssertionFailed);
}

}  // namespace
