// The metadata object model without a catalog refresh of lists: OID search, loading one row, the
// refresh driver's guards and the staleness rule. Rows come from a real SQLite query.

#include "MetaSQLText.h"
#include "MetaTestKind.h"
#include "MetaUnion.h"
#include "RealConnections.h"
#include "SQLMetadataLoader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sets up a database over a real SQLite file, without any catalog refresh. Tests load single rows
// or install an OnRefresh handler, so a list changes exactly when the test makes it change.
class MetaModel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FConnection = ConnectSQLiteFile(FDir.filePath("model.db"));
    FDatabase = MakeOwned<TMetaTestDatabase>();
    FDatabase->SetConnection(FConnection.get(), TMetaTestDatabase::SQLite);
  }
  // The tick source is shared beyond this fixture, and the staleness test installs one that refers
  // to a local variable. Removing it here keeps later tests from calling it.
  void TearDown() override { SetMetaTickCountSource(nullptr); }

  // A table of the list that was loaded from a row naming it and giving its OID.
  TMetaTestTable* LoadedTable(const QString& name, qint64 oid) {
    auto* table = static_cast<TMetaTestTable*>(FDatabase->GetTables()->AddNew());
    TOwned<TEngQuery> query = Row(QStringLiteral("SELECT '%1' AS \"Name\"").arg(name));
    table->LoadRow(query.get(), rfRows);
    // The row carries nothing but the name, so the OID and the refresh stamp are set by hand,
    // after the load.
    table->SetOID(oid);
    table->SetRefreshStamp(MetaTickCount());
    return table;
  }
  TOwned<TEngQuery> Row(const QString& sql) {
    TOwned<TEngQuery> query = FConnection->CreateQuery();
    query->SetSQL(sql);
    query->Open();
    return query;
  }

  // The order is needed for destruction, which runs from the bottom up: database, connection,
  // directory, kind.
  TCurrentServerKind FKind{TMetaTestClassManager::ClassRef()};
  QTemporaryDir FDir;
  TOwned<TZeosConnection> FConnection;
  TOwned<TMetaTestDatabase> FDatabase;
};

TEST_F(MetaModel, FindByOIDNeverAnswersAnObjectThatWasNeverLoaded) {
  TMetaObjectList* tables = FDatabase->GetTables();
  // A new table, never refreshed, has no OID yet; it stands first in the list.
  auto* fresh = static_cast<TMetaObject*>(tables->AddNew());
  TMetaTestTable* t7 = LoadedTable("t7", 7);
  TMetaTestTable* big = LoadedTable("big", 3000000000LL);
  EXPECT_EQ(fresh->GetOID(), 0);
  EXPECT_EQ(tables->FindByOID(7, false), t7);
  // 3000000000 does not fit a signed 32-bit integer; cut to 32 bits it would become -1294967296
  // and the search would miss it.
  EXPECT_EQ(tables->FindByOID(3000000000LL, false), big) << "OIDs above 2^31 compare whole";
  EXPECT_EQ(tables->FindByOID(8, false), nullptr);
  // The unloaded table at the head of the list has OID 0, so a plain comparison would return it
  // here.
  EXPECT_EQ(tables->FindByOID(0, false), nullptr);

  // Deep: the columns of the tables are searched as well.
  TOwned<TEngQuery> column = Row("SELECT 'c' AS \"Name\"");
  auto* field = static_cast<TMetaObject*>(t7->GetFields()->AddNew());
  field->LoadRow(column.get(), rfRows);
  field->SetOID(70);
  // The column belongs to a table in the list, not to the list itself, so it is found once the
  // second argument asks for a deep search.
  EXPECT_EQ(tables->FindByOID(70, false), nullptr);
  EXPECT_EQ(tables->FindByOID(70, true), field);
  // The database searches downwards through its lists: once among whatever children it has, and
  // once for objects of the given class.
  EXPECT_EQ(FDatabase->FindChildByOID(70), field);
  EXPECT_EQ(FDatabase->FindObjectByOID(TMetaTestField::ClassRef(), 70), field);
}

TEST_F(MetaModel, LoadRowReadsNameOIDCommentAndOwnerFromTheirColumns) {
  // OIDs are read for PostgreSQL tables; the row comes from SQLite all the same.
  FDatabase->SetConnection(FConnection.get(), TMetaTestDatabase::PostgreSQL);
  // The first row holds both comment columns, and description wins over comment. The second shows
  // the other accepted names, ID and ownuser, and an OID that arrives as text. The third has an
  // OID that is no number and gives 0.
  struct TCase {
    const char* sql;
    qint64 oid;
    const char* comment;
    const char* owner;
  } cases[] = {
      {"SELECT 't' AS \"Name\", 12 AS \"OID\", 'd' AS description, 'c' AS comment, 'o' AS owner", 12, "d",
       "o"},
      {"SELECT 't' AS \"Name\", '34' AS \"ID\", 'c' AS comment, 'u' AS ownuser", 34, "c", "u"},
      {"SELECT 't' AS \"Name\", 'abc' AS \"OID\"", 0, "", ""},
  };
  for (const TCase& c : cases) {
    auto* table = static_cast<TMetaTestTable*>(FDatabase->GetTables()->AddNew());
    EXPECT_TRUE(table->IsNew());
    TOwned<TEngQuery> row = Row(c.sql);
    // A value none of the rows contains. In the third case it proves that the load overwrites the
    // OID with 0 and does not merely leave it alone.
    table->SetOID(99);
    table->LoadRow(row.get(), rfRows);
    EXPECT_FALSE(table->IsNew()) << c.sql;
    EXPECT_EQ(table->GetName(), "t") << c.sql;
    EXPECT_EQ(table->GetOID(), c.oid) << c.sql;
    EXPECT_EQ(table->GetComment(), c.comment) << c.sql;
    EXPECT_EQ(table->GetOwner(), c.owner) << c.sql;
    EXPECT_TRUE(table->IsFullyLoaded());
    EXPECT_FALSE(table->IsModified()) << "a load is not an edit: " << c.sql;
    FDatabase->GetTables()->Remove(table);
  }
  // A row without the name column leaves the name as it is.
  auto* named = static_cast<TMetaTestTable*>(FDatabase->GetTables()->AddNew());
  named->SetObjectName("kept");
  TOwned<TEngQuery> row = Row("SELECT 5 AS \"OID\"");
  // Loaded with rfList instead of rfRows, which is why the object does not count as fully loaded
  // afterwards, unlike those in the loop above.
  named->LoadRow(row.get(), rfList);
  EXPECT_EQ(named->GetName(), "kept");
  EXPECT_FALSE(named->IsFullyLoaded());
}

TEST_F(MetaModel, RefreshGuards) {
  TMetaObjectList* tables = FDatabase->GetTables();
  int runs = 0;
  // The handler takes the place of the catalog query, so the counter tells how often the list
  // really went to refresh its rows.
  tables->OnRefresh = [&](TQueryInfoList* list, int flags) {
    ++runs;
    // The caller passes rfChildren as well, but the handler sees rfList alone: the part about the
    // items' lists is split off before the list's own refresh.
    EXPECT_EQ(flags, rfList);
    EXPECT_EQ(list->GetLastItemClass(), TMetaTestTable::ClassRef());
    // A refresh asked while the list loads (an item's event, say) does nothing.
    EXPECT_TRUE(tables->IsLoadLocked());
    // Without the load lock this call would enter the handler again and recurse without end.
    tables->Refresh(rfList, TMetadataFilter());
  };
  tables->Refresh(rfList | rfChildren, TMetadataFilter());
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(tables->IsLoadLocked());
  EXPECT_TRUE(tables->IsRefreshed());

  // Flags 8 alone refresh the items' lists, not the list's own rows.
  tables->Refresh(rfChildren, TMetadataFilter());
  EXPECT_EQ(runs, 1);

  // A list under a new owner has nothing on the server to refresh.
  FDatabase->SetNew(true);
  tables->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(runs, 1);
  FDatabase->SetNew(false);

  // A new object does not refresh itself and keeps its stamp.
  auto* table = static_cast<TMetaTestTable*>(tables->AddNew());
  // An arbitrary stamp that a real refresh would replace with the current tick count.
  table->SetRefreshStamp(5);
  table->RefreshObject(rfRows, TMetadataFilter());
  EXPECT_EQ(table->GetRefreshStamp(), 5);
}

TEST_F(MetaModel, RefreshIfStaleFollowsTheRowsStamp) {
  qint64 now = 100000;
  // Captures now by reference, so the loop can move the clock without installing a new source.
  SetMetaTickCountSource([&] { return now; });
  TMetaObjectList* tables = FDatabase->GetTables();
  int runs = 0;
  tables->OnRefresh = [&](TQueryInfoList*, int) { ++runs; };
  // The steps add up, so their order matters. The first refresh happens at 100000; at 100500 the
  // list is 500 ms old and stays. At 100901 it is read again, and at 98401 the clock is 2500 ms
  // behind the last stamp, which forces a read. At 97401 it is only 1000 ms behind, so nothing
  // happens.
  struct TCase {
    qint64 advance;
    int runs;
  } cases[] = {
      {0, 1},      // never loaded
      {500, 1},    // fresh
      {401, 2},    // 901 ms old
      {-2500, 3},  // the clock went back
      {-1000, 3},  // back by less than 2000 ms
  };
  for (const TCase& c : cases) {
    now += c.advance;
    tables->RefreshIfStale(rfRows);
    EXPECT_EQ(runs, c.runs) << "after " << c.advance;
  }
}

TEST_F(MetaModel, NameParamsAndStateBits) {
  // The class methods are reached through the class reference, without an object. A list class has
  // none of them, which gives the null checked further down.
  const TMetaObject::TClassMethods* methods = TMetaObject::MetaMethodsOf(TMetaTestTable::ClassRef());
  ASSERT_NE(methods, nullptr);
  const char* names[] = {"", "Name", "ContName", "ContContName", "ContContContName", ""};
  const char* oids[] = {"", "OID", "ContOID", "ContContOID", "ContContContOID", ""};
  // Levels 1 to 4 are valid, and each step up puts one more Cont in front: level 3 gives
  // ContContName. Levels 0 and 5 lie just outside the range and give empty names.
  for (int level = 0; level <= 5; ++level) {
    QString name, oid;
    methods->GetNameParamName(nullptr, level, name);
    methods->GetOIDParamName(nullptr, level, oid);
    EXPECT_EQ(name, names[level]);
    EXPECT_EQ(oid, oids[level]);
  }
  EXPECT_EQ(methods->GetObjectType(), otTable);
  EXPECT_EQ(TMetaObject::MetaMethodsOf(TMetaTestTables::ClassRef()), nullptr);

  auto* table = static_cast<TMetaTestTable*>(FDatabase->GetTables()->AddNew());
  EXPECT_TRUE(table->IsNew());
  table->SetNew(false);
  EXPECT_FALSE(table->IsRefreshing());
  // Begin and end must be paired. In between, the table reports refreshing although no refresh was
  // started on the table itself.
  FDatabase->GetTables()->BeginRefresh();
  EXPECT_TRUE(table->IsRefreshing()) << "the owner list's refresh counts";
  FDatabase->GetTables()->EndRefresh(0);
  // Marking leaves the object in the list with its deleted state set; PurgeDeleted is the step
  // that takes it out.
  table->MarkDeleted(0);
  EXPECT_TRUE(table->IsDeleted());
  FDatabase->GetTables()->PurgeDeleted();
  EXPECT_EQ(FDatabase->GetTables()->GetCount(), 0);
}

// A column the server always has; a refresh never takes it away.
class TPredefinedField : public TMetaTestField {
  VG_OBJECT(TPredefinedField, TMetaTestField)
 public:
  using TMetaTestField::TMetaTestField;
  // Answers for a column that the catalog query does not return. Without this answer a refresh
  // would treat it like a column that has been dropped.
  bool IsPredefined() override { return true; }
};

TEST_F(MetaModel, RefreshFromSQLMatchesKeepsPredefinedAndFreesTheRest) {
  FConnection->ExecSQL("CREATE TABLE t (a integer, b text, c real)");
  TMetaTestTable* table = LoadedTable("t", 0);
  TMetaTestFields* fields = table->GetFields();
  auto* rowid = new TPredefinedField(table);
  rowid->SetObjectName("rowid");
  fields->Add(rowid);
  // Called for a row of the result; LoadRowIntoList finds the column of that name or adds one,
  // then loads it from the row.
  const auto loadRow = [&](TEngQuery* query, void*) { table->LoadRowIntoList(fields, query, rfRows); };
  // The aliases give the catalog columns the names that the load looks for.
  const QString sql =
      "SELECT name AS \"Name\", type AS \"DataType\" FROM pragma_table_info('t') ORDER BY cid";

  table->RefreshFromSQL(fields, sql, TMetadataFilter(), rfRows, loadRow, nullptr);
  // Three columns from the statement, a, b and c, plus the predefined rowid.
  EXPECT_EQ(fields->GetCount(), 4);
  TMetaObject* b = fields->FindObject("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(static_cast<TMetaTestField*>(b)->GetCatalogType().toLower(), "text");
  EXPECT_TRUE(b->IsRefreshed());

  FConnection->ExecSQL("ALTER TABLE t DROP COLUMN a");
  table->RefreshFromSQL(fields, sql, TMetadataFilter(), rfRows, loadRow, nullptr);
  // Compares pointers: code that holds on to a column across a refresh keeps a valid object as
  // long as the column still exists.
  EXPECT_EQ(fields->FindObject("b"), b) << "a matched column is the same object";
  EXPECT_EQ(fields->FindObject("a"), nullptr);
  EXPECT_EQ(fields->FindObject("rowid"), rowid);
  // Column a is gone from the rows and is removed; b, c and rowid remain.
  EXPECT_EQ(fields->GetCount(), 3);

  // A failing statement leaves every column where it was.
  EXPECT_ANY_THROW(table->RefreshFromSQL(fields, "SELECT nonsense FROM nowhere", TMetadataFilter(), rfRows,
                                         loadRow, nullptr));
  EXPECT_EQ(fields->GetCount(), 3);
  EXPECT_EQ(fields->FindObject("b"), b);
}

TEST_F(MetaModel, MoveToContainerAndActualInstance) {
  TMetaTestTable* from = LoadedTable("from_t", 0);
  TMetaTestTable* to = LoadedTable("to_t", 0);
  auto* moved = static_cast<TMetaObject*>(from->GetFields()->AddNew());
  moved->SetObjectName("c");
  auto* namesake = static_cast<TMetaObject*>(to->GetFields()->AddNew());
  namesake->SetObjectName("c");
  // The target is given as the table, not as its column list. The move finds the list that fits
  // the kind of the object and puts it there.
  moved->MoveToContainer(to);
  EXPECT_EQ(moved->GetOwnerList(), to->GetFields());
  EXPECT_EQ(from->GetFields()->GetCount(), 0);
  EXPECT_NE(moved->GetName(), "c") << "a namesake in the container gives the moved column a fresh name";
  // A try block instead of a throw assertion, because the message is checked too. ADD_FAILURE
  // reports the case in which nothing is thrown.
  try {
    moved->MoveToContainer(nullptr);
    ADD_FAILURE();
  } catch (const EInvalidContainerError& error) {
    EXPECT_EQ(error.Message(), "Container does is not assigned");
  }
  try {
    // The database is a real container but has no column list directly below it, so this fails
    // with another message than the null container.
    moved->MoveToContainer(FDatabase.get());
    ADD_FAILURE();
  } catch (const EInvalidContainerError& error) {
    EXPECT_EQ(error.Message(), "Container does not contain specified subitem list");
  }

  // The server has neither table: the owner list, refreshed, no longer holds the name.
  TMetaObject* gone = FDatabase->GetTables()->FindObject("from_t");
  // With false the owner list is not refreshed, and the object is simply its own instance.
  EXPECT_EQ(gone->GetActualInstance(false), gone);
  EXPECT_EQ(gone->GetActualInstance(true), nullptr);
}

TEST_F(MetaModel, ListOptionsAndNames) {
  TMetaObjectList* tables = FDatabase->GetTables();
  // The options are a bit set: 13 is 8 + 4 + 1. Turning the scope option off gives 7, which is 4 +
  // 2 + 1, so bit 8 gives way to bit 2 while 4 and 1 stay. Hiding the list clears the whole value.
  EXPECT_EQ(tables->GetOptions(), 13);
  EXPECT_TRUE(tables->IsScopeOption8());
  tables->SetScopeOption(false);
  EXPECT_EQ(tables->GetOptions(), 7);
  EXPECT_FALSE(tables->IsScopeOption8());
  tables->SetVisible(false);
  EXPECT_EQ(tables->GetOptions(), 0);

  LoadedTable("b", 0);
  LoadedTable("a", 0);
  static_cast<TMetaObject*>(tables->AddNew())->SetObjectName("new_one");
  // Sorting puts system objects last, each group by name.
  LoadedTable("sys_z", 0)->SetSystem(true);
  LoadedTable("sys_a", 0)->SetSystem(true);
  // Needed after the objects above were added out of order; the expected text below follows the
  // list's own order.
  tables->SortByName();
  QString sorted;
  tables->GetNamesTextEx(false, " ", sorted);
  EXPECT_EQ(sorted, "a b new_one sys_a sys_z");
  // The higher index goes first. Deleting 3 before 4 would move sys_z down to index 3 and leave
  // index 4 past the end.
  tables->Delete(4);
  tables->Delete(3);

  TWideStringList names;
  // This leaves the new table out, while GetNamesTextEx below includes it, so the two are not
  // interchangeable.
  tables->FillNames(&names, false, false, true, false);
  EXPECT_EQ(names.ToStringList(), QStringList({"a", "b"})) << "new objects are not on the server yet";
  QString text;
  tables->GetNamesTextEx(false, ", ", text);
  EXPECT_EQ(text, "a, b, new_one");
  tables->GetNamesTextEx(true, ", ", text);
  EXPECT_EQ(text, "a, b, new_one") << "display names are the database's SQL names, quoted where needed";
  tables->GetInlineDefinitions(true, QString(), text);
  EXPECT_EQ(text, "") << "no definitions, no caption";
}

TEST_F(MetaModel, KeeperCarriesNameCommentAndOwner) {
  TMetaTestTable* table = LoadedTable("kept", 0);
  table->SetComment("the comment");
  table->SetOwner("alice");
  // The caller owns the keeper. It is restored into a different table below, so it cannot depend
  // on the object that made it.
  std::unique_ptr<TVGObjectKeeper> keeper = table->CreateKeeper();
  ASSERT_TRUE(dynamic_cast<TMetaObjectKeeper*>(keeper.get()));
  TMetaTestTable* other = LoadedTable("other", 0);
  // Carries over the name too: the table loaded as other is called kept afterwards.
  other->RestoreFromKeeper(keeper.get());
  EXPECT_EQ(other->GetName(), "kept");
  EXPECT_EQ(other->GetComment(), "the comment");
  EXPECT_EQ(other->GetOwner(), "alice");
  EXPECT_FALSE(other->HasOwnChanges()) << "a restored state is no edit";
  // A field's keeper is the kind's own.
  EXPECT_TRUE(TMetaTestField::ClassRef()->GetKeeperClass().InheritsFrom(TMetaFieldKeeper::StaticClass()));
}

// A table kind that writes its CREATE statement through a generator of its own.
class TCreateTableGenerator : public TMetaScriptGenerator {
 public:
  using TMetaScriptGenerator::TMetaScriptGenerator;
  // The terminator comes from the generator and is not written into the text here, so the
  // statement ends the way the generator's settings demand.
  void GetText(QString& text) override {
    QString terminator;
    GetTerminator(terminator);
    text = "CREATE TABLE " + GetObject()->GetName() + " ()" + terminator;
  }
};

class TScriptedTable : public TMetaTestTable {
 public:
  // Derives from the parent's class methods and replaces a single answer, the generator class, so
  // everything else about the table kind stays as it was.
  struct TClassMethods : TMetaTestTable::TClassMethods {
    TMetaScriptGeneratorClass GetScriptGeneratorClass() const override {
      return TMetaScriptGeneratorClass::Of<TCreateTableGenerator>();
    }
  };
  VG_OBJECT(TScriptedTable, TMetaTestTable)
 public:
  using TMetaTestTable::TMetaTestTable;
};

TEST_F(MetaModel, DefinitionsComeFromTheClassesScriptGenerator) {
  auto* scripted = new TScriptedTable(FDatabase.get());
  scripted->SetObjectName("s");
  FDatabase->GetTables()->Add(scripted);
  QString text;
  scripted->GetDefinition(text);
  EXPECT_EQ(text, "CREATE TABLE s ();");
  // Two calls give the same pointer: the generator is created once and then belongs to the object.
  EXPECT_EQ(scripted->GetScriptGenerator(), scripted->GetScriptGenerator()) << "made once";

  TMetaTestTable* plain = LoadedTable("p", 0);
  plain->GetDefinition(text);
  EXPECT_EQ(text, "") << "the silent generator writes nothing";
  plain->GetScriptGenerator()->GetTerminator(text);
  EXPECT_EQ(text, "");

  // Selected definitions only, joined with blank lines.
  auto* second = new TScriptedTable(FDatabase.get());
  second->SetObjectName("t");
  FDatabase->GetTables()->Add(second);
  second->SetSelected(true);
  // The first argument restricts the script to selected objects, so the first scripted table is
  // left out although it has a definition.
  FDatabase->GetTables()->GetDefinitionScriptEx(true, false, text);
  EXPECT_EQ(text, "CREATE TABLE t ();");
  FDatabase->GetTables()->GetJoinedDefinitions(QString(), false, text);
  // The plain table p stands between the two in the list and has an empty definition. It is
  // skipped together with its separator, so there is one blank line and not two.
  EXPECT_EQ(text, "CREATE TABLE s ();\r\n\r\nCREATE TABLE t ();");
}

// A database that records how its children are asked to refresh.
class TRecordingDatabase : public TMetaTestDatabase {
  VG_OBJECT(TRecordingDatabase, TMetaTestDatabase)
 public:
  using TMetaTestDatabase::TMetaTestDatabase;
  // Records the request and refreshes nothing, so the column lists below stay as the test filled
  // them.
  void RefreshChildren(int flags, TVGObjectClass itemClass, TVGObjectClass, const TMetadataFilter&) override {
    Calls << QStringLiteral("%1 %2").arg(flags).arg(itemClass.ClassName());
  }
  QStringList Calls;
};

// Derives from TObject because a listener is registered and removed by its object pointer.
struct TFiredFlags : TObject {
  QList<int> Flags;
  void Fired(TObject*, int flags) { Flags << flags; }
};

TEST_F(MetaModel, UnionOfTheColumnsOfAllTables) {
  auto database = MakeOwned<TRecordingDatabase>();
  database->SetConnection(FConnection.get(), TMetaTestDatabase::SQLite);
  TOwned<TEngQuery> row = Row("SELECT 't' AS \"Name\"");
  QList<TMetaObject*> columns;
  for (const char* name : {"a", "b"}) {
    auto* table = static_cast<TMetaTestTable*>(database->GetTables()->AddNew());
    // Both tables are loaded from the same row and so start out as t; the real name has to be set
    // after the load, which would overwrite it.
    table->LoadRow(row.get(), rfRows);
    table->SetObjectName(name);
    auto* column = static_cast<TMetaObject*>(table->GetFields()->AddNew());
    column->SetObjectName("c");
    // As loaded: a new column would have its ALTER TABLE ADD to apply.
    column->SetNew(false);
    // The size is read before the column is appended, so the OIDs are 41 and 42, and searching for
    // 42 must give the second column.
    column->SetOID(columns.size() + 41);
    columns << column;
  }
  // Gathers the lists of the same kind from across the database. The two column lists form the one
  // union expected here, with two member lists and one column in each.
  database->CollectUnions();
  ASSERT_EQ(database->GetUnionList()->GetCount(), 1);
  auto* all = dynamic_cast<TMetaUnion*>(database->GetUnionList()->GetUnion(0));
  ASSERT_NE(all, nullptr) << "unions of metadata lists are metadata unions";
  EXPECT_EQ(all->GetMemberListCount(), 2);
  EXPECT_EQ(all->GetCount(), 2);
  EXPECT_EQ(all->FindByOID(42), columns[1]);
  EXPECT_EQ(all->GetDatabase(), database.get());

  // Nested refreshes stamp and fire once, when the outermost one ends; the owner refreshes its
  // children of the union's kind.
  TFiredFlags fired;
  all->AddRefreshListener(&fired, TRefreshEvent::Bind<&TFiredFlags::Fired>(&fired));
  // Opens the outer level, so the Refresh on the next line is nested: it does not fire, stamp or
  // reach the database.
  all->BeginRefresh();
  all->Refresh(rfList, TMetadataFilter());
  EXPECT_TRUE(fired.Flags.isEmpty());
  EXPECT_EQ(all->GetRefreshStamp(), 0);
  EXPECT_TRUE(database->Calls.isEmpty()) << "only the outermost level refreshes";
  all->EndRefresh(rfList);
  EXPECT_EQ(fired.Flags, QList<int>({rfList}));
  EXPECT_NE(all->GetRefreshStamp(), 0);
  all->Refresh(rfList, TMetadataFilter());
  // A single entry, from the Refresh just before. Ending the outer level fired the event but did
  // not ask the database for anything by itself.
  EXPECT_EQ(database->Calls, QStringList({"18 TMetaTestField"}));
  EXPECT_FALSE(all->IsRefreshed()) << "the column lists themselves were never read";

  // Nothing is on the server for a new owner; nothing to apply, nothing refreshed.
  database->Calls.clear();
  // The columns are not new and have no edits, so there is nothing to send, and the recorded calls
  // stay empty.
  all->ApplyChanges();
  database->SetNew(true);
  all->Refresh(rfList, TMetadataFilter());
  EXPECT_TRUE(database->Calls.isEmpty());
  // The listener was declared after the database and is destroyed before it, so the union must let
  // go of it first.
  all->RemoveRefreshListener(&fired);
}

// Has no fixture, so it sets up a server kind of its own. The database has no connection; it is
// there for its quoting rules.
TEST(MetaSQLText, KeywordsAndBracketsOutsideQuotesAndComments) {
  TCurrentServerKind kind{TMetaTestClassManager::ClassRef()};
  TOwned<TMetaTestDatabase> database = MakeOwned<TMetaTestDatabase>();
  // Positions count from 1, and 0 means not found. In the first case the quoted word at 9 is
  // passed over and the real keyword is found at 20. In the third the line comment ends at the
  // line break, so the match is at 30. With whole words off, fromage matches at 8. A quote that is
  // never closed gives 0, not an error.
  struct TCase {
    const char* text;
    const char* keyword;
    bool wholeWord;
    int position;
  } cases[] = {
      {"select 'from' as x from t", "FROM", true, 20},
      {"select \"from\" from t", "from", true, 15},
      {"select /* from */ 1 -- from\r\nfrom t", "from", true, 30},
      {"select fromage, 1 from t", "from", true, 19},
      {"select fromage from t", "from", false, 8},
      {"select it's", "from", false, 0},
      {"from", "FROM", true, 1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FindSQLKeyword(c.text, c.keyword, database.get(), c.wholeWord), c.position) << c.text;
  EXPECT_EQ(FindSQLKeyword("from", "from", nullptr, false), 0) << "no database, no quoting rules";

  QString rest;
  // With false for the first flag the result starts behind the keyword; with true, as in the next
  // call, it starts at the keyword in the letter case of the text. A missing keyword empties the
  // result.
  GetTextAfterSQLKeyword("CREATE VIEW v AS SELECT 1", "as", database.get(), rest, false, true);
  EXPECT_EQ(rest, "SELECT 1");
  GetTextAfterSQLKeyword("CREATE VIEW v AS SELECT 1", "as", database.get(), rest, true, true);
  EXPECT_EQ(rest, "AS SELECT 1");
  GetTextAfterSQLKeyword("CREATE VIEW v", "as", database.get(), rest, true, true);
  EXPECT_EQ(rest, "");

  // The brackets in the literal, in the quoted name and in the comment do not count, and the pair
  // around b is balanced. The match is thus the bracket at index 27, which is position 28 when
  // counting from 1.
  const QString call = "f(a, ')', \"x)\", (b) /* ) */) + 1";
  EXPECT_EQ(FindClosingBracket(call, '(', ')', database.get()), call.indexOf(") + 1") + 1);
  // An opening bracket without a partner gives 0, the same answer as a missing database on the
  // next line.
  EXPECT_EQ(FindClosingBracket("f(a", '(', ')', database.get()), 0);
  EXPECT_EQ(FindClosingBracket("f(a)", '(', ')', nullptr), 0);
}

}  // namespace
