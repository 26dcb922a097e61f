/*
 * Supplies the classes, word lists and default database name that the program uses for a generic
 * ODBC source. The metadata and connection getters give fixed answers, while the formatter,
 * extractor, data container and statement parser depend on the server found behind a connection.
 * For the first three, CorvaneConnectionOf turns the caller's context into a generic connection,
 * and a null result leads to the plain or base answer. Nothing is cached between calls, so the
 * same context can get another answer once its connection reports another server.
 */
#include "DBAADOClassManager.h"

#include "DB2ExtractImp.h"
#include "DB2Grammar.h"
#include "DB2Tables.h"
#include "DBAADOEngine.h"
#include "DBAADOObjects.h"
#include "DBAADOQueryManager.h"
#include "DBAAdoKeywords.h"
#include "DBACorvaneConnection.h"
#include "DBACorvaneHost.h"
#include "Host.h"
#include "IbFbExtractImp.h"
#include "IbFbSQL.h"
#include "MetaDatabase.h"
#include "MetaObject.h"
#include "MsExtractImp.h"
#include "MyDisplayProperties.h"
#include "MyExtractImp.h"
#include "MySQLODBCDataContainerImp.h"
#include "OraExtractImp.h"
#include "PgExtractImp.h"
#include "PgSQLDataContainerImp.h"
#include "SQLiteODBCDataContainerImp.h"
#include "SlExtractImp.h"
#include "uAdoSQLFormatterEngine.h"
#include "uCorvaneConnectionOptions.h"
#include "uLocalizer.h"
#include "uMSSQLFormatterEngine.h"
#include "uMySQLFormatterEngine.h"
#include "uOracleFormatterEngine.h"
#include "uPgSQLFormatterEngine.h"

using M = TADOClassManager::TClassMethods;

// The context is tried as a connection first, then as a metadata object whose database leads to a
// host and its connection. Each link may be missing, and a host connection of another kind fails
// the cast, so callers must be ready for null. A null context also ends in null, because
// dynamic_cast passes null through.
TCorvaneConnection* CorvaneConnectionOf(TObject* context) {
  if (auto* connection = dynamic_cast<TCorvaneConnection*>(context)) return connection;
  if (auto* object = dynamic_cast<TMetaObject*>(context)) {
    TMetaDatabase* database = object->GetDatabase();
    THost* host = database ? database->GetHost() : nullptr;
    return host ? dynamic_cast<TCorvaneConnection*>(host->GetConnection()) : nullptr;
  }
  return nullptr;
}

TVGObjectClass M::GetHostClass() const {
  return TCorvaneHost::ClassRef();
}

TEngConnectionClass M::GetConnectionClass() const {
  return TEngConnectionClass::Of<TCorvaneConnection>();
}

TEngSQLMonitorClass M::GetSQLMonitorClass() const {
  return TEngSQLMonitorClass::Of<TADOSQLMonitor>();
}

TDBAStatementParserClass M::GetDBAStatementParserClass() const {
  return TDBAStatementParserClass::Of<TNewCorvaneStatementParser>();
}

TDBACoreDictionaryClass M::GetDictionaryClass() const {
  return TDBACoreDictionaryClass::Of<TADODictionary>();
}

TConnectInfoClass M::GetConnectInfoClass() const {
  return TConnectInfoClass::Of<TADOConnectInfo>();
}

TDBACoreIdentManagerClass M::GetIdentManagerClass() const {
  return TDBACoreIdentManagerClass::Of<TADOIdentManager>();
}

TDatabaseAliasBuilderClass M::GetDatabaseAliasBuilderClass() const {
  return TDatabaseAliasBuilderClass::Of<TADODatabaseAliasBuilder>();
}

// This class is identified by its Qt meta-object, not by the ClassRef or Of forms used by the
// neighbouring getters.
TConnectionOptionsClass M::GetConnectionOptionsClass() const {
  return &TADOConnectionOptions::staticMetaObject;
}

TDBACoreQueryManagerClass M::GetQueryManagerClass() const {
  return TDBAADOQueryManager::ClassRef();
}

TVGObjectClass M::GetSQLMetadataLoaderClass() const {
  return TADOMetadataLoader::ClassRef();
}

TVGObjectClass M::GetServerClass() const {
  return TADOServer::ClassRef();
}

TVGObjectClass M::GetDatabaseClass() const {
  return TADODatabase::ClassRef();
}

TVGObjectClass M::GetNameSpaceClass() const {
  return TADONameSpace::ClassRef();
}

TVGObjectClass M::GetNameSpacesClass() const {
  return TADONamespaces::ClassRef();
}

TVGObjectClass M::GetTableClass() const {
  return TADOTable::ClassRef();
}

TVGObjectClass M::GetTablesClass() const {
  return TADOTables::ClassRef();
}

TVGObjectClass M::GetViewClass() const {
  return TADOView::ClassRef();
}

// The owner class is ignored, so columns of tables and of views get the same class. The check,
// parameter, scope and data type getters treat their argument the same way.
TVGObjectClass M::GetFieldClass(TVGObjectClass) const {
  return TADOField::ClassRef();
}

TVGObjectClass M::GetFieldsClass() const {
  return TADOTableFields::ClassRef();
}

TVGObjectClass M::GetIndexClass() const {
  return TADOIndex::ClassRef();
}

TVGObjectClass M::GetIndexesClass() const {
  return TADOIndexes::ClassRef();
}

TVGObjectClass M::GetIndexPartClass() const {
  return TADOIndexPart::ClassRef();
}

TVGObjectClass M::GetIndexPartsClass() const {
  return TADOIndexParts::ClassRef();
}

TVGObjectClass M::GetForeignKeyClass() const {
  return TADOForeignKey::ClassRef();
}

TVGObjectClass M::GetForeignKeyPartClass() const {
  return TADOForeignKeyPart::ClassRef();
}

TVGObjectClass M::GetCheckClass(TVGObjectClass) const {
  return TADOCheck::ClassRef();
}

TVGObjectClass M::GetProcedureClass() const {
  return TADOProcedure::ClassRef();
}

TVGObjectClass M::GetProceduresClass() const {
  return TADOProcedures::ClassRef();
}

TVGObjectClass M::GetParameterClass(TVGObjectClass) const {
  return TADOParameter::ClassRef();
}

TVGObjectClass M::GetParametersClass(TVGObjectClass) const {
  return TADOParameters::ClassRef();
}

TCustomObjectPropertiesClass M::GetParamScopeClass(TVGObjectClass) const {
  return TADOParameterScope::ClassRef();
}

TCustomObjectPropertiesClass M::GetDataTypeClass(TVGObjectClass) const {
  return TADODataType::ClassRef();
}

// Leaves the caller's list as it came: nothing is added and the base version is not called.
void M::GetDatabaseObjectClasses(TVGClassList&) const {}

// Kind 0 is used when no generic connection is found, which sends that case to the default branch
// together with the kinds not listed. Kind 3 has an extractor of its own in GetExtractImpClass but
// gets the plain formatter here.
TFormatterEngineClass M::GetFormatterEngineClass(TObject* context) const {
  const TCorvaneConnection* c = CorvaneConnectionOf(context);
  switch (c ? c->GetDBMSKind() : 0) {
    case 1:
      return TFormatterEngineClass::Of<TMySQLFormatterEngine>();
    case 2:
      return TFormatterEngineClass::Of<TPgSQLFormatterEngine>();
    case 4:
      return TFormatterEngineClass::Of<TMSSQLFormatterEngine>();
    case 5:
      return TFormatterEngineClass::Of<TOracleFormatterEngine>();
    case 6:
      return TFormatterEngineClass::Of<TDB2FormatterEngine>();
    default:
      // Firebird, SQLite, MaxDB and every other server.
      return TFormatterEngineClass::Of<TAdoSQLFormatterEngine>();
  }
}

TExtractImpClass M::GetExtractImpClass(TEngConnection* connection, bool flag) const {
  const TCorvaneConnection* c = CorvaneConnectionOf(connection);
  // SQLite is recognised by its own test before the switch, since none of the numbered cases
  // returns its extractor. Moving this below the switch would make it unreachable, as each branch
  // there returns.
  if (c && c->IsSQLite()) return TExtractImpClass::Of<TSlExtractImp>();
  switch (c ? c->GetDBMSKind() : 0) {
    case 1:
      return TExtractImpClass::Of<TMyExtractImp>();
    case 2:
      return TExtractImpClass::Of<TPgExtractImp>();
    case 3:
      return TExtractImpClass::Of<TIbFbExtractImp>();
    case 4:
      return TExtractImpClass::Of<TMsExtractImp>();
    case 5:
      return TExtractImpClass::Of<TOraExtractImp>();
    case 6:
      return TExtractImpClass::Of<TDB2ExtractImp>();
    default:
      // The base class receives the original connection and flag, not the cast pointer, so it also
      // works for connections that are not generic ones.
      return TDBACoreClassManager::TClassMethods::GetExtractImpClass(connection, flag);
  }
}

TDataContainerImpClass M::GetDataContainerImpClass(TMetaObject* object) const {
  const TCorvaneConnection* c = CorvaneConnectionOf(object);
  // MS SQL Server, Oracle and MaxDB have no data container of their own here: the base one.
  if (c) {
    // The tests run from the outside in, and a server that matches none of the returning branches
    // falls out of the nesting to the base call at the end. For MS SQL Server the second test
    // already skips the rest; Oracle passes the PostgreSQL and SQLite tests first and then leaves
    // the same way.
    if (c->IsMySQL()) return TDataContainerImpClass::Of<TMySQLODBCDataContainerImp>();
    if (!c->IsMSSQL()) {
      if (c->IsPostgreSQL()) return TDataContainerImpClass::Of<TPgSQLDataContainerImp>();
      if (c->IsSQLite()) return TDataContainerImpClass::Of<TSQLiteODBCDataContainerImp>();
      if (!c->IsOracle()) {
        if (c->IsFirebird()) return TDataContainerImpClass::Of<TFirebirdDataContainerImp>();
        if (!c->IsMaxDB() && c->IsDB2()) return TDataContainerImpClass::Of<TDB2DataContainerImp>();
      }
    }
  }
  return TDBACoreClassManager::TClassMethods::GetDataContainerImpClass(object);
}

TStatementParserClass M::GetStatementParserClass(TEngConnection* connection) const {
  return GetCorvaneStatementParserClass(connection);
}

// The list replaces whatever the caller's text held; it is not appended. The type and function
// name getters below do the same.
void M::GetReservedWords(QString& text) const {
  text = AdoReservedWords();
}

void M::GetDataTypeNames(QString& text) const {
  text = AdoDataTypeNames();
}

void M::GetFunctionNames(QString& text) const {
  text = AdoFunctionNames();
}

void M::GetSampleSQL(QString& text) const {
  text = QStringLiteral(
      "/* SQL Sample */\r\nCREATE TABLE country (\r\n  country_id   INTEGER PRIMARY KEY,\r\n  country      "
      "VARCHAR(30) NOT NULL,\r\n  last_update  TIMESTAMP\r\n)");
}

void M::GetDefaultDatabaseInfo(TConnectionOptions* options, QString& text, bool& flag) const {
  // The base answer is fetched first, so text and flag already hold it if Connect throws. After a
  // successful connect both are overwritten.
  TDBACoreClassManager::TClassMethods::GetDefaultDatabaseInfo(options, text, flag);
  // The connection is a local object, so it is destroyed on return and also when an exception
  // leaves the method. Options have to be assigned before Connect, and the database name and
  // server tests are read after it.
  TCorvaneConnection connection;
  connection.AssignOptions(options);
  connection.Connect();
  text = connection.GetDatabaseName();
  flag = connection.IsOracle() || connection.IsDB2() || connection.IsMaxDB();
}

// GetServerTerm in the class forwards to this method, so changing the term here renames both the
// host and the single server.
void TADODictionary::GetHostTerm(QString& text) const {
  text = LocalizeText(QStringLiteral("langDatabaseGroup"), QStringLiteral("Database group"));
}

void TADODictionary::GetServersTerm(QString& text) const {
  text = LocalizeText(QStringLiteral("langDatabaseGroups"), QStringLiteral("Database groups"));
}
