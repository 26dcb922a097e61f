/*
 * Answers which Oracle class stands for each kind of object, property, engine part or tool the
 * framework asks about. Most answers are fixed; the others depend on the owner's class or on a
 * live object, are tested in order, and the first match wins. Several answers build on each other:
 * the parameter class chosen for a routine later decides its data type and scope classes, and the
 * trigger class decides the timing class. The rest of the code supplies help topics, a sample
 * script and the rule for which kinds take comments.
 */
#include "OraClassManager.h"

#include "DBAOracleQueryManager.h"
#include "DBAOracleStatementParser.h"
#include "OraCommon.h"
#include "OraConnection.h"
#include "OraDataContainer.h"
#include "OraDataTypes.h"
#include "OraDatabaseDumper.h"
#include "OraHost.h"
#include "OraObjects.h"
#include "OraSource.h"
#include "OraSynonyms.h"
#include "OraUsers.h"
#include "uOracleFormatterEngine.h"
#include "uStatementParser.h"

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

// The tests run from the more derived owner classes to the more general ones. A new owner kind has
// to go above every class it inherits from, or the earlier match hides it.
TCustomObjectPropertiesClass M::GetDataTypeClass(TVGObjectClass ownerClass) const {
  VG_ASSERT(bool(ownerClass), "DBAOracleClassManager: a data type needs its owner");
  // An attribute of an object type is a column here too: it is asked for first.
  if (ownerClass.InheritsFrom(TOraObjField::ClassRef())) return TOraObjFieldDataType::ClassRef();
  if (ownerClass.InheritsFrom(TOraField::ClassRef())) return TOraFieldDataType::ClassRef();
  // An argument of an object type's method before the arguments of routines it also is.
  if (ownerClass.InheritsFrom(TOraMethodParameter::ClassRef()))
    return TOraMethodParameterDataType::ClassRef();
  // Routines and their arguments, package routines included.
  if (ownerClass.InheritsFrom(TOraParameter::ClassRef()) || ownerClass.InheritsFrom(TOraFunction::ClassRef()))
    return TOraParameterDataType::ClassRef();
  // The owner here is the method itself and not one of its arguments, so the type is that of its
  // return value.
  if (ownerClass.InheritsFrom(TOraMethod::ClassRef())) return TOraMethodReturnDataType::ClassRef();
  return TOraDataType::ClassRef();
}

TCustomObjectPropertiesClass M::GetObjectPropertiesClass() const {
  return TOraObjectProperties::ClassRef();
}

TCustomObjectPropertiesClass M::GetConstraintClass(TVGObjectClass) const {
  return TOraConstraint::ClassRef();
}

TDBACoreDictionaryClass M::GetDictionaryClass() const {
  return TDBACoreDictionaryClass::Of<TOraDictionary>();
}

TDataContainerImpClass M::GetDataContainerImpClass(TMetaObject*) const {
  return TDataContainerImpClass::Of<TOracleDataContainerImp>();
}

TFormatterEngineClass M::GetFormatterEngineClass(TObject*) const {
  return TFormatterEngineClass::Of<TOracleFormatterEngine>();
}

// This parser brings its own statement class, grammar and splitter, so this one answer settles
// both how a script is cut and which class each of its statements resolves to.
TDBAStatementParserClass M::GetDBAStatementParserClass() const {
  return TDBAStatementParserClass::Of<TDBAOracleStatementParser>();
}

// Appends to the caller's list and leaves what is already in it.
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
// The cluster and view tests pick the special column classes; an owner that matches neither gets
// the table column class.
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
// GetTriggerTypeClass tests for the classes returned here, so the two methods have to change
// together: a trigger created for a view is a TOraViewTrigger and so gets TOraViewTriggerType.
TVGObjectClass M::GetTriggerClass(TVGObjectClass ownerClass) const {
  if (ownerClass.InheritsFrom(TOraView::ClassRef())) return TOraViewTrigger::ClassRef();
  return TOraTrigger::ClassRef();
}
TVGObjectClass M::GetProcedureClass() const {
  return TOraProcedure::ClassRef();
}
TVGObjectClass M::GetFunctionClass() const {
  return TOraFunction::ClassRef();
}
TVGObjectClass M::GetParameterClass(TVGObjectClass ownerClass) const {
  // A package routine is a function too: it is asked for first.
  if (ownerClass.InheritsFrom(TOraPackageMethod::ClassRef())) return TOraPackageMethodParameter::ClassRef();
  // The class chosen here feeds GetDataTypeClass: an argument of an object type's method becomes a
  // TOraMethodParameter, which there leads to TOraMethodParameterDataType instead of the type for
  // ordinary routine arguments.
  if (ownerClass.InheritsFrom(TOraFunction::ClassRef())) return TOraFuncParameter::ClassRef();
  if (ownerClass.InheritsFrom(TOraMethod::ClassRef())) return TOraMethodParameter::ClassRef();
  return TOraParameter::ClassRef();
}
// Compares for equality where GetParameterClass tests inheritance. A class derived from
// TOraPackageMethod therefore gets the plain TOraParameters list, while its single parameters are
// still TOraPackageMethodParameter.
TVGObjectClass M::GetParametersClass(TVGObjectClass ownerClass) const {
  if (ownerClass == TOraMethod::ClassRef()) return TOraMethodParameters::ClassRef();
  if (ownerClass == TOraPackageMethod::ClassRef()) return TOraPackageMethodParameters::ClassRef();
  return TOraParameters::ClassRef();
}

// An empty class, or a parameter class from outside the Oracle family, is left to the framework.
TCustomObjectPropertiesClass M::GetParamScopeClass(TVGObjectClass parameterClass) const {
  if (parameterClass && parameterClass.InheritsFrom(TOraParameter::ClassRef()))
    return TOraParamScope::ClassRef();
  return TDBACoreClassManager::TClassMethods::GetParamScopeClass(parameterClass);
}
TDatabaseDumperClass M::GetDatabaseDumperClass() const {
  return TDatabaseDumperClass::Of<TOracleDatabaseDumper>();
}

// Sequences are generators in the framework's terms; TOraStatement::GetObjectClass gives the same
// class for a sequence statement.
TVGObjectClass M::GetGeneratorClass() const {
  return TOraGenerator::ClassRef();
}
TVGObjectClass M::GetUserClass(TVGObjectClass) const {
  return TOraUser::ClassRef();
}

TVGObjectClass M::GetUsersClass(TMetaObject*) const {
  return TOraUsers::ClassRef();
}

// A classified profile statement does not consult this answer: it resolves to the class passed to
// RegisterOraProfileStatementClass.
TVGObjectClass M::GetUserProfileClass() const {
  return TOraUserProfile::ClassRef();
}

TVGObjectClass M::GetSynonymClass() const {
  return TOraSynonym::ClassRef();
}
// Works on the trigger object and not on its class. The view trigger is tested before the table
// trigger, so an object that passes both casts gets the view timing. A null trigger passes no cast
// and goes to the framework.
TCustomObjectPropertiesClass M::GetTriggerTypeClass(TMetaObject* trigger) const {
  if (dynamic_cast<TOraViewTrigger*>(trigger)) return TOraViewTriggerType::ClassRef();
  if (dynamic_cast<TOraTrigger*>(trigger)) return TOraTriggerType::ClassRef();
  if (dynamic_cast<TOraSystemTrigger*>(trigger)) return TOraSystemTriggerType::ClassRef();
  return TDBACoreClassManager::TClassMethods::GetTriggerTypeClass(trigger);
}

TVGObjectClass M::GetSystemTriggerClass(TVGObjectClass ownerClass) const {
  if (ownerClass.InheritsFrom(TOraNameSpace::ClassRef())) return TOraSchemaTrigger::ClassRef();
  if (ownerClass.InheritsFrom(TOraDatabase::ClassRef())) return TOraDatabaseTrigger::ClassRef();
  return TDBACoreClassManager::TClassMethods::GetSystemTriggerClass(ownerClass);
}

// Has to accept the same owners as GetSystemTriggerClass, so that a list and its items come from
// the same family: schema triggers in a schema's list, database triggers in a database's.
TVGObjectClass M::GetSystemTriggersClass(TVGObjectClass ownerClass) const {
  if (ownerClass.InheritsFrom(TOraDatabase::ClassRef())) return TOraDatabaseTriggers::ClassRef();
  if (ownerClass.InheritsFrom(TOraNameSpace::ClassRef())) return TOraSchemaTriggers::ClassRef();
  return TDBACoreClassManager::TClassMethods::GetSystemTriggersClass(ownerClass);
}

// ---------------------------------------------------------------------------------------------------
// Help, samples and dialect

namespace {

// Pairs a help-topic kind with its page. Kinds may have gaps and several may share a page, as 4,
// 30, 52 and 64 do.
struct THelpTransformationRec {
  int Kind;
  const char* Topic;
};

// The pages of the Oracle SQL reference by help-topic kind; the first is the contents.
const THelpTransformationRec kHelpTopics[] = {
    {0, "b10759/toc"},
    {1, "b10759/statements_7002"},
    {2, "b10759/statements_9013"},
    {3, "b10759/statements_5010"},
    {4, "b10759/statements_7004"},
    {5, "b10759/statements_5004"},
    {7, "b10759/statements_5009"},
    {9, "b10759/statements_9009"},
    {11, "b10759/statements_9008"},
    {12, "b10759/statements_6009"},
    {13, "b10759/statements_6014"},
    {14, "b10759/statements_9008"},
    {17, "b10759/statements_8001"},
    {20, "b10759/statements_7003"},
    {22, "b10759/statements_10002"},
    {23, "b10759/clauses002"},
    {26, "b10759/statements_7001"},
    {28, "b10759/statements_6010"},
    {29, "b10759/statements_6011"},
    {30, "b10759/statements_7004"},
    {51, "b10759/statements_6002"},
    {52, "b10759/statements_7004"},
    {53, "b10759/statements_5005"},
    {54, "b10759/statements_6006"},
    {55, "b10759/statements_6007"},
    {56, "b10759/statements_8002"},
    {57, "b10759/statements_5012"},
    {61, "b10759/statements_5001"},
    {62, "b10759/statements_6001"},
    {63, "b10759/statements_5007"},
    {64, "b10759/statements_7004"},
};

}  // namespace

// Starts from the contents page and overwrites it when the kind is found, so the first table entry
// has to stay the contents. Kind 7 gives b10759/statements_5009; kind 6 has no entry and gives
// b10759/toc. The version plays no part.
void M::GetHelpTopic(int topicIndex, int, QString& topic) const {
  topic = QLatin1String(kHelpTopics[0].Topic);
  for (const THelpTransformationRec& rec : kHelpTopics)
    if (rec.Kind == topicIndex) {
      topic = QLatin1String(rec.Topic);
      return;
    }
}

void M::GetSampleSQL(QString& text) const {
  text = QStringLiteral(
      "-- Oracle Sample\r\n"
      "CREATE TABLE MY_TABLE (\r\n"
      "  int_field  NUMBER,\r\n"
      "  char_field VARCHAR2(30)\r\n"
      ") TABLESPACE USERS;\r\n"
      "\r\n"
      "/* comments */\r\n"
      "COMMENT ON TABLE MY_TABLE\r\n"
      "  IS 'A sample table';");
}

// The same splitter as in TDBAOracleStatementParser::GetSplitterClass. Change both together, or
// the same script is cut differently depending on which of them is used.
TStatementParserClass M::GetStatementParserClass(TEngConnection*) const {
  return TStatementParserClass::Of<TOracleStatementParser>();
}

// The tests go by inheritance, so derived columns and tables share these keepers. A null object
// skips them all and is passed on to the framework. TOraCluster expects a
// TOraParallelPropertiesKeeper when it compares PARALLEL settings.
TVGObjectKeeperClass M::GetKeeperClass(TObject* object) const {
  if (object && object->InheritsFrom(TOraParallelProperties::StaticClass()))
    return TVGObjectKeeperClass::Of<TOraParallelPropertiesKeeper>();
  if (object && object->InheritsFrom(TOraField::StaticClass()))
    return TVGObjectKeeperClass::Of<TOraFieldKeeper>();
  if (object && object->InheritsFrom(TOraTable::StaticClass()))
    return TVGObjectKeeperClass::Of<TOraTableKeeper>();
  return TDBACoreClassManager::TClassMethods::GetKeeperClass(object);
}

// Classes derived from the listed ones qualify too; a kind outside those families, such as a
// routine's argument, is refused unless it is added to the list.
bool M::CanHaveComment(TVGObjectClass objectClass) const {
  for (TVGObjectClass commented : {TOraTable::ClassRef(), TOraField::ClassRef(), TOraView::ClassRef(),
                                   TOraQueue::ClassRef(), TOraQueueTable::ClassRef()})
    if (objectClass.InheritsFrom(commented)) return true;
  return false;
}
