/*
 * Lets the user pick fields of a container by moving them between an available and an included
 * list. SetContainer refills the available side, and each item carries its field's pointer as
 * data, which GetSelectedField turns back into a field. With qualified names on, included items
 * are prefixed with their container's name and survive a change of container, so fields of several
 * containers can be collected. The add and remove hooks keep the item texts in step with that
 * mode, and SetQualifiedNames converts the items already included.
 */
#include "fruAddFields.h"

#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "dmImages.h"
#include "uActionList.h"
#include "vgDualList.h"

#include <QAction>
#include <QResizeEvent>
#include <QTreeWidget>

namespace {

// The image of a column in the program's image list.
constexpr int kFieldImage = 7;

}  // namespace

TfrmAddFields::TfrmAddFields(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmAddFields"));
  dlFieldsList = new TExtraDualList(this);
  dlFieldsList->setObjectName(QStringLiteral("dlFieldsList"));
  dlFieldsList->SetImages(&GetImagesModule()->ImageList);
  dlFieldsList->SetCenterAlign(true);
  dlFieldsList->SetLeftCaption(tr("Available fields"));
  dlFieldsList->SetRightCaption(tr("Included fields"));
  dlFieldsList->SetButtonCaptions({tr("Add all"), tr("Add selected"), tr("Remove selected"), tr("Remove all")});
  dlFieldsList->SetShowItemCount(false);
  // Both hooks receive the item text by reference and may rewrite it while the item moves between
  // the sides.
  dlFieldsList->OnAddItem = [this](QObject* sender, QString& item) { dlFieldsListAddItem(sender, item); };
  dlFieldsList->OnRemoveItem = [this](QObject* sender, QString& item, bool& addToLeft) {
    dlFieldsListRemoveItem(sender, item, addToLeft);
  };
  // OnSelectionChanged is looked up at each call, so the owner may assign it after construction.
  const auto changed = [this](QObject*) {
    if (OnSelectionChanged) OnSelectionChanged(this);
  };
  dlFieldsList->OnItemAdded = changed;
  dlFieldsList->OnItemRemoved = changed;

  const auto make = [this](const char* name, const QString& caption, const QKeySequence& shortcut) {
    QAction* action = AddListAction(alFrame, caption, shortcut);
    action->setObjectName(QLatin1String(name));
    return action;
  };
  aAddField = make("aAddField", tr("Add field"), {});
  aRemoveField = make("aRemoveField", tr("Remove field"), {});
  aFieldUp = make("aFieldUp", tr("Move up"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up));
  aFieldDown = make("aFieldDown", tr("Move down"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Down));
  connect(aAddField, &QAction::triggered, this, [this] { dlFieldsList->MoveToSelected(false); });
  connect(aRemoveField, &QAction::triggered, this, [this] { dlFieldsList->MoveToAvailable(false); });
  connect(aFieldUp, &QAction::triggered, this, [this] { dlFieldsList->MoveFocusedSelected(-1); });
  connect(aFieldDown, &QAction::triggered, this, [this] { dlFieldsList->MoveFocusedSelected(1); });
  resize(460, 260);
}

TfrmAddFields::~TfrmAddFields() = default;

TMetaDatabase* TfrmAddFields::GetDatabase() const {
  return FContainer ? FContainer->GetDatabase() : nullptr;
}

// The name is copied here and serves as the prefix until the next call, so it has to be set before
// Fill. A null container leaves the available side empty.
void TfrmAddFields::SetContainer(TMetaFieldContainer* container) {
  FContainer = container;
  FContainerName = container ? container->GetQualifiedName() : QString();
  Fill();
}

// Compares field pointers rather than texts, so equal column names in different containers do not
// count as the same field.
bool TfrmAddFields::IsIncluded(TMetaField* field) const {
  for (int i = 0; i < dlFieldsList->GetSelectedCount(); ++i)
    if (GetSelectedField(i) == field) return true;
  return false;
}

void TfrmAddFields::Fill() {
  dlFieldsList->BeginUpdate();
  // Ends the update on every way out, including the early return for a missing container and an
  // exception.
  struct TEnd {
    TExtraDualList* List;
    ~TEnd() { List->EndUpdate(); }
  } end{dlFieldsList};
  if (FQualifiedNames) {
    // Fields picked from other containers stay included.
    dlFieldsList->GetLeftList()->clear();
  } else {
    dlFieldsList->Clear();
  }
  if (!FContainer) return;
  TMetaObjectList* fields = FContainer->GetFields();
  for (int i = 0; i < fields->GetCount(); ++i) {
    auto* field = static_cast<TMetaField*>(fields->GetItem(i));
    // A field picked before the container was chosen again is not offered a second time.
    if (FQualifiedNames && IsIncluded(field)) continue;
    // The item holds a bare pointer, so the field must outlive it: SetQualifiedNames dereferences
    // the pointers of included items.
    dlFieldsList->AddAvailable(field->GetName(), kFieldImage, quintptr(field), i);
  }
}

// The dot is part of the test, so with the container "orders" the text "orders.id" matches but
// "orders2.id" does not. A blank name matches nothing.
bool TfrmAddFields::HasOwnPrefix(const QString& item) const {
  return !FContainerName.trimmed().isEmpty() && item.startsWith(FContainerName + u'.');
}

void TfrmAddFields::dlFieldsListAddItem(QObject*, QString& item) {
  if (FQualifiedNames && !FContainerName.trimmed().isEmpty()) item = FContainerName + u'.' + item;
}

void TfrmAddFields::dlFieldsListRemoveItem(QObject*, QString& item, bool& addToLeft) {
  if (!FQualifiedNames) return;
  // Only the container's own fields go back to the available side; the others are not listed
  // there.
  addToLeft = HasOwnPrefix(item);
  // Skips the name and its dot: for "orders.id" the name has 6 characters, so mid(7) leaves "id".
  if (addToLeft) item = item.mid(FContainerName.size() + 1);
}

int TfrmAddFields::GetSelectedCount() const {
  return dlFieldsList->GetSelectedCount();
}

TMetaField* TfrmAddFields::GetSelectedField(int index) const {
  return reinterpret_cast<TMetaField*>(dlFieldsList->GetSelectedData(index));
}

// Rewrites the included texts in place, without refilling either side or running the add and
// remove hooks.
void TfrmAddFields::SetQualifiedNames(bool value) {
  if (FQualifiedNames == value) return;
  FQualifiedNames = value;
  QTreeWidget* right = dlFieldsList->GetRightList();
  if (right->topLevelItemCount() == 0) return;
  dlFieldsList->BeginUpdate();
  struct TEnd {
    TExtraDualList* List;
    ~TEnd() { List->EndUpdate(); }
  } end{dlFieldsList};
  if (value) {
    // Without a container name there is no prefix to add, so the texts stay as they are although
    // the mode is already on.
    if (FContainerName.trimmed().isEmpty()) return;
    for (int i = 0; i < right->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = right->topLevelItem(i);
      item->setText(0, FContainerName + u'.' + item->text(0));
    }
    return;
  }
  // Runs backwards because deleting an item shifts the ones after it. With four items, deleting
  // index 2 moves index 3 down, and that one has been handled already. The same index has to
  // address the tree item and its field.
  for (int i = right->topLevelItemCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* item = right->topLevelItem(i);
    const QString text = item->text(0);
    TMetaField* field = GetSelectedField(i);
    if (field && FContainer && field->GetParentObject() != FContainer) {
      // A field of another container could not be told apart without its container's name.
      delete item;
    } else if (HasOwnPrefix(text)) {
      item->setText(0, text.mid(FContainerName.size() + 1));
    }
  }
}

void TfrmAddFields::resizeEvent(QResizeEvent* event) {
  TfrmBase::resizeEvent(event);
  // The list fills the frame only while it sits at the left edge; once moved away from there, it
  // keeps its own geometry.
  if (dlFieldsList->x() == 0) dlFieldsList->setGeometry(0, dlFieldsList->y(), width(), height());
}
