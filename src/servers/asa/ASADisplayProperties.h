#pragma once
// The display properties of the SQL Anywhere kinds: the type captions, their "lang" keys and the
// image numbers of the kinds the framework has no names for (login mappings, schedules,
// authorities, group memberships, user messages, publications, remote tables and remote logins),
// and the procedure, event and remote-server kinds, which keep the framework's names and images but
// hold other objects in the tree.
//
// Threads: class operations without state, callable from the GUI thread.

#include "MetaDisplayProperties.h"

// Containers in the tree with the names and images of their bases.
#define ASA_CONTAINER_DISPLAY(Name, Base)              \
  class Name : public Base {                           \
   public:                                             \
    struct TClassMethods : Base::TClassMethods {       \
      bool IsContainer() const override { return true; } \
    };                                                 \
    VG_DISPLAY_PROPERTIES(Name, Base)                  \
   public:                                             \
    using Base::Base;                                  \
  }

ASA_CONTAINER_DISPLAY(TASAProcedureDisplayProperties, TMetaProcedureDisplayProperties);
ASA_CONTAINER_DISPLAY(TASAEventDisplayProperties, TMetaEventDisplayProperties);
ASA_CONTAINER_DISPLAY(TASARemoteServerDisplayProperties, TMetaRemoteServerDisplayProperties);

// "Login mapping", "Login mappings": the images of groups and group lists.
VG_META_DISPLAY(TASALoginMappingDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TASALoginMappingsDisplayProperties, TMetaObjectListDisplayProperties);
// "Schedule", "Schedules": the images of rules and rule lists.
VG_META_DISPLAY(TASAScheduleDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TASASchedulesDisplayProperties, TMetaObjectListDisplayProperties);
// "Authority": the images of permissions.
VG_META_DISPLAY(TASAAuthorityOptionDisplayProperties, TMetaPermissionDisplayProperties);
// "User Member of" ("langMemberOf", "Member of" without a language file): the images of group
// lists.
VG_META_DISPLAY(TMemberOfListDisplayProperties, TVGDisplayProperties);
// "Message" (image 256), "Messages" (257).
VG_META_DISPLAY(TASAMessageDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TASAMessagesDisplayProperties, TMetaObjectListDisplayProperties);
// "Publication" (217), "Publications" (218).
VG_META_DISPLAY(TASAPublicationDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TASAPublicationsDisplayProperties, TMetaObjectListDisplayProperties);
// "Remote table" (280; commands 537, 538, 539), "Remote tables" (281).
VG_META_DISPLAY(TASARemoteTableDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TASARemoteTablesDisplayProperties, TMetaTablesDisplayProperties);
// "Remote login", "Remote logins": the images of users and user lists.
VG_META_DISPLAY(TASARemoteLoginDisplayProperties, TMetaUserDisplayProperties);
VG_META_DISPLAY(TASARemoteLoginsDisplayProperties, TMetaUsersDisplayProperties);
