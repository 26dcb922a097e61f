/*
 * Translates between the integer codes the Agent uses for a schedule and the fields of
 * TMsSchedule, in both directions. LoadFromQuery decodes a row of the Agent's answer and
 * GetFrequencyParameters encodes the fields again, so a change to one mapping needs the matching
 * change in the other. GetScheduleScript puts the encoded parameters into an msdb call; IsShared
 * picks, for it and for GetDropScript, between the server-wide and the per-job procedures.
 * GetScheduleAsString turns the same fields into a sentence. A server can make its schedule list
 * only after MsRegisterScheduleClasses has run, which the TMsServer constructor sees to.
 */
#include "MsSQLSchedules.h"

#include "DBACoreHost.h"
#include "MsSQLClassManager.h"
#include "MsSQLCommon.h"
#include "MsSQLServer.h"
#include "uException.h"
#include "uLocalizer.h"

#include <QLocale>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// The Agent's "no end date".
constexpr int kNoEndDate = 99991231;

// Reads one integer column strictly: a missing column or text that is no int raises EDatabaseError
// naming the schedule, while NULL counts as 0. Callers therefore can't tell NULL from a stored 0.
int ScheduleInt(TEngQuery* query, const QString& column, TMetaObject* object) {
  if (!query->FieldExists(column))
    throw EDatabaseError(
        u"The Agent's answer for schedule \"%1\" lacks the column \"%2\""_s.arg(object->GetName(), column));
  if (query->FieldIsNullByName(column)) return 0;
  const QString text = query->GetString(column).trimmed();
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok)
    throw EDatabaseError(u"The Agent's \"%1\" of schedule \"%2\" is \"%3\", which is no number"_s.arg(
        column, object->GetName(), text));
  return value;
}

// The Agent writes dates as yyyymmdd integers, and 0 stands for no date, which becomes a null
// QDate here instead of going through the conversion.
QDate AgentDateOf(int date) {
  if (date == 0) return {};
  return AgentDateTimeToDateTime(date, 0).date();
}

// The locale's long time format without a zone: a schedule's time of day has none.
QString LongTime(const QTime& time) {
  const QLocale locale;
  QString format = locale.timeFormat(QLocale::LongFormat);
  // In Qt's time formats "t" is the time zone, so "HH:mm:ss t" becomes "HH:mm:ss " and the trim
  // below drops the space left behind. An invalid time is shown as midnight.
  format.remove(u't');
  return locale.toString(time.isValid() ? time : QTime(0, 0), format.trimmed());
}

}  // namespace

QString TMsSchedule::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langSchedule"_s, u"Schedule"_s);
}

QString TMsSchedules::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(u"langSchedules"_s, u"Schedules"_s);
}

// Together with the field defaults in the class, a new schedule starts today and recurs every week
// on Sunday, once a day at midnight, with no end date.
TMsSchedule::TMsSchedule(TVGObject* parent) : TMetaObject(parent), FStartDate(QDate::currentDate()) {}

TMetaDatabase* TMsSchedule::GetDatabase() {
  TMsServer* server = MsAgentServerOf(this);
  return server ? server->GetDatabase() : nullptr;
}

// An unknown server, or a version still at 0, counts as shared, so scripts written without a
// connection use the server-wide procedures.
bool TMsSchedule::IsShared() {
  TMsServer* server = MsAgentServerOf(this);
  return !server || server->GetServerVersion() == 0 || server->GetMajorVersion() >= 9;
}

QString TMsSchedule::JobName() {
  TMetaObject* job = GetParentObject();
  // A schedule directly under the server has no job to name, and the per-job procedures can't be
  // called without one, so this raises instead of returning an empty name.
  if (!job || dynamic_cast<TMsServer*>(job))
    throw EDatabaseError(u"The schedule \"%1\" belongs to no job"_s.arg(GetName()));
  return job->GetName();
}

void TMsSchedule::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  FEnabled = ScheduleInt(query, u"enabled"_s, this) > 0;
  // Without bit 0 in flags just the inherited part and the enabled state are read; the frequency
  // fields keep their values and their columns need not be in the answer.
  if ((flags & 1) == 0) return;
  const auto get = [&](const char* column) { return ScheduleInt(query, QLatin1String(column), this); };
  FStartDate = AgentDateOf(get("active_start_date"));
  FStartTime = AgentTimeToTime(get("active_start_time"));
  const int endDate = get("active_end_date");
  // The Agent's open end, 99991231, lies above the limit and becomes a null date, as does 0;
  // 20301231 stays a real end date. GetFrequencyParameters turns the null date back into
  // kNoEndDate.
  FEndDate = endDate < 99990000 ? AgentDateOf(endDate) : QDate();
  FEndTime = AgentTimeToTime(get("active_end_time"));
  // Only a job's schedules come with their next run.
  if (query->FieldExists(u"next_run_date"_s))
    FNextRun = AgentDateTimeToDateTime(get("next_run_date"), get("next_run_time"));

  switch (get("freq_subday_type")) {
    case 1:
      FDailyUnit = duOnce;
      break;
    case 2:
      FDailyUnit = duSeconds;
      break;
    case 4:
      FDailyUnit = duMinutes;
      break;
    case 8:
      FDailyUnit = duHours;
      break;
    default:
      break;
  }
  FDailyInterval = get("freq_subday_interval");

  const int type = get("freq_type");
  // Every type other than 1, 64 and 128 is taken as recurring. The next line then splits the
  // recurring ones: 8 is weekly, 16 and 32 are both monthly, and anything else is daily.
  FKind = type == 1 ? skOneTime : type == 64 ? skAgentStart : type == 128 ? skCpuIdle : skRecurring;
  FPeriod = type == 8 ? spWeekly : (type == 16 || type == 32) ? spMonthly : spDaily;

  // The object may be loaded again after its frequency changed, so the details of the former kind
  // are cleared before the new ones are set. One-time, agent-start and CPU-idle schedules stop
  // right after this with a factor of 0.
  FMonthDay = 0;
  FMonthDayKind = 0;
  FMonthWeek = 0;
  FWeekDays.reset();
  FRecurrenceFactor = 0;
  if (FKind != skRecurring) return;
  // The meaning of freq_interval depends on the type: a weekday bit mask for 8, the day of the
  // month for 16, the kind of day for 32, and the number of days between runs for daily schedules.
  const int interval = get("freq_interval");
  if (FPeriod == spWeekly) {
    FWeekDays = IntToWeekdaySet(interval);
  } else if (type == 16) {
    FMonthDay = interval;
  } else if (type == 32) {
    // The Agent counts day kinds from 1 and the field from 0, so 1 (Sunday) is stored as 0 and 10
    // (weekend day) as 9. A value outside 1 to 10 leaves the 0 set above.
    if (interval >= 1 && interval <= 10) FMonthDayKind = interval - 1;
    // The week is a single bit: 1, 2, 4, 8 and 16 map to 0 through 4. First (1) is covered by the
    // default branch, as is any unexpected value.
    switch (get("freq_relative_interval")) {
      case 2:
        FMonthWeek = 1;
        break;
      case 4:
        FMonthWeek = 2;
        break;
      case 8:
        FMonthWeek = 3;
        break;
      case 16:
        FMonthWeek = 4;
        break;
      default:
        FMonthWeek = 0;
        break;
    }
  }
  // A daily schedule keeps its day count in freq_interval, the others their week or month count in
  // freq_recurrence_factor; FRecurrenceFactor holds whichever applies. A run every 3 days arrives
  // as interval 3 and is stored as factor 3.
  FRecurrenceFactor = FPeriod == spDaily ? interval : get("freq_recurrence_factor");
}

// Returns freq_type and fills tail with the remaining parameters, starting with a comma so that it
// can be appended directly after @freq_type. Agent-start and CPU-idle schedules need no more, so
// their tail is empty.
int TMsSchedule::GetFrequencyParameters(QString& tail) const {
  const int startDate = DateToAgentDate(FStartDate);
  const int startTime = TimeToAgentTime(FStartTime);
  switch (FKind) {
    case skOneTime:
      tail = u",\r\n  @active_start_date = %1,\r\n  @active_start_time = %2"_s.arg(startDate).arg(startTime);
      return 1;
    case skAgentStart:
      tail.clear();
      return 64;
    case skCpuIdle:
      tail.clear();
      return 128;
    default:
      break;
  }
  // Starts from the daily case, where the factor goes out as freq_interval; the weekly and monthly
  // branches replace both values and let the factor go out as freq_recurrence_factor instead.
  int type = 4;
  int interval = FRecurrenceFactor;
  int relative = 0;
  if (FPeriod == spWeekly) {
    type = 8;
    interval = WeekdaySetToInt(FWeekDays);
  } else if (FPeriod == spMonthly && FMonthDay > 0) {
    type = 16;
    interval = FMonthDay;
  } else if (FPeriod == spMonthly) {
    type = 32;
    interval = FMonthDayKind + 1;
    // Turns the week index back into its bit: 0 (first) gives 1, 2 (third) gives 4 and 4 (last)
    // gives 16.
    relative = 1 << FMonthWeek;
  }
  // Indexed by TDailyUnit, so the order must follow that enum: once 1, hours 8, minutes 4, seconds
  // 2. An out-of-range unit is written as once.
  static const int subdayTypes[] = {1, 8, 4, 2};
  const int subdayType = FDailyUnit >= 0 && FDailyUnit <= 3 ? subdayTypes[FDailyUnit] : 1;
  const int subdayInterval = FDailyUnit == duOnce ? 0 : FDailyInterval;
  const int recurrence = FPeriod == spDaily ? 0 : FRecurrenceFactor;
  const int endDate = FEndDate.isValid() ? DateToAgentDate(FEndDate) : kNoEndDate;
  const int endTime = FDailyUnit != duOnce ? TimeToAgentTime(FEndTime) : 0;
  tail =
      u",\r\n  @freq_interval = %1,\r\n  @freq_subday_type = %2,\r\n  @freq_subday_interval = %3,"
      u"\r\n  @freq_relative_interval = %4,\r\n  @freq_recurrence_factor = %5,"
      u"\r\n  @active_start_date = %6,\r\n  @active_start_time = %7,"
      u"\r\n  @active_end_date = %8,\r\n  @active_end_time = %9"_s.arg(interval)
          .arg(subdayType)
          .arg(subdayInterval)
          .arg(relative)
          .arg(recurrence)
          .arg(startDate)
          .arg(startTime)
          .arg(endDate)
          .arg(endTime);
  return type;
}

QString TMsSchedule::GetScheduleScript(bool add) {
  QString tail;
  const int type = GetFrequencyParameters(tail);
  QString loadedName;
  GetOriginalName(loadedName);
  // The call finds the schedule by its id or its loaded name, so a rename has to travel as the
  // separate @new_name parameter. It is put in front of the frequency parameters.
  if (!add && !IsNew() && GetName() != loadedName)
    tail = u",\r\n  @new_name = "_s + MsQuoteString(GetName()) + tail;
  const QString enabled = QString::number(FEnabled ? 1 : 0);
  QString statement;
  // Each statement fills its placeholders in one multi-argument arg call, so a name that contains
  // "%2" is not itself expanded. The tail, which may hold the new name, is appended only
  // afterwards for the same reason.
  if (IsShared()) {
    if (add)
      statement =
          u"EXEC msdb..sp_add_schedule @schedule_name = %1,\r\n  @enabled = %2,\r\n  @freq_type = %3"_s.arg(
              MsQuoteString(loadedName), enabled, QString::number(type));
    else if (GetOID() != 0)
      statement =
          u"EXEC msdb..sp_update_schedule @schedule_id = %1,\r\n  @enabled = %2,\r\n  @freq_type = %3"_s.arg(
              QString::number(GetOID()), enabled, QString::number(type));
    else
      statement = u"EXEC msdb..sp_update_schedule @name = %1,\r\n  @enabled = %2,\r\n  @freq_type = %3"_s.arg(
          MsQuoteString(loadedName), enabled, QString::number(type));
  } else {
    statement =
        u"EXEC msdb..%1 @job_name = %2,\r\n  @name = %3,\r\n  @enabled = %4,\r\n  @freq_type = %5"_s.arg(
            add ? u"sp_add_jobschedule"_s : u"sp_update_jobschedule"_s, MsQuoteString(JobName()),
            MsQuoteString(loadedName), enabled, QString::number(type));
  }
  QString script;
  MsAppendStatement(script, statement + tail);
  return script;
}

// The shared form prefers the id to the name and passes @force_delete = 1, because
// sp_delete_schedule otherwise refuses a schedule that is still attached to a job.
void TMsSchedule::GetDropScript(QString& text, bool) {
  text.clear();
  QString statement;
  if (!IsShared())
    statement = u"EXEC msdb..sp_delete_jobschedule @job_name = %1, @name = %2"_s.arg(
        MsQuoteString(JobName()), MsQuoteString(GetName()));
  else if (GetOID() != 0)
    statement = u"EXEC msdb..sp_delete_schedule @schedule_id = %1, @force_delete = 1"_s.arg(GetOID());
  else
    statement = u"EXEC msdb..sp_delete_schedule @schedule_name = %1, @force_delete = 1"_s.arg(
        MsQuoteString(GetName()));
  MsAppendStatement(text, statement);
}

// Builds the sentence from a period part and a time-of-day part. With factor 2, month day 15 and
// once a day, the untranslated text is "Every 2 month(s) on day 15 of that month, at" and the
// start time. The branches follow the same order as GetFrequencyParameters, where a month day
// above 0 wins over the relative day.
QString TMsSchedule::GetScheduleAsString() const {
  switch (FKind) {
    case skOneTime:
      return LocalizeText(u"langSchedTypeOnce"_s, u"One time"_s);
    case skAgentStart:
      return LocalizeText(u"langSchedTypeOnAgentStart"_s,
                          u"Start automaticaly when SQL Server Agent starts"_s);
    case skCpuIdle:
      return LocalizeText(u"langSchedTypeOnCpuIdle"_s, u"Start whenever then CPU(s) become idle"_s);
    default:
      break;
  }
  QString period;
  if (FPeriod == spWeekly)
    period =
        LocalizeText(u"langRepeatPeriodWeekly"_s, u"week(s) on %1"_s).arg(GetWeekdaySetCaption(FWeekDays));
  else if (FPeriod == spMonthly && FMonthDay > 0)
    period =
        LocalizeText(u"langRepeatPeriodMonthlyByNum"_s, u"month(s) on day %1 of that month"_s).arg(FMonthDay);
  else if (FPeriod == spMonthly)
    period = LocalizeText(u"langRepeatPeriodMonthly"_s, u"month(s) on the %1 %2 of that month"_s)
                 .arg(GetRelativeIntervalCaption(FMonthWeek), GetRelativeDayCaption(FMonthDayKind));
  else
    period = LocalizeText(u"langRepeatPeriodDaily"_s, u"day(s)"_s);
  QString daily;
  if (FDailyUnit == duOnce)
    daily = LocalizeText(u"langDailyFreqOnce"_s, u"at %1"_s).arg(LongTime(FStartTime));
  else
    daily = LocalizeText(u"langDailyFreq"_s, u"every %1 %2 between %3 and %4"_s)
                .arg(QString::number(FDailyInterval), GetTimeUnitCaption(FDailyUnit), LongTime(FStartTime),
                     LongTime(FEndTime));
  return LocalizeText(u"langSchedTypeRepeated"_s, u"Every %1 %2, %3"_s)
      .arg(QString::number(FRecurrenceFactor), period, daily);
}

void TMsSchedule::Assign(TObject* source) {
  TMetaObject::Assign(source);
  // Any other source class contributes just what the inherited Assign takes. The fields are
  // written directly, not through Set, so this part doesn't call Changed. A field added to the
  // class must be added here too, or copies lose it.
  if (auto* other = dynamic_cast<TMsSchedule*>(source)) {
    FEnabled = other->FEnabled;
    FKind = other->FKind;
    FStartDate = other->FStartDate;
    FStartTime = other->FStartTime;
    FEndDate = other->FEndDate;
    FEndTime = other->FEndTime;
    FPeriod = other->FPeriod;
    FRecurrenceFactor = other->FRecurrenceFactor;
    FWeekDays = other->FWeekDays;
    FMonthDay = other->FMonthDay;
    FMonthWeek = other->FMonthWeek;
    FMonthDayKind = other->FMonthDayKind;
    FDailyUnit = other->FDailyUnit;
    FDailyInterval = other->FDailyInterval;
    FNextRun = other->FNextRun;
  }
}

void MsRegisterScheduleClasses() {
  // Runs for every server constructed. The check leaves classes that are already registered for
  // this kind in place, and restores the entry if it has been unregistered since; the class
  // registration below happens once per process.
  if (!MsServerListItemClass(mslSchedules))
    MsRegisterServerListClasses(mslSchedules, TMsSchedules::ClassRef(), TMsSchedule::ClassRef());
  static std::once_flag once;
  std::call_once(once, [] {
    for (TVGObjectClass cls : {TMsSchedule::ClassRef(), TMsSchedules::ClassRef()}) MsRegisterObjectClass(cls);
  });
}
