// The XSLT templates as text: the DB2 view, triggers and procedures for a table with a composite
// key, an identity column and a generated column; the generic ODBC builders hold nothing; the
// transformation reads no file and refuses names XML cannot carry. Every server's templates that
// find a row by its key refuse a table without one, and the updatable-view script refuses names the
// server would take for one and restrictions the server's view would not keep.

#include <gtest/gtest.h>

#include "ErrorText.h"
#include "XSLTScriptBuilders.h"
#include "uCoreExceptions.h"
#include "uException.h"
#include "uVersion.h"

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

TXSLTTableInfo WithoutKey() {
  TXSLTTableInfo table = Orders();
  for (TXSLTFieldInfo& field : table.Fields) field.Primary = false;
  return table;
}

TEST(XSLTTemplatesTest, WhatFindsItsRowByKeyRefusesATableWithoutOne) {
  // Every template that matches rows by the primary key, of every server that has one.
  std::vector<std::pair<QString, QString>> keyed;  // text, template name
  const std::unique_ptr<TUpdatableViewXSLTBuilder> views[] = {
      CreateSQLiteUpdatableViewXSLTBuilder(), CreatePgUpdatableViewXSLTBuilder(PackVersionNumber(9, 2, 0, 0)),
      CreateDB2UpdatableViewXSLTBuilder()};
  for (const auto& view : views)
    for (TViewDataManipulationAbility* ability : {view->GetUpdateAbility(), view->GetDeleteAbility()})
      keyed.emplace_back(ability->GetTriggerTemplate(), ability->GetTriggerTemplateName());
  const std::unique_ptr<TDMLProcedureXSLTBuilder> procedures[] = {
      CreatePgDMLProcedureXSLTBuilder(), CreateDB2DMLProcedureXSLTBuilder(),
      CreateMySQLDMLProcedureXSLTBuilder(), CreateFirebirdDMLProcedureXSLTBuilder()};
  for (const auto& builder : procedures)
    for (auto procedure : {TDMLProcedureXSLTBuilder::dpUpdate, TDMLProcedureXSLTBuilder::dpDelete}) {
      TDMLProcedureTransformation* t = builder->GetTransformation(procedure);
      keyed.emplace_back(t->GetTemplate(), t->GetTemplateName());
    }
  ASSERT_EQ(keyed.size(), 14u);
  for (const auto& [text, name] : keyed) {
    ASSERT_FALSE(text.isEmpty()) << qPrintable(name);
    EXPECT_NO_THROW(ApplyXSLTTemplate(text, name, {QStringLiteral("V"), QStringLiteral("T")}, Orders()))
        << qPrintable(name);
    const QString message = ErrorText<EInvalidArgument>([&] {
      ApplyXSLTTemplate(text, name, {QStringLiteral("V"), QStringLiteral("T")}, WithoutKey());
    });
    EXPECT_TRUE(message.startsWith(u"The table \"SHOP.ORDERS\" has no primary key, so "))
        << qPrintable(name) << qPrintable(message);
  }
  // What needs no key is still made: the view's insert, the select and add procedures.
  auto db2 = CreateDB2DMLProcedureXSLTBuilder();
  for (auto procedure : {TDMLProcedureXSLTBuilder::dpSelect, TDMLProcedureXSLTBuilder::dpAdd}) {
    TDMLProcedureTransformation* t = db2->GetTransformation(procedure);
    EXPECT_NO_THROW(
        ApplyXSLTTemplate(t->GetTemplate(), t->GetTemplateName(), {QStringLiteral("P")}, WithoutKey()));
  }
  TViewDataManipulationAbility* insert = views[2]->GetInsertAbility();
  EXPECT_NO_THROW(ApplyXSLTTemplate(insert->GetTriggerTemplate(), insert->GetTriggerTemplateName(),
                                    {QStringLiteral("V"), QStringLiteral("T")}, WithoutKey()));

  // A table of key columns alone leaves an update procedure nothing to set.
  TXSLTTableInfo keysOnly = Orders();
  keysOnly.Fields.resize(2);
  TDMLProcedureTransformation* update = db2->GetTransformation(TDMLProcedureXSLTBuilder::dpUpdate);
  EXPECT_EQ(
      ErrorText<EInvalidArgument>([&] {
        ApplyXSLTTemplate(update->GetTemplate(), update->GetTemplateName(), {QStringLiteral("U")}, keysOnly);
      }),
      u"The table \"SHOP.ORDERS\" has no column an update procedure could change besides its primary key.");
}

TEST(XSLTTemplatesTest, TheUpdatableViewScriptRefusesWhatTheServerWouldNotKeep) {
  TUpdatableViewOptions options;
  const auto script = [&options](const TUpdatableViewXSLTBuilder& builder,
                                 const TXSLTTableInfo& table = Orders()) {
    return GenerateUpdatableViewScript(builder, options, table);
  };
  // A keyless table: the view routing updates is refused, naming the table and the way out.
  auto db2 = CreateDB2UpdatableViewXSLTBuilder();
  EXPECT_EQ(ErrorText<EInvalidArgument>([&] { script(*db2, WithoutKey()); }),
            u"The table \"SHOP.ORDERS\" has no primary key, so updates through the view could not find their "
            u"row. Leave Update unchecked or give the table a primary key.");

  // Names the server takes for one: exactly the same; the same once cut to 63 bytes (PostgreSQL,
  // where the later rule would silently replace the earlier); the same but for case (SQLite).
  auto pg = CreatePgUpdatableViewXSLTBuilder(0);
  options.Insert = options.Update = false;
  options.InsertTriggerNameTemplate = options.UpdateTriggerNameTemplate = QStringLiteral("no_%TableName%");
  EXPECT_EQ(
      ErrorText<EInvalidArgument>([&] { script(*pg); }),
      u"The insert and update triggers of the view \"v_ORDERS\" would both be named \"no_ORDERS\"; give "
      u"them different names.");
  const QString longName = QString(60, u'\u00e9');  // 120 bytes in UTF-8
  options.InsertTriggerNameTemplate = longName + QStringLiteral("_ins");
  options.UpdateTriggerNameTemplate = longName + QStringLiteral("_upd");
  EXPECT_TRUE(ErrorText<EInvalidArgument>([&] { script(*pg); }).contains(u"would both be named"));
  // The server cuts before a character that would cross the limit: 62 letters remain of both.
  options.InsertTriggerNameTemplate = QString(62, u'a') + QStringLiteral("\u00e9");
  options.UpdateTriggerNameTemplate = QString(62, u'a') + QStringLiteral("\u0101");
  EXPECT_TRUE(ErrorText<EInvalidArgument>([&] { script(*pg); }).contains(u"the server takes"));
  // Names of objects not made do not clash: with every operation chosen PostgreSQL makes none.
  options.Insert = options.Update = true;
  EXPECT_NO_THROW(script(*pg));
  auto sqlite = CreateSQLiteUpdatableViewXSLTBuilder();
  options.InsertTriggerNameTemplate = QStringLiteral("Tr_%TableName%");
  options.UpdateTriggerNameTemplate = QStringLiteral("tr_%TableName%");
  EXPECT_TRUE(ErrorText<EInvalidArgument>([&] {
                script(*sqlite);
              }).endsWith(u"(the server takes \"tr_ORDERS\" for the same name); give them different names."));
  EXPECT_NO_THROW(script(*db2));  // DB2 tells them apart

  // MySQL: a view of one table takes every operation and nothing forbids one alone.
  options.SetDefaults(false);
  auto mysql = CreateMySQLUpdatableViewXSLTBuilder();
  options.Insert = false;
  EXPECT_EQ(
      ErrorText<EInvalidArgument>([&] { script(*mysql); }),
      u"The view \"v_ORDERS\" cannot forbid INSERT: this server lets a view of one table take it and has "
      u"nothing that forbids a single operation. Choose every operation, or none for a read-only view.");
  options.Update = options.Delete = false;
  EXPECT_TRUE(
      script(*mysql).startsWith(u"CREATE ALGORITHM = TEMPTABLE VIEW \"SHOP\".\"v_ORDERS\" AS SELECT"));
  options.SetDefaults(false);
  EXPECT_TRUE(script(*mysql).startsWith(u"CREATE VIEW \"SHOP\".\"v_ORDERS\" AS SELECT"));

  // A server without templates says so.
  EXPECT_THROW(script(*CreateEmptyUpdatableViewXSLTBuilder()), EOperationNotImplemented);
}

}  // namespace
