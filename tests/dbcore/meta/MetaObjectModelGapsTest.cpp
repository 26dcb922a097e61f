// The metadata object's synonyms list, copying, validity, enabling, visitors, qualified names and
// the letter case of names. Rows come from a real SQLite query.

#include "MetaTestKind.h"
#include "RealConnections.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A schema of a server kind that may keep synonyms, with a table list.
class TGapsSchema : public TMetaNameSpace {
  VG_OBJECT(TGapsSchema, TMetaNameSpace)
 public:
  // Registers the table list as a child list. Its item class is the plain test table here;
  // LoadedTable switches it to TGapsTable before adding items.
  explicit TGapsSchema(TVGObject* parent = nullptr) : TMetaNameSpace(parent) {
    SetupChildList(true, FTables, -1, false, TMetaTestTables::ClassRef(), TMetaTestTable::ClassRef());
  }
  // Answers from a field that a test may flip, since the synonyms decision is made again at each
  // load of an object.
  bool SupportsSynonyms() override { return Synonyms; }
  TMetaObjectList* GetTables() const { return FTables.get(); }
  bool Synonyms = true;

 private:
  TOwned<TMetaObjectList> FTables;
};

// A table that can be granted privileges and hold them, can refuse synonyms and may be switched
// on and off.
class TGapsTable : public TMetaTestTable, public IAllowable {
  VG_OBJECT(TGapsTable, TMetaTestTable)
 public:
  using TMetaTestTable::TMetaTestTable;
  // A non-empty set, so that the table counts as a kind with object privileges and has a grants
  // list to copy.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override { privileges = 1; }
  bool IsGrantee() override { return true; }
  bool CanHaveSynonyms() override { return Synonyms; }
  // These two return the held pointers as they are. A test can thus see that no grants list exists
  // yet, whereas GetObjectGrants and GetGranteeGrants would produce one.
  TMetaObjectList* HeldObjectGrants() const { return FObjectGrants.get(); }
  TMetaObjectList* HeldGranteeGrants() const { return FGranteeGrants.get(); }
  bool AllowableIsEnabled() override { return true; }
  void AllowableSetEnabled(bool) override {}
  bool AllowableSupportsEnabling() override { return Enabling; }
  bool Synonyms = true;
  bool Enabling = true;
};

// A database that reports one grant on every object ("bob") and one held by every grantee
// ("alice"), and may claim schemas.
class TGapsDatabase : public TMetaTestDatabase {
  VG_OBJECT(TGapsDatabase, TMetaTestDatabase)
 public:
  using TMetaTestDatabase::TMetaTestDatabase;
  // Adds one grant whatever object is asked about, so a count other than 1 shows a list that was
  // filled twice or not at all.
  void FetchObjectGrants(TMetaObject*, TMetaObjectList* list) override {
    list->AddNew()->SetObjectName("bob");
  }
  void FetchGranteeGrants(TMetaObject*, TMetaObjectList* list) override {
    list->AddNew()->SetObjectName("alice");
  }
  bool HasNameSpaces() override { return NameSpaces; }
  bool NameSpaces = false;
};

// A database that names its objects in its own way.
class TBracketDatabase : public TMetaTestDatabase {
  VG_OBJECT(TBracketDatabase, TMetaTestDatabase)
 public:
  using TMetaTestDatabase::TMetaTestDatabase;
  void GetDisplayQualifiedName(TMetaObject* object, QString& text) override {
    text = QStringLiteral("[%1]").arg(object->GetName());
  }
};

// The server bag of a kind whose server reports every object invalid.
class TInvalidProperties : public TMetaObjectProperties {
  VG_OBJECT(TInvalidProperties, TMetaObjectProperties)
 public:
  using TMetaObjectProperties::TMetaObjectProperties;
  bool IsValid() override { return false; }
};

// Takes over the test kind's class methods and replaces just the class of the server property bag,
// so objects of both kinds differ in nothing but their validity answer.
class TInvalidKindClassManager : public TMetaTestClassManager {
 public:
  struct TClassMethods : TMetaTestClassManager::TClassMethods {
    TVGObjectClass GetObjectPropertiesClass() const override { return TInvalidProperties::ClassRef(); }
  };
  VG_CLASS_MANAGER(TInvalidKindClassManager, TMetaTestClassManager)
};

// Runs against a real SQLite file in a temporary directory. Rows are plain SELECTs of constants,
// which lets a test choose exactly which columns an object is loaded from.
class MetaModelGaps : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // directory for its database file.
    ASSERT_TRUE(FDir.isValid());
    FConnection = ConnectSQLiteFile(FDir.filePath("gaps.db"));
    FDatabase = MakeOwned<TGapsDatabase>();
    FDatabase->SetConnection(FConnection.get(), TMetaTestDatabase::SQLite);
  }
  // The query is returned open, ready to be handed to LoadRow. The caller owns it and may load
  // several objects from the same row.
  TOwned<TEngQuery> Row(const QString& sql) {
    TOwned<TEngQuery> query = FConnection->CreateQuery();
    query->SetSQL(sql);
    query->Open();
    return query;
  }
  // A table of the schema's list (the database's own without a schema), loaded from a row.
  TGapsTable* LoadedTable(TGapsSchema* schema, const QString& name, const QString& extraColumns = QString()) {
    TMetaObjectList* list = schema ? schema->GetTables() : FDatabase->GetTables();
    // Has to come before AddNew, which creates an item of the list's item class; the static_cast
    // on the next line relies on it.
    list->SetItemClass(TGapsTable::ClassRef());
    auto* table = static_cast<TGapsTable*>(list->AddNew());
    // Both texts go into the SQL unescaped: a name must not contain a single quote, and extra
    // columns must start with a comma. Passing both to one arg call keeps a percent sign in the
    // name from being taken as a placeholder.
    TOwned<TEngQuery> row = Row(QStringLiteral("SELECT '%1' AS \"Name\"%2").arg(name, extraColumns));
    table->LoadRow(row.get(), rfRows);
    return table;
  }
  // The schema has the database as parent but is owned by the caller. It is marked as not new
  // because it stands for a schema that exists on the server.
  TOwned<TGapsSchema> Schema(const QString& name) {
    auto schema = MakeOwned<TGapsSchema>(FDatabase.get());
    schema->SetObjectName(name);
    schema->SetNew(false);
    return schema;
  }

  // Destruction runs backwards: the database goes before the connection it uses, the connection
  // before the directory that holds its file, and the kind last.
  TCurrentServerKind FKind{TMetaTestClassManager::ClassRef()};
  QTemporaryDir FDir;
  TOwned<TZeosConnection> FConnection;
  TOwned<TGapsDatabase> FDatabase;
};

TEST_F(MetaModelGaps, SynonymsListFollowsTheSchemaAndTheObjectsAnswers) {
  TOwned<TGapsSchema> schema = Schema("s");
  TGapsTable* table = LoadedTable(schema.get(), "t");
  TMetaObjectList* synonyms = table->GetSynonyms();
  ASSERT_NE(synonyms, nullptr) << "a schema of a kind with synonyms gives its objects a synonyms list";
  EXPECT_TRUE(synonyms->InheritsFrom(TMetaObjectSynonyms::StaticClass()));
  EXPECT_EQ(synonyms->GetItemClass(), FKind.Manager()->ClassMethods()->GetSynonymClass());
  EXPECT_EQ(synonyms->GetParent(), table);
  // Made after the table's own lists (the columns first), and only once across loads.
  const int lists = table->GetChildListCount();
  // Positions are checked as well as presence: the columns are the first child list and the
  // synonyms the last.
  EXPECT_EQ(table->GetChildList(0), table->GetFields());
  EXPECT_EQ(table->GetChildList(lists - 1), synonyms);
  // This one-row query is reused for the later loads in this test, including those of the cases
  // below.
  TOwned<TEngQuery> again = Row("SELECT 't' AS \"Name\"");
  table->LoadRow(again.get(), rfRows);
  EXPECT_EQ(table->GetSynonyms(), synonyms);
  EXPECT_EQ(table->GetChildListCount(), lists);
  // Its items do not come from a catalog query of their own.
  synonyms->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(synonyms->GetCount(), 0);

  // The kind stops keeping synonyms: the next load drops the list.
  schema->Synonyms = false;
  table->LoadRow(again.get(), rfRows);
  EXPECT_EQ(table->GetSynonyms(), nullptr);
  EXPECT_EQ(table->GetChildListCount(), lists - 1);
  EXPECT_FALSE(table->HasChildList(synonyms));

  // A synonyms list needs three things at once: a schema above the object, a kind that keeps
  // synonyms and an object that takes them. Each of the last three cases takes away one of them.
  struct TCase {
    const char* name;
    bool inSchema;
    bool kindHasSynonyms;
    bool objectTakesSynonyms;
    bool expected;
  } cases[] = {
      {"in a schema with synonyms", true, true, true, true},
      {"kind without synonyms", true, false, true, false},
      {"object refusing synonyms", true, true, false, false},
      {"right under the database", false, true, true, false},
  };
  for (const TCase& c : cases) {
    TOwned<TGapsSchema> other = Schema("o");
    other->Synonyms = c.kindHasSynonyms;
    TMetaObjectList* list = c.inSchema ? other->GetTables() : FDatabase->GetTables();
    list->SetItemClass(TGapsTable::ClassRef());
    auto* object = static_cast<TGapsTable*>(list->AddNew());
    // Set before LoadRow, because the load is where the list is created or left out.
    object->Synonyms = c.objectTakesSynonyms;
    object->LoadRow(again.get(), rfRows);
    EXPECT_EQ(object->SupportsSynonyms(), c.expected) << c.name;
    EXPECT_EQ(object->GetSynonyms() != nullptr, c.expected) << c.name;
  }
}

TEST_F(MetaModelGaps, AssignCopiesCommentOwnerGrantsAndProperties) {
  // The aliases are what the load goes by: description feeds the comment, owner the owner and
  // Width the kind's own property.
  TGapsTable* source = LoadedTable(nullptr, "src", ", 'note' AS description, 'ann' AS owner, 7 AS \"Width\"");
  ASSERT_EQ(source->GetComment(), "note");
  // Beyond checking, these two calls make the source hold its grants, so that Assign has lists to
  // copy.
  ASSERT_NE(source->GetObjectGrants(), nullptr);
  ASSERT_NE(source->GetGranteeGrants(FDatabase.get()), nullptr);

  TGapsTable* copy = LoadedTable(nullptr, "copy");
  // The copy starts without a grants list, so the lists found after Assign were created by it.
  ASSERT_EQ(copy->HeldObjectGrants(), nullptr);
  copy->Assign(source);
  EXPECT_EQ(copy->GetComment(), "note");
  EXPECT_EQ(copy->GetOwner(), "ann");
  EXPECT_EQ(static_cast<TMetaTestTableProperties*>(copy->GetProperties())->Width->GetValue(), 7);
  // Both kinds of grants follow the same rules: equal names, but separate lists and separate
  // items, with the copy as parent. A shared item would tie the copy to the source's lifetime.
  for (auto [held, from] : {std::pair(copy->HeldObjectGrants(), source->HeldObjectGrants()),
                            std::pair(copy->HeldGranteeGrants(), source->HeldGranteeGrants())}) {
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, from) << "the copy owns grants lists of its own";
    EXPECT_TRUE(held->InheritsFrom(TMetaGrants::StaticClass()));
    EXPECT_EQ(held->GetParent(), copy);
    ASSERT_EQ(held->GetCount(), 1);
    EXPECT_EQ(held->GetItem(0)->GetName(), from->GetItem(0)->GetName());
    EXPECT_NE(held->GetItem(0), from->GetItem(0));
  }
  EXPECT_EQ(copy->HeldObjectGrants()->GetItem(0)->GetName(), "bob");
  EXPECT_EQ(copy->HeldGranteeGrants()->GetItem(0)->GetName(), "alice");

  // A source without grants leaves the copy without any.
  TGapsTable* bare = LoadedTable(nullptr, "bare");
  // No grants were ever asked of this source. The copy's lists stay in place but are emptied, and
  // the comment and Width fall back to empty and 0: Assign replaces the state and does not merge
  // it.
  copy->Assign(bare);
  EXPECT_EQ(copy->HeldObjectGrants()->GetCount(), 0);
  EXPECT_EQ(copy->HeldGranteeGrants()->GetCount(), 0);
  EXPECT_EQ(copy->GetComment(), "");
  EXPECT_EQ(static_cast<TMetaTestTableProperties*>(copy->GetProperties())->Width->GetValue(), 0);
}

TEST_F(MetaModelGaps, IsValidAsksTheServerPropertyBag) {
  TGapsTable* table = LoadedTable(nullptr, "t");
  // Also makes the bag while the fixture's kind is current, which the second check on this table
  // inside the block depends on.
  ASSERT_NE(table->GetServerProperties(), nullptr);
  EXPECT_TRUE(table->GetServerProperties()->InheritsFrom(TMetaObjectProperties::StaticClass()));
  EXPECT_TRUE(table->IsValid());

  {
    // Makes the other kind current for the objects loaded in this block; the class of a server bag
    // is taken from the kind that is current when the bag is made.
    TCurrentServerKind invalidKind(TInvalidKindClassManager::ClassRef());
    TGapsTable* other = LoadedTable(nullptr, "u");
    EXPECT_FALSE(other->IsValid()) << "the server bag reports the object invalid";
    EXPECT_TRUE(table->IsValid()) << "a bag, once made, stays the object's";
  }
  // Puts the fixture's class manager back as the current one, so that the teardown of the objects
  // runs under the kind they were made with.
  SetCurrentClassManager(FKind.Manager());
}

TEST_F(MetaModelGaps, CanEnableAsksTheAllowableInterface) {
  TGapsTable* table = LoadedTable(nullptr, "t");
  EXPECT_TRUE(table->CanEnable());
  table->Enabling = false;
  EXPECT_FALSE(table->CanEnable());
  // Switches the list to the plain test table, which does not implement IAllowable. The table
  // added before keeps its class.
  FDatabase->GetTables()->SetItemClass(TMetaTestTable::ClassRef());
  auto* ordinary = static_cast<TMetaObject*>(FDatabase->GetTables()->AddNew());
  EXPECT_FALSE(ordinary->CanEnable()) << "an object without the interface cannot be switched";
}

// Records the visits it gets; the database visit is left to the base when asked.
class TRecordingVisitor : public TMetaObjectVisitor {
 public:
  explicit TRecordingVisitor(bool ownDatabaseVisit) : FOwnDatabaseVisit(ownDatabaseVisit) {}
  void VisitObject(TMetaObject* object) override { Visits << "object " + object->GetName(); }
  void VisitList(TMetaObjectList* list) override {
    Visits << QStringLiteral("list %1").arg(list->GetCount());
  }
  // With the flag off the call goes to the base class, which hands the database on to VisitObject.
  // This shows that a visitor need not treat databases separately.
  void VisitDatabase(TMetaDatabase* database) override {
    if (FOwnDatabaseVisit)
      Visits << "database " + database->GetName();
    else
      TMetaObjectVisitor::VisitDatabase(database);
  }
  QStringList Visits;

 private:
  bool FOwnDatabaseVisit;
};

TEST_F(MetaModelGaps, AcceptCallsTheVisitOfTheKind) {
  FDatabase->SetObjectName("db");
  TGapsTable* table = LoadedTable(nullptr, "t");
  TRecordingVisitor own(true), fallback(false);
  // Other code reaches Accept through the interface.
  for (TObject* object : {static_cast<TObject*>(table), static_cast<TObject*>(FDatabase->GetTables()),
                          static_cast<TObject*>(FDatabase.get())}) {
    // A cross cast from the common base to the interface; it works because the real class of each
    // object implements both.
    auto* acceptor = dynamic_cast<IVisitorAcceptor*>(object);
    ASSERT_NE(acceptor, nullptr);
    acceptor->Accept(own);
    acceptor->Accept(fallback);
  }
  // The visits stand in the order of the loop. The list reports 1 because it holds the table
  // loaded above.
  EXPECT_EQ(own.Visits, QStringList({"object t", "list 1", "database db"}));
  EXPECT_EQ(fallback.Visits, QStringList({"object t", "list 1", "object db"}));
}

TEST_F(MetaModelGaps, QualifiedNameComesFromTheDatabase) {
  TOwned<TGapsSchema> schema = Schema("s");
  TGapsTable* table = LoadedTable(schema.get(), "t");
  EXPECT_EQ(table->GetQualifiedName(), "t") << "without schemas";
  // The switch affects a table that is already loaded: the qualified name is worked out on request
  // and not stored at load time.
  FDatabase->NameSpaces = true;
  EXPECT_EQ(table->GetQualifiedName(), "s.t");
  // Starts with leftover text to show that a null object clears the result instead of leaving it
  // untouched.
  QString text = "stale";
  FDatabase->GetDisplayQualifiedName(nullptr, text);
  EXPECT_EQ(text, "");
  // The names of a list go the same way.
  TWideStringList names;
  schema->GetTables()->GetQualifiedNamesList(&names);
  ASSERT_EQ(names.GetCount(), 1);
  EXPECT_EQ(names.Get(0), "s.t");

  // A second database on the same connection. Its override shows that GetQualifiedName takes its
  // text from the database and adds nothing to it.
  auto bracket = MakeOwned<TBracketDatabase>();
  bracket->SetConnection(FConnection.get(), TMetaTestDatabase::SQLite);
  auto* own = static_cast<TMetaObject*>(bracket->GetTables()->AddNew());
  own->SetObjectName("x");
  EXPECT_EQ(own->GetQualifiedName(), "[x]");
  // Without a database the name stands alone.
  TMetaTestTable loose;
  loose.SetObjectName("loose");
  EXPECT_EQ(loose.GetQualifiedName(), "loose");
}

TEST_F(MetaModelGaps, LetterCaseOfNamesFollowsTheServer) {
  TMetaDatabase plain;
  EXPECT_FALSE(plain.IsCaseSensitive()) << "names compare without regard to case unless a kind says so";

  TGapsTable* table = LoadedTable(nullptr, "Orders");
  TMetaObjectList* tables = FDatabase->GetTables();
  EXPECT_EQ(tables->FindObject("ORDERS"), table) << "SQLite names ignore case";
  // The connection is still the SQLite file; just the declared server changes. The same loaded
  // list then answers differently, so case is decided when searching and not when loading.
  FDatabase->SetConnection(FConnection.get(), TMetaTestDatabase::PostgreSQL);
  EXPECT_EQ(tables->FindObject("ORDERS"), nullptr) << "quoted PostgreSQL names keep their case";
  EXPECT_EQ(tables->FindObject("Orders"), table);
}

}  // namespace
