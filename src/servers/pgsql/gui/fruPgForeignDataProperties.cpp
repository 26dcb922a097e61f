/*
 * Edits the generic options of PostgreSQL foreign servers, user mappings and foreign tables in a
 * property grid. SetupRows copies the options from the object into FOptions, LoadProperties shows
 * that copy as masked text, a modal editor changes it and SaveProperties hands it back, so the
 * object's options stay as they were until the save. The server and table frames add rows of their
 * own and run the inherited step first at each stage. SetupRows has to run before LoadProperties,
 * which does not read the options from the object again.
 */
#include "fruPgForeignDataProperties.h"

#include "DBAPgSQLHost.h"
#include "PgDatabase.h"
#include "fruStringListEditor.h"
#include "fuCoreDialog.h"
#include "uLocalizer.h"
#include "ucxStyles.h"

#include <memory>

// ---- TfrmPgOptionContainerProperties ----

TfrmPgOptionContainerProperties::TfrmPgOptionContainerProperties(QWidget* owner)
    : TfrmPgObjectProperties(owner) {
  setObjectName(QStringLiteral("frmPgOptionContainerProperties"));
  vrOptions = vgProperties->AddEditorRow(PgLocalized("langOptions", "Options"), TcxEditorKind::ButtonEdit,
                                         vcAdditional);
  // The list is edited in its editor only: the row shows it with the secrets masked.
  vrOptions->Properties()->ReadOnlyText = true;
  vrOptions->Properties()->OnButtonClick = [this](TcxEditorRow*) { vrOptionsEditPropertiesButtonClick(); };
  // Binding comes after the row is added. A derived constructor that adds rows binds once more,
  // because its rows do not exist yet while this one runs.
  BindRowChanges();
}

// The cast goes from the object's class to the options interface. It gives null when there is no
// object or the object carries no options, so each caller tests the result.
IPgRemoteAccessObject* TfrmPgOptionContainerProperties::GetOptionContainer() const {
  return dynamic_cast<IPgRemoteAccessObject*>(GetObject());
}

void TfrmPgOptionContainerProperties::SetupRows() {
  TfrmPgObjectProperties::SetupRows();
  if (IPgRemoteAccessObject* container = GetOptionContainer()) FOptions = container->GetRemoteOptions();
}

void TfrmPgOptionContainerProperties::LoadProperties() {
  TfrmPgObjectProperties::LoadProperties();
  SetRowText(vrOptions, FOptions.GetDisplayText());
}

void TfrmPgOptionContainerProperties::UpdateEditableRows() {
  TfrmPgObjectProperties::UpdateEditableRows();
  SetEditorRowEditable(vrOptions, !GetReadOnly() && GetOptionContainer());
}

void TfrmPgOptionContainerProperties::SaveProperties() {
  TfrmPgObjectProperties::SaveProperties();
  if (IPgRemoteAccessObject* container = GetOptionContainer())
    container->SetRemoteOptions(FOptions.GetOptions());
}

bool EditPgRemoteOptions(QWidget* parent, TPgRemoteAccessOptions& options,
                         const std::function<void(TfrmStringListEditor* editor)>& shown) {
  // The frame creation below takes the address of this list, so it needs a named variable and not
  // a temporary.
  const QStringList current = options.GetOptions();
  // The editor is created without a parent and owned here, because its pairs are read after the
  // dialog has closed.
  std::unique_ptr<TfrmStringListEditor> editor(CreateFrame<TfrmStringListEditor>(
      nullptr, QString(), PgLocalized("langValue", "Value"), PgLocalized("langOption", "Option"), &current,
      GetCurrentLocalizer()));
  // The editor asks this for each name it has to judge, with the same test for secret options
  // wherever the dialog is opened from.
  editor->SetSecretNames([](const QString& name) { return IsPgSecretOption(name); });
  editor->resize(420, 260);
  // The callback captures the local editor and the caller's function by reference. That holds
  // because the dialog is modal and both outlive the call.
  const bool accepted = ExecuteFrameDialog(parent, PgLocalized("langOptionEditor", "Option Editor"),
                                           editor.get(), GetCurrentLocalizer(), true, QString(), nullptr, 4,
                                           [&shown, &editor](TfmCoreDialog*) {
                                             if (shown) shown(editor.get());
                                           });
  // Cancelling leaves before options is touched, so the caller's list changes completely or not at
  // all.
  if (!accepted) return false;
  QStringList edited;
  editor->GetStrings(edited);
  options.SetOptions(edited);
  return true;
}

// The dialog works on FOptions directly and the row only mirrors it, so the row text has to be
// refreshed and the change reported by hand. An OK reports a modification even when the pairs came
// back unchanged; a cancel reports nothing.
void TfrmPgOptionContainerProperties::vrOptionsEditPropertiesButtonClick() {
  if (!EditPgRemoteOptions(window(), FOptions, OnOptionEditorShown)) return;
  PostEditor();
  SetRowText(vrOptions, FOptions.GetDisplayText());
  DoModified();
}

// ---- TfrmPgForeignServerProperties ----

TfrmPgForeignServerProperties::TfrmPgForeignServerProperties(QWidget* owner)
    : TfrmPgOptionContainerProperties(owner) {
  setObjectName(QStringLiteral("frmPgForeignServerProperties"));
  vrDataWrapper = vgProperties->AddEditorRow(PgLocalized("langDataWrapper", "Data wrapper"),
                                             TcxEditorKind::Text, vcAdditional);
  vrServerType =
      vgProperties->AddEditorRow(PgLocalized("langType", "Type"), TcxEditorKind::Text, vcAdditional);
  vrServerVersion =
      vgProperties->AddEditorRow(PgLocalized("langVersion", "Version"), TcxEditorKind::Text, vcAdditional);
  BindRowChanges();
}

TPgForeignServer* TfrmPgForeignServerProperties::GetForeignServer() const {
  return dynamic_cast<TPgForeignServer*>(GetObject());
}

void TfrmPgForeignServerProperties::LoadProperties() {
  TfrmPgOptionContainerProperties::LoadProperties();
  TPgForeignServer* server = GetForeignServer();
  if (!server) return;
  SetRowText(vrDataWrapper, server->GetWrapperName());
  SetRowText(vrServerType, server->GetServerType());
  SetRowText(vrServerVersion, server->GetServerVersion());
}

void TfrmPgForeignServerProperties::UpdateEditableRows() {
  TfrmPgOptionContainerProperties::UpdateEditableRows();
  TPgForeignServer* server = GetForeignServer();
  const bool editable = server && !GetReadOnly();
  // The wrapper is shown for information in every state, even for a new server.
  SetEditorRowEditable(vrDataWrapper, false);
  // PostgreSQL takes the type only in CREATE SERVER, while ALTER SERVER can still change the
  // version. That is why the type row closes once the server exists and the version row stays
  // open.
  SetEditorRowEditable(vrServerType, editable && server->IsNew());
  SetEditorRowEditable(vrServerVersion, editable);
}

void TfrmPgForeignServerProperties::SaveProperties() {
  TfrmPgOptionContainerProperties::SaveProperties();
  TPgForeignServer* server = GetForeignServer();
  if (!server) return;
  server->SetWrapperName(GetRowText(vrDataWrapper).trimmed());
  server->SetServerType(GetRowText(vrServerType).trimmed());
  server->SetServerVersion(GetRowText(vrServerVersion).trimmed());
}

// ---- TfrmPgUserMappingProperties ----

TfrmPgUserMappingProperties::TfrmPgUserMappingProperties(QWidget* owner)
    : TfrmPgOptionContainerProperties(owner) {
  setObjectName(QStringLiteral("frmPgUserMappingProperties"));
}

// ---- TfrmPgForeignTableProperties ----

TfrmPgForeignTableProperties::TfrmPgForeignTableProperties(QWidget* owner)
    : TfrmPgOptionContainerProperties(owner) {
  setObjectName(QStringLiteral("frmPgForeignTableProperties"));
  vrServerName = vgProperties->AddEditorRow(PgLocalized("langServerName", "Server name"),
                                            TcxEditorKind::Combo, vcAdditional);
  BindRowChanges();
}

TPgForeignTable* TfrmPgForeignTableProperties::GetForeignTable() const {
  return dynamic_cast<TPgForeignTable*>(GetObject());
}

void TfrmPgForeignTableProperties::SetupRows() {
  TfrmPgOptionContainerProperties::SetupRows();
  // The list is emptied before the early returns, so a frame set up again for another table never
  // offers the server names of the previous one.
  vrServerName->Properties()->ClearItems();
  TPgForeignTable* table = GetForeignTable();
  TMetaDatabase* database = GetDatabase();
  if (!table || !database || !table->IsServerVersion(9, 3, 0, 0)) return;
  // The database keeps no list of its foreign servers: their names come from the catalog.
  auto* pgDatabase = dynamic_cast<TPgDatabase*>(database);
  TPgHost* host = pgDatabase ? pgDatabase->GetPgHost() : nullptr;
  // The names need a live query. Without a connection the combo box stays empty, and
  // LoadProperties still shows the table's own server name.
  if (!host || !database->GetConnected()) return;
  QStringList names;
  host->LoadValueList(QStringLiteral("SELECT srvname AS value FROM pg_foreign_server ORDER BY 1"), names);
  for (const QString& name : names) vrServerName->Properties()->AddItem(name);
}

void TfrmPgForeignTableProperties::LoadProperties() {
  TfrmPgOptionContainerProperties::LoadProperties();
  if (TPgForeignTable* table = GetForeignTable()) SetRowText(vrServerName, table->GetServerName());
}

void TfrmPgForeignTableProperties::UpdateEditableRows() {
  TfrmPgOptionContainerProperties::UpdateEditableRows();
  TPgForeignTable* table = GetForeignTable();
  // The server is chosen when the table is created; ALTER FOREIGN TABLE has no clause to move it
  // to another one.
  SetEditorRowEditable(vrServerName, table && !GetReadOnly() && table->IsNew());
}

// A name of blanks counts as missing, because SaveProperties trims it before storing it.
bool TfrmPgForeignTableProperties::IsInputValid() {
  return TfrmPgOptionContainerProperties::IsInputValid() && !GetRowText(vrServerName).trimmed().isEmpty();
}

void TfrmPgForeignTableProperties::SaveProperties() {
  TfrmPgOptionContainerProperties::SaveProperties();
  if (TPgForeignTable* table = GetForeignTable()) table->SetServerName(GetRowText(vrServerName).trimmed());
}

// The text must match the class name exactly, since frames are looked up by it. A new frame class
// of this group needs its own line here.
void RegisterPgForeignDataFrames() {
  RegisterPgFrame<TfrmPgForeignServerProperties>("TfrmPgForeignServerProperties");
  RegisterPgFrame<TfrmPgUserMappingProperties>("TfrmPgUserMappingProperties");
  RegisterPgFrame<TfrmPgForeignTableProperties>("TfrmPgForeignTableProperties");
}
