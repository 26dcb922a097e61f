#pragma once
// The display properties of the MaxDB kinds the framework has no names for: public functions and
// their list, the users listed under a group, system triggers and the lists of role memberships.
// Every other MaxDB kind keeps the framework's names and images.
//
// Threads: class operations without state, callable from the GUI thread.

#include "MetaDisplayProperties.h"

VG_META_DISPLAY(TMaxPublicFunctionDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMaxPublicFunctionsDisplayProperties, TMetaObjectListDisplayProperties);

// The images of their bases.
VG_META_DISPLAY(TMaxGroupUserDisplayProperties, TMetaUserDisplayProperties);
VG_META_DISPLAY(TMaxSystemTriggerDisplayProperties, TMetaSystemTriggerDisplayProperties);
VG_META_DISPLAY(TMaxRoleMembersDisplayProperties, TMetaRolesDisplayProperties);
VG_META_DISPLAY(TMaxGrantedUsersDisplayProperties, TMetaUsersDisplayProperties);
VG_META_DISPLAY(TMaxGrantedGroupsDisplayProperties, TMetaGroupsDisplayProperties);
VG_META_DISPLAY(TMaxGrantedRolesDisplayProperties, TMetaRolesDisplayProperties);
