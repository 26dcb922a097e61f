#include "fruSQLResult.h"

#include "DBAConnectionManager.h"
#include "DBACoreFormManager.h"
#include "DBACoreHost.h"
#include "DBAStatementParser.h"
#include "DBAWindowRegistry.h"
#include "DatasetMetadata.h"
#include "fruAnimate.h"
#include "fruData.h"
#include "fruLimitNavigator.h"
#include "fruOutputMessages.h"
#include "frucxGrid.h"
#include "uDataLimitNavigator.h"
#include "uDataSet.h"
#include "uDatasetOpener.h"
#include "uLocalizer.h"
#include "vgDialogs.h"

#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

QString L(const char* key, const char* text) {
  return LocalizeText(QLatin1String(key), QString::fromUtf8(text));
}

// The message kinds of the panel: 0 an error, 1 information.
constexpr int kErrorKind = 0;
constexpr int kInformationKind = 1;

TDBAFormManager* FormManager() {
  return dynamic_cast<TDBAFormManager*>(GetFormManager());
}

// How often a threaded fetch lets the overlay's Cancel through.
constexpr int kFetchEventsMs = 100;
constexpr int kFetchStep = 500;
constexpr int kCancelRetryMs = 300;

}  // namespace

TfrmSQLResult::TfrmSQLResult(QWidget* owner) : TfrmDBALocalized(owner) {
  setObjectName(QStringLiteral("frmSQLResult"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FSplitter = new QSplitter(Qt::Vertical, this);
  FSplitter->setChildrenCollapsible(false);
  layout->addWidget(FSplitter);

  // The grid with the page navigator and the primary-key warning above it.
  FGridPanel = new QWidget(FSplitter);
  FGridPanel->setObjectName(QStringLiteral("pnlResult"));
  auto* gridLayout = new QVBoxLayout(FGridPanel);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->setSpacing(2);
  FPrimaryKeyWarningLabel = new QLabel(
      L("langNoPrimaryKeyWarning",
        "The result holds no primary key field: a changed or deleted row may change every row with the same values."),
      FGridPanel);
  FPrimaryKeyWarningLabel->setObjectName(QStringLiteral("lbPrimaryKeyWarning"));
  FPrimaryKeyWarningLabel->setWordWrap(true);
  FPrimaryKeyWarningLabel->setStyleSheet(QStringLiteral("QLabel { background: #FFF4C2; padding: 3px; }"));
  FPrimaryKeyWarningLabel->hide();
  gridLayout->addWidget(FPrimaryKeyWarningLabel);
  // The data frame of the server's properties factory where the form manager knows it (its
  // toolbar, status bar, cell commands and import actions), else the plain data frame.
  QWidget* dataFrame = nullptr;
  TDBAFormManager* manager = FormManager();
  if (manager && manager->GetDBAPropertiesFactory() &&
      IsWindowRegistered(manager->GetDBAPropertiesFactory()->GetDataFrameClassName()))
    dataFrame = manager->CreateDataFrame(this, FGridPanel);
  FDataFrame = qobject_cast<TfrmData*>(dataFrame);
  if (!FDataFrame) {
    delete dataFrame;
    FDataFrame = CreateFrame<TfrmData>(FGridPanel);
  }
  FDataFrame->setObjectName(QStringLiteral("Grid"));
  gridLayout->addWidget(FDataFrame, 1);
  FGrid = FDataFrame->Grid();
  FGrid->SetReadOnly(true);
  FDataFrame->OnBeforeViewStyleChange = [this](TfrmData*) {
    if (OnBeforeViewChange) OnBeforeViewChange(this);
  };
  FDataFrame->OnAfterViewStyleChange = [this](TfrmData*) {
    if (OnAfterViewChange) OnAfterViewChange(this);
  };
  FDataFrame->OnImportRequested = [this](TfrmData*) {
    if (OnImportData) OnImportData(this);
  };
  FDataFrame->OnImportFromClipboardRequested = [this](TfrmData*) {
    if (OnImportFromClipboard) OnImportFromClipboard(this);
  };
  FSplitter->addWidget(FGridPanel);

  FMessagePanel = new QWidget(FSplitter);
  FMessagePanel->setObjectName(QStringLiteral("paMessages"));
  auto* messageLayout = new QVBoxLayout(FMessagePanel);
  messageLayout->setContentsMargins(0, 0, 0, 0);
  messageLayout->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(4, 2, 2, 2);
  FMessageTitle = new QLabel(L("langMessages", "Messages"), FMessagePanel);
  FMessageTitle->setObjectName(QStringLiteral("lbMessageTitle"));
  header->addWidget(FMessageTitle);
  header->addStretch();
  FCloseMessages = new QToolButton(FMessagePanel);
  FCloseMessages->setObjectName(QStringLiteral("btnCloseMessages"));
  FCloseMessages->setText(QStringLiteral("x"));
  FCloseMessages->setToolTip(L("langClose", "Close"));
  FCloseMessages->setAutoRaise(true);
  header->addWidget(FCloseMessages);
  messageLayout->addLayout(header);
  FMessages = new TfrmOutputMessages(FMessagePanel);
  FMessages->setObjectName(QStringLiteral("frmMessages"));
  FMessages->SetImageIndexes(kErrorMessageImage, kInformationMessageImage, kInformationMessageImage);
  messageLayout->addWidget(FMessages);
  FSplitter->addWidget(FMessagePanel);
  FSplitter->setStretchFactor(0, 4);
  FSplitter->setStretchFactor(1, 1);
  FDataFrame->hide();
  FGridPanel->hide();

  // The overlay covers the whole frame while a run connects, waits or reads rows.
  FAnimation = new TfrmAnimate(this);
  FAnimation->setObjectName(QStringLiteral("Animation"));
  FAnimation->OnQueryCanCancel = [this](bool& allow) { allow = FAnimationCanCancel; };
  FAnimation->OnCancel = [this] {
    if (FAnimationCanCancel && FAnimationCancel) FAnimationCancel();
  };
  FAnimation->hide();

  connect(FCloseMessages, &QToolButton::clicked, this, [this] {
    SetMessageVisible(false);
    if (OnMessageClosed) OnMessageClosed(this);
  });
}

TfrmSQLResult::~TfrmSQLResult() {
  FFetchCancelled = true;
  // A running opener is cancelled and waited for before the dataset goes.
  FOpener.reset();
  CloseDetails();
  DetachDatasetEvents();
  FDataFrame->SetDataset(nullptr, nullptr, 0, 0, true, nullptr, nullptr, nullptr, nullptr, nullptr);
  try {
    FDataset.reset();
  } catch (const std::exception&) {
    // Closing a broken result must not stop the frame from going.
  }
  if (FNavigator) FNavigator->OnChange = nullptr;
}

void TfrmSQLResult::resizeEvent(QResizeEvent* event) {
  TfrmDBALocalized::resizeEvent(event);
  if (FAnimation && !FAnimation->isHidden()) FAnimation->setGeometry(rect());
}

void TfrmSQLResult::ShowAnimation(const QString& text, bool canCancel, std::function<void()> onCancel) {
  FAnimationCanCancel = canCancel;
  FAnimationCancel = std::move(onCancel);
  FAnimation->setGeometry(rect());
  FAnimation->raise();
  FAnimation->show();
  // Opaque, so that the rows and messages of the previous run do not show through; set after the
  // show, as the frame's construction on its first show resets it.
  FAnimation->setAutoFillBackground(true);
  FAnimation->Start(text, QStringLiteral("PROGRESS"));
  FAnimation->SetCanCancel(canCancel);
  // The overlay paints before a run that blocks the GUI thread begins.
  if (isVisible()) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmSQLResult::SetAnimationText(const QString& text) {
  if (!FAnimation->isHidden()) FAnimation->SetProgressText(text);
}

void TfrmSQLResult::HideAnimation() {
  FAnimationCanCancel = false;
  FAnimationCancel = nullptr;
  FAnimation->Stop();
  FAnimation->hide();
}

void TfrmSQLResult::Bind(TMetaDatabase* database, TLogicalConnection* connection,
                         const TConnectionFactory* factory, TEngDatasetMetadata* datasetMetadata) {
  if (connection != FConnection) Close();
  FDatabase = database;
  FConnection = connection;
  FFactory = factory;
  FDatasetMetadata = datasetMetadata;
}

void TfrmSQLResult::SetStatement(const TMetaStatement* statement) {
  if (!statement) {
    FStatement.reset();
    return;
  }
  auto copy = std::make_unique<TMetaStatement>(nullptr, statement->GetText());
  copy->SetStartPos(statement->GetStartPos());
  copy->SetEndPos(statement->GetEndPos());
  copy->SetLine(statement->GetLine());
  FStatement = std::move(copy);
}

void TfrmSQLResult::Close() {
  if (FExecuting || FFetching) return;
  DetachDatasetEvents();
  FDataFrame->SetDataset(nullptr, nullptr, 0, 0, true, nullptr, nullptr, nullptr, nullptr, nullptr);
  FDataFrame->hide();
  FGridPanel->hide();
  FPrimaryKeyWarningLabel->hide();
  if (FDataset) FDataset->Close();
  FDataset.reset();
}

bool TfrmSQLResult::HasDataset() const {
  return FDataset && !FFailed && FDataset->IsActive();
}

TDataSet* TfrmSQLResult::GetDataSet() const {
  return HasDataset() ? FDataset->GetNativeDataset() : nullptr;
}

int TfrmSQLResult::GetRecordCount() const {
  return HasDataset() ? FDataset->GetRecordCount() : -1;
}

QString TfrmSQLResult::GetMessageTitle() const {
  return FMessageTitle->text();
}

bool TfrmSQLResult::IsMessageVisible() const {
  return !FMessagePanel->isHidden();
}

void TfrmSQLResult::SetMessageVisible(bool value) {
  FMessagePanel->setVisible(value);
}

void TfrmSQLResult::ShowMessageText(const QString& text, int kind) {
  if (kind == kInformationKind && FSuppressInfoMessages) {
    // Only errors and server output show while success texts are suppressed.
    if (FTransientMessage) {
      FMessages->Clear();
      FTransientMessage = false;
    }
    if (FMessages->MessageCount() == 0) SetMessageVisible(false);
    return;
  }
  // "Executing..." gives way to what the run reports; later texts go under the earlier ones.
  if (FTransientMessage) {
    FMessages->Clear();
    FTransientMessage = false;
  }
  FMessageTitle->setText(kind == kErrorKind ? L("langError", "Error") : L("langInformation", "Information"));
  FMessages->AddMessage(text, 0, kind);
}

void TfrmSQLResult::StartServerOutput(TEngConnection* connection) {
  auto* output = dynamic_cast<IServerOutput*>(connection);
  if (!output) return;
  try {
    output->SetEnabled(true);
  } catch (const std::exception&) {
    // A server without output (or refusing it) runs the statement all the same.
  }
}

void TfrmSQLResult::StopServerOutput() {
  auto* output = FDataset ? dynamic_cast<IServerOutput*>(FDataset->GetConnection()) : nullptr;
  if (!output) return;
  try {
    output->Clear();
    output->SetEnabled(false);
  } catch (const std::exception& e) {
    FMessages->AddMessage(ExceptionMessage(e), 0, kErrorKind);
  }
}

void TfrmSQLResult::FetchServerOutput() {
  auto* output = FDataset ? dynamic_cast<IServerOutput*>(FDataset->GetConnection()) : nullptr;
  if (!output) return;
  try {
    if (output->HasLines()) {
      QStringList lines;
      output->GetLines(lines);
      QString name;
      output->GetOutputName(name);
      for (const QString& line : std::as_const(lines)) {
        if (FTransientMessage) {
          FMessages->Clear();
          FTransientMessage = false;
        }
        FMessages->AddMessage(name.isEmpty() ? line : name + QStringLiteral(": ") + line, 0, kInformationKind);
      }
      output->Clear();
    }
    output->SetEnabled(false);
  } catch (const std::exception& e) {
    FMessages->AddMessage(ExceptionMessage(e), 0, kErrorKind);
  }
}

void TfrmSQLResult::Execute(const QString& sql, bool hasResultSet, TParams* params, int mode, bool threaded) {
  if (FExecuting || FFetching) throw Exception(L("langAlreadyExecuted", "The query execution is already in progress."));
  // A text of its own leaves the pages of an earlier container and shows read-only rows.
  FReadOnlyResult = true;
  FDataContainer.reset();
  if (FNavigator) FNavigator->OnChange = nullptr;
  FNavigator.reset();
  if (FNavigatorFrame) {
    FNavigatorFrame->SetNavigator(nullptr);
    FNavigatorFrame->hide();
  }
  Run(sql, hasResultSet, params, mode, threaded);
  if (OnGridExecuted) OnGridExecuted(this, FDataFrame);
}

void TfrmSQLResult::Execute(const ISQLStatementPtr& source, TParams* params, int mode, bool threaded, bool readOnly,
                            int pageSize, bool allRows, bool closeDetails) {
  VG_ASSERT(source, "fruSQLResult: Execute without a statement source");
  if (FExecuting || FFetching) throw Exception(L("langAlreadyExecuted", "The query execution is already in progress."));
  if (!FConnection) throw Exception(L("langNoConnection", "The result has no connection."));
  const bool hasResultSet = !source->IsDataModification();
  if (!hasResultSet) mode = emExecute;
  if (closeDetails) CloseDetails();
  FReadOnlyResult = readOnly;
  FLastMode = mode;
  FLastThreaded = threaded;
  FMessages->Clear();
  FTransientMessage = false;
  EnsureConnected();
  IDataContainerPtr container;
  source->GetDataContainer(container);
  FDataContainer = container;
  QString sql;
  if (container) {
    qint64 total = -1;
    QString countSQL;
    try {
      container->GetCountSQL(countSQL);
    } catch (const std::exception&) {
      countSQL.clear();
    }
    if (!CountRows(countSQL, threaded, total)) return;
    if (allRows && total > 0) pageSize = int(std::min<qint64>(total, std::numeric_limits<int>::max()));
    if (!FNavigator) {
      FNavigator = std::make_shared<TDataLimitNavigator>(container, total, pageSize);
    } else {
      FNavigator->Init(container, total, pageSize);
    }
    QPointer<TfrmSQLResult> self(this);
    FNavigator->OnChange = [self](TDataLimitNavigator*) {
      if (self) self->ReloadPage();
    };
    if (!FNavigatorFrame) {
      FNavigatorFrame = new TfrmLimitNavigator(FGridPanel, FNavigator);
      static_cast<QVBoxLayout*>(FGridPanel->layout())->insertWidget(0, FNavigatorFrame);
    } else {
      FNavigatorFrame->SetNavigator(FNavigator);
    }
    FNavigatorFrame->UpdateView();
    FNavigatorFrame->show();
    FNavigator->GetSQL(sql);
  } else {
    if (FNavigator) FNavigator->OnChange = nullptr;
    FNavigator.reset();
    if (FNavigatorFrame) {
      FNavigatorFrame->SetNavigator(nullptr);
      FNavigatorFrame->hide();
    }
    source->GetSQLText(sql);
  }
  Run(sql, hasResultSet, params, mode, threaded);
  if (OnGridExecuted) OnGridExecuted(this, FDataFrame);
}

bool TfrmSQLResult::CountRows(const QString& countSQL, bool threaded, qint64& total) {
  total = -1;
  if (countSQL.trimmed().isEmpty()) return true;
  // Paging goes on with the given page size when the rows cannot be counted.
  const auto take = [&total](const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (ok) total = value;
  };
  TEngConnection* connection = FConnection->GetEngineConnection();
  if (!threaded) {
    try {
      take(connection->GetSingleValue(countSQL));
    } catch (const std::exception&) {
      total = -1;
    }
    return true;
  }
  // A threaded run counts on the worker as well, under the overlay's Cancel: counting a large
  // table must not hold the window where the user cannot stop it.
  TOwned<TEngDataset> count = FFactory ? FFactory->CreateDataset(connection) : connection->CreateDataset();
  count->SetSQLText(countSQL);
  if (!FOpener) FOpener = std::make_unique<TDatasetOpener>();
  FExecuting = true;
  FLastThreaded = true;
  FRunCancelled = false;
  FFetchCancelled = false;
  ShowAnimation(L("langCountingRows", "Counting rows..."), true, [this] {
    if (FRunCancelled) return;
    FAnimationCanCancel = false;
    SetAnimationText(L("langQueryCanceling", "Canceling query..."));
    Cancel();
  });
  try {
    FOpener->Execute(count.get(), emOpen, true);
  } catch (const std::exception&) {
    // A count the server refused leaves the total unknown (below).
  }
  if (FCancelRetry) FCancelRetry->stop();
  FExecuting = false;
  HideAnimation();
  if (FOpener->Cancelled() || FRunCancelled) {
    // Stopped by the user: the run ends here, as a cancelled statement does, and no rows of an
    // earlier run stay as if they were this one's.
    Close();
    FFailed = true;
    FErrorText = L("langQueryExecutionCanceled", "Query execution canceled");
    FStatusText.clear();
    FMessageStays = true;
    ShowMessageText(FErrorText, kErrorKind);
    SetMessageVisible(true);
    if (OnFailed) OnFailed(this, countSQL, FErrorText);
    return false;
  }
  if (!count->HasError() && count->IsActive()) {
    TDataSet* data = count->GetNativeDataset();
    if (data && data->FieldCount() > 0 && !data->IsEmpty()) {
      data->First();
      take(data->Fields(0)->GetAsString());
    }
  }
  return true;
}

void TfrmSQLResult::ReloadPage() {
  if (!FNavigator) return;
  QString sql;
  FNavigator->GetSQL(sql);
  Reopen(sql);
  if (FNavigatorFrame) FNavigatorFrame->UpdateView();
}

void TfrmSQLResult::EnsureConnected() {
  if (FConnection->IsConnected()) return;
  // The frame's own connection opens on first use; a failed connect is the run's error.
  FMessages->Clear();
  FTransientMessage = false;
  ShowMessageText(L("langConnecting", "Connecting..."), kInformationKind);
  FTransientMessage = true;
  ShowAnimation(L("langConnecting", "Connecting..."), false, nullptr);
  {
    try {
      FConnection->Connect();
      HideAnimation();
    } catch (const std::exception& e) {
      HideAnimation();
      try {
        FConnection->Disconnect();
      } catch (const std::exception&) {
        // The connect's own error is the one to report.
      }
      ReportFailure(QString(), ExceptionMessage(e));
      throw;
    }
  }
}

void TfrmSQLResult::Run(const QString& sql, bool hasResultSet, TParams* params, int mode, bool threaded) {
  if (FExecuting || FFetching) throw Exception(L("langAlreadyExecuted", "The query execution is already in progress."));
  if (!FConnection) throw Exception(L("langNoConnection", "The result has no connection."));
  Close();
  FSQL = sql;
  FLastHasResultSet = hasResultSet;
  FLastMode = mode;
  FLastThreaded = threaded;
  EnsureConnected();
  FStatusText.clear();
  FErrorText.clear();
  FRowsAffected = -1;
  FFailed = false;
  FMessageStays = false;
  TEngConnection* connection = FConnection->GetEngineConnection();
  FDataset = FFactory ? FFactory->CreateDataset(connection) : connection->CreateDataset();
  FDataset->SetSQLText(sql);
  if (params) FDataset->GetParams()->Assign(*params);
  const int runMode = (mode == emExecute || !hasResultSet) ? int(emExecute) : int(emOpenOrExecute);
  if (!FOpener) FOpener = std::make_unique<TDatasetOpener>();
  FExecuting = true;
  FMessages->Clear();
  FMessageTitle->setText(L("langInformation", "Information"));
  FMessages->AddMessage(L("langExecuting", "Executing..."), 0, kInformationKind);
  FTransientMessage = true;
  StartServerOutput(connection);
  FTimer.start();
  FRunCancelled = false;
  FFetchCancelled = false;
  if (threaded) {
    // Only a run on a worker can be stopped while it waits for the server.
    ShowAnimation(L("langRetrievingData", "Retrieving data..."), true, [this] {
      if (FRunCancelled) return;
      FAnimationCanCancel = false;
      SetAnimationText(L("langQueryCanceling", "Canceling query..."));
      Cancel();
    });
  } else {
    ShowAnimation(L("langRetrievingData", "Retrieving data..."), false, nullptr);
  }
  try {
    FOpener->Execute(FDataset.get(), runMode, threaded);
  } catch (const Exception& e) {
    // A direct run raises what the dataset did not keep; the frame keeps it as the run's error.
    if (!FDataset->HasError()) FErrorText = e.Message();
  } catch (const std::exception& e) {
    if (!FDataset->HasError()) FErrorText = ExceptionMessage(e);
  }
  RunEnded();
}

QString TfrmSQLResult::Seconds() const {
  return QString::number(FElapsedSeconds, 'f', 2);
}

void TfrmSQLResult::ReportFailure(const QString& sql, const QString& error) {
  FFailed = true;
  FErrorText = error;
  FStatusText.clear();
  FMessageStays = true;
  ShowMessageText(FErrorText, kErrorKind);
  SetMessageVisible(true);
  if (OnFailed) OnFailed(this, sql, FErrorText);
}

void TfrmSQLResult::Reopen(const QString& sql) {
  if (OnBeforeReopen) {
    // What must come first (the session put back on the editor's database) failed: nothing runs,
    // and the rows of the earlier run do not stay as if they were this one's.
    try {
      OnBeforeReopen(this);
    } catch (const std::exception& e) {
      Close();
      FMessages->Clear();
      ReportFailure(sql, ExceptionMessage(e));
      return;
    }
  }
  // The pages of a container stay: a page is what a reopen runs.
  Run(sql, FLastHasResultSet, nullptr, FLastMode, FLastThreaded);
}

void TfrmSQLResult::Cancel() {
  if (!FExecuting || FFetching || !FOpener || !FLastThreaded) return;
  FRunCancelled = true;
  if (FOpener->IsRunning()) FOpener->Cancel();
  // A cancel asked before the worker started, or one that reaches the server before the
  // statement does (lost there), is asked again until the run has ended: Cancel never lets the
  // statement run to its end.
  if (!FCancelRetry) {
    FCancelRetry = new QTimer(this);
    FCancelRetry->setInterval(kCancelRetryMs);
    connect(FCancelRetry, &QTimer::timeout, this, [this] {
      if (!FExecuting || FFetching || !FRunCancelled || !FOpener)
        FCancelRetry->stop();
      else if (FOpener->IsRunning())
        FOpener->Cancel();
    });
  }
  FCancelRetry->start();
}

void TfrmSQLResult::CancelExecution() {
  if (FFetching)
    FFetchCancelled = true;
  else
    Cancel();
}

bool TfrmSQLResult::FetchRows(TDataSet* data) {
  if (!FLastThreaded) {
    data->FetchAll();
    return true;
  }
  FFetching = true;
  FFetchCancelled = false;
  ShowAnimation(L("langFetchingData", "Fetching data"), true, [this] { FFetchCancelled = true; });
  QElapsedTimer sinceEvents;
  sinceEvents.start();
  try {
    while (!data->AllFetched() && !FFetchCancelled) {
      data->FetchUpTo(data->RecordCount() + kFetchStep);
      if (sinceEvents.elapsed() >= kFetchEventsMs) {
        QApplication::processEvents();
        sinceEvents.restart();
      }
    }
  } catch (...) {
    FFetching = false;
    throw;
  }
  FFetching = false;
  return !FFetchCancelled;
}

void TfrmSQLResult::RunEnded() {
  if (FCancelRetry) FCancelRetry->stop();
  FElapsedSeconds = double(FTimer.elapsed()) / 1000.0;
  // The server's output of a result set is read once its rows are: a MariaDB server counts the
  // warnings of a SELECT (a division by zero that became NULL) only at the end of its rows, and
  // PostgreSQL's notices of later rows arrive with them.
  if (!FDataset->IsActive() || FDataset->HasError()) FetchServerOutput();
  if (FDataset->HasError()) FErrorText = FDataset->GetLastErrorMessage();
  if (FOpener->Cancelled() && FErrorText.isEmpty())
    FErrorText = L("langQueryExecutionCanceled", "Query execution canceled");
  FFailed = !FErrorText.isEmpty();
  if (FFailed) {
    FExecuting = false;
    HideAnimation();
    FMessageStays = true;
    ShowMessageText(FErrorText, kErrorKind);
    SetMessageVisible(true);
    if (OnFailed) OnFailed(this, FSQL, FErrorText);
    return;
  }
  if (FDataset->IsActive()) {
    TDataSet* data = FDataset->GetNativeDataset();
    // The count shown is the count of the result, not of the rows read so far.
    bool fetched = true;
    try {
      fetched = FetchRows(data);
      data->First();
    } catch (const std::exception& e) {
      FetchServerOutput();
      FExecuting = false;
      HideAnimation();
      FErrorText = ExceptionMessage(e);
      FFailed = true;
      FMessageStays = true;
      ShowMessageText(FErrorText, kErrorKind);
      SetMessageVisible(true);
      if (OnFailed) OnFailed(this, FSQL, FErrorText);
      return;
    }
    // A fetch stopped half-way leaves rows unread on the connection: nothing more is asked of the
    // server then, the output is only switched off.
    if (fetched)
      FetchServerOutput();
    else
      StopServerOutput();
    SetAnimationText(L("langPreparingView", "Preparing view..."));
    FAnimationCanCancel = false;
    FAnimation->SetCanCancel(false);
    // The page navigator stays above the frame's own panel (it pages the statement, not the
    // grid); import is offered where the owner takes it.
    const bool canImport = OnImportData || OnImportFromClipboard;
    // The data frame gives the rows their way back to the table (by its key) unless the result
    // is read-only; what it cannot write back, or a result of more than one table, stays read-only.
    FDataFrame->SetDataset(FDataset.get(), FDatabase, 0, canImport ? 0 : 1, FReadOnlyResult, nullptr,
                           FDatasetMetadata, nullptr, FDataContainer.get(), FFactory);
    if (!FReadOnlyResult && !FDataset->IsEditable())
      FDataFrame->SetDataset(FDataset.get(), FDatabase, 0, canImport ? 0 : 1, true, nullptr, FDatasetMetadata,
                             nullptr, FDataContainer.get(), FFactory);
    FDataFrame->show();
    FGridPanel->show();
    UpdatePrimaryKeyWarning();
    // The rows take most of the frame; the message keeps a few lines.
    const int total = std::max(FSplitter->height(), 200);
    FSplitter->setSizes({total - total / 5, total / 5});
    const int count = data->RecordCount();
    if (!fetched)
      FStatusText = L("langFetchCanceled", "Data fetch canceled");
    else
      FStatusText = count == 0 ? LocalizeFormat(QStringLiteral("langEmptySet"),
                                                QStringLiteral("Empty set (%1 sec)"), Seconds())
                               : LocalizeFormat(QStringLiteral("langRowsFetched"),
                                                QStringLiteral("%1 rows fetched (%2 sec)"), count, Seconds());
  } else {
    FRowsAffected = FDataset->GetRowsAffected();
    FStatusText = FRowsAffected >= 0
                      ? LocalizeFormat(QStringLiteral("langQueryOK"),
                                       QStringLiteral("Query OK, %1 rows affected (%2 sec)"), FRowsAffected,
                                       Seconds())
                      : L("langCommandCompletedSuccessfully", "The command(s) completed successfully.");
  }
  // What the server said beside the result (most engines say nothing).
  QString serverMessages;
  FDataset->GetServerMessages(serverMessages);
  if (!serverMessages.isEmpty()) FStatusText += QStringLiteral("\r\n") + serverMessages;
  FExecuting = false;
  HideAnimation();
  ShowMessageText(FStatusText, kInformationKind);
  if (OnFinished) OnFinished(this, FSQL, FStatusText);
}

void TfrmSQLResult::ExportData(const QString&) {
  TDataSet* data = GetDataSet();
  if (TDBAFormManager* manager = FormManager(); manager && data) manager->ExecuteDataExport(data, {});
}

void TfrmSQLResult::GetDump(const QString&) {
  TDataSet* data = GetDataSet();
  if (TDBAFormManager* manager = FormManager(); manager && data) manager->ExecuteDumpWizard(nullptr, data);
}

void TfrmSQLResult::PrintData() {
  // The grid's rows go out through the data export (its print targets).
  ExportData(QStringLiteral("data"));
}

void TfrmSQLResult::DataInput() {
  TDataSet* data = GetDataSet();
  if (TDBAFormManager* manager = FormManager(); manager && data) manager->ExecuteDataInputForm(this, data, {});
}

// ---------------------------------------------------------------------------------------------------
// Editing, details and the grid

bool TfrmSQLResult::CanEditData() const {
  return HasResultSet() && FGrid && !FGrid->GetReadOnly();
}

void TfrmSQLResult::FreeDetail(size_t index) {
  TEngDataset* detail = FDetails.at(index).get();
  for (int i = 0; i < FDataFrame->DetailCount(); ++i)
    if (FDataFrame->Details(i) == detail) {
      FDataFrame->RemoveDetail(detail);
      break;
    }
  FDetails.erase(FDetails.begin() + qsizetype(index));
}

void TfrmSQLResult::ShowDetails(const TMasterDetailItems* items) {
  CloseDetails();
  if (!items || items->Count() == 0) return;
  VG_ASSERT(HasDataset() && FGrid, "fruSQLResult: details without an open result");
  ShowAnimation(QString(), false, nullptr);
  try {
    TEngConnection* connection = FDataset->GetConnection();
    for (int i = 0; i < items->Count(); ++i) {
      const TMasterDetailItem* item = items->Items(i);
      SetAnimationText(LocalizeFormat(QStringLiteral("langRetrievingObjects"), QStringLiteral("Retrieving %1..."),
                                      item->Caption));
      FDetails.push_back(FFactory ? FFactory->CreateDataset(connection) : connection->CreateDataset());
      TEngDataset* detail = FDetails.back().get();
      detail->SetSQLText(item->SQL);
      try {
        detail->Execute(emOpen);
        detail->CheckError();
        TDataSet* data = detail->GetNativeDataset();
        data->FetchAll();
        FDataFrame->AddDetail(detail, item->Caption, item->MasterKeyFields, item->KeyFields, item->DetailKeyFields);
      } catch (...) {
        FreeDetail(FDetails.size() - 1);
        throw;
      }
    }
  } catch (...) {
    HideAnimation();
    throw;
  }
  HideAnimation();
}

void TfrmSQLResult::CloseDetails() {
  if (FDetails.empty()) return;
  const bool animate = FAnimation && FAnimation->isHidden() && isVisible();
  if (animate) ShowAnimation(L("langClosingDetails", "Closing details"), false, nullptr);
  while (!FDetails.empty()) FreeDetail(FDetails.size() - 1);
  if (animate) HideAnimation();
}

void TfrmSQLResult::SaveGridLayout(const QString& key) {
  if (HasDataset()) FGrid->SaveLayout(key);
}

void TfrmSQLResult::RestoreGridLayout(const QString& key) {
  if (HasDataset()) FGrid->RestoreLayout(key);
}

QString TfrmSQLResult::GetFilterText() const {
  return HasDataset() ? FGrid->GetFilterText(DialectQuoting(FDatabase)) : QString();
}

void TfrmSQLResult::AttachDatasetEvents() {
  TDataSet* data = FDataset ? FDataset->GetNativeDataset() : nullptr;
  if (!data || FDatasetEventsAttached) return;
  FDatasetEventsAttached = true;
  FSavedAfterOpen = data->AfterOpen;
  FSavedBeforeClose = data->BeforeClose;
  // The hooks already there (the grid's rows follow the dataset) run first; reopened by its owner,
  // the result gets its columns anew, and a cell being edited is given up before the rows go.
  data->AfterOpen = [this, previous = FSavedAfterOpen](TDataSet* dataset) {
    if (previous) previous(dataset);
    FGrid->BuildColumns();
    UpdatePrimaryKeyWarning();
  };
  data->BeforeClose = [this, previous = FSavedBeforeClose](TDataSet* dataset) {
    FGrid->FinishEditing(false);
    if (previous) previous(dataset);
  };
}

void TfrmSQLResult::DetachDatasetEvents() {
  if (!FDatasetEventsAttached) return;
  FDatasetEventsAttached = false;
  if (TDataSet* data = FDataset ? FDataset->GetNativeDataset() : nullptr) {
    data->AfterOpen = FSavedAfterOpen;
    data->BeforeClose = FSavedBeforeClose;
  }
  FSavedAfterOpen = nullptr;
  FSavedBeforeClose = nullptr;
}

void TfrmSQLResult::SetPrimaryKeyWarning(bool value) {
  FPrimaryKeyWarning = value;
  UpdatePrimaryKeyWarning();
}

bool TfrmSQLResult::IsPrimaryKeyWarningShown() const {
  return !FPrimaryKeyWarningLabel->isHidden();
}

void TfrmSQLResult::UpdatePrimaryKeyWarning() {
  bool show = false;
  if (FPrimaryKeyWarning && HasDataset() && FDatasetMetadata) {
    TDataSet* data = FDataset->GetNativeDataset();
    show = data->FieldCount() > 0;
    for (int i = 0; show && i < data->FieldCount(); ++i)
      if (FDatasetMetadata->IsPrimaryKey(FDataset.get(), data->Fields(i))) show = false;
  }
  FPrimaryKeyWarningLabel->setVisible(show);
}

QTableView* TfrmSQLResult::GetGridControl() const {
  return HasDataset() ? FGrid->GetView() : nullptr;
}
