#include "DBACorvaneConnection.h"

#include "DB2Grammar.h"
#include "DBAADOEngine.h"
#include "uCorvaneConnectionOptions.h"
#include "uSAFbSQL.h"
#include "uSAMsSQL.h"
#include "uSAMySQL.h"
#include "uSAOracle.h"
#include "uSAPgSQL.h"

#include <QDate>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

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
  add(QStringLiteral("Search Pattern Escape"), odbc->GetInfoText(SQL_SEARCH_PATTERN_ESCAPE));
  add(QStringLiteral("Transaction DDL"), TransactionDDL(odbc->GetInfoInteger(SQL_TXN_CAPABLE, false)));
  add(QStringLiteral("Schema Usage"), odbc->GetInfoInteger(SQL_SCHEMA_USAGE, true));
  add(QStringLiteral("Extended Properties"), odbc->GetCompletedConnectionString());
  for (const auto& [name, value] : ODBCParseConnectionString(odbc->GetCompletedConnectionString()))
    FExtendedProperties << name + u'=' + value;
  ReadDSNProperties();

  // MariaDB's driver answers the foreign-key call (older MySQL drivers did not): probed like any.
  FSupportsForeignKeys =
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
// (filterColumn, filterValue). Exact lists the rowset columns that must equal the restriction of
// that index (pattern arguments match more than the name).
struct TCatalogCall {
  TODBCCatalogFunction Function;
  QStringList Arguments;
  QString FilterColumn;
  QString FilterValue;
  // Result columns renamed to the rowset's names.
  std::vector<std::pair<QString, QString>> Renames;
  std::vector<std::pair<int, QString>> Exact;
};

// The ODBC column names of the catalog functions as the rowset's names.
const std::vector<std::pair<QString, QString>>& TableRenames() {
  static const std::vector<std::pair<QString, QString>> renames = {
      {QStringLiteral("TABLE_CAT"), QStringLiteral("TABLE_CATALOG")},
      {QStringLiteral("TABLE_SCHEM"), QStringLiteral("TABLE_SCHEMA")},
      {QStringLiteral("REMARKS"), QStringLiteral("DESCRIPTION")},
      {QStringLiteral("COLUMN_DEF"), QStringLiteral("COLUMN_DEFAULT")},
      {QStringLiteral("NULLABLE"), QStringLiteral("ODBC_NULLABLE")},
      {QStringLiteral("IS_NULLABLE"), QStringLiteral("ODBC_IS_NULLABLE")},
      {QStringLiteral("NON_UNIQUE"), QStringLiteral("ODBC_NON_UNIQUE")},
      {QStringLiteral("INDEX_QUALIFIER"), QStringLiteral("INDEX_SCHEMA")},
      {QStringLiteral("KEY_SEQ"), QStringLiteral("ORDINAL")},
      {QStringLiteral("PKTABLE_CAT"), QStringLiteral("PK_TABLE_CATALOG")},
      {QStringLiteral("PKTABLE_SCHEM"), QStringLiteral("PK_TABLE_SCHEMA")},
      {QStringLiteral("PKTABLE_NAME"), QStringLiteral("PK_TABLE_NAME")},
      {QStringLiteral("PKCOLUMN_NAME"), QStringLiteral("PK_COLUMN_NAME")},
      {QStringLiteral("FKTABLE_CAT"), QStringLiteral("FK_TABLE_CATALOG")},
      {QStringLiteral("FKTABLE_SCHEM"), QStringLiteral("FK_TABLE_SCHEMA")},
      {QStringLiteral("FKTABLE_NAME"), QStringLiteral("FK_TABLE_NAME")},
      {QStringLiteral("FKCOLUMN_NAME"), QStringLiteral("FK_COLUMN_NAME")},
      {QStringLiteral("UPDATE_RULE"), QStringLiteral("ODBC_UPDATE_RULE")},
      {QStringLiteral("DELETE_RULE"), QStringLiteral("ODBC_DELETE_RULE")},
      {QStringLiteral("PROCEDURE_CAT"), QStringLiteral("PROCEDURE_CATALOG")},
      {QStringLiteral("PROCEDURE_SCHEM"), QStringLiteral("PROCEDURE_SCHEMA")},
      // PostgreSQL's driver names the column so.
      {QStringLiteral("PROCEDUR_SCHEM"), QStringLiteral("PROCEDURE_SCHEMA")},
      {QStringLiteral("COLUMN_TYPE"), QStringLiteral("ODBC_COLUMN_TYPE")},
  };
  return renames;
}

TCatalogCall CatalogCall(const TCorvaneSchemaRequest& request) {
  const QStringList& r = request.Restrictions;
  auto args = [&r](std::initializer_list<int> indexes) {
    QStringList list;
    for (int i : indexes) list << Restriction(r, i);
    return list;
  };
  const auto& renames = TableRenames();
  switch (request.Schema) {
    case adSchemaCatalogs:
      return {TODBCCatalogFunction::Tables,
              {QStringLiteral(SQL_ALL_CATALOGS), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")},
              QStringLiteral("TABLE_CAT"),
              Restriction(r, 0),
              {{QStringLiteral("TABLE_CAT"), QStringLiteral("CATALOG_NAME")}},
              {}};
    case adSchemaSchemata:
      return {TODBCCatalogFunction::Tables,
              {QStringLiteral(""), QStringLiteral(SQL_ALL_SCHEMAS), QStringLiteral(""), QStringLiteral("")},
              QStringLiteral("TABLE_SCHEM"),
              Restriction(r, 1),
              {{QStringLiteral("TABLE_CAT"), QStringLiteral("CATALOG_NAME")},
               {QStringLiteral("TABLE_SCHEM"), QStringLiteral("SCHEMA_NAME")}},
              {}};
    case adSchemaTables:
      return {TODBCCatalogFunction::Tables,
              args({0, 1, 2, 3}),
              {},
              {},
              renames,
              {{1, QStringLiteral("TABLE_SCHEMA")}, {2, QStringLiteral("TABLE_NAME")}}};
    case adSchemaColumns:
      return {TODBCCatalogFunction::Columns,
              args({0, 1, 2, 3}),
              {},
              {},
              renames,
              {{1, QStringLiteral("TABLE_SCHEMA")},
               {2, QStringLiteral("TABLE_NAME")},
               {3, QStringLiteral("COLUMN_NAME")}}};
    case adSchemaIndexes:
      // Restrictions: catalog, schema, index name, type, table name.
      return {TODBCCatalogFunction::Statistics,
              args({0, 1, 4}),
              QStringLiteral("INDEX_NAME"),
              Restriction(r, 2),
              renames,
              {}};
    case adSchemaPrimaryKeys:
      return {TODBCCatalogFunction::PrimaryKeys, args({0, 1, 2}), {}, {}, renames, {}};
    case adSchemaForeignKeys:
      return {TODBCCatalogFunction::ForeignKeys, args({0, 1, 2, 3, 4, 5}), {}, {}, renames, {}};
    case adSchemaProcedures:
      return {TODBCCatalogFunction::Procedures,
              args({0, 1, 2}),
              {},
              {},
              renames,
              {{1, QStringLiteral("PROCEDURE_SCHEMA")}, {2, QStringLiteral("PROCEDURE_NAME")}}};
    case adSchemaProcedureParameters:
      return {TODBCCatalogFunction::ProcedureColumns,
              args({0, 1, 2, 3}),
              {},
              {},
              renames,
              {{1, QStringLiteral("PROCEDURE_SCHEMA")},
               {2, QStringLiteral("PROCEDURE_NAME")},
               {3, QStringLiteral("PARAMETER_NAME")}}};
    case adSchemaProviderTypes:
      return {TODBCCatalogFunction::TypeInfo, {}, {}, {}, {}, {}};
    default:
      throw EODBCError(
          QStringLiteral("The schema rowset %1 has no ODBC catalog function").arg(request.Schema));
  }
}

// The arguments of the catalog functions that take patterns (schema, table, routine and column
// names) with the drivers' escape character made a one-character wildcard: MariaDB's driver read a
// table named b\s as the pattern bs and listed none of its columns, and the drivers disagree on
// how an escaped escape reads (psqlODBC takes \\ for two). The rows are matched against the
// names themselves afterwards (TCatalogCall::Exact), as for "_" and "%", which stay wildcards.
void WidenEscapes(int schema, const QString& escape, QStringList& arguments) {
  if (escape.isEmpty()) return;
  int last = 0;
  switch (schema) {
    case adSchemaTables:
    case adSchemaProcedures:
      last = 2;
      break;
    case adSchemaColumns:
    case adSchemaProcedureParameters:
      last = 3;
      break;
    default:
      // The catalog and schema lists pass the special "%" of the call; the key, index and
      // foreign-key calls take names, no patterns.
      return;
  }
  for (int index = 1; index <= last && index < arguments.size(); ++index)
    arguments[index].replace(escape, QString(escape.size(), u'_'));
}

bool IsTextOrBinarySQLType(int type) {
  switch (type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return true;
    default:
      return false;
  }
}

// The foreign-key rule of SQLForeignKeys by its rowset name; NULL stays NULL.
QVariant RuleName(const QVariant& value) {
  if (value.isNull()) return QVariant();
  switch (value.toInt()) {
    case SQL_CASCADE:
      return QStringLiteral("CASCADE");
    case SQL_SET_NULL:
      return QStringLiteral("SET NULL");
    case SQL_SET_DEFAULT:
      return QStringLiteral("SET DEFAULT");
    case SQL_NO_ACTION:
      return QStringLiteral("NO ACTION");
    default:
      return QStringLiteral("RESTRICT");
  }
}

// OLE DB column flags of a column: 0x4 written by the user, 0x10 fixed length, 0x20 nullable and
// 0x40 may be NULL, 0x80 long.
qint64 ColumnFlags(int sqlType, bool nullable) {
  qint64 flags = 0x4;
  if (sqlType == SQL_CHAR || sqlType == SQL_WCHAR || sqlType == SQL_BINARY) flags |= 0x10;
  if (nullable) flags |= 0x20 | 0x40;
  if (sqlType == SQL_LONGVARCHAR || sqlType == SQL_WLONGVARCHAR || sqlType == SQL_LONGVARBINARY)
    flags |= 0x80;
  return flags;
}

// The columns the conversion adds to a rowset, after the catalog function's.
QStringList AddedColumns(int schema) {
  switch (schema) {
    case adSchemaColumns:
      return {QStringLiteral("IS_NULLABLE"),       QStringLiteral("CHARACTER_MAXIMUM_LENGTH"),
              QStringLiteral("NUMERIC_PRECISION"), QStringLiteral("NUMERIC_SCALE"),
              QStringLiteral("COLUMN_FLAGS"),      QStringLiteral("COLUMN_HASDEFAULT")};
    case adSchemaIndexes:
      return {QStringLiteral("UNIQUE"), QStringLiteral("COLLATION")};
    case adSchemaForeignKeys:
      return {QStringLiteral("UPDATE_RULE"), QStringLiteral("DELETE_RULE")};
    case adSchemaProcedureParameters:
      return {QStringLiteral("PARAMETER_NAME"), QStringLiteral("PARAMETER_TYPE"),
              QStringLiteral("CHARACTER_MAXIMUM_LENGTH"), QStringLiteral("NUMERIC_PRECISION"),
              QStringLiteral("NUMERIC_SCALE")};
    default:
      return {};
  }
}

// The type columns of a column's or parameter's row as the rowset has them: the type code, and
// the length of a text or binary type or the precision and scale of any other. Answers the
// row's ODBC SQL type.
int ConvertTypeColumns(TCorvaneSchemaRow& row) {
  const int sqlType = row.value(QStringLiteral("DATA_TYPE")).toInt();
  const bool isUnsigned = row.value(QStringLiteral("TYPE_NAME"))
                              .toString()
                              .contains(QStringLiteral("UNSIGNED"), Qt::CaseInsensitive);
  row.insert(QStringLiteral("DATA_TYPE"), ADOTypeFromSQLType(short(sqlType), isUnsigned));
  const QVariant size = row.value(QStringLiteral("COLUMN_SIZE"));
  if (IsTextOrBinarySQLType(sqlType)) {
    row.insert(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"), size);
  } else {
    row.insert(QStringLiteral("NUMERIC_PRECISION"), size);
    row.insert(QStringLiteral("NUMERIC_SCALE"), row.value(QStringLiteral("DECIMAL_DIGITS")));
  }
  return sqlType;
}

// Fills the added columns of a row from the catalog function's. False for a row that belongs to
// no row of the rowset: the procedure-columns call also lists the columns of a routine's result,
// which are no parameters.
bool ConvertRow(int schema, TCorvaneSchemaRow& row) {
  switch (schema) {
    case adSchemaColumns: {
      const int sqlType = ConvertTypeColumns(row);
      const bool nullable = row.value(QStringLiteral("ODBC_NULLABLE")).toInt() != SQL_NO_NULLS;
      row.insert(QStringLiteral("IS_NULLABLE"), nullable);
      row.insert(QStringLiteral("COLUMN_FLAGS"), ColumnFlags(sqlType, nullable));
      row.insert(QStringLiteral("COLUMN_HASDEFAULT"), !row.value(QStringLiteral("COLUMN_DEFAULT")).isNull());
      break;
    }
    case adSchemaIndexes: {
      const QVariant nonUnique = row.value(QStringLiteral("ODBC_NON_UNIQUE"));
      row.insert(QStringLiteral("UNIQUE"),
                 nonUnique.isNull() ? QVariant() : QVariant(nonUnique.toInt() == 0));
      row.insert(QStringLiteral("COLLATION"),
                 row.value(QStringLiteral("ASC_OR_DESC")).toString() == u"D" ? 2 : 1);
      break;
    }
    case adSchemaForeignKeys:
      row.insert(QStringLiteral("UPDATE_RULE"), RuleName(row.value(QStringLiteral("ODBC_UPDATE_RULE"))));
      row.insert(QStringLiteral("DELETE_RULE"), RuleName(row.value(QStringLiteral("ODBC_DELETE_RULE"))));
      break;
    case adSchemaProcedureParameters: {
      if (row.value(QStringLiteral("ODBC_COLUMN_TYPE")).toInt() == SQL_RESULT_COL) return false;
      ConvertTypeColumns(row);
      row.insert(QStringLiteral("PARAMETER_NAME"), row.value(QStringLiteral("COLUMN_NAME")));
      // The rowset's numbering: 1 input, 2 input-output, 3 output, 4 return value.
      int kind = 0;
      switch (row.value(QStringLiteral("ODBC_COLUMN_TYPE")).toInt()) {
        case SQL_PARAM_INPUT:
          kind = 1;
          break;
        case SQL_PARAM_INPUT_OUTPUT:
          kind = 2;
          break;
        case SQL_PARAM_OUTPUT:
          kind = 3;
          break;
        case SQL_RETURN_VALUE:
          kind = 4;
          break;
        default:
          break;
      }
      row.insert(QStringLiteral("PARAMETER_TYPE"), kind);
      break;
    }
    default:
      break;
  }
  return true;
}

bool MeetsConditions(const TCorvaneSchemaRequest& request, const TCatalogCall& call,
                     const TCorvaneSchemaRow& row) {
  if (!call.FilterColumn.isEmpty() && !call.FilterValue.isEmpty() &&
      row.value(call.FilterColumn).toString() != call.FilterValue)
    return false;
  for (const auto& [index, column] : call.Exact) {
    const QString wanted = Restriction(request.Restrictions, index);
    if (!wanted.isEmpty() && row.value(column).toString() != wanted) return false;
  }
  for (const TCorvaneRowCondition& condition : request.Conditions) {
    const QVariant value = row.value(condition.Column);
    if (condition.NotEmpty) {
      if (value.isNull() || value.toString().isEmpty()) return false;
    } else if (!condition.Values.contains(value.toString())) {
      return false;
    }
  }
  return true;
}

// Orders two values of a sort column: NULL first, numbers by value, texts by their characters.
int CompareValues(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return int(b.isNull()) - int(a.isNull()) == 0 ? 0 : (a.isNull() ? -1 : 1);
  bool okA = false, okB = false;
  const qint64 x = a.toLongLong(&okA);
  const qint64 y = b.toLongLong(&okB);
  if (okA && okB && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
    return x < y ? -1 : (x > y ? 1 : 0);
  return a.toString().compare(b.toString());
}

}  // namespace

QString EncodeSchemaRequest(const TCorvaneSchemaRequest& request) {
  QJsonObject object;
  object.insert(QStringLiteral("schema"), request.Schema);
  object.insert(QStringLiteral("restrictions"), QJsonArray::fromStringList(request.Restrictions));
  QJsonArray conditions;
  for (const TCorvaneRowCondition& condition : request.Conditions) {
    QJsonObject c;
    c.insert(QStringLiteral("column"), condition.Column);
    c.insert(QStringLiteral("values"), QJsonArray::fromStringList(condition.Values));
    c.insert(QStringLiteral("notEmpty"), condition.NotEmpty);
    conditions.append(c);
  }
  object.insert(QStringLiteral("conditions"), conditions);
  object.insert(QStringLiteral("sort"), QJsonArray::fromStringList(request.Sort));
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

TCorvaneSchemaRequest DecodeSchemaRequest(const QString& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  const QJsonObject object = document.object();
  if (error.error != QJsonParseError::NoError || !document.isObject() ||
      !object.value(QStringLiteral("schema")).isDouble())
    throw EConvertError(QStringLiteral("Not a schema request: %1").arg(text.left(200)));
  const auto strings = [](const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& item : value.toArray()) list << item.toString();
    return list;
  };
  TCorvaneSchemaRequest request;
  request.Schema = object.value(QStringLiteral("schema")).toInt();
  request.Restrictions = strings(object.value(QStringLiteral("restrictions")));
  for (const QJsonValue& item : object.value(QStringLiteral("conditions")).toArray()) {
    const QJsonObject c = item.toObject();
    request.Conditions.push_back({c.value(QStringLiteral("column")).toString(),
                                  strings(c.value(QStringLiteral("values"))),
                                  c.value(QStringLiteral("notEmpty")).toBool()});
  }
  request.Sort = strings(object.value(QStringLiteral("sort")));
  return request;
}

void ReadSchemaRowset(TCorvaneConnection* connection, const TCorvaneSchemaRequest& request,
                      const std::function<void(const QStringList& columns)>& onColumns,
                      const TCorvaneSchemaRowEvent& onRow) {
  VG_ASSERT(connection, "DBACorvaneConnection: a schema request needs a connection");
  if (!connection->GetConnected())
    throw EInvalidConnectionState(QStringLiteral("The ODBC connection is not open"));
  TCatalogCall call = CatalogCall(request);
  WidenEscapes(request.Schema, connection->GetProviderProperty(QStringLiteral("Search Pattern Escape")),
               call.Arguments);
  auto statement = connection->GetComponent()->CreateStatement();
  statement->ExecuteCatalog(call.Function, call.Arguments);
  std::vector<QString> names;
  QStringList columns;
  for (const TODBCColumn& column : statement->Columns()) {
    QString name = column.Name.toUpper();
    for (const auto& [from, to] : call.Renames)
      if (name == from) {
        name = to;
        break;
      }
    names.push_back(name);
    columns << name;
  }
  for (const QString& added : AddedColumns(request.Schema))
    if (!columns.contains(added)) columns << added;
  if (onColumns) onColumns(columns);
  TDataRecord values;
  TCorvaneSchemaRow row;
  std::vector<TCorvaneSchemaRow> sorted;
  while (statement->Fetch(values)) {
    row.clear();
    for (size_t i = 0; i < names.size(); ++i) row.insert(names[i], values[i]);
    if (!ConvertRow(request.Schema, row) || !MeetsConditions(request, call, row)) continue;
    if (request.Sort.isEmpty())
      onRow(row);
    else
      sorted.push_back(row);
  }
  if (request.Sort.isEmpty()) return;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&request](const TCorvaneSchemaRow& a, const TCorvaneSchemaRow& b) {
                     for (const QString& column : request.Sort) {
                       const int c = CompareValues(a.value(column), b.value(column));
                       if (c != 0) return c < 0;
                     }
                     return false;
                   });
  for (const TCorvaneSchemaRow& each : sorted) onRow(each);
}

void ForEachSchemaRow(TCorvaneConnection* connection, const TCorvaneSchemaRequest& request,
                      const TCorvaneSchemaRowEvent& callback) {
  if (!callback) return;
  ReadSchemaRowset(connection, request, {}, callback);
}

namespace {

// A schema rowset read whole, served row by row to a query.
class TSchemaRowsetCursor : public TEngCursor {
 public:
  bool Fetch(TDataRecord& values) override {
    if (FNext >= FRows.size()) return false;
    values = std::move(FRows[FNext++]);
    return true;
  }
  std::vector<TDataRecord> FRows;
  size_t FNext = 0;
};

TFieldType FieldTypeOf(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      return ftBoolean;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
      return ftInteger;
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return ftLargeint;
    case QMetaType::Double:
      return ftFloat;
    default:
      return ftWideString;
  }
}

}  // namespace

void TCorvaneConnection::ArmSchemaRequest(const QString& text, const TCorvaneSchemaRequest& request) {
  FArmedText = text;
  FArmedRequest = request;
  FArmed = true;
}

namespace {

// The parts of a name as SQL writes it: separated by dots outside quotes; a part quoted with
// "...", `...` or [...] loses its quotes (a doubled closing quote inside stands for one).
QStringList NameParts(const QString& name) {
  QStringList parts;
  QString part;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    const QChar close = c == u'"' ? u'"' : c == u'`' ? u'`' : c == u'[' ? u']' : QChar();
    if (!close.isNull()) {
      for (++i; i < name.size(); ++i) {
        if (name[i] == close) {
          if (i + 1 < name.size() && name[i + 1] == close) {
            part += close;
            ++i;
            continue;
          }
          break;
        }
        part += name[i];
      }
    } else if (c == u'.') {
      parts << part;
      part.clear();
    } else {
      part += c;
    }
  }
  parts << part;
  return parts;
}

}  // namespace

bool ReadProcedureCallText(const QString& text, TCorvaneProcedureCall& call) {
  const QStringList lines = text.split(u'\n');
  const auto line = [&lines](int index) { return lines.value(index).trimmed(); };
  if (lines.size() < 2 || line(0) != u"/*$SPECIAL_SQL$*/" || line(1) != u"/*$EXECUTE_PROCEDURE$*/")
    return false;
  call = TCorvaneProcedureCall();
  call.Name = line(2);
  if (call.Name.isEmpty()) throw EConvertError(QStringLiteral("The routine call names no routine"));
  const QStringList parts = NameParts(call.Name);
  call.NamePart = parts.last();
  if (parts.size() > 1) call.SchemaPart = parts.at(parts.size() - 2);
  for (int i = 3; i < lines.size(); ++i) {
    QString each = lines.at(i);
    if (each.endsWith(u'\r')) each.chop(1);
    const qsizetype at = each.indexOf(u'=');
    if (each.trimmed().isEmpty()) continue;
    if (at <= 0)
      throw EConvertError(QStringLiteral("The line \"%1\" of the call of %2 is no parameter=value line")
                              .arg(each, call.Name));
    call.Values.emplace_back(each.left(at).trimmed(), each.mid(at + 1));
  }
  return true;
}

std::unique_ptr<TEngCursor> TCorvaneConnection::ExecuteCursor(const QString& sql, const TParams* params) {
  TCorvaneProcedureCall call;
  if (!FArmed && ReadProcedureCallText(sql, call)) {
    // The routine's parameters as the driver lists them, in their order.
    TCorvaneSchemaRequest request(adSchemaProcedureParameters,
                                  {QString(), call.SchemaPart, call.NamePart, QString()});
    request.Sort = {QStringLiteral("ORDINAL_POSITION")};
    QStringList names;
    ReadSchemaRowset(this, request, nullptr, [&names](const TCorvaneSchemaRow& row) {
      const int kind = row.value(QStringLiteral("PARAMETER_TYPE")).toInt();
      // Input and input-output parameters take a marker; output ones and the return value none.
      if (kind != 3 && kind != 4) names << row.value(QStringLiteral("PARAMETER_NAME")).toString();
    });
    TParams bound;
    QStringList markers;
    for (qsizetype i = 0; i < names.size(); ++i) {
      const QString marker = QStringLiteral("p%1").arg(i + 1);
      markers << u':' + marker;
      TParam* param = bound.CreateParam(marker, ptInput);
      param->SetDataType(ftWideString);
      for (const auto& [name, value] : call.Values)
        if (name.compare(names.at(i), Qt::CaseInsensitive) == 0) param->SetValue(value);
    }
    // A value for a parameter the routine does not take would otherwise be dropped, and the call
    // run with that parameter NULL.
    for (const auto& [name, value] : call.Values)
      if (!names.contains(name, Qt::CaseInsensitive))
        throw EDatabaseError(
            QStringLiteral("The routine %1 takes no input parameter %2").arg(call.Name, name));
    const QString text = QStringLiteral("{call %1(%2)}").arg(call.Name, markers.join(QStringLiteral(", ")));
    return TEngADOConnection::ExecuteCursor(text, bound.Count() > 0 ? &bound : nullptr);
  }
  if (!FArmed || sql != FArmedText) return TEngADOConnection::ExecuteCursor(sql, params);
  FArmed = false;
  auto cursor = std::make_unique<TSchemaRowsetCursor>();
  QStringList columns;
  ReadSchemaRowset(
      this, FArmedRequest, [&columns](const QStringList& names) { columns = names; },
      [&cursor, &columns](const TCorvaneSchemaRow& row) {
        TDataRecord record(size_t(columns.size()));
        for (qsizetype i = 0; i < columns.size(); ++i) record[size_t(i)] = row.value(columns[i]);
        cursor->FRows.push_back(std::move(record));
      });
  for (qsizetype i = 0; i < columns.size(); ++i) {
    TFieldType type = ftWideString;
    for (const TDataRecord& record : cursor->FRows)
      if (!record[size_t(i)].isNull()) {
        type = FieldTypeOf(record[size_t(i)]);
        break;
      }
    cursor->Columns.emplace_back(columns[i], type);
  }
  return cursor;
}

void TCorvaneDataset::DoOpen() {
  // A new result takes the master's row anew (a cursor may come back at a freed one's address).
  FLinkCursor = nullptr;
  TCorvaneProcedureCall call;
  if (!ReadProcedureCallText(SQL(), call)) {
    TEngADODataset::DoOpen();
    return;
  }
  try {
    TEngADODataset::DoOpen();
  } catch (const Exception& error) {
    if (!IsNoResultSetError(error)) throw;
  }
}

namespace {

QStringList FieldNameList(const QString& value) {
  QStringList names;
  for (const QString& name : value.split(u';', Qt::SkipEmptyParts)) names << name.trimmed();
  return names;
}

// A number's text without sign noise, leading zeros, trailing fraction zeros or exponent ("-0.50",
// "-00.5" and "-5e-1" alike); empty for a text that is no decimal number. Exponents beyond what a
// double can carry are no number here, so a hostile text cannot make a huge string.
QString CanonicalDecimalText(const QString& text) {
  static const QRegularExpression number(
      QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d{1,3}))?$"));
  const QRegularExpressionMatch match = number.match(text.trimmed());
  if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty())) return QString();
  const int exponent = match.captured(4).isEmpty() ? 0 : match.captured(4).toInt();
  if (exponent > 400 || exponent < -400) return QString();
  // All digits with the point after the first `point` of them.
  QString digits = match.captured(2) + match.captured(3);
  qsizetype point = match.captured(2).size() + exponent;
  if (point < 0) {
    digits.prepend(QString(-point, QLatin1Char('0')));
    point = 0;
  }
  if (point > digits.size()) digits.append(QString(point - digits.size(), QLatin1Char('0')));
  QString whole = digits.left(point);
  QString fraction = digits.mid(point);
  while (whole.size() > 1 && whole.front() == QLatin1Char('0')) whole.remove(0, 1);
  if (whole.isEmpty()) whole = QStringLiteral("0");
  while (!fraction.isEmpty() && fraction.back() == QLatin1Char('0')) fraction.chop(1);
  const bool zero = whole == QLatin1String("0") && fraction.isEmpty();
  QString result = match.captured(1) == QLatin1String("-") && !zero ? QStringLiteral("-") : QString();
  result += whole;
  if (!fraction.isEmpty()) result += QLatin1Char('.') + fraction;
  return result;
}

bool IsNumber(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

// A value as the text a server would compare it by: a truth value as 1 or 0. (Times and
// timestamps arrive as the driver's text; dates as dates, in ISO form.)
QString LinkText(const QVariant& value) {
  if (value.metaType().id() == QMetaType::Bool)
    return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  return value.toString();
}

// A date's text in ISO form when the text is just a date; empty otherwise (a date is not linked
// to a text that carries a time as well).
QString CanonicalDateText(const QString& text) {
  const QString iso = text.trimmed();
  const QDate value = iso.size() == 10 ? QDate::fromString(iso, Qt::ISODate) : QDate();
  return value.isValid() ? value.toString(Qt::ISODate) : QString();
}

// Whether a detail row's value links to the master's. The two columns need not share a type
// (an integer key against a text or decimal column read as text, a truth value against 1, a
// date against its text): values the server would join are equal here too; QVariant's own
// comparison calls them different and the detail would show no rows.
bool LinkedValuesEqual(const QVariant& detail, const QVariant& master) {
  if (detail.metaType() == master.metaType()) return detail == master;
  if (IsNumber(detail) && IsNumber(master))
    return QVariant::compare(detail, master) == QPartialOrdering::Equivalent;
  const QString detailText = LinkText(detail);
  const QString masterText = LinkText(master);
  if (detail.metaType().id() == QMetaType::QDate || master.metaType().id() == QMetaType::QDate) {
    const QString detailDate = CanonicalDateText(detailText);
    return !detailDate.isEmpty() && detailDate == CanonicalDateText(masterText);
  }
  const QString detailNumber = CanonicalDecimalText(detailText);
  const QString masterNumber = CanonicalDecimalText(masterText);
  if (!detailNumber.isEmpty() && !masterNumber.isEmpty()) return detailNumber == masterNumber;
  return detailText == masterText;
}

}  // namespace

void TCorvaneDataset::SetMasterFields(const QString& value) {
  FMasterFields = FieldNameList(value);
}

void TCorvaneDataset::SetLinkedFields(const QString& value) {
  FLinkedFields = FieldNameList(value);
}

bool TCorvaneDataset::FetchRow(TEngCursor& cursor, TDataRecord& values) {
  if (!FMasterSource || FMasterFields.isEmpty()) return TEngADODataset::FetchRow(cursor, values);
  if (FLinkCursor != &cursor) {
    // The column of each linked field, and the master's value it must equal, once per result.
    FLinkCursor = nullptr;
    FLinks.clear();
    for (qsizetype i = 0; i < FMasterFields.size(); ++i) {
      const QString linked = FLinkedFields.value(i, FMasterFields.at(i));
      size_t column = cursor.Columns.size();
      for (size_t c = 0; c < cursor.Columns.size(); ++c)
        if (cursor.Columns[c].Name.compare(linked, Qt::CaseInsensitive) == 0) {
          column = c;
          break;
        }
      if (column == cursor.Columns.size())
        throw EDatabaseError(
            QStringLiteral("The detail rows have no field %1 to link to the master").arg(linked));
      FLinks.emplace_back(column, FMasterSource->FieldByName(FMasterFields.at(i))->Value());
    }
    FLinkCursor = &cursor;
  }
  while (TEngADODataset::FetchRow(cursor, values)) {
    bool accepted = true;
    for (const auto& [column, master] : FLinks)
      if (values[column].isNull() || master.isNull() || !LinkedValuesEqual(values[column], master)) {
        accepted = false;
        break;
      }
    if (accepted) return true;
  }
  return false;
}

void TCorvaneQuery::SetSchemaRequest(const TCorvaneSchemaRequest& request) {
  FSchemaRequest = request;
  FHasSchemaRequest = true;
  SetSQL(EncodeSchemaRequest(request));
}

void TCorvaneQuery::DoOpen() {
  auto* connection = dynamic_cast<TCorvaneConnection*>(GetConnection());
  if (!FHasSchemaRequest || !connection) {
    TEngADOQuery::DoOpen();
    return;
  }
  connection->ArmSchemaRequest(SQL(), FSchemaRequest);
  try {
    TEngADOQuery::DoOpen();
  } catch (...) {
    connection->DisarmSchemaRequest();
    throw;
  }
  connection->DisarmSchemaRequest();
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
  // First match wins, as the splitter is chosen; a SQLite source keeps the base grammar.
  const auto* c = dynamic_cast<const TCorvaneConnection*>(GetConnection());
  if (c) {
    if (c->IsMSSQL() || c->IsMSJet()) return TGrammarClass::Of<TSAMsSQLGrammar>();
    if (c->IsFirebird()) return TGrammarClass::Of<TSAFbSqlGrammar>();
    if (c->IsMySQL()) return TGrammarClass::Of<TSAMySQLGrammar>();
    if (c->IsPostgreSQL()) return TGrammarClass::Of<TSAPgSQLGrammar>();
    if (c->IsOracle()) return TGrammarClass::Of<TSAOracleGrammar>();
    if (!c->IsSQLite() && c->IsDB2()) return TGrammarClass::Of<TSADB2Grammar>();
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
