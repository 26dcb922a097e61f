/*
 * Walks the object tree below a root and lists the objects of one class in a combo box, with
 * FObjects kept in step so that a combo row and the object at the same index belong together.
 * Refresh rebuilds both through Collect, and AddObject appends to both. Root and class have to be
 * set before Refresh, or the list comes out empty. FUpdating mutes OnChange while the code itself
 * changes the box.
 */
#include "fruReportObjectSelector.h"

#include "MetaDatabase.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Deep enough for host > database > schema > object lists; the walk never follows cycles.
constexpr int kMaxDepth = 6;
}  // namespace

TfrmReportObjectSelector::TfrmReportObjectSelector(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmSelectMetaObject"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  cbObjects = new QComboBox(this);
  cbObjects->setObjectName(QStringLiteral("cbObjects"));
  layout->addWidget(cbObjects);
  connect(cbObjects, &QComboBox::currentIndexChanged, this, [this] {
    if (!FUpdating && OnChange) OnChange(GetSelectedObject());
  });
}

TfrmReportObjectSelector::~TfrmReportObjectSelector() = default;

void TfrmReportObjectSelector::Clear() {
  const QSignalBlocker quiet(cbObjects);
  cbObjects->clear();
  FObjects.clear();
  FRoot = nullptr;
  FObjectClass = TVGObjectClass();
  FFilter = nullptr;
}

// Depth-first, with the root at depth 0. A matching object is not searched further, even when the
// filter refuses it; other objects are entered, down to depth 6.
void TfrmReportObjectSelector::Collect(TVGObject* object, int depth) {
  if (!object || depth > kMaxDepth) return;
  std::vector<TVGObjectList*> lists = object->GetChildLists();
  // A database keeps its schemas beside its child lists.
  if (auto* database = dynamic_cast<TMetaDatabase*>(object))
    if (database->GetNameSpaces()) lists.insert(lists.begin(), database->GetNameSpaces());
  for (TVGObjectList* list : lists) {
    if (!list) continue;
    for (int i = 0; i < list->GetCount(); ++i) {
      TVGObject* item = list->GetItem(i);
      if (!item) continue;
      if (item->GetObjectClass().InheritsFrom(FObjectClass)) {
        bool accept = true;
        if (FFilter) FFilter(item, accept);
        if (accept && std::find(FObjects.begin(), FObjects.end(), item) == FObjects.end()) FObjects.push_back(item);
      } else {
        Collect(item, depth + 1);
      }
    }
  }
}

void TfrmReportObjectSelector::Refresh() {
  // Read first, because the row means nothing once FObjects is emptied. If the object is no longer
  // listed, the box stays on the first row, which Qt selects when an empty box is filled, and
  // OnChange is not called.
  TVGObject* selected = GetSelectedObject();
  FUpdating = true;
  const QSignalBlocker quiet(cbObjects);
  cbObjects->clear();
  FObjects.clear();
  if (FRoot && FObjectClass) Collect(FRoot, 0);
  for (TVGObject* object : FObjects) cbObjects->addItem(object->GetFullName(0, true));
  FUpdating = false;
  if (selected) SetSelectedObject(selected);
}

void TfrmReportObjectSelector::AddObject(TVGObject* object) {
  if (!object || std::find(FObjects.begin(), FObjects.end(), object) != FObjects.end()) return;
  FUpdating = true;
  FObjects.push_back(object);
  cbObjects->addItem(object->GetFullName(0, true));
  FUpdating = false;
}

TVGObject* TfrmReportObjectSelector::GetSelectedObject() const {
  const int index = cbObjects->currentIndex();
  return index >= 0 && index < int(FObjects.size()) ? FObjects[size_t(index)] : nullptr;
}

bool TfrmReportObjectSelector::SetSelectedObject(TVGObject* object) {
  const auto it = std::find(FObjects.begin(), FObjects.end(), object);
  if (it == FObjects.end()) return false;
  FUpdating = true;
  cbObjects->setCurrentIndex(int(it - FObjects.begin()));
  FUpdating = false;
  return true;
}
