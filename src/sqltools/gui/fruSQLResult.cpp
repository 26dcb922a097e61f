#include "fruSQLResult.h"

#include "DBAConnectionManager.h"
#include "DBACoreFormManager.h"
#include "DBACoreHost.h"
#include "DBAStatementParser.h"
#include "fruOutputMessages.h"
#include "frucxGrid.h"
#include "uDataSet.h"
#include "uDatasetOpener.h"
#include "uLocalizer.h"
#include "vgDialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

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

}  // namespace

TfrmSQLResult::TfrmSQLResult(QWidget* owner) : TfrmDBALocalized(owner) {
  setObjectName(QStringLiteral("frmSQLResult"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FSplitter = new QSplitter(Qt::Vertical, this);
  FSplitter->setChildrenCollapsible(false);
  layout->addWidget(FSplitter);

  FGrid = new TfrmcxGrid(FSplitter);
  FGrid->setObjectName(QStringLiteral("frmGrid"));
  FGrid->SetReadOnly(true);
  FSplitter->addWidget(FGrid);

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
  FGrid->hide();

  connect(FCloseMessages, &QToolButton::clicked, this, [this] {
    SetMessageVisible(false);
    if (OnMessageClosed) OnMessageClosed(this);
  });
}

TfrmSQLResult::~TfrmSQLResult() {
  // A running opener is cancelled and waited for before the dataset goes.
  FOpener.reset();
  FGrid->SetDataSet(nullptr);
  FDataset.reset();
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
  if (FExecuting) return;
  FGrid->SetDataSet(nullptr);
  FGrid->ClearColumns();
  FGrid->hide();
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
  if (FExecuting) throw Exception(L("langAlreadyExecuted", "The query execution is already in progress."));
  if (!FConnection) throw Exception(L("langNoConnection", "The result has no connection."));
  Close();
  FSQL = sql;
  FLastHasResultSet = hasResultSet;
  FLastMode = mode;
  FLastThreaded = threaded;
  if (!FConnection->IsConnected()) {
    // The frame's own connection opens on first use; a failed connect is the run's error.
    FMessages->Clear();
    FTransientMessage = false;
    ShowMessageText(L("langConnecting", "Connecting..."), kInformationKind);
    FTransientMessage = true;
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
      FConnection->Connect();
    } catch (const std::exception& e) {
      try {
        FConnection->Disconnect();
      } catch (const std::exception&) {
        // The connect's own error is the one to report.
      }
      FFailed = true;
      FErrorText = ExceptionMessage(e);
      FStatusText.clear();
      FMessageStays = true;
      ShowMessageText(FErrorText, kErrorKind);
      SetMessageVisible(true);
      if (OnFailed) OnFailed(this, QString(), FErrorText);
      throw;
    }
  }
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

void TfrmSQLResult::Reopen(const QString& sql) {
  if (OnBeforeReopen) OnBeforeReopen(this);
  Execute(sql, FLastHasResultSet, nullptr, FLastMode, FLastThreaded);
}

void TfrmSQLResult::Cancel() {
  if (FExecuting && FOpener && FOpener->IsRunning()) FOpener->Cancel();
}

void TfrmSQLResult::RunEnded() {
  FExecuting = false;
  FElapsedSeconds = double(FTimer.elapsed()) / 1000.0;
  FetchServerOutput();
  if (FDataset->HasError()) FErrorText = FDataset->GetLastErrorMessage();
  if (FOpener->Cancelled() && FErrorText.isEmpty())
    FErrorText = L("langQueryExecutionCanceled", "Query execution canceled");
  FFailed = !FErrorText.isEmpty();
  if (FFailed) {
    FMessageStays = true;
    ShowMessageText(FErrorText, kErrorKind);
    SetMessageVisible(true);
    if (OnFailed) OnFailed(this, FSQL, FErrorText);
    return;
  }
  if (FDataset->IsActive()) {
    TDataSet* data = FDataset->GetNativeDataset();
    // The count shown is the count of the result, not of the rows read so far.
    try {
      data->FetchAll();
      data->First();
    } catch (const Exception& e) {
      FErrorText = e.Message();
      FFailed = true;
      FMessageStays = true;
      ShowMessageText(FErrorText, kErrorKind);
      SetMessageVisible(true);
      if (OnFailed) OnFailed(this, FSQL, FErrorText);
      return;
    }
    FGrid->SetDataSet(data);
    FGrid->BuildColumns();
    FGrid->show();
    // The rows take most of the frame; the message keeps a few lines.
    const int total = std::max(FSplitter->height(), 200);
    FSplitter->setSizes({total - total / 5, total / 5});
    const int count = data->RecordCount();
    FStatusText = count == 0 ? LocalizeFormat(QStringLiteral("langEmptySet"), QStringLiteral("Empty set (%1 sec)"),
                                              Seconds())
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
