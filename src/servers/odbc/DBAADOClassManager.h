#pragma once
// The abstract factory of the generic ODBC server kind (TADOClassManager): every source whose kind
// is none of the named ones. Besides its own classes (the connection, host, statement parser,
// dictionary, connect info, connection options and data type of DBACorvaneConnection.h,
// DBACorvaneHost.h and DBAADOEngine.h) it routes the dialect-bound classes to the server module of
// the server recognised behind the connection, so that an ODBC source backed by PostgreSQL gets
// PostgreSQL literals and DML:
//
//   server      formatter        DML generator     data container     splitter
//   MySQL       MySQL            MySQL             MySQL (1)          MySQL
//   PostgreSQL  PostgreSQL       PostgreSQL        PostgreSQL         PostgreSQL
//   Firebird    plain            Firebird          Firebird           Firebird
//   DB2         DB2              DB2               DB2                DB2
//   SQLite      plain            SQLite            SQLite (2)         SQLite
//   MS SQL      plain            MS SQL            base               MS SQL
//   Oracle      plain            Oracle            base               Oracle
//   other       plain            base              base               generic
//
// ("plain" is the formatter of the plain ODBC dialect, TAdoSQLFormatterEngine; (1) and (2) are the
// server's data container, reading for the comparison what that server's ODBC driver reads
// otherwise than its own client: MySQLODBCDataContainerImp.h, SQLiteODBCDataContainerImp.h; MS SQL
// Server, Oracle and MaxDB have no formatter or data container of their own in this program.) A
// connection that is no generic one gets the plain answers. The metadata classes of generic sources
// (tables, views, columns, keys and indexes from the catalog functions) are those of
// DBAADOObjects.h.
//
//   auto manager = CreateClassManager(TADOClassManager::ClassRef());
//   auto engine = manager->ClassMethods()->CreateFormatterEngine(connection);
//
// Threads: class operations without state. Secrets: none.

#include "DBACoreClassManager.h"
#include "XSLTBuilders.h"
#include "DBACoreDictionary.h"

class TCorvaneConnection;

class TADOClassManager : public TDBACoreClassManager {
 public:
  struct TClassMethods : TDBACoreClassManager::TClassMethods {
    void GetServerKindId(QString& id) const override { id = QStringLiteral("corvane"); }
    // A generic source: every template empty.
    std::unique_ptr<TUpdatableViewXSLTBuilder> CreateUpdatableViewXSLTBuilder() const override {
      return CreateEmptyUpdatableViewXSLTBuilder();
    }
    std::unique_ptr<TDMLProcedureXSLTBuilder> CreateDMLProcedureXSLTBuilder() const override {
      return CreateEmptyDMLProcedureXSLTBuilder();
    }
    void GetServerDisplayName(QString& name) const override { name = QStringLiteral("Corvane"); }

    TVGObjectClass GetHostClass() const override;
    TEngConnectionClass GetConnectionClass() const override;
    TEngSQLMonitorClass GetSQLMonitorClass() const override;
    TDBAStatementParserClass GetDBAStatementParserClass() const override;
    TDBACoreDictionaryClass GetDictionaryClass() const override;
    TConnectInfoClass GetConnectInfoClass() const override;
    TDBACoreIdentManagerClass GetIdentManagerClass() const override;
    TDatabaseAliasBuilderClass GetDatabaseAliasBuilderClass() const override;
    TConnectionOptionsClass GetConnectionOptionsClass() const override;
    TDBACoreQueryManagerClass GetQueryManagerClass() const override;
    TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass ownerClass) const override;
    void GetDatabaseObjectClasses(TVGClassList& classes) const override;
    // The metadata classes of generic sources (DBAADOObjects.h), read from schema rowsets.
    TVGObjectClass GetSQLMetadataLoaderClass() const override;
    TVGObjectClass GetServerClass() const override;
    TVGObjectClass GetDatabaseClass() const override;
    TVGObjectClass GetNameSpaceClass() const override;
    TVGObjectClass GetNameSpacesClass() const override;
    TVGObjectClass GetTableClass() const override;
    TVGObjectClass GetTablesClass() const override;
    TVGObjectClass GetViewClass() const override;
    TVGObjectClass GetFieldClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetFieldsClass() const override;
    TVGObjectClass GetIndexClass() const override;
    TVGObjectClass GetIndexesClass() const override;
    TVGObjectClass GetIndexPartClass() const override;
    TVGObjectClass GetIndexPartsClass() const override;
    TVGObjectClass GetForeignKeyClass() const override;
    TVGObjectClass GetForeignKeyPartClass() const override;
    TVGObjectClass GetCheckClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetProcedureClass() const override;
    TVGObjectClass GetProceduresClass() const override;
    TVGObjectClass GetParameterClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetParametersClass(TVGObjectClass ownerClass) const override;
    TCustomObjectPropertiesClass GetParamScopeClass(TVGObjectClass parameterClass) const override;

    // By the server behind the connection (the context, or the connection of its database).
    TFormatterEngineClass GetFormatterEngineClass(TObject* context) const override;
    TExtractImpClass GetExtractImpClass(TEngConnection* connection, bool flag) const override;
    TDataContainerImpClass GetDataContainerImpClass(TMetaObject* object) const override;
    TStatementParserClass GetStatementParserClass(TEngConnection* connection) const override;

    bool IsFileDatabase() const override { return true; }
    bool CanListDatabases() const override { return false; }
    bool CanCreateDatabase(TObject*) const override { return false; }
    bool CanDropDatabase() const override { return false; }
    bool IsGenericServerKind() const override { return true; }
    void GetReservedWords(QString& text) const override;
    void GetDataTypeNames(QString& text) const override;
    void GetFunctionNames(QString& text) const override;
    void GetSampleSQL(QString& text) const override;
    // The base answer, then a temporary connection with the options is opened and the text is
    // the database it names; the flag is set for Oracle, DB2 and MaxDB. A connect failure passes
    // to the caller.
    void GetDefaultDatabaseInfo(TConnectionOptions* options, QString& text, bool& flag) const override;
  };
  VG_CLASS_MANAGER(TADOClassManager, TDBACoreClassManager)
};

// The generic connection behind a context: the context itself, or the connection of the host of
// a metadata object's database; null otherwise.
TCorvaneConnection* CorvaneConnectionOf(TObject* context);

// The words of generic sources: the node above them is a database group.
class TADODictionary : public TDBACoreDictionary {
  VG_CLASS(TADODictionary, TDBACoreDictionary)
 public:
  // The localized "langDatabaseGroup", "Database group" without a language file.
  void GetHostTerm(QString& text) const override;
  // The localized "langDatabaseGroups", "Database groups".
  void GetServersTerm(QString& text) const override;
  void GetServerTerm(QString& text) const override { GetHostTerm(text); }
};
