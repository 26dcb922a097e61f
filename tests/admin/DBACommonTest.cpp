// The administration data module over a real settings file: a first start creates the profile
// tree at exit, a store in the older layout is read once and written back in the tree layout, a
// taken alias and a damaged settings file are told once without stopping the start, and uncaught
// exceptions are shown and logged (a lost connection goes to its handler when one is assigned).
#include "AdminTestSettings.h"
#include "ClassManagerScope.h"
#include "DBACoreStorage.h"
#include "DBAWindowRegistry.h"
#include "GUIApplication.h"
#include "PromptService.h"
#include "SettingsTestSupport.h"
#include "duDBACommon.h"
#include "fruSelectObjects.h"
#include "fuExtractSettings.h"
#include "vgDualList.h"
#include "uException.h"

#include <QDir>
#include <QCheckBox>
#include <QLineEdit>
#include "WizardPageControl.h"
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

// The module names its settings class by meta-object, and Qt can construct an object that way only
// through a Q_INVOKABLE constructor.
class TProfileTestSettings : public TAdminTestSettings {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TProfileTestSettings(QObject* parent = nullptr) : TAdminTestSettings(parent) {}
  // Where the older-layout fixture keeps its profiles.
  QString GetRegistryPath() const override { return QStringLiteral("\\Software\\db2pcp\\ProfileTest\\DB2"); }
};

// The module under test with only two things replaced: the settings class, which moves everything
// to the test's own registry path, and the class manager, fixed to PostgreSQL.
class TTestDBAModule : public TdmDBACommon {
  Q_OBJECT
 public:
  TTestDBAModule() : TdmDBACommon(nullptr, &QObject::staticMetaObject, {}) {}
  const QMetaObject* GetSettingsClass() const override { return &TProfileTestSettings::staticMetaObject; }
  TCommonClassManagerClass GetClassManagerClass() const override { return ClassManagerClassOf("pgsql"); }
};

// A lost connection as the database layer raises it (made where the layer's headers may be
// included).
[[noreturn]] void RaiseLostConnection();

namespace {

// Must stay equal to the path that TProfileTestSettings returns, as the tests use it to look into
// the store behind the module's back.
const QString kSettings = QStringLiteral("\\Software\\db2pcp\\ProfileTest\\DB2");

QStringList Aliases(TdmDBACommon* module) {
  QStringList aliases;
  TDBAProfiles* profiles = module->GetProfileStorage()->GetProfiles();
  for (int i = 0; i < profiles->GetCount(); ++i) aliases << profiles->GetItem(i)->GetAlias();
  return aliases;
}

QString SettingsFile() {
  return TRegistry::StorageFile(TRegRootKey::CurrentUser);
}

// Has to run before Start, which reads the file. QFile::copy does not overwrite, so the settings
// file must not exist yet.
void CopyFixture() {
  ASSERT_TRUE(QDir().mkpath(TRegistry::StorageFolder()));
  ASSERT_TRUE(QFile::copy(TEST_FIXTURES_DIR "/admin/older-profiles.ini", SettingsFile()));
  // QFile::copy also copies the permissions, so a read-only fixture would give a settings file
  // that the module could not write back to.
  QFile::setPermissions(SettingsFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Collects what goes to the log while the object lives.
class TLogCapture {
 public:
  // Qt takes a plain function as message handler, so the lambda cannot capture the object and the
  // lines live in a static list. That list is shared, hence the clearing here, and only one
  // capture should exist at a time.
  TLogCapture() {
    Lines().clear();
    FPrevious = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { Lines() << text; });
  }
  // Puts back the handler that was installed before.
  ~TLogCapture() { qInstallMessageHandler(FPrevious); }
  static QStringList& Lines() {
    static QStringList lines;
    return lines;
  }

 private:
  QtMessageHandler FPrevious;
};

// Settings come from a folder of the test, and prompts go to FScript, which is declared first
// because FScope points to it. The unique_ptr from Start stands for one run of the program: when
// it is destroyed, the module does its work at exit.
class DBACommonTest : public ConfigFolderTest {
 protected:
  std::unique_ptr<TTestDBAModule> Start() { return TdmCommon::Create<TTestDBAModule>(); }
  const QList<TAskedPrompt>& Asked() const { return FScript.Asked(); }

  TScriptedPromptService FScript;
  TPromptServiceScope FScope{&FScript};
};

}  // namespace

TEST_F(DBACommonTest, FirstStartWithoutProfilesCreatesTheTreeAtExit) {
  {
    auto module = Start();
    EXPECT_EQ(GetDBACommon(), module.get());
    EXPECT_EQ(GetProfileStorage(), module->GetProfileStorage());
    EXPECT_TRUE(Aliases(module.get()).isEmpty());
    EXPECT_TRUE(module->GetStartupWarning().isEmpty());
    QString path;
    module->GetProfileStoragePath(path);
    EXPECT_EQ(path, kSettings + "\\Storage");
  }
  EXPECT_TRUE(Asked().isEmpty());
  // The global accessors follow the life of the module: set inside the block, null after it.
  EXPECT_EQ(GetProfileStorage(), nullptr);
  TRegistry registry;
  // The tree is there even without a single profile, because it was written when the module was
  // destroyed.
  EXPECT_TRUE(registry.OpenKeyReadOnly(kSettings + "\\Storage\\servers"));
}

TEST_F(DBACommonTest, TheObjectSelectionDialogIsRegisteredWhileTheModuleLives) {
  // Clears any earlier registration, so the one seen below can only come from this start.
  UnregisterWindow(QStringLiteral("TfrmSelectVGObjects"));
  {
    auto module = Start();
    EXPECT_TRUE(IsWindowRegistered(QStringLiteral("TfrmSelectVGObjects")));
  }
  EXPECT_FALSE(IsWindowRegistered(QStringLiteral("TfrmSelectVGObjects")));
}

TEST_F(DBACommonTest, OlderLayoutIsReadOnceAndWrittenBackAsTheTree) {
  CopyFixture();
  {
    auto module = Start();
    // The second profile took a number because the alias Sales was already taken.
    EXPECT_EQ(Aliases(module.get()), QStringList({"Sales", "Sales(1)"}));
    EXPECT_EQ(module->GetProfileStorage()->GetProfiles()->GetItem(0)->GetPassword(),
              QStringLiteral("pa\u00a7s"));
    EXPECT_EQ(module->GetProfileStorage()->GetProfiles()->GetItem(1)->GetSSHPassword(), "tunnel-pw");
  }
  // The duplicate alias was told once, naming both aliases and no password.
  ASSERT_EQ(Asked().size(), 1);
  // Asked is read after the module is gone; the recorded prompts belong to the fixture and last
  // through both starts.
  const QString told = Asked().at(0).Dialog.GetContent();
  EXPECT_TRUE(told.contains("Sales -> Sales(1)")) << told.toStdString();
  EXPECT_FALSE(told.contains("tunnel-pw"));

  // The older layout is not read again: a change there no longer shows.
  {
    TRegistry registry;
    // The old keys are still in the file after the conversion. The change is made there on
    // purpose: were the old layout read again, the first alias would come back as Changed.
    ASSERT_TRUE(registry.OpenKey(kSettings + "\\Profiles\\0", false));
    registry.WriteString("Alias", "Changed");
  }
  {
    auto module = Start();
    EXPECT_EQ(Aliases(module.get()), QStringList({"Sales", "Sales(1)"}));
    EXPECT_EQ(module->GetProfileStorage()->GetProfiles()->GetItem(0)->GetPassword(),
              QStringLiteral("pa\u00a7s"));
    EXPECT_EQ(module->GetProfileStorage()->GetProfiles()->GetItem(0)->GetPort(), 5433);
  }
  // Still the one prompt of the first start: the aliases now stored differ, so there is nothing to
  // tell again.
  EXPECT_EQ(Asked().size(), 1);
}

TEST_F(DBACommonTest, DamagedSettingsFileIsSetAsideAndTheStartGoesOn) {
  ASSERT_TRUE(QDir().mkpath(TRegistry::StorageFolder()));
  {
    // The inner block closes the file, and so flushes it, before the module starts and reads it.
    QFile damaged(SettingsFile());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(
        "[Software]\ndb2pcp\\ProfileTest\\DB2\\Storage\\x=sz:1\n\x01\x02 not a setting\n[unclosed\n");
  }
  {
    auto module = Start();
    EXPECT_TRUE(module->GetProfilesLoaded());
    EXPECT_TRUE(Aliases(module.get()).isEmpty());
    // The warning names the copy that was set aside, so the user can find the old content.
    EXPECT_TRUE(module->GetStartupWarning().contains(SettingsFile() + ".damaged"))
        << module->GetStartupWarning().toStdString();
    EXPECT_TRUE(QFile::exists(SettingsFile() + ".damaged"));
  }
  ASSERT_EQ(Asked().size(), 1);
  EXPECT_EQ(Asked().at(0).Dialog.GetIcon(), TTaskDialogIcon::Warning);
}

TEST_F(DBACommonTest, UncaughtExceptionsAreShownAndLogged) {
  auto module = Start();
  TLogCapture log;
  HandleApplicationException(nullptr, EFileError("Disk full"));
  ASSERT_EQ(Asked().size(), 1);
  EXPECT_EQ(Asked().at(0).Dialog.GetContent(), "Disk full");
  EXPECT_TRUE(TLogCapture::Lines().join('\n').contains("Disk full"));

  // A lost connection is shown like any error while no one handles it...
  try {
    RaiseLostConnection();
  } catch (const std::exception& error) {
    HandleApplicationException(nullptr, error);
  }
  ASSERT_EQ(Asked().size(), 2);
  EXPECT_EQ(Asked().at(1).Dialog.GetContent(), "Connection lost");

  // ...and goes to the handler instead of the message once one is assigned; it is still logged.
  int lost = 0;
  module->OnConnectionLost = [&lost](QObject*) { ++lost; };
  // The unhandled case above has already logged the same text; without this the last check would
  // pass on that older line.
  TLogCapture::Lines().clear();
  try {
    RaiseLostConnection();
  } catch (const std::exception& error) {
    HandleApplicationException(nullptr, error);
  }
  EXPECT_EQ(lost, 1);
  // Still two prompts, those of the unhandled cases: the handler replaces the message.
  EXPECT_EQ(Asked().size(), 2);
  EXPECT_TRUE(TLogCapture::Lines().join('\n').contains("Connection lost"));
}

#include "DBACommonTest.moc"

TEST_F(DBACommonTest, ExportedProfilesAreThePickedOnesWithTheirPasswordsScrambled) {
  // The fixture gives two profiles, and the one exported below is the one with the tunnel
  // password, so the search for it in the file has something to find.
  CopyFixture();
  auto module = Start();
  QTemporaryDir out;
  const QString fileName = out.filePath("profiles.reg");
  auto wizard = CreateForm<TfmExportSettings>();
  wizard->edFileName->setText(fileName);
  // With every other group switched off, the profiles are what is left to export.
  for (QCheckBox* box : {wizard->chAppOptions, wizard->chEditorOptions, wizard->chAppearanceOptions, wizard->chForms,
                         wizard->chMRU})
    box->setChecked(false);
  wizard->GoNext();
  wizard->GoNext();
  ASSERT_EQ(wizard->GetPageControl()->GetActivePage(), wizard->tsDatabases);
  EXPECT_FALSE(wizard->GetNextAction()->isEnabled()) << "no profile picked";
  TExtraDualList* list = wizard->frmSelectDBs->GetDualList();
  ASSERT_EQ(list->GetAvailableCount(), 2);
  // An exact match, as a search for part of the name could also find other entries.
  const QList<QTreeWidgetItem*> items = list->GetLeftList()->findItems("Sales(1)", Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1);
  // The move takes the selected rows, so a row selected beforehand must not go along.
  list->GetLeftList()->clearSelection();
  items.first()->setSelected(true);
  list->MoveToSelected(false);
  EXPECT_TRUE(wizard->GetNextAction()->isEnabled());
  wizard->GoNext();
  wizard->GetReadyAction()->trigger();
  EXPECT_FALSE(wizard->mmExportLog->toPlainText().contains("Failed")) << wizard->mmExportLog->toPlainText().toStdString();

  TRegistry file(TRegRootKey::CurrentUser, fileName);
  QStringList aliases;
  // kSettings begins with a backslash, so the parts join into one path below the root key's name.
  const QString servers = "\\HKEY_CURRENT_USER" + kSettings + "\\Storage\\servers";
  ASSERT_TRUE(file.OpenKey(servers, false));
  for (const QString& server : file.GetKeyNames()) {
    // Each level opens its key in a registry object of its own, so the outer ones keep their place
    // during the loops.
    TRegistry walk(TRegRootKey::CurrentUser, fileName);
    ASSERT_TRUE(walk.OpenKey(servers + "\\" + server + "\\profiles", false));
    for (const QString& profile : walk.GetKeyNames()) {
      TRegistry one(TRegRootKey::CurrentUser, fileName);
      ASSERT_TRUE(one.OpenKey(servers + "\\" + server + "\\profiles\\" + profile, false));
      aliases << one.ReadString("alias");
    }
  }
  EXPECT_EQ(aliases, QStringList({"Sales(1)"}));
  QFile raw(fileName);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  // The raw bytes are searched, not the values read through TRegistry, so the password would be
  // found wherever it stood in the file.
  const QByteArray bytes = raw.readAll();
  EXPECT_FALSE(bytes.contains("tunnel-pw"));
  // Neither the group nor other users may read the exported file.
  EXPECT_EQ(QFile::permissions(fileName) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}
