// The statement classification grammar and its MySQL, PostgreSQL, Firebird and Oracle dialects.

#include "QStringPrinter.h"
#include "uParser.h"
#include "uSACommonSQL.h"
#include "uSAFbSQL.h"
#include "uSAMySQL.h"
#include "uSAOracle.h"
#include "uSAPgSQL.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// One row of a classification table: a statement and what the grammar must report after parsing
// it. On a row with a null operation the expected type and name are not read, so their 0 and empty
// string only fill the places.
struct Case {
  const char* text;
  const char* operation;  // null: the text is not classified
  // An int because the column mixes common codes such as satTable with dialect codes such as
  // satOraPackageBody, and the same row type serves the five grammars.
  int objectType;
  // Compared exactly, with schema prefix and quotes as the statement writes them: a name quoted in
  // the text is expected with its quotes still around it.
  const char* name;
};

// Parses the text with a grammar of the class; an empty operation when the grammar failed.
template <class G>
void CheckCases(const std::vector<Case>& cases) {
  // One grammar object serves the whole table, so the order of rows matters: each Parse must
  // replace what the row before it left behind. In the common table, for instance, the empty text
  // comes right after a CREATE TRIGGER row and must not report that trigger.
  G grammar;
  // The parser is looked up by grammar class in a shared cache, so it may have served other tests
  // already. The object that receives the result is therefore handed to each Parse call.
  TGrammarParser* parser = GrammarParserCache()->GetParser(TGrammarClass::Of<G>());
  for (const Case& c : cases) {
    // The assertions below are the same lines for each row; the trace adds the statement text to a
    // failure so that the row can be found.
    SCOPED_TRACE(c.text);
    int reached = 0;
    if (!c.operation) {
      try {
        // Parse has to throw here. The statements after it in this block run only when it did not,
        // and then they report what the text was wrongly classified as.
        parser->Parse(&grammar, QString::fromUtf8(c.text), reached);
        QString operation;
        grammar.GetOperation(operation);
        ADD_FAILURE() << "classified as " << operation.toStdString() << " " << grammar.GetObjectType();
      } catch (const EGrammarError& e) {
        // Only the grammar's own error is expected. An exception of another type leaves the
        // function, so the remaining rows of the table are not checked.
        EXPECT_EQ(e.Message(), "Grammar failed");
      }
      // Nothing is reported after a failed parse.
      QString operation = "x", name = "x";
      // The strings start as "x", so a getter that leaves its argument alone after a failed parse
      // is caught as well as one that returns the previous row's value.
      grammar.GetOperation(operation);
      grammar.GetObjectName(name);
      EXPECT_EQ(operation, "");
      EXPECT_EQ(name, "");
      EXPECT_EQ(grammar.GetObjectType(), 0);
      // Skips the second Parse below, which has no handler and would let the expected error end
      // the table.
      continue;
    }
    // An error on a row that should be classified is not caught: it fails the test and hides the
    // rows after it.
    parser->Parse(&grammar, QString::fromUtf8(c.text), reached);
    QString operation, name;
    grammar.GetOperation(operation);
    grammar.GetObjectName(name);
    // The expected operation is in upper case whatever the statement uses, so "insert into" must
    // come back as "INSERT INTO".
    EXPECT_EQ(operation, QString::fromUtf8(c.operation));
    EXPECT_EQ(grammar.GetObjectType(), c.objectType);
    EXPECT_EQ(name, QString::fromUtf8(c.name));
  }
}

// The rows pin down three habits of the common grammar. OR REPLACE is accepted but not reported,
// so CREATE OR REPLACE FUNCTION gives plain CREATE. Words such as UNIQUE before the object word
// are passed over. Statements without a single target object, such as SELECT, GRANT or COMMIT,
// give satMiscellaneous and an empty name. Leading comments do not count, but a text made of
// nothing else fails.
TEST(StatementClassification, CommonGrammar) {
  CheckCases<TSAGrammar>({
      {"CREATE TABLE \"My Table\" (a int)", "CREATE", satTable, "\"My Table\""},
      {"CREATE OR REPLACE FUNCTION f() RETURNS int AS $$ select 1 $$", "CREATE", satFunction, "f"},
      {"INSERT INTO s.t VALUES (1, 'a')", "INSERT INTO", satTable, "s.t"},
      {"insert into \"S\".\"T\" select * from u", "INSERT INTO", satTable, "\"S\".\"T\""},
      {"DELETE FROM t WHERE a = 1", "DELETE FROM", satTable, "t"},
      {"update t set a = 1", "UPDATE", satTable, "t"},
      {"SELECT * FROM t", "SELECT", satMiscellaneous, ""},
      {"/* head */ -- line\n  select 1", "SELECT", satMiscellaneous, ""},
      {"GRANT SELECT ON t TO u", "GRANT", satMiscellaneous, ""},
      {"COMMIT", "COMMIT", satMiscellaneous, ""},
      {"begin transaction", "BEGIN TRANSACTION", satMiscellaneous, ""},
      {"BEGIN TRAN t1", "BEGIN TRAN", satMiscellaneous, ""},
      {"SET search_path = a", "SET", satMiscellaneous, ""},
      {"ALTER TABLE t ADD c int", "ALTER", satTable, "t"},
      {"COMMENT ON TABLE s.t IS 'x'", "COMMENT ON", satTable, "s.t"},
      {"create unique index ix on t (a)", "CREATE", satIndex, "ix"},
      {"CREATE OR REPLACE TRIGGER trg BEFORE INSERT ON t", "CREATE", satTrigger, "trg"},
      {"DROP VIEW v", "DROP", satView, "v"},
      {"CREATE PROCEDURE p (a int) AS BEGIN END", "CREATE", satProcedure, "p"},
      {"CREATE SCHEMA s", "CREATE", satSchema, "s"},
      {"DROP TABLESPACE ts", "DROP", satTablespace, "ts"},
      {"CREATE DATABASE d", "CREATE", satDatabase, "d"},
      {"USE d", "USE", satDatabase, "d"},
      // The table forms come before every form that looks for its object type word.
      {"CREATE TABLE x AS SELECT * FROM PROCEDURE p", "CREATE", satTable, "x"},
      // The object type is the first one named after the operation: a later word of the body
      // does not decide it.
      {"CREATE VIEW v AS SELECT * FROM t WHERE PROCEDURE p", "CREATE", satView, "v"},
      {"CREATE TRIGGER trg AFTER INSERT ON t EXECUTE PROCEDURE p()", "CREATE", satTrigger, "trg"},
      // Not classified.
      {"", nullptr, 0, ""},
      {"   -- only a comment", nullptr, 0, ""},
      {"EXPLAIN SELECT 1", nullptr, 0, ""},
      {"CREATE TABLE", nullptr, 0, ""},
      {"CREATE TABLE select (a int)", nullptr, 0, ""},  // a reserved word is no name
      {"CREATE USER u", nullptr, 0, ""},                // no user forms in the common grammar
      {"ALTER VIEW v AS SELECT 1", nullptr, 0, ""},
  });
}

// TEMPORARY, IGNORE, DEFINER clauses and IF [NOT] EXISTS must neither end up in the operation nor
// be taken for the name. The two event rows carry a DELETE FROM and a DROP VIEW in their bodies;
// the event still has to win, as it is named first. A name may also stand in single quotes here,
// as the SHOW CREATE TABLE row shows.
TEST(StatementClassification, MySQL) {
  CheckCases<TSAMySQLGrammar>({
      {"CREATE TEMPORARY TABLE IF NOT EXISTS t (a int)", "CREATE", satTable, "t"},
      {"create table if not exists `db`.`t` (a int)", "CREATE", satTable, "`db`.`t`"},
      {"DROP TEMPORARY TABLE IF EXISTS t", "DROP", satTable, "t"},
      {"ALTER IGNORE TABLE t ADD c int", "ALTER", satTable, "t"},
      {"SHOW CREATE VIEW v", "SHOW CREATE", satView, "v"},
      {"SHOW CREATE TABLE 't'", "SHOW CREATE", satTable, "'t'"},
      {"show full columns from db.t", "SHOW", satMySQLColumns, "db.t"},
      {"CREATE SCHEMA IF NOT EXISTS s", "CREATE", satSchema, "s"},
      {"CREATE DATABASE IF NOT EXISTS shop", "CREATE", satDatabase, "shop"},
      {"DROP DATABASE IF EXISTS shop", "DROP", satDatabase, "shop"},
      {"CREATE DATABASE shop", "CREATE", satDatabase, "shop"},
      {"ALTER TABLESPACE ts ADD DATAFILE 'x'", "ALTER", satTablespace, "ts"},
      {"CREATE USER bob IDENTIFIED BY 'x'", "CREATE", satUser, "bob"},
      {"CREATE DEFINER=`root`@`%` PROCEDURE p()", "CREATE", satProcedure, "p"},
      {"CREATE EVENT IF NOT EXISTS e ON SCHEDULE EVERY 1 DAY DO DELETE FROM t", "CREATE", satMySQLEvent, "e"},
      {"CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO DROP VIEW v", "CREATE", satMySQLEvent, "e"},
      {"INSERT INTO `t` VALUES (1)", "INSERT INTO", satTable, "`t`"},
      {"CREATE TABLE user (a int)", nullptr, 0, ""},  // USER is a word of the user forms
      {"COMMENT ON TABLE t IS 'x'", nullptr, 0, ""},  // no COMMENT ON TABLE in MySQL
  });
}

// The reported operation depends on the form that matches: CREATE OR REPLACE RULE keeps its full
// text, while CREATE OR REPLACE FUNCTION is reported as CREATE. A materialized view shares satView
// with a plain one. For functions and aggregates the name stops before the argument list, so DROP
// FUNCTION IF EXISTS f(int) gives f.
TEST(StatementClassification, PostgreSQL) {
  CheckCases<TSAPgSQLGrammar>({
      {"CREATE OR REPLACE RULE r AS ON INSERT TO t DO NOTHING", "CREATE OR REPLACE", satPgRule, "r"},
      {"CREATE RULE r AS ON INSERT TO t DO NOTHING", "CREATE", satPgRule, "r"},
      {"CREATE OR REPLACE FUNCTION public.f() RETURNS trigger", "CREATE", satFunction, "public.f"},
      {"CREATE TRIGGER trg AFTER INSERT ON t EXECUTE FUNCTION f()", "CREATE", satTrigger, "trg"},
      {"CREATE SEQUENCE s", "CREATE", satSequence, "s"},
      {"ALTER SEQUENCE s RESTART", "ALTER", satSequence, "s"},
      {"CREATE ROLE admin", "CREATE", satRole, "admin"},
      {"DROP DOMAIN d", "DROP", satDomain, "d"},
      {"CREATE USER u", "CREATE", satUser, "u"},
      {"CREATE TYPE mood AS ENUM ('a')", "CREATE", satPgType, "mood"},
      {"DROP AGGREGATE a(int)", "DROP", satPgAggregate, "a"},
      {"CREATE OPERATOR === (leftarg = int)", nullptr, 0, ""},  // an operator is no identifier
      {"CREATE TRUSTED LANGUAGE plperl", "CREATE", satPgLanguage, "plperl"},
      {"CREATE PROCEDURE p()", nullptr, 0, ""},  // no procedure forms
      // IF [NOT] EXISTS and CONCURRENTLY are no object names.
      {"DROP TABLE IF EXISTS t", "DROP", satTable, "t"},
      {"CREATE TABLE IF NOT EXISTS s.t (a int)", "CREATE", satTable, "s.t"},
      {"ALTER TABLE IF EXISTS t ADD c int", "ALTER", satTable, "t"},
      {"CREATE INDEX CONCURRENTLY i ON t (a)", "CREATE", satIndex, "i"},
      {"CREATE UNIQUE INDEX CONCURRENTLY IF NOT EXISTS i ON t (a)", "CREATE", satIndex, "i"},
      {"DROP INDEX CONCURRENTLY IF EXISTS i", "DROP", satIndex, "i"},
      {"DROP VIEW IF EXISTS v", "DROP", satView, "v"},
      {"CREATE MATERIALIZED VIEW IF NOT EXISTS m AS SELECT 1", "CREATE", satView, "m"},
      {"DROP FUNCTION IF EXISTS f(int)", "DROP", satFunction, "f"},
      {"DROP TRIGGER IF EXISTS trg ON t", "DROP", satTrigger, "trg"},
      {"CREATE SCHEMA IF NOT EXISTS s", "CREATE", satSchema, "s"},
  });
}

// Sequences, domains and roles are expected under Firebird codes such as satFbSequence, not under
// common ones such as satSequence. SET shows a specific form beating a general one: SET GENERATOR
// g yields the generator and its name, while SET TERM falls back to satMiscellaneous. CREATE OR
// ALTER is reported as CREATE, but RECREATE is an operation of its own.
TEST(StatementClassification, Firebird) {
  CheckCases<TSAFbSqlGrammar>({
      {"DECLARE EXTERNAL FUNCTION f INTEGER RETURNS INTEGER BY VALUE ENTRY_POINT 'e' MODULE_NAME 'm'",
       "DECLARE", satFbExternalFunction, "f"},
      {"COMMENT ON EXTERNAL FUNCTION f IS 'x'", "COMMENT ON", satFbExternalFunction, "f"},
      {"RECREATE VIEW v AS SELECT 1 FROM rdb$database", "RECREATE", satView, "v"},
      {"RECREATE TABLE t (a int)", "RECREATE", satTable, "t"},
      {"RECREATE EXCEPTION e 'boom'", "RECREATE", satFbException, "e"},
      {"SET GENERATOR g TO 10", "SET", satFbGenerator, "g"},
      {"SET TERM ^ ;", "SET", satMiscellaneous, ""},
      {"CREATE DOMAIN d AS INTEGER", "CREATE", satFbDomain, "d"},
      {"CREATE SEQUENCE s", "CREATE", satFbSequence, "s"},
      {"CREATE ROLE r", "CREATE", satFbRole, "r"},
      {"ALTER INDEX ix INACTIVE", "ALTER", satIndex, "ix"},
      {"ALTER TRIGGER trg INACTIVE", "ALTER", satTrigger, "trg"},
      {"CREATE OR ALTER PROCEDURE p AS BEGIN END", "CREATE", satProcedure, "p"},
      {"CREATE TRIGGER trg FOR t AS BEGIN EXECUTE PROCEDURE p; END", "CREATE", satTrigger, "trg"},
      {"CREATE FUNCTION f RETURNS int AS BEGIN END", nullptr, 0, ""},  // no function forms
  });
}

// The match memo is keyed by the symbol text: two alternatives with one text would share their
// outcome.
template <class G>
void ExpectDistinctAlternatives() {
  // The alternatives are read from a freshly built grammar, not from parsing, so a clash shows up
  // even when no sample statement happens to hit it.
  G grammar;
  TSymbols top(true);
  grammar.GetRule(top);
  // The next line takes the first symbol, so a wrong count has to stop here. ASSERT returns from
  // this function only; the calls for the other grammars still run.
  ASSERT_EQ(top.Count(), 1);
  // The cast gives null when the top symbol is of another type, and the check after it keeps that
  // null from being dereferenced.
  auto* root = dynamic_cast<TSASQLStatement*>(top.First());
  ASSERT_TRUE(root);
  TSymbols alternatives(true);
  root->GetRule(alternatives);
  QSet<QString> texts;
  for (const TSymbol* alternative : alternatives) {
    // Upper-casing makes two texts that differ only in letter case count as the same text.
    const QString text = alternative->GetText().toUpper();
    // EXPECT lets the loop go on, so a single run lists each clashing alternative.
    EXPECT_FALSE(texts.contains(text)) << text.toStdString();
    texts.insert(text);
  }
  // Without a lower bound an empty rule would pass, having no duplicates. At least 31 distinct
  // texts are required.
  EXPECT_GT(texts.size(), 30);
}

// Packages, types and directories keep OR REPLACE in the operation, while synonyms, procedures and
// functions are reported as CREATE. Users and roles stay on the common codes satUser and satRole,
// unlike sequences. INSERT ALL reports only its first target, t1 in the row with two, and needs
// INTO directly after ALL: with a WHEN in between the text is not classified. A PROFILE or CLUSTER
// clause later in the statement must not change the type.
TEST(StatementClassification, Oracle) {
  CheckCases<TSAOracleGrammar>({
      // The body forms come before the forms of their heads.
      {"CREATE OR REPLACE PACKAGE BODY pay AS PROCEDURE p IS BEGIN NULL; END; END;", "CREATE OR REPLACE",
       satOraPackageBody, "pay"},
      {"create package body hr.pay as end;", "CREATE", satOraPackageBody, "hr.pay"},
      {"CREATE OR REPLACE PACKAGE pay AS PROCEDURE p; END;", "CREATE OR REPLACE", satOraPackage, "pay"},
      {"DROP PACKAGE BODY \"Pay's\"", "DROP", satOraPackageBody, "\"Pay's\""},
      {"ALTER PACKAGE pay COMPILE BODY", "ALTER", satOraPackage, "pay"},
      {"CREATE OR REPLACE TYPE BODY point AS MEMBER FUNCTION d RETURN NUMBER IS BEGIN RETURN 0; END; END;",
       "CREATE OR REPLACE", satOraTypeBody, "point"},
      {"CREATE TYPE point AS OBJECT (x NUMBER, y NUMBER)", "CREATE", satOraType, "point"},
      {"DROP TYPE point FORCE", "DROP", satOraType, "point"},
      // Sequences take the Oracle code, never the framework's.
      {"CREATE SEQUENCE s START WITH 1", "CREATE", satOraSequence, "s"},
      {"ALTER SEQUENCE hr.s INCREMENT BY 2", "ALTER", satOraSequence, "hr.s"},
      {"CREATE PUBLIC SYNONYM emp FOR hr.emp", "CREATE", satOraSynonym, "emp"},
      {"DROP SYNONYM emp", "DROP", satOraSynonym, "emp"},
      // Words before the object word are skipped, so OR REPLACE reads as a plain CREATE.
      {"CREATE OR REPLACE SYNONYM s FOR t", "CREATE", satOraSynonym, "s"},
      {"CREATE CLUSTER c (k NUMBER)", "CREATE", satOraCluster, "c"},
      {"CREATE OR REPLACE DIRECTORY dump_dir AS '/u01/dump'", "CREATE OR REPLACE", satOraDirectory,
       "dump_dir"},
      // A database link is no database.
      {"CREATE PUBLIC DATABASE LINK remote CONNECT TO u IDENTIFIED BY p USING 'x'", "CREATE",
       satOraDatabaseLink, "remote"},
      {"DROP DATABASE LINK remote", "DROP", satOraDatabaseLink, "remote"},
      {"ALTER PROFILE app LIMIT SESSIONS_PER_USER 2", "ALTER", satOraProfile, "app"},
      {"CREATE USER u IDENTIFIED BY p PROFILE app", "CREATE", satUser, "u"},
      {"ALTER USER u ACCOUNT UNLOCK", "ALTER", satUser, "u"},
      {"DROP USER u CASCADE", "DROP", satUser, "u"},
      {"CREATE ROLE r", "CREATE", satRole, "r"},
      {"DROP ROLE r", "DROP", satRole, "r"},
      {"INSERT ALL INTO t1 (a) VALUES (1) INTO t2 (a) VALUES (2) SELECT * FROM dual", "INSERT ALL INTO",
       satTable, "t1"},
      {"INSERT INTO t (a) VALUES (1)", "INSERT INTO", satTable, "t"},
      {"CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;", "CREATE", satProcedure, "p"},
      {"CREATE OR REPLACE FUNCTION f RETURN t.c%TYPE IS BEGIN RETURN NULL; END;", "CREATE", satFunction, "f"},
      {"CREATE UNIQUE INDEX ix ON t (a)", "CREATE", satIndex, "ix"},
      {"CREATE TABLE t (a NUMBER) CLUSTER c (a)", "CREATE", satTable, "t"},
      {"SELECT UNIQUE a FROM t", "SELECT", satMiscellaneous, ""},
      // Not classified: roles are only created and dropped, and the framework's sequence and
      // domain forms are off.
      {"ALTER ROLE r IDENTIFIED BY p", nullptr, 0, ""},
      {"CREATE DOMAIN d AS int", nullptr, 0, ""},
      {"CREATE DIRECTORY", nullptr, 0, ""},
      {"INSERT ALL WHEN a > 1 THEN INTO t1 VALUES (a) SELECT a FROM t", nullptr, 0, ""},
  });
}

// Texts are compared within one grammar at a time. The same text in two dialects is no clash,
// because each call collects its own set.
TEST(StatementClassification, AlternativesHaveDistinctTexts) {
  ExpectDistinctAlternatives<TSAGrammar>();
  ExpectDistinctAlternatives<TSAMySQLGrammar>();
  ExpectDistinctAlternatives<TSAPgSQLGrammar>();
  ExpectDistinctAlternatives<TSAFbSqlGrammar>();
  ExpectDistinctAlternatives<TSAOracleGrammar>();
}

// Covers the lookup from codes to words and the tokenizer settings that follow from a grammar,
// neither of which needs a statement to be parsed.
TEST(StatementClassification, MapsAndTokenizerSetup) {
  TSAGrammar grammar;
  EXPECT_EQ(grammar.OperationText(saoCreateOrReplace), "CREATE OR REPLACE");
  EXPECT_EQ(grammar.ObjectTypeText(satRole), "ROLE");
  QString text = "kept";
  // A miss returns false and must leave the output string alone, so a caller can preset a
  // fallback. The text getter below turns the same miss into an empty string.
  EXPECT_FALSE(grammar.Operations().Lookup(999, text));
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(grammar.ObjectTypeText(999), "");
  TSAFbSqlGrammar firebird;
  EXPECT_EQ(firebird.ObjectTypeText(satFbExternalFunction), "EXTERNAL FUNCTION");
  EXPECT_EQ(firebird.OperationText(saoFbDeclare), "DECLARE");
  // The Oracle codes follow the common ones; SEQUENCE is named under both codes.
  TSAOracleGrammar oracle;
  EXPECT_EQ(oracle.OperationText(saoOraInsertAllInto), "INSERT ALL INTO");
  EXPECT_EQ(oracle.ObjectTypeText(satOraPackageBody), "PACKAGE BODY");
  EXPECT_EQ(oracle.ObjectTypeText(satOraDatabaseLink), "DATABASE LINK");
  EXPECT_EQ(oracle.ObjectTypeText(satOraProfile), "PROFILE");
  // Two codes share the word SEQUENCE, so the word alone cannot be mapped back to a single code.
  EXPECT_EQ(oracle.ObjectTypeText(satOraSequence), "SEQUENCE");
  EXPECT_EQ(oracle.ObjectTypeText(satSequence), "SEQUENCE");
  EXPECT_EQ(oracle.ObjectTypeText(satRole), "ROLE");

  // Every operation and object type word is reserved; skipped and optional words are not.
  TTokenizer* tokenizer = GrammarParserCache()->GetParser(TGrammarClass::Of<TSAMySQLGrammar>())->Tokenizer();
  // Words of a longer operation are reserved one by one: "into" occurs in INSERT INTO and "tran"
  // in BEGIN TRAN.
  for (const char* word : {"create", "into", "show", "user", "event", "tran"})
    EXPECT_TRUE(tokenizer->IsReservedWord(word)) << word;
  // Since these words are not reserved, the tokenizer does not stop IF from being read as a table
  // name; the grammar has to consume the optional words itself.
  for (const char* word : {"if", "exists", "temporary", "or"})
    EXPECT_FALSE(tokenizer->IsReservedWord(word)) << word;
  // In MySQL the double quote has both roles, string quote and identifier quote, while the
  // backquote is checked for identifiers.
  EXPECT_TRUE(tokenizer->IsIdentifierQuote("`"));
  EXPECT_TRUE(tokenizer->IsStringQuote("\""));
  EXPECT_TRUE(tokenizer->IsIdentifierQuote("\""));
}

// A long run of optional words nests one match per word; past what the stack allows, the
// grammar fails with its error instead of overflowing.
TEST(StatementClassification, EndlessOptionalWordsFailCleanly) {
  TSAMySQLGrammar grammar;
  TGrammarParser* parser = GrammarParserCache()->GetParser(TGrammarClass::Of<TSAMySQLGrammar>());
  // Gives 40,000 optional words ahead of the name, far more than the nesting is meant to follow.
  const QString text = "CREATE TABLE " + QString("IF NOT ").repeated(20000) + "EXISTS t (a int)";
  int reached = 0;
  EXPECT_THROW(parser->Parse(&grammar, text, reached), EGrammarError);
  // The same grammar and parser must work again right after the failure, so giving up on a deep
  // match may not leave either of them in a broken state.
  parser->Parse(&grammar, "CREATE TABLE IF NOT EXISTS t (a int)", reached);
  QString name;
  grammar.GetObjectName(name);
  EXPECT_EQ(name, "t");
}

}  // namespace
