// The catalog queries of routines, domains, aggregates, sequences, operators and types: the texts
// the server receives for 9.0, 10 and 15, their level filters, and the 15 texts run on the
// loopback test server against a scratch schema that holds one object of each kind.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "DBAPgSQLQueryManager.h"
#include "PgScratchSchema.h"

namespace {

// The kind picks the query in Compose and is the key of each golden text. It has no printer of its
// own, so a failure message shows its number, from 0 for functions to 5 for types.
enum TKind { kFunctions, kDomains, kAggregates, kSequences, kOperators, kTypes };

// One entry point for the six query builders, so that tables and loops can work by kind. The
// object sets the level of the listing: the database itself gives everything, a schema gives its
// own objects, and a single function, sequence or domain gives a query that re-reads that one. The
// database is passed separately and may be null, in which case the text stays empty. The flags go
// through unchanged.
QString Compose(TKind kind, TMetaObject* object, TPgDatabase* database, int flags) {
  const auto m = TPgQueryManager::ClassRef();
  QString text;
  switch (kind) {
    case kFunctions:
      m->GetFunctionsQuery(object, database, {}, flags, text);
      break;
    case kDomains:
      m->GetDomainsQuery(object, database, {}, flags, text);
      break;
    case kAggregates:
      m->GetAggregatesQuery(object, database, {}, flags, text);
      break;
    case kSequences:
      // Sequences go by the name of generators in the query manager and in the metadata classes,
      // so this is the builder behind kSequences.
      m->GetGeneratorsQuery(object, database, {}, flags, text);
      break;
    case kOperators:
      m->GetOperatorsQuery(object, database, {}, flags, text);
      break;
    case kTypes:
      m->GetTypesQuery(object, database, {}, flags, text);
      break;
  }
  return text;
}

using TGolden = TPgGolden<TKind>;

// The listing of every kind for the whole database with all properties (flags 1), system objects
// hidden (last system OID 13000).
const TGolden Goldens[] = {
    {kFunctions,
     {{9, 0}},
     "SELECT p.oid AS oid, p.proname AS name, p.pronamespace AS contoid, pg_get_userbyid(p.proowner) AS ow"
     "ner, obj_description(p.oid, 'pg_proc') AS description, p.prorettype AS rettype, p.proretset AS prore"
     "tset, p.proargtypes AS args, p.proisagg AS is_aggregate_function, l.lanname AS lang, p.proargnames A"
     "S argnames, p.proallargtypes AS allargs, p.proargmodes AS argmodes, p.proiswindow AS is_window_funct"
     "ion, pg_get_expr(proargdefaults, 'pg_catalog.pg_class'::regclass) AS argdefaults, p.pronargdefaults "
     "AS nargdefaults, p.proisstrict AS strict, p.prosrc AS src, p.probin AS bin, p.prosecdef AS prosecdef"
     ", p.provolatile AS volatility, p.proconfig AS proconfig, p.procost AS execution_cost, p.prorows AS e"
     "stimated_rows_returned FROM pg_proc p  INNER JOIN pg_language l /* Joining with pg_language to retri"
     "eve language name */ ON (p.prolang = l.oid) WHERE (p.oid > 13000) ORDER BY contoid, p.proname"},
    {kFunctions,
     {{10, 0}},
     "SELECT p.oid AS oid, p.proname AS name, p.pronamespace AS contoid, pg_get_userbyid(p.proowner) AS ow"
     "ner, obj_description(p.oid, 'pg_proc') AS description, p.prorettype AS rettype, p.proretset AS prore"
     "tset, p.proargtypes AS args, p.proisagg AS is_aggregate_function, l.lanname AS lang, p.proargnames A"
     "S argnames, p.proallargtypes AS allargs, p.proargmodes AS argmodes, p.proiswindow AS is_window_funct"
     "ion, pg_get_expr(proargdefaults, 'pg_catalog.pg_class'::regclass) AS argdefaults, p.pronargdefaults "
     "AS nargdefaults, p.proisstrict AS strict, p.prosrc AS src, p.probin AS bin, p.prosecdef AS prosecdef"
     ", p.provolatile AS volatility, p.proleakproof AS leakproof, p.proparallel AS parallel, p.proconfig A"
     "S proconfig, p.procost AS execution_cost, p.prorows AS estimated_rows_returned FROM pg_proc p  INNER"
     " JOIN pg_language l /* Joining with pg_language to retrieve language name */ ON (p.prolang = l.oid) "
     "WHERE (p.oid > 13000) ORDER BY contoid, p.proname"},
    {kFunctions,
     {{15, 0}},
     "SELECT p.oid AS oid, p.proname AS name, p.pronamespace AS contoid, pg_get_userbyid(p.proowner) AS ow"
     "ner, obj_description(p.oid, 'pg_proc') AS description, p.prorettype AS rettype, p.proretset AS prore"
     "tset, p.proargtypes AS args, p.prokind = 'a' AS is_aggregate_function, l.lanname AS lang, p.proargna"
     "mes AS argnames, p.proallargtypes AS allargs, p.proargmodes AS argmodes, p.prokind = 'w' AS is_windo"
     "w_function, pg_get_expr(proargdefaults, 'pg_catalog.pg_class'::regclass) AS argdefaults, p.pronargde"
     "faults AS nargdefaults, p.proisstrict AS strict, p.prosrc AS src, p.probin AS bin, p.prosecdef AS pr"
     "osecdef, p.provolatile AS volatility, p.proleakproof AS leakproof, p.proparallel AS parallel, p.proc"
     "onfig AS proconfig, p.procost AS execution_cost, p.prorows AS estimated_rows_returned FROM pg_proc p"
     "  INNER JOIN pg_language l /* Joining with pg_language to retrieve language name */ ON (p.prolang = "
     "l.oid) WHERE (p.oid > 13000) AND (p.prokind <> 'p') ORDER BY contoid, p.proname"},
    {kDomains,
     {{9, 0}},
     "SELECT t.oid AS oid, t.typname AS name, t.typnamespace AS ContOID, pg_get_userbyid(t.typowner) AS ow"
     "ner, obj_description(t.oid, 'pg_type') AS description, t.typtype, t.typbasetype AS TypeOid, bt.typna"
     "me AS TypeName, nn.nspname AS TypeSchema, t.typtypmod AS TypeMod, t.typndims AS TypeDimCount, t.typn"
     "otnull, t.typdefault FROM pg_type t  INNER JOIN pg_type bt ON t.typbasetype = bt.oid INNER JOIN pg_n"
     "amespace nn ON bt.typnamespace = nn.oid WHERE (t.typisdefined = 't') AND (t.typtype = 'd') AND (t.oi"
     "d > 13000) ORDER BY ContOID, t.typname"},
    {kDomains,
     {{10, 0}, {15, 0}},
     "SELECT t.oid AS oid, t.typname AS name, t.typnamespace AS ContOID, pg_get_userbyid(t.typowner) AS ow"
     "ner, obj_description(t.oid, 'pg_type') AS description, t.typtype, t.typbasetype AS TypeOid, bt.typna"
     "me AS TypeName, nn.nspname AS TypeSchema, t.typtypmod AS TypeMod, t.typndims AS TypeDimCount, t.typn"
     "otnull, t.typdefault, collations.collname AS collation_name, colnsp.nspname AS collation_namespace_n"
     "ame FROM pg_type t  INNER JOIN pg_type bt ON t.typbasetype = bt.oid INNER JOIN pg_namespace nn ON bt"
     ".typnamespace = nn.oid LEFT OUTER JOIN pg_collation collations ON collations.oid = t.typcollation LE"
     "FT OUTER JOIN pg_namespace colnsp ON colnsp.oid = collations.collnamespace WHERE (t.typisdefined = '"
     "t') AND (t.typtype = 'd') AND (t.oid > 13000) ORDER BY ContOID, t.typname"},
    {kAggregates,
     {{9, 0}},
     "SELECT p.oid AS oid, p.proname AS name, p.pronamespace AS ContOID, pg_get_userbyid(p.proowner) AS ow"
     "ner, obj_description(p.oid, 'pg_proc') AS description, a.aggtranstype AS ttype, p.pronargs, p.proarg"
     "types, a.agginitval, tp.proname AS aggtransfn, tpn.nspname AS tfnnsp, fp.proname AS aggfinalfn, fpn."
     "nspname AS ffnnsp, p.prorettype AS rettype FROM pg_aggregate a  INNER JOIN pg_proc p ON a.aggfnoid ="
     " p.oid INNER JOIN pg_type tt ON a.aggtranstype = tt.oid LEFT OUTER JOIN pg_proc tp ON a.aggtransfn ="
     " tp.oid LEFT OUTER JOIN pg_namespace tpn ON tpn.oid = tp.pronamespace LEFT OUTER JOIN pg_proc fp ON "
     "a.aggfinalfn = fp.oid LEFT OUTER JOIN pg_namespace fpn ON fpn.oid = fp.pronamespace WHERE (p.oid > 1"
     "3000) ORDER BY ContOID, p.proname, tt.typname"},
    // From 9.1 the row tells whether an extension made the object.
    {kAggregates,
     {{10, 0}, {15, 0}},
     "SELECT p.oid AS oid, p.proname AS name, p.pronamespace AS ContOID, pg_get_userbyid(p.proowner) AS ow"
     "ner, obj_description(p.oid, 'pg_proc') AS description, a.aggtranstype AS ttype, EXISTS (SELECT 1 FRO"
     "M pg_depend ed WHERE ed.classid = 'pg_proc'::regclass AND ed.objid = p.oid AND ed.deptype = 'e') AS "
     "extension_member, p.pronargs, p.proargtypes, a.agginitval, tp.proname AS aggtransfn, tpn.nspname AS "
     "tfnnsp, fp.proname AS aggfinalfn, fpn.nspname AS ffnnsp, p.prorettype AS rettype FROM pg_aggregate a"
     "  INNER JOIN pg_proc p ON a.aggfnoid = p.oid INNER JOIN pg_type tt ON a.aggtranstype = tt.oid LEFT O"
     "UTER JOIN pg_proc tp ON a.aggtransfn = tp.oid LEFT OUTER JOIN pg_namespace tpn ON tpn.oid = tp.prona"
     "mespace LEFT OUTER JOIN pg_proc fp ON a.aggfinalfn = fp.oid LEFT OUTER JOIN pg_namespace fpn ON fpn."
     "oid = fp.pronamespace WHERE (p.oid > 13000) ORDER BY ContOID, p.proname, tt.typname"},
    {kSequences,
     {{9, 0}},
     "SELECT c.oid AS oid, c.relname AS name, c.relnamespace AS ContOID, pg_get_userbyid(c.relowner) AS ow"
     "ner, obj_description(c.oid, 'pg_class') AS description, d.refobjid AS owntab FROM pg_class c  LEFT O"
     "UTER JOIN pg_depend d ON c.relkind = 'S' and d.classid = c.tableoid and d.objid = c.oid and d.objsub"
     "id = 0 and d.refclassid = c.tableoid and d.deptype = 'i' WHERE (c.relkind = 'S') ORDER BY ContOID, c"
     ".relname"},
    {kSequences,
     {{10, 0}, {15, 0}},
     "SELECT c.oid AS oid, c.relname AS name, c.relnamespace AS ContOID, pg_get_userbyid(c.relowner) AS ow"
     "ner, obj_description(c.oid, 'pg_class') AS description, d.refobjid AS owntab, s.seqstart AS start_va"
     "lue, s.seqmin AS min_value, s.seqmax AS max_value, s.seqincrement AS increment_by, s.seqcache AS cac"
     "he_size, s.seqcycle AS is_cycled, CASE WHEN has_sequence_privilege(c.oid, 'SELECT,USAGE') THEN pg_se"
     "quence_last_value(c.oid) END AS last_value, has_sequence_privilege(c.oid, 'SELECT') AS readable, fo"
     "rmat_type(s.seqtypid, NULL) AS data_type FROM pg_class c  LEFT OUTER JOIN pg_depend d ON c.relkind"
     " = 'S' and d.classid = c.tableoid and d.objid = c.oid and d.objsubid = 0 and d.refclassid = c.tableo"
     "id and d.deptype = 'i' INNER JOIN pg_sequence s ON s.seqrelid = c.oid AND NOT pg_is_other_temp_sche"
     "ma(c.relnamespace) WHERE (c.relkind = 'S') ORDER BY ContOID, c.relname"},
    {kOperators,
     {{9, 0}},
     "SELECT o.oid AS oid, o.oprname AS name, o.oprnamespace AS ContOID, pg_get_userbyid(o.oprowner) AS ow"
     "ner, obj_description(o.oid, 'pg_operator') AS description, o.oprleft, o.oprright, o.oprkind, o.oprca"
     "nhash, o.oprresult, co.oprname AS comm, no.oprname AS negate, cp.proname AS func, rp.proname AS rest"
     "func, jp.proname AS joinfunc, o.oprcanmerge, con.nspname AS cons, non.nspname AS nons, cpn.nspname A"
     "S funcnsp, rpn.nspname AS rfuncnsp, jpn.nspname AS jfuncnsp FROM pg_operator o  INNER JOIN pg_type o"
     "t ON o.oprresult = ot.oid LEFT OUTER JOIN pg_operator co ON co.oid = o.oprcom LEFT OUTER JOIN pg_ope"
     "rator no ON no.oid = o.oprnegate LEFT OUTER JOIN pg_proc cp ON cp.oid = o.oprcode LEFT OUTER JOIN pg"
     "_proc rp ON rp.oid = o.oprrest LEFT OUTER JOIN pg_proc jp ON jp.oid = o.oprjoin LEFT OUTER JOIN pg_n"
     "amespace con ON con.oid = co.oprnamespace LEFT OUTER JOIN pg_namespace non ON non.oid = no.oprnamesp"
     "ace LEFT OUTER JOIN pg_namespace cpn ON cpn.oid = cp.pronamespace LEFT OUTER JOIN pg_namespace rpn O"
     "N rpn.oid = rp.pronamespace LEFT OUTER JOIN pg_namespace jpn ON jpn.oid = jp.pronamespace WHERE (o.o"
     "id > 13000) ORDER BY ContOID, o.oprname, ot.typname"},
    {kOperators,
     {{10, 0}, {15, 0}},
     "SELECT o.oid AS oid, o.oprname AS name, o.oprnamespace AS ContOID, pg_get_userbyid(o.oprowner) AS ow"
     "ner, obj_description(o.oid, 'pg_operator') AS description, o.oprleft, o.oprright, EXISTS (SELECT 1 F"
     "ROM pg_depend ed WHERE ed.classid = 'pg_operator'::regclass AND ed.objid = o.oid AND ed.deptype = 'e"
     "') AS extension_member, o.oprkind, o.oprcanhash, o.oprresult, co.oprname AS comm, no.oprname AS nega"
     "te, cp.proname AS func, rp.proname AS restfunc, jp.proname AS joinfunc, o.oprcanmerge, con.nspname A"
     "S cons, non.nspname AS nons, cpn.nspname AS funcnsp, rpn.nspname AS rfuncnsp, jpn.nspname AS jfuncns"
     "p FROM pg_operator o  INNER JOIN pg_type ot ON o.oprresult = ot.oid LEFT OUTER JOIN pg_operator co O"
     "N co.oid = o.oprcom LEFT OUTER JOIN pg_operator no ON no.oid = o.oprnegate LEFT OUTER JOIN pg_proc c"
     "p ON cp.oid = o.oprcode LEFT OUTER JOIN pg_proc rp ON rp.oid = o.oprrest LEFT OUTER JOIN pg_proc jp "
     "ON jp.oid = o.oprjoin LEFT OUTER JOIN pg_namespace con ON con.oid = co.oprnamespace LEFT OUTER JOIN "
     "pg_namespace non ON non.oid = no.oprnamespace LEFT OUTER JOIN pg_namespace cpn ON cpn.oid = cp.prona"
     "mespace LEFT OUTER JOIN pg_namespace rpn ON rpn.oid = rp.pronamespace LEFT OUTER JOIN pg_namespace j"
     "pn ON jpn.oid = jp.pronamespace WHERE (o.oid > 13000) ORDER BY ContOID, o.oprname, ot.typname"},
    {kTypes,
     {{9, 0}},
     "SELECT t.oid AS oid, t.typname AS name, t.typnamespace AS ContOID, pg_get_userbyid(t.typowner) AS ow"
     "ner, obj_description(t.oid, 'pg_type') AS description, t.typtype, t.typelem, et.typname AS elemtype,"
     " format_type(t.oid, NULL) AS stdname, lower(relkind) AS relkind, t.typbyval, t.typalign, t.typdelim,"
     " t.typstorage, t.typlen, t.typdefault, t.typinput, t.typoutput, t.typelem, t.typrelid, t.typsend, t."
     "typreceive, t.typanalyze, infn.nspname AS infnsp, oufn.nspname AS outfnsp, t.typtypmod, etn.nspname "
     "AS etnsp FROM pg_type t  LEFT OUTER JOIN pg_type et ON t.typelem = et.oid LEFT OUTER JOIN pg_class c"
     "tr ON t.typrelid = ctr.oid LEFT OUTER JOIN pg_proc inf ON t.typinput = inf.oid LEFT OUTER JOIN pg_na"
     "mespace infn ON inf.pronamespace = infn.oid LEFT OUTER JOIN pg_proc ouf ON t.typoutput = ouf.oid LEF"
     "T OUTER JOIN pg_namespace oufn ON ouf.pronamespace = oufn.oid LEFT OUTER JOIN pg_namespace etn ON et"
     ".typnamespace = etn.oid WHERE (t.typisdefined = 't') ORDER BY ContOID, t.typname"},
    {kTypes,
     {{10, 0}, {15, 0}},
     "SELECT t.oid AS oid, t.typname AS name, t.typnamespace AS ContOID, pg_get_userbyid(t.typowner) AS ow"
     "ner, obj_description(t.oid, 'pg_type') AS description, t.typtype, t.typelem, et.typname AS elemtype,"
     " format_type(t.oid, NULL) AS stdname, lower(relkind) AS relkind, EXISTS (SELECT 1 FROM pg_depend ed "
     "WHERE ed.classid = 'pg_type'::regclass AND ed.objid = t.oid AND ed.deptype = 'e') AS extension_membe"
     "r, t.typbyval, t.typalign, t.typdelim, t.typstorage, t.typlen, t.typdefault, t.typinput, t.typoutput"
     ", t.typelem, t.typrelid, t.typsend, t.typreceive, t.typanalyze, infn.nspname AS infnsp, oufn.nspname"
     " AS outfnsp, t.typtypmod, etn.nspname AS etnsp FROM pg_type t  LEFT OUTER JOIN pg_type et ON t.typel"
     "em = et.oid LEFT OUTER JOIN pg_class ctr ON t.typrelid = ctr.oid LEFT OUTER JOIN pg_proc inf ON t.ty"
     "pinput = inf.oid LEFT OUTER JOIN pg_namespace infn ON inf.pronamespace = infn.oid LEFT OUTER JOIN pg"
     "_proc ouf ON t.typoutput = ouf.oid LEFT OUTER JOIN pg_namespace oufn ON ouf.pronamespace = oufn.oid "
     "LEFT OUTER JOIN pg_namespace etn ON et.typnamespace = etn.oid WHERE (t.typisdefined = 't') ORDER BY "
     "ContOID, t.typname"},
};

// Shared by the tests that only compare texts and need no server.
class PgSchemaObjectQueries : public ::testing::Test {
 protected:
  // As a member it is constructed before each test body runs and destroyed after it, so it
  // outlives every metadata tree the body creates.
  TPgKindScope Kind;
};

TEST_F(PgSchemaObjectQueries, DatabaseListingsByServerVersion) {
  // The database is passed as the listed object too, which selects the database-wide level. An
  // entry may name several versions for one text: domains, for instance, have a single text for 10
  // and 15, and it is checked against both. A change to a select list, a join or a filter
  // therefore has to be made in every golden entry of that kind whose versions it touches.
  ExpectPgGoldens(Goldens, [](TKind kind, TPgDatabase* db) { return Compose(kind, db, db, rfRows); });
}

// Checks how the WHERE narrows from a schema to a single object, then which columns older servers
// must not be asked for. The full select lists are covered by the golden texts, so here it is
// mostly the part from WHERE on that is compared.
TEST_F(PgSchemaObjectQueries, LevelFiltersAndOlderServers) {
  // The expected texts below rest on this tree: its schema shows up as OID 16400 and its last
  // system OID as 13000.
  TPgMetaTree tree(15, 0);
  TPgDatabase* db = tree.Database.get();
  // The last WHERE: a column of the select list may hold a sub-select of its own.
  const auto where = [](const QString& text) { return text.mid(text.lastIndexOf(QLatin1String(" WHERE "))); };
  // The objects are created under the tree's schema and declared after the tree, so they are
  // destroyed before it, in reverse order of declaration.
  TOwned<TMetaFunction> function = MakeOwned<TMetaFunction>(tree.Schema);
  function->SetObjectName(QStringLiteral("calc"));
  // Setting an OID changes the filter: the function and the sequence have one and are looked up by
  // it, while the domain below gets none and has to be found by schema and name.
  function->SetOID(17000);
  TOwned<TMetaGenerator> sequence = MakeOwned<TMetaGenerator>(tree.Schema);
  sequence->SetObjectName(QStringLiteral("counter"));
  sequence->SetOID(17100);
  TOwned<TMetaDomain> domain = MakeOwned<TMetaDomain>(tree.Schema);
  // The quote in the name shows that names are escaped before they go into a literal.
  domain->SetObjectName(QStringLiteral("it's"));

  // A schema listing hides system objects; one object re-read never.
  EXPECT_EQ(
      where(Compose(kFunctions, tree.Schema, db, rfList)),
      QStringLiteral(" WHERE (p.pronamespace = 16400) AND (p.oid > 13000) AND (p.prokind <> 'p') ORDER BY "
                     "p.proname"));
  // Functions are re-read by schema and name, as re-creating one gives it a new OID; with a known OID
  // only their own row, or the name's only row once that OID is gone.
  const QString functionQuery = Compose(kFunctions, function.get(), db, rfList);
  // The first WHERE is taken here, not the last as in the helper: this filter holds sub-selects
  // with a WHERE of their own, and the last one would cut the text in the middle of the count.
  // That works because the select list for functions has no sub-select at 15. Traced through:
  // while OID 17000 exists, only that row matches. Once it is gone, a single calc in the schema is
  // taken as the re-created function, but with two overloads the count is 2 and no row comes back,
  // since nothing tells which one is meant.
  EXPECT_EQ(
      functionQuery.mid(functionQuery.indexOf(QLatin1String(" WHERE "))),
      QStringLiteral(" WHERE (p.pronamespace = 16400) AND (p.proname = 'calc') AND "
                     "((p.oid = 17000 OR (NOT EXISTS (SELECT 1 FROM pg_proc own WHERE own.oid = 17000) AND "
                     "(SELECT count(*) FROM pg_proc other WHERE other.pronamespace = 16400 AND "
                     "other.proname = 'calc') = 1))) AND (p.prokind <> 'p')"));
  // An OID is enough on its own, so neither schema nor name is compared and a renamed sequence
  // would still be found. There is no ORDER BY, as at most one sequence can match.
  EXPECT_EQ(where(Compose(kSequences, sequence.get(), db, rfList)),
            QStringLiteral(" WHERE (c.relkind = 'S') AND (c.oid = 17100)"));
  // Zero stands for an OID not yet known, and the query falls back to the schema's OID and the
  // name. That pair is unique, because the server allows a relation name only once within a
  // schema.
  sequence->SetOID(0);
  EXPECT_EQ(
      where(Compose(kSequences, sequence.get(), db, rfList)),
      QStringLiteral(" WHERE (c.relkind = 'S') AND (c.relnamespace = 16400) AND (c.relname = 'counter')"));
  // The domain was never given an OID, so it takes the same fallback by schema and name. The quote
  // arrives doubled, as it's inside a literal would otherwise end it early. The two fixed
  // conditions, a defined type of type kind d, stay in front at every level, and the system OID
  // limit is left out for a single object.
  EXPECT_EQ(
      where(Compose(kDomains, domain.get(), db, rfList)),
      QStringLiteral(" WHERE (t.typisdefined = 't') AND (t.typtype = 'd') AND (t.typnamespace = 16400) AND "
                     "(t.typname = 'it''s')"));
  // Within one schema the container's OID is the same for every row, so it drops out of the ORDER
  // BY that the database-wide text starts with. The transition type's name remains as the second
  // key, which orders overloads of one aggregate name. Unlike the functions' text, the system
  // limit stands before the schema condition here.
  EXPECT_EQ(
      where(Compose(kAggregates, tree.Schema, db, rfList)),
      QStringLiteral(" WHERE (p.oid > 13000) AND (p.pronamespace = 16400) ORDER BY p.proname, tt.typname"));

  // 8.2 has no routine settings, cost or rows; 7.3 alone no binary send and receive.
  TPgMetaTree v82(8, 2);
  // The whole text is searched, not just the select list, so an alias such as execution_cost must
  // be missing along with the column it names. A single column unknown to the server would make
  // the entire listing fail. Window functions came with 8.4, so their flag has to be absent as
  // well.
  const QString functions82 = Compose(kFunctions, v82.Database.get(), v82.Database.get(), rfRows);
  EXPECT_FALSE(functions82.contains(QLatin1String("proconfig")));
  EXPECT_FALSE(functions82.contains(QLatin1String("execution_cost")));
  EXPECT_FALSE(functions82.contains(QLatin1String("is_window_function")));
  // The neighbouring versions are both tested because the rule is not a simple threshold: 7.3 must
  // leave the send and receive columns out, while 7.2 below has them again.
  TPgMetaTree v73(7, 3);
  EXPECT_FALSE(
      Compose(kTypes, v73.Database.get(), v73.Database.get(), rfRows).contains(QLatin1String("typsend")));
  TPgMetaTree v72(7, 2);
  const QString types72 = Compose(kTypes, v72.Database.get(), v72.Database.get(), rfRows);
  // Matching up to FROM pins the end of the select list: typprtlen is the last column at 7.2, and
  // none of the later ones may follow it.
  EXPECT_TRUE(types72.contains(QLatin1String("t.typsend, t.typreceive, t.typprtlen FROM")));
  // Schemas arrived with 7.3, so at 7.2 there is no pg_namespace to join for the schema of the
  // input function.
  EXPECT_FALSE(types72.contains(QLatin1String("infnsp")));
  // Without a database there is no server version to choose a text by, and the result is empty
  // even though a valid schema is given.
  EXPECT_EQ(Compose(kOperators, tree.Schema, nullptr, rfRows), QString());
}

// The 15 texts on the test server, on a scratch schema with one object of each kind.
class PgSchemaObjectsOnServer : public PgScratchSchemaTest {
 protected:
  // The server check has to come first: GTEST_SKIP returns from SetUp, so nothing is opened, and
  // the test body is not run after a skip.
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    // The script gives each query something particular to find. add1 exists twice to test
    // overloads, once IMMUTABLE and once with the default volatility. The identity column makes
    // the server create a second sequence, one that belongs to a table. The table also adds a row
    // type next to the composite type pair. The doubled quotes are needed because a function body
    // is itself a literal. The expected rows of the test below depend on these definitions, so the
    // two must be changed together.
    Open(QStringLiteral("pg3_a"),
         QStringLiteral(
             "CREATE SCHEMA pg3_a;"
             "CREATE FUNCTION pg3_a.add1(integer) RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT $1 + 1';"
             "CREATE FUNCTION pg3_a.add1(text) RETURNS text LANGUAGE sql AS 'SELECT $1 || ''1''';"
             "CREATE AGGREGATE pg3_a.total(integer) (SFUNC = int4pl, STYPE = integer, INITCOND = '0');"
             "CREATE DOMAIN pg3_a.positive AS integer DEFAULT 1 CHECK (VALUE > 0);"
             "CREATE SEQUENCE pg3_a.counter START 5;"
             "CREATE TABLE pg3_a.items (id integer GENERATED ALWAYS AS IDENTITY, amount pg3_a.positive);"
             "CREATE TYPE pg3_a.pair AS (a integer, b text);"
             "CREATE OPERATOR pg3_a.=== (LEFTARG = integer, RIGHTARG = integer, FUNCTION = int4eq);"));
  }
  // Composes the listing of the scratch schema and runs it, giving one string per row with the
  // named columns joined by a bar. The base class must be named in the call: this overload hides
  // the inherited one of the same name.
  QStringList Rows(TKind kind, const QStringList& columns) {
    return PgScratchSchemaTest::Rows(Compose(kind, Schema, Database.get(), rfRows), columns);
  }
};

// Reads every kind back by column name, so an alias that is lost or misspelt in a query shows
// here, even where the server would accept the text.
TEST_F(PgSchemaObjectsOnServer, EveryKindReadsItsObjects) {
  // The aggregate is a routine too; the routine kind tells it apart on servers without proisagg.
  // Overloads share their name, the listing's order: their rows come in either order.
  QStringList functions =
      Rows(kFunctions, {"name", "is_aggregate_function", "is_window_function", "lang", "volatility"});
  // The query orders by name only, and both add1 rows tie on it. Sorting the joined strings puts
  // the immutable one, ending in i, before the volatile one, ending in v.
  functions.sort();
  // The i and v are the catalog's letters for immutable and volatile. The aggregate was created
  // without a language, and the server records it as internal and immutable.
  EXPECT_EQ(functions,
            QStringList({"add1|False|False|sql|i", "add1|False|False|sql|v", "total|True|False|internal|i"}));
  // The transition function comes back as a name through the join with pg_proc, and the initial
  // value as the text given in INITCOND.
  EXPECT_EQ(Rows(kAggregates, {"name", "aggtransfn", "agginitval"}), QStringList({"total|int4pl|0"}));
  // A CHECK constraint does not mark a domain as not null, hence False although the values are
  // restricted.
  EXPECT_EQ(Rows(kDomains, {"name", "TypeName", "typdefault", "typnotnull"}),
            QStringList({"positive|int4|1|False"}));
  // The server assigns the table's OID when the script runs, so it has to be asked for and cannot
  // be written into the expected row.
  const QString items = Value(QStringLiteral("SELECT 'pg3_a.items'::regclass::oid"));
  // The owner is found through an internal dependency, which the server records for identity
  // columns. The free-standing counter has none, so its second field is empty. Its start value is
  // the 5 of the script, while the identity sequence starts at the default of 1.
  EXPECT_EQ(Rows(kSequences, {"name", "owntab", "start_value", "increment_by"}),
            QStringList({"counter||5|1", "items_id_seq|" + items + "|1|1"}));
  // The operator lives in the scratch schema but its function is the built-in one, so the schema
  // reported for the function is pg_catalog. The letter b marks an operator with two operands.
  EXPECT_EQ(Rows(kOperators, {"name", "func", "funcnsp", "oprkind"}),
            QStringList({"===|int4eq|pg_catalog|b"}));
  // The server also makes array types for some of these, so the test looks for the rows it needs
  // and does not compare the whole list.
  const QStringList types = Rows(kTypes, {"name", "typtype", "relkind"});
  // The first c is a composite type, the second the relation kind of the entry in pg_class that
  // holds its columns.
  EXPECT_TRUE(types.contains(QStringLiteral("pair|c|c"))) << qPrintable(types.join(QLatin1Char(' ')));
  // A domain has no relation behind it; the outer join gives null, which reads as an empty last
  // field.
  EXPECT_TRUE(types.contains(QStringLiteral("positive|d|"))) << qPrintable(types.join(QLatin1Char(' ')));
  // A table's row type is composite as well, and only the relation kind r tells it apart from a
  // type made with CREATE TYPE.
  EXPECT_TRUE(types.contains(QStringLiteral("items|c|r"))) << qPrintable(types.join(QLatin1Char(' ')));
  // The database-wide listings run as well.
  for (const TKind kind : {kFunctions, kDomains, kAggregates, kSequences, kOperators, kTypes}) {
    // Counted afresh for each kind, so that rows of one listing cannot hide an empty one after it.
    int count = 0;
    // Only the number of rows matters, so the callback ignores the query and the index it is
    // given.
    Database->GetHost()->QueryForEach(Compose(kind, Database.get(), Database.get(), rfRows), 0,
                                      [&](TEngQuery*, int) { ++count; });
    // The scratch schema holds at least one object of each kind, so no listing may come back
    // empty, even on a server with no other user objects. The printed number is the position in
    // TKind, for example 4 for operators.
    EXPECT_GT(count, 0) << kind;
  }
}

}  // namespace
