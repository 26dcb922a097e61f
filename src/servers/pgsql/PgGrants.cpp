/*
 * Grants are written as SQL by the inherited TMetaGrant, which these overrides supply with the
 * PostgreSQL wording of the grantee, the object and the privilege. ApplyChanges then compares the
 * outcome with what was asked for: it notes the differences between the loaded and the edited
 * sets, lets the inherited code run, and reads the object's access list back from the server.
 * Differences that did not take effect end in one EDatabaseError.
 */
#include "PgGrants.h"

#include "DBAPgSQLQueryManager.h"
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
  // A column has no ON clause of its own: the clause names the parent table here, and
  // GetPrivilegeKeyword puts the column behind the privilege.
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

void TPgGrant::ApplyChanges() {
  TMetaObject* grantee = GetGrantee();
  TMetaObject* object = GetGrantObject();
  // The four differences are taken before the inherited ApplyChanges, so the check below works
  // from the state at entry. With SELECT and INSERT loaded and SELECT and UPDATE now set, revoked
  // holds INSERT and granted holds UPDATE.
  const TPrivilegeSet revoked = GetLoadedPrivileges() & ~GetPrivileges();
  const TPrivilegeSet revokedOptions = GetLoadedGrantOptions() & ~GetGrantOptions();
  const TPrivilegeSet granted = GetPrivileges() & ~GetLoadedPrivileges();
  const TPrivilegeSet grantedOptions = GetGrantOptions() & ~GetLoadedGrantOptions();
  TMetaGrant::ApplyChanges();
  auto* database = dynamic_cast<TPgDatabase*>(GetDatabase());
  if ((!revoked && !revokedOptions && !granted && !grantedOptions) || !grantee || !object || !database ||
      !database->AtLeast(9, 0))
    return;
  QString aclQuery;
  TPgQueryManager::ClassRef()->GetObjectGrantsQuery(object, aclQuery);
  if (aclQuery.isEmpty()) return;
  const bool isPublic = dynamic_cast<TPgPublicGrantee*>(grantee) != nullptr;
  // The object's query must return its list in a column named acl. PUBLIC appears in the list as
  // grantee 0 and has no pg_roles row, so it is matched by number and a role by name. Both texts
  // go into one arg call, which keeps a percent sign inside either from being taken for a
  // placeholder.
  const QString sql = QStringLiteral(
                          "SELECT e.privilege_type, e.is_grantable, g.rolname AS grantor FROM (%1) a "
                          "CROSS JOIN LATERAL aclexplode(a.acl) e LEFT JOIN pg_roles r ON r.oid = e.grantee "
                          "LEFT JOIN pg_roles g ON g.oid = e.grantor WHERE %2 ORDER BY 1, 3")
                          .arg(aclQuery, isPublic ? QStringLiteral("e.grantee = 0")
                                                  : QStringLiteral("r.rolname = ") +
                                                        database->QuotePgLiteral(grantee->GetName()));
  QStringList kept;
  TPrivilegeSet held = 0, heldOptions = 0;
  database->GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
    const QString privilege = query->GetString(QStringLiteral("privilege_type"));
    const int kind = FindPrivilegeKind(database, privilege);
    if (kind < 0) return;
    const TPrivilegeSet bit = Bit(kind);
    const QString grantor = query->GetString(QStringLiteral("grantor"));
    const bool grantable = query->GetBoolean(QStringLiteral("is_grantable"));
    // The same privilege can come back once per grantor, so the sets gather what the grantee holds
    // from all of them together.
    held |= bit;
    if (grantable) heldOptions |= bit;
    if (revoked & bit)
      kept << QStringLiteral("%1 (granted by \"%2\")").arg(privilege, grantor);
    else if ((revokedOptions & bit) && grantable)
      kept << QStringLiteral("the grant option of %1 (granted by \"%2\")").arg(privilege, grantor);
  });
  // A GRANT of what the connected role may not pass on succeeds with a warning and grants nothing.
  QStringList missing;
  QString keyword;
  for (int kind = 0; kind < 48; ++kind) {
    const TPrivilegeSet bit = Bit(kind);
    // If SELECT was granted with its option and neither arrived, only SELECT is listed; if SELECT
    // arrived without the option, "the grant option of SELECT" is.
    if (!((granted & ~held) & bit) && !((grantedOptions & ~heldOptions) & bit)) continue;
    // The inherited version is called by name to leave out the column suffix that this class's
    // override adds.
    TMetaGrant::GetPrivilegeKeyword(kind, keyword);
    missing << ((granted & ~held & bit) ? keyword : QStringLiteral("the grant option of ") + keyword);
  }
  QStringList problems;
  if (!kept.isEmpty())
    problems << QStringLiteral("\"%1\" still holds %2 on %3: a privilege is revoked only by the role "
                               "that granted it (or a superuser acting as that role)")
                    .arg(grantee->GetName(), kept.join(QStringLiteral(", ")), object->GetFullName(0, true));
  if (!missing.isEmpty())
    problems << QStringLiteral("\"%1\" was not granted %2 on %3: a role grants only what it owns or holds "
                               "with the grant option")
                    .arg(grantee->GetName(), missing.join(QStringLiteral(", ")), object->GetFullName(0, true));
  if (!problems.isEmpty()) throw EDatabaseError(problems.join(QStringLiteral("\r\n")));
}
