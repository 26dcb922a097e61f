// The MS SQL catalog queries: golden texts of the table, view and column lists on 2000 and on
// 2005 and later, the texts of every version branch and context parsed by the T-SQL grammar, names
// with quotes and brackets as Unicode literals, comments read whole as nvarchar, and the kinds
// whose queries are still to come answering an empty text.

#include "MetaConstraints.h"
#include "MetaField.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "MetaRoutines.h"
#include "MetaTable.h"
#include "MetaTrigger.h"
#include "ModifyList.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLColumns.h"
#include "MsSQLDatabase.h"
#include "MsSQLDependencies.h"
#include "MsSQLHost.h"
#include "MsSQLQueryManager.h"
#include "MsSQLTables.h"
#include "RecordedEngine.h"
#include "SQLGrammarTestUtils.h"
#include "uMSSql.h"
#include "uMsSQLConnectionOptions.h"
#include "uParser.h"
#include "uVersion.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

#include <gtest/gtest.h>

namespace {

// The text with every run of white space as one blank, and none inside parentheses' edges.
QString Squeezed(const QString& text) {
  // simplified() trims the text and turns line breaks and runs of blanks into one blank; then "( a
  // )" becomes "(a)". Both sides of a comparison pass through it, so a golden text may be wrapped
  // freely. In return, a difference in white space inside a quoted literal goes unnoticed.
  QString s = text.simplified();
  s.replace(QStringLiteral("( "), QStringLiteral("("));
  s.replace(QStringLiteral(" )"), QStringLiteral(")"));
  return s;
}

// A filter list with a single entry, of which only the name is set.
TObjectIdentifiers Names(const QString& name) {
  TObjectIdentifier identifier;
  identifier.Name = name;
  return {identifier};
}

const TMsQueryManager::TClassMethods* Qm() {
  return GetMsQueryManager();
}

// Holds a small tree without a connection: schema dbo with the table orders and the view v_orders,
// on a 2005 server. Tests ask for query texts and compare them. Schema, Table and View point into
// the tree that Owned holds, so they must not be used once Owned is reset.
class MsQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    Version(9);
    // With this flag the lists also read the MS_Description property as a comment column. A test
    // that wants a text without that join turns it off again.
    Db->SetHasExtendedProperties(true);
    Schema = AddChild(Db, Manager->ClassMethods()->GetNameSpaceClass(), QStringLiteral("dbo"));
    Table = AddChild(Schema, Manager->ClassMethods()->GetTableClass(), QStringLiteral("orders"));
    View = AddChild(Schema, Manager->ClassMethods()->GetViewClass(), QStringLiteral("v_orders"));
  }
  // The tree is released while its class manager is still current, and the global pointer is
  // cleared before Manager is destroyed with the fixture.
  void TearDown() override {
    Owned.reset();
    SetCurrentClassManager(nullptr);
  }
  // The engine edition matters beside the version because Azure SQL Database reports edition 5
  // whatever its major number; the default 3 stands for a server installed on its own machine.
  // Both are set together, so no edition is left over from an earlier call.
  void Version(int major, int engineEdition = 3) {
    Db->GetHost()->SetServerVersion(PackServerVersion(major, 0, 0, 0));
    Db->SetEngineEdition(engineEdition);
  }
  // Adds a named object to the parent's list for that class and prepares it to be a parent in
  // turn. Since it returns a value it cannot use ASSERT: a missing list is reported by EXPECT and
  // answered with a null pointer.
  static TMetaObject* AddChild(TMetaObject* parent, TVGObjectClass cls, const QString& name) {
    TMetaObjectList* list = parent->FindChildMetaList(cls);
    EXPECT_NE(list, nullptr) << cls.ClassName().toStdString();
    if (!list) return nullptr;
    auto* object = static_cast<TMetaObject*>(static_cast<TVGObject*>(list->AddNew()));
    object->SetObjectName(name);
    // Needed before this object can itself be passed as parent, since the search for a child list
    // would otherwise find none to add to.
    object->CreateChildLists();
    object->SetNew(false);
    return object;
  }
  // Item is the kind to be listed, context the object that narrows the list, and refreshed the
  // class of the items' containers, empty for kinds listed directly. Flags 0 asks for the plain
  // list and 1 for details too. The text starts empty, so a kind the query manager does not handle
  // yields an empty string.
  QString List(TVGObjectClass item, TMetaObject* context, TVGObjectClass refreshed, int flags,
               TMetadataFilter filter = {}) {
    QString sql;
    Qm()->BuildObjectListQuery(item, context, Db, refreshed, flags, filter, sql);
    return sql;
  }
  TVGObjectClass TableClass() { return Manager->ClassMethods()->GetTableClass(); }
  TVGObjectClass ViewClass() { return Manager->ClassMethods()->GetViewClass(); }
  TVGObjectClass FieldClass() { return Manager->ClassMethods()->GetFieldClass(); }

  // Declared before Owned, so it is destroyed after it even if TearDown does not get to run.
  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMetaDatabase> Owned;
  TMsDataBase* Db = nullptr;
  TMetaObject* Schema = nullptr;
  TMetaObject* Table = nullptr;
  TMetaObject* View = nullptr;
};

}  // namespace

// The context is the whole database: there is no schema condition, and the schema name takes part
// in the order. A change of any column alias here must be matched by the code that reads the rows
// by these names.
TEST_F(MsQueries, TableListOnA2005ServerReadsAsItsGoldenText) {
  EXPECT_EQ(
      Squeezed(List(TableClass(), Db, {}, 0)),
      Squeezed(QStringLiteral(
          "SELECT o.object_id AS oid, o.name AS name, o.type AS type, 0 AS status, u.name AS owner, "
          "ns.schema_id AS contoid, ns.name AS contname, OBJECTPROPERTY(o.object_id, 'IsMsShipped') AS "
          "is_system, CAST(p.value AS nvarchar(4000)) AS comment FROM sys.all_objects o INNER JOIN "
          "sys.schemas ns ON (ns.schema_id = o.schema_id) INNER JOIN sys.database_principals u ON "
          "(u.principal_id = COALESCE(o.principal_id, ns.principal_id)) LEFT OUTER JOIN "
          "sys.extended_properties p ON (p.major_id = o.object_id) AND (p.minor_id = 0) AND (p.name = "
          "'MS_Description') WHERE (o.object_id > 0) AND (o.type IN ('U')) ORDER BY is_system, ns.name, "
          "o.name")));
}

TEST_F(MsQueries, TableListOfASchemaOn2000UsesTheSystemTables) {
  Version(8);
  // Without extended properties the text has neither the comment column nor the join behind it. On
  // 2000 the owner doubles as the schema, which is why sysusers supplies both the owner name and
  // the container id.
  Db->SetHasExtendedProperties(false);
  EXPECT_EQ(
      Squeezed(List(TableClass(), Schema, {}, 0)),
      Squeezed(QStringLiteral(
          "SELECT o.id AS oid, o.name AS name, o.type AS type, o.status AS status, u.name AS owner, "
          "u.uid AS contoid, u.name AS contname, OBJECTPROPERTY(o.id, 'IsMsShipped') AS is_system FROM "
          "sysobjects o INNER JOIN sysusers u ON (u.uid = o.uid) WHERE (o.status >= 0) AND (u.name = N'dbo') "
          "AND (o.type IN ('U')) ORDER BY is_system, o.name")));
  // Shown system objects: system tables come with the user tables, no id rule.
  Db->SetShowSysObjects(true);
  // Showing system objects changes two conditions at once: type S joins type U, and the status
  // rule that held system objects back is dropped.
  const QString shown = List(TableClass(), Schema, {}, 0);
  EXPECT_TRUE(shown.contains(u"o.type IN ('U', 'S')")) << shown.toStdString();
  EXPECT_FALSE(shown.contains(u"o.status >= 0"));
}

// From 2012 file tables have a list of their own; system tables (which sys.tables does not hold)
// stay listed.
TEST_F(MsQueries, FileTablesLeaveTheTableListFrom2012) {
  // sys.tables has the column is_filetable only from major version 11, so a query naming it on
  // version 10 would be rejected by the server.
  Version(10);
  EXPECT_FALSE(List(TableClass(), Schema, {}, 0).contains(u"is_filetable"));
  Version(11);
  const QString sql = List(TableClass(), Schema, {}, 0);
  EXPECT_TRUE(sql.contains(u"LEFT OUTER JOIN sys.tables tbl ON (tbl.object_id = o.object_id)"))
      << sql.toStdString();
  // A system table has no row in sys.tables, so the outer join gives it NULL. ISNULL turns that
  // into 0 and the table is kept; a plain comparison with 0 would drop it together with the file
  // tables.
  EXPECT_TRUE(sql.contains(u"(ISNULL(tbl.is_filetable, 0) = 0)")) << sql.toStdString();
}

// The key flag comes from a scalar subquery, which may return one row at most; DISTINCT sees to
// that when several rows match. No match gives NULL, which falls to the ELSE branch and reads as
// 0. A type whose user and system ids agree is shown by its bare name, another one with its schema
// in front.
TEST_F(MsQueries, ColumnsOfOneTableReadAsTheirGoldenText) {
  EXPECT_EQ(
      Squeezed(List(FieldClass(), Table, TableClass(), 0)),
      Squeezed(QStringLiteral(
          "SELECT COLUMNS.object_id AS oid, COLUMNS.[name] AS name, TABLES.object_id AS contoid, "
          "TABLES.[name] AS "
          "contname, SCHEMAS.schema_id AS contcontoid, SCHEMAS.[name] AS contcontname, "
          "CAST(objectproperty(TABLES.object_id, 'IsMSShipped') AS bit) AS is_system_object, (CASE ((SELECT "
          "DISTINCT 1 FROM sys.indexes INDEXES INNER JOIN sys.index_columns INDEX_PARTS ON "
          "(INDEX_PARTS.object_id = "
          "INDEXES.object_id) AND (INDEX_PARTS.index_id = INDEXES.index_id) AND (INDEX_PARTS.column_id = "
          "COLUMNS.column_id) WHERE (INDEXES.object_id = COLUMNS.object_id) AND (INDEXES.is_primary_key = "
          "1))) "
          "WHEN 1 THEN CAST(1 AS bit) ELSE CAST(0 AS bit) END) AS is_primary_key, COLUMNS.is_identity AS "
          "is_identity, COLUMNS.is_computed AS is_computed, (CASE WHEN COLUMNS.user_type_id = "
          "COLUMNS.system_type_id THEN USER_TYPES.[name] ELSE SCHEMA_NAME(USER_TYPES.schema_id) + '.' + "
          "USER_TYPES.[name] END) AS typename, SYSTEM_TYPES.[name] AS system_type_name, COLUMNS.[precision] "
          "AS "
          "size, COLUMNS.[scale] AS prec, COLUMNS.[max_length] AS length, COLUMNS.is_nullable AS is_nullable "
          "FROM sys.all_columns COLUMNS INNER JOIN sys.all_objects TABLES ON (TABLES.object_id = "
          "COLUMNS.object_id) INNER JOIN sys.schemas SCHEMAS ON (SCHEMAS.schema_id = TABLES.schema_id) INNER "
          "JOIN sys.types USER_TYPES /* Joining with sys.types table to define column data type */ ON "
          "(USER_TYPES.user_type_id = COLUMNS.user_type_id) LEFT OUTER JOIN sys.types SYSTEM_TYPES /* "
          "Joining "
          "with sys.types table to define underlying system datatype */ ON (SYSTEM_TYPES.user_type_id = "
          "COLUMNS.system_type_id) WHERE (objectproperty(TABLES.object_id, 'IsMSShipped') = 0) AND "
          "(TABLES.[type] IN ('U', 'S')) AND (SCHEMAS.[name] = N'dbo') AND (TABLES.[name] = N'orders') ORDER "
          "BY "
          "COLUMNS.column_id")));
  // The same call on 2000 goes to syscolumns, where the position of a column is colid instead of
  // column_id.
  Version(8);
  const QString old = List(FieldClass(), Table, TableClass(), 0);
  EXPECT_TRUE(old.contains(u"FROM syscolumns COLUMNS")) << old.toStdString();
  EXPECT_TRUE(old.endsWith(u"ORDER BY COLUMNS.colid")) << old.toStdString();
}

// The order names only the levels that the context leaves open. For the database that is schema,
// table and position; inside a known schema the schema name is constant and is left out.
TEST_F(MsQueries, ColumnRefreshByContext) {
  struct TCase {
    int Major;
    TMetaObject* Context;
    const char* Order;
  } cases[] = {
      {9, Db, "ORDER BY SCHEMAS.[name], TABLES.[name], COLUMNS.column_id"},
      {9, Schema, "ORDER BY TABLES.[name], COLUMNS.column_id"},
      {8, Db, "ORDER BY SCHEMAS.[name], TABLES.[name], COLUMNS.colid"},
  };
  for (const TCase& c : cases) {
    Version(c.Major);
    // Details are requested here on purpose: even then a list that spans several tables must not
    // ask for identity values.
    const QString sql = List(FieldClass(), c.Context, TableClass(), 1);
    EXPECT_TRUE(sql.endsWith(QLatin1String(c.Order))) << sql.toStdString();
    // The identity of one container only: IDENT_INCR of a list would be of no table.
    EXPECT_FALSE(sql.contains(u"IDENT_INCR")) << sql.toStdString();
  }
  // One table with details: the identity of that table, its names bracketed.
  const QString one = List(FieldClass(), Table, TableClass(), 1);
  EXPECT_TRUE(
      one.contains(u"IDENT_SEED(QUOTENAME(SCHEMAS.[name]) + '.' + QUOTENAME(TABLES.[name])) AS ident_seed"))
      << one.toStdString();
  // A database-wide refresh narrowed by the caller's filter.
  TMetadataFilter filter;
  // The filter reaches the query as IN lists, one for schemas and one for objects, joined by AND.
  // Its names are quoted like others: O'Brien becomes N'O''Brien'.
  filter.NameSpaces = Names(QStringLiteral("dbo"));
  filter.Objects = Names(QStringLiteral("O'Brien"));
  const QString filtered = List(FieldClass(), Db, TableClass(), 0, filter);
  EXPECT_TRUE(filtered.contains(u"(SCHEMAS.[name] IN (N'dbo')) AND (TABLES.[name] IN (N'O''Brien'))"))
      << filtered.toStdString();
}

// The three flags are constants for a view, yet they keep the aliases of the table query, so the
// rows of both have the same columns to read.
TEST_F(MsQueries, ViewColumnsAreNeitherKeyNorIdentityNorComputed) {
  for (int major : {8, 9}) {
    Version(major);
    const QString sql = List(FieldClass(), View, ViewClass(), 1);
    for (const char* item : {"CAST(0 AS bit) AS is_primary_key", "CAST(0 AS bit) AS is_identity",
                             "CAST(0 AS bit) AS is_computed", "(TABLES.[type] = N'V')"})
      EXPECT_TRUE(sql.contains(QLatin1String(item))) << major << ": " << item;
    EXPECT_FALSE(sql.contains(u"('U', 'S')")) << sql.toStdString();
  }
}

TEST_F(MsQueries, NamesAreUnicodeLiteralsWithQuotesDoubled) {
  // The two names tell literal quoting from bracket quoting. The apostrophe must be doubled, but
  // the "]" must stay single, because these names are compared as strings and are not written as
  // identifiers.
  Schema->SetObjectName(QStringLiteral("O'Brien"));
  Table->SetObjectName(QStringLiteral("a]b"));
  for (int major : {8, 9}) {
    Version(major);
    // Columns, indexes, foreign keys, checks and defaults must share this condition letter for
    // letter, in both generations of the catalog.
    for (TVGObjectClass item : {FieldClass(), TMetaIndex::ClassRef(), TMetaForeignKey::ClassRef(),
                                TMetaCheck::ClassRef(), TMsDefaultConstraint::ClassRef()}) {
      const QString sql = List(item, Table, TableClass(), 1);
      EXPECT_TRUE(sql.contains(u"(SCHEMAS.[name] = N'O''Brien') AND (TABLES.[name] = N'a]b')"))
          << major << " " << item.ClassName().toStdString() << ": " << sql.toStdString();
    }
    // The table list takes the schema name from alias u on 2000 and from ns on 2005, so the check
    // starts after the alias.
    const QString tables = List(TableClass(), Schema, {}, 0);
    EXPECT_TRUE(tables.contains(u".name = N'O''Brien')")) << tables.toStdString();
  }
}

// Every version branch (2000, 2005, 2012 with file tables, Azure), every context, with system
// objects shown and hidden and with and without details: each text is T-SQL (parsed), and every
// comment is read as nvarchar.
TEST_F(MsQueries, EveryBranchParses) {
  // Column and index are added to the table so that each can serve as the narrowest context of its
  // own kind.
  TMetaObject* column = AddChild(Table, FieldClass(), QStringLiteral("id"));
  TMetaObject* index = AddChild(Table, TMetaIndex::ClassRef(), QStringLiteral("PK_orders"));
  // The framework's table keeps no key list until the module's own table arrives: a key whose
  // parent is the table.
  TOwned<TMetaObject> ownedKey(static_cast<TMetaObject*>(TMetaForeignKey::ClassRef()->Create(Table)));
  // A plain pointer for the context lists below. ownedKey releases the key when the test body
  // ends, which is before TearDown frees its parent table.
  TMetaObject* key = ownedKey.get();
  key->SetObjectName(QStringLiteral("FK_orders_customers"));
  struct TVersion {
    int Major;
    int Edition;
  } versions[] = {{8, 0}, {9, 3}, {11, 3}, {12, 5}};
  // Refreshed is left empty for tables and views, which are listed directly; for the other kinds
  // it names the container class whose items are read.
  struct TKind {
    TVGObjectClass Item;
    TVGObjectClass Refreshed;
    std::vector<TMetaObject*> Contexts;
  };
  const std::vector<TKind> kinds = {
      {TableClass(), {}, {Db, Schema, Table}},
      {ViewClass(), {}, {Db, Schema, View}},
      {FieldClass(), TableClass(), {Db, Schema, Table, column}},
      {FieldClass(), ViewClass(), {Db, Schema, View}},
      {TMetaIndex::ClassRef(), TableClass(), {Db, Schema, Table, index}},
      {TMetaForeignKey::ClassRef(), TableClass(), {Db, Schema, Table}},
      {TMetaCheck::ClassRef(), TableClass(), {Db, Schema, Table}},
      {TMsDefaultConstraint::ClassRef(), TableClass(), {Db, Schema, Table}},
      {TMetaIndexPart::ClassRef(), TMetaIndex::ClassRef(), {Db, Schema, Table, index}},
      {TMetaIncludedIndexColumn::ClassRef(), TMetaIndex::ClassRef(), {Db, Schema, Table, index}},
      {TMetaForeignKeyPart::ClassRef(), TMetaForeignKey::ClassRef(), {Db, Schema, Table, key}},
  };
  TSQLParse<TMSSQLGrammar> parse;
  int texts = 0;
  for (const TVersion& v : versions) {
    Version(v.Major, v.Edition);
    for (bool showSystem : {false, true}) {
      Db->SetShowSysObjects(showSystem);
      for (const TKind& kind : kinds)
        for (TMetaObject* context : kind.Contexts)
          for (int flags : {0, 1}) {
            const QString sql = List(kind.Item, context, kind.Refreshed, flags);
            // The failure message is built before the checks, because with this many combinations
            // the text alone would not tell which version, kind and context produced it.
            const std::string where = std::to_string(v.Major) + " " + kind.Item.ClassName().toStdString() +
                                      " " + context->GetName().toStdString() + ": " + sql.toStdString();
            // Included columns came with 2005.
            if (v.Major < 9 && kind.Item.InheritsFrom(TMetaIncludedIndexColumn::ClassRef())) {
              // An empty text is the right answer here, and the rest of the loop body is skipped
              // because it expects a statement.
              EXPECT_TRUE(sql.isEmpty()) << where;
              continue;
            }
            ASSERT_FALSE(sql.isEmpty()) << where;
            // The context and the system-object rule change only the conditions: the grammar
            // sees every block through the detail texts of each context and the database's lists.
            if ((flags == 1 || context == Db) && (!showSystem || v.Major == 9)) {
              // Parsing is limited to a part of the combinations: a plain list narrowed to one
              // table is not parsed, for example, and shown system objects are parsed for version
              // 9 only. The text checks below still run on each statement that gets this far.
              EXPECT_TRUE(parse.Parse(sql)) << where;
            }
            EXPECT_FALSE(sql.contains(u"varchar(8000)")) << where;
            // A text without a comment column passes. One that has it must contain the
            // nvarchar(4000) cast, since a varchar cast would lose characters outside the server's
            // code page.
            EXPECT_TRUE(!sql.contains(u"AS comment") || sql.contains(u"AS nvarchar(4000))")) << where;
            ++texts;
          }
    }
  }
  // Guards against a table of cases that has become empty, with which the loops would pass without
  // having checked anything.
  EXPECT_GT(texts, 0);
}

// The column pairs of a 2000 foreign key over four levels: part (no id of its own), key, table and
// schema, joined by their keys; with a known table and schema the names are conditions and the
// order is the parts'.
TEST_F(MsQueries, ForeignKeyColumnsOn2000AreALayeredQuery) {
  Version(8);
  // The apostrophe shows that names are quoted in this layered form too, where the table is two
  // levels above the listed part.
  Table->SetObjectName(QStringLiteral("O'Brien"));
  // The listed part has no id, so the golden text starts with its name and has no oid column. Its
  // key, table and schema follow as cont, contcont and contcontcont. Table and schema are known
  // and become conditions; the key is open, so it leads the order, followed by keyno.
  const QString sql = List(TMetaForeignKeyPart::ClassRef(), Table, TMetaForeignKey::ClassRef(), 0);
  EXPECT_EQ(
      Squeezed(sql),
      Squeezed(QStringLiteral(
          "SELECT FOREIGN_COLUMNS.[name] AS name, FOREIGN_KEYS.id AS contoid, FOREIGN_KEYS.[name] AS "
          "contname, "
          "TABLES.id AS contcontoid, TABLES.[name] AS contcontname, SCHEMAS.uid AS contcontcontoid, "
          "SCHEMAS.[name] AS contcontcontname, REFERENCED_COLUMNS.[name] AS referenced_column FROM "
          "sysforeignkeys FOREIGN_KEY_PARTS INNER JOIN sysobjects FOREIGN_KEYS ON (FOREIGN_KEY_PARTS.constid "
          "= "
          "FOREIGN_KEYS.id) INNER JOIN sysobjects TABLES ON (FOREIGN_KEYS.parent_obj = TABLES.id) INNER JOIN "
          "sysusers SCHEMAS ON (TABLES.uid = SCHEMAS.uid) INNER JOIN syscolumns FOREIGN_COLUMNS ON "
          "(FOREIGN_COLUMNS.id = FOREIGN_KEY_PARTS.fkeyid) AND (FOREIGN_COLUMNS.colid = "
          "FOREIGN_KEY_PARTS.fkey) "
          "INNER JOIN syscolumns REFERENCED_COLUMNS ON (REFERENCED_COLUMNS.id = FOREIGN_KEY_PARTS.rkeyid) "
          "AND "
          "(REFERENCED_COLUMNS.colid = FOREIGN_KEY_PARTS.rkey) WHERE (SCHEMAS.[name] = N'dbo') AND "
          "(TABLES.[name] = N'O''Brien') AND (objectproperty(TABLES.id, 'IsMsShipped') = 0) ORDER BY "
          "FOREIGN_KEYS.[name], FOREIGN_KEY_PARTS.keyno")));
  // Nothing known: ordered outermost first, no name condition; a key's columns by their position
  // in the key, never by name (they pair with the referenced columns by position).
  Version(9);
  const QString all = List(TMetaForeignKeyPart::ClassRef(), Db, TMetaForeignKey::ClassRef(), 0);
  EXPECT_TRUE(all.endsWith(
      u"ORDER BY SCHEMAS.[name], TABLES.[name], FOREIGN_KEYS.[name], FOREIGN_KEY_PARTS.constraint_column_id"))
      << all.toStdString();
  // A name condition would bring an N'...' literal with it, so the absence of N' shows that
  // nothing was narrowed.
  EXPECT_FALSE(all.contains(u"N'")) << all.toStdString();
}

// The text pieces of the text-style queries, assembled into one statement per generation: a
// numbered procedure's text on 2000 and a module's on 2005, each with its comment and
// encryption flag.
TEST_F(MsQueries, TextPiecesMakeOneStatement) {
  TSQLParse<TMSSQLGrammar> parse;
  for (int major : {7, 8, 9}) {
    Version(major);
    // Each piece appends to these two strings in place: columns to fields, tables to joins. The
    // pieces refer to the object by the alias o, so the first column and the FROM tables below
    // have to use it as well.
    QString fields = QStringLiteral("o.name AS name"), joins;
    // The text join below 2005 compares c1.number with ce.number, so the join that brings ce must
    // stand in the statement before the one that uses it. This makes the order of these calls part
    // of the contract.
    MsAppendEncryptedText(fields, joins, Db, false);
    MsAppendDefinitionText(fields, joins, Db, false, true);
    MsAppendCommentJoinText(fields, joins, Db, QString(), QString(), QStringLiteral("0"));
    MsAppendAssemblyModuleText(fields, joins, Db, false, QString());
    // Condition and order are left empty; what is tested is that the columns and joins of all the
    // pieces fit into one statement.
    const QString sql = BuildSelect(fields, major >= 9 ? u"sys.all_objects o"_s : u"sysobjects o"_s, joins,
                                    QString(), QString(), false);
    EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();
    // 7.0 keeps no comments; 2000 reads them from sysproperties.
    EXPECT_EQ(sql.contains(u"CAST(p.value AS nvarchar(4000)) AS comment"), major >= 8) << sql.toStdString();
    // This comparison keeps the encryption flag and the text on the same procedure group. From
    // 2005 a module has a single definition, so it is gone.
    EXPECT_EQ(sql.contains(u"c1.number = ce.number"), major < 9) << sql.toStdString();
    EXPECT_EQ(sql.contains(u"sys.assembly_modules am"), major >= 9) << sql.toStdString();
  }
}

TEST_F(MsQueries, IndexesHideHeapsAndOn2000StatisticsAndTextStorage) {
  // An index id of 0 is the heap itself and not an index, hence the lower bound. The XML flag is
  // true only for an index that has a row among the XML indexes and refers to no other one, which
  // means a primary XML index.
  const QString now = List(TMetaIndex::ClassRef(), Table, TableClass(), 0);
  EXPECT_TRUE(now.contains(u"(INDEXES.index_id > 0)")) << now.toStdString();
  EXPECT_TRUE(
      now.contains(u"(XML_INDEXES.index_id IS NOT NULL) AND (XML_INDEXES.using_xml_index_id IS NULL)"))
      << now.toStdString();
  Version(8);
  // sysindexes on 2000 mixes several things in one table: id 0 is a heap, id 255 the text and
  // image storage, and statistics have rows of their own. Each needs a condition to keep it out of
  // the list.
  const QString old = List(TMetaIndex::ClassRef(), Table, TableClass(), 0);
  for (const char* item : {"'IsStatistics') = 0", "'IsHypothetical') = 0", "(INDEXES.indid < 255)",
                           "(INDEXES.indid > 0)", "ORDER BY INDEXES.indid"})
    EXPECT_TRUE(old.contains(QLatin1String(item))) << item << ": " << old.toStdString();
}

TEST_F(MsQueries, KindsWhoseQueriesComeLaterAnswerAnEmptyText) {
  EXPECT_TRUE(List(Manager->ClassMethods()->GetProcedureClass(), Schema, {}, 0).isEmpty());
  EXPECT_TRUE(List(TMsDefault::ClassRef(), Schema, {}, 0).isEmpty());
  // A field list of a container that is neither a table nor a view (a table function's columns).
  EXPECT_TRUE(List(FieldClass(), Schema, Manager->ClassMethods()->GetFunctionClass(), 0).isEmpty());
  // The list itself loads empty, without error and without asking the server.
  TMetaObjectList* procedures = Schema->FindChildMetaList(Manager->ClassMethods()->GetProcedureClass());
  ASSERT_NE(procedures, nullptr);
  // This fixture has not connected to anything, so a refresh that tried to send a query could not
  // end quietly with zero items.
  procedures->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(procedures->GetCount(), 0);
}

namespace {

// The version in this banner and the separate version string given to ScriptMsBanner in SetUp have
// to agree, since both describe the same server.
const char* const kBanner2008 = "Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)";

// A 2008 R2 database connected over recorded answers, its schemas dbo (id 1) and sales (id 5)
// known, with the catalog of tests/fixtures/mssql/catalog.sql.
class MsCatalogLoad : public MsQueries {
 protected:
  // The answers are recorded before Connect, because connecting already asks the host probes and
  // the banner. The base SetUp has to run in between: it creates the database whose host is
  // configured and connected here.
  void SetUp() override {
    Server = std::make_unique<TRecordedServer>(QStringList{sMsDefaultDriver});
    Server->UseFixture(QStringLiteral("mssql/catalog.sql"));
    ScriptMsHostProbes(*Server);
    ScriptMsBanner(*Server, kBanner2008, "10.50.4000.0", "Enterprise Edition (64-bit)", 3);
    MsQueries::SetUp();
    TConnectionOptions* options = Db->GetHost()->GetConnectionOptions();
    options->SetHost(QStringLiteral("db1"));
    options->SetDatabase(QStringLiteral("sales"));
    options->SetLogin(QStringLiteral("sa"));
    options->SetPassword(QStringLiteral("secret"));
    Db->GetHost()->Connect(true);
    Db->Settings().Collation = QStringLiteral("SQL_Latin1_General_CP1_CI_AS");
    // The ids must equal the schema ids of the catalog rows: the view row used further down, for
    // instance, carries contoid 1 and belongs to dbo.
    Schema->SetOID(1);
    Sales = AddChild(Db, Manager->ClassMethods()->GetNameSpaceClass(), QStringLiteral("sales"));
    Sales->SetOID(5);
  }
  // The base releases the database and with it the connection, and only then does the server that
  // answers it go.
  void TearDown() override {
    MsQueries::TearDown();
    Server.reset();
  }
  // Counts the statements sent so far in which the pattern is found anywhere, not only at the
  // start. The dot also matches line breaks, as the statements may span several lines.
  int Sent(const QString& pattern) {
    const QRegularExpression re(pattern, QRegularExpression::DotMatchesEverythingOption);
    int count = 0;
    for (const QString& statement : Server->Statements()) count += re.match(statement).hasMatch() ? 1 : 0;
    return count;
  }

  // A member of the derived class would be destroyed before the database in the base class.
  // TearDown therefore resets both by hand in the opposite order.
  std::unique_ptr<TRecordedServer> Server;
  TMetaObject* Sales = nullptr;
};

}  // namespace

TEST_F(MsCatalogLoad, TablesOfASchemaLoadFromTheirList) {
  // The pattern is tied to the schema dbo, so a list without that condition gets no answer from
  // it. The rows come from a separate select on the fixture's tables, under the aliases of the
  // real query. The type is compared with 'U ' because the catalog keeps it as char(2), padded
  // with a blank.
  Server
      ->OnMatch(
          QStringLiteral("SELECT o\\.object_id AS oid, .* FROM sys\\.all_objects o .*ns\\.name = N'dbo'.*"))
      .ReturnsFixture(QStringLiteral(
          "SELECT o.object_id AS oid, o.name AS name, o.type AS type, s.schema_id AS contoid, s.name AS "
          "contname, "
          "o.is_ms_shipped AS is_system FROM all_objects o JOIN schemas s ON s.schema_id = o.schema_id "
          "WHERE s.name = 'dbo' AND o.type = 'U ' AND o.object_id > 0 ORDER BY o.is_ms_shipped, o.name"));
  TMetaObjectList* tables = Schema->FindChildMetaList(TableClass());
  tables->Refresh(rfList, TMetadataFilter());
  QStringList names;
  for (int i = 0; i < tables->GetCount(); ++i)
    names << static_cast<TMetaObject*>(tables->GetItem(i))->GetName();
  // The table made in SetUp that the catalog does not list is gone; the listed ones are there.
  EXPECT_EQ(names, (QStringList{QStringLiteral("customers"), QStringLiteral("orders")}));
  // The rows become the module's own tables, so their scripts carry the MS SQL clauses.
  for (int i = 0; i < tables->GetCount(); ++i)
    EXPECT_NE(dynamic_cast<TMsTable*>(static_cast<TVGObject*>(tables->GetItem(i))), nullptr) << i;
}

// The columns of every table of the database in one statement, ordered by schema, table and
// position: each row lands under its own table, also where two schemas hold a table of one name.
TEST_F(MsCatalogLoad, ColumnsOfAllTablesLoadInOneQuery) {
  // Together with the table orders that SetUp put into dbo there are now two tables of that name
  // in different schemas. Matching rows by table name alone would mix up their columns.
  TMetaObject* customers = AddChild(Schema, TableClass(), QStringLiteral("customers"));
  TMetaObject* salesOrders = AddChild(Sales, TableClass(), QStringLiteral("orders"));
  // Tables carry the object ids their list gave them; the column rows find them by these.
  Table->SetOID(245575913);
  customers->SetOID(309576141);
  salesOrders->SetOID(357576312);
  // The rows are selected from the fixture under the names the real query gives its columns. The
  // ORDER BY matches that query as well: schema, table, position.
  TRecordedResult rows =
      TRecordedFixture::Get(QStringLiteral("mssql/catalog.sql"))
          .Select(QStringLiteral(
              "SELECT c.object_id AS oid, c.name AS name, t.object_id AS contoid, t.name AS "
              "contname, s.schema_id AS contcontoid, s.name AS contcontname, t.is_ms_shipped AS "
              "is_system_object, k.index_id AS is_primary_key, c.is_identity AS is_identity, "
              "c.is_computed AS is_computed, ut.name AS typename, st.name AS system_type_name, "
              "c.precision AS size, c.scale AS prec, c.max_length AS length, c.is_nullable AS "
              "is_nullable, c.collation_name AS collation_name, d.name AS default_name, ds.name "
              "AS default_schema, d.parent_object_id AS default_parent_object_id, dc.definition "
              "AS default_value, dc.is_system_named AS is_system_named "
              "FROM all_columns c JOIN all_objects t ON t.object_id = c.object_id "
              "JOIN schemas s ON s.schema_id = t.schema_id "
              "JOIN types ut ON ut.user_type_id = c.user_type_id "
              "LEFT JOIN types st ON st.user_type_id = c.system_type_id "
              "LEFT JOIN all_objects d ON d.object_id = c.default_object_id "
              "LEFT JOIN schemas ds ON ds.schema_id = d.schema_id "
              "LEFT JOIN default_constraints dc ON dc.object_id = c.default_object_id "
              "AND dc.parent_column_id = c.column_id "
              "LEFT JOIN (SELECT ic.object_id, ic.index_id, ic.column_id FROM index_columns ic "
              "JOIN indexes i ON i.object_id = ic.object_id AND i.index_id = ic.index_id "
              "WHERE i.is_primary_key = 1) k ON k.object_id = c.object_id "
              "AND k.column_id = c.column_id "
              "WHERE t.is_ms_shipped = 0 AND t.type IN ('U ', 'S ') "
              "ORDER BY s.name, t.name, c.column_id"));
  // The select puts the key's index id, or NULL, under is_primary_key instead of a bit. The rows
  // therefore pass through this step before they are handed out as the server's answer.
  MsEvaluateColumnFlags(rows);
  // One pattern serves both to record the answer and to count the statement afterwards, so the two
  // cannot drift apart.
  const QString pattern = QStringLiteral(
      "SELECT COLUMNS\\.object_id AS oid, .*FROM sys\\.all_columns COLUMNS .*ORDER BY SCHEMAS\\.\\[name\\], "
      "TABLES\\.\\[name\\], COLUMNS\\.column_id");
  Server->OnMatch(pattern).Returns(rows.Columns, rows.Rows);
  // The refresh starts at the list of schemas and goes down two levels: the fields are the
  // grandchildren, and the table class says under which children they hang.
  Db->GetNameSpaces()->RefreshItemsChildren(rfGrandChildren | rfRows, FieldClass(), TableClass(),
                                            TMetadataFilter());
  // Three tables are loaded, so a load that went table by table would not give 1 here.
  EXPECT_EQ(Sent(pattern), 1);

  // Renders a table's columns as one line, name and definition joined by " | ", so a wrong,
  // missing or misplaced column shows up in a single comparison. A table without a field list
  // gives an empty text.
  const auto columns = [](TMetaObject* table) {
    QStringList list;
    TMetaObjectList* fields = table->FindChildMetaList(TMsField::ClassRef());
    for (int i = 0; fields && i < fields->GetCount(); ++i) {
      auto* field = static_cast<TMsField*>(static_cast<TVGObject*>(fields->GetItem(i)));
      QString definition;
      field->GetColumnDefinition(definition);
      list << field->GetName() + u' ' + definition;
    }
    return list.join(QStringLiteral(" | ")).toStdString();
  };
  // Size and prec become the numbers in decimal(10,2). The key column shows PRIMARY KEY without
  // NOT NULL, while the same plain id in customers, which has no key, does show NOT NULL. A
  // nullable column such as total gets no suffix.
  EXPECT_EQ(columns(Table), "id int PRIMARY KEY IDENTITY(1, 1) | total decimal(10,2)");
  EXPECT_EQ(columns(customers),
            "id int NOT NULL | name nvarchar(50) NOT NULL CONSTRAINT [DF_customers_name] DEFAULT N'?'");
  EXPECT_EQ(columns(salesOrders), "amount decimal(18,4) | region nvarchar(10)");
}

TEST_F(MsCatalogLoad, UsersOfANamedDatabase) {
  // sys.database_principals: name sysname NOT NULL.
  Server
      ->On(QStringLiteral(
          "SELECT name FROM [a]]b'c].sys.database_principals WHERE type IN ('S', 'U', 'C', 'K') "
          "ORDER BY name"))
      .Returns({"name sysname"}, {{"ann"}, {"dbo"}});
  QStringList users;
  // The name is an identifier in this query, not a literal: the "]" is doubled and the apostrophe
  // is left alone, which gives [a]]b'c].
  dynamic_cast<TMsHost*>(Db->GetHost())->GetDatabaseUsers(users, QStringLiteral("a]b'c"));
  EXPECT_EQ(users, (QStringList{QStringLiteral("ann"), QStringLiteral("dbo")}));
  // 2000 reads sysusers without the roles.
  EXPECT_EQ(Qm()->GetDatabaseUsersQuery(8, QStringLiteral("sales")),
            QStringLiteral(
                "SELECT name FROM [sales]..sysusers WHERE issqlrole = 0 AND isapprole = 0 ORDER BY name"));
  TSQLParse<TMSSQLGrammar> parse;
  for (int major : {8, 9})
    for (const QString& sql :
         {Qm()->GetDatabaseUsersQuery(major, QStringLiteral("a]b'c")),
          Qm()->GetDatabaseUsersQuery(major, QString()), Qm()->GetRemainingTextQuery(7, 2),
          Qm()->GetDatabaseNamesQuery(major, 3, true), Qm()->GetLanguagesQuery(major)})
      EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();
}

// One dependency row: the column sales.orders.amount is found under its table; a row whose codes
// name no class, or whose object is not loaded, names nothing.
TEST_F(MsCatalogLoad, DependencyRowsNameLoadedObjects) {
  TMetaObject* orders = AddChild(Sales, TableClass(), QStringLiteral("orders"));
  TMetaObject* amount = AddChild(orders, FieldClass(), QStringLiteral("amount"));
  // Each row names two objects: the ref_ columns one side, the dep_ columns the other, each with
  // type code, name, container and the container's container. For a column these are table and
  // schema; for a table the container is empty and the schema stands in contcontname.
  const QStringList columns = {
      "ref_objtype char(2)",      "ref_name sysname",        "ref_contname sysname",
      "ref_contcontname sysname", "ref_contobjtype char(2)", "dep_objtype char(2)",
      "dep_name sysname",         "dep_contname sysname",    "dep_contcontname sysname"};
  // The statement is only a key under which the rows are stored. In the second row the unknown
  // code ZZ stands beside a table that does exist, so only the code can make that lookup fail.
  Server->On(QStringLiteral("SELECT dependencies"))
      .Returns(columns, {{"U ", "orders", "", "sales", "", "CL", "amount", "orders", "sales"},
                         {"ZZ", "orders", "", "sales", "", "CL", "region", "orders", "sales"}})
      .NotASelect();
  TMsRefreshDependenciesStrategy strategy(Db);
  TOwned<TEngQuery> query = Db->GetCatalogConnection()->CreateQuery();
  query->SetSQL(QStringLiteral("SELECT dependencies"));
  query->Open();
  // Reads the dep_ side: code CL, name amount, container orders, schema sales, which leads to the
  // column added above. FindDependentObject reads the ref_ side of the same row.
  EXPECT_EQ(strategy.FindDependedOnObject(query.get()), amount);
  // The table's object-type code names the module's table class.
  EXPECT_EQ(strategy.FindDependentObject(query.get()), orders);
  // Both lookups fail on this row for different reasons, and both have to answer null without
  // stopping the load.
  query->Next();
  EXPECT_EQ(strategy.FindDependentObject(query.get()), nullptr);
  EXPECT_EQ(strategy.FindDependedOnObject(query.get()), nullptr);  // no column "region" loaded
}

TEST_F(MsCatalogLoad, LongModuleTextsReadTheirRemainingRows) {
  // The object id goes into the WHERE clause of the follow-up query, so it has to be the 77 of the
  // recorded statement.
  Table->SetOID(77);
  // Two rows, first with the flag set and then without it. The flag says that the text has more
  // pieces than the two that the main query delivers as text and text2, which is why the follow-up
  // asks for colid > 2.
  Server->On(QStringLiteral("SELECT row")).Returns({"TextNotCompleted int"}, {{1}, {0}}).NotASelect();
  // syscomments: text nvarchar(4000) NULL.
  Server
      ->On(QStringLiteral("SELECT text FROM syscomments WHERE id = 77 AND number = 3 AND colid > 2 ORDER BY "
                          "number, colid"))
      .Returns({"text nvarchar(4000)"}, {{"part three "}, {"part four"}});
  TOwned<TEngQuery> row = Db->GetCatalogConnection()->CreateQuery();
  row->SetSQL(QStringLiteral("SELECT row"));
  row->Open();
  QString text;
  // Called for each further row. The pieces are simply joined, so their order rests on the ORDER
  // BY of the query, and the blank at the end of "part three " must survive.
  const auto append = [&text](TEngQuery* q) { text += q->GetString(QStringLiteral("text")); };
  LoadRemainingDefinitionText(Table, row.get(), 3, append);
  EXPECT_EQ(text, QStringLiteral("part three part four"));
  row->Next();
  // Cleared so that the last check can tell whether the call for the row with flag 0 added
  // anything.
  text.clear();
  LoadRemainingDefinitionText(Table, row.get(), 3, append);
  EXPECT_TRUE(text.isEmpty());
}

// The indexes of a table: the primary key's index is listed; a heap lists none.
TEST_F(MsCatalogLoad, IndexesOfATable) {
  // This table plays the heap: its id is known to the fixture, but it has no key constraint there,
  // so the recorded select finds no rows for it.
  TMetaObject* customers = AddChild(Schema, TableClass(), QStringLiteral("customers"));
  Table->SetOID(245575913);
  customers->SetOID(309576141);
  // Records the answer for one table. The first %1 puts its name into the pattern and the second
  // its id into the fixture select, so each table gets its own rows although the query has the
  // same shape.
  const auto script = [this](const char* table, int id) {
    // The rows the server gives for the table (no heap row: index_id > 0), the key-backed
    // index under its constraint's id.
    Server
        ->OnMatch(QStringLiteral(
                      "SELECT \\(CASE WHEN \\(INDEXES\\.is_unique_constraint = 1\\).* FROM sys\\.indexes "
                      "INDEXES .*\\(TABLES\\.\\[name\\] = N'%1'\\) ORDER BY INDEXES\\.index_id")
                      .arg(QLatin1String(table)))
        .ReturnsFixture(
            QStringLiteral("SELECT kc.object_id AS oid, i.name AS name, t.object_id AS contoid, t.name AS "
                           "contname, s.schema_id AS contcontoid, s.name AS contcontname, t.is_ms_shipped AS "
                           "is_system_object, i.is_primary_key AS is_primary_key, kc.is_system_named AS "
                           "is_system_named FROM indexes i JOIN all_objects t ON t.object_id = i.object_id "
                           "JOIN schemas s ON s.schema_id = t.schema_id JOIN key_constraints kc ON "
                           "kc.parent_object_id = t.object_id AND kc.unique_index_id = i.index_id "
                           "WHERE i.object_id = %1 AND i.index_id > 0 ORDER BY i.index_id")
                .arg(id));
  };
  script("orders", 245575913);
  script("customers", 309576141);
  TMetaObjectList* indexes = Table->FindChildMetaList(TMetaIndex::ClassRef());
  ASSERT_NE(indexes, nullptr);
  // Only the list of orders is loaded here; the heap's list is refreshed by itself further down
  // and must stay empty.
  indexes->Refresh(rfList, TMetadataFilter());
  ASSERT_EQ(indexes->GetCount(), 1);
  auto* key = static_cast<TMetaIndex*>(static_cast<TVGObject*>(indexes->GetItem(0)));
  EXPECT_EQ(key->GetName(), QStringLiteral("PK_orders"));
  // (The id is the constraint's in the row; the index class that keeps it comes with the module's
  // tables.)
  TMetaObjectList* heap = customers->FindChildMetaList(TMetaIndex::ClassRef());
  // An answer without rows is a normal result and leaves the list at zero items.
  heap->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(heap->GetCount(), 0);
}

// A view's stored definition is cut after its first AS, whatever its case, outside comments and
// quoted text; the attributes of the row come back in the WITH clause.
TEST_F(MsCatalogLoad, ViewRowsGiveTheQueryAndAttributes) {
  // The first case has a second AS inside the query, which must stay. The second has the word in a
  // bracketed name and in a comment before the real keyword, which is lower case and ends at a
  // line break. The third ends its AS with a tab and loses its trailing blank. The last has no AS
  // and comes back whole.
  const struct {
    const char* definition;
    const char* query;
  } cases[] = {
      {"CREATE VIEW dbo.v WITH SCHEMABINDING AS SELECT a AS x FROM dbo.t", "SELECT a AS x FROM dbo.t"},
      {"create view [as] /* AS here */ as\r\nselect 'AS' as y", "select 'AS' as y"},
      {"CREATE VIEW v AS\tSELECT 1 ", "SELECT 1"},
      {"no keyword", "no keyword"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MsViewQueryText(QString::fromUtf8(c.definition)), c.query) << c.definition;

  // The attributes come as flags of the row beside the full CREATE VIEW text. Schema binding and
  // opaque metadata are set, while encryption and the check option are not.
  Server->OnMatch(QStringLiteral("SELECT .*FROM sys\\.all_views o .*\\(o\\.type IN \\('V'\\)\\).*"))
      .Returns(
          {"oid int", "name sysname", "type char(2)", "status int", "contoid int", "contname sysname",
           "is_system int", "encrypted bit", "with_check_option bit", "has_opaque_metadata bit",
           "is_schema_bound bit", "definition nvarchar(max)"},
          {{405576483, "v_orders", "V ", 0, 1, "dbo", 0, false, false, true, true,
            "CREATE VIEW dbo.v_orders WITH SCHEMABINDING, VIEW_METADATA AS SELECT id AS n FROM dbo.orders"}});
  TMetaObjectList* views = Schema->FindChildMetaList(ViewClass());
  // rfRows is added to rfList because the test needs more than names: the query text and the flags
  // must be read from each row.
  views->Refresh(rfList | rfRows, TMetadataFilter());
  ASSERT_EQ(views->GetCount(), 1);
  auto* view = dynamic_cast<TMsView*>(static_cast<TVGObject*>(views->GetItem(0)));
  ASSERT_NE(view, nullptr);
  QString text;
  view->GetQueryText(text);
  EXPECT_EQ(text, "SELECT id AS n FROM dbo.orders");
  EXPECT_TRUE(view->IsSchemaBound());
  EXPECT_TRUE(view->SupportsIndexes());
  // The clause is built from the flags in the row: has_opaque_metadata reads as VIEW_METADATA and
  // is_schema_bound as SCHEMABINDING. The variable is reused, so the call also has to replace the
  // query text it still holds.
  view->GetDefinitionClause(1, text);
  EXPECT_EQ(text, "WITH SCHEMABINDING, VIEW_METADATA\r\n");
}

// ON and TEXTIMAGE_ON name their filegroups bracketed, "]" doubled.
TEST_F(MsQueries, TableStorageClausesBracketTheirNames) {
  // The cast checks that the class manager's table class yields the MS SQL table, on which the
  // storage properties exist.
  auto* table = dynamic_cast<TMsTable*>(Table);
  ASSERT_NE(table, nullptr);
  QString text;
  table->GetTableOptionsClause(text);
  EXPECT_EQ(text, "");
  // The name holds a "]", so the clause must read [data]]1]; a single bracket would end the
  // identifier early.
  table->SetFileGroup(QStringLiteral("data]1"));
  table->SetTextImageFileGroup(QStringLiteral("LOB"));
  table->GetTableOptionsClause(text);
  // Without a large-value column there is nothing for TEXTIMAGE_ON to place.
  EXPECT_EQ(text, " ON [data]]1]");
  // T-SQL takes no TABLE keyword before the name in a GRANT but needs one in a DROP, so the
  // keyword depends on the kind of statement.
  table->GetTypeKeyword(kpGrant, text);
  EXPECT_EQ(text, "");
  table->GetTypeKeyword(kpDrop, text);
  EXPECT_EQ(text, "TABLE");
}

// Foreign-key and check rows: the catalog's action codes become rules (never before 2000), a check
// loses every pair of parentheses around its whole condition, and a disabled key is followed by its
// NOCHECK statement.
TEST_F(MsCatalogLoad, ForeignKeyAndCheckRows) {
  // Actions 1 and 2 are cascade and set null. Delete and update get different codes so that
  // swapping the two columns would be noticed, and the "]" in the name tests the quoting in the
  // statement below.
  Server->On(QStringLiteral("SELECT key rows"))
      .Returns({"name sysname", "reference_table_schema sysname", "reference_table sysname",
                "is_system_object bit", "is_not_for_replication bit", "delete_action tinyint",
                "update_action tinyint", "is_disabled bit", "is_system_named bit"},
               {{"FK_a]b", "dbo", "customers", false, true, 1, 2, true, false}})
      .NotASelect();
  Server->On(QStringLiteral("SELECT check rows"))
      .Returns({"name sysname", "is_system_object bit", "definition nvarchar(max)",
                "is_not_for_replication bit", "is_disabled bit", "is_system_named bit"},
               {{"CK_total", false, "(([total]>(0)))", false, false, false}})
      .NotASelect();
  // Returns an opened query standing on its first row. The calls below pass .get() of this
  // temporary, which lives until the end of the full expression, so it is valid for the whole
  // LoadFromQuery call but not after it.
  const auto rows = [this](const char* sql) {
    TOwned<TEngQuery> query = Db->GetCatalogConnection()->CreateQuery();
    query->SetSQL(QString::fromUtf8(sql));
    query->Open();
    return query;
  };
  TVGObjectClass keyClass = Manager->ClassMethods()->GetForeignKeyClass();
  // The same row is loaded on a server with referential actions and on 7.0 without them. There the
  // codes 1 and 2 are ignored and both rules stay at no action.
  for (int major : {10, 7}) {
    Version(major);
    // The names k10 and k7 only last until the load: the row's own name replaces them, as the
    // statement checked below shows.
    auto* key = dynamic_cast<TMsForeignKey*>(AddChild(Table, keyClass, QStringLiteral("k%1").arg(major)));
    ASSERT_NE(key, nullptr);
    key->LoadFromQuery(rows("SELECT key rows").get(), rfRows);
    EXPECT_EQ(key->GetForeignTableName(), "dbo.customers");
    EXPECT_TRUE(key->IsNotForReplication());
    EXPECT_EQ(key->GetDeleteRule(), major >= 8 ? frCascade : frNoAction) << major;
    EXPECT_EQ(key->GetUpdateRule(), major >= 8 ? frSetNull : frNoAction) << major;
    // The row has is_disabled set, which is what makes this statement necessary: a created key is
    // enabled until NOCHECK turns it off.
    EXPECT_EQ(key->GetDisableStatement(),
              "ALTER TABLE [dbo].[orders]\r\n  NOCHECK CONSTRAINT [FK_a]]b]\r\nGO");
  }
  auto* check = dynamic_cast<TMsCheck*>(AddChild(Table, Manager->ClassMethods()->GetCheckClass(TMsTable::ClassRef()), "c"));
  ASSERT_NE(check, nullptr);
  check->LoadFromQuery(rows("SELECT check rows").get(), rfRows);
  // The condition arrives as (([total]>(0))). The two outer pairs enclose all of it and go; the
  // pair around 0 encloses only the number and stays.
  EXPECT_EQ(check->GetCondition(), "[total]>(0)");
  EXPECT_TRUE(check->IsEnabled());
}

// ---------------------------------------------------------------------------------------------------
// The blocks of single object kinds, assembled as the lists of procedures, parameters, triggers,
// functions, types, schemas and logins assemble them.

namespace {

// Each helper puts blocks together into one query by calling a TMsQueryBuilder in a fixed
// sequence, and the tests compare the finished text. Build makes a new builder each time, so
// nothing carries over from one query to the next.
class MsQueryBlocks : public MsQueries {
 protected:
  void SetUp() override {
    MsQueries::SetUp();
    // The suffix ;2 is the group number of a numbered procedure on 2000. From 2005 the tests treat
    // the same text as an ordinary name.
    Procedure = AddChild(Schema, Manager->ClassMethods()->GetProcedureClass(), QStringLiteral("proc;2"));
    // Parameter and trigger know their parent but are not in one of its lists, so the fixture
    // itself has to own them.
    OwnedParameter.reset(static_cast<TMetaObject*>(TMetaParameter::ClassRef()->Create(Procedure)));
    OwnedParameter->SetObjectName(QStringLiteral("@since"));
    OwnedTrigger.reset(static_cast<TMetaObject*>(TMetaTrigger::ClassRef()->Create(Table)));
    OwnedTrigger->SetObjectName(QStringLiteral("trg_orders"));
  }
  // Children go before the base releases the database, because their parents belong to it.
  void TearDown() override {
    OwnedTrigger.reset();
    OwnedParameter.reset();
    MsQueries::TearDown();
  }
  // One query of the blocks the function adds.
  template <typename F>
  QString Build(F&& blocks) {
    // The builder reads version, edition and flags from Db, so a test must call Version before it
    // asks for a text.
    TMsQueryBuilder q(Db);
    blocks(q);
    return q.GetSQL();
  }
  QString Procedures(TMetaObject* context, int flags) {
    return Build([&](TMsQueryBuilder& q) {
      q.AddProcedureColumns(flags);
      // The definition columns add joins to the text tables, so they are requested with the
      // details only and keep the plain list light.
      if (flags & kMsDetailsFlag) q.AddDefinitionColumns(true, false);
      q.AddContainerFilter(QStringLiteral("P"), context, true, true, TMetadataFilter());
    });
  }
  // Context sets how far the list is narrowed, and the other three are the known levels, null
  // where open. The routine is given to both blocks, since on 2000 its name also holds the group
  // number that the parameters are filtered by.
  QString Parameters(TMetaObject* context, TMetaObject* schema, TMetaObject* parameter,
                     TMetaObject* routine) {
    return Build([&](TMsQueryBuilder& q) {
      q.AddParameterColumns(routine);
      q.AddParameterFilter(context, schema, parameter, routine);
    });
  }
  QString Triggers(TMetaObject* context, int flags) {
    return Build([&](TMsQueryBuilder& q) {
      q.AddTriggerColumns();
      if (flags & kMsDetailsFlag) q.AddTriggerEventColumns();
      q.AddModuleColumns(false);
      // Type TR covers triggers written in T-SQL; the CLR ones have a type of their own and are
      // left out here.
      q.Builder().AddWhere(QStringLiteral("o.type = 'TR'"));
      q.AddColumnListFilter(context, TableClass(), true, false);
    });
  }
  QString Logins() {
    return Build([&](TMsQueryBuilder& q) {
      // The blocks that follow add columns and joins for the alias they are given but no main
      // table, so the FROM is set here, in the form that suits the version.
      q.Builder().SetFrom(q.VersionText(u"sys.server_principals l"_s, u"master..syslogins l"_s));
      q.AddLoginNameColumn(QStringLiteral("l"));
      q.AddSidColumn(QStringLiteral("l"));
      q.AddPrincipalDates(QStringLiteral("l"));
      // The column refers to LANG before the next call joins that table. This works because the
      // statement is put together only by GetSQL.
      q.Builder().AddField(QStringLiteral("LANG.alias"), QStringLiteral("language"));
      q.JoinDefaultLanguage(QStringLiteral("l"), QStringLiteral("default language"));
      q.AddCertificateNameColumn(QStringLiteral("l"));
      q.AddAsymmetricKeyNameColumn(QStringLiteral("l"));
    });
  }

  TMetaObject* Procedure = nullptr;
  TOwned<TMetaObject> OwnedParameter;
  TOwned<TMetaObject> OwnedTrigger;
};

}  // namespace

// A numbered procedure on 2000: one row per group (proc;2 named so), its text read from the rows
// of its own group; the refresh of proc;2 asks for its procedure proc.
TEST_F(MsQueryBlocks, NumberedProceduresOn2000) {
  Version(8);
  // The WHERE asks for proc without the group number, so the rows of each group of the procedure
  // come back. The CASE names them: group 2 becomes proc;2, group 1 stays proc. The text joins all
  // compare the number, or else the text of one group would appear in another's row.
  // TextNotCompleted is 1 when a third piece exists.
  EXPECT_EQ(
      Squeezed(Procedures(Procedure, 1)),
      Squeezed(QStringLiteral(
          "SELECT o.id AS oid, (CASE WHEN ce.number > 1 THEN o.name + ';' + CAST(ce.number AS varchar(5)) "
          "ELSE o.name END) AS name, o.type AS type, o.status AS status, u.name AS owner, u.uid AS "
          "contoid, u.name AS contname, o.crdate AS create_date, OBJECTPROPERTY(o.id, 'IsMsShipped') AS "
          "is_system, CAST(p.value AS nvarchar(4000)) AS comment, ce.number, ce.encrypted, c1.text, "
          "c2.text AS text2, CASE WHEN c3.text IS NOT NULL THEN 1 ELSE 0 END AS TextNotCompleted FROM "
          "sysobjects o INNER JOIN sysusers u ON (u.uid = o.uid) LEFT OUTER JOIN sysproperties p ON (p.id = "
          "o.id) AND (p.smallid = 0) AND (p.name = 'MS_Description') INNER JOIN syscomments ce ON ce.id = "
          "o.id AND ce.colid = 1 INNER JOIN syscomments c1 ON c1.id = o.id AND c1.colid = 1 AND c1.number "
          "= ce.number LEFT OUTER JOIN syscomments c2 ON c2.id = o.id AND c2.colid = 2 AND c2.number = "
          "c1.number LEFT OUTER JOIN syscomments c3 ON c3.id = o.id AND c3.colid = 3 AND c3.number = "
          "c1.number WHERE (u.name = N'dbo') AND (o.name = N'proc') AND (o.type IN ('P'))")));
  // From 2005 the lists carry no group suffix: a name with a semicolon is the whole name.
  Version(9);
  const QString now = Procedures(Procedure, 0);
  EXPECT_TRUE(now.contains(u"(o.name = N'proc;2')")) << now.toStdString();
  EXPECT_TRUE(now.contains(u"FROM sys.procedures o")) << now.toStdString();
  // A name whose tail is no group number stays whole on 2000 too.
  Version(8);
  // Only digits after the semicolon make a group; "b" is none, so the whole of a;b is looked up.
  Procedure->SetObjectName(QStringLiteral("a;b"));
  EXPECT_TRUE(Procedures(Procedure, 0).contains(u"(o.name = N'a;b')"));
}

// The parameters of group 2 of a numbered procedure on 2000 are the syscolumns rows numbered 2 of
// the procedure proc, in position order; a schema's list holds only that schema's parameters in
// both generations.
TEST_F(MsQueryBlocks, ParametersOfAProcedureGroup) {
  Version(8);
  // proc;2 is split in two: the name proc selects the object and the number 2 its rows in
  // syscolumns. That table holds columns as well as parameters, so the leading @ is checked too.
  // The size and scale come under the same aliases as for table columns.
  EXPECT_EQ(
      Squeezed(Parameters(Procedure, Schema, nullptr, Procedure)),
      Squeezed(QStringLiteral(
          "SELECT o.id AS oid, o.name AS name, t.status AS tblstatus, o.status AS status, u.uid AS "
          "contcontoid, u.name AS contcontname, t.id AS contoid, t.name AS contname, t.xtype AS type, "
          "o.prec AS size, o.scale AS prec, CAST(o.isoutparam AS bit) AS is_output, tp.name AS typename, "
          "CAST(p.value AS nvarchar(4000)) AS comment, o.collation AS collation_name FROM syscolumns o "
          "INNER JOIN sysobjects t ON (t.id = o.id) INNER JOIN sysusers u ON (u.uid = t.uid) LEFT OUTER "
          "JOIN sysproperties p ON (p.id = o.id) AND (p.smallid = o.colid) AND (p.name = "
          "'MS_Description') INNER JOIN systypes tp ON (tp.xusertype = o.xusertype) WHERE (o.number = 2) "
          "AND (SUBSTRING(o.name, 1, 1) = '@') AND (u.name = N'dbo') AND (t.name = N'proc') ORDER BY "
          "o.colid")));
  // With a parameter as context its own name joins the condition. At most one row is expected, so
  // the order is dropped.
  const QString one = Parameters(OwnedParameter.get(), Schema, OwnedParameter.get(), Procedure);
  EXPECT_TRUE(one.contains(u"(t.name = N'proc') AND (o.name = N'@since')")) << one.toStdString();
  EXPECT_FALSE(one.contains(u"ORDER BY")) << one.toStdString();
  for (int major : {8, 9}) {
    Version(major);
    // No routine is given, so there is no group to filter by and o.number must not appear.
    const QString schema = Parameters(Schema, Schema, nullptr, nullptr);
    EXPECT_TRUE(schema.contains(major >= 9 ? u"(ns.name = N'dbo')" : u"(u.name = N'dbo')"))
        << schema.toStdString();
    EXPECT_FALSE(schema.contains(u"o.number")) << schema.toStdString();
  }
  // From 2005 a parameter's comment is the property of class 2, never a column's of the same number.
  const QString now = Parameters(Procedure, Schema, nullptr, Procedure);
  EXPECT_TRUE(now.contains(u"(p.major_id = o.object_id) AND (p.minor_id = o.parameter_id) AND (p.class = 2)"))
      << now.toStdString();
  // The loop above ended on version 9, so this text is that of the 2005 catalog, where the
  // position is parameter_id.
  EXPECT_TRUE(now.endsWith(u"ORDER BY o.parameter_id")) << now.toStdString();
}

// The sub-object filter of triggers by context, in both generations: all tables' triggers come
// ordered by owner, table and name; a table's by name; one trigger by its table's and its own name.
TEST_F(MsQueryBlocks, TriggerListsByContext) {
  // Has lists the parts that must occur in the text. Order is what the text must end with; null
  // means that the context is a single trigger and that there must be no ORDER BY.
  struct TCase {
    int Major;
    TMetaObject* Context;
    std::vector<const char16_t*> Has;
    const char16_t* Order;
  };
  // From the widest to the narrowest context each step fixes one more name and removes it from the
  // order: schema, table and name for the database, table and name for a schema, only the name for
  // a table.
  const std::vector<TCase> cases = {
      {9, Db, {u"(t.type = 'U')", u"(t.object_id > 0)"}, u"ORDER BY ns.name, t.name, o.name"},
      {9, Schema, {u"(SCHEMA_NAME(t.schema_id) = N'dbo')"}, u"ORDER BY t.name, o.name"},
      {9, Table, {u"(ns.name = N'dbo') AND (t.name = N'orders')"}, u"ORDER BY o.name"},
      {9,
       OwnedTrigger.get(),
       {u"(ns.name = N'dbo') AND (t.name = N'orders') AND (o.name = N'trg_orders')"},
       nullptr},
      {8, Db, {u"(t.status >= 0)"}, u"ORDER BY u.name, t.name, o.name"},
      {8, Schema, {u"(USER_NAME(t.uid) = N'dbo')"}, u"ORDER BY t.name, o.name"},
      {8,
       OwnedTrigger.get(),
       {u"(u.name = N'dbo') AND (t.name = N'orders') AND (o.name = N'trg_orders')"},
       nullptr},
  };
  for (const TCase& c : cases) {
    Version(c.Major);
    // Flags 0 leaves out the event columns, which the separate checks after the loop cover.
    const QString sql = Triggers(c.Context, 0);
    for (const char16_t* part : c.Has) EXPECT_TRUE(sql.contains(QStringView(part))) << sql.toStdString();
    if (c.Order)
      EXPECT_TRUE(sql.endsWith(QStringView(c.Order))) << sql.toStdString();
    else
      EXPECT_FALSE(sql.contains(u"ORDER BY")) << sql.toStdString();
  }
  Version(9);
  // In both generations the alias t is the table the trigger belongs to, reached by parent_id from
  // 2005 and by parent_obj before.
  const QString detail = Triggers(Table, 1);
  EXPECT_TRUE(Squeezed(detail).contains(
      u"FROM sys.triggers o INNER JOIN sys.all_objects t ON (t.object_id = o.parent_id)"))
      << detail.toStdString();
  Version(8);
  const QString old = Triggers(Table, 1);
  EXPECT_TRUE(Squeezed(old).contains(u"FROM sysobjects o INNER JOIN sysobjects t ON (t.id = o.parent_obj)"))
      << old.toStdString();
  EXPECT_TRUE(old.contains(u"'ExecIsInsteadOfTrigger') AS bit) AS is_instead_of_trigger"))
      << old.toStdString();
  // INSTEAD OF triggers came with 2000, so on 7.0 the query must not ask for this property.
  Version(7);
  EXPECT_FALSE(Triggers(Table, 1).contains(u"is_instead_of_trigger"));
}

// Logins read the certificate and asymmetric key of their sid where the server has them; Azure
// SQL Database and 2000 answer NULL.
TEST_F(MsQueryBlocks, LoginKeysOnlyWhereTheServerHasThem) {
  Version(10);
  const QString now = Logins();
  EXPECT_TRUE(now.contains(u"CERT.[name] AS certificate_name")) << now.toStdString();
  EXPECT_TRUE(now.contains(
      u"LEFT OUTER JOIN master.sys.asymmetric_keys ASYMMETRIC_KEY ON (l.sid = ASYMMETRIC_KEY.sid)"))
      << now.toStdString();
  // The sid is binary. The xml value() call turns it into hexadecimal text inside the query, so it
  // arrives as a string.
  EXPECT_TRUE(
      now.contains(u"CAST('' as xml).value('xs:hexBinary(sql:column(\"l.sid\"))', 'varchar(max)') AS sid"))
      << now.toStdString();
  // Edition 5 must win over the version: 12 alone would allow the join. The columns stay in the
  // list as NULL, so the row has the same shape on each server.
  for (const auto& [major, edition] : {std::pair{12, 5}, std::pair{8, 0}}) {
    Version(major, edition);
    const QString sql = Logins();
    EXPECT_TRUE(sql.contains(u"NULL AS certificate_name, NULL AS asymmetric_key_name")) << sql.toStdString();
    EXPECT_FALSE(sql.contains(u"CERT")) << sql.toStdString();
  }
  // The loop has left the version at 8, so the language table is expected in its 2000 form under
  // master. The caption handed to JoinDefaultLanguage appears as a comment behind the alias.
  EXPECT_TRUE(Logins().contains(
      u"LEFT OUTER JOIN master..syslanguages LANG /* default language */ ON (l.language = LANG.name)"));
}

TEST_F(MsQueryBlocks, SchemaLists) {
  // Extended properties share one table for many kinds of object, and ids of different kinds may
  // coincide. Class 3 limits the comment to schemas. A null schema means the whole list, hence no
  // condition.
  EXPECT_EQ(
      Squeezed(Build([&](TMsQueryBuilder& q) { q.AddSchemaColumns(nullptr, TMetadataFilter()); })),
      Squeezed(QStringLiteral(
          "SELECT ns.schema_id AS oid, ns.name AS name, u.name AS owner, CAST(p.value AS nvarchar(4000)) AS "
          "comment FROM sys.schemas ns LEFT OUTER JOIN sys.extended_properties p ON (p.major_id = "
          "ns.schema_id) AND (p.class = 3) AND (p.name = 'MS_Description') INNER JOIN "
          "sys.database_principals u ON u.principal_id = ns.principal_id ORDER BY ns.schema_id")));
  // On 2000 the users serve as schemas. The text has no comment column although the extended
  // properties are switched on, and public, which is a role, is excluded by name.
  Version(8);
  Schema->SetObjectName(QStringLiteral("O'Brien"));
  EXPECT_EQ(
      Squeezed(Build([&](TMsQueryBuilder& q) { q.AddSchemaColumns(Schema, TMetadataFilter()); })),
      Squeezed(QStringLiteral("SELECT u.uid AS oid, u.name AS name, u.name AS owner FROM sysusers u WHERE "
                              "(u.name <> N'public') AND (u.name = N'O''Brien') ORDER BY u.uid")));
}

// Every block sequence of the kinds, on 7.0, 2000, 2005, 2012 and Azure, with and without system
// objects and details, is one statement the T-SQL grammar accepts.
TEST_F(MsQueryBlocks, EveryBlockSequenceParses) {
  TMetaObject* function = AddChild(Schema, Manager->ClassMethods()->GetFunctionClass(), QStringLiteral("fn"));
  TSQLParse<TMSSQLGrammar> parse;
  // Each entry has a name for the failure message and a function that adds the blocks in the order
  // a list would use. An entry for something the version does not have returns before adding a
  // block, which leaves the text empty and makes the loop below pass over it.
  const std::vector<std::pair<const char*, std::function<void(TMsQueryBuilder&, int)>>> sequences = {
      {"procedures",
       [&](TMsQueryBuilder& q, int flags) {
         q.AddProcedureColumns(flags);
         q.AddDefinitionColumns(true, false);
         q.AddContainerFilter(u"P"_s, Schema, true, true, TMetadataFilter());
       }},
      {"extended procedures",
       [&](TMsQueryBuilder& q, int flags) {
         q.AddObjectListColumns(flags, QString(), QString());
         q.AddExtendedProcedureColumns();
         q.AddContainerFilter(u"X"_s, Db, true, true, TMetadataFilter());
       }},
      {"functions",
       [&](TMsQueryBuilder& q, int flags) {
         q.AddObjectListColumns(flags, QString(), QString());
         q.AddModuleColumns(false);
         // The return columns come from different catalogs, so there are two blocks, and calling
         // the one for the other generation would name tables the server does not have.
         if (q.Is2005())
           q.AddFunctionReturnColumns();
         else
           q.AddFunctionReturnColumns2000();
         q.AddContainerFilter(u"FN"_s, function, false, true, TMetadataFilter());
       }},
      {"clr functions and aggregates",
       [&](TMsQueryBuilder& q, int flags) {
         if (!q.Is2005()) return;
         q.AddObjectListColumns(flags, QString(), QString());
         q.AddAssemblyModuleColumns(false);
         q.AddFunctionReturnTypeColumns();
         // Added to the same statement as the return type, so the joins of both blocks must not
         // clash in their aliases.
         q.AddAggregateColumns();
         q.AddContainerFilter(u"AF"_s, Db, true, true, TMetadataFilter());
       }},
      {"parameters",
       [&](TMsQueryBuilder& q, int) {
         q.AddParameterColumns(Procedure);
         // Here the filter gets the database and no known level, the widest case, although the
         // columns were added for proc;2.
         q.AddParameterFilter(Db, nullptr, nullptr, nullptr);
       }},
      {"triggers",
       [&](TMsQueryBuilder& q, int) {
         q.AddTriggerColumns();
         q.AddClrTriggerColumns();
         q.AddColumnListFilter(Db, TableClass(), true, false);
       }},
      {"clr types",
       [&](TMsQueryBuilder& q, int) {
         if (!q.Is2005()) return;
         // Types are found by class 6 and user_type_id, not by an object id, so class and key
         // column are passed explicitly.
         q.AddCommentColumn(QString(), u"6"_s, u"o.user_type_id"_s);
         q.AddAssemblyTypeColumns();
         q.AddTypeBindingColumns();
         q.AddClrTypeFilter(Schema);
       }},
      {"xml schema collections",
       [&](TMsQueryBuilder& q, int) {
         if (!q.Is2005()) return;
         q.AddXmlSchemaCollectionColumns();
         q.AddXmlSchemaColumns();
         q.AddContainerFilter(QString(), Db, false, false, TMetadataFilter());
       }},
      {"table types",
       [&](TMsQueryBuilder& q, int) {
         if (!q.Is2005()) return;
         q.AddTableTypeColumns();
         q.AddContainerFilter(QString(), Schema, false, false, TMetadataFilter());
       }},
      {"columns of functions",
       [&](TMsQueryBuilder& q, int) {
         // The builder supplies the id, table and column names of the current version, so this
         // sequence needs no branch of its own.
         q.AddSubObjectColumns(q.ObjectIdOf(u"o"_s), false, q.ColumnsTable(u"o"_s), q.ColumnIdOf(u"o"_s));
         q.AddColumnListFilter(Schema, Manager->ClassMethods()->GetFunctionClass(), true, true);
       }},
      {"schemas", [&](TMsQueryBuilder& q, int) { q.AddSchemaColumns(nullptr, TMetadataFilter()); }},
      {"logins",
       [&](TMsQueryBuilder& q, int) {
         q.Builder().SetFrom(q.VersionText(u"sys.server_principals l"_s, u"master..syslogins l"_s));
         q.AddLoginNameColumn(u"l"_s);
         // The grammar reads no method call on an expression (the xml value() that turns the sid
         // into hexadecimal text from 2005): its text is held by the login test.
         if (!q.Is2005()) q.AddSidColumn(u"l"_s);
         q.AddPrincipalDates(u"l"_s);
         q.JoinDefaultLanguage(u"l"_s, QString());
         q.AddCertificateNameColumn(u"l"_s);
         q.AddAsymmetricKeyNameColumn(u"l"_s);
       }},
      {"parameter usages",
       [&](TMsQueryBuilder& q, int) {
         if (!q.Is2005()) return;
         q.Builder().AddField(u"PARAMS.name"_s, u"name"_s);
         // The main table is set by hand, and the two joins that follow hang on its alias ptu.
         q.Builder().SetFrom(q.ParameterTypeUsagesTable(u"ptu"_s));
         q.JoinParameters(u"ptu"_s, u"the parameter"_s);
         q.JoinObjectsOf(u"o"_s, u"ptu"_s, QString());
       }},
  };
  for (const auto& [major, edition] :
       {std::pair{7, 0}, std::pair{8, 0}, std::pair{9, 3}, std::pair{11, 4}, std::pair{12, 5}}) {
    Version(major, edition);
    // 7.0 has no place for extended properties, so comments are requested from 2000 on.
    Db->SetHasExtendedProperties(major >= 8);
    for (bool showSystem : {false, true}) {
      Db->SetShowSysObjects(showSystem);
      for (const auto& [name, sequence] : sequences)
        for (int flags : {0, 1}) {
          // A new builder for each combination; blocks left from the previous sequence would
          // otherwise end up in this text.
          TMsQueryBuilder q(Db);
          sequence(q, flags);
          const QString sql = q.GetSQL();
          if (sql.isEmpty()) continue;
          EXPECT_TRUE(parse.Parse(sql)) << major << " " << name << ": " << sql.toStdString();
          EXPECT_FALSE(sql.contains(u"varchar(8000)")) << name;
        }
    }
  }
}

// The layered queries by name: the 2000 forms take their tables as given, the 2005 forms put
// sys. in front; a level without an id gives no id column; keys that do not pair up are refused.
TEST_F(MsQueryBlocks, LayeredQueriesByName) {
  TRefreshObjectInfo parts, keys, tables;
  // The last two lists are paired to join a level to the one above: the first names columns of
  // this level, the second columns of its container. Here constid meets id, giving
  // FOREIGN_KEY_PARTS.constid = FOREIGN_KEYS.id. The id expression is empty, so no oid column
  // appears.
  FillRefreshObjectInfo(nullptr, u"sysforeignkeys"_s, u"FOREIGN_KEY_PARTS"_s, parts, u"COLS.[name]"_s,
                        QString(), {u"constid"_s}, {u"id"_s});
  FillRefreshObjectInfoById(nullptr, u"sysobjects"_s, u"FOREIGN_KEYS"_s, keys, {u"parent_obj"_s}, {u"id"_s});
  // Passing the table makes this level known: it becomes a name condition and leaves the order,
  // while the levels given as null stay open and are sorted by.
  FillRefreshObjectInfoById(Table, u"sysobjects"_s, u"TABLES"_s, tables, {u"uid"_s}, {u"uid"_s});
  TSelectQueryBuilder old;
  // COLS is named in the columns but joined by none of the levels; a caller would have to add that
  // join. The text is therefore only compared, not parsed. Names are plain literals here, without
  // the N prefix.
  BuildSchemaLevel4For2000(old, Schema, parts, keys, tables);
  EXPECT_EQ(
      Squeezed(old.GetSQL()),
      Squeezed(QStringLiteral(
          "SELECT COLS.[name] AS name, FOREIGN_KEYS.id AS contoid, FOREIGN_KEYS.[name] AS contname, "
          "TABLES.id AS contcontoid, TABLES.[name] AS contcontname, SCHEMAS.uid AS contcontcontoid, "
          "SCHEMAS.[name] AS contcontcontname FROM sysforeignkeys FOREIGN_KEY_PARTS INNER JOIN sysobjects "
          "FOREIGN_KEYS ON (FOREIGN_KEY_PARTS.constid = FOREIGN_KEYS.id) INNER JOIN sysobjects TABLES ON "
          "(FOREIGN_KEYS.parent_obj = TABLES.id) INNER JOIN sysusers SCHEMAS ON (TABLES.uid = SCHEMAS.uid) "
          "WHERE (SCHEMAS.[name] = 'dbo') AND (TABLES.[name] = 'orders') ORDER BY FOREIGN_KEYS.[name], "
          "COLS.[name]")));
  TRefreshObjectInfo defaults;
  FillRefreshObjectInfo(nullptr, u"default_constraints"_s, u"DEFAULT_CONSTRS"_s, defaults,
                        u"DEFAULT_CONSTRS.[name]"_s, u"DEFAULT_CONSTRS.object_id"_s, {u"parent_object_id"_s},
                        {u"object_id"_s});
  TRefreshObjectInfo allTables;
  FillRefreshObjectInfo(nullptr, u"tables"_s, u"TABLES"_s, allTables, u"TABLES.[name]"_s,
                        u"TABLES.object_id"_s, {u"schema_id"_s}, {u"schema_id"_s});
  TMsSelectQueryBuilder now;
  // With no schema and no table known there is nothing to filter by, and the order runs from the
  // outermost level inward.
  BuildSchemaLevel3For2005(now, nullptr, defaults, allTables);
  const QString sql = Squeezed(now.GetSQL());
  EXPECT_TRUE(
      sql.contains(u"FROM sys.default_constraints DEFAULT_CONSTRS INNER JOIN sys.tables TABLES ON "
                   u"(DEFAULT_CONSTRS.parent_object_id = TABLES.object_id) INNER JOIN sys.schemas SCHEMAS"))
      << sql.toStdString();
  EXPECT_TRUE(sql.endsWith(u"ORDER BY SCHEMAS.[name], TABLES.[name], DEFAULT_CONSTRS.[name]"))
      << sql.toStdString();
  EXPECT_TRUE(sql.contains(u"SCHEMAS.schema_id AS contcontoid")) << sql.toStdString();
  // The 2005 table-child entry: system tables left out unless shown, is_system_object always.
  Table->SetObjectName(QStringLiteral("a]b"));
  TMsSelectQueryBuilder child;
  // Uses the same description of the default constraints as the query above, but with schema and
  // table known, so only the constraint name is left to sort by.
  BuildTableChildQuery2005(child, Db, Schema, defaults, Table);
  const QString one = child.GetSQL();
  EXPECT_TRUE(
      one.contains(u"(TABLES.[name] = N'a]b') AND (objectproperty(TABLES.object_id, 'IsMsShipped') = 0)"))
      << one.toStdString();
  EXPECT_TRUE(
      one.contains(u"CAST(objectproperty(TABLES.object_id, 'IsMSShipped') AS bit) AS is_system_object"));
  EXPECT_TRUE(one.endsWith(u"ORDER BY DEFAULT_CONSTRS.[name]")) << one.toStdString();
  EXPECT_TRUE(TSQLParse<TMSSQLGrammar>().Parse(one)) << one.toStdString();

  // The masked value is compared with the mask itself. A status of 0x20001 gives 0x20001 & 0x20000
  // = 0x20000 and so 1; a status of 0x1 gives 0 and so 0.
  EXPECT_EQ(BitFlagExpr(u"CNSTR.status"_s, u"0x20000"_s),
            u"CASE (CNSTR.status & 0x20000) WHEN 0x20000 THEN CAST(1 AS bit) ELSE CAST(0 AS bit) END"_s);
  EXPECT_EQ(MsWideLiteral(u"O'Brien"_s), u"N'O''Brien'"_s);
  EXPECT_EQ(MasterSysCatalogTable(u"certificates"_s, u"CERT"_s), u"master.sys.certificates CERT"_s);
  TRefreshObjectInfo broken = keys;
  // Keys are paired by position, so both sides need the same number. With one side emptied the
  // join would lose its condition, and the assertion stops this before a text is built.
  broken.ContainerKeys.clear();
  EXPECT_THROW(MakeLevelJoinPairs(tables, broken), EAssertionFailed);
}

// A database's owner is a login, which the module does not list yet; a table's is a user.
TEST_F(MsQueries, OwnersComeFromUsersOrLogins) {
  // The user list is the one the database itself holds, so the same pointer is expected and not a
  // copy.
  EXPECT_EQ(Db->GetObjectOwnedList(Table), Db->GetUsers());
  EXPECT_EQ(Db->GetObjectOwnedList(Db), nullptr);
}

// Index rows: the kind flags, the options of a full load and the secondary XML index's kind; a
// NULL lock flag keeps the server's default.
TEST_F(MsCatalogLoad, IndexRowsGiveTheirKindAndOptions) {
  // QVariant() stands for SQL NULL. In the first row row locks are false and page locks NULL, so
  // the two cases can be told apart; in the second both are NULL. The secondary type V is the
  // value kind of XML index.
  Server->On(QStringLiteral("SELECT index rows"))
      .Returns({"name sysname", "is_primary_key bit", "IS_UNIQUE_CONSTRAINT bit", "IS_UNIQUE bit", "is_xml bit",
                "using_xml_index_id bit", "is_clustered bit", "is_system_named bit", "ignore_dup_key bit",
                "is_padded bit", "no_recompute bit", "allow_row_locks bit", "allow_page_locks bit",
                "fill_factor tinyint", "secondary_type char(1)"},
               {{"ix_total", false, false, true, false, false, true, false, true, true, false, false, QVariant(),
                 80, QVariant()},
                {"sx_doc", false, false, false, true, false, false, false, false, false, false, QVariant(),
                 QVariant(), 0, "V"}})
      .NotASelect();
  TOwned<TEngQuery> query = Db->GetCatalogConnection()->CreateQuery();
  query->SetSQL(QStringLiteral("SELECT index rows"));
  query->Open();
  TMetaObjectList* indexes = Table->FindChildMetaList(TMetaIndex::ClassRef());
  ASSERT_NE(indexes, nullptr);
  // Loads the row the query stands on and then moves to the next one. The calls must therefore
  // follow the order of the recorded rows; the name passed in does not select a row.
  const auto load = [&](const char* name) {
    auto* index = dynamic_cast<TMsIndex*>(static_cast<TVGObject*>(indexes->AddNew()));
    EXPECT_NE(index, nullptr);
    index->SetObjectName(QString::fromLatin1(name));
    index->LoadFromQuery(query.get(), rfRows);
    query->Next();
    return index;
  };
  TMsIndex* total = load("ix_total");
  ASSERT_NE(total, nullptr);
  EXPECT_TRUE(total->IsUnique());
  EXPECT_TRUE(total->IsClustered());
  EXPECT_EQ(total->GetFillFactor(), 80);
  EXPECT_TRUE(total->GetIgnoreDupKey());
  EXPECT_TRUE(total->GetPadIndex());
  // An explicit false is kept, while the NULL for page locks next to it reads as true, the
  // server's default.
  EXPECT_FALSE(total->GetAllowRowLocks());
  EXPECT_TRUE(total->GetAllowPageLocks());
  TMsIndex* doc = load("sx_doc");
  ASSERT_NE(doc, nullptr);
  // The index counts as XML although its XML flag is false: being secondary it is recognised by
  // its kind, which is read from secondary_type.
  EXPECT_TRUE(doc->IsXmlIndex());
  EXPECT_FALSE(doc->GetXmlFlag());
  EXPECT_EQ(doc->GetXmlIndexType(), xitValue);
  EXPECT_TRUE(doc->GetAllowRowLocks());
}

// An index's extended properties refresh through their list: the loader sends the
// fn_listextendedproperty text for the index and keeps every row but the description.
TEST_F(MsCatalogLoad, ExtendedPropertiesOfAnIndexLoadThroughTheirList) {
  // Set again because the index's properties are read only where the server keeps them, and this
  // test should not depend on what connecting left in the flag.
  Db->SetHasExtendedProperties(true);
  // The apostrophe in the name must arrive doubled in the function's argument, as N'ix''1', or the
  // recorded statement is not matched.
  auto* index = dynamic_cast<TMsIndex*>(AddChild(Table, Manager->ClassMethods()->GetIndexClass(), QStringLiteral("ix'1")));
  ASSERT_NE(index, nullptr);
  // The rows of fn_listextendedproperty (objtype, objname, name, value), as the query takes them.
  Server
      ->On(QStringLiteral("SELECT name, CAST(value AS nvarchar(max)) AS value FROM ::fn_listextendedproperty(NULL,\r\n"
                          "  N'SCHEMA', N'dbo',\r\n  N'TABLE', N'orders',\r\n  N'INDEX', N'ix''1')"))
      .Returns({RecordedColumn("name nvarchar(128)"), RecordedColumn("value nvarchar(max)")},
               {{"MS_Description", "the index"}, {"owner's note", "it's 😀"}, {"empty", ""}});
  TMsExtendedProperties* list = index->GetExtendedPropertiesContainer()->GetExtendedProperties();
  // The rows cover three cases: the description, which is dropped; a value with an apostrophe and
  // a character that needs two UTF-16 units; and an empty value, which still counts as a property.
  list->Refresh(rfRows, TMetadataFilter());
  QStringList loaded;
  for (int i = 0; i < list->GetCount(); ++i) {
    auto* property = dynamic_cast<TMsExtendedProperty*>(list->GetMetaItem(i));
    loaded << property->GetName() + u'=' + property->GetValue();
  }
  EXPECT_EQ(loaded, (QStringList{QStringLiteral("owner's note=it's 😀"), QStringLiteral("empty=")}));
  // Three rows came from a single statement: the values are read with the names and not fetched
  // one by one.
  EXPECT_EQ(Sent(QStringLiteral("fn_listextendedproperty")), 1);
}
