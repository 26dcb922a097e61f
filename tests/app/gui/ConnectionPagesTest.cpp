// The wizard's connection page with the program's DB2 environment current and real server
// environments: the source kinds offered, the SQLite source frame and validity, the DB2 target,
// a change of kind starting from that kind's defaults, the copy and switch actions, and a kind this
// program has no module for.
#include "ASAConnection.h"
#include "ComparerEnvironments.h"
#include "DB2StandIn.h"
#include "MaxConnection.h"
#include "SlConnectionOptions.h"
#include "fruASAConnectionOptions.h"
#include "fruConnectionOptions.h"
#include "fruDataComparerConnectionOptions.h"
#include "fruIbFbConnectionOptions.h"
#include "fruMaxConnectionOptions.h"
#include "fruMsConnectionOptions.h"
#include "fruServerConnectionOptions.h"
#include "fruSlConnectionOptions.h"
#include "uIbFbConnectionOptions.h"
#include "uMsSQLConnectionOptions.h"

#include <QCheckBox>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class ConnectionPagesTest : public DB2ProgramEnvironmentTest {
 protected:
  void SetUp() override {
    DB2ProgramEnvironmentTest::SetUp();
    Environments = std::make_unique<TServerEnvironmentManager>();
    Page.reset(
        CreateFrame<TfrmDataComparerConnectionOptions>(nullptr, Environments.get(), GetNullLocalizer()));
    Page->resize(520, 640);
  }
  void TearDown() override {
    Page.reset();
    Environments.reset();
    DB2ProgramEnvironmentTest::TearDown();
  }
  TfrmConnectionOptions* SourceFrame() const { return Page->GetSourceSection()->GetOptionsFrame(); }
  TfrmConnectionOptions* TargetFrame() const { return Page->GetTargetFrame(); }
  // The target's required fields, filled.
  void FillTarget() {
    TargetFrame()->cbHost->setEditText(QStringLiteral("db2.example.org"));
    TargetFrame()->edUserName->setText(QStringLiteral("db2inst1"));
    TargetFrame()->GetDatabaseFrame()->SetDatabaseName(QStringLiteral("SAMPLE"));
  }
  void SaveGrab(const QString& name) {
    Page->show();
    const QString folder = QStringLiteral(TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    Page->grab().save(folder + u'/' + name + QStringLiteral(".png"));
  }

  std::unique_ptr<TServerEnvironmentManager> Environments;
  std::unique_ptr<TfrmDataComparerConnectionOptions> Page;
};

}  // namespace

TEST_F(ConnectionPagesTest, TheSourceOffersEveryKindAndTheTargetIsDB2) {
  QStringList kinds;
  QComboBox* combo = Page->GetSourceSection()->GetServerFrame()->cbServer;
  for (int i = 0; i < combo->count(); ++i) kinds << combo->itemText(i);
  EXPECT_EQ(kinds, QStringList({"MySQL", "PostgreSQL", "Firebird", "MS SQL Server", "SQLite", "Oracle",
                                "MaxDB", "SQL Anywhere", "DB2", "ODBC / OLE DB"}));
  // Nothing chosen yet: no source frame, and an unknown name changes nothing.
  EXPECT_EQ(Page->GetSourceServerName(), "");
  Page->SetSourceServerName(QStringLiteral("Informix"));
  EXPECT_EQ(Page->GetSourceServerName(), "");
  EXPECT_EQ(SourceFrame(), nullptr);
  EXPECT_FALSE(Page->IsValid());
  // The target side has no kind to choose: it is the DB2 frame, made with the DB2 environment.
  EXPECT_EQ(Environments->GetTargetClassManager(), ProgramClassManager());
  ASSERT_NE(TargetFrame(), nullptr);
  EXPECT_NE(TargetFrame()->GetDatabaseFrame(), nullptr);
  // An empty name selects the target's kind; names match without regard to case.
  Page->SetSourceServerName(QString());
  EXPECT_EQ(Page->GetSourceServerName(), "DB2");
  Page->SetSourceServerName(QStringLiteral("mysql"));
  EXPECT_EQ(Page->GetSourceServerName(), "MySQL");
}

TEST_F(ConnectionPagesTest, ChoosingSQLiteBuildsItsFrameAndValidityFollowsTheRequiredFields) {
  FillTarget();
  Page->SetSourceServerName(QStringLiteral("SQLite"));
  ASSERT_NE(SourceFrame(), nullptr);
  EXPECT_EQ(Environments->GetSourceServerKindName(), "SQLite");
  // The SQLite module's frame: a file (no host, no user name; a database box with a browse
  // button), its encryption key masked, and the two switches.
  auto* sqlite = qobject_cast<TfrmSlConnectionOptions*>(SourceFrame());
  ASSERT_NE(sqlite, nullptr) << SourceFrame()->metaObject()->className();
  EXPECT_FALSE(sqlite->pnlServerOptions->isVisibleTo(sqlite));
  EXPECT_FALSE(sqlite->pnlCredentials->isVisibleTo(sqlite));
  ASSERT_NE(sqlite->GetDatabaseFrame(), nullptr);
  EXPECT_EQ(sqlite->GetDatabaseFrame()->ButtonCount(), 2);
  EXPECT_EQ(sqlite->edSlDatabaseKey->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(sqlite->chOpenInReadOnlyMode->isVisibleTo(sqlite));
  SaveGrab(QStringLiteral("connection-page-sqlite"));

  EXPECT_FALSE(Page->IsValid());
  Page->alFrameUpdate();
  EXPECT_FALSE(Page->GetTestConnectionAction()->isEnabled());
  SourceFrame()->GetDatabaseFrame()->SetDatabaseName(QStringLiteral("/data/source.db"));
  EXPECT_TRUE(Page->IsValid());
  // The source is valid and the user is not in its database box: the target is current.
  EXPECT_EQ(GetCurrentClassManager(), ProgramClassManager());
  Page->alFrameUpdate();
  EXPECT_TRUE(Page->GetTestConnectionAction()->isEnabled());
  // Copying needs both sides of one kind.
  EXPECT_FALSE(Page->GetCopySourceToTargetAction()->isEnabled());
  EXPECT_FALSE(Page->GetCopyCredentialsButton()->isEnabled());

  // What the page stores: each side into options of its own kind.
  sqlite->edSlDatabaseKey->setText(QStringLiteral("file key"));
  sqlite->chOpenInReadOnlyMode->setChecked(true);
  Environments->ActivateSource();
  auto sourceOptions = Environments->GetSourceClassManager()->CreateConnectionOptions();
  Environments->ActivateTarget();
  auto targetOptions = Environments->GetTargetClassManager()->CreateConnectionOptions();
  Page->SaveToOptions(sourceOptions.get(), targetOptions.get());
  auto* stored = dynamic_cast<TSlConnectionOptions*>(sourceOptions.get());
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetDatabase(), "/data/source.db");
  EXPECT_EQ(stored->GetDatabaseKey(), "file key");
  EXPECT_TRUE(stored->GetOpenInReadOnlyMode());
  EXPECT_EQ(targetOptions->GetLogin(), "db2inst1");
  EXPECT_EQ(targetOptions->GetDatabase(), "SAMPLE");

  // The database name is required: without it the page is invalid again, and the source stays
  // current (the source section failed).
  SourceFrame()->GetDatabaseFrame()->SetDatabaseName(QString());
  EXPECT_FALSE(Page->IsValid());
  EXPECT_EQ(GetCurrentClassManager(), Environments->GetSourceClassManager());
  SourceFrame()->GetDatabaseFrame()->SetDatabaseName(QStringLiteral("/data/source.db"));
  // A target lacking a required field makes the page invalid as well.
  TargetFrame()->edUserName->clear();
  EXPECT_FALSE(Page->IsValid());
}

TEST_F(ConnectionPagesTest, AFirebirdSourceStoresItsServerKindRoleAndCharacterSet) {
  FillTarget();
  Page->SetSourceServerName(QStringLiteral("Firebird"));
  auto* firebird = qobject_cast<TfrmIbFbConnectionOptions*>(SourceFrame());
  ASSERT_NE(firebird, nullptr) << (SourceFrame() ? SourceFrame()->metaObject()->className() : "no frame");
  firebird->cbProtocol->setCurrentIndex(1);
  firebird->GetDatabaseFrame()->SetDatabaseName(QStringLiteral("/data/Employee.fdb"));
  firebird->cbClientEncoding->setEditText(QStringLiteral("UTF8"));
  SaveGrab(QStringLiteral("connection-page-firebird"));
  // The embedded engine needs neither host nor login.
  EXPECT_TRUE(Page->IsValid());
  firebird->cbProtocol->setCurrentIndex(0);
  firebird->edRole->setText(QStringLiteral("Auditor"));
  Environments->ActivateSource();
  auto sourceOptions = Environments->GetSourceClassManager()->CreateConnectionOptions();
  Environments->ActivateTarget();
  auto targetOptions = Environments->GetTargetClassManager()->CreateConnectionOptions();
  Page->SaveToOptions(sourceOptions.get(), targetOptions.get());
  auto* stored = dynamic_cast<TIbFbConnectionOptions*>(sourceOptions.get());
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetServerType(), stStandard);
  EXPECT_EQ(stored->GetRoleName(), "Auditor");
  EXPECT_EQ(stored->GetClientEncoding(), "UTF8");
  EXPECT_EQ(stored->GetDatabase(), "/data/Employee.fdb");
}

TEST_F(ConnectionPagesTest, AMaxDBSourceEmbedsTheMaxDBFrameWithItsDriver) {
  // The frame asks the driver manager for its drivers: it must read the tests' ODBC configuration,
  // which it keeps for the rest of the process.
  DB2StandInConfigDir();
  FillTarget();
  Page->SetSourceServerName(QStringLiteral("MaxDB"));
  auto* maxdb = qobject_cast<TfrmMaxConnectionOptions*>(SourceFrame());
  ASSERT_NE(maxdb, nullptr) << (SourceFrame() ? SourceFrame()->metaObject()->className() : "no frame");
  EXPECT_EQ(maxdb->cbDriver->currentText(), "SAP MaxDB MaxDB");
  maxdb->cbHost->setEditText(QStringLiteral("maxdb.example.org"));
  maxdb->edUserName->setText(QStringLiteral("DBADMIN"));
  maxdb->GetDatabaseFrame()->SetDatabaseName(QStringLiteral("MAXDB1"));
  maxdb->cbDriver->setEditText(QStringLiteral("SAP MaxDB"));
  SaveGrab(QStringLiteral("connection-page-maxdb"));
  Environments->ActivateSource();
  auto sourceOptions = Environments->GetSourceClassManager()->CreateConnectionOptions();
  Environments->ActivateTarget();
  auto targetOptions = Environments->GetTargetClassManager()->CreateConnectionOptions();
  Page->SaveToOptions(sourceOptions.get(), targetOptions.get());
  auto* stored = dynamic_cast<TMaxConnectionOptions*>(sourceOptions.get());
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetDriverName(), "SAP MaxDB");
  EXPECT_EQ(stored->GetDatabase(), "MAXDB1");
}

// SQL Anywhere: the engine name makes the database optional; the start and stop switches and the
// engine name reach the stored options.
TEST_F(ConnectionPagesTest, ASQLAnywhereSourceEmbedsItsFrameWithTheEngineName) {
  FillTarget();
  Page->SetSourceServerName(QStringLiteral("SQL Anywhere"));
  auto* asa = qobject_cast<TfrmASAConnectionOptions*>(SourceFrame());
  ASSERT_NE(asa, nullptr) << (SourceFrame() ? SourceFrame()->metaObject()->className() : "no frame");
  EXPECT_EQ(Page->GetSourceSection()->GetMessage(), "");
  asa->cbHost->setEditText(QStringLiteral("asa.example.org"));
  asa->edUserName->setText(QStringLiteral("DBA"));
  asa->GetDatabaseFrame()->SetDatabaseName(QString());
  asa->edEngineName->clear();
  EXPECT_FALSE(Page->IsValid()) << "without an engine the database is required";
  asa->edEngineName->setText(QStringLiteral("sales_srv"));
  EXPECT_TRUE(Page->IsValid());
  auto* database = qobject_cast<TfrmASAConnectionDatabase*>(asa->GetDatabaseFrame());
  ASSERT_NE(database, nullptr);
  database->cbAutoStopDatabase->setChecked(true);
  SaveGrab(QStringLiteral("connection-page-sql-anywhere"));
  // The start and stop switches under the database name get their room on the page.
  EXPECT_GE(database->height(), database->sizeHint().height());
  Environments->ActivateSource();
  auto sourceOptions = Environments->GetSourceClassManager()->CreateConnectionOptions();
  Environments->ActivateTarget();
  auto targetOptions = Environments->GetTargetClassManager()->CreateConnectionOptions();
  Page->SaveToOptions(sourceOptions.get(), targetOptions.get());
  auto* stored = dynamic_cast<TASAConnectionOptions*>(sourceOptions.get());
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetEngineName(), "sales_srv");
  EXPECT_EQ(stored->GetHost(), "asa.example.org");
  EXPECT_TRUE(stored->GetDatabase().isEmpty());
  EXPECT_FALSE(stored->GetAutoStartDatabase());
  EXPECT_TRUE(stored->GetAutoStopDatabase());
}

// MS SQL Server is a source kind of its own: its frame, with the ODBC driver, saves its options.
TEST_F(ConnectionPagesTest, AnMsSQLSourceEmbedsItsFrameWithItsDriver) {
  DB2StandInConfigDir();
  FillTarget();
  Page->SetSourceServerName(QStringLiteral("MS SQL Server"));
  auto* ms = qobject_cast<TfrmMsConnectionOptions*>(SourceFrame());
  ASSERT_NE(ms, nullptr) << (SourceFrame() ? SourceFrame()->metaObject()->className() : "no frame");
  EXPECT_EQ(Page->GetSourceSection()->GetMessage(), "");
  ms->cbHost->setEditText(QStringLiteral("mssql.example.org"));
  ms->edUserName->setText(QStringLiteral("sa"));
  ms->cbProvider->setEditText(QStringLiteral("FreeTDS"));
  Environments->ActivateSource();
  auto sourceOptions = Environments->GetSourceClassManager()->CreateConnectionOptions();
  Environments->ActivateTarget();
  auto targetOptions = Environments->GetTargetClassManager()->CreateConnectionOptions();
  Page->SaveToOptions(sourceOptions.get(), targetOptions.get());
  auto* stored = dynamic_cast<TMsConnectionOptions*>(sourceOptions.get());
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetHost(), "mssql.example.org");
  EXPECT_EQ(stored->GetLogin(), "sa");
  EXPECT_EQ(stored->GetProviderType(), "FreeTDS");
}

TEST_F(ConnectionPagesTest, AChangeOfKindStartsFromThatKindsDefaults) {
  Page->SetSourceServerName(QStringLiteral("MySQL"));
  ASSERT_NE(SourceFrame(), nullptr);
  SourceFrame()->cbHost->setEditText(QStringLiteral("typed.for.mysql"));
  SourceFrame()->edUserName->setText(QStringLiteral("mysql-user"));
  Page->SetSourceServerName(QStringLiteral("PostgreSQL"));
  ASSERT_NE(SourceFrame(), nullptr);
  EXPECT_EQ(Environments->GetSourceServerKindName(), "PostgreSQL");
  EXPECT_NE(SourceFrame()->cbHost->currentText(), "typed.for.mysql");
  EXPECT_NE(SourceFrame()->edUserName->text(), "mysql-user");
  SaveGrab(QStringLiteral("connection-page-postgresql"));
}

TEST_F(ConnectionPagesTest, ADB2SourceCopiesAndSwitchesWithTheTarget) {
  Page->SetSourceServerName(QString());
  ASSERT_NE(SourceFrame(), nullptr);
  Page->alFrameUpdate();
  EXPECT_TRUE(Page->GetCopySourceToTargetAction()->isEnabled());
  EXPECT_TRUE(Page->GetSwitchTargetAndSourceAction()->isEnabled());
  EXPECT_TRUE(Page->GetCopyCredentialsButton()->isEnabled());

  SourceFrame()->cbHost->setEditText(QStringLiteral("source.host"));
  SourceFrame()->edUserName->setText(QStringLiteral("source-user"));
  SourceFrame()->edPassword->setText(QStringLiteral("source secret"));
  TargetFrame()->cbHost->setEditText(QStringLiteral("target.host"));
  TargetFrame()->edUserName->setText(QStringLiteral("target-user"));
  TargetFrame()->edPassword->setText(QStringLiteral("target secret"));

  Page->GetSwitchTargetAndSourceAction()->trigger();
  EXPECT_EQ(SourceFrame()->cbHost->currentText(), "target.host");
  EXPECT_EQ(SourceFrame()->edUserName->text(), "target-user");
  EXPECT_EQ(SourceFrame()->edPassword->text(), "target secret");
  EXPECT_EQ(TargetFrame()->cbHost->currentText(), "source.host");
  EXPECT_EQ(TargetFrame()->edPassword->text(), "source secret");
  Page->GetSwitchTargetAndSourceAction()->trigger();
  EXPECT_EQ(SourceFrame()->cbHost->currentText(), "source.host");
  EXPECT_EQ(TargetFrame()->cbHost->currentText(), "target.host");
  EXPECT_EQ(TargetFrame()->edUserName->text(), "target-user");

  Page->GetCopySourceToTargetAction()->trigger();
  EXPECT_EQ(TargetFrame()->cbHost->currentText(), "source.host");
  EXPECT_EQ(TargetFrame()->edUserName->text(), "source-user");
  EXPECT_EQ(GetCurrentClassManager(), ProgramClassManager());
}

TEST_F(ConnectionPagesTest, OracleBuildsItsConnectionFrameWithoutAMessage) {
  Page->SetSourceServerName(QStringLiteral("Oracle"));
  EXPECT_EQ(Page->GetSourceServerName(), "Oracle");
  EXPECT_NE(SourceFrame(), nullptr);
  EXPECT_EQ(Page->GetSourceSection()->GetMessage(), "");
  EXPECT_EQ(GetCurrentClassManager(), ProgramClassManager());
  // Another kind afterwards replaces the frame.
  Page->SetSourceServerName(QStringLiteral("SQLite"));
  EXPECT_NE(SourceFrame(), nullptr);
  EXPECT_EQ(Page->GetSourceSection()->GetMessage(), "");
}
