// GUI controllers over a real collection of named items: rows follow the items, edits of the
// work table go back into the items, and the selection check column.
#include "uCollectionGUIController.h"
#include "uCoreExceptions.h"
#include "uDatasetUtils.h"
#include "uException.h"
#include "uSelectCoreObjectController.h"

#include <gtest/gtest.h>

namespace {

const TVGItemClass kItem = TVGItemClass::Of<TVGItem>();

// The collection is declared before the controller and so is destroyed after it. The subscription
// holds the fixture's address, so the fixture must not be moved.
struct ItemsFixture {
  TVGCollection items{kItem, true};
  TOwned<TVGItemsGUIController> controller;
  int changes = 0;

  // With selectable set to false the table has no "fn_selected" field and the controller has no
  // selection.
  explicit ItemsFixture(bool selectable = true) {
    for (const char* name : {"alpha", "beta", "gamma"}) items.Add(name);
    controller =
        CreateGuiController<TVGItemsGUIController>(&items, GetNullLocalizer(), GetNullAccepter(), selectable);
    // Subscribed after the controller has been created, so the first loading of rows is not
    // counted and changes starts at 0.
    controller->GetChangeNotifier()->Subscribe(TNotifyEvent::Bind<&ItemsFixture::Changed>(this));
  }
  void Changed(TObject*) { ++changes; }
  TDataSet* Table() const { return controller->GetTable(); }
  // Reads the stored records by index instead of moving through the table, because a move would
  // change the current object and add to changes. Row indexes here start at 0, while SetRecNo
  // starts at 1. The loop ends when FetchUpTo finds no further row.
  QStringList RowNames() const {
    QStringList names;
    TDataSet* table = Table();
    const int index = table->IndexOfField(controller->GetNameField());
    for (int row = 0; table->FetchUpTo(row); ++row) names << table->RecordAt(row)[size_t(index)].toString();
    return names;
  }
  // The cast is unchecked and relies on the collection holding TVGItem objects; the result is null
  // when there is no current object.
  TVGItem* Current() const { return static_cast<TVGItem*>(controller->GetCurrentObject()); }
};

TEST(CoreGuiController, RowsFollowTheItemsAndEditsGoBackIntoThem) {
  ItemsFixture f;
  EXPECT_EQ(f.RowNames(), QStringList({"alpha", "beta", "gamma"}));
  // Column lookup ignores case: "NAME" here and "name" below find the same column.
  ASSERT_NE(f.controller->FindColumn("NAME"), nullptr);
  EXPECT_FALSE(f.controller->FindColumn("name")->ReadOnly);
  EXPECT_TRUE(f.controller->FindColumn("object")->Hidden);
  EXPECT_EQ(f.controller->GetBand(0)->GetCaption(), "Default");

  // Editing a name renames the item.
  f.Table()->SetRecNo(2);
  // Record 2 stands for the item at index 1, as record numbers start at 1.
  EXPECT_EQ(f.Current(), f.items.GetItem(1));
  f.Table()->Edit();
  f.controller->GetNameField()->SetAsString("BETA");
  f.Table()->Post();
  EXPECT_EQ(f.items.GetItem(1)->GetName(), "BETA");

  // Appending a row adds an item, which the row then shows.
  f.Table()->Append();
  f.controller->GetNameField()->SetAsString("delta");
  f.Table()->Post();
  ASSERT_EQ(f.items.GetCount(), 4);
  EXPECT_EQ(f.items.GetItem(3)->GetName(), "delta");
  // After Post the appended row is tied to the item it made, so the current object is already the
  // new one.
  EXPECT_EQ(f.Current(), f.items.GetItem(3));

  // Deleting a row deletes its item.
  f.Table()->SetRecNo(1);
  f.Table()->Delete();
  EXPECT_EQ(f.items.GetCount(), 3);
  EXPECT_EQ(f.items.FindByName("alpha"), nullptr);
  // Rows keep the order of the collection and are not sorted by name, so delta stays last.
  EXPECT_EQ(f.RowNames(), QStringList({"BETA", "gamma", "delta"}));
}

TEST(CoreGuiController, RefreshKeepsTheCurrentObjectAndListenersHearOfMoves) {
  ItemsFixture f;
  f.Table()->SetRecNo(3);
  // Going from record 1 straight to record 3 is one move and gives one notice.
  EXPECT_EQ(f.changes, 1);
  TVGItem* gamma = f.Current();
  f.items.Add("aardvark");  // the collection's notice rebuilds the rows
  EXPECT_EQ(f.Table()->RecordCount(), 4);
  EXPECT_EQ(f.Current(), gamma);

  // The current item replaced by another of the same name is found again by name.
  f.controller->BeginUpdate();  // changes of the collection wait for the refresh
  // Without the bracket this removal would rebuild the rows at once and make the first row
  // current, so the name to look for would be lost. The old pointer must not be used after this
  // line, which is why the check below compares with newGamma.
  f.items.Remove(gamma);
  TVGItem* newGamma = f.items.Add("gamma");
  f.controller->EndUpdate();
  f.controller->Refresh();
  EXPECT_EQ(f.Current(), newGamma);

  // An item no longer shown: the first row becomes current and listeners hear of it.
  f.Table()->SetRecNo(2);
  // No bracket this time, so the rows are rebuilt during Remove. The current item, beta, is gone
  // with no namesake to replace it, and the choice falls back to alpha.
  f.items.Remove(f.Current());
  EXPECT_EQ(f.Current(), f.items.GetItem(0));

  // The count so far depends on the rebuilds above, so the checks below compare with this value
  // rather than a fixed number.
  const int before = f.changes;
  f.controller->BeginUpdate();
  f.Table()->SetRecNo(3);
  EXPECT_EQ(f.changes, before);  // none while updating
  f.controller->EndUpdate();
  // The move made inside the bracket is reported once, when the bracket closes.
  EXPECT_EQ(f.changes, before + 1);

  // A null collection is allowed: the table becomes empty and there is no current object.
  f.controller->SetCollection(nullptr);
  EXPECT_TRUE(f.controller->IsEmpty());
  EXPECT_EQ(f.controller->GetCurrentObject(), nullptr);
}

TEST(CoreGuiController, RefusedRenameLeavesTheRowShowingTheItem) {
  ItemsFixture f;
  f.Table()->SetRecNo(1);
  f.Table()->Edit();
  f.controller->GetNameField()->SetAsString("beta");  // taken in an indexed collection
  EXPECT_ANY_THROW(f.Table()->Post());
  // A refused Post also ends the edit, so the table can be moved or edited again without a Cancel
  // from the caller.
  EXPECT_EQ(f.Table()->State(), dsBrowse);
  EXPECT_EQ(f.items.GetItem(0)->GetName(), "alpha");
  // The row shows alpha again, read back from the item, and not the "beta" that was typed.
  EXPECT_EQ(f.RowNames(), QStringList({"alpha", "beta", "gamma"}));
}

TEST(CoreGuiController, AppendingWithoutACollectionLeavesNoRow) {
  ItemsFixture f;
  f.controller->SetCollection(nullptr);
  // Append and the entry of a name are accepted without a collection. The error comes at Post,
  // when an item would have to be made, and the unfinished row is then dropped.
  f.Table()->Append();
  f.controller->GetNameField()->SetAsString("orphan");
  EXPECT_ANY_THROW(f.Table()->Post());
  EXPECT_TRUE(f.controller->IsEmpty());
}

TEST(SelectCoreObjectController, CheckColumnSelectsItemsOfTheCollectionOnly) {
  ItemsFixture f;
  TField* selected = f.Table()->FieldByName("fn_selected");
  EXPECT_EQ(selected->DisplayLabel(), "Selected");
  EXPECT_FALSE(f.controller->FindColumn(selected)->ReadOnly);
  auto* manager = f.controller->GetSelectionManager();
  manager->SetSelectionCaption("Export");
  EXPECT_EQ(f.controller->FindColumn(selected)->Caption, "Export");
  // A caption of blanks counts as none and brings back the default "Selected".
  manager->SetSelectionCaption("  ");
  EXPECT_EQ(selected->DisplayLabel(), "Selected");

  f.Table()->SetRecNo(2);
  f.Table()->Edit();
  selected->SetAsBoolean(true);
  f.Table()->Post();
  EXPECT_TRUE(f.controller->IsSelected(f.items.GetItem(1)));

  // This item lives outside the collection. Selecting it is refused with an exception, and the
  // count below stays at 1 for beta.
  TVGItem stranger("stranger");
  EXPECT_THROW(f.controller->SetSelected(&stranger, true), EIntegrityViolation);
  EXPECT_EQ(manager->GetSelectedCount(), 1);

  f.controller->SelectAll();
  QStringList visited;
  f.controller->ForEachSelected([&](TCoreObject* o) { visited << static_cast<TVGItem*>(o)->GetName(); });
  // Visited in the order of the collection, although beta was selected before the other two.
  EXPECT_EQ(visited, QStringList({"alpha", "beta", "gamma"}));
  f.controller->SetSelected(f.items.GetItem(0), false);
  f.Table()->SetRecNo(1);
  EXPECT_FALSE(selected->GetAsBoolean());  // the row was reloaded

  f.controller->MoveSelectionColumnToEnd();
  const int last = f.controller->GetColumnCount() - 1;
  EXPECT_EQ(f.controller->GetColumn(last)->FieldName, "fn_selected");

  // An item that is destroyed leaves the selection.
  f.items.Remove(f.items.GetItem(2));
  // Beta and gamma were still selected after alpha was cleared; with gamma destroyed, beta is the
  // one left.
  EXPECT_EQ(manager->GetSelectedCount(), 1);

  ItemsFixture plain(false);
  EXPECT_EQ(plain.Table()->FindField("fn_selected"), nullptr);
  EXPECT_FALSE(plain.controller->HasSelection());
}

}  // namespace

namespace {

// A settings record of a plain item collection.
class TReplacementItem : public TCoreObject {
  VG_CLASS(TReplacementItem, TCoreObject)
 public:
  // A plain member with no change notice: a value written here directly shows in the table after a
  // refresh.
  QString TextToFind;
};

// Adds one editable text column to the base controller. CreateFields makes the field and
// CreateColumns shows it; LoadRecord copies an item's text into the row and SaveRecord copies it
// back. Each override calls the base first so that the inherited part is in place.
class TReplacementsController : public TCollectionGUIController {
  VG_CLASS(TReplacementsController, TCollectionGUIController)
 public:
  using TCollectionGUIController::TCollectionGUIController;
  // Null until CreateFields has run. The other overrides use it without a check, so the fields
  // must be made before the columns and before a record is loaded or saved.
  TField* TextField = nullptr;

 protected:
  void CreateFields() override {
    TCollectionGUIController::CreateFields();
    TextField = CreateWideStringField(GetTable(), QStringLiteral("text_to_find"),
                                      QStringLiteral("Text to find"), 255, true);
  }
  void CreateColumns() override {
    TCollectionGUIController::CreateColumns();
    AddEditableColumn(TextField);
  }
  void LoadRecord(TCoreObject* object) override {
    TCollectionGUIController::LoadRecord(object);
    // The cast is unchecked, so the controller may be given just collections whose items are
    // TReplacementItem.
    TextField->SetAsString(static_cast<TReplacementItem*>(object)->TextToFind);
  }
  void SaveRecord(TCoreObject* object) override {
    TCollectionGUIController::SaveRecord(object);
    static_cast<TReplacementItem*>(object)->TextToFind = TextField->GetAsString();
  }
};

}  // namespace

TEST(CollectionGUIController, RowsFollowAPlainItemCollection) {
  // The collection is given the item class and makes the objects itself, so Add takes no argument
  // and its result can be cast to TReplacementItem.
  TItemCollection items(TItemClass::Of<TReplacementItem>());
  static_cast<TReplacementItem*>(items.Add())->TextToFind = "alpha";
  static_cast<TReplacementItem*>(items.Add())->TextToFind = "beta";
  TOwned<TReplacementsController> controller =
      CreateGuiController<TReplacementsController>(&items, GetNullLocalizer(), GetNullAccepter());
  EXPECT_EQ(controller->GetItemCollection(), &items);
  TDataSet* table = controller->GetTable();
  const auto texts = [&] {
    QStringList result;
    const int index = table->IndexOfField(controller->TextField);
    for (int row = 0; table->FetchUpTo(row); ++row) result << table->RecordAt(row)[size_t(index)].toString();
    return result;
  };
  EXPECT_EQ(texts(), QStringList({"alpha", "beta"}));
  EXPECT_FALSE(controller->FindColumn("text_to_find")->ReadOnly);

  // A row appended in the grid makes an item of the collection's class; a deleted row frees its item.
  table->Append();
  controller->TextField->SetAsString("gamma");
  table->Post();
  ASSERT_EQ(items.GetCount(), 3);
  EXPECT_EQ(static_cast<TReplacementItem*>(items.GetItem(2))->TextToFind, "gamma");
  table->SetRecNo(1);
  table->Delete();
  ASSERT_EQ(items.GetCount(), 2);
  EXPECT_EQ(static_cast<TReplacementItem*>(items.GetItem(0))->TextToFind, "beta");

  // The collection tells nobody of direct changes: a refresh shows them.
  static_cast<TReplacementItem*>(items.Add())->TextToFind = "delta";
  // The table still shows two rows while the collection already holds three items.
  EXPECT_EQ(texts(), QStringList({"beta", "gamma"}));
  controller->Refresh();
  EXPECT_EQ(texts(), QStringList({"beta", "gamma", "delta"}));
  EXPECT_THROW(items.Delete(nullptr), EAssertionFailed);
}
