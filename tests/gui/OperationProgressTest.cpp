// Operations run inside the progress form: on a worker thread while the GUI thread stays
// responsive, cancelled through a question whose time is left out of the elapsed time, failures
// reported instead of passed over, and the progress bar with and without a total.
#include <QApplication>
#include "GuiTestSupport.h"
#include "PromptService.h"
#include "fruProgress.h"
#include "fruProgressBar.h"
#include "fuOperationProgress.h"
#include "uCoreOperation.h"
#include "uException.h"
#include "uLocalizer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Steps of a fixed length with a progress event after each; stops at a cancel check point, and
// can take a while to wind down after it.
class TStepOperation : public TCancellableOperation {
 public:
  TStepOperation(int steps, int stepMs) : FSteps(steps), FStepMs(stepMs) {}
  void Execute() override {
    ExecutedOnMainThread = QThread::currentThread() == qApp->thread();
    for (int i = 0; i < FSteps; ++i) {
      if (IsCancelled()) {
        QThread::msleep(WindDownMs);
        break;
      }
      if (FStepMs > 0) QThread::msleep(FStepMs);
      DoProgress(i + 1);
      StepsDone = i + 1;
    }
    if (!Failure.isEmpty()) throw Exception(Failure);
    if (Silent) throw EAbort(QStringLiteral("quiet"));
    ReturnedAt.start();
  }

  std::atomic<int> StepsDone{0};
  bool ExecutedOnMainThread = true;
  int WindDownMs = 0;
  QString Failure;
  bool Silent = false;
  QElapsedTimer ReturnedAt;

 private:
  int FSteps;
  int FStepMs;
};

// Records what the form shows at each progress event.
class TRecordingFrame : public TfrmProgress {
 public:
  void UpdateProgress(int position, TPropertySuite* info, qint64 elapsed) override {
    TfrmProgress::UpdateProgress(position, info, elapsed);
    LastElapsed = elapsed;
    if (GetProgressBar()->IsPeakShown()) ++PeakEvents;
    if (OnUpdate) OnUpdate();
  }
  qint64 LastElapsed = -1;
  int PeakEvents = 0;
  std::function<void()> OnUpdate;
};

// The form that records when it handles pending events.
class TRecordingForm : public TfmOperationProgress {
 public:
  using TfmOperationProgress::TfmOperationProgress;
  QList<qint64> Passes;
  QElapsedTimer Clock;

 protected:
  void ProcessMessages() override {
    Passes << Clock.elapsed();
    TfmOperationProgress::ProcessMessages();
  }
};

// Answers from the script after keeping the question open for a while (the GUI thread keeps
// handling events meanwhile, as under a real dialog).
class TSlowPromptService : public IPromptService {
 public:
  int Execute(TTaskDialog& dialog) override {
    QEventLoop wait;
    QTimer::singleShot(OpenMs, &wait, &QEventLoop::quit);
    wait.exec();
    return Script.Execute(dialog);
  }
  bool ExecuteFileDialog(TFileDialogRequest& request) override { return Script.ExecuteFileDialog(request); }
  bool ExecuteColorDialog(QColor& colour) override { return Script.ExecuteColorDialog(colour); }
  TScriptedPromptService Script;
  int OpenMs = 0;
};

class OperationProgress : public ::testing::Test {
 protected:
  std::unique_ptr<TRecordingForm> MakeForm(int total, bool closeOnFinish, bool threaded,
                                           bool cancelAllowed = true) {
    auto form = std::make_unique<TRecordingForm>(nullptr, Operation, &Frame, total, closeOnFinish,
                                                 GetNullLocalizer(), threaded, cancelAllowed);
    form->Clock.start();
    return form;
  }
  // Clicks the button once the run has ended (the form stays open with "Close").
  static void CloseWhenFinished(TfmOperationProgress* form, QString* caption) {
    auto* timer = new QTimer(form);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, form, [form, timer, caption] {
      if (!form->IsFinished()) return;
      timer->stop();
      *caption = form->GetCancelButton()->text();
      form->GetCancelButton()->click();
    });
    timer->start();
  }

  std::shared_ptr<TStepOperation> Operation;
  TRecordingFrame Frame;
  TSlowPromptService Prompts;
  TPromptServiceScope Scope{&Prompts};
};

}  // namespace

TEST_F(OperationProgress, NoToTheCancelQuestionKeepsAThreadedRunGoingAndLeavesTheQuestionOutOfTheTime) {
  Operation = std::make_shared<TStepOperation>(40, 50);
  auto form = MakeForm(40, true, true);
  Prompts.OpenMs = 600;
  Prompts.Script.Push(TPromptReply::Press(tdrNo));
  int ticks = 0;
  QTimer heartbeat;
  QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++ticks; });
  heartbeat.start(10);
  QTimer::singleShot(300, form.get(), [&] { form->GetCancelButton()->click(); });
  QElapsedTimer wall;
  wall.start();
  form->exec();
  const qint64 took = wall.elapsed();

  EXPECT_FALSE(Operation->ExecutedOnMainThread);
  EXPECT_EQ(Operation->StepsDone, 40);
  EXPECT_FALSE(Operation->IsCancelled());
  EXPECT_FALSE(form->IsAborted());
  EXPECT_TRUE(form->IsFinished());
  ASSERT_EQ(Prompts.Script.Asked().size(), 1);
  EXPECT_EQ(Prompts.Script.Asked().at(0).Dialog.GetContent(), "Do you want to cancel operation?");
  // The worker went on while the question was open; its time is not counted.
  EXPECT_GE(took, 2000);
  EXPECT_LE(Frame.LastElapsed, took - 550);
  EXPECT_GE(Frame.LastElapsed, 1300);
  EXPECT_EQ(Frame.GetProgressBar()->GetPosition(), 100);
  // Every 10 ms for two seconds; far fewer would mean the GUI thread was blocked.
  EXPECT_GE(ticks, 60);
}

TEST_F(OperationProgress, YesCancelsAndASecondClickClosesOnlyAfterTheOperationReturned) {
  Operation = std::make_shared<TStepOperation>(200, 10);
  Operation->WindDownMs = 400;
  auto form = MakeForm(200, false, true);
  Prompts.Script.Push(TPromptReply::Press(tdrYes));
  // The clicks count from the run's first step, not from the form's construction: on a loaded
  // machine the form may show late, and a click before the run starts is another case.
  bool clicking = false;
  Frame.OnUpdate = [&] {
    if (clicking) return;
    clicking = true;
    QTimer::singleShot(50, form.get(), [&] { form->GetCancelButton()->click(); });
    QTimer::singleShot(150, form.get(), [&] { form->GetCancelButton()->click(); });
  };
  QElapsedTimer closedAt;
  QObject::connect(form.get(), &QDialog::finished, [&] { closedAt.start(); });
  EXPECT_EQ(form->exec(), QDialog::Rejected);

  EXPECT_TRUE(Operation->IsCancelled());
  EXPECT_LT(Operation->StepsDone, 200);
  EXPECT_TRUE(form->IsAborted());
  ASSERT_TRUE(Operation->ReturnedAt.isValid());
  ASSERT_TRUE(closedAt.isValid());
  // The form closed after Execute had returned.
  EXPECT_GE(Operation->ReturnedAt.elapsed(), closedAt.elapsed());
  // Only the first click asked.
  EXPECT_EQ(Prompts.Script.Asked().size(), 1);
  EXPECT_LT(Frame.GetProgressBar()->GetPosition(), 100);
}

TEST_F(OperationProgress, AFailureIsShownAndMarksTheRunAborted) {
  struct TCase {
    const char* name;
    bool threaded;
    bool silent;
  };
  for (const TCase& c : {TCase{"on the GUI thread", false, false}, TCase{"threaded", true, false},
                         TCase{"silent abort", true, true}}) {
    Prompts.Script.ClearAsked();
    Operation = std::make_shared<TStepOperation>(3, 1);
    if (c.silent)
      Operation->Silent = true;
    else
      Operation->Failure = QStringLiteral("Disk full while writing the differences");
    auto form = MakeForm(10, false, c.threaded);
    QString buttonAtEnd;
    CloseWhenFinished(form.get(), &buttonAtEnd);
    form->exec();

    EXPECT_TRUE(form->IsAborted()) << c.name;
    EXPECT_EQ(Frame.GetProgressCaption(), "Error") << c.name;
    EXPECT_EQ(buttonAtEnd, "Close") << c.name;
    EXPECT_LT(Frame.GetProgressBar()->GetPosition(), 100) << c.name;
    if (c.silent) {
      EXPECT_TRUE(Prompts.Script.Asked().isEmpty()) << c.name;
    } else {
      ASSERT_EQ(Prompts.Script.Asked().size(), 1) << c.name;
      EXPECT_EQ(Prompts.Script.Asked().at(0).Dialog.GetContent(), "Disk full while writing the differences")
          << c.name;
    }
  }
}

TEST_F(OperationProgress, WithoutATotalThePeakSweepsUntilANormalEndFillsTheBar) {
  Operation = std::make_shared<TStepOperation>(5, 30);
  auto form = MakeForm(0, true, true);
  form->exec();
  EXPECT_EQ(Frame.PeakEvents, 5);
  EXPECT_FALSE(Frame.GetProgressBar()->IsPeakShown());
  EXPECT_EQ(Frame.GetProgressBar()->GetPosition(), 100);
  EXPECT_FALSE(form->IsAborted());
}

TEST_F(OperationProgress, OnTheGUIThreadPendingEventsAreHandledAtMostEvery100Ms) {
  // Progress for every step of a millisecond for about 700 ms.
  Operation = std::make_shared<TStepOperation>(700, 1);
  auto form = MakeForm(700, true, false);
  int ticks = 0;
  QTimer heartbeat;
  QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++ticks; });
  heartbeat.start(5);
  form->exec();

  EXPECT_TRUE(Operation->ExecutedOnMainThread);
  EXPECT_EQ(Operation->StepsDone, 700);
  // The pass before Execute, then throttled passes from the progress handler.
  ASSERT_GE(form->Passes.size(), 3);
  for (qsizetype i = 2; i < form->Passes.size(); ++i) EXPECT_GE(form->Passes[i] - form->Passes[i - 1], 100);
  EXPECT_GE(ticks, 2);
}

TEST_F(OperationProgress, WithoutCancelTheButtonIsDisabledUntilItBecomesClose) {
  Operation = std::make_shared<TStepOperation>(3, 5);
  auto form = MakeForm(3, false, true, false);
  bool enabledWhileRunning = true;
  Frame.OnUpdate = [&] { enabledWhileRunning = enabledWhileRunning && form->GetCancelButton()->isEnabled(); };
  QString buttonAtEnd;
  CloseWhenFinished(form.get(), &buttonAtEnd);
  form->exec();
  EXPECT_FALSE(enabledWhileRunning);
  EXPECT_EQ(buttonAtEnd, "Close");
  EXPECT_TRUE(form->GetCancelButton()->isEnabled());
}

TEST_F(OperationProgress, LayoutAndRequiredParts) {
  Operation = std::make_shared<TStepOperation>(1, 0);
  {
    auto form = MakeForm(1, true, false);
    EXPECT_EQ(form->size(), QSize(361, 76 + 41));
    EXPECT_EQ(form->GetCancelButton()->x(), 143);
    form->SetCancelButtonPosition(0);
    EXPECT_EQ(form->GetCancelButton()->x(), 8);
    form->SetCancelButtonPosition(1);
    EXPECT_EQ(form->GetCancelButton()->x(), 361 - 75 - 8);
  }
  // The form gives the caller's frame back.
  EXPECT_EQ(Frame.parentWidget(), nullptr);
  EXPECT_THROW(TfmOperationProgress(nullptr, nullptr, &Frame, 1, true, GetNullLocalizer(), false, true),
               EAssertionFailed);
  EXPECT_THROW(TfmOperationProgress(nullptr, Operation, nullptr, 1, true, GetNullLocalizer(), false, true),
               EAssertionFailed);
  EXPECT_THROW(TfmOperationProgress(nullptr, Operation, &Frame, 1, true, nullptr, false, true),
               EAssertionFailed);
}

TEST(ProgressBar, PercentOfTheTotalAndTheSweep) {
  TfrmProgressBar bar;
  bar.SetTotal(200);
  bar.SetProgress(50);
  EXPECT_EQ(bar.GetPosition(), 25);
  bar.SetProgress(500);
  EXPECT_EQ(bar.GetPosition(), 100);
  EXPECT_THROW(bar.SetPosition(-1), EAssertionFailed);

  bar.SetTotal(0);
  bar.Reset();
  bar.SetProgress(10);
  EXPECT_EQ(bar.GetPosition(), 0);
  EXPECT_TRUE(bar.IsPeakShown());
  // On a 345-pixel bar the peak turns back where 3000 / (101 - value) reaches the width, and
  // again at the left end.
  bar.resize(345, 23);
  bar.show();
  QApplication::processEvents();
  int highest = 0;
  bool turnedAtLeft = false;
  for (int i = 0; i < 250; ++i) {
    bar.tmInfinityModeTimer();
    highest = std::max(highest, bar.GetPeakValue());
    if (bar.GetPeakValue() == 1 && bar.GetPeakDirection() == 1 && highest > 1) turnedAtLeft = true;
  }
  EXPECT_EQ(highest, 93);
  EXPECT_TRUE(turnedAtLeft);
  bar.Finish(true);
  EXPECT_FALSE(bar.IsPeakShown());
}

TEST(SimpleOperations, ThreadedRunsOnAWorkerAndRaisesItsFailureHere) {
  bool onWorker = false;
  CreateSimpleOperation(true, [&] { onWorker = QThread::currentThread() != qApp->thread(); })->Execute();
  EXPECT_TRUE(onWorker);
  bool onMain = false;
  CreateSimpleOperation(false, [&] { onMain = QThread::currentThread() == qApp->thread(); })->Execute();
  EXPECT_TRUE(onMain);
  auto failing = CreateSimpleOperation(true, [] { throw EInvalidArgument(QStringLiteral("no such table")); });
  try {
    failing->Execute();
    ADD_FAILURE() << "the failure was not raised";
  } catch (const EInvalidArgument& e) {
    EXPECT_EQ(e.Message(), "no such table");
  }
  EXPECT_THROW(CreateSimpleOperation(false, {}), EAssertionFailed);
  EXPECT_EQ(FormatElapsedTime((25 * 3600 + 2 * 60 + 3) * 1000LL), "01:02:03");
}
