#pragma once
// The SQL Server Agent's schedules. From 2005 on a schedule is a shared object of the server
// (msdb..sp_add_schedule and relatives) that jobs attach; before, each schedule belongs to one job
// (msdb..sp_add_jobschedule and relatives). TMsSchedule holds the frequency of either kind, writes
// the msdb calls and describes in words when it runs:
//
//   schedule.GetScheduleAsString();   // "Every 1 week(s) on Sunday, at 00:00:00"
//
// Names reach the procedures as literals with their quotes doubled. Times in the description use
// the user's locale (its long time format, without a zone).
//
// Threads: the metadata model's. Secrets: none.

#include "MetaObject.h"
#include "MsSQLAgent.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

class TEngQuery;

class TMsSchedule : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Schedule"); }
    QString GetLocalizedTypeName() const override;
    int GetObjectType() const override { return 45; }
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMsSchedule, TMetaObject)
 public:
  enum TKind { skOneTime, skRecurring, skAgentStart, skCpuIdle };
  enum TPeriod { spDaily, spWeekly, spMonthly };
  enum TDailyUnit { duOnce, duHours, duMinutes, duSeconds };

  explicit TMsSchedule(TVGObject* parent = nullptr);

  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool value) { Set(FEnabled, value); }
  int GetScheduleKind() const { return FKind; }
  void SetScheduleKind(int value) { Set(FKind, value); }
  QDate GetStartDate() const { return FStartDate; }
  void SetStartDate(const QDate& value) { Set(FStartDate, value); }
  QTime GetStartTime() const { return FStartTime; }
  void SetStartTime(const QTime& value) { Set(FStartTime, value); }
  // Null: no end date.
  QDate GetEndDate() const { return FEndDate; }
  void SetEndDate(const QDate& value) { Set(FEndDate, value); }
  QTime GetEndTime() const { return FEndTime; }
  void SetEndTime(const QTime& value) { Set(FEndTime, value); }
  int GetPeriod() const { return FPeriod; }
  void SetPeriod(int value) { Set(FPeriod, value); }
  int GetRecurrenceFactor() const { return FRecurrenceFactor; }
  void SetRecurrenceFactor(int value) { Set(FRecurrenceFactor, value); }
  const TMsWeekdaySet& GetWeekDays() const { return FWeekDays; }
  void SetWeekDays(const TMsWeekdaySet& value) { Set(FWeekDays, value); }
  // 0: a relative day (MonthWeek and MonthDayKind).
  int GetMonthDay() const { return FMonthDay; }
  void SetMonthDay(int value) { Set(FMonthDay, value); }
  // 0 first ... 3 fourth, 4 last.
  int GetMonthWeek() const { return FMonthWeek; }
  void SetMonthWeek(int value) { Set(FMonthWeek, value); }
  // 0 Sunday ... 6 Saturday, 7 day, 8 weekday, 9 weekend day.
  int GetMonthDayKind() const { return FMonthDayKind; }
  void SetMonthDayKind(int value) { Set(FMonthDayKind, value); }
  int GetDailyUnit() const { return FDailyUnit; }
  void SetDailyUnit(int value) { Set(FDailyUnit, value); }
  int GetDailyInterval() const { return FDailyInterval; }
  void SetDailyInterval(int value) { Set(FDailyInterval, value); }
  const QDateTime& GetNextRun() const { return FNextRun; }

  // When the schedule runs, in the user's language and time format.
  QString GetScheduleAsString() const;
  // freq_type, and the parameters that follow it in the msdb calls.
  int GetFrequencyParameters(QString& tail) const;
  // The sp_add_schedule / sp_update_schedule call (sp_add_jobschedule / sp_update_jobschedule
  // before 2005), with the statement terminator.
  QString GetScheduleScript(bool add);

  // The server's own database: the schedules load through it.
  TMetaDatabase* GetDatabase() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override { text = GetScheduleScript(true); }
  void GetAlterScript(QString& text) override { text = GetScheduleScript(false); }
  void GetRenameScript(QString& text) override { text = GetScheduleScript(false); }
  void GetDropScript(QString& text, bool cascade) override;
  bool RecreateOnRename() override { return true; }
  void GetOwnerStatement(QString& text) override { text.clear(); }
  void GetCommentStatement(QString& text) override { text.clear(); }
  bool SupportsDependencies() override { return false; }
  int GetImageIndex() override { return FEnabled ? TMetaObject::GetImageIndex() : 119; }
  void Assign(TObject* source) override;

 private:
  template <typename T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    Changed();
    field = value;
  }
  // Shared schedules (2005 and later, or no server known).
  bool IsShared();
  // The name of the job that owns a per-job schedule.
  QString JobName();

  bool FEnabled = true;
  int FKind = skRecurring;
  QDate FStartDate;
  QTime FStartTime{0, 0};
  QDate FEndDate;
  QTime FEndTime{0, 0};
  int FPeriod = spWeekly;
  int FRecurrenceFactor = 1;
  TMsWeekdaySet FWeekDays{1};
  int FMonthDay = 0;
  int FMonthWeek = 0;
  int FMonthDayKind = 0;
  int FDailyUnit = duOnce;
  int FDailyInterval = 0;
  QDateTime FNextRun;
};

class TMsSchedules : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Schedules"); }
    QString GetLocalizedTypeName() const override;
  };
  VG_OBJECT(TMsSchedules, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

// Registers the schedule classes and the server's schedule list (once).
void MsRegisterScheduleClasses();
