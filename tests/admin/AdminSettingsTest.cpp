// The administration settings: the defaults of the option tree, what a store leaves for the next
// start (read back in a fresh process of this executable), the settings key per server kind, help
// topics and titles, the per-object option maps, and start-up over a damaged or unwritable
// settings file.
#include "AdminTestSettings.h"
#include "ClassManagerScope.h"
#include "SettingsTestSupport.h"
#include "StoringClasses.h"
#include "VGObjects.h"
#include "uException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Runs each test with DB2 as the current server kind. Expected key paths ending in DB2 and
// defaults such as IncCommentSQL being on depend on this.
class AdminSettingsTest : public ConfigFolderTest {
 protected:
  ScopedClassManager Manager{"db2"};
};

QString SettingsFile() {
  return TRegistry::StorageFile(TRegRootKey::CurrentUser);
}

// Every stored value of an object tree, one "path=value" line each, in storing order.
void DumpPublished(const TPublishedObject& object, const QString& path, QStringList& lines) {
  // A null nested object adds no line, so an object missing on one side shows up as missing lines
  // when two dumps are compared.
  if (object.IsNull()) return;
  for (const QMetaProperty& property : object.GetProperties()) {
    const QString name = path + u'.' + QString::fromLatin1(property.name());
    const QVariant value = object.Read(property);
    // The kind picks the text form. Sets and non-Boolean enumerations are read in place as an int,
    // so their storage must be int-sized; Booleans fall through to the plain text branch. Floats
    // get 17 significant digits, enough to tell any two doubles apart.
    const TTypeKind kind = GetPropertyKind(property);
    // A string list is excluded here because it is a value, not an object with properties to walk
    // into.
    if (kind == tkClass && property.metaType().id() != QMetaType::QStringList)
      DumpPublished(TPublishedObject::FromValue(value), name, lines);
    else if (kind == tkSet || (kind == tkEnumeration && !IsBooleanProperty(property)))
      lines << name + u'=' + QString::number(*static_cast<const int*>(value.constData()));
    else if (kind == tkFloat)
      lines << name + u'=' + QString::number(value.toDouble(), 'g', 17);
    else
      lines << name + u'=' + value.toString();
  }
  // List items follow the object's own properties and carry their index in the path, as in
  // "Options.Application.RecentTypes[1].TypeName=INTEGER".
  if (std::unique_ptr<IStoringList> list = GetStoringList(object))
    for (int i = 0; i < list->GetCount(); ++i)
      DumpPublished(list->GetItem(i), path + u'[' + QString::number(i) + u']', lines);
}

// Joins the dump into one string, so that parent and child process can compare whole option trees,
// order included.
QString DumpSettings(TAdminTestSettings* settings) {
  QStringList lines;
  DumpPublished(TPublishedObject(settings->GetOptions()), QStringLiteral("Options"), lines);
  return lines.join(u'\n');
}

}  // namespace

TEST_F(AdminSettingsTest, NewTreeHoldsTheDefaults) {
  auto settings = NewAdminSettings();
  TAdminTestSettings* s = settings.get();
  TDBAOptions* options = GetAppOptions(s);
  TEditorProperties* editor = options->GetEditor();
  TDBAQueryBuilder* builder = GetAppProperties(s)->GetTools()->GetSQLBuilder();
  // Each row holds a name, the actual value and the expected one, all as text, so that numbers,
  // colours, enumerations and fonts fit one table. Single flags of a set appear as 0 or 1.
  const std::vector<std::tuple<const char*, QString, QString>> cases = {
      {"LimitCount", QString::number(GetLimitCount(s)), "1000"},
      {"MaxRowCountForFullMode", QString::number(GetMaxRowCountForFullMode(s)), "5000"},
      {"EditableScriptMaxSize", QString::number(GetEditableScriptMaxSize(s)), "102400"},
      {"LogLimitSize", QString::number(GetAppProperties(s)->GetTools()->GetSQLMonitor()->LogLimitSize), "50"},
      {"QueryBuilder.Tabs has qbtData", QString::number(GetQBTabs(s).testFlag(qbtData)), "0"},
      {"QueryBuilder.Tabs has qbtSorting", QString::number(GetQBTabs(s).testFlag(qbtSorting)), "1"},
      {"QueryBuilder.General", QString::number(builder->General.toInt()), QString::number(qboRowSelect)},
      {"QueryBuilder.Style.ButtonStyle", QString::number(builder->GetStyle()->ButtonStyle),
       QString::number(qbsUltraFlat)},
      {"PivotGrid.Subtotals",
       QString::number(GetAppProperties(s)->GetTools()->GetPivotGrid()->Subtotals.toInt()),
       QString::number(pgstSum)},
      {"SystemColor", QString::number(GetSystemColor(s).Value()), QString::number(clPurple.Value())},
      {"InvalidColor", QString::number(GetInvalidColor(s).Value()), QString::number(clRed.Value())},
      {"RecentTypeMaxCount", QString::number(GetAppProperties(s)->GetRecentTypeMaxCount()), "5"},
      {"FinalizeTransactionMode", QString::number(GetFinalizeTransactionMode(s)),
       QString::number(ftmConfirm)},
      {"CommitTransaction", QString::number(GetCommitTransaction(s)), "1"},
      {"IncCommentSQL (DB2)", QString::number(GetIncCommentSQL(s)), "1"},
      {"RowNumbers.MaxDigitCount", QString::number(GetObjectsRowNumbers(s)->MaxDigitCount), "3"},
      {"CodeDelay", QString::number(GetCodeDelay(s)), "1000"},
      {"CodeCase", QString::number(GetCodeCase(s)), QString::number(ccUpper)},
      {"UndoLimit", QString::number(editor->GetGeneral()->GetUndoLimit()), "50"},
      {"TabStops", QString::number(editor->GetGeneral()->GetTabStops()), "4"},
      {"ShowLineNums", QString::number(GetShowLineNums(s)), "0"},
      {"EditorFont",
       editor->GetDisplay()->GetEditorFont().family() + u' ' +
           QString::number(editor->GetDisplay()->GetEditorFont().pointSize()),
       "Courier New 10"},
      {"CodeFolding.HintBackColor", QString::number(GetCodeFoldingHintBackColor(s).Value()),
       QString::number(clInfoBk.Value())},
      {"Formatter.KeyWordCaseType", QString::number(options->GetFormatter()->KeyWordCaseType),
       QString::number(ctLowerCase)},
      {"Designer.NoteBackgroundColor", QString::number(options->GetDesigner()->NoteBackgroundColor.Value()),
       QString::number(TColor::FromRgb(250, 250, 210).Value())},
      {"Designer.Print.PaperSource", QString::number(options->GetDesigner()->GetPrint()->PaperSource), "7"},
      {"ReportDesigner.GridSize", QString::number(options->GetReportDesigner()->GridSize), "1"},
      {"Dump wizard counts",
       QString::number(GetDumpWizardCommitAfter(s)) + u'/' +
           QString::number(GetDumpWizardRecordsPerStatement(s)),
       "500/500"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every default that differs,
  // by name.
  for (const auto& [name, actual, expected] : cases) EXPECT_EQ(actual, expected) << name;
}

TEST_F(AdminSettingsTest, ObjectEditorDefaultsFollowTheCurrentServerKind) {
  // Takes over from the fixture's DB2 manager for this test. It must exist before SetDefaults,
  // which picks values by the current kind: IncCommentSQL is off here but on in the DB2 table
  // above.
  ScopedClassManager sqlite("sqlite");
  TDBAAppObjects objects;
  objects.SetDefaults();
  EXPECT_FALSE(objects.IncCommentSQL);
  EXPECT_FALSE(objects.IncPermissionsSQL);
  EXPECT_FALSE(objects.IncOwnershipSQL);
  EXPECT_TRUE(objects.IncDropSQL);
}

// The child half of StoreThenReloadInAFreshProcess: runs only when the parent asks for it.
TEST(AdminSettingsChild, DumpStoredSettings) {
  // The variable is both the switch and the path of the file to write. In an ordinary run of the
  // whole suite it is unset and the test skips.
  const QString dumpFile = qEnvironmentVariable("ADMIN_SETTINGS_DUMP");
  if (dumpFile.isEmpty()) GTEST_SKIP() << "run by StoreThenReloadInAFreshProcess";
  // Must be the kind the parent saved under, since the kind is part of the settings key; with
  // another one the child would look under a different key.
  ScopedClassManager manager("db2");
  auto settings = NewAdminSettings();
  // A failed assertion gives the child a non-zero exit code, which the parent checks, and the load
  // error lands in the output the parent prints.
  ASSERT_TRUE(settings->Load()) << settings->GetLoadError().toStdString();
  QFile file(dumpFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(DumpSettings(settings.get()).toUtf8());
}

// Saves changed settings, has a second process load and dump them, and compares that dump with the
// one made here. A fresh process shares no memory with this one, so values can only arrive through
// the stored file.
TEST_F(AdminSettingsTest, StoreThenReloadInAFreshProcess) {
  auto settings = NewAdminSettings();
  TAdminTestSettings* s = settings.get();
  // A value changed in every kind of group: plain values, colours, sets, enumerations, strings,
  // floating point, nested groups, the recent list and the editor's property objects.
  GetAppProperties(s)->GetDBAGrids()->LimitCount = 250;
  GetAppProperties(s)->GetTools()->GetSQLScript()->SetEditableScriptMaxSize(4096);
  GetAppProperties(s)->GetTools()->GetSQLBuilder()->Tabs |= qbtData;
  GetAppProperties(s)->GetTools()->GetSQLMonitor()->SQLLogFile = QStringLiteral("/tmp/a b/monitor.log");
  GetAppProperties(s)->GetTools()->GetSQLEditor()->TabPosition = tpLeft;
  // The newest type goes to the front, so after both calls VARCHAR is at index 0 and INTEGER at
  // index 1, which the last check of this test relies on.
  GetAppProperties(s)->GetRecentTypes()->AddRecent("INTEGER");
  GetAppProperties(s)->GetRecentTypes()->AddRecent("VARCHAR");
  GetAppProperties(s)->GetGlobalProfileDirectories()->ScriptDir = QStringLiteral("/scripts");
  SetFinalizeTransactionMode(s, ftmRollback);
  GetAppOptions(s)->GetReportDesigner()->GridSize = 0.25;
  GetAppOptions(s)->GetDesigner()->GetPrint()->GetMargins()->Left = 100;
  TEditorProperties* editor = GetAppOptions(s)->GetEditor();
  editor->GetSQLSyn()->GetKeyAttr()->Set(clRed, clWindow, fsBold | fsUnderline, false, true);
  editor->GetGeneral()->SetTabStops(2);
  QFont font(QStringLiteral("Monospace"));
  font.setPointSize(13);
  editor->GetDisplay()->SetEditorFont(&font);
  editor->GetCodeInsight()->CodeCase = ccFirstUpper;
  ASSERT_TRUE(s->Save());
  // Dumped from the objects in memory, not from the file, so a value that is lost or altered in
  // storing makes the two dumps differ.
  const QString expected = DumpSettings(s);

  const QString dumpFile = ConfigPath() + QStringLiteral("/dump.txt");
  QProcess child;
  // Starts from the full current environment so the child can run as this process does, then adds
  // the dump path and points the configuration folder at the one this test saved into.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ADMIN_SETTINGS_DUMP"), dumpFile);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigPath());
  child.setProcessEnvironment(env);
  // Runs this same executable with a filter that selects the child test alone; renaming that test
  // means changing this string too.
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=AdminSettingsChild.DumpStoredSettings")});
  // The limit is in milliseconds, so a hanging child fails the test after two minutes.
  ASSERT_TRUE(child.waitForFinished(120000));
  // A skipped child also exits with 0. That case is caught below, where the dump file would be
  // missing and fail to open.
  ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
  QFile file(dumpFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), expected);
  // Equal dumps alone would not show that the changes were dumped at all, so one plain value and
  // one list item are looked for by their full paths.
  EXPECT_TRUE(expected.contains("Options.Application.Grids.LimitCount=250"));
  EXPECT_TRUE(expected.contains("Options.Application.RecentTypes[1].TypeName=INTEGER"));
}

TEST_F(AdminSettingsTest, StoredOrdinalOutsideItsEnumerationReadsAsTheDefault) {
  {
    // Saves a complete set of defaults first, so that the value written below is the one thing
    // that differs from a regular file.
    auto settings = NewAdminSettings();
    ASSERT_TRUE(settings->Save());
  }
  {
    std::unique_ptr<TRegistry> reg = OpenTestKey(
        QStringLiteral("\\Software\\db2pcp\\AdminTest\\DB2\\Options\\Application\\Confirmations"));
    ASSERT_TRUE(reg);
    // Overwrites the stored mode with a number that no member of the enumeration has. Load must
    // still succeed and fall back to ftmConfirm for this value.
    reg->WriteInteger("FinalizeTransactionMode", 7);
    // Written out before the key closes, so that the Load below reads the changed number.
    reg->Flush();
  }
  auto settings = NewAdminSettings();
  ASSERT_TRUE(settings->Load());
  EXPECT_EQ(GetFinalizeTransactionMode(settings.get()), ftmConfirm);
}

TEST_F(AdminSettingsTest, SettingsKeyEndsInTheServerKind) {
  auto settings = NewAdminSettings();
  QString path;
  GetSettingsPath(settings.get(), path);
  EXPECT_EQ(path, "\\Software\\db2pcp\\AdminTest\\DB2");
  GetChildrenWindowsPath(settings.get(), path);
  EXPECT_EQ(path, "\\Software\\db2pcp\\AdminTest\\DB2\\Windows\\Children");
  EXPECT_EQ(settings->GetProductTitle(), "DB2 Admin Product");

  // The title is worked out at each call from the current class manager, so the same settings
  // object answers differently now. The pattern differs too: DB2 puts its name before the product
  // name, MySQL puts its own after the title name.
  ScopedClassManager mysql("mysql");
  EXPECT_EQ(settings->GetProductTitle(), "Admin Title for MySQL");
}

TEST_F(AdminSettingsTest, HelpTopicsOfTheAdministrationAndTheRest) {
  auto settings = NewAdminSettings();
  EXPECT_EQ(settings->GetHelpTopic(60043), "07_02_03_editors_options_sql_highlighting");
  EXPECT_EQ(settings->GetHelpTopic(10024), "02_03_04_creating_profile_options");
  EXPECT_EQ(settings->GetHelpTopic(61044), "07_01_06_03_application_options_data_grid_filter");
  // The qualified call bypasses the override, so these numbers are checked to give whatever the
  // base class answers, without fixing that answer here.
  for (int unlisted : {50011, 40032, 61005, 130})
    EXPECT_EQ(settings->GetHelpTopic(unlisted), settings->TGUIAppSettings::GetHelpTopic(unlisted))
        << unlisted;
}

TEST_F(AdminSettingsTest, ProfileAndServerOptionsAreMadeOncePerObject) {
  auto settings = NewAdminSettings();
  // A null object yields null and must not leave an entry in the map, hence the count of 0.
  EXPECT_EQ(GetProfileOptions(settings.get(), nullptr), nullptr);
  EXPECT_EQ(settings->GetProfileOptionsMap()->GetCount(), 0);
  TVGObject database;
  TPersistent* options = GetProfileOptions(settings.get(), &database);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(GetProfileOptions(settings.get(), &database), options);

  // Declared outside the block but not to be used after it, as its object is gone by then.
  TServerProperties* server = nullptr;
  {
    TVGObject serverObject;
    server = GetServerProperties(settings.get(), &serverObject);
    server->FontColor = clRed;
    EXPECT_EQ(GetServerProperties(settings.get(), &serverObject), server);
  }
  // A gone object's entry matches no later object.
  TVGObject another;
  // The new object may occupy the address the gone one had, so a lookup by address alone could
  // return the entry with clRed. Getting clNone shows that a fresh entry was made.
  EXPECT_EQ(GetServerProperties(settings.get(), &another)->FontColor, clNone);
}

TEST_F(AdminSettingsTest, DamagedSettingsFileIsSetAsideAndTheDefaultsUsed) {
  // Nothing has been saved yet, so the folder may not exist and opening the file for writing would
  // fail.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(SettingsFile()).path()));
  QFile damaged(SettingsFile());
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // The first entry is well formed and sets the limit to 7. Reading 1000 afterwards therefore
  // proves that a damaged file is rejected as a whole rather than used up to the bad line.
  damaged.write(
      "[Software]\ndb2pcp\\AdminTest\\DB2\\Options\\Application\\Grids\\LimitCount=dword:7\n"
      "\x01\x02 not a setting\n[unclosed\n");
  damaged.close();

  auto settings = NewAdminSettings();
  EXPECT_FALSE(settings->Load());
  EXPECT_TRUE(settings->GetLoadError().contains(SettingsFile())) << settings->GetLoadError().toStdString();
  EXPECT_EQ(GetLimitCount(settings.get()), 1000);
  // The file is moved, not copied: its old name is free again and the content stays under the
  // ".damaged" name.
  EXPECT_FALSE(QFile::exists(SettingsFile()));
  EXPECT_TRUE(QFile::exists(SettingsFile() + QStringLiteral(".damaged")));

  // The program goes on with a sound file.
  GetAppProperties(settings.get())->GetDBAGrids()->LimitCount = 300;
  ASSERT_TRUE(settings->Save());
  // A second settings object has to read the value back from the new file; the first would merely
  // return the 300 it holds in memory.
  auto next = NewAdminSettings();
  EXPECT_TRUE(next->Load());
  EXPECT_TRUE(next->GetLoadError().isEmpty());
  EXPECT_EQ(GetLimitCount(next.get()), 300);
}

TEST_F(AdminSettingsTest, UnwritableSettingsFileIsAnErrorNamingIt) {
  // A folder where the settings file should be: no user, the superuser included, can write it.
  ASSERT_TRUE(QDir().mkpath(SettingsFile()));
  auto settings = NewAdminSettings();
  // The result is ignored on purpose: this test cares that the defaults are in place and that the
  // later save fails loudly.
  settings->Load();  // the program starts with its defaults
  EXPECT_EQ(GetLimitCount(settings.get()), 1000);
  // A try block is used because the message is checked as well as the type: it must contain the
  // path of the settings file.
  try {
    settings->Save();
    FAIL() << "the save reported success";
  } catch (const ERegistryException& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(SettingsFile())) << e.what();
  }
}

// ---------------------------------------------------------------------------------------------------
// Groups

TEST(AdminOptionGroups, EditableScriptMaxSizeOfZeroIsTheDefault) {
  TDBASQLScript script;
  // Setting 5 first makes the check meaningful: without it, 102400 could simply be the untouched
  // initial value.
  script.SetEditableScriptMaxSize(5);
  script.SetEditableScriptMaxSize(0);
  EXPECT_EQ(script.GetEditableScriptMaxSize(), 102400u);
}

TEST(AdminOptionGroups, RecentTypesKeepTheNewestFirst) {
  TRecentTypeInfoCollection recent;
  auto names = [&recent] {
    QStringList list;
    for (int i = 0; i < recent.GetCount(); ++i) list << recent.GetRecent(i)->TypeName;
    return list.join(u',');
  };
  // Five names fill the list exactly to its default maximum, so nothing is dropped yet.
  for (const char* name : {"a", "b", "c", "d", "e"}) recent.AddRecent(name);
  EXPECT_EQ(names(), "e,d,c,b,a");
  // A name already listed moves to the front instead of being added twice, so the count stays at
  // five and "a" survives.
  recent.AddRecent("c");
  EXPECT_EQ(names(), "c,e,d,b,a");
  // A sixth name pushes out the one at the end, here "a".
  recent.AddRecent("f");
  EXPECT_EQ(names(), "f,c,e,d,b");
  recent.AddRecent("F");  // names differing in case are different entries
  EXPECT_EQ(names(), "F,f,c,e,d");
  // The list holds "e" at this point, so finding nothing shows that the lookup respects case as
  // adding does.
  EXPECT_EQ(recent.FindRecent("E"), nullptr);
  // Zero is raised to 1, and the list is cut at once to its newest entry rather than at the next
  // addition.
  recent.SetMaxCount(0);
  EXPECT_EQ(names(), "F");
  EXPECT_EQ(recent.GetMaxCount(), 1);
  EXPECT_THROW(recent.GetRecent(1), EListError);
}

TEST(AdminOptionGroups, AssignCopiesWhatEachGroupCopies) {
  TDBAAppReports source;
  source.PaperSize = 3;
  source.ReportPath = "/r";
  source.LastReportName = "last";
  source.LastWriterIndex = 2;
  TDBAAppReports reports;
  reports.ReportPath = "/mine";
  // Of the four fields set in the source, only the paper size is taken over. The target keeps its
  // own path, and the last report name and writer index stay at their initial values.
  reports.Assign(&source);
  EXPECT_EQ(reports.PaperSize, 3);
  EXPECT_EQ(reports.ReportPath, "/mine");
  EXPECT_EQ(reports.LastReportName, "");
  EXPECT_EQ(reports.LastWriterIndex, 0);

  // Source and target both start from the defaults and the source then changes six values. After
  // Assign only GridSize has moved, to 20; the others still show the target's defaults, such as
  // paper size 9 and clRed.
  TDBADBDesignerOptions designerSource;
  designerSource.SetDefaults();
  designerSource.SnapToGrid = false;
  designerSource.ShowHints = false;
  designerSource.PaperSize = 1;
  designerSource.NavigatorViewBoxColor = clBlue;
  designerSource.GetPrint()->DMPaper = 5;
  designerSource.GridSize = 20;
  TDBADBDesignerOptions designer;
  designer.SetDefaults();
  designer.Assign(&designerSource);
  EXPECT_EQ(designer.GridSize, 20);
  EXPECT_TRUE(designer.SnapToGrid);
  EXPECT_TRUE(designer.ShowHints);
  EXPECT_EQ(designer.PaperSize, 9);
  EXPECT_EQ(designer.NavigatorViewBoxColor, clRed);
  EXPECT_EQ(designer.GetPrint()->DMPaper, 1);

  // Assigning from a group of an unrelated class throws instead of silently copying nothing.
  EXPECT_THROW(designer.Assign(&reports), EConvertError);
}

TEST(AdminOptionGroups, ShowSubobjectsIsTheClassManagersSwitch) {
  ScopedClassManager manager("db2");
  TDBAExplorer one;
  TDBAExplorer other;
  // Switched off through one explorer and on through the other, each time read from the opposite
  // one. Since both values are tried, no fixed default could pass, which shows that the state is
  // shared and not kept per explorer.
  one.SetShowSubobjects(false);
  EXPECT_FALSE(other.GetShowSubobjects());
  other.SetShowSubobjects(true);
  EXPECT_TRUE(one.GetShowSubobjects());
}
