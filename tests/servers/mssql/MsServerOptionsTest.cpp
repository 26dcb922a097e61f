// MS SQL server options, processes and grants: sp_configure rows loaded and changed with
// RECONFIGURE WITH OVERRIDE, values refused unless they are whole numbers; processes with their
// waits, blocking process and statement text, system processes and the KILL statement; grants on a
// login run in master, revokes cascade.

#include "MetaGrants.h"
#include "MsSQLLogins.h"
#include "MsSQLServerOptions.h"
#include "MsServerLevelSupport.h"
#include "QStringPrinter.h"

using namespace Qt::StringLiterals;

namespace {

class MsServerOptions : public MsServerLevelTest {
 protected:
  void SetUp() override {
    MsServerLevelTest::SetUp();
    Recorded->On(u"EXEC sp_configure"_s)
        .ReturnsFixture(
            u"SELECT name, minimum, maximum, config_value, run_value FROM sp_configure ORDER BY name"_s)
        .NotASelect();
  }
};

}  // namespace

TEST_F(MsServerOptions, OptionsLoadAndChangeWithReconfigure) {
  Open();
  TMetaObjectList* options = Detailed(MetaServer->GetVariables());
  ASSERT_NE(options, nullptr);
  auto* dop = Named<TMsVariable>(options, u"max degree of parallelism"_s);
  ASSERT_NE(dop, nullptr);
  QString text;
  dop->GetValueText(text);
  EXPECT_EQ(text, "4");
  dop->GetMaxValueText(text);
  EXPECT_EQ(text, "32767");
  EXPECT_FALSE(dop->IsModified());
  auto* memory = Named<TMsVariable>(options, u"max server memory (MB)"_s);
  ASSERT_NE(memory, nullptr);
  memory->GetValueText(text);
  EXPECT_EQ(text, "2147483647");

  dop->AssignValue(8);
  dop->GetAlterScript(text);
  EXPECT_EQ(text,
            "EXEC sp_configure 'max degree of parallelism', 8\r\nGO\r\n\r\nRECONFIGURE WITH OVERRIDE\r\nGO");
  Recorded->OnMatch(u"EXEC sp_configure 'max degree of parallelism', 8\\s*"_s).NoResultSet();
  Recorded->OnMatch(u"RECONFIGURE WITH OVERRIDE\\s*"_s).NoResultSet();
  const QStringList sent = Save(dop);
  EXPECT_EQ(sent.join(u'|').simplified().toStdString(),
            "EXEC sp_configure 'max degree of parallelism', 8 |RECONFIGURE WITH OVERRIDE");

  // Only a whole number stands where the value goes; the name is a literal with quotes doubled.
  TMsVariable odd(options);
  odd.SetObjectName(u"it's"_s);
  for (const char* bad : {"1; DROP TABLE t", "", "4.5", "0x10"}) {
    odd.AssignValue(QString::fromLatin1(bad));
    EXPECT_THROW(odd.GetAlterScript(text), Exception) << bad;
  }
  odd.AssignValue(u" -1 "_s);
  odd.GetAlterScript(text);
  EXPECT_EQ(text, "EXEC sp_configure 'it''s', -1\r\nGO\r\n\r\nRECONFIGURE WITH OVERRIDE\r\nGO");
  // The classifier reads the sp_configure call; RECONFIGURE is checked by its words.
  EXPECT_EQ(MsClassified(text.left(text.indexOf(u"\r\nGO"_s))), QStringList{u"EXEC"_s});
  EXPECT_TRUE(text.contains(u"\r\n\r\nRECONFIGURE WITH OVERRIDE\r\nGO"_s));
}

// A process row: its waits and blocking process; from 2005 a full load reads its statement text.
// Without a client host it is the server's own. KILL takes the number only.
TEST_F(MsServerOptions, ProcessesWithTheirStatementText) {
  Open();
  const QString list = u"SELECT spid AS P_PROCESSID FROM sysprocesses"_s;
  Recorded->On(list)
      .Returns(QStringList{"P_PROCESSID smallint", "P_USERNAME nchar(128)", "P_DATABASE_NAME nvarchar(128)",
                           "P_CLIENTHOST nchar(128)", "P_CONNECTTIME datetime", "P_SQLTEXT nvarchar(10)",
                           "P_PROGRAM_NAME nchar(128)", "P_STATUS nchar(30)", "P_PROCESS nchar(16)",
                           "P_LAST_CALL datetime", "SQL_HANDLE varchar(100)", "P_BLOCKED smallint",
                           "P_WAITTYPE nchar(32)", "P_WAITRESOURCE nchar(256)", "P_WAITTIME bigint"},
               {{61, "CORP\\ann", "sales", "WS17", "2013-04-02 10:00:00.000", QVariant(), "SSMS", "suspended",
                 "AWAITING COMMAND", "2013-04-02 10:05:00.000", "0x01000500A1B2", 57, "LCK_M_X",
                 "KEY: 5:72057594043170816 (8194443284a0)", 4200},
                {2, "sa", "master", "", "2013-04-01 08:00:00.000", QVariant(), "", "background",
                 "LAZY WRITER", "2013-04-01 08:00:00.000", QVariant(), 0, "", "", 0}})
      .NotASelect();
  Recorded->On(TMsProcessObjectProperties::SQLTextQuery(61))
      .Returns(QStringList{"P_SQLTEXT nvarchar(max)"}, {{"UPDATE dbo.Orders"}, {"SET state = 2"}});
  Recorded->On(TMsProcessObjectProperties::SQLTextQuery(2))
      .Returns(QStringList{"P_SQLTEXT nvarchar(max)"}, {});
  TMetaProcesses processes(MetaServer.get());
  processes.SetItemClass(TMsProcess::ClassRef());
  std::vector<TMsProcess*> loaded;
  Database->GetHost()->QueryForEach(list, 0, [&](TEngQuery* query, int) {
    auto* process = dynamic_cast<TMsProcess*>(static_cast<TVGObject*>(processes.AddNew()));
    process->LoadFromQuery(query, rfRows);
    loaded.push_back(process);
  });
  ASSERT_EQ(loaded.size(), 2u);
  TMsProcess* ann = loaded[0];
  EXPECT_EQ(ann->GetBlockedBy(), 57);
  EXPECT_EQ(ann->GetWaitType(), "LCK_M_X");
  EXPECT_EQ(ann->GetWaitTime(), "4200");
  EXPECT_EQ(ann->GetSQLHandle(), "0x01000500A1B2");
  QString text;
  ann->GetSQLText(text);
  EXPECT_EQ(text, "UPDATE dbo.Orders\r\nSET state = 2");
  EXPECT_FALSE(ann->IsSystem());
  ann->GetKillStatement(text);
  EXPECT_EQ(text, "KILL 61\r\nGO");
  EXPECT_TRUE(text.startsWith(u"KILL "_s));
  EXPECT_TRUE(loaded[1]->IsSystem());
  EXPECT_EQ(TMsProcessObjectProperties::SQLTextQuery(61),
            "select text as P_SQLTEXT from sys.sysprocesses cross apply sys.dm_exec_sql_text(sql_handle) "
            "where spid=61");
}

// A grant of IMPERSONATE on a login runs in master and returns to the database; revokes cascade.
TEST_F(MsServerOptions, GrantsOnALoginRunInMaster) {
  Open();
  TMetaObjectList* logins = MetaServer->GetUsers();
  ASSERT_NE(logins, nullptr);
  auto* target = dynamic_cast<TMsLogin*>(static_cast<TVGObject*>(logins->AddNew()));
  target->SetObjectName(u"O'Brien"_s);
  auto* grantee = dynamic_cast<TMsLogin*>(static_cast<TVGObject*>(logins->AddNew()));
  grantee->SetObjectName(u"a]b"_s);
  TMsGrant grant(target);
  grant.SetObject(target);
  grant.SetGrantee(grantee);
  grant.SetPrivileges(TMetaGrant::Bit(cMsPrivImpersonate));
  QString text;
  grant.GetApplyScript(text);
  EXPECT_EQ(text.toStdString(),
            "USE master\r\nGO\r\n\r\nGRANT IMPERSONATE\r\n  ON LOGIN :: [O'Brien]\r\nTO [a]]b];\r\n\r\nUSE "
            "[sales]\r\nGO");
  grant.StoreOriginalState();
  grant.SetPrivileges(0);
  grant.GetApplyScript(text);
  EXPECT_EQ(text.toStdString(),
            "USE master\r\nGO\r\n\r\nREVOKE IMPERSONATE\r\n  ON LOGIN :: [O'Brien]\r\nFROM [a]]b] "
            "CASCADE;\r\n\r\nUSE "
            "[sales]\r\nGO");
}
