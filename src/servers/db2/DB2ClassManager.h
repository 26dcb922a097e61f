#pragma once
// The abstract factory of the DB2 server kind (TDB2ClassManager). Start-up hands its class to the
// run procedure, and the comparison makes it the current class manager whenever it works on the
// target side; from then on the framework obtains every DB2-specific class from it: the engine
// classes (DB2Connection.h), the host (DB2Host.h), the database and server (DB2Database.h), the
// catalog query manager and loader, the object classes (DB2Objects.h), the data type, the grammar
// and statement parsers (DB2Grammar.h), the DML generator (DB2ExtractImp.h), the dialect's word
// lists (DB2Dialect.h) and the sample script of the editor options. Beside it stand the DB2
// dictionary of terms (TDB2Dictionary) and the DB2 connection-profile settings (TDB2ConnectInfo,
// TDB2ConnectItem).
//
//   auto manager = CreateClassManager(TDB2ClassManager::ClassRef());
//   SetCurrentClassManager(manager.get());
//   TOwned<TMetaDatabase> database = manager->ClassMethods()->CreateDatabase();
//
// Contract: every answer is class-level; the manager holds no state of its own. Object kinds whose
// DB2 classes are not built yet answer the framework's classes.
//
// Threads: class operations without state, callable from any thread. Secrets: none.

#include "DBAConnectInfo.h"
#include "DBACoreClassManager.h"
#include "XSLTBuilders.h"
#include "DBACoreDictionary.h"
#include "DBACoreEngine.h"

class TDB2ClassManager : public TDBACoreClassManager {
 public:
  struct TClassMethods : TDBACoreClassManager::TClassMethods {
    void GetServerKindId(QString& id) const override { id = QStringLiteral("db2"); }
    std::unique_ptr<TUpdatableViewXSLTBuilder> CreateUpdatableViewXSLTBuilder() const override {
      return CreateDB2UpdatableViewXSLTBuilder();
    }
    std::unique_ptr<TDMLProcedureXSLTBuilder> CreateDMLProcedureXSLTBuilder() const override {
      return CreateDB2DMLProcedureXSLTBuilder();
    }

    // Infrastructure classes
    TVGObjectClass GetSQLMetadataLoaderClass() const override;
    TVGObjectClass GetHostClass() const override;
    TEngConnectionClass GetConnectionClass() const override;
    TEngSQLMonitorClass GetSQLMonitorClass() const override;
    TFormatterEngineClass GetFormatterEngineClass(TObject* context) const override;
    TDBAStatementParserClass GetDBAStatementParserClass() const override;
    TCustomObjectPropertiesClass GetConstraintClass(TVGObjectClass ownerClass) const override;
    // None without a parameter class; input or result for function parameters, input only for
    // method parameters, the framework's scope for every other parameter class.
    TCustomObjectPropertiesClass GetParamScopeClass(TVGObjectClass parameterClass) const override;
    TCustomObjectPropertiesClass GetObjectPropertiesClass() const override;
    TDBACoreDictionaryClass GetDictionaryClass() const override;
    TConnectInfoClass GetConnectInfoClass() const override;
    TVGObjectClass GetForeignKeyReferencesClass(TMetaObject* table) const override;
    TConnectionOptionsClass GetConnectionOptionsClass() const override;
    TDBACoreQueryManagerClass GetQueryManagerClass() const override;

    // Metadata object classes
    TVGObjectClass GetServerClass() const override;
    TVGObjectClass GetDatabaseClass() const override;
    TVGObjectClass GetNameSpaceClass() const override;
    TVGObjectClass GetCastClass() const override;
    TVGObjectClass GetTableClass() const override;
    TVGObjectClass GetFieldClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetIndexClass() const override;
    TVGObjectClass GetIndexPartClass() const override;
    TVGObjectClass GetIndexPartsClass() const override;
    TVGObjectClass GetTriggerClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetForeignKeyClass() const override;
    TVGObjectClass GetForeignKeyPartClass() const override;
    TVGObjectClass GetCheckClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetViewClass() const override;
    TDataContainerImpClass GetDataContainerImpClass(TMetaObject* object) const override;
    TVGObjectClass GetDomainClass() const override;
    TVGObjectClass GetProcedureClass() const override;
    TVGObjectClass GetFunctionClass() const override;
    // By the owner's class, methods first (a method is a kind of function), then procedures, then
    // functions; none for any other owner.
    TVGObjectClass GetParameterClass(TVGObjectClass ownerClass = {}) const override;
    // The parameter list of a method, procedure or function; the framework's otherwise.
    TVGObjectClass GetParametersClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetGeneratorClass() const override;
    TVGObjectClass GetSynonymClass() const override;
    TVGObjectClass GetUserClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetGroupClass(TVGObjectClass ownerClass = {}) const override;
    // TDB2Grant.
    TVGObjectClass GetGrantClass() const override;
    TVGObjectClass GetTableSpaceClass() const override;
    TVGObjectClass GetDomainsClass() const override;
    TVGObjectClass GetGeneratorsClass() const override;
    TVGObjectClass GetSynonymsClass() const override;
    TVGObjectClass GetUsersClass(TMetaObject* owner = nullptr) const override;
    TVGObjectClass GetGroupsClass(TVGObjectClass ownerClass = {}) const override;
    // TDB2RefreshDependenciesStrategy.
    TRefreshDependenciesStrategyClass GetRefreshDependenciesStrategyClass() const override;
    TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass ownerClass) const override;

    // Data and texts
    TExtractImpClass GetExtractImpClass(TEngConnection* connection, bool flag) const override;
    void GetSQLDialectName(QString& name) const override { name = QStringLiteral("sqlDB2"); }
    void GetSampleSQL(QString& text) const override;
    // Adds the schema class.
    void GetDatabaseObjectClasses(TVGClassList& classes) const override;

    // Flags and names
    // The database list is the local database directory, read without connecting.
    bool IsConnectionNeededForDatabaseList() const override { return false; }
    void GetServerDisplayName(QString& name) const override { name = QStringLiteral("DB2"); }
    void GetReservedWords(QString& text) const override;
    void GetDataTypeNames(QString& text) const override;
    void GetFunctionNames(QString& text) const override;
    TStatementParserClass GetStatementParserClass(TEngConnection* connection) const override;
  };
  VG_CLASS_MANAGER(TDB2ClassManager, TDBACoreClassManager)
};

// The DB2 words of the user interface: the node above DB2 servers is a database group.
class TDB2Dictionary : public TDBACoreDictionary {
  VG_CLASS(TDB2Dictionary, TDBACoreDictionary)
 public:
  // The localized "langDatabaseGroup", "Database group" without a language file.
  void GetHostTerm(QString& text) const override;
};

// The settings of one DB2 profile connection: new object names are upper-cased (DB2 folds unquoted
// names to upper case), and the catalog is read with or without uncommitted read.
class TDB2ConnectItem : public TConnectItem {
  Q_OBJECT
  Q_PROPERTY(bool UseUncommittedRead MEMBER UseUncommittedRead)
  VG_CLASS(TDB2ConnectItem, TConnectItem)
 public:
  using TConnectItem::TConnectItem;
  // The base settings, and UseUncommittedRead from another DB2 item.
  void Assign(const TPersistent* source) override;
  // The base reset, then upper-cased new names and no uncommitted read.
  void Reset(int a, int b) override;

  bool UseUncommittedRead = false;
};

class TDB2ConnectInfo : public TConnectInfo {
  VG_CLASS(TDB2ConnectInfo, TConnectInfo)
 public:
  using TConnectInfo::TConnectInfo;
  TConnectItemClass GetItemClass() const override;
};

// A DB2 cast: the framework's cast as it is.
class TDB2Cast : public TMetaCast {
  VG_OBJECT(TDB2Cast, TMetaCast)
 public:
  using TMetaCast::TMetaCast;
};
