#pragma once
// The triggers of PostgreSQL tables and views (TPgTrigger) with their timing (TPgTriggerType). A
// PostgreSQL trigger runs a trigger function: the trigger keeps the function's qualified name, its
// arguments, its WHEN condition, the columns an UPDATE OF names and whether it is switched on,
// reads them from the triggers query of the catalog query manager ("tgtype" bits for timing,
// events and row or statement scope, "tgargs" cut at each NUL) and writes CREATE TRIGGER ...
// EXECUTE PROCEDURE, DROP TRIGGER and the ENABLE / DISABLE statements. The function's own source
// is shown as the trigger's body; an edited body is saved to the function before the trigger.
//
// Names reach scripts as quoted identifiers (also the UPDATE OF columns), arguments as string
// literals; the WHEN condition is the server's own text and is written as it stands.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "MetaEnum.h"
#include "MetaPseudoLists.h"

#include <QStringList>

// The timings offered to the editor: BEFORE and AFTER on a table, INSTEAD OF from 9.1. A loaded
// trigger keeps the timing the server reports.
class TPgTriggerType : public TMetaTriggerType {
  VG_OBJECT(TPgTriggerType, TMetaTriggerType)
 public:
  using TMetaTriggerType::TMetaTriggerType;
  bool SupportsBefore() override { return !OnView(); }
  bool SupportsAfter() override { return !OnView(); }
  bool SupportsInsteadOf() override { return IsServerVersion(9, 1, 0, 0); }
  // On a full load: BEFORE when bit 2 of "tgtype" is set, else INSTEAD OF with bit 64, else AFTER.
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  bool OnView();
};

// One column of a trigger's table, with whether the trigger names it (an UPDATE trigger may be
// limited to some columns). The entries mirror the trigger's update columns: checking one changes
// the trigger, whose script carries the change.
class TPgTriggerColumn : public TCustomMember {
  VG_OBJECT(TPgTriggerColumn, TCustomMember)
 public:
  using TCustomMember::TCustomMember;
  // The column's attribute number in its table.
  int GetColumnNumber() const { return FColumnNumber; }
  void SetColumnNumber(int value) { FColumnNumber = value; }
  void GetMembershipCaption(QString& text) override;
  // The trigger's update columns follow.
  void MembershipChanged() override;
  // As the trigger says (no change recorded).
  void LoadIncluded(bool flag) { LoadIsMember(flag); }
  // A row of the trigger-columns query says whether the trigger names the column.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The trigger scripts the change.
  void GetAlterPropertyScript(TModifyItem*, QString& text) override { text.clear(); }

 private:
  int FColumnNumber = 0;
};

// The columns of a trigger's table, those the trigger is limited to checked.
class TPgTriggerColumns : public TCustomMemberList {
  VG_OBJECT(TPgTriggerColumns, TCustomMemberList)
 public:
  using TCustomMemberList::TCustomMemberList;
  // The fields of the trigger's table.
  TMetaObjectList* GetSourceList() override;
  // The trigger's own list of columns marks them, not a query.
  bool CanLoadMembership() override { return false; }
  bool IsGridEditable() override { return true; }
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
  // The checked columns, in the table's order, become the trigger's update columns.
  void WriteBack();
};

class TPgTrigger : public TMetaTrigger {
  VG_OBJECT(TPgTrigger, TMetaTrigger)
 public:
  using TMetaTrigger::TMetaTrigger;
  ~TPgTrigger() override;

  // From 9.0: the columns of the table as a child list, those of the update columns checked.
  void CreateChildLists() override;
  TPgTriggerColumns* GetColumnList() const { return FColumnList.get(); }

  // The arguments as plain values; a change of the list is a change of the trigger.
  const QStringList& GetArguments() const { return FArguments; }
  void SetArguments(const QStringList& value);
  // The condition without its enclosing parentheses.
  const QString& GetWhenCondition() const { return FWhenCondition; }
  void SetWhenCondition(const QString& value);
  // "schema.function" as loaded.
  const QString& GetFunctionName() const { return FFunctionName; }
  void SetFunctionName(const QString& value);
  // The trigger function: the function list of its schema searched by name; null when none.
  TMetaFunction* GetFunction();
  // The columns an UPDATE trigger is limited to (9.0 and later); empty for every column.
  const QStringList& GetUpdateColumns() const { return FUpdateColumns; }
  void SetUpdateColumns(const QStringList& value);
  // The arguments as the property editor shows them: each a quoted literal (quotes doubled),
  // joined by ", ", so that a comma or quote inside a value reads back as part of it.
  QString GetArgumentsText() const;
  // Reads an argument text into the values: outer parentheses off; items apart by ","; an item in
  // single or double quotes is the text between them with each doubled quote read as one; any
  // other item is its trimmed text (numbers, words). An unclosed quote, text after a closing
  // quote, an empty item or a bare item holding a quote raise an error naming the text.
  void SetArgumentsText(const QString& text);
  static QStringList ParseArgumentsText(const QString& text);
  bool IsDeferrable() const { return FDeferrable; }
  bool IsInitiallyDeferred() const { return FInitiallyDeferred; }
  // Catalog facts the framework's trigger has no place for, kept so that a script recreates the
  // trigger as the server holds it: a constraint trigger (deferrable or not), the TRUNCATE event
  // (8.4), the transition tables a statement sees (10) and firing only on a replica ('R') or
  // always ('A') rather than at the origin ('O').
  bool IsConstraintTrigger() const { return FConstraint || FDeferrable; }
  bool HasTruncateEvent() const { return FTruncate; }
  void SetTruncateEvent(bool value);
  const QString& GetOldTableName() const { return FOldTable; }
  const QString& GetNewTableName() const { return FNewTable; }
  QChar GetFiringMode() const { return FFiring; }
  // "ALTER TABLE t\r\n  ENABLE TRIGGER x;" or DISABLE.
  void GetEnableScript(bool enable, QString& text);

  // From 8.1.
  bool SupportsActivation() override { return IsServerVersion(8, 1, 0, 0); }
  void Assign(TObject* source) override;
  // The CREATE TRIGGER text; a switched-off trigger is followed by its DISABLE statement.
  void GetDefinition(QString& text) override;
  // The switch (change detail 6) as ENABLE or DISABLE.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  bool NeedsRecreate() override { return HasChangeDetail(mdChanged); }
  // Unless refreshing, the body goes to the trigger function too.
  void SetBody(const QString& text) override;
  // The edited trigger function is saved first, then the trigger.
  void ApplyChanges() override;
  // "DROP TRIGGER x\r\n  ON t[ CASCADE];"; empty without a table.
  void GetDropScript(QString& text, bool cascade) override;
  void GetDropIfExistsScript(QString& text, bool cascade) override { GetDropScript(text, cascade); }
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  QString Terminator();
  QString Quoted(const QString& name);
  // The function's quoted name; its schema is left out for pg_catalog.
  QString FunctionReference();
  // The function's schema (empty when none) and name, unquoted.
  void SplitFunctionName(QString& schema, QString& name);

  TOwned<TPgTriggerColumns> FColumnList;
  QStringList FArguments;
  QStringList FUpdateColumns;
  QString FWhenCondition;
  QString FFunctionName;
  // The function's schema and name as the catalog gave them, kept while the name is the loaded one.
  QString FFunctionSchema;
  QString FFunctionBareName;
  bool FDeferrable = false;
  bool FInitiallyDeferred = false;
  bool FConstraint = false;
  bool FTruncate = false;
  QString FOldTable;
  QString FNewTable;
  QChar FFiring = u'O';
};

// The arguments of a trigger from the catalog's "tgargs" bytes: tgnargs values, each ending in a
// NUL, taken as they are.
QStringList SplitPgTriggerArguments(const QByteArray& bytes, int count);
