/*
 * Carries the server's options for a constraint from the catalog row into the text of its ADD
 * statement. Loading fills the flags directly, while the setters also mark the object modified and
 * record which detail changed. The clause methods read the owning index or check, so the same
 * class serves several kinds of constraint.
 */
#include "MsSQLConstraints.h"

#include "MetaObject.h"
#include "MsSQLColumns.h"
#include "MsSQLCommon.h"

void TMsConstraint::SetDisabled(bool value) {
  if (value == FDisabled) return;
  MarkModified();
  FDisabled = value;
  RecordChange(6);
}

void TMsConstraint::LoadFromQuery(TEngQuery* query, int flags) {
  TCommonConstraint::LoadFromQuery(query, flags);
  FDisabled = MsRowBool(query, QStringLiteral("is_disabled"));
  SetSystemNamed(MsRowBool(query, QStringLiteral("is_system_named")));
}

void TMsConstraint::GetKindClause(QString& text) {
  text.clear();
  TMetaObject* owner = GetOwnerObject();
  if (auto* index = dynamic_cast<TMsIndex*>(owner)) {
    // Only a departure from the server's default is written: primary keys are clustered by
    // default, other indexes are not. A clustered primary key therefore leaves the text empty.
    if (index->IsClustered() && !index->IsPrimary())
      text = QStringLiteral("CLUSTERED");
    else if (!index->IsClustered() && index->IsPrimary())
      text = QStringLiteral("NONCLUSTERED");
  } else if (auto* check = dynamic_cast<INotForReplicationCheck*>(owner);
             check && check->IsNotForReplication()) {
    text = QStringLiteral("NOT FOR REPLICATION");
  }
}

void TMsConstraint::GetClausePrefix(QString& text) {
  GetKindClause(text);
  // An empty clause gets no blank, so no stray space reaches the statement.
  if (!text.isEmpty()) text += u' ';
}

void TMsConstraint::Assign(TObject* source) {
  TCommonConstraint::Assign(source);
  if (auto* other = dynamic_cast<TMsConstraint*>(source)) FDisabled = other->FDisabled;
}

void TMsWithCheckConstraint::SetWithCheck(bool value) {
  if (value == FWithCheck) return;
  MarkModified();
  FWithCheck = value;
  RecordChange(1);
}

void TMsWithCheckConstraint::GetModifier(QString& text) {
  // Checking existing rows is the server's default for a new constraint, so that case needs no
  // words.
  text = FWithCheck ? QString() : QStringLiteral("WITH NOCHECK");
}

void TMsWithCheckConstraint::Assign(TObject* source) {
  TMsConstraint::Assign(source);
  if (auto* other = dynamic_cast<TMsWithCheckConstraint*>(source)) FWithCheck = other->FWithCheck;
}
