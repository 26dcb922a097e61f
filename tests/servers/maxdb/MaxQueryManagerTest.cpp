// The MaxDB catalog queries: the table list of a schema exactly as MaxDB's catalog is asked for it,
// a single object compared with "=" (an underscore in a name is no wildcard), quotes in names, and
// every query of each version branch against its expected text. Every expected query parses with
// the common SQL grammar except the fixed list below, each with the construct that stops it.

#include "CommonGrammarCheck.h"
#include "MaxDBFixture.h"
#include "MaxDBQueryManager.h"
#include "MaxRoutines.h"
#include "MaxUsers.h"
#include "QStringPrinter.h"

#include "MetaConstraints.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "MetaProcedures.h"
#include "MetaTrigger.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Takes the class reference of TMaxDBQueryManager and casts it down to its own method table, so
// the tests reach the query builders without making a query manager. The static_cast checks
// nothing at run time: it holds only while ClassRef() yields an object of that type.
const TMaxDBQueryManager::TClassMethods* QM() {
  return static_cast<const TMaxDBQueryManager::TClassMethods*>(TMaxDBQueryManager::ClassRef().Get());
}

// Renders the list query of one item class. The context decides the WHERE part: for TMaxTable the
// database gives no container condition, a schema gives one on the schema, and a table gives
// conditions on both schema and table name. With flags at 1 the detail columns are added, such as
// UPDSTATDATE for tables; with 0 they stay out.
QString ListQuery(TVGObjectClass itemClass, TMetaObject* context, TMetaDatabase* database, int flags = 0,
                  TMetadataFilter filter = TMetadataFilter()) {
  // A builder has to replace the text it is given. Had it appended to the text, or returned early
  // and left it alone, "stale" would show up in the result. The entry for role memberships of a
  // table, which expects an empty text, depends on this.
  QString text = QStringLiteral("stale");
  QM()->BuildObjectListQuery(itemClass, context, database, {}, flags, filter, text);
  return text;
}

// Fixture shared by the tests below. A test calls Build before it uses the members, and may call
// it again for another version, as the version test and the case loop do. After each call the
// pointers must be read afresh, since they then name the objects made for the newest database.
class MaxQueryTest : public MaxDBFixture {
 public:
  // The database of the version with schema ADMIN, its table ORDERS and view V_ORDERS.
  void Build(int version) {
    // The order matters: the schema is made on the database, and the table and view on the schema,
    // so each parent has to exist before its child takes it as an argument.
    MakeDatabase(version);
    Admin = Make<TMaxNameSpace>(Database.get(), QStringLiteral("ADMIN"));
    Orders = Make<TMaxTable>(Admin, QStringLiteral("ORDERS"));
    View = Make<TMaxView>(Admin, QStringLiteral("V_ORDERS"));
  }
  // Null until Build has run. Anything that copies these three pointers before that gets null,
  // which is why the case table below stores functions that read them later.
  TMaxNameSpace* Admin = nullptr;
  TMaxTable* Orders = nullptr;
  TMaxView* View = nullptr;
};

}  // namespace

// The text of the table list is MaxDB's own catalog question, copied as it stands.
TEST_F(MaxQueryTest, TableListOfASchemaByVersion) {
  // From 7.6 the schema of a table is read from SCHEMANAME; the 7.5 half of this test expects
  // OWNER in the same two places, the contname column and the condition. The alias contname stays
  // the same, so code that reads the result by name needs no version branch.
  Build(kMaxDB76);
  // ADMIN holds no wildcard character, so the schema condition is written with LIKE. The sort is
  // by name alone because one schema is asked for; over the whole database contname comes first.
  EXPECT_EQ(
      ListQuery(TMaxTable::ClassRef(), Admin, Database.get()),
      "SELECT t.SCHEMANAME AS contname, t.TABLENAME AS name, t.owner, t.comment, t.CREATEDATE, "
      "t.CREATETIME, t.ALTERDATE, t.ALTERTIME FROM \"DOMAIN\".TABLES t WHERE (t.SCHEMANAME LIKE 'ADMIN') "
      "AND (t.tabletype = 'TABLE') AND (t.type <> 'SYSTEM') ORDER BY name");
  // Building again replaces Admin and the database together, so the next query is asked with a
  // context and a database of the same version.
  Build(kMaxDB75);
  EXPECT_EQ(ListQuery(TMaxTable::ClassRef(), Admin, Database.get()),
            "SELECT t.OWNER AS contname, t.TABLENAME AS name, t.owner, t.comment, t.CREATEDATE, "
            "t.CREATETIME, t.ALTERDATE, t.ALTERTIME FROM \"DOMAIN\".TABLES t WHERE (t.OWNER LIKE 'ADMIN') "
            "AND (t.tabletype = 'TABLE') AND (t.type <> 'SYSTEM') ORDER BY name");
}

// A LIKE pattern would let "_" and "%" match other characters: one table A_B must not bring back
// AXB, and the tables of schema A_B not those of AXB.
TEST_F(MaxQueryTest, NamesWithWildcardCharactersAreComparedExactly) {
  Build(kMaxDB76);
  auto* schema = Make<TMaxNameSpace>(Database.get(), QStringLiteral("A_B"));
  // One name with all three special characters. Percent sign and underscore must come through
  // unchanged, while the quote is doubled inside the literal: T%1_'x becomes 'T%1_''x'.
  auto* table = Make<TMaxTable>(schema, QStringLiteral("T%1_'x"));
  // The table itself is the context, so the query is narrowed to this one object and carries both
  // the schema and the table condition.
  const QString one = ListQuery(TMaxTable::ClassRef(), table, Database.get());
  EXPECT_TRUE(one.contains("WHERE (t.SCHEMANAME = 'A_B') AND (t.TABLENAME = 'T%1_''x')"))
      << one.toStdString();
  // Looks at the whole text, so a LIKE in a later condition would be caught as well as one on the
  // schema or the name.
  EXPECT_FALSE(one.contains("LIKE")) << one.toStdString();
  // Here the schema is the context, the case that gives LIKE 'ADMIN' for a plain name. The
  // underscore in A_B must switch the condition to "=", so this check covers a choice that the
  // single-table query above does not reach.
  const QString list = ListQuery(TMaxTable::ClassRef(), schema, Database.get());
  EXPECT_TRUE(list.contains("WHERE (t.SCHEMANAME = 'A_B')")) << list.toStdString();
  // Views have a query of their own, with alias v and the column VIEWNAME, so the exact comparison
  // is checked for them separately.
  const QString view =
      ListQuery(TMaxView::ClassRef(), Make<TMaxView>(schema, QStringLiteral("V_1")), Database.get());
  EXPECT_TRUE(view.contains("WHERE (v.SCHEMANAME = 'A_B') AND (v.VIEWNAME = 'V_1')")) << view.toStdString();
}

// The columns of a view are asked without the table columns' key, nullability and defaults.
TEST_F(MaxQueryTest, ViewColumnsAskNoKeysOrDefaults) {
  Build(kMaxDB76);
  // Asks with details on purpose. Without them even the columns of a table come without DEFAULT,
  // defaultfunction and keypos, and the absence of those three would prove nothing about views.
  const QString text = ListQuery(TMaxViewField::ClassRef(), View, Database.get(), 1);
  // The names are spelled as the table column query writes them, and the search is case-sensitive.
  // If the builder's spelling changes, this list has to follow, or the loop passes without testing
  // anything.
  for (const char* column : {"mode", "nullable", "DEFAULT", "defaultfunction", "keypos"})
    EXPECT_FALSE(text.contains(QString::fromLatin1(column), Qt::CaseSensitive))
        << column << text.toStdString();
  // The loop above only checks what is absent, and an empty text would pass it. This line makes
  // sure a view column query was really built.
  EXPECT_TRUE(text.contains("(C.TABLETYPE = 'VIEW')")) << text.toStdString();
}

TEST_F(MaxQueryTest, EveryQueryByVersionBranch) {
  struct Case {
    // Printed when a check fails, and also the key looked up in grammarExceptions, so each entry
    // needs a label of its own.
    const char* what;
    int version;
    // Called after Build, with the fixture as its argument. The table is filled before the first
    // Build, when Admin, Orders and View are still null, so an entry must fetch its objects
    // through this argument and not hold them itself.
    std::function<QString(MaxQueryTest&)> render;
    // An empty string means that the builder must produce no query for this version or context;
    // such an entry is compared but not parsed.
    const char* expected;
  };
  // Makes the render function for entries that go through ListQuery. It stores the context as a
  // function and calls it only at render time, so the object comes from the Build of the running
  // case. The captures are by value because the parameters are gone once this lambda has returned.
  const auto list = [](TVGObjectClass cls, auto context, int flags = 0) {
    return [cls, context, flags](MaxQueryTest& t) {
      return ListQuery(cls, context(t), t.Database.get(), flags);
    };
  };
  // The database as context asks for the objects of every container. Tables then come without a
  // schema condition and sorted by contname, name, and group members are sorted by group before
  // user.
  const auto db = [](MaxQueryTest& t) -> TMetaObject* { return t.Database.get(); };
  // A schema as context lists what it holds: the condition is on the schema only and the rows are
  // sorted by name.
  const auto admin = [](MaxQueryTest& t) -> TMetaObject* { return t.Admin; };
  // The table serves in two roles. For TMaxTable it is the object asked for, giving a query on
  // 'ORDERS' without ORDER BY; for columns, indexes, keys, checks and triggers it is the container
  // whose parts are listed.
  const auto orders = [](MaxQueryTest& t) -> TMetaObject* { return t.Orders; };
  const auto view = [](MaxQueryTest& t) -> TMetaObject* { return t.View; };
  // The order of the entries is free, since each one starts with its own Build. The texts are
  // compared exactly, so double spaces such as the one before INNER JOIN, and the case of the
  // column names, are part of what is expected. Most entries pass 1 to cover the detail columns
  // too.
  const std::vector<Case> cases = {
      {"schemas 7.6", kMaxDB76, list(TMaxNameSpace::ClassRef(), db),
       "SELECT S.SCHEMANAME AS name, S.owner, S.CREATEDATE, S.CREATETIME FROM "
       "\"DOMAIN\".SCHEMAS S ORDER BY name"},
      {"schemas 7.5", kMaxDB75, list(TMaxNameSpace::ClassRef(), db),
       "SELECT U.USERNAME AS name, U.owner, U.CREATEDATE, U.CREATETIME, U.comment, U.ALTERDATE, "
       "U.ALTERTIME FROM \"DOMAIN\".USERS U WHERE (U.USERNAME <> '') AND (U.GROUPNAME = '') "
       "ORDER BY name"},
      {"users 7.6", kMaxDB76, list(TMetaUser::ClassRef(), db, 1),
       "SELECT U.USERNAME AS name, U.owner, U.CREATEDATE, U.CREATETIME, U.comment, U.ALTERDATE, "
       "U.ALTERTIME, U.CONNECTMODE, U.USERMODE, U.MAXTIMEOUT, U.COSTWARNING, U.COSTLIMIT, "
       "U.DEFAULTCODE, U.PWCREADATE, U.PWCREATIME, U.SERVERDB, U.SERVERNODE, U.USER_ID, "
       "U.ISREPLICATIONUSER FROM \"DOMAIN\".USERS U WHERE (U.USERNAME <> '') AND (U.GROUPNAME = "
       "'') ORDER BY name"},
      {"users 7.5", kMaxDB75, list(TMetaUser::ClassRef(), db, 1),
       "SELECT U.USERNAME AS name, U.owner, U.CREATEDATE, U.CREATETIME, U.comment, U.ALTERDATE, "
       "U.ALTERTIME, U.CONNECTMODE, U.USERMODE, U.MAXTIMEOUT, U.COSTWARNING, U.COSTLIMIT, "
       "U.DEFAULTCODE, U.PWCREADATE, U.PWCREATIME, U.SERVERDB, U.SERVERNODE, U.USER_ID FROM "
       "\"DOMAIN\".USERS U WHERE (U.USERNAME <> '') AND (U.GROUPNAME = '') ORDER BY name"},
      {"groups 7.6", kMaxDB76, list(TMetaGroup::ClassRef(), db),
       "SELECT U.GROUPNAME AS name, U.owner, U.CREATEDATE, U.CREATETIME, U.comment, "
       "U.ALTERDATE, U.ALTERTIME, U.CONNECTMODE FROM \"DOMAIN\".USERS U WHERE (U.USERNAME = '') "
       "AND (U.GROUPNAME <> '') ORDER BY name"},
      {"tables of ADMIN, details", kMaxDB76, list(TMaxTable::ClassRef(), admin, 1),
       "SELECT t.SCHEMANAME AS contname, t.TABLENAME AS name, t.owner, t.comment, t.CREATEDATE, "
       "t.CREATETIME, t.ALTERDATE, t.ALTERTIME, UPDSTATDATE, UPDSTATTIME, SAMPLE_PERCENT, "
       "SAMPLE_ROWS, TABLEID FROM \"DOMAIN\".TABLES t WHERE (t.SCHEMANAME LIKE 'ADMIN') AND "
       "(t.tabletype = 'TABLE') AND (t.type <> 'SYSTEM') ORDER BY name"},
      {"table ORDERS", kMaxDB76, list(TMaxTable::ClassRef(), orders),
       "SELECT t.SCHEMANAME AS contname, t.TABLENAME AS name, t.owner, t.comment, t.CREATEDATE, "
       "t.CREATETIME, t.ALTERDATE, t.ALTERTIME FROM \"DOMAIN\".TABLES t WHERE (t.SCHEMANAME = "
       "'ADMIN') AND (t.TABLENAME = 'ORDERS') AND (t.tabletype = 'TABLE') AND (t.type <> "
       "'SYSTEM')"},
      {"tables of every schema", kMaxDB76, list(TMaxTable::ClassRef(), db),
       "SELECT t.SCHEMANAME AS contname, t.TABLENAME AS name, t.owner, t.comment, t.CREATEDATE, "
       "t.CREATETIME, t.ALTERDATE, t.ALTERTIME FROM \"DOMAIN\".TABLES t WHERE (t.tabletype = "
       "'TABLE') AND (t.type <> 'SYSTEM') ORDER BY contname, name"},
      {"views of ADMIN", kMaxDB76, list(TMaxView::ClassRef(), admin),
       "SELECT v.SCHEMANAME AS contname, v.VIEWNAME AS name, v.owner, v.comment, v.CREATEDATE, "
       "v.CREATETIME, v.COMPLEX AS Complex FROM \"DOMAIN\".VIEWS v WHERE (v.SCHEMANAME LIKE "
       "'ADMIN') AND (v.type <> 'SYSTEM') ORDER BY name"},
      {"views of ADMIN, details 7.6", kMaxDB76, list(TMaxView::ClassRef(), admin, 1),
       "SELECT v.SCHEMANAME AS contname, v.VIEWNAME AS name, v.owner, v.comment, v.CREATEDATE, "
       "v.CREATETIME, v.COMPLEX AS Complex, v.WITHCHECKOPTION AS WITH_CHECK_OPTION, "
       "vd.definition FROM \"DOMAIN\".VIEWS v  INNER JOIN domain.viewdefs vd ON vd.viewname = "
       "v.viewname AND vd.SCHEMANAME =  v.SCHEMANAME WHERE (v.SCHEMANAME LIKE 'ADMIN') AND "
       "(v.type <> 'SYSTEM') ORDER BY name"},
      {"views of ADMIN, details 7.5", kMaxDB75, list(TMaxView::ClassRef(), admin, 1),
       "SELECT v.OWNER AS contname, v.VIEWNAME AS name, v.owner, v.comment, v.CREATEDATE, "
       "v.CREATETIME, v.WITH_CHECK_OPTION AS WITH_CHECK_OPTION, vd.definition FROM "
       "\"DOMAIN\".VIEWS v  INNER JOIN domain.viewdefs vd ON vd.viewname = v.viewname AND "
       "vd.OWNER =  v.OWNER WHERE (v.OWNER LIKE 'ADMIN') AND (v.type <> 'SYSTEM') ORDER BY name"},
      {"procedures 7.6", kMaxDB76, list(TMetaProcedure::ClassRef(), admin, 1),
       "SELECT p.SCHEMANAME AS contname, p.DBPROCNAME AS name, p.owner, p.comment, "
       "p.CREATEDATE, p.CREATETIME, LANGUAGE, SQL_SUPPORT, DEFINITION, CURSOR_SUPPORT FROM "
       "\"DOMAIN\".DBPROCEDURES p WHERE (p.SCHEMANAME LIKE 'ADMIN') ORDER BY name"},
      {"procedures 7.5", kMaxDB75, list(TMetaProcedure::ClassRef(), admin, 1),
       "SELECT p.OWNER AS contname, p.DBPROCNAME AS name, p.owner, p.comment, p.CREATEDATE, "
       "p.CREATETIME, LANGUAGE, SQL_SUPPORT, DEFINITION FROM \"DOMAIN\".DBPROCEDURES p WHERE "
       "(p.OWNER LIKE 'ADMIN') ORDER BY name"},
      {"functions 7.6", kMaxDB76, list(TMetaFunction::ClassRef(), admin, 1),
       "SELECT f.SCHEMANAME AS contname, f.functionname AS name, f.owner, f.comment, "
       "f.CREATEDATE, f.CREATETIME, f.sql_support, f.deterministic, f.definition FROM "
       "\"DOMAIN\".FUNCTIONS f WHERE (f.SCHEMANAME LIKE 'ADMIN') AND (F.SCHEMANAME <> '') ORDER "
       "BY name"},
      {"domains", kMaxDB76, list(TMetaDomain::ClassRef(), admin, 1),
       "SELECT D.owner AS contname, D.DOMAINNAME AS name, D.owner, D.comment, D.CREATEDATE, "
       "D.CREATETIME, D.DATATYPE, D.CODETYPE, D.LEN, D.DEC, D.\"DEFAULT\", D.DEFAULTFUNCTION, "
       "DC.DEFINITION AS CHECK_CONSTRAINT FROM \"DOMAIN\".DOMAINS D  LEFT OUTER JOIN "
       "DOMAIN.DOMAINCONSTRAINTS DC ON D.OWNER = DC.OWNER AND D.DOMAINNAME = DC.DOMAINNAME "
       "WHERE (D.owner LIKE 'ADMIN') ORDER BY name"},
      {"generators", kMaxDB76, list(TMetaGenerator::ClassRef(), admin, 1),
       "SELECT S.SCHEMANAME AS contname, S.SEQUENCE_NAME AS name, S.owner, S.comment, "
       "S.CREATEDATE, S.CREATETIME, S.MIN_VALUE, S.MAX_VALUE, S.INCREMENT_BY, S.CYCLE_FLAG, "
       "S.ORDER_FLAG, S.CACHE_SIZE, S.LAST_NUMBER FROM \"DOMAIN\".SEQUENCES S WHERE "
       "(S.SCHEMANAME LIKE 'ADMIN') ORDER BY name"},
      {"sequences", kMaxDB76,
       [](MaxQueryTest& t) {
         QString text;
         // Calls the sequence builder directly. Its text differs from the generators entry above,
         // though both read SEQUENCES: the last number comes as CHR(S.LAST_NUMBER) AS SVALUE, and
         // the maximum comes both through CHR and as the plain column.
         QM()->GetSequencesQuery(t.Admin, t.Database.get(), {}, 1, text);
         return text;
       },
       "SELECT S.SCHEMANAME AS contname, S.SEQUENCE_NAME AS name, S.owner, S.comment, "
       "S.CREATEDATE, S.CREATETIME, CHR(S.LAST_NUMBER) AS SVALUE, CHR(S.MAX_VALUE) AS "
       "MAX_VALUE, S.MIN_VALUE, S.MAX_VALUE, S.INCREMENT_BY, S.CYCLE_FLAG, S.ORDER_FLAG, "
       "S.CACHE_SIZE FROM \"DOMAIN\".SEQUENCES S WHERE (S.SCHEMANAME LIKE 'ADMIN') ORDER BY name"},
      {"synonyms 7.6", kMaxDB76,
       [](MaxQueryTest& t) {
         QString text;
         // The schema of the object behind the synonym comes from TABLESCHEMANAME here and from
         // TABLEOWNER in 7.5, both under the alias ObjNameSpace. The join itself compares T.OWNER
         // with S.OWNER in both versions.
         QM()->GetSynonymsQuery(t.Admin, t.Database.get(), {}, 0, text);
         return text;
       },
       "SELECT T.SCHEMANAME AS contname, T.TABLENAME AS name, T.owner, T.comment, T.CREATEDATE, "
       "T.CREATETIME, S.PUBLIC AS IsPublic, S.TABLESCHEMANAME AS ObjNameSpace, S.TABLENAME AS "
       "ObjName FROM \"DOMAIN\".TABLES T  INNER JOIN SYNONYMS S ON T.TABLENAME = S.SYNONYMNAME "
       "and T.OWNER = S.OWNER WHERE (T.SCHEMANAME LIKE 'ADMIN') AND (t.tabletype = 'SYNONYM') "
       "AND (t.type <> 'SYSTEM') ORDER BY name"},
      {"synonyms 7.5", kMaxDB75,
       [](MaxQueryTest& t) {
         QString text;
         QM()->GetSynonymsQuery(t.Admin, t.Database.get(), {}, 0, text);
         return text;
       },
       "SELECT T.OWNER AS contname, T.TABLENAME AS name, T.owner, T.comment, T.CREATEDATE, "
       "T.CREATETIME, S.PUBLIC AS IsPublic, S.TABLEOWNER AS ObjNameSpace, S.TABLENAME AS "
       "ObjName FROM \"DOMAIN\".TABLES T  INNER JOIN SYNONYMS S ON T.TABLENAME = S.SYNONYMNAME "
       "and T.OWNER = S.OWNER WHERE (T.OWNER LIKE 'ADMIN') AND (t.tabletype = 'SYNONYM') AND "
       "(t.type <> 'SYSTEM') ORDER BY name"},
      {"system triggers", kMaxDB76, list(TMetaSystemTrigger::ClassRef(), admin, 1),
       "SELECT ST.SCHEMANAME AS contname, ST.TRIGGERNAME AS name, ST.owner, ST.comment, "
       "ST.CREATEDATE, ST.CREATETIME, ST.DEFINITION FROM \"DOMAIN\".SYSTEMTRIGGERS ST WHERE "
       "(ST.SCHEMANAME LIKE 'ADMIN') ORDER BY name"},
      {"columns of ORDERS 7.6", kMaxDB76, list(TMaxField::ClassRef(), orders, 1),
       "SELECT C.DATATYPE, C.CODETYPE, C.LEN, C.DEC, C.SCHEMANAME AS contcontname, C.TABLENAME "
       "AS contname, C.COLUMNNAME AS name, C.owner, C.createdate, C.createtime, C.comment, "
       "mode, nullable, pos, domainowner, domainname, \"DEFAULT\", defaultfunction, keypos, "
       "alterdate, altertime FROM \"DOMAIN\".COLUMNS C WHERE (C.SCHEMANAME = 'ADMIN') AND "
       "(C.TABLENAME = 'ORDERS') AND (C.TABLETYPE = 'TABLE') ORDER BY C.POS"},
      {"columns of ORDERS 7.5", kMaxDB75, list(TMaxField::ClassRef(), orders, 1),
       "SELECT C.DATATYPE, C.CODETYPE, C.LEN, C.DEC, C.OWNER AS contcontname, C.TABLENAME AS "
       "contname, C.COLUMNNAME AS name, C.owner, C.createdate, C.createtime, C.comment, mode, "
       "nullable, pos, domainowner, domainname, \"DEFAULT\", defaultfunction, keypos, "
       "alterdate, altertime FROM \"DOMAIN\".COLUMNS C WHERE (C.OWNER = 'ADMIN') AND "
       "(C.TABLENAME = 'ORDERS') AND (C.TABLETYPE = 'TABLE') ORDER BY C.POS"},
      {"columns of ORDERS with system objects", kMaxDB76,
       [](MaxQueryTest& t) {
         // Has to be set before the query is built, as it widens the type condition from 'TABLE'
         // alone to 'TABLE' or 'SYSTEM'. It changes the database of this case only as long as the
         // next Build brings one without the setting; the entries that follow expect no system
         // objects.
         t.Database->SetShowSysObjects(true);
         // Asked without details, so this entry also shows the short column list, which ends at
         // domainname and leaves out the default, key and alter columns.
         return ListQuery(TMaxField::ClassRef(), t.Orders, t.Database.get());
       },
       "SELECT C.DATATYPE, C.CODETYPE, C.LEN, C.DEC, C.SCHEMANAME AS contcontname, C.TABLENAME "
       "AS contname, C.COLUMNNAME AS name, C.owner, C.createdate, C.createtime, C.comment, "
       "mode, nullable, pos, domainowner, domainname FROM \"DOMAIN\".COLUMNS C WHERE "
       "(C.SCHEMANAME = 'ADMIN') AND (C.TABLENAME = 'ORDERS') AND (C.TABLETYPE = 'TABLE' OR "
       "(C.TABLETYPE = 'SYSTEM')) ORDER BY C.POS"},
      {"columns of V_ORDERS", kMaxDB76, list(TMaxViewField::ClassRef(), view, 1),
       "SELECT C.DATATYPE, C.CODETYPE, C.LEN, C.DEC, C.SCHEMANAME AS contcontname, C.TABLENAME "
       "AS contname, C.COLUMNNAME AS name, C.owner, C.createdate, C.createtime, C.comment, pos, "
       "domainowner, domainname FROM \"DOMAIN\".COLUMNS C WHERE (C.SCHEMANAME = 'ADMIN') AND "
       "(C.TABLENAME = 'V_ORDERS') AND (C.TABLETYPE = 'VIEW') ORDER BY C.POS"},
      {"indexes 7.6", kMaxDB76, list(TMetaIndex::ClassRef(), orders, 1),
       "SELECT idx.SCHEMANAME AS contcontname, idx.TABLENAME AS contname, idx.INDEXNAME AS "
       "name, idx.owner, idx.createdate, idx.createtime, idx.comment, disabled, TYPE AS "
       "IS_UNIQUE, FILEID, FILESTATE AS Status, INDEX_USED AS Frequency FROM \"DOMAIN\".INDEXES "
       "idx WHERE (idx.SCHEMANAME = 'ADMIN') AND (idx.TABLENAME = 'ORDERS') ORDER BY name"},
      {"indexes 7.5", kMaxDB75, list(TMetaIndex::ClassRef(), orders, 1),
       "SELECT idx.OWNER AS contcontname, idx.TABLENAME AS contname, idx.INDEXNAME AS name, "
       "idx.owner, idx.createdate, idx.createtime, idx.comment, disabled, TYPE AS IS_UNIQUE, "
       "INDEX_USED AS Frequency FROM \"DOMAIN\".INDEXES idx WHERE (idx.OWNER = 'ADMIN') AND "
       "(idx.TABLENAME = 'ORDERS') ORDER BY name"},
      {"foreign keys", kMaxDB76, list(TMetaForeignKey::ClassRef(), orders, 1),
       "SELECT fk.SCHEMANAME AS contcontname, fk.TABLENAME AS contname, fk.FKEYNAME AS name, "
       "fk.owner, fk.createdate, fk.createtime, \"RULE\" AS delete_rule FROM "
       "\"DOMAIN\".FOREIGNKEYS fk WHERE (fk.SCHEMANAME = 'ADMIN') AND (fk.TABLENAME = 'ORDERS') "
       "ORDER BY name"},
      {"checks 7.6", kMaxDB76, list(TMetaCheck::ClassRef(), orders, 1),
       "SELECT CNS.SCHEMANAME AS contcontname, CNS.TABLENAME AS contname, CNS.CONSTRAINTNAME AS "
       "name, CNS.owner, CNS.\"DEFINITION\" AS condition FROM \"DOMAIN\".CONSTRAINTS CNS WHERE "
       "(CNS.SCHEMANAME = 'ADMIN') AND (CNS.TABLENAME = 'ORDERS') ORDER BY name"},
      {"checks 7.7", kMaxDB77, list(TMetaCheck::ClassRef(), orders, 1),
       "SELECT CNS.SCHEMANAME AS contcontname, CNS.TABLENAME AS contname, CNS.CONSTRAINTNAME AS "
       "name, CNS.owner, CNS.\"DEFINITION\" AS condition FROM \"DOMAIN\".CONSTRAINTS CNS WHERE "
       "(CNS.SCHEMANAME = 'ADMIN') AND (CNS.TABLENAME = 'ORDERS') AND (CNS.CONSTRAINTNAME <> "
       "'SYSPRIMARYKEY') ORDER BY name"},
      {"triggers", kMaxDB76, list(TMetaTrigger::ClassRef(), orders, 1),
       "SELECT TR.SCHEMANAME AS contcontname, TR.TABLENAME AS contname, TR.TRIGGERNAME AS name, "
       "TR.owner, TR.createdate, TR.createtime, TR.comment, TR.\"INSERT\", TR.\"UPDATE\", "
       "TR.\"DELETE\", TR.\"DEFINITION\" FROM \"DOMAIN\".TRIGGERS TR WHERE (TR.SCHEMANAME = "
       "'ADMIN') AND (TR.TABLENAME = 'ORDERS') ORDER BY name"},
      {"parameters", kMaxDB76,
       [](MaxQueryTest& t) {
         // Made at render time, because its parent Admin exists only after Build. The procedure
         // lies in a schema, so the query names that schema and also demands SCHEMANAME <> ''; the
         // public function entry further down expects the opposite, SCHEMANAME = ''.
         auto* procedure = t.Make<TMetaProcedure>(t.Admin, QStringLiteral("P_1"));
         return ListQuery(TMetaParameter::ClassRef(), procedure, t.Database.get(), 1);
       },
       "SELECT P.SCHEMANAME AS contcontname, P.DBPROCNAME AS contname, P.PARAMETERNAME AS name, "
       "P.owner, P.\"IN/OUT-TYPE\" AS Scope, P.DATATYPE, P.CODETYPE, P.LEN, P.DEC FROM "
       "\"DOMAIN\".DBPROCPARAMS P WHERE (P.SCHEMANAME = 'ADMIN') AND (P.DBPROCNAME = 'P_1') AND "
       "(P.SCHEMANAME <> '') ORDER BY P.POS"},
      {"index columns", kMaxDB76,
       [](MaxQueryTest& t) {
         // The context lies three levels deep, and all of them must appear as conditions: index
         // IX_1, table ORDERS and schema ADMIN. The index name alone would not say which table's
         // index is meant.
         auto* index = t.Make<TMetaIndex>(t.Orders, QStringLiteral("IX_1"));
         return ListQuery(TMetaIndexPart::ClassRef(), index, t.Database.get());
       },
       "SELECT IC.SCHEMANAME AS contcontcontname, TABLENAME AS contcontname, IC.INDEXNAME AS "
       "contname, IC.COLUMNNAME AS name, IC.owner, SORT FROM \"DOMAIN\".INDEXCOLUMNS IC WHERE "
       "(IC.INDEXNAME = 'IX_1') AND (TABLENAME = 'ORDERS') AND (IC.SCHEMANAME = 'ADMIN') ORDER "
       "BY IC.COLUMNNO"},
      {"foreign key columns 7.5", kMaxDB75,
       [](MaxQueryTest& t) {
         // Run on 7.5 to cover the renamed reference column: REFOWNER is returned as
         // REFSCHEMANAME, so the result keeps one name whatever column the version offers.
         auto* key = t.Make<TMetaForeignKey>(t.Orders, QStringLiteral("FK_1"));
         return ListQuery(TMetaForeignKeyPart::ClassRef(), key, t.Database.get());
       },
       "SELECT FKC.OWNER AS contcontcontname, TABLENAME AS contcontname, FKC.FKEYNAME AS "
       "contname, FKC.COLUMNNAME AS name, FKC.owner, REFOWNER AS REFSCHEMANAME, REFTABLENAME AS "
       "REFTABLENAME, REFCOLUMNNAME AS REFCOLUMNNAME FROM \"DOMAIN\".FOREIGNKEYCOLUMNS FKC "
       "WHERE (FKC.FKEYNAME = 'FK_1') AND (TABLENAME = 'ORDERS') AND (FKC.OWNER = 'ADMIN') "
       "ORDER BY name"},
      {"grants on a table", kMaxDB76,
       [](MaxQueryTest& t) {
         QString text;
         // The builder picks the catalog table by the kind of object: a table leads to
         // TABLEPRIVILEGES, and the schema in the next entry to SCHEMAPRIVILEGES with its own set
         // of columns.
         QM()->GetObjectGrantsQuery(t.Orders, text);
         return text;
       },
       "SELECT grantee, privilege, is_grantable FROM DOMAIN.TABLEPRIVILEGES WHERE (SCHEMANAME = "
       "'ADMIN') AND (tablename = 'ORDERS') ORDER BY grantee"},
      {"grants on a schema 7.6", kMaxDB76,
       [](MaxQueryTest& t) {
         QString text;
         QM()->GetObjectGrantsQuery(t.Admin, text);
         return text;
       },
       "SELECT grantor, grantee, createin, dropin, alterin, grantoption, grantdate, granttime "
       "FROM DOMAIN.SCHEMAPRIVILEGES WHERE (SCHEMANAME = 'ADMIN') ORDER BY grantee"},
      {"grants on a schema 7.5", kMaxDB75,
       [](MaxQueryTest& t) {
         // For a schema on 7.5 there is no query, and the builder has to say so by clearing the
         // text. Starting from "stale" tells a cleared text from one it never touched; starting
         // from an empty string could not.
         QString text = QStringLiteral("stale");
         QM()->GetObjectGrantsQuery(t.Admin, text);
         return text;
       },
       ""},
      {"privileges of a grantee", kMaxDB76,
       [](MaxQueryTest& t) {
         QString text;
         // Goes the other way round from the grants on an object: the grantee is fixed by the
         // condition, and the objects come back as rows, sorted by schema and table.
         QM()->GetGranteePrivilegesQuery(t.Make<TMetaUser>(t.Database.get(), QStringLiteral("CLERK")), text);
         return text;
       },
       "SELECT T.SCHEMANAME AS obj_schema, T.TABLENAME AS obj_name, T.PRIVILEGE, T.IS_GRANTABLE "
       "FROM DOMAIN.TABLEPRIVILEGES T WHERE (T.GRANTEE = 'CLERK') ORDER BY T.SCHEMANAME, "
       "T.TABLENAME"},
      {"schema privileges of a grantee 7.6", kMaxDB76,
       [](MaxQueryTest& t) {
         QString text;
         QM()->GetSchemaPrivilegesQuery(t.Make<TMetaUser>(t.Database.get(), QStringLiteral("CLERK")),
                                        t.Database.get(), text);
         return text;
       },
       "SELECT SP.SCHEMANAME, SP.CREATEIN, SP.DROPIN, SP.ALTERIN, SP.GRANTOPTION, SP.GRANTDATE, "
       "SP.GRANTTIME FROM DOMAIN.SCHEMAPRIVILEGES SP WHERE (SP.GRANTEE = 'CLERK') ORDER BY "
       "SP.SCHEMANAME"},
      {"schema privileges of a grantee 7.5", kMaxDB75,
       [](MaxQueryTest& t) {
         // Like the schema grants on 7.5, this must come back empty, and the preset text proves
         // that it was cleared.
         QString text = QStringLiteral("stale");
         QM()->GetSchemaPrivilegesQuery(t.Make<TMetaUser>(t.Database.get(), QStringLiteral("CLERK")),
                                        t.Database.get(), text);
         return text;
       },
       ""},
      {"views over a table", kMaxDB76,
       [](MaxQueryTest& t) {
         QString text;
         // Asks which views read from ORDERS: the condition is on the TABLE columns of VIEWTABLES
         // and the VIEW columns are returned.
         QM()->GetDependentObjectsQuery(t.Orders, t.Database.get(), text);
         return text;
       },
       "SELECT SCHEMANAME AS VIEWSCHEMA, VIEWNAME AS VIEWNAME FROM \"DOMAIN\".VIEWTABLES WHERE "
       "(TABLESCHEMANAME = 'ADMIN') AND (TABLENAME = 'ORDERS')"},
      {"tables under a view", kMaxDB76,
       [](MaxQueryTest& t) {
         QString text;
         // The reverse of the entry above over the same VIEWTABLES: the condition is on the view,
         // and the tables it reads from are returned. If the two column pairs were swapped, both
         // queries would still parse, so only the exact text tells them apart.
         QM()->GetObjectDependenciesQuery(t.View, t.Database.get(), text);
         return text;
       },
       "SELECT TABLESCHEMANAME AS DATASOURCESCHEMA, TABLENAME AS DATASOURCENAME FROM "
       "\"DOMAIN\".VIEWTABLES WHERE (SCHEMANAME = 'ADMIN') AND (VIEWNAME = 'V_ORDERS')"},
      {"all dependencies 7.6", kMaxDB76,
       [](MaxQueryTest& t) {
         QString text;
         // Takes no object, so the text has no condition and returns both sides of each
         // dependency, the view and its data source, in one row.
         QM()->GetAllDependenciesQuery(t.Database.get(), text);
         return text;
       },
       "SELECT SCHEMANAME AS VIEWSCHEMA, VIEWNAME AS VIEWNAME, TABLESCHEMANAME AS "
       "DATASOURCESCHEMA, TABLENAME AS DATASOURCENAME FROM \"DOMAIN\".VIEWTABLES"},
      {"roles with details", kMaxDB76, list(TMaxRole::ClassRef(), db, 1),
       "SELECT R.ROLE AS name, R.owner, R.CREATEDATE, R.CREATETIME, R.PASSWORD_REQUIRED AS HasPassword, "
       "R.GRANTED AS IsGranted, R.DEFAULTROLE AS IsDefault FROM \"DOMAIN\".ROLES R ORDER BY name"},
      {"public functions with details", kMaxDB76, list(TMaxPublicFunction::ClassRef(), db, 1),
       "SELECT f.functionname AS name, f.owner, f.CREATEDATE, f.CREATETIME, f.sql_support, f.deterministic, "
       "f.definition FROM \"DOMAIN\".FUNCTIONS f WHERE (F.SCHEMANAME = '') ORDER BY name"},
      {"role memberships of a user", kMaxDB76,
       list(TMaxRoleMember::ClassRef(),
            [](MaxQueryTest& t) -> TMetaObject* {
              // The name has mixed case and a space, and must reach the literal unchanged as
              // 'Clerk One'. The entry after this one gives a table as context, which has no role
              // memberships, and expects an empty text.
              return t.Make<TMaxUser>(t.Database.get(), QStringLiteral("Clerk One"));
            }),
       "SELECT \"ROLE\" AS name, GRANTEE AS contname, GRANTOR, CREATEDATE, CREATETIME FROM ROLEPRIVILEGES "
       "WHERE (GRANTEE = 'Clerk One') AND (SCHEMANAME = '')"},
      {"role memberships of a table", kMaxDB76, list(TMaxRoleMember::ClassRef(), orders), ""},
      {"grantees of a role", kMaxDB76,
       list(TMaxGrantedObject::ClassRef(),
            [](MaxQueryTest& t) -> TMetaObject* {
              // The same ROLEPRIVILEGES as for the memberships of a user, read from the other
              // side: name and contname trade their columns, so GRANTEE is now the name and the
              // role is the container.
              return t.Make<TMaxRole>(t.Database.get(), QStringLiteral("R1"));
            }),
       "SELECT GRANTEE AS name, \"ROLE\" AS contname, GRANTOR, CREATEDATE, CREATETIME FROM ROLEPRIVILEGES "
       "WHERE (\"ROLE\" = 'R1') AND (TABLENAME IS NULL)"},
      {"members of a group", kMaxDB76,
       list(TMaxGroupUser::ClassRef(),
            [](MaxQueryTest& t) -> TMetaObject* {
              // With one group as context the sort is by user name only. The next entry passes the
              // database, which turns GROUPNAME = 'G' into GROUPNAME <> '' and puts the group
              // first in the sort.
              return t.Make<TMaxGroup>(t.Database.get(), QStringLiteral("G"));
            }),
       "SELECT GROUPNAME AS contname, USERNAME AS name FROM USERS WHERE (GROUPNAME = 'G') AND (USERNAME <> "
       "'') "
       "ORDER BY USERNAME"},
      {"members of every group", kMaxDB76, list(TMaxGroupUser::ClassRef(), db),
       "SELECT GROUPNAME AS contname, USERNAME AS name FROM USERS WHERE (GROUPNAME <> '') AND (USERNAME <> "
       "'') "
       "ORDER BY GROUPNAME, USERNAME"},
      {"parameters of a public function", kMaxDB76,
       list(
           TMetaParameter::ClassRef(),
           [](MaxQueryTest& t) -> TMetaObject* {
             // Made directly on the database, as a public function belongs to no schema. The query
             // therefore has just the function's name to go by, and SCHEMANAME = '' keeps out
             // routines of the same name that lie in a schema.
             return t.Make<TMaxPublicFunction>(t.Database.get(), QStringLiteral("PF"));
           },
           1),
       "SELECT P.SCHEMANAME AS contcontname, P.DBPROCNAME AS contname, P.PARAMETERNAME AS name, P.owner, "
       "P.\"IN/OUT-TYPE\" AS Scope, P.DATATYPE, P.CODETYPE, P.LEN, P.DEC FROM \"DOMAIN\".DBPROCPARAMS P "
       "WHERE "
       "(P.DBPROCNAME = 'PF') AND (P.SCHEMANAME = '') ORDER BY P.POS"},
      {"all dependencies 7.5", kMaxDB75,
       [](MaxQueryTest& t) {
         // The 7.5 branch has no query for all dependencies; "stale" must be gone afterwards.
         QString text = QStringLiteral("stale");
         QM()->GetAllDependenciesQuery(t.Database.get(), text);
         return text;
       },
       ""},
  };
  // The texts the common grammar does not take, with the construct that stops each: none (every
  // query above parses; a query that stops parsing fails here).
  const std::map<std::string, const char*> grammarExceptions = {};
  for (const Case& c : cases) {
    // Must come before render, which reads the database and the objects made here. It runs for
    // each case, even when the version stays the same, so nothing an entry changed or added is
    // relied on by the next.
    Build(c.version);
    const QString text = c.render(*this);
    // EXPECT and not ASSERT, so one wrong text does not hide the results of the cases after it.
    EXPECT_EQ(text, c.expected) << c.what;
    // An empty text is no statement to parse. It has already been compared above, so an entry that
    // should have given a query has failed by now.
    if (text.isEmpty()) continue;
    const bool parses = ParsesWithCommonGrammar(text);
    const bool excepted = grammarExceptions.count(c.what) != 0;
    // Works in both directions: a query outside the list must parse, and a listed one must not. An
    // exception that has become needless therefore fails too and has to be removed. With the list
    // empty, excepted is false throughout and each text that gets here has to parse.
    EXPECT_EQ(parses, !excepted) << c.what << ": " << text.toStdString();
  }
}
