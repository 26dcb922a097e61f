/*
 * Supplies the captions and image numbers of the display-property classes, mostly through macros
 * that expand to method definitions. Each class here pairs a caption source with an image source:
 * images are borrowed from another class, fixed, or, for the remote table, chosen by kind. The
 * group-membership list builds its caption by hand because part of it comes from the user class.
 */
#include "ASADisplayProperties.h"

#include "uLocalizer.h"

// Defines both caption methods of one class. TypeName and Key must be string literals, since
// QStringLiteral accepts nothing else. TypeName is also the fallback text handed to LocalizeText.
#define ASA_TEXTS(Name, TypeName, Key)                                  \
  QString Name::TClassMethods::GetTypeName() const {                    \
    return QStringLiteral(TypeName);                                    \
  }                                                                     \
  QString Name::TClassMethods::GetLocalizedTypeName() const {           \
    return LocalizeText(QStringLiteral(Key), QStringLiteral(TypeName)); \
  }

// The image another display-properties class gives for the same kind.
#define ASA_IMAGES_AS(Name, Other)                         \
  int Name::TClassMethods::GetImageIndex(int kind) const { \
    return Other::ClassRef()->GetImageIndex(kind);         \
  }

// The other class is asked at call time with the same kind, so login mappings follow whatever
// image groups give for it.
ASA_TEXTS(TASALoginMappingDisplayProperties, "Login mapping", "langLoginMapping")
ASA_IMAGES_AS(TASALoginMappingDisplayProperties, TMetaGroupDisplayProperties)
ASA_TEXTS(TASALoginMappingsDisplayProperties, "Login mappings", "langLoginMappings")
ASA_IMAGES_AS(TASALoginMappingsDisplayProperties, TMetaGroupsDisplayProperties)

ASA_TEXTS(TASAScheduleDisplayProperties, "Schedule", "langSchedule")
ASA_IMAGES_AS(TASAScheduleDisplayProperties, TMetaRuleDisplayProperties)
ASA_TEXTS(TASASchedulesDisplayProperties, "Schedules", "langSchedules")
ASA_IMAGES_AS(TASASchedulesDisplayProperties, TMetaRulesDisplayProperties)

ASA_TEXTS(TASAAuthorityOptionDisplayProperties, "Authority", "langAuthority")
ASA_IMAGES_AS(TASAAuthorityOptionDisplayProperties, TMetaPermissionDisplayProperties)

ASA_TEXTS(TASARemoteLoginDisplayProperties, "Remote login", "langRemoteLogin")
ASA_IMAGES_AS(TASARemoteLoginDisplayProperties, TMetaUserDisplayProperties)
ASA_TEXTS(TASARemoteLoginsDisplayProperties, "Remote logins", "langRemoteLogins")
ASA_IMAGES_AS(TASARemoteLoginsDisplayProperties, TMetaUsersDisplayProperties)

// The user caption and "Member of", a blank between them so the caption reads as two words.
QString TMemberOfListDisplayProperties::TClassMethods::GetTypeName() const {
  // The user part is read from the user class, so a change of that caption carries over.
  return TMetaUserDisplayProperties::ClassRef()->GetTypeName() + QStringLiteral(" Member of");
}
QString TMemberOfListDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  // Unlike GetTypeName, this caption leaves out the user part.
  return LocalizeText(QStringLiteral("langMemberOf"), QStringLiteral("Member of"));
}
ASA_IMAGES_AS(TMemberOfListDisplayProperties, TMetaGroupsDisplayProperties)

// Fixed images for every kind.
#define ASA_FIXED_IMAGE(Name, Image)                   \
  int Name::TClassMethods::GetImageIndex(int) const { \
    return Image;                                      \
  }

ASA_TEXTS(TASAMessageDisplayProperties, "Message", "langMessage")
ASA_FIXED_IMAGE(TASAMessageDisplayProperties, 256)
ASA_TEXTS(TASAMessagesDisplayProperties, "Messages", "langMessages")
ASA_FIXED_IMAGE(TASAMessagesDisplayProperties, 257)

ASA_TEXTS(TASAPublicationDisplayProperties, "Publication", "langPublication")
ASA_FIXED_IMAGE(TASAPublicationDisplayProperties, 217)
ASA_TEXTS(TASAPublicationsDisplayProperties, "Publications", "langPublications")
ASA_FIXED_IMAGE(TASAPublicationsDisplayProperties, 218)

ASA_TEXTS(TASARemoteTableDisplayProperties, "Remote table", "langRemoteTable")
int TASARemoteTableDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Indexed directly by kind, so ikObject must be 0 and ikDropCommand at most 3: kind 0 gives 280,
  // kind 3 gives 539.
  static constexpr int images[] = {280, 537, 538, 539};
  if (kind >= ikObject && kind <= ikDropCommand) return images[kind];
  // Kinds outside the table go to the base class; the qualified name keeps the call from returning
  // to this override.
  return TMetaObjectDisplayProperties::TClassMethods::GetImageIndex(kind);
}
ASA_TEXTS(TASARemoteTablesDisplayProperties, "Remote tables", "langRemoteTables")
ASA_FIXED_IMAGE(TASARemoteTablesDisplayProperties, 281)
