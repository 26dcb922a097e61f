// The catalog queries of the kinds PostgreSQL alone has (roles and memberships, composite, enum
// and range types, collations, extensions, foreign servers, user mappings, foreign tables, trigger
// columns, policies, parent tables and partitions), reached through the query manager's dispatch
// by class: the texts the server receives for 9.0, 10 and 15, their levels, and the 15 texts run
// on the loopback test server against a scratch schema that holds objects of every kind.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "DBAPgSQLQueryManager.h"
#include "PgObjects.h"
#include "PgScratchSchema.h"

namespace {

// Checks catalog queries in three stages: full texts per server version, the conditions chosen for
// each kind of starting object, and the rows a live server returns. A TKind value selects an item
// class through ItemClass, and Compose hands that class with a starting object to the query
// manager, so every stage goes through the same dispatch. The first two stages work on in-memory
// trees and need no connection. Values must stay consecutive, with kRoles first and kPartitions
// last, because the final loop walks them as integers; a new kind also needs a case in ItemClass.
enum TKind {
  kRoles,
  kRoleMembers,
  kRoleMemberOf,
  kComplexTypes,
  kEnumTypes,
  kEnumValues,
  kRangeTypes,
  kCollations,
  kExtensions,
  kForeignServers,
  kUserMappings,
  kForeignTables,
  kTriggerColumns,
  kPolicies,
  kParentTables,
  kPartitions,
};

// The item class, not the starting object, decides which listing is built: the role "boss" gives
// its members with TPgRoleMember and the roles it belongs to with TPgRoleMemberOf.
TVGObjectClass ItemClass(TKind kind) {
  switch (kind) {
    case kRoles:
      return TPgRole::ClassRef();
    case kRoleMembers:
      return TPgRoleMember::ClassRef();
    case kRoleMemberOf:
      return TPgRoleMemberOf::ClassRef();
    case kComplexTypes:
      return TPgComplexType::ClassRef();
    case kEnumTypes:
      return TPgEnumType::ClassRef();
    case kEnumValues:
      return TPgEnumTypeValue::ClassRef();
    case kRangeTypes:
      return TPgRangeType::ClassRef();
    case kCollations:
      return TPgCollation::ClassRef();
    case kExtensions:
      return TPgExtension::ClassRef();
    case kForeignServers:
      return TPgForeignServer::ClassRef();
    case kUserMappings:
      return TPgUserMapping::ClassRef();
    case kForeignTables:
      return TPgForeignTable::ClassRef();
    case kTriggerColumns:
      return TPgTriggerColumn::ClassRef();
    case kPolicies:
      return TPgRLSPolicy::ClassRef();
    case kParentTables:
      return TPgParentTable::ClassRef();
    case kPartitions:
      return TPgCustomPartition::ClassRef();
  }
  // Reached only with a value outside the enumeration. Without a default label, compilers can warn
  // when a new kind has no case.
  return {};
}

// Through the dispatch a list refresh uses.
QString Compose(TKind kind, TMetaObject* object, TPgDatabase* database, int flags) {
  // The marker tells a builder that cleared the text from one that never touched it. A test that
  // expects an empty string therefore fails if the dispatch finds no builder and leaves the text
  // alone.
  QString text = QStringLiteral("not composed");
  TMetadataFilter filter;
  // The object sets the level of the listing, while the database supplies the server version and
  // the last system OID. They are separate arguments, so a test can pass a null database with a
  // valid object.
  TPgQueryManager::ClassRef()->BuildObjectListQuery(ItemClass(kind), object, database, {}, flags, filter,
                                                    text);
  return text;
}

using TGolden = TPgGolden<TKind>;

// The listing of every kind for the whole database with all properties (flags 1), system objects
// hidden (last system OID 13000); the memberships of the role "boss".
const TGolden Goldens[] = {
    {kRoles,
     {{9, 0}},
     "SELECT oid AS oid, rolname AS name, rolsuper AS is_super, rolinherit AS inherits_rights, rolcreatero"
     "le AS can_create_role, rolcreatedb AS can_create_database, rolcanlogin AS can_login, rolconnlimit AS"
     " connection_limit, rolvaliduntil AS valid_until, rolconfig AS configuration, rolcatupdate AS can_upd"
     "ate_catalog, shobj_description(oid, 'pg_authid') AS comment FROM pg_roles ORDER BY rolname"},
    {kRoles,
     {{10, 0}, {15, 0}},
     "SELECT oid AS oid, rolname AS name, rolsuper AS is_super, rolinherit AS inherits_rights, rolcreatero"
     "le AS can_create_role, rolcreatedb AS can_create_database, rolcanlogin AS can_login, rolconnlimit AS"
     " connection_limit, rolvaliduntil AS valid_until, rolconfig AS configuration, rolreplication AS can_r"
     "eplicate, rolbypassrls AS bypasses_rls, false AS can_update_catalog, shobj_description(oid, 'pg_auth"
     "id') AS comment FROM pg_roles ORDER BY rolname"},
    {kRoleMembers,
     {{9, 0}, {10, 0}, {15, 0}},
     "SELECT pg_get_userbyid(roleid) AS contname, pg_get_userbyid(member) AS name, pg_get_userbyid(grantor"
     ") AS grantor, admin_option FROM pg_auth_members WHERE (pg_get_userbyid(roleid) = 'boss') ORDER BY na"
     "me"},
    {kRoleMemberOf,
     {{9, 0}, {10, 0}, {15, 0}},
     "SELECT pg_get_userbyid(member) AS contname, pg_get_userbyid(roleid) AS name, pg_get_userbyid(grantor"
     ") AS grantor, admin_option FROM pg_auth_members WHERE (pg_get_userbyid(member) = 'boss') ORDER BY na"
     "me"},
    {kComplexTypes,
     {{9, 0}, {10, 0}, {15, 0}},
     "SELECT t.oid AS oid, t.typname AS name, t.typnamespace AS ContOID, pg_get_userbyid(t.typowner) AS ow"
     "ner, obj_description(t.oid, 'pg_type') AS description, t.typrelid FROM pg_type t  LEFT OUTER JOIN pg"
     "_class ctr ON t.typrelid = ctr.oid WHERE (t.typisdefined = 't') AND (t.typtype = 'c') AND (ctr.relki"
     "nd = 'c') ORDER BY ContOID, t.typname"},
    {kEnumTypes,
     {{9, 0}, {10, 0}, {15, 0}},
     "SELECT t.oid AS oid, t.typname AS name, t.typnamespace AS contoid, pg_get_userbyid(t.typowner) AS ow"
     "ner, obj_description(t.oid, 'pg_type') AS description FROM pg_type t WHERE (t.oid > 13000) AND (t.ty"
     "ptype = 'e') ORDER BY contoid, t.typname"},
    {kEnumValues,
     {{9, 0}},
     "SELECT e.enumlabel AS name, e.enumtypid AS contoid, t.typnamespace AS contcontoid FROM pg_enum e  IN"
     "NER JOIN pg_type t ON (e.enumtypid = t.oid) ORDER BY contcontoid, contoid, e.oid"},
    {kEnumValues,
     {{10, 0}, {15, 0}},
     "SELECT e.enumlabel AS name, e.enumtypid AS contoid, t.typnamespace AS contcontoid FROM pg_enum e  IN"
     "NER JOIN pg_type t ON (e.enumtypid = t.oid) ORDER BY contcontoid, contoid, e.enumsortorder"},
    {kRangeTypes,
     {{9, 0}},
     "SELECT t.typnamespace AS contoid, t.oid AS oid, t.typname AS name, rng.rngsubtype AS subtype_oid, op"
     "erator_classes.opcname AS subtype_operator_class, rng.rngcanonical AS canonical_function, rng.rngsub"
     "diff AS subtype_diff_function, pg_get_userbyid(t.typowner) AS owner, obj_description(t.oid, 'pg_type"
     "') AS description FROM pg_range rng  LEFT OUTER JOIN pg_type t ON (t.oid = rng.rngtypid) LEFT OUTER "
     "JOIN pg_opclass operator_classes ON (operator_classes.oid = rng.rngsubopc) ORDER BY t.typnamespace, "
     "t.typname"},
    {kRangeTypes,
     {{10, 0}, {15, 0}},
     "SELECT t.typnamespace AS contoid, t.oid AS oid, t.typname AS name, rng.rngsubtype AS subtype_oid, op"
     "erator_classes.opcname AS subtype_operator_class, rng.rngcanonical AS canonical_function, rng.rngsub"
     "diff AS subtype_diff_function, pg_get_userbyid(t.typowner) AS owner, obj_description(t.oid, 'pg_type"
     "') AS description, collations.collname AS collation_name, colnsp.nspname AS collation_namespace_name"
     " FROM pg_range rng  LEFT OUTER JOIN pg_type t ON (t.oid = rng.rngtypid) LEFT OUTER JOIN pg_opclass o"
     "perator_classes ON (operator_classes.oid = rng.rngsubopc) LEFT OUTER JOIN pg_collation collations ON"
     " (collations.oid = rng.rngcollation) LEFT OUTER JOIN pg_namespace colnsp ON (colnsp.oid = collations"
     ".collnamespace) ORDER BY t.typnamespace, t.typname"},
    {kCollations,
     {{9, 0}},
     "SELECT collations.oid AS oid, collations.collname AS name, collations.collnamespace AS contoid, pg_g"
     "et_userbyid(collations.collowner) AS owner, obj_description(collations.oid, 'pg_collation') AS descr"
     "iption, collations.collcollate AS collation_type, collations.collctype AS classification_type FROM p"
     "g_collation collations ORDER BY collations.collname"},
    // The provider from 10, the ICU locale from 15.
    {kCollations,
     {{10, 0}},
     "SELECT collations.oid AS oid, collations.collname AS name, collations.collnamespace AS contoid, pg_g"
     "et_userbyid(collations.collowner) AS owner, obj_description(collations.oid, 'pg_collation') AS descr"
     "iption, collations.collcollate AS collation_type, collations.collctype AS classification_type, colla"
     "tions.collprovider AS collation_provider FROM pg_collation collations ORDER BY collations.collname"},
    {kCollations,
     {{15, 0}},
     "SELECT collations.oid AS oid, collations.collname AS name, collations.collnamespace AS contoid, pg_g"
     "et_userbyid(collations.collowner) AS owner, obj_description(collations.oid, 'pg_collation') AS descr"
     "iption, collations.collcollate AS collation_type, collations.collctype AS classification_type, colla"
     "tions.collprovider AS collation_provider, collations.colliculocale AS icu_locale FROM pg_collation c"
     "ollations ORDER BY collations.collname"},
    {kExtensions,
     {{9, 0}, {10, 0}, {15, 0}},
     "SELECT extensions.extname AS name, pg_get_userbyid(extensions.extowner) AS owner, extensions.extvers"
     "ion AS extension_version, extensions.extrelocatable AS extension_relocatable, n.nspname AS extension"
     "_namespace_name, available_extensions.comment AS extension_description FROM pg_extension extensions "
     " LEFT OUTER JOIN pg_namespace n ON (extensions.extnamespace = n.oid) INNER JOIN pg_available_extensi"
     "ons available_extensions ON (available_extensions.name = extensions.extname) ORDER BY extensions.ext"
     "name"},
    {kForeignServers,
     {{9, 0}, {10, 0}, {15, 0}},
     "SELECT foreign_server.oid AS oid, foreign_server.srvname AS name, pg_get_userbyid(foreign_server.srv"
     "owner) AS owner, obj_description(foreign_server.oid, 'pg_foreign_server') AS comment, foreign_server"
     ".srvoptions AS remote_object_options, foreign_data_wrapper.fdwname AS foreign_data_wrapper_name, for"
     "eign_server.srvtype AS foreign_server_type, foreign_server.srvversion AS foreign_server_version FROM"
     " pg_foreign_server foreign_server  LEFT OUTER JOIN pg_foreign_data_wrapper foreign_data_wrapper /* J"
     "oining with pg_foreign_data_wrapper to retrieve foreign data wrapper name */ ON (foreign_data_wrappe"
     "r.oid = foreign_server.srvfdw) ORDER BY foreign_server.srvname"},
    {kUserMappings,
     {{9, 0}, {10, 0}, {15, 0}},
     "SELECT user_mapping.srvid AS contoid, user_mapping.umid AS oid, (CASE (user_mapping.umuser) WHEN 0 T"
     "HEN 'public' ELSE pg_get_userbyid(user_mapping.umuser) END) AS name, user_mapping.umoptions AS remot"
     "e_object_options FROM pg_user_mappings user_mapping  LEFT OUTER JOIN pg_foreign_server foreign_serve"
     "r /* Joining with pg_foreign_server to retrieve foreign server name */ ON (foreign_server.oid = user"
     "_mapping.srvid) ORDER BY foreign_server.srvname, user_mapping.umid"},
    {kForeignTables,
     {{9, 0}, {10, 0}, {15, 0}},
     "SELECT c.relnamespace AS contoid, c.oid AS oid, c.relname AS name, pg_get_userbyid(c.relowner) AS ow"
     "ner, obj_description(c.oid, 'pg_class') AS comment, foreign_server.srvname AS foreign_server_name, f"
     "oreign_table.ftoptions AS remote_object_options FROM pg_class c  INNER JOIN pg_foreign_table foreign"
     "_table /* Joining with pg_foreign_table to retrieve foreign table options */ ON (c.oid = foreign_tab"
     "le.ftrelid) LEFT OUTER JOIN pg_foreign_server foreign_server /* Joining with pg_foreign_server to re"
     "trieve foreign server name */ ON (foreign_server.oid = foreign_table.ftserver) ORDER BY c.relnamespa"
     "ce, c.relname"},
    {kTriggerColumns,
     {{9, 0}, {10, 0}, {15, 0}},
     "SELECT a.attname AS name, triggers.oid AS contoid, triggers.tgname AS contname, (array[a.attnum]::sm"
     "allint[]) <@ (triggers.tgattr::smallint[]) AS included FROM pg_attribute a  INNER JOIN pg_trigger tr"
     "iggers ON (triggers.tgrelid = a.attrelid) WHERE (a.attnum > 0) AND (a.attisdropped <> 't') ORDER BY "
     "a.attnum"},
    {kPolicies,
     {{9, 0}},
     "SELECT pol.oid AS oid, pol.polname AS name, c.oid AS contoid, c.relname AS contname, c.relnamespace "
     "AS contcontoid, (CASE WHEN (pol.polroles = '{0}'::oid[]) THEN (string_to_array('public'::text, ''::t"
     "ext))::name[] ELSE ARRAY( SELECT pg_roles.rolname\r\nFROM pg_roles\r\nWHERE (pg_roles.oid = ANY (pol"
     ".polroles))\r\nORDER BY pg_roles.rolname) END) AS policy_roles, (CASE (pol.polcmd) WHEN 'r'::\"char"
     "\" THEN 'SELECT'::text WHEN 'a'::\"char\" THEN 'INSERT'::text WHEN 'w'::\"char\" THEN 'UPDATE'::text"
     " WHEN 'd'::\"char\" THEN 'DELETE'::text WHEN '*'::\"char\" THEN 'ALL'::text ELSE NULL::text END) AS "
     "policy_command, pg_get_expr(pol.polqual, pol.polrelid) AS policy_using_expression, pg_get_expr(pol.p"
     "olwithcheck, pol.polrelid) AS policy_check_expression FROM pg_policy pol  INNER JOIN pg_class c ON ("
     "c.oid = pol.polrelid) ORDER BY c.relnamespace, c.relname, pol.polname"},
    {kPolicies,
     {{10, 0}, {15, 0}},
     "SELECT pol.oid AS oid, pol.polname AS name, c.oid AS contoid, c.relname AS contname, c.relnamespace "
     "AS contcontoid, (CASE WHEN (pol.polroles = '{0}'::oid[]) THEN (string_to_array('public'::text, ''::t"
     "ext))::name[] ELSE ARRAY( SELECT pg_roles.rolname\r\nFROM pg_roles\r\nWHERE (pg_roles.oid = ANY (pol"
     ".polroles))\r\nORDER BY pg_roles.rolname) END) AS policy_roles, (CASE (pol.polcmd) WHEN 'r'::\"char"
     "\" THEN 'SELECT'::text WHEN 'a'::\"char\" THEN 'INSERT'::text WHEN 'w'::\"char\" THEN 'UPDATE'::text"
     " WHEN 'd'::\"char\" THEN 'DELETE'::text WHEN '*'::\"char\" THEN 'ALL'::text ELSE NULL::text END) AS "
     "policy_command, pg_get_expr(pol.polqual, pol.polrelid) AS policy_using_expression, pg_get_expr(pol.p"
     "olwithcheck, pol.polrelid) AS policy_check_expression, pol.polpermissive AS is_permissive FROM pg_po"
     "licy pol  INNER JOIN pg_class c ON (c.oid = pol.polrelid) ORDER BY c.relnamespace, c.relname, pol.po"
     "lname"},
    {kParentTables,
     {{9, 0}, {10, 0}, {15, 0}},
     "SELECT i.inhrelid AS contoid, c.relnamespace AS contcontoid, bn.nspname || '.' || b.RelName AS name "
     "FROM pg_inherits i  INNER JOIN pg_class c ON i.inhrelid = c.oid INNER JOIN pg_class b ON i.inhparent"
     " = b.oid INNER JOIN pg_namespace bn ON b.relnamespace = bn.oid ORDER BY i.inhseqno"},
    {kPartitions,
     {{9, 0}, {10, 0}, {15, 0}},
     "SELECT i.inhparent AS contoid, parent.relnamespace AS contcontoid, quote_ident(partition_ns.nspname)"
     " || '.' || quote_ident(part.RelName) AS name, pg_get_expr(part.relpartbound, part.oid) AS partition_"
     "bound FROM pg_inherits i  INNER JOIN pg_class parent ON i.inhparent = parent.oid INNER JOIN pg_class"
     " part ON i.inhrelid = part.oid INNER JOIN pg_namespace partition_ns ON part.relnamespace = partition"
     "_ns.oid WHERE (part.relispartition is true) ORDER BY name DESC"},
};

class PgOwnKindQueries : public ::testing::Test {
 protected:
  // As a fixture member, the scope is set up before the test body and torn down after the body's
  // locals are gone, so trees and objects made in a test live wholly while the class manager is
  // current.
  TPgKindScope Kind;
};

TEST_F(PgOwnKindQueries, DatabaseListingsByServerVersion) {
  ExpectPgGoldens(Goldens, [](TKind kind, TPgDatabase* db) {
    // Passing the database as the starting object too asks for the widest listing, with no schema
    // or container condition.
    if (kind != kRoleMembers && kind != kRoleMemberOf) return Compose(kind, db, db, rfRows);
    // Memberships are composed only for a role, so a temporary one stands under the database. It
    // can go when the lambda returns, because Compose gives back the text by value.
    TOwned<TPgRole> role = MakeOwned<TPgRole>(db);
    role->SetObjectName(QStringLiteral("boss"));
    return Compose(kind, role.get(), db, rfRows);
  });
}

// What follows the FROM list and joins: the conditions and the order.
QString Tail(const QString& text) {
  // WHERE is looked for first, so a text with both clauses keeps both; one with only ORDER BY
  // starts there. The spaces in the search words matter: the subquery in the policy listing has
  // its WHERE and ORDER BY after a line break, so they are passed over and the outer clause is
  // found. Adding 1 drops the leading space.
  for (const char* word : {" WHERE ", " ORDER BY "})
    if (const qsizetype at = text.indexOf(QLatin1String(word)); at >= 0) return text.mid(at + 1);
  // Keeps two outcomes apart: an empty result means that no query was composed, while "(none)"
  // means a query without conditions or order.
  return text.isEmpty() ? QString() : QStringLiteral("(none)");
}

// Builds an object in memory as if it had been read from the catalog. T must be constructible from
// its parent and have an OID setter. Pass 0 as the OID for kinds whose queries identify them by
// name or number, such as roles, enum labels, extensions and partitions.
template <class T>
TOwned<T> Named(TVGObject* parent, const char* name, qint64 oid) {
  TOwned<T> object = MakeOwned<T>(parent);
  object->SetObjectName(QString::fromUtf8(name));
  object->SetOID(oid);
  return object;
}

// Starts from the database, a schema, a container or the item itself, and checks which conditions
// each adds. Starting from the item gives the query that re-reads that one object; there the order
// is often dropped, since one row is expected, but trigger columns and partitions keep theirs.
TEST_F(PgOwnKindQueries, LevelsOfTheListingsAndTheOneObjectReRead) {
  // The tree supplies schema OID 16400 and table OID 16500, which reappear in the expected
  // conditions. It is declared first and so destroyed last, after the objects hung below it.
  TPgMetaTree tree(15, 0);
  TPgDatabase* db = tree.Database.get();
  TMetaTable* table = tree.Table.get();
  // The apostrophe checks literal quoting: the name must arrive in the query as 'o''brien'.
  // Declare each object after its parent here, because locals are destroyed in reverse order and
  // children must go first.
  auto role = Named<TPgRole>(db, "o'brien", 0);
  auto enumType = Named<TPgEnumType>(tree.Schema, "mood", 17200);
  // A label is found by its text together with the OID of its type, so the parent's 17200 is part
  // of the condition and the label's own OID can be 0.
  auto label = Named<TPgEnumTypeValue>(enumType.get(), "it's", 0);
  auto range = Named<TPgRangeType>(tree.Schema, "span", 17300);
  auto collation = Named<TPgCollation>(tree.Schema, "bytes", 17400);
  auto extension = Named<TPgExtension>(db, "plpgsql", 0);
  auto server = Named<TPgForeignServer>(db, "remote", 17500);
  // The mapping hangs below the server, not the database, because its query takes srvid from the
  // parent: 17500 here.
  auto mapping = Named<TPgUserMapping>(server.get(), "public", 17600);
  auto foreignTable = Named<TPgForeignTable>(tree.Schema, "far", 17700);
  auto complexType = Named<TPgComplexType>(tree.Schema, "pair", 17800);
  auto trigger = Named<TMetaTrigger>(table, "on_note", 17900);
  auto triggerColumn = Named<TPgTriggerColumn>(trigger.get(), "note", 0);
  // A trigger column is re-read by its number, so this 3 becomes a.attnum = 3; the name "note"
  // does not appear in the condition.
  triggerColumn->SetColumnNumber(3);
  auto policy = Named<TPgRLSPolicy>(table, "clerks", 18000);
  auto parent = Named<TPgParentTable>(table, "sales.base", 0);
  // The name already carries its identifier quotes, because the partition listing builds names
  // with quote_ident. Only the apostrophe is doubled when it becomes a literal: sales."o'2026"
  // turns into 'sales."o''2026"'.
  auto partition = Named<TPgCustomPartition>(table, "sales.\"o'2026\"", 0);

  // Object may be the container of the listed items or one of the items. An empty Tail expects no
  // query at all, not a query without conditions.
  struct TCase {
    TKind Kind;
    TMetaObject* Object;
    const char* Tail;
  };
  // Levels add up from the outside in. Policies show the pattern: the schema gives relnamespace
  // 16400, the table adds c.oid 16500, and the policy adds pol.oid 18000. The sort key shrinks
  // likewise, from relname and polname to polname alone, then to nothing.
  const TCase cases[] = {
      {kRoles, role.get(), "WHERE (rolname = 'o''brien')"},
      {kRoleMembers, role.get(), "WHERE (pg_get_userbyid(roleid) = 'o''brien') ORDER BY name"},
      {kRoleMemberOf, role.get(), "WHERE (pg_get_userbyid(member) = 'o''brien') ORDER BY name"},
      // Memberships are listed for a role alone.
      {kRoleMembers, db, ""},
      {kComplexTypes, complexType.get(),
       "WHERE (t.typisdefined = 't') AND (t.typtype = 'c') AND (ctr.relkind = 'c') AND (t.oid = 17800)"},
      {kEnumTypes, tree.Schema,
       "WHERE (t.typnamespace = 16400) AND (t.oid > 13000) AND (t.typtype = 'e') ORDER BY t.typname"},
      {kEnumTypes, enumType.get(), "WHERE (t.oid = 17200) AND (t.typtype = 'e')"},
      {kEnumValues, label.get(), "WHERE (e.enumlabel = 'it''s') AND (e.enumtypid = 17200)"},
      {kEnumValues, enumType.get(), "WHERE (e.enumtypid = 17200) ORDER BY e.enumsortorder"},
      {kEnumValues, tree.Schema, "WHERE (t.typnamespace = 16400) ORDER BY contoid, e.enumsortorder"},
      {kRangeTypes, range.get(), "WHERE (t.typnamespace = '16400') AND (t.oid = 17300)"},
      {kRangeTypes, tree.Schema, "WHERE (t.typnamespace = '16400') ORDER BY t.typname"},
      {kCollations, collation.get(), "WHERE (collations.oid = 17400)"},
      {kCollations, tree.Schema, "WHERE (collations.collnamespace = 16400) ORDER BY collations.collname"},
      {kExtensions, extension.get(), "WHERE (extensions.extname = 'plpgsql')"},
      {kForeignServers, server.get(), "WHERE (foreign_server.oid = 17500)"},
      {kUserMappings, server.get(), "WHERE (user_mapping.srvid = '17500') ORDER BY user_mapping.umid"},
      {kUserMappings, mapping.get(), "WHERE (user_mapping.srvid = '17500') AND (user_mapping.umid = 17600)"},
      {kForeignTables, foreignTable.get(), "WHERE (c.relnamespace = '16400') AND (c.oid = 17700)"},
      {kForeignTables, tree.Schema, "WHERE (c.relnamespace = '16400') ORDER BY c.relname"},
      {kTriggerColumns, trigger.get(),
       "WHERE (a.attnum > 0) AND (a.attisdropped <> 't') AND (a.attrelid = 16500) AND (triggers.oid = 17900) "
       "ORDER BY a.attnum"},
      {kTriggerColumns, triggerColumn.get(),
       "WHERE (a.attnum > 0) AND (a.attisdropped <> 't') AND (a.attnum = 3) AND (a.attrelid = 16500) AND "
       "(triggers.oid = 17900) ORDER BY a.attnum"},
      {kPolicies, tree.Schema, "WHERE (c.relnamespace = '16400') ORDER BY c.relname, pol.polname"},
      {kPolicies, table, "WHERE (c.relnamespace = '16400') AND (c.oid = '16500') ORDER BY pol.polname"},
      {kPolicies, policy.get(),
       "WHERE (c.relnamespace = '16400') AND (c.oid = '16500') AND (pol.oid = '18000')"},
      {kParentTables, tree.Schema, "WHERE (c.relnamespace = 16400) ORDER BY i.inhseqno"},
      {kParentTables, table, "WHERE (i.inhrelid = 16500) ORDER BY i.inhseqno"},
      // A parent-table entry has no parents of its own.
      {kParentTables, parent.get(), ""},
      {kPartitions, tree.Schema,
       "WHERE (part.relispartition is true) AND (parent.relnamespace = 16400) ORDER BY name DESC"},
      {kPartitions, table,
       "WHERE (part.relispartition is true) AND (parent.relnamespace = 16400) AND (i.inhparent = 16500) "
       "ORDER BY name DESC"},
      {kPartitions, partition.get(),
       "WHERE (part.relispartition is true) AND (parent.relnamespace = 16400) AND (i.inhparent = 16500) AND "
       "('sales.\"o''2026\"' = quote_ident(partition_ns.nspname) || '.' || quote_ident(part.RelName)) ORDER "
       "BY "
       "name DESC"},
  };
  // Only the tails are compared here, so select lists and joins play no part; the golden texts
  // cover those in full.
  for (const TCase& c : cases)
    EXPECT_EQ(Tail(Compose(c.Kind, c.Object, db, rfList)), QString::fromUtf8(c.Tail))
        << c.Kind << " on " << c.Object->GetName().toStdString();

  // The columns of a composite type and of a foreign table are read by their relation kind.
  QString columns;
  TMetadataFilter filter;
  // Called directly instead of through Compose, because fields have no TKind of their own. The
  // owner passed in decides the relation kind: 'c' for a composite type, 'f' for a foreign table.
  TPgQueryManager::ClassRef()->GetFieldsQuery(complexType.get(), db, {}, rfList, filter, columns);
  EXPECT_TRUE(columns.contains(QLatin1String("(c.relkind = 'c')"))) << columns.toStdString();
  TPgQueryManager::ClassRef()->GetFieldsQuery(foreignTable.get(), db, {}, rfList, filter, columns);
  EXPECT_TRUE(columns.contains(QLatin1String("(c.relkind = 'f')"))) << columns.toStdString();

  // Enum types and labels came with 8.3: nothing is sent to older servers.
  tree.SetVersion(8, 2);
  // The version is changed on the same database, so the existing objects can be reused. Any check
  // added below also runs against 8.2; put checks meant for 15 above the change.
  EXPECT_EQ(Compose(kEnumTypes, tree.Schema, db, rfRows), QString());
  // The label query has its own version check, so it is tried separately from the one for enum
  // types.
  EXPECT_EQ(Compose(kEnumValues, enumType.get(), db, rfRows), QString());
  // Without a PostgreSQL database nothing is composed.
  EXPECT_EQ(Compose(kCollations, tree.Schema, nullptr, rfRows), QString());
}

// The 15 texts on the test server, on a scratch schema with objects of every kind; the partition
// of the year 2026 lives in a schema of its own.
class PgOwnKindsOnServer : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    // The skip leaves SetUp before Open and keeps the test body from running, but GoogleTest still
    // calls TearDown.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    // Roles and foreign servers live outside any schema, so leftovers of an interrupted run are
    // dropped first or their CREATE would fail. Several steps plant edge cases: "gone" leaves a
    // dropped column behind in pg_attribute, 'meh' is added late but sorts before 'ok', and
    // sales_2026 lies in another schema than its parent. The foreign data wrapper is used but not
    // created here, so the server must already have it.
    Open(QStringLiteral("pg3_k"),
         QStringLiteral(
             "DROP SCHEMA IF EXISTS pg3_k_parts CASCADE; DROP SERVER IF EXISTS pg3k_srv CASCADE;"
             "DROP ROLE IF EXISTS pg3k_clerk; DROP ROLE IF EXISTS pg3k_boss;"
             "CREATE ROLE pg3k_boss; CREATE ROLE pg3k_clerk LOGIN; GRANT pg3k_boss TO pg3k_clerk;"
             "CREATE SCHEMA pg3_k;"
             "CREATE TYPE pg3_k.pair AS (a integer, b text);"
             "CREATE TYPE pg3_k.mood AS ENUM ('sad', 'ok', 'happy');"
             "ALTER TYPE pg3_k.mood ADD VALUE 'meh' BEFORE 'ok';"
             "CREATE TYPE pg3_k.span AS RANGE (subtype = float8, subtype_diff = float8mi);"
             "CREATE COLLATION pg3_k.bytes (locale = 'C');"
             "CREATE SERVER pg3k_srv FOREIGN DATA WRAPPER db2pcp_test_fdw OPTIONS (host 'far');"
             "CREATE USER MAPPING FOR PUBLIC SERVER pg3k_srv;"
             "CREATE USER MAPPING FOR CURRENT_USER SERVER pg3k_srv OPTIONS (password 'secret');"
             "CREATE FOREIGN TABLE pg3_k.remote (id integer) SERVER pg3k_srv OPTIONS (table_name 'r');"
             "CREATE TABLE pg3_k.base (id integer, gone integer, note text);"
             "ALTER TABLE pg3_k.base DROP COLUMN gone;"
             "CREATE TABLE pg3_k.child (extra integer) INHERITS (pg3_k.base);"
             "CREATE FUNCTION pg3_k.touch() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NEW; END';"
             "CREATE TRIGGER on_note BEFORE UPDATE OF note ON pg3_k.base FOR EACH ROW EXECUTE FUNCTION "
             "pg3_k.touch();"
             "ALTER TABLE pg3_k.base ENABLE ROW LEVEL SECURITY;"
             "CREATE POLICY everyone ON pg3_k.base USING (id > 0);"
             "CREATE POLICY clerks ON pg3_k.base FOR UPDATE TO pg3k_clerk USING (true) WITH CHECK (note <> "
             "'');"
             "CREATE TABLE pg3_k.sales (day date, amount integer) PARTITION BY RANGE (day);"
             "CREATE TABLE pg3_k.sales_2025 PARTITION OF pg3_k.sales FOR VALUES FROM ('2025-01-01') TO "
             "('2026-01-01');"
             "CREATE SCHEMA pg3_k_parts;"
             "CREATE TABLE pg3_k_parts.sales_2026 PARTITION OF pg3_k.sales FOR VALUES FROM ('2026-01-01') TO "
             "('2027-01-01');"));
  }
  void TearDown() override {
    // Database is unset when SetUp skipped, and then there is nothing to drop. Otherwise the order
    // matters: the policy "clerks" names the role pg3k_clerk, and PostgreSQL refuses to drop a
    // role that a policy still refers to, so the schemas go before the roles. CASCADE on the
    // server takes its user mappings along.
    if (Database)
      Exec(
          QStringLiteral("DROP SCHEMA IF EXISTS pg3_k CASCADE; DROP SCHEMA IF EXISTS pg3_k_parts CASCADE;"
                         "DROP SERVER IF EXISTS pg3k_srv CASCADE; DROP ROLE IF EXISTS pg3k_clerk;"
                         "DROP ROLE IF EXISTS pg3k_boss;"));
    // The base teardown runs last, once Exec no longer needs the fixture's database.
    PgScratchSchemaTest::TearDown();
  }
  // A value that is not a number becomes 0, so a failed lookup leads to a listing without rows and
  // a failed comparison rather than a crash.
  qint64 OID(const QString& sql) { return Value(sql).toLongLong(); }
  // Runs the composed query and returns each row as one string, with the chosen columns joined by
  // a bar. Booleans read as True or False, and a null reads as empty text.
  QStringList Rows(TKind kind, TMetaObject* object, const QStringList& columns) {
    // The qualified name is needed because this overload hides the base class's Rows; without it
    // the call would look for the method among this class's members only.
    return PgScratchSchemaTest::Rows(Compose(kind, object, Database.get(), rfRows), columns);
  }
};

// The in-memory objects made here only carry the names and OIDs that the queries filter on;
// nothing is loaded into them. What is checked is the rows that come back for each starting
// object.
TEST_F(PgOwnKindsOnServer, EveryKindReadsItsObjects) {
  TPgDatabase* db = Database.get();
  // The script runs as the connected user, who thus becomes owner and grantor of what it creates.
  // The variable must name that same user or those columns will not match.
  const QString me = qEnvironmentVariable("DB2PCP_TEST_PG_USER");
  // Role queries go by name, so no OID has to be fetched for these two.
  auto boss = Named<TPgRole>(db, "pg3k_boss", 0);
  auto clerk = Named<TPgRole>(db, "pg3k_clerk", 0);
  // Login comes from CREATE ROLE with LOGIN, and inheriting rights is the default. The last column
  // is False on a current server because the text selects the constant false in place of a catalog
  // column.
  EXPECT_EQ(Rows(kRoles, clerk.get(), {"name", "can_login", "inherits_rights", "can_update_catalog"}),
            QStringList({"pg3k_clerk|True|True|False"}));
  // The grant of pg3k_boss to pg3k_clerk is one catalog row read from both ends. Here the role
  // that was granted is the container and the member is the name; the next check expects the two
  // swapped.
  EXPECT_EQ(Rows(kRoleMembers, boss.get(), {"contname", "name", "grantor", "admin_option"}),
            QStringList({"pg3k_boss|pg3k_clerk|" + me + "|False"}));
  EXPECT_EQ(Rows(kRoleMemberOf, clerk.get(), {"contname", "name"}), QStringList({"pg3k_clerk|pg3k_boss"}));

  // Not the row types of the tables.
  EXPECT_EQ(Rows(kComplexTypes, Schema, {"name"}), QStringList({"pair"}));
  EXPECT_EQ(Rows(kEnumTypes, Schema, {"name"}), QStringList({"mood"}));
  // Labels in their declared order, not in the order they were added.
  EXPECT_EQ(Rows(kEnumValues, Schema, {"name"}), QStringList({"sad", "meh", "ok", "happy"}));
  // 701 is the OID of float8, the subtype named in the script. The script gives no operator class,
  // so the default float8_ops is reported, and the missing canonical function shows as "-", the
  // way PostgreSQL prints an unset function reference.
  EXPECT_EQ(
      Rows(kRangeTypes, Schema,
           {"name", "subtype_oid", "subtype_operator_class", "canonical_function", "subtype_diff_function"}),
      QStringList({"span|701|float8_ops|-|float8mi"}));
  // A single locale in CREATE COLLATION sets both the collation and the classification, hence C
  // twice.
  EXPECT_EQ(Rows(kCollations, Schema, {"name", "collation_type", "classification_type"}),
            QStringList({"bytes|C|C"}));
  // Tests for one row among others, since the database may hold more extensions. PostgreSQL
  // installs plpgsql by default, so the script need not create it.
  EXPECT_TRUE(Rows(kExtensions, db, {"name", "extension_namespace_name"}).contains("plpgsql|pg_catalog"));

  const QStringList servers =
      Rows(kForeignServers, db, {"name", "owner", "foreign_data_wrapper_name", "remote_object_options"});
  // Servers are listed for the whole database, so others may appear beside this one; a failure
  // prints every row found.
  EXPECT_TRUE(servers.contains("pg3k_srv|" + me + "|db2pcp_test_fdw|{host=far}"))
      << qPrintable(servers.join(QLatin1Char(' ')));
  // The mapping query filters on the server's OID, so the real one is read from the catalog.
  auto server = Named<TPgForeignServer>(
      db, "pg3k_srv", OID(QStringLiteral("SELECT oid FROM pg_foreign_server WHERE srvname = 'pg3k_srv'")));
  // The mapping for PUBLIC is named public; the user's own options are visible to the user.
  EXPECT_EQ(Rows(kUserMappings, server.get(), {"name", "remote_object_options"}),
            QStringList({"public|", me + "|{password=secret}"}));
  EXPECT_EQ(Rows(kForeignTables, Schema, {"name", "foreign_server_name", "remote_object_options"}),
            QStringList({"remote|pg3k_srv|{table_name=r}"}));

  // The regclass cast resolves a name with its schema, so a table "base" elsewhere cannot be
  // picked up, and a missing table raises an error instead of giving no row.
  auto base = Named<TMetaTable>(Schema, "base", OID(QStringLiteral("SELECT 'pg3_k.base'::regclass::oid")));
  // This lookup goes by trigger name alone and counts on on_note being unique in the database. The
  // parent matters as well: its OID becomes the attrelid condition of the column listing.
  auto trigger = Named<TMetaTrigger>(
      base.get(), "on_note", OID(QStringLiteral("SELECT oid FROM pg_trigger WHERE tgname = 'on_note'")));
  // Every live column of the table, with whether the trigger names it; the dropped one is gone.
  EXPECT_EQ(Rows(kTriggerColumns, trigger.get(), {"name", "contname", "included"}),
            QStringList({"id|on_note|False", "note|on_note|True"}));
  // Rows come in name order. "everyone" shows the defaults: no TO clause gives {public}, no FOR
  // gives ALL, and the missing WITH CHECK is null, which leaves nothing between the two bars. Both
  // policies are permissive because neither says otherwise.
  EXPECT_EQ(Rows(kPolicies, base.get(),
                 {"name", "policy_roles", "policy_command", "policy_using_expression",
                  "policy_check_expression", "is_permissive"}),
            QStringList({"clerks|{pg3k_clerk}|UPDATE|true|(note <> ''::text)|True",
                         "everyone|{public}|ALL|(id > 0)||True"}));

  auto child = Named<TMetaTable>(Schema, "child", OID(QStringLiteral("SELECT 'pg3_k.child'::regclass::oid")));
  // The inheriting table is the starting point and its parent is the row. The name is the schema
  // and table joined by a dot, without identifier quotes.
  EXPECT_EQ(Rows(kParentTables, child.get(), {"name"}), QStringList({"pg3_k.base"}));
  // The listing sorts by name descending. Compared by bytes, the underscore after pg3_k is higher
  // than the dot, so pg3_k_parts.sales_2026 comes before pg3_k.sales_2025.
  auto sales = Named<TMetaTable>(Schema, "sales", OID(QStringLiteral("SELECT 'pg3_k.sales'::regclass::oid")));
  // Each partition is named with its own schema.
  EXPECT_EQ(Rows(kPartitions, sales.get(), {"name", "partition_bound"}),
            QStringList({"pg3_k_parts.sales_2026|FOR VALUES FROM ('2026-01-01') TO ('2027-01-01')",
                         "pg3_k.sales_2025|FOR VALUES FROM ('2025-01-01') TO ('2026-01-01')"}));
  // The re-read compares the whole qualified name, so the schema must be part of it. These
  // lower-case names need no identifier quotes, so the plain text equals what quote_ident
  // produces.
  auto partition = Named<TPgCustomPartition>(sales.get(), "pg3_k_parts.sales_2026", 0);
  EXPECT_EQ(Rows(kPartitions, partition.get(), {"name"}), QStringList({"pg3_k_parts.sales_2026"}));

  // The database-wide listings run as well.
  for (int k = kRoles; k <= kPartitions; ++k) {
    // With the database as starting object these two compose an empty text, which could not be
    // run.
    if (k == kRoleMembers || k == kRoleMemberOf) continue;
    int count = 0;
    // The rows are only counted; running the query also proves that the server accepts the wide
    // form of each text, which the checks above mostly do not use.
    Database->GetHost()->QueryForEach(Compose(TKind(k), db, db, rfRows), 0,
                                      [&](TEngQuery*, int) { ++count; });
    // The script creates at least one object for each kind that does not exist by default, so an
    // empty listing is a failure. The message gives the kind as its number, from 0 for kRoles to
    // 15 for kPartitions.
    EXPECT_GT(count, 0) << k;
  }
}

}  // namespace
