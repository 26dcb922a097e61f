/*
 * Shows and edits the properties of PostgreSQL databases, row-level security policies, collations
 * and rules in the rows of a property grid. Each constructor creates its rows once; the later
 * steps set up choices and visibility, copy the object into the rows, lock what cannot be changed,
 * and write the rows back. These steps run the inherited step first and then do nothing more, or
 * lock their rows, when the object is missing or of another class. SetupRows has to come before
 * LoadProperties, because it fills the lists in which loading selects. What may be edited depends
 * on the server version and on whether the object is new, and saving applies matching conditions.
 */
#include "fruPgDatabaseProperties.h"

#include "fruPgObjectProperties.h"
#include "DBAPgSQLHost.h"
#include "PgDatabase.h"
#include "PgPolicies.h"
#include "PgRules.h"
#include "PgTypes.h"
#include "uCommonFormManager.h"
#include "uException.h"
#include "uLocalizer.h"
#include "ucxStyles.h"
#include "uUnicode.h"

#include <QListWidget>

// ---- TfrmPgDatabaseProperties ----

TfrmPgDatabaseProperties::TfrmPgDatabaseProperties(QWidget* owner) : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgDatabaseProperties"));
  vrAllowConnections = vgProperties->AddEditorRow(PgLocalized("langAllowConnections", "Allow connections"),
                                                  TcxEditorKind::Check, vcAdditional);
  vrConnectionLimit = vgProperties->AddEditorRow(
      PgLocalized("langConnectionLimit", "Connection limit (-1 for no limits)"), TcxEditorKind::Text, vcAdditional);
  vrIsTemplate = vgProperties->AddEditorRow(PgLocalized("langIsTemplate", "Is template"), TcxEditorKind::Check,
                                            vcAdditional);
  vrEncoding = vgProperties->AddEditorRow(PgLocalized("langEncoding", "Encoding"), TcxEditorKind::Combo, vcAdditional);
  vrTemplate = vgProperties->AddEditorRow(PgLocalized("langTemplate", "Template"), TcxEditorKind::Combo, vcAdditional);
  vrTableSpace =
      vgProperties->AddEditorRow(PgLocalized("langTableSpace", "Tablespace"), TcxEditorKind::Combo, vcAdditional);
  vrLocation = vgProperties->AddEditorRow(PgLocalized("langLocation", "Location"), TcxEditorKind::Text, vcAdditional);
  vrLastSystemOID = vgProperties->AddEditorRow(PgLocalized("langLastSystemOID", "Last system OID"),
                                               TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
}

void TfrmPgDatabaseProperties::SetupRows() {
  TfrmPgObjectProperties::SetupRows();
  TPgDatabase* database = GetPgDatabase();
  if (!database) return;
  // Remembered so that ReloadSameObject can tell later whether the database has moved to another
  // server.
  database->GetServerAddress(FServerAddress);
  FServerPort = database->GetPort();
  const bool isNew = database->IsNew();
  const bool v80 = database->AtLeast(8, 0);
  const bool v95 = database->AtLeast(9, 5);
  // Exactly one of the two rows shows: a 7.4 server has the location, 8.0 and later the
  // tablespace. SaveProperties picks the value to write by the same version.
  vrLocation->SetVisible(!v80);
  vrTableSpace->SetVisible(v80);
  vrConnectionLimit->SetVisible(database->AtLeast(8, 1));
  // An existing database shows its template flag on every version, though UpdateEditableRows locks
  // it before 9.5. A new one shows it only where it can be set.
  vrIsTemplate->SetVisible(v95 || !isNew);
  vrAllowConnections->SetVisible(v95 && isNew);
  vrLastSystemOID->SetVisible(!isNew);
  // The choices below serve creation. Encoding, template and tablespace are locked for an existing
  // database, so the server is not asked for them.
  if (!isNew) return;
  TPgHost* host = database->GetPgHost();
  if (!host) return;
  QStringList names;
  host->GetServerEncodings(names);
  SetRowItems(vrEncoding, names);
  host->GetDatabaseNames(names, false);
  SetRowItems(vrTemplate, names);
  if (v80) {
    host->GetTableSpaceNames(names);
    SetRowItems(vrTableSpace, names);
  }
  host->GetUserNames(names);
  SetRowItems(vrOwner, names);
}

// True when the same object now points to another server than the one SetupRows saw. Host names do
// not depend on case, so a change from "DB1" to "db1" on port 5432 gives false, while a change to
// port 5433 gives true.
bool TfrmPgDatabaseProperties::ReloadSameObject() {
  TPgDatabase* database = GetPgDatabase();
  if (!database) return false;
  QString address;
  database->GetServerAddress(address);
  return address.compare(FServerAddress, Qt::CaseInsensitive) != 0 || database->GetPort() != FServerPort;
}

void TfrmPgDatabaseProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  TPgDatabase* database = GetPgDatabase();
  if (!database) return;
  SetRowText(vrEncoding, database->GetEncoding());
  SetRowText(vrTemplate, database->GetTemplate());
  if (!database->IsNew()) {
    SetRowBool(vrIsTemplate, database->GetIsTemplate());
    // A new database has no such OID yet, and SetupRows hides the row for it.
    SetRowText(vrLastSystemOID, QString::number(database->GetLastSystemOID()));
  }
  SetRowText(vrTableSpace, database->GetTableSpace());
  SetRowText(vrLocation, database->GetLocation());
  SetRowText(vrConnectionLimit, QString::number(database->GetConnectionLimit()));
  SetRowBool(vrIsTemplate, database->GetIsTemplate());
  SetRowBool(vrAllowConnections, database->GetAllowConnections());
}

void TfrmPgDatabaseProperties::UpdateEditableRows() {
  TfrmPgObjectProperties::UpdateEditableRows();
  TPgDatabase* database = GetPgDatabase();
  if (!database) return;
  const bool writable = !GetReadOnly();
  const bool isNew = database->IsNew();
  // These are fixed when the database is created, so they open for a new one only. SaveProperties
  // writes them under the same condition.
  for (TcxEditorRow* row : {vrEncoding, vrTemplate, vrTableSpace, vrLocation})
    SetEditorRowEditable(row, writable && isNew);
  // The flag can be changed on an existing database too, so the version alone decides here,
  // whereas allowing connections also needs a new database.
  SetEditorRowEditable(vrIsTemplate, writable && database->AtLeast(9, 5));
  SetEditorRowEditable(vrAllowConnections, writable && isNew && database->AtLeast(9, 5));
  SetEditorRowEditable(vrConnectionLimit, writable);
  SetEditorRowEditable(vrLastSystemOID, false);
}

bool TfrmPgDatabaseProperties::IsInputValid() {
  if (!TfrmPgObjectProperties::IsInputValid()) return false;
  // Before 8.1 the row is hidden and its value is not saved, so its text must not block the input.
  if (!vrConnectionLimit->IsVisible()) return true;
  bool ok = true;
  const QString text = GetRowText(vrConnectionLimit).trimmed();
  // toInt returns 0 for text that is no number, and 0 passes the comparison; ok is therefore read
  // after the call, which the order of && guarantees. "abc" gives 0 with ok false and is refused,
  // "-2" fails the comparison, and "-1", "20" and an empty text are accepted.
  if (!text.isEmpty()) ok = text.toInt(&ok) >= -1 && ok;
  return ok;
}

void TfrmPgDatabaseProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  TPgDatabase* database = GetPgDatabase();
  if (!database) return;
  const bool isNew = database->IsNew();
  if (isNew) {
    database->SetEncoding(GetRowText(vrEncoding));
    database->SetTemplate(GetRowText(vrTemplate));
    // A server takes one or the other, by the version that also decides which row is visible.
    if (database->AtLeast(8, 0)) database->SetTableSpace(GetRowText(vrTableSpace));
    else database->SetLocation(GetRowText(vrLocation));
  }
  if (database->AtLeast(8, 1)) {
    const QString text = GetRowText(vrConnectionLimit).trimmed();
    bool ok = true;
    // An empty text means no limit and becomes -1. ok stays true in that case, because toInt is
    // not called.
    const int limit = text.isEmpty() ? -1 : text.toInt(&ok);
    // The same range as in IsInputValid, checked again so that a bad value raises an error with
    // the text typed and does not reach SetConnectionLimit.
    if (!ok || limit < -1)
      throw EConvertError(PgLocalized("langInvalidConnectionLimit", "\"%s\" is no valid connection limit.")
                              .replace(QStringLiteral("%s"), text));
    database->SetConnectionLimit(limit);
  }
  if (database->AtLeast(9, 5)) {
    database->SetIsTemplate(GetRowBool(vrIsTemplate));
    if (isNew) database->SetAllowConnections(GetRowBool(vrAllowConnections));
  }
}

// ---- TfrmPgRLSPolicyProperties ----

TfrmPgRLSPolicyProperties::TfrmPgRLSPolicyProperties(QWidget* owner) : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgRLSPolicyProperties"));
  vrIsPermissive = vgProperties->AddEditorRow(PgLocalized("langType", "Type"), TcxEditorKind::Combo, vcAdditional);
  vrCommand = vgProperties->AddEditorRow(PgLocalized("langCommand", "Command"), TcxEditorKind::Combo, vcAdditional);
  vrRoles = vgProperties->AddEditorRow(PgLocalized("langRoles", "Roles"), TcxEditorKind::Popup, vcAdditional);
  vrUsingExpression = vgProperties->AddEditorRow(PgLocalized("langUsingExpression", "Using expression"),
                                                 TcxEditorKind::ButtonEdit, vcAdditional);
  vrCheckExpression = vgProperties->AddEditorRow(PgLocalized("langCheckExpression", "Check expression"),
                                                 TcxEditorKind::ButtonEdit, vcAdditional);
  BindRowChanges();
  vrIsPermissive->Properties()->DropDownListStyle = true;
  // The position carries the meaning: 0 is permissive and 1 restrictive, both when loading and
  // when saving. The captions may be translated, but their order must stay.
  SetRowItems(vrIsPermissive, {PgLocalized("langPermissive", "Permissive"), PgLocalized("langRestrictive", "Restrictive")});
  vrCommand->Properties()->DropDownListStyle = true;
  QStringList commands;
  // The row's index is cast to TPgPolicyCommand and back, so the names must come in the order of
  // the enum's values.
  TPgRLSPolicy::GetCommandNames(commands);
  SetRowItems(vrCommand, commands);
  vrCommand->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { vrCommandEditPropertiesEditValueChanged(); };
  vrUsingExpression->Properties()->OnButtonClick = [this](TcxEditorRow*) {
    vrUsingExpressionEditPropertiesButtonClick();
  };
  vrCheckExpression->Properties()->OnButtonClick = [this](TcxEditorRow*) {
    vrCheckExpressionEditPropertiesButtonClick();
  };
  FRoleList = new QListWidget(this);
  FRoleList->setObjectName(QStringLiteral("lstRoles"));
  // The row's text is for display only. Saving reads the check marks through CheckedRoles and does
  // not split the text again, so a comma within a role name does no harm there.
  SetRowPopupControl(vrRoles, FRoleList, {}, [this](TcxPopupEdit*) {
    vgProperties->CommitValue(vrRoles, CheckedRoles().join(u','));
  });
}

TPgRLSPolicy* TfrmPgRLSPolicyProperties::GetPolicy() const {
  return dynamic_cast<TPgRLSPolicy*>(GetObject());
}

// Names come in list order: "public" first, then the roles as the query sorted them.
QStringList TfrmPgRLSPolicyProperties::CheckedRoles() const {
  QStringList names;
  for (int i = 0; i < FRoleList->count(); ++i)
    if (FRoleList->item(i)->checkState() == Qt::Checked) names << FRoleList->item(i)->text();
  return names;
}

// Packs the check marks into bits, bit i for list row i: with rows 0 and 2 checked the value is 1
// + 4 = 5. The bits refer to positions, so a value has meaning only for the list as it is filled
// now and must not be kept across SetupRows.
quint64 TfrmPgRLSPolicyProperties::GetRolesValue() const {
  quint64 value = 0;
  for (int i = 0; i < FRoleList->count() && i < 64; ++i)
    if (FRoleList->item(i)->checkState() == Qt::Checked) value |= quint64(1) << i;
  return value;
}

// The reverse of GetRolesValue: 5 checks rows 0 and 2 and unchecks the others. The row text is
// then rebuilt from the marks, so both show the same roles.
void TfrmPgRLSPolicyProperties::SetRolesValue(quint64 value) {
  for (int i = 0; i < FRoleList->count(); ++i)
    FRoleList->item(i)->setCheckState(i < 64 && (value >> i) & 1 ? Qt::Checked : Qt::Unchecked);
  SetRowText(vrRoles, CheckedRoles().join(u','));
}

void TfrmPgRLSPolicyProperties::SetupRows() {
  TfrmPgObjectProperties::SetupRows();
  TPgRLSPolicy* policy = GetPolicy();
  // Restrictive policies exist from PostgreSQL 10 on; before that there is nothing to choose.
  vrIsPermissive->SetVisible(policy && policy->IsServerVersion(10, 0, 0, 0));
  // PUBLIC stands first: a policy for everyone keeps it when saved.
  FRoleList->clear();
  QStringList names{QStringLiteral("public")};
  if (TPgDatabase* database = GetPgDatabase())
    if (TPgHost* host = database->GetPgHost(); host && database->GetConnected()) {
      // Without a host or an open connection the query is not run, and the list holds "public"
      // alone.
      QStringList roles;
      host->LoadValueList(QStringLiteral("SELECT rolname AS value FROM pg_roles ORDER BY rolname"), roles);
      names += roles;
    }
  // Refilling the list loses the earlier marks. Each row starts unchecked, and LoadProperties has
  // to follow to mark the policy's roles.
  for (const QString& name : names) {
    auto* item = new QListWidgetItem(name, FRoleList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

void TfrmPgRLSPolicyProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  TPgRLSPolicy* policy = GetPolicy();
  if (!policy) return;
  SetRowItemIndex(vrIsPermissive, policy->IsPermissive() ? 0 : 1);
  SetRowItemIndex(vrCommand, int(policy->GetCommand()));
  SetRowText(vrUsingExpression, policy->GetUsingExpression());
  SetRowText(vrCheckExpression, policy->GetCheckExpression());
  // Role names compare as the server stores them: a quoted mixed-case role is a role of its own.
  quint64 value = 0;
  const QStringList& roles = policy->GetRoles();
  for (int i = 0; i < FRoleList->count() && i < 64; ++i)
    if (roles.contains(FRoleList->item(i)->text())) value |= quint64(1) << i;
  SetRolesValue(value);
}

// Follows PostgreSQL's rules for policies: INSERT has only a check expression, SELECT and DELETE
// have only a using expression, and the other commands take both.
void TfrmPgRLSPolicyProperties::UpdateExpressionRows() {
  const bool writable = !GetReadOnly();
  // With nothing selected the index is -1, which is no value of the enum; qMax turns it into 0,
  // the first command.
  const auto command = TPgPolicyCommand(qMax(0, GetRowItemIndex(vrCommand)));
  SetEditorRowEditable(vrUsingExpression, writable && command != TPgPolicyCommand::Insert);
  SetEditorRowEditable(vrCheckExpression,
                       writable && command != TPgPolicyCommand::Select && command != TPgPolicyCommand::Delete);
}

void TfrmPgRLSPolicyProperties::UpdateEditableRows() {
  TfrmPgObjectProperties::UpdateEditableRows();
  TPgRLSPolicy* policy = GetPolicy();
  const bool writable = !GetReadOnly();
  const bool isNew = policy && policy->IsNew();
  // PostgreSQL can alter a policy's roles and expressions but not its type or command, so these
  // two open for a new policy only.
  SetEditorRowEditable(vrIsPermissive, writable && isNew);
  SetEditorRowEditable(vrCommand, writable && isNew);
  SetEditorRowEditable(vrRoles, writable);
  // The expression rows depend on the command as well, so their rule stands in one place and is
  // shared with the handler for a changed command.
  UpdateExpressionRows();
}

void TfrmPgRLSPolicyProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  TPgRLSPolicy* policy = GetPolicy();
  if (!policy) return;
  const auto command = TPgPolicyCommand(qMax(0, GetRowItemIndex(vrCommand)));
  if (policy->IsNew()) {
    // Anything but index 1 counts as permissive, including no selection. A server before 10, where
    // the row is hidden, thus gets the default kind.
    policy->SetPermissive(GetRowItemIndex(vrIsPermissive) != 1);
    policy->SetCommand(command);
  }
  // An expression the command does not take is left as it is in the object. If a check expression
  // is typed and the command then switched to SELECT, the text may still stand in the locked row,
  // but it is not written.
  if (command != TPgPolicyCommand::Insert) policy->SetUsingExpression(GetRowText(vrUsingExpression));
  if (command != TPgPolicyCommand::Select && command != TPgPolicyCommand::Delete)
    policy->SetCheckExpression(GetRowText(vrCheckExpression));
  policy->SetRoles(CheckedRoles());
}

void TfrmPgRLSPolicyProperties::vrCommandEditPropertiesEditValueChanged() {
  // The edit is posted first, so that UpdateExpressionRows reads the command just chosen and not
  // the one before it.
  PostEditor();
  UpdateExpressionRows();
}

void TfrmPgRLSPolicyProperties::vrUsingExpressionEditPropertiesButtonClick() {
  EditRowText(this, vrUsingExpression, PgLocalized("langUsingExpression", "Using expression"));
}

void TfrmPgRLSPolicyProperties::vrCheckExpressionEditPropertiesButtonClick() {
  EditRowText(this, vrCheckExpression, PgLocalized("langCheckExpression", "Check expression"));
}

// ---- TfrmPgCollationProperties ----

TfrmPgCollationProperties::TfrmPgCollationProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgCollationProperties"));
  // The captions are PostgreSQL's own option names and are therefore not translated.
  vrLCCollate = vgProperties->AddEditorRow(QStringLiteral("LC_COLLATE"), TcxEditorKind::Text, vcAdditional);
  vrLCCType = vgProperties->AddEditorRow(QStringLiteral("LC_CTYPE"), TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
}

TPgCollation* TfrmPgCollationProperties::GetCollation() const {
  return dynamic_cast<TPgCollation*>(GetObject());
}

void TfrmPgCollationProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TPgCollation* collation = GetCollation();
  if (!collation) return;
  SetRowText(vrLCCollate, collation->GetCollate());
  SetRowText(vrLCCType, collation->GetCType());
}

void TfrmPgCollationProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  TPgCollation* collation = GetCollation();
  // A missing collation locks both rows. Otherwise the object itself decides through CanModify,
  // and SaveProperties asks it again before writing.
  const bool editable = !GetReadOnly() && collation && collation->CanModify();
  SetEditorRowEditable(vrLCCollate, editable);
  SetEditorRowEditable(vrLCCType, editable);
}

void TfrmPgCollationProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TPgCollation* collation = GetCollation();
  if (!collation || !collation->CanModify()) return;
  collation->SetCollate(GetRowText(vrLCCollate));
  collation->SetCType(GetRowText(vrLCCType));
}

// ---- TfrmPgRuleProperties ----

TfrmPgRuleProperties::TfrmPgRuleProperties(QWidget* owner) : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgRuleProperties"));
  vrEvent = vgProperties->AddEditorRow(PgLocalized("langEvent", "Event"), TcxEditorKind::Combo, vcAdditional);
  vrInstead = vgProperties->AddEditorRow(PgLocalized("langInstead", "Instead"), TcxEditorKind::Check, vcAdditional);
  vrCondition = vgProperties->AddEditorRow(PgLocalized("langCondition", "Condition"), TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
  vrEvent->Properties()->DropDownListStyle = true;
}

TMetaRule* TfrmPgRuleProperties::GetRule() const {
  return dynamic_cast<TMetaRule*>(GetObject());
}

void TfrmPgRuleProperties::SetupRows() {
  TfrmPgObjectProperties::SetupRows();
  // The event travels as text: these names are the choices, GetEventAsString supplies the one to
  // show, and SetEventAsString takes the chosen one back. The three have to agree on the spelling.
  SetRowItems(vrEvent, TMetaRule::GetEventNames());
}

void TfrmPgRuleProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  // GetRule accepts any TMetaRule, but loading and saving need a TPgRule. For a rule of another
  // class the rows added here stay unfilled and nothing is written from them.
  auto* rule = dynamic_cast<TPgRule*>(GetRule());
  if (!rule) return;
  QString event;
  rule->GetEventAsString(event);
  SetRowText(vrEvent, event);
  SetRowBool(vrInstead, rule->IsInstead());
  SetRowText(vrCondition, rule->GetCondition());
}

bool TfrmPgRuleProperties::IsInputValid() {
  // A rule cannot do without an event, so blank text is refused, while the condition may stay
  // empty.
  return TfrmPgObjectProperties::IsInputValid() && !GetRowText(vrEvent).trimmed().isEmpty();
}

void TfrmPgRuleProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  auto* rule = dynamic_cast<TPgRule*>(GetRule());
  if (!rule) return;
  rule->SetEventAsString(GetRowText(vrEvent));
  rule->SetCondition(GetRowText(vrCondition));
  rule->SetInstead(GetRowBool(vrInstead));
}
