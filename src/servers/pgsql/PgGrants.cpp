#include "PgGrants.h"

#include "MetaGrantLoading.h"
#include "PgDatabase.h"
#include "PgObjects.h"

TPgPublicGrantee::TPgPublicGrantee(TVGObject* parent) : TMetaUser(parent) {
  SetObjectName(QStringLiteral("PUBLIC"));
}

void TPgGrant::GetGranteeClause(QString& text) {
  // The keyword PUBLIC, for the pseudo-grantee and the predefined group of old servers; never a
  // role that is merely named so.
  TMetaObject* grantee = GetGrantee();
  if (dynamic_cast<TPgPublicGrantee*>(grantee) ||
      (grantee && grantee->InheritsFrom(TPgGroup::StaticClass()) && grantee->IsPredefined())) {
    text = QStringLiteral("PUBLIC");
    return;
  }
  TMetaGrant::GetGranteeClause(text);
}

void TPgGrant::GetObjectClause(QString& text) {
  auto* field = dynamic_cast<TMetaField*>(GetGrantObject());
  if (!field) {
    TMetaGrant::GetObjectClause(text);
    return;
  }
  text.clear();
  TMetaObject* table = field->GetParentObject();
  if (!table) return;
  GetOnKeyword(text);
  text += table->GetDisplayName(1) + QStringLiteral("\r\n");
}

void TPgGrant::GetPrivilegeKeyword(int kind, QString& text) {
  TMetaGrant::GetPrivilegeKeyword(kind, text);
  if (auto* field = dynamic_cast<TMetaField*>(GetGrantObject()))
    text += QStringLiteral(" (") + field->GetDisplayName(0) + u')';
}
