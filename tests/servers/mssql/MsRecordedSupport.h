#pragma once
// What the MS SQL tests over recorded answers share: the answers every connect asks for, and a
// connection to a 2008 R2 server named db1.

#include "DBAMsSQLConnection.h"
#include "RecordedEngine.h"

// The banner, product version, session id and liveness probe of a 2008 R2 server.
inline void ScriptMsConnect(TRecordedServer& server) {
  server.On(QStringLiteral("SELECT @@VERSION"))
      .Returns({RecordedColumn(QString(), "nvarchar(300)")},
               {{"Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)"}});
  server.On(QStringLiteral("SELECT SERVERPROPERTY (N'productversion')"))
      .Returns({RecordedColumn(QString(), "nvarchar(128)")}, {{"10.50.4000.0"}});
  server.On(QStringLiteral("SELECT @@SPID AS session_id")).Returns({"session_id smallint"}, {{57}});
  server.On(QStringLiteral("SELECT CURRENT_USER"))
      .Returns({RecordedColumn(QString(), "nvarchar(128)")}, {{"dbo"}});
  server.On(QStringLiteral("SELECT 1")).Returns({RecordedColumn(QString(), "int")}, {{1}});
}

// A connected TMsConnection to the database "sales" of db1 over the server's scripts.
inline TOwned<TMsConnection> ConnectMs(TRecordedServer& server) {
  ScriptMsConnect(server);
  auto connection = MakeOwned<TMsConnection>();
  connection->SetHost(QStringLiteral("db1"));
  connection->SetDatabase(QStringLiteral("sales"));
  connection->Connect();
  return connection;
}

// The statement answers one value, an int or an nvarchar(128).
inline void ScriptMsValue(TRecordedServer& server, const QString& sql, const QVariant& value) {
  server.On(sql).Returns(
      {RecordedColumn(QString(), value.typeId() == QMetaType::Int ? "int" : "nvarchar(128)")}, {{value}});
}

// What the server says of itself: banner, product version, edition and engine edition.
inline void ScriptMsBanner(TRecordedServer& server, const char* banner, const char* product,
                           const char* edition, const QVariant& engineEdition) {
  ScriptMsValue(server, QStringLiteral("SELECT @@VERSION"), QString::fromLatin1(banner));
  ScriptMsValue(server, QStringLiteral("SELECT SERVERPROPERTY (N'productversion')"),
                QString::fromLatin1(product));
  ScriptMsValue(server, QStringLiteral("SELECT SERVERPROPERTY (N'Edition')"), QString::fromLatin1(edition));
  ScriptMsValue(server, QStringLiteral("SELECT SERVERPROPERTY (N'EngineEdition')"), engineEdition);
}

// What the first connect of a database of the server adds: the companion connection to master, the
// Agent procedure probes (no EXECUTE), and the server's logins, server roles and options (none).
inline void ScriptMsServerConnect(TRecordedServer& server) {
  server.On(QStringLiteral("USE [master]")).NoResultSet();
  server.OnMatch(QStringLiteral("SELECT PERMISSIONS\\(OBJECT_ID\\(N'sp_help_\\w+'\\)\\)"))
      .Returns({RecordedColumn(QString(), "int")}, {{0}});
  server
      .OnMatch(QStringLiteral("SELECT LOGINS\\.\\[name\\] AS name, .* FROM "
                              "(master\\.sys\\.server_principals|sys\\.sql_logins) LOGINS.*"))
      .Returns(QStringList{"name sysname", "sid varchar(max)", "oid int", "is_enabled bit", "type char(1)"},
               {});
  server.OnMatch(QStringLiteral("SELECT (v1\\.name AS name|server_roles\\.principal_id AS oid), .*"))
      .Returns(QStringList{"name sysname", "description nvarchar(35)"}, {});
  server.On(QStringLiteral("EXEC sp_configure"))
      .Returns(
          QStringList{"name nvarchar(35)", "minimum int", "maximum int", "config_value int", "run_value int"},
          {})
      .NotASelect();
  // The server's processes (sys.sysprocesses from 2005, master..sysprocesses before): none here.
  server.OnMatch(QStringLiteral("SELECT SYSP\\.spid AS oid, .*"))
      .Returns(QStringList{"oid smallint", "name varchar(160)", "P_PROCESSID smallint",
                           "P_USERNAME nchar(128)", "P_CLIENTHOST nchar(128)", "P_CONNECTTIME datetime",
                           "P_PROGRAM_NAME nchar(128)", "P_STATUS nchar(30)", "P_PROCESS nchar(10)",
                           "P_LAST_CALL varchar(30)", "P_BLOCKED smallint", "P_WAITTYPE nchar(32)",
                           "P_WAITRESOURCE nchar(256)", "P_WAITTIME bigint", "P_DATABASE_NAME nvarchar(128)"},
               {});
  // From 2005 the server's credentials, linked servers and OLE DB providers (none).
  server.OnMatch(QStringLiteral("SELECT credential_id AS oid, .* FROM sys\\.credentials.*"))
      .Returns(QStringList{"oid int", "name sysname", "credential_identity nvarchar(4000)"}, {});
  server
      .OnMatch(
          QStringLiteral("SELECT srv\\.server_id AS oid, srv\\.\\[name\\] AS name.*FROM sys\\.servers srv.*"))
      .Returns(QStringList{"oid int", "name sysname"}, {});
  server.OnMatch(QStringLiteral("DECLARE @target_provider_name sysname;.*"))
      .Returns(QStringList{"name sysname", "parse_name sysname", "description sysname"}, {})
      .NotASelect();
  // The Agent's shared schedules (msdb..sysschedules, from 2005): none.
  server
      .OnMatch(
          QStringLiteral("SELECT s\\.schedule_id AS oid,[\\s\\S]*FROM msdb\\.\\.sysschedules s[\\s\\S]*"))
      .Returns(QStringList{"oid int", "name sysname", "enabled int"}, {});
  // The Agent's categories (msdb..syscategories is readable where the sys* probes answer 1): none.
  server.OnMatch(QStringLiteral("SELECT category_id AS oid,[\\s\\S]*FROM msdb\\.\\.syscategories[\\s\\S]*"))
      .Returns(QStringList{"oid int", "name sysname", "category_class int", "category_type tinyint"}, {});
}

// The probes a database's host sends when it connects (the login is dbo and securityadmin, the
// Agent tables are readable), for the database "sales".
inline void ScriptMsHostProbes(TRecordedServer& server) {
  server.On(QStringLiteral("SELECT @@SPID AS session_id")).Returns({"session_id smallint"}, {{57}});
  server.On(QStringLiteral("SELECT 1")).Returns({RecordedColumn(QString(), "int")}, {{1}});
  server.On(QStringLiteral("SELECT @@TRANCOUNT")).Returns({RecordedColumn(QString(), "int")}, {{0}});
  ScriptMsValue(server, QStringLiteral("SELECT CURRENT_USER"), "dbo");
  ScriptMsValue(server, QStringLiteral("SELECT SYSTEM_USER"), "sa");
  ScriptMsValue(server, QStringLiteral("SELECT IS_SRVROLEMEMBER(N'securityadmin')"), 1);
  ScriptMsValue(server, QStringLiteral("SELECT IS_SRVROLEMEMBER(N'sysadmin')"), 0);
  server.On(QStringLiteral("SELECT name FROM fn_helpcollations()"))
      .Returns({"name nvarchar(128)"}, {{"Latin1_General_BIN2"}, {"SQL_Latin1_General_CP1_CI_AS"}});
  server.On(QStringLiteral("USE [msdb]")).NoResultSet();
  server.On(QStringLiteral("USE [sales]")).NoResultSet();
  server.OnMatch(QStringLiteral("SELECT PERMISSIONS\\(OBJECT_ID\\(N'sys\\w+'\\)\\)"))
      .Returns({RecordedColumn(QString(), "int")}, {{1}});
  ScriptMsServerConnect(server);
  // The database's own row (sys.databases with its properties): its recovery model and collation.
  server.OnMatch(QStringLiteral("SELECT\\s+d\\.database_id AS oid,.*FROM master\\.sys\\.databases d.*"))
      .Returns(
          QStringList{"oid int", "owner nvarchar(128)", "Recovery nvarchar(60)", "Collation nvarchar(128)"},
          {{5, "sa", "SIMPLE", "SQL_Latin1_General_CP1_CI_AS"}});
}

// The two flags of a column row that the server computes: is_primary_key from the key index a
// fixture select gives under that name (NULL: not in the key), and use_default_object, 1 when the
// column's default is an object of its own (its parent is 0).
inline void MsEvaluateColumnFlags(TRecordedResult& result) {
  const auto at = [&result](const char* name) {
    for (size_t i = 0; i < result.Columns.size(); ++i)
      if (result.Columns[i].Name == QLatin1String(name)) return i;
    ADD_FAILURE() << name;
    return size_t(0);
  };
  const size_t key = at("is_primary_key"), parent = at("default_parent_object_id");
  result.Columns[key] = RecordedColumn(QStringLiteral("is_primary_key"), QStringLiteral("bit"), false);
  result.Columns.push_back(
      RecordedColumn(QStringLiteral("use_default_object"), QStringLiteral("bit"), false));
  for (auto& row : result.Rows) {
    row[key] = qint64(row[key].isNull() ? 0 : 1);
    row.push_back(qint64(!row[parent].isNull() && row[parent].toLongLong() == 0 ? 1 : 0));
  }
}
