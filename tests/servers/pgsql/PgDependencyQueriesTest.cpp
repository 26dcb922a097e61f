// The ACL and dependency queries of the PostgreSQL module: their texts, the objects that give no
// ACL query, and on the loopback test server the rows that lead from a table to the view that
// reads its column and to the sequence its column default draws from.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "DBAPgSQLQueryManager.h"
#include "PgDependencies.h"
#include "PgScratchSchema.h"
#include "uException.h"

namespace {

QString Grants(TMetaObject* object) {
  QString text;
  TPgQueryManager::ClassRef()->GetObjectGrantsQuery(object, text);
  return text;
}

QString Dependents(TMetaObject* object, TPgDatabase* database) {
  QString text;
  TPgQueryManager::ClassRef()->GetDependentObjectsQuery(object, database, text);
  return text;
}

QString Dependencies(TMetaObject* object, TPgDatabase* database) {
  QString text;
  TPgQueryManager::ClassRef()->GetObjectDependenciesQuery(object, database, text);
  return text;
}

QString AllDependencies(TPgDatabase* database) {
  QString text;
  TPgQueryManager::ClassRef()->GetAllDependenciesQuery(database, text);
  return text;
}

class PgDependencyQueries : public ::testing::Test {
 protected:
  TPgKindScope Kind;
};

TEST_F(PgDependencyQueries, TextsOfEveryServerVersion) {
  // The texts do not depend on the server version.
  for (const auto& [major, minor] : std::vector<std::pair<int, int>>{{9, 0}, {10, 0}, {15, 0}}) {
    TPgMetaTree tree(major, minor);
    TPgDatabase* db = tree.Database.get();
    const QString dependent = QStringLiteral(
        "SELECT DISTINCT d.objid AS ref_contoid, d.objsubid AS ref_oid, c.relname AS ref_relname, (CASE "
        "(c.relname) WHEN 'pg_rewrite' THEN (SELECT v.oid FROM pg_class v INNER JOIN pg_rewrite r ON (v.oid "
        "= "
        "r.ev_class) WHERE (r.rulename = '_RETURN') AND (d.objid = r.oid) AND (d.refobjsubid > 0)) ELSE 0 "
        "END) "
        "AS view_oid, (CASE (c.relname) WHEN 'pg_attrdef' THEN (SELECT adrelid FROM pg_attrdef WHERE d.objid "
        "= "
        "pg_attrdef.oid) ELSE 0 END) AS table_oid");
    const QString dependency =
        QStringLiteral("d.refobjid AS dep_contoid, d.refobjsubid AS dep_oid, c_ref.relname AS dep_relname");
    const QString common = QStringLiteral(
        " FROM pg_depend d  INNER JOIN pg_class c ON (d.classid = c.oid) INNER JOIN pg_class c_ref ON "
        "(d.refclassid = c_ref.oid) WHERE ");
    const QString kinds = QStringLiteral(
        "(d.deptype not in ('a', 'i')) AND (c_ref.relname <> 'pg_conversion') AND (c.relname <> "
        "'pg_conversion')");
    EXPECT_EQ(Dependents(tree.Table.get(), db), dependent + common +
                                                    QStringLiteral("(d.objid > 13000) AND ") + kinds +
                                                    QStringLiteral(" AND (d.refobjid = 16500)"));
    // A view's own rule is not its dependent; what the view reads comes through that rule.
    EXPECT_EQ(
        Dependents(tree.View.get(), db),
        dependent + common + QStringLiteral("(d.objid > 13000) AND ") + kinds +
            QStringLiteral(" AND (d.refobjid = 16600) AND (d.objid NOT IN (SELECT oid FROM pg_rewrite WHERE "
                           "(ev_class = 16600) AND (rulename = '_RETURN')))"));
    EXPECT_EQ(
        Dependencies(tree.View.get(), db),
        QStringLiteral("SELECT DISTINCT ") + dependency + common +
            QStringLiteral("(d.refobjid > 13000) AND ") + kinds +
            QStringLiteral(" AND (d.refobjid <> 16600) AND (d.objid = COALESCE((SELECT oid FROM pg_rewrite "
                           "WHERE (ev_class = 16600) AND (rulename = '_RETURN')), 16600))"));
    EXPECT_EQ(Dependencies(tree.Table.get(), db),
              QStringLiteral("SELECT DISTINCT ") + dependency + common +
                  QStringLiteral("(d.refobjid > 13000) AND ") + kinds +
                  QStringLiteral(" AND (d.objid = 16500 OR (d.objid IN (SELECT oid from pg_attrdef WHERE "
                                 "pg_attrdef.adrelid = 16500)))"));
    EXPECT_EQ(Dependencies(tree.Index.get(), db), QStringLiteral("SELECT DISTINCT ") + dependency + common +
                                                      QStringLiteral("(d.refobjid > 13000) AND ") + kinds +
                                                      QStringLiteral(" AND (d.objid = 16800)"));
    EXPECT_EQ(AllDependencies(db), dependent + QStringLiteral(", ") + dependency + common +
                                       QStringLiteral("(d.objid > 13000) AND (d.refobjid > 13000) AND ") +
                                       kinds);
  }
}

TEST_F(PgDependencyQueries, GrantsByObjectKind) {
  TPgMetaTree tree(15, 0);
  TOwned<TMetaFunction> function = MakeOwned<TMetaFunction>(tree.Schema);
  function->SetOID(17000);
  TOwned<TMetaGenerator> sequence = MakeOwned<TMetaGenerator>(tree.Schema);
  sequence->SetOID(17100);
  tree.Database->SetOID(16384);
  const std::pair<TMetaObject*, const char*> cases[] = {
      {tree.Database.get(),
       "SELECT COALESCE(datacl, ARRAY[makeaclitem(0, datdba, 'CONNECT', false), makeaclitem(0, datdba, "
       "'TEMPORARY', false)]) AS acl FROM pg_database WHERE (oid = 16384)"},
      {tree.Schema, "SELECT nspacl AS acl FROM pg_namespace WHERE (oid = 16400)"},
      {tree.Table.get(), "SELECT relacl AS acl FROM pg_class WHERE (oid = 16500)"},
      {tree.MView.get(), "SELECT relacl AS acl FROM pg_class WHERE (oid = 16700)"},
      {sequence.get(), "SELECT relacl AS acl FROM pg_class WHERE (oid = 17100)"},
      {function.get(),
       "SELECT COALESCE(proacl, ARRAY[makeaclitem(0, proowner, 'EXECUTE', false)]) AS acl FROM pg_proc "
       "WHERE (oid = 17000)"},
      // Kinds without an ACL of their own.
      {tree.Index.get(), ""},
  };
  for (const auto& [object, text] : cases) EXPECT_EQ(Grants(object), QString::fromLatin1(text)) << text;
  // A new object has no ACL yet: nothing is sent.
  tree.Table->SetOID(0);
  EXPECT_EQ(Grants(tree.Table.get()), QString());
  EXPECT_THROW(Grants(nullptr), EAssertionFailed);
  EXPECT_THROW(Dependents(tree.View.get(), nullptr), EAssertionFailed);
  QString text = QStringLiteral("x");
  TPgQueryManager::ClassRef()->GetGranteePrivilegesQuery(tree.Table.get(), text);
  EXPECT_EQ(text, QString());
}

// On the test server: a view reads a column of a table whose key draws from a sequence.
class PgDependenciesOnServer : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(QStringLiteral("pg3_c"),
         QStringLiteral("CREATE SCHEMA pg3_c;"
                        "CREATE TABLE pg3_c.items (id serial, name text, amount integer);"
                        "CREATE VIEW pg3_c.names AS SELECT name FROM pg3_c.items;"));
  }
  qint64 OID(const char* relation) {
    return Value(QStringLiteral("SELECT '%1'::regclass::oid").arg(QLatin1String(relation))).toLongLong();
  }
};

TEST_F(PgDependenciesOnServer, ViewToColumnAndDefaultToSequence) {
  TPgDatabase* db = Database.get();
  TOwned<TMetaTable> items = MakeOwned<TMetaTable>(Schema);
  items->SetOID(OID("pg3_c.items"));
  TOwned<TMetaView> names = MakeOwned<TMetaView>(Schema);
  names->SetOID(OID("pg3_c.names"));
  const QString view = QString::number(names->GetOID());
  const QString table = QString::number(items->GetOID());
  const QString sequence = QString::number(OID("pg3_c.items_id_seq"));

  // The view depends on the table through its rule, which the view's OID stands for.
  EXPECT_EQ(Rows(Dependents(items.get(), db), {"ref_relname", "view_oid", "table_oid"}),
            QStringList({"pg_rewrite|" + view + "|0"}));
  // What the view reads: the table's name column, not the view itself.
  EXPECT_EQ(Rows(Dependencies(names.get(), db), {"dep_contoid", "dep_oid", "dep_relname"}),
            QStringList({table + "|2|pg_class"}));
  // What the table and its defaults read: the sequence behind the key, and the table's own key
  // column that the default belongs to.
  const QStringList dependencies =
      Rows(Dependencies(items.get(), db), {"dep_contoid", "dep_oid", "dep_relname"});
  EXPECT_TRUE(dependencies.contains(sequence + "|0|pg_class")) << qPrintable(dependencies.join(' '));
  // Over the whole database the key default stands for its table and leads to the sequence.
  const QStringList all =
      Rows(AllDependencies(db), {"ref_relname", "table_oid", "dep_contoid", "dep_relname"});
  EXPECT_TRUE(all.contains("pg_attrdef|" + table + "|" + sequence + "|pg_class"))
      << qPrintable(all.join(' '));
  EXPECT_EQ(Rows(Grants(items.get()), {"acl"}).size(), 1);
}

// The dependency rows of the whole database resolved against the loaded schema: the view reads
// the table's column (and so the table), the key default draws from the sequence.
TEST_F(PgDependenciesOnServer, RowsResolveToTheLoadedObjects) {
  TPgDatabase* db = Database.get();
  db->SetLastSystemOID(16383);
  Schema->SetNew(false);
  // The lists a schema makes when its catalog row is loaded.
  Schema->CreateChildLists();
  Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  TMetaObject* items = Schema->FindMetaChild(QStringLiteral("items"), TMetaTable::ClassRef());
  TMetaObject* names = Schema->FindMetaChild(QStringLiteral("names"), TMetaView::ClassRef());
  TMetaObject* sequence = Schema->FindMetaChild(QStringLiteral("items_id_seq"), TMetaGenerator::ClassRef());
  ASSERT_TRUE(items && names && sequence);
  items->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  // The kernel's view class standing in for the module's does not keep the view's OID; the columns
  // keep the attribute numbers their catalog rows gave.
  names->SetOID(OID("pg3_c.names"));
  TMetaObject* name = static_cast<TMetaTable*>(items)->GetFields()->FindObject(QStringLiteral("name"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(db->FindObjectByCatalog(QStringLiteral("pg_class"), sequence->GetOID()), sequence);
  EXPECT_EQ(db->FindObjectByCatalog(QStringLiteral("pg_namespace"), Schema->GetOID()), Schema);
  EXPECT_EQ(db->FindObjectByCatalog(QStringLiteral("pg_class"), 1), nullptr);

  TDependencies dependencies;
  db->GetDependenciesManager()->LoadDependencies(
      TPgClassManager::ClassRef()->GetRefreshDependenciesStrategyClass(), db, &dependencies, dmAll, nullptr);
  QStringList relations;
  for (int i = 0; i < dependencies.GetRelationCount(); ++i) {
    TDependenceRelation* relation = dependencies.GetRelation(i);
    relations << static_cast<TMetaObject*>(relation->GetFirstObject())->GetName() + " -> " +
                     static_cast<TMetaObject*>(relation->GetSecondObject())->GetName();
  }
  relations.removeDuplicates();
  relations.sort();
  // The key default stands for its table, the view's rule for its view (its own "_RETURN" rule
  // names nothing); objects of other schemas are not loaded and name nothing either. The
  // sequence's ownership by its column is an automatic link, which the query leaves out.
  EXPECT_EQ(relations.join(QLatin1Char(',')).toStdString(),
            QStringList({"items -> items_id_seq", "items -> pg3_c", "items_id_seq -> pg3_c", "names -> items",
                         "names -> name", "names -> pg3_c"})
                .join(QLatin1Char(','))
                .toStdString());
  // The view reads the column itself: the relation names the loaded column object.
  bool viewToColumn = false;
  for (int i = 0; i < dependencies.GetRelationCount(); ++i)
    viewToColumn |= dependencies.GetRelation(i)->GetFirstObject() == names &&
                    dependencies.GetRelation(i)->GetSecondObject() == name;
  EXPECT_TRUE(viewToColumn);
}

}  // namespace
