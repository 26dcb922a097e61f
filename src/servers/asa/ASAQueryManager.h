#pragma once
// The catalog queries of the SQL Anywhere module: one SELECT per object kind over the SYS catalog
// views, written on one line by the module's SELECT builder, plus the database row, the users,
// dbspaces and options, the module's own kinds (events, schedules, login mappings, user messages,
// remote servers and logins, publications, group memberships, authorities), the privilege queries
// and the dependency queries.
//
// Shapes. Schema objects (tables, views, routines, sequences) name the object, its schema (the
// user that created it) and a system flag: creators 0, 3 and 4 and users named "SYS_..." are the
// system's, and are left out unless the database shows system objects. Parts of a table (columns,
// indexes, keys, checks, triggers) name the part, its table and the table's schema. A refresh of
// one object compares its names with "=" and has no ORDER BY; a list orders by its names.
//
// Every name compared is a string literal with its quotes doubled (a schema O'Brien is compared as
// 'O''Brien'); identifiers of the catalog are fixed text; OIDs are numbers.
//
// Threads: class operations without state. Secrets: none.

#include "DBACoreQueryManager.h"

// The module's SELECT builder: the statement on one line (joins after single blanks) and a union
// accumulator for statements read as one.
class TASASelectQueryBuilder : public TSelectQueryBuilder {
  VG_CLASS(TASASelectQueryBuilder, TSelectQueryBuilder)
 public:
  using TSelectQueryBuilder::TSelectQueryBuilder;
  // "SELECT items FROM from joins WHERE conditions ORDER BY order", each part only when set; the
  // accumulated union in front.
  QString GetSQL(bool parenthesized = false) const override;
  // Moves the current statement into the union ("first", then " UNION ALL " or, when distinct,
  // " UNION " and the next) and clears the parts.
  void AddToUnion(bool distinct = false);
  const QString& GetUnionText() const { return FUnion; }

 private:
  QString Statement() const;
  QString FUnion;
};

class TASAQueryManager : public TDBACoreQueryManager {
 public:
  struct TClassMethods : TDBACoreQueryManager::TClassMethods {
    TSelectQueryBuilderClass GetSelectQueryBuilderClass() const override;
    // The module's own kinds (user messages) by their queries; the framework's kinds as the base.
    void BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                              TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                              QString& text) const override;

    // Schema objects and their parts.
    void GetNameSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, TMetadataFilter& filter, QString& text) const override;
    void GetTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    void GetViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    void GetMViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, QString& text) const override;
    void GetProceduresQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetFunctionsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    void GetDomainsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                         int flags, QString& text) const override;
    void GetGeneratorsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetFieldsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    void GetIndexesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                         int flags, QString& text) const override;
    void GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                             int flags, QString& text) const override;
    void GetChecksQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, QString& text) const override;
    void GetTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                          int flags, QString& text) const override;
    void GetParametersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetIndexPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                                 int flags, QString& text) const override;

    // The database, server objects, privileges and dependencies.
    // The database row; only when the database itself is refreshed.
    void GetDatabasesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    void GetUsersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    void GetTableSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                             int flags, QString& text) const override;
    void GetVariablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    // Privileges granted on a table, view or materialized view (by schema and name) or on a
    // routine (by OID); empty for any other object.
    void GetObjectGrantsQuery(TMetaObject* object, QString& text) const override;
    // One row per table and per routine of the database for the user: its seven privilege columns,
    // 'N' where nothing is granted.
    void GetGranteePrivilegesQuery(TMetaObject* grantee, QString& text) const override;
    void GetDependentObjectsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const override;
    void GetObjectDependenciesQuery(TMetaObject* object, TMetaDatabase* database,
                                    QString& text) const override;
    void GetAllDependenciesQuery(TMetaDatabase* database, QString& text) const override;

    // The module's own kinds. The object is the refreshed one (its name selects it) or the list's
    // owner (the database, or the event of schedules, the server of remote logins, the user of
    // memberships and authorities, the routine of result-set columns).
    virtual void GetEventsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const;
    // Empty unless the connected user holds DBA authority: no query is sent otherwise.
    virtual void GetLoginMappingsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                       QString& text) const;
    virtual void GetUserMessagesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                      QString& text) const;
    // Servers of class DIRECTORY are never listed.
    virtual void GetRemoteServersQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                       QString& text) const;
    virtual void GetPublicationsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                      QString& text) const;
    // The articles of a publication (the object, or the article refreshed): one per published
    // table, named by the table.
    virtual void GetArticlesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                  QString& text) const;
    // Schedules of one event (schedule, event), of an event (event) or of all events (null, null).
    virtual void GetSchedulesQuery(const QString& schedule, const QString& event, TMetaDatabase* database,
                                   int flags, QString& text) const;
    // Remote logins: one (user, server), of a server (empty user), or all (both empty).
    virtual void GetRemoteLoginsQuery(const QString& user, const QString& server, TMetaDatabase* database,
                                      QString& text) const;
    // The unnamed referential-action triggers of foreign keys, named by their key's index.
    virtual void GetForeignKeyTriggersQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                            QString& text) const;
    // Proxy tables: tables whose server is not the database's own.
    virtual void GetRemoteTablesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                      QString& text) const;
    // The result-set columns of a procedure.
    virtual void GetResultColumnsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    // Group memberships and authorities of the user with the OID.
    virtual void GetMembershipsQuery(qint64 userOID, QString& text) const;
    virtual void GetAuthoritiesQuery(qint64 userOID, QString& text) const;
  };
  VG_QUERY_MANAGER(TASAQueryManager, TDBACoreQueryManager)
};
