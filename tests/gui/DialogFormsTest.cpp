// The dialog forms and the title frames, shown modally and answered from inside their own event
// loop as a user would.
#include "GUIStandards.h"
#include "GuiTestSupport.h"
#include "QLocalUtils.h"
#include "TaskDialogUtils.h"
#include "fruModernInfoPanel.h"
#include "fruOkCancel.h"
#include "fruTitle.h"
#include "fruTitled.h"
#include "fuCoreDialog.h"
#include "fuOKDialog.h"
#include "uActionList.h"
#include "uException.h"
#include "VGBackground.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A content frame that accepts only while its box is ticked.
class TAcceptFrame : public QWidget, public IAcceptCheck {
 public:
  TAcceptFrame() {
    // FrameDialogTakesTheContentsSizeAndItsBorder expects exactly this size, so the numbers must
    // change together.
    resize(260, 90);
    Box = new QCheckBox("I have read the warning", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Box);
  }
  // The box is read at the moment of the question, so the answer can differ from the enabled state
  // OK got at the last update.
  bool CanAccept() override { return Box->isChecked(); }
  QCheckBox* Box;
};

// Records what it is asked to translate.
class TRecordingLocalizer : public ILocalizer {
 public:
  // Handing back the default text keeps captions predictable, so tests can compare them directly.
  QString LocalizeString(const QString&, const QString& defaultText) override { return defaultText; }
  void LocalizeObject(QObject* object) override { Localized << object; }
  void ExcludeFromLocalization(QObject*) override {}
  QList<QObject*> Localized;
};

// The right edge of the button in the coordinates of its window.
int RightEdge(const QWidget* button) {
  // Window coordinates make buttons from two different dialogs comparable. The result is x plus
  // width, one pixel past the last column of the button.
  return button->mapTo(button->window(), QPoint(button->width(), 0)).x();
}

class THeightLimitedMemo : public QPlainTextEdit, public IHeightLimited {
 public:
  int GetMaxHeight() override { return 120; }
  bool HasMaxHeight() override { return true; }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Frame dialogs

TEST(DialogFormsTest, OkOfAFrameDialogIsGatedByTheAcceptCheck) {
  TAcceptFrame content;
  auto localizer = std::make_shared<TRecordingLocalizer>();
  // Both flags start as false and are checked after the dialog has closed, so the test also fails
  // if the handler does not run.
  bool stayedOpen = false;
  bool saved = false;
  WhenModal<TfmCoreDialog>([&](TfmCoreDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Drop Table");
    EXPECT_EQ(dialog->GetOkButton()->text(), "&Drop");
    EXPECT_EQ(content.parentWidget()->objectName(), "pnlContent");
    EXPECT_FALSE(dialog->GetOkButton()->isEnabled());
    // Return would normally press the default button. With OK disabled the dialog has to stay
    // open.
    QTest::keyClick(dialog, Qt::Key_Return);
    stayedOpen = dialog->isVisible();
    // Ticking the box enables OK on the next update of the dialog's actions.
    QTest::mouseClick(content.Box, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(dialog->GetOkButton()->isEnabled());
    saved = SaveGrab(dialog, "FrameDialog");
    // A state that changed since the last update cannot slip through: OK checks again.
    content.Box->setChecked(false);
    // No events have run since the box was cleared, so OK is still enabled and the click gets
    // through to the second check. That check refuses and also disables the button.
    dialog->GetOkButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->GetOkButton()->isEnabled());
    QTest::mouseClick(content.Box, Qt::LeftButton);
    QApplication::processEvents();
    dialog->GetOkButton()->click();
  });
  EXPECT_TRUE(ExecuteFrameDialog(nullptr, "Drop Table", &content, localizer, false, "&Drop", content.Box, 4));
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(saved);
  EXPECT_TRUE(QFile::exists(QStringLiteral(TEST_OUTPUT_DIR) + "/FrameDialog.png"));
  // The content outlives the dialog, back without a parent.
  EXPECT_EQ(content.parentWidget(), nullptr);
  EXPECT_FALSE(localizer->Localized.isEmpty());
}

TEST(DialogFormsTest, OkOnlyDialogPutsOkWhereCancelWouldBeAndEscapeDoesNothing) {
  TAcceptFrame content;
  // The box is ticked beforehand so that the accept check does not hold back OK in the second
  // dialog.
  content.Box->setChecked(true);
  int cancelRight = -1;
  WhenModal<TfmCoreDialog>([&](TfmCoreDialog* dialog) {
    EXPECT_TRUE(dialog->GetCancelButton()->isVisible());
    // The position of Cancel is measured in an ordinary dialog first. The second dialog, with the
    // same content and caption, must put OK at that edge.
    cancelRight = RightEdge(dialog->GetCancelButton());
    QTest::keyClick(dialog, Qt::Key_Escape);  // Escape clicks Cancel
  });
  EXPECT_FALSE(ExecuteFrameDialog(nullptr, "Options", &content, GetNullLocalizer(), true, "", nullptr, 0));

  // The two edges start with different values, -1 and -2, so the final comparison cannot succeed
  // when neither handler ran.
  int okRight = -2;
  bool openAfterEscape = false;
  WhenModal<TfmCoreDialog>([&](TfmCoreDialog* dialog) {
    EXPECT_FALSE(dialog->GetCancelButton()->isVisible());
    EXPECT_EQ(dialog->GetOkButton()->text(), "OK");
    okRight = RightEdge(dialog->GetOkButton());
    QTest::keyClick(dialog, Qt::Key_Escape);
    openAfterEscape = dialog->isVisible();
    SaveGrab(dialog, "FrameDialogOkOnly");
    // Escape has no effect here, so this click is what ends the modal loop.
    dialog->GetOkButton()->click();
  });
  EXPECT_TRUE(
      ExecuteFrameDialogOkOnly(nullptr, "Options", &content, GetNullLocalizer(), true, "", nullptr, 0));
  EXPECT_TRUE(openAfterEscape);
  EXPECT_EQ(okRight, cancelRight);
}

TEST(DialogFormsTest, FrameDialogRunsItsHooksAndIsFreedWhateverHappens) {
  TAcceptFrame content;
  content.Box->setChecked(true);
  int queries = 0;
  // The dialog is deleted inside ExecuteFrameDialog. The QPointer notices that, so the test can
  // ask for it after the call.
  QPointer<TfmCoreDialog> shown;
  WhenModal<TfmCoreDialog>([&](TfmCoreDialog* dialog) {
    shown = dialog;
    dialog->GetOkButton()->click();  // refused once
    EXPECT_TRUE(dialog->isVisible());
    dialog->GetOkButton()->click();
  });
  // The close query counts its calls: at the first click 1 > 1 is false and the dialog stays, at
  // the second 2 > 1 is true and it closes. Two queries in all show that a refusal does not stop
  // later attempts.
  const bool accepted = ExecuteFrameDialog(
      nullptr, "Columns", &content, GetNullLocalizer(), false, "", nullptr, 0,
      [](TfmCoreDialog* dialog) { dialog->setObjectName("beforeShowSawMe"); },
      [&queries](QObject*, bool& canClose) { canClose = ++queries > 1; });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(queries, 2);
  EXPECT_TRUE(shown.isNull());

  // A failing hook still frees the dialog and leaves the content to the caller.
  EXPECT_THROW(ExecuteFrameDialog(nullptr, "Columns", &content, GetNullLocalizer(), false, "", nullptr, 0,
                                  [](TfmCoreDialog*) { throw Exception("not now"); }),
               Exception);
  // The content lives on the stack, so it must have left the dialog before the dialog is deleted.
  // Otherwise the dialog would delete it as its child.
  EXPECT_EQ(content.parentWidget(), nullptr);

  // Required arguments.
  EXPECT_THROW(ExecuteFrameDialog(nullptr, "Columns", nullptr, GetNullLocalizer(), false, "", nullptr, 0),
               EAssertionFailed);
  // A localizer is required even when nothing needs translating; GetNullLocalizer() serves for
  // that case.
  EXPECT_THROW(ExecuteFrameDialog(nullptr, "Columns", &content, nullptr, false, "", nullptr, 0),
               EAssertionFailed);
}

TEST(DialogFormsTest, FrameDialogTakesTheContentsSizeAndItsBorder) {
  TAcceptFrame content;
  TfmCoreDialog dialog(nullptr, GetNullLocalizer(), "Size", &content, false, "", nullptr, 6);
  // The dialog is built directly and not through ExecuteFrameDialog, so the test calls this step
  // itself before it reads the sizes.
  dialog.AfterConstruction();
  EXPECT_EQ(dialog.width(), 260);
  // The button row is added below the 90 pixels of content. The border of 6 is not added: the
  // width stays 260, so the margins come out of that size.
  EXPECT_EQ(dialog.height(), 90 + dialog.ButtonsHeight());
  // Not sizeable: the size is fixed.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(dialog.findChild<QWidget*>("pnlContent")->layout()->contentsMargins(), QMargins(6, 6, 6, 6));
}

// ---------------------------------------------------------------------------------------------------
// Application dialogs

TEST(DialogFormsTest, OkDialogAsksItsCloseQueryWithTheResultItClosesWith) {
  auto dialog = CreateForm<TfmOKDialog>();
  // The dialog is not shown yet, so isVisible() would be false for any child. isVisibleTo() tells
  // whether the line would appear together with the dialog.
  EXPECT_FALSE(dialog->findChild<QFrame*>("bvButtons")->isVisibleTo(dialog.get()));
  QList<int> results;
  bool refuse = true;
  dialog->OnDialogCloseQuery = [&](TfmOKDialog* sender, bool& canClose, int modalResult) {
    EXPECT_EQ(sender, dialog.get());
    results << modalResult;
    // Just OK is refused, and only while the flag is set. Cancel passes, so Escape can close the
    // dialog in the second run.
    if (modalResult == mrOk && refuse) canClose = false;
  };
  WhenModal<TfmOKDialog>([&](TfmOKDialog* shown) {
    QPushButton* ok = shown->GetButtonsFrame()->GetOKButton();
    ok->click();
    EXPECT_TRUE(shown->isVisible());
    // A refused close must reset the result. A leftover mrOk would look as if the dialog had been
    // accepted.
    EXPECT_EQ(shown->GetModalResult(), mrNone);
    refuse = false;
    SaveGrab(shown, "OKDialog");
    ok->click();
  });
  EXPECT_TRUE(dialog->Execute());
  // The same form object is executed a second time, so the result of the first run must not carry
  // over.
  WhenModal<TfmOKDialog>([](TfmOKDialog* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
  EXPECT_FALSE(dialog->Execute());
  // The three entries are the refused OK, the accepted OK and the Escape of the second run.
  EXPECT_EQ(results, QList<int>({mrOk, mrOk, mrCancel}));
}

TEST(DialogFormsTest, OkDialogButtonsAndHelp) {
  ScopedHelpRecorder help;
  class THelpDialog : public TfmOKDialog {
   public:
    int GetHelpContextId() override { return Context; }
    int Context = 0;
  };
  auto dialog = CreateForm<THelpDialog>();
  TfrmOkCancel* buttons = dialog->GetButtonsFrame();
  dialog->EnableOK(false);
  EXPECT_FALSE(buttons->GetOKButton()->isEnabled());
  dialog->EnableOK(true);
  EXPECT_TRUE(buttons->GetOKButton()->isDefault());

  buttons->GetHelpButton()->click();  // no context anywhere: still asked, with 0
  SetHelpContext(dialog.get(), 12);
  buttons->GetHelpButton()->click();
  // Both sources now have a value, 12 set on the dialog and 30 from the override, and the override
  // wins. While it answered 0, the 12 was used.
  dialog->Context = 30;
  buttons->GetHelpButton()->click();
  EXPECT_EQ(help.Contexts, QList<int>({0, 12, 30}));

  // A button frame on no base form asks for nothing.
  auto* alone = CreateFrame<TfrmOkCancel>();
  alone->GetHelpButton()->click();
  EXPECT_EQ(help.Contexts.size(), 3);
  delete alone;
}

TEST(DialogFormsTest, ButtonsKeepToTheRightEdgeAndAreCentredInTheFrame) {
  auto* frame = CreateFrame<TfrmOkCancel>();
  frame->resize(400, 40);
  frame->show();
  QApplication::processEvents();
  EXPECT_EQ(frame->GetOKButton()->y(), (40 - 24) / 2);
  // The help button is 75 wide and ends 6 pixels before the right edge, at x = 394.
  EXPECT_EQ(frame->GetHelpButton()->mapTo(frame, QPoint(0, 0)).x() + 75, 400 - 6);
  frame->HideHelp();
  // Hiding the help button changes the layout, so the events must run before positions are read
  // again.
  QApplication::processEvents();
  EXPECT_FALSE(frame->GetHelpButton()->isVisible());
  EXPECT_FALSE(frame->GetHelpButton()->isEnabled());
  EXPECT_EQ(frame->GetButtonPanel()->width(), 166);
  EXPECT_EQ(frame->GetCancelButton()->mapTo(frame, QPoint(0, 0)).x() + 75, 400 - 8);
  // Two buttons of 75 with a gap of 5 take 155 pixels. With the right margin of 8, OK starts at x
  // = 237 and Cancel at x = 317.
  EXPECT_EQ(frame->GetOKButton()->mapTo(frame, QPoint(0, 0)).x() + 75 + 5 + 75, 400 - 8);
  delete frame;
}

TEST(DialogFormsTest, DialogBorderIsFixedUntilMadeSizeable) {
  class TSizedDialog : public TfmDialog {
   public:
    TSizedDialog() { resize(300, 200); }
  };
  auto dialog = CreateForm<TSizedDialog>();
  EXPECT_FALSE(dialog->IsSizeable());
  // Equal minimum and maximum sizes are what keep the border fixed.
  EXPECT_EQ(dialog->minimumSize(), QSize(300, 200));
  EXPECT_EQ(dialog->maximumSize(), QSize(300, 200));
  EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
  dialog->SetSizeable(true);
  EXPECT_TRUE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
  // Making the dialog sizeable opens the maximum but keeps the original size as the minimum, so
  // the user can enlarge it but not shrink it below its design.
  EXPECT_EQ(dialog->minimumSize(), QSize(300, 200));
  EXPECT_EQ(dialog->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  // The dialog is enlarged first, so that a repeated call that took the current size as the new
  // minimum would give 500 x 400 here.
  dialog->resize(500, 400);
  dialog->SetSizeable(true);  // unchanged: the border is left alone
  EXPECT_EQ(dialog->minimumSize(), QSize(300, 200));
}

// ---------------------------------------------------------------------------------------------------
// Titles and the information panel

TEST(DialogFormsTest, TitleFrameLinkImageAndSpacers) {
  auto title = std::make_unique<TfrmTitle>();
  EXPECT_EQ(title->height(), GetStandardControlHeight());
  // Without a picture the image column shrinks to 1 pixel; a 16 pixel icon later widens it to 20.
  EXPECT_EQ(title->GetImage()->width(), 1);
  EXPECT_EQ(GetComponentTag(title->GetTitleLabel()), 4000);
  EXPECT_EQ(title->GetTitleLabel()->font().pointSize(), 8);
  EXPECT_FALSE(title->IsLinkVisible());

  int clicks = 0;
  TfrmTitle* clicked = nullptr;
  // The callback is passed even though the link stays hidden, so the next double click tests the
  // visibility and not a missing handler.
  title->SetLink(false, "Edit", [&](TfrmTitle* sender) {
    ++clicks;
    clicked = sender;
  });
  title->show();
  QTest::mouseDClick(title->GetTitleLabel(), Qt::LeftButton);
  EXPECT_EQ(clicks, 0);  // no link shown
  title->SetLink(true, "Edit", [&](TfrmTitle* sender) {
    ++clicks;
    clicked = sender;
  });
  EXPECT_TRUE(title->IsLinkVisible());
  QTest::mouseClick(title->GetLinkLabel(), Qt::LeftButton);
  QTest::mouseDClick(title->GetTitleLabel(), Qt::LeftButton);
  // One click comes from the link itself and one from the double click on the title, which acts as
  // the link while the link is visible.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(clicked, title.get());

  QPixmap picture(16, 16);
  picture.fill(Qt::darkGreen);
  const QList<QIcon> images = {QIcon(picture)};
  title->SetImage(&images, 0);
  EXPECT_EQ(title->GetImage()->width(), 20);
  title->SetTitle("Columns");
  QApplication::processEvents();
  SaveGrab(title.get(), "TitleFrame");

  const int height = title->height();
  title->AddSpacer(alBottom);
  EXPECT_EQ(title->height(), height + 4);
  // A spacer needs an edge to sit on. alClient names none, so it is refused with an exception.
  EXPECT_THROW(title->AddSpacer(alClient), EInvalidArgument);
}

TEST(DialogFormsTest, CreatedTitleFramesAreTranslatedAndSpaced) {
  QWidget page;
  auto* layout = new QVBoxLayout(&page);
  auto* body = new QPlainTextEdit(&page);
  layout->addWidget(body, 1);
  auto localizer = std::make_shared<TRecordingLocalizer>();
  TfrmTitle* plain = CreateTitleFrame(&page, "General", &page, false, alTop, localizer);
  EXPECT_EQ(plain->parentWidget(), &page);
  EXPECT_TRUE(plain->objectName().isEmpty());
  // The 4 extra pixels are one spacer. Passing true as the fourth argument adds another, which
  // gives the 8 expected for the second title.
  EXPECT_EQ(plain->height(), GetStandardControlHeight() + 4);
  // Comparing the whole list shows that the new frame is handed over once and nothing else is.
  EXPECT_EQ(localizer->Localized, QList<QObject*>({plain}));

  QPixmap picture(16, 16);
  picture.fill(Qt::blue);
  const QList<QIcon> images = {QIcon(picture), QIcon(picture)};
  TfrmTitle* spaced = CreateTitleFrameWithImage(&page, "Fonts", &page, true, alTop, &images, 1, localizer);
  EXPECT_EQ(spaced->height(), GetStandardControlHeight() + 8);
  EXPECT_EQ(spaced->GetImage()->width(), 20);
  EXPECT_EQ(spaced->GetTitle(), "Fonts");
  EXPECT_THROW(CreateTitleFrame(&page, "X", &page, false, alTop, nullptr), EAssertionFailed);

  // With large fonts the title is taller.
  SetScreenPixelsPerInch(120);
  // The height is settled during construction: the title is built at 120 pixels per inch and still
  // measures 21 after the setting has changed again.
  TfrmTitle large;
  SetScreenPixelsPerInch(0);
  EXPECT_EQ(large.height(), 21);
}

TEST(DialogFormsTest, TitledFrameHeightLimitFollowsItsClientControl) {
  auto* titled = CreateFrame<TfrmTitled>();
  EXPECT_EQ(titled->GetClientControl(), nullptr);
  EXPECT_EQ(titled->GetMaxHeight(), 10000);
  auto* memo = new QPlainTextEdit;
  titled->SetClientControl(memo);
  EXPECT_EQ(titled->GetClientControl(), memo);
  // 10000 stands for "no limit". It is answered both without a client and for a client that does
  // not implement IHeightLimited, such as this plain memo.
  EXPECT_EQ(titled->GetMaxHeight(), 10000);
  EXPECT_FALSE(titled->HasMaxHeight());
  delete titled;

  titled = CreateFrame<TfrmTitled>();
  titled->SetTitle("Indexes");
  auto* limited = new THeightLimitedMemo;
  titled->SetClientControl(limited);
  EXPECT_TRUE(titled->HasMaxHeight());
  // The limit is the client's 120 plus the title's height and 3 pixels more. Hiding the title
  // takes both extras away, which leaves 120.
  EXPECT_EQ(titled->GetMaxHeight(), 120 + GetStandardControlHeight() + 3);
  titled->SetTitleVisible(false);
  EXPECT_FALSE(titled->IsTitleVisible());
  EXPECT_EQ(titled->GetMaxHeight(), 120);
  delete titled;
}

TEST(DialogFormsTest, InfoPanelReportsItsLinksByNumberAndText) {
  TfrmModernInfoPanel panel(nullptr, "Compare <a>tables</a> & <a href=\"x\">views</a>\nof <b> both sides");
  // Links are numbered from 0 in the order of the text, and an href in the source does not matter.
  // The stray <b> is no link, so it is escaped and shown as text.
  EXPECT_EQ(panel.GetLinks(), QStringList({"tables", "views"}));
  EXPECT_TRUE(panel.GetLinkLabel()->text().contains("&amp;"));
  EXPECT_TRUE(panel.GetLinkLabel()->text().contains("&lt;b&gt;"));
  EXPECT_EQ(panel.GetBackground()->contentsMargins(), QMargins(8, 8, 8, 8));
  QList<std::pair<int, QString>> clicks;
  panel.OnLinkClick = [&](TfrmModernInfoPanel* sender, int number, const QString& text) {
    EXPECT_EQ(sender, &panel);
    clicks.append({number, text});
  };
  // The label carries the link's number as its target, so "1" leads to "views". ClickLink(0) takes
  // the same path by number.
  emit panel.GetLinkLabel()->linkActivated("1");
  panel.ClickLink(0);
  // With two links the number 7 is out of range. It is ignored without a callback, so the list
  // below holds two entries.
  panel.ClickLink(7);
  EXPECT_EQ(clicks, (QList<std::pair<int, QString>>{{1, "views"}, {0, "tables"}}));
  panel.resize(320, 60);
  SaveGrab(&panel, "ModernInfoPanel");
  const QImage image = panel.grab().toImage();
  EXPECT_EQ(image.pixelColor(0, 0), QColor(0xB1, 0xAE, 0x7E));
  // The corner pixel has the border colour and the pixel diagonally inside it the fill, so the
  // border is one pixel thick.
  EXPECT_EQ(image.pixelColor(1, 1), QColor(0xFC, 0xF7, 0xDF));
}
