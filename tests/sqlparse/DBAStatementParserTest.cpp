// The statement parser of the framework: collecting, positioning and classifying statements.

#include "DBAStatementParser.h"
#include "QStringPrinter.h"
#include "WideCharStream.h"
#include "uSAMySQL.h"
#include "uStatementParser.h"

#include <gtest/gtest.h>

namespace {

// A metadata class as the metadata model registers it for tables.
class TStandInTable : public TVGObject {
  VG_OBJECT(TStandInTable, TVGObject)
 public:
  using TVGObject::TVGObject;
};

// Registers the stand-in table class for the test's duration.
class TTableClassRegistration {
 public:
  // The registration is made by a free function and not on a parser, so it would outlast the test.
  // Tying it to a scope puts the empty class back even when an ASSERT leaves the test early.
  TTableClassRegistration() { RegisterStatementObjectClass(satTable, TStandInTable::ClassRef()); }
  ~TTableClassRegistration() { RegisterStatementObjectClass(satTable, {}); }
};

// The text starts as "unset" so that a GetOperation which leaves its argument alone can be told
// from one that writes an empty string, the answer expected for unknown statements.
QString Operation(TMetaStatement* statement) {
  QString text = "unset";
  statement->GetOperation(text);
  return text;
}

// Preset for the same reason as in Operation: an empty name must have been written by the call.
QString ObjectName(TMetaStatement* statement) {
  QString text = "unset";
  statement->GetObjectName(text);
  return text;
}

TEST(DBAStatementParser, BlankScriptsHaveNoStatement) {
  TDBAStatementParser parser;
  // No characters, blanks only, and line breaks mixed with tabs: none of them may yield a
  // statement with blank text.
  for (const char* script : {"", "   ", " \r\n\t\r\n  "}) {
    parser.Parse(script);
    EXPECT_EQ(parser.GetCount(), 0) << script;
    EXPECT_EQ(parser.GetFirstStatement(), nullptr);
  }
}

TEST(DBAStatementParser, WithoutSplittingTheScriptIsOneClassifiedStatement) {
  // Declared before the parser, so it is destroyed after it, and the class is registered while the
  // statement is classified and asked for its class.
  TTableClassRegistration tables;
  TDBAStatementParser parser;
  parser.Parse("CREATE TABLE \"s\".\"t\" (a int)\n");
  ASSERT_EQ(parser.GetCount(), 1);
  TMetaStatement* statement = parser.GetFirstStatement();
  // The script is kept as lines that each end in CR LF, so the single LF passed in comes back as
  // CR LF.
  EXPECT_EQ(statement->GetText(), "CREATE TABLE \"s\".\"t\" (a int)\r\n");
  EXPECT_EQ(parser.GetScriptText(), statement->GetText());
  EXPECT_EQ(statement->GetLine(), 0);
  // No splitter has run, so there are no positions to report and both read -1, while line and
  // index still count from 0.
  EXPECT_EQ(statement->GetStartPos(), -1);
  EXPECT_EQ(statement->GetEndPos(), -1);
  EXPECT_EQ(statement->GetIndex(), 0);
  EXPECT_EQ(statement->GetPrevious(), nullptr);

  EXPECT_EQ(Operation(statement), "Create");
  EXPECT_EQ(statement->GetObjectType(), satTable);
  // The classified name keeps the quotes as they were written. GetObjectName takes them off part
  // by part, which turns "s"."t" into s.t.
  EXPECT_EQ(statement->GetClassifiedName(), "\"s\".\"t\"");
  EXPECT_EQ(ObjectName(statement), "s.t");
  EXPECT_EQ(statement->GetObjectNames(), QStringList{"s.t"});
  EXPECT_EQ(statement->GetObjectClass(), TStandInTable::ClassRef());
  EXPECT_FALSE(statement->IsUnknown());
  EXPECT_TRUE(statement->IsDDL());
  EXPECT_FALSE(statement->IsDataModification());
  EXPECT_FALSE(statement->HasResultSet());

  // Split collects without classifying.
  parser.Split("CREATE TABLE t (a int)");
  // One statement and not two: Split drops what the Parse before it collected. The new statement
  // is therefore fetched from the parser instead of reading on through the earlier pointer.
  ASSERT_EQ(parser.GetCount(), 1);
  EXPECT_TRUE(parser.GetStatement(0)->IsUnknown());
  EXPECT_EQ(Operation(parser.GetStatement(0)), "");
  // An index past the end throws, unlike GetFirstStatement, which answers an empty parser with
  // nullptr.
  EXPECT_THROW(parser.GetStatement(1), EListError);
}

TEST(DBAStatementParser, OperationsAndResultSets) {
  // The flags are not independent. In these rows an unknown statement is reported as having a
  // result set and is not miscellaneous; only the INSERT, DELETE and CREATE rows have none.
  struct Case {
    const char* text;
    const char* operation;
    bool select;
    bool dataModification;
    bool resultSet;
    bool misc;
    bool unknown;
  };
  // The keyword has to be a whole word at the start of the text: "selected" stays unknown, and the
  // SELECT inside CREATE VIEW or after EXPLAIN does not make a select. Operations read with one
  // leading capital whatever the source case, so "BEGIN TRANSACTION" becomes "Begin transaction".
  const Case cases[] = {
      {"INSERT INTO s.t VALUES (1)", "Insert into", false, true, false, false, false},
      {"delete from t", "Delete from", false, true, false, false, false},
      {"select\r\n* from t", "Select", true, false, true, true, false},
      {"\t SELECT 1", "Select", true, false, true, true, false},
      {"selected", "", false, false, true, false, true},
      {"BEGIN TRANSACTION", "Begin transaction", false, false, true, true, false},
      {"EXPLAIN SELECT 1", "", false, false, true, false, true},
      {"CREATE VIEW v AS SELECT 1", "Create", false, false, false, false, false},
      {"-- only a comment", "", false, false, true, false, true},
  };
  // One parser serves every row, so each Parse has to replace the result of the row before; the
  // count of 1 checks that.
  TDBAStatementParser parser;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    parser.Parse(c.text);
    ASSERT_EQ(parser.GetCount(), 1);
    TMetaStatement* statement = parser.GetStatement(0);
    EXPECT_EQ(Operation(statement), c.operation);
    EXPECT_EQ(statement->IsSelect(), c.select);
    EXPECT_EQ(statement->IsDataModification(), c.dataModification);
    EXPECT_EQ(statement->HasResultSet(), c.resultSet);
    EXPECT_EQ(statement->IsMiscStatement(), c.misc);
    EXPECT_EQ(statement->IsUnknown(), c.unknown);
    // Compares two truth values: the class must be TMiscStatement exactly in the rows marked misc,
    // and anything else in the others, the unknown ones included.
    EXPECT_EQ(statement->GetObjectClass() == TMiscStatement::ClassRef(), c.misc);
  }
  // A framework object type whose metadata class is not registered has no class, yet is known.
  parser.Parse("DROP VIEW v");
  EXPECT_FALSE(parser.GetStatement(0)->GetObjectClass());
  EXPECT_FALSE(parser.GetStatement(0)->IsUnknown());
  EXPECT_EQ(Operation(parser.GetStatement(0)), "Drop");
  EXPECT_EQ(ObjectName(parser.GetStatement(0)), "v");
}

TEST(DBAStatementParser, StatementTextRoutines) {
  // The statement belongs to no parser, which is why its index is -1 and its script text is empty
  // further down.
  TMetaStatement statement(nullptr, " \tselect\r\n\r\n*  from t\n");
  // The outer white space goes and the run of two line breaks becomes one blank, but the two
  // blanks after the asterisk lie within a line and stay.
  EXPECT_EQ(statement.GetNormalizedText(), "select *  from t");
  EXPECT_TRUE(statement.StartsWithKeyword("SELECT", true));
  // The second argument asks for a whole word. "sel" begins "select", so it matches with false and
  // fails with true; letter case does not count either way.
  EXPECT_TRUE(statement.StartsWithKeyword("sel", false));
  EXPECT_FALSE(statement.StartsWithKeyword("sel", true));
  EXPECT_FALSE(statement.IsBlank());
  EXPECT_TRUE(TMetaStatement(nullptr, "\r\n \t").IsBlank());
  EXPECT_EQ(statement.GetIndex(), -1);
  EXPECT_EQ(statement.GetScriptText(), "");

  // An operation classified as INSERT reads INSERT INTO.
  statement.SetObjectType(satTable);
  statement.SetOperation("insert");
  EXPECT_EQ(Operation(&statement), "Insert into");
  EXPECT_TRUE(statement.IsDataModification());
  statement.SetOperation("RECREATE");
  EXPECT_TRUE(statement.IsDDL());
  statement.SetObjectType(satNone);
  EXPECT_FALSE(statement.IsDDL());  // an unknown statement has no operation
}

// Quotes come off each part of the name; the pairs come from the statement class.
class TBracketStatement : public TMetaStatement {
  VG_CLASS(TBracketStatement, TMetaStatement)
 public:
  using TMetaStatement::TMetaStatement;
  // The two strings pair up by position: "[" at index 0 closes with "]" at index 0, and the
  // backquote at index 1 with the backquote at index 1. Both must have the same length and order.
  void GetOpenQuote(QString& text) override { text = "[`"; }
  void GetCloseQuote(QString& text) override { text = "]`"; }
};

TEST(DBAStatementParser, ObjectNamesLoseTheirQuotes) {
  struct Case {
    const char* stored;
    const char* name;
  };
  // A doubled quote inside a quoted part stands for one quote, and a lone quote is too short to be
  // a pair, so it stays. Brackets are no quotes to the base class. Since "a.b".c reads a.b.c, the
  // parts cannot be recovered from the unquoted name.
  const Case doubleQuoted[] = {
      {"", ""},
      {"t", "t"},
      {"\"s\".\"t\"", "s.t"},
      {"s.\"My T\"", "s.My T"},
      {"\"a.b\".c", "a.b.c"},  // a dot inside quotes does not split
      {"\"say \"\"hi\"\"\"", "say \"hi\""},
      {"\"", "\""},
      {"[x]", "[x]"},
  };
  for (const Case& c : doubleQuoted) {
    TMetaStatement statement(nullptr, "");
    statement.SetObjectName(c.stored);
    EXPECT_EQ(ObjectName(&statement), c.name) << c.stored;
    EXPECT_EQ(statement.GetClassifiedName(), c.stored);
    // A stored empty name still gives a list with one entry, the empty string. That differs from a
    // statement whose name was not set, where the list itself is empty.
    EXPECT_EQ(statement.GetObjectNames(), QStringList{c.name});
  }
  // Overriding the pairs replaces the double quote instead of adding to it, so "t" in double
  // quotes keeps them here.
  const Case bracketed[] = {
      {"[dbo].[t]", "dbo.t"}, {"`db`.t", "db.t"},
      {"[a].`b`", "a.b"},     {"[a`", "[a`"},  // the quotes of one pair only
      {"\"t\"", "\"t\""},
  };
  for (const Case& c : bracketed) {
    TBracketStatement statement(nullptr, "");
    statement.SetObjectName(c.stored);
    EXPECT_EQ(ObjectName(&statement), c.name) << c.stored;
  }
}

// Cuts the script as the server modules do: the dialect's splitter over the script text, every
// non-empty statement added with its trimmed text and positions.
class TSplittingParser : public TDBAStatementParser {
  VG_CLASS(TSplittingParser, TDBAStatementParser)
 public:
  using TDBAStatementParser::TDBAStatementParser;
  // Decides the class of the statements the parser makes. Without it the backquotes around v and
  // dbo in the test script would stay in the object names.
  TMetaStatementClass GetStatementClass() const override {
    return TMetaStatementClass::Of<TBracketStatement>();
  }
  // The order matters: AssignLines stores the lines first, because GetScriptText is read from them
  // and the positions below are offsets into that text, not into the string given to Parse.
  void ExtractStatements(const TWideStrings& lines) override {
    AssignLines(lines);
    QString script = GetScriptText();
    // Takes off the CR LF that ends the last line. It is cut at the end, so no offset before it
    // moves.
    if (script.endsWith("\r\n")) script.chop(2);
    TWideStringCharStream stream(script);
    // The splitter reads through a pointer to the stream, so the stream is declared first and
    // outlives it. The option keeps DELIMITER lines from coming out as statements, while the
    // delimiter they set still applies.
    TMySQLStatementParser splitter(&stream, spoDiscardDelimiterCommands);
    while (!splitter.Eof()) {
      IScriptStatementPtr statement;
      splitter.GetNextStatement(statement);
      if (statement->IsEmpty()) continue;
      // Offsets of the splitter count from 0. Counting the line feeds before the statement gives a
      // line number from 0 as well.
      const int start = int(statement->GetTrimmedStartPos());
      const int line = int(script.left(start).count(u'\n'));
      // The parser counts positions from 1, hence the two additions. SHOW CREATE VIEW `v` covers
      // offsets 0 to 19 and is stored as 1 to 20, the end being its last character.
      AddStatementAt(statement->GetText().trimmed(), start + 1, line, int(statement->GetEndPos()) + 1);
    }
  }
  TGrammarClass GetGrammarClass() const override { return TGrammarClass::Of<TSAMySQLGrammar>(); }
  // Handler for the added event. It records the texts in the order of the calls, so the test can
  // check both that each statement is announced and when.
  void Added(TDBAStatementParser* parser, TMetaStatement* statement) {
    EXPECT_EQ(parser, this);
    added << statement->GetText();
  }
  QStringList added;
};

TEST(DBAStatementParser, SplitStatementsArePositionedClassifiedAndAnnounced) {
  TSplittingParser parser;
  // Has to be bound before Parse, since the statements are added, and so announced, during that
  // call.
  parser.SetOnStatementAdded(TStatementAddedEvent::Bind<&TSplittingParser::Added>(&parser));
  // The input has bare LF line ends but the stored script has CR LF, so positions after the first
  // line differ from those in this literal. The last statement ends at "//", the delimiter set on
  // the line before it.
  parser.Parse("SHOW CREATE VIEW `v`;\n\n  insert into `dbo`.t values (1);\nDELIMITER //\nselect 1//");
  ASSERT_EQ(parser.GetCount(), 3);
  EXPECT_EQ(parser.added,
            (QStringList{"SHOW CREATE VIEW `v`", "insert into `dbo`.t values (1)", "select 1"}));

  TMetaStatement* show = parser.GetStatement(0);
  EXPECT_EQ(show->GetStartPos(), 1);
  EXPECT_EQ(show->GetEndPos(), 20);
  EXPECT_EQ(show->GetLine(), 0);
  EXPECT_EQ(Operation(show), "Show create");
  EXPECT_EQ(show->GetObjectType(), satView);
  EXPECT_EQ(ObjectName(show), "v");

  TMetaStatement* insert = parser.GetStatement(1);
  const QString script = parser.GetScriptText();
  // Goes back from a position counted from 1 to an offset counted from 0.
  EXPECT_EQ(script.mid(insert->GetStartPos() - 1, 6), "insert");
  EXPECT_EQ(insert->GetLine(), 2);
  EXPECT_EQ(insert->GetPrevious(), show);
  EXPECT_EQ(insert->GetIndex(), 1);
  EXPECT_EQ(Operation(insert), "Insert into");
  EXPECT_EQ(ObjectName(insert), "dbo.t");

  TMetaStatement* select = parser.GetStatement(2);
  // The lines before it are SHOW, a blank one, the insert and the DELIMITER command. That command
  // gives no statement but still counts as a line.
  EXPECT_EQ(select->GetLine(), 4);
  EXPECT_TRUE(select->IsSelect());
  EXPECT_TRUE(select->HasResultSet());

  // A start that lands on blanks moves to the statement's first character.
  TMetaStatement* added = parser.AddStatementAt("select 2", 21, 0, 30);
  // Offset 20, which is position 21, holds the semicolon. That is no blank, so the start stays
  // where it was given.
  EXPECT_EQ(script.at(20), u';');
  EXPECT_EQ(added->GetStartPos(), 21);
  added = parser.AddStatementAt("insert", 22, 0, 60);
  // Position 22 is the CR after the semicolon. Two CR LF pairs and two blanks, six characters in
  // all, are passed over, which leads to position 28.
  EXPECT_EQ(added->GetStartPos(), 28);
  EXPECT_EQ(script.mid(27, 6), "insert");
  // Both ends move by the same amount: 28 becomes 23 and 60 becomes 55.
  added->OffsetPositions(-5);
  EXPECT_EQ(added->GetStartPos(), 23);
  EXPECT_EQ(added->GetEndPos(), 55);
  EXPECT_EQ(parser.AddStatementAt("x", 1000, 0, 1001)->GetStartPos(), 1000);  // outside the script

  EXPECT_EQ(added->GetParser(), &parser);
  parser.Clear();
  EXPECT_EQ(parser.GetCount(), 0);
}

// A parser whose grammar follows its connection, as the ODBC module's does.
class TConnectionGrammarParser : public TDBAStatementParser {
  VG_CLASS(TConnectionGrammarParser, TDBAStatementParser)
 public:
  using TDBAStatementParser::TDBAStatementParser;
  // The answer depends on the connection at the time of the call, so a grammar made earlier does
  // not follow a later change by itself; ConnectionChanged has to have it made again.
  TGrammarClass GetGrammarClass() const override {
    return GetConnection() ? TGrammarClass::Of<TSAMySQLGrammar>() : TGrammarClass::Of<TSAGrammar>();
  }
  void ConnectionChanged() override {
    // Counted so that the test can tell a real change from a repeated SetConnection with the same
    // pointer.
    ++changes;
    RecreateGrammar();
  }
  int changes = 0;
};

TEST(DBAStatementParser, ConnectionChangesAndGrammarRecreation) {
  TConnectionGrammarParser parser;
  EXPECT_EQ(parser.GetConnection(), nullptr);
  parser.Parse("SHOW CREATE VIEW v");
  // The common grammar does not know SHOW CREATE. The same text is classified further down once
  // the MySQL grammar is in place.
  EXPECT_TRUE(parser.GetStatement(0)->IsUnknown());
  EXPECT_EQ(parser.GetGrammar()->ClassType(), TSAGrammar::StaticClass());

  int connectionStandIn = 0;  // never used as a connection, only compared
  auto* connection = static_cast<TEngConnection*>(static_cast<void*>(&connectionStandIn));
  parser.SetConnection(connection);
  parser.SetConnection(connection);
  // Two calls with one pointer count as one change, so the grammar is not rebuilt for nothing.
  EXPECT_EQ(parser.changes, 1);
  EXPECT_EQ(parser.GetConnection(), connection);
  EXPECT_EQ(parser.GetGrammar()->ClassType(), TSAMySQLGrammar::StaticClass());
  parser.Parse("SHOW CREATE VIEW v");
  EXPECT_EQ(Operation(parser.GetStatement(0)), "Show create");
  parser.SetConnection(nullptr);
  EXPECT_EQ(parser.changes, 2);

  // The check is static and takes the parser as an argument; an empty class or a null parser gives
  // false instead of an error.
  EXPECT_TRUE(TDBAStatementParser::IsObjectClassSupported(&parser, TMiscStatement::ClassRef()));
  EXPECT_FALSE(TDBAStatementParser::IsObjectClassSupported(&parser, {}));
  EXPECT_FALSE(TDBAStatementParser::IsObjectClassSupported(nullptr, TMiscStatement::ClassRef()));
}

TEST(DBAStatementParser, ClassificationErrorsLeaveTheStatementAsItWas) {
  TDBAStatementParser parser;
  // Split and not Parse, so that nothing is classified yet and the values set by hand below are
  // what a failing run could overwrite. The name has 40001 parts.
  parser.Split("CREATE TABLE " + QString("t.").repeated(40000) + "t");
  TMetaStatement* statement = parser.GetStatement(0);
  statement->SetObjectType(satMiscellaneous);
  statement->SetOperation("GRANT");
  parser.ClassifyStatement(statement);  // nests too deeply for the grammar
  EXPECT_EQ(statement->GetObjectType(), satMiscellaneous);
  EXPECT_EQ(Operation(statement), "Grant");

  // The name is missing, so the grammar rejects the text. This statement had no earlier
  // classification to keep and therefore stays unknown, with an empty list of names.
  TMetaStatement* unknown = parser.AddStatement("CREATE TABLE");
  parser.ClassifyStatement(unknown);
  EXPECT_TRUE(unknown->IsUnknown());
  EXPECT_TRUE(unknown->GetObjectNames().isEmpty());
}

// Display properties a metadata model registers for the statement classes.
class TStandInMiscDisplayProperties : public TVGDisplayProperties {
 public:
  // These methods belong to the class and not to an object: they are reached through the class
  // reference of the statement, with no statement object made.
  struct TClassMethods : TVGDisplayProperties::TClassMethods {
    QString GetLocalizedTypeName() const override { return "Miscellaneous"; }
    int GetImageIndex(int) const override { return 10; }
  };
  VG_DISPLAY_PROPERTIES(TStandInMiscDisplayProperties, TVGDisplayProperties)
 public:
  using TVGDisplayProperties::TVGDisplayProperties;
};

TEST(DBAStatementParser, StatementClassesTheirListsAndDisplayProperties) {
  EXPECT_EQ(TMiscStatement::ClassRef()->GetOwnerClass(), TMiscStatements::ClassRef());
  EXPECT_EQ(TUnknownStatement::ClassRef()->GetOwnerClass(), TUnknownStatements::ClassRef());
  EXPECT_TRUE(TMiscStatements::ClassRef().InheritsFrom(TVGObjectList::ClassRef()));
  EXPECT_EQ(TUnknownStatements::ClassRef()->GetDisplayPropertiesClass(),
            TVGObjectListDisplayProperties::ClassRef());
  // The type name is the class name without its leading T.
  EXPECT_EQ(TMiscStatement::ClassRef()->GetTypeName(), "MiscStatement");

  RegisterStatementDisplayProperties(TMiscStatement::ClassRef(), TStandInMiscDisplayProperties::ClassRef());
  EXPECT_EQ(TMiscStatement::ClassRef()->GetLocalizedTypeName(), "Miscellaneous");
  EXPECT_EQ(TMiscStatement::ClassRef()->GetClassImageIndex(ikObject), 10);
  // Registering for one statement class leaves the other at the default.
  EXPECT_EQ(TUnknownStatement::ClassRef()->GetDisplayPropertiesClass(), TVGDisplayProperties::ClassRef());
  // An empty class takes the registration back. It is held for the statement class and not for
  // this test, so leaving it would change what later tests see.
  RegisterStatementDisplayProperties(TMiscStatement::ClassRef(), {});
  EXPECT_EQ(TMiscStatement::ClassRef()->GetDisplayPropertiesClass(), TVGDisplayProperties::ClassRef());

  // Statement objects of either class can be made and listed.
  TMiscStatements list;
  list.Add(TMiscStatement::ClassRef()->Create(nullptr));
  EXPECT_EQ(list.GetCount(), 1);
}

}  // namespace
