// The SQLite row of the engine conformance table: a database file in the test's scratch folder.

#include "EngineConformance.h"
#include "ZDbcSqLite.h"

#include <QDir>
#include <QFileInfo>

namespace {

TEngineUnderTest SQLiteEngine() {
  TEngineUnderTest e;
  e.Name = "SQLite";
  e.Protocol = QStringLiteral("sqlite-3");
  e.Settings = [](TZConnectionInfo& info, const QString& scratchDir) {
    info.Database = QDir(scratchDir).filePath(QStringLiteral("conformance.db"));
    if (!QFileInfo::exists(info.Database)) CreateSQLiteDatabase(info.Database, QString(), QString());
    info.User = QStringLiteral("tester");
    // SQLite asks for none; one is given so the monitor case can look for it.
    info.Password = QStringLiteral("pw-Conformance-Secret");
    return true;
  };
  e.SelectOne = QStringLiteral("select 1");
  e.SeriesSQL = [](int rows) {
    return QStringLiteral("with recursive s(n) as (select 1 union all select n + 1 from s where n < ") +
           QString::number(rows) + QStringLiteral(") select n as N, printf('%0200d', n) as T from s");
  };
  e.LongSQL = QStringLiteral(
      "with recursive n(i) as (select 1 union all select i + 1 from n) select count(*) from n");
  e.Types = {{"integer", "1"},          {"bigint", "9000000000"}, {"real", "1.5"},
             {"numeric(10,2)", "2.25"}, {"varchar(20)", "'abc'"}, {"text", "'long text'"},
             {"date", "'2024-01-02'"},  {"time", "'10:11:12'"},   {"timestamp", "'2024-01-02 10:11:12'"},
             {"boolean", "1"},          {"blob", "x'0102'"}};
  return e;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(SQLite, EngineConformance, ::testing::Values(SQLiteEngine()), EngineConformanceName);
