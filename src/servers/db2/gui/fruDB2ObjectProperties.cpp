/*
 * Adds the read-only creation and alteration rows that the DB2 property frames share, plus two
 * helpers for localized captions and rows. The constructor creates the rows, SetupRows shows them
 * for an existing object, and LoadProperties then decides again from the catalog data, so its
 * choice holds when it runs after SetupRows.
 */
#include "fruDB2ObjectProperties.h"

#include "DB2Common.h"
#include "MetaObject.h"
#include "uLocalizer.h"
#include "ucxStyles.h"

QString DB2FrameText(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

TcxEditorRow* AddDB2Row(TcxVerticalGrid* grid, const char* key, const char* caption, TcxEditorKind kind,
                        TcxCategoryRow* category) {
  return grid->AddEditorRow(DB2FrameText(key, caption), kind, category);
}

TfrmDB2ObjectProperties::TfrmDB2ObjectProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmDB2ObjectProperties"));
  vrCreated =
      vgProperties->AddEditorRow(DB2FrameText("langCreated", "Created"), TcxEditorKind::Text, vcGeneral);
  vrAltered =
      vgProperties->AddEditorRow(DB2FrameText("langAltered", "Altered"), TcxEditorKind::Text, vcGeneral);
  BindRowChanges();
}

TDB2ObjectProperties* TfrmDB2ObjectProperties::GetDB2Properties() const {
  TMetaObject* object = GetMetaObject();
  // The cast also gives null when the server properties are of another kind, which LoadProperties
  // treats like having none.
  return object ? dynamic_cast<TDB2ObjectProperties*>(object->GetServerProperties()) : nullptr;
}

void TfrmDB2ObjectProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  const bool existing = GetMetaObject() && !GetMetaObject()->IsNew();
  vrCreated->SetVisible(existing);
  vrAltered->SetVisible(existing);
}

void TfrmDB2ObjectProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TDB2ObjectProperties* properties = GetDB2Properties();
  TMetaObject* object = GetMetaObject();
  // Both rows are hidden again because SetupRows shows them for an existing object even if it has
  // no DB2 properties.
  if (!properties || !object || object->IsNew()) {
    vrCreated->SetVisible(false);
    vrAltered->SetVisible(false);
    return;
  }
  vrCreated->SetVisible(properties->HasCreateTime());
  vrAltered->SetVisible(properties->HasAlterTime());
  SetRowText(vrCreated, properties->GetCreateTimeText());
  SetRowText(vrAltered, properties->GetAlterTimeText());
}

void TfrmDB2ObjectProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  // Locked after the inherited step, so that this has the last word on both rows.
  SetEditorRowEditable(vrCreated, false);
  SetEditorRowEditable(vrAltered, false);
}
