/*
 * Shows the rows of a database object, or the result of a free statement, in an SQL result frame
 * placed inside a plain widget. Bind comes first and sets the database and its catalog; OpenData
 * and ExecuteText then go through Run, which has PrepareRun create and bind the frame, executes,
 * and turns a failure into false plus FErrorText. The queries and commands are passed on to that
 * frame and do nothing, or answer a neutral value, while it is absent. Close deletes the frame,
 * and the next run makes a new one. The maker registered at the end lets other windows create the
 * view by its class name.
 */
#include "uObjectDataViews.h"

#include "DBAConnectionManager.h"
#include "DBACoreClassManager.h"
#include "DatasetMetadata.h"
#include "DBACoreHost.h"
#include "DBAWindowRegistry.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaFieldContainer.h"
#include "MetaObject.h"
#include "fruData.h"
#include "fruSQLResult.h"
#include "fruBase.h"
#include "uDatasetOpener.h"
#include "uException.h"
#include "uSQLStatements.h"

#include <QAction>
#include <QVBoxLayout>

namespace {

// Rows a table's page holds.
constexpr int kDataPageSize = 1000;

}  // namespace

namespace {
// The dump's CREATE TABLE takes the column types of the table or view the rows are read from.
class TContainerDumpContext : public ISQLDumpContext {
 public:
  // The container may be null (GetDump passes the result of a dynamic_cast); the dump then gets an
  // empty field list.
  explicit TContainerDumpContext(TMetaFieldContainer* container) : FContainer(container) {}
  void GetSourceFields(std::vector<TMetaObject*>& fields) override {
    fields.clear();
    TMetaObjectList* list = FContainer ? FContainer->GetFields() : nullptr;
    for (int i = 0; list && i < list->GetCount(); ++i) fields.push_back(dynamic_cast<TMetaObject*>(list->GetItem(i)));
  }

 private:
  TMetaFieldContainer* FContainer;
};
}  // namespace

TObjectDataView::TObjectDataView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ObjectDataView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

TObjectDataView::~TObjectDataView() = default;

void TObjectDataView::Bind(TMetaDatabase* database) {
  // Binding the same database again keeps the rows that are open.
  if (database == FDatabase) return;
  Close();
  FDatabase = database;
  // Freed after Close, because the frame was handed a plain pointer to this catalog.
  FDatasetMetadata.reset();
  if (TDBACoreClassManager* manager = database ? GetClassManager() : nullptr) {
    FDatasetMetadata = manager->ClassMethods()->CreateDatasetMetadata(nullptr);
    if (FDatasetMetadata) FDatasetMetadata->SetDatabase(database);
  }
}

bool TObjectDataView::PrepareRun() {
  FErrorText.clear();
  if (!FDatabase) {
    FErrorText = QStringLiteral("The data view is bound to no database.");
    return false;
  }
  TConnectionManager* manager = FDatabase->GetHost()->GetConnectionManager();
  // The frame is created once and kept for later runs, so the handlers are looked at just here:
  // one that was unset at this moment is not offered until Close has dropped the frame.
  if (!FResult) {
    FResult = CreateFrame<TfrmSQLResult>(this);
    layout()->addWidget(FResult);
    // The grid offers import only where the owner takes it.
    if (OnImportRequested) FResult->OnImportData = [this](TfrmSQLResult*) { OnImportRequested(); };
    if (OnImportFromClipboardRequested)
      FResult->OnImportFromClipboard = [this](TfrmSQLResult*) { OnImportFromClipboardRequested(); };
    if (OnCreatePrimaryKeyRequested)
      FResult->GetDataFrame()->OnCreatePrimaryKeyRequested = [this](TfrmData*) { OnCreatePrimaryKeyRequested(); };
  }
  // Repeated for each run, so that the frame works with the host's present main connection.
  FResult->Bind(FDatabase, manager->GetMainConnection(), manager->GetFactory(), FDatasetMetadata.get());
  return true;
}

// Calls run before returning, so the callers' lambdas may capture their locals by reference. A
// failure can come from three places: PrepareRun without a database, an exception out of run, or
// the frame's own failed state.
bool TObjectDataView::Run(const std::function<void()>& run) {
  if (!PrepareRun()) return false;
  try {
    run();
  } catch (const Exception& error) {
    // A connection that could not be made is the run's error, shown by the frame as well.
    FErrorText = error.Message();
    return false;
  } catch (const std::exception& error) {
    FErrorText = QString::fromUtf8(error.what());
    return false;
  }
  // A statement can also fail without an exception arriving here; the frame then holds the error,
  // and it is copied for GetErrorText.
  if (FResult->IsFailed()) {
    FErrorText = FResult->GetErrorText();
    return false;
  }
  return true;
}

bool TObjectDataView::OpenData(IDataContainer* container, bool readOnly) {
  if (!container) {
    FErrorText = QStringLiteral("The object has no data to show.");
    return false;
  }
  // The frame's page navigator keeps the container; it is the object's, which outlives the frame
  // (Close frees the frame before the object goes).
  const IDataContainerPtr shared(container, [](IDataContainer*) {});
  // Remembered for GetDump, which takes the column types from it.
  FContainer = container;
  const bool pages = container->SupportsRowLimit();
  QString selectAll;
  container->GetSelectAllSQL(selectAll);
  // The container travels with the statement only when it supports a row limit; otherwise the
  // statement gets a null container and the plain select.
  const ISQLStatementPtr source = CreateSQLStatement(selectAll, false, pages ? shared : IDataContainerPtr());
  return Run([&] {
    // Either side can forbid editing: with readOnly false and a container whose CanEditData is
    // false, the rows still open read-only.
    FResult->Execute(source, nullptr, emOpenOrExecute, true, readOnly || !container->CanEditData(),
                     kDataPageSize, false, true);
  });
}

bool TObjectDataView::ExecuteText(const QString& sql) {
  return Run([&] { FResult->Execute(sql, true, nullptr, emOpenOrExecute, true); });
}

bool TObjectDataView::IsBusy() const {
  return FResult && FResult->IsBusy();
}

void TObjectDataView::Cancel() {
  if (FResult) FResult->CancelExecution();
}

// A running statement is cancelled before the frame is deleted, and the pointer is cleared because
// the other methods use it as their test for a frame.
void TObjectDataView::Close() {
  if (!FResult) return;
  if (FResult->IsBusy()) FResult->CancelExecution();
  delete FResult;
  FResult = nullptr;
}

bool TObjectDataView::HasData() const {
  return FResult && FResult->HasDataset();
}

// Answers -1 without a frame, so callers must check before using it as a count.
int TObjectDataView::GetRecordCount() const {
  return FResult ? FResult->GetRecordCount() : -1;
}

QString TObjectDataView::GetErrorText() const {
  return FErrorText;
}

// HasData is tested first because it also guards the frame pointer the other two conditions use.
bool TObjectDataView::CanEditData() const {
  return HasData() && FResult->CanEditData() && !FResult->GetDataFrame()->IsReadOnly();
}

void TObjectDataView::RunFrameCommand(const QString& name) {
  if (!HasData()) return;
  TfrmData* frame = FResult->GetDataFrame();
  // The actions' enabled states are refreshed first, since the check below relies on them; a
  // command that is unknown or disabled is skipped silently.
  frame->UpdateDataActions();
  if (QAction* action = frame->FindAction(name); action && action->isEnabled()) action->trigger();
}

void TObjectDataView::ExportData(const QString&) {
  RunFrameCommand(QStringLiteral("aExportData"));
}

// The action is asked only whether a dump is possible now. It is not triggered, because the table
// name and the field context have to be passed to the frame's method directly.
void TObjectDataView::GetDump(const QString& tableName) {
  if (!HasData()) return;
  TfrmData* frame = FResult->GetDataFrame();
  frame->UpdateDataActions();
  // The dump names the object's table, not the caption of its rows.
  if (QAction* action = frame->FindAction(QStringLiteral("aGetSQLDump")); action && action->isEnabled())
    frame->GetSQLDump(tableName, std::make_shared<TContainerDumpContext>(dynamic_cast<TMetaFieldContainer*>(FContainer)));
}

void TObjectDataView::PrintData() {
  RunFrameCommand(QStringLiteral("aPrintData"));
}

void TObjectDataView::DataInput() {
  if (HasData()) FResult->DataInput();
}

QString TObjectDataView::GetFilterText() const {
  return FResult ? FResult->GetFilterText() : QString();
}

void TObjectDataView::SaveLayout(const QString& key) {
  if (HasData()) FResult->SaveGridLayout(key);
}

void TObjectDataView::RestoreLayout(const QString& key) {
  if (HasData()) FResult->RestoreGridLayout(key);
}

void TObjectDataView::ShowDetails(const QList<TDetail>& details) {
  if (!FResult) return;
  TMasterDetailItems items;
  for (const TDetail& detail : details)
    items.Add(detail.Caption, detail.SQL, detail.MasterKeyFields, detail.KeyFields, detail.DetailKeyFields);
  FResult->ShowDetails(&items);
}

void TObjectDataView::CloseDetails() {
  if (FResult) FResult->CloseDetails();
}

bool TObjectDataView::HasDetails() const {
  return FResult && FResult->HasDetails();
}

void RegisterObjectDataView() {
  RegisterWindowMaker<TObjectDataViewMaker>(ObjectDataViewClassName(),
                                            [](QWidget* parent) -> IObjectDataView* {
                                              // The parent given here owns the new view, as with
                                              // other Qt widgets.
                                              return new TObjectDataView(parent);
                                            });
}

void UnregisterObjectDataView() {
  UnregisterWindow(ObjectDataViewClassName());
}
