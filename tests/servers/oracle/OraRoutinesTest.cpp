// Oracle procedures and functions read through the recorded engine from
// tests/fixtures/oracle/routines.sql (their objects, attributes, arguments and source): the CREATE
// statement of a valid routine regenerated from its arguments, an invalid one written back from its
// stored source, the call blocks, the dataset parameters of a run, and the debug blocks.

#include "QStringPrinter.h"
// The printer before the test framework sees QString.
#include "OraRecordedScene.h"
#include "OraRoutines.h"
#include "OraTestScene.h"
#include "RecordedEngine.h"
#include "uDataFields.h"

namespace {

const QString kRoutinesFixture = QStringLiteral("oracle/routines.sql");

// The module's statement over the fixture. The debug flag's subquery names the view in the SYS
// schema; the fixture keeps it without a schema.
TRecordedAnswer FixtureAnswer(const QString& sql) {
  // Works on a copy, since the statement arrives as a const reference. The schema prefix is
  // matched whatever its case, and the rest of the SQL reaches the fixture as the module wrote it.
  QString plain = sql;
  plain.replace(QStringLiteral("sys.all_probe_objects"), QStringLiteral("ALL_PROBE_OBJECTS"),
                Qt::CaseInsensitive);
  TRecordedAnswer answer;
  answer.Results.push_back(TRecordedFixture::Get(kRoutinesFixture).Select(plain));
  return answer;
}

// Each test gets its own recorded server, a connected host and an empty SCOTT schema. Nothing is
// loaded in SetUp: the first Procedure or Function call of a test reads the list, and later calls
// reuse the same objects, so a change made to a routine stays visible until the test ends.
class OraRoutines : public OraSceneTest {
 protected:
  // The order matters: the connect script and the catalog answers are registered before
  // ConnectHost, so the server can answer from the first statement on. SCOTT is added last,
  // because it is created under Db.
  void SetUp() override {
    OraSceneTest::SetUp();
    Server = std::make_unique<TRecordedServer>(QStringList{kOraDriver});
    ScriptOraConnect(
        *Server, QStringLiteral("11.2.0.0.0"),
        QStringLiteral("Oracle Database 11g Enterprise Edition Release 11.2.0.1.0 - 64bit Production"));
    // The answer is worked out from the SQL text when the statement arrives, so the module may
    // change its column list as long as the fixture has the columns. Bound values are ignored
    // here: a filter takes effect only if it is written into the statement itself.
    Server->OnMatch(QStringLiteral("SELECT .* FROM ALL_(OBJECTS|ARGUMENTS) .*"))
        .Answers([](const QString& sql, const std::vector<QVariant>&) { return FixtureAnswer(sql); });
    Server->OnMatch(QStringLiteral("SELECT TEXT AS TEXT_LINE FROM (ALL|DBA)_SOURCE .*"))
        .Answers([](const QString& sql, const std::vector<QVariant>&) { return FixtureAnswer(sql); });
    ConnectHost();
    // Marks the database as existing rather than newly made, as is done for SCOTT below. The
    // objects of NewRoutines skip this step and therefore get a plain CREATE.
    Db->SetNew(false);
    Scott = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
    Scott->SetObjectName(QStringLiteral("SCOTT"));
    Scott->SetNew(false);
    Db->GetNameSpaces()->Add(Scott);
  }
  // The connection is closed while the recorded server still exists, and the server is released
  // only after the base class has taken its objects down. Resetting Server earlier would leave the
  // host connected to something already destroyed.
  void TearDown() override {
    if (Db->GetHost()->GetConnected()) Db->GetHost()->SetConnected(false);
    OraSceneTest::TearDown();
    Server.reset();
  }
  // The routine of SCOTT as the list refresh reads it, with its arguments.
  template <typename T>
  T* Routine(TMetaObjectList* list, const char* name) {
    // Rows are read once per list. The empty filter leaves the choice of routines to FindObject,
    // which looks for the name as given, in the upper case the catalog uses.
    if (!list->IsRefreshed()) list->Refresh(rfRows | rfList, TMetadataFilter());
    // The cast gives null both for a name that is not in the list and for an object of another
    // class, so the tests assert on the pointer before using it.
    auto* routine = dynamic_cast<T*>(list->FindObject(QLatin1String(name)));
    // Arguments are a separate read from the list rows. Without it the parameter count, the call
    // script and the regenerated header would have nothing to work from.
    if (routine && !routine->GetParameterList()->IsRefreshed()) routine->RefreshParameters(rfRows | rfList);
    return routine;
  }
  TOraProcedure* Procedure(const char* name) { return Routine<TOraProcedure>(Scott->GetProcedures(), name); }
  TOraFunction* Function(const char* name) { return Routine<TOraFunction>(Scott->GetFunctions(), name); }

  std::unique_ptr<TRecordedServer> Server;
  // A plain pointer that this class does not delete; the object is handed to the name space list
  // of Db in SetUp.
  TOraNameSpace* Scott = nullptr;
};

// Turns a method that fills an output string into an expression that can be compared. The string
// is empty at the start of each call, so nothing carries over from one script to the next.
QString Text(const std::function<void(QString&)>& producer) {
  QString text;
  producer(text);
  return text;
}

}  // namespace

TEST_F(OraRoutines, ValidProcedureIsRegeneratedFromItsArguments) {
  TOraProcedure* raise = Procedure("RAISE_SAL");
  ASSERT_NE(raise, nullptr);
  EXPECT_TRUE(raise->IsSplitMode());
  // 1 is the value that comes out as AUTHID CURRENT_USER in the definition below.
  EXPECT_EQ(raise->GetAuthId(), 1);
  EXPECT_TRUE(raise->GetDebugInfo());
  EXPECT_EQ(raise->GetImageIndex(), 245);
  ASSERT_EQ(raise->GetParameterCount(), 2);
  // GetParameter counts from 0 while the sequence counts from 1, so index 1 is the argument with
  // sequence 2.
  auto* pct = static_cast<TOraParameter*>(raise->GetParameter(1));
  EXPECT_TRUE(pct->GetScope()->IsInputOutput());
  EXPECT_EQ(pct->GetSequence(), 2);
  EXPECT_EQ(pct->GetPlsType(), QStringLiteral("NUMBER"));
  // The body is what follows the header's AS; an IS in a comment of the body does not cut it.
  EXPECT_EQ(Text([&](QString& t) { raise->GetSource(t); }).left(34),
            QStringLiteral("v_old NUMBER; -- the salary IS kep"));
  // The header is rebuilt and the body is copied as stored. Names are padded to the longest one:
  // P_EMPNO has 7 characters, so P_PCT with 5 gets two extra blanks and both modes start in the
  // same column. The modes themselves are not padded.
  EXPECT_EQ(Text([&](QString& t) { raise->GetDefinition(t); }),
            QStringLiteral("CREATE OR REPLACE PROCEDURE SCOTT.RAISE_SAL (\r\n"
                           "    P_EMPNO IN NUMBER,\r\n"
                           "    P_PCT   IN OUT NUMBER\r\n"
                           ")\r\n"
                           "  AUTHID CURRENT_USER\r\n"
                           "AS\r\n"
                           "v_old NUMBER; -- the salary IS kept\r\n"
                           "BEGIN\r\n"
                           "  SELECT sal INTO v_old FROM emp WHERE empno = p_empno;\r\n"
                           "  UPDATE emp SET sal = sal * (1 + p_pct / 100) WHERE empno = p_empno;\r\n"
                           "  p_pct := v_old;\r\n"
                           "END raise_sal;\r\n"
                           "/"));
  // CREATE OR REPLACE changes a routine in place, so altering it takes the same text as defining
  // it.
  QString alter;
  raise->GetAlterScript(alter);
  EXPECT_EQ(alter, Text([&](QString& t) { raise->GetDefinition(t); }));
  // The server's definition is the stored source, line by line; the debugger shows it.
  EXPECT_TRUE(Text([&](QString& t) { raise->GetServerDefinition(t); })
                  .startsWith(QStringLiteral(
                      "PROCEDURE raise_sal(p_empno IN NUMBER, p_pct IN OUT NUMBER)\r\n  AUTHID")));
  EXPECT_EQ(Text([&](QString& t) { raise->GetDebugBody(t); }),
            Text([&](QString& t) { raise->GetServerDefinition(t); }));
  // Each argument becomes a bind variable of its own name, which lets a run match dataset
  // parameters to the block by name.
  EXPECT_EQ(Text([&](QString& t) { raise->GetCallScript(t); }),
            QStringLiteral("BEGIN\r\n  SCOTT.RAISE_SAL(:P_EMPNO, :P_PCT);\r\nEND;"));
  EXPECT_EQ(raise->GetCompileDebugScript(),
            QStringLiteral("ALTER PROCEDURE SCOTT.RAISE_SAL\r\n  COMPILE DEBUG;"));
  // A GRANT names the routine alone; EXECUTE and DEBUG are its privileges.
  EXPECT_EQ(Text([&](QString& t) { raise->GetTypeKeyword(kpGrant, t); }), QString());
  TMetaObject::TPrivilegeSet privileges = 0;
  raise->GetObjectPrivileges(privileges);
  // The 1 is converted to the set type before the shift, because bit 33 does not fit in a 32-bit
  // int.
  EXPECT_EQ(privileges, (TMetaObject::TPrivilegeSet(1) << 23) | (TMetaObject::TPrivilegeSet(1) << 33));
}

TEST_F(OraRoutines, InvalidRoutinesAreWrittenBackFromTheirStoredSource) {
  TOraProcedure* fix = Procedure("FIX_BONUS");
  ASSERT_NE(fix, nullptr);
  // Outside split mode the source is kept whole instead of being taken apart into header and body.
  // The definition is then the stored text with CREATE OR REPLACE in front and the owner put
  // before the name; the lower case of the source survives.
  EXPECT_FALSE(fix->IsSplitMode());
  EXPECT_EQ(Text([&](QString& t) { fix->GetDefinition(t); }),
            QStringLiteral("CREATE OR REPLACE procedure SCOTT.fix_bonus is\r\nbegin\r\n"
                           "  update bonus set comm = nvl(comm, 0) + missing_col;\r\nend;\r\n/"));
  TOraFunction* bad = Function("BAD_FN");
  ASSERT_NE(bad, nullptr);
  EXPECT_FALSE(bad->IsSplitMode());
  EXPECT_EQ(bad->GetHeader(), QString());
  EXPECT_EQ(
      Text([&](QString& t) { bad->GetDefinition(t); }),
      QStringLiteral(
          "CREATE OR REPLACE function SCOTT.bad_fn return number is\r\nbegin return nosuch; end;\r\n/"));
  // A source that names its owner already keeps it; one that does not start with the keyword
  // stays as it is.
  EXPECT_EQ(OraQualifySourceName(QStringLiteral("PROCEDURE hr . p IS BEGIN NULL; END;"),
                                 QStringLiteral("PROCEDURE"), QStringLiteral("SCOTT")),
            QStringLiteral("PROCEDURE hr . p IS BEGIN NULL; END;"));
  // A quoted name counts as one identifier even with a blank inside, and the owner is inserted
  // exactly as passed, quotes included.
  EXPECT_EQ(OraQualifySourceName(QStringLiteral("PROCEDURE \"My Proc\" IS"), QStringLiteral("PROCEDURE"),
                                 QStringLiteral("\"Ann\"")),
            QStringLiteral("PROCEDURE \"Ann\".\"My Proc\" IS"));
  // The keyword has to be a whole word: PROCEDURES_X begins with the same nine letters but is left
  // alone.
  EXPECT_EQ(OraQualifySourceName(QStringLiteral("PROCEDURES_X"), QStringLiteral("PROCEDURE"),
                                 QStringLiteral("SCOTT")),
            QStringLiteral("PROCEDURES_X"));
}

TEST_F(OraRoutines, ProcedureWithoutArguments) {
  TOraProcedure* log = Procedure("LOG_RUN");
  ASSERT_NE(log, nullptr);
  // The row ALL_ARGUMENTS keeps for a routine without arguments is no argument.
  EXPECT_EQ(log->GetParameterCount(), 0);
  // Without arguments the call has no parentheses, whereas the debug block below writes an empty
  // pair. PL/SQL accepts both forms.
  EXPECT_EQ(Text([&](QString& t) { log->GetCallScript(t); }),
            QStringLiteral("BEGIN\r\n  SCOTT.LOG_RUN;\r\nEND;"));
  EXPECT_EQ(Text([&](QString& t) { log->GetDefinition(t); }),
            QStringLiteral("CREATE OR REPLACE PROCEDURE SCOTT.LOG_RUN\r\nAS\r\nBEGIN\r\n"
                           "  INSERT INTO run_log VALUES (SYSDATE);\r\nEND;\r\n/"));
  EXPECT_EQ(log->GetImageIndex(), MakeOra<TOraProcedure>(nullptr, QStringLiteral("X"))->GetImageIndex());
  // Sections with nothing to declare or set up still leave their blank line, so the layout of the
  // block does not depend on the argument count.
  EXPECT_EQ(log->GetDebugStarter()->GetGenerator()->GetScript(),
            QStringLiteral(
                "declare\r\n\t/* local variables declaration */\r\n\r\nbegin\r\n\t/* setting up variables */"
                "\r\n\r\n\t/* calling routine */\r\n\tSCOTT.LOG_RUN();\r\nend;"));
  EXPECT_FALSE(log->HasInputParameters());
}

TEST_F(OraRoutines, FunctionReturningARefCursor) {
  TOraFunction* cursor = Function("EMP_CURSOR");
  ASSERT_NE(cursor, nullptr);
  // The result row is the return type, named as the source declares it; no parameter of its own.
  ASSERT_EQ(cursor->GetParameterCount(), 1);
  EXPECT_EQ(cursor->GetReturnType()->GetName(), QStringLiteral("sys_refcursor"));
  EXPECT_TRUE(cursor->GetReturnsRefCursor());
  TParams params;
  cursor->FillDatasetParams(&params);
  // One declared argument plus the result. The result is appended after the arguments, although it
  // comes first in the call block.
  ASSERT_EQ(params.Count(), 2);
  EXPECT_EQ(params.Items(0)->Name(), QStringLiteral("P_DEPTNO"));
  EXPECT_EQ(params.Items(0)->ParamType(), ptInput);
  EXPECT_EQ(params.Items(0)->DataType(), ftFloat);
  // The name has to equal the bind variable in the call script below. The debug block uses a local
  // variable called FUNC_RESULT instead.
  EXPECT_EQ(params.Items(1)->Name(), QStringLiteral("FUNCTION_RESULT"));
  EXPECT_EQ(params.Items(1)->ParamType(), ptResult);
  EXPECT_EQ(params.Items(1)->DataType(), ftCursor);
  EXPECT_EQ(Text([&](QString& t) { cursor->GetCallScript(t); }),
            QStringLiteral("begin :FUNCTION_RESULT:=SCOTT.EMP_CURSOR(:P_DEPTNO); end;"));
  // The regenerated RETURN line has the type in upper case, while GetReturnType keeps the spelling
  // of the source.
  EXPECT_EQ(
      Text([&](QString& t) { cursor->GetDefinition(t); }),
      QStringLiteral("CREATE OR REPLACE FUNCTION SCOTT.EMP_CURSOR (\r\n    P_DEPTNO IN NUMBER\r\n)\r\n"
                     "  RETURN SYS_REFCURSOR\r\nAS\r\nc sys_refcursor;\r\nbegin\r\n"
                     "  open c for select * from emp where deptno = p_deptno;\r\n  return c;\r\nend;\r\n/"));

  // An IN OUT SYS_REFCURSOR argument of a procedure: its type from the source, a cursor parameter.
  TOraProcedure* open = Procedure("OPEN_EMPS");
  ASSERT_NE(open, nullptr);
  auto* cur = static_cast<TOraParameter*>(open->GetParameter(1));
  EXPECT_TRUE(cur->IsRefCursor());
  EXPECT_EQ(cur->GetDataType()->GetName(), QStringLiteral("SYS_REFCURSOR"));
  // The same params object is filled a second time. A count of 2, not 4, shows that the entries of
  // the earlier function are replaced rather than added to.
  open->FillDatasetParams(&params);
  ASSERT_EQ(params.Count(), 2);
  EXPECT_EQ(params.Items(1)->ParamType(), ptInputOutput);
  EXPECT_EQ(params.Items(1)->DataType(), ftCursor);
}

// An empty argument name asks for the return type. The rows cover near misses: p_return is not the
// RETURN keyword, xp_cur is not p_cur, and NOCOPY and PIPELINED are not part of the type. P_CUR
// finds an unquoted p_cur, and the type keeps its spelling in the source. When nothing is found,
// the generic REF CURSOR comes back.
TEST_F(OraRoutines, RefCursorTypesFromTheSource) {
  struct Case {
    const char* Source;
    const char* Argument;
    const char* Type;
  } cases[] = {
      {"FUNCTION f RETURN SYS_REFCURSOR AS", "", "SYS_REFCURSOR"},
      {"function f(p in number)\n  return emp_pkg.t_cur\nis", "", "emp_pkg.t_cur"},
      {"FUNCTION f(p_return NUMBER) RETURN t_cur PIPELINED IS", "", "t_cur"},
      {"PROCEDURE p(a NUMBER, p_cur IN OUT t_refcur) IS", "P_CUR", "t_refcur"},
      {"PROCEDURE p(\"p_Cur\" OUT NOCOPY pkg.t_refcur, b NUMBER) IS", "p_Cur", "pkg.t_refcur"},
      {"PROCEDURE p(xp_cur OUT t_other, p_cur OUT t_refcur) IS", "P_CUR", "t_refcur"},
      {"PROCEDURE p IS", "P_CUR", "REF CURSOR"},
      {"", "", "REF CURSOR"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OraExtractRefCursorType(QString::fromLatin1(c.Source), QString::fromLatin1(c.Argument)),
              QString::fromLatin1(c.Type))
        << c.Source;
}

TEST_F(OraRoutines, FunctionsWithAttributesAndImplementationTypes) {
  TOraFunction* ename = Function("ENAME_OF");
  ASSERT_NE(ename, nullptr);
  EXPECT_TRUE(ename->GetDeterministic());
  EXPECT_EQ(
      Text([&](QString& t) { ename->GetDefinition(t); }),
      QStringLiteral("CREATE OR REPLACE FUNCTION SCOTT.ENAME_OF (\r\n    P_EMPNO IN NUMBER\r\n)\r\n"
                     "  RETURN VARCHAR2\r\n  DETERMINISTIC\r\nAS\r\nv emp.ename%TYPE;\r\nBEGIN\r\n"
                     "  SELECT ename INTO v FROM emp WHERE empno = p_empno;\r\n  RETURN v;\r\nEND;\r\n/"));
  TOraFunction* agg = Function("STR_AGG");
  ASSERT_NE(agg, nullptr);
  EXPECT_TRUE(agg->HasImplType());
  // A function with an implementation type has no block of its own: what follows AS is the USING
  // clause with the owner-qualified type, and the attributes stand between RETURN and AS.
  EXPECT_EQ(Text([&](QString& t) { agg->GetDefinition(t); }),
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION SCOTT.STR_AGG (\r\n    X IN VARCHAR2\r\n)\r\n"
                "  RETURN VARCHAR2\r\n  PARALLEL_ENABLE\r\n  AGGREGATE\r\nAS\r\nUSING SCOTT.T_STR_AGG\r\n/"));
  // Without return type information there is no RETURN line.
  ename->SetReturnTypeName(QString());
  // The search is for the whole phrase because the body still holds RETURN v; looking for RETURN
  // alone would match there.
  EXPECT_FALSE(Text([&](QString& t) { ename->GetDefinition(t); }).contains(QLatin1String("RETURN VARCHAR2")));
  EXPECT_EQ(ename->GetReturnClause(), QString());
}

TEST_F(OraRoutines, FunctionDebugBlockDeclaresTheResult) {
  TOraFunction* total = Function("TOTAL_SAL");
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->GetParameterCount(), 0);
  EXPECT_EQ(Text([&](QString& t) { total->GetCallScript(t); }),
            QStringLiteral("begin :FUNCTION_RESULT:=SCOTT.TOTAL_SAL; end;"));
  EXPECT_EQ(Text([&](QString& t) { total->GetStartScript(t); }),
            QStringLiteral(
                "declare\r\n\t/* local variables declaration */\r\n\tFUNC_RESULT NUMBER(38);\r\nbegin\r\n"
                "\t/* setting up variables */\r\n\r\n\t/* calling routine */\r\n"
                "\tFUNC_RESULT:=SCOTT.TOTAL_SAL();\r\nend;"));
  TOraFunction* ename = Function("ENAME_OF");
  ASSERT_NE(ename, nullptr);
  // Local variables need a size that formal arguments and return types must not have, so VARCHAR2
  // becomes VARCHAR2(4000) here. The argument is preset to NULL in the set-up section; the result
  // gets its value from the call.
  EXPECT_EQ(
      Text([&](QString& t) { ename->GetStartScript(t); }),
      QStringLiteral(
          "declare\r\n\t/* local variables declaration */\r\n\tP_EMPNO NUMBER(38);\r\n"
          "\tFUNC_RESULT VARCHAR2(4000);\r\nbegin\r\n\t/* setting up variables */\r\n"
          "\tP_EMPNO:=NULL;\r\n\t/* calling routine */\r\n\tFUNC_RESULT:=SCOTT.ENAME_OF(P_EMPNO);\r\nend;"));
  EXPECT_TRUE(ename->HasInputParameters());
  TModuleIdentifier target;
  ename->GetDebugTarget(target);
  EXPECT_EQ(target.ObjectType, QStringLiteral("FUNCTION"));
  EXPECT_EQ(target.Owner, QStringLiteral("SCOTT"));
  EXPECT_EQ(target.Name, QStringLiteral("ENAME_OF"));
  EXPECT_TRUE(ename->CanDebug());
  // An argument of a type outside the built-in table is declared with its own type text.
  TOraProcedure* open = Procedure("OPEN_EMPS");
  ASSERT_NE(open, nullptr);
  // The generator gives bare lines without indentation or a closing line break; the tabs seen in
  // the full block are added when it is put together.
  EXPECT_EQ(open->GetDebugStarter()->GetGenerator()->GetDeclarations(),
            QStringLiteral("P_DEPT NUMBER(38);\r\nP_CUR SYS_REFCURSOR;"));
  // Servers before 9 have no debugger.
  Host()->SetServerVersion(8010700);
  // The same object answers differently after the version change, so the check reads the host's
  // version at the time of the call.
  EXPECT_FALSE(ename->CanDebug());
}

TEST_F(OraRoutines, NewRoutines) {
  // Created directly under SCOTT and never marked as existing, which is why the script says CREATE
  // without OR REPLACE.
  auto procedure = MakeOra<TOraProcedure>(Scott, QStringLiteral("NEW_PROC"));
  procedure->InitNewBody();
  EXPECT_TRUE(procedure->IsSplitMode());
  EXPECT_EQ(Text([&](QString& t) { procedure->GetDefinition(t); }),
            QStringLiteral(
                "CREATE PROCEDURE SCOTT.NEW_PROC\r\nAS\r\n/* TYPE LOCAL VARIABLES DECLARATION HERE */\r\n"
                "BEGIN\r\n  /* TYPE CODE HERE */\r\n  RETURN;\r\nEND;\r\n/"));
  auto function = MakeOra<TOraFunction>(Scott, QStringLiteral("NEW_FN"));
  // The type is given by hand, as no catalog row supplies it; without it the RETURN line would be
  // missing.
  function->SetReturnTypeName(QStringLiteral("DATE"));
  function->InitNewBody();
  EXPECT_TRUE(
      Text([&](QString& t) {
        function->GetDefinition(t);
      }).startsWith(QStringLiteral("CREATE FUNCTION SCOTT.NEW_FN\r\n  RETURN DATE\r\nAS\r\n\t/* Declare")));
  // The argument asks for the replacing form explicitly, and it wins even though the function is
  // still new.
  EXPECT_EQ(function->GetCreateKeyword(true), QStringLiteral("CREATE OR REPLACE"));
  // Field types of the argument types: exact upper-case names only.
  EXPECT_EQ(OraParameterFieldType(QStringLiteral("TIMESTAMP")), ftTimeStamp);
  // The lookup takes the full type name, so a longer name that begins with TIMESTAMP does not fall
  // back to ftTimeStamp.
  EXPECT_EQ(OraParameterFieldType(QStringLiteral("TIMESTAMP WITH TIME ZONE")), ftUnknown);
  EXPECT_EQ(OraParameterFieldType(QStringLiteral("PLS_INTEGER")), ftInteger);
  EXPECT_EQ(OraParameterFieldType(QStringLiteral("CLOB")), ftOraClob);
  EXPECT_EQ(OraParameterFieldType(QStringLiteral("varchar2")), ftUnknown);
}
