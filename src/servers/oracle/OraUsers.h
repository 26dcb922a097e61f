#pragma once
// Oracle users, their tablespace quotas and resource profiles.
//
// A user reads its state from a row of the users query, keeps a changed flag per setting and
// writes CREATE USER in full or ALTER USER with only what changed:
//
//   user->SetIdentifiedType(TOraUser::itExternally);
//   user->SetDefaultTablespace("USERS");
//   user->GetDefinition(text);  // CREATE USER APP_USER \r\n  IDENTIFIED EXTERNALLY\r\n
//                               //   DEFAULT TABLESPACE USERS\r\n  ...\r\n  ACCOUNT UNLOCK;
//
// A quota is one tablespace's allowance of a user (-1 bytes: unlimited); a profile holds the
// resource and password limits (-1: DEFAULT, -2: UNLIMITED).
//
// Threads: the metadata model's (one thread at a time).
// Secrets: a user's password is never read from the server. The typed password reaches the
// statement only while the user is being saved; every shown or saved script carries the mask, and
// the SQL monitor masks the IDENTIFIED BY value. A password holding a double quote is refused: it
// could not stay inside the quoted password.

#include "MetaPermissions.h"
#include "OraObjects.h"

#include <QDateTime>

#include <array>

class TOraUserProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TOraUserProperties, TCustomMetaObjectProperties)
 public:
  explicit TOraUserProperties(TVGObject* parent = nullptr);
  TMetaPassword* Password = nullptr;
};

class TOraUser : public TMetaUser, public ISecureObject {
 public:
  struct TClassMethods : TMetaUser::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraUserDisplayProperties::ClassRef();
    }
    TVGObjectClass GetPropertiesClass() const override { return TOraUserProperties::ClassRef(); }
  };
  VG_OBJECT(TOraUser, TMetaUser)
 public:
  enum TIdentifiedType : int { itByPassword, itExternally, itGlobally };
  // The settings, each with its own changed flag.
  enum TSetting : int {
    usPasswordExpired,
    usAccountLocked,
    usExpiryDate,
    usLockDate,
    usUserId,
    usIdentifiedType,
    usExternalName,
    usProfile,
    usTemporaryTablespace,
    usDefaultTablespace,
    usConsumerGroup,
    usAccountStatus,
    usCount
  };

  explicit TOraUser(TVGObject* parent = nullptr);
  ~TOraUser() override;

  TOraUserProperties* Properties();
  void CreateChildLists() override;
  // The quota list; only made when the session may read the DBA views.
  TMetaObjectList* GetQuotas() const { return FQuotas.get(); }

  bool GetPasswordExpired() const { return FPasswordExpired; }
  bool GetAccountLocked() const { return FAccountLocked; }
  const QDateTime& GetExpiryDate() const { return FExpiryDate; }
  const QDateTime& GetLockDate() const { return FLockDate; }
  // "N/A" when there is no date.
  QString GetExpiryDateText() const;
  QString GetLockDateText() const;
  int GetUserId() const { return FUserId; }
  int GetIdentifiedType() const { return FIdentifiedType; }
  const QString& GetExternalName() const { return FExternalName; }
  const QString& GetProfile() const { return FProfile; }
  const QString& GetTemporaryTablespace() const { return FTemporaryTablespace; }
  const QString& GetDefaultTablespace() const { return FDefaultTablespace; }
  const QString& GetConsumerGroup() const { return FConsumerGroup; }
  const QString& GetAccountStatus() const { return FAccountStatus; }
  // Each records its setting changed when the value differs.
  void SetPasswordExpired(bool value);
  void SetAccountLocked(bool value);
  void SetIdentifiedType(int value);
  void SetExternalName(const QString& value);
  void SetProfile(const QString& value);
  void SetTemporaryTablespace(const QString& value);
  void SetDefaultTablespace(const QString& value);
  void SetConsumerGroup(const QString& value);
  void SetPassword(const QString& value);
  // The password as typed (empty when none was).
  QString GetPlainPassword();
  bool IsSettingChanged(int setting) const { return FChanged[size_t(setting)]; }
  bool AnySettingChanged() const;
  // The name equals the database's login, ignoring case.
  bool IsSessionUser();

  // USR_PROFILE always; the other columns with refresh flag 1. The identification is read from
  // USR_PASSWORD (which holds only EXTERNAL or GLOBAL, never a hash) for the session user or with
  // dictionary access.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void StoreOriginalState() override;
  void Assign(TObject* source) override;
  void GetDefinition(QString& text) override;
  // One ALTER USER with the changed settings (nothing when none changed).
  void GetAlterScript(QString& text) override;
  bool SaveChanges(bool refreshAfter) override;
  bool RecreateOnRename() override { return true; }
  bool ConserveDefinition() override { return false; }
  bool IsSystem() override;
  bool IsGrantee() override { return !IsSystem(); }
  bool SupportsCascadeDrop() override { return true; }
  bool SupportsDependencies() override { return false; }
  void GetTypeKeyword(int purpose, QString& text) override {
    text = purpose == 1 ? QString() : QStringLiteral("USER");
  }

  void SecureGetPassword(QString& text) override { Properties()->Password->SecureGetPassword(text); }
  void SecureSetPassword(const QString& text) override { SetPassword(text); }
  void SecureGetSecondText(QString& text) override { Properties()->Password->SecureGetSecondText(text); }
  void SecureSetSecondText(const QString& text) override {
    Properties()->Password->SecureSetSecondText(text);
  }
  bool SecureIsEditable() override { return Properties()->Password->SecureIsEditable(); }
  bool SecureAllowsEmptyPassword() override { return true; }
  void SecureGetCaption(QString& text) override { Properties()->Password->SecureGetCaption(text); }
  void SecureGetConfirmCaption(QString& text) override {
    Properties()->Password->SecureGetConfirmCaption(text);
  }
  void SecureReserved() override {}

 protected:
  // The granted roles and the system privileges, each block a script; empty when none.
  virtual QString GetGrantedRolesScript() { return QString(); }
  virtual QString GetSystemPrivilegesScript() { return QString(); }

 private:
  void MarkChanged(int setting);
  QString BuildStatement(bool create);

  TOwned<TMetaObjectList> FQuotas;
  bool FPasswordExpired = false;
  bool FAccountLocked = false;
  QDateTime FExpiryDate;
  QDateTime FLockDate;
  int FUserId = 0;
  int FIdentifiedType = itByPassword;
  QString FExternalName;
  QString FProfile;
  QString FTemporaryTablespace;
  QString FDefaultTablespace;
  QString FConsumerGroup;
  QString FAccountStatus;
  std::array<bool, usCount> FChanged{};
};

class TOraUsers : public TMetaObjectList {
  VG_OBJECT(TOraUsers, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  // Exact, case-sensitive: a user named "system" is not the SYSTEM user.
  static bool IsSystemUserName(const QString& name);
};

class TOraQuotas : public TMetaObjectList {
  VG_OBJECT(TOraQuotas, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

// The space a user may take in one tablespace.
class TOraQuota : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraQuotaDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override { return TOraQuotas::ClassRef(); }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TOraQuota, TMetaObject)
 public:
  static constexpr int mdTablespace = 351;
  static constexpr int mdSize = 352;
  using TMetaObject::TMetaObject;

  const QString& GetTablespace() const { return FTablespace; }
  qint64 GetMaxBytes() const { return FMaxBytes; }
  qint64 GetMaxBlocks() const { return FMaxBlocks; }
  // Renames the quota "Quota on <TABLESPACE>"; a different tablespace records 351.
  void SetTablespace(const QString& value);
  // A different size records 352.
  void SetMaxBytes(qint64 value);
  // "UNLIMITED" (any case) and any text that is not a size give unlimited.
  void SetSizeText(const QString& text);
  // "UNLIMITED" for -1, else the size text.
  QString GetSizeText() const;
  QString GetBlocksText() const;
  // Empty when the quota does not belong to a user.
  QString GetUserName();

  void LoadFromQuery(TEngQuery* query, int flags) override;
  void StoreOriginalState() override;
  void Assign(TObject* source) override;
  bool NeedsRecreate() override { return HasChangeDetail(mdTablespace); }
  // "QUOTA size ON tablespace", as the clause of CREATE USER.
  QString GetClause() const;
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // Quota 0 on the tablespace as loaded while saving, the current one otherwise.
  void GetDropScript(QString& text, bool cascade) override;
  bool CanRename() override { return false; }
  bool CanCreate(int) override { return false; }

 private:
  TOraUser* OwningUser();
  QString QuotedTablespace(const QString& name) const;

  QString FTablespace;
  QString FLoadedTablespace;
  qint64 FMaxBytes = -1;
  qint64 FMaxBlocks = 0;
};

// Resource and password limits given to users.
class TOraUserProfile : public TMetaUserProfile {
 public:
  struct TClassMethods : TMetaUserProfile::TClassMethods {
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TOraUserProfile, TMetaUserProfile)
 public:
  // In statement order; each limit's change mark is 250 plus its index.
  enum TLimit : int {
    plSessionsPerUser,
    plCpuPerSession,
    plCpuPerCall,
    plConnectTime,
    plIdleTime,
    plLogicalReadsPerSession,
    plLogicalReadsPerCall,
    plCompositeLimit,
    plPrivateSga,
    plFailedLoginAttempts,
    plPasswordLifeTime,
    plPasswordReuseTime,
    plPasswordReuseMax,
    plPasswordLockTime,
    plPasswordGraceTime,
    plLimitCount,
    plVerifyFunction = plLimitCount
  };
  static constexpr int mdFirstLimit = 250;
  static constexpr qint64 kDefault = -1;
  static constexpr qint64 kUnlimited = -2;

  explicit TOraUserProfile(TVGObject* parent = nullptr);

  static QString LimitName(int limit);
  qint64 GetLimit(int limit) const { return FLimits[size_t(limit)]; }
  const QString& GetVerifyFunction() const { return FVerifyFunction; }
  // Records the limit's mark when the value differs.
  void SetLimit(int limit, qint64 value);
  // "DEFAULT", "UNLIMITED" or a size.
  void SetPrivateSgaText(const QString& text);
  // Compared without regard to case.
  void SetVerifyFunction(const QString& value);
  // "DEFAULT", "UNLIMITED", the number (PRIVATE_SGA: the size text).
  QString GetLimitText(int limit) const;
  static bool IsSpecialValue(qint64 value) { return value == kDefault || value == kUnlimited; }
  // DEFAULT -1, UNLIMITED -2 (any case), empty 0, else the integer; anything else raises.
  static qint64 ParseLimitText(const QString& text);

  // With refresh flag 1: the limits from SYS.DBA_PROFILES, the profile's name bound.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  void GetDefinition(QString& text) override;
  // One ALTER PROFILE with every pending limit; the other limit marks become handled.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  bool RecreateOnRename() override { return true; }
  bool ConserveDefinition() override { return false; }
  bool SupportsDependencies() override { return false; }

  // Loads from rows of (resource name, limit) as the profile query gives them.
  void LoadLimit(const QString& resource, const QString& limit);

 private:
  QString BuildStatement(bool create);
  std::array<qint64, plLimitCount> FLimits;
  QString FVerifyFunction;
};
