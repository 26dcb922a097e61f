// The display properties of the metadata classes: type names, localized type names, images, the
// colours and font styles of object states, and the item images that follow the current server
// kind.

#include "DBACoreEngine.h"
#include "MetaDisplayProperties.h"
#include "QLocalSource.h"
#include "TestServerKind.h"
#include "uException.h"
#include "uLocalizer.h"

#include <QFile>
#include <QTemporaryDir>

#include <set>

#include <gtest/gtest.h>

namespace {

// One row of the image table: a display properties class and the image index expected for each
// kind, where -1 means that the kind has no image.
struct TImageCase {
  TVGDisplayPropertiesClass cls;
  int images[6];  // kinds 0 to 5
};

// The images are asked of the class itself, so no metadata object is created. In the TMetaTables
// row kind 0 gives the list's own image, 35, and kind 4 gives 3, which is also kind 0 of the
// TMetaTable row.
TEST(MetaDisplayProperties, ImagesOfTheKindsThatDifferFromThePlainPattern) {
  // Write all six numbers in each row. A shorter row still compiles, but C++ fills the rest with
  // 0, so the test would then expect image 0 where -1 was meant.
  const TImageCase cases[] = {
      {TMetaObjectDisplayProperties::ClassRef(), {103, 24, -1, -1, -1, -1}},
      {TMetaObjectListDisplayProperties::ClassRef(), {62, -1, -1, -1, 103, -1}},
      {TMetaTableDisplayProperties::ClassRef(), {3, 13, 124, 125, -1, -1}},
      {TMetaTablesDisplayProperties::ClassRef(), {35, -1, -1, -1, 3, -1}},
      {TMetaDatabaseDisplayProperties::ClassRef(), {1, 3, 77, 76, -1, -1}},
      {TMetaMaterializedViewDisplayProperties::ClassRef(), {134, 146, 147, 148, -1, -1}},
      {TMetaQueryDisplayProperties::ClassRef(), {10, 7, 138, 27, -1, -1}},
      {TMetaProcessDisplayProperties::ClassRef(), {252, 24, -1, 472, -1, -1}},
      {TMetaJobDisplayProperties::ClassRef(), {87, 227, 228, 229, 149, 149}},
      {TMetaEventDisplayProperties::ClassRef(), {87, 227, 228, 229, 149, 149}},
      {TMetaFileDisplayProperties::ClassRef(), {74, 195, 196, 197, 149, 149}},
      {TMetaServerDisplayProperties::ClassRef(), {24, 24, 24, 24, 24, 24}},
      {TMetaPermissionDisplayProperties::ClassRef(), {136, 136, 136, 136, 136, 136}},
      {TMetaPermissionsDisplayProperties::ClassRef(), {135, 135, 135, 135, 135, 135}},
      {TMetaPasswordDisplayProperties::ClassRef(), {103, 24, -1, -1, -1, -1}},
      {TMetaDataTypeDisplayProperties::ClassRef(), {61, -1, -1, -1, -1, -1}},
      {TMiscStatementDisplayProperties::ClassRef(), {10, 10, 10, 10, 10, 10}},
      {TUnknownStatementDisplayProperties::ClassRef(), {61, 61, 61, 61, 61, 61}},
      {TMetaServersDisplayProperties::ClassRef(), {62, -1, -1, -1, 24, -1}},
      {TMetaRemoteTablesDisplayProperties::ClassRef(), {281, -1, -1, -1, 280, -1}},
      {TOwnObjectListDisplayProperties::ClassRef(), {129, -1, -1, -1, -1, -1}},
      {TMetaRLSPoliciesDisplayProperties::ClassRef(), {329, 329, 329, 329, 329, 329}},
      {TMetaJobsDisplayProperties::ClassRef(), {88, -1, -1, -1, 87, -1}},
      {TMetaEventsDisplayProperties::ClassRef(), {88, -1, -1, -1, 87, -1}},
      {TMetaFilesDisplayProperties::ClassRef(), {75, -1, -1, -1, 74, -1}},
      {TMiscStatementsDisplayProperties::ClassRef(), {31, -1, -1, -1, 10, -1}},
      {TUnknownStatementsDisplayProperties::ClassRef(), {61, -1, -1, -1, 61, -1}},
  };
  // EXPECT_EQ goes on after a mismatch, so one run reports all wrong cells, each with its class
  // and kind.
  for (const TImageCase& c : cases)
    for (int kind = 0; kind < 6; ++kind)
      EXPECT_EQ(c.cls->GetImageIndex(kind), c.images[kind])
          << c.cls.ClassName().toStdString() << " kind " << kind;
}

// Every object kind has four images of its own and none for kind 4; every list kind its own image,
// none for the commands, and its item kind's own image for one item.
TEST(MetaDisplayProperties, ObjectAndListKindsFollowThePlainPattern) {
  // These are object classes, not display properties classes: GetClassImageIndex has to find the
  // display properties of the class first, so this test covers that link as well as the numbers.
  const TVGObjectClass objects[] = {
      TMetaTable::ClassRef(),     TMetaView::ClassRef(),       TMetaField::ClassRef(),
      TMetaIndex::ClassRef(),     TMetaForeignKey::ClassRef(), TMetaCheck::ClassRef(),
      TMetaTrigger::ClassRef(),   TMetaRule::ClassRef(),       TMetaProcedure::ClassRef(),
      TMetaFunction::ClassRef(),  TMetaUDF::ClassRef(),        TMetaParameter::ClassRef(),
      TMetaGenerator::ClassRef(), TMetaSequence::ClassRef(),   TMetaDomain::ClassRef(),
      TMetaType::ClassRef(),      TMetaNameSpace::ClassRef(),  TMetaSynonym::ClassRef(),
      TMetaUser::ClassRef(),      TMetaGroup::ClassRef(),      TMetaCast::ClassRef(),
      TMetaLanguage::ClassRef(),  TMetaException::ClassRef(),  TMetaVariable::ClassRef(),
  };
  // Filled across the whole loop below, so that each class is compared with all classes before it.
  std::set<int> ownImages;
  for (TVGObjectClass cls : objects) {
    const std::string name = cls.ClassName().toStdString();
    for (int kind = 0; kind < 4; ++kind)
      EXPECT_GE(cls->GetClassImageIndex(kind), 0) << name << " kind " << kind;
    EXPECT_EQ(cls->GetClassImageIndex(ikListItem), -1) << name;
    // insert() returns false in its second member when the index is already in the set. The
    // message then names the later of the two classes in the array, not the one that brought the
    // image in first.
    EXPECT_TRUE(ownImages.insert(cls->GetClassImageIndex(ikObject)).second) << name << " shares its image";
  }
  const struct {
    TVGObjectClass list, item;
  } lists[] = {
      {TMetaTables::ClassRef(), TMetaTable::ClassRef()},
      {TMetaViews::ClassRef(), TMetaView::ClassRef()},
      {TMetaFields::ClassRef(), TMetaField::ClassRef()},
      {TMetaIndexes::ClassRef(), TMetaIndex::ClassRef()},
      {TMetaTriggers::ClassRef(), TMetaTrigger::ClassRef()},
      {TMetaSequences::ClassRef(), TMetaSequence::ClassRef()},
      {TMetaUsers::ClassRef(), TMetaUser::ClassRef()},
      {TMetaNameSpaces::ClassRef(), TMetaNameSpace::ClassRef()},
  };
  // The item image is compared with what the item class answers, not with a fixed number, so a new
  // image for an item kind needs no change here as long as its list follows.
  for (const auto& l : lists) {
    const std::string name = l.list.ClassName().toStdString();
    EXPECT_GE(l.list->GetClassImageIndex(ikObject), 0) << name;
    for (int kind = 1; kind < 4; ++kind)
      EXPECT_EQ(l.list->GetClassImageIndex(kind), -1) << name << " kind " << kind;
    EXPECT_EQ(l.list->GetClassImageIndex(ikListItem), l.item->GetClassImageIndex(ikObject)) << name;
  }
  EXPECT_EQ(TMetaForeignKeyReferences::ClassRef()->GetClassImageIndex(ikObject), 41);
}

// The expected texts are the English defaults, so this test relies on no language source being
// current. The language test below therefore has to take its source away again.
TEST(MetaDisplayProperties, TypeNamesAndKeys) {
  // The type name can't be derived from the class name: TMetaNameSpace is a "Schema", and
  // TMetaSystemTriggers has the same name as a plain trigger list.
  const struct {
    TVGObjectClass cls;
    const char* typeName;
  } cases[] = {
      {TMetaTable::ClassRef(), "Table"},
      {TMetaTables::ClassRef(), "Tables"},
      {TMetaMView::ClassRef(), "Materialized view"},
      {TMetaForeignKeyReference::ClassRef(), "Reference"},
      {TMetaTrigger::ClassRef(), "Trigger"},
      {TMetaSystemTriggers::ClassRef(), "Triggers"},
      {TMetaSequence::ClassRef(), "Sequence"},
      {TMetaNameSpace::ClassRef(), "Schema"},
      {TMetaTableSpaces::ClassRef(), "Tablespaces"},
      {TMetaUserProfile::ClassRef(), "User Profile"},
      {TMetaServer::ClassRef(), "Server"},
      {TMetaDataType::ClassRef(), "Data type"},
      // A kind without display properties of its own is called as its base kind.
      {TMetaFieldContainer::ClassRef(), "Object"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.cls->GetTypeName(), QString::fromUtf8(c.typeName)) << c.cls.ClassName().toStdString();
    // Without a language file the localized name is the type name.
    EXPECT_EQ(c.cls->GetLocalizedTypeName(), QString::fromUtf8(c.typeName))
        << c.cls.ClassName().toStdString();
  }
  EXPECT_EQ(TMetaTable::ClassRef()->GetClassActionCaption(akCreateNew), "Create New Table...");
  EXPECT_EQ(TMetaExtendedPropertyDisplayProperties::ClassRef()->GetTypeName(), "Extended property");
  EXPECT_TRUE(TMetaExtendedPropertyDisplayProperties::ClassRef()->UseAddNewCaption());
  // The localized name has a text of its own here although the plain type name is empty, as
  // checked below. It does not fall back on the type name as the rows above do.
  EXPECT_EQ(TMiscStatementsDisplayProperties::ClassRef()->GetLocalizedTypeName(), "Miscellaneous");
  EXPECT_EQ(TUnknownStatementsDisplayProperties::ClassRef()->GetLocalizedTypeName(), "Unknown");
  // The statement kinds name no type: the object class's name without its "T" is the type name.
  EXPECT_TRUE(TMiscStatementsDisplayProperties::ClassRef()->GetTypeName().isEmpty());
  EXPECT_EQ(TMetaFieldContainer::ClassRef()->GetTypeName(), "Object");
}

TEST(MetaDisplayProperties, LocalizedTypeNamesComeFromTheActiveLanguage) {
  // Declared first and so destroyed last: the folder is removed only after the file object and the
  // language source are gone.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString fileName = folder.filePath("german.txt");
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The keys are "lang" followed by the English word. There is deliberately no langView entry,
  // because the last check needs a key that is not found.
  file.write(
      "[hardcoded strings]\nlangTable=Tabelle\nlangTables=Tabellen\nlangMiscellaneous=Verschiedenes\n");
  // QFile buffers what is written; closing it puts the text on disk before the source is given the
  // file by name.
  file.close();
  auto source = MakeOwned<TQLanguageSource>();
  source->SetLanguageFile("German", fileName);
  // The source is passed as a plain pointer and stays owned by this test, so it must be taken back
  // before the test ends.
  SetCurrentLanguageSource(source.get());
  // Index 0 is German, the one language set on this source.
  source->SetActiveLanguage(0);
  EXPECT_EQ(TMetaTable::ClassRef()->GetLocalizedTypeName(), "Tabelle");
  EXPECT_EQ(TMetaTable::ClassRef()->GetTypeName(), "Table") << "default names stay English";
  EXPECT_EQ(TMetaTables::ClassRef()->GetLocalizedTypeName(), "Tabellen");
  // Only the type name inside the caption is replaced. The words around it stay English, since the
  // file has no entry for them.
  EXPECT_EQ(TMetaTable::ClassRef()->GetClassActionCaption(akCreateNew), "Create New Tabelle...");
  EXPECT_EQ(TMiscStatementsDisplayProperties::ClassRef()->GetLocalizedTypeName(), "Verschiedenes");
  // No entry for the key: the type name itself.
  EXPECT_EQ(TMetaView::ClassRef()->GetLocalizedTypeName(), "View");
  // Without this the current source would point at a destroyed object, and later tests would read
  // through it. The checks above are EXPECTs, so a failed one does not leave the test before this
  // line.
  SetCurrentLanguageSource(nullptr);
}

// A server kind with users of its own, drawn with an image of their own, and its own word for a
// server.
class TOwnUserDisplayProperties : public TMetaUserDisplayProperties {
 public:
  struct TClassMethods : TMetaUserDisplayProperties::TClassMethods {
    // 4242 occurs nowhere in the image table above, so a test that sees it knows that this
    // override answered.
    int GetImageIndex(int kind) const override { return kind == ikObject ? 4242 : -1; }
  };
  VG_DISPLAY_PROPERTIES(TOwnUserDisplayProperties, TMetaUserDisplayProperties)
 public:
  using TMetaUserDisplayProperties::TMetaUserDisplayProperties;
};

class TOwnUser : public TMetaUser {
 public:
  // Ties the user class to its display properties at class level, so the image can be found from
  // the class without a user object.
  struct TClassMethods : TMetaUser::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOwnUserDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TOwnUser, TMetaUser)
 public:
  using TMetaUser::TMetaUser;
};

class TOwnDictionary : public TDBACoreDictionary {
 public:
  // Replaces the word shown for a server; the test below expects it in the localized type name
  // alone.
  void GetServerTerm(QString& text) const override { text = QStringLiteral("Instance"); }
};

// Brings the two replacements together: while this manager is current, user lists get TOwnUser as
// their item class and the server term comes from TOwnDictionary.
class TOwnUsersClassManager : public TGenericKindClassManager {
 public:
  struct TClassMethods : TGenericKindClassManager::TClassMethods {
    TVGObjectClass GetUserClass(TVGObjectClass) const override { return TOwnUser::ClassRef(); }
    TDBACoreDictionaryClass GetDictionaryClass() const override {
      return TDBACoreDictionaryClass::Of<TOwnDictionary>();
    }
  };
  VG_CLASS_MANAGER(TOwnUsersClassManager, TGenericKindClassManager)
};

TEST(MetaDisplayProperties, ItemImagesAndServerTermFollowTheCurrentServerKind) {
  // Read before a server kind is made current, to serve as the reference for the checks that
  // follow.
  const int frameworkUser = TMetaUser::ClassRef()->GetClassImageIndex(ikObject);
  EXPECT_EQ(TMetaUsers::ClassRef()->GetClassImageIndex(ikListItem), frameworkUser) << "no server kind";
  {
    // Each kind lives in a block of its own, so the first is gone before the second is made
    // current.
    const TCurrentServerKind kind(TGenericKindClassManager::ClassRef());
    EXPECT_EQ(TMetaUsers::ClassRef()->GetClassImageIndex(ikListItem), frameworkUser);
    EXPECT_EQ(TMetaServer::ClassRef()->GetLocalizedTypeName(), "Server");
  }
  {
    const TCurrentServerKind kind(TOwnUsersClassManager::ClassRef());
    // The list is the same framework class as before; only the current kind has changed. The image
    // is reached through GetUserClass, then the display properties of TOwnUser, whose ikObject
    // image is 4242.
    EXPECT_EQ(TMetaUsers::ClassRef()->GetClassImageIndex(ikListItem), 4242);
    EXPECT_EQ(TMetaServer::ClassRef()->GetLocalizedTypeName(), "Instance");
    EXPECT_EQ(TMetaServer::ClassRef()->GetTypeName(), "Server");
  }
}

TEST(MetaDisplayProperties, ColoursAndFontStylesOfObjectStates) {
  TMetaObject object;
  // The state colours and styles are asked through the metadata class, so the result is cast down.
  // The ASSERT after it stops the test before a null pointer is used.
  auto* display = dynamic_cast<TMetaObjectDisplayProperties*>(object.GetDisplayProperties());
  ASSERT_NE(display, nullptr);
  EXPECT_FALSE(display->AlwaysShowSystemObjects());
  EXPECT_EQ(display->GetInvalidColor(), clNone);
  EXPECT_EQ(display->GetSystemColor(), clNone);
  // New and modified objects are compared with the text colour, not with a fixed one: a modified
  // object stands out by its bold font alone, a dropped one by grey and strike-out.
  EXPECT_EQ(display->GetNewObjectColor(), display->GetTextColor());
  EXPECT_EQ(display->GetModifiedColor(), display->GetTextColor());
  EXPECT_EQ(display->GetModifiedFontStyle(), TFontStyles(fsBold));
  EXPECT_EQ(display->GetDroppedColor(), clGrayText);
  EXPECT_EQ(display->GetDroppedFontStyle(), TFontStyles(fsStrikeOut));

  TMetaTable table;
  EXPECT_NE(dynamic_cast<TMetaTableDisplayProperties*>(table.GetDisplayProperties()), nullptr);
}

}  // namespace

namespace {

TEST(MetaDisplayProperties, OfTheEmptySchemasOnlyTheCurrentOneIsShown) {
  const TCurrentServerKind kind(TGenericKindClassManager::ClassRef());
  // Declared before the schemas that get it as their parent, so it is destroyed after them.
  TMetaDatabase database;
  TMetaNameSpace current(&database), other(&database);
  // The upper-case spelling is deliberate: the schema must count as the current one although the
  // case differs.
  current.SetObjectName("PUBLIC");  // the base database's current schema is "public"
  other.SetObjectName("sales");
  EXPECT_TRUE(current.GetDisplayProperties()->ShowWhenEmpty());
  EXPECT_FALSE(other.GetDisplayProperties()->ShowWhenEmpty());
  // With partial refresh an empty list is no proof that the schema is empty, so the same schema
  // that was hidden a line earlier must now be shown.
  database.UsePartialRefresh = true;
  EXPECT_TRUE(other.GetDisplayProperties()->ShowWhenEmpty()) << "the views do not know every schema";

  // Display properties need an owner of the matching class. Both ways to break that must throw: no
  // owner at all, and a table where a database is expected.
  TMetaTable notASchemaOwner;
  TMetaNameSpaceDisplayProperties stray(nullptr);
  EXPECT_THROW(stray.ShowWhenEmpty(), EInvalidCast);
  TMetaDatabaseDisplayProperties strayDatabase(&notASchemaOwner);
  EXPECT_THROW(strayDatabase.GetFontStyle(), EInvalidCast);
}

}  // namespace
