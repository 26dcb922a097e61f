#pragma once
// The PostgreSQL test database of the dump benchmarks, connected through the metadata model, with a
// table of their rows (integer key, text holding a quote, numeric, timestamp, bytea) made at the
// start and dropped at the end. Not ready without the server of scripts/services/postgresql
// (DB2PCP_TEST_PG_*).

#include "PgBenchSupport.h"

#include "DBACoreEngine.h"
#include "DBAPgSQLHost.h"
#include "PgDatabase.h"
#include "PgSQLClassManager.h"

#include <QString>

#include <memory>

struct TPgDumpBenchDatabase {
  std::unique_ptr<TDBACoreClassManager> Manager;
  TOwned<TPgDatabase> Database;
  QString Table;
  bool Ready = false;

  TPgDumpBenchDatabase(const QString& table, int rows) : Table(table) {
    if (qEnvironmentVariableIsEmpty("DB2PCP_TEST_PG_HOST")) return;
    Manager = CreateClassManager(TPgClassManager::ClassRef());
    SetCurrentClassManager(Manager.get());
    Database = MakeOwned<TPgDatabase>();
    SetPostgreSQLBenchOptions(Database->GetHost()->GetConnectionOptions());
    Database->SetObjectName(qEnvironmentVariable("DB2PCP_TEST_PG_DATABASE"));
    Database->Connect();
    TEngConnection* c = Database->GetHost()->GetConnection();
    c->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS %1").arg(Table));
    c->ExecSQL(QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY, name text, amount numeric(14,2), "
                              "at timestamp, data bytea)")
                   .arg(Table));
    c->ExecSQL(QStringLiteral("INSERT INTO %1 SELECT n, 'name ''' || n, n * 0.25, "
                              "timestamp '2024-01-01' + n * interval '1.5 second', int4send(n) "
                              "FROM generate_series(1, %2) AS g(n)")
                   .arg(Table)
                   .arg(rows));
    c->ExecSQL(QStringLiteral("ANALYZE %1").arg(Table));
    Ready = true;
  }
  ~TPgDumpBenchDatabase() {
    if (Ready)
      Database->GetHost()->GetConnection()->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS %1").arg(Table));
    Database.reset();
    SetCurrentClassManager(nullptr);
  }
};
