/*
 * Supplies the names and image numbers shown for kinds of Oracle objects, from clusters and
 * database links to queues, quotas and triggers. Each display class here has a nested
 * TClassMethods whose const methods keep no state, so they can be called in any order. A name is
 * either a fixed English text or the answer of LocalizeText for a key and an English text. An
 * image request passes five numbers to ImageOf, which picks one by the requested kind. A list
 * class with images repeats the own image of its single-object class as its item image, so the two
 * numbers must be changed together.
 */
#include "OraDisplayProperties.h"

#include "uLocalizer.h"

#include <array>

namespace {

// The image of each kind (own, create, edit, drop, list item); -1 for none.
int ImageOf(const std::array<int, 5>& images, int kind) {
  // The kind itself is the index, so ikObject has to be 0, ikListItem no higher than 4, and the
  // kinds in the order of the numbers. The range test runs before the cast, which keeps a negative
  // kind from becoming a huge size_t. With {174, 315, 316, 317, -1}, ikObject gives 174 and
  // ikListItem gives -1. A kind outside the range gives -1 too, so a caller cannot tell it from a
  // kind that has no image.
  return kind >= ikObject && kind <= ikListItem ? images[size_t(kind)] : -1;
}

}  // namespace

// This text is the same in every language, while GetLocalizedTypeName below asks LocalizeText, so
// the two answers may differ at run time and should not be compared with each other.
QString TOraClusterDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Cluster");
}

QString TOraClusterDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langCluster"), QStringLiteral("Cluster"));
}

int TOraClusterDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Write out all five numbers when changing such a list. A shorter one still compiles, but
  // std::array fills the rest with 0, and ImageOf would then hand out 0 as an image number instead
  // of -1 for none.
  return ImageOf({174, 315, 316, 317, -1}, kind);
}

QString TOraClusterFieldDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Cluster field");
}

// No key is looked up here, so the localized name equals GetTypeName whatever the language is.
// Translating it would take a key and a call to LocalizeText, as the cluster class above does.
QString TOraClusterFieldDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Cluster field");
}

QString TOraClusterFieldsDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Cluster fields");
}

QString TOraClusterFieldsDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Cluster fields");
}

QString TOraClusterIndexDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Cluster index");
}

// Fixed text as for the cluster fields: a change of the wording has to be made in GetTypeName as
// well to keep the two names equal.
QString TOraClusterIndexDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Cluster index");
}

QString TOraClusterIndexesDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Cluster indexes");
}

QString TOraClusterIndexesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Cluster indexes");
}

QString TOraClustersDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Clusters");
}

// The plural has a key of its own, langClusters, and is not built from the singular, because
// plural forms cannot be derived by a rule that holds in every language.
QString TOraClustersDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langClusters"), QStringLiteral("Clusters"));
}

int TOraClustersDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Create, edit and drop are -1, so the list as a whole offers an own image and an item image
  // only. The item image 174 is the first number of TOraClusterDisplayProperties: asking that
  // class for ikObject and this one for ikListItem gives the same picture.
  return ImageOf({175, -1, -1, -1, 174}, kind);
}

QString TOraCollectionDisplayProperties::TClassMethods::GetTypeName() const {
  return LocalizeText(QStringLiteral("langCollection"), QStringLiteral("Collection"));
}

QString TOraCollectionDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Collection");
}

int TOraCollectionDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // These are the same five numbers as in TOraObjTypeDisplayProperties, so a collection and an
  // object type cannot be told apart by their images.
  return ImageOf({65, 207, 208, 209, -1}, kind);
}

QString TOraCollectionsDisplayProperties::TClassMethods::GetTypeName() const {
  return LocalizeText(QStringLiteral("langCollections"), QStringLiteral("Collections"));
}

QString TOraCollectionsDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Collections");
}

int TOraCollectionsDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Equal to the numbers of TOraObjTypesDisplayProperties. Image 65 stands in four places, as the
  // own image of a collection and of a type and as the item image of both lists, so replacing it
  // means editing all four.
  return ImageOf({82, -1, -1, -1, 65}, kind);
}

QString TOraDatabaseLinkDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Database link");
}

QString TOraDatabaseLinkDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langDatabaseLink"), QStringLiteral("Database link"));
}

int TOraDatabaseLinkDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // TOraPublicDatabaseLinkDisplayProperties repeats these numbers; a new image for one kind of
  // link leaves the other unchanged unless both are edited.
  return ImageOf({164, 300, 301, 302, -1}, kind);
}

QString TOraDatabaseLinksDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Database links");
}

QString TOraDatabaseLinksDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langDatabaseLinks"), QStringLiteral("Database links"));
}

int TOraDatabaseLinksDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Image 164 is the own image of private and public links alike, so the items of both link lists
  // look the same.
  return ImageOf({165, -1, -1, -1, 164}, kind);
}

// The second word has a capital letter here, unlike "Schema trigger" and "View trigger" further
// down. Code that matches these names by exact text has to keep that difference.
QString TOraDatabaseTriggerDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Database Trigger");
}

QString TOraDatabaseTriggerDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langDatabaseTrigger"), QStringLiteral("Database Trigger"));
}

QString TOraDatabaseTriggersDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Database Triggers");
}

QString TOraDatabaseTriggersDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langDatabaseTriggers"), QStringLiteral("Database Triggers"));
}

QString TOraDirectoriesDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Directories");
}

QString TOraDirectoriesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langDirectories"), QStringLiteral("Directories"));
}

int TOraDirectoriesDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // For ikListItem this gives 168, the own image of a directory; for the list itself it gives 169.
  return ImageOf({169, -1, -1, -1, 168}, kind);
}

QString TOraDirectoryDisplayProperties::TClassMethods::GetTypeName() const {
  return LocalizeText(QStringLiteral("langDirectory"), QStringLiteral("Directory"));
}

QString TOraDirectoryDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Directory");
}

int TOraDirectoryDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // The first number must stay equal to the last one of TOraDirectoriesDisplayProperties above,
  // otherwise a directory changes its picture between the list and its own display.
  return ImageOf({168, 306, 307, 308, -1}, kind);
}

QString TOraFileDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("File");
}

QString TOraFileDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langFile"), QStringLiteral("File"));
}

int TOraFileDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // The three action images are consecutive, 195 to 197, in the order create, edit, drop. The -1
  // at the end says that a file has no items to show.
  return ImageOf({74, 195, 196, 197, -1}, kind);
}

QString TOraFilesDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Files");
}

QString TOraFilesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langFiles"), QStringLiteral("Files"));
}

int TOraFilesDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Traced for two kinds: ikListItem reads index 4 and gives 74, the own image of a file, while an
  // edit request reads index 2 and gives -1.
  return ImageOf({75, -1, -1, -1, 74}, kind);
}

QString TOraGatherStatisticsDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Gather statistics");
}

QString TOraGatherStatisticsDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langGatherStatistics"), QStringLiteral("Gather statistics"));
}

int TOraGatherStatisticsDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // The same number fills all five places, so every kind in the range gives 516. The list is still
  // needed in full, because a kind outside the range must go through ImageOf to give -1.
  return ImageOf({516, 516, 516, 516, 516}, kind);
}

// The class says Generator, but the name shown is "Sequence", and the key below is langSequence.
// Search for the sequence texts, not for the class name, when looking for where this name comes
// from.
QString TOraGeneratorDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Sequence");
}

QString TOraGeneratorDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langSequence"), QStringLiteral("Sequence"));
}

QString TOraGeneratorsDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Sequences");
}

// Both the key and the text speak of sequences, as in the singular class, so the two classes stay
// consistent for the user although their own names say Generators.
QString TOraGeneratorsDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langSequences"), QStringLiteral("Sequences"));
}

QString TOraGrantedRolesDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Granted roles");
}

// Returned without a lookup, so this name stays English in every language.
QString TOraGrantedRolesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Granted roles");
}

QString TOraJavaSourceDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Java source");
}

QString TOraJavaSourceDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langJavaSource"), QStringLiteral("Java source"));
}

int TOraJavaSourceDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // The own image 162 comes back as the item image of TOraJavaSourcesDisplayProperties; the action
  // images 297 to 299 are used by this class alone.
  return ImageOf({162, 297, 298, 299, -1}, kind);
}

QString TOraJavaSourcesDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Java sources");
}

QString TOraJavaSourcesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langJavaSources"), QStringLiteral("Java sources"));
}

int TOraJavaSourcesDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // The list's own image, 163, differs from its item image, 162, so the list and a single source
  // can be told apart on screen.
  return ImageOf({163, -1, -1, -1, 162}, kind);
}

QString TOraJobDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Job");
}

QString TOraJobDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langJob"), QStringLiteral("Job"));
}

int TOraJobDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // A job has a separate image for each action: create gives 227, edit 228 and drop 229.
  return ImageOf({87, 227, 228, 229, -1}, kind);
}

QString TOraJobsDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Jobs");
}

QString TOraJobsDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langJobs"), QStringLiteral("Jobs"));
}

int TOraJobsDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Item image 87 repeats the own image of a job; requests for create, edit or drop on the list
  // give -1, which callers must accept as no image.
  return ImageOf({88, -1, -1, -1, 87}, kind);
}

QString TOraLibrariesDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Libraries");
}

QString TOraLibrariesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langLibraries"), QStringLiteral("Libraries"));
}

int TOraLibrariesDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Unlike the lists above, this one has a create image, 24, which TOraQuotasDisplayProperties
  // uses as well. Edit and drop still give -1.
  return ImageOf({222, 24, -1, -1, 221}, kind);
}

QString TOraLibraryDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Library");
}

QString TOraLibraryDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langLibrary"), QStringLiteral("Library"));
}

int TOraLibraryDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Creating a library gives 392 here but 24 when the list class is asked, so the picture for the
  // same action depends on which of the two classes answers.
  return ImageOf({221, 392, 393, 394, -1}, kind);
}

QString TOraLongOperationDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Long operation");
}

QString TOraLongOperationDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langLongOperation"), QStringLiteral("Long operation"));
}

int TOraLongOperationDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // A single operation has an item image, 103, which the other single-object classes with action
  // images do not have. It has no create, edit or drop image.
  return ImageOf({268, -1, -1, -1, 103}, kind);
}

QString TOraLongOpsDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Long operations");
}

// The key spells out langLongOperations although the class name is shortened to LongOps; the key
// must match the localized texts, not the class.
QString TOraLongOpsDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langLongOperations"), QStringLiteral("Long operations"));
}

int TOraLongOpsDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // The chain goes one step deeper than for other lists: the item image 268 is the own image of a
  // long operation, whose own items in turn show 103.
  return ImageOf({269, -1, -1, -1, 268}, kind);
}

QString TOraMethodDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Method");
}

QString TOraMethodDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Method");
}

QString TOraMethodsDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Methods");
}

QString TOraMethodsDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Methods");
}

QString TOraObjTypeBodiesDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Type bodies");
}

QString TOraObjTypeBodiesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langTypeBodies"), QStringLiteral("Type bodies"));
}

int TOraObjTypeBodiesDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Type bodies have their own pair of images, 179 for the list and 166 for an item, apart from
  // the 82 and 65 used for the types themselves.
  return ImageOf({179, -1, -1, -1, 166}, kind);
}

QString TOraObjTypeBodyDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Type body");
}

QString TOraObjTypeBodyDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langTypeBodies"), QStringLiteral("Type body"));
}

int TOraObjTypeBodyDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Own image 166 is also the item image of the list class above, so the two change together.
  return ImageOf({166, 321, 322, 323, -1}, kind);
}

QString TOraObjTypeDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Type");
}

QString TOraObjTypeDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langType"), QStringLiteral("Type"));
}

int TOraObjTypeDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Shared with TOraCollectionDisplayProperties number for number; see there before changing one
  // of them.
  return ImageOf({65, 207, 208, 209, -1}, kind);
}

QString TOraObjTypesDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Types");
}

QString TOraObjTypesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langTypes"), QStringLiteral("Types"));
}

int TOraObjTypesDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // The list of types gives 82 for itself and 65 for an item, exactly as the list of collections
  // does.
  return ImageOf({82, -1, -1, -1, 65}, kind);
}

QString TOraPackageMethodDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Package method");
}

// Fixed English, as for the method classes above; only the word "Package" sets it apart from a
// method of an object type.
QString TOraPackageMethodDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Package method");
}

QString TOraPackageMethodsDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Package methods");
}

QString TOraPackageMethodsDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Package methods");
}

// The class name shortens the word to Part, but the text shown spells out "Partition"; the
// subpartition classes further down do the same.
QString TOraPartKeyColumnDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Partition key column");
}

QString TOraPartKeyColumnDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Partition key column");
}

QString TOraPartKeyColumnsDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Partition key columns");
}

QString TOraPartKeyColumnsDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Partition key columns");
}

// What the classes call a process is shown to the user as a session, so both the key and the text
// say Session.
QString TOraProcessDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langSession"), QStringLiteral("Session"));
}

QString TOraProcessesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langSessions"), QStringLiteral("Sessions"));
}

QString TOraPublicDatabaseLinkDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Public database link");
}

QString TOraPublicDatabaseLinkDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langPublicDatabaseLink"), QStringLiteral("Public database link"));
}

int TOraPublicDatabaseLinkDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // A public link has its own names but the images of TOraDatabaseLinkDisplayProperties, so only
  // the text tells the two kinds apart.
  return ImageOf({164, 300, 301, 302, -1}, kind);
}

QString TOraPublicDatabaseLinksDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Public database links");
}

QString TOraPublicDatabaseLinksDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langPublicDatabaseLinks"), QStringLiteral("Public database links"));
}

int TOraPublicDatabaseLinksDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Same numbers as the list of ordinary links: 165 for the list, 164 for an item.
  return ImageOf({165, -1, -1, -1, 164}, kind);
}

QString TOraQueueDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Queue");
}

QString TOraQueueDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langQueue"), QStringLiteral("Queue"));
}

int TOraQueueDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Queues and queue tables take neighbouring own images that are easy to mix up: 170 for a queue,
  // 171 for the list of queues, 172 for a queue table and 173 for the list of queue tables.
  return ImageOf({170, 309, 310, 311, -1}, kind);
}

QString TOraQueueTableDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Queue table");
}

QString TOraQueueTableDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langQueueTable"), QStringLiteral("Queue table"));
}

int TOraQueueTableDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  return ImageOf({172, 312, 313, 314, -1}, kind);
}

QString TOraQueueTablesDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Queue tables");
}

QString TOraQueueTablesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langQueueTables"), QStringLiteral("Queue tables"));
}

int TOraQueueTablesDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // The item image is 172, the queue table, and not 170, which is a queue.
  return ImageOf({173, -1, -1, -1, 172}, kind);
}

QString TOraQueuesDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Queues");
}

QString TOraQueuesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langQueues"), QStringLiteral("Queues"));
}

int TOraQueuesDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  return ImageOf({171, -1, -1, -1, 170}, kind);
}

QString TOraQuotaDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Quota");
}

QString TOraQuotaDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langQuota"), QStringLiteral("Quota"));
}

int TOraQuotaDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // The own image 223 reappears in the list class below; the create image here is 395, while the
  // list answers 24 for the same kind.
  return ImageOf({223, 395, 396, 397, -1}, kind);
}

QString TOraQuotasDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Quotas");
}

QString TOraQuotasDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Quotas");
}

int TOraQuotasDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // As in the list of libraries, only create has an action image, 24; edit and drop give -1.
  return ImageOf({224, 24, -1, -1, 223}, kind);
}

QString TOraRoleGranteeRolesDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Grantee roles");
}

QString TOraRoleGranteeRolesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Grantee roles");
}

// The roles class above and this one both describe who holds a role, so the last word, "roles" or
// "users", is all that separates the two names.
QString TOraRoleGranteeUsersDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Grantee users");
}

QString TOraRoleGranteeUsersDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Grantee users");
}

QString TOraSchemaTriggerDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Schema trigger");
}

QString TOraSchemaTriggerDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langSchemaTrigger"), QStringLiteral("Schema trigger"));
}

QString TOraSchemaTriggersDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Schema triggers");
}

QString TOraSchemaTriggersDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langSchemaTriggers"), QStringLiteral("Schema triggers"));
}

QString TOraSegmentDisplayProperties::TClassMethods::GetTypeName() const {
  return LocalizeText(QStringLiteral("langSegment"), QStringLiteral("Segment"));
}

QString TOraSegmentDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Segment");
}

int TOraSegmentDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // ikObject gives 242, and the list class below must keep that number in its last place.
  return ImageOf({242, 431, 432, 433, -1}, kind);
}

QString TOraSegmentsDisplayProperties::TClassMethods::GetTypeName() const {
  return LocalizeText(QStringLiteral("langSegments"), QStringLiteral("Segments"));
}

QString TOraSegmentsDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Segments");
}

int TOraSegmentsDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // The list shows 243 for itself and 242 for each segment, with -1 for the three actions.
  return ImageOf({243, -1, -1, -1, 242}, kind);
}

QString TOraSubpartKeyColumnDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Subpartition key column");
}

QString TOraSubpartKeyColumnDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Subpartition key column");
}

QString TOraSubpartKeyColumnsDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Subpartition key columns");
}

QString TOraSubpartKeyColumnsDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Subpartition key columns");
}

QString TOraSystemPrivilegeDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("System privilege");
}

QString TOraSystemPrivilegeDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langSystemPrivilege"), QStringLiteral("System privilege"));
}

QString TOraTriggerColumnDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Trigger column");
}

QString TOraTriggerColumnDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Trigger column");
}

int TOraTriggerColumnDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // A trigger column has low image numbers for its actions, 66 to 68. They sit right after 65, the
  // image of a collection and a type, so an index shifted by one would show a wrong but valid
  // picture.
  return ImageOf({7, 66, 67, 68, -1}, kind);
}

QString TOraTriggerColumnsDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Trigger columns");
}

QString TOraTriggerColumnsDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return QStringLiteral("Trigger columns");
}

int TOraTriggerColumnsDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  // Item image 7 repeats the own image of a trigger column, and 39 stands for the list.
  return ImageOf({39, -1, -1, -1, 7}, kind);
}

QString TOraViewTriggerDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("View trigger");
}

// The key langViewTrigger is separate from langSchemaTrigger and langDatabaseTrigger, so each kind
// of trigger is translated as a whole phrase and not put together from words.
QString TOraViewTriggerDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langViewTrigger"), QStringLiteral("View trigger"));
}

QString TOraViewTriggersDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("View triggers");
}
