#pragma once
// The MySQL index editors: the index property frame (with the full-text and spatial kinds), its
// variant for servers from 5.1 (the full-text parser's name) and the index-columns list with the
// prefix length of each column.
//
// The five kind switches (primary key, unique constraint, unique index, full text, spatial) exclude
// each other. A non-primary index cannot be named PRIMARY: saving it fails with a message and
// leaves the index untouched. Otherwise nothing reaches the index before SaveProperties; the
// table's own ALTER script then writes it. GUI thread only.

#include "fruIndexProperties.h"

class TMyIndex;

class TfrmMyIndexProperties : public TfrmIndexProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyIndexProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrFullText;
  TcxEditorRow* vrSpatial;

  TMyIndex* GetMyIndex() const;
  bool NeedsObjectBackup() override { return false; }
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // Refuses the name PRIMARY (any case) for an index that is not the primary key.
  void SaveProperties() override;
  // The MySQL kind the rows stand for: 1 simple, 2 unique, 3 full text, 4 spatial.
  int SelectedKind();

  void PrimaryChanged() override;
  void UniqueConstraintChanged() override;
  void UniqueChanged() override;
  void FullTextChanged();
  void SpatialChanged();

 protected:
  // The checked switch stays alone; the others are cleared.
  void KeepOnlyKind(TcxEditorRow* checked);
};

// Servers from 5.1: the parser of a full-text index.
class TfrmMy51IndexProperties : public TfrmMyIndexProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMy51IndexProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrParserName;

  void LoadProperties() override;
  void UpdateEditableRows() override;
};

// The key columns of a MySQL index with the prefix length ("Length", 0 for the whole column) of
// each chosen column; a column with a prefix shows it as "name (10)".
class TfrmMyIndexColumns : public TfrmIndexColumns {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyIndexColumns(QWidget* owner = nullptr);

  // Sets the current row's prefix length.
  void SetCurrentLength(int length);

 protected:
  void FillItemFromNode(QTreeWidgetItem* node) override;
  void FillItemFromObject(TVGObject* object) override;
  void ApplyItemToObject(TVGObject* object) override;
  bool IsSameItem(TVGObject* object) override;
  QString GetItemCaption() override;
  void ListsChanged() override;
  bool ShowsItemField(const QString& fieldName) const override;

 private:
  void MakeLengthEditable();
  TField* FLength = nullptr;
};

void RegisterMyIndexEditors();
