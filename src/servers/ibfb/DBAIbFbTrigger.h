#pragma once
// The trigger of a Firebird table or view (TIbFbTrigger) with its timing (TIbFbTriggerType) and its
// list (TIbFbTriggers). A trigger reads itself from the table-trigger query of the catalog query
// manager (T_TYPE for timing and events, T_POSITION, T_BODY, T_IS_INACTIVE, T_IS_SYSTEM, IS_VALID),
// writes CREATE TRIGGER and ALTER TRIGGER in a SET TERM block whose terminator the text does not
// hold, switches itself active or inactive, and tells the dependency queries its name and type code.
//
// Usage:
//   trigger->SetActive(false);
//   QString sql; trigger->GetAlterScript(sql);   // ALTER TRIGGER "T_BI" INACTIVE;
//
// Names reach scripts quoted by the database; the body is the server's own text.
// Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"
#include "IbFbDependencies.h"

// The comment of a trigger for servers before 2.0, which have no COMMENT ON: an UPDATE of
// RDB$TRIGGERS under a comment line naming the trigger.
QString IbFbTriggerCommentUpdate(TMetaObject* trigger);

// Odd trigger types fire before, even ones after the event.
class TIbFbTriggerType : public TMetaTriggerType {
  VG_OBJECT(TIbFbTriggerType, TMetaTriggerType)
 public:
  using TMetaTriggerType::TMetaTriggerType;
  // With "T_TYPE" in the row: odd BEFORE, even AFTER (0 when it is no number).
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TIbFbTrigger : public TMetaTrigger, public IFirebirdDependency, public IBodyContainer {
  VG_OBJECT(TIbFbTrigger, TMetaTrigger)
 public:
  using TMetaTrigger::TMetaTrigger;

  int GetPosition() const { return FPosition; }
  // Records a property change when the value differs.
  void SetPosition(int value);
  bool IsValid() const { return FValid; }
  // "BEGIN\r\n  |/* Trigger text */\r\nEND" on Firebird, with POST_EVENT '<name>'; on InterBase: "|"
  // marks where the editor puts the caret.
  void GetDefaultBody(QString& text);
  // The CREATE (or, without asCreate, ALTER) TRIGGER statement, in a SET TERM block with setTerm.
  void BuildTriggerScript(bool setTerm, bool asCreate, QString& text);
  // "ALTER TRIGGER <name> ACTIVE;" or INACTIVE.
  void GetActivateStatement(bool active, QString& text);

  // Name, table and timing; the system and active flags and the validity; with details the
  // events, the position and the body (without its AS keyword, blank lines and blanks trimmed).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override { BuildTriggerScript(true, true, text); }
  // A body or property change: the ALTER statement (covering the active flag); the active flag
  // alone: the activation statement.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // COMMENT ON from 2.0; before, an UPDATE of RDB$TRIGGERS.
  void GetCommentStatement(QString& text) override;
  bool CanRename() override { return TMetaTrigger::CanRename() && IsNew(); }
  bool RecreateOnRename() override { return true; }
  bool IsGrantee() override { return true; }
  bool HasOwner() override { return false; }
  bool CanChangeOwner() override { return false; }
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;
  // The unqualified display name.
  QString GetDisplayName(int mode) override;
  // "<table>_Trigger<nn>", unique among the triggers of the database (trigger names are one namespace
  // there); a new trigger without a body then gets the default body, without its caret mark.
  void AssignDefaultName() override;
  void Assign(TObject* source) override;

  // IFirebirdDependency: type code 2 both ways.
  QString GetDependencyName() override { return GetName(); }
  int GetDependencyTypeCode(bool) override { return fbdTrigger; }
  void AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) override;

  // IBodyContainer: the trigger's body.
  void GetQueryText(QString& text) override { GetBody(text); }
  void SetQueryText(const QString& text) override { SetBody(text); }
  void GetQueryTextCaption(QString& text) override { GetBodyCaption(text); }
  bool IsDefinitionAvailable() override { return true; }
  void ResetQueryText() override;
  bool HasBodyOptions() override { return false; }

 private:
  int FPosition = 0;
  bool FValid = true;
};

// New triggers are named after their table.
class TIbFbTriggers : public TMetaTriggers {
  VG_OBJECT(TIbFbTriggers, TMetaTriggers)
 public:
  using TMetaTriggers::TMetaTriggers;
  int GetNameGenerationKind() override { return 1; }
};
