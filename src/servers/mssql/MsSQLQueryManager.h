#pragma once
// The MS SQL catalog queries: the SELECT texts with which the metadata loader lists the objects of
// an MS SQL database, on the catalog views of 2005 and later (sys.all_objects, sys.schemas ...) or
// on the system tables of 7.0 and 2000 (sysobjects, sysusers ...), as the server version asks.
//
// Two builders compose them:
// - TMsSelectQueryBuilder, the dialect's SELECT builder: every literal it makes is a Unicode
//   literal N'...' with embedded quotes doubled, and it collects SELECTs into one UNION text.
// - TMsQueryBuilder, which owns one TMsSelectQueryBuilder for one query, knows the database, and
//   writes each catalog table, column and expression in the form of the server's generation
//   (VersionText and the vocabulary below), plus the blocks shared by the object lists and those
//   that serve one object kind.
//
// Contract of every list query (TMsQueryManager): the context object (the refreshed object, or
// the owner of the refreshed list, or the top object of a multi-level refresh), its database, the
// class of the refreshed list's container, the refresh flags (1 asks for the detail columns) and a
// metadata filter. A database that is not a TMsDataBase, and a kind that the server lacks or whose
// query is still to come, answer an empty text: the loader then loads nothing. Rows carry the
// loader's columns "oid", "name", "contoid", "contname" (and "contcontoid", "contcontname" one
// level further out) and the kind's own aliases, which the metadata classes read.
//
// Comments are read as CAST(value AS nvarchar(4000)): all an extended property (a sql_variant)
// can hold, valid on 2000, and text outside the server's code page arrives whole. Names that reach
// a condition are always Unicode literals with quotes doubled.
//
// Usage:
//   QString sql;
//   TMetadataFilter filter;
//   TMsQueryManager::ClassRef()->BuildObjectListQuery(TMetaTable::ClassRef(), schema, database, {},
//                                                     0, filter, sql);  // the tables of a schema
//
// Threads: the queries keep no state; they run on the thread that owns the objects they read.

#include "DBACoreQueryManager.h"

#include <memory>

class TMsDataBase;

class TMsSelectQueryBuilder : public TSelectQueryBuilder {
  VG_CLASS(TMsSelectQueryBuilder, TSelectQueryBuilder)
 public:
  TMsSelectQueryBuilder() = default;

  // N'value' with embedded quotes doubled.
  QString QuoteValue(const QString& value) const override;

  bool HasUnionText() const { return !FUnionText.isEmpty(); }
  const QString& GetUnionText() const { return FUnionText; }
  // The union text gets the separator and the current SELECT; the parts are cleared, the union
  // text stays. The first SELECT is appended with an empty separator, the others with " UNION ".
  void AppendToUnion(const QString& separator);

  // "f.name" and "f.function_id" under the aliases, and the partition function joined on
  // <owner>.function_id.
  void JoinPartitionFunction(const QString& ownerAlias, const QString& nameAlias, const QString& idAlias);
  // "g.name" as "groupname" and sys.data_spaces g joined on <owner>.data_space_id.
  void JoinDataSpace(const QString& ownerAlias);
  // sys.objects o joined on <owner>.object_id.
  void JoinObjects(const QString& ownerAlias);
  // On 2005 and later: the comment of a securable of a class (3 schemas, 10 XML collections ...).
  void AddClassCommentColumn(TMsDataBase* database, const QString& majorId, int classNumber);
  // A varbinary column read as hexadecimal text.
  void AddHexBinaryField(const QString& column, const QString& alias);

 private:
  QString FUnionText;
};

// The refresh flag that asks for the detail columns.
constexpr int kMsDetailsFlag = 1;

// What an Agent query of jobs, steps or schedules is asked for: the server's (level 0), one job's
// (level 1: its name and its identifier, a GUID with or without braces) or one item's (level 2:
// the job, and the step's name or the schedule's id).
struct TMsAgentQueryContext {
  int Level = 0;
  QString JobName;
  QString JobId;
  QString ItemName;
  qint64 ItemId = 0;
};

class TMsQueryBuilder {
 public:
  // Raises for a null database.
  explicit TMsQueryBuilder(TMsDataBase* database);
  ~TMsQueryBuilder();
  TMsQueryBuilder(const TMsQueryBuilder&) = delete;
  TMsQueryBuilder& operator=(const TMsQueryBuilder&) = delete;

  TMsSelectQueryBuilder& Builder() { return *FBuilder; }
  TMsDataBase* Database() const { return FDatabase; }
  QString GetSQL() const { return FBuilder->GetSQL(false); }

  // True on 2005 and later (server major version 9 and up).
  bool Is2005() const;
  // The first text on 2005 and later, else the second.
  QString VersionText(const QString& text2005, const QString& text2000) const;

  // The version vocabulary: each takes a table alias (or an expression).
  QString ObjectsTable(const QString& alias) const;
  QString ObjectIdOf(const QString& alias) const;
  QString ParentIdOf(const QString& alias) const;
  QString CreateDateOf(const QString& alias) const;
  QString SchemaNameOf(const QString& alias) const;
  QString OwnerNameColumn() const;
  QString ColumnsTable(const QString& alias) const;
  QString ColumnIdOf(const QString& alias) const;
  QString ColumnDefaultIdOf(const QString& alias) const;
  QString RuleIdOf(const QString& alias) const;
  QString TypesTable(const QString& alias) const;
  QString TypeDefaultIdOf(const QString& alias) const;
  QString IndexesTable(const QString& alias) const;
  QString IndexIdOf(const QString& alias) const;
  QString IndexColumnsTable(const QString& alias) const;
  QString DependenciesTable(const QString& alias) const;
  QString ReferencedObjectIdOf(const QString& alias) const;
  QString ReferencedColumnIdOf(const QString& alias) const;
  QString ExtendedPropertiesTable(const QString& alias) const;
  QString PropertyClassOf(const QString& alias) const;
  QString PropertyMajorIdOf(const QString& alias) const;
  QString PropertyMinorIdOf(const QString& alias) const;
  // Empty on 2000 (no such view).
  QString ColumnTypeUsagesTable(const QString& alias) const;
  QString ParameterTypeUsagesTable(const QString& alias) const;
  // The same in both generations. UnicodeLiteral doubles embedded quotes.
  static QString ObjectPropertyOf(const QString& id, const QString& quotedProperty);
  static QString UnicodeLiteral(const QString& text);
  static QString ObjectNameOf(const QString& id);
  static QString ColumnNameOf(const QString& objectId, const QString& columnId);
  QString ReferencedColumnNameOf(const QString& alias) const;
  static QString Coalesce(const QString& first, const QString& second);

  // Blocks shared by the object lists. The flags are the refresh flags.
  void AddObjectListColumns(int flags, const QString& nameExpression, const QString& fromText);
  void AddObjectColumns(int flags, const QString& nameExpression, const QString& fromText);
  void JoinSchemas(const QString& schemaAlias, const QString& objectAlias);
  void JoinOwner(const QString& userAlias, const QString& schemaAlias, const QString& objectAlias);
  void JoinDatabasePrincipals(const QString& userAlias, const QString& schemaAlias,
                              const QString& objectAlias);
  void JoinSysUsers2000(const QString& userAlias, const QString& objectAlias);
  void JoinSchemaAndPrincipal();
  void AddDateColumns(const QString& alias);
  // Nothing without comment support; an empty major id means the object's own id.
  void AddCommentColumn(const QString& minorId, const QString& classValue, const QString& majorId);
  // The type code (empty: none), the context, whether is_system sorts first, whether the
  // system-object rule applies, and the caller's filter.
  void AddContainerFilter(const QString& types, TMetaObject* context, bool systemFirst, bool systemFilter,
                          const TMetadataFilter& filter);
  void AddOwnerFilter(const TMetadataFilter& filter);
  void AddTopLevelFilter();
  static bool IsDatabaseOrSchema(TMetaObject* context);

  // Blocks of one kind: modules and views.
  void AddEncryptedColumn();
  void JoinModules(bool serverLevel, const QString& alias);
  void AddModuleColumns(bool serverLevel);
  void AddModuleDefinition2005(bool serverLevel);
  void AddCommentsText2000(bool numbered);
  void AddDefinitionColumns(bool numbered, bool serverLevel);
  void AddViewColumns();
  // Table storage: filegroups, text filegroup, data space and partitioning column.
  void AddStorageColumns();
  void AddFileGroupColumns();
  void AddDataSpaceColumns();
  // Index columns: the part columns, the descending flag, the joins to table, owner, index and
  // column, and the filters of the context.
  void BuildIndexPartsBase();
  void AddIndexPartFilter(TMetaObject* context, TMetaObject* schema, TMetaObject* container,
                          TMetaObject* index);
  void AddIndexOwnerTypeFilter();
  void AddIncludedColumnFilter(bool keyColumns);

  // Objects that belong to a parent object t (triggers, parameters): their loader columns with the
  // parent as container and the parent's schema one level further out. An empty parent id joins
  // on the object's parent column, an empty FROM reads the objects table, an empty oid expression
  // gives the object's own id.
  void AddSubObjectColumns(const QString& parentId, bool withDates, const QString& fromText,
                           const QString& oidExpression);
  // Which sub-objects of a database, schema, parent object or single sub-object are listed, with
  // the container kind (the parent's metadata class) narrowing the parents on 2005 and later.
  void AddColumnListFilter(TMetaObject* context, TVGObjectClass containerClass, bool excludeById,
                           bool orderByPosition);

  // Procedures and functions.
  void AddAssemblyModuleColumns(bool serverLevel);
  // The standard list of procedures: on 2000 one row per group of a numbered procedure, group 2
  // and further named proc;N, with "number".
  void AddProcedureColumns(int flags);
  void AddExtendedProcedureColumns();
  // The return value of a T-SQL function (2005 and later): "size" is its precision and "prec" its
  // scale, as for columns.
  void AddFunctionReturnColumns();
  // The return value of a CLR function (2005 and later): "prec" is the precision, "scale" the scale.
  void AddFunctionReturnTypeColumns();
  void AddFunctionReturnColumns2000();
  void AddAggregateColumns();

  // Types, XML schema collections and table types (2005 and later).
  void AddClrTypeFilter(TMetaObject* context);
  void AddTypeBindingColumns();
  void AddAssemblyTypeColumns();
  void AddXmlSchemaCollectionColumns();
  void AddXmlSchemaColumns();
  void AddTableTypeColumns();

  // Triggers of tables and views.
  void AddTriggerColumns();
  void AddTriggerEventColumns();
  void AddClrTriggerColumns();

  // Parameters of a routine (null when all routines' parameters are read). On 2000 the parameters
  // of a numbered procedure's group are those of its number.
  void AddParameterColumns(TMetaObject* routine);
  void AddParameterTypeColumns2005();
  void AddParameterTypeColumns2000(TMetaObject* routine);
  void AddParameterFilter(TMetaObject* context, TMetaObject* schema, TMetaObject* parameter,
                          TMetaObject* routine);

  // Schemas: on 2000 every user and role but public.
  void AddSchemaColumns(TMetaObject* schema, const TMetadataFilter& filter);

  // Columns of logins and principals.
  void AddLoginNameColumn(const QString& alias);
  void AddSidColumn(const QString& alias);
  void AddPrincipalDates(const QString& alias);
  void JoinDefaultLanguage(const QString& alias, const QString& comment);
  void AddCertificateNameColumn(const QString& alias);
  void AddAsymmetricKeyNameColumn(const QString& alias);
  void JoinObjectsOf(const QString& alias, const QString& otherAlias, const QString& comment);
  void JoinParameters(const QString& alias, const QString& comment);

  // The group number of a procedure named proc;N on 2000 (1 for a plain name), and the name of its
  // group. Only a suffix of digits after the last ";" counts, and only on 2000, where the lists
  // write the group so; elsewhere the name is the procedure's whole name.
  int ProcedureGroup(TMetaObject* procedure) const;
  QString ProcedureGroupName(TMetaObject* procedure) const;

  // Dependency rows. The depending object is the "ref" group (schema, container, name, container
  // type, type), the object depended on the "dep" group (schema, container, column, type); every
  // SELECT of one query places them in that order so that the SELECTs join with UNION. The object
  // filter is an expression of the object's id, already complete (its name a quoted literal).
  void AddRefColumns(const QString& schema, const QString& containerName, const QString& objectType,
                     const QString& containerType, const QString& name);
  void AddDepColumns(const QString& schema, const QString& containerName, const QString& objectType,
                     const QString& name);
  // The columns of user tables and the user types bound to a rule (rule true) or default, whose
  // id the filter gives.
  void AddTableColumnRefs(bool rule, const QString& objectFilter);
  void AddTypeRefs(bool rule, const QString& objectFilter);
  // What the filtered object uses: objects and columns its module references, the user types,
  // defaults and rules of its columns, the columns its foreign keys reference.
  void AddColumnDependencies(const QString& objectFilter);
  void AddTypeDependencies(const QString& objectFilter);
  void AddDefaultDependencies(const QString& objectFilter);
  void AddRuleDependencies(const QString& objectFilter);
  void AddForeignKeyDependencies(const QString& objectFilter);
  // The parts of the query of every dependency of the database.
  void AddAllDependencySource();
  void AddAllDependencyReferrers();
  void AddAllDependencyTargets();
  void AddAllForeignKeyDependencies();

 private:
  TMsDataBase* FDatabase;
  std::unique_ptr<TMsSelectQueryBuilder> FBuilder;
};

// One level of a layered catalog query: the known object of the level (null: all objects of the
// level are read), its catalog table and alias, the join keys to the level above (own keys of this
// level's table against the container's columns), and its id (may be empty) and name expressions.
struct TRefreshObjectInfo {
  TMetaObject* Object = nullptr;
  QString TableName;
  QString Alias;
  QStringList ContainerKeys;
  QStringList OwnKeys;
  QString IdExpression;
  QString NameExpression;
};

// A query over three or four levels, the object's level first and the schema last: the ids and
// names of every level under the loader's aliases ("oid"/"name", "contoid"/"contname" ...), each
// level joined to the one below it by its keys, and for every level from the outermost inwards
// either its known object's name as a condition (a Unicode literal) or its name appended to the
// order.
void MsBuildLayeredQuery(TSelectQueryBuilder& builder, const QList<TRefreshObjectInfo>& levels);
// The schema level over "schemas" (2005, by schema_id) or "sysusers" (2000, by uid).
TRefreshObjectInfo MsSchemaLevel(bool is2005, TMetaObject* schema);
// Expression functions of the catalog queries.
// N'text' with embedded quotes doubled.
QString MsWideLiteral(const QString& text);
// sys.<name> <alias>, and master.sys.<name> <alias>.
QString SysCatalogTable(const QString& name, const QString& alias);
QString MasterSysCatalogTable(const QString& name, const QString& alias);
// ColumnProperty(id, column, 'property'); the property is one of the module's own names.
QString ColumnPropertyExpr(const QString& id, const QString& column, const QString& property);
// objectproperty(id, 'property').
QString ObjectPropertyExpr(const QString& property, const QString& id);
QString BitLiteral(bool flag);
QString BitTrue();
QString BitFalse();
QString SpacedTriple(const QString& a, const QString& b, const QString& c);
// CASE (expression) WHEN w THEN t ... ELSE else END, without outer parentheses.
QString CaseExpr(const QString& expression, const QList<TConditionActionRecord>& branches,
                 const QString& elseValue);
// CASE (value & mask) WHEN mask THEN CAST(1 AS bit) ELSE CAST(0 AS bit) END.
QString BitFlagExpr(const QString& value, const QString& mask);
// CAST(objectproperty(id, 'property') AS bit) under the alias.
void AddObjectPropertyBit(TSelectQueryBuilder& builder, const QString& property, const QString& id,
                          const QString& alias);
// (CASE ((value)) WHEN when THEN CAST(1 AS bit) ELSE CAST(0 AS bit) END) under the alias.
void AddBitCaseField(TSelectQueryBuilder& builder, const QString& value, const QString& whenValue,
                     const QString& alias);
void AddBitFalseField(TSelectQueryBuilder& builder, const QString& alias);

// Level records.
void FillRefreshObjectInfo(TMetaObject* object, const QString& tableName, const QString& alias,
                           TRefreshObjectInfo& level, const QString& nameExpression,
                           const QString& idExpression, const QStringList& ownKeys,
                           const QStringList& containerKeys);
// The id <alias>.id and the name <alias>.[name].
void FillRefreshObjectInfoById(TMetaObject* object, const QString& tableName, const QString& alias,
                               TRefreshObjectInfo& level, const QStringList& ownKeys,
                               const QStringList& containerKeys);
// One pair per key position: <level alias>.<own key> = <container alias>.<container key>. The
// key lists must have the same length.
QList<TConditionPair> MakeLevelJoinPairs(const TRefreshObjectInfo& container,
                                         const TRefreshObjectInfo& level);

// The three- and four-level queries, the object's level first and the schema last. The 2000 forms
// take the table names as they are, the 2005 forms put "sys." in front.
void BuildThreeLevelQuery2000(TSelectQueryBuilder& builder, const TRefreshObjectInfo& object,
                              const TRefreshObjectInfo& container, const TRefreshObjectInfo& schema);
void BuildFourLevelQuery2000(TSelectQueryBuilder& builder, const TRefreshObjectInfo& object,
                             const TRefreshObjectInfo& container,
                             const TRefreshObjectInfo& containerContainer, const TRefreshObjectInfo& schema);
void BuildThreeLevelQuery2005(TSelectQueryBuilder& builder, const TRefreshObjectInfo& object,
                              const TRefreshObjectInfo& container, const TRefreshObjectInfo& schema);
void BuildFourLevelQuery2005(TSelectQueryBuilder& builder, const TRefreshObjectInfo& object,
                             const TRefreshObjectInfo& container,
                             const TRefreshObjectInfo& containerContainer, const TRefreshObjectInfo& schema);
// The same with the schema level made from the schema object.
void BuildSchemaLevel3For2000(TSelectQueryBuilder& builder, TMetaObject* schema,
                              const TRefreshObjectInfo& object, const TRefreshObjectInfo& container);
void BuildSchemaLevel4For2000(TSelectQueryBuilder& builder, TMetaObject* schema,
                              const TRefreshObjectInfo& object, const TRefreshObjectInfo& container,
                              const TRefreshObjectInfo& containerContainer);
void BuildSchemaLevel3For2005(TSelectQueryBuilder& builder, TMetaObject* schema,
                              const TRefreshObjectInfo& object, const TRefreshObjectInfo& container);
void BuildSchemaLevel4For2005(TSelectQueryBuilder& builder, TMetaObject* schema,
                              const TRefreshObjectInfo& object, const TRefreshObjectInfo& container,
                              const TRefreshObjectInfo& containerContainer);
// A table's child (2005: three levels over sys.tables; 2000: four levels, a second level between
// the object and sysobjects TABLES) and a table's grandchild on 2005 (over sys.all_objects), each
// with the system-object rule of MsBuildTableChildQuery.
void BuildTableChildQuery2000(TSelectQueryBuilder& builder, TMsDataBase* database, TMetaObject* schema,
                              const TRefreshObjectInfo& object, const TRefreshObjectInfo& second,
                              TMetaObject* table);
void BuildTableChildQuery2005(TSelectQueryBuilder& builder, TMsDataBase* database, TMetaObject* schema,
                              const TRefreshObjectInfo& object, TMetaObject* table);
void BuildTableGrandchildQuery2005(TSelectQueryBuilder& builder, TMsDataBase* database, TMetaObject* schema,
                                   const TRefreshObjectInfo& object, const TRefreshObjectInfo& second,
                                   TMetaObject* table);

// The levels object, [second,] table and schema of a table's child or grandchild, and the rule for
// system objects: objects of tables shipped with the server are left out unless the database shows
// system objects; on 2005 and later the rows carry is_system_object.
void MsBuildTableChildQuery(TSelectQueryBuilder& builder, TMsDataBase* database, TMetaObject* schema,
                            const QList<TRefreshObjectInfo>& innerLevels, TMetaObject* table);

// Text pieces of the queries written as texts: each appends select items to the fields text and
// joins to the joins text, over the object alias "o".
// The comment (MS_Description) of the object with id idExpr (empty: "o.id" on 2000, "o.object_id"
// from 2005), narrowed by the minor id and the property class or type when given: on a server of
// exactly 8.0 from sysproperties, from 2005 from sys.extended_properties, and only where the
// database reads comments; nothing otherwise.
void MsAppendCommentJoinText(QString& fields, QString& joins, TMsDataBase* database, const QString& idExpr,
                             const QString& typeOrClass, const QString& minor);
// The module text: before 2005 the first two syscomments rows ("text", "text2") and
// "TextNotCompleted" (numbered: the group of the encrypted row "ce"); from 2005 the module row
// ("definition", "is_recompiled" below server level, "execute_as_principal_id").
void MsAppendDefinitionText(QString& fields, QString& joins, TMsDataBase* database, bool serverLevel,
                            bool numbered);
// "encrypted": from 2005 a module without a readable definition; before, syscomments' flag.
void MsAppendEncryptedText(QString& fields, QString& joins, TMsDataBase* database, bool serverLevel);
// From 2005: the assembly, class and method of a CLR module (idExpr empty: "o.object_id").
void MsAppendAssemblyModuleText(QString& fields, QString& joins, TMsDataBase* database, bool serverLevel,
                                const QString& idExpr);

class TMsQueryManager : public TDBACoreQueryManager {
 public:
  struct TClassMethods : TDBACoreQueryManager::TClassMethods {
    TSelectQueryBuilderClass GetSelectQueryBuilderClass() const override;
    // The module's classes first (default objects, default constraints), then the framework's
    // dispatch. A kind whose query is still to come answers an empty text.
    void BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                              TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                              QString& text) const override;

    // The schemas of the database, or the one schema the object is: "oid", "name", "owner" (and
    // "comment" where the database reads comments). From 2005 sys.schemas; before, a schema is a
    // user or role of sysusers (public aside).
    void GetNameSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, TMetadataFilter& filter, QString& text) const override;
    void GetTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    void GetViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    // The columns of tables (refreshed class a table) or views (a view).
    void GetFieldsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    void GetIndexesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                         int flags, QString& text) const override;
    void GetIndexPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetIncludedIndexColumnsQuery(TMetaObject* object, TMetaDatabase* database,
                                      TVGObjectClass refreshedClass, int flags, QString& text) const override;
    void GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                                 int flags, QString& text) const override;
    void GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                             int flags, QString& text) const override;
    void GetChecksQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, QString& text) const override;
    // The CLR triggers (2005 and later; empty before) of a table or view, of the tables or views of a
    // schema or database (the refreshed class names the kind), or one trigger: the trigger columns,
    // with details the assembly method and the events.
    virtual void GetClrTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                                     int flags, QString& text) const;
    // The users of the database ("oid", "name", "loginname"; from 2005 "type", "sid"): SQL,
    // Windows (and Windows group), certificate and key users, no roles; or the one user the object
    // is. For the server or one of its logins, the logins (GetLoginsQuery).
    void GetUsersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    // The database and application roles ("oid", "name", "role_description"), or the one role the
    // object is. For the server or one of its roles, the server roles (GetServerRolesQuery).
    void GetGroupsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                        QString& text) const override;

    // --- Principals, permissions and memberships of the server and the database.
    // The server's logins (object: the server, or one login, a user whose parent is the server):
    // "oid", "name", "sid", "is_enabled", "type" (from 2005); with details "create_date",
    // "modify_date", "default_database_name", "language", "credential", "certificate_name",
    // "asymmetric_key_name", "is_policy_checked", "is_expiration_checked" (from 2005) or
    // "denylogin", "isntname", "isntuser", "isntgroup" (2000). From master.sys.server_principals
    // (Windows groups and users, SQL, certificate and key logins), sys.sql_logins on Azure, or
    // master.dbo.syslogins before 2005. GetUsersQuery answers it for the server and its logins.
    virtual void GetLoginsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const;
    // The server roles (object: the server, or one role, a group whose parent is the server): "name",
    // "description"; from 2012 also "oid" and "is_fixed_role" (roles of its own can exist). Empty on
    // Azure. GetGroupsQuery answers it for the server and its roles.
    virtual void GetServerRolesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                     QString& text) const;
    // Every member of every database role: "DbRole", "MemberName", "MemberSid" (2005 and later), or
    // "EXEC sp_helprolemember" (2000). Raises without a database.
    void GetDatabaseRoleMembersQuery(TMetaDatabase* database, QString& text) const;
    // Every member of every server role: "ServerRole", "MemberName" (2005 and later), or
    // "EXEC sp_helpsrvrolemember". Raises without a database.
    void GetServerRoleMembersQuery(TMetaDatabase* database, QString& text) const;
    // The jobs that notify the Agent operator of that name.
    QString GetOperatorJobsQuery(const QString& operatorName) const;
    // The notifications of an operator (its alerts) or of an alert (its operators).
    QString GetAlertOperatorNotificationsQuery(const QString& objectName, bool objectIsOperator) const;
    // The statement permissions a principal (user, role or login: a TMetaCommonUser, else empty)
    // holds, by its object id: on 2000 "contoid", "oid" (the action code), "grantor", "granttype"
    // from sysprotects; from 2005 "contoid", "name", "state" (and "grantor" at database scope) from
    // sys.database_permissions (class 0) or sys.server_permissions (class 100).
    void GetSQL2000PermissionsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    void GetDatabasePermissionsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    void GetServerPermissionsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    // Every permission a 2005 or later server knows at database or server scope: "name", "type",
    // ordered by name.
    QString GetAvailableDatabasePermissionsQuery() const;
    QString GetAvailableServerPermissionsQuery() const;

    // --- The database itself, its storage, and the server's options and backups.
    // The row of the database itself: "oid", "owner", "comment" (2005 Azure: NULL), "Recovery" and
    // "Collation" (2000 and later); with details "create_date", "compatibility_level" and the
    // database's properties under their own names (DATABASEPROPERTYEX from 2000, DATABASEPROPERTY
    // on 7.0), from 2005 the option columns of sys.databases.
    void GetDatabasesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    // "EXEC sp_configure" for the server; "EXEC sp_configure N'name'" for one option (a variable
    // whose parent is the server); empty otherwise.
    void GetVariablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    // The filegroups (a filegroup object: that one) where the database has storage options: "oid",
    // "name"; from 2005 "is_default", "is_read_only", "comment", from 2008 "contains_file_stream";
    // with details "filecount" (log files not counted) and on 2000 "status".
    void GetTableSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                             int flags, QString& text) const override;
    // The files of the database (a named one when fileName is not empty): "oid", "name", "type" or
    // "status", "location", "comment"; with details "filegroup", "is_percent_growth", "growth",
    // "size", "maxsize" (megabytes; a percentage growth stays a percentage).
    void GetDataFilesQuery(TMetaDatabase* database, const QString& fileName, int flags, QString& text) const;
    // The partition functions (one when the object is a function) from 2005: "oid", "name"; with
    // details "right_bounded" and the input type "typename", "length", "size", "prec".
    void GetPartitionFunctionsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const;
    // The boundary values of a partition function, in boundary order, as text: "name".
    void GetPartitionRangesQuery(TMetaObject* function, TMetaDatabase* database, QString& text) const;
    // The partition schemes (one when the object is a scheme) from 2005: "oid", "name"; with
    // details "funcname".
    void GetPartitionSchemesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const;
    // The filegroups of a scheme's partitions, in partition order: "name" (the partition number),
    // "file_group_name".
    void GetPartitionFileGroupsQuery(TMetaObject* scheme, TMetaDatabase* database, QString& text) const;
    // The full-text catalogs (one when the object is a catalog) where the database has full-text
    // search: "oid", "name", "owner"; with details "groupname", "path", "is_accent_sensitivity_on",
    // "is_default".
    void GetFullTextCatalogsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const;
    // The partitions of a table (its heap or clustered index) or of an index, from 2008, in partition
    // order: "name" and "partition_number", "data_compression_mode" (0 none, 1 row, 2 page), the
    // partition's filegroup as "groupname" with "dataspacetype" FG (the data space itself when it
    // is no partition scheme).
    void GetTablePartitionsQuery(TMetaObject* owner, TMetaDatabase* database, QString& text) const;
    // The list query of the storage kinds above and of the files; false for another kind.
    bool GetStorageListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database, int flags,
                             QString& text) const;
    // The server's backup devices (one when deviceName is not empty): "name", "type",
    // "physical_name".
    void GetBackupDevicesQuery(TMetaDatabase* database, const QString& deviceName, QString& text) const;
    // The backups on a device: RESTORE HEADERONLY FROM the device named in brackets, or, without a
    // logical name, the kind ("disk", "tape", "pipe") in capitals with the path as a literal.
    // Raises for another kind.
    QString GetBackupDeviceContentQuery(const QString& logicalName, const QString& deviceKind,
                                        const QString& physicalPath) const;
    // The backup history of the named database in msdb, oldest first, one row per backed-up file
    // (differential backups and the log files of full backups left out).
    QString GetDatabaseBackupsQuery(const QString& databaseName) const;
    // Who holds which permission on the object itself (never on one of its columns): from 2005
    // "grantee", "grantor", "type", "state" of sys.database_permissions; before, "action",
    // "protecttype" and "columns" of sysprotects. Empty for an object that grants nothing.
    void GetObjectGrantsQuery(TMetaObject* object, QString& text) const override;
    // What a user or role (2005 and later also any principal) holds, one row per permission on a
    // securable: "name" (schema-qualified for schema objects), "object_type" (the object's type
    // code, or the module's codes SCH, USR, R_DBPR ..., ASB, T, XML_SCH, SYMM_KEY, CERT), the
    // schema ("contname", empty outside schemas) and the name ("objname") apart, and from
    // 2005 "type", "state", before "action", "protecttype", "columns". Ordered by name.
    void GetGranteePrivilegesQuery(TMetaObject* grantee, QString& text) const override;
    // The objects that use the object (dependents) and those it uses (dependencies), by its kind:
    // bound defaults and rules list the columns and types bound to them, user types the columns
    // and parameters of the type, assemblies their modules and the assemblies they reference;
    // any other object goes by its quoted, schema-qualified name (a DDL trigger by its name).
    void GetDependentObjectsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const override;
    void GetObjectDependenciesQuery(TMetaObject* object, TMetaDatabase* database,
                                    QString& text) const override;
    // Every dependency of the database: one row per referencing and referenced object (with their
    // parents), and one per table and a table one of its foreign keys references.
    void GetAllDependenciesQuery(TMetaDatabase* database, QString& text) const override;
    // The dependency queries of one object kind. The name is inserted once, as a Unicode literal
    // with its quotes doubled. Empty where the server lacks the kind (assemblies and the type
    // queries before 2005) and without an MS SQL database.
    void ObjectDependentsQuery(TMetaDatabase* database, const QString& name, QString& text) const;
    void AssemblyDependentsQuery(TMetaDatabase* database, const QString& name, QString& text) const;
    // By the type's id (its OID); empty for a type without one.
    void TypeDependentsQuery(TMetaDatabase* database, TMetaObject* type, QString& text) const;
    void RuleDependentsQuery(TMetaDatabase* database, const QString& name, QString& text) const;
    void DefaultDependentsQuery(TMetaDatabase* database, const QString& name, QString& text) const;
    // A DDL trigger (isServerTrigger) has no OBJECT_ID: it is found by name in sys.triggers.
    void ObjectDependenciesQuery(TMetaDatabase* database, const QString& name, QString& text,
                                 bool isServerTrigger) const;
    void AssemblyDependenciesQuery(TMetaDatabase* database, const QString& name, QString& text) const;
    // Always empty: a user type depends on nothing.
    void TypeDependenciesQuery(TMetaDatabase* database, TMetaObject* type, QString& text) const;
    // The server's processes (object: the server or one of its databases): "oid", "name" (the id
    // and the login), the P_ columns of the process list and from 2005 "SQL_HANDLE"; every process
    // of master's sysprocesses.
    void GetProcessesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    // "exec sp_enumerrorlogs" for a server that has error logs; else empty.
    QString GetErrorLogsQuery(TMetaObject* object) const;
    // The lines of the error log of that number (its archive number as sp_enumerrorlogs gives it),
    // when the detail flag is set; else empty. A number that is not a whole number >= 0 raises.
    QString GetErrorLogLinesQuery(const QString& archiveNumber, int flags) const;
    // The files of the backup at that position (1 and up) on a device named by its logical name,
    // or by its kind (disk, tape, pipe) and path. Raises for another kind or position.
    QString GetBackupFilesQuery(const QString& logicalName, const QString& deviceKind,
                                const QString& physicalPath, int position) const;
    // Default constraints: "column_name", "default_value", "is_system_named".
    virtual void GetDefaultConstraintsQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                            QString& text) const;
    // The extended properties ("name", "value") of objects of the parent class (the class of the
    // object that owns the list; none: the object's own class), never the description
    // (MS_Description), which is the object's comment. From 2005, for the owner kinds that have a
    // catalog view, sys.extended_properties joined to that view, with "contname", "contoid" (and
    // the schema or the table one and two levels out), narrowed to the owner and its schema as far
    // as the object names them; any other owner, and every owner before 2005, through
    // fn_listextendedproperty, only when the owner itself is refreshed with details. Empty without
    // comment support and for the database object itself. The value is cast to nvarchar(max) from
    // 2005; on 2000 to nvarchar(4000), with its base type ("value_type") and size in bytes
    // ("value_bytes") so that a longer 8-bit text is refused instead of read cut.
    virtual void GetExtendedPropertiesQuery(TMetaObject* object, TMetaDatabase* database, int flags,
                                            QString& text, TVGObjectClass parentClass = {},
                                            const QString& propertyName = {}) const;
    // The pick-list queries of the host, for a server of the major version: the database names
    // (only those the login may open, unless the server is Azure, engine edition 5), the
    // languages ("alias", "name"), and the users of a named database ("name"; the current database
    // for an empty name) that may own objects: SQL, Windows, certificate and key users, no roles.
    QString GetDatabaseNamesQuery(int major, int engineEdition, bool onlyAccessible) const;
    QString GetLanguagesQuery(int major) const;
    QString GetDatabaseUsersQuery(int major, const QString& databaseName) const;
    // Before 2005: the text rows of a module after its first two (object id, procedure number or 0),
    // "text" in order.
    QString GetRemainingTextQuery(qint64 objectId, int number) const;
    // The events of a DDL trigger ("type", "type_desc"), in type order: sys.trigger_events for a
    // database's trigger, sys.server_events (trigger events only) for a server's, by the trigger's
    // object id. Empty for any other object.
    virtual void GetTriggerEventsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    // --- Keys, certificates, credentials and DDL triggers (2005 and later; empty before).
    // Certificates, symmetric keys and asymmetric keys of the database, or the one the object is,
    // where the database has them (TMsDataBase::SupportsEncryptionObjects): "oid", "name", "owner",
    // the kind's own columns ("pvt_key_encryption_type" of certificates and asymmetric keys) and,
    // with details, the detail columns of its catalog view.
    void GetCertificatesQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const;
    void GetSymmetricKeysQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const;
    void GetAsymmetricKeysQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const;
    // The encryptions that protect symmetric keys: "contoid" (the key), "crypt_type" and the name of
    // the protecting certificate, symmetric key or asymmetric key; for the database every key's, for
    // a symmetric key its own, for one encryption that one (its key's id and its kind's code).
    void GetKeyEncryptionsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    // The server's credentials (a credential object: that one): "oid", "name",
    // "credential_identity", "create_date", "modify_date".
    void GetCredentialsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    // The DDL triggers, T-SQL (clr false) or CLR, of the database (never a table's), of the server
    // (object: the server), or the one trigger the object is: "oid", "name", "create_date",
    // "modify_date", "is_disabled", "encrypted", the comment; with details the module text or the
    // assembly method.
    void GetDDLTriggersQuery(TMetaObject* object, TMetaDatabase* database, bool clr, int flags,
                             QString& text) const;
    void GetSystemTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                                int flags, QString& text) const override;
    // The DDL event types: of the server (object: the server) or of the database, every type the
    // server knows; of a DDL trigger, the events it fires on ("contoid", "type", "name").
    void GetDDLEventsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    // The query of the item class when it is one of the kinds above (true), else false.
    bool BuildKeyListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database, int flags,
                           QString& text) const;
    // Key columns (keyColumns) or included columns of indexes.
    virtual void GetIndexColumnsQuery(TMetaObject* object, TMetaDatabase* database, bool keyColumns,
                                      QString& text) const;
    // --- Linked servers and their remote catalogs (2005 and later; empty for another database).
    // The linked servers of sys.servers (object: the server, or one linked server): "oid", "name";
    // with details "product_name", "provider_name", "provider_string", "server_location",
    // "server_data_source", "init_catalog", "security_behavior_for_not_mapped_user" (0 to 3, from
    // the default login mapping) and "remote_user_name_for_not_mapped_user".
    void GetLinkedServersQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const;
    // The login mappings of a linked server (or the one mapping): "name", "contname"; with details
    // "remote_user_name", "uses_self_credential". The default mapping stays out.
    void GetLoginMappingsQuery(TMetaObject* object, TMetaDatabase* database, int flags, QString& text) const;
    // Batches over the linked-server procedures, each filling a temporary table and selecting
    // from it: the remote catalogs ("server_id", "contname", "name", "is_default_catalog",
    // "comment"), the remote tables or views ("Name", schema.name) of a known remote database, the
    // columns of a known remote table ("contcontname", "contname", "name", "typename"), and the
    // OLE DB providers ("name", "parse_name", "description"). Names are Unicode literals with
    // quotes doubled, NULL where unknown.
    void GetRemoteDatabasesQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    void GetRemoteTablesQuery(TMetaObject* object, TMetaDatabase* database, bool views, QString& text) const;
    void GetRemoteFieldsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    void GetOleDbProvidersQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    // The query of the item class when it is a credential or one of the kinds above (true).
    bool BuildLinkedServerListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                                    int flags, QString& text) const;
    // --- The SQL Server Agent in msdb (MsSQLQueryManagerAgent.cpp). Names reach the texts as
    // Unicode literals with quotes doubled; a job's identifier must be a GUID.
    // The jobs: "EXEC msdb..sp_help_job", for one job with @job_name and @job_aspect = 'JOB'.
    QString GetAgentJobsQuery(const TMsAgentQueryContext& context) const;
    // The steps of every job, of one job or one step: "step_id", "name", "ContName" (the job); with
    // details the step's settings and from 2005 its proxy as "proxy_name".
    void GetAgentJobStepsQuery(TMetaDatabase* database, const TMsAgentQueryContext& context, int flags,
                               QString& text) const;
    // The schedules of the server, of one job or one schedule: "oid", "name", "enabled"; a job's
    // schedules (jobSchedules, or a job context) with "contname", "next_run_date", "next_run_time";
    // with details the frequency and active-period columns.
    void GetAgentSchedulesQuery(TMetaDatabase* database, const TMsAgentQueryContext& context, int flags,
                                bool jobSchedules, QString& text) const;
    // The schedules of a job with their next run, without details: empty when the refreshed object
    // is itself one of those schedule members.
    void GetAgentScheduleMembersQuery(TMetaDatabase* database, const TMsAgentQueryContext& context,
                                      bool objectIsMember, QString& text) const;
    // The operators ("EXEC msdb..sp_help_operator", one with @operator_name), the categories
    // ("oid", "name", "category_class", "category_type" of msdb..syscategories) and the alerts
    // ("EXEC msdb..sp_help_alert", one with @alert_name), each for the server or the object.
    void GetAgentOperatorsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    void GetAgentCategoriesQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    void GetAgentAlertsQuery(TMetaObject* object, TMetaDatabase* database, QString& text) const;
    // The list query of the Agent's operators, categories, alerts and notifications (true), else
    // false.
    bool BuildAgentListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database, int flags,
                             QString& text) const;
  };
  VG_QUERY_MANAGER(TMsQueryManager, TDBACoreQueryManager)
};

// The class-level operations of the MS SQL query manager.
const TMsQueryManager::TClassMethods* GetMsQueryManager();
