// The object tree over a PostgreSQL schema of 10,000 tables: the time from opening the schema's
// "Tables" node (one catalog query for the list, then a node per table) until the tree can paint
// again, and the time of a refresh that keeps the node open. The tree works on the GUI thread, so
// these are the times the window does not answer. Needs the server of scripts/services/postgresql
// (DB2PCP_TEST_PG_*); the schema "a7_tree_bench" is made for the run and dropped afterwards, so that
// the tests sharing the database do not read 10,000 tables.

#include "PgBenchSupport.h"
#include "GridBenchSupport.h"
#include "DBACoreEngine.h"
#include "DBACoreHost.h"
#include "PgDatabase.h"
#include "PgSQLClassManager.h"
#include "cxMetaObjectTreeList.h"
#include "uConnectionOptions.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kTables = 10000;
const QString kSchema = QStringLiteral("a7_tree_bench");

struct TConnected {
  std::unique_ptr<TDBACoreClassManager> Manager{CreateClassManager(TPgClassManager::ClassRef())};
  TOwned<TPgDatabase> Database;
  TMetaObject* Schema = nullptr;

  bool Open(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("DB2PCP_TEST_PG_HOST")) {
      state.SkipWithError("no PostgreSQL test server (DB2PCP_TEST_PG_HOST)");
      return false;
    }
    SetCurrentClassManager(Manager.get());
    Database = MakeOwned<TPgDatabase>();
    TConnectionOptions* options = Database->GetHost()->GetConnectionOptions();
    SetPostgreSQLBenchOptions(options);
    Database->SetObjectName(options->GetDatabase());
    Database->Connect();
    QString count;
    Database->GetHost()->GetSingleValue(
        QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = '%1'").arg(kSchema), count);
    if (count.toInt() != kTables) {
      Database->GetHost()->ExecBatchText(
          QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE;\nCREATE SCHEMA %1;\n"
                         "DO $$ BEGIN FOR i IN 1..%2 LOOP "
                         "EXECUTE format('CREATE TABLE %1.t%s (id integer)', lpad(i::text, 5, '0')); "
                         "END LOOP; END $$;")
              .arg(kSchema)
              .arg(kTables),
          false);
    }
    Database->GetNameSpaces()->Refresh(rfList, TMetadataFilter());
    Schema = static_cast<TMetaObject*>(Database->GetNameSpaces()->FindByName(kSchema));
    if (!Schema) state.SkipWithError("the benchmark schema is missing");
    return Schema != nullptr;
  }
  ~TConnected() {
    if (Database && Database->GetConnected()) {
      // A few hundred tables per statement: dropping all at once would need more locks than one
      // transaction of the test server may hold.
      for (int first = 1; first <= kTables; first += 500) {
        QStringList names;
        for (int i = first; i < first + 500 && i <= kTables; ++i)
          names << QStringLiteral("%1.t%2").arg(kSchema).arg(i, 5, 10, QLatin1Char('0'));
        Database->GetHost()->ExecBatchText(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(names.join(u',')), false);
      }
      Database->GetHost()->ExecBatchText(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE;").arg(kSchema), false);
      Database->Disconnect();
    }
    Database.reset();
    SetCurrentClassManager(nullptr);
  }
};

void BM_ExpandTenThousandTables(benchmark::State& state) {
  EnsureGridApplication("MetaObjectTreeBench");
  TConnected c;
  if (!c.Open(state)) return;
  auto* tables = static_cast<TMetaObjectList*>(c.Schema->FindChildListByItemClass(TMetaTable::ClassRef(), false));
  TcxMetaObjectTreeList tree;
  tree.resize(320, 600);
  tree.AddObjectClass(TMetaTable::ClassRef());
  tree.AddObjectClass(TMetaView::ClassRef());
  tree.show();
  qint64 lastExpand = 0, lastRefresh = 0, lastRead = 0;
  int shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Unread again: the expand runs the catalog query.
    tables->Clear();
    tables->ResetRefreshTime(false);
    tree.collapseAll();
    if (tree.GetRootObject() == c.Schema)
      tree.Rebuild();
    else
      tree.SetRootObject(c.Schema);
    QTreeWidgetItem* node = tree.topLevelItem(0);
    state.ResumeTiming();

    QElapsedTimer timer;
    timer.start();
    node->setExpanded(true);
    QApplication::processEvents();
    lastExpand = timer.elapsed();
    shown = node->childCount();

    timer.restart();
    tree.RefreshMetadata();
    QApplication::processEvents();
    lastRefresh = timer.elapsed();

    // The same list read again without a tree: what the catalog and the object model cost alone.
    state.PauseTiming();
    timer.restart();
    tables->Refresh(rfList, TMetadataFilter());
    lastRead = timer.elapsed();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["tables_shown"] = shown;
  state.counters["expand_ms"] = double(lastExpand);
  state.counters["refresh_ms"] = double(lastRefresh);
  state.counters["read_ms"] = double(lastRead);
  std::printf("Opening the Tables node of %d tables took %lld ms (one catalog query, %d nodes); a refresh "
              "keeping it open %lld ms; reading the list again without a tree %lld ms\n",
              kTables, static_cast<long long>(lastExpand), shown, static_cast<long long>(lastRefresh),
              static_cast<long long>(lastRead));
}
BENCHMARK(BM_ExpandTenThousandTables)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
