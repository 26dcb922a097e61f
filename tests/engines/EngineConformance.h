#pragma once
// One table of behaviour every driver of the driver layer shows through the engine adapter:
// connect and disconnect; start, commit, roll back and in-transaction; NULLs of every type; field
// look-up by name without regard to case; monitor traces; a forward-only read of 200,000 rows with
// flat memory; cancel of a long statement from a second thread.
//
// A driver joins with one row: a TEngineUnderTest in tests/engines/<Driver>ConformanceTest.cpp,
// handed to INSTANTIATE_TEST_SUITE_P(<Driver>, EngineConformance, ::testing::Values(...),
// EngineConformanceName). The cases themselves are in EngineConformance.cpp.

#include "ZDbcIntfs.h"
#include "ZeosConnection.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// One column type of the dialect and a literal of it that is not NULL.
struct TConformanceType {
  QString TypeName;
  QString Literal;
};

struct TEngineUnderTest {
  // The row's name in test names ("SQLite", "PostgreSQL").
  std::string Name;
  QString Protocol;
  // Fills the connection settings (host, port, database, user, password, property lines) from the
  // environment. scratchDir is an empty folder of this test, for engines that keep a file. False
  // when the environment names no server: the test is skipped, or fails under CI=true.
  std::function<bool(TZConnectionInfo& info, const QString& scratchDir)> Settings;
  // Answers one row with the integer 1 in its only column.
  QString SelectOne;
  // Answers rows N = 1 .. rows in order, each with a column T of 200 characters of text.
  std::function<QString(int rows)> SeriesSQL;
  // Runs far longer than a test (a minute or more) unless it is cancelled.
  QString LongSQL;
  // The column types of the dialect, with a literal of each.
  std::vector<TConformanceType> Types;
};

// The row's name, for the names of its tests.
std::string EngineConformanceName(const ::testing::TestParamInfo<TEngineUnderTest>& info);

// The value of an environment variable; empty when it is not set.
QString EnvironmentValue(const char* variable);

class EngineConformance : public ::testing::TestWithParam<TEngineUnderTest> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A connected engine connection on the monitor (may be null), with the row's settings.
  TOwned<TZeosConnection> Connect(TEngSQLMonitor* monitor = nullptr);
  // A table name of this test, unique among the processes sharing a server; dropped at the end.
  QString NewTableName();
  // A new table (NewTableName) of an integer k and one column c0, c1, ... of each of the row's
  // types, holding rows k = 1 .. rows with the types' literals, but NULLs in row nullRow; names
  // is the list of the type columns ("c0,c1,...").
  QString NewTypesTable(TZeosConnection& c, int rows, int nullRow, QString& names);
  const TZConnectionInfo& Info() const { return FInfo; }

 private:
  QTemporaryDir FScratch;
  TZConnectionInfo FInfo;
  QStringList FTables;
};
