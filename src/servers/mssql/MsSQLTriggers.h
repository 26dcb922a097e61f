#pragma once
// The T-SQL triggers of MS SQL Server: the DML triggers of tables and views (TMsTrigger) and the
// DDL triggers of a database or of the whole server (TMsSystemTrigger, with the CLR variant
// TMsCLRSystemTrigger). Both kinds write their CREATE TRIGGER, ALTER TRIGGER and ENABLE/DISABLE
// TRIGGER statements through one statement builder (TTriggerProperties, and TSystemTriggerProperties
// for DDL triggers), which also owns the EXECUTE AS principal.
//
// Loading: a table trigger keeps only the body of the stored CREATE TRIGGER text. The header is
// read with the CREATE TRIGGER head grammar; the body starts after the AS that follows the last
// event. A text whose header the grammar refuses, or that has no AS after its events, keeps the
// whole stored text as it is (HasRawDefinition): it is written back unchanged, never rebuilt from
// the trigger's properties, and never as an ALTER TRIGGER with an empty body. An encrypted trigger
// shows a placeholder instead of its body; a save that would have to send the body refuses rather
// than replace the trigger's code with the placeholder.
//
// DDL triggers read their events from sys.trigger_events (sys.server_events for a server trigger).
// An event the program does not know is kept as its number (GetUnknownEventCodes), shown and
// written as that number, and reported (GetLoadWarnings, and the log), never turned into another
// event.
//
//   auto* trigger = static_cast<TMsTrigger*>(table->GetTriggers()->AddNew());
//   trigger->SetEvents(1u << teInsert);
//   trigger->SetBody("PRINT 'x'");
//   QString text; trigger->GetDefinition(text);   // CREATE TRIGGER [dbo].[t] ON [dbo].[T] ...
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaEnum.h"
#include "MetaTrigger.h"
#include "MsSQLExtendedProperties.h"
#include "MsSQLValueClasses.h"

#include <QList>

#include <bitset>
#include <memory>

// ---------------------------------------------------------------------------------------------------
// Timing

// AFTER (not for a view's trigger) and INSTEAD OF; no BEFORE.
class TMsTriggerType : public TMetaTriggerType {
  VG_OBJECT(TMsTriggerType, TMetaTriggerType)
 public:
  using TMetaTriggerType::TMetaTriggerType;
  bool SupportsBefore() override { return false; }
  // Not for the trigger of a view.
  bool SupportsAfter() override;
  bool SupportsInsteadOf() override { return true; }
  // AFTER; INSTEAD OF on 2000 and later when "is_instead_of_trigger" is set.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// ---------------------------------------------------------------------------------------------------
// Statement builder

class TTriggerProperties : public TCustomObjectProperties {
  VG_OBJECT(TTriggerProperties, TCustomObjectProperties)
 public:
  // Built on a trigger (the parent).
  explicit TTriggerProperties(TVGObject* parent = nullptr);
  ~TTriggerProperties() override;

  TExecContextContainerProperties* GetExecContext() const { return FExecContext.get(); }
  // The quoted name the statements name the trigger by: [schema].[name] for a table's trigger.
  virtual QString GetTriggerName();
  // The table or view ([schema].[name]).
  virtual QString GetTargetText();
  // "WITH ENCRYPTION,EXEC AS OWNER\r\n" (the options that apply, comma-separated), then the timing
  // ("FOR" before 2000) and the events, then "\r\nWITH APPEND" and "\r\nNOT FOR REPLICATION" where
  // set.
  QString GetOptionsClause();
  // CREATE (or ALTER) TRIGGER ... AS <body> with GO; a new inactive trigger is disabled right
  // after. An encrypted trigger's CREATE script is its body as it stands. A trigger whose stored
  // text could not be read is written from that text. Raises when the statement would carry a body
  // the program does not have (an encrypted or empty one).
  QString GetDefinitionScript(bool create);
  // From 2005 "-- Changing trigger state" and ENABLE/DISABLE TRIGGER <name> ON <target>; before,
  // for a table's trigger, ALTER TABLE <table> ENABLE/DISABLE TRIGGER <name>; each with GO. Empty
  // otherwise.
  QString GetEnableScript(bool enable);
  QString GetStateScript();
  // The EXECUTE AS principal.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 protected:
  TMetaCustomTrigger* Trigger();
  // The event list after the timing.
  virtual QString GetEventsText();

 private:
  TOwned<TExecContextContainerProperties> FExecContext;
};

// The DDL variant: the target is DATABASE or ALL SERVER, the name has no schema.
class TSystemTriggerProperties : public TTriggerProperties {
  VG_OBJECT(TSystemTriggerProperties, TTriggerProperties)
 public:
  using TTriggerProperties::TTriggerProperties;
  QString GetTriggerName() override;
  // "ALL SERVER" for a server's trigger, else "DATABASE".
  QString GetTargetText() override;

 protected:
  QString GetEventsText() override;
};

// ---------------------------------------------------------------------------------------------------
// Table and view triggers

class TMsBaseTrigger : public TMetaTrigger,
                       public IExecContextContainer,
                       public INotForReplicationObject,
                       public IExtendedPropertiesContainer {
 public:
  struct TClassMethods : TMetaTrigger::TClassMethods {
    // The events read "INSERT, UPDATE".
    void GetEventSeparator(QString& text) const override { text = QStringLiteral(","); }
  };
  VG_OBJECT(TMsBaseTrigger, TMetaTrigger)
 public:
  explicit TMsBaseTrigger(TVGObject* parent = nullptr);
  ~TMsBaseTrigger() override;

  bool GetNotForReplication() const override { return FNotForReplication; }
  // Records change detail 1 when the flag differs.
  void SetNotForReplication(bool value) override;
  TTriggerProperties* GetProperties() const { return FProperties.get(); }
  TExecContextContainerProperties* GetExecContext() override { return FProperties->GetExecContext(); }
  // From 2005.
  bool ExecContextApplies();
  TExtendedPropertiesContainer* GetExtendedPropertiesContainer() override {
    return FExtendedProperties.get();
  }

  void GetNewRowAlias(QString& text) override { text = QStringLiteral("INSERTED"); }
  void GetOldRowAlias(QString& text) override { text = QStringLiteral("DELETED"); }
  // Not for a view's trigger.
  bool SupportsActivation() override;
  void Assign(TObject* source) override;
  void GetDefinition(QString& text) override;
  // DROP TRIGGER [schema].[name] with GO.
  void GetDropScript(QString& text, bool cascade) override;
  // Active is not "is_disabled"; with details NOT FOR REPLICATION and EXECUTE AS.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // Details 1 and 8: one ALTER TRIGGER (then DISABLE TRIGGER for an inactive trigger whose state
  // did not change); detail 6: the ENABLE or DISABLE statement.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;

 private:
  bool FNotForReplication = false;
  TOwned<TTriggerProperties> FProperties;
  std::unique_ptr<TExtendedPropertiesContainer> FExtendedProperties;
};

// A trigger with a T-SQL body.
class TMsTrigger : public TMsBaseTrigger, public IEncryptableObject {
  VG_OBJECT(TMsTrigger, TMsBaseTrigger)
 public:
  explicit TMsTrigger(TVGObject* parent = nullptr);

  bool GetEncrypted() const override { return FEncrypted; }
  // Records change detail 1 when the flag differs.
  void SetEncrypted(bool value) override;
  bool GetWithAppend() const { return FWithAppend; }
  void SetWithAppend(bool value);
  // The stored text could not be read into header and body: the body is that whole text.
  bool HasRawDefinition() const { return FRawDefinition; }
  // Why the stored text could not be read; empty when it could.
  const QString& GetParseError() const { return FParseError; }
  // The program holds no body it could send (an encrypted trigger's placeholder).
  bool IsBodyUnknown() const { return FBodyUnknown; }
  void SetBody(const QString& text) override;
  bool SupportsActivation() override { return true; }
  int GetImageIndex() override;
  void Assign(TObject* source) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // A rename sends the body again (detail 8).
  void NameChanged() override;

  // The body of a stored CREATE TRIGGER text: the text after the AS that follows the last event of
  // a header the head grammar accepts. False, with the reason, when the header is refused or no AS
  // follows the events.
  static bool SplitDefinition(const QString& definition, QString& body, QString& error);

 private:
  bool FEncrypted = false;
  bool FWithAppend = false;
  bool FRawDefinition = false;
  bool FBodyUnknown = false;
  QString FParseError;
};

class TMsTriggers : public TMetaTriggers {
  VG_OBJECT(TMsTriggers, TMetaTriggers)
 public:
  using TMetaTriggers::TMetaTriggers;
};

// ---------------------------------------------------------------------------------------------------
// DDL triggers

// The events of a DDL trigger: positions in MsDDLEvents.
using TMsDDLEventSet = std::bitset<240>;

class TMsBaseSystemTrigger : public TMetaSystemTrigger,
                             public IExecContextContainer,
                             public IExtendedPropertiesContainer {
 public:
  struct TClassMethods : TMetaSystemTrigger::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMsBaseSystemTrigger, TMetaSystemTrigger)
 public:
  explicit TMsBaseSystemTrigger(TVGObject* parent = nullptr);
  ~TMsBaseSystemTrigger() override;

  const TMsDDLEventSet& GetEvents() const { return FEvents; }
  // Records change detail 1 when the set differs.
  void SetEvents(const TMsDDLEventSet& events);
  // Event codes of the catalog that name no event the program knows: kept as they are.
  const QList<int>& GetUnknownEventCodes() const { return FUnknownEventCodes; }
  // What the last load could not take as it came (unknown event codes), one line each.
  const QStringList& GetLoadWarnings() const { return FLoadWarnings; }
  TTriggerProperties* GetProperties() const { return FProperties.get(); }
  TExecContextContainerProperties* GetExecContext() override { return FProperties->GetExecContext(); }
  TExtendedPropertiesContainer* GetExtendedPropertiesContainer() override {
    return FExtendedProperties.get();
  }
  // The trigger belongs to the server (ON ALL SERVER), not to a database.
  bool IsServerTrigger();

  // The event names in event order joined with ", ", a line break and an indent after every third
  // so that the lines align under the first event after the timing word; unknown codes last, as
  // their numbers.
  QString GetFlaggedEventsText();
  // The captions of the events joined with ", ".
  QString GetEventsCaption();
  void GetEventsText(QString& text) override { text = GetFlaggedEventsText(); }

  void Assign(TObject* source) override;
  // The CREATE TRIGGER statement, then the extended properties.
  void GetDefinition(QString& text) override;
  // DROP TRIGGER [name]\r\n  ON DATABASE (or ALL SERVER), with GO.
  void GetDropScript(QString& text, bool cascade) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // Active is not "is_disabled"; with details EXECUTE AS and the events (a query of its own).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool RecreateOnRename() override { return true; }
  bool HasOwner() override { return false; }
  void GetInfoText(QString& text) override;

  // The position of an event type of sys.trigger_events: by its name when the row gives one the
  // list holds, else by the code; -1 for neither.
  static int EventPositionOf(int code, const QString& name);

 private:
  TMsDDLEventSet FEvents;
  QList<int> FUnknownEventCodes;
  QStringList FLoadWarnings;
  TOwned<TTriggerProperties> FProperties;
  std::unique_ptr<TExtendedPropertiesContainer> FExtendedProperties;
};

class TMsSystemTrigger : public TMsBaseSystemTrigger, public IEncryptableObject {
  VG_OBJECT(TMsSystemTrigger, TMsBaseSystemTrigger)
 public:
  explicit TMsSystemTrigger(TVGObject* parent = nullptr);

  bool GetEncrypted() const override { return FEncrypted; }
  void SetEncrypted(bool value) override;
  // The stored text has no AS before its body: the body is that whole text.
  bool HasRawDefinition() const { return FRawDefinition; }
  bool IsBodyUnknown() const { return FBodyUnknown; }
  void SetBody(const QString& text) override;
  int GetImageIndex() override;
  bool SupportsDependencies() override;
  void Assign(TObject* source) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  bool FEncrypted = false;
  bool FRawDefinition = false;
  bool FBodyUnknown = false;
};

// A DDL trigger bound to a method of an assembly loaded into the database.
class TMsCLRSystemTrigger : public TMsBaseSystemTrigger {
 public:
  struct TClassMethods : TMsBaseSystemTrigger::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMsCLRSystemTrigger, TMsBaseSystemTrigger)
 public:
  using TMsBaseSystemTrigger::TMsBaseSystemTrigger;

  const QString& GetAssemblyName() const { return FAssembly; }
  const QString& GetClassName() const { return FClass; }
  const QString& GetMethodName() const { return FMethod; }
  void SetMethod(const QString& assembly, const QString& cls, const QString& method);
  // "[assembly].[class].[method]"; empty while any part is missing.
  QString GetCLRMethodFullName() const;
  // "EXTERNAL NAME [assembly].[class].[method]".
  QString GetExternalNameClause() const;
  int GetImageIndex() override { return IsActive() ? 147 : 149; }
  bool SupportsDependencies() override { return false; }
  void Assign(TObject* source) override;
  // With details "assembly_name", "assembly_class" and "assembly_method".
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  QString FAssembly;
  QString FClass;
  QString FMethod;
};

class TMsSystemTriggers : public TMetaSystemTriggers {
  VG_OBJECT(TMsSystemTriggers, TMetaSystemTriggers)
 public:
  using TMetaSystemTriggers::TMetaSystemTriggers;
};

class TMsCLRSystemTriggers : public TMetaSystemTriggers {
  VG_OBJECT(TMsCLRSystemTriggers, TMetaSystemTriggers)
 public:
  using TMetaSystemTriggers::TMetaSystemTriggers;
};

void MsRegisterTriggerClasses();
