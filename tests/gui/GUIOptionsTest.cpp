/*
 * Checks how a GUI program's settings behave at three levels: the grid group alone, the properties
 * group around it, and a whole settings object saved to and loaded from the stored keys. Two small
 * subclasses supply the options class and the product names from which those keys are built. The
 * storage tests share one path: an inner scope saves and destroys one object, single values may
 * then be overwritten directly in the store, and a fresh object loads the result. What is compared
 * has therefore passed through the store and is not left over in memory.
 */
#include "../core/SettingsTestSupport.h"

#include "GUIOptions.h"

#include <QFile>
#include "uException.h"
#include "uRegistry.h"

#include <QGuiApplication>
#include <QLocale>

#include <gtest/gtest.h>

// ---------------------------------------------------------------------------------------------------
// A GUI program's settings: the options publish the properties group under a name of their own.

class TOptionsTestGUIOptions : public TGUIOptions {
  Q_OBJECT
  Q_PROPERTY(TGUIAppProperties* Application READ GetProperties CONSTANT)
 public:
  // Q_INVOKABLE puts the constructor into the meta-object. The settings class below hands out the
  // meta-object and no instance, and QMetaObject::newInstance can build a class only through an
  // invokable constructor.
  Q_INVOKABLE explicit TOptionsTestGUIOptions(QObject* parent = nullptr) : TGUIOptions(parent) {}
};

class TOptionsTestAppSettings : public TGUIAppSettings {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TOptionsTestAppSettings(QObject* parent = nullptr) : TGUIAppSettings(parent) {}
  const QMetaObject* GetOptionsClass() const override { return &TOptionsTestGUIOptions::staticMetaObject; }
  // The names differ on purpose, so that a check can tell which one was used: the round-trip test
  // expects the title name as the application's display name.
  QString GetProductName() const override { return QStringLiteral("GUI Product"); }
  QString GetProductTitleName() const override { return QStringLiteral("GUI Product Title"); }
  QString GetFullProductName() const override { return QStringLiteral("GUI Product for Tests"); }
  QString GetProductPageName() const override { return QStringLiteral("guiproduct"); }
  // This name and the part name below become levels of the storage key: "G" and "Opt" give
  // \Software\db2pcp\G\Opt, with Options, Windows and Tools beneath it. Changing either one also
  // means changing kOptionsKey and the key literals in the help topic test.
  QString GetRegistryProductName() const override { return QStringLiteral("G"); }
  QString GetRegistryPartName() const override { return QStringLiteral("Opt"); }
};

namespace {

// Globals of one file are initialised in the order they are defined, so this key has to stay above
// the two that are built from it.
const QString kOptionsKey = QStringLiteral("\\Software\\db2pcp\\G\\Opt\\Options");
// "Application" is the name of the property published by TOptionsTestGUIOptions. If that property
// is renamed, this key must follow, or the values written here would land where Load does not
// look.
const QString kGridsKey = kOptionsKey + QStringLiteral("\\Application\\Grids");
const QString kAppearanceKey = kOptionsKey + QStringLiteral("\\Appearance");

using GUIOptionsTest = ConfigFolderTest;

// Writes one value into the stored settings, as an older or foreign writer may have left it.
void WriteStoredInteger(const QString& key, const QString& name, int value) {
  std::unique_ptr<TRegistry> reg = OpenTestKey(key, true);
  // A fatal assertion returns from this helper alone, which is why it must be void. The calling
  // test carries on with the failure recorded.
  ASSERT_TRUE(reg);
  reg->WriteInteger(name, value);
  // Flushed at once, because the callers go on to load a new settings object from the same store.
  reg->Flush();
}

// Adds the scheme behind the five predefined ones, so the first user scheme gets index 5 and the
// second index 6. The red border is a fixed mark that the storage test looks for after loading.
void AddUserScheme(TGUIAppSettings& settings, const QString& name, TdxBarManagerStyle barStyle,
                   TcxBorders edges) {
  TAppearanceScheme* scheme = settings.GetSchemes()->Add();
  scheme->SetSchemeName(name);
  scheme->GetBarOptions()->BarStyle = barStyle;
  scheme->GetEditCtrlOptions()->Edges = edges;
  scheme->GetEditCtrlOptions()->BorderColor = clRed;
}

// Returns the names in list order, so comparing the result checks the position of each scheme as
// well as its presence.
QStringList SchemeNames(TAppearanceSchemes* schemes) {
  QStringList names;
  for (int i = 0; i < schemes->GetCount(); ++i) names << schemes->GetItem(i)->GetSchemeName();
  return names;
}

// The order matters as much as the names: the tests reach these schemes by index, with "Classic
// style" at 4.
const QStringList kPredefinedNames = {"Office 11 style", "Office XP style", "Office 2000 style",
                                      "Windows XP native style", "Classic style"};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Grid invariants

TEST(AppGridsTest, AutofitColumnsAndSaveColumnsExcludeEachOther) {
  TAppGrids grids;
  grids.SetDefaults();
  ASSERT_TRUE(grids.GetSaveColumns());
  ASSERT_FALSE(grids.GetAutofitColumns());

  // The pair may not both be on, so turning one on has to turn the other off. That is why they sit
  // behind setters, while a value without such a rule, like DateFormat, is a plain field.
  grids.SetAutofitColumns(true);
  EXPECT_TRUE(grids.GetAutofitColumns());
  EXPECT_FALSE(grids.GetSaveColumns());

  grids.SetSaveColumns(true);
  EXPECT_TRUE(grids.GetSaveColumns());
  EXPECT_FALSE(grids.GetAutofitColumns());

  // Switching one off leaves the other as it is.
  grids.SetAutofitColumns(false);
  EXPECT_TRUE(grids.GetSaveColumns());
  // Both off is a valid state. The rule forbids both on; it does not demand that one of them is
  // on.
  grids.SetSaveColumns(false);
  EXPECT_FALSE(grids.GetAutofitColumns());
  EXPECT_FALSE(grids.GetSaveColumns());
}

TEST(AppGridsTest, BestFitMaxWidthOfZeroOrLessBecomes500) {
  TAppGrids grids;
  for (const auto& [given, expected] : {std::pair{0, 500}, {-5, 500}, {20, 20}, {1, 1}}) {
    // The 7 clears the result of the pair before. Without it, a setter that merely ignored -5
    // would still show the 500 left by the 0 case and pass.
    grids.SetBestFitMaxWidth(7);
    grids.SetBestFitMaxWidth(given);
    EXPECT_EQ(grids.GetBestFitMaxWidth(), expected) << given;
  }
}

TEST(AppGridsTest, DefaultsFollowTheRunningLocaleAndKeepTheIgnoreTimePartFlag) {
  ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
  TAppGrids grids;
  // Set before the reset, so that a SetDefaults that cleared the flag would be noticed.
  grids.FilterRelativeDateTimeIgnoreTimePart = true;
  grids.SetDefaults();

  // A default-constructed QLocale takes the current default locale, so it has to be created while
  // ScopedLocale is in force. The date is expected in the short format but the time in the long
  // one.
  const QLocale locale;
  EXPECT_EQ(grids.DateFormat, locale.dateFormat(QLocale::ShortFormat));
  EXPECT_EQ(grids.TimeFormat, locale.timeFormat(QLocale::LongFormat));
  EXPECT_EQ(grids.DateTimeFormat, grids.DateFormat + " " + grids.TimeFormat);
  EXPECT_TRUE(grids.FilterRelativeDateTimeIgnoreTimePart) << "not touched by the reset";
  EXPECT_EQ(grids.IntFormat, "#,###,##0");
  EXPECT_EQ(grids.FloatFormat, "#,###,##0.000");
  EXPECT_EQ(grids.NullText, "NULL");
  EXPECT_EQ(grids.NullColor, clNavy);
  EXPECT_EQ(grids.GridColor, clWindow);
  EXPECT_EQ(grids.RowColor, clHighlight);
  EXPECT_EQ(grids.GetBestFitMaxWidth(), 500);
  EXPECT_TRUE(grids.UseDefaultFormats);
  EXPECT_TRUE(grids.FilterCaseInsensitive);
  EXPECT_TRUE(grids.GetRowNumbers()->DisplayRowNumbers);
  EXPECT_EQ(grids.GetRowNumbers()->MaxDigitCount, 4);
  EXPECT_FALSE(grids.GetRowNumbers()->DisplayLeadingZeros);
}

TEST(AppGridsTest, AssignCopiesAllButTheDefaultFormatsAndIgnoreTimePartFlags) {
  TAppGrids source;
  source.SetDefaults();
  source.UseDefaultFormats = false;
  source.FilterRelativeDateTimeIgnoreTimePart = true;
  // The setter also turns SaveColumns off in the source, so the target must end with the pair true
  // and false although its own defaults are the reverse.
  source.SetAutofitColumns(true);
  source.SetBestFitMaxWidth(120);
  source.NullText = "(null)";
  source.StripesColor = clSilver;
  source.GetRowNumbers()->MaxDigitCount = 9;

  TAppGrids target;
  target.SetDefaults();
  // The pointer is taken before the copy to show that Assign fills the existing row number group.
  // Code holding this pointer stays valid after an Assign.
  TGUIGridRowNumbers* rowNumbers = target.GetRowNumbers();
  target.Assign(&source);
  EXPECT_TRUE(target.UseDefaultFormats);
  EXPECT_FALSE(target.FilterRelativeDateTimeIgnoreTimePart);
  EXPECT_TRUE(target.GetAutofitColumns());
  EXPECT_FALSE(target.GetSaveColumns());
  EXPECT_EQ(target.GetBestFitMaxWidth(), 120);
  EXPECT_EQ(target.NullText, "(null)");
  EXPECT_EQ(target.StripesColor, clSilver);
  EXPECT_EQ(target.GetRowNumbers(), rowNumbers) << "the owned group is kept";
  EXPECT_EQ(rowNumbers->MaxDigitCount, 9);

  // A source of an unrelated class is refused with an exception and not silently skipped.
  TAppConfirmations other;
  EXPECT_THROW(target.Assign(&other), EConvertError);
}

// ---------------------------------------------------------------------------------------------------
// Properties, options and settings

TEST(GUIAppPropertiesTest, DefaultsAndCopyingLeaveTheRibbonAlone) {
  TGUIAppProperties source;
  source.SetDefaults();
  EXPECT_EQ(source.ChildrenState, wsMaximized);
  EXPECT_TRUE(source.UseRibbon);
  EXPECT_TRUE(source.ShowCompanyNews);
  EXPECT_EQ(source.GetFonts()->GetFont().family(), "Tahoma");
  EXPECT_EQ(source.GetFonts()->GetFont().pointSize(), 8);
  EXPECT_TRUE(source.GetConfirmations()->CopingGeneratedCodeToClipboard);
  EXPECT_TRUE(source.GetPreferences()->MultipleInstances);

  source.RibbonColorScheme = "Blue";
  source.SetDefaults();
  EXPECT_EQ(source.RibbonColorScheme, "Blue") << "not touched by the reset";

  // Turned off in the source while the target has it on by default, so a copied ribbon flag would
  // show up below.
  source.UseRibbon = false;
  source.TipIndex = 4;
  source.ChildrenState = wsNormal;
  source.ShowCompanyNews = false;
  source.GetConfirmations()->DropObject = false;
  source.GetDataExport()->SetAutoSaveFormat(false);

  TGUIAppProperties target;
  target.SetDefaults();
  target.Assign(&source);
  EXPECT_TRUE(target.UseRibbon);
  EXPECT_EQ(target.RibbonColorScheme, "");
  EXPECT_EQ(target.TipIndex, 4);
  EXPECT_EQ(target.ChildrenState, wsNormal);
  EXPECT_FALSE(target.ShowCompanyNews);
  EXPECT_FALSE(target.GetConfirmations()->DropObject);
  EXPECT_FALSE(target.GetDataExport()->GetAutoSaveFormat()) << "the inherited groups are copied too";

  // A plain properties group copies only what it has.
  TCommonAppProperties common;
  common.SetDefaults();
  // The target still holds false and 4 from the first copy. The plain group brings its default
  // true for AutoSaveFormat but has no TipIndex to give, so the 4 survives.
  target.Assign(&common);
  EXPECT_TRUE(target.GetDataExport()->GetAutoSaveFormat());
  EXPECT_EQ(target.TipIndex, 4);
}

TEST_F(GUIOptionsTest, HelpTopicsKeysAndTheActiveScheme) {
  TOptionsTestAppSettings settings;
  // Contexts are matched exactly and not by range: 50071 lies between two known contexts and still
  // gets the welcome page, as 0 does.
  for (const auto& [context, topic] : {std::pair{130, "00_06_00_getting_started"},
                                       {140, "01_06_00_WhatsNew"},
                                       {50070, "06_12_01_dialog_find_text"},
                                       {50075, "06_12_02_dialog_replace_text"},
                                       {50077, "01_06_05_window_list"},
                                       {0, "00_00_00_welcome"},
                                       {50071, "00_00_00_welcome"}})
    EXPECT_EQ(settings.GetHelpTopic(context), topic) << context;

  QString key;
  settings.GetWindowsKey(key);
  EXPECT_EQ(key, "\\Software\\db2pcp\\G\\Opt\\Windows");
  settings.GetToolsKey(key);
  EXPECT_EQ(key, "\\Software\\db2pcp\\G\\Opt\\Tools");

  EXPECT_TRUE(qobject_cast<TGUIAppProperties*>(settings.GetOptions()->GetProperties()));
  EXPECT_EQ(SchemeNames(settings.GetSchemes()), kPredefinedNames);
  EXPECT_EQ(settings.GetActiveScheme(), settings.GetSchemes()->GetItem(0));
  settings.SetActiveScheme(4);
  EXPECT_EQ(settings.GetActiveScheme()->GetSchemeName(), "Classic style");
  // With five schemes the valid indexes are 0 to 4. The setter accepts 5 and -1 without complaint
  // and the getter then returns null, so callers have to check for it.
  settings.SetActiveScheme(5);
  EXPECT_EQ(settings.GetActiveScheme(), nullptr);
  settings.SetActiveScheme(-1);
  EXPECT_EQ(settings.GetActiveScheme(), nullptr);

  settings.SetExitApp(false);
  settings.SetShowCompanyNews(false);
  settings.SetChildrenState(wsMinimized);
  EXPECT_FALSE(settings.GetConfirmations()->ExitApp);
  EXPECT_FALSE(settings.GetGUIProperties()->ShowCompanyNews);
  EXPECT_EQ(settings.GetGUIProperties()->ChildrenState, wsMinimized);
}

TEST_F(GUIOptionsTest, SettingsRoundTripThroughTheConfigFolder) {
  {
    TOptionsTestAppSettings settings;
    TAppGrids* grids = settings.GetGrids();
    grids->SetAutofitColumns(true);
    grids->SetBestFitMaxWidth(250);
    grids->GridColor = TColor::FromRgb(1, 2, 3);
    // A system colour next to the plain RGB one above, as both kinds have to survive being stored.
    grids->StripesColor = clBtnShadow;
    grids->NullText = "<null>";
    grids->GetRowNumbers()->MaxDigitCount = 7;
    settings.GetConfirmations()->DropObject = false;
    settings.SetMultipleInstances(false);
    settings.SetChildrenState(wsNormal);
    settings.SetRibbonColorScheme("Silver");
    settings.GetGUIProperties()->TipIndex = 12;
    ASSERT_TRUE(settings.Save());
  }
  TOptionsTestAppSettings settings;
  ASSERT_TRUE(settings.Load());
  TAppGrids* grids = settings.GetGrids();
  EXPECT_TRUE(settings.GetAutofitColumns());
  EXPECT_FALSE(settings.GetSaveColumns());
  EXPECT_EQ(settings.GetBestFitMaxWidth(), 250);
  EXPECT_EQ(settings.GetGridColor(), TColor::FromRgb(1, 2, 3));
  EXPECT_EQ(settings.GetStripesColor(), clBtnShadow);
  EXPECT_EQ(settings.GetNullText(), "<null>");
  EXPECT_EQ(grids->GetRowNumbers()->MaxDigitCount, 7);
  EXPECT_FALSE(settings.GetDropObject());
  EXPECT_FALSE(settings.GetMultipleInstances());
  EXPECT_EQ(settings.GetChildrenState(), wsNormal);
  EXPECT_EQ(settings.GetRibbonColorScheme(), "Silver");
  EXPECT_EQ(settings.GetGUIProperties()->TipIndex, 12);
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "GUI Product Title");
}

TEST_F(GUIOptionsTest, StoredGridValuesOutsideTheRulesAreMendedOnLoad) {
  {
    TOptionsTestAppSettings settings;
    // Saves a complete and valid set first, so the values overwritten below are the only unusual
    // ones.
    ASSERT_TRUE(settings.Save());
  }
  // Written past the setter, which would have turned -5 into 500 before it reached the store. The
  // load has to apply the same rule again.
  WriteStoredInteger(kGridsKey, "BestFitMaxWidth", -5);
  // Both switched on, as a hand-edited file may have them: the later one wins.
  WriteStoredInteger(kGridsKey, "AutofitColumns", 1);
  WriteStoredInteger(kGridsKey, "SaveColumns", 1);

  TOptionsTestAppSettings settings;
  ASSERT_TRUE(settings.Load());
  EXPECT_EQ(settings.GetBestFitMaxWidth(), 500);
  EXPECT_TRUE(settings.GetSaveColumns());
  EXPECT_FALSE(settings.GetAutofitColumns());
}

TEST_F(GUIOptionsTest, OnlyUserSchemesAreStoredAndTheyFollowThePredefinedOnes) {
  {
    TOptionsTestAppSettings settings;
    AddUserScheme(settings, "Mine", bmsXP, TcxBorders(bLeft | bBottom));
    // The empty border set is a value in its own right and must come back empty, not replaced by
    // some default.
    AddUserScheme(settings, "Theirs", bmsStandard, TcxBorders());
    // Five predefined schemes and two of the user's make 7, so 6 is the last one. The index counts
    // the predefined schemes although they are not stored.
    settings.SetActiveScheme(6);
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(settings.GetSchemes()->GetCount(), 7) << "the predefined schemes are put back after saving";
  }
  std::unique_ptr<TRegistry> reg = OpenTestKey(kAppearanceKey + "\\Schemes");
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->GetKeyNames().size(), 2) << "only the user's schemes reach the store";

  QStringList applied;
  SetAppearanceSchemeHandler(
      [&applied](const TAppearanceScheme* scheme) { applied << scheme->GetSchemeName(); });
  // The handler is shared state and refers to the local list above. The guard removes it on every
  // way out, before that list is destroyed.
  auto removeHandler = qScopeGuard([] { SetAppearanceSchemeHandler(nullptr); });

  TOptionsTestAppSettings settings;
  ASSERT_TRUE(settings.Load());
  EXPECT_EQ(SchemeNames(settings.GetSchemes()), kPredefinedNames + QStringList({"Mine", "Theirs"}));
  EXPECT_EQ(settings.GetActiveSchemeIndex(), 6);
  EXPECT_EQ(applied, QStringList{"Theirs"}) << "the active scheme is applied after loading";

  TAppearanceScheme* mine = settings.GetSchemes()->GetItem(5);
  EXPECT_EQ(mine->GetBarOptions()->BarStyle, bmsXP);
  EXPECT_EQ(mine->GetEditCtrlOptions()->Edges, TcxBorders(bLeft | bBottom));
  EXPECT_EQ(mine->GetEditCtrlOptions()->BorderColor, clRed);
  EXPECT_EQ(settings.GetSchemes()->GetItem(6)->GetEditCtrlOptions()->Edges, TcxBorders());

  // Saving and loading again neither loses nor doubles anything.
  ASSERT_TRUE(settings.Save());
  // Loads into an object that already holds both user schemes. They have to be replaced: appending
  // them would give 9 instead of 7.
  ASSERT_TRUE(settings.Load());
  EXPECT_EQ(settings.GetSchemes()->GetCount(), 7);
}

TEST_F(GUIOptionsTest, AStoredActiveSchemeOutOfRangeLoadsAsTheDefault) {
  {
    TOptionsTestAppSettings settings;
    AddUserScheme(settings, "One", bmsFlat, cxAllBorders);
    AddUserScheme(settings, "Two", bmsFlat, cxAllBorders);
    ASSERT_TRUE(settings.Save());
  }
  // The store holds two user schemes, so 7 is the first index past the end. Each bad value falls
  // back to 0 and not to the nearest valid index; the 6 below shows the last one that is kept.
  for (int stored : {9, 7, 99}) {
    WriteStoredInteger(kAppearanceKey, "ActiveScheme", stored);
    TOptionsTestAppSettings settings;
    ASSERT_TRUE(settings.Load());
    EXPECT_EQ(settings.GetSchemes()->GetCount(), 7);
    EXPECT_EQ(settings.GetActiveSchemeIndex(), 0) << stored;
  }
  WriteStoredInteger(kAppearanceKey, "ActiveScheme", 6);
  TOptionsTestAppSettings settings;
  ASSERT_TRUE(settings.Load());
  EXPECT_EQ(settings.GetActiveScheme()->GetSchemeName(), "Two");
}

TEST_F(GUIOptionsTest, AFailedSaveKeepsEverySchemeInPlace) {
  QFile blocker(TRegistry::StorageFolder());  // a file where the settings folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TOptionsTestAppSettings settings;
  AddUserScheme(settings, "Mine", bmsXP, cxAllBorders);
  // Saving takes the predefined schemes out of the list for a while. They have to be put back even
  // when it ends with an exception, or the program would run on without them.
  EXPECT_THROW(settings.Save(), ERegistryException);
  EXPECT_EQ(SchemeNames(settings.GetSchemes()), kPredefinedNames + QStringList({"Mine"}));
}

#include "GUIOptionsTest.moc"
