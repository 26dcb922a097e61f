// The CREATE script generator and the object SQL page: the switches on a real SQLite table, and a
// PostgreSQL table with keys, indexes, checks and comments whose script matches its golden file
// and, run into an empty schema, recreates an equal table (compared through the metadata model).

#include "DBACoreFormManager.h"
#include "MetaConstraints.h"
#include "MetaField.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "PgScratchSchema.h"
#include "SQLiteTestSupport.h"
#include "fruEdit.h"
#include "fruSQL.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Fixture with one SQLite table, t. Script and Definition read the same table object, so the
// expected texts are built from the table's own definition and the tests check what the generator
// puts around it.
class SlCreateScriptTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    Open(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL);"));
    ASSERT_NE(Table("t"), nullptr);
    Table("t")->RefreshFully();
  }
  // A new generator for each call, so the text of one set of switches cannot run on into the next.
  // The six flags share one type: a swapped pair still compiles, so their order must stay that of
  // the constructor.
  QString Script(bool owner, bool grants, bool drop, bool dropInComments, bool ifExists, bool comment) {
    TCreateSQLGenerator generator(owner, grants, drop, dropInComments, ifExists, comment);
    Table("t")->Accept(generator);
    return generator.GetText();
  }
  // Blank lines at the ends are trimmed because the expectations add their own "\r\n\r\n" between
  // the pieces.
  QString Definition() {
    QString text;
    Table("t")->GetDefinition(text);
    return TrimBlankLines(text);
  }
};

TEST_F(SlCreateScriptTest, TheSwitchesAddTheirPiecesBetweenHeaderAndDefinition) {
  // (SQLite has no drop-if-exists form of its own here; the PostgreSQL test covers it.)
  // The header is commented out in the dialect's line-comment form.
  const QString header = "--Table: t";
  EXPECT_EQ(Script(false, false, false, false, false, false), header + "\r\n\r\n" + Definition());
  // SQLite tables have no owner: nothing is added for it.
  EXPECT_EQ(Script(true, false, false, false, false, false), header + "\r\n\r\n" + Definition());

  const QString dropped = Script(false, false, true, true, true, false);
  // An empty line separates the pieces, so the split gives header, drop and definition as long as
  // the definition has no empty line inside. The size is asserted before any piece is indexed.
  const QStringList pieces = dropped.split("\r\n\r\n");
  ASSERT_EQ(pieces.size(), 3) << dropped.toStdString();
  EXPECT_EQ(pieces[0], header);
  EXPECT_TRUE(pieces[1].startsWith("/*") || pieces[1].startsWith("--")) << pieces[1].toStdString();
  EXPECT_TRUE(pieces[1].contains("DROP TABLE t", Qt::CaseInsensitive)) << pieces[1].toStdString();
  EXPECT_EQ(pieces[2], Definition());
}

TEST_F(SlCreateScriptTest, TheSQLPageShowsTheScriptAndNothingForNoObject) {
  TDBAFormManager manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  RegisterSQLEditFrames();
  {
    // The block destroys the page before the edit frames are unregistered below.
    std::unique_ptr<TfrmSQL> page(static_cast<TfrmSQL*>(manager.CreateSQLFrame(nullptr, nullptr)));
    page->IncludeDrop = true;
    page->ShowDefinition(Table("t"));
    // The editor's text uses "\n" alone while the script is generated with "\r\n", so the script
    // is normalised before the exact comparison.
    EXPECT_EQ(page->GetText(), page->GenerateCreateScript(Table("t")).replace("\r\n", "\n"));
    EXPECT_TRUE(page->GetText().contains("DROP TABLE", Qt::CaseInsensitive));
    EXPECT_TRUE(page->GetEditFrame()->IsReadOnly());
    EXPECT_FALSE(page->IsBusy());
    page->resize(620, 300);
    page->grab().save("/tmp/a5-sql-page.png");
    page->ShowDefinition(nullptr);
    EXPECT_TRUE(page->GetText().isEmpty());
    page->GetEditFrame()->SetDatabase(nullptr);
  }
  UnregisterSQLEditFrames();
}

// ---- PostgreSQL round trip ----

constexpr char kSource[] = "a5_src";
constexpr char kTarget[] = "a5_dst";

// Two schemas on one connection: Source is the schema that Open sets up from the script, Target a
// second one, empty but for customers, where a test runs the generated script.
class PgCreateScriptTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    // The skip leaves SetUp at once and the test body does not run, but GoogleTest still calls
    // TearDown.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(kSource,
         "CREATE SCHEMA a5_src;\n"
         "CREATE TABLE a5_src.customers (cid integer PRIMARY KEY, cname varchar(40) NOT NULL UNIQUE);\n"
         "CREATE TABLE a5_src.orders (\n"
         "  id integer NOT NULL,\n"
         "  line smallint NOT NULL,\n"
         "  customer_id integer REFERENCES a5_src.customers (cid) ON DELETE CASCADE,\n"
         "  total numeric(12,2) DEFAULT 0 CONSTRAINT total_positive CHECK (total >= 0),\n"
         "  \"Note Text\" text,\n"
         "  placed timestamp(3) without time zone,\n"
         "  CONSTRAINT orders_pk PRIMARY KEY (id, line),\n"
         "  CONSTRAINT orders_line_range CHECK (line BETWEEN 1 AND 999));\n"
         "CREATE INDEX orders_placed ON a5_src.orders (placed DESC);\n"
         "CREATE UNIQUE INDEX orders_note ON a5_src.orders (lower(\"Note Text\"));\n"
         "COMMENT ON TABLE a5_src.orders IS 'Orders'' lines — Grüße';\n"
         "COMMENT ON COLUMN a5_src.orders.total IS 'Sum in EUR';");
    Exec("DROP SCHEMA IF EXISTS a5_dst CASCADE; CREATE SCHEMA a5_dst;");
    // PostgreSQL numbers the objects that users create from 16384 up, so 16383 is the highest OID
    // that belongs to the system.
    Database->SetLastSystemOID(16383);
    Source = Schema;
    Prepare(Source);
    // The target is not prepared here: its children are loaded only after the test has created
    // orders in it.
    Target = AddSchema(kTarget);
    // The customers table the foreign key refers to exists in the target schema too.
    Exec("CREATE TABLE a5_dst.customers (cid integer PRIMARY KEY, cname varchar(40) NOT NULL UNIQUE);");
  }
  void TearDown() override {
    // Database is null when SetUp skipped before Open. The drop needs the connection, so it comes
    // before the base class tears down.
    if (Database) Exec("DROP SCHEMA IF EXISTS a5_dst CASCADE;");
    PgScratchSchemaTest::TearDown();
  }
  // Builds the metadata object for a schema by hand. The schema must already exist on the server,
  // because its OID is looked up by name; with no such row the text would not convert and the OID
  // would be 0.
  TPgNameSpace* AddSchema(const char* name) {
    auto* schema = static_cast<TPgNameSpace*>(Database->GetNameSpaces()->AddNew());
    schema->SetObjectName(QLatin1String(name));
    schema->SetOID(
        Value(QStringLiteral("SELECT oid FROM pg_namespace WHERE nspname = '%1'").arg(name)).toLongLong());
    return schema;
  }
  // Marks the schema as existing, then creates the child lists before the refresh that fills them.
  static void Prepare(TMetaObject* schema) {
    schema->SetNew(false);
    schema->CreateChildLists();
    schema->RefreshChildren(rfRows | rfChildren | rfGrandChildren, {}, {}, TMetadataFilter());
  }
  // Finds orders among the loaded children, so Prepare must have run on the schema. Returns null
  // when the table is not there, which the callers assert before they use it.
  static TMetaObject* Orders(TMetaObject* schema) {
    auto* table = schema->FindMetaChild("orders", TMetaTable::ClassRef());
    if (table) table->RefreshFully();
    return table;
  }
  static QString Script(TMetaObject* table) {
    TCreateSQLGenerator generator(false, false, false, false, false, true);
    table->Accept(generator);
    return generator.GetText();
  }
  // The names of a child list of the table, in order.
  static QStringList Names(TMetaObject* table, TVGObjectClass itemClass) {
    QStringList names;
    // A table without a list of this class gives an empty result instead of a failure.
    if (TMetaObjectList* list = table->FindChildMetaList(itemClass))
      for (int i = 0; i < list->GetCount(); ++i) names << list->GetMetaItem(i)->GetObjectName();
    return names;
  }
  TPgNameSpace* Source = nullptr;
  TPgNameSpace* Target = nullptr;
};

TEST_F(PgCreateScriptTest, TheGoldenScriptRecreatesAnEqualTableInAnEmptySchema) {
  TMetaObject* orders = Orders(Source);
  ASSERT_NE(orders, nullptr);
  const QString script = Script(orders);

  QFile golden(QStringLiteral(TEST_FIXTURES_DIR "/admin/pg-orders-create-script.sql"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
  // The file is read without text translation, so the "\r\n" line ends are compared too and must
  // be kept in the golden file. UTF-8 decoding keeps the dash and the umlauts of the table
  // comment.
  EXPECT_EQ(script.toStdString(), QString::fromUtf8(golden.readAll()).toStdString());

  // The script run on the empty schema (its schema name changed) gives a table whose own script is
  // the same, and whose columns, keys, indexes and checks carry the same names and types.
  QString moved = script;
  // The pattern includes the dot, so only the schema qualifier of a name is changed. The same
  // replacement, reversed, is made below before the two scripts are compared.
  moved.replace(QStringLiteral("a5_src."), QStringLiteral("a5_dst."));
  Exec(moved);
  // Has to follow Exec: a refresh before it would not find orders.
  Prepare(Target);
  TMetaObject* copy = Orders(Target);
  ASSERT_NE(copy, nullptr);
  QString copied = Script(copy);
  copied.replace(QStringLiteral("a5_dst."), QStringLiteral("a5_src."));
  EXPECT_EQ(copied.toStdString(), script.toStdString());
  for (TVGObjectClass itemClass : {TMetaField::ClassRef(), TMetaIndex::ClassRef(),
                                   TMetaForeignKey::ClassRef(), TMetaCheck::ClassRef()}) {
    SCOPED_TRACE(itemClass.ClassName().toStdString());
    EXPECT_EQ(Names(copy, itemClass), Names(orders, itemClass));
  }
  EXPECT_EQ(copy->GetComment(), orders->GetComment());
  // Asks the server itself, not the metadata model. Column 4 is total, after id, line and
  // customer_id.
  EXPECT_EQ(Value("SELECT col_description('a5_dst.orders'::regclass, 4)"), "Sum in EUR");
}

TEST_F(PgCreateScriptTest, TheDropStandsCommentedOutInItsIfExistsFormAndTheOwnerFollowsTheDefinition) {
  TMetaObject* orders = Orders(Source);
  ASSERT_NE(orders, nullptr);
  TCreateSQLGenerator generator(true, false, true, true, true, false);
  orders->Accept(generator);
  const QStringList pieces = generator.GetText().split("\r\n\r\n");
  // Only a lower bound, as further statements may follow the definition. The last piece is looked
  // up with last(), so the owner must close the script however many pieces there are.
  ASSERT_GE(pieces.size(), 3) << generator.GetText().toStdString();
  EXPECT_EQ(pieces[0], "--Table: a5_src.orders");
  EXPECT_TRUE(pieces[1].startsWith("--") || pieces[1].startsWith("/*")) << pieces[1].toStdString();
  EXPECT_TRUE(pieces[1].contains("DROP TABLE IF EXISTS a5_src.orders")) << pieces[1].toStdString();
  EXPECT_TRUE(pieces[2].startsWith("CREATE TABLE a5_src.orders")) << pieces[2].toStdString();
  EXPECT_TRUE(pieces.last().contains("OWNER TO")) << pieces.last().toStdString();
}

}  // namespace
