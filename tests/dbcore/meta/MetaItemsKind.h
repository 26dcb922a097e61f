/*
 * Connects three layers for each engine. The class manager names the object classes, the database
 * class and the query manager; the query manager forwards its requests to TItemsQueries; and the
 * rows that come back are read by the LoadFromQuery methods of the object classes. The SQLite and
 * PostgreSQL sides derive from different bases, so what they have in common sits in two macros, a
 * static query struct and a free rename function. An inner object added here needs a class, a
 * query and an entry in both macros, and a place in the table's child classes.
 */
#pragma once
// The test server kind with tables that carry their inner objects: columns with their data type,
// nullability, default and key flag, indexes with their columns, foreign keys with their column
// pairs and actions, checks and triggers, all read from the REAL catalogs of SQLite (pragma
// table_info, index_list, index_xinfo, foreign_key_list, sqlite_master) and PostgreSQL (pg_attribute,
// pg_index, pg_constraint, pg_trigger). The classes stand in for a server module: they read the
// columns the framework bases leave to the servers, and write the few statements whose form the
// bases leave to them (renaming and retyping a column, dropping an index or a trigger).

#include "MetaHostKind.h"

// A data type read from the catalog text "name", "name(size)" or "name(size,precision)".
class TItemsDataType : public TMetaDataType {
  VG_OBJECT(TItemsDataType, TMetaDataType)
 public:
  using TMetaDataType::TMetaDataType;
  bool IsIntegerType() override;
  bool IsFloatType() override;
  bool IsCharacterType() override;
  // Goes by the one name BOOLEAN; the abbreviation BOOL is not tested here.
  bool IsBooleanType() override { return IsNamed(QStringLiteral("BOOLEAN")); }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // Sets name, size and precision from the catalog text.
  void SetFromText(const QString& text);
};

// A column whose nullability, key flag, default and number come from one row of the Fields query.
// Its data type is a separate object that reads the DataType text of that row.
class TItemsField : public TMetaTestField {
  VG_OBJECT(TItemsField, TMetaTestField)
 public:
  using TMetaTestField::TMetaTestField;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // PostgreSQL: the type, NULL and default changes as ALTER COLUMN statements.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
};

// One column of an index, read from IndexParts, which sorts the rows by their position in the
// index.
class TItemsIndexPart : public TMetaIndexPart {
  VG_OBJECT(TItemsIndexPart, TMetaIndexPart)
 public:
  using TMetaIndexPart::TMetaIndexPart;
  // Has to agree with SupportsDescendingColumns of TItemsIndex: the order loaded for the part is
  // meaningful for both engines.
  bool SupportsSortOrder() override { return true; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// An index together with the constraint that may stand behind it. The constraint object records
// whether the name was given by the system.
class TItemsIndex : public TMetaIndex {
  VG_OBJECT(TItemsIndex, TMetaIndex)
 public:
  using TMetaIndex::TMetaIndex;
  bool SupportsDescendingColumns() override { return true; }
  // Indexes live in the schema, not under their table: DROP INDEX of the plain name.
  void GetDropIndexScript(bool cascade, QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// One column pair of a foreign key. The order of the pairs matters, as the first local column
// belongs to the first referenced one, and the query sorts accordingly.
class TItemsForeignKeyPart : public TMetaForeignKeyPart {
  VG_OBJECT(TItemsForeignKeyPart, TMetaForeignKeyPart)
 public:
  using TMetaForeignKeyPart::TMetaForeignKeyPart;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// A foreign key with its target table and its two actions. The column pairs are not in its own
// row; they arrive through ForeignKeyParts.
class TItemsForeignKey : public TMetaForeignKey {
 public:
  struct TClassMethods : TMetaForeignKey::TClassMethods {
    // Ignores both arguments and accepts them, so the five values that PgRule can return are
    // covered for deleting and for updating.
    bool SupportsRule(int, int) const override { return true; }
  };
  VG_OBJECT(TItemsForeignKey, TMetaForeignKey)
 public:
  using TMetaForeignKey::TMetaForeignKey;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// A check constraint. Rows for it come from PostgreSQL only, because the query text for SQLite is
// empty.
class TItemsCheck : public TMetaCheck {
  VG_OBJECT(TItemsCheck, TMetaCheck)
 public:
  using TMetaCheck::TMetaCheck;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// A trigger that keeps its full CREATE statement as the body and takes timing, events and scope
// out of that text when it is loaded. A change to these properties alone does not rewrite the body
// that GetDefinition returns.
class TItemsTrigger : public TMetaTrigger {
  VG_OBJECT(TItemsTrigger, TMetaTrigger)
 public:
  using TMetaTrigger::TMetaTrigger;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The body is the whole CREATE TRIGGER statement.
  void GetDefinition(QString& text) override;
  // DROP TRIGGER name (SQLite) or DROP TRIGGER name ON table (PostgreSQL).
  void GetDropScript(QString& text, bool cascade) override;
};

// A PostgreSQL rewrite rule with its full definition text and the event it reacts to.
class TItemsRule : public TMetaRule {
  VG_OBJECT(TItemsRule, TMetaRule)
 public:
  using TMetaRule::TMetaRule;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// A table that holds lists of its inner objects. CreateChildLists adds the lists that the base
// class lacks, and the destructor hands them back, so the two must be changed together.
class TItemsTable : public TMetaTestTable {
 public:
  struct TClassMethods : TMetaTestTable::TClassMethods {
    // Index columns and foreign key column pairs sit two levels below the table, which is why the
    // flag for grandchildren is set along with the one for children.
    int GetRefreshFlags() const override { return rfRows | rfChildren | rfGrandChildren; }
    void GetChildClasses(TVGClassList& classes, int) const override;
  };
  VG_OBJECT(TItemsTable, TMetaTestTable)
 public:
  using TMetaTestTable::TMetaTestTable;
  ~TItemsTable() override;
  // Indexes, triggers and foreign keys are offered without asking for the engine, since
  // TItemsQueries has a text for both.
  bool SupportsIndexes() override { return true; }
  bool SupportsTriggers() override { return true; }
  // PostgreSQL lists them; SQLite has none.
  bool SupportsRules() override { return true; }
  bool SupportsForeignKeys() override { return true; }
  // The field container's lists, then foreign keys and checks where the table base keeps none.
  void CreateChildLists() override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TABLE"); }
  // The cast is not checked at run time, so this accessor relies on the base class keeping its
  // indexes in a TMetaIndexes list. Triggers and Rules rely on their list types in the same way.
  TMetaIndexes* Indexes() { return static_cast<TMetaIndexes*>(GetIndexes()); }
  TMetaForeignKeys* ForeignKeys();
  TMetaChecks* Checks();
  TMetaTriggers* Triggers() { return static_cast<TMetaTriggers*>(GetTriggers()); }
  TMetaRules* Rules() { return static_cast<TMetaRules*>(GetRules()); }

 private:
  // Filled by CreateChildLists only where no list for the item class exists yet. Use ForeignKeys()
  // to reach the list, as this member can be unset.
  TOwned<TMetaObjectList> FForeignKeys;
  // Same rule as for FForeignKeys; Checks() finds the list in either case.
  TOwned<TMetaObjectList> FChecks;
  // List for the TMetaForeignKeyReference items. It has no accessor in this class and no query in
  // TItemsQueries.
  TOwned<TMetaObjectList> FReferences;
};

// Renames columns with ALTER TABLE ... RENAME COLUMN (both engines).
void BuildItemsRenameStatement(TMetaObject* object, QString& text);

// SQLite database whose table list creates TItemsTable objects. The item class is set in the
// constructor, after the base has been built.
class TItemsSQLiteDatabase : public TTestSQLiteDatabase {
  VG_OBJECT(TItemsSQLiteDatabase, TTestSQLiteDatabase)
 public:
  explicit TItemsSQLiteDatabase(TVGObject* parent = nullptr);
  // Both engines accept the same RENAME COLUMN syntax, so the two database classes share one
  // function. It leaves the text empty for objects other than columns.
  void BuildRenameStatement(TMetaObject* object, QString& text) override {
    BuildItemsRenameStatement(object, text);
  }
};

// PostgreSQL counterpart of TItemsSQLiteDatabase, with the same item class and the same rename
// function.
class TItemsPgDatabase : public TTestPgDatabase {
  VG_OBJECT(TItemsPgDatabase, TTestPgDatabase)
 public:
  explicit TItemsPgDatabase(TVGObject* parent = nullptr);
  void BuildRenameStatement(TMetaObject* object, QString& text) override {
    BuildItemsRenameStatement(object, text);
  }
};

// The catalog queries of the inner objects, per engine of the database.
struct TItemsQueries {
  // In these methods the object sets the range: a table or something inside it limits the rows to
  // that table, while null or an outer object selects the whole schema. The previous text is
  // replaced. ContName is the alias for the parent's name; here it is the table.
  static void Fields(TMetaObject* object, TMetaDatabase* database, QString& text);
  static void Indexes(TMetaObject* object, TMetaDatabase* database, QString& text);
  // Parts lie one level deeper, so ContName is the index and ContContName the table. For a column
  // of index ix on table t the row carries ix and t.
  static void IndexParts(TMetaObject* object, TMetaDatabase* database, QString& text);
  static void ForeignKeys(TMetaObject* object, TMetaDatabase* database, QString& text);
  // ContName must equal the Name that ForeignKeys returns for the same key, including the names
  // built for SQLite.
  static void ForeignKeyParts(TMetaObject* object, TMetaDatabase* database, QString& text);
  // Gives an empty text on SQLite, so a caller must be ready for a query with nothing to run.
  // Rules does the same.
  static void Checks(TMetaObject* object, TMetaDatabase* database, QString& text);
  static void Triggers(TMetaObject* object, TMetaDatabase* database, QString& text);
  static void Rules(TMetaObject* object, TMetaDatabase* database, QString& text);
};

// Overrides that pass object, database and text on to TItemsQueries and drop the class, the number
// and the filter. A macro is used because the two query managers inherit from different bases;
// each expansion overrides the virtual methods of its own base.
#define VG_ITEMS_QUERIES                                                                                    \
  void GetFieldsQuery(TMetaObject* o, TMetaDatabase* d, TVGObjectClass, int, TMetadataFilter&, QString& t)  \
      const override {                                                                                      \
    TItemsQueries::Fields(o, d, t);                                                                         \
  }                                                                                                         \
  void GetIndexesQuery(TMetaObject* o, TMetaDatabase* d, TVGObjectClass, int, QString& t) const override {  \
    TItemsQueries::Indexes(o, d, t);                                                                        \
  }                                                                                                         \
  void GetIndexPartsQuery(TMetaObject* o, TMetaDatabase* d, TVGObjectClass, int, QString& t)                \
      const override {                                                                                      \
    TItemsQueries::IndexParts(o, d, t);                                                                     \
  }                                                                                                         \
  void GetForeignKeysQuery(TMetaObject* o, TMetaDatabase* d, TVGObjectClass, int, QString& t)               \
      const override {                                                                                      \
    TItemsQueries::ForeignKeys(o, d, t);                                                                    \
  }                                                                                                         \
  void GetForeignKeyPartsQuery(TMetaObject* o, TMetaDatabase* d, TVGObjectClass, int, QString& t)           \
      const override {                                                                                      \
    TItemsQueries::ForeignKeyParts(o, d, t);                                                                \
  }                                                                                                         \
  void GetChecksQuery(TMetaObject* o, TMetaDatabase* d, TVGObjectClass, int, QString& t) const override {   \
    TItemsQueries::Checks(o, d, t);                                                                         \
  }                                                                                                         \
  void GetTriggersQuery(TMetaObject* o, TMetaDatabase* d, TVGObjectClass, int, QString& t) const override { \
    TItemsQueries::Triggers(o, d, t);                                                                       \
  }                                                                                                         \
  void GetRulesQuery(TMetaObject* o, TMetaDatabase* d, TVGObjectClass, int, QString& t) const override {    \
    TItemsQueries::Rules(o, d, t);                                                                          \
  }

// The SQLite query manager. It adds just the inner object queries; the rest is inherited from its
// test base.
class TItemsSQLiteQueryManager : public TTestSQLiteQueryManager {
 public:
  struct TClassMethods : TTestSQLiteQueryManager::TClassMethods {
    VG_ITEMS_QUERIES
  };
  VG_QUERY_MANAGER(TItemsSQLiteQueryManager, TTestSQLiteQueryManager)
};

// The PostgreSQL query manager, with the same forwarding methods. The engine is not fixed here:
// TItemsQueries looks at the database it is given.
class TItemsPgQueryManager : public TTestPgQueryManager {
 public:
  struct TClassMethods : TTestPgQueryManager::TClassMethods {
    VG_ITEMS_QUERIES
  };
  VG_QUERY_MANAGER(TItemsPgQueryManager, TTestPgQueryManager)
};

// The tables are the database's own list: the implicit schema keeps none that could hide them.
#define VG_ITEMS_CLASSES                                                         \
  TVGObjectClass GetNameSpaceClass() const override {                            \
    return TMetaNameSpace::ClassRef();                                           \
  }                                                                              \
  TVGObjectClass GetTableClass() const override {                                \
    return TItemsTable::ClassRef();                                              \
  }                                                                              \
  TVGObjectClass GetFieldClass(TVGObjectClass) const override {                  \
    return TItemsField::ClassRef();                                              \
  }                                                                              \
  TVGObjectClass GetIndexClass() const override {                                \
    return TItemsIndex::ClassRef();                                              \
  }                                                                              \
  TVGObjectClass GetIndexPartClass() const override {                            \
    return TItemsIndexPart::ClassRef();                                          \
  }                                                                              \
  TVGObjectClass GetForeignKeyClass() const override {                           \
    return TItemsForeignKey::ClassRef();                                         \
  }                                                                              \
  TVGObjectClass GetForeignKeyPartClass() const override {                       \
    return TItemsForeignKeyPart::ClassRef();                                     \
  }                                                                              \
  TVGObjectClass GetCheckClass(TVGObjectClass) const override {                  \
    return TItemsCheck::ClassRef();                                              \
  }                                                                              \
  TVGObjectClass GetTriggerClass(TVGObjectClass) const override {                \
    return TItemsTrigger::ClassRef();                                            \
  }                                                                              \
  TVGObjectClass GetRuleClass() const override {                                 \
    return TItemsRule::ClassRef();                                               \
  }                                                                              \
  TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass) const override { \
    return TItemsDataType::ClassRef();                                           \
  }

// Entry point of the SQLite side: it names the classes to create for tables and their inner
// objects and adds the two choices that depend on the engine, database and query manager.
class TItemsSQLiteClassManager : public TTestSQLiteClassManager {
 public:
  struct TClassMethods : TTestSQLiteClassManager::TClassMethods {
    VG_ITEMS_CLASSES
    TVGObjectClass GetDatabaseClass() const override { return TItemsSQLiteDatabase::ClassRef(); }
    // Ties the classes to their queries. The object classes read the aliases written by
    // TItemsQueries, so they need a query manager that uses it.
    TDBACoreQueryManagerClass GetQueryManagerClass() const override {
      return TItemsSQLiteQueryManager::ClassRef();
    }
  };
  VG_CLASS_MANAGER(TItemsSQLiteClassManager, TTestSQLiteClassManager)
};

// Entry point of the PostgreSQL side. It differs from the SQLite one in its base, its database
// class and its query manager, while the object classes are the same.
class TItemsPgClassManager : public TTestPgClassManager {
 public:
  struct TClassMethods : TTestPgClassManager::TClassMethods {
    VG_ITEMS_CLASSES
    TVGObjectClass GetDatabaseClass() const override { return TItemsPgDatabase::ClassRef(); }
    TDBACoreQueryManagerClass GetQueryManagerClass() const override {
      return TItemsPgQueryManager::ClassRef();
    }
  };
  VG_CLASS_MANAGER(TItemsPgClassManager, TTestPgClassManager)
};
