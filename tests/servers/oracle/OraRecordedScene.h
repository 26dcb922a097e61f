#pragma once
// The statements an Oracle connect sends and the answers a server of a given release gives them,
// for the tests that run the module over the recorded ODBC engine.
//
// The rows stand for the server's documented answers:
// - SYS.DATABASE_COMPATIBLE_LEVEL: VALUE VARCHAR2(4000) (the COMPATIBLE setting, "11.2.0.0.0");
// - V$VERSION: BANNER VARCHAR2(64), one row per component;
// - the DUAL query "select USER from Dual": the pseudo-column USER, VARCHAR2(30);
// - SESSION_PRIVS: PRIVILEGE VARCHAR2(40) NOT NULL, one row per system privilege in effect.

#include "OraConnection.h"
#include "RecordedEngine.h"

// The driver name an Oracle connection asks for when the profile names none.
inline const QString kOraDriver = QStringLiteral("Oracle ODBC Driver");

// A connect of the session user SCOTT to a server of the compatibility level and banner, without
// the privilege that gives dictionary access (SELECT ANY DICTIONARY from 9, SELECT ANY TABLE before).
inline void ScriptOraConnect(TRecordedServer& server, const QString& level, const QString& banner,
                             const QString& dictionaryPrivilege = QStringLiteral("SELECT ANY DICTIONARY")) {
  server.On(QStringLiteral("SELECT \"VALUE\" AS VER FROM SYS.DATABASE_COMPATIBLE_LEVEL"))
      .Returns({RecordedColumn(QStringLiteral("VER"), QStringLiteral("VARCHAR2(4000)"))}, {{level}});
  server
      .On(QStringLiteral("select BANNER from v$version where (InStr(Upper(BANNER),'ORACLE')>0) and "
                         "(InStr(Upper(BANNER),'RELEASE')>0) and (InStr(Upper(BANNER),'EDITION')>0)"))
      .Returns({RecordedColumn(QStringLiteral("BANNER"), QStringLiteral("VARCHAR2(64)"))}, {{banner}});
  server.On(QStringLiteral("select USER from Dual"))
      .Returns({RecordedColumn(QStringLiteral("USER"), QStringLiteral("VARCHAR2(30)"))},
               {{QStringLiteral("SCOTT")}});
  server.On(QStringLiteral("select * from session_privs where PRIVILEGE = '%1'").arg(dictionaryPrivilege))
      .Returns({RecordedColumn(QStringLiteral("PRIVILEGE"), QStringLiteral("VARCHAR2(40)"))}, {});
}

// Connects a bare engine connection as SCOTT, for tests that read rows without the metadata model.
inline void ConnectOraEngine(TEngOraConnection& connection) {
  connection.SetDatabase(QStringLiteral("ORCL"));
  connection.SetUserName(QStringLiteral("scott"));
  connection.SetPassword(QStringLiteral("tiger"));
  connection.Connect();
}
