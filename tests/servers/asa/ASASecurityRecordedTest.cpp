// Users with their groups and authorities, login mappings, remote servers with their external
// logins, and events with their schedules, loaded by the SQL Anywhere module's own queries and
// loaders from the recorded catalog tests/fixtures/asa/catalog.sql (a SQL Anywhere 12 server); and
// the statements a saved user sends.
//
// Each catalog answer is a SQLite SELECT over the fixture that returns what the server returns for
// the module's statement: the same rows by the same conditions, and only the columns the statement
// names.

#include "ASAEvents.h"
#include "ASAFixture.h"
#include "ASAQueryManager.h"
#include "ASARecorded.h"
#include "ASARemoteServers.h"
#include "ASAUsers.h"
#include "QStringPrinter.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kFixture = QStringLiteral("asa/catalog.sql");

// Returns the first group of the first match with doubled quotes made single, so O''Brien in the
// statement gives O'Brien. No match gives an empty string, which callers read as "the statement
// names none".
QString Captured(const QString& sql, const QString& pattern) {
  const QRegularExpressionMatch match = QRegularExpression(pattern).match(sql);
  return match.hasMatch() ? match.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")) : QString();
}

// The name the statement compares the column with; empty when it names none.
QString NameIn(const QString& sql, const char* column) {
  // The column name is escaped so that its dot matches only a dot. The group takes doubled quotes
  // as part of the value: for USR.user_name = 'O''Brien' it runs to the last quote instead of
  // stopping after the O.
  return Captured(
      sql, QRegularExpression::escape(QString::fromLatin1(column)) + QStringLiteral(" = '((?:[^']|'')*)'"));
}

// The reverse of what Captured() does to quotes: O'Brien becomes 'O''Brien', ready to be put into
// the SQLite statement.
QString Literal(const QString& text) {
  return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The values the server computes rather than reads from a column (a system flag, an empty
// comment): an item "=value" in Items() selects the carrier column under the alias, and Answer()
// then puts the value in its place.
// The SQLite items of the aliases the module's statement selects ("... AS alias").
QString Items(const QString& sql, std::initializer_list<std::pair<const char*, const char*>> items,
              const QString& carrier, QStringList* constants) {
  // Columns come out in the order of items, not in the order of the module's statement.
  QStringList chosen;
  for (const auto& [expression, alias] : items) {
    // The alias must be followed by a comma or by " FROM", so a longer alias that merely begins
    // with the same letters does not count. An alias the statement does not select is left out of
    // the answer.
    const QRegularExpression named(QStringLiteral(" AS %1(,| FROM)").arg(QLatin1String(alias)));
    if (!named.match(sql).hasMatch()) continue;
    QString item = QString::fromLatin1(expression);
    // With "=0" for is_system_object, constants receives "is_system_object=0" and the select gets
    // the carrier AS is_system_object. The carrier has to be a real column of the query; its own
    // value is thrown away in Answer(). constants must not be null when items holds such an entry.
    if (item.startsWith(u'=')) {
      *constants << QLatin1String(alias) + item;
      item = carrier;
    }
    chosen << QStringLiteral("%1 AS %2").arg(item, QLatin1String(alias));
  }
  return chosen.join(QStringLiteral(", "));
}

// Runs the select on the fixture, then overwrites the carrier columns listed in constants. The
// result is handed back as the answer's single result set.
TRecordedAnswer Answer(const QString& sqlite, const QStringList& constants = {}) {
  TRecordedResult result = TRecordedFixture::Get(kFixture).Select(sqlite);
  for (const QString& constant : constants) {
    // The split is at the first equals sign: "is_system_object=0" gives the alias is_system_object
    // and the value 0, and a further equals sign would stay in the value.
    const QString alias = constant.section(u'=', 0, 0);
    const QString value = constant.section(u'=', 1);
    for (size_t i = 0; i < result.Columns.size(); ++i) {
      if (result.Columns[i].Name != alias) continue;
      // The column is described anew as an integer, because the carrier may have another type. The
      // values follow suit: NULL becomes a null QVariant and other text is converted with
      // toLongLong(), so a constant that is not a number would turn into 0.
      result.Columns[i] = RecordedColumn(alias, QStringLiteral("integer"));
      for (auto& row : result.Rows) row[i] = value == u"NULL" ? QVariant() : QVariant(value.toLongLong());
    }
  }
  TRecordedAnswer answer;
  answer.Results.push_back(std::move(result));
  return answer;
}

// Adds the security queries to what ScriptServer() sets up. A handler gets the module's SQL text,
// takes from it the names or IDs it compares with, and builds the matching SQLite select; where
// Items() is used, the selected aliases are taken from the text too. The tests call this before
// Connect(), so the answers are in place when the module starts to ask.
void ScriptSecurityCatalog(TRecordedServer& server) {
  ScriptServer(server);
  // Users, with is_group counted from the GROUP authorities.
  server
      .OnMatch(QStringLiteral("SELECT USR\\.user_name AS name, USR\\.object_id AS oid, CMT\\.remarks .* "
                              "FROM SYS\\.SYSUSER USR .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // Empty when the whole list is asked for; otherwise the answer is narrowed to the one
        // user.
        const QString one = NameIn(sql, "USR.user_name");
        QStringList constants;
        // The underscore in LIKE 'SYS_%' is a wildcard for one character, so names longer than SYS
        // that begin with it are dropped while SYS itself stays. NOCASE puts dbo right after DBA;
        // a binary order would move it behind SYS. Items() selects user_id under the alias
        // is_group, as the key for the count made below.
        TRecordedAnswer answer = Answer(
            QStringLiteral("SELECT %1 FROM SYSUSER USR LEFT JOIN SYSREMARK CMT ON USR.object_id = CMT.object_id "
                           "WHERE USR.user_name NOT LIKE 'SYS_%'%2 ORDER BY USR.user_name COLLATE NOCASE")
                .arg(Items(sql, {{"USR.user_name", "name"},
                                 {"USR.object_id", "oid"},
                                 {"CMT.remarks", "description"},
                                 {"=0", "is_system_object"},
                                 {"USR.user_id", "is_group"}}, QStringLiteral("USR.user_id"), &constants),
                     one.isEmpty() ? QString() : QStringLiteral(" AND USR.user_name = ") + Literal(one)),
            constants);
        // is_group: the user's count of GROUP authorities.
        const TRecordedResult groups = TRecordedFixture::Get(kFixture).Select(
            QStringLiteral("SELECT user_id FROM SYSUSERAUTHORITY WHERE auth = 'GROUP'"));
        TRecordedResult& users = answer.Results.front();
        // The column is looked up by name because it is present only when the statement selects
        // is_group; otherwise nothing is replaced.
        for (size_t i = 0; i < users.Columns.size(); ++i) {
          if (users.Columns[i].Name != u"is_group") continue;
          for (auto& row : users.Rows) {
            qint64 count = 0;
            // row[i] still holds the user ID while it is compared, so the count is collected apart
            // and stored only after the loop. A user without the GROUP authority ends with 0.
            for (const auto& group : groups.Rows) count += group[0].toLongLong() == row[i].toLongLong() ? 1 : 0;
            row[i] = count;
          }
        }
        return answer;
      });
  // The groups of a user and its authorities, by the user's object ID.
  server
      .OnMatch(QStringLiteral("SELECT GRPUSR\\.object_id AS oid, GRPUSR\\.user_name AS name FROM SYS\\.SYSGROUP GRP .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // SYSUSER is joined twice: USR is the member and GRPUSR the group. SYSGROUP links them by
        // user_id, while the module asks by object_id, so the member's row is needed to get from
        // one to the other. The statement must carry the number, or the select would end at its
        // equals sign.
        return Answer(QStringLiteral("SELECT GRPUSR.object_id AS oid, GRPUSR.user_name AS name FROM SYSGROUP GRP "
                                     "JOIN SYSUSER USR ON GRP.group_member = USR.user_id JOIN SYSUSER GRPUSR ON "
                                     "GRP.group_id = GRPUSR.user_id WHERE USR.object_id = %1")
                          .arg(Captured(sql, QStringLiteral("USR\\.object_id = (\\d+)"))));
      });
  server.OnMatch(QStringLiteral("SELECT AUTH\\.auth AS name FROM SYS\\.SYSUSERAUTHORITY AUTH .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // Authorities are kept by user_id too, so the join to SYSUSER is what lets them be found
        // by the object ID in the statement.
        return Answer(QStringLiteral("SELECT AUTH.auth AS name FROM SYSUSERAUTHORITY AUTH JOIN SYSUSER USR ON "
                                     "AUTH.user_id = USR.user_id WHERE USR.object_id = %1")
                          .arg(Captured(sql, QStringLiteral("USR\\.object_id = (\\d+)"))));
      });
  // Login mappings.
  server.OnMatch(QStringLiteral("SELECT LM\\.login_id AS name, .* FROM SYS\\.SYSLOGINMAP LM .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // constants goes to Answer() by reference, so the entries that Items() appends are seen
        // there whichever argument is evaluated first. The same holds for the handlers below that
        // are written this way.
        QStringList constants;
        return Answer(QStringLiteral("SELECT %1 FROM SYSLOGINMAP LM JOIN SYSUSER USR ON LM.database_uid = "
                                     "USR.user_id LEFT JOIN SYSREMARK CMT ON LM.object_id = CMT.object_id "
                                     "ORDER BY LM.login_id")
                          .arg(Items(sql, {{"LM.login_id", "name"},
                                           {"LM.object_id", "oid"},
                                           {"CMT.remarks", "description"},
                                           {"=0", "is_system_object"},
                                           {"USR.user_name", "user_name"},
                                           {"LM.login_mode", "login_mode"}}, QStringLiteral("LM.login_mode"), &constants)),
                      constants);
      });
  // Remote servers: the statement's own condition on the class decides what is listed.
  server.OnMatch(QStringLiteral("SELECT RMSRV\\.srvname AS name.* FROM SYS\\.SYSSERVER RMSRV .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        const QString one = NameIn(sql, "RMSRV.srvname");
        // The filter is copied from the module's statement instead of being fixed here: if the
        // module stopped asking for it, the DIRECTORY server would show up in the list and the
        // test would fail. WHERE 1 = 1 lets the name condition be added with AND in both cases.
        QString where = sql.contains(QStringLiteral("RMSRV.srvclass <> 'DIRECTORY'"))
                            ? QStringLiteral(" WHERE RMSRV.srvclass <> 'DIRECTORY'")
                            : QStringLiteral(" WHERE 1 = 1");
        if (!one.isEmpty()) where += QStringLiteral(" AND RMSRV.srvname = ") + Literal(one);
        QStringList constants;
        return Answer(QStringLiteral("SELECT %1 FROM SYSSERVER RMSRV%2 ORDER BY RMSRV.srvname")
                          .arg(Items(sql, {{"RMSRV.srvname", "name"},
                                           {"=0", "is_system_object"},
                                           {"RMSRV.srvid", "srvid"},
                                           {"RMSRV.srvclass", "srvclass"},
                                           {"RMSRV.srvinfo", "srvinfo"},
                                           {"RMSRV.srvreadonly", "srvreadonly"}}, QStringLiteral("RMSRV.srvid"), &constants),
                               where),
                      constants);
      });
  server.OnMatch(QStringLiteral("SELECT RMSRV\\.srvname AS contname, .* FROM SYS\\.SYSEXTERNLOGIN RMTLGN .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // This server is the name of the remote server and hides the function's parameter, which
        // the lambda does not capture. The answer has no password column, so logins loaded from it
        // are written without IDENTIFIED BY.
        const QString server = NameIn(sql, "RMSRV.srvname");
        return Answer(QStringLiteral("SELECT RMSRV.srvname AS contname, USR.user_name AS name, RMTLGN.remote_login "
                                     "AS remote_login_name FROM SYSEXTERNLOGIN RMTLGN JOIN SYSSERVER RMSRV ON "
                                     "RMSRV.srvid = RMTLGN.srvid JOIN SYSUSER USR ON USR.user_id = RMTLGN.user_id "
                                     "WHERE RMSRV.srvname = %1 ORDER BY USR.user_name")
                          .arg(Literal(server)));
      });
  // Events and schedules.
  server.OnMatch(QStringLiteral("SELECT EVT\\.event_name AS name, .* FROM SYS\\.SYSEVENT EVT .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        const QString one = NameIn(sql, "EVT.event_name");
        QStringList constants;
        // The LEFT JOINs keep an event that has no remark or no type; its description or
        // event_type_name is then null. An inner join to SYSEVENTTYPE would lose events that run
        // by schedule alone.
        return Answer(QStringLiteral("SELECT %1 FROM SYSEVENT EVT LEFT JOIN SYSREMARK CMT ON EVT.object_id = "
                                     "CMT.object_id LEFT JOIN SYSEVENTTYPE EVTTP ON EVTTP.event_type_id = "
                                     "EVT.event_type_id WHERE EVT.creator NOT IN (0, 3, 4)%2 ORDER BY EVT.event_name")
                          .arg(Items(sql, {{"EVT.event_name", "name"},
                                           {"EVT.object_id", "oid"},
                                           {"CMT.remarks", "description"},
                                           {"=0", "is_system_object"},
                                           {"EVT.enabled", "enabled"},
                                           {"EVT.location", "location"},
                                           {"EVT.condition", "condition"},
                                           {"EVTTP.name", "event_type_name"},
                                           {"EVT.source", "body"}}, QStringLiteral("EVT.event_id"), &constants),
                               one.isEmpty() ? QString() : QStringLiteral(" AND EVT.event_name = ") + Literal(one)),
                      constants);
      });
  server.OnMatch(QStringLiteral("SELECT EVT\\.object_id AS contoid, .* FROM SYS\\.SYSSCHEDULE SHL .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // NameIn() searches anywhere in the text, so the bare column name is found with or without
        // a table prefix. The event is always part of the condition; the schedule name is added
        // only when the statement compares it.
        const QString event = NameIn(sql, "event_name");
        const QString one = NameIn(sql, "sched_name");
        QStringList constants;
        // None of these items begins with an equals sign, so constants stays empty and the carrier
        // is not used. The order by sched_name puts office before weekend, as the event test
        // expects.
        return Answer(QStringLiteral("SELECT %1 FROM SYSSCHEDULE SHL JOIN SYSEVENT EVT ON EVT.event_id = "
                                     "SHL.event_id WHERE EVT.event_name = %2%3 ORDER BY SHL.sched_name")
                          .arg(Items(sql, {{"EVT.object_id", "contoid"},
                                           {"EVT.event_name", "contname"},
                                           {"SHL.sched_name", "name"},
                                           {"SHL.recurring", "recurring"},
                                           {"SHL.start_time", "start_time"},
                                           {"SHL.stop_time", "stop_time"},
                                           {"SHL.start_date", "start_date"},
                                           {"SHL.days_of_week", "days_of_week"},
                                           {"SHL.days_of_month", "days_of_month"},
                                           {"SHL.interval_units", "interval_units"},
                                           {"SHL.interval_amt", "interval_amt"}}, QStringLiteral("SHL.recurring"), &constants),
                               Literal(event),
                               one.isEmpty() ? QString() : QStringLiteral(" AND SHL.sched_name = ") + Literal(one)),
                      constants);
      });
}

class ASASecurityRecordedTest : public ASAFixture {
 public:
  // Call it after the recorded server has its answers. ASSERT_TRUE leaves only this function: a
  // failed connection is recorded as a fatal failure, but the body of the calling test still runs
  // on.
  void Connect() {
    MakeDatabase(0);
    THost* host = Database->GetHost();
    host->GetConnectionOptions()->SetHost(QStringLiteral("db1"));
    host->SetDatabaseName(QStringLiteral("sales"));
    host->SetLogin(QStringLiteral("DBA"));
    host->SetPassword(QStringLiteral("secret"));
    ASSERT_TRUE(Database->Connect());
  }
  // A null list gives no names, so a comparison with the expected names fails instead of crashing.
  static QStringList Names(TMetaObjectList* list) {
    QStringList names;
    for (int i = 0; list && i < list->GetCount(); ++i) names << list->GetItem(i)->GetName();
    return names;
  }
  // Hands back the list it was given, so a getter, the refresh and the assignment fit on one line.
  // A null list passes through for the caller's own ASSERT.
  static TMetaObjectList* Refreshed(TMetaObjectList* list) {
    if (list) list->Refresh(rfList, TMetadataFilter());
    return list;
  }
  static QString Definition(TMetaObject* object) {
    QString text;
    if (object) object->GetDefinition(text);
    return text;
  }
};

}  // namespace

TEST_F(ASASecurityRecordedTest, UsersGroupsAuthoritiesAndLoginMappings) {
  TRecordedServer server({kDriver});
  ScriptSecurityCatalog(server);
  Connect();
  TMetaObjectList* users = Refreshed(Database->GetUsers());
  ASSERT_NE(users, nullptr);
  EXPECT_EQ(Names(users), (QStringList{"DBA", "dbo", "O'Brien", "PUBLIC", "reader", "SYS"}));
  auto* pub = dynamic_cast<TASAUser*>(users->FindObject("PUBLIC"));
  auto* obrien = dynamic_cast<TASAUser*>(users->FindObject("O'Brien"));
  // dynamic_cast gives null both for a user that was not found and for one of another class, so
  // this check must come before the pointers are used.
  ASSERT_TRUE(pub && obrien);
  EXPECT_TRUE(pub->IsGroup());
  EXPECT_FALSE(obrien->IsGroup());

  // After the first retrieval, as in the program once the tree is read: the membership and
  // authority rows then meet the entries the lists already hold.
  Database->RetrievalDone();
  Refreshed(obrien->GetMemberOf());
  Refreshed(obrien->GetPermissions());
  QStringList members;
  for (int i = 0; i < obrien->GetMemberOf()->GetCount(); ++i) {
    TCustomMember* member = obrien->GetMemberOf()->GetMember(i);
    // The sign shows the state beside the name, so a group that is listed but not joined
    // ("PUBLIC-") can be told from one that is joined ("PUBLIC+").
    members << member->GetName() + (member->IsMember() ? QStringLiteral("+") : QStringLiteral("-"));
  }
  // One entry alone also shows that the recorded membership was matched with the listed group and
  // did not add PUBLIC a second time.
  EXPECT_EQ(members, QStringList{"PUBLIC+"});
  // The catalog answer carries no password, so GRANT CONNECT has no IDENTIFIED BY. PUBLIC is
  // written without quotes, while O'Brien needs them.
  EXPECT_EQ(Definition(obrien),
            "GRANT CONNECT TO \"O'Brien\"\r\nGO\r\n\r\n"
            "GRANT MEMBERSHIP IN GROUP PUBLIC TO \"O'Brien\"\r\nGO\r\n\r\n"
            "GRANT RESOURCE TO \"O'Brien\"\r\nGO");

  TMetaObjectList* mappings = Refreshed(Database->GetLoginMappings());
  // ASSERT, because the two GetItem() calls below rely on both mappings being there in this order.
  ASSERT_EQ(Names(mappings), (QStringList{"CORP\\reader", "obrien@EXAMPLE.COM"}));
  auto* integrated = dynamic_cast<TASALoginMapping*>(mappings->GetItem(0));
  auto* kerberos = dynamic_cast<TASALoginMapping*>(mappings->GetItem(1));
  EXPECT_EQ(integrated->GetLoginMode(), 1);
  EXPECT_EQ(integrated->GetDatabaseUser(), "reader");
  // Mode 0 is kept as loaded and still written as KERBEROS LOGIN.
  EXPECT_EQ(kerberos->GetLoginMode(), 0);
  EXPECT_EQ(Definition(kerberos), "GRANT KERBEROS LOGIN TO \"obrien@EXAMPLE.COM\"\r\n  AS USER \"O'Brien\"\r\nGO");
}

TEST_F(ASASecurityRecordedTest, SavedUserSendsItsPasswordOnlyToTheServer) {
  TRecordedServer server({kDriver});
  ScriptSecurityCatalog(server);
  // The save sends GRANT statements, which the catalog script does not answer; they return no
  // rows.
  server.OnMatch(QStringLiteral("GRANT .*")).NoResultSet();
  Connect();
  TMetaObjectList* users = Refreshed(Database->GetUsers());
  auto* ann = dynamic_cast<TASAUser*>(users->AddNew());
  ASSERT_NE(ann, nullptr);
  ann->SetObjectName("ann");
  // The quote splits the password on purpose. In SQL it is doubled, so a search for the whole
  // password could miss a leak; "cret" reads the same in both forms, and the checks below look for
  // that part.
  ann->SetPassword("se\"cret");
  // Entry 2 is VALIDATE, as the second statement sent shows.
  dynamic_cast<TASAAuthorities*>(ann->GetPermissions())->GetPermission(2)->SetGranted(true);
  QString shown;
  ann->GetApplyScript(shown);
  EXPECT_FALSE(shown.contains("cret")) << shown.toStdString();
  // Marks the end of the statements sent so far, so that mid(before) below holds the save's own
  // statements and none of the catalog reads.
  const int before = int(server.Statements().size());
  // The SQL monitor of the connection sees the statement with the password masked.
  TASASQLMonitor monitor;
  QStringList traced;
  monitor.AddConnection(Database->GetHost()->GetConnection());
  monitor.OnTrace = [&traced](QString& statement, QString&) { traced << statement; };
  monitor.SetActive(true);
  ASSERT_TRUE(ann->SaveChanges(false));
  monitor.SetActive(false);
  EXPECT_FALSE(traced.join(u'|').contains("cret")) << traced.join(u'|').toStdString();
  // Without this the check above would also pass on an empty trace. Only the first three asterisks
  // are compared, so the full length of the mask does not matter.
  EXPECT_TRUE(traced.join(u'|').contains("GRANT CONNECT TO \"ann\" IDENTIFIED BY ***")) << traced.join(u'|').toStdString();
  const QStringList sent = server.Statements().mid(before);
  // The server gets the real password as a quoted identifier: se"cret is sent as "se""cret". The
  // script is sent statement by statement, without its GO lines.
  EXPECT_EQ(sent, (QStringList{"GRANT CONNECT TO \"ann\" IDENTIFIED BY \"se\"\"cret\"", "GRANT VALIDATE TO \"ann\""}));
}

TEST_F(ASASecurityRecordedTest, RemoteServersAndTheirLogins) {
  TRecordedServer server({kDriver});
  ScriptSecurityCatalog(server);
  Connect();
  TMetaObjectList* servers = Refreshed(Database->GetRemoteServers());
  // The DIRECTORY server is never listed.
  ASSERT_EQ(Names(servers), (QStringList{"archive", "hq"}));
  auto* hq = dynamic_cast<TASARemoteServer*>(servers->FindObject("hq"));
  hq->RefreshDefault();
  EXPECT_EQ(hq->GetServerClass(), 6);
  // The object keeps the connection text exact, with a single quote in the password; only the
  // script below masks it, up to the end of the literal.
  EXPECT_EQ(hq->GetConnectionInfo(), "DSN=hq;UID=sa;PWD=top'sec");
  EXPECT_EQ(Definition(hq), "CREATE SERVER \"hq\"\r\n  CLASS 'MSSODBC'\r\n  USING 'DSN=hq;UID=sa;PWD=******'\r\nGO");
  auto* archive = dynamic_cast<TASARemoteServer*>(servers->FindObject("archive"));
  archive->RefreshDefault();
  EXPECT_TRUE(archive->IsReadOnly());
  EXPECT_EQ(archive->GetServerClass(), 8);

  TMetaObjectList* logins = Refreshed(hq->GetRemoteLogins());
  ASSERT_EQ(Names(logins), (QStringList{"DBA", "O'Brien"}));
  // The cast and the index rely on the ASSERT above: item 1 is O'Brien, whose login on hq is
  // obrien.
  EXPECT_EQ(Definition(static_cast<TMetaObject*>(logins->GetItem(1))),
            "CREATE EXTERNLOGIN \"O'Brien\"\r\n  TO \"hq\"\r\n  REMOTE LOGIN \"obrien\"\r\nGO");
}

TEST_F(ASASecurityRecordedTest, EventsWithTheirSchedules) {
  TRecordedServer server({kDriver});
  ScriptSecurityCatalog(server);
  Connect();
  TMetaObjectList* events = Refreshed(Database->GetEvents());
  ASSERT_EQ(Names(events), (QStringList{"low space", "nightly"}));
  auto* nightly = dynamic_cast<TASAEvent*>(events->FindObject("nightly"));
  nightly->RefreshDefault();
  // rfRows is added here, unlike in Refreshed(): the script below needs the times, days and
  // intervals of the schedules, not just their names.
  nightly->GetSchedules()->Refresh(rfList | rfRows, TMetadataFilter());
  ASSERT_EQ(Names(nightly->GetSchedules()), (QStringList{"office", "weekend"}));
  const QString text = Definition(nightly);
  // The office schedule repeats, so it is written with BETWEEN and EVERY; weekend has only a START
  // TIME. Days of the month are numbers, with 0 for the last day, and weekdays are quoted names. A
  // comma separates the schedules and none follows the last. The clauses end in \r\n, while the
  // handler keeps the \n of its recorded body.
  EXPECT_EQ(text,
            "CREATE EVENT \"nightly\"\r\n"
            "  SCHEDULE \"office\"\r\n"
            "    BETWEEN '08:00:00' AND '18:30:00'\r\n"
            "    EVERY 30 MINUTES\r\n"
            "    ON (0, 1, 15)\r\n"
            "    START DATE '2027-01-04',\r\n"
            "  SCHEDULE \"weekend\"\r\n"
            "    START TIME '01:00:00'\r\n"
            "    ON ('SUNDAY', 'SATURDAY')\r\n"
            "  ENABLE\r\n"
            "  AT CONSOLIDATED\r\n"
            "HANDLER\r\n"
            "begin\n  call cleanup();\nend\r\nGO");
  EXPECT_EQ(Classified(text).size(), 1);

  // A typed event of a type the server lists: TYPE with the name as listed, and its condition.
  auto* low = dynamic_cast<TASAEvent*>(events->FindObject("low space"));
  low->RefreshDefault();
  // The caption is the description the server gives for the type; the script below writes the
  // type's name, DBDiskSpace.
  EXPECT_EQ(low->GetEventTypeCaption(), "Checks the free disk space of the database file");
  const QString lowText = Definition(low);
  // A typed event takes two statements: CREATE EVENT without the type, then ALTER EVENT with TYPE
  // and WHERE. That is why two statements are classified below.
  EXPECT_TRUE(lowText.endsWith("ALTER EVENT \"low space\"\r\n  TYPE DBDiskSpace\r\n"
                               "  WHERE event_condition('DBFreePercent') < 10\r\nGO"))
      << lowText.toStdString();
  EXPECT_TRUE(lowText.contains("  DISABLE\r\n  AT ALL\r\n")) << lowText.toStdString();
  EXPECT_EQ(Classified(lowText).size(), 2);
}

// Event types come from the server: Connect is written in double quotes, a caption picks its type
// (any case), and an existing event whose type is taken away writes DELETE TYPE.
TEST_F(ASASecurityRecordedTest, EventTypesFromTheServer) {
  TRecordedServer server({kDriver});
  ScriptSecurityCatalog(server);
  // The test sets its own two types, so the captions and their order compared below do not depend
  // on the recorded catalog.
  server.On(kEventTypes)
      .Returns({"event_type_id integer", "name varchar(128)", "description varchar(255)"},
               {{0, "Connect", "Fires when a user connects"}, {4, "DBDiskSpace", "Checks the free disk space"}});
  Connect();
  TMetaObjectList* events = Refreshed(Database->GetEvents());
  auto* fresh = dynamic_cast<TASAEvent*>(events->AddNew());
  ASSERT_NE(fresh, nullptr);
  fresh->SetObjectName("on_connect");
  EXPECT_EQ(fresh->GetEventTypeCaptions(), (QStringList{"Fires when a user connects", "Checks the free disk space"}));
  fresh->SetEventTypeByCaption("FIRES WHEN A USER CONNECTS");
  EXPECT_EQ(fresh->GetEventType(), "Connect");
  fresh->SetCondition("event_condition('IdleTime') > 10");
  const QString text = Definition(fresh);
  // Only the closing ALTER is compared. Connect stands in double quotes here, whereas DBDiskSpace
  // in the test above is written bare.
  EXPECT_TRUE(text.endsWith("\r\nGO\r\n\r\nALTER EVENT \"on_connect\"\r\n  TYPE \"Connect\"\r\n"
                            "  WHERE event_condition('IdleTime') > 10\r\nGO"))
      << text.toStdString();

  auto* low = dynamic_cast<TASAEvent*>(events->FindObject("low space"));
  low->RefreshDefault();
  // Clears any change marks first, so the ALTER script holds the type change alone; the event's
  // condition is untouched and no WHERE is written.
  low->ClearChanges();
  low->SetEventTypeByCaption("no such type");
  // An unknown caption empties the type instead of keeping the old one, which for this existing
  // event amounts to taking the type away.
  EXPECT_EQ(low->GetEventType(), "");
  QString alter;
  low->GetAlterScript(alter);
  EXPECT_EQ(alter, "ALTER EVENT \"low space\"\r\n  DELETE TYPE\r\nGO");
}

// A new server's connection text reaches the server exact; the password it carries is masked in
// the SQL monitor and in the error the server raises.
TEST_F(ASASecurityRecordedTest, SavedServerMasksTheConnectionPassword) {
  TRecordedServer server({kDriver});
  ScriptSecurityCatalog(server);
  // The server's message repeats the password as it was typed, br'an\ch, while the statement
  // carries it with the quote and the backslash doubled. Masking therefore has to cope with both
  // forms.
  server.OnMatch(QStringLiteral("CREATE SERVER .*"))
      .Fails("42000", -660, "Server 'branch': [Microsoft][ODBC] Login failed, br'an\\ch rejected");
  Connect();
  TMetaObjectList* servers = Refreshed(Database->GetRemoteServers());
  auto* branch = dynamic_cast<TASARemoteServer*>(servers->AddNew());
  ASSERT_NE(branch, nullptr);
  branch->SetObjectName("branch");
  branch->SetServerClass(6);
  branch->SetConnectionInfo("DSN=branch;PWD=br'an\\ch");
  TASASQLMonitor monitor;
  QStringList traced;
  monitor.AddConnection(Database->GetHost()->GetConnection());
  monitor.OnTrace = [&traced](QString& statement, QString&) { traced << statement; };
  monitor.SetActive(true);
  try {
    branch->SaveChanges(false);
    // Reached only if SaveChanges returns without throwing. It records the failure and goes on, so
    // the monitor is still switched off after the try block.
    ADD_FAILURE() << "the failed save was reported as done";
  } catch (const EDatabaseError& error) {
    EXPECT_FALSE(error.Message().contains("an\\ch")) << error.Message().toStdString();
    // Only the password may go: the rest of the server's message has to stay readable for the
    // user.
    EXPECT_TRUE(error.Message().contains("Login failed")) << error.Message().toStdString();
  }
  monitor.SetActive(false);
  // The search stops at the first backslash, so it finds the password in the typed form and in the
  // doubled form alike.
  EXPECT_FALSE(traced.join(u'|').contains("an\\")) << traced.join(u'|').toStdString();
  // br'an\ch arrives as br''an\\ch inside the literal. contains() is used because the recorded
  // list also holds the statements sent before the save.
  EXPECT_TRUE(server.Statements().contains(
      "CREATE SERVER \"branch\"\r\n  CLASS 'MSSODBC'\r\n  USING 'DSN=branch;PWD=br''an\\\\ch'"))
      << server.Statements().join(u'|').toStdString();
}
