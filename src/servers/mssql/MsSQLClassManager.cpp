/*
 * Supplies the MS SQL Server answers to the questions that server-neutral code asks through its
 * class manager: which concrete class to use for a table, field, trigger, parser and so on. The
 * getters mainly return class references, not objects, so the caller does the creating. Some look
 * at the owner, because the same role needs another class under a server than under a database, or
 * under a view than under a table. The rest fill in editor texts, hand out XSLT builders and
 * expose the assembly inspector.
 */
#include "MsSQLClassManager.h"

#include "DBAMsSQLConnection.h"
#include "MetaConstraints.h"
#include "MetaDataType.h"
#include "MetaForeignKey.h"
#include "MetaRoutines.h"
#include "MsSQLAssemblyReflector.h"
#include "MsSQLColumns.h"
#include "MsSQLConstraints.h"
#include "MsSQLDatabase.h"
#include "MsSQLDatasetMetadata.h"
#include "MsSQLDependencies.h"
#include "MsExtractImp.h"
#include "MsSQLDialect.h"
#include "MsSQLFiles.h"
#include "MsSQLForeignKeyChecker.h"
#include "MsSQLHost.h"
#include "MsSQLKeywords.h"
#include "MsSQLLogins.h"
#include "MsSQLQueryManager.h"
#include "MsSQLRoles.h"
#include "MsSQLRoutines.h"
#include "MsSQLServer.h"
#include "MsSQLServerOptions.h"
#include "MsSQLTables.h"
#include "MsSQLTriggers.h"
#include "MsSQLUsers.h"
#include "uMSSQLFormatterEngine.h"
#include "uMsSQLConnectionOptions.h"
#include "XSLTScriptBuilders.h"
#include "uStatementParser.h"

using M = TMsClassManager::TClassMethods;

TEngConnectionClass M::GetConnectionClass() const {
  return TEngConnectionClass::Of<TMsConnection>();
}

TEngSQLMonitorClass M::GetSQLMonitorClass() const {
  return TEngSQLMonitorClass::Of<TMsSQLMonitor>();
}

TFormatterEngineClass M::GetFormatterEngineClass(TObject*) const {
  return TFormatterEngineClass::Of<TMSSQLFormatterEngine>();
}

// Distinct from GetStatementParserClass below, which returns TMsSQLStatementParser; the two slots
// have different return types and are not interchangeable.
TDBAStatementParserClass M::GetDBAStatementParserClass() const {
  return TDBAStatementParserClass::Of<TDBAMsSQLStatementParser>();
}

TDBACoreDictionaryClass M::GetDictionaryClass() const {
  return TDBACoreDictionaryClass::Of<TMsDictionary>();
}

TDBACoreIdentManagerClass M::GetIdentManagerClass() const {
  return TDBACoreIdentManagerClass::Of<TMsIdentManager>();
}

TServerCaptionBuilderClass M::GetServerCaptionBuilderClass() const {
  return TServerCaptionBuilderClass::Of<TMsSQLServerCaptionBuilder>();
}

// Identified by its Qt meta-object, unlike the neighbouring getters, which return ClassRef() or
// Of<>().
TConnectionOptionsClass M::GetConnectionOptionsClass() const {
  return &TMsConnectionOptions::staticMetaObject;
}

TCustomObjectPropertiesClass M::GetObjectPropertiesClass() const {
  return TMsObjectProperties::ClassRef();
}

TEngDatasetMetadataClass M::GetDatasetMetadataClass() const {
  return TEngDatasetMetadataClass::Of<TMsDatasetMetadata>();
}

TRefreshDependenciesStrategyClass M::GetRefreshDependenciesStrategyClass() const {
  return TRefreshDependenciesStrategyClass::Of<TMsRefreshDependenciesStrategy>();
}

TDBACoreQueryManagerClass M::GetQueryManagerClass() const {
  return TMsQueryManager::ClassRef();
}

// A parameter class, or anything derived from it, gets the parameter variant. An empty owner class
// is accepted and falls through to the general data type.
TCustomObjectPropertiesClass M::GetDataTypeClass(TVGObjectClass ownerClass) const {
  if (ownerClass && ownerClass.InheritsFrom(TMetaParameter::StaticClass()))
    return TMsParameterDataType::ClassRef();
  return TMsDataType::ClassRef();
}

TVGObjectClass M::GetServerClass() const {
  return TMsServer::ClassRef();
}

TVGObjectClass M::GetHostClass() const {
  return TMsHost::ClassRef();
}

TConnectInfoClass M::GetConnectInfoClass() const {
  return TConnectInfoClass::Of<TMsConnectInfo>();
}

// The test is on the shared TMetaView, so a class derived from it, such as one a descendant
// manager supplies, also gets view fields. An empty owner class gives the plain field.
TVGObjectClass M::GetFieldClass(TVGObjectClass ownerClass) const {
  if (ownerClass && ownerClass.InheritsFrom(TMetaView::StaticClass())) return TMsViewField::ClassRef();
  return TMsField::ClassRef();
}

TVGObjectClass M::GetFieldsClass() const {
  return TMsFields::ClassRef();
}

TVGObjectClass M::GetIndexClass() const {
  return TMsIndex::ClassRef();
}

TVGObjectClass M::GetIndexPartClass() const {
  return TMsIndexPart::ClassRef();
}

TVGObjectClass M::GetIndexesClass() const {
  return TMsIndexes::ClassRef();
}

TVGObjectClass M::GetTableClass() const {
  return TMsTable::ClassRef();
}

TVGObjectClass M::GetViewClass() const {
  return TMsView::ClassRef();
}

TVGObjectClass M::GetForeignKeyClass() const {
  return TMsForeignKey::ClassRef();
}

TVGObjectClass M::GetForeignKeyPartClass() const {
  return TMsForeignKeyPart::ClassRef();
}

// Checks are offered only for TMsTable and its descendants. For another owner, or none, the result
// is an empty class reference, so test it before creating anything from it.
TVGObjectClass M::GetCheckClass(TVGObjectClass ownerClass) const {
  if (ownerClass && ownerClass.InheritsFrom(TMsTable::StaticClass())) return TMsCheck::ClassRef();
  return {};
}

TVGObjectClass M::GetRuleClass() const {
  return TMsRule::ClassRef();
}

TVGObjectClass M::GetRulesClass() const {
  return TMsRules::ClassRef();
}

namespace {
// Decides between server-level and database-level classes for the getters below. An empty class
// counts as not being a server, so they then give the database-level answer.
bool IsServerClass(TVGObjectClass cls) {
  return cls && cls.InheritsFrom(TMetaServer::StaticClass());
}
}  // namespace

// Under a server the principal is a login, under anything else a user. GetUsersClass makes the
// same split for the collection, so change both together.
TVGObjectClass M::GetUserClass(TVGObjectClass ownerClass) const {
  return IsServerClass(ownerClass) ? TMsLogin::ClassRef() : TMsUser::ClassRef();
}

TVGObjectClass M::GetGroupClass(TVGObjectClass ownerClass) const {
  return IsServerClass(ownerClass) ? TMsServerRole::ClassRef() : TMsRole::ClassRef();
}

// Takes an owner object rather than a class, hence the dynamic_cast instead of IsServerClass. A
// null owner fails the cast and gets the shared TMetaUsers collection.
TVGObjectClass M::GetUsersClass(TMetaObject* owner) const {
  return dynamic_cast<TMetaServer*>(owner) ? TMsLogins::ClassRef() : TMetaUsers::ClassRef();
}

// File groups take the table space role here, and GetTableSpacesClass returns the matching
// collection.
TVGObjectClass M::GetTableSpaceClass() const {
  return TMsFileGroup::ClassRef();
}

TVGObjectClass M::GetTableSpacesClass() const {
  return TMsFileGroups::ClassRef();
}

TVGObjectClass M::GetVariableClass(TVGObjectClass) const {
  return TMsVariable::ClassRef();
}

TVGObjectClass M::GetProcessClass() const {
  return TMsProcess::ClassRef();
}

TVGObjectClass M::GetGrantClass() const {
  return TMsGrant::ClassRef();
}

// Must split on the owner in the same way as GetGroupClass, so that a server's collection of
// TMsServerRoles goes with TMsServerRole items and TMsRoles with TMsRole.
TVGObjectClass M::GetGroupsClass(TVGObjectClass ownerClass) const {
  return IsServerClass(ownerClass) ? TMsServerRoles::ClassRef() : TMsRoles::ClassRef();
}

// Chooses by the object's actual class, and the first match wins. A null object or one of another
// class goes to the base implementation, so shared kinds keep their default keeper.
TVGObjectKeeperClass M::GetKeeperClass(TObject* object) const {
  if (object && object->InheritsFrom(TMsCustomField::StaticClass())) return TVGObjectKeeperClass::Of<TMsFieldKeeper>();
  if (object && object->InheritsFrom(TMsDataType::StaticClass()))
    return TVGObjectKeeperClass::Of<TMsDataTypeKeeper>();
  return TDBACoreClassManager::TClassMethods::GetKeeperClass(object);
}

// Ownership of the builder passes to the caller through the unique_ptr.
std::unique_ptr<TDMLProcedureXSLTBuilder> M::CreateDMLProcedureXSLTBuilder() const {
  return CreateMsSQLDMLProcedureXSLTBuilder();
}

std::unique_ptr<TUpdatableViewXSLTBuilder> M::CreateUpdatableViewXSLTBuilder() const {
  return CreateMsSQLUpdatableViewXSLTBuilder();
}

TExtractImpClass M::GetExtractImpClass(TEngConnection*, bool) const {
  return TExtractImpClass::Of<TMsExtractImp>();
}

// Foreign keys and checks are the constraints that SQL Server can add WITH CHECK or WITH NOCHECK,
// so they get their own properties class. Other owners, and an empty one, get the plain
// constraint.
TCustomObjectPropertiesClass M::GetConstraintClass(TVGObjectClass ownerClass) const {
  if (ownerClass && (ownerClass.InheritsFrom(TMetaForeignKey::StaticClass()) ||
                     ownerClass.InheritsFrom(TMetaCheck::StaticClass())))
    return TMsWithCheckConstraint::ClassRef();
  return TMsConstraint::ClassRef();
}

TForeignKeyCheckerClass M::GetForeignKeyCheckerClass() const {
  return TForeignKeyCheckerClass::Of<TMsSQLForeignKeyChecker>();
}

// Appends to the caller's list without clearing it, skipping empty classes and those already
// present. If the list arrives holding only the view class, that entry stays first and the table,
// rule, default and namespace classes follow it in this order.
void M::GetDatabaseObjectClasses(TVGClassList& classes) const {
  // Asked of the slots, so that a derived manager's answers count; the kinds still to come keep
  // their places empty.
  for (TVGObjectClass cls : {GetTableClass(), GetViewClass(), GetRuleClass(), TMsDefault::ClassRef(),
                             TMsNameSpace::ClassRef()})
    if (cls && classes.IndexOf(cls) < 0) classes.Add(cls);
}

TVGObjectClass M::GetDatabaseClass() const {
  return TMsDataBase::ClassRef();
}

TVGObjectClass M::GetNameSpaceClass() const {
  return TMsNameSpace::ClassRef();
}

TDataContainerImpClass M::GetDataContainerImpClass(TMetaObject*) const {
  return TDataContainerImpClass::Of<TMsSQLDataContainerImp>();
}

TStatementParserClass M::GetStatementParserClass(TEngConnection*) const {
  return TStatementParserClass::Of<TMsSQLStatementParser>();
}

// Replaces the text with a two-batch script. GO must stand on its own line to end a batch, and the
// table has to be created before the second batch attaches a description to it. The table name
// appears in both batches, so rename it in both.
void M::GetSampleSQL(QString& text) const {
  text = QStringLiteral(
      "/* sample comment */\r\nCREATE TABLE sample_table (\r\n  [Id] int NOT NULL,\r\n  [Name] "
      "nvarchar(25),\r\n"
      "  PRIMARY KEY (Id)\r\n)\r\nON [PRIMARY]\r\nGO\r\n\r\nEXEC sp_addextendedproperty\r\n"
      "  N'MS_Description', N'sample comment',\r\n  N'SCHEMA', N'dbo',\r\n  N'TABLE', N'sample_table'\r\nGO");
}

bool M::IsSystemDatabase(const QString& name) const {
  return MsIsSystemDatabase(name);
}

// Like the two getters after it, overwrites the caller's text instead of adding to it.
void M::GetReservedWords(QString& text) const {
  text = MsReservedWordsText();
}

void M::GetDataTypeNames(QString& text) const {
  text = MsDataTypeNamesText();
}

void M::GetFunctionNames(QString& text) const {
  text = MsFunctionNamesText();
}

// One inspector, built on the first call and shared by all managers for the life of the program;
// callers must not delete it. It is never null, so MsEnsureReflector is true with this
// implementation, while MsReflectorIsReady stays false because the null inspector reports nothing
// loaded.
IMsAssemblyReflector* M::GetAssemblyReflector() const {
  static TMsNullAssemblyReflector reflector;
  return &reflector;
}

// ---------------------------------------------------------------------------------------------------
// Routines

TVGObjectClass M::GetProcedureClass() const {
  return TMsProcedure::ClassRef();
}

TVGObjectClass M::GetFunctionClass() const {
  return TMsFunction::ClassRef();
}

TVGObjectClass M::GetFunctionsClass() const {
  return TMsFunctions::ClassRef();
}

// The UDF role is filled by TMsExtProcedure; ordinary functions go through GetFunctionClass
// instead.
TVGObjectClass M::GetUDFClass() const {
  return TMsExtProcedure::ClassRef();
}

TVGObjectClass M::GetUDFsClass() const {
  return TMsExtProcedures::ClassRef();
}

// The owner class is ignored, so procedures and functions share one parameter class, as they do
// the collection and scope classes below.
TVGObjectClass M::GetParameterClass(TVGObjectClass) const {
  return TMsParameter::ClassRef();
}

TVGObjectClass M::GetParametersClass(TVGObjectClass) const {
  return TMsParameters::ClassRef();
}

TCustomObjectPropertiesClass M::GetParamScopeClass(TVGObjectClass) const {
  return TMsParamScope::ClassRef();
}

// ---------------------------------------------------------------------------------------------------
// Triggers

TVGObjectClass M::GetTriggerClass(TVGObjectClass) const {
  return TMsTrigger::ClassRef();
}

TVGObjectClass M::GetTriggersClass() const {
  return TMsTriggers::ClassRef();
}

// The object is not looked at, so null is acceptable.
TCustomObjectPropertiesClass M::GetTriggerTypeClass(TMetaObject*) const {
  return TMsTriggerType::ClassRef();
}

// System triggers have their own item and collection classes, apart from TMsTrigger and
// TMsTriggers, and the owner class does not affect the choice.
TVGObjectClass M::GetSystemTriggerClass(TVGObjectClass) const {
  return TMsSystemTrigger::ClassRef();
}

TVGObjectClass M::GetSystemTriggersClass(TVGObjectClass) const {
  return TMsSystemTriggers::ClassRef();
}
