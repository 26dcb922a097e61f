// The catalog queries of the SQL Server Agent (see MsSQLQueryManager.h): jobs, job steps and
// schedules read from msdb's tables, operators and alerts through the Agent's own procedures,
// categories from msdb..syscategories, and the notification lists of operators and alerts.

#include "MsSQLQueryManager.h"

#include "MsSQLAgent.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLSchedules.h"
#include "uDataFields.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

using M = TMsQueryManager::TClassMethods;

// The detail bit only widens a query: the callers add columns, and at times a join, but keep the
// same row selection and order.
bool IsDetail(int flags) {
  return (flags & kMsDetailsFlag) != 0;
}

// The job's identifier as msdb compares it: the GUID's text without braces, quoted. Anything that
// is not a GUID is refused rather than put into the text.
QString JobIdLiteral(const QString& jobId) {
  // QUuid::fromString takes the text with or without braces and gives a null GUID for what it
  // can't parse, so the null test covers malformed and empty text alike. For example,
  // {0a1b2c3d-0000-4000-8000-00000000000f} becomes '0A1B2C3D-0000-4000-8000-00000000000F'.
  const QUuid id = QUuid::fromString(jobId.trimmed());
  if (id.isNull()) throw EDatabaseError(u"The job identifier \"%1\" is no GUID"_s.arg(jobId));
  return MsQuoteString(id.toString(QUuid::WithoutBraces).toUpper());
}

}  // namespace

// Only Level 1 asks for a single job; any other level gets the procedure without arguments, which
// lists them all. With a job name sp_help_job would return several result sets (job, steps,
// schedules, targets), so @job_aspect = 'JOB' keeps it to the first. Both values go in through one
// arg call, so a job name containing "%1" is not expanded again.
QString M::GetAgentJobsQuery(const TMsAgentQueryContext& context) const {
  const QString statement = u"EXEC msdb..sp_help_job"_s;
  if (context.Level != 1) return statement;
  return u"%1 @job_name = %2, @job_aspect = 'JOB'"_s.arg(statement, MsUnicodeLiteral(context.JobName));
}

// The level picks the rows: 0 gives the steps of every job, 1 those of context.JobName in running
// order, anything higher the one step context.ItemName within that job. The text stays empty when
// the database is no TMsDataBase.
void M::GetAgentJobStepsQuery(TMetaDatabase* database, const TMsAgentQueryContext& context, int flags,
                              QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  if (!db) return;
  TMsQueryBuilder q(db);
  auto& b = q.Builder();
  b.AddField(u"s.step_id"_s);
  b.AddField(u"s.step_name"_s, u"name"_s);
  // The job's name travels with each step because step names are unique only within a job.
  b.AddField(u"j.name"_s, u"ContName"_s);
  b.SetFrom(u"msdb..sysjobsteps s"_s);
  b.AddJoin(jkInner, u"msdb..sysjobs j"_s, u"j.job_id = s.job_id"_s);
  if (IsDetail(flags)) {
    for (const char* column : {"subsystem",
                               "command",
                               "flags",
                               "cmdexec_success_code",
                               "on_success_action",
                               "on_success_step_id",
                               "on_fail_action",
                               "on_fail_step_id",
                               "server",
                               "database_name",
                               "database_user_name",
                               "retry_attempts",
                               "retry_interval",
                               "os_run_priority",
                               "output_file_name",
                               "last_run_outcome",
                               "last_run_duration",
                               "last_run_retries",
                               "last_run_date",
                               "last_run_time"})
      b.AddField(u"s."_s + QLatin1String(column));
    // The proxy's name under an alias of its own: the step's name is "name" already.
    if (q.Is2005()) {
      // Steps that run under no proxy have a NULL proxy_id; the outer join keeps them, with a NULL
      // proxy_name. The table is read only from 2005 on.
      b.AddField(u"p.name"_s, u"proxy_name"_s);
      b.AddJoin(jkLeftOuter, u"msdb..sysproxies p"_s, u"p.proxy_id = s.proxy_id"_s);
    }
  }
  switch (context.Level) {
    case 0:
      b.SetOrderBy(u"j.name, s.step_name"_s);
      break;
    case 1:
      b.AddComparison(u"j.name"_s, context.JobName, coEqual, true);
      b.SetOrderBy(u"s.step_id"_s);
      break;
    default:
      b.AddComparison(u"j.name"_s, context.JobName, coEqual, true);
      b.AddComparison(u"s.step_name"_s, context.ItemName, coEqual, true);
      break;
  }
  text = q.GetSQL();
}

// Two table layouts hide behind the same result names. From 2005 on sysschedules holds the
// schedules and sysjobschedules links them to jobs; before that sysjobschedules holds the schedule
// itself together with its job_id. The alias s is the schedule in both, so the conditions on s
// below serve either layout.
void M::GetAgentSchedulesQuery(TMetaDatabase* database, const TMsAgentQueryContext& context, int flags,
                               bool jobSchedules, QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  if (!db) return;
  TMsQueryBuilder q(db);
  auto& b = q.Builder();
  static const char* const frequency[] = {"freq_type",
                                          "freq_interval",
                                          "freq_subday_type",
                                          "freq_subday_interval",
                                          "freq_relative_interval",
                                          "freq_recurrence_factor",
                                          "active_start_date",
                                          "active_end_date",
                                          "active_start_time",
                                          "active_end_time"};
  const bool is2005 = q.Is2005();
  if (is2005) {
    b.AddField(u"s.schedule_id"_s, u"oid"_s);
    b.AddField(u"s.name"_s, u"name"_s);
    b.AddField(u"s.enabled"_s);
    b.SetFrom(u"msdb..sysschedules s"_s);
    // Shared schedules reach a job through sysjobschedules: a job's schedules, and any job
    // condition, need the join.
    if (jobSchedules || context.Level == 1) {
      // These joins give one row per job and schedule: a schedule shared by three jobs comes back
      // three times, and one attached to no job drops out. Without them each schedule is one row.
      b.AddField(u"j.name"_s, u"contname"_s);
      b.AddField(u"js.next_run_date"_s);
      b.AddField(u"js.next_run_time"_s);
      b.AddJoin(jkInner, u"msdb..sysjobschedules js"_s, u"js.schedule_id = s.schedule_id"_s);
      b.AddJoin(jkInner, u"msdb..sysjobs j"_s, u"j.job_id = js.job_id"_s);
    }
    if (IsDetail(flags)) {
      for (const char* column : frequency) b.AddField(u"s."_s + QLatin1String(column));
      b.AddField(u"s.date_created"_s);
      b.AddField(u"s.date_modified"_s);
    }
  } else {
    b.AddField(u"s.schedule_id"_s, u"oid"_s);
    b.AddField(u"s.name"_s, u"name"_s);
    b.AddField(u"j.name"_s, u"ContName"_s);
    b.AddField(u"s.enabled"_s);
    b.SetFrom(u"msdb..sysjobschedules s"_s);
    // The outer join keeps a schedule whose job row is not found, with a NULL ContName.
    b.AddJoin(jkLeftOuter, u"msdb..sysjobs j"_s, u"j.job_id = s.job_id"_s);
    if (IsDetail(flags)) {
      for (const char* column : frequency) b.AddField(u"s."_s + QLatin1String(column));
      b.AddField(u"s.next_run_date"_s);
      b.AddField(u"s.next_run_time"_s);
      b.AddField(u"s.date_created"_s);
    }
  }
  switch (context.Level) {
    case 0:
      // On 2005 the alias j exists only when the job joins were added, so the plain list may sort
      // by the schedule's name alone.
      b.SetOrderBy(is2005 ? u"s.name"_s : u"j.name, s.name"_s);
      break;
    case 1:
      // The alias js is certain to exist here, since Level 1 also forces the join above.
      // JobIdLiteral throws EDatabaseError for a malformed id; the text was cleared at the start
      // and is then still empty.
      b.AddWhere((is2005 ? u"js.job_id = "_s : u"s.job_id = "_s) + JobIdLiteral(context.JobId));
      b.SetOrderBy(u"s.name"_s);
      break;
    default:
      b.AddWhere(u"s.schedule_id = "_s + QString::number(context.ItemId));
      break;
  }
  text = q.GetSQL();
}

// Members are read from the schedule's side only: when the object is itself the member, the text
// stays empty. Passing true for jobSchedules brings in the job joins, so each row names the job
// that uses the schedule.
void M::GetAgentScheduleMembersQuery(TMetaDatabase* database, const TMsAgentQueryContext& context,
                                     bool objectIsMember, QString& text) const {
  text.clear();
  if (objectIsMember) return;
  GetAgentSchedulesQuery(database, context, 2, true, text);
}

// Any object that is not an operator, null included, gives the procedure without a name, which
// lists all operators.
void M::GetAgentOperatorsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  text.clear();
  if (!dynamic_cast<TMsDataBase*>(database)) return;
  text = u"EXEC msdb..sp_help_operator"_s;
  if (auto* op = dynamic_cast<TMsOperator*>(object))
    text += u" @operator_name = "_s + MsUnicodeLiteral(op->GetName());
}

void M::GetAgentCategoriesQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  text.clear();
  auto* db = dynamic_cast<TMsDataBase*>(database);
  if (!db) return;
  TMsQueryBuilder q(db);
  auto& b = q.Builder();
  b.AddField(u"category_id"_s, u"oid"_s);
  b.AddField(u"name"_s, u"name"_s);
  b.AddField(u"category_class"_s);
  b.AddField(u"category_type"_s);
  b.SetFrom(u"msdb..syscategories"_s);
  if (auto* category = dynamic_cast<TMsCategory*>(object)) {
    // A category not yet read has no id: its name finds it.
    if (category->GetOID() != 0)
      b.AddWhere(u"category_id = "_s + QString::number(category->GetOID()));
    else
      b.AddComparison(u"name"_s, category->GetName(), coEqual, true);
  } else {
    // Only the full list is sorted; with a category given the query looks for that one.
    b.SetOrderBy(u"name"_s);
  }
  text = q.GetSQL();
}

// As with the operators, an alert narrows the procedure to its name and any other object gives the
// whole list.
void M::GetAgentAlertsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const {
  text.clear();
  if (!dynamic_cast<TMsDataBase*>(database)) return;
  const QString statement = u"EXEC msdb..sp_help_alert"_s;
  if (auto* alert = dynamic_cast<TMsAlert*>(object))
    text = u"%1 @alert_name = %2"_s.arg(statement, MsUnicodeLiteral(alert->GetName()));
  else
    text = statement;
}

// The result says whether the class is handled here, not whether there is something to run: true
// with an empty text means that nothing is to be read. Jobs and job steps have no branch of their
// own.
bool M::BuildAgentListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database, int flags,
                            QString& text) const {
  text.clear();
  // The notifications are read per operator or alert: a refresh over several of them (the server's
  // whole list) has no query of its own.
  const bool msdb = dynamic_cast<TMsDataBase*>(database) != nullptr;
  if (itemClass.InheritsFrom(TMsJobNotification::StaticClass())) {
    // The jobs that notify someone are asked for by operator; with any other object the text stays
    // empty.
    if (msdb && dynamic_cast<TMsOperator*>(object)) text = GetOperatorJobsQuery(object->GetName());
    return true;
  }
  if (itemClass.InheritsFrom(TMsCustomAlertOperatorNotification::StaticClass())) {
    // The same class is listed from either end, and the flag tells the query builder whose name it
    // receives.
    const bool ofOperator = dynamic_cast<TMsOperator*>(object) != nullptr;
    if (msdb && (ofOperator || dynamic_cast<TMsAlert*>(object)))
      text = GetAlertOperatorNotificationsQuery(object->GetName(), ofOperator);
    return true;
  }
  if (itemClass.InheritsFrom(TMsSchedule::StaticClass())) {
    // The server's schedules, or one of them: known by its id, else (a new one) by its name.
    TMsAgentQueryContext context;
    if (auto* schedule = dynamic_cast<TMsSchedule*>(object)) {
      context.Level = 2;
      context.ItemId = schedule->GetOID();
      // A schedule without an id leaves the text empty, and the class still counts as handled.
      if (context.ItemId == 0) return true;
    }
    // False for jobSchedules: each schedule is wanted once here, not once per job using it.
    GetAgentSchedulesQuery(database, context, flags, false, text);
    return true;
  }
  if (itemClass.InheritsFrom(TMsOperator::StaticClass())) {
    GetAgentOperatorsQuery(object, database, text);
    return true;
  }
  if (itemClass.InheritsFrom(TMsCategory::StaticClass())) {
    GetAgentCategoriesQuery(object, database, text);
    return true;
  }
  if (itemClass.InheritsFrom(TMsAlert::StaticClass())) {
    GetAgentAlertsQuery(object, database, text);
    return true;
  }
  return false;
}
