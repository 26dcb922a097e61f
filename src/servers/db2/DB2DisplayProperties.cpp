/*
 * Defines, through macros, the class-level answers that give DB2 object kinds and lists their
 * names and images. Each table row below expands to the member functions of one class declared in
 * the header, so a new kind needs both a declaration there and a row here. Rows of DB2_OBJECT and
 * DB2_LIST supply names and images, while rows with texts alone leave the images to the base
 * class. A list asks its item class for the image of a single item, so that number is written only
 * once.
 */
#include "DB2DisplayProperties.h"

#include "uLocalizer.h"

// Expands to two complete function definitions, which is why the rows carry no semicolon. The
// class must declare both functions in its TClassMethods. TypeName and Key have to be string
// literals, since QStringLiteral accepts nothing else. TypeName is used twice: as the fixed
// English name, and as the text handed to LocalizeText along with the key.
#define DB2_TEXTS(Name, TypeName, Key)                                  \
  QString Name::TClassMethods::GetTypeName() const {                    \
    return QStringLiteral(TypeName);                                    \
  }                                                                     \
  QString Name::TClassMethods::GetLocalizedTypeName() const {           \
    return LocalizeText(QStringLiteral(Key), QStringLiteral(TypeName)); \
  }

// The external procedures answer their names the other way round.
#define DB2_TEXTS_SWAPPED(Name, TypeName, Key)                          \
  QString Name::TClassMethods::GetTypeName() const {                    \
    return LocalizeText(QStringLiteral(Key), QStringLiteral(TypeName)); \
  }                                                                     \
  QString Name::TClassMethods::GetLocalizedTypeName() const {           \
    return QStringLiteral(TypeName);                                    \
  }

// The kind is used directly as the array index, so the kinds from ikObject to ikDropCommand must
// be numbered 0 to 3 in the order own, create, edit, drop. For the event monitor the array is 191,
// 336, 337, 338: ikObject gives 191 and ikDropCommand gives 338. Renumbering those constants, or
// putting another one between them, would return wrong images or read past the array. Kinds
// outside the range go to the base class.
#define DB2_OBJECT(Name, TypeName, Key, Own, Create, Edit, Drop)             \
  DB2_TEXTS(Name, TypeName, Key)                                             \
  int Name::TClassMethods::GetImageIndex(int kind) const {                   \
    static constexpr int images[] = {Own, Create, Edit, Drop};               \
    if (kind >= ikObject && kind <= ikDropCommand) return images[kind];      \
    return TMetaObjectDisplayProperties::TClassMethods::GetImageIndex(kind); \
  }

// A list's own image, and its item kind's own image for one item.
#define DB2_LIST(Name, TypeName, Key, Own, Item)                                 \
  DB2_TEXTS(Name, TypeName, Key)                                                 \
  int Name::TClassMethods::GetImageIndex(int kind) const {                       \
    if (kind == ikObject) return Own;                                            \
    if (kind == ikListItem) return Item::ClassRef()->GetImageIndex(ikObject);    \
    return TMetaObjectListDisplayProperties::TClassMethods::GetImageIndex(kind); \
  }

// The four numbers of an object row are its own image, then those for create, edit and drop; the
// last three are consecutive in every row, but each is written out and none is computed. A list
// row gives the list's own image and the class of its items. The Event Monitors list, for example,
// answers 192 for ikObject and, through its item class, 191 for ikListItem, so a changed item
// image shows up in the list as well. Naming the wrong item class would still compile and show
// another kind's image.
DB2_OBJECT(TDB2EventMonitorDisplayProperties, "Event Monitor", "langEventMonitor", 191, 336, 337, 338)
DB2_OBJECT(TDB2EventTableDisplayProperties, "Event Table", "langEventTable", 187, 339, 340, 341)
DB2_OBJECT(TDB2DataSourceDisplayProperties, "Server", "langServer", 197, 351, 352, 353)
DB2_OBJECT(TDB2WrapperDisplayProperties, "Wrapper", "langWrapper", 201, 357, 358, 359)
DB2_OBJECT(TDB2NickNameDisplayProperties, "Nick Name", "langNickName", 195, 348, 349, 350)
DB2_OBJECT(TDB2PackageDisplayProperties, "Package", "langPackage", 176, 318, 319, 320)
DB2_OBJECT(TDB2PackageStatementDisplayProperties, "Package Statement", "langPackageStatement", 160, 286, 287,
           288)
DB2_OBJECT(TDB2UDSTypeDisplayProperties, "Structured type", "langStructuredType", 199, 354, 355, 356)
DB2_OBJECT(TDB2UDSAttributeDisplayProperties, "Attribute", "langAttribute", 183, 330, 331, 332)
DB2_OBJECT(TDB2MethodDisplayProperties, "Method", "langMethod", 189, 342, 343, 344)
DB2_OBJECT(TDB2DBPartitionGroupDisplayProperties, "Partition group", "langDBPartitionGroup", 174, 315, 316,
           317)
DB2_OBJECT(TDB2BufferPoolDisplayProperties, "Buffer pool", "langBufferPool", 185, 333, 334, 335)
DB2_OBJECT(TDB2MQTableDisplayProperties, "MQ Table", "langMQTable", 193, 345, 346, 347)

DB2_LIST(TDB2EventMonitorsDisplayProperties, "Event Monitors", "langEventMonitors", 192,
         TDB2EventMonitorDisplayProperties)
DB2_LIST(TDB2EventTablesDisplayProperties, "Event Tables", "langEventTables", 188,
         TDB2EventTableDisplayProperties)
DB2_LIST(TDB2DataSourcesDisplayProperties, "Servers", "langServers", 198, TDB2DataSourceDisplayProperties)
DB2_LIST(TDB2WrappersDisplayProperties, "Wrappers", "langWrappers", 202, TDB2WrapperDisplayProperties)
DB2_LIST(TDB2NicknamesDisplayProperties, "Nick Names", "langNickNames", 196, TDB2NickNameDisplayProperties)
DB2_LIST(TDB2PackagesDisplayProperties, "Packages", "langPackages", 167, TDB2PackageDisplayProperties)
DB2_LIST(TDB2PackageStatementsDisplayProperties, "Package Statements", "langPackageStatements", 161,
         TDB2PackageStatementDisplayProperties)
DB2_LIST(TDB2UDSTypesDisplayProperties, "Structured types", "langStructuredTypes", 200,
         TDB2UDSTypeDisplayProperties)
DB2_LIST(TDB2UDSAttributesDisplayProperties, "Attributes", "langAttributes", 184,
         TDB2UDSAttributeDisplayProperties)
DB2_LIST(TDB2MethodsDisplayProperties, "Methods", "langMethods", 190, TDB2MethodDisplayProperties)
DB2_LIST(TDB2DBPartitionGroupsDisplayProperties, "Partition groups", "langDBPartitionGroups", 175,
         TDB2DBPartitionGroupDisplayProperties)
DB2_LIST(TDB2BufferPoolsDisplayProperties, "Buffer pools", "langBufferPools", 186,
         TDB2BufferPoolDisplayProperties)
DB2_LIST(TDB2MQTablesDisplayProperties, "MQ Tables", "langMQTables", 194, TDB2MQTableDisplayProperties)

DB2_TEXTS(TDB2DomainDisplayProperties, "Distinct type", "langDistinctType")
DB2_TEXTS(TDB2SynonymDisplayProperties, "Alias", "langAlias")
DB2_TEXTS(TDB2ContainerDisplayProperties, "Container", "langContainer")
DB2_TEXTS(TDB2ExternalFunctionDisplayProperties, "External function", "langExtFunction")
DB2_TEXTS_SWAPPED(TDB2ExternalProcedureDisplayProperties, "External procedure", "langExtProcedure")
DB2_TEXTS(TDB2ExternalMethodDisplayProperties, "External method", "langExtMethod")
DB2_TEXTS(TDB2DomainsDisplayProperties, "Distinct types", "langDistinctTypes")
DB2_TEXTS(TDB2SynonymsDisplayProperties, "Aliases", "langAliases")
DB2_TEXTS(TDB2ContainersDisplayProperties, "Containers", "langContainers")
DB2_TEXTS(TDB2ExternalFunctionsDisplayProperties, "External functions", "langExtFunctions")
DB2_TEXTS_SWAPPED(TDB2ExternalProceduresDisplayProperties, "External procedures", "langExtProcedures")
DB2_TEXTS(TDB2ExternalMethodsDisplayProperties, "External methods", "langExtMethods")
DB2_TEXTS(TDB2IdentityOptionsDisplayProperties, "Identity", "langIdentity")

#undef DB2_TEXTS
#undef DB2_TEXTS_SWAPPED
#undef DB2_OBJECT
#undef DB2_LIST
