// The SQL Anywhere trigger frame offscreen, on triggers loaded from the recorded catalog's
// SYSTRIGGER rows and on new ones: the rows it shows, the rows that steer others (statement level
// forces AFTER, the column list follows "Update Fields", the remote name RESOLVE, a view trigger
// has no order or timing to choose), what cannot be applied, and what saving writes.

#include "ASAFrameTestObjects.h"
#include "QStringPrinter.h"
#include "fruASATriggerProperties.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ASATriggerFrameTest : public ASAFrameTestObjects {
 public:
  std::unique_ptr<TfrmASATriggerProperties> Frame(TMetaObject* trigger) {
    std::unique_ptr<TfrmASATriggerProperties> frame(CreateFrame<TfrmASATriggerProperties>());
    frame->SetMetaObject(trigger);
    return frame;
  }
  TASATrigger* NewTrigger(TMetaFieldContainer* parent, const QString& name) {
    auto* trigger = dynamic_cast<TASATrigger*>(parent->GetTriggers()->AddNew());
    trigger->SetObjectName(name);
    return trigger;
  }
  TASATrigger* ItemsQty() { return CatalogTrigger(Items->GetTriggers(), 2); }
};

}  // namespace

// items_qty of the catalog: AFTER UPDATE OF qty, "code", ORDER 1, REFERENCING NEW AS n OLD AS o,
// WHEN ( n.qty > o.qty ).
TEST_F(ASATriggerFrameTest, ACatalogTriggerShowsItsClauses) {
  TASATrigger* trigger = ItemsQty();
  ASSERT_NE(trigger, nullptr);
  auto frame = Frame(trigger);
  EXPECT_EQ(frame->GetRowText(frame->vrSubject), "Row");
  EXPECT_EQ(frame->GetRowText(frame->vrType), "After");
  EXPECT_EQ(frame->GetRowText(frame->vrEvents), "Update Fields");
  EXPECT_EQ(frame->GetRowText(frame->vrUpdateOfFields), "qty, code");
  EXPECT_EQ(frame->GetRowValue(frame->vrOrder).toInt(), 1);
  EXPECT_EQ(frame->GetRowText(frame->vrNewName), "n");
  EXPECT_EQ(frame->GetRowText(frame->vrOldName), "o");
  EXPECT_EQ(frame->GetRowText(frame->vrRemoteName), "");
  EXPECT_EQ(frame->GetRowText(frame->vrWhenExpression), "n.qty > o.qty");
  EXPECT_EQ(frame->vrType->Properties()->Items, (QStringList{"Before", "After", "Instead of", "Resolve"}));
  EXPECT_EQ(frame->vrEvents->Properties()->Items,
            (QStringList{"Insert", "Update", "Delete", "Update Fields"}));
  for (TcxEditorRow* row : {frame->vrSubject, frame->vrType, frame->vrEvents, frame->vrUpdateOfFields,
                            frame->vrOrder, frame->vrNewName, frame->vrOldName, frame->vrWhenExpression})
    EXPECT_TRUE(Editable(row)) << row->GetCaption().toStdString();
  EXPECT_FALSE(Editable(frame->vrRemoteName)) << "not a RESOLVE trigger";
  EXPECT_TRUE(frame->CanApply());
  // Saved unchanged, the trigger has nothing to alter.
  frame->SaveProperties();
  QString alter;
  trigger->GetAlterScript(alter);
  EXPECT_EQ(alter, "");
}

// Statement level forces AFTER and locks the timing; back to row level the timing is free again.
TEST_F(ASATriggerFrameTest, StatementLevelForcesAfterAndLocksType) {
  TASATrigger* trigger = NewTrigger(Items, "t_new");
  trigger->GetTriggerType()->SetStateClass(TBeforeTriggerTypeState::ClassRef());
  trigger->SetEventFlags(aefInsert);
  auto frame = Frame(trigger);
  EXPECT_EQ(frame->GetRowText(frame->vrType), "Before");
  ASSERT_TRUE(Editable(frame->vrType));

  Commit(frame.get(), frame->vrSubject, "Statement");
  EXPECT_EQ(frame->GetRowText(frame->vrType), "After");
  EXPECT_FALSE(Editable(frame->vrType));
  Commit(frame.get(), frame->vrSubject, "Row");
  EXPECT_TRUE(Editable(frame->vrType));
  EXPECT_EQ(frame->GetRowText(frame->vrType), "After");
  // An unknown level caption reads as row.
  Commit(frame.get(), frame->vrSubject, "Statement");
  Commit(frame.get(), frame->vrSubject, "neither");
  EXPECT_EQ(frame->GetRowText(frame->vrSubject), "Row");

  Commit(frame.get(), frame->vrSubject, "Statement");
  frame->SaveProperties();
  EXPECT_EQ(trigger->GetScope(), tsStatement);
  EXPECT_TRUE(trigger->GetTriggerType()->StateIs(TAfterTriggerTypeState::ClassRef()));
}

// The column list only with "Update Fields"; the remote name only for RESOLVE.
TEST_F(ASATriggerFrameTest, FieldListFollowsUpdateFieldsAndRemoteNameFollowsResolve) {
  TASATrigger* trigger = NewTrigger(Items, "t_new");
  trigger->SetEventFlags(aefUpdate);
  auto frame = Frame(trigger);
  EXPECT_FALSE(Editable(frame->vrUpdateOfFields));
  Commit(frame.get(), frame->vrEvents, "Update Fields");
  EXPECT_TRUE(Editable(frame->vrUpdateOfFields));
  Commit(frame.get(), frame->vrEvents, "Insert, Delete");
  EXPECT_FALSE(Editable(frame->vrUpdateOfFields));
  EXPECT_EQ(frame->GetMediator()->GetEventFlags(), aefInsert | aefDelete);

  EXPECT_FALSE(Editable(frame->vrRemoteName));
  Commit(frame.get(), frame->vrType, "Resolve");
  EXPECT_TRUE(Editable(frame->vrRemoteName));
  Commit(frame.get(), frame->vrType, "Before");
  EXPECT_FALSE(Editable(frame->vrRemoteName));
}

// What cannot be applied: no event; UPDATE OF without columns or beside other events (the catalog
// keeps UPDATE OF alone, the others would be dropped); a REFERENCING name that is no identifier.
TEST_F(ASATriggerFrameTest, WhatCannotBeApplied) {
  struct Case {
    const char* events;
    const char* columns;
    const char* newName;
    bool applies;
  };
  const Case cases[] = {
      {"Insert", "", "n", true},
      {"", "", "n", false},
      {"Update Fields", "", "n", false},
      {"Update Fields", "qty , code", "n", true},
      {"Insert, Update Fields", "qty", "n", false},
      {"Insert", "", "n; DROP TABLE items", false},
      {"Insert", "", "\"new row\"", true},
      {"Insert", "", "\"a\"b\"", false},
      {"Insert", "", "\"a\"\"b\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.events) + " / " + c.newName);
    TASATrigger* trigger = NewTrigger(Items, "t_new");
    auto frame = Frame(trigger);
    Commit(frame.get(), frame->vrEvents, c.events);
    Commit(frame.get(), frame->vrUpdateOfFields, c.columns);
    Commit(frame.get(), frame->vrNewName, c.newName);
    EXPECT_EQ(frame->CanApply(), c.applies);
  }
}

// A trigger on a view has no order and no timing to choose.
TEST_F(ASATriggerFrameTest, ViewTriggerLocksOrderAndType) {
  auto* view = dynamic_cast<TASAView*>(Dba->FindChildMetaList(TASAView::ClassRef())->AddNew());
  view->SetObjectName("v_items");
  view->SetNew(false);
  view->CreateChildLists();
  TASATrigger* trigger = NewTrigger(view, "vt");
  auto frame = Frame(trigger);
  EXPECT_EQ(frame->GetRowText(frame->vrType), "Instead of");
  EXPECT_FALSE(Editable(frame->vrOrder));
  EXPECT_FALSE(Editable(frame->vrType));
  EXPECT_TRUE(Editable(frame->vrEvents));
  EXPECT_TRUE(Editable(frame->vrWhenExpression));
}

// The server's trigger behind a foreign key (the catalog's unnamed row) is shown read-only, and
// saving leaves it alone.
TEST_F(ASATriggerFrameTest, ForeignKeyTriggerIsReadOnly) {
  auto* trigger = CatalogTrigger<TASAForeignKeyTrigger>(Items->GetForeignKeyTriggers(), 1);
  ASSERT_NE(trigger, nullptr);
  auto frame = Frame(trigger);
  EXPECT_EQ(frame->GetRowText(frame->vrEvents), "Delete");
  for (TcxEditorRow* row :
       {frame->vrSubject, frame->vrType, frame->vrEvents, frame->vrUpdateOfFields, frame->vrOrder,
        frame->vrNewName, frame->vrOldName, frame->vrRemoteName, frame->vrWhenExpression})
    EXPECT_FALSE(Editable(row)) << row->GetCaption().toStdString();
  frame->SaveProperties();
  EXPECT_FALSE(trigger->IsModified());
}

// Saving writes the mediator's values: typed names trimmed, a typed column list split at its
// commas, a list chosen in the dialog kept whole (a column named with a comma stays one column).
TEST_F(ASATriggerFrameTest, SavingWritesTheEditedClauses) {
  TASATrigger* trigger = ItemsQty();
  ASSERT_NE(trigger, nullptr);
  auto frame = Frame(trigger);
  Commit(frame.get(), frame->vrUpdateOfFields, " qty ,id ");
  Commit(frame.get(), frame->vrOrder, 3);
  Commit(frame.get(), frame->vrNewName, " nn ");
  Commit(frame.get(), frame->vrWhenExpression, "nn.qty > 0");
  Commit(frame.get(), frame->vrType, "Before");
  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  EXPECT_EQ(trigger->UpdateColumns(), (QStringList{"qty", "id"}));
  EXPECT_EQ(trigger->GetOrder(), 3);
  EXPECT_EQ(trigger->GetNewName(), "nn");
  EXPECT_EQ(trigger->GetOldName(), "o");
  EXPECT_EQ(trigger->GetCondition(), "nn.qty > 0");
  QString alter;
  trigger->GetAlterScript(alter);
  EXPECT_TRUE(
      alter.startsWith("ALTER TRIGGER \"items_qty\"\r\n  BEFORE UPDATE OF \"qty\", \"id\"\r\n  ORDER 3\r\n"))
      << alter.toStdString();
  EXPECT_TRUE(alter.contains("NEW AS nn\r\n")) << alter.toStdString();

  frame->GetMediator()->SetUpdateColumns({"a,b"});
  frame->SaveProperties();
  EXPECT_EQ(trigger->UpdateColumns(), QStringList{"a,b"});
}

// The events drop down as a check list: ticking "Update Fields" there sets the event and opens the
// column list at once; the row shows the ticked events and applying is allowed once there is a
// column.
TEST_F(ASATriggerFrameTest, EventsAreTickedInTheirDropDown) {
  TASATrigger* trigger = NewTrigger(Items, "t_new");
  auto frame = Frame(trigger);
  frame->resize(440, 320);
  frame->show();
  TcxVerticalGrid* grid = frame->Grid();
  grid->SetFocusedRow(frame->vrEvents);
  grid->ShowEdit();
  auto* edit = qobject_cast<TcxPopupEdit*>(grid->GetInplaceEditor());
  ASSERT_NE(edit, nullptr);
  edit->ClickButton();
  ASSERT_TRUE(edit->IsPopupOpen());
  auto* list = edit->GetPopup()->findChild<QListWidget*>("lbEvents");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 4);
  EXPECT_FALSE(frame->CanApply()) << "no event yet";
  list->item(3)->setCheckState(Qt::Checked);
  EXPECT_EQ(edit->text(), "Update Fields");
  EXPECT_EQ(frame->GetMediator()->GetEventFlags(), aefUpdateOf);
  EXPECT_TRUE(Editable(frame->vrUpdateOfFields));
  EXPECT_TRUE(frame->IsModified());
  edit->ClosePopup(true, edit->text());
  grid->PostEditor();
  EXPECT_EQ(frame->GetRowText(frame->vrEvents), "Update Fields");
  Commit(frame.get(), frame->vrUpdateOfFields, "qty");
  EXPECT_TRUE(frame->CanApply());
}
