/*
 * Turns a row-level security policy into CREATE, ALTER and DROP statements and fills it from a
 * catalog row. Loading writes the fields directly, while the setters for roles and the two
 * expressions first report a change detail through PropertyChanged. GetAlterPropertyScript then
 * turns such a detail into one statement, using the field's current value. In both CREATE and
 * ALTER the command decides whether a USING or a WITH CHECK clause may appear. The command and the
 * permissive mode have no change detail, because ALTER POLICY cannot change them.
 */
#include "PgPolicies.h"

#include "ModifyList.h"
#include "PgDisplayProperties.h"
#include "PgSQLTextUtils.h"
#include "StringProcs.h"

namespace {

// Indexed by the numeric value of TPgPolicyCommand, so the order must match the enum.
// SetCommandText walks a fixed five entries, so a new keyword needs a change there too.
const char* const kCommandKeywords[] = {"ALL", "SELECT", "INSERT", "UPDATE", "DELETE"};

// The role list of a policy for PUBLIC as the catalog reports it.
const QString kPublicRole = QStringLiteral("public");

}  // namespace

TVGDisplayPropertiesClass TPgRLSPolicy::TClassMethods::GetDisplayPropertiesClass() const {
  return TPgRLSPolicyDisplayProperties::ClassRef();
}

QString TPgRLSPolicy::GetCommandText() const {
  return QString::fromLatin1(kCommandKeywords[static_cast<int>(FCommand)]);
}

// Starts from All, which stays when no keyword matches. The text " update " is trimmed, matches
// index 3 and gives Update.
void TPgRLSPolicy::SetCommandText(const QString& text) {
  FCommand = TPgPolicyCommand::All;
  for (int i = 0; i < 5; ++i)
    if (text.trimmed().compare(QLatin1String(kCommandKeywords[i]), Qt::CaseInsensitive) == 0)
      FCommand = static_cast<TPgPolicyCommand>(i);
}

void TPgRLSPolicy::GetCommandNames(QStringList& strings) {
  strings.clear();
  for (const char* keyword : kCommandKeywords) strings << QString::fromLatin1(keyword);
}

// PropertyChanged runs before the assignment, so it still meets the old roles; the two expression
// setters keep the same order.
void TPgRLSPolicy::SetRoles(const QStringList& roles) {
  if (SameStringLists(FRoles, roles, false)) return;
  PropertyChanged(pdPolicyRoles);
  FRoles = roles;
}

void TPgRLSPolicy::SetUsingExpression(const QString& text) {
  if (text == FUsingExpression) return;
  PropertyChanged(pdPolicyUsing);
  FUsingExpression = text;
}

void TPgRLSPolicy::SetCheckExpression(const QString& text) {
  if (text == FCheckExpression) return;
  PropertyChanged(pdPolicyCheck);
  FCheckExpression = text;
}

// A source of another class gets only the base copy. Roles and expressions go through their
// setters, so a difference is recorded as a change, while command and mode are copied without a
// record.
void TPgRLSPolicy::Assign(TObject* source) {
  TMetaRLSPolicy::Assign(source);
  auto* other = dynamic_cast<TPgRLSPolicy*>(source);
  if (!other || other == this) return;
  FCommand = other->FCommand;
  SetRoles(other->FRoles);
  SetUsingExpression(other->FUsingExpression);
  SetCheckExpression(other->FCheckExpression);
  FPermissive = other->FPermissive;
}

QString TPgRLSPolicy::Target() {
  TMetaObject* table = GetParentObject();
  return QStringLiteral("%1 ON %2").arg(GetDisplayName(0), table ? table->GetDisplayName(1) : QString());
}

// The roles public and App User give: public, "App User".
QString TPgRLSPolicy::RoleListText() {
  TMetaDatabase* database = GetDatabase();
  QStringList names;
  for (const QString& role : FRoles) {
    // The loaded PUBLIC marker is the keyword, not a role of that name (none can exist).
    if (role == kPublicRole || !database)
      names << role;
    else
      names << database->QuoteIdentifier(role);
  }
  return names.join(QStringLiteral(", "));
}

QString TPgRLSPolicy::Terminator() {
  QString text = QStringLiteral(";");
  if (TMetaDatabase* database = GetDatabase()) database->GetStatementTerminator(text);
  return text;
}

// Clauses follow the order PostgreSQL's grammar fixes: AS, FOR, TO, USING, WITH CHECK. Defaults
// are left out, so a permissive policy for all commands and PUBLIC shows only its expressions. An
// INSERT policy gets no USING even if an expression is held, since there is no existing row to
// filter.
void TPgRLSPolicy::GetDefinition(QString& text) {
  const QString indent = QStringLiteral("\r\n  ");
  text = QStringLiteral("CREATE POLICY ") + Target();
  if (!FPermissive) text += indent + QStringLiteral("AS RESTRICTIVE");
  if (FCommand != TPgPolicyCommand::All) text += indent + QStringLiteral("FOR ") + GetCommandText();
  if (!FRoles.isEmpty()) text += indent + QStringLiteral("TO ") + RoleListText();
  if (!FUsingExpression.trimmed().isEmpty() && WritesUsing())
    text += indent + QStringLiteral("USING (%1)").arg(FUsingExpression);
  if (!FCheckExpression.trimmed().isEmpty() && WritesCheck())
    text += indent + QStringLiteral("WITH CHECK (%1)").arg(FCheckExpression);
  text += Terminator();
}

// An empty role list must be spelled PUBLIC here, because leaving out TO would keep the old roles.
// A clause the command does not take leaves the text empty, so no statement is written.
void TPgRLSPolicy::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  QString clause;
  switch (item->Detail) {
    case pdPolicyRoles:
      clause = QStringLiteral("TO ") + (FRoles.isEmpty() ? QStringLiteral("PUBLIC") : RoleListText());
      break;
    case pdPolicyUsing:
      if (WritesUsing()) clause = QStringLiteral("USING (%1)").arg(FUsingExpression);
      break;
    case pdPolicyCheck:
      if (WritesCheck()) clause = QStringLiteral("WITH CHECK (%1)").arg(FCheckExpression);
      break;
    default:
      TMetaRLSPolicy::GetAlterPropertyScript(item, text);
      return;
  }
  if (clause.isEmpty()) return;
  text = QStringLiteral("ALTER POLICY ") + Target() + QStringLiteral("\r\n  ") + clause + Terminator();
}

void TPgRLSPolicy::GetDropScript(QString& text, bool) {
  text = QStringLiteral("DROP POLICY ") + Target();
}

void TPgRLSPolicy::GetDropIfExistsScript(QString& text, bool) {
  text = QStringLiteral("DROP POLICY IF EXISTS ") + Target();
}

void TPgRLSPolicy::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaRLSPolicy::LoadFromQuery(query, flags);
  SetCommandText(query->GetString(QStringLiteral("policy_command")));
  FRoles = ParseArrayText(query->GetString(QStringLiteral("policy_roles")));
  FUsingExpression = query->GetString(QStringLiteral("policy_using_expression"));
  FCheckExpression = query->GetString(QStringLiteral("policy_check_expression"));
  // Restrictive policies exist from 10.0 on. For older servers the test short-circuits, the column
  // is not read and the policy counts as permissive, which keeps AS RESTRICTIVE out of its script.
  FPermissive = !IsServerVersion(10, 0, 0, 0) || query->GetBooleanDef(QStringLiteral("is_permissive"), true);
}
