/*
 * Answers which caption and which image number each PostgreSQL object kind shows. Most captions
 * come from one macro that writes the plain and the localized getter from the same text and key.
 * Most image numbers come from two templates that pick from a kind's own numbers and hand other
 * image kinds to a named base class. The getters keep no state of their own, so they can be called
 * in any order.
 */
#include "PgDisplayProperties.h"

#include "uLocalizer.h"

#include <array>

namespace {

// Both arguments are read as Latin-1, so characters outside that set would come out garbled.
QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// The kind's image among the four of an object kind; other kinds as the base answers them.
template <typename Base>
int FourImages(int kind, const std::array<int, 4>& images) {
  // The kind itself is the array index, unchecked, so ikObject to ikDropCommand must stay within 0
  // to 3. For the enum type, a kind of value 1 would give 520.
  if (kind >= ikObject && kind <= ikDropCommand) return images[size_t(kind)];
  // Base is named by hand at each call, so it has to match the parent in the class declaration for
  // this to be the inherited answer.
  return Base::ClassRef()->GetImageIndex(kind);
}

// A list's own image and one item's; other kinds as the base answers them.
template <typename Base>
int ListImages(int kind, int own, int item) {
  if (kind == ikObject) return own;
  if (kind == ikListItem) return item;
  return Base::ClassRef()->GetImageIndex(kind);
}

}  // namespace

// Text must be a string literal for QStringLiteral, and the class must come from
// VG_PG_DISPLAY_CAPTION, which declares both getters.
#define VG_PG_TEXTS(Name, Text, Key)                          \
  QString Name::TClassMethods::GetTypeName() const {          \
    return QStringLiteral(Text);                              \
  }                                                           \
  QString Name::TClassMethods::GetLocalizedTypeName() const { \
    return Localized(Key, Text);                              \
  }

// The parent is the role class, yet the user class is asked, so a change to the user images
// reaches roles as well.
int TPgRoleDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  return TMetaUserDisplayProperties::ClassRef()->GetImageIndex(kind);
}

VG_PG_TEXTS(TPgComplexTypeDisplayProperties, "Composite type", "langComplexType")
VG_PG_TEXTS(TPgComplexTypesDisplayProperties, "Composite types", "langComplexTypes")
VG_PG_TEXTS(TPgEnumTypeDisplayProperties, "Enum type", "langEnumType")
int TPgEnumTypeDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  return FourImages<TMetaObjectDisplayProperties>(kind, {270, 520, 521, 522});
}

QString TPgEnumTypesDisplayProperties::TClassMethods::GetTypeName() const {
  return Localized("langEnumTypes", "Enum types");
}
QString TPgEnumTypesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Enum types");
}
int TPgEnumTypesDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // The items draw as 270, the first number of the single enum type above, so the two must change
  // together.
  return ListImages<TMetaObjectListDisplayProperties>(kind, 271, 270);
}

VG_PG_TEXTS(TPgEnumTypeValueDisplayProperties, "Value", "langValue")
int TPgEnumTypeValueDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  return FourImages<TMetaObjectDisplayProperties>(kind, {272, 523, 524, 525});
}
VG_PG_TEXTS(TPgEnumTypeValuesDisplayProperties, "Values", "langValues")
int TPgEnumTypeValuesDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  return ListImages<TMetaObjectListDisplayProperties>(kind, 273, 272);
}

// These kinds define captions only and inherit their images: a parent table draws as
// TMetaTableDisplayProperties answers.
VG_PG_TEXTS(TPgParentTableDisplayProperties, "Parent table", "langParentTable")
VG_PG_TEXTS(TPgParentTablesDisplayProperties, "Parent tables", "langParentTables")
VG_PG_TEXTS(TPgFunctionOutputColumnDisplayProperties, "Output column", "langOutputColumn")
VG_PG_TEXTS(TPgFunctionOutputColumnsDisplayProperties, "Output columns", "langOutputColumns")
VG_PG_TEXTS(TPgTriggerColumnsDisplayProperties, "Fields to update", "langFieldsToUpdate")

VG_PG_TEXTS(TPgExtensionDisplayProperties, "Extension", "langExtension")
int TPgExtensionDisplayProperties::TClassMethods::GetImageIndex(int) const {
  // The kind is ignored: even ikDropCommand gets 260.
  return 260;
}
VG_PG_TEXTS(TPgExtensionsDisplayProperties, "Extensions", "langExtensions")
int TPgExtensionsDisplayProperties::TClassMethods::GetImageIndex(int) const {
  return 261;
}

VG_PG_TEXTS(TPgForeignServerDisplayProperties, "Foreign server", "langForeignServer")
VG_PG_TEXTS(TPgForeignServersDisplayProperties, "Foreign servers", "langForeignServers")
VG_PG_TEXTS(TPgUserMappingDisplayProperties, "User mapping", "langUserMapping")
VG_PG_TEXTS(TPgUserMappingsDisplayProperties, "User mappings", "langUserMappings")
VG_PG_TEXTS(TPgForeignTableDisplayProperties, "Foreign table", "langForeignTable")
VG_PG_TEXTS(TPgForeignTablesDisplayProperties, "Foreign tables", "langForeignTables")

VG_PG_TEXTS(TPgRangeTypeDisplayProperties, "Range type", "langRangeType")
int TPgRangeTypeDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  return FourImages<TMetaObjectDisplayProperties>(kind, {72, 192, 193, 194});
}
VG_PG_TEXTS(TPgRangeTypesDisplayProperties, "Range types", "langRangeTypes")
int TPgRangeTypesDisplayProperties::TClassMethods::GetImageIndex(int) const {
  return 73;
}

int TPgPartitionDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  return FourImages<TMetaPartitionDisplayProperties>(kind, {333, 575, 576, 577});
}
int TPgPartitionsDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  return ListImages<TMetaPartitionsDisplayProperties>(kind, 334, 333);
}
