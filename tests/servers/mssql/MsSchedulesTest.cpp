// MS SQL Agent schedules: the msdb calls a schedule writes on 2008 and on 2000 (each statement
// classified by the T-SQL grammar), its description in the user's time format, and the shared
// schedules of a recorded 2008 R2 read from msdb..sysschedules (tests/fixtures/mssql/server_jobs.sql).

#include "DBAMsSQLConnection.h"
#include "Host.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLQueryManager.h"
#include "MsSQLSchedules.h"
#include "MsSQLServer.h"
#include "QStringPrinter.h"
#include "RecordedEngine.h"
#include "SQLGrammarTestUtils.h"
#include "uException.h"
#include "uMSSql.h"
#include "uMsSQLConnectionOptions.h"
#include "uParser.h"
#include "uSAMsSQL.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives TMsSchedule objects through their script and description methods and compares the exact
// text, first on objects built in memory and then on schedules loaded over a recorded connection.
// GetFrequencyParameters is the core of both halves: it returns the number for @freq_type and
// fills a string with the parameters that follow it, which the add and update scripts then embed.
// Scripts also go through this helper, which cuts them at GO and returns what the T-SQL grammar
// makes of each statement. Both fixtures install their class manager before creating objects and
// withdraw it only after those objects are gone.
QStringList Classified(const QString& script) {
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  TGrammarParser* grammarParser = GrammarParserCache()->GetParser(TGrammarClass::Of<TSAMsSQLGrammar>());
  QStringList operations;
  for (int i = 0; i < parser.GetCount(); ++i) {
    const QString text = parser.GetStatement(i)->GetText().trimmed();
    // A blank piece would add an entry of its own and upset the comparison with the expected list.
    if (text.isEmpty()) continue;
    TSAMsSQLGrammar grammar;
    int reached = 0;
    QString classified;
    // A parse error is reported with the position reached, and the loop goes on, so one bad
    // statement doesn't hide the results of those after it. Its entry is still added, keeping one
    // entry per non-blank statement.
    try {
      grammarParser->Parse(&grammar, text, reached);
      grammar.GetOperation(classified);
    } catch (const Exception& error) {
      ADD_FAILURE() << error.Message().toStdString() << " at " << reached << ":\n" << text.toStdString();
    }
    operations << classified;
  }
  return operations;
}

// A 24-hour locale for the descriptions' times, restored afterwards.
class LocaleScope {
 public:
  // FSaved is default-constructed before this body runs, and a default QLocale is a copy of the
  // current default, so it already holds the earlier locale when the new one is set.
  explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
  ~LocaleScope() { QLocale::setDefault(FSaved); }

 private:
  QLocale FSaved;
};

class MsScheduleScripts : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentClassManager(Manager.get()); }
  // The schedules are destroyed while their class manager is still current; the manager itself
  // goes later, with the fixture's members.
  void TearDown() override {
    Objects.clear();
    SetCurrentClassManager(nullptr);
  }
  // The fixture keeps ownership, so the returned pointer is valid until TearDown clears Objects.
  // The fixed start date keeps @active_start_date at 20240101 in the expected scripts, whatever
  // day the test runs.
  TMsSchedule* Make(const QString& name, TVGObject* parent = nullptr) {
    TOwned<TMsSchedule> object = MakeOwned<TMsSchedule>(parent);
    object->SetObjectName(name);
    object->SetStartDate(QDate(2024, 1, 1));
    TMsSchedule* result = object.get();
    Objects.push_back(TOwned<TMetaObject>(object.release()));
    return result;
  }

  // Declared first, so the locale is in force before the other members are built and is restored
  // after they are destroyed.
  LocaleScope Locale{QLocale(QLocale::German, QLocale::Germany)};
  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  std::vector<TOwned<TMetaObject>> Objects;
};

}  // namespace

TEST_F(MsScheduleScripts, ANewScheduleRunsWeeklyOnSundayAtMidnight) {
  auto* schedule = Make(u"Nightly"_s);
  EXPECT_EQ(schedule->GetScheduleAsString(), "Every 1 week(s) on Sunday, at 00:00:00");
  QString script;
  schedule->GetDefinition(script);
  // With no end date set, the script writes 99991231. Sunday is bit 0 of the weekday mask, hence
  // @freq_interval = 1 beside the weekly type 8.
  EXPECT_EQ(
      script,
      "EXEC msdb..sp_add_schedule @schedule_name = 'Nightly',\r\n  @enabled = 1,\r\n  @freq_type = 8,\r\n"
      "  @freq_interval = 1,\r\n  @freq_subday_type = 1,\r\n  @freq_subday_interval = 0,\r\n"
      "  @freq_relative_interval = 0,\r\n  @freq_recurrence_factor = 1,\r\n"
      "  @active_start_date = 20240101,\r\n  @active_start_time = 0,\r\n"
      "  @active_end_date = 99991231,\r\n  @active_end_time = 0\r\nGO");
  EXPECT_EQ(Classified(script), QStringList{"EXEC"});
}

TEST_F(MsScheduleScripts, FrequenciesAndTheirDescriptions) {
  auto* schedule = Make(u"O'Brien's a]b"_s);
  // Every 2 months on the last weekday, every 30 minutes between 08:00 and 18:00.
  schedule->SetPeriod(TMsSchedule::spMonthly);
  schedule->SetRecurrenceFactor(2);
  // Week and day kind are zero-based choices, while msdb wants its own codes: week 4 (last) is
  // written as 16, which is 1 shifted left by 4, and day kind 8 (weekday) as 9.
  schedule->SetMonthWeek(4);
  schedule->SetMonthDayKind(8);
  schedule->SetDailyUnit(TMsSchedule::duMinutes);
  schedule->SetDailyInterval(30);
  // Times are written as an HHMMSS number without leading zeros, so 08:00 becomes 80000 and 18:00
  // becomes 180000.
  schedule->SetStartTime(QTime(8, 0));
  schedule->SetEndTime(QTime(18, 0));
  schedule->SetEndDate(QDate(2025, 6, 30));
  QString tail;
  EXPECT_EQ(schedule->GetFrequencyParameters(tail), 32);
  EXPECT_EQ(tail,
            ",\r\n  @freq_interval = 9,\r\n  @freq_subday_type = 4,\r\n  @freq_subday_interval = 30,\r\n"
            "  @freq_relative_interval = 16,\r\n  @freq_recurrence_factor = 2,\r\n"
            "  @active_start_date = 20240101,\r\n  @active_start_time = 80000,\r\n"
            "  @active_end_date = 20250630,\r\n  @active_end_time = 180000");
  EXPECT_EQ(
      schedule->GetScheduleAsString(),
      "Every 2 month(s) on the Last Weekday of that month, every 30 minute(s) between 08:00:00 and 18:00:00");
  QString script;
  schedule->GetDefinition(script);
  EXPECT_TRUE(script.startsWith(u"EXEC msdb..sp_add_schedule @schedule_name = 'O''Brien''s a]b',"_s))
      << script.toStdString();
  EXPECT_EQ(Classified(script), QStringList{"EXEC"});

  // Setting a day number alone moves the schedule from the relative monthly type 32 to the plain
  // monthly type 16; the period isn't set again. The startsWith check also shows that the call
  // replaces the old content of tail instead of appending to it.
  schedule->SetMonthDay(15);
  EXPECT_EQ(schedule->GetFrequencyParameters(tail), 16);
  EXPECT_TRUE(tail.startsWith(u",\r\n  @freq_interval = 15,"_s));
  EXPECT_TRUE(schedule->GetScheduleAsString().startsWith(u"Every 2 month(s) on day 15 of that month, "_s));

  schedule->SetPeriod(TMsSchedule::spDaily);
  // For a daily schedule the factor travels in @freq_interval, and @freq_recurrence_factor is
  // written as 0; the weekly and monthly forms write it as the recurrence factor.
  schedule->SetRecurrenceFactor(3);
  EXPECT_EQ(schedule->GetFrequencyParameters(tail), 4);
  EXPECT_TRUE(tail.contains(u"@freq_interval = 3,"_s));
  EXPECT_TRUE(tail.contains(u"@freq_recurrence_factor = 0,"_s));

  schedule->SetPeriod(TMsSchedule::spWeekly);
  // 34 is 2 + 32, the bits of Monday and Friday when Sunday is 1. The factor 3 from the daily step
  // still applies, which gives "Every 3 week(s)".
  schedule->SetWeekDays(IntToWeekdaySet(34));
  // The 18:00 end time is still stored, but with a single daily run it drops out of both the
  // description and the script.
  schedule->SetDailyUnit(TMsSchedule::duOnce);
  EXPECT_EQ(schedule->GetScheduleAsString(), "Every 3 week(s) on Monday, Friday, at 08:00:00");
  EXPECT_EQ(schedule->GetFrequencyParameters(tail), 8);
  EXPECT_TRUE(tail.contains(u"@freq_interval = 34,"_s));
  // Run once a day: no end of an interval.
  EXPECT_TRUE(tail.endsWith(u"@active_end_time = 0"_s));

  // A one-time run writes only its start date and time; the end date of 2025-06-30 set above is
  // left out.
  schedule->SetScheduleKind(TMsSchedule::skOneTime);
  EXPECT_EQ(schedule->GetFrequencyParameters(tail), 1);
  EXPECT_EQ(tail, ",\r\n  @active_start_date = 20240101,\r\n  @active_start_time = 80000");
  EXPECT_EQ(schedule->GetScheduleAsString(), "One time");
  // No parameters follow this type, so tail must come back empty, not with the text of the
  // previous call.
  schedule->SetScheduleKind(TMsSchedule::skAgentStart);
  EXPECT_EQ(schedule->GetFrequencyParameters(tail), 64);
  EXPECT_EQ(tail, "");
  schedule->SetScheduleKind(TMsSchedule::skCpuIdle);
  EXPECT_EQ(schedule->GetFrequencyParameters(tail), 128);
}

TEST_F(MsScheduleScripts, UpdateRenameAndDropOfASharedSchedule) {
  auto* schedule = Make(u"Old's"_s);
  schedule->SetOID(12);
  schedule->SetNew(false);
  // Taken while the name is still Old's, so the later rename has something to differ from.
  // Clearing the changes afterwards leaves the edits below as the only pending ones.
  schedule->StoreOriginalState();
  schedule->ClearChanges();
  schedule->SetObjectName(u"New's"_s);
  schedule->SetEnabled(false);
  // The rename and the change are one update, not a rename followed by another update.
  QString script;
  // The schedule is addressed by its id, so the statement doesn't depend on either name. The
  // frequency parameters are sent as well, although only the name and the enabled flag were
  // edited.
  schedule->GetApplyScript(script);
  EXPECT_TRUE(
      script.startsWith(u"EXEC msdb..sp_update_schedule @schedule_id = 12,\r\n  @enabled = 0,\r\n"
                        u"  @freq_type = 8,\r\n  @new_name = 'New''s',\r\n  @freq_interval = 1,"_s))
      << script.toStdString();
  EXPECT_EQ(Classified(script), QStringList{"EXEC"});
  // Showing the definition of an existing schedule adds it under the name it was read with.
  schedule->GetDefinition(script);
  EXPECT_TRUE(script.startsWith(u"EXEC msdb..sp_add_schedule @schedule_name = 'Old''s',"_s));
  schedule->GetDropScript(script, false);
  EXPECT_EQ(script, "EXEC msdb..sp_delete_schedule @schedule_id = 12, @force_delete = 1\r\nGO");

  // This one has no id, so the drop falls back to the name. The name stands in a string literal:
  // the quote is doubled and the bracket stays as it is.
  auto* unknown = Make(u"a]b'c"_s);
  unknown->GetDropScript(script, false);
  EXPECT_EQ(script, "EXEC msdb..sp_delete_schedule @schedule_name = 'a]b''c', @force_delete = 1\r\nGO");
  EXPECT_EQ(Classified(script), QStringList{"EXEC"});
}

// ---------------------------------------------------------------------------------------------------
// Read from a recorded server

namespace {

const char* const kBanner2008 = "Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)";

class MsSchedulesCatalog : public ::testing::Test {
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
    ScriptMsValue(*Recorded, u"SELECT PERMISSIONS(OBJECT_ID(N'sysschedules'))"_s, 1);
    // Answers the short list query. The pattern needs FROM right after s.enabled, so the detailed
    // query, which has more columns there, falls to the next answer.
    Recorded
        ->OnMatch(
            u"SELECT s\\.schedule_id AS oid, s\\.name AS name, s\\.enabled FROM msdb\\.\\.sysschedules s.*"_s)
        .ReturnsFixture(u"SELECT schedule_id AS oid, name, enabled FROM sysschedules ORDER BY name"_s,
                        u"mssql/server_jobs.sql"_s);
    // [\s\S] stands in for a dot because the detailed statement may span lines, and a dot doesn't
    // match a line break by default.
    Recorded
        ->OnMatch(
            u"SELECT s\\.schedule_id AS oid,[\\s\\S]*s\\.freq_type[\\s\\S]*FROM msdb\\.\\.sysschedules s[\\s\\S]*"_s)
        .ReturnsFixture(
            u"SELECT schedule_id AS oid, name, enabled, freq_type, freq_interval, freq_subday_type, "
            u"freq_subday_interval, freq_relative_interval, freq_recurrence_factor, "
            u"active_start_date, active_end_date, active_start_time, active_end_time, "
            u"date_created, date_modified FROM sysschedules ORDER BY name"_s,
            u"mssql/server_jobs.sql"_s);
    SetCurrentClassManager(Manager.get());
    Server = MakeOwned<TMsServer>();
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    // The test asks Server for its schedules, but the connection is opened on the database's host;
    // this parent link is what ties the two together.
    Db->SetParent(Server.get());
    TConnectionOptions* options = Db->GetHost()->GetConnectionOptions();
    options->SetHost(QStringLiteral("db1"));
    options->SetDatabase(QStringLiteral("sales"));
    options->SetLogin(QStringLiteral("sa"));
    options->SetPassword(QStringLiteral("secret"));
    ASSERT_TRUE(Db->GetHost()->Connect());
  }
  void TearDown() override {
    // Db is still null if SetUp stopped before assigning it. The recorded server is released last
    // because the connection gets its answers from it.
    if (Db && Db->GetHost()->GetConnected()) Db->GetHost()->Disconnect();
    Owned.reset();
    Server.reset();
    SetCurrentClassManager(nullptr);
    Recorded.reset();
  }
  // A missing name records a failure and returns null, but an item of another type returns null
  // without one, so callers must check the pointer before using it.
  TMsSchedule* Named(TMetaObjectList* list, const QString& name) {
    for (int i = 0; list && i < list->GetCount(); ++i)
      if (list->GetItem(i)->GetName() == name) return dynamic_cast<TMsSchedule*>(list->GetItem(i));
    ADD_FAILURE() << name.toStdString();
    return nullptr;
  }

  LocaleScope Locale{QLocale(QLocale::German, QLocale::Germany)};
  std::unique_ptr<TRecordedServer> Recorded;
  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMsServer> Server;
  TOwned<TMetaDatabase> Owned;
  TMsDataBase* Db = nullptr;
};

}  // namespace

TEST_F(MsSchedulesCatalog, SharedSchedulesAreReadAndScriptedBack) {
  TMetaObjectList* list = Server->GetServerList(mslSchedules);
  ASSERT_NE(list, nullptr);
  // The schedule fields checked below come from the detailed query, so the rows are read together
  // with the list.
  list->Refresh(rfRows | rfList, TMetadataFilter());
  ASSERT_EQ(list->GetCount(), 3);

  auto* monthEnd = Named(list, u"Month end, business hours"_s);
  ASSERT_NE(monthEnd, nullptr);
  EXPECT_EQ(monthEnd->GetOID(), 7);
  EXPECT_EQ(monthEnd->GetPeriod(), TMsSchedule::spMonthly);
  // Loading reverses the mapping used for writing: week 4 and day kind 8 go back out below as 16
  // and 9.
  EXPECT_EQ(monthEnd->GetMonthWeek(), 4);
  EXPECT_EQ(monthEnd->GetMonthDayKind(), 8);
  EXPECT_EQ(monthEnd->GetRecurrenceFactor(), 2);
  // 99991231 is the Agent's "no end date".
  EXPECT_FALSE(monthEnd->GetEndDate().isValid());
  QString tail;
  EXPECT_EQ(monthEnd->GetFrequencyParameters(tail), 32);
  EXPECT_EQ(tail,
            ",\r\n  @freq_interval = 9,\r\n  @freq_subday_type = 4,\r\n  @freq_subday_interval = 30,\r\n"
            "  @freq_relative_interval = 16,\r\n  @freq_recurrence_factor = 2,\r\n"
            "  @active_start_date = 20240101,\r\n  @active_start_time = 80000,\r\n"
            "  @active_end_date = 99991231,\r\n  @active_end_time = 180000");

  auto* weekend = Named(list, u"O'Brien's weekend"_s);
  ASSERT_NE(weekend, nullptr);
  EXPECT_FALSE(weekend->GetEnabled());
  // 65 is 1 + 64, Sunday and Saturday; the description lists them in bit order, so Sunday comes
  // first.
  EXPECT_EQ(WeekdaySetToInt(weekend->GetWeekDays()), 65);
  EXPECT_EQ(weekend->GetEndDate(), QDate(2024, 12, 31));
  EXPECT_EQ(weekend->GetScheduleAsString(), "Every 1 week(s) on Sunday, Saturday, at 23:30:00");
  QString drop;
  weekend->GetDropScript(drop, false);
  EXPECT_EQ(drop, "EXEC msdb..sp_delete_schedule @schedule_id = 8, @force_delete = 1\r\nGO");

  auto* atStart = Named(list, u"a]b"_s);
  ASSERT_NE(atStart, nullptr);
  EXPECT_EQ(atStart->GetScheduleKind(), TMsSchedule::skAgentStart);
  EXPECT_EQ(atStart->GetRecurrenceFactor(), 0);
  QString script;
  // A start with the Agent has no frequency parameters, so the script ends right after @freq_type
  // = 64.
  atStart->GetDefinition(script);
  EXPECT_EQ(
      script,
      "EXEC msdb..sp_add_schedule @schedule_name = 'a]b',\r\n  @enabled = 1,\r\n  @freq_type = 64\r\nGO");
}
