/*
 * Shows the SQL formatter's options as grid rows and writes them back on save. Each combo item
 * carries its enumeration value plus 1: AddCodedItems assigns the codes, LoadProperties adds the 1
 * and StoredValue takes it off again. The order of the item texts in the constructor therefore has
 * to follow the order of the enumeration values. The layout rows also decide whether their column
 * length rows can be edited, both on UpdateEditableRows and as soon as a layout is picked.
 */
#include "fruFormatterOptionsProperties.h"

#include "DBASQLFormatter.h"
#include "uLocalizer.h"
#include "uSQLFormatterOptions.h"
#include "ucxStyles.h"

namespace {

// Codes start at 1, which leaves 0 free to mean that no item is chosen. With four texts the codes
// run from 1 to 4 and stand for the stored values 0 to 3.
void AddCodedItems(TcxEditorRow* row, const QStringList& texts) {
  row->Properties()->DropDownListStyle = true;
  for (int i = 0; i < texts.size(); ++i)
    row->Properties()->AddItem(texts[i], reinterpret_cast<const void*>(quintptr(i + 1)));
}

QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(key), QString::fromLatin1(text));
}

}  // namespace

TfrmFormatterOptionsProperties::TfrmFormatterOptionsProperties(QWidget* owner)
    : TfrmGridObjectProperties(owner) {
  setObjectName(QStringLiteral("frmFormatterOptionsProperties"));
  vcCases = vgProperties->AddCategory(QStringLiteral("Cases"));
  vrKeywordCase = vgProperties->AddEditorRow(QStringLiteral("Keyword case"), TcxEditorKind::Combo, vcCases);
  vrFunctionCase = vgProperties->AddEditorRow(QStringLiteral("Function case"), TcxEditorKind::Combo, vcCases);
  vrIdentifierCase =
      vgProperties->AddEditorRow(QStringLiteral("Identifier case"), TcxEditorKind::Combo, vcCases);
  vcSelectStatements = vgProperties->AddCategory(QStringLiteral("Select statements"));
  vrSelectFormatType =
      vgProperties->AddEditorRow(QStringLiteral("Format type"), TcxEditorKind::Combo, vcSelectStatements);
  vrSelectColumnLength =
      vgProperties->AddEditorRow(QStringLiteral("Column length"), TcxEditorKind::Text, vcSelectStatements);
  vcInsertUpdateStatements = vgProperties->AddCategory(QStringLiteral("Insert/Update statements"));
  vrInsertUpdateFormatType = vgProperties->AddEditorRow(QStringLiteral("Format type"), TcxEditorKind::Combo,
                                                        vcInsertUpdateStatements);
  vrInsertUpdateColumnLength = vgProperties->AddEditorRow(QStringLiteral("Column length"),
                                                          TcxEditorKind::Text, vcInsertUpdateStatements);
  vcOher = vgProperties->AddCategory(QStringLiteral("Where condition"));
  vrAndOperatorFormat =
      vgProperties->AddEditorRow(QStringLiteral("AND operator format"), TcxEditorKind::Combo, vcOher);
  vrOrOperatorFormat =
      vgProperties->AddEditorRow(QStringLiteral("OR operator format"), TcxEditorKind::Combo, vcOher);
  vrComparsionOperatorFormat = vgProperties->AddEditorRow(
      QStringLiteral("Add space to comparsions if neccessary"), TcxEditorKind::Check, vcOher);

  // The position in the list is the stored value: "Upper case" is the second text, gets code 2 and
  // is saved as 1. Inserting or reordering texts changes what saved options mean, and a new text
  // also needs a higher count in SaveProperties.
  const QStringList cases = {QStringLiteral("Do not change case"), QStringLiteral("Upper case"),
                             QStringLiteral("Lower case"), QStringLiteral("Init cap")};
  for (TcxEditorRow* row : {vrKeywordCase, vrFunctionCase, vrIdentifierCase}) AddCodedItems(row, cases);
  const QStringList layouts = {QStringLiteral("All columns in a row (limited row length)"),
                               QStringLiteral("All columns in a row (unlimited row length)"),
                               QStringLiteral("Stacked columns")};
  for (TcxEditorRow* row : {vrSelectFormatType, vrInsertUpdateFormatType}) {
    AddCodedItems(row, layouts);
    // One handler serves both layout rows, since UpdateEditableRows looks at both of them anyway.
    row->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
      vrSelectFormatTypeEditPropertiesEditValueChanged();
    };
  }
  const QStringList operators = {
      Localized("langBooleanOperatorFormatUnchanged", "Unchanged"),
      Localized("langBooleanOperatorFormatAfterKeyword", "Break line after the keyword"),
      Localized("langBooleanOperatorFormatBeforeKeyword", "Break line before the keyword")};
  for (TcxEditorRow* row : {vrAndOperatorFormat, vrOrOperatorFormat}) AddCodedItems(row, operators);
  // The longest caption ("Add space to comparsions if neccessary") shows whole.
  vgProperties->SetRowHeaderWidth(
      vgProperties->fontMetrics().horizontalAdvance(vrComparsionOperatorFormat->text(0)) + 48);
  BindRowChanges();
}

TfrmFormatterOptionsProperties::~TfrmFormatterOptionsProperties() = default;

// Null when nothing is assigned or the object is not a formatter options wrapper; loading and
// saving then stop after the inherited part.
TSQLFormatterOptions* TfrmFormatterOptionsProperties::GetOptions() const {
  auto* wrapper = dynamic_cast<TDBAFormatterOptionsWrapper*>(GetObject());
  return wrapper ? wrapper->GetOptions() : nullptr;
}

void TfrmFormatterOptionsProperties::LoadProperties() {
  TfrmGridObjectProperties::LoadProperties();
  TSQLFormatterOptions* options = GetOptions();
  if (!options) return;
  // The plus 1 matches the item codes: a stored 0 selects the item with code 1, the first in the
  // list. The column lengths are plain numbers and are shown unshifted.
  SetRowItemData(vrKeywordCase, options->KeyWordCaseType + 1);
  SetRowItemData(vrFunctionCase, options->FuncCallCaseType + 1);
  SetRowItemData(vrIdentifierCase, options->IdentifierCaseType + 1);
  SetRowItemData(vrSelectFormatType, options->SelectFormatType + 1);
  SetRowValue(vrSelectColumnLength, options->SelectColummLength);
  SetRowItemData(vrInsertUpdateFormatType, options->InsertFormatType + 1);
  SetRowValue(vrInsertUpdateColumnLength, options->InsertColummLength);
  SetRowItemData(vrAndOperatorFormat, options->AndOperatorFormat + 1);
  SetRowItemData(vrOrOperatorFormat, options->OrOperatorFormat + 1);
  // The check box knows two states, so any value other than 1 shows as unchecked.
  SetRowBool(vrComparsionOperatorFormat, options->ComparsionOperatorFormat == 1);
}

// Code 3 with a count of 4 gives 2. A row without an item has code 0, which gives -1 and so
// returns the fallback; code 5 with a count of 4 gives 4, which is out of range and does the same.
int TfrmFormatterOptionsProperties::StoredValue(TcxEditorRow* row, int count, int fallback) const {
  const int value = GetRowItemData(row) - 1;
  return value >= 0 && value < count ? value : fallback;
}

void TfrmFormatterOptionsProperties::SaveProperties() {
  TfrmGridObjectProperties::SaveProperties();
  TSQLFormatterOptions* options = GetOptions();
  if (!options) return;
  // Text still being typed in the open editor has to reach its row before the rows are read, or
  // the last edit would be missed.
  PostEditor();
  // A row showing no item keeps the value the options had: an enumeration never gets a value
  // outside its range.
  options->KeyWordCaseType = TCaseType(StoredValue(vrKeywordCase, 4, options->KeyWordCaseType));
  options->FuncCallCaseType = TCaseType(StoredValue(vrFunctionCase, 4, options->FuncCallCaseType));
  options->IdentifierCaseType = TCaseType(StoredValue(vrIdentifierCase, 4, options->IdentifierCaseType));
  options->SelectFormatType = TFormatType(StoredValue(vrSelectFormatType, 3, options->SelectFormatType));
  options->InsertFormatType =
      TFormatType(StoredValue(vrInsertUpdateFormatType, 3, options->InsertFormatType));
  bool ok = false;
  // The conversion sets ok before the condition tests it, so empty or non-numeric text leaves the
  // stored length alone: " 80 " is saved as 80, while "80x" changes nothing. Each conversion sets
  // ok afresh, so the second does not depend on the first.
  if (const int length = GetRowText(vrSelectColumnLength).trimmed().toInt(&ok); ok)
    options->SelectColummLength = length;
  if (const int length = GetRowText(vrInsertUpdateColumnLength).trimmed().toInt(&ok); ok)
    options->InsertColummLength = length;
  options->AndOperatorFormat = TBooleanExpressionFormat(StoredValue(vrAndOperatorFormat, 3, 0));
  options->OrOperatorFormat = TBooleanExpressionFormat(StoredValue(vrOrOperatorFormat, 3, 0));
  options->ComparsionOperatorFormat = GetRowBool(vrComparsionOperatorFormat) ? cofWhitespace : cofUnchanged;
}

void TfrmFormatterOptionsProperties::UpdateEditableRows() {
  TfrmGridObjectProperties::UpdateEditableRows();
  // Code 1 is the first layout, the one with a limited row length, stored as 0. With the other two
  // layouts, or with no item chosen, the length row is locked but keeps its value.
  SetEditorRowEditable(vrSelectColumnLength, GetRowItemData(vrSelectFormatType) == 1);
  SetEditorRowEditable(vrInsertUpdateColumnLength, GetRowItemData(vrInsertUpdateFormatType) == 1);
}

void TfrmFormatterOptionsProperties::vrSelectFormatTypeEditPropertiesEditValueChanged() {
  // The new layout must be posted to its row first, because UpdateEditableRows reads the code from
  // the row and would otherwise still see the old one.
  PostEditor();
  UpdateEditableRows();
}
