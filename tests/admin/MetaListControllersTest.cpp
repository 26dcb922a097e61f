// The metadata list controllers over lists loaded from the loopback PostgreSQL test server: the
// factory's controller per kind, the columns each shows, the row values, what a row may edit and
// what an edited row writes back into its object.

#include "DBACoreFormManager.h"
#include "ShownList.h"
#include "DbaGUIController.h"
#include "MetaPermissions.h"
#include "MetaPseudoLists.h"
#include "MetaSynonymTargets.h"
#include "PgScratchSchema.h"
#include "uColumnInfo.h"

#include <QDateTime>
#include <QObject>

#include <cstdlib>

namespace {

// Fixture for the tests on the live server. SetUp builds a scratch schema by script, loads its
// child lists and makes the form manager; each test then picks a list, wraps it in a TShownList
// and compares the rows with the objects or with a direct query. The tests share Server, Database,
// Schema and Manager, and the names in the script are the ones they look up.
class PgMetaListControllersTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    // The skip returns from SetUp before anything is created, and GoogleTest then leaves out the
    // test body but still calls TearDown, which therefore has to cope with an empty Manager.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    // The database under a server, whose database list holds it.
    Server = MakeOwned<TPgServer>();
    // Server is assigned before this call because the database list test expects to find Database
    // in the list of that server. The objects below are tied to the tests: a changed column,
    // default, key rule or sequence start has to be changed in the matching expectations too.
    Open("admin_lists",
         "CREATE SCHEMA admin_lists;\n"
         "CREATE TABLE admin_lists.parent (id integer PRIMARY KEY, code varchar(10) NOT NULL DEFAULT 'x');\n"
         "COMMENT ON TABLE admin_lists.parent IS 'the parents';\n"
         "CREATE TABLE admin_lists.child (id integer, parent_id integer REFERENCES admin_lists.parent (id) "
         "ON DELETE CASCADE);\n"
         "CREATE INDEX child_parent ON admin_lists.child (parent_id);\n"
         "CREATE VIEW admin_lists.v AS SELECT id, code FROM admin_lists.parent;\n"
         "CREATE SEQUENCE admin_lists.big START 5000000000;\n"
         "CREATE FUNCTION admin_lists.f(a integer, OUT b text) AS 'SELECT a::text' LANGUAGE sql;\n"
         "ALTER TABLE admin_lists.child ADD CONSTRAINT child_positive CHECK (id > 0);\n"
         "CREATE FUNCTION admin_lists.touch() RETURNS trigger AS 'BEGIN RETURN NEW; END' LANGUAGE plpgsql;\n"
         "CREATE TRIGGER child_touch BEFORE INSERT OR UPDATE ON admin_lists.child "
         "FOR EACH ROW EXECUTE PROCEDURE admin_lists.touch();");
    // PostgreSQL numbers objects created by users from 16384 upwards, so 16383 is the last system
    // OID and the scratch tables do not count as system objects. The IsSystem check on parent
    // depends on this.
    Database->SetLastSystemOID(16383);
    // The script has already created the schema on the server, so its object must stop counting as
    // new before the children are read.
    Schema->SetNew(false);
    Schema->CreateChildLists();
    // The child lists have to exist before they can be filled. This fills them for the whole
    // schema; the details of a single object are loaded later by Object().
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    // The cast is unchecked: the class manager current at this point must really be a
    // TDBACoreClassManager.
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  }
  // The manager goes first, while the database objects its controllers worked on still exist; the
  // base class then takes down the rest.
  void TearDown() override {
    Manager.reset();
    PgScratchSchemaTest::TearDown();
  }
  TMetaObjectList* List(TVGObjectClass itemClass) { return Schema->FindChildMetaList(itemClass); }
  // Finds a child of the schema by name and class and loads it completely. A missing object
  // records a failure but does not stop the test, and null is returned, so a caller that uses the
  // result has to assert it first.
  TMetaObject* Object(const char* name, TVGObjectClass itemClass) {
    TMetaObject* object = Schema->FindMetaChild(QString::fromLatin1(name), itemClass);
    EXPECT_NE(object, nullptr) << name;
    if (object) object->RefreshFully();
    return object;
  }
  std::unique_ptr<TDBAFormManager> Manager;
};

TEST_F(PgMetaListControllersTest, TheTablesOfASchemaShowNameFieldCountOwnerAndComment) {
  // Called for the full refresh alone, the results being dropped: the field count and comment read
  // further down belong to fully loaded tables.
  Object("parent", TMetaTable::ClassRef());
  Object("child", TMetaTable::ClassRef());
  TShownList tables(Manager.get(), List(TMetaTable::ClassRef()));
  EXPECT_NE(dynamic_cast<TMetaTablesController*>(tables.Controller.get()), nullptr);
  EXPECT_EQ(tables.Columns(), QStringList({"Name", "FieldCount", "Owner", "Comment"}));
  // The flag is separate from being shown in the list: FieldCount is among the columns above and
  // still is no tree column.
  for (const char* field : {"Name", "Owner", "Comment"}) EXPECT_TRUE(tables.Controller->FindColumn(field)->TreeColumn);
  EXPECT_FALSE(tables.Controller->FindColumn("FieldCount")->TreeColumn);
  EXPECT_TRUE(tables.Controller->FindColumn("Owner")->ReadOnly);

  ASSERT_TRUE(tables.Locate("parent"));
  EXPECT_EQ(tables.Value("FieldCount").toInt(), 2);
  EXPECT_EQ(tables.Value("Comment").toString(), "the parents");
  // The script ran over the test's own connection, so the owner is whatever user that connection
  // has; asking the server avoids a fixed name.
  EXPECT_EQ(tables.Value("Owner").toString(), Value("SELECT current_user"));
  EXPECT_FALSE(tables.Value("IsSystem").toBool());
  EXPECT_EQ(tables.Controller->GetCurrentObject()->GetName(), "parent");
}

TEST_F(PgMetaListControllersTest, TableColumnsEditKeysPerRowAndViewColumnsShowOnlyTheirType) {
  TMetaObject* parent = Object("parent", TMetaTable::ClassRef());
  TMetaObject* view = Object("v", TMetaView::ClassRef());
  ASSERT_TRUE(parent && view);
  TShownList fields(Manager.get(), parent->FindChildMetaList(TMetaField::ClassRef()));
  EXPECT_NE(dynamic_cast<TMetaFieldsController*>(fields.Controller.get()), nullptr);
  EXPECT_EQ(fields.Columns(), QStringList({"Name", "FieldType", "Primary", "NotNull", "DefaultValue", "Comment"}));
  ASSERT_TRUE(fields.Locate("id"));
  EXPECT_TRUE(fields.Value("Primary").toBool());
  // The script does not declare id as NOT NULL; the primary key implies it, and the row has to
  // show that.
  EXPECT_TRUE(fields.Value("NotNull").toBool());
  EXPECT_EQ(fields.Value("FieldType").toString(), "integer");
  ASSERT_TRUE(fields.Locate("code"));
  EXPECT_FALSE(fields.Value("Primary").toBool());
  // A containment check, because PostgreSQL returns the default as an expression with a cast, such
  // as 'x'::character varying, and not as the bare literal.
  EXPECT_TRUE(fields.Value("DefaultValue").toString().contains("'x'"));
  EXPECT_EQ(fields.Value("FieldType").toString(), "varchar(10)");

  TShownList viewFields(Manager.get(), view->FindChildMetaList(TMetaField::ClassRef()));
  // The same item class, TMetaField, gives fewer columns here: the controller looks at the owner
  // of the list and leaves out the key, not-null and default columns for a view.
  EXPECT_EQ(viewFields.Columns(), QStringList({"Name", "FieldType", "Comment"}));
}

TEST_F(PgMetaListControllersTest, KeysIndexesAndSequencesShowTheirOwnColumns) {
  Object("parent", TMetaTable::ClassRef());
  TMetaObject* child = Object("child", TMetaTable::ClassRef());
  ASSERT_NE(child, nullptr);
  TShownList keys(Manager.get(), child->FindChildMetaList(TMetaForeignKey::ClassRef()));
  const QStringList keyColumns = keys.Columns();
  // Just the first four columns are fixed. What follows depends on the server version, so the rule
  // columns are compared with SupportsRule instead of with a literal list.
  EXPECT_EQ(keyColumns.mid(0, 4), QStringList({"Name", "Columns", "ForeignTable", "ForeignColumns"}));
  // The rule columns follow what the key class writes on this server version.
  const auto* methods = static_cast<const TMetaForeignKey::TClassMethods*>(
      child->FindChildMetaList(TMetaForeignKey::ClassRef())->GetItemClass().Get());
  EXPECT_EQ(keyColumns.contains("UpdateRule"), methods->SupportsRule(rkUpdate, Database->GetServerVersion()));
  EXPECT_EQ(keyColumns.contains("DeleteRule"), methods->SupportsRule(rkDelete, Database->GetServerVersion()));
  ASSERT_EQ(keys.Table.RecordCount(), 1);
  EXPECT_EQ(keys.Value("Columns").toString(), "parent_id");
  // The end of the text is enough, so both parent and admin_lists.parent are accepted.
  EXPECT_TRUE(keys.Value("ForeignTable").toString().endsWith("parent"));
  EXPECT_EQ(keys.Value("ForeignColumns").toString(), "id");
  EXPECT_EQ(keys.Value("DeleteRule").toString(), "CASCADE");

  TShownList indexes(Manager.get(), child->FindChildMetaList(TMetaIndex::ClassRef()));
  EXPECT_EQ(indexes.Columns().mid(0, 4), QStringList({"Name", "Columns", "Primary", "Unique"}));
  ASSERT_TRUE(indexes.Locate("child_parent"));
  EXPECT_EQ(indexes.Value("Columns").toString(), "parent_id");
  EXPECT_FALSE(indexes.Value("Unique").toBool());

  // A sequence past 2^31 keeps every digit of its value.
  TMetaObject* big = Object("big", TMetaGenerator::ClassRef());
  ASSERT_NE(big, nullptr);
  TShownList sequences(Manager.get(), big->GetOwnerMetaList());
  EXPECT_NE(dynamic_cast<TMetaGeneratorsController*>(sequences.Controller.get()), nullptr);
  ASSERT_TRUE(sequences.Locate("big"));
  EXPECT_EQ(sequences.Value("Value").toLongLong(), static_cast<TMetaGenerator*>(big)->GetValue());
  // The start value is 5000000000, while a signed 32-bit integer ends at 2147483647. Cut to 32
  // bits it would read 705032704 and fail here, so the field has to carry 64 bits all the way from
  // the object to the row.
  EXPECT_GE(sequences.Value("Value").toLongLong(), 5000000000LL);
}

TEST_F(PgMetaListControllersTest, ChecksAndTriggersShowTheirConditionAndEvents) {
  TMetaObject* child = Object("child", TMetaTable::ClassRef());
  ASSERT_NE(child, nullptr);
  TShownList checks(Manager.get(), child->FindChildMetaList(TMetaCheck::ClassRef()));
  EXPECT_NE(dynamic_cast<TMetaChecksController*>(checks.Controller.get()), nullptr);
  ASSERT_TRUE(checks.Locate("child_positive"));
  // A check constraint has no field of its own for the condition: it travels in DefaultValue, and
  // just the caption tells the user what it is. Code that looks up the column must use the field
  // name.
  EXPECT_EQ(checks.Controller->FindColumn("DefaultValue")->Caption, "Condition");
  // PostgreSQL may put its own parentheses and keyword around the expression, so the test looks
  // for the condition inside the text.
  EXPECT_TRUE(checks.Value("DefaultValue").toString().contains("id > 0"));

  TShownList triggers(Manager.get(), child->FindChildMetaList(TMetaTrigger::ClassRef()));
  EXPECT_NE(dynamic_cast<TMetaTriggersController*>(triggers.Controller.get()), nullptr);
  EXPECT_EQ(triggers.Columns().mid(0, 4), QStringList({"Name", "Active", "Type", "Events"}));
  ASSERT_TRUE(triggers.Locate("child_touch"));
  EXPECT_TRUE(triggers.Value("Active").toBool());
  EXPECT_EQ(triggers.Value("Type").toString(), "Before");
  // Upper case makes the comparison independent of how the events are spelled, and two separate
  // searches make it independent of their order.
  const QString events = triggers.Value("Events").toString().toUpper();
  EXPECT_TRUE(events.contains("INSERT") && events.contains("UPDATE")) << events.toStdString();
}

TEST_F(PgMetaListControllersTest, AParameterScopeIsPickedFromTheScopeCaptionsAndWrittenBack) {
  TMetaObject* function = Object("f", TMetaFunction::ClassRef());
  ASSERT_NE(function, nullptr);
  auto* routine = dynamic_cast<TMetaCustomProcedure*>(function);
  ASSERT_NE(routine, nullptr);
  TMetaObjectList* parameters = routine->GetParameters();
  ASSERT_NE(parameters, nullptr);

  TShownList routines(Manager.get(), function->GetOwnerMetaList());
  // The row is found by the object itself and not by its name, since the schema holds a second
  // function, touch, and PostgreSQL allows several functions of one name.
  ASSERT_TRUE(routines.Controller->LocateObject(function));
  EXPECT_EQ(routines.Value("ParameterCount").toInt(), parameters->GetCount());

  TShownList shown(Manager.get(), parameters);
  EXPECT_NE(dynamic_cast<TMetaParametersController*>(shown.Controller.get()), nullptr);
  ASSERT_TRUE(shown.Locate("a"));
  auto* a = static_cast<TMetaParameter*>(shown.Controller->GetCurrentObject());
  QString scope;
  a->GetScopeText(scope);
  // The expected text comes from the parameter itself, so the test does not depend on the wording
  // of the captions.
  EXPECT_EQ(shown.Value("Scope").toString(), scope);
  EXPECT_EQ(shown.Value("FieldType").toString(), "integer");
  TColumnInfo* column = shown.Controller->FindColumn("Scope");
  EXPECT_EQ(column->EditorKind, cekComboBox);
  // PostgreSQL parameters may change direction.
  ASSERT_TRUE(a->CanChangeScope());
  ASSERT_TRUE(shown.Editable("Scope"));
  QStringList captions;
  a->GetScopeCaptions(captions);
  EXPECT_EQ(column->PickList, captions);
  ASSERT_GE(captions.size(), 2);
  // Picks a caption that differs from the present scope: index 1 if the scope is at 0, otherwise
  // index 0. A scope at index 2 thus gives caption 0. The size check above guarantees that index 1
  // exists.
  const QString other = captions.at(captions.indexOf(scope) == 0 ? 1 : 0);

  // A text that names no scope changes nothing; a caption selects its scope.
  for (const QString& text : {QStringLiteral("sideways"), other}) {
    // Each round is a complete edit as the grid makes it, and Post is the step that carries the
    // row into the parameter. The unknown text comes first, so the valid caption also has to work
    // after a text that was ignored.
    shown.Table.Edit();
    shown.Table.FieldByName("Scope")->SetAsString(text);
    shown.Table.Post();
  }
  // Read from the object first and from the row afterwards, so that both sides are known to agree
  // after the edit.
  a->GetScopeText(scope);
  EXPECT_EQ(scope, other);
  EXPECT_EQ(shown.Value("Scope").toString(), other);
}

TEST_F(PgMetaListControllersTest, ADatabaseListShowsOnlyConnectedDatabases) {
  TMetaDatabases* databases = Server->GetDatabases();
  ASSERT_NE(databases, nullptr);
  ASSERT_GE(databases->IndexOf(Database.get()), 0);
  TOwned<TPgDatabase> offline = MakeOwned<TPgDatabase>();
  offline->SetParent(Server.get());
  offline->SetObjectName("offline");
  // Setting the parent has put the offline database into the list. The list therefore holds at
  // least two databases, and the single row expected below shows that the controller filters, not
  // that the list was short.
  ASSERT_GE(databases->IndexOf(offline.get()), 0);
  TShownList shown(Manager.get(), databases);
  EXPECT_NE(dynamic_cast<TMetaDatabasesController*>(shown.Controller.get()), nullptr);
  ASSERT_EQ(shown.Table.RecordCount(), 1);
  EXPECT_EQ(shown.Controller->GetCurrentObject(), Database.get());
}

TEST_F(PgMetaListControllersTest, ServerSessionsAreListedByTheirIdWithUserDatabaseAndLogonTime) {
  TMetaObjectList* processes = Server->GetProcesses();
  ASSERT_NE(processes, nullptr);
  // Sessions are not part of what SetUp loads, so the list is read from the server here, before
  // the controller is opened on it.
  processes->Refresh(rfRows | rfList, TMetadataFilter());
  TShownList shown(Manager.get(), processes);
  EXPECT_NE(dynamic_cast<TMetaProcessesController*>(shown.Controller.get()), nullptr);
  // The id stands in for the name; the logon time as a value and the last SQL get no column.
  EXPECT_TRUE(shown.Controller->FindColumn("Name")->Hidden);
  const QStringList columns = shown.Columns();
  ASSERT_GE(columns.size(), 5);
  EXPECT_EQ(columns.mid(0, 5),
            QStringList({"P_PROCESSID", "P_CLIENTHOST", "P_USERNAME", "P_DATABASE_NAME", "P_CONNECTTIME"}));
  // Absent as a column but still present as a field: the logon time is read through P_CONNECTTIME1
  // further down, while P_CONNECTTIME carries the text for display.
  EXPECT_FALSE(columns.contains("P_CONNECTTIME1"));
  EXPECT_FALSE(columns.contains("P_SQLTEXT"));
  TColumnInfo* id = shown.Controller->FindColumn("P_PROCESSID");
  // With Name hidden, the id column takes over its role, including the object's image.
  EXPECT_TRUE(id->ObjectColumn);
  EXPECT_TRUE(id->ReadOnly);
  EXPECT_EQ(id->ImageFieldName, "ImageIndex");

  // This test's own session, as pg_stat_activity has it.
  const qint64 pid = Value("SELECT pg_backend_pid()").toLongLong();
  bool found = false;
  // FetchUpTo counts rows from 0 and SetRecNo from 1, so row 2 is record 3. The loop ends when no
  // further row can be fetched or the pid matches; on a match the table stays on that record, and
  // the checks below read from it.
  for (int row = 0; !found && shown.Table.FetchUpTo(row); ++row) {
    shown.Table.SetRecNo(row + 1);
    found = shown.Value("P_PROCESSID").toLongLong() == pid;
  }
  ASSERT_TRUE(found) << "the own backend " << pid << " is listed";
  EXPECT_EQ(shown.Text("P_USERNAME"), Value("SELECT current_user"));
  EXPECT_EQ(shown.Text("P_DATABASE_NAME"), PgTestDatabase());
  const QDateTime logon = shown.Value("P_CONNECTTIME1").toDateTime();
  ASSERT_TRUE(logon.isValid());
  const QDateTime started = QDateTime::fromSecsSinceEpoch(
      Value("SELECT floor(extract(epoch FROM backend_start))::bigint FROM pg_stat_activity WHERE pid = "
            "pg_backend_pid()")
          .toLongLong());
  // The query floors the start to whole seconds, while the logon value may have been rounded: a
  // start at 10:00:00.7 can appear as second 0 on one side and second 1 on the other. One second
  // of difference is therefore accepted.
  EXPECT_LE(std::abs(logon.secsTo(started)), 1);
  EXPECT_FALSE(shown.Text("P_CONNECTTIME").isEmpty());
}

}  // namespace

// --- Lists of kinds the PostgreSQL module has not: members, permissions and synonyms, in memory.

// The members of a team: every user of the source list, checked when a member.
class TTeamMembers : public TCustomMemberList {
  VG_OBJECT(TTeamMembers, TCustomMemberList)
 public:
  using TCustomMemberList::TCustomMemberList;
  // Borrowed, not owned: the test sets it after construction and keeps the users alive longer than
  // the members by declaring them first.
  TMetaObjectList* Users = nullptr;
  TMetaObjectList* GetSourceList() override { return Users; }
  // As the servers' member lists: checked in the grid.
  bool IsGridEditable() override { return true; }
};

// The privileges of a user, checked in the grid.
class TUserPermissions : public TMetaPermissions {
  VG_OBJECT(TUserPermissions, TMetaPermissions)
 public:
  using TMetaPermissions::TMetaPermissions;
  bool IsGridEditable() override { return true; }
};

// A synonym that names its target.
class TNamingSynonym : public TMetaCustomSynonym, public ISynonymTargets {
  VG_OBJECT(TNamingSynonym, TMetaCustomSynonym)
 public:
  using TMetaCustomSynonym::TMetaCustomSynonym;
  // Borrowed from the table list of the test. Null stands for a synonym without a target, which is
  // shown as an empty text.
  TMetaObject* Target = nullptr;
  // Leaves the list empty, so no kind of object is offered as a target and the controller keeps
  // the target cell closed to typing.
  void GetSynonymTargetClasses(TVGClassList& classes) override { classes.Clear(); }
  TMetaObject* GetSynonymTarget() override { return Target; }
};

namespace {

// Runs without a server: the lists are built by hand, and TShownList takes the factory directly in
// place of the form manager.
TEST(MetaListControllers, MembersAndPermissionsAreCheckedAndWrittenBackWhenGranted) {
  TDBAObjectPropertiesFactory factory;
  TOwned<TMetaObjectList> users(new TMetaObjectList());
  users->SetItemClass(TMetaObject::ClassRef());
  TOwned<TTeamMembers> members(new TTeamMembers());
  members->Users = users.get();
  members->SetItemClass(TCustomMember::ClassRef());
  // Each user gets a member at the same position, ann at 0 and bob at 1. The GetItem calls below
  // rely on this order.
  for (const char* name : {"ann", "bob"}) {
    TMetaObject* user = static_cast<TMetaObject*>(users->AddNew());
    user->SetObjectName(name);
    auto* member = static_cast<TCustomMember*>(members->AddNew());
    member->SetWrappedObject(user);
    member->SetObjectName(name);
  }
  static_cast<TCustomMember*>(members->GetItem(1))->SetIsMember(true);

  TShownList team(factory, members.get());
  EXPECT_NE(dynamic_cast<TCustomMemberListController*>(team.Controller.get()), nullptr);
  EXPECT_EQ(team.Columns().mid(0, 2), QStringList({"Name", "Granted"}));
  // Names belong to the wrapped users: only the check is edited here.
  EXPECT_FALSE(team.Editable("Name"));
  EXPECT_TRUE(team.Editable("Granted"));
  ASSERT_TRUE(team.Locate("bob"));
  EXPECT_TRUE(team.Value("Granted").toBool());
  ASSERT_TRUE(team.Locate("ann"));
  EXPECT_FALSE(team.Value("Granted").toBool());
  // Setting the cell goes through the row into the member. The checks that follow read the member
  // directly, so they would fail if just the grid's copy had changed.
  team.Set("Granted", true);
  auto* ann = static_cast<TCustomMember*>(members->GetItem(0));
  EXPECT_TRUE(ann->IsMember());
  EXPECT_TRUE(ann->IsMembershipChanged());
  EXPECT_EQ(ann->GetObjectName(), "ann");

  TOwned<TUserPermissions> permissions(new TUserPermissions());
  TMetaPermission* createDb = permissions->AddPermission("Create databases", "CREATEDB");
  TMetaPermission* replicate = permissions->AddPermission("Replicate", "REPLICATION");
  replicate->SetGranted(true);
  TShownList shown(factory, permissions.get());
  EXPECT_NE(dynamic_cast<TMetaPermissionsController*>(shown.Controller.get()), nullptr);
  EXPECT_EQ(shown.Controller->FindColumn("Granted")->Caption, "Granted");
  EXPECT_TRUE(shown.Editable("Granted"));
  // Each privilege by its caption.
  ASSERT_TRUE(shown.Locate("Replicate"));
  EXPECT_TRUE(shown.Value("Granted").toBool());
  ASSERT_TRUE(shown.Locate("Create databases"));
  EXPECT_FALSE(shown.Value("Granted").toBool());
  shown.Set("Granted", true);
  EXPECT_TRUE(createDb->IsGranted());
  EXPECT_TRUE(createDb->IsGrantChanged());
  // The way back is tested as well: clearing the check on the same row has to withdraw the grant
  // from the object.
  shown.Set("Granted", false);
  EXPECT_FALSE(createDb->IsGranted());
}

TEST(MetaListControllers, ASynonymShowsTheQualifiedNameOfItsTargetReadOnly) {
  TDBAObjectPropertiesFactory factory;
  TOwned<TMetaObjectList> tables(new TMetaObjectList());
  tables->SetItemClass(TMetaObject::ClassRef());
  TMetaObject* orders = static_cast<TMetaObject*>(tables->AddNew());
  orders->SetObjectName("orders");
  TOwned<TMetaObjectList> synonyms(new TMetaObjectList());
  synonyms->SetItemClass(TNamingSynonym::ClassRef());
  auto* bound = static_cast<TNamingSynonym*>(synonyms->AddNew());
  bound->SetObjectName("ord");
  bound->Target = orders;
  // Target is left null here, which gives the row without a target checked at the end.
  static_cast<TNamingSynonym*>(synonyms->AddNew())->SetObjectName("dangling");

  TShownList shown(factory, synonyms.get());
  EXPECT_NE(dynamic_cast<TMetaCustomSynonymsController*>(shown.Controller.get()), nullptr);
  EXPECT_TRUE(shown.Columns().contains("SynObjectName"));
  ASSERT_TRUE(shown.Locate("ord"));
  EXPECT_EQ(shown.Text("SynObjectName"), orders->GetQualifiedName());
  // Nothing here can point a synonym elsewhere, so the cell is not offered for typing.
  EXPECT_FALSE(shown.Editable("SynObjectName"));
  ASSERT_TRUE(shown.Locate("dangling"));
  EXPECT_EQ(shown.Text("SynObjectName"), "");
}

}  // namespace

// --- Published properties: a list of a kind the factory does not map shows them.

class TGadget : public QObject, public TMetaObject {
  Q_OBJECT
  Q_PROPERTY(QString Colour MEMBER Colour)
  VG_OBJECT(TGadget, TMetaObject)
 public:
  // The parent goes to TMetaObject alone; the QObject base gets none, so Qt's parent-child
  // ownership does not delete the gadget.
  explicit TGadget(TVGObject* parent = nullptr) : TMetaObject(parent) {}
  QString Colour;
};

namespace {

TEST(MetaListControllers, OnlyThePlainControllerShowsPublishedProperties) {
  // Registered before a controller is bound, because the Colour column is derived from the
  // published properties of the item class.
  RegisterPublishedClass<TGadget>();
  TOwned<TMetaObjectList> list(new TMetaObjectList());
  list->SetItemClass(TGadget::ClassRef());
  auto* gadget = static_cast<TGadget*>(list->AddNew());
  gadget->SetObjectName("lamp");
  gadget->Colour = "red";

  TDBAObjectPropertiesFactory factory;
  const auto maker = factory.GetListControllerClass(list.get());
  ASSERT_TRUE(maker);
  std::unique_ptr<TVGObjectListController> plain = maker();
  // Compares the exact class. A dynamic_cast would also accept a descendant such as
  // TMetaTablesController, which is the very case this test has to tell apart.
  EXPECT_EQ(plain->ClassType(), TMetaObjectListController::StaticClass());
  TDataSet table;
  // Bind ties the data set to the list, then the data set is opened and filled; the value of
  // Colour can be read from a row after that.
  plain->Bind(&table, list.get());
  plain->OpenDataSet();
  plain->Refresh();
  ASSERT_NE(plain->FindColumn("Colour"), nullptr);
  // Without a database the property is captioned by its name.
  EXPECT_EQ(plain->FindColumn("Colour")->Caption, "Colour");
  EXPECT_EQ(table.FieldByName("Colour")->GetAsString(), "red");

  TMetaTablesController descendant;
  TDataSet other;
  descendant.Bind(&other, list.get());
  // The list and its item class are the same as above, so the missing column comes from the
  // controller's class alone.
  EXPECT_EQ(descendant.FindColumn("Colour"), nullptr);
}

}  // namespace

#include "MetaListControllersTest.moc"
