/*
 * Shows the settings for generating an updatable view as rows of a vertical grid, and the frame
 * keeps no second copy of them. SetOptions and the single setters write into the rows, the user
 * edits them in place, and GetOptions builds a fresh TUpdatableViewOptions from them on each call.
 * The constructor has to create the rows before the first setter runs, since the setters go
 * straight to the row pointers.
 */
#include "fruUpdatableViewGenerationOptions.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "cxVerticalGrid.h"

#include <QVBoxLayout>

TfrmUpdatableViewGenerationOptions::TfrmUpdatableViewGenerationOptions(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmUpdatableViewGenerationOptions"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  vgOptions = new TcxVerticalGrid(this);
  vgOptions->setObjectName(QStringLiteral("vgOptions"));
  layout->addWidget(vgOptions);
  crAbilities = vgOptions->AddCategory(tr("Abilities"));
  erInsert = vgOptions->AddEditorRow(tr("Insert"), TcxEditorKind::Check, crAbilities);
  erUpdate = vgOptions->AddEditorRow(tr("Update"), TcxEditorKind::Check, crAbilities);
  erDelete = vgOptions->AddEditorRow(tr("Delete"), TcxEditorKind::Check, crAbilities);
  crNaming = vgOptions->AddCategory(tr("Naming"));
  erViewName = vgOptions->AddEditorRow(tr("View name"), TcxEditorKind::Text, crNaming);
  erInsertTriggerName = vgOptions->AddEditorRow(tr("Insert trigger name"), TcxEditorKind::Text, crNaming);
  erUpdateTriggerName = vgOptions->AddEditorRow(tr("Update trigger name"), TcxEditorKind::Text, crNaming);
  erDeleteTriggerName = vgOptions->AddEditorRow(tr("Delete trigger name"), TcxEditorKind::Text, crNaming);
  crAbilities->setExpanded(true);
  crNaming->setExpanded(true);
  vgOptions->SetRowHeaderWidth(170);
  // Filling the rows from a default-constructed TUpdatableViewOptions gives GetOptions those
  // values to return when the caller sets nothing. It has to follow the last AddEditorRow, because
  // it writes to all seven editor rows.
  SetOptions(TUpdatableViewOptions());
  resize(420, 230);
}

TfrmUpdatableViewGenerationOptions::~TfrmUpdatableViewGenerationOptions() {
  // The grid is a child widget, deleted by the QWidget base after this class's part is gone, so
  // its handlers are detached while the frame is still whole.
  vgOptions->DetachHandlers();
}

// Replaces all seven values, including what the user has typed, so it belongs before editing
// starts.
void TfrmUpdatableViewGenerationOptions::SetDefaults(bool upperCase) {
  TUpdatableViewOptions options;
  options.SetDefaults(upperCase);
  SetOptions(options);
}

void TfrmUpdatableViewGenerationOptions::SetInsertAbility(bool value) {
  erInsert->SetValue(value);
}

void TfrmUpdatableViewGenerationOptions::SetUpdateAbility(bool value) {
  erUpdate->SetValue(value);
}

void TfrmUpdatableViewGenerationOptions::SetDeleteAbility(bool value) {
  erDelete->SetValue(value);
}

void TfrmUpdatableViewGenerationOptions::SetViewNameTemplate(const QString& value) {
  erViewName->SetValue(value);
}

void TfrmUpdatableViewGenerationOptions::SetInsertTriggerNameTemplate(const QString& value) {
  erInsertTriggerName->SetValue(value);
}

void TfrmUpdatableViewGenerationOptions::SetUpdateTriggerNameTemplate(const QString& value) {
  erUpdateTriggerName->SetValue(value);
}

void TfrmUpdatableViewGenerationOptions::SetDeleteTriggerNameTemplate(const QString& value) {
  erDeleteTriggerName->SetValue(value);
}

TUpdatableViewOptions TfrmUpdatableViewGenerationOptions::GetOptions() const {
  TUpdatableViewOptions options;
  options.Insert = erInsert->GetValue().toBool();
  options.Update = erUpdate->GetValue().toBool();
  options.Delete = erDelete->GetValue().toBool();
  options.ViewNameTemplate = erViewName->GetValue().toString();
  options.InsertTriggerNameTemplate = erInsertTriggerName->GetValue().toString();
  options.UpdateTriggerNameTemplate = erUpdateTriggerName->GetValue().toString();
  options.DeleteTriggerNameTemplate = erDeleteTriggerName->GetValue().toString();
  return options;
}

// A member added to TUpdatableViewOptions needs a line both here and in GetOptions, or its value
// is lost on the way through the grid.
void TfrmUpdatableViewGenerationOptions::SetOptions(const TUpdatableViewOptions& options) {
  SetInsertAbility(options.Insert);
  SetUpdateAbility(options.Update);
  SetDeleteAbility(options.Delete);
  SetViewNameTemplate(options.ViewNameTemplate);
  SetInsertTriggerNameTemplate(options.InsertTriggerNameTemplate);
  SetUpdateTriggerNameTemplate(options.UpdateTriggerNameTemplate);
  SetDeleteTriggerNameTemplate(options.DeleteTriggerNameTemplate);
}

QSize TfrmUpdatableViewGenerationOptions::sizeHint() const {
  // The frame counts on both sides, 2 pixels are spare, and each laid-out row takes one pixel more
  // than its height. With a frame width of 1 and nine rows of 20, this gives 2 * 1 + 2 + 9 * 21 =
  // 193.
  int height = 2 * vgOptions->frameWidth() + 2;
  for (TcxCustomRow* row : vgOptions->LaidOutRows()) height += vgOptions->RowHeight(row) + 1;
  return {420, height};
}

void RegisterUpdatableViewOptionsFrame() {
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmUpdatableViewGenerationOptions"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmUpdatableViewGenerationOptions>(owner); });
}
