/*
 * Lets a test compose MySQL catalog SQL as plain text, with no server involved. TMyKindScope holds
 * the class manager current, TMyMetaTree supplies named objects under one database, and ComposeMy
 * turns a request kind and one of those objects into query text. The server version is stored on
 * the host of the tree's database, so the tree is given a version first and its database is then
 * passed to ComposeMy.
 */
#pragma once
// The MySQL class manager made current for a test, and a small metadata tree of a MySQL database
// "d" (table t with a column, index, index part, foreign key and its part, trigger and partition;
// view v; procedure p, function f, event e; character set with a collation; variable, user, role,
// UDF and remote server) for composing catalog queries against a given server version without a
// connection.

#include "DBACoreEngine.h"
#include "DBAMySQLQueryManager.h"
#include "MyDatabase.h"
#include "MyPartitions.h"
#include "MySQLClassManager.h"
#include "MyServerObjects.h"
#include "MyTables.h"
#include "MyViews.h"
#include "uVersion.h"

#include <memory>

// Scopes must not overlap: the destructor sets the current manager to null and does not bring back
// an earlier one, so after an inner scope ends the outer one no longer has its manager current.
class TMyKindScope {
 public:
  TMyKindScope() : FManager(CreateClassManager(TMySQLClassManager::ClassRef())) {
    SetCurrentClassManager(FManager.get());
  }
  // Runs before FManager is destroyed, so the current pointer is cleared while the manager still
  // exists.
  ~TMyKindScope() { SetCurrentClassManager(nullptr); }
  // A copy would clear the current manager at its own end while the first scope was still in use.
  TMyKindScope(const TMyKindScope&) = delete;
  TMyKindScope& operator=(const TMyKindScope&) = delete;

 private:
  std::unique_ptr<TDBACoreClassManager> FManager;
};

// The parent places the object in the tree and may be null for a root, while the returned handle
// holds the ownership. The name is read as Latin-1, one character per byte, so it should stay
// plain ASCII.
template <typename T>
TOwned<T> MakeNamed(TVGObject* parent, const char* name) {
  TOwned<T> object = MakeOwned<T>(parent);
  object->SetObjectName(QString::fromLatin1(name));
  return object;
}

// Each object has its own owning handle and also a parent pointer, so a child must be made after
// its parent and released before it. A new member has to keep that order in the constructor, the
// destructor and the declarations.
struct TMyMetaTree {
  explicit TMyMetaTree(int packedVersion, const char* database = "d") {
    Database = MakeNamed<TMyDatabase>(nullptr, database);
    // The version is set as soon as the database exists, so the children are all made under a host
    // that already has it.
    SetVersion(packedVersion);
    Table = MakeNamed<TMyTable>(Database.get(), "t");
    Field = MakeNamed<TMetaField>(Table.get(), "c");
    Index = MakeNamed<TMetaIndex>(Table.get(), "i");
    // The index part carries the name of the column c made above, and so does the foreign key
    // part.
    IndexPart = MakeNamed<TMetaIndexPart>(Index.get(), "c");
    ForeignKey = MakeNamed<TMetaForeignKey>(Table.get(), "fk");
    ForeignKeyPart = MakeNamed<TMetaForeignKeyPart>(ForeignKey.get(), "c");
    Trigger = MakeNamed<TMetaTrigger>(Table.get(), "tr");
    Partition = MakeNamed<TMyCustomPartition>(Table.get(), "p0");
    View = MakeNamed<TMyView>(Database.get(), "v");
    Procedure = MakeNamed<TMyProcedure>(Database.get(), "p");
    Function = MakeNamed<TMyFunction>(Database.get(), "f");
    Event = MakeNamed<TMyEvent>(Database.get(), "e");
    CharacterSet = MakeNamed<TMyCharacterSet>(Database.get(), "utf8mb4");
    // A collation hangs under its character set, not directly under the database.
    Collation = MakeNamed<TMyCollation>(CharacterSet.get(), "utf8mb4_bin");
    Variable = MakeNamed<TMyVariable>(Database.get(), "max_connections");
    User = MakeNamed<TMyUser>(Database.get(), "u@localhost");
    Role = MakeNamed<TMyRole>(Database.get(), "r");
    UDF = MakeNamed<TMyUDF>(Database.get(), "fn");
    RemoteServer = MakeNamed<TMyRemoteServer>(Database.get(), "srv");
  }
  // Releases in the reverse of the order of creation, so a part goes before its index or key, and
  // those before the table. Database is not reset here: as the first member it is destroyed last,
  // after the handles that point to it as parent.
  ~TMyMetaTree() {
    RemoteServer.reset();
    UDF.reset();
    Role.reset();
    User.reset();
    Variable.reset();
    Collation.reset();
    CharacterSet.reset();
    Event.reset();
    Function.reset();
    Procedure.reset();
    View.reset();
    Partition.reset();
    Trigger.reset();
    ForeignKeyPart.reset();
    ForeignKey.reset();
    IndexPart.reset();
    Index.reset();
    Field.reset();
    Table.reset();
  }
  // Can be called again on a finished tree to compose for another version; the objects are kept
  // and only the host's number changes.
  void SetVersion(int packed) { Database->GetHost()->SetServerVersion(packed); }

  TOwned<TMyDatabase> Database;
  TOwned<TMyTable> Table;
  TOwned<TMetaField> Field;
  TOwned<TMetaIndex> Index;
  TOwned<TMetaIndexPart> IndexPart;
  TOwned<TMetaForeignKey> ForeignKey;
  TOwned<TMetaForeignKeyPart> ForeignKeyPart;
  TOwned<TMetaTrigger> Trigger;
  TOwned<TMyCustomPartition> Partition;
  TOwned<TMyView> View;
  TOwned<TMyProcedure> Procedure;
  TOwned<TMyFunction> Function;
  TOwned<TMyEvent> Event;
  TOwned<TMyCharacterSet> CharacterSet;
  TOwned<TMyCollation> Collation;
  TOwned<TMyVariable> Variable;
  TOwned<TMyUser> User;
  TOwned<TMyRole> Role;
  TOwned<TMyUDF> UDF;
  TOwned<TMyRemoteServer> RemoteServer;
};

// The catalog request kinds.
enum TMyKind {
  // Values run from 0 without gaps, so a loop from 0 up to kKindCount visits each kind once.
  kDatabases,
  kTables,
  kViews,
  kFields,
  kIndexes,
  kIndexParts,
  kForeignKeys,
  kForeignKeyParts,
  kTriggers,
  kProcedures,
  kFunctions,
  kEvents,
  kPartitions,
  kCharsets,
  kCollations,
  kVariables,
  kUDFs,
  kUsers,
  kRoles,
  kRemoteServers,
  kGrants,
  // Equals the number of kinds, 21, as long as new ones are added above it.
  kKindCount
};

// The query of the kind for the object, as the framework asks it.
inline QString ComposeMy(TMyKind kind, TMetaObject* object, TMetaDatabase* database, int flags,
                         TMetadataFilter filter = TMetadataFilter()) {
  const auto m = TMySQLQueryManager::ClassRef();
  QString text;
  // The filter reaches only tables, fields and the kinds built through BuildObjectListQuery; for
  // the others a filter passed in has no effect. A new kind needs its own case, or the text comes
  // back empty.
  switch (kind) {
    case kDatabases:
      m->GetDatabasesQuery(object, database, {}, flags, text);
      break;
    case kTables:
      m->GetTablesQuery(object, database, {}, flags, filter, text);
      break;
    case kViews:
      m->GetViewsQuery(object, database, {}, flags, text);
      break;
    case kFields:
      m->GetFieldsQuery(object, database, {}, flags, filter, text);
      break;
    case kIndexes:
      m->GetIndexesQuery(object, database, {}, flags, text);
      break;
    case kIndexParts:
      m->GetIndexPartsQuery(object, database, {}, flags, text);
      break;
    case kForeignKeys:
      m->GetForeignKeysQuery(object, database, {}, flags, text);
      break;
    case kForeignKeyParts:
      m->GetForeignKeyPartsQuery(object, database, {}, flags, text);
      break;
    case kTriggers:
      m->GetTriggersQuery(object, database, {}, flags, text);
      break;
    case kProcedures:
      m->GetProceduresQuery(object, database, {}, flags, text);
      break;
    case kFunctions:
      m->GetFunctionsQuery(object, database, {}, flags, text);
      break;
    case kEvents:
      // Events, partitions, character sets, collations and remote servers share one general
      // builder, and the class reference tells it which list to compose.
      m->BuildObjectListQuery(TMyEvent::ClassRef(), object, database, {}, flags, filter, text);
      break;
    case kPartitions:
      m->BuildObjectListQuery(TMyCustomPartition::ClassRef(), object, database, {}, flags, filter, text);
      break;
    case kCharsets:
      m->BuildObjectListQuery(TMyCharacterSet::ClassRef(), object, database, {}, flags, filter, text);
      break;
    case kCollations:
      m->BuildObjectListQuery(TMyCollation::ClassRef(), object, database, {}, flags, filter, text);
      break;
    case kVariables:
      m->GetVariablesQuery(object, database, {}, flags, text);
      break;
    case kUDFs:
      m->GetUDFsQuery(object, database, {}, flags, text);
      break;
    case kUsers:
      m->GetUsersQuery(object, database, {}, flags, text);
      break;
    case kRoles:
      // Roles are asked for through the groups query.
      m->GetGroupsQuery(object, database, {}, flags, text);
      break;
    case kRemoteServers:
      m->BuildObjectListQuery(TMyRemoteServer::ClassRef(), object, database, {}, flags, filter, text);
      break;
    case kGrants:
      // Grants depend on the object alone: database, flags and filter are not used.
      m->GetObjectGrantsQuery(object, text);
      break;
    // The count is not a request, so it yields an empty string.
    case kKindCount:
      break;
  }
  return text;
}
