#pragma once
// The display properties of the metadata classes: for each kind of database object and for each
// list of them, the type name new objects take their default names from, the localized type name
// that fills the action and list captions, and the images of the kind (its own and those of the
// commands that create, edit and drop such an object; for a list, its own and one item's).
//
// Almost everything here is asked of the class without an instance, so the classes only override
// their TClassMethods. Server kinds derive from these where a kind is named or drawn otherwise.
//
// Image numbers are those of the application's shared object image list; -1 means no image.

#include "MetaObject.h"

// The bases of the family: TMetaObjectDisplayProperties and TMetaObjectListDisplayProperties (in
// MetaObject.h), TMetaDatabaseDisplayProperties (MetaDatabase.h) and the server processes'
// classes (MetaProcess.h).

// A class of the family with its own type names and images.
#define VG_META_DISPLAY(Name, Base)                  \
  class Name : public Base {                         \
   public:                                           \
    struct TClassMethods : Base::TClassMethods {     \
      QString GetTypeName() const override;          \
      QString GetLocalizedTypeName() const override; \
      int GetImageIndex(int kind) const override;    \
    };                                               \
    VG_DISPLAY_PROPERTIES(Name, Base)                \
   public:                                           \
    using Base::Base;                                \
  }

// A class of the family with its own images and the type names of its base.
#define VG_META_DISPLAY_IMAGES(Name, Base)        \
  class Name : public Base {                      \
   public:                                        \
    struct TClassMethods : Base::TClassMethods {  \
      int GetImageIndex(int kind) const override; \
    };                                            \
    VG_DISPLAY_PROPERTIES(Name, Base)             \
   public:                                        \
    using Base::Base;                             \
  }

// A class of the family that answers everything as its base.
#define VG_META_DISPLAY_PLAIN(Name, Base) \
  class Name : public Base {              \
    VG_DISPLAY_PROPERTIES(Name, Base)     \
   public:                                \
    using Base::Base;                     \
  }

// A class of the family with only its own localized type name (the type name is then the object
// class's name without its leading "T") and images.
#define VG_META_DISPLAY_LOCALIZED(Name, Base)        \
  class Name : public Base {                         \
   public:                                           \
    struct TClassMethods : Base::TClassMethods {     \
      QString GetLocalizedTypeName() const override; \
      int GetImageIndex(int kind) const override;    \
    };                                               \
    VG_DISPLAY_PROPERTIES(Name, Base)                \
   public:                                           \
    using Base::Base;                                \
  }

// ---------------------------------------------------------------------------------------------------
// Servers and databases

// A server's localized type name is the current server kind's word for a server, not a "lang" key.
class TMetaServerDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    // One image for every kind.
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TMetaServerDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
VG_META_DISPLAY(TMetaServersDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaDatabasesDisplayProperties, TMetaObjectListDisplayProperties);

// ---------------------------------------------------------------------------------------------------
// Tables, views and their parts

VG_META_DISPLAY(TMetaTableDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaTablesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaViewDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaViewsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaMaterializedViewDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaMaterializedViewsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaFieldDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaFieldsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaIndexDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaIndexesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaForeignKeyDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaForeignKeysDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaForeignReferenceDisplayProperties, TMetaObjectDisplayProperties);
// Drawn as the foreign keys are.
VG_META_DISPLAY(TMetaForeignKeyReferencesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaCheckDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaChecksDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaCustomTriggerDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaCustomTriggersDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY_PLAIN(TMetaTriggerDisplayProperties, TMetaCustomTriggerDisplayProperties);
VG_META_DISPLAY_PLAIN(TMetaSystemTriggerDisplayProperties, TMetaCustomTriggerDisplayProperties);
// One item's image is the current server kind's system trigger class's.
VG_META_DISPLAY_IMAGES(TMetaSystemTriggersDisplayProperties, TMetaCustomTriggersDisplayProperties);
VG_META_DISPLAY(TMetaRuleDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaRulesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaPartitionDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaPartitionsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaSubpartitionDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaSubpartitionsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaRemoteTableDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaRemoteTablesDisplayProperties, TMetaTablesDisplayProperties);
// Its create command reads "Add New %s..." rather than "Create New %s...".
class TMetaExtendedPropertyDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
    bool UseAddNewCaption() const override { return true; }
  };
  VG_DISPLAY_PROPERTIES(TMetaExtendedPropertyDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
VG_META_DISPLAY(TMetaExtendedPropertiesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaRLSPolicyDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaRLSPoliciesDisplayProperties, TMetaObjectListDisplayProperties);

// ---------------------------------------------------------------------------------------------------
// Routines, packages and their parameters

VG_META_DISPLAY(TMetaProcedureDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaProceduresDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaFunctionDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaFunctionsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaUDFDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaUDFsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaParameterDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaParametersDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaPackageDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaPackagesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaPackageBodyDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaPackageBodiesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaAggregateDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaAggregatesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaOperatorDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaOperatorsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaCastDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaCastsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaExceptionDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaExceptionsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaLanguageDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaLanguagesDisplayProperties, TMetaObjectListDisplayProperties);

// ---------------------------------------------------------------------------------------------------
// Generators, sequences, domains and types

VG_META_DISPLAY(TMetaGeneratorDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaGeneratorsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaSequenceDisplayProperties, TMetaGeneratorDisplayProperties);
VG_META_DISPLAY(TMetaSequencesDisplayProperties, TMetaGeneratorsDisplayProperties);
VG_META_DISPLAY(TMetaDomainDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaDomainsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaTypeDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaTypesDisplayProperties, TMetaObjectListDisplayProperties);
// The server kinds that have complex types name them in their subclasses.
VG_META_DISPLAY_IMAGES(TMetaComplexTypeDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY_IMAGES(TMetaComplexTypesDisplayProperties, TMetaObjectListDisplayProperties);
// The data type of a field, parameter or result: a property, not a metadata object.
VG_META_DISPLAY(TMetaDataTypeDisplayProperties, TVGDisplayProperties);

// ---------------------------------------------------------------------------------------------------
// Schemas, synonyms, storage

// An empty schema is shown only where the views are told about every schema of the database: with
// a database that refreshes the whole database at once, of the empty schemas only the current one.
class TMetaNameSpaceDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TMetaNameSpaceDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
  // The owner must be a metadata object (it provides its database); another owner raises
  // EInvalidCast.
  bool ShowWhenEmpty() override;
};
VG_META_DISPLAY(TMetaNameSpacesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaSynonymDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaSynonymsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaTablespaceDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaTablespacesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaFileDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaFilesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaCharacterSetDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaCharacterSetsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaCollationDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaCollationsDisplayProperties, TMetaObjectListDisplayProperties);

// ---------------------------------------------------------------------------------------------------
// Users, roles and rights

VG_META_DISPLAY(TMetaUserDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaUsersDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaGroupDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaGroupsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaRoleDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaRolesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaUserProfileDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaUserProfilesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaPermissionDisplayProperties, TMetaObjectDisplayProperties);
// A list kind drawn as an object kind: one image for every kind.
VG_META_DISPLAY(TMetaPermissionsDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaPasswordDisplayProperties, TMetaObjectDisplayProperties);
// The objects a user owns.
VG_META_DISPLAY_IMAGES(TOwnObjectListDisplayProperties, TMetaObjectListDisplayProperties);

// ---------------------------------------------------------------------------------------------------
// Queries, variables, server administration

VG_META_DISPLAY(TMetaQueryDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaQueriesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaVariableDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaVariablesDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaErrorDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaErrorsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMetaJobDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaJobsDisplayProperties, TMetaObjectListDisplayProperties);
// Drawn as jobs are.
class TMetaEventDisplayProperties : public TMetaJobDisplayProperties {
 public:
  struct TClassMethods : TMetaJobDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TMetaEventDisplayProperties, TMetaJobDisplayProperties)
 public:
  using TMetaJobDisplayProperties::TMetaJobDisplayProperties;
};
class TMetaEventsDisplayProperties : public TMetaJobsDisplayProperties {
 public:
  struct TClassMethods : TMetaJobsDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TMetaEventsDisplayProperties, TMetaJobsDisplayProperties)
 public:
  using TMetaJobsDisplayProperties::TMetaJobsDisplayProperties;
};
VG_META_DISPLAY(TMetaRemoteServerDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMetaRemoteServersDisplayProperties, TMetaObjectListDisplayProperties);

// ---------------------------------------------------------------------------------------------------
// Script statements (as the statement classifier reports them)

VG_META_DISPLAY_IMAGES(TMiscStatementDisplayProperties, TVGDisplayProperties);
VG_META_DISPLAY_LOCALIZED(TMiscStatementsDisplayProperties, TVGObjectListDisplayProperties);
VG_META_DISPLAY_IMAGES(TUnknownStatementDisplayProperties, TVGDisplayProperties);
VG_META_DISPLAY_LOCALIZED(TUnknownStatementsDisplayProperties, TVGObjectListDisplayProperties);

// ---------------------------------------------------------------------------------------------------
// The display properties of the framework's metadata kinds

// The display properties of the framework's metadata kind that the class is or descends from
// (TMetaTable for a server kind's table class); none for a class outside the kinds. The metadata
// object and list bases answer their classes with it.
TVGDisplayPropertiesClass MetaKindDisplayProperties(const TClass* cls);
