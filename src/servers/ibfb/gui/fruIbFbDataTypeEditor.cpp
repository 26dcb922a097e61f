/*
 * Edits the Firebird side of a data type in two forms: a panel of combos, with a descendant that
 * adds array bounds, and a property grid for table columns that also covers identity, computed
 * source and auto-increment. Loading copies the type into the controls, UpdateEditableRows enables
 * what the type supports, and change handlers write back to the type or column at once. Those
 * handlers do nothing while IsUpdating holds, so values being loaded are not stored as edits.
 * Changing the character set refills the collations, which depend on it. The free functions at the
 * top supply choices and default names.
 */
#include "fruIbFbDataTypeEditor.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "IbFbDataTypes.h"
#include "IbFbDatabase.h"
#include "IbFbTables.h"
#include "MetaSequences.h"
#include "MetaTable.h"
#include "duStyles.h"
#include "fruIbFbEditOrderList.h"
#include "uPropertySuite.h"
#include "ucxGUIUtils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void SetRowItems(TcxEditorRow* row, const QStringList& items) {
  // Replaces the choices without picking one; a caller that wants a value sets it afterwards.
  TcxEditProperties* p = row->Properties();
  p->ClearItems();
  for (const QString& item : items) p->AddItem(item);
  row->UpdateDisplay();
}

}  // namespace

QStringList IbFbCharacterSetNames(TIbFbDatabase* database) {
  QStringList names;
  // Without a database the list stays empty and the combo simply offers nothing; the subtype names
  // below work the same way.
  if (database) database->GetCharacterSetNames(names);
  return names;
}

QStringList IbFbBlobSubTypeNames(TIbFbDatabase* database, bool all) {
  QStringList names;
  QList<int> ids;
  // GetBlobSubTypes fills names and ids together; just the names are used here.
  if (database) database->GetBlobSubTypes(names, ids, all);
  return names;
}

QStringList IbFbGeneratorNames(TMetaDatabase* database) {
  QStringList names;
  // The path runs from the database over its current name space to the generator list, and a gap
  // at any step ends in an empty result.
  TMetaObject* schema = database ? database->GetCurrentNameSpace() : nullptr;
  TMetaObjectList* list = schema ? schema->FindChildMetaList(TMetaGenerator::ClassRef()) : nullptr;
  if (!list) return names;
  // An unread list is fetched only over an open connection; offline, whatever it already holds is
  // offered.
  if (!list->IsRefreshed() && database->GetConnected()) list->Refresh(rfList, TMetadataFilter());
  // System generators are left out of the choices.
  for (int i = 0; i < list->GetCount(); ++i)
    if (TMetaObject* generator = list->GetMetaItem(i); !generator->IsSystem()) names << generator->GetName();
  return names;
}

QString IbFbDefaultGeneratorName(const QString& table) {
  // Table ORDERS gives GEN_ORDERS_ID.
  return QStringLiteral("GEN_%1_ID").arg(table);
}

QString IbFbDefaultTriggerName(const QString& table) {
  // Table ORDERS gives ORDERS_BI.
  return QStringLiteral("%1_BI").arg(table);
}

QString IbFbDefaultProcedureName(const QString& generator) {
  // Built from the generator's name, not the table's: GEN_ORDERS_ID gives SP_GEN_ORDERS_ID.
  return QStringLiteral("SP_%1").arg(generator);
}

void FillIbFbCombo(QComboBox* box, const QStringList& items, const QString& selected) {
  // Signals are blocked so that filling a box does not run its change handler and write to the
  // data type.
  const QSignalBlocker blocker(box);
  box->clear();
  box->addItems(items);
  // The match is exact, including case. A text that is not among the items gives index -1, which
  // selects nothing.
  box->setCurrentIndex(items.indexOf(selected));
}

void SelectIbFbComboText(QComboBox* box, const QString& text) {
  const QSignalBlocker blocker(box);
  // Case is ignored and the first match wins, so "utf8" selects an item "UTF8".
  for (int i = 0; i < box->count(); ++i)
    if (box->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
      box->setCurrentIndex(i);
      return;
    }
  // An unknown text is still shown where the box can be typed in; a plain list loses its selection
  // instead of keeping a wrong one.
  if (box->isEditable())
    box->setEditText(text);
  else
    box->setCurrentIndex(-1);
}

void FillIbFbCollations(QComboBox* box, TIbFbDatabase* database, const QString& characterSet,
                        const QString& keepCollation) {
  QStringList names;
  QString defaultCollation;
  if (database) {
    database->GetCollationNames(characterSet, names);
    database->GetDefaultCollationOf(characterSet, defaultCollation);
  }
  // The character set's default is selected first, and the collation to keep replaces it only if
  // the new list has it. Moving from WIN1252 with WIN_PTBR to a set whose list lacks WIN_PTBR
  // therefore ends on that set's default.
  FillIbFbCombo(box, names, defaultCollation);
  if (!keepCollation.isEmpty() && names.contains(keepCollation, Qt::CaseInsensitive))
    SelectIbFbComboText(box, keepCollation);
}

// ---- TfrmIbFbDataTypeEditor ----

TfrmIbFbDataTypeEditor::TfrmIbFbDataTypeEditor(QWidget* owner) : TfrmDataTypeEditor(owner) {
  setObjectName(QStringLiteral("frmIbFbDataTypeEditor"));
  auto* group = new QWidget(pnlDatatypeProperties);
  // Kept as a member because the array editor adds its own row to this grid; rows 0 to 2 are taken
  // here.
  FIbFbGrid = new QGridLayout(group);
  FIbFbGrid->setContentsMargins(0, 0, 0, 0);
  FIbFbGrid->setColumnStretch(1, 1);
  const auto combo = [group](const char* name) { return NewIbFbCombo(group, name); };
  laBlobSubType = new QLabel(IbFbLocalized("langBlobSubType", "BLOB subtype"), group);
  cbBlobSubType = combo("cbBlobSubType");
  laCharset = new QLabel(IbFbLocalized("langCharsetAccel", "&Charset"), group);
  cbCharset = combo("cbCharset");
  laCollate = new QLabel(IbFbLocalized("langCollateAccel", "Co&llate"), group);
  cbCollate = combo("cbCollate");
  laBlobSubType->setBuddy(cbBlobSubType);
  laCharset->setBuddy(cbCharset);
  laCollate->setBuddy(cbCollate);
  FIbFbGrid->addWidget(laBlobSubType, 0, 0);
  FIbFbGrid->addWidget(cbBlobSubType, 0, 1);
  FIbFbGrid->addWidget(laCharset, 1, 0);
  FIbFbGrid->addWidget(cbCharset, 1, 1);
  FIbFbGrid->addWidget(laCollate, 2, 0);
  FIbFbGrid->addWidget(cbCollate, 2, 1);
  // Under the size group, above the closing stretch.
  auto* layout = static_cast<QVBoxLayout*>(pnlDatatypeProperties->layout());
  layout->insertWidget(layout->count() - 1, group);
  connect(cbBlobSubType, &QComboBox::currentIndexChanged, this, [this] { cbBlobSubTypeChange(); });
  connect(cbCharset, &QComboBox::currentIndexChanged, this, [this] { cbCharsetChange(); });
  connect(cbCollate, &QComboBox::currentIndexChanged, this, [this] { cbCollateChange(); });
}

TIbFbDataType* TfrmIbFbDataTypeEditor::GetIbFbDataType() const {
  // Null when there is no type or it belongs to another server kind, which is why the callers test
  // it before use.
  return dynamic_cast<TIbFbDataType*>(GetDataType());
}

TIbFbDatabase* TfrmIbFbDataTypeEditor::GetIbFbDatabase() const {
  // The database is reached through the type, so without a Firebird type the lists are empty too.
  TIbFbDataType* type = GetIbFbDataType();
  return type ? type->GetIbFbDatabase() : nullptr;
}

void TfrmIbFbDataTypeEditor::InitializeForObject() {
  TfrmDataTypeEditor::InitializeForObject();
  TIbFbDataType* type = GetIbFbDataType();
  TIbFbDatabase* database = GetIbFbDatabase();
  // Fills the choices and makes a first selection by exact text; LoadProperties selects again,
  // ignoring case.
  FillIbFbCombo(cbCharset, IbFbCharacterSetNames(database), type ? type->GetCharacterSet() : QString());
  FillIbFbCollations(cbCollate, database, type ? type->GetCharacterSet() : QString(), QString());
  FillIbFbCombo(cbBlobSubType, IbFbBlobSubTypeNames(database, true), type ? type->GetSubType() : QString());
}

void TfrmIbFbDataTypeEditor::LoadProperties() {
  TfrmDataTypeEditor::LoadProperties();
  TIbFbDataType* type = GetIbFbDataType();
  if (!type) return;
  // The order matters: the collation list belongs to the character set, and filling it selects the
  // default, so the type's own collation has to be set last. A type with an empty collation then
  // shows none rather than the default.
  SelectIbFbComboText(cbCharset, type->GetCharacterSet());
  FillIbFbCollations(cbCollate, GetIbFbDatabase(), type->GetCharacterSet(), QString());
  SelectIbFbComboText(cbCollate, type->GetCollation());
  SelectIbFbComboText(cbBlobSubType, type->GetSubType());
}

void TfrmIbFbDataTypeEditor::UpdateEditableRows() {
  TfrmDataTypeEditor::UpdateEditableRows();
  TIbFbDataType* type = GetIbFbDataType();
  if (!type) return;
  // Unsupported boxes are disabled, not hidden or cleared, so the layout does not jump when the
  // type changes.
  const bool charset = type->SupportsCharacterSet();
  const bool collate = type->SupportsCollation();
  const bool blob = type->IsBlobLike();
  cbCharset->setEnabled(charset);
  laCharset->setEnabled(charset);
  cbCollate->setEnabled(collate);
  laCollate->setEnabled(collate);
  cbBlobSubType->setEnabled(blob);
  laBlobSubType->setEnabled(blob);
}

void TfrmIbFbDataTypeEditor::cbBlobSubTypeChange() {
  TIbFbDataType* type = GetIbFbDataType();
  // While the editor is loading, a selection comes from the type itself and must not be written
  // back as an edit.
  if (!type || IsUpdating()) return;
  type->SetSubType(cbBlobSubType->currentText());
  DataTypeChanged();
}

void TfrmIbFbDataTypeEditor::cbCharsetChange() {
  TIbFbDataType* type = GetIbFbDataType();
  if (!type || IsUpdating()) return;
  // Read before the character set changes, so the user's collation can be kept whatever
  // SetCharacterSet does to it.
  const QString collation = type->GetCollation();
  type->SetCharacterSet(cbCharset->currentText());
  FillIbFbCollations(cbCollate, GetIbFbDatabase(), cbCharset->currentText(), collation);
  // The collation box was refilled with its signals blocked, so cbCollateChange did not run and
  // the type has to be told here.
  type->SetCollation(cbCollate->currentText());
  DataTypeChanged();
}

void TfrmIbFbDataTypeEditor::cbCollateChange() {
  TIbFbDataType* type = GetIbFbDataType();
  if (!type || IsUpdating()) return;
  type->SetCollation(cbCollate->currentText());
  DataTypeChanged();
}

// ---- TfrmIbFbDataTypeEditorWithArray ----

TfrmIbFbDataTypeEditorWithArray::TfrmIbFbDataTypeEditorWithArray(QWidget* owner)
    : TfrmIbFbDataTypeEditor(owner) {
  setObjectName(QStringLiteral("frmIbFbDataTypeEditorWithArray"));
  // The combos' parent is the panel that holds the grid, so the array row lines up beneath them as
  // row 3.
  QWidget* group = cbCharset->parentWidget();
  laArray = new QLabel(IbFbLocalized("langArrayAccel", "&Array"), group);
  TcxButtonEditProperties properties;
  SetupEditButton(&properties, bkEllipsis, nullptr, QString(), -1, [this] { beArrayButtonClick(); });
  beArray = new TcxButtonEdit(properties, group);
  beArray->setObjectName(QStringLiteral("beArray"));
  beArray->Edit()->setObjectName(QStringLiteral("edArray"));
  laArray->setBuddy(beArray->Edit());
  FIbFbGrid->addWidget(laArray, 3, 0);
  FIbFbGrid->addWidget(beArray, 3, 1);
  // textEdited fires for the user's typing alone. A setText from LoadProperties or from the dialog
  // does not come through here.
  connect(beArray->Edit(), &QLineEdit::textEdited, this,
          [this](const QString& text) { StoreArrayText(text); });
}

TIbFbDataTypeWithArray* TfrmIbFbDataTypeEditorWithArray::GetArrayDataType() const {
  return dynamic_cast<TIbFbDataTypeWithArray*>(GetDataType());
}

void TfrmIbFbDataTypeEditorWithArray::LoadProperties() {
  TfrmIbFbDataTypeEditor::LoadProperties();
  // Setting the text moves the cursor to the end, even when nothing changed, so equal text is left
  // alone.
  if (TIbFbDataTypeWithArray* type = GetArrayDataType();
      type && beArray->Edit()->text() != type->GetArrayBounds())
    beArray->Edit()->setText(type->GetArrayBounds());
}

void TfrmIbFbDataTypeEditorWithArray::UpdateEditableRows() {
  TfrmIbFbDataTypeEditor::UpdateEditableRows();
  TIbFbDataTypeWithArray* type = GetArrayDataType();
  // This editor may also be given a type without array support; the row is then disabled.
  const bool editable = type && type->CanEditArray();
  beArray->setEnabled(editable);
  laArray->setEnabled(editable);
}

void TfrmIbFbDataTypeEditorWithArray::StoreArrayText(const QString& text) {
  TIbFbDataTypeWithArray* type = GetArrayDataType();
  // Runs at each edit, so half-typed bounds reach the type as well.
  if (!type || IsUpdating()) return;
  type->SetArrayBounds(text);
  DataTypeChanged();
}

void TfrmIbFbDataTypeEditorWithArray::beArrayButtonClick() {
  TIbFbDataTypeWithArray* type = GetArrayDataType();
  if (!type || !type->CanEditArray()) return;
  auto dialog = CreateForm<TfmIbFbArrayEditorList>(this);
  // The dialog starts from the text in the box. When Execute returns false, box and type stay as
  // they were.
  dialog->SetText(beArray->Edit()->text());
  if (!dialog->Execute(0)) return;
  const QString text = dialog->GetText();
  // setText does not emit textEdited, so the new bounds have to be stored by the explicit call
  // that follows.
  beArray->Edit()->setText(text);
  StoreArrayText(text);
}

// ---- TfrmIbFbFieldProperties ----

TfrmIbFbFieldProperties::TfrmIbFbFieldProperties(QWidget* owner) : TfrmFieldProperties(owner) {
  setObjectName(QStringLiteral("frmIbFbFieldProperties"));
  // The position of the next Firebird row. If vrType is child 2, the first row added goes to 3,
  // the next to 4, so the rows appear in the order of the add calls below.
  int at = vcAdditional->indexOfChild(vrType) + 1;
  const auto add = [this, &at](const char* key, const char* text, TcxEditorKind kind) {
    TcxEditorRow* row = vgProperties->AddEditorRow(IbFbLocalized(key, text), kind, vcAdditional);
    // AddEditorRow has already put the row under the category; it is taken out and inserted again
    // to get its place behind the type.
    vcAdditional->removeChild(row);
    vcAdditional->insertChild(at++, row);
    return row;
  };
  // Child rows are not counted in the position above, since they hang under their parent row and
  // not under the category.
  const auto child = [this](TcxEditorRow* parent, const char* key, const char* text, TcxEditorKind kind) {
    auto* row = new TcxEditorRow(IbFbLocalized(key, text), kind);
    parent->addChild(row);
    return row;
  };
  vrBlobSubType = add("langBlobSubType", "Blob subtype", TcxEditorKind::Combo);
  vrBlobSubType->Properties()->DropDownListStyle = true;
  vrIdentity = add("langIdentity", "Identity", TcxEditorKind::Check);
  vrCharset = add("langCharset", "Charset", TcxEditorKind::Combo);
  vrCharset->Properties()->DropDownListStyle = true;
  vrCollate = add("langCollate", "Collate", TcxEditorKind::Combo);
  vrCollate->Properties()->DropDownListStyle = true;
  vrArray = add("langArray", "Array", TcxEditorKind::ButtonEdit);
  vrArray->Properties()->OnButtonClick = [this](TcxEditorRow*) { vrArrayButtonClick(); };
  vrComputedBy = add("langComputedBy", "ComputedBy", TcxEditorKind::Text);
  vrAutoincrement = add("langAutoincrement", "Autoincrement", TcxEditorKind::Check);
  vrGeneratorName = child(vrAutoincrement, "langGeneratorName", "Generator name", TcxEditorKind::Combo);
  vrCreateTrigger = child(vrAutoincrement, "langCreateTrigger", "Create trigger", TcxEditorKind::Check);
  vrTriggerName = child(vrCreateTrigger, "langTriggerName", "Trigger name", TcxEditorKind::Text);
  vrCreateProcedure = child(vrAutoincrement, "langCreateProcedure", "Create procedure", TcxEditorKind::Check);
  vrProcedureName = child(vrCreateProcedure, "langProcedureName", "Procedure name", TcxEditorKind::Text);
  vrAutoincrement->setExpanded(false);
  vrCreateTrigger->setExpanded(true);
  vrCreateProcedure->setExpanded(true);
  // Called before the handlers below are assigned. An assignment replaces the earlier handler of a
  // row, so in the opposite order BindRowChanges could take these handlers away.
  BindRowChanges();

  vrCharset->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    TIbFbFieldDataType* type = GetIbFbDataType();
    if (IsUpdating() || !type) return;
    // The type takes the character set at once, so a later refresh shows it.
    const QString collation = GetRowText(vrCollate);
    type->SetCharacterSet(GetRowText(vrCharset));
    // This leaves the new character set's default in the row; the previous collation returns only
    // if the refilled list contains it.
    RefreshCollations();
    if (vrCollate->Properties()->Items.contains(collation, Qt::CaseInsensitive))
      SelectComboRowText(vrCollate, collation);
    type->SetCollation(GetRowText(vrCollate));
    DataTypeChanged();
  };
  vrCollate->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    TIbFbFieldDataType* type = GetIbFbDataType();
    if (IsUpdating() || !type) return;
    type->SetCollation(GetRowText(vrCollate));
    DataTypeChanged();
  };
  vrBlobSubType->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    TIbFbFieldDataType* type = GetIbFbDataType();
    if (IsUpdating() || !type) return;
    type->SetSubType(GetRowText(vrBlobSubType));
    DataTypeChanged();
  };
  // Bounds and computed source share one handler, which stores both.
  vrArray->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { ArrayOrComputedChanged(); };
  vrComputedBy->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { ArrayOrComputedChanged(); };
  vrIdentity->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    TIbFbField* field = GetIbFbField();
    if (IsUpdating() || !field) return;
    // The open editor is posted before the row is read, so the value just entered is the one
    // stored.
    PostEditor();
    field->SetIdentity(GetRowBool(vrIdentity));
    DataTypeChanged();
  };
  // The six auto-increment rows depend on each other, so a change to one writes the whole group
  // again.
  for (TcxEditorRow* row :
       {vrAutoincrement, vrGeneratorName, vrCreateTrigger, vrTriggerName, vrCreateProcedure, vrProcedureName})
    row->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
      TIbFbField* field = GetIbFbField();
      if (IsUpdating() || !field) return;
      PostEditor();
      WriteAutoIncrementSuite();
      // Ticking a box enables or disables other rows. UpdateEditableRows may also clear the
      // auto-increment tick, and the update bracket keeps that from entering this handler again.
      BeginUpdate();
      UpdateEditableRows();
      EndUpdate();
    };
}

TIbFbField* TfrmIbFbFieldProperties::GetIbFbField() const {
  return dynamic_cast<TIbFbField*>(GetField());
}

TIbFbFieldDataType* TfrmIbFbFieldProperties::GetIbFbDataType() const {
  return dynamic_cast<TIbFbFieldDataType*>(GetDataType());
}

TIbFbDatabase* TfrmIbFbFieldProperties::GetIbFbDatabase() const {
  return dynamic_cast<TIbFbDatabase*>(GetDatabase());
}

void TfrmIbFbFieldProperties::RefreshCollations() {
  QStringList names;
  QString collation;
  // Reads the character set from the row, not from the type, so callers set that row first.
  // Afterwards the row shows the set's default collation, or nothing without a database.
  if (TIbFbDatabase* database = GetIbFbDatabase()) {
    database->GetCollationNames(GetRowText(vrCharset), names);
    database->GetDefaultCollationOf(GetRowText(vrCharset), collation);
  }
  SetRowItems(vrCollate, names);
  SetRowText(vrCollate, collation);
}

void TfrmIbFbFieldProperties::SetupRows() {
  TfrmFieldProperties::SetupRows();
  TIbFbDatabase* database = GetIbFbDatabase();
  TIbFbFieldDataType* type = GetIbFbDataType();
  // The rows get their choices and starting values here; LoadProperties then puts the column's own
  // values over them.
  SetRowItems(vrCharset, IbFbCharacterSetNames(database));
  SetRowText(vrCharset, type ? type->GetCharacterSet() : QString());
  RefreshCollations();
  SetRowItems(vrBlobSubType, IbFbBlobSubTypeNames(database, true));
  // Kept for WriteAutoIncrementSuite, which compares the chosen name with this list to tell
  // whether the generator must be created.
  FGeneratorNames = IbFbGeneratorNames(database);
  SetRowItems(vrGeneratorName, FGeneratorNames);
  // Auto-increment starts off, while trigger and procedure start ticked, so both are included once
  // the user turns it on.
  SetRowBool(vrAutoincrement, false);
  SetRowBool(vrCreateTrigger, true);
  SetRowBool(vrCreateProcedure, true);
  TIbFbField* field = GetIbFbField();
  TMetaTable* table = field ? field->GetOwnerTable() : nullptr;
  const QString tableName = table ? table->GetName() : QString();
  // The names offered are the ones of this column's table, not of a column shown before.
  for (TcxEditorRow* row : {vrGeneratorName, vrTriggerName, vrProcedureName}) SetRowText(row, QString());
  // The generator name comes first because the procedure name is built from it. Table ORDERS gives
  // GEN_ORDERS_ID, ORDERS_BI and SP_GEN_ORDERS_ID.
  if (!RowHasValue(vrGeneratorName)) SetRowText(vrGeneratorName, IbFbDefaultGeneratorName(tableName));
  if (!RowHasValue(vrTriggerName)) SetRowText(vrTriggerName, IbFbDefaultTriggerName(tableName));
  if (!RowHasValue(vrProcedureName))
    SetRowText(vrProcedureName, IbFbDefaultProcedureName(GetRowText(vrGeneratorName)));
}

void TfrmIbFbFieldProperties::LoadProperties() {
  TfrmFieldProperties::LoadProperties();
  TIbFbField* field = GetIbFbField();
  TIbFbFieldDataType* type = GetIbFbDataType();
  if (!field || !type) return;
  SetRowText(vrArray, type->GetArrayBounds());
  SetRowText(vrComputedBy, type->GetComputedSource());
  // Same order as in the combo editor: RefreshCollations would overwrite a collation set before
  // it.
  SetRowText(vrCharset, type->GetCharacterSet());
  RefreshCollations();
  SetRowText(vrCollate, type->GetCollation());
  const QString generator = field->GetAutoIncGeneratorName();
  // A column without a recorded generator keeps the defaults from SetupRows.
  if (!generator.isEmpty()) {
    SetRowBool(vrAutoincrement, true);
    SetRowText(vrGeneratorName, generator);
    const QString trigger = field->GetAutoIncTriggerName();
    // No trigger name means the box is unticked, yet its name row keeps the suggested default in
    // case the user ticks it. The procedure is handled alike.
    SetRowBool(vrCreateTrigger, !trigger.isEmpty());
    if (!trigger.isEmpty()) SetRowText(vrTriggerName, trigger);
    const QString procedure = field->GetAutoIncProcedureName();
    SetRowBool(vrCreateProcedure, !procedure.isEmpty());
    if (!procedure.isEmpty()) SetRowText(vrProcedureName, procedure);
  }
  SetRowText(vrBlobSubType, type->GetSubType());
  SetRowBool(vrIdentity, field->IsIdentity());
}

void TfrmIbFbFieldProperties::UpdateEditableRows() {
  TfrmFieldProperties::UpdateEditableRows();
  TIbFbField* field = GetIbFbField();
  TIbFbFieldDataType* type = GetIbFbDataType();
  if (!field || !type) return;
  SetPropertyRowEditable(vrCharset, type->SupportsCharacterSet());
  SetPropertyRowEditable(vrCollate, type->SupportsCollation());
  SetPropertyRowEditable(vrArray, type->CanEditArray());
  SetPropertyRowEditable(vrComputedBy, type->CanEditComputedSource());
  SetPropertyRowEditable(vrBlobSubType, type->IsLargeObjectType());
  SetPropertyRowEditable(vrIdentity, type->CanMakeIdentity());
  const bool canAutoIncrement = type->CanBeAutoIncrement();
  SetPropertyRowEditable(vrAutoincrement, canAutoIncrement);
  // When the type no longer allows auto-increment, the tick is removed before it is read below, so
  // the dependent rows are disabled in the same pass.
  if (!canAutoIncrement) SetRowBool(vrAutoincrement, false);
  const bool autoIncrement = GetRowBool(vrAutoincrement);
  SetPropertyRowEditable(vrGeneratorName, autoIncrement);
  SetPropertyRowEditable(vrCreateTrigger, autoIncrement);
  SetPropertyRowEditable(vrCreateProcedure, autoIncrement);
  // A name can be edited only when both its own box and auto-increment are ticked.
  SetPropertyRowEditable(vrTriggerName, autoIncrement && GetRowBool(vrCreateTrigger));
  SetPropertyRowEditable(vrProcedureName, autoIncrement && GetRowBool(vrCreateProcedure));
}

void TfrmIbFbFieldProperties::SaveProperties() {
  TfrmFieldProperties::SaveProperties();
  TIbFbField* field = GetIbFbField();
  TIbFbFieldDataType* type = GetIbFbDataType();
  if (!field || !type) return;
  // Posted first, so that text still in an open cell editor is part of what is saved.
  PostEditor();
  type->SetSubType(GetRowText(vrBlobSubType));
  // A row the type does not support may still show an old value, so these values are written only
  // where the type takes them. Identity is not written here, since its row's handler stores it at
  // once.
  if (type->SupportsCharacterSet()) type->SetCharacterSet(GetRowText(vrCharset));
  if (type->SupportsCollation()) type->SetCollation(GetRowText(vrCollate));
  if (type->CanEditArray()) type->SetArrayBounds(GetRowText(vrArray));
  if (type->CanEditComputedSource()) type->SetComputedSource(GetRowText(vrComputedBy));
  WriteAutoIncrementSuite();
}

void TfrmIbFbFieldProperties::WriteAutoIncrementSuite() {
  TIbFbField* field = GetIbFbField();
  if (!field) return;
  TIbFbFieldDataType* type = GetIbFbDataType();
  // The tick alone is not enough: the type has to allow auto-increment as well, otherwise the
  // group is written as switched off.
  const bool on = GetRowBool(vrAutoincrement) && type && type->CanBeAutoIncrement();
  field->SetAutoIncrement(on);
  TPropertySuite* suite = field->GetPropertySuite();
  if (!on) {
    // Switching off empties the whole group, so no name from an earlier choice stays behind in the
    // suite.
    suite->SetBool(kCreateAutoIncGenerator, false);
    suite->SetValue(kAutoIncGeneratorName, QString());
    suite->SetValue(kAutoIncTriggerName, QString());
    suite->SetValue(kAutoIncProcedureName, QString());
    return;
  }
  const QString generator = GetRowText(vrGeneratorName).trimmed();
  // A name that is not in the list means a new generator. Case is ignored: "gen_orders_id" matches
  // an existing GEN_ORDERS_ID and sets the flag to false.
  suite->SetBool(kCreateAutoIncGenerator, !FGeneratorNames.contains(generator, Qt::CaseInsensitive));
  suite->SetValue(kAutoIncGeneratorName, generator);
  // An unticked box is stored as an empty name, whatever its name row still shows; the same holds
  // for the procedure.
  suite->SetValue(kAutoIncTriggerName,
                  GetRowBool(vrCreateTrigger) ? GetRowText(vrTriggerName).trimmed() : QString());
  suite->SetValue(kAutoIncProcedureName,
                  GetRowBool(vrCreateProcedure) ? GetRowText(vrProcedureName).trimmed() : QString());
}

void TfrmIbFbFieldProperties::ArrayOrComputedChanged() {
  TIbFbFieldDataType* type = GetIbFbDataType();
  if (IsUpdating() || !type) return;
  // Either row may have changed, so both are written, each only if the type currently accepts it.
  if (type->CanEditArray()) type->SetArrayBounds(GetRowText(vrArray));
  if (type->CanEditComputedSource()) type->SetComputedSource(GetRowText(vrComputedBy));
  DataTypeChanged();
}

void TfrmIbFbFieldProperties::vrArrayButtonClick() {
  TIbFbFieldDataType* type = GetIbFbDataType();
  if (!type || !type->CanEditArray()) return;
  // Posted before the dialog opens, so it starts from the bounds as last typed.
  PostEditor();
  auto dialog = CreateForm<TfmIbFbArrayEditorList>(this);
  dialog->SetText(GetRowText(vrArray));
  if (!dialog->Execute(0)) return;
  SetRowText(vrArray, dialog->GetText());
  // Stores the bounds and announces the change, just as typing into the row does.
  ArrayOrComputedChanged();
}

void RegisterIbFbDataTypeEditors() {
  // The names must match those the factory returns, because the registry is searched by name. Once
  // they are registered, the factory stops falling back to the framework's editors for these
  // classes.
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmIbFbDataTypeEditor"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmIbFbDataTypeEditor>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmIbFbDataTypeEditorWithArray"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmIbFbDataTypeEditorWithArray>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmIbFbFieldProperties"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmIbFbFieldProperties>(owner); });
}
