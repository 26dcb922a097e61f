#include "DBACorvaneConnection.h"

#include "DB2Grammar.h"
#include "DBAADOEngine.h"
#include "uCorvaneConnectionOptions.h"
#include "uSAFbSQL.h"
#include "uSAMySQL.h"
#include "uSAPgSQL.h"

#include <QFileInfo>

#include <sql.h>
#include <sqlext.h>

namespace {

// The transaction capability of SQL_TXN_CAPABLE as the "Transaction DDL" value: none 0, DML only
// 1, DDL commits the transaction 2, DDL ignored 4, DDL inside transactions 8.
int TransactionDDL(qint64 capable) {
  switch (capable) {
    case SQL_TC_DML:
      return 1;
    case SQL_TC_DDL_COMMIT:
      return 2;
    case SQL_TC_DDL_IGNORE:
      return 4;
    case SQL_TC_ALL:
      return 8;
    default:
      return 0;
  }
}

bool ContainsUpper(const QString& text, const QString& word) {
  return text.toUpper().contains(word.toUpper());
}

// The restriction at the index as a catalog-function argument: empty or absent restricts nothing.
QString Restriction(const QStringList& restrictions, int index) {
  if (index >= restrictions.size() || restrictions[index].isEmpty()) return QString();
  return restrictions[index];
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TCorvaneConnection

TCorvaneConnection::TCorvaneConnection(TEngSQLMonitor* monitor) : TEngADOConnection(monitor) {}

TCorvaneConnection::~TCorvaneConnection() = default;

void TCorvaneConnection::AssignOptions(const TConnectionOptions* options) {
  TEngADOConnection::AssignOptions(options);
  if (const auto* generic = dynamic_cast<const TADOConnectionOptions*>(options)) {
    FConnectionString = generic->GetConnectionString();
    SetCommandTimeout(generic->GetTimeout());
  }
}

void TCorvaneConnection::Assign(const TObject* source) {
  TEngADOConnection::Assign(source);
  if (const auto* other = dynamic_cast<const TCorvaneConnection*>(source); other && other != this)
    FConnectionString = other->FConnectionString;
}

QString TCorvaneConnection::GetProviderProperty(const QString& name) const {
  for (const TNamedProperty& property : FProviderProperties)
    if (property.Name.compare(name, Qt::CaseInsensitive) == 0) return property.Value.toString();
  return QString();
}

QString TCorvaneConnection::GetExtendedProperty(const QString& name) const {
  for (const QString& line : FExtendedProperties) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals >= 0 && line.left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0)
      return line.mid(equals + 1);
  }
  return QString();
}

void TCorvaneConnection::DoAfterConnect() {
  TEngADOConnection::DoAfterConnect();
  ReadProviderProperties();
}

void TCorvaneConnection::ReadProviderProperties() {
  FProviderProperties.clear();
  FExtendedProperties.clear();
  FProviderTypes.reset();
  TODBCConnection* odbc = GetComponent();
  auto add = [this](const QString& name, const QVariant& value) {
    FProviderProperties.push_back({name, value});
  };
  add(QStringLiteral("DBMS Name"), odbc->GetInfoText(SQL_DBMS_NAME));
  add(QStringLiteral("DBMS Version"), odbc->GetInfoText(SQL_DBMS_VER));
  add(QStringLiteral("Provider Name"), odbc->GetInfoText(SQL_DRIVER_NAME));
  add(QStringLiteral("Provider Version"), odbc->GetInfoText(SQL_DRIVER_VER));
  add(QStringLiteral("Current Catalog"), odbc->GetInfoText(SQL_DATABASE_NAME));
  add(QStringLiteral("Data Source"), odbc->GetInfoText(SQL_DATA_SOURCE_NAME));
  add(QStringLiteral("Server Name"), odbc->GetInfoText(SQL_SERVER_NAME));
  add(QStringLiteral("User Name"), odbc->GetInfoText(SQL_USER_NAME));
  add(QStringLiteral("Identifier Quote"), odbc->GetInfoText(SQL_IDENTIFIER_QUOTE_CHAR));
  add(QStringLiteral("Transaction DDL"), TransactionDDL(odbc->GetInfoInteger(SQL_TXN_CAPABLE, false)));
  add(QStringLiteral("Schema Usage"), odbc->GetInfoInteger(SQL_SCHEMA_USAGE, true));
  add(QStringLiteral("Extended Properties"), odbc->GetCompletedConnectionString());
  for (const auto& [name, value] : ODBCParseConnectionString(odbc->GetCompletedConnectionString()))
    FExtendedProperties << name + u'=' + value;
  ReadDSNProperties();

  FSupportsForeignKeys =
      !IsMySQL() &&
      TrySchema({adSchemaForeignKeys, {QString(), QString(), QString(), QString(), QString(), "TEST"}});
  FSupportsChecks = TrySchema({adSchemaCheckConstraints, {QString(), QString(), QStringLiteral("TEST")}});
  // The ODBC index call needs a table: the probe names one in the table-name restriction.
  FSupportsIndexes = IsJetFile() || IsPostgreSQL() || IsSQLite() ||
                     TrySchema({adSchemaIndexes, {QString(), QString(), QString(), QString(), "TEST"}});
  FSupportsPrimaryKeys = IsMySQL() || IsPostgreSQL() || IsSQLite() ||
                         TrySchema({adSchemaPrimaryKeys, {QString(), QString(), QStringLiteral("TEST")}});
  ReadProviderTypes();
}

void TCorvaneConnection::ReadDSNProperties() {
  const QString dsn = GetExtendedProperty(QStringLiteral("DSN"));
  for (const auto& [name, value] : ODBCDataSourceEntries(dsn)) {
    // Secrets of the data source stay in odbc.ini.
    if (name.compare(QStringLiteral("Password"), Qt::CaseInsensitive) == 0 ||
        name.compare(QStringLiteral("PWD"), Qt::CaseInsensitive) == 0)
      continue;
    if (!value.isEmpty()) FProviderProperties.push_back({QStringLiteral("VG_DSN_") + name, value});
  }
}

void TCorvaneConnection::ReadProviderTypes() {
  auto types = std::make_unique<TADOInternalDataTypes>();
  const bool mySQL = IsMySQL();
  ForEachSchemaRow(this, {adSchemaProviderTypes, {}},
                   [&types, mySQL](const TCorvaneSchemaRow& row) { types->AddTypeInfoRow(row, mySQL); });
  FProviderTypes = std::move(types);
}

bool TCorvaneConnection::IsDBMS(const QString& word) const {
  return ContainsUpper(GetProviderProperty(QStringLiteral("DBMS Name")), word);
}

bool TCorvaneConnection::IsMySQL() const {
  // MariaDB Connector/ODBC names its server "MariaDB".
  if (IsDBMS(QStringLiteral("MySQL")) || IsDBMS(QStringLiteral("MariaDB"))) return true;
  const QString driver = GetDSNProperty(QStringLiteral("Driver"));
  return driver.contains(QStringLiteral("MySQL")) || ContainsUpper(driver, QStringLiteral("MariaDB"));
}

bool TCorvaneConnection::IsSQLite() const {
  if (ContainsUpper(GetExtendedProperty(QStringLiteral("Driver")), QStringLiteral("SQLITE"))) return true;
  if (ContainsUpper(GetExtendedProperty(QStringLiteral("DSN")), QStringLiteral("SQLITE"))) return true;
  // A data source whose name does not say so: the SQLite ODBC driver names its DBMS "SQLite".
  return IsDBMS(QStringLiteral("SQLITE"));
}

bool TCorvaneConnection::IsJetFile() const {
  if (!IsMSJet()) return false;
  const QString suffix = QFileInfo(GetDatabaseName()).suffix();
  return suffix.compare(QStringLiteral("mdb"), Qt::CaseInsensitive) == 0 ||
         suffix.compare(QStringLiteral("accdb"), Qt::CaseInsensitive) == 0;
}

int TCorvaneConnection::GetDBMSKind() const {
  if (IsMSSQL() || IsMSJet()) return 4;
  if (IsFirebird()) return 3;
  if (IsMySQL()) return 1;
  if (IsMaxDB()) return 7;
  if (IsPostgreSQL()) return 2;
  if (IsOracle()) return 5;
  if (IsDB2()) return 6;
  return 0;
}

QString TCorvaneConnection::GetDatabaseName() const {
  if (!GetConnected()) return QString();
  QString name;
  for (const char* key : {"DBName", "Database", "DatabaseName", "DatabaseFile", "SERVERDB"}) {
    name = GetExtendedProperty(QString::fromLatin1(key));
    if (!name.isEmpty()) break;
  }
  if (name.isEmpty()) {
    for (const char* key : {"Current Catalog", "Location", "Data Source", "Server Name"}) {
      name = GetProviderProperty(QString::fromLatin1(key));
      if (!name.isEmpty()) break;
    }
  }
  if (IsFirebird()) {
    const qsizetype colon = name.indexOf(u':');
    if (colon >= 0) name = name.mid(colon + 1);
  }
  return name;
}

bool TCorvaneConnection::SupportsTransactions() const {
  return GetProviderProperty(QStringLiteral("Transaction DDL")).toInt() != 0;
}

bool TCorvaneConnection::SupportsDDLTransactions() const {
  const int value = GetProviderProperty(QStringLiteral("Transaction DDL")).toInt();
  return value == 8 || value == 16;
}

void TCorvaneConnection::StartTransaction() {
  if (SupportsTransactions()) TEngADOConnection::StartTransaction();
}

void TCorvaneConnection::Commit() {
  if (SupportsTransactions()) TEngADOConnection::Commit();
}

void TCorvaneConnection::Rollback() {
  if (SupportsTransactions()) TEngADOConnection::Rollback();
}

bool TCorvaneConnection::InTransaction() const {
  return SupportsTransactions() && TEngADOConnection::InTransaction();
}

bool TCorvaneConnection::TrySchema(const TCorvaneSchemaRequest& request) {
  try {
    ForEachSchemaRow(this, request, [](const TCorvaneSchemaRow&) {});
    return true;
  } catch (const Exception&) {
    return false;
  }
}

TEngQueryClass TCorvaneConnection::GetQueryClass() const {
  return TEngQueryClass::Of<TCorvaneQuery>();
}

TEngBatchClass TCorvaneConnection::GetBatchClass() const {
  return TEngBatchClass::Of<TCorvaneEngBatch>();
}

TEngDatasetClass TCorvaneConnection::GetDatasetClass() const {
  return TEngDatasetClass::Of<TCorvaneDataset>();
}

TEngConnectionClass TCorvaneConnection::GetConnectionClass() const {
  return TEngConnectionClass::Of<TCorvaneConnection>();
}

// ---------------------------------------------------------------------------------------------------
// Schema requests

namespace {

// The catalog function of a schema and its arguments from the restrictions, in the rowset's
// order; a restriction the function has no argument for is checked on each row instead
// (filterColumn, filterValue).
struct TCatalogCall {
  TODBCCatalogFunction Function;
  QStringList Arguments;
  QString FilterColumn;
  QString FilterValue;
  // Result columns renamed to the rowset's names.
  std::vector<std::pair<QString, QString>> Renames;
};

TCatalogCall CatalogCall(const TCorvaneSchemaRequest& request) {
  const QStringList& r = request.Restrictions;
  auto args = [&r](std::initializer_list<int> indexes) {
    QStringList list;
    for (int i : indexes) list << Restriction(r, i);
    return list;
  };
  switch (request.Schema) {
    case adSchemaCatalogs:
      return {TODBCCatalogFunction::Tables,
              {QStringLiteral(SQL_ALL_CATALOGS), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")},
              QStringLiteral("TABLE_CAT"),
              Restriction(r, 0),
              {{QStringLiteral("TABLE_CAT"), QStringLiteral("CATALOG_NAME")}}};
    case adSchemaSchemata:
      return {TODBCCatalogFunction::Tables,
              {QStringLiteral(""), QStringLiteral(SQL_ALL_SCHEMAS), QStringLiteral(""), QStringLiteral("")},
              QStringLiteral("TABLE_SCHEM"),
              Restriction(r, 1),
              {{QStringLiteral("TABLE_CAT"), QStringLiteral("CATALOG_NAME")},
               {QStringLiteral("TABLE_SCHEM"), QStringLiteral("SCHEMA_NAME")}}};
    case adSchemaTables:
      return {TODBCCatalogFunction::Tables, args({0, 1, 2, 3}), {}, {}, {}};
    case adSchemaColumns:
      return {TODBCCatalogFunction::Columns, args({0, 1, 2, 3}), {}, {}, {}};
    case adSchemaIndexes:
      // Restrictions: catalog, schema, index name, type, table name.
      return {TODBCCatalogFunction::Statistics,
              args({0, 1, 4}),
              QStringLiteral("INDEX_NAME"),
              Restriction(r, 2),
              {}};
    case adSchemaPrimaryKeys:
      return {TODBCCatalogFunction::PrimaryKeys, args({0, 1, 2}), {}, {}, {}};
    case adSchemaForeignKeys:
      return {TODBCCatalogFunction::ForeignKeys, args({0, 1, 2, 3, 4, 5}), {}, {}, {}};
    case adSchemaProcedures:
      return {TODBCCatalogFunction::Procedures, args({0, 1, 2}), {}, {}, {}};
    case adSchemaProcedureParameters:
      return {TODBCCatalogFunction::ProcedureColumns, args({0, 1, 2, 3}), {}, {}, {}};
    case adSchemaProviderTypes:
      return {TODBCCatalogFunction::TypeInfo, {}, {}, {}, {}};
    default:
      throw EODBCError(
          QStringLiteral("The schema rowset %1 has no ODBC catalog function").arg(request.Schema));
  }
}

}  // namespace

void ForEachSchemaRow(TCorvaneConnection* connection, const TCorvaneSchemaRequest& request,
                      const TCorvaneSchemaRowEvent& callback) {
  if (!callback) return;
  VG_ASSERT(connection, "DBACorvaneConnection: a schema request needs a connection");
  if (!connection->GetConnected())
    throw EInvalidConnectionState(QStringLiteral("The ODBC connection is not open"));
  const TCatalogCall call = CatalogCall(request);
  auto statement = connection->GetComponent()->CreateStatement();
  statement->ExecuteCatalog(call.Function, call.Arguments);
  std::vector<QString> names;
  for (const TODBCColumn& column : statement->Columns()) {
    QString name = column.Name.toUpper();
    for (const auto& [from, to] : call.Renames)
      if (name == from) name = to;
    names.push_back(name);
  }
  TDataRecord values;
  TCorvaneSchemaRow row;
  while (statement->Fetch(values)) {
    row.clear();
    for (size_t i = 0; i < names.size(); ++i) row.insert(names[i], values[i]);
    if (!call.FilterColumn.isEmpty() && !call.FilterValue.isEmpty() &&
        row.value(call.FilterColumn).toString() != call.FilterValue)
      continue;
    callback(row);
  }
}

// ---------------------------------------------------------------------------------------------------
// Dialect by server

TStatementParserClass GetCorvaneStatementParserClass(const TEngConnection* connection) {
  const auto* c = dynamic_cast<const TCorvaneConnection*>(connection);
  if (!c) return TStatementParserClass::Of<TGenericSQLStatementParser>();
  if (c->IsMSSQL() || c->IsMSJet()) return TStatementParserClass::Of<TMsSQLStatementParser>();
  if (c->IsFirebird()) return TStatementParserClass::Of<TFirebirdStatementParser>();
  if (c->IsMySQL()) return TStatementParserClass::Of<TMySQLStatementParser>();
  if (c->IsPostgreSQL()) return TStatementParserClass::Of<TPgSQLStatementParser>();
  if (c->IsOracle()) return TStatementParserClass::Of<TOracleStatementParser>();
  if (c->IsSQLite()) return TStatementParserClass::Of<TSQLiteStatementParser>();
  if (c->IsDB2()) return TStatementParserClass::Of<TDB2StatementParser>();
  return TStatementParserClass::Of<TGenericSQLStatementParser>();
}

TStatementParserClass TCorvaneEngBatch::GetStatementParserClass() const {
  return GetCorvaneStatementParserClass(GetConnection());
}

TGrammarClass TNewCorvaneStatementParser::GetGrammarClass() const {
  // MS SQL Server and Oracle have no classification grammar of their own here: the base one.
  const auto* c = dynamic_cast<const TCorvaneConnection*>(GetConnection());
  if (c && !c->IsMSSQL() && !c->IsMSJet()) {
    if (c->IsFirebird()) return TGrammarClass::Of<TSAFbSqlGrammar>();
    if (c->IsMySQL()) return TGrammarClass::Of<TSAMySQLGrammar>();
    if (c->IsPostgreSQL()) return TGrammarClass::Of<TSAPgSQLGrammar>();
    if (!c->IsOracle() && !c->IsSQLite() && c->IsDB2()) return TGrammarClass::Of<TSADB2Grammar>();
  }
  return TDBACommonStatementParser::GetGrammarClass();
}

TStatementParserClass TNewCorvaneStatementParser::GetSplitterClass() const {
  return GetCorvaneStatementParserClass(GetConnection());
}

void TNewCorvaneStatementParser::ConnectionChanged() {
  TDBACommonStatementParser::ConnectionChanged();
  RecreateGrammar();
}
