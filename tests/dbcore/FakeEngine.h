#pragma once
// A tiny in-memory engine for the engine-neutral logic only (statement counts, error indexes,
// reconnect bounds, masking, cancelling). It understands a handful of statement shapes:
//   ROWS <n>             n rows (ID, NAME), generated as they are fetched
//   SELECT ...           a result registered with TFakeServer::Results, else one row (1)
//   FAIL <message>       raises EDatabaseError with the message
//   LOST                 raises ELostConnection
//   REFUSE <message>     raises the "not run" error TFakeDataset lets execute instead
//   WAIT                 blocks until cancelled, then raises EDatabaseError "interrupted"
//   anything else        runs without result set, 1 row affected
// Every statement that reaches the engine is logged on the shared server.

#include "DBACoreHost.h"

#include <QStringList>

#include <condition_variable>
#include <map>
#include <mutex>

struct TFakeResult {
  std::vector<TEngColumn> Columns;
  std::vector<TDataRecord> Rows;
};

struct TFakeServer {
  QStringList Log;
  std::map<QString, TFakeResult> Results;
  int ConnectFailures = 0;  // how many Connect calls fail before one succeeds
  int ConnectCalls = 0;
  int PingCalls = 0;
  bool Alive = true;
  qint64 Clock = 100000;
  qint64 RowsFetched = 0;
  std::mutex Lock;
  std::condition_variable Waiting;
  bool WaitStarted = false;
  bool Interrupted = false;
};

inline TFakeServer* gFakeServer = nullptr;

VG_DECLARE_EXCEPTION(EFakeNotRun, EDatabaseError);

class TFakeCursor : public TEngCursor {
 public:
  explicit TFakeCursor(TFakeServer* server) : FServer(server) {}
  bool Fetch(TDataRecord& values) override {
    if (Generated >= 0) {
      if (FNext >= Generated) return false;
      ++FNext;
      ++FServer->RowsFetched;
      values[0] = qint64(FNext);
      values[1] = QStringLiteral("name %1").arg(FNext);
      return true;
    }
    if (FNext >= int(Rows.size())) return false;
    values = Rows[size_t(FNext++)];
    return true;
  }
  int Generated = -1;
  std::vector<TDataRecord> Rows;

 private:
  TFakeServer* FServer;
  int FNext = 0;
};

class TFakeConnection : public TEngConnection {
  VG_CLASS(TFakeConnection, TEngConnection)
 public:
  explicit TFakeConnection(TEngSQLMonitor* monitor = nullptr)
      : TEngConnection(monitor), FServer(gFakeServer) {}

  bool GetConnected() const override { return FConnected; }
  bool Ping() const override {
    ++FServer->PingCalls;
    return FServer->Alive;
  }
  bool GetAutoCommit() const override { return true; }
  void SetAutoCommit(bool) override {}
  void StartTransaction() override { FInTransaction = true; }
  bool InTransaction() const override { return FInTransaction; }
  void Commit() override { FInTransaction = false; }
  void Rollback() override { FInTransaction = false; }
  bool CanCancelQuery() const override { return CanCancel; }
  TEngQueryKillerClass GetQueryKillerClass() const override { return KillerClass; }
  void GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) override {
    text = QStringLiteral("Fake 12.1.3");
    major = 12;
    minor = 1;
    release = 3;
    build = 0;
  }
  qint64 GetSessionID() override { return 42; }

  std::unique_ptr<TEngCursor> ExecuteCursor(const QString& sql, const TParams* params) override {
    FServer->Log.append(sql);
    auto cursor = std::make_unique<TFakeCursor>(FServer);
    const QString verb = sql.section(u' ', 0, 0).toUpper();
    const QString rest = sql.section(u' ', 1);
    if (verb == "FAIL") throw EDatabaseError(rest);
    if (verb == "REFUSE") throw EFakeNotRun(rest);
    if (verb == "LOST") throw ELostConnection(QStringLiteral("server closed the connection"));
    if (verb == "WAIT") {
      std::unique_lock<std::mutex> lock(FServer->Lock);
      FServer->WaitStarted = true;
      FServer->Waiting.notify_all();
      FServer->Waiting.wait(lock, [this] { return FServer->Interrupted; });
      throw EDatabaseError(QStringLiteral("interrupted"));
    }
    if (verb == "ROWS") {
      cursor->Generated = rest.toInt();
      cursor->Columns = {{"ID", ftLargeint}, {"NAME", ftWideString, 20}};
      return cursor;
    }
    if (verb == "SELECT") {
      const auto found = FServer->Results.find(sql);
      if (found != FServer->Results.end()) {
        cursor->Columns = found->second.Columns;
        cursor->Rows = found->second.Rows;
      } else {
        cursor->Columns = {{"VALUE", ftInteger}};
        TDataRecord row{1};
        if (params && params->Count() > 0) row[0] = params->Items(0)->Value();
        cursor->Rows = {row};
      }
      return cursor;
    }
    cursor->RowsAffected = 1;
    return cursor;
  }
  void CancelRunningStatement() override {
    std::lock_guard<std::mutex> lock(FServer->Lock);
    FServer->Interrupted = true;
    FServer->Waiting.notify_all();
  }

  bool CanCancel = false;
  TEngQueryKillerClass KillerClass = TEngQueryKillerClass::Of<TNullQueryKiller>();

 protected:
  void DoConnect() override {
    ++FServer->ConnectCalls;
    FServer->Log.append(QStringLiteral("<connect>"));
    if (FServer->ConnectFailures > 0) {
      --FServer->ConnectFailures;
      throw EDatabaseError(QStringLiteral("cannot reach the server"));
    }
    FConnected = true;
    FServer->Alive = true;
  }
  void DoDisconnect() override {
    FServer->Log.append(QStringLiteral("<disconnect>"));
    FConnected = false;
  }
  TEngConnectionClass GetConnectionClass() const override {
    return TEngConnectionClass::Of<TFakeConnection>();
  }
  qint64 GetTickCount() const override { return FServer->Clock; }

 private:
  TFakeServer* FServer;
  bool FConnected = false;
  bool FInTransaction = false;
};

// A dataset that knows the fake engine's "not run" error.
class TFakeDataset : public TEngDataset {
  VG_CLASS(TFakeDataset, TEngDataset)
 public:
  using TEngDataset::TEngDataset;
  bool IsNotExecutedError(const Exception& error) const override {
    return dynamic_cast<const EFakeNotRun*>(&error) != nullptr;
  }
};

// Sets up a shared server for one test.
class FakeEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { gFakeServer = &Server; }
  void TearDown() override { gFakeServer = nullptr; }
  TOwned<TFakeConnection> Connected() {
    auto connection = MakeOwned<TFakeConnection>();
    connection->Connect();
    Server.Log.clear();
    return connection;
  }
  TFakeServer Server;
};
