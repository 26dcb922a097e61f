#pragma once
// The PostgreSQL shape of three levels of the metadata tree: the server (TPgServer), which decides
// the server-level kinds by version (users and groups before 8.1, roles from 8.1, tablespaces from
// 8.0); the schema (TPgNameSpace), which decides which schemas are system schemas so that the
// comparison wizard does not offer them; and the tablespace (TPgTableSpace), which scripts CREATE
// TABLESPACE.
//
// System schemas: those the kernel calls system (their OID at or below the database's last system
// OID: pg_catalog, information_schema, pg_toast), except "public" with its built-in OID 2200,
// and the temporary schemas pg_temp_N and pg_toast_temp_N.
//
// Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"

// The built-in OID of the schema "public".
inline constexpr qint64 PgPublicNameSpaceOID = 2200;

class TPgServer : public TMetaServer {
 public:
  struct TClassMethods : TMetaServer::TClassMethods {
    // The databases and, from 8.0, the tablespaces (the role, user, group and setting kinds come
    // with their classes).
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TPgServer, TMetaServer)
 public:
  using TMetaServer::TMetaServer;
  // Groups exist until 8.1 (roles replace users and groups); true while no host is known.
  bool HasGroups() override;
  // From 8.0, with a known host.
  bool HasTableSpaces() override;
  bool HasProcesses() override { return true; }
};

class TPgNameSpace : public TMetaNameSpace {
 public:
  struct TClassMethods : TMetaNameSpace::TClassMethods {
    // The class manager's kinds of a schema: tables, views, types, domains, functions,
    // aggregates, sequences, operators, materialized views from 9.3 and procedures from 11.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TPgNameSpace, TMetaNameSpace)
 public:
  using TMetaNameSpace::TMetaNameSpace;
  ~TPgNameSpace() override;
  // The kernel's lists, the enum types on servers that have them (8.3, not EnterpriseDB), the
  // composite types, range types (9.2) and collations (9.1).
  void CreateChildLists() override;
  // Null where the server has no enum types or the lists are not made yet.
  TMetaObjectList* GetEnumTypes() const { return FEnumTypes.get(); }
  // The stand-alone composite types, and where the server has them the range types (9.2) and
  // collations (9.1); null before the lists are made.
  TMetaObjectList* GetComplexTypes() const { return FComplexTypes.get(); }
  TMetaObjectList* GetRangeTypes() const { return FRangeTypes.get(); }
  TMetaObjectList* GetCollations() const { return FCollations.get(); }
  // The schema lists of the kinds whose catalog rows are read so far: views, functions, domains,
  // sequences, and materialized views from 9.3.
  bool SupportsViews() override { return true; }
  bool SupportsMViews() override;
  bool SupportsFunctions() override { return true; }
  // Procedures are a kind of their own from 11.
  bool SupportsProcedures() override;
  bool SupportsDomains() override { return true; }
  bool SupportsGenerators() override { return true; }
  // Base types and every other type row, aggregates and operators.
  bool SupportsTypes() override { return true; }
  bool SupportsAggregates() override { return true; }
  bool SupportsOperators() override { return true; }
  // A new schema, or any schema from 7.4.
  bool CanRename() override;
  // The owner is written as AUTHORIZATION in CREATE SCHEMA.
  void GetCreateOwnerScript(QString& text) override { text.clear(); }
  bool IsSystem() override;
  bool CanChangeOwner() override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SCHEMA"); }
  // "CREATE SCHEMA name[ AUTHORIZATION owner];".
  void GetDefinition(QString& text) override;

 private:
  TOwned<TMetaObjectList> FEnumTypes;
  TOwned<TMetaObjectList> FComplexTypes;
  TOwned<TMetaObjectList> FRangeTypes;
  TOwned<TMetaObjectList> FCollations;
};

class TPgTableSpace : public TMetaTableSpace {
 public:
  struct TClassMethods : TMetaTableSpace::TClassMethods {
    bool ClassSupportsComments() const override { return true; }
  };
  VG_OBJECT(TPgTableSpace, TMetaTableSpace)
 public:
  using TMetaTableSpace::TMetaTableSpace;
  // "CREATE TABLESPACE name\r\n  OWNER owner\r\n  LOCATION '...';" (without an owner, a blank
  // before the line break and no OWNER line).
  void GetDefinition(QString& text) override;
  void GetCreateOwnerScript(QString& text) override { text.clear(); }
  // Through the host's batch: CREATE TABLESPACE cannot run inside a transaction.
  void ApplyChanges() override;
  void Drop(bool cascade, bool& done) override;
  // The kernel's reading, then the location ("spclocation") where the row has it.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool CanChangeOwner() override { return true; }
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool HasOID() override { return true; }
};
