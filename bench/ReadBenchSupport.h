#pragma once
// The read loops the table-read benchmarks share: the driver's own result set, the engine query
// and the forward-only engine dataset over one connection, each reading every column of every
// row, with the counters they report (rows per second, resident memory before and the peak growth
// during the read). A benchmark names its statement, its row count and how to connect.

#include "BenchMemory.h"
#include "ZeosConnection.h"

#include <QElapsedTimer>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

using TBenchConnect = std::function<TOwned<TZeosConnection>()>;

// The settings of a test server from the environment: <prefix>_HOST, _PORT, _DATABASE, _USER and
// _PASSWORD (scripts/services/<name> env). No host means no server: the benchmark is skipped.
inline bool ServerInfo(benchmark::State& state, const QString& protocol, const QString& prefix,
                       TZConnectionInfo& info) {
  const auto value = [&prefix](const char* name) { return qEnvironmentVariable(qPrintable(prefix + name)); };
  info.Protocol = protocol;
  info.HostName = value("_HOST");
  info.Port = value("_PORT").toInt();
  info.Database = value("_DATABASE");
  info.User = value("_USER");
  info.Password = value("_PASSWORD");
  if (!info.HostName.isEmpty()) return true;
  state.SkipWithError(qPrintable(prefix + QStringLiteral("_HOST is not set (scripts/services)")));
  return false;
}

// An engine connection with the settings, connected; a server module's own connection class where
// the module's code (its bulk loader, say) needs it.
template <typename TConnection = TZeosConnection>
inline TOwned<TConnection> ConnectEngine(const TZConnectionInfo& info) {
  auto c = MakeOwned<TConnection>();
  c->SetProtocol(info.Protocol);
  c->SetHost(info.HostName);
  c->SetPort(info.Port);
  c->SetDatabase(info.Database);
  c->SetUserName(info.User);
  c->SetPassword(info.Password);
  c->Connect();
  return c;
}

// The fastest iteration of a read, in seconds, over every run of its benchmark (repetitions
// included): the figure a benchmark compares the read paths by, since other processes on the
// machine make single iterations noisy.
class TFastestRead {
 public:
  void Start() { FTimer.start(); }
  void Stop() {
    const double seconds = double(FTimer.nsecsElapsed()) / 1e9;
    if (FSeconds == 0 || seconds < FSeconds) FSeconds = seconds;
  }
  double Seconds() const { return FSeconds; }

 private:
  QElapsedTimer FTimer;
  double FSeconds = 0;
};

// Prints the read's fastest time against the baseline's and their ratio.
// Runs one psql command against the server of the connection info (the baselines of the
// benchmarks). Answers psql's error output, empty when it succeeded.
inline QString RunPsql(const TZConnectionInfo& info, const QString& command) {
  QProcess psql;
  QStringList env = QProcess::systemEnvironment();
  env << QStringLiteral("PGPASSWORD=") + info.Password;
  psql.setEnvironment(env);
  psql.start(QStringLiteral("psql"),
             {QStringLiteral("-h"), info.HostName, QStringLiteral("-p"), QString::number(info.Port),
              QStringLiteral("-U"), info.User, QStringLiteral("-d"), info.Database, QStringLiteral("-v"),
              QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"), command});
  psql.waitForFinished(-1);
  if (psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0) return QString();
  const QString error = QString::fromLocal8Bit(psql.readAllStandardError());
  return error.isEmpty() ? QStringLiteral("psql failed") : error;
}

inline void PrintReadRatio(const char* read, const TFastestRead& time, const char* baseline,
                           const TFastestRead& baselineTime, double goal) {
  if (time.Seconds() <= 0 || baselineTime.Seconds() <= 0) return;
  std::printf("%s %.3f s, %s %.3f s: ratio %.2f (goal <= %.1f)\n", read, time.Seconds(), baseline,
              baselineTime.Seconds(), time.Seconds() / baselineTime.Seconds(), goal);
  std::fflush(stdout);
}

inline void ReportRead(benchmark::State& state, qint64 rows, qint64 expectedRows, double rssBefore) {
  if (state.iterations() > 0 && rows / qint64(state.iterations()) != expectedRows)
    state.SkipWithError("wrong row count");
  state.counters["rows_per_second"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
  state.counters["rss_before_MB"] = rssBefore / 1024;
  state.counters["peak_growth_MB"] = (StatusKB("VmHWM") - rssBefore) / 1024;
}

// The driver's result set of a statement answering (id integer, name text, amount float): a typed
// getter per value.
inline void DriverRead(benchmark::State& state, IZConnection& connection, const QString& sql,
                       qint64 expectedRows, TFastestRead* fastest = nullptr) {
  const double before = StatusKB("VmRSS");
  ResetPeak();
  qint64 rows = 0;
  TFastestRead own;
  TFastestRead& time = fastest ? *fastest : own;
  for (auto _ : state) {
    time.Start();
    auto rs = connection.ExecuteQuery(sql);
    while (rs->Next()) {
      benchmark::DoNotOptimize(rs->GetLong(0));
      benchmark::DoNotOptimize(rs->GetString(1));
      benchmark::DoNotOptimize(rs->GetDouble(2));
      ++rows;
    }
    time.Stop();
  }
  ReportRead(state, rows, expectedRows, before);
}

// The engine query the comparison reads with: a forward cursor holding one row, its values read
// where they lie.
inline void EngineQueryRead(benchmark::State& state, const TBenchConnect& connect, const QString& sql,
                            qint64 expectedRows, TFastestRead* fastest = nullptr) {
  TOwned<TZeosConnection> c = connect();
  auto q = c->CreateQuery();
  q->SetSQL(sql);
  const double before = StatusKB("VmRSS");
  ResetPeak();
  qint64 rows = 0;
  TFastestRead own;
  TFastestRead& time = fastest ? *fastest : own;
  for (auto _ : state) {
    time.Start();
    q->Open();
    const int columns = q->GetFieldCount();
    while (!q->GetEof()) {
      for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(q->FieldValueRef(i));
      ++rows;
      q->Next();
    }
    q->Close();
    time.Stop();
  }
  ReportRead(state, rows, expectedRows, before);
}

// The grid dataset read forward only (unidirectional): one record at a time, each field's value
// read where it lies.
inline void EngineDatasetRead(benchmark::State& state, const TBenchConnect& connect, const QString& sql,
                              qint64 expectedRows, TFastestRead* fastest = nullptr) {
  TOwned<TZeosConnection> c = connect();
  auto d = c->CreateDataset();
  d->SetSQL(sql);
  d->SetUniDirectional(true);
  const double before = StatusKB("VmRSS");
  ResetPeak();
  qint64 rows = 0;
  TFastestRead own;
  TFastestRead& time = fastest ? *fastest : own;
  for (auto _ : state) {
    time.Start();
    d->Execute(emOpen);
    if (d->HasError()) {
      state.SkipWithError(d->GetLastErrorMessage().toStdString().c_str());
      return;
    }
    TDataSet* data = d->GetNativeDataset();
    const int columns = data->FieldCount();
    for (; !data->Eof(); data->Next()) {
      for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(data->Fields(i)->ValueRef());
      ++rows;
    }
    d->Close();
    time.Stop();
  }
  ReportRead(state, rows, expectedRows, before);
}

// A table of a test server that the read benchmarks of that server share: made once per run
// (Make, on a driver connection) when the first of them runs.
struct TServerTable {
  QString Protocol;
  // The environment variables' prefix (ServerInfo).
  QString EnvPrefix;
  QString Select;
  qint64 Rows = 0;
  std::function<void(IZConnection&)> Make;
  bool Made = false;
};

// The server's settings with the table made; false (the benchmark skipped) without a server.
inline bool PrepareServerTable(benchmark::State& state, TServerTable& table, TZConnectionInfo& info) {
  if (!ServerInfo(state, table.Protocol, table.EnvPrefix, info)) return false;
  if (!table.Made) {
    table.Make(*DriverManager().GetConnection(info));
    table.Made = true;
  }
  return true;
}

enum class TReadPath { rpDriver, rpEngineQuery, rpEngineDataset };

// Reads the server's table along one path.
inline void ServerRead(benchmark::State& state, TServerTable& table, TReadPath path) {
  TZConnectionInfo info;
  if (!PrepareServerTable(state, table, info)) return;
  const TBenchConnect connect = [&info] { return ConnectEngine(info); };
  switch (path) {
    case TReadPath::rpDriver:
      DriverRead(state, *DriverManager().GetConnection(info), table.Select, table.Rows);
      break;
    case TReadPath::rpEngineQuery:
      EngineQueryRead(state, connect, table.Select, table.Rows);
      break;
    case TReadPath::rpEngineDataset:
      EngineDatasetRead(state, connect, table.Select, table.Rows);
      break;
  }
}

// Registers the driver, engine query and engine dataset reads of a server's table as
// <prefix>DriverRead, <prefix>EngineQueryRead and <prefix>EngineDatasetRead; true, for a static
// registration after the table's own baseline.
inline bool RegisterServerReads(const std::string& prefix, TServerTable& table) {
  const std::pair<const char*, TReadPath> paths[] = {{"DriverRead", TReadPath::rpDriver},
                                                     {"EngineQueryRead", TReadPath::rpEngineQuery},
                                                     {"EngineDatasetRead", TReadPath::rpEngineDataset}};
  for (const auto& [name, path] : paths)
    benchmark::RegisterBenchmark(
        (prefix + name).c_str(),
        [&table, path = path](benchmark::State& state) { ServerRead(state, table, path); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  return true;
}
