/*
 * Turns the rows of the dependencies controller into a tree grouped by owner and kind. FillTree
 * walks the rows and calls PlaceObject for each object, which climbs recursively to the parents,
 * creates missing nodes from the top down and reuses those already there. GetNodeCaption then
 * labels the grouping nodes by kind.
 */
#include "fruObjectDependenciesPresentation.h"

#include "DbaGUIController.h"
#include "MetaDatabase.h"
#include "MetaObject.h"
#include "MetaRoutines.h"
#include "MetaServer.h"
#include "uDataSet.h"

#include <QTreeWidget>

TfrmObjectDependenciesPresentation::TfrmObjectDependenciesPresentation(QWidget* owner)
    : TfrmTreeListPresentation(owner) {
  setObjectName(QStringLiteral("frmObjectDependenciesPresentation"));
}

TfrmObjectDependenciesPresentation::~TfrmObjectDependenciesPresentation() {
  // Called here and not left to the base: once the base destructor runs, virtual calls no longer
  // reach this class's overrides.
  SaveLayoutBeforeDestruction();
}

std::unique_ptr<TVGObjectListController> TfrmObjectDependenciesPresentation::CreateController() {
  return std::make_unique<TDependenciesController>();
}

QString TfrmObjectDependenciesPresentation::GetNodeCaption(TVGObject* object, bool qualified) {
  // A list node names the kind of its objects.
  if (object->InheritsFrom(TVGObjectList::StaticClass())) return object->GetActionCaption(akLocalizedTypeName);
  return TfrmTreeListPresentation::GetNodeCaption(object, qualified);
}

QTreeWidgetItem* TfrmObjectDependenciesPresentation::PlaceObject(QTreeWidget* tree, TVGObject* object) {
  if (!object) return nullptr;
  // Finding the existing node first is what makes siblings share a parent: two views of one schema
  // meet under a single list node.
  if (QTreeWidgetItem* node = FindNode(object)) return node;
  // Ends the climb. The caller passes this null on to AddNode as the parent, which makes its own
  // node top-level.
  if (object->InheritsFrom(TMetaDatabase::StaticClass()) || object->InheritsFrom(TMetaServer::StaticClass()))
    return nullptr;
  if (object->InheritsFrom(TMetaNameSpace::StaticClass())) {
    TMetaDatabase* database = static_cast<TMetaObject*>(object)->GetDatabase();
    return database && database->HasNameSpaces() ? AddNode(tree, nullptr, object) : nullptr;
  }
  // A list hangs under its parent object, any other object under the list that owns it, so the
  // recursion alternates between the two.
  if (object->InheritsFrom(TVGObjectList::StaticClass()))
    return AddNode(tree, PlaceObject(tree, object->GetParent()), object);
  return AddNode(tree, PlaceObject(tree, object->GetOwnerList()), object);
}

void TfrmObjectDependenciesPresentation::FillTree(QTreeWidget* tree) {
  TVGObjectListController* controller = GetController();
  if (controller && controller->HasRows()) {
    const int objectField = mtItems->IndexOfField(controller->GetObjectField());
    // Rows are fetched on demand; the loop ends when FetchUpTo finds no further row.
    for (int row = 0; mtItems->FetchUpTo(row); ++row)
      PlaceObject(tree, TVGObjectListController::ObjectOfValue(mtItems->RecordAt(row)[size_t(objectField)]));
  }
  tree->setRootIsDecorated(ShowsTreeLines());
  tree->expandAll();
}
