#pragma once
// What one grantee (user, group or role) may do on one database object: the privileges granted,
// those granted with the right to pass them on, and those explicitly denied. A grant keeps the
// sets as loaded beside the edited ones and writes the GRANT, REVOKE and DENY statements that turn
// the one into the other. Server modules fill grants from their catalogs (the database's
// FetchObjectGrants and FetchGranteeGrants) and derive both classes for their own keywords.
//
// Privilege kinds are the database's (0 to 47, one bit each of a TPrivilegeSet).
//
// Usage:
//   grant->SetGrantee(user); grant->SetObject(table);
//   grant->SetPrivilegeState(kind, gsGrantedWithOption);
//   QString sql; grant->GetApplyScript(sql);
//
// Every name in the statements goes through the database's quoting, so grantees and objects named
// with quotes or blanks come out as one identifier each.
//
// Threads: as every metadata object, one thread at a time.

#include "MetaObject.h"

// Grant states of one privilege.
enum : int { gsNonGranted = 0, gsGranted = 1, gsGrantedWithOption = 2, gsDenied = 3 };

class TMetaGrant : public TMetaObject {
  VG_OBJECT(TMetaGrant, TMetaObject)
 public:
  explicit TMetaGrant(TVGObject* parent = nullptr);
  ~TMetaGrant() override;

  using TPrivilegeSet = TMetaObject::TPrivilegeSet;
  static bool Has(TPrivilegeSet set, int kind) { return kind >= 0 && kind < 48 && (set >> kind) & 1u; }
  static TPrivilegeSet Bit(int kind) { return kind >= 0 && kind < 48 ? TPrivilegeSet(1) << kind : 0; }

  // --- State
  TPrivilegeSet GetPrivileges() const { return FPrivileges; }
  TPrivilegeSet GetGrantOptions() const { return FGrantOptions; }
  TPrivilegeSet GetDenied() const { return FDenied; }
  TPrivilegeSet GetLoadedPrivileges() const { return FLoadedPrivileges; }
  TPrivilegeSet GetLoadedGrantOptions() const { return FLoadedGrantOptions; }
  TPrivilegeSet GetLoadedDenied() const { return FLoadedDenied; }
  TMetaObject* GetGrantee() const;
  TMetaObject* GetGrantObject() const;

  // Each setter marks the grant modified (change kind 2) only when the value changes. The grant
  // options never hold a privilege that is not granted.
  void SetPrivileges(TPrivilegeSet set);
  void SetGrantOptions(TPrivilegeSet set);
  void SetDenied(TPrivilegeSet set);
  void SetObject(TMetaObject* object);
  void SetGrantee(TMetaObject* grantee);
  // Kind 26 is ignored; granting with grant option needs a grantee that supports it on the object.
  void SetPrivilegeState(int kind, int state);
  int GetPrivilegeState(int kind) const;
  void GetPrivilegeStateName(int kind, QString& text);
  bool IsGranted(int kind) const { return Has(FPrivileges, kind); }
  bool IsNonGranted(int kind) const { return !Has(FPrivileges, kind) && !Has(FDenied, kind); }

  // --- Overridable pieces
  // The captions of the members in kind order, separated by ", ", kind 25 left out.
  virtual void GetPrivilegeCaptions(TPrivilegeSet set, QString& text);
  virtual bool SupportsRevokeGrantOption() { return true; }
  virtual void GetOnKeyword(QString& text) { text = QStringLiteral("  ON "); }
  virtual void GetCascadeClause(QString& text);
  virtual void GetGranteeClause(QString& text);
  virtual void GetObjectClause(QString& text);
  virtual void GetGrantStatement(TPrivilegeSet set, QString& text);
  virtual void GetRevokeStatement(TPrivilegeSet set, QString& text);
  virtual void GetGrantWithOptionScript(TPrivilegeSet set, QString& text);
  virtual void GetRevokeGrantOptionScript(TPrivilegeSet set, QString& text);
  virtual void GetDenyScript(TPrivilegeSet set, QString& text);
  virtual void GetStateName(int state, QString& text);
  // 0 for a text that is none of the state names.
  virtual int StateFromName(const QString& text);
  virtual int GetStateImageIndex(int state);
  // The database's keyword; without a database the framework's keyword table.
  virtual void GetPrivilegeKeyword(int kind, QString& text);
  virtual bool RevokeCascades() { return false; }

  // --- Scripts
  // Empty unless grantee and object are set.
  void GetDefinition(QString& text) override;
  void GetApplyScript(QString& text) override;
  void GetCreateScript(QString& text) override { GetDefinition(text); }
  void GetDropScript(QString& text, bool) override;
  bool HasOwner() override { return false; }
  bool HasOID() override { return false; }

  // --- Overrides
  void Assign(TObject* source) override;
  // The loaded sets follow the current ones.
  void StoreOriginalState() override;
  TMetaDatabase* GetDatabase() override;
  void ApplyChanges() override;

 protected:
  // "<list>" of the set's privilege keywords in kind order, separated by ", ".
  QString PrivilegeList(TPrivilegeSet set);
  // The grant object's database's terminator; ";" without one.
  QString Terminator();

 private:
  void SetPrivilegesValue(TPrivilegeSet set);
  TPrivilegeSet FPrivileges = 0;
  TPrivilegeSet FGrantOptions = 0;
  TPrivilegeSet FDenied = 0;
  TPrivilegeSet FLoadedPrivileges = 0;
  TPrivilegeSet FLoadedGrantOptions = 0;
  TPrivilegeSet FLoadedDenied = 0;
  std::unique_ptr<TVGObjectLink> FGrantee;
  std::unique_ptr<TVGObjectLink> FObject;
};

class TMetaGrants : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {};
  VG_OBJECT(TMetaGrants, TMetaObjectList)
 public:
  explicit TMetaGrants(TVGObject* parent = nullptr);
  TMetaGrant* GetGrant(int index) { return dynamic_cast<TMetaGrant*>(GetItem(index)); }
  // The first grant on (of) that object; null when none.
  TMetaGrant* FindByObject(TMetaObject* object);
  TMetaGrant* FindByGrantee(TMetaObject* grantee);
  // Grants come from the database's fetch operations, not from a catalog query of the list.
  void ExecuteRefresh(TQueryInfoList*, int) override {}
  bool Flag = false;
};
