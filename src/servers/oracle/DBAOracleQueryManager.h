#pragma once
// The Oracle catalog queries: the SELECT texts with which the metadata loader lists every Oracle
// object kind from the data dictionary (the ALL_, DBA_ and USER_ views), composed with the Oracle
// SELECT builder, which writes joins in the old (+) notation for servers before Oracle 9.
//
// Contract. Every list query gets the context object of the refresh (the object whose child list
// is filled, or the object itself when one object is refreshed), the database, the container class
// (the class of the listed objects' owner) and the refresh flags; flag 1 adds the detail columns,
// without it a query returns only the identifying columns. A query returns the object's name
// under "name", its owner under "owner", the names of the containing levels under "contName",
// "contname", "contcontname", "contContName", "contContContName" (nearest first) and the owners
// and numbers of the levels under "contOwner", "oid", "contOid" and the like; each kind adds its
// property columns under a kind prefix (TBL_, TC_, IND_, CNSTR_, TRG_, FUNC_, ST_, PTN_ ...).
// - Dictionary views: ALL_ views unless a query says otherwise; a query that needs the whole
//   dictionary reads the DBA_ view when the session has dictionary access, else the USER_ or ALL_
//   view it names.
// - Versions: the variants test at least Oracle 9, 10 and 11; partition queries give an empty text
//   on an Express Edition server.
// - Unless the database shows system objects, lists across schemas leave out the 25 schemas of the
//   server's own components; with "retrieve only owned objects" they keep the session user's.
// - Names that reach a condition are string literals with embedded quotes doubled, never pasted.
// - A database that is not an Oracle database gets an empty text, and the loader runs nothing.
//
//   TOracleQueryManager::ClassRef()->BuildObjectListQuery(TOraTable::ClassRef(), schema, database,
//                                                         TOraNameSpace::ClassRef(), 0, filter, sql);
//
// Threads: the queries are composed from the objects they are given and keep no state.

#include "DBACoreQueryManager.h"

class TOraDatabase;

// The SELECT builder of Oracle: with UseOldStyleJoins (servers before Oracle 9) a join is written
// as a FROM entry with WHERE conditions: an inner pair, or a pair whose right side is a quoted value,
// as an ordinary comparison; a LEFT OUTER pair as "A = B(+)", a RIGHT OUTER one as "A(+) = B"; the
// pairs of other kinds add nothing.
class TOracleQueryBuilder : public TSelectQueryBuilder {
  VG_CLASS(TOracleQueryBuilder, TSelectQueryBuilder)
 public:
  TOracleQueryBuilder() = default;

  void AddJoinConditions(TJoinKind kind, const QString& table, const QString& comment,
                         const QList<TConditionPair>& pairs) override;

  bool GetUseOldStyleJoins() const { return FUseOldStyleJoins; }
  void SetUseOldStyleJoins(bool value) { FUseOldStyleJoins = value; }

 private:
  void AddOldStyleJoin(TJoinKind kind, const QString& table, const QList<TConditionPair>& pairs);
  void AddOuterJoinCondition(TJoinKind kind, const QString& left, const QString& right);

  bool FUseOldStyleJoins = false;
};

class TOracleQueryManager : public TDBACoreQueryManager {
 public:
  struct TClassMethods : TDBACoreQueryManager::TClassMethods {
    TSelectQueryBuilderClass GetSelectQueryBuilderClass() const override;
    // Old-style joins for an Oracle database before version 9.
    void PrepareSelectQueryBuilder(TSelectQueryBuilder* builder, TMetaObject* object) const override;
    // The Oracle kinds first (the more special before the kinds they derive from), then the
    // framework's dispatch.
    void BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                              TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                              QString& text) const override;

    // "select * from dual".
    void GetDatabasesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;

    // Tables, views, columns, indexes and constraints
    void GetTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    void GetViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    // Only for a field container (tables and views); flag 0x40 asks for the statistics without the
    // comment, LOB and cluster joins.
    void GetFieldsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    // Table indexes, or cluster indexes when the container class is a cluster.
    void GetIndexesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                         int flags, QString& text) const override;
    void GetIndexPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                             int flags, QString& text) const override;
    void GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                                 int flags, QString& text) const override;
    void GetChecksQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, QString& text) const override;

    // Code objects and triggers
    void GetProceduresQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetFunctionsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    virtual void GetPackagesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                  QString& text) const;
    virtual void GetPackageBodiesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                       QString& text) const;
    virtual void GetObjectTypesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                     QString& text) const;
    virtual void GetTypeBodiesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                    QString& text) const;
    virtual void GetCollectionsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                     QString& text) const;
    virtual void GetJavaSourcesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                     QString& text) const;
    virtual void GetLibrariesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                   QString& text) const;
    // The routine kind follows the container class: package routine, function, procedure, type
    // method (anything else counts as a procedure).
    void GetParametersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    // Empty before Oracle 9.
    virtual void GetPackageMethodsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                        QString& text) const;
    virtual void GetTypeMethodsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                     QString& text) const;
    virtual void GetTypeAttributesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                        QString& text) const;
    // Triggers of a view when the container class is a view, of a table otherwise.
    void GetTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                          int flags, QString& text) const override;
    void GetSystemTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                                int flags, QString& text) const override;
    virtual void GetDatabaseTriggersQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                          QString& text) const;
    // SCHEMA or DATABASE.
    virtual void GetTriggersOfLevelQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                         const QString& level, QString& text) const;
    virtual void GetTriggerColumnsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                        QString& text) const;
    // The compile errors of one object that keeps them (IOraCompileErrors); empty otherwise.
    virtual void GetCompileErrorsQuery(TMetaObject* object, QString& text) const;

    // Other schema objects, partitions and storage
    void GetMViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, QString& text) const override;
    void GetGeneratorsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetSynonymsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                          int flags, QString& text) const override;
    virtual void GetPublicSynonymsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                        QString& text) const;
    virtual void GetDirectoriesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                     QString& text) const;
    // The public links when the container class is a database, a schema's links when it is a
    // schema; empty for any other container.
    virtual void GetDatabaseLinksQuery(TMetaObject* object, TMetaDatabase* database,
                                       TVGObjectClass refreshedClass, int flags, QString& text) const;
    virtual void GetJobsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const;
    virtual void GetQueuesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const;
    virtual void GetQueueTablesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                     QString& text) const;
    virtual void GetClustersQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                  QString& text) const;
    // Partition queries: empty on an Express Edition server.
    virtual void GetTablePartitionsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                         QString& text) const;
    virtual void GetTableSubpartitionsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                            QString& text) const;
    virtual void GetIndexPartitionsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                         QString& text) const;
    virtual void GetIndexSubpartitionsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                            QString& text) const;
    // The view is PART_KEY_COLUMNS or SUBPART_KEY_COLUMNS; index keys when the container class is
    // an index.
    virtual void GetPartKeyColumnsQuery(TMetaObject* object, TMetaDatabase* database,
                                        TVGObjectClass refreshedClass, int flags, const QString& view,
                                        QString& text) const;
    virtual void GetLobSegmentsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                     QString& text) const;

    // Grants: "grantee", "PRIVILEGE", "GRANTABLE" of the privileges on the object, grantee by
    // grantee (DBA_TAB_PRIVS with dictionary access, else ALL_TAB_PRIVS); empty without a database.
    void GetObjectGrantsQuery(TMetaObject* object, QString& text) const override;
    // "name", "owner", "PRIVILEGE" of the objects a user or role holds privileges on, object by object.
    void GetGranteePrivilegesQuery(TMetaObject* grantee, QString& text) const override;
  };
  VG_QUERY_MANAGER(TOracleQueryManager, TDBACoreQueryManager)
};

// The class-level operations of the Oracle query manager.
const TOracleQueryManager::TClassMethods* GetOracleQueryManager();

// {alias}.{column}; the column upper-cased without alias when it is empty, begins with "(" or is
// ROWNUM or ROWID.
QString QualifyCatalogColumn(const QString& alias, const QString& column);
// The identifier an "ORA-00904: "NAME"..." message names (to the last double quote); empty when
// the message has no such part.
void ExtractInvalidIdentifier(const QString& message, QString& text);
