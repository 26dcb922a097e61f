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
