// The PostgreSQL database object and dialect: quoting, data-type kinds and the type names editors
// offer, CREATE DATABASE and the ALTER, OWNER, COMMENT and RENAME statements, system objects, and
// the server, schema and tablespace rules.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "DBAPgSQLHost.h"
#include "PgMetaSupport.h"
#include "RealConnections.h"
#include "uPgSQLConnection.h"

namespace {

class PgDialect : public ::testing::Test {
 protected:
  // No test reads this member; it works by its lifetime, built before each test body and destroyed
  // after it.
  TPgKindScope Kind;
};

TEST_F(PgDialect, NamesAreQuotedWhereTheServerWouldFoldOrRefuseThem) {
  // The tree stands for a server of the given version without a connection. As the expected texts
  // show, its database is shop, its schema sales and its table orders.
  TPgMetaTree tree(15, 0);
  TPgDatabase* db = tree.Database.get();
  // Capitals, a leading digit, a reserved word, a space or a non-ASCII letter call for quotes.
  // Brackets alone do not: amount[] stays bare while Amount[] is quoted for its capital, though
  // int4[] is quoted as well. A name already in quotes, a lone "-" and the empty name are left as
  // they are.
  const struct {
    const char* name;
    bool quoted;
  } cases[] = {
      {"Sales", true},  {"sales", false},    {"public", false},  {"Public", true},     {"PUBLIC", true},
      {"-", false},     {"_x1", false},      {"1st", true},      {"order", true},      {"my col", true},
      {"int4[]", true}, {"amount[]", false}, {"Amount[]", true}, {"\"Sales\"", false}, {"süß", true},
      {"a\"b", true},   {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(db->NeedsQuoting(QString::fromUtf8(c.name)), c.quoted) << c.name;
  EXPECT_EQ(db->QuoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
  // The parts are judged one by one: Sales needs quotes for its capital, orders does not.
  EXPECT_EQ(db->QuoteQualifiedName(QStringLiteral("Sales.orders")), QStringLiteral("\"Sales\".orders"));
  // PostgreSQL words are quoted whatever server kind is current.
  SetCurrentClassManager(nullptr);
  EXPECT_TRUE(db->NeedsQuoting(QStringLiteral("returning")));
}

TEST_F(PgDialect, LiteralsReadBackExactly) {
  TPgMetaTree tree(15, 0);
  // Without a backslash a plain literal will do, with the quote doubled.
  EXPECT_EQ(tree.Database->QuotePgLiteral(QStringLiteral("it's")), QStringLiteral("'it''s'"));
  // A backslash brings in the E form, where it is doubled: C:\x' becomes E'C:\\x'''. This reads
  // the same whatever standard_conforming_strings is set to.
  EXPECT_EQ(tree.Database->QuotePgLiteral(QStringLiteral("C:\\x'")), QStringLiteral("E'C:\\\\x'''"));
  tree.SetVersion(8, 0);
  // Servers before 8.1 do not know the E prefix but treat backslashes in plain literals as
  // escapes, so the doubling stays and the prefix goes.
  EXPECT_EQ(tree.Database->QuotePgLiteral(QStringLiteral("C:\\x")), QStringLiteral("'C:\\\\x'"));
}

TEST_F(PgDialect, DataTypeKinds) {
  TPgMetaTree tree(9, 4);
  TPgDatabase* db = tree.Database.get();
  // The flag chooses which spelling is looked up: "double precision" gives 4 as a standard name
  // and 41 as an internal one. 41 is the answer when nothing matches, as for mood or for an int4
  // in schema sales. Array spellings give the kind of their element, so _int4 is 1 like int4, and
  // INT8[] shows that case is ignored.
  const struct {
    const char* name;
    const char* schema;
    bool standard;
    int kind;
  } cases[] = {
      {"int4", "", false, 1},         {"_int4", "pg_catalog", false, 1}, {"INT8[]", "", false, 2},
      {"timestamptz", "", false, 15}, {"double precision", "", true, 4}, {"double precision", "", false, 41},
      {"bpchar", "", false, 10},      {"unknown", "", true, 41},         {"int4", "sales", false, 41},
      {"mood", "", true, 41},         {"jsonb", "", false, 37},          {"varbit", "", false, 32},
  };
  for (const auto& c : cases)
    EXPECT_EQ(db->GetDataTypeKind(QString::fromLatin1(c.name), QString::fromLatin1(c.schema), c.standard),
              c.kind)
        << c.name;
  // The lookup depends on the server version: varbit is known at 7.1 and falls back to 41 at 7.0.
  tree.SetVersion(7, 1);
  EXPECT_EQ(db->GetDataTypeKind(QStringLiteral("bigserial"), QString(), true), 2);
  EXPECT_EQ(db->GetDataTypeKind(QStringLiteral("varbit"), QString(), false), 32);
  tree.SetVersion(7, 0);
  EXPECT_EQ(db->GetDataTypeKind(QStringLiteral("varbit"), QString(), false), 41);
  // The way back from number to name, once for the standard spelling and once for the internal
  // one.
  EXPECT_EQ(PgDataTypeStandardName(61), QStringLiteral("tsquery"));
  EXPECT_EQ(PgDataTypeInternalName(18), QStringLiteral("time"));
}

TEST_F(PgDialect, TypeNamesOfferedByEditors) {
  TPgMetaTree tree(9, 1);
  TPgDatabase* db = tree.Database.get();
  QStringList column, parameter, cast;
  db->GetDataTypeNamesFor(TPgTypeEditorKind::TableColumn, column);
  db->GetDataTypeNamesFor(TPgTypeEditorKind::Parameter, parameter);
  db->GetDataTypeNamesFor(TPgTypeEditorKind::Cast, cast);
  // All of these can be column types at 9.1; the serial names are shorthands that only a column
  // definition accepts.
  for (const char* name : {"serial", "bigserial", "xml", "uuid", "integer", "timestamp with time zone"})
    EXPECT_TRUE(column.contains(QString::fromLatin1(name))) << name;
  // The first four came with servers later than 9.1. anyelement is a pseudo-type, which a function
  // may use but a column may not.
  for (const char* name : {"smallserial", "json", "jsonb", "int4range", "anyelement"})
    EXPECT_FALSE(column.contains(QString::fromLatin1(name))) << name;
  EXPECT_TRUE(column.filter(QStringLiteral("[]")).isEmpty());
  for (const char* name : {"anyelement", "void", "record", "integer[]"})
    EXPECT_TRUE(parameter.contains(QString::fromLatin1(name))) << name;
  // serial is no real type outside column definitions, and an array of void does not exist.
  for (const char* name : {"serial", "serial[]", "void[]"})
    EXPECT_FALSE(parameter.contains(QString::fromLatin1(name))) << name;
  // The cast list uses the internal spelling, so int4 is offered and integer is not.
  EXPECT_TRUE(cast.contains(QStringLiteral("int4")));
  EXPECT_TRUE(cast.contains(QStringLiteral("numeric")));
  EXPECT_FALSE(cast.contains(QStringLiteral("integer")));
  tree.SetVersion(8, 2);
  // The list still holds the 9.1 names, so the call must replace its content, not add to it. xml
  // and uuid arrived with 8.3.
  db->GetDataTypeNamesFor(TPgTypeEditorKind::TableColumn, column);
  EXPECT_FALSE(column.contains(QStringLiteral("xml")));
  EXPECT_FALSE(column.contains(QStringLiteral("uuid")));
}

TEST_F(PgDialect, CreateAndAlterDatabase) {
  TPgMetaTree tree(15, 0);
  TPgDatabase* db = tree.Database.get();
  QString text;
  // With no property set, even the word WITH is left out.
  db->GetDefinition(text);
  EXPECT_EQ(text, QStringLiteral("CREATE DATABASE \"shop\";"));
  db->SetOwner(QStringLiteral("bob\"x"));
  db->SetEncoding(QStringLiteral("UTF8"));
  // The template is used only when the database is created.
  db->SetTemplate(QStringLiteral("template0"));
  db->SetNew(true);
  db->SetTableSpace(QStringLiteral("Fast"));
  db->SetAllowConnections(false);
  db->SetConnectionLimit(10);
  db->SetIsTemplate(true);
  db->GetDefinition(text);
  // CREATE quotes even names that could stand bare, such as shop and template0, while the ALTER
  // statements further down write shop without quotes. Lines end in CR LF, and the semicolon
  // follows the last clause directly.
  EXPECT_EQ(
      text.toStdString(),
      std::string("CREATE DATABASE \"shop\" WITH\r\n  OWNER = \"bob\"\"x\"\r\n  ENCODING = 'UTF8'\r\n"
                  "  TEMPLATE = \"template0\"\r\n  TABLESPACE = \"Fast\"\r\n  ALLOW_CONNECTIONS = FALSE\r\n"
                  "  CONNECTION LIMIT = 10\r\n  IS_TEMPLATE = TRUE;"));
  // Below -1 means no limit: no clause.
  db->SetConnectionLimit(-5);
  // Values below -1 are stored as -1, PostgreSQL's own mark for no limit: -5 reads back as -1.
  EXPECT_EQ(db->GetConnectionLimit(), -1);
  db->GetDefinition(text);
  EXPECT_FALSE(text.contains(QLatin1String("CONNECTION LIMIT")));
  // Older servers: no ALLOW_CONNECTIONS or IS_TEMPLATE, a location before 8.0.
  tree.SetVersion(7, 4);
  db->SetLocation(QStringLiteral("/data/it's"));
  // The tablespace, the connection flag and the template flag are still set on the object; the
  // version alone keeps their clauses out.
  db->GetDefinition(text);
  EXPECT_EQ(text.toStdString(),
            std::string("CREATE DATABASE \"shop\" WITH\r\n  OWNER = \"bob\"\"x\"\r\n  ENCODING = 'UTF8'\r\n"
                        "  TEMPLATE = \"template0\"\r\n  LOCATION = '/data/it''s';"));

  // The item names the property and the object supplies the value, so the script holds a single
  // clause. The tree is still at 7.4, yet the IS_TEMPLATE clause appears: unlike GetDefinition,
  // this script does not drop it by version.
  TModifyItem limit(2, QString(), pdConnectionLimit), flag(2, QString(), pdIsTemplate);
  db->SetConnectionLimit(7);
  db->GetAlterPropertyScript(&limit, text);
  EXPECT_EQ(text, QStringLiteral("ALTER DATABASE shop\r\n  CONNECTION LIMIT 7;"));
  db->GetAlterPropertyScript(&flag, text);
  EXPECT_EQ(text, QStringLiteral("ALTER DATABASE shop\r\n  IS_TEMPLATE TRUE;"));
  // This statement puts OWNER TO at the start of its line, whereas BuildOwnerStatement in the next
  // test indents it by two spaces. Both texts are compared exactly.
  db->GetOwnerStatement(text);
  EXPECT_EQ(text, QStringLiteral("ALTER DATABASE shop\r\nOWNER TO \"bob\"\"x\";"));
}

TEST_F(PgDialect, OwnerCommentAndRenameStatements) {
  TPgMetaTree tree(15, 0);
  TPgDatabase* db = tree.Database.get();
  QString text;
  tree.Schema->SetOwner(QStringLiteral("Anna"));
  db->BuildOwnerStatement(tree.Schema, text);
  EXPECT_EQ(text, QStringLiteral("ALTER SCHEMA sales\r\n  OWNER TO \"Anna\";"));
  tree.Schema->SetComment(QStringLiteral("Bob's \\ schema"));
  db->BuildCommentStatement(tree.Schema, text);
  // The comment text follows the literal rules tested above: its backslash brings the E form, and
  // the quote is doubled.
  EXPECT_EQ(text, QStringLiteral("COMMENT ON SCHEMA sales\r\n  IS E'Bob''s \\\\ schema';"));
  // PostgreSQL trigger names are unique only within a table, so the statements need the ON part,
  // which comes from the table given here.
  TOwned<TMetaTrigger> trigger = MakeOwned<TMetaTrigger>(tree.Table.get());
  trigger->SetObjectName(QStringLiteral("Audit"));
  db->BuildCommentStatement(trigger.get(), text);
  // Only the part from the name onwards is checked. A comment never set is written as '', which
  // PostgreSQL takes as removing the comment.
  EXPECT_TRUE(text.contains(QLatin1String(" \"Audit\"\r\n  ON sales.orders\r\n  IS '';")))
      << text.toStdString();
  // No new name has been given, so the current one stands on both sides.
  db->BuildRenameStatement(tree.Schema, text);
  EXPECT_TRUE(text.endsWith(QLatin1String(" sales\r\n  RENAME TO sales;"))) << text.toStdString();
  db->BuildRenameStatement(trigger.get(), text);
  EXPECT_TRUE(text.endsWith(QLatin1String(" \"Audit\"\r\n  ON sales.orders\r\n  RENAME TO \"Audit\";")))
      << text.toStdString();
  trigger.reset();
  // text still holds the rename statement, so a missing object must clear it, not leave it alone.
  db->BuildCommentStatement(nullptr, text);
  EXPECT_EQ(text, QString());
}

TEST_F(PgDialect, SystemObjectsAndSchemas) {
  TPgMetaTree tree(15, 0);
  TPgDatabase* db = tree.Database.get();
  // PostgreSQL gives objects created by users OIDs from 16384 up, so 16383 is the last one that
  // can mark a system object.
  db->SetLastSystemOID(16383);
  auto* schemas = db->GetNameSpaces();
  const auto schema = [&](const char* name, qint64 oid) {
    auto* s = static_cast<TPgNameSpace*>(schemas->AddNew());
    s->SetObjectName(QString::fromLatin1(name));
    s->SetOID(oid);
    return s;
  };
  EXPECT_TRUE(schema("pg_catalog", 11)->IsSystem());
  EXPECT_FALSE(schema("public", 2200)->IsSystem()) << "the built-in public schema is a user schema";
  // One OID further and with "public" as its beginning, this schema still counts as system: the
  // exception for public needs the exact name.
  EXPECT_TRUE(schema("public_copy", 2201)->IsSystem());
  // Both temporary schemas lie above the limit, so here the name decides, not the OID.
  EXPECT_TRUE(schema("pg_temp_3", 20000)->IsSystem());
  EXPECT_TRUE(schema("pg_toast_temp_3", 20001)->IsSystem());
  // The prefix is matched with case: a quoted upper-case name belongs to a user.
  EXPECT_FALSE(schema("PG_TEMP_4", 20002)->IsSystem());
  EXPECT_FALSE(schema("never_loaded", 0)->IsSystem()) << "OID 0 is never a system object";
  QString text;
  tree.Schema->GetDefinition(text);
  EXPECT_EQ(text, QStringLiteral("CREATE SCHEMA sales;"));

  // Not connected: template0 and template1 are the system databases.
  db->SetObjectName(QStringLiteral("template1"));
  EXPECT_TRUE(db->IsSystem());
  db->SetObjectName(QStringLiteral("shop"));
  EXPECT_FALSE(db->IsSystem());
  QString path;
  // Without a connection there is no search path to ask for, so a fixed default is returned.
  db->GetCurrentNameSpaceName(path);
  EXPECT_EQ(path, QStringLiteral("public,pg_catalog"));
  // Quotes are removed, a comma inside them does not split, and the blank before a separator is
  // dropped.
  EXPECT_EQ(SplitPgNameList(QStringLiteral("\"$user\", \"a,b\" ,public")),
            QStringList({"$user", "a,b", "public"}));
}

TEST_F(PgDialect, ServerKindsAndTablespaces) {
  TVGClassList classes;
  // The child classes are asked of the class, not of an instance, with the version packed into one
  // number. Tablespaces exist from 8.0, so 7.4 and 8.0 are the two sides of the boundary.
  TMetaObject::MetaMethodsOf(TPgServer::ClassRef())->GetChildClasses(classes, PackVersionNumber(7, 4, 0, 0));
  EXPECT_FALSE(classes.Contains(TPgTableSpace::ClassRef()));
  TMetaObject::MetaMethodsOf(TPgServer::ClassRef())->GetChildClasses(classes, PackVersionNumber(8, 0, 0, 0));
  EXPECT_TRUE(classes.Contains(TPgTableSpace::ClassRef()));
  TOwned<TPgServer> server = MakeOwned<TPgServer>();
  // With no host to give a version, the two questions have different defaults: groups are assumed,
  // tablespaces are not.
  EXPECT_TRUE(server->HasGroups()) << "without a known host";
  EXPECT_FALSE(server->HasTableSpaces());

  TOwned<TPgTableSpace> space = MakeOwned<TPgTableSpace>();
  space->SetObjectName(QStringLiteral("Fast"));
  space->SetLocation(QStringLiteral("/srv/it's"));
  QString text;
  space->GetDefinition(text);
  // The text is exact down to the blanks: without an owner a space stands between the name and the
  // line break, with an owner it does not.
  EXPECT_EQ(text, QStringLiteral("CREATE TABLESPACE \"Fast\" \r\n  LOCATION '/srv/it''s';"));
  space->SetOwner(QStringLiteral("bob"));
  space->GetDefinition(text);
  EXPECT_EQ(text,
            QStringLiteral("CREATE TABLESPACE \"Fast\"\r\n  OWNER \"bob\"\r\n  LOCATION '/srv/it''s';"));
}

TEST_F(PgDialect, PrivilegesGrantsAndErrorTokens) {
  TPgMetaTree tree(7, 2);
  TPgDatabase* db = tree.Database.get();
  // Starts at a nonzero value, so the 0 below proves that the call overwrites it. Databases have
  // had privileges since 7.3, and 7.2 lies before that.
  TMetaObject::TPrivilegeSet privileges = 1;
  db->GetObjectPrivileges(privileges);
  EXPECT_EQ(privileges, 0u);
  tree.SetVersion(8, 2);
  db->GetObjectPrivileges(privileges);
  // The set is a bit mask, here with bits 0, 22 and 46. CONNECT came with 8.2, the version just
  // set.
  EXPECT_EQ(privileges, (1ull << 0) | (1ull << 22) | (1ull << 46)) << "CREATE, TEMPORARY, CONNECT";
  TVGClassList classes;
  db->GetGrantableClasses(0, classes);
  for (TVGObjectClass cls : {TPgDatabase::ClassRef(), TPgTableSpace::ClassRef(), TPgNameSpace::ClassRef()})
    EXPECT_TRUE(classes.Contains(cls)) << cls.Info()->ClassName().toStdString();
  tree.SetVersion(7, 4);
  db->GetGrantableClasses(0, classes);
  // The list is the one filled for 8.2, so this also shows that it is rebuilt.
  EXPECT_FALSE(classes.Contains(TPgTableSpace::ClassRef()));
  EXPECT_EQ(db->GetGrantModes(), 0b0111) << "revoke, grant, grant with grant option";

  QString token;
  // The three numbers start at 0, so the -1 expected below must come from the call; the message
  // carries no position.
  int line = 0, column = 0, position = 0;
  // The token is the text between the double quotes, returned without them.
  db->GetErrorToken(QStringLiteral("relation \"orders\" does not exist"), token, line, column, position);
  EXPECT_EQ(token, QStringLiteral("orders"));
  EXPECT_EQ(line, -1);
  EXPECT_EQ(column, -1);
  EXPECT_EQ(position, -1);
}

TEST_F(PgDialect, DatabaseRowOnTheServer) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  TOwned<TPgDatabase> db = MakeOwned<TPgDatabase>();
  // The connection options have to be in place before Connect; Refresh then loads the database's
  // own row, which the checks read.
  SetPostgreSQLTestOptions(db->GetHost()->GetConnectionOptions());
  db->SetObjectName(qEnvironmentVariable("DB2PCP_TEST_PG_DATABASE"));
  db->Connect();
  db->Refresh();
  EXPECT_FALSE(db->GetIsTemplate());
  EXPECT_FALSE(db->IsSystem());
  QStringList extensions;
  db->GetAvailableExtensionNames(extensions);
  // plpgsql ships with the server, so it is a name that can be expected without any setup.
  EXPECT_TRUE(extensions.contains(QStringLiteral("plpgsql")));
  db->Disconnect();
}

TEST_F(PgDialect, NewDatabaseIsCreatedFromTemplate1AndDropped) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  // A second connection that looks at the server from outside. PostgreSQL does not drop a database
  // that has open sessions, so the probe must not sit in pg2_created.
  TOwned<TPgHost> probe = MakeOwned<TPgHost>(nullptr);
  SetPostgreSQLTestOptions(probe->GetConnectionOptions());
  probe->Connect(true);
  // A database that does not exist gives no row and leaves the value empty, which the last check
  // relies on.
  const auto limitOf = [&](const QString& name) {
    QString value;
    probe->GetSingleValue(
        QStringLiteral("SELECT datconnlimit FROM pg_database WHERE datname = '%1'").arg(name), value);
    return value;
  };
  // A run that broke off may have left the database behind, and the CREATE would then fail.
  probe->ExecuteSQL(QStringLiteral("DROP DATABASE IF EXISTS pg2_created"), false);

  TOwned<TPgDatabase> db = MakeOwned<TPgDatabase>();
  SetPostgreSQLTestOptions(db->GetHost()->GetConnectionOptions());
  // The host already names a database that does not exist yet. ApplyChanges therefore has to
  // connect to another one for the CREATE and put this name back afterwards, which is checked
  // below.
  db->GetHost()->SetDatabaseName(QStringLiteral("pg2_created"));
  db->SetObjectName(QStringLiteral("pg2_created"));
  db->SetNew(true);
  // The default limit is -1, so reading back 3 proves that the clause reached the server.
  db->SetConnectionLimit(3);
  db->ApplyChanges();
  EXPECT_EQ(limitOf(QStringLiteral("pg2_created")), QStringLiteral("3"))
      << "created with the server's clauses";
  EXPECT_FALSE(db->GetConnected());
  EXPECT_EQ(db->GetHost()->GetDatabaseName(), QStringLiteral("pg2_created"));

  // A failing CREATE leaves the database's settings as they were and raises.
  EXPECT_THROW(db->ApplyChanges(), Exception);
  EXPECT_FALSE(db->GetConnected());
  EXPECT_EQ(db->GetHost()->GetDatabaseName(), QStringLiteral("pg2_created"));

  // From here on the object stands for an existing database, which it can connect to and drop.
  db->SetNew(false);
  db->Connect();
  bool done = false;
  // The object is connected to the very database it drops, which PostgreSQL refuses, so Drop has
  // to leave it first. done starts as false and must be set by the call.
  db->Drop(false, done);
  EXPECT_TRUE(done);
  EXPECT_EQ(limitOf(QStringLiteral("pg2_created")), QString());
  probe->Disconnect();
}

}  // namespace
