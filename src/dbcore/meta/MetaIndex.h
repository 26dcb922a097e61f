#pragma once
// Indexes and keys of a table (TMetaIndex) with their columns (TMetaIndexPart) and included
// columns (TMetaIncludedIndexColumn).
//
// An index is a plain index, the primary key, a unique index or a unique constraint (the three
// flags exclude each other). A primary key or unique constraint is a constraint: it is added with
// ALTER TABLE ... ADD [CONSTRAINT name] PRIMARY KEY|UNIQUE (...), written inline in CREATE TABLE and
// dropped with DROP CONSTRAINT; a plain or unique index is made with CREATE INDEX and dropped with
// DROP INDEX. Which of the two drops applies is decided by what the index was when its changes
// began, so turning a constraint into a plain index drops the constraint.
//
// An index's columns are its parts, kept in key order. A changed column list, or any other change of
// an existing index, recreates it (drop and create): the parts never write statements of their own.
//
// Usage:
//   auto* index = static_cast<TMetaIndex*>(table->GetIndexes()->AddNew());
//   index->SetObjectName("ix_t_ab");
//   index->GetColumns()->AddPart("a"); index->GetColumns()->AddPart("b");
//   QString text; index->GetDefinition(text);   // CREATE INDEX ix_t_ab\r\n  ON t\r\n  (a, b);
//
// Threads: as every metadata object, one thread at a time.

#include "MetaConstraints.h"
#include "MetaField.h"

// Sort orders of an index and of its parts.
enum : quint8 { soAscending = 0, soDescending = 1 };

// Index kinds (GetIndexKind).
enum : int { ikPlain = 0, ikPrimary = 1, ikUnique = 2, ikUniqueConstraint = 3 };

// A column (or expression) of an index.
class TMetaIndexPart : public TFieldBasedItem {
 public:
  struct TClassMethods : TFieldBasedItem::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaIndexPart, TFieldBasedItem)
 public:
  using TFieldBasedItem::TFieldBasedItem;

  quint8 GetSortOrder() const { return FSortOrder; }
  bool IsExpression() const { return FIsExpression; }
  void SetSortOrder(quint8 order);
  void SetIsExpression(bool value);
  // The caption's order compared without regard to case; ascending when none matches.
  void SetSortOrderFromCaption(const QString& text);
  QString GetSortOrderCaption() const;
  // "DESC" for descending, empty for ascending.
  QString GetSortOrderKeyword() const;
  virtual void GetCollationClause(QString& text) { text.clear(); }
  // The unqualified display name.
  virtual void GetColumnText(QString& text) { text = GetDisplayName(0); }
  // Whether the server writes the sort order of a part; False here.
  virtual bool SupportsSortOrder() { return false; }

  // The column text, then the collation and (where supported) the sort keyword.
  void GetDefinition(QString& text) override;
  // An expression is written as it is, never quoted.
  QString GetDisplayName(int mode) override;
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  int GetImageIndex() override;

 private:
  quint8 FSortOrder = soAscending;
  bool FIsExpression = false;
};

class TMetaIndexParts : public TFieldBasedItems {
  VG_OBJECT(TMetaIndexParts, TFieldBasedItems)
 public:
  using TFieldBasedItems::TFieldBasedItems;
  // Appends a new part of the column.
  TMetaIndexPart* AddPart(const QString& columnName);
  TMetaIndexPart* GetPart(int index) { return static_cast<TMetaIndexPart*>(GetItem(index)); }
};

// A non-key column stored with an index (INCLUDE).
class TMetaIncludedIndexColumn : public TFieldBasedItem {
  VG_OBJECT(TMetaIncludedIndexColumn, TFieldBasedItem)
 public:
  using TFieldBasedItem::TFieldBasedItem;
};

class TMetaIncludedIndexColumns : public TFieldBasedItems {
  VG_OBJECT(TMetaIncludedIndexColumns, TFieldBasedItems)
 public:
  using TFieldBasedItems::TFieldBasedItems;
  void GetListCaption(QString& text) override;
};

class TMetaIndex : public TMetaObject, public IConstraintContainer {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetObjectType() const override { return otIndex; }
    bool ClassHasOwner() const override { return false; }
    int GetHelpTopicKind() const override { return 3; }
    int GetRefreshFlags() const override { return rfRows | rfChildren; }
    bool UseAddNewCaption() const override { return true; }
    bool UsesModalEditor() const override { return true; }
    TVGObjectClass GetOwnerClass() const override;
    // The parts are loaded with the index.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMetaIndex, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  ~TMetaIndex() override;

  // --- Kind
  virtual bool IsPrimary() { return FPrimary; }
  bool IsUnique() const { return FUnique; }
  bool IsUniqueConstraint() const { return FUniqueConstraint; }
  // Each setter records a change when the value differs, then lets the other two flags go.
  void SetPrimary(bool value);
  void SetUnique(bool value);
  void SetUniqueConstraint(bool value);
  void SetIndexFlags(bool primary, bool unique, bool uniqueConstraint);
  int GetIndexKind();
  void SetIndexKind(int kind);
  virtual bool IsConstraint() { return FPrimary || FUniqueConstraint; }
  virtual bool IsEnabled() { return FEnabled; }
  virtual void SetEnabled(bool value);
  virtual void DoPrimaryChanged();
  virtual void DoUniqueChanged();
  virtual void DoUniqueConstraintChanged();
  virtual bool CanBePrimary();
  virtual bool CanBeUnique() { return !CanBePrimary() || !FPrimary; }
  virtual bool CanBeUniqueConstraint() { return SupportsConstraints() && CanBeUnique(); }
  virtual bool SupportsConstraints() { return true; }
  virtual bool HasIndexParts() { return true; }
  virtual bool SupportsDescendingColumns() { return false; }
  virtual bool SupportsExpressions() { return false; }
  virtual bool SupportsIncludedColumns() { return false; }

  // --- Columns
  // The parts, made with the child lists (on first use for a new index); null without parts.
  TMetaIndexParts* GetColumns();
  TMetaIncludedIndexColumns* GetIncludedColumns() { return FIncluded.get(); }
  // Position of the part of that name (compared as the list compares names); -1 when absent.
  virtual int IndexOfColumn(const QString& name);
  bool ContainsColumn(const QString& name) { return IndexOfColumn(name) >= 0; }
  // The part names (display names when asked) joined by ", ".
  void GetColumnNamesText(bool displayNames, QString& text);
  // The table's primary-key fields and the parts name the same columns.
  bool MatchesPrimaryKeyFields();
  // The table that holds the index; null otherwise.
  TMetaTable* GetTable();

  // --- Sort order of the index
  quint8 GetSortOrder() const { return FSortOrder; }
  void SetSortOrder(quint8 order);
  static QString GetSortOrderName(quint8 order);
  static void GetSortOrderNames(QStringList& strings);
  // 0 for an unknown text.
  static quint8 SortOrderFromName(const QString& text);
  static QString GetSortOrderKeyword(quint8 order);
  void SetSortOrderName(const QString& text) { SetSortOrder(SortOrderFromName(text)); }

  // --- Catalog
  virtual void LoadPartFromQuery(TEngQuery* query, int flags);
  virtual bool ReadIsPrimaryFromQuery(TEngQuery* query);
  virtual bool ReadIsUniqueConstraintFromQuery(TEngQuery* query);
  virtual bool ReadIsUniqueFromQuery(TEngQuery* query);

  // --- Clauses
  // "UNIQUE" for a unique index.
  virtual void GetIndexTypeKeyword(QString& text);
  // INCLUDE (<included columns>) where supported.
  virtual void GetIndexOptionsClause(QString& text);
  virtual void GetOnTargetKeyword(QString& text) { text.clear(); }
  virtual void GetAccessMethodClause(QString& text) { text.clear(); }
  // The parts' definitions joined by ", ".
  virtual void GetColumnListText(QString& text);
  virtual void GetConstraintUsingClause(QString& text) { text.clear(); }
  // "PRIMARY KEY" or "UNIQUE".
  virtual void GetConstraintTypeKeyword(QString& text);
  virtual void GetDropConstraintScript(bool cascade, QString& text);
  virtual void GetDropIndexScript(bool cascade, QString& text);

  TCommonConstraint* GetConstraint() override { return MakeConstraintFor(this, FConstraint); }

  // --- Overrides
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  int GetImageIndex() override;
  bool HasOwner() override { return false; }
  void CreateChildLists() override;
  // CREATE INDEX for a plain index, ALTER ... ADD for a constraint.
  void GetDefinition(QString& text) override;
  // The CREATE TABLE clause of a constraint; empty for a plain index.
  void GetInlineDefinition(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void StoreOriginalState() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  // The parts write no statements of their own: a changed index is dropped and created again.
  bool IncludeChildChanges() override { return false; }
  bool NeedsRecreate() override;

 private:
  // The options clause on lines of its own, indented.
  QString OptionsText(int indent);
  // The constraint prefix with the using clause.
  QString ConstraintClausePrefix();
  // "<PRIMARY KEY|UNIQUE> <prefix>(<columns>)<options>".
  QString ConstraintClause();

  bool FPrimary = false;
  bool FUnique = false;
  TOwned<TMetaIndexParts> FParts;
  TOwned<TMetaIncludedIndexColumns> FIncluded;
  quint8 FSortOrder = soAscending;
  bool FEnabled = true;
  bool FUniqueConstraint = false;
  TOwned<TCommonConstraint> FConstraint;
  bool FWasPlainIndex = false;
  bool FWasConstraint = false;
  bool FWasPrimary = false;
};

class TMetaIndexes : public TMetaObjectList {
  VG_OBJECT(TMetaIndexes, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  TMetaIndex* GetIndex(int index) { return static_cast<TMetaIndex*>(GetItem(index)); }
  // The first index that is the primary key; null when none is.
  TMetaIndex* FindPrimaryKey();
  // "Keys".
  void GetListCaption(QString& text) override;
  int GetNameGenerationKind() override { return 1; }
};
