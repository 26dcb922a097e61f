// The advanced wizard base: when "&More..." shows, which tool entries its menu holds (with their
// groups) and when each tool action is enabled, over subclasses answering the hooks differently.
#include "fuAdvancedWizard.h"

#include "WizardPageControl.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class TTestAdvancedWizard : public TfmAdvancedWizard {
 public:
  TTestAdvancedWizard(bool templates, bool options, bool commandLine, bool other = false)
      : TfmAdvancedWizard(nullptr, 0, &TfrmWizardImage::staticMetaObject, GetNullLocalizer()),
        Templates(templates),
        Options(options),
        CommandLine(commandLine),
        Other(other) {
    InsertPage(new QWidget, QStringLiteral("Connections"));
  }
  bool SupportsTemplates() override { return Templates; }
  bool SupportsOptions() override { return Options; }
  bool SupportsCommandLine() override { return CommandLine; }
  bool HasOtherTools() override { return Other; }
  bool CanGenerateCommandLine() override { return CommandLineReady; }
  void LoadTemplate() override { ++Loaded; }
  void ShowOptions() override { ++OptionsShown; }
  bool Templates, Options, CommandLine, Other;
  bool CommandLineReady = true;
  int Loaded = 0;
  int OptionsShown = 0;
};

// The entries of the menu the click showed: caption, "-" for a separator, "(off)" when disabled.
QStringList MenuEntries(TfmAdvancedWizard& wizard) {
  wizard.buToolsClick();
  QMenu* menu = wizard.GetToolsMenu();
  QStringList entries;
  if (!menu) return entries;
  for (QAction* item : menu->actions())
    entries << (item->isSeparator()
                    ? QStringLiteral("-")
                    : item->text() + (item->isEnabled() ? QString() : QStringLiteral(" (off)")));
  menu->close();
  return entries;
}

}  // namespace

TEST(AdvancedWizard, TheButtonShowsOnlyForTemplatesOptionsOrOtherTools) {
  struct {
    bool templates, options, commandLine, other, button;
  } cases[] = {
      {false, false, false, false, false},
      // The command line alone does not bring the button: its action must be reached otherwise.
      {false, false, true, false, false},
      {true, false, false, false, true},
      {false, true, false, false, true},
      {false, false, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.templates << c.options << c.commandLine << c.other);
    auto wizard = CreateForm<TTestAdvancedWizard>(c.templates, c.options, c.commandLine, c.other);
    EXPECT_EQ(wizard->GetToolsButton()->isVisibleTo(wizard.get()), c.button);
    EXPECT_EQ(wizard->HasTools(), c.button);
    EXPECT_EQ(wizard->GetShowOptionsAction()->isEnabled(), c.options);
    EXPECT_EQ(wizard->GetGenerateCommandLineAction()->isEnabled(), c.commandLine);
    if (!c.templates) {
      EXPECT_FALSE(wizard->GetLoadTemplateAction()->isEnabled());
      EXPECT_FALSE(wizard->GetSaveTemplateAction()->isEnabled());
    }
  }
}

TEST(AdvancedWizard, TemplateActionsFollowTheActivePageAndTheMenuIsBuiltOnEveryClick) {
  auto wizard = CreateForm<TTestAdvancedWizard>(true, true, true);
  wizard->show();
  QDir().mkpath(QStringLiteral(TEST_OUTPUT_DIR));
  wizard->grab().save(QStringLiteral(TEST_OUTPUT_DIR "/advanced-wizard.png"));
  // On the begin page a template can be loaded, not saved (the wizard cannot finish there).
  EXPECT_TRUE(wizard->IsBeginPageActive());
  EXPECT_TRUE(wizard->GetLoadTemplateAction()->isEnabled());
  EXPECT_FALSE(wizard->GetSaveTemplateAction()->isEnabled());
  EXPECT_EQ(MenuEntries(*wizard), QStringList({"Load template...", "Save template... (off)", "-",
                                               "Options...", "-", "Generate command line..."}));

  // On the last page the other way round.
  TWizardPageControl* pages = wizard->GetPageControl();
  pages->SetActivePageIndex(pages->GetPageCount() - 1);
  EXPECT_FALSE(wizard->GetLoadTemplateAction()->isEnabled());
  EXPECT_TRUE(wizard->GetSaveTemplateAction()->isEnabled());

  // A hook whose answer changed shows in the next menu.
  wizard->CommandLineReady = false;
  EXPECT_EQ(MenuEntries(*wizard), QStringList({"Load template... (off)", "Save template...", "-",
                                               "Options...", "-", "Generate command line... (off)"}));

  // The entries run the hooks through their actions.
  wizard->GetShowOptionsAction()->trigger();
  EXPECT_EQ(wizard->OptionsShown, 1);
  pages->SetActivePageIndex(0);
  wizard->GetLoadTemplateAction()->trigger();
  EXPECT_EQ(wizard->Loaded, 1);
}

TEST(AdvancedWizard, OptionsAloneGiveAMenuOfOneEntry) {
  auto wizard = CreateForm<TTestAdvancedWizard>(false, true, false);
  EXPECT_EQ(MenuEntries(*wizard), QStringList({"Options..."}));
}
