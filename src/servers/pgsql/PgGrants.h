#pragma once
// PostgreSQL grants: what a role (or PUBLIC) may do on a relation, sequence, function, schema,
// database or tablespace, loaded from the object's access-control list and written back as
// GRANT and REVOKE statements.
//
// The list is read through aclexplode (9.0 and later), which gives each entry's grantee by OID:
// no role name is parsed out of the list's text, so names with quotes, blanks or "=" come
// through whole. Grantee 0 is PUBLIC, which the database keeps as a grantee of its own that the
// statements name without quotes. PostgreSQL has no DENY: grants offer the states not granted,
// granted and granted with grant option.
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"

class TPgGrant : public TMetaGrant {
  VG_OBJECT(TPgGrant, TMetaGrant)
 public:
  using TMetaGrant::TMetaGrant;
  // PUBLIC for the database's PUBLIC grantee, else the role's quoted name.
  void GetGranteeClause(QString& text) override;
  // A column's grant names its table: "GRANT SELECT (col) ON schema.table".
  void GetObjectClause(QString& text) override;
  // The privilege's keyword, followed by the column in parentheses for a column's grant.
  void GetPrivilegeKeyword(int kind, QString& text) override;
  // Runs the statements, then reads the object's list again: a REVOKE takes away only what the
  // revoking role granted and succeeds silently otherwise, so a privilege (or grant option) the
  // grantee still holds from another grantor is reported, never taken for revoked.
  void ApplyChanges() override;
};

// The PUBLIC pseudo-role: not in the role list, never created or dropped.
class TPgPublicGrantee : public TMetaUser {
  VG_OBJECT(TPgPublicGrantee, TMetaUser)
 public:
  explicit TPgPublicGrantee(TVGObject* parent = nullptr);
  bool IsPredefined() override { return true; }
  // PostgreSQL grants nothing to PUBLIC with the grant option.
  bool SupportsGrantOption(TMetaObject*) override { return false; }
  void GetTypeKeyword(int, QString& text) override { text.clear(); }
};
