/*
 * Adds one combo row to the framework's profile frame and carries its text to and from whichever
 * holder the frame is given, a connect item or a database. Each load and save runs the base step
 * first and then casts the holder to its MySQL type; for another kind of holder the cast gives
 * null and only the base rows take part. The registration at the end hands the form manager a
 * maker for the frame.
 */
#include "fruMyProfileProperties.h"

#include "DBACoreFormManager.h"
#include "DBAMySQLHost.h"
#include "DBAWindowRegistry.h"
#include "MyDatabase.h"
#include "MyTables.h"
#include "uLocalizer.h"

TfrmMyProfileProperties::TfrmMyProfileProperties(QWidget* owner) : TfrmProfileProperties(owner) {
  setObjectName(QStringLiteral("frmMyProfileProperties"));
  vrDefaultTableEngine = vgProperties->AddEditorRow(
      LocalizeText(QStringLiteral("langDefaultTableEngine"), QStringLiteral("Default table engine")),
      TcxEditorKind::Combo);
  vrDefaultTableEngine->Properties()->DropDownListStyle = true;
  QString innoDB, myISAM;
  // The names come from the engine states' own SQL text, so the row can't drift from the words
  // those classes write.
  TMyTableEngineInnoDBState::StateMethodsOf(TMyTableEngineInnoDBState::ClassRef())->GetSQLText(innoDB);
  TMyTableEngineMyISAMState::StateMethodsOf(TMyTableEngineMyISAMState::ClassRef())->GetSQLText(myISAM);
  FillComboRowFromArray({innoDB, myISAM}, vrDefaultTableEngine);
  BindRowChanges();
  SetRowText(vrDefaultTableEngine, innoDB);
  // Comes last, so that preselecting InnoDB doesn't leave a new frame marked as changed.
  SetModified(false);
}

void TfrmMyProfileProperties::LoadFromConnectItem(TConnectItem* item) {
  TfrmProfileProperties::LoadFromConnectItem(item);
  if (auto* mysql = dynamic_cast<TMyConnectItem*>(item))
    SelectComboRowText(vrDefaultTableEngine, mysql->DefaultEngine);
}

void TfrmMyProfileProperties::SaveToConnectItem(TConnectItem* item) {
  TfrmProfileProperties::SaveToConnectItem(item);
  // A value still in the open editor reaches the row here; without this the old engine would be
  // saved.
  PostEditor();
  if (auto* mysql = dynamic_cast<TMyConnectItem*>(item))
    mysql->DefaultEngine = GetRowText(vrDefaultTableEngine);
}

void TfrmMyProfileProperties::LoadFromDatabase(TMetaDatabase* database) {
  TfrmProfileProperties::LoadFromDatabase(database);
  if (auto* mysql = dynamic_cast<TMyDatabase*>(database))
    SelectComboRowText(vrDefaultTableEngine, mysql->GetDefaultEngine());
}

void TfrmMyProfileProperties::SaveToDatabase(TMetaDatabase* database) {
  TfrmProfileProperties::SaveToDatabase(database);
  PostEditor();
  if (auto* mysql = dynamic_cast<TMyDatabase*>(database))
    mysql->SetDefaultEngine(GetRowText(vrDefaultTableEngine));
}

void RegisterMyProfilePropertiesFrame() {
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(QStringLiteral("TfrmMyProfileProperties"),
                                                    [](QWidget* owner) -> QWidget* {
                                                      auto* frame = new TfrmMyProfileProperties(owner);
                                                      // Runs once the constructor has finished and the
                                                      // object has its full type.
                                                      frame->AfterConstruction();
                                                      return frame;
                                                    });
}
