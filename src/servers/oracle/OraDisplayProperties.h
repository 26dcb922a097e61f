/*
 * Gives each Oracle object kind a small descriptor class layered on the framework's generic one,
 * overriding just the answers that differ. Class-level questions go through ClassRef() to the
 * nested TClassMethods, whose virtual methods resolve to the nearest override up a chain that runs
 * parallel to the outer classes. Questions about a particular object are virtual methods of the
 * outer class itself, as with AlwaysShowSystemObjects. No class here adds data members, so the
 * inherited constructors are enough. A class used as a base, such as the custom trigger or the
 * database link, has to be declared above the classes derived from it.
 */
#pragma once
// How the GUI shows the Oracle object kinds and their lists: the type name (the English caption),
// the localized type name (the language file's text under its "lang" key, the English caption
// where the file has none), the images of the kind (own image, create, edit and drop commands, and
// a list's image for one of its items), and a few flags: kinds whose objects hold child lists of
// their own are containers in the tree; system roles and system privileges stay visible when
// system objects are hidden.
//
// A few kinds answer their two names the other way round (collections, directories, segments: the
// type name is the localized one); the sessions keep the framework's type names "Process" and
// "Processes" and localize as "Session" and "Sessions". Without a language file both names read
// the same.
//
//   TOraJobDisplayProperties::ClassRef()->GetTypeName();      // "Job"
//   TOraLibrariesDisplayProperties::ClassRef()->GetImageIndex(ikListItem);  // 221
//
// Threads: class operations without state, callable from the GUI thread. Secrets: none.

#include "MetaDisplayProperties.h"
#include "MetaProcess.h"

// Shown for TOraCluster.
class TOraClusterDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  // The pattern repeated below: the nested struct extends the TClassMethods of the outer class's
  // own direct base, so both hierarchies keep the same shape. Were it to extend a more distant
  // one, overrides made in between would silently drop out of the answers. It has the same name as
  // the base's struct and hides it, which is why the base must be written with its qualifier.
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    // kind is an image selector such as ikListItem, not an object kind. Classes here that sit
    // directly on the plain object or object list base override this, while those on a specialized
    // base such as the field or index one inherit its images. A new kind on a plain base should
    // follow suit.
    int GetImageIndex(int kind) const override;
  };
  // The arguments are the class itself and its direct base, and they have to agree with the class
  // head, the base of TClassMethods and the using line. When a block is copied for a new kind,
  // change all of these together. The access label after the macro makes the members that follow
  // public, whatever access the macro's expansion ends with.
  VG_DISPLAY_PROPERTIES(TOraClusterDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraClusterField.
class TOraClusterFieldDisplayProperties : public TMetaFieldDisplayProperties {
 public:
  // Renames the generic field kind and nothing more: images and flags are those of
  // TMetaFieldDisplayProperties, so a change to the field images there shows on cluster fields
  // too.
  struct TClassMethods : TMetaFieldDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraClusterFieldDisplayProperties, TMetaFieldDisplayProperties)
 public:
  using TMetaFieldDisplayProperties::TMetaFieldDisplayProperties;
};
// Shown for TOraClusterFieldList.
class TOraClusterFieldsDisplayProperties : public TMetaFieldsDisplayProperties {
 public:
  // The list counterpart extends the Fields base, not the single field class above. An override
  // added for one cluster field therefore has no effect on the list's own answers, and the reverse
  // holds as well.
  struct TClassMethods : TMetaFieldsDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraClusterFieldsDisplayProperties, TMetaFieldsDisplayProperties)
 public:
  using TMetaFieldsDisplayProperties::TMetaFieldsDisplayProperties;
};
// Shown for TOraClusterIndex.
class TOraClusterIndexDisplayProperties : public TMetaIndexDisplayProperties {
 public:
  // Extends the framework's index class directly and not TOraIndexDisplayProperties, so the
  // IsContainer override made for ordinary Oracle indexes does not reach cluster indexes. Rebasing
  // it on the Oracle class would turn cluster indexes into containers.
  struct TClassMethods : TMetaIndexDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraClusterIndexDisplayProperties, TMetaIndexDisplayProperties)
 public:
  using TMetaIndexDisplayProperties::TMetaIndexDisplayProperties;
};
// Shown for TOraClusterIndexes.
class TOraClusterIndexesDisplayProperties : public TMetaIndexesDisplayProperties {
 public:
  // Only the two names differ from a generic index list; the images come from
  // TMetaIndexesDisplayProperties.
  struct TClassMethods : TMetaIndexesDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraClusterIndexesDisplayProperties, TMetaIndexesDisplayProperties)
 public:
  using TMetaIndexesDisplayProperties::TMetaIndexesDisplayProperties;
};
// Shown for TOraClusters.
class TOraClustersDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    // Answers for the list, including the ikListItem selector that asks for the image of one
    // entry. That image is given here separately from the one TOraClusterDisplayProperties returns
    // for the object, so a new cluster image has to be changed in both places to stay consistent.
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraClustersDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};
// Shown for TOraCollection.
class TOraCollectionDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    // Because this is the name that follows the language file, it can change with the user's
    // language. Do not compare it with a fixed English string or store it as a key; for this kind
    // the stable caption is the one from GetLocalizedTypeName.
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraCollectionDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraCollections.
class TOraCollectionsDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    // Swapped in the same way as the single collection, so code that treats an object and its list
    // alike gets the same sort of text from both. If one of the pair is ever changed, change the
    // other with it.
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraCollectionsDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};
// Shown for TOraCommonPartition.
class TOraCommonPartitionDisplayProperties : public TMetaPartitionDisplayProperties {
 public:
  struct TClassMethods : TMetaPartitionDisplayProperties::TClassMethods {
    // The sole difference from a generic partition. The method is const and belongs to the class
    // operations, so the tree can ask it through ClassRef() with no partition object at hand, and
    // the answer is the same for every partition, even one whose child lists turn out empty.
    bool IsContainer() const override { return true; }
  };
  VG_DISPLAY_PROPERTIES(TOraCommonPartitionDisplayProperties, TMetaPartitionDisplayProperties)
 public:
  using TMetaPartitionDisplayProperties::TMetaPartitionDisplayProperties;
};
// Shown for TOraDatabaseLink.
class TOraDatabaseLinkDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  // Also the base of the public link's class operations. An override added here, for example a
  // flag, would be inherited by public links unless they override it too; the three methods below
  // do not pass through, since the public class replaces each of them.
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraDatabaseLinkDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraDatabaseLinks.
class TOraDatabaseLinksDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  // Plays the same part for lists: the public link list extends this struct and replaces all three
  // answers, so editing these bodies leaves the public list as it is, while a further override
  // added here would reach it.
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraDatabaseLinksDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};
// base of the three Oracle trigger kinds.
class TOraTriggerCustomDisplayProperties : public TMetaTriggerDisplayProperties {
 public:
  // This class declares no TClassMethods of its own. When the derived trigger classes name
  // TOraTriggerCustomDisplayProperties::TClassMethods, lookup goes on to the one inherited from
  // TMetaTriggerDisplayProperties. Declaring a struct here later would slot it into the chain of
  // the database, schema and view triggers without touching them, which makes this the place for
  // behaviour they should share.
  VG_DISPLAY_PROPERTIES(TOraTriggerCustomDisplayProperties, TMetaTriggerDisplayProperties)
 public:
  using TMetaTriggerDisplayProperties::TMetaTriggerDisplayProperties;
};
// Shown for TOraDatabaseTrigger.
class TOraDatabaseTriggerDisplayProperties : public TOraTriggerCustomDisplayProperties {
 public:
  // Supplies just the names. Images and flags are inherited through the custom trigger class from
  // the generic trigger, so database triggers look like other triggers that do not override them.
  struct TClassMethods : TOraTriggerCustomDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraDatabaseTriggerDisplayProperties, TOraTriggerCustomDisplayProperties)
 public:
  using TOraTriggerCustomDisplayProperties::TOraTriggerCustomDisplayProperties;
};
// Shown for TOraDatabaseTriggers.
class TOraDatabaseTriggersDisplayProperties : public TMetaCustomTriggersDisplayProperties {
 public:
  // The trigger lists have no common Oracle base: they extend TMetaCustomTriggersDisplayProperties
  // directly. An answer meant for all Oracle trigger lists must be repeated in the database,
  // schema and view list classes, unlike one for single triggers.
  struct TClassMethods : TMetaCustomTriggersDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraDatabaseTriggersDisplayProperties, TMetaCustomTriggersDisplayProperties)
 public:
  using TMetaCustomTriggersDisplayProperties::TMetaCustomTriggersDisplayProperties;
};
// Shown for TOraDirectories.
class TOraDirectoriesDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    // For this list the text here varies with the language file, so treat it as display text and
    // not as an identifier.
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraDirectoriesDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};
// Shown for TOraDirectory.
class TOraDirectoryDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    // Must stay in step with TOraDirectoriesDisplayProperties above, which answers its two names
    // in the same swapped order; switching just one of them would make the object and its list
    // disagree under a language file.
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraDirectoryDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraFile.
class TOraFileDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
    // No other class in this header overrides this flag. It applies to the file kind itself, not
    // to TOraFilesDisplayProperties, whose class operations descend from the list base; code that
    // needs the flag has to ask the class of the object and not that of the list.
    bool UseAddNewCaption() const override { return true; }
  };
  VG_DISPLAY_PROPERTIES(TOraFileDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraFiles.
class TOraFilesDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  // Does not see the caption flag set for single files, because the two classes share no Oracle
  // base. Everything other than the names and images comes from the generic object list.
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraFilesDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};
// Shown for TOraGatherStatisticsParameters.
class TOraGatherStatisticsDisplayProperties : public TVGDisplayProperties {
 public:
  // Built straight on TVGDisplayProperties, since what it describes is a set of parameters and not
  // a metadata object. It gets none of the defaults that TMetaObjectDisplayProperties adds, so an
  // answer introduced at that level would not reach it.
  struct TClassMethods : TVGDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraGatherStatisticsDisplayProperties, TVGDisplayProperties)
 public:
  using TVGDisplayProperties::TVGDisplayProperties;
};
// Shown for TOraGenerator.
class TOraGeneratorDisplayProperties : public TMetaGeneratorDisplayProperties {
 public:
  // The generator keeps the framework's images and behaviour, and only its captions are replaced.
  // Code that looks for the generic generator's type name will therefore not necessarily match
  // this class.
  struct TClassMethods : TMetaGeneratorDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraGeneratorDisplayProperties, TMetaGeneratorDisplayProperties)
 public:
  using TMetaGeneratorDisplayProperties::TMetaGeneratorDisplayProperties;
};
// Shown for TOraGenerators.
class TOraGeneratorsDisplayProperties : public TMetaGeneratorsDisplayProperties {
 public:
  // Pairs with TOraGeneratorDisplayProperties; the captions of object and list are given
  // separately, so a change of wording has to be made in both.
  struct TClassMethods : TMetaGeneratorsDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraGeneratorsDisplayProperties, TMetaGeneratorsDisplayProperties)
 public:
  using TMetaGeneratorsDisplayProperties::TMetaGeneratorsDisplayProperties;
};
// Shown for TOraGrantedRoles.
class TOraGrantedRolesDisplayProperties : public TMetaRolesDisplayProperties {
 public:
  // A caption of its own for this role list, which otherwise behaves as a generic one. The roles
  // in it are shown through TOraRoleDisplayProperties, so showing system roles is decided there,
  // object by object, and not in this class.
  struct TClassMethods : TMetaRolesDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraGrantedRolesDisplayProperties, TMetaRolesDisplayProperties)
 public:
  using TMetaRolesDisplayProperties::TMetaRolesDisplayProperties;
};
// Shown for TOraIndex.
class TOraIndexDisplayProperties : public TMetaIndexDisplayProperties {
 public:
  struct TClassMethods : TMetaIndexDisplayProperties::TClassMethods {
    // Names and images remain those of the generic index; only the tree behaviour changes.
    // Returning false here would tell the tree that indexes have no child lists, even where the
    // objects hold some.
    bool IsContainer() const override { return true; }
  };
  VG_DISPLAY_PROPERTIES(TOraIndexDisplayProperties, TMetaIndexDisplayProperties)
 public:
  using TMetaIndexDisplayProperties::TMetaIndexDisplayProperties;
};
// Shown for TOraJavaSource.
class TOraJavaSourceDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  // A plain object base offers no Java-specific answers, so both names and the images have to be
  // supplied here.
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraJavaSourceDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraJavaSources.
class TOraJavaSourcesDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  // Independent of the single source class above; the image of a list entry comes from this
  // struct's GetImageIndex when it is asked with ikListItem.
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraJavaSourcesDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};
// Shown for TOraJob.
class TOraJobDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    // Per the names' usual order this is the English caption, "Job", whatever language file is
    // loaded, so it can be compared where GetLocalizedTypeName cannot.
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraJobDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraJobs.
class TOraJobsDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  // Extends the list base, so list-wide defaults apply to jobs, with captions and images replaced.
  // Nothing set on TOraJobDisplayProperties carries over.
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraJobsDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};
// Shown for TOraLibraries.
class TOraLibrariesDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  // This list takes its defaults from the single-object base, so an answer added to
  // TMetaObjectListDisplayProperties does not reach it.
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    // Answers the list-entry selector itself: asked with ikListItem it returns 221, the image for
    // one library. With the single-object base beneath it, that case has to be kept here when the
    // method is edited.
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraLibrariesDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraLibrary.
class TOraLibraryDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  // Shares its direct base with TOraLibrariesDisplayProperties, but neither derives from the
  // other. The two are told apart solely by the answers below, so their captions and images have
  // to be kept distinct by hand.
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraLibraryDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraLongOperation.
class TOraLongOperationDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  // Takes its defaults from the object list base, like the list class that follows. What is not
  // overridden here, flags included, is therefore answered as for a list.
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraLongOperationDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};
// Shown for TOraLongOperations.
class TOraLongOpsDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  // A sibling of TOraLongOperationDisplayProperties with the same direct base and the same set of
  // overrides. A default shared by both belongs in neither of them; it has to be repeated, or a
  // common base put between.
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraLongOpsDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};
// Shown for TOraMethod.
class TOraMethodDisplayProperties : public TMetaFunctionDisplayProperties {
 public:
  // Object type methods are presented as functions: images and flags come from
  // TMetaFunctionDisplayProperties and only the captions differ. A change to the function images
  // shows here as well.
  struct TClassMethods : TMetaFunctionDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraMethodDisplayProperties, TMetaFunctionDisplayProperties)
 public:
  using TMetaFunctionDisplayProperties::TMetaFunctionDisplayProperties;
};
// Shown for TOraMethods.
class TOraMethodsDisplayProperties : public TMetaFunctionsDisplayProperties {
 public:
  // The list side of the same arrangement, on the Functions base, with the captions replaced and
  // the rest inherited.
  struct TClassMethods : TMetaFunctionsDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraMethodsDisplayProperties, TMetaFunctionsDisplayProperties)
 public:
  using TMetaFunctionsDisplayProperties::TMetaFunctionsDisplayProperties;
};
// Shown for TOraObjTypeBodies.
class TOraObjTypeBodiesDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  // Bodies have a list class apart from that of the types, and neither extends the other, so the
  // body list can carry its own captions and images without affecting the type list.
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraObjTypeBodiesDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};
// Shown for TOraObjTypeBody.
class TOraObjTypeBodyDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  // Does not derive from TOraObjTypeDisplayProperties and so does not pick up its IsContainer
  // override; only the type itself is marked as a container, while a body keeps the generic
  // object's answer.
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraObjTypeBodyDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraObjType.
class TOraObjTypeDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
    // Object types are the one kind here that replaces the names, the images and this flag
    // together. The other containers sit on a specialized base and take their names and images
    // from it.
    bool IsContainer() const override { return true; }
  };
  VG_DISPLAY_PROPERTIES(TOraObjTypeDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraObjTypes.
class TOraObjTypesDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  // The container flag above concerns one type, not this list, whose answer to IsContainer is the
  // one inherited from the object list base.
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraObjTypesDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};
// Shown for TOraPackage.
class TOraPackageDisplayProperties : public TMetaPackageDisplayProperties {
 public:
  struct TClassMethods : TMetaPackageDisplayProperties::TClassMethods {
    // Marks packages as containers and leaves captions and images to the generic package class, so
    // renaming packages in the GUI is done in the framework and not here.
    bool IsContainer() const override { return true; }
  };
  VG_DISPLAY_PROPERTIES(TOraPackageDisplayProperties, TMetaPackageDisplayProperties)
 public:
  using TMetaPackageDisplayProperties::TMetaPackageDisplayProperties;
};
// Shown for TOraPackageMethod.
class TOraPackageMethodDisplayProperties : public TMetaFunctionDisplayProperties {
 public:
  // Repeats the arrangement of TOraMethodDisplayProperties without deriving from it: both extend
  // the function class. That lets package methods and type methods be captioned apart, but a
  // shared change has to be made twice.
  struct TClassMethods : TMetaFunctionDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraPackageMethodDisplayProperties, TMetaFunctionDisplayProperties)
 public:
  using TMetaFunctionDisplayProperties::TMetaFunctionDisplayProperties;
};
// Shown for TOraPackageMethods.
class TOraPackageMethodsDisplayProperties : public TMetaFunctionsDisplayProperties {
 public:
  // Like its single counterpart, independent of the object type's method list, with which it has
  // only the Functions base in common.
  struct TClassMethods : TMetaFunctionsDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraPackageMethodsDisplayProperties, TMetaFunctionsDisplayProperties)
 public:
  using TMetaFunctionsDisplayProperties::TMetaFunctionsDisplayProperties;
};
// Shown for TOraPartKeyColumn.
class TOraPartKeyColumnDisplayProperties : public TMetaFieldDisplayProperties {
 public:
  // A key column is shown as a field with another caption, so it inherits the field images.
  // TOraSubpartKeyColumnDisplayProperties further down is built the same way and stands on its
  // own.
  struct TClassMethods : TMetaFieldDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraPartKeyColumnDisplayProperties, TMetaFieldDisplayProperties)
 public:
  using TMetaFieldDisplayProperties::TMetaFieldDisplayProperties;
};
// Shown for TOraPartKeyColumns.
class TOraPartKeyColumnsDisplayProperties : public TMetaFieldsDisplayProperties {
 public:
  // Separate from the subpartition key list, so the two lists can be told apart by caption
  // although both inherit the same images.
  struct TClassMethods : TMetaFieldsDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraPartKeyColumnsDisplayProperties, TMetaFieldsDisplayProperties)
 public:
  using TMetaFieldsDisplayProperties::TMetaFieldsDisplayProperties;
};
// Shown for TOraProcess.
class TOraProcessDisplayProperties : public TMetaProcessDisplayProperties {
 public:
  struct TClassMethods : TMetaProcessDisplayProperties::TClassMethods {
    // Only the text shown to the user is replaced. GetTypeName is left alone on purpose of the
    // split: code that identifies the kind by its type name goes on matching the framework's
    // value. Overriding that one as well would break such matches.
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraProcessDisplayProperties, TMetaProcessDisplayProperties)
 public:
  using TMetaProcessDisplayProperties::TMetaProcessDisplayProperties;
};
// Shown for TOraProcesses.
class TOraProcessesDisplayProperties : public TMetaProcessesDisplayProperties {
 public:
  struct TClassMethods : TMetaProcessesDisplayProperties::TClassMethods {
    // The same split for the list. Keep it paired with the single class, or a session and the list
    // it stands in would be captioned with different words.
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraProcessesDisplayProperties, TMetaProcessesDisplayProperties)
 public:
  using TMetaProcessesDisplayProperties::TMetaProcessesDisplayProperties;
};
// Shown for TOraPublicDatabaseLink.
class TOraPublicDatabaseLinkDisplayProperties : public TOraDatabaseLinkDisplayProperties {
 public:
  // Extends the ordinary link's struct, not the generic object's, so a public link inherits later
  // additions made for links. All three methods have to be overridden here, since any left out
  // would fall back to the private link's caption or image.
  struct TClassMethods : TOraDatabaseLinkDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraPublicDatabaseLinkDisplayProperties, TOraDatabaseLinkDisplayProperties)
 public:
  using TOraDatabaseLinkDisplayProperties::TOraDatabaseLinkDisplayProperties;
};
// Shown for TOraPublicDatabaseLinks.
class TOraPublicDatabaseLinksDisplayProperties : public TOraDatabaseLinksDisplayProperties {
 public:
  // Mirrors that on the list side. Both the outer class and this struct go through
  // TOraDatabaseLinksDisplayProperties; moving just one of them would break the parallel between
  // the two chains.
  struct TClassMethods : TOraDatabaseLinksDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraPublicDatabaseLinksDisplayProperties, TOraDatabaseLinksDisplayProperties)
 public:
  using TOraDatabaseLinksDisplayProperties::TOraDatabaseLinksDisplayProperties;
};
// Shown for TOraQueue.
class TOraQueueDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  // Queues and queue tables are two independent kinds with equal sets of overrides; neither falls
  // back to the other when a method is dropped, only to the generic object.
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraQueueDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraQueueTable.
class TOraQueueTableDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  // Based on the plain object class and not on a table class, so behaviour added for tables does
  // not apply to queue tables.
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraQueueTableDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraQueueTables.
class TOraQueueTablesDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  // Holds its own image for a list entry, separate from the one the queue table class returns for
  // the object itself.
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraQueueTablesDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};
// Shown for TOraQueues.
class TOraQueuesDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  // Goes with TOraQueueDisplayProperties, but nothing in the code ties the two together; captions
  // and images must be kept matching by hand.
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraQueuesDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};
// Shown for TOraQuota.
class TOraQuotaDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  // Every answer that identifies a quota is given here, as the plain object base knows nothing
  // specific about it.
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraQuotaDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraTablespaceQuotaPseudoList, TOraQuotas.
class TOraQuotasDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  // Serves two list classes at once, so a caption or image changed here changes for both. Its
  // defaults come from the single-object base, and an answer added to the object list base would
  // have to be repeated here.
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraQuotasDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraRole, TOraRoleGranteeRole, TOraGrantedRole.
class TOraRoleDisplayProperties : public TMetaRoleDisplayProperties {
 public:
  // With no TClassMethods declared here, names and images asked through ClassRef() resolve to
  // those inherited from TMetaRoleDisplayProperties.
  VG_DISPLAY_PROPERTIES(TOraRoleDisplayProperties, TMetaRoleDisplayProperties)
 public:
  using TMetaRoleDisplayProperties::TMetaRoleDisplayProperties;
  // An instance method, unlike IsContainer: it is not const, sits outside TClassMethods and needs
  // a descriptor object to be called on. As three role classes share this descriptor, the answer
  // holds for each of them, granted roles included.
  bool AlwaysShowSystemObjects() override { return true; }
};
// Shown for TOraRoleGranteeRoles.
class TOraRoleGranteeRolesDisplayProperties : public TMetaRolesDisplayProperties {
 public:
  // Another captioned role list beside TOraGrantedRolesDisplayProperties. The two extend the
  // generic one separately, so their captions differ while their images come from the same source.
  struct TClassMethods : TMetaRolesDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraRoleGranteeRolesDisplayProperties, TMetaRolesDisplayProperties)
 public:
  using TMetaRolesDisplayProperties::TMetaRolesDisplayProperties;
};
// Shown for TOraRoleGranteeUsers.
class TOraRoleGranteeUsersDisplayProperties : public TMetaUsersDisplayProperties {
 public:
  // Extends the Users base because its entries are users, which gives it the user list images
  // rather than the role ones.
  struct TClassMethods : TMetaUsersDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraRoleGranteeUsersDisplayProperties, TMetaUsersDisplayProperties)
 public:
  using TMetaUsersDisplayProperties::TMetaUsersDisplayProperties;
};
// Shown for TOraSchemaTrigger.
class TOraSchemaTriggerDisplayProperties : public TOraTriggerCustomDisplayProperties {
 public:
  // Reaches the generic trigger through the custom class, like the database and view triggers, so
  // whatever is put into that class applies here too.
  struct TClassMethods : TOraTriggerCustomDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraSchemaTriggerDisplayProperties, TOraTriggerCustomDisplayProperties)
 public:
  using TOraTriggerCustomDisplayProperties::TOraTriggerCustomDisplayProperties;
};
// Shown for TOraSchemaTriggers.
class TOraSchemaTriggersDisplayProperties : public TMetaCustomTriggersDisplayProperties {
 public:
  // Overrides both names, as the database trigger list does; the view trigger list at the end
  // replaces just one.
  struct TClassMethods : TMetaCustomTriggersDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraSchemaTriggersDisplayProperties, TMetaCustomTriggersDisplayProperties)
 public:
  using TMetaCustomTriggersDisplayProperties::TMetaCustomTriggersDisplayProperties;
};
// Shown for TOraSegment.
class TOraSegmentDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    // Another of the swapped kinds: the text can differ between users with different language
    // files, so it is fit for display and not for comparison or storage.
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraSegmentDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraSegments.
class TOraSegmentsDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    // Keep the order of the two names equal to that of TOraSegmentDisplayProperties, so that
    // callers can treat a segment and its list the same way.
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraSegmentsDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};
// Shown for TOraSubpartKeyColumn.
class TOraSubpartKeyColumnDisplayProperties : public TMetaFieldDisplayProperties {
 public:
  // Has no tie to the partition key column class beyond the shared field base; a caption or flag
  // changed there has to be repeated here.
  struct TClassMethods : TMetaFieldDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraSubpartKeyColumnDisplayProperties, TMetaFieldDisplayProperties)
 public:
  using TMetaFieldDisplayProperties::TMetaFieldDisplayProperties;
};
// Shown for TOraSubpartKeyColumns.
class TOraSubpartKeyColumnsDisplayProperties : public TMetaFieldsDisplayProperties {
 public:
  // Completes the set of four key column classes, each of which replaces the captions and keeps
  // the images of its field or field list base.
  struct TClassMethods : TMetaFieldsDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraSubpartKeyColumnsDisplayProperties, TMetaFieldsDisplayProperties)
 public:
  using TMetaFieldsDisplayProperties::TMetaFieldsDisplayProperties;
};
// Shown for TOraSystemPrivilege.
class TOraSystemPrivilegeDisplayProperties : public TMetaPermissionDisplayProperties {
 public:
  // A system privilege is shown as a permission under another caption. Only the class-level names
  // live here; the visibility rule is asked of an instance and so stands in the outer class below.
  struct TClassMethods : TMetaPermissionDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraSystemPrivilegeDisplayProperties, TMetaPermissionDisplayProperties)
 public:
  using TMetaPermissionDisplayProperties::TMetaPermissionDisplayProperties;
  // Matches the override for roles but is written out separately, as the permission and role
  // classes have no Oracle base in common here. Without it the framework's inherited answer would
  // decide whether privileges stay in view.
  bool AlwaysShowSystemObjects() override { return true; }
};
// Shown for TOraTriggerColumn.
class TOraTriggerColumnDisplayProperties : public TMetaObjectDisplayProperties {
 public:
  // Based on the plain object class and not on the field class, so unlike the key columns it
  // inherits no field images and has to supply its own.
  struct TClassMethods : TMetaObjectDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraTriggerColumnDisplayProperties, TMetaObjectDisplayProperties)
 public:
  using TMetaObjectDisplayProperties::TMetaObjectDisplayProperties;
};
// Shown for TOraTriggerColumns.
class TOraTriggerColumnsDisplayProperties : public TMetaObjectListDisplayProperties {
 public:
  // Likewise built on the generic object list and not on the field list, which is why it needs its
  // own GetImageIndex.
  struct TClassMethods : TMetaObjectListDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
    int GetImageIndex(int kind) const override;
  };
  VG_DISPLAY_PROPERTIES(TOraTriggerColumnsDisplayProperties, TMetaObjectListDisplayProperties)
 public:
  using TMetaObjectListDisplayProperties::TMetaObjectListDisplayProperties;
};
// Shown for TOraUser.
class TOraUserDisplayProperties : public TMetaUserDisplayProperties {
 public:
  struct TClassMethods : TMetaUserDisplayProperties::TClassMethods {
    // Users keep the framework's captions and images, and this flag is all that Oracle adds. It
    // holds for every user, since the class operations have no user object to look at.
    bool IsContainer() const override { return true; }
  };
  VG_DISPLAY_PROPERTIES(TOraUserDisplayProperties, TMetaUserDisplayProperties)
 public:
  using TMetaUserDisplayProperties::TMetaUserDisplayProperties;
};
// Shown for TOraViewTrigger.
class TOraViewTriggerDisplayProperties : public TOraTriggerCustomDisplayProperties {
 public:
  // The third class on the custom trigger base, differing from the database and schema triggers by
  // its captions alone.
  struct TClassMethods : TOraTriggerCustomDisplayProperties::TClassMethods {
    QString GetTypeName() const override;
    QString GetLocalizedTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraViewTriggerDisplayProperties, TOraTriggerCustomDisplayProperties)
 public:
  using TOraTriggerCustomDisplayProperties::TOraTriggerCustomDisplayProperties;
};
// Shown for TOraViewTriggers.
class TOraViewTriggersDisplayProperties : public TMetaCustomTriggersDisplayProperties {
 public:
  struct TClassMethods : TMetaCustomTriggersDisplayProperties::TClassMethods {
    // The one class here that replaces the type name without the localized name.
    // GetLocalizedTypeName is answered by TMetaCustomTriggersDisplayProperties, so the text shown
    // to the user for this list is governed by the framework, and editing this method does not
    // change it.
    QString GetTypeName() const override;
  };
  VG_DISPLAY_PROPERTIES(TOraViewTriggersDisplayProperties, TMetaCustomTriggersDisplayProperties)
 public:
  using TMetaCustomTriggersDisplayProperties::TMetaCustomTriggersDisplayProperties;
};
