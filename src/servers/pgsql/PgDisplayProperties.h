#pragma once
// Captions, images and display flags of the PostgreSQL object kinds that the framework's display
// properties do not cover: enumerated, range and composite types, extensions, foreign servers,
// user mappings and foreign tables, parent tables, function output columns, trigger columns,
// partitions, and the PostgreSQL flavours of roles, users, rules, domains, collations,
// materialized views and row-level security policies. Every answer is class-level; captions go
// through the localizer with their "lang" key and fall back to the plain text.

#include "MetaDisplayProperties.h"

// A kind with a caption of its own (its localized caption under a "lang" key).
#define VG_PG_DISPLAY_CAPTION(Name, Base, Extra)     \
  class Name : public Base {                         \
   public:                                           \
    struct TClassMethods : Base::TClassMethods {     \
      QString GetTypeName() const override;          \
      QString GetLocalizedTypeName() const override; \
      Extra                                          \
    };                                               \
    VG_DISPLAY_PROPERTIES(Name, Base)                \
   public:                                           \
    using Base::Base;                                \
  }

// A kind that keeps its base's captions and changes some class-level answers.
#define VG_PG_DISPLAY_FLAGS(Name, Base, Extra)   \
  class Name : public Base {                     \
   public:                                       \
    struct TClassMethods : Base::TClassMethods { \
      Extra                                      \
    };                                           \
    VG_DISPLAY_PROPERTIES(Name, Base)            \
   public:                                       \
    using Base::Base;                            \
  }

#define VG_PG_IMAGES int GetImageIndex(int kind) const override;
#define VG_PG_CONTAINER               \
  bool IsContainer() const override { \
    return true;                      \
  }
#define VG_PG_TABLE_BOUND              \
  bool IsTableBound() const override { \
    return true;                       \
  }
#define VG_PG_ADD_NEW                      \
  bool UseAddNewCaption() const override { \
    return true;                           \
  }

// Roles draw as users, hold their members and stay visible with system objects hidden.
class TPgRoleDisplayProperties : public TMetaRoleDisplayProperties {
 public:
  struct TClassMethods : TMetaRoleDisplayProperties::TClassMethods {
    int GetImageIndex(int kind) const override;
    bool IsContainer() const override { return true; }
  };
  VG_DISPLAY_PROPERTIES(TPgRoleDisplayProperties, TMetaRoleDisplayProperties)
 public:
  using TMetaRoleDisplayProperties::TMetaRoleDisplayProperties;
  bool AlwaysShowSystemObjects() override { return true; }
};
VG_PG_DISPLAY_FLAGS(TPgUserDisplayProperties, TMetaUserDisplayProperties, VG_PG_CONTAINER);
VG_PG_DISPLAY_FLAGS(TPgRuleDisplayProperties, TMetaRuleDisplayProperties, VG_PG_TABLE_BOUND);
VG_PG_DISPLAY_FLAGS(TPgDomainDisplayProperties, TMetaDomainDisplayProperties, VG_PG_CONTAINER);
VG_PG_DISPLAY_CAPTION(TPgComplexTypeDisplayProperties, TMetaComplexTypeDisplayProperties, );
VG_PG_DISPLAY_CAPTION(TPgComplexTypesDisplayProperties, TMetaComplexTypesDisplayProperties, );
VG_PG_DISPLAY_CAPTION(TPgEnumTypeDisplayProperties, TMetaObjectDisplayProperties,
                      VG_PG_IMAGES VG_PG_CONTAINER);
// Its caption is the localized text and its localized caption the plain one.
VG_PG_DISPLAY_CAPTION(TPgEnumTypesDisplayProperties, TMetaObjectListDisplayProperties, VG_PG_IMAGES);
VG_PG_DISPLAY_CAPTION(TPgEnumTypeValueDisplayProperties, TMetaObjectDisplayProperties,
                      VG_PG_IMAGES VG_PG_ADD_NEW);
VG_PG_DISPLAY_CAPTION(TPgEnumTypeValuesDisplayProperties, TMetaObjectListDisplayProperties, VG_PG_IMAGES);
VG_PG_DISPLAY_CAPTION(TPgParentTableDisplayProperties, TMetaTableDisplayProperties, VG_PG_ADD_NEW);
VG_PG_DISPLAY_CAPTION(TPgParentTablesDisplayProperties, TMetaTablesDisplayProperties, );
VG_PG_DISPLAY_CAPTION(TPgFunctionOutputColumnDisplayProperties, TMetaFieldDisplayProperties, );
VG_PG_DISPLAY_CAPTION(TPgFunctionOutputColumnsDisplayProperties, TMetaFieldsDisplayProperties, );
VG_PG_DISPLAY_CAPTION(TPgTriggerColumnsDisplayProperties, TMetaFieldsDisplayProperties, );
class TPgCollationDisplayProperties : public TMetaCollationDisplayProperties {
  VG_DISPLAY_PROPERTIES(TPgCollationDisplayProperties, TMetaCollationDisplayProperties)
 public:
  using TMetaCollationDisplayProperties::TMetaCollationDisplayProperties;
  bool AlwaysShowSystemObjects() override { return true; }
};
VG_PG_DISPLAY_CAPTION(TPgExtensionDisplayProperties, TMetaObjectDisplayProperties,
                      VG_PG_IMAGES VG_PG_ADD_NEW);
VG_PG_DISPLAY_CAPTION(TPgExtensionsDisplayProperties, TMetaObjectListDisplayProperties, VG_PG_IMAGES);
VG_PG_DISPLAY_CAPTION(TPgForeignServerDisplayProperties, TMetaRemoteServerDisplayProperties, VG_PG_CONTAINER);
VG_PG_DISPLAY_CAPTION(TPgForeignServersDisplayProperties, TMetaRemoteServersDisplayProperties, );
VG_PG_DISPLAY_CAPTION(TPgUserMappingDisplayProperties, TMetaUserDisplayProperties, );
VG_PG_DISPLAY_CAPTION(TPgUserMappingsDisplayProperties, TMetaUsersDisplayProperties, );
VG_PG_DISPLAY_CAPTION(TPgForeignTableDisplayProperties, TMetaRemoteTableDisplayProperties, );
VG_PG_DISPLAY_CAPTION(TPgForeignTablesDisplayProperties, TMetaRemoteTablesDisplayProperties, );
VG_PG_DISPLAY_FLAGS(TPgMaterializedViewDisplayProperties, TMetaMaterializedViewDisplayProperties,
                    VG_PG_CONTAINER);
VG_PG_DISPLAY_CAPTION(TPgRangeTypeDisplayProperties, TMetaObjectDisplayProperties, VG_PG_IMAGES);
VG_PG_DISPLAY_CAPTION(TPgRangeTypesDisplayProperties, TMetaObjectListDisplayProperties, VG_PG_IMAGES);
VG_PG_DISPLAY_FLAGS(TPgRLSPolicyDisplayProperties, TMetaRLSPolicyDisplayProperties, VG_PG_TABLE_BOUND);
VG_PG_DISPLAY_FLAGS(TPgPartitionDisplayProperties, TMetaPartitionDisplayProperties, VG_PG_IMAGES);
VG_PG_DISPLAY_FLAGS(TPgPartitionsDisplayProperties, TMetaPartitionsDisplayProperties, VG_PG_IMAGES);
