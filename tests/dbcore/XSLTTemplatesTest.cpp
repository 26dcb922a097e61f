// The XSLT templates as text: the DB2 view, triggers and procedures for a table with a composite
// key, an identity column and a generated column; the generic ODBC builders hold nothing; the
// transformation reads no file and refuses names XML cannot carry.

#include <gtest/gtest.h>

#include "XSLTBuilders.h"
#include "uException.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

TXSLTTableInfo Orders() {
  TXSLTTableInfo table;
  table.Name = QStringLiteral("ORDERS");
  table.Schema = QStringLiteral("SHOP");
  table.Fields = {{QStringLiteral("ID"), QStringLiteral("INTEGER"), true, false, true},
                  {QStringLiteral("LINE"), QStringLiteral("SMALLINT"), true, false, false},
                  {QStringLiteral("NOTE \"X\""), QStringLiteral("VARCHAR(20)"), false, false, false},
                  {QStringLiteral("TOTAL"), QStringLiteral("DECIMAL(9,2)"), false, true, false}};
  return table;
}

TEST(XSLTTemplatesTest, DB2ViewAndTriggers) {
  auto builder = CreateDB2UpdatableViewXSLTBuilder();
  const TXSLTTableInfo table = Orders();
  EXPECT_EQ(ApplyXSLTTemplate(builder->GetViewTemplate(), QStringLiteral("vg_crud.view"),
                              {QStringLiteral("V")}, table),
            u"CREATE VIEW \"V\" AS SELECT \"ID\", \"LINE\", \"NOTE \"\"X\"\"\", \"TOTAL\"\r\n  FROM "
            u"\"SHOP\".\"ORDERS\"\r\n@\r\n");
  TViewDataManipulationAbility* update = builder->GetUpdateAbility();
  EXPECT_EQ(ApplyXSLTTemplate(update->GetTriggerTemplate(), update->GetTriggerTemplateName(),
                              {QStringLiteral("V"), QStringLiteral("T")}, table),
            u"CREATE TRIGGER \"T\"\r\n  INSTEAD OF UPDATE ON \"V\"\r\n  REFERENCING OLD AS O NEW AS N\r\n"
            u"  FOR EACH ROW MODE DB2SQL\r\n  UPDATE \"SHOP\".\"ORDERS\" SET \"ID\" = N.\"ID\", \"LINE\" = "
            u"N.\"LINE\", "
            u"\"NOTE \"\"X\"\"\" = N.\"NOTE \"\"X\"\"\"\r\n  WHERE (\"ID\" = O.\"ID\") AND (\"LINE\" = "
            u"O.\"LINE\")\r\n@\r\n");
  TViewDataManipulationAbility* remove = builder->GetDeleteAbility();
  EXPECT_EQ(
      ApplyXSLTTemplate(remove->GetDisableTriggerTemplate(), remove->GetDisableTriggerTemplateName(),
                        {QStringLiteral("V"), QStringLiteral("D")}, table),
      u"CREATE TRIGGER \"D\"\r\n  INSTEAD OF DELETE ON \"V\"\r\n  REFERENCING OLD AS O\r\n"
      u"  FOR EACH ROW MODE DB2SQL\r\n  SIGNAL SQLSTATE '99003' SET MESSAGE_TEXT = 'DELETE operation is not "
      u"permitted'\r\n@\r\n");
}

TEST(XSLTTemplatesTest, DB2Procedures) {
  auto builder = CreateDB2DMLProcedureXSLTBuilder();
  const TXSLTTableInfo table = Orders();
  TDMLProcedureTransformation* add = builder->GetTransformation(TDMLProcedureXSLTBuilder::dpAdd);
  EXPECT_EQ(add->GetTemplateName(), u"vg_dml.add_procedure");
  EXPECT_EQ(
      ApplyXSLTTemplate(add->GetTemplate(), add->GetTemplateName(), {QStringLiteral("ADD_ORDER")}, table),
      u"CREATE PROCEDURE \"ADD_ORDER\" (IN \"IN_LINE\" SMALLINT, IN \"IN_NOTE \"\"X\"\"\" VARCHAR(20))\r\n"
      u"BEGIN\r\n  INSERT INTO \"SHOP\".\"ORDERS\" (\"LINE\", \"NOTE \"\"X\"\"\")\r\n"
      u"  VALUES (\"ADD_ORDER\".\"IN_LINE\", \"ADD_ORDER\".\"IN_NOTE \"\"X\"\"\");\r\nEND@\r\n");
  TDMLProcedureTransformation* select = builder->GetTransformation(TDMLProcedureXSLTBuilder::dpSelect);
  EXPECT_EQ(ApplyXSLTTemplate(select->GetTemplate(), select->GetTemplateName(),
                              {QStringLiteral("ALL_ORDERS")}, table),
            u"CREATE FUNCTION \"ALL_ORDERS\"()\r\n  RETURNS TABLE (\"ID\" INTEGER, \"LINE\" SMALLINT, \"NOTE "
            u"\"\"X\"\"\" "
            u"VARCHAR(20), \"TOTAL\" DECIMAL(9,2))\r\n  BEGIN ATOMIC\r\n  RETURN SELECT \"ID\", \"LINE\", "
            u"\"NOTE \"\"X\"\"\", "
            u"\"TOTAL\" FROM \"SHOP\".\"ORDERS\";\r\nEND@\r\n");
  TDMLProcedureTransformation* remove = builder->GetTransformation(TDMLProcedureXSLTBuilder::dpDelete);
  EXPECT_EQ(
      ApplyXSLTTemplate(remove->GetTemplate(), remove->GetTemplateName(), {QStringLiteral("DEL")}, table),
      u"CREATE PROCEDURE \"DEL\" (IN \"IN_ID\" INTEGER, IN \"IN_LINE\" SMALLINT)\r\nBEGIN\r\n"
      u"  DELETE FROM \"SHOP\".\"ORDERS\" WHERE (\"ID\" = \"DEL\".\"IN_ID\") AND (\"LINE\" = "
      u"\"DEL\".\"IN_LINE\");\r\n"
      u"END@\r\n");
}

TEST(XSLTTemplatesTest, GenericBuildersHoldNoTexts) {
  auto view = CreateEmptyUpdatableViewXSLTBuilder();
  EXPECT_TRUE(view->GetViewTemplate().isEmpty());
  EXPECT_TRUE(view->GetInsertAbility()->GetTriggerTemplate().isEmpty());
  EXPECT_TRUE(view->GetDeleteAbility()->GetDisableTriggerTemplate().isEmpty());
  auto dml = CreateEmptyDMLProcedureXSLTBuilder();
  EXPECT_TRUE(dml->GetTransformation(TDMLProcedureXSLTBuilder::dpUpdate)->GetTemplate().isEmpty());
  EXPECT_EQ(dml->GetParameterNamePattern(), u"IN_%ColumnName%");
}

TEST(XSLTTemplatesTest, TheTransformationReadsNoFileAndRefusesUnfitNames) {
  QTemporaryDir dir;
  QFile secret(dir.filePath(QStringLiteral("secret.xml")));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("<s>top secret</s>");
  secret.close();
  const QString reader = QStringLiteral(
                             "<xsl:template name=\"peek\"><xsl:value-of select=\"document('%1')/s\"/>"
                             "</xsl:template>")
                             .arg(QUrl::fromLocalFile(secret.fileName()).toString());
  EXPECT_THROW(ApplyXSLTTemplate(reader, QStringLiteral("peek"), {}, Orders()), EConvertError);
  const QString writer = QStringLiteral(
                             "<xsl:template name=\"write\"><xsl:document href=\"%1\" "
                             "method=\"text\">x</xsl:document></xsl:template>")
                             .arg(dir.filePath(QStringLiteral("out.txt")));
  EXPECT_THROW(ApplyXSLTTemplate(writer, QStringLiteral("write"), {}, Orders()), EConvertError);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.txt"))));

  auto builder = CreateDB2UpdatableViewXSLTBuilder();
  TXSLTTableInfo table = Orders();
  table.Fields[0].Name = QStringLiteral("A\x01");
  EXPECT_THROW(ApplyXSLTTemplate(builder->GetViewTemplate(), QStringLiteral("vg_crud.view"),
                                 {QStringLiteral("V")}, table),
               EConvertError);
  // Markup in a chosen name is text of the name, not of the template.
  EXPECT_TRUE(ApplyXSLTTemplate(builder->GetViewTemplate(), QStringLiteral("vg_crud.view"),
                                {QStringLiteral("</xsl:variable><x>&amp;")}, Orders())
                  .startsWith(u"CREATE VIEW \"</xsl:variable><x>&amp;\" AS SELECT"));
}

}  // namespace
