#pragma once
// The indexes of PostgreSQL tables and materialized views (TPgIndex) and their columns or
// expressions (TPgIndexPart), read by the index and index-part queries of the catalog query
// manager. Besides the framework's plain, unique, primary-key and unique-constraint kinds an index
// can implement an EXCLUDE constraint. The PostgreSQL pieces of the statements are the access
// method (USING), per part the operator class, sort order, null order or exclusion operator, and
// for the index the storage parameters (fill factor), the tablespace, the predicate of a partial
// index and the table's clustering on the index.
//
// Names reach scripts as quoted identifiers; the predicate and expressions are the server's own
// texts and are written as they stand.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "PgStorageOptions.h"

#include <QStringList>

// Change details of an index besides the generic ones.
enum : int { pdIndexProperty = 2, pdIndexTableSpace = 9, pdIndexClustered = 11 };

class TPgIndex : public TMetaIndex {
 public:
  // The storage parameters' bag (PgStorageOptions.h).
  struct TClassMethods : TMetaIndex::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TPgIndexProperties82::ClassRef(); }
  };
  VG_OBJECT(TPgIndex, TMetaIndex)
 public:
  using TMetaIndex::TMetaIndex;

  const QString& GetAccessMethod() const { return FAccessMethod; }
  void SetAccessMethod(const QString& value);
  const QString& GetPredicate() const { return FPredicate; }
  void SetPredicate(const QString& value);
  // The function and operator class of a functional index, as the index editor sets them; a
  // change of the operator class counts only while a function is named.
  const QString& GetFunctionName() const { return FFunctionName; }
  void SetFunctionName(const QString& value);
  const QString& GetOperatorClass() const { return FOperatorClass; }
  void SetOperatorClass(const QString& value);
  const QString& GetTableSpace() const { return FTableSpace; }
  void SetTableSpace(const QString& value);
  bool IsClustered() const { return FClustered; }
  void SetClustered(bool value);
  bool IsExclusionConstraint() const { return FIsExclusionConstraint; }
  // A change is recorded when it differs; an exclusion constraint is neither primary nor unique.
  void SetIsExclusionConstraint(bool value);
  qint64 GetConstraintOid() const { return FConstraintOid; }
  const QString& GetConstraintName() const { return FConstraintName; }
  // The fill factor storage parameter of the property bag: 100 when not set or before 8.2 (where
  // writing is ignored).
  int GetFillFactor();
  void SetFillFactor(int value);
  // "btree", "hash", "rtree", "gist", "gin" and from 9.5 "brin".
  void FillAccessMethods(QStringList& strings);
  bool AtLeast(int major, int minor) { return IsServerVersion(major, minor, 0, 0); }

  // "schema.index" (an index is named under its schema, not under its table).
  QString GetQualifiedName() override;
  // Qualified: the schema's display name and the index's; unqualified: the inherited answer.
  QString GetDisplayName(int mode) override;
  // The index of a system table is a system index.
  bool IsSystem() override;
  void Assign(TObject* source) override;
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // The changes, then, unless the index is re-created, its changed storage parameters as
  // "ALTER INDEX ...\r\n  SET (...);" (the same statement the property bag writes when saved).
  void GetAlterScript(QString& text) override;
  bool NeedsRecreate() override;
  // Servers before 8.0 have no ALTER INDEX ... RENAME.
  bool RecreateOnRename() override { return NeedsRecreate() || !AtLeast(8, 0); }
  void GetRenameScript(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool CanChangeOwner() override { return AtLeast(8, 0); }
  bool IsConstraint() override { return FIsExclusionConstraint || TMetaIndex::IsConstraint(); }
  void GetIndexOptionsClause(QString& text) override;
  void GetAccessMethodClause(QString& text) override;
  void GetConstraintUsingClause(QString& text) override;
  void GetConstraintTypeKeyword(QString& text) override;
  bool SupportsDescendingColumns() override;
  bool SupportsExpressions() override { return AtLeast(7, 4); }
  // DROP INDEX names the index under its schema (an index is not named under its table).
  void GetDropIndexScript(bool cascade, QString& text) override;

 private:
  QString TableDisplayName();
  // The storage parameters' bag from 8.2; null before.
  TPgIndexProperties82* StorageProperties();
  // The default tablespace of the database; empty when unknown.
  QString DatabaseTableSpace();
  // "ALTER TABLE t\r\n  CLUSTER ON i;" (before 7.4 "CLUSTER i ON t;").
  QString ClusterStatement();

  QString FAccessMethod;
  QString FPredicate;
  QString FFunctionName;
  QString FOperatorClass;
  QString FTableSpace;
  QString FConstraintName;
  qint64 FConstraintOid = 0;
  bool FClustered = false;
  bool FIsExclusionConstraint = false;
};

class TPgIndexPart : public TMetaIndexPart {
  VG_OBJECT(TPgIndexPart, TMetaIndexPart)
 public:
  using TMetaIndexPart::TMetaIndexPart;

  // Qualified name of the operator class; empty for the default class.
  const QString& GetOperatorClass() const { return FOperatorClass; }
  void SetOperatorClass(const QString& value) { FOperatorClass = value; }
  bool IsDefaultOperatorClass() const { return FIsDefaultOperatorClass; }
  void SetIsDefaultOperatorClass(bool value) { FIsDefaultOperatorClass = value; }
  // Unset: the server's default (NULLS LAST for ascending, NULLS FIRST for descending).
  bool IsNullsLast() const { return FNullsLast.value_or(GetSortOrder() != soDescending); }
  void SetNullsLast(bool value) { FNullsLast = value; }
  // "First" or "Last"; any other text gives First.
  QString GetNullsOrderName() const;
  void SetNullsOrderName(const QString& text);
  int GetPosition() const { return FPosition; }
  const QString& GetExclusionOperator() const { return FExclusionOperator; }
  void SetExclusionOperator(const QString& value) { FExclusionOperator = value; }

  void Assign(TObject* source) override;
  void GetDefinition(QString& text) override;
  void ReadNameFromQuery(TEngQuery* query, QString& name) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetColumnText(QString& text) override;
  bool SupportsSortOrder() override { return IsServerVersion(8, 3, 0, 0); }

 private:
  TPgIndex* Index();

  QString FOperatorClass;
  QString FExclusionOperator;
  std::optional<bool> FNullsLast;
  int FPosition = 0;
  bool FIsDefaultOperatorClass = false;
};
