#pragma once
// The tree-list frame: a tree with columns whose rows are reached through node wrappers (the frame
// owns them; freeing a wrapper deletes its row), and the saved state of a tree (expanded rows and
// the top row, by key) to restore after it was rebuilt. GUI thread only.

#include "fruBase.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class TfrmcxTreeList;

class TfrmcxTreeListNode {
 public:
  explicit TfrmcxTreeListNode(QTreeWidgetItem* node) : FNode(node) {}
  // Deletes the row.
  ~TfrmcxTreeListNode();
  TfrmcxTreeListNode(const TfrmcxTreeListNode&) = delete;
  TfrmcxTreeListNode& operator=(const TfrmcxTreeListNode&) = delete;

  QString GetText(int column) const;
  void SetText(int column, const QString& text);
  QVariant GetValue(int column) const;
  void SetValue(int column, const QVariant& value);
  QTreeWidgetItem* GetNode() const { return FNode; }

 private:
  QTreeWidgetItem* FNode;
};

class TfrmcxTreeList : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmcxTreeList(QWidget* owner = nullptr);
  ~TfrmcxTreeList() override;

  // A column at the end; sortOrder: 0 none, 1 ascending, 2 descending.
  int AddColumn(const QString& name, const QString& caption, int sortOrder = 0, bool visible = true);
  // A new top-level row with its wrapper.
  TfrmcxTreeListNode* AddNode();
  void Clear();
  TfrmcxTreeListNode* FocusedNode() const;
  TfrmcxTreeListNode* NodeByAbsoluteIndex(int index) const;
  int NodeCount() const { return static_cast<int>(FNodes.size()); }
  QTreeWidget* TreeList() const { return tlItems; }

  // Called with the focused row's wrapper on a double click on a row.
  std::function<void(TfrmcxTreeList* frame, TfrmcxTreeListNode* node)> OnNodeDblClick;

 private:
  TfrmcxTreeListNode* WrapperOf(const QTreeWidgetItem* item) const;

  QTreeWidget* tlItems;
  std::vector<std::unique_ptr<TfrmcxTreeListNode>> FNodes;
};

// The expanded rows, the top row and the focused row of a tree, by key (the key function's
// answer, else the row's data of role Qt::UserRole in column 0). Saved when created, restored
// when destroyed.
class TTreeListState {
 public:
  using TKeyFunction = std::function<QVariant(QTreeWidgetItem* node)>;
  explicit TTreeListState(QTreeWidget* treeList, TKeyFunction keyFunction = {});
  ~TTreeListState();
  TTreeListState(const TTreeListState&) = delete;
  TTreeListState& operator=(const TTreeListState&) = delete;

  void Save();
  // Expands every row whose key was expanded (not recursively) and brings the stored top row back
  // to the top; the focused row is selected again as well.
  void Restore();

 private:
  QVariant KeyOf(QTreeWidgetItem* node) const;
  QList<QTreeWidgetItem*> AllNodes() const;

  QTreeWidget* FTreeList;
  TKeyFunction FKeyFunction;
  QList<QVariant> FExpanded;
  QVariant FTopKey;
  QVariant FFocusedKey;
};
