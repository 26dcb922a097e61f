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
// The database holds the federation's wrappers (a hidden list; each wrapper holds its servers),
// and a column's type may name a structured type of a schema. The other database-level lists of
// DB2 (variables, buffer pools, event monitors, partition groups) and the grant loaders come with
// their classes; until then the framework's answers stand.
//
// Threads: the metadata model's (one thread at a time).

#include "MetaDatabase.h"
#include "MetaServer.h"

#include <QList>

class TEngQuery;
class TVGClassList;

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
  };
  VG_OBJECT(TDB2Database, TMetaDatabase)
 public:
  explicit TDB2Database(TVGObject* parent = nullptr);

  // Profile setting "Use uncommitted read": catalog queries then read with WITH UR.
  bool UseUncommittedRead = false;

  // The DB2 rules answered to every kernel path (QuoteIdentifier, QuoteQualifiedName,
  // GetObjectSQLName, CommentOut, BuildCommentStatement): the base upper-case identifier sets,
  // PUBLIC never quoted, and a DB2 reserved word, data-type name or function name always quoted,
  // whatever class manager the database sits under.
  bool NeedsQuoting(const QString& name) override;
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

  // The base's lists, then the wrappers (hidden, not refreshed).
  void CreateDatabaseLists() override;
  TMetaObjectList* GetWrappers() const { return FWrappers.get(); }
  // The base's type classes (distinct types), then the structured types.
  void GetUserTypeClasses(TVGClassList& classes) override;

 private:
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
