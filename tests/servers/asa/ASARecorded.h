#pragma once
// The recorded answers every SQL Anywhere connect needs: the version, the session number, the
// blocking option, the character set, the DBA check and the event types, as a SQL Anywhere 12
// server gives them (tests/fixtures/asa/catalog.sql).

#include "ASAConnection.h"
#include "RecordedEngine.h"

inline const QString kDriver = sASADefaultDriverName;
inline const QString kVersionQuery =
    QStringLiteral("SELECT PROPERTY('ProductName')  || ' ' || PROPERTY('ProductVersion') AS version_str");
inline const QString kSessionQuery = QStringLiteral("SELECT CONNECTION_PROPERTY('Number')");
inline const QString kBlocking = QStringLiteral("SET OPTION blocking=Off");
inline const QString kCharset = QStringLiteral("SELECT DB_PROPERTY('CharSet')");
inline const QString kDBAQuery = QStringLiteral(
    "select count(*)\r\n"
    "from sys.sysuserauthority auth\r\n"
    "  inner join sys.sysuser usr on\r\n"
    "    (auth.user_id = usr.user_id)\r\n"
    "where (usr.user_name = ?) and auth.auth = 'DBA'");
inline const QString kEventTypes = QStringLiteral("SELECT * FROM SYS.SYSEVENTTYPE");
inline const QString kDatabases = QStringLiteral("SELECT Alias as name FROM dbo.sa_db_info()");

// A SQL Anywhere 12 server that answers every step of a connect.
inline void ScriptServer(TRecordedServer& server,
                         const QString& version = QStringLiteral("SQL Anywhere 12.0.1.3152"),
                         const QString& charset = QStringLiteral("UTF-8"), int dba = 1) {
  server.UseFixture("asa/catalog.sql");
  server.On(kVersionQuery).Returns({"version_str varchar(256)"}, {{version}});
  server.On(kSessionQuery).Returns({RecordedColumn(QString(), "varchar(128)")}, {{"7"}});
  server.On(kBlocking).NoResultSet();
  server.On(kCharset).Returns({RecordedColumn(QString(), "varchar(128)")}, {{charset}});
  server.On(kDBAQuery).Returns({RecordedColumn(QString(), "integer")}, {{dba}});
  server.On(kEventTypes)
      .ReturnsFixture("SELECT event_type_id, name, description FROM SYSEVENTTYPE ORDER BY 1");
}
