#pragma once
// The PostgreSQL frames of a table's parts: the column frame (unlimited size, collation, array
// dimensions), the index frame (exclusion constraint, clustering, predicate, tablespace, access
// method, fill factor) with its key-column list (nulls order and exclusion operator per column),
// and the foreign-key frame (match type and deferral).
//
// They follow the framework's frames they extend (fruFieldProperties.h, fruIndexProperties.h,
// fruForeignKeyProperties.h): the column frame writes each change into the column at once, the
// index and foreign-key frames only in SaveProperties. The properties factory names them once
// RegisterPgFieldFrames ran.
//
//   auto* frame = CreateFrame<TfrmPgIndexProperties>(owner);
//   frame->SetMetaObject(index);
//   ... the user edits ...
//   if (frame->CanApply()) { frame->SaveProperties(); index->SaveChanges(true); }
//
// GUI thread only.

#include "PgRemoteAccess.h"
#include "fruFieldProperties.h"
#include "fruForeignKeyProperties.h"
#include "fruIndexProperties.h"

#include <functional>

class TcxMetaObjectTreeList;
class TfrmStringListEditor;
class TPgDatabase;
class TPgField;
class TPgForeignTableField;
class TPgForeignKey;
class TPgIndex;
class TPgMetaDataType;

// The collation of the qualified name ("schema.name"; pg_catalog without a schema) among the
// collations the database has listed so far; null when it is not (yet) listed.
TVGObject* FindListedPgCollation(TMetaDatabase* database, const QString& qualifiedName);
// "schema.name" of a collation, the way column types keep it.
QString PgCollationName(TVGObject* collation);

class TfrmPgFieldProperties : public TfrmFieldProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgFieldProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrUnlimitedSize;
  TcxEditorRow* vrCollation;
  TcxEditorRow* vrDimension;
  // A foreign table's column only: the options it passes to the wrapper, shown with secrets
  // masked and edited in the option editor.
  TcxEditorRow* vrOptions;

  TPgMetaDataType* GetPgDataType() const;
  TPgForeignTableField* GetForeignTableField() const;
  TcxMetaObjectTreeList* GetCollationTree() const { return FCollationTree; }
  // The frame's copy of a foreign table column's options.
  const TPgRemoteAccessOptions& GetOptions() const { return FOptions; }

  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

  void vrUnlimitedSizeEditPropertiesEditValueChanged();
  void vrDimensionEditPropertiesEditValueChanged();
  // The tree's pick: the row and the column's type take its qualified name.
  void CollationChosen(TVGObject* collation);
  // The option editor in a modal dialog; on OK its pairs become the column's options.
  void vrOptionsEditPropertiesButtonClick();
  // Runs with the editor while its dialog is shown (tests drive the dialog through it).
  std::function<void(TfrmStringListEditor* editor)> OnOptionEditorShown;

 private:
  TcxMetaObjectTreeList* FCollationTree = nullptr;
  TPgRemoteAccessOptions FOptions;
};

// The key columns of a PostgreSQL index: besides the sort order, the order of nulls ("Default",
// "First", "Last") where the index sorts per column, and the exclusion operator from 9.0.
class TfrmPgIndexColumns : public TfrmIndexColumns {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgIndexColumns(QWidget* owner = nullptr);

  // "Default" when the part's nulls come where its direction puts them by default (first exactly
  // when descending), else "First" or "Last".
  static QString NullsOrderText(TVGObject* part);
  // Every row's exclusion operator is empty or an operator the server can read (operator
  // characters, or OPERATOR(schema.op)); what reaches the script is written as it stands.
  bool AreExclusionOperatorsValid();
  // Sets the current row's nulls order / exclusion operator (as an edit of the grid does).
  void SetCurrentNullsOrder(const QString& text);
  void SetCurrentExclusionOperator(const QString& text);

  void clnNullsOrderPropertiesEditValueChanged();
  void clnExcludeOperatorPropertiesEditValueChanged();

 protected:
  void FillItemFromNode(QTreeWidgetItem* node) override;
  void FillVirtualItem(const QString& name) override;
  void FillItemFromObject(TVGObject* object) override;
  void ApplyItemToObject(TVGObject* object) override;
  bool IsSameItem(TVGObject* object) override;
  bool ShowsItemField(const QString& fieldName) const override;
  void SetupItemColumn(TField* field, TColumnInfo* info) override;

 private:
  void PostUnlessBrowsing();
  bool IndexAtLeast(int major, int minor) const;

  TField* mtItemsNullsOrder = nullptr;
  TField* mtItemsExcludeOperator = nullptr;
};

class TfrmPgIndexProperties : public TfrmIndexProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgIndexProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrExclusionConstraint;
  TcxEditorRow* vrClustered;
  TcxEditorRow* vrPredicate;
  TcxEditorRow* vrTableSpace;
  TcxEditorRow* vrAccessMethod;
  TcxEditorRow* vrFillFactor;

  TPgIndex* GetPgIndex() const;
  bool IsMaterializedViewIndex() const;

  void UniqueChanged() override;
  void UniqueConstraintChanged() override;
  void PrimaryChanged() override;

  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // The base's check, and the exclusion operators of the key columns are operators.
  bool IsInputValid() override;
  void SaveProperties() override;

  void vrExclusionConstraintEditPropertiesEditValueChanged();

 private:
  bool AtLeast(int major, int minor) const;
  void UncheckExclusion();
};

class TfrmPgForeignKeyProperties : public TfrmForeignKeyProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgForeignKeyProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrMatchType;
  TcxEditorRow* vrDeferrable;
  TcxEditorRow* vrCheckTime;

  TPgForeignKey* GetPgForeignKey() const;

  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

  void vrDeferrableEditPropertiesEditValueChanged();
};

// Registers the three frames and the key-column list under their class names.
void RegisterPgFieldFrames();
