/*
 * Models the operators, alerts and categories of the SQL Server Agent: reads them from query rows,
 * holds their edits and writes the msdb procedure calls that add, update, rename or drop them.
 * Rows pass through checked readers that raise on a missing column or a bad number, then into
 * fields; setters call Changed before a field moves, and the scripts are built from the fields as
 * they stand. Operators and alerts each own a list of notification entries linking the two, and a
 * category lists the jobs, alerts or operators that carry its name. MsRegisterAgentClasses enters
 * the classes into the server's registries.
 */
#include "MsSQLAgent.h"

#include "DBACoreHost.h"
#include "MsSQLCommon.h"
#include "MsSQLValueClasses.h"
#include "uDataFields.h"
#include "uLocalizer.h"

#include <mutex>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------------
// Packed dates and times, weekday sets and their captions

namespace {

// The day the Agent's time-only values count from.
const QDate kAgentZeroDate(1899, 12, 30);

// Splits yyyymmdd by division: 20240315 gives 2024, 3 and 15. Zero raises as well, since month 0
// is no month, so a caller that takes 0 for "no date" must test for it first.
QDate AgentDate(int date) {
  const QDate result(date / 10000, (date / 100) % 100, date % 100);
  // QDate does the calendar check, so 20230229 raises although each of its parts looks plausible.
  if (date < 0 || !result.isValid())
    throw EDatabaseError(u"The Agent date %1 is no calendar date (yyyymmdd)"_s.arg(date));
  return result;
}

}  // namespace

// Splits hhmmss the same way. Leading zeros are lost in the integer, so 93005 is 09:30:05 and 5 is
// 00:00:05; 0 is midnight, and 240000 raises because hour 24 does not exist.
QTime AgentTimeToTime(int time) {
  const QTime result(time / 10000, (time / 100) % 100, time % 100);
  if (time < 0 || !result.isValid())
    throw EDatabaseError(u"The Agent time %1 is no time of day (hhmmss)"_s.arg(time));
  return result;
}

// Joins the Agent's separate date and time numbers. Both 0 mean that the event never took place
// and give an invalid QDateTime, which the caption methods of TMsAlert test for.
QDateTime AgentDateTimeToDateTime(int date, int time) {
  if (date == 0 && time == 0) return {};
  // A time without a date lands on the zero day: 0 and 120000 give noon of 1899-12-30. A date
  // without a time is midnight of that day.
  const QDate day = date != 0 ? AgentDate(date) : kAgentZeroDate;
  const QTime clock = time != 0 ? AgentTimeToTime(time) : QTime(0, 0);
  return QDateTime(day, clock);
}

// The inverse of AgentDate: 5 March 2024 becomes 20240305. An invalid date becomes 0, the number
// AgentDateTimeToDateTime takes for no date.
int DateToAgentDate(const QDate& date) {
  return date.isValid() ? date.year() * 10000 + date.month() * 100 + date.day() : 0;
}

// The inverse of AgentTimeToTime: 17:30 becomes 173000. Milliseconds are dropped, and an invalid
// time becomes 0, which reads back as midnight.
int TimeToAgentTime(const QTime& time) {
  return time.isValid() ? time.hour() * 10000 + time.minute() * 100 + time.second() : 0;
}

// Bit 0 is Sunday and bit 6 Saturday, as GetWeekdayCaption counts them, so 62 (2+4+8+16+32) is
// Monday to Friday. The mask drops bits above Saturday's.
TMsWeekdaySet IntToWeekdaySet(int value) {
  return TMsWeekdaySet(static_cast<unsigned long>(value & 0x7F));
}

// Gives back the number IntToWeekdaySet takes: Sunday and Saturday together are 1 + 64 = 65.
int WeekdaySetToInt(const TMsWeekdaySet& days) {
  return int(days.to_ulong());
}

// Counts from Sunday = 0, the bit order of the weekday set. The keys and the English names are
// parallel arrays and must stay in the same order; a day outside 0 to 6 gives an empty text.
QString GetWeekdayCaption(int day) {
  static const char* const keys[] = {"langMonthDaySunday",    "langMonthDayMonday",   "langMonthDayTuesday",
                                     "langMonthDayWednesday", "langMonthDayThursday", "langMonthDayFriday",
                                     "langMonthDaySaturday"};
  static const char* const names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
  if (day < 0 || day > 6) return {};
  return LocalizeText(QLatin1String(keys[day]), QLatin1String(names[day]));
}

// Joins the captions in bit order, so the week starts with Sunday whatever the locale: bits 1 and
// 5 give "Monday, Friday" in English, and an empty set gives an empty text.
QString GetWeekdaySetCaption(const TMsWeekdaySet& days) {
  QStringList captions;
  for (int day = 0; day < 7; ++day)
    if (days.test(size_t(day))) captions << GetWeekdayCaption(day);
  return captions.join(u", "_s);
}

// The argument is a position from 0, not the ordinal itself: 0 is "1st" and 4 is "Last".
QString GetRelativeIntervalCaption(int interval) {
  static const char* const keys[] = {"lang1st", "lang2nd", "lang3rd", "lang4th", "langLast"};
  static const char* const texts[] = {"1st", "2nd", "3rd", "4th", "Last"};
  if (interval < 0 || interval > 4) return {};
  return LocalizeText(QLatin1String(keys[interval]), QLatin1String(texts[interval]));
}

// Extends the weekday numbers 0 to 6 by three kinds of day, 7 to 9. A number past 9 or below 0
// gives an empty text rather than an error.
QString GetRelativeDayCaption(int day) {
  if (day >= 0 && day <= 6) return GetWeekdayCaption(day);
  switch (day) {
    case 7:
      return LocalizeText(u"langMonthDayDay"_s, u"Day"_s);
    case 8:
      return LocalizeText(u"langMonthDayWeekday"_s, u"Weekday"_s);
    case 9:
      return LocalizeText(u"langMonthDayWeekend"_s, u"Weekend"_s);
    default:
      return {};
  }
}

// Units count from 1 here; 0 and unknown units give an empty text.
QString GetTimeUnitCaption(int unit) {
  switch (unit) {
    case 1:
      return LocalizeText(u"langTimeUnitHours"_s, u"hour(s)"_s);
    case 2:
      return LocalizeText(u"langTimeUnitMinutes"_s, u"minute(s)"_s);
    case 3:
      return LocalizeText(u"langTimeUnitSeconds"_s, u"second(s)"_s);
    default:
      return {};
  }
}

// The position in the result is the severity itself, so a selected index can be used as the
// number. The number is padded to three digits: severity 5 starts with "005 - ".
QStringList MsAlertSeverityChoices() {
  QStringList choices;
  for (int severity = 0; severity < MsMessageSeverities.size(); ++severity)
    choices << u"%1 - %2"_s.arg(severity, 3, 10, QLatin1Char('0')).arg(MsMessageSeverities.at(severity));
  return choices;
}

// Climbs the parents starting with the object itself, so a server finds itself. Null when no
// server stands above the object; callers must allow for that.
TMsServer* MsAgentServerOf(TMetaObject* object) {
  for (TVGObject* at = object; at; at = at->GetParent())
    if (auto* server = dynamic_cast<TMsServer*>(at)) return server;
  return nullptr;
}

namespace {

// The objects here belong to no database of their own, so all of them answer with the one the
// server object gives; null outside a server.
TMetaDatabase* ServerDatabase(TMetaObject* object) {
  TMsServer* server = MsAgentServerOf(object);
  return server ? server->GetDatabase() : nullptr;
}

}  // namespace

TMetaDatabase* TMsOperator::GetDatabase() {
  return ServerDatabase(this);
}

TMetaDatabase* TMsAlert::GetDatabase() {
  return ServerDatabase(this);
}

TMetaDatabase* TMsCategory::GetDatabase() {
  return ServerDatabase(this);
}

// ---------------------------------------------------------------------------------------------------
// Reading the Agent's rows

namespace {

// The row's integer: 0 for NULL; a missing column or a value that is no number raises, naming
// the object and the column (a value read wrong would be scripted back wrong).
int AgentInt(TEngQuery* query, const QString& column, TMetaObject* object) {
  if (!query->FieldExists(column))
    throw EDatabaseError(u"The Agent's answer for %1 \"%2\" lacks the column \"%3\""_s.arg(
        object->ClassMethods()->GetTypeName(), object->GetName(), column));
  if (query->FieldIsNullByName(column)) return 0;
  // Reads the column as text and converts that, so one reader serves whatever integer type the
  // column has. toInt also fails on a number beyond the int range, which raises instead of
  // wrapping.
  const QString text = query->GetString(column).trimmed();
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok)
    throw EDatabaseError(u"The Agent's \"%1\" of %2 \"%3\" is \"%4\", which is no number"_s.arg(
        column, object->ClassMethods()->GetTypeName(), object->GetName(), text));
  return value;
}

// As AgentInt, and NULL raises too (the flags and levels the notification scripts write back).
int AgentNumber(TEngQuery* query, const QString& column, TMetaObject* object) {
  // The existence test comes first so that a missing column falls through to AgentInt, which
  // raises the message naming it.
  if (query->FieldExists(column) && query->FieldIsNullByName(column))
    throw EDatabaseError(u"The Agent's \"%1\" of %2 \"%3\" is NULL, which is no number"_s.arg(
        column, object->ClassMethods()->GetTypeName(), object->GetName()));
  return AgentInt(query, column, object);
}

// Raises on a missing column like AgentInt, since an empty text taken for the value would later be
// scripted back over the real one.
QString AgentText(TEngQuery* query, const QString& column, TMetaObject* object) {
  if (!query->FieldExists(column))
    throw EDatabaseError(u"The Agent's answer for %1 \"%2\" lacks the column \"%3\""_s.arg(
        object->ClassMethods()->GetTypeName(), object->GetName(), column));
  return query->GetString(column);
}

// The prefix names a pair of columns: "last_email" reads last_email_date and last_email_time. A
// NULL in either counts as 0, so two NULLs give an invalid date, meaning never.
QDateTime AgentDateTime(TEngQuery* query, const QString& prefix, TMetaObject* object) {
  return AgentDateTimeToDateTime(AgentInt(query, prefix + u"_date"_s, object),
                                 AgentInt(query, prefix + u"_time"_s, object));
}

// The server list of that kind above the object.
TMetaObjectList* ServerList(TMetaObject* object, TMsServerListKind kind) {
  TMsServer* server = MsAgentServerOf(object);
  return server ? server->GetServerList(kind) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Notifications

int TMsCustomAlertOperatorNotification::GetNotificationMethod() const {
  // Packs the three flags into the number @notification_method takes: e-mail 1, pager 2, net send
  // 4. E-mail with net send is 5, and 0 means that nobody is notified.
  return (FUseEmail ? 1 : 0) | (FUsePager ? 2 : 0) | (FUseNetSend ? 4 : 0);
}

// The field is one of this entry's three flags, passed by reference. Membership follows the flags:
// setting the first one makes the entry a member, and clearing the last one ends it.
void TMsCustomAlertOperatorNotification::SetMethod(bool value, bool& field) {
  if (field == value) return;
  // The first change keeps the state as read (StoreOriginalState): record it before the value moves.
  Changed();
  field = value;
  SetIsMember(GetNotificationMethod() != 0);
}

// Accepts only 1 as a set flag, and raises on NULL through AgentNumber, as these flags are written
// back by the scripts.
void TMsCustomAlertOperatorNotification::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomMember::LoadFromQuery(query, flags);
  FUseEmail = AgentNumber(query, u"use_email"_s, this) == 1;
  FUsePager = AgentNumber(query, u"use_pager"_s, this) == 1;
  FUseNetSend = AgentNumber(query, u"use_netsend"_s, this) == 1;
  // Remembers whether the server has this notification. GetApplyScript needs it to tell an update
  // from an add, so it must be taken after all three flags are read.
  FWasNotified = GetNotificationMethod() != 0;
  LoadIsMember(FWasNotified);
}

// Leaves the entry as one the server does not have: with no method and FWasNotified false,
// GetApplyScript gives an empty text.
void TMsCustomAlertOperatorNotification::ResetMembership() {
  TCustomMember::ResetMembership();
  FUseEmail = FUsePager = FUseNetSend = FWasNotified = false;
}

// Runs before the first changed flag moves, as SetMethod arranges, so the method computed here is
// still the one from before the edit.
void TMsCustomAlertOperatorNotification::StoreOriginalState() {
  TCustomMember::StoreOriginalState();
  FWasNotified = GetNotificationMethod() != 0;
}

// States the notification as an add, whatever the server has. The definitions of operators and
// alerts use it for each entry with a method.
void TMsCustomAlertOperatorNotification::GetDefinition(QString& text) {
  text.clear();
  MsAppendStatement(
      text,
      u"EXEC msdb..sp_add_notification @alert_name = %1,\r\n  @operator_name = %2,\r\n"
      u"  @notification_method = %3"_s.arg(MsQuoteString(GetAlertName()), MsQuoteString(GetOperatorName()))
          .arg(GetNotificationMethod()));
}

// Compares the method now with FWasNotified. Both set give an update, only the method an add, only
// FWasNotified a delete, and neither an empty text. An entry read with e-mail (1) that also gets
// the pager has method 3 and becomes an update with 3.
void TMsCustomAlertOperatorNotification::GetApplyScript(QString& text) {
  text.clear();
  const int method = GetNotificationMethod();
  if (method != 0 && FWasNotified) {
    MsAppendStatement(
        text,
        u"EXEC msdb..sp_update_notification @alert_name = %1,\r\n  @operator_name = %2,\r\n"
        u"  @notification_method = %3"_s.arg(MsQuoteString(GetAlertName()), MsQuoteString(GetOperatorName()))
            .arg(method));
  } else if (method != 0) {
    // The server has no such notification yet, so the statement is the same add the definition
    // uses.
    GetDefinition(text);
  } else if (FWasNotified) {
    // The last flag was cleared. A method of 0 is not sent as an update; the notification is
    // deleted instead.
    MsAppendStatement(text,
                      u"EXEC msdb..sp_delete_notification @alert_name = %1,\r\n  @operator_name = %2"_s.arg(
                          MsQuoteString(GetAlertName()), MsQuoteString(GetOperatorName())));
  }
}

QString TMsAlertNotification::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langAlert"_s, u"Alert"_s);
}

void TMsAlertNotification::TClassMethods::GetNameParamName(TMetaObject*, int level, QString& name) const {
  // Only level 1 has a parameter name; other levels get an empty one.
  name = level == 1 ? u"alert_name"_s : QString();
}

// This entry hangs under an operator, so the operator's name is the parent's, read at each call
// and therefore current after a rename. Without a parent it is empty.
QString TMsAlertNotification::GetOperatorName() {
  TMetaObject* owner = GetParentObject();
  return owner ? owner->GetName() : QString();
}

QString TMsOperatorNotification::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langOperator"_s, u"Operator"_s);
}

void TMsOperatorNotification::TClassMethods::GetNameParamName(TMetaObject*, int level, QString& name) const {
  name = level == 1 ? u"operator_name"_s : QString();
}

// The mirror case: the entry hangs under an alert, and the alert's name is the parent's.
QString TMsOperatorNotification::GetAlertName() {
  TMetaObject* owner = GetParentObject();
  return owner ? owner->GetName() : QString();
}

namespace {

// The entries are the candidates the list made from its source list: a row of the Agent's answer
// marks the entry of its name (a first retrieval matches no rows to entries by itself) and adds
// none, so an alert or operator the source list lacks makes no entry without an object.
bool LoadMembershipRow(TMetaObjectList* list, TEngQuery* query, const QString& nameColumn) {
  // A row without the name column, or with a name no entry has, is passed over without an error.
  // The result is false even for a matched row, because the match has already loaded it into the
  // existing entry.
  if (query->FieldExists(nameColumn))
    if (TMetaObject* entry = list->FindObject(query->GetString(nameColumn))) entry->LoadRow(query, rfRows);
  return false;
}

}  // namespace

// An operator's list holds alerts, so its rows are matched by the alert's name; the two lists
// below match by operator and by job in the same way.
bool TMsAlertNotifications::AcceptQueryRow(TEngQuery* query) {
  return LoadMembershipRow(this, query, u"alert_name"_s);
}

bool TMsOperatorNotifications::AcceptQueryRow(TEngQuery* query) {
  return LoadMembershipRow(this, query, u"operator_name"_s);
}

bool TMsJobNotifications::AcceptQueryRow(TEngQuery* query) {
  return LoadMembershipRow(this, query, u"job_name"_s);
}

// The candidates come from the alert list of the server above the owner; null when the owner
// stands under no server.
TMetaObjectList* TMsAlertNotifications::GetSourceList() {
  return ServerList(GetOwnerObject(), mslAlerts);
}

TMetaObjectList* TMsOperatorNotifications::GetSourceList() {
  return ServerList(GetOwnerObject(), mslOperators);
}

void TMsJobNotification::TClassMethods::GetNameParamName(TMetaObject*, int level, QString& name) const {
  name = level == 1 ? u"job_name"_s : QString();
}

// The three levels are state objects owned by the entry, so they exist before any row is loaded
// and LoadFromQuery can set them without a null test.
TMsJobNotification::TMsJobNotification(TVGObject* parent) : TCustomMember(parent) {
  FEmail = MakeOwned<TMsNotifyLevel>(this);
  FNetSend = MakeOwned<TMsNotifyLevel>(this);
  FPage = MakeOwned<TMsNotifyLevel>(this);
}

TMsJobNotification::~TMsJobNotification() = default;

void TMsJobNotification::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomMember::LoadFromQuery(query, flags);
  // Turns a level number into one of the states the target knows. A NULL raises in AgentNumber and
  // an unknown number raises here, so no level is replaced by a default unnoticed.
  const auto level = [&](TMsNotifyLevel* target, const QString& column) {
    const int index = AgentNumber(query, column, this);
    const TVGObjectClass state = target->FindStateByIndex(index);
    if (!state)
      throw EDatabaseError(u"The Agent's \"%1\" of job \"%2\" is %3, which this program does not know"_s.arg(
          column, GetName(), QString::number(index)));
    target->SetStateClass(state);
    // Saved after the state is set, so that the level just read becomes the original value a later
    // edit is compared with.
    target->SaveOriginalValues();
  };
  level(FEmail.get(), u"notify_level_email"_s);
  level(FNetSend.get(), u"notify_level_netsend"_s);
  level(FPage.get(), u"notify_level_page"_s);
}

QString TMsJobNotifications::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langJobNotifications"_s, u"Job notifications"_s);
}

TMetaObjectList* TMsJobNotifications::GetSourceList() {
  return ServerList(GetOwnerObject(), mslJobs);
}

// ---------------------------------------------------------------------------------------------------
// TMsOperator

QString TMsOperator::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langOperator"_s, u"Operator"_s);
}

// Adds the two kinds of entry an operator holds to the children of the base class; they match the
// lists CreateChildLists sets up.
void TMsOperator::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaObject::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TMsAlertNotification::ClassRef());
  classes.Add(TMsJobNotification::ClassRef());
}

QString TMsOperators::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langOperators"_s, u"Operators"_s);
}

TMsOperator::TMsOperator(TVGObject* parent) : TMetaObject(parent) {}

TMsOperator::~TMsOperator() {
  // Called with false, SetupChildList takes down what CreateChildLists set up with true. The
  // classes play no part then and are passed empty.
  SetupChildList(false, FAlertNotifications, -1, false, {}, {});
  SetupChildList(false, FJobNotifications, -1, false, {}, {});
}

// The common path of the setters. An equal value is no change and marks nothing; otherwise Changed
// runs before the assignment, so that whatever it records is the old state.
template <typename T>
void TMsOperator::Set(T& field, const T& value) {
  if (field == value) return;
  Changed();
  field = value;
}

void TMsOperator::SetEnabled(bool value) {
  Set(FEnabled, value);
}
void TMsOperator::SetCategoryName(const QString& value) {
  Set(FCategory, value);
}
void TMsOperator::SetEmail(const QString& value) {
  Set(FEmail, value);
}
void TMsOperator::SetPager(const QString& value) {
  Set(FPager, value);
}
void TMsOperator::SetNetSend(const QString& value) {
  Set(FNetSend, value);
}
void TMsOperator::SetPagerDaySet(const TMsWeekdaySet& value) {
  Set(FPagerDays, value);
}
// The argument is used directly as the position in FPagerTimes and must be one of its places.
void TMsOperator::SetPagerTime(TPagerTime which, const QTime& value) {
  Set(FPagerTimes[which], value);
}

// Sets up each list with its list class and its entry class. The pointers may be null before this
// has run, which is why GetDefinition tests for it.
void TMsOperator::CreateChildLists() {
  TMetaObject::CreateChildLists();
  SetupChildList(true, FAlertNotifications, -1, false, TMsAlertNotifications::ClassRef(),
                 TMsAlertNotification::ClassRef());
  SetupChildList(true, FJobNotifications, -1, false, TMsJobNotifications::ClassRef(),
                 TMsJobNotification::ClassRef());
}

// Reads in two depths. The enabled flag and the category come with each row; the details come only
// with bit 1 of the flags.
void TMsOperator::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  FEnabled = AgentInt(query, u"enabled"_s, this) == 1;
  FCategory = MsTrimRight(AgentText(query, u"category_name"_s, this));
  // Without that bit the row need not have the detail columns, and reading them would raise. The
  // detail fields keep the values they had.
  if ((flags & 1) == 0) return;
  FEmail = MsTrimRight(AgentText(query, u"email_address"_s, this));
  FPager = MsTrimRight(AgentText(query, u"pager_address"_s, this));
  FNetSend = MsTrimRight(AgentText(query, u"netsend_address"_s, this));
  // The columns stand in the order of the places of FPagerTimes, start and end for weekday,
  // Saturday and Sunday. The scripts pick the times by the TPagerTime names, so the two orders
  // must agree.
  static const char* const times[] = {"weekday_pager_start_time",  "weekday_pager_end_time",
                                      "Saturday_pager_start_time", "Saturday_pager_end_time",
                                      "Sunday_pager_start_time",   "Sunday_pager_end_time"};
  // A NULL time is read as 0 and becomes midnight; a number that is no time of day stops the load
  // with an error.
  for (size_t i = 0; i < FPagerTimes.size(); ++i)
    FPagerTimes[i] = AgentTimeToTime(AgentInt(query, QLatin1String(times[i]), this));
  FLastEmail = AgentDateTime(query, u"last_email"_s, this);
  FLastPager = AgentDateTime(query, u"last_pager"_s, this);
  FLastNetSend = AgentDateTime(query, u"last_netsend"_s, this);
  FPagerDays = IntToWeekdaySet(AgentInt(query, u"pager_days"_s, this));
}

// Builds the add or the update call from the full set of fields, not just the changed ones. Both
// calls share the parameter list; they differ in the procedure and in @new_name.
QString TMsOperator::GetScript(bool create) {
  QString name;
  // The procedure finds the operator by the name the server knows, so @name takes the original
  // name and not the edited one.
  GetOriginalName(name);
  QString parameters;
  // The pager times and days are sent only with a pager address. A blank address, spaces included,
  // takes the other branch, which clears the address on the server and does not mention the
  // schedule.
  if (!FPager.trimmed().isEmpty()) {
    // All nine values go in by a single arg call, which replaces the places in one pass, so a "%2"
    // inside an address is not taken for a place. The text ends in a comma because the rest of the
    // parameters follows.
    parameters =
        u"\r\n  @name = %1,\r\n  @enabled = %2,\r\n  @email_address = %3,\r\n  @pager_address = %4,"
        u"\r\n  @weekday_pager_start_time = %5,\r\n  @weekday_pager_end_time = %6,"
        u"\r\n  @saturday_pager_start_time = %7,\r\n  @saturday_pager_end_time = %8,"
        u"\r\n  @sunday_pager_start_time = %9,"_s.arg(
            MsQuoteString(name), QString::number(FEnabled ? 1 : 0), MsQuoteString(FEmail),
            MsQuoteString(FPager), QString::number(TimeToAgentTime(FPagerTimes[ptWeekdayStart])),
            QString::number(TimeToAgentTime(FPagerTimes[ptWeekdayEnd])),
            QString::number(TimeToAgentTime(FPagerTimes[ptSaturdayStart])),
            QString::number(TimeToAgentTime(FPagerTimes[ptSaturdayEnd])),
            QString::number(TimeToAgentTime(FPagerTimes[ptSundayStart])));
    parameters +=
        u"\r\n  @sunday_pager_end_time = %1,\r\n  @pager_days = %2,\r\n  @netsend_address = %3,"
        u"\r\n  @category_name = %4"_s.arg(QString::number(TimeToAgentTime(FPagerTimes[ptSundayEnd])),
                                           QString::number(GetPagerDays()), MsQuoteString(FNetSend),
                                           QuoteOrNull(FCategory));
  } else {
    parameters =
        u"\r\n  @name = %1,\r\n  @enabled = %2,\r\n  @email_address = %3,\r\n  @pager_address = '',"
        u"\r\n  @netsend_address = %4,\r\n  @category_name = %5"_s.arg(
            MsQuoteString(name), QString::number(FEnabled ? 1 : 0), MsQuoteString(FEmail),
            MsQuoteString(FNetSend), QuoteOrNull(FCategory));
  }
  // A rename travels in the same update. For an operator "Ops" now called "Night", @new_name is
  // Night and @name stays Ops; an add has no old name and leaves @new_name out.
  if (!create && IsRenamed())
    parameters = u"\r\n  @new_name = %1,"_s.arg(MsQuoteString(GetName())) + parameters;
  QString script;
  MsAppendStatement(
      script,
      (create ? u"EXEC msdb..sp_add_operator %1"_s : u"EXEC msdb..sp_update_operator %1"_s).arg(parameters));
  return script;
}

// The add call followed by one add per notification, each after a blank line. Job notifications
// are not part of this text.
void TMsOperator::GetDefinition(QString& text) {
  text = GetScript(true);
  if (!FAlertNotifications) return;
  for (int i = 0; i < FAlertNotifications->GetCount(); ++i) {
    auto* entry = dynamic_cast<TMsCustomAlertOperatorNotification*>(FAlertNotifications->GetItem(i));
    // The list also holds the alerts that do not notify this operator, as mere candidates; their
    // method is 0 and they get no statement.
    if (!entry || entry->GetNotificationMethod() == 0) continue;
    QString part;
    entry->GetDefinition(part);
    text += u"\r\n\r\n"_s + part;
  }
}

// Gives an update of the existing operator rather than a drop and an add.
void TMsOperator::GetRecreateScript(QString& text) {
  text = GetScript(false);
}

void TMsOperator::GetAlterScript(QString& text) {
  // Saving a rename wrote the update already (the apply script takes the rename out of the changes
  // before it asks for this one).
  if (!IsNew() && !IsRenamed() && GetName() != GetLoadedName()) {
    // An empty text loses no edit: the update written for the rename carried every field, not just
    // the name.
    text.clear();
    return;
  }
  text = GetScript(false);
}

void TMsOperator::GetDropScript(QString& text, bool) {
  text.clear();
  MsAppendStatement(text, u"EXEC msdb..sp_delete_operator @name = %1"_s.arg(MsQuoteString(GetName())));
}

// Copies the settings a script can state. The times of the last e-mail, page and net send are left
// alone, and the fields are set directly, without the setters and their Changed calls.
void TMsOperator::Assign(TObject* source) {
  TMetaObject::Assign(source);
  if (auto* other = dynamic_cast<TMsOperator*>(source)) {
    FEnabled = other->FEnabled;
    FCategory = other->FCategory;
    FEmail = other->FEmail;
    FPager = other->FPager;
    FNetSend = other->FNetSend;
    FPagerDays = other->FPagerDays;
    FPagerTimes = other->FPagerTimes;
  }
}

// ---------------------------------------------------------------------------------------------------
// TMsAlert

QString TMsAlert::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langAlert"_s, u"Alert"_s);
}

void TMsAlert::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaObject::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TMsOperatorNotification::ClassRef());
}

QString TMsAlerts::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langAlerts"_s, u"Alerts"_s);
}

TMsAlert::TMsAlert(TVGObject* parent) : TMetaObject(parent) {}

TMsAlert::~TMsAlert() {
  SetupChildList(false, FOperatorNotifications, -1, false, {}, {});
}

// The same order as in TMsOperator: compare, call Changed, then assign.
template <typename T>
void TMsAlert::Set(T& field, const T& value) {
  if (field == value) return;
  Changed();
  field = value;
}

void TMsAlert::SetEnabled(bool value) {
  Set(FEnabled, value);
}
void TMsAlert::SetCategoryName(const QString& value) {
  Set(FCategory, value);
}
void TMsAlert::SetAlertType(int value) {
  Set(FAlertType, value);
}
void TMsAlert::SetMessageId(int value) {
  Set(FMessageId, value);
}
void TMsAlert::SetSeverity(int value) {
  Set(FSeverity, value);
}
void TMsAlert::SetDatabaseName(const QString& value) {
  Set(FDatabaseName, value);
}
void TMsAlert::SetEventDescriptionKeyword(const QString& value) {
  Set(FKeyword, value);
}
void TMsAlert::SetDelayBetweenResponses(int value) {
  Set(FDelay, value);
}
void TMsAlert::SetNotificationMessage(const QString& value) {
  Set(FMessage, value);
}
void TMsAlert::SetJobName(const QString& value) {
  Set(FJobName, value);
}
// Keeps the lowest three bits, as LoadFromQuery does, so 9 becomes 1. The masking comes before the
// comparison, so a value differing only in higher bits is no change.
void TMsAlert::SetIncludeEventDescription(int value) {
  Set(FIncludeDescription, value & 7);
}

// A type outside the caption list, such as the -1 a NULL type is loaded as, gives an empty text.
QString TMsAlert::GetAlertTypeAsString() const {
  return FAlertType >= 0 && FAlertType < MsAlertTypes.size() ? MsAlertTypes.at(FAlertType) : QString();
}

// Only the exact performance caption selects that type; any other text, an empty one included,
// selects the event type.
void TMsAlert::SetAlertTypeAsString(const QString& value) {
  SetAlertType(value == MsAlertTypes.value(atPerformance) ? atPerformance : atEvent);
}

namespace {

// The position is the number kept in FConditionComparison: 0 for "<", 1 for "=" and 2 for ">".
// Saving and parsing the condition both rely on this order.
const char* const kComparisons[] = {"<", "=", ">"};

}  // namespace

// Joins the five parts into the text @performance_condition takes, for example "A|B|C|>|5" for
// object A, counter B, instance C, comparison 2 and value 5. A comparison outside 0 to 2 leaves
// its place empty, but the bar stays, so the value is still the fifth part.
void TMsAlert::RebuildCondition() {
  const QString comparison = FConditionComparison >= 0 && FConditionComparison <= 2
                                 ? QLatin1String(kComparisons[FConditionComparison])
                                 : QString();
  FCondition = u"%1|%2|%3|%4|%5"_s.arg(FConditionObject, FConditionCounter, FConditionInstance, comparison,
                                       FConditionValue);
}

// Each setter of a part rebuilds the joined text afterwards, since GetScript sends FCondition and
// not the parts.
void TMsAlert::SetPerformanceObject(const QString& value) {
  Set(FConditionObject, value);
  RebuildCondition();
}
void TMsAlert::SetPerformanceCounter(const QString& value) {
  Set(FConditionCounter, value);
  RebuildCondition();
}
void TMsAlert::SetPerformanceInstance(const QString& value) {
  Set(FConditionInstance, value);
  RebuildCondition();
}
void TMsAlert::SetPerformanceComparison(int value) {
  Set(FConditionComparison, value);
  RebuildCondition();
}
void TMsAlert::SetPerformanceValue(const QString& value) {
  Set(FConditionValue, value);
  RebuildCondition();
}

// Splits the text at the first four bars and keeps it unchanged in FCondition, so an alert whose
// condition is not edited is scripted with the text as read.
void TMsAlert::LoadPerformanceCondition(const QString& text) {
  FCondition = text;
  // Each separator is searched after the one before; parts missing at the end stay empty.
  const int p1 = int(text.indexOf(u'|'));
  // A bar that is not found makes all later positions -1. For "A|B|C|>|5" the positions are 1, 3,
  // 5 and 7.
  const int p2 = p1 < 0 ? -1 : int(text.indexOf(u'|', p1 + 1));
  const int p3 = p2 < 0 ? -1 : int(text.indexOf(u'|', p2 + 1));
  const int p4 = p3 < 0 ? -1 : int(text.indexOf(u'|', p3 + 1));
  // A text without a bar is the object as a whole, and the other parts are empty.
  FConditionObject = p1 < 0 ? text : text.left(p1);
  // A part runs to the next bar, or to the end of the text if there is none. With bars at 1 and 3
  // the length is 3 - 1 - 1 = 1, which gives "B".
  FConditionCounter = p1 < 0 ? QString() : text.mid(p1 + 1, (p2 < 0 ? text.size() : p2) - p1 - 1);
  FConditionInstance = p2 < 0 ? QString() : text.mid(p2 + 1, (p3 < 0 ? text.size() : p3) - p2 - 1);
  const QString comparison = p3 < 0 ? QString() : text.mid(p3 + 1, (p4 < 0 ? text.size() : p4) - p3 - 1);
  for (int i = 0; i < 3; ++i)
    if (comparison == QLatin1String(kComparisons[i])) FConditionComparison = i;
  // Takes everything after the fourth bar, so further bars stay inside the value.
  FConditionValue = p4 < 0 ? QString() : text.mid(p4 + 1);
}

// An invalid date is what AgentDateTimeToDateTime makes of a zero date and time, so it stands for
// an alert that has not fired.
QString TMsAlert::GetLastOccurrenceText() const {
  return FLastOccurrence.isValid() ? QLocale().toString(FLastOccurrence, QLocale::ShortFormat)
                                   : LocalizeText(u"langNeverOccurred"_s, u"(Never occurred)"_s);
}

QString TMsAlert::GetLastResponseText() const {
  return FLastResponse.isValid() ? QLocale().toString(FLastResponse, QLocale::ShortFormat)
                                 : LocalizeText(u"langNeverResponded"_s, u"(Never responded)"_s);
}

QString TMsAlert::GetOccurrenceCountText() const {
  const QString count = QString::number(FOccurrenceCount);
  // Without a reset time there is no "since" to tell, and the count stands alone.
  if (!FCountReset.isValid()) return count;
  return LocalizeText(u"langSince"_s, u"%1 (since %2)"_s)
      .arg(count, QLocale().toString(FCountReset, QLocale::ShortFormat));
}

void TMsAlert::CreateChildLists() {
  TMetaObject::CreateChildLists();
  SetupChildList(true, FOperatorNotifications, -1, false, TMsOperatorNotifications::ClassRef(),
                 TMsOperatorNotification::ClassRef());
}

void TMsAlert::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // Any positive number counts as enabled, whereas the operator's flag must be exactly 1.
  FEnabled = AgentInt(query, u"enabled"_s, this) > 0;
  FCategory = AgentText(query, u"category_name"_s, this);
  // As for operators, the columns below are read only with bit 1 of the flags; without it these
  // fields keep their values.
  if ((flags & 1) == 0) return;
  FEventSource = AgentText(query, u"event_source"_s, this);
  FLastOccurrence = AgentDateTime(query, u"last_occurrence"_s, this);
  FLastResponse = AgentDateTime(query, u"last_response"_s, this);
  FCountReset = AgentDateTime(query, u"count_reset"_s, this);
  FOccurrenceCount = AgentInt(query, u"occurrence_count"_s, this);
  FHasNotification = AgentInt(query, u"has_notification"_s, this) & 7;
  // Goes through the parser rather than into FCondition alone, so that the parts the setters edit
  // agree with the text.
  LoadPerformanceCondition(AgentText(query, u"performance_condition"_s, this));
  // The server counts types from 1 and the field from 0, so type 2 is held as 1. GetScript adds
  // the 1 back when it names a type in its error.
  FAlertType = AgentInt(query, u"type"_s, this) - 1;
  FMessageId = AgentInt(query, u"message_id"_s, this);
  FSeverity = AgentInt(query, u"severity"_s, this);
  FDelay = AgentInt(query, u"delay_between_responses"_s, this);
  FMessage = AgentText(query, u"notification_message"_s, this);
  FDatabaseName = AgentText(query, u"database_name"_s, this);
  FKeyword = AgentText(query, u"event_description_keyword"_s, this);
  FJobName = AgentText(query, u"job_name"_s, this);
  FIncludeDescription = AgentInt(query, u"include_event_description"_s, this) & 7;
}

// Builds the add or the update call with every setting of the alert's type, and raises for types
// it has no parameters for. The definition, recreate and alter scripts all come through here and
// so refuse such an alert too.
QString TMsAlert::GetScript(bool create) {
  // A WMI event alert (or any kind the scripts cannot state) would be recreated as an event alert
  // without its query: refuse instead.
  if (FAlertType != atEvent && FAlertType != atPerformance)
    throw EDatabaseError(u"Alert \"%1\" is of type %2, which this program cannot script"_s.arg(
        GetName(), QString::number(FAlertType + 1)));
  QString name;
  // As for operators, @name is the name the server knows; an edited name goes into @new_name
  // below.
  GetOriginalName(name);
  QString parameters;
  if (FAlertType == atPerformance) {
    // A performance alert sends 0 for message and severity and empty texts for database and
    // keyword. Changing an event alert to this type therefore clears those settings on the server,
    // although the fields here still hold them.
    parameters =
        u"@name = %1,\r\n  @message_id = 0,\r\n  @severity = 0,\r\n  @enabled = %2,"
        u"\r\n  @delay_between_responses = %3,\r\n  @notification_message = %4,"
        u"\r\n  @include_event_description_in = %5,\r\n  @database_name = '',"
        u"\r\n  @event_description_keyword = '',\r\n  @job_name = %6,"
        u"\r\n  @performance_condition = %7,\r\n  @category_name = %8"_s.arg(
            MsQuoteString(name), QString::number(FEnabled ? 1 : 0), QString::number(FDelay),
            MsQuoteString(FMessage), QString::number(FIncludeDescription), MsQuoteString(FJobName),
            MsQuoteString(FCondition), QuoteOrNull(FCategory));
  } else {
    // The reverse of the branch above: the message, severity, database and keyword are sent, and
    // the performance condition is cleared. The text ends in a comma because the job and the
    // category follow.
    parameters =
        u"@name = %1,\r\n  @message_id = %2,\r\n  @severity = %3,\r\n  @enabled = %4,"
        u"\r\n  @delay_between_responses = %5,\r\n  @notification_message = %6,"
        u"\r\n  @include_event_description_in = %7,\r\n  @database_name = %8,"
        u"\r\n  @event_description_keyword = %9,"_s.arg(
            MsQuoteString(name), QString::number(FMessageId), QString::number(FSeverity),
            QString::number(FEnabled ? 1 : 0), QString::number(FDelay), MsQuoteString(FMessage),
            QString::number(FIncludeDescription), MsQuoteString(FDatabaseName), MsQuoteString(FKeyword));
    parameters += u"\r\n  @job_name = %1,\r\n  @performance_condition = '',\r\n  @category_name = %2"_s.arg(
        MsQuoteString(FJobName), QuoteOrNull(FCategory));
  }
  if (!create && IsRenamed())
    parameters = u"\r\n  @new_name = %1,"_s.arg(MsQuoteString(GetName())) + parameters;
  QString script;
  MsAppendStatement(
      script,
      (create ? u"EXEC msdb..sp_add_alert %1"_s : u"EXEC msdb..sp_update_alert %1"_s).arg(parameters));
  return script;
}

// The add call, then one add per operator with a method. The alert must come first, because the
// notifications refer to it by name.
void TMsAlert::GetDefinition(QString& text) {
  text = GetScript(true);
  if (!FOperatorNotifications) return;
  for (int i = 0; i < FOperatorNotifications->GetCount(); ++i) {
    auto* entry = dynamic_cast<TMsCustomAlertOperatorNotification*>(FOperatorNotifications->GetItem(i));
    if (!entry || entry->GetNotificationMethod() == 0) continue;
    QString part;
    entry->GetDefinition(part);
    text += u"\r\n\r\n"_s + part;
  }
}

void TMsAlert::GetRecreateScript(QString& text) {
  text = GetScript(false);
}

void TMsAlert::GetAlterScript(QString& text) {
  // Saving a rename wrote the update already (the apply script takes the rename out of the changes
  // before it asks for this one).
  if (!IsNew() && !IsRenamed() && GetName() != GetLoadedName()) {
    // The update that carried the rename held every field, so nothing remains to be written.
    text.clear();
    return;
  }
  text = GetScript(false);
}

void TMsAlert::GetDropScript(QString& text, bool) {
  text.clear();
  MsAppendStatement(text, u"EXEC msdb..sp_delete_alert @name = %1"_s.arg(MsQuoteString(GetName())));
}

// Copies the settings, with both the joined condition and its parts so that they stay in step. The
// event source, the history (last occurrence, response, count) and the notifications are not
// copied.
void TMsAlert::Assign(TObject* source) {
  TMetaObject::Assign(source);
  if (auto* other = dynamic_cast<TMsAlert*>(source)) {
    FEnabled = other->FEnabled;
    FCategory = other->FCategory;
    FAlertType = other->FAlertType;
    FMessageId = other->FMessageId;
    FSeverity = other->FSeverity;
    FDatabaseName = other->FDatabaseName;
    FKeyword = other->FKeyword;
    FCondition = other->FCondition;
    FConditionObject = other->FConditionObject;
    FConditionCounter = other->FConditionCounter;
    FConditionInstance = other->FConditionInstance;
    FConditionComparison = other->FConditionComparison;
    FConditionValue = other->FConditionValue;
    FDelay = other->FDelay;
    FMessage = other->FMessage;
    FJobName = other->FJobName;
    FIncludeDescription = other->FIncludeDescription;
  }
}

// ---------------------------------------------------------------------------------------------------
// Categories

#define MS_STATE_CAPTION(Name, Key, Caption)                           \
  void Name::TClassMethods::GetCaption(QString& text) const {          \
    text = LocalizeText(QStringLiteral(Key), QStringLiteral(Caption)); \
  }
// The macro writes one GetCaption per state. QStringLiteral accepts only literals, so the key and
// the caption could not be passed to an ordinary function.
MS_STATE_CAPTION(TMsJobCategoryClassState, "langJob", "Job")
MS_STATE_CAPTION(TMsAlertCategoryClassState, "langAlert", "Alert")
MS_STATE_CAPTION(TMsOperatorCategoryClassState, "langOperator", "Operator")
#undef MS_STATE_CAPTION

void TMsCategoryClass::FillStateClasses(TVGClassList& classes) {
  // These are the classes a category can have; a number that leads to none of them makes
  // TMsCategory::LoadFromQuery raise.
  classes.Add(TMsJobCategoryClassState::ClassRef());
  classes.Add(TMsAlertCategoryClassState::ClassRef());
  classes.Add(TMsOperatorCategoryClassState::ClassRef());
}

QString TMsCategory::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langCategory"_s, u"Category"_s);
}

QString TMsCategories::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langCategories"_s, u"Categories"_s);
}

// The class is a state object owned by the category. It is reset and then saved here, so that a
// new category starts with its original value equal to the current one.
TMsCategory::TMsCategory(TVGObject* parent) : TMetaObject(parent) {
  FClass = MakeOwned<TMsCategoryClass>(this);
  FClass->ResetValues();
  FClass->SaveOriginalValues();
}

TMsCategory::~TMsCategory() {
  SetupChildList(false, FObjects, -1, false, {}, {});
}

// A value out of range or equal to the present one is ignored without an error.
void TMsCategory::SetCategoryType(int value) {
  if (value < ctLocal || value > ctNone || value == FType) return;
  FType = value;
  Changed();
}

QString TMsCategory::GetCategoryTypeAsString() const {
  return MsJobTargetCaptions.value(FType);
}

// A text that is not among the choices, the caption of the third type included, selects the local
// type.
void TMsCategory::SetCategoryTypeAsString(const QString& value) {
  const int index = int(CategoryTypeChoices().indexOf(value));
  SetCategoryType(index < 0 ? ctLocal : index);
}

// Offers only the first two captions. The third type can be loaded from the server but not chosen.
QStringList TMsCategory::CategoryTypeChoices() {
  return MsJobTargetCaptions.mid(0, 2);
}

QString TMsCategory::GetCategoryTypeSQL() const {
  return MsJobTargets.value(FType);
}

// The class as the text the category procedures take for their first argument; the state object
// supplies it.
QString TMsCategory::GetCategoryClassSQL() const {
  QString text;
  FClass->GetSQLClause(text);
  return text;
}

// Gives the category the member list that fits its class: jobs, alerts or operators, with jobs
// when there is no state. It must run after the class has been set, as LoadFromQuery and Assign
// do.
void TMsCategory::SetupObjectsList() {
  TCustomObjectState* state = FClass->GetState();
  const TMsServerListKind kind =
      state ? static_cast<const TMsCategoryClassState::TClassMethods*>(state->StateMethods())
                  ->GetSourceListKind()
            : mslJobs;
  TVGObjectClass listClass = TMsJobsInCategory::ClassRef();
  if (kind == mslAlerts) listClass = TMsAlertsInCategory::ClassRef();
  if (kind == mslOperators) listClass = TMsOperatorsInCategory::ClassRef();
  // An unchanged class keeps the present list and its contents.
  if (FObjects && FObjectsClass == listClass) return;
  // The old list is taken down before the new one is set up, because both use the same pointer.
  // FObjectsClass records the new kind for the next comparison.
  SetupChildList(false, FObjects, -1, false, {}, {});
  FObjectsClass = listClass;
  SetupChildList(true, FObjects, -1, false, listClass, MsServerListItemClass(kind));
}

void TMsCategory::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  const int type = AgentNumber(query, u"category_type"_s, this);
  // The server's 1 to 3 become 0 to 2. Another number leaves the type as it was, while an unknown
  // class raises below.
  if (type >= 1 && type <= 3) FType = type - 1;
  const int cls = AgentNumber(query, u"category_class"_s, this);
  // The server counts classes from 1 and the states are looked up from 0, so class 2 asks for
  // index 1.
  const TVGObjectClass state = FClass->FindStateByIndex(cls - 1);
  if (!state)
    throw EDatabaseError(u"Category \"%1\" has the class %2, which this program does not know"_s.arg(
        GetName(), QString::number(cls)));
  FClass->SetStateClass(state);
  FClass->SaveOriginalValues();
  SetupObjectsList();
}

// The arguments go by position, in the order class, type, name; swapping them would put a text in
// the wrong parameter.
void TMsCategory::GetDefinition(QString& text) {
  text.clear();
  MsAppendStatement(text, u"EXEC msdb..sp_add_category %1, %2, %3"_s.arg(MsQuoteString(GetCategoryClassSQL()),
                                                                         MsQuoteString(GetCategoryTypeSQL()),
                                                                         MsQuoteString(GetName())));
}

// The procedure finds the category by its class and old name, so the loaded name comes before the
// new one.
void TMsCategory::GetRenameScript(QString& text) {
  text.clear();
  MsAppendStatement(text, u"EXEC msdb..sp_update_category %1, %2, %3"_s.arg(
                              MsQuoteString(GetCategoryClassSQL()), MsQuoteString(GetLoadedName()),
                              MsQuoteString(GetName())));
}

// Raises for any changed property, so the change is reported to the user instead of being dropped;
// a rename has its own script.
void TMsCategory::GetAlterPropertyScript(TModifyItem*, QString& text) {
  text.clear();
  throw EDatabaseError(
      u"Category \"%1\": the Agent can rename a category but not change its class or type; "
      u"drop it and create it again"_s.arg(GetName()));
}

void TMsCategory::GetDropScript(QString& text, bool) {
  text.clear();
  MsAppendStatement(text, u"EXEC msdb..sp_delete_category %1, %2"_s.arg(MsQuoteString(GetCategoryClassSQL()),
                                                                        MsQuoteString(GetName())));
}

// The state picks the image, so categories of different classes can look different; a fixed image
// serves when there is no state.
int TMsCategory::GetImageIndex() {
  TCustomObjectState* state = FClass->GetState();
  return state ? static_cast<const TMsCategoryClassState::TClassMethods*>(state->StateMethods())
                     ->GetCategoryImageIndex()
               : 184;
}

void TMsCategory::Assign(TObject* source) {
  TMetaObject::Assign(source);
  if (auto* other = dynamic_cast<TMsCategory*>(source)) {
    FType = other->FType;
    // The copy's class is a value of its own: changing it later leaves the source alone.
    FClass->SetStateClass(other->FClass->GetState()->GetObjectClass());
    // The copied class may call for another kind of member list, so this follows the class.
    SetupObjectsList();
  }
}

// Collects the names in list order, each once. A null list gives an empty result, because the loop
// condition tests the pointer before it asks for a count.
QStringList MsCategoryNamesOfClass(TMetaObjectList* categories, TVGObjectClass stateClass) {
  QStringList names;
  for (int i = 0; categories && i < categories->GetCount(); ++i)
    if (auto* category = dynamic_cast<TMsCategory*>(categories->GetItem(i));
        category && category->GetCategoryClass()->StateIs(stateClass) && !names.contains(category->GetName()))
      names << category->GetName();
  return names;
}

// ---------------------------------------------------------------------------------------------------
// TMsObjectsInCategory

TMetaObjectList* TMsObjectsInCategory::GetSourceList() {
  // The kind comes from the class methods, so this one method serves the job, alert and operator
  // lists.
  const auto* methods = static_cast<const TMsObjectsInCategory::TClassMethods*>(ClassMethods());
  return ServerList(GetOwnerObject(), methods->GetSourceListKind());
}

// Shows the caption of the server list the members come from, and the base class's caption when
// there is none. The image follows the same rule.
QString TMsObjectsInCategory::GetCaption() {
  TMetaObjectList* source = GetSourceList();
  return source ? source->GetCaption() : TPseudoObjectList::GetCaption();
}

int TMsObjectsInCategory::GetImageIndex() {
  TMetaObjectList* source = GetSourceList();
  return source ? source->GetImageIndex() : TPseudoObjectList::GetImageIndex();
}

// Fills the list without a query: it walks the server's list of that kind and keeps the objects
// whose category name equals the owner's. The entries are the server list's own objects, not
// copies. The comparison is exact, case included.
void TMsObjectsInCategory::ExecuteRefresh(TQueryInfoList*, int) {
  WithinUpdateOf(*this, [&] {
    // Clearing comes before the early return, so a category without a server or an owner ends up
    // empty instead of showing old members.
    Clear();
    TMetaObjectList* source = GetSourceList();
    TMetaObject* category = GetOwnerObject();
    if (!source || !category) return;
    // The item class is set before the first Add, since the entries are of the source list's
    // class.
    SetItemClass(source->GetItemClass());
    for (int i = 0; i < source->GetCount(); ++i)
      if (auto* member = dynamic_cast<IMsCategorizedObject*>(source->GetItem(i));
          member && member->GetCategoryName() == category->GetName())
        Add(source->GetItem(i));
  });
}

// ---------------------------------------------------------------------------------------------------

void MsRegisterAgentClasses() {
  // A kind whose classes were registered otherwise keeps them.
  const auto list = [](TMsServerListKind kind, TVGObjectClass listClass, TVGObjectClass itemClass) {
    // A kind that already has an item class is skipped, which also makes a second call of the
    // function harmless for the lists.
    if (!MsServerListItemClass(kind)) MsRegisterServerListClasses(kind, listClass, itemClass);
  };
  list(mslOperators, TMsOperators::ClassRef(), TMsOperator::ClassRef());
  list(mslCategories, TMsCategories::ClassRef(), TMsCategory::ClassRef());
  list(mslAlerts, TMsAlerts::ClassRef(), TMsAlert::ClassRef());
  static std::once_flag once;
  // The object classes are registered once per process, even when several threads call this at the
  // same time; the list classes above are checked at each call instead.
  std::call_once(once, [] {
    for (TVGObjectClass cls :
         {TMsOperator::ClassRef(), TMsOperators::ClassRef(), TMsAlert::ClassRef(), TMsAlerts::ClassRef(),
          TMsCategory::ClassRef(), TMsCategories::ClassRef(), TMsAlertNotification::ClassRef(),
          TMsOperatorNotification::ClassRef(), TMsJobNotification::ClassRef()})
      MsRegisterObjectClass(cls);
  });
}
