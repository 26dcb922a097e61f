#pragma once
// The property frame of a PostgreSQL table (the frame contract: fruObjectProperties.h; the base:
// fruPgObjectProperties.h): row-level security, OIDs, the parents it inherits from, tablespace and
// fill factor under "Additional", and declarative partitioning (from 10) under "Partitioning": the
// table as a partitioned parent (strategy and key) or as a partition of a parent (parent and bound).
//
// The key and bound rows are editable combos whose list inserts a column name or a bound keyword
// at the end of what is typed instead of replacing it; the key row's button opens the text editor.
// The parent row drops down a tree of the database's partitioned tables.
//
//   auto* frame = CreateFrame<TfrmPgTableProperties>(owner);
//   frame->SetMetaObject(table);
//   ... the user edits ...
//   if (frame->CanApply()) { frame->SaveProperties(); table->SaveChanges(true); }
//
// GUI thread only.

#include "fruPgObjectProperties.h"

class TcxMetaObjectTreeList;
class TPgTable;

class TfrmPgTableProperties : public TfrmPgObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgTableProperties(QWidget* owner = nullptr);

  // Items of the RLS policy row.
  enum { rlsDisabled = 0, rlsEnabled = 1, rlsEnabledAndForced = 2 };

  TcxEditorRow* vrRLSPolicy;
  TcxEditorRow* vrWithOids;
  TcxEditorRow* vrInheritsFrom;
  TcxEditorRow* vrTableSpace;
  TcxEditorRow* vrFillFactor;
  TcxCategoryRow* vcPartitioning;
  TcxEditorRow* vrIsPartitioned;
  TcxEditorRow* vrPartitioningStrategy;
  TcxEditorRow* vrPartitionKey;
  TcxEditorRow* vrIsPartition;
  TcxEditorRow* vrPartitionParentTable;
  TcxEditorRow* vrPartitionBoundExpression;

  TPgTable* GetTable() const;
  // The tree of partitioned tables under the Parent table row.
  TcxMetaObjectTreeList* GetParentTableTree() const { return FParentTableTree; }

  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // A partitioned table names its key; a partition names its parent and its bound.
  bool IsInputValid() override;
  void SaveProperties() override;

  void vrIsPartitionedEditPropertiesEditValueChanged();
  void vrIsPartitionEditPropertiesEditValueChanged();
  // What a pick from the key's or the bound's list leaves in the row: the text as it was, followed
  // directly by the picked item.
  static QString vrPartitioningExpressionEditPropertiesCloseUp(const QString& typed, const QString& item);
  // Roots the parent tree at the database and focuses the row's parent table.
  void vrPartitionParentTableEditPropertiesInitPopup();
  // The form manager's text editor on the partition key.
  void vrPartitionKeyEditPropertiesButtonClick();

 private:
  void ParentTableChosen(TVGObject* object);
  TcxMetaObjectTreeList* FParentTableTree = nullptr;
};
