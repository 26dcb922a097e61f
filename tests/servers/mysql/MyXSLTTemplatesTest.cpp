// The MySQL XSLT templates applied to a table loaded from the loopback MariaDB server (a backtick
// in the table name, an auto-increment key, a generated column and a column named like the key's
// parameter): the view and the four procedures run on the server as one script, and rows move
// through them. A view over one table takes every operation by itself: one left out alone is
// refused, all left out give a view that takes none.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "ErrorText.h"
#include "MyServerFixture.h"
#include "XSLTScriptBuilders.h"

namespace {

class MyXSLTTemplatesTest : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP TABLE IF EXISTS `my5 it``s`; DROP VIEW IF EXISTS `my5 v``1`; DROP VIEW IF EXISTS `v_my5 it``s`;"
        "DROP PROCEDURE IF EXISTS `my5 add`; DROP PROCEDURE IF EXISTS `my5 select`;"
        "DROP PROCEDURE IF EXISTS `my5 update`; DROP PROCEDURE IF EXISTS `my5 delete`;"
        "CREATE TABLE `my5 it``s` (id INT AUTO_INCREMENT PRIMARY KEY, `a b` VARCHAR(20), `IN_id` INT,"
        " g INT GENERATED ALWAYS AS (`IN_id` * 2) VIRTUAL);");
  }
  QString TearDownSQL() override {
    return QStringLiteral(
        "DROP VIEW IF EXISTS `my5 v``1`; DROP VIEW IF EXISTS `v_my5 it``s`; DROP PROCEDURE IF EXISTS `my5 "
        "add`;"
        "DROP PROCEDURE IF EXISTS `my5 select`; DROP PROCEDURE IF EXISTS `my5 update`;"
        "DROP PROCEDURE IF EXISTS `my5 delete`; DROP TABLE IF EXISTS `my5 it``s`;");
  }
  TXSLTTableInfo Describe() {
    TMetaObjectList* tables = static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace())->GetTables();
    tables->Refresh(rfRows, TMetadataFilter());
    auto* table = dynamic_cast<TMetaTable*>(tables->FindObject(QStringLiteral("my5 it`s")));
    if (!table) return {};
    table->RefreshFully();
    return DescribeTableForXSLT(table);
  }
  static TXSLTQuoting Backticks() {
    TXSLTQuoting quoting;
    quoting.Left = quoting.Right = QLatin1Char('`');
    return quoting;
  }
  QString Apply(const QString& text, const QString& name, const QStringList& names,
                const TXSLTTableInfo& info) {
    return ApplyXSLTTemplate(text, name, names, info, Backticks(), {MyProcedureDelimiter});
  }
  // The error of the statement, empty when it runs.
  QString Fails(const QString& sql) {
    return ErrorText([&] { Exec(sql); });
  }
  QString Rows(const QString& from) {
    return Database->GetHost()->GetConnection()->GetSingleValue(
        QStringLiteral("SELECT group_concat(concat_ws(':', id, coalesce(`a b`, '-'), `IN_id`, g) ORDER BY id "
                       "SEPARATOR ' ') FROM %1")
            .arg(from));
  }
};

TEST_F(MyXSLTTemplatesTest, TheViewAndTheProceduresMoveRowsThroughTheTable) {
  const TXSLTTableInfo info = Describe();
  ASSERT_EQ(info.Fields.size(), 4u);
  EXPECT_TRUE(info.Fields[0].AutoIncrement);
  EXPECT_TRUE(info.Fields[3].Computed);
  // A MySQL table names no schema: the texts run in the connection's database.
  EXPECT_TRUE(info.Schema.isEmpty());

  std::unique_ptr<TDBACoreClassManager> manager = CreateClassManager(TMySQLClassManager::ClassRef());
  auto viewBuilder = manager->ClassMethods()->CreateUpdatableViewXSLTBuilder();
  ASSERT_NE(viewBuilder, nullptr);
  // The view is updatable by itself: neither operation nor disabling triggers.
  for (TViewDataManipulationAbility* ability :
       {viewBuilder->GetInsertAbility(), viewBuilder->GetUpdateAbility(), viewBuilder->GetDeleteAbility()}) {
    EXPECT_TRUE(ability->GetTriggerTemplate().isEmpty());
    EXPECT_TRUE(ability->GetDisableTriggerTemplate().isEmpty());
  }
  QString script = Apply(viewBuilder->GetViewTemplate(), QStringLiteral("vg_crud.view"),
                         {QStringLiteral("my5 v`1")}, info);
  EXPECT_EQ(script, QStringLiteral("CREATE VIEW `my5 v``1` AS SELECT `id`, `a b`, `IN_id`, `g`\r\n"
                                   "  FROM `my5 it``s`;\r\n"));

  auto builder = manager->ClassMethods()->CreateDMLProcedureXSLTBuilder();
  ASSERT_NE(builder, nullptr);
  const std::pair<TDMLProcedureXSLTBuilder::TProcedure, const char*> procedures[] = {
      {TDMLProcedureXSLTBuilder::dpSelect, "my5 select"},
      {TDMLProcedureXSLTBuilder::dpAdd, "my5 add"},
      {TDMLProcedureXSLTBuilder::dpUpdate, "my5 update"},
      {TDMLProcedureXSLTBuilder::dpDelete, "my5 delete"}};
  QStringList texts;
  for (const auto& [procedure, name] : procedures) {
    TDMLProcedureTransformation* t = builder->GetTransformation(procedure);
    texts << Apply(t->GetTemplate(), t->GetTemplateName(), {QLatin1String(name)}, info);
    script += texts.back();
  }
  // The key column is qualified by the table, so the column named like its parameter stays a column;
  // the key's AUTO_INCREMENT stays out of its parameter's type.
  EXPECT_EQ(texts[2], QStringLiteral("DELIMITER $$\r\nCREATE PROCEDURE `my5 update`(IN `IN_id` int, "
                                     "IN `IN_a b` varchar(20), IN `IN_IN_id` int)\r\nBEGIN\r\n"
                                     "  UPDATE `my5 it``s` SET `my5 it``s`.`a b` = `IN_a b`, "
                                     "`my5 it``s`.`IN_id` = `IN_IN_id`\r\n"
                                     "  WHERE (`my5 it``s`.`id` = `IN_id`);\r\nEND$$\r\nDELIMITER ;\r\n"));
  Exec(script);

  Exec(QStringLiteral("INSERT INTO `my5 v``1` (`a b`, `IN_id`) VALUES ('x''y', 1)"));
  Exec(QStringLiteral("CALL `my5 add`('z', 2)"));
  Exec(QStringLiteral("CALL `my5 add`(NULL, 3)"));
  Exec(QStringLiteral("CALL `my5 update`(2, 'zz', 20)"));
  Exec(QStringLiteral("CALL `my5 delete`(3)"));
  Exec(QStringLiteral("UPDATE `my5 v``1` SET `IN_id` = 10 WHERE id = 1"));
  EXPECT_EQ(Rows(QStringLiteral("`my5 it``s`")), u"1:x'y:10:20 2:zz:20:40");
  EXPECT_EQ(Rows(QStringLiteral("`my5 v``1`")), u"1:x'y:10:20 2:zz:20:40");
  // The select procedure gives the table's rows.
  TOwned<TEngQuery> query = Database->GetHost()->GetConnection()->CreateQuery();
  query->SetSQL(QStringLiteral("CALL `my5 select`()"));
  query->Open();
  QStringList rows;
  for (; !query->GetEof(); query->Next()) {
    QString id, ab;
    query->GetFieldAsString(QStringLiteral("id"), id);
    query->GetFieldAsString(QStringLiteral("a b"), ab);
    rows << id + u':' + ab;
  }
  EXPECT_EQ(rows.join(u' '), u"1:x'y 2:zz");
}

TEST_F(MyXSLTTemplatesTest, ANameHoldingTheTemporaryDelimiterIsRefused) {
  const TXSLTTableInfo info = Describe();
  auto builder = CreateMySQLDMLProcedureXSLTBuilder();
  TDMLProcedureTransformation* t = builder->GetTransformation(TDMLProcedureXSLTBuilder::dpAdd);
  EXPECT_THROW(Apply(t->GetTemplate(), t->GetTemplateName(), {QStringLiteral("p$$q")}, info), EConvertError);
}

TEST_F(MyXSLTTemplatesTest, AnOperationLeftOutIsKeptFromTheViewOrRefused) {
  const TXSLTTableInfo info = Describe();
  auto builder = CreateMySQLUpdatableViewXSLTBuilder();
  TUpdatableViewOptions options;
  options.Delete = false;
  EXPECT_THROW(GenerateUpdatableViewScript(*builder, options, info, Backticks(), {MyProcedureDelimiter}),
               EInvalidArgument);

  options.Insert = options.Update = false;
  const QString script =
      GenerateUpdatableViewScript(*builder, options, info, Backticks(), {MyProcedureDelimiter});
  EXPECT_TRUE(script.startsWith(u"CREATE ALGORITHM = TEMPTABLE VIEW `v_my5 it``s` AS SELECT")) << qPrintable(script);
  Exec(script);
  Exec(QStringLiteral("INSERT INTO `my5 it``s` (`a b`, `IN_id`) VALUES ('k', 1)"));
  EXPECT_TRUE(
      Fails(QStringLiteral("INSERT INTO `v_my5 it``s` (`a b`) VALUES ('x')")).contains(u"not insertable"));
  EXPECT_TRUE(Fails(QStringLiteral("UPDATE `v_my5 it``s` SET `a b` = 'x'")).contains(u"not updatable"));
  EXPECT_TRUE(Fails(QStringLiteral("DELETE FROM `v_my5 it``s`")).contains(u"not updatable"));
  EXPECT_EQ(Rows(QStringLiteral("`v_my5 it``s`")), u"1:k:1:2");
}

}  // namespace
