/*
 * Shows the import wizard's helper dialogs and hands the edited values back through the caller's
 * references and pointers. The editing functions share one path: create a frame, load it, run it
 * modally, and return false before any write when it is not confirmed. The error question differs
 * in that it may start on a worker thread and carries its answer back through local variables. The
 * grid dialog only displays, but it moves the cursor of the dataset it is given.
 */
#include "uImport3GUIUtils.h"

#include "CommonAppSettings.h"
#include "duCommon.h"
#include "fruImportColumnReplacements.h"
#include "fruImportCustomScripts.h"
#include "fruImportDataFormats.h"
#include "fuCoreDialog.h"
#include "uCoreOperation.h"
#include "uDataSet.h"
#include "vgDialogs.h"

#include "uException.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kBorderWidth = 4;

// The key is read as Latin-1 and the text as UTF-8, so the default texts may hold characters
// outside ASCII.
QString Localized(const ILocalizerPtr& localizer, const char* key, const char* text) {
  return localizer->LocalizeString(QString::fromLatin1(key), QString::fromUtf8(text));
}
}  // namespace

bool AskContinueAfterError(const QString& errorText, bool& dontAsk, ILocalizerPtr localizer) {
  // Tested before the GUI thread is involved, so a run with the question switched off does not
  // wait on it for each bad row.
  if (errorText.isEmpty() || dontAsk) return true;
  if (!localizer) localizer = GetNullLocalizer();
  int answer = 0;
  bool checked = dontAsk;
  // The run asks from its worker; the question is the GUI thread's.
  RunOnMainThread([&] {
    answer = ShowCustomButtonsDlgWithCheck(
        errorText, mtError,
        {Localized(localizer, "langContinue", "Continue"), Localized(localizer, "langAbort", "Abort")},
        checked, Localized(localizer, "langDontAskText", "Don't ask me again"), kTaskDialogCustomBase);
  });
  // The box is taken over whichever button was pressed, so it also stays set after Abort.
  dontAsk = checked;
  // Answers follow the order of the button list: 0 is Continue, 1 is Abort. Swapping the two
  // captions would turn the result around.
  return answer != 1;
}

bool EditImportScripts(QWidget* owner, ILocalizerPtr localizer, TSQLEditorFactory editorFactory,
                       QString& scriptBefore, QString& scriptAfter) {
  if (!localizer) localizer = GetNullLocalizer();
  auto frame = std::unique_ptr<TfrmImportCustomScripts>(
      CreateFrame<TfrmImportCustomScripts>(nullptr, localizer, std::move(editorFactory)));
  frame->SetScriptBefore(scriptBefore);
  frame->SetScriptAfter(scriptAfter);
  if (!ExecuteFrameDialog(owner, Localized(localizer, "langScripts", "Scripts"), frame.get(), localizer, true,
                          QString(), nullptr, kBorderWidth))
    return false;
  // Both scripts are replaced together after OK; a cancelled dialog has already returned with the
  // caller's strings unchanged.
  scriptBefore = frame->GetScriptBefore();
  scriptAfter = frame->GetScriptAfter();
  return true;
}

bool EditReplacements(QWidget* owner, ILocalizerPtr localizer, TImportReplacements* replacements) {
  VG_ASSERT(replacements, "uImport3GUIUtils: replacements must be assigned");
  if (!localizer) localizer = GetNullLocalizer();
  auto frame = std::unique_ptr<TfrmImportColumnReplacements>(
      CreateFrame<TfrmImportColumnReplacements>(nullptr, localizer));
  frame->LoadFrom(*replacements);
  if (!ExecuteFrameDialog(owner, Localized(localizer, "langReplacements", "Replacements"), frame.get(),
                          localizer, true, QString(), nullptr, kBorderWidth))
    return false;
  // The frame has worked on what LoadFrom gave it, so this is the one place where the caller's
  // list changes.
  frame->SaveTo(replacements);
  return true;
}

bool EditImportDataFormats(QWidget* owner, ILocalizerPtr localizer, TDataFormats* formats) {
  VG_ASSERT(formats, "uImport3GUIUtils: data formats must be assigned");
  if (!localizer) localizer = GetNullLocalizer();
  auto frame = std::unique_ptr<TfrmImportDataFormats>(
      CreateFrame<TfrmImportDataFormats>(nullptr, true, false, localizer));
  frame->LoadFormats(formats);
  if (!ExecuteFrameDialog(owner, Localized(localizer, "langDataFormats", "Data formats"), frame.get(),
                          localizer, true, QString(), nullptr, kBorderWidth))
    return false;
  frame->SaveFormats(formats);
  return true;
}

// Reads the table from its first row to the end and leaves the cursor there; a caller that needs
// its position must restore it.
void ShowDatasetInGrid(QWidget* owner, ILocalizerPtr localizer, TDataSet* table, const QString& caption) {
  VG_ASSERT(table, "uImport3GUIUtils: the table must be assigned");
  if (!localizer) localizer = GetNullLocalizer();
  auto grid = std::make_unique<QTableWidget>();
  grid->setObjectName(QStringLiteral("grData"));
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setColumnCount(table->FieldCount());
  QStringList labels;
  for (int i = 0; i < table->FieldCount(); ++i) labels << table->Fields(i)->DisplayLabel();
  grid->setHorizontalHeaderLabels(labels);
  int row = 0;
  for (table->First(); !table->Eof(); table->Next(), ++row) {
    // The row counter equals the number of rows so far, so each insert appends; the row has to
    // exist before setItem can place a cell in it.
    grid->insertRow(row);
    for (int i = 0; i < table->FieldCount(); ++i) {
      TField* field = table->Fields(i);
      // A null field becomes an empty cell without asking the field for its text.
      auto* item = new QTableWidgetItem(field->IsNull() ? QString() : field->GetAsString());
      if (field->IsNull()) item->setForeground(Qt::gray);
      // The grid takes ownership of the item, so it is not deleted here.
      grid->setItem(row, i, item);
    }
  }
  grid->resizeColumnsToContents();
  grid->resize(600, 300);
  grid->setMinimumSize(600, 300);
  ExecuteFrameDialogOkOnly(owner, caption, grid.get(), localizer, true,
                           Localized(localizer, "langClose", "Close"), grid.get(), kBorderWidth);
}

// Gives null when the data module, its settings or the import section is missing. The formats
// belong to the settings: the caller must not delete them and gets them read-only.
const TDataFormats* ApplicationImportFormats() {
  if (!CommonDataModule || !CommonDataModule->GetSettings()) return nullptr;
  TAppDataImport* settings = CommonDataModule->GetSettings()->GetOptions()->GetProperties()->GetDataImport();
  return settings ? settings->GetFormats() : nullptr;
}
