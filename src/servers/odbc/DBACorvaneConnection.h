#pragma once
// The engine connection of the generic ODBC module (TCorvaneConnection) and its query and dataset.
// It opens the ODBC connection string the user typed, then learns what it talks to: the driver's
// answers (SQLGetInfo) become the provider properties ("DBMS Name", "Transaction DDL", "Current
// Catalog", "Data Source", "Server Name", "Extended Properties"), the connection string the driver
// completed becomes the extended properties (its attributes, the password masked), and a named
// data source's odbc.ini entries are added with the prefix "VG_DSN_". From them it recognises the
// server kind (IsMySQL ... GetDBMSKind), whose dialect the class manager then answers. Every
// answer is read once per connect and served from memory.
//
// Catalog reads go through schema requests (TCorvaneSchemaRequest): a schema number of the
// rowset enumeration with its restrictions, run as the matching ODBC catalog function. The
// driver's type list (schema 22) is kept per connect as the provider types (DBAADOEngine.h).
//
//   TCorvaneConnection connection;
//   connection.SetConnectionString("DSN=sales");   // or "DRIVER={...};SERVER=...;DATABASE=..."
//   connection.SetUserName(user); connection.SetPassword(password);
//   connection.Connect();
//   connection.IsPostgreSQL();                     // the server behind the data source
//   ForEachSchemaRow(&connection, {adSchemaTables, {"", "public"}}, [](const TCorvaneSchemaRow& row) {...});
//
// Threads: a connection is used by one thread at a time.
// Secrets: the login and password go to the driver apart from the string, as braced UID and PWD;
// the extended properties carry the completed string with the password masked.

#include "ADOConnection.h"
#include "ADOEngBatch.h"
#include "DBAStatementParser.h"
#include "uStatementParser.h"

#include <QHash>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TADOInternalDataTypes;

// One provider property: its name and value.
struct TNamedProperty {
  QString Name;
  QVariant Value;
};

// The schema numbers of the rowset enumeration that the module asks for; each runs as an ODBC
// catalog function (the check-constraint rowset has none, so asking for it raises).
enum TCorvaneSchema : int {
  adSchemaCatalogs = 1,
  adSchemaColumns = 4,
  adSchemaCheckConstraints = 5,
  adSchemaIndexes = 12,
  adSchemaProcedures = 16,
  adSchemaSchemata = 17,
  adSchemaTables = 20,
  adSchemaProviderTypes = 22,
  adSchemaProcedureParameters = 26,
  adSchemaForeignKeys = 27,
  adSchemaPrimaryKeys = 28,
};

// A condition on the rows of a schema rowset: the column's text equals one of the values exactly,
// or (NotEmpty) the column is neither NULL nor empty.
struct TCorvaneRowCondition {
  QString Column;
  QStringList Values;
  bool NotEmpty = false;
  bool operator==(const TCorvaneRowCondition&) const = default;
};

// A request for a schema rowset: the schema number and its restrictions in the rowset's order
// (a null or empty text restricts nothing), the conditions every row must meet and the columns
// the rows are sorted by. A restriction on a name matches that name exactly (the catalog
// functions take names as search patterns, so "A_B" would also find "AXB": such rows are dropped).
struct TCorvaneSchemaRequest {
  TCorvaneSchemaRequest() = default;
  TCorvaneSchemaRequest(int schema, QStringList restrictions)
      : Schema(schema), Restrictions(std::move(restrictions)) {}
  int Schema = 0;
  QStringList Restrictions;
  std::vector<TCorvaneRowCondition> Conditions;
  QStringList Sort;
  bool operator==(const TCorvaneSchemaRequest&) const = default;
};

// The request as text and back, for the catalog loader, which carries its request as text from
// the query manager to the query. Only the loader of generic sources reads it; a text that is no
// request raises EConvertError naming it.
QString EncodeSchemaRequest(const TCorvaneSchemaRequest& request);
TCorvaneSchemaRequest DecodeSchemaRequest(const QString& text);

// One row of a schema rowset: its columns by name (upper case), NULL as a null QVariant.
using TCorvaneSchemaRow = QHash<QString, QVariant>;
using TCorvaneSchemaRowEvent = std::function<void(const TCorvaneSchemaRow& row)>;

class TCorvaneConnection : public TEngADOConnection {
  VG_CLASS(TCorvaneConnection, TEngADOConnection)
 public:
  explicit TCorvaneConnection(TEngSQLMonitor* monitor = nullptr);
  ~TCorvaneConnection() override;

  // The base assignment (login, password, database ...); from generic options also the
  // connection string and the timeout as the driver's command timeout.
  void AssignOptions(const TConnectionOptions* options) override;
  // The base copy, then the connection string.
  void Assign(const TObject* source) override;

  // The connection string as typed; the driver opens it unchanged.
  const QString& GetCorvaneConnectionString() const { return FConnectionString; }
  void SetConnectionString(const QString& value) { FConnectionString = value; }
  void GetConnectionString(QString& value) const override { value = FConnectionString; }
  void GetProvider(QString& value) const override {
    value = GetProviderProperty(QStringLiteral("DBMS Name"));
  }

  // --- What the driver told at the last connect (empty before it)
  const std::vector<TNamedProperty>& GetProviderProperties() const { return FProviderProperties; }
  // name=value lines of the completed connection string.
  const QStringList& GetExtendedProperties() const { return FExtendedProperties; }
  // The value as text of the first property of that name (case ignored); empty when none.
  QString GetProviderProperty(const QString& name) const;
  // The value of the data source's odbc.ini entry of that name.
  QString GetDSNProperty(const QString& name) const {
    return GetProviderProperty(QStringLiteral("VG_DSN_") + name);
  }
  // The value of the extended property of that name (case ignored); empty when none.
  QString GetExtendedProperty(const QString& name) const;
  // The driver's types, read at every connect; empty before.
  TADOInternalDataTypes* GetProviderTypes() const { return FProviderTypes.get(); }

  bool GetSupportsForeignKeys() const { return FSupportsForeignKeys; }
  bool GetSupportsChecks() const { return FSupportsChecks; }
  bool GetSupportsIndexes() const { return FSupportsIndexes; }
  bool GetSupportsPrimaryKeys() const { return FSupportsPrimaryKeys; }

  // --- The server behind the data source
  // The "DBMS Name", upper-cased, contains the word upper-cased.
  bool IsDBMS(const QString& word) const;
  bool IsMSSQL() const { return IsDBMS(QStringLiteral("Microsoft SQL Server")); }
  bool IsMSJet() const { return IsDBMS(QStringLiteral("MS JET")); }
  bool IsFirebird() const { return IsDBMS(QStringLiteral("FIREBIRD")); }
  // "MySQL" or "MariaDB" in the DBMS name, or "MySQL" (that case) or "MariaDB" in the data
  // source's driver entry.
  bool IsMySQL() const;
  bool IsPostgreSQL() const { return IsDBMS(QStringLiteral("PostgreSQL")); }
  bool IsOracle() const { return IsDBMS(QStringLiteral("Oracle")); }
  bool IsDB2() const { return IsDBMS(QStringLiteral("DB2")); }
  bool IsMaxDB() const { return IsDBMS(QStringLiteral("MaxDB")); }
  // "SQLITE" in the extended property "Driver", else in "DSN", else in the DBMS name.
  bool IsSQLite() const;
  // MS Jet with a ".mdb" or ".accdb" database file.
  bool IsJetFile() const;
  // 4 MS SQL or MS Jet, 3 Firebird, 1 MySQL, 7 MaxDB, 2 PostgreSQL, 5 Oracle, 6 DB2, tested in that
  // order; 0 otherwise (SQLite has no code: callers test IsSQLite).
  int GetDBMSKind() const;

  // The first non-empty of the extended properties "DBName", "Database", "DatabaseName",
  // "DatabaseFile", "SERVERDB", then the provider properties "Current Catalog", "Location",
  // "Data Source", "Server Name"; a Firebird "host:path" gives the path. Empty when not connected.
  QString GetDatabaseName() const;

  // "Transaction DDL" (from SQL_TXN_CAPABLE): 0 none, 1, 2 or 4 transactions without DDL in
  // them, 8 or 16 DDL inside transactions too.
  bool SupportsTransactions() const;
  bool SupportsDDLTransactions() const;
  // Only when the source supports transactions; otherwise nothing happens (a read-only source
  // needs none).
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override;

  // Opens the schema rowset and discards it: true when the driver answers it.
  bool TrySchema(const TCorvaneSchemaRequest& request);
  // The next statement run on the connection whose text is exactly the text reads the request's
  // rowset instead (once; the framework's catalog loader and TCorvaneQuery open rowsets so).
  // Disarm drops a request nobody ran.
  void ArmSchemaRequest(const QString& text, const TCorvaneSchemaRequest& request);
  void DisarmSchemaRequest() { FArmed = false; }
  // The armed rowset, read whole, for the armed text; a marked routine text (below) as the
  // driver's procedure call; else the statement.
  std::unique_ptr<TEngCursor> ExecuteCursor(const QString& sql, const TParams* params) override;

  TEngQueryClass GetQueryClass() const override;
  TEngBatchClass GetBatchClass() const override;
  TEngDatasetClass GetDatasetClass() const override;

 protected:
  void DoAfterConnect() override;
  TEngConnectionClass GetConnectionClass() const override;

 private:
  void ReadProviderProperties();
  void ReadDSNProperties();
  void ReadProviderTypes();

  QString FConnectionString;
  std::vector<TNamedProperty> FProviderProperties;
  QStringList FExtendedProperties;
  std::unique_ptr<TADOInternalDataTypes> FProviderTypes;
  bool FSupportsForeignKeys = false;
  bool FSupportsChecks = false;
  bool FSupportsIndexes = false;
  bool FSupportsPrimaryKeys = true;
  bool FArmed = false;
  QString FArmedText;
  TCorvaneSchemaRequest FArmedRequest;
};

// Runs the schema request on the connection and calls the callback for each row that meets the
// request's conditions, in the request's sort order (else the driver's). The rows carry the
// rowset's column names: the catalog function's columns are renamed and converted to them (a
// column's DATA_TYPE is its type code, IS_NULLABLE a Boolean, an index's UNIQUE a Boolean, a
// foreign key's rules their names ...). Errors of the driver pass to the caller; nothing without a
// callback.
void ForEachSchemaRow(TCorvaneConnection* connection, const TCorvaneSchemaRequest& request,
                      const TCorvaneSchemaRowEvent& callback);
// The same, also naming the rowset's columns in their order before the first row.
void ReadSchemaRowset(TCorvaneConnection* connection, const TCorvaneSchemaRequest& request,
                      const std::function<void(const QStringList& columns)>& onColumns,
                      const TCorvaneSchemaRowEvent& onRow);

// A routine call written as text, which the routine objects of generic sources hand to the SQL
// window and the editors:
//   /*$SPECIAL_SQL$*/
//   /*$EXECUTE_PROCEDURE$*/
//   <routine name, as SQL writes it: quoted, maybe under its schema>
//   <parameter>=<value>          one line per input parameter that has a value
// The connection runs it as the driver's call escape "{call name(?, ...)}" with one marker per
// input and input-output parameter the driver lists for the routine, in their order, each bound
// to its line's value as text (NULL when no line names it): values never become SQL text.
// Output parameters are not bound; their values reach the caller only through a result the
// routine returns.
struct TCorvaneProcedureCall {
  QString Name;
  // The name's parts without their quotes: the schema (empty when not given) and the routine.
  QString SchemaPart;
  QString NamePart;
  // The name=value lines in their order (a later line of the same name wins).
  std::vector<std::pair<QString, QString>> Values;
};
// False for any text that is not such a call; EConvertError for a call text without a name.
bool ReadProcedureCallText(const QString& text, TCorvaneProcedureCall& call);

// The statement splitter of the server behind the connection: the generic one without a
// connection or for an unknown server.
TStatementParserClass GetCorvaneStatementParserClass(const TEngConnection* connection);

// The engine query of generic sources. With a schema request set it reads that rowset instead of
// running a statement; its SQL text is never taken for a request.
class TCorvaneQuery : public TEngADOQuery {
  VG_CLASS(TCorvaneQuery, TEngADOQuery)
 public:
  using TEngADOQuery::TEngADOQuery;
  // The query reads the rowset from now on (its SQL text becomes the request's text).
  void SetSchemaRequest(const TCorvaneSchemaRequest& request);
  void DoOpen() override;

 private:
  TCorvaneSchemaRequest FSchemaRequest;
  bool FHasSchemaRequest = false;
};

// The engine dataset of generic sources: grids and the comparison's ordered SELECT.
class TCorvaneDataset : public TEngADODataset {
  VG_CLASS(TCorvaneDataset, TEngADODataset)
 public:
  using TEngADODataset::TEngADODataset;
  // A routine call (TCorvaneProcedureCall) that returns no rows opens nothing and fails not;
  // every other error, and every error of any other text, passes.
  void DoOpen() override;

  // Master/detail on the client: with a master source set, a row is read only when, for every
  // position, its linked field equals the master's field of that position in the master's row
  // current when the first row was read (fields named ";"-separated; a name the result lacks
  // fails the read with EDatabaseError naming it). Reopen the detail when the master moves: rows
  // read later keep to the same master row.
  TDataSet* GetMasterSource() override { return FMasterSource; }
  void SetMasterSource(TDataSet* value) override { FMasterSource = value; }
  void GetMasterFields(QString& value) override { value = FMasterFields.join(u';'); }
  void SetMasterFields(const QString& value) override;
  void GetLinkedFields(QString& value) override { value = FLinkedFields.join(u';'); }
  void SetLinkedFields(const QString& value) override;
  bool FetchRow(TEngCursor& cursor, TDataRecord& values) override;

 private:
  TDataSet* FMasterSource = nullptr;
  QStringList FMasterFields;
  QStringList FLinkedFields;
  // The linked columns and the master's values, taken at the first row of the cursor they were
  // taken for.
  const TEngCursor* FLinkCursor = nullptr;
  std::vector<std::pair<size_t, QVariant>> FLinks;
};

// The script runner of generic sources: splits with the statement splitter of the server behind
// the connection.
class TCorvaneEngBatch : public TADOEngBatch {
  VG_CLASS(TCorvaneEngBatch, TADOEngBatch)
 public:
  using TADOEngBatch::TADOEngBatch;
  TStatementParserClass GetStatementParserClass() const override;
};

// The framework's statement parser for generic sources: the splitter and classification grammar
// of the server behind the connection, the grammar made again when the connection changes.
class TNewCorvaneStatementParser : public TDBACommonStatementParser {
  VG_CLASS(TNewCorvaneStatementParser, TDBACommonStatementParser)
 public:
  using TDBACommonStatementParser::TDBACommonStatementParser;
  TGrammarClass GetGrammarClass() const override;
  TStatementParserClass GetSplitterClass() const override;
  void ConnectionChanged() override;
};
