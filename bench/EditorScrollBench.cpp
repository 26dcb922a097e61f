// Opening a 100,000-line SQL script in the editor frame and scrolling through it: setting the text
// with the SQL highlighter on, then paging from the top to the bottom with the view repainted at
// every page (offscreen when no display is set). The time of each is reported.

#include "DBASynMemo.h"
#include "cCustomHighlighter.h"
#include "fruSynEditImp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QApplication* Application() {
  static int argc = 1;
  static char name[] = "EditorScrollBench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return &app;
}

QString MakeScript(int lines) {
  QString script;
  script.reserve(lines * 60);
  for (int i = 0; i < lines; ++i)
    script += QStringLiteral("insert into t (id, name) values (%1, 'row %1'); -- line %1\n").arg(i);
  return script;
}

// Counts the paints of the control, so the figures show that every page was really drawn.
class TPaintCounter : public TSynEditExPlugin {
 public:
  using TSynEditExPlugin::TSynEditExPlugin;
  void AfterPaint(QPainter*, const QRect&, int, int) override { ++Paints; }
  qint64 Paints = 0;
};

struct TEditor {
  TEditor() {
    Application();
    Frame.reset(CreateFrame<TfrmSynEditImp>());
    Frame->resize(900, 700);
    Frame->show();
    QElapsedTimer waited;
    waited.start();
    while (!(Frame->windowHandle() && Frame->windowHandle()->isExposed()) && waited.elapsed() < 5000)
      QCoreApplication::processEvents();
    Frame->ApplyHighlighter(Sql.get());
    Counter = std::make_unique<TPaintCounter>(Frame->Memo());
  }
  ~TEditor() { Counter.reset(); }
  std::unique_ptr<TSQLHighlighter> Sql = NewHighlighter<TSQLHighlighter>();
  std::unique_ptr<TfrmSynEditImp> Frame;
  std::unique_ptr<TPaintCounter> Counter;
};

void BM_OpenScript(benchmark::State& state) {
  const QString script = MakeScript(int(state.range(0)));
  TEditor editor;
  for (auto _ : state) {
    editor.Frame->SetText(script);
    editor.Frame->SetCaretPos({1, int(state.range(0))});
    editor.Frame->Memo()->viewport()->repaint();
    benchmark::DoNotOptimize(editor.Frame->GetLineCount());
  }
  state.counters["lines"] = double(editor.Frame->GetLineCount());
  state.counters["paints"] = double(editor.Counter->Paints);
}

void BM_ScrollScript(benchmark::State& state) {
  const int lines = int(state.range(0));
  TEditor editor;
  editor.Frame->SetText(MakeScript(lines));
  TDBASynMemo* memo = editor.Frame->Memo();
  const int page = std::max(1, int(memo->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)));
  qint64 pages = 0;
  for (auto _ : state) {
    for (int top = 1; top <= lines; top += page) {
      editor.Frame->SetTopLine(top);
      memo->viewport()->repaint();
      ++pages;
    }
  }
  state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
  state.counters["paints"] = double(editor.Counter->Paints);
}

}  // namespace

BENCHMARK(BM_OpenScript)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScrollScript)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
