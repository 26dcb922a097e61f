#pragma once
// The rewrite rules of PostgreSQL tables and views (TPgRule). The server keeps a rule only as its
// reconstructed definition (pg_get_ruledef); the rule reads that text back into its event, its
// condition, its INSTEAD flag and its action, lets the action be edited as an SQL body, and writes
// CREATE [OR REPLACE] RULE and DROP RULE. A view's own "_RETURN" rule is a system rule: it is never
// scripted and cannot be dropped.
//
// Rule, table and schema names reach scripts as quoted identifiers; the condition and the action
// are the server's own texts and are written as they stand. Blanks inside quoted literals and
// names of the definition are kept as the server wrote them.
//
// Usage:
//   rule->LoadRow(query, rfRows);    // "CREATE RULE r AS ON INSERT TO s.t DO INSTEAD NOTHING;"
//   QString sql; rule->GetDefinition(sql);
//   // CREATE OR REPLACE RULE "r" AS ON INSERT TO s.t \r\nDO INSTEAD NOTHING;
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "MetaContainerInterfaces.h"

class TPgRule : public TMetaRule, public IBodyContainer {
 public:
  struct TClassMethods : TMetaRule::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TPgRule, TMetaRule)
 public:
  explicit TPgRule(TVGObject* parent = nullptr);

  bool IsInstead() const { return FInstead; }
  // Records a change when the flag differs.
  void SetInstead(bool value);
  // The condition without the word WHERE.
  const QString& GetCondition() const { return FCondition; }
  // Records a change when the text differs.
  void SetCondition(const QString& value);
  // The action; a new rule does NOTHING.
  const QString& GetAction() const { return FAction; }
  void SetAction(const QString& value) { SetQueryText(value); }
  // Reads event-less parts of a server definition ("CREATE RULE r AS ON INSERT TO t WHERE c DO
  // INSTEAD (a)") into the condition, the INSTEAD flag and the action; ERuleDefinitionError
  // "Bad definition of rule '<rule>' for table '<table>'." when it does not have that shape.
  void ParseDefinition(const QString& definition);

  // --- IBodyContainer: the body is the action.
  void GetQueryText(QString& text) override { text = FAction; }
  // Records change detail 8 when the text differs.
  void SetQueryText(const QString& text) override;
  // "Definition".
  void GetQueryTextCaption(QString& text) override;
  bool IsDefinitionAvailable() override { return true; }
  void ResetQueryText() override {}
  bool HasBodyOptions() override { return false; }

  void Assign(TObject* source) override;
  // Only while new: the server cannot rename a rule.
  bool CanRename() override { return IsNew(); }
  bool CanDrop() override { return !IsSystem(); }
  // 7.3 and later: the rule's name is "_RETURN"; older servers: it begins with "_RET".
  bool IsSystem() override;
  // CREATE OR REPLACE RULE (CREATE RULE before 7.3).
  void GetDefinition(QString& text) override;
  // The CREATE OR REPLACE statement once for every change but the comment's (nothing before 7.3).
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // "DROP RULE r ON t[ CASCADE];" (before 7.3 "DROP RULE r;").
  void GetDropScript(QString& text, bool cascade) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  bool AtLeast73() { return IsServerVersion(7, 3, 0, 0); }
  // The table's name in the message of a bad definition.
  QString TableName();

  bool FInstead = false;
  QString FCondition;
  QString FAction;
};

VG_DECLARE_EXCEPTION(ERuleDefinitionError, Exception);
