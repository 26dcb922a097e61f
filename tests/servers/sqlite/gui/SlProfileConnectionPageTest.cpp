// The connection page of an SQLite profile on real SQLite files: the page the factory names, the
// attached databases and extensions edited as a user does (file dialogs answered by the scripted
// prompt service) and saved into the options, through an XML file and back into a new page, and
// then attached and loaded by a real connect; the read-only page; the alias that follows the
// database file.

#include <gtest/gtest.h>

#include "SlGuiSupport.h"

#include "PromptService.h"
#include "fruCoreGridPresentation.h"
#include "fruProfileProperties.h"
#include "fruSlAttachedDatabases.h"
#include "fruSlConnectionOptions.h"
#include "fruSlProfileConnectionOptionsPage.h"
#include "frucxGrid.h"
#include "uXMLStorage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

class SlProfilePageTest : public SlGuiFixture {
 protected:
  void SetUp() override {
    SlGuiFixture::SetUp();
    Prompts = std::make_unique<TPromptServiceScope>(&Replies);
  }
  void TearDown() override {
    Prompts.reset();
    SlGuiFixture::TearDown();
  }

  std::unique_ptr<TfrmSlProfileConnectionOptionsPage> NewPage() {
    std::unique_ptr<TfrmProfileConnectionOptionsPage> page(
        CreateProfileConnectionOptionsPage(nullptr, nullptr, 1, 0, false));
    auto* sqlite = dynamic_cast<TfrmSlProfileConnectionOptionsPage*>(page.get());
    EXPECT_NE(sqlite, nullptr);
    if (sqlite) page.release();
    return std::unique_ptr<TfrmSlProfileConnectionOptionsPage>(sqlite);
  }

  static std::unique_ptr<TSlConnectionOptions> NewOptions() {
    std::unique_ptr<TConnectionOptions> options = GetClassManager()->CreateConnectionOptions();
    auto* sqlite = dynamic_cast<TSlConnectionOptions*>(options.get());
    EXPECT_NE(sqlite, nullptr);
    if (sqlite) options.release();
    return std::unique_ptr<TSlConnectionOptions>(sqlite);
  }

  // The texts of a grid column, row by row, as the grid shows them.
  static QStringList Column(TfrmSlFileList* frame, const char* field) {
    TfrmcxGrid* grid = frame->GetPresentation()->GetGrid();
    const int column = grid->FindColumnOfField(QLatin1String(field));
    EXPECT_GE(column, 0) << field;
    QStringList texts;
    for (int row = 0; row < grid->GetModel()->rowCount(); ++row)
      texts << grid->GetModel()->index(row, column).data().toString();
    return texts;
  }

  static bool Type(TfrmSlFileList* frame, int row, const char* field, const QString& text) {
    TfrmcxGrid* grid = frame->GetPresentation()->GetGrid();
    QAbstractItemModel* model = grid->GetModel();
    return model->setData(model->index(row, grid->FindColumnOfField(QLatin1String(field))), text, Qt::EditRole);
  }

  // A double click on the row's file, as a user changes it.
  static void DoubleClickFile(TfrmSlFileList* frame, int row, const char* field) {
    TfrmcxGrid* grid = frame->GetPresentation()->GetGrid();
    QTableView* view = grid->GetView();
    const QRect cell =
        view->visualRect(grid->GetModel()->index(row, grid->FindColumnOfField(QLatin1String(field))));
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  }

  TScriptedPromptService Replies;
  std::unique_ptr<TPromptServiceScope> Prompts;
};

}  // namespace

TEST_F(SlProfilePageTest, TheFactoryMakesThePageWithTheProfileFrameAndTheListTabs) {
  EXPECT_EQ(Factory.GetProfileConnectionPageClassName(), "TfrmSlProfileConnectionOptionsPage");
  EXPECT_EQ(TDBAObjectPropertiesFactory().GetProfileConnectionPageClassName(), "TfrmProfileConnectionOptionsPage");
  auto page = NewPage();
  ASSERT_NE(page, nullptr);
  page->resize(520, 640);
  page->show();
  // The connection frame is the profile page's: user name and password offered.
  auto* frame = qobject_cast<TfrmSlConnectionOptions*>(page->GetConnectionFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(page->GetFrameUsage(), 2);
  EXPECT_EQ(frame->GetUsage(), 2);
  EXPECT_TRUE(frame->pnlCredentials->isVisible());
  EXPECT_TRUE(frame->pnlEnableNativeForeignKeySupport->isVisible());
  EXPECT_TRUE(page->GetProfileFrame()->edAlias->isVisible());

  auto* tabs = page->GetAdditionalFrame()->pcOptions;
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "Attached databases");
  EXPECT_EQ(tabs->tabText(1), "Extensions (SQLite 3)");
  EXPECT_EQ(tabs->currentIndex(), 0);
  TfrmSlAttachedDatabases* attached = page->GetAdditionalFrame()->GetAttachedDatabasesFrame();
  TfrmSQLiteExtensions* extensions = page->GetAdditionalFrame()->GetExtensionsFrame();
  EXPECT_EQ(attached->GetEmptyText(), "<No attached databases>");
  EXPECT_EQ(extensions->GetEmptyText(), "<No extensions>");
  // The lists fill the room under the alias; nothing overlaps.
  const QRect alias = page->pnlProfileAlias->geometry();
  const QRect lists = page->pnlAttachedDatabases->geometry();
  EXPECT_GE(lists.top(), alias.bottom());
  EXPECT_GE(attached->GetPresentation()->height(), 100);
  SavePicture(page.get(), "profile-connection-page", QSize(520, 640));

  // Where the form manager is another kind's, the page made for the server kind serves.
  Module.reset();
  Manager.reset();
  auto byKind = NewPage();
  EXPECT_NE(byKind, nullptr);
}

TEST_F(SlProfilePageTest, EditedListsArriveExactlyThroughTheStoreAndAreAttachedAndLoadedOnConnect) {
  const QString sales = NewDatabaseWithRow(QStringLiteral("sales.db"), QStringLiteral("from sales"));
  const QString stock = NewDatabaseWithRow(QStringLiteral("stock.db"), QStringLiteral("from stock"));
  const QString depot = NewDatabaseWithRow(QStringLiteral("depot.v2.db"), QStringLiteral("from depot"));
  const QString extra = NewDatabaseWithRow(QStringLiteral("extra.db"), QStringLiteral("from extra"));
  auto options = NewOptions();
  ASSERT_NE(options, nullptr);
  options->SetDatabase(NewDatabase(QStringLiteral("main.db")));
  const QString salesKey = QStringLiteral("k'ey \"1\"");
  options->GetAutoAttachedDatabases()->Add(sales, QStringLiteral("sales"), salesKey);
  options->GetAutoAttachedDatabases()->Add(stock, QString(), QString());
  options->SetExtensions({QStringLiteral("/opt/ext/with, comma.so"), QStringLiteral("/opt/ext/plain.so")});

  auto page = NewPage();
  ASSERT_NE(page, nullptr);
  page->resize(520, 640);
  page->show();
  page->LoadFromOptions(options.get());
  TfrmSlAttachedDatabases* attached = page->GetAdditionalFrame()->GetAttachedDatabasesFrame();
  TfrmSQLiteExtensions* extensions = page->GetAdditionalFrame()->GetExtensionsFrame();
  EXPECT_EQ(Column(attached, "alias"), QStringList({"sales", ""}));
  EXPECT_EQ(Column(attached, "database_file"), QStringList({sales, stock}));
  // The key shows as bullets only.
  EXPECT_EQ(Column(attached, "password"), QStringList({QString(salesKey.size(), QChar(0x2022)), ""}));
  EXPECT_EQ(Column(extensions, "name"), options->GetExtensions());

  // Typed: the first alias and the second file's key.
  ASSERT_TRUE(Type(attached, 0, "alias", QStringLiteral("ledger")));
  ASSERT_TRUE(Type(attached, 1, "password", QStringLiteral("s3cret")));
  // Another file for each: the typed alias stays, the empty one follows the new file.
  Replies.Push(TPromptReply::ChooseFile(extra));
  DoubleClickFile(attached, 0, "database_file");
  Replies.Push(TPromptReply::ChooseFile(depot));
  DoubleClickFile(attached, 1, "database_file");
  ASSERT_EQ(Replies.Asked().size(), 2);
  EXPECT_EQ(Replies.Asked().at(0).File.FileName, sales);
  EXPECT_TRUE(Replies.Asked().at(0).File.Filter.startsWith("Database file (*.db"));
  EXPECT_EQ(Column(attached, "alias"), QStringList({"ledger", "depot.v2"}));
  EXPECT_EQ(Column(attached, "database_file"), QStringList({extra, depot}));
  // Added: a third file under its own name; a cancelled dialog adds nothing.
  Replies.Push(TPromptReply::ChooseFile(sales));
  attached->buAdd->click();
  Replies.Push(TPromptReply::Escape());
  attached->buAdd->click();
  EXPECT_EQ(Column(attached, "alias"), QStringList({"ledger", "depot.v2", "sales"}));

  // Extensions: one removed, the real one added, and a cancelled change leaves the name.
  extensions->GetController()->LocateObject(extensions->GetRows()->GetItem(1));
  extensions->buRemove->click();
#ifdef SQLITE_TEST_EXTENSION
  const QString library = QStringLiteral(SQLITE_TEST_EXTENSION);
#else
  const QString library = Path(QStringLiteral("missing-extension.so"));
#endif
  Replies.Push(TPromptReply::ChooseFile(library));
  extensions->buAdd->click();
  EXPECT_EQ(Replies.Asked().last().File.DefaultExtension, "so");
  Replies.Push(TPromptReply::Escape());
  DoubleClickFile(extensions, 0, "name");
  EXPECT_EQ(Column(extensions, "name"), QStringList({"/opt/ext/with, comma.so", library}));
  SavePicture(page.get(), "profile-connection-page-lists", QSize(520, 640));
  page->GetAdditionalFrame()->pcOptions->setCurrentIndex(1);
  SavePicture(page.get(), "profile-connection-page-extensions", QSize(520, 640));

  // Nothing reaches the options before they are saved (a cancelled dialog keeps them).
  EXPECT_EQ(options->GetAutoAttachedDatabases()->Items(0)->GetAlias(), "sales");
  EXPECT_EQ(options->GetExtensions().size(), 2);
  page->SaveToOptions(options.get());
  TSlAttachedDatabaseInfos* list = options->GetAutoAttachedDatabases();
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Items(0)->GetDatabase(), extra);
  EXPECT_EQ(list->Items(0)->GetAlias(), "ledger");
  EXPECT_EQ(list->Items(0)->GetPassword(), salesKey);
  EXPECT_EQ(list->Items(1)->GetPassword(), "s3cret");
  EXPECT_EQ(list->Items(2)->GetPassword(), "");
  EXPECT_EQ(options->GetExtensions(), QStringList({"/opt/ext/with, comma.so", library}));

  // Through a profile file and into a new page: the same lists.
  const QString file = Path(QStringLiteral("profile.xml"));
  StoreToXMLFile(options.get(), file, QStringLiteral("options"));
  EXPECT_FALSE(ReadFile(file).contains("s3cret"));
  auto reloaded = NewOptions();
  RestoreFromXMLFile(reloaded.get(), file);
  EXPECT_TRUE(reloaded->GetAutoAttachedDatabases()->IsEqual(list));
  auto again = NewPage();
  again->LoadFromOptions(reloaded.get());
  TfrmSlAttachedDatabases* attachedAgain = again->GetAdditionalFrame()->GetAttachedDatabasesFrame();
  EXPECT_EQ(Column(attachedAgain, "alias"), QStringList({"ledger", "depot.v2", "sales"}));
  EXPECT_EQ(Column(attachedAgain, "database_file"), QStringList({extra, depot, sales}));
  auto back = NewOptions();
  again->SaveToOptions(back.get());
  EXPECT_TRUE(back->GetAutoAttachedDatabases()->IsEqual(list));
  EXPECT_EQ(back->GetExtensions(), options->GetExtensions());

  // A connect with the saved options attaches the files under their aliases and loads the library
  // (the stand-in name is left out; this library has no encryption, so no keys).
  back->SetExtensions({library});
  back->GetAutoAttachedDatabases()->Items(0)->SetPassword(QString());
  back->GetAutoAttachedDatabases()->Items(1)->SetPassword(QString());
  auto connection = MakeOwned<TSlConnection>();
  connection->AssignOptions(back.get());
  connection->Connect();
  EXPECT_EQ(connection->GetSingleValue("SELECT x FROM ledger.t"), "from extra");
  EXPECT_EQ(connection->GetSingleValue("SELECT x FROM \"depot.v2\".t"), "from depot");
  EXPECT_EQ(connection->GetSingleValue("SELECT x FROM sales.t"), "from sales");
#ifdef SQLITE_TEST_EXTENSION
  EXPECT_EQ(connection->GetSingleValue("SELECT test_extension_answer()"), "42");
#endif
}

TEST_F(SlProfilePageTest, AReadOnlyPageNeitherEditsNorSavesItsListsAndAddStopsAtElevenFiles) {
  auto options = NewOptions();
  for (int i = 1; i <= 10; ++i)
    options->GetAutoAttachedDatabases()->Add(Path(QStringLiteral("f%1.db").arg(i)), QStringLiteral("f%1").arg(i),
                                             QString());
  options->SetExtensions({QStringLiteral("/opt/ext/one.so")});
  auto page = NewPage();
  page->show();
  page->LoadFromOptions(options.get());
  TfrmSlAttachedDatabases* attached = page->GetAdditionalFrame()->GetAttachedDatabasesFrame();
  TfrmSQLiteExtensions* extensions = page->GetAdditionalFrame()->GetExtensionsFrame();
  attached->GetController()->LocateObject(attached->GetRows()->GetItem(0));
  // Ten entries may still get an eleventh, eleven no more.
  EXPECT_TRUE(attached->buAdd->isEnabled());
  EXPECT_TRUE(attached->buRemove->isEnabled());
  Replies.Push(TPromptReply::ChooseFile(Path(QStringLiteral("f11.db"))));
  attached->aAdd->trigger();
  EXPECT_EQ(attached->GetRows()->Count(), 11);
  EXPECT_FALSE(attached->buAdd->isEnabled());
  attached->aAdd->trigger();
  EXPECT_EQ(Replies.Asked().size(), 1);
  attached->aRemoveExecute();
  EXPECT_TRUE(attached->buAdd->isEnabled());

  page->SetControlsEnabled(false);
  EXPECT_FALSE(page->GetConnectionFrame()->GetControlsEnabled());
  for (TfrmSlFileList* frame : {static_cast<TfrmSlFileList*>(attached), static_cast<TfrmSlFileList*>(extensions)}) {
    frame->GetController()->LocateObject(frame->GetRows()->GetItem(0));
    EXPECT_TRUE(frame->GetReadOnly());
    EXPECT_FALSE(frame->buAdd->isEnabled());
    EXPECT_FALSE(frame->buRemove->isEnabled());
    frame->aAdd->trigger();
    frame->aRemoveExecute();
  }
  EXPECT_FALSE(Type(attached, 0, "alias", QStringLiteral("typed")));
  DoubleClickFile(attached, 0, "database_file");
  EXPECT_EQ(Replies.Asked().size(), 1);
  EXPECT_EQ(attached->GetRows()->Count(), 10);
  EXPECT_EQ(extensions->GetRows()->Count(), 1);

  // Saving a read-only page leaves the profile's lists alone.
  auto other = NewOptions();
  other->GetAutoAttachedDatabases()->Add(QStringLiteral("/data/kept.db"), QStringLiteral("kept"), QString());
  other->SetExtensions({QStringLiteral("/opt/ext/kept.so")});
  page->SaveToOptions(other.get());
  ASSERT_EQ(other->GetAutoAttachedDatabases()->Count(), 1);
  EXPECT_EQ(other->GetAutoAttachedDatabases()->Items(0)->GetAlias(), "kept");
  EXPECT_EQ(other->GetExtensions(), QStringList({"/opt/ext/kept.so"}));

  page->SetControlsEnabled(true);
  EXPECT_TRUE(attached->buAdd->isEnabled());
  EXPECT_TRUE(Type(attached, 0, "alias", QStringLiteral("typed")));
  page->SaveToOptions(other.get());
  EXPECT_EQ(other->GetAutoAttachedDatabases()->Count(), 10);
  EXPECT_EQ(other->GetAutoAttachedDatabases()->Items(0)->GetAlias(), "typed");
}

TEST_F(SlProfilePageTest, TheAliasFollowsTheDatabaseFileUntilTheUserTypesOne) {
  auto options = NewOptions();
  options->SetDatabase(Path(QStringLiteral("orders.db")));
  auto page = NewPage();
  page->show();
  page->LoadFromOptions(options.get());
  TfrmProfileProperties* alias = page->GetProfileFrame();
  TfrmConnectionDatabase* file = page->GetConnectionFrame()->GetDatabaseFrame();
  ASSERT_NE(file, nullptr);
  const QString generated = page->GeneratedAlias();
  ASSERT_FALSE(generated.isEmpty());

  // Empty: the page is not valid, so nothing is generated.
  page->cbHostEnter(file->cbDBName);
  EXPECT_TRUE(page->IsFollowingConnection());
  page->cbHostExit(file->cbDBName);
  EXPECT_EQ(alias->GetAlias(), "");

  // The generated alias in other letter case follows another file.
  alias->SetAlias(generated.toUpper());
  page->cbHostEnter(file->cbDBName);
  file->SetDatabaseName(Path(QStringLiteral("invoices.db")));
  page->cbHostExit(file->cbDBName);
  EXPECT_EQ(alias->GetAlias(), page->GeneratedAlias());
  EXPECT_NE(alias->GetAlias(), generated);

  // Typed by the user: kept.
  alias->SetAlias(QStringLiteral("Books"));
  page->cbHostEnter(file->cbDBName);
  EXPECT_FALSE(page->IsFollowingConnection());
  file->SetDatabaseName(Path(QStringLiteral("archive.db")));
  page->cbHostExit(file->cbDBName);
  EXPECT_EQ(alias->GetAlias(), "Books");
}
