// The option frames of the MySQL table maintenance commands, the connection frame (every field
// round-trips, and what it saved connects to the loopback MariaDB server) and the profile frame's
// default table engine. Each frame is also saved as a picture under /tmp.

#include <gtest/gtest.h>

#include "DBAMySQLCommands.h"
#include "DBAMySQLHost.h"
#include "MyMetaSupport.h"
#include "RealConnections.h"
#include "fruMyConnectionOptions.h"
#include "fruMyProfileProperties.h"
#include "fruMyTableCommandProperties.h"
#include "uMySQLConnection.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>

#include <memory>

namespace {

// The packed numbers keep version order, which the range check below relies on: V(4, 1, 22) is
// 4012200, below V(5, 0, 0) at 5000000, and V(5, 7, 0) is 5070000.
constexpr int V(int major, int minor, int release) {
  return major * 1000000 + minor * 10000 + release * 100;
}

// Puts a value into a row through the grid's own commit. The options object gets it only when the
// test then calls one of the frame's save methods.
void Commit(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QVariant& value) {
  frame->Grid()->CommitValue(row, value);
}

// The width is fixed at 420 and the caller picks the height. The name "repair-table-options" gives
// /tmp/my4-repair-table-options.png; save() returns false if the file cannot be written, so the
// tests need a writable /tmp.
void SavePicture(QWidget* frame, const char* name, int height) {
  frame->resize(420, height);
  EXPECT_TRUE(frame->grab().toImage().save(QStringLiteral("/tmp/my4-%1.png").arg(QLatin1String(name))));
}

}  // namespace

// Runs the same edits against a server that has FOR UPGRADE and one that lacks it. Flags set
// before SetObject test the loading, and the commits after it test the saving.
TEST(MyCommandFrames, CheckOptionsRoundTripAndForUpgradeOnlyWhereOffered) {
  TMyKindScope kind;
  for (const int version : {V(5, 7, 0), V(4, 1, 22)}) {
    TMyMetaTree tree(version);
    TMyCheckTableCommandOptions options;
    // The database ties the options to the tree's server version, on which the visibility of the
    // FOR UPGRADE row depends.
    options.SetDatabase(tree.Database.get());
    options.Medium = true;
    options.ForUpgrade = true;
    // Declared after the tree and the options, so the frame is destroyed while the objects it
    // shows still exist.
    auto frame =
        std::unique_ptr<TfrmMyCheckTableCommandProperties>(CreateFrame<TfrmMyCheckTableCommandProperties>());
    frame->SetObject(&options);
    const bool offered = version >= V(5, 0, 0);
    EXPECT_EQ(frame->vrForUpdate->IsVisible(), offered) << version;
    // On 4.1.22 the row reads false although the option was set to true above.
    EXPECT_EQ(frame->GetRowBool(frame->vrForUpdate), offered);
    EXPECT_TRUE(frame->GetRowBool(frame->vrMedium));
    Commit(frame.get(), frame->vrQuick, true);
    // Medium goes from true to false, so saving has to clear flags as well as set them; Fast and
    // Extended are never touched and must stay false.
    Commit(frame.get(), frame->vrMedium, false);
    Commit(frame.get(), frame->vrChanged, true);
    frame->SaveProperties();
    EXPECT_TRUE(options.Quick);
    EXPECT_FALSE(options.Medium);
    EXPECT_TRUE(options.Changed);
    EXPECT_FALSE(options.Fast);
    EXPECT_FALSE(options.Extended);
    // On the older server the save itself clears the flag that was true at the start.
    EXPECT_EQ(options.ForUpgrade, offered) << "never asked of a server without it";
    QString text;
    options.GetOptionsText(text);
    // The text has a fixed order with FOR UPGRADE first, and Medium leaves no trace because it was
    // switched off.
    EXPECT_EQ(text, offered ? "FOR UPGRADE QUICK CHANGED" : "QUICK CHANGED") << text.toStdString();
    if (offered) SavePicture(frame.get(), "check-table-options", 190);
  }
}

TEST(MyCommandFrames, RepairAndLogSwitchOptionsRoundTrip) {
  TMyRepairTableCommandOptions repair;
  // Only UseFrm starts as true, so the two reads after SetObject tell a loaded value from a
  // default one.
  repair.UseFrm = true;
  auto frame =
      std::unique_ptr<TfrmMyRepairTableCommandProperties>(CreateFrame<TfrmMyRepairTableCommandProperties>());
  frame->SetObject(&repair);
  EXPECT_TRUE(frame->GetRowBool(frame->vrUseFRM));
  EXPECT_FALSE(frame->GetRowBool(frame->vrNoWriteToBinLog));
  Commit(frame.get(), frame->vrNoWriteToBinLog, true);
  Commit(frame.get(), frame->vrExtended, true);
  Commit(frame.get(), frame->vrUseFRM, false);
  frame->SaveProperties();
  EXPECT_TRUE(repair.NoWriteToBinLog);
  EXPECT_TRUE(repair.Extended);
  EXPECT_FALSE(repair.UseFrm);
  EXPECT_FALSE(repair.Quick);
  SavePicture(frame.get(), "repair-table-options", 120);

  TMyOptimizeTableCommandOptions optimize;
  // This frame has only the log switch to offer and is used here with the optimize options.
  auto log = std::unique_ptr<TfrmMyCustomTableCommandWithLogProperties>(
      CreateFrame<TfrmMyCustomTableCommandWithLogProperties>());
  log->SetObject(&optimize);
  Commit(log.get(), log->vrNoWriteToBinLog, true);
  log->SaveProperties();
  EXPECT_TRUE(optimize.NoWriteToBinLog);
}

TEST(MyCommandFrames, BackupRestoreNeedsAPathChosenOrTyped) {
  TMyBackupRestoreTableCommandOptions options;
  auto frame = std::unique_ptr<TfrmMyBackupRestoreTableCommandProperties>(
      CreateFrame<TfrmMyBackupRestoreTableCommandProperties>());
  frame->SetObject(&options);
  // A new options object has no path, and without one the command cannot be applied.
  EXPECT_FALSE(frame->CanApply());
  QString started;
  // Replaces the folder dialog, so no modal window blocks the test. Returning true means that a
  // folder was chosen, and the third parameter carries it back.
  frame->dlgBrowseFolder = [&started](QWidget*, const QString& start, QString& folder) {
    started = start;
    folder = QStringLiteral("/var/backups/db/");
    return true;
  };
  frame->vrPathEditPropertiesButtonClick();
  EXPECT_EQ(frame->GetRowText(frame->vrPath), "/var/backups/db/");
  EXPECT_TRUE(frame->CanApply());
  // A cancelled dialog keeps what was typed, and starts where the row points.
  Commit(frame.get(), frame->vrPath, QStringLiteral("/srv/typed"));
  frame->dlgBrowseFolder = [&started](QWidget*, const QString& start, QString&) {
    started = start;
    // False stands for a cancelled dialog; the folder parameter is left untouched.
    return false;
  };
  frame->vrPathEditPropertiesButtonClick();
  EXPECT_EQ(started, "/srv/typed");
  EXPECT_EQ(frame->GetRowText(frame->vrPath), "/srv/typed");
  frame->SaveProperties();
  EXPECT_EQ(options.Path, "/srv/typed");
  // Blanks alone count as no path.
  Commit(frame.get(), frame->vrPath, QStringLiteral("   "));
  EXPECT_FALSE(frame->CanApply());
}

TEST(MyConnectionFrame, EveryFieldRoundTripsAndTheSavedOptionsConnect) {
  TMyKindScope kind;
  auto frame = std::make_unique<TfrmMyConnectionOptions>(nullptr, true, ctSSH | ctHTTP, true, true, 0);
  TMyConnectionOptions options;
  // The values are picked to show damage: 3307 is not MySQL's default port 3306, and the quotes
  // and the semicolon would suffer if the values were quoted or joined on the way.
  options.SetHost(QStringLiteral("db.example.org"));
  options.SetPort(3307);
  options.SetLogin(QStringLiteral("app'user"));
  options.SetPassword(QStringLiteral("p@ss;w\"rd"));
  options.SetDatabase(QStringLiteral("shop"));
  options.SetClientEncoding(QStringLiteral("latin1"));
  options.SetAllowOldPassword(true);
  frame->AssignOptions(&options);
  EXPECT_TRUE(frame->chAllowOldPassword->isChecked());
  EXPECT_EQ(frame->edPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(frame->edPort->value(), 3307);
  // Starts empty, so whatever equals the original below can only have come through the frame.
  TMyConnectionOptions saved;
  frame->SaveToOptions(&saved);
  EXPECT_EQ(saved.GetHost(), options.GetHost());
  EXPECT_EQ(saved.GetPort(), 3307);
  EXPECT_EQ(saved.GetLogin(), options.GetLogin());
  EXPECT_EQ(saved.GetPassword(), options.GetPassword());
  EXPECT_EQ(saved.GetDatabase(), options.GetDatabase());
  // The module always speaks utf8 (utf8mb4) with the server: there is no encoding to choose.
  EXPECT_TRUE(frame->pnlClientEncoding->isHidden());
  EXPECT_TRUE(saved.GetAllowOldPassword());
  frame->chAllowOldPassword->setChecked(false);
  // Saves into the same object, whose flag is now true, so the save must write false and not
  // merely skip an unchecked box.
  frame->SaveToOptions(&saved);
  EXPECT_FALSE(saved.GetAllowOldPassword());

  // Disabled with host and port.
  frame->SetControlsEnabled(false);
  EXPECT_FALSE(frame->chAllowOldPassword->isEnabled());
  EXPECT_FALSE(frame->cbHost->isEnabled());
  frame->SetControlsEnabled(true);
  EXPECT_TRUE(frame->chAllowOldPassword->isEnabled());
  frame->show();
  SavePicture(frame.get(), "connection-options", frame->GetContentHeight() + 20);

  // The skip leaves the test here, after all checks that need no server have run.
  if (!HasMySQLTestServer()) GTEST_SKIP() << "no MariaDB test server";
  TMyConnectionOptions test;
  SetMySQLTestOptions(&test);
  frame->AssignOptions(&test);
  // The database is declared after its parent server and is therefore destroyed before it.
  auto server = MakeOwned<TMyServer>();
  auto database = MakeOwned<TMyDatabase>();
  database->SetParent(server.get());
  // Connects with what the frame wrote, not with the test options themselves, so a field lost in
  // the frame would show as a failed connection.
  frame->SaveToOptions(database->GetHost()->GetConnectionOptions());
  database->SetObjectName(test.GetDatabase());
  database->Connect();
  EXPECT_TRUE(database->GetConnected());
  database->Disconnect();
}

TEST(MyProfileFrame, TheDefaultTableEngineRoundTrips) {
  TMyKindScope kind;
  // Made with new rather than CreateFrame, so AfterConstruction has to be called by hand before
  // the rows are used.
  auto frame = std::unique_ptr<TfrmMyProfileProperties>(new TfrmMyProfileProperties());
  frame->AfterConstruction();
  EXPECT_EQ(frame->vrDefaultTableEngine->Properties()->Items, QStringList({"InnoDB", "MyISAM"}));
  TMyConnectItem item;
  item.DefaultEngine = QStringLiteral("MyISAM");
  frame->LoadFromConnectItem(&item);
  EXPECT_EQ(frame->GetRowText(frame->vrDefaultTableEngine), "MyISAM");
  Commit(frame.get(), frame->vrDefaultTableEngine, QStringLiteral("InnoDB"));
  frame->SaveToConnectItem(&item);
  EXPECT_EQ(item.DefaultEngine, "InnoDB");

  TMyMetaTree tree(V(5, 7, 0));
  // The row still holds InnoDB from the first half, so reading MyISAM afterwards proves that the
  // load replaced it.
  tree.Database->SetDefaultEngine(QStringLiteral("MyISAM"));
  frame->LoadFromDatabase(tree.Database.get());
  EXPECT_EQ(frame->GetRowText(frame->vrDefaultTableEngine), "MyISAM");
  Commit(frame.get(), frame->vrDefaultTableEngine, QStringLiteral("InnoDB"));
  frame->SaveToDatabase(tree.Database.get());
  EXPECT_EQ(tree.Database->GetDefaultEngine(), "InnoDB");
  SavePicture(frame.get(), "profile-properties", 300);
}
