#pragma once
// The constraint options of MS SQL keys, indexes, checks, foreign keys and default constraints
// (the class manager's constraint class): whether the server named the constraint
// ("is_system_named") and whether it is disabled ("is_disabled"); foreign keys and checks also
// whether existing rows are checked when the constraint is added (WITH NOCHECK when not).
//
//   ALTER TABLE dbo.orders
//     WITH NOCHECK ADD CONSTRAINT [fk] FOREIGN KEY ...      (TMsWithCheckConstraint, unchecked)
//
// Threads: the metadata model's.

#include "MetaConstraints.h"

class TMsConstraint : public TCommonConstraint {
  VG_OBJECT(TMsConstraint, TCommonConstraint)
 public:
  using TCommonConstraint::TCommonConstraint;
  bool IsDisabled() const { return FDisabled; }
  // A different value records detail 6 on the owner.
  void SetDisabled(bool value);
  // The framework's, then "is_disabled" (False when absent or NULL) and "is_system_named".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // For an index: CLUSTERED for a clustered index that is no primary key, NONCLUSTERED for a
  // primary key that is not clustered; for a check marked so: NOT FOR REPLICATION.
  void GetKindClause(QString& text) override;
  // The kind clause followed by a blank, written before the column list or the condition:
  // "PRIMARY KEY NONCLUSTERED (a)", "CHECK NOT FOR REPLICATION (a > 0)".
  void GetClausePrefix(QString& text) override;
  void Assign(TObject* source) override;

 private:
  bool FDisabled = false;
};

class TMsWithCheckConstraint : public TMsConstraint {
  VG_OBJECT(TMsWithCheckConstraint, TMsConstraint)
 public:
  using TMsConstraint::TMsConstraint;
  bool GetWithCheck() const { return FWithCheck; }
  // A different value records a change.
  void SetWithCheck(bool value);
  // "WITH NOCHECK" before ADD when existing rows are not checked.
  void GetModifier(QString& text) override;
  void Assign(TObject* source) override;

 private:
  bool FWithCheck = true;
};

// What a check tells its constraint options: it is not enforced for replication agents.
class INotForReplicationCheck {
 public:
  virtual ~INotForReplicationCheck() = default;
  virtual bool IsNotForReplication() = 0;
};
