// The catalog queries of the comparison road run on the DB2 stand-in through the ODBC engine:
// schemas, tables, views, columns, indexes with their key and INCLUDE columns, primary and unique
// keys, foreign keys with their column pairs, checks, triggers and dependencies, each as a list
// and as one object's detail row. NORTH and SOUTH hold tables and constraints of the same names,
// so every row must come from the asked schema alone.

#include "DB2Objects.h"
#include "DB2StandIn.h"
#include "DB2TestClassManager.h"
#include "DBADB2QueryManager.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Builds an object of class T through its class reference, with the given parent, and hands back
// its owner. The parent matters as much as the name: the queries find an object by its own name
// and the names of those above it, so STAFF under NORTH and STAFF under SOUTH are different
// tables. Nothing is read from the catalog here; a test that needs more, such as a routine's key
// name, sets it itself.
template <typename T>
TOwned<T> Make(TVGObject* parent, const QString& name) {
  TOwned<T> object(static_cast<T*>(T::ClassRef()->Create(parent)));
  object->SetObjectName(name);
  return object;
}

class DB2CatalogStandInTest : public DB2ClassManagerTest {
 protected:
  void SetUp() override {
    DB2ClassManagerTest::SetUp();
    // The result is not checked here; each test hands it to DB2_REQUIRE_STANDIN before it runs its
    // first query.
    Connection = ConnectDB2StandIn();
    Owned = Make<TDB2Database>(nullptr, QStringLiteral("DB2SAMPLE"));
    // Db is a plain pointer to what Owned holds, for passing as parent and context. It is valid
    // until TearDown resets Owned.
    Db = static_cast<TDB2Database*>(Owned.get());
    // Read uncommitted, as a profile may ask: the stand-in's filter drops what it cannot parse.
    Db->UseUncommittedRead = true;
    // The schemas need Db as their parent and the tables need their schema, so this order is
    // fixed.
    North = Make<TDB2NameSpace>(Db, QStringLiteral("NORTH"));
    South = Make<TDB2NameSpace>(Db, QStringLiteral("SOUTH"));
    Staff = Make<TDB2Table>(North.get(), QStringLiteral("STAFF"));
    SouthStaff = Make<TDB2Table>(South.get(), QStringLiteral("STAFF"));
  }
  void TearDown() override {
    // Reverse of SetUp: tables, then schemas, then the database, so no object outlives the parent
    // it was created with. Objects made inside a test body are gone by now, since locals end
    // before TearDown runs.
    SouthStaff.reset();
    Staff.reset();
    South.reset();
    North.reset();
    Owned.reset();
    Connection.reset();
    DB2ClassManagerTest::TearDown();
  }

  // Builds the query for itemClass and returns its rows in the order the query itself gives, so
  // the expected strings check the ordering too. The context picks the rows: a parent gives its
  // children, the object itself gives its own row. Tests pass flags 1 where they read detail
  // columns such as BODY or IDENTITY; 0 is the plain list.
  std::string List(TVGObjectClass itemClass, TMetaObject* context, const QStringList& columns,
                   int flags = 0) {
    QString sql;
    TMetadataFilter filter;
    GetDB2QueryManager()->BuildObjectListQuery(itemClass, context, Db, {}, flags, filter, sql);
    return Rows(sql, columns);
  }

  // The named columns of every row, trimmed, joined by "|", the rows by ";"; "<null>" for NULL.
  std::string Rows(const QString& sql, const QStringList& columns, bool sorted = false) {
    // EXPECT rather than ASSERT, because the fatal macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_FALSE(sql.isEmpty());
    TOwned<TEngQuery> query = Connection->CreateQuery();
    query->SetSQL(sql);
    query->Open();
    QStringList lines;
    // With no rows the loop adds nothing and the result is "", which is what the tests compare
    // with when a schema or table must have no such object.
    for (; !query->GetEof(); query->Next()) {
      QStringList values;
      for (const QString& column : columns) {
        QString value;
        // The text is read first and replaced when the field is NULL, so a NULL and an empty value
        // stay apart. In the row BADGE|N||<null>|<null>|Door badge, GENERATED is empty while START
        // and INCREMENT are NULL.
        query->GetFieldAsString(column, value);
        values.append(query->FieldIsNullByName(column) ? QStringLiteral("<null>") : value.trimmed());
      }
      lines.append(values.join(u'|'));
    }
    // Sorts the joined lines as text, not by column values. It is meant for queries whose row
    // order is not part of the test.
    if (sorted) lines.sort();
    return lines.join(u';').toStdString();
  }

  // Declared before the objects, so even without TearDown the connection would be destroyed after
  // them: members go in reverse order of declaration.
  TOwned<TDB2Connection> Connection;
  TOwned<TDB2Database> Owned;
  TDB2Database* Db = nullptr;
  TOwned<TDB2NameSpace> North;
  TOwned<TDB2NameSpace> South;
  TOwned<TDB2Table> Staff;
  TOwned<TDB2Table> SouthStaff;
};

}  // namespace

TEST_F(DB2CatalogStandInTest, SchemasTablesAndViews) {
  DB2_REQUIRE_STANDIN(Connection);
  EXPECT_EQ(List(TDB2NameSpace::ClassRef(), Db, {"NAME"}), "HR;NORTH;SOUTH");
  // The switch sits on the database object and is read when the query text is built, so it affects
  // the queries built after this line until it is set back. Here it adds SYSTOOLS.
  Db->SetShowSysObjects(true);
  EXPECT_EQ(List(TDB2NameSpace::ClassRef(), Db, {"NAME"}), "HR;NORTH;SOUTH;SYSTOOLS");
  EXPECT_EQ(List(TDB2NameSpace::ClassRef(), North.get(), {"NAME", "owner"}),
            "NORTH|" + qEnvironmentVariable("DB2PCP_TEST_PG_USER").toStdString());
  Db->SetShowSysObjects(false);

  // MQ_STAFF also lives in NORTH but must not show among the tables; it has a class of its own.
  EXPECT_EQ(List(TDB2Table::ClassRef(), North.get(), {"contname", "name", "TBSPACE"}),
            "NORTH|DEPT|USERSPACE1;NORTH|STAFF|USERSPACE1");
  // The bar at the end is an empty PROPERTY, not a NULL one, while ROWTYPENAME is NULL.
  EXPECT_EQ(
      List(TDB2Table::ClassRef(), Staff.get(), {"name", "CARD", "KEYUNIQUE", "ROWTYPENAME", "PROPERTY"}, 1),
      "STAFF|-1|-1|<null>|");

  EXPECT_EQ(List(TDB2View::ClassRef(), North.get(), {"contname", "name", "VALID"}), "NORTH|V_STAFF|Y");
  auto view = Make<TDB2View>(North.get(), QStringLiteral("V_STAFF"));
  // The body is checked by its opening words and by the table it names, not as a whole, so the
  // test does not depend on how the rest of the definition is laid out.
  const std::string body = List(TDB2View::ClassRef(), view.get(), {"Body", "READONLY"}, 1);
  EXPECT_TRUE(body.starts_with("CREATE VIEW \"NORTH\".\"V_STAFF\" AS")) << body;
  EXPECT_NE(body.find("\"STAFF\""), std::string::npos) << body;
}

// Materialized query tables are listed apart from views; distinct types with their source type.
TEST_F(DB2CatalogStandInTest, MaterializedQueryTablesAndDistinctTypes) {
  DB2_REQUIRE_STANDIN(Connection);
  EXPECT_EQ(List(TDB2View::ClassRef(), North.get(), {"name"}), "V_STAFF");
  EXPECT_EQ(List(TDB2MQTable::ClassRef(), North.get(), {"contname", "name"}), "NORTH|MQ_STAFF");
  auto mqt = Make<TDB2MQTable>(North.get(), QStringLiteral("MQ_STAFF"));
  // BODY is asked for last, so the fixed columns and the start of the statement can be checked as
  // one prefix and the rest of the text left open.
  const std::string row =
      List(TDB2MQTable::ClassRef(), mqt.get(), {"name", "TBSPACE", "READONLY", "BODY"}, 1);
  EXPECT_TRUE(row.starts_with("MQ_STAFF|USERSPACE1|Y|CREATE TABLE \"NORTH\".\"MQ_STAFF\" AS (")) << row;
  // The column query takes a materialized query table as its context just as it takes a plain
  // table.
  EXPECT_EQ(List(TDB2Field::ClassRef(), mqt.get(), {"name", "SOURCE_NAME"}),
            "DEPTNO|CHARACTER;HEADCOUNT|BIGINT");

  // The source type is split over four columns: DECIMAL(9,2) in SYSIBM reads SYSIBM, DECIMAL, 9
  // and 2.
  EXPECT_EQ(List(TDB2Domain::ClassRef(), North.get(),
                 {"contname", "name", "SOURCE_SCHEMA", "SOURCE_NAME", "LENGTH", "SCALE"}),
            "NORTH|MONEY|SYSIBM|DECIMAL|9|2");
  auto money = Make<TDB2Domain>(North.get(), QStringLiteral("MONEY"));
  EXPECT_EQ(List(TDB2Domain::ClassRef(), money.get(), {"name", "CREATE_TIME", "ALTER_TIME"}, 1),
            "MONEY|<null>|<null>");
  // SOUTH has no distinct type, so a query that forgot the schema would return MONEY here.
  EXPECT_EQ(List(TDB2Domain::ClassRef(), South.get(), {"name"}), "");
}

// An identity primary key column reads IS_PRIMARY Y and IDENTITY Y with the attributes of its own
// table's sequence; a unique column reads IS_UNIQUE Y.
TEST_F(DB2CatalogStandInTest, Columns) {
  DB2_REQUIRE_STANDIN(Connection);
  const QStringList columns = {"name", "SOURCE_NAME", "LENGTH", "IS_PRIMARY", "IS_UNIQUE", "NULLS"};
  // The columns come in table order, not by name: ID, BADGE, NAME. The key flags are separate, so
  // ID is primary but not marked unique, and BADGE the other way round.
  EXPECT_EQ(List(TDB2Field::ClassRef(), Staff.get(), columns),
            "ID|INTEGER|4|Y|N|N;BADGE|VARCHAR|10|N|Y|N;NAME|VARCHAR|40|N|N|N;DEPTNO|CHARACTER|3|N|N|Y;"
            "SALARY|DECIMAL|9|N|N|Y");
  const QStringList identity = {"name", "IDENTITY", "GENERATED", "START", "INCREMENT", "comment"};
  // The table is the context and flags is 1, so each column gets a row with its detail fields.
  // Only ID has sequence values, start 10 and increment 5; the other columns must still appear,
  // with NULL there.
  EXPECT_EQ(List(TDB2Field::ClassRef(), Staff.get(), identity, 1),
            "ID|Y|A|10|5|<null>;BADGE|N||<null>|<null>|Door badge;NAME|N||<null>|<null>|<null>;"
            "DEPTNO|N||<null>|<null>|<null>;SALARY|N||<null>|<null>|<null>");
  // Both STAFF tables have an identity column named ID. The values 500 and 1 instead of 10 and 5
  // show that the sequence was matched by schema as well as by table and column.
  auto id = Make<TDB2Field>(SouthStaff.get(), QStringLiteral("ID"));
  EXPECT_EQ(List(TDB2Field::ClassRef(), id.get(), identity, 1), "ID|Y|D|500|1|<null>");
}

// Indexes with their key and INCLUDE columns; the primary and unique keys among them.
TEST_F(DB2CatalogStandInTest, IndexesAndKeys) {
  DB2_REQUIRE_STANDIN(Connection);
  // IX1 and UQ_BADGE both have rule U; SYSTEM_REQUIRED tells them apart, 0 for the plain unique
  // index and 1 for the one behind a key.
  EXPECT_EQ(List(TDB2Index::ClassRef(), Staff.get(),
                 {"contcontname", "contname", "name", "UNIQUERULE", "SYSTEM_REQUIRED"}),
            "NORTH|STAFF|IX1|U|0;NORTH|STAFF|PK_STAFF|P|1;NORTH|STAFF|UQ_BADGE|U|1");
  auto ix1 = Make<TDB2Index>(Staff.get(), QStringLiteral("IX1"));
  EXPECT_EQ(List(TDB2Index::ClassRef(), ix1.get(), {"name", "INDSCHEMA", "REVERSE_SCANS"}, 1), "IX1|NORTH|Y");
  // Each "cont" steps one level up the object tree. For a column of IX1, contname is the index
  // IX1, contcontname the table STAFF and contcontcontname the schema NORTH.
  const QStringList part = {"contcontcontname", "contcontname", "contname", "name", "COLUMN_ORDER"};
  // Key columns and INCLUDE columns are two classes over the same index. The key part gives NAME
  // then DEPTNO, which is not the order by name, with A or D as direction; SALARY must be absent
  // here and appear only in the next query, with I.
  EXPECT_EQ(List(TDB2IndexPart::ClassRef(), ix1.get(), part),
            "NORTH|STAFF|IX1|NAME|A;NORTH|STAFF|IX1|DEPTNO|D");
  EXPECT_EQ(List(TMetaIncludedIndexColumn::ClassRef(), ix1.get(), part), "NORTH|STAFF|IX1|SALARY|I");
  // The key columns of every index of the table, by index.
  EXPECT_EQ(List(TDB2IndexPart::ClassRef(), Staff.get(), {"contname", "name"}),
            "IX1|NAME;IX1|DEPTNO;PK_STAFF|ID;UQ_BADGE|BADGE");
}

// A foreign key pairs its columns with the parent key's, each schema with its own.
TEST_F(DB2CatalogStandInTest, ForeignKeysChecksAndTriggers) {
  DB2_REQUIRE_STANDIN(Connection);
  // Both schemas have an FK1 on a STAFF table. A single row with NORTH as the referenced schema
  // shows that SOUTH's key is kept out.
  EXPECT_EQ(List(TDB2ForeignKey::ClassRef(), Staff.get(), {"contname", "name", "REFTABSCHEMA", "REFTABNAME"}),
            "STAFF|FK1|NORTH|DEPT");
  auto fk1 = Make<TDB2ForeignKey>(Staff.get(), QStringLiteral("FK1"));
  EXPECT_EQ(List(TDB2ForeignKey::ClassRef(), fk1.get(), {"name", "DELACT", "UPDACT"}, 1), "FK1|A|A");
  EXPECT_EQ(List(TDB2ForeignKeyPart::ClassRef(), fk1.get(),
                 {"contcontcontname", "contname", "name", "REFFIELDNAME"}),
            "NORTH|FK1|DEPTNO|DEPTNO");
  // In SOUTH the child column is WORKDEPT and the parent column DEPTNO, so the pair cannot come
  // from matching names. If the schema were ignored, NORTH's DEPTNO|DEPTNO would turn up as well.
  auto southFk1 = Make<TDB2ForeignKey>(SouthStaff.get(), QStringLiteral("FK1"));
  EXPECT_EQ(List(TDB2ForeignKeyPart::ClassRef(), southFk1.get(), {"name", "REFFIELDNAME"}),
            "WORKDEPT|DEPTNO");
  // The key columns of the primary and unique keys are no foreign-key pairs.
  EXPECT_EQ(List(TDB2ForeignKeyPart::ClassRef(), Staff.get(), {"contname", "name"}), "FK1|DEPTNO");

  EXPECT_EQ(List(TDB2Check::ClassRef(), Staff.get(), {"contcontname", "contname", "name"}),
            "NORTH|STAFF|CK1");
  auto ck1 = Make<TDB2Check>(Staff.get(), QStringLiteral("CK1"));
  // The text of the condition may be written in more than one way, so it is enough that the row is
  // CK1 and that its body names SALARY.
  const std::string check = List(TDB2Check::ClassRef(), ck1.get(), {"name", "BODY"}, 1);
  EXPECT_TRUE(check.starts_with("CK1|") && check.find("SALARY") != std::string::npos) << check;

  EXPECT_EQ(List(TDB2Trigger::ClassRef(), Staff.get(), {"contname", "name"}), "STAFF|TR1");
  auto tr1 = Make<TDB2Trigger>(Staff.get(), QStringLiteral("TR1"));
  EXPECT_EQ(List(TDB2Trigger::ClassRef(), tr1.get(),
                 {"name", "TRIGSCHEMA", "TRIGTYPE", "TRIGEVENT", "GRANULARITY"}, 1),
            "TR1|NORTH|B|U|R");
  // TR1 belongs to NORTH.STAFF; the table of the same name in SOUTH must not pick it up.
  EXPECT_EQ(List(TDB2Trigger::ClassRef(), SouthStaff.get(), {"name"}), "");
}

TEST_F(DB2CatalogStandInTest, Dependencies) {
  DB2_REQUIRE_STANDIN(Connection);
  // In the result the ref_ columns are the object that depends and the dep_ columns are what it
  // depends on. The trigger TR1 on STAFF reads as ref TR1, dep STAFF.
  const QStringList reference = {"ref_contname", "ref_name", "ref_objtype"};
  const QStringList dependency = {"dep_contname", "dep_name", "dep_objtype"};
  QString sql;
  // A routine is known by its specific name, which DB2 makes up unless the routine names one.
  const QString hire = Connection->GetSingleValue(QStringLiteral(
      "SELECT SPECIFICNAME FROM SYSCAT.ROUTINES WHERE ROUTINESCHEMA = 'NORTH' AND ROUTINENAME = 'HIRE'"));
  // Fatal, because the name is used in the expected rows and as a key below. The prefix matters
  // for the order too: sorted as text, a name starting with SQL falls between MQ_STAFF and TR1,
  // where the expected string puts it. An empty result also fails here.
  ASSERT_TRUE(hire.startsWith(QStringLiteral("SQL")));
  // Asks who uses STAFF; the two calls of GetObjectDependenciesQuery below ask the reverse, what a
  // view or a procedure uses.
  GetDB2QueryManager()->GetDependentObjectsQuery(Staff.get(), Db, sql);
  EXPECT_EQ(Rows(sql, reference, true),
            "NORTH|MQ_STAFF|S;NORTH|" + hire.toStdString() + "|F;NORTH|TR1|B;NORTH|V_STAFF|V");
  auto view = Make<TDB2View>(North.get(), QStringLiteral("V_STAFF"));
  GetDB2QueryManager()->GetObjectDependenciesQuery(view.get(), Db, sql);
  EXPECT_EQ(Rows(sql, dependency), "NORTH|STAFF|T");
  auto procedure = Make<TDB2SqlProcedure>(North.get(), QStringLiteral("HIRE"));
  // The dependency is recorded under the specific name, not under HIRE, so the key name has to be
  // set before the query is built.
  procedure->SetKeyName(hire);
  GetDB2QueryManager()->GetObjectDependenciesQuery(procedure.get(), Db, sql);
  EXPECT_EQ(Rows(sql, dependency), "NORTH|STAFF|T");
  GetDB2QueryManager()->GetAllDependenciesQuery(Db, sql);
  // The joined column lists give six values a row, the dependent object first. The query covers
  // the whole database, so the test looks for three known rows, one of them from HR, and lets
  // others be present.
  const std::string all = Rows(sql, reference + dependency, true);
  EXPECT_NE(all.find("NORTH|TR1|B|NORTH|STAFF|T"), std::string::npos) << all;
  EXPECT_NE(all.find("NORTH|V_STAFF|V|NORTH|STAFF|T"), std::string::npos) << all;
  EXPECT_NE(all.find("HR|EMPVIEW|V|HR|EMP|T"), std::string::npos) << all;
}

// The sequences behind identity columns are listed only with system objects shown.
TEST_F(DB2CatalogStandInTest, Sequences) {
  DB2_REQUIRE_STANDIN(Connection);
  EXPECT_EQ(List(TDB2Sequence::ClassRef(), North.get(), {"name"}), "");
  Db->SetShowSysObjects(true);
  EXPECT_EQ(List(TDB2Sequence::ClassRef(), North.get(), {"name", "SEQTYPE"}), "STAFF_ID_seq|I");
  Db->SetShowSysObjects(false);
  auto hr = Make<TDB2NameSpace>(Db, QStringLiteral("HR"));
  auto sequence = Make<TDB2Sequence>(hr.get(), QStringLiteral("EMPSEQ"));
  EXPECT_EQ(List(TDB2Sequence::ClassRef(), sequence.get(), {"name", "SEQTYPE", "START", "DATATYPE"}, 1),
            "EMPSEQ|S|100|BIGINT");
}

// Routines by specific name and their parameters in position order; the result of a function is
// no parameter.
TEST_F(DB2CatalogStandInTest, RoutinesAndParameters) {
  DB2_REQUIRE_STANDIN(Connection);
  const std::string functions =
      List(TDB2SqlFunction::ClassRef(), North.get(), {"name", "keyname", "SOURCE_NAME"});
  // Fatal, because the key name is cut out of this string further down. The generated part is not
  // known in advance, so only the start and the end of the row are compared.
  ASSERT_TRUE(functions.starts_with("RAISE|SQL")) << functions;
  EXPECT_TRUE(functions.ends_with("|INTEGER")) << functions;
  EXPECT_EQ(List(TDB2ExternalFunction::ClassRef(), North.get(), {"name"}), "");
  auto raise = Make<TDB2SqlFunction>(North.get(), QStringLiteral("RAISE"));
  // Takes the second of the fields split at the bar: a row of the form RAISE|SQL123|INTEGER would
  // give SQL123. This relies on RAISE being the first row.
  raise->SetKeyName(QString::fromStdString(functions).section(u'|', 1, 1));
  EXPECT_EQ(List(TDB2SqlFunction::ClassRef(), raise.get(), {"name", "DETERMINISTIC", "ORIGIN"}, 1),
            "RAISE|Y|Q");
  // Only AMOUNT and PCT are expected. The function's INTEGER result, seen as SOURCE_NAME in the
  // function list, must not appear as a third row.
  EXPECT_EQ(List(TDB2FunctionParameter::ClassRef(), raise.get(), {"name", "TYPE", "oid", "SOURCE_NAME"}),
            "AMOUNT|P|40001|INTEGER;PCT|P|40002|INTEGER");

  const std::string procedures = List(TDB2SqlProcedure::ClassRef(), North.get(), {"name", "keyname"});
  ASSERT_TRUE(procedures.starts_with("HIRE|SQL")) << procedures;
  auto hire = Make<TDB2SqlProcedure>(North.get(), QStringLiteral("HIRE"));
  hire->SetKeyName(QString::fromStdString(procedures).section(u'|', 1, 1));
  // NEWNAME comes before NEWID although its oid is the larger number, so the order is by position
  // and not by oid.
  EXPECT_EQ(List(TDB2ProcedureParameter::ClassRef(), hire.get(), {"contcontname", "name", "TYPE", "oid"}),
            "NORTH|NEWNAME|P|40001;NORTH|NEWID|B|10002");
  // Routines of another key name are not this one's.
  hire->SetKeyName(QStringLiteral("SQL0"));
  // The object is still named HIRE and only its key name has changed. The empty result shows that
  // parameters are matched by key name, which keeps routines that share a name apart.
  EXPECT_EQ(List(TDB2ProcedureParameter::ClassRef(), hire.get(), {"name"}), "");
  EXPECT_EQ(List(TDB2SqlMethod::ClassRef(), North.get(), {"name"}, 1), "");
  EXPECT_EQ(List(TDB2MethodParameter::ClassRef(), North.get(), {"name"}), "");
}

// Users from their privileges; the privileges on a table and those a user holds, with the quote
// in the user's name doubled.
TEST_F(DB2CatalogStandInTest, UsersAndPrivileges) {
  DB2_REQUIRE_STANDIN(Connection);
  const std::string owner = qEnvironmentVariable("DB2PCP_TEST_PG_USER").toStdString();
  // The list is not sorted by the test, so the expected text relies on the account name coming
  // after O'BRIEN in the query's own order.
  EXPECT_EQ(List(TDB2User::ClassRef(), Db, {"name"}), "O'BRIEN;" + owner);
  auto obrien = Make<TDB2User>(Db, QStringLiteral("O'BRIEN"));
  EXPECT_EQ(List(TDB2User::ClassRef(), obrien.get(), {"name"}), "O'BRIEN");
  EXPECT_EQ(List(TDB2Group::ClassRef(), Db, {"name"}), "");

  QString sql;
  GetDB2QueryManager()->GetObjectGrantsQuery(Staff.get(), sql);
  // O'BRIEN was given select and update but not delete, so the two rows differ in the last column
  // and a mixed-up flag would show.
  EXPECT_EQ(Rows(sql, {"GRANTEE", "GRANTEETYPE", "SELECTAUTH", "UPDATEAUTH", "DELETEAUTH"}, true),
            "O'BRIEN|U|Y|Y|N;" + owner + "|U|Y|Y|Y");
  // A grant on every function of NORTH has no name; the table-space privilege is USAGEAUTH.
  GetDB2QueryManager()->GetGranteePrivilegesQuery(obrien.get(), sql);
  // Privileges of different kinds come back in one result; a flag that has no meaning for a kind
  // reads N. The contname of the table space is the text nul: a real NULL would be written <null>,
  // as in the first row. The rows are sorted as text, so <null> comes first.
  EXPECT_EQ(Rows(sql, {"name", "contname", "type", "SELECTAUTH", "UPDATEAUTH", "USAGEAUTH"}, true),
            "<null>|NORTH|F|N|N|N;STAFF|NORTH|T|Y|Y|N;USERSPACE1|nul|M|N|N|G");
  // The other kinds' privilege views answer too.
  auto index = Make<TDB2Index>(Staff.get(), QStringLiteral("IX1"));
  auto space = Make<TDB2TableSpace>(Db, QStringLiteral("USERSPACE1"));
  auto hire = Make<TDB2SqlProcedure>(North.get(), QStringLiteral("HIRE"));
  // The list type is spelled out because the pointers are of different classes and must share the
  // base type TMetaObject*. The table space is left out of the loop since it does have a grant.
  for (TMetaObject* object : std::initializer_list<TMetaObject*>{North.get(), index.get(), hire.get()}) {
    GetDB2QueryManager()->GetObjectGrantsQuery(object, sql);
    EXPECT_EQ(Rows(sql, {"GRANTEE"}), "") << object->GetName().toStdString();
  }
  GetDB2QueryManager()->GetObjectGrantsQuery(space.get(), sql);
  // For the table space as object the privilege column is USEAUTH, while the grantee query above
  // calls the same grant USAGEAUTH.
  EXPECT_EQ(Rows(sql, {"GRANTEE", "USEAUTH"}), "O'BRIEN|G");
}

// Storage, packages, event monitors and federation objects of the stand-in's filled catalog.
TEST_F(DB2CatalogStandInTest, DatabaseLevelObjects) {
  DB2_REQUIRE_STANDIN(Connection);
  EXPECT_EQ(List(TDB2TableSpace::ClassRef(), Db, {"name", "owner"}),
            "SYSCATSPACE|SYSIBM;TEMPSPACE1|SYSIBM;USERSPACE1|SYSIBM");
  EXPECT_EQ(List(TDB2BufferPool::ClassRef(), Db, {"name"}), "BP8K;IBMDEFAULTBP");
  auto pool = Make<TDB2BufferPool>(Db, QStringLiteral("IBMDEFAULTBP"));
  EXPECT_EQ(List(TDB2BufferPool::ClassRef(), pool.get(), {"name", "PAGESIZE"}, 1), "IBMDEFAULTBP|4096");
  EXPECT_EQ(List(TDB2DBPartitionGroup::ClassRef(), Db, {"name"}), "IBMCATGROUP;IBMDEFAULTGROUP;IBMTEMPGROUP");
  auto group = Make<TDB2DBPartitionGroup>(Db, QStringLiteral("IBMDEFAULTGROUP"));
  QString sql;
  GetDB2QueryManager()->GetPartitionNumbersQuery(group.get(), Db, sql);
  // The partition numbers are compared as text, like other values from Rows, and sorted as text.
  EXPECT_EQ(Rows(sql, {"NAME"}, true), "0;1");

  auto nullid = Make<TDB2NameSpace>(Db, QStringLiteral("NULLID"));
  EXPECT_EQ(List(TDB2Package::ClassRef(), nullid.get(), {"name"}), "SQLC2O26");
  // SYSSH200 counts as a system package and joins the list only while the switch is on.
  Db->SetShowSysObjects(true);
  EXPECT_EQ(List(TDB2Package::ClassRef(), nullid.get(), {"name"}), "SQLC2O26;SYSSH200");
  Db->SetShowSysObjects(false);
  auto package = Make<TDB2Package>(nullid.get(), QStringLiteral("SQLC2O26"));
  EXPECT_EQ(List(TDB2Package::ClassRef(), package.get(), {"name", "ISOLATION", "DEFAULT_SCHEMA"}, 1),
            "SQLC2O26|CS|NULLID");
  // Statement names are section numbers held as text and ordered as text, so 12 comes before 3.
  EXPECT_EQ(List(TDB2PackageStatement::ClassRef(), package.get(), {"name"}), "12;3");
  auto statement = Make<TDB2PackageStatement>(package.get(), QStringLiteral("3"));
  EXPECT_EQ(List(TDB2PackageStatement::ClassRef(), statement.get(), {"name", "BODY"}, 1), "3|COMMIT");

  // ConnMon keeps its mixed case; names are not folded to upper case on the way.
  EXPECT_EQ(List(TDB2EventMonitor::ClassRef(), Db, {"name", "owner"}), "ConnMon|DB2INST1;DLMON|DB2INST1;PIPEMON|DB2INST1");
  auto monitor = Make<TDB2EventMonitor>(Db, QStringLiteral("DLMON"));
  EXPECT_EQ(List(TDB2EventMonitor::ClassRef(), monitor.get(), {"name", "TARGET_TYPE", "AUTOSTART"}, 1),
            "DLMON|T|Y");
  GetDB2QueryManager()->GetEventsQuery(monitor.get(), Db, sql);
  EXPECT_EQ(Rows(sql, {"NAME"}), "DEADLOCKS");
  EXPECT_EQ(List(TDB2EventTable::ClassRef(), monitor.get(), {"NAME", "CONTNAME", "PCTDEACTIVATE"}, 1),
            "CONNHEADER_DLMON|DLMON|100;DEADLOCK_DLMON|DLMON|100");

  auto wrapper = Make<TDB2Wrapper>(Db, QStringLiteral("DRDA"));
  // The wrapper's options come in the same row set as its own fields, one option for each row.
  // DRDA has one, so one row is expected.
  EXPECT_EQ(List(TDB2Wrapper::ClassRef(), wrapper.get(), {"name", "LIBRARY", "OPTION", "SETTING"}, 1),
            "DRDA|libdb2drda.so|DB2_FENCED|N");
  EXPECT_EQ(List(TDB2DataSource::ClassRef(), wrapper.get(), {"NAME", "CONTNAME"}), "REMOTE1|DRDA");
  auto server = Make<TDB2DataSource>(wrapper.get(), QStringLiteral("REMOTE1"));
  // The chain is wrapper, data source, option, so contcontname of an option is the wrapper DRDA.
  EXPECT_EQ(List(TDB2DataSourceOption::ClassRef(), server.get(), {"NAME", "CONTCONTNAME", "VALUE"}, 1),
            "DBNAME|DRDA|SAMPLE");
  // Nicknames and structured types live in HR; refreshing one option reads all of its nickname.
  auto hr = Make<TDB2NameSpace>(Db, QStringLiteral("HR"));
  EXPECT_EQ(List(TDB2Nickname::ClassRef(), North.get(), {"name"}, 1), "");
  EXPECT_EQ(List(TDB2Nickname::ClassRef(), hr.get(), {"name", "contname"}), "REMOTE_ORDERS|HR");
  auto nickname = Make<TDB2Nickname>(hr.get(), QStringLiteral("REMOTE_ORDERS"));
  auto option = Make<TDB2NickNameOption>(nickname.get(), QStringLiteral("SERVER"));
  EXPECT_EQ(List(TDB2NickNameOption::ClassRef(), option.get(), {"name", "OPTVAL", "contcontname"}, 0),
            "SERVER|REMOTE1|HR;REMOTE_SCHEMA|sales|HR;REMOTE_TABLE|ORDERS|HR");
  // ADDRESS_T is a root type and has neither a super type nor a root name; US_ADDRESS_T sits
  // directly below it, so both columns name ADDRESS_T.
  EXPECT_EQ(List(TDB2UDSType::ClassRef(), hr.get(), {"name", "SUPER_NAME", "ROOT_NAME"}, 1),
            "ADDRESS_T|<null>|<null>;US_ADDRESS_T|ADDRESS_T|ADDRESS_T");
  auto type = Make<TDB2UDSType>(hr.get(), QStringLiteral("US_ADDRESS_T"));
  // The subtype lists what it inherits before its own attribute. SOURCE_TYPENAME tells them apart:
  // STREET, CITY and MAP come from ADDRESS_T and only ZIP from US_ADDRESS_T.
  EXPECT_EQ(List(TDB2UDSAttribute::ClassRef(), type.get(), {"name", "SOURCE_TYPENAME", "SOURCE_NAME"}, 1),
            "STREET|ADDRESS_T|VARCHAR;CITY|ADDRESS_T|VARCHAR;MAP|ADDRESS_T|BLOB;ZIP|US_ADDRESS_T|CHARACTER");
  // GONE is not among the tables and views listed for NORTH, so an alias is listed without regard
  // to whether its target is.
  EXPECT_EQ(List(TDB2Synonym::ClassRef(), North.get(), {"name", "BASE_OBJECT_NAME"}),
            "GONE_ALIAS|GONE;STAFF_ALIAS|STAFF");
  EXPECT_EQ(List(TDB2UDSType::ClassRef(), North.get(), {"name", "SUPER_NAME"}, 1), "");
  EXPECT_EQ(List(TDB2UDSAttribute::ClassRef(), North.get(), {"name"}, 1), "");
}

namespace {

// The columns of the stand-in's catalog views, by "SCHEMA.VIEW", from its information_schema.
QHash<QString, QSet<QString>> StandInViewColumns(TDB2Connection* connection) {
  QHash<QString, QSet<QString>> views;
  TOwned<TEngQuery> query = connection->CreateQuery();
  // Names are raised to upper case because ColumnsMissingFromViews raises the query text too; both
  // sides must agree for the lookup to work. The result is keyed like SYSCAT.TABLES.
  query->SetSQL(QStringLiteral(
      "SELECT upper(table_schema) || '.' || upper(table_name) AS view_name, upper(column_name) AS "
      "column_name "
      "FROM information_schema.columns WHERE table_schema IN ('syscat', 'sysibm', 'sysibmadm')"));
  query->Open();
  for (; !query->GetEof(); query->Next())
    views[query->GetString(QStringLiteral("view_name"))].insert(
        query->GetString(QStringLiteral("column_name")));
  return views;
}

// The column references of a catalog query that its views lack, as "VIEW.COLUMN". A qualified
// reference is looked up in the view its alias names; an unqualified one in the query's views
// together. References to what is no catalog view (a table function's result) are not checked.
QStringList ColumnsMissingFromViews(QString sql, const QHash<QString, QSet<QString>>& views) {
  // Words a bare-word scan must not take for columns or aliases. A query that starts to use
  // another SQL keyword needs it added here, or the word is reported as a missing column.
  static const QSet<QString> keywords = {
      "SELECT", "FROM",     "WHERE", "AND",    "OR",    "NOT",     "AS",     "ON",   "LEFT", "RIGHT",
      "OUTER",  "INNER",    "JOIN",  "ORDER",  "BY",    "FOR",     "FETCH",  "ONLY", "READ", "WITH",
      "UR",     "DISTINCT", "IN",    "IS",     "NULL",  "LIKE",    "UNION",  "ALL",  "CASE", "WHEN",
      "THEN",   "ELSE",     "END",   "ASC",    "DESC",  "EXISTS",  "TABLE",  "ROWS", "ROW",  "FIRST",
      "ESCAPE", "BETWEEN",  "GROUP", "HAVING", "CROSS", "CURRENT", "SCHEMA", "USER"};
  // Literals and quoted names (the output names) say nothing of the views.
  sql.replace(QRegularExpression(QStringLiteral("'(?:[^']|'')*'")), QStringLiteral("''"));
  // Literals are emptied first, so a double quote inside one cannot open a quoted name here.
  // Doubled quotes are part of the literal: 'O''BRIEN' becomes '' as a whole.
  sql.replace(QRegularExpression(QStringLiteral("\"[^\"]*\"")), QStringLiteral(" "));
  sql = sql.toUpper();
  // The views and their aliases.
  QHash<QString, QString> aliases;
  // Schema names, view names and aliases, which the scan of unqualified words passes over. An
  // alias stands as a bare word in the FROM clause and would otherwise look like a column.
  QSet<QString> sourceNames;
  QSet<QString> allColumns;
  // A table function brings columns that are in no view. Its presence turns off the check of
  // unqualified names, since they may belong to its result.
  bool unknownSource = sql.contains(QRegularExpression(QStringLiteral("\\bTABLE\\s*\\(")));
  // Captures schema, view and an optional alias, with or without AS: SYSCAT.TABLES T gives SYSCAT,
  // TABLES and T.
  static const QRegularExpression source(
      QStringLiteral("\\b(SYSCAT|SYSIBM|SYSIBMADM)\\.(\\w+)(?:\\s+(?:AS\\s+)?(\\w+))?"));
  for (auto it = source.globalMatch(sql); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString view = match.captured(1) + u'.' + match.captured(2);
    // A view that is not known ends the check at once with a single entry such as SYSCAT.NAME.*,
    // because there are no columns to compare with. The exception is a SYSIBM name followed
    // directly by a parenthesis, which is a function call.
    if (!views.contains(view)) {
      // A function of SYSPROC and the like, or a view the stand-in lacks.
      if (match.captured(1) != u"SYSIBM" || !sql.contains(view + u'(')) return {view + QStringLiteral(".*")};
      unknownSource = true;
      continue;
    }
    allColumns += views.value(view);
    sourceNames << match.captured(1) << match.captured(2);
    const QString alias = match.captured(3);
    // Without an alias the pattern captures the next word instead, as WHERE in FROM SYSCAT.TABLES
    // WHERE; the keyword set keeps it from becoming one.
    if (!alias.isEmpty() && !keywords.contains(alias)) {
      // One view is kept for each alias: insert replaces an earlier entry, so an alias used again
      // for another view in the same text is looked up in the later one.
      aliases.insert(alias, view);
      sourceNames << alias;
    }
  }
  QSet<QString> outputNames;
  // Unquoted output names may be used again, as in ORDER BY, and are not view columns. Where a
  // quoted name was blanked out, AS can be followed by FROM and capture it, which does no harm as
  // FROM is a keyword anyway.
  static const QRegularExpression outputName(QStringLiteral("\\bAS\\s+(\\w+)"));
  for (auto it = outputName.globalMatch(sql); it.hasNext();) outputNames << it.next().captured(1);

  QStringList missing;
  // A name neither qualified nor qualifying, nor a function's.
  static const QRegularExpression word(QStringLiteral("(?<![.\\w])([A-Z_][A-Z0-9_]*)\\b(?!\\s*[.(])"));
  static const QRegularExpression qualified(QStringLiteral("\\b([A-Z_][A-Z0-9_]*)\\.([A-Z_][A-Z0-9_]*)\\b"));
  for (auto it = qualified.globalMatch(sql); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    // SYSCAT.TABLES itself fits the pattern of a qualified name, but SYSCAT is no alias, so the
    // lookup gives an empty string and it is passed over. The alias of a table function is skipped
    // the same way.
    const QString view = aliases.value(match.captured(1));
    if (!view.isEmpty() && !views.value(view).contains(match.captured(2)))
      missing << view + u'.' + match.captured(2);
  }
  // Qualified references have been checked by now even when a source is unknown, since their alias
  // settles which view they mean. Only the unqualified ones are given up.
  if (unknownSource) return missing;
  for (auto it = word.globalMatch(sql); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString name = match.captured(1);
    // Keywords, views, aliases and output names aside.
    if (keywords.contains(name) || sourceNames.contains(name) || outputNames.contains(name)) continue;
    if (!allColumns.contains(name)) missing << name;
  }
  // A column read in several places of one query is reported once.
  missing.removeDuplicates();
  return missing;
}

}  // namespace

// Every column a catalog query reads is one the stand-in's view has: the query texts of every DB2
// object kind, as a list and as one object's detail row, beside the stand-in's view definitions.
TEST_F(DB2CatalogStandInTest, CatalogQueryColumnsExistInTheStandInViews) {
  DB2_REQUIRE_STANDIN(Connection);
  const QHash<QString, QSet<QString>> views = StandInViewColumns(Connection.get());
  ASSERT_TRUE(views.contains(QStringLiteral("SYSCAT.TABLES")));
  // Each object kind under a parent of the kind it lives in.
  auto type = Make<TDB2UDSType>(North.get(), QStringLiteral("T"));
  auto method = Make<TDB2SqlMethod>(type.get(), QStringLiteral("M"));
  auto function = Make<TDB2SqlFunction>(North.get(), QStringLiteral("F"));
  auto procedure = Make<TDB2SqlProcedure>(North.get(), QStringLiteral("P"));
  auto space = Make<TDB2TableSpace>(Db, QStringLiteral("S"));
  auto wrapper = Make<TDB2Wrapper>(Db, QStringLiteral("W"));
  auto server = Make<TDB2DataSource>(wrapper.get(), QStringLiteral("D"));
  auto nickname = Make<TDB2Nickname>(North.get(), QStringLiteral("N"));
  auto package = Make<TDB2Package>(North.get(), QStringLiteral("K"));
  auto monitor = Make<TDB2EventMonitor>(Db, QStringLiteral("E"));
  // Pairs each class with the object its list is asked for. The parents are plain pointers to
  // objects owned by the fixture or by the locals above, which outlive the loop. A new object kind
  // is checked only once it is entered here.
  const std::vector<std::pair<TVGObjectClass, TMetaObject*>> kinds = {
      {TDB2NameSpace::ClassRef(), Db},
      {TDB2Table::ClassRef(), North.get()},
      {TDB2View::ClassRef(), North.get()},
      {TDB2MQTable::ClassRef(), North.get()},
      {TDB2Nickname::ClassRef(), North.get()},
      {TDB2NickNameOption::ClassRef(), nickname.get()},
      {TDB2Domain::ClassRef(), North.get()},
      {TDB2Sequence::ClassRef(), North.get()},
      {TDB2Synonym::ClassRef(), North.get()},
      {TDB2UDSType::ClassRef(), North.get()},
      {TDB2UDSAttribute::ClassRef(), type.get()},
      {TDB2SqlMethod::ClassRef(), type.get()},
      {TDB2ExternalMethod::ClassRef(), type.get()},
      {TDB2MethodParameter::ClassRef(), method.get()},
      {TDB2SqlFunction::ClassRef(), North.get()},
      {TDB2ExternalFunction::ClassRef(), North.get()},
      {TDB2FunctionParameter::ClassRef(), function.get()},
      {TDB2SqlProcedure::ClassRef(), North.get()},
      {TDB2ExternalProcedure::ClassRef(), North.get()},
      {TDB2ProcedureParameter::ClassRef(), procedure.get()},
      {TDB2Field::ClassRef(), Staff.get()},
      {TDB2Index::ClassRef(), Staff.get()},
      {TDB2ForeignKey::ClassRef(), Staff.get()},
      {TDB2Check::ClassRef(), Staff.get()},
      {TDB2Trigger::ClassRef(), Staff.get()},
      {TDB2User::ClassRef(), Db},
      {TDB2Group::ClassRef(), Db},
      {TDB2TableSpace::ClassRef(), Db},
      {TDB2Container::ClassRef(), space.get()},
      {TDB2BufferPool::ClassRef(), Db},
      {TDB2DBPartitionGroup::ClassRef(), Db},
      {TDB2Package::ClassRef(), North.get()},
      {TDB2PackageStatement::ClassRef(), package.get()},
      {TDB2EventMonitor::ClassRef(), Db},
      {TDB2EventTable::ClassRef(), monitor.get()},
      {TDB2Wrapper::ClassRef(), Db},
      {TDB2DataSource::ClassRef(), wrapper.get()},
      {TDB2DataSourceOption::ClassRef(), server.get()},
  };
  for (const auto& [itemClass, parent] : kinds) {
    // The list of the parent, and one object's detail row.
    TOwned<TMetaObject> object(static_cast<TMetaObject*>(itemClass->Create(parent)));
    object->SetObjectName(QStringLiteral("X"));
    for (const auto& [context, flags] : {std::pair<TMetaObject*, int>{parent, 0}, {object.get(), 1}}) {
      QString sql;
      TMetadataFilter filter;
      GetDB2QueryManager()->BuildObjectListQuery(itemClass, context, Db, {}, flags, filter, sql);
      // Containers are read by their tablespace only.
      if (context == object.get() && itemClass == TDB2Container::ClassRef()) continue;
      // An empty text would pass the column check with nothing to find, so it is ruled out first.
      // The flags in the message tell the list (0) from the detail row (1).
      EXPECT_FALSE(sql.isEmpty()) << itemClass.ClassName().toStdString() << " " << flags;
      const QStringList missing = ColumnsMissingFromViews(sql, views);
      EXPECT_TRUE(missing.isEmpty()) << itemClass.ClassName().toStdString() << " reads "
                                     << missing.join(", ").toStdString() << ":\n"
                                     << sql.toStdString();
    }
  }
  // Grants of an object and of a grantee, and dependencies.
  auto obrien = Make<TDB2User>(Db, QStringLiteral("O'BRIEN"));
  // One slot for each of the five calls below; the size and the indexes must be changed together.
  std::vector<QString> texts(5);
  GetDB2QueryManager()->GetObjectGrantsQuery(Staff.get(), texts[0]);
  GetDB2QueryManager()->GetGranteePrivilegesQuery(obrien.get(), texts[1]);
  GetDB2QueryManager()->GetDependentObjectsQuery(Staff.get(), Db, texts[2]);
  GetDB2QueryManager()->GetObjectDependenciesQuery(Staff.get(), Db, texts[3]);
  GetDB2QueryManager()->GetAllDependenciesQuery(Db, texts[4]);
  for (const QString& sql : texts) {
    const QStringList missing = ColumnsMissingFromViews(sql, views);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString() << ":\n" << sql.toStdString();
  }
  // The check itself finds a column a view lacks.
  EXPECT_EQ(ColumnsMissingFromViews("SELECT T.TABNAME, T.NO_SUCH_COLUMN FROM SYSCAT.TABLES T", views)
                .join(u',')
                .toStdString(),
            "SYSCAT.TABLES.NO_SUCH_COLUMN");
  // The unqualified case. RTrim is passed over as a function, TABNAME is found in the view, N and
  // X are output names, and NOCOLUMN is left. It is reported without a view name because a bare
  // word is looked up in the columns of the query's views taken together.
  EXPECT_EQ(ColumnsMissingFromViews("SELECT RTrim(TABNAME) AS N, NOCOLUMN AS X FROM SYSCAT.TABLES", views)
                .join(u',')
                .toStdString(),
            "NOCOLUMN");
}
