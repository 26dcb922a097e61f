#pragma once
// The catalog requests of generic ODBC sources (TDBAADOQueryManager): one schema rowset per list,
// with its restrictions in the rowset's order ("schema" is the object's schema name, empty when
// the source has no schemas), the conditions its rows must meet and its sort order. The request
// travels to TADOMetadataLoader as text (EncodeSchemaRequest) and is read there only; an empty
// text means nothing to read (a rowset the source does not offer, or a level read table by table).
//
//   list        rowset                restrictions
//   schemas     schemata (17)         catalog, schema, owner (DB2: tables of both kinds)
//   tables      tables (20)           catalog, schema, table, type; TABLE_TYPE TABLE (SYSTEM TABLE)
//   views       tables (20)           the same with VIEW
//   columns     columns (4)           catalog, schema, table, column; sorted by schema, table, position
//   indexes     indexes (12)          catalog, schema, -, -, table; INDEX_NAME not empty (or the index)
//   foreign keys foreign keys (27)    -, -, -, -, schema, table (or the key by FK_NAME)
//   checks      check constraints (5) table catalog, schema, name, -, schema, constraint
//   primary key primary keys (28)     catalog, schema, table
//   routines    procedures (16)       catalog, schema, routine, type
//   parameters  procedure params (26) catalog, schema, routine, parameter; by ORDINAL_POSITION
//
// Threads: class operations without state. Secrets: none.

#include "DBACoreQueryManager.h"

class TDBAADOQueryManager : public TDBACoreQueryManager {
 public:
  struct TClassMethods : TDBACoreQueryManager::TClassMethods {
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
    void GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                             int flags, QString& text) const override;
    void GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                                 int flags, QString& text) const override;
    void GetChecksQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                        QString& text) const override;
    void GetProceduresQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetParametersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    // The primary-key entries; every other class goes to the inherited dispatch.
    void BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                              TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                              QString& text) const override;
  };
  VG_QUERY_MANAGER(TDBAADOQueryManager, TDBACoreQueryManager)
};
