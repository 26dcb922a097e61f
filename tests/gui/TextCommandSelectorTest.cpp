// The text command drop-down and the custom script generation page.
#include "fruSelectTextCommand.h"

#include "uException.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <memory>

// Builds the command drop-down and the script page without a parent and checks what they offer and
// which command they answer with. The drop-down starts on its first entry until SetCommand() picks
// another, while the page starts on tcExecuteImmediately. The page answers from its own drop-down,
// so a SetCommand() made there shows in the page's GetCommand().
TEST(TextCommandSelector, OffersTheAllowedCommandsInOrder) {
  std::unique_ptr<TfrmSelectTextCommand> one(
      CreateFrame<TfrmSelectTextCommand>(nullptr, GetNullLocalizer(), MakeTextCommands({2})));
  ASSERT_EQ(one->Commands()->count(), 1);
  EXPECT_EQ(one->Commands()->currentText(), "Send to SQL Editor");
  EXPECT_EQ(one->GetCommand(), tcSendToSQLEditor);

  // Order follows the command values; values above the last command add nothing.
  std::unique_ptr<TfrmSelectTextCommand> several(
      CreateFrame<TfrmSelectTextCommand>(nullptr, GetNullLocalizer(), MakeTextCommands({7, 4, 0, 5})));
  // Of 7, 4, 0 and 5, the values 5 and 7 lie above the last command, so 0 and 4 remain, sorted
  // whatever order they were given in.
  ASSERT_EQ(several->Commands()->count(), 2);
  EXPECT_EQ(several->Commands()->itemText(0), "Copy to clipboard");
  EXPECT_EQ(several->Commands()->itemText(1), "Execute immediately");
  EXPECT_EQ(several->GetCommand(), tcCopyToClipboard);
  several->SetCommand(tcExecuteImmediately);
  EXPECT_EQ(several->GetCommand(), tcExecuteImmediately);
}

namespace {

class TTestScriptPage : public TfrmGenerateCustomScript {
 public:
  using TfrmGenerateCustomScript::TfrmGenerateCustomScript;
  int OptionsCreated = 0;

 protected:
  void CreateOptions() override { ++OptionsCreated; }
};

}  // namespace

TEST(TextCommandSelector, CustomScriptPageRefusesACommandItDoesNotOffer) {
  std::unique_ptr<TTestScriptPage> page(CreateFrame<TTestScriptPage>(nullptr, GetNullLocalizer()));
  // CreateFrame must call CreateOptions() after construction: a call from the base constructor
  // would not reach this override.
  EXPECT_EQ(page->OptionsCreated, 1);
  EXPECT_EQ(page->GetCommand(), tcExecuteImmediately);
  QComboBox* commands = page->GetSelectTextCommand()->Commands();
  ASSERT_EQ(commands->count(), 4);
  EXPECT_EQ(commands->itemText(2), "Send to SQL Script Editor");

  try {
    page->GetSelectTextCommand()->SetCommand(tcSendToSQLEditor);
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "The given text command is not available.");
  }
  // The refused command leaves the earlier choice in place.
  EXPECT_EQ(page->GetCommand(), tcExecuteImmediately);
  page->GetSelectTextCommand()->SetCommand(tcSaveToFile);
  EXPECT_EQ(page->GetCommand(), tcSaveToFile);
}
