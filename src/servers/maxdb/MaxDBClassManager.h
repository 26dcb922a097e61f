#pragma once
// The abstract factory of the MaxDB server kind (TMaxDBClassManager). The comparison makes it the
// current class manager when a project names "MaxDB" as its source kind; from then on the framework
// obtains every MaxDB-specific class from it: the engine classes (MaxConnection.h), the host, the
// database, server and schema (MaxDatabase.h), the catalog query manager (MaxDBQueryManager.h),
// the table, view, column and data-type classes (MaxTables.h), the data container and the DML
// generator (MaxDataContainer.h), the script parsers and the dialect's word lists. Beside it stand
// the statement parser of the SQL windows (TMaxStatementParser), the MaxDB dictionary of terms and
// the identifier rules.
//
//   auto manager = CreateClassManager(TMaxDBClassManager::ClassRef());
//   SetCurrentClassManager(manager.get());
//   TOwned<TMetaDatabase> database = manager->ClassMethods()->CreateDatabase();
//
// Contract: every answer is class-level; the manager holds no state of its own. Object kinds whose
// MaxDB classes are not built yet answer the framework's classes; no class choice depends on the
// server version.
//
// Threads: class operations without state, callable from any thread. Secrets: none.

#include "DBACoreClassManager.h"
#include "DBACoreDictionary.h"
#include "DBACoreIdentManager.h"
#include "XSLTBuilders.h"
#include "ZStatementParser.h"

class TMaxDBClassManager : public TDBACoreClassManager {
 public:
  struct TClassMethods : TDBACoreClassManager::TClassMethods {
    void GetServerKindId(QString& id) const override { id = QStringLiteral("maxdb"); }
    // None: MaxDB offers no generated DML procedures or updatable-view triggers.
    std::unique_ptr<TUpdatableViewXSLTBuilder> CreateUpdatableViewXSLTBuilder() const override {
      return nullptr;
    }
    std::unique_ptr<TDMLProcedureXSLTBuilder> CreateDMLProcedureXSLTBuilder() const override {
      return nullptr;
    }

    // Infrastructure classes
    TVGObjectClass GetSQLMetadataLoaderClass() const override;
    TVGObjectClass GetHostClass() const override;
    TEngConnectionClass GetConnectionClass() const override;
    TEngSQLMonitorClass GetSQLMonitorClass() const override;
    TDBAStatementParserClass GetDBAStatementParserClass() const override;
    // The MaxDB manual's topic of the kind; "Reference=Manual" for every other kind.
    void GetHelpTopic(int topicIndex, int version, QString& topic) const override;
    TCustomObjectPropertiesClass GetObjectPropertiesClass() const override;
    TDBACoreDictionaryClass GetDictionaryClass() const override;
    TConnectInfoClass GetConnectInfoClass() const override;
    TDBACoreIdentManagerClass GetIdentManagerClass() const override;
    TConnectionOptionsClass GetConnectionOptionsClass() const override;
    TDBACoreQueryManagerClass GetQueryManagerClass() const override;

    // Metadata object classes
    TVGObjectClass GetServerClass() const override;
    TVGObjectClass GetDatabaseClass() const override;
    TVGObjectClass GetNameSpaceClass() const override;
    TVGObjectClass GetTableClass() const override;
    // TMaxViewField for a view's columns, TMaxField otherwise (also without an owner).
    TVGObjectClass GetFieldClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetViewClass() const override;
    TVGObjectClass GetIndexClass() const override;
    TVGObjectClass GetIndexPartClass() const override;
    TVGObjectClass GetIndexesClass() const override;
    TVGObjectClass GetForeignKeyClass() const override;
    TVGObjectClass GetForeignKeyPartClass() const override;
    TVGObjectClass GetCheckClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetDomainClass() const override;
    TVGObjectClass GetSynonymClass() const override;
    TVGObjectClass GetGeneratorClass() const override;
    TVGObjectClass GetGeneratorsClass() const override;
    TVGObjectClass GetSequenceClass() const override;
    TVGObjectClass GetProcedureClass() const override;
    // TMaxFuncParameter for a function's parameters, TMaxProcParameter otherwise.
    TVGObjectClass GetParameterClass(TVGObjectClass ownerClass = {}) const override;
    TCustomObjectPropertiesClass GetParamScopeClass(TVGObjectClass parameterClass) const override;
    TVGObjectClass GetFunctionClass() const override;
    TVGObjectClass GetTriggerClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetSystemTriggerClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetSystemTriggersClass(TVGObjectClass ownerClass = {}) const override;
    // TMaxGroupUser under a group, TMaxUser otherwise.
    TVGObjectClass GetUserClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetGroupClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetUsersClass(TMetaObject* owner = nullptr) const override;
    // TMaxDataType for a column and without an owner; a view column's type comes from its field
    // class (TMaxViewFieldDataType).
    TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass ownerClass) const override;
    TDataContainerImpClass GetDataContainerImpClass(TMetaObject* object) const override;

    // Data and texts
    TExtractImpClass GetExtractImpClass(TEngConnection* connection, bool flag) const override;
    void GetSQLDialectName(QString& name) const override { name = QStringLiteral("sqlMaxDB"); }
    void GetSampleSQL(QString& text) const override;
    // Adds the schema class.
    void GetDatabaseObjectClasses(TVGClassList& classes) const override;
    void GetHelpFileName(int, QString& fileName) const override { fileName = QStringLiteral("MaxDB.chm"); }

    // Flags and names
    bool CanListDatabases() const override { return false; }
    bool CanCreateDatabase(TObject*) const override { return false; }
    bool DefaultIncludeOwnershipSQL() const override { return false; }
    void GetServerDisplayName(QString& name) const override { name = QStringLiteral("MaxDB"); }
    // The data-type keeper for a MaxDB data type (it keeps the code type); else the base answer.
    TVGObjectKeeperClass GetKeeperClass(TObject* object) const override;
    // The 510 reserved words of the MaxDB SQL dialect, comma-separated.
    void GetReservedWords(QString& text) const override;
    void GetDataTypeNames(QString& text) const override;
    void GetFunctionNames(QString& text) const override { text.clear(); }
    // TMaxDBStatementParser: statements end at "//" lines.
    TStatementParserClass GetStatementParserClass(TEngConnection* connection) const override;
  };
  VG_CLASS_MANAGER(TMaxDBClassManager, TDBACoreClassManager)
};

// The parser that splits and classifies scripts for the SQL windows: the MaxDB scanner ("//" ends
// a statement); a statement text whose last character is "/" loses that one character.
class TMaxStatementParser : public TZStatementParser {
  VG_CLASS(TMaxStatementParser, TZStatementParser)
 public:
  using TZStatementParser::TZStatementParser;
  int GetDialect() const override { return sdMaxDB; }
  TMetaStatementClass GetStatementClass() const override;
  void GetNextStatementText(QString& text) override;
};

class TMaxStatement : public TMetaStatement {
  VG_CLASS(TMaxStatement, TMetaStatement)
 public:
  using TMetaStatement::TMetaStatement;
};

// The MaxDB words of the user interface: the base's.
class TMaxDictionary : public TDBACoreDictionary {
  VG_CLASS(TMaxDictionary, TDBACoreDictionary)
 public:
  using TDBACoreDictionary::TDBACoreDictionary;
};

// Identifiers are quoted with the double quote, as in the base.
class TMaxDBIdentManager : public TDBACoreIdentManager {
  VG_CLASS(TMaxDBIdentManager, TDBACoreIdentManager)
 public:
  using TDBACoreIdentManager::TDBACoreIdentManager;
};
