// The source of Oracle code objects read from the source views through the recorded engine, the
// statement that compiles one for debugging, and its compile errors as the error list and the
// information pane show them.

#include "DBAOracleQueryManager.h"
#include "OraConnection.h"
#include "OraErrors.h"
#include "OraRecordedScene.h"
#include "OraSource.h"
#include "OraTestScene.h"
#include "uDataCommon.h"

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
