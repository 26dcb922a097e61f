#pragma once
// SQL Anywhere events: named handlers the server runs on a schedule or when a system event of a
// given type occurs (optionally filtered by a WHERE condition), at a consolidated or a remote site.
// An event owns its schedules; a schedule is added with ALTER EVENT ... ADD SCHEDULE and taken away
// with ALTER EVENT ... DELETE SCHEDULE, so a changed schedule is deleted and added again.
//
//   CREATE EVENT "nightly"
//     SCHEDULE "s1"
//       START TIME '01:00:00'
//       ON ('SUNDAY', 'SATURDAY'),
//     SCHEDULE "s2"
//       BETWEEN '08:00:00' AND '18:00:00'
//       EVERY 30 MINUTES
//     ENABLE
//     AT CONSOLIDATED
//   HANDLER
//   BEGIN
//     ...
//   END
//   GO
//
// Event and schedule names are quoted identifiers; times are written 'HH:MM:SS' and dates
// 'YYYY-MM-DD', whatever the user's regional settings, so the server always reads them alike. An
// event type is written only when it is one the server lists.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "ASADisplayProperties.h"
#include "DBACoreEngine.h"
#include "MetaContainerInterfaces.h"

#include <QDate>
#include <QTime>

// Change details of events.
enum : int {
  mdASABody = 8,
  mdASAEventEnabled = 105,
  mdASAEventLocation = 106,
  mdASAEventType = 107,
  mdASAEventCondition = 108
};

namespace ASAEventValues {
// "Consolidated", "Remote", "All" (locations 0, 1, 2), their catalog codes C, R, A and SQL words.
const QStringList& LocationCaptions();
const QStringList& LocationCodes();
const QStringList& LocationWords();
// "Hour", "Minute", "Second" (units 0, 1, 2), their catalog codes HH, NN, SS and SQL words.
const QStringList& UnitCaptions();
const QStringList& UnitCodes();
const QStringList& UnitWords();
// "SUNDAY" ... "SATURDAY".
const QStringList& WeekdayWords();
}  // namespace ASAEventValues

class TASASchedules;

class TASAEvent : public TMetaObject, public IAllowable, public IBodyContainer {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TASAEventDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    int GetRefreshFlags() const override { return 9; }
  };
  VG_OBJECT(TASAEvent, TMetaObject)
 public:
  explicit TASAEvent(TVGObject* parent = nullptr);
  ~TASAEvent() override;

  TASASchedules* GetSchedules() const { return FSchedules.get(); }
  const QString& GetBody() const { return FBody; }
  void SetBody(const QString& value);
  bool IsEnabled() const { return FEnabled; }
  void SetEnabled(bool value);
  int GetLocation() const { return FLocation; }
  void SetLocation(int value);
  // The location whose caption equals the text (any case); unchanged when none does.
  void SetLocationByCaption(const QString& caption);
  const QString& GetCondition() const { return FCondition; }
  void SetCondition(const QString& value);
  const QString& GetEventType() const { return FEventType; }
  // The type whose caption (its description) equals the text, any case; an unknown caption clears
  // the type.
  void SetEventTypeByCaption(const QString& caption);
  QString GetEventTypeCaption();
  // The database's event types as "name=description" pairs (read by the host at connect).
  QStringList GetEventTypes();
  QStringList GetEventTypeCaptions();

  void CreateChildLists() override;
  // "enabled" (Y/N, other values count as enabled); with details the condition, the type, the
  // body from BEGIN on and the location.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  // "ALTER EVENT" with the changed clauses (AT, TYPE, WHERE, ENABLE/DISABLE, HANDLER), then the
  // framework's alter statements.
  void GetAlterScript(QString& text) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("EVENT"); }
  bool CanDrop() override { return true; }
  bool SupportsCascadeDrop() override { return false; }
  bool SupportsDependencies() override { return false; }
  // 87 enabled, 120 disabled.
  int GetImageIndex() override { return FEnabled ? 87 : 120; }
  void Assign(TObject* source) override;

  // The clauses as the scripts write them; empty where there is none.
  QString AtClause() const;
  QString TypeClause();
  QString WhereClause();
  QString SchedulesText();

  bool AllowableIsEnabled() override { return FEnabled; }
  void AllowableSetEnabled(bool value) override { SetEnabled(value); }
  bool AllowableSupportsEnabling() override { return true; }

  void GetQueryText(QString& text) override { text = FBody; }
  void SetQueryText(const QString& text) override { SetBody(text); }
  void GetQueryTextCaption(QString& text) override;
  bool IsDefinitionAvailable() override { return true; }
  void ResetQueryText() override {}
  bool HasBodyOptions() override { return false; }

 private:
  QString FBody;
  bool FEnabled = true;
  int FLocation = 0;
  QString FCondition;
  QString FEventType;
  TOwned<TASASchedules> FSchedules;
};

class TASAEvents : public TMetaObjectList {
  VG_OBJECT(TASAEvents, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

class TASASchedule : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TASAScheduleDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TASASchedule, TMetaObject)
 public:
  using TMetaObject::TMetaObject;

  bool IsRecurring() const { return FRecurring; }
  const QTime& GetStartTime() const { return FStartTime; }
  void SetStartTime(const QTime& value);
  bool HasStopTime() const { return FHasStopTime; }
  const QTime& GetStopTime() const { return FStopTime; }
  void SetStopTime(bool has, const QTime& value);
  bool HasStartDate() const { return FHasStartDate; }
  const QDate& GetStartDate() const { return FStartDate; }
  void SetStartDate(bool has, const QDate& value);
  // Bit i for weekday i (0 Sunday ... 6 Saturday).
  bool HasDaysOfWeek() const { return FHasDaysOfWeek; }
  quint8 GetDaysOfWeek() const { return FDaysOfWeek; }
  void SetDaysOfWeek(bool has, quint8 value);
  // Bit n-1 for day n (1..31), the sign bit for the last day of the month (written as 0).
  bool HasDaysOfMonth() const { return FHasDaysOfMonth; }
  quint32 GetDaysOfMonth() const { return FDaysOfMonth; }
  void SetDaysOfMonth(bool has, quint32 value);
  bool HasInterval() const { return FHasInterval; }
  int GetIntervalUnit() const { return FIntervalUnit; }
  int GetIntervalAmount() const { return FIntervalAmount; }
  void SetInterval(bool has, int unit, int amount);
  QString GetIntervalUnitCaption() const;
  // The unit whose caption equals the text (any case); Minute when none does.
  void SetIntervalUnitByCaption(const QString& caption);

  TMetaObject* GetEvent() { return GetParentObject(); }
  // "SCHEDULE <name>" and its clauses, CR LF and two blanks between them.
  QString ScheduleClause();

  // With details the schedule's columns; a time or date the server would not give raises
  // EConvertError.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "ALTER EVENT <event> ADD <schedule clause>" and the terminator.
  void GetDefinition(QString& text) override;
  // "ALTER EVENT <event>\r\n  DELETE SCHEDULE <loaded name>" and the terminator.
  void GetDropScript(QString& text, bool cascade) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SCHEDULE"); }
  bool NeedsRecreate() override { return true; }
  bool SupportsDependencies() override { return false; }
  bool HasOwner() override { return false; }
  void Assign(TObject* source) override;

 private:
  bool FRecurring = false;
  QTime FStartTime{0, 0};
  bool FHasStopTime = false;
  QTime FStopTime{0, 0};
  bool FHasStartDate = false;
  QDate FStartDate;
  bool FHasDaysOfWeek = false;
  quint8 FDaysOfWeek = 0;
  bool FHasDaysOfMonth = false;
  quint32 FDaysOfMonth = 0;
  bool FHasInterval = false;
  int FIntervalUnit = 0;
  int FIntervalAmount = 0;
};

class TASASchedules : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TASASchedulesDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TASASchedules, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};
