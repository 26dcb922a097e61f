// MS SQL procedures, functions, extended procedures, their parameters and result columns, and the
// CLR names: the heads the CREATEPROC, CREATEFUNC and CREATETRIGGER grammars read (a case table),
// the routines of a recorded 2008 R2 catalog (tests/fixtures/mssql/routines.sql) loaded through
// the engine's dataset interface, their CREATE and ALTER scripts against a golden file (cut at GO,
// each statement classified by the module's statement parser, each CREATE head read back by the
// head grammar to the same name, parameters and defaults), and the batches that run them.

#include "DBAMsSQLConnection.h"
#include "MetaParser.h"
#include "ModifyList.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLClrProperties.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLRoutines.h"
#include "StringProcs.h"
#include "uException.h"
#include "uMsSQLConnectionOptions.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Checks the scripts, bodies, parameters and run batches of MS SQL routines that are loaded from
// recorded catalog rows or made by hand. The fixture MsRoutines holds a database with the schema
// dbo; its loaders take rows from the fixture file, work out the columns a server would compute,
// script them as the answer to a catalog query, and let new objects fill themselves from the
// dataset. Routine rows are loaded before parameters, since the defaults come from the header the
// routine row brought. Expected scripts are joined by Go, which ends each statement with a GO line
// and puts a blank line between them. DescribeHead and Classified read the produced scripts back
// with the module's own parsers.
QString Go(std::initializer_list<const char*> statements) {
  QStringList list;
  for (const char* statement : statements) list << QString::fromUtf8(statement) + QStringLiteral("\r\nGO");
  return list.join(QStringLiteral("\r\n\r\n"));
}

// Every statement of the script, with its operation, as the module's statement parser cuts and
// classifies it; fails the test for a statement it cannot classify.
QStringList Classified(const QString& script) {
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  QStringList operations;
  for (int i = 0; i < parser.GetCount(); ++i) {
    QString operation;
    parser.GetStatement(i)->GetOperation(operation);
    // ASSERT_ macros need a function returning void, so the failure is recorded and the loop goes
    // on. The empty operation is still added, which keeps the list's positions equal to the
    // statement numbers.
    EXPECT_FALSE(operation.isEmpty()) << "statement " << i << " of:\n" << script.toStdString();
    operations << operation;
  }
  return operations;
}

// What a head grammar reads of a text: the name (with the group number), each parameter as
// "name type [= default] [out] [readonly] [cursor]", and the options found, in a line each.
QString DescribeHead(const QString& grammar, const QString& text) {
  TMetaParser parser;
  // The lookups below go by rule name, so the tree has to keep the reductions they ask for.
  parser.SetTrimReductions(false);
  EXPECT_TRUE(parser.LoadGrammar(grammar));
  std::unique_ptr<TMetaReduction> root;
  try {
    root = parser.ParseText(text);
  } catch (const EMetaTextError& e) {
    // Only a text the grammar rejects becomes a readable result; another exception leaves the
    // function and fails the test. CaseTable depends on this prefix.
    return QStringLiteral("refused: ") + e.Message();
  }
  QStringList lines;
  const TMetaReduction* fullName = FindRule(root.get(), QStringLiteral("<Full Object Name>"));
  // The name is cut from the source text as written, so [dbo].[p] keeps its brackets and dbo.p;2
  // its group number.
  QString name = fullName ? fullName->SourceText(text) : QString();
  lines << QStringLiteral("name ") + name;
  if (const TMetaReduction* parameters = FindRule(root.get(), QStringLiteral("<Parameters>")))
    ForEachRule(
        parameters, QStringLiteral("<Parameters>"),
        [&](const TMetaReduction* p) {
          // The variable part serves several lookups in turn, so a rule that is absent must leave
          // it empty. Otherwise the parameter name from the first lookup would still be there and
          // read as "out".
          QString line, part;
          FindRuleText(p, QStringLiteral("<Parameter Name>"), part);
          line = part;
          if (const TMetaReduction* type = FindRule(p, QStringLiteral("<Data type>")))
            line += QLatin1Char(' ') + type->SourceText(text);
          if (const TMetaReduction* value = FindRule(p, QStringLiteral("<Default>")))
            line += QStringLiteral(" = ") + value->SourceText(text);
          FindRuleText(p, QStringLiteral("<Out>"), part);
          if (!part.isEmpty()) line += QStringLiteral(" out");
          FindRuleText(p, QStringLiteral("<Read only>"), part);
          if (!part.isEmpty()) line += QStringLiteral(" readonly");
          if (HasRule(p, QStringLiteral("<Cursor Varying>"))) line += QStringLiteral(" cursor");
          lines << line;
        },
        QStringLiteral("<Parameter>"));
  QStringList options;
  // Options come out in the order of this list, not of the text: WITH SCHEMABINDING, ENCRYPTION
  // reads as <Encryption> first and <SchemaBinding> second. One entry is added per rule, so AFTER
  // INSERT, UPDATE shows INSERT alone.
  for (const char* rule : {"<Recompile>", "<Encryption>", "<SchemaBinding>", "<ExecContext>",
                           "<For Replication>", "<With append>", "<Not for repl>", "<For>", "<Type>"}) {
    QString word;
    FindRuleText(root.get(), QLatin1String(rule), word);
    if (!word.isEmpty()) options << QLatin1String(rule) + QLatin1Char(' ') + word;
  }
  if (!options.isEmpty()) lines << options.join(QStringLiteral(", "));
  return lines.join(QLatin1Char('\n'));
}

// The rows of a fixture select; columns the server computes are evaluated here as it would.
TRecordedResult FixtureRows(const QString& select) {
  return TRecordedFixture::Get(QStringLiteral("mssql/routines.sql")).Select(select);
}

size_t ColumnAt(const TRecordedResult& result, const char* name) {
  for (size_t i = 0; i < result.Columns.size(); ++i)
    if (result.Columns[i].Name == QLatin1String(name)) return i;
  // A missing column fails the test but still yields an index, so the caller goes on with column 0
  // rather than with a position past the end.
  ADD_FAILURE() << name;
  return 0;
}

// "encrypted" from 2005: a module without a readable definition (the select gives the
// definition under that name).
void EvaluateEncrypted(TRecordedResult& result) {
  const size_t at = ColumnAt(result, "encrypted");
  // The column arrives holding the definition itself, so its declared type has to change to bit
  // along with the values: NULL becomes 1, a text becomes 0. The selects give the definition a
  // second time under its own name, and that copy stays as it is.
  result.Columns[at] = RecordedColumn(QStringLiteral("encrypted"), QStringLiteral("bit"), false);
  for (auto& row : result.Rows) row[at] = qint64(row[at].isNull() ? 1 : 0);
}

// A type's name as the parameter query gives it: the bare name of a system type, else
// "schema.name" (the select gives the schema as "typeschema", which the server's query has not).
void EvaluateTypeName(TRecordedResult& result) {
  const size_t name = ColumnAt(result, "typename"), schema = ColumnAt(result, "typeschema");
  for (auto& row : result.Rows) {
    // A type OrderList of schema dbo becomes dbo.OrderList, while int of schema sys stays int. A
    // NULL schema, as an outer join gives when there is no return type, leaves the name alone.
    if (!row[schema].isNull() && row[schema].toString() != QLatin1String("sys"))
      row[name] = row[schema].toString() + QLatin1Char('.') + row[name].toString();
    // The value is removed from each row here and the heading after the loop. Both are needed, or
    // the values behind it would stand one column away from their headings.
    row.erase(row.begin() + qsizetype(schema));
  }
  result.Columns.erase(result.Columns.begin() + qsizetype(schema));
}

// Holds the object tree the tests work on, with no lasting connection: a loader opens its own
// recorded server, reads one query and closes it again. Db and Schema are plain pointers into the
// tree that Owned keeps, so they end with it.
class MsRoutines : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manager is made current before the database is created, and TearDown withdraws it only
    // after the database is released. The objects therefore live entirely while it is set.
    SetCurrentClassManager(Manager.get());
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    // The version decides which generation's rules the objects follow. Tests for procedure groups
    // of SQL Server 2000 set it to 8.0 again before they make or load a routine.
    Db->GetHost()->SetServerVersion(PackServerVersion(10, 50, 0, 0));
    Schema = dynamic_cast<TMetaNameSpace*>(static_cast<TVGObject*>(Db->GetNameSpaces()->AddNew()));
    ASSERT_NE(Schema, nullptr);
    Schema->SetObjectName(QStringLiteral("dbo"));
    Schema->SetNew(false);
    // The lists of the kinds a 2008 R2 schema keeps, as its catalog row would make them.
    Schema->CreateChildLists();
    ASSERT_NE(Schema->GetProcedures(), nullptr);
    ASSERT_NE(Schema->GetFunctions(), nullptr);
  }
  void TearDown() override {
    Owned.reset();
    SetCurrentClassManager(nullptr);
  }

  // Loads the rows of the catalog query (answered from the fixture) into new objects of the list.
  template <typename T>
  std::vector<T*> Load(TRecordedServer& server, TMetaObjectList* list, const QString& query,
                       int flags = rfRows) {
    // The returned pointers are borrowed: the objects are made by the list, and no test frees
    // them. If an object is not of the wanted type the loop stops, so the result may be shorter
    // than the answer.
    std::vector<T*> loaded;
    TOwned<TMsConnection> connection = ConnectMs(server);
    TOwned<TEngQuery> q = connection->CreateQuery();
    q->SetSQL(query);
    q->Open();
    for (; !q->GetEof(); q->Next()) {
      auto* object = dynamic_cast<T*>(static_cast<TVGObject*>(list->AddNew()));
      EXPECT_NE(object, nullptr);
      if (!object) break;
      object->LoadFromQuery(q.get(), flags);
      // A loaded object has to count as existing and unchanged. Then a later alter script shows
      // what the test changed and not what the load set.
      object->SetNew(false);
      object->ClearChanges();
      loaded.push_back(object);
    }
    connection->Disconnect();
    return loaded;
  }

  // The routine's parameters from the catalog, completed from its header.
  void LoadParameters(TMetaCustomProcedure* routine, qint64 objectId) {
    TRecordedServer server({sMsDefaultDriver});
    // The object id goes into two texts: the catalog query the connection sends, and the select
    // that gets the matching rows from the fixture file. The server pairs them, so the query
    // scripted here must be the very text that Load sends.
    const QString query = kParametersQuery.arg(objectId);
    TRecordedResult rows = FixtureRows(kParametersFixture.arg(objectId));
    EvaluateTypeName(rows);
    server.On(query).Returns(rows.Columns, rows.Rows);
    auto* parameters = dynamic_cast<TMsParameters*>(routine->GetParameterList());
    ASSERT_NE(parameters, nullptr);
    Load<TMsParameter>(server, parameters, query);
    // The catalog rows carry name, type and flags but no default text. Defaults such as the 10 of
    // @batch come from the routine's header, so this needs both the loaded parameters and a
    // routine whose text is already read.
    parameters->CompleteFromHeader();
  }

  std::vector<TMsProcedure*> LoadProcedureRows() {
    TRecordedServer server({sMsDefaultDriver});
    // The type is compared with 'P ' including the blank, the two-character form in which the
    // catalog keeps it. Sorting by name fixes the positions by which the tests pick procedures out
    // of the result.
    TRecordedResult rows =
        FixtureRows(QStringLiteral("SELECT o.object_id AS oid, o.name AS name, m.definition AS encrypted, "
                                   "m.definition AS definition, m.is_recompiled AS is_recompiled, "
                                   "m.execute_as_principal_id AS execute_as_principal_id "
                                   "FROM objects o JOIN sql_modules m ON m.object_id = o.object_id "
                                   "WHERE o.type = 'P ' AND o.schema_id = 1 ORDER BY o.name"));
    EvaluateEncrypted(rows);
    server.On(kProceduresQuery).Returns(rows.Columns, rows.Rows);
    return Load<TMsProcedure>(server, Schema->GetProcedures(), kProceduresQuery);
  }
  std::vector<TMsProcedure*> LoadProcedures() {
    std::vector<TMsProcedure*> procedures = LoadProcedureRows();
    for (TMsProcedure* procedure : procedures) {
      LoadParameters(procedure, procedure->GetOID());
      // Load cleared the routine before its parameters were added, so it is cleared once more. The
      // tests can then begin from a routine with nothing pending.
      procedure->ClearChanges();
    }
    return procedures;
  }

  std::vector<TMsFunction*> LoadFunctionRows() {
    TRecordedServer server({sMsDefaultDriver});
    // Parameter 0 is the return value of a scalar function. The outer joins keep functions without
    // such a row, whose type name and schema are then NULL.
    TRecordedResult rows = FixtureRows(QStringLiteral(
        "SELECT o.object_id AS oid, o.name AS name, o.type AS type, m.definition AS encrypted, "
        "m.definition AS definition, m.execute_as_principal_id AS execute_as_principal_id, "
        "m.is_schema_bound AS is_schema_bound, tp.name AS typename, tps.name AS typeschema, "
        "pr.max_length AS length, pr.precision AS size, pr.scale AS prec FROM objects o "
        "JOIN sql_modules m ON m.object_id = o.object_id "
        "LEFT JOIN parameters pr ON pr.object_id = o.object_id AND pr.parameter_id = 0 "
        "LEFT JOIN types tp ON tp.user_type_id = pr.user_type_id "
        "LEFT JOIN schemas tps ON tps.schema_id = tp.schema_id "
        "WHERE o.type IN ('FN', 'IF', 'TF') AND o.schema_id = 1 ORDER BY o.name"));
    EvaluateEncrypted(rows);
    EvaluateTypeName(rows);
    server.On(kFunctionsQuery).Returns(rows.Columns, rows.Rows);
    return Load<TMsFunction>(server, Schema->GetFunctions(), kFunctionsQuery);
  }
  std::vector<TMsFunction*> LoadFunctions() {
    std::vector<TMsFunction*> functions = LoadFunctionRows();
    for (TMsFunction* function : functions) {
      LoadParameters(function, function->GetOID());
      // A scalar function has no column list, so there is nothing to ask for. For a function that
      // has one, the columns are read through a server of their own.
      if (TMsFunctionFields* columns = function->GetColumns()) {
        TRecordedServer columnServer({sMsDefaultDriver});
        const QString query = kResultColumnsQuery.arg(function->GetOID());
        TRecordedResult rows = TRecordedFixture::Get(QStringLiteral("mssql/routines.sql"))
                                   .Select(kResultColumnsFixture.arg(function->GetOID()));
        // The key flag as the server computes it: a column of the key index.
        for (auto& row : rows.Rows) row.back() = qint64(row.back().isNull() ? 0 : 1);
        // The flag is reached as the last column, so is_primary_key has to stay at the end of
        // kResultColumnsFixture.
        rows.Columns.back() = RecordedColumn(QStringLiteral("is_primary_key"), QStringLiteral("bit"), false);
        columnServer.On(query).Returns(rows.Columns, rows.Rows);
        Load<TMsFunctionField>(columnServer, columns, query);
      }
      function->ClearChanges();
    }
    return functions;
  }

  static QString Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text;
  }
  // Gives the script for the pending changes. It throws when a change cannot be expressed, which
  // several tests expect.
  static QString Alter(TMetaObject* object) {
    QString text;
    object->GetAlterScript(text);
    return text;
  }
  static QString Run(TMetaCustomProcedure* routine) {
    QString text;
    routine->GetExecuteStatement(text);
    return text;
  }

  // A routine of the schema made by hand: existing, no pending change.
  template <typename T>
  T* Make(TMetaObjectList* list, const QString& name) {
    // Only the name is set here. A test that needs the routine to count as existing calls
    // SetNew(false) itself, as ProcedureGroupsBefore2005 does.
    auto* routine = dynamic_cast<T*>(static_cast<TVGObject*>(list->AddNew()));
    EXPECT_NE(routine, nullptr);
    routine->SetObjectName(name);
    return routine;
  }
  // Returns the parameter so that a caller can go on to set its value, size or state in the same
  // expression. An empty default text means the declaration has no default.
  static TMsParameter* AddParameter(TMetaCustomProcedure* routine, const QString& name, const QString& type,
                                    bool output = false, const QString& defaultText = QString()) {
    auto* parameter =
        dynamic_cast<TMsParameter*>(static_cast<TVGObject*>(routine->GetParameterList()->AddNew()));
    EXPECT_NE(parameter, nullptr);
    parameter->SetObjectName(name);
    parameter->GetDataType()->SetObjectName(type);
    if (output) parameter->GetScope()->SetStateClass(parameter->GetScope()->GetInputOutputStateClass());
    parameter->SetDefaultText(defaultText);
    return parameter;
  }

  static const QString kProceduresQuery;
  static const QString kFunctionsQuery;
  static const QString kParametersQuery;
  static const QString kParametersFixture;
  static const QString kResultColumnsQuery;
  static const QString kResultColumnsFixture;

  // Declared before Owned and so destroyed after it: the class manager outlives the database made
  // through it.
  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMetaDatabase> Owned;
  TMsDataBase* Db = nullptr;
  TMetaNameSpace* Schema = nullptr;
};

// The catalog queries' shapes on 2005 and later (their aliases), answered from the recorded catalog.
const QString MsRoutines::kProceduresQuery = QStringLiteral(
    "SELECT o.object_id AS oid, o.[name] AS name, CAST (CASE WHEN me.definition IS NULL THEN 1 ELSE 0 END AS "
    "bit) AS encrypted, m.definition, m.is_recompiled, m.execute_as_principal_id FROM sys.procedures o LEFT "
    "OUTER JOIN sys.all_sql_modules me ON (me.object_id = o.object_id) LEFT OUTER JOIN sys.all_sql_modules m "
    "ON (m.object_id = o.object_id) WHERE o.schema_id = 1 ORDER BY o.[name]");
// The text contains "..." where joins would stand, because no server parses it. It serves as the
// key under which the recorded answer is found, so it has to be the same in the script and in the
// query.
const QString MsRoutines::kFunctionsQuery = QStringLiteral(
    "SELECT o.object_id AS oid, o.[name] AS name, o.type, CAST (CASE WHEN me.definition IS NULL THEN 1 ELSE "
    "0 "
    "END AS bit) AS encrypted, m.definition, m.execute_as_principal_id, me.is_schema_bound, CASE WHEN "
    "tpns.name "
    "= 'sys' THEN tp.name ELSE tpns.name + '.' + tp.name END AS typename, pr.max_length AS length, "
    "pr.precision AS size, pr.scale AS prec FROM sys.objects o ... WHERE o.type IN ('FN', 'IF', 'TF') AND "
    "o.schema_id = 1 ORDER BY o.[name]");
// The condition on '@' leaves out the return value of a function, whose parameter row has no name.
// The %1 is replaced by the routine's object id.
const QString MsRoutines::kParametersQuery = QStringLiteral(
    "SELECT o.[name] AS name, CASE WHEN tpns.name = 'sys' THEN tp.name ELSE tpns.name + '.' + tp.name END AS "
    "typename, o.max_length AS length, o.precision AS size, o.scale AS prec, o.is_output, o.is_readonly FROM "
    "sys.all_parameters o INNER JOIN sys.types tp ON (o.user_type_id = tp.user_type_id) INNER JOIN "
    "sys.schemas tpns ON (tp.schema_id = tpns.schema_id) WHERE o.object_id = %1 AND SUBSTRING(o.name, 1, 1) "
    "= "
    "'@' ORDER BY o.parameter_id");
// Gives the columns of kParametersQuery in the same order, plus typeschema. EvaluateTypeName folds
// that extra column into the type name, after which both shapes agree.
const QString MsRoutines::kParametersFixture = QStringLiteral(
    "SELECT p.name AS name, t.name AS typename, s.name AS typeschema, p.max_length AS length, p.precision AS "
    "size, p.scale AS prec, p.is_output AS is_output, "
    "p.is_readonly AS is_readonly FROM parameters p JOIN types t ON t.user_type_id = p.user_type_id "
    "JOIN schemas s ON s.schema_id = t.schema_id WHERE p.object_id = %1 AND substr(p.name, 1, 1) = '@' "
    "ORDER BY p.parameter_id");
const QString MsRoutines::kResultColumnsQuery = QStringLiteral(
    "SELECT c.[name] AS name, tp.[name] AS typename, c.max_length AS length, c.precision AS size, c.scale AS "
    "prec, c.is_nullable AS is_nullable, (CASE WHEN k.index_id IS NULL THEN CAST(0 AS bit) ELSE CAST(1 AS "
    "bit) "
    "END) AS is_primary_key FROM sys.columns c ... WHERE c.object_id = %1 ORDER BY c.column_id");
// The joined subselect covers primary key indexes alone, so k.index_id is NULL for a column
// outside the key. LoadFunctions turns that into the flag 0, and an index id into 1.
const QString MsRoutines::kResultColumnsFixture = QStringLiteral(
    "SELECT c.name AS name, t.name AS typename, c.max_length AS length, c.precision AS size, c.scale AS "
    "prec, "
    "c.is_nullable AS is_nullable, k.index_id AS is_primary_key FROM columns c "
    "JOIN types t ON t.user_type_id = c.user_type_id "
    "LEFT JOIN (SELECT ic.object_id, ic.index_id, ic.column_id FROM index_columns ic JOIN indexes i "
    "ON i.object_id = ic.object_id AND i.index_id = ic.index_id WHERE i.is_primary_key = 1) k "
    "ON k.object_id = c.object_id AND k.column_id = c.column_id WHERE c.object_id = %1 ORDER BY c.column_id");

}  // namespace

TEST(MsRoutineHeads, CaseTable) {
  // Read is the whole text DescribeHead should return: the name line, a line per parameter, and a
  // last line with the options if there are some. "refused" stands for a head the grammar must
  // reject.
  struct TCase {
    const char* Grammar;
    const char* Text;
    const char* Read;
  } const cases[] = {
      // The group number, a default, and the stored header form (AS made a comment, then GO).
      {"CREATEPROC", "CREATE PROCEDURE dbo.p;2 @p int = 10 /*\r\nGO", "name dbo.p;2\n@p int = 10"},
      {"CREATEPROC", "CREATE PROC [dbo].[p] WITH RECOMPILE AS SELECT 1",
       "name [dbo].[p]\n<Recompile> RECOMPILE"},
      {"CREATEPROC", "CREATE PROCEDURE p @a int WITH ENCRYPTION, EXECUTE AS OWNER AS SELECT 1",
       "name p\n@a int\n<Encryption> ENCRYPTION, <ExecContext> OWNER"},
      {"CREATEPROC", "CREATE PROCEDURE p WITH EXEC AS 'sales reader' FOR REPLICATION AS SELECT 1",
       "name p\n<ExecContext> 'sales reader', <For Replication> FOR"},
      {"CREATEPROC", "CREATE PROCEDURE p FOR REPLICATION AS SELECT 1", "name p\n<For Replication> FOR"},
      {"CREATEPROC", "CREATE PROCEDURE p @c CURSOR VARYING OUTPUT AS OPEN @c", "name p\n@c out cursor"},
      {"CREATEPROC", "CREATE PROCEDURE p (@rows dbo.OrderList READONLY, @n int OUT) AS SELECT 1",
       "name p\n@rows dbo.OrderList readonly\n@n int out"},
      // No backslash escapes in T-SQL: the string ends at its second quote.
      {"CREATEPROC", "CREATE PROCEDURE p @path varchar(10) = 'C:\\', @n nvarchar(5) = N'C:\\' AS SELECT 1",
       "name p\n@path varchar(10) = 'C:\\'\n@n nvarchar(5) = N'C:\\'"},
      {"CREATEPROC", "CREATE PROCEDURE p @q varchar(10) = 'it''s' -- a comment AS no body\r\n/*\r\nGO",
       "name p\n@q varchar(10) = 'it''s'"},
      {"CREATEPROC", "CREATE PROCEDURE p @d decimal(10, 2) = -1.5, @x int = NULL AS SELECT 1",
       "name p\n@d decimal(10, 2) = -1.5\n@x int = NULL"},
      // A parameter declared with AS: the stored header is cut at that AS and refused.
      {"CREATEPROC", "CREATE PROCEDURE dbo.legacy @p /*\r\nGO", "refused"},
      {"CREATEFUNC",
       "CREATE FUNCTION [dbo].[f] (@a int = 10, @s varchar(5) = 'C:\\')\r\nRETURNS int\r\nWITH "
       "SCHEMABINDING, "
       "ENCRYPTION\r\n/*\r\nGO",
       "name [dbo].[f]\n@a int = 10\n@s varchar(5) = 'C:\\'\n<Encryption> ENCRYPTION, <SchemaBinding> "
       "SCHEMABINDING"},
      {"CREATETRIGGER",
       "CREATE TRIGGER trg ON dbo.T AFTER INSERT, UPDATE WITH APPEND NOT FOR REPLICATION AS SELECT 1",
       "name trg\n<With append> WITH, <Not for repl> NOT, <For> AFTER, <Type> INSERT"},
      {"CREATETRIGGER",
       "CREATE TRIGGER trg ON DATABASE WITH EXECUTE AS OWNER FOR CREATE_TABLE, ALTER_TABLE AS PRINT 1",
       "name trg\n<ExecContext> OWNER, <For> FOR, <Type> CREATE_TABLE"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const QString read =
        DescribeHead(QLatin1String(c.Grammar) + QStringLiteral("_GRAMMAR"), QString::fromUtf8(c.Text));
    // For a refused head the prefix alone is compared, which leaves the wording of the parser's
    // message free.
    if (QLatin1String(c.Read) == QLatin1String("refused"))
      EXPECT_TRUE(read.startsWith(QStringLiteral("refused: "))) << read.toStdString();
    else
      EXPECT_EQ(read, QString::fromUtf8(c.Read));
  }
}

TEST(MsRoutineHeads, BodySplit) {
  // The AS of EXECUTE AS is skipped; comments and strings holding AS do not count.
  const QString text = QStringLiteral(
      "-- AS\r\nCREATE PROCEDURE p @a varchar(5) = 'AS' /* AS */\r\nWITH EXECUTE AS OWNER\r\nAS\r\nSELECT 1");
  // The position counts from 1, hence the as - 1 in the check below. The eight characters there
  // are AS, the two of the line break, and SELE.
  const int as = FindRoutineBodyAs(text);
  EXPECT_EQ(text.mid(as - 1, 8), "AS\r\nSELE");
  EXPECT_EQ(MsProcedureBodyAfterAs(text, as), "SELECT 1");
  // Only one line break goes with AS; a body on the same line keeps its first word whole.
  EXPECT_EQ(MsProcedureBodyAfterAs(QStringLiteral("CREATE PROC p AS BEGIN\nEND"), 15), " BEGIN\nEND");
  // In this text the A of AS is character 15. The line break after AS is dropped, while in the
  // check above the blank before BEGIN stays part of the body.
  EXPECT_EQ(MsProcedureBodyAfterAs(QStringLiteral("CREATE PROC p AS\nBEGIN\nEND"), 15), "BEGIN\nEND");
  // A kept text is altered by its own words.
  EXPECT_EQ(MsCreateToAlter(QStringLiteral("/* c */\r\n-- x\r\ncreate PROCEDURE p AS SELECT 1")),
            "/* c */\r\n-- x\r\nALTER PROCEDURE p AS SELECT 1");
  // CREATE OR ALTER already alters, so the text stays as it is.
  EXPECT_EQ(MsCreateToAlter(QStringLiteral("CREATE OR ALTER PROCEDURE p AS SELECT 1")),
            "CREATE OR ALTER PROCEDURE p AS SELECT 1");
  // CREATED merely begins with the word; a match on the first six letters would damage it.
  EXPECT_EQ(MsCreateToAlter(QStringLiteral("CREATED")), "CREATED");
}

TEST_F(MsRoutines, ProceduresOfTheCatalog) {
  std::vector<TMsProcedure*> procedures = LoadProcedures();
  ASSERT_EQ(procedures.size(), 5u);
  // The positions follow the names in order: legacy, load_orders, open orders, secret,
  // usp_archive. A procedure added to the fixture's dbo schema would shift them here and in the
  // tests that use the same indexes.
  TMsProcedure* legacy = procedures[0];
  TMsProcedure* load = procedures[1];
  TMsProcedure* open = procedures[2];
  TMsProcedure* secret = procedures[3];
  TMsProcedure* archive = procedures[4];
  EXPECT_EQ(archive->GetName(), "usp_archive");

  // WITH EXECUTE AS OWNER: only the text after the second AS is the body.
  QString body;
  archive->GetSource(body);
  // The body itself has AS in a comment and in a string, and the header has one in EXECUTE AS.
  // Taking the first or the last AS in the text would cut it in the wrong place.
  EXPECT_EQ(body,
            "BEGIN\r\n  SET NOCOUNT ON;\r\n  /* copy the rows AS they are */\r\n  SELECT @moved = COUNT(*) "
            "FROM dbo.orders WHERE created < @before AND note <> 'AS';\r\nEND");
  EXPECT_TRUE(archive->GetRecompile());
  EXPECT_EQ(archive->GetExecContext()->GetPrincipalId(), cMsExecAsOwner);
  EXPECT_TRUE(archive->GetRoutineText().HeadRead);
  // A declaration joins two sources: the type and the OUT flag come from the catalog row, the
  // default from the header. For @batch that is int from the row and 10 from the text.
  struct TParameterCase {
    const char* Name;
    const char* Declaration;
  } const parameters[] = {
      {"@before", "@before datetime"},
      {"@folder", "@folder nvarchar(260) = N'C:\\'"},
      {"@batch", "@batch int = 10"},
      {"@moved", "@moved int OUT"},
  };
  ASSERT_EQ(archive->GetParameterCount(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(parameters[i].Name);
    QString declaration;
    archive->GetParameter(i)->GetDefinition(declaration);
    EXPECT_EQ(declaration, QString::fromUtf8(parameters[i].Declaration));
  }
  // Filling in the defaults must not count as an edit, or a procedure that was merely opened would
  // have a change to save.
  EXPECT_FALSE(archive->GetParameterList()->IsModified());

  // The procedures query has no column for replication, so this can only have been read from the
  // header.
  EXPECT_TRUE(open->GetForReplication());
  auto* rows = dynamic_cast<TMsParameter*>(load->GetParameter(0));
  ASSERT_NE(rows, nullptr);
  EXPECT_TRUE(rows->IsReadOnly());

  // The header the grammar refused: the stored text stays whole.
  EXPECT_FALSE(legacy->GetRoutineText().HeadRead);
  legacy->GetSource(body);
  EXPECT_EQ(body, "CREATE PROCEDURE dbo.legacy @p AS int = 5, @q varchar(10) = 'x' AS SELECT @p, @q");

  // The encrypted one: the placeholder, and the catalog's parameters without defaults.
  EXPECT_TRUE(secret->GetEncrypted());
  secret->GetSource(body);
  EXPECT_EQ(body, "/* The body is encrypted and cannot be shown */");
  ASSERT_EQ(secret->GetParameterCount(), 1);
  EXPECT_EQ(secret->GetParameter(0)->GetDefaultText(), "");
}

TEST_F(MsRoutines, ScriptsMatchTheGoldenFile) {
  std::vector<TMsProcedure*> procedures = LoadProcedures();
  std::vector<TMsFunction*> functions = LoadFunctions();
  ASSERT_EQ(functions.size(), 3u);
  QString script;
  // The order of the two loops is the order of the golden file, and also gives the statement
  // numbers used below: 0 to 4 are the procedures, 5 to 7 the functions.
  for (TMetaObject* object : procedures) AppendParagraph(script, Definition(object));
  for (TMetaObject* object : functions) AppendParagraph(script, Definition(object));
  QFile golden(QStringLiteral(TEST_FIXTURES_DIR "/mssql/routines.golden.sql"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
  QString expected = QString::fromUtf8(golden.readAll());
  // The golden file is kept with plain line breaks; the scripts have the server's.
  expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  expected = expected.trimmed().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  // As standard strings, a difference is printed by the test library as readable text with a line
  // diff.
  EXPECT_EQ(script.toStdString(), expected.toStdString());

  // Every statement is one the statement parser knows, cut at GO (the encrypted procedure's
  // placeholder is a comment only).
  EXPECT_EQ(Classified(script),
            QStringList({"Create", "Create", "Create", "Create", "Create", "Create", "Create"}));

  // Each rebuilt head reads back to the catalog's name, parameters and defaults.
  const QStringList statements = script.split(QStringLiteral("\r\nGO"), Qt::SkipEmptyParts);
  // Brings a statement into the stored header form that CaseTable also uses: everything before the
  // body's AS, then an opened comment in place of the body. If no such AS is found, the text is
  // passed on whole.
  const auto head = [](const QString& statement, bool procedure) {
    const QString text = statement.trimmed();
    const int as = FindRoutineBodyAs(text);
    return DescribeHead(
        procedure ? QStringLiteral("CREATEPROC_GRAMMAR") : QStringLiteral("CREATEFUNC_GRAMMAR"),
        as > 0 ? text.left(as - 1) + QStringLiteral("/*") : text);
  };
  EXPECT_EQ(
      head(statements[4], true),
      "name [dbo].[usp_archive]\n@before datetime\n@folder nvarchar(260) = N'C:\\'\n@batch int = 10\n@moved "
      "int out\n<Recompile> RECOMPILE, <ExecContext> OWNER");
  EXPECT_EQ(head(statements[1], true),
            "name [dbo].[load_orders]\n@rows [dbo].[OrderList] readonly\n@RetStatus int = 0");
  EXPECT_EQ(head(statements[2], true),
            "name [dbo].[open orders]\n@since datetime = NULL\n<For Replication> FOR");
  // This statement goes to the grammar whole, with its body. The reading still consists of the
  // name, the parameter and the option of the head.
  EXPECT_EQ(DescribeHead(QStringLiteral("CREATEFUNC_GRAMMAR"), statements[7].trimmed()),
            "name [dbo].[top_orders]\n@n int = 5\n<ExecContext> OWNER");
}

TEST_F(MsRoutines, RefusedHeadKeepsTheStoredText) {
  std::vector<TMsProcedure*> procedures = LoadProcedures();
  TMsProcedure* legacy = procedures[0];
  const QString stored =
      QStringLiteral("CREATE PROCEDURE dbo.legacy @p AS int = 5, @q varchar(10) = 'x' AS SELECT @p, @q");
  // Nothing to default from a refused header: the defaults are not invented.
  EXPECT_EQ(legacy->GetParameter(0)->GetDefaultText(), "");
  EXPECT_EQ(Definition(legacy), stored + QStringLiteral("\r\nGO"));
  // A changed body is saved as the edited text, CREATE made ALTER.
  legacy->SetSource(
      QString(stored).replace(QStringLiteral("SELECT @p, @q"), QStringLiteral("SELECT @q, @p")));
  // For this procedure the source is the complete statement and not just a body. The edited text
  // therefore goes out as it stands, with its first word changed and no header built from
  // properties.
  EXPECT_EQ(Alter(legacy),
            Go({"ALTER PROCEDURE dbo.legacy @p AS int = 5, @q varchar(10) = 'x' AS SELECT @q, @p"}));
  EXPECT_EQ(Classified(Alter(legacy)), QStringList{"Alter"});
  // A change only a rebuilt header could carry is refused, never written from empty properties.
  legacy->SetRecompile(true);
  EXPECT_THROW(Alter(legacy), Exception);
  // Taking the option back removes the first obstacle, so the exception expected below can come
  // from the changed default alone.
  legacy->SetRecompile(false);
  legacy->GetParameter(1)->SetDefaultText(QStringLiteral("'y'"));
  EXPECT_THROW(Alter(legacy), Exception);
}

TEST_F(MsRoutines, EncryptedRoutinesAreNeverAlteredToThePlaceholder) {
  std::vector<TMsProcedure*> procedures = LoadProcedures();
  TMsProcedure* secret = procedures[3];
  EXPECT_EQ(Definition(secret), Go({"/* The body is encrypted and cannot be shown */"}));
  secret->SetRecompile(true);
  // An option can be changed only by sending the whole procedure again, and its body is not known
  // here. Throwing keeps the placeholder comment from being written as the new body.
  EXPECT_THROW(Alter(secret), Exception);
  // A new body may replace it.
  secret->SetSource(QStringLiteral("SELECT @id"));
  // The recompile option set above is still pending, so it appears together with ENCRYPTION. The
  // parameter comes from the catalog, which lists it even though the text is hidden.
  EXPECT_EQ(Alter(secret),
            Go({"ALTER PROCEDURE [dbo].[secret]\r\n@id int\r\nWITH RECOMPILE, ENCRYPTION\r\nAS\r\n"
                "SELECT @id"}));
}

TEST_F(MsRoutines, AlterScripts) {
  std::vector<TMsProcedure*> procedures = LoadProcedures();
  TMsProcedure* open = procedures[2];
  // An option: one ALTER with the whole header.
  open->SetRecompile(true);
  const QString alter = Alter(open);
  EXPECT_EQ(
      alter,
      Go({"ALTER PROCEDURE [dbo].[open orders]\r\n@since datetime = NULL\r\nWITH RECOMPILE\r\nFOR "
          "REPLICATION\r\nAS\r\nSELECT id FROM dbo.orders WHERE @since IS NULL OR created >= @since;"}));
  EXPECT_EQ(Classified(alter), QStringList{"Alter"});
  // Clears the record of the change but not the property itself. The next script is therefore
  // caused by the new parameter alone and still has to carry WITH RECOMPILE.
  open->ClearChanges();
  // The parameter list alone.
  AddParameter(open, QStringLiteral("@limit"), QStringLiteral("int"), false, QStringLiteral("100"));
  // The procedure must be sent once, with the new parameter inside its header, and not a second
  // time for the list.
  EXPECT_EQ(Alter(open).count(QStringLiteral("ALTER PROCEDURE")), 1);
  EXPECT_TRUE(
      Alter(open).contains(QStringLiteral("@since datetime = NULL, \r\n@limit int = 100\r\nWITH RECOMPILE")));
}

TEST_F(MsRoutines, RunBatches) {
  std::vector<TMsProcedure*> procedures = LoadProcedures();
  // Its second parameter is called @RetStatus, the name the batch normally gives its own variable
  // for the status. The batch has to take another name, @RetStatusX, so the two cannot be
  // confused.
  TMsProcedure* load = procedures[1];
  TMsProcedure* archive = procedures[4];
  // A parameter named @RetStatus; a table-valued parameter and a default without a value: DEFAULT.
  EXPECT_EQ(Run(load),
            "DECLARE @RetStatusX int\r\nEXEC @RetStatusX = [dbo].[load_orders] DEFAULT, DEFAULT\r\n "
            "SELECT Velmora_Internal_Return_Status = @RetStatusX");
  // Parameters 0 and 2 get values and 1 does not, so @folder is passed as DEFAULT. The output
  // parameter @moved is declared, set to NULL, passed with OUT, and returned as a column of the
  // final select. That select yields the status row which ReturnStatusRowBecomesMessages reads.
  archive->GetParameter(0)->Value = QStringLiteral("2020-01-01");
  archive->GetParameter(2)->Value = 5;
  EXPECT_EQ(
      Run(archive),
      "DECLARE @RetStatus int\r\nDECLARE @moved int\r\nSET @moved = NULL\r\nEXEC @RetStatus = "
      "[dbo].[usp_archive] '2020-01-01', DEFAULT, 5, @moved OUT\r\n SELECT Velmora_Internal_Return_Status = "
      "@RetStatus,[moved] = @moved");
  // Values are literals: quotes doubled, numbers checked.
  archive->GetParameter(1)->Value = QStringLiteral("C:\\it's");
  archive->GetParameter(2)->Value = QStringLiteral("5; DROP TABLE t");
  // The value of an int parameter is written into the batch without quotes, so a text that is no
  // number has to stop the run.
  EXPECT_THROW(Run(archive), Exception);
  archive->GetParameter(2)->Value = QStringLiteral("-2.5e1");
  // A sign, a fraction and an exponent are accepted as a number and written as given. The nvarchar
  // value gets the N prefix and its quote doubled; the datetime is a plain string literal.
  EXPECT_TRUE(Run(archive).contains(QStringLiteral("'2020-01-01', N'C:\\it''s', -2.5e1, @moved OUT")));

  // A procedure with @a set to 5 and the output parameters @b and @c (a cursor).
  auto* p = Make<TMsProcedure>(Schema->GetProcedures(), QStringLiteral("p"));
  AddParameter(p, QStringLiteral("@a"), QStringLiteral("int"))->Value = 5;
  AddParameter(p, QStringLiteral("@b"), QStringLiteral("int"), true);
  AddParameter(p, QStringLiteral("@c"), QStringLiteral("cursor"), true);
  // The cursor is declared and passed with OUT like @b, but it gets no SET to NULL and is missing
  // from the final select, since a cursor variable cannot be a column there.
  EXPECT_EQ(Run(p),
            "DECLARE @RetStatus int\r\nDECLARE @b int\r\nDECLARE @c cursor\r\nSET @b = NULL\r\nEXEC "
            "@RetStatus = [dbo].[p] 5, @b OUT, @c OUT\r\n SELECT Velmora_Internal_Return_Status = "
            "@RetStatus,[b] = @b");
  // A function over a character value: SELECT [dbo].[f] ('O''Brien').
  auto* f = Make<TMsFunction>(Schema->GetFunctions(), QStringLiteral("f"));
  AddParameter(f, QStringLiteral("@name"), QStringLiteral("varchar"))->Value = QStringLiteral("O'Brien");
  // The scalar call stands directly in the select list, and a varchar value has no N prefix.
  EXPECT_EQ(Run(f), "SELECT [dbo].[f] ('O''Brien')");
  // A name that is no variable name cannot reach the batch.
  AddParameter(p, QStringLiteral("@x y"), QStringLiteral("int"), true);
  // The name of an output parameter becomes a DECLARE in the batch. With a blank in it, DECLARE @x
  // y int would no longer name one variable.
  EXPECT_THROW(Run(p), Exception);
}

TEST_F(MsRoutines, FunctionsOfTheCatalog) {
  std::vector<TMsFunction*> functions = LoadFunctions();
  ASSERT_EQ(functions.size(), 3u);
  TMsFunction* greeting = functions[0];
  TMsFunction* since = functions[1];
  TMsFunction* top = functions[2];
  // The three fixture functions cover the catalog types the query asks for: FN is scalar, IF
  // inline and TF a table function with its own column list.
  EXPECT_EQ(greeting->GetKind(), TMsBaseFunction::fkScalar);
  EXPECT_TRUE(greeting->GetSchemaBinding());
  EXPECT_EQ(since->GetKind(), TMsBaseFunction::fkInline);
  EXPECT_EQ(top->GetKind(), TMsBaseFunction::fkTable);
  // No column of the functions query holds this name, so it has to come from the RETURNS part of
  // the header.
  EXPECT_EQ(top->GetReturnVariable(), "@result");
  ASSERT_NE(top->GetColumns(), nullptr);
  EXPECT_EQ(top->GetColumns()->GetCount(), 2);
  EXPECT_EQ(greeting->GetColumns(), nullptr);
  EXPECT_EQ(top->GetParameter(0)->GetDefaultText(), "5");

  greeting->GetParameter(0)->Value = QStringLiteral("O'Brien");
  EXPECT_EQ(Run(greeting), "SELECT [dbo].[greeting] ('O''Brien')");
  since->GetParameter(0)->Value = QStringLiteral("2020-01-01");
  // Functions that return rows are read with SELECT * FROM, while the scalar one above is selected
  // as a value.
  EXPECT_EQ(Run(since), "SELECT * FROM [dbo].[orders_since] ('2020-01-01')");
  // No value was set, and the function gets NULL although its parameter has the default 5.
  // Procedures differ: there a missing value is written as DEFAULT.
  EXPECT_EQ(Run(top), "SELECT * FROM [dbo].[top_orders] (NULL)");

  // A body change is one ALTER with the whole header.
  QString body;
  greeting->GetSource(body);
  greeting->SetSource(body.replace(QStringLiteral("'Hello '"), QStringLiteral("'Hi '")));
  const QString alter = Alter(greeting);
  EXPECT_EQ(
      alter,
      Go({"ALTER FUNCTION [dbo].[greeting] (\r\n  @name varchar(50)\r\n)\r\nRETURNS varchar(60)\r\nWITH "
          "SCHEMABINDING\r\nAS\r\nBEGIN\r\n  RETURN 'Hi ' + @name\r\nEND"}));
  EXPECT_EQ(Classified(alter), QStringList{"Alter"});
  // Only one key column.
  auto* id = dynamic_cast<TMsFunctionField*>(top->GetColumns()->GetMetaItem(0));
  auto* total = dynamic_cast<TMsFunctionField*>(top->GetColumns()->GetMetaItem(1));
  ASSERT_NE(id, nullptr);
  EXPECT_TRUE(id->IsPrimaryKey());
  // The column that holds the key may keep it, but while it does the other column cannot take it.
  EXPECT_TRUE(id->CanBePrimaryKey());
  EXPECT_FALSE(total->CanBePrimaryKey());
  // A result column has no statement of its own; its text appears inside the function's RETURNS
  // TABLE.
  EXPECT_EQ(Definition(total), "");
  // A dropped result column sends nothing of its own; the function's ALTER leaves it out.
  bool done = false;
  total->Drop(false, done);
  EXPECT_TRUE(done);
  // Drop reports success without a statement of its own. With the column marked as deleted, the
  // rebuilt table lists id alone.
  total->MarkDeleted(0);
  EXPECT_TRUE(Alter(top).contains(QStringLiteral("RETURNS @result TABLE (\r\n  id int PRIMARY KEY\r\n)")))
      << Alter(top).toStdString();
}

TEST_F(MsRoutines, NewFunctions) {
  auto* function = Make<TMsFunction>(Schema->GetFunctions(), QStringLiteral("f"));
  // The kind comes first because the column list depends on it: a table function has one, and the
  // change to scalar further down takes it away again.
  function->SetKind(TMsBaseFunction::fkTable);
  ASSERT_NE(function->GetColumns(), nullptr);
  function->InitNewBody();
  QString body;
  function->GetSource(body);
  EXPECT_EQ(body, "BEGIN\r\n  |RETURN;\r\nEND");
  // The template body contains a | character, so a plain body is set before the definition is
  // compared.
  function->SetSource(QStringLiteral("BEGIN\r\n  RETURN;\r\nEND"));
  // With no columns and no return variable set, the script fills in @return_variable and a field1
  // line, so the statement is complete and marks what has to be replaced.
  EXPECT_EQ(Definition(function),
            Go({"CREATE FUNCTION [dbo].[f] (\r\n)\r\nRETURNS @return_variable TABLE (\r\n  field1 "
                "int /* Change to real table definition */\r\n)\r\nAS\r\nBEGIN\r\n  RETURN;\r\nEND"}));
  function->SetKind(TMsBaseFunction::fkScalar);
  EXPECT_EQ(function->GetColumns(), nullptr);
  function->InitNewBody();
  function->GetSource(body);
  EXPECT_EQ(body, "BEGIN\r\n  RETURN 1| /* Change to real argument */\r\nEND");
  function->SetKind(TMsBaseFunction::fkInline);
  function->InitNewBody();
  function->GetSource(body);
  EXPECT_EQ(body, "SELECT |col = 1 /* Change to real SELECT statement */");
  // A new encrypted function is created with its body and the option.
  function->SetEncrypted(true);
  // The source of an inline function is the bare select. The definition below puts RETURN in front
  // of it.
  function->SetSource(QStringLiteral("SELECT 1 AS one"));
  AddParameter(function, QStringLiteral("@p"), QStringLiteral("varchar"), false, QStringLiteral("'C:\\'"))
      ->SetSize(5);
  EXPECT_EQ(Definition(function),
            Go({"CREATE FUNCTION [dbo].[f] (\r\n  @p varchar(5) = 'C:\\'\r\n)\r\nRETURNS "
                "TABLE\r\nWITH ENCRYPTION\r\nAS\r\n  RETURN SELECT 1 AS one"}));
}

TEST_F(MsRoutines, ProcedureGroupsBefore2005) {
  Db->GetHost()->SetServerVersion(PackServerVersion(8, 0, 0, 0));
  auto* second = Make<TMsProcedure>(Schema->GetProcedures(), QStringLiteral("p;2"));
  // The number is kept next to a name that already ends in ;2. The display name has to bracket the
  // p alone and leave ;2 outside, because [p;2] would be a different procedure.
  second->SetNumber(2);
  second->SetNew(false);
  EXPECT_EQ(second->GetDisplayName(1), "[dbo].[p];2");
  QString drop;
  second->GetDropScript(drop, false);
  // T-SQL drops a procedure group as a whole and has no statement for a single member, so the
  // script stays empty. The ungrouped procedure q below gets an ordinary DROP.
  EXPECT_EQ(drop, "");
  EXPECT_FALSE(second->CanRename());
  EXPECT_TRUE(second->IsNumberShown());
  auto* first = Make<TMsProcedure>(Schema->GetProcedures(), QStringLiteral("q"));
  first->SetNew(false);
  first->GetDropScript(drop, false);
  EXPECT_EQ(Classified(drop), QStringList{"Drop"});
  EXPECT_TRUE(first->CanRename());
}

TEST_F(MsRoutines, ExtendedProcedures) {
  // Extended procedures live in master; one made under dbo here.
  TOwned<TMsExtProcedure> owned(static_cast<TMsExtProcedure*>(TMsExtProcedure::ClassRef()->Create(Schema)));
  TMsExtProcedure* xp = owned.get();
  xp->SetObjectName(QStringLiteral("xp_it's"));
  xp->SetLibName(QStringLiteral("xp_it's.dll"));
  QString text;
  xp->GetDefinition(text);
  // The bracketed name travels inside a string literal, so the quote in xp_it's is doubled there,
  // as in the library name.
  EXPECT_EQ(text, Go({"EXEC sp_addextendedproc '[dbo].[xp_it''s]', 'xp_it''s.dll'"}));
  xp->GetDropScript(text, false);
  EXPECT_EQ(text, Go({"EXEC sp_dropextendedproc '[dbo].[xp_it''s]'"}));
  // The registration is made by one system procedure and removed by another, so a change means
  // removing it and adding it again.
  EXPECT_TRUE(xp->NeedsRecreate());
}

TEST_F(MsRoutines, ClrNames) {
  // The class part always bracketed (it may hold dots), the method as the catalog gives it.
  auto* function = Make<TMsFunction>(Schema->GetFunctions(), QStringLiteral("f"));
  TCLRObjectProperties method(function);
  method.SetAssemblyName(QStringLiteral("A"));
  method.SetClassName(QStringLiteral("N.C"));
  method.SetMethodName(QStringLiteral("M"));
  // The method M is a plain identifier and stays unbracketed. The class is one name that contains
  // a dot, so N.C must not become two parts.
  EXPECT_EQ(method.GetExternalNameClause(), "EXTERNAL NAME [A].[N.C].M");
  TSimpleCLRObjectProperties type(function);
  type.SetAssemblyName(QStringLiteral("A"));
  type.SetClassName(QStringLiteral("N.T"));
  EXPECT_EQ(type.GetExternalNameClause(), "EXTERNAL NAME [A].[N.T]");
  // Names that would end the clause stay one name each.
  method.SetAssemblyName(QStringLiteral("Sales.Clr"));
  method.SetClassName(QStringLiteral("a]b"));
  method.SetMethodName(QStringLiteral("Run Me"));
  // The dot in the assembly name and the blank in the method name call for brackets, and the ]
  // inside the class is doubled to keep it from closing them early.
  EXPECT_EQ(method.GetExternalNameClause(), "EXTERNAL NAME [Sales.Clr].[a]]b].[Run Me]");
  method.SetMethodName(QString());
  // The clause for a method needs all three parts, so an empty method name is refused rather than
  // written as a shorter clause.
  EXPECT_THROW(method.GetExternalNameClause(), Exception);

  // From the catalog: a CLR function's method and a CLR type's class.
  TRecordedServer server({sMsDefaultDriver});
  const QString moduleQuery = QStringLiteral(
      "SELECT a.name AS assembly_name, am.assembly_class, am.assembly_method FROM sys.assembly_modules am "
      "LEFT "
      "OUTER JOIN sys.assemblies a ON (a.assembly_id = am.assembly_id) WHERE am.object_id = 1141579105");
  // No column of this query is computed, so the rows can come straight from the fixture file. The
  // object id stands in both texts and has to be changed in both.
  server.On(moduleQuery)
      .ReturnsFixture(
          QStringLiteral(
              "SELECT a.name AS assembly_name, am.assembly_class AS assembly_class, am.assembly_method AS "
              "assembly_method FROM assembly_modules am JOIN assemblies a ON a.assembly_id = am.assembly_id "
              "WHERE am.object_id = 1141579105"),
          QStringLiteral("mssql/routines.sql"));
  const QString typeQuery = QStringLiteral(
      "SELECT a.name AS assembly_name, t.assembly_class FROM sys.assembly_types t INNER JOIN sys.assemblies "
      "a ON "
      "(a.assembly_id = t.assembly_id) WHERE t.user_type_id = 258");
  server.On(typeQuery).ReturnsFixture(
      QStringLiteral(
          "SELECT a.name AS assembly_name, t.assembly_class AS assembly_class FROM assembly_types t "
          "JOIN assemblies a ON a.assembly_id = t.assembly_id WHERE t.user_type_id = 258"),
      QStringLiteral("mssql/routines.sql"));
  TOwned<TMsConnection> connection = ConnectMs(server);
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL(moduleQuery);
  query->Open();
  // The dataset stands on its first row after Open, so no Next is needed. The three names loaded
  // here replace those set by hand above, including the empty method name.
  method.Load(query.get(), rfRows);
  query->Close();
  query->SetSQL(typeQuery);
  query->Open();
  type.Load(query.get(), rfRows);
  query->Close();
  connection->Disconnect();
  EXPECT_EQ(method.GetExternalNameClause(), "EXTERNAL NAME [Sales.Clr].[Sales.Text.Functions].Reverse");
  EXPECT_EQ(type.GetExternalNameClause(), "EXTERNAL NAME [Sales.Clr].[Sales.Geometry.Point]");
}

TEST_F(MsRoutines, RebuiltTextsReadBack) {
  // What a save writes is what the next load reads: the same body, options and header.
  std::vector<TMsProcedure*> procedures = LoadProcedures();
  std::vector<TMsFunction*> functions = LoadFunctions();
  const QString query = QStringLiteral(
      "SELECT o.object_id AS oid, o.[name] AS name, o.type, m.definition, m.is_recompiled, "
      "m.execute_as_principal_id, me.is_schema_bound, 'varchar' AS typename, 60 AS length FROM sys.objects "
      "o");
  // Sends an object once round: its definition becomes the text of a new catalog row, and that row
  // is loaded into a second object in the same list. Options that live in catalog columns, such as
  // EXECUTE AS and schema binding, are set in the row by routine name, because the text alone does
  // not fill those columns.
  const auto reload = [&](TMetaCustomProcedure* original, const char* type, TMetaObjectList* list) {
    QString definition = Definition(original);
    // GO separates batches and is not part of the text a server stores. Left on, it would be read
    // as the end of the body and the comparison would fail.
    definition.chop(QStringLiteral("\r\nGO").size());
    TRecordedServer server({sMsDefaultDriver});
    server.On(query).Returns(
        {RecordedColumn(QStringLiteral("oid"), QStringLiteral("int"), false),
         RecordedColumn(QStringLiteral("name"), QStringLiteral("nvarchar(128)"), false),
         RecordedColumn(QStringLiteral("type"), QStringLiteral("char(2)")),
         RecordedColumn(QStringLiteral("definition"), QStringLiteral("ntext")),
         RecordedColumn(QStringLiteral("is_recompiled"), QStringLiteral("bit")),
         RecordedColumn(QStringLiteral("execute_as_principal_id"), QStringLiteral("int")),
         RecordedColumn(QStringLiteral("is_schema_bound"), QStringLiteral("bit")),
         RecordedColumn(QStringLiteral("typename"), QStringLiteral("nvarchar(128)")),
         RecordedColumn(QStringLiteral("length"), QStringLiteral("int"))},
        {{original->GetOID(), original->GetName(), QString::fromLatin1(type), definition,
          qint64(original->GetObjectName() == QLatin1String("usp_archive")),
          original->GetObjectName() == QLatin1String("usp_archive") ||
                  original->GetObjectName() == QLatin1String("top_orders")
              ? QVariant(-2)
              : QVariant(),
          qint64(original->GetObjectName() == QLatin1String("greeting")), "varchar", 60}});
    // The common base type is loaded because the lambda serves procedures and functions alike; the
    // callers cast to the type they expect. The answer has one row, so the first object is the
    // wanted one.
    return Load<TMetaCustomProcedure>(server, list, query).front();
  };
  for (TMsProcedure* procedure : procedures) {
    // A refused head has no separate body to compare, and an encrypted procedure has nothing but
    // the placeholder. That leaves load_orders, open orders and usp_archive.
    if (!procedure->GetRoutineText().HeadRead || procedure->GetEncrypted()) continue;
    SCOPED_TRACE(procedure->GetName().toStdString());
    auto* again = dynamic_cast<TMsProcedure*>(reload(procedure, "P ", Schema->GetProcedures()));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->GetRoutineText().HeadRead);
    QString before, after;
    procedure->GetSource(before);
    again->GetSource(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(again->GetWithClause(), procedure->GetWithClause());
    EXPECT_EQ(again->GetForReplicationClause(), procedure->GetForReplicationClause());
  }
  // The types follow the functions in name order: greeting is scalar, orders_since inline,
  // top_orders a table function.
  const char* types[] = {"FN", "IF", "TF"};
  for (size_t i = 0; i < functions.size(); ++i) {
    SCOPED_TRACE(functions[i]->GetName().toStdString());
    auto* again = dynamic_cast<TMsFunction*>(reload(functions[i], types[i], Schema->GetFunctions()));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->GetRoutineText().HeadRead);
    QString before, after;
    functions[i]->GetSource(before);
    again->GetSource(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(again->GetReturnVariable(), functions[i]->GetReturnVariable());
    EXPECT_EQ(again->GetWithOptions(), functions[i]->GetWithOptions());
  }
}

TEST_F(MsRoutines, TextOfA2000ProcedureGroupMember) {
  Db->GetHost()->SetServerVersion(PackServerVersion(8, 0, 0, 0));
  // The list row of 2000: sysobjects with the group number of syscomments ("number" smallint,
  // "encrypted" bit), the first two syscomments text rows ("text" nvarchar(4000) NULL) and whether
  // a third one follows.
  const QString query = QStringLiteral(
      "SELECT o.id AS oid, (CASE WHEN ce.number > 1 THEN o.name + ';' + CAST(ce.number AS varchar(5)) ELSE "
      "o.name END) AS name, o.status, ce.number, ce.encrypted, c1.text, c2.text AS text2, CASE WHEN c3.text "
      "IS "
      "NOT NULL THEN 1 ELSE 0 END AS TextNotCompleted FROM sysobjects o");
  // Shared by both scripts below. The row values are given by position, so they have to keep this
  // order, with the two text pieces in front of TextNotCompleted.
  const std::vector<TRecordedColumn> columns = {
      RecordedColumn(QStringLiteral("oid"), QStringLiteral("int"), false),
      RecordedColumn(QStringLiteral("name"), QStringLiteral("nvarchar(134)"), false),
      RecordedColumn(QStringLiteral("status"), QStringLiteral("int"), false),
      RecordedColumn(QStringLiteral("number"), QStringLiteral("smallint")),
      RecordedColumn(QStringLiteral("encrypted"), QStringLiteral("bit"), false),
      RecordedColumn(QStringLiteral("text"), QStringLiteral("nvarchar(4000)")),
      RecordedColumn(QStringLiteral("text2"), QStringLiteral("nvarchar(4000)")),
      RecordedColumn(QStringLiteral("TextNotCompleted"), QStringLiteral("int"), false)};
  {
    // The block ends this server and its connection before the second server registers the same
    // driver name.
    TRecordedServer server({sMsDefaultDriver});
    // The text is cut between the two rows in the middle of a word, as syscomments cuts it.
    server.On(query).Returns(columns,
                             {{2073058421, "p;2", 1610612736, 2, 0,
                               "CREATE PROCEDURE p;2 @a int = 1 WITH RECOMPILE AS SEL", "ECT @a", 0}});
    auto* member = Load<TMsProcedure>(server, Schema->GetProcedures(), query).front();
    // The catalog's parameter (syscolumns of the group's number), its default from the header.
    AddParameter(member, QStringLiteral("@a"), QStringLiteral("int"))->SetNew(false);
    EXPECT_TRUE(dynamic_cast<TMsParameters*>(member->GetParameterList())->CompleteFromHeader());
    // The ;2 in the name and the separate number column belong together, and the expected script
    // below has the number behind the bracketed name. The blank in front of its SELECT is the one
    // that followed AS in the stored text, kept as in BodySplit.
    EXPECT_EQ(member->GetNumber(), 2);
    EXPECT_TRUE(member->GetRecompile());
    EXPECT_TRUE(member->GetRoutineText().HeadRead);
    EXPECT_EQ(Definition(member),
              Go({"CREATE PROCEDURE [dbo].[p];2\r\n@a int = 1\r\nWITH RECOMPILE\r\nAS\r\n SELECT @a"}));
  }
  // A text that goes on beyond the two rows is read whole, or not at all: never saved back cut.
  TRecordedServer server({sMsDefaultDriver});
  // The last value, 1, says that more text follows, although the first piece looks like a complete
  // statement. No answer for the remaining rows is scripted, so the full text cannot be had.
  server.On(query).Returns(columns,
                           {{2089058478, "q", 1610612736, 1, 0, "CREATE PROCEDURE q AS SELECT 1", "", 1}});
  TOwned<TMsConnection> connection = ConnectMs(server);
  TOwned<TEngQuery> q = connection->CreateQuery();
  q->SetSQL(query);
  q->Open();
  // The object is made here by hand instead of through Load, so that the exception can be pinned
  // to the LoadFromQuery call itself.
  auto* cut = dynamic_cast<TMsProcedure*>(static_cast<TVGObject*>(Schema->GetProcedures()->AddNew()));
  EXPECT_THROW(cut->LoadFromQuery(q.get(), rfRows), Exception);
}

TEST_F(MsRoutines, ExtendedPropertiesFollowTheCreate) {
  auto* p = Make<TMsProcedure>(Schema->GetProcedures(), QStringLiteral("p"));
  p->SetSource(QStringLiteral("SELECT @a"));
  TMsParameter* a = AddParameter(p, QStringLiteral("@a"), QStringLiteral("int"));
  // Works for the procedure and for its parameter alike, since both offer their properties through
  // the same container type.
  const auto add = [](TExtendedPropertiesContainer* container, const char* name, const char* value) {
    auto* property = dynamic_cast<TMsExtendedProperty*>(
        static_cast<TVGObject*>(container->GetExtendedProperties()->AddNew()));
    ASSERT_NE(property, nullptr);
    property->SetObjectName(QLatin1String(name));
    property->SetValue(QLatin1String(value));
  };
  // The container determines the path in the script. For the procedure it ends at N'PROCEDURE',
  // N'p'; the parameter's property has the further level N'PARAMETER', N'@a'.
  add(p->GetExtendedPropertiesContainer(), "owner", "it's sales");
  add(a->GetExtendedPropertiesContainer(), "unit", "pcs");
  // The CREATE has to come first, because sp_addextendedproperty can describe only an object that
  // exists. The procedure's own property then precedes that of its parameter.
  const QString script = Definition(p);
  EXPECT_EQ(script.toStdString(),
            "CREATE PROCEDURE [dbo].[p]\r\n@a int\r\nAS\r\nSELECT @a\r\nGO\r\n\r\n"
            "EXEC sp_addextendedproperty\r\n  N'owner', N'it''s sales',\r\n  N'SCHEMA', N'dbo',\r\n  "
            "N'PROCEDURE', N'p'\r\nGO\r\n\r\n"
            "EXEC sp_addextendedproperty\r\n  N'unit', N'pcs',\r\n  N'SCHEMA', N'dbo',\r\n  N'PROCEDURE', "
            "N'p',\r\n  N'PARAMETER', N'@a'\r\nGO");
  EXPECT_EQ(Classified(script), QStringList({"Create", "Exec", "Exec"}));
}
