// DB2 tables, views, keys, indexes and triggers on the stand-in: what loads into the model from
// the catalog, and the DB2 statements the loaded objects write (CREATE TABLE with its options
// clause, the view's SELECT and check option, the trigger's CREATE TRIGGER, option ALTERs, paging).

#include "DB2ClassManager.h"
#include "DB2Dependencies.h"
#include "DB2Objects.h"
#include "DB2StandIn.h"
#include "DB2TestClassManager.h"
#include "MetaDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Through the DB2 class manager the program hands to start-up.
class DB2TablesTest : public DB2StandInDatabaseTest {
 protected:
  DB2TablesTest() { Manager = CreateClassManager(TDB2ClassManager::ClassRef()); }

  TMetaObjectList* ListOf(TMetaObject* owner, TVGObjectClass itemClass, int flags = rfRows | rfList) {
    TMetaObjectList* list = owner ? owner->FindChildMetaList(itemClass) : nullptr;
    if (list) list->Refresh(flags, TMetadataFilter());
    return list;
  }
  TMetaObject* Schema(const QString& name) {
    // Once per test: a refresh of the schemas frees what was loaded below them.
    TMetaObjectList* schemas = Db->GetNameSpaces();
    if (schemas->GetCount() == 0) schemas->Refresh(rfList, TMetadataFilter());
    return dynamic_cast<TMetaObject*>(schemas->FindObject(name));
  }
  template <typename T>
  T* Find(TMetaObject* owner, const QString& name) {
    TMetaObjectList* list = ListOf(owner, T::ClassRef());
    return list ? dynamic_cast<T*>(list->FindObject(name)) : nullptr;
  }
  // A table with its columns, keys, indexes, checks and their parts loaded.
  TDB2Table* Table(const QString& schema, const QString& name) {
    TMetaObject* owner = Schema(schema);
    TMetaObjectList* tables = owner ? owner->FindChildMetaList(TDB2Table::ClassRef()) : nullptr;
    if (tables && tables->GetCount() == 0) tables->Refresh(rfList, TMetadataFilter());
    auto* table = tables ? dynamic_cast<TDB2Table*>(tables->FindObject(name)) : nullptr;
    if (table) table->RefreshDefault();
    return table;
  }
  // The first row of the query, opened on the stand-in.
  TOwned<TEngQuery> Row(const QString& sql) {
    TOwned<TEngQuery> query = Db->GetHost()->GetConnection()->CreateQuery();
    query->SetSQL(sql);
    query->Open();
    return query;
  }
  QString Terminator() {
    QString text;
    Db->GetStatementTerminator(text);
    return text;
  }
};

TEST_F(DB2TablesTest, TableCreateTextIsExact) {
  DB2_REQUIRE_STANDIN_ENV();
  TDB2Table* emp = Table(QStringLiteral("HR"), QStringLiteral("EMP"));
  ASSERT_NE(emp, nullptr);
  EXPECT_EQ(emp->GetStorage()->DataTableSpace, u"USERSPACE1");
  // An empty index tablespace is the data tablespace: no INDEX IN clause.
  EXPECT_EQ(emp->GetStorage()->IndexTableSpace, u"USERSPACE1");
  QString text;
  emp->GetCreateTableScript(false, true, text, true, true, true);
  EXPECT_EQ(text.toStdString(),
            "CREATE TABLE HR.EMP (\r\n"
            "  ID        INTEGER NOT NULL,\r\n"
            "  NAME      VARCHAR(50) NOT NULL,\r\n"
            "  SALARY    DECIMAL(31,2),\r\n"
            "  HIRED     TIMESTAMP(6),\r\n"
            "  PHOTO     BLOB,\r\n"
            "  NOTES     CLOB,\r\n"
            "  WORKDEPT  CHARACTER(3),\r\n"
            "  CONSTRAINT PK_EMP\r\n"
            "    PRIMARY KEY (ID),\r\n"
            "  CONSTRAINT FK_EMP_DEPT\r\n"
            "    FOREIGN KEY (WORKDEPT)\r\n"
            "    REFERENCES HR.DEPT(DEPTNO)\r\n"
            "    ON DELETE SET NULL\r\n"
            ") IN USERSPACE1@");
  TDB2Table* dept = Table(QStringLiteral("HR"), QStringLiteral("DEPT"));
  ASSERT_NE(dept, nullptr);
  dept->GetCreateTableScript(false, true, text, true, true, true);
  // The unique constraint is written as a constraint, not as an index of its own.
  EXPECT_TRUE(
      text.contains(u"  CONSTRAINT PK_DEPT\r\n    PRIMARY KEY (DEPTNO),\r\n"
                    u"  CONSTRAINT UQ_DEPTNAME\r\n    UNIQUE (DEPTNAME),\r\n"))
      << text.toStdString();
}

TEST_F(DB2TablesTest, KeysAndIndexesLoadWithTheirKinds) {
  DB2_REQUIRE_STANDIN_ENV();
  // Tables named DEPT in other schemas are loaded first: the key must not take them.
  ASSERT_NE(Table(QStringLiteral("NORTH"), QStringLiteral("DEPT")), nullptr);
  ASSERT_NE(Table(QStringLiteral("SOUTH"), QStringLiteral("DEPT")), nullptr);
  TDB2Table* emp = Table(QStringLiteral("HR"), QStringLiteral("EMP"));
  ASSERT_NE(emp, nullptr);
  TMetaObjectList* indexes = emp->FindChildMetaList(TDB2Index::ClassRef());
  ASSERT_NE(indexes, nullptr);
  auto* pk = dynamic_cast<TDB2Index*>(indexes->FindObject(QStringLiteral("PK_EMP")));
  ASSERT_NE(pk, nullptr);
  EXPECT_EQ(pk->GetIndexKind(), ikPrimary);
  EXPECT_TRUE(pk->IsSystem());
  // A system-required index stays out of the table's script.
  EXPECT_FALSE(emp->IsScriptableChildObject(pk));

  auto* byName = dynamic_cast<TDB2Index*>(indexes->FindObject(QStringLiteral("XEMP_NAME")));
  ASSERT_NE(byName, nullptr);
  // A unique index of its own, no key's: DB2 takes INCLUDE columns on unique indexes only.
  EXPECT_EQ(byName->GetIndexKind(), ikUnique);
  EXPECT_EQ(byName->GetIndexSchema(), u"HR");
  EXPECT_EQ(byName->GetDisplayName(0), u"HR.XEMP_NAME");
  ListOf(byName, TDB2IndexPart::ClassRef());
  ASSERT_EQ(byName->GetColumns()->GetCount(), 1);
  EXPECT_EQ(byName->GetColumns()->GetPart(0)->GetSortOrder(), soDescending);
  QString text;
  byName->GetDefinition(text);
  EXPECT_TRUE(text.startsWith(u"CREATE UNIQUE INDEX HR.XEMP_NAME\r\n  ON HR.EMP")) << text.toStdString();
  EXPECT_TRUE(text.contains(u"(NAME DESC)")) << text.toStdString();

  auto* key = dynamic_cast<TDB2ForeignKey*>(
      emp->FindChildMetaList(TDB2ForeignKey::ClassRef())->FindObject(QStringLiteral("FK_EMP_DEPT")));
  ASSERT_NE(key, nullptr);
  // The key follows the table of its own schema, not NORTH's or SOUTH's DEPT.
  TDB2Table* dept = Table(QStringLiteral("HR"), QStringLiteral("DEPT"));
  ASSERT_NE(dept, nullptr);
  EXPECT_EQ(key->GetForeignTable(), dept);
  EXPECT_EQ(key->GetForeignTableName(), QStringLiteral("HR.DEPT"));
  EXPECT_EQ(key->GetDeleteRule(), frSetNull);
  ListOf(key, TDB2ForeignKeyPart::ClassRef());
  ASSERT_EQ(key->GetColumns()->GetCount(), 1);
  EXPECT_EQ(static_cast<TMetaForeignKeyPart*>(key->GetColumns()->GetItem(0))->GetReferencedFieldName(),
            u"DEPTNO");

  auto* unique = dynamic_cast<TDB2Index*>(
      dept->FindChildMetaList(TDB2Index::ClassRef())->FindObject(QStringLiteral("UQ_DEPTNAME")));
  ASSERT_NE(unique, nullptr);
  EXPECT_EQ(unique->GetIndexKind(), ikUniqueConstraint);
  EXPECT_EQ(unique->GetDisplayName(1), u"UQ_DEPTNAME");
}

// The comparison's path: one refresh of a schema's tables loads their columns, keys and parts.
TEST_F(DB2TablesTest, ListRefreshLoadsColumnsKeysAndParts) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaObjectList* tables = ListOf(Schema(QStringLiteral("HR")), TDB2Table::ClassRef(),
                                   rfRows | rfList | rfChildren | rfGrandChildren);
  ASSERT_NE(tables, nullptr);
  auto* emp = dynamic_cast<TDB2Table*>(tables->FindObject(QStringLiteral("EMP")));
  ASSERT_NE(emp, nullptr);
  EXPECT_EQ(emp->GetFields()->GetCount(), 7);
  QStringList keys;
  emp->GetPrimaryKeyFieldNames(keys);
  EXPECT_EQ(keys, QStringList{QStringLiteral("ID")});
  auto* byName = dynamic_cast<TDB2Index*>(
      emp->FindChildMetaList(TDB2Index::ClassRef())->FindObject(QStringLiteral("XEMP_NAME")));
  ASSERT_NE(byName, nullptr);
  ASSERT_EQ(byName->GetColumns()->GetCount(), 1);
  EXPECT_EQ(byName->GetColumns()->GetPart(0)->GetSortOrder(), soDescending);
  ASSERT_NE(byName->GetIncludedColumns(), nullptr);
  ASSERT_EQ(byName->GetIncludedColumns()->GetCount(), 1);
  EXPECT_EQ(byName->GetIncludedColumns()->GetItem(0)->GetName(), u"SALARY");
  QString text;
  byName->GetDefinition(text);
  EXPECT_EQ(text,
            QStringLiteral(
                "CREATE UNIQUE INDEX HR.XEMP_NAME\r\n  ON HR.EMP\r\n  (NAME DESC)\r\n  INCLUDE (SALARY)") +
                Terminator());
}

TEST_F(DB2TablesTest, IndexKindsFromCatalogRows) {
  DB2_REQUIRE_STANDIN_ENV();
  struct Case {
    const char* rule;
    const char* required;
    const char* type;
    int kind;
    bool xml;
  } cases[] = {
      {"U", "1", "REG", ikUniqueConstraint, false}, {"U", "0", "REG", ikUnique, false},
      {"U", "1", "xvil", ikUnique, true},           {"D", "0", "CLUS", ikPlain, false},
      {"P", "1", "REG", ikPrimary, false},
  };
  for (const Case& c : cases) {
    auto index = MakeDB2<TDB2Index>(nullptr, QStringLiteral("IX"));
    TOwned<TEngQuery> row =
        Row(QStringLiteral("SELECT 'IX' AS name, '%1' AS \"UNIQUERULE\", '%2' AS "
                           "\"SYSTEM_REQUIRED\", '%3' AS \"INDEXTYPE\"")
                .arg(QLatin1String(c.rule), QLatin1String(c.required), QLatin1String(c.type)));
    index->LoadFromQuery(row.get(), 0);
    EXPECT_EQ(index->GetIndexKind(), c.kind) << c.rule << c.required << c.type;
    EXPECT_EQ(index->IsXmlIndex(), c.xml) << c.type;
  }
}

TEST_F(DB2TablesTest, IndexOfAnotherSchemaIsNamedAndRenamedUnderIt) {
  DB2_REQUIRE_STANDIN_ENV();
  TDB2Table* emp = Table(QStringLiteral("HR"), QStringLiteral("EMP"));
  ASSERT_NE(emp, nullptr);
  auto* index = dynamic_cast<TDB2Index*>(emp->FindChildMetaList(TDB2Index::ClassRef())->AddNew());
  ASSERT_NE(index, nullptr);
  TOwned<TEngQuery> row = Row(QStringLiteral(
      "SELECT 'X1' AS name, NULL AS \"CREATE_TIME\", 'D' AS \"UNIQUERULE\", '0' AS \"SYSTEM_REQUIRED\", "
      "'REG' AS \"INDEXTYPE\", 'ix' AS \"INDSCHEMA\", 'N' AS \"REVERSE_SCANS\", '10' AS \"PCTFREE\", "
      "'x' AS \"MINPCTUSED\""));
  index->LoadFromQuery(row.get(), 1);
  EXPECT_EQ(index->GetDisplayName(0), u"\"ix\".X1");
  EXPECT_EQ(index->GetPercentFree(), 10);
  EXPECT_EQ(index->GetMinPercentUsed(), 0);
  EXPECT_EQ(index->GetMinPercentUsedText(), u"x");
  index->GetColumns()->AddPart(QStringLiteral("NAME"));
  QString text;
  index->GetDefinition(text);
  EXPECT_TRUE(text.startsWith(u"CREATE INDEX \"ix\".X1\r\n  ON HR.EMP")) << text.toStdString();
  // A loaded index is renamed under its schema and its name on the server.
  auto* byName = dynamic_cast<TDB2Index*>(
      emp->FindChildMetaList(TDB2Index::ClassRef())->FindObject(QStringLiteral("XEMP_NAME")));
  ASSERT_NE(byName, nullptr);
  byName->SetObjectName(QStringLiteral("x2"));
  byName->GetRenameScript(text);
  EXPECT_EQ(text, QStringLiteral("RENAME INDEX HR.XEMP_NAME\r\n  TO \"x2\"") + Terminator());
}

// SOUTH's key references SOUTH.DEPT while HR and NORTH hold a DEPT as well, HR's first in the
// schema order: whatever finds the table again by the key's name must find SOUTH's.
TEST_F(DB2TablesTest, ALinkedForeignKeyKeepsTheSchemaOfItsTable) {
  DB2_REQUIRE_STANDIN_ENV();
  for (const char* schema : {"HR", "NORTH"})
    ASSERT_NE(Table(QString::fromLatin1(schema), QStringLiteral("DEPT")), nullptr);
  TDB2Table* southDept = Table(QStringLiteral("SOUTH"), QStringLiteral("DEPT"));
  TDB2Table* staff = Table(QStringLiteral("SOUTH"), QStringLiteral("STAFF"));
  ASSERT_TRUE(southDept && staff);
  TMetaObjectList* keys = staff->FindChildMetaList(TDB2ForeignKey::ClassRef());
  auto* key = dynamic_cast<TDB2ForeignKey*>(keys->FindObject(QStringLiteral("FK1")));
  ASSERT_NE(key, nullptr);
  ListOf(key, TDB2ForeignKeyPart::ClassRef());
  ASSERT_EQ(key->GetForeignTable(), southDept);
  EXPECT_EQ(key->GetForeignTableName(), QStringLiteral("SOUTH.DEPT"));

  // Linked again by hand (as an editor does), the name still keeps the schema.
  key->SetForeignTable(nullptr);
  key->SetForeignTable(southDept);
  EXPECT_EQ(key->GetForeignTableName(), QStringLiteral("SOUTH.DEPT"));

  // A copy on HR's EMP has the name alone to find its table by.
  TDB2Table* emp = Table(QStringLiteral("HR"), QStringLiteral("EMP"));
  ASSERT_NE(emp, nullptr);
  TMetaObjectList* empKeys = emp->FindChildMetaList(TDB2ForeignKey::ClassRef());
  auto* copy = static_cast<TDB2ForeignKey*>(empKeys->AddNew());
  copy->Assign(key);
  EXPECT_EQ(copy->GetForeignTable(), southDept);
  QString text;
  copy->GetInlineDefinition(text);
  EXPECT_TRUE(text.contains(QStringLiteral("REFERENCES SOUTH.DEPT(DEPTNO)"))) << text.toStdString();

  // A refresh of SOUTH's tables frees the linked table; the copy finds SOUTH's again by its name.
  Schema(QStringLiteral("SOUTH"))
      ->FindChildMetaList(TDB2Table::ClassRef())
      ->Refresh(rfList, TMetadataFilter());
  TMetaObject* relinked = copy->GetForeignTable();
  ASSERT_NE(relinked, nullptr);
  EXPECT_EQ(relinked->GetQualifiedName(), QStringLiteral("SOUTH.DEPT"));
  copy->GetInlineDefinition(text);
  EXPECT_TRUE(text.contains(QStringLiteral("REFERENCES SOUTH.DEPT(DEPTNO)"))) << text.toStdString();
  empKeys->Remove(copy);
}

TEST_F(DB2TablesTest, ForeignKeyRulesFromCatalogCodes) {
  DB2_REQUIRE_STANDIN_ENV();
  const struct {
    const char* deleteCode;
    const char* updateCode;
    quint8 deleteRule;
    quint8 updateRule;
  } cases[] = {
      {"N", "A", frSetNull, frNoAction},
      {"C", "Z", frCascade, frNoAction},  // an unknown update code keeps the rule read before
      {"R", "R", frRestrict, frRestrict},
      {"Q", "", frNoAction, frRestrict},
  };
  auto key = MakeDB2<TDB2ForeignKey>(nullptr, QStringLiteral("FK"));
  for (const auto& c : cases) {
    TOwned<TEngQuery> row =
        Row(QStringLiteral("SELECT 'FK' AS name, NULL AS \"CREATE_TIME\", 'HR' AS \"REFTABSCHEMA\", "
                           "'DEPT' AS \"REFTABNAME\", '%1' AS \"DELACT\", '%2' AS \"UPDACT\"")
                .arg(QLatin1String(c.deleteCode), QLatin1String(c.updateCode)));
    key->LoadFromQuery(row.get(), 1);
    EXPECT_EQ(key->GetDeleteRule(), c.deleteRule) << c.deleteCode;
    EXPECT_EQ(key->GetUpdateRule(), c.updateRule) << c.updateCode;
  }
  // Without a database the name alone stands for the referenced table.
  EXPECT_EQ(key->GetForeignTableName(), u"HR.DEPT");
  EXPECT_EQ(key->GetForeignTable(), nullptr);
}

TEST_F(DB2TablesTest, ViewLoadsAsItsSelectWithTheCheckOption) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaObject* hr = Schema(QStringLiteral("HR"));
  auto* view = Find<TDB2View>(hr, QStringLiteral("V_EMP"));
  ASSERT_NE(view, nullptr);
  TMetaObjectList* fields = ListOf(view, TDB2Field::ClassRef());
  ASSERT_NE(fields, nullptr);
  QStringList definitions;
  for (int i = 0; i < fields->GetCount(); ++i) {
    QString definition;
    static_cast<TDB2Field*>(fields->GetItem(i))->GetColumnDefinition(definition);
    definitions << fields->GetItem(i)->GetName() + u' ' + definition;
  }
  EXPECT_TRUE(definitions.contains(u"SALARY DECIMAL(31,2)")) << definitions.join(u';').toStdString();
  EXPECT_TRUE(definitions.contains(u"PHOTO BLOB")) << definitions.join(u';').toStdString();
  EXPECT_TRUE(definitions.contains(u"HIRED TIMESTAMP(6)")) << definitions.join(u';').toStdString();

  EXPECT_EQ(view->GetViewOptions()->GetCheckOption(), 3);
  QString query;
  view->GetQueryText(query);
  EXPECT_TRUE(query.startsWith(u"SELECT", Qt::CaseInsensitive)) << query.toStdString();
  EXPECT_FALSE(query.contains(u"CHECK", Qt::CaseInsensitive)) << query.toStdString();
  QString text;
  view->GetDefinition(text);
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nWITH CASCADED CHECK OPTION") + Terminator()))
      << text.toStdString();
  EXPECT_EQ(text.count(u"CHECK OPTION"), 1);
}

// Views whose query opens with a common table expression or with VALUES: the scripts written from
// the catalog run on the server and make views of the same rows, which load back the same.
TEST_F(DB2TablesTest, ViewsOfCommonTableExpressionsAndValuesAreCreatedAgainFromTheirScripts) {
  DB2_REQUIRE_STANDIN_ENV();
  // Names DB2 writes quoted, so that the stand-in makes the scripts' views where they were.
  Exec(QStringLiteral("DROP SCHEMA IF EXISTS \"VIEW-RT\" CASCADE"));
  Exec(QStringLiteral("CREATE SCHEMA \"VIEW-RT\""));
  // Gone again however the test ends: the other tests list every schema.
  const std::unique_ptr<DB2TablesTest, void (*)(DB2TablesTest*)> dropped(this, [](DB2TablesTest* test) {
    test->Exec(QStringLiteral("DROP SCHEMA IF EXISTS \"VIEW-RT\" CASCADE"));
  });
  Exec(
      QStringLiteral("CREATE VIEW \"VIEW-RT\".\"BY DEPT\" AS WITH T (D, N) AS (SELECT \"WORKDEPT\", count(*) "
                     "FROM \"HR\".\"EMP\" GROUP BY \"WORKDEPT\") SELECT D AS \"DEPT\", N AS \"HEADS\" FROM T "
                     "WHERE N > 0"));
  Exec(QStringLiteral("CREATE VIEW \"VIEW-RT\".\"CODE LIST\" AS VALUES (1, 10), (2, 20)"));
  const auto rows = [this](const char* view) {
    TOwned<TEngQuery> query = Row(QStringLiteral("SELECT string_agg(v::text, ';' ORDER BY v::text) AS \"R\" "
                                                 "FROM \"VIEW-RT\".\"%1\" v")
                                      .arg(QLatin1String(view)));
    return query->GetString(QStringLiteral("R")).toStdString();
  };
  const struct {
    const char* Name;
    const char* Opening;
    const char* Rows;
  } views[] = {{"BY DEPT", "WITH", "(,1);(A00,1)"}, {"CODE LIST", "VALUES", "(1,10);(2,20)"}};
  TMetaObject* schema = Schema(QStringLiteral("VIEW-RT"));
  ASSERT_NE(schema, nullptr);
  for (const auto& v : views) {
    SCOPED_TRACE(v.Name);
    auto* view = Find<TDB2View>(schema, QLatin1String(v.Name));
    ASSERT_NE(view, nullptr);
    QString query;
    view->GetQueryText(query);
    EXPECT_TRUE(query.startsWith(QLatin1String(v.Opening))) << query.toStdString();
    QString script;
    view->GetDefinition(script);
    ASSERT_TRUE(script.endsWith(Terminator())) << script.toStdString();
    ASSERT_EQ(rows(v.Name), v.Rows);
    Exec(QStringLiteral("DROP VIEW \"VIEW-RT\".\"%1\"").arg(QLatin1String(v.Name)));
    EXPECT_NO_THROW(Exec(script.chopped(Terminator().size()))) << script.toStdString();
    EXPECT_EQ(rows(v.Name), v.Rows) << script.toStdString();
    view = Find<TDB2View>(schema, QLatin1String(v.Name));
    ASSERT_NE(view, nullptr);
    QString again;
    view->GetDefinition(again);
    EXPECT_EQ(again.toStdString(), script.toStdString());
  }
}

TEST_F(DB2TablesTest, ViewBodyIsCutToItsQuery) {
  const std::pair<const char*, const char*> cases[] = {
      {"CREATE VIEW V AS SELECT A FROM T WITH NO ROW MOVEMENT", "SELECT A FROM T"},
      {"create view v as\r\n  select a,\t b from t\r\n  with local check option", "select a, b from t"},
      // The earliest clause wins; literals and quoted names hide their words.
      {"CREATE VIEW \"SELECT\" AS SELECT 'WITH CHECK OPTION' FROM T WITH CHECK OPTION",
       "SELECT 'WITH CHECK OPTION' FROM T"},
      // A full-select need not begin with SELECT.
      {"CREATE VIEW V AS VALUES ('SELECT') WITH CASCADED CHECK OPTION", "VALUES ('SELECT')"},
      {"CREATE VIEW HR.TOP (DEPT, TOTAL) AS WITH T (D, S) AS (SELECT WORKDEPT, SUM(SALARY) FROM HR.EMP "
       "GROUP BY WORKDEPT) SELECT D, S FROM T",
       "WITH T (D, S) AS (SELECT WORKDEPT, SUM(SALARY) FROM HR.EMP GROUP BY WORKDEPT) SELECT D, S FROM T"},
      // The AS after the name and column list, not one of a quoted name, a comment or a typed view's
      // clauses.
      {"CREATE OR REPLACE VIEW \"AS\" (\"AS\") /* AS SELECT 1 */ AS VALUES 1", "VALUES 1"},
      {"CREATE VIEW EMP_V OF EMP_T MODE DB2SQL (REF IS OID USER GENERATED) AS SELECT EMP_T(VARCHAR(ID)), "
       "NAME FROM EMP",
       "SELECT EMP_T(VARCHAR(ID)), NAME FROM EMP"},
      // Without such an AS the whole text stays, up to the cut.
      {"SELECT A AS B FROM T WITH CHECK OPTION", "SELECT A AS B FROM T"},
      {"CREATE VIEW V", "CREATE VIEW V"},
      // Blanks in literals, quoted names and comments stay; a line comment keeps its line break.
      {"CREATE VIEW V AS SELECT 'x    y' AS \"two  blanks\" -- the  key\r\n    , B /* a   b */ FROM T",
       "SELECT 'x    y' AS \"two  blanks\" -- the  key\n, B /* a   b */ FROM T"},
      {"CREATE VIEW V AS SELECT 'It''s   here', '' FROM T", "SELECT 'It''s   here', '' FROM T"},
  };
  for (const auto& [body, expected] : cases)
    EXPECT_EQ(DB2ViewSelectText(QString::fromLatin1(body)).toStdString(), expected) << body;
}

TEST_F(DB2TablesTest, TriggerLoadsAndScriptsItsDDL) {
  DB2_REQUIRE_STANDIN_ENV();
  TDB2Table* staff = Table(QStringLiteral("NORTH"), QStringLiteral("STAFF"));
  ASSERT_NE(staff, nullptr);
  TMetaObjectList* triggers = ListOf(staff, TDB2Trigger::ClassRef());
  ASSERT_NE(triggers, nullptr);
  auto* trigger = dynamic_cast<TDB2Trigger*>(triggers->FindObject(QStringLiteral("TR1")));
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->GetTiming(), 2);
  EXPECT_EQ(trigger->GetGranularity(), 2);
  EXPECT_EQ(trigger->GetEvent(), teUpdate);
  QString text;
  trigger->GetDefinition(text);
  const QString mode = trigger->IsServerVersion(9, 0, 0, 0) ? QString() : QStringLiteral("\r\n  MODE DB2SQL");
  EXPECT_EQ(
      text.toStdString(),
      (QStringLiteral("CREATE TRIGGER NORTH.TR1\r\n  BEFORE UPDATE ON NORTH.STAFF\r\n  FOR EACH ROW") + mode +
       QStringLiteral("\r\nBEGIN ATOMIC\r\n  SIGNAL SQLSTATE '75001' ('Staff rows are read-only');\r\nEND") +
       Terminator())
          .toStdString());
}

TEST_F(DB2TablesTest, TriggerCorrelationNamesAndAction) {
  DB2_REQUIRE_STANDIN_ENV();
  TDB2Table* staff = Table(QStringLiteral("NORTH"), QStringLiteral("STAFF"));
  ASSERT_NE(staff, nullptr);
  auto* trigger = dynamic_cast<TDB2Trigger*>(ListOf(staff, TDB2Trigger::ClassRef())->AddNew());
  ASSERT_NE(trigger, nullptr);
  trigger->SetObjectName(QStringLiteral("TR_PAY"));
  TOwned<TEngQuery> row = Row(QStringLiteral(
      "SELECT 'TR_PAY' AS name, 'A' AS \"TRIGTYPE\", 'U' AS \"TRIGEVENT\", 'R' AS \"GRANULARITY\", "
      "'NORTH' AS \"TRIGSCHEMA\", 'Y' AS \"VALID\", NULL AS \"CREATE_TIME\", "
      "'CREATE TRIGGER NORTH.TR_PAY AFTER UPDATE ON NORTH.STAFF REFERENCING NEW AS N OLD AS O "
      "NEW_TABLE AS NT FOR EACH ROW MODE DB2SQL\nBEGIN ATOMIC\n  VALUES 1;\nEND' AS \"BODY\""));
  trigger->LoadFromQuery(row.get(), 1);
  EXPECT_EQ(trigger->NewRowName, u"N");
  EXPECT_EQ(trigger->OldRowName, u"O");
  EXPECT_EQ(trigger->NewTableName, u"NT");
  EXPECT_EQ(trigger->OldTableName, u"");
  EXPECT_EQ(trigger->GetTiming(), 1);
  EXPECT_EQ(trigger->GetValidity(), 1);
  QString body;
  trigger->GetBody(body);
  EXPECT_EQ(body, u"BEGIN ATOMIC\n  VALUES 1;\nEND");
  QString text;
  trigger->GetDefinition(text);
  EXPECT_TRUE(text.contains(
      u"\r\n  REFERENCING\r\n    OLD AS O\r\n    NEW AS N\r\n    NEW_TABLE AS NT\r\n  FOR EACH ROW"))
      << text.toStdString();

  // A BEFORE trigger keeps its table names but writes none; an empty body is an empty block.
  trigger->SetTiming(2);
  trigger->SetBody(QString());
  trigger->GetDefinition(text);
  EXPECT_FALSE(text.contains(u"NEW_TABLE")) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nBEGIN ATOMIC\r\nEND") + Terminator())) << text.toStdString();
}

// A trigger of several events (TRIGEVENT "M") and of an UPDATE OF column list keeps both.
TEST_F(DB2TablesTest, TriggerOfSeveralEventsAndUpdateColumnsKeepsThem) {
  DB2_REQUIRE_STANDIN_ENV();
  TDB2Table* staff = Table(QStringLiteral("NORTH"), QStringLiteral("STAFF"));
  ASSERT_NE(staff, nullptr);
  struct Case {
    const char* event;
    const char* header;
    const char* expected;
  } const cases[] = {
      {"M", "NO CASCADE BEFORE INSERT OR UPDATE OF SALARY, \"NAME\" OR DELETE",
       "BEFORE INSERT OR UPDATE OF SALARY, \"NAME\" OR DELETE ON NORTH.STAFF"},
      {"U", "AFTER UPDATE OF\n  SALARY", "AFTER UPDATE OF SALARY ON NORTH.STAFF"},
      {"D", "AFTER DELETE", "AFTER DELETE ON NORTH.STAFF"},
  };
  for (const Case& c : cases) {
    auto* trigger = dynamic_cast<TDB2Trigger*>(ListOf(staff, TDB2Trigger::ClassRef())->AddNew());
    ASSERT_NE(trigger, nullptr);
    trigger->SetObjectName(QStringLiteral("TR_M"));
    TOwned<TEngQuery> row = Row(
        QStringLiteral(
            "SELECT 'TR_M' AS name, '%1' AS \"TRIGTYPE\", '%2' AS \"TRIGEVENT\", 'R' AS \"GRANULARITY\", "
            "'NORTH' AS \"TRIGSCHEMA\", 'CREATE TRIGGER NORTH.TR_M %3 ON NORTH.STAFF REFERENCING NEW AS N "
            "FOR EACH ROW\nBEGIN ATOMIC\n  VALUES 1;\nEND' AS \"BODY\"")
            .arg(QLatin1String(c.header).contains(u"BEFORE") ? QChar(u'B') : QChar(u'A'))
            .arg(QLatin1String(c.event), QLatin1String(c.header)));
    trigger->LoadFromQuery(row.get(), 1);
    QString text;
    trigger->GetDefinition(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n  ") + QLatin1String(c.expected) + QStringLiteral("\r\n")))
        << text.toStdString();
    // New values exist for an insert or update only.
    EXPECT_EQ(text.contains(u"NEW AS N"), !QLatin1String(c.event).startsWith(u'D')) << text.toStdString();
  }
}

// A dependency row names loaded objects by type letter, schema and name; a routine by its specific
// name.
TEST_F(DB2TablesTest, DependencyRowsNameLoadedObjects) {
  DB2_REQUIRE_STANDIN_ENV();
  TDB2Table* staff = Table(QStringLiteral("NORTH"), QStringLiteral("STAFF"));
  ASSERT_NE(staff, nullptr);
  TMetaObjectList* procedures = ListOf(Schema(QStringLiteral("NORTH")), TDB2SqlProcedure::ClassRef());
  ASSERT_NE(procedures, nullptr);
  auto* hire = dynamic_cast<TDB2SqlProcedure*>(procedures->FindObject(QStringLiteral("HIRE")));
  ASSERT_NE(hire, nullptr);
  ASSERT_FALSE(hire->GetKeyName().isEmpty());
  TDB2RefreshDependenciesStrategy strategy(Db);
  EXPECT_EQ(strategy.FindByType(QStringLiteral("T"), QStringLiteral("NORTH"), QStringLiteral("STAFF")),
            staff);
  EXPECT_EQ(strategy.FindByType(QStringLiteral("F"), QStringLiteral("NORTH"), hire->GetKeyName()), hire);
  EXPECT_EQ(strategy.FindByType(QStringLiteral("F"), QStringLiteral("NORTH"), QStringLiteral("HIRE")),
            nullptr);
  EXPECT_EQ(strategy.FindByType(QStringLiteral("N"), QStringLiteral("NORTH"), QStringLiteral("STAFF")),
            nullptr);
  // The row of the catalog: the procedure depends on the table.
  TOwned<TEngQuery> row =
      Row(QStringLiteral("SELECT 'NORTH' AS ref_contname, '%1' AS ref_name, 'F' AS ref_objtype, "
                         "'NORTH' AS dep_contname, 'STAFF' AS dep_name, 'T' AS dep_objtype")
              .arg(hire->GetKeyName()));
  EXPECT_EQ(strategy.FindDependentObject(row.get()), hire);
  EXPECT_EQ(strategy.FindDependedOnObject(row.get()), staff);
}

TEST_F(DB2TablesTest, TableOptionsClauseAndAlterStatements) {
  DB2_REQUIRE_STANDIN_ENV();
  TDB2Table* emp = Table(QStringLiteral("HR"), QStringLiteral("EMP"));
  ASSERT_NE(emp, nullptr);
  TDB2Storage* storage = emp->GetStorage();
  TDB2TableOptions* options = emp->GetTableOptions();
  storage->IndexTableSpace = QStringLiteral("IDX");
  storage->LongTableSpace = QStringLiteral("LOBS");
  options->SetDataCapture(2);
  options->SetValueCompression(true);
  options->SetRestrictOnDrop(true);
  options->NotLoggedInitially = true;
  QString clause;
  emp->GetTableOptionsClause(clause);
  EXPECT_EQ(clause.toStdString(),
            "DATA CAPTURE CHANGES\r\n  IN USERSPACE1\r\n  INDEX IN IDX\r\n  LONG IN LOBS\r\n"
            "  VALUE COMPRESSION\r\n  WITH RESTRICT ON DROP\r\n  NOT LOGGED INITIALLY");
  // CREATE knows no longvar form of data capture.
  options->SetDataCapture(3);
  emp->GetTableOptionsClause(clause);
  EXPECT_FALSE(clause.contains(u"DATA CAPTURE"));

  const QString t = Terminator();
  QString script;
  emp->GetAlterScript(script);
  for (const QString& statement :
       {QStringLiteral("ALTER TABLE HR.EMP\r\n  DATA CAPTURE CHANGES INCLUDE LONGVAR COLUMNS") + t,
        QStringLiteral("ALTER TABLE HR.EMP\r\n  ACTIVATE VALUE COMPRESSION") + t,
        QStringLiteral("ALTER TABLE HR.EMP\r\n  ADD RESTRICT ON DROP") + t})
    EXPECT_TRUE(script.contains(statement)) << script.toStdString();
  options->SetVolatile(true);
  options->SetLockSize(2);
  options->SetAppendMode(true);
  emp->GetAlterScript(script);
  for (const QString& statement : {QStringLiteral("ALTER TABLE HR.EMP\r\n  VOLATILE") + t,
                                   QStringLiteral("ALTER TABLE HR.EMP\r\n  LOCKSIZE TABLE") + t,
                                   QStringLiteral("ALTER TABLE HR.EMP\r\n  APPEND ON") + t})
    EXPECT_TRUE(script.contains(statement)) << script.toStdString();
}

TEST_F(DB2TablesTest, MixedCaseAndReservedTableNamesLoadAndQuote) {
  DB2_REQUIRE_STANDIN_ENV();
  TDB2Table* lines = Table(QStringLiteral("SOUTH"), QStringLiteral("OrderLines"));
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->GetDisplayName(1), u"SOUTH.\"OrderLines\"");
  EXPECT_EQ(lines->GetFields()->GetCount(), 1);
  TDB2Table* order = Table(QStringLiteral("SOUTH"), QStringLiteral("ORDER"));
  ASSERT_NE(order, nullptr);
  QString text;
  order->GetCreateTableScript(false, true, text, true, true, true);
  EXPECT_EQ(text.toStdString(),
            "CREATE TABLE SOUTH.\"ORDER\" (\r\n  ID        INTEGER NOT NULL,\r\n  \"SELECT\"  "
            "VARCHAR(10)\r\n) IN USERSPACE1@");
  QString rename;
  order->SetObjectName(QStringLiteral("Orders"));
  order->GetRenameScript(rename);
  EXPECT_EQ(rename, u"RENAME TABLE SOUTH.\"ORDER\"\r\n  TO \"Orders\"");
}

// Tablespace names are identifiers: one made with a delimited name (mixed case, a blank, a quote)
// is written quoted, or DB2 would fold it to another tablespace or refuse the statement.
TEST_F(DB2TablesTest, TablespaceClausesQuoteTheirNames) {
  DB2_REQUIRE_STANDIN_ENV();
  TDB2Table* emp = Table(QStringLiteral("HR"), QStringLiteral("EMP"));
  ASSERT_NE(emp, nullptr);
  emp->GetStorage()->DataTableSpace = QStringLiteral("Data Space");
  emp->GetStorage()->IndexTableSpace = QStringLiteral("ixspace");
  emp->GetStorage()->LongTableSpace = QStringLiteral("LOB\"S");
  QString text;
  emp->GetTableOptionsClause(text);
  EXPECT_EQ(text.toStdString(), "IN \"Data Space\"\r\n  INDEX IN \"ixspace\"\r\n  LONG IN \"LOB\"\"S\"");
}

// DB2 leaves a table in reorg pending state, closed to nearly every statement, after dropping a
// column or changing a column's type or nullability: the script that does so reorganizes the table
// once at its end. Other changes need no reorganization.
TEST_F(DB2TablesTest, ColumnChangesThatLeaveTheTableReorgPendingEndInOneReorg) {
  DB2_REQUIRE_STANDIN_ENV();
  Exec(QStringLiteral("DROP TABLE IF EXISTS \"HR\".\"RV42_O'Reorg\""));
  Exec(
      QStringLiteral("CREATE TABLE \"HR\".\"RV42_O'Reorg\" (\"ID\" INTEGER NOT NULL, \"A\" INTEGER, "
                     "\"B\" INTEGER, \"C\" INTEGER NOT NULL, \"D\" INTEGER)"));
  struct Cleanup {
    DB2TablesTest* Test;
    ~Cleanup() { Test->Exec(QStringLiteral("DROP TABLE IF EXISTS \"HR\".\"RV42_O'Reorg\"")); }
  } cleanup{this};
  // The table's name is inside a string literal there: its quote is doubled.
  const QString reorg =
      QStringLiteral("CALL SYSPROC.ADMIN_CMD('REORG TABLE HR.\"RV42_O''Reorg\"')") + Terminator();
  const auto field = [](TDB2Table* table, const char* name) {
    return dynamic_cast<TDB2Field*>(table->GetFields()->FindObject(QLatin1String(name)));
  };
  struct Case {
    const char* change;
    std::function<void(TDB2Table*)> apply;
    bool reorganizes;
  };
  const Case cases[] = {
      {"type", [&](TDB2Table* t) { field(t, "A")->SetDataTypeName(QStringLiteral("BIGINT")); }, true},
      {"not null", [&](TDB2Table* t) { field(t, "B")->SetNotNull(true); }, true},
      {"nullable", [&](TDB2Table* t) { field(t, "C")->SetNotNull(false); }, true},
      {"drop", [&](TDB2Table* t) { field(t, "D")->MarkDeleted(0); }, true},
      {"all at once",
       [&](TDB2Table* t) {
         field(t, "A")->SetDataTypeName(QStringLiteral("BIGINT"));
         field(t, "B")->SetNotNull(true);
         field(t, "D")->MarkDeleted(0);
       },
       true},
      {"default", [&](TDB2Table* t) { field(t, "A")->SetDefaultValue(QStringLiteral("7")); }, false},
      {"table option", [](TDB2Table* t) { t->GetTableOptions()->SetVolatile(true); }, false},
  };
  for (const Case& c : cases) {
    TDB2Table* table = Table(QStringLiteral("HR"), QStringLiteral("RV42_O'Reorg"));
    ASSERT_NE(table, nullptr) << c.change;
    ASSERT_NE(field(table, "D"), nullptr) << c.change;
    ASSERT_FALSE(field(table, "D")->IsDeleted()) << c.change;
    c.apply(table);
    QString script;
    table->GetApplyScript(script);
    ASSERT_FALSE(script.isEmpty()) << c.change;
    if (c.reorganizes) {
      // After every ALTER, once.
      EXPECT_TRUE(script.endsWith(reorg)) << c.change << "\n" << script.toStdString();
      EXPECT_EQ(script.count(u"REORG"), 1) << c.change;
    } else {
      EXPECT_FALSE(script.contains(u"REORG")) << c.change << "\n" << script.toStdString();
    }
    table->CancelChanges();
  }
}

// A table read from the catalog is written back as it was made: columns in their catalog order,
// names with lower case and quotes, a default holding a quote kept verbatim, a check's text, a
// two-column key in its own order and a foreign key's delete rule.
TEST_F(DB2TablesTest, CatalogTableIsWrittenBackAsMade) {
  DB2_REQUIRE_STANDIN_ENV();
  const auto drop = [this] {
    Exec(QStringLiteral("DROP TABLE IF EXISTS \"HR\".\"RV42_Child\""));
    Exec(QStringLiteral("DROP TABLE IF EXISTS \"HR\".\"RV42_PARENT\""));
  };
  drop();
  struct Cleanup {
    std::function<void()> Drop;
    ~Cleanup() { Drop(); }
  } cleanup{drop};
  Exec(
      QStringLiteral("CREATE TABLE \"HR\".\"RV42_PARENT\" (\"X\" INTEGER NOT NULL, \"Y\" INTEGER NOT NULL, "
                     "CONSTRAINT \"RV42_PK\" PRIMARY KEY (\"Y\", \"X\"))"));
  Exec(QStringLiteral(
      "CREATE TABLE \"HR\".\"RV42_Child\" (\"Z\" INTEGER NOT NULL, \"Name\" VARCHAR(20) DEFAULT 'O''Brien', "
      "\"O'Col\" DECIMAL(31,7), \"A\" INTEGER, \"B\" INTEGER, "
      "CONSTRAINT \"RV42_CK\" CHECK (\"Name\" <> 'x''y'), "
      "CONSTRAINT \"RV42_FK\" FOREIGN KEY (\"B\", \"A\") REFERENCES \"HR\".\"RV42_PARENT\" (\"Y\", \"X\") "
      "ON DELETE CASCADE)"));
  TDB2Table* parent = Table(QStringLiteral("HR"), QStringLiteral("RV42_PARENT"));
  ASSERT_NE(parent, nullptr);
  QString text;
  parent->GetCreateTableScript(false, true, text, true, true, true);
  EXPECT_TRUE(text.contains(u"PRIMARY KEY (Y, X)")) << text.toStdString();
  TDB2Table* child = Table(QStringLiteral("HR"), QStringLiteral("RV42_Child"));
  ASSERT_NE(child, nullptr);
  child->GetCreateTableScript(false, true, text, true, true, true);
  EXPECT_TRUE(
      text.startsWith(u"CREATE TABLE HR.\"RV42_Child\" (\r\n  Z        INTEGER NOT NULL,\r\n"
                      u"  \"Name\"   VARCHAR(20) DEFAULT 'O''Brien',\r\n"
                      u"  \"O'Col\"  DECIMAL(31,7),\r\n  A        INTEGER,\r\n  B        INTEGER,\r\n"))
      << text.toStdString();
  // Each foreign-key column stays paired with its parent-key column (DB2 takes the parent key's
  // columns in any order that corresponds to the foreign key's).
  EXPECT_TRUE(
      text.contains(u"FOREIGN KEY (A, B)\r\n    REFERENCES HR.RV42_PARENT(X, Y)\r\n    ON DELETE CASCADE") ||
      text.contains(u"FOREIGN KEY (B, A)\r\n    REFERENCES HR.RV42_PARENT(Y, X)\r\n    ON DELETE CASCADE"))
      << text.toStdString();
  EXPECT_TRUE(text.contains(u"'x''y'")) << text.toStdString();
}

TEST_F(DB2TablesTest, MaterializedQueryTableLoadsItsFullSelect) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaObject* north = Schema(QStringLiteral("NORTH"));
  ASSERT_NE(north, nullptr);
  auto table = MakeDB2<TDB2MQTable>(north, QStringLiteral("MQ_STAFF"));
  TOwned<TEngQuery> row = Row(QStringLiteral(
      "SELECT 'MQ_STAFF' AS name, NULL AS \"CREATE_TIME\", 'USERSPACE1' AS \"TBSPACE\", 'I' AS \"REFRESH\", "
      "'YYYYYYYY' AS \"CONST_CHECKED\", 'N' AS \"PROPERTY\", 'R' AS \"COMPRESSION\", "
      "'CREATE TABLE NORTH.MQ_STAFF AS (SELECT DEPTNO, COUNT(*) AS HEADCOUNT FROM NORTH.STAFF "
      "GROUP BY DEPTNO) DATA INITIALLY DEFERRED REFRESH IMMEDIATE ENABLE QUERY OPTIMIZATION' AS \"BODY\""));
  table->LoadFromQuery(row.get(), 1);
  EXPECT_TRUE(table->GetQueryOptimization());
  EXPECT_EQ(table->GetMaintainedBy(), 1);
  QString query;
  table->GetQueryText(query);
  EXPECT_TRUE(query.startsWith(u"SELECT", Qt::CaseInsensitive)) << query.toStdString();
  EXPECT_TRUE(query.endsWith(u"DEPTNO", Qt::CaseInsensitive)) << query.toStdString();
  table->SetQueryText(QStringLiteral("SELECT DEPTNO FROM NORTH.STAFF"));
  QString text;
  table->GetDefinition(text);
  const QString compress =
      table->IsServerVersion(9, 0, 0, 0) ? QStringLiteral("\r\n  COMPRESS YES ") : QString();
  // Without columns there is no column list.
  EXPECT_EQ(
      text.toStdString(),
      (QStringLiteral("CREATE TABLE NORTH.MQ_STAFF\r\nAS\r\n(\r\nSELECT DEPTNO FROM NORTH.STAFF\r\n)\r\n"
                      "DATA INITIALLY DEFERRED\r\n  REFRESH IMMEDIATE\r\n  ENABLE QUERY OPTIMIZATION\r\n"
                      "  MAINTAINED BY SYSTEM\r\n  IN USERSPACE1") +
       compress + Terminator())
          .toStdString());
}

TEST_F(DB2TablesTest, PagingAsksForTheRowsUpToTheWindowEnd) {
  DB2_REQUIRE_STANDIN_ENV();
  TDB2DataContainerImp container(nullptr);
  ASSERT_TRUE(container.SupportsPaging());
  QString sql;
  container.GetPagedSelect(QStringLiteral("HR.EMP"), 100, 50, sql);
  EXPECT_EQ(sql, u"SELECT * FROM HR.EMP FETCH FIRST 150 ROWS ONLY");
  // The statement runs on the server as it stands.
  TOwned<TEngQuery> rows = Row(sql);
  int count = 0;
  for (; !rows->GetEof(); rows->Next()) ++count;
  EXPECT_EQ(count, 2);
}

}  // namespace

// Grants: the modes offered, the grantee lists, the classes that take grants; the privileges of a
// catalog row by the names of its AUTH columns.
TEST_F(DB2TablesTest, GrantModesGranteesAndPrivilegeColumns) {
  DB2_REQUIRE_STANDIN_ENV();
  auto* database = dynamic_cast<TDB2Database*>(Db);
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->GetGrantModes(), 0b0111);  // revoke, grant, with grant option; no deny
  std::vector<TMetaObjectList*> lists;
  database->GetGranteeLists(0, lists);
  // The groups, then the users, where the database holds those lists.
  std::vector<TMetaObjectList*> expected;
  for (TMetaObjectList* list : {database->GetGroups(), database->GetUsers()})
    if (list) expected.push_back(list);
  EXPECT_EQ(lists, expected);
  EXPECT_EQ(database->GetObjectOwnedList(), database->GetUsers());
  TVGClassList classes{TDB2Table::ClassRef()};
  database->GetGrantableClasses(0, classes);
  ASSERT_EQ(classes.GetCount(), 13);
  EXPECT_EQ(classes.GetClass(0), TDB2Table::ClassRef());
  EXPECT_EQ(classes.GetClass(12), TDB2TableSpace::ClassRef());
  EXPECT_TRUE(classes.Contains(TDB2SqlMethod::ClassRef()));
  EXPECT_FALSE(database->MetaMethods()->ClassSupportsComments());

  TOwned<TEngQuery> query = database->GetHost()->GetConnection()->CreateQuery();
  query->SetSQL(
      "SELECT 'G' AS CONTROLAUTH, 'Y' AS CREATEINAUTH, 'Y' AS USAGEAUTH, 'N' AS SELECTAUTH, 'G' AS "
      "ALTERINAUTH, 'Y' AS REFAUTH, 'Y' AS NAME");
  query->Open();
  const TDB2RowPrivileges privileges = DB2RowPrivileges(query.get());
  // Create, Usage, References granted; Control and Alter with grant option; NAME is no privilege.
  EXPECT_EQ(privileges.Granted, (QList<int>{0, 24, 20}));
  EXPECT_EQ(privileges.WithGrantOption, (QList<int>{31, 12}));
}
