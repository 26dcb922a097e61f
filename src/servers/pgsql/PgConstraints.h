#pragma once
// The constraints of PostgreSQL tables and domains: check constraints (TPgCheck), foreign keys
// (TPgForeignKey) with their column pairs (TPgForeignKeyPart), and the constraint property of
// keys and checks (TPgConstraint). They read the check and foreign-key rows of the catalog query
// manager (DBAPgSQLQueryManager: "Def" of a check; "nspname", "FTblName", "confrelid", "ConKey",
// "ConFKey", "CUpdAct", "CDelAct", "TgDeferrable", "TgInitDeferred", "matchtype" of a key).
//
// A foreign key's columns arrive as two attribute-number arrays: the key's own columns are named
// from its table's fields as the key loads, the referenced columns from the referenced table's
// fields on first use (that table may load later than the key).
//
// Usage:
//   auto* key = static_cast<TPgForeignKey*>(table->GetForeignKeys()->FindObject("fk"));
//   QString sql; key->GetDefinition(sql);   // ALTER TABLE ... ADD CONSTRAINT ... MATCH FULL ...
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "MetaConstraints.h"
#include "MetaForeignKey.h"

class TMetaDatabase;

// The table of a qualified name among the loaded schemas of the database: "schema.table" as the
// catalog writes it, or with quoted parts (schema."Table"); null when not loaded.
TMetaTable* FindPgTable(TMetaDatabase* database, const QString& qualifiedName);

// Match types of a PostgreSQL foreign key.
enum : int { pmtSimple = 0, pmtFull = 1, pmtPartial = 2 };

// An owner (an index) that keeps the name of the constraint it carries apart from its own name.
class IPgConstraintNameSource {
 public:
  virtual ~IPgConstraintNameSource() = default;
  virtual QString GetConstraintName() = 0;
};

class TPgConstraint : public TCommonConstraint {
  VG_OBJECT(TPgConstraint, TCommonConstraint)
 public:
  using TCommonConstraint::TCommonConstraint;
  // The owner's constraint name where it keeps one (IPgConstraintNameSource); else the owner's
  // name.
  void GetConstraintName(QString& text) override;
};

class TPgCheck : public TMetaCheck {
  VG_OBJECT(TPgCheck, TMetaCheck)
 public:
  using TMetaCheck::TMetaCheck;
  // The base row, then on a full load the condition from "Def" without one pair of enclosing
  // parentheses.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "CONSTRAINT" in a COMMENT statement.
  void GetTypeKeyword(int purpose, QString& text) override;
  bool HasOID() override;
  // "NOT VALID" for a check the server holds unvalidated: remade over the rows it tolerates, it
  // would fail on them otherwise.
  void GetCheckOptionsClause(QString& text) override;
  bool IsNotValidated() const { return FNotValidated; }
  void Assign(TObject* source) override;

 private:
  bool FNotValidated = false;
};

class TPgForeignKeyPart : public TMetaForeignKeyPart {
  VG_OBJECT(TPgForeignKeyPart, TMetaForeignKeyPart)
 public:
  using TMetaForeignKeyPart::TMetaForeignKeyPart;
  // The referenced column's attribute number in the referenced table; -1 when unknown.
  int GetReferencedColumnNumber() const { return FReferencedNumber; }
  void SetReferencedColumnNumber(int value) { FReferencedNumber = value; }
  // The stored name; when empty, the referenced table's field with the attribute number (kept
  // without a pending change) once that table is loaded.
  QString ResolveReferencedFieldName();
  void Assign(TObject* source) override;

 private:
  int FReferencedNumber = -1;
};

class TPgForeignKey : public TMetaForeignKey {
 public:
  struct TClassMethods : TMetaForeignKey::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    // Every rule on every version.
    bool SupportsRule(int, int) const override { return true; }
  };
  VG_OBJECT(TPgForeignKey, TMetaForeignKey)
 public:
  using TMetaForeignKey::TMetaForeignKey;

  bool IsDeferrable() const { return FDeferrable; }
  void SetDeferrable(bool value);
  bool IsInitiallyDeferred() const { return FInitiallyDeferred; }
  void SetInitiallyDeferred(bool value);
  int GetMatchType() const { return FMatchType; }
  void SetMatchType(int value);
  // "Simple", "Full", "Partial".
  static QString MatchTypeText(int type);
  QString GetMatchTypeText() const { return MatchTypeText(FMatchType); }
  // The first equal text (without regard to case); Simple when none is.
  void SetMatchTypeText(const QString& text);
  // What the property editor offers: "Simple" and "Full" (the server has never implemented
  // PARTIAL); for the deferral, "After each statement" (INITIALLY IMMEDIATE) and "At the end of
  // the transaction" (INITIALLY DEFERRED), in that order.
  static QStringList MatchTypeChoices();
  static QStringList DeferralChoices();
  qint64 GetReferencedTableOID() const { return FReferencedTableOID; }
  // A rule letter of the catalog: r, c, n, d; anything else is NO ACTION.
  static quint8 RuleFromLetter(const QString& letter);
  // The attribute numbers of an array text ("{1,2}", braces optional).
  static QList<int> ParseAttributeNumbers(const QString& text);

  void Assign(TObject* source) override;
  // The referenced table, the column pairs, and on a full load deferral, rules and match type.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // MATCH FULL before the rules; DEFERRABLE and INITIALLY ... after them, each on its own line.
  void GetRulesClause(QString& text) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  // The base texts with the referenced column names completed first.
  void GetDefinition(QString& text) override;
  void GetInlineDefinition(QString& text) override;
  void GetInfoText(QString& text) override;
  // Completes the referenced column names from the referenced table's attribute numbers.
  void ResolveReferencedFieldNames() override;

 private:
  bool FDeferrable = false;
  bool FInitiallyDeferred = false;
  int FMatchType = pmtSimple;
  qint64 FReferencedTableOID = -1;
};
