/*
 * Answers the framework's questions about which class to use for DB2, mostly with a fixed class
 * reference and without looking at the arguments. The exceptions are the parameter lookups, which
 * choose by the class passed in and may fall back to the base manager. The text methods fill a
 * string from the dialect class or a literal. The last part holds the DB2 dictionary term and the
 * profile settings, which the framework reaches through GetDictionaryClass and
 * GetConnectInfoClass.
 */
#include "DB2ClassManager.h"

#include "DB2Common.h"
#include "DB2Connection.h"
#include "DB2DataTypes.h"
#include "DB2Database.h"
#include "DB2Dependencies.h"
#include "DB2Dialect.h"
#include "DB2ExtractImp.h"
#include "DB2Fields.h"
#include "DB2Grammar.h"
#include "DB2Host.h"
#include "DB2MetadataLoader.h"
#include "DB2Objects.h"
#include "DBADB2QueryManager.h"
#include "uLocalizer.h"

using M = TDB2ClassManager::TClassMethods;

// ---------------------------------------------------------------------------------------------------
// Infrastructure classes

TVGObjectClass M::GetSQLMetadataLoaderClass() const {
  return TDB2SQLMetadataLoader::ClassRef();
}

TVGObjectClass M::GetHostClass() const {
  return TDB2Host::ClassRef();
}

TEngConnectionClass M::GetConnectionClass() const {
  return TEngConnectionClass::Of<TDB2Connection>();
}

TEngSQLMonitorClass M::GetSQLMonitorClass() const {
  return TEngSQLMonitorClass::Of<TDB2SQLMonitor>();
}

// The context object is not used: the same formatter engine serves every caller.
TFormatterEngineClass M::GetFormatterEngineClass(TObject*) const {
  return TFormatterEngineClass::Of<TDB2FormatterEngine>();
}

// This is a different class from the one GetStatementParserClass answers further down; a change to
// one parser does not reach the other.
TDBAStatementParserClass M::GetDBAStatementParserClass() const {
  return TDBAStatementParserClass::Of<TDBADB2StatementParser>();
}

// The owner's class plays no part, so constraints of different owners share one properties class.
TCustomObjectPropertiesClass M::GetConstraintClass(TVGObjectClass) const {
  return TDB2Constraint::ClassRef();
}

// Picks the list class that goes with the element class of GetParameterClass, so the two methods
// need the same tests in the same order. Methods come first because a method is a kind of function
// and would otherwise get the function's list. An empty owner skips the tests and takes the base
// answer.
TVGObjectClass M::GetParametersClass(TVGObjectClass ownerClass) const {
  if (ownerClass) {
    if (ownerClass.InheritsFrom(TDB2Method::StaticClass())) return TDB2MethodParameters::ClassRef();
    if (ownerClass.InheritsFrom(TDB2Procedure::StaticClass())) return TDB2ProcedureParameters::ClassRef();
    if (ownerClass.InheritsFrom(TDB2Function::StaticClass())) return TDB2FunctionParameters::ClassRef();
  }
  return TDBACoreClassManager::TClassMethods::GetParametersClass(ownerClass);
}

// An empty class gives an empty answer at once, without asking the base. A class that matches
// neither test, such as one for procedure parameters, is passed on to the base manager.
TCustomObjectPropertiesClass M::GetParamScopeClass(TVGObjectClass parameterClass) const {
  if (!parameterClass) return {};
  if (parameterClass.InheritsFrom(TDB2FunctionParameter::StaticClass()))
    return TDB2FuncParamScope::ClassRef();
  if (parameterClass.InheritsFrom(TDB2MethodParameter::StaticClass()))
    return TDB2MethodParamScope::ClassRef();
  return TDBACoreClassManager::TClassMethods::GetParamScopeClass(parameterClass);
}

TCustomObjectPropertiesClass M::GetObjectPropertiesClass() const {
  return TDB2ObjectProperties::ClassRef();
}

// Leads to TDB2Dictionary, whose GetHostTerm is defined at the end of this file.
TDBACoreDictionaryClass M::GetDictionaryClass() const {
  return TDBACoreDictionaryClass::Of<TDB2Dictionary>();
}

// First link of a chain: this class names TDB2ConnectItem through its own GetItemClass, and the
// item carries the DB2 settings of one connection.
TConnectInfoClass M::GetConnectInfoClass() const {
  return TConnectInfoClass::Of<TDB2ConnectInfo>();
}

TVGObjectClass M::GetForeignKeyReferencesClass(TMetaObject*) const {
  return TDB2ForeignKeyReferences::ClassRef();
}

// The class is given by its static Qt meta-object. TDB2ConnectionOptions therefore needs its own
// Q_OBJECT or Q_GADGET; without one the name would resolve to the meta-object of its base.
TConnectionOptionsClass M::GetConnectionOptionsClass() const {
  return &TDB2ConnectionOptions::staticMetaObject;
}

TDBACoreQueryManagerClass M::GetQueryManagerClass() const {
  return TDB2QueryManager::ClassRef();
}

// ---------------------------------------------------------------------------------------------------
// Metadata object classes

TVGObjectClass M::GetServerClass() const {
  return TDB2Server::ClassRef();
}

TVGObjectClass M::GetDatabaseClass() const {
  return TDB2Database::ClassRef();
}

// The same class is the one GetDatabaseObjectClasses adds, so a replacement has to be made in both
// places.
TVGObjectClass M::GetNameSpaceClass() const {
  return TDB2NameSpace::ClassRef();
}

TRefreshDependenciesStrategyClass M::GetRefreshDependenciesStrategyClass() const {
  return TRefreshDependenciesStrategyClass::Of<TDB2RefreshDependenciesStrategy>();
}

// The class adds nothing to the framework's cast; it gives DB2 casts a type of their own.
TVGObjectClass M::GetCastClass() const {
  return TDB2Cast::ClassRef();
}

TVGObjectClass M::GetTableClass() const {
  return TDB2Table::ClassRef();
}

// Fields get this class whatever owner is asked about; the argument is ignored, as it is for
// triggers and checks below.
TVGObjectClass M::GetFieldClass(TVGObjectClass) const {
  return TDB2Field::ClassRef();
}

TVGObjectClass M::GetIndexClass() const {
  return TDB2Index::ClassRef();
}

TVGObjectClass M::GetIndexPartClass() const {
  return TDB2IndexPart::ClassRef();
}

TVGObjectClass M::GetIndexPartsClass() const {
  return TDB2IndexParts::ClassRef();
}

TVGObjectClass M::GetTriggerClass(TVGObjectClass) const {
  return TDB2Trigger::ClassRef();
}

TVGObjectClass M::GetForeignKeyClass() const {
  return TDB2ForeignKey::ClassRef();
}

TVGObjectClass M::GetForeignKeyPartClass() const {
  return TDB2ForeignKeyPart::ClassRef();
}

TVGObjectClass M::GetCheckClass(TVGObjectClass) const {
  return TDB2Check::ClassRef();
}

TVGObjectClass M::GetViewClass() const {
  return TDB2View::ClassRef();
}

// The object is not examined, so tables and views would get the same container implementation.
TDataContainerImpClass M::GetDataContainerImpClass(TMetaObject*) const {
  return TDataContainerImpClass::Of<TDB2DataContainerImp>();
}

TVGObjectClass M::GetDomainClass() const {
  return TDB2Domain::ClassRef();
}

// Answers TDB2SqlProcedure, while the parameter lookups test an owner against TDB2Procedure. They
// recognise this class only as long as it inherits from that one; the same holds for
// TDB2SqlFunction and TDB2Function in the next method.
TVGObjectClass M::GetProcedureClass() const {
  return TDB2SqlProcedure::ClassRef();
}

TVGObjectClass M::GetFunctionClass() const {
  return TDB2SqlFunction::ClassRef();
}

// The element counterpart of GetParametersClass. The order method, procedure, function has to
// stay, since a method would also pass the function test. Unlike the list lookup, an owner that
// matches nothing gets an empty class here, not the base answer, so callers have to expect one.
TVGObjectClass M::GetParameterClass(TVGObjectClass ownerClass) const {
  if (ownerClass.InheritsFrom(TDB2Method::StaticClass())) return TDB2MethodParameter::ClassRef();
  if (ownerClass.InheritsFrom(TDB2Procedure::StaticClass())) return TDB2ProcedureParameter::ClassRef();
  if (ownerClass.InheritsFrom(TDB2Function::StaticClass())) return TDB2FunctionParameter::ClassRef();
  return {};
}

// What the framework calls a generator is a sequence in DB2; GetGeneratorsClass answers the
// matching list.
TVGObjectClass M::GetGeneratorClass() const {
  return TDB2Sequence::ClassRef();
}

TVGObjectClass M::GetSynonymClass() const {
  return TDB2Synonym::ClassRef();
}

TVGObjectClass M::GetUserClass(TVGObjectClass) const {
  return TDB2User::ClassRef();
}

TVGObjectClass M::GetGroupClass(TVGObjectClass) const {
  return TDB2Group::ClassRef();
}

TVGObjectClass M::GetGrantClass() const {
  return TDB2Grant::ClassRef();
}

TVGObjectClass M::GetTableSpaceClass() const {
  return TDB2TableSpace::ClassRef();
}

// The list classes from here on pair with the single-object answers above, so a new element class
// usually calls for a look at its list too.
TVGObjectClass M::GetDomainsClass() const {
  return TDB2Domains::ClassRef();
}

TVGObjectClass M::GetGeneratorsClass() const {
  return TDB2Sequences::ClassRef();
}

TVGObjectClass M::GetSynonymsClass() const {
  return TDB2Synonyms::ClassRef();
}

TVGObjectClass M::GetUsersClass(TMetaObject*) const {
  return TDB2Users::ClassRef();
}

TVGObjectClass M::GetGroupsClass(TVGObjectClass) const {
  return TDB2Groups::ClassRef();
}

// One data type class covers every owner; the argument is ignored.
TCustomObjectPropertiesClass M::GetDataTypeClass(TVGObjectClass) const {
  return TDB2DataType::ClassRef();
}

// ---------------------------------------------------------------------------------------------------
// Data and texts

TExtractImpClass M::GetExtractImpClass(TEngConnection*, bool) const {
  // Neither the connection nor the flag changes the answer.
  return TExtractImpClass::Of<TDB2ExtractImp>();
}

void M::GetSampleSQL(QString& text) const {
  // The statements end with @ and the lines with CR LF. The table comes before the index because
  // the index refers to it. Any text passed in is replaced.
  text = QStringLiteral(
      "-- DB2 Sample\r\n"
      "CREATE TABLE DB2ADMIN.EMPLOYEE (\r\n"
      "  EMPNO       CHARACTER(6) NOT NULL,\r\n"
      "  FIRSTNAME   VARCHAR(12) NOT NULL,\r\n"
      "  LASTNAME    VARCHAR(15) NOT NULL\r\n"
      ") IN USERSPACE1@\r\n"
      "\r\n"
      "CREATE INDEX DB2ADMIN.XEMP\r\n"
      "  ON DB2ADMIN.EMPLOYEE\r\n"
      "  (FIRSTNAME, LASTNAME)@");
}

void M::GetDatabaseObjectClasses(TVGClassList& classes) const {
  // Adds to the caller's list without clearing it, so entries already there remain.
  classes.Add(TDB2NameSpace::ClassRef());
}

void M::GetReservedWords(QString& text) const {
  // This and the next two methods replace the caller's text with a word list from the dialect
  // class, which is the one place to change those words.
  text = TDB2SQLDialect::ReservedWordsText();
}

void M::GetDataTypeNames(QString& text) const {
  text = TDB2SQLDialect::DataTypeNamesText();
}

void M::GetFunctionNames(QString& text) const {
  text = TDB2SQLDialect::FunctionNamesText();
}

TStatementParserClass M::GetStatementParserClass(TEngConnection*) const {
  return TStatementParserClass::Of<TDB2StatementParser>();
}

// ---------------------------------------------------------------------------------------------------
// Dictionary and profile settings

void TDB2Dictionary::GetHostTerm(QString& text) const {
  // The first string is the lookup key and the second the English text used without a translation.
  text = LocalizeText(QStringLiteral("langDatabaseGroup"), QStringLiteral("Database group"));
}

void TDB2ConnectItem::Assign(const TPersistent* source) {
  // The base copies its settings first. The cast gives null for an item of another kind or a null
  // source, and UseUncommittedRead then keeps its present value. A setting added to this class
  // needs a line here and one in Reset.
  TConnectItem::Assign(source);
  if (const auto* other = dynamic_cast<const TDB2ConnectItem*>(source))
    UseUncommittedRead = other->UseUncommittedRead;
}

void TDB2ConnectItem::Reset(int a, int b) {
  // The base has to run first: UpperCaseNewNames is inherited, and a base reset afterwards could
  // overwrite the DB2 default. Both arguments are passed through without being read here.
  TConnectItem::Reset(a, b);
  UpperCaseNewNames = true;
  UseUncommittedRead = false;
}

TConnectItemClass TDB2ConnectInfo::GetItemClass() const {
  // Makes the items of a DB2 profile TDB2ConnectItem objects, the type that Assign needs on both
  // sides to carry UseUncommittedRead across.
  return TConnectItemClass::Of<TDB2ConnectItem>();
}
