#pragma once
// Small property classes of the MS SQL module: the EXECUTE AS principal of routines, triggers and
// queues (TExecContextContainerProperties, handed out through IExecContextContainer) and the
// notification level of an Agent job (TMsNotifyLevel: never, on success, on failure, always; the
// index is the msdb value).
//
//   TExecContextContainerProperties context(procedure);
//   context.SetPrincipalByName("sales_reader");      // a database user: its principal id
//   context.GetClause();                             // "EXEC AS 'sales_reader'"
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaEnum.h"
#include "MsSQLCommon.h"

class TExecContextContainerProperties : public TCustomObjectProperties {
  VG_OBJECT(TExecContextContainerProperties, TCustomObjectProperties)
 public:
  using TCustomObjectProperties::TCustomObjectProperties;
  static constexpr int DefaultId = cMsExecAsCaller;

  int GetPrincipalId() const { return FPrincipalId; }
  // A different id records change detail 1 on the owner and marks the property modified.
  void SetPrincipalId(int id);
  // "CALLER", "SELF", "OWNER" (any letter case), else the principal id of the database user of
  // that name, else the default id.
  void SetPrincipalByName(const QString& name);
  // "CALLER", "SELF", "OWNER", or the name of the database user with the principal id (empty
  // when there is none).
  QString GetPrincipalName();
  // Empty for CALLER; "EXEC AS SELF", "EXEC AS OWNER", "EXEC AS '<user>'".
  QString GetClause();
  // On 2005 and later "execute_as_principal_id" (the default id when it is no number).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetSQLClause(QString& text) override { text = GetClause(); }
  void GetDisplayText(QString& text) override { text = GetPrincipalName(); }
  void Assign(TObject* source) override;

 private:
  // The owner's database user with that principal id or name; null when none.
  TMetaObject* FindUser(int id);
  TMetaObject* FindUser(const QString& name);
  int FPrincipalId = DefaultId;
};

// What routines, triggers and queues hand out for their EXECUTE AS property.
class IExecContextContainer {
 public:
  virtual ~IExecContextContainer() = default;
  virtual TExecContextContainerProperties* GetExecContext() = 0;
};

// Objects that can be created WITH ENCRYPTION (routines, triggers): the flag.
class IEncryptableObject {
 public:
  virtual ~IEncryptableObject() = default;
  virtual bool GetEncrypted() const = 0;
  virtual void SetEncrypted(bool value) = 0;
};

// Objects that can be marked NOT FOR REPLICATION (triggers): the flag.
class INotForReplicationObject {
 public:
  virtual ~INotForReplicationObject() = default;
  virtual bool GetNotForReplication() const = 0;
  virtual void SetNotForReplication(bool value) = 0;
};

VG_OBJECT_STATE(TMsNeverNotifyLevelState, TCustomObjectState, "", "langNotifyLevelNever", "Never", 0);
VG_OBJECT_STATE(TMsOnSuccessNotifyLevelState, TCustomObjectState, "", "langNotifyLevelOnSuccess",
                "When a job succeeds", 1);
VG_OBJECT_STATE(TMsOnFailureNotifyLevelState, TCustomObjectState, "", "langNotifyLevelOnFailure",
                "When the job fails", 2);
VG_OBJECT_STATE(TMsAlwaysNotifyLevelState, TCustomObjectState, "", "langNotifyLevelAlways",
                "Whenever the job completes", 3);

// When an Agent job notifies: the states in msdb order; the job scripts write the index.
class TMsNotifyLevel : public TMetaEnum {
  VG_OBJECT(TMsNotifyLevel, TMetaEnum)
 public:
  using TMetaEnum::TMetaEnum;
  void FillStateClasses(TVGClassList& classes) override;
};
