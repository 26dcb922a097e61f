// The list editor of comma-separated values and its dialog, offscreen: loading and joining the
// text (with and without quoting), the button rules, moving values by button and by drop, and the
// dialog's answer on OK and on Cancel.
#include "GuiTestSupport.h"
#include "fruValues.h"
#include "fuValuesEdit.h"
#include "uLocalizer.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

#include <gtest/gtest.h>

namespace {

QString Text(TfrmValues* frame) {
  QString text;
  frame->GetValuesText(text);
  return text;
}

// Quoting and text are set before LoadValues(), which splits the text into rows by those settings.
std::unique_ptr<TfrmValues> Loaded(const QString& text, bool quote = false) {
  std::unique_ptr<TfrmValues> frame(CreateFrame<TfrmValues>(nullptr));
  frame->SetQuoteValues(quote);
  frame->SetValueText(text);
  frame->LoadValues();
  return frame;
}

void Focus(TfrmValues* frame, int index) {
  frame->GetList()->setCurrentItem(frame->GetList()->topLevelItem(index));
}

}  // namespace

TEST(ValuesEditor, ValuesMoveAndAddAndTheTextFollows) {
  auto frame = Loaded(QStringLiteral("a,b,c"));
  ASSERT_EQ(frame->GetList()->topLevelItemCount(), 3);
  // The last row can move up but not down.
  Focus(frame.get(), 2);
  EXPECT_EQ(frame->GetEditorText(), QStringLiteral("c"));
  EXPECT_TRUE(frame->buUp->isEnabled());
  EXPECT_FALSE(frame->buDown->isEnabled());
  // Moves c above b, so the list is now a,c,b.
  frame->buUp->click();
  // A value already in the list cannot be added again; a new one can, and the editor empties.
  frame->SetEditorText(QStringLiteral("b"));
  EXPECT_FALSE(frame->buAdd->isEnabled());
  frame->SetEditorText(QString());
  EXPECT_FALSE(frame->buAdd->isEnabled());
  frame->SetEditorText(QStringLiteral("d"));
  EXPECT_TRUE(frame->buAdd->isEnabled());
  frame->buAdd->click();
  // A new value goes to the end of the list, after the a,c,b left by the move.
  EXPECT_EQ(Text(frame.get()), QStringLiteral("a,c,b,d"));
  EXPECT_EQ(frame->GetEditorText(), QString());
  EXPECT_FALSE(frame->buAdd->isEnabled());
  EXPECT_FALSE(frame->buReplace->isEnabled());

  // Replace and remove act on the focused value.
  Focus(frame.get(), 0);
  frame->SetEditorText(QStringLiteral("z"));
  EXPECT_TRUE(frame->buReplace->isEnabled());
  frame->buReplace->click();
  Focus(frame.get(), 1);
  // Replacing row 0 gave z,c,b,d. Removing row 1 takes out c, which leaves z,b,d.
  frame->buRemove->click();
  EXPECT_EQ(Text(frame.get()), QStringLiteral("z,b,d"));
  EXPECT_EQ(frame->GetEditorText(), QString());

  // A drop moves a value before the one it lands on going up, after it going down; on itself
  // nothing happens.
  TValuesTreeWidget* list = frame->GetList();
  // Going down: z lands on b and is placed after it, so z,b,d becomes b,z,d.
  list->MoveByDrop(list->topLevelItem(0), list->topLevelItem(1));
  EXPECT_EQ(Text(frame.get()), QStringLiteral("b,z,d"));
  // Going up: d lands on b and is placed before it, so b,z,d becomes d,b,z.
  list->MoveByDrop(list->topLevelItem(2), list->topLevelItem(0));
  EXPECT_EQ(Text(frame.get()), QStringLiteral("d,b,z"));
  list->MoveByDrop(list->topLevelItem(1), list->topLevelItem(1));
  // A drop on no row at all is ignored like a drop on itself.
  list->MoveByDrop(list->topLevelItem(1), nullptr);
  EXPECT_EQ(Text(frame.get()), QStringLiteral("d,b,z"));

  frame->resize(360, 280);
  frame->show();
  SaveGrab(frame.get(), QStringLiteral("values-editor"));
}

TEST(ValuesEditor, QuotedValuesKeepTheirCommasAndQuotes) {
  // A comma inside quotes does not separate, and a doubled quote stands for one quote, so the
  // three values are x,y and it's and plain.
  auto frame = Loaded(QStringLiteral("'x,y','it''s',plain"), true);
  ASSERT_EQ(frame->GetList()->topLevelItemCount(), 3);
  EXPECT_EQ(frame->GetList()->topLevelItem(0)->text(0), QStringLiteral("x,y"));
  EXPECT_EQ(frame->GetList()->topLevelItem(1)->text(0), QStringLiteral("it's"));
  // Joining puts quotes around each value, so plain comes back quoted although it was loaded
  // without quotes.
  EXPECT_EQ(Text(frame.get()), QStringLiteral("'x,y','it''s','plain'"));
  // Without quoting every comma separates and nothing is stripped.
  EXPECT_EQ(SplitValuesText(QStringLiteral("'a',b"), false, u'\''), (QStringList{"'a'", "b"}));
  EXPECT_EQ(JoinValuesText({"a", "b"}, false, u'\''), QStringLiteral("a,b"));
  // An empty text is an empty list.
  EXPECT_EQ(Loaded(QString())->GetList()->topLevelItemCount(), 0);
}

TEST(ValuesEditor, TheEditKindChoosesTheValueEditor) {
  std::unique_ptr<TfrmValues> frame(CreateFrame<TfrmValues>(nullptr));
  // The items are given before the kind is chosen, and the combo box created for kind 6 is filled
  // from them.
  frame->SetDropDownItems(QStringLiteral("ON,OFF,AUTO"));
  frame->SetEditKind(6);
  auto* combo = qobject_cast<QComboBox*>(frame->GetValueEditor());
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 3);
  frame->SetEditorText(QStringLiteral("OFF"));
  frame->buAdd->click();
  // Changing the kind swaps the value editor but keeps the values already added, so one list can
  // collect entries from several editors.
  frame->SetEditKind(2);
  // A leap day, which is a valid date in 2024 and must come back in the same form.
  frame->SetEditorText(QStringLiteral("2024-02-29"));
  EXPECT_EQ(frame->GetEditorText(), QStringLiteral("2024-02-29"));
  frame->buAdd->click();
  frame->SetEditKind(0);
  frame->SetEditorText(QStringLiteral("-42"));
  frame->buAdd->click();
  EXPECT_EQ(Text(frame.get()), QStringLiteral("OFF,2024-02-29,-42"));
}

TEST(ValuesEditor, TheDialogAnswersTheEditedTextOnOkAndTheGivenTextOnCancel) {
  // The handler is registered first, because ShowValuesEditor() blocks until the dialog is closed.
  // A value that was typed but not added would not be in the list, hence the click on Add before
  // OK.
  WhenModal<TfmValuesEditor>([](TfmValuesEditor* dialog) {
    TfrmValues* values = dialog->GetValuesFrame();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit masks"));
    EXPECT_EQ(values->GetList()->headerItem()->text(0), QStringLiteral("Masks"));
    values->SetEditorText(QStringLiteral("NEW*"));
    values->buAdd->click();
    SaveGrab(dialog, QStringLiteral("values-editor-dialog"));
    dialog->GetOkButton()->click();
  });
  QString result;
  EXPECT_TRUE(ShowValuesEditor(QStringLiteral("ID*,*_TS"), QString(), QStringLiteral("Mask"), result, u'\'',
                               -1, nullptr, GetNullLocalizer(), false, TfrmValues::kTextEditKind,
                               QStringLiteral("Edit masks"), QStringLiteral("Masks")));
  EXPECT_EQ(result, QStringLiteral("ID*,*_TS,NEW*"));

  // X is really added to the list here, so the check below shows that Cancel drops an edit that
  // was already made.
  WhenModal<TfmValuesEditor>([](TfmValuesEditor* dialog) {
    dialog->GetValuesFrame()->SetEditorText(QStringLiteral("X"));
    dialog->GetValuesFrame()->buAdd->click();
    dialog->GetCancelButton()->click();
  });
  EXPECT_FALSE(ShowValuesEditor(QStringLiteral("ID*"), QString(), QStringLiteral("Mask"), result, u'\'', -1,
                                nullptr, GetNullLocalizer(), false, TfrmValues::kTextEditKind,
                                QStringLiteral("Edit masks"), QStringLiteral("Masks")));
  // The result still held "ID*,*_TS,NEW*" from the first call. On Cancel it is overwritten with
  // the text given to this call, not left as it was.
  EXPECT_EQ(result, QStringLiteral("ID*"));
}
