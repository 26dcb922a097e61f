// The metadata text parser's grammars by name: the registry of resource names, loading and the
// quiet parse, the SQLite statement grammars rooted at their start rules, the MS SQL Server routine
// and trigger heads, the Oracle package and type heads and the MySQL routine, grant and user texts
// read into the rules the server modules look up.

#include "MetaParser.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The tree as indented rules and terminals, for the failure messages.
QString Dump(const TMetaReduction* reduction, int depth = 0) {
  // Two blanks per level: a rule at depth 1 starts in column 2 and its terminals in column 4, the
  // same column as the names of its child rules, so siblings line up whichever kind they are.
  QString out = QString(depth * 2, u' ') + reduction->Rule() + u'\n';
  for (const TMetaToken& token : reduction->Tokens()) {
    // A terminal carries its own Text; any other token is followed through its Reduction pointer,
    // so this test has to come before the pointer is used. The recursion goes one call deep per
    // tree level, which suits the small trees printed here.
    if (token.IsTerminal())
      out += QString(depth * 2 + 2, u' ') + token.Text + u'\n';
    else
      out += Dump(token.Reduction.get(), depth + 1);
  }
  // The text ends with a line break at each level, so the parts join without separators.
  return out;
}

// Takes the short grammar name and adds the suffix LoadGrammar wants, so "PACKAGE" loads
// PACKAGE_GRAMMAR. An EXPECT is used because a fatal gtest assertion cannot stand in a function
// that returns a value; after a failed load ParseText then throws EMetaTextError, as it does for a
// parser with no grammar. The parser dies on return while the caller goes on reading the tree, so
// a tree must stay usable without its parser.
std::unique_ptr<TMetaReduction> ParseWith(const char* grammar, const QString& text) {
  TMetaParser parser;
  EXPECT_TRUE(parser.LoadGrammar(QLatin1String(grammar) + QStringLiteral("_GRAMMAR"))) << grammar;
  return parser.ParseText(text);
}

// One text with the rules to look up in its tree. Grammar is the name without the suffix, as
// ParseWith takes it, and several cases may share a grammar.
struct TRuleCase {
  const char* Grammar;
  QString Text;
  // An empty expected text cannot tell an absent rule from one that is present without text. Where
  // that difference matters, compare the result of FindRule with nullptr instead.
  std::vector<std::pair<QString, QString>> Rules;  // rule -> FindRuleText ("" when absent)
};

// Parses every case and looks up each listed rule in the tree. For a rule covering several words
// the expected text is the leading terminal: INSTEAD for INSTEAD OF, NUMBER for NUMBER(10,0).
// Rules that repeat give their first occurrence, so a column list "a, b" is expected as "a".
void CheckRules(const std::vector<TRuleCase>& cases) {
  for (const TRuleCase& c : cases) {
    // Names the grammar and the text in every failure below, since all cases of a test report from
    // the same source lines.
    SCOPED_TRACE(std::string(c.Grammar) + ": " + c.Text.toStdString());
    std::unique_ptr<TMetaReduction> root;
    try {
      root = ParseWith(c.Grammar, c.Text);
    } catch (const EMetaTextError& e) {
      // A text that does not parse is recorded as a failure and skipped: root is still null at
      // this point, and the remaining cases should run all the same.
      ADD_FAILURE() << e.Message().toStdString();
      continue;
    }
    for (const auto& [rule, expected] : c.Rules) {
      // Declared inside the loop so that each lookup starts from an empty string; otherwise a rule
      // missing from the tree could be compared with the text found for the rule before it.
      QString found;
      FindRuleText(root.get(), rule, found);
      // The operands streamed after the macro are evaluated only when the comparison fails, so the
      // tree is not dumped for rules that match.
      EXPECT_EQ(found, expected) << rule.toStdString() << "\n" << Dump(root.get()).toStdString();
    }
  }
}

// Every parameter of a routine head as "name type [= default] [out] [readonly] [cursor]".
QStringList Parameters(const TMetaReduction* root, const QString& container, const QString& item) {
  // Collects one string per parameter in source order. The container and item rule names are
  // arguments because the dialects name them differently: "<Parameters>" for MS SQL Server and
  // "<Parameters list>" for MySQL.
  QStringList result;
  // The walk starts at the container when the tree has one and at the root otherwise, so a head
  // without parameters gives an empty list and no null pointer is handed on.
  ForEachRule(
      FindRule(root, container) ? FindRule(root, container) : root, container,
      [&](const TMetaReduction* parameter) {
        QString name, type, size, precision, def;
        FindRuleText(parameter, "<Parameter Name>", name);
        FindRuleText(parameter, "<Data type name>", type);
        // A built-in type stands under "<Data type name>"; a user type is found through its object
        // name, so the lookups run from the most specific rule to the most general. For
        // dbo.RowList the text found is the first name part, "dbo".
        if (type.isEmpty()) FindRuleText(parameter, "<Full Object Name>", type);
        if (type.isEmpty()) FindRuleText(parameter, "<Object Name>", type);
        FindRuleText(parameter, "<Size>", size);
        FindRuleText(parameter, "<Precision>", precision);
        FindRuleText(parameter, "<Default>", def);
        QString text = name + u' ' + type;
        // A precision is added only behind a size: 12 and 2 give "(12,2)" whatever blanks the
        // source had, a lone "max" gives "(max)", and a type without a size gets no parentheses.
        if (!size.isEmpty())
          text += u'(' + size + (precision.isEmpty() ? QString() : u',' + precision) + u')';
        if (!def.isEmpty()) text += " = " + def;
        // The flags are added in this fixed order, not in the order of the source: CURSOR VARYING
        // OUT comes out as " out cursor".
        if (HasRule(parameter, "<Out>")) text += " out";
        if (HasRule(parameter, "<Read only>")) text += " readonly";
        if (HasRule(parameter, "<Cursor Varying>")) text += " cursor";
        // MySQL writes IN, OUT or INOUT ahead of the name, so the scope goes in front of the
        // finished text. A parameter without one keeps its text as it is, with no leading blank.
        if (HasRule(parameter, "<Parameter Scope>")) {
          QString scope;
          FindRuleText(parameter, "<Parameter Scope>", scope);
          text = scope + u' ' + text;
        }
        result << text;
      },
      item);
  return result;
}

// Each name is paired with the start rule its grammar must have. The names mix upper and lower
// case on purpose, as a lookup has to ignore case, and the start rules are compared exactly,
// including their own mixed spelling.
TEST(MetaGrammarsTest, GrammarsByResourceName) {
  const std::pair<const char*, const char*> named[] = {{"CreateFunc", "<Create function>"},
                                                       {"createproc", "<Create procedure>"},
                                                       {"CREATETRIGGER", "<Create trigger>"},
                                                       {"CreateIndex", "<create_index>"},
                                                       {"CREATETABLE", "<create_table>"},
                                                       {"CreateView", "<Create_View>"},
                                                       {"My_CreateProc", "<Query>"},
                                                       {"MY_GRANT", "<Query>"},
                                                       {"MY_GRANTROLES", "<Query>"},
                                                       {"MY_USERPROPERTIES", "<Query>"},
                                                       {"object_type", "<object_type>"},
                                                       {"OBJECT_TYPE_BODY", "<object_type_body>"},
                                                       {"package", "<package>"},
                                                       {"PACKAGE_BODY", "<package_body>"},
                                                       {"SQLITECREATETRIGGER", "<create_trigger>"}};
  for (const auto& [name, start] : named) {
    SCOPED_TRACE(name);
    const TMetaGrammar* grammar = OpenGrammarResource(QLatin1String(name));
    // Fatal, because the lines below read through the pointer.
    ASSERT_NE(grammar, nullptr);
    EXPECT_EQ(QLatin1String(grammar->StartRule), QLatin1String(start));
    // The full name is in upper case with the suffix, however the short name was written:
    // "createproc" gives CREATEPROC_GRAMMAR.
    EXPECT_EQ(grammar->ResourceName(), QString(QLatin1String(name)).toUpper() + "_GRAMMAR");
    // Both lookups must return the same object, not just an equal one. The pointer comparisons
    // further down, which tell which grammar a parser holds, rely on this.
    EXPECT_EQ(FindGrammarResource(grammar->ResourceName().toLower()), grammar);
  }
  EXPECT_EQ(OpenGrammarResource("CREATEPROC_GRAMMAR"), nullptr);  // the suffix is added, not taken
  EXPECT_EQ(FindGrammarResource("CREATEPROC"), nullptr);
  EXPECT_EQ(OpenGrammarResource("NOSUCH"), nullptr);
  EXPECT_EQ(OpenGrammarResource(""), nullptr);

  // An unknown name leaves the parser as it was: not loaded, or with its grammar.
  TMetaParser parser;
  EXPECT_FALSE(parser.Loaded());
  EXPECT_FALSE(parser.LoadGrammar("NOSUCH_GRAMMAR"));
  // LoadGrammar takes the full name, so the short one that OpenGrammarResource accepts is unknown
  // here and the parser stays unloaded.
  EXPECT_FALSE(parser.LoadGrammar("PACKAGE"));
  bool called = false;
  // Without a grammar the two ways of parsing differ: Parse returns false and leaves the callback
  // alone, while ParseText throws.
  EXPECT_FALSE(parser.Parse("PACKAGE p AS", [&](const TMetaReduction*) { called = true; }));
  EXPECT_FALSE(called);
  EXPECT_THROW(parser.ParseText("PACKAGE p AS"), EMetaTextError);
  EXPECT_TRUE(parser.LoadGrammar("package_grammar"));
  // The result tells whether the parser has a grammar now, not whether this name was found. It is
  // true here because PACKAGE was loaded just before, and the next line checks that it is still
  // the one in use.
  EXPECT_TRUE(parser.LoadGrammar("NOSUCH_GRAMMAR"));
  EXPECT_EQ(parser.Grammar(), OpenGrammarResource("PACKAGE"));
  // An empty text and a head that stops before the name are both mismatches even with a grammar
  // loaded, so the callback must not run. The shared flag is checked once after the two calls.
  EXPECT_FALSE(parser.Parse("", [&](const TMetaReduction*) { called = true; }));
  EXPECT_FALSE(parser.Parse("PACKAGE", [&](const TMetaReduction*) { called = true; }));
  EXPECT_FALSE(called);
  QString name;
  // The tree reaches the caller through the callback, so whatever is needed from it is copied out
  // there; name is captured by reference and checked after the call. Were the callback skipped,
  // name would stay empty and the check below would fail too.
  EXPECT_TRUE(parser.Parse("PACKAGE p AS", [&](const TMetaReduction* root) {
    EXPECT_EQ(root->Rule(), "<package>");
    FindRuleText(root, "<package_name>", name);
  }));
  EXPECT_EQ(name, "p");
  // The dialect's own CREATE grammar is loaded by the dialect.
  EXPECT_EQ(TMetaParser(TMetaDialect::Firebird).Grammar(), OpenGrammarResource("FIREBIRD_DDL"));
}

// The SQLite grammars take their one statement kind, rooted at its rule from CREATE on.
TEST(MetaGrammarsTest, SQLiteStatementGrammars) {
  // Quotes of a literal stay in the rule text, so DEFAULT 'x' is expected as 'x' with its quotes.
  // A qualified name gives its first part: main.ix is expected as "main" under "<index_name>", the
  // database and not the index.
  CheckRules({
      {"CREATETABLE",
       "CREATE TEMP TABLE t (a INTEGER CONSTRAINT pk PRIMARY KEY ON CONFLICT ROLLBACK AUTOINCREMENT, "
       "b TEXT DEFAULT 'x' COLLATE NOCASE)",
       {{"<temporary>", "TEMP"},
        {"<table_name>", "t"},
        {"<field_name>", "a"},
        {"<constraint_name>", "pk"},
        {"<conflict_algorithm>", "ROLLBACK"},
        {"<autoincrement>", "AUTOINCREMENT"},
        {"<default_value>", "'x'"},
        {"<collate_name>", "NOCASE"}}},
      {"CREATEINDEX",
       "CREATE UNIQUE INDEX main.ix ON t (a COLLATE NOCASE DESC, b) ON CONFLICT IGNORE",
       {{"<unique>", "UNIQUE"},
        {"<index_name>", "main"},
        {"<table_name>", "t"},
        {"<index_parts>", "a"},
        {"<part_name>", "a"},
        {"<collate_name>", "NOCASE"},
        {"<sort_order>", "DESC"},
        {"<conflict_algorithm>", "IGNORE"}}},
      {"CREATEVIEW",
       "CREATE VIEW v (x, y) AS SELECT a, b FROM t",
       {{"<ViewName>", "v"},
        {"<field_list_name>", "x"},
        {"<field_name>", "x"},
        {"<Select_Statement>", "SELECT"}}},
      {"SQLITECREATETRIGGER",
       "CREATE TEMPORARY TRIGGER tr INSTEAD OF UPDATE OF a, b ON main.v FOR EACH ROW WHEN new.a > 0 BEGIN "
       "SELECT 1; END",
       {{"<temporary>", "TEMPORARY"},
        {"<trigger_name>", "tr"},
        {"<type>", "INSTEAD"},
        {"<event>", "UPDATE"},
        {"<field_list>", "a"},
        {"<table_fullname>", "main"},
        {"<for_each_row>", "FOR"}}},
  });
  // The columns and tables of a plain query by their names; expressions as written.
  const QString view =
      "CREATE VIEW main.v AS SELECT DISTINCT o.id AS oid, main.o.note, count(*) AS n, CASE WHEN a THEN 1 "
      "END, "
      "x y, * FROM main.orders o, items AS i WHERE o.id = i.id";
  // The tree is read together with the text it came from, since SourceText cuts the piece out of
  // the string passed to it. The same view string therefore has to be given to the parse and to
  // every SourceText call.
  const std::unique_ptr<TMetaReduction> root = ParseWith("CREATEVIEW", view);
  QStringList fields;
  // Qualified columns and plain ones stand under different rules, so the select list is walked
  // twice. The result is grouped by kind and does not follow the select order.
  ForEachRule(
      FindRule(root.get(), "<field_list_name>"), "<field_list_name>",
      [&](const TMetaReduction* field) { fields << field->SourceText(view); }, "<field_full_name>");
  ForEachRule(
      FindRule(root.get(), "<field_list_name>"), "<field_list_name>",
      [&](const TMetaReduction* field) { fields << field->SourceText(view); }, "<field_name>");
  // The aliases oid and y are not part of a name, and count(*), the CASE expression and the bare *
  // give no entry in either walk. That leaves two qualified names from the first walk and x from
  // the second.
  EXPECT_EQ(fields, (QStringList{"o.id", "main.o.note", "x"})) << Dump(root.get()).toStdString();
  QStringList tables;
  const TMetaReduction* from = FindRule(root.get(), "<table_list_name>");
  ForEachRule(
      from, "<table_list_name>", [&](const TMetaReduction* table) { tables << table->SourceText(view); },
      "<table_name>");
  // SourceText gives the whole qualified name, "main.orders", where FindRuleText would give its
  // first part; the aliases o and i are left out.
  EXPECT_EQ(tables, (QStringList{"main.orders", "items"}));
  QString database;
  FindRuleText(from, "<databasename>", database);
  EXPECT_EQ(database, "main");
  EXPECT_EQ(ParseWith("CREATETABLE", "CREATE TABLE t (a)")->Rule(), "<create_table>");
  EXPECT_EQ(ParseWith("SQLITECREATETRIGGER", "CREATE TRIGGER t AFTER DELETE ON x BEGIN END")->Rule(),
            "<create_trigger>");
  // Another statement kind is refused where its keyword stands.
  try {
    ParseWith("CREATEINDEX", "CREATE TABLE t (a)");
    ADD_FAILURE() << "no error";
  } catch (const EMetaTextError& e) {
    // Position counts from 0: "CREATE " is 7 characters long, so TABLE starts at 7. The message
    // gives the same place twice, as column 8 counted from 1 and as offset 7.
    EXPECT_EQ(e.Position(), 7);
    EXPECT_EQ(e.Message(), "Syntax error at line 1, column 8 (offset 7): INDEX expected, found \"TABLE\"");
  }
}

TEST(MetaGrammarsTest, MsSQLRoutineAndTriggerHeads) {
  // Owner and name are separate rules here and keep their brackets, so [dbo].[Order Add] gives
  // [dbo] and [Order Add], and a name without an owner leaves "<Object Owner>" empty. "<Create>"
  // gives the first word of the statement, ALTER as well as CREATE, and CREATE for CREATE OR
  // ALTER. A header that ends in an open comment parses too, with an empty "<Body>".
  CheckRules({
      {"CREATEPROC",
       "CREATE PROCEDURE [dbo].[Order Add];2 @id int = -1, @name nvarchar(max) = N'x', @amount "
       "decimal(12, 2) OUTPUT, @rows dbo.RowList READONLY, @c CURSOR VARYING OUT\r\nWITH RECOMPILE, "
       "EXECUTE AS 'boss'\r\nFOR REPLICATION\r\nAS\r\nBEGIN\r\n  SELECT 1;\r\nEND",
       {{"<Create>", "CREATE"},
        {"<Procedure>", "PROCEDURE"},
        {"<Object Owner>", "[dbo]"},
        {"<Object Name>", "[Order Add]"},
        {"<Proc Number>", "2"},
        {"<Recompile>", "RECOMPILE"},
        {"<Execute>", "EXECUTE"},
        {"<ExecContext>", "'boss'"},
        {"<For Replication>", "FOR"},
        {"<Encryption>", ""},
        {"<Body>", "BEGIN"}}},
      // The stored header: the body's AS made a comment, the batch separator after it.
      {"CREATEPROC",
       "create proc p (@a int) with encryption, exec as owner /*\r\nGO",
       {{"<Encryption>", "encryption"}, {"<ExecContext>", "owner"}, {"<Body>", ""}, {"<Object Owner>", ""}}},
      {"CREATEFUNC",
       "CREATE FUNCTION dbo.f(@a int = 5, @b varchar(10) = NULL)\r\nRETURNS int\r\nWITH SCHEMABINDING, "
       "ENCRYPTION\r\nAS\r\nBEGIN RETURN @a END",
       {{"<Create>", "CREATE"},
        {"<Object Owner>", "dbo"},
        {"<Object Name>", "f"},
        {"<SchemaBinding>", "SCHEMABINDING"},
        {"<Encryption>", "ENCRYPTION"},
        {"<Body>", "BEGIN"}}},
      {"CREATEFUNC",
       "CREATE FUNCTION t_rows() RETURNS @t TABLE (id int, name varchar(10)) AS BEGIN RETURN END",
       {{"<Object Name>", "t_rows"}, {"<Parameters>", ""}, {"<SchemaBinding>", ""}}},
      {"CREATEFUNC",
       "CREATE OR ALTER FUNCTION f(@s nvarchar(10)) RETURNS nvarchar(10) WITH RETURNS NULL ON NULL INPUT, "
       "SCHEMABINDING AS BEGIN RETURN @s END",
       {{"<Create>", "CREATE"}, {"<SchemaBinding>", "SCHEMABINDING"}, {"<Parameter Name>", "@s"}}},
      {"CREATETRIGGER",
       "CREATE TRIGGER dbo.tr_orders ON dbo.orders WITH ENCRYPTION, EXECUTE AS CALLER INSTEAD OF INSERT, "
       "UPDATE NOT FOR REPLICATION AS BEGIN SET NOCOUNT ON; END",
       {{"<Create>", "CREATE"},
        {"<Object Owner>", "dbo"},
        {"<Object Name>", "tr_orders"},
        {"<For>", "INSTEAD"},
        {"<Type>", "INSERT"},
        {"<ExecContext>", "CALLER"},
        {"<Not for repl>", "NOT"},
        {"<With append>", ""},
        {"<Body>", "BEGIN"}}},
      {"CREATETRIGGER",
       "ALTER TRIGGER tr ON t AFTER DELETE WITH APPEND NOT FOR REPLICATION /*\r\nGO",
       {{"<Create>", "ALTER"},
        {"<For>", "AFTER"},
        {"<Type>", "DELETE"},
        {"<With append>", "WITH"},
        {"<Not for repl>", "NOT"}}},
      {"CREATETRIGGER",
       "CREATE TRIGGER ddl_guard ON DATABASE FOR CREATE_TABLE, DROP_TABLE AS PRINT 'no'",
       {{"<Object Name>", "ddl_guard"}, {"<Type>", "CREATE_TABLE"}}},
  });

  const std::unique_ptr<TMetaReduction> proc =
      ParseWith("CREATEPROC",
                "CREATE PROCEDURE p @id int = -1, @name nvarchar(max) = N'x', @amount decimal(12, 2) OUTPUT, "
                "@rows dbo.RowList READONLY, @c CURSOR VARYING OUT AS SELECT 1");
  // Two results look odd but follow from how Parameters builds its text: "@rows dbo readonly" has
  // only the first part of dbo.RowList, and "@c  out cursor" has two blanks because a cursor has
  // no type name between the name and the flag.
  EXPECT_EQ(Parameters(proc.get(), "<Parameters>", "<Parameter>"),
            (QStringList{"@id int = -1", "@name nvarchar(max) = N'x'", "@amount decimal(12,2) out",
                         "@rows dbo readonly", "@c  out cursor"}))
      << Dump(proc.get()).toStdString();
  // The user type's name parts.
  const TMetaReduction* rows = nullptr;
  // Keeps a pointer into the tree for the lookups below, so proc must outlive rows. If no
  // parameter is called @rows the pointer stays null, and the fatal check after the walk stops the
  // test.
  ForEachRule(
      FindRule(proc.get(), "<Parameters>"), "<Parameters>",
      [&](const TMetaReduction* p) {
        QString name;
        FindRuleText(p, "<Parameter Name>", name);
        if (name == "@rows") rows = p;
      },
      "<Parameter>");
  ASSERT_NE(rows, nullptr);
  // Searching from the parameter and not from the root matters: the procedure's own name uses
  // "<Object Name>" as well and would be found first.
  QString owner, type;
  FindRuleText(rows, "<Object Owner>", owner);
  FindRuleText(rows, "<Object Name>", type);
  EXPECT_EQ(owner + "." + type, "dbo.RowList");
  // The position of a rule, 1-based as the engine counts, for cutting the stored text.
  const QString trigger = "CREATE TRIGGER tr ON t FOR INSERT AS SELECT 1";
  int position = 0;
  int length = 0;
  // The tree is a temporary that lives until the end of this statement, which is enough because
  // position and length are plain numbers filled in before it goes.
  FindRulePosition(ParseWith("CREATETRIGGER", trigger).get(), "<Type>", position, length);
  // QString counts from 0, hence the minus one. INSERT starts at offset 27 of this text, so
  // position is 28 and length 6; using position directly would cut "NSERT" and the blank after it.
  EXPECT_EQ(trigger.mid(position - 1, length), "INSERT");
}

TEST(MetaGrammarsTest, OracleHeads) {
  // Unlike the MS SQL Server heads, a qualified Oracle name is one text, so "<package_name>" gives
  // both parts with the dot and any double quotes. The object identifier comes without its single
  // quotes. Optional clauses give their first word, so NOT FINAL and NOT NULL are both expected as
  // NOT under their own rules, and a plain FINAL as FINAL.
  CheckRules({
      {"PACKAGE",
       "PACKAGE \"HR\".\"Pay Roll\" AUTHID CURRENT_USER AS\n  PROCEDURE run;\n  x NUMBER := 1;\nEND;",
       {{"<package_name>", "\"HR\".\"Pay Roll\""},
        {"<invoker_rights_clause>", "AUTHID"},
        {"<declarations>", "AS"}}},
      {"PACKAGE",
       "CREATE OR REPLACE EDITIONABLE PACKAGE hr.pay IS END pay;",
       {{"<package_name>", "hr.pay"}, {"<invoker_rights_clause>", ""}}},
      {"PACKAGE",
       "PACKAGE pay AUTHID DEFINER ",
       {{"<package_name>", "pay"}, {"<invoker_rights_clause>", "AUTHID"}}},
      {"PACKAGE_BODY", "PACKAGE BODY pay AS BEGIN NULL; END;", {{"<package_body_name>", "pay"}}},
      {"OBJECT_TYPE_BODY",
       "TYPE BODY addr_t IS MEMBER FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END; END;",
       {{"<type_body_name>", "addr_t"}}},
      {"OBJECT_TYPE",
       "TYPE addr_t FORCE OID '19A57209ECB73F91E03400400B40BBE3' AUTHID DEFINER AS OBJECT (street "
       "VARCHAR2(30), "
       "city VARCHAR2(20), MEMBER FUNCTION f RETURN NUMBER) NOT FINAL NOT INSTANTIABLE",
       {{"<type_name>", "addr_t"},
        {"<object_identifier>", "19A57209ECB73F91E03400400B40BBE3"},
        {"<invoker_rights_clause>", "AUTHID"},
        {"<as_or_is_keyword>", "AS"},
        {"<object_type_clause>", "OBJECT"},
        {"<final_clause>", "NOT"},
        {"<instantiable_clause>", "NOT"},
        {"<base_type>", ""}}},
      // The attribute block cut out by the caller.
      {"OBJECT_TYPE",
       "TYPE addr_t AS OBJECT  FINAL",
       {{"<type_name>", "addr_t"}, {"<final_clause>", "FINAL"}}},
      {"OBJECT_TYPE",
       "CREATE OR REPLACE TYPE \"HR\".emp_t UNDER \"HR\".\"PERSON_T\" (salary NUMBER) NOT FINAL",
       {{"<type_name>", "\"HR\".emp_t"},
        {"<derived_type_clause>", "UNDER"},
        {"<base_type>", "\"HR\".\"PERSON_T\""}}},
      // A slash line at the end of the text ends it.
      {"OBJECT_TYPE",
       "TYPE nums_t AS VARRAY(10) OF NUMBER(10,0)\r\n/",
       {{"<varray_or_varying_array_keyword>", "VARRAY"}, {"<limit>", "10"}, {"<datatype>", "NUMBER"}}},
      {"OBJECT_TYPE",
       "TYPE nums_t AS VARRAY(10) OF NUMBER(10,0)",
       {{"<varray_or_varying_array_keyword>", "VARRAY"}, {"<limit>", "10"}, {"<datatype>", "NUMBER"}}},
      {"OBJECT_TYPE",
       "TYPE names_t IS VARYING ARRAY (5) OF VARCHAR2(30 CHAR)",
       {{"<varray_or_varying_array_keyword>", "VARYING"}, {"<limit>", "5"}}},
      {"OBJECT_TYPE",
       "TYPE addrs_t AS TABLE OF hr.addr_t NOT NULL",
       {{"<nested_table_clause>", "TABLE"},
        {"<datatype>", "hr.addr_t"},
        {"<not_null_clause>", "NOT"},
        {"<limit>", ""}}},
      {"OBJECT_TYPE",
       "TYPE strict_t AS VARRAY(5) OF VARCHAR2(30) NOT NULL NOT PERSISTABLE;",
       {{"<datatype>", "VARCHAR2"}, {"<not_null_clause>", "NOT"}, {"<other_head_clause>", "NOT"}}},
      {"OBJECT_TYPE",
       "TYPE loose_t AS TABLE OF NUMBER",
       {{"<not_null_clause>", ""}, {"<other_head_clause>", ""}}},
      {"OBJECT_TYPE",
       "TYPE stamps_t AS TABLE OF TIMESTAMP(6) WITH LOCAL TIME ZONE",
       {{"<datatype>", "TIMESTAMP"}}},
      // The clauses before the kind, in any order.
      {"OBJECT_TYPE",
       "TYPE api_t SHARING = METADATA ACCESSIBLE BY (PACKAGE api, TYPE x) AUTHID CURRENT_USER "
       "DEFAULT COLLATION USING_NLS_COMP AS OBJECT (a NUMBER)",
       {{"<type_name>", "api_t"},
        {"<invoker_rights_clause>", "AUTHID"},
        {"<other_head_clause>", "SHARING"},
        {"<object_type_clause>", "OBJECT"}}},
      {"PACKAGE",
       "PACKAGE api ACCESSIBLE BY (PACKAGE caller) AUTHID CURRENT_USER AS END;",
       {{"<other_head_clause>", "ACCESSIBLE"}, {"<invoker_rights_clause>", "AUTHID"}}},
  });
  // Words the heads have no rule for are refused, never read past.
  for (const auto& [grammar, text] : std::vector<std::pair<const char*, QString>>{
           {"OBJECT_TYPE", "TYPE t AS VARRAY(5) OF VARCHAR2(30) NOT NULL DEFAULT 'x'"},
           {"OBJECT_TYPE", "TYPE t AS VARRAY(5) OF VARCHAR2(30) NOT NULL NOT NULL"},
           {"OBJECT_TYPE", "TYPE t AS TABLE OF NUMBER NOT FINAL"},
           {"OBJECT_TYPE", "TYPE t AS OBJECT (a NUMBER) NOT NULL"},
           {"PACKAGE", "PACKAGE p WRAPPED AS END;"},
       }) {
    SCOPED_TRACE(text.toStdString());
    // ParseWith also throws when its grammar is missing, but then its own EXPECT on the load fails
    // as well, so such a mistake cannot pass for a refusal.
    EXPECT_THROW(ParseWith(grammar, text), EMetaTextError);
  }
  // The reduction text of a data type: its terminals joined by blanks, as the type readers take it.
  class TTypeReader : public TMetaTextAnalyser {
   public:
    // Holds the text of the latest "<datatype>" reduction, as each one overwrites it. The texts
    // below have a single data type, so one string is enough.
    QString DataType;
    QString GetGrammarName() const override { return QStringLiteral("object_type"); }

   protected:
    void OnReduction() override {
      // GetReductionText gives the terminals of the reduction, unlike FindRuleText, which gives
      // NUMBER for the same type. A reader that needs size and scale has to use this one.
      if (IsRule("<datatype>")) DataType = GetReductionText();
    }
  } reader;
  // The same reader is used for both texts; its grammar is loaded on the first call and kept for
  // the second.
  reader.Analyse("TYPE nums_t AS VARRAY(10) OF NUMBER(10,0)");
  EXPECT_EQ(reader.DataType, "NUMBER ( 10 , 0 )");  // a scale of 0 is kept
  reader.Analyse("TYPE s_t AS TABLE OF TIMESTAMP(6) WITH LOCAL TIME ZONE");
  EXPECT_EQ(reader.DataType, "TIMESTAMP ( 6 ) WITH LOCAL TIME ZONE");
}

TEST(MetaGrammarsTest, MySQLRoutineGrantAndUserTexts) {
  // User and host are separate rules and keep the quotes they were written with, whether 'joe' or
  // `app`. The rule depends on the host being present: in the role grant `r1`@`%` is found under
  // "<Role_user name>" while `r2` is under "<Role name>", and a grantee without a host is under
  // "<Grantee role>".
  CheckRules({
      {"MY_CREATEPROC",
       "CREATE DEFINER=`root`@`localhost` PROCEDURE `p1`(IN a INT, OUT b VARCHAR(20) CHARACTER SET utf8 "
       "COLLATE utf8_bin, c ENUM('x','y'), INOUT d DECIMAL(10,2) UNSIGNED ZEROFILL)\nBEGIN\n  SELECT 1;\nEND",
       {{"<Create word>", "CREATE"},
        {"<Definer Id>", "`root`"},
        {"<Routine type>", "PROCEDURE"},
        {"<Routine name>", "`p1`"},
        {"<Parameter Scope>", "IN"},
        {"<Character set name>", "utf8"},
        {"<Collate name>", "utf8_bin"},
        {"<EnumValue>", "'x'"},
        {"<Unsigned>", "UNSIGNED"},
        {"<Zerofill>", "ZEROFILL"},
        {"<Routine body>", "BEGIN"}}},
      {"MY_CREATEPROC",
       "CREATE FUNCTION f() RETURNS int DETERMINISTIC RETURN 1",
       {{"<Routine type>", "FUNCTION"}, {"<Routine name>", "f"}, {"<Parameter Name>", ""}}},
      {"MY_GRANT",
       "GRANT SELECT, INSERT, SHOW VIEW ON `shop`.* TO 'joe'@'10.0.%' IDENTIFIED BY PASSWORD '*ABC' REQUIRE "
       "SUBJECT '/CN=joe' AND ISSUER '/CN=ca' WITH GRANT OPTION MAX_QUERIES_PER_HOUR 10 MAX_USER_CONNECTIONS "
       "3",
       {{"<Privelege id>", "SELECT"},
        {"<Object name>", "`shop`"},
        {"<SubObject name>", "*"},
        {"<Grantee user name>", "'joe'"},
        {"<Grantee user host>", "'10.0.%'"},
        {"<Identified by password value>", "'*ABC'"},
        {"<Require subject value>", "'/CN=joe'"},
        {"<Require issuer value>", "'/CN=ca'"},
        {"<Grant option>", "GRANT"},
        {"<Max_queries_per_hour value>", "10"},
        {"<Max_user_connections value>", "3"},
        {"<Object type>", ""}}},
      {"MY_GRANT",
       "GRANT UPDATE (a, `b c`) ON TABLE db.t TO `app`@`%`",
       {{"<Object type>", "TABLE"},
        {"<Column name>", "a"},
        {"<Object name>", "db"},
        {"<SubObject name>", "t"},
        {"<Grantee user name>", "`app`"},
        {"<Grantee user host>", "`%`"}}},
      {"MY_GRANT",
       "GRANT EXECUTE ON PROCEDURE `db`.`p` TO `reader`",
       {{"<Object type>", "PROCEDURE"}, {"<Grantee role>", "`reader`"}}},
      {"MY_GRANT",
       "GRANT ALL PRIVILEGES ON *.* TO `root`@`localhost` WITH GRANT OPTION",
       {{"<Privelege id>", "ALL"},
        {"<Object name>", "*"},
        {"<SubObject name>", "*"},
        {"<Grant option>", "GRANT"}}},
      {"MY_GRANT",
       "GRANT PROXY ON ''@'%' TO 'root'@'localhost' WITH GRANT OPTION",
       {{"<Privelege id>", "PROXY"}, {"<Object name>", "''"}, {"<Grantee user name>", "'root'"}}},
      {"MY_GRANTROLES",
       "GRANT `r1`@`%`,`r2` TO `joe`@`localhost` WITH ADMIN OPTION",
       {{"<Role_user name>", "`r1`"},
        {"<Role_user host>", "`%`"},
        {"<Role name>", "`r2`"},
        {"<Grantee name>", "`joe`"},
        {"<Grantee host>", "`localhost`"}}},
      {"MY_USERPROPERTIES",
       "CREATE USER 'joe'@'%' IDENTIFIED WITH 'mysql_native_password' AS "
       "'*6BB4837EB74329105EE4568DDA7DC67ED2CA2AD9' "
       "REQUIRE X509 WITH MAX_CONNECTIONS_PER_HOUR 7 PASSWORD EXPIRE INTERVAL 90 DAY ACCOUNT LOCK PASSWORD "
       "HISTORY "
       "DEFAULT PASSWORD REUSE INTERVAL DEFAULT",
       {{"<User name>", "'joe'"},
        {"<User host>", "'%'"},
        {"<Password type value>", "'mysql_native_password'"},
        {"<Password value>", "'*6BB4837EB74329105EE4568DDA7DC67ED2CA2AD9'"},
        {"<Require encrypted>", "X509"},
        {"<Max_connections_per_hour value>", "7"},
        {"<password_expired_option value>", "INTERVAL"},
        {"<password_expired_interval value>", "90"},
        {"<account_lock_option value>", "LOCK"}}},
      {"MY_USERPROPERTIES",
       "CREATE USER `u`@`localhost` IDENTIFIED BY PASSWORD '*AB' REQUIRE NONE PASSWORD EXPIRE ACCOUNT UNLOCK",
       {{"<Password value>", "'*AB'"},
        {"<Require none>", "NONE"},
        {"<account_lock_option value>", "UNLOCK"}}},
  });
  // PASSWORD EXPIRE alone is an empty value, told apart from no clause at all.
  const std::unique_ptr<TMetaReduction> expired =
      ParseWith("MY_USERPROPERTIES", "CREATE USER u@h PASSWORD EXPIRE ACCOUNT UNLOCK");
  // Looks for the rule itself, because FindRuleText would give an empty text here and for the
  // statement without the clause alike.
  EXPECT_NE(FindRule(expired.get(), "<password_expired_option value>"), nullptr);
  // The tree is dropped at the end of this statement, so the pointer found in it may be compared
  // here but not kept.
  EXPECT_EQ(
      FindRule(ParseWith("MY_USERPROPERTIES", "CREATE USER u@h").get(), "<password_expired_option value>"),
      nullptr);
  const std::unique_ptr<TMetaReduction> routine =
      ParseWith("MY_CREATEPROC", "CREATE PROCEDURE p(IN a INT, OUT b VARCHAR(20), c DECIMAL(10,2))");
  // The head parses without a body behind its parameter list. The third parameter has no scope and
  // starts with its name, and DECIMAL(10,2) shows size and precision joined again.
  EXPECT_EQ(Parameters(routine.get(), "<Parameters list>", "<Parameter>"),
            (QStringList{"IN a INT", "OUT b VARCHAR(20)", "c DECIMAL(10,2)"}))
      << Dump(routine.get()).toStdString();
}

// Text that does not match a grammar: the quiet parse calls nothing, the raising one names where.
TEST(MetaGrammarsTest, MalformedTextNamesThePosition) {
  // Each case has one wrong word or stops too early. The texts are parsed twice, once quietly and
  // once raising, so both ways are held to the same verdict.
  const struct {
    const char* Grammar;
    QString Text;
    // Offset of the word that was refused, counted from 0; a line break counts as one character.
    // In the first case AS stands at 28, behind "CREATE PROCEDURE p @a int = ". When the text ends
    // too early the offset is its length: 11 for "GRANT r1 TO" and 0 for an empty text.
    int Position;
    // The tail of the message only; the part in front repeats the place as line, column and
    // offset, which Position already covers.
    QString Expected;
  } cases[] = {
      {"CREATEPROC", "CREATE PROCEDURE p @a int = AS SELECT 1", 28, "a default value expected, found \"AS\""},
      {"CREATEPROC", "CREATE PROCEDURE p WITH NOCOUNT AS SELECT 1", 24,
       "RECOMPILE, ENCRYPTION or EXECUTE AS expected, found \"NOCOUNT\""},
      {"CREATEFUNC", "CREATE FUNCTION f(@a int AS", 25, "\")\" expected, found \"AS\""},
      {"CREATEFUNC", "CREATE FUNCTION f() RETURNS int WITH RETURNS NULL ON INPUT AS", 53,
       "\"NULL\" expected, found \"INPUT\""},
      {"CREATETRIGGER", "CREATE TRIGGER t ON x BEFORE INSERT AS SELECT 1", 22,
       "FOR, AFTER or INSTEAD OF expected, found \"BEFORE\""},
      {"CREATETRIGGER", "CREATE TRIGGER t ON x FOR\nAS SELECT 1", 26,
       "INSERT, UPDATE, DELETE or an event expected, found \"AS\""},
      {"PACKAGE", "PACKAGE p AUTHID NOBODY AS", 17, "CURRENT_USER or DEFINER expected, found \"NOBODY\""},
      {"PACKAGE_BODY", "PACKAGE p AS", 8, "\"BODY\" expected, found \"p\""},
      {"OBJECT_TYPE", "TYPE t AS VARRAY(n) OF NUMBER", 17, "the limit expected, found \"n\""},
      {"OBJECT_TYPE", "TYPE t AS RECORD", 10, "OBJECT, VARRAY or TABLE expected, found \"RECORD\""},
      {"OBJECT_TYPE_BODY", "", 0, "TYPE expected, found the end of the text"},
      {"MY_CREATEPROC", "CREATE PROCEDURE p(IN)", 21, "a name expected, found \")\""},
      {"MY_GRANT", "GRANT SELECT ON db.* TO u@h WITH GRANT", 33,
       "GRANT OPTION or a limit expected, found \"GRANT\""},
      {"MY_GRANTROLES", "GRANT r1 TO", 11, "a name expected, found the end of the text"},
      {"MY_USERPROPERTIES", "CREATE USER u@h ACCOUNT OPEN", 24, "LOCK or UNLOCK expected, found \"OPEN\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Grammar) + ": " + c.Text.toStdString());
    TMetaParser parser;
    // Fatal, since without a grammar both parses would fail for a reason that has nothing to do
    // with the text.
    ASSERT_TRUE(parser.LoadGrammar(QLatin1String(c.Grammar) + "_GRAMMAR"));
    bool called = false;
    EXPECT_FALSE(parser.Parse(c.Text, [&](const TMetaReduction*) { called = true; }));
    EXPECT_FALSE(called);
    try {
      parser.ParseText(c.Text);
      // Reached only when ParseText returns normally; without it a text that is wrongly accepted
      // would pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const EMetaTextError& e) {
      EXPECT_EQ(e.Position(), c.Position) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().endsWith(c.Expected)) << e.Message().toStdString();
    }
  }
}

// The SQLite table grammar names a column's constraint kinds and a table constraint's columns, as
// a reader of the table's constraints takes them, reduction by reduction.
TEST(MetaGrammarsTest, SQLiteTableConstraintsByReduction) {
  class TConstraintReader : public TMetaTextAnalyser {
   public:
    // One "rule=text" entry per reduction of interest, in the order the analyser reports them.
    // That order is part of what is checked.
    QStringList Seen;
    QString GetGrammarName() const override { return QStringLiteral("CREATETABLE"); }

   protected:
    void OnReduction() override {
      // A reduction has one rule name, so at most one entry of the list matches. The angle
      // brackets are cut off for the entry: "<field_name>" is recorded as "field_name".
      for (const char* rule :
           {"<field_name>", "<type_name>", "<column_constraint_type>", "<conflict_algorithm>",
            "<autoincrement>", "<constraint_name>", "<indexed_column_name>", "<constraint>"})
        if (IsRule(QLatin1String(rule))) Seen << GetRuleName().mid(1).chopped(1) + u'=' + GetReductionText();
    }
  } reader;
  reader.Analyse(
      "CREATE TABLE t (id INTEGER PRIMARY KEY ON CONFLICT FAIL AUTOINCREMENT, name TEXT NOT NULL DEFAULT 'x' "
      "COLLATE NOCASE, CONSTRAINT u_name UNIQUE (name, id) ON CONFLICT REPLACE)");
  // Children come before the rule that holds them, so a column's name, type and constraints follow
  // each other and the table constraint's name and columns precede "constraint". The text of a
  // reduction leaves out what its child rules hold: the last entry is "CONSTRAINT ( )", without
  // u_name and the columns, so a reader has to collect those as they pass.
  EXPECT_EQ(
      reader.Seen,
      (QStringList{"field_name=id", "type_name=INTEGER", "column_constraint_type=PRIMARY KEY",
                   "conflict_algorithm=FAIL", "autoincrement=AUTOINCREMENT", "field_name=name",
                   "type_name=TEXT", "column_constraint_type=NOT NULL", "column_constraint_type=DEFAULT",
                   "column_constraint_type=COLLATE", "constraint_name=u_name", "indexed_column_name=name",
                   "indexed_column_name=id", "conflict_algorithm=REPLACE", "constraint=CONSTRAINT ( )"}))
      << reader.Seen.join(" | ").toStdString();
}

// Nesting far deeper than any stack could follow by recursion reads, or fails, as a plain error
// where a grammar takes a parenthesised part whole (a table variable's columns, a type's attributes)
// or counts parentheses (a collection's element type).
TEST(MetaGrammarsTest, DeepNestingCostsNoStack) {
  // One call per parenthesis would mean 50000 nested calls for each of these texts.
  const int depth = 50000;
  const QString open(depth, u'(');
  const QString close(depth, u')');
  const std::pair<const char*, QString> texts[] = {
      {"CREATEFUNC", "CREATE FUNCTION f() RETURNS @t TABLE " + open + "a int" + close + " AS RETURN"},
      {"OBJECT_TYPE", "TYPE t AS OBJECT " + open + "a NUMBER" + close + " NOT FINAL"},
      {"OBJECT_TYPE", "TYPE t AS TABLE OF NUMBER" + open + "1" + close},
  };
  for (const auto& [grammar, text] : texts) {
    SCOPED_TRACE(grammar);
    // The returned tree is destroyed within this statement, so freeing it is exercised at the same
    // depth as building it.
    EXPECT_NO_THROW(ParseWith(grammar, text));
    // One parenthesis short: refused where the text ends.
    const QString cut = text.left(text.lastIndexOf(u')'));
    // The cut is made at the last closing parenthesis and takes along whatever followed it, such
    // as " AS RETURN". That leaves 50000 opening and 49999 closing ones, and the missing one must
    // raise the ordinary error.
    EXPECT_THROW(ParseWith(grammar, cut), EMetaTextError);
  }
}

// An analyser names its grammar; it loads it once, or again when forced, and sees the reductions
// children first. One without a grammar does nothing.
class TParameterReader : public TMetaTextAnalyser {
 public:
  // Public and changeable, so a test can switch the name after a grammar is loaded and see when
  // the analyser asks for it again.
  QString Grammar = "CREATEPROC";
  QStringList Seen;
  int Resets = 0;
  QString GetGrammarName() const override { return Grammar; }

 protected:
  // Analyse calls this before reporting anything, so Seen holds the results of the latest text
  // only. An override that did not clear its state would mix in those of the text before.
  void Reset() override {
    ++Resets;
    Seen.clear();
  }
  void OnReduction() override {
    // These rules include parents and their children, which shows both the order of the reductions
    // and which text is left to a parent once its children hold theirs.
    if (IsRuleWithText("<Parameter Name>") || IsRule("<Default>") || IsRule("<Parameter>") ||
        IsRule("<Create procedure>") || IsRule("<Create function>"))
      Seen << GetRuleName() + u'=' + GetReductionText();
  }
};

TEST(MetaGrammarsTest, AnalyserByGrammarName) {
  TParameterReader reader;
  // Constructing an analyser loads nothing; the first Analyse does it.
  EXPECT_FALSE(reader.Loaded());
  reader.Analyse("CREATE PROC p @a int = 1, @b int AS SELECT 1");
  EXPECT_TRUE(reader.Loaded());
  // The first "=" in an entry is the separator. "<Parameter>==" therefore has the text "=", the
  // one terminal a parameter with a default holds itself, as name, type and value belong to child
  // rules; the second parameter has no default and an empty text. The procedure comes last, with
  // its own AS.
  EXPECT_EQ(reader.Seen, (QStringList{"<Parameter Name>=@a", "<Default>=1", "<Parameter>==",
                                      "<Parameter Name>=@b", "<Parameter>=", "<Create procedure>=AS"}));
  // Loaded once: another name takes effect only when forced.
  reader.Grammar = "CREATEFUNC";
  // True although the name has changed, because a grammar is loaded already and the new name is
  // not looked up.
  EXPECT_TRUE(reader.LoadGrammar());
  // A text that does not match raises nothing in an analyser. The entries of the earlier run are
  // gone because the reset comes first.
  reader.Analyse("CREATE FUNCTION f(@x int) RETURNS int AS BEGIN RETURN 1 END");
  EXPECT_TRUE(reader.Seen.isEmpty());  // still the procedure grammar: no match, nothing seen
  EXPECT_TRUE(reader.LoadGrammar(true));
  reader.Analyse("CREATE FUNCTION f(@x int) RETURNS int AS BEGIN RETURN 1 END");
  EXPECT_EQ(reader.Seen.first(), "<Parameter Name>=@x");
  // A name that is no grammar's leaves the loaded one; an analyser that never had one does nothing.
  reader.Grammar = "NOSUCH";
  // Same meaning as in the parser: the result says that a grammar is loaded, here still the
  // function grammar, and not that NOSUCH was found.
  EXPECT_TRUE(reader.LoadGrammar(true));
  TParameterReader none;
  none.Grammar = "NOSUCH";
  // Taken before the call so that the check below measures what this one Analyse adds.
  const int resets = none.Resets;
  none.Analyse("CREATE PROC p @a int AS SELECT 1");
  EXPECT_FALSE(none.Loaded());
  EXPECT_TRUE(none.Seen.isEmpty());
  // The reset runs even when no grammar can be loaded, so results kept from an earlier text cannot
  // be mistaken for those of this one.
  EXPECT_EQ(none.Resets, resets + 1);
}

}  // namespace
