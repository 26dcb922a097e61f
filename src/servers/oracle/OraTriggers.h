#pragma once
// Oracle DML triggers of tables (TOraTrigger) and INSTEAD OF triggers of views (TOraViewTrigger),
// their timing choices, the columns a trigger uses, and the builders that write a trigger's
// CREATE OR REPLACE TRIGGER text (TOraCommonTriggerDefinition and its kinds, chosen by
// TOraTriggerDefinitionFactory; the database and schema triggers use the same family).
//
// A valid trigger is written from its parts:
//   CREATE OR REPLACE TRIGGER SCOTT.EMP_BIU
//     BEFORE
//       INSERT
//       OR UPDATE OF A, B
//     ON SCOTT.EMP
//     REFERENCING NEW AS N
//     FOR EACH ROW
//     WHEN (N.A > 0)
//   BEGIN ... END;
//   /
// an invalid one from the server's description and body as loaded. A disabled trigger's script
// ends with ALTER TRIGGER ... DISABLE; a change of the active flag alone is that statement alone;
// any other change replaces the trigger.
//
// Contract: the trigger, its owner, table and UPDATE OF columns are quoted by the Oracle identifier
// rules; the body, the WHEN condition and the referencing names are the server's own texts.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaTrigger.h"
#include "OraCommon.h"
#include "OraDisplayProperties.h"
#include "OraObjects.h"

#include <QStringList>

#include <memory>

class TOraTrigger;

// The timing choices: before and after here; the table trigger adds instead of, the view trigger
// has instead of alone. Read from TRG_TRIGGER_TYPE: BEFORE or AFTER in it (any case) give those,
// anything else instead of.
class TOraCommonTriggerType : public TMetaTriggerType {
  VG_OBJECT(TOraCommonTriggerType, TMetaTriggerType)
 public:
  using TMetaTriggerType::TMetaTriggerType;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};
class TOraTriggerType : public TOraCommonTriggerType {
  VG_OBJECT(TOraTriggerType, TOraCommonTriggerType)
 public:
  using TOraCommonTriggerType::TOraCommonTriggerType;
  bool SupportsInsteadOf() override { return true; }
};
class TOraViewTriggerType : public TOraCommonTriggerType {
  VG_OBJECT(TOraViewTriggerType, TOraCommonTriggerType)
 public:
  using TOraCommonTriggerType::TOraCommonTriggerType;
  bool SupportsBefore() override { return false; }
  bool SupportsAfter() override { return false; }
  bool SupportsInsteadOf() override { return true; }
};
class TOraSystemTriggerType : public TOraCommonTriggerType {
  VG_OBJECT(TOraSystemTriggerType, TOraCommonTriggerType)
 public:
  using TOraCommonTriggerType::TOraCommonTriggerType;
};

// What the catalog says of a trigger: its description line, events text, WHEN condition, state
// and body, with the valid flag of the trigger's own status.
class TOraCommonTriggerProperties : public TOraObjectProperties {
  VG_OBJECT(TOraCommonTriggerProperties, TOraObjectProperties)
 public:
  using TOraObjectProperties::TOraObjectProperties;
  QString Description;
  QString Events;
  QString WhenClause;
  bool Enabled = true;
  QString Body;
  // A compound trigger (11g): its timing sections are in its body, so it is written as the server
  // keeps it.
  bool Compound = false;
  void Assign(TObject* source) override;
};

// A column a trigger names (ALL_TRIGGER_COLS): in its UPDATE OF list or used in its body.
class TOraTriggerColumn : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraTriggerColumnDisplayProperties::ClassRef();
    }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TOraTriggerColumn, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  bool GetInColumnList() const { return FInColumnList; }
  const QString& GetUsage() const { return FUsage; }
  void SetInColumnList(bool value) { FInColumnList = value; }
  // TRGC_COLUMN_LIST "YES" (True when the row has no such column) and TRGC_COLUMN_USAGE.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  bool CanCreate(int) override { return false; }
  bool HasOwner() override { return false; }

 private:
  bool FInColumnList = true;
  QString FUsage;
};
class TOraTriggerColumns : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraTriggerColumnsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TOraTriggerColumns, TMetaObjectList)
 public:
  explicit TOraTriggerColumns(TVGObject* parent = nullptr);
  bool CanAcceptItems() override { return false; }
};

// The builder of a trigger's statements. The kinds answer the events, target, referencing and
// FOR EACH ROW parts; the base puts them together.
class TOraCommonTriggerDefinition {
 public:
  explicit TOraCommonTriggerDefinition(TMetaCustomTrigger* trigger) : FTrigger(trigger) {}
  virtual ~TOraCommonTriggerDefinition() = default;
  TMetaCustomTrigger* GetTrigger() const { return FTrigger; }
  void Assign(const TOraCommonTriggerDefinition& source) { FTrigger = source.FTrigger; }

  virtual TModifyList* GetModifyList();
  virtual QString GetEventsText() = 0;
  virtual QString GetTargetText() = 0;
  virtual QString GetReferencingText() { return QString(); }
  virtual QString GetForEachRowText() { return QString(); }

  // full: the create statement, and for an inactive trigger a blank line and the enable statement.
  // Changes only: the same when the body or any property changed (the changes of the body, the
  // active flag and the properties are then covered); the enable statement alone when only the
  // active flag changed; else nothing.
  QString GetScript(bool full);
  // "ALTER TRIGGER <owner>.<name> ENABLE|DISABLE;"
  QString GetEnableStatement();
  QString GetCreateStatement();
  // The trigger's owner and name, quoted.
  QString GetTriggerName();
  QString GetTimingText();
  QString GetOnClause();
  QString GetWhenClause();
  bool HasChange(int detail);
  void MarkHandled(int detail);
  TMetaDatabase* GetDatabase();

 protected:
  // The trigger's catalog texts.
  virtual TOraCommonTriggerProperties* GetProperties() = 0;
  QString Quote(const QString& name);

 private:
  TMetaCustomTrigger* FTrigger;
};

// A table or view trigger's parts.
class TOraTriggerDefinition : public TOraCommonTriggerDefinition {
 public:
  explicit TOraTriggerDefinition(TOraTrigger* trigger);
  // "DELETE", "INSERT", "UPDATE[ OF columns]" as set, joined by "\r\nOR ".
  QString GetEventsText() override;
  // "[NESTED TABLE column OF ]<table or view>".
  QString GetTargetText() override;
  // "REFERENCING OLD AS o NEW AS n PARENT AS p" with the names that are set.
  QString GetReferencingText() override;
  QString GetForEachRowText() override;

 protected:
  TOraCommonTriggerProperties* GetProperties() override;

 private:
  TOraTrigger* OraTrigger() const;
};

// A database or schema trigger's parts: its events are the trigger's own events text.
class TOraSystemTriggerDefinition : public TOraCommonTriggerDefinition {
 public:
  explicit TOraSystemTriggerDefinition(TMetaCustomTrigger* trigger);
  ~TOraSystemTriggerDefinition() override;
  QString GetEventsText() override;
  // The system trigger's own catalog texts; the builder's when the trigger keeps none.
  TOraCommonTriggerProperties* GetProperties() override;

 private:
  TOwned<TOraCommonTriggerProperties> FProperties;
};
class TOraSchemaTriggerDefinition : public TOraSystemTriggerDefinition {
 public:
  using TOraSystemTriggerDefinition::TOraSystemTriggerDefinition;
  // "<schema owner>.SCHEMA": the watched schema, or the trigger's own when none is named.
  QString GetTargetText() override;
};
class TOraDatabaseTriggerDefinition : public TOraSystemTriggerDefinition {
 public:
  using TOraSystemTriggerDefinition::TOraSystemTriggerDefinition;
  QString GetTargetText() override { return QStringLiteral("DATABASE"); }
};

class TOraTriggerDefinitionFactory {
 public:
  // The table/view builder for a TOraTrigger, the schema or database builder for those triggers;
  // any other trigger fails an assertion.
  static std::unique_ptr<TOraCommonTriggerDefinition> Create(TMetaCustomTrigger* trigger);
};

class TOraTrigger : public TMetaTrigger, public IOraCompileErrors {
 public:
  struct TClassMethods : TMetaTrigger::TClassMethods {
    // The used columns and the compile errors.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    int GetRefreshFlags() const override { return 25; }
    int GetFullRefreshFlags() const override { return 25; }
  };
  VG_OBJECT(TOraTrigger, TMetaTrigger)
 public:
  // A new trigger has the body "BEGIN /* Type trigger body here. */ RETURN; END;".
  explicit TOraTrigger(TVGObject* parent = nullptr);
  ~TOraTrigger() override;

  TMetaObjectList* GetColumns() const { return FColumns.get(); }
  const QStringList& GetUpdateColumns() const { return FUpdateColumns; }
  void SetUpdateColumns(const QStringList& columns);
  // The columns joined by ", ".
  QString GetUpdateColumnsText() const;
  // The text split at commas (blanks around them dropped).
  void SetUpdateColumnsText(const QString& text);
  const QString& GetNestedTableColumn() const { return FNestedTableColumn; }
  const QString& GetOldAlias() const { return FOldAlias; }
  const QString& GetNewAlias() const { return FNewAlias; }
  const QString& GetParentAlias() const { return FParentAlias; }
  void SetNestedTableColumn(const QString& value);
  void SetOldAlias(const QString& value);
  void SetNewAlias(const QString& value);
  void SetParentAlias(const QString& value);
  bool GetForEachRow() const { return FForEachRow; }
  void SetForEachRow(bool value);
  void SetDeleteEvent(bool value) { SetEvent(teDelete, value); }
  void SetInsertEvent(bool value) { SetEvent(teInsert, value); }
  void SetUpdateEvent(bool value) { SetEvent(teUpdate, value); }
  // The WHEN condition (without WHEN and parentheses).
  void SetWhenClause(const QString& value);
  TOraCommonTriggerProperties* GetTriggerProperties() const { return FProperties.get(); }
  TOraCommonTriggerDefinition* GetDefinitionBuilder();
  // The alias of a referencing text for the keyword (OLD, NEW, PARENT): the word after
  // "<keyword> AS"; empty when there is none or it repeats the keyword.
  static QString ExtractAlias(const QString& referencing, const QString& keyword);

  // "ALTER TRIGGER <owner>.<name> COMPILE DEBUG;"
  QString GetCompileDebugScript();
  // "ALTER TRIGGER <owner>.<name> ENABLE|DISABLE;"
  void GetEnableScript(bool enable, QString& text);
  void GetNewRowAlias(QString& text) override;
  void GetOldRowAlias(QString& text) override;

  QString GetQualifiedName() override;
  QString GetDisplayName(int mode) override;
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // "ALTER TRIGGER <owner>.<old name> RENAME TO <new name>;"
  void GetRenameScript(QString& text) override;
  bool RecreateOnRename() override { return false; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void RefreshChildren(int flags, TVGObjectClass itemClass, TVGObjectClass secondItemClass,
                       const TMetadataFilter& filter) override;
  void CreateChildLists() override;
  void Assign(TObject* source) override;
  bool HasOwner() override { return true; }
  TMetaObjectList* GetCompileErrors() override { return FErrors.get(); }

 private:
  void SetEvent(int event, bool value);
  void RebuildUpdateColumns();

  TOwned<TMetaObjectList> FColumns;
  TOwned<TMetaObjectList> FErrors;
  QStringList FUpdateColumns;
  QString FNestedTableColumn;
  QString FOldAlias;
  QString FNewAlias;
  QString FParentAlias;
  bool FForEachRow = true;
  std::unique_ptr<TOraCommonTriggerDefinition> FDefinition;
  TOwned<TOraCommonTriggerProperties> FProperties;
};

// An INSTEAD OF trigger of a view.
class TOraViewTrigger : public TOraTrigger {
 public:
  struct TClassMethods : TOraTrigger::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraViewTriggerDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TOraViewTrigger, TOraTrigger)
 public:
  using TOraTrigger::TOraTrigger;
  bool CanCreate(int) override { return false; }
};

// The triggers of a view: "View triggers".
class TOraViewTriggers : public TMetaTriggers {
 public:
  struct TClassMethods : TMetaTriggers::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraViewTriggersDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TOraViewTriggers, TMetaTriggers)
 public:
  using TMetaTriggers::TMetaTriggers;
  void GetListCaption(QString& text) override;
};

// What table and system triggers read alike from their catalog row: status, description, body
// and validity (read from the trigger's own property set, as loaded before).
void OraLoadCommonTriggerRow(TEngQuery* query, TMetaObject* trigger, TOraCommonTriggerProperties& properties);
// ALTER TRIGGER owner.name RENAME TO name;
QString OraTriggerRenameScript(TMetaObject* trigger);
// The column's text ("" when missing or NULL), trimmed unless asked otherwise.
QString OraTriggerRowText(TEngQuery* query, const char* column, bool trimmed = true);
// The text with CR LF line breaks and without its leading and trailing blank lines; the
// indentation of the lines that stay is kept.
QString OraTrimmedTriggerBody(const QString& text);

// The database and schema triggers build on the definition builders above.
#include "OraSystemTriggers.h"
