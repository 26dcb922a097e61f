/*
 * Connects the framework's engine classes to the PostgreSQL driver. Options flow from the profile
 * through AssignOptions and DoBeforeConnect into driver properties; after the connect,
 * DoAfterConnect reads the encoding flag, fills the enumeration cache and installs the notice
 * handler. Datasets take type and table OIDs from the driver's result set and look them up in that
 * cache, so enumeration answers depend on the last ReloadEnumTypes. Notices run from the driver
 * through HandleNotice to OnNotice, where the collector listens; the destructors undo these hooks,
 * which hold raw pointers.
 */
#include "uPgSQLConnection.h"

#include "ZDbcPostgreSql.h"
#include "uCoreExceptions.h"
#include "uPropertySuite.h"
#include "uStorer.h"

#include <QRegularExpression>

// ---------------------------------------------------------------------------------------------------
// TPgConnectionOptions

TPgConnectionOptions::TPgConnectionOptions(QObject* parent) : TConnectionOptions(parent) {
  // Called in this constructor's body, where this class's overrides are already in effect; during
  // the base constructor a virtual call would still reach the base versions.
  SetDefaults();
}

QString TPgConnectionOptions::GetADOConnectionString() const {
  // One arg call with all five strings fills the markers in a single pass, so a password that
  // contains "%1" stays as typed. Chained calls would substitute into values already inserted. The
  // port is turned into a string to fit this form.
  return QStringLiteral(
             "Provider=MSDASQL;Extended Properties=\"DRIVER={PostgreSQL "
             "Unicode};DATABASE=%1;SERVER=%2;PORT=%3;UID=%4;PWD=%5\"")
      .arg(QuoteOdbcValue(GetDatabase()), QuoteOdbcValue(GetHost()), QString::number(GetPort()),
           QuoteOdbcValue(GetLogin()), QuoteOdbcValue(GetPassword()));
}

namespace {
const QString kTimeZone = QStringLiteral("time_zone");
}  // namespace

void TPgConnectionOptions::SaveToStorage(TStorageItem* item) {
  TConnectionOptions::SaveToStorage(item);
  // An empty zone, which keeps the database's own setting, writes no key at all.
  if (!FTimeZone.isEmpty()) item->GetProperties()->Add(kTimeZone, FTimeZone);
}

void TPgConnectionOptions::LoadFromStorage(TStorageItem* item) {
  TConnectionOptions::LoadFromStorage(item);
  // Trimming makes a stored value of blanks count as empty, so AssignOptions then sets no time
  // zone.
  SetTimeZone(item->GetProperties()->GetValue(kTimeZone).trimmed());
}

void TPgConnectionOptions::AssignConnectionOptions(const TConnectionOptions* source) {
  TConnectionOptions::AssignConnectionOptions(source);
  // Options of another class, or a null source, fail the cast and leave the present zone
  // unchanged.
  if (const auto* other = dynamic_cast<const TPgConnectionOptions*>(source)) SetTimeZone(other->FTimeZone);
}

// ---------------------------------------------------------------------------------------------------
// Type information

int TPgObjectInfos::IndexOfOid(int oid) const {
  // A linear search that skips null entries; with duplicate OIDs the first one wins.
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)] && FItems[size_t(i)]->GetOid() == oid) return i;
  return -1;
}

TPgEnumTypeInfo* TPgEnumTypeInfos::FindByOid(int oid) const {
  // An unknown OID needs no check of its own: IndexOfOid gives -1, GetItem turns that into null,
  // and the cast of null is null.
  return dynamic_cast<TPgEnumTypeInfo*>(GetItem(IndexOfOid(oid)));
}

// ---------------------------------------------------------------------------------------------------
// TPgServerOutput

TPgServerOutput::TPgServerOutput(TPgConnection* connection) : FConnection(connection) {
  // OnNotice holds one handler, so this replaces one set before. The lambda keeps a raw pointer to
  // the collector, which is why the destructor must clear it.
  FConnection->OnNotice = [this](TPgConnection* sender, const QString& text) { AddNotice(sender, text); };
}

TPgServerOutput::~TPgServerOutput() {
  FConnection->OnNotice = nullptr;
}

void TPgServerOutput::AddNotice(TPgConnection*, const QString& text) {
  // Notices that arrive while disabled are dropped and do not appear after enabling; the
  // connection's last notice is set regardless.
  if (FEnabled) FMessages.append(text);
}

// ---------------------------------------------------------------------------------------------------
// TPgConnection

TPgConnection::TPgConnection(TEngSQLMonitor* monitor) : TZeosConnection(monitor) {
  SetProtocol(QStringLiteral("postgresql-8"));
  FServerOutput = std::make_unique<TPgServerOutput>(this);
}

TPgConnection::~TPgConnection() {
  // The driver connection must not call back into a half-destroyed object.
  if (IZPostgreSQLConnection* pg = GetPgConnection()) pg->SetNoticeHandler(nullptr);
  // Destroyed here, while the connection's members still exist, because the collector's destructor
  // writes to OnNotice.
  FServerOutput.reset();
}

TEngConnectionClass TPgConnection::GetConnectionClass() const {
  return TEngConnectionClass::Of<TPgConnection>();
}

void TPgConnection::Assign(const TObject* source) {
  TZeosConnection::Assign(source);
  // The enumeration cache is not copied; the copy fills its own in DoAfterConnect.
  if (const auto* other = dynamic_cast<const TPgConnection*>(source); other && other != this) {
    FIsSQLASCII = other->FIsSQLASCII;
    FApplicationName = other->FApplicationName;
  }
}

QString TPgConnection::GetProtocol(const TConnectionOptions*) const {
  return QStringLiteral("postgresql-8");
}

void TPgConnection::AssignOptions(const TConnectionOptions* options) {
  TZeosConnection::AssignOptions(options);
  const auto* pg = dynamic_cast<const TPgConnectionOptions*>(options);
  // Without the removal in the else branch, a connection given new options without a zone would
  // keep the zone of the earlier ones.
  if (pg && !pg->GetTimeZone().isEmpty())
    SetProperty(QStringLiteral("timezone"), pg->GetTimeZone());
  else
    GetComponent()->Properties().Remove(QStringLiteral("timezone"));
}

void TPgConnection::SetDatabase(const QString& value) {
  TZeosConnection::SetDatabase(value.isEmpty() ? QStringLiteral("template1") : value);
}

void TPgConnection::DoBeforeConnect() {
  TZeosConnection::DoBeforeConnect();
  // Set anew before each connect, so a name given to an open connection reaches the driver at the
  // next one.
  SetProperty(QStringLiteral("application_name"), FApplicationName);
}

bool TPgConnection::ParseServerVersionText(const QString& text, int& major, int& minor) {
  // Takes the first digits anywhere in the text: "PostgreSQL 9.6.3 on" gives 9 and 6, "PostgreSQL
  // 12beta1" gives 12 and, with the second group empty, 0.
  static const QRegularExpression pattern(QStringLiteral("(\\d+)\\.?(\\d*)"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return false;
  // Group texts are digits or empty; an empty one reads as 0.
  major = match.captured(1).toInt();
  minor = match.captured(2).toInt();
  return true;
}

void TPgConnection::GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) {
  TZeosConnection::GetServerVersion(text, major, minor, release, build);
  text = GetSingleValue(QStringLiteral("SELECT version() AS server_version"));
  // When the text has no digits, the numbers and the release stay as the base method left them.
  if (ParseServerVersionText(text, major, minor)) release = 0;
  // SupportsEnumTypes answers false while this flag is set, which keeps the enumeration cache from
  // being loaded on connect.
  FIsEnterpriseDB = text.toUpper().contains(QStringLiteral("ENTERPRISEDB"));
}

qint64 TPgConnection::GetSessionID() {
  try {
    return GetSingleInt64(QStringLiteral("SELECT pg_backend_pid()"));
  } catch (const Exception&) {
    return -1;
  }
}

TEngQueryKillerClass TPgConnection::GetQueryKillerClass() const {
  return TEngQueryKillerClass::Of<TPgQueryKiller>();
}

TEngQueryClass TPgConnection::GetQueryClass() const {
  return TEngQueryClass::Of<TPgQuery>();
}

TEngBatchClass TPgConnection::GetBatchClass() const {
  return TEngBatchClass::Of<TPgSQLEngBatch>();
}

TEngDatasetClass TPgConnection::GetDatasetClass() const {
  return TEngDatasetClass::Of<TPgDataset>();
}

IZPostgreSQLConnection* TPgConnection::GetPgConnection() const {
  return dynamic_cast<IZPostgreSQLConnection*>(GetDbcConnection());
}

pg_conn* TPgConnection::GetConnectionHandle() const {
  IZPostgreSQLConnection* pg = GetPgConnection();
  return pg ? pg->GetConnectionHandle() : nullptr;
}

void TPgConnection::CheckPgConnection() const {
  VG_ASSERT(GetPgConnection() != nullptr, "servers/pgsql/uPgSQLConnection: no PostgreSQL driver connection");
}

void TPgConnection::DoAfterConnect() {
  TZeosConnection::DoAfterConnect();
  CheckPgConnection();
  IZPostgreSQLConnection* pg = GetPgConnection();
  // IsUTF8 is the negation of this flag.
  FIsSQLASCII = pg->GetServerEncoding().compare(QStringLiteral("SQL_ASCII"), Qt::CaseInsensitive) == 0;
  // Runs before the notice handler is installed, so notices raised by the catalog queries do not
  // reach HandleNotice from this connect.
  if (SupportsEnumTypes() && FLoadEnumTypes) ReloadEnumTypes();
  pg->SetNoticeHandler([this](const QString& message) { HandleNotice(message); });
}

void TPgConnection::HandleNotice(const QString& message) {
  // The driver session speaks UTF-8, so the text arrives decoded.
  FLastNotice = message;
  if (OnNotice) OnNotice(this, FLastNotice);
}

bool TPgConnection::SupportsEnumTypes() const {
  return !FIsEnterpriseDB && GetVersion()->IsAtLeast(8, 3, 0, 0);
}

void TPgConnection::ReloadEnumTypes() {
  // Cleared outside the try block: after a failure the cache is empty or partly filled, but never
  // holds entries of the earlier load.
  FEnumTypes.Clear();
  try {
    TOwned<TEngQuery> query = CreateQuery();
    query->SetSQL(QStringLiteral("SELECT oid, typname FROM pg_type WHERE typtype = 'e' ORDER BY 1"));
    for (query->Open(); !query->GetEof(); query->Next()) {
      QString name;
      query->GetFieldAsStringByIndex(1, name);
      // OIDs are unsigned 32-bit numbers, so one above 2147483647 turns negative here: 3000000000
      // becomes -1294967296. Lookups still match because the labels below and GetFieldTypeOid
      // narrow to int in the same way.
      FEnumTypes.Add(std::make_unique<TPgEnumTypeInfo>(int(query->GetFieldAsInt64ByIndex(0)), name));
    }
    query->Close();
    // The types must already be in the cache, since each label row is attached to its type by OID.
    // Sorting by enumsortorder keeps the labels in the type's own order, not the alphabet's.
    query->SetSQL(QStringLiteral("SELECT enumtypid, enumlabel FROM pg_enum ORDER BY 1, enumsortorder"));
    for (query->Open(); !query->GetEof(); query->Next()) {
      // A label whose type is not in the cache, such as one created between the two queries, is
      // skipped.
      if (TPgEnumTypeInfo* type = FEnumTypes.FindByOid(int(query->GetFieldAsInt64ByIndex(0)))) {
        QString label;
        query->GetFieldAsStringByIndex(1, label);
        type->Labels.append(label);
      }
    }
  } catch (const Exception&) {
    // Enumeration columns then read as ordinary columns; the connection stays usable.
  }
}

void TPgConnection::GetEnumLabels(int typeOid, QStringList& strings) const {
  // Replaces the list's contents for a known type; for an unknown one the caller's list is left as
  // it was, not emptied.
  if (const TPgEnumTypeInfo* type = FEnumTypes.FindByOid(typeOid)) strings = type->Labels;
}

void TPgConnection::CommitPendingChanges() {
  TZeosConnection::CommitPendingChanges();
  if (!InTransaction()) return;
  Commit();
  // Opens a block again so the caller is still inside a transaction, as before the call. If Commit
  // raises, no new block is begun.
  StartTransaction();
}

bool TPgConnection::Ping() const {
  try {
    IZPostgreSQLConnection* pg = GetPgConnection();
    // Without a driver connection the answer is false, and the server is not asked.
    return pg && pg->Ping();
  } catch (...) {
    return false;
  }
}

void TPgConnection::GetClientCharset(QString& value) const {
  IZPostgreSQLConnection* pg = GetConnected() ? GetPgConnection() : nullptr;
  value = pg ? pg->GetClientEncoding() : QString();
}

void TPgConnection::SetClientCharset(const QString& value) {
  TZeosConnection::SetClientCharset(value);
  CheckPgConnection();
  // The driver decodes every text it reads as UTF-8: another client encoding would garble values.
  QString normalized = value.trimmed().toUpper();
  // With case, blanks, hyphens and underscores out of the way, " utf-8 " and "UTF_8" both compare
  // as UTF8, while "LATIN1" raises the error.
  normalized.remove(u'-');
  normalized.remove(u'_');
  if (normalized != u"UTF8" && normalized != u"UNICODE")
    throw EDatabaseError(sPgClientEncodingNotSupported.arg(value));
  // The statement carries the caller's own spelling; the normalized form serves the comparison
  // only.
  QString literal = value;
  literal.replace(u'\'', QStringLiteral("''"));
  GetDbcConnection()->ExecuteImmediate(QStringLiteral("SET CLIENT_ENCODING TO '%1'").arg(literal));
}

QString QuotePgIdentifier(const QString& name) {
  // The name a"b becomes "a""b". Quoting also keeps upper-case letters, which the server would
  // otherwise fold to lower case.
  QString quoted = name;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

void TPgConnection::DropDatabase() {
  // A database cannot be dropped from a session of its own.
  DropDatabaseFrom(QStringLiteral("template1"), [this](const QString& name) {
    // DROP DATABASE refuses to run inside a transaction block.
    if (InTransaction()) Rollback();
    GetDbcConnection()->ExecuteImmediate(QStringLiteral("DROP DATABASE %1").arg(QuotePgIdentifier(name)));
  });
}

bool TPgConnection::IsQueryCancelError(const Exception& exception) const {
  if (TZeosConnection::IsQueryCancelError(exception)) return true;
  const auto* error = dynamic_cast<const EZSQLException*>(&exception);
  // The cast works on a pointer, so an exception of another class gives null and the answer false
  // instead of a bad_cast.
  return error && error->GetSQLState() == sPgCancelSQLState;
}

// ---------------------------------------------------------------------------------------------------
// TPgDataset

TPgConnection* TPgDataset::GetPgConnection() const {
  return dynamic_cast<TPgConnection*>(GetConnection());
}

void TPgDataset::DoOpen() {
  // Cleared before the open so that a cancel of an earlier run does not end this one.
  SetCancelled(false);
  TZeosDataset::DoOpen();
  // Reached when the base open returned without raising although a cancel came in meanwhile; the
  // dataset is closed first, so no partly read result stays open behind the exception.
  if (GetCancelled()) {
    if (IsActive()) GetNativeDataset()->Close();
    throw EQueryCancel(sQueryExecutionCanceled);
  }
}

IZPostgreSQLResultSet* TPgDataset::GetPgResultSet() {
  auto* query = dynamic_cast<TZQuery*>(GetNativeDataset());
  // Null also when the native dataset is not a TZQuery or its result set comes from another
  // driver; the column methods below then answer 0.
  return query ? dynamic_cast<IZPostgreSQLResultSet*>(query->GetResultSet()) : nullptr;
}

int TPgDataset::GetFieldTypeOid(int column) {
  IZPostgreSQLResultSet* rs = GetPgResultSet();
  // The range check also catches a negative index. 0 is no valid OID in PostgreSQL, so it can
  // stand for "unknown".
  return rs && column >= 0 && column < GetFieldCount() ? int(rs->GetColumnTypeOid(column)) : 0;
}

int TPgDataset::GetFieldTableOid(int column) {
  IZPostgreSQLResultSet* rs = GetPgResultSet();
  return rs && column >= 0 && column < GetFieldCount() ? int(rs->GetColumnTableOid(column)) : 0;
}

int TPgDataset::GetFieldTableColumn(int column) {
  IZPostgreSQLResultSet* rs = GetPgResultSet();
  return rs && column >= 0 && column < GetFieldCount() ? rs->GetColumnTableColumn(column) : 0;
}

void TPgDataset::GetFieldOrigin(const TField* field, TVGFieldInfo& origin) {
  TPgConnection* connection = GetPgConnection();
  if (!field || !connection || connection->IsHTTPTunneling()) {
    // The tunnel delivers names: schema.table and the column.
    TZeosDataset::GetFieldOrigin(field, origin);
    return;
  }
  const int index = GetNativeDataset()->IndexOfField(field);
  // Only these two members are filled here; the names in origin stay as the caller passed them.
  origin.TableOID = GetFieldTableOid(index);
  origin.ColumnNo = GetFieldTableColumn(index);
}

int TPgDataset::FieldTypeOid(const TField* field) {
  return field ? GetFieldTypeOid(GetNativeDataset()->IndexOfField(field)) : 0;
}

bool TPgDataset::IsEnumField(const TField* field) {
  TPgConnection* connection = GetPgConnection();
  // Asks the cache, not the server: a type created after the connect is not recognized until
  // ReloadEnumTypes runs again.
  return connection && field && connection->IsEnumType(FieldTypeOid(field));
}

void TPgDataset::GetEnumValues(const TField* field, QStringList& strings) {
  if (TPgConnection* connection = GetPgConnection()) connection->GetEnumLabels(FieldTypeOid(field), strings);
}

bool TPgDataset::IsXmlOrJsonField(const TField* field) {
  const int oid = FieldTypeOid(field);
  // A jsonb column has an OID of its own and gives false here.
  return oid == int(PG_OID_XML) || oid == int(PG_OID_JSON);
}

bool TPgDataset::IsTimeZoneField(const TField* field) {
  const int oid = FieldTypeOid(field);
  return oid == int(PG_OID_TIMETZ) || oid == int(PG_OID_TIMESTAMPTZ);
}

int GetPgFieldTypeOid(const TField* field) {
  if (!field) return 0;
  // Starts from the field's own driver dataset, so a caller needs no TPgDataset.
  auto* query = dynamic_cast<TZQuery*>(field->DataSet());
  auto* rs = query ? dynamic_cast<IZPostgreSQLResultSet*>(query->GetResultSet()) : nullptr;
  return rs ? int(rs->GetColumnTypeOid(query->IndexOfField(field))) : 0;
}

// ---------------------------------------------------------------------------------------------------
// TPgQueryKiller

void TPgQueryKiller::KillQuery(TEngQueryObject* queryObject) {
  auto* zeos = dynamic_cast<TZeosConnection*>(queryObject->GetConnection());
  // Must come before the kill: the busy statement can end as soon as the cancel reaches the
  // server, and the driver has to expect it by then.
  if (auto* driver = zeos ? dynamic_cast<IZPostgreSQLConnection*>(zeos->GetDbcConnection()) : nullptr)
    driver->ExpectCancel();
  TSQLQueryKiller::KillQuery(queryObject);
}

void TPgQueryKiller::GetKillStatement(TEngQueryObject* queryObject, QString& statement) {
  // The session number comes from the cache because the busy session cannot answer a query now,
  // and pg_backend_pid on the clone would name the clone. For session 4711 the text is SELECT
  // pg_cancel_backend(4711).
  statement =
      QStringLiteral("SELECT pg_cancel_backend(%1)").arg(queryObject->GetConnection()->GetSessionIDCached());
}
