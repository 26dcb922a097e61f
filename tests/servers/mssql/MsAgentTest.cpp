// MS SQL Agent: the packed dates, times and weekday masks, the scripts of operators, alerts,
// categories and notifications (every statement an EXEC the T-SQL statement grammar classifies,
// every name, address and message a literal with its quotes doubled), and the msdb queries of
// jobs, steps, schedules, operators, categories and alerts (golden texts on 2008 and 2000, the
// SELECTs parsed by the T-SQL grammar).

#include "DBAMsSQLConnection.h"
#include "Host.h"
#include "MsSQLAgent.h"
#include "MsSQLClassManager.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLQueryManager.h"
#include "MsSQLServer.h"
#include "MsSQLValueClasses.h"
#include "QStringPrinter.h"
#include "SQLGrammarTestUtils.h"
#include "uDataFields.h"
#include "uException.h"
#include "uMSSql.h"
#include "uParser.h"
#include "uSAMsSQL.h"
#include "uVersion.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The statements of a script cut at GO, each classified by the T-SQL statement grammar.
QStringList Classified(const QString& script) {
  // Splits the script into its batches first, because GO is a separator for client tools and not a
  // T-SQL statement the grammar could take.
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  TGrammarParser* grammarParser = GrammarParserCache()->GetParser(TGrammarClass::Of<TSAMsSQLGrammar>());
  QStringList operations;
  for (int i = 0; i < parser.GetCount(); ++i) {
    const QString text = parser.GetStatement(i)->GetText().trimmed();
    // Text left between or after the separators may be blank and would otherwise add an entry that
    // stands for no statement.
    if (text.isEmpty()) continue;
    // A fresh grammar for each statement, so that the operation read below cannot stem from the
    // one before.
    TSAMsSQLGrammar grammar;
    int reached = 0;
    QString classified;
    try {
      grammarParser->Parse(&grammar, text, reached);
      grammar.GetOperation(classified);
    } catch (const Exception& error) {
      // A statement that does not parse is recorded as a failure with the position reached. Its
      // operation stays empty but is still appended, so the later entries keep their places.
      ADD_FAILURE() << error.Message().toStdString() << " at " << reached << ":\n" << text.toStdString();
    }
    operations << classified;
  }
  return operations;
}

// Turns the out parameter into a return value, so a script can stand inside an expectation.
// Exceptions pass through, which the EXPECT_THROW checks on Definition and Apply rely on.
QString Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text;
}

QString Apply(TMetaObject* object) {
  QString text;
  object->GetApplyScript(text);
  return text;
}

QString Drop(TMetaObject* object) {
  QString text;
  object->GetDropScript(text, false);
  return text;
}

// The object as if read from the server: not new, its name the loaded one, nothing changed.
template <typename T>
T* Existing(T* object) {
  // Call this after the setters that describe the loaded state. Whatever is set before it counts
  // as read from the server, and whatever is set afterwards is a change that Apply has to script.
  // The name held at this moment is the one later scripts use to find the object.
  object->SetNew(false);
  object->StoreOriginalState();
  object->ClearChanges();
  return object;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Packed values and captions

TEST(MsAgentRoutines, PackedDatesTimesAndWeekdays) {
  // The date packs as year * 10000 + month * 100 + day and the time as hour * 10000 + minute * 100
  // + second, so 143005 is 14:30:05.
  EXPECT_EQ(AgentDateTimeToDateTime(20240315, 143005), QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5)));
  // With a date present, a time of 0 means midnight and not a missing time.
  EXPECT_EQ(AgentDateTimeToDateTime(20240315, 0), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
  // A time without a date lands on 1899-12-30, the day zero of Delphi and OLE dates. Only when
  // both numbers are 0, as in the next check, is there no value at all.
  EXPECT_EQ(AgentDateTimeToDateTime(0, 10000), QDateTime(QDate(1899, 12, 30), QTime(1, 0)));
  EXPECT_FALSE(AgentDateTimeToDateTime(0, 0).isValid());
  // A value that is no date or time is refused, not read as some other day.
  EXPECT_THROW(AgentDateTimeToDateTime(20241340, 0), EDatabaseError);
  // 246000 splits into hour 24 and minute 60, both out of range; in the line above 20241340 splits
  // into month 13 and day 40.
  EXPECT_THROW(AgentDateTimeToDateTime(20240101, 246000), EDatabaseError);
  EXPECT_EQ(DateToAgentDate(QDate(2024, 3, 5)), 20240305);
  EXPECT_EQ(TimeToAgentTime(QTime(23, 59, 59)), 235959);
  // Midnight packs to plain 0, the same number an unset time has.
  EXPECT_EQ(TimeToAgentTime(QTime(0, 0)), 0);

  // 65 is 1 + 64, so just bits 0 and 6 are set. Bit 0 is Sunday, which is why Sunday leads the
  // caption.
  const TMsWeekdaySet weekend = IntToWeekdaySet(65);
  EXPECT_TRUE(weekend.test(0));
  EXPECT_TRUE(weekend.test(6));
  EXPECT_EQ(weekend.count(), 2u);
  EXPECT_EQ(GetWeekdaySetCaption(weekend), "Sunday, Saturday");
  EXPECT_EQ(WeekdaySetToInt(weekend), 65);
  // 62 is 2 + 4 + 8 + 16 + 32, that is bits 1 to 5.
  EXPECT_EQ(GetWeekdaySetCaption(IntToWeekdaySet(62)), "Monday, Tuesday, Wednesday, Thursday, Friday");
  // 127 sets all seven bits and has to survive the way there and back.
  EXPECT_EQ(WeekdaySetToInt(IntToWeekdaySet(127)), 127);

  // The intervals count from 0 to 4. The next number, 5, gives an empty caption instead of reading
  // past the end.
  EXPECT_EQ(GetRelativeIntervalCaption(0), "1st");
  EXPECT_EQ(GetRelativeIntervalCaption(4), "Last");
  EXPECT_EQ(GetRelativeIntervalCaption(5), "");
  // 3 is Wednesday when Sunday counts as 0. The numbers 8 and 9 name groups of days rather than a
  // single one.
  EXPECT_EQ(GetRelativeDayCaption(3), "Wednesday");
  EXPECT_EQ(GetRelativeDayCaption(8), "Weekday");
  EXPECT_EQ(GetRelativeDayCaption(9), "Weekend");
  EXPECT_EQ(GetTimeUnitCaption(0), "");
  EXPECT_EQ(GetTimeUnitCaption(2), "minute(s)");

  const QStringList severities = MsAlertSeverityChoices();
  // One entry for each severity from 0 to 25, so the index is the severity itself. The size is
  // asserted because the checks below index into the list.
  ASSERT_EQ(severities.size(), 26);
  EXPECT_EQ(severities.first(), "000 - Information");
  EXPECT_EQ(severities.at(9), "009 - User Defined");
  EXPECT_EQ(severities.last(), "025 - Fatal Error");
}

// ---------------------------------------------------------------------------------------------------
// Scripts

namespace {

// Builds Agent objects in memory under a server object that is never connected, so the scripts
// depend on nothing but the values each test sets. Make creates top-level objects, Entry adds
// notification rows to their lists, and Existing turns either into a loaded one.
class MsAgentScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Server = MakeOwned<TMsServer>();
  }
  void TearDown() override {
    // The objects were made with a raw pointer to the server, so they are released before it, and
    // the class manager is cleared last.
    Objects.clear();
    Server.reset();
    SetCurrentClassManager(nullptr);
  }
  // The returned pointer is not an owner; it stays good until TearDown clears Objects.
  template <typename T>
  T* Make(const QString& name) {
    TOwned<T> object = MakeOwned<T>(Server.get());
    object->SetObjectName(name);
    // Needed before the notification lists of operators and alerts can be reached, as several
    // tests do right after Make.
    object->CreateChildLists();
    T* result = object.get();
    // Ownership moves over to a holder of the base type, so objects of different classes share one
    // vector.
    Objects.push_back(TOwned<TMetaObject>(object.release()));
    return result;
  }
  // A new notification entry of the list, named after the object it stands for.
  template <typename T>
  static T* Entry(TMetaObjectList* list, const QString& name) {
    // T has to be the item class of the list. With any other class the cast gives null, and the
    // next line would fail on it.
    auto* entry = dynamic_cast<T*>(static_cast<TVGObject*>(list->AddNew()));
    entry->SetObjectName(name);
    return entry;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMsServer> Server;
  std::vector<TOwned<TMetaObject>> Objects;
};

}  // namespace

TEST_F(MsAgentScripts, OperatorWithoutPagerStatesNoPagerSchedule) {
  auto* op = Make<TMsOperator>(u"O'Brien"_s);
  op->SetEmail(u"o'brien@example.com"_s);
  // The schedule is set on purpose although there is no pager, to show that the address alone
  // decides whether it is scripted.
  op->SetPagerTime(TMsOperator::ptWeekdayStart, QTime(8, 0));
  op->SetPagerDays(65);
  // An address of nothing but spaces counts as none and is written as ''.
  op->SetPager(u"   "_s);
  // A new operator starts enabled. A category that was not set is written as NULL, unlike the
  // addresses, which become empty literals.
  EXPECT_EQ(Definition(op),
            "EXEC msdb..sp_add_operator \r\n  @name = 'O''Brien',\r\n  @enabled = 1,\r\n"
            "  @email_address = 'o''brien@example.com',\r\n  @pager_address = '',\r\n"
            "  @netsend_address = '',\r\n  @category_name = NULL\r\nGO");
  EXPECT_EQ(Classified(Definition(op)), QStringList{"EXEC"});
  EXPECT_EQ(Drop(op), "EXEC msdb..sp_delete_operator @name = 'O''Brien'\r\nGO");
}

TEST_F(MsAgentScripts, OperatorWithPagerAndItsAlertNotifications) {
  auto* op = Make<TMsOperator>(u"DBA on call"_s);
  op->SetEnabled(false);
  op->SetPager(u"pager-17@example.com"_s);
  // Three of the six times are set; the others appear in the script as 0, since a pager address
  // brings the whole schedule with it.
  op->SetPagerTime(TMsOperator::ptWeekdayStart, QTime(8, 0));
  op->SetPagerTime(TMsOperator::ptWeekdayEnd, QTime(18, 0));
  op->SetPagerTime(TMsOperator::ptSundayEnd, QTime(23, 59, 59));
  op->SetPagerDays(65);
  op->SetNetSend(u"DBAHOST"_s);
  op->SetCategoryName(u"Night's shift"_s);
  // Alerts that notify by some method follow as sp_add_notification; the others are left out.
  auto* severe = Entry<TMsAlertNotification>(op->GetAlertNotifications(), u"Severity 017"_s);
  severe->SetUseEmail(true);
  // E-mail (1) and net send (4) add up to the method 5 in the script below.
  severe->SetUseNetSend(true);
  Entry<TMsAlertNotification>(op->GetAlertNotifications(), u"Log nearly full"_s);
  const QString script = Definition(op);
  // The operator comes first, in a batch of its own, because sp_add_notification refers to it by
  // name and needs it to exist.
  EXPECT_EQ(
      script,
      "EXEC msdb..sp_add_operator \r\n  @name = 'DBA on call',\r\n  @enabled = 0,\r\n"
      "  @email_address = '',\r\n  @pager_address = 'pager-17@example.com',\r\n"
      "  @weekday_pager_start_time = 80000,\r\n  @weekday_pager_end_time = 180000,\r\n"
      "  @saturday_pager_start_time = 0,\r\n  @saturday_pager_end_time = 0,\r\n"
      "  @sunday_pager_start_time = 0,\r\n  @sunday_pager_end_time = 235959,\r\n"
      "  @pager_days = 65,\r\n  @netsend_address = 'DBAHOST',\r\n  @category_name = 'Night''s shift'\r\nGO"
      "\r\n\r\n"
      "EXEC msdb..sp_add_notification @alert_name = 'Severity 017',\r\n"
      "  @operator_name = 'DBA on call',\r\n  @notification_method = 5\r\nGO");
  EXPECT_EQ(Classified(script), (QStringList{"EXEC", "EXEC"}));
}

TEST_F(MsAgentScripts, ChangesAndRenamesUpdateWithTheLoadedName) {
  auto* op = Existing(Make<TMsOperator>(u"Night"_s));
  // A loaded object without changes has nothing to apply.
  EXPECT_EQ(Apply(op), "");
  op->SetEmail(u"night@example.com"_s);
  // One changed field restates the full parameter list, not just the e-mail address.
  EXPECT_EQ(Apply(op),
            "EXEC msdb..sp_update_operator \r\n  @name = 'Night',\r\n  @enabled = 1,\r\n"
            "  @email_address = 'night@example.com',\r\n  @pager_address = '',\r\n"
            "  @netsend_address = '',\r\n  @category_name = NULL\r\nGO");
  // The new e-mail address has not been stored as loaded, so it is still pending here, and the
  // rename has to travel with it in one call.
  op->SetObjectName(u"Night's watch"_s);
  const QString renamed = Apply(op);
  // The server still knows the operator as Night, so @name carries the loaded name and @new_name
  // the current one.
  EXPECT_TRUE(
      renamed.startsWith(u"EXEC msdb..sp_update_operator \r\n  @new_name = 'Night''s watch',\r\n"
                         u"  @name = 'Night',"_s))
      << renamed.toStdString();
  EXPECT_EQ(renamed.count(u"sp_update_operator"_s), 1) << renamed.toStdString();
  EXPECT_TRUE(renamed.contains(u"@email_address = 'night@example.com'"_s)) << renamed.toStdString();
  // An update in place: no drop and create that would need a kept definition.
  EXPECT_FALSE(op->IsRecreatePending());
  // The alter script and the apply script have to agree, so either way of asking gives the same
  // single update.
  QString alter;
  op->GetAlterScript(alter);
  EXPECT_EQ(alter, renamed);
  EXPECT_EQ(Classified(renamed), QStringList{"EXEC"});

  // An alert rename: @new_name first, @name the old name, one statement.
  auto* alert = Make<TMsAlert>(u"Sev 17"_s);
  // Set before Existing, so the severity belongs to the loaded state and the rename stays the only
  // change.
  alert->SetSeverity(17);
  Existing(alert);
  alert->SetObjectName(u"Severity 017"_s);
  const QString alertRename = Apply(alert);
  // Here both names share one line without a break between them, unlike the operator script.
  EXPECT_TRUE(alertRename.startsWith(
      u"EXEC msdb..sp_update_alert \r\n  @new_name = 'Severity 017',@name = 'Sev 17',"_s))
      << alertRename.toStdString();
  EXPECT_EQ(alertRename.count(u"sp_update_alert"_s), 1) << alertRename.toStdString();
  EXPECT_EQ(Classified(alertRename), QStringList{"EXEC"});
}

TEST_F(MsAgentScripts, EventAndPerformanceAlerts) {
  auto* event = Make<TMsAlert>(u"Errors in 'sales'"_s);
  // A new alert starts enabled and with severity 10.
  EXPECT_EQ(event->GetSeverity(), 10);
  EXPECT_TRUE(event->GetEnabled());
  event->SetMessageId(50001);
  // The default of 10 is taken back to 0, because sp_add_alert defines an event alert either by
  // message number or by severity, not by both.
  event->SetSeverity(0);
  event->SetDelayBetweenResponses(60);
  event->SetNotificationMessage(u"Call O'Brien"_s);
  // The mask 1 | 4 shows up as 5 in the script. It is separate from the method of a notification,
  // which is 2 for the pager entry below.
  event->SetIncludeEventDescription(TMsAlert::nmEmail | TMsAlert::nmNetSend);
  event->SetDatabaseName(u"sales"_s);
  event->SetEventDescriptionKeyword(u"can't"_s);
  event->SetJobName(u"Fix 'it'"_s);
  event->SetCategoryName(u"[Uncategorized]"_s);
  auto* dba = Entry<TMsOperatorNotification>(event->GetOperatorNotifications(), u"DBA"_s);
  dba->SetUsePager(true);
  const QString script = Definition(event);
  // Each of the texts carries a quote somewhere, so name, message, keyword and job all have to
  // come out doubled. The empty performance condition is stated even for an event alert.
  EXPECT_EQ(script,
            "EXEC msdb..sp_add_alert @name = 'Errors in ''sales''',\r\n  @message_id = 50001,\r\n"
            "  @severity = 0,\r\n  @enabled = 1,\r\n  @delay_between_responses = 60,\r\n"
            "  @notification_message = 'Call O''Brien',\r\n  @include_event_description_in = 5,\r\n"
            "  @database_name = 'sales',\r\n  @event_description_keyword = 'can''t',\r\n"
            "  @job_name = 'Fix ''it''',\r\n  @performance_condition = '',\r\n"
            "  @category_name = '[Uncategorized]'\r\nGO\r\n\r\n"
            "EXEC msdb..sp_add_notification @alert_name = 'Errors in ''sales''',\r\n"
            "  @operator_name = 'DBA',\r\n  @notification_method = 2\r\nGO");
  EXPECT_EQ(Classified(script), (QStringList{"EXEC", "EXEC"}));
  EXPECT_EQ(Drop(event), "EXEC msdb..sp_delete_alert @name = 'Errors in ''sales'''\r\nGO");

  auto* performance = Make<TMsAlert>(u"Log nearly full"_s);
  // The type is chosen by its display caption, which therefore has to match to the letter.
  performance->SetAlertTypeAsString(u"SQL Server performance condition alert"_s);
  EXPECT_EQ(performance->GetAlertType(), TMsAlert::atPerformance);
  performance->SetPerformanceObject(u"SQLServer:Databases"_s);
  performance->SetPerformanceCounter(u"Percent Log Used"_s);
  performance->SetPerformanceInstance(u"O'Brien's db"_s);
  performance->SetPerformanceComparison(TMsAlert::pcGreater);
  performance->SetPerformanceValue(u"90"_s);
  // The parts are object, counter, instance, comparison and value, joined by bars. The quotes stay
  // single here and are doubled only in the script.
  EXPECT_EQ(performance->GetPerformanceCondition(), "SQLServer:Databases|Percent Log Used|O'Brien's db|>|90");
  // The severity comes out as 0, although new alerts start at 10 and nothing in this block sets
  // it.
  EXPECT_EQ(Definition(performance),
            "EXEC msdb..sp_add_alert @name = 'Log nearly full',\r\n  @message_id = 0,\r\n  @severity = 0,\r\n"
            "  @enabled = 1,\r\n  @delay_between_responses = 0,\r\n  @notification_message = '',\r\n"
            "  @include_event_description_in = 0,\r\n  @database_name = '',\r\n"
            "  @event_description_keyword = '',\r\n  @job_name = '',\r\n"
            "  @performance_condition = 'SQLServer:Databases|Percent Log Used|O''Brien''s db|>|90',\r\n"
            "  @category_name = NULL\r\nGO");
  // A kind the scripts cannot state (a WMI event alert, type 3 in msdb) is refused, not scripted as
  // an event alert without its query.
  performance->SetAlertType(2);
  EXPECT_THROW(Definition(performance), EDatabaseError);
  // Any other caption selects the event alert.
  performance->SetAlertTypeAsString(u"WMI"_s);
  // The caption also moves the alert out of the refused type, so it ends as an ordinary event
  // alert.
  EXPECT_EQ(performance->GetAlertType(), TMsAlert::atEvent);
}

TEST_F(MsAgentScripts, PerformanceConditionsSplitIntoTheirParts) {
  // One alert serves all cases, so each case starts from the values the previous one left.
  // Reordering them would change the expected comparisons.
  auto* alert = Make<TMsAlert>(u"A"_s);
  struct TCase {
    const char* Text;
    const char* Object;
    const char* Counter;
    const char* Instance;
    int Comparison;
    const char* Value;
  };
  // The first case has an empty instance between two bars, which must not shift the parts after
  // it. The third expects the equal sign left by the second. The last has no bars at all: the
  // missing parts are emptied, so the 7 goes away, while the comparison again stays.
  for (const TCase& c :
       {TCase{"SQLServer:Buffer Manager|Page life expectancy||<|300", "SQLServer:Buffer Manager",
              "Page life expectancy", "", TMsAlert::pcLess, "300"},
        TCase{"O|C|I|=|1", "O", "C", "I", TMsAlert::pcEqual, "1"},
        // An unknown comparison keeps the one before.
        TCase{"O|C|I|>=|7", "O", "C", "I", TMsAlert::pcEqual, "7"},
        TCase{"Only an object", "Only an object", "", "", TMsAlert::pcEqual, ""}}) {
    // The text is appended to every check below, so a failure names the case it belongs to.
    alert->LoadPerformanceCondition(QString::fromUtf8(c.Text));
    EXPECT_EQ(alert->GetPerformanceObject(), c.Object) << c.Text;
    EXPECT_EQ(alert->GetPerformanceCounter(), c.Counter) << c.Text;
    EXPECT_EQ(alert->GetPerformanceInstance(), c.Instance) << c.Text;
    EXPECT_EQ(alert->GetPerformanceComparison(), c.Comparison) << c.Text;
    EXPECT_EQ(alert->GetPerformanceValue(), c.Value) << c.Text;
  }
}

TEST_F(MsAgentScripts, AlertDisplayTexts) {
  auto* alert = Make<TMsAlert>(u"A"_s);
  // An alert with no dates loaded shows a phrase in place of an empty or zero date, and a plain 0
  // without the "since" part.
  EXPECT_EQ(alert->GetLastOccurrenceText(), "(Never occurred)");
  EXPECT_EQ(alert->GetLastResponseText(), "(Never responded)");
  EXPECT_EQ(alert->GetOccurrenceCountText(), "0");
}

TEST_F(MsAgentScripts, NotificationsAddUpdateOrDelete) {
  // Only the notification entry is under test, so its operator counts as loaded and brings no
  // changes of its own.
  auto* op = Existing(Make<TMsOperator>(u"O'Brien"_s));
  TMetaObjectList* list = op->GetAlertNotifications();
  auto* entry = Entry<TMsAlertNotification>(list, u"Severity 017"_s);
  // Stored with no method set, which makes the loaded state "not notified".
  Existing(entry);
  // Neither before nor now: nothing.
  EXPECT_EQ(Apply(entry), "");
  entry->SetUseEmail(true);
  EXPECT_TRUE(entry->IsMember());
  // The statement depends on two states, the loaded one and the current one. Not notified before
  // and notified now gives an add.
  EXPECT_EQ(
      Apply(entry),
      "EXEC msdb..sp_add_notification @alert_name = 'Severity 017',\r\n  @operator_name = 'O''Brien',\r\n"
      "  @notification_method = 1\r\nGO");
  // Read with e-mail: a change of method updates it.
  Existing(entry);
  // Existing has taken the e-mail flag into the loaded state, so the same entry now counts as
  // notified before.
  EXPECT_TRUE(entry->GetWasNotified());
  entry->SetUsePager(true);
  // Notified before and after gives an update that states the full new mask, 1 + 2 = 3, not just
  // the added method.
  EXPECT_EQ(
      Apply(entry),
      "EXEC msdb..sp_update_notification @alert_name = 'Severity 017',\r\n  @operator_name = 'O''Brien',\r\n"
      "  @notification_method = 3\r\nGO");
  // Every method cleared: the link goes.
  entry->SetUseEmail(false);
  entry->SetUsePager(false);
  // Membership follows the current flags, while GetWasNotified keeps to the loaded ones; the
  // delete below needs both.
  EXPECT_FALSE(entry->IsMember());
  const QString deleted = Apply(entry);
  EXPECT_EQ(deleted,
            "EXEC msdb..sp_delete_notification @alert_name = 'Severity 017',\r\n  @operator_name = "
            "'O''Brien'\r\nGO");
  EXPECT_EQ(Classified(deleted), QStringList{"EXEC"});

  // From the alert's side the entry names the operator.
  auto* alert = Existing(Make<TMsAlert>(u"Severity 017"_s));
  // The bracket in the name has to pass through unchanged, because the name is written as a string
  // literal, where only quotes are doubled.
  auto* other = Entry<TMsOperatorNotification>(alert->GetOperatorNotifications(), u"a]b"_s);
  other->SetUseNetSend(true);
  // The owner and the entry swap roles here: the alert name comes from the owner and the operator
  // name from the entry, yet the parameters keep their order.
  EXPECT_EQ(Definition(other),
            "EXEC msdb..sp_add_notification @alert_name = 'Severity 017',\r\n  @operator_name = 'a]b',\r\n"
            "  @notification_method = 4\r\nGO");
  // An entry only mirrors the link between an alert and an operator, and its flags decide whether
  // that link exists. It therefore offers no drop, rename or copy of its own.
  EXPECT_FALSE(other->CanDrop());
  EXPECT_FALSE(other->CanRename());
  EXPECT_FALSE(other->CanDuplicate());
}

TEST_F(MsAgentScripts, CategoriesOfEachClassAndType) {
  auto* none = Make<TMsCategory>(u"Night's shift"_s);
  // A new category belongs to the job class and is local until told otherwise.
  EXPECT_EQ(none->GetCategoryClassSQL(), "JOB");
  EXPECT_EQ(none->GetCategoryTypeSQL(), "LOCAL");
  none->GetCategoryClass()->SetStateClass(TMsOperatorCategoryClassState::ClassRef());
  none->SetCategoryType(TMsCategory::ctNone);
  // The type NONE has no caption and is missing from the choices as well, so it can be set only
  // through SetCategoryType.
  EXPECT_EQ(none->GetCategoryTypeAsString(), "");
  EXPECT_EQ(TMsCategory::CategoryTypeChoices(), (QStringList{"Local", "Multi-Server"}));
  const QString script = Definition(none);
  EXPECT_EQ(script, "EXEC msdb..sp_add_category 'OPERATOR', 'NONE', 'Night''s shift'\r\nGO");
  EXPECT_EQ(Classified(script), QStringList{"EXEC"});
  // The delete names the class and the category but not the type, which sp_delete_category does
  // not take.
  EXPECT_EQ(Drop(none), "EXEC msdb..sp_delete_category 'OPERATOR', 'Night''s shift'\r\nGO");
  none->SetCategoryTypeAsString(u"Multi-Server"_s);
  EXPECT_EQ(none->GetCategoryTypeSQL(), "MULTI-SERVER");
  // An unknown caption falls back to LOCAL instead of keeping the Multi-Server set just before.
  none->SetCategoryTypeAsString(u"something else"_s);
  EXPECT_EQ(none->GetCategoryTypeSQL(), "LOCAL");

  auto* renamed = Existing(Make<TMsCategory>(u"Old"_s));
  renamed->SetObjectName(u"New's"_s);
  // The arguments go by position: class, loaded name, new name. Swapping the last two would look
  // for a category that does not exist yet.
  EXPECT_EQ(Apply(renamed), "EXEC msdb..sp_update_category 'JOB', 'Old', 'New''s'\r\nGO");
  // A type or class change has no procedure: refused, not saved as nothing.
  auto* retyped = Existing(Make<TMsCategory>(u"Local jobs"_s));
  retyped->SetCategoryType(TMsCategory::ctMultiServer);
  EXPECT_THROW(Apply(retyped), EDatabaseError);

  // A copy has a class of its own.
  auto* source = Make<TMsCategory>(u"Alerts"_s);
  source->GetCategoryClass()->SetStateClass(TMsAlertCategoryClassState::ClassRef());
  auto* copy = Make<TMsCategory>(u"Copy"_s);
  // Assign must copy the class state and not share it. Changing the copy to JOB below while the
  // source stays ALERT proves that.
  copy->Assign(source);
  EXPECT_EQ(copy->GetCategoryClassSQL(), "ALERT");
  copy->GetCategoryClass()->SetStateClass(TMsJobCategoryClassState::ClassRef());
  EXPECT_EQ(copy->GetCategoryClassSQL(), "JOB");
  EXPECT_EQ(source->GetCategoryClassSQL(), "ALERT");
}

// ---------------------------------------------------------------------------------------------------
// Queries

namespace {

// Checks the text of the msdb queries without a connection. Only the server version, set by hand,
// steers which form the query manager builds.
class MsAgentQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    // Version 10, SQL Server 2008, is the starting point of each test; the tests for 2000 switch
    // to 8 themselves.
    Version(10);
  }
  void TearDown() override {
    Objects.clear();
    Owned.reset();
    SetCurrentClassManager(nullptr);
  }
  void Version(int major) { Db->GetHost()->SetServerVersion(PackServerVersion(major, 0, 0, 0)); }
  // The item class chooses the kind of query and the context narrows it: the database asks for the
  // whole list, while an object asks for itself or for the entries that belong to it.
  QString List(TVGObjectClass item, TMetaObject* context, int flags = 0) {
    QString sql;
    TMetadataFilter filter;
    GetMsQueryManager()->BuildObjectListQuery(item, context, Db, {}, flags, filter, sql);
    return sql;
  }
  // White space is collapsed, so the expected texts need not follow the line breaks of the
  // builder. Runs of spaces inside literals would collapse too, so the test names have none.
  QString Steps(const TMsAgentQueryContext& context, int flags) {
    QString sql;
    GetMsQueryManager()->GetAgentJobStepsQuery(Db, context, flags, sql);
    return sql.simplified();
  }
  // The last argument asks for the schedules as those of a job, which brings in the job name and
  // the next run.
  QString Schedules(const TMsAgentQueryContext& context, int flags, bool jobSchedules) {
    QString sql;
    GetMsQueryManager()->GetAgentSchedulesQuery(Db, context, flags, jobSchedules, sql);
    return sql.simplified();
  }
  // Unlike the Make of the script tests, this gives the object no server and no child lists, since
  // the queries take only its name or OID.
  template <typename T>
  T* Make(const QString& name) {
    TOwned<T> object = MakeOwned<T>();
    object->SetObjectName(name);
    T* result = object.get();
    Objects.push_back(TOwned<TMetaObject>(object.release()));
    return result;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMetaDatabase> Owned;
  TMsDataBase* Db = nullptr;
  std::vector<TOwned<TMetaObject>> Objects;
};

// An empty context puts no condition on the query, so everything on the server is listed.
const TMsAgentQueryContext kServer{};
// Carries both the name and the GUID, because the steps are filtered by job name and the schedules
// by job id. The braces and small letters are there to show that the id is normalised.
const TMsAgentQueryContext kJob{1, u"Nightly O'Brien"_s, u"{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"_s, {}, 0};
// Holds no job id, so it fits the step queries, which need only the two names.
const TMsAgentQueryContext kStep{2, u"Nightly O'Brien"_s, {}, u"Step 'one'"_s, 0};
const TMsAgentQueryContext kSchedule{2, {}, {}, {}, 12};

}  // namespace

TEST_F(MsAgentQueries, ProceduresForJobsOperatorsAndAlerts) {
  EXPECT_EQ(GetMsQueryManager()->GetAgentJobsQuery(kServer), "EXEC msdb..sp_help_job");
  EXPECT_EQ(GetMsQueryManager()->GetAgentJobsQuery(kJob),
            "EXEC msdb..sp_help_job @job_name = N'Nightly O''Brien', @job_aspect = 'JOB'");
  EXPECT_EQ(List(TMsOperator::ClassRef(), Db), "EXEC msdb..sp_help_operator");
  // Given an operator as context, the same item class asks for that one by name, with its quote
  // doubled.
  EXPECT_EQ(List(TMsOperator::ClassRef(), Make<TMsOperator>(u"O'Brien"_s)),
            "EXEC msdb..sp_help_operator @operator_name = N'O''Brien'");
  EXPECT_EQ(List(TMsAlert::ClassRef(), Db), "EXEC msdb..sp_help_alert");
  EXPECT_EQ(List(TMsAlert::ClassRef(), Make<TMsAlert>(u"Sev 'x'"_s)),
            "EXEC msdb..sp_help_alert @alert_name = N'Sev ''x'''");
  // The notification lists: an operator's alerts, an alert's operators, an operator's jobs.
  auto* op = Make<TMsOperator>(u"O'Brien"_s);
  // The procedure is named for what it returns: ALERTS with the name of an operator, and OPERATORS
  // with the name of an alert in the next check.
  EXPECT_EQ(List(TMsAlertNotification::ClassRef(), op),
            "EXEC msdb..sp_help_notification @object_type = N'ALERTS', @name = N'O''Brien', "
            "@enum_type = N'ALL', @notification_method = 7");
  EXPECT_EQ(List(TMsOperatorNotification::ClassRef(), Make<TMsAlert>(u"A"_s)),
            "EXEC msdb..sp_help_notification @object_type = N'OPERATORS', @name = N'A', "
            "@enum_type = N'ALL', @notification_method = 7");
  EXPECT_EQ(List(TMsJobNotification::ClassRef(), op),
            "EXEC msdb..sp_help_operator_jobs @operator_name = N'O''Brien'");
  // Takes one text of each procedure with a name in it, so that the quoting is checked by the
  // grammar as well as by comparison.
  for (const QString& text :
       {GetMsQueryManager()->GetAgentJobsQuery(kJob), List(TMsOperator::ClassRef(), op),
        List(TMsAlertNotification::ClassRef(), op), List(TMsJobNotification::ClassRef(), op)})
    EXPECT_EQ(Classified(text), QStringList{"EXEC"}) << text.toStdString();
}

TEST_F(MsAgentQueries, CategoriesStepsAndSchedulesOf2008) {
  EXPECT_EQ(List(TMsCategory::ClassRef(), Db).simplified(),
            "SELECT category_id AS oid, name AS name, category_class, category_type FROM msdb..syscategories "
            "ORDER BY name");
  auto* category = Make<TMsCategory>(u"Night's"_s);
  // The category is looked up by this id and not by its name, so the quote in "Night's" never
  // appears in the query.
  category->SetOID(100);
  EXPECT_EQ(List(TMsCategory::ClassRef(), category).simplified(),
            "SELECT category_id AS oid, name AS name, category_class, category_type FROM msdb..syscategories "
            "WHERE (category_id = 100)");

  const QString steps =
      u"SELECT s.step_id, s.step_name AS name, j.name AS ContName FROM msdb..sysjobsteps s INNER JOIN "
      u"msdb..sysjobs j ON j.job_id = s.job_id"_s;
  // The order follows the scope: by job and step name across the server, by step_id within a job,
  // and none for a single step.
  EXPECT_EQ(Steps(kServer, 0), steps + u" ORDER BY j.name, s.step_name"_s);
  EXPECT_EQ(Steps(kJob, 0), steps + u" WHERE (j.name = N'Nightly O''Brien') ORDER BY s.step_id"_s);
  EXPECT_EQ(Steps(kStep, 0),
            steps + u" WHERE (j.name = N'Nightly O''Brien') AND (s.step_name = N'Step ''one''')"_s);
  // The detail flag adds more step columns and the proxy name. The outer join keeps the steps that
  // run without a proxy.
  const QString detailed = Steps(kJob, 1);
  EXPECT_TRUE(detailed.contains(u"s.last_run_time, p.name AS proxy_name FROM"_s)) << detailed.toStdString();
  EXPECT_TRUE(detailed.contains(u"LEFT OUTER JOIN msdb..sysproxies p ON p.proxy_id = s.proxy_id"_s))
      << detailed.toStdString();

  const QString schedules = u"SELECT s.schedule_id AS oid, s.name AS name, s.enabled"_s;
  EXPECT_EQ(Schedules(kServer, 0, false), schedules + u" FROM msdb..sysschedules s ORDER BY s.name"_s);
  // From 2005 on a schedule stands on its own and sysjobschedules links it to jobs, so the job's
  // name and next run need two joins.
  const QString ofJob =
      schedules +
      u", j.name AS contname, js.next_run_date, js.next_run_time FROM msdb..sysschedules s INNER "
      u"JOIN msdb..sysjobschedules js ON js.schedule_id = s.schedule_id INNER JOIN msdb..sysjobs j ON "
      u"j.job_id = js.job_id"_s;
  // The id given as {3f25...} in small letters comes out without braces and in capitals.
  EXPECT_EQ(Schedules(kJob, 0, true),
            ofJob + u" WHERE (js.job_id = '3F2504E0-4F89-11D3-9A0C-0305E82C3301') ORDER BY s.name"_s);
  // The job condition brings its join even when the schedules are not asked as the job's.
  EXPECT_EQ(Schedules(kJob, 0, false), Schedules(kJob, 0, true));
  // The condition is on the id of the schedule alone, so neither the job joins nor an order
  // appear.
  EXPECT_EQ(Schedules(kSchedule, 0, false),
            schedules + u" FROM msdb..sysschedules s WHERE (s.schedule_id = 12)"_s);
  EXPECT_TRUE(
      Schedules(kServer, 1, false).contains(u"s.active_end_time, s.date_created, s.date_modified FROM"_s));

  // A job's schedule members: its schedules without details; nothing for a member itself.
  QString members;
  GetMsQueryManager()->GetAgentScheduleMembersQuery(Db, kJob, false, members);
  EXPECT_EQ(members.simplified(), Schedules(kJob, 0, true));
  // The same string is reused and still holds the query from before, so the empty result also
  // shows that the text is overwritten.
  GetMsQueryManager()->GetAgentScheduleMembersQuery(Db, kJob, true, members);
  EXPECT_EQ(members, "");

  // Something other than a GUID never reaches the text.
  TMsAgentQueryContext hostile = kJob;
  // The other fields stay those of kJob, so only the id can be the cause of the exception.
  hostile.JobId = u"x' OR 1=1 --"_s;
  EXPECT_THROW(Schedules(hostile, 0, true), EDatabaseError);
}

TEST_F(MsAgentQueries, StepsAndSchedulesOf2000) {
  // SetUp has chosen 2008, so the version is switched before any query is built.
  Version(8);
  EXPECT_EQ(Steps(kJob, 0),
            "SELECT s.step_id, s.step_name AS name, j.name AS ContName FROM msdb..sysjobsteps s INNER JOIN "
            "msdb..sysjobs j ON j.job_id = s.job_id WHERE (j.name = N'Nightly O''Brien') ORDER BY s.step_id");
  // msdb has no sysproxies on 2000, so even the detailed query must not join it.
  EXPECT_FALSE(Steps(kJob, 1).contains(u"sysproxies"_s));
  // On 2000 a row of sysjobschedules is the schedule itself and carries its job_id. The outer join
  // keeps a schedule whose job is not found.
  const QString schedules =
      u"SELECT s.schedule_id AS oid, s.name AS name, j.name AS ContName, s.enabled FROM "
      u"msdb..sysjobschedules s "
      u"LEFT OUTER JOIN msdb..sysjobs j ON j.job_id = s.job_id"_s;
  EXPECT_EQ(Schedules(kServer, 0, false), schedules + u" ORDER BY j.name, s.name"_s);
  EXPECT_EQ(Schedules(kJob, 0, true),
            schedules + u" WHERE (s.job_id = '3F2504E0-4F89-11D3-9A0C-0305E82C3301') ORDER BY s.name"_s);
  // The next run columns come from the same table here, and the list ends at date_created, without
  // the date_modified of 2008.
  EXPECT_TRUE(Schedules(kServer, 1, false)
                  .contains(u"s.active_end_time, s.next_run_date, s.next_run_time, "
                            u"s.date_created FROM"_s));
}

// Covers the SELECTs alone; the EXEC texts go through Classified in the procedures test.
TEST_F(MsAgentQueries, EverySelectParses) {
  TSQLParse<TMSSQLGrammar> parse;
  for (int major : {8, 10}) {
    Version(major);
    QStringList texts{List(TMsCategory::ClassRef(), Db, 1)};
    // For each version this makes 1 category text, 3 * 2 = 6 step texts and 3 * 2 * 2 = 12
    // schedule texts, 19 in all. Steps are asked with a step context and schedules with a schedule
    // context, as each builder expects.
    for (const TMsAgentQueryContext& context : {kServer, kJob, kStep})
      for (int flags : {0, 1}) texts << Steps(context, flags);
    for (const TMsAgentQueryContext& context : {kServer, kJob, kSchedule})
      for (int flags : {0, 1})
        for (bool ofJob : {false, true}) texts << Schedules(context, flags, ofJob);
    for (const QString& text : texts) {
      // Asserted, so that a builder that gives no text for some combination stops the test here
      // instead of handing the parser an empty string.
      ASSERT_FALSE(text.isEmpty());
      EXPECT_TRUE(parse.Parse(text)) << text.toStdString();
    }
  }
}
