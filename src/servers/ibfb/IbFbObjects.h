#pragma once
// The metadata classes of the InterBase/Firebird object kinds, named here so that the database,
// its schema, the catalog queries, the data types and the statement classifier can refer to them.
// Tables, columns and views (IbFbTables.h) and indexes, keys and checks (IbFbConstraints.h) have
// their own units; each other kind is the framework's base of its kind until it grows its own data,
// catalog loading and scripts. The domain already carries what the data types of columns and
// parameters ask of it: its data type, its not-null flag and its array bounds.
//
// Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"
#include "IbFbConstraints.h"
#include "IbFbTables.h"

class TIbFbDomainDataType;

// Schema objects
VG_META_BASE(TIbFbProcedure, TMetaProcedure);
VG_META_BASE(TIbFbProcParameter, TMetaParameter);
VG_META_BASE(TIbFbGenerator, TMetaGenerator);
VG_META_BASE(TIbFbException, TMetaException);
VG_META_BASE(TIbFbUDF, TMetaUDF);
VG_META_BASE(TIbFbUDFParameter, TMetaParameter);
VG_META_BASE(TIbFbPackage, TMetaObject);
VG_META_BASE(TIbFbPackages, TMetaObjectList);
VG_META_BASE(TIbFbPackageBody, TMetaObject);
VG_META_BASE(TIbFbPackageBodies, TMetaObjectList);

// A domain: a named data type with its own not-null flag.
class TIbFbDomain : public TMetaDomain {
  VG_OBJECT(TIbFbDomain, TMetaDomain)
 public:
  explicit TIbFbDomain(TVGObject* parent = nullptr);
  ~TIbFbDomain() override;
  TIbFbDomainDataType* GetDataType() const;
  bool IsNotNull() const { return FNotNull; }
  void SetNotNull(bool value) { FNotNull = value; }
  // Whether the details of the row (its dimensions and the rest) were read.
  bool IsDetailsLoaded() const { return FDetailsLoaded; }
  // Name, comment, then the data type from the domain's row ("isnotnull" the flag).
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  TOwned<TMetaDataType> FDataType;
  bool FNotNull = false;
  bool FDetailsLoaded = false;
};

// Database- and server-level objects
VG_META_BASE(TIbFbRole, TMetaGroup);
VG_META_BASE(TIbFbRoleMember, TMetaObject);
VG_META_BASE(TIbFbUser, TMetaUser);
VG_META_BASE(TIbFbProcess, TMetaProcess);
VG_META_BASE(TIbFbDBFile, TMetaObject);
VG_META_BASE(TIbFbDBFiles, TMetaObjectList);
VG_META_BASE(TIbFbDatabaseTrigger, TMetaSystemTrigger);
VG_META_BASE(TIbFbDatabaseTriggers, TMetaSystemTriggers);
VG_META_BASE(TIbFbDDLTrigger, TMetaSystemTrigger);
VG_META_BASE(TIbFbDDLTriggers, TMetaSystemTriggers);
