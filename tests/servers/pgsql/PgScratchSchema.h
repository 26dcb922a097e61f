#pragma once
// A test fixture on the loopback PostgreSQL test server: a connected database and a scratch schema
// created anew from a script and dropped afterwards, with helpers that run SQL and read rows.

#include <gtest/gtest.h>
#include "TestDatabases.h"

#include "DBAPgSQLHost.h"
#include "PgMetaSupport.h"
#include "RealConnections.h"

class PgScratchSchemaTest : public ::testing::Test {
 protected:
  // Connects, drops the schema if it is left over and runs the script that creates it; the
  // caller skips first when there is no test server.
  void Open(const QString& schema, const QString& script) {
    FSchemaName = schema;
    Database = MakeOwned<TPgDatabase>();
    // A test of server-level objects (roles) places the database under its server first.
    if (Server) Database->SetParent(Server.get());
    SetPostgreSQLTestOptions(Database->GetHost()->GetConnectionOptions());
    Database->AssignServerName(PgTestDatabase());
    Database->Connect();
    Exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE;").arg(schema));
    Exec(script);
    Schema = static_cast<TPgNameSpace*>(Database->GetNameSpaces()->AddNew());
    Schema->SetObjectName(schema);
    Schema->SetOID(
        Value(QStringLiteral("SELECT oid FROM pg_namespace WHERE nspname = '%1'").arg(schema)).toLongLong());
  }
  // Reads the schema's objects from the catalog as a loaded schema holds them.
  void LoadSchema() {
    Database->SetLastSystemOID(16383);
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  }
  void TearDown() override {
    if (!Database) return;
    Exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE;").arg(FSchemaName));
    Database->Disconnect();
  }
  void Exec(const QString& sql) { Database->GetHost()->ExecBatchText(sql, false); }
  QString Value(const QString& sql) {
    QString value;
    Database->GetHost()->GetSingleValue(sql, value);
    return value;
  }
  // The rows of the query, each as the values of the columns joined by "|".
  QStringList Rows(const QString& sql, const QStringList& columns) {
    QStringList rows;
    Database->GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
      QStringList values;
      for (const QString& column : columns) values << query->GetString(column);
      rows << values.join(QLatin1Char('|'));
    });
    return rows;
  }

  TPgKindScope Kind;
  TOwned<TPgServer> Server;
  TOwned<TPgDatabase> Database;
  TPgNameSpace* Schema = nullptr;

 private:
  QString FSchemaName;
};
