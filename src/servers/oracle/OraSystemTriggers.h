#pragma once
// Oracle system triggers: the triggers ON DATABASE (logon, startup, server errors ...) and the
// triggers ON <owner>.SCHEMA (DDL events of one schema). Both keep one flag per event of their
// kind's table; their statements are written by the trigger definition builders of OraTriggers.h:
//
//   CREATE OR REPLACE TRIGGER SCOTT.AUDIT_LOGON
//     AFTER
//       LOGON
//     ON DATABASE
//   BEGIN ... END;
//   /
//
// Contract: the trigger's owner, name and the schema owner are quoted by the Oracle identifier
// rules; the body and the WHEN condition are the server's own texts. Events are read from the
// catalog's events text by whole words, so NOAUDIT never flags AUDIT.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaTrigger.h"
#include "OraDisplayProperties.h"
#include "OraTriggers.h"

#include <memory>
#include <vector>

// What the system triggers share: timing, catalog texts, the builder, compile errors and the
// event flags of the kind's table.
class TOraSystemTrigger : public TMetaSystemTrigger, public IOraCompileErrors {
 public:
  struct TClassMethods : TMetaSystemTrigger::TClassMethods {
    // The compile errors.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    int GetRefreshFlags() const override { return 25; }
    int GetFullRefreshFlags() const override { return 25; }
  };
  VG_OBJECT(TOraSystemTrigger, TMetaSystemTrigger)
 public:
  // A new trigger has the body "BEGIN /* Type trigger body here. */ RETURN; END;".
  explicit TOraSystemTrigger(TVGObject* parent = nullptr);
  ~TOraSystemTrigger() override;

  // The events of the kind, in table order: keyword and caption.
  struct TEvent {
    const char* Keyword;
    const char* Caption;
  };
  virtual const std::vector<TEvent>& GetEvents() const;
  int GetEventCount() const { return int(GetEvents().size()); }
  QString GetEventCaption(int index) const;
  QString GetEventKeyword(int index) const;
  bool GetEventFlag(int index) const;
  // A different value records a property change.
  void SetEventFlag(int index, bool value);
  // The keywords of the flagged events joined by the locale's list separator (a comma; no blank).
  QString GetFlaggedEventsText() const;
  // Sets the flags from a catalog events text: "ERROR" reads as SERVERERROR, then every event whose
  // keyword stands in the text as a whole word or phrase (any case) is flagged, the others cleared.
  void SetEventsFromText(const QString& text);

  TOraCommonTriggerProperties* GetTriggerProperties() const { return FProperties.get(); }
  TOraCommonTriggerDefinition* GetDefinitionBuilder();

  // The flagged events' keywords joined by "\r\nOR ", as the create statement lists them.
  void GetEventsText(QString& text) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TRIGGER"); }
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // "ALTER TRIGGER <owner>.<old name> RENAME TO <new name>;"
  void GetRenameScript(QString& text) override;
  bool RecreateOnRename() override { return false; }
  // Timing, state, description, events, WHEN clause and body; with load flag 1 the event flags,
  // the active flag and the body.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void CreateChildLists() override;
  void Assign(TObject* source) override;
  TMetaObjectList* GetCompileErrors() override { return FErrors.get(); }

 private:
  std::vector<bool> FFlags;
  TOwned<TMetaObjectList> FErrors;
  std::unique_ptr<TOraCommonTriggerDefinition> FDefinition;
  TOwned<TOraCommonTriggerProperties> FProperties;
};

// A trigger ON DATABASE: server error, logon, logoff, startup, shutdown, suspend.
class TOraDatabaseTrigger : public TOraSystemTrigger {
 public:
  struct TClassMethods : TOraSystemTrigger::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraDatabaseTriggerDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TOraDatabaseTrigger, TOraSystemTrigger)
 public:
  using TOraSystemTrigger::TOraSystemTrigger;
  const std::vector<TEvent>& GetEvents() const override;
};

// A trigger ON <owner>.SCHEMA: the DDL events of that schema.
class TOraSchemaTrigger : public TOraSystemTrigger {
 public:
  struct TClassMethods : TOraSystemTrigger::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraSchemaTriggerDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TOraSchemaTrigger, TOraSystemTrigger)
 public:
  using TOraSystemTrigger::TOraSystemTrigger;
  const std::vector<TEvent>& GetEvents() const override;
  // The schema the trigger watches (TRG_TABLE_OWNER); empty for the trigger's own schema.
  const QString& GetSchemaOwner() const { return FSchemaOwner; }
  // A different value records a property change.
  void SetSchemaOwner(const QString& value);
  bool HasOwner() override { return true; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  QString FSchemaOwner;
};

// The schema triggers of a schema.
class TOraSchemaTriggers : public TMetaSystemTriggers {
 public:
  struct TClassMethods : TMetaSystemTriggers::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraSchemaTriggersDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TOraSchemaTriggers, TMetaSystemTriggers)
 public:
  using TMetaSystemTriggers::TMetaSystemTriggers;
};
