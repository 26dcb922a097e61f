/*
 * Extends a column dialog with controls whose edits are written straight into the column.
 * CreateControls adds the widgets to the base dialog, LoadFromObject fills them, and
 * UpdateControls enables them by what the column and its type allow. The handlers that store a
 * change return at once while the dialog is loading, so filling the controls does not write back.
 * Default kinds travel as a bit set in which bit n stands for kind n, and n is also the kind's
 * index in the caption list.
 */
#include "fuASAAddField.h"

#include "ASADataTypes.h"
#include "ASAObjects.h"
#include "uCommonFormManager.h"
#include "uLocalizer.h"
#include "ucxGUIUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// The grid layout directly under the layout that holds the widget.
QGridLayout* GridHolding(QLayout* layout, QWidget* widget) {
  if (!layout) return nullptr;
  // indexOf sees only the direct items of a grid, so nested layouts are searched one by one, depth
  // first. An item that is a widget has no layout and ends at the null test above.
  if (auto* grid = qobject_cast<QGridLayout*>(layout); grid && grid->indexOf(widget) >= 0) return grid;
  for (int i = 0; i < layout->count(); ++i)
    if (QGridLayout* found = GridHolding(layout->itemAt(i)->layout(), widget)) return found;
  return nullptr;
}

// These numbers serve both as bit positions in a kind set and as indexes into
// ASADefaultKinds::Captions, so they must follow the order of that list.
constexpr int kUserDefined = 1;
constexpr int kAutoIncrement = 2;
constexpr int kGlobalAutoIncrement = 5;

// With kinds 6 (binary 110), kind 1 gives 3 & 1, which is true, and kind 0 gives 6 & 1, which is
// false. The kind must lie between 0 and 31.
bool HasKind(quint32 kinds, int kind) {
  return (kinds >> kind) & 1u;
}

}  // namespace

TfmASAAddField::TfmASAAddField(QWidget* owner, bool editing, TVGObject* object)
    : TfmAddField(owner, editing, object) {
  setObjectName(QStringLiteral("fmASAAddField"));
}

TASAField* TfmASAAddField::GetASAField() const {
  return dynamic_cast<TASAField*>(GetField());
}

TASADataType* TfmASAAddField::GetASADataType() const {
  return dynamic_cast<TASADataType*>(GetDataType());
}

void TfmASAAddField::CreateControls() {
  TfmAddField::CreateControls();
  QWidget* client = GetClientArea();

  // Autoincrement among the field flags.
  cbAutoincrement = new QCheckBox(Localized("langAutoincrementCheck", "&Autoincrement"), gbFlags);
  cbAutoincrement->setObjectName(QStringLiteral("cbAutoincrement"));
  // Goes in before the last item: with four items the index is 3, and the former last one stays at
  // the end.
  if (auto* flags = qobject_cast<QVBoxLayout*>(gbFlags->layout()))
    flags->insertWidget(flags->count() - 1, cbAutoincrement);

  // The default kind takes the default label; the default text gets a label of its own, then the
  // formula and the comment.
  QGridLayout* defaults = GridHolding(client->layout(), edDefaultString);
  cbDefaultValueKind = new QComboBox(client);
  cbDefaultValueKind->setObjectName(QStringLiteral("cbDefaultValueKind"));
  // Editable only to show the current kind also where it is not offered; the line takes no typing.
  cbDefaultValueKind->setEditable(true);
  cbDefaultValueKind->lineEdit()->setReadOnly(true);
  cbDefaultValueKind->setInsertPolicy(QComboBox::NoInsert);
  lbDefault->setBuddy(cbDefaultValueKind);
  laUserDefualtValue = new QLabel(Localized("langUserDefaultValue", "User default &value"), client);
  laUserDefualtValue->setBuddy(edDefaultString);
  TcxButtonEditProperties formulaButton;
  SetupEditButton(&formulaButton, bkEllipsis, nullptr, QString(), -1, [this] { FormulaButtonClick(); });
  edFormula = new TcxButtonEdit(formulaButton, client);
  edFormula->setObjectName(QStringLiteral("edFormula"));
  laFormula = new QLabel(Localized("langFormula", "For&mula"), client);
  laFormula->setBuddy(edFormula->Edit());
  laComment = new QLabel(Localized("langCommentAmp", "&Comment"), client);
  meComment = new QPlainTextEdit(client);
  meComment->setObjectName(QStringLiteral("meComment"));
  meComment->setTabChangesFocus(true);
  // Room for three lines of text plus 12 pixels; a line spacing of 16 gives a height of 60.
  meComment->setFixedHeight(meComment->fontMetrics().lineSpacing() * 3 + 12);
  laComment->setBuddy(meComment);
  // All controls exist by now, so the other methods can use them even if no grid was found to
  // place them in.
  if (defaults) {
    defaults->removeWidget(edDefaultString);
    defaults->addWidget(cbDefaultValueKind, 0, 1);
    defaults->addWidget(laUserDefualtValue, 1, 0);
    defaults->addWidget(edDefaultString, 1, 1);
    defaults->addWidget(laFormula, 2, 0);
    defaults->addWidget(edFormula, 2, 1);
    defaults->addWidget(laComment, 3, 0, Qt::AlignTop);
    defaults->addWidget(meComment, 3, 1);
  }

  // The clicked signal is sent for the user's action but not for setChecked, so code can set the
  // box without running the handler. The text signals below also fire on changes made by code,
  // which is why their handlers depend on IsLoading and on signal blockers.
  connect(cbAutoincrement, &QCheckBox::clicked, this, [this] { AutoincrementChanged(); });
  connect(cbDefaultValueKind, &QComboBox::currentTextChanged, this, [this] { DefaultKindChanged(); });
  connect(edFormula->Edit(), &QLineEdit::textChanged, this, [this] { FormulaChanged(); });
  connect(meComment, &QPlainTextEdit::textChanged, this, [this] { CommentChanged(); });
  resize(420, 400);
}

quint32 TfmASAAddField::TypeKinds() const {
  TASADataType* type = GetASADataType();
  // Without a SQL Anywhere type only bit 0 is set, which leaves kind 0 as the single choice.
  return type ? type->GetDefaultValueKinds() : 1u;
}

quint32 TfmASAAddField::GetOfferedKinds() const {
  if (cbAutoincrement->isChecked()) return 0;
  // A type with kinds 0, 1, 2 and 5 has the set 39; taking away 4 and 32 leaves 3, so kinds 0 and
  // 1 are offered.
  return TypeKinds() & ~((1u << kAutoIncrement) | (1u << kGlobalAutoIncrement));
}

int TfmASAAddField::GetChosenKind() const {
  // Goes by the text and not by the combo's index, because the combo leaves kinds out and its
  // positions differ from the kind numbers.
  const int index = int(ASADefaultKinds::Captions().indexOf(cbDefaultValueKind->currentText()));
  return index < 0 ? 0 : index;
}

void TfmASAAddField::FillKindCombo() {
  TASAField* field = GetASAField();
  // Clearing and filling change the combo's text; unblocked, that would run DefaultKindChanged and
  // overwrite the column's kind with a passing one.
  const QSignalBlocker blocker(cbDefaultValueKind);
  cbDefaultValueKind->clear();
  const QStringList& captions = ASADefaultKinds::Captions();
  const quint32 offered = GetOfferedKinds();
  for (int kind = 0; kind < captions.size(); ++kind)
    if (HasKind(offered, kind)) cbDefaultValueKind->addItem(captions[kind]);
  // Set last, since adding items can change the shown text. A kind that is not offered still
  // appears, and a number outside the caption list shows as empty text.
  cbDefaultValueKind->setEditText(field ? captions.value(field->GetDefaultKind()) : QString());
}

void TfmASAAddField::LoadFromObject() {
  TfmAddField::LoadFromObject();
  TASAField* field = GetASAField();
  if (!field) return;
  const bool autoincrement = HasKind(TypeKinds(), kAutoIncrement);
  cbAutoincrement->setEnabled(autoincrement);
  // Has to be set before FillKindCombo, because GetOfferedKinds reads the check box.
  cbAutoincrement->setChecked(autoincrement && field->GetDefaultKind() == kAutoIncrement);
  FillKindCombo();
  cbDefaultValueKind->setEnabled(GetOfferedKinds() != 0 && !cbAutoincrement->isChecked());
  // Writing the same text again would move the caret, so it is set only when it differs.
  if (edFormula->Edit()->text() != field->GetComputeExpression())
    edFormula->Edit()->setText(field->GetComputeExpression());
  if (meComment->toPlainText() != field->GetComment()) meComment->setPlainText(field->GetComment());
}

void TfmASAAddField::UpdateControls() {
  TfmAddField::UpdateControls();
  TASAField* field = GetASAField();
  if (!field) return;
  const bool formula = field->CanBeComputed();
  edFormula->setEnabled(formula);
  laFormula->setEnabled(formula);
  const bool comments = field->SupportsComments();
  laComment->setEnabled(comments);
  meComment->setEnabled(comments);
  const bool computed = field->IsComputedColumn();

  // A computed column, or a type without autoincrement, has no autoincrement.
  const bool autoincrement = !computed && HasKind(TypeKinds(), kAutoIncrement);
  cbAutoincrement->setEnabled(autoincrement);
  if (!autoincrement && cbAutoincrement->isChecked()) {
    // No handler runs for this, so the column itself is not changed here. The combo is refilled
    // because the kinds offered go from none back to those of the type.
    cbAutoincrement->setChecked(false);
    FillKindCombo();
  }

  const bool kinds = field->CanHaveDefault() && GetOfferedKinds() != 0;
  cbDefaultValueKind->setEnabled(kinds);
  lbDefault->setEnabled(kinds);

  // The default text counts only for the user-defined kind, so its edit is closed for all others.
  const bool userDefault = !computed && kinds && GetChosenKind() == kUserDefined;
  edDefaultString->setEnabled(userDefault);
  laUserDefualtValue->setEnabled(userDefault);
}

void TfmASAAddField::SetDataTypeName(const QString& name, TVGObject* typeObject) {
  TfmAddField::SetDataTypeName(name, typeObject);
  // A type the user picks that has no autoincrement takes the column's AUTOINCREMENT default with
  // it (a column opened as it is loaded keeps what the server has).
  TASAField* field = GetASAField();
  // The base class has run by now, so TypeKinds is asked after the name change. Only the column is
  // corrected here; the check box follows in UpdateControls.
  if (field && field->GetDefaultKind() == kAutoIncrement && !HasKind(TypeKinds(), kAutoIncrement)) {
    field->SetDefaultKind(0);
    field->SetAutoIncrement(false);
  }
}

void TfmASAAddField::AutoincrementChanged() {
  TASAField* field = GetASAField();
  if (IsLoading() || !field) return;
  if (cbAutoincrement->isChecked()) {
    // The kind and the autoincrement flag are always changed as a pair in this handler. Switching
    // off goes back to kind 0 but leaves the primary key set.
    field->SetDefaultKind(kAutoIncrement);
    field->SetAutoIncrement(true);
    // An autoincrement column is the table's key.
    chPrimary->setChecked(true);
    field->SetPrimaryKey(true);
  } else {
    field->SetDefaultKind(0);
    field->SetAutoIncrement(false);
  }
  FillKindCombo();
  DataTypeChanged();
}

void TfmASAAddField::DefaultKindChanged() {
  TASAField* field = GetASAField();
  if (IsLoading() || !field) return;
  // While Autoincrement is checked the combo offers nothing, so its text must not replace the
  // column's kind.
  if (!cbAutoincrement->isChecked()) field->SetDefaultKind(GetChosenKind());
  RefreshControls();
}

void TfmASAAddField::FormulaChanged() {
  TASAField* field = GetASAField();
  if (IsLoading() || !field) return;
  const QString text = edFormula->Edit()->text().trimmed();
  // A key column never becomes computed, whatever reaches the edit.
  if (!text.isEmpty() && !field->IsComputedColumn() && !field->CanBeComputed()) {
    // Unblocked, the clearing would call this handler again with an empty text.
    const QSignalBlocker blocker(edFormula->Edit());
    edFormula->Edit()->clear();
    return;
  }
  // A blank formula turns the column back into an ordinary one.
  field->SetComputed(!text.isEmpty());
  field->SetComputeExpression(text);
  if (field->IsComputedColumn()) {
    field->SetAutoIncrement(false);
    const QSignalBlocker blocker(cbAutoincrement);
    // Unchecked before FillKindCombo, which offers no kinds while the box is checked.
    cbAutoincrement->setChecked(false);
  }
  FillKindCombo();
  RefreshControls();
}

void TfmASAAddField::FormulaButtonClick() {
  TCommonFormManager* manager = GetDialogFormManager();
  if (!manager || !edFormula->isEnabled()) return;
  QString text = edFormula->Edit()->text();
  // The caption loses its shortcut mark, so "For&mula" becomes "Formula" as the editor's title.
  // The new text is put into the edit, whose change signal runs FormulaChanged and so stores it in
  // the column.
  if (manager->ExecuteTextEditor(text, false, laFormula->text().remove(u'&'), 10, 0))
    edFormula->Edit()->setText(text);
}

void TfmASAAddField::CommentChanged() {
  TASAField* field = GetASAField();
  if (IsLoading() || !field) return;
  // Only stored: reloading the controls would move the caret while the user types.
  field->SetComment(meComment->toPlainText());
}

// Has to run before the dialog is requested under this name.
void RegisterASAAddFieldDialog() {
  RegisterAddItemDialog<TfmASAAddField>(QStringLiteral("TfmASAAddField"));
}
