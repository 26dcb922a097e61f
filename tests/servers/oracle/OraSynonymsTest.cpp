// Oracle synonyms: the public synonyms loaded through the framework's list refresh with the
// module's catalog query, answered from the recorded catalog (ALL_OBJECTS joined with ALL_SYNONYMS
// of tests/fixtures/oracle/catalog.sql); their targets among the loaded objects; the CREATE
// statements of each server version, cut by the Oracle splitter.

#include "OraRecordedScene.h"
#include "OraTestScene.h"
#include "QStringPrinter.h"
#include "uException.h"

#include <QRegularExpression>

namespace {

const QString kFixture = QStringLiteral("oracle/catalog.sql");

// The public synonyms query of the module, as the fixture answers it: the same views, join and
// conditions. The dictionary's TIMESTAMP text is not in the fixture and is left out of the answers.
void ScriptSynonyms(TRecordedServer& server) {
  server.UseFixture(kFixture);
  ScriptOraConnect(server, QStringLiteral("10.2.0.0.0"),
                   QStringLiteral("Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod"));
  server
      .OnMatch(QStringLiteral("SELECT OBJ\\.OBJECT_NAME AS name, .* FROM ALL_OBJECTS OBJ  INNER JOIN ALL_SYNONYMS "
                              "SYN .* \\(SYN\\.OWNER = 'PUBLIC'\\) .*"))
      .ReturnsFixture(QStringLiteral(
          "SELECT OBJ.OBJECT_NAME AS name, OBJ.OBJECT_ID AS oid, OBJ.CREATED AS CP_CREATED, OBJ.LAST_DDL_TIME "
          "AS CP_LAST_DDL_TIME, OBJ.STATUS AS CP_STATUS, OBJ.TEMPORARY AS CP_TEMPORARY, SYN.TABLE_OWNER AS BASE_SCHEMA_NAME, SYN.TABLE_NAME AS "
          "BASE_OBJECT_NAME, SYN.DB_LINK AS SYN_DB_LINK FROM ALL_OBJECTS OBJ JOIN ALL_SYNONYMS SYN ON OBJ.OWNER "
          "= SYN.OWNER AND OBJ.OBJECT_NAME = SYN.SYNONYM_NAME WHERE OBJ.OBJECT_TYPE = 'SYNONYM' AND SYN.OWNER = "
          "'PUBLIC' ORDER BY name"));
}

class OraSynonyms : public OraSceneTest {
 protected:
  // A schema as the database's schema list holds it once loaded.
  TOraNameSpace* Schema(const QString& name) {
    auto* schema = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
    schema->SetObjectName(name);
    Db->SetNew(false);
    schema->SetNew(false);
    Db->GetNameSpaces()->Add(schema);
    return schema;
  }
  // An object of the schema's list of that kind, as a list refresh would have placed it.
  template <typename T>
  T* Add(TOraNameSpace* schema, const QString& name) {
    TMetaObjectList* list = schema->FindChildMetaList(T::ClassRef());
    EXPECT_NE(list, nullptr);
    auto* object = static_cast<T*>(T::ClassRef()->Create(schema));
    object->SetObjectName(name);
    object->SetNew(false);
    list->Add(object);
    return object;
  }
  TOraPublicSynonym* Loaded(const QString& name) {
    return dynamic_cast<TOraPublicSynonym*>(Db->GetPublicSynonyms()->FindObject(name));
  }
  static QString Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text;
  }
};

}  // namespace

// The public synonyms of the catalog load with target and link; the target is found among the
// loaded objects in the order table, view, procedure, function, package, and never over a link.
TEST_F(OraSynonyms, PublicSynonymsLoadAndFindTheirTargets) {
  TRecordedServer server({kOraDriver});
  ScriptSynonyms(server);
  ConnectHost();
  TOraNameSpace* scott = Schema(QStringLiteral("SCOTT"));
  auto* emp = Add<TOraTable>(scott, QStringLiteral("EMP"));
  auto* pay = Add<TOraPackage>(scott, QStringLiteral("PAY"));
  Db->GetPublicSynonyms()->Refresh(rfRows | rfList, TMetadataFilter());
  ASSERT_EQ(Db->GetPublicSynonyms()->GetCount(), 3);

  TOraPublicSynonym* employees = Loaded(QStringLiteral("EMPLOYEES"));
  TOraPublicSynonym* payroll = Loaded(QStringLiteral("PAYROLL"));
  TOraPublicSynonym* remote = Loaded(QStringLiteral("REMOTE_EMP"));
  ASSERT_TRUE(employees && payroll && remote);
  EXPECT_TRUE(employees->IsPublic());
  EXPECT_EQ(employees->GetAliasedObject()->GetTargetSchema(), "SCOTT");
  EXPECT_EQ(employees->GetAliasedObject()->GetTargetName(), "EMP");
  EXPECT_EQ(employees->GetDbLink(), "");
  EXPECT_EQ(remote->GetDbLink(), "SALES.EXAMPLE.COM");

  EXPECT_EQ(employees->GetTargetObject(), emp);
  EXPECT_EQ(employees->GetSynonymTarget(), emp);
  // Over a link the target is another database's, whatever this one holds of that name.
  EXPECT_EQ(remote->GetTargetObject(), nullptr);
  // No table, view or routine is named PAY: the package is the target, until a function is.
  EXPECT_EQ(payroll->GetTargetObject(), pay);
  auto* payFunction = Add<TOraFunction>(scott, QStringLiteral("PAY"));
  EXPECT_EQ(payroll->GetTargetObject(), payFunction);

  TVGClassList classes;
  employees->GetSynonymTargetClasses(classes);
  ASSERT_EQ(classes.GetCount(), 5);
  EXPECT_EQ(classes.GetClass(0), TOraTable::ClassRef());
  EXPECT_EQ(classes.GetClass(4), TOraPackage::ClassRef());

  // Written as the version-10 server takes them, the link after the target.
  EXPECT_EQ(Definition(employees), "CREATE OR REPLACE PUBLIC SYNONYM EMPLOYEES\r\n  FOR SCOTT.EMP;");
  EXPECT_EQ(Definition(remote), "CREATE OR REPLACE PUBLIC SYNONYM REMOTE_EMP\r\n  FOR SCOTT.EMP@SALES.EXAMPLE.COM;");
  QString keyword;
  employees->GetTypeKeyword(kpGrant, keyword);
  EXPECT_EQ(keyword, "PUBLIC SYNONYM");
  EXPECT_FALSE(employees->MetaMethods()->ClassHasOwner());
  Db->GetHost()->SetConnected(false);
}

// A changed synonym: replaced in place from version 9; dropped and created again before; a rename
// always creates it anew.
TEST_F(OraSynonyms, ChangedSynonymPerVersion) {
  TOraNameSpace* hr = Schema(QStringLiteral("HR"));
  auto* synonym = Add<TOraSynonym>(hr, QStringLiteral("EMP"));
  synonym->SetTarget(QStringLiteral("SCOTT"), QStringLiteral("EMP"));
  synonym->ClearChanges();
  EXPECT_TRUE(synonym->RecreateOnRename());
  synonym->SetTarget(QStringLiteral("SCOTT"), QStringLiteral("DEPT"));
  ASSERT_TRUE(synonym->IsModified());

  Server(9);
  EXPECT_FALSE(synonym->NeedsRecreate());
  QString text;
  synonym->GetAlterScript(text);
  EXPECT_EQ(OracleStatements(text), QStringList({"CREATE OR REPLACE SYNONYM HR.EMP\r\n  FOR SCOTT.DEPT"}));

  Server(8);
  EXPECT_TRUE(synonym->NeedsRecreate());
  synonym->GetAlterScript(text);
  EXPECT_EQ(OracleStatements(text),
            QStringList({"DROP SYNONYM HR.EMP", "CREATE SYNONYM HR.EMP\r\n  FOR SCOTT.DEPT"}))
      << text.toStdString();
}

// Names are quoted where the server needs it, never split from a joined text; a link that is no
// link name is refused rather than pasted into the statement.
TEST_F(OraSynonyms, QuotedNamesAndRefusedLinks) {
  Server(11);
  TOraNameSpace* hr = Schema(QStringLiteral("HR"));
  auto* synonym = Add<TOraSynonym>(hr, QStringLiteral("a\"B"));
  synonym->SetTarget(QStringLiteral("Sales.EU"), QStringLiteral("x.y"));
  EXPECT_EQ(Definition(synonym),
            "CREATE OR REPLACE SYNONYM HR.\"a\"\"B\"\r\n  FOR \"Sales.EU\".\"x.y\";");
  for (const char* link : {"SALES.EXAMPLE.COM", "REMOTE@HR_SERVICE"}) {
    synonym->SetDbLink(QString::fromLatin1(link));
    EXPECT_TRUE(Definition(synonym).endsWith(u'@' + QString::fromLatin1(link) + u';')) << link;
  }
  for (const char* link : {"X; DROP TABLE EMP", "A B", "\"LINK\"", ".X"}) {
    synonym->SetDbLink(QString::fromLatin1(link));
    EXPECT_THROW(Definition(synonym), EInvalidArgument) << link;
  }
}

TEST_F(OraSynonyms, PublicSynonymNames) {
  EXPECT_EQ(TOraPublicSynonym::ClassRef()->GetDisplayPropertiesClass(),
            TOraPublicSynonymDisplayProperties::ClassRef());
  EXPECT_EQ(TOraPublicSynonyms::ClassRef()->GetDisplayPropertiesClass(),
            TOraPublicSynonymsDisplayProperties::ClassRef());
  EXPECT_EQ(TOraPublicSynonymDisplayProperties::ClassRef()->GetTypeName(), "Public synonym");
  EXPECT_EQ(TOraPublicSynonymsDisplayProperties::ClassRef()->GetLocalizedTypeName(), "Public synonyms");
  EXPECT_EQ(Db->GetPublicSynonyms()->GetObjectClass(), TOraPublicSynonyms::ClassRef());
}
