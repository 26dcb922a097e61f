// The DB2 catalog queries: exact texts of the queries, the system-object and uncommitted-read
// flags over every query, the dispatch by class, quoting of names, and the comparison road's
// queries run on the DB2 stand-in.

#include "DB2Objects.h"
#include "DB2StandIn.h"
#include "DB2TestClassManager.h"
#include "DBADB2QueryManager.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Creates the object through its class reference under the given parent and hands ownership to the
// caller. The parent gets a raw pointer's worth of trust only: tests declare parents before
// children, so locals are destroyed child first. An empty name is not set at all.
template <typename T>
TOwned<T> Make(TVGObject* parent, const QString& name = QString()) {
  TOwned<T> object(static_cast<T*>(T::ClassRef()->Create(parent)));
  if (!name.isEmpty()) object->SetObjectName(name);
  return object;
}

const TDB2QueryManager::TClassMethods* QM() {
  return GetDB2QueryManager();
}

// The list query of the item class for the context object.
std::string ListQuery(TVGObjectClass itemClass, TMetaObject* context, TMetaDatabase* database, int flags = 0,
                      TMetadataFilter filter = TMetadataFilter()) {
  // The text starts as "stale", so a builder that returns without touching its output is seen:
  // tests that expect an empty text would get "stale" instead.
  QString text = QStringLiteral("stale");
  QM()->BuildObjectListQuery(itemClass, context, database, {}, flags, filter, text);
  return text.toStdString();
}

// Holds a database object that the fixture never connects: building a catalog query needs only the
// object tree, the names in it and the settings on the database and its host. Owned keeps the
// object alive and Db is a plain pointer to it, valid until TearDown resets Owned.
class DB2QueryTest : public DB2ClassManagerTest {
 protected:
  void SetUp() override {
    DB2ClassManagerTest::SetUp();
    Owned = Make<TDB2Database>(nullptr, QStringLiteral("SAMPLE"));
    Db = static_cast<TDB2Database*>(Owned.get());
  }
  void TearDown() override {
    // The database goes before the base TearDown, in the reverse of SetUp, so it lives entirely
    // within the span that the base class prepares.
    Owned.reset();
    DB2ClassManagerTest::TearDown();
  }
  TOwned<TDB2Database> Owned;
  TDB2Database* Db = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Exact texts

TEST_F(DB2QueryTest, GoldenTexts) {
  // The parent chain supplies the conditions of a query. IX1 stands under EMP under HR, so its
  // column query below can name the index, the table and the schema, although only the index is
  // passed as the context.
  auto hr = Make<TDB2NameSpace>(Db, "HR");
  auto nullid = Make<TDB2NameSpace>(Db, "NULLID");
  auto emp = Make<TDB2Table>(hr.get(), "EMP");
  auto ix1 = Make<TDB2Index>(emp.get(), "IX1");
  auto vEmp = Make<TDB2View>(hr.get(), "V_EMP");
  auto zoo = Make<TDB2NameSpace>(Db, "ZOO");
  auto animals = Make<TDB2Table>(zoo.get(), "ANIMALS");
  auto group = Make<TDB2DBPartitionGroup>(Db, "IBMDEFAULTGROUP");
  auto monitor = Make<TDB2EventMonitor>(Db, "DLMON");

  // The context is the database itself, so there is no condition on a container. The 'SYS' prefix
  // condition stands in the text because a new database hides system objects.
  EXPECT_EQ(
      ListQuery(TDB2NameSpace::ClassRef(), Db, Db),
      "SELECT RTrim(SCHEMANAME) AS NAME, RTrim(OWNER) AS owner, REMARKS AS comment FROM SYSCAT.SCHEMATA "
      "WHERE (Left(SCHEMANAME, 3) <> 'SYS') ORDER BY NAME FOR FETCH ONLY");
  // RTrim is applied to the schema both where it is selected and where it is compared, so trailing
  // blanks in the catalog column reach neither the loaded name nor the comparison with 'HR'.
  EXPECT_EQ(
      ListQuery(TDB2Table::ClassRef(), hr.get(), Db),
      "SELECT RTrim(T.TABSCHEMA) AS contname, T.TABNAME AS name, RTrim(T.DEFINER) AS owner, T.REMARKS AS "
      "comment, T.TBSPACE AS TBSPACE, T.INDEX_TBSPACE AS INDEX_TBSPACE, T.LONG_TBSPACE AS LONG_TBSPACE, "
      "T.PARTITION_MODE AS PARTITION_MODE FROM SYSCAT.TABLES T WHERE (Left(T.TABSCHEMA, 3) <> 'SYS') AND "
      "(RTrim(T.TABSCHEMA) = 'HR') AND (TYPE = 'T') ORDER BY name FOR FETCH ONLY");
  EXPECT_EQ(
      ListQuery(TDB2Domain::ClassRef(), hr.get(), Db),
      "SELECT RTrim(T.TYPESCHEMA) AS contname, T.TYPENAME AS name, RTrim(T.DEFINER) AS owner, T.REMARKS AS "
      "comment, RTrim(SOURCESCHEMA) AS SOURCE_SCHEMA, SOURCENAME AS SOURCE_NAME, LENGTH AS LENGTH, SCALE AS "
      "SCALE, CODEPAGE AS CODEPAGE FROM SYSCAT.DATATYPES T WHERE (Left(T.TYPESCHEMA, 3) <> 'SYS') AND "
      "(RTrim(T.TYPESCHEMA) = 'HR') AND (METATYPE = 'T') ORDER BY name FOR FETCH ONLY");
  // NULLID passes the schema condition, since its first three letters are 'NUL'. Packages in it
  // whose own names begin with SYS are kept out by the second prefix condition, on PKGNAME.
  EXPECT_EQ(
      ListQuery(TDB2Package::ClassRef(), nullid.get(), Db),
      "SELECT RTrim(P.PKGSCHEMA) AS contname, P.PKGNAME AS name, RTrim(P.DEFINER) AS owner, P.REMARKS AS "
      "comment FROM SYSCAT.PACKAGES P WHERE (Left(P.PKGSCHEMA, 3) <> 'SYS') AND (RTrim(P.PKGSCHEMA) = "
      "'NULLID') AND (Left(PKGNAME, 3) <> 'SYS') ORDER BY name FOR FETCH ONLY");
  // The builder writes a join after two blanks.
  EXPECT_EQ(
      ListQuery(TDB2IndexPart::ClassRef(), ix1.get(), Db),
      "SELECT RTrim(IND.TABSCHEMA) AS contcontcontname, IND.TABNAME AS contcontname, ICU.INDNAME AS "
      "contname, ICU.COLNAME AS name, ICU.COLORDER AS COLUMN_ORDER FROM SYSCAT.INDEXCOLUSE ICU  INNER JOIN "
      "SYSCAT.INDEXES IND ON (ICU.INDNAME = IND.INDNAME) AND (ICU.INDSCHEMA = IND.INDSCHEMA) WHERE "
      "(Left(IND.TABSCHEMA, 3) <> 'SYS') AND (ICU.INDNAME = 'IX1') AND (IND.TABNAME = 'EMP') AND "
      "(RTrim(IND.TABSCHEMA) = 'HR') AND (ICU.COLORDER <> 'I') ORDER BY COLSEQ FOR FETCH ONLY");
  // Table spaces have no schema and their query has no prefix condition, so SYSCATSPACE is listed
  // even while system objects are hidden.
  EXPECT_EQ(
      ListQuery(TDB2TableSpace::ClassRef(), Db, Db),
      "SELECT TB.TBSPACE AS name, RTrim(TB.DEFINER) AS owner, TB.REMARKS AS comment FROM SYSCAT.TABLESPACES "
      "TB ORDER BY name FOR FETCH ONLY");
  // DB2 authenticates users outside the database and has no catalog view of them, so the names are
  // gathered from the grantees of seven authority views. UNION removes a user found in several of
  // them. ORDER BY and FOR FETCH ONLY stand once, after the last part, and apply to the whole
  // result.
  EXPECT_EQ(
      ListQuery(TDB2User::ClassRef(), Db, Db),
      "SELECT DISTINCT RTrim(GRANTEE) AS name FROM SYSCAT.DBAUTH WHERE (GRANTEETYPE = 'U')\r\nUNION\r\n"
      "SELECT DISTINCT RTrim(GRANTEE) AS name FROM SYSCAT.TABAUTH WHERE (GRANTEETYPE = 'U')\r\nUNION\r\n"
      "SELECT DISTINCT RTrim(GRANTEE) AS name FROM SYSCAT.PACKAGEAUTH WHERE (GRANTEETYPE = 'U')\r\nUNION\r\n"
      "SELECT DISTINCT RTrim(GRANTEE) AS name FROM SYSCAT.INDEXAUTH WHERE (GRANTEETYPE = 'U')\r\nUNION\r\n"
      "SELECT DISTINCT RTrim(GRANTEE) AS name FROM SYSCAT.COLAUTH WHERE (GRANTEETYPE = 'U')\r\nUNION\r\n"
      "SELECT DISTINCT RTrim(GRANTEE) AS name FROM SYSCAT.SCHEMAAUTH WHERE (GRANTEETYPE = 'U')\r\nUNION\r\n"
      "SELECT DISTINCT RTrim(GRANTEE) AS name FROM SYSCAT.PASSTHRUAUTH WHERE (GRANTEETYPE = 'U') ORDER BY "
      "name FOR FETCH ONLY");

  // One variable serves all the calls below: each replaces the whole text, which the exact
  // comparisons would show if anything were appended.
  QString text;
  QM()->GetPartitionNumbersQuery(group.get(), Db, text);
  EXPECT_EQ(
      text,
      "SELECT DBPARTITIONNUM AS NAME FROM SYSCAT.DBPARTITIONGROUPDEF WHERE (DBPGNAME = 'IBMDEFAULTGROUP') "
      "FOR FETCH ONLY");
  QM()->GetEventsQuery(monitor.get(), Db, text);
  EXPECT_EQ(text, "SELECT TYPE AS NAME FROM SYSCAT.EVENTS WHERE (EVMONNAME = 'DLMON') FOR FETCH ONLY");
  QM()->GetObjectGrantsQuery(animals.get(), text);
  EXPECT_EQ(
      text,
      "SELECT RTrim(GRANTEE) AS GRANTEE, GRANTEETYPE AS GRANTEETYPE, RTrim(GRANTOR) AS GRANTOR, CONTROLAUTH, "
      "ALTERAUTH, DELETEAUTH, INDEXAUTH, INSERTAUTH, SELECTAUTH, REFAUTH, UPDATEAUTH FROM SYSCAT.TABAUTH "
      "WHERE (TABNAME = 'ANIMALS' AND RTrim(TABSCHEMA) = 'ZOO') FOR FETCH ONLY");
  // For a dependency query the object is the one that depends: HR.V_EMP is matched on the
  // TABSCHEMA and TABNAME side, and the B columns come back as the objects it is built on.
  QM()->GetObjectDependenciesQuery(vEmp.get(), Db, text);
  EXPECT_EQ(text,
            "SELECT RTrim(D.BSCHEMA) AS dep_contname, D.BNAME AS dep_name, D.BTYPE AS dep_objtype FROM "
            "SYSCAT.TABDEP D WHERE (RTrim(D.TABSCHEMA) = 'HR') AND (D.TABNAME = 'V_EMP') FOR FETCH ONLY");
}

// Every query over the four settings of show-system-objects and uncommitted read.
TEST_F(DB2QueryTest, SystemObjectAndUncommittedReadFlags) {
  auto hr = Make<TDB2NameSpace>(Db, "HR");
  auto emp = Make<TDB2Table>(hr.get(), "EMP");
  auto space = Make<TDB2TableSpace>(Db, "USERSPACE1");
  auto user = Make<TDB2User>(Db, "U1");
  // The two arrays are split by the expected filter. Queries of these classes must drop 'SYS'
  // names while system objects are hidden; those of the classes in the next array never carry that
  // condition. A new item class belongs in the array that matches its query.
  const TVGObjectClass schemaClasses[] = {TDB2Table::ClassRef(),
                                          TDB2View::ClassRef(),
                                          TDB2MQTable::ClassRef(),
                                          TDB2Nickname::ClassRef(),
                                          TDB2Synonym::ClassRef(),
                                          TDB2Domain::ClassRef(),
                                          TDB2UDSType::ClassRef(),
                                          TDB2UDSAttribute::ClassRef(),
                                          TDB2Sequence::ClassRef(),
                                          TDB2Package::ClassRef(),
                                          TDB2PackageStatement::ClassRef(),
                                          TDB2SqlProcedure::ClassRef(),
                                          TDB2ExternalFunction::ClassRef(),
                                          TDB2SqlMethod::ClassRef(),
                                          TDB2ProcedureParameter::ClassRef(),
                                          TDB2FunctionParameter::ClassRef(),
                                          TDB2MethodParameter::ClassRef(),
                                          TDB2Field::ClassRef(),
                                          TDB2Index::ClassRef(),
                                          TDB2IndexPart::ClassRef(),
                                          TMetaIncludedIndexColumn::ClassRef(),
                                          TDB2ForeignKey::ClassRef(),
                                          TDB2ForeignKeyPart::ClassRef(),
                                          TDB2Check::ClassRef(),
                                          TDB2Trigger::ClassRef()};
  const TVGObjectClass serverClasses[] = {TDB2TableSpace::ClassRef(),       TDB2BufferPool::ClassRef(),
                                          TDB2DBPartitionGroup::ClassRef(), TDB2EventMonitor::ClassRef(),
                                          TDB2EventTable::ClassRef(),       TDB2Wrapper::ClassRef(),
                                          TDB2DataSource::ClassRef(),       TDB2DataSourceOption::ClassRef(),
                                          TDB2NickNameOption::ClassRef(),   TDB2User::ClassRef()};
  for (const bool showSystem : {false, true}) {
    for (const bool uncommitted : {false, true}) {
      // Both settings are changed on the same database object between builds, so the builder has
      // to read them at each call and may not keep them from an earlier one.
      Db->SetShowSysObjects(showSystem);
      Db->UseUncommittedRead = uncommitted;
      // The isolation clause has to follow FOR FETCH ONLY at the very end, also after a UNION,
      // hence a check of the ending and not a mere search.
      const std::string tail = uncommitted ? " FOR FETCH ONLY WITH UR" : " FOR FETCH ONLY";
      const std::string mode = std::string(showSystem ? "shown" : "hidden") + (uncommitted ? ", UR" : "");
      // The ASSERT inside leaves only the lambda, so one empty query is reported and the remaining
      // classes are still checked.
      const auto check = [&](const std::string& sql, bool filtered, const std::string& what) {
        ASSERT_FALSE(sql.empty()) << what << " " << mode;
        EXPECT_TRUE(sql.ends_with(tail)) << what << " " << mode << ": " << sql;
        // A clause appended twice would read "WITH UR WITH UR" and still pass the check of the
        // ending; "UR WITH" occurs only in such a doubled text.
        EXPECT_EQ(sql.find("UR WITH"), std::string::npos) << what;
        // Presence and expectation are compared as two booleans, so the condition must be there
        // when it is due and gone otherwise. With filtered true and system objects shown, the
        // right side is false: every 'SYS' condition has to vanish, also a second one on the
        // object name, as packages and nicknames have.
        EXPECT_EQ(sql.find("<> 'SYS'") != std::string::npos, filtered && !showSystem)
            << what << " " << mode << ": " << sql;
      };
      for (const TVGObjectClass& cls : schemaClasses)
        check(ListQuery(cls, hr.get(), Db, 1), true, cls.ClassName().toStdString());
      check(ListQuery(TDB2NameSpace::ClassRef(), Db, Db, 1), true, "schemas");
      for (const TVGObjectClass& cls : serverClasses)
        check(ListQuery(cls, Db, Db, 1), false, cls.ClassName().toStdString());
      // Containers are asked for with a table space as the context, because the database as the
      // context gives an empty text, which the check would report.
      check(ListQuery(TDB2Container::ClassRef(), space.get(), Db), false, "containers");
      QString text;
      QM()->GetObjectGrantsQuery(emp.get(), text);
      check(text.toStdString(), false, "grants");
      QM()->GetGranteePrivilegesQuery(user.get(), text);
      check(text.toStdString(), false, "grantee privileges");
      QM()->GetDependentObjectsQuery(emp.get(), Db, text);
      check(text.toStdString(), false, "dependents");
      QM()->GetObjectDependenciesQuery(emp.get(), Db, text);
      check(text.toStdString(), false, "dependencies");
      QM()->GetAllDependenciesQuery(Db, text);
      check(text.toStdString(), false, "all dependencies");
      // The groups query is never read uncommitted.
      const std::string groups = ListQuery(TDB2Group::ClassRef(), Db, Db);
      EXPECT_TRUE(groups.ends_with("ORDER BY name FOR FETCH ONLY")) << groups;
    }
  }
  // With system objects shown, the first context condition opens the WHERE text.
  Db->SetShowSysObjects(true);
  // The loop ends with both settings on. Uncommitted read is switched off so that the expected
  // ending below has no WITH UR.
  Db->UseUncommittedRead = false;
  EXPECT_TRUE(
      ListQuery(TDB2Table::ClassRef(), hr.get(), Db)
          .ends_with("FROM SYSCAT.TABLES T WHERE (RTrim(T.TABSCHEMA) = 'HR') AND (TYPE = 'T') ORDER BY name "
                     "FOR FETCH ONLY"));
}

// The query each item class reaches: the DB2 classes first (a materialized query table never
// reaches the views, an external function is listed by its origin), then the framework's slots.
TEST_F(DB2QueryTest, DispatchByItemClass) {
  auto hr = Make<TDB2NameSpace>(Db, "HR");
  // Each fragment is the part that tells a query from its neighbours. Tables, views, materialized
  // query tables, nicknames and aliases differ by the TYPE letter, routines by the pair of
  // ROUTINETYPE and ORIGIN: 'F' with 'Q' is an SQL function, 'F' with 'E' an external one. The
  // sequence fragment holds only while system objects are hidden.
  const std::pair<TVGObjectClass, const char*> cases[] = {
      {TDB2Table::ClassRef(), "(TYPE = 'T')"},
      {TDB2View::ClassRef(), "(TYPE = 'V')"},
      {TDB2MQTable::ClassRef(), "(TYPE = 'S')"},
      {TDB2Nickname::ClassRef(), "(TYPE = 'N') AND (Left(TABNAME, 3) <> 'SYS')"},
      {TDB2Synonym::ClassRef(), "(TYPE = 'A')"},
      {TDB2Domain::ClassRef(), "(METATYPE = 'T')"},
      {TDB2UDSType::ClassRef(), "(T.METATYPE = 'R')"},
      {TDB2UDSAttribute::ClassRef(), "FROM SYSCAT.ATTRIBUTES A"},
      {TDB2Sequence::ClassRef(), "(SEQ.SEQTYPE = 'S') ORDER BY NAME"},
      {TDB2SqlProcedure::ClassRef(), "(R.ROUTINETYPE = 'P') AND (R.ORIGIN = 'Q')"},
      {TDB2ExternalProcedure::ClassRef(), "(R.ROUTINETYPE = 'P') AND (R.ORIGIN = 'E')"},
      {TDB2SqlFunction::ClassRef(), "(R.ROUTINETYPE = 'F') AND (R.ORIGIN = 'Q')"},
      {TDB2ExternalFunction::ClassRef(), "(R.ROUTINETYPE = 'F') AND (R.ORIGIN = 'E')"},
      {TDB2SqlMethod::ClassRef(), "(R.ROUTINETYPE = 'M') AND (R.ORIGIN = 'Q')"},
      {TDB2ExternalMethod::ClassRef(), "(R.ROUTINETYPE = 'M') AND (R.ORIGIN = 'E')"},
      {TDB2ProcedureParameter::ClassRef(), "(RP.ROWTYPE <> 'C') AND (R.ROUTINETYPE = 'P')"},
      {TDB2FunctionParameter::ClassRef(), "(RP.ROWTYPE <> 'C') AND (R.ROUTINETYPE = 'F')"},
      {TDB2MethodParameter::ClassRef(), "(RP.ROWTYPE <> 'C') AND (R.ROUTINETYPE = 'M')"},
      {TDB2Package::ClassRef(), "FROM SYSCAT.PACKAGES P"},
      {TDB2PackageStatement::ClassRef(), "FROM SYSCAT.STATEMENTS C"},
      {TDB2Field::ClassRef(), "FROM SYSCAT.COLUMNS C"},
      {TDB2Index::ClassRef(), "FROM SYSCAT.INDEXES IND"},
      {TDB2IndexPart::ClassRef(), "(ICU.COLORDER <> 'I')"},
      {TMetaIncludedIndexColumn::ClassRef(), "(ICU.COLORDER = 'I')"},
      {TDB2ForeignKey::ClassRef(), "FROM SYSCAT.REFERENCES REF"},
      {TDB2ForeignKeyPart::ClassRef(), "RCU.COLNAME AS REFFIELDNAME"},
      {TDB2Check::ClassRef(), "FROM SYSCAT.CHECKS CH"},
      {TDB2Trigger::ClassRef(), "FROM SYSCAT.TRIGGERS TR"},
      {TDB2EventMonitor::ClassRef(), "FROM SYSCAT.EVENTMONITORS EM"},
      {TDB2EventTable::ClassRef(), "FROM SYSCAT.EVENTTABLES EVT"},
      {TDB2BufferPool::ClassRef(), "SELECT DISTINCT RTrim(BP.BPNAME) AS name FROM SYSCAT.BUFFERPOOLS BP"},
      {TDB2DBPartitionGroup::ClassRef(), "FROM SYSCAT.DBPARTITIONGROUPS DBP"},
      {TDB2Wrapper::ClassRef(), "FROM SYSCAT.WRAPPERS WR"},
      {TDB2DataSource::ClassRef(), "FROM SYSCAT.SERVERS SRV"},
      {TDB2DataSourceOption::ClassRef(), "FROM SYSCAT.SERVEROPTIONS SOP"},
      {TDB2NickNameOption::ClassRef(), "FROM SYSCAT.TABOPTIONS"},
      {TDB2TableSpace::ClassRef(), "FROM SYSCAT.TABLESPACES TB"},
      {TDB2User::ClassRef(), "(GRANTEETYPE = 'U')"},
      {TDB2Group::ClassRef(), "(GRANTEETYPE = 'G')"},
  };
  // All classes get the same schema as the context, even those that live outside schemas: the item
  // class alone has to choose the query here, so only the fragment is searched for and not the
  // conditions around it.
  for (const auto& [cls, part] : cases)
    EXPECT_NE(ListQuery(cls, hr.get(), Db).find(part), std::string::npos)
        << cls.ClassName().toStdString() << ": " << ListQuery(cls, hr.get(), Db);
  // Kinds without a DB2 query, and databases that are not DB2 databases, get empty texts.
  EXPECT_EQ(ListQuery(TMetaGrant::ClassRef(), hr.get(), Db), "");
  EXPECT_EQ(ListQuery(TMetaCast::ClassRef(), Db, Db), "");
  // The database argument decides: hr still belongs to a DB2 database, yet a plain TMetaDatabase
  // passed beside it makes every list query empty.
  TOwned<TMetaDatabase> other(new TMetaDatabase());
  for (const auto& [cls, part] : cases) EXPECT_EQ(ListQuery(cls, hr.get(), other.get()), "") << part;
  QString text = QStringLiteral("stale");
  // The group is null, so the kind of the database has to be checked before the group is used. The
  // text must be emptied, not left as "stale".
  QM()->GetPartitionNumbersQuery(nullptr, other.get(), text);
  EXPECT_EQ(text, "");
}

// Names reach the text as string literals with their quotes doubled; a statement number alone
// is written bare.
TEST_F(DB2QueryTest, NamesAreWrittenAsLiterals) {
  auto hr = Make<TDB2NameSpace>(Db, "HR");
  auto obrien = Make<TDB2Table>(hr.get(), "O'BRIEN");
  // The context is an object of the item class itself, so the query asks for that one row: it
  // compares the name, takes the schema column without RTrim and has no ORDER BY.
  const std::string table = ListQuery(TDB2Table::ClassRef(), obrien.get(), Db, 1);
  EXPECT_NE(
      table.find("WHERE (Left(T.TABSCHEMA, 3) <> 'SYS') AND (T.TABNAME = 'O''BRIEN') AND (T.TABSCHEMA = "
                 "'HR') AND (TYPE = 'T') FOR FETCH ONLY"),
      std::string::npos)
      << table;
  EXPECT_NE(ListQuery(TDB2Field::ClassRef(), obrien.get(), Db).find("(C.TABNAME = 'O''BRIEN')"),
            std::string::npos);
  QString text;
  QM()->GetObjectGrantsQuery(obrien.get(), text);
  EXPECT_TRUE(text.contains("WHERE (TABNAME = 'O''BRIEN' AND RTrim(TABSCHEMA) = 'HR')"))
      << text.toStdString();
  // A "%" in a name is text, never a place for the next value.
  auto percent = Make<TDB2Table>(hr.get(), "A%2B");
  // With chained QString::arg calls, the "%2" that came in with the table name would be filled by
  // the next value, the schema. The name has to come out as 'A%2B', unchanged.
  QM()->GetObjectGrantsQuery(percent.get(), text);
  EXPECT_TRUE(text.contains("(TABNAME = 'A%2B' AND RTrim(TABSCHEMA) = 'HR')")) << text.toStdString();
  auto user = Make<TDB2User>(Db, "O'NEIL");
  // A user as its own context narrows the query to that grantee. The quote is doubled here too:
  // O'NEIL becomes 'O''NEIL'.
  EXPECT_NE(ListQuery(TDB2User::ClassRef(), user.get(), Db).find("(GRANTEE = 'O''NEIL')"), std::string::npos);
  QM()->GetDependentObjectsQuery(obrien.get(), Db, text);
  EXPECT_TRUE(text.contains("(TD.BNAME = 'O''BRIEN')"));

  auto s1 = Make<TDB2NameSpace>(Db, "S1");
  auto package = Make<TDB2Package>(s1.get(), "P1");
  // The name of a package statement is its number. "3" consists of digits, so it is written bare,
  // as STMTNO = 3, while the package and the schema above it are quoted.
  auto statement = Make<TDB2PackageStatement>(package.get(), "3");
  EXPECT_NE(ListQuery(TDB2PackageStatement::ClassRef(), statement.get(), Db)
                .find("(C.STMTNO = 3) AND (C.PKGNAME = 'P1') AND (RTrim(C.PKGSCHEMA) = 'S1') FOR FETCH ONLY"),
            std::string::npos);
  // A name that is not a number is quoted as a whole. Its parenthesis and its OR stay characters
  // of one literal and do not close the condition.
  statement->SetObjectName("3) OR (1 = 1");
  EXPECT_NE(
      ListQuery(TDB2PackageStatement::ClassRef(), statement.get(), Db).find("(C.STMTNO = '3) OR (1 = 1')"),
      std::string::npos);
  // With the package as the context, all its statements are listed, in the order of their
  // sections.
  EXPECT_NE(ListQuery(TDB2PackageStatement::ClassRef(), package.get(), Db).find("ORDER BY SECTNO"),
            std::string::npos);
}

// The column list of a filtered refresh, one table's detail row and one sequence's row.
TEST_F(DB2QueryTest, FiltersLevelsAndDetail) {
  // The context is the whole database, so the names come from the filter: two schemas and two
  // tables turn into two IN lists. These are independent conditions, so A.T1, A.T2, B.T1 and B.T2
  // all match.
  TMetadataFilter filter;
  filter.NameSpaces = {{"A"}, {"B"}};
  filter.Objects = {{"T1"}, {"T2"}};
  const std::string columns = ListQuery(TDB2Field::ClassRef(), Db, Db, 0, filter);
  EXPECT_NE(columns.find("WHERE (Left(C.TABSCHEMA, 3) <> 'SYS') AND (RTrim(C.TABSCHEMA) IN ('A', 'B')) AND "
                         "(C.TABNAME IN ('T1', 'T2')) ORDER BY contcontname, contname, COLNO FOR FETCH ONLY"),
            std::string::npos)
      << columns;
  // The aliases count levels upward from the item: name is the column, contname its table,
  // contcontname the schema of that table. The rows are ordered by the same levels, so the columns
  // of one table arrive together and in COLNO order.
  EXPECT_NE(
      columns.find("SELECT RTrim(C.TABSCHEMA) AS contcontname, C.TABNAME AS contname, C.COLNAME AS name, "
                   "C.REMARKS AS comment, RTrim(C.TYPESCHEMA) AS SOURCE_SCHEMA, C.TYPENAME AS SOURCE_NAME, "
                   "C.LENGTH AS LENGTH, C.SCALE AS SCALE, C.CODEPAGE AS CODEPAGE, C.TARGET_TYPESCHEMA AS "
                   "TARGET_TYPESCHEMA, C.TARGET_TYPENAME AS TARGET_TYPENAME, (CASE (SELECT COUNT(*)"),
      std::string::npos)
      << columns;
  // Built with flags 0, this is a list read, and the identity options of the columns are not part
  // of it.
  EXPECT_EQ(columns.find("COLIDENTATTRIBUTES"), std::string::npos);

  auto hr = Make<TDB2NameSpace>(Db, "HR");
  auto emp = Make<TDB2Table>(hr.get(), "EMP");
  // The same item class is built twice: the schema with flags 0 gives the list, the table with
  // flags 1 its detail row. Columns such as CREATE_TIME may appear only in the second.
  const std::string list = ListQuery(TDB2Table::ClassRef(), hr.get(), Db);
  const std::string row = ListQuery(TDB2Table::ClassRef(), emp.get(), Db, 1);
  EXPECT_EQ(list.find("CREATE_TIME"), std::string::npos);
  EXPECT_NE(
      row.find(
          "T.PARTITION_MODE AS PARTITION_MODE, T.CREATE_TIME AS CREATE_TIME, T.STATS_TIME AS STATS_TIME"),
      std::string::npos);
  EXPECT_NE(
      row.find(
          "T.STATISTICS_PROFILE AS STATISTICS_PROFILE, T.PROPERTY AS PROPERTY, RTrim(T.ROWTYPESCHEMA) AS "
          "ROWTYPESCHEMA, T.ROWTYPENAME AS ROWTYPENAME FROM"),
      std::string::npos);
  // The pattern is case-sensitive and counts only aliases in capitals, so contname, name, owner
  // and comment are left out. Four are the storage and partition columns the list has too, 28 run
  // from CREATE_TIME to PROPERTY, and two are the row type's schema and name: 34. A new detail
  // column changes the 28.
  EXPECT_EQ(QString::fromStdString(row).count(QRegularExpression(" AS [A-Z_]+")), 4 + 28 + 2);

  auto sequence = Make<TDB2Sequence>(hr.get(), "EMPSEQ");
  // Unlike the table's row, a single sequence keeps its ORDER BY. The condition on SEQTYPE comes
  // after those on name and schema.
  EXPECT_TRUE(
      ListQuery(TDB2Sequence::ClassRef(), sequence.get(), Db, 1)
          .ends_with(
              "INNER JOIN SYSCAT.DATATYPES D ON D.TYPEID = SEQ.DATATYPEID WHERE (Left(SEQ.SEQSCHEMA, "
              "3) <> 'SYS') AND (SEQ.SEQNAME = 'EMPSEQ') AND (SEQ.SEQSCHEMA = 'HR') AND (SEQ.SEQTYPE = "
              "'S') ORDER BY NAME FOR FETCH ONLY"));
  // The SEQTYPE condition belongs to the hiding of system objects. With them shown it goes away,
  // and the sequences DB2 makes for identity columns are listed as well.
  Db->SetShowSysObjects(true);
  EXPECT_EQ(ListQuery(TDB2Sequence::ClassRef(), hr.get(), Db).find("SEQTYPE = 'S'"), std::string::npos);
}

// Routines by specific name, parameters in position order, the result type of functions.
TEST_F(DB2QueryTest, RoutinesAndParameters) {
  auto hr = Make<TDB2NameSpace>(Db, "HR");
  auto function = Make<TDB2SqlFunction>(hr.get(), "TAX");
  // The key name holds the specific name. Overloaded functions share the name TAX, so only SQL0815
  // picks out one of them, and the queries below compare SPECIFICNAME and not ROUTINENAME.
  function->SetKeyName("SQL0815");
  auto parameter = Make<TDB2FunctionParameter>(function.get(), "AMOUNT");
  const std::string one = ListQuery(TDB2SqlFunction::ClassRef(), function.get(), Db);
  EXPECT_NE(
      one.find("SELECT RTrim(R.ROUTINESCHEMA) AS contname, R.ROUTINENAME AS name, R.SPECIFICNAME AS keyname, "
               "RTrim(R.DEFINER) AS owner, R.REMARKS AS comment, R.ROUTINENAME AS CALLNAME, R.LANGUAGE AS "
               "LANGUAGE, R.SPECIFICNAME AS SPECIFICNAME, RTrim(RP.TYPESCHEMA) AS SOURCE_SCHEMA, RP.TYPENAME "
               "AS SOURCE_NAME"),
      std::string::npos)
      << one;
  // The result row is joined with ROWTYPE = 'C' inside the ON clause. In the WHERE clause the same
  // condition would drop each routine that has no such row, and without it a function would come
  // back once for each of its parameters.
  EXPECT_NE(
      one.find("FROM SYSCAT.ROUTINES R  LEFT OUTER JOIN SYSCAT.ROUTINEPARMS RP ON (R.ROUTINESCHEMA = "
               "RP.ROUTINESCHEMA) AND (R.SPECIFICNAME = RP.SPECIFICNAME) AND (RP.ROWTYPE = 'C') WHERE "
               "(Left(R.ROUTINESCHEMA, 3) <> 'SYS') AND (R.SPECIFICNAME = 'SQL0815') AND (R.ROUTINESCHEMA = "
               "'HR') AND (R.ROUTINETYPE = 'F') AND (R.ORIGIN = 'Q') FOR FETCH ONLY"),
      std::string::npos)
      << one;
  const std::string parameters = ListQuery(TDB2FunctionParameter::ClassRef(), function.get(), Db);
  EXPECT_NE(parameters.find("(RP.SPECIFICNAME = 'SQL0815') AND (RTrim(RP.ROUTINESCHEMA) = 'HR')"),
            std::string::npos);
  // The number joins kind and position, since a parameter may have no name. A 'P' row with ordinal
  // 2 gives 4 * 10000 + 2 = 40002, a 'B' row with ordinal 2 gives 10002. The kinds cannot run into
  // each other while ordinals stay below 10000.
  EXPECT_NE(
      parameters.find("(case RP.ROWTYPE when 'B' then 1 when 'C' then 2 when 'O' then 3 when 'P' then 4 when "
                      "'R' then 5 else 0 end)*10000+RP.ORDINAL AS oid"),
      std::string::npos);
  EXPECT_NE(parameters.find("ORDER BY RP.ORDINAL FOR FETCH ONLY"), std::string::npos);
  // Over a whole schema the routine's key name comes first in the order. By ordinal alone, the
  // first parameters of all routines would come before any second one.
  EXPECT_NE(
      ListQuery(TDB2FunctionParameter::ClassRef(), hr.get(), Db).find("ORDER BY contKeyName, RP.ORDINAL"),
      std::string::npos);
  EXPECT_NE(
      ListQuery(TDB2FunctionParameter::ClassRef(), parameter.get(), Db).find("(RP.PARMNAME = 'AMOUNT') AND"),
      std::string::npos);

  auto type = Make<TDB2UDSType>(hr.get(), "ADDRESS");
  // A method stands under its type and not directly under the schema, so its parameters are found
  // through one more level: specific name, subject type, then schema.
  auto method = Make<TDB2SqlMethod>(type.get(), "ZIP");
  method->SetKeyName("SQL0900");
  const std::string methodParameters = ListQuery(TDB2MethodParameter::ClassRef(), method.get(), Db);
  EXPECT_NE(methodParameters.find("(RP.SPECIFICNAME = 'SQL0900') AND (R.SUBJECT_TYPENAME = 'ADDRESS') AND "
                                  "(RTrim(RP.ROUTINESCHEMA) = 'HR')"),
            std::string::npos)
      << methodParameters;
  // The implicit SELF parameter is left out. The IS NULL branch is needed because a comparison of
  // NULL with 'SELF' is unknown in SQL, which would drop parameters without a name too.
  EXPECT_NE(methodParameters.find("((RP.PARMNAME <> 'SELF') OR (RP.PARMNAME IS NULL))"), std::string::npos);
  // The methods of a type are found by the schema of the subject type, SUBJECT_TYPESCHEMA, and not
  // by the routine's own schema.
  EXPECT_NE(ListQuery(TDB2SqlMethod::ClassRef(), type.get(), Db)
                .find("(R.SUBJECT_TYPENAME = 'ADDRESS') AND (RTrim(R.SUBJECT_TYPESCHEMA) = 'HR')"),
            std::string::npos);
}

// Privileges held, containers by server version, dependencies of routines and aliases.
TEST_F(DB2QueryTest, PrivilegesStorageAndDependencies) {
  auto hr = Make<TDB2NameSpace>(Db, "HR");
  auto user = Make<TDB2User>(Db, "ANN");
  auto group = Make<TDB2Group>(Db, "STAFF");
  QString text;
  QM()->GetGranteePrivilegesQuery(user.get(), text);
  // The text is one UNION of seven selects, so each part must give the same columns in the same
  // order.
  const QStringList parts = text.split(QStringLiteral("\r\nUNION\r\n"));
  ASSERT_EQ(parts.size(), 7) << text.toStdString();
  // A privilege that an authority view does not have is filled in as the constant 'N'. For tables
  // that holds for CREATEINAUTH, EXECUTEAUTH and BINDAUTH, among others, while SELECTAUTH and its
  // like are read from the view.
  EXPECT_EQ(
      parts[0],
      "SELECT TABNAME AS name, RTrim(TABSCHEMA) AS contname, 'T' AS type, 'N' AS CREATEINAUTH, SELECTAUTH AS "
      "SELECTAUTH, INSERTAUTH AS INSERTAUTH, UPDATEAUTH AS UPDATEAUTH, DELETEAUTH AS DELETEAUTH, 'N' AS "
      "DROPINAUTH, INDEXAUTH AS INDEXAUTH, ALTERAUTH AS ALTERAUTH, REFAUTH AS REFAUTH, 'N' AS EXECUTEAUTH, "
      "'N' "
      "AS USAGEAUTH, CONTROLAUTH AS CONTROLAUTH, 'N' AS BINDAUTH, 'N' AS ALTERINAUTH FROM SYSCAT.TABAUTH "
      "WHERE "
      "(RTrim(GRANTEE) = 'ANN') AND (GRANTEETYPE = 'U')");
  // Privileges on routines are reported by specific name, which is how a grant is matched to one
  // of several routines of the same name.
  EXPECT_TRUE(
      parts[3].startsWith("SELECT SPECIFICNAME AS name, RTrim(SCHEMA) AS contname, ROUTINETYPE AS type"));
  // A table space has no schema, so the container column holds the fixed text 'nul' to keep the
  // parts in line. Its USE privilege is delivered in the USAGEAUTH column.
  EXPECT_TRUE(parts[6].startsWith("SELECT RTrim(TBSPACE) AS name, 'nul' AS contname, 'M' AS type"));
  EXPECT_TRUE(parts[6].contains("USEAUTH AS USAGEAUTH"));
  EXPECT_TRUE(parts[6].endsWith("(GRANTEETYPE = 'U') FOR FETCH ONLY"));
  QM()->GetGranteePrivilegesQuery(group.get(), text);
  // A group runs through the same query with another grantee type. Seven hits mean that the letter
  // was changed in each part.
  EXPECT_EQ(text.count("(GRANTEETYPE = 'G')"), 7);

  auto procedure = Make<TDB2SqlProcedure>(hr.get(), "RAISE");
  procedure->SetKeyName("SQL1234");
  // A grant can cover all routines of a schema, and its catalog row then has no specific name. The
  // second half of the condition takes in those rows, and ROUTINETYPE = 'P' is needed there
  // because nothing else keeps grants on functions out.
  QM()->GetObjectGrantsQuery(procedure.get(), text);
  EXPECT_TRUE(
      text.endsWith("FROM SYSCAT.ROUTINEAUTH WHERE ((SPECIFICNAME = 'SQL1234' AND RTrim(SCHEMA) = 'HR') or "
                    "(SPECIFICNAME is null AND RTrim(SCHEMA) = 'HR' AND ROUTINETYPE = 'P')) FOR FETCH ONLY"))
      << text.toStdString();
  QM()->GetObjectDependenciesQuery(procedure.get(), Db, text);
  EXPECT_TRUE(
      text.contains("FROM SYSCAT.ROUTINEDEP D WHERE (RTrim(D.ROUTINESCHEMA) = 'HR') AND (D.SPECIFICNAME = "
                    "'SQL1234')"))
      << text.toStdString();
  auto alias = Make<TDB2Synonym>(hr.get(), "STAFF");
  // An alias is resolved to the object it stands for: both queries below name PAY.EMPLOYEE, and
  // the alias's own HR.STAFF does not appear in the conditions.
  alias->BaseSchemaName = "PAY";
  alias->BaseObjectName = "EMPLOYEE";
  QM()->GetObjectDependenciesQuery(alias.get(), Db, text);
  EXPECT_TRUE(text.contains("WHERE (RTrim(D.TABSCHEMA) = 'PAY') AND (D.TABNAME = 'EMPLOYEE')"));
  QM()->GetObjectGrantsQuery(alias.get(), text);
  EXPECT_TRUE(text.contains("WHERE (TABNAME = 'EMPLOYEE' AND RTrim(TABSCHEMA) = 'PAY')"));
  // Kinds without a dependency view or without privileges get no query.
  QM()->GetObjectDependenciesQuery(hr.get(), Db, text);
  // The text still held the alias's grants query before this call, so an empty result shows that
  // the builder cleared it.
  EXPECT_EQ(text, "");
  auto emp = Make<TDB2Table>(hr.get(), "EMP");
  auto column = Make<TDB2Field>(emp.get(), "ID");
  QM()->GetObjectGrantsQuery(column.get(), text);
  EXPECT_EQ(text, "");
  QM()->GetAllDependenciesQuery(Db, text);
  // Four separators mean five dependency views in one query. UNION ALL keeps equal rows, and
  // without a WHERE the result covers the whole database, system objects included.
  EXPECT_EQ(text.count("\r\nUNION ALL\r\n"), 4);
  EXPECT_FALSE(text.contains(" WHERE "));

  auto space = Make<TDB2TableSpace>(Db, "USERSPACE1");
  // The source of the containers depends on the server version set on the host. With 8020000 it is
  // the table function SNAPSHOT_CONTAINER, with 9000000 the view SYSIBMADM.SNAPCONTAINER, where
  // the table space column is called TBSP_NAME and not TABLESPACE_NAME. The test does not pin
  // where between the two values the change happens.
  Db->GetHost()->SetServerVersion(8020000);
  EXPECT_EQ(
      ListQuery(TDB2Container::ClassRef(), space.get(), Db),
      "SELECT TS.CONTAINER_NAME AS NAME, TS.TABLESPACE_NAME AS CONTNAME, TS.CONTAINER_TYPE AS "
      "CONTAINER_TYPE, "
      "TS.TOTAL_PAGES AS TOTALPAGES, TS.USABLE_PAGES AS USABLEPAGES, TS.ACCESSIBLE AS ACCESSIBLE FROM "
      "TABLE(SYSPROC.SNAPSHOT_CONTAINER('', 0)) TS WHERE (TS.TABLESPACE_NAME = 'USERSPACE1') FOR FETCH ONLY");
  Db->GetHost()->SetServerVersion(9000000);
  EXPECT_NE(ListQuery(TDB2Container::ClassRef(), space.get(), Db)
                .find("FROM SYSIBMADM.SNAPCONTAINER TS WHERE (TS.TBSP_NAME = 'USERSPACE1')"),
            std::string::npos);
  // Containers are listed for one table space at a time. The database as the context gives no
  // query, so a caller has to go through the table spaces.
  EXPECT_EQ(ListQuery(TDB2Container::ClassRef(), Db, Db), "");
  // The detail row is built with the server version 9000000 set above. The join by BUFFERPOOLID
  // turns the pool's number into its name, and the caching flag comes from a subquery matched on
  // the table space name, so it adds a column and no rows.
  const std::string oneSpace = ListQuery(TDB2TableSpace::ClassRef(), space.get(), Db, 1);
  EXPECT_TRUE(oneSpace.ends_with(
      "TB.PAGESIZE AS PAGESIZE, BPNAME AS BPNAME, (SELECT FS_CACHING FROM TABLE (SNAP_GET_TBSP('', -1)) "
      "ADV_TS WHERE "
      "(ADV_TS.TBSP_NAME = TB.TBSPACE)) AS IGNORE_FILE_SYSTEM_CACHING FROM SYSCAT.TABLESPACES TB  INNER JOIN "
      "SYSCAT.BUFFERPOOLS BP ON BP.BUFFERPOOLID = TB.BUFFERPOOLID WHERE (TB.TBSPACE = 'USERSPACE1') FOR "
      "FETCH ONLY"))
      << oneSpace;
}
