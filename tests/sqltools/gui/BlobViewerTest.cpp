// The BLOB viewer window on a SQLite database of the SQLite module: the field list holds the BLOB
// columns of the chosen table, the grid below the others, the BLOB frame follows the current row,
// and the overlay tells when there is nothing to show.

#include "AdminModuleScope.h"
#include "DBACoreClassManager.h"
#include "DBACoreStorage.h"
#include "DBADatabaseOptions.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaTable.h"
#include "PgSQLClassManager.h"
#include "PgServer.h"
#include "PgScratchSchema.h"
#include "RealConnections.h"
#include "SQLiteClassManager.h"
#include "Screenshots.h"
#include "TestDatabases.h"
#include "fruBlob.h"
#include "fruOverlay.h"
#include "fruSelectMetaObject.h"
#include "frucxGrid.h"
#include "fuBlobViewer.h"
#include "uConnectionOptions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BlobViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Manager = CreateClassManager(TSQLiteClassManager::ClassRef());
    SetCurrentClassManager(Manager.get());
    Database = Manager->ClassMethods()->CreateDatabase();
    const QString path = Dir.filePath(QStringLiteral("viewer.db"));
    CreateSQLiteDatabase(path, QString(), QString());
    Database->GetConnectionOptions()->SetDatabase(path);
    ASSERT_TRUE(Database->GetHost()->Connect(true));
    TEngConnection* c = Database->GetHost()->GetConnection();
    c->ExecSQL(QStringLiteral("create table pictures (id integer primary key, title text, photo blob, note text)"));
    c->ExecSQL(QStringLiteral("insert into pictures values (1, 'one', x'00010203', 'n1'), (2, 'two', x'ff', 'n2')"));
    c->ExecSQL(QStringLiteral("create table plain (id integer primary key, title varchar(20))"));
    TMetaObject* schema = Database->GetCurrentNameSpace();
    ASSERT_NE(schema, nullptr);
    Tables = static_cast<TMetaObjectList*>(schema->FindChildListByItemClass(TMetaTable::ClassRef(), false));
    ASSERT_NE(Tables, nullptr);
    Tables->Refresh(rfList, TMetadataFilter());
  }
  void TearDown() override {
    Window.reset();
    if (Database) Database->GetHost()->Disconnect();
    Database.reset();
    SetCurrentClassManager(nullptr);
    Manager.reset();
  }
  TMetaObject* Table(const char* name) {
    for (int i = 0; i < Tables->GetCount(); ++i)
      if (auto* table = dynamic_cast<TMetaObject*>(Tables->GetItem(i)))
        if (table->GetName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return table;
    return nullptr;
  }

  QTemporaryDir Dir;
  std::unique_ptr<TDBACoreClassManager> Manager;
  TOwned<TMetaDatabase> Database;
  TMetaObjectList* Tables = nullptr;
  std::unique_ptr<TfmBlobViewer> Window;
};

TEST_F(BlobViewerTest, ShowsTheBlobColumnOfTheCurrentRowWithTheOtherColumnsBelow) {
  Window = std::make_unique<TfmBlobViewer>();
  Window->AfterConstruction();
  Window->SetDatabaseObject(Database.get());
  // Nothing chosen yet: the overlay offers to refresh.
  EXPECT_TRUE(Window->GetOverlay()->isVisibleTo(Window.get()));
  EXPECT_TRUE(Window->GetOverlay()->GetText().startsWith(u"There are no applicable objects."));

  TMetaObject* pictures = Table("pictures");
  ASSERT_NE(pictures, nullptr);
  Window->SetObject(pictures);
  ASSERT_EQ(Window->cbField->count(), 1);
  EXPECT_EQ(Window->GetSelectedField(), u"photo");
  EXPECT_FALSE(Window->GetOverlay()->isVisibleTo(Window.get()));
  ASSERT_TRUE(Window->GetDataSet()->IsActive());
  EXPECT_EQ(Window->GetBlobFrame()->GetBuffer(), QByteArray::fromHex("00010203"));
  EXPECT_TRUE(Window->GetBlobFrame()->GetReadOnly());
  // The grid shows the columns that are no BLOBs.
  TfrmcxGrid* grid = Window->GetGrid();
  int shown = 0;
  for (int i = 0; i < grid->GetColumnCount(); ++i)
    if (!grid->GetColumn(i).Info->Hidden) ++shown;
  EXPECT_EQ(shown, 3);
  EXPECT_TRUE(grid->isVisibleTo(Window.get()));
  EXPECT_FALSE(Window->paEmptyGrid->isVisibleTo(Window.get()));
  Window->aNext->trigger();
  EXPECT_EQ(Window->GetBlobFrame()->GetBuffer(), QByteArray::fromHex("ff"));
  Window->UpdateActions();
  EXPECT_TRUE(Window->aSaveToFile->isEnabled());
  // The navigator's bookmark: the second row remembered, then gone back to from the first.
  EXPECT_TRUE(Window->aSaveBookmark->isEnabled());
  EXPECT_FALSE(Window->aGotoBookmark->isEnabled());
  Window->aSaveBookmark->trigger();
  Window->aFirst->trigger();
  EXPECT_EQ(Window->GetBlobFrame()->GetBuffer(), QByteArray::fromHex("00010203"));
  ASSERT_TRUE(Window->aGotoBookmark->isEnabled());
  Window->aGotoBookmark->trigger();
  EXPECT_EQ(Window->GetBlobFrame()->GetBuffer(), QByteArray::fromHex("ff"));
  EXPECT_EQ(Window->GetDataSet()->GetNativeDataset()->RecNo(), 2);
  Window->resize(900, 600);
  Window->show();
  QApplication::processEvents();
  // Shown, the grid below marks the row the frame shows, also the one gone back to.
  Window->aFirst->trigger();
  EXPECT_EQ(Window->GetGrid()->GetView()->currentIndex().row(), 0);
  Window->aGotoBookmark->trigger();
  EXPECT_EQ(Window->GetGrid()->GetView()->currentIndex().row(), 1);
  EXPECT_EQ(Window->GetBlobFrame()->GetBuffer(), QByteArray::fromHex("ff"));
  QApplication::processEvents();
  Window->grab().save(ScreenshotPath("blob-viewer.png"));
  // The field list lies under the object selector with the selector's margins on both sides,
  // also after the navigation bar was closed and opened again wider.
  const auto expectUnderTheSelector = [&] {
    const QRect selector = Window->GetObjectSelector()->geometry();
    const QRect field = Window->cbField->geometry();
    EXPECT_GT(field.top(), selector.bottom());
    EXPECT_EQ(field.left(), selector.left());
    EXPECT_EQ(field.right(), selector.right());
    EXPECT_EQ(Window->cbField->parentWidget()->width() - 1 - field.right(), field.left());
  };
  expectUnderTheSelector();
  const int narrow = Window->cbField->width();
  Window->SetSplitterClosed(true);
  QApplication::processEvents();
  Window->SetNavBarWidth(Window->GetNavBarWidth() + 60);
  Window->SetSplitterClosed(false);
  QApplication::processEvents();
  expectUnderTheSelector();
  EXPECT_EQ(Window->cbField->width(), narrow + 60);
  Window->SetGridClosed(true);
  EXPECT_TRUE(Window->IsGridClosed());
  Window->SetGridClosed(false);
  EXPECT_FALSE(Window->IsGridClosed());
  EXPECT_GE(Window->paGrid->height(), 100);
  // Opening the data again forgets the bookmark.
  Window->aRefresh->trigger();
  EXPECT_FALSE(Window->aGotoBookmark->isEnabled());

  // A table without BLOB columns: an empty list, the empty-grid panel and the overlay's advice.
  Window->SetObject(Table("plain"));
  EXPECT_EQ(Window->cbField->count(), 0);
  EXPECT_EQ(Window->cbField->placeholderText(), u"(BLOBs are not available)");
  EXPECT_TRUE(Window->paEmptyGrid->isVisibleTo(Window.get()));
  EXPECT_EQ(Window->GetOverlay()->GetText(), u"Select a table, view, or query that contains BLOB columns.");
  EXPECT_TRUE(Window->GetBlobFrame()->GetBuffer().isEmpty());
  EXPECT_EQ(Window->GetPerDatabaseKey(), Database->GetAlias() + QStringLiteral("\\Tools\\BlobViewer"));
}

// "Save to files" offers the export folder of the database's profile; a database of no profile
// has none (the export then asks for one).
TEST(BlobViewerProfileTest, SavingToFilesUsesTheExportFolderOfTheDatabasesProfile) {
  QTemporaryDir files;
  ASSERT_TRUE(files.isValid());
  const QByteArray formerConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", files.filePath(QStringLiteral("config")).toUtf8());
  const auto restoreConfig = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", formerConfig); });
  AdminModuleScope module(TCommonClassManagerClass(TSQLiteClassManager::StaticClass(), []() -> TCommonClassManager* {
    return CreateClassManager(TSQLiteClassManager::ClassRef()).release();
  }));
  const QString path = files.filePath(QStringLiteral("profiled.db"));
  CreateSQLiteDatabase(path, QString(), QString());
  TMetaDatabase* database = module.AddProfileDatabase(QStringLiteral("q3 Pictures"), path);
  ASSERT_TRUE(database->GetHost()->Connect(true));
  TDBAProfile* profile = FindProfileOfDatabase(database);
  ASSERT_NE(profile, nullptr);
  const QString exports = files.filePath(QStringLiteral("exports"));
  profile->GetOptions()->Directories.ExportDir = exports;
  {
    TfmBlobViewer window;
    window.AfterConstruction();
    window.SetDatabaseObject(database);
    EXPECT_EQ(window.GetProfile(), profile);
    EXPECT_EQ(window.GetExportFolder(), exports);
  }
  TfmBlobViewer unprofiled;
  unprofiled.AfterConstruction();
  EXPECT_EQ(unprofiled.GetExportFolder(), QString());
  database->GetHost()->Disconnect();
}

}  // namespace

namespace {

// The same window on a scratch schema of the PostgreSQL test server: bytea values of a table.
class BlobViewerPgTest : public PgScratchSchemaTest {
 protected:
  void TearDown() override {
    Window.reset();
    PgScratchSchemaTest::TearDown();
    SetCurrentClassManager(nullptr);
  }
  std::unique_ptr<TDBACoreClassManager> Manager;
  std::unique_ptr<TfmBlobViewer> Window;
};

TEST_F(BlobViewerPgTest, ShowsTheByteaColumnOfEachRow) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  Manager = CreateClassManager(TPgClassManager::ClassRef());
  SetCurrentClassManager(Manager.get());
  Open(QStringLiteral("q3blob_view"),
       QStringLiteral("CREATE SCHEMA q3blob_view; CREATE TABLE q3blob_view.pics (id int PRIMARY KEY, title text, "
                      "photo bytea); INSERT INTO q3blob_view.pics VALUES (1, 'a', '\\x00ff10'::bytea), "
                      "(2, 'b', NULL);"));
  Schema->SetNew(false);
  Schema->CreateChildLists();
  Schema->GetTables()->Refresh(rfRows, TMetadataFilter());
  TMetaObject* pics = Schema->GetTables()->FindObject("pics");
  ASSERT_NE(pics, nullptr);
  Window = std::make_unique<TfmBlobViewer>();
  Window->AfterConstruction();
  Window->SetObject(pics);
  ASSERT_EQ(Window->cbField->count(), 1);
  ASSERT_TRUE(Window->GetDataSet()->IsActive());
  EXPECT_EQ(Window->GetBlobFrame()->GetBuffer(), QByteArray::fromHex("00ff10"));
  Window->aNext->trigger();
  EXPECT_TRUE(Window->GetBlobFrame()->GetBuffer().isEmpty());
  // The bookmark on the NULL row brings it back after a move to the first.
  Window->aSaveBookmark->trigger();
  Window->aFirst->trigger();
  EXPECT_EQ(Window->GetBlobFrame()->GetBuffer(), QByteArray::fromHex("00ff10"));
  Window->aGotoBookmark->trigger();
  EXPECT_TRUE(Window->GetBlobFrame()->GetBuffer().isEmpty());
  EXPECT_EQ(Window->GetDataSet()->GetNativeDataset()->RecNo(), 2);
  Window->resize(900, 600);
  Window->show();
  QApplication::processEvents();
  Window->grab().save(ScreenshotPath("blob-viewer-pg.png"));
}

}  // namespace
