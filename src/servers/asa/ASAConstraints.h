#pragma once
// The SQL Anywhere objects below a table: indexes (primary keys, unique constraints and plain or
// unique indexes) with their columns, the constraint side of a key, foreign keys with their
// columns and match type, and check constraints.
//
// - An index reads its dbspace, whether the table is clustered on it, and from server version 16
//   whether NULL values count as equal (NULLS NOT DISTINCT). It writes UNIQUE and CLUSTERED before
//   INDEX, "WITH NULLS NOT DISTINCT" from version 16 and "IN <dbspace>" when the dbspace is not the
//   database's default one. A changed index is dropped and created again; a rename is
//   "ALTER INDEX <index> ON <table> RENAME TO <name>", the primary key named PRIMARY KEY.
// - A key constraint (TASAConstraint) carries the constraint's own name, which differs from the
//   index's, and counts as named by the server when that name begins with "ASA".
// - A foreign key reads its referenced table by schema and name, its rules from the referential
//   action codes (R RESTRICT, C CASCADE, N SET NULL, D SET DEFAULT, any other NO ACTION), its
//   match type, CHECK ON COMMIT and whether its columns allow NULL ("NOT NULL FOREIGN KEY"
//   otherwise). A new key restricts both delete and update.
// - A check reads its condition from the catalog's "CHECK (...)" text, without the keyword and
//   one pair of outer parentheses.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "MetaConstraints.h"
#include "MetaEnum.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"

// Change details of SQL Anywhere indexes.
enum : int { mdASAIndexDbspace = 9, mdASAIndexClustered = 11, mdASANullsNotDistinct = 113 };

// The constraint of a primary key, unique constraint, foreign key or check.
class TASAConstraint : public TCommonConstraint {
  VG_OBJECT(TASAConstraint, TCommonConstraint)
 public:
  using TCommonConstraint::TCommonConstraint;
  bool GetClustered() const { return FClustered; }
  void SetClustered(bool value) { FClustered = value; }
  // "CLUSTERED" or "NONCLUSTERED".
  QString GetOptionsText() const {
    return FClustered ? QStringLiteral("CLUSTERED") : QStringLiteral("NONCLUSTERED");
  }
  // The constraint's own name once loaded, else the owner's.
  void GetConstraintName(QString& text) override;
  // CLUSTERED before the column list of a clustered key; nothing otherwise (the server's default).
  void GetClausePrefix(QString& text) override;
  // "constraint_name" and "clustered_table_name" where the row has them; a name beginning with
  // "ASA" was made by the server.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  QString FName;
  bool FClustered = false;
};

class TASAIndexPart : public TMetaIndexPart {
  VG_OBJECT(TASAIndexPart, TMetaIndexPart)
 public:
  using TMetaIndexPart::TMetaIndexPart;
  // "part_order" D (any case) is descending, anything else ascending.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool SupportsSortOrder() override { return true; }
  bool SupportsDependencies() override { return false; }
};

class TASAIndex : public TMetaIndex {
 public:
  struct TClassMethods : TMetaIndex::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TASAIndex, TMetaIndex)
 public:
  using TMetaIndex::TMetaIndex;

  const QString& GetDbspace() const { return FDbspace; }
  bool GetClustered() const { return FClustered; }
  bool GetNullsNotDistinct() const { return FNullsNotDistinct; }
  // Each records its change detail when the value differs.
  void SetDbspace(const QString& value);
  // Also the clustered flag of the key constraint of a primary key or unique constraint.
  void SetClustered(bool value);
  void SetNullsNotDistinct(bool value);
  // "IN <dbspace>" unless the dbspace is empty or the database's default one (SYSTEM when none
  // is set), compared without case as the server compares identifiers.
  QString GetDbspaceClause();

  bool RecreateOnRename() override { return false; }
  bool SupportsDependencies() override { return false; }
  bool SupportsDescendingColumns() override { return true; }
  // A key constraint is named by its constraint's own name (the server names a primary key's index
  // after its table).
  void GetDefinition(QString& text) override;
  void GetInlineDefinition(QString& text) override;
  // Nothing without a change; the drop and create otherwise.
  void GetAlterScript(QString& text) override;
  void GetRenameScript(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetIndexTypeKeyword(QString& text) override;
  void GetIndexOptionsClause(QString& text) override;
  void Assign(TObject* source) override;

 private:
  // The text with the framework's "CONSTRAINT <index name><separator>" naming the constraint.
  QString WithConstraintName(const QString& text, const QString& separator);
  QString FDbspace;
  bool FClustered = false;
  bool FNullsNotDistinct = false;
};

// The match types of a foreign key.
class TASAMatchTypeEnum : public TSimpleMetaEnum {
  VG_OBJECT(TASAMatchTypeEnum, TSimpleMetaEnum)
 public:
  using TSimpleMetaEnum::TSimpleMetaEnum;
  // 0 Default, 1 SIMPLE, 2 FULL, 129 UNIQUE SIMPLE, 130 UNIQUE FULL.
  void FillStates() override;
};

class TASAForeignKeyPart : public TMetaForeignKeyPart {
  VG_OBJECT(TASAForeignKeyPart, TMetaForeignKeyPart)
 public:
  using TMetaForeignKeyPart::TMetaForeignKeyPart;
  // The referenced column from "foreign_column_name".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool SupportsDependencies() override { return false; }
};

class TASAForeignKey : public TMetaForeignKey {
 public:
  struct TClassMethods : TMetaForeignKey::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    bool SupportsRule(int, int) const override { return true; }
  };
  VG_OBJECT(TASAForeignKey, TMetaForeignKey)
 public:
  explicit TASAForeignKey(TVGObject* parent = nullptr);
  ~TASAForeignKey() override;

  // RESTRICT, CASCADE, SET NULL and SET DEFAULT for delete and update alike.
  static QList<quint8> GetSupportedRules(int kind);
  // The rule of a catalog referential-action code (case ignored).
  static quint8 RuleFromCode(const QString& code);

  TASAMatchTypeEnum* GetMatchType() const { return FMatchType.get(); }
  bool GetCheckOnCommit() const { return FCheckOnCommit; }
  bool GetNullsAllowed() const { return FNullsAllowed; }
  void SetCheckOnCommit(bool value);
  void SetNullsAllowed(bool value);

  bool SupportsDependencies() override { return false; }
  // A changed match type also recreates the key.
  bool NeedsRecreate() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // MATCH, ON DELETE, ON UPDATE and CHECK ON COMMIT, one per line.
  void GetRulesClause(QString& text) override;
  void GetForeignKeyKeywordPrefix(QString& text) override;
  void Assign(TObject* source) override;

 private:
  TOwned<TASAMatchTypeEnum> FMatchType;
  bool FCheckOnCommit = false;
  bool FNullsAllowed = true;
};

class TASACheck : public TMetaCheck {
 public:
  struct TClassMethods : TMetaCheck::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TASACheck, TMetaCheck)
 public:
  using TMetaCheck::TMetaCheck;
  bool SupportsDependencies() override { return false; }
  // With full details the condition from "body"; a name beginning with "ASA" is the server's.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// The condition of a catalog check text: the first word CHECK taken out, surrounding blank lines
// trimmed and one pair of outer parentheses removed.
QString ASACheckCondition(const QString& text);
