/*
 * Edits a list of texts as name and value rows in a grid. The constructor copies the caller's
 * list, LoadList turns that copy into pairs, and the grid works on the pairs, so the caller's list
 * changes only when GetStrings writes them back. SetSecretNames adds handlers to the grid that
 * mask values on display and during editing, both asking IsSecretRow about the row's name.
 */
#include "fruStringListEditor.h"

#include "fruCoreGridPresentation.h"
#include "fruTitle.h"
#include "frucxGrid.h"
#include "uException.h"
#include "uNameValuePair.h"
#include "uNameValuePairController.h"

#include <QBoxLayout>

namespace {

// Called from the initializer list, so the pointer is checked before it is dereferenced for the
// copy.
const QStringList& Required(const QStringList* strings) {
  VG_ASSERT(strings != nullptr, "TfrmStringListEditor: no strings");
  return *strings;
}

}  // namespace

TfrmStringListEditor::TfrmStringListEditor(QWidget* owner, const QString& title, const QString& valueCaption,
                                           const QString& nameCaption, const QStringList* strings,
                                           ILocalizerPtr localizer)
    : TfrmGridEditor(owner, std::move(localizer)),
      FStrings(Required(strings)),
      FValueCaption(valueCaption),
      FNameCaption(nameCaption) {
  setObjectName(QStringLiteral("frmStringListEditor"));
  FTitle = new TfrmTitle(GetClientPanel());
  FTitle->SetTitle(
      title.isEmpty() ? GetLocalizer()->LocalizeString(QStringLiteral("langValues"), QStringLiteral("Values"))
                      : title);
  // Position 0 puts the title above what the base class placed in the panel. The cast is
  // unchecked, so the client panel's layout must be a QBoxLayout.
  static_cast<QBoxLayout*>(GetClientPanel()->layout())->insertWidget(0, FTitle);
}

std::unique_ptr<TCoreObjectList> TfrmStringListEditor::CreateList() {
  // The element class must stay the one that LoadList fills in and TNameValuePairController
  // expects.
  return std::make_unique<TCoreObjectList>(true, TCoreObjectClass::Of<TNameValuePair>());
}

void TfrmStringListEditor::LoadList() {
  StringsToNameValuePairs(FStrings, GetList());
}

TOwned<TCoreGuiController> TfrmStringListEditor::CreateController() {
  return CreateGuiController<TNameValuePairController>(GetList(), GetLocalizer(), FNameCaption,
                                                       FValueCaption);
}

void TfrmStringListEditor::GetStrings(QStringList& strings) {
  NameValuePairsToStrings(GetList(), strings);
}

// The name is read from the grid at each call, so a renamed row is judged by its new name. Without
// a grid, a name column or a test, no row is secret.
bool TfrmStringListEditor::IsSecretRow(int row) const {
  TfrmcxGrid* grid = GetPresentation() ? GetPresentation()->GetGrid() : nullptr;
  const int nameColumn = grid ? grid->FindColumnOfField(QStringLiteral("fn_Name")) : -1;
  return FIsSecret && nameColumn >= 0 && FIsSecret(grid->GetModel()->CellText(row, nameColumn));
}

void TfrmStringListEditor::SetSecretNames(std::function<bool(const QString& name)> isSecret) {
  FIsSecret = std::move(isSecret);
  TfrmcxGrid* grid = GetPresentation() ? GetPresentation()->GetGrid() : nullptr;
  // Without a grid the test is stored but no handlers are installed, so nothing would be masked.
  if (!grid) return;
  // Looked up once and captured by both handlers, so the columns must exist by now.
  const int valueColumn = grid->FindColumnOfField(QStringLiteral("fn_Value"));
  grid->OnCustomDrawCell = [this, valueColumn](TfrmcxGrid*, const QModelIndex& index, QString& text,
                                               QColor&) {
    // The mask has a fixed length and so does not reveal the length of the value; an empty value
    // stays visibly empty.
    if (index.column() == valueColumn && !text.isEmpty() && IsSecretRow(index.row()))
      text = QStringLiteral("******");
  };
  // An editing handler that is already set is kept and runs first, so its say over allow is
  // preserved.
  auto editing = grid->OnEditing;
  grid->OnEditing = [this, valueColumn, editing](TfrmcxGrid* sender, const QModelIndex& index, bool& allow) {
    if (editing) editing(sender, index, allow);
    // The echo flag belongs to the column and not to the row, so it is set anew for each edit;
    // otherwise an ordinary value edited after a secret one would be hidden as well.
    if (index.column() == valueColumn)
      if (TColumnInfo* info = sender->GetColumn(valueColumn).Info)
        info->PasswordEcho = IsSecretRow(index.row());
  };
}
