/*
 * Shows the export items of comparison pairs as a grid of live editors and writes each edit
 * straight back into its item. RefreshRows builds the cell widgets when the number of rows changes
 * and then has LoadRow copy the item values into them; user edits travel the other way through
 * handlers that hold the item pointer. FLoading separates the two directions, so that filling a
 * check box or a list does not count as an edit. The export type state decides which of the
 * optional columns show and supplies the extension and filter of the save dialog; without a state
 * those columns are hidden and the dialog does not open.
 */
#include "fruComparisonPairExportOptions.h"

#include "PromptService.h"
#include "uComparisonPairExportTypeState.h"
#include "uComparisonResultExporter.h"
#include "uDataComparisonPair.h"
#include "uFileUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Brings a folder to one form that can be compared as text: forward slashes, no "." or ".." parts,
// one slash at the end. "/data/out" and "/data/out/sub/.." both give "/data/out/". cleanPath
// leaves the root "/" its slash, hence the test before one is added.
QString WithTrailingSeparator(const QString& folder) {
  QString result = QDir::cleanPath(QDir::fromNativeSeparators(folder));
  if (!result.endsWith(u'/')) result += u'/';
  return result;
}
}  // namespace

// A null localizer is replaced by the null localizer, so Localize needs no check. The items may be
// null as well, which gives an empty grid. FState is still null here, so the closing RefreshRows
// leaves the three format-dependent columns hidden until SetExportTypeState is called.
TfrmComparisonPairExportOptions::TfrmComparisonPairExportOptions(
    QWidget* owner, ILocalizerPtr localizer, const std::vector<std::unique_ptr<TPairExportItem>>* items)
    : TfrmBase(owner), FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()), FItems(items) {
  setObjectName(QStringLiteral("frmComparisonPairExportOptions"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  grPairs = new QTableWidget(this);
  grPairs->setObjectName(QStringLiteral("grPairs"));
  grPairs->setColumnCount(colCount);
  grPairs->setHorizontalHeaderLabels(
      {Localize("langIncluded", "Included"), Localize("langSourceTable", "Source table"),
       Localize("langTargetTable", "Target table"), Localize("langFileName", "File name"),
       Localize("langEncoding", "Encoding"), Localize("langDataSource", "Data source")});
  grPairs->verticalHeader()->hide();
  grPairs->setSelectionBehavior(QAbstractItemView::SelectRows);
  grPairs->setSelectionMode(QAbstractItemView::SingleSelection);
  // The table's own text editor stays off: the editable columns carry their own widgets, and the
  // two table name columns are for reading only.
  grPairs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grPairs->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(grPairs, 1);
  auto* buttons = new QHBoxLayout;
  buIncludeAll = new QPushButton(Localize("langIncludeAll", "Include all"), this);
  buIncludeAll->setObjectName(QStringLiteral("buIncludeAll"));
  buExcludeAll = new QPushButton(Localize("langExcludeAll", "Exclude all"), this);
  buExcludeAll->setObjectName(QStringLiteral("buExcludeAll"));
  connect(buIncludeAll, &QPushButton::clicked, this, [this] { buIncludeAllClick(); });
  connect(buExcludeAll, &QPushButton::clicked, this, [this] { buExcludeAllClick(); });
  buttons->addWidget(buIncludeAll);
  buttons->addWidget(buExcludeAll);
  buttons->addStretch();
  layout->addLayout(buttons);
  RefreshRows();
}

TfrmComparisonPairExportOptions::~TfrmComparisonPairExportOptions() = default;

QString TfrmComparisonPairExportOptions::Localize(const char* key, const char* text) const {
  return FLocalizer->LocalizeString(QString::fromLatin1(key), QString::fromUtf8(text));
}

void TfrmComparisonPairExportOptions::SetExportTypeState(const TExportTypeState* state) {
  // Compared by pointer: passing the same state object again refreshes nothing, even if its
  // answers have changed since.
  if (state == FState) return;
  FState = state;
  UpdateColumns();
  RefreshRows();
}

void TfrmComparisonPairExportOptions::UpdateColumns() {
  grPairs->setColumnHidden(colFileName, !(FState && FState->UsesFilePerPair()));
  grPairs->setColumnHidden(colEncoding, !(FState && FState->SupportsEncoding()));
  grPairs->setColumnHidden(colDataSource, !(FState && FState->UsesDatabase()));
}

void TfrmComparisonPairExportOptions::RefreshRows() {
  // The check box and the list also signal changes made by code; while the flag is set their
  // handlers leave the items alone.
  FLoading = true;
  const int count = FItems ? int(FItems->size()) : 0;
  // Widgets are rebuilt only when the row count differs, otherwise they are reused and just
  // reloaded. The handlers below capture the item pointers, so with an unchanged count the vector
  // must still hold the same item objects in the same order.
  if (grPairs->rowCount() != count) {
    grPairs->clearContents();
    grPairs->setRowCount(count);
    for (int row = 0; row < count; ++row) {
      TPairExportItem* item = FItems->at(size_t(row)).get();
      auto* included = new QCheckBox(grPairs);
      included->setObjectName(QStringLiteral("chIncluded"));
      connect(included, &QCheckBox::toggled, this, [this, item](bool on) {
        // The box shows the opposite of what the item stores: ticked means Excluded is false.
        if (!FLoading) item->Excluded = !on;
      });
      grPairs->setCellWidget(row, colIncluded, included);
      grPairs->setItem(row, colSourceTable, new QTableWidgetItem);
      grPairs->setItem(row, colTargetTable, new QTableWidgetItem);

      auto* fileCell = new QWidget(grPairs);
      auto* fileLayout = new QHBoxLayout(fileCell);
      fileLayout->setContentsMargins(0, 0, 0, 0);
      fileLayout->setSpacing(0);
      auto* fileEdit = new QLineEdit(fileCell);
      fileEdit->setObjectName(QStringLiteral("edFileName"));
      fileEdit->setFrame(false);
      auto* fileButton = new QToolButton(fileCell);
      fileButton->setObjectName(QStringLiteral("buFileName"));
      fileButton->setText(QStringLiteral("..."));
      fileLayout->addWidget(fileEdit, 1);
      fileLayout->addWidget(fileButton);
      // textEdited is raised by typing and not by setText, so this handler needs no FLoading test,
      // unlike those of the check box and the list.
      connect(fileEdit, &QLineEdit::textEdited, this, [item](const QString& text) { item->FileName = text; });
      connect(fileButton, &QToolButton::clicked, this, [this, row] { FileNameButtonClick(row); });
      grPairs->setCellWidget(row, colFileName, fileCell);

      auto* encoding = new QComboBox(grPairs);
      encoding->setObjectName(QStringLiteral("cbEncoding"));
      encoding->addItems(ComparisonResultEncodingNames());
      connect(encoding, &QComboBox::currentIndexChanged, this, [this, item](int index) {
        if (!FLoading && index >= 0) item->TextEncoding = index;
      });
      grPairs->setCellWidget(row, colEncoding, encoding);

      auto* dataSource = new QLineEdit(grPairs);
      dataSource->setObjectName(QStringLiteral("edDataSource"));
      dataSource->setFrame(false);
      connect(dataSource, &QLineEdit::textEdited, this,
              [item](const QString& text) { item->TableName = text; });
      grPairs->setCellWidget(row, colDataSource, dataSource);
    }
  }
  // Runs for new and reused rows alike, so a value changed in an item shows up even when no widget
  // was rebuilt.
  for (int row = 0; row < count; ++row) LoadRow(row);
  UpdateColumns();
  grPairs->resizeColumnToContents(colIncluded);
  for (int column : {colSourceTable, colTargetTable}) {
    grPairs->resizeColumnToContents(column);
    // A name column fits its contents up to 220 pixels: one that needs 90 stays at 90, one that
    // needs 350 is cut to 220.
    grPairs->setColumnWidth(column, qMin(grPairs->columnWidth(column), 220));
  }
  // A hidden column reports a width of 0, so it passes this test too and gets the 200 for the time
  // it is shown.
  if (grPairs->columnWidth(colFileName) < 200) grPairs->setColumnWidth(colFileName, 200);
  FLoading = false;
}

// Needs a row whose widgets RefreshRows has already built. The previous flag is restored rather
// than cleared: RefreshRows calls this with FLoading set and still relies on it afterwards, while
// ApplyChosenFileName calls it with the flag off.
void TfrmComparisonPairExportOptions::LoadRow(int row) {
  const bool wasLoading = FLoading;
  FLoading = true;
  TPairExportItem* item = FItems->at(size_t(row)).get();
  TDataComparisonPair* pair = item->GetPair();
  static_cast<QCheckBox*>(grPairs->cellWidget(row, colIncluded))->setChecked(!item->Excluded);
  grPairs->item(row, colSourceTable)->setText(pair->GetSourceName());
  grPairs->item(row, colTargetTable)->setText(pair->GetTargetName());
  grPairs->cellWidget(row, colFileName)->findChild<QLineEdit*>()->setText(item->FileName);
  auto* encoding = static_cast<QComboBox*>(grPairs->cellWidget(row, colEncoding));
  // A value outside the list is clamped for display only: with six entries, -1 shows the first and
  // 9 the last. FLoading is set, so the item keeps its own value until the user picks another
  // entry.
  encoding->setCurrentIndex(qBound(0, item->TextEncoding, encoding->count() - 1));
  static_cast<QLineEdit*>(grPairs->cellWidget(row, colDataSource))->setText(item->TableName);
  FLoading = wasLoading;
}

QString TfrmComparisonPairExportOptions::CellText(int row, TColumn column) const {
  QWidget* cell = grPairs->cellWidget(row, column);
  if (auto* check = qobject_cast<QCheckBox*>(cell))
    return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  if (auto* combo = qobject_cast<QComboBox*>(cell)) return combo->currentText();
  if (auto* edit = qobject_cast<QLineEdit*>(cell)) return edit->text();
  // The file name cell is a plain widget around a line edit and a button, so the casts above miss
  // it and the edit has to be looked up inside. Cells without a widget, the two table names, fall
  // through to the table item.
  if (cell) return cell->findChild<QLineEdit*>()->text();
  return grPairs->item(row, column) ? grPairs->item(row, column)->text() : QString();
}

void TfrmComparisonPairExportOptions::SetAllIncluded(bool value) {
  if (!FItems) return;
  // The items are changed first and RefreshRows then brings the check boxes in line; the toggled
  // signals this causes are ignored under FLoading.
  for (const auto& item : *FItems) item->Excluded = !value;
  RefreshRows();
}

void TfrmComparisonPairExportOptions::FileNameButtonClick(int row) {
  // The extension and the filter come from the state, so without one there is no dialog to show.
  if (!FItems || row < 0 || row >= int(FItems->size()) || !FState) return;
  TPairExportItem* item = FItems->at(size_t(row)).get();
  const QString extension = FState->GetExtension();
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  // With the caption "Text files" and the extension "csv" this gives "Text files (*.csv)|*.csv|All
  // files (*)|*". All three values are filled in by one arg call, so a percent sign in a caption
  // is not taken for a placeholder.
  request.Filter = QStringLiteral("%1 (*.%2)|*.%2|%3 (*)|*")
                       .arg(FState->GetFilterCaption(), extension, Localize("langAllFiles", "All files"));
  // The item's name is joined with the default directory and then split again, because the request
  // takes the file name and the start folder separately.
  const QFileInfo proposed(CombinePath(FDefaultDirectory, item->FileName));
  request.FileName = proposed.fileName();
  request.InitialFolder = proposed.absolutePath();
  request.DefaultExtension = extension;
  request.OverwritePrompt = true;
  request.Parent = this;
  if (!GetPromptService()->ExecuteFileDialog(request) || request.FileName.isEmpty()) return;
  // A relative answer is resolved against the request's folder; QFileInfo would otherwise take it
  // as relative to the process's current directory.
  ApplyChosenFileName(row, QFileInfo(request.FileName).isAbsolute()
                               ? request.FileName
                               : QDir(request.InitialFolder).filePath(request.FileName));
}

void TfrmComparisonPairExportOptions::ApplyChosenFileName(int row, const QString& path) {
  TPairExportItem* item = FItems->at(size_t(row)).get();
  const QFileInfo info(path);
  // With the default directory "/data/out", the path "/data/out/a.csv" is stored as "a.csv", while
  // "/data/out/sub/a.csv" keeps its full path, because only the immediate folder is compared.
  if (WithTrailingSeparator(info.absolutePath()) == WithTrailingSeparator(FDefaultDirectory))
    item->FileName = info.fileName();
  else
    item->FileName = QDir::toNativeSeparators(info.absoluteFilePath());
  LoadRow(row);
}
