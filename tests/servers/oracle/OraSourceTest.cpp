// The source of Oracle code objects read from the source views through the recorded engine, the
// statement that compiles one for debugging, and its compile errors as the error list and the
// information pane show them; the kinds of source container; the body generators.

#include "DBAOracleQueryManager.h"
#include "OraConnection.h"
#include "OraErrors.h"
#include "OraRecordedScene.h"
#include "OraSource.h"
#include "OraTestScene.h"
#include "QStringPrinter.h"
#include "uDataCommon.h"
#include "uException.h"

#include <QRegularExpression>

namespace {

// A package body as the object classes will declare it.
class TTestPackageBody : public TOraGenericBodyContainer {
  VG_OBJECT(TTestPackageBody, TOraGenericBodyContainer)
 public:
  using TOraGenericBodyContainer::TOraGenericBodyContainer;
  QString GetSourceType() const override { return QStringLiteral("PACKAGE BODY"); }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("PACKAGE BODY"); }
};

// ALL_SOURCE and DBA_SOURCE: OWNER VARCHAR2(30) NOT NULL, NAME VARCHAR2(30) NOT NULL, TYPE
// VARCHAR2(12), LINE NUMBER NOT NULL, TEXT VARCHAR2(4000). The server keeps each line's own line
// break at the end of TEXT.
void AnswerSource(TRecordedServer& server, const char* view, const QStringList& lines) {
  std::vector<std::vector<QVariant>> rows;
  for (const QString& line : lines) rows.push_back({line});
  // Owner, name and type are literals with their quotes doubled.
  server
      .On(QStringLiteral(
              "SELECT TEXT AS TEXT_LINE FROM %1_SOURCE WHERE OWNER = 'SCOTT' AND NAME = 'O''PAY' AND "
              "TYPE = 'PACKAGE BODY' ORDER BY LINE")
              .arg(QLatin1String(view)))
      .Returns({RecordedColumn(QStringLiteral("TEXT_LINE"), QStringLiteral("VARCHAR2(4000)"))}, rows);
}

using OraSource = OraSceneTest;

}  // namespace

TEST_F(OraSource, LinesFromTheSourceViewAndTheDebugCompile) {
  TRecordedServer server({kOraDriver});
  ScriptOraConnect(server, QStringLiteral("10.2.0.0.0"),
                   QStringLiteral("Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod"));
  // The package's own row (ALL_OBJECTS with the DEBUGINFO flag of ALL_PROBE_OBJECTS, 'T' or 'F').
  const QString objectSql =
      QStringLiteral("SELECT OBJ.OBJECT_NAME AS name, PO.DEBUGINFO AS DEBUGINFO FROM ALL_OBJECTS OBJ");
  server.On(objectSql).Returns({RecordedColumn(QStringLiteral("name"), QStringLiteral("VARCHAR2(30)")),
                                RecordedColumn(QStringLiteral("DEBUGINFO"), QStringLiteral("VARCHAR2(1)"))},
                               {{QStringLiteral("O'PAY"), QStringLiteral("T")}});
  AnswerSource(server, "ALL",
               {QStringLiteral("PACKAGE BODY \"O'PAY\" IS\n"), QStringLiteral("  x NUMBER;\r\n"),
                QStringLiteral("END;")});
  AnswerSource(server, "DBA", {QStringLiteral("PACKAGE BODY \"O'PAY\" IS\n"), QStringLiteral("END;\n")});
  ConnectHost();
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("SCOTT"));
  auto package = MakeOra<TTestPackageBody>(schema.get(), QStringLiteral("O'PAY"));

  TEngOraConnection connection;
  ConnectOraEngine(connection);
  TEngOraQuery row(&connection);
  row.SetSQL(objectSql);
  row.Open();

  Host()->SetHasDictionaryAccess(false);
  package->LoadFromQuery(&row, 1);
  EXPECT_EQ(package->GetSourceLines(), QStringList({QStringLiteral("PACKAGE BODY \"O'PAY\" IS"),
                                                    QStringLiteral("  x NUMBER;"), QStringLiteral("END;")}));
  EXPECT_EQ(package->GetBody(), QStringLiteral("PACKAGE BODY \"O'PAY\" IS\r\n  x NUMBER;\r\nEND;\r\n/"));
  EXPECT_TRUE(package->GetDebugInfo());
  QString text;
  package->GetQueryText(text);
  EXPECT_EQ(text, package->GetBody());

  Host()->SetHasDictionaryAccess(true);
  package->LoadFromQuery(&row, 1);
  EXPECT_EQ(package->GetBody(), QStringLiteral("PACKAGE BODY \"O'PAY\" IS\r\nEND;\r\n/"));
  connection.Disconnect();

  EXPECT_EQ(package->GetCompileDebugScript(),
            QStringLiteral("ALTER PACKAGE BODY SCOTT.\"O'PAY\"\r\n  COMPILE DEBUG;"));
  EXPECT_NE(package->GetCompileErrors(), nullptr);
}

// The errors of the package body's last compilation from the catalog query's own text.
TEST_F(OraSource, CompileErrorsInTheListAndThePane) {
  TRecordedServer server({kOraDriver});
  ScriptOraConnect(server, QStringLiteral("10.2.0.0.0"),
                   QStringLiteral("Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod"));
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("HR"));
  auto package = MakeOra<TTestPackageBody>(schema.get(), QStringLiteral("PAY'S"));
  QString sql;
  GetOracleQueryManager()->GetCompileErrorsQuery(package.get(), sql);
  // ALL_ERRORS: SEQUENCE NUMBER NOT NULL, LINE NUMBER NOT NULL, POSITION NUMBER NOT NULL, TEXT
  // VARCHAR2(4000) NOT NULL; the name is the query's own text.
  server.On(sql).Returns(
      {RecordedColumn(QStringLiteral("ERROR_NAME"), QStringLiteral("VARCHAR2(81)")),
       RecordedColumn(QStringLiteral("ERROR_NUMBER"), QStringLiteral("NUMBER")),
       RecordedColumn(QStringLiteral("ERROR_LINE"), QStringLiteral("NUMBER")),
       RecordedColumn(QStringLiteral("ERROR_POSITION"), QStringLiteral("NUMBER")),
       RecordedColumn(QStringLiteral("ERROR_TEXT"), QStringLiteral("VARCHAR2(4000)"))},
      {{QStringLiteral("HR_PAY'S_1"), 1, 12, 5,
        QStringLiteral("PLS-00103: Encountered the symbol \"END\" when expecting one of the following:\n\n"
                       "   :=  .  (  @  %  ;")}});
  TEngOraConnection connection;
  ConnectOraEngine(connection);
  TEngOraQuery query(&connection);
  query.SetSQL(sql);
  query.Open();
  TOwned<TOraError> error(
      static_cast<TOraError*>(TOraError::ClassRef()->Create(package->GetCompileErrors())));
  error->LoadFromQuery(&query, 1);
  connection.Disconnect();
  EXPECT_EQ(error->GetObjectName(), QStringLiteral("HR_PAY'S_1"));
  EXPECT_EQ(error->GetFullName(0, false),
            QStringLiteral(
                "12, 5. \"PLS-00103: Encountered the symbol \"END\" when expecting one of the following:\""));
  EXPECT_EQ(error->GetFullName(1, false),
            QStringLiteral(
                "12, 5. \"PLS-00103: Encountered the symbol \"END\" when expecting one of the following: "
                ":= . ( @ % ;\""));
  QString info;
  error->GetInfoText(info);
  EXPECT_EQ(info, error->GetText());
  EXPECT_TRUE(info.endsWith(QStringLiteral("following:\n\n   :=  .  (  @  %  ;")));
  QString definition;
  error->GetDefinition(definition);
  const QString separator = QString(LocaleListSeparator()) + QLatin1Char(' ');
  EXPECT_EQ(definition, QStringLiteral("12") + separator + QStringLiteral("5") + separator +
                            QStringLiteral("1") + separator + error->GetText());
}

namespace {

const QString kFixture = QStringLiteral("oracle/catalog.sql");

QString Captured(const QRegularExpressionMatch& match, int group) {
  return match.captured(group).replace(QStringLiteral("''"), QStringLiteral("'"));
}

QString Quoted(const QString& text) {
  return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The code objects of a schema, their source lines and compile errors as the recorded 10.2 catalog
// (tests/fixtures/oracle/catalog.sql) answers the module's queries: the same views and conditions.
// The dictionary's TIMESTAMP text is not in the fixture and is left out of the answers.
void ScriptCodeCatalog(TRecordedServer& server) {
  server.UseFixture(kFixture);
  ScriptOraConnect(server, QStringLiteral("10.2.0.0.0"),
                   QStringLiteral("Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod"));
  server
      .OnMatch(QStringLiteral("SELECT OBJ\\.OWNER AS owner, OBJ\\.OBJECT_NAME AS name, .* FROM ALL_OBJECTS OBJ "
                              "WHERE \\(OBJ\\.OBJECT_TYPE = '[A-Z ]+'\\) AND \\(OBJ\\.OWNER = '.*'\\) ORDER BY "
                              "owner, name"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("\\(OBJ\\.OBJECT_TYPE = '([A-Z ]+)'\\) AND \\(OBJ\\.OWNER = "
                                              "'((?:[^']|'')*)'\\)"))
                .match(sql);
        const bool debugInfo = sql.contains(QStringLiteral(" AS DEBUGINFO "));
        TRecordedAnswer answer;
        answer.Results.push_back(TRecordedFixture::Get(kFixture).Select(
            QStringLiteral("SELECT OBJ.OWNER AS owner, OBJ.OBJECT_NAME AS name, OBJ.OBJECT_ID AS oid, "
                           "OBJ.CREATED AS CP_CREATED, OBJ.LAST_DDL_TIME AS CP_LAST_DDL_TIME, OBJ.STATUS AS "
                           "CP_STATUS, OBJ.TEMPORARY AS CP_TEMPORARY, OBJ.OWNER AS contName%1 FROM ALL_OBJECTS "
                           "OBJ LEFT JOIN ALL_PROBE_OBJECTS PO ON PO.OBJECT_ID = OBJ.OBJECT_ID WHERE "
                           "OBJ.OBJECT_TYPE = %2 AND OBJ.OWNER = %3 ORDER BY owner, name")
                .arg(debugInfo ? QStringLiteral(", PO.DEBUGINFO AS DEBUGINFO") : QString(),
                     Quoted(Captured(match, 1)), Quoted(Captured(match, 2)))));
        return answer;
      });
  server
      .OnMatch(QStringLiteral("SELECT TEXT AS TEXT_LINE FROM (ALL|DBA)_SOURCE WHERE OWNER = .* ORDER BY LINE"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("FROM (ALL|DBA)_SOURCE WHERE OWNER = '((?:[^']|'')*)' AND NAME = "
                                              "'((?:[^']|'')*)' AND TYPE = '((?:[^']|'')*)' ORDER BY LINE$"))
                .match(sql);
        TRecordedAnswer answer;
        answer.Results.push_back(TRecordedFixture::Get(kFixture).Select(
            QStringLiteral("SELECT TEXT AS TEXT_LINE FROM %1_SOURCE WHERE OWNER = %2 AND NAME = %3 AND TYPE = %4 "
                           "ORDER BY LINE")
                .arg(match.captured(1), Quoted(Captured(match, 2)), Quoted(Captured(match, 3)),
                     Quoted(Captured(match, 4)))));
        return answer;
      });
  // OWNER || '_' || NAME || '_' || TO_CHAR(SEQUENCE) is the server's text; it is made the same here.
  server.OnMatch(QStringLiteral("select OWNER \\|\\| '_' .* from ALL_ERRORS where .* order by SEQUENCE"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("where OWNER='((?:[^']|'')*)' and NAME='((?:[^']|'')*)' and "
                                              "TYPE='((?:[^']|'')*)' order by SEQUENCE$"))
                .match(sql);
        TRecordedResult errors = TRecordedFixture::Get(kFixture).Select(
            QStringLiteral("SELECT OWNER, NAME, SEQUENCE AS ERROR_NUMBER, LINE AS ERROR_LINE, POSITION AS "
                           "ERROR_POSITION, TEXT AS ERROR_TEXT FROM ALL_ERRORS WHERE OWNER = %1 AND NAME = %2 "
                           "AND TYPE = %3 ORDER BY SEQUENCE")
                .arg(Quoted(Captured(match, 1)), Quoted(Captured(match, 2)), Quoted(Captured(match, 3))));
        TRecordedResult rows;
        rows.Columns.push_back(RecordedColumn(QStringLiteral("ERROR_NAME"), QStringLiteral("VARCHAR2(81)")));
        rows.Columns.insert(rows.Columns.end(), errors.Columns.begin() + 2, errors.Columns.end());
        for (const auto& row : errors.Rows) {
          std::vector<QVariant> values{row[0].toString() + u'_' + row[1].toString() + u'_' + row[2].toString()};
          values.insert(values.end(), row.begin() + 2, row.end());
          rows.Rows.push_back(values);
        }
        TRecordedAnswer answer;
        answer.Results.push_back(rows);
        return answer;
      });
}

}  // namespace

// A package and its body load through the schema's lists: the three lines of the package's source
// as three CR LF lines and "/", the debug flag of each, the compile-debug statement of the body and
// the two-line compile error of its last compilation.
TEST_F(OraSource, PackageAndBodyFromTheCatalog) {
  TRecordedServer server({kOraDriver});
  ScriptCodeCatalog(server);
  ConnectHost();
  auto* scott = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
  scott->SetObjectName(QStringLiteral("SCOTT"));
  Db->SetNew(false);
  scott->SetNew(false);
  Db->GetNameSpaces()->Add(scott);
  scott->GetPackages()->Refresh(rfRows | rfList, TMetadataFilter());
  scott->GetPackageBodies()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* pay = dynamic_cast<TOraPackage*>(scott->GetPackages()->FindObject(QStringLiteral("PAY")));
  auto* body = dynamic_cast<TOraPackageBody*>(scott->GetPackageBodies()->FindObject(QStringLiteral("PAY")));
  ASSERT_TRUE(pay && body);

  EXPECT_EQ(pay->GetSourceLines().size(), 3);
  // The head is cut off: the body is what follows it.
  EXPECT_EQ(pay->GetBody(), "AS\r\n  PROCEDURE raise(p_empno NUMBER);\r\nEND pay;\r\n/");
  EXPECT_TRUE(pay->GetDebugInfo());
  EXPECT_FALSE(body->GetDebugInfo());
  EXPECT_EQ(pay->GetImageIndex(), 247);
  EXPECT_NE(body->GetImageIndex(), 248);
  EXPECT_TRUE(body->GetBody().startsWith(QStringLiteral("PACKAGE BODY pay AS\r\n  PROCEDURE raise")));
  EXPECT_TRUE(body->GetBody().endsWith(QStringLiteral("  END;\r\nEND pay;\r\n/")));
  // No dictionary access: the session's own view of the source.
  EXPECT_TRUE(server.Sent(QStringLiteral("FROM ALL_SOURCE WHERE OWNER = 'SCOTT' AND NAME = 'PAY' AND TYPE = "
                                         "'PACKAGE BODY'")));
  EXPECT_FALSE(server.Sent(QStringLiteral("DBA_SOURCE")));

  EXPECT_EQ(pay->GetBodyCaption(), "Definition");
  EXPECT_EQ(body->GetBodyCaption(), "Body");
  EXPECT_EQ(pay->GetCompileDebugScript(), "ALTER PACKAGE SCOTT.PAY\r\n  COMPILE DEBUG;");
  EXPECT_EQ(body->GetCompileDebugScript(), "ALTER PACKAGE SCOTT.PAY\r\n  COMPILE DEBUG BODY;");
  QString keyword;
  pay->GetTypeKeyword(kpGrant, keyword);
  EXPECT_EQ(keyword, "");

  TMetaObjectList* errors = body->GetCompileErrors();
  ASSERT_NE(errors, nullptr);
  errors->Refresh(rfRows | rfList, TMetadataFilter());
  ASSERT_EQ(errors->GetCount(), 1);
  auto* error = dynamic_cast<TOraError*>(errors->GetItem(0));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->GetObjectName(), "SCOTT_PAY_1");
  EXPECT_EQ(error->GetFullName(0, false),
            "5, 3. \"PLS-00103: Encountered the symbol \"END\" when expecting one of the following:\"");
  QString info;
  error->GetInfoText(info);
  EXPECT_EQ(info,
            "PLS-00103: Encountered the symbol \"END\" when expecting one of the following:\n\n   := . ( @ % "
            ";\nThe symbol \";\" was substituted for \"END\" to continue.");
  Db->GetHost()->SetConnected(false);
}

// The kinds of source container: their views' TYPE, captions, highlighting and compile errors.
TEST_F(OraSource, SourceContainerKinds) {
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("SCOTT"));
  auto type = MakeOra<TOraObjType>(schema.get(), QStringLiteral("POINT"));
  auto typeBody = MakeOra<TOraObjTypeBody>(schema.get(), QStringLiteral("POINT"));
  auto collection = MakeOra<TOraCollection>(schema.get(), QStringLiteral("NAMES"));
  auto java = MakeOra<TOraJavaSource>(schema.get(), QStringLiteral("Hello"));
  EXPECT_EQ(type->GetSourceType(), "TYPE");
  EXPECT_EQ(typeBody->GetSourceType(), "TYPE BODY");
  EXPECT_EQ(java->GetSourceType(), "JAVA SOURCE");
  EXPECT_EQ(type->GetBodyCaption(), "Definition");
  EXPECT_EQ(typeBody->GetCompileDebugScript(), "ALTER TYPE SCOTT.POINT\r\n  COMPILE DEBUG BODY;");
  EXPECT_EQ(java->GetCompileDebugScript(), "");
  EXPECT_EQ(java->GetHighlighterKind(), 2);
  EXPECT_EQ(type->GetHighlighterKind(), 0);
  // A collection type has no body to edit and no compile errors of its own.
  EXPECT_FALSE(collection->HasBody());
  EXPECT_EQ(collection->GetCompileErrors(), nullptr);
  TVGClassList classes;
  collection->MetaMethods()->GetChildClasses(classes, 0);
  EXPECT_LT(classes.IndexOf(TOraError::ClassRef()), 0);
  type->MetaMethods()->GetChildClasses(classes, 0);
  EXPECT_GE(classes.IndexOf(TOraError::ClassRef()), 0);

  // A new Java source starts from the class template named after it; its own "%s" stays.
  EXPECT_EQ(java->GetBody(), "public class Hello\r\n{\r\n  /* Type java class source here */\r\n}");
  QString text;
  java->GetQueryText(text);
  EXPECT_EQ(text, java->GetBody());
  java->SetBody(QStringLiteral("public class %s {}"));
  EXPECT_EQ(java->GetBody(), "public class %s {}");
}

namespace {

// A method whose body text is given: a generator of its own.
class TTestMethod : public TMetaObject, public IBodyGenerator {
  VG_OBJECT(TTestMethod, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  QString Text;
  void GetBodyText(QString& text) override { text = Text; }
  void Execute() override {}
  int GetImageIndex() override { return -1; }
  bool CanGenerate(int) override { return true; }
};

// A generator of one object with a fixed text, refreshing the schema's package bodies.
class TTestBodyGenerator : public TOraCustomBodyGenerator {
 public:
  using TOraCustomBodyGenerator::TOraCustomBodyGenerator;
  QString Text;
  void GetBodyText(QString& text) override { text = Text; }

 protected:
  TVGObjectClass GetRefreshListClass() override { return TOraPackageBody::ClassRef(); }
};

}  // namespace

// The list generator joins the accepted methods' texts, each on its line, leaving out empty ones;
// the object generator runs its text on the object's host and refreshes the named list after.
TEST_F(OraSource, BodyGenerators) {
  EXPECT_THROW(TOraCustomBodyGenerator(nullptr), EAssertionFailed);
  EXPECT_THROW(TOraCustomListBodyGenerator(nullptr), EAssertionFailed);

  TMetaObjectList methods;
  methods.SetItemClass(TTestMethod::ClassRef());
  for (const char* text : {"PROCEDURE a IS BEGIN NULL; END;", "", "PROCEDURE b IS BEGIN NULL; END;"}) {
    auto* method = static_cast<TTestMethod*>(methods.AddNew());
    method->Text = QString::fromLatin1(text);
  }
  TOraCustomListBodyGenerator list(&methods);
  QString text;
  list.GetBodyText(text);
  EXPECT_EQ(text, "PROCEDURE a IS BEGIN NULL; END;\r\nPROCEDURE b IS BEGIN NULL; END;\r\n");

  TRecordedServer server({kOraDriver});
  ScriptCodeCatalog(server);
  const QString create = QStringLiteral("CREATE OR REPLACE PACKAGE BODY SCOTT.PAY AS\r\nEND PAY;");
  server.OnMatch(QStringLiteral("CREATE OR REPLACE PACKAGE BODY SCOTT\\.PAY AS[\\s\\S]*")).NoResultSet();
  ConnectHost();
  auto* scott = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
  scott->SetObjectName(QStringLiteral("SCOTT"));
  Db->SetNew(false);
  scott->SetNew(false);
  Db->GetNameSpaces()->Add(scott);
  auto* pay = static_cast<TOraPackage*>(scott->GetPackages()->AddNew());
  pay->SetObjectName(QStringLiteral("PAY"));
  TTestBodyGenerator generator(pay);
  generator.Execute();  // no text: nothing runs
  EXPECT_FALSE(server.Sent(QStringLiteral("PACKAGE BODY")));
  generator.Text = create + QStringLiteral("\r\n/");
  generator.Execute();
  EXPECT_TRUE(server.Sent(QStringLiteral("^CREATE OR REPLACE PACKAGE BODY SCOTT\\.PAY AS")));
  EXPECT_EQ(scott->GetPackageBodies()->GetCount(), 1) << server.Statements().join(u'|').toStdString();
  Db->GetHost()->SetConnected(false);
}
