// The object selection frame over 10,000 objects in two schemas, grouped by schema as the
// "Select objects" dialog shows a large catalog: the time to build the frame with every row and
// show it, and the time of "Mark all" with every row reloaded. The frame is built on the GUI thread,
// so these times are how long the user waits before the dialog answers.

#include "GridBenchSupport.h"
#include "fruCoreGridPresentation.h"
#include "fruSelectVGObjects.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <benchmark/benchmark.h>

namespace {

constexpr int kObjects = 10000;

class TBenchTable : public TVGObject {
  VG_OBJECT(TBenchTable, TVGObject)
 public:
  using TVGObject::TVGObject;
};

class TBenchTables : public TVGObjectList {
  VG_OBJECT(TBenchTables, TVGObjectList)
 public:
  explicit TBenchTables(TVGObject* parent = nullptr) : TVGObjectList(parent) {
    SetItemClass(TBenchTable::ClassRef());
  }
};

// Two schemas of 5,000 tables each; the second repeats the first one's names.
struct TCatalog {
  TOwned<TVGObject> Schemas[2] = {TOwned<TVGObject>(new TVGObject()), TOwned<TVGObject>(new TVGObject())};
  TOwned<TBenchTables> Tables[2];
  TOwned<TVGUnion> All{new TVGUnion()};
  TCatalog() {
    All->SetListClass(TVGObjectList::ClassRef());
    for (int s = 0; s < 2; ++s) {
      Schemas[s]->SetObjectName(QStringLiteral("schema_%1").arg(s));
      Tables[s].reset(new TBenchTables(Schemas[s].get()));
      Tables[s]->BeginUpdate();
      for (int i = 0; i < kObjects / 2; ++i)
        Tables[s]->AddNew()->SetObjectName(QStringLiteral("table_%1").arg(i, 5, 10, QLatin1Char('0')));
      Tables[s]->EndUpdate();
      All->AddMember(Tables[s].get());
    }
  }
};

void BM_SelectObjectsFrame(benchmark::State& state) {
  EnsureGridApplication("SelectObjectsFrameBench");
  TCatalog catalog;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    auto* frame = CreateFrame<TfrmSelectVGObjects>(nullptr, nullptr, true, true, false, nullptr,
                                                   GetNullLocalizer(), catalog.All.get());
    frame->resize(640, 480);
    frame->show();
    QCoreApplication::processEvents();
    const double loadMs = double(timer.nsecsElapsed()) / 1e6;
    if (frame->GetPresentation()->GetGrid()->GetModel()->rowCount() != kObjects)
      state.SkipWithError("not every object was loaded");
    timer.restart();
    frame->buMarkAll->click();
    QCoreApplication::processEvents();
    const double markMs = double(timer.nsecsElapsed()) / 1e6;
    if (frame->GetController()->GetMarkedCount() != kObjects)
      state.SkipWithError("not every object was marked");
    // Every row selected and unmarked through the button.
    frame->GetPresentation()->GetGrid()->SelectAll();
    timer.restart();
    frame->buUnmarkSelected->click();
    QCoreApplication::processEvents();
    const double unmarkMs = double(timer.nsecsElapsed()) / 1e6;
    if (frame->GetController()->GetMarkedCount() != 0) state.SkipWithError("not every object was unmarked");
    state.counters["unmark_selected_ms"] = unmarkMs;
    state.counters["load_ms"] = loadMs;
    state.counters["mark_all_ms"] = markMs;
    state.counters["objects"] = kObjects;
    delete frame;
  }
}

}  // namespace

BENCHMARK(BM_SelectObjectsFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
