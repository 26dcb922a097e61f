/*
 * Edits the MySQL-specific attributes of a table column in two places, a property frame made of
 * editor rows and a dialog made of ordinary widgets. Both obtain the column by casting the base
 * class's current object whenever they need it, and their MySQL part does nothing when that cast
 * gives null. A change made by the user runs a handler that writes into the column or its type at
 * once and, except for the dialog's on-update check box, then calls DataTypeChanged. Handlers
 * return early while IsUpdating (frame) or IsLoading (dialog) holds, so loading does not write
 * back. The collation tree and the rule for formulas come from helpers that both editors share.
 */
#include "fruMyFieldProperties.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "MyDatabase.h"
#include "MyFields.h"
#include "MyServerObjects.h"
#include "VGTreeListPopupEdit.h"
#include "cxMetaObjectTreeList.h"
#include "fruValues.h"
#include "fuValuesEdit.h"
#include "uLocalizer.h"
#include "ucxStyles.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// Both arguments are read as Latin-1, so a literal holding other characters, such as UTF-8 text
// beyond ASCII, would come out garbled.
QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// The server's character sets with their collations under the tree's root (loaded when they never
// were); the collation of the type's names is focused. False without a MySQL server.
bool PrepareCollationTree(TcxMetaObjectTreeList* tree, TMetaObject* object, TMyMetaDataType* type) {
  // A null object and a server of another kind both end as a null here, which leads to the early
  // false below.
  auto* server = object ? dynamic_cast<TMyServer*>(object->GetServer()) : nullptr;
  auto* sets = server ? dynamic_cast<TMyCharacterSets*>(server->GetCharacterSets()) : nullptr;
  // The same tree is prepared again on later loads, so the class list is rebuilt from nothing.
  // This also replaces the single collation class the dialog registers when it creates its tree.
  tree->ClearObjectClasses();
  tree->AddObjectClass(TMyCharacterSet::ClassRef());
  tree->AddObjectClass(TMyCollation::ClassRef());
  if (!sets) return false;
  // Loading comes before the root is set and before the lookups below, because both lookups search
  // this list.
  LoadListIfNeeded(sets);
  tree->SetRootObject(server);
  // Without a type the tree is still ready for use; there is just no collation to focus.
  if (!type) return true;
  QString charset = type->GetCharacterSet();
  const QString collation = type->GetCollation();
  // A type may name its collation alone, and the search needs the pair. With an empty character
  // set and the collation latin1_swedish_ci, the set latin1 is looked up first and the pair is
  // then searched. When no collation matches, no selection is made here.
  if (charset.isEmpty() && !collation.isEmpty()) charset = sets->FindCharacterSetOfCollation(collation);
  if (TMyCollation* found = sets->FindCollation(charset, collation)) tree->SetSelectedObject(found);
  return true;
}

// The type takes the collation and the character set it belongs to; false for anything else.
bool ApplyCollation(TMyMetaDataType* type, TVGObject* object) {
  // The tree also offers character sets, so a pick of one fails this cast and leaves the type
  // unchanged. A null object fails it in the same way.
  auto* collation = dynamic_cast<TMyCollation*>(object);
  if (!type || !collation) return false;
  type->SetCollation(collation->GetName());
  // The parent node supplies the character set, so the two names on the type agree: picking
  // utf8mb4_bin under utf8mb4 sets both.
  if (TVGObject* charset = collation->GetParentObject()) type->SetCharacterSet(charset->GetName());
  return true;
}

// Generated columns are written only from the server generation that has them.
bool FormulaEditable(TMyCustomField* field) {
  // A column that is already computed keeps its expression editable without asking the server. A
  // plain column must be new as well as supported: for an existing plain column on a supporting
  // server this gives false || (true && false), so false.
  return field->IsComputed() || (field->SupportsGenerated() && field->IsNew());
}

}  // namespace

// The returned function captures nothing, so each editor can hold its own copy for its whole life.
// The captions are localized at each call, not when the function is made.
TMyValueListDialog MyValueListEditor() {
  return [](const QString& current, QString& result) {
    return ShowValuesEditor(current, QString(), Localized("langValues", "Values"), result, u'\'', -1, nullptr,
                            GetNullLocalizer(), true, TfrmValues::kTextEditKind,
                            Localized("langValueList", "Value list"), Localized("langValue", "Value"));
  };
}

// ---- field frame ----

TfrmMyFieldProperties::TfrmMyFieldProperties(QWidget* owner) : TfrmFieldProperties(owner) {
  setObjectName(QStringLiteral("frmMyFieldProperties"));
  // Puts every MySQL row in the additional category; the order of the calls below is the order in
  // which the rows are added.
  auto add = [this](const char* key, const char* caption, TcxEditorKind kind) {
    return vgProperties->AddEditorRow(Localized(key, caption), kind, vcAdditional);
  };
  vrUnsigned = add("langUnsigned", "Unsigned", TcxEditorKind::Check);
  vrZerofill = add("langZerofill", "Zerofill", TcxEditorKind::Check);
  vrOnUpdateCurrentTimestamp =
      add("langOnUpdateCurrentTimestamp", "Set to current timestamp on update", TcxEditorKind::Check);
  vrValues = add("langValues", "Values", TcxEditorKind::ButtonEdit);
  vrCollation = add("langCharsetAndCollation", "Charset and collation", TcxEditorKind::Popup);
  vrFormula = add("langFormula", "Formula", TcxEditorKind::Text);
  vrStored = add("langStored", "Stored", TcxEditorKind::Check);
  // The text cannot be typed, so a collation enters only through the popup tree and is checked
  // there by ApplyCollation.
  vrCollation->Properties()->ReadOnlyText = true;
  // Called once the rows exist and before the assignments below, which therefore have the last
  // word on the change handlers of their rows.
  BindRowChanges();
  vrValues->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrValuesEditPropertiesEditValueChanged();
  };
  vrValues->Properties()->OnButtonClick = [this](TcxEditorRow*) { vrValuesEditPropertiesButtonClick(); };
  vrZerofill->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrZerofillEditPropertiesEditValueChanged();
  };
  vrUnsigned->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrUnsignedEditPropertiesEditValueChanged();
  };
  vrOnUpdateCurrentTimestamp->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrOnUpdateCurrentTimestampEditPropertiesEditValueChanged();
  };
  vrFormula->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrFormulaEditPropertiesEditValueChanged();
  };
  vrStored->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrStoredEditPropertiesEditValueChanged();
  };
  // The tree is created once with the frame; SetupRows gives it its root and focus for each object
  // through PrepareCollationTree.
  FCollationTree =
      CreateObjectTreeList(vrCollation, TMyCollation::ClassRef(),
                           [this](TcxMetaObjectTreeList*, TVGObject* object) { CollationChosen(object); });
  // An ordinary member that can be replaced from outside; if it is set to an empty function, the
  // Values button does nothing.
  ValueListDialog = MyValueListEditor();
}

// Null when there is no object or it is not a MySQL column. The result is not cached, so a change
// of object cannot leave an old pointer behind.
TMyCustomField* TfrmMyFieldProperties::GetMyField() const {
  return dynamic_cast<TMyCustomField*>(GetObject());
}

// Null is returned for a missing column, but the column's own type pointer is passed on unchecked.
// The load and update methods dereference that pointer, so a MySQL column must have a type.
TMyFieldDataType* TfrmMyFieldProperties::GetMyDataType() const {
  TMyCustomField* field = GetMyField();
  return field ? field->GetMyDataType() : nullptr;
}

void TfrmMyFieldProperties::SetupRows() {
  TfrmFieldProperties::SetupRows();
  TMyCustomField* field = GetMyField();
  // Set in both directions, because the frame may show a MySQL column after some other object and
  // must then bring the rows back.
  for (TcxEditorRow* row :
       {vrUnsigned, vrZerofill, vrOnUpdateCurrentTimestamp, vrValues, vrCollation, vrFormula, vrStored})
    row->SetVisible(field != nullptr);
  if (!field) return;
  PrepareCollationTree(FCollationTree, field, field->GetMyDataType());
}

void TfrmMyFieldProperties::LoadProperties() {
  TfrmFieldProperties::LoadProperties();
  TMyCustomField* field = GetMyField();
  if (!field) return;
  // The member list and the collation caption are read from the type, while the flags and the
  // expression are read from the column.
  TMyFieldDataType* type = field->GetMyDataType();
  SetRowBool(vrUnsigned, field->IsUnsigned());
  SetRowBool(vrZerofill, field->IsZerofill());
  SetRowBool(vrOnUpdateCurrentTimestamp, field->GetOnUpdate());
  SetRowText(vrValues, type->GetValuesText());
  SetRowText(vrFormula, field->GetGenerationExpression());
  SetRowBool(vrStored, field->IsStored());
  // The caption is for display only; nothing here parses it back into a collation.
  SetRowText(vrCollation, type->GetCollationCaption());
}

void TfrmMyFieldProperties::UpdateEditableRows() {
  TfrmFieldProperties::UpdateEditableRows();
  TMyCustomField* field = GetMyField();
  if (!field) return;
  TMyFieldDataType* type = field->GetMyDataType();
  // A column that already has the flag stays editable even if it could not receive it now, so the
  // flag can still be switched off: false || true gives true.
  SetEditorRowEditable(vrBaseAutoincrement, field->CanBeAutoIncrementKey() || field->IsAutoIncrement());
  SetEditorRowEditable(vrDefault, field->CanHaveDefault());
  SetEditorRowEditable(vrUnsigned, type->SupportsUnsigned());
  SetEditorRowEditable(vrZerofill, type->SupportsZerofill());
  SetEditorRowEditable(vrOnUpdateCurrentTimestamp, field->HasOnUpdateClause());
  SetEditorRowEditable(vrValues, type->IsEnumeration());
  SetEditorRowEditable(vrFormula, FormulaEditable(field));
  // Both conditions are needed. A new plain column has this row closed until it counts as
  // computed, and an existing computed column has it closed for good.
  SetEditorRowEditable(vrStored, field->IsComputed() && field->IsNew());
  SetEditorRowEditable(vrCollation, type->HasNationalOptions());
}

void TfrmMyFieldProperties::SaveProperties() {
  TfrmFieldProperties::SaveProperties();
  TMyCustomField* field = GetMyField();
  if (!field) return;
  // An edit still open in the grid must reach its row first, or the reads below would take the
  // older value.
  PostEditor();
  field->SetUnsigned(GetRowBool(vrUnsigned));
  field->SetZerofill(GetRowBool(vrZerofill));
  field->SetOnUpdate(GetRowBool(vrOnUpdateCurrentTimestamp));
  field->SetGenerationExpression(GetRowText(vrFormula));
  // The member list and the collation are absent from this method because their own handlers have
  // already written them into the type.
  field->SetStored(GetRowBool(vrStored));
}

void TfrmMyFieldProperties::CollationChosen(TVGObject* object) {
  // A null pick, a character set or a missing type ends here, before anything is marked as
  // modified.
  if (!ApplyCollation(GetMyDataType(), object)) return;
  // A pick in the tree is not an edit of a row's value, so this handler marks the object as
  // modified itself.
  DoModified();
  DataTypeChanged();
}

void TfrmMyFieldProperties::vrValuesEditPropertiesEditValueChanged() {
  if (IsUpdating() || !GetMyDataType()) return;
  PostEditor();
  // The text goes to the type as a whole; splitting it into members is left to SetValuesText.
  GetMyDataType()->SetValuesText(GetRowText(vrValues));
  DataTypeChanged();
}

void TfrmMyFieldProperties::vrValuesEditPropertiesButtonClick() {
  // Posting first lets the dialog start from what the user has just typed in the cell. If the
  // dialog is cancelled, that posted text stays and the result is dropped.
  PostEditor();
  QString result;
  if (!ValueListDialog || !ValueListDialog(GetRowText(vrValues), result)) return;
  // Committing runs the row's change handler, which hands the list to the type.
  vgProperties->CommitValue(vrValues, result);
}

// MySQL makes a ZEROFILL column UNSIGNED by itself. Only the zerofill flag is written here; the
// unsigned flag is not touched by this handler.
void TfrmMyFieldProperties::vrZerofillEditPropertiesEditValueChanged() {
  if (IsUpdating() || !GetMyField()) return;
  PostEditor();
  GetMyField()->SetZerofill(GetRowBool(vrZerofill));
  DataTypeChanged();
}

void TfrmMyFieldProperties::vrUnsignedEditPropertiesEditValueChanged() {
  if (IsUpdating() || !GetMyField()) return;
  PostEditor();
  GetMyField()->SetUnsigned(GetRowBool(vrUnsigned));
  DataTypeChanged();
}

// Unlike the dialog's check box for the same flag, this row also goes through DataTypeChanged.
void TfrmMyFieldProperties::vrOnUpdateCurrentTimestampEditPropertiesEditValueChanged() {
  if (IsUpdating() || !GetMyField()) return;
  PostEditor();
  GetMyField()->SetOnUpdate(GetRowBool(vrOnUpdateCurrentTimestamp));
  DataTypeChanged();
}

// Does not call PostEditor as the handlers above do: it relies on the row already holding the new
// text when its change event arrives.
void TfrmMyFieldProperties::vrFormulaEditPropertiesEditValueChanged() {
  if (IsUpdating() || !GetMyField()) return;
  GetMyField()->SetGenerationExpression(GetRowText(vrFormula));
  DataTypeChanged();
}

// The handler does not check whether the column is new or computed; that restriction lives in
// UpdateEditableRows, which keeps the row closed otherwise.
void TfrmMyFieldProperties::vrStoredEditPropertiesEditValueChanged() {
  if (IsUpdating() || !GetMyField()) return;
  GetMyField()->SetStored(GetRowBool(vrStored));
  DataTypeChanged();
}

// ---- add-field dialog ----

TfmMyAddField::TfmMyAddField(QWidget* owner, bool editing, TVGObject* object)
    : TfmAddField(owner, editing, object) {
  // No widgets are made here, and the member pointers stay null until CreateControls runs. A
  // virtual call from the base constructor would not reach this class's override, so building the
  // controls has to be a later step.
  setObjectName(QStringLiteral("fmMyAddField"));
  ValueListDialog = MyValueListEditor();
}

TMyCustomField* TfmMyAddField::GetMyField() const {
  return dynamic_cast<TMyCustomField*>(GetEditedObject());
}

TMyFieldDataType* TfmMyAddField::GetMyDataType() const {
  TMyCustomField* field = GetMyField();
  return field ? field->GetMyDataType() : nullptr;
}

void TfmMyAddField::CreateControls() {
  // The base must go first: gbFlags and pnlPreview, which are used below as parent and as
  // position, are not created in this method.
  TfmAddField::CreateControls();
  QWidget* client = GetClientArea();
  auto* flags = qobject_cast<QVBoxLayout*>(gbFlags->layout());
  auto makeCheck = [](const QString& caption, const char* name, QWidget* parent) {
    auto* check = new QCheckBox(caption, parent);
    check->setObjectName(QLatin1String(name));
    return check;
  };
  chAutoincrement =
      makeCheck(Localized("langAutoincrementAccel", "&Autoincrement"), "chAutoincrement", gbFlags);
  chUnsigned = makeCheck(Localized("langUnsignedAccel", "Unsi&gned"), "chUnsigned", gbFlags);
  chZeroFill = makeCheck(Localized("langZerofillAccel", "&Zerofill"), "chZeroFill", gbFlags);
  if (flags) {
    // Before the stretch that closes the box.
    const int at = flags->count() - 1;
    // With three check boxes and the stretch the count is 4, so the insertions go to 3, 4 and 5
    // and push the stretch to 6.
    flags->insertWidget(at, chAutoincrement);
    flags->insertWidget(at + 1, chUnsigned);
    flags->insertWidget(at + 2, chZeroFill);
  }

  auto* grid = new QGridLayout();
  grid->setColumnStretch(1, 1);
  chOnUpdateCurrentTimestamp =
      makeCheck(Localized("langOnUpdateCurrentTimestamp", "Set to current timestamp on update"),
                "chOnUpdateCurrentTimestamp", client);
  grid->addWidget(chOnUpdateCurrentTimestamp, 0, 0, 1, 2);

  laValues = new QLabel(Localized("langValuesAccel", "&Values"), client);
  auto* values = new QHBoxLayout();
  values->setSpacing(0);
  edValues = new QLineEdit(client);
  edValues->setObjectName(QStringLiteral("edValues"));
  bValues = new QToolButton(client);
  bValues->setObjectName(QStringLiteral("bValues"));
  bValues->setText(QStringLiteral("..."));
  values->addWidget(edValues, 1);
  values->addWidget(bValues);
  // The label's accelerator moves the focus to its buddy, so without this line Alt+V would not
  // lead to the edit.
  laValues->setBuddy(edValues);
  grid->addWidget(laValues, 1, 0);
  grid->addLayout(values, 1, 1);

  laCollate = new QLabel(Localized("langCharsetAndCollation", "Charset and collation"), client);
  peCollate = new TcxImagePopupEdit(client);
  peCollate->setObjectName(QStringLiteral("peCollate"));
  // As in the frame, the text can come only from code, after a collation has been taken by the
  // type.
  peCollate->SetReadOnly(true);
  peCollate->PopupHeight = 300;
  peCollate->PopupMinWidth = 268;
  FCollationTree = new TcxMetaObjectTreeList(peCollate);
  FCollationTree->setMinimumSize(268, 300);
  FCollationTree->AddObjectClass(TMyCollation::ClassRef());
  // The popup closes on every pick, even on a character set that CollationChosen ignores. The
  // dialog is then raised and activated so that it gets the keyboard back from the popup.
  FCollationTree->OnObjectChosen = [this](TcxMetaObjectTreeList*, TVGObject* object) {
    CollationChosen(object);
    peCollate->ClosePopup();
    raise();
    activateWindow();
  };
  FCollationTree->OnCancel = [this] { peCollate->ClosePopup(); };
  peCollate->SetPopupControl(FCollationTree);
  laCollate->setBuddy(peCollate->Edit());
  grid->addWidget(laCollate, 2, 0);
  grid->addWidget(peCollate, 2, 1);

  laFormula = new QLabel(Localized("langFormula", "Formula"), client);
  edFormula = new QLineEdit(client);
  edFormula->setObjectName(QStringLiteral("edFormula"));
  laFormula->setBuddy(edFormula);
  cbStored = makeCheck(Localized("langStored", "Stored"), "cbStored", client);
  auto* formula = new QHBoxLayout();
  formula->addWidget(edFormula, 1);
  formula->addWidget(cbStored);
  grid->addWidget(laFormula, 3, 0);
  grid->addLayout(formula, 3, 1);

  laComment = new QLabel(Localized("langComment", "Comment"), client);
  edComment = new QPlainTextEdit(client);
  edComment->setObjectName(QStringLiteral("edComment"));
  // Tab moves on to the next control instead of being inserted in the comment.
  edComment->setTabChangesFocus(true);
  edComment->setFixedHeight(52);
  laComment->setBuddy(edComment);
  grid->addWidget(laComment, 4, 0, Qt::AlignTop);
  grid->addWidget(edComment, 4, 1);

  // Above the preview.
  if (auto* layout = qobject_cast<QVBoxLayout*>(client->layout()))
    layout->insertLayout(layout->indexOf(pnlPreview), grid);

  // Wraps a setter into a slot with the common steps: guard, write, DataTypeChanged. The column is
  // looked up when the signal arrives, not now, and the setter is captured by value because the
  // slot outlives this method.
  auto fieldChanged = [this](auto&& apply) {
    return [this, apply] {
      TMyCustomField* field = GetMyField();
      if (IsLoading() || !field) return;
      apply(field);
      DataTypeChanged();
    };
  };
  // The check boxes use clicked, which setChecked does not emit, so loading them never reaches
  // these slots. The text edits use textChanged, which also follows changes made by code, and
  // there the IsLoading guard is what stops the write-back.
  connect(chAutoincrement, &QCheckBox::clicked, this,
          fieldChanged([this](TMyCustomField* f) { f->SetAutoIncrement(chAutoincrement->isChecked()); }));
  connect(chZeroFill, &QCheckBox::clicked, this,
          fieldChanged([this](TMyCustomField* f) { f->SetZerofill(chZeroFill->isChecked()); }));
  connect(chUnsigned, &QCheckBox::clicked, this,
          fieldChanged([this](TMyCustomField* f) { f->SetUnsigned(chUnsigned->isChecked()); }));
  // Runs for typed characters as well as for a list set by the Values button, so this is the one
  // place where the dialog writes the member list.
  connect(edValues, &QLineEdit::textChanged, this,
          fieldChanged([this](TMyCustomField* f) { f->GetMyDataType()->SetValuesText(edValues->text()); }));
  connect(edComment, &QPlainTextEdit::textChanged, this,
          fieldChanged([this](TMyCustomField* f) { f->SetComment(edComment->toPlainText()); }));
  connect(edFormula, &QLineEdit::textChanged, this,
          fieldChanged([this](TMyCustomField* f) { f->SetGenerationExpression(edFormula->text()); }));
  connect(cbStored, &QCheckBox::clicked, this,
          fieldChanged([this](TMyCustomField* f) { f->SetStored(cbStored->isChecked()); }));
  // The flag has no bearing on the type: the preview and the other controls stay as they are.
  connect(chOnUpdateCurrentTimestamp, &QCheckBox::clicked, this, [this] {
    if (!IsLoading() && GetMyField()) GetMyField()->SetOnUpdate(chOnUpdateCurrentTimestamp->isChecked());
  });
  connect(bValues, &QToolButton::clicked, this, [this] { edValuesPropertiesButtonClick(); });
  resize(420, 470);
}

void TfmMyAddField::SetupControls() {
  TfmAddField::SetupControls();
  TMyCustomField* field = GetMyField();
  PrepareCollationTree(FCollationTree, field, field ? field->GetMyDataType() : nullptr);
  // Decided here and not in UpdateControls, so a change of the data type does not reconsider it. A
  // null column counts as having no comment support.
  const bool comments = field && field->CommentsSupported();
  edComment->setEnabled(comments);
  laComment->setEnabled(comments);
}

void TfmMyAddField::LoadFromObject() {
  TfmAddField::LoadFromObject();
  TMyCustomField* field = GetMyField();
  if (!field) return;
  TMyFieldDataType* type = field->GetMyDataType();
  chAutoincrement->setChecked(field->IsAutoIncrement());
  chZeroFill->setChecked(field->IsZerofill());
  chUnsigned->setChecked(field->IsUnsigned());
  chOnUpdateCurrentTimestamp->setChecked(field->GetOnUpdate());
  // Text is set only when it differs, because setting it again would move the cursor and drop the
  // undo history if a reload happens while the user is typing. The comment and the formula below
  // follow the same rule.
  if (edValues->text() != type->GetValuesText()) edValues->setText(type->GetValuesText());
  peCollate->SetText(type->GetCollationCaption());
  // Repeated after SetupControls so that the focused collation follows the type as it is now.
  PrepareCollationTree(FCollationTree, field, type);
  if (edComment->toPlainText() != field->GetComment()) edComment->setPlainText(field->GetComment());
  if (edFormula->text() != field->GetGenerationExpression())
    edFormula->setText(field->GetGenerationExpression());
  cbStored->setChecked(field->IsStored());
}

void TfmMyAddField::UpdateControls() {
  TfmAddField::UpdateControls();
  TMyCustomField* field = GetMyField();
  if (!field) return;
  TMyFieldDataType* type = field->GetMyDataType();
  // Takes a widget together with its label and button, so that they are enabled or greyed as one.
  // Only the enabled state changes; the contents stay.
  auto enable = [](bool on, std::initializer_list<QWidget*> widgets) {
    for (QWidget* widget : widgets) widget->setEnabled(on);
  };
  // These conditions mirror the frame's UpdateEditableRows, and a change to one belongs in the
  // other. For an ENUM column the member list opens; for an INT column it closes and the unsigned
  // and zerofill boxes are governed by their own tests.
  enable(field->CanBeAutoIncrementKey() || field->IsAutoIncrement(), {chAutoincrement});
  enable(type->SupportsZerofill(), {chZeroFill});
  enable(type->SupportsUnsigned(), {chUnsigned});
  enable(type->IsEnumeration(), {edValues, bValues, laValues});
  enable(type->HasNationalOptions(), {peCollate, laCollate});
  enable(field->HasOnUpdateClause(), {chOnUpdateCurrentTimestamp});
  enable(FormulaEditable(field), {edFormula, laFormula});
  enable(field->IsComputed() && field->IsNew(), {cbStored});
}

void TfmMyAddField::CollationChosen(TVGObject* object) {
  if (IsLoading() || !ApplyCollation(GetMyDataType(), object)) return;
  // The caption is read back from the type, so the edit shows what the type took and not what was
  // clicked.
  peCollate->SetText(GetMyDataType()->GetCollationCaption());
  DataTypeChanged();
}

void TfmMyAddField::edValuesPropertiesButtonClick() {
  QString result;
  // Setting the text emits textChanged, and that slot writes the list to the type. An unchanged
  // list emits nothing, so the column is left alone; so it is on Cancel.
  if (ValueListDialog && ValueListDialog(edValues->text(), result)) edValues->setText(result);
}

// Must run before either editor is requested by name, since the makers are found by these strings.
void RegisterMyFieldEditors() {
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmMyFieldProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmMyFieldProperties>(owner); });
  // Mode 0 fills a new column, mode 1 edits one the caller keeps (Cancel puts it back).
  RegisterWindowMaker<TDBAFormManager::TAddItemDialogMaker>(
      QStringLiteral("TfmMyAddField"), [](TMetaObject* item, int mode) {
        // Any mode other than 1 is treated as a new column. The form manager is set before
        // Construct builds the controls, and the dialog is destroyed only after Execute has
        // produced its result.
        auto dialog = std::make_unique<TfmMyAddField>(nullptr, mode == 1, item);
        dialog->SetDialogFormManager(GetFormManager());
        dialog->Construct();
        return dialog->Execute();
      });
}
