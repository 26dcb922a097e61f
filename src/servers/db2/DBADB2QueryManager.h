#pragma once
// The DB2 catalog queries: the SELECT texts with which the metadata loader lists every DB2 object
// kind from the DB2 catalog (the SYSCAT views, a few snapshot sources), the privilege queries of
// the grant loaders and the dependency queries of the dependency loader.
//
// Contract. Every list query gets the context object of the refresh (the object whose child list
// is filled, or the object itself when one object is refreshed), the database and the refresh
// flags; flag 1 (one object's own row) adds the detail columns. The context object is resolved
// into one object per level (schema, table, index ...) by class membership of the DB2 classes
// (DB2Objects.h). A query returns the object's name under "name", its containers' names under
// "contname", "contcontname", "contcontcontname" (nearest first), and the columns each reader
// looks up by alias without regard to case. Unless the database shows system objects, a list
// hides the objects of schemas whose name begins with SYS. Every text ends in "FOR FETCH ONLY",
// followed by "WITH UR" when the database reads uncommitted (TDB2Database::UseUncommittedRead);
// the groups query never reads uncommitted. A database that is not a TDB2Database gets an empty
// text, and the loader then runs nothing.
//
// Names that reach a condition (schema, table, routine, grantee ...) are written as SQL string
// literals with embedded quotes doubled, never pasted; a package statement's number is written
// bare only when it is a number.
//
// Usage:
//   TDB2QueryManager::ClassRef()->BuildObjectListQuery(TDB2Table::ClassRef(), schema, database, {},
//                                                      0, filter, sql);  // the tables of a schema
//   GetDB2QueryManager()->GetPartitionNumbersQuery(group, database, sql);
//
// Threads: the queries are composed from the objects they are given and keep no state; they run
// on the thread that owns those objects.

#include "DBACoreQueryManager.h"

class TDB2Database;

// The DB2 SELECT builder: the base text, then " FOR FETCH ONLY" and, when asked, " WITH UR".
class TDB2SelectQueryBuilder : public TSelectQueryBuilder {
  VG_CLASS(TDB2SelectQueryBuilder, TSelectQueryBuilder)
 public:
  TDB2SelectQueryBuilder() = default;

  // An empty text stays empty.
  QString GetSQL(bool parenthesized = false) const override;

  bool GetForFetchOnly() const { return FForFetchOnly; }
  bool GetWithUR() const { return FWithUR; }
  void SetWithUR(bool value) { FWithUR = value; }

 private:
  bool FForFetchOnly = true;
  bool FWithUR = false;
};

// The origin of a listed routine: SQL-bodied ("Q") or external ("E").
enum TDB2RoutineKind : quint8 { rkSQL, rkExternal };

class TDB2QueryManager : public TDBACoreQueryManager {
 public:
  struct TClassMethods : TDBACoreQueryManager::TClassMethods {
    TSelectQueryBuilderClass GetSelectQueryBuilderClass() const override;
    // Copies the database's UseUncommittedRead into a DB2 builder.
    void PrepareSelectQueryBuilder(TSelectQueryBuilder* builder, TMetaObject* object) const override;
    // The DB2 classes first, then the framework's dispatch.
    void BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                              TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                              QString& text) const override;

    // Schemas, tables and their parts
    void GetNameSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, TMetadataFilter& filter, QString& text) const override;
    void GetTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    void GetViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    void GetFieldsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    void GetIndexesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                         int flags, QString& text) const override;
    void GetIndexPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetIncludedIndexColumnsQuery(TMetaObject* object, TMetaDatabase* database,
                                      TVGObjectClass refreshedClass, int flags, QString& text) const override;
    void GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                             int flags, QString& text) const override;
    void GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                                 int flags, QString& text) const override;
    void GetChecksQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, QString& text) const override;
    void GetTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                          int flags, QString& text) const override;

    // Types, sequences, aliases, materialized query tables
    void GetDomainsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                         int flags, QString& text) const override;
    void GetGeneratorsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetSynonymsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                          int flags, QString& text) const override;
    virtual void GetStructuredTypesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                         QString& text) const;
    virtual void GetTypeAttributesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                        QString& text) const;
    virtual void GetMQTablesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                  QString& text) const;

    // Routines and parameters
    virtual void GetProcedureRoutinesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                           TDB2RoutineKind kind, QString& text) const;
    virtual void GetFunctionRoutinesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                          TDB2RoutineKind kind, QString& text) const;
    virtual void GetMethodsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                 TDB2RoutineKind kind, QString& text) const;
    virtual void GetProcedureParametersQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                             QString& text) const;
    virtual void GetFunctionParametersQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                            QString& text) const;
    virtual void GetMethodParametersQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                          QString& text) const;

    // Storage
    void GetTableSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                             int flags, QString& text) const override;
    // Only for a table space as context object; empty otherwise.
    virtual void GetContainersQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                    QString& text) const;
    virtual void GetBufferPoolsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                     QString& text) const;
    virtual void GetPartitionGroupsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                         QString& text) const;
    // The partition numbers of one group ("NAME").
    virtual void GetPartitionNumbersQuery(TMetaObject* group, TMetaDatabase* database, QString& text) const;

    // Packages and event monitors
    virtual void GetPackagesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                  QString& text) const;
    virtual void GetPackageStatementsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                           QString& text) const;
    virtual void GetEventMonitorsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                       QString& text) const;
    virtual void GetEventTablesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                     QString& text) const;
    // The event types of one monitor ("NAME").
    virtual void GetEventsQuery(TMetaObject* monitor, TMetaDatabase* database, QString& text) const;

    // Federation
    virtual void GetWrappersQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                  QString& text) const;
    virtual void GetDataSourcesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                     QString& text) const;
    virtual void GetDataSourceOptionsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                           QString& text) const;
    virtual void GetNicknamesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                   QString& text) const;
    virtual void GetNicknameOptionsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                         QString& text) const;

    // Users, groups and privileges
    void GetUsersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    void GetGroupsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, QString& text) const override;
    // "GRANTEE", "GRANTEETYPE", "GRANTOR" and the privilege columns of the object's kind; empty for a
    // kind without privileges.
    void GetObjectGrantsQuery(TMetaObject* object, QString& text) const override;
    // One row per object the user or group holds privileges on: "name", "contname", "type" and the
    // privilege columns.
    void GetGranteePrivilegesQuery(TMetaObject* grantee, QString& text) const override;

    // Dependencies: "ref_contname", "ref_name", "ref_objtype" of the dependents; "dep_contname",
    // "dep_name", "dep_objtype" of the objects depended on (empty for a kind without dependencies).
    void GetDependentObjectsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const override;
    void GetObjectDependenciesQuery(TMetaObject* object, TMetaDatabase* database,
                                    QString& text) const override;
    void GetAllDependenciesQuery(TMetaDatabase* database, QString& text) const override;
  };
  VG_QUERY_MANAGER(TDB2QueryManager, TDBACoreQueryManager)
};

// The class-level operations of the DB2 query manager, for the objects that compose queries of
// their own (partition numbers, event types).
const TDB2QueryManager::TClassMethods* GetDB2QueryManager();
