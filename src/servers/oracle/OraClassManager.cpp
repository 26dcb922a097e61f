#include "OraClassManager.h"

#include "DBAOracleQueryManager.h"
#include "OraConnection.h"
#include "OraDataContainer.h"
#include "OraDataTypes.h"
#include "OraHost.h"
#include "OraObjects.h"

using M = TOracleClassManager::TClassMethods;

TVGObjectClass M::GetHostClass() const {
  return TOraHost::ClassRef();
}

TEngConnectionClass M::GetConnectionClass() const {
  return TEngConnectionClass::Of<TEngOraConnection>();
}

TEngSQLMonitorClass M::GetSQLMonitorClass() const {
  return TEngSQLMonitorClass::Of<TEngOraSQLMonitor>();
}

TConnectionOptionsClass M::GetConnectionOptionsClass() const {
  return &TOraConnectionOptions::staticMetaObject;
}

TConnectInfoClass M::GetConnectInfoClass() const {
  return TConnectInfoClass::Of<TOraConnectInfo>();
}

TDBACoreQueryManagerClass M::GetQueryManagerClass() const {
  return TOracleQueryManager::ClassRef();
}

TCustomObjectPropertiesClass M::GetDataTypeClass(TVGObjectClass ownerClass) const {
  VG_ASSERT(bool(ownerClass), "DBAOracleClassManager: a data type needs its owner");
  if (ownerClass.InheritsFrom(TOraField::ClassRef())) return TOraFieldDataType::ClassRef();
  // Routines and their arguments, package routines included.
  if (ownerClass.InheritsFrom(TOraParameter::ClassRef()) || ownerClass.InheritsFrom(TOraFunction::ClassRef()))
    return TOraParameterDataType::ClassRef();
  return TOraDataType::ClassRef();
}

TDBACoreDictionaryClass M::GetDictionaryClass() const {
  return TDBACoreDictionaryClass::Of<TOraDictionary>();
}

TDataContainerImpClass M::GetDataContainerImpClass(TMetaObject*) const {
  return TDataContainerImpClass::Of<TOracleDataContainerImp>();
}

void M::GetDatabaseObjectClasses(TVGClassList& classes) const {
  classes.Add(TOraNameSpace::ClassRef());
}

TVGObjectClass M::GetServerClass() const {
  return TOraServer::ClassRef();
}
TVGObjectClass M::GetDatabaseClass() const {
  return TOraDatabase::ClassRef();
}
TVGObjectClass M::GetNameSpaceClass() const {
  return TOraNameSpace::ClassRef();
}
TVGObjectClass M::GetTableClass() const {
  return TOraTable::ClassRef();
}
TVGObjectClass M::GetViewClass() const {
  return TOraView::ClassRef();
}
TVGObjectClass M::GetMViewClass() const {
  return TOraMaterializedView::ClassRef();
}
TVGObjectClass M::GetFieldClass(TVGObjectClass ownerClass) const {
  if (ownerClass.InheritsFrom(TOraCluster::ClassRef())) return TOraClusterField::ClassRef();
  if (ownerClass.InheritsFrom(TOraView::ClassRef())) return TOraViewField::ClassRef();
  return TOraField::ClassRef();
}
TVGObjectClass M::GetIndexClass() const {
  return TOraIndex::ClassRef();
}
TVGObjectClass M::GetIndexPartClass() const {
  return TOraIndexPart::ClassRef();
}
TVGObjectClass M::GetForeignKeyClass() const {
  return TOraForeignKey::ClassRef();
}
TVGObjectClass M::GetForeignKeyPartClass() const {
  return TOraForeignKeyPart::ClassRef();
}
TVGObjectClass M::GetCheckClass(TVGObjectClass) const {
  return TOraCheck::ClassRef();
}
TVGObjectClass M::GetTriggerClass(TVGObjectClass) const {
  return TOraTrigger::ClassRef();
}
TVGObjectClass M::GetProcedureClass() const {
  return TOraProcedure::ClassRef();
}
TVGObjectClass M::GetFunctionClass() const {
  return TOraFunction::ClassRef();
}
TVGObjectClass M::GetParameterClass(TVGObjectClass) const {
  return TOraParameter::ClassRef();
}
TVGObjectClass M::GetGeneratorClass() const {
  return TOraGenerator::ClassRef();
}
TVGObjectClass M::GetSynonymClass() const {
  return TOraSynonym::ClassRef();
}
TVGObjectClass M::GetSystemTriggerClass(TVGObjectClass) const {
  return TOraSchemaTrigger::ClassRef();
}
