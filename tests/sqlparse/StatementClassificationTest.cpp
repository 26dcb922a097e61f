// The statement classification grammar and its MySQL, PostgreSQL and Firebird dialects.

#include "QStringPrinter.h"
#include "uParser.h"
#include "uSACommonSQL.h"
#include "uSAFbSQL.h"
#include "uSAMySQL.h"
#include "uSAPgSQL.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

struct Case {
  const char* text;
  const char* operation;  // null: the text is not classified
  int objectType;
  const char* name;
};

// Parses the text with a grammar of the class; an empty operation when the grammar failed.
template <class G>
void CheckCases(const std::vector<Case>& cases) {
  G grammar;
  TGrammarParser* parser = GrammarParserCache()->GetParser(TGrammarClass::Of<G>());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int reached = 0;
    if (!c.operation) {
      try {
        parser->Parse(&grammar, QString::fromUtf8(c.text), reached);
        QString operation;
        grammar.GetOperation(operation);
        ADD_FAILURE() << "classified as " << operation.toStdString() << " " << grammar.GetObjectType();
      } catch (const EGrammarError& e) {
        EXPECT_EQ(e.Message(), "Grammar failed");
      }
      // Nothing is reported after a failed parse.
      QString operation = "x", name = "x";
      grammar.GetOperation(operation);
      grammar.GetObjectName(name);
      EXPECT_EQ(operation, "");
      EXPECT_EQ(name, "");
      EXPECT_EQ(grammar.GetObjectType(), 0);
      continue;
    }
    parser->Parse(&grammar, QString::fromUtf8(c.text), reached);
    QString operation, name;
    grammar.GetOperation(operation);
    grammar.GetObjectName(name);
    EXPECT_EQ(operation, QString::fromUtf8(c.operation));
    EXPECT_EQ(grammar.GetObjectType(), c.objectType);
    EXPECT_EQ(name, QString::fromUtf8(c.name));
  }
}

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
  G grammar;
  TSymbols top(true);
  grammar.GetRule(top);
  ASSERT_EQ(top.Count(), 1);
  auto* root = dynamic_cast<TSASQLStatement*>(top.First());
  ASSERT_TRUE(root);
  TSymbols alternatives(true);
  root->GetRule(alternatives);
  QSet<QString> texts;
  for (const TSymbol* alternative : alternatives) {
    const QString text = alternative->GetText().toUpper();
    EXPECT_FALSE(texts.contains(text)) << text.toStdString();
    texts.insert(text);
  }
  EXPECT_GT(texts.size(), 30);
}

TEST(StatementClassification, AlternativesHaveDistinctTexts) {
  ExpectDistinctAlternatives<TSAGrammar>();
  ExpectDistinctAlternatives<TSAMySQLGrammar>();
  ExpectDistinctAlternatives<TSAPgSQLGrammar>();
  ExpectDistinctAlternatives<TSAFbSqlGrammar>();
}

TEST(StatementClassification, MapsAndTokenizerSetup) {
  TSAGrammar grammar;
  EXPECT_EQ(grammar.OperationText(saoCreateOrReplace), "CREATE OR REPLACE");
  EXPECT_EQ(grammar.ObjectTypeText(satRole), "ROLE");
  QString text = "kept";
  EXPECT_FALSE(grammar.Operations().Lookup(999, text));
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(grammar.ObjectTypeText(999), "");
  TSAFbSqlGrammar firebird;
  EXPECT_EQ(firebird.ObjectTypeText(satFbExternalFunction), "EXTERNAL FUNCTION");
  EXPECT_EQ(firebird.OperationText(saoFbDeclare), "DECLARE");

  // Every operation and object type word is reserved; skipped and optional words are not.
  TTokenizer* tokenizer = GrammarParserCache()->GetParser(TGrammarClass::Of<TSAMySQLGrammar>())->Tokenizer();
  for (const char* word : {"create", "into", "show", "user", "event", "tran"})
    EXPECT_TRUE(tokenizer->IsReservedWord(word)) << word;
  for (const char* word : {"if", "exists", "temporary", "or"})
    EXPECT_FALSE(tokenizer->IsReservedWord(word)) << word;
  EXPECT_TRUE(tokenizer->IsIdentifierQuote("`"));
  EXPECT_TRUE(tokenizer->IsStringQuote("\""));
  EXPECT_TRUE(tokenizer->IsIdentifierQuote("\""));
}

// A long run of optional words nests one match per word; past what the stack allows, the
// grammar fails with its error instead of overflowing.
TEST(StatementClassification, EndlessOptionalWordsFailCleanly) {
  TSAMySQLGrammar grammar;
  TGrammarParser* parser = GrammarParserCache()->GetParser(TGrammarClass::Of<TSAMySQLGrammar>());
  const QString text = "CREATE TABLE " + QString("IF NOT ").repeated(20000) + "EXISTS t (a int)";
  int reached = 0;
  EXPECT_THROW(parser->Parse(&grammar, text, reached), EGrammarError);
  parser->Parse(&grammar, "CREATE TABLE IF NOT EXISTS t (a int)", reached);
  QString name;
  grammar.GetObjectName(name);
  EXPECT_EQ(name, "t");
}

}  // namespace
