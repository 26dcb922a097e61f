/*
 * Answers the form manager's questions about which frame, dialog, list controller or creator
 * serves a PostgreSQL object. Frame and dialog names are checked against the window registry, and
 * the framework's own answer is used while the PostgreSQL one is not registered. Object and item
 * classes are looked up in static tables read from top to bottom, where the first class that
 * matches by inheritance decides. RegisterPgFrames fills the registries that these names refer to,
 * so it has to run before the names are used to open anything. RegisterClassGroups is separate
 * from this and only feeds the groups of the object tree.
 */
#include "PgObjectPropertiesFactory.h"

#include "fuPgDebugger.h"

#include "DBAWindowRegistry.h"
#include "PgDatabaseReport.h"
#include "PgListControllers.h"
#include "PgObjectCreators.h"
#include "PgDatabase.h"
#include "PgObjects.h"
#include "PgOperators.h"
#include "PgRoutines.h"
#include "PgRules.h"
#include "PgServer.h"
#include "PgSettings.h"
#include "PgTables.h"
#include "PgTriggers.h"
#include "PgViews.h"
#include "PgTypes.h"
#include "PgRemoteAccess.h"
#include "fruPgObjectProperties.h"
#include "uLocalizer.h"
#include "uMetaObjectClassGroup.h"

#include <utility>

namespace {

// Wraps ClassRef in a plain function whose address can stand in a static table. The class
// reference is then fetched when a lookup runs, not when the table is initialized.
template <typename T>
TVGObjectClass C() {
  return T::ClassRef();
}

// The module's frame name when it is registered, else the framework's.
QString Registered(const char* name, const QString& fallback) {
  // The fallback is an argument, so the base method has already run by the time the registry is
  // asked, even when the PostgreSQL name wins.
  const QString own = QString::fromLatin1(name);
  return IsWindowRegistered(own) ? own : fallback;
}

}  // namespace

QString TDBAPgObjectPropertiesFactory::PgPropertiesFrameClassName(TVGObject* object) {
  if (!object) return QString();
  // The first class of the table the object is of wins.
  static const std::pair<TVGObjectClass (*)(), const char*> frames[] = {
      {&C<TPgDatabase>, "TfrmPgDatabaseProperties"},
      {&C<TPgLanguage>, "TfrmPgLanguageProperties"},
      {&C<TPgCast>, "TfrmPgCastProperties"},
      {&C<TPgFunction>, "TfrmPgFuncProperties"},
      {&C<TPgTable>, "TfrmPgTableProperties"},
      {&C<TPgDomain>, "TfrmPgDomainProperties"},
      {&C<TPgGenerator>, "TfrmPgGeneratorProperties"},
      {&C<TPgAggregate>, "TfrmPgAggregateProperties"},
      {&C<TPgOperator>, "TfrmPgOperatorProperties"},
      {&C<TPgTrigger>, "TfrmPgTriggerProperties"},
      {&C<TPgRule>, "TfrmPgRuleProperties"},
      {&C<TPgType>, "TfrmPgTypeProperties"},
      {&C<TPgUser>, "TfrmPgUserProperties"},
      {&C<TPgRole>, "TfrmPgRoleProperties"},
      {&C<TPgGroup>, "TfrmPgGroupProperties"},
      {&C<TPgTableSpace>, "TfrmPgTableSpaceProperties"},
      {&C<TPgVariable>, "TfrmPgVariableProperties"},
      {&C<TPgExtension>, "TfrmPgExtensionProperties"},
      {&C<TPgCollation>, "TfrmPgCollationProperties"},
      {&C<TPgForeignServer>, "TfrmPgForeignServerProperties"},
      {&C<TPgUserMapping>, "TfrmPgUserMappingProperties"},
      {&C<TPgForeignTable>, "TfrmPgForeignTableProperties"},
      {&C<TPgMaterializedView>, "TfrmPgMaterializedViewProperties"},
      {&C<TPgRangeType>, "TfrmPgRangeTypeProperties"},
      {&C<TPgEnumTypeValue>, "TfrmPgEnumTypeValueProperties"},
      {&C<TPgRLSPolicy>, "TfrmPgRLSPolicyProperties"},
      {&C<TPgRangeBasedPartition>, "TfrmPgRangeBasedPartitionProperties"},
      {&C<TPgListBasedPartition>, "TfrmPgListBasedPartitionProperties"},
  };
  // The match is by inheritance, not by equal class, so a descendant without an entry gets the
  // frame of its nearest listed match. An entry for a base class must stand below those of its
  // descendants, or it would catch their objects first.
  const TVGObjectClass cls = object->GetObjectClass();
  for (const auto& [ref, name] : frames)
    if (cls.InheritsFrom(ref())) return QString::fromLatin1(name);
  // Empty tells GetPropertiesFrameClassName to ask the base class.
  return QString();
}

QString TDBAPgObjectPropertiesFactory::GetPropertiesFrameClassName(TVGObject* object) {
  const QString own = PgPropertiesFrameClassName(object);
  // When the matching frame is not registered, later table entries are not tried; the question
  // goes straight to the base. A null object takes the same way, because its name is empty.
  if (!own.isEmpty() && IsWindowRegistered(own)) return own;
  return TDBAObjectPropertiesFactory::GetPropertiesFrameClassName(object);
}

QString TDBAPgObjectPropertiesFactory::GetFieldPropertiesFrameClassName() {
  return Registered("TfrmPgFieldProperties", TDBAObjectPropertiesFactory::GetFieldPropertiesFrameClassName());
}

QString TDBAPgObjectPropertiesFactory::GetIndexPropertiesFrameClassName(TVGObject* object) {
  return Registered("TfrmPgIndexProperties", TDBAObjectPropertiesFactory::GetIndexPropertiesFrameClassName(object));
}

QString TDBAPgObjectPropertiesFactory::GetForeignKeyPropertiesFrameClassName() {
  return Registered("TfrmPgForeignKeyProperties",
                    TDBAObjectPropertiesFactory::GetForeignKeyPropertiesFrameClassName());
}

QString TDBAPgObjectPropertiesFactory::GetProcessPropertiesFrameClassName() {
  return Registered("TfrmPgProcessBasicProperties",
                    TDBAObjectPropertiesFactory::GetProcessPropertiesFrameClassName());
}

QString TDBAPgObjectPropertiesFactory::GetProfilePropertiesFrameClassName() {
  return Registered("TfrmPgProfileProperties", TDBAObjectPropertiesFactory::GetProfilePropertiesFrameClassName());
}

QString TDBAPgObjectPropertiesFactory::GetAddFieldDialogClassName(TVGObject* object) {
  return Registered("TfmPgAddField", TDBAObjectPropertiesFactory::GetAddFieldDialogClassName(object));
}

QString TDBAPgObjectPropertiesFactory::GetAddParameterDialogClassName(TVGObjectClass cls) {
  return Registered("TfmPgAddParameter", TDBAObjectPropertiesFactory::GetAddParameterDialogClassName(cls));
}

QString TDBAPgObjectPropertiesFactory::GetDualListFrameClassName(TVGObjectList* sourceList,
                                                                 TVGObjectList* itemList) {
  // The base decides first what kind of list this is, and only its answer for index columns is
  // exchanged. Every other name passes through unchanged, and "TfrmIndexColumns" itself stays
  // while "TfrmPgIndexColumns" is not registered.
  const QString name = TDBAObjectPropertiesFactory::GetDualListFrameClassName(sourceList, itemList);
  return name == QLatin1String("TfrmIndexColumns") ? Registered("TfrmPgIndexColumns", name) : name;
}

QString TDBAPgObjectPropertiesFactory::GetMetaListControllerClassName(TVGObject* owner, TVGObjectClass itemClass) {
  // Columns by their container first: the kinds of column lists differ by what holds them.
  if (itemClass.InheritsFrom(C<TMetaField>())) {
    // A null owner fails each of these casts and falls through to the table below, as does a field
    // list held by an owner of another kind.
    if (dynamic_cast<TPgComplexType*>(owner)) return QStringLiteral("TPgComplexFieldsController");
    if (dynamic_cast<TPgForeignTable*>(owner)) return QStringLiteral("TPgForeignTableFieldsController");
    if (dynamic_cast<TPgView*>(owner)) return QStringLiteral("TPgViewFieldsController");
  }
  // Both conditions are needed: index lists of other owners go on to the table and, if nothing
  // there matches, to the base.
  if (itemClass.InheritsFrom(C<TMetaIndex>()) && dynamic_cast<TPgMaterializedView*>(owner))
    return QStringLiteral("TPgMaterializedViewIndexesController");
  // Unlike the frame names, these are returned without asking the registry. A name listed here
  // must therefore be one that RegisterPgFrames has made known, and a new controller needs both
  // its registration and its entry.
  static const std::pair<TVGObjectClass (*)(), const char*> kinds[] = {
      {&C<TPgRLSPolicy>, "TPgRLSPoliciesController"},
      {&C<TPgCustomRoleMember>, "TPgMemberListController"},
      {&C<TPgTriggerColumn>, "TPgTriggerColumnsController"},
      {&C<TPgCustomPartition>, "TPgPartitionsController"},
      {&C<TPgEnumType>, "TPgEnumTypesController"},
      {&C<TPgOutputColumn>, "TPgFunctionOutputColumnsController"},
      {&C<TPgTable>, "TPgTablesController"},
      {&C<TPgFunction>, "TPgFunctionsController"},
      {&C<TMetaVariable>, "TPgVariablesController"},
      {&C<TMetaParameter>, "TPgParametersController"},
      {&C<TMetaProcess>, "TPgProcessesControllerClass"},
  };
  // The owner plays no part from here on. As with the frames, the first match wins, so a more
  // specific item class belongs above a general one such as TMetaVariable or TMetaParameter.
  for (const auto& [cls, name] : kinds)
    if (itemClass.InheritsFrom(cls())) return QString::fromLatin1(name);
  return TDBAObjectPropertiesFactory::GetMetaListControllerClassName(owner, itemClass);
}

bool TDBAPgObjectPropertiesFactory::IsDataTypeNameEditable(TVGObject* type) {
  // A null type gives false, since the cast of a null pointer is null.
  return dynamic_cast<TPgDomainBaseType*>(type) != nullptr;
}

bool TDBAPgObjectPropertiesFactory::IsCreatedByDialog(TVGObjectClass objectClass) {
  // The base's answer is only widened: a kind the base creates by dialog stays so, and three
  // PostgreSQL kinds are added.
  return TDBAObjectPropertiesFactory::IsCreatedByDialog(objectClass) || objectClass.InheritsFrom(C<TPgVariable>()) ||
         objectClass.InheritsFrom(C<TPgEnumTypeValue>()) || objectClass.InheritsFrom(C<TPgCustomPartition>());
}

bool TDBAPgObjectPropertiesFactory::CreatesInEditor(TVGObjectClass objectClass) {
  // These two are refused before the base is asked, so its answer cannot bring them back.
  // Partitions are created by dialog instead (see IsCreatedByDialog), and output columns through
  // the creator that GetObjectCreator returns.
  if (objectClass.InheritsFrom(C<TPgOutputColumn>()) || objectClass.InheritsFrom(C<TPgCustomPartition>()))
    return false;
  return TDBAObjectPropertiesFactory::CreatesInEditor(objectClass);
}

std::unique_ptr<TMetaFieldCreator> TDBAPgObjectPropertiesFactory::GetFieldCreator(TDBAFormManager* formManager) {
  return std::make_unique<TPgFieldCreator>(formManager);
}

std::unique_ptr<TVGObjectCreator> TDBAPgObjectPropertiesFactory::GetObjectCreator(TVGObjectClass objectClass,
                                                                               TDBAFormManager* formManager) {
  // Goes together with CreatesInEditor: output columns get no editor window, so this creator with
  // its own dialog is their way in.
  if (objectClass.InheritsFrom(C<TPgOutputColumn>()))
    return std::make_unique<TPgFunctionOutputColumnCreator>(formManager);
  return TDBAObjectPropertiesFactory::GetObjectCreator(objectClass, formManager);
}

void TDBAPgObjectPropertiesFactory::RegisterClassGroups(IClassGroupCollection* groups) {
  // The initializer_list does not own its classes; the arrays behind it live as long as the local
  // table. The groups can be read inside this function, but a TGroup must not be kept beyond it.
  struct TGroup {
    const char* Name;
    const char* Key;
    const char* Caption;
    int Image;
    std::initializer_list<TVGObjectClass (*)()> Classes;
  };
  const TGroup table[] = {
      {"remote_objects", "langRemoteAccessObjects", "Remote access objects", 198,
       {&C<TPgForeignServer>, &C<TPgUserMapping>, &C<TPgForeignTable>}},
      {"casts_and_collations", "langCastsAndCollations", "Casts & Collations", 84, {&C<TPgCast>, &C<TPgCollation>}},
      {"operators_and_aggregates", "langOperatorsAndAggregates", "Operators & Aggregates", 57,
       {&C<TPgOperator>, &C<TPgAggregate>}},
      {"low_level_types", "langLowLevelTypes", "Low level types", 58, {&C<TPgType>, &C<TPgRangeType>}},
      {"user_defined_types", "langUserDefinedTypes", "User defined types", 82,
       {&C<TPgDomain>, &C<TPgComplexType>, &C<TPgEnumType>}},
      {"config_variables", "langConfigurationVariables", "Configuration variables", 80, {&C<TPgVariable>}},
  };
  // Groups are registered in table order, and their classes are added in the order listed.
  // "user_defined_types", for example, leads to one RegisterClassGroup call and then three
  // AddClass calls, for TPgDomain, TPgComplexType and TPgEnumType. Name is the fixed identifier,
  // while the caption shown is looked up by Key with the English text as default.
  for (const TGroup& g : table) {
    TMetaObjectClassGroup* group =
        RegisterClassGroup(groups, QString::fromLatin1(g.Name), PgLocalized(g.Key, g.Caption), g.Image);
    for (auto cls : g.Classes) group->AddClass(cls());
  }
}

// Until these calls have run, the lookups that ask the registry answer with framework names,
// whereas GetMetaListControllerClassName already gives PostgreSQL names that nothing stands
// behind.
void RegisterPgFrames() {
  RegisterPgPropertiesFrames();
  RegisterPgListControllers();
  RegisterPgDatabaseReport();
  RegisterPgDebuggerWindow();
}
