#pragma once
// A job of the Oracle job queue (TOraJob), managed through the server package DBMS_JOB: creating,
// changing, removing and running a job are anonymous PL/SQL blocks calling SYS.DBMS_JOB.SUBMIT,
// CHANGE, BROKEN, REMOVE and RUN. The job's name is the number the server assigns it.
//
//   job->SetNextDate(QDateTime(QDate(2009, 2, 1), QTime(10, 0)));
//   job->GetApplyScript(text);   // BEGIN ... SYS.DBMS_JOB.CHANGE (job => 42, next_date =>
//                                //   to_date('01/02/2009 10:00:00', 'dd/mm/yyyy hh24:mi:ss') ...
//
// The next date is a date value (a null one stands for SYSDATE) written in one fixed format, never
// in the user's locale; the interval and the what-text are string literals with their quotes
// doubled; the job number is written only when it is a number.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaContainerInterfaces.h"
#include "MetaProcedures.h"
#include "OraObjects.h"

#include <QDateTime>

// Change detail of the schedule (next date, interval, instance, broken); the what-text is mdBody.
enum : int { mdOraJobSchedule = 172 };

class TOraJob : public TMetaObject, public IBodyContainer, public IExecutableObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraJobDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override { return TOraJobs::ClassRef(); }
    TVGObjectKeeperClass GetKeeperClass() const override;
    int GetHelpTopicKind() const override { return 58; }
  };
  VG_OBJECT(TOraJob, TMetaObject)
 public:
  // A new job: its what-text is a template block, next date SYSDATE, no-parse on.
  explicit TOraJob(TVGObject* parent = nullptr);

  const QString& GetPrivUser() const { return FPrivUser; }
  const QString& GetSchemaUser() const { return FSchemaUser; }
  const QDateTime& GetLastDate() const { return FLastDate; }
  const QString& GetLastSec() const { return FLastSec; }
  const QDateTime& GetThisDate() const { return FThisDate; }
  const QString& GetThisSec() const { return FThisSec; }
  // Null for SYSDATE.
  const QDateTime& GetNextDate() const { return FNextDate; }
  const QString& GetNextSec() const { return FNextSec; }
  int GetTotalTime() const { return FTotalTime; }
  bool GetIsBroken() const { return FIsBroken; }
  const QString& GetInterval() const { return FInterval; }
  int GetFailures() const { return FFailures; }
  const QString& GetWhat() const { return FWhat; }
  const QString& GetNlsEnv() const { return FNlsEnv; }
  const QString& GetMiscEnv() const { return FMiscEnv; }
  int GetInstance() const { return FInstance; }
  bool GetIsNoParse() const { return FIsNoParse; }

  // The schedule setters record detail 172 when the value differs (the interval ignoring case; a
  // next date to the second).
  void SetNextDate(const QDateTime& value);
  void SetInterval(const QString& value);
  void SetIsBroken(bool value);
  void SetInstance(int value);
  void SetIsNoParse(bool value) { FIsNoParse = value; }
  // The next date as the editors show it: "SYSDATE" or "dd/mm/yyyy hh24:mi:ss".
  QString GetNextDateText() const;
  // "SYSDATE" in any case, or a date in the format above; any other text raises EConvertError.
  void SetNextDateText(const QString& text);
  // Records detail 8 when different.
  void SetWhat(const QString& value);

  // --- IBodyContainer (the what-text)
  void GetQueryText(QString& text) override { text = FWhat; }
  void SetQueryText(const QString& text) override { SetWhat(text); }
  void GetQueryTextCaption(QString& text) override;
  bool IsDefinitionAvailable() override { return true; }
  void ResetQueryText() override {}
  bool HasBodyOptions() override { return false; }

  // --- IExecutableObject
  bool ExecutableCanExecute() override { return true; }
  bool ExecutableCanStopExecution() override { return false; }
  // BEGIN SYS.DBMS_JOB.RUN (job => n); END;
  void ExecutableGetExecuteStatement(QString& text) override;
  bool ExecutableReturnsData() override { return false; }

  // --- Overrides
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  bool UsesStateKeeper() override { return true; }
  bool CanRename() override { return false; }
  bool CanExecute() override { return true; }
  bool CanEdit() override { return true; }
  void AssignDefaultName() override;
  // The SUBMIT block (with BROKEN when broken) declaring JOB_ID.
  void GetDefinition(QString& text) override;
  // For detail 8 or 172 the change block; both details are covered by it.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  bool RecreateOnRename() override { return true; }
  // The REMOVE block.
  void GetDropScript(QString& text, bool cascade) override;
  // With the full-detail bit (1) the JOB_ columns. A date column that holds no date raises.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool UseTransaction() override { return true; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("JOB"); }

 private:
  // The job number as written: digits only, else EDatabaseError.
  QString JobNumber();
  QString NextDateExpression() const;
  // The call and broken texts of the block content; empty when nothing is to be done.
  QString BlockContent(bool create);

  QString FPrivUser;
  QString FSchemaUser;
  QDateTime FLastDate;
  QString FLastSec;
  QDateTime FThisDate;
  QString FThisSec;
  QDateTime FNextDate;
  QString FNextSec;
  int FTotalTime = 0;
  bool FIsBroken = false;
  QString FInterval;
  int FFailures = 0;
  QString FWhat;
  QString FNlsEnv;
  QString FMiscEnv;
  int FInstance = 0;
  bool FIsNoParse = true;
};

// Every property of a job, kept when it was last stored and compared against on change.
class TOraJobKeeper : public TMetaObjectKeeper {
  VG_CLASS(TOraJobKeeper, TMetaObjectKeeper)
 public:
  using TMetaObjectKeeper::TMetaObjectKeeper;
  QString PrivUser, SchemaUser, LastSec, ThisSec, NextSec, Interval, What, NlsEnv, MiscEnv;
  QDateTime LastDate, ThisDate, NextDate;
  int TotalTime = 0, Failures = 0, Instance = 0;
  bool IsBroken = false, IsNoParse = false;
};
