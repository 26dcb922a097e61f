// Drops of Firebird domains, generators and exceptions on a database of the test server: the
// statement names the object as the server holds it, also while a new name typed in its window is
// not saved yet, so that an object of that other name is left alone.

#include "IbFbSchemaObjects.h"
#include "IbFbScratchDatabase.h"
#include "QStringPrinter.h"

namespace {

const QStringList kFixture = {
    "CREATE DOMAIN D_GONE AS INTEGER", "CREATE DOMAIN D_KEEP AS INTEGER", "CREATE SEQUENCE G_GONE",
    "CREATE SEQUENCE G_KEEP",          "CREATE EXCEPTION E_GONE 'gone'",  "CREATE EXCEPTION E_KEEP 'keep'",
};

class IbFbDrops : public TIbFbFixtureSuite<IbFbDrops> {
 public:
  static QStringList Fixture() { return kFixture; }
};

TEST_F(IbFbDrops, APendingRenameDoesNotDropTheObjectOfTheTypedName) {
  const struct {
    TVGObjectClass Kind;
    const char* Gone;
    const char* Keep;
    const char* Catalog;  // the names the catalog lists, of the kind's two objects
  } cases[] = {
      {TIbFbDomain::ClassRef(), "D_GONE", "D_KEEP",
       "SELECT TRIM(RDB$FIELD_NAME) AS N FROM RDB$FIELDS WHERE RDB$FIELD_NAME IN ('D_GONE', 'D_KEEP')"},
      {TIbFbGenerator::ClassRef(), "G_GONE", "G_KEEP",
       "SELECT TRIM(RDB$GENERATOR_NAME) AS N FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME IN ('G_GONE', "
       "'G_KEEP')"},
      {TIbFbException::ClassRef(), "E_GONE", "E_KEEP",
       "SELECT TRIM(RDB$EXCEPTION_NAME) AS N FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME IN ('E_GONE', "
       "'E_KEEP')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Gone);
    TMetaObjectList* list = database->GetDefaultNameSpace()->FindChildMetaList(c.Kind);
    ASSERT_NE(list, nullptr);
    list->Refresh(rfRows, TMetadataFilter());
    TMetaObject* object = list->FindObject(QString::fromLatin1(c.Gone));
    ASSERT_NE(object, nullptr);
    object->RefreshFully();
    if (object->CanRename()) object->SetObjectName(QString::fromLatin1(c.Keep));
    EXPECT_NO_THROW(EXPECT_TRUE(object->DropAndFree(false)));
    EXPECT_EQ(FbRows(database.get(), QString::fromLatin1(c.Catalog), {QStringLiteral("N")}),
              QStringList{QString::fromLatin1(c.Keep)});
  }
}

}  // namespace
