// The PostgreSQL frames of functions, aggregates, operators, triggers, base types and tables: their
// version rules and what a new object takes without a server, and on the loopback PostgreSQL test
// server a change made through each frame that runs the module's script and reloads equal. Every
// frame is also rendered to a picture under /tmp for a look.

#include "DBAWindowRegistry.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "PgDatabase.h"
#include "PgFields.h"
#include "PgObjectPropertiesFactory.h"
#include "PgOperators.h"
#include "PgRoutines.h"
#include "PgScratchSchema.h"
#include "PgTables.h"
#include "PgTriggers.h"
#include "PgTypes.h"
#include "VGTypeTreeListPopupEdit.h"
#include "cxMetaObjectTreeList.h"
#include "fruOkCancel.h"
#include "fruPgFieldProperties.h"
#include "fruPgRoutineProperties.h"
#include "fruPgTableProperties.h"
#include "fuPgAddField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The value goes in through the grid and not straight into the row, and the tests count on the
// frame answering at once: dependent rows change between editable and read-only, and CanApply
// gives a new verdict, right after this call.
void Commit(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QVariant& value) {
  frame->Grid()->CommitValue(row, value);
}

// The width is fixed and only the height varies, for frames with more rows. Pending events are run
// after the show so that layout and painting are done before the grab. A picture that can't be
// written fails the test but doesn't stop it, so /tmp has to be writable.
void Picture(QWidget* frame, const char* name, int height = 440) {
  frame->resize(480, height);
  frame->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(
      frame->grab().toImage().save(QStringLiteral("/tmp/pg11b-%1.png").arg(QString::fromLatin1(name))));
}

// The caller owns the frame. The tests without a server declare it after the metadata tree, and
// since locals are destroyed in reverse order, the frame goes before the objects it shows.
template <class T>
std::unique_ptr<T> Frame() {
  return std::unique_ptr<T>(CreateFrame<T>());
}

// Turns the out parameter into a return value, so that a test can compare the whole script in one
// expectation, its CR LF line ends included.
QString Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text;
}

// The list decides which class it creates. When that isn't a T the cast gives null, no name is
// set, and the caller has to check. The name is taken as UTF-8.
template <class T>
T* AddNew(TMetaObjectList* list, const char* name) {
  auto* object = dynamic_cast<T*>(list->AddNew());
  if (object) object->SetObjectName(QString::fromUtf8(name));
  return object;
}

// The trigger frame shown with the list of events open under its row; null when it did not open.
TcxPopupEdit* OpenEventList(TfrmPgTriggerProperties* frame) {
  // The order matters: the frame is shown, the row gets the focus, the in-place editor is opened,
  // and only then is there an editor whose button can be clicked. Null covers both an editor of
  // another class and a popup that stayed closed.
  frame->show();
  TcxVerticalGrid* grid = frame->Grid();
  grid->SetFocusedRow(frame->vrEvent);
  grid->ShowEdit();
  auto* edit = qobject_cast<TcxPopupEdit*>(grid->GetInplaceEditor());
  if (!edit) return nullptr;
  edit->ClickButton();
  return edit->IsPopupOpen() ? edit : nullptr;
}

// A PostgreSQL table of the schema of a database without a connection, with two columns.
TPgTable* OfflineTable(TPgMetaTree& tree, const char* name) {
  // Child lists are created before anything is added to them, first those of the schema, then
  // those of the table. The columns get a name and no type, which is enough for the rows that
  // offer column names.
  tree.Schema->CreateChildLists();
  auto* table = AddNew<TPgTable>(tree.Schema->GetTables(), name);
  if (!table) return nullptr;
  table->CreateChildLists();
  for (const char* column : {"id", "at"}) AddNew<TMetaField>(table->GetFields(), column);
  return table;
}

}  // namespace

// ---- without a server ----

TEST(PgFunctionFrame, VersionsDecideTheRowsAndAResultIsATypeOrOutputColumns) {
  // Declared ahead of the trees and frames in each test without a server, so it is also the last
  // of them to be destroyed.
  TPgKindScope kind;
  // Cachable is the row of the old version, and Stability and the execution privileges take its
  // place, so one flag decides all three. ReturnsItems is the number of choices of the Returns
  // row: 8.3 and 8.4 sit on the two sides of the step from 2 to 3.
  struct TCase {
    int Major, Minor;
    bool Cachable;
    int ReturnsItems;
  } cases[] = {{7, 2, true, 2}, {8, 3, false, 2}, {8, 4, false, 3}, {15, 0, false, 3}};
  for (const TCase& c : cases) {
    // The version is given to the tree when it is made, so each case needs a tree, a function and
    // a frame of its own.
    TPgMetaTree tree(c.Major, c.Minor);
    tree.Schema->CreateChildLists();
    auto* function = AddNew<TPgFunction>(tree.Schema->GetFunctions(), "f");
    ASSERT_NE(function, nullptr);
    auto frame = Frame<TfrmPgFuncProperties>();
    frame->SetMetaObject(function);
    // Added to each failure message, since the same expectations run for several versions.
    const std::string at = std::to_string(c.Major) + "." + std::to_string(c.Minor);
    EXPECT_EQ(frame->vrCachable->IsVisible(), c.Cachable) << at;
    EXPECT_EQ(frame->vrStability->IsVisible(), !c.Cachable) << at;
    EXPECT_EQ(frame->vrExecPrivs->IsVisible(), !c.Cachable) << at;
    EXPECT_EQ(frame->vrReturns->Properties()->Items.size(), c.ReturnsItems) << at;
    EXPECT_FALSE(frame->GetRowBool(frame->vrStrict)) << at;
  }

  TPgMetaTree tree(15, 0);
  tree.Schema->CreateChildLists();
  auto* function = AddNew<TPgFunction>(tree.Schema->GetFunctions(), "rows_of");
  // The body is set on the object and not through a row of this frame. It comes out between the $$
  // marks of the script below.
  function->SetSource(QStringLiteral("SELECT 1, 'a'"));
  auto frame = Frame<TfrmPgFuncProperties>();
  frame->SetMetaObject(function);
  // The language is filled in first, so that the missing result is what the next CanApply refuses.
  Commit(frame.get(), frame->vrLanguage, QStringLiteral("sql"));
  // Neither a return type nor output columns: nothing to return.
  Commit(frame.get(), frame->vrReturnType, QString());
  EXPECT_FALSE(frame->CanApply());
  // A table result takes its type from the output columns: the Return Type row goes read-only.
  Commit(frame.get(), frame->vrReturns, QStringLiteral("Table"));
  EXPECT_FALSE(frame->vrReturnType->GetEditing());
  // The columns are added to the object behind the frame's back. CanApply sees them without a new
  // SetMetaObject, so it has to ask the object and not a copy taken at load.
  function->AddOutputColumn(QStringLiteral("n"), QStringLiteral("integer"));
  function->AddOutputColumn(QStringLiteral("s"), QStringLiteral("text"));
  EXPECT_TRUE(frame->CanApply());
  // Everything else is valid by now, so clearing the language alone shows that it is required. It
  // is put back before the save.
  Commit(frame.get(), frame->vrLanguage, QString());
  EXPECT_FALSE(frame->CanApply()) << "no language";
  Commit(frame.get(), frame->vrLanguage, QStringLiteral("sql"));
  Commit(frame.get(), frame->vrStability, QStringLiteral("Stable"));
  Commit(frame.get(), frame->vrExecPrivs, QStringLiteral("Definer"));
  Commit(frame.get(), frame->vrStrict, true);
  // The rows reach the object here. The getters and the script below read the object, so they
  // would show the old values without this call.
  frame->SaveProperties();
  // A table result and a set result are separate flags, and choosing Table must not raise the
  // second one.
  EXPECT_TRUE(function->GetReturnsTable());
  EXPECT_FALSE(function->GetReturnsSet());
  EXPECT_EQ(
      Definition(function),
      "CREATE OR REPLACE FUNCTION sales.rows_of()\r\nRETURNS TABLE (\r\n  n integer,\r\n  s text\r\n)\r\n"
      "AS\r\n$$\r\nSELECT 1, 'a'\r\n$$\r\nLANGUAGE sql\r\nSTABLE\r\nRETURNS NULL ON NULL INPUT\r\n"
      "SECURITY DEFINER;");

  // Before 7.3 a cachable function is immutable.
  TPgMetaTree old(7, 2);
  old.Schema->CreateChildLists();
  auto* cached = AddNew<TPgFunction>(old.Schema->GetFunctions(), "c");
  auto oldFrame = Frame<TfrmPgFuncProperties>();
  oldFrame->SetMetaObject(cached);
  // This version shows no Stability row, so the frame has to translate the check box into a
  // volatility when it saves.
  Commit(oldFrame.get(), oldFrame->vrCachable, true);
  oldFrame->SaveProperties();
  EXPECT_EQ(cached->GetVolatility(), int(TPgFunction::fvImmutable));
}

TEST(PgTriggerFrame, VersionsDecideTheRowsAndTheCheckedEventsBecomeTheTriggersEvents) {
  TPgKindScope kind;
  // 8.0 and 8.4 lie on either side of the step for the Enabled row without pinning the exact
  // version between them. The condition row is absent at 8.4 and present at 9.0.
  struct TCase {
    int Major, Minor;
    bool Enabled, Condition;
  } cases[] = {{8, 0, false, false}, {8, 4, true, false}, {9, 0, true, true}};
  for (const TCase& c : cases) {
    TPgMetaTree tree(c.Major, c.Minor);
    TPgTable* table = OfflineTable(tree, "t");
    ASSERT_NE(table, nullptr);
    auto* trigger = AddNew<TPgTrigger>(table->GetTriggers(), "tr");
    ASSERT_NE(trigger, nullptr);
    auto frame = Frame<TfrmPgTriggerProperties>();
    frame->SetMetaObject(trigger);
    EXPECT_EQ(frame->vrEnabled->IsVisible(), c.Enabled) << c.Major << "." << c.Minor;
    EXPECT_EQ(frame->vrWhenCondition->IsVisible(), c.Condition) << c.Major << "." << c.Minor;
  }

  TPgMetaTree tree(15, 0);
  TPgTable* table = OfflineTable(tree, "t");
  auto* trigger = AddNew<TPgTrigger>(table->GetTriggers(), "audit");
  auto frame = Frame<TfrmPgTriggerProperties>();
  frame->SetMetaObject(trigger);
  Commit(frame.get(), frame->vrFunction, QStringLiteral("sales.log_change"));
  // No event checked: nothing to fire on.
  EXPECT_EQ(frame->GetEventBits(), 0);
  EXPECT_FALSE(frame->CanApply());
  // Insert and Delete checked in the list under the row.
  TcxVerticalGrid* grid = frame->Grid();
  // The checks are set in the open popup list and reach the row as text when the editor is posted.
  TcxPopupEdit* edit = OpenEventList(frame.get());
  ASSERT_NE(edit, nullptr);
  QListWidget* events = frame->GetEventList();
  // The position in the list gives the bit of the event: Insert is item 0 and bit 1, Update item 1
  // and bit 2, Delete item 2 and bit 4, Truncate item 3 and bit 8. A changed order would change
  // the meaning of the numbers these tests expect.
  ASSERT_EQ(events->count(), 4);
  events->item(0)->setCheckState(Qt::Checked);
  events->item(2)->setCheckState(Qt::Checked);
  // Lets the list repaint with its new check marks before the picture is taken.
  QCoreApplication::processEvents();
  EXPECT_TRUE(edit->GetPopup()->grab().toImage().save(QStringLiteral("/tmp/pg11b-trigger-events.png")));
  // The popup is closed first and the editor posted after it. The row text is compared only after
  // the post, because that is what hands the editor's value to the row.
  edit->ClosePopup(false);
  grid->PostEditor();
  EXPECT_EQ(frame->GetRowText(frame->vrEvent), "Insert OR Delete");
  // Items 0 and 2 are checked, so the bits are 1 + 4 = 5.
  EXPECT_EQ(frame->GetEventBits(), 5);
  EXPECT_TRUE(frame->CanApply());
  Commit(frame.get(), frame->vrType, QStringLiteral("After"));
  Commit(frame.get(), frame->vrSubject, QStringLiteral("Statement"));
  // Two arguments, one quoted with a space inside and one bare number. They are kept as the plain
  // values "a b" and "7", and the script writes both as quoted literals, since PostgreSQL passes
  // trigger arguments as strings.
  Commit(frame.get(), frame->vrArguments, QStringLiteral("'a b', 7"));
  Commit(frame.get(), frame->vrWhenCondition, QStringLiteral("true"));
  // CREATE TRIGGER has no clause for a disabled trigger, so this switch adds the second statement,
  // ALTER TABLE ... DISABLE TRIGGER, to the script expected below.
  Commit(frame.get(), frame->vrEnabled, false);
  frame->SaveProperties();
  EXPECT_EQ(int(trigger->GetEvents()), 5);
  EXPECT_EQ(trigger->GetScope(), tsStatement);
  EXPECT_EQ(trigger->GetArguments(), QStringList({"a b", "7"}));
  EXPECT_EQ(Definition(trigger),
            "CREATE TRIGGER audit\r\n  AFTER INSERT OR DELETE\r\n  ON sales.t\r\n  FOR EACH STATEMENT\r\n"
            "  WHEN (true)\r\n  EXECUTE PROCEDURE sales.log_change('a b', '7');\r\n\r\n"
            "ALTER TABLE sales.t\r\n  DISABLE TRIGGER audit;");
}

// The version cases come first, then a new type goes from an empty frame to its full script, and
// at last the same object is marked as existing and shown in a second frame.
TEST(PgTypeFrame, VersionsDecideTheFunctionRowsAndANewTypeTakesEveryRow) {
  TPgKindScope kind;
  // The receive and send rows aren't a plain "from this version on" rule: they show at 7.2, are
  // gone at 7.3 and are back at 7.4. A single version comparison would break one of these cases.
  // The analyze row is absent at 7.4 and present at 8.0.
  struct TCase {
    int Major, Minor;
    bool SendReceive, Analyze;
  } cases[] = {{7, 2, true, false}, {7, 3, false, false}, {7, 4, true, false}, {8, 0, true, true}};
  for (const TCase& c : cases) {
    TPgMetaTree tree(c.Major, c.Minor);
    tree.Schema->CreateChildLists();
    auto* type = AddNew<TPgType>(tree.Schema->GetTypes(), "box3");
    ASSERT_NE(type, nullptr);
    auto frame = Frame<TfrmPgTypeProperties>();
    frame->SetMetaObject(type);
    EXPECT_EQ(frame->vrReceiveFunction->IsVisible(), c.SendReceive) << c.Major << "." << c.Minor;
    EXPECT_EQ(frame->vrSendFunction->IsVisible(), c.SendReceive) << c.Major << "." << c.Minor;
    EXPECT_EQ(frame->vrAnalyzeFunction->IsVisible(), c.Analyze) << c.Major << "." << c.Minor;
  }

  TPgMetaTree tree(15, 0);
  tree.Schema->CreateChildLists();
  auto* type = AddNew<TPgType>(tree.Schema->GetTypes(), "box3");
  auto frame = Frame<TfrmPgTypeProperties>();
  frame->SetMetaObject(type);
  EXPECT_TRUE(frame->vrInputFunction->GetEditing());
  // With neither the input nor the output function the type is refused; with both, and nothing
  // else filled in, it is accepted.
  EXPECT_FALSE(frame->CanApply());
  Commit(frame.get(), frame->vrInputFunction, QStringLiteral("sales.box3_in"));
  Commit(frame.get(), frame->vrOutputFunction, QStringLiteral("sales.box3_out"));
  EXPECT_TRUE(frame->CanApply());
  Commit(frame.get(), frame->vrInternalLength, 24);
  // Two characters are typed on purpose. A delimiter is a single character, and the object is
  // expected to hold just ";" after the save.
  Commit(frame.get(), frame->vrDelimiter, QStringLiteral(";;"));
  Commit(frame.get(), frame->vrAlignment, QStringLiteral("double"));
  Commit(frame.get(), frame->vrStorage, QStringLiteral("PLAIN"));
  Commit(frame.get(), frame->vrDefault, QStringLiteral("(0,0,0)"));
  Commit(frame.get(), frame->vrAnalyzeFunction, QStringLiteral("sales.box3_stats"));
  frame->SaveProperties();
  EXPECT_EQ(type->GetDelimiter(), ";");
  // Rows left empty, such as the receive and send functions, add no clause to the script. The
  // default value is written as a quoted literal, the alignment and storage as bare words.
  EXPECT_EQ(Definition(type),
            "CREATE TYPE sales.box3 (\r\n  INPUT = sales.box3_in,\r\n  OUTPUT = sales.box3_out,\r\n"
            "  INTERNALLENGTH = 24,\r\n  DEFAULT = '(0,0,0)',\r\n  DELIMITER = ';',\r\n  ANALYZE = "
            "sales.box3_stats,\r\n  ALIGNMENT = double,\r\n"
            "  STORAGE = PLAIN\r\n);");
  Picture(frame.get(), "type-new");

  // An existing type is shown only.
  tree.Schema->SetNew(false);
  // No server is involved: clearing the flag on the schema and the type is enough to make them
  // count as existing. A second frame then loads the type from scratch, so its rows come from the
  // object and not from what was typed.
  type->SetNew(false);
  auto shown = Frame<TfrmPgTypeProperties>();
  shown->SetMetaObject(type);
  EXPECT_EQ(shown->GetRowText(shown->vrAlignment), "double");
  for (TcxEditorRow* row :
       {shown->vrInputFunction, shown->vrInternalLength, shown->vrAlignment, shown->vrStorage})
    EXPECT_FALSE(row->GetEditing()) << row->GetCaption().toStdString();
}

// Both kinds follow the same path: the rows a new object lacks, a refusal while something required
// is missing, the script after the save. The existing state is checked on the saved operator and
// on an aggregate of an older version.
TEST(PgOperatorAndAggregateFrames, ANewOneTakesItsRowsAndAnExistingOneIsShownOnly) {
  TPgKindScope kind;
  TPgMetaTree tree(15, 0);
  tree.Schema->CreateChildLists();
  auto* op = AddNew<TPgOperator>(tree.Schema->GetOperators(), "===");
  ASSERT_NE(op, nullptr);
  auto frame = Frame<TfrmPgOperatorProperties>();
  frame->SetMetaObject(op);
  // The kind follows from the operands, so a new operator has no row for it. The existing one
  // below shows it.
  EXPECT_FALSE(frame->vrKind->IsVisible());
  EXPECT_EQ(frame->vrLeftArg->Properties()->Items.value(0), "NONE");
  Commit(frame.get(), frame->vrFunction, QStringLiteral("sales.same"));
  // NONE on the left and an empty right side both mean that there is no operand, and an operator
  // without any operand is refused.
  Commit(frame.get(), frame->vrLeftArg, QStringLiteral("NONE"));
  Commit(frame.get(), frame->vrRightArg, QString());
  EXPECT_FALSE(frame->CanApply()) << "no operand";
  Commit(frame.get(), frame->vrLeftArg, QStringLiteral("integer"));
  Commit(frame.get(), frame->vrRightArg, QStringLiteral("integer"));
  Commit(frame.get(), frame->vrCommutator, QStringLiteral("==="));
  Commit(frame.get(), frame->vrRestrictFunction, QStringLiteral("eqsel"));
  Commit(frame.get(), frame->vrSupportsHashJoins, true);
  // A fatal check, because comparing the script of values the frame refuses would say nothing.
  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  // The clauses without a value, such as a join estimator or MERGES, are left out, and the hash
  // join switch becomes the bare word HASHES.
  EXPECT_EQ(Definition(op),
            "CREATE OPERATOR sales.=== (\r\n  PROCEDURE = sales.same,\r\n  LEFTARG = integer,\r\n"
            "  RIGHTARG = integer,\r\n  COMMUTATOR = ===,\r\n  RESTRICT = eqsel,\r\n  HASHES\r\n);");
  Picture(frame.get(), "operator-new", 520);
  // The schema stays marked as existing from here on, so the aggregate further down is a new
  // object in an existing schema.
  tree.Schema->SetNew(false);
  op->SetNew(false);
  auto shown = Frame<TfrmPgOperatorProperties>();
  shown->SetMetaObject(op);
  EXPECT_TRUE(shown->vrKind->IsVisible());
  // Read from the operands: with both a left and a right one, the operator is infix.
  EXPECT_EQ(shown->GetRowText(shown->vrKind), "Infix");
  EXPECT_EQ(shown->GetRowText(shown->vrFunction), "sales.same");
  EXPECT_FALSE(shown->vrKind->GetEditing());
  EXPECT_FALSE(shown->vrFunction->GetEditing());

  auto* aggregate = AddNew<TPgAggregate>(tree.Schema->GetAggregates(), "total");
  ASSERT_NE(aggregate, nullptr);
  auto aggregateFrame = Frame<TfrmPgAggregateProperties>();
  aggregateFrame->SetMetaObject(aggregate);
  EXPECT_FALSE(aggregateFrame->vrFinalType->IsVisible());
  Commit(aggregateFrame.get(), aggregateFrame->vrBaseType, QStringLiteral("numeric"));
  Commit(aggregateFrame.get(), aggregateFrame->vrStateType, QStringLiteral("numeric"));
  // The base and state types alone aren't enough; the state function is the part still required.
  EXPECT_FALSE(aggregateFrame->CanApply()) << "no state function";
  Commit(aggregateFrame.get(), aggregateFrame->vrStateFunction, QStringLiteral("numeric_add"));
  // The initial condition is text for PostgreSQL whatever the state type is, so the number 0 comes
  // out as '0' in the script.
  Commit(aggregateFrame.get(), aggregateFrame->vrInitialCondition, QStringLiteral("0"));
  ASSERT_TRUE(aggregateFrame->CanApply());
  aggregateFrame->SaveProperties();
  EXPECT_EQ(Definition(aggregate),
            "CREATE AGGREGATE sales.total (\r\n  BASETYPE = numeric,\r\n  SFUNC = numeric_add,\r\n"
            "  STYPE = numeric,\r\n  INITCOND = '0'\r\n);");
  Picture(aggregateFrame.get(), "aggregate-new");

  // An existing aggregate of a 7.4 server: its final type shown, nothing of it editable, the owner
  // neither (owners of aggregates change from 8.0).
  TPgMetaTree old(7, 4);
  old.Schema->CreateChildLists();
  old.Schema->SetNew(false);
  auto* oldAggregate = AddNew<TPgAggregate>(old.Schema->GetAggregates(), "total");
  oldAggregate->SetNew(false);
  auto oldFrame = Frame<TfrmPgAggregateProperties>();
  oldFrame->SetMetaObject(oldAggregate);
  EXPECT_TRUE(oldFrame->vrFinalType->IsVisible());
  for (TcxEditorRow* row :
       {oldFrame->vrBaseType, oldFrame->vrStateFunction, oldFrame->vrFinalType, oldFrame->vrOwner})
    EXPECT_FALSE(row->GetEditing()) << row->GetCaption().toStdString();
}

// Covers which rows a version shows, then how the partitioning rows open and close with the two
// switches, and what a save keeps once a switch has been turned off again.
TEST(PgTableFrame, VersionsDecideTheRowsAndPartitioningFollowsItsSwitches) {
  TPgKindScope kind;
  // Each step has a case on both sides: partitioning starts between 9.6 and 10, and the OIDs row
  // ends between 11 and 12.
  struct TCase {
    int Major, Minor;
    bool Oids, Partitioning;
  } cases[] = {{9, 6, true, false}, {10, 0, true, true}, {11, 0, true, true}, {12, 0, false, true}};
  for (const TCase& c : cases) {
    TPgMetaTree tree(c.Major, c.Minor);
    TPgTable* table = OfflineTable(tree, "t");
    ASSERT_NE(table, nullptr);
    auto frame = Frame<TfrmPgTableProperties>();
    frame->SetMetaObject(table);
    const std::string at = std::to_string(c.Major) + "." + std::to_string(c.Minor);
    EXPECT_EQ(frame->vrWithOids->IsVisible(), c.Oids) << at;
    EXPECT_EQ(frame->vcPartitioning->IsVisible(), c.Partitioning) << at;
    // A new table has no row-level security to switch, and inherits from nothing yet.
    EXPECT_FALSE(frame->vrRLSPolicy->IsVisible()) << at;
    EXPECT_FALSE(frame->vrInheritsFrom->IsVisible()) << at;
    EXPECT_TRUE(frame->vrFillFactor->IsVisible()) << at;
  }

  TPgMetaTree tree(15, 0);
  TPgTable* table = OfflineTable(tree, "measures");
  auto frame = Frame<TfrmPgTableProperties>();
  frame->SetMetaObject(table);
  // The choices are the table's own columns after an empty entry, with which the key can be
  // cleared again.
  EXPECT_EQ(frame->vrPartitionKey->Properties()->Items, QStringList({"", "id", "at"}));
  EXPECT_TRUE(frame->vrIsPartitioned->GetEditing());
  // Strategy, key and parent stay read-only until their switch is on, so a plain table can't pick
  // up half a partitioning definition.
  EXPECT_FALSE(frame->vrPartitioningStrategy->GetEditing());
  EXPECT_FALSE(frame->vrPartitionParentTable->GetEditing());
  Commit(frame.get(), frame->vrIsPartitioned, true);
  EXPECT_TRUE(frame->vrPartitioningStrategy->GetEditing());
  EXPECT_TRUE(frame->vrPartitionKey->GetEditing());
  Commit(frame.get(), frame->vrPartitioningStrategy, QStringLiteral("List"));
  EXPECT_FALSE(frame->CanApply()) << "a partitioned table needs a key";
  Commit(frame.get(), frame->vrPartitionKey, QStringLiteral("at"));
  Commit(frame.get(), frame->vrFillFactor, 70);
  ASSERT_TRUE(frame->CanApply());
  Picture(frame.get(), "table-new-partitioned", 520);
  // Unchecked again before saving: the typed key is not kept.
  Commit(frame.get(), frame->vrIsPartitioned, false);
  EXPECT_FALSE(frame->vrPartitionKey->GetEditing());
  // The key "at" was typed while the switch was on. The save has to go by the state of the switch,
  // so the table ends up not partitioned and with an empty key, while the fill factor typed
  // alongside is kept.
  frame->SaveProperties();
  EXPECT_FALSE(table->IsPartitioned());
  EXPECT_EQ(table->GetPartitionKey(), "");
  EXPECT_EQ(table->GetFillFactor(), 70);

  // A partition: parent and bound become editable with the switch.
  Commit(frame.get(), frame->vrIsPartition, true);
  EXPECT_TRUE(frame->vrPartitionParentTable->GetEditing());
  EXPECT_TRUE(frame->vrPartitionBoundExpression->GetEditing());
  // The switch alone isn't a partition: as long as parent and bound are empty, the frame refuses
  // to apply.
  EXPECT_FALSE(frame->CanApply()) << "a partition needs its parent and bound";
}

TEST(PgTableFrame, PickingABoundKeywordAppendsItToWhatWasTyped) {
  TPgKindScope kind;
  TPgMetaTree tree(15, 0);
  TPgTable* table = OfflineTable(tree, "part");
  auto frame = Frame<TfrmPgTableProperties>();
  frame->SetMetaObject(table);
  frame->show();
  Commit(frame.get(), frame->vrIsPartition, true);
  TcxVerticalGrid* grid = frame->Grid();
  // The bound is edited in a combo box whose line can also be typed into. The row has to be
  // focused and its editor open before there is a box to work on.
  grid->SetFocusedRow(frame->vrPartitionBoundExpression);
  grid->ShowEdit();
  auto* box = qobject_cast<QComboBox*>(grid->GetInplaceEditor());
  ASSERT_NE(box, nullptr);
  // The space at the end is typed as part of the text. A picked keyword is joined on as it is, so
  // the first pick gives the text, that space and TO.
  QTest::keyClicks(box->lineEdit(), QStringLiteral("('2024-01-01') "));
  // This is the signal Qt sends when a user picks an entry. Setting the index from code doesn't
  // send it, so the test raises it by hand with the index of the keyword.
  emit box->activated(box->findText(QStringLiteral("TO")));
  EXPECT_EQ(box->lineEdit()->text(), "('2024-01-01') TO");
  emit box->activated(box->findText(QStringLiteral("MAXVALUE")));
  EXPECT_EQ(box->lineEdit()->text(), "('2024-01-01') TOMAXVALUE");
  // Until the editor is posted the text lives only in the combo box; the row is compared after it.
  grid->PostEditor();
  EXPECT_EQ(frame->GetRowText(frame->vrPartitionBoundExpression), "('2024-01-01') TOMAXVALUE");
}

// ---- on the test server ----

namespace {

// The tables have set roles: customer and orders serve the foreign key and the triggers, guarded
// the row-level security, and by_day is the one partitioned table. Of the functions, twice is an
// ordinary one and stamp a trigger function, so a filter has one of each to tell apart.
class PgRoutineFramesOnServer : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    // The skip returns from SetUp at once, so no schema is opened, and GoogleTest doesn't run the
    // test body either.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    RegisterPgFrames();
    // The schema name is also written out in the script and in the SQL of the tests, so a new name
    // has to be changed in all of them.
    Open(QStringLiteral("pg11b_frames"),
         QStringLiteral(
             "CREATE SCHEMA pg11b_frames;\n"
             "CREATE TABLE pg11b_frames.customer (id integer PRIMARY KEY, name text);\n"
             "CREATE TABLE pg11b_frames.orders (id integer PRIMARY KEY, customer_id integer, note text);\n"
             "CREATE TABLE pg11b_frames.guarded (id integer);\n"
             "CREATE TABLE pg11b_frames.by_day (at date NOT NULL, v integer) PARTITION BY RANGE (at);\n"
             "CREATE FUNCTION pg11b_frames.twice(n integer) RETURNS integer LANGUAGE plpgsql "
             "AS $$BEGIN RETURN n * 2; END$$;\n"
             "CREATE FUNCTION pg11b_frames.stamp() RETURNS trigger LANGUAGE plpgsql "
             "AS $$BEGIN NEW.note := coalesce(TG_ARGV[0], '') || NEW.note; RETURN NEW; END$$;\n"));
    // The script has already created the schema on the server, so the object must not count as
    // new. The child lists are created here because the helpers below refresh them without
    // checking.
    Schema->SetNew(false);
    Schema->CreateChildLists();
  }
  // The schema's tables read again (which makes new table objects) and the one of the name.
  TPgTable* Table(const char* name) {
    Schema->GetTables()->Refresh(rfRows, TMetadataFilter());
    return Find(name);
  }
  // The table of the name as last read.
  TPgTable* Find(const char* name) {
    // Nothing is read from the server here. Tests use this while a frame still shows a table,
    // since a new read through Table would replace the objects.
    return dynamic_cast<TPgTable*>(Schema->GetTables()->FindObject(QString::fromUtf8(name)));
  }
  // Reads the functions again on each call. After a save, ask for the function anew and hand it to
  // the frame, as the tests do, to compare with what the server holds.
  TPgFunction* Function(const char* name) {
    Schema->GetFunctions()->Refresh(rfRows, TMetadataFilter());
    return dynamic_cast<TPgFunction*>(Schema->GetFunctions()->FindObject(QString::fromUtf8(name)));
  }
};

}  // namespace

// A change takes two steps: SaveProperties moves the rows into the object, and SaveChanges runs
// the script of the object on the server. The result is then checked three ways: in the catalog,
// by calling the function, and in the frame after a new read.
TEST_F(PgRoutineFramesOnServer, AFunctionEditedInItsFrameIsReplacedAndReloadsEqual) {
  TPgFunction* function = Function("twice");
  ASSERT_NE(function, nullptr);
  auto frame = Frame<TfrmPgFuncProperties>();
  frame->SetMetaObject(function);
  // Loading fills the rows and must not count as a change by itself. The function was created
  // without options, so the values below are PostgreSQL's defaults.
  EXPECT_FALSE(frame->IsModified());
  EXPECT_EQ(frame->GetRowText(frame->vrReturns), "Single value");
  EXPECT_EQ(frame->GetRowText(frame->vrReturnType), "integer");
  EXPECT_EQ(frame->GetRowText(frame->vrLanguage), "plpgsql");
  EXPECT_TRUE(frame->vrLanguage->Properties()->Items.contains("sql"));
  EXPECT_EQ(frame->GetRowText(frame->vrStability), "Volatile");
  EXPECT_EQ(frame->GetRowText(frame->vrExecPrivs), "Invoker");
  Picture(frame.get(), "function");

  Commit(frame.get(), frame->vrStability, QStringLiteral("Immutable"));
  Commit(frame.get(), frame->vrStrict, true);
  Commit(frame.get(), frame->vrExecPrivs, QStringLiteral("Definer"));
  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  ASSERT_TRUE(function->SaveChanges(true));
  // In the catalog "i" stands for immutable, and the two flags are strict and security definer.
  // The return type wasn't touched and has to come through the replacement unchanged.
  EXPECT_EQ(Value("SELECT provolatile::text || '|' || proisstrict || '|' || prosecdef || '|' || "
                  "pg_catalog.format_type(prorettype, NULL) FROM pg_proc WHERE proname = 'twice'"),
            "i|true|true|integer");
  // The body isn't among the changed rows; 21 * 2 = 42 shows that it was kept.
  EXPECT_EQ(Value("SELECT pg11b_frames.twice(21)"), "42");
  function = Function("twice");
  frame->SetMetaObject(function);
  EXPECT_EQ(frame->GetRowText(frame->vrStability), "Immutable");
  EXPECT_TRUE(frame->GetRowBool(frame->vrStrict));
  EXPECT_EQ(frame->GetRowText(frame->vrExecPrivs), "Definer");
}

TEST_F(PgRoutineFramesOnServer, ATriggerMadeInItsFrameFiresAndReloadsEqual) {
  TPgTable* orders = Table("orders");
  ASSERT_NE(orders, nullptr);
  // The name has capitals and a space, so each statement made for this trigger has to quote it.
  auto* trigger = AddNew<TPgTrigger>(orders->GetTriggers(), "Stamp It");
  ASSERT_NE(trigger, nullptr);
  auto frame = Frame<TfrmPgTriggerProperties>();
  frame->SetMetaObject(trigger);
  // The function tree offers the trigger function only.
  auto* tree = frame->findChild<TcxMetaObjectTreeList*>();
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(bool(tree->OnFilterObject));
  // The handler answers through this variable. It starts as true, so a refusal can only come from
  // the handler, and it is set back to true before the second call.
  bool accept = true;
  tree->OnFilterObject(tree, Function("twice"), accept);
  EXPECT_FALSE(accept);
  accept = true;
  tree->OnFilterObject(tree, Function("stamp"), accept);
  EXPECT_TRUE(accept);
  // Calls the handler of a pick in the tree directly. The row gets the name with its schema.
  tree->OnObjectChosen(tree, Function("stamp"));
  EXPECT_EQ(frame->GetRowText(frame->vrFunction), "pg11b_frames.stamp");

  Commit(frame.get(), frame->vrType, QStringLiteral("Before"));
  Commit(frame.get(), frame->vrSubject, QStringLiteral("Row"));
  // Here the events are given as text instead of check marks. The reload below expects the
  // matching bits.
  Commit(frame.get(), frame->vrEvent, QStringLiteral("Insert OR Update"));
  // The text has no quotes and is taken as one argument. The trigger function reads it as
  // TG_ARGV[0].
  Commit(frame.get(), frame->vrArguments, QStringLiteral("tag-"));
  Commit(frame.get(), frame->vrWhenCondition, QStringLiteral("NEW.id > 0"));
  ASSERT_TRUE(frame->CanApply());
  Picture(frame.get(), "trigger-new");
  frame->SaveProperties();
  ASSERT_TRUE(trigger->SaveChanges(true));
  // The row with id 1 meets the condition, so its note becomes "tag-" + "x". The row with id -1
  // doesn't, and keeps "y". Ordered by id, -1 comes first, which gives "y,tag-x".
  Exec(QStringLiteral("INSERT INTO pg11b_frames.orders VALUES (1, NULL, 'x'), (-1, NULL, 'y');"));
  EXPECT_EQ(Value("SELECT string_agg(note, ',' ORDER BY id) FROM pg11b_frames.orders"), "y,tag-x");

  orders = Table("orders");
  // The triggers of the freshly read table are read by a refresh of their own before one is looked
  // up.
  orders->GetTriggers()->Refresh(rfRows, TMetadataFilter());
  auto* loaded = dynamic_cast<TPgTrigger*>(orders->GetTriggers()->FindObject(QStringLiteral("Stamp It")));
  ASSERT_NE(loaded, nullptr);
  frame->SetMetaObject(loaded);
  EXPECT_EQ(frame->GetRowText(frame->vrType), "Before");
  EXPECT_EQ(frame->GetRowText(frame->vrSubject), "Row");
  // Insert is 1 and Update is 2, together 3.
  EXPECT_EQ(frame->GetEventBits(), 3);
  EXPECT_EQ(frame->GetRowText(frame->vrEvent), "Insert OR Update");
  EXPECT_EQ(frame->GetRowText(frame->vrFunction), "pg11b_frames.stamp");
  // PostgreSQL stores the parsed condition and prints it in its own form, so the NEW typed above
  // comes back in lower case.
  EXPECT_EQ(frame->GetRowText(frame->vrWhenCondition), "new.id > 0");
  EXPECT_TRUE(frame->GetRowBool(frame->vrEnabled));
}

// A trigger that fires on TRUNCATE shows that event in its frame, can be changed there and keeps it;
// the frame knew three events only, showed none for a TRUNCATE trigger and refused every change of it.
TEST_F(PgRoutineFramesOnServer, ATruncateTriggerShowsAndKeepsItsEventInItsFrame) {
  // A TRUNCATE trigger exists only for the whole statement, and the value returned by a statement
  // trigger is ignored, so returning NULL is enough here.
  Exec(QStringLiteral(
      "CREATE FUNCTION pg11b_frames.noop() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NULL; END$$;\n"
      "CREATE TRIGGER on_truncate BEFORE TRUNCATE ON pg11b_frames.orders FOR EACH STATEMENT\n"
      "  EXECUTE FUNCTION pg11b_frames.noop();\n"));
  TPgTable* orders = Table("orders");
  ASSERT_NE(orders, nullptr);
  orders->GetTriggers()->Refresh(rfRows, TMetadataFilter());
  auto* trigger = dynamic_cast<TPgTrigger*>(orders->GetTriggers()->FindObject(QStringLiteral("on_truncate")));
  ASSERT_NE(trigger, nullptr);
  auto frame = Frame<TfrmPgTriggerProperties>();
  frame->SetMetaObject(trigger);
  EXPECT_EQ(frame->GetRowText(frame->vrEvent), "Truncate");
  // Truncate is the fourth event and has bit 8. A nonzero value is also what lets CanApply accept
  // the trigger.
  EXPECT_EQ(frame->GetEventBits(), 8);
  EXPECT_TRUE(frame->CanApply());
  // Insert checked in the list beside Truncate.
  TcxVerticalGrid* grid = frame->Grid();
  TcxPopupEdit* edit = OpenEventList(frame.get());
  ASSERT_NE(edit, nullptr);
  QListWidget* events = frame->GetEventList();
  ASSERT_EQ(events->count(), 4);
  EXPECT_FALSE(events->item(3)->isHidden());
  EXPECT_EQ(events->item(3)->checkState(), Qt::Checked);
  events->item(0)->setCheckState(Qt::Checked);
  QCoreApplication::processEvents();
  EXPECT_TRUE(
      edit->GetPopup()->grab().toImage().save(QStringLiteral("/tmp/pg11b-trigger-truncate-events.png")));
  edit->ClosePopup(false);
  grid->PostEditor();
  // The text follows the order of the list and not the order of checking: Insert comes before
  // Truncate although it was added later.
  EXPECT_EQ(frame->GetRowText(frame->vrEvent), "Insert OR Truncate");
  Picture(frame.get(), "trigger-truncate");
  frame->SaveProperties();
  ASSERT_TRUE(trigger->SaveChanges(true));
  // The server's own description of the trigger shows both events and the unchanged timing, level
  // and function.
  EXPECT_EQ(Value("SELECT pg_get_triggerdef(oid) FROM pg_trigger WHERE tgname = 'on_truncate'"),
            "CREATE TRIGGER on_truncate BEFORE INSERT OR TRUNCATE ON pg11b_frames.orders FOR EACH STATEMENT "
            "EXECUTE FUNCTION pg11b_frames.noop()");
}

// Trigger arguments are values: one holding quotes, a comma or an apostrophe stays itself through
// a save in the frame that changes something else, through an edit of the argument text and
// through the trigger's script. The values came back without their outer quotes, and the frame's
// text was split at every comma and cut at an apostrophe on every save.
TEST_F(PgRoutineFramesOnServer, TriggerArgumentsStayTheirValuesThroughTheFrameAndTheScript) {
  // In SQL a doubled apostrophe inside a literal is one apostrophe, so the three values are 'q'
  // with its quotes, a,b and it's.
  Exec(
      QStringLiteral("CREATE TRIGGER args_kept BEFORE INSERT ON pg11b_frames.orders FOR EACH ROW\n"
                     "  EXECUTE FUNCTION pg11b_frames.stamp('''q''', 'a,b', 'it''s');\n"));
  // PostgreSQL keeps the arguments as bytes with a zero byte after each one, which the escape
  // encoding prints as \000. The last letter is the state of the trigger: O when enabled, D when
  // disabled.
  const char* const tgargs =
      "SELECT encode(tgargs, 'escape') || ' ' || tgenabled::text FROM pg_trigger WHERE tgname = 'args_kept'";
  const QString loaded = Value(tgargs);
  ASSERT_EQ(loaded.toStdString(), "'q'\\000a,b\\000it's\\000 O");
  // GoogleTest's fatal checks return without a value and so can't be used in a lambda that returns
  // one; hence the plain expectation and the null. The cast gives both returns the same type,
  // which the deduced return type needs.
  const auto load = [this]() {
    TPgTable* orders = Table("orders");
    EXPECT_NE(orders, nullptr);
    if (!orders) return static_cast<TPgTrigger*>(nullptr);
    orders->GetTriggers()->Refresh(rfRows, TMetadataFilter());
    return dynamic_cast<TPgTrigger*>(orders->GetTriggers()->FindObject(QStringLiteral("args_kept")));
  };
  TPgTrigger* trigger = load();
  ASSERT_NE(trigger, nullptr);
  // The object holds the bare values. The frame writes them as SQL literals again, with
  // apostrophes doubled, and that text has to be read back into the same values on a save.
  EXPECT_EQ(trigger->GetArguments(), QStringList({"'q'", "a,b", "it's"}));
  auto frame = Frame<TfrmPgTriggerProperties>();
  frame->SetMetaObject(trigger);
  EXPECT_EQ(frame->GetRowText(frame->vrArguments).toStdString(), "'''q''', 'a,b', 'it''s'");
  // Only the switch is changed, but the save still passes the argument text through the frame.
  // Afterwards just the last letter may differ, from O to D.
  Commit(frame.get(), frame->vrEnabled, false);
  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  ASSERT_TRUE(trigger->SaveChanges(true));
  EXPECT_EQ(Value(tgargs).toStdString(), "'q'\\000a,b\\000it's\\000 D");

  // Made again by its script, it passes the same values.
  trigger = load();
  ASSERT_NE(trigger, nullptr);
  QString drop, create;
  trigger->GetDropScript(drop, false);
  // The trigger is disabled at this point. A created trigger starts enabled, so the D expected
  // after the run shows that the definition also carries the statement that disables it.
  trigger->GetDefinition(create);
  Exec(drop + u'\n' + create);
  EXPECT_EQ(Value(tgargs).toStdString(), "'q'\\000a,b\\000it's\\000 D");

  // Typed text is read as literals: a quoted comma stays inside its value.
  trigger = load();
  ASSERT_NE(trigger, nullptr);
  frame->SetMetaObject(trigger);
  Commit(frame.get(), frame->vrArguments, QStringLiteral("'x, y', 'O''Brien', 3"));
  Commit(frame.get(), frame->vrEnabled, true);
  frame->SaveProperties();
  ASSERT_TRUE(trigger->SaveChanges(true));
  // Three values: the first keeps its comma, the second has a single apostrophe, and the third is
  // the bare 3. In the encoded text \0003 is therefore a zero byte followed by the digit 3.
  EXPECT_EQ(Value(tgargs).toStdString(), "x, y\\000O'Brien\\0003\\000 O");
  // An argument text that cannot be read is refused and changes nothing.
  trigger = load();
  ASSERT_NE(trigger, nullptr);
  frame->SetMetaObject(trigger);
  // The literal has no closing quote. The switch is changed too, so the last check shows that the
  // failed save left neither change on the object.
  Commit(frame.get(), frame->vrArguments, QStringLiteral("'open"));
  Commit(frame.get(), frame->vrEnabled, false);
  EXPECT_THROW(frame->SaveProperties(), Exception);
  EXPECT_FALSE(trigger->IsModified());
}

// The existing table goes through a real change on the server first. The partition part after it
// stops at the rows of the frame and saves nothing.
TEST_F(PgRoutineFramesOnServer, RowLevelSecurityOfAnExistingTableAndThePartitionedParentsOnOffer) {
  TPgTable* guarded = Table("guarded");
  ASSERT_NE(guarded, nullptr);
  auto frame = Frame<TfrmPgTableProperties>();
  frame->SetMetaObject(guarded);
  EXPECT_TRUE(frame->vrRLSPolicy->IsVisible());
  // By the cases without a server this row ends with version 12, so the test expects a test server
  // of at least that version.
  EXPECT_FALSE(frame->vrWithOids->IsVisible());
  EXPECT_EQ(frame->GetRowText(frame->vrRLSPolicy), "Disabled");
  // PostgreSQL can't turn a plain table into a partitioned one, so the switch is closed for an
  // existing table.
  EXPECT_FALSE(frame->vrIsPartitioned->GetEditing());
  // One choice stands for two flags of the catalog, row security enabled and forced, and both are
  // read back below.
  Commit(frame.get(), frame->vrRLSPolicy, QStringLiteral("Enabled and forced"));
  frame->SaveProperties();
  ASSERT_TRUE(guarded->SaveChanges(true));
  EXPECT_EQ(
      Value("SELECT relrowsecurity || '|' || relforcerowsecurity FROM pg_class WHERE relname = 'guarded'"),
      "true|true");
  guarded = Table("guarded");
  frame->SetMetaObject(guarded);
  EXPECT_EQ(frame->GetRowText(frame->vrRLSPolicy), "Enabled and forced");

  // Only partitioned tables can be picked as a parent.
  TcxMetaObjectTreeList* parents = frame->GetParentTableTree();
  ASSERT_EQ(parents->objectName(), "partition_parent_table_tree_list");
  // Find is used here and not Table, because a new read would replace the table the frame is
  // showing.
  for (const char* name : {"by_day", "orders", "guarded"}) {
    bool accept = true;
    parents->OnFilterObject(parents, Find(name), accept);
    EXPECT_EQ(accept, std::string(name) == "by_day") << name;
  }

  // The plain table becomes a partition of by_day.
  Commit(frame.get(), frame->vrIsPartition, true);
  parents->OnObjectChosen(parents, Find("by_day"));
  EXPECT_EQ(frame->GetRowText(frame->vrPartitionParentTable), "pg11b_frames.by_day");
}

// The table frame over a table that meanwhile got a column through the add-field dialog (an
// identity), an index and a foreign key edited in their frames: the one ALTER script the module
// makes of all of it runs, and the table reloads equal.
TEST_F(PgRoutineFramesOnServer, ATableEditedWithNewColumnIndexAndForeignKeyIsAlteredAndReloadsEqual) {
  TPgTable* orders = Table("orders");
  ASSERT_NE(orders, nullptr);
  // The existing columns, indexes and keys are read before new ones are added beside them.
  orders->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  auto frame = Frame<TfrmPgTableProperties>();
  frame->SetMetaObject(orders);
  // Typed now and saved only after the column, index and key have been added, so the frame has to
  // keep its pending value while the children of its table change.
  Commit(frame.get(), frame->vrFillFactor, 70);

  auto* column = dynamic_cast<TPgField*>(orders->GetFields()->AddNew());
  ASSERT_NE(column, nullptr);
  auto dialog = TfmAddObject::Make<TfmPgAddField>(nullptr, false, column);
  // Execute doesn't return until the dialog is closed, so the input is queued beforehand and runs
  // once the dialog handles events. The lambda holds references to locals, which is fine because
  // Execute runs in the same scope.
  QTimer::singleShot(0, [&] {
    dialog->edFieldName->setText(QStringLiteral("line_no"));
    dialog->peFieldDataType->SetText(QStringLiteral("bigint"));
    dialog->chIdentity->click();
    dialog->GetButtonsFrame()->GetOKButton()->click();
  });
  ASSERT_TRUE(dialog->Execute());
  EXPECT_TRUE(column->GetIsIdentity());

  auto* index = dynamic_cast<TMetaIndex*>(orders->GetIndexes()->AddNew());
  ASSERT_NE(index, nullptr);
  index->SetObjectName(QStringLiteral("orders_note"));
  index->GetColumns()->AddPart(QStringLiteral("note"));
  auto indexFrame = Frame<TfrmPgIndexProperties>();
  indexFrame->SetMetaObject(index);
  // The index gets 80 and the table 70, so the two fill factors can't be mistaken for each other
  // in the checks.
  Commit(indexFrame.get(), indexFrame->vrFillFactor, 80);
  indexFrame->SaveProperties();
  auto* key = dynamic_cast<TMetaForeignKey*>(orders->GetForeignKeys()->AddNew());
  ASSERT_NE(key, nullptr);
  key->SetObjectName(QStringLiteral("orders_customer"));
  // The foreign table comes from the list as last read. Reading it again would leave orders and
  // the new children behind on a replaced object.
  key->SetForeignTable(Find("customer"));
  key->AddPart(QStringLiteral("customer_id"), QStringLiteral("id"));
  auto keyFrame = Frame<TfrmPgForeignKeyProperties>();
  keyFrame->SetMetaObject(key);
  Commit(keyFrame.get(), keyFrame->vrDeferrable, true);
  keyFrame->SaveProperties();

  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  QString script;
  // The script is taken before SaveChanges, while the changes are still pending, and it also
  // explains a failure of the run.
  orders->GetAlterScript(script);
  EXPECT_TRUE(script.contains("FILLFACTOR = 70")) << script.toStdString();
  Picture(frame.get(), "table-existing", 520);
  ASSERT_TRUE(orders->SaveChanges(true)) << script.toStdString();

  EXPECT_EQ(Value("SELECT reloptions::text FROM pg_class WHERE relname = 'orders'"), "{fillfactor=70}");
  // "d" is an identity generated by default, which still accepts a value given by the user. An
  // identity column is NOT NULL without being told so, hence the true.
  EXPECT_EQ(
      Value("SELECT attidentity::text || '|' || attnotnull || '|' || format_type(atttypid, NULL) "
            "FROM pg_attribute WHERE attrelid = 'pg11b_frames.orders'::regclass AND attname = 'line_no'"),
      "d|true|bigint");
  EXPECT_EQ(Value("SELECT pg_get_indexdef('pg11b_frames.orders_note'::regclass)"),
            "CREATE INDEX orders_note ON pg11b_frames.orders USING btree (note) WITH (fillfactor='80')");
  EXPECT_EQ(Value("SELECT pg_get_constraintdef(oid) FROM pg_constraint WHERE conname = 'orders_customer'"),
            "FOREIGN KEY (customer_id) REFERENCES pg11b_frames.customer(id) DEFERRABLE");
  // The insert names neither line_no nor customer_id. The identity supplies its first value, 1,
  // and a null customer_id isn't checked by the foreign key.
  Exec(QStringLiteral("INSERT INTO pg11b_frames.orders (id, note) VALUES (5, 'n');"));
  EXPECT_EQ(Value("SELECT line_no FROM pg11b_frames.orders WHERE id = 5"), "1");

  orders = Table("orders");
  orders->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  frame->SetMetaObject(orders);
  // The table object is a new one read from the server, so this value and the children below come
  // from the catalog and not from the edits above.
  EXPECT_EQ(frame->GetRowValue(frame->vrFillFactor).toInt(), 70);
  auto* reloaded = dynamic_cast<TPgField*>(orders->GetFields()->FindObject(QStringLiteral("line_no")));
  ASSERT_NE(reloaded, nullptr);
  EXPECT_TRUE(reloaded->GetIsIdentity());
  EXPECT_TRUE(reloaded->GetIdentityByDefault());
  EXPECT_NE(orders->GetIndexes()->FindObject(QStringLiteral("orders_note")), nullptr);
  EXPECT_NE(orders->GetForeignKeys()->FindObject(QStringLiteral("orders_customer")), nullptr);
  // Nothing is left to change.
  frame->SaveProperties();
  // The string still holds the first script, so an empty result also needs GetAlterScript to
  // replace the text and not add to it. Saving unchanged rows must leave no difference on the
  // table.
  orders->GetAlterScript(script);
  EXPECT_EQ(script, "");
}
