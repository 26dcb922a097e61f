// The options dialog of the administration GUI (application, editor and appearance sheets) driven
// offscreen against a real settings folder, and the settings export and import.
#include "AdminTestSettings.h"
#include "ClassManagerScope.h"
#include "ColorComboBox.h"
#include "DBAEditorOptions.h"
#include "GuiTestSupport.h"
#include "RegRoutines.h"
#include "FreshEditorColour.h"
#include "SettingsTestSupport.h"
#include "fruAppearance.h"
#include "fruConfirmationsOptionsPage.h"
#include "fruCustomTextEdit.h"
#include "fruGUIAppOptions.h"
#include "fruOkCancel.h"
#include "fruPreferencesOptionsPage.h"
#include "fruSynEditImp.h"
#include "fruTextEditorOptions.h"
#include "fruTitle.h"
#include "PromptService.h"
#include "uVisualSchemeApplier.h"
#include "fuDBAOptions.h"
#include "fuExtractSettings.h"
#include "uCommonFormManager.h"
#include "uLocalizer.h"
#include "uSearchInfo.h"
#include "ucxStyles.h"
#include "vgDialogs.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives the options dialog, the appearance schemes and the settings export and import as a user
// would, then checks what reached the settings file. While a test runs, its Settings object stands
// in for the global AppSettings, so the dialog and the wizard work on it. Tests open a dialog,
// edit its controls by object name, usually close it through Run, and compare Settings with a
// second object loaded by StoredSettings. That second object matters because a value changed only
// in memory would otherwise look stored.
class OptionsDialogsTest : public ConfigFolderTest {
 protected:
  // The base class goes first because it prepares the settings folder that NewAdminSettings and
  // Load then work against. The global is switched before Load, so anything consulting AppSettings
  // during loading already finds this object.
  void SetUp() override {
    ConfigFolderTest::SetUp();
    Settings = NewAdminSettings();
    FFormer = AppSettings;
    AppSettings = Settings.get();
    Settings->Load();
  }
  // Order matters here. A test may have attached editor properties that belong to Settings, and
  // the global points to Settings too, so both references are dropped before the object is
  // destroyed. The base class cleans up last, when nothing of the test still uses the settings.
  void TearDown() override {
    AttachEditorOptions(nullptr);
    AppSettings = FFormer;
    Settings.reset();
    ConfigFolderTest::TearDown();
  }

  // The dialog as the administration form manager makes it, with the GUI application frame.
  std::unique_ptr<TfmDBAOptions> OpenDialog() {
    // The dialog is passed as the frame's parent, so the raw pointer needs no owner here. A frame
    // created with a null parent must be held by the caller, as the preferences test does.
    auto dialog = CreateForm<TfmDBAOptions>(nullptr, true);
    dialog->SetApplicationFrame(CreateFrame<TfrmGUIAppOptions>(dialog.get()));
    return dialog;
  }

  // Runs the dialog modally: the edit, then OK or Cancel. True when it closed with OK.
  static bool Run(TfmDBAOptions* dialog, bool ok, const std::function<void(TfmDBAOptions*)>& edit) {
    // The handler has to be registered before Execute, which does not return until the dialog is
    // closed. An ASSERT failing inside the edit leaves only the edit function, so the button is
    // still clicked and the test does not hang in the modal loop.
    WhenModal<TfmDBAOptions>([ok, edit](TfmDBAOptions* shown) {
      edit(shown);
      TfrmOkCancel* buttons = shown->GetButtonsFrame();
      (ok ? buttons->GetOKButton() : buttons->GetCancelButton())->click();
    });
    return dialog->Execute();
  }

  // The settings as a fresh program reads them from the file.
  std::unique_ptr<TAdminTestSettings> StoredSettings() {
    // A new object is loaded each time, so it holds nothing the dialog left in memory. The caller
    // owns it: a pointer taken from a temporary result is good only until the end of that
    // expression, which is why longer checks keep the result in a variable.
    auto stored = NewAdminSettings();
    stored->Load();
    return stored;
  }

  // Looks through all descendants by object name, so the root may be the dialog or one of its
  // frames. A missing control is reported with its name but still returned as null, since the
  // ASSERT macros cannot be used in a function that returns a value. Callers that dereference the
  // result therefore depend on the name being right.
  template <class T>
  static T* Find(QWidget* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
  }

  // Declared before Settings, so it exists before SetUp creates the settings and is destroyed
  // after them.
  ScopedClassManager Manager{"db2"};
  std::unique_ptr<TAdminTestSettings> Settings;

 private:
  // The global pointer as it was before the test, put back by TearDown.
  TCommonAppSettings* FFormer = nullptr;
};

// A file that cannot be opened gives the same empty result as an empty file. A before and after
// comparison therefore also holds when the file is absent both times.
QByteArray FileBytes(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every key of an ini file with its value, the header left out, one "key=value" line each.
QStringList IniContent(const QString& fileName) {
  QSettings ini(fileName, QSettings::IniFormat);
  QStringList lines;
  for (const QString& key : ini.allKeys())
    if (!key.startsWith(kSettingsExportHeaderKey)) lines << key + u'=' + ini.value(key).toString();
  // Sorting makes two files comparable whatever order their keys were written in. Keys come with
  // their groups joined by slashes, for example HKEY_CURRENT_USER/Software/Other/Program/Run, and
  // the export test filters on that form.
  lines.sort();
  return lines;
}


}  // namespace

// ---------------------------------------------------------------------------------------------------
// The dialog as a whole

TEST_F(OptionsDialogsTest, TabsPagesAndHelpContexts) {
  auto dialog = OpenDialog();
  QTabWidget* tabs = dialog->GetPageControl();
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "&Application");
  EXPECT_EQ(tabs->tabText(1), "&Editor && Viewers");
  EXPECT_EQ(tabs->tabText(2), "A&ppearance");
  EXPECT_EQ(tabs->currentIndex(), 0);

  QStringList editorPages;
  TfrmTextEditorOptions* editor = dialog->GetEditorFrame();
  for (int i = 0; i < editor->GetPageCount(); ++i) editorPages << editor->GetPage(i)->GetTitleFrame()->GetTitle();
  EXPECT_EQ(editorPages, QStringList({"General", "Display", "SQL Highlight", "XML Highlight", "PHP Highlight",
                                      "Code Folding", "Code Insight"}));
  EXPECT_EQ(dialog->GetAppearanceFrame()->GetPageCount(), 8);

  tabs->setCurrentIndex(1);
  // The category is looked up on the sheet that is current, so the tab is switched first. Category
  // 11070 reads back as 6, the zero-based place of Code Insight in the page list above, and the
  // help context follows the selected page.
  dialog->SelectCategory(11070);
  EXPECT_EQ(dialog->GetSelectedCategory(), 6);
  EXPECT_EQ(dialog->GetHelpContextId(), 60045);
  tabs->setCurrentIndex(2);
  dialog->SelectCategory(7030);
  EXPECT_EQ(dialog->GetHelpContextId(), 60053);

  // Every sheet as a user sees it.
  dialog->resize(760, 520);
  dialog->show();
  for (int tab = 0; tab < 3; ++tab) {
    tabs->setCurrentIndex(tab);
    // The three sheets have different frame classes, and the casts give the conditional expression
    // their common base type. The application frame is searched for inside its tab, while the
    // other two come from the dialog's getters.
    TfrmOptions* frame = tab == 0   ? static_cast<TfrmOptions*>(tabs->widget(0)->findChild<TfrmGUIAppOptions*>())
                         : tab == 1 ? static_cast<TfrmOptions*>(editor)
                                    : dialog->GetAppearanceFrame();
    ASSERT_TRUE(frame);
    for (int page = 0; page < frame->GetPageCount(); ++page) {
      frame->GetPageControl()->setCurrentIndex(page);
      // Pending layout and paint events must be handled before the grab, or the picture could
      // still show the previous page.
      QApplication::processEvents();
      SaveGrab(dialog.get(), QStringLiteral("options_tab%1_page%2").arg(tab).arg(page));
    }
  }
}

TEST_F(OptionsDialogsTest, OkStoresEveryPageAndCancelLeavesTheFileAsItWas) {
  // Saving first puts a complete file on disk, so the byte comparison after Cancel has real
  // content to compare.
  ASSERT_TRUE(Settings->Save());
  const QByteArray before = FileBytes(TRegistry::StorageFile(TRegRootKey::CurrentUser));
  // The edit negates whatever Settings holds when it runs. Because Cancel leaves Settings alone,
  // the second run makes the same changes as the first, and one function serves both.
  auto edit = [this](TfmDBAOptions* dialog) {
    // Preferences and confirmations on the application sheet; the General editor page; a colour.
    Find<QCheckBox>(dialog, "chSplash")->setChecked(!Settings->GetDisplaySplash());
    Find<QCheckBox>(dialog, "chExit")->setChecked(!Settings->GetExitApp());
    Find<QCheckBox>(dialog, "chDropObject")->setChecked(!Settings->GetDropObject());
    Find<QSpinBox>(dialog, "edUndoLimit")->setValue(77);
    Find<QComboBox>(dialog, "cbCodeCase")->setCurrentIndex(ccFirstUpper);
  };
  // Taken before either run, because OK changes Settings and the original values could not be read
  // from it afterwards.
  const bool splash = Settings->GetDisplaySplash();
  const bool exitApp = Settings->GetExitApp();

  {
    auto dialog = OpenDialog();
    EXPECT_FALSE(Run(dialog.get(), false, edit));
  }
  EXPECT_EQ(FileBytes(TRegistry::StorageFile(TRegRootKey::CurrentUser)), before) << "Cancel wrote the file";
  EXPECT_EQ(Settings->GetDisplaySplash(), splash);
  // After Cancel the undo limit in memory must still equal the one in the file. If the page had
  // written 77 into Settings without saving, the two would differ.
  EXPECT_EQ(GetAppOptions(Settings.get())->GetEditor()->GetGeneral()->GetUndoLimit(),
            StoredSettings()->GetDBAOptions()->GetEditor()->GetGeneral()->GetUndoLimit());

  {
    auto dialog = OpenDialog();
    EXPECT_TRUE(Run(dialog.get(), true, edit));
  }
  auto stored = StoredSettings();
  EXPECT_EQ(stored->GetDisplaySplash(), !splash);
  EXPECT_EQ(stored->GetExitApp(), !exitApp);
  EXPECT_EQ(stored->GetDBAOptions()->GetEditor()->GetGeneral()->GetUndoLimit(), 77);
  EXPECT_EQ(stored->GetDBAOptions()->GetEditor()->GetCodeInsight()->CodeCase, ccFirstUpper);

  // A freshly opened form shows the stored values.
  auto again = OpenDialog();
  EXPECT_EQ(Find<QCheckBox>(again.get(), "chSplash")->isChecked(), !splash);
  EXPECT_EQ(Find<QSpinBox>(again.get(), "edUndoLimit")->value(), 77);
}

TEST_F(OptionsDialogsTest, TheConfirmationsPageSwitchesEachConfirmation) {
  // Pairs a check box with the getter of the setting it should control, so a box wired to the
  // wrong setting shows up under its own name.
  struct TCase {
    const char* Box;
    std::function<bool(TAdminTestSettings*)> Stored;
  };
  const TCase cases[] = {
      {"chExit", [](TAdminTestSettings* s) { return s->GetExitApp(); }},
      {"chDropObject", [](TAdminTestSettings* s) { return s->GetDropObject(); }},
      {"chExitEditor", [](TAdminTestSettings* s) { return s->GetExitEditor(); }},
      {"chExitWizard", [](TAdminTestSettings* s) { return s->GetExitWizard(); }},
      {"chCopyGeneratedCode", [](TAdminTestSettings* s) { return s->GetCopingGeneratedCodeToClipboard(); }},
  };
  for (const TCase& c : cases) {
    // Read anew in each round, because the OK of the previous round has already changed Settings.
    // The click then toggles from the known state, so the check works whether the setting starts
    // on or off.
    const bool was = c.Stored(Settings.get());
    auto dialog = OpenDialog();
    QCheckBox* box = Find<QCheckBox>(dialog.get(), c.Box);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->isChecked(), was) << c.Box;
    EXPECT_TRUE(Run(dialog.get(), true, [&](TfmDBAOptions* d) { Find<QCheckBox>(d, c.Box)->click(); }));
    EXPECT_EQ(c.Stored(StoredSettings().get()), !was) << c.Box;
    EXPECT_EQ(c.Stored(Settings.get()), !was) << c.Box;
  }
}

// ---------------------------------------------------------------------------------------------------
// Preferences

TEST_F(OptionsDialogsTest, PreferencesSchemesInstancesAndTheToolbarGroup) {
  // Names match regardless of case, and blue is the fallback in both directions: the name Mauve
  // gives clBlue, and clRed, which has no scheme of its own here, gives the name Blue.
  EXPECT_EQ(ColorSchemeToColor("silver"), clSilver);
  EXPECT_EQ(ColorSchemeToColor("Mauve"), clBlue);
  EXPECT_EQ(ColorToColorScheme(clRed), "Blue");

  // A stored name that is not offered is replaced on saving: Mauve loads as clBlue and is written
  // back as Blue further down. The multiple instances setting is shown inverted, so true leaves
  // the disabling box unchecked, and checking it stores false.
  Settings->SetRibbonColorScheme("Mauve");
  Settings->SetUseRibbon(false);
  Settings->SetMultipleInstances(true);
  auto page = std::unique_ptr<TfrmPreferencesOptionsPage>(CreateFrame<TfrmPreferencesOptionsPage>(nullptr, 1, 1));
  page->LoadOptions();
  // No form manager of this program offers the ribbon: the group is hidden, its values kept.
  EXPECT_TRUE(page->gbToolBarStyle->isHidden());
  EXPECT_TRUE(page->rbClassicToolBarStyle->isChecked());
  EXPECT_FALSE(page->cbColorScheme->isEnabled());
  EXPECT_FALSE(page->laColorScheme->isEnabled());
  EXPECT_EQ(page->cbColorScheme->GetColorValue(), clBlue);
  EXPECT_FALSE(page->chDisableMultiInsts->isChecked());
  page->chDisableMultiInsts->setChecked(true);
  page->SaveOptions();
  EXPECT_EQ(Settings->GetRibbonColorScheme(), "Blue");
  EXPECT_FALSE(Settings->GetMultipleInstances());

  Settings->SetRibbonColorScheme("silver");
  Settings->SetUseRibbon(true);
  page->LoadOptions();
  EXPECT_EQ(page->cbColorScheme->GetColorValue(), clSilver);
  EXPECT_TRUE(page->cbColorScheme->isEnabled());
}

// ---------------------------------------------------------------------------------------------------
// Editor pages

TEST_F(OptionsDialogsTest, GeneralAndDisplayPagesKeepTheirRules) {
  TEditorProperties* editor = GetAppOptions(Settings.get())->GetEditor();
  // Set below the accepted range before the dialog opens. Loading the page raises 5 to 20, and
  // saving then writes the raised value, so the stored width becomes 20 although nobody edited it.
  editor->GetDisplay()->SetGutterWidth(5);
  auto dialog = OpenDialog();
  auto* gutter = Find<QSpinBox>(dialog.get(), "edGutterWidth");
  EXPECT_EQ(gutter->value(), 20);

  auto* smart = Find<QCheckBox>(dialog.get(), "chSmartTabs");
  smart->setChecked(true);
  EXPECT_FALSE(Find<QSpinBox>(dialog.get(), "edTabStops")->isEnabled());
  EXPECT_FALSE(Find<QLabel>(dialog.get(), "laTabStops")->isEnabled());
  smart->setChecked(false);
  EXPECT_TRUE(Find<QSpinBox>(dialog.get(), "edTabStops")->isEnabled());

  auto* size = Find<QComboBox>(dialog.get(), "cbEditFontSize");
  // The size box accepts free text. Text that is no number makes the sample fall back to 10
  // points, while 14 is taken as typed and is the value saved at the end.
  size->setCurrentText("large");
  EXPECT_EQ(Find<QLabel>(dialog.get(), "paSample")->font().pointSize(), 10);
  size->setCurrentText("14");
  EXPECT_EQ(Find<QLabel>(dialog.get(), "paSample")->font().pointSize(), 14);

  auto* folding = Find<QCheckBox>(dialog.get(), "chCodeFolding");
  folding->setChecked(false);
  EXPECT_FALSE(Find<TColorComboBox>(dialog.get(), "cbLineColor")->isEnabled());
  auto* completion = Find<QCheckBox>(dialog.get(), "chCompletion");
  completion->setChecked(false);
  EXPECT_FALSE(Find<QSpinBox>(dialog.get(), "edCodeDelay")->isEnabled());
  EXPECT_FALSE(Find<QComboBox>(dialog.get(), "cbCodeCase")->isEnabled());

  // Writes the pages into Settings directly, without a modal run or a click on OK, which is enough
  // to check how the controls map to the options.
  dialog->SaveOptions();
  EXPECT_EQ(editor->GetDisplay()->GetGutterWidth(), 20);
  EXPECT_EQ(editor->GetDisplay()->GetEditorFontGroup()->GetSize(), 14);
}

TEST_F(OptionsDialogsTest, ColourPagesEditWorkingHighlightersUntilOk) {
  TEditorProperties* editor = GetAppOptions(Settings.get())->GetEditor();
  // Connects new editors to these properties, which the last check of this test relies on.
  // TearDown detaches them again, because the properties do not outlive Settings.
  AttachEditorOptions(editor);
  const TColor keyword = editor->GetSQLSyn()->GetKeyAttr()->GetForeground();
  // If the keyword colour were red from the start, neither the Cancel check nor the OK check would
  // prove anything.
  ASSERT_NE(keyword, clRed);
  auto pickKeywordRed = [](TfmDBAOptions* dialog) {
    TfrmTextEditorOptions* frame = dialog->GetEditorFrame();
    // Page 2 is SQL Highlight in the page order checked by the first test. The cast is not
    // verified at run time, so a change in that order must be followed here.
    auto* page = static_cast<TfrmTextEditorHighlighterOptionsPage*>(frame->GetPage(2));
    const QList<QListWidgetItem*> items = page->lbElements->findItems("Keyword", Qt::MatchFixedString);
    ASSERT_EQ(items.size(), 1);
    page->lbElements->setCurrentItem(items.first());
    page->chUseDefaultForeground->setChecked(false);
    page->cbForeground->SetColorValue(clRed);
    // The sample follows at once.
    auto* sample = qobject_cast<QsciScintilla*>(page->GetSampleEditor()->GetEditorControl());
    ASSERT_TRUE(sample && sample->lexer());
    EXPECT_EQ(sample->lexer()->color(QsciLexerSQL::Keyword), QColor(Qt::red));
  };
  {
    auto dialog = OpenDialog();
    EXPECT_FALSE(Run(dialog.get(), false, pickKeywordRed));
  }
  // The sample was red while the dialog was open, yet the settings keep the old colour. The page
  // edits a working highlighter, and only OK copies it into the settings.
  EXPECT_EQ(editor->GetSQLSyn()->GetKeyAttr()->GetForeground(), keyword);
  {
    auto dialog = OpenDialog();
    EXPECT_TRUE(Run(dialog.get(), true, pickKeywordRed));
  }
  EXPECT_EQ(editor->GetSQLSyn()->GetKeyAttr()->GetForeground(), clRed);
  // A program started afresh reads the colour from the file and its new editors show it.
  auto stored = StoredSettings();
  EXPECT_EQ(stored->GetDBAOptions()->GetEditor()->GetSQLSyn()->GetKeyAttr()->GetForeground(), clRed);
  EXPECT_EQ(FreshEditorKeywordColour(), QColor(Qt::red));
}

TEST_F(OptionsDialogsTest, HighlighterPageElementsAndDefaults) {
  auto dialog = OpenDialog();
  auto* xml = static_cast<TfrmTextEditorHighlighterOptionsPage*>(dialog->GetEditorFrame()->GetPage(3));
  TCustomHighlighter* highlighter = dialog->GetEditorFrame()->GetXMLHighlighter();
  // These two elements have no editable style, so selecting them must disable the five style
  // boxes. The selected-text element has to come last, because the selection check after the loop
  // looks at the sample as that element leaves it.
  for (TTextAttribute* fixed : {highlighter->GetDefault(), highlighter->GetSelected()}) {
    xml->lbElements->setCurrentRow(xml->lbElements->row(
        xml->lbElements->findItems(fixed->GetName(), Qt::MatchFixedString).first()));
    for (QCheckBox* box : {xml->chBold, xml->chItalic, xml->chUnderline, xml->chUseDefaultForeground,
                           xml->chUseDefaultBackground})
      EXPECT_FALSE(box->isEnabled()) << fixed->GetName().toStdString();
  }
  EXPECT_EQ(xml->GetSampleEditor()->GetSelLength(), 8) << "the selected-text element shows a selection";

  // Moves the comment style and colour away from their defaults, so that the reset has something
  // to restore. This is the dialog's working highlighter, and the dialog is never accepted, so the
  // settings stay untouched.
  highlighter->GetComment()->SetStyle({});
  highlighter->GetComment()->SetForeground(clRed);
  xml->ResetToDefaults();
  EXPECT_EQ(highlighter->GetComment()->GetStyle(), TFontStyles(fsBold | fsItalic));
  EXPECT_EQ(highlighter->GetComment()->GetForeground(), clGrayText);
  // Carriage returns are removed on both sides, so the comparison covers the text and not the kind
  // of line ending the editor keeps.
  EXPECT_EQ(xml->GetSampleEditor()->GetText().remove(u'\r'), GetXMLSampleText().remove(u'\r'));
  EXPECT_FALSE(GetXMLSampleText().endsWith("\n"));
  EXPECT_TRUE(GetXMLSampleText().contains("\r\n\t\tValue=\"Long live SQL Velmora!\""));
}

// ---------------------------------------------------------------------------------------------------
// Appearance

TEST_F(OptionsDialogsTest, AppearanceEditsMakeACustomSchemeThatOkStoresAppliesAndRecolours) {
  // An open window of the program, restyled when the scheme is applied.
  QWidget window;
  auto* tree = new QTreeWidget(&window);
  window.show();
  // Gives the open window a known starting look. The property read afterwards is the baseline that
  // the restyling on OK has to change.
  SetCurrentScheme(Settings->GetSchemes()->GetItem(0));
  ApplyVisualScheme(&window);
  const QVariant before = tree->property(LookProperty::kLookAndFeelKind);

  auto dialog = OpenDialog();
  TfrmAppearance* frame = dialog->GetAppearanceFrame();
  EXPECT_EQ(frame->cbScheme->currentIndex(), Settings->GetActiveSchemeIndex());
  EXPECT_FALSE(frame->aDelete->isEnabled()) << "built-in schemes cannot be deleted";
  EXPECT_FALSE(frame->aSave->isEnabled()) << "nor overwritten";

  auto* kind = Find<QComboBox>(frame, "cbTreeLookAndFeel");
  // Picks an entry that differs from the current one, because setting a combo box to the index it
  // already has emits no change signal and the scheme would not become custom.
  const int other = kind->currentIndex() == 0 ? 1 : 0;
  EXPECT_TRUE(Run(dialog.get(), true, [&](TfmDBAOptions*) {
    kind->setCurrentIndex(other);
    EXPECT_EQ(frame->cbScheme->currentIndex(), -1) << "a change makes the settings custom";
    EXPECT_TRUE(frame->aSave->isEnabled());
  }));

  TGUIAppSettings* stored = StoredSettings().release();
  // Takes ownership at once, since release gave up the previous owner. The scheme pointers read
  // below belong to this object and must not be used after it.
  std::unique_ptr<TGUIAppSettings> owner(stored);
  const int active = stored->GetActiveSchemeIndex();
  // Custom schemes come after the built-in ones, so an active index from the predefined count
  // upwards means the edited look was stored as a scheme of its own. Its empty name marks it as
  // custom and not yet saved under a name.
  ASSERT_GE(active, kPredefinedSchemeCount);
  EXPECT_TRUE(stored->GetActiveScheme()->GetSchemeName().isEmpty());
  // Follows from the entry chosen above: if the box stood at 0, other is 1 and lfFlat is expected;
  // from any other position other is 0 and lfStandard is expected.
  const TcxLookAndFeelKind expected = other == 0 ? lfStandard : lfFlat;
  EXPECT_EQ(stored->GetActiveScheme()->GetTreeListOptions()->Kind, expected);
  EXPECT_EQ(tree->property(LookProperty::kLookAndFeelKind).toInt(), int(expected));
  EXPECT_NE(tree->property(LookProperty::kLookAndFeelKind), before);
}

TEST_F(OptionsDialogsTest, SchemeSaveAsAndDeleteInADialogThatIsCancelled) {
  // Replies are used up in the order they were pushed, so each one must be queued before the
  // action that asks. The scope is declared after the service and the dialog after both, so the
  // dialog is destroyed first and the service last.
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  auto dialog = OpenDialog();
  TfrmAppearance* frame = dialog->GetAppearanceFrame();
  auto* border = Find<QComboBox>(frame, "cbEditBorderStyle");
  TAppearanceSchemes* schemes = Settings->GetSchemes();
  const int count = schemes->GetCount();

  // "Save As..." on custom settings proposes "New Scheme 1", then "New Scheme 2".
  border->setCurrentIndex(1);
  // The default reply accepts the proposed name. The first scheme takes New Scheme 1, so the next
  // proposal has to move on to 2.
  prompts.Push(TPromptReply::Default());
  frame->aSaveExecute();
  EXPECT_EQ(frame->cbScheme->currentText(), "New Scheme 1");
  border->setCurrentIndex(2);
  prompts.Push(TPromptReply::Default());
  frame->aSaveExecute();
  EXPECT_EQ(frame->cbScheme->currentText(), "New Scheme 2");
  EXPECT_TRUE(frame->aDelete->isEnabled());
  ASSERT_GE(schemes->IndexOfScheme("New Scheme 2"), kPredefinedSchemeCount);
  EXPECT_EQ(schemes->GetItem(schemes->IndexOfScheme("New Scheme 2"))->GetEditCtrlOptions()->BorderStyle, ebsThick);

  // Deleting only marks the scheme.
  frame->cbScheme->setCurrentIndex(frame->cbScheme->findText("New Scheme 1"));
  prompts.Push(TPromptReply::Press(QStringLiteral("Yes")));
  frame->aDeleteExecute();
  EXPECT_EQ(frame->cbScheme->findText("New Scheme 1"), -1);
  // Nothing left in the queue shows that both saves and the deletion really asked their question.
  EXPECT_EQ(prompts.Pending(), 0);

  // Cancel takes back what the dialog did to the schemes.
  EXPECT_FALSE(Run(dialog.get(), false, [](TfmDBAOptions*) {}));
  EXPECT_EQ(schemes->GetCount(), count);
  EXPECT_EQ(Settings->GetSchemes()->IndexOfScheme("New Scheme 1"), -1);
}

TEST_F(OptionsDialogsTest, UnsavedCustomSchemeIsDroppedOrKeptUnderAName) {
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  TAppearanceSchemes* schemes = Settings->GetSchemes();
  // A scheme without a name is how unsaved custom settings are kept in the collection. The 3D
  // border makes it recognisable later, when it has been given a name.
  auto addCustom = [&] {
    TAppearanceScheme* custom = schemes->Add();
    custom->GetEditCtrlOptions()->BorderStyle = ebs3D;
  };
  auto unnamed = [&] {
    int n = 0;
    for (int i = 0; i < schemes->GetCount(); ++i) n += schemes->GetItem(i)->GetSchemeName().isEmpty() ? 1 : 0;
    return n;
  };

  addCustom();
  {
    auto dialog = OpenDialog();
    ASSERT_EQ(dialog->GetAppearanceFrame()->cbScheme->currentIndex(), 0);
    // Selecting another scheme while an unnamed one exists raises the question, so the reply is
    // queued before the index changes. The answer No removes the unnamed scheme from the
    // collection straight away, without OK.
    prompts.Push(TPromptReply::Press(QStringLiteral("No")));
    dialog->GetAppearanceFrame()->cbScheme->setCurrentIndex(2);
    EXPECT_EQ(unnamed(), 0);
  }
  addCustom();
  {
    auto dialog = OpenDialog();
    prompts.Push(TPromptReply::Press(QStringLiteral("Yes")));
    // The answer Yes leads to a second prompt for the name, so two replies are needed. The custom
    // settings survive as Kept with their 3D border, while the selection ends on scheme 1, the one
    // the user chose, and not on the newly named scheme.
    prompts.Push(TPromptReply::Default().Type("Kept"));
    dialog->GetAppearanceFrame()->cbScheme->setCurrentIndex(1);
    EXPECT_EQ(unnamed(), 0);
    ASSERT_GE(schemes->IndexOfScheme("Kept"), kPredefinedSchemeCount);
    EXPECT_EQ(schemes->GetItem(schemes->IndexOfScheme("Kept"))->GetEditCtrlOptions()->BorderStyle, ebs3D);
    EXPECT_EQ(dialog->GetAppearanceFrame()->cbScheme->currentIndex(), 1);
  }
  EXPECT_EQ(prompts.Pending(), 0);
}

TEST_F(OptionsDialogsTest, DeletedSchemeIsGoneAfterOk) {
  TAppearanceScheme* mine = Settings->GetSchemes()->Add();
  mine->SetSchemeName("Mine");
  // The scheme has to be in the file beforehand. Otherwise its absence after OK would not show
  // that the deletion was written.
  ASSERT_TRUE(Settings->Save());
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  auto dialog = OpenDialog();
  TfrmAppearance* frame = dialog->GetAppearanceFrame();
  EXPECT_TRUE(Run(dialog.get(), true, [&](TfmDBAOptions*) {
    frame->cbScheme->setCurrentIndex(frame->cbScheme->findText("Mine"));
    prompts.Push(TPromptReply::Press(QStringLiteral("Yes")));
    frame->aDeleteExecute();
  }));
  EXPECT_EQ(Settings->GetSchemes()->IndexOfScheme("Mine"), -1);
  EXPECT_EQ(StoredSettings()->GetSchemes()->IndexOfScheme("Mine"), -1);
}

TEST_F(OptionsDialogsTest, AppearancePageMappings) {
  auto dialog = OpenDialog();
  TfrmAppearance* frame = dialog->GetAppearanceFrame();
  TAppearanceScheme scheme;
  // Values chosen for their mapping. btsDefault has no entry of its own: it is shown as Ultraflat
  // and saved back as btsUltraFlat, so this option does not survive a round trip unchanged,
  // whereas the hot zone None does.
  scheme.GetEditCtrlOptions()->ButtonStyle = btsDefault;
  scheme.GetSplitterOptions()->HotZone = hzNone;
  scheme.GetBarOptions()->BarStyle = bmsOffice11;
  scheme.GetTreeListOptions()->Kind = lfOffice11;
  frame->LoadScheme(&scheme);
  EXPECT_EQ(Find<QComboBox>(frame, "cbEditButtonStyle")->currentText(), "Ultraflat");
  EXPECT_EQ(Find<QComboBox>(frame, "cbHotZone")->currentText(), "None");
  EXPECT_EQ(Find<QComboBox>(frame, "cbTreeLookAndFeel")->currentText(), "Ultraflat");
  EXPECT_FALSE(Find<QCheckBox>(frame, "chFadedImages")->isEnabled());
  TAppearanceScheme saved;
  frame->SaveScheme(&saved);
  EXPECT_EQ(saved.GetEditCtrlOptions()->ButtonStyle, btsUltraFlat);
  EXPECT_EQ(saved.GetSplitterOptions()->HotZone, hzNone);

  // The sample bars follow the bar style at once; the application's bars do not.
  QToolBar* sampleBar = dialog->GetSampleToolBar();
  QWidget* dock = frame->GetBarsPage()->GetDockControl();
  // A Qt style sheet set on a widget also applies to its children. With both sample bars inside
  // the dock control, styling the dock recolours them and leaves every toolbar outside it alone.
  EXPECT_EQ(sampleBar->parentWidget(), dock);
  EXPECT_EQ(dialog->GetSampleMainMenu()->parentWidget(), dock);
  QToolBar appBar;
  const QString appSheet = appBar.styleSheet();
  // The enum value is used as the combo box index, so the order of the entries has to agree with
  // the enum. Leaving bmsOffice11 for bmsFlat also enables the faded images box.
  Find<QComboBox>(frame, "cbBarStyle")->setCurrentIndex(bmsFlat);
  EXPECT_EQ(dock->property(LookProperty::kBarStyle).toInt(), int(bmsFlat));
  EXPECT_TRUE(Find<QCheckBox>(frame, "chFadedImages")->isEnabled());
  EXPECT_FALSE(dock->styleSheet().isEmpty());
  EXPECT_EQ(appBar.styleSheet(), appSheet);
}

// ---------------------------------------------------------------------------------------------------
// Settings export and import

TEST(SettingsExport, KeysKeepTheirValuesTypesAndSubKeys) {
  QTemporaryDir dir;
  const QByteArray former = qgetenv("XDG_CONFIG_HOME");
  // Redirects the live settings to the temporary folder, so it has to come before the first
  // TRegistry object is created. This test does not use the fixture and therefore restores the
  // variable itself at the end.
  qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  {
    TRegistry live;
    ASSERT_TRUE(live.OpenKey("\\Software\\Test\\Export", true));
    // The values are picked to strain the file format: a line break and a backslash in a string, a
    // number of 2 to the power of 40 that does not fit into 32 bits, and bytes passed with an
    // explicit length.
    live.WriteString("Text", "two\r\nlines \\ here");
    live.WriteInteger("Count", 255);
    live.WriteInt64("Big", Q_INT64_C(1) << 40);
    live.WriteBinaryData("Bytes", QByteArray("\x01\xAB", 2));
    ASSERT_TRUE(live.OpenKey("\\Software\\Test\\Export\\Sub", true));
    live.WriteString("Inner", "x");
    // The export is given only a root and a path, not this object, so the values must have reached
    // the storage before it reads them.
    live.Flush();
  }
  const QString fileName = dir.filePath("out.reg");
  {
    TRegistry file(TRegRootKey::CurrentUser, fileName);
    ExportRegistryKey(&file, TRegRootKey::CurrentUser, "\\Software\\Test\\Export", false);
    // Exporting a key that does not exist is no error and leaves no empty key behind, as checked
    // further down.
    ExportRegistryKey(&file, TRegRootKey::CurrentUser, "\\Software\\Test\\Missing", true);
    file.Flush();
  }
  TRegistry file(TRegRootKey::CurrentUser, fileName);
  // Inside the file each path starts with the name of its root key. Passing false makes the call
  // fail instead of creating a missing key, so a true result proves that the export wrote it.
  ASSERT_TRUE(file.OpenKey("\\HKEY_CURRENT_USER\\Software\\Test\\Export", false));
  EXPECT_EQ(file.ReadString("Text"), "two\r\nlines \\ here");
  EXPECT_EQ(file.ReadInteger("Count"), 255);
  EXPECT_EQ(file.ReadInt64("Big"), Q_INT64_C(1) << 40);
  EXPECT_EQ(file.ReadBinaryData("Bytes"), QByteArray("\x01\xAB", 2));
  EXPECT_FALSE(file.KeyExists("\\HKEY_CURRENT_USER\\Software\\Test\\Export\\Sub")) << "not recursive";
  EXPECT_FALSE(file.KeyExists("\\HKEY_CURRENT_USER\\Software\\Test\\Missing"));
  ASSERT_TRUE(file.OpenKey("\\" + kSettingsExportHeaderKey, false));
  EXPECT_EQ(file.ReadString(kSettingsExportFormatValue), kSettingsExportFormat);
  // The exported file must be readable by its owner alone, so the read bits of the group and of
  // others have to be clear.
  EXPECT_EQ(QFile::permissions(fileName) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

  TRegistry recursive(TRegRootKey::CurrentUser, dir.filePath("all.reg"));
  ExportRegistryKey(&recursive, TRegRootKey::CurrentUser, "\\Software\\Test\\Export", true);
  ASSERT_TRUE(recursive.OpenKey("\\HKEY_CURRENT_USER\\Software\\Test\\Export\\Sub", false));
  EXPECT_EQ(recursive.ReadString("Inner"), "x");
  EXPECT_EQ(GetRootKeyName(TRegRootKey::LocalMachine), "HKEY_LOCAL_MACHINE");
  qputenv("XDG_CONFIG_HOME", former);
}

TEST_F(OptionsDialogsTest, ExportThenImportIntoAFreshSettingsFolderGivesEqualSettings) {
  // Changed values in every exported part.
  GetAppOptions(Settings.get())->GetEditor()->GetGeneral()->SetUndoLimit(321);
  GetAppOptions(Settings.get())->GetEditor()->GetSQLSyn()->GetKeyAttr()->SetForeground(clFuchsia);
  Settings->SetExitApp(!Settings->GetExitApp());
  Settings->SetRibbonColorScheme("Silver");
  TAppearanceScheme* custom = Settings->GetSchemes()->Add();
  custom->GetBarOptions()->BarStyle = bmsXP;
  // Add appends, so the new scheme has the last index. It stays unnamed, which also takes unsaved
  // custom settings through export and import.
  Settings->SetActiveScheme(Settings->GetSchemes()->GetCount() - 1);
  {
    TRegistry live;
    ASSERT_TRUE(live.OpenKey(GetRecentsPath(Settings.get()) + "\\Hosts", true));
    live.WriteString("a", "db1.example");
  }

  // The wizard writes the file, part by part, with its log.
  QTemporaryDir out;
  const QString fileName = out.filePath("settings.reg");
  auto wizard = CreateForm<TfmExportSettings>();
  wizard->show();
  SaveGrab(wizard.get(), "export_settings_begin");
  EXPECT_TRUE(wizard->GetNextAction()->isEnabled());
  wizard->edFileName->clear();
  EXPECT_FALSE(wizard->GetNextAction()->isEnabled()) << "no file name";
  wizard->edFileName->setText(fileName);
  // Without connection profiles the wizard has no use for their page and skips it. That is why the
  // second GoNext already reaches the finish page, and why the later wizards in this test also
  // take exactly two steps.
  wizard->chDBProfiles->setChecked(false);
  wizard->GoNext();
  for (QCheckBox* box : {wizard->chAppOptions, wizard->chEditorOptions, wizard->chAppearanceOptions, wizard->chForms,
                         wizard->chMRU})
    box->setChecked(false);
  EXPECT_FALSE(wizard->GetNextAction()->isEnabled()) << "no part";
  SaveGrab(wizard.get(), "export_settings_options");
  for (QCheckBox* box : {wizard->chAppOptions, wizard->chEditorOptions, wizard->chAppearanceOptions, wizard->chForms,
                         wizard->chMRU})
    box->setChecked(true);
  // The progress bar counts one step for each selected part: five boxes are checked again, so it
  // runs to 5 and must stand there when the export ends.
  EXPECT_EQ(wizard->pbExport->maximum(), 5);
  wizard->GoNext();
  EXPECT_TRUE(wizard->IsFinishPageActive()) << "the profile page is skipped";
  wizard->show();
  wizard->GetReadyAction()->trigger();
  SaveGrab(wizard.get(), "export_settings_finish");
  const QString log = wizard->mmExportLog->toPlainText();
  EXPECT_TRUE(log.startsWith("Exporting application options...\nThe command(s) completed successfully.")) << log.toStdString();
  EXPECT_TRUE(log.contains("Exporting MRU lists...")) << log.toStdString();
  EXPECT_FALSE(log.contains("Failed")) << log.toStdString();
  EXPECT_EQ(wizard->pbExport->value(), 5);
  EXPECT_EQ(wizard->GetNextButton()->text(), "Close");
  EXPECT_EQ(QFile::permissions(fileName) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
  EXPECT_FALSE(QFile::exists(fileName + ".part")) << "the file written aside takes the name";
  wizard.reset();

  // An export that cannot take its name fails, leaves what stood there and no partial file.
  const QString taken = out.filePath("taken.reg");
  // A folder with something in it occupies the target name, so the finished file cannot be moved
  // over it. This makes the last step of the export fail while the writing before it succeeds.
  ASSERT_TRUE(QDir().mkpath(taken + "/inside"));
  auto failing = CreateForm<TfmExportSettings>();
  failing->edFileName->setText(taken);
  failing->chDBProfiles->setChecked(false);
  failing->GoNext();
  failing->GoNext();
  failing->GetReadyAction()->trigger();
  EXPECT_TRUE(failing->mmExportLog->toPlainText().contains("Failed: Cannot replace the file"))
      << failing->mmExportLog->toPlainText().toStdString();
  EXPECT_TRUE(QFileInfo(taken + "/inside").isDir());
  EXPECT_FALSE(QFile::exists(taken + ".part"));
  failing.reset();

  // Somewhat foreign content: a key of another program and a value this program does not write.
  {
    TRegistry file(TRegRootKey::CurrentUser, fileName);
    ASSERT_TRUE(file.OpenKey("\\HKEY_CURRENT_USER\\Software\\Other\\Program", true));
    file.WriteString("Run", "rm -rf /");
    // This key does belong to the settings, and only the value name is unknown. It shows that the
    // import filters single values as well as whole keys.
    ASSERT_TRUE(file.OpenKey("\\HKEY_CURRENT_USER" + Settings->GetStoragePath() + "\\Options\\Editor\\General", true));
    file.WriteString("Unknown", "x");
  }

  // A fresh settings folder imports the file.
  QTemporaryDir fresh;
  // The folder is switched before the new settings object is created, so that one starts empty.
  // The old Settings object stays in memory and serves as the reference for the comparisons below.
  qputenv("XDG_CONFIG_HOME", fresh.path().toUtf8());
  auto imported = NewAdminSettings();
  AppSettings = imported.get();
  imported->Load();
  const TSettingsImportReport report = ImportSettingsFile(fileName, imported.get());
  EXPECT_FALSE(report.Merged.isEmpty());
  // Each foreign item must be reported exactly once, so the user can see what was left out, and
  // the check below confirms that the foreign key did not reach the live settings.
  EXPECT_TRUE(report.Skipped.filter("\\Software\\Other").size() == 1) << report.Skipped.join("; ").toStdString();
  EXPECT_EQ(report.Skipped.filter("Unknown").size(), 1) << report.Skipped.join("; ").toStdString();
  TRegistry live;
  EXPECT_FALSE(live.KeyExists("\\Software\\Other\\Program"));

  EXPECT_EQ(GetAppOptions(imported.get())->GetEditor()->GetGeneral()->GetUndoLimit(), 321);
  EXPECT_EQ(GetAppOptions(imported.get())->GetEditor()->GetSQLSyn()->GetKeyAttr()->GetForeground(), clFuchsia);
  EXPECT_EQ(imported->GetExitApp(), Settings->GetExitApp());
  EXPECT_EQ(imported->GetRibbonColorScheme(), "Silver");
  ASSERT_EQ(imported->GetActiveSchemeIndex(), Settings->GetActiveSchemeIndex());
  EXPECT_EQ(imported->GetActiveScheme()->GetBarOptions()->BarStyle, bmsXP);

  // Exporting again from the imported settings gives the same file content.
  const QString second = out.filePath("again.reg");
  auto again = CreateForm<TfmExportSettings>();
  again->edFileName->setText(second);
  again->chDBProfiles->setChecked(false);
  again->GoNext();
  again->GoNext();
  again->GetReadyAction()->trigger();
  again.reset();
  QStringList first = IniContent(fileName);
  // The first file still holds the two foreign items added above, which the second export cannot
  // contain. The pattern keeps the lines that do not begin with the other program's key, and the
  // next line removes the one entry with the unknown value.
  first = first.filter(QRegularExpression("^(?!HKEY_CURRENT_USER/Software/Other)"));
  first.removeAll(first.filter("Unknown").value(0));
  EXPECT_EQ(IniContent(second), first);
  // The imported object is destroyed when the test body ends, before TearDown runs, so the global
  // must not be left pointing to it.
  AppSettings = Settings.get();
}

TEST_F(OptionsDialogsTest, ImportRefusesAFileThatIsNoSettingsExport) {
  QTemporaryDir dir;
  const QString plain = dir.filePath("plain.ini");
  {
    QSettings ini(plain, QSettings::IniFormat);
    // The key looks like exported content, but the file has no export header. The import must
    // refuse it for that reason and must do so before anything is written, which the byte
    // comparison at the end confirms.
    ini.setValue("HKEY_CURRENT_USER/Software/x", "sz:y");
  }
  const QByteArray before = FileBytes(TRegistry::StorageFile(TRegRootKey::CurrentUser));
  EXPECT_THROW(ImportSettingsFile(plain, Settings.get()), ERegistryException);
  EXPECT_THROW(ImportSettingsFile(dir.filePath("missing.reg"), Settings.get()), ERegistryException);
  EXPECT_EQ(FileBytes(TRegistry::StorageFile(TRegRootKey::CurrentUser)), before);
}

TEST_F(OptionsDialogsTest, ImportFromTheDialogShowsTheImportedValuesAndTellsWhatWasLeftOut) {
  TEditorGeneral* general = GetAppOptions(Settings.get())->GetEditor()->GetGeneral();
  general->SetUndoLimit(55);
  // The export reads stored values, so the limit of 55 has to be saved first. Afterwards 10 is
  // saved over it, and a 55 seen later can only have come from the imported file.
  ASSERT_TRUE(Settings->Save());
  QTemporaryDir dir;
  const QString fileName = dir.filePath("editor.reg");
  {
    TRegistry file(TRegRootKey::CurrentUser, fileName);
    ExportRegistryKey(&file, TRegRootKey::CurrentUser, Settings->GetStoragePath() + "\\Options\\Editor", true);
    ASSERT_TRUE(file.OpenKey("\\HKEY_CURRENT_USER\\Software\\Elsewhere", true));
    file.WriteInteger("Value", 1);
  }
  general->SetUndoLimit(10);
  ASSERT_TRUE(Settings->Save());

  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  auto dialog = OpenDialog();
  auto* undo = Find<QSpinBox>(dialog.get(), "edUndoLimit");
  EXPECT_EQ(undo->value(), 10);
  // The button asks twice: first for the file, then with the message that sums up the import. Both
  // replies are queued in that order before the click.
  prompts.Push(TPromptReply::ChooseFile(fileName));
  prompts.Push(TPromptReply::Default());
  Find<QPushButton>(dialog.get(), "buImportSettings")->click();
  EXPECT_EQ(undo->value(), 55);
  // The imported value is in the file already, although the dialog is still open and OK was not
  // pressed. The open spin box has been reloaded as well.
  EXPECT_EQ(StoredSettings()->GetDBAOptions()->GetEditor()->GetGeneral()->GetUndoLimit(), 55);
  ASSERT_EQ(prompts.Asked().size(), 2);
  // Entry 0 is the file choice and entry 1 the closing message, hence the check for two prompts
  // just before. The message has to name the skipped key with its reason.
  const QString told = prompts.Asked().at(1).Dialog.GetContent();
  EXPECT_TRUE(told.contains("values were imported from")) << told.toStdString();
  EXPECT_TRUE(told.contains("\\Software\\Elsewhere: not a key of these settings")) << told.toStdString();
  SaveGrab(dialog.get(), "options_after_import");
}
