// The PostgreSQL frames of a table's parts and the dialogs of columns, parameters and output
// columns, against a scratch schema on the loopback PostgreSQL test server: each frame or dialog
// follows its enabling rules, a change made through it runs the module's script on the server and
// the object reloads equal. Also the option editor of foreign servers and user mappings (secret
// values masked), and the identity options of an identity column with 64-bit values. Frames and
// dialogs are rendered to pictures under /tmp for a look.

#include "DBACoreFormManager.h"
#include "DBAPgSQLQueryManager.h"
#include "DBAWindowRegistry.h"
#include "FormManagerModule.h"
#include "PgConstraints.h"
#include "PgDatabase.h"
#include "PgFields.h"
#include "PgIndexes.h"
#include "PgObjectPropertiesFactory.h"
#include "PgRemoteAccess.h"
#include "PgRoutines.h"
#include "PgSQLClassManager.h"
#include "PgScratchSchema.h"
#include "PgServer.h"
#include "PgTables.h"
#include "PgTypes.h"
#include "PromptService.h"
#include "VGTypeTreeListPopupEdit.h"
#include "cxTypeTreeList.h"
#include "fruCoreGridPresentation.h"
#include "fruOkCancel.h"
#include "fruPgFieldProperties.h"
#include "fruPgForeignDataProperties.h"
#include "fruStringListEditor.h"
#include "frucxGrid.h"
#include "fuCoreDialog.h"
#include "fuPgAddField.h"
#include "uNameValuePair.h"
#include "uPgSQLConnection.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Writes through the grid's CommitValue, as an edit by the user ends, so the frame's reactions to
// a changed row run too. The tests depend on that: committing vrExclusionConstraint also clears
// vrUnique, and committing vrDeferrable opens vrCheckTime.
void Commit(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QVariant& value) {
  frame->Grid()->CommitValue(row, value);
}

// The events are processed between show() and grab() so that layout and painting are done before
// the picture is taken. That also runs zero timers that are already due, so queue a timer for a
// later dialog only after this call. A picture that can't be saved fails the test but lets it go
// on.
void Picture(QWidget* widget, const char* name, int width = 460, int height = 420) {
  widget->resize(width, height);
  widget->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(widget->grab().toImage().save(QStringLiteral("/tmp/pg11a-%1.png").arg(QLatin1String(name))));
}

// Adds the process id, so process 4711 gets "pg11a_srv_4711". Foreign servers belong to the
// database and not to a schema, so the scratch schema's name can't keep those of two test
// processes apart.
QString Unique(const char* name) {
  return QString::fromLatin1(name) + QStringLiteral("_%1").arg(QCoreApplication::applicationPid());
}

// Runs the user's part on the next modal dialog once it shows (on the dialog, or on its first child
// of the class); the dialog is closed afterwards when the part left it open.
template <class T>
void WhenShown(std::function<void(T*)> user) {
  // The zero timer waits for an event loop, and the next one to run is the dialog's own modal
  // loop. So WhenShown is called before the call that opens the dialog, and whatever the part
  // captures by reference must live until that call returns.
  QTimer::singleShot(0, [user] {
    QWidget* dialog = QApplication::activeModalWidget();
    T* target = qobject_cast<T*>(dialog);
    // A frame is hosted as a child of the dialog, so when the dialog itself is not a T the first
    // child of that class is taken.
    if (!target && dialog) target = dialog->findChild<T*>();
    if (!target) {
      ADD_FAILURE() << "the dialog did not show";
      // Without this close the modal loop would go on with nobody to end it, and the test would
      // hang instead of failing.
      if (dialog) dialog->close();
      return;
    }
    user(target);
    // If the part pressed OK, the dialog is no longer the active modal widget and is left alone.
    // The pointer is compared before it is used, so a dialog that has already ended is not
    // touched.
    if (QApplication::activeModalWidget() == dialog) dialog->close();
  });
}

// OK of the frame dialog showing now.
void PressFrameDialogOk() {
  auto* dialog = qobject_cast<TfmCoreDialog*>(QApplication::activeModalWidget());
  ASSERT_NE(dialog, nullptr);
  // click() on a disabled button does nothing, so a dialog that refuses its input is reported here
  // and not as a puzzling result later on.
  ASSERT_TRUE(dialog->GetOkButton()->isEnabled());
  dialog->GetOkButton()->click();
}

// Gives each test a fresh schema with two tables, a materialized view, and a foreign server with
// one user mapping. Frames come from the real form manager and factory. The lookup helpers read
// from the server again, so a test saves an object, looks it up once more and compares what the
// server has kept with what was entered.
class PgPartFramesOnServer : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once, but TearDown still runs. Database and the managers
    // are then unset, which is why TearDown tests Database before it runs its script.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    RegisterPgFrames();
    RegisterTypeTreeListFrame();
    // The script below creates a server on this wrapper but not the wrapper itself, which has to
    // exist in the test database.
    FWrapper = QStringLiteral("db2pcp_test_fdw");
    // Set before Open, because both Drops() and the script's %2 take the name from here.
    FServer = Unique("pg11a_srv");
    // The drops come first so that objects left by a run that broke off don't make the CREATE
    // statements fail. Drops() has already filled in its own %1 with the server's name; the arg
    // call at the end belongs to the second literal alone, where %1 is the wrapper and %2 the
    // server.
    Open(QStringLiteral("pg11a_parts"),
         Drops() +
             QStringLiteral(
                 "CREATE SCHEMA pg11a_parts;\n"
                 "CREATE TABLE pg11a_parts.parent (id integer PRIMARY KEY, code text);\n"
                 "CREATE TABLE pg11a_parts.item (id integer NOT NULL, parent_id integer, name varchar(20), "
                 "tags text[], r int4range,\n"
                 "  CONSTRAINT item_fk FOREIGN KEY (parent_id) REFERENCES pg11a_parts.parent (id),\n"
                 "  CONSTRAINT item_excl EXCLUDE USING gist (r WITH &&));\n"
                 "CREATE INDEX item_name ON pg11a_parts.item (name DESC NULLS LAST, id);\n"
                 "CREATE INDEX item_id ON pg11a_parts.item (id DESC);\n"
                 "CREATE MATERIALIZED VIEW pg11a_parts.mv AS SELECT id FROM pg11a_parts.parent;\n"
                 "CREATE INDEX mv_id ON pg11a_parts.mv (id);\n"
                 "CREATE SERVER %2 FOREIGN DATA WRAPPER %1 OPTIONS (host 'db.example', port '5432');\n"
                 "CREATE USER MAPPING FOR CURRENT_USER SERVER %2 OPTIONS (\"user\" 'clerk', password 'old "
                 "secret');\n")
                 .arg(FWrapper, FServer));
    // PostgreSQL numbers user objects from OID 16384, so 16383 is the last one that counts as a
    // system object. The scratch objects all lie above it.
    Database->SetLastSystemOID(16383);
    // The schema already exists on the server, so it is marked as not new. Its child lists are
    // made before they are refreshed; ForeignServer() keeps the same order.
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    Manager = std::make_unique<TDBAFormManager>(
        static_cast<TDBACoreClassManager*>(GetCurrentClassManager()), nullptr,
        [] { return std::make_unique<TDBAPgObjectPropertiesFactory>(); });
    // The form manager is the program's current one: frames make their column lists through it.
    Module = std::make_unique<FormManagerModule>(
        Manager.get(), TCommonClassManagerClass(TPgClassManager::StaticClass(), []() -> TCommonClassManager* {
          // The factory must return a plain pointer, so release() hands the new class manager over
          // to whoever calls it.
          return CreateClassManager(TPgClassManager::ClassRef()).release();
        }));
    // From here on questions go to the scripted service, so no prompt waits for a user.
    Scope = std::make_unique<TPromptServiceScope>(&Prompts);
  }
  // Undoes SetUp backwards: Module was given a plain pointer to Manager and goes before it. The
  // foreign servers were made on Database, so they are freed while it still exists; the base class
  // is torn down last, after the drop script has used the connection.
  void TearDown() override {
    Scope.reset();
    Module.reset();
    Manager.reset();
    Servers.clear();
    if (Database) Exec(Drops());
    PgScratchSchemaTest::TearDown();
  }
  // The foreign server needs its own DROP because it lies outside the schema. Its CASCADE takes
  // the user mapping along, and IF EXISTS lets the same text run both before the objects are made
  // and after the test.
  QString Drops() const {
    return QStringLiteral("DROP SCHEMA IF EXISTS pg11a_parts CASCADE;\nDROP SERVER IF EXISTS %1 CASCADE;\n")
        .arg(FServer);
  }
  // Reads the list of tables anew, then loads rows and children for the one table asked for.
  // Returns null when the server has no such table. Tests call it again after a save to see the
  // state the server kept.
  TPgTable* Table(const QString& name) {
    TMetaObjectList* tables = Schema->FindChildMetaList(TMetaTable::ClassRef());
    tables->Refresh(rfList, TMetadataFilter());
    auto* table = dynamic_cast<TPgTable*>(tables->FindObject(name));
    if (table) table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    return table;
  }
  // Goes through Table(), so each call reads the table from the server again. A missing table and
  // a missing column both give null.
  TPgField* Column(const QString& table, const QString& name) {
    TPgTable* owner = Table(table);
    return owner ? dynamic_cast<TPgField*>(owner->GetFields()->FindObject(name)) : nullptr;
  }
  // Searches the index list the owner has already loaded and refreshes only the index found, with
  // its key columns. To see a saved change, pass the result of a new Table() call. A null owner is
  // accepted, so Index(Table("item"), ...) gives null when the table is missing.
  TPgIndex* Index(TMetaFieldContainer* owner, const QString& name) {
    if (!owner) return nullptr;
    auto* index = dynamic_cast<TPgIndex*>(owner->GetIndexes()->FindObject(name));
    if (index) index->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    return index;
  }
  // The foreign server loaded from its catalog row, with its user mappings.
  TPgForeignServer* ForeignServer() {
    // Each call makes another object and Servers keeps them all until TearDown. A mapping or a
    // frame from an earlier call therefore stays usable after the server is loaded again.
    Servers.push_back(MakeOwned<TPgForeignServer>(Database.get()));
    TPgForeignServer* server = Servers.back().get();
    server->SetObjectName(FServer);
    QString sql;
    TMetadataFilter filter;
    // The module's own list query is used, so LoadRow finds the columns it reads. The query
    // returns the servers of the whole database, and the callback picks ours by name.
    TPgQueryManager::ClassRef()->BuildObjectListQuery(TPgForeignServer::ClassRef(), Database.get(),
                                                      Database.get(), {}, rfRows, filter, sql);
    bool found = false;
    Database->GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
      if (query->GetString(QStringLiteral("name")) != FServer) return;
      server->LoadRow(query, rfRows);
      found = true;
    });
    if (!found) return nullptr;
    // Marks the server as existing. The frame follows this flag: the type of an existing server
    // can't be edited.
    server->SetNew(false);
    server->CreateChildLists();
    server->GetUserMappings()->Refresh(rfRows, TMetadataFilter());
    return server;
  }
  // Asks the form manager for the object's frame, so the factory's choice of class is tested along
  // the way. If the frame is not a T, `made` still owns it and deletes it, and the caller gets
  // null; otherwise ownership moves to the returned pointer.
  template <class T>
  std::unique_ptr<T> FrameOf(TMetaObject* object) {
    std::unique_ptr<QWidget> made(Manager->CreatePropertiesFrame(object, nullptr, nullptr));
    auto* frame = qobject_cast<T*>(made.get());
    if (frame) made.release();
    return std::unique_ptr<T>(frame);
  }
  // The column's type (with its collation when it has one other than the default) on the server.
  QString ServerColumn(const QString& table, const QString& column) {
    // The test for 'default' stands in the join condition and not in WHERE, so a column with the
    // default collation keeps its row and merely has no collname. coalesce then supplies an empty
    // text, since joining NULL would turn the whole result into NULL. An integer column gives
    // "integer", a varchar with collation C gives "character varying C".
    return Value(
        QStringLiteral("SELECT format_type(a.atttypid, a.atttypmod) || coalesce(' ' || c.collname, '') "
                       "FROM pg_attribute a LEFT JOIN pg_collation c ON c.oid = a.attcollation "
                       "AND c.collname <> 'default' WHERE a.attrelid = 'pg11a_parts.%1'::regclass "
                       "AND a.attname = '%2'")
            .arg(table, column));
  }

  std::unique_ptr<TDBAFormManager> Manager;
  std::unique_ptr<FormManagerModule> Module;
  std::vector<TOwned<TPgForeignServer>> Servers;
  // Declared before Scope, which holds its address, so it is destroyed after Scope.
  TScriptedPromptService Prompts;
  std::unique_ptr<TPromptServiceScope> Scope;
  QString FWrapper;
  QString FServer;
};

}  // namespace

// ---- column frame ----

TEST_F(PgPartFramesOnServer, TheColumnFrameEditsUnlimitedSizeAndCollationAndTheColumnReloadsEqual) {
  // The column starts as varchar(20) with no collation of its own. So the unlimited switch is off
  // but can be set, and the collation shows as the database default.
  TPgField* name = Column("item", "name");
  ASSERT_NE(name, nullptr);
  auto frame = FrameOf<TfrmPgFieldProperties>(name);
  ASSERT_NE(frame, nullptr) << "the factory names the PostgreSQL column frame";
  EXPECT_FALSE(frame->vrBaseAutoincrement->GetEditing());
  EXPECT_TRUE(frame->vrUnlimitedSize->GetEditing());
  EXPECT_FALSE(frame->GetRowBool(frame->vrUnlimitedSize));
  EXPECT_TRUE(frame->vrCollation->GetEditing());
  EXPECT_EQ(frame->GetRowText(frame->vrCollation), "pg_catalog.default");
  EXPECT_TRUE(frame->vrDimension->GetEditing());
  // A scalar column has dimension 0; tags, a text[] column, shows 1 further down.
  EXPECT_EQ(frame->GetRowText(frame->vrDimension), "0");
  Picture(frame.get(), "field-frame");

  // An integer column takes no collation and has no unlimited size; an array column counts its
  // dimensions.
  auto other = FrameOf<TfrmPgFieldProperties>(Column("item", "id"));
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->vrCollation->GetEditing());
  EXPECT_FALSE(other->vrUnlimitedSize->GetEditing());
  other->SetMetaObject(Column("item", "tags"));
  EXPECT_EQ(other->GetRowText(other->vrDimension), "1");

  // The collation is picked from the database's collations.
  name = Column("item", "name");
  frame->SetMetaObject(name);
  auto* catalog =
      dynamic_cast<TPgNameSpace*>(Database->GetNameSpaces()->FindObject(QStringLiteral("pg_catalog")));
  // The fixture loads only the scratch schema, so pg_catalog may be missing from the tree. It is
  // then added by hand with its real OID and marked as existing, which lets its collations be read
  // from the server.
  if (!catalog) {
    catalog = static_cast<TPgNameSpace*>(Database->GetNameSpaces()->AddNew());
    catalog->SetObjectName(QStringLiteral("pg_catalog"));
    catalog->SetOID(
        Value(QStringLiteral("SELECT oid FROM pg_namespace WHERE nspname = 'pg_catalog'")).toLongLong());
    catalog->SetNew(false);
    catalog->CreateChildLists();
  }
  ASSERT_NE(catalog->GetCollations(), nullptr);
  catalog->GetCollations()->Refresh(rfRows, TMetadataFilter());
  TVGObject* c = catalog->GetCollations()->FindObject(QStringLiteral("C"));
  ASSERT_NE(c, nullptr);
  Commit(frame.get(), frame->vrUnlimitedSize, true);
  // Called directly with the collation object, in place of a pick in the popup tree.
  frame->CollationChosen(c);
  EXPECT_EQ(frame->GetRowText(frame->vrCollation), "pg_catalog.C");
  EXPECT_FALSE(frame->vrSize->GetEditing()) << "an unlimited varchar has no size";
  // SaveProperties moves the row values into the column object; SaveChanges then runs the script
  // on the server. The other tests save in these same two steps and in this order.
  frame->SaveProperties();
  ASSERT_TRUE(name->SaveChanges(true));
  EXPECT_EQ(ServerColumn("item", "name"), "character varying C");

  TPgField* reloaded = Column("item", "name");
  ASSERT_NE(reloaded, nullptr);
  frame->SetMetaObject(reloaded);
  EXPECT_TRUE(frame->GetRowBool(frame->vrUnlimitedSize));
  EXPECT_EQ(frame->GetRowText(frame->vrCollation), "pg_catalog.C");
  // Compares pointers: the tree has to select the very object loaded into pg_catalog above, not
  // just one of the same name.
  EXPECT_EQ(frame->GetCollationTree()->GetSelectedObject(), c);
}

// ---- index frame ----

TEST_F(PgPartFramesOnServer, TheIndexFrameKindSwitchesExcludeEachOtherAndFollowTheObject) {
  TPgTable* item = Table("item");
  TPgIndex* byName = Index(item, "item_name");
  ASSERT_NE(byName, nullptr);
  auto frame = FrameOf<TfrmPgIndexProperties>(byName);
  ASSERT_NE(frame, nullptr);
  auto* columns = qobject_cast<TfrmPgIndexColumns*>(frame->GetKeyColumnsFrame());
  ASSERT_NE(columns, nullptr) << "the factory names the PostgreSQL key-column list";
  EXPECT_TRUE(frame->vrExclusionConstraint->IsVisible());
  EXPECT_FALSE(frame->GetRowBool(frame->vrExclusionConstraint));
  EXPECT_EQ(frame->GetRowText(frame->vrAccessMethod), "btree");
  EXPECT_TRUE(frame->vrFillFactor->IsVisible());

  // Checked is the row the test ticks, Cleared the row that must go off in answer.
  struct TCase {
    TcxEditorRow* Checked;
    TcxEditorRow* Cleared;
  };
  // Exclusion clears the three kinds; each kind clears exclusion.
  Commit(frame.get(), frame->vrUnique, true);
  // Unique is ticked just before, so the first check below sees a switch that really was on and
  // has been cleared.
  Commit(frame.get(), frame->vrExclusionConstraint, true);
  EXPECT_FALSE(frame->GetRowBool(frame->vrUnique));
  EXPECT_FALSE(frame->GetRowBool(frame->vrPrimary));
  EXPECT_FALSE(frame->GetRowBool(frame->vrUniqueConstraint));
  for (const TCase& c : {TCase{frame->vrUnique, frame->vrExclusionConstraint},
                         TCase{frame->vrUniqueConstraint, frame->vrExclusionConstraint},
                         TCase{frame->vrPrimary, frame->vrExclusionConstraint}}) {
    Commit(frame.get(), c.Checked, true);
    EXPECT_FALSE(frame->GetRowBool(c.Cleared)) << c.Checked->GetCaption().toStdString();
    // Leaves the kind off and exclusion on again for the next round. Without this, exclusion would
    // still be off from the round before and the check would pass although nothing had been
    // cleared.
    Commit(frame.get(), c.Checked, false);
    Commit(frame.get(), frame->vrExclusionConstraint, true);
  }
  Picture(frame.get(), "index-frame");

  // Nulls order per column: the direction's default shows as "Default".
  const auto orders = [&](TPgIndex* index) {
    QStringList texts;
    for (int i = 0; i < index->GetColumns()->GetCount(); ++i)
      texts << TfrmPgIndexColumns::NullsOrderText(index->GetColumns()->GetItem(i));
    return texts;
  };
  // PostgreSQL puts nulls first for a descending key and last for an ascending one. item_name has
  // name DESC NULLS LAST, which differs from its default and shows as "Last"; its ascending id
  // names no order and shows as "Default". So does the plain id DESC of item_id.
  EXPECT_EQ(orders(byName), QStringList({"Last", "Default"}));
  EXPECT_EQ(orders(Index(item, "item_id")), QStringList({"Default"}));
  // Record numbers start at 1, unlike the GetItem index used above: record 1 is the column name.
  columns->GetItems()->SetRecNo(1);
  EXPECT_EQ(columns->GetItems()->FieldByName("NullsOrder")->GetAsString(), "Last");
  Picture(columns, "index-columns", 760, 300);

  // An exclusion constraint: its operator per column; nothing but an operator is accepted there.
  auto excl = FrameOf<TfrmPgIndexProperties>(Index(item, "item_excl"));
  ASSERT_NE(excl, nullptr);
  EXPECT_TRUE(excl->GetRowBool(excl->vrExclusionConstraint));
  auto* exclColumns = qobject_cast<TfrmPgIndexColumns*>(excl->GetKeyColumnsFrame());
  ASSERT_NE(exclColumns, nullptr);
  exclColumns->GetItems()->SetRecNo(1);
  EXPECT_EQ(exclColumns->GetItems()->FieldByName("ExcludeOperator")->GetAsString(), "&&");
  EXPECT_TRUE(excl->IsInputValid());
  // Text that goes on after the operator makes the whole index frame invalid, not just the column
  // list inside it. The bare operator and the schema-qualified OPERATOR() form are both accepted.
  exclColumns->SetCurrentExclusionOperator("&&) ; DROP TABLE pg11a_parts.parent; --");
  EXPECT_FALSE(excl->IsInputValid());
  exclColumns->SetCurrentExclusionOperator("OPERATOR(pg_catalog.&&)");
  EXPECT_TRUE(excl->IsInputValid());

  // An index of a materialized view is no constraint of any kind.
  TMetaObjectList* views = Schema->FindChildMetaList(TMetaMView::ClassRef());
  ASSERT_NE(views, nullptr);
  views->Refresh(rfRows, TMetadataFilter());
  auto* mv = dynamic_cast<TMetaFieldContainer*>(views->FindObject("mv"));
  ASSERT_NE(mv, nullptr);
  // Loads the view's indexes first, because Index() searches only a list that is already filled.
  mv->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  auto mvFrame = FrameOf<TfrmPgIndexProperties>(Index(mv, "mv_id"));
  ASSERT_NE(mvFrame, nullptr);
  EXPECT_FALSE(mvFrame->vrPrimary->IsVisible());
  EXPECT_FALSE(mvFrame->vrUniqueConstraint->IsVisible());
  EXPECT_FALSE(mvFrame->vrExclusionConstraint->IsVisible());
  // PostgreSQL allows a unique index on a materialized view but no constraint, so this one switch
  // stays.
  EXPECT_TRUE(mvFrame->vrUnique->IsVisible());
}

// Changes one index in three ways at once (nulls order, predicate, fill factor), reads the
// definition back from the catalog, and then binds the same frame to the reloaded index.
TEST_F(PgPartFramesOnServer, AnIndexEditedInItsFrameIsRebuiltOnTheServerAndReloadsEqual) {
  TPgIndex* index = Index(Table("item"), "item_name");
  ASSERT_NE(index, nullptr);
  auto frame = FrameOf<TfrmPgIndexProperties>(index);
  ASSERT_NE(frame, nullptr);
  auto* columns = qobject_cast<TfrmPgIndexColumns*>(frame->GetKeyColumnsFrame());
  ASSERT_NE(columns, nullptr);
  // Record 1 is name, which goes from "Last" to "Default"; record 2 is id, which goes from
  // "Default" to "First". The server leaves out an order equal to the direction's default, so the
  // definition becomes (name DESC, id NULLS FIRST).
  columns->GetItems()->SetRecNo(1);
  columns->SetCurrentNullsOrder("Default");
  columns->GetItems()->SetRecNo(2);
  columns->SetCurrentNullsOrder("First");
  EXPECT_TRUE(columns->IsChanged());
  // The key columns are edited in a popup, which this test never opens, so the handler for its
  // closing is called directly before the frame is asked whether it can apply.
  frame->vrColumnsEditPropertiesCloseUp(nullptr);
  Commit(frame.get(), frame->vrPredicate, QStringLiteral("id > 0"));
  Commit(frame.get(), frame->vrFillFactor, 70);
  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  ASSERT_TRUE(index->SaveChanges(true));
  const QString definition =
      Value("SELECT indexdef FROM pg_indexes WHERE schemaname = 'pg11a_parts' AND indexname = 'item_name'");
  EXPECT_TRUE(definition.contains("(name DESC, id NULLS FIRST)")) << definition.toStdString();
  EXPECT_TRUE(definition.contains("fillfactor='70'")) << definition.toStdString();
  EXPECT_TRUE(definition.contains("WHERE (id > 0)")) << definition.toStdString();

  TPgIndex* reloaded = Index(Table("item"), "item_name");
  ASSERT_NE(reloaded, nullptr);
  // The frame is emptied before it gets the reloaded index, so the rows checked next show what was
  // loaded and not what was typed. The predicate proves it: "id > 0" was entered, while the server
  // returns it in parentheses.
  frame->SetMetaObject(nullptr);
  frame->SetMetaObject(reloaded);
  EXPECT_EQ(frame->GetRowText(frame->vrPredicate), "(id > 0)");
  EXPECT_EQ(frame->GetRowText(frame->vrFillFactor), "70");
  EXPECT_FALSE(frame->GetKeyColumnsFrame()->IsChanged());

  // The table is clustered on an index that has no predicate (the server refuses a partial one).
  TPgIndex* byId = Index(Table("item"), "item_id");
  ASSERT_NE(byId, nullptr);
  frame->SetMetaObject(byId);
  EXPECT_FALSE(frame->GetRowBool(frame->vrClustered));
  Commit(frame.get(), frame->vrClustered, true);
  frame->SaveProperties();
  ASSERT_TRUE(byId->SaveChanges(true));
  // A boolean column read on its own arrives as "True". Where a query joins booleans with ||, the
  // server turns them into text itself, and the expected value is "true".
  EXPECT_EQ(Value("SELECT indisclustered FROM pg_index WHERE indexrelid = 'pg11a_parts.item_id'::regclass"),
            "True");
  frame->SetMetaObject(Index(Table("item"), "item_id"));
  EXPECT_TRUE(frame->GetRowBool(frame->vrClustered));
}

// ---- foreign-key frame ----

TEST_F(PgPartFramesOnServer, AForeignKeysDeferralAndMatchTypeReachTheServerAndReloadEqual) {
  TPgTable* item = Table("item");
  auto* key = dynamic_cast<TPgForeignKey*>(item->GetForeignKeys()->FindObject("item_fk"));
  ASSERT_NE(key, nullptr);
  auto frame = FrameOf<TfrmPgForeignKeyProperties>(key);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->vrMatchType->Properties()->Items, QStringList({"Simple", "Full"}));
  EXPECT_EQ(frame->vrCheckTime->Properties()->Items,
            QStringList({"After each statement", "At the end of the transaction"}));
  EXPECT_EQ(frame->GetRowText(frame->vrMatchType), "Simple");
  EXPECT_FALSE(frame->GetRowBool(frame->vrDeferrable));
  // Item 0 is "After each statement". The row can't be edited until the key is deferrable, because
  // only a deferrable constraint can be checked later.
  EXPECT_EQ(frame->GetRowItemIndex(frame->vrCheckTime), 0);
  EXPECT_FALSE(frame->vrCheckTime->GetEditing());
  Commit(frame.get(), frame->vrDeferrable, true);
  EXPECT_TRUE(frame->vrCheckTime->GetEditing());
  Commit(frame.get(), frame->vrCheckTime, QStringLiteral("At the end of the transaction"));
  Commit(frame.get(), frame->vrMatchType, QStringLiteral("Full"));
  Picture(frame.get(), "foreign-key-frame");
  frame->SaveProperties();
  ASSERT_TRUE(key->SaveChanges(true));
  // Reads the key's state as one text and is used after both saves. Constraint names are unique
  // neither in the database nor in a schema, so the query names the schema as well. A match type
  // of f means FULL.
  const auto onServer = [this] {
    return Value(
        "SELECT condeferrable || '|' || condeferred || '|' || confmatchtype::text FROM pg_constraint "
        "WHERE conname = 'item_fk' AND connamespace = 'pg11a_parts'::regnamespace");
  };
  EXPECT_EQ(onServer(), "true|true|f");

  key = dynamic_cast<TPgForeignKey*>(Table("item")->GetForeignKeys()->FindObject("item_fk"));
  ASSERT_NE(key, nullptr);
  frame->SetMetaObject(key);
  EXPECT_TRUE(frame->GetRowBool(frame->vrDeferrable));
  EXPECT_EQ(frame->GetRowItemIndex(frame->vrCheckTime), 1);
  EXPECT_EQ(frame->GetRowText(frame->vrMatchType), "Full");

  // Deferral switched off with "at the end" still chosen: the server refuses INITIALLY DEFERRED
  // without DEFERRABLE, so the key becomes immediate.
  Commit(frame.get(), frame->vrDeferrable, false);
  EXPECT_FALSE(frame->vrCheckTime->GetEditing());
  frame->SaveProperties();
  ASSERT_TRUE(key->SaveChanges(true));
  // Both deferral flags are off again, while the match type keeps the FULL of the first save.
  EXPECT_EQ(onServer(), "false|false|f");
}

// ---- add-field dialog and identity options ----

TEST_F(PgPartFramesOnServer, AnIdentityColumnAddedInTheDialogRunsItsAlterAndReloadsWithItsOptions) {
  TPgTable* parent = Table("parent");
  ASSERT_NE(parent, nullptr);
  bool identityFrameEditable = false;
  // Queued before CreateObject below, which doesn't return until the dialog has ended. That is why
  // the lambdas may capture the test's locals by reference.
  WhenShown<TfmPgAddField>([&](TfmPgAddField* dialog) {
    dialog->edFieldName->setText(QStringLiteral("n"));
    dialog->peFieldDataType->SetText(QStringLiteral("text"));
    EXPECT_FALSE(dialog->chIdentity->isEnabled()) << "a text column is no identity";
    EXPECT_TRUE(dialog->edCollation->isEnabled());
    // Changing the type from text to bigint turns the rules round: identity becomes available and
    // collation doesn't apply. The options link stays off until identity is ticked.
    dialog->peFieldDataType->SetText(QStringLiteral("bigint"));
    EXPECT_TRUE(dialog->chIdentity->isEnabled());
    EXPECT_FALSE(dialog->edCollation->isEnabled());
    EXPECT_FALSE(dialog->laConfigureIdentity->isEnabled());
    dialog->chIdentity->click();
    // An identity column can't hold nulls in PostgreSQL, so the tick sets NOT NULL and locks it.
    EXPECT_TRUE(dialog->chNotNull->isChecked());
    EXPECT_FALSE(dialog->chNotNull->isEnabled());
    EXPECT_TRUE(dialog->laConfigureIdentity->isEnabled());
    // The quotes must come through the script unharmed; the comment is read back from the server
    // at the end.
    dialog->mmComment->setPlainText(QStringLiteral("counted 'n' times"));
    // A second timer for the second dialog: it is queued before laConfigureIdentityClick opens the
    // options and runs inside their modal loop, while the outer dialog waits.
    QTimer::singleShot(0, [&] {
      auto* options = QApplication::activeModalWidget()->findChild<TfrmPgIdentityOptions*>();
      ASSERT_NE(options, nullptr);
      identityFrameEditable = options->IsEditable();
      Picture(options, "identity-options", 340, 240);
      Commit(options, options->vrIdentityStartValue, QStringLiteral("100"));
      // Far beyond 32 bits but still below the 64-bit limit of 9223372036854775807, so a value cut
      // to int anywhere on the way would show.
      Commit(options, options->vrIdentityMaxValue, QStringLiteral("9000000000000000000"));
      Commit(options, options->vrIdentityGenerationType, QStringLiteral("Generated always"));
      PressFrameDialogOk();
    });
    dialog->laConfigureIdentityClick();
    dialog->resize(460, 440);
    EXPECT_TRUE(dialog->grab().toImage().save(QStringLiteral("/tmp/pg11a-add-field.png")));
    dialog->GetButtonsFrame()->GetOKButton()->click();
  });
  bool openEditor = false;
  // Runs the dialog with the parts queued above and, after OK, the ALTER on the server. The result
  // is null if no column came of it.
  ASSERT_NE(Manager->CreateObject(parent, parent->GetFields()->GetItemClass(), nullptr, openEditor), nullptr);
  EXPECT_TRUE(identityFrameEditable) << "a column that becomes an identity here takes its options";
  // An attidentity of a means GENERATED ALWAYS, the choice made in the options dialog.
  EXPECT_EQ(
      Value("SELECT attidentity::text || '|' || attnotnull || '|' || format_type(atttypid, atttypmod) FROM "
            "pg_attribute WHERE attrelid = 'pg11a_parts.parent'::regclass AND attname = 'n'"),
      "a|true|bigint");
  // Filtering by schema is enough: the fixture's tables have no serial columns, so the identity's
  // sequence is the only one there.
  EXPECT_EQ(
      Value("SELECT start_value || '|' || max_value FROM pg_sequences WHERE schemaname = 'pg11a_parts'"),
      "100|9000000000000000000");
  // The new column is number 3, after id and code.
  EXPECT_EQ(Value("SELECT col_description('pg11a_parts.parent'::regclass, 3)"), "counted 'n' times");

  // Reloaded, the existing identity column of the existing table shows its options read-only.
  TPgField* n = Column("parent", "n");
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(n->GetIsIdentity());
  EXPECT_FALSE(n->GetIdentityByDefault());
  EXPECT_EQ(n->GetIdentityOptions().MaxValue, Q_INT64_C(9000000000000000000));
  auto dialog = TfmAddObject::Make<TfmPgAddField>(nullptr, true, n);
  EXPECT_TRUE(dialog->WasIdentity());
  EXPECT_TRUE(dialog->chIdentity->isChecked());
  EXPECT_FALSE(dialog->chNotNull->isEnabled());
  QStringList shown;
  QTimer::singleShot(0, [&] {
    auto* options = QApplication::activeModalWidget()->findChild<TfrmPgIdentityOptions*>();
    ASSERT_NE(options, nullptr);
    // The flag is still true from the first dialog. It becomes false only if this part runs and
    // neither the frame nor its start value can be edited, so a dialog that never showed fails the
    // check as well.
    identityFrameEditable = options->IsEditable() || options->vrIdentityStartValue->GetEditing();
    shown << options->GetRowText(options->vrIdentityGenerationType)
          << options->GetRowText(options->vrIdentityStartValue)
          << options->GetRowText(options->vrIdentityMaxValue);
    QApplication::activeModalWidget()->close();
  });
  dialog->laConfigureIdentityClick();
  EXPECT_FALSE(identityFrameEditable);
  EXPECT_EQ(shown, QStringList({"Generated always", "100", "9000000000000000000"}));
}

// Needs no server: the metadata tree only pretends to have a version. The same integer column is
// shown in a dialog made under 9.6 and in another made under 10.0, so the version alone makes the
// difference.
TEST(PgAddFieldDialog, IdentityIsOfferedFromVersion10ForIntegerColumns) {
  TPgKindScope kind;
  TPgMetaTree tree(9, 6);
  TOwned<TPgTable> table = MakeOwned<TPgTable>(tree.Schema);
  table->SetObjectName(QStringLiteral("t"));
  table->CreateChildLists();
  auto* field = dynamic_cast<TPgField*>(table->GetFields()->AddNew());
  ASSERT_NE(field, nullptr);
  field->SetObjectName(QStringLiteral("id"));
  field->SetDataTypeName(QStringLiteral("integer"));
  field->SetDefaultValue(NoDefaultValue());
  auto old = TfmAddObject::Make<TfmPgAddField>(nullptr, false, field);
  EXPECT_FALSE(old->chIdentity->isEnabled());
  EXPECT_EQ(old->edDefaultString->currentText(), "") << "the no-default marker shows as no default";
  tree.SetVersion(10, 0);
  auto current = TfmAddObject::Make<TfmPgAddField>(nullptr, false, field);
  EXPECT_TRUE(current->chIdentity->isEnabled());
  // Identity can be ticked now but isn't yet, so there are no options to configure.
  EXPECT_FALSE(current->laConfigureIdentity->isEnabled());
}

TEST(PgAddParameterDialog, OnlyInputParametersKeepADefaultAndANameIsNotRequired) {
  TPgKindScope kind;
  TPgMetaTree tree(15, 0);
  TOwned<TPgFunction> function = MakeOwned<TPgFunction>(tree.Schema);
  function->SetObjectName(QStringLiteral("f"));
  function->CreateChildLists();
  auto* container = dynamic_cast<IParameterContainer*>(function.get());
  ASSERT_NE(container, nullptr);
  auto* parameter = dynamic_cast<TPgParameter*>(container->GetParameters()->AddNew());
  ASSERT_NE(parameter, nullptr);
  parameter->SetObjectName(QString());
  parameter->GetDataType()->SetObjectName(QStringLiteral("integer"));
  // Mode is the parameter's mode: i for input, b for both directions, o for output. Saved is the
  // default text expected in the parameter after "5" has been typed.
  struct TCase {
    QChar Mode;
    bool Enabled;
    const char* Saved;
  };
  for (const TCase& c : {TCase{u'i', true, "5"}, TCase{u'b', true, "5"}, TCase{u'o', false, ""}}) {
    parameter->SetMode(c.Mode);
    // Clears the "5" saved in the round before, so the output parameter's empty result has to come
    // from this round.
    parameter->SetDefaultText(QString());
    auto dialog = TfmAddObject::Make<TfmPgAddParameter>(nullptr, true, parameter);
    EXPECT_TRUE(dialog->CanAccept()) << "a type without a name is enough";
    EXPECT_EQ(dialog->cbDefaultValue->isEnabled(), c.Enabled) << c.Mode.toLatin1();
    // setEditText works on a disabled box too, so for the output parameter SaveToObject itself has
    // to drop the text.
    dialog->cbDefaultValue->setEditText(QStringLiteral("5"));
    dialog->SaveToObject();
    EXPECT_EQ(parameter->GetDefaultText(), c.Saved) << c.Mode.toLatin1();
  }
  tree.SetVersion(8, 3);
  // The loop ended with an output parameter, whose default is disabled in any version. Back to
  // input, so that only version 8.3 can be the cause.
  parameter->SetMode(u'i');
  auto old = TfmAddObject::Make<TfmPgAddParameter>(nullptr, true, parameter);
  EXPECT_FALSE(old->cbDefaultValue->isEnabled());
}

TEST(PgOutputColumnDialog, OkWaitsForANameAndAType) {
  TPgKindScope kind;
  TPgMetaTree tree(15, 0);
  TOwned<TPgFunction> function = MakeOwned<TPgFunction>(tree.Schema);
  function->SetObjectName(QStringLiteral("f"));
  TOwned<TPgOutputColumn> column = MakeOwned<TPgOutputColumn>(function.get());
  auto dialog = TfmAddObject::Make<TfmPgAddFunctionOutputColumn>(nullptr, false, column.get());
  EXPECT_EQ(dialog->GetHelpContextId(), 20103);
  // Both inputs are emptied first, and then filled one at a time: the name alone isn't enough, and
  // OK is accepted once the type is there as well.
  dialog->prxpeDataType->SetText(QString());
  dialog->edColumnName->setText(QString());
  EXPECT_FALSE(dialog->CanAccept());
  dialog->edColumnName->setText(QStringLiteral("total"));
  EXPECT_EQ(column->GetName(), "total") << "the name is taken at once";
  EXPECT_FALSE(dialog->CanAccept());
  dialog->prxpeDataType->SetText(QStringLiteral("numeric"));
  EXPECT_TRUE(dialog->CanAccept());
  dialog->SaveToObject();
  EXPECT_EQ(column->GetDataType()->GetName(), "numeric");
  Picture(dialog.get(), "output-column", 360, 140);
}

// ---- name/value option editing ----

TEST(NameValuePairs, TextsSplitAtTheFirstEqualsSignAndComeBackAsTheyWere) {
  TCoreObjectList pairs(true, TCoreObjectClass::Of<TNameValuePair>());
  // The second text has two equals signs, and only the first one splits it: name "options", value
  // "-c search_path=x". "flag" has none and becomes a name with an empty value, so it comes back
  // as "flag=", while "empty=" returns unchanged.
  const QStringList texts = {"host=db.example", "options=-c search_path=x", "flag", "empty="};
  StringsToNameValuePairs(texts, &pairs);
  ASSERT_EQ(pairs.GetCount(), 4);
  auto* second = static_cast<TNameValuePair*>(pairs.GetItem(1));
  EXPECT_EQ(second->Name, "options");
  EXPECT_EQ(second->Value, "-c search_path=x");
  // Starts with an entry of its own to show that the list is replaced and not added to.
  QStringList back = {"stale"};
  NameValuePairsToStrings(&pairs, back);
  EXPECT_EQ(back, QStringList({"host=db.example", "options=-c search_path=x", "flag=", "empty="}));
}

TEST(StringListEditor, RemoveButtonsFollowTheRowsAndSecretValuesShowBullets) {
  const QStringList none;
  std::unique_ptr<TfrmStringListEditor> editor(
      CreateFrame<TfrmStringListEditor>(nullptr, QString(), "Value", "Option", &none, GetNullLocalizer()));
  EXPECT_FALSE(editor->aRemoveAll->isEnabled());
  EXPECT_FALSE(editor->aRemove->isEnabled());
  EXPECT_FALSE(editor->buRemoveAll->isEnabled());

  const QStringList options = {"user=clerk", "password=old secret"};
  editor.reset(
      CreateFrame<TfrmStringListEditor>(nullptr, QString(), "Value", "Option", &options, GetNullLocalizer()));
  // The editor asks this function about each option's name, so the password is hidden and the user
  // name is not.
  editor->SetSecretNames([](const QString& name) { return IsPgSecretOption(name); });
  EXPECT_TRUE(editor->aRemoveAll->isEnabled());
  EXPECT_TRUE(editor->aRemove->isEnabled());
  TfrmcxGrid* grid = editor->GetPresentation()->GetGrid();
  const int value = grid->FindColumnOfField("fn_Value");
  // The column is looked up by its field name; a negative index would mean that it isn't there.
  ASSERT_GE(value, 0);
  EXPECT_EQ(grid->GetModel()->index(0, value).data().toString(), "clerk");
  // The mask doesn't follow the value's length: "old secret" has ten characters and shows as six
  // asterisks.
  EXPECT_EQ(grid->GetModel()->index(1, value).data().toString(), "******");
  Picture(editor.get(), "option-editor", 420, 200);
  editor->aRemoveAllExecute();
  EXPECT_FALSE(editor->aRemoveAll->isEnabled());
  EXPECT_FALSE(editor->aRemove->isEnabled());
  // The leftover entry shows that GetStrings empties the list even when the editor has no rows.
  QStringList result = {"x"};
  editor->GetStrings(result);
  EXPECT_TRUE(result.isEmpty());
}

TEST_F(PgPartFramesOnServer, UserMappingOptionsEditAsPairsWithThePasswordMaskedAndReachTheServer) {
  TPgForeignServer* server = ForeignServer();
  ASSERT_NE(server, nullptr);
  ASSERT_EQ(server->GetUserMappings()->GetCount(), 1);
  auto* mapping = dynamic_cast<TPgUserMapping*>(server->GetUserMappings()->GetItem(0));
  ASSERT_NE(mapping, nullptr);
  auto frame = FrameOf<TfrmPgUserMappingProperties>(mapping);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetRowText(frame->vrOptions), "user=clerk,password=******");
  EXPECT_TRUE(frame->vrOptions->Properties()->ReadOnlyText);

  // Cancel leaves the frame and the mapping as they were.
  frame->OnOptionEditorShown = [](TfrmStringListEditor* editor) {
    // The hook gets the editor before the dialog's modal loop runs, so the work is put off with a
    // zero timer until there is an active dialog to close or to accept.
    QTimer::singleShot(0, [editor] {
      // Removes all options and then closes the dialog without OK, so the rows were really changed
      // when the edit was given up.
      editor->aRemoveAllExecute();
      QApplication::activeModalWidget()->close();
    });
  };
  frame->vrOptionsEditPropertiesButtonClick();
  EXPECT_FALSE(frame->IsModified());
  EXPECT_EQ(frame->GetRowText(frame->vrOptions), "user=clerk,password=******");

  // The password changed and an option added in the grid, as a user types them.
  QString shownPassword;
  frame->OnOptionEditorShown = [&shownPassword](TfrmStringListEditor* editor) {
    QTimer::singleShot(0, [editor, &shownPassword] {
      TfrmcxGrid* grid = editor->GetPresentation()->GetGrid();
      const int name = grid->FindColumnOfField("fn_Name");
      const int value = grid->FindColumnOfField("fn_Value");
      // Read before the edit, to show that the dialog masks the stored password too. Row 0 is user
      // and row 1 password, in the order of the CREATE USER MAPPING script.
      shownPassword = grid->GetModel()->index(1, value).data().toString();
      grid->GetModel()->setData(grid->GetModel()->index(1, value), QStringLiteral("new 'secret'"),
                                Qt::EditRole);
      // The new option becomes row 2. Any cell edit that adding it has opened is ended before the
      // name and value are set through the model.
      editor->aAddExecute();
      grid->FinishEditing(false);
      grid->GetModel()->setData(grid->GetModel()->index(2, name), QStringLiteral("sslmode"), Qt::EditRole);
      grid->GetModel()->setData(grid->GetModel()->index(2, value), QStringLiteral("require"), Qt::EditRole);
      Picture(QApplication::activeModalWidget(), "option-editor-dialog", 440, 280);
      PressFrameDialogOk();
    });
  };
  frame->vrOptionsEditPropertiesButtonClick();
  EXPECT_EQ(shownPassword, "******");
  EXPECT_TRUE(frame->IsModified());
  EXPECT_EQ(frame->GetRowText(frame->vrOptions), "user=clerk,password=******,sslmode=require");
  Picture(frame.get(), "user-mapping-frame");
  frame->SaveProperties();
  ASSERT_TRUE(mapping->SaveChanges(true));
  // The catalog has the real password and not the mask, with the quotes inside the value intact.
  EXPECT_EQ(Value(QStringLiteral(
                      "SELECT array_to_string(umoptions, ',') FROM pg_user_mappings WHERE srvname = '%1'")
                      .arg(FServer)),
            "user=clerk,password=new 'secret',sslmode=require");
  // Loads the server into a new object and takes the mapping from there, so the options compared
  // come from the catalog and not from the edited mapping.
  server = ForeignServer();
  ASSERT_NE(server, nullptr);
  mapping = dynamic_cast<TPgUserMapping*>(server->GetUserMappings()->GetItem(0));
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(mapping->GetRemoteOptions().GetOptions(),
            QStringList({"user=clerk", "password=new 'secret'", "sslmode=require"}));
}

TEST_F(PgPartFramesOnServer, AForeignServersFrameKeepsItsWrapperAndAltersVersionAndOptions) {
  TPgForeignServer* server = ForeignServer();
  ASSERT_NE(server, nullptr);
  auto frame = FrameOf<TfrmPgForeignServerProperties>(server);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetRowText(frame->vrDataWrapper), FWrapper);
  EXPECT_FALSE(frame->vrDataWrapper->GetEditing());
  EXPECT_FALSE(frame->vrServerType->GetEditing()) << "the type of an existing server stays";
  EXPECT_TRUE(frame->vrServerVersion->GetEditing());
  EXPECT_EQ(frame->GetRowText(frame->vrOptions), "host=db.example,port=5432");
  Commit(frame.get(), frame->vrServerVersion, QStringLiteral("15.4"));
  frame->OnOptionEditorShown = [](TfrmStringListEditor* editor) {
    QTimer::singleShot(0, [editor] {
      // Remove works on the current row, so the second option, port, is made current first; host
      // stays.
      editor->GetController()->LocateObject(editor->GetList()->GetItem(1));
      editor->aRemoveExecute();
      PressFrameDialogOk();
    });
  };
  frame->vrOptionsEditPropertiesButtonClick();
  Picture(frame.get(), "foreign-server-frame");
  frame->SaveProperties();
  ASSERT_TRUE(server->SaveChanges(true));
  // The server was created without a version. Had the new one not been saved, the NULL would have
  // made the whole joined text NULL.
  EXPECT_EQ(Value(QStringLiteral("SELECT srvversion || '|' || array_to_string(srvoptions, ',') FROM "
                                 "pg_foreign_server WHERE srvname = '%1'")
                      .arg(FServer)),
            "15.4|host=db.example");

  // A new foreign table needs the server it reads from; its list offers the database's servers.
  TOwned<TPgForeignTable> table = MakeOwned<TPgForeignTable>(Schema);
  table->SetObjectName(QStringLiteral("remote_t"));
  // Made directly and not through the factory. The table is new and is not saved here; the test
  // ends with the server's name in the object.
  auto tableFrame =
      std::unique_ptr<TfrmPgForeignTableProperties>(CreateFrame<TfrmPgForeignTableProperties>());
  tableFrame->SetMetaObject(table.get());
  EXPECT_TRUE(tableFrame->vrServerName->Properties()->Items.contains(FServer));
  EXPECT_TRUE(tableFrame->vrServerName->GetEditing());
  // A foreign table can't exist without a server, so the frame's input isn't valid until one is
  // chosen.
  EXPECT_FALSE(tableFrame->IsInputValid());
  Commit(tableFrame.get(), tableFrame->vrServerName, FServer);
  EXPECT_TRUE(tableFrame->IsInputValid());
  tableFrame->SaveProperties();
  EXPECT_EQ(table->GetServerName(), FServer);
}

// A foreign table's column shows the options it passes to its wrapper in its frame; an edit in the
// option editor reaches the server as the differences and reloads equal. Through postgres_fdw,
// which checks the options it is given.
TEST_F(PgPartFramesOnServer, AForeignTableColumnsOptionsLoadChangeAndReloadEqual) {
  // This test needs a server of its own on postgres_fdw. Drops() doesn't know it, so the script
  // first removes one that was left behind, and the test drops it at the end. Creating it opens no
  // connection, so the database 'elsewhere' needn't exist.
  const QString server = Unique("pg11a_pgfdw");
  Exec(QStringLiteral(
           "DROP SERVER IF EXISTS %1 CASCADE;\n"
           "CREATE SERVER %1 FOREIGN DATA WRAPPER postgres_fdw OPTIONS (dbname 'elsewhere');\n"
           "CREATE FOREIGN TABLE pg11a_parts.remote (id integer OPTIONS (column_name 'rid'), note text)\n"
           "  SERVER %1 OPTIONS (table_name 'r');\n")
           .arg(server));
  // Owns every table that the lambda below loads, so a column from an earlier call stays alive
  // while the frame still shows it.
  std::vector<TOwned<TPgForeignTable>> tables;
  // Loads the foreign table from its catalog row into a new object on each call, much as
  // ForeignServer() does, and returns its id column. Gives null if the column is missing or isn't
  // a foreign table's field.
  const auto column = [&]() -> TPgForeignTableField* {
    tables.push_back(MakeOwned<TPgForeignTable>(Schema));
    TPgForeignTable* table = tables.back().get();
    table->SetObjectName(QStringLiteral("remote"));
    QString sql;
    TMetadataFilter filter;
    TPgQueryManager::ClassRef()->BuildObjectListQuery(TPgForeignTable::ClassRef(), Schema, Database.get(), {},
                                                      rfRows, filter, sql);
    Database->GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
      if (query->GetString(QStringLiteral("name")) == u"remote") table->LoadRow(query, rfRows);
    });
    table->SetNew(false);
    table->CreateChildLists();
    table->GetFields()->Refresh(rfRows, TMetadataFilter());
    return dynamic_cast<TPgForeignTableField*>(table->GetFields()->FindObject(QStringLiteral("id")));
  };
  const char* const onServer =
      "SELECT array_to_string(attfdwoptions, ',') FROM pg_attribute WHERE attrelid = "
      "'pg11a_parts.remote'::regclass AND attname = 'id'";
  TPgForeignTableField* id = column();
  ASSERT_NE(id, nullptr);
  auto frame = FrameOf<TfrmPgFieldProperties>(id);
  ASSERT_NE(frame, nullptr);
  // The same frame class serves both kinds of column; the options row shows only for a column of a
  // foreign table.
  EXPECT_TRUE(frame->vrOptions->IsVisible());
  EXPECT_TRUE(frame->vrOptions->GetEditing());
  EXPECT_EQ(frame->GetRowText(frame->vrOptions), "column_name=rid");
  // A table's column has none.
  auto plain = FrameOf<TfrmPgFieldProperties>(Column("item", "id"));
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->vrOptions->IsVisible());

  frame->OnOptionEditorShown = [](TfrmStringListEditor* editor) {
    QTimer::singleShot(0, [editor] {
      TfrmcxGrid* grid = editor->GetPresentation()->GetGrid();
      const int value = grid->FindColumnOfField("fn_Value");
      // The column has the one option column_name, so it is row 0. Its new value contains a space,
      // which has to survive the script and the reload.
      grid->GetModel()->setData(grid->GetModel()->index(0, value), QStringLiteral("remote id"), Qt::EditRole);
      grid->FinishEditing(false);
      PressFrameDialogOk();
    });
  };
  frame->vrOptionsEditPropertiesButtonClick();
  EXPECT_TRUE(frame->IsModified());
  EXPECT_EQ(frame->GetRowText(frame->vrOptions), "column_name=remote id");
  Picture(frame.get(), "foreign-table-column-frame");
  frame->SaveProperties();
  ASSERT_TRUE(id->SaveChanges(true));
  EXPECT_EQ(Value(onServer), "column_name=remote id");
  id = column();
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(id->GetRemoteOptions().GetOptions(), QStringList({"column_name=remote id"}));
  // The reloaded column gets a new frame, so the text checked next can't be left over from the
  // edit.
  frame = FrameOf<TfrmPgFieldProperties>(id);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetRowText(frame->vrOptions), "column_name=remote id");

  // The wrapper refuses an option it does not know: the error reaches the caller and the server
  // keeps the column's options.
  id->SetRemoteOptions({QStringLiteral("column_name=remote id"), QStringLiteral("no_such=1")});
  // The refused option is set on the object directly, without the frame, so the exception comes
  // from the save alone.
  EXPECT_ANY_THROW(id->SaveChanges(false));
  EXPECT_EQ(Value(onServer), "column_name=remote id");
  tables.clear();
  // CASCADE also drops the foreign table that depends on this server; the rest of the schema is
  // left to TearDown.
  Exec(QStringLiteral("DROP SERVER %1 CASCADE;").arg(server));
}
