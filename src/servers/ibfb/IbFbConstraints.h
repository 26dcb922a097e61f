#pragma once
// The constraint-side objects of a Firebird table: indexes (TIbFbIndex) with their columns
// (TIbFbIndexPart) and lists, foreign keys (TIbFbForeignKey) with their column pairs, check
// constraints (TIbFbCheck) and the constraint descriptor they carry (TIbFbConstraint). They read
// the rows of the module's catalog queries (IbFbQueryManager.h) and add the Firebird pieces to the
// framework's DDL: descending, inactive and expression (COMPUTED BY) indexes, SET STATISTICS, the
// USING INDEX clause of a foreign key, and comments stored on the index.
//
// A constraint whose name the server generated ("INTEG_..." or "RDB$...") is written without a
// CONSTRAINT clause, so that replaying the script lets the server name it again.
//
// Usage, with the Firebird class manager current:
//   table->RefreshFully();
//   auto* index = static_cast<TIbFbIndex*>(table->GetIndexes()->FindObject("IX_T_NAME"));
//   QString sql; index->GetDefinition(sql);   // CREATE DESC INDEX ... / COMPUTED BY / ALTER ... INACTIVE
//
// Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"

// Change details of an index beyond the framework's.
enum : int { ibmdStatistics = 14 };

class TIbFbConstraint : public TCommonConstraint {
  VG_OBJECT(TIbFbConstraint, TCommonConstraint)
 public:
  using TCommonConstraint::TCommonConstraint;
  // The constraint name an index carries, else the owner's name.
  void GetConstraintName(QString& text) override;
  // The framework's load; then system-named when the server made the name.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TIbFbIndexPart : public TMetaIndexPart {
  VG_OBJECT(TIbFbIndexPart, TMetaIndexPart)
 public:
  using TMetaIndexPart::TMetaIndexPart;
  // An expression part is made from the index's expression, not read from the catalog.
  bool IsPredefined() override { return IsExpression(); }
  bool HasOwner() override { return false; }
};

class TIbFbIndexParts : public TMetaIndexParts {
  VG_OBJECT(TIbFbIndexParts, TMetaIndexParts)
 public:
  using TMetaIndexParts::TMetaIndexParts;
  // Nothing for an expression index, whose one part is its expression.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

class TIbFbIndex : public TMetaIndex {
 public:
  struct TClassMethods : TMetaIndex::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TIbFbIndex, TMetaIndex)
 public:
  using TMetaIndex::TMetaIndex;

  // The constraint the index backs; empty for a plain index.
  const QString& GetConstraintName() const { return FConstraintName; }
  void SetConstraintName(const QString& value) { FConstraintName = value; }
  // The selectivity, formatted "0.0000".
  const QString& GetStatistic() const { return FStatistic; }
  // The column text of the only part when that is an expression; else empty.
  QString GetExpression();
  bool IsExpressionIndex();
  // A new expression (on servers that have expression indexes) records change 1 and makes the
  // index's one part of it; an empty text leaves no part.
  void SetExpression(const QString& text);
  // Always false; setting it on an index that backs no constraint records change 14 (SET
  // STATISTICS).
  bool GetRecomputeStatistics() const { return false; }
  void SetRecomputeStatistics(bool value);

  // "constraintname", the framework's load, "isactive", "idxstatistic", "isdesc" and the expression.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The framework's CREATE INDEX, then ALTER INDEX ... INACTIVE for a disabled index.
  void GetDefinition(QString& text) override;
  // The framework's keyword, then DESC for a descending index.
  void GetIndexTypeKeyword(QString& text) override;
  // COMPUTED BY for an expression index.
  void GetAccessMethodClause(QString& text) override;
  bool SupportsExpressions() override;
  // The part whose column name equals the name exactly.
  int IndexOfColumn(const QString& name) override;
  // ALTER INDEX ... ACTIVE|INACTIVE (change 12) and SET STATISTICS (change 14).
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  bool NeedsRecreate() override { return HasChangeDetail(mdChanged); }
  bool RecreateOnRename() override { return true; }
  // The server generated the name.
  bool IsSystem() override;
  // Never qualified.
  QString GetDisplayName(int mode) override;
  void GetCommentStatement(QString& text) override;
  void Assign(TObject* source) override;

 private:
  QString FConstraintName;
  QString FStatistic = QStringLiteral("0.0000");
};

class TIbFbIndexes : public TMetaIndexes {
  VG_OBJECT(TIbFbIndexes, TMetaIndexes)
 public:
  using TMetaIndexes::TMetaIndexes;
};

class TIbFbForeignKeyPart : public TMetaForeignKeyPart {
  VG_OBJECT(TIbFbForeignKeyPart, TMetaForeignKeyPart)
 public:
  using TMetaForeignKeyPart::TMetaForeignKeyPart;
  // The framework's load, then the referenced column from "fname".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool HasOwner() override { return false; }
};

class TIbFbForeignKey : public TMetaForeignKey {
 public:
  struct TClassMethods : TMetaForeignKey::TClassMethods {
    // Both rules are written.
    bool SupportsRule(int, int) const override { return true; }
  };
  VG_OBJECT(TIbFbForeignKey, TMetaForeignKey)
 public:
  using TMetaForeignKey::TMetaForeignKey;

  const QString& GetIndexName() const { return FIndexName; }
  bool IsIndexDescending() const { return FIndexDescending; }
  // Each records change 2 when the value differs.
  void SetIndexName(const QString& value);
  void SetIndexDescending(bool value);
  // NO ACTION, CASCADE, SET NULL and SET DEFAULT: Firebird has no RESTRICT.
  static void GetSupportedRules(QList<quint8>& rules);
  // "Ascending", "Descending".
  static void GetIndexSortOrderNames(QStringList& names);
  QString GetIndexSortOrderName() const;
  // The position of the name (case ignored); 0 when unknown.
  static int FindIndexSortOrder(const QString& name);

  // The framework's load; the referenced table from "FKTable"; on a full load the rules and the
  // supporting index.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The rules, then USING [DESCENDING] INDEX for a supporting index of its own name.
  void GetRulesClause(QString& text) override;
  // Every change but a comment drops and adds the key again.
  bool NeedsRecreate() override { return !IsOnlyCommentChanged(); }
  // The comment lives on the supporting index.
  void GetCommentStatement(QString& text) override;
  void Assign(TObject* source) override;

 private:
  QString FIndexName;
  bool FIndexDescending = false;
};

class TIbFbForeignKeys : public TMetaForeignKeys {
  VG_OBJECT(TIbFbForeignKeys, TMetaForeignKeys)
 public:
  using TMetaForeignKeys::TMetaForeignKeys;
  int GetNameGenerationKind() override { return 1; }
};

class TIbFbCheck : public TMetaCheck {
 public:
  struct TClassMethods : TMetaCheck::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TIbFbCheck, TMetaCheck)
 public:
  using TMetaCheck::TMetaCheck;
  // The framework's load; on a full load the condition without its CHECK keyword and outer
  // parentheses.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool NeedsRecreate() override { return true; }
  bool RecreateOnRename() override { return true; }
};
