// Forms and frames translated from language files: the keys and how they reach widget texts, the
// language switched while windows are open, and the shipped default language file checked against
// the texts the program's forms show.
#include "LanguageFileSections.h"
#include "QFormLocal.h"
#include "QLocalSource.h"
#include "QLocalUtils.h"
#include "fruDualList.h"
#include "fruGroupTitle.h"
#include "fruOkCancel.h"
#include "fruTitled.h"
#include "fuClipboard.h"
#include "fuCommonOptions.h"
#include "fuCoreOkDialog.h"
#include "fuEnterPasswordDialog.h"
#include "fuFindText.h"
#include "fuOKDialog.h"
#include "fuWizard.h"
#include "uQLocalizerImp.h"
#include "uSearchInfo.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

void WriteFile(const QString& fileName, const QString& text) {
  QFile file(fileName);
  // ASSERT_TRUE only leaves this function: the failure is recorded, but the calling test goes on
  // without the file.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Written as UTF-8, which the umlaut in "Ausführen" depends on.
  file.write(text.toUtf8());
}

// A language source over files written into a temporary folder, registered as the program's for
// the life of the object (so forms built meanwhile are translated by it).
class TLanguages {
 public:
  TLanguages() : FSource(MakeOwned<TQLanguageSource>()) {
    // Index -1 stands for the built-in texts. Files count from 0 in the order they are added.
    FSource->SetActiveLanguage(-1);
    auto formLocalizer = MakeOwned<TQFormLocalizer>();
    formLocalizer->SetSaveOptions(soIncludeFrames);
    formLocalizer->SetDefaultPropNames();
    // Notes a miss as "section:key", for example "frmOkCancel:buHelp.Caption". The handler
    // captures this, so the object must stay where it is while the localizer can call it.
    formLocalizer->SetOnMissingKey([this](const QString&, const QString& section, const QString& key) {
      Missing << section + ":" + key;
    });
    // Taken before the move below, which hands the form localizer to TQLocalizer and leaves the
    // local pointer empty. The raw pointer does not own it.
    FFormLocalizer = formLocalizer.get();
    FLocalizer = std::make_shared<TQLocalizer>(FSource.get(), std::move(formLocalizer));
    // Must be read before the new localizer is set, or the destructor would have nothing earlier
    // to restore.
    FSaved = GetCurrentLocalizer();
    SetCurrentLocalizer(FLocalizer);
  }
  ~TLanguages() { SetCurrentLocalizer(FSaved); }

  // Only registers the file under its name; its texts are applied after Activate() with its index.
  void Add(const QString& name, const QString& text) {
    const QString fileName = FDir.filePath(name + ".txt");
    WriteFile(fileName, text);
    FSource->SetLanguageFile(name, fileName);
  }
  void Activate(int index) { FSource->SetActiveLanguage(index); }

  TQLanguageSource* Source() const { return FSource.get(); }
  TQLocalizer* Localizer() const { return FLocalizer.get(); }
  TQFormLocalizer* FormLocalizer() const { return FFormLocalizer; }
  QStringList Missing;

 private:
  QTemporaryDir FDir;
  // The order of these members matters. They are destroyed in reverse, so FLocalizer lets go of
  // the localizer before FSource, whose raw pointer the localizer was given, and the temporary
  // folder goes after both.
  TOwned<TQLanguageSource> FSource;
  TQFormLocalizer* FFormLocalizer;
  std::shared_ptr<TQLocalizer> FLocalizer;
  ILocalizerPtr FSaved;
};

// Records a missing child by name but still returns null, because EXPECT_NE does not stop the
// test. Callers check the result before using it.
template <typename T>
T* Child(QObject* parent, const char* name) {
  T* child = parent->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

}  // namespace

TEST(FormLocalizer, KeysReachTheirPropertiesAsTheRulesSay) {
  TLanguages languages;
  // Each key exercises one rule checked below. The text "never" marks keys that must not be
  // applied, so it would show up in a failed comparison. BiDiMode=1 is what turns the layout right
  // to left.
  languages.Add("Deutsch",
                "[General Settings]\nBiDiMode=1\n"
                "[fmSample]\n"
                "Caption=Beispiel\n"
                "lblName.Caption=Name:\n"
                "lblEmpty.Caption=Leer\n"
                "buTagged.Hint=never\n"
                "buTagged.Caption=Markiert\n"
                "pnlSecret.lblInside.Caption=never\n"
                "lblSkipped.Caption=never\n"
                "cbKind.Items=Eins,Zwei,Drei\n"
                "tabs.Tabs=Allgemein,Erweitert\n"
                "aRun.Caption=Ausführen\n"
                "lblCount.Caption=%s Zeilen\n"
                "frmOptions.lblTitle.Caption=aus dem Formular\n"
                "[frmOptions]\n"
                "lblTitle.Caption=Optionen\n"
                "[Widget]\nlblName.Caption=by class name\n");

  QWidget form;
  form.setObjectName("fmSample");
  form.setWindowTitle("Sample");
  SetLocalizationRoot(&form);
  auto* lblName = new QLabel("Name", &form);
  lblName->setObjectName("lblName");
  auto* lblEmpty = new QLabel(&form);
  lblEmpty->setObjectName("lblEmpty");
  auto* buTagged = new QPushButton("Tagged", &form);
  buTagged->setObjectName("buTagged");
  buTagged->setToolTip("tip");
  auto* pnlSecret = new QWidget(&form);
  pnlSecret->setObjectName("pnlSecret");
  auto* lblInside = new QLabel("Inside", pnlSecret);
  lblInside->setObjectName("lblInside");
  auto* lblSkipped = new QLabel("Skipped", &form);
  lblSkipped->setObjectName("lblSkipped");
  // One of three ways used here to keep a component out of translation: this one names the object
  // itself, pnlSecret is excluded by name, and buTagged by its tag.
  languages.Localizer()->ExcludeFromLocalization(lblSkipped);
  auto* cbKind = new QComboBox(&form);
  cbKind->setObjectName("cbKind");
  cbKind->addItems({"one", "two", "three", "four", "five"});
  auto* tabs = new QTabWidget(&form);
  tabs->setObjectName("tabs");
  tabs->addTab(new QWidget, "General");
  tabs->addTab(new QWidget, "Advanced");
  tabs->addTab(new QWidget, "Extra");
  auto* aRun = new QAction("Run", &form);
  aRun->setObjectName("aRun");
  auto* toolButton = new QToolButton(&form);
  toolButton->setObjectName("tbRun");
  // A QToolButton takes its text from its default action. The file has no key for tbRun, so
  // translating aRun has to change both.
  toolButton->setDefaultAction(aRun);
  // The file offers "%s Zeilen", which lacks the %1 that the program fills in, so it is refused
  // and this text stays.
  auto* lblCount = new QLabel("%1 rows", &form);
  lblCount->setObjectName("lblCount");
  auto* frame = new QWidget(&form);
  frame->setObjectName("frmOptions");
  // Makes the frame a root with its own section. The label inside now has two keys, "aus dem
  // Formular" by way of the form and "Optionen" from [frmOptions], so its final text shows which
  // one wins.
  SetLocalizationRoot(frame);
  auto* lblTitle = new QLabel("Options", frame);
  lblTitle->setObjectName("lblTitle");

  languages.FormLocalizer()->SetExcluded({"pnlSecret"});
  // A tagged component is no target; its hint and caption stay.
  SetComponentTag(buTagged, kNotLocalizableTag);
  languages.Activate(0);
  // The form is a plain QWidget that CreateForm() did not make, so the test has it translated
  // explicitly, after the exclusions are in place and the language is active.
  languages.Localizer()->LocalizeObject(&form);

  EXPECT_EQ(form.windowTitle(), "Beispiel");
  EXPECT_EQ(lblName->text(), "Name:");
  EXPECT_EQ(lblEmpty->text(), "") << "a caption left empty on the form stays empty";
  EXPECT_EQ(buTagged->text(), "Tagged");
  EXPECT_EQ(buTagged->toolTip(), "tip");
  EXPECT_EQ(lblInside->text(), "Inside") << "keys through an excluded component are ignored";
  EXPECT_EQ(lblSkipped->text(), "Skipped");
  // The translated items replace the whole list, so five become three. Tabs are renamed in place
  // instead: two texts for three tabs leave the third one as it was.
  ASSERT_EQ(cbKind->count(), 3);
  EXPECT_EQ(cbKind->itemText(2), "Drei");
  EXPECT_EQ(tabs->tabText(0), "Allgemein");
  EXPECT_EQ(tabs->tabText(2), "Extra");
  EXPECT_EQ(aRun->text(), QString::fromUtf8("Ausführen"));
  EXPECT_EQ(toolButton->text(), QString::fromUtf8("Ausführen"));
  EXPECT_EQ(lblCount->text(), "%1 rows") << "a translation must take the arguments of its text";
  // The frame is translated from its own section, after the form's key for it.
  EXPECT_EQ(lblTitle->text(), "Optionen");
  // Right to left: every control keeps the reading order itself.
  EXPECT_EQ(lblName->layoutDirection(), Qt::RightToLeft);
  // Qt sets this attribute when a widget is given a direction of its own; without it the direction
  // would merely be inherited from the parent.
  EXPECT_TRUE(lblName->testAttribute(Qt::WA_SetLayoutDirection));
  EXPECT_EQ(lblTitle->layoutDirection(), Qt::RightToLeft);

  // A root without a name reads the section of its class name without the first letter.
  TQFormLocalizer localizer;
  // This localizer stands alone, with a source but no registration as the program's, so its root
  // and the translation are both requested by hand.
  localizer.SetSource(languages.Source());
  QWidget sample;
  auto* inner = new QLabel("x", &sample);
  inner->setObjectName("lblName");
  localizer.SetRoot(&sample);
  EXPECT_EQ(localizer.GetSectionName(), "Widget");
  localizer.LocalizeComponent();
  EXPECT_EQ(inner->text(), "by class name");
}

TEST(FormLocalizer, WritesTheTextsOfARootWithPathsAndDependencies) {
  QWidget form;
  form.setObjectName("fmSample");
  form.setWindowTitle("Sample");
  auto* panel = new QWidget(&form);
  panel->setObjectName("pnlTop");
  auto* label = new QLabel("Line one", panel);
  label->setObjectName("lblText");
  // Without an object name there is nothing to build a key from, so this text is absent from the
  // lists expected below.
  auto* unnamed = new QLabel("no name", &form);
  (void)unnamed;
  auto* action = new QAction("Run", &form);
  action->setObjectName("aRun");
  auto* button = new QToolButton(&form);
  button->setObjectName("tbRun");
  button->setDefaultAction(action);
  auto* frame = new QWidget(&form);
  frame->setObjectName("frmOptions");
  SetLocalizationRoot(frame);
  auto* inFrame = new QLabel("Options", frame);
  inFrame->setObjectName("lblTitle");

  TQFormLocalizer localizer;
  localizer.SetDefaultPropNames();
  localizer.SetRoot(&form);
  // Only a frame marked as a root adds a step to the path. The label inside pnlTop is therefore
  // collected as "lblText.Caption", without the panel's name.
  EXPECT_EQ(GetComponentPath(inFrame, &form), "frmOptions.lblTitle");
  // The root itself adds no prefix, and blanks around the property name are trimmed. A name of
  // blanks only gives an empty path.
  EXPECT_EQ(GetPropertyPath(&form, &form, " Caption "), "Caption");
  EXPECT_EQ(GetPropertyPath(label, &form, "  "), "");
  // The tool button's caption comes from its action: the key is the action's.
  EXPECT_EQ(
      localizer.CollectTexts(),
      TQSectionValues({{"Caption", "Sample"}, {"lblText.Caption", "Line one"}, {"aRun.Caption", "Run"}}));
  // Until this option is set, the texts inside nested roots are left out, as the list above shows.
  // With it they are included under the frame's path.
  localizer.SetSaveOptions(soIncludeFrames);
  EXPECT_EQ(localizer.CollectTexts().last(),
            (std::pair<QString, QString>("frmOptions.lblTitle.Caption", "Options")));
}

TEST(FormLocalizer, SwitchingTheLanguageRecaptionsOpenFormsAndTheirFrames) {
  TLanguages languages;
  languages.Add("Deutsch",
                "[fmOKDialog]\nCaption=Dialog (de)\n"
                "[frmOkCancel]\nbuOK.Caption=&Ja\nbuCancel.Caption=Abbrechen\nbuHelp.Caption=&Hilfe\n");
  // Misses the help button's caption.
  languages.Add("Francais",
                "[fmOKDialog]\nCaption=Dialogue\n"
                "[frmOkCancel]\nbuOK.Caption=&Oui\nbuCancel.Caption=Annuler\n");
  languages.Add("Broken", "[frmOkCancel]\nbuOK.Caption=&Oui\nbuCancel.Caption\n");

  // Opened while the built-in language is active.
  auto dialog = CreateForm<TfmOKDialog>();
  // The object name selects the section, so it has to match [fmOKDialog] in the files.
  dialog->setObjectName("fmOKDialog");
  dialog->SetFormCaption("Dialog");
  auto* ok = Child<QPushButton>(dialog.get(), "buOK");
  auto* cancel = Child<QPushButton>(dialog.get(), "buCancel");
  auto* help = Child<QPushButton>(dialog.get(), "buHelp");
  // Child() only records a missing button, so the test has to stop here before the pointers are
  // used.
  ASSERT_TRUE(ok && cancel && help);

  // Switching the language is enough: the open dialog and its frame are translated without a
  // LocalizeObject() call.
  languages.Activate(0);
  EXPECT_EQ(dialog->windowTitle(), "Dialog (de)");
  EXPECT_EQ(ok->text(), "&Ja");
  EXPECT_EQ(cancel->text(), "Abbrechen");
  EXPECT_EQ(help->text(), "&Hilfe");

  // A frame created now is translated at once.
  auto* second = CreateFrame<TfrmOkCancel>(dialog.get());
  EXPECT_EQ(second->GetOKButton()->text(), "&Ja");

  // A key the language lacks shows the built-in text, not the previous language's; it is
  // reported once.
  languages.Activate(1);
  EXPECT_EQ(dialog->windowTitle(), "Dialogue");
  EXPECT_EQ(ok->text(), "&Oui");
  EXPECT_EQ(help->text(), "&Help");
  // Two frames now lack this key, the dialog's own and the second one, yet it is noted once.
  EXPECT_EQ(languages.Missing.count("frmOkCancel:buHelp.Caption"), 1);
  const QStringList reported = languages.Missing;
  languages.Activate(0);
  languages.Activate(1);
  // Going to German and back meets the same gap again; the whole list is compared, so a repeated
  // report would show.
  EXPECT_EQ(languages.Missing, reported);

  // A text the program changed meanwhile is the program's.
  cancel->setText("Stop");
  // A damaged file is refused naming its line, and the open language stays.
  try {
    languages.Activate(2);
    // ADD_FAILURE lets the test go on, so the checks after the try block still run.
    ADD_FAILURE() << "a damaged file was taken";
  } catch (const EQLocalError& e) {
    EXPECT_TRUE(e.Message().contains("Broken.txt")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("line 3")) << e.Message().toStdString();
  }
  EXPECT_EQ(languages.Source()->GetActiveLanguage(), 1);
  EXPECT_EQ(ok->text(), "&Oui");

  // Back to the built-in language: every text as the program made it.
  languages.Activate(-1);
  EXPECT_EQ(dialog->windowTitle(), "Dialog");
  // The dialog has been through two languages by now, so its built-in texts must have been kept
  // apart from the translations.
  EXPECT_EQ(ok->text(), "&OK");
  EXPECT_EQ(help->text(), "&Help");
  EXPECT_EQ(cancel->text(), "Stop");
  // This frame was created while German was active and already showed "&Ja". Its built-in text
  // must have been kept at that time to be available now.
  EXPECT_EQ(second->GetOKButton()->text(), "&OK");
  EXPECT_EQ(dialog->layoutDirection(), Qt::LeftToRight);
}

// ---------------------------------------------------------------------------------------------------
// The shipped default language file

namespace {

// A function-local static, so the pointer handed to the find and replace forms stays valid for as
// long as they live. Both forms share this one object.
TSearchInfo* SearchInfo() {
  static TSearchInfo info;
  return &info;
}

// The forms and frames of the program that can be built on their own.
std::vector<std::pair<QString, std::function<std::unique_ptr<QWidget>()>>> ProgramWindows() {
  // Pairs a name for the failure trace with a function that builds the window, so nothing is
  // created until the loop asks for it. CreateFrame() returns a raw pointer, which is why the
  // frames are wrapped in a unique_ptr here and the forms are not.
  return {
      {"TfmOKDialog", [] { return CreateForm<TfmOKDialog>(); }},
      {"TfmDialog", [] { return CreateForm<TfmDialog>(); }},
      {"TfmWizard", [] { return CreateForm<TfmWizard>(); }},
      {"TfmClipboard", [] { return CreateForm<TfmClipboard>(); }},
      {"TfmEnterPasswordDialog", [] { return CreateForm<TfmEnterPasswordDialog>(false); }},
      {"TfmChangePasswordDialog", [] { return CreateForm<TfmChangePasswordDialog>(true); }},
      {"TfmCommonOptions", [] { return CreateForm<TfmCommonOptions>(nullptr, true); }},
      {"TfmCoreOkDialog", [] { return CreateForm<TfmCoreOkDialog>(nullptr, GetNullLocalizer()); }},
      {"TfmFindText", [] { return CreateForm<TfmFindText>(nullptr, GetNullLocalizer(), "", SearchInfo()); }},
      {"TfmReplaceText",
       [] { return CreateForm<TfmReplaceText>(nullptr, GetNullLocalizer(), "", SearchInfo()); }},
      {"TfrmOkCancel", [] { return std::unique_ptr<QWidget>(CreateFrame<TfrmOkCancel>()); }},
      {"TfrmDualList", [] { return std::unique_ptr<QWidget>(CreateFrame<TfrmDualList>()); }},
      {"TfrmGroupTitle", [] { return std::unique_ptr<QWidget>(CreateFrame<TfrmGroupTitle>()); }},
      {"TfrmTitled", [] { return std::unique_ptr<QWidget>(CreateFrame<TfrmTitled>()); }},
  };
}

}  // namespace

TEST(FormLocalizer, TheShippedDefaultLanguageFileHoldsEveryKeyTheFormsUse) {
  TLanguageSections sections;
  for (const auto& [name, make] : ProgramWindows()) {
    SCOPED_TRACE(name.toStdString());
    // The window lives for one pass of the loop, while sections gathers the keys of all of them.
    const std::unique_ptr<QWidget> window = make();
    CollectLanguageSections(window.get(), sections);
  }
  // With nothing collected, the search for missing keys would succeed without having compared
  // anything.
  ASSERT_FALSE(sections.empty());
  // Done before the shipped file is read, so a new one can be written even when the present file
  // lacks keys or cannot be loaded.
  WriteLanguageSectionsIfAsked(sections);

  const TQLanguageFile file(ShippedLanguageFile());
  // The empty default makes a missing language name fail the comparison too.
  EXPECT_EQ(file.ReadString(kGeneralSettingsSection, kLanguageNameKey, ""), "English");
  const QStringList missing = MissingLanguageKeys(file, sections);
  EXPECT_TRUE(missing.isEmpty()) << "not in " << ShippedLanguageFile().toStdString()
                                 << " (DB2PCP_WRITE_LANGUAGE_FILE=<file> writes it anew):\n"
                                 << missing.join('\n').toStdString();
}
