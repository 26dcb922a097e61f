#pragma once
// A small server kind of the tests whose metadata comes from REAL catalogs: tables and their
// columns, read from SQLite (sqlite_master, pragma_table_info) or from PostgreSQL (pg_class,
// pg_namespace, pg_attribute) by the kind's query manager, depending on the engine the database
// is connected to. On PostgreSQL, tables carry their pg_class OID.

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "TestServerKind.h"

class TEngConnection;

// The column data type of a test field, read from the catalog column "DataType".
class TMetaTestFieldProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMetaTestFieldProperties, TCustomMetaObjectProperties)
 public:
  explicit TMetaTestFieldProperties(TVGObject* parent = nullptr);
  void LoadFromQuery(TEngQuery* query, int flags) override;
  TStringObjectProperty* DataType;
};

// The width of a test table, read from the catalog column "Width" when the row has one (a row
// whose width is no number fails to load).
class TMetaTestTableProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMetaTestTableProperties, TCustomMetaObjectProperties)
 public:
  explicit TMetaTestTableProperties(TVGObject* parent = nullptr);
  void LoadFromQuery(TEngQuery* query, int flags) override;
  TIntegerObjectProperty* Width;
};

class TMetaTestFields;
class TMetaTestTables;

class TMetaTestField : public TMetaField {
 public:
  struct TClassMethods : TMetaField::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TMetaTestFieldProperties::ClassRef(); }
    TVGObjectClass GetOwnerClass() const override;
    int GetObjectType() const override { return otField; }
  };
  VG_OBJECT(TMetaTestField, TMetaField)
 public:
  using TMetaField::TMetaField;
  QString GetCatalogType() {
    return static_cast<TMetaTestFieldProperties*>(GetProperties())->DataType->GetValue();
  }
};

class TMetaTestFieldsDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Fields"); }
    QString GetLocalizedTypeName() const override { return QStringLiteral("Fields"); }
    int GetImageIndex(int kind) const override { return kind == ikObject ? 11 : -1; }
  };
  VG_DISPLAY_PROPERTIES(TMetaTestFieldsDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};

class TMetaTestFields : public TMetaFields {
 public:
  struct TClassMethods : TMetaFields::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMetaTestFieldsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TMetaTestFields, TMetaFields)
 public:
  using TMetaFields::TMetaFields;
  // Column order is significant.
  bool IsPositionSignificant() override { return true; }
};

class TMetaTestTable : public TMetaTable {
 public:
  struct TClassMethods : TMetaTable::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    TVGObjectClass GetPropertiesClass() const override { return TMetaTestTableProperties::ClassRef(); }
    int GetObjectType() const override { return otTable; }
    // The columns are loaded with the table.
    void GetChildClasses(TVGClassList& classes, int) const override {
      classes.Add(TMetaTestField::ClassRef());
    }
  };
  VG_OBJECT(TMetaTestTable, TMetaTable)
 public:
  using TMetaTable::TMetaTable;
  // The container's columns (the class manager's TMetaTestFields); null until the table was loaded.
  TMetaTestFields* GetFields() { return static_cast<TMetaTestFields*>(TMetaTable::GetFields()); }
};

class TMetaTestTablesDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Tables"); }
    QString GetLocalizedTypeName() const override { return QStringLiteral("Tables"); }
    int GetImageIndex(int kind) const override { return kind == ikObject ? 10 : -1; }
  };
  VG_DISPLAY_PROPERTIES(TMetaTestTablesDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};

class TMetaTestTables : public TMetaTables {
 public:
  struct TClassMethods : TMetaTables::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMetaTestTablesDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TMetaTestTables, TMetaTables)
 public:
  using TMetaTables::TMetaTables;
};

// The database of the test kind over one engine connection (not owned): SQLite, or PostgreSQL with
// the tables of one schema.
class TMetaTestDatabase : public TMetaDatabase {
 public:
  struct TClassMethods : TMetaDatabase::TClassMethods {
    // Its tables (and their columns) are what the name lists of the database gather.
    void GetChildClasses(TVGClassList& classes, int) const override {
      classes.Add(TMetaTestTable::ClassRef());
    }
  };
  VG_OBJECT(TMetaTestDatabase, TMetaDatabase)
 public:
  enum TEngine { SQLite, PostgreSQL };
  explicit TMetaTestDatabase(TVGObject* parent = nullptr);
  ~TMetaTestDatabase() override;

  void SetConnection(TEngConnection* connection, TEngine engine, const QString& schema = QString());
  TEngConnection* GetCatalogConnection() override { return FConnection; }
  TEngine GetEngine() const { return FEngine; }
  const QString& GetSchema() const { return FSchema; }
  // PostgreSQL tables carry their pg_class OID.
  bool ClassHasOID(TVGObjectClass cls, bool exact) override;
  // Quoted PostgreSQL names keep their letter case; SQLite compares names without regard to it.
  bool IsCaseSensitive() override { return FEngine == PostgreSQL; }
  // PostgreSQL folds unquoted names to lower case: only lower-case names go unquoted. SQLite keeps
  // the case of unquoted names: both cases go unquoted.
  void GetIdentStartChars(TCharSet& chars) override;
  void GetIdentChars(TCharSet& chars) override;
  TMetaTestTables* GetTables() { return FTables.get(); }
  TMetaTestTable* FindTable(const QString& name);

  // The tables query is replaced by this text when it is not empty (a broken catalog).
  QString TablesQueryOverride;
  // When set, the columns query of the database's tables.
  QString FieldsQueryOverride;
  // The columns query of all tables lists the columns of views too, as a catalog of every relation
  // does.
  bool ColumnsOfViewsToo = false;

 private:
  TEngConnection* FConnection = nullptr;
  TEngine FEngine = SQLite;
  QString FSchema;
  TOwned<TMetaTestTables> FTables;
};

class TMetaTestQueryManager : public TDBACoreQueryManager {
 public:
  struct TClassMethods : TDBACoreQueryManager::TClassMethods {
    void GetTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    void GetFieldsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
  };
  VG_QUERY_MANAGER(TMetaTestQueryManager, TDBACoreQueryManager)
};

class TMetaTestClassManager : public TGenericKindClassManager {
 public:
  struct TClassMethods : TGenericKindClassManager::TClassMethods {
    void GetServerKindId(QString& id) const override { id = QStringLiteral("metatest"); }
    TDBACoreQueryManagerClass GetQueryManagerClass() const override {
      return TMetaTestQueryManager::ClassRef();
    }
    TVGObjectClass GetDatabaseClass() const override { return TMetaTestDatabase::ClassRef(); }
    TVGObjectClass GetTableClass() const override { return TMetaTestTable::ClassRef(); }
    TVGObjectClass GetTablesClass() const override { return TMetaTestTables::ClassRef(); }
    TVGObjectClass GetFieldClass(TVGObjectClass) const override { return TMetaTestField::ClassRef(); }
    TVGObjectClass GetFieldsClass() const override { return TMetaTestFields::ClassRef(); }
    void GetDatabaseObjectClasses(TVGClassList& classes) const override {
      classes.Add(TMetaTestTable::ClassRef());
      classes.Add(TMetaTestField::ClassRef());
    }
    void GetServerDisplayName(QString& name) const override { name = QStringLiteral("Meta test"); }
    // A few words of each list, enough to tell how names among them are quoted and listed.
    void GetReservedWords(QString& text) const override { text = QStringLiteral("GROUP,ORDER,SELECT,TABLE"); }
    void GetFunctionNames(QString& text) const override { text = QStringLiteral("COUNT,LOWER"); }
    void GetDataTypeNames(QString& text) const override { text = QStringLiteral("INTEGER,TEXT,VARCHAR"); }
  };
  VG_CLASS_MANAGER(TMetaTestClassManager, TGenericKindClassManager)
};
