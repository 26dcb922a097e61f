// The options frame: categories and their pages, titles, selection rules, loading and saving.
#include "GuiTestSupport.h"
#include "dmImages.h"
#include "duStyles.h"
#include "frmOptions.h"
#include "fruOptionsPage.h"
#include "fruTitle.h"
#include "ucxGUIUtils.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A page with one edit that reads and writes a shared text, logging what it is asked.
class TTestOptionsPage : public TfrmOptionsPage {
 public:
  // The log belongs to the caller and is shared by all pages of a test, so the order of its
  // entries shows the order of calls across pages. The edit is created without a parent and gets
  // one when the layout takes it in.
  TTestOptionsPage(QWidget* owner, int pageId, int helpContext, QStringList* log, bool resettable = false)
      : TfrmOptionsPage(owner, pageId, helpContext), Edit(new QLineEdit()), FLog(log), FResettable(resettable) {
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(Edit);
    layout->addStretch();
    SetClientControl(client);
  }
  void ReadOptions() override { *FLog << QStringLiteral("read %1").arg(GetPageId()); }
  void AfterReadOptions() override { *FLog << QStringLiteral("after read %1").arg(GetPageId()); }
  void WriteOptions() override { *FLog << QStringLiteral("write %1").arg(GetPageId()); }
  bool CanResetToDefaults() override { return FResettable; }
  void ResetToDefaults() override { *FLog << QStringLiteral("reset %1").arg(GetPageId()); }
  QLineEdit* Edit;

 private:
  QStringList* FLog;
  bool FResettable;
};

// The help context is derived from the id, so page 11 carries 50011 and a test can tell from the
// number which page it came from. AfterConstruction is a separate step that follows the
// constructor. The page has no owner until the frame receives it through AddPage.
TTestOptionsPage* MakePage(int id, QStringList* log, bool resettable = false) {
  auto* page = new TTestOptionsPage(nullptr, id, id + 50000, log, resettable);
  page->AfterConstruction();
  return page;
}

// An options frame whose pages a test describes.
class TTestOptions : public TfrmOptions {
 public:
  using TfrmOptions::TfrmOptions;
  // Must be set before Initialize: CreatePages calls it unchecked, and calling an empty
  // std::function throws.
  std::function<void(TTestOptions*)> Pages;
  // Left empty, every category counts as available.
  std::function<bool(QTreeWidgetItem*)> Enabled;
  QStringList Added;
  void CreatePages() override { Pages(this); }
  void PageAdded(TfrmOptionsPage* page) override { Added << QString::number(page->GetPageId()); }
  bool IsCategoryEnabled(QTreeWidgetItem* node) const override { return !Enabled || Enabled(node); }
};

class OptionsFrameTest : public ::testing::Test {
 protected:
  // The form is a plain member and the frame its child, so the frame is deleted along with the
  // form and needs no delete here.
  void SetUp() override {
    auto* layout = new QVBoxLayout(&FForm);
    FFrame = new TTestOptions(&FForm);
    FFrame->AfterConstruction();
    layout->addWidget(FFrame);
    FForm.resize(520, 300);
  }
  // Editor (10) with Fonts (11) and Colours (12) below it, and General (20) at the top.
  void BuildEditorPages() {
    // The lambda only runs inside Initialize. AddPage returns the tree node of the new category,
    // which is passed back as the parent of Fonts and Colours; a null parent puts a category at
    // the top level. The number after the page is its image index.
    FFrame->Pages = [this](TTestOptions* frame) {
      QTreeWidgetItem* editor = frame->AddPage(MakePage(10, &FLog), 0, nullptr, "Editor");
      frame->AddPage(MakePage(11, &FLog), 1, editor, "Fonts");
      frame->AddPage(MakePage(12, &FLog, true), 2, editor, "Colours");
      frame->AddPage(MakePage(20, &FLog), 3, nullptr, "General");
    };
    FFrame->Initialize();
  }
  QString PageTitle(int index) const { return FFrame->GetPage(index)->GetTitleFrame()->GetTitle(); }
  // Gives an empty string when no node is current, so a comparison fails with a readable message
  // instead of a crash.
  QString CurrentCategory() const {
    QTreeWidgetItem* node = FFrame->GetCategoryTree()->currentItem();
    return node ? node->text(0) : QString();
  }

  QWidget FForm;
  TTestOptions* FFrame = nullptr;
  QStringList FLog;
};

}  // namespace

TEST_F(OptionsFrameTest, PagesAreTitledWithTheirCategoryPath) {
  BuildEditorPages();
  ASSERT_EQ(FFrame->GetPageCount(), 4);
  EXPECT_EQ(PageTitle(0), "Editor");
  // The title joins the captions from the top category down with a colon, while the sheet's tab
  // and the tree node keep the short caption "Fonts".
  EXPECT_EQ(PageTitle(1), "Editor: Fonts");
  EXPECT_EQ(PageTitle(2), "Editor: Colours");
  EXPECT_EQ(PageTitle(3), "General");
  EXPECT_EQ(FFrame->Added, QStringList({"10", "11", "12", "20"}));

  // One hidden sheet per page, with the page's help context; every node carries its page id.
  QTabWidget* sheets = FFrame->GetPageControl();
  EXPECT_EQ(sheets->count(), 4);
  EXPECT_FALSE(sheets->tabBar()->isVisible());
  EXPECT_EQ(sheets->widget(1)->property("helpContext").toInt(), 50011);
  EXPECT_EQ(sheets->tabText(1), "Fonts");
  EXPECT_TRUE(FFrame->GetPage(1)->objectName().isEmpty());
  QTreeWidgetItem* fonts = FFrame->FindCategoryNode(nullptr, 11);
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(fonts->text(0), "Fonts");
  // With a null start node the search covers nested categories too: 11 is found although it sits
  // below Editor.
  EXPECT_EQ(fonts->parent(), FFrame->FindCategoryNode(nullptr, 10));
  EXPECT_EQ(FFrame->FindCategoryNode(fonts->parent(), 12)->text(0), "Colours");
  EXPECT_EQ(FFrame->FindCategoryNode(fonts->parent(), 20), nullptr) << "only the parent's children";
  EXPECT_EQ(FFrame->FindCategoryNode(nullptr, 99), nullptr);
  EXPECT_EQ(FFrame->PageIndexOfCategory(20), 3);
  // An unknown id gives 0, the same as the first page, so the result alone does not tell whether
  // the category exists.
  EXPECT_EQ(FFrame->PageIndexOfCategory(99), 0);

  // Initialize showed the first category, loaded every page and took the sheet's help context.
  EXPECT_EQ(CurrentCategory(), "Editor");
  EXPECT_EQ(FFrame->GetActivePageIndex(), 0);
  // Each page finishes both of its loading steps before the next page is read.
  EXPECT_EQ(FLog, QStringList({"read 10", "after read 10", "read 11", "after read 11", "read 12",
                               "after read 12", "read 20", "after read 20"}));
  EXPECT_EQ(FFrame->property("helpContext").toInt(), 50010);
  // Emptied so that the next comparison sees the writes alone.
  FLog.clear();
  FFrame->SaveOptions();
  EXPECT_EQ(FLog, QStringList({"write 10", "write 11", "write 12", "write 20"}));

  FForm.show();
  FFrame->SelectCategory(11);
  SaveGrab(&FForm, "OptionsFrame");
}

TEST_F(OptionsFrameTest, RootLinesOnlyWithSubCategories) {
  // Two top-level categories without children need no expand marks in the tree.
  FFrame->Pages = [this](TTestOptions* frame) {
    frame->AddPage(MakePage(1, &FLog), 0, nullptr, "One");
    frame->AddPage(MakePage(2, &FLog), 0, nullptr, "Two");
  };
  FFrame->Initialize();
  EXPECT_FALSE(FFrame->GetCategoryTree()->rootIsDecorated());

  // The same frame is initialized a second time, now with nested categories, so the decoration has
  // to be worked out at each Initialize and not just once.
  BuildEditorPages();
  EXPECT_TRUE(FFrame->GetCategoryTree()->rootIsDecorated());
}

TEST_F(OptionsFrameTest, SelectingCategories) {
  BuildEditorPages();
  FForm.show();
  // Zero, a negative id and an unknown one all end at the first category, just as its real id 10
  // does.
  for (int id : {0, -3, 99, 10}) {
    FFrame->SelectCategory(id);
    EXPECT_EQ(FFrame->GetActivePageIndex(), 0) << id;
    EXPECT_EQ(CurrentCategory(), "Editor") << id;
  }
  FFrame->SelectCategory(12);
  EXPECT_EQ(FFrame->GetActivePageIndex(), 2);
  EXPECT_EQ(CurrentCategory(), "Colours");
  EXPECT_EQ(FFrame->property("helpContext").toInt(), 50012) << "the help follows the sheet";
  // A widget has keyboard focus only while its window is active, which a test run cannot count on,
  // so the check is waived for an inactive form.
  EXPECT_TRUE(static_cast<TTestOptionsPage*>(FFrame->GetPage(2))->Edit->hasFocus() || !FForm.isActiveWindow())
      << "the page focuses its first control";

  // The tree chooses pages too; a category that is not available is not taken.
  QTreeWidget* tree = FFrame->GetCategoryTree();
  // Changing the current item directly takes the path of a user's choice in the tree, without
  // SelectCategory.
  tree->setCurrentItem(FFrame->FindCategoryNode(nullptr, 20));
  EXPECT_EQ(FFrame->GetActivePageIndex(), 3);
  // The rule is installed after the pages are built and is asked at the moment of selection, so it
  // applies to the existing nodes at once.
  FFrame->Enabled = [](QTreeWidgetItem* node) { return node->text(0) != "Fonts"; };
  tree->setCurrentItem(FFrame->FindCategoryNode(nullptr, 11));
  EXPECT_EQ(CurrentCategory(), "General") << "the focus goes back";
  EXPECT_EQ(FFrame->GetActivePageIndex(), 3);
}

TEST_F(OptionsFrameTest, CategoryImagesAndTheResetLink) {
  const TImageList& images = GetImagesModule()->ilEditorOptions;
  // The images are set before the pages are built, so the nodes and titles can take theirs as they
  // are added. The frame hands back the same pointer, so the list has to outlive its use there.
  FFrame->SetImages(&images);
  EXPECT_EQ(FFrame->GetImages(), &images);
  BuildEditorPages();

  // The node shows its image; the page's title the matching one of the list's second half.
  QTreeWidgetItem* fonts = FFrame->FindCategoryNode(nullptr, 11);
  EXPECT_EQ(fonts->data(0, kNodeImageIndexRole).toInt(), 1);
  // The second half of the list repeats the order of the first: with 8 images, node image 1 would
  // pair with image 1 + 8 / 2 = 5.
  EXPECT_EQ(fonts->data(0, kNodeSelectedIndexRole).toInt(), 1 + images.size() / 2);
  EXPECT_FALSE(fonts->icon(0).isNull());
  EXPECT_FALSE(FFrame->GetPage(1)->GetTitleFrame()->GetImage()->pixmap().isNull());

  // Only a page that can be reset shows the link; the link resets it.
  EXPECT_FALSE(FFrame->GetPage(1)->GetTitleFrame()->IsLinkVisible());
  // Index 2 is page 12, the one page that BuildEditorPages makes resettable.
  TfrmTitle* colours = FFrame->GetPage(2)->GetTitleFrame();
  EXPECT_TRUE(colours->IsLinkVisible());
  EXPECT_EQ(colours->GetLinkLabel()->text(), "Reset to defaults");
  // Drops the entries from loading, so the log then holds just what the link caused.
  FLog.clear();
  colours->laLinkClick();
  EXPECT_EQ(FLog, QStringList({"reset 12"}));

  // Given null pointers, the helper returns null and adds no node.
  EXPECT_EQ(AddOptionsCategoryNode(nullptr, nullptr, 0, nullptr), nullptr);
}
