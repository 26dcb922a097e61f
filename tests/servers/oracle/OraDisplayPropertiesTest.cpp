// How the Oracle kinds are shown: type names, localized type names (no language file here, so each
// is its English default), images of each kind, and the flags of containers and of system objects
// that stay visible; and the classes that name their display properties.

#include "OraDisplayProperties.h"
#include "OraObjects.h"
#include "OraPartitions.h"
#include "OraTestScene.h"

namespace {

struct TShown {
  TVGDisplayPropertiesClass Display;
  const char* TypeName;
  const char* LocalizedTypeName;
  std::array<int, 5> Images;  // own, create, edit, drop, list item
};

}  // namespace

TEST(OraDisplayProperties, NamesAndImagesOfEachKind) {
  const TShown cases[] = {
      {TOraClusterDisplayProperties::ClassRef(), "Cluster", "Cluster", {174, 315, 316, 317, -1}},
      {TOraClustersDisplayProperties::ClassRef(), "Clusters", "Clusters", {175, -1, -1, -1, 174}},
      // Named the other way round: the type name is the localized one.
      {TOraCollectionDisplayProperties::ClassRef(), "Collection", "Collection", {65, 207, 208, 209, -1}},
      {TOraDirectoryDisplayProperties::ClassRef(), "Directory", "Directory", {168, 306, 307, 308, -1}},
      {TOraSegmentsDisplayProperties::ClassRef(), "Segments", "Segments", {243, -1, -1, -1, 242}},
      {TOraFileDisplayProperties::ClassRef(), "File", "File", {74, 195, 196, 197, -1}},
      {TOraGatherStatisticsDisplayProperties::ClassRef(), "Gather statistics", "Gather statistics",
       {516, 516, 516, 516, 516}},
      // Derived from the object base: 24 for its create command, and a library's image for an item.
      {TOraLibrariesDisplayProperties::ClassRef(), "Libraries", "Libraries", {222, 24, -1, -1, 221}},
      {TOraQuotasDisplayProperties::ClassRef(), "Quotas", "Quotas", {224, 24, -1, -1, 223}},
      // A single long operation on the list base.
      {TOraLongOperationDisplayProperties::ClassRef(), "Long operation", "Long operation", {268, -1, -1, -1, 103}},
      // Its key is the list's ("langTypeBodies"); its own text is the default.
      {TOraObjTypeBodyDisplayProperties::ClassRef(), "Type body", "Type body", {166, 321, 322, 323, -1}},
      {TOraPublicDatabaseLinkDisplayProperties::ClassRef(), "Public database link", "Public database link",
       {164, 300, 301, 302, -1}},
      {TOraTriggerColumnsDisplayProperties::ClassRef(), "Trigger columns", "Trigger columns", {39, -1, -1, -1, 7}},
  };
  for (const TShown& c : cases) {
    SCOPED_TRACE(c.TypeName);
    EXPECT_EQ(c.Display->GetTypeName(), QLatin1String(c.TypeName));
    EXPECT_EQ(c.Display->GetLocalizedTypeName(), QLatin1String(c.LocalizedTypeName));
    for (int kind = ikObject; kind <= ikListItem; ++kind)
      EXPECT_EQ(c.Display->GetImageIndex(kind), c.Images[size_t(kind)]) << "kind " << kind;
  }
  // The sessions keep the framework's type names and localize as sessions.
  EXPECT_EQ(TOraProcessDisplayProperties::ClassRef()->GetTypeName(), "Process");
  EXPECT_EQ(TOraProcessDisplayProperties::ClassRef()->GetLocalizedTypeName(), "Session");
  EXPECT_EQ(TOraProcessesDisplayProperties::ClassRef()->GetLocalizedTypeName(), "Sessions");
  // Inherited names and images where the kind has none of its own.
  EXPECT_EQ(TOraViewTriggersDisplayProperties::ClassRef()->GetTypeName(), "View triggers");
  EXPECT_EQ(TOraIndexDisplayProperties::ClassRef()->GetImageIndex(ikObject),
            TMetaIndexDisplayProperties::ClassRef()->GetImageIndex(ikObject));
}

TEST(OraDisplayProperties, ContainersSystemObjectsAndTheAddNewCaption) {
  for (TVGDisplayPropertiesClass container :
       {TOraIndexDisplayProperties::ClassRef(), TOraObjTypeDisplayProperties::ClassRef(),
        TOraPackageDisplayProperties::ClassRef(), TOraUserDisplayProperties::ClassRef(),
        TOraCommonPartitionDisplayProperties::ClassRef()})
    EXPECT_TRUE(container->IsContainer()) << container.ClassName().toStdString();
  EXPECT_FALSE(TOraJobDisplayProperties::ClassRef()->IsContainer());
  EXPECT_TRUE(TOraFileDisplayProperties::ClassRef()->UseAddNewCaption());
  EXPECT_FALSE(TOraFilesDisplayProperties::ClassRef()->UseAddNewCaption());
  TOraRoleDisplayProperties role(nullptr);
  EXPECT_TRUE(role.AlwaysShowSystemObjects());
  TOraSystemPrivilegeDisplayProperties privilege(nullptr);
  EXPECT_TRUE(privilege.AlwaysShowSystemObjects());
  TOraJobDisplayProperties job(nullptr);
  EXPECT_FALSE(job.AlwaysShowSystemObjects());
}

// The kinds name their display properties: the type names and images the tree shows for them.
TEST(OraDisplayProperties, TheKindsNameTheirDisplayProperties) {
  const std::pair<TVGObjectClass, const char*> cases[] = {
      {TOraJob::ClassRef(), "Job"},
      {TOraJobs::ClassRef(), "Jobs"},
      {TOraGenerator::ClassRef(), "Sequence"},
      {TOraDatabaseLink::ClassRef(), "Database link"},
      {TOraPublicDatabaseLinks::ClassRef(), "Public database links"},
      {TOraLibraries::ClassRef(), "Libraries"},
      {TOraDatabaseTrigger::ClassRef(), "Database Trigger"},
      {TOraSchemaTrigger::ClassRef(), "Schema trigger"},
      {TOraClusterField::ClassRef(), "Cluster field"},
      {TOraQueueTable::ClassRef(), "Queue table"},
      {TOraClusterIndex::ClassRef(), "Cluster index"},
      {TOraViewTrigger::ClassRef(), "View trigger"},
      {TOraTriggerColumn::ClassRef(), "Trigger column"},
      {TOraPartKeyColumns::ClassRef(), "Partition key columns"},
      {TOraSubpartKeyColumn::ClassRef(), "Subpartition key column"},
  };
  for (const auto& [cls, name] : cases) {
    EXPECT_EQ(cls->GetTypeName(), QLatin1String(name)) << cls.ClassName().toStdString();
    EXPECT_EQ(cls->GetLocalizedTypeName(), QLatin1String(name)) << cls.ClassName().toStdString();
  }
  EXPECT_EQ(TOraLibraries::ClassRef()->GetClassImageIndex(ikListItem), 221);
  EXPECT_EQ(TOraJob::ClassRef()->GetClassImageIndex(ikObject), 87);
  // Indexes and partitions (subpartitions too) show their child lists.
  EXPECT_TRUE(TOraIndex::ClassRef()->GetDisplayPropertiesClass() == TOraIndexDisplayProperties::ClassRef());
  EXPECT_TRUE(TOraViewTriggers::ClassRef()->GetDisplayPropertiesClass() ==
              TOraViewTriggersDisplayProperties::ClassRef());
  for (TVGObjectClass cls : {TOraTablePartition::ClassRef(), TOraIndexSubpartition::ClassRef()})
    EXPECT_TRUE(cls->GetDisplayPropertiesClass() == TOraCommonPartitionDisplayProperties::ClassRef())
        << cls.ClassName().toStdString();
}
