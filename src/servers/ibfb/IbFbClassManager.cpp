/*
 * Answers the framework's questions about the Firebird dialect: which class to use for an object,
 * list or service, and which words, help pages and sample text belong to it. The class getters
 * hand back class references and build no objects. Among them only GetParameterClass,
 * GetDataTypeClass and GetKeeperClass look at their argument. These three form a chain: the
 * parameter class chosen for a routine selects the data type class, and the exact class of a data
 * type object then selects its keeper. The text getters write through their reference argument.
 * TIbFbDictionary separately turns property names into captions from a fixed table.
 */
#include "IbFbClassManager.h"

#include "DBAIbFbSQLHost.h"
#include "DBAIbFbSQLUser.h"
#include "IbFbConstraints.h"
#include "IbFbDataTypes.h"
#include "IbFbDatabase.h"
#include "IbFbDependencyStrategy.h"
#include "IbFbExtractImp.h"
#include "IbFbKeywords.h"
#include "IbFbObjects.h"
#include "IbFbQueryManager.h"
#include "IbFbSQL.h"
#include "IbFbTables.h"
#include "IbFbZEngine.h"
#include "uIbFbConnectionOptions.h"
#include "uLocalizer.h"
#include "uStatementParser.h"

// The page is found by a linear search on the kind, and the version argument plays no part. Kind 9
// gives "RSf20247", while 7 and 8 have no row and leave the caller's text alone, so the caller
// must set a default beforehand. The loop does not stop at a match: were a kind listed twice, the
// later row would win.
void TIbFbClassManager::TClassMethods::GetHelpTopic(int topicIndex, int, QString& topic) const {
  static const struct {
    int Kind;
    const char* Page;
  } pages[] = {{0, "InterBase_6_SQL_Reference"},
               {1, "RSf13665"},
               {2, "RSf62311"},
               {3, "RSf14472"},
               {4, "RSf77648"},
               {5, "RSf21487"},
               {6, "RSf76382"},
               {9, "RSf20247"},
               {10, "RSf66181"},
               {12, "RSf55699"},
               {13, "RSf28364"},
               {19, "RSf19239"},
               {22, "RSf86585"},
               {27, "RSf16581"}};
  for (const auto& page : pages)
    if (page.Kind == topicIndex) topic = QString::fromLatin1(page.Page);
}

// The list is separated by commas without spaces. The two literals are joined by the compiler, so
// the comma that ends the first is needed: without it BIGINT and CSTRING would become one name.
void TIbFbClassManager::TClassMethods::GetDataTypeNames(QString& text) const {
  text = QStringLiteral(
      "BLOB,CHAR,CHARACTER,DATE,DECIMAL,DOUBLE,FLOAT,INTEGER,NUMERIC,SMALLINT,TIME,TIMESTAMP,VARCHAR,BIGINT,"
      "CSTRING,BOOLEAN");
}

// Has the same format as the data type list. When adding a function, keep the comma at the end of
// each literal but the last, or the names on either side of the break run together.
void TIbFbClassManager::TClassMethods::GetFunctionNames(QString& text) const {
  text = QStringLiteral(
      "ABS,ACOS,ASCII_CHAR,ASCII_VAL,ASIN,ATAN,ATAN2,BIN_AND,BIN_OR,BIN_SHL,BIN_SHR,BIN_XOR,BIT_LENGTH,CAST,"
      "CEIL,CEILING,CHAR_LENGTH,CHARACTER_LENGTH,CHAR_TO_UUID,COALESCE,COS,COSH,COT,DATEADD,DATEDIFF,DECODE,"
      "EXP,EXTRACT,FLOOR,GEN_ID,GEN_UUID,HASH,IIF,LEFT,LN,LOG,LOG10,LOWER,LPAD,MAXVALUE,MINVALUE,MOD,NULLIF,"
      "OCTET_LENGTH,OVERLAY,PI,POSITION,POWER,RAND,REPLACE,REVERSE,RIGHT,ROUND,RPAD,SIGN,SIN,SINH,SQRT,"
      "SUBSTRING,TAN,TANH,TRIM,TRUNC,UPPER,UUID_TO_CHAR");
}

void TIbFbClassManager::TClassMethods::GetReservedWords(QString& text) const {
  text = IbFbReservedWords();
}

// Replaces the caller's text. The lines end in CR LF, as in the scripts that the constraint
// classes write.
void TIbFbClassManager::TClassMethods::GetSampleSQL(QString& text) const {
  text = QStringLiteral(
      "-- Firebird Sample\r\n"
      "CREATE TABLE SAMPLE (\r\n"
      "  INT_FIELD  INTEGER,\r\n"
      "  CHAR_FIELD CHAR(25)\r\n"
      ");\r\n"
      "\r\n"
      "/* grants */\r\n"
      "GRANT SELECT ON TABLE SAMPLE TO \"PUBLIC\";");
}

// --- Infrastructure

TVGObjectClass TIbFbClassManager::TClassMethods::GetHostClass() const {
  return TIbFbHost::ClassRef();
}

TEngConnectionClass TIbFbClassManager::TClassMethods::GetConnectionClass() const {
  return TEngConnectionClass::Of<TIbFbConnection>();
}

TEngSQLMonitorClass TIbFbClassManager::TClassMethods::GetSQLMonitorClass() const {
  return TEngSQLMonitorClass::Of<TIbFbSQLMonitor>();
}

TDBAScriptProcessorClass TIbFbClassManager::TClassMethods::GetScriptProcessorClass() const {
  return TDBAScriptProcessorClass::Of<TIbFbScriptProcessor>();
}

// Not the same class as the one GetStatementParserClass returns: this getter answers
// TDBAFirebirdStatementParser, that one TFirebirdStatementParser. The return types differ too, so
// the two cannot stand in for each other.
TDBAStatementParserClass TIbFbClassManager::TClassMethods::GetDBAStatementParserClass() const {
  return TDBAStatementParserClass::Of<TDBAFirebirdStatementParser>();
}

// One class serves whatever owner is named, because TIbFbConstraint looks at its owner object at
// run time and takes the name from an index differently than from other owners.
TCustomObjectPropertiesClass TIbFbClassManager::TClassMethods::GetConstraintClass(TVGObjectClass) const {
  return TIbFbConstraint::ClassRef();
}

TCustomObjectPropertiesClass TIbFbClassManager::TClassMethods::GetParamScopeClass(TVGObjectClass) const {
  return TIbFbParamScope::ClassRef();
}

TCustomObjectPropertiesClass TIbFbClassManager::TClassMethods::GetTriggerTypeClass(TMetaObject*) const {
  return TIbFbTriggerType::ClassRef();
}

TDBACoreDictionaryClass TIbFbClassManager::TClassMethods::GetDictionaryClass() const {
  return TDBACoreDictionaryClass::Of<TIbFbDictionary>();
}

TConnectInfoClass TIbFbClassManager::TClassMethods::GetConnectInfoClass() const {
  return TConnectInfoClass::Of<TIbFbConnectInfo>();
}

TDatabaseAliasBuilderClass TIbFbClassManager::TClassMethods::GetDatabaseAliasBuilderClass() const {
  return TDatabaseAliasBuilderClass::Of<TIbFbDatabaseAliasBuilder>();
}

TServerCaptionBuilderClass TIbFbClassManager::TClassMethods::GetServerCaptionBuilderClass() const {
  return TServerCaptionBuilderClass::Of<TIbFbServerCaptionBuilder>();
}

// Unlike the other getters this one returns the address of a Qt meta-object, so
// TIbFbConnectionOptions must keep its own static meta-object. If it merely inherited one, the
// expression would still compile but would name the base class.
TConnectionOptionsClass TIbFbClassManager::TClassMethods::GetConnectionOptionsClass() const {
  return &TIbFbConnectionOptions::staticMetaObject;
}

TDBACoreQueryManagerClass TIbFbClassManager::TClassMethods::GetQueryManagerClass() const {
  return TIbFbQueryManager::ClassRef();
}

// The connection is ignored, so the parser does not vary with the server version.
TStatementParserClass TIbFbClassManager::TClassMethods::GetStatementParserClass(TEngConnection*) const {
  return TStatementParserClass::Of<TFirebirdStatementParser>();
}

TDataContainerImpClass TIbFbClassManager::TClassMethods::GetDataContainerImpClass(TMetaObject*) const {
  return TDataContainerImpClass::Of<TFirebirdDataContainerImp>();
}

// --- Objects

TVGObjectClass TIbFbClassManager::TClassMethods::GetServerClass() const {
  return TIbFbServer::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetDatabaseClass() const {
  return TIbFbDatabase::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetNameSpaceClass() const {
  return TIbFbNameSpace::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetTableClass() const {
  return TIbFbTable::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetFieldClass(TVGObjectClass) const {
  return TIbFbField::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetIndexClass() const {
  return TIbFbIndex::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetIndexPartClass() const {
  return TIbFbIndexPart::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetForeignKeyClass() const {
  return TIbFbForeignKey::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetForeignKeyPartClass() const {
  return TIbFbForeignKeyPart::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetCheckClass(TVGObjectClass) const {
  return TIbFbCheck::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetViewClass() const {
  return TIbFbView::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetTriggerClass(TVGObjectClass) const {
  return TIbFbTrigger::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetDomainClass() const {
  return TIbFbDomain::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetProcedureClass() const {
  return TIbFbProcedure::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetUDFClass() const {
  return TIbFbUDF::ClassRef();
}

// InheritsFrom also accepts descendants of the two owner classes. The null test comes first in
// each condition, so an empty owner class skips both and goes to the framework's choice.
TVGObjectClass TIbFbClassManager::TClassMethods::GetParameterClass(TVGObjectClass ownerClass) const {
  if (ownerClass && ownerClass.InheritsFrom(TIbFbUDF::StaticClass())) return TIbFbUDFParameter::ClassRef();
  if (ownerClass && ownerClass.InheritsFrom(TIbFbProcedure::StaticClass()))
    return TIbFbProcParameter::ClassRef();
  // Reached for an empty owner class and for owners that are neither external functions nor
  // procedures.
  return TDBACoreClassManager::TClassMethods::GetParameterClass(ownerClass);
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetGeneratorClass() const {
  return TIbFbGenerator::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetExceptionClass() const {
  return TIbFbException::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetUserClass(TVGObjectClass) const {
  return TIbFbUser::ClassRef();
}

// The framework's notion of a group is filled by the Firebird role; GetGroupsClass answers the
// matching list, and the two should be changed together.
TVGObjectClass TIbFbClassManager::TClassMethods::GetGroupClass(TVGObjectClass) const {
  return TIbFbRole::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetUsersClass(TMetaObject*) const {
  return TIbFbUsers::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetGroupsClass(TVGObjectClass) const {
  return TIbFbRoles::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetGrantClass() const { return TIbFbGrant::ClassRef(); }

TVGObjectClass TIbFbClassManager::TClassMethods::GetProcessClass() const {
  return TIbFbProcess::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetProcessesClass() const {
  return TIbFbProcesses::ClassRef();
}

TRefreshDependenciesStrategyClass TIbFbClassManager::TClassMethods::GetRefreshDependenciesStrategyClass() const {
  return TRefreshDependenciesStrategyClass::Of<TIbFbRefreshDependenciesStrategy>();
}

// --- Lists

TVGObjectClass TIbFbClassManager::TClassMethods::GetFieldsClass() const {
  return TIbFbFields::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetIndexesClass() const {
  return TIbFbIndexes::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetForeignKeysClass() const {
  return TIbFbForeignKeys::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetIndexPartsClass() const {
  return TIbFbIndexParts::ClassRef();
}

TVGObjectClass TIbFbClassManager::TClassMethods::GetTriggersClass() const {
  return TIbFbTriggers::ClassRef();
}

// The parameter tests use the classes that GetParameterClass gives out: an external function's
// parameter is a TIbFbUDFParameter and so gets TIbFbUDFParameterDataType. An owner kind added with
// a data type of its own needs a line here and, if its state is to be kept differently, one in
// GetKeeperClass.
TCustomObjectPropertiesClass TIbFbClassManager::TClassMethods::GetDataTypeClass(
    TVGObjectClass ownerClass) const {
  // Guards against an empty owner class, which then fails all four tests and ends at the plain
  // type. Descendants of a tested class count as matches.
  const auto is = [&](const TClass* cls) { return ownerClass && ownerClass.InheritsFrom(cls); };
  if (is(TIbFbField::StaticClass())) return TIbFbFieldDataType::ClassRef();
  if (is(TIbFbDomain::StaticClass())) return TIbFbDomainDataType::ClassRef();
  if (is(TIbFbUDFParameter::StaticClass())) return TIbFbUDFParameterDataType::ClassRef();
  if (is(TIbFbProcParameter::StaticClass())) return TIbFbProcedureParameterDataType::ClassRef();
  return TIbFbDataType::ClassRef();
}

// A null object gives a null class, which equals none of the data type classes, and it is also
// stopped before the domain test. It therefore reaches the framework's method, as does a plain
// TIbFbDataType.
TVGObjectKeeperClass TIbFbClassManager::TClassMethods::GetKeeperClass(TObject* object) const {
  // The exact class: a descendant keeps what its own class chooses.
  const TClass* cls = object ? object->ClassType() : nullptr;
  if (cls == TIbFbFieldDataType::StaticClass()) return TVGObjectKeeperClass::Of<TIbFbFieldDataTypeKeeper>();
  if (cls == TIbFbDomainDataType::StaticClass()) return TVGObjectKeeperClass::Of<TIbFbDomainDataTypeKeeper>();
  if (cls == TIbFbProcedureParameterDataType::StaticClass())
    return TVGObjectKeeperClass::Of<TIbFbProcedureParameterDataTypeKeeper>();
  if (cls == TIbFbUDFParameterDataType::StaticClass())
    return TVGObjectKeeperClass::Of<TIbFbUDFParameterDataTypeKeeper>();
  // Here descendants are accepted, in contrast to the data types above: an object derived from
  // TIbFbDomain still gets the domain keeper.
  if (object && object->InheritsFrom(TIbFbDomain::StaticClass()))
    return TVGObjectKeeperClass::Of<TIbFbDomainKeeper>();
  return TDBACoreClassManager::TClassMethods::GetKeeperClass(object);
}

// Appends to the list without clearing it, so entries already there stay in front. The getters are
// virtual, so a derived manager that overrides GetTableClass also changes this list; the exception
// class is named directly and does not follow GetExceptionClass. The empty arguments for users and
// roles are harmless here because both getters ignore them.
void TIbFbClassManager::TClassMethods::GetDatabaseObjectClasses(TVGClassList& classes) const {
  for (const TVGObjectClass& cls :
       {GetTableClass(), GetViewClass(), GetProcedureClass(), GetDomainClass(), GetGeneratorClass(),
        GetUDFClass(), TIbFbException::ClassRef(), GetUserClass({}), GetGroupClass({})})
    classes.Add(cls);
}

// ---------------------------------------------------------------------------------------------------
// TIbFbDictionary

void TIbFbDictionary::GetPropertyCaption(const QString& propertyName, QString& caption) const {
  // Each row pairs a property name with a localization key and an English default. For "hostname"
  // the first row matches despite the case, and the caption comes from LocalizeText with
  // "langHost" and "Host".
  static const struct {
    const char* Property;
    const char* Key;
    const char* Default;
  } captions[] = {{"HostName", "langHost", "Host"},
                  {"DatabaseFile", "langDatabaseFile", "Database file"},
                  {"RoleName", "langRole", "Role"},
                  {"ClientLibName", "langClientLibName", "Client library"},
                  {"CharSet", "langCharset", "Character set"},
                  {"DomainInfo", "langDomainType", "Domain type"},
                  {"IsNotNull", "langNotNull", "Not null"},
                  {"DefaultValue", "langDefaultValue", "Default value"},
                  {"CheckAsString", "langCheck", "Check"},
                  {"ExceptionID", "langExceptionID", "Exception ID"}};
  for (const auto& entry : captions) {
    if (propertyName.compare(QLatin1String(entry.Property), Qt::CaseInsensitive) == 0) {
      caption = LocalizeText(QLatin1String(entry.Key), QLatin1String(entry.Default));
      // Returning here keeps the fallback below from overwriting the caption just found.
      return;
    }
  }
  // The base dictionary is not asked: a property without a row is captioned by its own name, in
  // the spelling the caller used. A new Firebird property needs a row above to get a localized
  // caption from this method.
  caption = propertyName;
}

// Both the connection and the flag are ignored, so extraction uses the same class in either case.
TExtractImpClass TIbFbClassManager::TClassMethods::GetExtractImpClass(TEngConnection*, bool) const {
  return TExtractImpClass::Of<TIbFbExtractImp>();
}
