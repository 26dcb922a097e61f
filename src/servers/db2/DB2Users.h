#pragma once
// DB2 users and groups with their database authorities, and the form of DB2's GRANT and REVOKE
// statements.
//
// A user or group owns its authorities on the database (TDB2Role: DBADM, CREATETAB, BINDADD,
// CONNECT, CREATE_NOT_FENCED_ROUTINE, IMPLICIT_SCHEMA, LOAD, CREATE_EXTERNAL_ROUTINE,
// QUIESCE_CONNECT), read from SYSCAT.DBAUTH. Its definition grants them ON DATABASE and then
// restates the privileges it holds; its drop revokes them and every privilege it holds; a change of
// the authorities revokes those cleared and grants those set. DB2 creates no users or groups: they
// come from the operating system, and the program only grants and revokes.
//
//   TDB2User* user = ...;   // loaded
//   user->GetRole()->SetFlag(TDB2Role::raLoad, true);
//   QString sql; user->GetAlterScript(sql);   // GRANT LOAD\r\n  ON DATABASE\r\nTO USER "O'BRIEN"@
//
// Every grantee and object name is written through the database's quoting; the group PUBLIC is
// never quoted and stands alone in a grant. Catalog lookups bind the grantee as a literal with its
// quotes doubled.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DB2DisplayProperties.h"
#include "DBACoreEngine.h"

#include <array>

// The database authorities of a user or group, each with the value loaded for change detection.
class TDB2Role {
 public:
  // In the order of the catalog's columns.
  enum TAuthority : int {
    raDBAdm,
    raCreateTab,
    raBindAdd,
    raConnect,
    raNoFence,
    raImplicitSchema,
    raLoad,
    raExternalRoutine,
    raQuiesceConnect,
    raCount
  };

  explicit TDB2Role(TMetaObject* owner) : FOwner(owner) {}

  bool GetFlag(int authority) const { return FFlags[size_t(authority)]; }
  bool GetOriginal(int authority) const { return FOriginals[size_t(authority)]; }
  // Records a generic property change (detail 1) on the owner when the value differs.
  void SetFlag(int authority, bool value);
  void Assign(const TDB2Role& source);
  void SaveOriginalValues() { FOriginals = FFlags; }
  // Reads SYSCAT.DBAUTH of the grantee of that type ("U" or "G") on the owner's host; the last row
  // decides.
  void Load(const QString& granteeType);
  // The keywords of the set authorities, in DB2's order (DBADM, CONNECT, BINDADD, CREATETAB, ...).
  QString GetAuthoritiesText() const;
  // Those set and those cleared since the originals, in catalog order.
  void GetChanges(QString& granted, QString& revoked) const;

  static QString Keyword(int authority);
  static QString Column(int authority);

 private:
  TMetaObject* FOwner;
  std::array<bool, raCount> FFlags{};
  std::array<bool, raCount> FOriginals{};
};

class TDB2User : public TMetaUser {
 public:
  struct TClassMethods : TMetaUser::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TDB2User, TMetaUser)
 public:
  explicit TDB2User(TVGObject* parent = nullptr);
  TDB2Role* GetRole() { return &FRole; }

  void Assign(TObject* source) override;
  // The authorities granted ON DATABASE, then (not for a new user) the privileges it holds.
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void StoreOriginalState() override;
  // On a detail load the authorities too.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("USER"); }
  bool CanCreate(int) override { return false; }
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;

 private:
  TDB2Role FRole;
};

class TDB2Group : public TMetaGroup {
 public:
  struct TClassMethods : TMetaGroup::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TDB2Group, TMetaGroup)
 public:
  explicit TDB2Group(TVGObject* parent = nullptr);
  TDB2Role* GetRole() { return &FRole; }

  void Assign(TObject* source) override;
  bool CanRename() override { return IsNew(); }
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void StoreOriginalState() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The group PUBLIC.
  bool IsPredefined() override;
  bool CanCreate(int) override { return false; }
  bool SupportsGrantOption(TMetaObject*) override { return true; }
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;

 private:
  TDB2Role FRole;
};

// DB2's GRANT and REVOKE: USE OF TABLESPACE, CREATEIN/DROPIN/ALTERIN on schemas, PUBLIC alone,
// aliases by their target, EXECUTE on routines revoked with RESTRICT, and the grantor noted above
// a grant where the catalog names one. DB2 has no REVOKE GRANT OPTION FOR: the privileges are
// revoked and granted again without the option.
class TDB2Grant : public TMetaGrant {
  VG_OBJECT(TDB2Grant, TMetaGrant)
 public:
  using TMetaGrant::TMetaGrant;
  QString Grantor;

  void GetDefinition(QString& text) override;
  bool SupportsRevokeGrantOption() override { return false; }
  void GetOnKeyword(QString& text) override;
  void GetGranteeClause(QString& text) override;
  void GetObjectClause(QString& text) override;
  void GetRevokeStatement(TPrivilegeSet set, QString& text) override;
  void GetPrivilegeKeyword(int kind, QString& text) override;
};

// The users and groups of a database; objects dropped on them are granted to them.
class TDB2Users : public TMetaUsers {
  VG_OBJECT(TDB2Users, TMetaUsers)
 public:
  using TMetaUsers::TMetaUsers;
  bool CanAcceptItems() override { return true; }
};

class TDB2Groups : public TMetaGroups {
  VG_OBJECT(TDB2Groups, TMetaGroups)
 public:
  using TMetaGroups::TMetaGroups;
  bool CanAcceptItems() override { return true; }
};
