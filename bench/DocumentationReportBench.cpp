// The documentation report of an SQLite database of many tables (each of six columns, a primary
// key, an index and a foreign key to the table before it), written as HTML pages and as one PDF
// file. Each benchmark reports the time, the pages written and the peak resident memory growth
// during the run, in all and per table: the figure per table stays flat from 500 to 2,000 tables
// (the document grows with the database, nothing grows with the square of it, and each HTML page's
// rendering is freed once the page is saved).

#include "BenchMemory.h"
#include "DBASQLiteConnection.h"
#include "SQLiteClassManager.h"
#include "SQLiteDatabaseReport.h"
#include "SlConnectionOptions.h"
#include "SlDatabase.h"
#include "ZDbcSqLite.h"
#include "cSynEditTextExport.h"
#include "uPDFReportWriter.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

QApplication* Application() {
  static int argc = 1;
  static char name[] = "DocumentationReportBench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return &app;
}

// A database file of the given number of tables, made once per count.
QString DatabaseOf(int tables) {
  static QTemporaryDir dir;
  static std::map<int, QString> made;
  auto it = made.find(tables);
  if (it != made.end()) return it->second;
  const QString path = dir.filePath(QStringLiteral("tables_%1.db").arg(tables));
  CreateSQLiteDatabase(path, QString(), QString());
  auto connection = MakeOwned<TSlConnection>();
  connection->SetDatabase(path);
  connection->Connect();
  QString script = QStringLiteral("BEGIN;\n");
  for (int i = 0; i < tables; ++i) {
    script +=
        QStringLiteral(
            "CREATE TABLE t%1 (id INTEGER PRIMARY KEY, name TEXT NOT NULL COLLATE NOCASE, amount "
            "NUMERIC(12,2) "
            "CHECK (amount >= 0), created TEXT DEFAULT CURRENT_TIMESTAMP, note TEXT, parent INTEGER%2);\n"
            "CREATE INDEX t%1_name ON t%1(name);\n")
            .arg(i)
            .arg(i > 0 ? QStringLiteral(" REFERENCES t%1(id)").arg(i - 1) : QString());
  }
  script += QStringLiteral("COMMIT;\n");
  connection->RunScriptText(script);
  made[tables] = path;
  return path;
}

enum TFormat { fmHtml, fmPdf };

void RunReport(benchmark::State& state, TFormat format) {
  Application();
  const int tables = int(state.range(0));
  const QString path = DatabaseOf(tables);
  auto manager = CreateClassManager(TSQLiteClassManager::ClassRef());
  SetCurrentClassManager(manager.get());
  int pages = 0;
  double growthKB = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TOwned<TMetaDatabase> database(static_cast<TMetaDatabase*>(TSlDatabase::ClassRef()->Create(nullptr)));
    static_cast<TSlConnectionOptions*>(database->GetConnectionOptions())->SetDatabase(path);
    database->GetHost()->Connect(true);
    QTemporaryDir out;
    ResetPeak();
    const double before = StatusKB("VmRSS");
    state.ResumeTiming();
    TSQLiteDatabaseReport report;
    report.ReportedObject = database.get();
    report.RootPageName = QStringLiteral("bench");
    report.OutputFolder = out.path();
    if (format == fmHtml) {
      THTMLReportWriter writer(TSynHTMLExporter::Create);
      report.Build(&writer);
    } else {
      TPDFReportWriter writer;
      report.Build(&writer);
    }
    pages = report.Document.Pages.Count();
    growthKB = StatusKB("VmHWM") - before;
    state.PauseTiming();
    database->GetHost()->SetConnected(false);
    state.ResumeTiming();
  }
  SetCurrentClassManager(nullptr);
  state.counters["pages"] = pages;
  state.counters["peak_growth_MB"] = growthKB / 1024;
  state.counters["KB_per_table"] = growthKB / tables;
  std::printf("%s report of %d tables: %d pages, peak memory growth %.1f MB (%.1f KB per table)\n",
              format == fmHtml ? "HTML" : "PDF", tables, pages, growthKB / 1024, growthKB / tables);
}

void BM_HtmlReport(benchmark::State& state) {
  RunReport(state, fmHtml);
}

void BM_PdfReport(benchmark::State& state) {
  RunReport(state, fmPdf);
}

}  // namespace

BENCHMARK(BM_HtmlReport)->Arg(500)->Arg(2000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_PdfReport)->Arg(500)->Arg(2000)->Unit(benchmark::kSecond)->Iterations(1);
