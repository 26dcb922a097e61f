// The SQL Anywhere connection frame offscreen: the engine name makes the database optional and
// allows listing databases only when it is not blank; the start and stop switches and the engine
// name go to the options and back; the engine dialog changes host, engine and port only when it
// closes with OK on a chosen row; dblocate's listing is read as the tool prints it (a fixture) and
// the tool is run directly, never through a shell.

#include "ASAClassManager.h"
#include "ASAConnection.h"
#include "ASAEngineLocator.h"
#include "ASAObjectPropertiesFactory.h"
#include "DBAWindowRegistry.h"
#include "fruASAConnectionOptions.h"
#include "fuSelectSingleItem.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class ASAConnectionFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    RegisterASAFrames();
    Frame.reset(static_cast<TfrmASAConnectionOptions*>(
        CreateConnectionOptionsFrame(nullptr, true, TConnectionTunnels(), false, false, 0)));
  }
  void TearDown() override {
    Frame.reset();
    SetCurrentClassManager(nullptr);
  }
  TASAConnectionOptions* Options() { return static_cast<TASAConnectionOptions*>(FOptions.get()); }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TASAClassManager::ClassRef());
  std::unique_ptr<TfrmASAConnectionOptions> Frame;
  std::unique_ptr<TConnectionOptions> FOptions = Manager->CreateConnectionOptions();
};

}  // namespace

void PrintTo(const TEngineInfo& engine, std::ostream* out) {
  *out << engine.EngineName.toStdString() << '|' << engine.Address.toStdString() << '|' << engine.Port;
}

namespace {

QString Fixture(const char* name) {
  QFile file(QStringLiteral(TEST_FIXTURES_DIR "/asa/") + QLatin1String(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return QString::fromUtf8(file.readAll());
}

}  // namespace

TEST_F(ASAConnectionFrameTest, TheKindsFrameCarriesTheEngineNameAndTheStartStopSwitches) {
  ASSERT_NE(dynamic_cast<TfrmASAConnectionOptions*>(Frame.get()), nullptr);
  auto* database = qobject_cast<TfrmASAConnectionDatabase*>(Frame->GetDatabaseFrame());
  ASSERT_NE(database, nullptr) << "the database frame is the SQL Anywhere one";
  EXPECT_EQ(database->laDBName->text(), "Database name or file");

  Options()->SetHost(QStringLiteral("asa.example.org"));
  Options()->SetLogin(QStringLiteral("DBA"));
  Options()->SetEngineName(QStringLiteral("sales_srv"));
  Options()->SetAutoStartDatabase(true);
  Frame->AssignOptions(Options());
  EXPECT_EQ(Frame->edEngineName->text(), "sales_srv");
  EXPECT_TRUE(database->cbAutoStartDatabase->isChecked());
  EXPECT_FALSE(database->cbAutoStopDatabase->isChecked());
  EXPECT_FALSE(Frame->IsPasswordRequired());

  int changes = 0;
  Frame->SetChangeHandler([&changes](QObject*) { ++changes; });
  Frame->edEngineName->setText(QStringLiteral("hq"));
  database->cbAutoStopDatabase->setChecked(true);
  EXPECT_EQ(changes, 2) << "the engine name and each switch fire the frame's change";
  database->cbAutoStartDatabase->setChecked(false);
  Frame->SaveToOptions(Options());
  EXPECT_EQ(Options()->GetEngineName(), "hq");
  EXPECT_FALSE(Options()->GetAutoStartDatabase());
  EXPECT_TRUE(Options()->GetAutoStopDatabase());

  Frame->SetControlsEnabled(false);
  EXPECT_FALSE(Frame->edEngineName->isEnabled());
  EXPECT_FALSE(Frame->laEngineName->isEnabled());
  EXPECT_FALSE(database->cbAutoStartDatabase->isEnabled());
  Frame->SetControlsEnabled(true);
  EXPECT_TRUE(database->cbAutoStopDatabase->isEnabled());

  const QString folder = QStringLiteral(TEST_OUTPUT_DIR);
  QDir().mkpath(folder);
  Frame->resize(420, Frame->GetContentHeight());
  Frame->show();
  EXPECT_TRUE(Frame->grab().save(folder + QStringLiteral("/asa-connection-frame.png")));
}

// The database name is required only without an engine; blanks name no engine to list from.
TEST_F(ASAConnectionFrameTest, TheEngineNameDecidesWhetherTheDatabaseIsRequiredAndListed) {
  Frame->cbHost->setEditText(QStringLiteral("asa.example.org"));
  Frame->edPort->setValue(2638);
  Frame->edUserName->setText(QStringLiteral("DBA"));
  Frame->GetDatabaseFrame()->SetDatabaseName(QString());
  struct Case {
    const char* engine;
    bool databaseRequired;
    bool canList;
  };
  for (const Case& c : {Case{"", true, false}, Case{"sales_srv", false, true}, Case{"   ", false, false}}) {
    Frame->edEngineName->setText(QString::fromLatin1(c.engine));
    EXPECT_EQ(Frame->IsDatabaseRequired(), c.databaseRequired) << '"' << c.engine << '"';
    EXPECT_EQ(Frame->IsValid(), !c.databaseRequired) << '"' << c.engine << '"';
    EXPECT_EQ(Frame->CanListDatabases(), c.canList) << '"' << c.engine << '"';
  }
  // Nothing connects for a list while no engine is named.
  QStringList names{QStringLiteral("kept")};
  Frame->FetchDatabaseNames(names, false);
  EXPECT_EQ(names, QStringList{"kept"});
  Frame->GetDatabaseFrame()->SetDatabaseName(QStringLiteral("sales"));
  Frame->edEngineName->clear();
  EXPECT_TRUE(Frame->IsValid());
}

// OK with a row: host, engine name and port of that engine. OK without a row, no engine found, or
// Cancel: nothing changes.
TEST_F(ASAConnectionFrameTest, TheEngineDialogChangesTheFrameOnlyForAChosenRow) {
  Frame->cbHost->setEditText(QStringLiteral("typed.host"));
  Frame->edEngineName->setText(QStringLiteral("typed_engine"));
  Frame->edPort->setValue(2700);
  QList<TEngineInfo> found = {{QStringLiteral("sales_srv"), QStringLiteral("10.0.4.17"), 2638},
                              {QStringLiteral("hq"), QStringLiteral("hq.example.org"), 49152}};
  Frame->LocateEngines = [&found] { return found; };
  auto unchanged = [this] {
    EXPECT_EQ(Frame->cbHost->currentText(), "typed.host");
    EXPECT_EQ(Frame->edEngineName->text(), "typed_engine");
    EXPECT_EQ(Frame->edPort->value(), 2700);
  };
  QStringList listed;
  int pick = -1;
  bool ok = true;
  Frame->ExecuteEngineDialog = [&](TfmSelectSingleItem* dialog) {
    dialog->Search();
    listed.clear();
    for (int i = 0; i < dialog->tlItems->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = dialog->tlItems->topLevelItem(i);
      listed << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
    }
    if (pick >= 0) dialog->tlItems->topLevelItem(pick)->setSelected(true);
    EXPECT_EQ(dialog->HasSelection(), pick >= 0);
    return ok;
  };

  Frame->edEngineNamePropertiesButtonClick();
  EXPECT_EQ(listed, QStringList({"sales_srv|10.0.4.17|2638", "hq|hq.example.org|49152"}));
  unchanged();

  pick = 1;
  ok = false;
  Frame->edEngineNamePropertiesButtonClick();
  unchanged();

  found.clear();
  pick = -1;
  ok = true;
  Frame->edEngineNamePropertiesButtonClick();
  EXPECT_TRUE(listed.isEmpty());
  unchanged();

  found = {{QStringLiteral("hq"), QStringLiteral("hq.example.org"), 49152}};
  pick = 0;
  Frame->edEngineNamePropertiesButtonClick();
  EXPECT_EQ(Frame->cbHost->currentText(), "hq.example.org");
  EXPECT_EQ(Frame->edEngineName->text(), "hq");
  EXPECT_EQ(Frame->edPort->value(), 49152);
}

// A double click on a row picks it and closes the dialog with OK.
TEST_F(ASAConnectionFrameTest, ADoubleClickPicksTheRow) {
  TfmSelectSingleItem dialog(nullptr, {}, false, 24, nullptr, QStringLiteral("Select engine form"));
  dialog.AfterConstruction();
  dialog.AddEngine({QStringLiteral("sales_srv"), QStringLiteral("10.0.4.17"), 2638});
  QTreeWidgetItem* row = dialog.tlItems->topLevelItem(0);
  ASSERT_NE(row, nullptr);
  row->setSelected(true);
  emit dialog.tlItems->itemDoubleClicked(row, 0);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  TEngineInfo engine;
  ASSERT_TRUE(dialog.GetSelection(engine));
  EXPECT_EQ(engine, (TEngineInfo{QStringLiteral("sales_srv"), QStringLiteral("10.0.4.17"), 2638}));
}

TEST(ASAEngineLocator, ReadsTheEnginesDblocatePrints) {
  const QList<TEngineInfo> engines = ParseDblocateOutput(Fixture("dblocate.txt"));
  const QList<TEngineInfo> expected = {{QStringLiteral("sales_srv"), QStringLiteral("10.0.4.17"), 2638},
                                       {QStringLiteral("hq"), QStringLiteral("hq.example.org"), 49152},
                                       {QStringLiteral("archive"), QStringLiteral("192.168.7.3"), 2638},
                                       {QStringLiteral("ipv6_srv"), QStringLiteral("fe80::1"), 2639}};
  EXPECT_EQ(engines, expected);
  // Nothing before the header's dashes counts, nor a port that is no port.
  EXPECT_TRUE(ParseDblocateOutput(QStringLiteral("sales_srv 10.0.4.17:2638\n")).isEmpty());
  EXPECT_TRUE(
      ParseDblocateOutput(QStringLiteral("Name Address\n---- ----\nx host:99999\ny host:12ab\n")).isEmpty());
  EXPECT_TRUE(ParseDblocateOutput(QString()).isEmpty());
}

// The tool runs as a program with its arguments: a shell's characters in an argument reach it as
// text. A missing tool, a failing one and one that hangs give no engines.
TEST(ASAEngineLocator, RunsTheToolDirectlyAndGivesNothingWhenItFails) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString tool = dir.filePath(QStringLiteral("dblocate"));
  const QString marker = dir.filePath(QStringLiteral("marker"));
  {
    QFile script(tool);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(
        "#!/bin/sh\n"
        "case \"$1\" in\n"
        "  fail) echo 'no network' >&2; exit 3 ;;\n"
        "  hang) sleep 30 ;;\n"
        "esac\n"
        "printf 'Server Name  Address\\n-----------  -------\\n%s  10.0.0.9:2640\\n' \"$1\"\n");
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  const QString hostile = QStringLiteral("x;touch%1").arg(marker);
  const QList<TEngineInfo> engines = LocateASAEngines(tool, {hostile});
  ASSERT_EQ(engines.size(), 1);
  EXPECT_EQ(engines[0].EngineName, hostile);
  EXPECT_EQ(engines[0].Port, 2640);
  EXPECT_FALSE(QFile::exists(marker));

  EXPECT_TRUE(LocateASAEngines(tool, {QStringLiteral("fail")}).isEmpty());
  EXPECT_TRUE(LocateASAEngines(tool, {QStringLiteral("hang")}, 300).isEmpty());
  EXPECT_TRUE(LocateASAEngines(dir.filePath(QStringLiteral("absent"))).isEmpty());
}
