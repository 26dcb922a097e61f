// MySQL views: the body taken from a SHOW CREATE VIEW text and laid out clause by clause, the
// check-option clause, and on the loopback MariaDB server a view that loads with its body,
// algorithm and check option and whose generated statement runs in a scratch database and loads
// back equal.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "MyFields.h"
#include "MyMetaSupport.h"
#include "MyServerFixture.h"
#include "RealConnections.h"

namespace {

TEST(MyViewText, BodyOfTheServerDefinitionAndItsLayout) {
  const QString definition = QStringLiteral(
      "CREATE ALGORITHM=MERGE DEFINER=`u`@`%` SQL SECURITY DEFINER VIEW `v` AS select `t`.`a` AS `a`,"
      "`t`.`from_x` AS `from_x`,'as where' AS `w` from `t` where `t`.`a` > 0 group by `t`.`a` order by "
      "`t`.`a` "
      "WITH LOCAL CHECK OPTION");
  const QString body = TMyView::BodyOfDefinition(definition);
  EXPECT_EQ(
      body,
      "select `t`.`a` AS `a`,`t`.`from_x` AS `from_x`,'as where' AS `w` from `t` where `t`.`a` > 0 group by "
      "`t`.`a` order by `t`.`a`");
  // Keywords inside names and literals stay where they are.
  EXPECT_EQ(
      TMyView::FormatBody(body),
      "select\r\n  `t`.`a` AS `a`,`t`.`from_x` AS `from_x`,'as where' AS `w`\r\nfrom\r\n  `t`\r\nwhere\r\n  "
      "`t`.`a` > 0\r\ngroup by\r\n  `t`.`a`\r\norder by\r\n  `t`.`a`");
  EXPECT_EQ(TMyView::BodyOfDefinition(QString()), QString());
}

TEST(MyViewText, CheckOptionClause) {
  TMyKindScope kind;
  TMyMetaTree tree(5070000);
  TMyView* view = tree.View.get();
  QString text;
  view->GetCheckOptionClause(text);
  EXPECT_EQ(text, QString());
  view->SetCheckOption(true);
  view->GetCheckOptionClause(text);
  EXPECT_EQ(text, "WITH CHECK OPTION");
  view->GetMyProperties()->GetCheckOptionKind()->SetStateClass(TMyViewCheckOptionKindLocalState::ClassRef());
  view->GetCheckOptionClause(text);
  EXPECT_EQ(text, "WITH LOCAL CHECK OPTION");
  view->SetCheckOption(false);
  view->GetCheckOptionClause(text);
  EXPECT_EQ(text, QString());
}

class MyViewsOnServer : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP DATABASE IF EXISTS my3_vscratch; CREATE DATABASE my3_vscratch;"
        "DROP VIEW IF EXISTS my3_view; DROP TABLE IF EXISTS my3_vbase;"
        "CREATE TABLE my3_vbase (id INT PRIMARY KEY, from_x INT);"
        "CREATE TABLE my3_vscratch.my3_vbase (id INT PRIMARY KEY, from_x INT);"
        "CREATE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW my3_view AS"
        " SELECT id, from_x FROM my3_vbase WHERE id > 0 WITH LOCAL CHECK OPTION;");
  }
  QString TearDownSQL() override {
    return QStringLiteral(
        "DROP DATABASE IF EXISTS my3_vscratch; DROP VIEW IF EXISTS my3_view;"
        "DROP TABLE IF EXISTS my3_vbase;");
  }
  static TMyView* LoadView(TMyDatabase* database, const QString& name) {
    TMetaObjectList* views = static_cast<TMyNameSpace*>(database->GetDefaultNameSpace())->GetViews();
    views->Refresh(rfRows, TMetadataFilter());
    auto* view = dynamic_cast<TMyView*>(views->FindObject(name));
    if (view) view->RefreshFully();
    return view;
  }
};

TEST_F(MyViewsOnServer, ViewLoadsBodyAlgorithmAndCheckOptionAndRunsBackEqual) {
  TMyView* view = LoadView(Database.get(), QStringLiteral("my3_view"));
  ASSERT_NE(view, nullptr);
  QString body;
  view->GetQueryText(body);
  EXPECT_EQ(body,
            "select\r\n  `my3_vbase`.`id` AS `id`,`my3_vbase`.`from_x` AS `from_x`\r\nfrom\r\n  "
            "`my3_vbase`\r\nwhere\r\n  `my3_vbase`.`id` > 0");
  EXPECT_TRUE(view->GetMyProperties()->GetAlgorithm()->StateIs(TMyViewAlgorithmMergeState::ClassRef()));
  EXPECT_TRUE(view->GetCheckOption());
  EXPECT_TRUE(view->GetMyProperties()->GetCheckOptionKind()->IsLocal());
  EXPECT_FALSE(view->GetOwner().isEmpty());
  EXPECT_FALSE(view->IsModified());
  QString keyword;
  view->GetCreateKeyword(keyword);
  EXPECT_TRUE(keyword.startsWith(QLatin1String("CREATE ALGORITHM = MERGE DEFINER = '")))
      << keyword.toStdString();
  EXPECT_FALSE(keyword.contains(QLatin1String("SQL SECURITY")));

  QString definition;
  view->GetDefinition(definition);
  Scratch = Connect(QStringLiteral("my3_vscratch"));
  Scratch->GetHost()->ExecBatchText(definition, false);
  TMyView* copy = LoadView(Scratch.get(), QStringLiteral("my3_view"));
  ASSERT_NE(copy, nullptr) << definition.toStdString();
  QString copyBody;
  copy->GetQueryText(copyBody);
  EXPECT_EQ(copyBody, body) << definition.toStdString();
  EXPECT_TRUE(copy->GetMyProperties()->GetAlgorithm()->StateIs(TMyViewAlgorithmMergeState::ClassRef()));
  EXPECT_TRUE(copy->GetCheckOption());
  EXPECT_TRUE(copy->GetMyProperties()->GetCheckOptionKind()->IsLocal());
  ASSERT_NE(copy->GetFields(), nullptr);
  copy->GetFields()->Refresh(rfRows, TMetadataFilter());
  ASSERT_EQ(copy->GetFields()->GetCount(), 2);
  EXPECT_TRUE(copy->GetFields()->GetMetaItem(0)->InheritsFrom(TMyViewField::StaticClass()));
  EXPECT_FALSE(copy->GetFields()->GetMetaItem(0)->CanRename());
}

}  // namespace
