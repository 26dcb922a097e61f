// Copying a table through the object clipboard into a second database, as a user does it: the
// program's administration module with two registered profiles, a document window over the source
// table copies, a window whose paste target is the second database (or schema) pastes, and the
// table made there is compared with the original through the metadata model. On SQLite files, on
// two schemas and on two databases of the PostgreSQL test server, offscreen.

#include "AdminModuleScope.h"
#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaTable.h"
#include "PromptService.h"
#include "RealConnections.h"
#include "SettingsTestSupport.h"
#include "SlConnectionOptions.h"
#include "ZDbcSqLite.h"
#include "VGClassManager.h"
#include "fuChild.h"
#include "uCommonFormManager.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A document window that copies its object and pastes into its target, as object lists do.
class TObjectWindow : public TfmChild {
 public:
  // FObject is set before AfterConstruction runs, so an override reached from there already finds
  // the object.
  explicit TObjectWindow(TVGObject* object) : FObject(object) { AfterConstruction(); }
  bool CanCopy() override { return true; }
  // Gives the clipboard two texts: the object's path for pasting objects, and its bare name as
  // plain text, which CopyThroughTheClipboard checks afterwards.
  bool GetCopyTexts(QString& objectText, QString& plainText) override {
    objectText = FObject->GetObjectPath(false, false);
    plainText = FObject->GetName();
    return true;
  }
  // The same object serves as copy source and as paste target, so the role of a window depends on
  // whether Copy or Paste is called on it.
  TVGObject* GetPasteTarget() override { return FObject; }
  int GetPasteKind() override { return PasteKindObjects; }

 private:
  // Not owned: the object belongs to the metadata model and must stay alive as long as the window
  // uses it.
  TVGObject* FObject;
};

// The table as the metadata model describes it: each column's name and definition, and whether
// it has a primary key.
QStringList Described(TMetaTable* table) {
  // The list holds columns in model order with the key line last, so comparing two results also
  // compares the order of the columns.
  table->RefreshFully();
  QStringList lines;
  TMetaObjectList* fields = table->GetFields();
  for (int i = 0; i < fields->GetCount(); ++i) {
    auto* field = static_cast<TMetaField*>(fields->GetItem(i));
    QString definition;
    field->GetColumnDefinition(definition);
    lines << field->GetName() + QStringLiteral(": ") + definition;
  }
  // Added in either case, so the size is the number of columns plus one: four columns give 5
  // lines.
  lines << (table->HasPrimaryKey() ? QStringLiteral("primary key") : QStringLiteral("no primary key"));
  return lines;
}

// Returns null when the container has no list of tables, when no object has the name, or when the
// object found is not a TMetaTable. The container itself must not be null.
TMetaTable* FindTable(TMetaObject* container, const QString& name) {
  TMetaObjectList* tables = container->FindChildMetaList(TMetaTable::ClassRef());
  if (!tables) return nullptr;
  // The tests create tables by SQL text or by a paste, so the list is read again before the
  // search; one read earlier could lack the new table.
  tables->Refresh(rfList, TMetadataFilter());
  return dynamic_cast<TMetaTable*>(tables->FindObject(name));
}

// Copies the source's table in one window and pastes it in a window over the target.
void CopyThroughTheClipboard(TMetaTable* table, TMetaObject* target) {
  auto* from = new TObjectWindow(table);
  from->Copy();
  // EXPECT rather than ASSERT in this function: a failed ASSERT would return at once and skip the
  // two deletes at the end.
  EXPECT_TRUE(TfmDBAClipboard::HasObjectsOnClipboard());
  EXPECT_EQ(QApplication::clipboard()->text(), table->GetName());
  auto* into = new TObjectWindow(target);
  EXPECT_TRUE(into->CanPaste());
  into->Paste();
  delete from;
  delete into;
}

// The administration form manager, whose behaviour applies pasted objects at once.
std::unique_ptr<QObject> MakeFormManager() {
  // Handed to AdminModuleScope as a function, so the class manager is looked up only when this is
  // called. The cast is unchecked: the current manager must be a TDBACoreClassManager by then.
  return std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
}

// Puts a scripted prompt service in place for each test. No test here queues a reply; each one
// reads the list of asked prompts at its end instead.
class ObjectClipboardTest : public ConfigFolderTest {
 protected:
  TScriptedPromptService FScript;
  // Declared after FScript because it holds a pointer to it: members are destroyed in reverse
  // order, so the scope ends while the script still exists.
  TPromptServiceScope FScope{&FScript};
};

}  // namespace

TEST_F(ObjectClipboardTest, ATableCopiedIntoASecondSQLiteDatabaseIsTheSameTable) {
  // Declared before the module, so the folder with the database files is removed only after the
  // module is gone.
  QTemporaryDir files;
  AdminModuleScope module("sqlite", MakeFormManager);
  ASSERT_NE(GetFormManager(), nullptr);
  TMetaDatabase* databases[2] = {};
  const char* aliases[2] = {"Source", "Target"};
  for (int i = 0; i < 2; ++i) {
    const QString file = files.filePath(QString::fromLatin1(aliases[i]) + QStringLiteral(".db"));
    CreateSQLiteDatabase(file, QString(), QString());
    databases[i] = module.AddProfileDatabase(QString::fromLatin1(aliases[i]), file);
    ASSERT_TRUE(databases[i]->GetHost()->Connect(true));
  }
  // The table name has a space and one column is an SQL keyword, so the copy succeeds only if
  // names are quoted. The default, NOT NULL, the precision and the length give the definitions
  // something to lose.
  databases[0]->GetHost()->ExecBatchText(
      "CREATE TABLE \"order lines\" (id INTEGER PRIMARY KEY, \"select\" TEXT NOT NULL DEFAULT 'x',"
      " amount NUMERIC(18, 4), note VARCHAR(40));",
      false);
  TMetaTable* source = FindTable(databases[0]->GetCurrentNameSpace(), "order lines");
  ASSERT_NE(source, nullptr);

  CopyThroughTheClipboard(source, databases[1]->GetCurrentNameSpace());
  TMetaTable* copy = FindTable(databases[1]->GetCurrentNameSpace(), "order lines");
  ASSERT_NE(copy, nullptr) << "no table was made in the target";
  // Four columns and the key line make 5. Without this check two equally incomplete descriptions
  // would pass as equal.
  ASSERT_EQ(Described(source).size(), 5);
  EXPECT_EQ(Described(copy), Described(source));
  // A copy into an empty target should need no answer from the user, so each prompt asked is
  // reported as a failure with its text.
  for (const TAskedPrompt& asked : FScript.Asked()) ADD_FAILURE() << asked.Dialog.GetContent().toStdString();
}

TEST_F(ObjectClipboardTest, ATableCopiedIntoASecondPostgreSQLSchemaIsTheSameTable) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  AdminModuleScope module("pgsql", MakeFormManager);
  TMetaDatabase* database =
      module.AddProfileDatabase(QStringLiteral("Scratch"), PgTestDatabase(), &SetPostgreSQLTestOptions);
  ASSERT_TRUE(database->GetHost()->Connect(true));
  const auto exec = [&](const QString& sql) { database->GetHost()->ExecBatchText(sql, false); };
  // The schemas are dropped first because a run that was stopped may have left them behind.
  exec("DROP SCHEMA IF EXISTS \"clip From\" CASCADE; DROP SCHEMA IF EXISTS \"clip Into\" CASCADE;\n"
       "CREATE SCHEMA \"clip From\"; CREATE SCHEMA \"clip Into\";\n"
       "CREATE TABLE \"clip From\".\"order lines\" (id integer PRIMARY KEY, \"select\" text NOT NULL DEFAULT 'x',"
       " amount numeric(18, 4), note varchar(40), made timestamp(3) without time zone);");
  // Drops the schemas also when a failed ASSERT leaves the test early. Being declared after the
  // module, it is destroyed before it, while the database that exec uses still exists.
  struct TDropSchemas {
    std::function<void(const QString&)> Exec;
    ~TDropSchemas() { Exec("DROP SCHEMA IF EXISTS \"clip From\" CASCADE; DROP SCHEMA IF EXISTS \"clip Into\" CASCADE;"); }
  } dropSchemas{exec};
  TMetaObjectList* schemas = database->GetNameSpaces();
  // The schemas were just made by SQL text, so the list is read again before they are looked up.
  schemas->Refresh(rfList, TMetadataFilter());
  auto* from = dynamic_cast<TMetaObject*>(schemas->FindObject("clip From"));
  auto* into = dynamic_cast<TMetaObject*>(schemas->FindObject("clip Into"));
  ASSERT_NE(from, nullptr);
  ASSERT_NE(into, nullptr);
  TMetaTable* source = FindTable(from, "order lines");
  ASSERT_NE(source, nullptr);

  CopyThroughTheClipboard(source, into);

  TMetaTable* copy = FindTable(into, "order lines");
  ASSERT_NE(copy, nullptr) << "no table was made in the target schema";
  // Five columns here, with the timestamp and its precision added, plus the key line.
  ASSERT_EQ(Described(source).size(), 6);
  EXPECT_EQ(Described(copy), Described(source));
  for (const TAskedPrompt& asked : FScript.Asked()) ADD_FAILURE() << asked.Dialog.GetContent().toStdString();
}

TEST_F(ObjectClipboardTest, ATableCopiedIntoASecondPostgreSQLDatabaseIsTheSameTable) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  // The name goes into the SQL unquoted, where PostgreSQL folds it to lower case, so the test
  // database's name must be a plain lower-case identifier.
  const QString second = PgTestDatabase() + QStringLiteral("_clip_into");
  // Runs one statement in a psql process of its own, apart from the module's connections. A
  // failure is recorded but does not stop the test, as this also runs during clean-up.
  const auto psql = [](const QString& sql) {
    QProcess client;
    client.start("psql", {qEnvironmentVariable("DB2PCP_TEST_PG"), "-XAtqc", sql});
    EXPECT_TRUE(client.waitForFinished(60000));
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
  };
  psql(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(second));
  // A separate call from the drop: psql sends the statements of one -c together as a single
  // transaction, and CREATE DATABASE is refused inside one.
  psql(QStringLiteral("CREATE DATABASE %1").arg(second));
  // Declared outside the inner block, so the database is dropped after the module and its profiles
  // are gone. The lambda refers to psql and second, which are declared earlier and so outlive it.
  struct TDropDatabase {
    std::function<void()> Drop;
    ~TDropDatabase() { Drop(); }
  } dropDatabase{[&] { psql(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(second)); }};
  {
    AdminModuleScope module("pgsql", MakeFormManager);
    TMetaDatabase* source =
        module.AddProfileDatabase(QStringLiteral("Source"), PgTestDatabase(), &SetPostgreSQLTestOptions);
    TMetaDatabase* target = module.AddProfileDatabase(QStringLiteral("Target"), second, &SetPostgreSQLTestOptions);
    ASSERT_TRUE(source->GetHost()->Connect(true));
    ASSERT_TRUE(target->GetHost()->Connect(true));
    const auto exec = [&](const QString& sql) { source->GetHost()->ExecBatchText(sql, false); };
    exec("DROP SCHEMA IF EXISTS \"clip db\" CASCADE; CREATE SCHEMA \"clip db\";\n"
         "CREATE TABLE \"clip db\".\"order lines\" (id bigint PRIMARY KEY, \"select\" text NOT NULL DEFAULT 'x',"
         " amount numeric(18, 4), made date);");
    // Only the source schema needs this; what is pasted into the target disappears with the whole
    // second database.
    struct TDropSchema {
      std::function<void(const QString&)> Exec;
      ~TDropSchema() { Exec("DROP SCHEMA IF EXISTS \"clip db\" CASCADE;"); }
    } dropSchema{exec};
    TMetaObjectList* sourceSchemas = source->GetNameSpaces();
    sourceSchemas->Refresh(rfList, TMetadataFilter());
    auto* from = dynamic_cast<TMetaObject*>(sourceSchemas->FindObject("clip db"));
    ASSERT_NE(from, nullptr);
    TMetaTable* table = FindTable(from, "order lines");
    ASSERT_NE(table, nullptr);
    TMetaObjectList* targetSchemas = target->GetNameSpaces();
    targetSchemas->Refresh(rfList, TMetadataFilter());
    // A newly created database normally has this schema from its template, so none is made for the
    // paste.
    auto* into = dynamic_cast<TMetaObject*>(targetSchemas->FindObject("public"));
    ASSERT_NE(into, nullptr);

    CopyThroughTheClipboard(table, into);

    TMetaTable* copy = FindTable(into, "order lines");
    ASSERT_NE(copy, nullptr) << "no table was made in the second database";
    ASSERT_EQ(Described(table).size(), 5);
    EXPECT_EQ(Described(copy), Described(table));
    for (const TAskedPrompt& asked : FScript.Asked()) ADD_FAILURE() << asked.Dialog.GetContent().toStdString();
  }
}
