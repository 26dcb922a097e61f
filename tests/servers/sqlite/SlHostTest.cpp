// The SQLite host, the data-container statements and the display properties of the SQLite kinds.

#include "SQLiteDataContainerImp.h"
#include "SQLiteTestSupport.h"
#include "SlDisplayProperties.h"

// Pins the version lists, encoding names, generated SQL, captions and image indexes that the
// SQLite module reports. The host tests sit on the files fixture because creating a database
// writes a real file, while the container and display tests are plain TESTs that open nothing.
// Most display answers are asked of class references; only AlwaysShowSystemObjects needs an
// instance.
class SlHostTest : public SQLiteFilesFixture {};

TEST_F(SlHostTest, KnownVersionsReplaceWhatTheListHeld) {
  // Declared before the host, so it is destroyed after it.
  TCurrentSQLiteKind kind;
  TOwned<TSlHost> host = MakeOwned<TSlHost>();
  EXPECT_EQ(host->GetLatestKnownVersion(), 3080000);
  // The entry already in the list must vanish; appending to it would give three names.
  QStringList versions = {QStringLiteral("stale")};
  host->GetSupportedVersions(versions);
  EXPECT_EQ(versions, QStringList({"sqlite-2.8", "sqlite-3"}));
  QList<int> numbers;
  // Numbers follow the order of the names: sqlite-2.8 gives 2080000 and sqlite-3 gives 3080000.
  TSlHost::GetSupportedVersionNumbers(versions, numbers);
  EXPECT_EQ(numbers, QList<int>({2080000, 3080000}));
}

TEST_F(SlHostTest, CreateDatabaseTakesTheEncodingByName) {
  TCurrentSQLiteKind kind;
  // Names match without regard to case and come back in the module's spelling, so utf-16LE reads
  // as UTF-16le. SQLite has no latin1 encoding, and UTF-8 is expected for it.
  const struct {
    const char* name;
    const char* encoding;
  } cases[] = {{"utf-16LE", "UTF-16le"}, {"UTF-16be", "UTF-16be"}, {"latin1", "UTF-8"}};
  int n = 0;
  for (const auto& c : cases) {
    TOwned<TSlHost> host = MakeOwned<TSlHost>();
    // Each case needs a new file, because SQLite fixes the encoding once a database has been
    // created.
    const QString path = Path(QStringLiteral("host%1.db").arg(++n));
    host->GetConnectionOptions()->SetDatabase(path);
    host->CreateDatabase(QString::fromLatin1(c.name));
    ASSERT_TRUE(QFile::exists(path)) << c.name;
    host->Connect(true);
    auto* connection = dynamic_cast<TSlConnection*>(host->GetConnection());
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->GetEncodingText(), QString::fromLatin1(c.encoding)) << c.name;
    host->Disconnect();
  }
}

TEST(SQLiteDataContainer, PagesWithLimitAndOffsetAndEmptiesWithDelete) {
  TSQLiteDataContainerImp imp(nullptr);
  EXPECT_TRUE(imp.SupportsPaging());
  QString text;
  // The offset comes before the count, the reverse of the SQL: 100 and 50 give LIMIT 50 OFFSET
  // 100.
  imp.GetPagedSelect(QStringLiteral("t"), 100, 50, text);
  EXPECT_EQ(text, QStringLiteral("SELECT * FROM t LIMIT 50 OFFSET 100"));
  // The table name goes in as given, so the caller supplies any quotes.
  imp.GetOrderedPagedSelect(QStringLiteral("\"a b\""), 0, 10, {QStringLiteral("k")}, text);
  EXPECT_EQ(text, QStringLiteral("SELECT * FROM \"a b\" LIMIT 10 OFFSET 0"));
  imp.GetEmptyTableStatement(QStringLiteral("t"), true, text);
  EXPECT_EQ(text, QStringLiteral("DELETE FROM t"));
  imp.GetStructureSelect(QStringLiteral("t"), text);
  EXPECT_EQ(text, QStringLiteral("SELECT * FROM t WHERE 1 = 0"));
}

TEST(SlDisplayProperties, CaptionsImagesAndAnswers) {
  const struct {
    TVGDisplayPropertiesClass cls;
    const char* caption;
    QList<int> images;  // kinds 0 to 4
  } cases[] = {
      {TSlAttachedDatabaseDisplayProperties::ClassRef(), "Attached database", {1, 3, 77, 76, -1}},
      {TSlAttachedDatabasesDisplayProperties::ClassRef(), "Attached databases", {127, -1, -1, -1, 1}},
      {TSlFTSTableDisplayProperties::ClassRef(), "FTS table", {325, 13, 124, 125, -1}},
      {TSlFTSTablesDisplayProperties::ClassRef(), "FTS tables", {35, -1, -1, -1, 3}},
      {TSlGenerateTriggerByForeignKeyCommandDisplayProperties::ClassRef(),
       "Generate referential integrity triggers",
       {180, 180, 180, 180, 180}},
      {TSlIndexDisplayProperties::ClassRef(), "Index", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.cls->GetLocalizedTypeName(), QString::fromLatin1(c.caption)) << c.caption;
    EXPECT_EQ(c.cls->GetTypeName(), QString::fromLatin1(c.caption)) << c.caption;
    // An empty list marks a class whose images are compared with the framework's after this loop.
    if (c.images.isEmpty()) continue;
    QList<int> images;
    for (int kind = 0; kind <= 4; ++kind) images << c.cls->GetImageIndex(kind);
    EXPECT_EQ(images, c.images) << c.caption;
  }
  // SQLite indexes share the framework's images.
  for (int kind = 0; kind <= 4; ++kind)
    EXPECT_EQ(TSlIndexDisplayProperties::ClassRef()->GetImageIndex(kind),
              TMetaIndexDisplayProperties::ClassRef()->GetImageIndex(kind));
  // The framework class is asked too, to show that the SQLite class gives a different answer.
  EXPECT_TRUE(TSlAttachedDatabaseDisplayProperties::ClassRef()->UseAddNewCaption());
  EXPECT_FALSE(TMetaObjectDisplayProperties::ClassRef()->UseAddNewCaption());
  TSlIndexDisplayProperties index(nullptr);
  EXPECT_TRUE(index.AlwaysShowSystemObjects());
  TMetaIndexDisplayProperties plain(nullptr);
  EXPECT_FALSE(plain.AlwaysShowSystemObjects());
}
