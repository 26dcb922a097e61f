// PostgreSQL views and materialized views: their CREATE texts and keywords, and a round trip
// through the test server (load, drop, run the generated script, load again equal).

#include "DBAPgSQLQueryManager.h"
#include "PgScratchSchema.h"
#include "PgViews.h"
#include "RealConnections.h"

namespace {

std::string Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text.toStdString();
}

TEST(PgViews, KeywordsAndMaterializedClauses) {
  TPgKindScope kind;
  TPgMetaTree tree(15, 0);
  tree.Database->SetTableSpace(QStringLiteral("pg_default"));
  TOwned<TPgView> view = MakeOwned<TPgView>(tree.Schema);
  view->SetObjectName(QStringLiteral("Open"));
  QString keyword;
  for (const auto& [purpose, expected] :
       {std::pair{int(kpGrant), ""}, std::pair{2, "TABLE"}, std::pair{4, "TABLE"}, std::pair{6, "TABLE"},
        std::pair{int(kpDrop), "VIEW"}}) {
    view->GetTypeKeyword(purpose, keyword);
    EXPECT_EQ(keyword.toStdString(), expected) << purpose;
  }

  // The server's own _RETURN rule stays out of the script; other rules follow after a blank line.
  view->SetNew(true);
  view->SetQueryText(QStringLiteral("SELECT 1 AS one"));
  view->CreateChildLists();
  ASSERT_NE(view->GetRules(), nullptr);
  for (const char* name : {"_RETURN", "no_insert"}) {
    auto* rule = static_cast<TMetaRule*>(view->GetRules()->AddNew());
    rule->SetObjectName(QString::fromUtf8(name));
    rule->SetDefinitionText(
        QStringLiteral("CREATE RULE %1 AS ON INSERT TO sales.\"Open\" DO INSTEAD NOTHING;")
            .arg(QString::fromUtf8(name)));
  }
  EXPECT_EQ(
      Definition(view.get()),
      "CREATE VIEW sales.\"Open\"\r\nAS\r\nSELECT 1 AS one;\r\n\r\nCREATE RULE no_insert AS ON INSERT TO "
      "sales.\"Open\" DO INSTEAD NOTHING;");

  // A text the formatter cannot take is still kept whole, without the server's terminator.
  const QString broken =
      QStringLiteral("SELECT ((( a_rather_long_column_name_one, a_rather_long_column_name_two FROM");
  const QString laid = LayOutPgViewText(view.get(), broken + QStringLiteral(";\n"));
  EXPECT_TRUE(laid.contains(QStringLiteral("a_rather_long_column_name_two"))) << laid.toStdString();
  EXPECT_FALSE(laid.endsWith(u';')) << laid.toStdString();

  TOwned<TPgMaterializedView> mview = MakeOwned<TPgMaterializedView>(tree.Schema);
  mview->SetNew(true);
  mview->SetObjectName(QStringLiteral("Totals"));
  mview->SetQueryText(QStringLiteral("SELECT 1 AS one"));
  mview->SetTableSpace(QStringLiteral("pg_default"));
  mview->SetPopulated(false);
  EXPECT_EQ(Definition(mview.get()),
            "CREATE MATERIALIZED VIEW sales.\"Totals\"\r\nAS\r\nSELECT 1 AS one\r\nWITH NO DATA;");
  mview->SetTableSpace(QStringLiteral("Fast Disk"));
  EXPECT_EQ(
      Definition(mview.get()),
      "CREATE MATERIALIZED VIEW sales.\"Totals\"\r\nTABLESPACE \"Fast Disk\"\r\nAS\r\nSELECT 1 AS one\r\n"
      "WITH NO DATA;");
}

class PgViewsOnServer : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(QStringLiteral("pg5_v"),
         QStringLiteral(
             "CREATE SCHEMA pg5_v;"
             "CREATE TABLE pg5_v.\"Order\" (id integer, \"Select\" text);"
             "CREATE VIEW pg5_v.\"Open Orders\" AS SELECT id, \"Select\" FROM pg5_v.\"Order\" WHERE id > 0;"
             "CREATE MATERIALIZED VIEW pg5_v.totals AS SELECT count(*) AS n FROM pg5_v.\"Order\" "
             "WITH NO DATA;"
             "CREATE UNIQUE INDEX totals_n ON pg5_v.totals (n);"));
  }
  // The view as a list refresh of the schema reads it.
  template <class T>
  TOwned<T> Load(const char* name) {
    TOwned<T> view = MakeOwned<T>(Schema);
    view->SetObjectName(QString::fromUtf8(name));
    QString sql;
    TMetadataFilter filter;
    TPgQueryManager::ClassRef()->BuildObjectListQuery(T::ClassRef(), Schema, Database.get(), {}, rfRows,
                                                      filter, sql);
    Database->GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
      if (query->GetString(QStringLiteral("name")) == view->GetName()) view->LoadRow(query, rfRows);
    });
    return view;
  }
};

TEST_F(PgViewsOnServer, ViewBodiesLoadAndRecreateEqual) {
  auto view = Load<TPgView>("Open Orders");
  const QString created = QString::fromStdString(Definition(view.get()));
  EXPECT_TRUE(created.startsWith("CREATE VIEW pg5_v.\"Open Orders\"\r\n")) << created.toStdString();
  EXPECT_TRUE(created.contains("\"Select\"")) << created.toStdString();
  EXPECT_TRUE(created.endsWith(";")) << created.toStdString();
  EXPECT_FALSE(created.contains(";;")) << created.toStdString();
  Exec(QStringLiteral("DROP VIEW pg5_v.\"Open Orders\";"));
  Exec(created);
  EXPECT_EQ(Definition(Load<TPgView>("Open Orders").get()), created.toStdString());

  auto mview = Load<TPgMaterializedView>("totals");
  EXPECT_FALSE(mview->IsPopulated());
  mview->SetOID(Value(QStringLiteral("SELECT 'pg5_v.totals'::regclass::oid")).toLongLong());
  EXPECT_GT(mview->GetReturnRuleOid(), 0);
  const QString mcreated = QString::fromStdString(Definition(mview.get()));
  EXPECT_TRUE(mcreated.startsWith("CREATE MATERIALIZED VIEW pg5_v.totals\r\nAS\r\n"))
      << mcreated.toStdString();
  EXPECT_TRUE(mcreated.contains("WITH NO DATA;")) << mcreated.toStdString();
  Exec(QStringLiteral("DROP MATERIALIZED VIEW pg5_v.totals;"));
  Exec(mcreated);
  EXPECT_EQ(Definition(Load<TPgMaterializedView>("totals").get()), mcreated.toStdString());
}

}  // namespace
