/*
 * Builds the tree of owned objects from the controller's rows. FillTree first copies the object
 * and union-list pointers out of mtItems, then walks that copy three times: for server-level lists
 * and databases, for folders, and for the objects themselves. The order matters, because the later
 * passes look up nodes that the earlier ones added. With no rows, or a controller of another type,
 * the tree gets no nodes.
 */
#include "fruOwnObjectsPresentation.h"

#include "DbaGUIController.h"
#include "MetaDatabase.h"
#include "MetaServer.h"
#include "uDataSet.h"
#include "uLocalizer.h"

#include <QTreeWidget>

TfrmOwnObjectsPresentation::TfrmOwnObjectsPresentation(QWidget* owner) : TfrmTreeListPresentation(owner) {}

void TfrmOwnObjectsPresentation::FillTree(QTreeWidget* tree) {
  auto* controller = dynamic_cast<TOwnObjectsListController*>(GetController());
  if (!controller || !controller->HasRows()) return;
  const int objectField = mtItems->IndexOfField(controller->GetObjectField());
  const int unionField = mtItems->IndexOfField(controller->GetUnionListField());
  struct TRow {
    TVGObject* Object;
    TVGObject* UnionList;
  };
  std::vector<TRow> rows;
  for (int row = 0; mtItems->FetchUpTo(row); ++row) {
    const TDataRecord& values = mtItems->RecordAt(row);
    // Rows that yield no object are dropped, so Object is non-null in the passes below, while
    // UnionList may still be null.
    if (TVGObject* object = TVGObjectListController::ObjectOfValue(values[size_t(objectField)]))
      rows.push_back({object, TVGObjectListController::ObjectOfValue(values[size_t(unionField)])});
  }
  // Servers' objects and databases under their lists, databases below.
  for (const TRow& row : rows) {
    const bool database = dynamic_cast<TMetaDatabase*>(row.Object) != nullptr;
    if (!database && !dynamic_cast<TMetaServer*>(row.Object->GetParent())) continue;
    QTreeWidgetItem* listNode = FindOrAddNode(tree, nullptr, row.Object->GetOwnerList());
    if (database && listNode) FindOrAddNode(tree, listNode, row.Object);
  }
  // A folder per database, and in it a folder per kind.
  const QString folderFormat = GetCurrentLocalizer()->LocalizeString(QStringLiteral("langObjectsFromDatabase"),
                                                                      QStringLiteral("Objects from database [%s]"));
  for (const TRow& row : rows) {
    auto* meta = dynamic_cast<TMetaObject*>(row.Object);
    if (!meta || dynamic_cast<TMetaDatabase*>(meta)) continue;
    TMetaDatabase* database = meta->GetDatabase();
    // A database that is itself among the rows already has a node from the first pass; its kind
    // folders go under that node, which keeps its plain caption.
    QTreeWidgetItem* databaseNode = FindNode(database);
    if (!databaseNode && database) {
      databaseNode = AddNode(tree, nullptr, database);
      // With the default text, a node captioned Sales becomes "Objects from database [Sales]".
      if (databaseNode) databaseNode->setText(0, QString(folderFormat).replace(QLatin1String("%s"), databaseNode->text(0)));
    }
    if (row.UnionList) FindOrAddNode(tree, databaseNode, row.UnionList);
  }
  // The objects below the folder of their kind.
  for (const TRow& row : rows) {
    // Databases got their nodes in the first pass, so adding them here would show them twice.
    if (dynamic_cast<TMetaDatabase*>(row.Object)) continue;
    QTreeWidgetItem* kindNode = FindNode(row.UnionList);
    AddNode(tree, kindNode, row.Object);
  }
}

void TfrmOwnObjectsPresentation::FillNode(QTreeWidgetItem* node, TVGObject* object) {
  TfrmTreeListPresentation::FillNode(node, object);
}
