#pragma once
// What the benchmarks against the DB2 stand-in share: the stand-in (the PostgreSQL database shaped
// like DB2 that scripts/services/postgresql makes) as an ODBC data source of this process, reached
// through the DB2 engine as the program reaches DB2; a SQLite source file; and the plain forward
// read of both sides that a comparison is measured against.
//
// The benchmarks start nothing themselves: the stand-in's server comes from the environment that
// scripts/services/postgresql env gives (DB2PCP_TEST_PG_HOST, _PORT, _USER, _PASSWORD and
// DB2PCP_TEST_DB2_DATABASE).

#include "DB2Connection.h"
#include "PlainReadLoop.h"
#include "ZeosConnection.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

inline QString StandInSetting(const char* name) {
  return qEnvironmentVariable(name);
}

// The variables the stand-in needs, or the first one missing.
inline QString MissingStandInSetting() {
  for (const char* name :
       {"DB2PCP_TEST_PG_HOST", "DB2PCP_TEST_PG_PORT", "DB2PCP_TEST_PG_USER", "DB2PCP_TEST_DB2_DATABASE"})
    if (StandInSetting(name).isEmpty()) return QString::fromLatin1(name);
  return QString();
}

// A folder of this process for the ODBC configuration and whatever else a benchmark writes.
inline QTemporaryDir& StandInWork() {
  static QTemporaryDir dir;
  return dir;
}

// The stand-in as the ODBC data source of the name, in a throwaway odbcinst.ini and odbc.ini of
// this process and its children (the machine's ODBC configuration is not read): the PostgreSQL ODBC
// driver with a server cursor read in blocks, Booleans as Booleans, as the tests' stand-in is
// configured, and the extra lines given. False when the files cannot be written. The cursor gives
// 4000 rows a round trip by default (the tests' 1000): the driver's work per row is less, and the
// rows it holds stay a few hundred kilobytes; the driver holds a round trip's rows whole, so wide
// rows want fewer.
//
// The driver manager (unixODBC) keeps the settings it read for a data source for 20 seconds or more
// (it drops one stale setting per look-up): a data source configured anew under the same name in
// one run may keep its old settings, the number of rows a round trip among them. Other settings
// take another name of data source.
inline bool ConfigureStandInDataSource(const QString& dataSource, const QString& extraLines = QString(),
                                       int rowsPerFetch = 4000) {
  QFile driver(StandInWork().filePath(QStringLiteral("odbcinst.ini")));
  QFile sources(StandInWork().filePath(QStringLiteral("odbc.ini")));
  if (!driver.open(QIODevice::WriteOnly) || !sources.open(QIODevice::WriteOnly)) return false;
  driver.write("[db2pcp DB2 stand-in]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n");
  sources.write(QStringLiteral("[%1]\nDriver=db2pcp DB2 stand-in\nServername=%2\nPort=%3\nDatabase=%4\n"
                               "BoolsAsChar=0\nUseDeclareFetch=1\nFetch=%5\n%6")
                    .arg(dataSource, StandInSetting("DB2PCP_TEST_PG_HOST"),
                         StandInSetting("DB2PCP_TEST_PG_PORT"), StandInSetting("DB2PCP_TEST_DB2_DATABASE"),
                         QString::number(rowsPerFetch), extraLines)
                    .toUtf8());
  qputenv("ODBCSYSINI", QFile::encodeName(StandInWork().path()));
  qputenv("ODBCINI", QFile::encodeName(sources.fileName()));
  return true;
}

// Readies a benchmark's sides on the stand-in: its data source configured (with the extra lines
// given), then make() run; what went wrong, or empty.
template <typename TMake>
QString ReadyStandInSides(const QString& dataSource, TMake make, const QString& extraLines = QString()) {
  const QString missing = MissingStandInSetting();
  if (!missing.isEmpty())
    return missing + QStringLiteral(
                         " is not set: start the stand-in's server with scripts/services/postgresql and "
                         "eval \"$(scripts/services/postgresql env)\"");
  if (!ConfigureStandInDataSource(dataSource, extraLines)) return QStringLiteral("cannot write the ODBC configuration");
  try {
    make();
  } catch (const Exception& e) {
    return QStringLiteral("cannot make the two sides: ") + e.Message();
  }
  return QString();
}

// A benchmark's sides (a structure with an Error text), readied once by make(sides) on the
// stand-in's data source (with the extra lines given); the error says what went wrong.
template <typename TSides, typename TMake>
TSides& StandInSidesOnce(const QString& dataSource, TMake make, const QString& extraLines = QString()) {
  static TSides* sides = [&] {
    auto* made = new TSides;
    made->Error = ReadyStandInSides(dataSource, [&] { make(*made); }, extraLines);
    return made;
  }();
  return *sides;
}

// The stand-in is PostgreSQL: the DB2-only clauses of read-only SELECTs and of a savepoint are
// dropped.
inline QString StandInFilter(const QString& sql) {
  static const QRegularExpression tail(
      QStringLiteral("(\\s+FOR\\s+(FETCH|READ)\\s+ONLY)?(\\s+WITH\\s+UR)?\\s*$"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression savepoint(
      QStringLiteral("^(\\s*SAVEPOINT\\s+\\w+)\\s+ON\\s+ROLLBACK\\s+RETAIN\\s+CURSORS\\s*$"),
      QRegularExpression::CaseInsensitiveOption);
  QString text = sql;
  text.replace(savepoint, QStringLiteral("\\1"));
  return text.remove(tail);
}

// A DB2 engine connection to the stand-in's data source, connected.
inline TOwned<TDB2Connection> ConnectStandIn(const QString& dataSource) {
  auto c = MakeOwned<TDB2Connection>();
  c->SetStatementFilter(StandInFilter);
  c->SetDatabase(dataSource);
  c->SetUserName(StandInSetting("DB2PCP_TEST_PG_USER"));
  c->SetPassword(StandInSetting("DB2PCP_TEST_PG_PASSWORD"));
  c->Connect();
  return c;
}

inline TOwned<TZeosConnection> ConnectSQLiteSource(const QString& file) {
  auto c = MakeOwned<TZeosConnection>();
  c->SetProtocol(QStringLiteral("sqlite-3"));
  c->SetDatabase(file);
  c->Connect();
  return c;
}

// A forward-only, read-only dataset of the statement, open, as the compare operation opens each side.
inline TOwned<TEngDataset> OpenSide(TEngConnection* c, const QString& sql) {
  TOwned<TEngDataset> d = c->CreateDataset();
  d->SetSQLText(sql);
  d->SetUniDirectional(true);
  d->SetEditable(false);
  d->Open();
  d->CheckError();
  return d;
}

// Reads every value of every row of one side forward, as the comparison reads it; the rows read.
inline qint64 ReadSide(TEngConnection* c, const QString& sql) {
  auto d = OpenSide(c, sql);
  return ReadEveryValue(d->GetNativeDataset());
}

// One side read as the comparison's readers take its rows: straight into records of their own
// (ReadEveryRecordInto); the rows read.
inline qint64 ReadSideRecords(TEngConnection* c, const QString& sql) {
  auto d = OpenSide(c, sql);
  return ReadEveryRecordInto(d->GetNativeDataset());
}

// Both sides read so, one after the other; the rows read.
inline qint64 ReadBothSides(TEngConnection* source, const QString& sourceSelect, TEngConnection* target,
                            const QString& targetSelect) {
  return ReadSide(source, sourceSelect) + ReadSide(target, targetSelect);
}
