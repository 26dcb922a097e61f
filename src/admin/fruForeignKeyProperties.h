#pragma once
// The property frame of one foreign key of a table: its columns in the owning table, the referenced
// table (picked from a tree of the tables that may be referenced), the referenced columns, and the
// update and delete rules the server writes. The two column lists drop down under their rows as
// dual lists; the referenced list names each part by its referenced column. Deferred: the key
// changes only in SaveProperties, which rebuilds the parts pairwise from the two lists (and leaves
// the key untouched when neither list changed). GUI thread only.

#include "fruDualList.h"
#include "fruObjectProperties.h"

class TfrmMetaObjectTreeList;
class TMetaForeignKey;
class TMetaTable;

// The columns of a foreign key; in referenced mode each part shows its referenced column.
class TfrmForeignKeyColumns : public TfrmDualList {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmForeignKeyColumns(QWidget* owner = nullptr);

  bool IsReferencedMode() const { return FReferenced; }
  // Referenced mode on, then the lists.
  void SetReferencedLists(TVGObjectList* available, TVGObjectList* items);

 protected:
  QString GetObjectCaption(TVGObject* object) override;
  void ListsChanged() override;

 private:
  bool FReferenced = false;
};

class TfrmForeignKeyProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmForeignKeyProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrColumns;
  TcxEditorRow* vrForeignTable;
  TcxEditorRow* vrForeignColumns;
  TcxEditorRow* vrOnUpdateRule;
  TcxEditorRow* vrOnDeleteRule;

  TMetaForeignKey* GetForeignKey() const;
  TMetaTable* GetOwnerTable() const;
  TfrmDualList* GetKeyColumnsFrame() const { return FKeyColumns; }
  TfrmForeignKeyColumns* GetReferencedColumnsFrame() const { return FReferencedColumns; }
  TfrmMetaObjectTreeList* GetTableTree() const { return FTableTree; }

  // Kind 1 update, 0 delete: whether the server writes that rule.
  bool IsRuleSupported(int kind);
  bool UpdateRuleSupported() { return IsRuleSupported(1); }
  bool DeleteRuleSupported() { return IsRuleSupported(0); }

  // The tree's choice (also run when loading): the row shows the table and the referenced list
  // offers its fields.
  virtual void ReferencedTableChosen(TVGObject* table);

  void SetupRows() override;
  void LoadProperties() override;
  void SaveProperties() override;
  bool IsInputValid() override;

  void vrColumnsEditPropertiesCloseUp(TcxPopupEdit* edit);
  void vrForeignColumnsEditPropertiesCloseUp(TcxPopupEdit* edit);

 private:
  void CreateKeyColumnsFrame();
  void CreateReferencedColumnsFrame();
  void FillRuleRows();
  void FillRuleRow(TcxEditorRow* row, int kind);

  TfrmMetaObjectTreeList* FTableTree = nullptr;
  TfrmDualList* FKeyColumns = nullptr;
  TfrmForeignKeyColumns* FReferencedColumns = nullptr;
};
