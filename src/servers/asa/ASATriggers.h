#pragma once
// SQL Anywhere triggers on tables and views. The catalog gives the timing and event as codes and
// the full definition as text; the REFERENCING names, the WHEN condition and the UPDATE OF columns
// are read back out of the definition by its tokens (nothing inside a literal or a quoted name is
// ever taken for a keyword). The triggers the server generates for foreign-key actions are shown but
// never edited or renamed.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaTrigger.h"

#include <QStringList>

// Event flags of a trigger: the three framework events plus a column list of UPDATE OF.
enum : quint8 { aefInsert = 1, aefUpdate = 2, aefDelete = 4, aefUpdateOf = 8 };

// "RESOLVE": the timing of a trigger that resolves replication conflicts.
class TResolveTriggerTypeState : public TCustomObjectState {
 public:
  struct TClassMethods : TCustomObjectState::TClassMethods {
    void GetCaption(QString& text) const override { text = QStringLiteral("Resolve"); }
    void GetSQLText(QString& text) const override { text = QStringLiteral("RESOLVE"); }
    int GetIndex() const override { return 4; }
  };
  VG_OBJECT(TResolveTriggerTypeState, TCustomObjectState)
 public:
  using TCustomObjectState::TCustomObjectState;
};

// BEFORE, AFTER, INSTEAD OF and RESOLVE; a view's trigger is INSTEAD OF by default.
class TASATriggerType : public TMetaTriggerType {
  VG_OBJECT(TASATriggerType, TMetaTriggerType)
 public:
  using TMetaTriggerType::TMetaTriggerType;
  void FillStateClasses(TVGClassList& classes) override;
  bool SupportsInsteadOf() override { return true; }
  TVGObjectClass GetDefaultStateClass() override;
};

class TASACustomTrigger : public TMetaTrigger {
  VG_OBJECT(TASACustomTrigger, TMetaTrigger)
 public:
  explicit TASACustomTrigger(TVGObject* parent = nullptr);

  int GetOrder() const { return FOrder; }
  const QString& GetNewName() const { return FNewName; }
  const QString& GetOldName() const { return FOldName; }
  const QString& GetRemoteName() const { return FRemoteName; }
  quint8 GetEventFlags() const { return FEventFlags; }
  const QString& GetCondition() const { return FCondition; }
  const QString& GetDefinitionText() const { return FDefinition; }
  QStringList& UpdateColumns() { return FUpdateColumns; }

  void SetOrder(int value);
  void SetNewName(const QString& value);
  void SetOldName(const QString& value);
  void SetRemoteName(const QString& value);
  void SetEventFlags(quint8 value);
  void SetCondition(const QString& value);

  // The flags a catalog event code gives (any case); 0 for an unknown code.
  static quint8 EventFlagsOfCode(const QString& code);
  // "Insert", "Update", "Delete", "Update Fields": check-list item i stands for flag bit i.
  static QStringList GetEventFlagCaptions();
  static QList<bool> EventFlagsToChecks(quint8 flags);
  static quint8 ChecksToEventFlags(const QList<bool>& checks);

  virtual bool IsEditable() { return true; }
  // "TRIGGER name\r\n  timing events", ORDER, ON, REFERENCING, FOR EACH, WHEN and the body.
  void GetTriggerText(QString& text);

  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  void GetAlterScript(QString& text) override;
  bool NeedsRecreate() override { return false; }
  bool RecreateOnRename() override { return true; }
  bool SupportsDependencies() override { return false; }
  void GetEventsText(QString& text) override;
  void Assign(TObject* source) override;

 private:
  void ParseDefinition();
  int FOrder = 0;
  QString FNewName, FOldName, FRemoteName;
  quint8 FEventFlags = 0;
  QString FCondition;
  QString FDefinition;
  QStringList FUpdateColumns;
};

class TASATrigger : public TASACustomTrigger {
  VG_OBJECT(TASATrigger, TASACustomTrigger)
 public:
  using TASACustomTrigger::TASACustomTrigger;
  bool UsesOwnScriptGenerator() override { return true; }
};

// A trigger the server made for a foreign key's referential action.
class TASAForeignKeyTrigger : public TASACustomTrigger {
 public:
  struct TClassMethods : TASACustomTrigger::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TASAForeignKeyTrigger, TASACustomTrigger)
 public:
  using TASACustomTrigger::TASACustomTrigger;
  bool IsEditable() override { return false; }
  bool CanRename() override { return false; }
  bool IsPredefined() override { return false; }
  bool UsesOwnScriptGenerator() override { return false; }
};

// The foreign-key triggers of a table: shown, never created from here.
class TASAForeignKeyTriggers : public TMetaObjectList {
  VG_OBJECT(TASAForeignKeyTriggers, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  bool CanAcceptItems() override { return false; }
};
