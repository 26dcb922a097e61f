/*
 * Edits a field in rows, with its type picked from a tree in a popup. A new type, size, precision,
 * primary key or not-null value is written at once, and DataTypeChanged then applies the type's
 * defaults and reloads the rows; a new default value is only written. SaveProperties writes the
 * rows once more, among them autoincrement, which has no handler of its own here. The handlers
 * return while IsUpdating holds, so that loading the rows does not write to the field.
 */
#include "fruFieldProperties.h"

#include "MetaDataType.h"
#include "MetaField.h"
#include "cxTypeTreeList.h"
#include "duStyles.h"
#include "uLocalizer.h"

#include <QStringList>

namespace {

QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QLatin1String(key), QLatin1String(text));
}

// The row's value as an integer; not when it holds no integer text.
bool RowInteger(const QVariant& value, int& result) {
  bool ok = false;
  result = value.toString().trimmed().toInt(&ok);
  return ok;
}

}  // namespace

// The text for the Default value row. NoDefaultValue() is a marker and not a value to show, so it
// gives an empty text, as do a null field and a field without a default.
QString FieldDefaultText(TMetaField* field) {
  if (!field || !field->HasDefaultValue()) return QString();
  QString text;
  field->GetDefaultValue(text);
  return text == NoDefaultValue() ? QString() : text;
}

TfrmFieldProperties::TfrmFieldProperties(QWidget* owner) : TfrmObjectProperties(owner) {
  setObjectName(QStringLiteral("frmFieldProperties"));
  vrType = vgProperties->AddEditorRow(Localized("langType", "Type"), TcxEditorKind::Popup, vcAdditional);
  vrSize = vgProperties->AddEditorRow(Localized("langSize", "Size"), TcxEditorKind::Spin, vcAdditional);
  vrPrecision = vgProperties->AddEditorRow(Localized("langPrecision", "Precision"), TcxEditorKind::Spin, vcAdditional);
  vrPrimaryKey =
      vgProperties->AddEditorRow(Localized("langPrimaryKey", "Primary key"), TcxEditorKind::Check, vcAdditional);
  vrBaseAutoincrement =
      vgProperties->AddEditorRow(Localized("langAutoincrement", "Autoincrement"), TcxEditorKind::Check, vcAdditional);
  vrNotNull = vgProperties->AddEditorRow(Localized("langNotNull", "Not null"), TcxEditorKind::Check, vcAdditional);
  vcParams = vgProperties->AddCategory(Localized("langParameters", "Parameters"), vcAdditional);
  vcParams->SetVisible(false);
  vrDefault = vgProperties->AddEditorRow(Localized("langDefaultValue", "Default value"), TcxEditorKind::Combo,
                                         vcAdditional);
  BindRowChanges();
  vrSize->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { vrSizeEditPropertiesEditValueChanged(); };
  vrPrecision->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrPrecisionEditPropertiesEditValueChanged();
  };
  vrPrimaryKey->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrPrimaryKeyEditPropertiesEditValueChanged();
  };
  vrNotNull->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { vrNotNullEditPropertiesEditValueChanged(); };
  vrDefault->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { vrDefaultEditPropertiesEditValueChanged(); };
}

TMetaField* TfrmFieldProperties::GetField() const {
  return dynamic_cast<TMetaField*>(GetObject());
}

TMetaDataType* TfrmFieldProperties::GetDataType() const {
  TMetaField* field = GetField();
  return field ? field->GetDataType() : nullptr;
}

void TfrmFieldProperties::ApplyTypeName(const QString& typeName, TMetaObject*) {
  SetRowText(vrType, typeName);
  if (TMetaDataType* type = GetDataType()) type->SetObjectName(typeName);
}

void TfrmFieldProperties::SetupRows() {
  TfrmObjectProperties::SetupRows();
  // The tree was made for the data type class of the former object, so a repeated setup frees it.
  // The pointer is cleared at once because ShowTypeName, TypeChosen and the popup handler use it
  // whenever it is not null.
  FreePopupControl(FTypeTree);
  FTypeTree = nullptr;
  TMetaDataType* type = GetDataType();
  FTypeTree = CreateTypeTreeList(vrType, type ? type->GetObjectClass() : TVGObjectClass(),
                                 [this](TcxTypeTreeList*, QTreeWidgetItem*) { TypeChosen(); });
  SetRowPopupControl(vrType, FTypeTree, [this](TcxPopupEdit*) { vrTypeEditPropertiesInitPopup(); });
  UpdateTypePopupMode(vrType, type ? type->GetObjectClass() : TVGObjectClass());
  // SetupRows, LoadProperties and SaveProperties ask ShowsAutoIncrement alike, so that a row which
  // is not shown is neither loaded nor saved.
  vrBaseAutoincrement->SetVisible(ShowsAutoIncrement());
  TMetaField* field = GetField();
  // Choices of the former field go first. They are filled again only for a field that can have a
  // default, so for others the list stays empty.
  vrDefault->Properties()->ClearItems();
  if (field && field->CanHaveDefault() && type)
    FillComboRow(
        vrDefault, false,
        [type](TWideStrings* items) {
          QStringList choices;
          type->GetDefaultValueChoices(choices);
          for (const QString& choice : choices) items->Add(choice);
        },
        QString(), QString(), true);
}

void TfrmFieldProperties::LoadProperties() {
  TfrmObjectProperties::LoadProperties();
  TMetaField* field = GetField();
  if (!field) return;
  TMetaDataType* type = field->GetDataType();
  SetRowBool(vrPrimaryKey, field->IsPrimaryKey());
  SetRowBool(vrNotNull, field->IsNotNull() && field->CanChangeNullability());
  SetRowValue(vrSize, type->GetSize());
  SetRowValue(vrPrecision, type->GetPrecision());
  SetRowText(vrDefault, FieldDefaultText(field));
  if (ShowsAutoIncrement()) SetRowBool(vrBaseAutoincrement, field->IsAutoIncrement());
  ShowTypeName(type->GetName());
}

void TfrmFieldProperties::UpdateEditableRows() {
  TfrmObjectProperties::UpdateEditableRows();
  TMetaField* field = GetField();
  if (!field) return;
  TMetaDataType* type = field->GetDataType();
  SetPropertyRowEditable(vrType, type->CanRename());
  SetPropertyRowEditable(vrSize, type->CanEditSize());
  SetPropertyRowEditable(vrPrecision, type->CanEditPrecision());
  // The spin edits offer only what the type allows.
  vrSize->Properties()->MinValue = type->GetApplicableMinSize();
  // qMax keeps the range from turning over: a type that answers 1 as minimum and 0 as maximum gets
  // 1 to 1.
  vrSize->Properties()->MaxValue = qMax(type->GetApplicableMinSize(), type->GetApplicableMaxSize());
  vrPrecision->Properties()->MinValue = type->GetApplicableMinPrecision();
  vrPrecision->Properties()->MaxValue = qMax(type->GetApplicableMinPrecision(), type->GetApplicableMaxPrecision());
  SetPropertyRowEditable(vrDefault, type->CanHaveDefault());
  SetPropertyRowEditable(vrPrimaryKey, field->CanBePrimaryKey());
  // A primary key cannot hold nulls, so its not-null row is locked until the key is removed.
  SetPropertyRowEditable(vrNotNull, field->CanChangeNullability() && !field->IsPrimaryKey());
  SetPropertyRowEditable(vrBaseAutoincrement, type->IsIntegerType());
}

void TfrmFieldProperties::SaveProperties() {
  TfrmObjectProperties::SaveProperties();
  TMetaField* field = GetField();
  if (!field) return;
  // A value still being typed is taken into its row first, or the reads below would miss it.
  PostEditor();
  // The type comes first, so that size and precision are set on the type chosen in the row.
  field->SetDataTypeName(GetRowText(vrType));
  int value = 0;
  // A hidden row, or one without an integer, leaves the size as it is. The row's own handler
  // differs: it falls back to the type's default size.
  if (vrSize->IsVisible() && RowInteger(GetRowValue(vrSize), value)) field->SetSize(value);
  if (vrPrecision->IsVisible() && RowInteger(GetRowValue(vrPrecision), value)) field->SetPrecision(value);
  field->SetPrimaryKey(GetRowBool(vrPrimaryKey));
  field->SetNotNull(GetRowBool(vrNotNull));
  field->SetDefaultValue(GetRowText(vrDefault));
  if (ShowsAutoIncrement()) field->SetAutoIncrement(GetRowBool(vrBaseAutoincrement));
}

void TfrmFieldProperties::ShowTypeName(const QString& name) {
  SetRowText(vrType, name);
  if (FTypeTree) FTypeTree->LocateTypeName(name);
}

void TfrmFieldProperties::TypeChosen() {
  if (!FTypeTree) return;
  ApplyTypeName(FTypeTree->GetSelectedTypeName(), dynamic_cast<TMetaObject*>(FTypeTree->GetSelectedObject()));
  DoModified();
  DataTypeChanged();
}

// Common end of the type, size, precision, primary key and not-null changes. The defaults are
// applied before the reload, so the rows show what the type made of the new value.
void TfrmFieldProperties::DataTypeChanged() {
  if (IsUpdating()) return;
  if (TMetaDataType* type = GetDataType()) type->ApplyTypeDefaults();
  RefreshProperties();
}

void TfrmFieldProperties::vrPrimaryKeyEditPropertiesEditValueChanged() {
  if (IsUpdating() || !GetField()) return;
  GetField()->SetPrimaryKey(GetRowBool(vrPrimaryKey));
  DataTypeChanged();
}

void TfrmFieldProperties::vrNotNullEditPropertiesEditValueChanged() {
  if (IsUpdating() || !GetField()) return;
  GetField()->SetNotNull(GetRowBool(vrNotNull));
  DataTypeChanged();
}

void TfrmFieldProperties::vrSizeEditPropertiesEditValueChanged() {
  TMetaDataType* type = GetDataType();
  if (IsUpdating() || !type) return;
  int size = 0;
  // An emptied row means the default size: where the type's default is 10, clearing the row passes
  // 10 to SetSize.
  if (!RowInteger(GetRowValue(vrSize), size)) size = type->GetApplicableDefaultSize();
  type->SetSize(size);
  DataTypeChanged();
}

void TfrmFieldProperties::vrPrecisionEditPropertiesEditValueChanged() {
  TMetaDataType* type = GetDataType();
  if (IsUpdating() || !type) return;
  int precision = 0;
  if (!RowInteger(GetRowValue(vrPrecision), precision)) precision = type->GetApplicableDefaultPrecision();
  type->SetPrecision(precision);
  DataTypeChanged();
}

void TfrmFieldProperties::vrDefaultEditPropertiesEditValueChanged() {
  if (IsUpdating() || !GetField()) return;
  // No DataTypeChanged follows, so a new default value neither applies the type's defaults again
  // nor reloads the rows.
  GetField()->SetDefaultValue(GetRowText(vrDefault));
}

void TfrmFieldProperties::vrTypeEditPropertiesInitPopup() {
  // The row may have changed since the tree was last moved, so each opening looks up the row's
  // present text.
  if (FTypeTree) FTypeTree->LocateTypeName(GetRowText(vrType));
}
