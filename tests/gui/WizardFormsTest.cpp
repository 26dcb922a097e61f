// Wizard forms: walking the pages, hidden pages, Ready and Close, keys, stored state.
#include "../core/SettingsTestSupport.h"
#include "GUIStandards.h"
#include "GuiTestSupport.h"
#include "WizardInfoPanel.h"
#include "WizardPageControl.h"
#include "fuCoreWizard.h"
#include "fuWizard.h"
#include "uRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Drives two kinds of wizard through their pages by method calls, button clicks and keys, and
// checks which page is active, what the buttons offer and which modal result is left. Both test
// classes insert three pages between the begin and finish pages of their base, which gives the
// indexes 0 to 4 used throughout. Switches such as Finishable, Refused and Finishes let a test
// decide how the wizard answers, and counters and lists record what it was asked. The state tests
// save one wizard under this root key, destroy it, and restore a second one from the same place.
const QString kRoot = QStringLiteral("\\Software\\db2pcp\\WizardTest");

// The label and the layout belong to the page through their Qt parent. The page itself has no
// parent yet, so the caller has to hand it on, here to InsertPage.
QWidget* Step(const QString& text) {
  auto* page = new QWidget();
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(text, page));
  layout->addStretch();
  return page;
}

// Five pages: the begin page, three steps and the finish page.
class TTestWizard : public TfmWizard {
 public:
  explicit TTestWizard(const QString& storageName = QString()) : FStorageName(storageName) {
    for (const char* caption : {"Source", "Tables", "Options"}) InsertPage(Step(caption), caption);
  }
  // The name decides where the state goes: "Export" ends up under Windows\Wizards\Export below the
  // root, and an empty name means that nothing is written.
  void GetStorageName(QString& name) override { name = FStorageName; }
  // Finishable can only hold Ready back; the base still has its say when it is true.
  bool CanFinish() override { return Finishable && TfmWizard::CanFinish(); }
  void SaveWizardState(TRegistry& registry) override { registry.WriteString("LastTable", LastTable); }
  void LoadWizardState(TRegistry& registry) override {
    LastTable = registry.ReadString("LastTable");
    // Noted during the load because IsRestoring is false again once RestoreState returns.
    RestoringSeen = IsRestoring();
  }
  void InitWizard() override { ++InitCount; }

  bool Finishable = true;
  QString LastTable;
  bool RestoringSeen = false;
  int InitCount = 0;

 private:
  QString FStorageName;
};

class TTestCoreWizard : public TfmCoreWizard {
 public:
  TTestCoreWizard() : TfmCoreWizard(nullptr, 4711, &TfrmWizardImage::staticMetaObject, GetNullLocalizer()) {
    for (const char* caption : {"Source", "Tables", "Options"}) InsertPage(Step(caption), caption);
  }
  // The index is recorded before the answer is given, so Asked also lists the changes that are
  // refused.
  void BeforePageChange(QWidget* newPage, bool& allow) override {
    Asked << GetPageControl()->indexOf(newPage);
    allow = !Refused.contains(GetPageControl()->indexOf(newPage));
  }
  // Counts each call, whether or not it lets the wizard finish, so a test can tell a Ready that
  // failed from one that never arrived.
  bool Finish() override {
    ++Finished;
    return Finishes;
  }
  QList<int> Asked;
  QList<int> Refused;
  int Finished = 0;
  bool Finishes = true;
};

int Active(const TWizardPageControl* pages) {
  return pages->GetActivePageIndex();
}

}  // namespace

using WizardFormsTest = ConfigFolderTest;

TEST_F(WizardFormsTest, HiddenPagesAreSkippedBothWays) {
  auto wizard = CreateForm<TTestWizard>();
  TWizardPageControl* pages = wizard->GetPageControl();
  ASSERT_EQ(pages->GetPageCount(), 5);
  // Exactly once by the time CreateForm hands out the wizard.
  EXPECT_EQ(wizard->InitCount, 1);
  EXPECT_TRUE(wizard->IsBeginPageActive());
  EXPECT_FALSE(wizard->GetBackAction()->isEnabled());

  // Index 2 is "Tables": the begin page is 0, "Source" is 1, "Options" is 3 and the finish page is
  // 4.
  pages->SetTabVisible(2, false);
  wizard->GoNext();
  EXPECT_EQ(Active(pages), 1);
  wizard->GetNextButton()->click();
  EXPECT_EQ(Active(pages), 3) << "Next skips the hidden page";
  EXPECT_EQ(wizard->GetInfoPanel()->GetPageIndex(), 3);
  wizard->GetBackButton()->click();
  EXPECT_EQ(Active(pages), 1) << "and so does Back";
  // The first call goes from 1 to 0, and the second has nowhere to go.
  wizard->GoBack();
  wizard->GoBack();
  EXPECT_EQ(Active(pages), 0) << "nothing before the first page";

  auto core = CreateForm<TTestCoreWizard>();
  TWizardPageControl* corePages = core->GetPageControl();
  corePages->SetTabVisible(2, false);
  core->GoNext();
  core->GoNext();
  EXPECT_EQ(Active(corePages), 3);
  core->GoBack();
  EXPECT_EQ(Active(corePages), 1);
  // Going 0, 1, 3 and back to 1 asks three times. The hidden page 2 is passed over without a
  // question.
  EXPECT_EQ(core->Asked, QList<int>({1, 3, 1}));
}

TEST_F(WizardFormsTest, NextTurnsIntoReadyOnTheLastPage) {
  auto wizard = CreateForm<TTestWizard>();
  wizard->show();
  SaveGrab(wizard.get(), "wizard_begin");
  QPushButton* next = wizard->GetNextButton();
  EXPECT_EQ(next->text(), "&Next >");
  EXPECT_FALSE(wizard->GetReadyAction()->isEnabled());
  // Four steps lead from page 0 to the finish page, index 4.
  for (int i = 0; i < 4; ++i) wizard->GoNext();
  EXPECT_TRUE(wizard->IsFinishPageActive());
  EXPECT_EQ(next->text(), "&Ready");
  EXPECT_TRUE(next->isEnabled());
  SaveGrab(wizard.get(), "wizard_finish");
  // The button follows Ready alone now.
  int nexts = 0, readies = 0;
  QObject::connect(wizard->GetNextAction(), &QAction::triggered, [&] { ++nexts; });
  QObject::connect(wizard->GetReadyAction(), &QAction::triggered, [&] { ++readies; });
  // Changed while the button shows Ready, so the new text must not appear yet. It shows up only
  // after the step back.
  wizard->GetNextAction()->setText("Onwards");
  next->click();
  EXPECT_EQ(next->text(), "&Ready");
  EXPECT_EQ(nexts, 0);
  EXPECT_EQ(readies, 1);

  wizard->GoBack();
  EXPECT_EQ(next->text(), "Onwards");
  // Set on page 3, before the step, so the button has to be disabled on arrival at the finish
  // page.
  wizard->Finishable = false;
  wizard->GoNext();
  EXPECT_EQ(next->text(), "&Ready");
  EXPECT_FALSE(next->isEnabled()) << "Ready waits for CanFinish";

  // Ctrl+Backspace and Ctrl+Enter walk the pages from anywhere on the form.
  wizard->activateWindow();
  // Shortcuts reach a form only while its window is active, so the key presses have to wait for
  // that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
  QTest::keyClick(wizard.get(), Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_EQ(Active(wizard->GetPageControl()), 3);
  QTest::keyClick(wizard.get(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(wizard->IsFinishPageActive());
  // Finishable is still false here, and closing ends with mrOk all the same.
  wizard->GetCloseWizardAction()->trigger();
  EXPECT_EQ(wizard->GetModalResult(), mrOk);
}

TEST_F(WizardFormsTest, CoreWizardReadyThenClose) {
  auto wizard = CreateForm<TTestCoreWizard>();
  wizard->FillPageComments();
  // Comments follow the page order and hold the captions; the begin and finish pages have empty
  // ones.
  EXPECT_EQ(wizard->GetInfoPanel()->GetComments(), QStringList({"", "Source", "Tables", "Options", ""}));
  wizard->show();
  SaveGrab(wizard.get(), "core_wizard");
  EXPECT_EQ(wizard->GetImageFrame()->width(), 123);
  EXPECT_FALSE(wizard->GetImageFrame()->GetImageControl()->pixmap().isNull()) << "the side picture";

  // Ready only on the finish page; Next everywhere before it; a refused change stays.
  for (int page = 0; page < 5; ++page) {
    // The buttons are checked before each step, for pages 0 to 4. The fifth GoNext happens on the
    // finish page and leaves the wizard there.
    EXPECT_EQ(wizard->GetReadyButton()->isEnabled(), page == 4) << page;
    EXPECT_EQ(wizard->GetNextButton()->isEnabled(), page < 4) << page;
    EXPECT_EQ(wizard->GetBackButton()->isEnabled(), page > 0) << page;
    wizard->GoNext();
  }
  // Index 3 is the page Back would lead to from the finish page.
  wizard->Refused = {3};
  wizard->GoBack();
  EXPECT_TRUE(wizard->IsFinishPageActive()) << "BeforePageChange refused";
  wizard->Refused.clear();

  // A Ready that does not finish changes nothing; one that does leaves Close, closing with OK.
  wizard->Finishes = false;
  wizard->GetReadyButton()->click();
  EXPECT_EQ(wizard->GetCancelButton()->text(), "Cancel");
  wizard->Finishes = true;
  wizard->GetReadyButton()->click();
  // Both clicks reached Finish, although only the second one changed the wizard.
  EXPECT_EQ(wizard->Finished, 2);
  EXPECT_EQ(wizard->GetCancelButton()->text(), "Close");
  SaveGrab(wizard.get(), "core_wizard_finished");
  // The same button now ends with mrOk; before a successful Finish it gives mrCancel, as the next
  // test shows.
  wizard->GetCancelButton()->click();
  EXPECT_EQ(wizard->GetModalResult(), mrOk);
  EXPECT_FALSE(wizard->isVisible());
}

TEST_F(WizardFormsTest, CancelClosesWithCancel) {
  auto wizard = CreateForm<TTestCoreWizard>();
  wizard->show();
  wizard->GetCancelButton()->click();
  EXPECT_EQ(wizard->GetModalResult(), mrCancel);
}

TEST_F(WizardFormsTest, StateIsStoredUnderTheWizardsKey) {
  {
    // The block destroys this wizard before the registry is read, so what is found there comes
    // from SaveState or the destructor and not from a live form.
    auto wizard = CreateForm<TTestWizard>();
    wizard->LastTable = "CARGO";
    wizard->SaveState(kRoot);
  }
  EXPECT_FALSE(TRegistry().KeyExists(kRoot)) << "no storage name, nothing written";

  const QString key = kRoot + "\\Windows\\Wizards\\Export";
  {
    auto wizard = CreateForm<TTestWizard>("Export");
    // Moves the form off its starting place, so that a restored position can be told from the
    // default one.
    wizard->move(40, 50);
    wizard->LastTable = "CARGO";
    wizard->SaveState(kRoot);
  }
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(key, false));
  EXPECT_EQ(registry.ReadString("LastTable"), "CARGO");
  EXPECT_TRUE(registry.KeyExists(key + "\\Placement"));

  auto restored = CreateForm<TTestWizard>("Export");
  EXPECT_NE(restored->pos(), QPoint(40, 50)) << "a new wizard stands in the middle of the screen";
  restored->RestoreState(kRoot);
  EXPECT_EQ(restored->pos(), QPoint(40, 50)) << "the placement comes back";
  EXPECT_EQ(restored->LastTable, "CARGO");
  EXPECT_TRUE(restored->RestoringSeen);
  // The flag covers only the restore itself, so later changes are not mistaken for restored ones.
  EXPECT_FALSE(restored->IsRestoring());
}

TEST_F(WizardFormsTest, LargeFontsKeepNoPlacementButTheWizardsState) {
  // Set before the wizard is created and put back to 0 at the end, so that the value does not
  // carry over into other tests.
  SetScreenPixelsPerInch(120);
  {
    auto wizard = CreateForm<TTestWizard>("Import");
    wizard->LastTable = "PORTS";
    wizard->SaveState(kRoot);
  }
  const QString key = kRoot + "\\Windows\\Wizards\\Import";
  TRegistry registry;
  // The wizard's key is still written; only the placement below it is left out.
  EXPECT_TRUE(registry.KeyExists(key));
  EXPECT_FALSE(registry.KeyExists(key + "\\Placement"));
  auto restored = CreateForm<TTestWizard>("Import");
  restored->RestoreState(kRoot);
  EXPECT_EQ(restored->LastTable, "PORTS");
  SetScreenPixelsPerInch(0);
}
