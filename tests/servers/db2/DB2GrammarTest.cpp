// The DB2 grammar and statement parser: scripts cut at "@" with positions, the classification of
// the DB2 statements, and the DB2 tail clauses of SELECT.

#include "DB2Grammar.h"
#include "DB2Objects.h"
#include "uParser.h"

#include <gtest/gtest.h>

// Pins the two ways of counting: start positions begin at 1, like Pascal strings, while line
// numbers begin at 0. It also covers what stands between statements: line breaks, comments and
// empty pieces.
TEST(DB2StatementParser, SplitsAtTheTerminatorWithPositions) {
  TDBADB2StatementParser parser;
  const QString script = "CREATE TABLE T (A INT)@\r\nDROP TABLE T@\r\n";
  parser.Parse(script);
  ASSERT_EQ(parser.GetCount(), 2);
  EXPECT_EQ(parser.GetStatement(0)->GetText(), "CREATE TABLE T (A INT)");
  EXPECT_EQ(parser.GetStatement(0)->GetStartPos(), 1);
  EXPECT_EQ(parser.GetStatement(0)->GetLine(), 0);
  EXPECT_EQ(parser.GetStatement(1)->GetText(), "DROP TABLE T");
  EXPECT_EQ(parser.GetStatement(1)->GetStartPos(), script.indexOf("DROP") + 1);
  EXPECT_EQ(parser.GetStatement(1)->GetLine(), 1);
  QString operation;
  parser.GetStatement(1)->GetOperation(operation);
  // GetOperation gives the display form, "Drop", although the script says DROP; the classification
  // test below reads the form as written.
  EXPECT_EQ(operation, "Drop");

  // Leading comments and blank lines are not the statement's start; semicolons do not cut.
  const QString commented = "\r\n-- note\r\n  /* block */ INSERT INTO T VALUES (1); @ @";
  // INSERT is on the third line, so its line is 2. The blank between the two terminators makes no
  // statement, which keeps the count at one.
  parser.Parse(commented);
  ASSERT_EQ(parser.GetCount(), 1);
  EXPECT_EQ(parser.GetStatement(0)->GetStartPos(), commented.indexOf("INSERT") + 1);
  EXPECT_EQ(parser.GetStatement(0)->GetLine(), 2);

  // Nothing at all, a lone terminator and a comment without a terminator each give no statement.
  // The parser is reused, so a zero count also shows that Parse drops the statements of the call
  // before.
  for (const char* empty : {"", "@", "  \r\n-- only a comment\r\n"}) {
    parser.Parse(empty);
    EXPECT_EQ(parser.GetCount(), 0) << empty;
  }
}

// A value or name holding the terminator (a default 'a@b', a mail address in a comment, a quoted
// name) stays inside its statement: cut there, the rest would run as a statement of its own.
TEST(DB2StatementParser, TheTerminatorInsideLiteralsNamesAndCommentsDoesNotCut) {
  TDBADB2StatementParser parser;
  const QString script =
      "CREATE TABLE HR.\"A@B\" (C VARCHAR(10) DEFAULT 'x@y', D VARCHAR(5) DEFAULT 'O''B@')@\r\n"
      "-- written by ops@example.com\r\n"
      "COMMENT ON TABLE HR.\"A@B\" IS 'mail: a@b /* not a comment */'@\r\n"
      "/* block @ comment */ DROP TABLE HR.\"A@B\"@";
  // Eleven terminator characters stand in this script and three of them cut. The others are inside
  // quoted names, literals and comments. In 'O''B@' the doubled quote does not end the literal, so
  // the character after B still belongs to it.
  parser.Parse(script);
  ASSERT_EQ(parser.GetCount(), 3);
  EXPECT_EQ(parser.GetStatement(0)->GetText(),
            "CREATE TABLE HR.\"A@B\" (C VARCHAR(10) DEFAULT 'x@y', D VARCHAR(5) DEFAULT 'O''B@')");
  // Comparing just the end leaves open whether the comment ahead of the statement is part of its
  // text.
  EXPECT_TRUE(parser.GetStatement(1)->GetText().endsWith("IS 'mail: a@b /* not a comment */'"))
      << parser.GetStatement(1)->GetText().toStdString();
  EXPECT_TRUE(parser.GetStatement(2)->GetText().endsWith("DROP TABLE HR.\"A@B\""))
      << parser.GetStatement(2)->GetText().toStdString();
}

// Close pairs are kept apart here: DISTINCT TYPE from TYPE, and a table that names a tablespace
// after IN from a statement about the tablespace. Names come back as written, with the schema
// where there is one.
TEST(DB2StatementParser, ClassifiesTheDB2ObjectKinds) {
  struct Case {
    const char* sql;
    int objectType;
    const char* operation;
    const char* name;
  } const cases[] = {
      {"CREATE DISTINCT TYPE HR.MONEY AS DECIMAL(9,2) WITH COMPARISONS", satDB2DistinctType, "CREATE",
       "HR.MONEY"},
      {"COMMENT ON DISTINCT TYPE HR.MONEY IS 'x'", satDB2DistinctType, "COMMENT ON", "HR.MONEY"},
      {"CREATE TYPE HR.ADDR AS (STREET VARCHAR(30)) MODE DB2SQL", satDB2Type, "CREATE", "HR.ADDR"},
      {"ALTER TYPE HR.ADDR ADD ATTRIBUTE ZIP INT", satDB2Type, "ALTER", "HR.ADDR"},
      {"ALTER SEQUENCE HR.S1 RESTART WITH 5", satDB2Sequence, "ALTER", "HR.S1"},
      {"DROP SEQUENCE HR.S1", satDB2Sequence, "DROP", "HR.S1"},
      {"CREATE ALIAS HR.E FOR HR.EMP", satDB2Alias, "CREATE", "HR.E"},
      {"DROP METHOD HR.M1", satDB2Method, "DROP", "HR.M1"},
      {"CREATE DATABASE PARTITION GROUP PG1 ON ALL DBPARTITIONNUMS", satDB2PartitionGroup, "CREATE", "PG1"},
      {"ALTER BUFFERPOOL BP1 SIZE 1000", satDB2BufferPool, "ALTER", "BP1"},
      {"ALTER TABLESPACE USERSPACE1 PREFETCHSIZE 32", satTablespace, "ALTER", "USERSPACE1"},
      {"COMMENT ON TABLESPACE USERSPACE1 IS 'x'", satTablespace, "COMMENT ON", "USERSPACE1"},
      {"CREATE TABLE HR.EMP (ID INT) IN USERSPACE1", satTable, "CREATE", "HR.EMP"},
  };
  TDBADB2StatementParser parser;
  for (const Case& c : cases) {
    // The rows hold bare statements, so the terminator is added here.
    parser.Parse(QString(c.sql) + "@");
    ASSERT_EQ(parser.GetCount(), 1) << c.sql;
    TMetaStatement* statement = parser.GetStatement(0);
    EXPECT_EQ(statement->GetObjectType(), c.objectType) << c.sql;
    // As written; the display form waits for the kind's metadata class.
    EXPECT_EQ(statement->GetClassifiedOperation().toStdString(), c.operation) << c.sql;
    QString text;
    statement->GetObjectName(text);
    EXPECT_EQ(text.toStdString(), c.name) << c.sql;
    // The parser has to make its statements of the DB2 class, since that is the class that knows
    // the DB2 kinds.
    EXPECT_NE(dynamic_cast<TDB2Statement*>(statement), nullptr);
  }
}

// The DB2 kinds answer the DB2 classes that make their objects, without any registration by the
// caller.
TEST(DB2StatementParser, DB2KindsAnswerTheirClasses) {
  const std::pair<const char*, TVGObjectClass> cases[] = {
      {"CREATE DISTINCT TYPE HR.MONEY AS DECIMAL(9,2)@", TDB2Domain::ClassRef()},
      {"ALTER TYPE HR.ADDR ADD ATTRIBUTE ZIP INT@", TDB2UDSType::ClassRef()},
      {"CREATE DATABASE PARTITION GROUP PG1 ON ALL DBPARTITIONNUMS@", TDB2DBPartitionGroup::ClassRef()},
      {"ALTER SEQUENCE HR.S1 RESTART WITH 5@", TDB2Sequence::ClassRef()},
      {"CREATE ALIAS HR.E FOR HR.EMP@", TDB2Synonym::ClassRef()},
      {"DROP METHOD HR.M1@", TDB2Method::ClassRef()},
      {"ALTER BUFFERPOOL BP1 SIZE 1000@", TDB2BufferPool::ClassRef()},
  };
  for (const auto& [sql, cls] : cases) {
    // A new parser for each row shows that the classes are known from the start and do not depend
    // on anything parsed earlier.
    TDBADB2StatementParser parser;
    parser.Parse(sql);
    ASSERT_EQ(parser.GetCount(), 1) << sql;
    EXPECT_EQ(parser.GetStatement(0)->GetObjectClass(), cls) << sql;
  }
  // A registration can be replaced and withdrawn; withdrawn, the kind answers as the base does.
  TDBADB2StatementParser parser;
  parser.Parse("CREATE DISTINCT TYPE HR.MONEY AS DECIMAL(9,2)@");
  // The registration is shared, not held by the parser. The statement was parsed before this call
  // and still answers the new class, so the class is looked up when asked for and not stored while
  // parsing.
  RegisterDB2StatementObjectClass(satDB2DistinctType, TMiscStatement::ClassRef());
  EXPECT_EQ(parser.GetStatement(0)->GetObjectClass(), TMiscStatement::ClassRef());
  // An empty class reference withdraws the entry.
  RegisterDB2StatementObjectClass(satDB2DistinctType, TVGObjectClass());
  EXPECT_EQ(parser.GetStatement(0)->GetObjectClass(), TUnknownStatement::ClassRef());
  // Puts the usual class back, because the registration outlives this test and later ones in the
  // same process would otherwise see the kind as unknown.
  RegisterDB2StatementObjectClass(satDB2DistinctType, TDB2Domain::ClassRef());
}

TEST(DB2Grammar, SelectTailClauses) {
  struct Case {
    const char* sql;
    bool tail;
  } const cases[] = {
      {"SELECT ID FROM HR.EMP FOR FETCH ONLY", true},
      {"SELECT ID FROM HR.EMP FOR READ ONLY", true},
      {"SELECT ID, NAME FROM HR.EMP WHERE ID = 1 FOR UPDATE OF ID, NAME", true},
      {"SELECT ID FROM HR.EMP FOR UPDATE", true},
      {"SELECT ID FROM HR.EMP FOR READ", false},  // no ONLY: no tail, the statement still matches
      {"SELECT ID FROM HR.EMP", false},
  };
  for (const Case& c : cases) {
    // Each row gets its own grammar, because FindSymbol looks through what was parsed into it and
    // a tail found for one row must not count for the next.
    TDB2Grammar grammar;
    int reached = 0;
    // The parser comes from a shared cache by grammar class, so the rows can use the same one. The
    // position reached is taken because the call asks for it; the checks go by the symbols found.
    GrammarParserCache()->GetParser(TGrammarClass::Of<TDB2Grammar>())->Parse(&grammar, c.sql, reached);
    // The statement must be found in every row, even after the incomplete FOR READ: an unfinished
    // tail costs the tail and not the SELECT before it.
    EXPECT_NE(grammar.FindSymbol<TDB2SelectStatement>(), nullptr) << c.sql;
    EXPECT_EQ(grammar.FindSymbol<TDB2SelectStmTail>() != nullptr, c.tail) << c.sql;
    // Just the row with a column list gets this check, as the list after OF has a symbol of its
    // own. Nothing is asserted about that symbol for a plain FOR UPDATE.
    if (QString(c.sql).contains("UPDATE OF")) {
      EXPECT_NE(grammar.FindSymbol<TDB2UpdateClauseTail>(), nullptr);
    }
  }
}
