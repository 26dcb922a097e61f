#include "ADOConnection.h"
#include "uConnectTimeout.h"

#include "StringProcs.h"

#include <unordered_map>

namespace {

TEngColumn EngColumn(const TODBCColumn& c) {
  TEngColumn column(c.Name, c.DataType);
  const int size = int(std::clamp<qint64>(c.Size, 0, INT_MAX));
  switch (c.DataType) {
    case ftFMTBcd:
      column.Size = c.Scale;
      column.Precision = size;
      break;
    case ftWideString:
    case ftVarBytes:
      column.Size = size;
      break;
    default:
      break;
  }
  column.Required = !c.Nullable;
  if (!c.BaseTableName.isEmpty()) column.Origin.TableName = QualifyName(c.BaseSchemaName, c.BaseTableName);
  column.Origin.ColumnName = c.BaseColumnName;
  return column;
}

// The text with each parameter reference replaced by the driver's marker, copied once: a statement
// of many rows holds thousands of references, and replacing them in place moved its tail each time.
QString MarkedText(const QString& sql, const std::vector<TSQLParamRef>& refs) {
  if (refs.empty()) return sql;
  QString text;
  text.reserve(sql.size());
  qsizetype at = 0;
  for (const TSQLParamRef& ref : refs) {
    text.append(QStringView(sql).mid(at, ref.Pos - at));
    text.append(u'?');
    at = ref.Pos + ref.Length;
  }
  text.append(QStringView(sql).mid(at));
  return text;
}

// The parameters by name as TParams::ParamByName finds them (the first of a name, case aside), in a
// table once a statement refers to more than a few: a list searched for each of thousands of
// references took longer than the server took for the statement.
class TParamIndex {
 public:
  TParamIndex(const TParams& params, size_t references) : FParams(params) {
    if (references <= 16) return;
    FByName.reserve(params.Count());
    for (int i = 0; i < params.Count(); ++i) FByName.try_emplace(params.Items(i)->Name().toCaseFolded(), params.Items(i));
  }
  const TParam* ByName(const QString& name) const {
    if (!FByName.empty()) {
      const auto found = FByName.find(name.toCaseFolded());
      if (found != FByName.end()) return found->second;
    }
    // Not found (or few): the list's own search, and its error.
    return FParams.ParamByName(name);
  }

 private:
  const TParams& FParams;
  std::unordered_map<QString, const TParam*> FByName;
};

bool IsODBCCancel(const EODBCError& error, const TODBCStatement& statement) {
  return error.IsCancel() || statement.WasCancelled();
}

}  // namespace

// The rows of a statement run on an ODBC connection; the cursor owns the statement. A statement
// without result set gives no columns and its changed-row count.
class TADOCursor : public TEngCursor {
 public:
  explicit TADOCursor(std::unique_ptr<TODBCStatement> statement) : FStatement(std::move(statement)) {
    ReadColumns();
  }

  // Every slot is written: the columns' values, NULL in slots past them.
  bool Fetch(TDataRecord& values) override {
    try {
      // A row of the statement's own size is read in place.
      if (values.size() == FStatement->Columns().size()) return FStatement->Fetch(values);
      if (!FStatement->Fetch(FRow)) return false;
      const size_t count = std::min(values.size(), FRow.size());
      for (size_t i = 0; i < count; ++i) values[i].swap(FRow[i]);
      for (size_t i = count; i < values.size(); ++i) values[i] = QVariant();
      return true;
    } catch (const EODBCError& error) {
      if (IsODBCCancel(error, *FStatement)) throw EQueryCancel(sQueryExecutionCanceled);
      throw;
    }
  }

  // The rest of the current result's rows, then every further result: an error of a later
  // statement of the text raises here. RowsAffected ends as the count of the last result that
  // changed rows.
  void FinishStatement() override {
    try {
      FStatement->FetchRest();
      while (FStatement->MoreResults()) {
        FStatement->FetchRest();
        if (!FStatement->HasResultSet()) RowsAffected = FStatement->RowsAffected();
      }
      Columns.clear();
    } catch (const EODBCError& error) {
      if (IsODBCCancel(error, *FStatement)) throw EQueryCancel(sQueryExecutionCanceled);
      throw;
    }
  }

  // Steps to the statement's next result; false when there is none.
  bool NextResult() {
    if (!FStatement->MoreResults()) {
      Columns.clear();
      return false;
    }
    ReadColumns();
    return true;
  }

  TODBCStatement* GetStatement() const { return FStatement.get(); }
  // The parameter bound to each marker of the statement, in order.
  const QStringList& GetParamNames() const { return FParamNames; }
  void SetParamNames(const QStringList& value) { FParamNames = value; }

 private:
  void ReadColumns() {
    Columns.clear();
    Columns.reserve(FStatement->Columns().size());
    for (const TODBCColumn& c : FStatement->Columns()) Columns.push_back(EngColumn(c));
    RowsAffected = FStatement->HasResultSet() ? -1 : FStatement->RowsAffected();
  }

  std::unique_ptr<TODBCStatement> FStatement;
  QStringList FParamNames;
  // The statement's row when the caller's is of another size.
  TDataRecord FRow;
};

// ---------------------------------------------------------------------------------------------------
// TADOOutputDelegate

TADOOutputDelegate::TADOOutputDelegate(TODBCConnection* connection) : FConnection(connection) {}

TADOOutputDelegate::~TADOOutputDelegate() {
  SetActive(false);
}

bool TADOOutputDelegate::AcceptMessage(const TODBCDiagRecord&) {
  return true;
}

void TADOOutputDelegate::SetActive(bool value) {
  if (value == FActive) return;
  FActive = value;
  if (!FConnection) return;
  if (value) {
    FConnection->OnInfoMessage = [this](const TODBCDiagRecord& record) {
      if (AcceptMessage(record)) FMessages.append(record.Message);
    };
  } else {
    FConnection->OnInfoMessage = nullptr;
  }
}

void TADOOutputDelegate::GetMessages(QStringList& lines) {
  lines.append(FMessages);
  FMessages.clear();
}

// ---------------------------------------------------------------------------------------------------
// TEngADOConnection

TEngADOConnection::TEngADOConnection(TEngSQLMonitor* monitor) : TEngConnection(monitor) {
  CreateNativeConnection();
}

TEngADOConnection::~TEngADOConnection() {
  DestroyNativeConnection();
}

void TEngADOConnection::CreateNativeConnection() {
  FComponent = std::make_unique<TODBCConnection>();
  // No dialogs: a missing value is an error, never a prompt.
  SetLoginPrompt(false);
  FComponent->SetCommandTimeout(60);
  FComponent->SetLoginTimeout(cDefaultConnectTimeout);
}

void TEngADOConnection::AssignOptions(const TConnectionOptions* options) {
  TEngConnection::AssignOptions(options);
  FComponent->SetLoginTimeout(GetConnectTimeout(options));
  FComponent->SetStallTimeout(GetStallTimeout(options));
}

void TEngADOConnection::DestroyNativeConnection() {
  FOutputDelegate.reset();
  FComponent.reset();
}

TADOOutputDelegate* TEngADOConnection::GetOutputDelegate() {
  if (!FOutputDelegate && !FOutputDelegateMade) {
    FOutputDelegateMade = true;
    if (const TADOOutputDelegateClass cls = GetOutputDelegateClass())
      FOutputDelegate.reset(cls.Create(FComponent.get()));
  }
  return FOutputDelegate.get();
}

TEngConnectionClass TEngADOConnection::GetConnectionClass() const {
  return TEngConnectionClass::Of<TEngADOConnection>();
}

void TEngADOConnection::Assign(const TObject* source) {
  TEngConnection::Assign(source);
  if (const auto* other = dynamic_cast<const TEngADOConnection*>(source); other && other != this) {
    FConnectionString = other->FConnectionString;
    FComponent->SetConnectionString(other->FComponent->GetConnectionString());
    FComponent->SetCommandTimeout(other->FComponent->GetCommandTimeout());
    FComponent->SetLoginTimeout(other->FComponent->GetLoginTimeout());
    FComponent->SetStallTimeout(other->FComponent->GetStallTimeout());
    FProvider = other->FProvider;
    FServerSideCursor = other->FServerSideCursor;
  }
}

void TEngADOConnection::DoConnect() {
  QString connectionString;
  GetConnectionString(connectionString);
  FComponent->SetConnectionString(connectionString);
  QString user, password;
  GetCredentials(user, password);
  FComponent->SetCredentials(user, password);
  FComponent->Open();
}

void TEngADOConnection::GetCredentials(QString& user, QString& password) const {
  GetUserName(user);
  GetPassword(password);
}

void TEngADOConnection::DoDisconnect() {
  FComponent->Close();
}

TEngQueryClass TEngADOConnection::GetQueryClass() const {
  return TEngQueryClass::Of<TEngADOQuery>();
}

TEngBatchClass TEngADOConnection::GetBatchClass() const {
  return TEngBatchClass::Of<TEngADOBatch>();
}

TEngDatasetClass TEngADOConnection::GetDatasetClass() const {
  return TEngDatasetClass::Of<TEngADODataset>();
}

TADOOutputDelegateClass TEngADOConnection::GetOutputDelegateClass() const {
  return TADOOutputDelegateClass::Of<TADOOutputDelegate>();
}

TEngQueryKillerClass TEngADOConnection::GetQueryKillerClass() const {
  return TEngQueryKillerClass::Of<TEngADOQueryKiller>();
}

bool TEngADOConnection::IsQueryCancelError(const Exception& exception) const {
  if (TEngConnection::IsQueryCancelError(exception)) return true;
  const auto* error = dynamic_cast<const EODBCError*>(&exception);
  // A statement its time-out ended is no cancel, though the driver's words in it may say so.
  return error && error->GetSQLState() != QLatin1String("HYT00") &&
         (error->IsCancel() || error->Message().contains(QStringLiteral("cancel"), Qt::CaseInsensitive));
}

std::unique_ptr<TEngCursor> TEngADOConnection::ExecuteCursor(const QString& sql, const TParams* params) {
  if (!GetConnected()) throw EInvalidConnectionState(sConnectionNotEstablished);
  std::unique_ptr<TODBCStatement> statement = FComponent->CreateStatement();
  statement->SetCursorType(FServerSideCursor ? TODBCCursorType::ForwardOnly : TODBCCursorType::Static);
  QString text = sql;
  std::vector<QVariant> values;
  std::vector<TFieldType> types;
  std::vector<TODBCParamDirection> directions;
  QStringList names;
  if (params) {
    const std::vector<TSQLParamRef> refs = FindSQLParamRefs(sql);
    text = MarkedText(sql, refs);
    const TParamIndex index(*params, refs.size());
    for (const TSQLParamRef& ref : refs) {
      const TParam* param = index.ByName(ref.Name);
      values.push_back(param->Value());
      types.push_back(param->DataType());
      names << param->Name();
      switch (param->ParamType()) {
        case ptOutput:
        case ptResult:
          directions.push_back(TODBCParamDirection::Output);
          break;
        case ptInputOutput:
          directions.push_back(TODBCParamDirection::InputOutput);
          break;
        default:
          directions.push_back(TODBCParamDirection::Input);
          break;
      }
    }
  }
  statement->SetParamDirections(directions);
  try {
    statement->Execute(text, values, types);
  } catch (const EODBCError& error) {
    if (IsODBCCancel(error, *statement)) throw EQueryCancel(sQueryExecutionCanceled);
    throw;
  }
  auto cursor = std::make_unique<TADOCursor>(std::move(statement));
  cursor->SetParamNames(names);
  return cursor;
}

void TEngADOConnection::CancelRunningStatement() {
  if (FComponent) FComponent->CancelRunning();
}

// ---------------------------------------------------------------------------------------------------
// TEngADOQuery

void TEngADOQuery::Assign(const TObject* source) {
  TEngQuery::Assign(source);
  if (const auto* other = dynamic_cast<const TEngADOQuery*>(source)) FParamCheck = other->FParamCheck;
}

bool TEngADOQuery::GetBoolean(const QString& name) const {
  const QVariant value = GetFieldValue(GetFieldIndex(name));
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::QString: {
      const QString text = value.toString();
      return text == u"1" || (!text.isEmpty() && QStringLiteral("TtYy").contains(text[0]));
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
      return value.toInt() != 0;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------------
// TEngADOBatch

TEngADOBatch::TEngADOBatch(TEngConnection* connection)
    : TEngBatch(connection), FRunner(std::make_unique<TZADOBatchSql>()) {
  FRunner->BeforeStatement = [this](TZADOBatchSql*, const QString& statement) {
    FCurrentStatement = statement;
  };
  FRunner->AfterStatement = [this](TZADOBatchSql*, const QString& statement, bool&) {
    DoStatementEvent(FStatementNo++, statement);
  };
  // The bridge from the runner's error handler to the batch's error event and stop flag.
  FRunner->OnError = [this](TZADOBatchSql*, int statementNo, bool& raise, const Exception& error) {
    DoStatementEvent(FStatementNo++, FCurrentStatement);
    DoErrorEvent(statementNo, QString(), error);
    raise = AbortOnError;
  };
  ConnectionChanged();
}

TEngADOBatch::~TEngADOBatch() = default;

void TEngADOBatch::ConnectionChanged() {
  auto* connection = dynamic_cast<TEngADOConnection*>(GetConnection());
  FRunner->Connection = connection ? connection->GetComponent() : nullptr;
}

void TEngADOBatch::SetSQLText(const QString& text) {
  FRunner->Script.SetTextStr(text);
}

void TEngADOBatch::GetSQLText(QString& text) const {
  text = FRunner->Script.GetTextStr();
}

void TEngADOBatch::ExecuteScript() {
  TEngConnection* connection = GetConnection();
  VG_ASSERT(connection, "ADOConnection: batch without connection");
  connection->CheckConnected();
  ConnectionChanged();
  FStatementNo = 0;
  FCurrentStatement.clear();
  FRunner->ExecuteScript();
}

// ---------------------------------------------------------------------------------------------------
// TEngADODataset

TDataSetClass TEngADODataset::GetNativeDatasetClass() const {
  return TDataSetClass::Of<TADOQueryEx>();
}

bool TEngADODataset::CanCancel() const {
  const auto* connection = dynamic_cast<const TEngADOConnection*>(GetConnection());
  return connection && connection->GetComponent() && connection->GetComponent()->IsRunning();
}

namespace {

// Sets the connection's cursor kind for the statements of one dataset, and restores it.
class TCursorKindScope {
 public:
  TCursorKindScope(TEngConnection* connection, bool serverSide)
      : FConnection(dynamic_cast<TEngADOConnection*>(connection)) {
    if (!FConnection) return;
    FPrevious = FConnection->GetServerSideCursor();
    FConnection->SetServerSideCursor(serverSide);
  }
  ~TCursorKindScope() {
    if (FConnection) FConnection->SetServerSideCursor(FPrevious);
  }

 private:
  TEngADOConnection* FConnection;
  bool FPrevious = true;
};

}  // namespace

void TEngADODataset::DoOpen() {
  TCursorKindScope scope(GetConnection(), FUniDirectional);
  TEngDataset::DoOpen();
}

void TEngADODataset::DoExecute() {
  TCursorKindScope scope(GetConnection(), FUniDirectional);
  TEngDataset::DoExecute();
}

bool TEngADODataset::IsNoResultSetError(const Exception& error) const {
  return TEngDataset::IsNoResultSetError(error) ||
         (dynamic_cast<const EDatabaseError*>(&error) &&
          error.Message().compare(sNoResultSet, Qt::CaseInsensitive) == 0);
}

void TEngADODataset::GetFieldOrigin(const TField* field, TVGFieldInfo& origin) {
  try {
    TEngDataset::GetFieldOrigin(field, origin);
  } catch (const Exception&) {
    origin.Clear();
  }
}

bool TEngADODataset::GetUniDirectional() {
  return FUniDirectional;
}

void TEngADODataset::SetUniDirectional(bool value) {
  FUniDirectional = value;
  TDataSet* native = GetNativeDataset();
  if (!native->Active()) native->SetUniDirectional(value);
}

void TEngADODataset::OpenAdditionalResultSets() {
  if (!IsActive()) return;
  TADOQueryEx* main = GetQuery();
  auto* cursor = dynamic_cast<TADOCursor*>(main->GetResultCursor());
  if (!cursor) return;
  try {
    // The driver drops what is left of a result when it steps to the next one.
    main->FetchAll();
    while (cursor->NextResult()) {
      // A result without columns (a statement that changed rows) is no result set.
      if (cursor->GetColumnCount() == 0) continue;
      TOwned<TADOQueryEx> query = MakeOwned<TADOQueryEx>(this);
      query->LoadResult(*cursor);
      if (IsSpecialResultSet(query.get())) {
        ProcessSpecialResultSet(query.get());
        continue;
      }
      AddResultSet(query.release());
    }
  } catch (const Exception& error) {
    // The sets collected so far stay; the failing statement's error is kept for CheckError, as
    // a failure that shows no grid must not pass for success.
    SetLastError(&error);
  }
}

void TEngADODataset::FreeAdditionalResultSet(TDataSet*& dataset) {
  TEngDataset::FreeAdditionalResultSet(dataset);
  TOwned<TDataSet> owned(dataset);
  dataset = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TEngADOQueryKiller

void TEngADOQueryKiller::KillQuery(TEngQueryObject* queryObject) {
  queryObject->SetCancelled(true);
  if (TEngConnection* connection = queryObject->GetConnection()) connection->CancelRunningStatement();
}

// ---------------------------------------------------------------------------------------------------
// TADOSQLMonitor

void TADOSQLMonitor::HookConnection(TEngConnection* connection) {
  auto* ado = dynamic_cast<TEngADOConnection*>(connection);
  if (!ado || !ado->GetComponent()) {
    TEngSQLMonitor::HookConnection(connection);
    return;
  }
  TODBCConnection* component = ado->GetComponent();
  // The connection's statements are traced here, from the ODBC connection's events.
  TEngSQLMonitor::UnhookConnection(connection);
  auto trace = [this](const QString& statement, const QString& result) {
    if (!GetActive()) return;
    QString text = statement;
    QString outcome = result;
    DoTrace(text, outcome);
  };
  component->OnExecuteComplete = [trace](const QString& sql, const QString& error) { trace(sql, error); };
  component->OnWillConnect = [trace](const QString& text) {
    trace(QStringLiteral("%1 %2").arg(QStringLiteral("Connect"), text), QString());
  };
  component->OnDisconnect = [trace](const QString& text) {
    trace(QStringLiteral("%1 %2").arg(QStringLiteral("Disconnect"), text), QString());
  };
}

void TADOSQLMonitor::UnhookConnection(TEngConnection* connection) {
  TEngSQLMonitor::UnhookConnection(connection);
  auto* ado = dynamic_cast<TEngADOConnection*>(connection);
  if (!ado || !ado->GetComponent()) return;
  TODBCConnection* component = ado->GetComponent();
  component->OnExecuteComplete = nullptr;
  component->OnWillConnect = nullptr;
  component->OnDisconnect = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// SetParamsFromCursor

void SetParamsFromCursor(TADOQueryEx* dataset) {
  auto* cursor = dataset ? dynamic_cast<TADOCursor*>(dataset->GetResultCursor()) : nullptr;
  if (!cursor) throw EDatabaseError(QStringLiteral("The dataset has no open cursor to read parameters from"));
  // Drivers write output parameters back once the statement's results are read to their end: the
  // dataset keeps every row of its result first, then the cursor steps past the rest.
  dataset->FetchAll();
  cursor->FinishStatement();
  TODBCStatement* statement = cursor->GetStatement();
  TParams* params = dataset->GetParams();
  const QStringList& names = cursor->GetParamNames();
  for (int i = 0; i < names.size(); ++i) {
    QVariant value;
    if (statement->GetOutputValue(i, value)) params->ParamByName(names[i])->SetValue(value);
  }
}
