#include "fruItems.h"

#include "DBABehaviourManager.h"
#include "DBACoreFormManager.h"
#include "MetaObject.h"
#include "MetaPseudoLists.h"
#include "MetaUnion.h"
#include "VGMisc.h"
#include "VGObjects.h"

#include <QApplication>
#include <QCursor>

// Hears the shown list's changes and its end for the frame (the frame is no framework object).
class TfrmItems::TListListener : public TObject {
  VG_CLASS(TListListener, TObject)
 public:
  explicit TListListener(TfrmItems* frame) : FFrame(frame) {}
  void Changed(TVGObjectList* list, TVGObject* item) {
    if (list != FFrame->FList || FFrame->IsUpdating()) return;
    if (item)
      FFrame->UpdateItem(item);
    else
      FFrame->Refill();
  }
  void Destroyed(TObject*) { FFrame->ListDestroyed(); }

 private:
  TfrmItems* FFrame;
};

TfrmItems::TfrmItems(QWidget* owner) : TfrmDBALocalized(owner), FListener(std::make_unique<TListListener>(this)) {}

TfrmItems::~TfrmItems() {
  // The layout is saved by the frame that holds the view, while the view exists.
  Unsubscribe();
}

void TfrmItems::Subscribe() {
  if (!FList) return;
  FList->GetNotifier()->Subscribe(TNotifyEvent::Bind<&TListListener::Destroyed>(FListener.get()));
  FList->AddChangeListener(FListener.get(), TVGListChangeEvent::Bind<&TListListener::Changed>(FListener.get()));
}

void TfrmItems::Unsubscribe() {
  if (!FList) return;
  FList->GetNotifier()->Unsubscribe(TNotifyEvent::Bind<&TListListener::Destroyed>(FListener.get()));
  FList->RemoveChangeListener(FListener.get());
}

void TfrmItems::ListDestroyed() {
  if (!FList) return;
  FList->RemoveChangeListener(FListener.get());
  FList = nullptr;
  Refill();
}

TCommonFormManager* TfrmItems::GetItemsFormManager() const {
  return FFormManager ? FFormManager : GetFormManager();
}

TDBABehaviourManager* TfrmItems::GetObjectBehaviourManager() const {
  auto* manager = dynamic_cast<TDBAFormManager*>(GetItemsFormManager());
  return manager ? manager->GetObjectBehaviourManager() : nullptr;
}

void TfrmItems::SetObjectList(TVGObjectList* list) {
  if (list == FList) return;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  const bool first = FList == nullptr;
  ++FUpdateCount;
  try {
    BeforeListChanged();
    Unsubscribe();
    FList = list;
    auto* owner = list ? dynamic_cast<TMetaObject*>(list->GetParent()) : nullptr;
    FWizardMode = owner && owner->IsNew();
    AfterListAssigned();
    if (first && FList) {
      FirstListAssigned();
      try {
        RestoreLayout();
      } catch (...) {
        // A stored layout that does not fit is left alone.
      }
    }
    AfterListChanged();
    Refill();
    Subscribe();
  } catch (...) {
    --FUpdateCount;
    QApplication::restoreOverrideCursor();
    throw;
  }
  --FUpdateCount;
  QApplication::restoreOverrideCursor();
  if (GetItemCount() > 0 && GetFocusedIndex() != 0) SetFocusedIndex(0);
}

void TfrmItems::BeginUpdate() {
  if (FUpdateCount++ == 0) BeginViewUpdate();
}

void TfrmItems::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) EndViewUpdate();
}

int TfrmItems::GetItemCount() {
  return FList ? FList->GetCount() : 0;
}

TVGObject* TfrmItems::GetSelectedObject() {
  return GetSelectedCount() == 1 ? GetItem(GetFocusedIndex()) : nullptr;
}

QString TfrmItems::GetSelectedObjectName() {
  TVGObject* object = GetSelectedObject();
  return object ? object->GetName() : QString();
}

void TfrmItems::GetSelectedObjects(std::vector<TVGObject*>& objects) {
  objects.clear();
  if (TVGObject* object = GetSelectedObject()) objects.push_back(object);
}

void TfrmItems::EditObject() {
  if (!FEditingAllowed) return;
  TVGObject* object = GetSelectedObject();
  if (!object) return;
  BeforeChange();
  bool changed = false;
  try {
    auto* meta = dynamic_cast<TMetaObject*>(object);
    TCommonFormManager* manager = GetItemsFormManager();
    changed = manager && manager->EditObject(object, meta && meta->IsNew());
    if (changed) Refresh();
  } catch (...) {
    AfterChange(false);
    throw;
  }
  AfterChange(changed);
}

void TfrmItems::Refresh() {
  TVGObject* selected = GetSelectedObject();
  auto* owner = FList ? dynamic_cast<TMetaObject*>(FList->GetParent()) : nullptr;
  TDBABehaviourManager* behaviour = GetObjectBehaviourManager();
  auto* metaList = dynamic_cast<TMetaObjectList*>(FList);
  if (!FWizardMode && metaList && metaList->CanRefresh() && owner && !owner->IsRefreshing() && behaviour) {
    // The list's refresh notifies the frame, which refills then.
    behaviour->RefreshList(FList);
    Refill();
  } else {
    Refill();
  }
  if (selected && FList && FList->IndexOf(selected) >= 0) SetFocusedObject(selected);
}

void TfrmItems::DropObjects(const std::vector<TVGObject*>& objects, bool cascade) {
  if (!FList) return;
  TDBABehaviourManager* behaviour = GetObjectBehaviourManager();
  FList->BeginUpdate();
  try {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      auto* meta = dynamic_cast<TMetaObject*>(*it);
      if (FWizardMode || !meta)
        delete *it;
      else if (behaviour)
        behaviour->MarkDeleted(meta, cascade ? 1 : 0);
    }
  } catch (...) {
    FList->EndUpdate();
    throw;
  }
  FList->EndUpdate();
  if (FList->IsUpdating() || FWizardMode || !behaviour) return;
  if (auto* unionList = dynamic_cast<TMetaUnion*>(FList)) {
    behaviour->ApplyUnion(unionList);
  } else if (auto* pseudo = dynamic_cast<TPseudoObjectList*>(FList)) {
    behaviour->ApplyList(pseudo);
  } else if (auto* owner = dynamic_cast<TMetaObject*>(FList->GetParent()); owner && owner->IsModified()) {
    behaviour->ObjectChanged(owner);
  }
}

void TfrmItems::AfterChange(bool value) {
  if (OnAfterChange) OnAfterChange(this, value);
}

bool TfrmItems::IsObjectVisible(TVGObject* object) {
  TVGEnvironmentInfo* info = GetEnvironmentInfo();
  return !info || info->IsObjectShown(object);
}

void TfrmItems::GetLayoutKey(QString& key) {
  key.clear();
  if (!FList || !FList->GetParent()) return;
  const QString root = GetFormManagerOptions().SettingsKey;
  if (root.isEmpty()) return;
  key = root + QStringLiteral("\\Windows\\Frames\\") + FList->GetParent()->GetActionCaption(akTypeName) +
        QLatin1Char('\\') + FList->GetObjectClass().ClassName() + QLatin1Char('\\') + GetLayoutKeySuffix();
}

QString TfrmItems::GetLayoutKeySuffix() {
  return FWizardMode ? QStringLiteral("Wizard") : QString();
}

bool TfrmItems::CanSaveLayout() {
  if (!FList || FWizardMode) return false;
  QString key;
  GetLayoutKey(key);
  return !key.isEmpty();
}
