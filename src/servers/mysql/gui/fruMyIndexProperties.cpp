/*
 * Edits MySQL indexes with a property frame, a variant that adds a parser name row, and a list of
 * key columns with prefix lengths. The frame keeps its kind switches exclusive while the user
 * clicks, but hands the resulting kind to the index only in SaveProperties, after the name check
 * and the inherited save. The column list carries the prefix in an extra dataset field, which the
 * fill methods load from an index part and ApplyItemToObject writes back. The methods extend the
 * inherited ones, so the order of the base call and the added step matters.
 */
#include "fruMyIndexProperties.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "MyIndexes.h"
#include "frucxGrid.h"
#include "uColumnInfo.h"
#include "uDatasetUtils.h"
#include "uException.h"
#include "uLocalizer.h"
#include "ucxStyles.h"

#include <QTableView>

namespace {

QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// These numbers are passed to SetStateByIndex, so they must stay in step with the states the index
// type expects.
enum : int { kSimple = 1, kUnique = 2, kFullText = 3, kSpatial = 4 };

}  // namespace

// ---- index frame ----

TfrmMyIndexProperties::TfrmMyIndexProperties(QWidget* owner) : TfrmIndexProperties(owner) {
  setObjectName(QStringLiteral("frmMyIndexProperties"));
  vrFullText =
      vgProperties->AddEditorRow(Localized("langFullText", "Full text"), TcxEditorKind::Check, vcAdditional);
  vrSpatial =
      vgProperties->AddEditorRow(Localized("langSpatial", "Spatial"), TcxEditorKind::Check, vcAdditional);
  BindRowChanges();
  vrFullText->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { FullTextChanged(); };
  vrSpatial->Properties()->OnEditValueChanged = [this](TcxEditorRow*) { SpatialChanged(); };
}

TMyIndex* TfrmMyIndexProperties::GetMyIndex() const {
  return dynamic_cast<TMyIndex*>(GetObject());
}

void TfrmMyIndexProperties::SetupRows() {
  TfrmIndexProperties::SetupRows();
  // MySQL has no unique constraint apart from the unique index.
  vrUniqueConstraint->SetVisible(false);
}

void TfrmMyIndexProperties::LoadProperties() {
  TfrmIndexProperties::LoadProperties();
  TMyIndex* index = GetMyIndex();
  if (!index) return;
  // Only the two added switches are set here; the other kind rows are left to the inherited load.
  SetRowBool(vrFullText, index->GetIndexType()->IsFullText());
  SetRowBool(vrSpatial, index->GetIndexType()->IsSpatial());
}

void TfrmMyIndexProperties::UpdateEditableRows() {
  TfrmIndexProperties::UpdateEditableRows();
  TMyIndex* index = GetMyIndex();
  if (!index) return;
  // Taken from the row and not from the index, so ticking the primary key closes both rows before
  // anything is saved.
  const bool primary = IsPrimaryChecked();
  SetEditorRowEditable(vrFullText, !primary && index->GetMyProperties()->AllowsFullText());
  SetEditorRowEditable(vrSpatial, !primary && index->GetMyProperties()->AllowsSpatial());
}

// The first checked row wins, in this order, and none checked means a simple index. With only full
// text checked the result is 3. The primary key is not considered here; SaveProperties deals with
// it.
int TfrmMyIndexProperties::SelectedKind() {
  if (GetRowBool(vrUnique)) return kUnique;
  if (GetRowBool(vrFullText)) return kFullText;
  if (GetRowBool(vrSpatial)) return kSpatial;
  return kSimple;
}

void TfrmMyIndexProperties::SaveProperties() {
  PostEditor();
  // Tested before anything is written, so a refusal leaves the index as it was. Spaces and case do
  // not matter: " primary " is trimmed, matches PRIMARY and is refused unless the primary switch
  // is on.
  if (GetMyIndex() && GetRowText(vrName).trimmed().compare(u"PRIMARY", Qt::CaseInsensitive) == 0 &&
      !IsPrimaryChecked()) {
    // Puts the focus on the name, the row the user has to correct after the message.
    vgProperties->SetFocusedRow(vrName);
    throw Exception(Localized("langPrimaryKeywordAsIndexName",
                              "You cannot use the PRIMARY keyword as a name\r\nof non-primary index. Please "
                              "choose another name."));
  }
  TfrmIndexProperties::SaveProperties();
  TMyIndex* index = GetMyIndex();
  if (!index) return;
  // A primary key gets the simple state, as its being primary is not one of the four kinds. For
  // the others the checked rows decide.
  index->GetIndexType()->SetStateByIndex(IsPrimaryChecked() ? kSimple : SelectedKind());
}

// Acts only when the row was switched on. Switching it off leaves the others alone, so all
// switches may end up off, which stands for a simple index. If clearing a row runs its handler,
// that handler finds its row off and clears nothing.
void TfrmMyIndexProperties::KeepOnlyKind(TcxEditorRow* checked) {
  PostEditor();
  if (!GetRowBool(checked)) return;
  for (TcxEditorRow* row : {vrPrimary, vrUniqueConstraint, vrUnique, vrFullText, vrSpatial})
    if (row != checked) SetRowBool(row, false);
}

void TfrmMyIndexProperties::PrimaryChanged() {
  if (IsUpdating()) return;
  // The other switches are cleared before the inherited handler runs, so that it sees a consistent
  // set. The unique constraint and unique index handlers keep the same order.
  KeepOnlyKind(vrPrimary);
  TfrmIndexProperties::PrimaryChanged();
}

void TfrmMyIndexProperties::UniqueConstraintChanged() {
  if (IsUpdating()) return;
  KeepOnlyKind(vrUniqueConstraint);
  TfrmIndexProperties::UniqueConstraintChanged();
}

void TfrmMyIndexProperties::UniqueChanged() {
  if (IsUpdating()) return;
  KeepOnlyKind(vrUnique);
  TfrmIndexProperties::UniqueChanged();
}

void TfrmMyIndexProperties::FullTextChanged() {
  if (IsUpdating()) return;
  KeepOnlyKind(vrFullText);
  // This kind has no inherited handler to call, so the refresh is made here. The call is virtual,
  // which lets the 5.1 frame open or close its parser row at the same moment.
  UpdateEditableRows();
}

void TfrmMyIndexProperties::SpatialChanged() {
  if (IsUpdating()) return;
  KeepOnlyKind(vrSpatial);
  UpdateEditableRows();
}

// ---- 5.1 index frame ----

TfrmMy51IndexProperties::TfrmMy51IndexProperties(QWidget* owner) : TfrmMyIndexProperties(owner) {
  setObjectName(QStringLiteral("frmMy51IndexProperties"));
  vrParserName = vgProperties->AddEditorRow(Localized("langParserName", "Parser name"), TcxEditorKind::Text,
                                            vcAdditional);
  // Called again because the parser row did not exist yet when the base constructor made its call.
  BindRowChanges();
}

void TfrmMy51IndexProperties::LoadProperties() {
  TfrmMyIndexProperties::LoadProperties();
  // The catalog gives no parser of an index: the row starts empty.
  SetRowText(vrParserName, QString());
}

void TfrmMy51IndexProperties::UpdateEditableRows() {
  TfrmMyIndexProperties::UpdateEditableRows();
  // Follows the switch on screen, so the parser name opens as soon as full text is ticked, before
  // any save.
  SetEditorRowEditable(vrParserName, GetMyIndex() && GetRowBool(vrFullText));
}

// ---- index columns ----

TfrmMyIndexColumns::TfrmMyIndexColumns(QWidget* owner) : TfrmIndexColumns(owner) {
  setObjectName(QStringLiteral("frmMyIndexColumns"));
  TDataSet* items = GetItems();
  // The dataset is closed while the field is added and reopened afterwards, since fields can be
  // added only to a closed dataset.
  items->Close();
  FLength = CreateIntegerField(items, QStringLiteral("Length"), Localized("langLength", "Length"), true);
  items->Open();
  MakeLengthEditable();
}

bool TfrmMyIndexColumns::ShowsItemField(const QString& fieldName) const {
  return fieldName == QLatin1String("Length") || TfrmIndexColumns::ShowsItemField(fieldName);
}

void TfrmMyIndexColumns::MakeLengthEditable() {
  // The inherited column setup, then the Length cell edited with a spin editor.
  RebuildItemColumns();
  // The previous handler is copied into the new one, so the inherited setup runs first for each
  // column and the Length settings applied after it prevail.
  auto inherited = GetGrid()->OnColumnInfoCreated;
  GetGrid()->OnColumnInfoCreated = [inherited](TfrmcxGrid* grid, TField* field, TColumnInfo* info) {
    if (inherited) inherited(grid, field, info);
    if (field->FieldName() != QLatin1String("Length")) return;
    info->ReadOnly = false;
    info->EditorKind = cekSpin;
  };
  // The columns are built after the handler is in place, because it takes effect while they are
  // created.
  GetGrid()->BuildColumns();
  // Selects single cells instead of whole rows, which suits editing the length in place.
  GetGrid()->GetView()->setSelectionBehavior(QAbstractItemView::SelectItems);
}

void TfrmMyIndexColumns::ListsChanged() {
  TfrmIndexColumns::ListsChanged();
  // The setup is repeated after the inherited reaction to changed lists, so that Length stays
  // editable.
  MakeLengthEditable();
}

void TfrmMyIndexColumns::FillItemFromNode(QTreeWidgetItem* node) {
  TfrmIndexColumns::FillItemFromNode(node);
  // A column newly chosen from the tree starts without a prefix.
  FLength->SetAsInteger(0);
}

void TfrmMyIndexColumns::FillItemFromObject(TVGObject* object) {
  TfrmIndexColumns::FillItemFromObject(object);
  auto* part = dynamic_cast<TMyIndexPart*>(object);
  FLength->SetAsInteger(part ? part->GetLength()->GetValue() : 0);
}

void TfrmMyIndexColumns::ApplyItemToObject(TVGObject* object) {
  TfrmIndexColumns::ApplyItemToObject(object);
  // A null length is stored as 0 and a negative one is raised to 0: -5 becomes 0, while 10 stays
  // 10.
  if (auto* part = dynamic_cast<TMyIndexPart*>(object))
    part->GetLength()->SetValue(FLength->IsNull() ? 0 : qMax(0, FLength->GetAsInteger()));
}

bool TfrmMyIndexColumns::IsSameItem(TVGObject* object) {
  if (!TfrmIndexColumns::IsSameItem(object)) return false;
  auto* part = dynamic_cast<TMyIndexPart*>(object);
  // The length counts as part of the identity, so the same column with prefix 10 in the index and
  // 20 in the row is a different item. An object that is not an index part is judged by the
  // inherited test alone.
  return !part || part->GetLength()->GetValue() == (FLength->IsNull() ? 0 : FLength->GetAsInteger());
}

QString TfrmMyIndexColumns::GetItemCaption() {
  QString text = TfrmIndexColumns::GetItemCaption();
  // Null, zero and negative lengths add nothing to the caption.
  const int length = FLength->IsNull() ? 0 : FLength->GetAsInteger();
  if (length > 0) text += QStringLiteral(" (%1)").arg(length);
  return text;
}

void TfrmMyIndexColumns::SetCurrentLength(int length) {
  TDataSet* items = GetItems();
  // With no row there is nothing to edit, so the call is ignored. The length is stored as given; a
  // negative one is raised to 0 only when it is applied to the index part.
  if (items->IsEmpty()) return;
  items->Edit();
  FLength->SetAsInteger(length);
  items->Post();
}

void RegisterMyIndexEditors() {
  for (const char* name : {"TfrmMyIndexProperties", "TfrmMy51IndexProperties", "TfrmMyIndexColumns"}) {
    const QString className = QString::fromLatin1(name);
    // The name is captured by value because the maker outlives the loop. The last return serves
    // the third name without a test, so a further name in the list needs its own branch above it.
    RegisterWindowMaker<TDBAFormManager::TFrameMaker>(className, [className](QWidget* owner) -> QWidget* {
      if (className == u"TfrmMyIndexProperties") return CreateFrame<TfrmMyIndexProperties>(owner);
      if (className == u"TfrmMy51IndexProperties") return CreateFrame<TfrmMy51IndexProperties>(owner);
      return CreateFrame<TfrmMyIndexColumns>(owner);
    });
  }
}
