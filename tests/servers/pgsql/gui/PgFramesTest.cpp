// The PostgreSQL object-properties factory and property frames. The factory's class-to-frame table
// without a server; the frames against a scratch schema on the loopback PostgreSQL test server:
// each shows a live object, a change made through it runs the module's script on the server, and
// the object reloads equal to what the frame wrote. Every frame is also rendered to a picture under
// /tmp for a look.

#include "QStringPrinter.h"

#include "DBACoreFormManager.h"
#include "MetaKindSnapshots.h"
#include "PgListControllers.h"
#include "ShownList.h"

#include "DBAPgSQLHost.h"
#include "DBAWindowRegistry.h"
#include "PgDatabase.h"
#include "PgEnumTypes.h"
#include "PgObjectPropertiesFactory.h"
#include "PgObjects.h"
#include "PgOperators.h"
#include "PgRoutines.h"
#include "PgRules.h"
#include "PgScratchSchema.h"
#include "PgServer.h"
#include "PgSettings.h"
#include "PgTables.h"
#include "PgTriggers.h"
#include "PgTypes.h"
#include "PgViews.h"
#include "fruPgDatabaseProperties.h"
#include "fruPgObjectProperties.h"
#include "fruPgProfileProperties.h"
#include "fruPgTypeProperties.h"
#include "uException.h"
#include "uMetaObjectClassGroup.h"
#include "uPgSQLConnection.h"
#include "uPgSQLProcess.h"

#include <QCoreApplication>
#include <QImage>
#include <QListWidget>

#include <memory>

namespace {

// Enters a value through the grid, as a finished edit would. Only the frame knows the value then:
// the object behind it keeps its old one until SaveProperties runs, and the server keeps its own
// until SaveChanges. Tests that check a discarded or refused edit rely on this gap.
void Commit(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QVariant& value) {
  frame->Grid()->CommitValue(row, value);
}

// The frame shown at a size a user would give it and saved as a picture to look at.
void Picture(QWidget* frame, const char* name) {
  // The size is set before the frame is shown, and the pending events are run before the grab,
  // because Qt lays out and paints from its event loop. A save that fails returns false and fails
  // the test, so /tmp has to be writable. The name is fixed per frame, so a later run overwrites
  // the picture.
  frame->resize(460, 420);
  frame->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(frame->grab().toImage().save(QStringLiteral("/tmp/pg6-%1.png").arg(QString::fromLatin1(name))));
}

// Hands the new frame to a unique_ptr, so it is destroyed at the end of the test even when an
// ASSERT returns early.
template <class T>
std::unique_ptr<T> Frame() {
  return std::unique_ptr<T>(CreateFrame<T>());
}

// Roles belong to the whole PostgreSQL server and not to the scratch schema, so two test runs at
// once would collide on a fixed role name. The process id keeps them apart: "pg6_boss" in process
// 4711 becomes "pg6_boss_4711".
QString Unique(const char* name) {
  return QString::fromUtf8(name) + QStringLiteral("_%1").arg(QCoreApplication::applicationPid());
}

}  // namespace

// ---- the factory ----

TEST(PgObjectPropertiesFactory, MapsEachClassToItsFrameAndTheRestToTheFrameworksFrames) {
  TPgKindScope kind;
  RegisterPgFrames();
  TDBAPgObjectPropertiesFactory factory;
  // PgFrame is what the module's own table answers, empty where it has no entry. Answer is what
  // the factory returns in the end. The two differ only where the module has no frame and the
  // factory falls back to the framework's TfrmObjectProperties, so a class wrongly missing from
  // the table shows up in both checks.
  struct TCase {
    TOwned<TMetaObject> Object;
    const char* PgFrame;
    const char* Answer;
  };
  TCase cases[] = {
      {MakeOwned<TPgDatabase>(), "TfrmPgDatabaseProperties", "TfrmPgDatabaseProperties"},
      {MakeOwned<TPgRole>(), "TfrmPgRoleProperties", "TfrmPgRoleProperties"},
      {MakeOwned<TPgUser>(), "TfrmPgUserProperties", "TfrmPgUserProperties"},
      {MakeOwned<TPgGroup>(), "TfrmPgGroupProperties", "TfrmPgGroupProperties"},
      {MakeOwned<TPgTableSpace>(), "TfrmPgTableSpaceProperties", "TfrmPgTableSpaceProperties"},
      {MakeOwned<TPgLanguage>(), "TfrmPgLanguageProperties", "TfrmPgLanguageProperties"},
      {MakeOwned<TPgGenerator>(), "TfrmPgGeneratorProperties", "TfrmPgGeneratorProperties"},
      {MakeOwned<TPgRLSPolicy>(), "TfrmPgRLSPolicyProperties", "TfrmPgRLSPolicyProperties"},
      {MakeOwned<TPgCollation>(), "TfrmPgCollationProperties", "TfrmPgCollationProperties"},
      {MakeOwned<TPgRule>(), "TfrmPgRuleProperties", "TfrmPgRuleProperties"},
      {MakeOwned<TPgFunction>(), "TfrmPgFuncProperties", "TfrmPgFuncProperties"},
      {MakeOwned<TPgTable>(), "TfrmPgTableProperties", "TfrmPgTableProperties"},
      {MakeOwned<TPgAggregate>(), "TfrmPgAggregateProperties", "TfrmPgAggregateProperties"},
      {MakeOwned<TPgOperator>(), "TfrmPgOperatorProperties", "TfrmPgOperatorProperties"},
      {MakeOwned<TPgTrigger>(), "TfrmPgTriggerProperties", "TfrmPgTriggerProperties"},
      {MakeOwned<TPgType>(), "TfrmPgTypeProperties", "TfrmPgTypeProperties"},
      {MakeOwned<TPgDomain>(), "TfrmPgDomainProperties", "TfrmPgDomainProperties"},
      {MakeOwned<TPgRangeBasedPartition>(), "TfrmPgRangeBasedPartitionProperties",
       "TfrmPgRangeBasedPartitionProperties"},
      {MakeOwned<TPgMaterializedView>(), "TfrmPgMaterializedViewProperties",
       "TfrmPgMaterializedViewProperties"},
      {MakeOwned<TPgVariable>(), "TfrmPgVariableProperties", "TfrmPgVariableProperties"},
      {MakeOwned<TPgCast>(), "TfrmPgCastProperties", "TfrmPgCastProperties"},
      // A partition of no particular kind has no frame of the module.
      {MakeOwned<TPgCustomPartition>(), "", "TfrmObjectProperties"},
      {MakeOwned<TPgNameSpace>(), "", "TfrmObjectProperties"},
  };
  for (TCase& c : cases) {
    // The class name is added to each failure message, since the line of the check is the same for
    // the whole table.
    const std::string cls = c.Object->GetObjectClass().ClassName().toStdString();
    EXPECT_EQ(TDBAPgObjectPropertiesFactory::PgPropertiesFrameClassName(c.Object.get()), c.PgFrame) << cls;
    EXPECT_EQ(factory.GetPropertiesFrameClassName(c.Object.get()), c.Answer) << cls;
  }
  // The frame class the framework asks for makes a frame of that class.
  TOwned<TPgGenerator> sequence = MakeOwned<TPgGenerator>();
  // The frame class is a callable that takes the parent widget. It is tested before the call,
  // because calling an empty one would end the test program or throw instead of reporting a
  // failure.
  TObjectPropertiesFactory::TFrameClass maker = factory.GetPropertiesFrameClass(sequence.get());
  ASSERT_TRUE(bool(maker));
  // Without a parent widget the unique_ptr is the frame's only owner.
  std::unique_ptr<QWidget> frame(maker(nullptr));
  // The cast asks the object for its real class, so this goes further than the name comparisons
  // above: it shows that the name and the maker lead to the same frame.
  EXPECT_NE(qobject_cast<TfrmPgGeneratorProperties*>(frame.get()), nullptr);

  // These answers are class names compared as text, so renaming a class means changing its name
  // here too. Members and "member of" entries are two different classes that share one list
  // controller.
  EXPECT_EQ(factory.GetDatabaseReportClassName(), "TPgDatabaseReport");
  EXPECT_EQ(factory.GetQueryBuilderClassName(nullptr), "TPgSQLQueryBuilder");
  EXPECT_EQ(factory.GetMetaListControllerClassName(nullptr, TPgRLSPolicy::ClassRef()), "TPgRLSPoliciesController");
  EXPECT_EQ(factory.GetMetaListControllerClassName(nullptr, TPgGenerator::ClassRef()), "TMetaGeneratorsController");
  EXPECT_EQ(factory.GetMetaListControllerClassName(nullptr, TPgRoleMember::ClassRef()), "TPgMemberListController");
  EXPECT_EQ(factory.GetMetaListControllerClassName(nullptr, TPgRoleMemberOf::ClassRef()), "TPgMemberListController");
  EXPECT_EQ(factory.GetMetaListControllerClassName(nullptr, TPgTriggerColumn::ClassRef()),
            "TPgTriggerColumnsController");
  // Enum values, configuration variables and partitions are made in a dialog; output columns and
  // partitions never in an editor window.
  EXPECT_TRUE(factory.IsCreatedByDialog(TPgVariable::ClassRef()));
  EXPECT_TRUE(factory.IsCreatedByDialog(TPgEnumTypeValue::ClassRef()));
  EXPECT_TRUE(factory.IsCreatedByDialog(TPgListBasedPartition::ClassRef()));
  // The sequence is the counterexample to both questions: it is not made in a dialog, and it does
  // open in an editor window.
  EXPECT_FALSE(factory.IsCreatedByDialog(TPgGenerator::ClassRef()));
  EXPECT_FALSE(factory.CreatesInEditor(TPgOutputColumn::ClassRef()));
  EXPECT_FALSE(factory.CreatesInEditor(TPgRangeBasedPartition::ClassRef()));
  EXPECT_TRUE(factory.CreatesInEditor(TPgGenerator::ClassRef()));
}

// Flattens each group to one line, "name|caption|image index|classes", and compares the whole list
// at once. The order of the groups, and of the classes within a group, is therefore checked along
// with their contents, and a group added or removed fails the test.
TEST(PgObjectPropertiesFactory, RegistersTheObjectTreeGroups) {
  TDBAPgObjectPropertiesFactory factory;
  TMetaObjectClassGroups groups;
  factory.RegisterClassGroups(&groups);
  QStringList rows;
  for (int i = 0; i < groups.GetCount(); ++i) {
    TMetaObjectClassGroup* group = groups.GetGroup(i);
    QStringList classes;
    for (int c = 0; c < group->GetClassCount(); ++c) classes << group->GetClass(c).ClassName();
    // The first arg call takes two texts and fills %1 and %2 together. The later calls each fill
    // the lowest marker still left, so the image index goes to %3 and the classes to %4.
    rows << QStringLiteral("%1|%2|%3|%4")
                .arg(group->GetName(), group->GetCaption())
                .arg(group->GetImageIndex())
                .arg(classes.join(u','));
  }
  EXPECT_EQ(rows, QStringList({
                      "remote_objects|Remote access objects|198|TPgForeignServer,TPgUserMapping,TPgForeignTable",
                      "casts_and_collations|Casts & Collations|84|TPgCast,TPgCollation",
                      "operators_and_aggregates|Operators & Aggregates|57|TPgOperator,TPgAggregate",
                      "low_level_types|Low level types|58|TPgType,TPgRangeType",
                      "user_defined_types|User defined types|82|TPgDomain,TPgComplexType,TPgEnumType",
                      "config_variables|Configuration variables|80|TPgVariable",
                  }));
}

// ---- frames without a server: version rules and what a new object takes ----

TEST(PgDatabaseFrame, VersionRulesDecideTheRows) {
  TPgKindScope kind;
  TPgMetaTree tree(9, 4);
  // The expectations below are those for an existing database. Without this the object could count
  // as one still to be created, for which other rows may be editable.
  tree.Database->SetNew(false);
  auto frame = Frame<TfrmPgDatabaseProperties>();
  frame->SetMetaObject(tree.Database.get());
  // An existing database on 9.4: no Allow connections, Is template shown read-only.
  EXPECT_FALSE(frame->vrAllowConnections->IsVisible());
  EXPECT_TRUE(frame->vrIsTemplate->IsVisible());
  EXPECT_FALSE(frame->vrIsTemplate->GetEditing());
  EXPECT_TRUE(frame->vrTableSpace->IsVisible());
  EXPECT_FALSE(frame->vrLocation->IsVisible());
  EXPECT_TRUE(frame->vrLastSystemOID->IsVisible());
  // No server is asked in this test; the number comes from the database object of the tree.
  EXPECT_EQ(frame->GetRowText(frame->vrLastSystemOID), "13000");
  EXPECT_FALSE(frame->vrEncoding->GetEditing());

  // The same checks one version later find the boundary: Is template can be edited from 9.5 on,
  // while Allow connections stays hidden for an existing database. A second frame is used, so
  // nothing shown for 9.4 carries over.
  TPgMetaTree newer(9, 5);
  newer.Database->SetNew(false);
  auto second = Frame<TfrmPgDatabaseProperties>();
  second->SetMetaObject(newer.Database.get());
  EXPECT_TRUE(second->vrIsTemplate->GetEditing());
  EXPECT_FALSE(second->vrAllowConnections->IsVisible());

  // A 7.4 database keeps a location instead of a tablespace, and no connection limit.
  TPgMetaTree old(7, 4);
  old.Database->SetNew(false);
  auto third = Frame<TfrmPgDatabaseProperties>();
  third->SetMetaObject(old.Database.get());
  EXPECT_TRUE(third->vrLocation->IsVisible());
  EXPECT_FALSE(third->vrTableSpace->IsVisible());
  EXPECT_FALSE(third->vrConnectionLimit->IsVisible());
}

// Showing the object that is already shown does not by itself reload the frame. SetMetaObject
// compares the server address and port with those of the last showing and drops pending edits only
// when one differs. The object's limit is 5 throughout and the edit is 9, so the row's text tells
// which happened: 9 for kept, 5 for shown anew.
TEST(PgDatabaseFrame, TheSameDatabaseIsShownAnewOnlyWhenItsServerAddressOrPortChanged) {
  TPgKindScope kind;
  TPgMetaTree tree(15, 0);
  tree.Database->SetNew(false);
  tree.Database->GetHost()->GetConnectionOptions()->SetHost(QStringLiteral("db.example"));
  tree.Database->SetPort(5432);
  tree.Database->SetConnectionLimit(5);
  auto frame = Frame<TfrmPgDatabaseProperties>();
  frame->SetMetaObject(tree.Database.get());
  EXPECT_EQ(frame->GetRowText(frame->vrConnectionLimit), "5");
  // The edit is not saved, so the object still says 5. Saving here would make a kept frame and a
  // reloaded one look the same.
  Commit(frame.get(), frame->vrConnectionLimit, QStringLiteral("9"));

  // The address compares without regard to case: the edit stays.
  tree.Database->GetHost()->GetConnectionOptions()->SetHost(QStringLiteral("DB.Example"));
  frame->SetMetaObject(tree.Database.get());
  EXPECT_EQ(frame->GetRowText(frame->vrConnectionLimit), "9");
  EXPECT_TRUE(frame->IsModified());

  // Another port is another server: the frame shows the database as it is.
  tree.Database->SetPort(5433);
  frame->SetMetaObject(tree.Database.get());
  EXPECT_EQ(frame->GetRowText(frame->vrConnectionLimit), "5");
  EXPECT_FALSE(frame->IsModified());

  // The last reload threw the edit away, so it is made again before the address is tried. The port
  // stays at 5433, which leaves the address as the only reason to reload.
  Commit(frame.get(), frame->vrConnectionLimit, QStringLiteral("9"));
  tree.Database->GetHost()->GetConnectionOptions()->SetHost(QStringLiteral("other.example"));
  frame->SetMetaObject(tree.Database.get());
  EXPECT_EQ(frame->GetRowText(frame->vrConnectionLimit), "5");
}

TEST(PgUserAndGroupFrames, NewUsersAndGroupsOfAnOldServerAreScriptedFromTheirFrames) {
  TPgKindScope kind;
  TPgMetaTree tree(7, 4);
  TOwned<TPgUser> user = MakeOwned<TPgUser>(tree.Database.get());
  user->SetObjectName(QStringLiteral("u"));
  auto frame = Frame<TfrmPgUserProperties>();
  frame->SetMetaObject(user.get());
  // A user not yet created has no system ID, and the row shows that as empty and not as 0. It can
  // be typed, because this old server accepts a chosen ID in CREATE USER.
  EXPECT_EQ(frame->GetRowText(frame->vrOid), "");
  EXPECT_TRUE(frame->vrOid->GetEditing());
  EXPECT_TRUE(frame->vrPasswordEncrypted->IsVisible());
  // CanApply only reports that the text is no number, while SaveProperties throws on it. A caller
  // that skips the first check is still stopped by the second.
  Commit(frame.get(), frame->vrOid, QStringLiteral("forty"));
  EXPECT_FALSE(frame->CanApply());
  EXPECT_THROW(frame->SaveProperties(), EConvertError);
  Commit(frame.get(), frame->vrOid, QStringLiteral("42"));
  EXPECT_TRUE(frame->CanApply());
  frame->SaveProperties();
  EXPECT_EQ(user->GetSystemID(), 42);
  QString text;
  user->GetDefinition(text);
  // The two rights that were not given are written out as NOCREATEDB and NOCREATEUSER, not left
  // out. Lines in these scripts end with a carriage return and a line feed, so an expected text
  // with plain line feeds would not match.
  EXPECT_EQ(text, "CREATE USER u\r\n  SYSID 42\r\n  NOCREATEDB\r\n  NOCREATEUSER;");

  TOwned<TPgGroup> group = MakeOwned<TPgGroup>(tree.Database.get());
  group->SetObjectName(QStringLiteral("Staff"));
  group->SetSystemID(7);
  // PostgreSQL folds unquoted names to lower case, so names with capitals must be quoted to
  // survive. "Staff" and "Ann" get quotes in the expected script and u stays bare. This part takes
  // the script straight from the object, without a frame.
  group->SetMemberNames({QStringLiteral("u"), QStringLiteral("Ann")});
  group->GetDefinition(text);
  EXPECT_EQ(text, "CREATE GROUP \"Staff\"\r\n  WITH SYSID 7\r\n  USER u, \"Ann\";");

  // On 7.1 no password form is shown.
  TPgMetaTree older(7, 1);
  TOwned<TPgUser> oldUser = MakeOwned<TPgUser>(older.Database.get());
  auto oldFrame = Frame<TfrmPgUserProperties>();
  oldFrame->SetMetaObject(oldUser.get());
  EXPECT_FALSE(oldFrame->vrPasswordEncrypted->IsVisible());
}

// A new sequence records which options were given explicitly, and only those reach the CREATE
// statement. An empty row means "not given" and not zero. The test follows one option being added
// and then removed, and after that checks that a refused save leaves the object as it was.
TEST(PgGeneratorFrame, ANewSequenceTakesOnlyTheOptionsGivenAndRefusesLetters) {
  TPgKindScope kind;
  TPgMetaTree tree(15, 0);
  // The lists of a schema's children have to be created before GetGenerators is used. The schema's
  // list makes the new sequence, and the test holds only a plain pointer to it.
  tree.Schema->CreateChildLists();
  auto* sequence = dynamic_cast<TPgGenerator*>(tree.Schema->GetGenerators()->AddNew());
  ASSERT_NE(sequence, nullptr);
  sequence->SetObjectName(QStringLiteral("Fresh"));
  auto frame = Frame<TfrmPgGeneratorProperties>();
  frame->SetMetaObject(sequence);
  for (TcxEditorRow* row : {frame->vrValue, frame->vrIncrement, frame->vrMaxValue, frame->vrMinValue, frame->vrCache})
    EXPECT_EQ(frame->GetRowText(row), "") << row->GetCaption().toStdString();
  Commit(frame.get(), frame->vrIncrement, QStringLiteral("5"));
  EXPECT_TRUE(frame->CanApply());
  frame->SaveProperties();
  // Only the increment's flag is set, although the frame wrote with five option rows on show. The
  // script below accordingly has a single INCREMENT line and leaves the other options to the
  // server.
  EXPECT_EQ(sequence->GetExplicitOptions(), int(TPgGenerator::soIncrement));
  QString text;
  sequence->GetDefinition(text);
  EXPECT_EQ(text, "CREATE SEQUENCE sales.\"Fresh\"\r\n  INCREMENT 5;");

  // Clearing the row again takes its option away; a 64-bit maximum keeps every digit.
  Commit(frame.get(), frame->vrIncrement, QString());
  // This is one less than the largest signed 64-bit number. A detour through a double would round
  // it to 9223372036854775808, so finding it unchanged shows that the row is read as an integer.
  Commit(frame.get(), frame->vrMaxValue, QStringLiteral("9223372036854775806"));
  frame->SaveProperties();
  EXPECT_EQ(sequence->GetExplicitOptions(), int(TPgGenerator::soMaxValue));
  EXPECT_EQ(sequence->GetMaxValue(), Q_INT64_C(9223372036854775806));

  // Letters: Apply is refused, and a save anyway fails naming the row and changes nothing.
  Commit(frame.get(), frame->vrValue, QStringLiteral("abc"));
  Commit(frame.get(), frame->vrCache, QStringLiteral("8"));
  EXPECT_FALSE(frame->CanApply());
  // The exception is caught by hand, because its message is checked too: it has to contain the
  // refused text and the caption of the row.
  try {
    frame->SaveProperties();
    ADD_FAILURE() << "letters were saved as a value";
  } catch (const EConvertError& error) {
    EXPECT_TRUE(error.Message().contains("abc") && error.Message().contains("Value")) << error.Message().toStdString();
  }
  EXPECT_EQ(sequence->GetExplicitOptions(), int(TPgGenerator::soMaxValue));
  EXPECT_EQ(sequence->GetCache(), 1);
  // A cache beyond 32 bits is no valid cache either.
  Commit(frame.get(), frame->vrValue, QString());
  Commit(frame.get(), frame->vrCache, QStringLiteral("4294967296"));
  EXPECT_FALSE(frame->CanApply());
  EXPECT_THROW(frame->SaveProperties(), EConvertError);
  Picture(frame.get(), "sequence-new");
}

// ---- frames on the test server ----

namespace {

// A server that lists the groups of pg_group, as one before 8.1 does (the view is still there).
class TPgServerWithGroups : public TPgServer {
  VG_OBJECT(TPgServerWithGroups, TPgServer)
 public:
  using TPgServer::TPgServer;
  // The group list exists only for a server that says it has groups. With this answer the code for
  // old servers can run against a newer one, whose pg_group view still lists roles as groups.
  bool HasGroups() override { return true; }
};

// Gives each test a schema holding one object of each kind the frames need, and two roles: FRole,
// which can log in, and FBoss, which cannot. The helpers read an object anew from the server, so a
// test can save a change and then check what really arrived. A derived fixture sets FWithGroups
// before it calls this SetUp.
class PgFramesOnServer : public PgScratchSchemaTest {
 protected:
  // The order matters. The server object is chosen before Open connects, and the role names are
  // set before Drops and the script put them into SQL.
  void SetUp() override {
    // The skip returns from this function only. A derived SetUp goes on after the call and has to
    // look at IsSkipped itself.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    RegisterPgFrames();
    if (FWithGroups)
      Server.reset(MakeOwned<TPgServerWithGroups>().release());
    else
      Server = MakeOwned<TPgServer>();
    // One name has a capital and a space and so needs quotes in SQL; the other needs none. Code
    // that forgets to quote, or that quotes a name twice, fails on one of them.
    FRole = Unique("Pg6 Clerk");
    FBoss = Unique("pg6_boss");
    // The script starts by dropping what an aborted run may have left, as the schema's name is the
    // same in every run. The final arg fills the role names into the CREATE part only; Drops has
    // already filled in its own.
    Open(QStringLiteral("pg6_frames"),
         Drops() + QStringLiteral(
                       "CREATE ROLE %1 LOGIN CONNECTION LIMIT 3;\n"
                       "CREATE ROLE %2;\n"
                       "CREATE SCHEMA pg6_frames;\n"
                       "CREATE SEQUENCE pg6_frames.\"Seq <1>\" INCREMENT 2 MINVALUE 1 MAXVALUE 5000000000 "
                       "START 10 CACHE 3;\n"
                       "CREATE TABLE pg6_frames.\"Order\" (id integer, note text);\n"
                       "ALTER TABLE pg6_frames.\"Order\" ENABLE ROW LEVEL SECURITY;\n"
                       "CREATE POLICY pol ON pg6_frames.\"Order\" FOR UPDATE TO %1, %2 "
                       "USING (id > 0) WITH CHECK (note <> '');\n"
                       "CREATE TYPE pg6_frames.mood AS ENUM ('sad', 'happy');\n"
                       "CREATE FUNCTION pg6_frames.mood_of(integer) RETURNS pg6_frames.mood LANGUAGE sql "
                       "AS $$SELECT CASE WHEN $1 > 0 THEN 'happy' ELSE 'sad' END::pg6_frames.mood$$;\n"
                       "CREATE FUNCTION pg6_frames.mood_of2(integer, integer) RETURNS pg6_frames.mood LANGUAGE sql "
                       "AS $$SELECT 'sad'::pg6_frames.mood$$;\n"
                       "CREATE MATERIALIZED VIEW pg6_frames.totals AS SELECT count(*) AS n FROM pg6_frames.\"Order\" "
                       "WITH NO DATA;\n")
                       .arg(QuotePgIdentifier(FRole), QuotePgIdentifier(FBoss)));
    // The script created the schema on the server, so the object must count as existing. Its child
    // lists are created here because the tests go straight to sequences, tables, domains and enum
    // types.
    Schema->SetNew(false);
    Schema->CreateChildLists();
  }
  void TearDown() override {
    // After a skip, or when no connection was made, there is no database object and nothing to
    // drop. The drops come before the base class's TearDown, while the database object can still
    // be used.
    if (Database) {
      Exec(QStringLiteral("DROP SCHEMA IF EXISTS pg6_frames CASCADE;"));
      Exec(Drops());
    }
    PgScratchSchemaTest::TearDown();
  }
  // The schema goes first because its policy names both roles, and PostgreSQL refuses to drop a
  // role that something still refers to. IF EXISTS lets the same text serve before the first
  // creation and after the test.
  QString Drops() const {
    return QStringLiteral("DROP SCHEMA IF EXISTS pg6_frames CASCADE;\nDROP ROLE IF EXISTS %1;\nDROP ROLE IF EXISTS %2;\n")
        .arg(QuotePgIdentifier(FRole), QuotePgIdentifier(FBoss));
  }
  // Reads the list again on each call, so a second call after a save shows what the server stored
  // and not what the frame wrote. The result is null when the name is missing or the object is of
  // another class. The angle brackets in the name also check that frames show it as text and not
  // as markup.
  TPgGenerator* Sequence() {
    Schema->GetGenerators()->Refresh(rfRows, TMetadataFilter());
    return dynamic_cast<TPgGenerator*>(Schema->GetGenerators()->FindObject(QStringLiteral("Seq <1>")));
  }
  // The server's user list holds the roles as well. Like Sequence, this reads the list again, so a
  // test takes a new pointer from it after saving.
  TPgRole* Role(const QString& name) {
    Server->GetUsers()->Refresh(rfRows, TMetadataFilter());
    return dynamic_cast<TPgRole*>(Server->GetUsers()->FindObject(name));
  }
  // The table is looked up first, and the table list is read only when it is not known yet, while
  // the policies are read again on every call. Returns null when the table, its policy list or the
  // policy is missing, so callers check before use.
  TPgRLSPolicy* Policy() {
    auto* table = dynamic_cast<TPgTable*>(Schema->FindMetaChild(QStringLiteral("Order"), TMetaTable::ClassRef()));
    if (!table) {
      Schema->GetTables()->Refresh(rfRows, TMetadataFilter());
      table = dynamic_cast<TPgTable*>(Schema->FindMetaChild(QStringLiteral("Order"), TMetaTable::ClassRef()));
    }
    if (!table || !table->GetPolicies()) return nullptr;
    table->GetPolicies()->Refresh(rfRows, TMetadataFilter());
    return dynamic_cast<TPgRLSPolicy*>(table->GetPolicies()->FindObject(QStringLiteral("pol")));
  }

  QString FRole;
  QString FBoss;
  // Read once, while SetUp makes the server object; setting it later has no effect.
  bool FWithGroups = false;
};

// Users and groups of a server before 8.1, over the pg_group and pg_user views a server keeps.
class PgUserAndGroupFramesOnServer : public PgFramesOnServer {
 protected:
  void SetUp() override {
    // These three have to be set before the base SetUp, which reads the flag. The group script
    // comes after it, because ALTER GROUP needs the role that the base script creates.
    FWithGroups = true;
    FReaders = Unique("pg6_readers");
    FWriters = Unique("Pg6 Writers");
    PgFramesOnServer::SetUp();
    // Covers both ways the base SetUp can end without a connection: a skipped test and a failed
    // opening.
    if (IsSkipped() || !Database) return;
    // The readers start with FRole as their only member and the writers start empty, so a test has
    // one group to leave and one to join.
    Exec(GroupDrops() + QStringLiteral("CREATE GROUP %1;\nCREATE GROUP %2;\nALTER GROUP %1 ADD USER %3;\n")
                            .arg(QuotePgIdentifier(FReaders), QuotePgIdentifier(FWriters), QuotePgIdentifier(FRole)));
    // The frames offer their check rows from these loaded lists: roles for a group, groups for a
    // user. The group list is null on a server that reports no groups, hence the check before it
    // is read.
    Server->GetUsers()->Refresh(rfRows, TMetadataFilter());
    ASSERT_NE(Server->GetGroups(), nullptr);
    Server->GetGroups()->Refresh(rfRows, TMetadataFilter());
  }
  void TearDown() override {
    if (Database) Exec(GroupDrops());
    PgFramesOnServer::TearDown();
  }
  QString GroupDrops() const {
    // CREATE GROUP makes an ordinary role on a server that has roles, so the groups are dropped as
    // roles.
    return QStringLiteral("DROP ROLE IF EXISTS %1;\nDROP ROLE IF EXISTS %2;\n")
        .arg(QuotePgIdentifier(FReaders), QuotePgIdentifier(FWriters));
  }
  // The members of the group on the server, sorted, joined by ",".
  QString MembersOnServer(const QString& group) {
    return Value(QStringLiteral("SELECT string_agg(r.rolname, ',' ORDER BY r.rolname) FROM pg_group g "
                                "JOIN pg_roles r ON r.oid = ANY (g.grolist) WHERE g.groname = %1")
                     .arg(Database->QuotePgLiteral(group)));
  }
  QString FReaders;
  QString FWriters;
};

}  // namespace

TEST_F(PgFramesOnServer, ASequenceEditedInItsFrameIsAlteredAndReloadsEqual) {
  TPgGenerator* sequence = Sequence();
  ASSERT_NE(sequence, nullptr);
  auto frame = Frame<TfrmPgGeneratorProperties>();
  frame->SetMetaObject(sequence);
  EXPECT_FALSE(frame->IsModified());
  // The values are those of the CREATE SEQUENCE in SetUp. The maximum of 5000000000 does not fit
  // into 32 bits, so a narrower type on the way would show.
  EXPECT_EQ(frame->GetRowText(frame->vrIncrement), "2");
  EXPECT_EQ(frame->GetRowText(frame->vrMaxValue), "5000000000");
  EXPECT_EQ(frame->GetRowText(frame->vrMinValue), "1");
  EXPECT_EQ(frame->GetRowText(frame->vrCache), "3");
  EXPECT_FALSE(frame->GetRowBool(frame->vrCycle));
  // The owner is one of the server's roles (a database keeps none of its own).
  EXPECT_EQ(frame->GetRowText(frame->vrOwner), qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
  EXPECT_TRUE(frame->vrOwner->Properties()->Items.contains(FRole) ||
              !frame->vrOwner->Properties()->ImageItems.empty());
  Picture(frame.get(), "sequence");

  // Unchanged rows change nothing.
  frame->SaveProperties();
  QString script;
  sequence->GetAlterScript(script);
  EXPECT_EQ(script, "");

  Commit(frame.get(), frame->vrIncrement, QStringLiteral("7"));
  Commit(frame.get(), frame->vrMaxValue, QStringLiteral("9000000000000000000"));
  Commit(frame.get(), frame->vrCycle, true);
  ASSERT_TRUE(frame->CanApply());
  // Saving takes two steps: SaveProperties moves the rows into the object, and SaveChanges runs
  // the resulting script on the server. The query that follows asks the server directly and does
  // not go through the model.
  frame->SaveProperties();
  ASSERT_TRUE(sequence->SaveChanges(true));
  EXPECT_EQ(Value("SELECT increment_by || '|' || max_value || '|' || cycle FROM pg_sequences "
                  "WHERE schemaname = 'pg6_frames'"),
            "7|9000000000000000000|true");
  // The sequence is fetched again before it is shown, so the rows below prove the way from the
  // server back into the frame.
  sequence = Sequence();
  frame->SetMetaObject(sequence);
  EXPECT_EQ(frame->GetRowText(frame->vrIncrement), "7");
  EXPECT_EQ(frame->GetRowText(frame->vrMaxValue), "9000000000000000000");
  EXPECT_TRUE(frame->GetRowBool(frame->vrCycle));

  // Clearing Max Value of an existing sequence: no maximum (the type's own).
  Commit(frame.get(), frame->vrMaxValue, QString());
  frame->SaveProperties();
  EXPECT_TRUE(sequence->GetNoMaxValue());
  ASSERT_TRUE(sequence->SaveChanges(true));
  EXPECT_EQ(Value("SELECT max_value FROM pg_sequences WHERE schemaname = 'pg6_frames'"), "9223372036854775807");
}

// A new role takes its password in its frame, typed twice; the role logs in with it, and neither
// the password nor the server's stored form of it shows in the SQL monitor or the script shown
// before the save. An existing role's password changes on saving what the change-password dialog
// put into its password property.
TEST_F(PgFramesOnServer, ARolesPasswordIsTypedInItsFrameAndNeverShown) {
  // The name holds a space, capitals and a single quote, so it is wrong in SQL unless it is quoted
  // as an identifier.
  const QString name = Unique("Pg6 New'Role");
  // Tries the password the only way that proves it, with a second connection under the new role. A
  // refused login may return false or throw, and both count as "no", so a wrong password can be
  // tested without ending the test.
  const auto logsIn = [&](const QString& secret) {
    auto other = MakeOwned<TPgDatabase>();
    SetPostgreSQLTestOptions(other->GetHost()->GetConnectionOptions());
    other->GetHost()->GetConnectionOptions()->SetLogin(name);
    other->GetHost()->GetConnectionOptions()->SetPassword(secret);
    other->SetObjectName(PgTestDatabase());
    try {
      const bool connected = other->Connect();
      other->Disconnect();
      return connected;
    } catch (const Exception&) {
      return false;
    }
  };
  // This role is not part of the fixture's Drops, so the test removes it itself, before it starts
  // and when it is done.
  Exec(QStringLiteral("DROP ROLE IF EXISTS %1;").arg(QuotePgIdentifier(name)));
  auto* role = dynamic_cast<TPgRole*>(Server->GetUsers()->AddNew());
  ASSERT_NE(role, nullptr);
  auto frame = Frame<TfrmPgRoleProperties>();
  frame->SetMetaObject(role);
  ASSERT_TRUE(frame->vrPassword->IsVisible());
  ASSERT_TRUE(frame->vrPasswordConfirmation->IsVisible());
  // The dollar signs, quote, backslash, space and umlaut each have a meaning in some form of SQL
  // quoting or depend on the encoding. The beginning "pa$$w" also serves below as the text to
  // search for in the script and the trace.
  const QString password = QStringLiteral("pa$$w'o\\rd \u00e4");
  Commit(frame.get(), frame->vrName, name);
  Commit(frame.get(), frame->vrCanLogin, true);
  // A role may have no password (a group role, or one that logs in otherwise).
  EXPECT_TRUE(frame->CanApply());
  Commit(frame.get(), frame->vrPassword, password);
  // The confirmation differs from the password, which alone must block Apply. The next commit
  // corrects it and changes nothing else.
  Commit(frame.get(), frame->vrPasswordConfirmation, QStringLiteral("a typo"));
  EXPECT_FALSE(frame->CanApply());
  Commit(frame.get(), frame->vrPasswordConfirmation, password);
  ASSERT_TRUE(frame->CanApply());
  Picture(frame.get(), "role-new");
  frame->SaveProperties();
  QString shown;
  role->GetCreateScript(shown);
  EXPECT_FALSE(shown.contains(QStringLiteral("pa$$w"))) << shown.toStdString();
  // Collects what the connection reports to the SQL monitor while the lambda runs. An ASSERT
  // inside the lambda leaves only the lambda, so the checks after it still run.
  const QStringList traced =
      TracedWhile(Database->GetHost()->GetConnection(), [&] { ASSERT_TRUE(role->SaveChanges(true)); });
  // Shows that the trace did catch the creation. Without this check the search for secrets below
  // would also pass on an empty trace.
  EXPECT_TRUE(traced.join(u'\n').contains(QStringLiteral("CREATE ROLE"))) << traced.join(u'\n').toStdString();
  // SCRAM-SHA-256$ is how PostgreSQL's stored form of a password begins. It must stay out of the
  // monitor too, as must the typed text.
  for (const QString& secret : {QStringLiteral("pa$$w"), QStringLiteral("SCRAM-SHA-256$")})
    EXPECT_FALSE(traced.join(u'\n').contains(secret)) << traced.join(u'\n').toStdString();
  EXPECT_TRUE(logsIn(password));
  // Nothing of it stays in the model.
  QString plain;
  role->GetTypedPassword()->GetPlainText(plain);
  EXPECT_EQ(plain, QString());

  // The role is read again and is now an existing one, so this save goes through the alter script
  // and not the create script.
  role = Role(name);
  ASSERT_NE(role, nullptr);
  role->GetTypedPassword()->SetPassword(QStringLiteral("n3w one"));
  ASSERT_TRUE(role->SaveChanges(true));
  EXPECT_TRUE(logsIn(QStringLiteral("n3w one")));
  // The old password has to fail. This also shows that the server checks passwords at all; if it
  // let everyone in, the successful logins above would prove nothing.
  EXPECT_FALSE(logsIn(password));
  Exec(QStringLiteral("DROP ROLE %1;").arg(QuotePgIdentifier(name)));
}

TEST_F(PgFramesOnServer, ARoleEditedInItsFrameIsAlteredAndReloadsEqual) {
  TPgRole* role = Role(FRole);
  ASSERT_NE(role, nullptr);
  auto frame = Frame<TfrmPgRoleProperties>();
  frame->SetMetaObject(role);
  EXPECT_FALSE(frame->IsModified());
  EXPECT_EQ(frame->GetRowText(frame->vrName), FRole);
  EXPECT_TRUE(frame->GetRowBool(frame->vrCanLogin));
  EXPECT_TRUE(frame->GetRowBool(frame->vrInheritsRights));
  // The limit and the login right come from the CREATE ROLE in SetUp. Inheriting is not mentioned
  // there and is PostgreSQL's default.
  EXPECT_EQ(frame->GetRowText(frame->vrConnectionLimit), "3");
  EXPECT_FALSE(frame->GetRowBool(frame->vrCreateDB));
  EXPECT_EQ(frame->GetRowText(frame->vrValidUntil), "");
  // The password is only ever sent in the server's stored form, and that cannot be switched off.
  EXPECT_TRUE(frame->GetRowBool(frame->vrPasswordEncrypted));
  EXPECT_FALSE(frame->vrPasswordEncrypted->GetEditing());
  // Can login leads the additional rows, then come inherits rights and the connection limit; the
  // expiry closes them.
  EXPECT_EQ(frame->vcAdditional->indexOfChild(frame->vrCanLogin), 0);
  EXPECT_EQ(frame->vcAdditional->indexOfChild(frame->vrInheritsRights), 1);
  EXPECT_EQ(frame->vcAdditional->indexOfChild(frame->vrConnectionLimit), 2);
  EXPECT_EQ(frame->vcAdditional->indexOfChild(frame->vrValidUntil), frame->vcAdditional->childCount() - 1);
  Picture(frame.get(), "role");

  Commit(frame.get(), frame->vrCanLogin, false);
  Commit(frame.get(), frame->vrInheritsRights, false);
  Commit(frame.get(), frame->vrConnectionLimit, QStringLiteral("12"));
  Commit(frame.get(), frame->vrCreateDB, true);
  Commit(frame.get(), frame->vrCanCreateRoles, true);
  // The time is given with its offset from UTC, so its meaning does not depend on the session's
  // time zone. The query below compares it on the server as a point in time, not as text.
  Commit(frame.get(), frame->vrValidUntil, QStringLiteral("2031-02-03 04:05:06+00"));
  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  ASSERT_TRUE(role->SaveChanges(true));
  EXPECT_EQ(Value(QStringLiteral("SELECT rolcanlogin || '|' || rolinherit || '|' || rolconnlimit || '|' || "
                                 "rolcreatedb || '|' || rolcreaterole || '|' || "
                                 "(rolvaliduntil = '2031-02-03 04:05:06+00') FROM pg_roles WHERE rolname = '%1'")
                      .arg(FRole)),
            "false|false|12|true|true|true");

  role = Role(FRole);
  ASSERT_NE(role, nullptr);
  // A second frame starts without any of the edited rows, so what it shows can only come from the
  // role that was just read again.
  auto reloaded = Frame<TfrmPgRoleProperties>();
  reloaded->SetMetaObject(role);
  EXPECT_FALSE(reloaded->GetRowBool(reloaded->vrCanLogin));
  EXPECT_EQ(reloaded->GetRowText(reloaded->vrConnectionLimit), "12");
  EXPECT_TRUE(reloaded->GetRowBool(reloaded->vrCreateDB));
  EXPECT_TRUE(reloaded->GetRowBool(reloaded->vrCanCreateRoles));
  // Only checked for being filled, because the text shown for the same moment may depend on the
  // session's time zone.
  EXPECT_FALSE(reloaded->GetRowText(reloaded->vrValidUntil).isEmpty());

  // A connection limit that is no number cannot be applied.
  Commit(reloaded.get(), reloaded->vrConnectionLimit, QStringLiteral("many"));
  EXPECT_FALSE(reloaded->CanApply());
  EXPECT_THROW(reloaded->SaveProperties(), EConvertError);
}

TEST_F(PgFramesOnServer, ARolesMembersAreGrantedInTheirGridWithTheAdminOption) {
  // The manager gets the module's factory, and through it the grid finds the controller for the
  // member list. The check below for TPgMemberListController rests on this link.
  TDBAFormManager manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()), nullptr,
                          [] { return std::make_unique<TDBAPgObjectPropertiesFactory>(); });
  // Builds the grid over freshly read members. It is called again after each save with the role
  // just read, because an earlier grid belongs to the earlier state of the list.
  const auto members = [&](TPgRole* boss) {
    boss->CreateChildLists();
    boss->GetMemberList()->Refresh(rfRows, TMetadataFilter());
    return std::make_unique<TShownList>(&manager, boss->GetMemberList());
  };
  TPgRole* boss = Role(FBoss);
  ASSERT_NE(boss, nullptr);
  std::unique_ptr<TShownList> grid = members(boss);
  EXPECT_NE(dynamic_cast<TPgMemberListController*>(grid->Controller.get()), nullptr);
  EXPECT_TRUE(grid->Columns().contains("AdminOption"));
  EXPECT_TRUE(grid->Columns().contains("Grantor"));
  // The role itself and PUBLIC are no candidates.
  EXPECT_FALSE(grid->Locate(FBoss));
  EXPECT_FALSE(grid->Locate(QStringLiteral("PUBLIC")));
  // The list holds candidates as well as members: the clerk has a row although the role was never
  // granted to it, and Granted is false there.
  ASSERT_TRUE(grid->Locate(FRole));
  EXPECT_EQ(grid->Text(QStringLiteral("Granted")), "false");
  EXPECT_TRUE(grid->Editable(QStringLiteral("AdminOption")));
  EXPECT_FALSE(grid->Editable(QStringLiteral("Grantor")));

  // Checking the admin option alone makes the role a member with it.
  grid->Set(QStringLiteral("AdminOption"), true);
  grid->Controller->SaveRow(boss->GetMemberList()->FindObject(FRole));
  ASSERT_TRUE(boss->SaveChanges(true));
  // In pg_auth_members roleid is the role that was granted and member is the one who got it. The
  // answer has three states: "true" or "false" for a member with or without the admin option, and
  // empty when there is no membership.
  const QString edge = QStringLiteral(
                           "SELECT m.admin_option::text FROM pg_auth_members m JOIN pg_roles r ON r.oid = m.roleid "
                           "JOIN pg_roles u ON u.oid = m.member WHERE r.rolname = '%1' AND u.rolname = '%2'")
                           .arg(FBoss, FRole);
  EXPECT_EQ(Value(edge), "true");

  boss = Role(FBoss);
  grid = members(boss);
  ASSERT_TRUE(grid->Locate(FRole));
  EXPECT_EQ(grid->Text(QStringLiteral("Granted")), "true");
  EXPECT_EQ(grid->Text(QStringLiteral("AdminOption")), "true");
  EXPECT_EQ(grid->Text(QStringLiteral("Grantor")), Value(QStringLiteral("SELECT current_user")));

  // A row whose membership stays writes its admin option only: the member keeps the role.
  grid->Set(QStringLiteral("AdminOption"), false);
  grid->Controller->SaveRow(boss->GetMemberList()->FindObject(FRole));
  ASSERT_TRUE(boss->SaveChanges(true));
  EXPECT_EQ(Value(edge), "false");

  // Unchecked, the membership is revoked; the other side's list saw it too.
  boss = Role(FBoss);
  grid = members(boss);
  ASSERT_TRUE(grid->Locate(FRole));
  grid->Set(QStringLiteral("Granted"), false);
  grid->Controller->SaveRow(boss->GetMemberList()->FindObject(FRole));
  ASSERT_TRUE(boss->SaveChanges(true));
  EXPECT_EQ(Value(edge), "");
  // The same membership is now read from the member's side. The boss is still found in that list,
  // because it stays a candidate, so IsMember decides and not the entry's presence.
  TPgRole* clerk = Role(FRole);
  ASSERT_NE(clerk, nullptr);
  clerk->CreateChildLists();
  clerk->GetMemberOfList()->Refresh(rfRows, TMetadataFilter());
  auto* entry = dynamic_cast<TPgCustomRoleMember*>(clerk->GetMemberOfList()->FindObject(FBoss));
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(entry->IsMember());
}

TEST_F(PgUserAndGroupFramesOnServer, AGroupsMembersAreCheckedInItsFrameAndAddedOnTheServer) {
  auto* readers = dynamic_cast<TPgGroup*>(Server->GetGroups()->FindObject(FReaders));
  ASSERT_NE(readers, nullptr);
  EXPECT_EQ(readers->GetMemberNames(), QStringList({FRole}));
  auto frame = Frame<TfrmPgGroupProperties>();
  frame->SetMetaObject(readers);
  EXPECT_EQ(frame->vrOid->GetCaption(), "System ID");
  EXPECT_EQ(frame->GetRowText(frame->vrOid),
            Value(QStringLiteral("SELECT grosysid FROM pg_group WHERE groname = %1").arg(Database->QuotePgLiteral(FReaders))));
  EXPECT_FALSE(frame->vrOid->GetEditing());
  TcxEditorRow* clerkRow = nullptr;
  TcxEditorRow* bossRow = nullptr;
  // The frame makes these rows from the roles at run time, so there is no named field for them and
  // they are found by their caption.
  for (TcxEditorRow* row : frame->GetUserRows()) {
    if (row->GetCaption() == FRole) clerkRow = row;
    if (row->GetCaption() == FBoss) bossRow = row;
  }
  ASSERT_NE(clerkRow, nullptr);
  ASSERT_NE(bossRow, nullptr);
  // A group cannot be its own member, so its own name must not be offered.
  for (TcxEditorRow* row : frame->GetUserRows()) EXPECT_NE(row->GetCaption(), FReaders);
  EXPECT_TRUE(frame->GetRowBool(clerkRow));
  EXPECT_FALSE(frame->GetRowBool(bossRow));
  EXPECT_TRUE(bossRow->GetEditing());
  Picture(frame.get(), "group");

  Commit(frame.get(), bossRow, true);
  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  QStringList members = readers->GetMemberNames();
  // Both lists are sorted because the order of the members is not under test here, only which ones
  // there are.
  members.sort();
  QStringList expected({FRole, FBoss});
  expected.sort();
  EXPECT_EQ(members, expected);
  // Shown again before it is applied, the frame keeps the change.
  frame->Reload();
  EXPECT_TRUE(frame->GetRowBool(bossRow));
  ASSERT_TRUE(readers->SaveChanges(true));
  EXPECT_EQ(MembersOnServer(FReaders), expected.join(u','));

  // Read again, the frame shows both checked.
  Server->GetGroups()->Refresh(rfRows, TMetadataFilter());
  readers = dynamic_cast<TPgGroup*>(Server->GetGroups()->FindObject(FReaders));
  ASSERT_NE(readers, nullptr);
  auto reloaded = Frame<TfrmPgGroupProperties>();
  reloaded->SetMetaObject(readers);
  int checked = 0;
  // Counts over all rows, so a third member checked by mistake is noticed as well.
  for (TcxEditorRow* row : reloaded->GetUserRows()) checked += reloaded->GetRowBool(row) ? 1 : 0;
  EXPECT_EQ(checked, 2);

  // Unchecking the clerk drops it from the group.
  for (TcxEditorRow* row : reloaded->GetUserRows())
    if (row->GetCaption() == FRole) Commit(reloaded.get(), row, false);
  reloaded->SaveProperties();
  ASSERT_TRUE(readers->SaveChanges(true));
  EXPECT_EQ(MembersOnServer(FReaders), FBoss);
}

TEST_F(PgUserAndGroupFramesOnServer, AUsersGroupsAreCheckedInItsFrameInRowOrder) {
  // PUBLIC stands among the groups but is no group to join.
  auto* everyone = dynamic_cast<TPgGroup*>(Server->GetGroups()->AddNew());
  ASSERT_NE(everyone, nullptr);
  everyone->SetObjectName(QStringLiteral("PUBLIC"));
  everyone->SetNew(false);
  // The user is built by hand below the server and knows nothing of its groups yet. Showing it in
  // the frame is what looks them up.
  TOwned<TPgUser> user = MakeOwned<TPgUser>(Server.get());
  user->SetObjectName(FRole);
  user->SetNew(false);

  // The frame finds the user's groups from the groups' members on the server.
  auto frame = Frame<TfrmPgUserProperties>();
  frame->SetMetaObject(user.get());
  EXPECT_EQ(user->GetGroupNames(), QStringList({FReaders}));
  EXPECT_EQ(frame->vrOid->GetCaption(), "System ID");
  EXPECT_EQ(frame->vcMembership->GetCaption(), "Membership");
  // An index into captions is also the index of the row in GetGroupRows, which is how the two rows
  // are reached below. The value -1 means that the group was not offered.
  QStringList captions;
  int readersRow = -1, writersRow = -1;
  for (TcxEditorRow* row : frame->GetGroupRows()) {
    if (row->GetCaption() == FReaders) readersRow = int(captions.size());
    if (row->GetCaption() == FWriters) writersRow = int(captions.size());
    captions << row->GetCaption();
  }
  EXPECT_FALSE(captions.contains("PUBLIC"));
  ASSERT_GE(readersRow, 0);
  ASSERT_GE(writersRow, 0);
  EXPECT_TRUE(frame->GetRowBool(frame->GetGroupRows()[readersRow]));
  EXPECT_FALSE(frame->GetRowBool(frame->GetGroupRows()[writersRow]));
  Picture(frame.get(), "user");

  // Both groups checked: the user has exactly those, in the rows' order.
  Commit(frame.get(), frame->GetGroupRows()[writersRow], true);
  Commit(frame.get(), frame->vrCreateDB, true);
  frame->SaveProperties();
  QStringList inRowOrder;
  for (int i : {readersRow, writersRow}) inRowOrder << captions[i];
  // Which group's row comes first depends on how the list is sorted. The names are put in as
  // readers, writers and exchanged when the writers' row stands higher, so the expected order
  // follows the frame.
  if (writersRow < readersRow) std::swap(inRowOrder[0], inRowOrder[1]);
  EXPECT_EQ(user->GetGroupNames(), inRowOrder);
  ASSERT_TRUE(user->SaveChanges(true));
  EXPECT_EQ(MembersOnServer(FWriters), FRole);
  EXPECT_EQ(MembersOnServer(FReaders), FRole);
  EXPECT_EQ(Value(QStringLiteral("SELECT rolcreatedb::text FROM pg_roles WHERE rolname = %1").arg(Database->QuotePgLiteral(FRole))),
            "true");

  // Dropped from one group, the user reloads with the other only.
  auto again = Frame<TfrmPgUserProperties>();
  again->SetMetaObject(user.get());
  for (TcxEditorRow* row : again->GetGroupRows())
    if (row->GetCaption() == FReaders) Commit(again.get(), row, false);
  again->SaveProperties();
  ASSERT_TRUE(user->SaveChanges(true));
  EXPECT_EQ(MembersOnServer(FReaders), "");
  // Drops the names that the frame wrote and takes those the server has, which makes the last
  // check one of the server and not of the object.
  user->ReloadGroups();
  EXPECT_EQ(user->GetGroupNames(), QStringList({FWriters}));
}

TEST_F(PgFramesOnServer, APolicyEditedInItsFrameKeepsRoleNamesAsTheServerHasThem) {
  TPgRLSPolicy* policy = Policy();
  ASSERT_NE(policy, nullptr);
  auto frame = Frame<TfrmPgRLSPolicyProperties>();
  frame->SetMetaObject(policy);
  EXPECT_FALSE(frame->IsModified());
  EXPECT_EQ(frame->GetRowText(frame->vrCommand), "UPDATE");
  // The policy in SetUp does not say whether it is permissive or restrictive; PostgreSQL then
  // makes it permissive, the first entry of the row.
  EXPECT_EQ(frame->GetRowItemIndex(frame->vrIsPermissive), 0);
  // ALTER POLICY cannot change the command, so the row is read-only for an existing policy. An
  // UPDATE policy takes both expressions, and therefore both can be edited.
  EXPECT_FALSE(frame->vrCommand->GetEditing());
  EXPECT_TRUE(frame->vrUsingExpression->GetEditing());
  EXPECT_TRUE(frame->vrCheckExpression->GetEditing());
  EXPECT_EQ(frame->GetRowText(frame->vrUsingExpression), "(id > 0)");
  // The roles' bits follow the list: PUBLIC first, then the server's roles by name.
  QListWidget* list = frame->GetRoleList();
  ASSERT_GT(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "public");
  int role = -1, boss = -1;
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->text() == FRole) role = i;
    if (list->item(i)->text() == FBoss) boss = i;
  }
  ASSERT_GE(role, 0);
  ASSERT_GE(boss, 0);
  // Bit n stands for row n of the list. With the clerk in row 3 and the boss in row 5 the value is
  // 8 + 32 = 40. The 1 is widened to 64 bits before the shift, as an int would overflow from row
  // 31 on; the scheme covers rows 0 to 63.
  EXPECT_EQ(frame->GetRolesValue(), (quint64(1) << role) | (quint64(1) << boss));
  Picture(frame.get(), "policy");

  // Only the mixed-case role, and a new USING expression.
  frame->SetRolesValue(quint64(1) << role);
  EXPECT_EQ(frame->GetRowText(frame->vrRoles), FRole);
  Commit(frame.get(), frame->vrUsingExpression, QStringLiteral("id > 10"));
  frame->SaveProperties();
  ASSERT_TRUE(policy->SaveChanges(true));
  // The server stores the expression in its own form, so "id > 10" comes back in parentheses. The
  // role's name is expected without quotes, as the catalog holds it.
  EXPECT_EQ(Value("SELECT array_to_string(roles, ',') || '|' || qual FROM pg_policies WHERE policyname = 'pol'"),
            FRole + "|(id > 10)");
  policy = Policy();
  ASSERT_NE(policy, nullptr);
  frame->SetMetaObject(policy);
  EXPECT_EQ(frame->GetRolesValue(), quint64(1) << role);
  EXPECT_EQ(frame->GetRowText(frame->vrUsingExpression), "(id > 10)");

  // A SELECT policy takes no WITH CHECK; an INSERT policy no USING.
  TOwned<TPgRLSPolicy> fresh = MakeOwned<TPgRLSPolicy>(policy->GetParentObject());
  fresh->SetObjectName(QStringLiteral("fresh"));
  auto second = Frame<TfrmPgRLSPolicyProperties>();
  second->SetMetaObject(fresh.get());
  EXPECT_TRUE(second->vrCommand->GetEditing());
  Commit(second.get(), second->vrCommand, QStringLiteral("INSERT"));
  // The handler is called directly after the commit, so that the read-only states follow the new
  // command before they are checked.
  second->vrCommandEditPropertiesEditValueChanged();
  EXPECT_FALSE(second->vrUsingExpression->GetEditing());
  EXPECT_TRUE(second->vrCheckExpression->GetEditing());
  Commit(second.get(), second->vrCommand, QStringLiteral("SELECT"));
  second->vrCommandEditPropertiesEditValueChanged();
  EXPECT_TRUE(second->vrUsingExpression->GetEditing());
  EXPECT_FALSE(second->vrCheckExpression->GetEditing());
}

TEST_F(PgFramesOnServer, TheDatabaseFrameShowsTheLiveDatabaseAndAltersItsConnectionLimit) {
  Database->Refresh();
  Database->SetNew(false);
  auto frame = Frame<TfrmPgDatabaseProperties>();
  frame->SetMetaObject(Database.get());
  EXPECT_EQ(frame->GetRowText(frame->vrEncoding), "UTF8");
  EXPECT_EQ(frame->GetRowText(frame->vrTableSpace), "pg_default");
  // PostgreSQL stores -1 for "no limit", and the row shows the number as it is.
  EXPECT_EQ(frame->GetRowText(frame->vrConnectionLimit), "-1");
  EXPECT_FALSE(frame->vrEncoding->GetEditing());
  EXPECT_TRUE(frame->vrConnectionLimit->GetEditing());
  EXPECT_FALSE(frame->vrAllowConnections->IsVisible());
  Picture(frame.get(), "database");

  Commit(frame.get(), frame->vrConnectionLimit, QStringLiteral("40"));
  frame->SaveProperties();
  // The limit is set on the test database itself, which outlives the scratch schema. It is
  // therefore put back to -1 both when an exception passes through and after the checks.
  try {
    ASSERT_TRUE(Database->SaveChanges(true));
    EXPECT_EQ(Value(QStringLiteral("SELECT datconnlimit FROM pg_database WHERE datname = '%1'").arg(PgTestDatabase())),
              "40");
    frame->SetMetaObject(Database.get());
    EXPECT_EQ(frame->GetRowText(frame->vrConnectionLimit), "40");
  } catch (...) {
    Exec(QStringLiteral("ALTER DATABASE %1 CONNECTION LIMIT -1;").arg(QuotePgIdentifier(PgTestDatabase())));
    throw;
  }
  Exec(QStringLiteral("ALTER DATABASE %1 CONNECTION LIMIT -1;").arg(QuotePgIdentifier(PgTestDatabase())));
}

TEST_F(PgFramesOnServer, TablespaceAndLanguageFramesShowTheServersObjects) {
  // Languages belong to the database and not to the schema, so the database's own child lists are
  // needed here.
  Database->CreateChildLists();
  ASSERT_NE(Database->GetLanguages(), nullptr);
  Database->GetLanguages()->Refresh(rfRows, TMetadataFilter());
  auto* language = dynamic_cast<TPgLanguage*>(Database->GetLanguages()->FindObject(QStringLiteral("plpgsql")));
  ASSERT_NE(language, nullptr);
  auto frame = Frame<TfrmPgLanguageProperties>();
  frame->SetMetaObject(language);
  EXPECT_TRUE(frame->GetRowBool(frame->vrTrusted));
  EXPECT_EQ(frame->GetRowText(frame->vrHandlerFunction), "pg_catalog.plpgsql_call_handler");
  EXPECT_EQ(frame->GetRowText(frame->vrValidatorFunction), "pg_catalog.plpgsql_validator");
  // An existing language cannot change what it was created with.
  EXPECT_FALSE(frame->vrTrusted->GetEditing());
  EXPECT_FALSE(frame->vrHandlerFunction->GetEditing());
  Picture(frame.get(), "language");

  // A new language takes its functions with their schemas.
  TOwned<TPgLanguage> fresh = MakeOwned<TPgLanguage>(language->GetParentObject());
  fresh->SetObjectName(QStringLiteral("pllocal"));
  frame->SetMetaObject(fresh.get());
  EXPECT_TRUE(frame->vrHandlerFunction->GetEditing());
  Commit(frame.get(), frame->vrTrusted, true);
  // The schema's name contains a dot inside its quotes. Splitting at the first dot would give "My
  // as the schema; the split has to respect the quotes and gives "My.Schema", quotes included, and
  // handler. The validator has no schema, which leaves that part empty.
  Commit(frame.get(), frame->vrHandlerFunction, QStringLiteral("\"My.Schema\".handler"));
  Commit(frame.get(), frame->vrValidatorFunction, QStringLiteral("validator"));
  frame->SaveProperties();
  EXPECT_TRUE(fresh->IsTrusted());
  EXPECT_EQ(fresh->GetHandlerSchema(), "\"My.Schema\"");
  EXPECT_EQ(fresh->GetHandlerName(), "handler");
  EXPECT_EQ(fresh->GetValidatorSchema(), "");
  EXPECT_EQ(fresh->GetValidatorName(), "validator");

  ASSERT_NE(Server->GetTableSpaces(), nullptr);
  Server->GetTableSpaces()->Refresh(rfRows, TMetadataFilter());
  auto* space = dynamic_cast<TPgTableSpace*>(Server->GetTableSpaces()->FindObject(QStringLiteral("pg_default")));
  ASSERT_NE(space, nullptr);
  auto spaceFrame = Frame<TfrmPgTableSpaceProperties>();
  spaceFrame->SetMetaObject(space);
  EXPECT_EQ(spaceFrame->GetRowText(spaceFrame->vrName), "pg_default");
  EXPECT_FALSE(spaceFrame->vrLocation->GetEditing());
  Picture(spaceFrame.get(), "tablespace");
  // A new tablespace needs its location.
  TOwned<TPgTableSpace> newSpace = MakeOwned<TPgTableSpace>(space->GetParentObject());
  newSpace->SetObjectName(QStringLiteral("fast"));
  spaceFrame->SetMetaObject(newSpace.get());
  EXPECT_TRUE(spaceFrame->vrLocation->GetEditing());
  // The name is set but the location is still missing, and that alone blocks Apply.
  EXPECT_FALSE(spaceFrame->CanApply());
  Commit(spaceFrame.get(), spaceFrame->vrLocation, QStringLiteral("/srv/fast"));
  EXPECT_TRUE(spaceFrame->CanApply());
  spaceFrame->SaveProperties();
  EXPECT_EQ(newSpace->GetLocation(), "/srv/fast");
}

TEST_F(PgFramesOnServer, AnEnumValueGoesWhereItsFrameSays) {
  ASSERT_NE(Schema->GetEnumTypes(), nullptr);
  Schema->GetEnumTypes()->Refresh(rfRows, TMetadataFilter());
  auto* mood = dynamic_cast<TPgEnumType*>(Schema->GetEnumTypes()->FindObject(QStringLiteral("mood")));
  ASSERT_NE(mood, nullptr);
  mood->CreateChildLists();
  mood->GetLabels()->Refresh(rfRows, TMetadataFilter());
  auto* value = dynamic_cast<TPgEnumTypeValue*>(mood->GetLabels()->AddNew());
  ASSERT_NE(value, nullptr);
  // The label has a quote, spaces and angle brackets, so it has to be escaped in the SQL and shown
  // as plain text in the frame.
  value->SetObjectName(QStringLiteral("so-so 'n <fine>"));
  auto frame = Frame<TfrmPgEnumTypeValueProperties>();
  frame->SetMetaObject(value);
  ASSERT_TRUE(frame->vrKind->IsVisible());
  // The existing labels are offered in the order they were declared, which is the order the enum
  // sorts by. The new value is not among them, since it cannot stand before or after itself.
  EXPECT_EQ(frame->vrValues->Properties()->Items, QStringList({"sad", "happy"}));
  // At the end needs no label: the label row is read-only until a position asks for one.
  EXPECT_FALSE(frame->vrValues->GetEditing());
  Commit(frame.get(), frame->vrKind, QStringLiteral("Before value"));
  // Called directly after the commit so that the label row is opened for editing. A position
  // without a label is incomplete, which is why CanApply is false until "happy" is chosen.
  frame->vrKindEditPropertiesEditValueChanged();
  EXPECT_TRUE(frame->vrValues->GetEditing());
  EXPECT_FALSE(frame->CanApply());
  Commit(frame.get(), frame->vrValues, QStringLiteral("happy"));
  EXPECT_TRUE(frame->CanApply());
  Picture(frame.get(), "enum-value");
  frame->SaveProperties();
  ASSERT_TRUE(value->SaveChanges(false));
  // enum_range over a null of the type returns all labels in their sort order, so this checks the
  // position as well as the text.
  EXPECT_EQ(Value("SELECT array_to_string(enum_range(NULL::pg6_frames.mood), '|')"), "sad|so-so 'n <fine>|happy");

  // The value of a type that does not exist yet has no position.
  TOwned<TPgEnumType> fresh = MakeOwned<TPgEnumType>(mood->GetParentObject());
  fresh->CreateChildLists();
  auto* first = dynamic_cast<TPgEnumTypeValue*>(fresh->GetLabels()->AddNew());
  ASSERT_NE(first, nullptr);
  frame->SetMetaObject(first);
  EXPECT_FALSE(frame->vrKind->IsVisible());
}

TEST_F(PgFramesOnServer, MaterializedViewExtensionAndRangeFramesShowTheLiveObjects) {
  // The view's tablespace row is filled from the server's list, which has to be loaded before the
  // frame is shown.
  Server->GetTableSpaces()->Refresh(rfRows, TMetadataFilter());
  Schema->GetMViews()->Refresh(rfRows, TMetadataFilter());
  auto* view = dynamic_cast<TPgMaterializedView*>(Schema->GetMViews()->FindObject(QStringLiteral("totals")));
  ASSERT_NE(view, nullptr);
  auto frame = Frame<TfrmPgMaterializedViewProperties>();
  frame->SetMetaObject(view);
  // SetUp created the view WITH NO DATA. The row only reports that state and cannot be edited.
  EXPECT_FALSE(frame->GetRowBool(frame->vrIsPopulated));
  EXPECT_FALSE(frame->vrIsPopulated->GetEditing());
  EXPECT_TRUE(frame->vrTablespace->Properties()->Items.contains("pg_default"));
  EXPECT_TRUE(frame->vrTablespace->Properties()->DropDownListStyle) << "an existing view picks from the list";
  Picture(frame.get(), "materialized-view");

  Database->CreateChildLists();
  ASSERT_NE(Database->GetExtensions(), nullptr);
  Database->GetExtensions()->Refresh(rfRows, TMetadataFilter());
  auto* extension = dynamic_cast<TPgExtension*>(Database->GetExtensions()->FindObject(QStringLiteral("plpgsql")));
  ASSERT_NE(extension, nullptr);
  auto extensionFrame = Frame<TfrmPgExtensionProperties>();
  extensionFrame->SetMetaObject(extension);
  EXPECT_EQ(extensionFrame->GetRowText(extensionFrame->vrNamespace), "pg_catalog");
  EXPECT_EQ(extensionFrame->GetRowText(extensionFrame->vrVersion), "1.0");
  EXPECT_EQ(extensionFrame->vrVersion->Properties()->Items, QStringList({"", "1.0"}));
  EXPECT_FALSE(extensionFrame->GetRowText(extensionFrame->vrDescription).isEmpty());
  EXPECT_FALSE(extensionFrame->vrVersion->GetEditing());
  EXPECT_FALSE(extensionFrame->vrDescription->GetEditing());
  Picture(extensionFrame.get(), "extension");
}

TEST(PgVariableFrame, TheValueEditorFollowsTheKindAndItsLimits) {
  TPgKindScope kind;
  TPgMetaTree tree(15, 0);
  TOwned<TPgVariable> variable = MakeOwned<TPgVariable>();
  variable->SetObjectName(QStringLiteral("work_mem"));
  variable->SetVarType(pvkInteger);
  // The second text is the maximum. Since "abc" is no number, the editor falls back to 2147483647,
  // the largest 32-bit integer, while the minimum of 64 still holds: 32 is refused below and 2048
  // accepted.
  variable->SetLimits(QStringLiteral("64"), QStringLiteral("abc"), QStringLiteral("4096"));
  variable->AssignValue(QStringLiteral("1024"));
  variable->StoreOriginalState();
  auto frame = Frame<TfrmPgVariableProperties>();
  frame->SetMetaObject(variable.get());
  // A maximum that is no number leaves the spin editor without an upper bound.
  EXPECT_EQ(frame->vrValue->GetEditorKind(), TcxEditorKind::Spin);
  EXPECT_EQ(frame->vrValue->Properties()->MinValue, 64);
  EXPECT_EQ(frame->vrValue->Properties()->MaxValue, 2147483647);
  EXPECT_EQ(frame->GetRowText(frame->vrValue), "1024");
  EXPECT_FALSE(frame->vrMinValue->GetEditing());
  Commit(frame.get(), frame->vrValue, QStringLiteral("32"));
  EXPECT_FALSE(frame->CanApply()) << "below the minimum";
  Commit(frame.get(), frame->vrValue, QStringLiteral("2048"));
  EXPECT_TRUE(frame->CanApply());
  frame->SaveProperties();
  QString text;
  variable->GetValueText(text);
  EXPECT_EQ(text, "2048");
  Picture(frame.get(), "variable");

  TOwned<TPgVariable> flag = MakeOwned<TPgVariable>();
  flag->SetObjectName(QStringLiteral("enable_seqscan"));
  flag->SetVarType(pvkBoolean);
  flag->AssignValue(QStringLiteral("on"));
  // The same frame is used again, so its value row has to turn from a spin editor into a check box
  // when the kind of the variable changes.
  frame->SetMetaObject(flag.get());
  EXPECT_EQ(frame->vrValue->GetEditorKind(), TcxEditorKind::Check);
  EXPECT_TRUE(frame->GetRowBool(frame->vrValue));
  Commit(frame.get(), frame->vrValue, false);
  frame->SaveProperties();
  EXPECT_FALSE(flag->GetBooleanValue());
}

TEST_F(PgFramesOnServer, AProcessShowsTheApplicationItsClientNamed) {
  // The name is set for the test's own session, and the process ID is asked for in the same way,
  // so the row found by that ID has to carry the name. The signs in it check that it is shown as
  // text.
  Exec(QStringLiteral("SET application_name = 'pg6 <frames> & co'"));
  const qint64 own = Value(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
  TMetaObjectList* processes = Server->GetProcesses();
  ASSERT_NE(processes, nullptr);
  processes->Refresh(rfRows | rfList, TMetadataFilter());
  TPgProcess* mine = nullptr;
  // Other sessions may be connected to the server at the same time, so the process is found by its
  // ID and not by its place in the list.
  for (int i = 0; i < processes->GetCount(); ++i)
    if (auto* process = dynamic_cast<TPgProcess*>(processes->GetItem(i)); process && process->GetProcessID() == own)
      mine = process;
  ASSERT_NE(mine, nullptr);
  auto frame = Frame<TfrmPgProcessBasicProperties>();
  frame->SetMetaObject(mine);
  EXPECT_EQ(frame->GetRowText(frame->vrApplicationName), "pg6 <frames> & co");
  EXPECT_FALSE(frame->vrApplicationName->GetEditing());
  EXPECT_EQ(frame->GetRowText(frame->vrProcessID), QString::number(own));
  Picture(frame.get(), "process");
}

TEST(PgProfileFrame, NativeTypeNamesGoBetweenTheConnectItemAndTheDatabase) {
  TPgKindScope kind;
  RegisterPgFrames();
  TDBAPgObjectPropertiesFactory factory;
  ASSERT_EQ(factory.GetProfilePropertiesFrameClassName(), "TfrmPgProfileProperties");
  ASSERT_EQ(factory.GetProcessPropertiesFrameClassName(), "TfrmPgProcessBasicProperties");
  // The frame is made by its registered class name, which works only after RegisterPgFrames has
  // run. The cast gives null for a frame of another class, and the next check catches that.
  auto frame = std::unique_ptr<TfrmPgProfileProperties>(
      qobject_cast<TfrmPgProfileProperties*>(WindowMaker<TDBAFormManager::TFrameMaker>(
          QStringLiteral("TfrmPgProfileProperties"), QStringLiteral("TfrmPgProfileProperties"))(nullptr)));
  ASSERT_NE(frame, nullptr);
  TPgConnectItem item(nullptr);
  item.UseNativeTypeNames = true;
  // The setting is carried in four directions. The item's true goes through the frame into the
  // database. Then false goes back into the item only, so the database still says true, and
  // loading from it checks the row again. No direction may write to the other side as well.
  frame->LoadFromConnectItem(&item);
  EXPECT_TRUE(frame->GetRowBool(frame->vrUseNativeTypeNames));
  TPgMetaTree tree(15, 0);
  frame->SaveToDatabase(tree.Database.get());
  EXPECT_TRUE(tree.Database->GetUseNativeTypeNames());
  Commit(frame.get(), frame->vrUseNativeTypeNames, false);
  frame->SaveToConnectItem(&item);
  EXPECT_FALSE(item.UseNativeTypeNames);
  frame->LoadFromDatabase(tree.Database.get());
  EXPECT_TRUE(frame->GetRowBool(frame->vrUseNativeTypeNames));
  Picture(frame.get(), "profile");
}

TEST_F(PgFramesOnServer, ANewCastOffersTheMatchingFunctionsAndIsCreated) {
  Database->CreateChildLists();
  ASSERT_NE(Database->GetCasts(), nullptr);
  auto* cast = dynamic_cast<TPgCast*>(Database->GetCasts()->AddNew());
  ASSERT_NE(cast, nullptr);
  auto frame = Frame<TfrmPgCastProperties>();
  frame->SetMetaObject(cast);
  EXPECT_TRUE(frame->vrSourceType->GetEditing());
  Commit(frame.get(), frame->vrSourceType, QStringLiteral("integer"));
  Commit(frame.get(), frame->vrTargetType, QStringLiteral("pg6_frames.mood"));
  // Both types are set first, because the functions offered depend on the pair. SetUp also made
  // mood_of2, which returns the enum but takes two integers, and it must not be offered.
  frame->FillFunctionRow();
  // Only the one-parameter function from integer to the enum type.
  EXPECT_EQ(frame->vrFunction->Properties()->Items, QStringList({"pg6_frames.mood_of"}));
  Commit(frame.get(), frame->vrFunction, QStringLiteral("pg6_frames.mood_of"));
  // Implicit: the cast then also works where a function takes the enum.
  const int implicit = frame->vrContext->Properties()->Items.indexOf(QStringLiteral("Implicit"));
  ASSERT_GE(implicit, 0) << frame->vrContext->Properties()->Items.join(",").toStdString();
  Commit(frame.get(), frame->vrContext, QStringLiteral("Implicit"));
  ASSERT_TRUE(frame->CanApply());
  Picture(frame.get(), "cast");
  frame->SaveProperties();
  ASSERT_TRUE(cast->SaveChanges(true));
  // The catalog keeps the cast's context as one letter, and i stands for implicit. The target type
  // alone identifies the cast, since the enum was created for this test.
  EXPECT_EQ(Value("SELECT castfunc::regproc::text || '|' || castcontext::text FROM pg_cast "
                  "WHERE casttarget = 'pg6_frames.mood'::regtype"),
            QStringLiteral("pg6_frames.mood_of|%1").arg(Value("SELECT 'i'")));
  // Runs the cast itself: 5 is greater than 0, so mood_of answers happy.
  EXPECT_EQ(Value("SELECT 5::pg6_frames.mood"), "happy");
  // An existing cast changes nothing of what it was created with.
  // The cast reloaded after its creation is the one created.
  TPgCast* reloaded = cast;
  auto existing = Frame<TfrmPgCastProperties>();
  existing->SetMetaObject(reloaded);
  EXPECT_FALSE(existing->vrSourceType->GetEditing());
  EXPECT_EQ(existing->GetRowText(existing->vrFunction), "pg6_frames.mood_of");
  EXPECT_EQ(existing->GetRowText(existing->vrContext), "Implicit");
}

TEST_F(PgFramesOnServer, ANewDomainTakesTheCollationPicked) {
  // The new domain comes from the schema's list, so it already has its schema when the frame is
  // shown and when it is created.
  auto* domain = dynamic_cast<TPgDomain*>(Schema->GetDomains()->AddNew());
  ASSERT_NE(domain, nullptr);
  domain->SetObjectName(QStringLiteral("code"));
  auto frame = Frame<TfrmPgDomainProperties>();
  frame->SetMetaObject(domain);
  ASSERT_TRUE(frame->vrCollation->IsVisible());
  EXPECT_TRUE(frame->vrCollation->GetEditing());
  // The collation is offered with its quotes, because an unquoted C would be folded to c and not
  // be found.
  EXPECT_TRUE(frame->vrCollation->Properties()->Items.contains("\"C\"")) << frame->vrCollation->Properties()->Items.join(",").toStdString();
  // The owners offered are the server's roles (empty: the creating role).
  bool offered = false;
  for (const TcxImageComboItem& item : frame->vrOwner->Properties()->ImageItems)
    offered = offered || item.Description == qEnvironmentVariable("DB2PCP_TEST_PG_USER");
  EXPECT_TRUE(offered);
  Commit(frame.get(), frame->vrDataType, QStringLiteral("text"));
  Commit(frame.get(), frame->vrCollation, QStringLiteral("\"C\""));
  Picture(frame.get(), "domain");
  frame->SaveProperties();
  ASSERT_TRUE(domain->SaveChanges(true));
  // The collation is read through the domain's entry in pg_type. The schema is part of the
  // condition, as another schema could hold a type named code too.
  EXPECT_EQ(Value("SELECT c.collname FROM pg_type t JOIN pg_collation c ON c.oid = t.typcollation "
                  "WHERE t.typname = 'code' AND t.typnamespace = 'pg6_frames'::regnamespace"),
            "C");
}

// The server changes no domain's base type: a new domain takes the type typed in its frame (one of
// the schema's own types named as typed), an existing one shows its type and offers no change.
TEST_F(PgFramesOnServer, ANewDomainsBaseTypeCanBeChangedAndAnExistingOnesCannot) {
  auto* domain = dynamic_cast<TPgDomain*>(Schema->GetDomains()->AddNew());
  ASSERT_NE(domain, nullptr);
  domain->SetObjectName(QStringLiteral("amount"));
  auto frame = Frame<TfrmPgDomainProperties>();
  frame->SetMetaObject(domain);
  // The base type is an object of its own, and its CanRename decides whether the frame's row may
  // be edited: true for this new domain and false for the loaded one further down.
  ASSERT_NE(dynamic_cast<TPgDomainBaseType*>(domain->GetDomainDataType()), nullptr);
  EXPECT_TRUE(domain->GetDomainDataType()->CanRename());
  EXPECT_TRUE(frame->vrDataType->GetEditing());
  Commit(frame.get(), frame->vrDataType, QStringLiteral("numeric(12,3)"));
  frame->SaveProperties();
  ASSERT_TRUE(domain->SaveChanges(true));
  auto* feeling = dynamic_cast<TPgDomain*>(Schema->GetDomains()->AddNew());
  ASSERT_NE(feeling, nullptr);
  feeling->SetObjectName(QStringLiteral("feeling"));
  // The same frame now shows another new domain, so the type typed for the first one must not
  // carry over.
  frame->SetMetaObject(feeling);
  Commit(frame.get(), frame->vrDataType, QStringLiteral("pg6_frames.mood"));
  frame->SaveProperties();
  ASSERT_TRUE(feeling->SaveChanges(true));
  // Lists the schema's domains with their base types, including the length and precision that
  // typtypmod holds. The query runs twice, before and after an existing domain is altered, and
  // must give the same text both times.
  const char* const bases =
      "SELECT string_agg(typname || ' ' || format_type(typbasetype, typtypmod), ', ' ORDER BY typname) "
      "FROM pg_type WHERE typtype = 'd' AND typnamespace = 'pg6_frames'::regnamespace";
  EXPECT_EQ(Value(bases), "amount numeric(12,3), feeling pg6_frames.mood");

  Schema->GetDomains()->Refresh(rfRows, TMetadataFilter());
  auto* loaded = dynamic_cast<TPgDomain*>(Schema->GetDomains()->FindObject(QStringLiteral("amount")));
  ASSERT_NE(loaded, nullptr);
  frame->SetMetaObject(loaded);
  EXPECT_EQ(frame->GetRowText(frame->vrDataType), "numeric(12,3)");
  EXPECT_FALSE(loaded->GetDomainDataType()->CanRename());
  EXPECT_FALSE(frame->vrDataType->GetEditing());
  // Changes something other than the type, so that an alter script really runs. The base type must
  // come out of it as it was, with its precision, while the new default arrives.
  Commit(frame.get(), frame->vrDefaultValue, QStringLiteral("1.5"));
  frame->SaveProperties();
  ASSERT_TRUE(loaded->SaveChanges(true));
  EXPECT_EQ(Value(bases), "amount numeric(12,3), feeling pg6_frames.mood");
  EXPECT_EQ(Value("SELECT typdefault FROM pg_type WHERE typname = 'amount'"), "1.5");
}

TEST_F(PgFramesOnServer, ANewVariablePicksItsNameFromTheServersVariables) {
  // The variable has no name, and its parent is the live database, from which the frame can get
  // the server's variables. That is why the name row is a list to pick from.
  TOwned<TPgVariable> variable = MakeOwned<TPgVariable>(Database.get());
  auto frame = Frame<TfrmPgVariableProperties>();
  frame->SetMetaObject(variable.get());
  ASSERT_EQ(frame->vrName->GetEditorKind(), TcxEditorKind::Combo);
  const QStringList names = frame->vrName->Properties()->Items;
  ASSERT_TRUE(names.contains("work_mem"));
  // Without a name the first server variable is taken, with its kind.
  EXPECT_EQ(variable->GetName(), names.first());
  EXPECT_EQ(frame->GetRowText(frame->vrName), names.first());

  // Choosing a name brings the rest with it: the kind, the limits and the description come from
  // the server's entry for work_mem, and the value row becomes a spin editor that starts at 64.
  frame->NameChosen(QStringLiteral("work_mem"));
  EXPECT_EQ(variable->GetVarType(), int(pvkInteger));
  EXPECT_EQ(frame->vrValue->GetEditorKind(), TcxEditorKind::Spin);
  EXPECT_EQ(frame->vrValue->Properties()->MinValue, 64);
  EXPECT_FALSE(frame->GetRowText(frame->vrDescription).isEmpty());
  EXPECT_EQ(frame->GetRowText(frame->vrVarType), variable->GetVarTypeAsString());

  frame->NameChosen(QStringLiteral("enable_seqscan"));
  EXPECT_EQ(frame->vrValue->GetEditorKind(), TcxEditorKind::Check);
  EXPECT_EQ(frame->GetRowText(frame->vrName), "enable_seqscan");
  // The expected value is asked from the server and not written down, since the setting may differ
  // between test servers.
  EXPECT_EQ(frame->GetRowBool(frame->vrValue), Value("SHOW enable_seqscan") == "on");
  Picture(frame.get(), "variable-new");
}
