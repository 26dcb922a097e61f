#pragma once
// The catalog queries of the InterBase/Firebird module over the RDB$ system tables: tables, views,
// columns, indexes and their columns, foreign keys and their column pairs, check constraints,
// procedures and their parameters, external functions and their arguments, generators,
// exceptions, domains, roles and role members, secondary files, packages, the triggers of tables,
// of the database and of DDL, the attachments and transactions of the monitoring tables, and the
// dependencies between objects (IbFbDependencies).
// The framework's list refresh asks for the SELECT of an item class; each metadata object then
// reads its row by the column aliases given here ("name", "contname", "typeasis", "fieldsize",
// "charsetname", ...; the data types' keys, where the precision arrives as "fieldsize" and the
// scale as "fieldprecision").
//
// A query lists the children of its target: the schema (or the database, whose one schema is
// implicit) lists every table's objects, optionally only those of the tables the metadata filter
// names; a table or view lists its own; a single object reloads itself. Names compared in the
// conditions are string literals with their quotes doubled; the names a query returns ("name",
// "contname", the referenced table and columns) come without the blanks that pad the catalog's CHAR
// columns (from Firebird 2.0, which has TRIM). Detail columns come only with the
// rows flag (full definitions). Version-dependent columns: RDB$RELATION_TYPE needs Firebird 2.1
// with a database of ODS 11.1, identity columns Firebird 3.0.
//
// Usage: the class manager names the class; the list refresh calls the getters.
//   TIbFbQueryManager::ClassRef()->GetFieldsQuery(table, database, table->GetObjectClass(), rfRows, filter,
//   sql);
//
// Threads: none of its own (class-level operations). Secrets: none.

#include "DBACoreQueryManager.h"

class TIbFbQueryManager : public TDBACoreQueryManager {
 public:
  struct TClassMethods : TDBACoreQueryManager::TClassMethods {
    void GetTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    void GetViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    // The class of the container whose columns are listed is the refreshed class for a schema
    // target, the target's (or the column's table's) class otherwise.
    void GetFieldsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    // Indexes that back foreign keys are not listed.
    void GetIndexesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                         int flags, QString& text) const override;
    // One row per column of a key.
    void GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                             int flags, QString& text) const override;
    void GetChecksQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, QString& text) const override;
    void GetIndexPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    // "name" the key's column, "fname" the referenced column at the same position.
    void GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                                 int flags, QString& text) const override;

    // Empty: databases are not listed from the server, users come from the services interface.
    void GetDatabasesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    void GetUsersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    // Roles.
    void GetGroupsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, QString& text) const override;
    // One row per transaction (and per statement with SQL text of its attachment).
    void GetProcessesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    // Procedures of packages are not listed (Firebird 3).
    void GetProceduresQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetDomainsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                         int flags, QString& text) const override;
    void GetGeneratorsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetUDFsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                      QString& text) const override;
    void GetExceptionsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    // By the target: an external function (or its argument) lists function arguments, a procedure
    // (or its parameter) procedure parameters; any other target leaves the text as it is.
    void GetParametersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    // Table triggers (kind 0); database triggers (kind 1).
    void GetTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                          int flags, QString& text) const override;
    void GetSystemTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                                int flags, QString& text) const override;
    // The objects that depend on the object (ordered by the depending side), the objects it
    // depends on (ordered by the side depended on), and every dependency of the database at object
    // level. An object that takes no part in dependencies gives an empty text.
    void GetDependentObjectsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const override;
    void GetObjectDependenciesQuery(TMetaObject* object, TMetaDatabase* database,
                                    QString& text) const override;
    void GetAllDependenciesQuery(TMetaDatabase* database, QString& text) const override;

    // The module's own kinds first (secondary files, package headers and bodies, role members,
    // database triggers, DDL triggers), then the framework's dispatch.
    void BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                              TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                              QString& text) const override;
    // The queries of the module's own kinds.
    virtual void GetDBFilesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                 QString& text) const;
    // Package headers, or bodies.
    virtual void GetPackagesQuery(TMetaObject* object, TMetaDatabase* database, int flags, bool bodies,
                                  QString& text) const;
    virtual void GetRoleMembersQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                     QString& text) const;
    // Database triggers (kind 1) or DDL triggers (kind 2).
    virtual void GetDatabaseTriggersQuery(TMetaObject* object, TMetaDatabase* database, int flags, int kind,
                                          QString& text) const;
    // Triggers of tables and views (kind 0), of the database (kind 1) or of DDL (kind 2); the
    // triggers of check constraints and triggers without source are never listed.
    virtual void GetProcedureParametersQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                             QString& text) const;
    virtual void GetUDFParametersQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                       QString& text) const;
    virtual void GetTriggersByKindQuery(TMetaObject* object, TMetaDatabase* database, QString& text, int kind,
                                        bool details) const;
  };
  VG_QUERY_MANAGER(TIbFbQueryManager, TDBACoreQueryManager)
};
