#pragma once
// The sessions of a Firebird server as the monitoring tables show them: one process per
// transaction, with its attachment (TIbFbProcess), its extended properties
// (TIbFbProcessObjectProperties) and the list (TIbFbProcesses). Rows come from the attachments and
// transactions query, run on the database's own monitoring connection; a process is ended by
// deleting its attachment.
//
// Usage:
//   QString sql; process->GetKillStatement(sql);   // DELETE FROM MON$ATTACHMENTS WHERE ... = 42
//
// The kill statement carries the attachment id as a number read from the catalog, never a text.
// Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"
#include "MetaProcess.h"

class TIbFbProcessObjectProperties : public TMetaProcessExtenedProperties {
  VG_OBJECT(TIbFbProcessObjectProperties, TMetaProcessExtenedProperties)
 public:
  explicit TIbFbProcessObjectProperties(TVGObject* parent = nullptr);
  // After the base properties: "P_PROTOCOL", "P_ROLE", "P_SERVER_PID" (0 when no number),
  // "P_ISOLATION_MODE", and "P_READ_ONLY", "P_AUTO_COMMIT", "P_AUTO_UNDO" (true when absent or NULL).
  void LoadFromQuery(TEngQuery* query, int flags) override;

  TStringObjectProperty* RemoteProtocol;
  TStringObjectProperty* Role;
  TStringObjectProperty* IsolationMode;
  TBoolObjectProperty* ReadOnly;
  TBoolObjectProperty* AutoCommit;
  TBoolObjectProperty* AutoUndo;
  TIntegerObjectProperty* ServerProcessID;
};

class TIbFbProcess : public TMetaProcess {
 public:
  struct TClassMethods : TMetaProcess::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override;
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    THost* GetRefreshHost(TMetaDatabase* database) const override;
  };
  VG_OBJECT(TIbFbProcess, TMetaProcess)
 public:
  using TMetaProcess::TMetaProcess;

  qint64 GetAttachmentID() const { return FAttachmentID; }
  const QString& GetClientLibraryVersion() const { return FClientLibraryVersion; }
  const QString& GetRemoteOSUser() const { return FRemoteOSUser; }
  const QString& GetRemoteHost() const { return FRemoteHost; }
  const QString& GetAuthMethod() const { return FAuthMethod; }

  // The framework's load; the attachment id (an error when it is no number); from Firebird 3 the
  // client library version, remote OS user, remote host and authentication method.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // A process without a user name is the server's own.
  bool IsSystem() override;
  bool HasOID() override { return true; }
  bool CanKill() override { return true; }
  // "DELETE FROM MON$ATTACHMENTS\r\nWHERE\r\n  MON$ATTACHMENT_ID = <id>".
  void GetKillStatement(QString& text) override;

 private:
  qint64 FAttachmentID = 0;
  QString FClientLibraryVersion;
  QString FRemoteOSUser;
  QString FRemoteHost;
  QString FAuthMethod;
};

// Shown and refreshed where the server has monitoring tables.
class TIbFbProcesses : public TMetaProcesses {
 public:
  struct TClassMethods : TMetaProcesses::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TIbFbProcesses, TMetaProcesses)
 public:
  using TMetaProcesses::TMetaProcesses;
  bool NeedsRefresh() override { return Available(); }
  bool IsVisible() override { return Available(); }
  int GetOptions() override { return Available() ? TMetaProcesses::GetOptions() : 0; }

 private:
  bool Available();
};
