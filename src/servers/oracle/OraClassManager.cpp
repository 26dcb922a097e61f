#include "OraClassManager.h"

#include "DBAOracleQueryManager.h"
#include "OraConnection.h"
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

TCustomObjectPropertiesClass M::GetDataTypeClass(TVGObjectClass) const {
  return TMetaDataType::ClassRef();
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
TVGObjectClass M::GetFieldClass(TVGObjectClass) const {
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
