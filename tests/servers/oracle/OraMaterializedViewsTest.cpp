// Materialized views loaded from the recorded catalog and written as CREATE MATERIALIZED VIEW with
// their BUILD and REFRESH clauses; a refresh change of an existing view is one ALTER statement and
// a changed query recreates it.

#include "OraConnection.h"
#include "OraRecordedScene.h"
#include "OraTestScene.h"

#include <QFile>

namespace {

QString Golden(const QString& name) {
  QFile file(QStringLiteral(TEST_FIXTURES_DIR "/oracle/queries/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(file.readAll()).trimmed();
}

using TPrivilegeSet = TMetaObject::TPrivilegeSet;
const QString kFixture = QStringLiteral("oracle/objects_a.sql");

class OraMaterializedViews : public OraSceneTest {
 protected:
  // HR's materialized views from a 10.2 server.
  TOraNameSpace* Load(TRecordedServer& server) {
    ScriptOraConnect(server, QStringLiteral("10.2.0.0.0"),
                     QStringLiteral("Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod"));
    // The module's query runs as it stands on the fixture: the same views, joins and conditions.
    const QString query = Golden(QStringLiteral("mviews.schema.v10.sql"));
    server.On(query).ReturnsFixture(query, kFixture);
    ConnectHost();
    auto* hr = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
    hr->SetObjectName(QStringLiteral("HR"));
    Db->SetNew(false);
    hr->SetNew(false);
    Db->GetNameSpaces()->Add(hr);
    hr->GetMViews()->Refresh(rfRows | rfList, TMetadataFilter());
    return hr;
  }
  TOraMaterializedView* Find(TOraNameSpace* hr, const char* name) {
    return dynamic_cast<TOraMaterializedView*>(hr->GetMViews()->FindObject(QLatin1String(name)));
  }
};

QString Script(TMetaObject* object) {
  QString text;
  object->GetApplyScript(text);
  return text.trimmed();
}

}  // namespace

TEST_F(OraMaterializedViews, CatalogRowsGiveTheBuildAndRefreshClauses) {
  TRecordedServer server({kOraDriver});
  TOraNameSpace* hr = Load(server);
  TOraMaterializedView* summary = Find(hr, "EMP_SUMMARY");
  TOraMaterializedView* frozen = Find(hr, "DEPT_FROZEN");
  ASSERT_TRUE(summary && frozen);

  // DEMAND and FORCE, the refresh key at its default.
  EXPECT_EQ(summary->GetRefreshClause().toStdString(), "REFRESH FORCE ON DEMAND WITH PRIMARY KEY");
  EXPECT_TRUE(summary->GetCanRefresh());
  EXPECT_EQ(summary->GetLastRefreshDate(), QDateTime(QDate(2026, 3, 2), QTime(9, 0, 5)));
  EXPECT_EQ(summary->GetContainerName(), "EMP_SUMMARY");
  EXPECT_EQ(summary->GetQueryLength(), 80);
  EXPECT_EQ(summary->GetFastRefreshable(), "NO");
  EXPECT_EQ(summary->GetStaleness(), "FRESH");
  EXPECT_FALSE(summary->GetStaleSince().isValid());
  EXPECT_EQ(summary->GetComment(), "Head count by department");
  QString text;
  summary->GetDefinition(text);
  // The server's blank lines around the query are gone; the options stand before AS.
  EXPECT_EQ(text.toStdString(),
            "CREATE MATERIALIZED VIEW HR.EMP_SUMMARY\r\n"
            "  BUILD IMMEDIATE\r\n"
            "  REFRESH FORCE ON DEMAND WITH PRIMARY KEY AS\r\n"
            "SELECT department_id, COUNT(*) AS employees\r\n"
            "FROM hr.employees\r\n"
            "GROUP BY department_id;");
  EXPECT_EQ(OracleStatements(text).size(), 1);

  // NEVER mode: never refreshed, and no last refresh date (date 0).
  EXPECT_FALSE(frozen->GetCanRefresh());
  EXPECT_EQ(frozen->GetRefreshClause().toStdString(), "NEVER REFRESH");
  EXPECT_FALSE(frozen->GetLastRefreshDate().isValid());
  frozen->GetDefinition(text);
  EXPECT_EQ(text.toStdString(),
            "CREATE MATERIALIZED VIEW HR.DEPT_FROZEN\r\n"
            "  BUILD DEFERRED\r\n"
            "  NEVER REFRESH AS\r\n"
            "SELECT * FROM hr.departments;");

  QString keyword;
  summary->GetTypeKeyword(kpComment, keyword);
  EXPECT_EQ(keyword, "MATERIALIZED VIEW");
  summary->GetTypeKeyword(kpDrop, keyword);
  EXPECT_EQ(keyword, "MATERIALIZED VIEW");
  TPrivilegeSet privileges = 0;
  summary->GetObjectPrivileges(privileges);
  EXPECT_EQ(privileges, (TPrivilegeSet(1) << 1) | (TPrivilegeSet(1) << 34));
}

TEST_F(OraMaterializedViews, RefreshChangesAlterAndAQueryChangeRecreates) {
  TRecordedServer server({kOraDriver});
  TOraNameSpace* hr = Load(server);
  TOraMaterializedView* summary = Find(hr, "EMP_SUMMARY");
  ASSERT_NE(summary, nullptr);

  // Setting the value it has records nothing.
  summary->SetRefreshMode(QStringLiteral("ON DEMAND"));
  EXPECT_EQ(Script(summary), "");

  // Two refresh settings changed: one statement of the present settings.
  summary->SetRefreshMethod(QStringLiteral("COMPLETE"));
  summary->SetRefreshMode(QStringLiteral("COMMIT"));
  const QString alter = Script(summary);
  EXPECT_EQ(alter.toStdString(),
            "ALTER MATERIALIZED VIEW HR.EMP_SUMMARY\r\n  REFRESH COMPLETE ON COMMIT WITH PRIMARY KEY;");
  EXPECT_EQ(OracleStatements(alter).size(), 1);

  // The save sends it: the change is not lost while the save succeeds. (A save reads the view's
  // grants first: ALL_TAB_PRIVS, GRANTEE VARCHAR2(30) NOT NULL, PRIVILEGE VARCHAR2(40) NOT NULL,
  // GRANTABLE VARCHAR2(3); none here.)
  server
      .On(QStringLiteral(
          "SELECT TP.GRANTEE AS grantee, TP.PRIVILEGE AS PRIVILEGE, TP.GRANTABLE AS GRANTABLE FROM "
          "ALL_TAB_PRIVS TP WHERE (TP.TABLE_SCHEMA = 'HR') AND (TP.TABLE_NAME = 'EMP_SUMMARY') "
          "ORDER BY TP.GRANTEE"))
      .Returns({RecordedColumn(QStringLiteral("grantee"), QStringLiteral("VARCHAR2(30)"), false),
                RecordedColumn(QStringLiteral("PRIVILEGE"), QStringLiteral("VARCHAR2(40)"), false),
                RecordedColumn(QStringLiteral("GRANTABLE"), QStringLiteral("VARCHAR2(3)"))},
               {});
  server
      .On(QStringLiteral(
          "ALTER MATERIALIZED VIEW HR.EMP_SUMMARY\r\n  REFRESH COMPLETE ON COMMIT WITH PRIMARY KEY"))
      .NoResultSet();
  ASSERT_TRUE(summary->SaveChanges(false));
  EXPECT_TRUE(server.Sent(QStringLiteral("^ALTER MATERIALIZED VIEW HR\\.EMP_SUMMARY")));
  EXPECT_FALSE(summary->IsModified());

  // No longer refreshed.
  summary->SetCanRefresh(false);
  EXPECT_EQ(Script(summary).toStdString(), "ALTER MATERIALIZED VIEW HR.EMP_SUMMARY\r\n  NEVER REFRESH;");
  summary->ClearChanges();

  // A new query recreates the view, with its settings.
  summary->SetCanRefresh(true);
  summary->SetQueryText(QStringLiteral("SELECT department_id FROM hr.employees"));
  QString recreate = Script(summary);
  EXPECT_TRUE(recreate.contains(QLatin1String("DROP MATERIALIZED VIEW HR.EMP_SUMMARY")))
      << recreate.toStdString();
  EXPECT_TRUE(
      recreate.contains(QLatin1String("CREATE MATERIALIZED VIEW HR.EMP_SUMMARY\r\n  BUILD IMMEDIATE\r\n"
                                      "  REFRESH COMPLETE ON COMMIT WITH PRIMARY KEY AS\r\n"
                                      "SELECT department_id FROM hr.employees;")))
      << recreate.toStdString();
  EXPECT_FALSE(recreate.contains(QLatin1String("ALTER MATERIALIZED VIEW")));
  summary->ClearChanges();

  // Only the creation takes a build mode: changing it recreates too.
  summary->SetBuildMode(QStringLiteral("DEFERRED"));
  recreate = Script(summary);
  EXPECT_TRUE(recreate.contains(QLatin1String("DROP MATERIALIZED VIEW"))) << recreate.toStdString();
  EXPECT_TRUE(recreate.contains(QLatin1String("  BUILD DEFERRED\r\n"))) << recreate.toStdString();
  summary->ClearChanges();

  // A name that is no choice is refused, and nothing is recorded.
  EXPECT_THROW(summary->SetRefreshMethod(QStringLiteral("SOMETIMES")), EConvertError);
  EXPECT_FALSE(summary->IsModified());
}

TEST_F(OraMaterializedViews, CommentsAddressATableBeforeOracle10) {
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("HR"));
  auto mview = MakeOra<TOraMaterializedView>(schema.get(), QStringLiteral("MV"));
  QString keyword;
  for (const auto& [major, expected] : {std::pair{9, "TABLE"}, std::pair{10, "MATERIALIZED VIEW"}}) {
    Server(major);
    mview->GetTypeKeyword(kpComment, keyword);
    EXPECT_EQ(keyword.toStdString(), expected) << major;
  }
}
