#pragma once
// The catalog query manager of the PostgreSQL module (TPgQueryManager): for each object kind the
// one catalog SELECT that lists the objects of a container (the database, a schema, a table ...)
// or re-reads one object. The output column names are the contract with the loaders of the
// PostgreSQL classes, which read them by name without regard to case.
//
// Queries are assembled in two equivalent ways: as plain texts (select list, FROM, joins, WHERE,
// ORDER BY joined by BuildSelect) or with a SELECT builder. Both add the standard columns (oid,
// name, contoid, owner, description), the level filter (what the level-0 object of the refresh
// is: the database, a schema, or the one object re-read) and, while the database hides system
// objects, the system-object filter (OID above the database's last system OID).
//
// Version branches follow the connected server. Catalog columns that PostgreSQL 12 and later no
// longer have are replaced there by what the newer catalogs offer (pg_get_expr of the default's
// tree instead of adsrc, no relhasoids); PostgreSQL 15 has no datlastsysoid, and the last OID of
// the objects initdb creates (16383) stands in for it.
//
// The kinds PostgreSQL alone has (roles, composite, enum and range types, foreign data, policies,
// partitions ...) are picked by their classes (PgObjects.h) before the framework's kinds. User
// mappings are read from the public view pg_user_mappings: the catalog behind it is a superuser's
// alone, and the view shows a mapping's options (passwords, often) only to those entitled to them.
//
// Every name that reaches a condition is written as a string literal (quotes doubled; an
// escape-string constant when it holds a backslash), never pasted.
//
// Threads: the class-level operations keep no state; any thread may compose queries.

#include "DBACoreQueryManager.h"

class TPgDatabase;

// The SELECT builder of the PostgreSQL queries: its literals read back exactly whatever the
// server's standard_conforming_strings (E'...' with doubled backslashes for a text holding a
// backslash, from 8.1).
class TPgSelectQueryBuilder : public TSelectQueryBuilder {
  VG_CLASS(TPgSelectQueryBuilder, TSelectQueryBuilder)
 public:
  QString QuoteValue(const QString& value) const override;
  // Escape-string constants exist (8.1 and later); set by the query manager for the database.
  bool EscapeStrings = true;
};

class TPgQueryManager : public TDBACoreQueryManager {
 public:
  struct TClassMethods : TDBACoreQueryManager::TClassMethods {
    TSelectQueryBuilderClass GetSelectQueryBuilderClass() const override;
    void PrepareSelectQueryBuilder(TSelectQueryBuilder* builder, TMetaObject* object) const override;
    void GetDatabasesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    void GetNameSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, TMetadataFilter& filter, QString& text) const override;
    void GetTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    void GetViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    void GetMViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, QString& text) const override;
    void GetFieldsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    void GetIndexesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                         int flags, QString& text) const override;
    void GetIndexPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                             int flags, QString& text) const override;
    // Procedures (11 and later: routine kind "p") and functions (every other kind) of pg_proc.
    void GetProceduresQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    QString RoutinesQuery(TMetaObject* object, TMetaDatabase* database, int flags, bool procedures) const;
    void GetFunctionsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    void GetDomainsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                         int flags, QString& text) const override;
    void GetAggregatesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetGeneratorsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetOperatorsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    void GetTypesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    void GetUsersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    void GetGroupsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, QString& text) const override;
    void GetTableSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                             int flags, QString& text) const override;
    void GetVariablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    void GetProcessesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    void GetLanguagesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    void GetCastsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    void GetChecksQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, QString& text) const override;
    void GetTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                          int flags, QString& text) const override;
    void GetRulesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    // The PostgreSQL-only kinds first (the more special before the kinds they derive from), then
    // the framework's dispatch.
    void BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                              TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                              QString& text) const override;
    // The getters of the PostgreSQL-only kinds, called by that dispatch.
    void GetRolesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const;
    // Both membership lists answer only for a role as the level-0 object.
    void GetRoleMembersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                             int flags, QString& text) const;
    void GetRoleMemberOfQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                              int flags, QString& text) const;
    void GetComplexTypesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                              int flags, QString& text) const;
    // Both enum queries are empty below 8.3 and on EnterpriseDB.
    void GetEnumTypesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const;
    void GetEnumValuesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const;
    void GetRangeTypesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const;
    void GetCollationsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const;
    void GetExtensionsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const;
    void GetForeignServersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                                int flags, QString& text) const;
    void GetUserMappingsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                              int flags, QString& text) const;
    void GetForeignTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                               int flags, QString& text) const;
    void GetTriggerColumnsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                                int flags, QString& text) const;
    void GetRLSPoliciesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                             int flags, QString& text) const;
    // Empty when the level-0 object is itself a parent-table entry.
    void GetParentTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                              int flags, QString& text) const;
    void GetPartitionsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const;
    void GetObjectGrantsQuery(TMetaObject* object, QString& text) const override;
    void GetGranteePrivilegesQuery(TMetaObject* grantee, QString& text) const override;
    void GetDependentObjectsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const override;
    void GetObjectDependenciesQuery(TMetaObject* object, TMetaDatabase* database,
                                    QString& text) const override;
    void GetAllDependenciesQuery(TMetaDatabase* database, QString& text) const override;
  };
  VG_QUERY_MANAGER(TPgQueryManager, TDBACoreQueryManager)

 public:
  // The standard columns as a plain select list:
  // "X.oid AS oid, X.Pname AS name, X.Pnamespace AS ContOID, pg_get_userbyid(X.Powner) AS owner,
  // obj_description(X.oid, 'T') AS description".
  static QString FormatStandardColumns(const QString& alias, const QString& prefix, const QString& catalog);
  // The same columns added to a builder.
  static void AddStandardFields(TSelectQueryBuilder* builder, const QString& alias, const QString& prefix,
                                const QString& catalog);
  // While the database hides system objects and the level-0 object is the database or a schema:
  // "X.oid > last system OID".
  static QString SystemObjectFilter(TPgDatabase* database, TMetaObject* object, const QString& alias);
  // The relation kind letter of a column container class: "v" views, "m" materialized views, "c"
  // composite types, "f" foreign tables, "r" anything else.
  static QString GetRelKind(TVGObjectClass containerClass);
  // The relation that holds a container's columns: the container's own OID (a composite type's
  // class gives the OID of its type relation).
  static qint64 GetRelationOID(TMetaObject* container);
  // The last OID of the objects the server was created with; 16383 on servers that no longer
  // record it (15 and later).
  static const QString kLastInitdbOID;
};
