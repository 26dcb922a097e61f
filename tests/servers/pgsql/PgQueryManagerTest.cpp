// The catalog queries of the PostgreSQL module: the texts the server receives for 9.4, 10 and 15,
// the level filters of single objects and schemas, literals of awkward names, and the 15 texts
// run on the loopback test server, which also refreshes a database's schemas through them.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "DBAPgSQLHost.h"
#include "DBAPgSQLQueryManager.h"
#include "PgMetaSupport.h"
#include "RealConnections.h"

namespace {

// Names the query that Compose builds, and keys the expected texts in Goldens.
enum TKind { kDatabases, kSchemas, kTables, kViews, kMViews, kFields, kIndexes, kIndexParts, kForeignKeys };

// The query of the kind for the level-0 object with the flags.
QString Compose(TKind kind, TMetaObject* object, TPgDatabase* database, int flags,
                TMetadataFilter filter = TMetadataFilter(),
                TVGObjectClass refreshed = TMetaTable::ClassRef()) {
  // The object decides how far the query reaches: a database lists everything, a schema or table
  // narrows the WHERE clause to itself, and a single object selects its own row. The database is
  // passed separately, because it supplies the server version and the switch for system objects.
  const auto m = TPgQueryManager::ClassRef();
  QString text;
  switch (kind) {
    case kDatabases:
      m->GetDatabasesQuery(object, database, {}, flags, text);
      break;
    case kSchemas:
      // The filter reaches the schemas, tables and fields queries. For the other kinds Compose
      // drops it, so passing one there has no effect on the text.
      m->GetNameSpacesQuery(object, database, {}, flags, filter, text);
      break;
    case kTables:
      m->GetTablesQuery(object, database, {}, flags, filter, text);
      break;
    case kViews:
      m->GetViewsQuery(object, database, {}, flags, text);
      break;
    case kMViews:
      m->GetMViewsQuery(object, database, {}, flags, text);
      break;
    case kFields:
      // The refreshed class tells which sort of relation the columns belong to. The default,
      // TMetaTable, gives relkind 'r' or 'p', TMetaView gives 'v' and TMetaMView gives 'm'. An
      // object that is a view therefore needs the matching class passed along with it.
      m->GetFieldsQuery(object, database, refreshed, flags, filter, text);
      break;
    case kIndexes:
      m->GetIndexesQuery(object, database, {}, flags, text);
      break;
    case kIndexParts:
      m->GetIndexPartsQuery(object, database, {}, flags, text);
      break;
    case kForeignKeys:
      m->GetForeignKeysQuery(object, database, {}, flags, text);
      break;
  }
  // The text starts empty and stays so when the query manager writes nothing, which is how a
  // missing database shows up.
  return text;
}

using TGolden = TPgGolden<TKind>;

// The listing of every kind for the whole database with all properties (flags 1), system objects
// hidden (last system OID 13000).
const TGolden Goldens[] = {
    {kDatabases,
     {{9, 4}, {10, 0}},
     "SELECT d.oid, datname as name, pg_get_userbyid(datdba) as owner, ds.description, "
     "pg_encoding_to_char(encoding) as dbencoding, datistemplate, datlastsysoid, rs.setconfig as datconfig, "
     "s.spcname as tblspace, datconnlimit AS conlimit FROM pg_database d  LEFT OUTER JOIN pg_description ds "
     "ON "
     "d.oid = ds.objoid LEFT OUTER JOIN pg_tablespace s ON d.dattablespace = s.oid LEFT OUTER JOIN "
     "pg_db_role_setting rs ON d.oid = rs.setdatabase AND rs.setrole = 0 WHERE (datname = 'shop')"},
    {kDatabases,
     {{15, 0}},
     "SELECT d.oid, datname as name, pg_get_userbyid(datdba) as owner, ds.description, "
     "pg_encoding_to_char(encoding) as dbencoding, datistemplate, 16383 as datlastsysoid, rs.setconfig as "
     "datconfig, s.spcname as tblspace, datconnlimit AS conlimit FROM pg_database d  LEFT OUTER JOIN "
     "pg_description ds ON d.oid = ds.objoid LEFT OUTER JOIN pg_tablespace s ON d.dattablespace = s.oid LEFT "
     "OUTER JOIN pg_db_role_setting rs ON d.oid = rs.setdatabase AND rs.setrole = 0 WHERE (datname = "
     "'shop')"},
    {kSchemas,
     {{9, 4}, {10, 0}, {15, 0}},
     "SELECT n.oid AS oid, n.nspname AS name, pg_get_userbyid(n.nspowner) AS owner, obj_description(n.oid, "
     "'pg_namespace') AS description FROM pg_namespace n ORDER BY n.nspname"},
    {kTables,
     {{9, 4}},
     "SELECT c.oid AS oid, c.relname AS name, c.relnamespace AS ContOID, pg_get_userbyid(c.relowner) AS "
     "owner, "
     "obj_description(c.oid, 'pg_class') AS description, c.relhasoids AS withoids, ts.spcname AS tablespace, "
     "c.relpages AS pages, c.reltuples AS rows, relisshared AS shared, relhassubclass AS haschild, "
     "reloptions "
     "FROM pg_class c  LEFT OUTER JOIN pg_tablespace ts ON ts.oid = c.reltablespace WHERE (c.relkind = 'r' "
     "or "
     "c.relkind = 'p') AND (c.oid > 13000) ORDER BY ContOID, c.relname"},
    {kTables,
     {{10, 0}},
     "SELECT c.oid AS oid, c.relname AS name, c.relnamespace AS ContOID, pg_get_userbyid(c.relowner) AS ow"
     "ner, obj_description(c.oid, 'pg_class') AS description, c.relhasoids AS withoids, ts.spcname AS tabl"
     "espace, c.relrowsecurity AS rowsecurity, c.relforcerowsecurity AS forcerowsecurity, case when c.relk"
     "ind = 'p' then true else false end AS is_partitioned, pt.partstrat AS partitioning_strategy, pt.part"
     "attrs AS partitioning_attributes, case when c.relkind = 'p' then pg_get_partkeydef(c.oid) end AS par"
     "tition_key, c.relispartition AS is_partition, pg_get_expr(c.relpartbound, c.oid) AS partition_bound,"
     " c.relpages AS pages, c.reltuples AS rows, relisshared AS shared, relhassubclass AS haschild, relopt"
     "ions FROM pg_class c  LEFT OUTER JOIN pg_tablespace ts ON ts.oid = c.reltablespace LEFT OUTER JOIN p"
     "g_partitioned_table pt ON pt.partrelid = c.oid WHERE (c.relkind = 'r' or c.relkind = 'p') AND (c.oid"
     " > 13000) ORDER BY ContOID, c.relname"},
    {kTables,
     {{15, 0}},
     "SELECT c.oid AS oid, c.relname AS name, c.relnamespace AS ContOID, pg_get_userbyid(c.relowner) AS ow"
     "ner, obj_description(c.oid, 'pg_class') AS description, false AS withoids, ts.spcname AS tablespace,"
     " c.relrowsecurity AS rowsecurity, c.relforcerowsecurity AS forcerowsecurity, case when c.relkind = '"
     "p' then true else false end AS is_partitioned, pt.partstrat AS partitioning_strategy, pt.partattrs A"
     "S partitioning_attributes, case when c.relkind = 'p' then pg_get_partkeydef(c.oid) end AS partition_"
     "key, c.relispartition AS is_partition, pg_get_expr(c.relpartbound, c.oid) AS partition_bound, c.relp"
     "ages AS pages, c.reltuples AS rows, relisshared AS shared, relhassubclass AS haschild, reloptions FR"
     "OM pg_class c  LEFT OUTER JOIN pg_tablespace ts ON ts.oid = c.reltablespace LEFT OUTER JOIN pg_parti"
     "tioned_table pt ON pt.partrelid = c.oid WHERE (c.relkind = 'r' or c.relkind = 'p') AND (c.oid > 1300"
     "0) ORDER BY ContOID, c.relname"},
    {kViews,
     {{9, 4}, {10, 0}, {15, 0}},
     "SELECT c.oid AS oid, c.relname AS name, c.relnamespace AS ContOID, pg_get_userbyid(c.relowner) AS "
     "owner, "
     "obj_description(c.oid, 'pg_class') AS description, pg_get_viewdef(c.oid) AS def, reloptions FROM "
     "pg_class c WHERE (c.relkind = 'v') AND (c.oid > 13000) ORDER BY ContOID, c.relname"},
    {kMViews,
     {{9, 4}, {10, 0}, {15, 0}},
     "SELECT c.oid AS oid, c.relname AS name, c.relnamespace AS ContOID, pg_get_userbyid(c.relowner) AS "
     "owner, "
     "obj_description(c.oid, 'pg_class') AS description, ts.spcname AS tablespace, pg_get_viewdef(c.oid) AS "
     "def, c.relispopulated AS ispopulated, c.reloptions AS reloptions FROM pg_class c  LEFT OUTER JOIN "
     "pg_tablespace ts ON ts.oid = "
     "c.reltablespace WHERE (c.relkind = 'm') AND (c.oid > 13000) ORDER BY ContOID, c.relname"},
    {kFields,
     {{9, 4}},
     "SELECT a.attname AS name, a.attnum AS index, col_description(c.oid, a.attnum) AS description, c.oid "
     "AS contoid, c.relname AS contname, c.relnamespace AS contcontoid, a.atttypid AS TypeOid, a.atttypmod"
     " AS TypeMod, a.attndims AS TypeDimCount, t.typname AS TypeName, t.typtype AS TypeType, n.nspname AS "
     "TypeSchema, a.attislocal AS attislocal, a.attinhcount AS attinhcount, EXISTS(SELECT 1 FROM pg_constr"
     "aint WHERE (conrelid  = a.attrelid) AND contype = 'p' AND a.attnum = ANY(conkey)) AS ispk, attnotnul"
     "l AS notnull, t.typbasetype AS BaseTypeOid, t.typtypmod AS BaseTypeMod, atthasdef AS def, d.adsrc AS"
     " defval, attstattarget AS stattarget, collations.collname AS collation_name, colnsp.nspname AS colla"
     "tion_namespace_name FROM pg_attribute a  INNER JOIN pg_class c ON (c.oid = a.attrelid) INNER JOIN pg"
     "_type t ON (t.oid = a.atttypid) INNER JOIN pg_namespace n ON (t.typnamespace = n.oid) LEFT OUTER JOI"
     "N pg_index pk ON (pk.indrelid = a.attrelid) AND (pk.indisprimary) LEFT OUTER JOIN pg_attrdef d ON d."
     "adrelid = c.oid AND d.adnum = a.attnum LEFT OUTER JOIN pg_collation collations ON (collations.oid = "
     "a.attcollation) LEFT OUTER JOIN pg_namespace colnsp ON (colnsp.oid = collations.collnamespace) WHERE"
     " (a.attnum > 0) AND (a.attisdropped <> 't') AND (c.relkind = 'r' or c.relkind = 'p') AND (c.oid > 13"
     "000) ORDER BY c.relnamespace, c.relname, a.attnum"},
    {kFields,
     {{10, 0}},
     "SELECT a.attname AS name, a.attnum AS index, col_description(c.oid, a.attnum) AS description, c.oid "
     "AS contoid, c.relname AS contname, c.relnamespace AS contcontoid, a.atttypid AS TypeOid, a.atttypmod"
     " AS TypeMod, a.attndims AS TypeDimCount, t.typname AS TypeName, t.typtype AS TypeType, n.nspname AS "
     "TypeSchema, a.attislocal AS attislocal, a.attinhcount AS attinhcount, EXISTS(SELECT 1 FROM pg_constr"
     "aint WHERE (conrelid  = a.attrelid) AND contype = 'p' AND a.attnum = ANY(conkey)) AS ispk, attnotnul"
     "l AS notnull, a.attidentity AS identity, t.typbasetype AS BaseTypeOid, t.typtypmod AS BaseTypeMod, a"
     "tthasdef AS def, d.adsrc AS defval, attstattarget AS stattarget, collations.collname AS collation_na"
     "me, colnsp.nspname AS collation_namespace_name FROM pg_attribute a  INNER JOIN pg_class c ON (c.oid "
     "= a.attrelid) INNER JOIN pg_type t ON (t.oid = a.atttypid) INNER JOIN pg_namespace n ON (t.typnamesp"
     "ace = n.oid) LEFT OUTER JOIN pg_index pk ON (pk.indrelid = a.attrelid) AND (pk.indisprimary) LEFT OU"
     "TER JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum LEFT OUTER JOIN pg_collation colla"
     "tions ON (collations.oid = a.attcollation) LEFT OUTER JOIN pg_namespace colnsp ON (colnsp.oid = coll"
     "ations.collnamespace) WHERE (a.attnum > 0) AND (a.attisdropped <> 't') AND (c.relkind = 'r' or c.rel"
     "kind = 'p') AND (c.oid > 13000) ORDER BY c.relnamespace, c.relname, a.attnum"},
    {kFields,
     {{15, 0}},
     "SELECT a.attname AS name, a.attnum AS index, col_description(c.oid, a.attnum) AS description, c.oid "
     "AS contoid, c.relname AS contname, c.relnamespace AS contcontoid, a.atttypid AS TypeOid, a.atttypmod"
     " AS TypeMod, a.attndims AS TypeDimCount, t.typname AS TypeName, t.typtype AS TypeType, n.nspname AS "
     "TypeSchema, a.attislocal AS attislocal, a.attinhcount AS attinhcount, EXISTS(SELECT 1 FROM pg_constr"
     "aint WHERE (conrelid  = a.attrelid) AND contype = 'p' AND a.attnum = ANY(conkey)) AS ispk, attnotnul"
     "l AS notnull, a.attidentity AS identity, a.attgenerated AS generated, t.typbasetype AS BaseTypeOid, "
     "t.typtypmod AS BaseTypeMod, atthasdef AS def, pg_get_expr(d.adbin, d.adrelid) AS defval, attstattarg"
     "et AS stattarget, collations.collname AS collation_name, colnsp.nspname AS collation_namespace_name "
     "FROM pg_attribute a  INNER JOIN pg_class c ON (c.oid = a.attrelid) INNER JOIN pg_type t ON (t.oid = "
     "a.atttypid) INNER JOIN pg_namespace n ON (t.typnamespace = n.oid) LEFT OUTER JOIN pg_index pk ON (pk"
     ".indrelid = a.attrelid) AND (pk.indisprimary) LEFT OUTER JOIN pg_attrdef d ON d.adrelid = c.oid AND "
     "d.adnum = a.attnum LEFT OUTER JOIN pg_collation collations ON (collations.oid = a.attcollation) LEFT"
     " OUTER JOIN pg_namespace colnsp ON (colnsp.oid = collations.collnamespace) WHERE (a.attnum > 0) AND "
     "(a.attisdropped <> 't') AND (c.relkind = 'r' or c.relkind = 'p') AND (c.oid > 13000) ORDER BY c.reln"
     "amespace, c.relname, a.attnum"},
    {kIndexes,
     {{9, 4}, {10, 0}},
     "SELECT ic.oid AS oid, ic.relname AS name, c.relname AS contname, c.oid AS contoid, c.relnamespace AS"
     " contcontoid, obj_description(ic.oid, 'pg_class') AS description, i.indisprimary AS IS_PRIMARY_KEY, "
     "i.indisunique AS IS_UNIQUE, i.indkey AS fields, pg_get_expr(i.indexprs, i.indrelid) AS expr, i.indop"
     "tion AS options, cn.contype = 'x' AS is_exclusion_constraint, cn.contype = 'u' AS IS_UNIQUE_CONSTRAI"
     "NT, cn.oid AS constroid, cn.conname AS constrname, ts.spcname AS tblspace, am.amname AS amname, i.in"
     "disclustered AS isclustered, i.indclass AS fopclass, pg_get_expr(i.indpred, i.indrelid) AS wh, ic.re"
     "loptions AS reloptions FROM pg_index i  INNER JOIN pg_class c /* Join on index parent table */ ON (i"
     ".indrelid = c.oid) INNER JOIN pg_class ic /* Join on table that stores index data */ ON (i.indexreli"
     "d = ic.oid) LEFT OUTER JOIN pg_depend dp ON (dp.classid = ic.tableoid AND dp.objid = ic.oid AND dp.r"
     "efobjsubid = '0' AND dp.refclassid = 'pg_constraint'::regclass) LEFT OUTER JOIN pg_constraint cn ON "
     "(cn.tableoid = dp.refclassid AND cn.oid = dp.refobjid) LEFT OUTER JOIN pg_tablespace ts ON ic.reltab"
     "lespace = ts.oid INNER JOIN pg_am am ON ic.relam = am.oid WHERE (c.oid > 13000) ORDER BY c.relnamesp"
     "ace, c.relname, is_primary_key desc, ic.relname"},
    {kIndexes,
     {{15, 0}},
     "SELECT ic.oid AS oid, ic.relname AS name, c.relname AS contname, c.oid AS contoid, c.relnamespace AS"
     " contcontoid, obj_description(ic.oid, 'pg_class') AS description, i.indisprimary AS IS_PRIMARY_KEY, "
     "i.indisunique AS IS_UNIQUE, i.indkey AS fields, pg_get_expr(i.indexprs, i.indrelid) AS expr, i.indop"
     "tion AS options, cn.contype = 'x' AS is_exclusion_constraint, cn.contype = 'u' AS IS_UNIQUE_CONSTRAI"
     "NT, cn.oid AS constroid, cn.conname AS constrname, ts.spcname AS tblspace, am.amname AS amname, i.in"
     "disclustered AS isclustered, i.indclass AS fopclass, pg_get_expr(i.indpred, i.indrelid) AS wh, ic.re"
     "loptions AS reloptions FROM pg_index i  INNER JOIN pg_class c /* Join on index parent table */ ON (i"
     ".indrelid = c.oid) INNER JOIN pg_class ic /* Join on table that stores index data */ ON (i.indexreli"
     "d = ic.oid) LEFT OUTER JOIN pg_depend dp ON (dp.classid = ic.tableoid AND dp.objid = ic.oid AND dp.r"
     "efobjsubid = '0' AND dp.refclassid = 'pg_constraint'::regclass) LEFT OUTER JOIN pg_constraint cn ON "
     "(cn.tableoid = dp.refclassid AND cn.oid = dp.refobjid) LEFT OUTER JOIN pg_tablespace ts ON ic.reltab"
     "lespace = ts.oid INNER JOIN pg_am am ON ic.relam = am.oid WHERE (c.oid > 13000) AND (NOT ic.relispar"
     "tition) ORDER BY c.relnamespace, c.relname, is_primary_key desc, ic.relname"},
    {kIndexParts,
     {{9, 4}, {10, 0}, {15, 0}},
     "SELECT (CASE (i.indkey[index_parts.attnum - 1]) WHEN 0 THEN pg_get_indexdef(i.indexrelid, "
     "index_parts.attnum, 0::boolean) ELSE index_parts.attname END) AS name, i.indexrelid AS contoid, c.oid "
     "AS "
     "contcontoid, c.relnamespace AS contcontcontoid, index_parts.attnum AS index_part_position, "
     "operator_classes.opcname AS index_part_opclass, opclass_namespaces.nspname AS "
     "index_part_opclass_namespace_name, operator_classes.opcdefault AS is_opclass_default, "
     "i.indkey[index_parts.attnum - 1] = '0' AS index_part_is_expr, i.indoption[index_parts.attnum - 1] AS "
     "index_part_option, opers.oprname AS index_part_excl_operator_name FROM pg_attribute index_parts  INNER "
     "JOIN pg_index i /* Join on parent index of part */ ON (i.indexrelid = index_parts.attrelid) INNER JOIN "
     "pg_class c /* Join on parent table of parent index of part */ ON (c.oid = i.indrelid) LEFT OUTER JOIN "
     "pg_opclass operator_classes /* Join on index part operator classes */ ON (operator_classes.oid = "
     "i.indclass[index_parts.attnum - 1]) LEFT OUTER JOIN pg_namespace opclass_namespaces /* Join on index "
     "part "
     "operator class namespaces */ ON (opclass_namespaces.oid = operator_classes.opcnamespace) LEFT OUTER "
     "JOIN "
     "pg_constraint constrts /* Join on index constraints */ ON (constrts.conindid = i.indexrelid) AND "
     "(constrts.contype = 'x') LEFT OUTER JOIN pg_operator opers /* Join on exclusion operators */ ON "
     "(opers.oid "
     "= constrts.conexclop[index_parts.attnum]) ORDER BY c.relnamespace, c.relname, i.indexrelid, "
     "index_parts.attnum"},
    {kForeignKeys,
     {{9, 4}, {10, 0}},
     "SELECT c.oid, c.conname AS name, t.relname AS ContName, t.oid AS ContOID, t.relnamespace AS ContCont"
     "OID, ds.description, ft.relname AS ftblname, nft.nspname, c.conrelid, c.confrelid, c.conkey, c.confk"
     "ey , c.confupdtype AS cupdact, c.confdeltype AS cdelact,  c.condeferrable AS tgdeferrable, c.condefe"
     "rred AS tginitdeferred, c.confmatchtype AS matchtype  FROM pg_constraint c INNER JOIN pg_class t ON "
     "t.oid = c.conrelid LEFT OUTER JOIN pg_description ds ON ds.objoid = c.oid INNER JOIN pg_class ft ON "
     "ft.oid = c.confrelid INNER JOIN pg_namespace nft ON nft.oid = ft.relnamespace  WHERE (c.contype = 'f"
     "') ORDER BY t.relnamespace, t.relname, c.conname"},
    {kForeignKeys,
     {{15, 0}},
     "SELECT c.oid, c.conname AS name, t.relname AS ContName, t.oid AS ContOID, t.relnamespace AS ContCont"
     "OID, ds.description, ft.relname AS ftblname, nft.nspname, c.conrelid, c.confrelid, c.conkey, c.confk"
     "ey , c.confupdtype AS cupdact, c.confdeltype AS cdelact,  c.condeferrable AS tgdeferrable, c.condefe"
     "rred AS tginitdeferred, c.confmatchtype AS matchtype  FROM pg_constraint c INNER JOIN pg_class t ON "
     "t.oid = c.conrelid LEFT OUTER JOIN pg_description ds ON ds.objoid = c.oid INNER JOIN pg_class ft ON "
     "ft.oid = c.confrelid INNER JOIN pg_namespace nft ON nft.oid = ft.relnamespace  WHERE (c.contype = 'f"
     "') AND (c.conparentid = 0) ORDER BY t.relnamespace, t.relname, c.conname"},
};

class PgCatalogQueries : public ::testing::Test {
 protected:
  TPgKindScope Kind;
};

TEST_F(PgCatalogQueries, DatabaseListingsByServerVersion) {
  // The database is both the object and the context, so no container condition appears and most
  // listings sort by container first, as in ORDER BY ContOID, c.relname. The texts differ by
  // version where a catalog column does not exist on every server. For instance, relhasoids is
  // gone in 15, so "false AS withoids" keeps the result column in place, and d.adsrc gives way to
  // pg_get_expr(d.adbin, d.adrelid). Row security and partition columns are missing from the 9.4
  // text.
  ExpectPgGoldens(Goldens, [](TKind kind, TPgDatabase* db) { return Compose(kind, db, db, rfRows); });
}

TEST_F(PgCatalogQueries, LevelFiltersOfSchemasAndSingleObjects) {
  // The tree has fixed OIDs that the expected texts below repeat: 16400 for the schema, 16500 for
  // the table. Nothing is sent to a server here; the texts alone are compared.
  TPgMetaTree tree(15, 0);
  TPgDatabase* db = tree.Database.get();
  // Cuts at the first WHERE, so the whole condition stays even when it contains a sub-select with
  // a WHERE of its own, as the schema filter below does. Cutting at the last one would lose
  // everything before that sub-select. If there is no WHERE at all, the full text is kept and
  // shows up in the failure message.
  const auto where = [](const QString& text) { return text.mid(text.indexOf(QLatin1String(" WHERE "))); };
  // The part shared by the table queries. Relkind 'p' is a partitioned table, which is listed
  // along with the ordinary ones.
  const QString tables = QStringLiteral(" WHERE (c.relkind = 'r' or c.relkind = 'p')");
  // A schema listing hides system objects while the database does; one object re-read never.
  EXPECT_EQ(where(Compose(kTables, tree.Schema, db, rfList)),
            tables + QStringLiteral(" AND (c.oid > 13000) AND (c.relnamespace = 16400) ORDER BY c.relname"));
  // Showing system objects removes the OID limit and nothing else: the schema condition and the
  // sort order stay as they were.
  db->SetShowSysObjects(true);
  EXPECT_EQ(where(Compose(kTables, tree.Schema, db, rfList)),
            tables + QStringLiteral(" AND (c.relnamespace = 16400) ORDER BY c.relname"));
  // Hiding is switched back on before the single table is read, so the missing "c.oid > 13000"
  // below comes from the level and not from the switch. With one row to expect, there is no ORDER
  // BY either.
  db->SetShowSysObjects(false);
  EXPECT_EQ(where(Compose(kTables, tree.Table.get(), db, rfList)),
            tables + QStringLiteral(" AND (c.oid = 16500)"));
  // Before its OID is known, by schema and name, quotes doubled and backslashes in an escape string.
  tree.Table->SetOID(0);
  // This name holds both characters that need care. The quote is doubled, and the backslash is
  // doubled too, which is right only inside an E'' string: in a standard string the server would
  // take both backslashes literally and find no table. The expected SQL is E'O''Brien\\x', and the
  // C++ literal below doubles each backslash once more.
  tree.Table->SetObjectName(QStringLiteral("O'Brien\\x"));
  EXPECT_EQ(where(Compose(kTables, tree.Table.get(), db, rfList)),
            tables + QStringLiteral(" AND (c.relnamespace = 16400) AND (c.relname = E'O''Brien\\\\x')"));
  // Views are always looked up by name.
  EXPECT_EQ(where(Compose(kViews, tree.View.get(), db, rfList)),
            QStringLiteral(
                " WHERE (c.relkind = 'v') AND (c.relnamespace = 16400) AND (c.relname = 'open_orders')"));

  // The database level with a filter: schema names through pg_namespace, object names as a list.
  TMetadataFilter filter;
  // The second name carries a quote but no backslash, so it becomes a plain 'it''s' without the E
  // prefix.
  filter.NameSpaces = {TObjectIdentifier(QStringLiteral("sales")), TObjectIdentifier(QStringLiteral("it's"))};
  filter.Objects = {TObjectIdentifier(QStringLiteral("orders"))};
  // Tables store the OID of their schema and not its name, hence the sub-select that turns
  // c.relnamespace into a name to compare with the list. The filter adds to the limit on system
  // objects and doesn't replace it.
  EXPECT_EQ(where(Compose(kTables, db, db, rfList, filter)),
            tables + QStringLiteral(
                         " AND (c.oid > 13000) AND ((SELECT nsp.nspname FROM pg_namespace nsp WHERE nsp.oid "
                         "= c.relnamespace) IN ('sales', 'it''s')) AND (c.relname IN ('orders')) ORDER BY "
                         "ContOID, c.relname"));
  // The same filter on the schema listing: the schema names apply directly to n.nspname, and the
  // object names are left out because they name tables. No OID limit is added either, so system
  // schemas come through and are told apart after loading.
  EXPECT_EQ(where(Compose(kSchemas, db, db, rfList, filter)),
            QStringLiteral(" WHERE (n.nspname IN ('sales', 'it''s')) ORDER BY n.nspname"));
  // One schema re-read: its exact name ("Sales" and "sales" are two schemas).
  tree.Schema->SetObjectName(QStringLiteral("Sales"));
  // The schema has its OID 16400, yet the condition goes by name, unlike that of a table with a
  // known OID.
  EXPECT_EQ(where(Compose(kSchemas, tree.Schema, db, rfList)),
            QStringLiteral(" WHERE (n.nspname = 'Sales')"));
}

TEST_F(PgCatalogQueries, ChildKindsOfOneContainer) {
  TPgMetaTree tree(15, 0);
  TPgDatabase* db = tree.Database.get();
  // From the last WHERE: the columns query has one inside its key test too.
  const auto tail = [](const QString& text, const char* from) {
    // Takes the last match, the opposite of the cut used for the tables above. It suits these
    // queries because their own conditions hold no sub-select.
    return text.mid(text.lastIndexOf(QLatin1String(from)));
  };
  // Within one table the sort by schema and table name would be constant, so attnum alone remains
  // and the columns come in the order of the table.
  EXPECT_EQ(
      tail(Compose(kFields, tree.Table.get(), db, rfList), " WHERE "),
      QStringLiteral(" WHERE (a.attnum > 0) AND (a.attisdropped <> 't') AND (c.relkind = 'r' or c.relkind = "
                     "'p') AND (c.relnamespace = 16400) AND (c.oid = 16500) ORDER BY a.attnum"));
  // PostgreSQL columns have no OID, so one column is found by its table's OID and its exact name.
  // The capital in 'Amount' must survive.
  EXPECT_EQ(
      tail(Compose(kFields, tree.Field.get(), db, rfList), " WHERE "),
      QStringLiteral(" WHERE (a.attnum > 0) AND (a.attisdropped <> 't') AND (c.relkind = 'r' or c.relkind = "
                     "'p') AND (c.relnamespace = 16400) AND (c.oid = 16500) AND (a.attname = 'Amount')"));
  // Columns of views and materialized views: their relation kind, no key or default columns.
  const QString viewColumns =
      Compose(kFields, tree.View.get(), db, rfList, TMetadataFilter(), TMetaView::ClassRef());
  // The ispk column stays in the result as a constant false, so it can still be read for a view,
  // while notnull is left out altogether.
  EXPECT_TRUE(viewColumns.contains(QLatin1String("false AS ispk")));
  EXPECT_FALSE(viewColumns.contains(QLatin1String("notnull")));
  // The object's OID, 16600, is matched together with the view's relation kind. With the default
  // class the condition would ask for a table with that OID and find no columns.
  EXPECT_TRUE(viewColumns.contains(
      QLatin1String("(c.relkind = 'v') AND (c.relnamespace = 16400) AND (c.oid = 16600)")));
  EXPECT_TRUE(Compose(kFields, tree.MView.get(), db, rfList, TMetadataFilter(), TMetaMView::ClassRef())
                  .contains(QLatin1String("(c.relkind = 'm')")));

  // From the version with partitioned indexes on, an index attached to a parent's index is left
  // out by "NOT ic.relispartition". The primary key sorts first because true is greater than false
  // and the order is descending.
  EXPECT_EQ(tail(Compose(kIndexes, tree.Table.get(), db, rfList), " WHERE "),
            QStringLiteral(" WHERE (c.relnamespace = 16400) AND (c.oid = 16500) AND (NOT ic.relispartition) "
                           "ORDER BY is_primary_key "
                           "desc, ic.relname"));
  // A materialized view is matched as the container through the same c.oid condition, here without
  // a sort order.
  EXPECT_EQ(
      tail(Compose(kIndexes, tree.MView.get(), db, rfList), " WHERE "),
      QStringLiteral(" WHERE (c.relnamespace = 16400) AND (c.oid = 16700) AND (NOT ic.relispartition)"));
  // An index name is compared exactly: "_" and "%" are no wildcards.
  tree.Index->SetObjectName(QStringLiteral("orders_pk%"));
  // One index is found by its table and its name, although its OID is known. The parts query below
  // does use that OID.
  EXPECT_EQ(
      tail(Compose(kIndexes, tree.Index.get(), db, rfList), " WHERE "),
      QStringLiteral(
          " WHERE (c.relnamespace = 16400) AND (c.oid = 16500) AND (ic.relname = 'orders_pk%') AND (NOT "
          "ic.relispartition)"));
  // All three levels are checked: schema, table and index. The sort is by position within the
  // index, so the parts come in key order.
  EXPECT_EQ(tail(Compose(kIndexParts, tree.Index.get(), db, rfList), " WHERE "),
            QStringLiteral(
                " WHERE (c.relnamespace = 16400) AND (c.oid = 16500) AND (i.indexrelid = 16800) ORDER BY "
                "index_parts.attnum"));
  // For a whole schema the rows of several tables and indexes are mixed, so the table name and the
  // index OID sort before the position. That keeps the parts of one index together.
  EXPECT_EQ(
      tail(Compose(kIndexParts, tree.Schema, db, rfList), " WHERE "),
      QStringLiteral(" WHERE (c.relnamespace = 16400) ORDER BY c.relname, i.indexrelid, index_parts.attnum"));
  // With "conparentid = 0" a foreign key that a partition has from its parent's constraint is left
  // out, and the one declared on the parent remains. The 9.4 and 10 texts lack the condition
  // because their catalog has no such column.
  EXPECT_EQ(tail(Compose(kForeignKeys, tree.Table.get(), db, rfList), " WHERE "),
            QStringLiteral(
                " WHERE (c.contype = 'f') AND (c.conparentid = 0) AND (t.oid = 16500) ORDER BY c.conname"));
  // The schema level compares t.relnamespace, the schema of the referencing table. Keys that
  // merely point into the schema from elsewhere are not listed.
  EXPECT_EQ(
      tail(Compose(kForeignKeys, tree.Schema, db, rfList), " WHERE "),
      QStringLiteral(" WHERE (c.contype = 'f') AND (c.conparentid = 0) AND (t.relnamespace = 16400) ORDER BY "
                     "t.relname, c.conname"));
  // The oldest servers: primary keys from the index, a location instead of a tablespace.
  TPgMetaTree old(7, 3);
  const QString oldColumns = Compose(kFields, old.Table.get(), old.Database.get(), rfRows);
  // Here the key columns arrive as the indkey list of the primary index and not as a flag per
  // column, so whoever loads these rows has to match column numbers against that list.
  EXPECT_TRUE(oldColumns.contains(QLatin1String("pk.indkey AS prikeys")));
  EXPECT_FALSE(oldColumns.contains(QLatin1String("ispk")));
  // Tablespaces don't exist on this server, so the join and the spcname column must both be gone;
  // either one left behind would make the query fail.
  const QString oldDatabase = Compose(kDatabases, old.Database.get(), old.Database.get(), rfRows);
  EXPECT_TRUE(
      oldDatabase.contains(QLatin1String(", datpath as dblocation FROM pg_database d  LEFT OUTER JOIN "
                                         "pg_description ds ON d.oid = ds.objoid WHERE")));
  EXPECT_FALSE(oldDatabase.contains(QLatin1String("datconfig")));
  // Without a PostgreSQL database nothing is queried.
  EXPECT_EQ(Compose(kTables, tree.Schema, nullptr, rfList), QString());
}

// The 15 texts on the test server, with the OIDs of a scratch schema's real objects.
class PgCatalogOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // After the skip Database is still null, and TearDown, which runs all the same, relies on that
    // to return at once.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Database = MakeOwned<TPgDatabase>();
    // The options have to be in place before Connect, which uses them to reach the server.
    SetPostgreSQLTestOptions(Database->GetHost()->GetConnectionOptions());
    Database->SetObjectName(qEnvironmentVariable("DB2PCP_TEST_PG_DATABASE"));
    Database->Connect();
    // Removes what an interrupted run may have left, since CREATE SCHEMA would fail on an existing
    // name. "Pg2_B" is quoted, as the server would otherwise fold it to pg2_b and leave the real
    // one standing.
    Exec(QStringLiteral("DROP SCHEMA IF EXISTS pg2_a CASCADE; DROP SCHEMA IF EXISTS \"Pg2_B\" CASCADE;"));
    // The order matters: a table must exist before another one references it or a view reads it.
    // The objects give each query something particular to return: an index on an expression, a
    // unique constraint next to a primary key, two foreign keys, and a partition that has both an
    // attached key index and one of its own. Adding an object here changes the exact lists that
    // the first test expects.
    Exec(QStringLiteral(
        "CREATE SCHEMA pg2_a; CREATE SCHEMA \"Pg2_B\";"
        "CREATE TABLE pg2_a.customers (id integer PRIMARY KEY, name text DEFAULT 'x');"
        "CREATE TABLE pg2_a.orders (id integer PRIMARY KEY, customer integer REFERENCES pg2_a.customers,"
        "  amount numeric(12,2) DEFAULT 0, code text, CONSTRAINT orders_code_key UNIQUE (code));"
        "CREATE TABLE pg2_a.returns (id integer REFERENCES pg2_a.orders);"
        "CREATE INDEX orders_lower ON pg2_a.orders (lower(code));"
        "CREATE VIEW pg2_a.open_orders AS SELECT id FROM pg2_a.orders;"
        "CREATE MATERIALIZED VIEW pg2_a.totals AS SELECT customer, sum(amount) AS total FROM pg2_a.orders "
        "GROUP BY "
        "customer;"
        "CREATE TABLE pg2_a.events (id integer, day date, PRIMARY KEY (id, day)) PARTITION BY RANGE (day);"
        "CREATE TABLE pg2_a.events_2020 PARTITION OF pg2_a.events FOR VALUES FROM ('2020-01-01') TO "
        "('2021-01-01');"
        "CREATE INDEX events_2020_day ON pg2_a.events_2020 (day);"));
  }
  void TearDown() override {
    if (!Database) return;
    // The drop needs the open connection, so it comes before Disconnect. CASCADE removes the
    // tables, views and foreign keys inside the schemas whatever their order.
    Exec(QStringLiteral("DROP SCHEMA IF EXISTS pg2_a CASCADE; DROP SCHEMA IF EXISTS \"Pg2_B\" CASCADE;"));
    Database->Disconnect();
  }
  void Exec(const QString& sql) { Database->GetHost()->ExecBatchText(sql, false); }
  // The rows of the query as "column=value" of the given columns, one text per row.
  QStringList Rows(const QString& sql, const QStringList& columns) {
    QStringList rows;
    Database->GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
      QStringList values;
      // Values are read by column name, so a column that the query renames or drops shows up here.
      // A null gives an empty text and a boolean reads as True or False: an index without a
      // constraint yields "orders_lower|False|".
      for (const QString& column : columns) values << query->GetString(column);
      rows << values.join(QLatin1Char('|'));
    });
    return rows;
  }
  // Reads one value and turns it into a number. A result that is not numeric gives 0, which the
  // queries treat as an OID not yet known, so a failed lookup would switch a table query to its
  // name condition.
  qint64 OID(const QString& sql) {
    QString value;
    Database->GetHost()->GetSingleValue(sql, value);
    return value.toLongLong();
  }

  // Declared before Database, so it is destroyed after it and stays in force while the database
  // object is taken down.
  TPgKindScope Kind;
  TOwned<TPgDatabase> Database;
};

TEST_F(PgCatalogOnServer, EveryQueryRunsAndReadsTheCatalog) {
  // Loads the database's own row through the databases query, which fills the values checked next.
  Database->Refresh();
  // This server's catalog no longer has datlastsysoid, so the number is the constant written into
  // the text for 15.
  EXPECT_EQ(Database->GetLastSystemOID(), 16383);
  EXPECT_EQ(Database->GetEncoding(), QStringLiteral("UTF8"));
  EXPECT_EQ(Database->GetTableSpace(), QStringLiteral("pg_default"));
  // In PostgreSQL a limit of -1 means that connections are not limited.
  EXPECT_EQ(Database->GetConnectionLimit(), -1);

  // The schema is added to the database's own list, while the table, index and materialized view
  // below are held by the test itself. Their names and OIDs are set by hand, so the queries get
  // real numbers without a refresh of the lists.
  auto* schema = static_cast<TPgNameSpace*>(Database->GetNameSpaces()->AddNew());
  schema->SetObjectName(QStringLiteral("pg2_a"));
  schema->SetOID(OID(QStringLiteral("SELECT oid FROM pg_namespace WHERE nspname = 'pg2_a'")));
  TOwned<TMetaTable> orders = MakeOwned<TMetaTable>(schema);
  orders->SetObjectName(QStringLiteral("orders"));
  orders->SetOID(OID(QStringLiteral("SELECT 'pg2_a.orders'::regclass::oid")));
  TOwned<TMetaIndex> primary = MakeOwned<TMetaIndex>(orders.get());
  primary->SetObjectName(QStringLiteral("orders_pkey"));
  primary->SetOID(OID(QStringLiteral("SELECT 'pg2_a.orders_pkey'::regclass::oid")));
  TOwned<TMetaMView> totals = MakeOwned<TMetaMView>(schema);
  // No OID is set on purpose of the lookup: the materialized view is found below by schema and
  // name alone.
  totals->SetObjectName(QStringLiteral("totals"));

  // The rows come sorted by name. The parent table "events" is partitioned and "events_2020" is a
  // partition, so each of the two flags is true for exactly one row. The withoids column is the
  // constant false from the text for 15.
  EXPECT_EQ(
      Rows(Compose(kTables, schema, Database.get(), rfRows),
           {"name", "withoids", "is_partitioned", "is_partition"}),
      QStringList({"customers|False|False|False", "events|False|True|False", "events_2020|False|False|True",
                   "orders|False|False|False", "returns|False|False|False"}));
  // A partition's key index is attached to its parent's and comes with it; an index of the
  // partition's own is listed, once.
  TOwned<TMetaTable> partition = MakeOwned<TMetaTable>(schema);
  partition->SetObjectName(QStringLiteral("events_2020"));
  partition->SetOID(OID(QStringLiteral("SELECT 'pg2_a.events_2020'::regclass::oid")));
  // The partition has two indexes, but the one behind its primary key is attached to the parent's
  // index and filtered out. The remaining one belongs to no constraint, hence the empty second
  // value.
  EXPECT_EQ(Rows(Compose(kIndexes, partition.get(), Database.get(), rfRows), {"name", "constrname"}),
            QStringList({"events_2020_day|"}));
  partition.reset();
  EXPECT_EQ(Rows(Compose(kViews, schema, Database.get(), rfRows), {"name"}), QStringList({"open_orders"}));
  // The view was created with its data, so it counts as populated. One row comes back although the
  // query has no OID to go by.
  EXPECT_EQ(Rows(Compose(kMViews, totals.get(), Database.get(), rfRows), {"name", "ispopulated"}),
            QStringList({"totals|True"}));
  // Columns come in table order. The default of amount arrives as the text 0, and a column without
  // a default gives an empty text. Only id belongs to the primary key; the unique constraint on
  // code doesn't set ispk.
  EXPECT_EQ(Rows(Compose(kFields, orders.get(), Database.get(), rfRows), {"name", "ispk", "defval"}),
            QStringList({"id|True|", "customer|False|", "amount|False|0", "code|False|"}));
  // The primary key first, then by name; every index once, though other tables reference it.
  EXPECT_EQ(
      Rows(Compose(kIndexes, orders.get(), Database.get(), rfRows), {"name", "IS_PRIMARY_KEY", "constrname"}),
      QStringList(
          {"orders_pkey|True|orders_pkey", "orders_code_key|False|orders_code_key", "orders_lower|False|"}));
  // Each of the three indexes has one part. A part that is a column carries the column's name; one
  // that is an expression has no column, so pg_get_indexdef supplies its text, here lower(code).
  EXPECT_EQ(Rows(Compose(kIndexParts, orders.get(), Database.get(), rfRows), {"name", "index_part_is_expr"}),
            QStringList({"id|False", "code|False", "lower(code)|True"}));
  // For one index the container OID in the row must be that index, not its table, because this is
  // how a part finds its parent.
  EXPECT_EQ(Rows(Compose(kIndexParts, primary.get(), Database.get(), rfRows), {"name", "contoid"}),
            QStringList({"id|" + QString::number(primary->GetOID())}));
  // Each row pairs the referencing table with the referenced one: orders points to customers,
  // returns to orders. The last column is the schema of the referenced table.
  EXPECT_EQ(
      Rows(Compose(kForeignKeys, schema, Database.get(), rfRows),
           {"name", "ContName", "ftblname", "nspname"}),
      QStringList({"orders_customer_fkey|orders|customers|pg2_a", "returns_id_fkey|returns|orders|pg2_a"}));
  // The database-wide listings run as well.
  for (const TKind kind : {kSchemas, kTables, kViews, kMViews, kFields, kIndexes, kIndexParts, kForeignKeys})
    EXPECT_FALSE(Rows(Compose(kind, Database.get(), Database.get(), rfRows), {"name"}).isEmpty()) << kind;
  // Children are released before their parents: the index was made under orders, and orders under
  // a schema that the database still holds.
  totals.reset();
  primary.reset();
  orders.reset();
}

TEST_F(PgCatalogOnServer, SchemasRefreshWithSystemSchemasMarked) {
  Database->Refresh();
  TMetaObjectList* schemas = Database->GetNameSpaces();
  // An empty filter reads every schema, system ones included, since the query has no condition
  // that hides them.
  schemas->Refresh(rfRows, TMetadataFilter());
  QStringList user, system;
  for (int i = 0; i < schemas->GetCount(); ++i) {
    auto* schema = static_cast<TMetaObject*>(schemas->GetItem(i));
    // The list hands out plain objects, so the class is checked before anything else is concluded
    // from them. A failure ends the test here.
    ASSERT_TRUE(schema->InheritsFrom(TPgNameSpace::StaticClass()));
    (schema->IsSystem() ? system : user) << schema->GetName();
  }
  // The public schema counts as a user schema although the server creates it with a low OID of its
  // own, so the OID limit alone cannot decide what is a system schema.
  for (const char* name : {"pg2_a", "Pg2_B", "public"})
    EXPECT_TRUE(user.contains(QString::fromLatin1(name))) << name;
  for (const char* name : {"pg_catalog", "information_schema", "pg_toast"})
    EXPECT_TRUE(system.contains(QString::fromLatin1(name))) << name;
  // The constant must match the OID that the real server reports for this schema.
  EXPECT_EQ(schemas->FindObject(QStringLiteral("public"))->GetOID(), PgPublicNameSpaceOID);

  // The search path names the login's schema first; the current schema is the first that exists.
  QString path;
  // Returns the whole path as one text, not a single schema name. The server's "$user" entry
  // appears as the login's name in quotes, and pg_catalog, which PostgreSQL searches implicitly,
  // is added at the end.
  Database->GetCurrentNameSpaceName(path);
  EXPECT_EQ(path, "\"" + qEnvironmentVariable("DB2PCP_TEST_PG_USER") + "\", public,pg_catalog");
  // No schema bears the login's name on the test server, so the first entry is passed over and
  // public is the result.
  EXPECT_EQ(Database->GetCurrentNameSpace(), schemas->FindObject(QStringLiteral("public")));
  // The argument is a list of bare names parted by commas. Each is quoted where it needs to be:
  // Pg2_B gets quotes, because unquoted it would be folded to pg2_b, and pg2_a stays as it is.
  Database->SetCurrentNameSpaceName(QStringLiteral("Pg2_B, pg2_a"));
  // Asks the server itself, so the check covers the setting that took effect in the session and
  // not a value remembered by the object.
  EXPECT_EQ(Rows(QStringLiteral("SHOW search_path"), {"search_path"}), QStringList({"\"Pg2_B\", pg2_a"}));
}

}  // namespace
