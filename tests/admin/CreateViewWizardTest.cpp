// The view wizard offscreen, on a real SQLite file and on the loopback PostgreSQL server: fields
// picked from two tables are joined through the foreign key of one of them (LEFT OUTER JOIN, or
// the same condition in WHERE), a filter condition becomes part of the statement with its value as
// a literal, and the created view returns the expected rows value by value.

#include "DBACoreFormManager.h"
#include "MetaTable.h"
#include "MyServerFixture.h"
#include "MyViews.h"
#include "PgScratchSchema.h"
#include "PgViews.h"
#include "PromptService.h"
#include "SQLiteTestSupport.h"
#include "ViewWizardSteps.h"
#include "WizardInfoPanel.h"
#include "WizardPageControl.h"
#include "fruAddFields.h"
#include "fruEdit.h"
#include "fruObjectProperties.h"
#include "fruSelectMetaObject.h"
#include "fuCreateViewWiz.h"
#include "vgDualList.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Saves a picture of the widget under the temporary folder. The result of save is not checked, so
// a picture that cannot be written does not fail a test.
void SaveGrab(QWidget* widget, const QString& name) {
  QDir().mkpath(QDir::temp().filePath("a12wiz"));
  widget->grab().save(QDir::temp().filePath("a12wiz/" + name + ".png"));
}

// Fixture with a wizard ready at its first step. The tables cover three cases: orders refers to
// customers by a foreign key, notes has no key at all, and order 13 has a NULL customer.
class SlCreateViewWizardTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    Open("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT);\n"
         "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers (id), note TEXT);\n"
         "CREATE TABLE notes (id INTEGER, note TEXT);\n"
         "INSERT INTO customers VALUES (1, 'Ann'), (2, 'O''Brien'), (3, 'Cy');\n"
         "INSERT INTO orders VALUES (10, 1, 'first'), (11, 2, 'second'), (12, 2, 'third'), (13, NULL, 'loose');");
    RegisterObjectPropertiesFrames();
    RegisterSQLEditFrames();
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    // Installed before the wizard exists, so its questions go to the scripted service and can be
    // read back with Asked instead of waiting for a user.
    Scope = std::make_unique<TPromptServiceScope>(&Prompts);
    Wizard = CreateForm<TfmCreateViewWiz>();
    Wizard->SetFormManager(Manager.get());
    Wizard->SetObjectClass(TSlView::ClassRef());
    Wizard->SetRoot(Database);
    Wizard->resize(640, 460);
  }
  void TearDown() override {
    // The wizard holds a plain pointer to Manager, so it goes first. All three go before the base
    // class tears down the database that the wizard has as its root.
    Wizard.reset();
    Scope.reset();
    Manager.reset();
  }
  // Null when the wizard has no new object or it is not a view. Definition uses the result
  // unchecked, so it may only be called once the wizard has made its view.
  TMetaView* View() { return dynamic_cast<TMetaView*>(Wizard->GetNewObject()); }
  std::string Definition() {
    QString text;
    View()->GetQueryText(text);
    return text.toStdString();
  }
  // Names the view, picks orders.id, orders.note and customers.name.
  void PickOrdersWithCustomers(const QString& name) {
    Wizard->edObjectName->setEditText(name);
    Wizard->GoNext();
    // A failed assertion here leaves only this helper, and the calling test goes on.
    ASSERT_EQ(Wizard->GetPageControl()->GetActivePage(), Wizard->tsFields);
    // Next stays disabled on the fields page until a field is picked.
    EXPECT_FALSE(Wizard->GetNextAction()->isEnabled());
    Pick(Wizard.get(), Table("orders"), {"id", "note"});
    Pick(Wizard.get(), Table("customers"), {"name"});
    EXPECT_TRUE(Wizard->GetNextAction()->isEnabled());
  }

  // Declared before Scope, which points to it, so it is destroyed after it.
  TScriptedPromptService Prompts;
  std::unique_ptr<TPromptServiceScope> Scope;
  std::unique_ptr<TDBAFormManager> Manager;
  std::unique_ptr<TfmCreateViewWiz> Wizard;
};

TEST_F(SlCreateViewWizardTest, TwoTablesAreJoinedThroughTheForeignKeyAndTheViewReturnsTheirRows) {
  EXPECT_EQ(Wizard->GetInfoPanel()->GetComments().value(1), "Select fields to include in the view");
  EXPECT_TRUE(Wizard->chGenerateWhere->isEnabled());
  EXPECT_FALSE(Wizard->chGenerateWhere->isChecked());
  SaveGrab(Wizard.get(), "SlViewBegin");
  PickOrdersWithCustomers("order_customers");
  SaveGrab(Wizard.get(), "SlViewFields");
  WalkWithFilter(Wizard.get(), [this] {
    // Every column of both tables is offered; the value reaches the SQL as a literal.
    EXPECT_EQ(Wizard->GetFilterColumnCount(), 5);
    // The value is given as a user types it, with a single quote; the statement below has it
    // doubled, as 'O''Brien'. Orders 11 and 12 belong to this customer, so the filter leaves only
    // order 10 for Ann.
    Wizard->AddCondition(ColumnIndex(Wizard.get(), "customers.name"), "<>", "O'Brien");
    SaveGrab(Wizard.get(), "SlViewWhere");
  });
  ASSERT_TRUE(Wizard->IsFinishPageActive());
  Wizard->Ready();
  ASSERT_EQ(Wizard->GetModalResult(), mrOk) << Asked(Prompts);
  // Orders leads the FROM clause because it holds the foreign key. The comparison is exact, down
  // to the line breaks and indents.
  EXPECT_EQ(Definition(),
            "SELECT \r\n  orders.id AS id,\r\n  orders.note AS note,\r\n  customers.name AS name\r\n"
            "FROM \r\n  orders\r\n  LEFT OUTER JOIN customers ON (orders.customer_id = customers.id)\r\n"
            "WHERE \r\ncustomers.name <> 'O''Brien'");
  // The loose order has no customer: the filter's NULL comparison leaves it out, as SQL says.
  EXPECT_EQ(Value("SELECT group_concat(id || ':' || note || ':' || name, ',') FROM "
                  "(SELECT * FROM order_customers ORDER BY id)"),
            "10:first:Ann");
  EXPECT_EQ(Wizard->TakeNewObject(), View());
}

TEST_F(SlCreateViewWizardTest, TheWhereFormListsTheTablesAndPutsTheKeyConditionInWhere) {
  // Has to be ticked before the statement is generated, since it decides where the key condition
  // goes.
  Wizard->chGenerateWhere->setChecked(true);
  PickOrdersWithCustomers("order_customers_where");
  WalkWithFilter(Wizard.get(), nullptr);
  Wizard->Ready();
  ASSERT_EQ(Wizard->GetModalResult(), mrOk) << Asked(Prompts);
  EXPECT_EQ(Definition(),
            "SELECT \r\n  orders.id AS id,\r\n  orders.note AS note,\r\n  customers.name AS name\r\n"
            "FROM \r\n  orders,\r\n  customers\r\nWHERE \r\n  (orders.customer_id = customers.id)");
  // The key condition in WHERE works as an inner join: orders 10, 11 and 12 find their customer,
  // while for order 13 the comparison with NULL is not true and the row is left out.
  EXPECT_EQ(Value("SELECT group_concat(id || ':' || note || ':' || name, ',') FROM "
                  "(SELECT * FROM order_customers_where ORDER BY id)"),
            "10:first:Ann,11:second:O'Brien,12:third:O'Brien");
}

TEST_F(SlCreateViewWizardTest, OneTableGivesPlainColumnsAndTablesWithoutAKeyAreListedApart) {
  Wizard->edObjectName->setEditText("mixed");
  Wizard->GoNext();
  Pick(Wizard.get(), Table("customers"), {"name", "id"});
  Pick(Wizard.get(), Table("notes"), {"id"});
  WalkWithFilter(Wizard.get(), nullptr);
  // Only the text is of interest here, so the statement is generated without Ready.
  Wizard->GenerateViewSQL();
  // No key between them: a cross product in either form.
  // Two columns named "id": the second gets a name of its own.
  EXPECT_EQ(Definition(), "SELECT \r\n  customers.name AS name,\r\n  customers.id AS id,\r\n  notes.id AS id_1\r\n"
                          "FROM \r\n  customers,\r\n  notes");

  // Only the names of one table: plain columns, one per line.
  auto single = CreateForm<TfmCreateViewWiz>();
  single->SetFormManager(Manager.get());
  single->SetObjectClass(TSlView::ClassRef());
  single->SetRoot(Database);
  single->edObjectName->setEditText("names");
  single->GoNext();
  Pick(single.get(), Table("customers"), {"name", "id"});
  WalkWithFilter(single.get(), nullptr);
  single->GenerateViewSQL();
  QString text;
  dynamic_cast<TMetaView*>(single->GetNewObject())->GetQueryText(text);
  // With one table the names need neither qualifier nor alias, and FROM keeps the table on its own
  // line. The columns stand in the order they were picked, not in the table's order of id, name.
  EXPECT_EQ(text, "SELECT \r\n  name,\r\n  id\r\nFROM customers");
}

TEST_F(SlCreateViewWizardTest, ANumericFilterValueThatIsNoNumberStopsTheCreateNamingTheColumn) {
  PickOrdersWithCustomers("refused");
  WalkWithFilter(Wizard.get(), [this] {
    // The column is an integer, so this text cannot be a literal for it. Put into the statement as
    // typed, it would read orders.id = 1 OR 1=1 and match every row.
    Wizard->AddCondition(ColumnIndex(Wizard.get(), "orders.id"), "=", "1 OR 1=1");
  });
  Wizard->Ready();
  EXPECT_NE(Wizard->GetModalResult(), mrOk);
  EXPECT_TRUE(QString::fromStdString(Asked(Prompts)).contains("orders.id")) << Asked(Prompts);
  // The catalogue of the database confirms that no view was created, whatever the wizard reports.
  EXPECT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE name = 'refused'"), "0");
}

// Needs no wizard: both functions under test are static and work on tables alone.
TEST(CreateViewWizardStatement, CompositeKeysGiveOneConditionPerColumnPair) {
  TCurrentSQLiteKind kind;
  // Declared before the database object, so the folder is removed only after that object is gone.
  QTemporaryDir dir;
  const QString path = dir.filePath("keys.db");
  CreateSQLiteDatabase(path, QString(), QString());
  TOwned<TMetaDatabase> database(static_cast<TMetaDatabase*>(TSlDatabase::ClassRef()->Create(nullptr)));
  static_cast<TSlConnectionOptions*>(database->GetConnectionOptions())->SetDatabase(path);
  ASSERT_TRUE(database->GetHost()->Connect(true));
  database->GetHost()->ExecBatchText(
      "CREATE TABLE p (a INTEGER, b INTEGER, PRIMARY KEY (a, b));\n"
      "CREATE TABLE c (id INTEGER, pa INTEGER, pb INTEGER, FOREIGN KEY (pa, pb) REFERENCES p (a, b));",
      false);
  TMetaObjectList* tables = database->GetCurrentNameSpace()->FindChildMetaList(TSlTable::ClassRef());
  tables->Refresh(rfList, TMetadataFilter());
  auto* p = dynamic_cast<TMetaTable*>(tables->FindObject("p"));
  auto* c = dynamic_cast<TMetaTable*>(tables->FindObject("c"));
  ASSERT_TRUE(p && c);
  // Both tables are loaded in full first, since the functions below work from their keys.
  p->RefreshFully();
  c->RefreshFully();
  // The table that holds the foreign key is chosen, not the first one given: c is passed second
  // here.
  EXPECT_EQ(TfmCreateViewWiz::ChooseMainTable({p, c}), c);
  // Columns are paired by their position in the key: pa with a, pb with b.
  EXPECT_EQ(TfmCreateViewWiz::JoinCondition(c, p), "((c.pa = p.a) AND \r\n   (c.pb = p.b))");
  // Keys of the other table that reference the main one are not used.
  EXPECT_EQ(TfmCreateViewWiz::JoinCondition(p, c), "");
  // A single table has nothing to be joined to, so there is no main table.
  EXPECT_EQ(TfmCreateViewWiz::ChooseMainTable({p}), nullptr);
}

class PgCreateViewWizardTest : public PgViewWizardTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    OpenForWizard(
        "a12view", "a12view",
        "CREATE SCHEMA a12view;\n"
        "CREATE TABLE a12view.customers (id integer PRIMARY KEY, name text, credit numeric(12,2));\n"
        "CREATE TABLE a12view.orders (id integer PRIMARY KEY, customer_id integer REFERENCES "
        "a12view.customers (id), amount numeric(12,2));\n"
        "INSERT INTO a12view.customers VALUES (1, 'Ann', 100.50), (2, 'Bob', 0);\n"
        "INSERT INTO a12view.orders VALUES (10, 1, 19.99), (11, 2, 5.01), (12, 1, 1234567890.12);");
  }
  // Null when the schema has no such table; the schema's children must be loaded.
  TMetaFieldContainer* PgTable(const QString& name) {
    return dynamic_cast<TMetaFieldContainer*>(Schema->FindMetaChild(name, TMetaTable::ClassRef()));
  }
};

TEST_F(PgCreateViewWizardTest, AJoinedViewWithColumnsOfTheSameNameReturnsEveryValueExactly) {
  auto wizard = CreateForm<TfmCreateViewWiz>();
  wizard->SetFormManager(Manager.get());
  wizard->SetObjectClass(TPgView::ClassRef());
  wizard->SetRoot(Database.get());
  // The wizard was given the database as its root and has moved on to the schema, where the view
  // will be created.
  ASSERT_EQ(wizard->GetRoot(), Schema);
  wizard->edObjectName->setEditText("order_lines");
  wizard->GoNext();
  ASSERT_NE(PgTable("orders"), nullptr);
  // Both tables have an "id": the view's own column list keeps them apart.
  Pick(wizard.get(), PgTable("orders"), {"id", "amount"});
  Pick(wizard.get(), PgTable("customers"), {"id", "name"});
  WalkWithFilter(wizard.get(), [&] {
    // The value lies between 5.00 and 5.01, so order 11 with 5.01 just passes. Rounded to two
    // decimals it would become 5.01, and that row would be lost.
    wizard->AddCondition(ColumnIndex(wizard.get(), "orders.amount"), ">", "5.005");
  });
  wizard->resize(640, 460);
  SaveGrab(wizard.get(), "PgViewFinish");
  wizard->Ready();
  ASSERT_EQ(wizard->GetModalResult(), mrOk) << Asked(Prompts);
  QString text;
  dynamic_cast<TMetaView*>(wizard->GetNewObject())->GetQueryText(text);
  EXPECT_EQ(text.toStdString(),
            "SELECT \r\n  a12view.orders.id,\r\n  a12view.orders.amount,\r\n  a12view.customers.id,\r\n"
            "  a12view.customers.\"name\"\r\nFROM \r\n  a12view.orders\r\n  LEFT OUTER JOIN a12view.customers ON "
            "(a12view.orders.customer_id = a12view.customers.id)\r\nWHERE \r\na12view.orders.amount > 5.005");
  // The second id comes back as id_1. The amounts are compared as text; 1234567890.12 takes up all
  // twelve digits of numeric(12,2), so a value shortened on the way would show.
  EXPECT_EQ(Rows("SELECT * FROM a12view.order_lines ORDER BY 1", {"id", "amount", "id_1", "name"}),
            QStringList({"10|19.99|1|Ann", "11|5.01|2|Bob", "12|1234567890.12|1|Ann"}));
  wizard->TakeNewObject();
}

// On MariaDB a text value of the filter is one literal of the session: a backslash and a quote in
// it reach the view as typed, and the column named by a reserved word is quoted.
class MyCreateViewWizardTest : public TMyServerFixture {
 protected:
  // C++ halves the backslashes and MariaDB halves them again, so row 1 holds C:\x's. Row 2 holds
  // C:x's, which is what the filter value would become if its backslash were read as an escape.
  // The drops at the start clear what an interrupted run left behind.
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP VIEW IF EXISTS q40view_v; DROP TABLE IF EXISTS `q40 view src`;"
        "CREATE TABLE `q40 view src` (id INT PRIMARY KEY, `order` VARCHAR(20));"
        "INSERT INTO `q40 view src` VALUES (1, 'C:\\\\x''s'), (2, 'C:x''s'), (3, 'y');");
  }
  QString TearDownSQL() override {
    return QStringLiteral("DROP VIEW IF EXISTS q40view_v; DROP TABLE IF EXISTS `q40 view src`;");
  }
};

TEST_F(MyCreateViewWizardTest, ATextFilterValueWithABackslashAndAQuoteSelectsItsOwnRow) {
  RegisterObjectPropertiesFrames();
  RegisterSQLEditFrames();
  TDBAFormManager manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  TMyTable* table = LoadTable(QStringLiteral("q40 view src"));
  ASSERT_NE(table, nullptr);
  auto wizard = CreateForm<TfmCreateViewWiz>();
  wizard->SetFormManager(&manager);
  wizard->SetObjectClass(TMyView::ClassRef());
  wizard->SetRoot(Database.get());
  wizard->edObjectName->setEditText("q40view_v");
  wizard->GoNext();
  Pick(wizard.get(), table, {"id", "order"});
  WalkWithFilter(wizard.get(), [&] {
    int column = -1;
    // Matches the end of the label, so a table name in front of the column does not matter.
    for (int i = 0; i < wizard->GetFilterColumnCount(); ++i)
      if (wizard->GetFilterColumnLabel(i).endsWith(QStringLiteral("order"))) column = i;
    // Leaves only the lambda when it fails. The check keeps -1 from being used as a column index.
    ASSERT_GE(column, 0);
    wizard->AddCondition(column, "=", "C:\\x's");
  });
  wizard->Ready();
  ASSERT_EQ(wizard->GetModalResult(), mrOk) << Asked(prompts);
  // Exactly row 1: a lost backslash would select row 2 instead, and a broken quote would already
  // have stopped the create.
  EXPECT_EQ(Value(QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM q40view_v")), u"1");
  wizard->TakeNewObject();
}

}  // namespace
