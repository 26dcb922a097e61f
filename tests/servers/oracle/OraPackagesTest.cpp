// Packages and package bodies: loaded from the recorded catalog and regenerated from their heads,
// written back from their stored source when the server holds them invalid, a new package's
// declarations from its methods, the recompilation of the body when the package is replaced,
// and the body generated from the methods.

#include "OraConnection.h"
#include "OraPackages.h"
#include "OraRecordedScene.h"
#include "OraTestScene.h"
#include "QStringPrinter.h"
#include "uDataCommon.h"

#include <QRegularExpression>

namespace {

// Checks the SQL that packages and their bodies produce by comparing text exactly, line ends
// included. The first test runs against a scripted server: ScriptCodeCatalog answers the catalog
// queries from the fixture, LoadSchema fills the package and body lists through them, and the
// assertions read definitions, apply scripts and the statements sent. The other tests build their
// objects in memory with MakeOra and do not call ConnectHost. They move objects between states
// with SetNew and Server, and later assertions rest on the state left by earlier steps, so the
// order of the steps matters.
const QString kFixture = QStringLiteral("oracle/catalog.sql");

// Turns the inside of an SQL literal back into the plain value, so O''NEIL becomes O'NEIL. Quoted
// doubles the quotes again when the value goes into the fixture query; without this step they
// would be doubled twice.
QString Captured(const QRegularExpressionMatch& match, int group) {
  return match.captured(group).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// Works on a copy because replace changes the string in place. O'NEIL comes out as 'O''NEIL', with
// the outer quotes added last so that they are not doubled themselves.
QString Quoted(const QString& text) {
  return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The schema's code objects and their source lines as the recorded 10.2 catalog answers them.
void ScriptCodeCatalog(TRecordedServer& server) {
  server.UseFixture(kFixture);
  ScriptOraConnect(server, QStringLiteral("10.2.0.0.0"),
                   QStringLiteral("Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod"));
  // The select list is matched loosely because its columns vary. The handler does not run the text
  // it receives: it takes the type and owner from it and puts them into a simpler query over the
  // fixture.
  server
      .OnMatch(
          QStringLiteral("SELECT OBJ\\.OWNER AS owner, OBJ\\.OBJECT_NAME AS name, .* FROM ALL_OBJECTS OBJ "
                         "WHERE \\(OBJ\\.OBJECT_TYPE = '[A-Z ]+'\\) AND \\(OBJ\\.OWNER = '.*'\\) ORDER BY "
                         "owner, name"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // The owner group accepts doubled quotes as part of the name, so an owner containing a
        // quote is read to its real end and not cut at the first quote.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("\\(OBJ\\.OBJECT_TYPE = '([A-Z ]+)'\\) AND \\(OBJ\\.OWNER = "
                                              "'((?:[^']|'')*)'\\)"))
                .match(sql);
        // The answer must have the columns the query asked for, so DEBUGINFO is selected only when
        // the sent text names it.
        const bool debugInfo = sql.contains(QStringLiteral(" AS DEBUGINFO "));
        TRecordedAnswer answer;
        // The left join keeps objects that have no row in ALL_PROBE_OBJECTS; their DEBUGINFO is
        // null. The values go through one arg call with several arguments, which substitutes in a
        // single pass, so a percent sign in an owner's name is not taken for a placeholder.
        answer.Results.push_back(TRecordedFixture::Get(kFixture).Select(
            QStringLiteral(
                "SELECT OBJ.OWNER AS owner, OBJ.OBJECT_NAME AS name, OBJ.OBJECT_ID AS oid, "
                "OBJ.CREATED AS CP_CREATED, OBJ.LAST_DDL_TIME AS CP_LAST_DDL_TIME, OBJ.STATUS AS "
                "CP_STATUS, OBJ.TEMPORARY AS CP_TEMPORARY, OBJ.OWNER AS contName%1 FROM ALL_OBJECTS "
                "OBJ LEFT JOIN ALL_PROBE_OBJECTS PO ON PO.OBJECT_ID = OBJ.OBJECT_ID WHERE "
                "OBJ.OBJECT_TYPE = %2 AND OBJ.OWNER = %3 ORDER BY owner, name")
                .arg(debugInfo ? QStringLiteral(", PO.DEBUGINFO AS DEBUGINFO") : QString(),
                     Quoted(Captured(match, 1)), Quoted(Captured(match, 2)))));
        return answer;
      });
  server
      .OnMatch(
          QStringLiteral("SELECT TEXT AS TEXT_LINE FROM (ALL|DBA)_SOURCE WHERE OWNER = .* ORDER BY LINE"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // Group 1 carries ALL or DBA over to the fixture query, so the lines come from the view
        // that was asked. TYPE has to be passed on too: a package and its body share owner and
        // name, and without it their lines would be mixed.
        const QRegularExpressionMatch match =
            QRegularExpression(
                QStringLiteral("FROM (ALL|DBA)_SOURCE WHERE OWNER = '((?:[^']|'')*)' AND NAME = "
                               "'((?:[^']|'')*)' AND TYPE = '((?:[^']|'')*)' ORDER BY LINE$"))
                .match(sql);
        TRecordedAnswer answer;
        answer.Results.push_back(TRecordedFixture::Get(kFixture).Select(
            QStringLiteral(
                "SELECT TEXT AS TEXT_LINE FROM %1_SOURCE WHERE OWNER = %2 AND NAME = %3 AND TYPE = %4 "
                "ORDER BY LINE")
                .arg(match.captured(1), Quoted(Captured(match, 2)), Quoted(Captured(match, 3)),
                     Quoted(Captured(match, 4)))));
        return answer;
      });
}

QString Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text;
}

// The name and return type are set before Add, so the list receives a finished method. The
// returned pointer is the object handed to the list; callers use it but do not delete it.
TOraPackageMethod* AddMethod(TOraPackage* package, const QString& name, const QString& returnType) {
  auto* method =
      static_cast<TOraPackageMethod*>(TOraPackageMethod::ClassRef()->Create(package->GetMethods()));
  method->SetObjectName(name);
  method->SetReturnTypeName(returnType);  // empty: a procedure
  package->GetMethods()->Add(method);
  return method;
}

class OraPackages : public OraSceneTest {
 protected:
  // The database and schema are marked as existing before the lists are read. The server must
  // already be scripted and connected, since both Refresh calls read the catalog, here with an
  // empty filter.
  TOraNameSpace* LoadSchema(const QString& name) {
    auto* schema = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
    schema->SetObjectName(name);
    Db->SetNew(false);
    schema->SetNew(false);
    Db->GetNameSpaces()->Add(schema);
    schema->GetPackages()->Refresh(rfRows | rfList, TMetadataFilter());
    schema->GetPackageBodies()->Refresh(rfRows | rfList, TMetadataFilter());
    return schema;
  }
};

}  // namespace

TEST_F(OraPackages, LoadedPackagesAreRegeneratedFromTheirHeadsOrStoredSource) {
  TRecordedServer server({kOraDriver});
  ScriptCodeCatalog(server);
  ConnectHost();
  // Scripted ahead of the Execute call further down. The [\s\S]* part spans the line breaks of the
  // generated body, where a plain dot would stop.
  server.OnMatch(QStringLiteral("CREATE /\\* OR REPLACE \\*/ PACKAGE BODY FIN\\.TAXES AS[\\s\\S]*"))
      .NoResultSet();
  TOraNameSpace* fin = LoadSchema(QStringLiteral("FIN"));
  auto* acct = dynamic_cast<TOraPackage*>(fin->GetPackages()->FindObject(QStringLiteral("ACCT")));
  auto* body = dynamic_cast<TOraPackageBody*>(fin->GetPackageBodies()->FindObject(QStringLiteral("ACCT")));
  auto* broken = dynamic_cast<TOraPackage*>(fin->GetPackages()->FindObject(QStringLiteral("BROKEN")));
  // FindObject and the casts can leave a null pointer, so the test stops here before any of the
  // three is used.
  ASSERT_TRUE(acct && body && broken);

  EXPECT_EQ(acct->GetInvokerRights(), 1);
  EXPECT_FALSE(acct->IsSourceMode());
  // The body starts at the AS keyword and keeps the closing slash. The invoker rights belong to
  // the head, which the definition below rebuilds with the owner in front of the name.
  EXPECT_EQ(acct->GetBody(), "AS\r\n  FUNCTION balance(p_id NUMBER) RETURN NUMBER;\r\nEND acct;\r\n/");
  EXPECT_EQ(Definition(acct),
            "CREATE OR REPLACE PACKAGE FIN.ACCT AUTHID CURRENT_USER\r\nAS\r\n  FUNCTION balance(p_id NUMBER) "
            "RETURN NUMBER;\r\nEND acct;\r\n/");
  EXPECT_EQ(Definition(body),
            "CREATE OR REPLACE PACKAGE BODY FIN.ACCT\r\nIS\r\n  FUNCTION balance(p_id NUMBER) RETURN NUMBER "
            "IS\r\n  BEGIN\r\n    RETURN 0;\r\n  END;\r\nEND acct;\r\n/");
  // The semicolons inside the package do not split it: up to the closing slash it counts as one
  // statement.
  EXPECT_EQ(OracleStatements(Definition(acct)).size(), 1);

  // Invalid: the stored source as it stands, its invoker rights included.
  EXPECT_TRUE(broken->IsSourceMode());
  EXPECT_EQ(Definition(broken),
            "CREATE OR REPLACE PACKAGE broken AUTHID CURRENT_USER AS\r\n  PROCEDURE run(p_day DATE)\r\nEND "
            "broken;\r\n/");

  // The invalid body of PAY names its owner when written back.
  auto* payBody = dynamic_cast<TOraPackageBody*>(
      LoadSchema(QStringLiteral("SCOTT"))->GetPackageBodies()->FindObject(QStringLiteral("PAY")));
  ASSERT_TRUE(payBody);
  EXPECT_TRUE(Definition(payBody).startsWith("CREATE OR REPLACE PACKAGE BODY SCOTT.pay AS\r\n"));

  // Replacing a package that has a body compiles the body again; one without a body does not.
  acct->SetBody(QStringLiteral(
      "AS\r\n  FUNCTION balance(p_id NUMBER) RETURN NUMBER;\r\n  c NUMBER;\r\nEND acct;\r\n/"));
  QString script;
  acct->GetApplyScript(script);
  EXPECT_TRUE(script.contains("  c NUMBER;\r\nEND acct;\r\n/\r\nALTER PACKAGE FIN.ACCT COMPILE BODY;"))
      << script.toStdString();
  // The slash line ends the package and the ALTER follows as a second statement, which the
  // splitter returns without its semicolon.
  const QStringList statements = OracleStatements(script);
  ASSERT_EQ(statements.size(), 2) << script.toStdString();
  EXPECT_EQ(statements[1].toStdString(), "ALTER PACKAGE FIN.ACCT COMPILE BODY");
  // A new package's body generated and run; the schema's bodies are read again after.
  auto* taxes = static_cast<TOraPackage*>(fin->GetPackages()->AddNew());
  // The name and one method are needed before generating: a package without methods is refused, as
  // the next test shows.
  taxes->SetObjectName(QStringLiteral("TAXES"));
  AddMethod(taxes, QStringLiteral("RATE"), QStringLiteral("NUMBER"));
  ASSERT_TRUE(taxes->GetBodyGenerator()->CanGenerate(0));
  const auto bodyQueries = [&] {
    return server.Statements().filter(QStringLiteral("OBJ.OBJECT_TYPE = 'PACKAGE BODY'")).size();
  };
  // Only the difference is compared, because loading the two schemas has already queried for
  // package bodies.
  const qsizetype before = bodyQueries();
  taxes->GetBodyGenerator()->Execute();
  EXPECT_TRUE(server.Sent(
      QStringLiteral("^CREATE /\\* OR REPLACE \\*/ PACKAGE BODY FIN\\.TAXES AS\r\n\r\nFUNCTION RATE")))
      << server.Statements().join(u'|').toStdString();
  EXPECT_EQ(bodyQueries(), before + 1) << server.Statements().join(u'|').toStdString();

  // The 18 characters cut off are "CREATE OR REPLACE ", so the text set starts at PACKAGE. The
  // script variable still holds ACCT's text with its COMPILE BODY, so the check below also relies
  // on GetApplyScript replacing the old content.
  broken->SetBody(Definition(broken).mid(18));
  broken->GetApplyScript(script);
  EXPECT_FALSE(script.contains("COMPILE BODY")) << script.toStdString();
}

TEST_F(OraPackages, NewPackageFromItsMethodsAndTheGeneratedBody) {
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("SCOTT"));
  auto package = MakeOra<TOraPackage>(schema.get(), QStringLiteral("Billing"));
  // Flag 1 does not help here: it lifts the objection to an existing body, as shown further down,
  // but not the need for a method.
  EXPECT_FALSE(package->GetBodyGenerator()->CanGenerate(1));  // no methods
  // P is added before F, and the generated declarations and bodies follow that order.
  AddMethod(package.get(), QStringLiteral("P"), QString());
  AddMethod(package.get(), QStringLiteral("F"), QStringLiteral("NUMBER"));
  package->RebuildBody();
  // Run from the editor: the function's result is bound, the procedure called in a block.
  auto* f = dynamic_cast<TOraPackageMethod*>(package->GetMethods()->FindObject(QStringLiteral("F")));
  auto* p = dynamic_cast<TOraPackageMethod*>(package->GetMethods()->FindObject(QStringLiteral("P")));
  ASSERT_TRUE(f && p);
  // Billing is quoted because of its mixed case, while SCOTT, F and P are written plain.
  EXPECT_EQ(f->GetExecuteStatement().toStdString(), "begin :FUNCTION_RESULT:=SCOTT.\"Billing\".F; end;");
  EXPECT_EQ(p->GetExecuteStatement().toStdString(), "BEGIN\r\n  SCOTT.\"Billing\".P;\r\nEND;");
  // The generated body ends at END; without a slash. The definition adds the head and the slash,
  // and as the package is new it says CREATE without OR REPLACE.
  EXPECT_EQ(package->GetBody().toStdString(),
            "AS\r\n\r\nPROCEDURE P;\r\nFUNCTION F\r\n  RETURN NUMBER;\r\n\r\nEND;");
  EXPECT_EQ(Definition(package.get()),
            "CREATE PACKAGE SCOTT.\"Billing\"\r\nAS\r\n\r\nPROCEDURE P;\r\nFUNCTION F\r\n  RETURN "
            "NUMBER;\r\n\r\nEND;\r\n/");
  package->SetInvokerRights(1);
  EXPECT_TRUE(
      Definition(package.get()).startsWith("CREATE PACKAGE SCOTT.\"Billing\" AUTHID CURRENT_USER\r\nAS"));
  // A "%s" of a new package's text is its name.
  package->SetBody(QStringLiteral("AS\r\n  -- %s at 100%\r\nEND %s;"));
  // Both %s markers are replaced, while the lone percent sign after 100 stays as it is.
  EXPECT_EQ(package->GetBody(), "AS\r\n  -- \"Billing\" at 100%\r\nEND \"Billing\";");

  IBodyGenerator* generator = package->GetBodyGenerator();
  EXPECT_TRUE(generator->CanGenerate(0));
  QString text;
  generator->GetBodyText(text);
  // With OR REPLACE inside a comment the server sees a plain CREATE, which fails when the body
  // already exists instead of overwriting it.
  EXPECT_TRUE(
      text.startsWith("CREATE /* OR REPLACE */ PACKAGE BODY SCOTT.\"Billing\" AS\r\n\r\nPROCEDURE P\r\nAS\r\n"
                      "\t/* Declare local procedure's variables here */"))
      << text.toStdString();
  // The heading of a routine in the body has no semicolon after its return type, unlike the
  // declaration in the package. The function's stub closes with RETURN NULL so that it returns a
  // value when called.
  EXPECT_TRUE(text.contains("END;\r\n\r\nFUNCTION F\r\n  RETURN NUMBER\r\nAS\r\n")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("RETURN NULL;\r\nEND;\r\n\r\nEND \"Billing\";\r\n/")) << text.toStdString();
  EXPECT_EQ(OracleStatements(text).size(), 1);

  // With a body of that name in the schema the body is generated only when asked for (flag 1).
  auto body = MakeOra<TOraPackageBody>(schema.get(), QStringLiteral("Billing"));
  // The list takes the body over from its owning pointer. The generator fetched earlier gives a
  // new answer right after, so it looks at the schema when asked and not when it was obtained.
  schema->GetPackageBodies()->Add(body.release());
  EXPECT_FALSE(generator->CanGenerate(0));
  EXPECT_TRUE(generator->CanGenerate(1));

  // An existing package's routines are listed from Oracle 9 on; a new one's always.
  Server(8);
  // The package is still new here, so the old server version does not hide the list. The three
  // SetNew calls that follow turn it into an existing one.
  EXPECT_TRUE(package->GetMethods()->IsShown());
  Db->SetNew(false);
  schema->SetNew(false);
  package->SetNew(false);
  EXPECT_FALSE(package->GetMethods()->IsShown());
  EXPECT_EQ(package->GetMethods()->GetOptions(), 0);
  Server(9);
  EXPECT_TRUE(package->GetMethods()->IsShown());
}

// A new body takes the text its package generates; a body already written, or one whose package
// has no routines, is left as it is.
TEST_F(OraPackages, NewBodyIsGeneratedFromItsPackage) {
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("SCOTT"));
  auto owned = MakeOra<TOraPackage>(schema.get(), QStringLiteral("Billing"));
  // The plain pointer is taken before release, which leaves the owning one empty. The newBody
  // lambda does the same for bodies.
  TOraPackage* package = owned.get();
  schema->GetPackages()->Add(owned.release());
  const auto newBody = [&] {
    auto body = MakeOra<TOraPackageBody>(schema.get(), QStringLiteral("Billing"));
    TOraPackageBody* made = body.get();
    schema->GetPackageBodies()->Add(body.release());
    return made;
  };

  // The package has no methods yet, so there is nothing to generate and the body stays empty.
  TOraPackageBody* empty = newBody();
  empty->RebuildBody();
  EXPECT_FALSE(empty->GetBodyGenerated());
  EXPECT_TRUE(empty->GetBody().isEmpty());
  // Extract takes the body out of the list and leaves its deletion to the caller. Otherwise the
  // next newBody call would add a second Billing beside it.
  delete schema->GetPackageBodies()->Extract(empty);

  AddMethod(package, QStringLiteral("P"), QString());
  TOraPackageBody* body = newBody();
  body->RebuildBody();
  EXPECT_TRUE(body->GetBodyGenerated());
  QString expected;
  package->GetBodyGenerator()->GetBodyText(expected);
  EXPECT_EQ(body->GetBody(), expected);
  // The generated text is the whole statement: nothing is put before it.
  EXPECT_EQ(Definition(body), expected);
  EXPECT_EQ(OracleStatements(Definition(body)).size(), 1);

  // What the user wrote stays.
  body->SetBody(QStringLiteral("AS\r\nEND;"));
  // Q gives the package something new to generate, and the rebuild must still leave the two lines
  // set above alone.
  AddMethod(package, QStringLiteral("Q"), QString());
  body->RebuildBody();
  EXPECT_EQ(body->GetBody(), "AS\r\nEND;");
}

// A loaded package changes through its text: its routine list and their parameters take new items
// only while new; a new package's do.
TEST_F(OraPackages, RoutinesAndParametersAreAddedOnlyWhileNew) {
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("SCOTT"));
  auto package = MakeOra<TOraPackage>(schema.get(), QStringLiteral("Billing"));
  TOraPackageMethod* method = AddMethod(package.get(), QStringLiteral("P"), QString());
  auto* parameters = dynamic_cast<TOraPackageMethodParameters*>(method->GetParameterList());
  ASSERT_NE(parameters, nullptr);
  auto* parameter =
      static_cast<TOraPackageMethodParameter*>(TOraPackageMethodParameter::ClassRef()->Create(parameters));
  parameter->SetObjectName(QStringLiteral("X"));
  parameters->Add(parameter);

  EXPECT_TRUE(package->GetMethods()->CanAcceptItems());
  EXPECT_TRUE(parameters->CanAcceptItems());
  EXPECT_TRUE(parameter->CanRename() && parameter->CanDrop() && parameter->CanEdit() && parameter->CanCopy());

  // The new state counts level by level: an existing method closes its own parameter list, while
  // the package's method list stays open until the package itself stops being new.
  method->SetNew(false);
  EXPECT_FALSE(parameters->CanAcceptItems());
  EXPECT_TRUE(package->GetMethods()->CanAcceptItems());
  Db->SetNew(false);
  schema->SetNew(false);
  package->SetNew(false);
  EXPECT_FALSE(package->GetMethods()->CanAcceptItems());
  // The parameter's own state decides here. It was still new while its method and package were
  // already existing ones.
  parameter->SetNew(false);
  EXPECT_FALSE(parameter->CanRename());
  EXPECT_FALSE(parameter->CanDrop());
  EXPECT_FALSE(parameter->CanEdit());
  EXPECT_FALSE(parameter->CanCopy());
}
