#pragma once
// The catalog queries of the MaxDB module: one SELECT per object kind over the system views of the
// schema "DOMAIN", composed with the framework's SELECT builder in four shapes (database level,
// schema level, table level and part level), plus the grant and dependency queries. A list
// refresh finds or creates one object per row by the row's "name", "contname", "contcontname" and
// "contcontcontname" columns; each object reads its own columns.
//
// Version branches: before 7.6 every schema column is OWNER (a schema is a user's name space),
// from 7.6 SCHEMANAME; views carry COMPLEX and WITHCHECKOPTION from 7.6; from 7.7 the primary key
// constraint SYSPRIMARYKEY is no check.
//
// Names compared in a WHERE clause are string literals with their quotes doubled. A refresh of a
// single object compares its schema and name with "=", and a list of one schema compares the
// schema with "=" where its name holds "_" or "%": a LIKE pattern would let those characters match
// other names (refreshing A_B would also bring back AXB).
//
// Threads: class operations without state. Secrets: none.

#include "DBACoreQueryManager.h"

class TMaxDBQueryManager : public TDBACoreQueryManager {
 public:
  struct TClassMethods : TDBACoreQueryManager::TClassMethods {
    void GetUsersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    void GetGroupsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, QString& text) const override;
    void GetNameSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, TMetadataFilter& filter, QString& text) const override;
    void GetTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    void GetViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    void GetProceduresQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetFunctionsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    void GetDomainsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                         int flags, QString& text) const override;
    void GetGeneratorsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetSequencesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    void GetSynonymsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                          int flags, QString& text) const override;
    void GetSystemTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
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
    // The roles, memberships, role grantees, public functions and group members first, then the
    // inherited dispatch.
    void BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                              TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                              QString& text) const override;
    // The roles of the database (one role when the object is a role).
    virtual void GetRolesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const;
    // The functions outside every schema, from 7.6.
    virtual void GetPublicFunctionsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                         QString& text) const;
    // The roles a user, group or role is a member of; empty for any other object.
    virtual void GetRoleMembershipsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    // The users, groups and roles a role is granted to; empty for any other object.
    virtual void GetRoleGranteesQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    // The member users of a group (one member, or those of every group without a group).
    virtual void GetGroupMembersQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    // The grantees of an object (a schema's from 7.6, empty before), ordered by grantee.
    void GetObjectGrantsQuery(TMetaObject* object, QString& text) const override;
    // The object privileges of a user or group, ordered by schema and table.
    void GetGranteePrivilegesQuery(TMetaObject* grantee, QString& text) const override;
    // The views over a table or view, from 7.6 (empty before).
    void GetDependentObjectsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const override;
    // The tables and views a view reads, from 7.6 (empty before).
    void GetObjectDependenciesQuery(TMetaObject* object, TMetaDatabase* database,
                                    QString& text) const override;
    // Every view dependency of the database, from 7.6 (empty before).
    void GetAllDependenciesQuery(TMetaDatabase* database, QString& text) const override;
    // The schema privileges of a user or group, from 7.6 (empty before).
    virtual void GetSchemaPrivilegesQuery(TMetaObject* grantee, TMetaDatabase* database, QString& text) const;
  };
  VG_QUERY_MANAGER(TMaxDBQueryManager, TDBACoreQueryManager)
};
