#pragma once
// The row-level security policies of a PostgreSQL table (TPgRLSPolicy), read by the policies
// query of the catalog query manager (9.5 and later). A policy names the command it applies to,
// the roles it binds (none: PUBLIC), the USING filter for existing rows and the WITH CHECK test for
// new rows, and on 10.0 and later whether it is permissive or restrictive. It is written as
// CREATE POLICY, changed with ALTER POLICY (roles, USING, WITH CHECK) and dropped with DROP POLICY.
// Whether row-level security is enabled or forced is a property of the table, not of a policy.
//
// Policy, table and role names reach scripts as quoted identifiers; the expressions are the
// server's own texts and are written as they stand.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"

#include <QStringList>

// The commands a policy applies to, in the order of their keywords.
enum class TPgPolicyCommand : quint8 { All, Select, Insert, Update, Delete };

// Change details of a policy.
enum : int { pdPolicyRoles = 1001, pdPolicyUsing = 1002, pdPolicyCheck = 1003 };

class TPgRLSPolicy : public TMetaRLSPolicy {
 public:
  struct TClassMethods : TMetaRLSPolicy::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TPgRLSPolicy, TMetaRLSPolicy)
 public:
  using TMetaRLSPolicy::TMetaRLSPolicy;

  TPgPolicyCommand GetCommand() const { return FCommand; }
  void SetCommand(TPgPolicyCommand value) { FCommand = value; }
  // The command's keyword ("ALL", "SELECT", "INSERT", "UPDATE", "DELETE").
  QString GetCommandText() const;
  // The command of the keyword compared without case; ALL for any other text.
  void SetCommandText(const QString& text);
  // The five keywords in command order.
  static void GetCommandNames(QStringList& strings);

  // The role names; empty means PUBLIC.
  const QStringList& GetRoles() const { return FRoles; }
  // Records a roles change when the new list names other roles (order not significant).
  void SetRoles(const QStringList& roles);
  const QString& GetUsingExpression() const { return FUsingExpression; }
  void SetUsingExpression(const QString& text);
  const QString& GetCheckExpression() const { return FCheckExpression; }
  void SetCheckExpression(const QString& text);
  bool IsPermissive() const { return FPermissive; }
  void SetPermissive(bool value) { FPermissive = value; }

  void Assign(TObject* source) override;
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetDropIfExistsScript(QString& text, bool cascade) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("POLICY"); }
  bool SupportsDependencies() override { return false; }

 private:
  // "<policy> ON <table>".
  QString Target();
  // The roles as quoted identifiers joined by ", "; the PUBLIC marker stays a keyword.
  QString RoleListText();
  bool WritesUsing() const { return FCommand != TPgPolicyCommand::Insert; }
  bool WritesCheck() const {
    return FCommand != TPgPolicyCommand::Select && FCommand != TPgPolicyCommand::Delete;
  }
  QString Terminator();

  TPgPolicyCommand FCommand = TPgPolicyCommand::All;
  QStringList FRoles;
  QString FUsingExpression;
  QString FCheckExpression;
  bool FPermissive = true;
};
