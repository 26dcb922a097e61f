#pragma once
// The catalog queries of the MySQL module. TMySQLQueryManager answers the framework's request for
// the catalog SELECT of an object list and hands each request to the catalog generation of the
// database's server version (TMySQLMetaDataManager and its descendants): SHOW statements for 3.23
// and 4.1, information_schema views from 5.0, with additions for 5.1, 5.1.12 and 5.7. The column
// aliases the MySQL loaders read ("name", "contname", "contcontname", "comment", "owner", "body"
// and the catalog's own column names) are fixed here.
//
// Every name that reaches a condition is a string literal of the session's SQL mode: single quotes
// doubled, and backslashes doubled unless the session reads them plainly (NO_BACKSLASH_ESCAPES),
// so a name reads back exactly and never ends its literal early. Names in SHOW ... LIKE patterns
// also have "%" and "_" escaped, so a pattern matches the one name only.
//
// The managers keep no state: each request builds its SELECT in a context of its own, so requests
// of different threads (a comparison refreshing its source while the GUI refreshes) may overlap.
//
// Threads: any; the managers are shared and immutable.

#include "DBACoreQueryManager.h"
#include "uMySQLCommon.h"

#include <memory>
#include <vector>

class TMyDatabase;

// The builder of the MySQL catalog queries: its literals follow the session's SQL mode.
class TMySelectQueryBuilder : public TSelectQueryBuilder {
  VG_CLASS(TMySelectQueryBuilder, TSelectQueryBuilder)
 public:
  QString QuoteValue(const QString& value) const override;
  TMySQLEscapeMode Mode = TMySQLEscapeMode::Backslash;
};

// One catalog request: the object, its flags and database, its name filter and the nearest owner
// of each kind, with the builder the SELECT is made in.
struct TMyQueryContext {
  TMetaObject* Object = nullptr;
  int Flags = 0;
  TMyDatabase* Database = nullptr;
  QStringList FilterNames;
  TMetaObject* ForeignKey = nullptr;
  TMetaObject* ForeignKeyPart = nullptr;
  TMetaObject* Field = nullptr;
  TMetaObject* FieldContainer = nullptr;
  TMetaObject* Table = nullptr;
  TMetaObject* View = nullptr;
  TMetaObject* NameSpace = nullptr;
  TMetaObject* CharacterSet = nullptr;
  TMetaObject* Collation = nullptr;
  TMetaObject* Variable = nullptr;
  TMetaObject* User = nullptr;
  TMetaObject* Role = nullptr;
  TMetaObject* Index = nullptr;
  TMetaObject* IndexPart = nullptr;
  TMetaObject* Routine = nullptr;
  TMetaObject* Procedure = nullptr;
  TMetaObject* Function = nullptr;
  TMetaObject* UDF = nullptr;
  TMetaObject* Trigger = nullptr;
  TMetaObject* Event = nullptr;
  TMetaObject* Partition = nullptr;
  // The class whose child lists a list-wide load fills (the routine class of a parameters load).
  TVGObjectClass RefreshedClass;
  TMySelectQueryBuilder Builder;

  bool FullDetails() const { return (Flags & 1) != 0; }
  // The literal of the text in the session's mode.
  QString Quote(const QString& text) const { return Builder.QuoteValue(text); }
};

// One level of the query skeleton: its name column, its context object and its order column.
struct TMyLevel {
  // Most levels name only their column and object; the order column is the exception.
  TMyLevel(QString column, TMetaObject* object = nullptr, QString orderColumn = QString())
      : Column(std::move(column)), Object(object), OrderColumn(std::move(orderColumn)) {}
  QString Column;
  TMetaObject* Object = nullptr;
  QString OrderColumn;
};

// A catalog generation. Each kind's operation fills the context's builder (or leaves it empty
// when the generation cannot list the kind).
class TMySQLMetaDataManager {
 public:
  virtual ~TMySQLMetaDataManager() = default;

  // The first server version (packed) the generation serves.
  virtual int GetFirstVersion() const = 0;
  virtual void GetCurrentUserQuery(TMyQueryContext& c) const;
  virtual void GetForeignKeysQuery(TMyQueryContext&) const {}
  virtual void GetForeignKeyPartsQuery(TMyQueryContext&) const {}
  virtual void GetTablesQuery(TMyQueryContext&) const {}
  virtual void GetViewsQuery(TMyQueryContext&) const {}
  virtual void GetFieldsQuery(TMyQueryContext&) const {}
  virtual void GetCollationsQuery(TMyQueryContext&) const {}
  virtual void GetCharsetsQuery(TMyQueryContext&) const {}
  virtual void GetVariablesQuery(TMyQueryContext& c) const;
  virtual void GetUsersQuery(TMyQueryContext& c) const;
  virtual void GetDatabasesQuery(TMyQueryContext&) const {}
  virtual void GetIndexesQuery(TMyQueryContext&) const {}
  virtual void GetIndexPartsQuery(TMyQueryContext&) const {}
  virtual void GetRoutinesQuery(TMyQueryContext&, bool /*isFunction*/) const {}
  virtual void GetParametersQuery(TMyQueryContext&) const {}
  virtual void GetUDFsQuery(TMyQueryContext& c) const;
  virtual void GetTriggersQuery(TMyQueryContext&) const {}
  virtual void GetEventsQuery(TMyQueryContext&) const {}
  virtual void GetPartitionsQuery(TMyQueryContext&) const {}
  virtual void BuildGrantsQuery(TMyQueryContext& c) const;
  virtual void BuildDatabaseGrantsQuery(TMyQueryContext&) const {}
  virtual void BuildTableGrantsQuery(TMyQueryContext&) const {}
  virtual void BuildRoutineGrantsQuery(TMyQueryContext&) const {}
  // A table or a database is the object.
  virtual bool CanQueryGrants(TMyQueryContext& c) const;
  void GetRolesQuery(TMyQueryContext& c) const;
  // MariaDB 10.3 and later: the sequences of the database (their options come from each
  // sequence's own table).
  void GetSequencesQuery(TMyQueryContext& c) const;
  void GetRemoteServersQuery(TMyQueryContext& c) const;

  // The generation of the packed server version.
  static const TMySQLMetaDataManager& Pick(int serverVersion);
  // A context for the request: the object's owners, the filter's names (kept only when keepFilter)
  // and the session's literal mode. Null when the database is not a MySQL database.
  static std::unique_ptr<TMyQueryContext> MakeContext(TMetaObject* object, TMetaDatabase* database, int flags,
                                                      const TMetadataFilter* filter);

 protected:
  // The skeleton: FROM the source, the database condition, the name items and the level
  // conditions or orders (levels from the object's own upwards).
  static void BuildSkeleton(TMyQueryContext& c, const QString& source, const std::vector<TMyLevel>& levels,
                            const QString& databaseColumn);
  // "SHOW ..." with " LIKE 'name'" when the object is known.
  static void Show(TMyQueryContext& c, const QString& text, TMetaObject* likeObject);
  static QString NameOf(TMetaObject* object);
  static QString DatabaseName(TMyQueryContext& c);
};

// The MySQL error message's position token: the text after "near" of a syntax error, the object of
// "doesn't exist" without its database, the column of "Unknown column"; empty otherwise.
QString GetMySQLErrorToken(const QString& message);

class TMySQLQueryManager : public TDBACoreQueryManager {
 public:
  struct TClassMethods : TDBACoreQueryManager::TClassMethods {
    TSelectQueryBuilderClass GetSelectQueryBuilderClass() const override;
    // The literal mode of the object's session.
    void PrepareSelectQueryBuilder(TSelectQueryBuilder* builder, TMetaObject* object) const override;
    void GetDatabasesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    void GetUsersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    void GetGroupsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, QString& text) const override;
    void GetVariablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    void GetProcessesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    void GetTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    void GetViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                       QString& text) const override;
    void GetProceduresQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetFunctionsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const override;
    void GetGeneratorsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    // The parameters of the routine in their order (5.5 and later).
    void GetParametersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetUDFsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass, int flags,
                      QString& text) const override;
    void GetFieldsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                        int flags, TMetadataFilter& filter, QString& text) const override;
    void GetIndexesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                         int flags, QString& text) const override;
    void GetForeignKeysQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                             int flags, QString& text) const override;
    void GetTriggersQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                          int flags, QString& text) const override;
    void GetIndexPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                            int flags, QString& text) const override;
    void GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                                 int flags, QString& text) const override;
    // Character sets, collations, events, partitions and remote servers by the item class.
    void BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                              TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                              QString& text) const override;
    void GetObjectGrantsQuery(TMetaObject* object, QString& text) const override;
    // SHOW GRANTS FOR the grantee's account as two literals.
    void GetGranteePrivilegesQuery(TMetaObject* grantee, QString& text) const override;
  };
  VG_QUERY_MANAGER(TMySQLQueryManager, TDBACoreQueryManager)
};
