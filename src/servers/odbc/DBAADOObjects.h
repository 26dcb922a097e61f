#pragma once
// The metadata model of generic ODBC sources: the database, its schemas, tables, views, columns,
// primary keys, indexes, foreign keys and checks, and the list of what the driver told about
// itself (provider properties). Nothing is read from a catalog by SQL: every list is filled from a
// schema rowset (the driver's catalog functions, DBACorvaneConnection.h) that TDBAADOQueryManager
// asks for, and TADOMetadataLoader hands the loader's query that request instead of SQL text.
// The rowsets carry their names at nesting levels 1 to 4 in these columns:
//
//   schema        SCHEMA_NAME (TABLE_SCHEMA for DB2)
//   table, view   TABLE_NAME, TABLE_SCHEMA, TABLE_CATALOG
//   column        COLUMN_NAME, TABLE_NAME, TABLE_SCHEMA, TABLE_CATALOG
//   primary key   COLUMN_NAME, TABLE_NAME, TABLE_SCHEMA, TABLE_CATALOG (one entry per key column)
//   index         INDEX_NAME, TABLE_NAME, TABLE_SCHEMA; its parts COLUMN_NAME first
//   foreign key   FK_NAME, FK_TABLE_NAME, FK_TABLE_SCHEMA; its parts FK_COLUMN_NAME first
//   check         CONSTRAINT_NAME, TABLE_NAME, TABLE_SCHEMA
//
// Which levels are read in one rowset and which table by table: columns, tables and views in one
// rowset per level (ordered by schema, table and position); indexes always table by table (the
// index call needs a table); on MySQL, PostgreSQL and SQLite also primary and foreign keys. After
// the columns every table reads its primary key; after the index parts a table drops the indexes
// that only repeat its primary key, which stays in the key list and the columns' flags.
//
//   TMetaDatabase* database = manager->ClassMethods()->CreateDatabase();   // a TADODatabase
//   ... connect the host ...
//   database->GetCurrentNameSpace()->FindChildMetaList(TADOTable::ClassRef())->Refresh(rfRows, {});
//
// Threads: the metadata model's (one thread at a time). Secrets: none (the provider properties
// carry the completed connection string with its password masked).

#include "DBACoreEngine.h"
#include "DBACoreIdentManager.h"
#include "MetaConstraints.h"
#include "MetaDatabase.h"
#include "MetaDisplayProperties.h"
#include "MetaEnum.h"
#include "MetaField.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "MetaProcedures.h"
#include "MetaRoutines.h"
#include "MetaServer.h"
#include "MetaTable.h"
#include "SQLMetadataLoader.h"
#include "uDatabaseAliasBuilder.h"

class TCorvaneConnection;
class TADOTable;

class TADOServer : public TMetaServer {
  VG_OBJECT(TADOServer, TMetaServer)
 public:
  using TMetaServer::TMetaServer;
};

// One answer of the driver about itself: its name and value as text.
class TADOProviderProperty : public TSimpleMetaObject {
 public:
  struct TClassMethods : TSimpleMetaObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TADOProviderProperty, TSimpleMetaObject)
 public:
  using TSimpleMetaObject::TSimpleMetaObject;
  QString Value;
  // "name: value".
  void GetDefinition(QString& text) override;
  // A "Name" line and a "Value" line.
  void GetInfoText(QString& text) override;
  bool CanCopy() override { return true; }
};

// The provider properties, rebuilt at every connect; never refreshed from a catalog.
class TADOProviderProperties : public TSimpleMetaObjectList {
 public:
  struct TClassMethods : TSimpleMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TADOProviderProperties, TSimpleMetaObjectList)
 public:
  explicit TADOProviderProperties(TVGObject* parent = nullptr);
  void ExecuteRefresh(TQueryInfoList*, int) override {}
};

class TADODatabase : public TMetaDatabase {
  VG_OBJECT(TADODatabase, TMetaDatabase)
 public:
  // The loader looks up an existing object for every row, also during the first retrieval: the
  // module reads some lists more than once (index rows come once per column).
  explicit TADODatabase(TVGObject* parent = nullptr);
  ~TADODatabase() override;

  // The generic connection of the host; null before one is made.
  TCorvaneConnection* GetCorvaneConnection();
  TADOProviderProperties* GetProviderProperties() const { return FProviderProperties.get(); }

  // The profile's identifier quotes: automatic (by the server behind the source), or the two
  // characters (none: names are never quoted).
  bool AutoQuotes = true;
  QChar OpenQuote;
  QChar CloseQuote;
  // The quote characters in use: those of the server with AutoQuotes, else the profile's.
  QChar GetEffectiveOpenQuote();
  QChar GetEffectiveCloseQuote();
  // Sets the identifier manager's quotes to the effective ones (after a change of the profile's).
  void ApplyQuotes();
  // The profile's switch for foreign-key lookups in data grids: a generic source may report keys
  // it cannot serve well (no index behind them, huge referenced tables), so the user may turn
  // them off.
  bool DataLookups = true;
  bool SupportsDataLookups() override { return DataLookups; }

  // A name needs quoting whenever quoting is on (automatic, or both characters set): a generic
  // source may be case-sensitive, so every name goes to the server exactly as the catalog gave it,
  // also one that starts and ends with the quote character. An empty name needs none.
  bool NeedsQuoting(const QString& name) override;
  // "\r\n//" MaxDB, "\r\nGO" MS SQL Server and Access, "\r\n@" DB2, else ";".
  void GetStatementTerminator(QString& text) override;
  // "CREATE DATABASE <quoted name>" and the terminator.
  void GetDefinition(QString& text) override;
  // "ALTER <kind> <qualified name>\r\n  RENAME TO <quoted new name>;".
  void BuildRenameStatement(TMetaObject* object, QString& text) override;
  // The driver's "Schema Usage" answer is not 0.
  bool HasNameSpaces() override;
  // MySQL folds new names to lower case, Firebird to upper case.
  bool LowerCaseNewNames() override;
  bool UpperCaseNewNames() override;
  // The display names of the driver's types (the server kind has no fixed list).
  void GetDataTypeNames(TWideStrings* strings) override;
  // The base name; when that is empty, the database the source names.
  QString GetFullName(int mode, bool includeParents) override;
  // The base refresh; after indexes also their parts.
  void RefreshChildren(int flags, TVGObjectClass itemClass, TVGObjectClass secondItemClass,
                       const TMetadataFilter& filter) override;

 protected:
  // Names the database after the source, sets the quotes, rebuilds the provider properties, then
  // the base step.
  void AfterConnect() override;

 private:
  TOwned<TADOProviderProperties> FProviderProperties;
};

class TADONameSpace : public TMetaNameSpace {
 public:
  struct TClassMethods : TMetaNameSpace::TClassMethods {
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
    bool ClassHasOwner() const override { return false; }
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TADONameSpace, TMetaNameSpace)
 public:
  explicit TADONameSpace(TVGObject* parent = nullptr);
  bool SupportsViews() override { return true; }
  bool CanRename() override { return IsNew(); }
  // A schema named INFORMATION_SCHEMA (any case) is a system schema.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// The schemas, and the level strategy of loads over all their tables (see the unit's comment).
class TADONamespaces : public TMetaNameSpaces {
  VG_OBJECT(TADONamespaces, TMetaNameSpaces)
 public:
  using TMetaNameSpaces::TMetaNameSpaces;
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

// The tables of one schema, with the same level strategy over them.
class TADOTables : public TMetaTables {
  VG_OBJECT(TADOTables, TMetaTables)
 public:
  using TMetaTables::TMetaTables;
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

class TADOPrimaryKey : public TSimpleMetaObject {
 public:
  struct TClassMethods : TSimpleMetaObject::TClassMethods {
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
    TVGObjectClass GetOwnerClass() const override;
    // A key column shows as a column.
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TADOPrimaryKey, TSimpleMetaObject)
 public:
  using TSimpleMetaObject::TSimpleMetaObject;
};

// The key columns of a table, one entry per column in key order.
class TADOPrimaryKeys : public TSimpleMetaObjectList {
 public:
  struct TClassMethods : TSimpleMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TADOPrimaryKeys, TSimpleMetaObjectList)
 public:
  using TSimpleMetaObjectList::TSimpleMetaObjectList;
};

class TADOTable : public TMetaTable {
 public:
  struct TClassMethods : TMetaTable::TClassMethods {
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TADOTable, TMetaTable)
 public:
  explicit TADOTable(TVGObject* parent = nullptr);
  ~TADOTable() override;

  TADOPrimaryKeys* GetPrimaryKeys() const { return FPrimaryKeys.get(); }
  // The key columns' names in key order.
  QStringList GetPrimaryKeyNames();
  // The connection's capability flags.
  bool SupportsForeignKeys() override;
  bool SupportsChecks() override;
  bool SupportsIndexes() override;
  bool IsScriptableChildList(TVGObjectList* list) override;
  bool CanRename() override { return IsNew(); }
  // System when the type is "SYSTEM TABLE"; on SQLite also "sqlite_sequence".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // Frees every index that is primary or whose columns are exactly the primary key's (in key
  // order, case ignored).
  void DropRedundantIndexes();

  // The table's own rows. On a source recognised as PostgreSQL a plain (or foreign) table is read
  // with ONLY, so that an inheritance parent does not bring its children's rows as its own; a
  // partitioned table holds its rows in its partitions and is read as it is. The driver lists both
  // as tables: the server's catalog tells them apart, asked once per load of the table (an error
  // of that question passes to the caller). Every other source: the table's SQL name.
  QString GetReadTableName();
  using TMetaTable::BuildSelectSQL;
  void BuildSelectSQL(const QStringList& columns, QString& sql, const QString& whereText,
                      const TOrderStrings& orderTerms) override;
  void GetSelectAllSQL(QString& text) override;
  void GetCountSQL(QString& text) override;
  void GetSelectRowRangeSQL(int count, int offset, QString& text) override;
  // Emptying a table empties it alone, as it is read: never an inheritance child's rows.
  void GetDeleteAllSQL(bool truncate, QString& text) override;

 private:
  TOwned<TADOPrimaryKeys> FPrimaryKeys;
  // The name the rows are read by, once asked; empty before.
  QString FReadTableName;
};

class TADOView : public TMetaView {
 public:
  struct TClassMethods : TMetaView::TClassMethods {
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TADOView, TMetaView)
 public:
  using TMetaView::TMetaView;
  bool CanRename() override { return IsNew(); }
  bool CanDuplicate() override { return false; }
  // System when the type is "SYSTEM VIEW".
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TADOField : public TMetaField {
 public:
  struct TClassMethods : TMetaField::TClassMethods {
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
    // The driver's type for the rowset type code of the field's kind and the field's size, by
    // its display name; "<Unknown>" without a generic database or a driver type of that code.
    void GetTypeNameForDatasetField(TMetaDatabase* database, TField* field, QString& text) const override;
  };
  VG_OBJECT(TADOField, TMetaField)
 public:
  using TMetaField::TMetaField;
  // The column flags of the rowset (bit 4: the column is written by the user).
  qint32 ColumnFlags = 0;
  // The type name the driver gave the column ("TYPE_NAME": "bit", "varchar" ...; empty when the
  // rowset has none): the server's own name, where the type code only says how the driver reads it.
  QString DriverTypeName;
  // A loaded column is a key column when its table's key list names it.
  bool IsPrimaryKey() override;
  // Only on MS SQL Server: a key column the user does not write.
  bool IsAutoIncrement() override;
  // A column of exact decimals: its type code says so (DECIMAL, NUMERIC), or the driver's type
  // name does where the code does not (SQLite ODBC reports a DECIMAL(31,0) column as text under
  // the name it was declared with).
  bool IsDeclaredDecimal();
  bool CanRename() override { return IsNew(); }
  // Type, driver type name, flags ("COLUMN_FLAGS", which must be a number), NOT NULL and comment
  // from the row.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// The column lists; a table's list reads the table's primary key after its columns.
class TADOTableFields : public TMetaFields {
  VG_OBJECT(TADOTableFields, TMetaFields)
 public:
  using TMetaFields::TMetaFields;
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

class TADOIndexPart : public TMetaIndexPart {
 public:
  struct TClassMethods : TMetaIndexPart::TClassMethods {
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
  };
  VG_OBJECT(TADOIndexPart, TMetaIndexPart)
 public:
  using TMetaIndexPart::TMetaIndexPart;
  // The sort order from "COLLATION" (2 descending).
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TADOIndex : public TMetaIndex {
 public:
  struct TClassMethods : TMetaIndex::TClassMethods {
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
  };
  VG_OBJECT(TADOIndex, TMetaIndex)
 public:
  using TMetaIndex::TMetaIndex;
  bool CanRename() override { return IsNew(); }
  bool CanDrop() override { return IsNew(); }
  bool CanModify() override { return IsNew(); }

  // "PRIMARY_KEY" (False when absent or NULL); on MySQL the index named PRIMARY.
  bool ReadIsPrimaryFromQuery(TEngQuery* query) override;
  bool ReadIsUniqueConstraintFromQuery(TEngQuery*) override { return false; }
  bool ReadIsUniqueFromQuery(TEngQuery* query) override;
};

class TADOIndexes : public TMetaIndexes {
  VG_OBJECT(TADOIndexes, TMetaIndexes)
 public:
  using TMetaIndexes::TMetaIndexes;
  // The base; an index load reads the parts at once, and after the parts the table drops its
  // redundant indexes.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

class TADOIndexParts : public TMetaIndexParts {
  VG_OBJECT(TADOIndexParts, TMetaIndexParts)
 public:
  using TMetaIndexParts::TMetaIndexParts;
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

class TADOForeignKeyPart : public TMetaForeignKeyPart {
 public:
  struct TClassMethods : TMetaForeignKeyPart::TClassMethods {
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
  };
  VG_OBJECT(TADOForeignKeyPart, TMetaForeignKeyPart)
 public:
  using TMetaForeignKeyPart::TMetaForeignKeyPart;
  // The referenced column from "PK_COLUMN_NAME".
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TADOForeignKey : public TMetaForeignKey {
 public:
  struct TClassMethods : TMetaForeignKey::TClassMethods {
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TADOForeignKey, TMetaForeignKey)
 public:
  using TMetaForeignKey::TMetaForeignKey;
  // SQLite names no keys: "fk_<referenced table>_<table>".
  static QString SQLiteKeyName(TEngQuery* query);
  void ReadNameFromQuery(TEngQuery* query, QString& name) override;
  // Rules and the referenced table (schema-qualified where the source has schemas).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // MySQL: ALTER TABLE ... DROP FOREIGN KEY.
  void GetDropScript(QString& text, bool cascade) override;
};

class TADOCheck : public TMetaCheck {
 public:
  struct TClassMethods : TMetaCheck::TClassMethods {
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
  };
  VG_OBJECT(TADOCheck, TMetaCheck)
 public:
  using TMetaCheck::TMetaCheck;
  // "CHECK_CLAUSE" without one pair of enclosing parentheses.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// ---------------------------------------------------------------------------------------------------
// Routines. No schema lists them (a generic schema keeps tables and views only), but a routine
// the user names reads its parameters from the driver, and its text runs it as a call: the
// dataset of generic sources turns the marked text into the driver's procedure call with the
// values bound (DBACorvaneConnection.h).
//   /*$SPECIAL_SQL$*/
//   /*$EXECUTE_PROCEDURE$*/
//   "schema"."name"
//   a=1                    one line per input parameter with a value

class TADOProcedureDispalayProperties : public TMetaProcedureDisplayProperties {
 public:
  struct TClassMethods : TMetaProcedureDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TADOProcedureDispalayProperties, TMetaProcedureDisplayProperties)
 public:
  using TMetaProcedureDisplayProperties::TMetaProcedureDisplayProperties;
};

class TADOProceduresDispalayProperties : public TMetaProceduresDisplayProperties {
 public:
  struct TClassMethods : TMetaProceduresDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TADOProceduresDispalayProperties, TMetaProceduresDisplayProperties)
 public:
  using TMetaProceduresDisplayProperties::TMetaProceduresDisplayProperties;
};

// The direction of a parameter by the rowset's PARAMETER_TYPE: 2 input-output, 3 output, any
// other value (also one that is no number) input.
class TADOParameterScope : public TMetaParamScope {
  VG_OBJECT(TADOParameterScope, TMetaParamScope)
 public:
  using TMetaParamScope::TMetaParamScope;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The state class of a PARAMETER_TYPE value.
  TVGObjectClass StateOfParameterType(int type);
};

class TADOParameter : public TMetaParameter {
 public:
  struct TClassMethods : TMetaParameter::TClassMethods {
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TADOParameter, TMetaParameter)
 public:
  // The scope and type the class manager gives generic parameters (the base constructor asked
  // before this class existed).
  explicit TADOParameter(TVGObject* parent = nullptr);
  bool CanDrop() override { return IsNew(); }
  // The routine's return value is not one of its parameters.
  bool AcceptQueryRow(TEngQuery* query) override;
};

class TADOParameters : public TMetaParameters {
  VG_OBJECT(TADOParameters, TMetaParameters)
 public:
  using TMetaParameters::TMetaParameters;
  bool CanAcceptItems() override { return IsOwnerNew(); }
};

class TADOProcedure : public TMetaProcedure {
 public:
  struct TClassMethods : TMetaProcedure::TClassMethods {
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
    bool ClassHasOwner() const override { return false; }
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TADOProcedure, TMetaProcedure)
 public:
  // The parameter list the class manager gives generic routines.
  explicit TADOProcedure(TVGObject* parent = nullptr);
  bool HasBody() { return IsNew(); }
  bool CanRename() override { return IsNew(); }
  bool CanDuplicate() override { return false; }
  bool SupportsDependencies() override { return false; }
  bool UsesOwnScriptGenerator() override { return HasBody(); }
  // MS SQL Server's driver names a routine "name;1" (its group number): the name ends before ";".
  void ReadNameFromQuery(TEngQuery* query, QString& name) override;
  // The marked call text (above): the quoted name, then "name=value" for every input or
  // input-output parameter whose value is not NULL.
  void GetExecuteStatement(QString& text) override;
  // The name without MS SQL Server's group number.
  static QString CutGroupNumber(const QString& name, TCorvaneConnection* connection);
};

class TADOProcedures : public TMetaProcedures {
 public:
  struct TClassMethods : TMetaProcedures::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TADOProcedures, TMetaProcedures)
 public:
  using TMetaProcedures::TMetaProcedures;
  bool CanAcceptItems() override { return false; }
  // On MS SQL Server the searched name is cut like the loaded names.
  int IndexOfName(const QString& name) override;
};

// ---------------------------------------------------------------------------------------------------
// Provider properties and primary keys as lists show them

class TADOProviderPropertyDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TADOProviderPropertyDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};

class TADOProviderPropertiesDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TADOProviderPropertiesDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};

// Has the load's query read the query manager's request (its text, decoded) as a schema rowset,
// and finds SQLite's unnamed foreign keys by their composed name.
class TADOMetadataLoader : public TSQLMetadataLoader {
  VG_OBJECT(TADOMetadataLoader, TSQLMetadataLoader)
 public:
  using TSQLMetadataLoader::TSQLMetadataLoader;
  void Load(TQueryInfoList* list, TMetaDatabase* database) override;
  TMetaObject* FindObject(TQueryInfo* info, TEngQuery* query, TMetaObjectList* list) override;
};

// The identifier manager of generic sources, whose quotes the database sets once it knows the
// server behind the source (or the profile's choice).
class TADOIdentManager : public TDBACoreIdentManager {
  VG_CLASS(TADOIdentManager, TDBACoreIdentManager)
 public:
  void SetQuoteChars(QChar open, QChar close) {
    FOpenQuote = open;
    FCloseQuote = close;
  }
};

// The alias of a new generic profile: the database's name alone (there is no host to add).
class TADODatabaseAliasBuilder : public TDatabaseAliasBuilder {
  VG_CLASS(TADODatabaseAliasBuilder, TDatabaseAliasBuilder)
 public:
  using TDatabaseAliasBuilder::TDatabaseAliasBuilder;
  void GetTemplate(QString& templ) const override { templ = QStringLiteral("%DATABASE_NAME%"); }
};

// The rowset type code a dataset field of the kind is carried as (string 200, integer 3, ...);
// 0 for a kind without one.
int ADOTypeOfFieldType(TFieldType type);

// The generic connection of the object's database; null when it has none.
TCorvaneConnection* ADOConnectionOf(TMetaObject* object);
