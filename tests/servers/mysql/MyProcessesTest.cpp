// The server's processes on the loopback MariaDB server: ending one ends exactly the session of its
// row, a process that is gone already is reported as a failure, and a thread id beyond 31 bits (a
// long-running server's) is read and killed whole.

#include "QStringPrinter.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include "MyChecks.h"
#include "MyServerFixture.h"
#include "MyTextCompare.h"

namespace {

class MyProcesses : public TMyServerFixture {
 protected:
  QString SetUpSQL() override { return QString(); }
  QString TearDownSQL() override { return QString(); }
  TMyProcess* Find(qint64 id) {
    TMetaObjectList* processes = Server->GetProcesses();
    if (!processes) return nullptr;
    processes->Refresh(rfRows, TMetadataFilter());
    for (int i = 0; i < processes->GetCount(); ++i)
      if (auto* process = dynamic_cast<TMyProcess*>(processes->GetItem(i));
          process && process->GetProcessID() == id)
        return process;
    return nullptr;
  }
};

TEST_F(MyProcesses, KillingAProcessEndsThatSessionAndAGoneOneIsAFailure) {
  Scratch = Connect(MySQLTestDatabase());
  const qint64 victim = Scratch->GetHost()->GetConnection()->GetSessionIDCached();
  const qint64 own = Database->GetHost()->GetConnection()->GetSessionIDCached();
  ASSERT_GT(victim, 0);
  ASSERT_NE(victim, own);
  TMyProcess* process = Find(victim);
  ASSERT_NE(process, nullptr) << "the second session is listed";
  EXPECT_FALSE(process->IsSystem());
  QString kill;
  process->GetKillStatement(kill);
  EXPECT_EQ(kill, QStringLiteral("KILL %1;").arg(victim));
  Database->GetHost()->ExecBatchText(kill, false);

  // Only the chosen session ended. The server ends a killed thread when that thread next looks
  // at its kill flag, so the list may show it for a moment on a busy machine.
  EXPECT_EQ(Value(QStringLiteral("SELECT CONNECTION_ID()")), QString::number(own));
  QElapsedTimer waited;
  waited.start();
  while (Find(victim) && waited.elapsed() < 10000) QThread::msleep(50);
  ASSERT_EQ(Find(victim), nullptr) << "the killed session was still listed after 10 s";
  EXPECT_ANY_THROW(Scratch->GetHost()->GetSingleValue(QStringLiteral("SELECT 1"), kill));
  Scratch.reset();

  // Ending it again: the server's "unknown thread" is the user's failure, not a quiet success.
  try {
    Exec(QStringLiteral("KILL %1;").arg(victim));
    FAIL() << "a kill of a gone process reported success";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QString::number(victim))) << e.Message().toStdString();
  }
}

TEST_F(MyProcesses, AThreadIdBeyond31BitsIsReadAndKilledWhole) {
  TOwned<TEngQuery> query = Database->CreateQuery();
  query->SetSQL(
      QStringLiteral("SELECT CAST(3000000007 AS UNSIGNED) AS Id, 'u' AS User, 'h:3306' AS Host, NULL AS db, "
                     "'Sleep' AS Command, 5 AS Time, '' AS State, NULL AS Info"));
  query->Open();
  auto process = MakeOwned<TMyProcess>(Database.get());
  process->LoadFromQuery(query.get(), rfRows);
  query->Close();
  EXPECT_EQ(process->GetProcessID(), 3000000007LL);
  EXPECT_EQ(S(process->GetName()), S("3000000007 (u, h:3306)"));
  QString kill;
  process->GetKillStatement(kill);
  EXPECT_EQ(S(kill), S("KILL 3000000007;"));
  EXPECT_TRUE(process->CanKill());
}

}  // namespace
