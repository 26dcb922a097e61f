#include "DB2StandIn.h"

#ifndef DB2_STANDIN_DATABASE_SUFFIX
#define DB2_STANDIN_DATABASE_SUFFIX ""
#endif

#include "Host.h"
#include "MetaDatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

void WriteFile(const QString& path, const QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
    throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace

bool HasDB2StandIn() {
  return !qEnvironmentVariable("DB2PCP_TEST_PG_HOST").isEmpty() &&
         !qEnvironmentVariable("DB2PCP_TEST_DB2_DATABASE").isEmpty();
}

const QString& DB2StandInConfigDir() {
  static QTemporaryDir dir;
  static const QString path = [] {
    WriteFile(dir.filePath(QStringLiteral("odbcinst.ini")),
              QStringLiteral("[db2pcp DB2 stand-in]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n"));
    // The system list stays empty: the user list below is the whole directory.
    WriteFile(dir.filePath(QStringLiteral("odbc.ini")), QString());
    // An executable whose build names a suffix has a stand-in database of its own.
    const QString database =
        (HasDB2StandIn() ? qEnvironmentVariable("DB2PCP_TEST_DB2_DATABASE") : QStringLiteral("db2pcp_db2")) +
        QStringLiteral(DB2_STANDIN_DATABASE_SUFFIX);
    const QString server = QStringLiteral("Servername=%1\nPort=%2\n")
                               .arg(qEnvironmentVariable("DB2PCP_TEST_PG_HOST", QStringLiteral("127.0.0.1")),
                                    qEnvironmentVariable("DB2PCP_TEST_PG_PORT", QStringLiteral("5432")));
    // BoolsAsChar=0: Boolean columns arrive as Booleans, as DB2's do. Protocol=7.4-2: a rejected
    // statement is rolled back alone (the driver sets a savepoint before each one), as DB2 does; at
    // the driver's other levels the whole open transaction is rolled back or left failed, and a
    // run that goes on after the error would lose the rows its block had already written.
    WriteFile(dir.filePath(QStringLiteral("user-odbc.ini")),
              QStringLiteral("[DB2SAMPLE]\nDriver=db2pcp DB2 stand-in\n%1Database=%2\n"
                             "BoolsAsChar=0\nUseDeclareFetch=1\nFetch=1000\nProtocol=7.4-2\n\n"
                             "[TOOLSDB]\nDriver=db2pcp DB2 stand-in\n%1Database=db2pcp_no_such_db\n")
                  .arg(server, database));
    qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
    qputenv("ODBCINI", QFile::encodeName(dir.filePath(QStringLiteral("user-odbc.ini"))));
    return dir.path();
  }();
  return path;
}

QString DB2StandInFilter(const QString& sql) {
  static const QRegularExpression tail(
      QStringLiteral("(\\s+FOR\\s+(FETCH|READ)\\s+ONLY)?(\\s+WITH\\s+UR)?\\s*$"),
      QRegularExpression::CaseInsensitiveOption);
  // DB2 reads a table function as TABLE(f(...)) alias; PostgreSQL as f(...) alias.
  static const QRegularExpression tableFunction(
      QStringLiteral("\\bTABLE\\s*\\(\\s*([\\w.]+\\s*\\([^()]*\\))\\s*\\)"),
      QRegularExpression::CaseInsensitiveOption);
  // DB2 wants a savepoint to say what becomes of open cursors; PostgreSQL has no such clause.
  static const QRegularExpression savepoint(
      QStringLiteral("^(\\s*SAVEPOINT\\s+\\w+)\\s+ON\\s+ROLLBACK\\s+RETAIN\\s+CURSORS\\s*$"),
      QRegularExpression::CaseInsensitiveOption);
  QString text = sql;
  text.replace(savepoint, QStringLiteral("\\1"));
  text.replace(tableFunction, QStringLiteral("\\1"));
  return text.remove(tail);
}

TOwned<TDB2Connection> ConnectDB2StandIn() {
  DB2StandInConfigDir();
  if (!HasDB2StandIn()) return nullptr;
  auto connection = MakeOwned<TDB2Connection>();
  connection->SetStatementFilter(DB2StandInFilter);
  connection->SetDatabase(QStringLiteral("DB2SAMPLE"));
  connection->SetUserName(qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
  connection->SetPassword(qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"));
  connection->Connect();
  return connection;
}

void ConnectDatabaseToDB2StandIn(TMetaDatabase* database) {
  THost* host = database->GetHost();
  host->SetDatabaseName(QStringLiteral("DB2SAMPLE"));
  host->SetLogin(qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
  host->SetPassword(qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"));
  // The filter before the connect: the database reads its schemas as it connects.
  auto* connection = dynamic_cast<TDB2Connection*>(host->GetConnection());
  ASSERT_NE(connection, nullptr);
  connection->SetStatementFilter(DB2StandInFilter);
  // Through the database, as the program connects: its lists are made as it connects.
  ASSERT_TRUE(database->Connect());
  ASSERT_TRUE(host->GetConnected());
  ASSERT_EQ(host->GetConnection(), connection);
}
