// The grant matrices offscreen on the loopback PostgreSQL and MariaDB test servers: ticking and
// unticking cells runs the model's GRANT and REVOKE statements for grantees and tables whose names
// need quoting, a reload shows what the server holds, bulk actions apply as one script, and a
// statement the server refuses is reported with the server's message (and the grid shows the
// server's state again).

#include "DBACoreFormManager.h"
#include "MetaGrantLoading.h"
#include "MyServerFixture.h"
#include "PgObjects.h"
#include "PgScratchSchema.h"
#include "fruActiveGrants.h"
#include "fruGrants.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

namespace {

// Counts the applies and whether each was the bulk one (no single posted row).
template <typename Base>
class TCountingFrame : public Base {
 public:
  using Base::Base;
  QStringList Applies;

 protected:
  void ApplyGrantChanges(QTreeWidgetItem* row) override {
    Applies << (row ? QStringLiteral("row") : QStringLiteral("script"));
    Base::ApplyGrantChanges(row);
  }
};

const QString kPgRole = QStringLiteral("\"a10 gr\"\"ant'ee\"");
const QString kPgRoleName = QStringLiteral("a10 gr\"ant'ee");
const QString kPgRole2 = QStringLiteral("\"a10 second\"");

class PgGrantMatrixTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Server = MakeOwned<TPgServer>();
    Open(QStringLiteral("a10_grants"),
         QStringLiteral("DROP ROLE IF EXISTS %1; DROP ROLE IF EXISTS %2; CREATE ROLE %1 NOLOGIN;"
                        "CREATE ROLE %2 NOLOGIN;\n"
                        "CREATE SCHEMA a10_grants;\n"
                        "CREATE TABLE a10_grants.\"Odd Tab\"\"le\" (a integer);\n"
                        "CREATE TABLE a10_grants.plain (a integer);\n")
             .arg(kPgRole, kPgRole2));
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->GetTables()->Refresh(rfRows, TMetadataFilter());
    Table = Schema->GetTables()->FindObject("Odd Tab\"le");
    ASSERT_NE(Table, nullptr);
    Grantee = FindGrantee(Database.get(), kPgRoleName);
    ASSERT_NE(Grantee, nullptr);
    Select = FindPrivilegeKind(Database.get(), QStringLiteral("SELECT"));
    Insert = FindPrivilegeKind(Database.get(), QStringLiteral("INSERT"));
    ASSERT_GE(Select, 0);
    ASSERT_GE(Insert, 0);
  }
  void TearDown() override {
    Frame.reset();
    Active.reset();
    if (Database)
      Exec(QStringLiteral("DROP SCHEMA IF EXISTS a10_grants CASCADE; DROP ROLE IF EXISTS %1; DROP ROLE IF EXISTS %2;")
               .arg(kPgRole, kPgRole2));
    PgScratchSchemaTest::TearDown();
  }
  // What the server says the role may do on the table.
  QString Has(const QString& role, const QString& privilege, const QString& table = "a10_grants.\"Odd Tab\"\"le\"") {
    return Value(QStringLiteral("SELECT has_table_privilege('%1', '%2', '%3')::text")
                     .arg(QString(role).replace("'", "''"), QString(table).replace("'", "''"), privilege));
  }
  void MakeFrame() {
    Frame.reset(new TCountingFrame<TfrmGrants>());
    Frame->AfterConstruction();
    Frame->OnApplyError = [this](TfrmCustomGrants*, const QString& message) { Errors << message; };
    Frame->resize(700, 400);
    Frame->SetObject(Table);
  }

  TMetaObject* Table = nullptr;
  TMetaObject* Grantee = nullptr;
  int Select = -1;
  int Insert = -1;
  std::unique_ptr<TCountingFrame<TfrmGrants>> Frame;
  std::unique_ptr<TfrmActiveGrants> Active;
  QStringList Errors;
};

TEST_F(PgGrantMatrixTest, TickingAndUntickingACellGrantsAndRevokesOnTheServerAndReloadsEqual) {
  MakeFrame();
  QTreeWidgetItem* row = Frame->FindRow(Grantee);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(Frame->GetCellText(row, Select), u"Non-granted");
  // PostgreSQL grants with the grant option but does not deny.
  EXPECT_TRUE(Frame->acGrantWGO->isVisible());
  EXPECT_FALSE(Frame->acDeny->isVisible());

  Frame->FocusCell(row, Frame->GetPrivilegeColumn(Select));
  QTest::keyClick(Frame->GetGrid(), Qt::Key_Space);
  EXPECT_EQ(Has(kPgRoleName, "SELECT"), u"true");
  EXPECT_EQ(Has(kPgRoleName, "INSERT"), u"false");
  EXPECT_EQ(Frame->Applies, QStringList({"row"}));

  // A second frame reads the same state from the server.
  TCountingFrame<TfrmGrants> fresh;
  fresh.AfterConstruction();
  fresh.SetObject(Table);
  EXPECT_EQ(fresh.GetCellText(fresh.FindRow(Grantee), Select), u"Granted");

  Frame->FocusCell(Frame->FindRow(Grantee), Frame->GetPrivilegeColumn(Select));
  Frame->SetCellState(gsNonGranted);
  EXPECT_EQ(Has(kPgRoleName, "SELECT"), u"false");
  Frame->Reload();
  EXPECT_EQ(Frame->GetCellText(Frame->FindRow(Grantee), Select), u"Non-granted");
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
}

TEST_F(PgGrantMatrixTest, TheFormManagerPutsTheBoundFrameOnTheTabAndTheActionsFollowTheFocusedCell) {
  RegisterGrantFrames();
  TDBAFormManager manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  Exec(QStringLiteral("GRANT SELECT ON a10_grants.\"Odd Tab\"\"le\" TO %1;").arg(kPgRole));
  QWidget editor;
  QWidget sheet(&editor);
  auto* frame = qobject_cast<TfrmGrants*>(manager.CreateGrantsFrame(Table, &editor, &sheet));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->parentWidget(), &sheet);
  EXPECT_EQ(frame->GetObject(), Table);
  QTreeWidgetItem* row = frame->FindRow(Grantee);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(frame->GetCellText(row, Select), u"Granted");

  frame->FocusCell(row, frame->GetPrivilegeColumn(Select));
  EXPECT_FALSE(frame->acGrant->isEnabled());
  EXPECT_TRUE(frame->acRevoke->isEnabled());
  EXPECT_TRUE(frame->acGrantWGO->isEnabled());
  EXPECT_TRUE(frame->acGrantOnAll->isEnabled());
  EXPECT_TRUE(frame->acEditObject->isEnabled());
  frame->FocusCell(row, 0);
  EXPECT_FALSE(frame->acGrant->isEnabled());
  EXPECT_FALSE(frame->acRevokeOnAll->isEnabled());
  EXPECT_TRUE(frame->acGrantAll->isEnabled());
  // A group row offers none of the state actions.
  frame->FocusCell(row->parent(), 0);
  for (QAction* action : {frame->acGrant, frame->acRevoke, frame->acGrantAll, frame->acGrantOnAll})
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();

  TfrmActiveGrants* active = qobject_cast<TfrmActiveGrants*>(
      manager.CreateActiveGrantsFrame(Grantee, Database.get(), &sheet, &editor));
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->GetDatabase(), Database.get());
  ASSERT_NE(active->FindRow(Table), nullptr);
  EXPECT_EQ(active->GetCellText(active->FindRow(Table), Select), u"Granted");
}

TEST_F(PgGrantMatrixTest, SpaceCyclesThroughTheStatesTheServerAllows) {
  MakeFrame();
  Frame->FocusCell(Frame->FindRow(Grantee), Frame->GetPrivilegeColumn(Insert));
  QStringList seen;
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(Frame->GetGrid(), Qt::Key_Space);
    seen << Frame->GetCellText(Frame->FindRow(Grantee), Insert);
  }
  EXPECT_EQ(seen, QStringList({"Granted", "Granted With Grant Option", "Non-granted"}));
  EXPECT_EQ(Has(kPgRoleName, "INSERT"), u"false");
}

TEST_F(PgGrantMatrixTest, GrantAllAppliesTheRowAndGrantOnAllRunsOneScriptForEveryRow) {
  MakeFrame();
  Frame->FocusCell(Frame->FindRow(Grantee), Frame->GetPrivilegeColumn(Select));
  Frame->SetRowState(gsGranted);
  for (const char* privilege : {"SELECT", "INSERT", "UPDATE", "DELETE", "TRUNCATE", "REFERENCES", "TRIGGER"})
    EXPECT_EQ(Has(kPgRoleName, privilege), u"true") << privilege;

  Frame->Applies.clear();
  Frame->FocusCell(Frame->FindRow(Grantee), Frame->GetPrivilegeColumn(Insert));
  Frame->SetColumnState(gsNonGranted);
  // One row held INSERT: that row alone is saved.
  EXPECT_EQ(Frame->Applies, QStringList({"row"}));
  EXPECT_EQ(Has(kPgRoleName, "INSERT"), u"false");

  Frame->Applies.clear();
  Frame->FocusCell(Frame->FindRow(Grantee), Frame->GetPrivilegeColumn(Insert));
  Frame->SetColumnState(gsGranted);
  EXPECT_EQ(Frame->Applies, QStringList({"script"}));
  EXPECT_EQ(Has(kPgRoleName, "INSERT"), u"true");
  EXPECT_EQ(Has("a10 second", "INSERT"), u"true");
  Frame->show();
  QApplication::processEvents();
  Frame->grab().save(QStringLiteral("/tmp/a10res/grants.png"));
  // The focus stays on the row it was on, and the grid shows the reloaded grants.
  EXPECT_EQ(Frame->GetRowObject(Frame->GetFocusedRow()), Grantee);
  EXPECT_EQ(Frame->GetCellText(Frame->FindRow(FindGrantee(Database.get(), "a10 second")), Insert), u"Granted");
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
}

TEST_F(PgGrantMatrixTest, ARefusedGrantReportsTheServersMessageAndShowsTheServersState) {
  MakeFrame();
  QTreeWidgetItem* row = Frame->FindRow(Grantee);
  ASSERT_NE(row, nullptr);
  // The role goes behind the frame's back: the GRANT cannot succeed.
  Exec(QStringLiteral("DROP ROLE %1;").arg(kPgRole));
  Frame->FocusCell(row, Frame->GetPrivilegeColumn(Select));
  Frame->SetCellState(gsGranted);
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].contains(u"does not exist")) << Errors[0].toStdString();
  EXPECT_EQ(Frame->GetLastError(), Errors[0]);
  // Reloaded from the server: nothing shows as granted.
  for (QTreeWidgetItemIterator it(Frame->GetGrid()); *it; ++it)
    if (Frame->GetRowObject(*it)) {
      EXPECT_NE(Frame->GetCellText(*it, Select), u"Granted");
    }
}

// A REVOKE of a privilege another role granted succeeds on the server and changes nothing: the
// frame reports it and shows the privilege still granted.
TEST_F(PgGrantMatrixTest, ARevokeTheServerLeavesUndoneIsReportedAndStillShownGranted) {
  Exec(QStringLiteral(
           "GRANT USAGE ON SCHEMA a10_grants TO %2;"
           "GRANT SELECT ON a10_grants.\"Odd Tab\"\"le\" TO %2 WITH GRANT OPTION; GRANT %2 TO CURRENT_USER;"
           "SET ROLE %2; GRANT SELECT ON a10_grants.\"Odd Tab\"\"le\" TO %1; RESET ROLE;")
           .arg(kPgRole, kPgRole2));
  MakeFrame();
  ASSERT_EQ(Frame->GetCellText(Frame->FindRow(Grantee), Select), u"Granted");
  Frame->FocusCell(Frame->FindRow(Grantee), Frame->GetPrivilegeColumn(Select));
  Frame->SetCellState(gsNonGranted);
  EXPECT_EQ(Has(kPgRoleName, "SELECT"), u"true");
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].contains(u"still holds SELECT (granted by \"a10 second\")"))
      << Errors[0].toStdString();
  EXPECT_EQ(Frame->GetCellText(Frame->FindRow(Grantee), Select), u"Granted");
  Exec(QStringLiteral(
           "SET ROLE %2; REVOKE SELECT ON a10_grants.\"Odd Tab\"\"le\" FROM %1; RESET ROLE;"
           "REVOKE ALL ON a10_grants.\"Odd Tab\"\"le\" FROM %2; REVOKE ALL ON SCHEMA a10_grants FROM %2;")
           .arg(kPgRole, kPgRole2));
}

// A change of several rows runs as one script: a GRANT in it that the server answers with a mere
// warning (the connected role may not pass the privilege on) is reported as well, naming the
// grantees and the privilege, and the rows show what the server holds.
TEST_F(PgGrantMatrixTest, AGrantOnAllTheServerLeavesUndoneIsReported) {
  // The table passes to another owner, who lets the connected role read it without the option.
  Exec(QStringLiteral(
      "DROP ROLE IF EXISTS \"a10 owner\"; CREATE ROLE \"a10 owner\" NOLOGIN;"
      "GRANT USAGE, CREATE ON SCHEMA a10_grants TO \"a10 owner\"; GRANT \"a10 owner\" TO CURRENT_USER;"
      "ALTER TABLE a10_grants.\"Odd Tab\"\"le\" OWNER TO \"a10 owner\";"
      "SET ROLE \"a10 owner\"; GRANT SELECT ON a10_grants.\"Odd Tab\"\"le\" TO SESSION_USER; RESET ROLE;"
      "REVOKE \"a10 owner\" FROM CURRENT_USER;"));
  MakeFrame();
  // The frame met the new owner among the grantees: the lists were read anew.
  Grantee = FindGrantee(Database.get(), kPgRoleName);
  ASSERT_NE(Frame->FindRow(Grantee), nullptr);
  Frame->FocusCell(Frame->FindRow(Grantee), Frame->GetPrivilegeColumn(Insert));
  Frame->SetColumnState(gsGranted);
  EXPECT_EQ(Frame->Applies.join(u',').toStdString(), "script");
  EXPECT_EQ(Has(kPgRoleName, "INSERT"), u"false");
  ASSERT_EQ(Errors.size(), 1) << Errors.join(u'\n').toStdString();
  EXPECT_TRUE(Errors[0].contains(QStringLiteral("a10 gr\"ant'ee")) && Errors[0].contains(u"a10 second") &&
              Errors[0].contains(u"Insert is Non-granted, not Granted"))
      << Errors[0].toStdString();
  EXPECT_EQ(Frame->GetCellText(Frame->FindRow(Grantee), Insert).toStdString(), "Non-granted");
  Exec(QStringLiteral("DROP SCHEMA a10_grants CASCADE; DROP ROLE \"a10 owner\";"));
}

TEST_F(PgGrantMatrixTest, ActiveGrantsListTheSchemasTablesWithTheGranteesStates) {
  Exec(QStringLiteral("GRANT SELECT ON a10_grants.plain TO %1 WITH GRANT OPTION;").arg(kPgRole));
  Active.reset(new TfrmActiveGrants());
  Active->AfterConstruction();
  Active->OnApplyError = [this](TfrmCustomGrants*, const QString& message) { Errors << message; };
  Active->SetDatabase(Database.get());
  Active->SetObject(Grantee);
  TMetaObject* plain = Schema->GetTables()->FindObject("plain");
  QTreeWidgetItem* row = Active->FindRow(plain);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text(2), u"a10_grants");
  EXPECT_FALSE(Active->GetGrid()->isColumnHidden(2));
  EXPECT_EQ(Active->GetCellText(row, Select), u"Granted With Grant Option");
  // A privilege of the grantee that tables do not take shows "--" and is never written.
  const int usage = FindPrivilegeKind(Database.get(), QStringLiteral("USAGE"));
  if (Active->GetPrivilegeColumn(usage) >= 0) {
    EXPECT_EQ(Active->GetCellText(row, usage), TfrmCustomGrants::NotApplicableText());
    Active->FocusCell(row, Active->GetPrivilegeColumn(usage));
    Active->CycleCurrentCell();
    EXPECT_EQ(Active->GetCellText(Active->FindRow(plain), usage), TfrmCustomGrants::NotApplicableText());
  }
  Active->FocusCell(Active->FindRow(plain), Active->GetPrivilegeColumn(Select));
  Active->SetCellState(gsNonGranted);
  EXPECT_EQ(Has(kPgRoleName, "SELECT", "a10_grants.plain"), u"false");
  Active->FocusCell(Active->FindRow(Table), Active->GetPrivilegeColumn(Insert));
  Active->SetCellState(gsGranted);
  EXPECT_EQ(Has(kPgRoleName, "INSERT"), u"true");
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();

  // Ticking the tables' box leaves only the tables; ticking the schemas' too shows both kinds.
  const QString tablesCaption = Active->FindRow(plain)->parent()->text(0);
  const QString schemasCaption = Active->FindRow(Schema)->parent()->text(0);
  ASSERT_NE(tablesCaption, schemasCaption);
  QCheckBox* tablesBox = nullptr;
  QCheckBox* schemasBox = nullptr;
  for (QCheckBox* box : Active->GetObjectTypeBoxes()) {
    if (box->text() == tablesCaption) tablesBox = box;
    if (box->text() == schemasCaption) schemasBox = box;
  }
  ASSERT_NE(tablesBox, nullptr);
  ASSERT_NE(schemasBox, nullptr);
  tablesBox->click();
  EXPECT_TRUE(Active->IsRowFiltered(Active->FindRow(plain)));
  EXPECT_FALSE(Active->IsRowFiltered(Active->FindRow(Schema)));
  schemasBox->click();
  EXPECT_TRUE(Active->IsRowFiltered(Active->FindRow(plain)));
  EXPECT_TRUE(Active->IsRowFiltered(Active->FindRow(Schema)));

  Active->resize(900, 420);
  Active->show();
  QApplication::processEvents();
  Active->grab().save(QStringLiteral("/tmp/a10res/active-grants.png"));
}

// ---------------------------------------------------------------------------------------------------

class MyGrantMatrixTest : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP TABLE IF EXISTS `a10 t``ab`; DROP USER IF EXISTS 'a10 u''x'@'%';\n"
        "CREATE TABLE `a10 t``ab` (a INT); CREATE USER 'a10 u''x'@'%';\n");
  }
  QString TearDownSQL() override {
    return QStringLiteral("DROP TABLE IF EXISTS `a10 t``ab`; DROP USER IF EXISTS 'a10 u''x'@'%';\n");
  }
  QString Privileges() {
    QString value;
    Database->GetHost()->GetSingleValue(
        QStringLiteral("SELECT COALESCE(GROUP_CONCAT(PRIVILEGE_TYPE ORDER BY PRIVILEGE_TYPE), '') FROM "
                       "information_schema.TABLE_PRIVILEGES WHERE TABLE_NAME = 'a10 t`ab' AND GRANTEE LIKE "
                       "'%a10 u%'"),
        value);
    return value;
  }
};

TEST_F(MyGrantMatrixTest, TickingAndUntickingACellGrantsAndRevokesOnTheServer) {
  auto* space = static_cast<TMetaObject*>(Database->GetDefaultNameSpace());
  ASSERT_NE(space, nullptr);
  TMetaObjectList* tables = dynamic_cast<TMetaObjectList*>(space->FindChildListByItemClass(
      static_cast<TDBACoreClassManager*>(GetCurrentClassManager())->ClassMethods()->GetTableClass(), false));
  ASSERT_NE(tables, nullptr);
  tables->Refresh(rfRows, TMetadataFilter());
  TMetaObject* table = tables->FindObject("a10 t`ab");
  ASSERT_NE(table, nullptr);
  TMetaObject* user = FindGrantee(Database.get(), QStringLiteral("'a10 u''x'@'%'"));
  if (!user) user = FindGrantee(Database.get(), QStringLiteral("a10 u'x@%"));
  if (!user) user = FindGrantee(Database.get(), QStringLiteral("a10 u'x"));
  ASSERT_NE(user, nullptr);
  const int select = FindPrivilegeKind(Database.get(), QStringLiteral("SELECT"));
  const int insert = FindPrivilegeKind(Database.get(), QStringLiteral("INSERT"));

  TCountingFrame<TfrmGrants> frame;
  frame.AfterConstruction();
  QStringList errors;
  frame.OnApplyError = [&](TfrmCustomGrants*, const QString& message) { errors << message; };
  frame.SetObject(table);
  QTreeWidgetItem* row = frame.FindRow(user);
  ASSERT_NE(row, nullptr);
  frame.FocusCell(row, frame.GetPrivilegeColumn(select));
  frame.SetCellState(gsGranted);
  frame.FocusCell(frame.FindRow(user), frame.GetPrivilegeColumn(insert));
  frame.SetCellState(gsGranted);
  EXPECT_EQ(Privileges(), u"INSERT,SELECT");
  frame.Reload();
  EXPECT_EQ(frame.GetCellText(frame.FindRow(user), select), u"Granted");
  frame.FocusCell(frame.FindRow(user), frame.GetPrivilegeColumn(select));
  frame.SetCellState(gsNonGranted);
  EXPECT_EQ(Privileges(), u"INSERT");
  frame.FocusCell(frame.FindRow(user), frame.GetPrivilegeColumn(select));
  frame.SetRowState(gsNonGranted);
  EXPECT_EQ(Privileges(), u"");

  // The base grant modes: grant and revoke only, in the actions, the cell editor and the cycle.
  EXPECT_EQ(frame.GetGrantModes(), 0b0011);
  EXPECT_TRUE(frame.acGrant->isVisible());
  EXPECT_TRUE(frame.acRevokeOnAll->isVisible());
  EXPECT_FALSE(frame.acGrantWGO->isVisible());
  EXPECT_FALSE(frame.acDenyAll->isVisible());
  frame.show();
  frame.FocusCell(frame.FindRow(user), frame.GetPrivilegeColumn(select));
  QTest::keyClick(frame.GetGrid(), Qt::Key_F2);
  auto* combo = frame.GetGrid()->viewport()->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  QStringList offered;
  for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
  EXPECT_EQ(offered, QStringList({"Non-granted", "Granted"}));
  combo->setCurrentIndex(1);
  emit combo->activated(1);
  QApplication::processEvents();
  EXPECT_EQ(Privileges(), u"SELECT");
  frame.FocusCell(frame.FindRow(user), frame.GetPrivilegeColumn(select));
  QTest::keyClick(frame.GetGrid(), Qt::Key_Space);
  EXPECT_EQ(Privileges(), u"");
  EXPECT_EQ(frame.GetCellText(frame.FindRow(user), select), u"Non-granted");
  EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// A grants frame with the grant modes the test gives (the test servers do not deny).
class TModesFrame : public TfrmGrants {
 public:
  quint8 Modes = 0b1111;
  // Stands for the focused row's grantee (PostgreSQL's PUBLIC, which takes no grant option, is
  // not a row of the matrix).
  TMetaObject* Stand = nullptr;
  TMetaObject* GetGrantee() override { return Stand ? Stand : TfrmGrants::GetGrantee(); }

 protected:
  void AfterLoadObject() override {
    TfrmGrants::AfterLoadObject();
    FGrantModes = Modes;
    SetActionVisibility();
  }
};

// The states the space key would go through from Non-granted on the row's cell (not applied).
QStringList Cycle(TfrmCustomGrants& frame, QTreeWidgetItem* row, int kind) {
  frame.FocusCell(row, frame.GetPrivilegeColumn(kind));
  QStringList states;
  int state = gsNonGranted;
  do {
    state = frame.NextGrantState(state);
    states << QString::number(state);
  } while (state != gsNonGranted && states.size() < 6);
  return states;
}

QStringList EditorChoices(TfrmCustomGrants& frame, QTreeWidgetItem* row, int kind) {
  frame.FocusCell(row, frame.GetPrivilegeColumn(kind));
  QTest::keyClick(frame.GetGrid(), Qt::Key_F2);
  QStringList offered;
  if (auto* combo = frame.GetGrid()->viewport()->findChild<QComboBox*>())
    for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
  QTest::keyClick(frame.GetGrid()->viewport()->focusWidget() ? frame.GetGrid()->viewport()->focusWidget()
                                                              : frame.GetGrid(),
                  Qt::Key_Escape);
  // The closed editor goes now, so that the next look finds the next one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return offered;
}

TEST_F(PgGrantMatrixTest, DenyModesOfferDenyAndAGranteeWithoutTheGrantOptionCyclesPastIt) {
  TModesFrame frame;
  frame.AfterConstruction();
  frame.resize(700, 400);
  frame.show();
  frame.SetObject(Table);
  QTreeWidgetItem* role = frame.FindRow(Grantee);
  TMetaObject* publicGrantee = Database->GetPublicGrantee();
  ASSERT_NE(role, nullptr);
  ASSERT_NE(publicGrantee, nullptr);
  for (QAction* action : {frame.acDeny, frame.acDenyAll, frame.acDenyOnAll, frame.acGrantWGO})
    EXPECT_TRUE(action->isVisible()) << action->objectName().toStdString();

  // All four modes: a role goes through every state; PUBLIC takes no grant option.
  EXPECT_EQ(Cycle(frame, role, Select), QStringList({"1", "2", "3", "0"}));
  EXPECT_EQ(EditorChoices(frame, role, Select),
            QStringList({"Non-granted", "Granted", "Granted With Grant Option", "Denied"}));
  frame.Stand = publicGrantee;
  EXPECT_EQ(Cycle(frame, role, Select), QStringList({"1", "3", "0"}));
  EXPECT_EQ(EditorChoices(frame, role, Select), QStringList({"Non-granted", "Granted", "Denied"}));
  // The state actions follow the focused cell's grantee.
  frame.FocusCell(role, frame.GetPrivilegeColumn(Insert));
  frame.FocusCell(role, frame.GetPrivilegeColumn(Select));
  EXPECT_TRUE(frame.acDeny->isEnabled());
  EXPECT_FALSE(frame.acGrantWGO->isEnabled());
  frame.Stand = nullptr;

  // Without the grant-option mode every grantee cycles 0, 1, 3, 0; without deny 0, 1, 0.
  frame.Modes = 0b1011;
  frame.SetObject(nullptr);
  frame.SetObject(Table);
  role = frame.FindRow(Grantee);
  EXPECT_FALSE(frame.acGrantWGO->isVisible());
  EXPECT_TRUE(frame.acDenyOnAll->isVisible());
  EXPECT_EQ(Cycle(frame, role, Select), QStringList({"1", "3", "0"}));
  frame.Modes = 0b0011;
  frame.SetObject(nullptr);
  frame.SetObject(Table);
  EXPECT_FALSE(frame.acDeny->isVisible());
  EXPECT_EQ(Cycle(frame, frame.FindRow(Grantee), Select), QStringList({"1", "0"}));
  // Nothing reached the server.
  EXPECT_EQ(Has(kPgRoleName, "SELECT"), u"false");
}

TEST_F(PgGrantMatrixTest, ApplyingSeveralRowsWithoutADatabaseFailsClearlyAndGrantsNothing) {
  MakeFrame();
  Frame->SetDatabase(nullptr);
  Frame->Applies.clear();
  Frame->FocusCell(Frame->FindRow(Grantee), Frame->GetPrivilegeColumn(Insert));
  Frame->SetColumnState(gsGranted);
  EXPECT_EQ(Frame->Applies, QStringList({"script"}));
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].contains(u"no database is selected")) << Errors[0].toStdString();
  EXPECT_EQ(Has(kPgRoleName, "INSERT"), u"false");
  EXPECT_EQ(Has("a10 second", "INSERT"), u"false");
}

}  // namespace
