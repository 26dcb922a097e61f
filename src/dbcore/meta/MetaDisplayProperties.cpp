/*
 * Gives the framework's metadata kinds their type names, localized names and image numbers, and
 * maps a metadata class to the display properties class that answers for it.
 * MetaKindDisplayProperties turns a class into a class reference, and that reference's class
 * methods, mostly stamped out by the VG_ macros below, answer the questions about texts and
 * images. List kinds fetch their item image from another class at call time, either a fixed item
 * kind or the class named by the current class manager, so those answers can change when the
 * manager does. Apart from the lookup table, which is built on first use and then only read,
 * nothing here holds state of its own.
 */
#include "MetaDisplayProperties.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "uException.h"
#include "uLocalizer.h"

#include <array>
#include <unordered_map>

// Image numbers. Kinds with images of their own in the shared image list keep their numbers; the
// kinds that have none there yet take numbers of their own above the list's present range: object
// kinds a block of four from 500 on (own image, create, edit and drop command), list kinds one
// number from 700 on. A list's item image is always its item kind's own image, asked of that kind.

namespace {

// The kind's image among the four of an object kind; any other kind as the metadata object base.
int ObjectImage(int kind, const std::array<int, 4>& images) {
  // The range is tested with the enum constants but the array is indexed with the raw value, so
  // this relies on ikObject being 0 and ikDropCommand being 3. For tables the array is {3, 13,
  // 124, 125}: kind 0 gives 3 and kind 3 gives 125. The test must come before the cast to size_t,
  // which would turn a negative kind into a huge index.
  if (kind >= ikObject && kind <= ikDropCommand) return images[size_t(kind)];
  // Asking the base through its class reference, instead of returning a constant, keeps the answer
  // for the remaining kinds in one place: a change in the base reaches each kind that uses this
  // helper.
  return TMetaObjectDisplayProperties::ClassRef()->GetImageIndex(kind);
}

// A list's own image and one item's; any other kind as the metadata object list base.
int ListImage(int kind, int own, int item) {
  // Both numbers arrive already computed. The item image is therefore looked up on each call, even
  // when only the list's own image is wanted, so an item kind must not ask its list for an image
  // in turn, or the two would call each other without end.
  if (kind == ikObject) return own;
  // An item value of -1 is passed on as it stands; the list of owned objects uses that to say it
  // has no item image.
  if (kind == ikListItem) return item;
  // Command kinds end up here too, because a list has no create, edit or drop images of its own.
  // That is the difference from ObjectImage, which answers those from its array.
  return TMetaObjectListDisplayProperties::ClassRef()->GetImageIndex(kind);
}

// The own image of the class the current class manager uses for an item kind, so that the item
// image follows the running server kind. Without a current class manager the framework's base of
// the kind answers, which is what the base class manager names.
template <typename Getter>
int ManagedItemImage(Getter getter, TVGObjectClass frameworkBase) {
  // The manager is fetched anew on each call and nothing is cached, so the item image follows a
  // change of manager at once.
  TDBACoreClassManager* manager = GetClassManager();
  // The getter picks one class from the manager's class methods, and that class is then asked for
  // its own image with ikObject, not with ikListItem: what a list shows for an item is the image
  // the item shows for itself. Both branches yield a TVGObjectClass, so a server's own subclass
  // can answer with a number different from the framework class's.
  return TVGObject::ClassImageIndexOf(manager ? getter(*manager->ClassMethods()) : frameworkBase, ikObject);
}

// Equal texts when ASCII letters are compared without regard to case.
bool SameTextAscii(const QString& a, const QString& b) {
  // Folding ASCII case never changes the length, so texts of different size cannot be equal. The
  // test also keeps b[i] in range below, since the loop runs to the size of a only. Two empty
  // texts compare as equal.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    // The comparison works on UTF-16 code units. A character outside the basic plane is two
    // surrogate units, and both must match exactly, which is right because neither falls in the
    // range A to Z.
    char16_t x = a[i].unicode(), y = b[i].unicode();
    // Capital and small ASCII letters lie 32 apart, so 'A' (65) becomes 'a' (97). Other letters
    // keep their case: "Public" equals "PUBLIC", but "É" differs from "é". The result does not
    // depend on the locale.
    if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
    if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The image a display properties class gives for itself, asked through its class reference so that
// no object is needed. Lists use it when their item kind is fixed, whatever class manager is
// current; lists whose item class may differ by server use VG_MANAGED_ITEM instead.
template <typename DisplayProperties>
int OwnImageOf() {
  return DisplayProperties::ClassRef()->GetImageIndex(ikObject);
}

}  // namespace

// Expands to two complete member definitions, which is why its uses carry no semicolon; the named
// class must declare both in its TClassMethods. TypeName and Key have to be string literals,
// because QStringLiteral builds its data at compile time. The type name serves twice, as the
// unlocalized name and as the text given to LocalizeText beside the key: for tables, GetTypeName
// returns "Table" and the localized name comes from LocalizeText("langTable", "Table").
#define VG_TEXTS(Name, TypeName, Key)                                   \
  QString Name::TClassMethods::GetTypeName() const {                    \
    return QStringLiteral(TypeName);                                    \
  }                                                                     \
  QString Name::TClassMethods::GetLocalizedTypeName() const {           \
    return LocalizeText(QStringLiteral(Key), QStringLiteral(TypeName)); \
  }

// The order of the four numbers is the order of the image kinds, since ObjectImage uses the kind
// as index: own image, create, edit, drop. Swapping two of them compiles without complaint and
// shows the wrong command image.
#define VG_OBJECT_IMAGES(Name, Own, Create, Edit, Drop)    \
  int Name::TClassMethods::GetImageIndex(int kind) const { \
    return ObjectImage(kind, {Own, Create, Edit, Drop});   \
  }

// Item is an expression, not just a number: it is pasted into the body and evaluated on each
// GetImageIndex call. That lets a list pass OwnImageOf or VG_MANAGED_ITEM here and get the present
// answer instead of one fixed at start-up.
#define VG_LIST_IMAGES(Name, Own, Item)                    \
  int Name::TClassMethods::GetImageIndex(int kind) const { \
    return ListImage(kind, Own, Item);                     \
  }

// The item image of a list from the current class manager's class for the item kind.
#define VG_MANAGED_ITEM(Call, FrameworkBase)                                             \
  ManagedItemImage([](const TDBACoreClassManagerMeta& manager) { return manager.Call; }, \
                   FrameworkBase::ClassRef())

// A kind that has one image for every image kind.
#define VG_SINGLE_IMAGE(Name, Image)                  \
  int Name::TClassMethods::GetImageIndex(int) const { \
    return Image;                                     \
  }

// ---------------------------------------------------------------------------------------------------
// Servers and databases

QString TMetaServerDisplayProperties::TClassMethods::GetTypeName() const {
  // Written out instead of using VG_TEXTS because only this half is a fixed text; the localized
  // name below comes from a dictionary.
  return QStringLiteral("Server");
}

// Takes the localized name from the dictionary of the current class manager, so the word for a
// server can differ with the server kind. When there is no manager, or the manager has no
// dictionary, a temporary TDBACoreDictionary supplies the framework's own term. GetServerTerm
// hands its result back through the argument, hence the local variable. GetTypeName stays "Server"
// in either case, so code that needs a stable name should use that one.
QString TMetaServerDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  QString term;
  TDBACoreClassManager* manager = GetClassManager();
  // The manager is tested before its dictionary is asked for; the order matters because
  // GetClassManager may return null, as the fallback branch expects.
  if (manager && manager->GetDictionary())
    manager->GetDictionary()->GetServerTerm(term);
  else
    TDBACoreDictionary().GetServerTerm(term);
  return term;
}

// The kind is ignored, so the commands on a server show image 24 as well. The server list gets its
// item image from here: TMetaServersDisplayProperties answers 62 for itself and 24 for an item.
VG_SINGLE_IMAGE(TMetaServerDisplayProperties, 24)

TFontStyles TMetaDatabaseDisplayProperties::GetFontStyle() {
  // The cast also gives null when there is no owner, so display properties without an owner end in
  // the same exception as those owned by something other than a database.
  auto* database = dynamic_cast<TMetaDatabase*>(GetOwner());
  if (!database) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  // Bold marks a connected database. The host is tested first, so the connection state is asked
  // only of a database that has one; without a host, or when not connected, the inherited style
  // applies.
  return database->GetHost() && database->GetConnected() ? TFontStyles(fsBold)
                                                         : TMetaObjectDisplayProperties::GetFontStyle();
}
// From here on a kind usually takes a pair of lines, one for its texts and one for its images. The
// database list takes its item image from the manager's database class, while the server list has
// the fixed item kind TMetaServerDisplayProperties.
VG_TEXTS(TMetaServersDisplayProperties, "Servers", "langServers")
VG_LIST_IMAGES(TMetaServersDisplayProperties, 62, OwnImageOf<TMetaServerDisplayProperties>())
VG_TEXTS(TMetaDatabasesDisplayProperties, "Databases", "langDatabases")
VG_LIST_IMAGES(TMetaDatabasesDisplayProperties, 127, VG_MANAGED_ITEM(GetDatabaseClass(), TMetaDatabase))

// ---------------------------------------------------------------------------------------------------
// Tables, views and their parts

VG_TEXTS(TMetaTableDisplayProperties, "Table", "langTable")
VG_OBJECT_IMAGES(TMetaTableDisplayProperties, 3, 13, 124, 125)
VG_TEXTS(TMetaTablesDisplayProperties, "Tables", "langTables")
VG_LIST_IMAGES(TMetaTablesDisplayProperties, 35, OwnImageOf<TMetaTableDisplayProperties>())
VG_TEXTS(TMetaViewDisplayProperties, "View", "langView")
VG_OBJECT_IMAGES(TMetaViewDisplayProperties, 500, 146, 147, 148)
VG_TEXTS(TMetaViewsDisplayProperties, "Views", "langViews")
VG_LIST_IMAGES(TMetaViewsDisplayProperties, 53, VG_MANAGED_ITEM(GetViewClass(), TMetaView))
// A materialized view has the view's command images.
VG_TEXTS(TMetaMaterializedViewDisplayProperties, "Materialized view", "langMView")
VG_OBJECT_IMAGES(TMetaMaterializedViewDisplayProperties, 134, 146, 147, 148)
VG_TEXTS(TMetaMaterializedViewsDisplayProperties, "Materialized views", "langMViews")
VG_LIST_IMAGES(TMetaMaterializedViewsDisplayProperties, 208, VG_MANAGED_ITEM(GetMViewClass(), TMetaMView))
VG_TEXTS(TMetaFieldDisplayProperties, "Field", "langField")
VG_OBJECT_IMAGES(TMetaFieldDisplayProperties, 7, 505, 506, 507)
VG_TEXTS(TMetaFieldsDisplayProperties, "Fields", "langFields")
VG_LIST_IMAGES(TMetaFieldsDisplayProperties, 39, OwnImageOf<TMetaFieldDisplayProperties>())
VG_TEXTS(TMetaIndexDisplayProperties, "Index", "langIndex")
VG_OBJECT_IMAGES(TMetaIndexDisplayProperties, 508, 509, 510, 511)
VG_TEXTS(TMetaIndexesDisplayProperties, "Indexes", "langIndexes")
VG_LIST_IMAGES(TMetaIndexesDisplayProperties, 700, OwnImageOf<TMetaIndexDisplayProperties>())
VG_TEXTS(TMetaForeignKeyDisplayProperties, "Foreign key", "langForeignKey")
VG_OBJECT_IMAGES(TMetaForeignKeyDisplayProperties, 512, 513, 514, 515)
VG_TEXTS(TMetaForeignKeysDisplayProperties, "Foreign keys", "langForeignKeys")
VG_LIST_IMAGES(TMetaForeignKeysDisplayProperties, 41, VG_MANAGED_ITEM(GetForeignKeyClass(), TMetaForeignKey))
VG_TEXTS(TMetaForeignReferenceDisplayProperties, "Reference", "langReference")
VG_OBJECT_IMAGES(TMetaForeignReferenceDisplayProperties, 516, 517, 518, 519)
VG_TEXTS(TMetaForeignKeyReferencesDisplayProperties, "References", "langReferences")

int TMetaForeignKeyReferencesDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // The whole answer is that of the foreign key list, item image included. The list thus shows 41
  // for itself, and for an item the image of the manager's foreign key class, not the 516 that a
  // single reference gives for itself. A change to the foreign key list's images changes this list
  // too.
  return TMetaForeignKeysDisplayProperties::ClassRef()->GetImageIndex(kind);
}

// The general trigger list and the system trigger list share the list image 51 and differ only in
// the manager class that supplies the item image. The list of RLS policies ignores the kind and
// answers 329 for an item as well, whereas a single policy shows 660 for itself.
VG_TEXTS(TMetaCheckDisplayProperties, "Check", "langCheck")
VG_OBJECT_IMAGES(TMetaCheckDisplayProperties, 520, 521, 522, 523)
VG_TEXTS(TMetaChecksDisplayProperties, "Checks", "langChecks")
VG_LIST_IMAGES(TMetaChecksDisplayProperties, 701, OwnImageOf<TMetaCheckDisplayProperties>())
VG_TEXTS(TMetaCustomTriggerDisplayProperties, "Trigger", "langTrigger")
VG_OBJECT_IMAGES(TMetaCustomTriggerDisplayProperties, 524, 525, 526, 527)
VG_TEXTS(TMetaCustomTriggersDisplayProperties, "Triggers", "langTriggers")
VG_LIST_IMAGES(TMetaCustomTriggersDisplayProperties, 51, VG_MANAGED_ITEM(GetTriggerClass(), TMetaTrigger))
VG_LIST_IMAGES(TMetaSystemTriggersDisplayProperties, 51,
               VG_MANAGED_ITEM(GetSystemTriggerClass(), TMetaSystemTrigger))
VG_TEXTS(TMetaRuleDisplayProperties, "Rule", "langRule")
VG_OBJECT_IMAGES(TMetaRuleDisplayProperties, 528, 529, 530, 531)
VG_TEXTS(TMetaRulesDisplayProperties, "Rules", "langRules")
VG_LIST_IMAGES(TMetaRulesDisplayProperties, 52, VG_MANAGED_ITEM(GetRuleClass(), TMetaRule))
VG_TEXTS(TMetaPartitionDisplayProperties, "Partition", "langPartition")
VG_OBJECT_IMAGES(TMetaPartitionDisplayProperties, 608, 609, 610, 611)
VG_TEXTS(TMetaPartitionsDisplayProperties, "Partitions", "langPartitions")
VG_LIST_IMAGES(TMetaPartitionsDisplayProperties, 708, OwnImageOf<TMetaPartitionDisplayProperties>())
VG_TEXTS(TMetaSubpartitionDisplayProperties, "Subpartition", "langSubpartition")
VG_OBJECT_IMAGES(TMetaSubpartitionDisplayProperties, 612, 613, 614, 615)
VG_TEXTS(TMetaSubpartitionsDisplayProperties, "Subpartitions", "langSubpartitions")
VG_LIST_IMAGES(TMetaSubpartitionsDisplayProperties, 709, OwnImageOf<TMetaSubpartitionDisplayProperties>())
VG_TEXTS(TMetaRemoteTableDisplayProperties, "Remote table", "langRemoteTable")
VG_OBJECT_IMAGES(TMetaRemoteTableDisplayProperties, 280, 653, 654, 655)
VG_TEXTS(TMetaRemoteTablesDisplayProperties, "Remote tables", "langRemoteTables")
VG_LIST_IMAGES(TMetaRemoteTablesDisplayProperties, 281, OwnImageOf<TMetaRemoteTableDisplayProperties>())
VG_TEXTS(TMetaExtendedPropertyDisplayProperties, "Extended property", "langExtendedProperty")
VG_OBJECT_IMAGES(TMetaExtendedPropertyDisplayProperties, 656, 657, 658, 659)
VG_TEXTS(TMetaExtendedPropertiesDisplayProperties, "Extended properties", "langExtendedProperties")
VG_LIST_IMAGES(TMetaExtendedPropertiesDisplayProperties, 716,
               OwnImageOf<TMetaExtendedPropertyDisplayProperties>())
VG_TEXTS(TMetaRLSPolicyDisplayProperties, "RLS policy", "langRLSPolicy")
VG_OBJECT_IMAGES(TMetaRLSPolicyDisplayProperties, 660, 661, 662, 663)
VG_TEXTS(TMetaRLSPoliciesDisplayProperties, "RLS policies", "langRLSPolicies")
VG_SINGLE_IMAGE(TMetaRLSPoliciesDisplayProperties, 329)

// ---------------------------------------------------------------------------------------------------
// Routines, packages and their parameters

VG_TEXTS(TMetaProcedureDisplayProperties, "Procedure", "langProcedure")
VG_OBJECT_IMAGES(TMetaProcedureDisplayProperties, 532, 533, 534, 535)
VG_TEXTS(TMetaProceduresDisplayProperties, "Procedures", "langProcedures")
VG_LIST_IMAGES(TMetaProceduresDisplayProperties, 37, VG_MANAGED_ITEM(GetProcedureClass(), TMetaProcedure))
VG_TEXTS(TMetaFunctionDisplayProperties, "Function", "langFunction")
VG_OBJECT_IMAGES(TMetaFunctionDisplayProperties, 536, 537, 538, 539)
VG_TEXTS(TMetaFunctionsDisplayProperties, "Functions", "langFunctions")
VG_LIST_IMAGES(TMetaFunctionsDisplayProperties, 38, VG_MANAGED_ITEM(GetFunctionClass(), TMetaFunction))
VG_TEXTS(TMetaUDFDisplayProperties, "UDF", "langUDF")
VG_OBJECT_IMAGES(TMetaUDFDisplayProperties, 540, 541, 542, 543)
VG_TEXTS(TMetaUDFsDisplayProperties, "UDFs", "langUDFs")
VG_LIST_IMAGES(TMetaUDFsDisplayProperties, 36, VG_MANAGED_ITEM(GetUDFClass(), TMetaUDF))
VG_TEXTS(TMetaParameterDisplayProperties, "Parameter", "langParameter")
VG_OBJECT_IMAGES(TMetaParameterDisplayProperties, 544, 545, 546, 547)
VG_TEXTS(TMetaParametersDisplayProperties, "Parameters", "langParameters")
VG_LIST_IMAGES(TMetaParametersDisplayProperties, 49, VG_MANAGED_ITEM(GetParameterClass(), TMetaParameter))
VG_TEXTS(TMetaPackageDisplayProperties, "Package", "langPackage")
VG_OBJECT_IMAGES(TMetaPackageDisplayProperties, 548, 549, 550, 551)
VG_TEXTS(TMetaPackagesDisplayProperties, "Packages", "langPackages")
VG_LIST_IMAGES(TMetaPackagesDisplayProperties, 702, OwnImageOf<TMetaPackageDisplayProperties>())
VG_TEXTS(TMetaPackageBodyDisplayProperties, "Package body", "langPackageBody")
VG_OBJECT_IMAGES(TMetaPackageBodyDisplayProperties, 552, 553, 554, 555)
VG_TEXTS(TMetaPackageBodiesDisplayProperties, "Package bodies", "langPackageBodies")
VG_LIST_IMAGES(TMetaPackageBodiesDisplayProperties, 703, OwnImageOf<TMetaPackageBodyDisplayProperties>())
VG_TEXTS(TMetaAggregateDisplayProperties, "Aggregate", "langAggregate")
VG_OBJECT_IMAGES(TMetaAggregateDisplayProperties, 576, 577, 578, 579)
VG_TEXTS(TMetaAggregatesDisplayProperties, "Aggregates", "langAggregates")
VG_LIST_IMAGES(TMetaAggregatesDisplayProperties, 54, VG_MANAGED_ITEM(GetAggregateClass(), TMetaAggregate))
VG_TEXTS(TMetaOperatorDisplayProperties, "Operator", "langOperator")
VG_OBJECT_IMAGES(TMetaOperatorDisplayProperties, 580, 581, 582, 583)
VG_TEXTS(TMetaOperatorsDisplayProperties, "Operators", "langOperators")
VG_LIST_IMAGES(TMetaOperatorsDisplayProperties, 57, VG_MANAGED_ITEM(GetOperatorClass(), TMetaOperator))
VG_TEXTS(TMetaCastDisplayProperties, "Cast", "langCast")
VG_OBJECT_IMAGES(TMetaCastDisplayProperties, 584, 585, 586, 587)
VG_TEXTS(TMetaCastsDisplayProperties, "Casts", "langCasts")
VG_LIST_IMAGES(TMetaCastsDisplayProperties, 84, VG_MANAGED_ITEM(GetCastClass(), TMetaCast))
VG_TEXTS(TMetaExceptionDisplayProperties, "Exception", "langException")
VG_OBJECT_IMAGES(TMetaExceptionDisplayProperties, 588, 589, 590, 591)
VG_TEXTS(TMetaExceptionsDisplayProperties, "Exceptions", "langExceptions")
VG_LIST_IMAGES(TMetaExceptionsDisplayProperties, 69, VG_MANAGED_ITEM(GetExceptionClass(), TMetaException))
VG_TEXTS(TMetaLanguageDisplayProperties, "Language", "langLanguage")
VG_OBJECT_IMAGES(TMetaLanguageDisplayProperties, 596, 597, 598, 599)
VG_TEXTS(TMetaLanguagesDisplayProperties, "Languages", "langLanguages")
VG_LIST_IMAGES(TMetaLanguagesDisplayProperties, 59, VG_MANAGED_ITEM(GetLanguageClass(), TMetaLanguage))

// ---------------------------------------------------------------------------------------------------
// Generators, sequences, domains and types

VG_TEXTS(TMetaGeneratorDisplayProperties, "Generator", "langGenerator")
VG_OBJECT_IMAGES(TMetaGeneratorDisplayProperties, 556, 557, 558, 559)
VG_TEXTS(TMetaGeneratorsDisplayProperties, "Generators", "langGenerators")
VG_LIST_IMAGES(TMetaGeneratorsDisplayProperties, 704, OwnImageOf<TMetaGeneratorDisplayProperties>())
VG_TEXTS(TMetaSequenceDisplayProperties, "Sequence", "langSequence")
VG_OBJECT_IMAGES(TMetaSequenceDisplayProperties, 560, 561, 562, 563)
VG_TEXTS(TMetaSequencesDisplayProperties, "Sequences", "langSequences")
VG_LIST_IMAGES(TMetaSequencesDisplayProperties, 705, OwnImageOf<TMetaSequenceDisplayProperties>())
VG_TEXTS(TMetaDomainDisplayProperties, "Domain", "langDomain")
VG_OBJECT_IMAGES(TMetaDomainDisplayProperties, 564, 565, 566, 567)
VG_TEXTS(TMetaDomainsDisplayProperties, "Domains", "langDomains")
VG_LIST_IMAGES(TMetaDomainsDisplayProperties, 55, VG_MANAGED_ITEM(GetDomainClass(), TMetaDomain))
VG_TEXTS(TMetaTypeDisplayProperties, "Type", "langType")
VG_OBJECT_IMAGES(TMetaTypeDisplayProperties, 568, 569, 570, 571)
VG_TEXTS(TMetaTypesDisplayProperties, "Types", "langTypes")
VG_LIST_IMAGES(TMetaTypesDisplayProperties, 58, VG_MANAGED_ITEM(GetTypeClass(), TMetaType))
VG_OBJECT_IMAGES(TMetaComplexTypeDisplayProperties, 572, 573, 574, 575)
VG_LIST_IMAGES(TMetaComplexTypesDisplayProperties, 706, OwnImageOf<TMetaComplexTypeDisplayProperties>())
VG_TEXTS(TMetaDataTypeDisplayProperties, "Data type", "langDataType")

int TMetaDataTypeDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Does not go through ObjectImage, so neither the commands nor the remaining kinds reach the
  // metadata object base: each kind other than ikObject gives -1.
  return kind == ikObject ? 61 : -1;
}

// ---------------------------------------------------------------------------------------------------
// Schemas, synonyms, storage

VG_TEXTS(TMetaNameSpaceDisplayProperties, "Schema", "langNameSpace")
VG_OBJECT_IMAGES(TMetaNameSpaceDisplayProperties, 592, 593, 594, 595)

bool TMetaNameSpaceDisplayProperties::ShowWhenEmpty() {
  // Decides whether a schema is shown although it has nothing in it. Under a full refresh only the
  // current schema is; under a partial refresh each one is. As with the database font style, a
  // missing owner fails the cast just like an owner of the wrong type.
  auto* schema = dynamic_cast<TMetaObject*>(GetOwner());
  if (!schema) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  // The database is reached through the schema object and may be null, so it is tested before its
  // refresh mode is read and before it is asked for the current schema.
  TMetaDatabase* database = schema->GetDatabase();
  // Without a database there is no current schema to compare with: nothing hides the schema.
  if (!database || database->UsePartialRefresh) return true;
  QString current;
  // The name is asked for on each call, so the answer follows a switch of the current schema
  // without any refresh of these display properties.
  database->GetCurrentNameSpaceName(current);
  // Schema names are compared without regard to ASCII case: with "PUBLIC" as the current schema,
  // an empty "public" is still shown and an empty "sales" is not. If the current name comes back
  // empty, only a schema whose own name is empty matches.
  return SameTextAscii(schema->GetObjectName(), current);
}

// The lists of schemas and tablespaces ask the class manager for their item class, while the
// synonym list has a fixed item kind. The item image of the synonym list is therefore 600 whatever
// server is running.
VG_TEXTS(TMetaNameSpacesDisplayProperties, "Schemas", "langNameSpaces")
VG_LIST_IMAGES(TMetaNameSpacesDisplayProperties, 60, VG_MANAGED_ITEM(GetNameSpaceClass(), TMetaNameSpace))
VG_TEXTS(TMetaSynonymDisplayProperties, "Synonym", "langSynonym")
VG_OBJECT_IMAGES(TMetaSynonymDisplayProperties, 600, 601, 602, 603)
VG_TEXTS(TMetaSynonymsDisplayProperties, "Synonyms", "langSynonyms")
VG_LIST_IMAGES(TMetaSynonymsDisplayProperties, 707, OwnImageOf<TMetaSynonymDisplayProperties>())
VG_TEXTS(TMetaTablespaceDisplayProperties, "Tablespace", "langTableSpace")
VG_OBJECT_IMAGES(TMetaTablespaceDisplayProperties, 604, 605, 606, 607)
VG_TEXTS(TMetaTablespacesDisplayProperties, "Tablespaces", "langTableSpaces")
VG_LIST_IMAGES(TMetaTablespacesDisplayProperties, 77, VG_MANAGED_ITEM(GetTableSpaceClass(), TMetaTableSpace))

// Files, like jobs, have one image for every kind beyond the commands.
VG_TEXTS(TMetaFileDisplayProperties, "File", "langFile")

int TMetaFileDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Indexed by the raw kind, as in ObjectImage, so the order is own image, create, edit, drop.
  static constexpr std::array<int, 4> images{74, 195, 196, 197};
  // ObjectImage does not fit here, because it would send the remaining kinds to the metadata
  // object base. With this test kind 2 gives 196, and a kind below or above the four gives 149
  // without touching the array.
  return kind >= ikObject && kind <= ikDropCommand ? images[size_t(kind)] : 149;
}

// The file list gets its item image from the method above: asked with ikListItem it calls that
// method with ikObject and returns 74. The 149 for other kinds plays no part in the list, which
// sends its own remaining kinds to the list base.
VG_TEXTS(TMetaFilesDisplayProperties, "Files", "langFiles")
VG_LIST_IMAGES(TMetaFilesDisplayProperties, 75, OwnImageOf<TMetaFileDisplayProperties>())
VG_TEXTS(TMetaCharacterSetDisplayProperties, "Character set", "langCharacterSet")
VG_OBJECT_IMAGES(TMetaCharacterSetDisplayProperties, 636, 637, 638, 639)
VG_TEXTS(TMetaCharacterSetsDisplayProperties, "Character sets", "langCharacterSets")
VG_LIST_IMAGES(TMetaCharacterSetsDisplayProperties, 711, OwnImageOf<TMetaCharacterSetDisplayProperties>())
VG_TEXTS(TMetaCollationDisplayProperties, "Collation", "langCollation")
VG_OBJECT_IMAGES(TMetaCollationDisplayProperties, 640, 641, 642, 643)
VG_TEXTS(TMetaCollationsDisplayProperties, "Collations", "langCollations")
VG_LIST_IMAGES(TMetaCollationsDisplayProperties, 712, OwnImageOf<TMetaCollationDisplayProperties>())

// ---------------------------------------------------------------------------------------------------
// Users, roles and rights

VG_TEXTS(TMetaUserDisplayProperties, "User", "langUser")
VG_OBJECT_IMAGES(TMetaUserDisplayProperties, 616, 617, 618, 619)
VG_TEXTS(TMetaUsersDisplayProperties, "Users", "langUsers")
VG_LIST_IMAGES(TMetaUsersDisplayProperties, 71, VG_MANAGED_ITEM(GetUserClass(), TMetaUser))
VG_TEXTS(TMetaGroupDisplayProperties, "Group", "langGroup")
VG_OBJECT_IMAGES(TMetaGroupDisplayProperties, 620, 621, 622, 623)
VG_TEXTS(TMetaGroupsDisplayProperties, "Groups", "langGroups")
VG_LIST_IMAGES(TMetaGroupsDisplayProperties, 67, VG_MANAGED_ITEM(GetGroupClass(), TMetaGroup))
VG_TEXTS(TMetaRoleDisplayProperties, "Role", "langRole")
VG_OBJECT_IMAGES(TMetaRoleDisplayProperties, 624, 625, 626, 627)
VG_TEXTS(TMetaRolesDisplayProperties, "Roles", "langRoles")
VG_LIST_IMAGES(TMetaRolesDisplayProperties, 710, OwnImageOf<TMetaRoleDisplayProperties>())
VG_TEXTS(TMetaUserProfileDisplayProperties, "User Profile", "langUserProfile")
VG_OBJECT_IMAGES(TMetaUserProfileDisplayProperties, 628, 629, 630, 631)
VG_TEXTS(TMetaUserProfilesDisplayProperties, "User Profiles", "langUserProfiles")
VG_LIST_IMAGES(TMetaUserProfilesDisplayProperties, 133,
               VG_MANAGED_ITEM(GetUserProfileClass(), TMetaUserProfile))
VG_TEXTS(TMetaPermissionDisplayProperties, "Permission", "langPermission")
VG_SINGLE_IMAGE(TMetaPermissionDisplayProperties, 136)
VG_TEXTS(TMetaPermissionsDisplayProperties, "Permissions", "langPermissions")
VG_SINGLE_IMAGE(TMetaPermissionsDisplayProperties, 135)
VG_TEXTS(TMetaPasswordDisplayProperties, "Password", "langPassword")
VG_OBJECT_IMAGES(TMetaPasswordDisplayProperties, 103, 24, -1, -1)
// The owned objects are of every kind: no item image.
VG_LIST_IMAGES(TOwnObjectListDisplayProperties, 129, -1)

// ---------------------------------------------------------------------------------------------------
// Queries, variables, server administration

VG_TEXTS(TMetaQueryDisplayProperties, "Query", "langQuery")
VG_OBJECT_IMAGES(TMetaQueryDisplayProperties, 10, 7, 138, 27)
VG_TEXTS(TMetaQueriesDisplayProperties, "Queries", "langQueries")
VG_LIST_IMAGES(TMetaQueriesDisplayProperties, 42, VG_MANAGED_ITEM(GetMetaQueryClass(), TMetaQuery))
VG_TEXTS(TMetaVariableDisplayProperties, "Variable", "langVariable")
VG_OBJECT_IMAGES(TMetaVariableDisplayProperties, 632, 633, 634, 635)
VG_TEXTS(TMetaVariablesDisplayProperties, "Variables", "langVariables")
VG_LIST_IMAGES(TMetaVariablesDisplayProperties, 80, VG_MANAGED_ITEM(GetVariableClass(), TMetaVariable))
VG_TEXTS(TMetaErrorDisplayProperties, "Error", "langError")
VG_OBJECT_IMAGES(TMetaErrorDisplayProperties, 644, 645, 646, 647)
VG_TEXTS(TMetaErrorsDisplayProperties, "Errors", "langErrors")
VG_LIST_IMAGES(TMetaErrorsDisplayProperties, 713, OwnImageOf<TMetaErrorDisplayProperties>())
VG_TEXTS(TMetaJobDisplayProperties, "Job", "langJob")

int TMetaJobDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // The array is constexpr and static, so it is built at compile time and shared by all calls. The
  // order is again own image, create, edit, drop.
  static constexpr std::array<int, 4> images{87, 227, 228, 229};
  // Kind 1 gives 227, and a kind outside the four gives 149, the same number that files use.
  return kind >= ikObject && kind <= ikDropCommand ? images[size_t(kind)] : 149;
}

// The job list shows 88 for itself and 87, a job's own image, for an item. Events and the event
// list get only their texts in this group, with no image numbers beside them.
VG_TEXTS(TMetaJobsDisplayProperties, "Jobs", "langJobs")
VG_LIST_IMAGES(TMetaJobsDisplayProperties, 88, OwnImageOf<TMetaJobDisplayProperties>())
VG_TEXTS(TMetaEventDisplayProperties, "Event", "langEvent")
VG_TEXTS(TMetaEventsDisplayProperties, "Events", "langEvents")
VG_TEXTS(TMetaRemoteServerDisplayProperties, "Remote server", "langRemoteServer")
VG_OBJECT_IMAGES(TMetaRemoteServerDisplayProperties, 648, 649, 650, 651)
VG_TEXTS(TMetaRemoteServersDisplayProperties, "Remote servers", "langRemoteServers")
VG_LIST_IMAGES(TMetaRemoteServersDisplayProperties, 715, OwnImageOf<TMetaRemoteServerDisplayProperties>())

// ---------------------------------------------------------------------------------------------------
// Script statements

VG_SINGLE_IMAGE(TMiscStatementDisplayProperties, 10)

QString TMiscStatementsDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  // Only the localized name is defined for this list, so VG_TEXTS, which would define GetTypeName
  // as well, is not used.
  return LocalizeText(QStringLiteral("langMiscellaneous"), QStringLiteral("Miscellaneous"));
}

// The list shows 31 for itself and 10 for an item. The 10 comes from the single image of
// TMiscStatementDisplayProperties, which gives it for any kind.
VG_LIST_IMAGES(TMiscStatementsDisplayProperties, 31, OwnImageOf<TMiscStatementDisplayProperties>())
VG_SINGLE_IMAGE(TUnknownStatementDisplayProperties, 61)

QString TUnknownStatementsDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  // Key and text differ in wording from the class name, as with the miscellaneous statements, and
  // here too GetTypeName is left alone.
  return LocalizeText(QStringLiteral("langUnknown"), QStringLiteral("Unknown"));
}

// List and item both end at 61: the list by its own number, the item through
// TUnknownStatementDisplayProperties. Changing the number there changes only the item image.
VG_LIST_IMAGES(TUnknownStatementsDisplayProperties, 61, OwnImageOf<TUnknownStatementDisplayProperties>())

// ---------------------------------------------------------------------------------------------------
// The framework's kinds

TVGDisplayPropertiesClass MetaKindDisplayProperties(const TClass* cls) {
  // Built once, on the first call, and read-only afterwards; C++ makes the initialization of a
  // local static safe when threads race to it. Building it on first use also avoids depending on
  // the order in which class objects of other source files are set up. The key is the address of
  // the class object, not its name. A class may appear only once: of two entries with the same
  // key, the map keeps just one. Several classes may share a value, as TMetaCustomTriggers and
  // TMetaTriggers do.
  static const std::unordered_map<const TClass*, TVGDisplayPropertiesClass> kinds = {
      {TMetaServer::StaticClass(), TMetaServerDisplayProperties::ClassRef()},
      {TMetaServers::StaticClass(), TMetaServersDisplayProperties::ClassRef()},
      {TMetaDatabases::StaticClass(), TMetaDatabasesDisplayProperties::ClassRef()},
      {TMetaTable::StaticClass(), TMetaTableDisplayProperties::ClassRef()},
      {TMetaTables::StaticClass(), TMetaTablesDisplayProperties::ClassRef()},
      {TMetaView::StaticClass(), TMetaViewDisplayProperties::ClassRef()},
      {TMetaViews::StaticClass(), TMetaViewsDisplayProperties::ClassRef()},
      {TMetaMView::StaticClass(), TMetaMaterializedViewDisplayProperties::ClassRef()},
      {TMetaMViews::StaticClass(), TMetaMaterializedViewsDisplayProperties::ClassRef()},
      {TMetaField::StaticClass(), TMetaFieldDisplayProperties::ClassRef()},
      {TMetaFields::StaticClass(), TMetaFieldsDisplayProperties::ClassRef()},
      // The columns of keys and indexes show as columns.
      {TFieldBasedItem::StaticClass(), TMetaFieldDisplayProperties::ClassRef()},
      {TFieldBasedItems::StaticClass(), TMetaFieldsDisplayProperties::ClassRef()},
      {TMetaIndex::StaticClass(), TMetaIndexDisplayProperties::ClassRef()},
      {TMetaIndexes::StaticClass(), TMetaIndexesDisplayProperties::ClassRef()},
      {TMetaForeignKey::StaticClass(), TMetaForeignKeyDisplayProperties::ClassRef()},
      {TMetaForeignKeys::StaticClass(), TMetaForeignKeysDisplayProperties::ClassRef()},
      {TMetaForeignKeyReference::StaticClass(), TMetaForeignReferenceDisplayProperties::ClassRef()},
      {TMetaForeignKeyReferences::StaticClass(), TMetaForeignKeyReferencesDisplayProperties::ClassRef()},
      {TMetaCheck::StaticClass(), TMetaCheckDisplayProperties::ClassRef()},
      {TMetaChecks::StaticClass(), TMetaChecksDisplayProperties::ClassRef()},
      {TMetaCustomTrigger::StaticClass(), TMetaCustomTriggerDisplayProperties::ClassRef()},
      {TMetaTrigger::StaticClass(), TMetaTriggerDisplayProperties::ClassRef()},
      {TMetaCustomTriggers::StaticClass(), TMetaCustomTriggersDisplayProperties::ClassRef()},
      {TMetaTriggers::StaticClass(), TMetaCustomTriggersDisplayProperties::ClassRef()},
      {TMetaSystemTrigger::StaticClass(), TMetaSystemTriggerDisplayProperties::ClassRef()},
      {TMetaSystemTriggers::StaticClass(), TMetaSystemTriggersDisplayProperties::ClassRef()},
      {TMetaRule::StaticClass(), TMetaRuleDisplayProperties::ClassRef()},
      {TMetaRules::StaticClass(), TMetaRulesDisplayProperties::ClassRef()},
      {TMetaProcedure::StaticClass(), TMetaProcedureDisplayProperties::ClassRef()},
      {TMetaProcedures::StaticClass(), TMetaProceduresDisplayProperties::ClassRef()},
      {TMetaFunction::StaticClass(), TMetaFunctionDisplayProperties::ClassRef()},
      {TMetaFunctions::StaticClass(), TMetaFunctionsDisplayProperties::ClassRef()},
      {TMetaUDF::StaticClass(), TMetaUDFDisplayProperties::ClassRef()},
      {TMetaUDFs::StaticClass(), TMetaUDFsDisplayProperties::ClassRef()},
      {TMetaParameter::StaticClass(), TMetaParameterDisplayProperties::ClassRef()},
      {TMetaParameters::StaticClass(), TMetaParametersDisplayProperties::ClassRef()},
      {TMetaAggregate::StaticClass(), TMetaAggregateDisplayProperties::ClassRef()},
      {TMetaAggregates::StaticClass(), TMetaAggregatesDisplayProperties::ClassRef()},
      {TMetaOperator::StaticClass(), TMetaOperatorDisplayProperties::ClassRef()},
      {TMetaOperators::StaticClass(), TMetaOperatorsDisplayProperties::ClassRef()},
      {TMetaCast::StaticClass(), TMetaCastDisplayProperties::ClassRef()},
      {TMetaCasts::StaticClass(), TMetaCastsDisplayProperties::ClassRef()},
      {TMetaException::StaticClass(), TMetaExceptionDisplayProperties::ClassRef()},
      {TMetaExceptions::StaticClass(), TMetaExceptionsDisplayProperties::ClassRef()},
      {TMetaLanguage::StaticClass(), TMetaLanguageDisplayProperties::ClassRef()},
      {TMetaLanguages::StaticClass(), TMetaLanguagesDisplayProperties::ClassRef()},
      {TMetaGenerator::StaticClass(), TMetaGeneratorDisplayProperties::ClassRef()},
      {TMetaGenerators::StaticClass(), TMetaGeneratorsDisplayProperties::ClassRef()},
      {TMetaSequence::StaticClass(), TMetaSequenceDisplayProperties::ClassRef()},
      {TMetaSequences::StaticClass(), TMetaSequencesDisplayProperties::ClassRef()},
      {TMetaDomain::StaticClass(), TMetaDomainDisplayProperties::ClassRef()},
      {TMetaDomains::StaticClass(), TMetaDomainsDisplayProperties::ClassRef()},
      {TMetaType::StaticClass(), TMetaTypeDisplayProperties::ClassRef()},
      {TMetaTypes::StaticClass(), TMetaTypesDisplayProperties::ClassRef()},
      {TMetaNameSpace::StaticClass(), TMetaNameSpaceDisplayProperties::ClassRef()},
      {TMetaNameSpaces::StaticClass(), TMetaNameSpacesDisplayProperties::ClassRef()},
      {TMetaSynonym::StaticClass(), TMetaSynonymDisplayProperties::ClassRef()},
      {TMetaSynonyms::StaticClass(), TMetaSynonymsDisplayProperties::ClassRef()},
      {TMetaTableSpace::StaticClass(), TMetaTablespaceDisplayProperties::ClassRef()},
      {TMetaTableSpaces::StaticClass(), TMetaTablespacesDisplayProperties::ClassRef()},
      {TMetaUser::StaticClass(), TMetaUserDisplayProperties::ClassRef()},
      {TMetaUsers::StaticClass(), TMetaUsersDisplayProperties::ClassRef()},
      {TMetaGroup::StaticClass(), TMetaGroupDisplayProperties::ClassRef()},
      {TMetaGroups::StaticClass(), TMetaGroupsDisplayProperties::ClassRef()},
      {TMetaUserProfile::StaticClass(), TMetaUserProfileDisplayProperties::ClassRef()},
      {TMetaUserProfiles::StaticClass(), TMetaUserProfilesDisplayProperties::ClassRef()},
      {TMetaPermission::StaticClass(), TMetaPermissionDisplayProperties::ClassRef()},
      {TMetaPermissions::StaticClass(), TMetaPermissionsDisplayProperties::ClassRef()},
      {TOwnObjectList::StaticClass(), TOwnObjectListDisplayProperties::ClassRef()},
      {TMetaQuery::StaticClass(), TMetaQueryDisplayProperties::ClassRef()},
      {TMetaQueries::StaticClass(), TMetaQueriesDisplayProperties::ClassRef()},
      {TMetaVariable::StaticClass(), TMetaVariableDisplayProperties::ClassRef()},
      {TMetaVariables::StaticClass(), TMetaVariablesDisplayProperties::ClassRef()},
  };
  // The search starts at the class itself and climbs to its parents, so the nearest registered
  // class wins. A server's own subclass of TMetaTable with no entry is shown as a table, and an
  // entry for a derived class takes precedence over that of its base. A new framework kind
  // therefore needs an entry only if it should look different from its nearest registered
  // ancestor.
  for (const TClass* c = cls; c; c = c->ClassParent())
    if (const auto it = kinds.find(c); it != kinds.end()) return it->second;
  // Reached when no class on the way up is registered, and at once when cls is null. The caller
  // gets an empty class reference and has to check for it before asking it anything.
  return {};
}

// Data types name their display properties class directly; the table above has no entry for them.
// A subclass of TMetaDataType gets the same answer unless it overrides this method.
TVGDisplayPropertiesClass TMetaDataType::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaDataTypeDisplayProperties::ClassRef();
}
