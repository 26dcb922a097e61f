// The SQLite database, schema, full-text and attached objects and the catalog queries, on real
// database files.

#include "QStringPrinter.h"
#include "SQLiteTestSupport.h"
#include "SlAttached.h"
#include "SlFTSTable.h"

#include <QMap>

namespace {

using TRows = QList<QMap<QString, QString>>;

// Owned holds the database object and Database is the same object under its SQLite type, without
// ownership. Kind is declared first so that it is destroyed last: the class manager stays current
// until the database object is gone.
class SlCatalogTest : public SQLiteFilesFixture {
 protected:
  TCurrentSQLiteKind Kind;
  TOwned<TMetaDatabase> Owned;
  TSlDatabase* Database = nullptr;
  // Numbers the files of one test: the first Open uses main1.db, the second main2.db. A test that
  // opens twice therefore starts the second time from an empty file.
  int FOpened = 0;

  // A database object connected to a new file after the script ran on it.
  void Open(const QString& script, const QList<QPair<QString, QString>>& attached = {}) {
    // The script runs on a connection of its own before the database object exists, so what the
    // object shows later was read from the file.
    const QString path = NewDatabaseWithScript(QStringLiteral("main%1.db").arg(++FOpened), script);
    // Destroys the database object of an earlier Open; pointers a test took from it must not be
    // used after this.
    Owned.reset(static_cast<TMetaDatabase*>(TSlDatabase::ClassRef()->Create(nullptr)));
    Database = dynamic_cast<TSlDatabase*>(Owned.get());
    ASSERT_NE(Database, nullptr);
    auto* options = dynamic_cast<TSlConnectionOptions*>(Database->GetConnectionOptions());
    ASSERT_NE(options, nullptr);
    options->SetDatabase(path);
    // Each pair is file, then alias. They are put into the options before Connect, which is when
    // the files get attached.
    for (const auto& [file, alias] : attached)
      options->GetAutoAttachedDatabases()->Add(file, alias, QString());
    ASSERT_TRUE(Database->GetHost()->Connect(true));
  }

  // Every row of the query, columns by name.
  TRows Rows(const QString& sql) {
    // The query builder answers with an empty text where a list does not apply, so an empty text
    // here means the test passed the wrong class or context.
    EXPECT_FALSE(sql.isEmpty());
    TRows rows;
    // The callback runs once per row. A row is a map keyed by column name, so the order of columns
    // is lost, and of two columns with the same name the later one wins.
    Database->GetHost()->QueryForEach(sql, 0, [&rows](TEngQuery* query, int) {
      QMap<QString, QString> row;
      for (int i = 0; i < query->GetFieldCount(); ++i) {
        QString name, value;
        query->GetFieldName(i, name);
        query->GetFieldAsStringByIndex(i, value);
        row.insert(name, value);
      }
      rows << row;
    });
    return rows;
  }

  // A column missing from the rows shows up as empty strings rather than as an error, so a
  // misspelt name appears as a list of blanks.
  static QStringList Column(const TRows& rows, const QString& name) {
    QStringList values;
    for (const auto& row : rows) values << row.value(name);
    return values;
  }

  // The administrator flag of each user the users query lists, as a user object loads it.
  QList<bool> LoadedAdminFlags() {
    QList<bool> flags;
    Database->GetHost()->QueryForEach(Query(TSlUser::ClassRef(), Database), 0,
                                      [&flags](TEngQuery* query, int) {
                                        // A fresh user object per row takes the path the program
                                        // takes: the flag's text goes through LoadFromQuery and
                                        // comes out as a bool. Rows shows the raw text instead.
                                        TOwned<TSlUser> user = MakeOwned<TSlUser>();
                                        user->LoadFromQuery(query, 0);
                                        flags << user->GetIsAdmin();
                                      });
    return flags;
  }

  // Refreshes the list before the search, so the answer reflects the file as it is now. The cast
  // gives null for an object of another class, which is why callers check the result.
  TSlFTSTable* FullTextTable(const QString& name) {
    TSlFTSTables* list = static_cast<TSlNameSpace*>(Database->GetCurrentNameSpace())->GetFTSTables();
    list->Refresh(rfList, TMetadataFilter());
    return dynamic_cast<TSlFTSTable*>(list->FindObject(name));
  }

  // The context sets the scope: the schema asks for every object of the class, a table for itself
  // or for its own parts. An empty text means the class has no list in that context.
  QString Query(TVGObjectClass itemClass, TMetaObject* context) {
    TMetadataFilter filter;
    QString text;
    TSQLiteQueryManager::ClassRef()->BuildObjectListQuery(itemClass, context, Database, itemClass, rfList,
                                                          filter, text);
    return text;
  }
};

}  // namespace

TEST_F(SlCatalogTest, LibraryHasTheFullTextModules) {
  Open(QString());
  // A failure, not a skip: full-text tables are part of the module.
  for (const char* module : {"fts4", "fts5"}) {
    // Creating a table is the probe, as SQLite raises an error for an unknown module. The %1 is
    // filled in twice, giving for example "probe_fts4 USING fts4(x)".
    EXPECT_NO_THROW(Database->GetHost()->ExecuteSQL(
        QStringLiteral("CREATE VIRTUAL TABLE probe_%1 USING %1(x)").arg(QLatin1String(module)), false))
        << module;
  }
}

TEST_F(SlCatalogTest, TablesQueryMarksShadowTablesAndHidesSystemTables) {
  // log_content has the ending of a shadow table, but there is no full-text table named log, so it
  // must stay unmarked. AUTOINCREMENT makes SQLite create sqlite_sequence, the system table looked
  // for further down.
  Open(
      "CREATE VIRTUAL TABLE docs USING fts4(title, body);\n"
      "CREATE VIRTUAL TABLE notes USING fts5(text);\n"
      "CREATE TABLE log_content (x);\n"
      "CREATE TABLE \"it's\" (id INTEGER PRIMARY KEY AUTOINCREMENT);\n"
      "INSERT INTO \"it's\" DEFAULT VALUES;");
  TMetaObject* schema = Database->GetCurrentNameSpace();
  ASSERT_NE(dynamic_cast<TSlNameSpace*>(schema), nullptr);
  TRows rows = Rows(Query(TSlTable::ClassRef(), schema));
  // The map sorts by name, so the comparison does not depend on the order of the query. The
  // virtual tables docs and notes are absent from the expected names, as they have a list of their
  // own.
  QMap<QString, QString> aux;
  for (const auto& row : rows) aux.insert(row.value("name"), row.value("is_fts_aux"));
  EXPECT_EQ(aux.keys(), QStringList({"docs_content", "docs_docsize", "docs_segdir", "docs_segments",
                                     "docs_stat", "it's", "log_content", "notes_config", "notes_content",
                                     "notes_data", "notes_docsize", "notes_idx"}));
  // Five shadow tables belong to docs and five to notes, and these ten carry "1". The two ordinary
  // tables, it's and log_content, carry "0".
  for (const QString& name : aux.keys())
    EXPECT_EQ(aux.value(name), name.startsWith("docs_") || name.startsWith("notes_") ? "1" : "0")
        << name.toStdString();

  // System tables come with the profile switch only.
  Database->SetShowSysObjects(true);
  EXPECT_TRUE(Column(Rows(Query(TSlTable::ClassRef(), schema)), "name").contains("sqlite_sequence"));
  Database->SetShowSysObjects(false);

  // One table, whose name holds a quote.
  TOwned<TSlTable> table = MakeOwned<TSlTable>();
  // This object was never loaded and has no parent; its name alone narrows the query. The quote in
  // the name has to be doubled inside the SQL literal or the statement would not parse.
  table->SetObjectName("it's");
  rows = Rows(Query(TSlTable::ClassRef(), table.get()));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_TRUE(rows[0].value("definition").startsWith("CREATE TABLE \"it's\""));
  EXPECT_EQ(Column(Rows(Query(TSlField::ClassRef(), table.get())), "name"), QStringList({"id"}));

  // The full-text tables and their columns.
  rows = Rows(Query(TSlFTSTable::ClassRef(), schema));
  EXPECT_EQ(Column(rows, "name"), QStringList({"docs", "notes"}));
  TOwned<TSlFTSTable> docs = MakeOwned<TSlFTSTable>();
  docs->SetObjectName("docs");
  // An fts4 table also has hidden columns, one of them named like the table. They must not appear
  // among the fields.
  EXPECT_EQ(Column(Rows(Query(TSlFTSField::ClassRef(), docs.get())), "name"), QStringList({"title", "body"}));
  EXPECT_EQ(Rows(Query(TSlFTSTable::ClassRef(), docs.get())).size(), 1);

  // The schema's list loads the full-text tables with their columns and options.
  TSlFTSTables* list = static_cast<TSlNameSpace*>(schema)->GetFTSTables();
  ASSERT_NE(list, nullptr);
  list->Refresh(rfList, TMetadataFilter());
  ASSERT_EQ(list->GetCount(), 2);
  auto* loaded = dynamic_cast<TSlFTSTable*>(list->FindObject("docs"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Module, fmFts4);
  EXPECT_EQ(loaded->Definition, "CREATE VIRTUAL TABLE docs USING fts4(title, body)");
  QStringList columns;
  loaded->GetColumnNames(columns);
  EXPECT_EQ(columns, QStringList({"title", "body"}));
  // A new one on this library is fts5.
  loaded->SetObjectName("docs 2");
  QString rename;
  // The object still knows the name it was loaded with, so the script renames from docs. The space
  // in the new name is what makes the quotes necessary.
  loaded->GetRenameScript(rename);
  EXPECT_EQ(rename, "ALTER TABLE docs\r\n  RENAME TO \"docs 2\";");
  auto* added = dynamic_cast<TSlFTSTable*>(list->AddNew());
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Module, fmFts5);
}

TEST_F(SlCatalogTest, IndexTriggerViewAndKeyQueriesRun) {
  // Tables, indexes and triggers are created against their sorted order: b before a, a_z before
  // a_m, tb before ta. A query that returned them in order of creation would fail the checks
  // below. SQLite accepts the reference to a before that table exists.
  Open(
      "CREATE TABLE b (id INTEGER PRIMARY KEY, a_id INT REFERENCES a (id));\n"
      "CREATE TABLE a (id INTEGER PRIMARY KEY, x INT);\n"
      "CREATE INDEX a_z ON a (x);\n"
      "CREATE INDEX a_m ON a (x, id);\n"
      "CREATE INDEX b_k ON b (a_id);\n"
      "CREATE VIEW v AS SELECT * FROM a;\n"
      "CREATE TRIGGER tb AFTER INSERT ON b BEGIN SELECT 1; END;\n"
      "CREATE TRIGGER ta AFTER INSERT ON a BEGIN SELECT 1; END;\n");
  TMetaObject* schema = Database->GetCurrentNameSpace();
  // Schema-wide indexes come ordered by table, then name.
  TRows rows = Rows(Query(TSlIndex::ClassRef(), schema));
  EXPECT_EQ(Column(rows, "name"), QStringList({"a_m", "a_z", "b_k"}));
  EXPECT_EQ(Column(rows, "contname"), QStringList({"a", "a", "b"}));
  EXPECT_TRUE(rows[0].contains("defintion"));
  EXPECT_EQ(Column(Rows(Query(TSlTrigger::ClassRef(), schema)), "name"), QStringList({"ta", "tb"}));
  EXPECT_EQ(Column(Rows(Query(TSlView::ClassRef(), schema)), "definition"),
            QStringList({"CREATE VIEW v AS SELECT * FROM a"}));

  TOwned<TSlTable> b = MakeOwned<TSlTable>();
  b->SetObjectName("b");
  EXPECT_EQ(Column(Rows(Query(TSlIndex::ClassRef(), b.get())), "name"), QStringList({"b_k"}));
  EXPECT_EQ(Column(Rows(Query(TSlForeignKey::ClassRef(), b.get())), "table"), QStringList({"a"}));
  // With foreign keys switched off the builder returns no text at all. Query is compared directly
  // here because Rows reports an empty text as a failure.
  Database->ForeignKeysSupported = false;
  EXPECT_EQ(Query(TSlForeignKey::ClassRef(), b.get()), "");

  // No user table: the database has no users.
  EXPECT_FALSE(Database->HasUserTable());
  // Without a user table there is nobody to restrict, so whoever is connected counts as
  // administrator.
  EXPECT_TRUE(Database->IsCurrentUserAdmin());
  EXPECT_EQ(Query(TSlUser::ClassRef(), Database), "");
}

TEST_F(SlCatalogTest, AttachedDatabasesAndTheirTables) {
  const QString one = NewDatabase("one.db");
  const QString two = NewDatabase("two.db");
  // Each file gets an AUTOINCREMENT table, so it holds sqlite_sequence as well. The connection
  // ends with each pass, before Open attaches the files.
  for (const auto& [file, table] : {std::pair{one, "t1"}, {two, "t2"}}) {
    auto c = MakeOwned<TSlConnection>();
    c->SetDatabase(file);
    c->Connect();
    c->RunScriptText(QStringLiteral("CREATE TABLE %1 (x INTEGER PRIMARY KEY AUTOINCREMENT);\n"
                                    "INSERT INTO %1 DEFAULT VALUES;")
                         .arg(QLatin1String(table)));
  }
  // The second alias contains a space, so each query that uses it as a schema name has to quote
  // it.
  Open(QString(), {{one, "a1"}, {two, "a 2"}});
  TMetaObject* schema = Database->GetCurrentNameSpace();
  // main and temp are rows of the pragma, but no attached databases.
  TRows rows;
  TSlAttachedDatabases list;
  QStringList accepted;
  Database->GetHost()->QueryForEach(Query(TSlAttachedDatabase::ClassRef(), schema), 0,
                                    [&](TEngQuery* query, int) {
                                      // The list object serves here as a row filter: the query
                                      // returns main and temp too, and AcceptQueryRow turns them
                                      // away.
                                      if (list.AcceptQueryRow(query)) accepted << query->GetString("name");
                                    });
  EXPECT_EQ(accepted, QStringList({"a1", "a 2"}));
  EXPECT_EQ(Query(TSlAttachedDatabase::ClassRef(), Database), "");

  rows = Rows(Query(TSlAttachedTable::ClassRef(), schema));
  QStringList pairs;
  for (const auto& row : rows) pairs << row.value("contname") + "." + row.value("name");
  // Sorted because the order of the rows is not being tested. A space sorts before '1', so "a
  // 2.t2" comes first.
  pairs.sort();
  EXPECT_EQ(pairs, QStringList({"a 2.t2", "a1.t1"}));
  Database->SetShowSysObjects(true);
  // Two files with two tables each, t1 or t2 and sqlite_sequence, make four rows.
  EXPECT_EQ(Rows(Query(TSlAttachedTable::ClassRef(), schema)).size(), 4);
  Database->SetShowSysObjects(false);
  // Loaded through the catalog loader: the databases of the aliases, each with its own tables and
  // their CREATE texts as the attached files keep them.
  // The module's objects offer no such list; a tree that shows one hangs it under the schema.
  TOwned<TSlAttachedDatabases> databases = MakeOwned<TSlAttachedDatabases>(schema);
  databases->SetItemClass(TSlAttachedDatabase::ClassRef());
  // The list is hooked under the schema for the refresh and taken out again afterwards. It belongs
  // to this test and dies before the schema does, so the schema must not keep a pointer to it.
  schema->AddChildList(databases.get());
  databases->Refresh(rfList, TMetadataFilter());
  schema->RemoveChildList(databases.get());
  ASSERT_EQ(databases->GetCount(), 2);
  auto* second = dynamic_cast<TSlAttachedDatabase*>(databases->FindObject("a 2"));
  ASSERT_NE(second, nullptr);
  // Loading the databases does not bring their tables into this check; the table list of the
  // chosen one is refreshed by itself.
  second->GetTables()->Refresh(rfList, TMetadataFilter());
  ASSERT_EQ(second->GetTables()->GetCount(), 1);
  auto* t2 = dynamic_cast<TSlAttachedTable*>(second->GetTables()->GetItem(0));
  ASSERT_NE(t2, nullptr);
  EXPECT_EQ(t2->GetName(), "t2");
  QString definition;
  t2->GetDefinition(definition);
  EXPECT_EQ(definition, "CREATE TABLE t2 (x INTEGER PRIMARY KEY AUTOINCREMENT)");
  // Attached tables show no columns in the tree.
  EXPECT_FALSE(t2->GetFields() && t2->HasChildList(t2->GetFields()));

  // The alias appears twice, as a string literal for contname and as the schema name in front of
  // sqlite_master. COLLATE NOCASE follows SQLite, where table names ignore case.
  EXPECT_EQ(
      SlAttachedTablesQuery(Database, "a1", "t1", false),
      "select 'a1' as contname, * from a1.sqlite_master where type = 'table' and name = 't1' COLLATE NOCASE");
  rows = Rows(SlAttachedTablesQuery(Database, "a 2", "t2", false));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].value("sql"), "CREATE TABLE t2 (x INTEGER PRIMARY KEY AUTOINCREMENT)");
}

TEST_F(SlCatalogTest, DatabaseReadsAndWritesItsPragmas) {
  // The user version is kept in the file itself, so it outlives the connection that ran the
  // script.
  Open("PRAGMA user_version = 7;");
  TQueryInfoList list(nullptr);
  // With no flags the refresh still reads the encoding but leaves the user version empty; rfRows
  // below brings in the rest.
  list.Flags = 0;
  Database->ExecuteRefresh(&list);
  EXPECT_EQ(Database->GetEncoding(), "UTF-8");
  EXPECT_EQ(Database->GetUserVersion(), "");  // the own-level bit was not set
  list.Flags = rfRows;
  Database->ExecuteRefresh(&list);
  EXPECT_EQ(Database->GetUserVersion(), "7");
  // FULL is the level SQLite uses unless told otherwise, so the script did not have to set it.
  EXPECT_EQ(Database->GetSynchronousName(), "FULL");
  QString text;
  Database->CheckIntegrity(text);
  EXPECT_EQ(text, "ok");
  QStringList collations;
  Database->GetCollationNames(collations);
  EXPECT_EQ(collations.first(), "");
  EXPECT_TRUE(collations.contains("NOCASE"));
  // Taken as one table name this matches nothing. Pasted into the condition with its quotes
  // unescaped, it would end the literal early and make the condition true for every row.
  Database->GetTableDefinitionSQL("none' OR '1'='1", text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(Database->GetErrorToken("no such table: main.t1"), "main.t1");

  TModifyItem item(2, QString(), sdcUserVersion);
  Database->SetUserVersion("12");
  Database->GetAlterPropertyScript(&item, text);
  EXPECT_EQ(text, "PRAGMA user_version = \"12\";");
  item.Detail = sdcAutoVacuum;
  Database->SetAutoVacuum(true);
  Database->GetAlterPropertyScript(&item, text);
  EXPECT_EQ(text, "PRAGMA auto_vacuum = 1;");
  // A user version that is no integer never reaches the SQL.
  Database->SetUserVersion("1\"; DROP TABLE x; --");
  item.Detail = sdcUserVersion;
  // The setter takes any text; the check comes when the script is built, so that is where the
  // exception is expected.
  EXPECT_THROW(Database->GetAlterPropertyScript(&item, text), Exception);

  // Naming the mode it has changes nothing; another name is applied outside a transaction.
  Database->ClearChanges();
  Database->SetNew(false);
  Database->SetSynchronousName("FULL");
  EXPECT_FALSE(Database->GetSynchronousChanged());
  EXPECT_FALSE(Database->HasPendingChanges());
  Database->SetSynchronousName("OFF");
  EXPECT_TRUE(Database->GetSynchronousChanged());
  EXPECT_EQ(Database->GetSynchronous(), 0);
  Database->GetApplyScript(text);
  EXPECT_EQ(text.trimmed(), "PRAGMA synchronous = \"0\";");
  // SQLite refuses to change this setting inside a transaction, so applying it in the usual way
  // would fail.
  Database->ApplyChanges();
  EXPECT_FALSE(Database->GetSynchronousChanged());
  QString mode;
  // The mode belongs to the connection and is not stored in the file, so it is asked for on the
  // same host that applied it.
  Database->GetHost()->GetSingleValue("PRAGMA synchronous", mode);
  EXPECT_EQ(mode, "0");
}

// The library has no user authentication compiled in: the files get a sqlite_user object by
// renaming one in the schema, a table (readable: the user is an administrator) or a view that
// cannot be read (the user is none).
TEST_F(SlCatalogTest, UsersOfAnAuthenticatedDatabase) {
  // SQLite reserves names that start with sqlite_, so the object is created under another name and
  // its schema row is edited. Name, table name and SQL text have to change together, because the
  // next connection parses the stored text again and checks it against the row.
  const QString rename =
      "PRAGMA writable_schema = ON;\n"
      "UPDATE sqlite_master SET name = 'sqlite_user', tbl_name = 'sqlite_user',"
      " sql = replace(sql, 'xqlite_user', 'sqlite_user') WHERE name = 'xqlite_user';\n"
      "PRAGMA writable_schema = OFF;";
  // bob is inserted before al, so the sorted result below comes from the query and not from the
  // order of the rows.
  Open(
      "CREATE TABLE xqlite_user (uname TEXT, isAdmin BOOLEAN, pw BLOB);\n"
      "INSERT INTO xqlite_user VALUES ('bob', 1, x'00'), ('al', 0, x'00');\n" +
      rename);
  EXPECT_TRUE(Database->HasUserTable());
  EXPECT_TRUE(Database->IsCurrentUserAdmin());
  TRows rows = Rows(Query(TSlUser::ClassRef(), Database));
  EXPECT_EQ(Column(rows, "name"), QStringList({"al", "bob"}));
  EXPECT_EQ(Column(rows, "is_admin"), QStringList({"False", "True"}));  // a BOOLEAN column
  EXPECT_EQ(LoadedAdminFlags(), QList<bool>({false, true}));
  // The user table is not listed among the tables while system objects are hidden.
  EXPECT_FALSE(Column(Rows(Query(TSlTable::ClassRef(), Database->GetCurrentNameSpace())), "name")
                   .contains("sqlite_user"));

  // SQLite does not look up the function until the view is read. The view can therefore be
  // created, the user table is found, and reading it fails.
  Open("CREATE VIEW xqlite_user AS SELECT no_such_function(1) AS uname;\n" + rename);
  // When the user table cannot be read, the list falls back to one row for the current login. The
  // quote checks that the login is escaped on its way into the SQL.
  Database->GetHost()->SetLogin("o'neil");
  EXPECT_TRUE(Database->HasUserTable());
  EXPECT_FALSE(Database->IsCurrentUserAdmin());
  rows = Rows(Query(TSlUser::ClassRef(), Database));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].value("name"), "o'neil");
  // Lower case here, while the BOOLEAN column above gave "False". Both spellings have to load as
  // false, which LoadedAdminFlags checks.
  EXPECT_EQ(rows[0].value("is_admin"), "false");
  EXPECT_EQ(LoadedAdminFlags(), QList<bool>({false}));
}

// A table of an attached file is dropped in that file: main's table of the same name stays. A
// full-text table renamed to a name with a dot keeps the name whole.
TEST_F(SlCatalogTest, DropAndRenameNameTheirOwnTable) {
  const QString one = NewDatabase("one.db");
  {
    auto c = MakeOwned<TSlConnection>();
    c->SetDatabase(one);
    c->Connect();
    c->RunScriptText(QStringLiteral("CREATE TABLE t1 (x);"));
  }
  Open("CREATE TABLE t1 (y); INSERT INTO t1 VALUES (7); CREATE VIRTUAL TABLE docs USING fts4(title);",
       {{one, "a1"}});
  TMetaObject* schema = Database->GetCurrentNameSpace();
  TOwned<TSlAttachedDatabases> databases = MakeOwned<TSlAttachedDatabases>(schema);
  databases->SetItemClass(TSlAttachedDatabase::ClassRef());
  schema->AddChildList(databases.get());
  databases->Refresh(rfList, TMetadataFilter());
  schema->RemoveChildList(databases.get());
  auto* attached = dynamic_cast<TSlAttachedDatabase*>(databases->FindObject("a1"));
  ASSERT_NE(attached, nullptr);
  attached->GetTables()->Refresh(rfList, TMetadataFilter());
  TMetaObject* table = attached->GetTables()->FindObject("t1");
  ASSERT_NE(table, nullptr);
  // SQLite searches main before attached databases, so a DROP TABLE without the alias would remove
  // main's t1 instead.
  EXPECT_NO_THROW(EXPECT_TRUE(table->DropAndFree(false)));
  EXPECT_TRUE(Rows("SELECT name FROM a1.sqlite_master WHERE name = 't1'").isEmpty());
  EXPECT_EQ(Column(Rows("SELECT y FROM main.t1"), "y"), QStringList({"7"}));

  TSlFTSTables* list = static_cast<TSlNameSpace*>(schema)->GetFTSTables();
  list->Refresh(rfList, TMetadataFilter());
  TMetaObject* docs = list->FindObject("docs");
  ASSERT_NE(docs, nullptr);
  // The dot is part of the name. Split at the dot, it would leave a table called docs2 in main.
  docs->SetObjectName("main.docs2");
  EXPECT_NO_THROW(docs->SaveChanges(true));
  // The shadow tables are renamed along and contain docs too. Their stored text starts with CREATE
  // TABLE, so the last condition leaves the virtual table alone.
  EXPECT_EQ(Column(Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE '%docs%' AND "
                        "sql LIKE 'CREATE VIRTUAL%'"),
                   "name"),
            QStringList({"main.docs2"}));
}

TEST_F(SlCatalogTest, DropDeletesTheConnectedFileOnlyWhenAsked) {
  Open("CREATE TABLE t (x);");
  // Copied beforehand, since it is still needed to look for the file after the database is
  // dropped.
  const QString path = Database->GetConnectionOptions()->GetDatabase();
  // Starts as true, so the false after the first call has to come from Drop.
  bool done = true;
  Database->Drop(false, done);
  EXPECT_FALSE(done);
  EXPECT_TRUE(QFile::exists(path));
  Database->DeleteFileOnDrop = true;
  Database->Drop(false, done);
  EXPECT_TRUE(done);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(Database->GetConnected());
}

TEST_F(SlCatalogTest, NotADatabaseFailsTheConnect) {
  // The content has to be something: SQLite takes an empty file for a new database. Opening alone
  // does not read the header, so the error appears with the first statement that needs it.
  const QString path = WriteFile("text.db", QByteArray(4096, 'x'));
  TOwned<TMetaDatabase> owned(static_cast<TMetaDatabase*>(TSlDatabase::ClassRef()->Create(nullptr)));
  owned->GetConnectionOptions()->SetDatabase(path);
  bool connected = false;
  // Connect may report the failure by raising or by returning false; both pass as long as the
  // object does not count as connected.
  try {
    connected = owned->Connect(true);
  } catch (const Exception& e) {
    EXPECT_TRUE(QString(e.Message()).contains("not a database")) << e.Message().toStdString();
  }
  EXPECT_FALSE(connected);
  EXPECT_FALSE(owned->GetConnected());
}

// ---------------------------------------------------------------------------------------------------

TEST(SlFTSTable, DefinitionTexts) {
  TCurrentSQLiteKind kind;
  // Builds a table with no database behind it, so the definition comes from the name, module,
  // fields and options alone. Columns appear in the order they were added.
  const auto make = [](TSlFTSModule module, const QStringList& columns) {
    TOwned<TSlFTSTable> table = MakeOwned<TSlFTSTable>();
    table->SetObjectName("docs");
    table->Module = module;
    for (const QString& column : columns) table->AddField(column);
    return table;
  };
  QString text;
  TOwned<TSlFTSTable> table = make(fmFts4, {"title", "body"});
  table->Tokenize = "porter";
  table->GetDefinition(text);
  // The options heading is written when at least one option follows; with the tokenizer cleared
  // below, heading and trailing comma both go.
  EXPECT_EQ(text,
            "CREATE VIRTUAL TABLE docs USING fts4 (\r\n  title,\r\n  body,\r\n  /* FTS Options */\r\n"
            "  tokenize=porter\r\n);");
  table->Tokenize.clear();
  table->GetDefinition(text);
  EXPECT_EQ(text, "CREATE VIRTUAL TABLE docs USING fts4 (\r\n  title,\r\n  body\r\n);");
  table->Order = "desc";
  // The same flag is written in two ways: fts4 gets a notindexed option naming the column, fts5
  // further down gets UNINDEXED behind the column itself.
  table->FindFTSField("title")->Unindexed = true;
  table->Contentless = true;
  table->GetDefinition(text);
  EXPECT_EQ(text,
            "CREATE VIRTUAL TABLE docs USING fts4 (\r\n  title,\r\n  body,\r\n  /* FTS Options */\r\n"
            "  content=\"\",\r\n  order=desc,\r\n  notindexed=title\r\n);");
  // Ascending is the default order, so it is left out of the text.
  table->Order = "asc";
  table->Contentless = false;
  table->FindFTSField("title")->Unindexed = false;
  table->GetDefinition(text);
  EXPECT_FALSE(text.contains("order"));

  table = make(fmFts5, {"title", "body"});
  table->FindFTSField("body")->Unindexed = true;
  table->Detail = fdColumn;
  table->ColumnSizeZero = true;
  table->GetDefinition(text);
  EXPECT_EQ(
      text,
      "CREATE VIRTUAL TABLE docs USING fts5 (\r\n  title,\r\n  body UNINDEXED,\r\n  /* FTS Options */\r\n"
      "  detail=column,\r\n  columnsize=0\r\n);");

  // fts3 can do without a column list, so the parentheses disappear and the definition counts as
  // complete. The same table switched to fts5 is incomplete, because fts5 needs at least one
  // column.
  table = make(fmFts3, {});
  table->GetDefinition(text);
  EXPECT_EQ(text, "CREATE VIRTUAL TABLE docs USING fts3;");
  EXPECT_TRUE(table->IsDefinitionComplete());
  table->Module = fmFts5;
  EXPECT_FALSE(table->IsDefinitionComplete());
}

TEST(SlFTSTable, LoadingReadsTheOptions) {
  TCurrentSQLiteKind kind;
  TOwned<TSlFTSTable> table = MakeOwned<TSlFTSTable>();
  table->AddField("a");
  table->AddField("b");
  // The fields have to exist before the load: notindexed=b sets a flag on the field b that was
  // added above. An empty content option is recorded as Contentless, which keeps it apart from
  // having no such option.
  table->LoadDefinition("CREATE VIRTUAL TABLE d USING fts4(a, b, content=\"\", notindexed=b, order=DESC)");
  EXPECT_EQ(table->Module, fmFts4);
  EXPECT_TRUE(table->Contentless);
  EXPECT_EQ(table->Content, "");
  EXPECT_EQ(table->Order, "DESC");
  EXPECT_FALSE(table->FindFTSField("a")->Unindexed);
  EXPECT_TRUE(table->FindFTSField("b")->Unindexed);
  EXPECT_FALSE(table->CanViewData());

  // Loaded into the same object on purpose. Options missing from the new text must go back to
  // their defaults: the order returns to ASC, and b loses the mark from the first load.
  table->LoadDefinition("CREATE VIRTUAL TABLE d USING fts5(a UNINDEXED, b, content=docs_src, columnsize=1)");
  EXPECT_EQ(table->Module, fmFts5);
  EXPECT_EQ(table->Content, "docs_src");
  EXPECT_FALSE(table->Contentless);
  EXPECT_FALSE(table->ColumnSizeZero);
  EXPECT_EQ(table->Order, "ASC");
  EXPECT_TRUE(table->FindFTSField("a")->Unindexed);
  EXPECT_FALSE(table->FindFTSField("b")->Unindexed);
  // The rows live in docs_src, so there is nothing of its own to show. Of the three definitions,
  // the one without a content option is viewable.
  EXPECT_FALSE(table->CanViewData());

  table->LoadDefinition("CREATE VIRTUAL TABLE d USING fts5(a, b, columnsize=0)");
  EXPECT_TRUE(table->ColumnSizeZero);
  EXPECT_TRUE(table->CanViewData());

  QString text;
  table->SetObjectName("d");
  // The count comes first and the offset second: 10 and 20 give rows 21 to 30.
  table->GetSelectRowRangeSQL(10, 20, text);
  EXPECT_EQ(text, "SELECT * FROM d LIMIT 10 OFFSET 20");
  table->GetDeleteAllSQL(true, text);
  EXPECT_EQ(text, "DELETE FROM d");
  // Without a library to ask, a new table is fts4 and fts5 is not offered.
  TOwned<TSlFTSTable> fresh = MakeOwned<TSlFTSTable>();
  EXPECT_EQ(fresh->Module, fmFts4);
  QStringList modules;
  fresh->GetModuleNames(modules);
  EXPECT_EQ(modules, QStringList({"fts3", "fts4"}));
}

// An attached file's table of the same name as one of main is scripted and read under its alias,
// never as main's table.
TEST_F(SlCatalogTest, AttachedTableIsNamedWithItsAlias) {
  // The file name holds a quote, spaces and letters outside ASCII, and the alias below has a quote
  // and a space, so path and alias both have to survive quoting when the file is attached.
  const QString other = NewDatabaseWithRow(QString::fromUtf8("it's \xc3\xb6ther \xc3\x9f.db"), "attached");
  // Both files have a table t with a column x, so the stored word tells which of them was read.
  Open("CREATE TABLE t (x TEXT);\nINSERT INTO t VALUES ('main');", {{other, "o'ther db"}});
  TMetaObject* schema = Database->GetCurrentNameSpace();
  TOwned<TSlAttachedDatabases> databases = MakeOwned<TSlAttachedDatabases>(schema);
  databases->SetItemClass(TSlAttachedDatabase::ClassRef());
  schema->AddChildList(databases.get());
  databases->Refresh(rfList, TMetadataFilter());
  auto* attached = dynamic_cast<TSlAttachedDatabase*>(databases->FindObject("o'ther db"));
  ASSERT_NE(attached, nullptr);
  attached->GetTables()->Refresh(rfList, TMetadataFilter());
  auto* t = dynamic_cast<TSlAttachedTable*>(attached->GetTables()->FindObject("t"));
  ASSERT_NE(t, nullptr);
  // The alias needs double quotes for its space and its apostrophe, while the plain name t stays
  // bare.
  EXPECT_EQ(t->GetDisplayName(1), "\"o'ther db\".t");
  QString text;
  t->GetSelectAllSQL(text);
  EXPECT_EQ(Database->GetHost()->GetConnection()->GetSingleValue(text), "attached") << text.toStdString();
  t->GetDropScript(text, false);
  EXPECT_EQ(text.trimmed(), "DROP TABLE \"o'ther db\".t;");
  // The list stayed under the schema for the whole test. It has to come out before the local owner
  // frees it, as the schema lives on until the fixture goes.
  schema->RemoveChildList(databases.get());
}

// A full-text table created again from its loaded definition answers the same queries as the
// original: the tokenizer with its arguments, the content table, prefixes and the detail level
// come through.
TEST_F(SlCatalogTest, FullTextTableScriptMakesATableThatBehavesAlike) {
  // One round trip: Before sets up what the definition depends on, Definition creates the table,
  // Rows fills it, and Probe is a query whose answer changes when an option gets lost.
  struct TCase {
    const char* Before;
    const char* Definition;
    const char* Rows;
    const char* Probe;
  };
  // In the second case remove_diacritics=0 keeps the accent, so 'cafe' finds 0 rows; with the
  // argument lost it would find 1. In the third, detail=none makes the phrase query an error, and
  // the table made from the script has to fail in the same way.
  const TCase cases[] = {
      {"", "CREATE VIRTUAL TABLE ft USING fts5(a, b, tokenize = 'porter unicode61 remove_diacritics 1')",
       "INSERT INTO ft VALUES ('running caf\xc3\xa9s', 'x');",
       "SELECT count(*) FROM ft WHERE ft MATCH 'cafe AND run'"},
      {"", "CREATE VIRTUAL TABLE ft USING fts4(a, tokenize=unicode61 \"remove_diacritics=0\")",
       "INSERT INTO ft VALUES ('caf\xc3\xa9');", "SELECT count(*) FROM ft WHERE ft MATCH 'cafe'"},
      {"", "CREATE VIRTUAL TABLE ft USING fts5(a, detail=none)", "INSERT INTO ft VALUES ('one two');",
       "SELECT count(*) FROM ft WHERE ft MATCH '\"one two\"'"},
      {"CREATE TABLE \"my docs\" (id INTEGER PRIMARY KEY, a TEXT);\n"
       "INSERT INTO \"my docs\" VALUES (5, 'alpha beta');",
       "CREATE VIRTUAL TABLE ft USING fts5(a, content='my docs', content_rowid='id')",
       "INSERT INTO ft (rowid, a) VALUES (5, 'alpha beta');",
       "SELECT group_concat(rowid || a) FROM ft WHERE ft MATCH 'beta'"},
      {"", "CREATE VIRTUAL TABLE ft USING fts4(\"my col\", b, notindexed=\"my col\")",
       "INSERT INTO ft VALUES ('hidden', 'shown');", "SELECT count(*) FROM ft WHERE ft MATCH 'hidden'"},
      {"",
       "CREATE VIRTUAL TABLE ft USING fts5(\"my col\" UNINDEXED, b, tokenize = 'unicode61 tokenchars ''-''')",
       "INSERT INTO ft VALUES ('hidden', 'well-known');",
       "SELECT count(*) FROM ft WHERE ft MATCH '\"well-known\" OR hidden'"},
      {"", "CREATE VIRTUAL TABLE ft USING fts4(a, prefix=\"2,4\", order=DESC)",
       "INSERT INTO ft VALUES ('alphabet');", "SELECT count(*) FROM ft WHERE ft MATCH 'al*'"},
  };
  // Each case opens two databases, the original and the one made from the script, so the seven
  // cases use main1.db to main14.db.
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Definition);
    const QString setup = QString::fromUtf8(test.Before);
    Open(setup + "\n" + QString::fromUtf8(test.Definition) + ";\n" + QString::fromUtf8(test.Rows));
    TSlFTSTable* table = FullTextTable("ft");
    ASSERT_NE(table, nullptr);
    QString script;
    table->GetDefinition(script);
    // Turns an error into text so that a failing query can be compared like any other answer; the
    // first line of the message is enough. Database is read at the time of the call, so the same
    // lambda serves both databases.
    const auto probe = [&](const QString& sql) -> std::string {
      try {
        return Database->GetHost()->GetConnection()->GetSingleValue(sql).toStdString();
      } catch (const Exception& e) {
        return "error: " + e.Message().section('\n', 0, 0).toStdString();
      }
    };
    const std::string original = probe(QString::fromUtf8(test.Probe));
    // The script was copied out beforehand because this Open destroys the database that table
    // belongs to. It ends in its own semicolon, unlike Definition above.
    Open(setup + "\n" + script + "\n" + QString::fromUtf8(test.Rows));
    EXPECT_EQ(probe(QString::fromUtf8(test.Probe)), original) << script.toStdString();
  }
}

// A virtual table of another module is listed with the full-text tables; its script is the text
// it was created with, never a full-text table of the same name.
TEST_F(SlCatalogTest, VirtualTableOfAnotherModuleKeepsItsModuleInItsScript) {
  Open("CREATE VIRTUAL TABLE boxes USING rtree(id, minx, maxx);\nINSERT INTO boxes VALUES (1, 0.5, 2.5);");
  TSlFTSTable* table = FullTextTable("boxes");
  ASSERT_NE(table, nullptr);
  QString script;
  table->GetDefinition(script);
  // The text SQLite stored, with a semicolon added. None of the full-text layout is applied to it.
  EXPECT_EQ(script.toStdString(), "CREATE VIRTUAL TABLE boxes USING rtree(id, minx, maxx);");
  Open(script + "\nINSERT INTO boxes VALUES (1, 0.5, 2.5);");
  // The box reaches from 0.5 to 2.5 and so covers 1. The answer shows that the table made from the
  // script works as an rtree with the same columns.
  EXPECT_EQ(Column(Rows("SELECT id FROM boxes WHERE minx <= 1 AND maxx >= 1"), "id"), QStringList({"1"}));
}
