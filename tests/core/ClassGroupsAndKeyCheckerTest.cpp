// Class groups of metadata classes and the foreign-key checker base.

#include "VGObjectsFixture.h"
#include "uForeignKeyChecker.h"
#include "uMetaObjectClassGroup.h"

#include <gtest/gtest.h>

using namespace vgfixture;

// Groups keep their registration order, so lookups by index and by name must lead to the same
// object that RegisterClassGroup returned. The copying paths are then tried on groups with known
// contents.
TEST(MetaObjectClassGroup, RegisteredGroupsKeepTheirClassesAndCopyIndependently) {
  TMetaObjectClassGroups groups;
  TMetaObjectClassGroup* remote = RegisterClassGroup(&groups, "remote_objects", "Remote access objects", 12);
  remote->AddClass(TTestTable::ClassRef());
  remote->AddClass(TTestField::ClassRef());
  RegisterClassGroup(&groups, "storage", "Storage", 3);
  // This stops the test at once when a group is missing, because the lines below read groups by
  // index.
  ASSERT_EQ(groups.GetCount(), 2);
  EXPECT_EQ(groups.GetGroup(0), remote);
  EXPECT_EQ(groups.FindGroup("storage"), groups.GetGroup(1));
  EXPECT_EQ(groups.FindGroup("missing"), nullptr);
  EXPECT_EQ(remote->GetCaption(), "Remote access objects");
  EXPECT_EQ(remote->GetImageIndex(), 12);
  ASSERT_EQ(remote->GetClassCount(), 2);
  EXPECT_EQ(remote->GetClass(1), TTestField::ClassRef());
  EXPECT_THROW(RegisterClassGroup(nullptr, "x", "X", 0), EAssertionFailed);

  // A clone is a separate group with the same content.
  TOwned<TMetaObjectClassGroup> clone(static_cast<TMetaObjectClassGroup*>(remote->Clone()));
  EXPECT_EQ(clone->GetName(), "remote_objects");
  EXPECT_EQ(clone->GetCaption(), "Remote access objects");
  EXPECT_EQ(clone->GetImageIndex(), 12);
  // The class is added to the clone only. Counts of 3 and 2 show that the two groups do not share
  // one class list.
  clone->AddClass(TTestSchema::ClassRef());
  EXPECT_EQ(clone->GetClassCount(), 3);
  EXPECT_EQ(remote->GetClassCount(), 2);

  // Assign appends the source's classes; from a plain item only the name comes; from anything
  // else it refuses.
  TMetaObjectClassGroup* storage = groups.FindGroup("storage");
  storage->AddClass(TTestDatabase::ClassRef());
  // One class of its own plus two from the source makes 3, with the old one still at index 0. The
  // name is replaced as well, so from here two groups in the collection are called
  // "remote_objects" and a name no longer tells them apart.
  storage->Assign(remote);
  EXPECT_EQ(storage->GetName(), "remote_objects");
  EXPECT_EQ(storage->GetCaption(), "Remote access objects");
  ASSERT_EQ(storage->GetClassCount(), 3);
  EXPECT_EQ(storage->GetClass(0), TTestDatabase::ClassRef());
  EXPECT_EQ(storage->GetClass(2), TTestField::ClassRef());
  // Because Assign appends, a self-assignment that was not treated specially would double the list
  // from 3 to 6.
  storage->Assign(storage);
  EXPECT_EQ(storage->GetClassCount(), 3) << "assigning a group to itself changes nothing";
  TVGItem plain("plain");
  storage->Assign(&plain);
  EXPECT_EQ(storage->GetName(), "plain");
  EXPECT_EQ(storage->GetClassCount(), 3);
  TTestField field;
  EXPECT_THROW(storage->Assign(&field), EConvertError);

  // The collection copies groups with their classes.
  TMetaObjectClassGroups copy;
  copy.Assign(&groups);
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.GetGroup(0)->GetClassCount(), 2);
  // Different pointers with equal contents mean that the collection creates new groups and does
  // not share the old ones.
  EXPECT_NE(copy.GetGroup(0), remote);
}

namespace {

// Refuses every key whose name is not "fk_ok", naming the key as the part at fault.
class TTestKeyChecker : public TForeignKeyChecker {
  VG_CLASS(TTestKeyChecker, TForeignKeyChecker)
 public:
  using TForeignKeyChecker::TForeignKeyChecker;
  // The report goes out before the answer is returned, and the answer does not depend on whether a
  // handler is set.
  bool Check() override {
    if (GetForeignKey()->GetName() == "fk_ok") return true;
    ReportIncompatible(GetForeignKey(), "sizes differ");
    return false;
  }
};

struct Misfits : TObject {
  QStringList seen;
  void Incompatible(TCoreObject* part, const QString& message) {
    // The event passes the part as a TCoreObject, so this cast holds only while the checker
    // reports TVGObject descendants. Here the part is the foreign key.
    seen << static_cast<TVGObject*>(part)->GetName() + ": " + message;
  }
};

}  // namespace

TEST(ForeignKeyChecker, BaseAcceptsAndServerCheckersReportMisfits) {
  TTestField key;
  key.SetObjectName("fk_bad");
  TForeignKeyChecker base(&key);
  EXPECT_TRUE(base.Check());
  EXPECT_EQ(base.GetForeignKey(), &key);

  // The checker is created through a class reference and held by its base type, so the caller
  // never names the concrete class. The key stays with the test and is declared first, so it
  // outlives both checkers.
  const TForeignKeyCheckerClass checkerClass = TForeignKeyCheckerClass::Of<TTestKeyChecker>();
  std::unique_ptr<TForeignKeyChecker> checker(checkerClass.Create(&key));
  EXPECT_FALSE(checker->Check()) << "without a handler the misfit is only answered";
  Misfits misfits;
  checker->SetOnIncompatible(TForeignKeyIncompatibleEvent::Bind<&Misfits::Incompatible>(&misfits));
  EXPECT_FALSE(checker->Check());
  // Check has failed twice by now, but the first failure came before the handler was set and left
  // no entry.
  EXPECT_EQ(misfits.seen, QStringList({"fk_bad: sizes differ"}));
  key.SetObjectName("fk_ok");
  EXPECT_TRUE(checker->Check());
  EXPECT_EQ(misfits.seen.size(), 1);
}
