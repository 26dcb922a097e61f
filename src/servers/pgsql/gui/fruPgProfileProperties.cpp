/*
 * Adds one PostgreSQL row to each of two shared frames: a check box to the profile frame and a
 * text row to the process frame. The check box travels between the frame and either a connection
 * item or a database, after the base class has handled its own rows. Objects that are not of the
 * PostgreSQL classes get the base treatment alone. Both frames are created by class name, so the
 * registration function has to run before the form manager is asked for them.
 */
#include "fruPgProfileProperties.h"

#include "fruPgObjectProperties.h"
#include "DBACoreFormManager.h"
#include "DBAPgSQLHost.h"
#include "DBAWindowRegistry.h"
#include "PgDatabase.h"
#include "uLocalizer.h"
#include "ucxStyles.h"
#include "uPgSQLProcess.h"

TfrmPgProfileProperties::TfrmPgProfileProperties(QWidget* owner) : TfrmProfileProperties(owner) {
  setObjectName(QStringLiteral("frmPgProfileProperties"));
  vrUseNativeTypeNames = vgProperties->AddEditorRow(PgLocalized("langUseNativeTypeNames", "Use native type names"),
                                                    TcxEditorKind::Check);
  SetRowBool(vrUseNativeTypeNames, false);
  // Comes after the row is added, so that the new row is among those bound.
  BindRowChanges();
  // No caption is cut: the header takes the widest one.
  const QFontMetrics metrics(vgProperties->font());
  int width = vgProperties->GetRowHeaderWidth();
  // Caption width plus indentation plus 16 pixels: a 150 pixel caption indented by 20 needs 186.
  // The header only ever grows here.
  for (TcxEditorRow* row : vgProperties->EditorRows())
    width = qMax(width, metrics.horizontalAdvance(row->GetCaption()) + vgProperties->indentation() + 16);
  vgProperties->SetRowHeaderWidth(width);
}

void TfrmPgProfileProperties::LoadFromConnectItem(TConnectItem* item) {
  TfrmProfileProperties::LoadFromConnectItem(item);
  // The cast yields null for a null item or another server's item, and the row then keeps its
  // value.
  if (auto* pg = dynamic_cast<TPgConnectItem*>(item)) SetRowBool(vrUseNativeTypeNames, pg->UseNativeTypeNames);
}

void TfrmPgProfileProperties::SaveToConnectItem(TConnectItem* item) {
  TfrmProfileProperties::SaveToConnectItem(item);
  if (auto* pg = dynamic_cast<TPgConnectItem*>(item)) pg->UseNativeTypeNames = GetRowBool(vrUseNativeTypeNames);
}

void TfrmPgProfileProperties::LoadFromDatabase(TMetaDatabase* database) {
  TfrmProfileProperties::LoadFromDatabase(database);
  if (auto* pg = dynamic_cast<TPgDatabase*>(database)) SetRowBool(vrUseNativeTypeNames, pg->GetUseNativeTypeNames());
}

void TfrmPgProfileProperties::SaveToDatabase(TMetaDatabase* database) {
  TfrmProfileProperties::SaveToDatabase(database);
  if (auto* pg = dynamic_cast<TPgDatabase*>(database)) pg->SetUseNativeTypeNames(GetRowBool(vrUseNativeTypeNames));
}

TfrmPgProcessBasicProperties::TfrmPgProcessBasicProperties(QWidget* owner) : TfrmProcessBasicProperties(owner) {
  setObjectName(QStringLiteral("frmPgProcessBasicProperties"));
  vrApplicationName =
      vgProperties->AddEditorRow(PgLocalized("langApplication", "Application"), TcxEditorKind::Text, vcClient);
  BindRowChanges();
}

void TfrmPgProcessBasicProperties::LoadProperties() {
  TfrmProcessBasicProperties::LoadProperties();
  // Stays empty for any other process class, which clears the name shown for the previous process.
  QString text;
  if (auto* process = dynamic_cast<TPgProcess*>(GetProcess())) process->GetApplicationName(text);
  SetRowText(vrApplicationName, text);
}

void TfrmPgProcessBasicProperties::UpdateEditableRows() {
  TfrmProcessBasicProperties::UpdateEditableRows();
  // Follows the base call so that the row ends up locked whatever the base decided.
  SetEditorRowEditable(vrApplicationName, false);
}

void RegisterPgProfileAndProcessFrames() {
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(QStringLiteral("TfrmPgProfileProperties"),
                                                    [](QWidget* owner) -> QWidget* {
                                                      auto* frame = new TfrmPgProfileProperties(owner);
                                                      // Runs once the object is complete, when virtual
                                                      // calls reach the most derived class.
                                                      frame->AfterConstruction();
                                                      return frame;
                                                    });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmPgProcessBasicProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmPgProcessBasicProperties>(owner); });
}
