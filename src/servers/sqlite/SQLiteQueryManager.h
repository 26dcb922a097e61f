#pragma once
// The catalog queries of the SQLite module: sqlite_master for tables, views, indexes, triggers and
// full-text tables; PRAGMAs for columns, foreign keys and attached databases; the user table of
// the user-authentication extension; and each attached file's sqlite_master for the attached
// tables. Every getter answers only for an SQLite database (TSlDatabase) and leaves the text as it
// was for any other.
//
// Names read from a file's catalog reach the SQL as string literals with their quotes doubled, or
// as identifiers quoted by the database's dialect, never as raw text.
//
// The tables query marks the shadow tables of full-text tables ("is_fts_aux" 1): a table is one
// when its name is a full-text table's name plus one of the shadow suffixes and the companion
// shadow tables of that module exist too, so a plain table named like one stays plain.

#include "DBACoreQueryManager.h"
#include "SlDDLRoutines.h"

class TSQLiteQueryManager : public TDBACoreQueryManager {
 public:
  struct TClassMethods : TDBACoreQueryManager::TClassMethods {
    void GetTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    void GetViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    void GetFieldsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    void GetIndexesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                         int flags, QString& text) const override;
    void GetTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                          int flags, QString& text) const override;
    void GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                             int flags, QString& text) const override;
    void GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                                 int flags, QString& text) const override;
    void GetUsersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    // Attached databases, attached tables, full-text tables and their columns; the inherited
    // dispatch for every other class.
    void BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                              TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                              QString& text) const override;
  };
  VG_QUERY_MANAGER(TSQLiteQueryManager, TDBACoreQueryManager)
};

// The parts of the SQLite catalog queries, for the getters above and their tests.
// "PRAGMA table_info('<name>');".
QString SlTableInfoPragma(const QString& tableName);
// The disjunction that tells a full-text shadow table by the name column given.
QString SlFullTextShadowTest(const QString& nameColumn);
// The tables of one attached file: the alias as "contname" and every column of its sqlite_master;
// one table when the name is given; sqlite_sequence left out unless system objects are shown.
QString SlAttachedTablesQuery(TMetaDatabase* database, const QString& alias, const QString& tableName,
                              bool showSystemObjects);
