#pragma once
// The display properties of the DB2 object kinds and lists that the framework does not name: their
// English type names, the localized names from the language file ("lang" keys, the English name
// where the file has none) and their images. DB2 kinds that keep the framework's names (tables,
// views, columns, triggers, SQL routines, sequences) use the framework's classes.
//
// The external-procedure classes answer their two names the other way round (the type name is the
// localized one); without a language file both read the same.
//
// Threads: class operations without state, callable from the GUI thread.

#include "MetaDisplayProperties.h"

// Object kinds: type names and the four images (own, create, edit, drop).
VG_META_DISPLAY(TDB2EventMonitorDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TDB2EventTableDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TDB2DataSourceDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TDB2WrapperDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TDB2NickNameDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TDB2PackageDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TDB2PackageStatementDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TDB2UDSTypeDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TDB2UDSAttributeDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TDB2MethodDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TDB2DBPartitionGroupDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TDB2BufferPoolDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TDB2MQTableDisplayProperties, TMetaObjectDisplayProperties);

// List kinds: type names, the list's image and its item kind's image.
VG_META_DISPLAY(TDB2EventMonitorsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TDB2EventTablesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TDB2DataSourcesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TDB2WrappersDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TDB2NicknamesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TDB2PackagesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TDB2PackageStatementsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TDB2UDSTypesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TDB2UDSAttributesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TDB2MethodsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TDB2DBPartitionGroupsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TDB2BufferPoolsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TDB2MQTablesDisplayProperties, TMetaObjectListDisplayProperties);

// A class with its own type names and the images of its base.
#define DB2_DISPLAY_NAMES(Name, Base)                \
  class Name : public Base {                         \
   public:                                           \
    struct TClassMethods : Base::TClassMethods {     \
      QString GetTypeName() const override;          \
      QString GetLocalizedTypeName() const override; \
    };                                               \
    VG_DISPLAY_PROPERTIES(Name, Base)                \
   public:                                           \
    using Base::Base;                                \
  }

DB2_DISPLAY_NAMES(TDB2DomainDisplayProperties, TMetaDomainDisplayProperties);
DB2_DISPLAY_NAMES(TDB2SynonymDisplayProperties, TMetaSynonymDisplayProperties);
DB2_DISPLAY_NAMES(TDB2ContainerDisplayProperties, TMetaFileDisplayProperties);
DB2_DISPLAY_NAMES(TDB2ExternalFunctionDisplayProperties, TMetaUDFDisplayProperties);
DB2_DISPLAY_NAMES(TDB2ExternalProcedureDisplayProperties, TMetaUDFDisplayProperties);
DB2_DISPLAY_NAMES(TDB2ExternalMethodDisplayProperties, TMetaUDFDisplayProperties);
DB2_DISPLAY_NAMES(TDB2DomainsDisplayProperties, TMetaDomainsDisplayProperties);
DB2_DISPLAY_NAMES(TDB2SynonymsDisplayProperties, TMetaSynonymsDisplayProperties);
DB2_DISPLAY_NAMES(TDB2ContainersDisplayProperties, TMetaFilesDisplayProperties);
DB2_DISPLAY_NAMES(TDB2ExternalFunctionsDisplayProperties, TMetaUDFsDisplayProperties);
DB2_DISPLAY_NAMES(TDB2ExternalProceduresDisplayProperties, TMetaUDFsDisplayProperties);
DB2_DISPLAY_NAMES(TDB2ExternalMethodsDisplayProperties, TMetaUDFsDisplayProperties);
// The identity options of a column.
DB2_DISPLAY_NAMES(TDB2IdentityOptionsDisplayProperties, TVGDisplayProperties);

#undef DB2_DISPLAY_NAMES

// DB2's system indexes stay listed when the explorer hides system objects.
class TDB2IndexDisplayProperties : public TMetaIndexDisplayProperties {
  VG_DISPLAY_PROPERTIES(TDB2IndexDisplayProperties, TMetaIndexDisplayProperties)
 public:
  using TMetaIndexDisplayProperties::TMetaIndexDisplayProperties;
  bool AlwaysShowSystemObjects() override { return true; }
};
