// DBMS_JOB jobs: a new job's SUBMIT block, the CHANGE and BROKEN calls of a changed job, the REMOVE
// and RUN blocks, over jobs loaded from the recorded catalog.

#include "OraConnection.h"
#include "OraRecordedScene.h"
#include "OraTestScene.h"

#include <QFile>
#include <QLocale>

namespace {

QString Golden(const QString& name) {
  QFile file(QStringLiteral(TEST_FIXTURES_DIR "/oracle/queries/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(file.readAll()).trimmed();
}

const QString kFixture = QStringLiteral("oracle/objects_a.sql");

class OraJobs : public OraSceneTest {
 protected:
  TOraNameSpace* Load(TRecordedServer& server) {
    ScriptOraConnect(server, QStringLiteral("10.2.0.0.0"),
                     QStringLiteral("Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod"));
    const QString query = Golden(QStringLiteral("jobs.schema.v10.sql"));
    server.On(query).ReturnsFixture(query, kFixture);
    ConnectHost();
    auto* hr = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
    hr->SetObjectName(QStringLiteral("HR"));
    Db->SetNew(false);
    hr->SetNew(false);
    Db->GetNameSpaces()->Add(hr);
    hr->GetJobs()->Refresh(rfRows | rfList, TMetadataFilter());
    return hr;
  }
};

QString Script(TMetaObject* object) {
  QString text;
  object->GetApplyScript(text);
  return text.trimmed();
}

const QDateTime kFebFirst(QDate(2009, 2, 1), QTime(10, 0, 0));

}  // namespace

TEST_F(OraJobs, ANewJobSubmitsInADeclareBlock) {
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("HR"));
  auto job = MakeOra<TOraJob>(schema.get(), QStringLiteral("1"));
  QString text;
  // Next date SYSDATE and an empty interval are left out.
  job->GetDefinition(text);
  EXPECT_EQ(text.toStdString(),
            "DECLARE\r\n"
            "  JOB_ID NUMBER;\r\n"
            "BEGIN\r\n"
            "SYS.DBMS_JOB.SUBMIT (\r\n"
            "  job => JOB_ID,\r\n"
            "  instance => 0,\r\n"
            "  no_parse => true,\r\n"
            "what => \r\n"
            "'BEGIN\r\n"
            "  /* Type job body code here */\r\n"
            "  RETURN;\r\n"
            "END;'\r\n"
            "\r\n"
            ");\r\n"
            "END;\r\n"
            "/");
  EXPECT_EQ(OracleStatements(text).size(), 1);

  // The next date is written from its value in one format, whatever the user's locale; quotes in
  // the interval and the what-text are doubled; a broken job is marked after its submission.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  job->SetNextDate(kFebFirst);
  job->SetInterval(QStringLiteral("TRUNC(SYSDATE) + 1 + 10/24"));
  job->SetWhat(QStringLiteral("hr.log_event('nightly');"));
  job->SetIsBroken(true);
  job->GetDefinition(text);
  QLocale::setDefault(before);
  EXPECT_EQ(text.toStdString(),
            "DECLARE\r\n"
            "  JOB_ID NUMBER;\r\n"
            "BEGIN\r\n"
            "SYS.DBMS_JOB.SUBMIT (\r\n"
            "  job => JOB_ID,\r\n"
            "  next_date => to_date('01/02/2009 10:00:00', 'dd/mm/yyyy hh24:mi:ss'),\r\n"
            "  interval => 'TRUNC(SYSDATE) + 1 + 10/24',\r\n"
            "  instance => 0,\r\n"
            "  no_parse => true,\r\n"
            "what => \r\n"
            "'hr.log_event(''nightly'');'\r\n"
            "\r\n"
            ");\r\n"
            "\r\n"
            "SYS.DBMS_JOB.BROKEN (\r\n"
            "  job => JOB_ID,\r\n"
            "  broken => true\r\n"
            ");\r\n"
            "END;\r\n"
            "/");
  EXPECT_EQ(OracleStatements(text).size(), 1);

  // A "/" line inside the what-text stays inside its literal: the block is still one statement.
  job->SetWhat(QStringLiteral("BEGIN\r\n  NULL;\r\nEND;\r\n/\r\nDROP TABLE hr.employees"));
  job->GetDefinition(text);
  EXPECT_EQ(OracleStatements(text).size(), 1) << text.toStdString();

  QString caption;
  job->GetQueryTextCaption(caption);
  EXPECT_EQ(caption, "What clause");
  job->AssignDefaultName();
  EXPECT_EQ(job->GetName(), "Jobs' names are assigned by server and cannot be changed");
  EXPECT_FALSE(job->CanRename());
}

TEST_F(OraJobs, LoadedJobsChangeWithTheCallsThatDiffer) {
  TRecordedServer server({kOraDriver});
  TOraNameSpace* hr = Load(server);
  auto* daily = dynamic_cast<TOraJob*>(hr->GetJobs()->FindObject(QStringLiteral("42")));
  auto* once = dynamic_cast<TOraJob*>(hr->GetJobs()->FindObject(QStringLiteral("43")));
  ASSERT_TRUE(daily && once);

  EXPECT_EQ(daily->GetNextDate(), kFebFirst);
  EXPECT_EQ(daily->GetNextDateText(), "01/02/2009 10:00:00");
  EXPECT_EQ(daily->GetLastDate(), QDateTime(QDate(2009, 1, 31), QTime(10, 0, 0)));
  EXPECT_EQ(daily->GetInterval(), "SYSDATE + 1");
  EXPECT_EQ(daily->GetTotalTime(), 12);
  EXPECT_EQ(daily->GetMiscEnv().toUpper(), "0102000000000000");
  EXPECT_FALSE(daily->GetIsNoParse());
  // The interval of a job that runs once reads as the text null: it is empty.
  EXPECT_EQ(once->GetInterval(), "");
  EXPECT_FALSE(once->GetLastDate().isValid());
  EXPECT_EQ(once->GetWhat(), "hr.log_event('nightly');");

  // Broken alone: only the BROKEN call.
  daily->SetIsBroken(true);
  EXPECT_EQ(Script(daily).toStdString(),
            "BEGIN\r\nSYS.DBMS_JOB.BROKEN (\r\n  job => 42,\r\n  broken => true\r\n);\r\nEND;\r\n/");
  daily->ClearChanges();
  daily->SetIsBroken(false);
  daily->ClearChanges();

  // A schedule change: the CHANGE call with every schedule value, the empty interval as ''.
  once->SetInstance(1);
  const QString change = Script(once);
  EXPECT_EQ(change.toStdString(),
            "BEGIN\r\n"
            "SYS.DBMS_JOB.CHANGE (\r\n"
            "  job => 43,\r\n"
            "  next_date => to_date('01/02/2009 10:00:00', 'dd/mm/yyyy hh24:mi:ss'),\r\n"
            "  interval => '',\r\n"
            "  instance => 1,\r\n"
            "what => \r\n"
            "'hr.log_event(''nightly'');'\r\n"
            "\r\n"
            ");\r\n"
            "END;\r\n"
            "/");
  EXPECT_EQ(OracleStatements(change).size(), 1);
  once->ClearChanges();

  // Changed and changed back (the interval ignoring case): nothing to send, not an empty block.
  daily->SetInterval(QStringLiteral("sysdate + 1"));
  EXPECT_FALSE(daily->IsModified());
  daily->SetInstance(2);
  daily->SetInstance(0);
  EXPECT_EQ(Script(daily), "");
  daily->ClearChanges();

  // The editors' next-date text: SYSDATE or the fixed format, anything else refused.
  daily->SetNextDateText(QStringLiteral("sysdate"));
  EXPECT_TRUE(Script(daily).contains(QLatin1String("  next_date => SYSDATE,\r\n")));
  daily->ClearChanges();
  EXPECT_THROW(daily->SetNextDateText(QStringLiteral("2009-02-01")), EConvertError);

  QString text;
  daily->GetDropScript(text, false);
  EXPECT_EQ(text.toStdString(), "BEGIN\r\n  SYS.DBMS_JOB.REMOVE (\r\n    job => 42\r\n  );\r\nEND;\r\n/");
  daily->ExecutableGetExecuteStatement(text);
  EXPECT_EQ(text.toStdString(), "BEGIN\r\n  SYS.DBMS_JOB.RUN (\r\n    job => 42);\r\nEND;");

  // A name that is no job number never reaches a block.
  auto stray = MakeOra<TOraJob>(hr, QStringLiteral("42); DROP TABLE x; --"));
  EXPECT_THROW(stray->GetDropScript(text, false), EDatabaseError);
}
