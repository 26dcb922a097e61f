#pragma once
// A test on the loopback MariaDB server: the MySQL kind made current, a server object and the test
// database connected under it; a subclass runs its fixture SQL in SetUp and its cleanup SQL in
// TearDown, and may connect a second (scratch) database of the same server.

#include <gtest/gtest.h>

#include "MyMetaSupport.h"
#include "RealConnections.h"

class TMyServerFixture : public ::testing::Test {
 protected:
  // The statements that make and drop the fixture.
  virtual QString SetUpSQL() = 0;
  virtual QString TearDownSQL() = 0;

  void SetUp() override {
    if (!HasMySQLTestServer()) GTEST_SKIP() << "no MariaDB test server";
    Server = MakeOwned<TMyServer>();
    Database = Connect(MySQLTestDatabase());
    Exec(SetUpSQL());
  }
  void TearDown() override {
    if (!Database) return;
    Exec(TearDownSQL());
    if (Scratch) Scratch->Disconnect();
    Scratch.reset();
    Database->Disconnect();
    Database.reset();
    Server.reset();
  }
  // The named database, as the test account or as the account given.
  TOwned<TMyDatabase> Connect(const QString& name, const QString& login = QString(),
                              const QString& password = QString()) {
    TOwned<TMyDatabase> database = MakeOwned<TMyDatabase>();
    database->SetParent(Server.get());
    TConnectionOptions* options = database->GetHost()->GetConnectionOptions();
    SetMySQLTestOptions(options);
    options->SetDatabase(name);
    if (!login.isEmpty()) {
      options->SetLogin(login);
      options->SetPassword(password);
    }
    database->AssignServerName(name);
    database->Connect();
    return database;
  }
  void Exec(const QString& sql) { Database->GetHost()->ExecBatchText(sql, false); }
  // The first column of the query's last row, as text; empty without rows.
  QString Value(const QString& sql) {
    QString value;
    Database->GetHost()->QueryForEach(
        sql, 0, [&value](TEngQuery* query, int) { query->GetFieldAsStringByIndex(0, value); });
    return value;
  }

  // The test database's tables refreshed, then the named one loaded fully; null when none is.
  TMyTable* LoadTable(const QString& name) {
    TMetaObjectList* tables = static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace())->GetTables();
    tables->Refresh(rfRows, TMetadataFilter());
    auto* table = dynamic_cast<TMyTable*>(tables->FindObject(name));
    if (table) table->RefreshFully();
    return table;
  }

  TMyKindScope Kind;
  TOwned<TMyServer> Server;
  TOwned<TMyDatabase> Database;
  TOwned<TMyDatabase> Scratch;
};
