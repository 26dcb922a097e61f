// The MaxDB statements the objects write, each ending with a line "//" and cut back into the
// expected statements by the MaxDB splitter: comments with quotes, the statistics sample of a
// table, column definitions with code types, a new NOT NULL key column, and column changes.

#include "MaxDBFixture.h"
#include "QStringPrinter.h"
#include "ScriptSplittingCases.h"
#include "uStatementParser.h"

#include <gtest/gtest.h>

namespace {

// Compares the scripts that table and column objects write with literal strings, down to the line
// breaks. SetUp builds a 7.6 database with a schema and one table, Column adds a column to a given
// table, and Definition and Alter return an object's create and change scripts as values. Several
// tests then pass the script to MaxSplit, which has to give back the same statements without their
// "//" lines. A table made with a last argument of false is new and gets a CREATE TABLE, while the
// fixture's own table counts as being on the server.
class MaxScriptsTest : public MaxDBFixture {
 protected:
  // The order matters: the schema is made under the database and the table under the schema, so
  // each must exist before the next.
  void SetUp() override {
    MaxDBFixture::SetUp();
    MakeDatabase(kMaxDB76);
    Schema = Make<TMaxNameSpace>(Database.get(), QStringLiteral("ADMIN"));
    Table = Make<TMaxTable>(Schema, QStringLiteral("Orders"));
  }
  TMaxField* Column(TMaxTable* table, const QString& name, const QString& type, int size = 0,
                    int precision = 0, bool onServer = true) {
    // The child lists are created only when absent, so columns added by an earlier call stay in
    // the table.
    if (!table->GetFields()) table->CreateChildLists();
    auto* field = dynamic_cast<TMaxField*>(table->GetFields()->AddNew());
    EXPECT_NE(field, nullptr);
    field->SetObjectName(name);
    // Clears the new mark on the column, as if it had been loaded. Tests of a column still to be
    // added pass onServer as false and leave the mark as AddNew set it.
    if (onServer) field->SetNew(false);
    field->SetDataTypeName(type);
    field->SetSize(size);
    field->SetPrecision(precision);
    return field;
  }
  static QString Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text;
  }
  static QString Alter(TMetaObject* object) {
    QString text;
    object->GetAlterScript(text);
    return text;
  }
  // Both are filled again for each test, since gtest makes a new fixture object per test, so
  // changes to the table don't carry over.
  TMaxNameSpace* Schema = nullptr;
  TMaxTable* Table = nullptr;
};

}  // namespace

TEST_F(MaxScriptsTest, CommentDoublesQuotesAndEndsWithTheTerminatorLine) {
  Table->SetComment(QStringLiteral("it's"));
  QString text;
  Database->BuildCommentStatement(Table, text);
  EXPECT_EQ(text, "COMMENT ON TABLE ADMIN.\"Orders\"\r\n  IS 'it''s'\r\n//");
  // Two copies joined by a line break must come back as two statements. The doubled quote in
  // 'it''s' must not leave the splitter inside a literal, or it would run past the first "//".
  EXPECT_EQ(MaxSplit(text + QStringLiteral("\r\n") + text),
            QStringList({"COMMENT ON TABLE ADMIN.\"Orders\"\r\n  IS 'it''s'",
                         "COMMENT ON TABLE ADMIN.\"Orders\"\r\n  IS 'it''s'"}));
}

TEST_F(MaxScriptsTest, SampleClauseOnlyWhenNotTheDefault) {
  TMaxTable* table = Make<TMaxTable>(Schema, QStringLiteral("T1"), false);
  // Only the key flag is set, yet the script below says NOT NULL PRIMARY KEY. Names are padded to
  // the longest as written: "Name" takes 6 characters with its quotes, so ID gets 4 more spaces
  // before the two that separate name and type.
  Column(table, QStringLiteral("ID"), QStringLiteral("INTEGER"), 0, 0, false)->SetPrimaryKey(true);
  Column(table, QStringLiteral("Name"), QStringLiteral("CHAR"), 10, 0, false);
  // 20000 rows is MaxDB's own default: no clause.
  EXPECT_FALSE(Definition(table).contains(QStringLiteral("SAMPLE"))) << Definition(table).toStdString();
  // The basis is accepted in lower case and written as PERCENT.
  table->SetStatsBasisAsString(QStringLiteral("percent"));
  table->SetStatsSample(10);
  const QString create = Definition(table);
  EXPECT_EQ(
      create,
      "CREATE TABLE ADMIN.T1 (\r\n  ID      INTEGER NOT NULL PRIMARY KEY,\r\n  \"Name\"  CHAR(10) ASCII\r\n"
      ") SAMPLE 10 PERCENT\r\n//");
  EXPECT_EQ(MaxSplit(create),
            QStringList({"CREATE TABLE ADMIN.T1 (\r\n  ID      INTEGER NOT NULL PRIMARY KEY,\r\n"
                         "  \"Name\"  CHAR(10) ASCII\r\n) SAMPLE 10 PERCENT"}));

  // On a table of the server, only the sample changes.
  Table->SetStatsSample(50000);
  // This is the fixture's Table, not the local table above. Its basis was never touched, so the
  // sample is written in ROWS.
  EXPECT_EQ(Alter(Table), "ALTER TABLE ADMIN.\"Orders\"\r\n  SAMPLE 50000 ROWS\r\n//");
}

TEST_F(MaxScriptsTest, ColumnTypesCarryTheirCodeType) {
  struct Case {
    const char* type;
    int size, precision;
    TMaxCodeType code;
    const char* text;
  };
  // The code type is written for CHAR, VARCHAR and LONG but left out for the number, BOOLEAN and
  // TIMESTAMP types, even when it is set to mctASCII. A size of 0 gives no parentheses, a
  // precision of 0 gives no second number, and CHAR of size 1 is written without its length.
  const Case cases[] = {
      {"CHAR", 10, 0, mctASCII, "CHAR(10) ASCII"},
      {"VARCHAR", 200, 0, mctUnicode, "VARCHAR(200) UNICODE"},
      {"CHAR", 8, 0, mctByte, "CHAR(8) BYTE"},
      {"LONG", 0, 0, mctUnicode, "LONG UNICODE"},
      {"FIXED", 10, 2, mctASCII, "FIXED(10,2)"},
      {"FIXED", 38, 10, mctASCII, "FIXED(38,10)"},
      {"INTEGER", 0, 0, mctASCII, "INTEGER"},
      {"BOOLEAN", 0, 0, mctASCII, "BOOLEAN"},
      {"FLOAT", 15, 0, mctASCII, "FLOAT(15)"},
      {"TIMESTAMP", 0, 0, mctASCII, "TIMESTAMP"},
      {"CHAR", 1, 0, mctNone, "CHAR"},
  };
  for (const Case& c : cases) {
    // Each pass adds one more column C to the same table. That doesn't disturb the result, because
    // GetColumnDefinition writes the type part of this one column and no name.
    TMaxField* field = Column(Table, QStringLiteral("C"), QString::fromLatin1(c.type), c.size, c.precision);
    field->GetMaxDataType()->SetCodeType(c.code);
    QString text;
    field->GetColumnDefinition(text);
    EXPECT_EQ(text, c.text) << c.type;
  }
}

TEST_F(MaxScriptsTest, NewNotNullKeyColumnComesWithSeparateStatements) {
  TMaxField* field = Column(Table, QStringLiteral("Code"), QStringLiteral("CHAR"), 10, 0, false);
  field->SetPrimaryKey(true);
  field->SetNotNull(true);
  // The column must be added before it can be altered or put in the key, so the order of the three
  // statements is part of what is checked.
  const QString text = Definition(field);
  EXPECT_EQ(text,
            "ALTER TABLE ADMIN.\"Orders\"\r\n  ADD \"Code\" CHAR(10) ASCII\r\n//\r\n\r\n"
            "ALTER TABLE ADMIN.\"Orders\" COLUMN \"Code\" \r\n  NOT NULL\r\n//\r\n\r\n"
            "ALTER TABLE ADMIN.\"Orders\"\r\n  ADD PRIMARY KEY(\"Code\")\r\n//");
  EXPECT_EQ(MaxSplit(text), QStringList({"ALTER TABLE ADMIN.\"Orders\"\r\n  ADD \"Code\" CHAR(10) ASCII",
                                         "ALTER TABLE ADMIN.\"Orders\" COLUMN \"Code\" \r\n  NOT NULL",
                                         "ALTER TABLE ADMIN.\"Orders\"\r\n  ADD PRIMARY KEY(\"Code\")"}));
  // In a new table the same column says NOT NULL and PRIMARY KEY in place.
  TMaxTable* table = Make<TMaxTable>(Schema, QStringLiteral("T2"), false);
  TMaxField* inNew = Column(table, QStringLiteral("Code"), QStringLiteral("CHAR"), 10, 0, false);
  // Setting the key flag is enough here: NOT NULL appears without a call to SetNotNull.
  inNew->SetPrimaryKey(true);
  QString definition;
  inNew->GetColumnDefinition(definition);
  EXPECT_EQ(definition, "CHAR(10) ASCII NOT NULL PRIMARY KEY");
}

TEST_F(MaxScriptsTest, ColumnChangesOfAnExistingTable) {
  struct Case {
    const char* what;
    std::function<void(TMaxField*)> change;
    const char* script;
  };
  // A changed size or code type repeats the whole column in MODIFY, so going from 20 to 40 gives
  // VARCHAR(40) ASCII. A default or NOT NULL has its own COLUMN clause and leaves the type out.
  const Case cases[] = {
      {"type", [](TMaxField* f) { f->SetSize(40); },
       "ALTER TABLE ADMIN.\"Orders\"\r\n  MODIFY (\"Note\" VARCHAR(40) ASCII)\r\n//"},
      {"code type", [](TMaxField* f) { f->GetMaxDataType()->SetCodeType(mctUnicode); },
       "ALTER TABLE ADMIN.\"Orders\"\r\n  MODIFY (\"Note\" VARCHAR(20) UNICODE)\r\n//"},
      {"new default", [](TMaxField* f) { f->SetDefaultValue(QStringLiteral("'n/a'")); },
       "ALTER TABLE ADMIN.\"Orders\" COLUMN \"Note\" \r\n  ADD DEFAULT 'n/a'\r\n//"},
      {"not null", [](TMaxField* f) { f->SetNotNull(true); },
       "ALTER TABLE ADMIN.\"Orders\" COLUMN \"Note\" \r\n  NOT NULL\r\n//"},
  };
  for (const Case& c : cases) {
    TMaxField* field = Column(Table, QStringLiteral("Note"), QStringLiteral("VARCHAR"), 20);
    // Column's setters count as changes too. Clearing them makes VARCHAR(20) the starting point,
    // so the script holds just what the case changes.
    field->ClearModifications(false);
    c.change(field);
    EXPECT_EQ(Alter(field), c.script) << c.what;
    EXPECT_EQ(MaxSplit(Alter(field)).size(), 1) << c.what;
  }
}
