#pragma once
// System-level privileges of users and roles (the right to create databases and the like), shown
// as a check list with one entry per privilege the server offers, and the password of a user.
//
// Saving a grantee turns the changed checks into GRANT and REVOKE statements. The password is never
// read back from the server, shows masked, and is not scripted: a server module writes it into its
// statement with the server's own literal quoting (or binds it) when the user is saved, and the
// statement text never goes to a log or a script file.
//
// Threads: as every metadata object, one thread at a time.

#include "MetaObject.h"

// The caption and statement name of one privilege.
class TMetaPermissionOptions : public TObject {
  VG_CLASS(TMetaPermissionOptions, TObject)
 public:
  TMetaPermissionOptions() = default;
  virtual ~TMetaPermissionOptions() = default;
  virtual void Assign(const TMetaPermissionOptions& source) {
    Caption = source.Caption;
    PrivilegeName = source.PrivilegeName;
  }
  QString Caption;
  QString PrivilegeName;
};

// One privilege of a grantee (the entry's parent object).
class TMetaPermission : public TSimpleMetaObject {
 public:
  struct TClassMethods : TSimpleMetaObject::TClassMethods {
    bool KeepLoadOrder() const override { return false; }
  };
  VG_OBJECT(TMetaPermission, TSimpleMetaObject)
 public:
  explicit TMetaPermission(TVGObject* parent = nullptr);
  ~TMetaPermission() override;

  virtual void GetGrantScript(QString& text);
  // "%1" the privilege name, "%2" the grantee's display name.
  virtual void GetGrantTemplate(QString& text) { text = QStringLiteral("GRANT %1 TO %2"); }
  virtual void GetRevokeTemplate(QString& text) { text = QStringLiteral("REVOKE %1 FROM %2"); }
  virtual bool IsGranted() { return FGranted; }
  virtual void GrantedChanged() {}
  virtual TMetaPermissionOptions* CreateOptions() { return new TMetaPermissionOptions(); }
  // The entry is modified and its check differs from the stored one.
  virtual bool IsGrantChanged();
  virtual void ResetGranted() { FGranted = false; }

  TMetaPermissionOptions* GetOptions() const { return FOptions.get(); }
  bool WasGranted() const { return FWasGranted; }
  // When different: change detail 6 recorded, the flag stored, GrantedChanged.
  void SetGranted(bool flag);

  // Sets the options and names the entry by the privilege name.
  void SetOptions(const TMetaPermissionOptions& options);
  QString GetFullName(int mode, bool includeParents) override;
  bool IsVoid() override { return FOptions->Caption.isEmpty(); }
  bool IsPredefined() override { return true; }
  // A row of the grantee's privileges query marks the privilege granted.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void StoreOriginalState() override;
  void ResetRefreshTime(bool keep) override;
  void GetDefinition(QString& text) override { GetGrantScript(text); }
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void Assign(TObject* source) override;

 private:
  std::unique_ptr<TMetaPermissionOptions> FOptions;
  bool FGranted = false;
  bool FWasGranted = false;
};

// The privileges of a grantee (the owner).
class TMetaPermissions : public TSimpleMetaObjectList {
  VG_OBJECT(TMetaPermissions, TSimpleMetaObjectList)
 public:
  explicit TMetaPermissions(TVGObject* parent = nullptr);
  // The entries of every privilege the server offers.
  virtual void FillPermissions() {}
  // A new entry with those options, marked not new.
  TMetaPermission* AddPermission(const QString& caption, const QString& privilegeName);
  TMetaPermission* GetPermission(int index) { return dynamic_cast<TMetaPermission*>(GetItem(index)); }
  bool IsDataReadOnly() override { return false; }
  // The catalog load, then, while the list is still empty, the offered privileges.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

class TMetaAvailablePermissions;

// Fills its entries from the privileges the server offers.
class TMetaPermissionsWithAutoFill : public TMetaPermissions {
  VG_OBJECT(TMetaPermissionsWithAutoFill, TMetaPermissions)
 public:
  using TMetaPermissions::TMetaPermissions;
  virtual TMetaAvailablePermissions* GetAvailablePermissions() = 0;
  void FillPermissions() override;
};

// One privilege a server offers.
class TMetaPermissionInfo : public TSimpleMetaObject {
 public:
  struct TClassMethods : TSimpleMetaObject::TClassMethods {
    bool KeepLoadOrder() const override { return false; }
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMetaPermissionInfo, TSimpleMetaObject)
 public:
  explicit TMetaPermissionInfo(TVGObject* parent = nullptr);
  ~TMetaPermissionInfo() override;
  virtual TMetaPermissionOptions* CreateOptions() { return new TMetaPermissionOptions(); }
  TMetaPermissionOptions* GetOptions() const { return FOptions.get(); }
  QString GetFullName(int, bool) override { return FOptions->Caption; }
  bool IsPredefined() override { return true; }

 private:
  std::unique_ptr<TMetaPermissionOptions> FOptions;
};

class TMetaAvailablePermissions : public TSimpleMetaObjectList {
  VG_OBJECT(TMetaAvailablePermissions, TSimpleMetaObjectList)
 public:
  explicit TMetaAvailablePermissions(TVGObject* parent = nullptr);
  virtual void FillAvailable() {}
  TMetaPermissionInfo* AddPermissionInfo(const QString& caption, const QString& privilegeName);
  TMetaPermissionInfo* GetInfo(int index) { return dynamic_cast<TMetaPermissionInfo*>(GetItem(index)); }
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

// The password interface of users.
class ISecureObject {
 public:
  virtual ~ISecureObject() = default;
  virtual void SecureGetPassword(QString& text) = 0;
  virtual void SecureSetPassword(const QString& text) = 0;
  virtual void SecureGetSecondText(QString& text) = 0;
  virtual void SecureSetSecondText(const QString& text) = 0;
  virtual bool SecureIsEditable() = 0;
  virtual bool SecureAllowsEmptyPassword() = 0;
  virtual void SecureGetCaption(QString& text) = 0;
  virtual void SecureGetConfirmCaption(QString& text) = 0;
  virtual void SecureReserved() = 0;
};

// A user's password: never read from the server, shown as "******" unless the owner is new or
// being saved.
class TMetaPassword : public TStringObjectProperty, public ISecureObject {
  VG_OBJECT(TMetaPassword, TStringObjectProperty)
 public:
  static inline const QString Mask = QStringLiteral("******");
  using TStringObjectProperty::TStringObjectProperty;

  virtual void GetValue(QString& text);
  virtual void GetCaption(QString& text);
  virtual void GetConfirmCaption(QString& text);
  virtual bool IsEditable();
  virtual bool AllowsEmptyPassword() { return true; }

  // The stored text without masking.
  void GetPlainText(QString& text) const { text = TStringObjectProperty::GetValue(); }
  void SetPassword(const QString& text) { SetValue(text); }
  // The old password the change-password dialog asks for.
  const QString& GetSecondText() const { return FSecondText; }
  void SetSecondText(const QString& text) { FSecondText = text; }

  bool IsScripted() override { return false; }
  // Neither empty nor the mask.
  bool IsModified() override;
  void GetDisplayText(QString& text) override { GetValue(text); }
  // A password is never read from the server.
  void LoadFromQuery(TEngQuery* query, int flags) override;

  void SecureGetPassword(QString& text) override { GetValue(text); }
  void SecureSetPassword(const QString& text) override { SetPassword(text); }
  void SecureGetSecondText(QString& text) override { text = FSecondText; }
  void SecureSetSecondText(const QString& text) override { SetSecondText(text); }
  bool SecureIsEditable() override { return IsEditable(); }
  bool SecureAllowsEmptyPassword() override { return AllowsEmptyPassword(); }
  void SecureGetCaption(QString& text) override { GetCaption(text); }
  void SecureGetConfirmCaption(QString& text) override { GetConfirmCaption(text); }
  void SecureReserved() override {}

 private:
  QString FSecondText;
};
