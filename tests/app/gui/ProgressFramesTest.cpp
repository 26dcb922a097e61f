// The comparison and synchronization progress frames, offscreen: the texts of one update (missing
// values, elapsed time), and a threaded run of the operation progress form whose operation raises
// 100,000 progress events from its worker thread while a timer on the GUI thread checks that the
// event loop keeps running.
#include "../../gui/GuiTestSupport.h"
#include "fruDataComparisonProgress.h"
#include "fruDifferencesTransferringProgress.h"
#include "fuOperationProgress.h"
#include "uCoreOperation.h"
#include "uPropertySuite.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace {

class TProgressFloodOperation : public TCancellableOperation {
 public:
  explicit TProgressFloodOperation(int count) : FCount(count) {}
  void Execute() override {
    TPropertySuite info;
    for (int i = 1; i <= FCount && !IsCancelled(); ++i) {
      info.Clear();
      info.SetValue(QStringLiteral("sourceTableName"), QStringLiteral("SRC.ORDERS"));
      info.SetValue(QStringLiteral("targetTableName"), QStringLiteral("DB2ADMIN.ORDERS"));
      info.SetInt(QStringLiteral("sourceRecordsCount"), i);
      info.SetInt(QStringLiteral("targetRecordsCount"), i / 2);
      DoProgress(i, &info);
    }
  }

 private:
  int FCount;
};

}  // namespace

TEST(ComparisonProgressFrame, ShowsNamesCountsAndElapsedTimeAndZeroForAMissingCount) {
  TfrmDataComparisonProgress frame(nullptr, GetNullLocalizer());
  EXPECT_EQ(frame.GetTitle(), QStringLiteral("Data comparison..."));
  EXPECT_TRUE(frame.GetProgressCaptionLabel()->isHidden());
  TPropertySuite info;
  info.SetValue(QStringLiteral("sourceTableName"), QStringLiteral("public.customers"));
  info.SetValue(QStringLiteral("targetTableName"), QStringLiteral("DB2ADMIN.CUSTOMERS"));
  info.SetInt(QStringLiteral("targetRecordsCount"), 1234567);
  frame.UpdateProgress(10, &info, 3725 * 1000);
  EXPECT_EQ(frame.laSourceTable->text(), QStringLiteral("public.customers"));
  EXPECT_EQ(frame.laTargetTable->text(), QStringLiteral("DB2ADMIN.CUSTOMERS"));
  EXPECT_EQ(frame.laSourceRecordCount->text(), QStringLiteral("Rows processed: 0"));
  EXPECT_EQ(frame.laTargetRecordCount->text(), QStringLiteral("Rows processed: 1234567"));
  EXPECT_EQ(frame.laTimeElapsed->text(), QStringLiteral("Time elapsed: 01:02:05"));
  frame.show();
  SaveGrab(&frame, QStringLiteral("comparison-progress"));
}

TEST(SynchronizationProgressFrame, ShowsTheStatementsWritten) {
  TfrmDifferencesTransferringProgress frame(nullptr, GetNullLocalizer());
  EXPECT_EQ(frame.GetTitle(), QStringLiteral("Data synchronization..."));
  TPropertySuite info;
  info.SetValue(QStringLiteral("targetTableName"), QStringLiteral("DB2ADMIN.ITEMS"));
  info.SetInt(QStringLiteral("recordsCount"), 42);
  frame.UpdateProgress(42, &info, 59 * 1000);
  EXPECT_EQ(frame.laRecordCount->text(), QStringLiteral("Rows processed: 42"));
  EXPECT_EQ(frame.laSourceTable->text(), QString());
  EXPECT_EQ(frame.laTargetTable->text(), QStringLiteral("DB2ADMIN.ITEMS"));
  EXPECT_EQ(frame.laTimeElapsed->text(), QStringLiteral("Time elapsed: 00:00:59"));
  frame.show();
  SaveGrab(&frame, QStringLiteral("synchronization-progress"));
}

// Names longer than the frame is wide (a long schema and a 60-character table name) are cut with
// an ellipsis inside their label and shown whole in its tooltip, on every frame of a pair.
TEST(ComparisonProgressFrame, ALongTableNameIsCutWithAnEllipsisAndShownWholeInItsTooltip) {
  const QString source = QStringLiteral("accounting_archive.") + QString(60, u'S');
  const QString target = QStringLiteral("DB2ADMIN.") + QString(60, u'T');
  TfrmDataComparisonProgress comparison(nullptr, GetNullLocalizer());
  TfrmDifferencesTransferringProgress synchronization(nullptr, GetNullLocalizer());
  TPropertySuite info;
  info.SetValue(QStringLiteral("sourceTableName"), source);
  info.SetValue(QStringLiteral("targetTableName"), target);
  for (TfrmPairProgress* frame : std::initializer_list<TfrmPairProgress*>{&comparison, &synchronization}) {
    frame->show();
    frame->UpdateProgress(1, &info, 0);
    for (const auto& [label, name] :
         {std::pair{frame->laSourceTable, source}, std::pair{frame->laTargetTable, target}}) {
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
          << label->text().toStdString();
      EXPECT_TRUE(label->text().contains(QChar(0x2026))) << label->text().toStdString();
      EXPECT_EQ(label->toolTip(), name);
      EXPECT_TRUE(frame->rect().contains(label->geometry()));
    }
  }
  SaveGrab(&comparison, QStringLiteral("comparison-progress-long-names"));
}

TEST(ComparisonProgressFrame, AWorkerFloodOfProgressEventsLeavesTheEventLoopResponsive) {
  constexpr int kEvents = 100000;
  auto operation = std::make_shared<TProgressFloodOperation>(kEvents);
  auto frame = std::make_unique<TfrmDataComparisonProgress>(nullptr, GetNullLocalizer());
  TfmOperationProgress form(nullptr, operation, frame.get(), kEvents, true, GetNullLocalizer(), true, true);

  // A GUI-thread timer: its ticks must keep coming while the worker floods the loop.
  QElapsedTimer clock;
  qint64 lastTick = -1;
  qint64 longestGap = 0;
  int ticks = 0;
  QTimer heartbeat;
  heartbeat.setInterval(20);
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (lastTick >= 0) longestGap = std::max(longestGap, now - lastTick);
    lastTick = now;
    ++ticks;
  });
  clock.start();
  heartbeat.start();
  form.exec();
  heartbeat.stop();
  const qint64 total = clock.elapsed();

  EXPECT_TRUE(form.IsFinished());
  EXPECT_FALSE(form.IsAborted());
  EXPECT_EQ(frame->laSourceRecordCount->text(), QStringLiteral("Rows processed: 100000"));
  EXPECT_EQ(frame->laTargetRecordCount->text(), QStringLiteral("Rows processed: 50000"));
  EXPECT_EQ(frame->laTargetTable->text(), QStringLiteral("DB2ADMIN.ORDERS"));
  // The timer kept firing through the run (at least once per half second of it), and never
  // waited longer than half a second.
  EXPECT_GE(ticks, int(total / 500));
  EXPECT_LT(longestGap, 500) << "run of " << total << " ms, " << ticks << " ticks";
}
