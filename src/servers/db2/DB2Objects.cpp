#include "DB2Objects.h"

#include "MetaDatabase.h"

IDB2KeynameInterface* DB2Keyname(TMetaObject* object) {
  return dynamic_cast<IDB2KeynameInterface*>(object);
}

void TDB2Check::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaCheck::LoadFromQuery(query, flags);
  if (flags & 1) SetCondition(query->GetString(QStringLiteral("BODY")));
}

void TDB2Constraint::LoadFromQuery(TEngQuery* query, int flags) {
  TCommonConstraint::LoadFromQuery(query, flags);
  TMetaObject* owner = GetOwnerObject();
  SetSystemNamed(owner && IsGeneratedSpecificName(owner->GetName()));
}

void TDB2Constraint::GetDropScript(bool cascade, QString& text) {
  auto* index = dynamic_cast<TDB2Index*>(GetOwnerObject());
  if (index && index->IsPrimary() && index->GetTable()) {
    text = QStringLiteral("ALTER TABLE %1\r\n  DROP PRIMARY KEY").arg(index->GetTable()->GetDisplayName(1)) +
           StatementTerminatorOf(index);
    return;
  }
  TCommonConstraint::GetDropScript(cascade, text);
}
