// A cancel the user confirms before the progress form has started its operation: the operation
// must not run, and the form must report the run as cancelled rather than finished.
#include "PromptService.h"
#include "fruProgress.h"
#include "fuOperationProgress.h"
#include "uCoreOperation.h"
#include "uLocalizer.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts its runs and the steps it did; stops at its cancel check point.
class TCountingOperation : public TCancellableOperation {
 public:
  void Execute() override {
    ++Runs;
    for (int i = 0; i < 5; ++i) {
      if (IsCancelled()) return;
      DoProgress(i + 1);
      ++StepsDone;
    }
  }
  int Runs = 0;
  int StepsDone = 0;
};

// Clicks Cancel as soon as the form is up, before its run has started (the run starts from a
// timer the form's show arms).
class TEarlyCancelForm : public TfmOperationProgress {
 public:
  using TfmOperationProgress::TfmOperationProgress;

 protected:
  void showEvent(QShowEvent* event) override {
    TfmOperationProgress::showEvent(event);
    GetCancelButton()->click();
  }
};

}  // namespace

TEST(OperationProgressEarlyCancel, ACancelConfirmedBeforeTheStartKeepsTheOperationFromRunning) {
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "on the GUI thread");
    TScriptedPromptService prompts;
    TPromptServiceScope scope(&prompts);
    prompts.Push(TPromptReply::Press(tdrYes));
    auto operation = std::make_shared<TCountingOperation>();
    TfrmProgress frame;
    TEarlyCancelForm form(nullptr, operation, &frame, 5, false, GetNullLocalizer(), threaded, true);
    // The form stays open with its "Close" button; click it once the run is over.
    QString buttonAtEnd;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &form, [&] {
      if (!form.IsFinished()) return;
      closer.stop();
      buttonAtEnd = form.GetCancelButton()->text();
      form.GetCancelButton()->click();
    });
    closer.start(10);
    form.exec();

    ASSERT_EQ(prompts.Asked().size(), 1);
    EXPECT_EQ(prompts.Asked().at(0).Dialog.GetContent(), "Do you want to cancel operation?");
    EXPECT_TRUE(operation->IsCancelled());
    EXPECT_EQ(operation->Runs, 0);
    EXPECT_EQ(operation->StepsDone, 0);
    EXPECT_TRUE(form.IsAborted());
    EXPECT_TRUE(form.IsFinished());
    EXPECT_EQ(buttonAtEnd, "Close");
  }
}
