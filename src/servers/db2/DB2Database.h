#pragma once
// The root of a DB2 database in the metadata model and the server node above it. The database
// answers the DB2 dialect (word lists and version rules from TDB2SQLDialect) through the kernel's
// dialect services to the DB2 classes and script generators: names quoted only where DB2 would
// fold or refuse them, statements ended by "@", block comments and the XML type from server
// version 9.0, COMMENT ON statements, and the token a DB2 error message points at. New object names are
// upper-cased, as DB2 folds unquoted names.
//
// Grants: revoke, grant and grant with grant option (DB2 has no deny); the groups, then the users,
// are the grantees; tables, views, materialized query tables, sequences, routines, packages,
// schemas and table spaces take grants; the users own objects. A catalog privilege row is read by
// DB2RowPrivileges.
//
// Besides the framework's lists (schemas, users, groups, table spaces) a DB2 database owns its
// configuration parameters (made with the database), buffer pools, event monitors and partition
// groups (made at connect, with the framework's lists); each is filled by a refresh like every
// other list.
//
// Grants are read from the catalog's authorization views: an object's grants name the users and
// groups that hold them (rows of grantees the lists do not know are skipped), a grantee's grants
// name the loaded objects they are on (rows of objects not loaded are skipped: a grant needs its
// object for every statement it writes). A grant with grant option is also granted.
//
// The database also holds the federation's wrappers (a hidden list; each wrapper holds its
// servers), and a column's type may name a structured type of a schema.
//
// Threads: the metadata model's (one thread at a time).

#include "MetaDatabase.h"
#include "MetaServer.h"

#include <QList>

class TEngQuery;
class TVGClassList;
class TDB2Variables;

// The privileges of one catalog privilege row, as the framework's privilege kinds.
struct TDB2RowPrivileges {
  QList<int> Granted;
  QList<int> WithGrantOption;
};
// Each column whose name holds "AUTH", cut before "AUTH" (CONTROLAUTH gives CONTROL, CREATEINAUTH
// CREATEIN), names every privilege whose DB2 word it contains, tested in the order CREATE, SELECT,
// INSERT, UPDATE, DELETE, DROP, INDEX, ALTER, BIND, REF, EXECUTE, US, CONTROL (CREATEIN gives
// Create, USAGE and USE give Usage); the value "Y" grants them, "G" grants them with grant option,
// any other value nothing.
TDB2RowPrivileges DB2RowPrivileges(TEngQuery* query);

class TDB2Database : public TMetaDatabase {
 public:
  struct TClassMethods : TMetaDatabase::TClassMethods {
    // A DB2 database takes no comment.
    bool ClassSupportsComments() const override { return false; }
    // Schemas, users, groups, wrappers, variables, buffer pools, event monitors, table spaces and
    // partition groups.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TDB2Database, TMetaDatabase)
 public:
  explicit TDB2Database(TVGObject* parent = nullptr);
  ~TDB2Database() override;

  TDB2Variables* GetVariables() const { return FVariables.get(); }
  TMetaObjectList* GetBufferPools() const { return FBufferPools.get(); }
  TMetaObjectList* GetEventMonitors() const { return FEventMonitors.get(); }
  TMetaObjectList* GetPartitionGroups() const { return FPartitionGroups.get(); }
  // The framework's lists, then buffer pools, event monitors, partition groups and the wrappers
  // (hidden), appended and not refreshed.
  void CreateDatabaseLists() override;
  // Routine parameters are matched by their key (a parameter has no catalog identifier of its own).
  bool ClassHasOID(TVGObjectClass cls, bool exact) override;
  // A delimited name keeps its case: "abc" and ABC name two objects.
  bool IsCaseSensitive() override { return true; }
  // The grants on the object, each with its grantor.
  void FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) override;
  // The grants the user or group holds; a grant on every function or procedure of a schema gives
  // one grant per loaded routine of that schema.
  void FetchGranteeGrants(TMetaObject* grantee, TMetaObjectList* list) override;

  // Profile setting "Use uncommitted read": catalog queries then read with WITH UR.
  bool UseUncommittedRead = false;

  // The DB2 rules answered to every kernel path (QuoteIdentifier, QuoteQualifiedName,
  // GetObjectSQLName, CommentOut, BuildCommentStatement): the base upper-case identifier sets,
  // PUBLIC never quoted, and a DB2 reserved word, data-type name or function name always quoted,
  // whatever class manager the database sits under.
  bool NeedsQuoting(const QString& name) override;
  // A routine or method is named by its specific name (qualified by its schema); a drop names the
  // specific name the server has, whatever it is being changed to.
  using TMetaDatabase::GetObjectSQLName;
  void GetObjectSQLName(TMetaObject* object, bool qualified, QString& text) override;
  void BuildDropStatement(TMetaObject* object, bool cascade, QString& text) override;
  void GetReservedWordList(QString& text) override;
  void GetFunctionNameList(QString& text) override;
  void GetDataTypeWordList(QString& text) override;
  void GetStatementTerminator(QString& text) override { text = QStringLiteral("@"); }
  // "/*" and "*/" from server version 9.0; older servers have line comments only.
  void GetBlockCommentStart(QString& text) override;
  void GetBlockCommentEnd(QString& text) override;
  // The built-in type names, XML last from 9.0 on.
  void GetDataTypeNames(TWideStrings* strings) override;

  // The server version of the host, packed; 0 before the first connect.
  int GetPackedServerVersion();
  // The name a failed statement's error message points at; DB2 gives no line or column.
  QString GetErrorToken(const QString& statement, const QString& message) const;

  bool HasNameSpaces() override { return true; }
  bool HasUsers() override { return true; }
  bool HasGroups() override { return true; }
  bool HasTableSpaces() override { return true; }
  bool SupportsSQLDump() override { return true; }
  bool CanCreateViewFromSQL() override { return true; }
  bool CanCreate(int) override { return false; }

  // Revoke, grant and grant with grant option.
  quint8 GetGrantModes() override { return 0b0111; }
  // The base lists, then the groups, then the users.
  void GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) override;
  void GetGrantableClasses(int kind, TVGClassList& classes) override;
  // The users.
  TMetaObjectList* GetObjectOwnedList() { return GetUsers(); }

  TMetaObjectList* GetWrappers() const { return FWrappers.get(); }
  // The base's type classes (distinct types), then the structured types.
  void GetUserTypeClasses(TVGClassList& classes) override;

 private:
  TOwned<TDB2Variables> FVariables;
  TOwned<TMetaObjectList> FBufferPools;
  TOwned<TMetaObjectList> FEventMonitors;
  TOwned<TMetaObjectList> FPartitionGroups;
  TOwned<TMetaObjectList> FWrappers;
};

class TDB2Server : public TMetaServer {
  VG_OBJECT(TDB2Server, TMetaServer)
 public:
  using TMetaServer::TMetaServer;
  // Users and variables live in the database, not on the server; databases are never created.
  bool HasUsers() override { return false; }
  bool HasVariables() override { return false; }
  bool CanCreate(int) override { return false; }
};
