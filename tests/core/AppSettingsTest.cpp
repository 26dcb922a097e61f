/*
 * Tests the settings of a program built on the common classes: their paths and defaults, the list
 * of language files, storage in the registry and the data module that ties them together. The test
 * classes name the class of the next group, so one settings class brings its own options,
 * properties and localization. One test runs this program again to read the stored values in a
 * second process. In the data module tests the order matters: store a language, create the module,
 * scan the folder, then load, because loading applies the stored index to the scanned list.
 */
#include "CommonAppSettings.h"
#include "SettingsTestSupport.h"
#include "duCommon.h"
#include "uLocalizer.h"
#include "uRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

// ---------------------------------------------------------------------------------------------------
// A program's settings and data module, as the upper layers declare them

class TTestLocalization : public TAppLocalization {
  Q_OBJECT
 public:
  // Qt can create an object from its meta object only through an invokable constructor, so
  // Q_INVOKABLE has to stay on the classes that are created by class.
  Q_INVOKABLE explicit TTestLocalization(QObject* parent = nullptr) : TAppLocalization(parent) {}
};

class TTestAppProperties : public TCommonAppProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TTestAppProperties(QObject* parent = nullptr) : TCommonAppProperties(parent) {}

 protected:
  // Read by the base class to choose the group it creates. A virtual call from the base
  // constructor would not reach this override, so the choice has to be made after construction.
  const QMetaObject* GetLocalizationClass() const override { return &TTestLocalization::staticMetaObject; }
};

// The property name Common becomes a step in the registry path, as in Options\Common\DataImport,
// so renaming it would move the stored values.
class TTestOptions : public TCommonOptions {
  Q_OBJECT
  Q_PROPERTY(TCommonAppProperties* Common READ GetProperties CONSTANT)
 public:
  Q_INVOKABLE explicit TTestOptions(QObject* parent = nullptr) : TCommonOptions(parent) {}

 protected:
  const QMetaObject* GetPropertiesClass() const override { return &TTestAppProperties::staticMetaObject; }
};

class TTestAppSettings : public TCommonAppSettings {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TTestAppSettings(QObject* parent = nullptr) : TCommonAppSettings(parent) {}
  const QMetaObject* GetOptionsClass() const override { return &TTestOptions::staticMetaObject; }
  QString GetProductName() const override { return QStringLiteral("Test Product"); }
  QString GetFullProductName() const override { return QStringLiteral("Test Product for Tests"); }
  QString GetProductPageName() const override { return QStringLiteral("testproduct"); }
  // This and the part name below become the last two steps of the registry path and of the data
  // folder: \P\Q and /P/Q/.
  QString GetRegistryProductName() const override { return QStringLiteral("P"); }
  QString GetRegistryPartName() const override { return QStringLiteral("Q"); }
};

class TTestClassManager : public TCommonClassManager {
  VG_CLASS(TTestClassManager, TCommonClassManager)
 public:
  void GetServerKindId(QString& id) override { id = QStringLiteral("db2"); }
};

class TTestCommandRegistry : public TVGCommandRegistry {
  VG_CLASS(TTestCommandRegistry, TVGCommandRegistry)
 public:
  using TVGCommandRegistry::TVGCommandRegistry;
};

// TdmCommon takes the classes for settings, class manager and command registry from these
// overrides. The first two objects live as long as the module; a command registry is made on a
// call of CreateCommandRegistry and belongs to the caller.
class TTestDataModule : public TdmCommon {
  Q_OBJECT
 public:
  const QMetaObject* GetSettingsClass() const override { return &TTestAppSettings::staticMetaObject; }
  TCommonClassManagerClass GetClassManagerClass() const override {
    return TCommonClassManagerClass::Of<TTestClassManager>();
  }
  TVGCommandRegistryClass GetCommandRegistryClass() const override {
    return CommandRegistryClassOf<TTestCommandRegistry>();
  }
};

namespace {

const QString kLanguagesFixtures = QStringLiteral(TEST_FIXTURES_DIR "/languages/");

TAppLocalization* Multilingual(TCommonAppSettings* settings) {
  return settings->GetOptions()->GetProperties()->GetMultilingual();
}

// ASSERT needs a void function, and its failure leaves just this helper, not the test that called
// it. The file is closed and flushed when the QFile goes out of scope.
void WriteFile(const QString& fileName, const QByteArray& content) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
  file.write(content);
}

// "name=file name without folder" for each language, in order.
QStringList LanguageEntries(const TAppLanguages* languages) {
  QStringList entries;
  for (int i = 0; i < languages->GetCount(); ++i)
    entries << languages->GetItem(i)->GetName() + u'=' +
                   QFileInfo(languages->GetItem(i)->GetFileName()).fileName();
  return entries;
}

// The values the round trip between two processes changes, in one line.
QString StoredValuesLine(TCommonAppSettings* settings) {
  TCommonAppProperties* properties = settings->GetOptions()->GetProperties();
  // The two free texts go in through one arg call, so a percent sign in the date format cannot be
  // taken for the next placeholder.
  return QStringLiteral("STORED active=%1 autosave=%2 emptynull=%3 date=%4 null=%5")
      .arg(settings->GetActiveLanguage())
      .arg(properties->GetDataExport()->GetAutoSaveFormat())
      .arg(properties->GetDataImport()->GetEmptyValuesInterpretedAsNull())
      .arg(properties->GetDataExport()->GetFormats()->GetDateFormat(),
           properties->GetDataImport()->GetFormats()->GetNullString());
}

// XDG_DATA_HOME is process-wide, so each test points it at its own folder and TearDown puts the
// old value back before the base class cleans up.
class AppSettingsTest : public ConfigFolderTest {
 protected:
  void SetUp() override {
    ConfigFolderTest::SetUp();
    ASSERT_TRUE(FDataDir.isValid());
    FOldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", FDataDir.path().toUtf8());
  }
  void TearDown() override {
    // A variable that was unset comes back empty, which the XDG rules treat the same way.
    qputenv("XDG_DATA_HOME", FOldData);
    ConfigFolderTest::TearDown();
  }
  QString DataPath() const { return FDataDir.path(); }

 private:
  QTemporaryDir FDataDir;
  QByteArray FOldData;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Identity, paths and option groups

TEST_F(AppSettingsTest, RegistryRecentsAndDataPathsFollowCompanyProductAndPart) {
  TTestAppSettings settings;  // a plain constructor: construction completes on first use
  EXPECT_EQ(settings.GetRegistryPath(), "\\Software\\db2pcp\\P\\Q");
  EXPECT_EQ(GetRecentsPath(&settings), "\\Software\\db2pcp\\P\\Q\\Recents");
  EXPECT_EQ(settings.GetStoragePath(), settings.GetRegistryPath());
  EXPECT_EQ(settings.GetRootKey(), TRegRootKey::CurrentUser);

  const QString appData = settings.GetAppDataFolder();
  EXPECT_EQ(appData, DataPath() + "/db2pcp/P/Q/");
  EXPECT_TRUE(appData.endsWith(u'/'));
  EXPECT_FALSE(QDir(appData).exists()) << "the folder is not created by asking for it";

  EXPECT_TRUE(settings.GetTipsFileName().endsWith("/tips.txt"));
  EXPECT_EQ(settings.GetProductTitleName(), "Test Product");
  EXPECT_EQ(settings.GetHelpTopic(7), "");
}

TEST_F(AppSettingsTest, DocumentsDataFolderIsMadeWhenAskedFor) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QByteArray oldHome = qgetenv("HOME");
  // The documents folder is looked up under HOME, so without this the call would create a folder
  // in the real home directory.
  qputenv("HOME", home.path().toUtf8());
  TTestAppSettings settings;
  const QString folder = settings.GetDocumentsDataFolder();
  qputenv("HOME", oldHome);
  EXPECT_TRUE(folder.startsWith(home.path() + u'/')) << folder.toStdString();
  // Ends with the product part P alone; the part name Q belongs to the data folder, not to this
  // one.
  EXPECT_TRUE(folder.endsWith(QStringLiteral("/P/"))) << folder.toStdString();
  EXPECT_TRUE(QDir(folder).exists());
}

TEST_F(AppSettingsTest, DescendantsChooseTheGroupClassesAndDefaultsAreInPlace) {
  const std::unique_ptr<TCommonAppSettings> settings = CreateAppSettings(&TTestAppSettings::staticMetaObject);
  TCommonOptions* options = settings->GetOptions();
  EXPECT_TRUE(qobject_cast<TTestOptions*>(options));
  EXPECT_TRUE(qobject_cast<TTestAppProperties*>(options->GetProperties()));
  EXPECT_TRUE(qobject_cast<TTestLocalization*>(options->GetProperties()->GetMultilingual()));

  TCommonAppProperties* properties = options->GetProperties();
  EXPECT_EQ(settings->GetActiveLanguage(), -1);
  EXPECT_TRUE(properties->GetMultilingual()->GetLanguagesFolder().endsWith("/Languages/"));
  EXPECT_TRUE(properties->GetDataExport()->GetAutoSaveFormat());
  EXPECT_EQ(properties->GetDataExport()->GetFormats()->GetIntegerFormat(), "#,###,##0");
  EXPECT_TRUE(properties->GetDataImport()->GetEmptyValuesInterpretedAsNull());
  EXPECT_EQ(properties->GetDataImport()->GetFormats()->GetNullString(), ";NULL");
  EXPECT_EQ(properties->GetDataImport()->GetFormats()->GetIntegerFormat(), "");

  // Only settings classes with an invokable constructor can be created by class.
  EXPECT_THROW(CreateAppSettings(&TCommonOptions::staticMetaObject), EInvalidArgument);
  EXPECT_THROW(CreateAppSettings(&TCommonAppSettings::staticMetaObject), EInvalidArgument);
}

TEST_F(AppSettingsTest, AssigningOptionsCopiesEveryGroupIntoTheOwnedOnes) {
  TTestAppSettings source;
  TAppLocalization* sourceLanguages = Multilingual(&source);
  // The source gets three languages and values other than the defaults, so an equal result cannot
  // come from a target that was left alone.
  sourceLanguages->SetLanguagesFolder(kLanguagesFixtures);
  sourceLanguages->ScanLanguages();
  sourceLanguages->SetActiveLanguage(2);
  TCommonAppProperties* sourceProperties = source.GetOptions()->GetProperties();
  sourceProperties->GetDataExport()->SetAutoSaveFormat(false);
  sourceProperties->GetDataExport()->GetFormats()->SetDateFormat("yyyy");
  sourceProperties->GetDataImport()->SetEmptyValuesInterpretedAsNull(false);
  sourceProperties->GetDataImport()->GetFormats()->SetNullString("-");

  TTestAppSettings target;
  // Taken before SetOptions, to show afterwards that the values were copied into these same
  // objects. Pointers to the groups held elsewhere thus stay valid.
  TCommonOptions* options = target.GetOptions();
  TAppDataExport* dataExport = options->GetProperties()->GetDataExport();
  target.SetOptions(source.GetOptions());

  EXPECT_EQ(target.GetOptions(), options) << "the owned group is kept";
  EXPECT_EQ(options->GetProperties()->GetDataExport(), dataExport);
  EXPECT_EQ(StoredValuesLine(&target), StoredValuesLine(&source));
  EXPECT_EQ(LanguageEntries(target.GetLanguages()), LanguageEntries(source.GetLanguages()));
  EXPECT_EQ(Multilingual(&target)->GetLanguagesFolder(), kLanguagesFixtures);
  // A copy, not shared items.
  EXPECT_NE(target.GetLanguages()->GetItem(0), source.GetLanguages()->GetItem(0));

  EXPECT_THROW(options->Assign(dataExport), EConvertError);
  EXPECT_THROW(target.GetLanguages()->GetItem(3), EListError);
}

// ---------------------------------------------------------------------------------------------------
// Languages

TEST_F(AppSettingsTest, LanguagesAreNamedByTheirFileOrByTheNameTheyGiveThemselves) {
  // Without a LanguageName the name is the file name up to its first dot, with a capital first
  // letter and the rest in lower case: pt.br.txt gives Pt and FRENCH.TXT gives French.
  TTestAppSettings settings;
  TAppLocalization* localization = Multilingual(&settings);
  localization->SetLanguagesFolder(kLanguagesFixtures);
  localization->ScanLanguages();
  // deutsch.txt sets LanguageName Deutsch; german.txt and pt.br.txt set none.
  EXPECT_EQ(LanguageEntries(settings.GetLanguages()),
            QStringList({"Deutsch=deutsch.txt", "German=german.txt", "Pt=pt.br.txt"}));
  EXPECT_EQ(settings.GetLanguages()->GetItem(1)->GetFileName(), kLanguagesFixtures + "german.txt");
  EXPECT_EQ(settings.GetLanguages()->IndexOfFileName(kLanguagesFixtures + "pt.br.txt"), 2);
  EXPECT_EQ(settings.GetLanguages()->IndexOfFileName(kLanguagesFixtures + "PT.BR.TXT"), -1);

  // A folder of mixed entries, without the trailing delimiter.
  QTemporaryDir dir;
  // .TXT counts like .txt and a hidden file is taken too, but readme.md and the folder named
  // folder.txt are left out. The list follows the file names without regard to case, not the
  // language names: Klingon comes first because of the leading dot in its file name.
  WriteFile(dir.filePath("FRENCH.TXT"), "[hardcoded strings]\nlangGeneral=Général\n");
  WriteFile(dir.filePath(".klingon.txt"), "[General Settings]\nLanguageName=Klingon\n");
  WriteFile(dir.filePath("broken.txt"), "\xff\xfe\x00\xd8[General");
  WriteFile(dir.filePath("readme.md"), "not a language");
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.txt"));
  localization->SetLanguagesFolder(dir.path());
  localization->ScanLanguages();
  EXPECT_EQ(LanguageEntries(settings.GetLanguages()),
            QStringList({"Klingon=.klingon.txt", "Broken=broken.txt", "French=FRENCH.TXT"}));
  EXPECT_EQ(settings.GetLanguages()->GetItem(2)->GetFileName(), dir.path() + "/FRENCH.TXT");

  // A missing folder empties the list.
  localization->SetLanguagesFolder(dir.path() + "/none/");
  // Scanning replaces the old list: the three entries of the previous folder are gone.
  localization->ScanLanguages();
  EXPECT_EQ(settings.GetLanguages()->GetCount(), 0);

  // A file added by name is listed even before it exists.
  localization->AddLanguageFile(dir.path() + "/later.de.txt");
  EXPECT_EQ(LanguageEntries(settings.GetLanguages()), QStringList({"Later=later.de.txt"}));
}

// ---------------------------------------------------------------------------------------------------
// Storing

TEST_F(AppSettingsTest, OptionsAreStoredUnderTheSettingsKeyAndTheLanguageListIsNot) {
  TTestAppSettings settings;
  // The folder and the list are filled first, so the checks below would show them if they were
  // stored.
  Multilingual(&settings)->SetLanguagesFolder(kLanguagesFixtures);
  Multilingual(&settings)->ScanLanguages();
  EXPECT_TRUE(settings.Load()) << "a missing key is no failure";
  EXPECT_EQ(settings.GetActiveLanguage(), -1);

  settings.SetActiveLanguage(1);
  settings.GetOptions()->GetProperties()->GetDataImport()->SetEmptyValuesInterpretedAsNull(false);
  SaveSettings(&settings);

  TRegistry registry;
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\db2pcp\\P\\Q\\Options\\Common\\Multilingual"));
  EXPECT_EQ(registry.ReadInteger("ActiveLanguage"), 1);
  // The active index is the single value under Multilingual: neither the folder nor the list is
  // written, so both have to be set up again after each start.
  EXPECT_EQ(registry.GetValueNames(), QStringList({"ActiveLanguage"}));
  EXPECT_TRUE(registry.GetKeyNames().isEmpty());
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\db2pcp\\P\\Q\\Options\\Common\\DataImport"));
  EXPECT_EQ(registry.ReadInteger("EmptyValuesInterpretedAsNull"), 0);
  EXPECT_TRUE(registry.KeyExists("\\Software\\db2pcp\\P\\Q\\Options\\Common\\DataExport\\Formats"));

  TTestAppSettings reread;
  EXPECT_TRUE(reread.Load());
  EXPECT_EQ(StoredValuesLine(&reread), StoredValuesLine(&settings));
}

TEST_F(AppSettingsTest, AFailedSaveReachesTheCaller) {
  // An ordinary file with the folder's name makes it impossible to create the folder, so saving
  // must throw rather than lose the values silently.
  QFile blocker(TRegistry::StorageFolder());  // a file where the settings folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TTestAppSettings settings;
  EXPECT_THROW(SaveSettings(&settings), ERegistryException);
}

// Run by SettingsAreReadBackByASecondProcess in a process of its own: prints what it loads.
TEST(AppSettingsChild, DISABLED_PrintStoredSettings) {
  // The test has no fixture, so it keeps the environment handed over by the parent process, where
  // XDG_CONFIG_HOME leads to the stored settings. GoogleTest skips a DISABLED_ test unless told
  // otherwise.
  TTestAppSettings settings;
  ASSERT_TRUE(settings.Load());
  std::cout << StoredValuesLine(&settings).toStdString() << std::endl;
}

TEST_F(AppSettingsTest, SettingsAreReadBackByASecondProcess) {
  TTestAppSettings settings;
  ASSERT_TRUE(LoadSettings(&settings));
  const QString defaults = StoredValuesLine(&settings);
  TCommonAppProperties* properties = settings.GetOptions()->GetProperties();
  settings.SetActiveLanguage(4);
  properties->GetDataExport()->SetAutoSaveFormat(false);
  properties->GetDataExport()->GetFormats()->SetDateFormat("dd.MM.yyyy");
  properties->GetDataImport()->SetEmptyValuesInterpretedAsNull(false);
  properties->GetDataImport()->GetFormats()->SetNullString("<null>;-");
  SaveSettings(&settings);
  const QString changed = StoredValuesLine(&settings);
  // If nothing had changed, a child that loads nothing could still print the expected line.
  ASSERT_NE(changed, defaults);

  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The child finds the stored settings through this variable, so it has to name the folder used
  // by this process.
  environment.insert("XDG_CONFIG_HOME", ConfigPath());
  child.setProcessEnvironment(environment);
  child.start(GetExeFileName(), {"--gtest_also_run_disabled_tests",
                                 "--gtest_filter=AppSettingsChild.DISABLED_PrintStoredSettings"});
  ASSERT_TRUE(child.waitForFinished(120000)) << child.errorString().toStdString();
  const QString output = QString::fromUtf8(child.readAllStandardOutput());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString() << child.readAllStandardError().toStdString();
  // The newline makes the match reach the end of the line, so a longer null string would not pass.
  EXPECT_TRUE(output.contains(changed + u'\n')) << output.toStdString();
}

// ---------------------------------------------------------------------------------------------------
// The common data module

namespace {

class DataModuleTest : public AppSettingsTest {
 protected:
  void SetUp() override {
    AppSettingsTest::SetUp();
    // The callback holds this fixture's pointer, so TearDown has to remove it before the fixture
    // is gone.
    SetPackStringsLocalizer([this] { ++FPackLocalizations; });
  }
  void TearDown() override {
    SetPackStringsLocalizer(nullptr);
    AppSettingsTest::TearDown();
  }

  // Stores the active language as a previous run left it.
  static void StoreActiveLanguage(int index) {
    // A settings object of its own, gone before the module is created, so the index reaches the
    // module through the registry and no other way.
    TTestAppSettings settings;
    settings.SetActiveLanguage(index);
    settings.Save();
  }

  // The settings' languages read from the folder, as if the module had scanned it at start-up.
  static void UseLanguagesFolder(const QString& folder) {
    // Works on the global AppSettings, so the module must exist. Call it before LoadSettings,
    // which checks the stored index against the list scanned here.
    Multilingual(AppSettings)->SetLanguagesFolder(folder);
    Multilingual(AppSettings)->ScanLanguages();
  }

  int FPackLocalizations = 0;
};

}  // namespace

TEST_F(DataModuleTest, TheModuleOwnsTheGlobalsForItsLifetime) {
  {
    // The inner block ends the module's life, so the checks after it see what its destructor
    // leaves behind.
    const std::unique_ptr<TTestDataModule> module = TdmCommon::Create<TTestDataModule>();
    EXPECT_EQ(CommonDataModule, module.get());
    ASSERT_TRUE(AppSettings);
    EXPECT_EQ(AppSettings, module->GetSettings());
    EXPECT_TRUE(qobject_cast<TTestAppSettings*>(AppSettings));
    EXPECT_EQ(AppSettings->GetStoragePath(), "\\Software\\db2pcp\\P\\Q");
    EXPECT_EQ(GetCurrentLanguageSource(), module->GetLanguageSource());
    EXPECT_EQ(GetCurrentLocalizer(), module->GetLocalizer());
    EXPECT_EQ(module->GetLanguageSource()->GetActiveLanguage(), -1);
    ASSERT_TRUE(module->GetClassManager());
    EXPECT_EQ(GetCurrentClassManager(), module->GetClassManager());
    EXPECT_TRUE(module->GetClassManager()->InheritsFrom(TTestClassManager::StaticClass()));

    // The program's settings and class manager by default.
    EXPECT_EQ(GetRecentsPath(), "\\Software\\db2pcp\\P\\Q\\Recents");
    EXPECT_EQ(GetServerKindIdOfClassManager(), "db2");
    EXPECT_EQ(GetHomePageAddress(), "https://www.db2pcp.example");
    EXPECT_EQ(GetProductPageAddress(), "https://www.db2pcp.example/products/db2/testproduct/");
    EXPECT_EQ(GetDownloadPageAddress(), "https://www.db2pcp.example/products/db2/testproduct/download/");

    const std::unique_ptr<TVGCommandRegistry> registry = module->CreateCommandRegistry();
    EXPECT_TRUE(registry->InheritsFrom(TTestCommandRegistry::StaticClass()));
    ASSERT_TRUE(registry->GetDefaultGroup());
    EXPECT_EQ(registry->GetDefaultGroup()->GetCaption(), "General");
  }
  EXPECT_EQ(CommonDataModule, nullptr);
  EXPECT_EQ(AppSettings, nullptr);
  EXPECT_EQ(GetCurrentClassManager(), nullptr);
  EXPECT_EQ(GetCurrentLanguageSource(), nullptr);
  // The localizer goes back to the one GetNullLocalizer returns, while the other globals checked
  // here become null pointers.
  EXPECT_EQ(GetCurrentLocalizer(), GetNullLocalizer());
  // Without a module there are no default settings or class manager, so the forms without an
  // argument fail an assertion.
  EXPECT_THROW(GetRecentsPath(), EAssertionFailed);
  EXPECT_THROW(LoadSettings(), EAssertionFailed);
  EXPECT_THROW(GetServerKindIdOfClassManager(), EAssertionFailed);
}

TEST_F(DataModuleTest, TheStoredLanguageIsAppliedAtStartUp) {
  // Index 1 is german.txt, the second of the three files in order. Its text for langGeneral is
  // Allgemein, which replaces the built-in General.
  StoreActiveLanguage(1);
  const std::unique_ptr<TTestDataModule> module = TdmCommon::Create<TTestDataModule>();
  UseLanguagesFolder(kLanguagesFixtures);
  ASSERT_TRUE(LoadSettings());

  EXPECT_EQ(module->GetLanguageSource()->GetActiveLanguage(), 1);
  EXPECT_EQ(
      module->GetLanguageSource()->GetLanguages(),
      QStringList({"Deutsch=" + kLanguagesFixtures + "deutsch.txt",
                   "German=" + kLanguagesFixtures + "german.txt", "Pt=" + kLanguagesFixtures + "pt.br.txt"}));
  EXPECT_EQ(LocalizeText("langGeneral", "General"), "Allgemein");
  EXPECT_EQ(module->CreateCommandRegistry()->GetDefaultGroup()->GetCaption(), "Allgemein");
  EXPECT_EQ(FPackLocalizations, 1);
  EXPECT_EQ(LanguageEntries(AppSettings->GetLanguages()),
            QStringList({"Deutsch=deutsch.txt", "German=german.txt", "Pt=pt.br.txt"}));
}

TEST_F(DataModuleTest, AStoredLanguageOutsideTheListLeavesTheBuiltInTexts) {
  QTemporaryDir dir;
  QFile::copy(kLanguagesFixtures + "german.txt", dir.filePath("german.txt"));
  QFile::copy(kLanguagesFixtures + "pt.br.txt", dir.filePath("pt.br.txt"));
  // Two files give the valid indexes 0 and 1: 2 is just past the end, 3 further past it, and -2
  // lies below the -1 of no choice.
  for (int stored : {3, 2, -2}) {
    SCOPED_TRACE(stored);
    StoreActiveLanguage(stored);
    // The module dies at the end of each pass, so the next one starts with fresh globals and reads
    // the index stored for it.
    const std::unique_ptr<TTestDataModule> module = TdmCommon::Create<TTestDataModule>();
    UseLanguagesFolder(dir.path());
    ASSERT_TRUE(LoadSettings());
    EXPECT_EQ(module->GetLanguageSource()->GetActiveLanguage(), -1);
    EXPECT_EQ(module->GetLanguageSource()->GetLanguageCount(), 2);
    EXPECT_EQ(LocalizeText("langGeneral", "General"), "General");
    EXPECT_EQ(AppSettings->GetActiveLanguage(), stored) << "the stored choice itself is kept";
  }

  // No languages at all.
  StoreActiveLanguage(0);
  const std::unique_ptr<TTestDataModule> module = TdmCommon::Create<TTestDataModule>();
  // Index 0 would be valid in a list with one file, but here the folder is missing and the list is
  // empty.
  UseLanguagesFolder(dir.path() + "/missing");
  ASSERT_TRUE(LoadSettings());
  EXPECT_EQ(module->GetLanguageSource()->GetActiveLanguage(), -1);
  EXPECT_EQ(AppSettings->GetLanguages()->GetCount(), 0);
}

// The program still starts when the chosen language's file is damaged: with the built-in texts,
// the fault named for the log.
TEST_F(DataModuleTest, ADamagedLanguageFileLeavesTheBuiltInTextsAndNamesItsLine) {
  QTemporaryDir dir;
  QFile::copy(kLanguagesFixtures + "german.txt", dir.filePath("german.txt"));
  QFile damaged(dir.filePath("zulu.txt"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("[hardcoded strings]\nlangGeneral=broken\nover two lines\n");
  damaged.close();
  // german.txt comes before zulu.txt, so index 1 picks the damaged file.
  StoreActiveLanguage(1);
  const std::unique_ptr<TTestDataModule> module = TdmCommon::Create<TTestDataModule>();
  UseLanguagesFolder(dir.path());
  ASSERT_TRUE(LoadSettings());
  EXPECT_EQ(module->GetLanguageSource()->GetActiveLanguage(), -1);
  EXPECT_EQ(module->GetLanguageSource()->GetLanguageCount(), 2);
  EXPECT_EQ(LocalizeText("langGeneral", "General"), "General");
  EXPECT_TRUE(module->GetLanguageError().contains("zulu.txt")) << module->GetLanguageError().toStdString();
  EXPECT_TRUE(module->GetLanguageError().contains("line 3")) << module->GetLanguageError().toStdString();
  EXPECT_EQ(FPackLocalizations, 1);
}

TEST_F(DataModuleTest, LanguagesOfTheSameNameAreListedOnceWithTheLaterFile) {
  QTemporaryDir dir;
  // a.txt and b.txt give themselves the same name in different case. The merged entry keeps the
  // spelling of the first, Deutsch, and the file of the second, b.txt.
  WriteFile(dir.filePath("a.txt"),
            "[General Settings]\nLanguageName=Deutsch\n[hardcoded strings]\nlangGeneral=A\n");
  WriteFile(dir.filePath("b.txt"),
            "[General Settings]\nLanguageName=deutsch\n[hardcoded strings]\nlangGeneral=B\n");
  WriteFile(dir.filePath("c.txt"), "[hardcoded strings]\nlangGeneral=C\n");
  StoreActiveLanguage(1);
  const std::unique_ptr<TTestDataModule> module = TdmCommon::Create<TTestDataModule>();
  UseLanguagesFolder(dir.path());
  // Scanning still lists three files; the merging happens on loading.
  ASSERT_EQ(AppSettings->GetLanguages()->GetCount(), 3);
  ASSERT_TRUE(LoadSettings());

  EXPECT_EQ(LanguageEntries(AppSettings->GetLanguages()), QStringList({"Deutsch=b.txt", "C=c.txt"}));
  // The stored index counts in the merged list, where 1 is c.txt. In the scanned list it was
  // b.txt, which would have given B.
  EXPECT_EQ(module->GetLanguageSource()->GetActiveLanguage(), 1);
  EXPECT_EQ(LocalizeText("langGeneral", "General"), "C");
}

// ---------------------------------------------------------------------------------------------------
// The running program

TEST(AppSettingsProgram, NamesDateAndVersionOfTheRunningProgram) {
  EXPECT_EQ(GetExeBaseName(), "core_tests");
  EXPECT_EQ(GetProgramName(), "core_tests");
  EXPECT_TRUE(QFileInfo(GetExeFileName()).isExecutable());
  EXPECT_FALSE(GetVersionText().isEmpty());

  TTestAppSettings settings;
  const QDateTime date = settings.GetExeFileDate();
  EXPECT_TRUE(date.isValid());
  EXPECT_LE(date, QDateTime::currentDateTime());
  // The expected text is the short German date, so the locale is fixed before the call instead of
  // taken from the machine.
  ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(settings.GetReleaseDateText(), date.date().toString("dd.MM.yy"));
}

#include "AppSettingsTest.moc"
