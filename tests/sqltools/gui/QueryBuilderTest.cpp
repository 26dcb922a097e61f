// The query builder offscreen on a real SQLite file and a scratch schema of the PostgreSQL test
// server: tables dropped and linked along their foreign keys turn into a SELECT, an edited SELECT
// turns back into the diagram, a SELECT the builder cannot read keeps the user on the editor page,
// the window runs the query, and the modal dialog hands the SELECT back.

#include "DBAConnectionManager.h"
#include "DBACoreFormManager.h"
#include "GUIUtils.h"
#include "PgScratchSchema.h"
#include "PromptService.h"
#include "SQLWindowSettings.h"
#include "SQLiteTestSupport.h"
#include "Screenshots.h"
#include "fruEdit.h"
#include "fruOutputMessages.h"
#include "fruSQLBuilder.h"
#include "fruSQLResult.h"
#include "fuSQLBuilder.h"
#include "uDataSet.h"
#include "uRegistry.h"
#include "uVisualQueryBuilder.h"
#include "fruSelectVGObjects.h"
#include "fuCoreDialog.h"
#include "DBAWindowRegistry.h"
#include <QPushButton>
#include "../../gui/GuiTestSupport.h"
#include "BuilderRoundTrip.h"

#include <QTest>

#include <QCoreApplication>

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QTabWidget>
#include <QTreeWidgetItem>

#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const char* const kShopScript =
    "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT);\n"
    "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers (id), amount NUMERIC);\n"
    "CREATE TABLE parts (a INTEGER, b INTEGER, c INTEGER, label TEXT, PRIMARY KEY (a, b, c));\n"
    "CREATE TABLE uses (x INTEGER, y INTEGER, z INTEGER, FOREIGN KEY (x, y, z) REFERENCES parts (a, b, c));\n"
    "INSERT INTO customers VALUES (1, 'Ann'), (2, 'Bob');\n"
    "INSERT INTO orders VALUES (10, 1, 5.5), (11, 1, 7.25), (12, 2, 1);";

// The links of the builder as "left.column=right.column kind".
QStringList Links(TVisualQueryBuilder* builder) {
  QStringList links;
  for (int i = 0; i < builder->LinkCount(); ++i) {
    const TQBLink& l = builder->Link(i);
    links << QStringLiteral("%1.%2=%3.%4 %5").arg(l.Left->Qualifier(), l.LeftColumn, l.Right->Qualifier(), l.RightColumn, l.Kind);
  }
  return links;
}

class QueryBuilderSQLiteTest : public SlDatabaseFixture {
 protected:
  virtual const char* Script() const { return kShopScript; }
  void SetUp() override {
    Open(QString::fromUtf8(Script()));
    Frame.reset(CreateFrame<TfrmSQLBuilder>(nullptr));
    Frame->SetDatabase(Database);
    Frame->resize(800, 400);
  }
  void TearDown() override { Frame.reset(); }
  TVisualQueryBuilder* Builder() { return Frame->GetBuilder(); }

  TSQLWindowSettingsScope Settings;
  TScriptedPromptService Answers;
  TPromptServiceScope Prompts{&Answers};
  std::unique_ptr<TfrmSQLBuilder> Frame;
};

TEST_F(QueryBuilderSQLiteTest, DroppedTablesAreLinkedAlongTheirForeignKeysAndGiveTheSelect) {
  TDragVGObject drag;
  drag.GetObjects()->Add(Table(QStringLiteral("customers")));
  drag.GetObjects()->Add(Table(QStringLiteral("orders")));
  drag.GetObjects()->Add(Table(QStringLiteral("parts")));
  ASSERT_TRUE(Frame->CanAcceptDrop(&drag));
  Frame->DropTables(&drag, QPointF(50, 60));
  ASSERT_EQ(Builder()->TableCount(), 3);
  // The first at the drop point, each further one 20 pixels right and down.
  EXPECT_EQ(Builder()->TablePosition(Builder()->Table(0)), QPointF(50, 60));
  EXPECT_EQ(Builder()->TablePosition(Builder()->Table(1)), QPointF(70, 80));
  EXPECT_EQ(Builder()->TablePosition(Builder()->Table(2)), QPointF(90, 100));
  EXPECT_EQ(Builder()->Table(1)->Columns, QStringList({"id", "customer_id", "amount"}));
  EXPECT_EQ(Links(Builder()), QStringList({"customers.id=orders.customer_id INNER"}));
  EXPECT_EQ(Frame->GetSQL().toStdString(),
            "SELECT *\nFROM customers\n  INNER JOIN orders ON customers.id = orders.customer_id\n  CROSS JOIN parts");

  // Ticked columns make the select list.
  Builder()->RemoveTable(Builder()->Table(2));
  Builder()->SetColumnSelected(Builder()->Table(0), QStringLiteral("name"), true);
  Builder()->SetColumnSelected(Builder()->Table(1), QStringLiteral("amount"), true);
  const QString sql = Frame->GetSQL();
  EXPECT_EQ(sql.toStdString(),
            "SELECT customers.name,\n  orders.amount\nFROM customers\n  INNER JOIN orders ON customers.id = "
            "orders.customer_id");
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM (%1)").arg(sql)), "3");
  Frame->grab().save(ScreenshotPath("QueryBuilderDiagram.png"));

  // A drag without a table or view is refused.
  TDragVGObject empty;
  EXPECT_FALSE(Frame->CanAcceptDrop(&empty));
}

TEST_F(QueryBuilderSQLiteTest, AnEditedSelectRedrawsTheDiagram) {
  Frame->SetSQL(QStringLiteral("select o.amount, c.name\nfrom orders o left outer join customers c on c.id = "
                               "o.customer_id\nwhere o.amount > 2 order by o.amount;"));
  ASSERT_TRUE(Frame->IsParsed());
  ASSERT_EQ(Builder()->TableCount(), 2);
  EXPECT_EQ(Builder()->Table(0)->Name, u"orders");
  EXPECT_EQ(Builder()->Table(0)->Alias, u"o");
  EXPECT_EQ(Builder()->Table(0)->Selected, QStringList({"amount"}));
  EXPECT_EQ(Builder()->Table(1)->Selected, QStringList({"name"}));
  EXPECT_EQ(Links(Builder()), QStringList({"o.customer_id=c.id LEFT"}));
  const QString sql = Frame->GetSQL();
  EXPECT_EQ(sql.toStdString(),
            "SELECT o.amount,\n  c.name\nFROM orders o\n  LEFT OUTER JOIN customers c ON o.customer_id = c.id\n"
            "where o.amount > 2 order by o.amount");
  EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(amount) FROM (%1)").arg(sql)), "5.5,7.25");

  // A table the metadata does not know, and one without readable columns, get the "*" column.
  Frame->SetSQL(QStringLiteral("SELECT * FROM no_such_table"));
  ASSERT_EQ(Builder()->TableCount(), 1);
  EXPECT_EQ(Builder()->Table(0)->Columns, QStringList({"*"}));

  // What the builder cannot read raises and leaves the diagram alone.
  for (const char* bad : {"select count(*) from orders", "select 1 from orders", "update orders set amount = 0",
                          "select * from orders join customers", "select * from orders; select 1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Frame->SetSQL(QString::fromUtf8(bad)), EQueryBuilderParseError);
    EXPECT_FALSE(Frame->IsParsed());
    EXPECT_EQ(Builder()->TableCount(), 1);
  }
}

// A sub-query in the FROM clause gets a builder (and a page) of its own; its box lists what it
// selects and follows its changes; the SQL written runs.
TEST_F(QueryBuilderSQLiteTest, ASubQueryHasADiagramOfItsOwn) {
  Frame->SetSQL(QStringLiteral("select s.customer_id, c.name from (select customer_id, amount from orders where amount > 2) s "
                               "inner join customers c on c.id = s.customer_id"));
  ASSERT_TRUE(Frame->IsParsed());
  const QList<TVisualQueryBuilder*> queries = Builder()->Queries();
  ASSERT_EQ(queries.size(), 2);
  TVisualQueryBuilder* sub = queries[1];
  EXPECT_EQ(sub->ParentQuery(), Builder());
  ASSERT_EQ(Frame->pcQueries->count(), 2);
  EXPECT_EQ(Frame->pcQueries->tabText(1), u"s");
  ASSERT_EQ(sub->TableCount(), 1);
  EXPECT_EQ(sub->Table(0)->Name, u"orders");
  EXPECT_EQ(sub->Table(0)->Selected, QStringList({"customer_id", "amount"}));
  ASSERT_EQ(Builder()->TableCount(), 2);
  EXPECT_EQ(Builder()->Table(0)->SubQuery, sub);
  EXPECT_EQ(Builder()->Table(0)->Columns, QStringList({"customer_id", "amount"}));
  EXPECT_EQ(Links(Builder()), QStringList({"s.customer_id=c.id INNER"}));
  const QString sql = Frame->GetSQL();
  EXPECT_EQ(sql.toStdString(),
            "SELECT s.customer_id,\n  c.name\nFROM (\n    SELECT orders.customer_id,\n      orders.amount\n"
            "    FROM orders\n    where amount > 2\n  ) s\n  INNER JOIN customers c ON s.customer_id = c.id");
  EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(name) FROM (%1)").arg(sql)), "Ann,Ann");

  // The sub-query's page: its own SQL; unticking a column takes it off the outer box.
  Frame->pcQueries->setCurrentIndex(1);
  EXPECT_EQ(Frame->CurrentQuerySQL(), sub->GetSQL());
  EXPECT_TRUE(Frame->CurrentQuerySQL().startsWith(u"SELECT orders.customer_id,"));
  sub->SetColumnSelected(sub->Table(0), QStringLiteral("amount"), false);
  EXPECT_EQ(Builder()->Table(0)->Columns, QStringList({"customer_id"}));
  EXPECT_TRUE(Frame->GetSQL().contains(u"SELECT orders.customer_id\n    FROM orders")) << Frame->GetSQL().toStdString();
  // A table added on the sub-query's page goes into the sub-query.
  Frame->AddTable(Table(QStringLiteral("customers")));
  EXPECT_EQ(sub->TableCount(), 2);
  EXPECT_EQ(Links(sub), QStringList({"customers.id=orders.customer_id INNER"}));
  EXPECT_EQ(Builder()->TableCount(), 2);
  Frame->resize(700, 420);
  Frame->grab().save(ScreenshotPath("QueryBuilderSubQuery.png"));

  // A text without the sub-query takes its page away.
  Frame->SetSQL(QStringLiteral("select * from orders"));
  EXPECT_EQ(Builder()->Queries().size(), 1);
  EXPECT_EQ(Frame->pcQueries->count(), 1);

  // "Add sub-query...": an alias the query has already is refused; an empty sub-query stays out of
  // the SQL until it has a table.
  Frame->pcQueries->setCurrentIndex(0);
  Answers.Push(TPromptReply::Default().Type(QStringLiteral("orders")));
  EXPECT_EQ(Frame->AddSubQueryDialog(), nullptr);
  Answers.Push(TPromptReply::Default());
  TVisualQueryBuilder* added = Frame->AddSubQueryDialog();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->QueryTable()->Alias, u"sq1");
  EXPECT_EQ(Frame->ActiveQuery(), added);
  EXPECT_EQ(Frame->GetSQL().toStdString(), "SELECT *\nFROM orders");
  Frame->AddTable(Table(QStringLiteral("customers")));
  EXPECT_EQ(Frame->GetSQL().toStdString(),
            "SELECT *\nFROM orders\n  CROSS JOIN (\n    SELECT *\n    FROM customers\n  ) sq1");
  EXPECT_EQ(Builder()->FindTable(QStringLiteral("sq1"))->Columns, QStringList({"id", "name"}));
  Frame->pcQueries->setCurrentIndex(0);

  // Errors inside a sub-query name their place in the whole text; a sub-query needs an alias.
  const QString bad = QStringLiteral("select * from (select count(*) from orders) s");
  try {
    Frame->SetSQL(bad);
    ADD_FAILURE() << "no error";
  } catch (const EQueryBuilderParseError& e) {
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("at position %1").arg(bad.indexOf(u"(*)") + 1)))
        << e.Message().toStdString();
  }
  EXPECT_THROW(Frame->SetSQL(QStringLiteral("select * from (select id from orders)")), EQueryBuilderParseError);
  EXPECT_EQ(Builder()->TableCount(), 2) << "the diagram stays as it was";
  EXPECT_EQ(Builder()->Queries().size(), 2);
}

// The query builder settings reach every diagram: field types shown, the table colour, joining by
// dragging a column's name onto another table's column.
TEST_F(QueryBuilderSQLiteTest, TheSettingsGiveTheLookAndTheDragToJoin) {
  EXPECT_TRUE(DefaultQueryBuilderLook().RowSelect);
  EXPECT_FALSE(DefaultQueryBuilderLook().DragFieldName);
  EXPECT_EQ(DefaultQueryBuilderLook().TableClient, QColor(Qt::white));
  Frame->SetVisualOptions(QueryBuilderLookWithTypesAndDrag(0xFF, 0xF0, 0xC0));
  TQBTableItem* orders = Frame->AddTable(Table(QStringLiteral("orders")));
  TQBTableItem* customers = Frame->AddTable(Table(QStringLiteral("customers")));
  ASSERT_TRUE(orders && customers);
  EXPECT_EQ(orders->Types.value(0).toUpper(), u"INTEGER");
  Frame->show();
  QApplication::processEvents();
  // The body of a table in the settings' colour.
  const QPoint inside = Builder()->mapFromScene(Builder()->TablePosition(orders) + QPointF(170, 24 + 18 * 3 - 4));
  EXPECT_EQ(Builder()->viewport()->grab().toImage().pixelColor(inside), QColor(0xFF, 0xF0, 0xC0));
  Frame->grab().save(ScreenshotPath("QueryBuilderSettings.png"));

  // The link of the foreign key is made on adding; a drag of "amount" onto "name" adds another.
  EXPECT_EQ(Links(Builder()), QStringList({"customers.id=orders.customer_id INNER"}));
  const auto rowPoint = [this](TQBTableItem* table, int row) {
    return Builder()->mapFromScene(Builder()->TablePosition(table) + QPointF(60, 22 + 18 * row + 9));
  };
  QTest::mousePress(Builder()->viewport(), Qt::LeftButton, {}, rowPoint(orders, 2));
  QTest::mouseRelease(Builder()->viewport(), Qt::LeftButton, {}, rowPoint(customers, 1));
  EXPECT_EQ(Links(Builder()), QStringList({"customers.id=orders.customer_id INNER", "orders.amount=customers.name INNER"}));
  EXPECT_TRUE(orders->Selected.isEmpty()) << "a drag ticks nothing";

  // A sub-query made later looks the same.
  Frame->SetSQL(QStringLiteral("select * from (select id from orders) s"));
  ASSERT_EQ(Builder()->Queries().size(), 2);
  EXPECT_TRUE(Builder()->Queries()[1]->GetVisualOptions().ShowFieldTypes);
  Frame->hide();
}

// "Add Table(s)..." offers the tables and views in the form manager's selection dialog; the
// chosen ones are added and linked.
TEST_F(QueryBuilderSQLiteTest, AddTablesGoesThroughTheSelectionDialog) {
  RegisterSelectVGObjectsWindow();
  struct TUnregister {
    ~TUnregister() { UnregisterWindow(QStringLiteral("TfrmSelectVGObjects")); }
  } unregister;
  TDBAFormManager manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  Frame->SetFormManager(&manager);
  WhenModal<TfmCoreDialog>([&](TfmCoreDialog* dialog) {
    auto* select = qobject_cast<TfrmSelectVGObjects*>(dialog->GetContent());
    ASSERT_NE(select, nullptr);
    select->buMarkAll->click();
    dialog->GetOkButton()->click();
  });
  Frame->aAddTables->trigger();
  QStringList names;
  for (int i = 0; i < Builder()->TableCount(); ++i) names << Builder()->Table(i)->Name;
  names.sort();
  EXPECT_EQ(names, QStringList({"customers", "orders", "parts", "uses"}));
  EXPECT_TRUE(Links(Builder()).contains("customers.id=orders.customer_id INNER")) << Links(Builder()).join(", ").toStdString();
  EXPECT_TRUE(Links(Builder()).contains("parts.a=uses.x INNER")) << Links(Builder()).join(", ").toStdString();

  // Cancel adds nothing.
  WhenModal<TfmCoreDialog>([](TfmCoreDialog* dialog) { dialog->GetCancelButton()->click(); });
  Frame->aAddTables->trigger();
  EXPECT_EQ(Builder()->TableCount(), 4);
}

TEST_F(QueryBuilderSQLiteTest, AForeignKeyOfThreeColumnsMakesOneLink) {
  Frame->AddTable(Table(QStringLiteral("uses")));
  Frame->AddTable(Table(QStringLiteral("parts")));
  EXPECT_EQ(Links(Builder()), QStringList({"parts.a=uses.x INNER"}));
  // Without auto-link nothing is linked.
  Frame->Clear();
  Frame->SetAutoLink(false);
  Frame->AddTable(Table(QStringLiteral("uses")));
  Frame->AddTable(Table(QStringLiteral("parts")));
  EXPECT_EQ(Builder()->LinkCount(), 0);
}

TEST_F(QueryBuilderSQLiteTest, TheDiagramSurvivesAFileAndTheRegistry) {
  Frame->SetSQL(QStringLiteral("SELECT orders.amount FROM orders INNER JOIN customers ON customers.id = orders.customer_id"));
  Builder()->SetTablePosition(Builder()->Table(1), 300, 150);
  const QString file = Path(QStringLiteral("shop.vqb"));
  Answers.Push(TPromptReply::ChooseFile(file));
  ASSERT_TRUE(Frame->SaveDiagram());
  Frame->Clear();
  Answers.Push(TPromptReply::ChooseFile(file));
  ASSERT_TRUE(Frame->LoadDiagram());
  ASSERT_EQ(Builder()->TableCount(), 2);
  EXPECT_EQ(Builder()->TablePosition(Builder()->Table(1)), QPointF(300, 150));
  EXPECT_EQ(Builder()->Table(0)->Selected, QStringList({"amount"}));
  // The registry keeps it as well; a missing key leaves the builder as it is.
  const QString key = QStringLiteral("\\Software\\Q2ATest\\Builder_%1").arg(QCoreApplication::applicationPid());
  Frame->StoreDiagram(key);
  Frame->Clear();
  Frame->RestoreDiagram(key);
  TRegistry().DeleteKey(key);
  ASSERT_EQ(Builder()->TableCount(), 2);
  EXPECT_EQ(Builder()->TablePosition(Builder()->Table(1)), QPointF(300, 150));
  Frame->RestoreDiagram(key);
  EXPECT_EQ(Builder()->TableCount(), 2);
  // A cancelled dialog loads nothing.
  Answers.Push(TPromptReply::Escape());
  EXPECT_FALSE(Frame->LoadDiagram());
  // A file that is no diagram is an error naming it.
  const QString junk = WriteFile(QStringLiteral("junk.vqb"), "not a diagram");
  Answers.Push(TPromptReply::ChooseFile(junk));
  try {
    Frame->LoadDiagram();
    ADD_FAILURE() << "loaded junk";
  } catch (const EFileError& e) {
    EXPECT_TRUE(e.Message().contains(junk)) << e.Message().toStdString();
  }
}

TEST_F(QueryBuilderSQLiteTest, TheWindowKeepsDiagramAndEditorInStepAndRunsTheQuery) {
  TfmSQLBuilder window;
  window.resize(1000, 600);
  window.SetDatabaseObject(Database);
  window.show();
  TfrmSQLBuilder* frame = window.GetBuilderFrame();
  frame->AddTable(Table(QStringLiteral("customers")));
  frame->AddTable(Table(QStringLiteral("orders")));
  frame->GetBuilder()->SetColumnSelected(frame->GetBuilder()->Table(0), QStringLiteral("name"), true);
  QApplication::processEvents();
  window.grab().save(ScreenshotPath("QueryBuilderWindowDiagram.png"));
  // Leaving the diagram writes its SQL into the editor.
  window.pcSQLBuilder->setCurrentWidget(window.tsEditor);
  EXPECT_EQ(window.GetEditFrame()->GetEditorText(), frame->GetSQL());
  EXPECT_FALSE(window.GetEditFrame()->IsModified());

  // An edited SELECT goes back to the diagram on leaving the editor.
  window.GetEditFrame()->SetEditorText(QStringLiteral("SELECT c.name FROM customers c WHERE c.id = 2;"));
  window.GetEditFrame()->SetModified(true);
  window.pcSQLBuilder->setCurrentWidget(window.tsDiagram);
  EXPECT_EQ(window.pcSQLBuilder->currentWidget(), window.tsDiagram);
  ASSERT_EQ(frame->GetBuilder()->TableCount(), 1);
  EXPECT_EQ(frame->GetBuilder()->Table(0)->Alias, u"c");

  // Running it shows the rows and their count.
  window.UpdateActions();
  window.aExecute->trigger();
  EXPECT_EQ(window.pcSQLBuilder->currentWidget(), window.tsResult);
  EXPECT_TRUE(window.pcSQLBuilder->isTabVisible(2));
  TfrmSQLResult* result = window.GetResultFrame();
  ASSERT_NE(result, nullptr);
  ASSERT_TRUE(result->HasDataset()) << result->GetErrorText().toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^1 rows fetched \\(\\d+\\.\\d\\d sec\\)$")).match(result->GetMessages()->GetMessageItem(0)->text(0)).hasMatch())
      << result->GetMessages()->GetMessageItem(0)->text(0).toStdString();
  EXPECT_EQ(result->GetDataSet()->Fields(0)->GetAsString(), u"Bob");
  window.grab().save(ScreenshotPath("QueryBuilderWindow.png"));

  // A SELECT the builder cannot read keeps the user on the editor page, with the reason shown.
  window.pcSQLBuilder->setCurrentWidget(window.tsEditor);
  window.GetEditFrame()->SetEditorText(QStringLiteral("select count(*) from orders"));
  window.GetEditFrame()->SetModified(true);
  Answers.ClearAsked();
  window.pcSQLBuilder->setCurrentWidget(window.tsDiagram);
  EXPECT_EQ(window.pcSQLBuilder->currentWidget(), window.tsEditor);
  EXPECT_TRUE(window.GetEditFrame()->IsModified());
  EXPECT_EQ(window.GetEditFrame()->GetEditorText(), u"select count(*) from orders");
  ASSERT_EQ(Answers.Asked().size(), 1);
  EXPECT_TRUE(Answers.Asked()[0].Dialog.GetContent().contains(u"position")) << Answers.Asked()[0].Dialog.GetContent().toStdString();
}

TEST_F(QueryBuilderSQLiteTest, TheModalDialogAppendsTheTerminatorOnlyWhenItWasThere) {
  for (const bool terminated : {true, false}) {
    SCOPED_TRACE(terminated);
    const QString given = QStringLiteral("  select name from customers %1 ").arg(terminated ? ";" : "");
    TfmModalSQLBuilder dialog(nullptr, nullptr, given, Database);
    const int height = dialog.height();
    dialog.show();
    EXPECT_EQ(dialog.height(), height + 1) << "showing lays the diagram out anew";
    EXPECT_EQ(dialog.minimumSize(), QSize(760, 520)) << "the design size is the smallest";
    EXPECT_GT(dialog.maximumHeight(), 10000) << "the dialog is sizeable";
    QString sql;
    dialog.GetResultSQL(sql);
    EXPECT_EQ(sql.toStdString(), terminated ? "SELECT customers.name\nFROM customers;" : "SELECT customers.name\nFROM customers");
    dialog.hide();
  }  // A query ending in a line comment gets the terminator on a line of its own, out of the comment.
  TfmModalSQLBuilder dialog(nullptr, nullptr, QStringLiteral("select name from customers where id = 1 -- the first\n;"),
                            Database);
  dialog.show();
  QString sql;
  dialog.GetResultSQL(sql);
  dialog.hide();
  EXPECT_EQ(sql.toStdString(), "SELECT customers.name\nFROM customers\nwhere id = 1 -- the first\n;");
}

// A staff table joined to itself, and a table whose names all need quotes.
class QueryBuilderRoundTripTest : public QueryBuilderSQLiteTest {
 protected:
  const char* Script() const override {
    return "CREATE TABLE staff (id INTEGER PRIMARY KEY, name TEXT, boss_id INTEGER REFERENCES staff (id), pay NUMERIC,"
           " hired DATE);\n"
           "INSERT INTO staff VALUES (1, 'Ann', NULL, 12345678901234.5678, '2020-01-01'),"
           " (2, 'Bob', 1, 10, '2024-02-29'), (3, 'Cy', 1, 10, '2024-03-01'), (4, 'it''s', 2, 20, NULL);\n"
           "CREATE TABLE \"Team Of\" (\"Id\" INTEGER PRIMARY KEY, \"select\" TEXT, \"it's\" TEXT, \"naïve\" TEXT,"
           " staff_id INTEGER REFERENCES staff (id));\n"
           "INSERT INTO \"Team Of\" VALUES (1, 'a_b', 'it''s', 'x', 2), (2, 'a%b', 'no', 'y', 3), (3, 'ab', NULL, 'z', 4);";
  }
  THost* Host() { return Database->GetHost(); }
};

// Whatever the builder reads it writes back with the same meaning: the select list in the order
// written, "t.*" of a table among several, self-joins through aliases, outer joins, several
// conditions, and a tail with quoted values, LIKE patterns, NULL tests, grouping and set
// operators.
TEST_F(QueryBuilderRoundTripTest, ASelectReadIntoTheDiagramIsWrittenBackWithItsMeaning) {
  const char* const cases[] = {
      "select s.name, s.id from staff s order by 1",
      "select b.name, s.name from staff s left outer join staff b on b.id = s.boss_id order by s.id",
      "select s.* from staff s inner join staff b on s.boss_id = b.id order by 1",
      "select s.name, b.name from staff s full outer join staff b on s.boss_id = b.id and s.pay = b.pay order by 1, 2",
      "select t.\"select\", s.name from \"Team Of\" t right join staff s on s.id = t.staff_id order by 2",
      "select distinct t.\"select\", t.\"naïve\" from \"Team Of\" t where t.\"it's\" = 'it''s' or t.\"select\" like "
      "'a\\_%' escape '\\' order by 1",
      "select s.name from staff s where s.pay = 12345678901234.5678 or s.hired >= '2024-02-29' and s.boss_id is not null",
      "select s.boss_id from staff s where s.boss_id is not null group by s.boss_id having count(*) > 1 order by 1 desc",
      "select s.id from staff s except select b.boss_id from staff b",
      "select S.name from staff S where S.id in (select t.staff_id from \"Team Of\" t)",
  };
  for (const char* sql : cases) ExpectSameRowsAfterRoundTrip(Frame.get(), Host(), QString::fromUtf8(sql));
  // What the diagram shows of the last one: the alias as written, the column ticked.
  ASSERT_EQ(Builder()->TableCount(), 1);
  EXPECT_EQ(Builder()->Table(0)->Alias, u"S");
  EXPECT_EQ(Builder()->Table(0)->Selected, QStringList({"name"}));
}

// A SELECT the diagram cannot show is refused with the place at fault, never shown without the
// part it cannot hold: an unknown or ambiguous column, a join condition the diagram cannot draw,
// a column listed twice, a second statement after the first.
TEST_F(QueryBuilderRoundTripTest, WhatTheDiagramCannotShowIsRefusedNotDropped) {
  Frame->SetSQL(QStringLiteral("select s.name from staff s"));
  const char* const refused[] = {
      "select s.nosuch from staff s",
      "select nosuch from staff",
      "select name from staff a inner join staff b on a.boss_id = b.id",
      "select a.name from staff a inner join staff b on a.nosuch = b.id",
      "select a.name from staff a inner join staff b on a.boss_id = a.id",
      "select name, name from staff",
      "select * from staff where id = 1; delete from staff",
  };
  for (const char* sql : refused) {
    SCOPED_TRACE(sql);
    try {
      Frame->SetSQL(QString::fromUtf8(sql));
      ADD_FAILURE() << "read as:\n" << Frame->GetSQL().toStdString();
    } catch (const EQueryBuilderParseError& e) {
      EXPECT_TRUE(e.Message().contains(u"at position")) << e.Message().toStdString();
    }
    EXPECT_FALSE(Frame->IsParsed());
    EXPECT_EQ(Frame->GetSQL().toStdString(), "SELECT s.name\nFROM staff s") << "the diagram stays as it was";
  }
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM staff")), "4");
}

// Columns ticked one after another come in the order ticked, whichever table they belong to;
// names that need quotes are quoted, and the SQL runs.
TEST_F(QueryBuilderRoundTripTest, TickedColumnsComeInTheOrderTickedAndQuotedAsNeeded) {
  TQBTableItem* team = Frame->AddTable(Table(QStringLiteral("Team Of")));
  TQBTableItem* staff = Frame->AddTable(Table(QStringLiteral("staff")));
  ASSERT_TRUE(team && staff);
  Builder()->SetColumnSelected(staff, QStringLiteral("name"), true);
  Builder()->SetColumnSelected(team, QStringLiteral("naïve"), true);
  Builder()->SetColumnSelected(team, QStringLiteral("select"), true);
  Builder()->SetColumnSelected(staff, QStringLiteral("id"), true);
  Builder()->SetColumnSelected(team, QStringLiteral("it's"), true);
  const QString sql = Frame->GetSQL();
  EXPECT_EQ(sql.toStdString(),
            "SELECT staff.name,\n  \"Team Of\".\"naïve\",\n  \"Team Of\".\"select\",\n  staff.id,\n"
            "  \"Team Of\".\"it's\"\nFROM \"Team Of\"\n  INNER JOIN staff ON \"Team Of\".staff_id = staff.id");
  EXPECT_EQ(BuilderRows(Host(), sql + QStringLiteral(" ORDER BY 4")),
            QStringList({"Bob|x|a_b|2|it's", "Cy|y|a%b|3|no", "it's|z|ab|4|<null>"}));
  // Unticking and ticking again puts the column last.
  Builder()->SetColumnSelected(staff, QStringLiteral("name"), false);
  Builder()->SetColumnSelected(staff, QStringLiteral("name"), true);
  EXPECT_TRUE(Frame->GetSQL().startsWith(u"SELECT \"Team Of\".\"naïve\"")) << Frame->GetSQL().toStdString();
  EXPECT_TRUE(Frame->GetSQL().contains(u"\"Team Of\".\"it's\",\n  staff.name\nFROM")) << Frame->GetSQL().toStdString();
  // A table added again comes under an alias of its own, linked along its key to itself.
  Frame->Clear();
  TQBTableItem* worker = Frame->AddTable(Table(QStringLiteral("staff")));
  TQBTableItem* boss = Frame->AddTable(Table(QStringLiteral("staff")));
  ASSERT_TRUE(worker && boss);
  EXPECT_EQ(boss->Alias, u"staff_2");
  EXPECT_EQ(Links(Builder()), QStringList({"staff_2.id=staff.boss_id INNER"}));
  Builder()->SetColumnSelected(worker, QStringLiteral("name"), true);
  Builder()->SetColumnSelected(boss, QStringLiteral("name"), true);
  EXPECT_EQ(BuilderRows(Host(), Frame->GetSQL() + QStringLiteral(" ORDER BY 1")),
            QStringList({"Bob|Ann", "Cy|Ann", "it's|Bob"}))
      << Frame->GetSQL().toStdString();
  // The box of a sub-query lists its columns in the order its SELECT has them.
  Frame->SetSQL(QStringLiteral("select q.name, q.id from (select s.name, s.id from staff s) q order by 2"));
  EXPECT_EQ(Builder()->Table(0)->Columns, QStringList({"name", "id"}));
  Frame->resize(620, 260);
  Frame->SetSQL(QStringLiteral("select t.\"select\", s.name from \"Team Of\" t left join staff s on s.id = t.staff_id"));
  // The outer join is named on its line as read from left to right on the screen.
  const auto lineLabels = [this] {
    QStringList labels;
    for (QGraphicsItem* item : Builder()->scene()->items())
      if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item))
        if (dynamic_cast<QGraphicsLineItem*>(text->parentItem())) labels << text->text();
    return labels;
  };
  EXPECT_EQ(lineLabels(), QStringList({"LEFT"}));
  Frame->show();
  QApplication::processEvents();
  Frame->grab().save(ScreenshotPath("QueryBuilderQuotedNames.png"));
  Frame->hide();
  Builder()->SetTablePosition(Builder()->Table(0), 460, 40);
  EXPECT_EQ(lineLabels(), QStringList({"RIGHT"}));
}

class QueryBuilderPgTest : public PgScratchSchemaTest {
 protected:
  void Show(TfmSQLBuilder& window) {
    window.resize(1000, 600);
    window.SetDatabaseObject(Database.get());
    window.show();
  }
  TSQLWindowSettingsScope Settings;
  TScriptedPromptService Answers;
  TPromptServiceScope Prompts{&Answers};
};

TEST_F(QueryBuilderPgTest, TwoTablesJoinedOnTheServerKeyRunInTheWindow) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  Open(QStringLiteral("q2a_builder"),
       QStringLiteral("CREATE SCHEMA q2a_builder;"
                      "CREATE TABLE q2a_builder.dept (id integer PRIMARY KEY, title text);"
                      "CREATE TABLE q2a_builder.emp (id integer PRIMARY KEY, dept_id integer REFERENCES q2a_builder.dept, "
                      "pay numeric(20,4));"
                      "INSERT INTO q2a_builder.dept VALUES (1, 'ops'), (2, 'dev');"
                      "INSERT INTO q2a_builder.emp SELECT g, 1 + g % 2, g * 1000.0001 FROM generate_series(1, 300) g;"));
  TfmSQLBuilder window;
  Show(window);
  TfrmSQLBuilder* frame = window.GetBuilderFrame();
  Schema->SetNew(false);
  Schema->CreateChildLists();
  Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  TMetaObject* dept = Schema->FindMetaChild(QStringLiteral("dept"), TMetaTable::ClassRef());
  TMetaObject* emp = Schema->FindMetaChild(QStringLiteral("emp"), TMetaTable::ClassRef());
  ASSERT_TRUE(dept && emp);
  frame->AddTable(dept);
  frame->AddTable(emp);
  EXPECT_EQ(Links(frame->GetBuilder()), QStringList({"q2a_builder.dept.id=q2a_builder.emp.dept_id INNER"}));
  frame->GetBuilder()->SetColumnSelected(frame->GetBuilder()->Table(1), QStringLiteral("pay"), true);
  EXPECT_EQ(frame->GetSQL().toStdString(),
            "SELECT q2a_builder.emp.pay\nFROM q2a_builder.dept\n  INNER JOIN q2a_builder.emp ON q2a_builder.dept.id = "
            "q2a_builder.emp.dept_id");
  window.UpdateActions();
  // The window's periodic command update falls due while the run serves events (as it does on a
  // loaded machine): it sees the run going and disables Execute. The commands must follow the
  // window again by the time the user comes back to the diagram.
  QThread::msleep(300);
  window.aExecute->trigger();
  TfrmSQLResult* result = window.GetResultFrame();
  ASSERT_NE(result, nullptr);
  ASSERT_TRUE(result->HasDataset()) << result->GetErrorText().toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^300 rows fetched \\(\\d+\\.\\d\\d sec\\)$")).match(result->GetMessages()->GetMessageItem(0)->text(0)).hasMatch())
      << result->GetMessages()->GetMessageItem(0)->text(0).toStdString();
  result->GetDataSet()->Last();
  EXPECT_EQ(result->GetDataSet()->Fields(0)->GetAsString(), u"300000.0300");

  // A SELECT edited on the editor page, with aliases and a sub-query, redraws the diagram on the way
  // back and runs on the server.
  window.pcSQLBuilder->setCurrentWidget(window.tsEditor);
  window.GetEditFrame()->SetEditorText(QStringLiteral(
      "SELECT d.title, s.pay FROM q2a_builder.dept d INNER JOIN (SELECT e.dept_id, e.pay FROM q2a_builder.emp e "
      "WHERE e.pay > 299000) s ON d.id = s.dept_id;"));
  window.GetEditFrame()->SetModified(true);
  window.pcSQLBuilder->setCurrentWidget(window.tsDiagram);
  ASSERT_EQ(window.pcSQLBuilder->currentWidget(), window.tsDiagram);
  EXPECT_TRUE(window.aExecute->isEnabled()) << "the switch brings the commands of the diagram at once";
  TVisualQueryBuilder* builder = frame->GetBuilder();
  ASSERT_EQ(builder->TableCount(), 2);
  EXPECT_EQ(builder->Table(0)->Alias, u"d");
  EXPECT_EQ(builder->Table(0)->Columns, QStringList({"id", "title"}));
  EXPECT_EQ(builder->Table(1)->Columns, QStringList({"dept_id", "pay"}));
  EXPECT_EQ(Links(builder), QStringList({"d.id=s.dept_id INNER"}));
  ASSERT_EQ(builder->Queries().size(), 2);
  EXPECT_EQ(builder->Queries()[1]->Table(0)->Alias, u"e");
  window.aExecute->trigger();
  result = window.GetResultFrame();
  ASSERT_TRUE(result->HasDataset()) << result->GetErrorText().toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^2 rows fetched \\(\\d+\\.\\d\\d sec\\)$")).match(result->GetMessages()->GetMessageItem(0)->text(0)).hasMatch())
      << result->GetMessages()->GetMessageItem(0)->text(0).toStdString();
  window.grab().save(ScreenshotPath("QueryBuilderWindowPg.png"));
}

// On PostgreSQL an unquoted alias folds to lower case and "Name" and name are two columns: the
// SQL written back keeps the alias as typed and picks the column the text names.
TEST_F(QueryBuilderPgTest, NamesKeepTheirCaseAndQuotesOnTheServer) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  Open(QStringLiteral("q2a_qb_names"),
       QStringLiteral("CREATE SCHEMA q2a_qb_names;"
                      "CREATE TABLE q2a_qb_names.\"Mixed Case\" (id integer PRIMARY KEY, \"Name\" text, name text,"
                      " \"select\" integer, \"it's\" text, \"naïve\" text, boss integer);"
                      "INSERT INTO q2a_qb_names.\"Mixed Case\" VALUES (1, 'Upper', 'lower', 7, 'q''uote', 'n', NULL),"
                      " (2, 'U2', 'l2', 8, 'x', 'm', 1), (3, 'U3', 'l3', 9, NULL, NULL, 1);"));
  TfrmSQLBuilder frame;
  frame.SetDatabase(Database.get());
  frame.resize(640, 300);
  THost* host = Database->GetHost();
  for (const char* sql :
       {"select O.name, O.\"Name\" from q2a_qb_names.\"Mixed Case\" O where O.id < 3 order by O.id",
        "select \"B\".\"select\", w.\"it's\", w.\"naïve\" from q2a_qb_names.\"Mixed Case\" w left join "
        "q2a_qb_names.\"Mixed Case\" \"B\" on \"B\".id = w.boss order by w.id",
        "select w.name from q2a_qb_names.\"Mixed Case\" w where w.\"it's\" = 'q''uote' or w.\"naïve\" is null"})
    ExpectSameRowsAfterRoundTrip(&frame, host, QString::fromUtf8(sql));
  // The columns of the first case: the lower-case one first, as written.
  frame.SetSQL(QStringLiteral("select O.name, O.\"Name\" from q2a_qb_names.\"Mixed Case\" O"));
  ASSERT_EQ(frame.GetBuilder()->TableCount(), 1);
  EXPECT_EQ(frame.GetBuilder()->Table(0)->Selected, QStringList({"name", "Name"}));
  EXPECT_EQ(frame.GetSQL().toStdString(), "SELECT O.\"name\",\n  O.\"Name\"\nFROM q2a_qb_names.\"Mixed Case\" O");
  frame.grab().save(ScreenshotPath("QueryBuilderMixedCasePg.png"));
}

TEST_F(QueryBuilderPgTest, AQueryGivenWhileARunIsGoingIsRefusedAndLeavesThatRunItsConnection) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  Open(QStringLiteral("q2a_builder_busy"),
       QStringLiteral("CREATE SCHEMA q2a_builder_busy;"
                      "CREATE TABLE q2a_builder_busy.t (id integer PRIMARY KEY);"
                      "INSERT INTO q2a_builder_busy.t SELECT g FROM generate_series(1, 3) g;"));
  TfmSQLBuilder window;
  Show(window);
  // The command given while the slow run waits on the server, before the window's periodic update
  // has disabled Execute (its state lags the run by up to one tick).
  bool executingThen = false;
  QTimer::singleShot(300, &window, [&] {
    executingThen = window.IsExecuting();
    window.ExecuteQuery(QStringLiteral("SELECT 42 AS other"));
  });
  window.ExecuteQuery(QStringLiteral("SELECT t.id FROM q2a_builder_busy.t t CROSS JOIN pg_sleep(1.5) s ORDER BY t.id"));
  ASSERT_TRUE(executingThen) << "the second query came while the first ran";
  ASSERT_EQ(Answers.Asked().size(), 1);
  const TTaskDialog& asked = Answers.Asked()[0].Dialog;
  EXPECT_TRUE((asked.GetInstruction() + asked.GetContent()).contains(u"The query execution is already in progress."))
      << (asked.GetInstruction() + asked.GetContent()).toStdString();
  TfrmSQLResult* result = window.GetResultFrame();
  ASSERT_TRUE(result->HasDataset()) << result->GetErrorText().toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^3 rows fetched \\(\\d+\\.\\d\\d sec\\)$"))
                  .match(result->GetMessages()->GetMessageItem(0)->text(0))
                  .hasMatch())
      << result->GetMessages()->GetMessageItem(0)->text(0).toStdString();
  EXPECT_EQ(result->GetDataSet()->Fields(0)->GetAsString(), u"1");
  // The window's connection still serves the next run.
  window.ExecuteQuery(QStringLiteral("SELECT 42 AS other"));
  ASSERT_TRUE(result->HasDataset()) << result->GetErrorText().toStdString();
  EXPECT_EQ(result->GetDataSet()->Fields(0)->GetAsString(), u"42");
}

}  // namespace
