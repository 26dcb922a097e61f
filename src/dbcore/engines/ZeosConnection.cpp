#include "ZeosConnection.h"

#include "ZeosColumnTypes.h"

#include "uConnectTimeout.h"

namespace {

// The characters a declared type gives its text columns ("varchar(20)"); 0 when it names none.
int DeclaredSize(const QString& typeName) {
  const qsizetype open = typeName.indexOf(u'(');
  if (open < 0) return 0;
  const qsizetype close = typeName.indexOf(u')', open);
  const qsizetype comma = typeName.indexOf(u',', open);
  const qsizetype end = comma >= 0 && comma < close ? comma : close;
  bool ok = false;
  const int size = typeName.mid(open + 1, end - open - 1).trimmed().toInt(&ok);
  return ok && size > 0 ? size : 0;
}

// The precision and scale of a declared decimal type ("numeric(30,4)", "DECIMAL(10,2) UNSIGNED");
// false when the type names no precision (a scale left out is 0, as SQL has it).
bool DeclaredPrecisionScale(const QString& typeName, int& precision, int& scale) {
  const qsizetype open = typeName.indexOf(u'(');
  const qsizetype close = open < 0 ? -1 : typeName.indexOf(u')', open);
  if (close < 0) return false;
  const QStringList parts = typeName.mid(open + 1, close - open - 1).split(u',');
  bool ok = false, scaleOk = true;
  precision = parts.value(0).trimmed().toInt(&ok);
  scale = parts.size() > 1 ? parts.at(1).trimmed().toInt(&scaleOk) : 0;
  return ok && scaleOk && precision > 0 && parts.size() <= 2;
}

TFieldType FieldTypeOfSQLType(TZSQLType type) {
  switch (type) {
    case TZSQLType::stBoolean:
      return ftBoolean;
    case TZSQLType::stInteger:
      return ftInteger;
    case TZSQLType::stLong:
      return ftLargeint;
    case TZSQLType::stDouble:
      return ftFloat;
    // Exact decimals keep their digit text: a double would lose digits of DECIMAL(31,8) values.
    case TZSQLType::stBigDecimal:
      return ftFMTBcd;
    case TZSQLType::stCurrency:
      return ftCurrency;
    case TZSQLType::stBytes:
    case TZSQLType::stGUID:
      return ftBlob;
    default:
      // Dates and times stay text: the file keeps them in the storage format its creator chose.
      return ftWideString;
  }
}

// How a column of a field kind is read: a text column gives text, a Boolean column a Boolean,
// whatever the file stored (a SQLite column may hold any kind of value).
TZValueForm ValueFormOfFieldType(TFieldType type) {
  switch (type) {
    case ftBoolean:
      return TZValueForm::vfBoolean;
    case ftWideString:
      return TZValueForm::vfText;
    case ftBlob:
      return TZValueForm::vfBytes;
    case ftFMTBcd:
      return TZValueForm::vfDecimal;
    case ftFloat:
    case ftCurrency:
      return TZValueForm::vfFloat;
    default:
      return TZValueForm::vfNatural;
  }
}

// The rows of a driver result set; a statement without result set has no columns.
class TZeosCursor : public TEngCursor {
 public:
  explicit TZeosCursor(std::unique_ptr<IZResultSet> resultSet) : FResultSet(std::move(resultSet)) {
    if (!FResultSet) return;
    const int count = FResultSet->GetColumnCount();
    // Columns without a declared type (expressions) take their kind from the first row.
    for (int i = 0; i < count; ++i) {
      if (FResultSet->GetColumnTypeName(i).isEmpty()) {
        FPrefetched = true;
        FHasPrefetchedRow = FResultSet->Next();
        break;
      }
    }
    Columns.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
      TEngColumn column(FResultSet->GetColumnName(i), FieldTypeOfSQLType(FResultSet->GetColumnType(i)));
      if (column.DataType == ftWideString) column.Size = DeclaredSize(FResultSet->GetColumnTypeName(i));
      if (column.DataType == ftBlob) column.UTF8Text = FResultSet->IsUTF8Binary(i);
      column.Origin.TableName = FResultSet->GetTableName(i);
      column.Origin.ColumnName = FResultSet->GetOriginColumnName(i);
      FForms.push_back(ValueFormOfFieldType(column.DataType));
      Columns.push_back(std::move(column));
    }
  }

  // The column's declared type name; empty for an expression.
  QString ColumnTypeName(int column) const {
    return FResultSet && column >= 0 && column < FResultSet->GetColumnCount()
               ? FResultSet->GetColumnTypeName(column)
               : QString();
  }

  // Every slot is written: each column's value in its field kind (written over the slot's
  // storage), NULL in slots past the columns.
  bool Fetch(TDataRecord& values) override {
    if (!FResultSet) return false;
    if (FPrefetched) {
      FPrefetched = false;
      if (!FHasPrefetchedRow) return false;
    } else if (!FResultSet->Next()) {
      return false;
    }
    const size_t count = std::min(values.size(), FForms.size());
    if (count > 0) FResultSet->ReadRow(FForms.data(), values.data(), int(count));
    for (size_t i = count; i < values.size(); ++i) ZSlot::SetNull(values[i]);
    return true;
  }

  // Steps the driver's result set to its end without reading values; the driver raises an error
  // that comes after the rows (or with a further result) there.
  void FinishStatement() override {
    if (!FResultSet) return;
    if (FPrefetched) {
      FPrefetched = false;
      if (!FHasPrefetchedRow) return;
    }
    while (FResultSet->Next()) {
    }
  }

  IZResultSet* ResultSet() const { return FResultSet.get(); }

  bool MayHaveMoreResults() const override { return FResultSet && FResultSet->MayHaveMoreResults(); }
  std::unique_ptr<TEngCursor> NextResultCursor() override {
    if (!FResultSet) return nullptr;
    std::unique_ptr<IZResultSet> next = FResultSet->NextResultSet();
    return next ? std::make_unique<TZeosCursor>(std::move(next)) : nullptr;
  }

 private:
  std::unique_ptr<IZResultSet> FResultSet;
  // The form each column's values are read in, from its field kind.
  std::vector<TZValueForm> FForms;
  bool FPrefetched = false;
  bool FHasPrefetchedRow = false;
};

}  // namespace

bool DeclaredDecimalScale(const TEngCursor* cursor, int column, int& scale) {
  const auto* zeos = dynamic_cast<const TZeosCursor*>(cursor);
  int precision = 0;
  return zeos && DeclaredPrecisionScale(zeos->ColumnTypeName(column), precision, scale);
}

// ---------------------------------------------------------------------------------------------------
// TZeosConnection

TZeosConnection::TZeosConnection(TEngSQLMonitor* monitor)
    : TEngConnection(monitor), FComponent(std::make_unique<TZConnection>()) {
  FComponent->OnAfterImmediateConnect = [this] { DoAfterImmediateConnect(); };
}

TZeosConnection::~TZeosConnection() {
  FComponent->OnAfterImmediateConnect = nullptr;
}

TEngConnectionClass TZeosConnection::GetConnectionClass() const {
  return TEngConnectionClass::Of<TZeosConnection>();
}

void TZeosConnection::Assign(const TObject* source) {
  TEngConnection::Assign(source);
  if (const auto* other = dynamic_cast<const TZeosConnection*>(source); other && other != this) {
    SetProtocol(other->GetProtocolName());
    FComponent->Properties() = other->GetProperties();
    FTunnelRequested = other->FTunnelRequested;
  }
}

QString TZeosConnection::GetProtocol(const TConnectionOptions*) const {
  return QString();
}

void TZeosConnection::AssignOptions(const TConnectionOptions* options) {
  TEngConnection::AssignOptions(options);
  // Each driver hands it to its client library when it connects.
  SetProperty(sConnectTimeout, QString::number(GetConnectTimeout(options)));
  // The stall time-out is off unless set: without it the connection carries no line of it.
  if (const int stall = GetStallTimeout(options); stall > 0)
    SetProperty(sStallTimeout, QString::number(stall));
  else
    FComponent->Properties().Remove(sStallTimeout);
  THTTPTunnelOptions* tunnel =
      options && options->SupportsHTTPTunnel() ? options->GetHTTPTunnelOptions() : nullptr;
  FTunnelRequested = tunnel && tunnel->GetTunneling();
  if (FTunnelRequested) {
    // The tunnel driver reads exactly these names.
    SetProtocol(GetHTTPTunnelProtocol());
    const THTTPProxyServerOptions* proxy = tunnel->GetHTTPProxyServerOptions();
    const THTTPAuthOptions* auth = tunnel->GetHTTPAuthOptions();
    SetProperty(QStringLiteral("url"), tunnel->GetURL());
    SetProperty(QStringLiteral("useproxy"),
                proxy->GetUseProxy() ? QStringLiteral("True") : QStringLiteral("False"));
    SetProperty(QStringLiteral("proxyaddr"), proxy->GetAddress());
    SetProperty(QStringLiteral("proxyport"), QString::number(proxy->GetPort()));
    SetProperty(QStringLiteral("proxyuser"), proxy->GetLogin());
    SetProperty(QStringLiteral("proxypass"), proxy->GetPassword());
    SetProperty(QStringLiteral("authuser"), auth->GetLogin());
    SetProperty(QStringLiteral("authpass"), auth->GetPassword());
    SetProperty(QStringLiteral("verifycert"),
                tunnel->GetVerifyCertificate() ? QStringLiteral("True") : QStringLiteral("False"));
  } else {
    SetProtocol(GetProtocol(options));
    // The other tunnel lines stay (the direct driver ignores them); its passwords do not outlive
    // the tunnel, as Assign copies every line to clones.
    FComponent->Properties().Remove(QStringLiteral("proxypass"));
    FComponent->Properties().Remove(QStringLiteral("authpass"));
  }
}

bool TZeosConnection::IsHTTPTunneling() const {
  const QString tunnelProtocol = GetHTTPTunnelProtocol();
  return !tunnelProtocol.isEmpty() && GetProtocolName().compare(tunnelProtocol, Qt::CaseInsensitive) == 0;
}

void TZeosConnection::DoConnect() {
  if ((FTunnelRequested || IsHTTPTunneling()) && !DriverManager().GetDriver(GetProtocolName())) {
    throw EZSQLException(
        QStringLiteral("Connecting through the HTTP tunnel is not supported: no tunnel driver for \"%1\"")
            .arg(GetProtocolName()));
  }
  FComponent->Connect();
}

void TZeosConnection::DropDatabaseFrom(const QString& maintenanceDatabase,
                                       const std::function<void(const QString& name)>& drop) {
  QString name;
  GetDatabase(name);
  try {
    if (GetConnected()) Disconnect();
    SetDatabase(maintenanceDatabase);
    Connect();
    drop(name);
    Disconnect();
  } catch (...) {
    // Not left connected to the maintenance database under the dropped database's name.
    try {
      Disconnect();
    } catch (...) {
    }
    SetDatabase(name);
    throw;
  }
  SetDatabase(name);
}

void TZeosConnection::DoDisconnect() {
  FComponent->Disconnect();
}

std::unique_ptr<TEngCursor> TZeosConnection::ExecuteCursor(const QString& sql, const TParams* params) {
  IZConnection* connection = GetDbcConnection();
  if (!connection) throw EInvalidConnectionState(sConnectionNotEstablished);
  qint64 rowsAffected = -1;
  std::unique_ptr<IZResultSet> resultSet = connection->Execute(sql, params, rowsAffected);
  auto cursor = std::make_unique<TZeosCursor>(std::move(resultSet));
  cursor->RowsAffected = rowsAffected;
  return cursor;
}

void TZeosConnection::ExecuteCopyFromStream(const QString& statement, QIODevice* stream, int chunkSize) {
  IZConnection* connection = GetDbcConnection();
  if (!connection) throw EInvalidConnectionState(sConnectionNotEstablished);
  connection->CopyFromStream(statement, stream, chunkSize);
}

void TZeosConnection::CancelRunningStatement() {
  if (IZConnection* connection = GetDbcConnection()) connection->Interrupt();
}

bool TZeosConnection::CanCancelQuery() const {
  IZConnection* connection = GetDbcConnection();
  return connection && connection->SupportsInterrupt();
}

TEngQueryKillerClass TZeosConnection::GetQueryKillerClass() const {
  return TEngQueryKillerClass::Of<TNativeQueryKiller>();
}

TEngQueryClass TZeosConnection::GetQueryClass() const {
  return TEngQueryClass::Of<TZeosQuery>();
}

TEngDatasetClass TZeosConnection::GetDatasetClass() const {
  return TEngDatasetClass::Of<TZeosDataset>();
}

TEngBatchClass TZeosConnection::GetBatchClass() const {
  // Protocol names start with the server kind ("mysql-5", "postgresql-9", "firebird-3.0",
  // "firebirdd-2.5", "sqlite-3"), tunnel drivers included ("mysql-http-tunnel", "pg-http-tunnel").
  const QString protocol = GetProtocolName();
  const auto startsWith = [&protocol](const char* prefix) {
    return protocol.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
  };
  if (startsWith("mysql") || startsWith("mariadb")) return TEngBatchClass::Of<TMySQLEngBatch>();
  if (startsWith("postgresql") || startsWith("pg-")) return TEngBatchClass::Of<TPgSQLEngBatch>();
  if (startsWith("firebird")) return TEngBatchClass::Of<TFirebirdEngBatch>();
  if (startsWith("sqlite")) return TEngBatchClass::Of<TSQLiteEngBatch>();
  return TEngConnection::GetBatchClass();
}

// ---------------------------------------------------------------------------------------------------
// TZeosQuery

void TZeosQuery::Assign(const TObject* source) {
  TEngQuery::Assign(source);
  if (const auto* other = dynamic_cast<const TZeosQuery*>(source)) FParamCheck = other->FParamCheck;
}

// ---------------------------------------------------------------------------------------------------
// TZeosDataset

IZResultSet* TZQuery::GetResultSet() const {
  const auto* cursor = dynamic_cast<const TZeosCursor*>(GetCursor());
  return cursor ? cursor->ResultSet() : nullptr;
}

TDataSetClass TZeosDataset::GetNativeDatasetClass() const {
  return TDataSetClass::Of<TZQuery>();
}

void TZeosDataset::OpenAdditionalResultSets() {
  if (!IsActive()) return;
  TZQuery* main = GetQuery();
  if (!main->MayHaveMoreResults()) return;
  // The driver reads the further results when this one has been read to its end; an error of a
  // later statement raises there. The sets read before it stay, and the error is kept for
  // CheckError: a failure must not pass for a shorter success.
  std::unique_ptr<Exception> failure;
  try {
    main->FetchAll();
  } catch (const Exception& error) {
    failure.reset(error.Clone());
  }
  try {
    while (std::unique_ptr<TEngCursor> next = main->NextResultCursor()) {
      TOwned<TZQuery> query = MakeOwned<TZQuery>(this);
      query->OpenOnCursor(std::move(next));
      query->FetchAll();
      AddResultSet(query.release());
    }
  } catch (const Exception& error) {
    if (!failure) failure.reset(error.Clone());
  }
  if (failure) SetLastError(failure.get());
}

void TZeosDataset::FreeAdditionalResultSet(TDataSet*& dataset) {
  TOwned<TDataSet> owned(dataset);
  dataset = nullptr;
}

bool TZeosDataset::GetEditable() const {
  auto* self = const_cast<TZeosDataset*>(this);
  return !self->GetNativeDataset()->ReadOnly();
}

void TZeosDataset::SetParamCheck(bool value) {
  if (value != FParamCheck) FParamCheck = value;
}

bool TZeosDataset::IsNoResultSetError(const Exception& error) const {
  if (TEngDataset::IsNoResultSetError(error)) return true;
  const TEngConnection* connection = GetConnection();
  return connection && connection->IsHTTPTunneling() &&
         error.Message().compare(sCanNotOpenResultSet, Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------------------------------
// TZeosSQLMonitor

TZeosSQLMonitor::TZeosSQLMonitor() : FComponent(std::make_unique<TZSQLMonitor>()) {
  FComponent->OnTrace = [this](const TZLoggingEvent& event) {
    QString statement = event.Message;
    QString result = event.Error;
    DoTrace(statement, result);
  };
}

TZeosSQLMonitor::~TZeosSQLMonitor() {
  FComponent->SetActive(false);
}

void TZeosSQLMonitor::UpdateActive() {
  FComponent->SetActive(GetActive());
  TEngSQLMonitor::UpdateActive();
}
