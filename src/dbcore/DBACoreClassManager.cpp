/*
 * Answers which classes a server kind uses, and creates objects from those answers.
 * TDBACoreClassManagerMeta holds the class-level half: getters name classes, and creators ask the
 * getters and build the object with its owner. Questions about ports, tunnels or encodings go to a
 * short-lived options object, and the engine classes of statements come from a short-lived
 * connection. TDBACoreClassManager is the instance half; its constructor asks the meta object for
 * the connection factory, dictionary, loader and word lists and keeps them for its lifetime. The
 * word lists rest on one rule shared by SplitCommaList and SortedListContains: both order entries
 * ignoring case.
 */
#include "DBACoreClassManager.h"

#include "ServerManager.h"

#include "DBAConnectInfo.h"
#include "DBAConnectionManager.h"
#include "DBAStatementParser.h"
#include "DBACoreDataExtractor.h"
#include "DatabaseDumper.h"
#include "DatasetMetadata.h"
#include "MetaDisplayProperties.h"
#include "MetaParser.h"
#include "MetaServer.h"
#include "uBulkInsertAbility.h"
#include "uCodeSnippets.h"
#include "uCoreExceptions.h"
#include "uDatabaseAliasBuilder.h"
#include "uEnvironment.h"
#include "uPropertySuite.h"
#include "uServerCaptionBuilder.h"
#include "uVGFormatterEngine.h"
#include "uXMLStorage.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

const QStringList CharacterTypeNames = {QStringLiteral("CHAR"), QStringLiteral("VARCHAR"),
                                        QStringLiteral("VARCHAR2"), QStringLiteral("NVARCHAR")};

namespace {

// A class reference of a framework base.
template <typename T>
TVGObjectClass Meta() {
  // The result names a class without creating anything; a creator later calls Create on it with
  // the owner.
  return T::ClassRef();
}

template <typename T>
TCustomObjectPropertiesClass PropertiesClass() {
  return T::ClassRef();
}

// The statement parser sits below the metadata model and learns its classes here, at start-up:
// the class of each object kind the classification grammars name (a CREATE TABLE statement is
// about a TMetaTable), and how the statement classes of no object kind show.
[[maybe_unused]] const bool StatementClassesRegistered = [] {
  // Runs while static objects are initialised, before main; the bool exists to trigger the lambda.
  // The order against initialisers of other source files is not fixed, so the two registration
  // functions must work that early. Note two pairs that do not match by name: satRole stands for
  // TMetaGroup and satSequence for TMetaGenerator, not TMetaSequence.
  const std::pair<int, TVGObjectClass> kinds[] = {
      {satTable, Meta<TMetaTable>()},        {satProcedure, Meta<TMetaProcedure>()},
      {satFunction, Meta<TMetaFunction>()},  {satView, Meta<TMetaView>()},
      {satIndex, Meta<TMetaIndex>()},        {satTrigger, Meta<TMetaTrigger>()},
      {satSchema, Meta<TMetaNameSpace>()},   {satTablespace, Meta<TMetaTableSpace>()},
      {satUser, Meta<TMetaUser>()},          {satRole, Meta<TMetaGroup>()},
      {satDatabase, Meta<TMetaDatabase>()},  {satDomain, Meta<TMetaDomain>()},
      {satSequence, Meta<TMetaGenerator>()},
  };
  for (const auto& [code, cls] : kinds) RegisterStatementObjectClass(code, cls);
  RegisterStatementDisplayProperties(Meta<TMiscStatement>(), TMiscStatementDisplayProperties::ClassRef());
  RegisterStatementDisplayProperties(Meta<TUnknownStatement>(),
                                     TUnknownStatementDisplayProperties::ClassRef());
  RegisterStatementDisplayProperties(Meta<TMiscStatements>(), TMiscStatementsDisplayProperties::ClassRef());
  RegisterStatementDisplayProperties(Meta<TUnknownStatements>(),
                                     TUnknownStatementsDisplayProperties::ClassRef());
  return true;
}();

// A property object of the class with the owner as parent.
TOwned<TCustomObjectProperties> CreateProperties(TCustomObjectPropertiesClass cls, TMetaObject* owner) {
  // Has to come before the static_cast below, which does no check of its own: a class outside
  // TCustomObjectProperties would otherwise be used as one.
  VG_ASSERT(cls.InheritsFrom(TCustomObjectProperties::StaticClass()),
            "DBACoreClassManager: the class is not a property object class");
  return TOwned<TCustomObjectProperties>(static_cast<TCustomObjectProperties*>(cls->Create(owner)));
}

bool SortedListContains(const QStringList& list, const QString& word) {
  // The lists are sorted ignoring case, so a binary search ignoring case finds any spelling.
  auto found = std::lower_bound(list.begin(), list.end(), word, [](const QString& a, const QString& b) {
    // Must stay the same comparison as the sort in SplitCommaList; with a different order the
    // binary search would miss words that are present.
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  // lower_bound gives the first entry not below the word, which need not be the word. In ALTER,
  // SELECT, TABLE the word "select" lands on SELECT and matches, while "SET" lands on TABLE and is
  // refused here. A word after the last entry gives end(), which must not be dereferenced, so that
  // test comes first.
  return found != list.end() && found->compare(word, Qt::CaseInsensitive) == 0;
}

// An instance of the options class, for the class-level questions the options answer.
std::unique_ptr<TConnectionOptions> OptionsProbe(const TDBACoreClassManagerMeta* meta) {
  // A new object for each question, freed at the end of the caller's statement. The answers are
  // therefore those of a fresh options object and do not reflect the settings of a live profile.
  return CreateConnectionOptions(meta->GetConnectionOptionsClass());
}

// The engine classes of statements belong to the connection class, which names them on an
// instance; a connection that is never connected costs nothing.
TOwned<TEngConnection> ConnectionProbe(const TDBACoreClassManagerMeta* meta) {
  // The null takes the place of the SQL monitor that the connection factory passes for real
  // connections.
  return TOwned<TEngConnection>(meta->GetConnectionClass().Create(nullptr));
}

// A static inside the function is created on the first call, so SetHelpViewer can be called from
// start-up code of another source file. It starts out empty, and ShowHelpTopic tests for that.
THelpViewer& HelpViewer() {
  static THelpViewer viewer;
  return viewer;
}

}  // namespace

void SetHelpViewer(const THelpViewer& viewer) {
  // Replaces the previous viewer; there is one for the whole process, shared by the class managers
  // of all server kinds.
  HelpViewer() = viewer;
}

// ---------------------------------------------------------------------------------------------------
// Infrastructure classes

TVGObjectClass TDBACoreClassManagerMeta::GetSQLMetadataLoaderClass() const {
  return Meta<TSQLMetadataLoader>();
}

TVGObjectClass TDBACoreClassManagerMeta::GetHostClass() const {
  return Meta<THost>();
}

TMetaParserClass TDBACoreClassManagerMeta::GetMetaParserClass() const {
  return TMetaParserClass::Of<TMetaParser>();
}

// The context is ignored here; CreateFormatterEngine passes it on so that an override can choose
// by it.
TFormatterEngineClass TDBACoreClassManagerMeta::GetFormatterEngineClass(TObject*) const {
  return TFormatterEngineClass::Of<TVGFormatterEngine>();
}

TDBAScriptProcessorClass TDBACoreClassManagerMeta::GetScriptProcessorClass() const {
  return TDBAScriptProcessorClass::Of<TDBAScriptProcessor>();
}

TDBAStatementParserClass TDBACoreClassManagerMeta::GetDBAStatementParserClass() const {
  return TDBAStatementParserClass::Of<TDBAStatementParser>();
}

// An empty topic is the base answer. ShowHelpTopic still calls the viewer with it, so the viewer
// has to cope with an empty topic.
void TDBACoreClassManagerMeta::GetHelpTopic(int, int, QString& topic) const {
  topic.clear();
}

// The owner class is ignored here, but CreateConstraint works it out and passes it, with an empty
// class reference when there is no owner. An override has to accept that empty reference.
TCustomObjectPropertiesClass TDBACoreClassManagerMeta::GetConstraintClass(TVGObjectClass) const {
  return PropertiesClass<TCommonConstraint>();
}

TCustomObjectPropertiesClass TDBACoreClassManagerMeta::GetParamScopeClass(TVGObjectClass) const {
  return PropertiesClass<TMetaParamScope>();
}

// Takes the trigger object itself, where the constraint and parameter scope getters take a class;
// CreateTriggerType may pass null.
TCustomObjectPropertiesClass TDBACoreClassManagerMeta::GetTriggerTypeClass(TMetaObject*) const {
  return PropertiesClass<TMetaTriggerType>();
}

TCustomObjectPropertiesClass TDBACoreClassManagerMeta::GetObjectPropertiesClass() const {
  return PropertiesClass<TMetaObjectProperties>();
}

TDBACoreDictionaryClass TDBACoreClassManagerMeta::GetDictionaryClass() const {
  return TDBACoreDictionaryClass::Of<TDBACoreDictionary>();
}

TConnectInfoClass TDBACoreClassManagerMeta::GetConnectInfoClass() const {
  return TConnectInfoClass::Of<TConnectInfo>();
}

TDBACoreIdentManagerClass TDBACoreClassManagerMeta::GetIdentManagerClass() const {
  return TDBACoreIdentManagerClass::Of<TDBACoreIdentManager>();
}

TVGObjectClass TDBACoreClassManagerMeta::GetOwnObjectListClass(TMetaObject*) const {
  return Meta<TOwnObjectList>();
}

TVGObjectClass TDBACoreClassManagerMeta::GetForeignKeyReferencesClass(TMetaObject*) const {
  return Meta<TMetaForeignKeyReferences>();
}

TDatabaseAliasBuilderClass TDBACoreClassManagerMeta::GetDatabaseAliasBuilderClass() const {
  return TDatabaseAliasBuilderClass::Of<TDatabaseAliasBuilder>();
}

TServerCaptionBuilderClass TDBACoreClassManagerMeta::GetServerCaptionBuilderClass() const {
  return TServerCaptionBuilderClass::Of<TServerCaptionBuilder>();
}

TEngDatasetMetadataClass TDBACoreClassManagerMeta::GetDatasetMetadataClass() const {
  return TEngDatasetMetadataClass::Of<TEngDatasetMetadata>();
}

// This class reference is a Qt meta-object, unlike the framework references around it.
// CreateConnectionOptions makes the object from it, both for OptionsProbe and for the connection
// factory.
TConnectionOptionsClass TDBACoreClassManagerMeta::GetConnectionOptionsClass() const {
  return &TConnectionOptions::staticMetaObject;
}

// ---------------------------------------------------------------------------------------------------
// Metadata object and list classes

#define VG_META_CLASS_GETTER(Getter, Class, ...)                       \
  TVGObjectClass TDBACoreClassManagerMeta::Getter(__VA_ARGS__) const { \
    return Meta<Class>();                                              \
  }

// Each line expands to one getter that returns the class reference. The arguments after the class
// become unnamed parameters: GetFieldClass takes an owner class and ignores it, so an override can
// vary the item class by owner. A list getter and its item getter belong together, since the
// creators below combine them.
VG_META_CLASS_GETTER(GetServerClass, TMetaServer)
VG_META_CLASS_GETTER(GetDatabaseClass, TMetaDatabase)
VG_META_CLASS_GETTER(GetNameSpaceClass, TMetaNameSpace)
VG_META_CLASS_GETTER(GetLanguageClass, TMetaLanguage)
VG_META_CLASS_GETTER(GetCastClass, TMetaCast)
VG_META_CLASS_GETTER(GetUserProfileClass, TMetaUserProfile)
VG_META_CLASS_GETTER(GetMetaQueryClass, TMetaQuery)
VG_META_CLASS_GETTER(GetTableClass, TMetaTable)
VG_META_CLASS_GETTER(GetFieldClass, TMetaField, TVGObjectClass)
VG_META_CLASS_GETTER(GetIndexClass, TMetaIndex)
VG_META_CLASS_GETTER(GetIndexPartClass, TMetaIndexPart)
VG_META_CLASS_GETTER(GetIncludedIndexColumnClass, TMetaIncludedIndexColumn)
VG_META_CLASS_GETTER(GetTriggerClass, TMetaTrigger, TVGObjectClass)
VG_META_CLASS_GETTER(GetRuleClass, TMetaRule)
VG_META_CLASS_GETTER(GetForeignKeyClass, TMetaForeignKey)
VG_META_CLASS_GETTER(GetForeignKeyPartClass, TMetaForeignKeyPart)
VG_META_CLASS_GETTER(GetCheckClass, TMetaCheck, TVGObjectClass)
VG_META_CLASS_GETTER(GetViewClass, TMetaView)
VG_META_CLASS_GETTER(GetMViewClass, TMetaMView)
VG_META_CLASS_GETTER(GetDomainClass, TMetaDomain)
VG_META_CLASS_GETTER(GetProcedureClass, TMetaProcedure)
VG_META_CLASS_GETTER(GetFunctionClass, TMetaFunction)
VG_META_CLASS_GETTER(GetUDFClass, TMetaUDF)
VG_META_CLASS_GETTER(GetParameterClass, TMetaParameter, TVGObjectClass)
VG_META_CLASS_GETTER(GetGeneratorClass, TMetaGenerator)
VG_META_CLASS_GETTER(GetSequenceClass, TMetaSequence)
VG_META_CLASS_GETTER(GetAggregateClass, TMetaAggregate)
VG_META_CLASS_GETTER(GetOperatorClass, TMetaOperator)
VG_META_CLASS_GETTER(GetTypeClass, TMetaType)
VG_META_CLASS_GETTER(GetSynonymClass, TMetaSynonym)
VG_META_CLASS_GETTER(GetExceptionClass, TMetaException)
VG_META_CLASS_GETTER(GetSystemTriggerClass, TMetaSystemTrigger, TVGObjectClass)
VG_META_CLASS_GETTER(GetUserClass, TMetaUser, TVGObjectClass)
VG_META_CLASS_GETTER(GetGroupClass, TMetaGroup, TVGObjectClass)
VG_META_CLASS_GETTER(GetTableSpaceClass, TMetaTableSpace)
VG_META_CLASS_GETTER(GetVariableClass, TMetaVariable, TVGObjectClass)
VG_META_CLASS_GETTER(GetProcessClass, TMetaProcess)

VG_META_CLASS_GETTER(GetServersClass, TMetaServers)
VG_META_CLASS_GETTER(GetDatabasesClass, TMetaDatabases)
VG_META_CLASS_GETTER(GetMetaQueriesClass, TMetaQueries)
VG_META_CLASS_GETTER(GetNameSpacesClass, TMetaNameSpaces)
VG_META_CLASS_GETTER(GetLanguagesClass, TMetaLanguages)
VG_META_CLASS_GETTER(GetCastsClass, TMetaCasts)
VG_META_CLASS_GETTER(GetUserProfilesClass, TMetaUserProfiles)
VG_META_CLASS_GETTER(GetTablesClass, TMetaTables)
VG_META_CLASS_GETTER(GetViewsClass, TMetaViews)
VG_META_CLASS_GETTER(GetMViewsClass, TMetaMViews)
VG_META_CLASS_GETTER(GetDomainsClass, TMetaDomains)
VG_META_CLASS_GETTER(GetProceduresClass, TMetaProcedures)
VG_META_CLASS_GETTER(GetFunctionsClass, TMetaFunctions)
VG_META_CLASS_GETTER(GetUDFsClass, TMetaUDFs)
VG_META_CLASS_GETTER(GetGeneratorsClass, TMetaGenerators)
VG_META_CLASS_GETTER(GetSequencesClass, TMetaSequences)
VG_META_CLASS_GETTER(GetAggregatesClass, TMetaAggregates)
VG_META_CLASS_GETTER(GetOperatorsClass, TMetaOperators)
VG_META_CLASS_GETTER(GetTypesClass, TMetaTypes)
VG_META_CLASS_GETTER(GetSynonymsClass, TMetaSynonyms)
VG_META_CLASS_GETTER(GetExceptionsClass, TMetaExceptions)
VG_META_CLASS_GETTER(GetSystemTriggersClass, TMetaSystemTriggers, TVGObjectClass)
VG_META_CLASS_GETTER(GetFieldsClass, TMetaFields)
VG_META_CLASS_GETTER(GetIndexesClass, TMetaIndexes)
VG_META_CLASS_GETTER(GetTriggersClass, TMetaTriggers)
VG_META_CLASS_GETTER(GetRulesClass, TMetaRules)
VG_META_CLASS_GETTER(GetForeignKeysClass, TMetaForeignKeys)
VG_META_CLASS_GETTER(GetChecksClass, TMetaChecks)
VG_META_CLASS_GETTER(GetParametersClass, TMetaParameters, TVGObjectClass)
VG_META_CLASS_GETTER(GetIndexPartsClass, TMetaIndexParts)
VG_META_CLASS_GETTER(GetIncludedIndexColumnsClass, TMetaIncludedIndexColumns)
VG_META_CLASS_GETTER(GetForeignKeyPartsClass, TMetaForeignKeyParts)
VG_META_CLASS_GETTER(GetGrantClass, TMetaGrant)
VG_META_CLASS_GETTER(GetUsersClass, TMetaUsers, TMetaObject*)
VG_META_CLASS_GETTER(GetGroupsClass, TMetaGroups, TVGObjectClass)
VG_META_CLASS_GETTER(GetTableSpacesClass, TMetaTableSpaces)
VG_META_CLASS_GETTER(GetVariablesClass, TMetaVariables, TVGObjectClass)
VG_META_CLASS_GETTER(GetProcessesClass, TMetaProcesses)

VG_META_CLASS_GETTER(GetAvailablePermissionsClass, TMetaAvailablePermissions)
VG_META_CLASS_GETTER(GetPermissionInfoClass, TMetaPermissionInfo)
VG_META_CLASS_GETTER(GetPermissionsClass, TMetaPermissions)
VG_META_CLASS_GETTER(GetPermissionClass, TMetaPermission)

#undef VG_META_CLASS_GETTER

// ---------------------------------------------------------------------------------------------------
// List creators

TOwned<TMetaObjectList> TDBACoreClassManagerMeta::CreateObjectList(TVGObjectClass listClass,
                                                                   TVGObjectClass itemClass,
                                                                   TMetaObject* owner) const {
  // Checked before the cast below, which would accept an unrelated class silently. The list and
  // property creators of this file rely on such a check, so a wrong getter shows up at the first
  // creation.
  VG_ASSERT(listClass.InheritsFrom(TMetaObjectList::StaticClass()),
            "DBACoreClassManager: the list class is not a metadata object list");
  TOwned<TMetaObjectList> list(static_cast<TMetaObjectList*>(listClass->Create(owner)));
  // Follows directly on creation, so the list knows its item class before a caller can add
  // anything. An empty class reference is passed on as it is, as CreateOwnObjectList does.
  list->SetItemClass(itemClass);
  return list;
}

// For kinds whose classes do not depend on the owner. CreateTables(owner) becomes
// CreateObjectList(GetTablesClass(), GetTableClass(), owner).
#define VG_LIST_CREATOR(Creator, ListGetter, ItemGetter)                                \
  TOwned<TMetaObjectList> TDBACoreClassManagerMeta::Creator(TMetaObject* owner) const { \
    return CreateObjectList(ListGetter(), ItemGetter(), owner);                         \
  }
// For kinds whose list and item getters both take the owner's class. Both get the same ownerClass,
// so an override can return a matching pair; without an owner they get an empty class reference.
#define VG_LIST_CREATOR_BY_OWNER_CLASS(Creator, ListGetter, ItemGetter)                   \
  TOwned<TMetaObjectList> TDBACoreClassManagerMeta::Creator(TMetaObject* owner) const {   \
    const TVGObjectClass ownerClass = owner ? owner->GetObjectClass() : TVGObjectClass(); \
    return CreateObjectList(ListGetter(ownerClass), ItemGetter(ownerClass), owner);       \
  }

// The choice of macro has to fit the getters' parameters. Fields and checks are missing here
// because just their item getter takes an owner class; their creators are written out further
// down.
VG_LIST_CREATOR(CreateMetaQueries, GetMetaQueriesClass, GetMetaQueryClass)
VG_LIST_CREATOR(CreateNameSpaces, GetNameSpacesClass, GetNameSpaceClass)
VG_LIST_CREATOR(CreateLanguages, GetLanguagesClass, GetLanguageClass)
VG_LIST_CREATOR(CreateCasts, GetCastsClass, GetCastClass)
VG_LIST_CREATOR(CreateUserProfiles, GetUserProfilesClass, GetUserProfileClass)
VG_LIST_CREATOR(CreateTables, GetTablesClass, GetTableClass)
VG_LIST_CREATOR(CreateViews, GetViewsClass, GetViewClass)
VG_LIST_CREATOR(CreateMViews, GetMViewsClass, GetMViewClass)
VG_LIST_CREATOR(CreateDomains, GetDomainsClass, GetDomainClass)
VG_LIST_CREATOR(CreateProcedures, GetProceduresClass, GetProcedureClass)
VG_LIST_CREATOR(CreateFunctions, GetFunctionsClass, GetFunctionClass)
VG_LIST_CREATOR(CreateUDFs, GetUDFsClass, GetUDFClass)
VG_LIST_CREATOR_BY_OWNER_CLASS(CreateParameters, GetParametersClass, GetParameterClass)
VG_LIST_CREATOR(CreateGenerators, GetGeneratorsClass, GetGeneratorClass)
VG_LIST_CREATOR(CreateSequences, GetSequencesClass, GetSequenceClass)
VG_LIST_CREATOR(CreateAggregates, GetAggregatesClass, GetAggregateClass)
VG_LIST_CREATOR(CreateOperators, GetOperatorsClass, GetOperatorClass)
VG_LIST_CREATOR(CreateTypes, GetTypesClass, GetTypeClass)
VG_LIST_CREATOR(CreateSynonyms, GetSynonymsClass, GetSynonymClass)
VG_LIST_CREATOR(CreateExceptions, GetExceptionsClass, GetExceptionClass)
VG_LIST_CREATOR_BY_OWNER_CLASS(CreateSystemTriggers, GetSystemTriggersClass, GetSystemTriggerClass)
VG_LIST_CREATOR_BY_OWNER_CLASS(CreateGroups, GetGroupsClass, GetGroupClass)
VG_LIST_CREATOR(CreateTableSpaces, GetTableSpacesClass, GetTableSpaceClass)
VG_LIST_CREATOR_BY_OWNER_CLASS(CreateVariables, GetVariablesClass, GetVariableClass)

#undef VG_LIST_CREATOR
#undef VG_LIST_CREATOR_BY_OWNER_CLASS

TOwned<TMetaObjectList> TDBACoreClassManagerMeta::CreateUsers(TMetaObject* owner) const {
  // Written by hand because the two getters differ: the list class is chosen by the owner object,
  // while the item getter is asked without an owner class.
  return CreateObjectList(GetUsersClass(owner), GetUserClass(), owner);
}

// ---------------------------------------------------------------------------------------------------
// Privileges, data and texts

TInsertingStrategyClass TDBACoreClassManagerMeta::GetInsertingStrategyClass() const {
  return TInsertingStrategyClass::Of<TInsertingStrategy>();
}

// Connection and flag are ignored here. CreateExtractImp passes its connection, which may be null,
// and False.
TExtractImpClass TDBACoreClassManagerMeta::GetExtractImpClass(TEngConnection*, bool) const {
  return TExtractImpClass::Of<TExtractImp>();
}

TExecuteBulkInsertCommandStrategyClass TDBACoreClassManagerMeta::GetExecuteBulkInsertCommandStrategyClass()
    const {
  return TExecuteBulkInsertCommandStrategyClass::Of<TExecuteBulkInsertCommandStrategy>();
}

void TDBACoreClassManagerMeta::GetSQLDialectName(QString& name) const {
  name = QStringLiteral("sqlStandard");
}

// Puts a statement on one line: line breaks and tabs become blanks, then runs of blanks shrink to
// one. A blank at either end stays, since nothing is trimmed.
void TDBACoreClassManagerMeta::NormalizeSQLText(const QString& text, QString& result) const {
  // The copy shares its data with text at first; the non-const loop below detaches it, so the
  // caller's text is not changed.
  result = text;
  for (QChar& c : result)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t')) c = QLatin1Char(' ');
  // One pass of replace does not rescan what it wrote, so the loop repeats until no pair is left.
  // For SELECT, CR, LF, tab, 1 there are three blanks after the first loop; the first pass leaves
  // two, the second leaves one, giving "SELECT 1".
  const QString pair = QStringLiteral("  ");
  while (result.contains(pair)) result.replace(pair, QStringLiteral(" "));
}

TRefreshDependenciesStrategyClass TDBACoreClassManagerMeta::GetRefreshDependenciesStrategyClass() const {
  // Answered once the dependency refresh is part of the framework.
  return {};
}

// An empty name means that there is no help: HasHelpFile tests for it, and ShowHelpTopic then does
// nothing.
void TDBACoreClassManagerMeta::GetHelpFileName(int, QString& fileName) const {
  fileName.clear();
}

void TDBACoreClassManagerMeta::GetHelpLocation(int version, QString& location) const {
  QString fileName;
  GetHelpFileName(version, fileName);
  // The parts are joined as they are, without adding a separator. With an empty file name the
  // result is just the folder, so callers should ask HasHelpFile first, as ShowHelpTopic does.
  location = GetApplicationFolder() + fileName;
}

// ---------------------------------------------------------------------------------------------------
// Flags and names

bool TDBACoreClassManagerMeta::IsSystemDatabase(const QString& name) const {
  // The comparison is case-sensitive. The default name comes from a new options object on each
  // call, which matters when this is called for a long list of databases.
  return name == GetDefaultDatabase();
}

// The options passed in are not read; the flag comes from the class-level answer of
// UsesDatabaseAlias.
void TDBACoreClassManagerMeta::GetDefaultDatabaseInfo(TConnectionOptions*, QString& text, bool& flag) const {
  text.clear();
  flag = UsesDatabaseAlias();
}

// ---------------------------------------------------------------------------------------------------
// Last group

std::unique_ptr<TCustomDatabaseDumper> TDBACoreClassManagerMeta::CreateDatabaseDumper() const {
  // Callers have to ask HasDatabaseDumper first; a server kind without a dumper fails here, before
  // its dumper class is used.
  VG_ASSERT(HasDatabaseDumper(), "DBACoreClassManager: the server kind has no database dumper");
  std::unique_ptr<TCustomDatabaseDumper> dumper(GetDatabaseDumperClass().Create());
  // Runs after the smart pointer has taken the dumper, so an error raised here still frees it.
  dumper->Initialize();
  return dumper;
}

// The first matching test wins, and InheritsFrom also accepts descendants. A test for a derived
// class therefore has to stand above the test for its ancestor, or it is never reached. Null fails
// each test and gets TMetaObjectKeeper, as does an object of a class not named here.
TVGObjectKeeperClass TDBACoreClassManagerMeta::GetKeeperClass(TObject* object) const {
  const auto is = [object](const TClass* cls) { return object && object->InheritsFrom(cls); };
  if (is(TMetaField::StaticClass())) return TVGObjectKeeperClass::Of<TMetaFieldKeeper>();
  if (is(TMetaParameter::StaticClass())) return TVGObjectKeeperClass::Of<TMetaParameterKeeper>();
  if (is(TMetaFunction::StaticClass())) return TVGObjectKeeperClass::Of<TMetaFunctionKeeper>();
  if (is(TMetaDomain::StaticClass())) return TVGObjectKeeperClass::Of<TMetaDomainKeeper>();
  if (is(TMetaGenerator::StaticClass())) return TVGObjectKeeperClass::Of<TMetaGeneratorKeeper>();
  if (is(TMetaDataType::StaticClass())) return TVGObjectKeeperClass::Of<TMetaDataTypeKeeper>();
  if (is(TMetaIndex::StaticClass())) return TVGObjectKeeperClass::Of<TMetaIndexKeeper>();
  if (is(TMetaIndexPart::StaticClass())) return TVGObjectKeeperClass::Of<TMetaIndexPartKeeper>();
  // Tested before the general TVGObjectList, which would otherwise claim any index part list that
  // descends from it and give it the plain list keeper.
  if (is(TMetaIndexParts::StaticClass())) return TVGObjectKeeperClass::Of<TMetaIndexPartsKeeper>();
  if (is(TVGObjectList::StaticClass())) return TVGObjectKeeperClass::Of<TVGObjectListKeeper>();
  return TVGObjectKeeperClass::Of<TMetaObjectKeeper>();
}

TStatementParserClass TDBACoreClassManagerMeta::GetStatementParserClass(TEngConnection*) const {
  // The base splitter is abstract: the reference names it, and creating it raises.
  return TStatementParserClass(TStatementParser::StaticClass(),
                               [](TWideCharStream*, int) -> TStatementParser* {
                                 // Raises instead of returning, which is why the lambda declares a
                                 // result but has no return statement.
                                 RaiseAbstractClassCreate(TStatementParser::StaticClass());
                               });
}

std::unique_ptr<TDMLProcedureXSLTBuilder> TDBACoreClassManagerMeta::CreateDMLProcedureXSLTBuilder() const {
  // Leaves by raising, so a caller has to be ready for the error and does not get a null builder.
  RaiseOperationNotImplemented();
}

std::unique_ptr<TUpdatableViewXSLTBuilder> TDBACoreClassManagerMeta::CreateUpdatableViewXSLTBuilder() const {
  RaiseOperationNotImplemented();
}

TDataContainerImpClass TDBACoreClassManagerMeta::GetDataContainerImpClass(TMetaObject*) const {
  return TDataContainerImpClass::Of<TDataContainerImp>();
}

TForeignKeyCheckerClass TDBACoreClassManagerMeta::GetForeignKeyCheckerClass() const {
  return TForeignKeyCheckerClass::Of<TForeignKeyChecker>();
}

// ---------------------------------------------------------------------------------------------------
// Creators over the class getters

TOwned<THost> TDBACoreClassManagerMeta::CreateHost(TMetaDatabase* database) const {
  // The cast is not checked, so whatever GetHostClass names has to descend from THost.
  return TOwned<THost>(static_cast<THost*>(GetHostClass()->Create(database)));
}

TOwned<TCustomObjectProperties> TDBACoreClassManagerMeta::CreateObjectProperties(TMetaObject* object) const {
  // Goes by the class that GetObjectPropertiesClass names. The instance method
  // CreateCustomObjectProperties uses the class kept in the manager instead, so the two can give
  // different objects.
  return CreateProperties(GetObjectPropertiesClass(), object);
}

std::unique_ptr<TDBACoreDictionary> TDBACoreClassManagerMeta::CreateDictionary() const {
  return std::unique_ptr<TDBACoreDictionary>(GetDictionaryClass().Create());
}

TOwned<TMetaObjectList> TDBACoreClassManagerMeta::CreateOwnObjectList(TMetaObject* user) const {
  // The user chooses the list class and also becomes the owner. This is the one list created
  // without an item class.
  return CreateObjectList(GetOwnObjectListClass(user), TVGObjectClass(), user);
}

TOwned<TMetaObjectList> TDBACoreClassManagerMeta::CreateServers() const {
  // Servers are the top of the tree, so the list has no owner.
  return CreateObjectList(GetServersClass(), GetServerClass(), nullptr);
}

TOwned<TMetaObjectList> TDBACoreClassManagerMeta::CreateDatabases(TMetaObject* server) const {
  return CreateObjectList(GetDatabasesClass(), GetDatabaseClass(), server);
}

TOwned<TMetaObjectList> TDBACoreClassManagerMeta::CreateFields(TMetaObject* container) const {
  // The container's class chooses the item class; the list class is the same for each container.
  // Without a container the getter receives an empty class reference.
  const TVGObjectClass ownerClass = container ? container->GetObjectClass() : TVGObjectClass();
  return CreateObjectList(GetFieldsClass(), GetFieldClass(ownerClass), container);
}

TOwned<TMetaObjectList> TDBACoreClassManagerMeta::CreateIndexParts(TMetaObject* index) const {
  return CreateObjectList(GetIndexPartsClass(), GetIndexPartClass(), index);
}

TOwned<TMetaObjectList> TDBACoreClassManagerMeta::CreateRules(TMetaObject* owner) const {
  return CreateObjectList(GetRulesClass(), GetRuleClass(), owner);
}

TOwned<TMetaObjectList> TDBACoreClassManagerMeta::CreateForeignKeys(TMetaObject* table) const {
  return CreateObjectList(GetForeignKeysClass(), GetForeignKeyClass(), table);
}

TOwned<TMetaObjectList> TDBACoreClassManagerMeta::CreateChecks(TMetaObject* owner) const {
  // As with fields, the owner's class affects the items but not the list.
  const TVGObjectClass ownerClass = owner ? owner->GetObjectClass() : TVGObjectClass();
  return CreateObjectList(GetChecksClass(), GetCheckClass(ownerClass), owner);
}

TOwned<TMetaObjectList> TDBACoreClassManagerMeta::CreateForeignKeyParts(TMetaObject* foreignKey) const {
  return CreateObjectList(GetForeignKeyPartsClass(), GetForeignKeyPartClass(), foreignKey);
}

TOwned<TMetaObjectList> TDBACoreClassManagerMeta::CreateForeignKeyReferences(TMetaObject* table) const {
  // The table can change the list class through the getter, but the item class is named here
  // directly, so overriding the getter does not change the items.
  return CreateObjectList(GetForeignKeyReferencesClass(table), Meta<TMetaForeignKeyReference>(), table);
}

TOwned<TCustomObjectProperties> TDBACoreClassManagerMeta::CreateConstraint(TMetaObject* owner) const {
  const TVGObjectClass ownerClass = owner ? owner->GetObjectClass() : TVGObjectClass();
  return CreateProperties(GetConstraintClass(ownerClass), owner);
}

// A data type starts with its kind's default name and bounds.
static TOwned<TCustomObjectProperties> InitializedDataType(TOwned<TCustomObjectProperties> made) {
  // Null and property objects outside TMetaDataType pass through untouched. The test also makes
  // the cast below valid, since GetDataTypeClass needs to name just a property class for
  // CreateProperties to accept it.
  if (made && made->InheritsFrom(TMetaDataType::StaticClass()))
    static_cast<TMetaDataType*>(made.get())->Initialize();
  return made;
}

TOwned<TCustomObjectProperties> TDBACoreClassManagerMeta::CreateDataType(TMetaObject* owner) const {
  // The class is taken from the owner, and the owner also becomes the parent of the data type.
  const TVGObjectClass ownerClass = owner ? owner->GetObjectClass() : TVGObjectClass();
  return InitializedDataType(CreateProperties(GetDataTypeClass(ownerClass), owner));
}

// For callers that know the kind of owner but have no object: the class still selects the data
// type class, and the result has no parent.
TOwned<TCustomObjectProperties> TDBACoreClassManagerMeta::CreateDataType(TVGObjectClass ownerClass) const {
  return InitializedDataType(CreateProperties(GetDataTypeClass(ownerClass), nullptr));
}

TOwned<TMetaDatabase> TDBACoreClassManagerMeta::CreateDatabase() const {
  // Created without a parent. The cast is unchecked, so GetDatabaseClass has to name a descendant
  // of TMetaDatabase.
  return TOwned<TMetaDatabase>(static_cast<TMetaDatabase*>(GetDatabaseClass()->Create(nullptr)));
}

TOwned<TCustomObjectProperties> TDBACoreClassManagerMeta::CreateParamScope(TMetaObject* parameter) const {
  // The parameter's own class is what the getter sees, not the class of the routine that holds it.
  const TVGObjectClass parameterClass = parameter ? parameter->GetObjectClass() : TVGObjectClass();
  return CreateProperties(GetParamScopeClass(parameterClass), parameter);
}

TOwned<TCustomObjectProperties> TDBACoreClassManagerMeta::CreateTriggerType(TMetaObject* trigger) const {
  return CreateProperties(GetTriggerTypeClass(trigger), trigger);
}

std::unique_ptr<TDBACoreIdentManager> TDBACoreClassManagerMeta::CreateIdentManager() const {
  return TDBACoreIdentManager::New(GetIdentManagerClass());
}

TFormatterEnginePtr TDBACoreClassManagerMeta::CreateFormatterEngine(TObject* context) const {
  // The context has a say in which engine class is chosen, but is not handed to the new engine.
  return NewFormatterEngine(GetFormatterEngineClass(context));
}

TOwned<TSQLMetadataLoader> TDBACoreClassManagerMeta::CreateMetadataLoader() const {
  // Another unchecked cast: the class from GetSQLMetadataLoaderClass has to descend from
  // TSQLMetadataLoader.
  return TOwned<TSQLMetadataLoader>(
      static_cast<TSQLMetadataLoader*>(GetSQLMetadataLoaderClass()->Create(nullptr)));
}

std::unique_ptr<TDBAScriptProcessor> TDBACoreClassManagerMeta::CreateScriptProcessor(
    bool showServerOutput) const {
  // The probe connection is freed at the end of this statement; just the class reference is
  // carried on to the processor.
  TEngBatchClass batchClass = ConnectionProbe(this)->GetBatchClass();
  // The processor receives the parser and batch classes, not objects, and so does not depend on a
  // connection at this point.
  return std::unique_ptr<TDBAScriptProcessor>(
      GetScriptProcessorClass().Create(showServerOutput, GetDBAStatementParserClass(), batchClass));
}

std::unique_ptr<TDBAStatementParser> TDBACoreClassManagerMeta::CreateStatementParser(
    TEngConnection* connection) const {
  return std::unique_ptr<TDBAStatementParser>(GetDBAStatementParserClass().Create(connection));
}

std::unique_ptr<TDBACoreQueryManager> TDBACoreClassManagerMeta::CreateQueryManager() const {
  return std::unique_ptr<TDBACoreQueryManager>(GetQueryManagerClass()->Create());
}

std::unique_ptr<TExtractImp> TDBACoreClassManagerMeta::CreateExtractImp(TEngConnection* connection) const {
  // Without a connection the generator gets a null version and an empty property suite, so a
  // generator class has to work with both.
  const TVGVersion* version = connection ? connection->GetVersion() : nullptr;
  // What the connection knows of how its data is stored (SQLite's date and time storage formats)
  // decides the literals the generator writes.
  TPropertySuite properties;
  if (connection) connection->WriteExtraProperties(&properties);
  // The suite is a local object passed by address. The generator has to take what it needs while
  // it is being created and must not keep the pointer.
  return std::unique_ptr<TExtractImp>(GetExtractImpClass(connection, false).Create(version, &properties));
}

std::unique_ptr<TCommonDataExtractor> TDBACoreClassManagerMeta::CreateDataExtractor(TMetaDatabase* database) const {
  return std::make_unique<TCommonDataExtractor>(database);
}

std::unique_ptr<TEngDatasetMetadata> TDBACoreClassManagerMeta::CreateDatasetMetadata(
    TMetaDatabase* database) const {
  return std::unique_ptr<TEngDatasetMetadata>(GetDatasetMetadataClass().Create(database));
}

TDBASQLFormatterClass TDBACoreClassManagerMeta::GetSQLFormatterClass() const {
  return TDBASQLFormatterClass::Of<TDBASQLFormatter>();
}

std::unique_ptr<TDBASQLFormatter> TDBACoreClassManagerMeta::CreateSQLFormatter(TObject* context) const {
  return std::unique_ptr<TDBASQLFormatter>(GetSQLFormatterClass().Create(context));
}

std::unique_ptr<TConnectionFactory> TDBACoreClassManagerMeta::CreateConnectionFactory() const {
  // One probe answers for the batch, dataset and query classes, so the three come from the same
  // connection class that the factory will use. It lives until the factory is built, and the
  // factory asserts that none of the classes is missing.
  TOwned<TEngConnection> probe = ConnectionProbe(this);
  return std::make_unique<TConnectionFactory>(GetConnectionOptionsClass(), GetConnectionClass(),
                                              probe->GetBatchClass(), probe->GetDatasetClass(),
                                              probe->GetQueryClass(), GetSQLMonitorClass());
}

// ---------------------------------------------------------------------------------------------------
// Forwarders to the connection options class

QString TDBACoreClassManagerMeta::GetDefaultDatabase() const {
  // This and the following forwarders each create and free an options object. Code that needs
  // several answers in a loop does better to ask once and keep them. A server kind changes these
  // answers in its options class, which GetConnectionOptionsClass has to name.
  return OptionsProbe(this)->GetDefaultDatabase();
}

int TDBACoreClassManagerMeta::GetDefaultPort() const {
  return OptionsProbe(this)->GetDefaultPort();
}

bool TDBACoreClassManagerMeta::SupportsSSHTunnel() const {
  // Speaks for the server kind. Whether a given profile uses the tunnel is decided by the Secure
  // setting of its own SSH options.
  return OptionsProbe(this)->SupportsSSHTunnel();
}

bool TDBACoreClassManagerMeta::SupportsHTTPTunnel() const {
  return OptionsProbe(this)->SupportsHTTPTunnel();
}

bool TDBACoreClassManagerMeta::HasPort() const {
  return OptionsProbe(this)->HasPort();
}

bool TDBACoreClassManagerMeta::HasHost() const {
  return OptionsProbe(this)->HasHost();
}

bool TDBACoreClassManagerMeta::HasDefaultClientEncoding() const {
  return OptionsProbe(this)->HasDefaultClientEncoding();
}

bool TDBACoreClassManagerMeta::SupportsExplicitTransactions() const {
  return OptionsProbe(this)->SupportsExplicitTransactions();
}

void TDBACoreClassManagerMeta::GetClientEncodings(QStringList& list) const {
  // The caller's list is passed straight to the options object, which fills it before it is freed.
  OptionsProbe(this)->GetClientEncodings(list);
}

QString TDBACoreClassManagerMeta::GetDatabaseFileFilter() const {
  return OptionsProbe(this)->GetDatabaseFileFilter();
}

QString TDBACoreClassManagerMeta::GetDatabaseFileExtension() const {
  return OptionsProbe(this)->GetDatabaseFileExtension();
}

bool TDBACoreClassManagerMeta::UsesDatabaseAlias() const {
  // Also supplies the flag of GetDefaultDatabaseInfo.
  return OptionsProbe(this)->UsesDatabaseAlias();
}

bool TDBACoreClassManagerMeta::SupportsWindowsAuth() const {
  return OptionsProbe(this)->SupportsWindowsAuth();
}

// ---------------------------------------------------------------------------------------------------
// Tests, lookups, builders, help

bool TDBACoreClassManagerMeta::HasHelpFile() const {
  QString fileName;
  // The version asked for is the largest 32-bit integer, so a server kind that has help from some
  // version on still answers with a file name.
  GetHelpFileName(2147483647, fileName);
  return !fileName.isEmpty();
}

TVGObjectClass TDBACoreClassManagerMeta::FindObjectClass(const QString& name, TMetaObject* object) const {
  // The object serves to show that there is a database behind the request; the search itself does
  // not use it. Without name, object or database the answer is an empty class reference, the same
  // as for a name that is not found.
  if (name.isEmpty() || !object || !object->GetDatabase()) return {};
  TVGClassList classes;
  GetDatabaseObjectClasses(classes);
  // Class names are compared ignoring case, so "tmetatable" finds TMetaTable. The first match in
  // the order of GetDatabaseObjectClasses wins.
  for (int i = 0; i < classes.GetCount(); ++i)
    if (classes.GetClass(i).ClassName().compare(name, Qt::CaseInsensitive) == 0) return classes.GetClass(i);
  return {};
}

void TDBACoreClassManagerMeta::BuildDatabaseAlias(TConnectionOptions* options, QString& text,
                                                  const QString& templ) const {
  // The builder works on the caller's options and is freed on return, leaving the result in text.
  std::unique_ptr<TDatabaseAliasBuilder> builder(GetDatabaseAliasBuilderClass().Create(options));
  builder->Build(templ, text);
}

void TDBACoreClassManagerMeta::BuildServerCaption(TConnectionOptions* options, bool showLogin, bool showPort,
                                                  QString& text) const {
  std::unique_ptr<TServerCaptionBuilder> builder(GetServerCaptionBuilderClass().Create(options));
  builder->BuildCaption(showLogin, showPort, text);
}

void TDBACoreClassManagerMeta::ShowHelpTopic(int topicIndex, int version) const {
  // Tests for help at the highest version, not at the version passed in, so the name fetched below
  // for that version can still be empty.
  if (!HasHelpFile()) return;
  QString location;
  QString topic;
  GetHelpLocation(version, location);
  GetHelpTopic(topicIndex, version, topic);
  // Without an installed viewer the call ends quietly here.
  if (const THelpViewer& viewer = HelpViewer()) viewer(location, topic);
}

// ---------------------------------------------------------------------------------------------------
// The instance

TDBACoreClassManager::TDBACoreClassManager(TDBACoreClassManagerClass cls) : FClass(cls) {
  // Has to be first, because the rest of the constructor calls through cls.
  VG_ASSERT(bool(cls), "DBACoreClassManager: the class manager class is missing");
  FConnectionFactory = cls->CreateConnectionFactory();
  FObjectPropertiesClass = TCustomObjectProperties::ClassRef();
  // The debugger factory stays null for server kinds without a debugger, so users of it have to
  // test for null.
  if (cls->HasDebugger()) FDebuggerFactory.reset(cls->GetDebuggerFactoryClass().Create());
  FMetadataLoader = cls->CreateMetadataLoader();
  FDictionary = cls->CreateDictionary();
  // Both lists start empty, which IsObjectClassEnabled reads as no restriction.
  FEnabledClasses = std::make_unique<TVGClassList>();
  FDisabledClasses = std::make_unique<TVGClassList>();
  // One string serves all three word lists, so each getter has to set it and not append to it;
  // otherwise the reserved words would turn up among the function names.
  QString words;
  cls->GetReservedWords(words);
  SplitCommaList(words, FReservedWords, false);
  cls->GetFunctionNames(words);
  // Function names are stored in lower case and the other two lists as spelled. Lookups ignore
  // case, so this shows only where the entries themselves are used.
  SplitCommaList(words, FFunctionNames, true);
  cls->GetDataTypeNames(words);
  SplitCommaList(words, FDataTypeNames, false);
}

// The connection factory is created first and freed last. It takes its SQL monitor with it, so
// engine connections made through this manager have to be freed before the manager.
TDBACoreClassManager::~TDBACoreClassManager() {
  FCodeSnippets.reset();
  FFunctionNames.clear();
  FReservedWords.clear();
  FDataTypeNames.clear();
  FDisabledClasses.reset();
  FEnabledClasses.reset();
  FDictionary.reset();
  FMetadataLoader.reset();
  FDebuggerFactory.reset();
  FConnectionFactory.reset();
}

TVGObjectList* TDBACoreClassManager::GetRootObjects() {
  TServerManager* manager = GetServerManager();
  // Null without a server manager; callers have to allow for that.
  return manager ? manager->GetServers() : nullptr;
}

std::unique_ptr<TConnectionOptions> TDBACoreClassManager::CreateConnectionOptions() const {
  return FConnectionFactory->CreateOptions();
}

TOwned<TEngConnection> TDBACoreClassManager::CreateEngineConnection() const {
  // Connections made here share the factory's monitor, unlike the unmonitored probe connections of
  // the meta object.
  return FConnectionFactory->CreateConnection();
}

TOwned<TEngQuery> TDBACoreClassManager::CreateEngineQuery(TEngConnection* connection) const {
  return FConnectionFactory->CreateQuery(connection);
}

TOwned<TEngBatch> TDBACoreClassManager::CreateEngineBatch(TEngConnection* connection) const {
  return FConnectionFactory->CreateBatch(connection);
}

TOwned<TEngDataset> TDBACoreClassManager::CreateEngineDataset(TEngConnection* connection) const {
  return FConnectionFactory->CreateDataset(connection);
}

TOwned<TCustomObjectProperties> TDBACoreClassManager::CreateCustomObjectProperties(
    TMetaObject* object) const {
  // An empty class reference falls back to the base property class, so the assertion in
  // CreateProperties is not hit just because no class was set.
  return CreateProperties(
      FObjectPropertiesClass ? FObjectPropertiesClass : TCustomObjectProperties::ClassRef(), object);
}

std::unique_ptr<TBulkInsertAbility> TDBACoreClassManager::CreateBulkInsertAbility(bool supported) const {
  QString term;
  QString hint;
  FDictionary->GetDataLoaderTerm(term);
  FDictionary->GetDataLoaderOptionHint(hint);
  // The constructor takes the hint before the term, the reverse of the order they are fetched in.
  // Both are strings, so swapping them would still compile.
  return std::make_unique<TBulkInsertAbility>(
      supported, ClassMethods()->GetExecuteBulkInsertCommandStrategyClass(), hint, term);
}

bool TDBACoreClassManager::IsReservedWord(const QString& word) const {
  return SortedListContains(FReservedWords, word);
}

bool TDBACoreClassManager::IsFunctionName(const QString& word) const {
  return SortedListContains(FFunctionNames, word);
}

bool TDBACoreClassManager::IsReservedWordOrDataType(const QString& word) const {
  // Data types count as well as reserved words; function names do not and have their own test.
  return IsReservedWord(word) || SortedListContains(FDataTypeNames, word);
}

bool TDBACoreClassManager::IsObjectClassEnabled(TVGObjectClass cls) const {
  // An empty enabled list admits everything, while a filled one admits just what it contains: with
  // TMetaTable alone in it, TMetaView is refused.
  if (FEnabledClasses->GetCount() > 0 && !FEnabledClasses->Contains(cls)) return false;
  // The disabled list has the last word and also looks at ancestors. If TMetaTable is disabled,
  // classes derived from it are refused too, even when they are in the enabled list.
  return !FDisabledClasses->ContainsClassOrAncestor(cls);
}

QString TDBACoreClassManager::GetCodeSnippetsFileName() const {
  return QDir(GetExeFolder()).filePath(QStringLiteral("snippets.xml"));
}

void TDBACoreClassManager::LoadCodeSnippets(TCodeSnippetGroup* group) {
  if (!FCodeSnippets) {
    // Set before the file is read, so a failed read is not tried again on the next call; later
    // calls get what this attempt left. A file changed while the program runs is not read again by
    // this manager.
    FCodeSnippets = std::make_unique<TCodeSnippetGroup>(QString());
    try {
      // Just errors of the framework's Exception class are dropped below; others reach the caller.
      RestoreFromXMLFile(FCodeSnippets.get(), GetCodeSnippetsFileName());
    } catch (const Exception&) {
      // A missing or unreadable file leaves the group as far as it was read.
    }
  }
  // The caller's group is filled from the cached one, which the manager keeps. Passing null just
  // loads the cache.
  if (group) group->Assign(*FCodeSnippets);
}

void TDBACoreClassManager::DoBeforeSaveObject(TMetaObject* object, bool& doContinue) {
  // Without a handler doContinue keeps the value the caller gave it, so the caller has to set it
  // before the call.
  if (OnBeforeSaveObject) OnBeforeSaveObject(object, doContinue);
}

void TDBACoreClassManager::DoAfterSaveObject(TMetaObject* object) {
  if (OnAfterSaveObject) OnAfterSaveObject(object);
}

// ---------------------------------------------------------------------------------------------------
// Free routines

std::unique_ptr<TDBACoreClassManager> CreateClassManager(TDBACoreClassManagerClass cls) {
  // Checked here because the next statement already calls through cls, before the manager's
  // constructor can make its own check.
  VG_ASSERT(bool(cls), "DBACoreClassManager: the class manager class is missing");
  return std::unique_ptr<TDBACoreClassManager>(cls->Create());
}

TDBACoreClassManager* GetClassManager() {
  TCommonClassManager* current = GetCurrentClassManager();
  // No current manager gives null, but a current manager of another family raises. Callers that
  // allow for null still have to expect the error.
  if (!current) return nullptr;
  if (!current->InheritsFrom(TDBACoreClassManager::StaticClass()))
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  return static_cast<TDBACoreClassManager*>(current);
}

// Adds to what the list already holds and sorts the whole of it; duplicates stay. In lower case,
// "SELECT, ,From" gives "from", "select".
void SplitCommaList(const QString& text, QStringList& list, bool lowerCase) {
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    QString item = part.trimmed();
    // SkipEmptyParts drops the gap in "a,,b" but not the blank in "a, ,b", which is empty only
    // after trimming.
    if (item.isEmpty()) continue;
    list.append(lowerCase ? item.toLower() : item);
  }
  // Keeps the order that SortedListContains searches by. Sorting with regard to case would put
  // "Zone" before "alter" and break its binary search.
  std::sort(list.begin(), list.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

bool FormatSQLText(QString& text, TObject* context) {
  TDBACoreClassManager* manager = GetClassManager();
  // Formatting needs a current manager, because the formatter class depends on the server kind.
  // GetClassManager itself raises when the current manager is of another family.
  VG_ASSERT(manager != nullptr, "DBACoreClassManager: there is no current class manager");
  std::unique_ptr<TDBASQLFormatter> formatter = manager->ClassMethods()->CreateSQLFormatter(context);
  // Works on the caller's string in place and passes on the formatter's answer; the formatter is
  // freed on return.
  return formatter->FormatText(text);
}
