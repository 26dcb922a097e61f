#pragma once
// The property frame of one index of a table or view, and its column lists. The key columns (with
// their sort order, and expression columns where the server indexes expressions) and the included
// (non-key) columns are picked in dual lists that drop down under the two column rows; three check
// rows choose between a primary-key constraint, a unique constraint and a unique index.
//
// Writing back: deferred (the default) nothing reaches the index before SaveProperties: the kind
// flags, then the parts rebuilt from the key-column list when it differs from them, then the
// included columns. A server frame answering True to SkipCommonProperties works immediately: the
// index takes each kind change and each closed key-column list at once.
//
// The column lists are made through the form manager, whose properties factory names the server's
// list classes for (table fields, index parts) and (table fields, included columns). GUI thread
// only.

#include "fruDualList.h"
#include "fruObjectProperties.h"

class QPushButton;
class TColumnInfo;
class TMetaDatabase;
class TMetaFieldContainer;
class TMetaIndex;

// The included columns of an index: the available fields show their data type beside their name,
// and each chosen row keeps the column's type text and name.
class TfrmIndexNonKeyColumns : public TfrmDualList {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIndexNonKeyColumns(QWidget* owner = nullptr);

  // Whether some chosen row has exactly this data-type name; the current row stays.
  bool HasDataTypeName(const QString& name);
  TMetaIndex* GetIndex() const;
  TMetaDatabase* GetDatabase() const;

 protected:
  void FillItemFromNode(QTreeWidgetItem* node) override;
  void FillNodeFromItem(QTreeWidgetItem* node) override;
  void FillItemFromObject(TVGObject* object) override;
  void FillNodeFromObject(QTreeWidgetItem* node, TVGObject* object) override;
  bool IsSameItem(TVGObject* object) override;
  void ListsChanged() override;
  // The chosen rows' grid shows these fields (besides the name); the others stay hidden.
  virtual bool ShowsItemField(const QString& fieldName) const;
  // A server's list adjusts the description of a chosen rows' column it adds (its editor).
  virtual void SetupItemColumn(TField*, TColumnInfo*) {}
  // Rebuilds the chosen rows' columns after fields were added.
  void RebuildItemColumns();

  TField* FDataTypeStr = nullptr;
  TField* FDataType = nullptr;
};

// The key columns of an index: a sort order per column where the index has descending columns,
// and expression rows (virtual rows with image 203) where it indexes expressions.
class TfrmIndexColumns : public TfrmIndexNonKeyColumns {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIndexColumns(QWidget* owner = nullptr);

  QPushButton* bAddExpression = nullptr;
  QPushButton* bRemoveExpression = nullptr;

  virtual bool SupportsSortOrder();
  void bAddExpressionClick();
  void bRemoveExpressionClick();
  // Asks for an expression; the typed text when confirmed, else the initial text.
  virtual QString InputExpression(const QString& initialText);
  // Sets the current row's sort order ("Ascending" or "Descending").
  void SetCurrentSortOrder(const QString& sorting);

 protected:
  bool IsVirtualObject(TVGObject* object) override;
  int GetVirtualImageIndex(const QString&) override { return 203; }
  void FillVirtualItem(const QString& name) override;
  void RemoveVirtualItem() override;
  void FillItemFromNode(QTreeWidgetItem* node) override;
  void FillItemFromObject(TVGObject* object) override;
  void ApplyItemToObject(TVGObject* object) override;
  bool IsSameItem(TVGObject* object) override;
  QString GetItemCaption() override;
  void ListsChanged() override;
  void UpdateButtons() override;
  bool ShowsItemField(const QString& fieldName) const override;

 private:
  TField* FSorting = nullptr;
};

class TfrmIndexProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIndexProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrColumns;
  TcxEditorRow* vrNonkeyColumns;
  TcxEditorRow* vrPrimary;
  TcxEditorRow* vrUniqueConstraint;
  TcxEditorRow* vrUnique;

  TMetaIndex* GetIndex() const;
  TMetaFieldContainer* GetFieldContainer() const;
  TfrmDualList* GetKeyColumnsFrame() const { return FKeyColumns; }
  TfrmDualList* GetIncludedColumnsFrame() const { return FIncludedColumns; }
  bool IsPrimaryChecked() { return GetRowBool(vrPrimary); }
  bool IsUniqueConstraintChecked() { return GetRowBool(vrUniqueConstraint); }
  bool IsConstraint() { return IsPrimaryChecked() || IsUniqueConstraintChecked(); }
  bool CanHaveIncludedColumns() { return !IsConstraint(); }
  bool TableHasPrimaryKey();
  void CreateColumnFrames();

  virtual void KeyColumnAdded() { UpdateEditableRows(); }
  virtual void KeyColumnRemoved() { UpdateEditableRows(); }
  virtual void CanAddKeyColumn(QTreeWidgetItem*, bool&) {}
  virtual bool HasKeyColumns();
  virtual bool CanChangeKind();
  virtual bool CanBePrimary();
  virtual bool CanBeUniqueConstraint();
  virtual bool CanBeUnique();
  virtual void UniqueChanged();
  virtual void UniqueConstraintChanged();
  virtual void PrimaryChanged();

  bool ShowPublishedProperties() override { return true; }
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
  bool IsInputValid() override;

  void vrColumnsEditPropertiesCloseUp(TcxPopupEdit* edit);
  void vrNonkeyColumnsEditPropertiesCloseUp(TcxPopupEdit* edit);

 private:
  // Immediate mode: the index takes the kind of the checked box (or none) and the frame reloads.
  void ApplyKindAtOnce(TcxEditorRow* row, int kind);

  TfrmDualList* FKeyColumns = nullptr;
  TfrmDualList* FIncludedColumns = nullptr;
};

// A dual list of the properties factory's class for the lists, owned by the owner; a plain one when
// no form manager or class is there.
TfrmDualList* MakeColumnsFrame(TVGObjectList* items, TVGObjectList* available, QWidget* owner);
// Shows the dual list in a pop-up edit: its "Close window" button ends that pop-up.
void HostColumnsFrame(TfrmDualList* frame, TcxPopupEdit* edit);
