// Property frames follow their object: the same object is not reloaded unless the frame asks, a
// destroyed object clears the editors and leaves the frame without object, and loading runs
// inside one update.
#include "VGObjects.h"
#include "fruBase.h"
#include "fruCustomObjectProperties.h"

#include <gtest/gtest.h>

namespace {

class TCountingPropertiesFrame : public TfrmCustomObjectProperties {
 public:
  int GetContentHeight() override { return 120; }
  void CreateEditors() override { ++Created; }
  void ClearEditors() override { ++Cleared; }
  void LoadProperties() override {
    ++Loaded;
    LoadedWhileUpdating = IsUpdating();
  }
  bool ReloadSameObject() override { return Reloads; }
  int Created = 0;
  int Cleared = 0;
  int Loaded = 0;
  bool LoadedWhileUpdating = false;
  bool Reloads = false;
};

}  // namespace

TEST(PropertyFrame, FollowsItsObjectAndForgetsADestroyedOne) {
  std::unique_ptr<TCountingPropertiesFrame> frame(CreateFrame<TCountingPropertiesFrame>());
  auto first = MakeOwned<TVGObject>();
  int modified = 0;
  frame->OnModified = [&](TfrmCustomObjectProperties*) { ++modified; };
  frame->SetObject(first.get());
  EXPECT_EQ(frame->Loaded, 1);
  EXPECT_TRUE(frame->LoadedWhileUpdating);
  EXPECT_FALSE(frame->IsUpdating());
  frame->SetObject(first.get());
  EXPECT_EQ(frame->Loaded, 1);
  frame->Reloads = true;
  frame->SetObject(first.get());
  EXPECT_EQ(frame->Loaded, 2);
  frame->DoModified();
  EXPECT_TRUE(frame->IsModified());
  EXPECT_EQ(modified, 1);

  // Assigning none lets the object go and leaves the editors.
  frame->SetObject(nullptr);
  EXPECT_EQ(frame->GetObject(), nullptr);
  EXPECT_FALSE(frame->IsModified());
  EXPECT_EQ(frame->Cleared, 0);

  frame->SetObject(first.get());
  first.reset();
  EXPECT_EQ(frame->GetObject(), nullptr);
  EXPECT_EQ(frame->Cleared, 1);

  frame->SetTitleVisible(false);
  EXPECT_EQ(frame->GetTotalHeight(), 120);
}
