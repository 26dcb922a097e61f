#pragma once
// Server-level odds and ends of an MS SQL server: its configuration options (TMsVariable, one row
// of sp_configure), a grant of privileges in MS SQL form (TMsGrant), and its processes (TMsProcess
// with the property bag TMsProcessObjectProperties).
//
//   TMsVariable* option = ...;                // "max degree of parallelism", loaded
//   option->AssignValue(4);
//   option->GetAlterScript(text);
//   // EXEC sp_configure 'max degree of parallelism', 4\r\nGO\r\n\r\nRECONFIGURE WITH OVERRIDE\r\nGO
//
// Quoting: an option's name is a literal with "'" doubled; its value must be a whole number and is
// written as one, anything else is refused. A process is killed by its number only.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaGrants.h"
#include "MetaProcess.h"
#include "MetaServer.h"

#include <QStringList>

// A server configuration option.
class TMsVariable : public TMetaVariable {
  VG_OBJECT(TMsVariable, TMetaVariable)
 public:
  using TMetaVariable::TMetaVariable;
  // The name, "run_value" as the value; on a full load (flag 1) "minimum" and "maximum" as limits.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // sp_configure with the name and the value, then RECONFIGURE WITH OVERRIDE, two statements.
  // Raises when the value is not a whole number.
  void GetAlterScript(QString& text) override;
  bool UseTransaction() override { return false; }
};

// One grant of privileges: the secured object by its quoted name (a securable of a class, such as a
// login, keeps its class so the server knows what the name means), the grantee by its quoted name,
// revokes cascade, and grants on a login run in master.
class TMsGrant : public TMetaGrant {
  VG_OBJECT(TMsGrant, TMetaGrant)
 public:
  using TMetaGrant::TMetaGrant;
  void GetObjectClause(QString& text) override;
  // The grantee by its quoted name: a principal needs no class in TO or FROM.
  void GetGranteeClause(QString& text) override;
  bool RevokeCascades() override { return true; }
  // The framework's, else (a grant on or to a server principal) the database through which the
  // server is reached: its dialect quotes the names and ends the statements.
  TMetaDatabase* GetDatabase() override;
  // On a login: "USE master", the statements, "USE [database]"; otherwise the statements.
  void GetApplyScript(QString& text) override;
};

// A process row of the server with the MS SQL extras.
class TMsProcessObjectProperties : public TMetaProcessExtenedProperties {
  VG_OBJECT(TMsProcessObjectProperties, TMetaProcessExtenedProperties)
 public:
  explicit TMsProcessObjectProperties(TVGObject* parent = nullptr);
  // The base columns, then "SQL_HANDLE", "P_BLOCKED" (a whole number or nothing, else raises),
  // "P_WAITTYPE", "P_WAITRESOURCE", "P_WAITTIME". On a full load (flag 1) from 2005 the process's
  // statement text is read from the server and becomes the SQL text; before 2005 it stays empty.
  void LoadFromQuery(TEngQuery* query, int flags) override;

  // The statement that reads the text of a process's current batch (2005 and later).
  static QString SQLTextQuery(qint64 processId);

  TStringObjectProperty* SQLHandle = nullptr;
  TInt64ObjectProperty* Blocked = nullptr;
  TStringObjectProperty* WaitType = nullptr;
  TStringObjectProperty* WaitResource = nullptr;
  TStringObjectProperty* WaitTime = nullptr;
  QStringList Lines;
};

class TMsProcess : public TMetaProcess {
 public:
  struct TClassMethods : TMetaProcess::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TMsProcessObjectProperties::ClassRef(); }
  };
  VG_OBJECT(TMsProcess, TMetaProcess)
 public:
  using TMetaProcess::TMetaProcess;
  // A process without a client host is the server's own.
  bool IsSystem() override;
  // "KILL <id>" with the terminator.
  void GetKillStatement(QString& text) override;

  QString GetSQLHandle();
  qint64 GetBlockedBy();
  QString GetWaitType();
  QString GetWaitResource();
  QString GetWaitTime();
  QString GetProgramName();
  QString GetStatus();
  QString GetLastCall();
  QString GetProcessText();

 private:
  TMsProcessObjectProperties* MsProperties();
};
