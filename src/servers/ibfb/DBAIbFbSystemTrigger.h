#pragma once
// The triggers of a Firebird database that belong to no table: database triggers (ON CONNECT,
// ON DISCONNECT and the transaction events) and DDL triggers (BEFORE or AFTER DDL statements).
// TIbFbCommonSystemTrigger holds what both share (body, active flag, position and the CREATE,
// ALTER and RECREATE text); TIbFbDatabaseTrigger adds the event, TIbFbDDLTrigger the timing and
// the set of DDL events. Both lists belong to the database object and are refreshed by the
// database- and DDL-trigger queries of the catalog query manager.
//
// Usage:
//   trigger->SetBody("BEGIN\r\n  EXIT;\r\nEND");
//   QString sql; trigger->GetAlterScript(sql);   // SET TERM ^ ; ALTER TRIGGER ... ACTIVE ON CONNECT ...
//
// Names reach scripts quoted by the database; the body is the server's own text, written in a SET
// TERM block whose terminator the body does not hold. Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"
#include "MetaEnum.h"

#include <bitset>

class TIbFbCommonSystemTrigger : public TMetaSystemTrigger, public IBodyContainer {
  VG_OBJECT(TIbFbCommonSystemTrigger, TMetaSystemTrigger)
 public:
  // The default body.
  explicit TIbFbCommonSystemTrigger(TVGObject* parent = nullptr);

  int GetPosition() const { return FPosition; }
  // Records a property change (detail 1) when the value differs.
  void SetPosition(int value);

  // The statement of the operation ("CREATE", "ALTER" or "RECREATE") in a SET TERM block.
  void BuildSystemTriggerScript(const QString& operation, QString& text);
  // The events clause of the statement; empty here.
  virtual QString GetEventClause() { return QString(); }
  // Whether ALTER TRIGGER restates the events clause.
  virtual bool AltersEvents() { return true; }
  // ALTER TRIGGER with every clause.
  virtual void GetSystemTriggerAlterScript(QString& text) { BuildSystemTriggerScript(QStringLiteral("ALTER"), text); }

  // Name, comment, active and system flags; with details the position and the body (without its AS
  // keyword, blank lines and blanks trimmed).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override { BuildSystemTriggerScript(QStringLiteral("CREATE"), text); }
  // A body or property change: the whole ALTER (or RECREATE) statement; the active flag alone:
  // "ALTER TRIGGER <name> ACTIVE|INACTIVE;".
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // COMMENT ON from 2.0; before, an UPDATE of RDB$TRIGGERS.
  void GetCommentStatement(QString& text) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TRIGGER"); }
  bool CanRename() override { return TMetaSystemTrigger::CanRename() && IsNew(); }
  bool RecreateOnRename() override { return true; }
  bool HasOwner() override { return false; }
  void Assign(TObject* source) override;

  // IBodyContainer: the trigger's body.
  void GetQueryText(QString& text) override { GetBody(text); }
  void SetQueryText(const QString& text) override { SetBody(text); }
  void GetQueryTextCaption(QString& text) override { GetBodyCaption(text); }
  bool IsDefinitionAvailable() override { return true; }
  void ResetQueryText() override;
  bool HasBodyOptions() override { return false; }

  static QString DefaultBody() { return QStringLiteral("BEGIN\r\n\t/* Trigger text */\r\nEND"); }

 private:
  int FPosition = 0;
};

// The event of a database trigger; its values are the catalog's trigger types.
class TIbFbDatabaseTriggerEvents : public TSimpleMetaEnum {
  VG_OBJECT(TIbFbDatabaseTriggerEvents, TSimpleMetaEnum)
 public:
  using TSimpleMetaEnum::TSimpleMetaEnum;
  enum : int { Connect = 8192, Disconnect, TransactionStart, TransactionCommit, TransactionRollback };
  void FillStates() override;
};

class TIbFbDatabaseTrigger : public TIbFbCommonSystemTrigger {
 public:
  struct TClassMethods : TIbFbCommonSystemTrigger::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TIbFbDatabaseTrigger, TIbFbCommonSystemTrigger)
 public:
  // ON CONNECT at first.
  explicit TIbFbDatabaseTrigger(TVGObject* parent = nullptr);
  ~TIbFbDatabaseTrigger() override;

  TIbFbDatabaseTriggerEvents* GetEvent() const { return FEvent.get(); }
  // The event's text ("CONNECT", "TRANSACTION COMMIT", ...).
  QString GetEventText();
  // The event differs from the loaded one.
  bool EventChanged();

  QString GetEventClause() override { return QStringLiteral("ON %1").arg(GetEventText()); }
  // The server takes no ON clause in ALTER TRIGGER: a new event is a new trigger (NeedsRecreate).
  bool AltersEvents() override { return false; }
  void GetEventsText(QString& text) override { text = GetEventText(); }
  // With details the event from "T_TYPE".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool IsModified() override { return TIbFbCommonSystemTrigger::IsModified() || EventChanged(); }
  // A new event cannot be altered in: the trigger is made again.
  bool NeedsRecreate() override { return TIbFbCommonSystemTrigger::NeedsRecreate() || EventChanged(); }
  void ClearModifications(bool keep) override;
  void Assign(TObject* source) override;

 private:
  TOwned<TIbFbDatabaseTriggerEvents> FEvent;
};

class TIbFbDDLTrigger : public TIbFbCommonSystemTrigger {
 public:
  struct TClassMethods : TIbFbCommonSystemTrigger::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TIbFbDDLTrigger, TIbFbCommonSystemTrigger)
 public:
  using TIbFbCommonSystemTrigger::TIbFbCommonSystemTrigger;

  static constexpr int EventCount = 48;
  using TEvents = std::bitset<EventCount>;
  // The statement kind of each event position; positions 13 to 15 have none.
  static const QStringList& EventTexts();
  // The events of a catalog trigger type: position 0 alone (ANY DDL STATEMENT) when every event bit
  // is set, else each set bit from 1 to 47 but 13 to 15.
  static TEvents EventsOfType(qint64 type);

  const TEvents& GetDDLEvents() const { return FEvents; }
  // Records a change (detail 1) when the set differs; positions 13 to 15 are never set.
  void SetDDLEvents(const TEvents& events);
  // "BEFORE" or "AFTER".
  QString GetTimingText();

  // The timing, then each event on a line of its own joined by OR.
  QString GetEventClause() override;
  // A DDL trigger is changed by RECREATE.
  void GetSystemTriggerAlterScript(QString& text) override {
    BuildSystemTriggerScript(QStringLiteral("RECREATE"), text);
  }
  void GetEventsText(QString& text) override;
  // With details the timing and events from "T_TYPE".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  QStringList EventList();
  TEvents FEvents;
};

// The database triggers of a Firebird 2.1 server (on-disk structure 11.1) or later.
class TIbFbDatabaseTriggers : public TMetaSystemTriggers {
 public:
  struct TClassMethods : TMetaSystemTriggers::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TIbFbDatabaseTriggers, TMetaSystemTriggers)
 public:
  using TMetaSystemTriggers::TMetaSystemTriggers;
  bool NeedsRefresh() override { return Available(); }
  bool IsVisible() override { return Available(); }
  int GetOptions() override { return Available() ? TMetaSystemTriggers::GetOptions() : 0; }

 private:
  bool Available();
};

class TIbFbDDLTriggers : public TMetaSystemTriggers {
 public:
  struct TClassMethods : TMetaSystemTriggers::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TIbFbDDLTriggers, TMetaSystemTriggers)
 public:
  using TMetaSystemTriggers::TMetaSystemTriggers;
};
