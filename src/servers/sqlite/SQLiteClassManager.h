#pragma once
// The abstract factory of the SQLite server kind (TSQLiteClassManager): the server environment
// selects it by the server-kind name "SQLite", and from then on the framework obtains every
// SQLite-specific class from it: the engine classes (DBASQLiteConnection), the host, options,
// database, schema and object classes, the catalog queries, the formatter and statement parser,
// the dialect's word lists and help topics. SQLite databases are files: there are no schemas, no
// database lists and no comments. All answers are class-level; the manager holds no state.
// Kinds whose SQLite classes are not built answer the framework's base classes.
//
// The small classes it hands out that belong to no object kind live here too: the dictionary
// (the level above databases is a "Database group"), the identifier manager (double and single
// quotes), the connect info whose items allow foreign keys by default, and the statement parser
// that splits SQLite scripts.

#include "DBACoreClassManager.h"
#include "XSLTBuilders.h"
#include "DBAStatementParser.h"

class TSQLiteClassManager : public TDBACoreClassManager {
 public:
  struct TClassMethods : TDBACoreClassManager::TClassMethods {
    void GetServerKindId(QString& id) const override { id = QStringLiteral("sqlite"); }
    // The view with INSTEAD OF triggers that write through to the table; no DML procedures.
    std::unique_ptr<TUpdatableViewXSLTBuilder> CreateUpdatableViewXSLTBuilder() const override {
      return CreateSQLiteUpdatableViewXSLTBuilder();
    }
    std::unique_ptr<TDMLProcedureXSLTBuilder> CreateDMLProcedureXSLTBuilder() const override { return nullptr; }
    TVGObjectClass GetHostClass() const override;
    TEngConnectionClass GetConnectionClass() const override;
    TEngSQLMonitorClass GetSQLMonitorClass() const override;
    TFormatterEngineClass GetFormatterEngineClass(TObject* context) const override;
    TDBAStatementParserClass GetDBAStatementParserClass() const override;
    // The page of the SQLite documentation for an object kind; the text unchanged for others.
    void GetHelpTopic(int topicIndex, int version, QString& topic) const override;
    TCustomObjectPropertiesClass GetTriggerTypeClass(TMetaObject* trigger) const override;
    TDBACoreDictionaryClass GetDictionaryClass() const override;
    TConnectInfoClass GetConnectInfoClass() const override;
    TDBACoreIdentManagerClass GetIdentManagerClass() const override;
    TDatabaseAliasBuilderClass GetDatabaseAliasBuilderClass() const override;
    bool IsFormatterEngineAvailable() const override { return true; }
    TConnectionOptionsClass GetConnectionOptionsClass() const override;
    TDBACoreQueryManagerClass GetQueryManagerClass() const override;
    TVGObjectClass GetServerClass() const override;
    TVGObjectClass GetDatabaseClass() const override;
    TVGObjectClass GetNameSpaceClass() const override;
    TVGObjectClass GetTableClass() const override;
    TVGObjectClass GetFieldClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetIndexClass() const override;
    TVGObjectClass GetIndexPartClass() const override;
    TVGObjectClass GetTriggerClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetForeignKeyClass() const override;
    TVGObjectClass GetForeignKeyPartClass() const override;
    TVGObjectClass GetCheckClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetViewClass() const override;
    TVGObjectClass GetUserClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetFieldsClass() const override;
    TVGObjectClass GetIndexPartsClass() const override;
    TVGObjectClass GetTriggersClass() const override;
    TVGObjectClass GetForeignKeysClass() const override;
    TVGObjectClass GetChecksClass() const override;
    TVGObjectClass GetForeignKeyPartsClass() const override;
    TVGObjectClass GetUsersClass(TMetaObject* owner) const override;
    TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass ownerClass) const override;
    void GetSQLDialectName(QString& name) const override { name = QStringLiteral("sqlSQLite"); }
    void GetSampleSQL(QString& text) const override;
    // The database, its tables and its views.
    void GetDatabaseObjectClasses(TVGClassList& classes) const override;
    void GetHelpFileName(int, QString& fileName) const override { fileName = QStringLiteral("SQLite.chm"); }
    bool CanFormatSQL() const override { return true; }
    bool CanListDatabases() const override { return false; }
    bool IsFileDatabase() const override { return true; }
    bool CanHaveComment(TVGObjectClass) const override { return false; }
    bool DefaultIncludeOwnershipSQL() const override { return false; }
    bool DefaultIncludeCommentSQL() const override { return false; }
    bool DefaultIncludePermissionsSQL() const override { return false; }
    bool SupportsSchemas() const override { return false; }
    void GetServerDisplayName(QString& name) const override { name = QStringLiteral("SQLite"); }
    // A field's undo state keeps the SQLite column settings.
    TVGObjectKeeperClass GetKeeperClass(TObject* object) const override;
    void GetReservedWords(QString& text) const override;
    void GetDataTypeNames(QString& text) const override;
    void GetFunctionNames(QString& text) const override;
    TStatementParserClass GetStatementParserClass(TEngConnection* connection) const override;
    TDataContainerImpClass GetDataContainerImpClass(TMetaObject* object) const override;
    // TSlExtractImp.
    TExtractImpClass GetExtractImpClass(TEngConnection* connection, bool flag) const override;
  };
  VG_CLASS_MANAGER(TSQLiteClassManager, TDBACoreClassManager)
};

// The object tree's words: the level above databases is a database group.
class TSlDictionary : public TDBACoreDictionary {
  VG_CLASS(TSlDictionary, TDBACoreDictionary)
 public:
  // "Database group".
  void GetHostTerm(QString& text) const override;
  void GetServerTerm(QString& text) const override { GetHostTerm(text); }
  // "Database groups".
  void GetServersTerm(QString& text) const override;
};

// Double and single quotes both delimit SQLite identifiers.
class TSlIdentManager : public TDBACoreIdentManager {
  VG_CLASS(TSlIdentManager, TDBACoreIdentManager)
 public:
  void GetQuoteChars(TCharSet& chars) const override;
};

// A profile connection of an SQLite database: whether foreign keys are allowed (on for a new one).
// The storage formats are those of the connection options.
class TSlConnectItem : public TConnectItem {
  Q_OBJECT
  VG_CLASS(TSlConnectItem, TConnectItem)
 public:
  using TConnectItem::TConnectItem;
  void Assign(const TPersistent* source) override;
  void Reset(int a, int b) override;
  bool AllowForeignKeys = true;
};

class TSlConnectInfo : public TConnectInfo {
  VG_CLASS(TSlConnectInfo, TConnectInfo)
 public:
  using TConnectInfo::TConnectInfo;
  TConnectItemClass GetItemClass() const override;
};

// Splits SQLite scripts into typed statements with the SQLite script splitter and grammar.
class TDBASQLiteStatementParser_New : public TDBACommonStatementParser {
  VG_CLASS(TDBASQLiteStatementParser_New, TDBACommonStatementParser)
 public:
  using TDBACommonStatementParser::TDBACommonStatementParser;
  TGrammarClass GetGrammarClass() const override;
  TStatementParserClass GetSplitterClass() const override;
};
