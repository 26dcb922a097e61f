#pragma once
// The SQL Server Agent objects of an MS SQL server: operators (who is told), alerts (what is watched:
// an error message, a severity or a performance counter), the categories that group jobs, alerts
// and operators, and the notifications that link alerts and jobs to operators. The Agent keeps
// them in msdb and changes them only through its system procedures, so every script here is a
// series of EXEC msdb..sp_... calls; none of these objects has a comment, an owner or dependencies.
//
// Every name, address, message, job name and condition goes into the procedures' arguments as a
// literal with its single quotes doubled (MsQuoteString), so a name such as O'Brien stays one
// argument.
//
// The Agent packs dates and times as integers (yyyymmdd, hhmmss) and weekdays as bit masks (bit 0
// Sunday ... bit 6 Saturday); the routines at the top unpack and pack them for these classes and
// for the Agent's schedules.
//
//   TMsWeekdaySet days = IntToWeekdaySet(65);   // Sunday and Saturday
//   GetWeekdaySetCaption(days);                 // "Sunday, Saturday"
//
// Threads: the metadata model's. Secrets: none.

#include "MetaEnum.h"
#include "MetaObject.h"
#include "MetaPseudoLists.h"
#include "MsSQLServer.h"

#include <QDateTime>
#include <QStringList>

#include <array>
#include <bitset>

class TEngQuery;

// ---------------------------------------------------------------------------------------------------
// Packed dates and times, weekday sets and their captions

// The date-time of a packed date (yyyymmdd) and time (hhmmss): the date part when the date is not
// 0 (30 December 1899 otherwise), plus the time part when the time is not 0; null when both are 0.
// Raises EDatabaseError for a date or time that is no calendar date or time of day.
QDateTime AgentDateTimeToDateTime(int date, int time);
// year*10000 + month*100 + day; hour*10000 + minute*100 + second. 0 for a null date or time.
int DateToAgentDate(const QDate& date);
int TimeToAgentTime(const QTime& time);
// The time of day of a packed time (00:00:00 for 0); raises for a value that is no time of day.
QTime AgentTimeToTime(int time);

// Days 0..6, Sunday first.
using TMsWeekdaySet = std::bitset<7>;
TMsWeekdaySet IntToWeekdaySet(int value);
int WeekdaySetToInt(const TMsWeekdaySet& days);
// "Sunday" ... "Saturday" (localized); empty outside 0..6.
QString GetWeekdayCaption(int day);
// The captions of the days in the set, in day order, joined by ", ".
QString GetWeekdaySetCaption(const TMsWeekdaySet& days);
// 0..4: "1st", "2nd", "3rd", "4th", "Last"; empty otherwise.
QString GetRelativeIntervalCaption(int interval);
// 0..6 the day names, 7 "Day", 8 "Weekday", 9 "Weekend"; empty otherwise.
QString GetRelativeDayCaption(int day);
// 0 empty, 1 "hour(s)", 2 "minute(s)", 3 "second(s)".
QString GetTimeUnitCaption(int unit);

// The 26 severity choices of event alerts: "000 - Information" ... "025 - Fatal Error".
QStringList MsAlertSeverityChoices();

// The server object above an Agent object or list; null when there is none.
TMsServer* MsAgentServerOf(TMetaObject* object);

// An Agent object that belongs to a category by name (operators, alerts, jobs).
class IMsCategorizedObject {
 public:
  virtual ~IMsCategorizedObject() = default;
  virtual QString GetCategoryName() = 0;
};

// ---------------------------------------------------------------------------------------------------
// Notifications

// One alert-to-operator notification: which of e-mail (1), pager (2) and net send (4) are used.
// The entry is a member while any method is set. Its changes are scripted by the entry itself:
// sp_add_notification for a new link, sp_update_notification for a changed one,
// sp_delete_notification when every method was cleared.
class TMsCustomAlertOperatorNotification : public TCustomMember {
 public:
  struct TClassMethods : TCustomMember::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMsCustomAlertOperatorNotification, TCustomMember)
 public:
  using TCustomMember::TCustomMember;

  bool GetUseEmail() const { return FUseEmail; }
  bool GetUsePager() const { return FUsePager; }
  bool GetUseNetSend() const { return FUseNetSend; }
  void SetUseEmail(bool value) { SetMethod(value, FUseEmail); }
  void SetUsePager(bool value) { SetMethod(value, FUsePager); }
  void SetUseNetSend(bool value) { SetMethod(value, FUseNetSend); }
  // Any method was set when the entry was read.
  bool GetWasNotified() const { return FWasNotified; }
  // e-mail 1 + pager 2 + net send 4.
  int GetNotificationMethod() const;
  virtual QString GetAlertName() = 0;
  virtual QString GetOperatorName() = 0;

  // "use_email", "use_pager", "use_netsend" (1 is on); each must be a number.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void ResetMembership() override;
  void StoreOriginalState() override;
  void GetDefinition(QString& text) override;
  void GetApplyScript(QString& text) override;
  bool CanDuplicate() override { return false; }
  bool CanDrop() override { return false; }
  bool SupportsDependencies() override { return false; }

 private:
  void SetMethod(bool value, bool& field);
  bool FUseEmail = false;
  bool FUsePager = false;
  bool FUseNetSend = false;
  bool FWasNotified = false;
};

// An entry of an operator's list: the alert (the entry's name) that notifies the operator.
class TMsAlertNotification : public TMsCustomAlertOperatorNotification {
 public:
  struct TClassMethods : TMsCustomAlertOperatorNotification::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Alert"); }
    QString GetLocalizedTypeName() const override;
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
  };
  VG_OBJECT(TMsAlertNotification, TMsCustomAlertOperatorNotification)
 public:
  using TMsCustomAlertOperatorNotification::TMsCustomAlertOperatorNotification;
  QString GetAlertName() override { return GetName(); }
  QString GetOperatorName() override;
};

// An entry of an alert's list: the operator (the entry's name) the alert notifies.
class TMsOperatorNotification : public TMsCustomAlertOperatorNotification {
 public:
  struct TClassMethods : TMsCustomAlertOperatorNotification::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Operator"); }
    QString GetLocalizedTypeName() const override;
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
  };
  VG_OBJECT(TMsOperatorNotification, TMsCustomAlertOperatorNotification)
 public:
  using TMsCustomAlertOperatorNotification::TMsCustomAlertOperatorNotification;
  QString GetAlertName() override;
  QString GetOperatorName() override { return GetName(); }
};

// The alerts of the server as notifications of the owning operator.
class TMsAlertNotifications : public TCustomMemberList {
 public:
  struct TClassMethods : TCustomMemberList::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Alert notifications"); }
  };
  VG_OBJECT(TMsAlertNotifications, TCustomMemberList)
 public:
  using TCustomMemberList::TCustomMemberList;
  TMetaObjectList* GetSourceList() override;
  // A row loads the entry of its name; it never makes an entry of its own.
  bool AcceptQueryRow(TEngQuery* query) override;
  bool MatchesByOID() override { return false; }
};

// The operators of the server as notifications of the owning alert.
class TMsOperatorNotifications : public TCustomMemberList {
 public:
  struct TClassMethods : TCustomMemberList::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Operator notifications"); }
  };
  VG_OBJECT(TMsOperatorNotifications, TCustomMemberList)
 public:
  using TCustomMemberList::TCustomMemberList;
  TMetaObjectList* GetSourceList() override;
  // A row loads the entry of its name; it never makes an entry of its own.
  bool AcceptQueryRow(TEngQuery* query) override;
  bool MatchesByOID() override { return false; }
};

// A job that notifies the owning operator: when by e-mail, net send and page (TMsNotifyLevel).
class TMsJobNotification : public TCustomMember {
 public:
  struct TClassMethods : TCustomMember::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Job"); }
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMsJobNotification, TCustomMember)
 public:
  explicit TMsJobNotification(TVGObject* parent = nullptr);
  ~TMsJobNotification() override;

  class TMsNotifyLevel* GetEmailLevel() const {
    return FEmail.get();
  }
  class TMsNotifyLevel* GetNetSendLevel() const {
    return FNetSend.get();
  }
  class TMsNotifyLevel* GetPageLevel() const {
    return FPage.get();
  }

  // "notify_level_email", "notify_level_netsend", "notify_level_page": state indexes, numbers.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool CanDuplicate() override { return false; }
  bool CanDrop() override { return false; }
  bool SupportsDependencies() override { return false; }

 private:
  TOwned<class TMsNotifyLevel> FEmail;
  TOwned<class TMsNotifyLevel> FNetSend;
  TOwned<class TMsNotifyLevel> FPage;
};

// The server's jobs as notifiers of the owning operator.
class TMsJobNotifications : public TCustomMemberList {
 public:
  struct TClassMethods : TCustomMemberList::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Job notifications"); }
    QString GetLocalizedTypeName() const override;
  };
  VG_OBJECT(TMsJobNotifications, TCustomMemberList)
 public:
  using TCustomMemberList::TCustomMemberList;
  TMetaObjectList* GetSourceList() override;
  // A row loads the entry of its name; it never makes an entry of its own.
  bool AcceptQueryRow(TEngQuery* query) override;
  bool MatchesByOID() override { return false; }
};

// ---------------------------------------------------------------------------------------------------
// Operators

class TMsOperator : public TMetaObject, public IMsCategorizedObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Operator"); }
    QString GetLocalizedTypeName() const override;
    int GetObjectType() const override { return 20; }
    int GetRefreshFlags() const override { return TMetaObject::TClassMethods::GetRefreshFlags() | 8; }
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMsOperator, TMetaObject)
 public:
  // The six pager times of day.
  enum TPagerTime {
    ptWeekdayStart,
    ptWeekdayEnd,
    ptSaturdayStart,
    ptSaturdayEnd,
    ptSundayStart,
    ptSundayEnd
  };

  explicit TMsOperator(TVGObject* parent = nullptr);
  ~TMsOperator() override;

  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool value);
  QString GetCategoryName() override { return FCategory; }
  void SetCategoryName(const QString& value);
  const QString& GetEmail() const { return FEmail; }
  void SetEmail(const QString& value);
  const QString& GetPager() const { return FPager; }
  void SetPager(const QString& value);
  const QString& GetNetSend() const { return FNetSend; }
  void SetNetSend(const QString& value);
  const TMsWeekdaySet& GetPagerDaySet() const { return FPagerDays; }
  void SetPagerDaySet(const TMsWeekdaySet& value);
  int GetPagerDays() const { return WeekdaySetToInt(FPagerDays); }
  void SetPagerDays(int value) { SetPagerDaySet(IntToWeekdaySet(value)); }
  QTime GetPagerTime(TPagerTime which) const { return FPagerTimes[which]; }
  void SetPagerTime(TPagerTime which, const QTime& value);
  const QDateTime& GetLastEmailDate() const { return FLastEmail; }
  const QDateTime& GetLastPagerDate() const { return FLastPager; }
  const QDateTime& GetLastNetSendDate() const { return FLastNetSend; }
  TMetaObjectList* GetAlertNotifications() const { return FAlertNotifications.get(); }
  TMetaObjectList* GetJobNotifications() const { return FJobNotifications.get(); }

  void CreateChildLists() override;
  // The server's own database: the Agent's lists load through it.
  TMetaDatabase* GetDatabase() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // sp_add_operator, then the operator's alert notifications that use a method.
  void GetDefinition(QString& text) override;
  // sp_update_operator with every setting (and @new_name first for a rename).
  void GetRecreateScript(QString& text) override;
  // The Agent changes the object in place: a change or a rename is one update of every setting
  // (the rename's update carries the changes made with it), never a drop and create.
  void GetRenameScript(QString& text) override { GetRecreateScript(text); }
  void GetAlterScript(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetOwnerStatement(QString& text) override { text.clear(); }
  void GetCommentStatement(QString& text) override { text.clear(); }
  bool SupportsDependencies() override { return false; }
  int GetImageIndex() override { return FEnabled ? 180 : 181; }
  void Assign(TObject* source) override;

 private:
  QString GetScript(bool create);
  template <typename T>
  void Set(T& field, const T& value);

  bool FEnabled = true;
  QString FCategory;
  QString FEmail;
  QString FPager;
  QString FNetSend;
  TMsWeekdaySet FPagerDays;
  std::array<QTime, 6> FPagerTimes{};
  QDateTime FLastEmail;
  QDateTime FLastPager;
  QDateTime FLastNetSend;
  TOwned<TMetaObjectList> FAlertNotifications;
  TOwned<TMetaObjectList> FJobNotifications;
};

class TMsOperators : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Operators"); }
    QString GetLocalizedTypeName() const override;
  };
  VG_OBJECT(TMsOperators, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

// ---------------------------------------------------------------------------------------------------
// Alerts

class TMsAlert : public TMetaObject, public IMsCategorizedObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Alert"); }
    QString GetLocalizedTypeName() const override;
    int GetObjectType() const override { return 42; }
    int GetRefreshFlags() const override { return TMetaObject::TClassMethods::GetRefreshFlags() | 8; }
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMsAlert, TMetaObject)
 public:
  enum TAlertType { atEvent = 0, atPerformance = 1 };
  // The notification methods of IncludeEventDescription.
  enum : int { nmEmail = 1, nmPager = 2, nmNetSend = 4 };
  // The comparisons of a performance condition: "<", "=", ">".
  enum TComparison { pcLess = 0, pcEqual = 1, pcGreater = 2 };

  explicit TMsAlert(TVGObject* parent = nullptr);
  ~TMsAlert() override;

  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool value);
  QString GetCategoryName() override { return FCategory; }
  void SetCategoryName(const QString& value);
  int GetAlertType() const { return FAlertType; }
  void SetAlertType(int value);
  // "SQL Server event alert" or "SQL Server performance condition alert"; any other text selects
  // the event alert.
  QString GetAlertTypeAsString() const;
  void SetAlertTypeAsString(const QString& value);
  int GetMessageId() const { return FMessageId; }
  void SetMessageId(int value);
  int GetSeverity() const { return FSeverity; }
  void SetSeverity(int value);
  const QString& GetDatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const QString& value);
  const QString& GetEventDescriptionKeyword() const { return FKeyword; }
  void SetEventDescriptionKeyword(const QString& value);
  // "object|counter|instance|comparison|value".
  const QString& GetPerformanceCondition() const { return FCondition; }
  const QString& GetPerformanceObject() const { return FConditionObject; }
  const QString& GetPerformanceCounter() const { return FConditionCounter; }
  const QString& GetPerformanceInstance() const { return FConditionInstance; }
  int GetPerformanceComparison() const { return FConditionComparison; }
  const QString& GetPerformanceValue() const { return FConditionValue; }
  void SetPerformanceObject(const QString& value);
  void SetPerformanceCounter(const QString& value);
  void SetPerformanceInstance(const QString& value);
  void SetPerformanceComparison(int value);
  void SetPerformanceValue(const QString& value);
  // Splits a stored condition into its five parts (a comparison other than "<", "=", ">" leaves
  // the comparison as it was); no change is recorded.
  void LoadPerformanceCondition(const QString& text);
  int GetDelayBetweenResponses() const { return FDelay; }
  void SetDelayBetweenResponses(int value);
  const QString& GetNotificationMessage() const { return FMessage; }
  void SetNotificationMessage(const QString& value);
  const QString& GetJobName() const { return FJobName; }
  void SetJobName(const QString& value);
  // The notification methods that carry the event's description (nmEmail | nmPager | nmNetSend).
  int GetIncludeEventDescription() const { return FIncludeDescription; }
  void SetIncludeEventDescription(int value);
  int GetHasNotification() const { return FHasNotification; }
  const QString& GetEventSource() const { return FEventSource; }
  const QDateTime& GetLastOccurrence() const { return FLastOccurrence; }
  const QDateTime& GetLastResponse() const { return FLastResponse; }
  const QDateTime& GetCountResetDate() const { return FCountReset; }
  int GetOccurrenceCount() const { return FOccurrenceCount; }
  // The date-time, or "(Never occurred)" / "(Never responded)".
  QString GetLastOccurrenceText() const;
  QString GetLastResponseText() const;
  // The count, and "%s (since %s)" with the reset date-time when there is one.
  QString GetOccurrenceCountText() const;
  TMetaObjectList* GetOperatorNotifications() const { return FOperatorNotifications.get(); }

  void CreateChildLists() override;
  // The server's own database: the Agent's lists load through it.
  TMetaDatabase* GetDatabase() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  void GetRecreateScript(QString& text) override;
  // The Agent changes the object in place: a change or a rename is one update of every setting
  // (the rename's update carries the changes made with it), never a drop and create.
  void GetRenameScript(QString& text) override { GetRecreateScript(text); }
  void GetAlterScript(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetOwnerStatement(QString& text) override { text.clear(); }
  void GetCommentStatement(QString& text) override { text.clear(); }
  bool SupportsDependencies() override { return false; }
  int GetImageIndex() override { return FEnabled ? 182 : 183; }
  void Assign(TObject* source) override;

 private:
  QString GetScript(bool create);
  void RebuildCondition();
  template <typename T>
  void Set(T& field, const T& value);

  bool FEnabled = true;
  QString FCategory;
  int FAlertType = atEvent;
  int FMessageId = 0;
  int FSeverity = 10;
  QString FDatabaseName;
  QString FKeyword;
  QString FCondition;
  QString FConditionObject;
  QString FConditionCounter;
  QString FConditionInstance;
  int FConditionComparison = pcLess;
  QString FConditionValue;
  int FDelay = 0;
  QString FMessage;
  QString FJobName;
  int FIncludeDescription = 0;
  int FHasNotification = 0;
  QString FEventSource;
  QDateTime FLastOccurrence;
  QDateTime FLastResponse;
  QDateTime FCountReset;
  int FOccurrenceCount = 0;
  TOwned<TMetaObjectList> FOperatorNotifications;
};

class TMsAlerts : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Alerts"); }
    QString GetLocalizedTypeName() const override;
  };
  VG_OBJECT(TMsAlerts, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

// ---------------------------------------------------------------------------------------------------
// Categories

// A class of categories: the SQL word, the caption, and the server list its objects come from.
class TMsCategoryClassState : public TCustomObjectState {
 public:
  struct TClassMethods : TCustomObjectState::TClassMethods {
    void GetKey(QString& text) const override { GetSQLText(text); }
    // The server list the category's objects come from.
    virtual TMsServerListKind GetSourceListKind() const { return mslJobs; }
    virtual int GetCategoryImageIndex() const { return 184; }
  };
  VG_OBJECT(TMsCategoryClassState, TCustomObjectState)
 public:
  using TCustomObjectState::TCustomObjectState;
};

#define MS_CATEGORY_CLASS_STATE(Name, SQLText, Index, Kind, Image)                      \
  class Name : public TMsCategoryClassState {                                           \
   public:                                                                              \
    struct TClassMethods : TMsCategoryClassState::TClassMethods {                       \
      void GetCaption(QString& text) const override;                                    \
      void GetSQLText(QString& text) const override { text = QStringLiteral(SQLText); } \
      int GetIndex() const override { return Index; }                                   \
      TMsServerListKind GetSourceListKind() const override { return Kind; }             \
      int GetCategoryImageIndex() const override { return Image; }                      \
    };                                                                                  \
    VG_OBJECT(Name, TMsCategoryClassState)                                              \
   public:                                                                              \
    using TMsCategoryClassState::TMsCategoryClassState;                                 \
  }

MS_CATEGORY_CLASS_STATE(TMsJobCategoryClassState, "JOB", 0, mslJobs, 184);
MS_CATEGORY_CLASS_STATE(TMsAlertCategoryClassState, "ALERT", 1, mslAlerts, 185);
MS_CATEGORY_CLASS_STATE(TMsOperatorCategoryClassState, "OPERATOR", 2, mslOperators, 186);
#undef MS_CATEGORY_CLASS_STATE

// JOB, ALERT, OPERATOR; JOB for a new category.
class TMsCategoryClass : public TMetaEnum {
  VG_OBJECT(TMsCategoryClass, TMetaEnum)
 public:
  using TMetaEnum::TMetaEnum;
  void FillStateClasses(TVGClassList& classes) override;
};

class TMsCategory : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Category"); }
    QString GetLocalizedTypeName() const override;
    int GetObjectType() const override { return 41; }
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMsCategory, TMetaObject)
 public:
  enum TCategoryType { ctLocal = 0, ctMultiServer = 1, ctNone = 2 };

  explicit TMsCategory(TVGObject* parent = nullptr);
  ~TMsCategory() override;

  int GetCategoryType() const { return FType; }
  void SetCategoryType(int value);
  // "Local", "Multi-Server", and an empty caption for NONE; an unknown caption selects LOCAL.
  QString GetCategoryTypeAsString() const;
  void SetCategoryTypeAsString(const QString& value);
  // The two captions a user chooses from.
  static QStringList CategoryTypeChoices();
  // "LOCAL", "MULTI-SERVER", "NONE".
  QString GetCategoryTypeSQL() const;
  TMsCategoryClass* GetCategoryClass() const { return FClass.get(); }
  QString GetCategoryClassSQL() const;
  // The jobs, alerts or operators of the category (by the class).
  TMetaObjectList* GetObjects() const { return FObjects.get(); }

  // The server's own database: the Agent's lists load through it.
  TMetaDatabase* GetDatabase() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  void GetRenameScript(QString& text) override;
  // msdb renames a category but has no way to change its class or type: such a change of an
  // existing category is refused rather than saved as nothing.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetOwnerStatement(QString& text) override { text.clear(); }
  void GetCommentStatement(QString& text) override { text.clear(); }
  bool SupportsDependencies() override { return false; }
  int GetImageIndex() override;
  void Assign(TObject* source) override;

 private:
  // The objects list of the class's kind, made anew when the class changed.
  void SetupObjectsList();

  int FType = ctLocal;
  TOwned<TMsCategoryClass> FClass;
  TOwned<TMetaObjectList> FObjects;
  TVGObjectClass FObjectsClass;
};

class TMsCategories : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Categories"); }
    QString GetLocalizedTypeName() const override;
  };
  VG_OBJECT(TMsCategories, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

// The distinct names of the categories of the list whose class is of that state class.
QStringList MsCategoryNamesOfClass(TMetaObjectList* categories, TVGObjectClass stateClass);

// The read-only list of the objects in a category: the server's objects of the source list that
// name the category (case-sensitively).
class TMsObjectsInCategory : public TPseudoObjectList {
 public:
  struct TClassMethods : TPseudoObjectList::TClassMethods {
    virtual TMsServerListKind GetSourceListKind() const { return mslJobs; }
    QString GetTypeName() const override { return QStringLiteral("Objects"); }
  };
  VG_OBJECT(TMsObjectsInCategory, TPseudoObjectList)
 public:
  using TPseudoObjectList::TPseudoObjectList;
  TMetaObjectList* GetSourceList();
  QString GetCaption() override;
  int GetImageIndex() override;
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

#define MS_OBJECTS_IN_CATEGORY(Name, Kind)                                  \
  class Name : public TMsObjectsInCategory {                                \
   public:                                                                  \
    struct TClassMethods : TMsObjectsInCategory::TClassMethods {            \
      TMsServerListKind GetSourceListKind() const override { return Kind; } \
    };                                                                      \
    VG_OBJECT(Name, TMsObjectsInCategory)                                   \
   public:                                                                  \
    using TMsObjectsInCategory::TMsObjectsInCategory;                       \
  }

MS_OBJECTS_IN_CATEGORY(TMsJobsInCategory, mslJobs);
MS_OBJECTS_IN_CATEGORY(TMsAlertsInCategory, mslAlerts);
MS_OBJECTS_IN_CATEGORY(TMsOperatorsInCategory, mslOperators);
#undef MS_OBJECTS_IN_CATEGORY

// Registers the operator, category and alert lists with the server object (a kind that has classes
// already keeps them) and the module's classes by name.
void MsRegisterAgentClasses();
