/*
 * Shows and edits the properties of PostgreSQL roles, users, groups, tablespaces, languages and
 * sequences, and supplies the helpers that the other PostgreSQL frames share. Each frame adds its
 * rows in the constructor, adapts them to the object in SetupRows, fills them in LoadProperties,
 * opens or locks them in UpdateEditableRows and writes them to the object in SaveProperties, with
 * the inherited step run first each time. IsInputValid applies the number rules beforehand, and
 * SaveProperties parses again and throws EConvertError on text it cannot take. The registration at
 * the end makes the frames known by class name.
 */
#include "fruPgObjectProperties.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "PgDatabase.h"
#include "PgOperators.h"
#include "PgRoles.h"
#include "PgRoutines.h"
#include "PgServer.h"
#include "fruPgDatabaseProperties.h"
#include "fruPgFieldProperties.h"
#include "fruPgForeignDataProperties.h"
#include "fruPgProfileProperties.h"
#include "fruPgRoutineProperties.h"
#include "fruPgTableProperties.h"
#include "fruPgTypeProperties.h"
#include "uCommonFormManager.h"
#include "uException.h"
#include "uLocalizer.h"
#include "uUnicode.h"
#include "ucxStyles.h"

namespace {

// "schema.name" split at its last dot outside double quotes; the name alone without a schema.
void SplitQualifiedName(const QString& text, QString& schema, QString& name) {
  // Quotes only toggle the state and stay in the result. For "my.schema".handler the dot at index
  // 3 is inside quotes and is skipped, the one at index 11 splits, giving the schema "my.schema"
  // with its quotes and the name handler. A doubled quote toggles twice and so changes nothing.
  bool quoted = false;
  int dot = -1;
  for (int i = 0; i < text.size(); ++i) {
    if (text.at(i) == u'"') quoted = !quoted;
    else if (text.at(i) == u'.' && !quoted) dot = i;
  }
  // Without a dot the index stays -1, so the schema is empty and mid(0) takes the whole text as
  // the name. Both outputs are assigned on every call, so callers may reuse their variables.
  schema = dot < 0 ? QString() : text.left(dot).trimmed();
  name = text.mid(dot + 1).trimmed();
}

}  // namespace

// Both arguments are read as Latin-1, so a literal with characters outside that set would come out
// garbled.
QString PgLocalized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(key), QString::fromLatin1(text));
}

void SetRowItems(TcxEditorRow* row, const QStringList& items) {
  TcxEditProperties* p = row->Properties();
  // Clearing first lets a frame call this on each setup without doubling the items.
  p->ClearItems();
  for (const QString& item : items) p->AddItem(item);
}

void EditRowText(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QString& caption) {
  TCommonFormManager* manager = GetFormManager();
  if (!manager) return;
  // Text still being typed in the cell is posted first; otherwise the large editor would open with
  // the older value.
  frame->PostEditor();
  QString text = frame->GetRowText(row);
  // The editor changes the local copy, and the row takes it only on a true answer. CommitValue
  // followed by PostEditor then passes it on the way an edit in the grid would go.
  if (!manager->ExecuteTextEditor(text, false, caption, 0, 0)) return;
  frame->Grid()->CommitValue(row, text);
  frame->PostEditor();
}

// ---- TfrmPgObjectProperties ----

TfrmPgObjectProperties::TfrmPgObjectProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgObjectProperties"));
}

// Null when the frame has no database or the database is of another kind.
TPgDatabase* TfrmPgObjectProperties::GetPgDatabase() const {
  return dynamic_cast<TPgDatabase*>(GetDatabase());
}

void TfrmPgObjectProperties::FillTableSpaceRow(TcxEditorRow* row, bool editable) {
  TMetaDatabase* database = GetDatabase();
  auto* server = database ? dynamic_cast<TMetaServer*>(database->GetServer()) : nullptr;
  // The row is left as it is when the server has no tablespaces or keeps no list of them.
  if (!server || !server->HasTableSpaces() || !server->GetTableSpaces()) return;
  TMetaObjectList* list = server->GetTableSpaces();
  FillComboRow(
      row, false,
      [list](TWideStrings* items) {
        items->Clear();
        list->GetNames(items);
      },
      QString(), QString(), editable);
}

void FillServerOwnerRow(TfrmObjectProperties* frame) {
  TMetaDatabase* database = frame->GetDatabase();
  // Steps in only when the database keeps no user list of its own; in that case the owners come
  // from the server, where PostgreSQL roles belong.
  if (!database || database->GetUsers()) return;
  auto* server = dynamic_cast<TMetaServer*>(database->GetServer());
  TMetaObjectList* users = server ? server->GetUsers() : nullptr;
  if (!users) return;
  // An empty list is taken as not loaded yet and is read once here, but only over an open
  // connection. Without one the owner row offers what the list already holds.
  if (users->GetCount() == 0 && database->GetConnected()) users->Refresh(rfRows, TMetadataFilter());
  frame->FillObjectListRow(frame->vrOwner, users, true, frame->IsNewObject(), QString(), QString(), false, false,
                           [frame](TVGObject* object, bool& accept) { frame->FilterOwner(object, accept); });
}

void TfrmPgObjectProperties::FillOwnerRow() {
  // The inherited fill runs first; the server's users are added only where the database has no
  // list, so the two do not compete.
  TfrmObjectProperties::FillOwnerRow();
  FillServerOwnerRow(this);
}

// Widens the header column until the longest visible category title fits in bold type. It starts
// from the present width and only takes larger values, so repeated loads never shrink it and
// settle at the same width.
void TfrmPgObjectProperties::AfterLoadProperties() {
  TfrmObjectProperties::AfterLoadProperties();
  QFont bold = vgProperties->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  int width = vgProperties->GetRowHeaderWidth();
  for (int i = 0; i < vgProperties->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = vgProperties->topLevelItem(i);
    // Only visible category rows count; a hidden one, such as an empty membership category, must
    // not widen the column.
    if (item->type() != TcxCategoryRow::kType || item->isHidden()) continue;
    width = qMax(width, metrics.horizontalAdvance(item->text(0)) + vgProperties->indentation() +
                            vgProperties->iconSize().width() + 40);
  }
  vgProperties->SetRowHeaderWidth(width);
}

// ---- TfrmPgCustomUserProperties ----

TfrmPgCustomUserProperties::TfrmPgCustomUserProperties(QWidget* owner) : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgCustomUserProperties"));
  // The server's own timestamp text: an expiry goes back exactly as it came, time zone included.
  vrValidUntil = vgProperties->AddEditorRow(PgLocalized("langValidUntil", "Valid until"), TcxEditorKind::Text,
                                            vcAdditional);
  vrPasswordEncrypted = vgProperties->AddEditorRow(PgLocalized("langPasswordEncrypted", "Password encrypted"),
                                                   TcxEditorKind::Check, vcAuthentication);
  vcPrivileges = vgProperties->AddCategory(PgLocalized("langPrivileges", "Privileges"));
  vrCreateUser = vgProperties->AddEditorRow(PgLocalized("langCanCreateUsers", "Can create users (superuser)"),
                                            TcxEditorKind::Check, vcPrivileges);
  vrCreateDB = vgProperties->AddEditorRow(PgLocalized("langCanCreateDatabases", "Can create databases"),
                                          TcxEditorKind::Check, vcPrivileges);
  BindRowChanges();
}

TPgRole* TfrmPgCustomUserProperties::GetRole() const {
  return dynamic_cast<TPgRole*>(GetObject());
}

// The rows of this frame work with any custom user, so they go through this wider cast. GetRole
// above gives null for an object that is not a TPgRole.
TPgCustomUser* TfrmPgCustomUserProperties::GetCustomUser() const {
  return dynamic_cast<TPgCustomUser*>(GetObject());
}

void TfrmPgCustomUserProperties::SetupRows() {
  TfrmPgObjectProperties::SetupRows();
  TMetaObject* object = GetMetaObject();
  // The row needs a server of version 7.2 or later and stays hidden without an object.
  vrPasswordEncrypted->SetVisible(object && object->IsServerVersion(7, 2, 0, 0));
}

void TfrmPgCustomUserProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  TPgCustomUser* role = GetCustomUser();
  if (!role) return;
  const TPgRoleAttributes& a = role->GetAttributes();
  // The model only ever sends the stored (encrypted) form of a password.
  SetRowBool(vrPasswordEncrypted, true);
  SetRowBool(vrCreateDB, a.CreateDatabase);
  SetRowBool(vrCreateUser, a.SuperUser);
  SetRowText(vrValidUntil, a.ValidUntil);
}

void TfrmPgCustomUserProperties::UpdateEditableRows() {
  TfrmPgObjectProperties::UpdateEditableRows();
  const bool readOnly = GetReadOnly();
  // Locked in every state, as the row only reports how passwords are sent.
  SetEditorRowEditable(vrPasswordEncrypted, false);
  SetEditorRowEditable(vrCreateDB, !readOnly);
  SetEditorRowEditable(vrCreateUser, !readOnly);
  SetEditorRowEditable(vrValidUntil, !readOnly);
}

void TfrmPgCustomUserProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  TPgCustomUser* role = GetCustomUser();
  if (!role) return;
  // Works on a copy of the full attribute set, so attributes that have no row in this frame keep
  // their values when the set is written back.
  TPgRoleAttributes a = role->GetAttributes();
  a.CreateDatabase = GetRowBool(vrCreateDB);
  a.SuperUser = GetRowBool(vrCreateUser);
  // An empty row: no expiry. A text the server does not read as a time stamp is refused by the
  // server when the change is applied, never turned into "no expiry" here.
  a.ValidUntil = GetRowText(vrValidUntil).trimmed();
  role->SetAttributes(a);
}

// ---- TfrmPgRoleProperties ----

TfrmPgRoleProperties::TfrmPgRoleProperties(QWidget* owner) : TfrmPgCustomUserProperties(owner) {
  setObjectName(QStringLiteral("frmPgRoleProperties"));
  vrCanLogin = vgProperties->AddEditorRow(PgLocalized("langCanLogin", "Can login"), TcxEditorKind::Check, vcAdditional);
  vrInheritsRights = vgProperties->AddEditorRow(
      PgLocalized("langInheritsRights", "Inherits rights from parent roles"), TcxEditorKind::Check, vcAdditional);
  vrConnectionLimit = vgProperties->AddEditorRow(
      PgLocalized("langConnectionLimit", "Connection limit (-1 for no limits)"), TcxEditorKind::Text, vcAdditional);
  vrCanCreateRoles =
      vgProperties->AddEditorRow(PgLocalized("langCanCreateRoles", "Can create roles"), TcxEditorKind::Check, vcPrivileges);
  // SetupRows keeps this row hidden, and neither LoadProperties nor SaveProperties touches it.
  vrCanUpdateCatalog = vgProperties->AddEditorRow(
      PgLocalized("langCanUpdateCatalog", "Can update system catalog directly"), TcxEditorKind::Check, vcPrivileges);
  BindRowChanges();
  // Can login first, then inherits rights, the connection limit and the expiry.
  int position = 0;
  for (TcxEditorRow* row : {vrCanLogin, vrInheritsRights, vrConnectionLimit})
    vcAdditional->insertChild(position++, vcAdditional->takeChild(vcAdditional->indexOfChild(row)));
  // Taking the expiry out and appending it puts it behind every other row of the category. Its
  // index is looked up only now, since the loop above has moved the rows.
  const int expiry = vcAdditional->indexOfChild(vrValidUntil);
  vcAdditional->addChild(vcAdditional->takeChild(expiry));
}

void TfrmPgRoleProperties::SetupRows() {
  TfrmPgCustomUserProperties::SetupRows();
  // The catalog-update privilege left the server with 9.5; the role model does not carry it.
  vrCanUpdateCatalog->SetVisible(false);
}

void TfrmPgRoleProperties::LoadProperties() {
  TfrmPgCustomUserProperties::LoadProperties();
  TPgRole* role = GetRole();
  if (!role) return;
  const TPgRoleAttributes& a = role->GetAttributes();
  SetRowBool(vrCanLogin, a.Login);
  SetRowBool(vrInheritsRights, a.Inherit);
  SetRowBool(vrCanCreateRoles, a.CreateRole);
  SetRowText(vrConnectionLimit, QString::number(a.ConnectionLimit));
}

bool TfrmPgRoleProperties::IsInputValid() {
  if (!TfrmPgCustomUserProperties::IsInputValid()) return false;
  bool ok = true;
  const QString text = GetRowText(vrConnectionLimit).trimmed();
  // A failed toInt returns 0, which would pass the comparison with -1, so the flag has to be
  // tested as well. For "abc" the comparison holds but ok is false; "-2" parses but fails the
  // comparison; "-1" passes.
  if (!text.isEmpty()) ok = text.toInt(&ok) >= -1 && ok;
  return ok;
}

void TfrmPgRoleProperties::SaveProperties() {
  TfrmPgCustomUserProperties::SaveProperties();
  TPgRole* role = GetRole();
  if (!role) return;
  // Read again after the inherited save, which has just stored the superuser, database and expiry
  // values. A copy taken before that call would write the old ones back.
  TPgRoleAttributes a = role->GetAttributes();
  a.Login = GetRowBool(vrCanLogin);
  a.Inherit = GetRowBool(vrInheritsRights);
  a.CreateRole = GetRowBool(vrCanCreateRoles);
  const QString limit = GetRowText(vrConnectionLimit).trimmed();
  bool ok = true;
  // An empty row means no limit. The flag starts as true because toInt is not called in that case.
  const int value = limit.isEmpty() ? -1 : limit.toInt(&ok);
  if (!ok || value < -1)
    throw EConvertError(PgLocalized("langInvalidConnectionLimit", "\"%s\" is no valid connection limit.")
                            .replace(QStringLiteral("%s"), limit));
  a.ConnectionLimit = value;
  role->SetAttributes(a);
}

// ---- TfrmPgUserProperties ----

namespace {

// The text of a system id row: empty, or a whole number (EConvertError names the text otherwise).
qint64 SystemIDOfRow(const QString& text) {
  const QString trimmed = text.trimmed();
  // Zero stands for "not given": LoadProperties shows it as an empty row for a new object, so an
  // untouched row makes the round trip unchanged.
  if (trimmed.isEmpty()) return 0;
  bool ok = false;
  const qint64 value = trimmed.toLongLong(&ok);
  // The parser accepts a minus sign, so "-5" is a number here and needs the separate range test.
  if (!ok || value < 0)
    throw EConvertError(PgLocalized("langInvalidSystemID", "\"%s\" is no valid system ID.")
                            .replace(QStringLiteral("%s"), trimmed));
  return value;
}

// Runs the same parser as the save, so the check and SaveProperties cannot disagree about which
// texts are accepted.
bool IsSystemIDText(const QString& text) {
  try {
    SystemIDOfRow(text);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

}  // namespace

TfrmPgUserProperties::TfrmPgUserProperties(QWidget* owner) : TfrmPgCustomUserProperties(owner) {
  setObjectName(QStringLiteral("frmPgUserProperties"));
  vcMembership = vgProperties->AddCategory(PgLocalized("langMembership", "Membership"));
}

TPgUser* TfrmPgUserProperties::GetUser() const {
  return dynamic_cast<TPgUser*>(GetObject());
}

void TfrmPgUserProperties::SetupRows() {
  TfrmPgCustomUserProperties::SetupRows();
  vrOid->SetCaption(PgLocalized("langSystemID", "System ID"));
  vrOid->SetVisible(true);
  // The group rows depend on the server's present groups, so a repeated setup deletes the old ones
  // and clears the list before adding new ones. Otherwise rows would double and the list would
  // keep pointers to deleted rows.
  for (TcxEditorRow* row : FGroupRows) vgProperties->DeleteRow(row);
  FGroupRows.clear();
  TPgUser* user = GetUser();
  auto* server = user ? dynamic_cast<TPgServer*>(user->GetServer()) : nullptr;
  TMetaObjectList* groups = server ? server->GetGroups() : nullptr;
  // The groups are read from the server only if that has not happened yet and the host is
  // connected; later setups reuse the list.
  if (groups && !groups->IsRefreshed() && server->GetHost() && server->GetHost()->GetConnected())
    groups->Refresh(rfRows, TMetadataFilter());
  for (int i = 0; groups && i < groups->GetCount(); ++i) {
    auto* group = dynamic_cast<TMetaObject*>(groups->GetItem(i));
    // Leaves out predefined groups and a group of the same name as the user, because a role cannot
    // be a member of itself.
    if (!group || group->IsPredefined() || group->GetName() == user->GetName()) continue;
    TcxEditorRow* row = vgProperties->AddEditorRow(group->GetName(), TcxEditorKind::Check, vcMembership);
    // These rows are created after the constructor has bound the others, so each needs its own
    // change handler.
    row->Properties()->OnChange = [this] { DoModified(); };
    FGroupRows << row;
  }
  vcMembership->SetVisible(!FGroupRows.isEmpty());
}

void TfrmPgUserProperties::LoadProperties() {
  TfrmPgCustomUserProperties::LoadProperties();
  TPgUser* user = GetUser();
  if (!user) {
    for (TcxEditorRow* row : FGroupRows) SetRowBool(row, false);
    return;
  }
  // A new user without an ID gets an empty row instead of a 0 that would look like a chosen value.
  SetRowText(vrOid, user->IsNew() && user->GetSystemID() == 0 ? QString() : QString::number(user->GetSystemID()));
  // The groups that list the user now, unless the user holds group changes not applied yet.
  if (!user->IsNew() && !user->HasChangeDetail(pdRoleMembership)) user->ReloadGroups();
  // The caption is the link between row and group: it is set to the group's name in SetupRows,
  // compared here and collected again in SaveProperties. Changing how captions are written would
  // break the membership.
  for (TcxEditorRow* row : FGroupRows) SetRowBool(row, user->GetGroupNames().contains(row->GetCaption()));
}

void TfrmPgUserProperties::UpdateEditableRows() {
  TfrmPgCustomUserProperties::UpdateEditableRows();
  SetEditorRowEditable(vrOid, IsNewObject() && !GetReadOnly());
  for (TcxEditorRow* row : FGroupRows) SetEditorRowEditable(row, !GetReadOnly());
}

bool TfrmPgUserProperties::IsInputValid() {
  // The ID is checked only for a new user, since for an existing one the row is locked and
  // SaveProperties ignores it.
  return TfrmPgCustomUserProperties::IsInputValid() && (!IsNewObject() || IsSystemIDText(GetRowText(vrOid)));
}

void TfrmPgUserProperties::SaveProperties() {
  TfrmPgCustomUserProperties::SaveProperties();
  TPgUser* user = GetUser();
  if (!user) return;
  if (user->IsNew()) user->SetSystemID(SystemIDOfRow(GetRowText(vrOid)));
  QStringList groups;
  for (TcxEditorRow* row : FGroupRows)
    if (GetRowBool(row)) groups << row->GetCaption();
  user->SetGroupNames(groups);
}

// ---- TfrmPgGroupProperties ----

TfrmPgGroupProperties::TfrmPgGroupProperties(QWidget* owner) : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgGroupProperties"));
  vcMembership = vgProperties->AddCategory(PgLocalized("langMembership", "Membership"));
}

TPgGroup* TfrmPgGroupProperties::GetGroup() const {
  return dynamic_cast<TPgGroup*>(GetObject());
}

void TfrmPgGroupProperties::SetupRows() {
  TfrmPgObjectProperties::SetupRows();
  vrOid->SetCaption(PgLocalized("langSystemID", "System ID"));
  vrOid->SetVisible(true);
  // As with a user's groups, the old rows go before the new ones are built, so FUserRows never
  // points at a deleted row.
  for (TcxEditorRow* row : FUserRows) vgProperties->DeleteRow(row);
  FUserRows.clear();
  TPgGroup* group = GetGroup();
  // Leaves users null when there is no group or no server, and the loop then ends at once. That is
  // why the loop may use group without testing it.
  auto* server = group ? dynamic_cast<TMetaServer*>(group->GetServer()) : nullptr;
  TMetaObjectList* users = server ? server->GetUsers() : nullptr;
  for (int i = 0; users && i < users->GetCount(); ++i) {
    auto* user = dynamic_cast<TMetaObject*>(users->GetItem(i));
    // A group is never its own member (a server with roles lists groups among the users too).
    if (!user || user->IsPredefined() || user->GetName() == group->GetName()) continue;
    TcxEditorRow* row = vgProperties->AddEditorRow(user->GetName(), TcxEditorKind::Check, vcMembership);
    // Bound by hand, because the member rows appear only after the constructor is done.
    row->Properties()->OnChange = [this] { DoModified(); };
    FUserRows << row;
  }
  vcMembership->SetVisible(!FUserRows.isEmpty());
}

void TfrmPgGroupProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  TPgGroup* group = GetGroup();
  if (!group) return;
  SetRowText(vrOid, group->IsNew() && group->GetSystemID() == 0 ? QString() : QString::number(group->GetSystemID()));
  // The members as the server has them now (an existing group's list is read again), unless the
  // group holds member changes not applied yet: a reload must not drop them.
  if (!group->HasChangeDetail(pdRoleMembership)) group->ReloadMembers(true);
  for (TcxEditorRow* row : FUserRows) SetRowBool(row, group->GetMemberNames().contains(row->GetCaption()));
}

void TfrmPgGroupProperties::UpdateEditableRows() {
  TfrmPgObjectProperties::UpdateEditableRows();
  // CREATE GROUP can take an ID, but it cannot be changed afterwards, so the row opens for a new
  // group only.
  SetEditorRowEditable(vrOid, IsNewObject() && !GetReadOnly());
  for (TcxEditorRow* row : FUserRows) SetEditorRowEditable(row, !GetReadOnly());
}

bool TfrmPgGroupProperties::IsInputValid() {
  return TfrmPgObjectProperties::IsInputValid() && (!IsNewObject() || IsSystemIDText(GetRowText(vrOid)));
}

void TfrmPgGroupProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  TPgGroup* group = GetGroup();
  if (!group) return;
  if (group->IsNew()) group->SetSystemID(SystemIDOfRow(GetRowText(vrOid)));
  QStringList members;
  // Collects the captions of the ticked rows, which are the user names given in SetupRows.
  for (TcxEditorRow* row : FUserRows)
    if (GetRowBool(row)) members << row->GetCaption();
  group->SetMemberNames(members);
}

// ---- TfrmPgTableSpaceProperties ----

TfrmPgTableSpaceProperties::TfrmPgTableSpaceProperties(QWidget* owner) : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgTableSpaceProperties"));
  vrLocation = vgProperties->AddEditorRow(PgLocalized("langLocation", "Location"), TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
}

TPgTableSpace* TfrmPgTableSpaceProperties::GetTableSpace() const {
  return dynamic_cast<TPgTableSpace*>(GetObject());
}

void TfrmPgTableSpaceProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  if (TPgTableSpace* space = GetTableSpace()) SetRowText(vrLocation, space->GetLocation());
}

void TfrmPgTableSpaceProperties::UpdateEditableRows() {
  TfrmPgObjectProperties::UpdateEditableRows();
  TPgTableSpace* space = GetTableSpace();
  // The directory is fixed by CREATE TABLESPACE and cannot be altered later, which is also why
  // SaveProperties writes it only to a new tablespace.
  SetEditorRowEditable(vrLocation, !GetReadOnly() && space && space->IsNew());
}

bool TfrmPgTableSpaceProperties::IsInputValid() {
  return TfrmPgObjectProperties::IsInputValid() && !GetRowText(vrLocation).trimmed().isEmpty();
}

void TfrmPgTableSpaceProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  TPgTableSpace* space = GetTableSpace();
  if (space && space->IsNew()) space->SetLocation(GetRowText(vrLocation).trimmed());
}

// ---- TfrmPgLanguageProperties ----

TfrmPgLanguageProperties::TfrmPgLanguageProperties(QWidget* owner) : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgLanguageProperties"));
  vrTrusted = vgProperties->AddEditorRow(PgLocalized("langTrusted", "Trusted"), TcxEditorKind::Check, vcAdditional);
  vrHandlerFunction = vgProperties->AddEditorRow(PgLocalized("langHandlerFunction", "Handler Function"),
                                                 TcxEditorKind::Text, vcAdditional);
  vrValidatorFunction = vgProperties->AddEditorRow(PgLocalized("langValidatorFunction", "Validator Function"),
                                                   TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
}

TPgLanguage* TfrmPgLanguageProperties::GetLanguage() const {
  return dynamic_cast<TPgLanguage*>(GetObject());
}

void TfrmPgLanguageProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  TPgLanguage* language = GetLanguage();
  if (!language) return;
  SetRowBool(vrTrusted, language->IsTrusted());
  SetRowText(vrHandlerFunction, language->GetHandlerFullName());
  SetRowText(vrValidatorFunction, language->GetValidatorFullName());
}

void TfrmPgLanguageProperties::UpdateEditableRows() {
  TfrmPgObjectProperties::UpdateEditableRows();
  TPgLanguage* language = GetLanguage();
  // All three rows open and close together, following the same test for a new language that
  // SaveProperties makes.
  const bool editable = !GetReadOnly() && language && language->IsNew();
  for (TcxEditorRow* row : {vrTrusted, vrHandlerFunction, vrValidatorFunction}) SetEditorRowEditable(row, editable);
}

void TfrmPgLanguageProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  TPgLanguage* language = GetLanguage();
  // What a new language is created with; an existing one cannot change these.
  if (!language || !language->IsNew()) return;
  language->SetTrusted(GetRowBool(vrTrusted));
  QString schema, name;
  // The row holds one text while the language keeps schema and name apart. "pg_catalog.my_handler"
  // becomes pg_catalog and my_handler; a plain "my_handler" leaves the schema empty, and an empty
  // row leaves both empty.
  SplitQualifiedName(GetRowText(vrHandlerFunction), schema, name);
  language->SetHandlerSchema(schema);
  language->SetHandlerName(name);
  SplitQualifiedName(GetRowText(vrValidatorFunction), schema, name);
  language->SetValidatorSchema(schema);
  language->SetValidatorName(name);
}

// ---- TfrmPgGeneratorProperties ----

namespace {

// With wide set the text must fit 64 bits, otherwise 32. "3000000000" therefore passes for a
// maximum value but not for the cache, whose upper end is 2147483647.
bool IsIntegerOrEmpty(const QString& text, bool wide) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return true;
  bool ok = false;
  if (wide) trimmed.toLongLong(&ok);
  else trimmed.toInt(&ok);
  return ok;
}

}  // namespace

TfrmPgGeneratorProperties::TfrmPgGeneratorProperties(QWidget* owner) : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgGeneratorProperties"));
  vrValue = vgProperties->AddEditorRow(PgLocalized("langValue", "Value"), TcxEditorKind::Text, vcAdditional);
  vrIncrement = vgProperties->AddEditorRow(PgLocalized("langIncrement", "Increment"), TcxEditorKind::Text, vcAdditional);
  vrMaxValue = vgProperties->AddEditorRow(PgLocalized("langMaxValue", "Max Value"), TcxEditorKind::Text, vcAdditional);
  vrMinValue = vgProperties->AddEditorRow(PgLocalized("langMinValue", "Min Value"), TcxEditorKind::Text, vcAdditional);
  vrCache = vgProperties->AddEditorRow(PgLocalized("langCache", "Cache"), TcxEditorKind::Text, vcAdditional);
  vrCycle = vgProperties->AddEditorRow(PgLocalized("langCycle", "Cycle"), TcxEditorKind::Check, vcAdditional);
  SetRowBool(vrCycle, false);
  BindRowChanges();
}

TPgGenerator* TfrmPgGeneratorProperties::GetGenerator() const {
  return dynamic_cast<TPgGenerator*>(GetObject());
}

void TfrmPgGeneratorProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  TPgGenerator* sequence = GetGenerator();
  if (!sequence) return;
  // Blank rows carry meaning for SaveProperties: for a new sequence they say that the option is
  // not given. The return below therefore leaves them blank instead of filling in the object's
  // numbers.
  for (TcxEditorRow* row : {vrValue, vrIncrement, vrMaxValue, vrMinValue, vrCache}) SetRowText(row, QString());
  SetRowBool(vrCycle, false);
  if (sequence->IsNew()) return;
  SetRowText(vrValue, QString::number(sequence->GetValue()));
  SetRowText(vrIncrement, QString::number(sequence->GetIncrement()));
  SetRowText(vrMaxValue, QString::number(sequence->GetMaxValue()));
  SetRowText(vrMinValue, QString::number(sequence->GetMinValue()));
  SetRowText(vrCache, QString::number(sequence->GetCache()));
  SetRowBool(vrCycle, sequence->GetCycle());
}

bool TfrmPgGeneratorProperties::IsInputValid() {
  if (!TfrmPgObjectProperties::IsInputValid()) return false;
  for (TcxEditorRow* row : {vrValue, vrIncrement, vrMaxValue, vrMinValue})
    if (!IsIntegerOrEmpty(GetRowText(row), true)) return false;
  // The cache is the one number held to 32 bits, matching the range test in SaveProperties.
  return IsIntegerOrEmpty(GetRowText(vrCache), false);
}

void TfrmPgGeneratorProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  TPgGenerator* sequence = GetGenerator();
  if (!sequence) return;
  const bool isNew = sequence->IsNew();
  // Every row is read first, so that a row that is no integer leaves the sequence untouched.
  struct TOptionRow {
    TcxEditorRow* Row;
    int Option;
    bool Given = false;
    qint64 Value = 0;
  };
  // Ties each row to its option flag, so that one loop can parse the rows and another apply them.
  // Given stays false for an empty row.
  TOptionRow rows[] = {{vrValue, TPgGenerator::soStart},
                       {vrIncrement, TPgGenerator::soIncrement},
                       {vrMaxValue, TPgGenerator::soMaxValue},
                       {vrMinValue, TPgGenerator::soMinValue},
                       {vrCache, TPgGenerator::soCache}};
  for (TOptionRow& r : rows) {
    const QString text = GetRowText(r.Row).trimmed();
    // An empty row is no error; what it means is decided in the second loop.
    if (text.isEmpty()) continue;
    bool ok = false;
    r.Value = text.toLongLong(&ok);
    // The text was parsed as 64 bits like the others, so the cache is narrowed here, which makes
    // the cast to qint32 further down lossless.
    if (ok && r.Row == vrCache) ok = r.Value >= INT32_MIN && r.Value <= INT32_MAX;
    // The arg call applies only to the caption part, so a "%1" typed by the user is reported as it
    // stands and not replaced.
    if (!ok)
      throw EConvertError(PgLocalized("langInvalidInteger", "'%s' is not a valid integer value")
                              .replace(QStringLiteral("%s"), text) +
                          QStringLiteral(" (%1)").arg(r.Row->GetCaption()));
    r.Given = true;
  }
  // For a new sequence each row sets or clears its own flag and leaves other bits alone. With
  // Increment "5" and the remaining rows empty, soIncrement is set and the flags for start,
  // maximum, minimum and cache are cleared.
  int options = sequence->GetExplicitOptions();
  for (const TOptionRow& r : rows) {
    if (r.Given) {
      if (r.Row == vrValue) sequence->SetCurrentValue(r.Value);
      else if (r.Row == vrIncrement) sequence->SetIncrementBy(r.Value);
      else if (r.Row == vrMaxValue) {
        // A number and "no maximum" exclude each other, so giving the number also withdraws the
        // other setting. The minimum below works the same way.
        sequence->SetMaximum(r.Value);
        sequence->SetNoMaximum(false);
      } else if (r.Row == vrMinValue) {
        sequence->SetMinimum(r.Value);
        sequence->SetNoMinimum(false);
      } else {
        sequence->SetCacheSize(qint32(r.Value));
      }
      if (isNew) options |= r.Option;
    } else if (isNew) {
      // An empty row of a new sequence drops the option, even if it was given before.
      options &= ~r.Option;
    } else if (r.Row == vrMaxValue) {
      // On an existing sequence, emptying the maximum or minimum means having no such bound. An
      // empty value, increment or cache row has no branch here and leaves the sequence as it is.
      sequence->SetNoMaximum(true);
    } else if (r.Row == vrMinValue) {
      sequence->SetNoMinimum(true);
    }
  }
  if (isNew) sequence->SetExplicitOptions(options);
  sequence->SetCycled(GetRowBool(vrCycle));
}

// ---- registration ----

namespace {

template <class T>
void RegisterFrame(const char* name) {
  RegisterPgFrame<T>(name);
}

}  // namespace

// Registers the framework's frames first, then the groups that have their own registration
// function, then the rest one by one. The shared bases for objects and custom users are not listed
// here. Each text has to repeat the class name, as nothing checks that the two agree.
void RegisterPgPropertiesFrames() {
  RegisterObjectPropertiesFrames();
  RegisterPgProfileAndProcessFrames();
  RegisterPgFieldFrames();
  RegisterPgForeignDataFrames();
  RegisterFrame<TfrmPgRoleProperties>("TfrmPgRoleProperties");
  RegisterFrame<TfrmPgUserProperties>("TfrmPgUserProperties");
  RegisterFrame<TfrmPgGroupProperties>("TfrmPgGroupProperties");
  RegisterFrame<TfrmPgTableSpaceProperties>("TfrmPgTableSpaceProperties");
  RegisterFrame<TfrmPgLanguageProperties>("TfrmPgLanguageProperties");
  RegisterFrame<TfrmPgGeneratorProperties>("TfrmPgGeneratorProperties");
  RegisterFrame<TfrmPgDatabaseProperties>("TfrmPgDatabaseProperties");
  RegisterFrame<TfrmPgRLSPolicyProperties>("TfrmPgRLSPolicyProperties");
  RegisterFrame<TfrmPgCollationProperties>("TfrmPgCollationProperties");
  RegisterFrame<TfrmPgRuleProperties>("TfrmPgRuleProperties");
  RegisterFrame<TfrmPgMaterializedViewProperties>("TfrmPgMaterializedViewProperties");
  RegisterFrame<TfrmPgExtensionProperties>("TfrmPgExtensionProperties");
  RegisterFrame<TfrmPgVariableProperties>("TfrmPgVariableProperties");
  RegisterFrame<TfrmPgEnumTypeValueProperties>("TfrmPgEnumTypeValueProperties");
  RegisterFrame<TfrmPgRangeTypeProperties>("TfrmPgRangeTypeProperties");
  RegisterFrame<TfrmPgRangeBasedPartitionProperties>("TfrmPgRangeBasedPartitionProperties");
  RegisterFrame<TfrmPgListBasedPartitionProperties>("TfrmPgListBasedPartitionProperties");
  RegisterFrame<TfrmPgCastProperties>("TfrmPgCastProperties");
  RegisterFrame<TfrmPgDomainProperties>("TfrmPgDomainProperties");
  RegisterFrame<TfrmPgFuncProperties>("TfrmPgFuncProperties");
  RegisterFrame<TfrmPgAggregateProperties>("TfrmPgAggregateProperties");
  RegisterFrame<TfrmPgOperatorProperties>("TfrmPgOperatorProperties");
  RegisterFrame<TfrmPgTriggerProperties>("TfrmPgTriggerProperties");
  RegisterFrame<TfrmPgTypeProperties>("TfrmPgTypeProperties");
  RegisterFrame<TfrmPgTableProperties>("TfrmPgTableProperties");
}
