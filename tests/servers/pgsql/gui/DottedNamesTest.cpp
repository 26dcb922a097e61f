// Names that hold a dot, a quote or a reserved word, on the loopback PostgreSQL test server: the
// statements the view wizard, the query builder, the SQL dump and a foreign key's script write for
// them run on the server, each name quoted whole from the parts the program holds (schema, table,
// column), never split again at a dot of a joined name.

#include "MetaForeignKey.h"
#include "MetaObjectName.h"
#include "PgTables.h"
#include "PgViews.h"
#include "ViewWizardSteps.h"
#include "fruGetDumpFrames.h"
#include "fruSQLBuilder.h"
#include "fuGetDump.h"
#include "uCoreTypes.h"
#include "uVisualQueryBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A schema, a table with a key column and a text column, and a second table whose column refers to
// the key through a named constraint.
struct TNames {
  // The names are kept raw, as the server's catalog stores them; Q adds the quotes wherever a name
  // goes into a statement.
  const char* Schema;
  const char* Table;
  // SetUp gives this name to the referring column of Referrer as well, so both tables have a
  // column with the same name.
  const char* Key;
  const char* Referrer;
  const char* Constraint;
};

// The first case puts a dot in every name, so a joined s.x.a.b no longer shows where the schema
// ends. The second has quotes and a space in the schema, capitals that the server would fold to
// lower case if left unquoted, and the reserved words select and order as column and table.
const TNames kCases[] = {
    {"s.x", "a.b", "c.d", "r.t", "k.1"},
    {"fx10a \"q\"", "Mixed", "select", "order", "Key"},
};

// Doubles each quote inside the name before wrapping it, as SQL asks: fx10a "q" becomes "fx10a
// ""q""".
QString Q(const char* name) {
  return u'"' + QString::fromUtf8(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

class DottedNamesOnServer : public PgViewWizardTest, public ::testing::WithParamInterface<TNames> {
 protected:
  // A skip here also keeps the test body from running, so the tests need no server check of their
  // own.
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    const TNames& n = GetParam();
    const QString table = Q(n.Schema) + u'.' + Q(n.Table);
    // All names go into one arg call, which fills the markers in a single pass, so text inside a
    // name is never taken for a marker. Row 12 refers to no key, so a join on the key leaves it
    // out.
    OpenForWizard(
        Q(n.Schema), QString::fromUtf8(n.Schema),
        QStringLiteral("CREATE SCHEMA %1;\n"
                       "CREATE TABLE %2 (%3 integer PRIMARY KEY, note text);\n"
                       "CREATE TABLE %1.%4 (id integer PRIMARY KEY, %3 integer, CONSTRAINT %5 FOREIGN "
                       "KEY (%3) REFERENCES %2 (%3));\n"
                       "INSERT INTO %2 VALUES (1, 'one'), (2, 'it''s two');\n"
                       "INSERT INTO %1.%4 VALUES (10, 1), (11, 2), (12, NULL);")
            .arg(Q(n.Schema), table, Q(n.Key), Q(n.Referrer), Q(n.Constraint)));
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  }
  // Looks the table up by its raw name, without quotes, and refreshes it before handing it out.
  // The result is null when the schema has no such table, so callers assert on it first.
  TMetaTable* TableNamed(const char* name) {
    auto* table =
        dynamic_cast<TMetaTable*>(Schema->FindMetaChild(QString::fromUtf8(name), TMetaTable::ClassRef()));
    if (table) table->RefreshFully();
    return table;
  }
  QString Qualified(const char* name) const { return Q(GetParam().Schema) + u'.' + Q(name); }
};

}  // namespace

TEST_P(DottedNamesOnServer, TheViewWizardsStatementMakesTheViewOfTheRows) {
  const TNames& n = GetParam();
  TMetaTable* table = TableNamed(n.Table);
  TMetaTable* referrer = TableNamed(n.Referrer);
  ASSERT_TRUE(table && referrer);
  auto wizard = CreateForm<TfmCreateViewWiz>();
  wizard->SetFormManager(Manager.get());
  wizard->SetObjectClass(TPgView::ClassRef());
  wizard->SetRoot(Database.get());
  // The new view's name holds a dot too and is typed raw; the query below finds the view only if
  // it was created as "v.w" inside the schema.
  wizard->edObjectName->setEditText(QStringLiteral("v.w"));
  wizard->GoNext();
  Pick(wizard.get(), referrer, {"id"});
  Pick(wizard.get(), table, {QString::fromUtf8(n.Key), "note"});
  WalkWithFilter(wizard.get(), [&] {
    // The column is looked up by its joined label, a.b.c.d in the first case. Both keys are above
    // 0, so the condition drops neither joined row and serves to put the quoted name into the
    // filter.
    wizard->AddCondition(
        ColumnIndex(wizard.get(), QString::fromUtf8(n.Table) + u'.' + QString::fromUtf8(n.Key)), ">", "0");
  });
  wizard->Ready();
  ASSERT_EQ(wizard->GetModalResult(), mrOk) << Asked(Prompts);
  wizard->TakeNewObject();
  EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(Qualified("v.w")),
                 {"id", QString::fromUtf8(n.Key), "note"}),
            QStringList({"10|1|one", "11|2|it's two"}));
}

TEST_P(DottedNamesOnServer, TheQueryBuildersSelectRunsAndReadsBack) {
  const TNames& n = GetParam();
  TMetaTable* table = TableNamed(n.Table);
  ASSERT_NE(table, nullptr);
  std::unique_ptr<TfrmSQLBuilder> frame(CreateFrame<TfrmSQLBuilder>(nullptr));
  frame->SetDatabase(Database.get());
  TQBTableItem* box = frame->AddTable(table);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Columns, QStringList({QString::fromUtf8(n.Key), "note"}));
  frame->GetBuilder()->SetColumnSelected(box, QString::fromUtf8(n.Key), true);
  const QString sql = frame->GetSQL();
  // The sort is appended to the text, so the builder's statement has to end without a semicolon or
  // an ORDER BY of its own.
  EXPECT_EQ(Rows(sql + QStringLiteral(" ORDER BY 1"), {QString::fromUtf8(n.Key)}), QStringList({"1", "2"}))
      << sql.toStdString();

  // The statement read back names the same table, whose columns the builder finds again.
  frame->SetSQL(sql);
  ASSERT_TRUE(frame->IsParsed()) << sql.toStdString();
  ASSERT_EQ(frame->GetBuilder()->TableCount(), 1);
  EXPECT_EQ(frame->GetBuilder()->Table(0)->Columns, QStringList({QString::fromUtf8(n.Key), "note"}));
  EXPECT_EQ(frame->GetSQL(), sql);
}

TEST_P(DottedNamesOnServer, TheSQLDumpRunsBackIntoTheTable) {
  const TNames& n = GetParam();
  TOwned<TEngDataset> rows = Database->GetHost()->GetConnection()->CreateDataset();
  rows->SetSQL(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(Qualified(n.Table)));
  rows->SetUniDirectional(true);
  rows->Open();
  rows->CheckError();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("dump.sql"));
  {
    // The table named as the data window of the table names it: its schema and its name.
    auto wizard =
        CreateForm<TfmGetDump>(nullptr, 0, QString(), 500, 500, nullptr, rows->GetNativeDataset(),
                               Database.get(), QuoteObjectName(Database.get(), n.Schema, n.Table), nullptr);
    while (!wizard->IsFinishPageActive() && wizard->GetNextAction()->isEnabled()) wizard->GoNext();
    // The loop also stops when the next action is disabled, so this tells a finished walk from a
    // stuck one.
    ASSERT_TRUE(wizard->IsFinishPageActive());
    // The script runs into the table that already exists, where a CREATE TABLE would fail.
    wizard->GetCreateTableCheck()->setChecked(false);
    wizard->GetOutputFrame()->SetSaveToFile(true);
    wizard->GetOutputFrame()->SetFileName(file);
    wizard->GetOutputFrame()->SetEncodingIndex(int(teUTF8));
    wizard->Execute();
    EXPECT_TRUE(wizard->WasFinished());
  }
  rows->Close();
  QFile read(file);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  QString script = QString::fromUtf8(read.readAll());
  // A byte order mark left in front would reach the server as part of the first statement.
  if (script.startsWith(QChar(0xFEFF))) script.remove(0, 1);
  // PostgreSQL refuses a plain TRUNCATE of a table that a foreign key refers to. CASCADE empties
  // the referring table too, and the dump does not refill that one.
  Exec(QStringLiteral("TRUNCATE %1 CASCADE;").arg(Qualified(n.Table)));
  Exec(script);
  EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(Qualified(n.Table)),
                 {QString::fromUtf8(n.Key), "note"}),
            QStringList({"1|one", "2|it's two"}))
      << script.toStdString();
}

TEST_P(DottedNamesOnServer, TheForeignKeysScriptsDropAndMakeItAgain) {
  const TNames& n = GetParam();
  TMetaTable* referrer = TableNamed(n.Referrer);
  ASSERT_NE(referrer, nullptr);
  ASSERT_EQ(referrer->GetForeignKeys()->GetCount(), 1);
  auto* key = dynamic_cast<TMetaForeignKey*>(referrer->GetForeignKeys()->GetItem(0));
  ASSERT_NE(key, nullptr);
  // Compares pointers: the key has to lead to the very object the schema holds, not to a second
  // one with the same name.
  EXPECT_EQ(key->GetForeignTable(), TableNamed(n.Table));
  QString drop, make;
  // Both scripts are written before either runs, while the constraint still exists on the server.
  key->GetDropScript(drop, false);
  key->GetDefinition(make);
  Exec(drop);
  // The constraint is compared as plain text, k.1, but regclass parses its string as an identifier
  // and so needs the quoted form, "s.x"."a.b". Single quotes in that form are doubled because it
  // sits inside a literal.
  const QString count =
      QStringLiteral(
          "SELECT count(*) FROM pg_constraint WHERE conname = '%1' AND confrelid = "
          "'%2'::regclass")
          .arg(QString::fromUtf8(n.Constraint), QString(Qualified(n.Table)).replace(u'\'', "''"));
  EXPECT_EQ(Value(count), "0") << drop.toStdString();
  Exec(make);
  EXPECT_EQ(Value(count), "1") << make.toStdString();
}

// Runs each of the four tests once per entry of kCases, eight runs in all.
INSTANTIATE_TEST_SUITE_P(Names, DottedNamesOnServer, ::testing::ValuesIn(kCases));
