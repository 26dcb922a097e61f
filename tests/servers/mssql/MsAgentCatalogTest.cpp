// MS SQL Agent objects read from a recorded server: the operators, alerts and categories the server
// object lists once the login may see them (the rows of tests/fixtures/mssql/server_agent.sql as
// sp_help_operator, sp_help_alert and msdb..syscategories answer), their packed dates and masks
// unpacked, the objects of a category, and the alert notifications of an operator marked from
// sp_help_notification and scripted back.

#include "DBAMsSQLConnection.h"
#include "Host.h"
#include "MsRecordedSupport.h"
#include "MsSQLAgent.h"
#include "MsSQLClassManager.h"
#include "MsSQLDatabase.h"
#include "MsSQLQueryManager.h"
#include "MsSQLServer.h"
#include "QStringPrinter.h"
#include "RecordedEngine.h"
#include "uDataFields.h"
#include "uMsSQLConnectionOptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Passed with each Agent answer below, because UseFixture in SetUp names principals.sql, which
// does not hold these tables.
const QString kAgent = u"mssql/server_agent.sql"_s;
// Its version number has to agree with the "10.50.4000.0" that SetUp hands to ScriptMsBanner
// beside it.
const char* const kBanner2008 = "Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)";

// Connects a database object to a recorded server whose answers are all scripted beforehand. SetUp
// registers the answers, builds the server and database objects and connects; the tests then read
// lists through Full and pick objects out of them with Named.
class MsAgentCatalog : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorded = std::make_unique<TRecordedServer>(QStringList{sMsDefaultDriver});
    Recorded->UseFixture(QStringLiteral("mssql/principals.sql"));
    ScriptMsHostProbes(*Recorded);
    ScriptMsBanner(*Recorded, kBanner2008, "10.50.4000.0", "Enterprise Edition (64-bit)", 3);
    Recorded->On(QStringLiteral("USE [master]")).NoResultSet();
    Recorded->On(GetMsQueryManager()->GetAvailableServerPermissionsQuery())
        .ReturnsFixture(QStringLiteral("SELECT permission_name AS name, type FROM builtin_permissions WHERE "
                                       "class_desc = 'SERVER' ORDER BY permission_name"));
    // The login may run the Agent's procedures and read its categories, not its jobs.
    Probe("sp_help_operator", 32);
    Probe("sp_help_alert", 32);
    Probe("syscategories", 1);
    // The zero withholds sysjobs, which is why GetServerList(mslJobs) returns null in the
    // operators test and why a job category later finds no jobs.
    Probe("sysjobs", 0);
    // The statement sent is an EXEC, so it is marked as no SELECT, while its rows still come from
    // a SELECT over a fixture table named after the procedure.
    Recorded->On(u"EXEC msdb..sp_help_operator"_s)
        .ReturnsFixture(u"SELECT * FROM sp_help_operator ORDER BY name"_s, kAgent)
        .NotASelect();
    Recorded->On(u"EXEC msdb..sp_help_alert"_s)
        .ReturnsFixture(u"SELECT * FROM sp_help_alert ORDER BY name"_s, kAgent)
        .NotASelect();
    // Matched by pattern because the query may list more columns and break its lines. The class
    // [\s\S] also crosses line breaks, which a plain dot would not.
    Recorded
        ->OnMatch(u"SELECT category_id AS oid,[\\s\\S]*FROM msdb\\.\\.syscategories[\\s\\S]*ORDER BY name"_s)
        .ReturnsFixture(
            u"SELECT category_id AS oid, name, category_class, category_type FROM syscategories "
            u"ORDER BY name"_s,
            kAgent);
    // Set before the server and database objects are made and cleared only after both are gone, so
    // they live entirely under this manager.
    SetCurrentClassManager(Manager.get());
    Server = MakeOwned<TMsServer>();
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    Db->SetParent(Server.get());
    TConnectionOptions* options = Db->GetHost()->GetConnectionOptions();
    options->SetHost(QStringLiteral("db1"));
    options->SetDatabase(QStringLiteral("sales"));
    options->SetLogin(QStringLiteral("sa"));
    options->SetPassword(QStringLiteral("secret"));
    // Every answer has to be registered before this line, since connecting already sends queries
    // to the recorded server.
    ASSERT_TRUE(Db->GetHost()->Connect());
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when an ASSERT in SetUp has failed, so Db may still be null
    // here.
    if (Db && Db->GetHost()->GetConnected()) Db->GetHost()->Disconnect();
    // The database goes before the server, because it was given the server as its parent by raw
    // pointer. The recorded server goes last, after the disconnect above has had its use of it.
    Owned.reset();
    Server.reset();
    SetCurrentClassManager(nullptr);
    Recorded.reset();
  }
  // Scripts the answer to one permission query, for example SELECT
  // PERMISSIONS(OBJECT_ID(N'sysjobs')) giving 0. The name goes into the literal as it stands, so
  // it must hold no quote.
  void Probe(const char* object, int bits) {
    ScriptMsValue(*Recorded,
                  QStringLiteral("SELECT PERMISSIONS(OBJECT_ID(N'%1'))").arg(QLatin1String(object)), bits);
  }
  // The server's list of the kind, read again with the details.
  TMetaObjectList* Full(TMsServerListKind kind) {
    TMetaObjectList* list = Server->GetServerList(kind);
    // A missing list is recorded as a failure and null is returned. Names and Named both accept
    // null, so the caller carries on to a readable mismatch instead of a crash.
    if (!list) ADD_FAILURE() << "no list " << kind;
    if (list) list->Refresh(rfRows | rfList, TMetadataFilter());
    return list;
  }
  // Returns the first object of type T with exactly this name. When nothing fits it records a
  // failure and returns null, so callers still assert on the result before using it. The state
  // class counts for categories only, where one name may occur in several classes.
  template <typename T>
  static T* Named(TMetaObjectList* list, const QString& name, TVGObjectClass stateClass = {}) {
    for (int i = 0; list && i < list->GetCount(); ++i) {
      auto* object = dynamic_cast<T*>(list->GetItem(i));
      if (!object || object->GetName() != name) continue;
      // Compiled for TMsCategory only, so the other types need no GetCategoryClass. A null
      // stateClass accepts a category of any class.
      if constexpr (std::is_same_v<T, TMsCategory>)
        if (stateClass && !object->GetCategoryClass()->StateIs(stateClass)) continue;
      return object;
    }
    ADD_FAILURE() << name.toStdString();
    return nullptr;
  }
  // Keeps the order of the list, so comparing the result checks the sorting as well as the
  // content. A null list gives an empty result.
  static QStringList Names(TMetaObjectList* list) {
    QStringList names;
    for (int i = 0; list && i < list->GetCount(); ++i) names << list->GetItem(i)->GetName();
    return names;
  }

  std::unique_ptr<TRecordedServer> Recorded;
  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMsServer> Server;
  TOwned<TMetaDatabase> Owned;
  // Not an owner: it points into Owned and must not be used after Owned is reset.
  TMsDataBase* Db = nullptr;
};

}  // namespace

// Reads two operators, one with a pager and one without, and checks that the packed numbers of the
// procedure arrive as days, times and dates and go back into the script as packed numbers.
TEST_F(MsAgentCatalog, OperatorsWithTheirPagerSchedules) {
  EXPECT_EQ(Server->GetServerList(mslJobs), nullptr);
  TMetaObjectList* operators = Full(mslOperators);
  EXPECT_EQ(Names(operators), (QStringList{"DBA on call", "O'Brien"}));
  auto* dba = Named<TMsOperator>(operators, u"DBA on call"_s);
  ASSERT_NE(dba, nullptr);
  EXPECT_TRUE(dba->GetEnabled());
  EXPECT_EQ(dba->GetCategoryName(), "[Uncategorized]");
  EXPECT_EQ(dba->GetPager(), "pager-17@example.com");
  // 65 is 1 + 64, that is bit 0 for Sunday and bit 6 for Saturday, as the caption on the next line
  // spells out.
  EXPECT_EQ(dba->GetPagerDays(), 65);
  EXPECT_EQ(GetWeekdaySetCaption(dba->GetPagerDaySet()), "Sunday, Saturday");
  EXPECT_EQ(dba->GetPagerTime(TMsOperator::ptWeekdayStart), QTime(8, 0));
  EXPECT_EQ(dba->GetPagerTime(TMsOperator::ptSundayEnd), QTime(23, 59, 59));
  EXPECT_EQ(dba->GetLastEmailDate(), QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5)));
  EXPECT_EQ(dba->GetLastPagerDate(), QDateTime(QDate(2024, 3, 16), QTime(1, 0)));
  // A date the operator does not have is an invalid QDateTime, not some early day.
  EXPECT_FALSE(dba->GetLastNetSendDate().isValid());
  QString dbaScript;
  dba->GetDefinition(dbaScript);
  // Times are scripted as hour * 10000 + minute * 100 + second, so 08:00 becomes 80000 without a
  // leading zero and 18:00 becomes 180000.
  EXPECT_TRUE(
      dbaScript.contains(u"@weekday_pager_start_time = 80000,\r\n  @weekday_pager_end_time = 180000,\r\n"
                         u"  @saturday_pager_start_time = 90000,"_s))
      << dbaScript.toStdString();

  auto* obrien = Named<TMsOperator>(operators, u"O'Brien"_s);
  ASSERT_NE(obrien, nullptr);
  EXPECT_FALSE(obrien->GetEnabled());
  EXPECT_EQ(obrien->GetEmail(), "obrien@example.com");
  QString script;
  obrien->GetDefinition(script);
  // With no pager address the script leaves out the pager times and days altogether, while the
  // empty addresses are still stated as ''.
  EXPECT_EQ(script,
            "EXEC msdb..sp_add_operator \r\n  @name = 'O''Brien',\r\n  @enabled = 0,\r\n"
            "  @email_address = 'obrien@example.com',\r\n  @pager_address = '',\r\n"
            "  @netsend_address = '',\r\n  @category_name = 'Night shift'\r\nGO");
}

TEST_F(MsAgentCatalog, AlertsOfEitherType) {
  TMetaObjectList* alerts = Full(mslAlerts);
  EXPECT_EQ(Names(alerts), (QStringList{"Log nearly full", "Severity 017"}));
  auto* log = Named<TMsAlert>(alerts, u"Log nearly full"_s);
  ASSERT_NE(log, nullptr);
  EXPECT_FALSE(log->GetEnabled());
  EXPECT_EQ(log->GetAlertType(), TMsAlert::atPerformance);
  EXPECT_EQ(log->GetAlertTypeAsString(), "SQL Server performance condition alert");
  EXPECT_EQ(log->GetPerformanceObject(), "SQLServer:Databases");
  EXPECT_EQ(log->GetPerformanceInstance(), "sales");
  // The comparison arrives as one part of the performance condition and is held as a constant,
  // while the value stays text.
  EXPECT_EQ(log->GetPerformanceComparison(), TMsAlert::pcGreater);
  EXPECT_EQ(log->GetPerformanceValue(), "90");
  EXPECT_EQ(log->GetJobName(), "Back up the log");
  EXPECT_EQ(log->GetDelayBetweenResponses(), 300);
  EXPECT_EQ(log->GetLastOccurrenceText(), "(Never occurred)");
  EXPECT_EQ(log->GetOccurrenceCountText(), "0");

  auto* severe = Named<TMsAlert>(alerts, u"Severity 017"_s);
  ASSERT_NE(severe, nullptr);
  EXPECT_EQ(severe->GetAlertType(), TMsAlert::atEvent);
  EXPECT_EQ(severe->GetSeverity(), 17);
  // The mask combines two methods, 1 for e-mail and 4 for net send, so it holds 5.
  EXPECT_EQ(severe->GetIncludeEventDescription(), TMsAlert::nmEmail | TMsAlert::nmNetSend);
  EXPECT_EQ(severe->GetHasNotification(), 1);
  EXPECT_EQ(severe->GetEventDescriptionKeyword(), "can't");
  EXPECT_EQ(severe->GetLastOccurrence(), QDateTime(QDate(2024, 3, 1), QTime(23, 59)));
  EXPECT_EQ(severe->GetOccurrenceCount(), 3);
  // Only the start is compared, which leaves the text after "since" open.
  EXPECT_TRUE(severe->GetOccurrenceCountText().startsWith(u"3 (since "_s));
  QString script;
  severe->GetDefinition(script);
  // The quotes around sales are single in the loaded message and doubled only when the literal is
  // written.
  EXPECT_TRUE(script.contains(u"@notification_message = 'Check the log of ''sales''',"_s))
      << script.toStdString();
  EXPECT_TRUE(script.contains(u"@event_description_keyword = 'can''t',"_s)) << script.toStdString();
}

TEST_F(MsAgentCatalog, CategoriesAndTheirObjects) {
  TMetaObjectList* categories = Full(mslCategories);
  ASSERT_NE(categories, nullptr);
  EXPECT_EQ(categories->GetCount(), 6);
  // Sorted by character code: N comes before the bracket, and the bracket before the small a of
  // the job category below.
  EXPECT_EQ(MsCategoryNamesOfClass(categories, TMsAlertCategoryClassState::ClassRef()),
            (QStringList{"Night shift", "[Uncategorized]"}));
  EXPECT_EQ(MsCategoryNamesOfClass(categories, TMsJobCategoryClassState::ClassRef()),
            (QStringList{"[Uncategorized (Local)]", "a]b"}));
  // The class is needed because an operator category is also called Night shift; by name alone the
  // first of the two would be returned.
  auto* shift = Named<TMsCategory>(categories, u"Night shift"_s, TMsAlertCategoryClassState::ClassRef());
  ASSERT_NE(shift, nullptr);
  EXPECT_EQ(shift->GetCategoryTypeSQL(), "NONE");
  EXPECT_EQ(shift->GetCategoryTypeAsString(), "");
  QString script;
  shift->GetDefinition(script);
  EXPECT_EQ(script, "EXEC msdb..sp_add_category 'ALERT', 'NONE', 'Night shift'\r\nGO");
  // The objects of a category are taken from the server's own lists, so alerts and operators are
  // read before the category lists are refreshed.
  Full(mslAlerts);
  Full(mslOperators);
  ASSERT_TRUE(dynamic_cast<TMsAlertsInCategory*>(shift->GetObjects()));
  shift->GetObjects()->Refresh(rfRows, TMetadataFilter());
  // Operator O'Brien is in a category of the same name but of the operator class, so he must not
  // show up here.
  EXPECT_EQ(Names(shift->GetObjects()), QStringList{"Log nearly full"});
  auto* operatorShift =
      Named<TMsCategory>(categories, u"Night shift"_s, TMsOperatorCategoryClassState::ClassRef());
  ASSERT_NE(operatorShift, nullptr);
  ASSERT_TRUE(dynamic_cast<TMsOperatorsInCategory*>(operatorShift->GetObjects()));
  operatorShift->GetObjects()->Refresh(rfRows, TMetadataFilter());
  EXPECT_EQ(Names(operatorShift->GetObjects()), QStringList{"O'Brien"});
  auto* multi = Named<TMsCategory>(categories, u"a]b"_s);
  ASSERT_NE(multi, nullptr);
  EXPECT_EQ(multi->GetCategoryTypeAsString(), "Multi-Server");
  // No jobs list here: the category's jobs stay empty.
  multi->GetObjects()->Refresh(rfRows, TMetadataFilter());
  EXPECT_EQ(multi->GetObjects()->GetCount(), 0);
}

TEST_F(MsAgentCatalog, AnOperatorsAlertNotificationsAreMarkedAndScriptedBack) {
  Full(mslAlerts);
  auto* dba = Named<TMsOperator>(Full(mslOperators), u"DBA on call"_s);
  ASSERT_NE(dba, nullptr);
  // The procedure is asked for methods 7, which is 1 + 2 + 4 for e-mail, pager and net send. The
  // answer has to be in place before the Refresh below sends exactly this text.
  Recorded
      ->On(
          u"EXEC msdb..sp_help_notification @object_type = N'ALERTS', @name = N'DBA on call', "
          u"@enum_type = N'ALL', @notification_method = 7"_s)
      .ReturnsFixture(
          u"SELECT alert_id, alert_name, use_email, use_pager, use_netsend, has_email, has_pager, "
          u"has_netsend FROM alerts_of_operator WHERE operator_name = 'DBA on call' ORDER BY alert_name"_s,
          kAgent)
      .NotASelect();
  TMetaObjectList* list = dba->GetAlertNotifications();
  list->Refresh(rfRows, TMetadataFilter());
  ASSERT_EQ(Names(list), (QStringList{"Log nearly full", "Severity 017"}));
  // The rows are ordered by alert name, so Log nearly full is item 0 and Severity 017 is item 1.
  auto* severe = dynamic_cast<TMsAlertNotification*>(list->GetItem(1));
  auto* log = dynamic_cast<TMsAlertNotification*>(list->GetItem(0));
  ASSERT_TRUE(severe && log);
  EXPECT_TRUE(severe->IsMember());
  // 3 is e-mail (1) plus pager (2).
  EXPECT_EQ(severe->GetNotificationMethod(), 3);
  // The query asks for ALL alerts, so one without a notification is listed too, as a non-member.
  EXPECT_FALSE(log->IsMember());
  QString text;
  log->GetApplyScript(text);
  EXPECT_EQ(text, "");
  // Clearing the two flags that made up the 3 leaves no method, which turns the change into a
  // delete rather than an update.
  severe->SetUseEmail(false);
  severe->SetUsePager(false);
  severe->GetApplyScript(text);
  EXPECT_EQ(text,
            "EXEC msdb..sp_delete_notification @alert_name = 'Severity 017',\r\n  @operator_name = 'DBA on "
            "call'\r\nGO");
}

// A flag of the notification rows that is no number is refused, not read as "off".
TEST_F(MsAgentCatalog, ANotificationFlagThatIsNoNumberIsRefused) {
  Full(mslAlerts);
  auto* dba = Named<TMsOperator>(Full(mslOperators), u"DBA on call"_s);
  ASSERT_NE(dba, nullptr);
  // The one row carries a null in use_pager beside proper numbers in the other flags. The pattern
  // takes any arguments, since the text of the call is not what is tested.
  Recorded->OnMatch(u"EXEC msdb\\.\\.sp_help_notification .*"_s)
      .Returns(QStringList{"alert_id int", "alert_name sysname", "use_email int", "use_pager int",
                           "use_netsend int"},
               {{1, "Severity 017", 1, QVariant(), 0}})
      .NotASelect();
  EXPECT_THROW(dba->GetAlertNotifications()->Refresh(rfRows, TMetadataFilter()), EDatabaseError);
}
