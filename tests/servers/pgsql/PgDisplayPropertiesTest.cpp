// Captions, images and display flags of the PostgreSQL object kinds.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "PgDisplayProperties.h"

namespace {

// Checks the display classes of the PostgreSQL object kinds against fixed captions, image numbers
// and flags. The class-wide answers are asked through ClassRef(), while AlwaysShowSystemObjects is
// asked of local objects built on nullptr. No database is opened, so these tests need no
// PostgreSQL test server.
TEST(PgDisplayProperties, CaptionsWithoutALanguageFileAreTheTexts) {
  const struct {
    TVGDisplayPropertiesClass cls;
    const char* caption;
  } cases[] = {
      {TPgEnumTypeDisplayProperties::ClassRef(), "Enum type"},
      {TPgEnumTypesDisplayProperties::ClassRef(), "Enum types"},
      {TPgRangeTypesDisplayProperties::ClassRef(), "Range types"},
      {TPgComplexTypeDisplayProperties::ClassRef(), "Composite type"},
      {TPgTriggerColumnsDisplayProperties::ClassRef(), "Fields to update"},
      {TPgUserMappingsDisplayProperties::ClassRef(), "User mappings"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.cls->GetTypeName(), QString::fromLatin1(c.caption));
    // With no language file loaded the localized name falls back to the built-in text, so one
    // expected caption serves both getters.
    EXPECT_EQ(c.cls->GetLocalizedTypeName(), QString::fromLatin1(c.caption));
  }
}

TEST(PgDisplayProperties, ImagesAndFlags) {
  // A role draws as a user.
  for (int kind = ikObject; kind <= ikListItem; ++kind)
    EXPECT_EQ(TPgRoleDisplayProperties::ClassRef()->GetImageIndex(kind),
              TMetaUserDisplayProperties::ClassRef()->GetImageIndex(kind))
        << kind;
  EXPECT_EQ(TPgEnumTypeDisplayProperties::ClassRef()->GetImageIndex(ikDropCommand), 522);
  // The image depends on the kind asked for: this class gives 271 as an object and 270 as a list
  // item, so each kind needs its own check.
  EXPECT_EQ(TPgEnumTypesDisplayProperties::ClassRef()->GetImageIndex(ikObject), 271);
  EXPECT_EQ(TPgEnumTypesDisplayProperties::ClassRef()->GetImageIndex(ikListItem), 270);
  EXPECT_EQ(TPgExtensionDisplayProperties::ClassRef()->GetImageIndex(ikEditCommand), 260);
  EXPECT_EQ(TPgPartitionsDisplayProperties::ClassRef()->GetImageIndex(ikListItem), 333);
  // The create image is compared with the general partitions class instead of a number, so the two
  // must stay equal even if the image itself changes.
  EXPECT_EQ(TPgPartitionsDisplayProperties::ClassRef()->GetImageIndex(ikCreateCommand),
            TMetaPartitionsDisplayProperties::ClassRef()->GetImageIndex(ikCreateCommand));

  EXPECT_TRUE(TPgRoleDisplayProperties::ClassRef()->IsContainer());
  EXPECT_TRUE(TPgDomainDisplayProperties::ClassRef()->IsContainer());
  EXPECT_FALSE(TPgRangeTypeDisplayProperties::ClassRef()->IsContainer());
  EXPECT_TRUE(TPgRuleDisplayProperties::ClassRef()->IsTableBound());
  EXPECT_TRUE(TPgRLSPolicyDisplayProperties::ClassRef()->IsTableBound());
  EXPECT_TRUE(TPgExtensionDisplayProperties::ClassRef()->UseAddNewCaption());
  EXPECT_FALSE(TPgExtensionsDisplayProperties::ClassRef()->UseAddNewCaption());

  // System roles and collations stay visible when system objects are hidden.
  TPgRoleDisplayProperties role(nullptr);
  TPgCollationDisplayProperties collation(nullptr);
  TPgUserDisplayProperties user(nullptr);
  EXPECT_TRUE(role.AlwaysShowSystemObjects());
  EXPECT_TRUE(collation.AlwaysShowSystemObjects());
  // A role shares its images with a user but not this flag, so the two must not be merged into one
  // class.
  EXPECT_FALSE(user.AlwaysShowSystemObjects());
}

}  // namespace
