#pragma once
// The catalog queries of the InterBase/Firebird module over the RDB$ system tables: tables, views,
// columns, indexes and their columns, foreign keys and their column pairs, and check constraints.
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

    // The module's own kinds first (secondary files, package headers and bodies, role members,
    // database triggers, DDL triggers), then the framework's dispatch.
    void BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                              TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                              QString& text) const override;
    // The queries of the module's own kinds; empty until their kinds read the catalog.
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
  };
  VG_QUERY_MANAGER(TIbFbQueryManager, TDBACoreQueryManager)
};
