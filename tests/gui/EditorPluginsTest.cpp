// The optional editor features: a plain editor frame answers them with the shared null objects, a
// frame that implements one gets its own.
#include "fruSynEditImp.h"
#include "uEditorPlugins.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An editor frame that folds code, as the SQL editor container does.
class TFoldingEditorFrame : public TfrmSynEditImp, public TNullCodeFolder {
 public:
  // These overrides replace the null folder's answers, which drop the value set and report false.
  // Storing it lets a test see that a call made through the abilities reached this very frame.
  bool GetActive() override { return FActive; }
  void SetActive(bool value) override { FActive = value; }

 private:
  bool FActive = false;
};

}  // namespace

TEST(EditorPlugins, APlainFrameGetsFourNullAbilities) {
  std::unique_ptr<TfrmSynEditImp> frame(CreateFrame<TfrmSynEditImp>());
  TEditorFeatureAbilities features;
  ObtainEditorFeatures(frame.get(), features);

  EXPECT_FALSE(features.CodeCompletion->Supported());
  EXPECT_FALSE(features.CodeHint->Supported());
  EXPECT_FALSE(features.CodeFolding->Supported());
  EXPECT_FALSE(features.ChangeMarkers->Supported());
  // An unsupported feature still yields an object, the shared null one, so callers can use it
  // without a null check.
  EXPECT_EQ(features.CodeCompletion->Feature(), GetNullCodeCompleter());
  EXPECT_EQ(features.ChangeMarkers->Feature(), GetNullChangeMarkers());

  // Neutral answers, and commands that change nothing.
  features.CodeFolding.get()->SetActive(true);
  EXPECT_FALSE(features.CodeFolding->GetActive());
  // The null completer creates no item, so code that uses the result of AddItem() must be ready
  // for nullptr.
  EXPECT_EQ((*features.CodeCompletion)->AddItem(1, "t1", "t1", "table"), nullptr);
  EXPECT_EQ((*features.CodeCompletion)->GetItemCount(), 0);
  EXPECT_EQ((*features.CodeCompletion)->GetSelectedColor(), clNone);
  EXPECT_EQ((*features.CodeHint)->GetHintIndex(), -1);
  EXPECT_TRUE((*features.CodeFolding)->GetUnfoldedText().isEmpty());
  EXPECT_EQ((*features.ChangeMarkers)->GetMarkerColor1(), clLime);
  EXPECT_EQ((*features.ChangeMarkers)->GetMarkerColor2(), clYellow);
  features.ChangeMarkers->SetEnabled(true);
  // The ability accepted SetEnabled(true), but the null object behind it keeps no state.
  EXPECT_FALSE((*features.ChangeMarkers)->GetEnabled());
  features.Clear();
}

TEST(EditorPlugins, NullObjectsAreSharedAndAFrameThatFoldsAnswersItself) {
  // Two calls return the same object, so a null object must not carry anything that belongs to one
  // frame.
  EXPECT_EQ(GetNullCodeFolder(), GetNullCodeFolder());
  EXPECT_EQ(GetNullCodeHint(), GetNullCodeHint());

  // Declared before the abilities, so that the frame outlives what was obtained from it.
  std::unique_ptr<TFoldingEditorFrame> frame(CreateFrame<TFoldingEditorFrame>());
  TEditorFeatureAbilities features;
  ObtainEditorFeatures(frame.get(), features);
  EXPECT_TRUE(features.CodeFolding->Supported());
  EXPECT_FALSE(features.CodeCompletion->Supported());
  features.CodeFolding->SetActive(true);
  EXPECT_TRUE(features.CodeFolding->GetActive());
  // Asking the frame directly proves that the ability forwards to it and keeps no copy of the
  // state.
  EXPECT_TRUE(frame->GetActive());
}

TEST(EditorPlugins, CompletionItemListOwnsItsItemsWhenAsked) {
  TCodeCompletionItemList owning(true);
  TCodeCompletionItem* item = owning.Add(3, "EMPLOYEE", "employee", "table");
  EXPECT_EQ(owning.Count(), 1);
  EXPECT_EQ(owning.Items(0), item);
  EXPECT_EQ(item->Kind, 3);
  EXPECT_EQ(item->InsertText, "employee");
  // Add() has no argument for the category; "table", its fourth, does not end up there.
  EXPECT_TRUE(item->Category.isEmpty());
  // The list owned the item, so the item pointer must not be used from here on.
  owning.Clear();
  EXPECT_EQ(owning.Count(), 0);

  auto kept = std::make_unique<TCodeCompletionItem>();
  {
    TCodeCompletionItemList borrowing(false);
    TCodeCompletionItem* borrowed = borrowing.Add(1, "a", "a", "");
    // The borrowing list leaves its item to the caller, and kept takes it over. The list is
    // destroyed at the end of this block, before the item is read again; an owning list would have
    // deleted it by then, and kept would delete it a second time.
    kept.reset(borrowed);
  }
  EXPECT_EQ(kept->DisplayText, "a");
}
