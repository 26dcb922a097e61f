// The catalog queries of users, groups, tablespaces, settings, processes, languages and casts, and
// of the checks, triggers and rules of tables and domains: the texts the server receives for 9.0,
// 10 and 15, their level filters, and the 15 texts run on the loopback test server.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "DBAPgSQLQueryManager.h"
#include "PgOperators.h"
#include "PgScratchSchema.h"

namespace {

// The kinds tie the parts together: a golden row carries one next to its server versions and
// expected text, and Compose turns it into the call of one query method. A new value needs a case
// there too, or its text stays empty.
enum TKind {
  kUsers,
  kGroups,
  kTableSpaces,
  kVariables,
  kProcesses,
  kLanguages,
  kCasts,
  kChecks,
  kTriggers,
  kRules
};

// Asks the query manager for one catalog statement without running it. The object sets the level
// of the listing: the database itself lists everything, a schema or table narrows the rows to its
// own, and a single cast, check or rule selects just that one. The database is passed separately
// so that an object of any level is paired with the server version and settings the text depends
// on.
QString Compose(TKind kind, TMetaObject* object, TPgDatabase* database, int flags,
                TVGObjectClass parentClass = TVGObjectClass()) {
  // The query methods are called through the class reference, so no manager object is made or
  // owned here.
  const auto m = TPgQueryManager::ClassRef();
  // Starts out null. A query method that writes nothing therefore yields a text equal to
  // QString(), which the tests use to recognise a listing that does not apply.
  QString text;
  // There is no default branch: a kind without a case falls through to the return with the text
  // still empty, and a comparison with its golden then fails.
  switch (kind) {
    case kUsers:
      m->GetUsersQuery(object, database, parentClass, flags, text);
      break;
    case kGroups:
      m->GetGroupsQuery(object, database, parentClass, flags, text);
      break;
    case kTableSpaces:
      m->GetTableSpacesQuery(object, database, parentClass, flags, text);
      break;
    case kVariables:
      m->GetVariablesQuery(object, database, parentClass, flags, text);
      break;
    case kProcesses:
      m->GetProcessesQuery(object, database, parentClass, flags, text);
      break;
    case kLanguages:
      m->GetLanguagesQuery(object, database, parentClass, flags, text);
      break;
    case kCasts:
      m->GetCastsQuery(object, database, parentClass, flags, text);
      break;
    case kChecks:
      m->GetChecksQuery(object, database, parentClass, flags, text);
      break;
    case kTriggers:
      m->GetTriggersQuery(object, database, parentClass, flags, text);
      break;
    case kRules:
      m->GetRulesQuery(object, database, parentClass, flags, text);
      break;
  }
  return text;
}

using TGolden = TPgGolden<TKind>;

// The listing of every kind for the whole database with all properties (flags 1), system objects
// hidden (last system OID 13000).
const TGolden Goldens[] = {
    {kUsers,
     {{9, 0}},
     "SELECT usename AS name, usesysid AS system_id, usesuper AS is_super, usecreatedb AS can_create_datab"
     "ase, usecatupd AS can_update_catalog, valuntil AS valid_until, useconfig AS configuration FROM pg_us"
     "er ORDER BY usename"},
    {kUsers,
     {{10, 0}, {15, 0}},
     "SELECT usename AS name, usesysid AS system_id, usesuper AS is_super, usecreatedb AS can_create_datab"
     "ase, false AS can_update_catalog, valuntil AS valid_until, useconfig AS configuration FROM pg_user O"
     "RDER BY usename"},
    {kGroups,
     {{9, 0}, {10, 0}, {15, 0}},
     "SELECT groname AS name, grosysid, grolist FROM pg_group ORDER BY groname"},
    {kTableSpaces,
     {{9, 0}},
     "SELECT s.oid AS oid, s.spcname AS name, pg_get_userbyid(s.spcowner) AS owner, shobj_description(oid,"
     " 'pg_tablespace') AS comment, s.spclocation FROM pg_tablespace s ORDER BY s.spcname"},
    {kTableSpaces,
     {{10, 0}, {15, 0}},
     "SELECT s.oid AS oid, s.spcname AS name, pg_get_userbyid(s.spcowner) AS owner, shobj_description(oid,"
     " 'pg_tablespace') AS comment, pg_tablespace_location(s.oid) AS spclocation FROM pg_tablespace s ORDE"
     "R BY s.spcname"},
    {kVariables,
     {{9, 0}, {10, 0}, {15, 0}},
     "SELECT name, setting, vartype, min_val, max_val, category, short_desc FROM pg_settings WHERE (contex"
     "t in ('user', 'superuser')) ORDER BY name"},
    {kProcesses,
     {{9, 0}},
     "SELECT procpid AS P_PROCESSID, procpid AS oid, procpid || ' (' || datname || ', ' || usename || ')' "
     "AS name, usename AS P_USERNAME, datname AS P_DATABASE_NAME, client_addr AS P_CLIENTHOST, backend_sta"
     "rt AS P_CONNECTTIME, application_name AS application_name, current_query AS P_SQLTEXT, query_start A"
     "S query_start FROM pg_stat_activity"},
    {kProcesses,
     {{10, 0}, {15, 0}},
     "SELECT pid AS P_PROCESSID, pid AS oid, pid || ' (' || datname || ', ' || usename || ')' AS name, use"
     "name AS P_USERNAME, datname AS P_DATABASE_NAME, client_addr AS P_CLIENTHOST, backend_start AS P_CONN"
     "ECTTIME, application_name AS application_name, query AS P_SQLTEXT, query_start AS query_start FROM p"
     "g_stat_activity"},
    {kLanguages,
     {{9, 0}, {10, 0}, {15, 0}},
     "SELECT l.oid AS oid, l.lanname AS name, obj_description(l.oid, 'pg_language') AS description, l.lani"
     "spl, l.lanpltrusted, l.lanplcallfoid, p.proname, pn.nspname AS hnsp, v.proname AS validator, vn.nspn"
     "ame AS vnsp FROM pg_language l  LEFT OUTER JOIN pg_proc p ON l.lanplcallfoid = p.oid LEFT OUTER JOIN"
     " pg_namespace pn ON p.pronamespace = pn.oid LEFT OUTER JOIN pg_proc v ON l.lanvalidator = v.oid LEFT"
     " OUTER JOIN pg_namespace vn ON v.pronamespace = vn.oid ORDER BY lanname"},
    {kCasts,
     {{9, 0}, {10, 0}, {15, 0}},
     "SELECT ca.oid, (case when ns.nspname = 'pg_catalog' then '' else ns.nspname || '.' end || st.typname"
     " || ' -> ' || case when nt.nspname = 'pg_catalog' then '' else nt.nspname || '.' end || tt.typname )"
     " as name, description, st.typname AS srctyp, ns.nspname AS srcnspname, tt.typname AS trgtyp, nt.nspn"
     "ame AS trgnspname, proname, ca.castcontext, np.nspname AS pronspname, ca.castmethod FROM pg_cast ca "
     " INNER JOIN pg_type st ON st.oid = castsource INNER JOIN pg_namespace ns ON ns.oid = st.typnamespace"
     " INNER JOIN pg_type tt ON tt.oid = casttarget INNER JOIN pg_namespace nt ON nt.oid = tt.typnamespace"
     " LEFT OUTER JOIN pg_description ds ON ds.objoid = ca.oid AND ds.objsubid = 0 LEFT OUTER JOIN pg_proc"
     " pr ON pr.oid = castfunc LEFT OUTER JOIN pg_namespace np ON np.oid = pr.pronamespace WHERE (ca.oid >"
     " 13000) ORDER BY st.typname, tt.typname"},
    {kChecks,
     {{9, 0}},
     "SELECT ch.oid AS oid, conname AS name, consrc AS def, ds.description, t.relnamespace AS ContContOID,"
     " t.relname AS ContName, t.oid AS ContOID FROM pg_constraint ch INNER JOIN pg_class t ON ch.conrelid "
     "= t.oid LEFT OUTER JOIN pg_description ds ON ds.objoid = ch.oid WHERE ch.contype = 'c' AND ch.conisl"
     "ocal ORDER BY t.relnamespace, t.relname, ch.conname"},
    {kChecks,
     {{10, 0}},
     "SELECT ch.oid AS oid, conname AS name, consrc AS def, ds.description, ch.convalidated AS validated, "
     "t.relnamespace AS ContContOID,"
     " t.relname AS ContName, t.oid AS ContOID FROM pg_constraint ch INNER JOIN pg_class t ON ch.conrelid "
     "= t.oid LEFT OUTER JOIN pg_description ds ON ds.objoid = ch.oid WHERE ch.contype = 'c' AND ch.conisl"
     "ocal ORDER BY t.relnamespace, t.relname, ch.conname"},
    {kChecks,
     {{15, 0}},
     "SELECT ch.oid AS oid, conname AS name, pg_get_expr(ch.conbin, ch.conrelid) AS def, ds.description, c"
     "h.convalidated AS validated, t.relnamespace AS ContContOID, t.relname AS ContName, t.oid AS ContOID "
     "FROM pg_constraint ch INNER JO"
     "IN pg_class t ON ch.conrelid = t.oid LEFT OUTER JOIN pg_description ds ON ds.objoid = ch.oid WHERE c"
     "h.contype = 'c' AND ch.conislocal ORDER BY t.relnamespace, t.relname, ch.conname"},
    {kTriggers,
     {{9, 0}},
     "SELECT t.oid, t.tgname AS name, c.relname AS ContName, c.oid AS ContOID, c.relnamespace AS ContContO"
     "ID, ds.description, t.tgenabled, t.tgtype, t.tgdeferrable, t.tginitdeferred, t.tgnargs, t.tgargs, p."
     "proname, pn.nspname AS procnsp, p.prosrc AS procbody, pg_get_triggerdef(t.oid) AS triggerdef"
     ", t.tgconstraint <> 0 AS is_constraint, ARRAY(SELECT a.attname"
     " FROM pg_attribute a WHERE a.attrelid = t.tgrelid AND a.attnum = ANY (t.tgattr) AND NOT a.attisdropp"
     "ed ORDER BY a.attnum) AS update_columns FROM pg_trigger t INNER JOIN pg_class c ON t.tgrelid = c.oid"
     " LEFT OUTER JOIN pg_description ds ON ds.objoid = t.oid LEFT OUTER JOIN pg_proc p ON t.tgfoid = p.oi"
     "d LEFT OUTER JOIN pg_namespace pn ON pn.oid = p.pronamespace WHERE (t.tgisinternal = 'f') AND (t.oid"
     " > 13000) ORDER BY c.relnamespace, c.relname, t.tgname"},
    {kTriggers,
     {{10, 0}},
     "SELECT t.oid, t.tgname AS name, c.relname AS ContName, c.oid AS ContOID, c.relnamespace AS ContContO"
     "ID, ds.description, t.tgenabled, t.tgtype, t.tgdeferrable, t.tginitdeferred, t.tgnargs, t.tgargs, p."
     "proname, pn.nspname AS procnsp, p.prosrc AS procbody, pg_get_triggerdef(t.oid) AS triggerdef"
     ", t.tgconstraint <> 0 AS is_constraint, t.tgoldtable, t.tgnewt"
     "able, ARRAY(SELECT a.attname FROM pg_attribute a WHERE a.attrelid = t.tgrelid AND a.attnum = ANY (t."
     "tgattr) AND NOT a.attisdropped ORDER BY a.attnum) AS update_columns FROM pg_trigger t INNER JOIN pg_"
     "class c ON t.tgrelid = c.oid LEFT OUTER JOIN pg_description ds ON ds.objoid = t.oid LEFT OUTER JOIN "
     "pg_proc p ON t.tgfoid = p.oid LEFT OUTER JOIN pg_namespace pn ON pn.oid = p.pronamespace WHERE (t.tg"
     "isinternal = 'f') AND (t.oid > 13000) ORDER BY c.relnamespace, c.relname, t.tgname"},
    {kTriggers,
     {{15, 0}},
     "SELECT t.oid, t.tgname AS name, c.relname AS ContName, c.oid AS ContOID, c.relnamespace AS ContContO"
     "ID, ds.description, t.tgenabled, t.tgtype, t.tgdeferrable, t.tginitdeferred, t.tgnargs, t.tgargs, p."
     "proname, pn.nspname AS procnsp, p.prosrc AS procbody, pg_get_triggerdef(t.oid) AS triggerdef"
     ", t.tgconstraint <> 0 AS is_constraint, t.tgoldtable, t.tgnewta"
     "ble, ARRAY(SELECT a.attname FROM pg_attribute a WHERE a.attrelid = t.tgrelid AND a.attnum = ANY (t.t"
     "gattr) AND NOT a.attisdropped ORDER BY a.attnum) AS update_columns FROM pg_trigger t INNER JOIN pg_c"
     "lass c ON t.tgrelid = c.oid LEFT OUTER JOIN pg_description ds ON ds.objoid = t.oid LEFT OUTER JOIN p"
     "g_proc p ON t.tgfoid = p.oid LEFT OUTER JOIN pg_namespace pn ON pn.oid = p.pronamespace WHERE (t.tgi"
     "sinternal = 'f') AND (t.oid > 13000) ORDER BY c.relnamespace, c.relname, t.tgname"},
    {kRules,
     {{9, 0}, {10, 0}, {15, 0}},
     "SELECT r.oid AS oid, r.rulename AS name, c.oid AS contoid, c.relname AS contname, c.relnamespace AS "
     "contcontoid, obj_description(r.oid, 'pg_rewrite') AS description, r.ev_type, r.is_instead, pg_get_ru"
     "ledef(r.oid) AS def FROM pg_rewrite r  INNER JOIN pg_class c ON r.ev_class = c.oid WHERE (c.relkind "
     "= 'r') AND (r.oid > 13000) ORDER BY c.relnamespace, c.relname, r.rulename"},
};

class PgServerObjectQueries : public ::testing::Test {
 protected:
  // A member of the fixture rather than a local of a test: GoogleTest builds a new fixture for
  // each test, so this is constructed before the body runs and destroyed after the body's own
  // trees and objects are gone.
  TPgKindScope Kind;
};

// The database is handed over both as the object and as the database, and the parent class keeps
// its default, so the texts are whole-database listings. One golden may name several versions, as
// the groups text does for 9.0, 10 and 15; a change made for one of them then has to split the
// row.
TEST_F(PgServerObjectQueries, DatabaseListingsByServerVersion) {
  ExpectPgGoldens(Goldens, [](TKind kind, TPgDatabase* db) { return Compose(kind, db, db, rfRows); });
}

// Walks from the database down to single objects and checks how the condition changes with the
// level, mostly on a 15 tree, and then looks at fragments of the texts for 9.1, 8.0 and 8.4.
TEST_F(PgServerObjectQueries, LevelFiltersAndOlderServers) {
  // The numbers in the expected filters come from this tree: schema 16400, table 16500, view 16600
  // and last system OID 13000. A change to any of them there changes the expectations here.
  TPgMetaTree tree(15, 0);
  TPgDatabase* db = tree.Database.get();
  // Cuts at the first " WHERE ", keeping the leading space; without one, indexOf gives -1 and mid
  // returns the whole text, so a lost filter shows up in full. The trigger columns read with
  // rfRows contain a subquery with its own WHERE, which would be cut at instead, so the trigger
  // filter below is checked with rfList.
  const auto where = [](const QString& text) { return text.mid(text.indexOf(QLatin1String(" WHERE "))); };
  // Settings of a role or a database come from their configuration arrays.
  EXPECT_EQ(Compose(kVariables, db, db, rfRows, TMetaUser::ClassRef()), QString());
  // The object and flags are those of the golden variables listing; only the parent class differs,
  // and it alone turns the listing into an empty text.
  EXPECT_EQ(Compose(kVariables, db, db, rfRows, TPgDatabase::ClassRef()), QString());
  TOwned<TMetaVariable> setting = MakeOwned<TMetaVariable>(db);
  setting->SetObjectName(QStringLiteral("Work_Mem"));
  // The name is lowered on both sides: Work_Mem becomes the literal 'work_mem' and is compared
  // with lower(name). The context condition stays in front, and the ordering is gone because one
  // setting is read.
  EXPECT_EQ(where(Compose(kVariables, setting.get(), db, rfList)),
            QStringLiteral(" WHERE (context in ('user', 'superuser')) AND (lower(name) = 'work_mem')"));
  TOwned<TMetaUser> user = MakeOwned<TMetaUser>(db);
  user->SetObjectName(QStringLiteral("O'Hara"));
  // The apostrophe is doubled for the SQL literal, so O'Hara arrives as 'O''Hara'. Unlike a
  // setting, a user name keeps its case, since role names are case-sensitive in the catalog.
  EXPECT_EQ(where(Compose(kUsers, user.get(), db, rfList)), QStringLiteral(" WHERE (usename = 'O''Hara')"));
  TOwned<TMetaCast> cast = MakeOwned<TMetaCast>(db);
  // 12 lies below the last system OID 13000 on purpose: the OID condition replaces the "ca.oid >
  // 13000" of the listing, so a built-in cast can still be read by itself.
  cast->SetOID(12);
  EXPECT_EQ(where(Compose(kCasts, cast.get(), db, rfList)), QStringLiteral(" WHERE (ca.oid = 12)"));
  // A cast just created (no OID yet) is read by its two types, not as every cast of the database.
  TOwned<TPgCast> created = MakeOwned<TPgCast>(db);
  created->GetSourceType()->SetObjectName(QStringLiteral("integer"));
  // This name needs two layers of quoting. Its capitals call for an identifier in double quotes,
  // "O'Mood", as regtype would otherwise fold it to lower case; placing that in a literal then
  // doubles the apostrophe. The plain name integer stays unquoted, because "integer" in double
  // quotes would not be resolved as the SQL type name.
  created->GetTargetType()->SetObjectName(QStringLiteral("O'Mood"));
  EXPECT_EQ(where(Compose(kCasts, created.get(), db, rfRows)),
            QStringLiteral(
                " WHERE (ca.castsource = 'integer'::regtype AND ca.casttarget = '\"O''Mood\"'::regtype)"));

  // The checks of domains come from pg_type by contypid.
  EXPECT_EQ(
      where(Compose(kChecks, tree.Schema, db, rfList, TMetaDomain::ClassRef())),
      QStringLiteral(" WHERE ch.contype = 'c' AND t.typnamespace = 16400 ORDER BY t.typname, ch.conname"));
  // The helper above drops everything before the WHERE, so the join is checked separately. It
  // matters because the filter's alias t must stand for pg_type here, while for table checks it
  // stands for pg_class.
  EXPECT_TRUE(Compose(kChecks, tree.Schema, db, rfList, TMetaDomain::ClassRef())
                  .contains(QLatin1String("INNER JOIN pg_type t ON ch.contypid = t.oid")));
  TOwned<TMetaCheck> check = MakeOwned<TMetaCheck>(tree.Table.get());
  check->SetObjectName(QStringLiteral("Positive"));
  // Without an OID the check is found by its parent table's OID and its exact name. The name alone
  // would not do, as tables of one database may have checks with equal names.
  EXPECT_EQ(where(Compose(kChecks, check.get(), db, rfList)),
            QStringLiteral(
                " WHERE ch.contype = 'c' AND ch.conislocal AND t.oid = 16500 AND ch.conname = 'Positive'"));
  // At table level the OID of the table takes the place of the system OID bound, and the order
  // shrinks to the trigger name because all rows share one table.
  EXPECT_EQ(where(Compose(kTriggers, tree.Table.get(), db, rfList)),
            QStringLiteral(" WHERE (t.tgisinternal = 'f') AND (c.oid = 16500) ORDER BY t.tgname"));
  // The rule's parent is a view, which switches relkind from 'r' to 'v'; the rule has no OID yet,
  // so it is matched by the parent's OID and its own name.
  TOwned<TMetaRule> rule = MakeOwned<TMetaRule>(tree.View.get());
  rule->SetObjectName(QStringLiteral("Keep"));
  EXPECT_EQ(where(Compose(kRules, rule.get(), db, rfList)),
            QStringLiteral(" WHERE (c.relkind = 'v') AND (c.oid = 16600) AND (r.rulename = 'Keep')"));
  // Once the OID is known it replaces both the parent and the name condition, so the same object
  // gives a different filter from here on. The relkind condition stays.
  rule->SetOID(18000);
  EXPECT_EQ(where(Compose(kRules, rule.get(), db, rfList)),
            QStringLiteral(" WHERE (c.relkind = 'v') AND (r.oid = 18000)"));
  // A schema lists the rules of its tables, not of its views, and keeps the system OID bound. The
  // order drops relnamespace, which is the same for every row.
  EXPECT_EQ(
      where(Compose(kRules, tree.Schema, db, rfList)),
      QStringLiteral(" WHERE (c.relkind = 'r') AND (c.relnamespace = 16400) AND (r.oid > 13000) ORDER BY "
                     "c.relname, r.rulename"));

  // 9.1 names the process id procpid; 8.0 has no client address or start time; 8.4 no trigger
  // conditions and internal triggers marked as constraints.
  TPgMetaTree v91(9, 1);
  // The goldens cover 9.0 and 10 but not the change between them; 9.1 is the last release before
  // pg_stat_activity renamed the column to pid.
  EXPECT_TRUE(Compose(kProcesses, v91.Database.get(), v91.Database.get(), rfRows)
                  .startsWith(QLatin1String("SELECT procpid AS P_PROCESSID")));
  TPgMetaTree v80(8, 0);
  // With rfList the FROM follows application_name directly, so the statement text and query start
  // are left out. The missing columns are replaced by constants under the same aliases, which
  // keeps the shape of the result equal across versions.
  const QString processes80 = Compose(kProcesses, v80.Database.get(), v80.Database.get(), rfList);
  EXPECT_TRUE(
      processes80.contains(QLatin1String("'N/A'::text AS P_CLIENTHOST, 'N/A'::text AS P_CONNECTTIME, '' AS "
                                         "application_name FROM")));
  TPgMetaTree v84(8, 4);
  // Asked with rfRows, the flag under which the 9.0 golden does contain triggerdef, so its absence
  // here is due to the version and not to the reduced column list.
  const QString triggers84 = Compose(kTriggers, v84.Database.get(), v84.Database.get(), rfRows);
  EXPECT_FALSE(triggers84.contains(QLatin1String("triggerdef")));
  EXPECT_TRUE(triggers84.contains(QLatin1String("(t.tgisconstraint = 'f')")));
}

// The 15 texts on the test server, on a scratch schema with a table that has a check, a trigger
// and a rule, and a domain with a check.
class PgServerObjectsOnServer : public PgScratchSchemaTest {
 protected:
  // The skip returns from SetUp before Open, so Database stays null. GoogleTest then leaves out
  // the test body but still calls TearDown, which returns early on the null Database.
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    // The name given here must match the one written throughout the script: Open drops a leftover
    // schema and looks up the OID by it, and TearDown drops it again. Within the script the
    // function precedes the trigger and the log table precedes the rule, as each refers to the
    // earlier object. The quoted "Id_Small" keeps its capitals in the catalog.
    Open(QStringLiteral("pg3_b"),
         QStringLiteral(
             "CREATE SCHEMA pg3_b;"
             "CREATE DOMAIN pg3_b.positive AS integer CONSTRAINT positive_check CHECK (VALUE > 0);"
             "CREATE TABLE pg3_b.items (id integer CONSTRAINT \"Id_Small\" CHECK (id < 100), amount integer);"
             "CREATE TABLE pg3_b.log (id integer);"
             "CREATE FUNCTION pg3_b.touch() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NEW; END';"
             "CREATE TRIGGER items_touch BEFORE UPDATE ON pg3_b.items FOR EACH ROW WHEN (NEW.amount > 5) "
             "EXECUTE PROCEDURE pg3_b.touch();"
             "CREATE RULE items_log AS ON INSERT TO pg3_b.items DO ALSO INSERT INTO pg3_b.log VALUES "
             "(NEW.id);"));
  }
};

// Composes each text for the connected database and runs it through Rows, which joins the named
// columns with "|". Schema-level results are compared exactly, because the script fixes their
// content; server-wide listings are only searched for a known row, as the rest depends on the
// server.
TEST_F(PgServerObjectsOnServer, EveryKindReadsItsObjects) {
  TPgDatabase* db = Database.get();
  // The check texts come from the server's deparsed trees.
  EXPECT_EQ(Rows(Compose(kChecks, Schema, db, rfRows), {"name", "def", "ContName"}),
            QStringList({"Id_Small|(id < 100)|items"}));
  // The same schema object now lists domain checks, only because of the parent class. The domain's
  // name arrives under the alias ContName, as a table's does, so a reader needs no second set of
  // columns.
  EXPECT_EQ(Rows(Compose(kChecks, Schema, db, rfRows, TMetaDomain::ClassRef()), {"name", "def", "ContName"}),
            QStringList({"positive_check|(VALUE > 0)|positive"}));
  // The definition the trigger reads its condition from.
  EXPECT_EQ(
      Rows(Compose(kTriggers, Schema, db, rfRows), {"name", "proname", "triggerdef"}),
      QStringList({"items_touch|touch|CREATE TRIGGER items_touch BEFORE UPDATE ON pg3_b.items FOR EACH ROW "
                   "WHEN ((new.amount > 5)) EXECUTE FUNCTION pg3_b.touch()"}));
  // An ev_type of 3 is PostgreSQL's code for INSERT, the event the script declares the rule on.
  EXPECT_EQ(Rows(Compose(kRules, Schema, db, rfRows), {"name", "contname", "ev_type"}),
            QStringList({"items_log|items|3"}));

  TOwned<TMetaVariable> setting = MakeOwned<TMetaVariable>(db);
  // Written in capitals although the server reports work_mem: the row is found only because the
  // filter lowers the name.
  setting->SetObjectName(QStringLiteral("WORK_MEM"));
  EXPECT_EQ(Rows(Compose(kVariables, setting.get(), db, rfRows), {"name", "vartype", "category"}),
            QStringList({"work_mem|integer|Resource Usage / Memory"}));
  // If the variable is unset this is an empty string, which no row of the listing equals, so the
  // check below fails rather than passing unnoticed.
  const QString user = qEnvironmentVariable("DB2PCP_TEST_PG_USER");
  EXPECT_TRUE(Rows(Compose(kUsers, db, db, rfRows), {"name"}).contains(user));
  EXPECT_TRUE(Rows(Compose(kTableSpaces, db, db, rfRows), {"name"}).contains(QStringLiteral("pg_default")));
  EXPECT_TRUE(Rows(Compose(kLanguages, db, db, rfRows), {"name", "validator"})
                  .contains(QStringLiteral("plpgsql|plpgsql_validator")));
  // Our own session is among the processes.
  const QString pid = Value(QStringLiteral("SELECT pg_backend_pid()"));
  // The id was read by Value over the host of the same Database that runs this listing, so the
  // session is still open and has its row in pg_stat_activity.
  EXPECT_TRUE(Rows(Compose(kProcesses, db, db, rfRows), {"P_PROCESSID"}).contains(pid));
  // Casts and groups of a fresh cluster: the listings run, system casts included on request.
  Database->SetShowSysObjects(true);
  // The name has no schema prefixes because both types live in pg_catalog, for which the query
  // puts an empty string. This has to follow the switch to system objects, as the cast is built in
  // and the OID bound would otherwise hide it.
  EXPECT_TRUE(Rows(Compose(kCasts, db, db, rfRows), {"name"}).contains(QStringLiteral("int4 -> int8")));
  // The rows are discarded because the groups present depend on the cluster; the call just sends
  // the statement and reads the name column of whatever comes back.
  Rows(Compose(kGroups, db, db, rfRows), {"name"});
}

}  // namespace
