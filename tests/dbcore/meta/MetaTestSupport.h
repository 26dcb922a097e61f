#pragma once
// Small helpers of the metadata tests on real catalogs: the statements a connection ran, the
// names of a list's items in list order, and a scratch connection per engine.

#include "DBACoreHost.h"
#include "MetaTestKind.h"
#include "RealConnections.h"
#include "VGObjects.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

// The catalog statements the connection ran while the counter lived.
class TStatementCounter {
 public:
  explicit TStatementCounter(TEngConnection* connection) : FConnection(connection) {
    FMonitor.OnTrace = [this](QString& statement, QString&) { Statements << statement; };
    FMonitor.AddConnection(connection);
    FMonitor.SetActive(true);
  }
  ~TStatementCounter() {
    FMonitor.SetActive(false);
    FMonitor.RemoveConnection(FConnection);
  }
  TStatementCounter(const TStatementCounter&) = delete;
  TStatementCounter& operator=(const TStatementCounter&) = delete;
  QStringList Statements;

 private:
  TEngConnection* FConnection;
  TEngSQLMonitor FMonitor;
};

// The names of the list's items in list order; none for no list.
inline QStringList Names(TVGObjectList* list) {
  QStringList names;
  for (int i = 0; list && i < list->GetCount(); ++i) names << list->GetItem(i)->GetName();
  return names;
}

// A connection of the engine for one test: a SQLite file in the folder, or the PostgreSQL test
// server with a fresh scratch schema (named from the prefix, given back in schema) as its search
// path. Null without a PostgreSQL test server: the caller skips.
inline TOwned<TZeosConnection> ConnectScratch(TMetaTestDatabase::TEngine engine, const QTemporaryDir& dir,
                                              const QString& prefix, QString& schema) {
  schema.clear();
  if (engine == TMetaTestDatabase::SQLite) return ConnectSQLiteFile(dir.filePath(prefix + ".db"));
  TOwned<TZeosConnection> connection = ConnectPostgreSQL();
  if (!connection) return connection;
  schema = prefix + "_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
  connection->ExecSQL("CREATE SCHEMA " + schema);
  connection->ExecSQL("SET search_path TO " + schema);
  return connection;
}
