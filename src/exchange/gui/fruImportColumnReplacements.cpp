/*
 * Edits a list of text replacements in a table that serves as the working copy. LoadFrom fills the
 * table, the buttons add and delete rows, and SaveTo writes the rows back, so the caller's list
 * stays unchanged until then. The rows are created by AddRow, which puts an item in all three
 * cells; CanAccept and SaveTo rely on this and read the items without a null check.
 */
#include "fruImportColumnReplacements.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmImportColumnReplacements::TfrmImportColumnReplacements(QWidget* owner, ILocalizerPtr localizer)
    : TfrmBase(owner) {
  if (!localizer) localizer = GetNullLocalizer();
  setObjectName(QStringLiteral("frmImportColumnReplacements"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 6);
  grReplacements = new QTableWidget(0, 3, this);
  grReplacements->setObjectName(QStringLiteral("grReplacements"));
  grReplacements->setHorizontalHeaderLabels(
      {localizer->LocalizeString(QStringLiteral("langTextToFind"), QStringLiteral("Text to find")),
       localizer->LocalizeString(QStringLiteral("langReplaceWith"), QStringLiteral("Replace with")),
       localizer->LocalizeString(QStringLiteral("langIgnoreCase"), QStringLiteral("Ignore case"))});
  grReplacements->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grReplacements->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  grReplacements->verticalHeader()->hide();
  layout->addWidget(grReplacements);
  auto* buttons = new QHBoxLayout();
  buAdd = new QPushButton(localizer->LocalizeString(QStringLiteral("langAdd"), QStringLiteral("&Add")), this);
  buAdd->setObjectName(QStringLiteral("buAdd"));
  buDelete = new QPushButton(
      localizer->LocalizeString(QStringLiteral("langDelete"), QStringLiteral("&Delete")), this);
  buDelete->setObjectName(QStringLiteral("buDelete"));
  buttons->addWidget(buAdd);
  buttons->addWidget(buDelete);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // The signal's bool does not fit AddRow's text parameter, so the lambda drops it and the
  // defaults add an empty row.
  connect(buAdd, &QPushButton::clicked, this, [this] { AddRow(); });
  connect(buDelete, &QPushButton::clicked, this, &TfrmImportColumnReplacements::DeleteCurrentRow);
  setMinimumSize(460, 260);
}

TfrmImportColumnReplacements::~TfrmImportColumnReplacements() = default;

void TfrmImportColumnReplacements::AddRow(const QString& textToFind, const QString& replaceWith,
                                          bool ignoreCase) {
  const int row = grReplacements->rowCount();
  grReplacements->insertRow(row);
  grReplacements->setItem(row, 0, new QTableWidgetItem(textToFind));
  grReplacements->setItem(row, 1, new QTableWidgetItem(replaceWith));
  auto* check = new QTableWidgetItem();
  // No editable flag: the cell holds only a check mark, and SaveTo reads its state, not its text.
  check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  check->setCheckState(ignoreCase ? Qt::Checked : Qt::Unchecked);
  grReplacements->setItem(row, 2, check);
  // The new row becomes the current one, so a following Delete acts on it.
  grReplacements->setCurrentCell(row, 0);
}

void TfrmImportColumnReplacements::DeleteCurrentRow() {
  // The current row is -1 when there is none, and then nothing is deleted.
  if (grReplacements->currentRow() >= 0) grReplacements->removeRow(grReplacements->currentRow());
}

void TfrmImportColumnReplacements::LoadFrom(const TImportReplacements& replacements) {
  // Removes the old rows and their items, so a second load replaces the first instead of adding to
  // it.
  grReplacements->setRowCount(0);
  for (int i = 0; i < replacements.Count(); ++i) {
    const TImportReplacement& item = replacements.Item(i);
    AddRow(item.TextToFind, item.ReplaceWith, item.IgnoreCase);
  }
}

void TfrmImportColumnReplacements::SaveTo(TImportReplacements* replacements) const {
  // The target is emptied first, so rows deleted in the grid disappear from it too.
  replacements->Clear();
  for (int row = 0; row < grReplacements->rowCount(); ++row)
    replacements->Add(grReplacements->item(row, 0)->text(), grReplacements->item(row, 1)->text(),
                      grReplacements->item(row, 2)->checkState() == Qt::Checked);
}

// An empty grid is accepted and saves as an empty list. Spaces count as text because nothing is
// trimmed, and an empty replacement text is allowed.
bool TfrmImportColumnReplacements::CanAccept() {
  for (int row = 0; row < grReplacements->rowCount(); ++row)
    if (grReplacements->item(row, 0)->text().isEmpty()) return false;
  return true;
}
