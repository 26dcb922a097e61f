/*
 * Supplies the type names, localized type names and image indexes through which the MaxDB kinds
 * declared in the header are shown. Two macros generate the repetitive class methods, and the
 * image methods of the two public function kinds are written by hand. Those two answer the image
 * kinds they know themselves and hand the rest to their framework base, so a kind added to the
 * framework still gets an image.
 */
#include "MaxDisplayProperties.h"

#include "uLocalizer.h"

// The English name, localized through the key where one is given.
#define MAX_TEXTS(Name, TypeName, Key)                                                         \
  QString Name::TClassMethods::GetTypeName() const {                                           \
    return QStringLiteral(TypeName);                                                           \
  }                                                                                            \
  QString Name::TClassMethods::GetLocalizedTypeName() const {                                  \
    return *Key ? LocalizeText(QStringLiteral(Key), QStringLiteral(TypeName)) : GetTypeName(); \
  }

// These two use MAX_TEXTS alone because they define GetImageIndex below; MAX_NAMED would define it
// a second time.
MAX_TEXTS(TMaxPublicFunctionDisplayProperties, "Public Function", "langPublicFunction")
MAX_TEXTS(TMaxPublicFunctionsDisplayProperties, "Public Functions", "langPublicFunctions")
// Names of their own, images of the base.
#define MAX_NAMED(Name, Base, TypeName, Key)               \
  MAX_TEXTS(Name, TypeName, Key)                           \
  int Name::TClassMethods::GetImageIndex(int kind) const { \
    return Base::TClassMethods::GetImageIndex(kind);       \
  }

MAX_NAMED(TMaxGroupUserDisplayProperties, TMetaUserDisplayProperties, "Group User", "")
MAX_NAMED(TMaxSystemTriggerDisplayProperties, TMetaSystemTriggerDisplayProperties, "System trigger",
          "langSystemTrigger")
MAX_NAMED(TMaxRoleMembersDisplayProperties, TMetaRolesDisplayProperties, "Member of roles", "")
MAX_NAMED(TMaxGrantedUsersDisplayProperties, TMetaUsersDisplayProperties, "Granted users", "")
MAX_NAMED(TMaxGrantedGroupsDisplayProperties, TMetaGroupsDisplayProperties, "Granted groups", "")
MAX_NAMED(TMaxGrantedRolesDisplayProperties, TMetaRolesDisplayProperties, "Granted roles", "")

int TMaxPublicFunctionDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  static constexpr int images[] = {217, 386, 387, 388};
  // The kind itself is the array index, so the values from ikObject to ikDropCommand have to stay
  // within 0 to 3, the four entries of the table.
  if (kind >= ikObject && kind <= ikDropCommand) return images[kind];
  return TMetaObjectDisplayProperties::TClassMethods::GetImageIndex(kind);
}

int TMaxPublicFunctionsDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // A row in the list takes 217, the first image in the table of the single function above.
  if (kind == ikObject) return 218;
  if (kind == ikListItem) return 217;
  return TMetaObjectListDisplayProperties::TClassMethods::GetImageIndex(kind);
}
