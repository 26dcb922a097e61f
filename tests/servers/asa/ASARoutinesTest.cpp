// SQL Anywhere procedures and functions, publications and their articles, and the foreign-key
// triggers of a table, loaded by the module's own queries from the recorded catalog
// tests/fixtures/asa/catalog.sql (a SQL Anywhere 12 server); the statements written for routines,
// split at GO and classified; and the routines' statements built by hand.
//
// Each catalog answer is a SQLite SELECT over the fixture that returns the rows the server returns
// for the module's statement, by the same conditions.

#include "ASADisplayProperties.h"
#include "ASAEvents.h"
#include "ASAFixture.h"
#include "ASAPublications.h"
#include "ASAQueryManager.h"
#include "ASARecorded.h"
#include "ASARemoteServers.h"
#include "ASARoutines.h"
#include "ASATriggers.h"
#include "ASAUsers.h"
#include "MetaDataType.h"
#include "QStringPrinter.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A scripted server takes the module's catalog statements, picks names and variants out of their
// text and answers them with rows selected from a SQLite fixture. Tests using it create the
// recorded server, script it, connect and then refresh lists, so that objects are filled by the
// same statements a real server would get. The resulting objects are checked by the SQL they
// write, by their change scripts and by what they allow. Other tests build objects by hand or ask
// classes directly, and need no server. The helpers share the fixture name and the column names
// the module expects, so a changed module statement may also need a changed pattern or SELECT
// here.
const QString kFixture = QStringLiteral("asa/catalog.sql");

// The value compared with "=" to the column in the statement, its doubled quotes made single.
QString NameIn(const QString& sql, const char* column) {
  // The column name is escaped so that its dot matches only a dot. The group takes any run of
  // non-quote characters or doubled quotes, so in PBL.publication_name = 'O''Brien pub' it does
  // not stop inside the name: it captures O''Brien pub, returned as O'Brien pub. The first
  // comparison in the statement is the one read.
  const QRegularExpressionMatch match =
      QRegularExpression(QRegularExpression::escape(QString::fromLatin1(column)) + QStringLiteral(" = '((?:[^']|'')*)'"))
          .match(sql);
  // A statement without such a comparison gives a null string, and one that compares with '' gives
  // an empty string. AndEqual treats both as no condition.
  return match.hasMatch() ? match.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")) : QString();
}

// The reverse of NameIn: quotes are doubled again, so O'Brien pub goes into the SQLite text as
// 'O''Brien pub'.
QString Literal(const QString& text) {
  return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// " AND column = 'value'" for the value the statement compares the module's column with.
QString AndEqual(const QString& sql, const char* moduleColumn, const QString& fixtureColumn) {
  // One handler can serve both the statement that lists all objects and the one that asks for a
  // single name: without a name there is no condition and the fixture returns the whole list.
  const QString value = NameIn(sql, moduleColumn);
  // Both values go through one arg call, which fills the places in a single pass, so a percent
  // sign and digit inside a name would not be taken for another place.
  return value.isEmpty() ? QString() : QStringLiteral(" AND %1 = %2").arg(fixtureColumn, Literal(value));
}

// Wraps one result set as the complete answer to a statement. The result is taken by value and
// moved, so the caller keeps its own copy unless it gives it up.
TRecordedAnswer Answer(TRecordedResult result) {
  TRecordedAnswer answer;
  answer.Results.push_back(std::move(result));
  return answer;
}

// ISNULL(<body>, <fallback>): the column "body" takes the fallback column's value where it is NULL,
// and the fallback column (named "body_fallback" in the SELECT) leaves the result.
void BodyOrFallback(TRecordedResult& result) {
  // The columns are found by name, since their positions differ between the SELECTs; -1 stands for
  // not found.
  int body = -1, fallback = -1;
  for (size_t i = 0; i < result.Columns.size(); ++i) {
    if (result.Columns[i].Name == QLatin1String("body")) body = int(i);
    if (result.Columns[i].Name == QLatin1String("body_fallback")) fallback = int(i);
  }
  // Results lacking either column, such as the user list or a routine list without bodies, pass
  // through unchanged.
  if (body < 0 || fallback < 0) return;
  // The merged column is described as long varchar whichever of the two source columns supplies
  // the values.
  result.Columns[size_t(body)] = RecordedColumn(QStringLiteral("body"), "long varchar");
  for (auto& row : result.Rows) {
    // The fallback value has to be copied before the erase, which shifts the later cells of the
    // row and would make both indexes wrong.
    if (row[size_t(body)].isNull()) row[size_t(body)] = row[size_t(fallback)];
    row.erase(row.begin() + fallback);
  }
  // The column description goes after all rows are done, at the same index as the erased cells, so
  // descriptions and cells stay aligned.
  result.Columns.erase(result.Columns.begin() + fallback);
}

// The query's rows, the system flag column (a creator or user number here) made 0: the objects
// asked for belong to DBA and O'Brien.
TRecordedAnswer Rows(const QString& sqlite) {
  // The SELECT runs against the fixture each time a statement is answered. Its result is then
  // adjusted in two steps: first the body columns are merged, then the system flag is replaced,
  // with the column indexes taken afresh after the merge.
  TRecordedResult result = TRecordedFixture::Get(kFixture).Select(sqlite);
  BodyOrFallback(result);
  for (size_t i = 0; i < result.Columns.size(); ++i) {
    if (result.Columns[i].Name != QLatin1String("is_system_object")) continue;
    // The SELECTs put a creator or user number under this name, so the description is replaced
    // together with the cells and the flag arrives as an integer column.
    result.Columns[i] = RecordedColumn(QStringLiteral("is_system_object"), "integer");
    for (auto& row : result.Rows) row[i] = QVariant(qint64(0));
  }
  return Answer(result);
}

// The data-type columns of a parameter: ISNULL(UDT.type_name, SYSTP.domain_name) is the built-in
// name, since no parameter of the fixture has a user type.
const char* const kDataTypeColumns =
    "SYSTP.domain_name AS data_type_name, SYSTP.domain_name AS base_data_type_name, PRM.width AS column_width, "
    "PRM.scale AS column_scale";
// An inner join on PRM.domain_id, so it has to follow the place where PRM is joined, and it drops
// rows that have no PRM row. That is why the routine answer adds it only for functions, whose
// return-value row is present.
const char* const kDataTypeJoins = " JOIN SYSDOMAIN SYSTP ON SYSTP.domain_id = PRM.domain_id";

// ScriptServer supplies the answers for the steps after connecting; the patterns added here cover
// the catalog statements. Each handler builds its SELECT from the text it receives, so the filters
// the module writes decide which rows come back.
void ScriptRoutineCatalog(TRecordedServer& server) {
  ScriptServer(server);
  server.OnMatch(QStringLiteral("SELECT USR\\.user_name AS name, USR\\.object_id AS oid, .* FROM SYS\\.SYSUSER USR .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // The aliases are the names the module reads its columns by. user_id serves as the flag
        // column and is turned into 0 by Rows.
        return Rows(QStringLiteral("SELECT user_name AS name, object_id AS oid, user_id AS is_system_object FROM SYSUSER "
                                   "WHERE user_id NOT IN (0, 3, 4)%1 ORDER BY user_name")
                        .arg(AndEqual(sql, "USR.user_name", QStringLiteral("user_name"))));
      });
  // Procedures and functions: a function has a return-value row (parm_type 4).
  server.OnMatch(QStringLiteral("SELECT PRC\\.object_id AS oid, .* FROM SYS\\.SYSPROCEDURE PRC .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // The module's own condition tells the two kinds apart: a function statement requires the
        // return-value row, a procedure statement requires that it is missing.
        const bool function = sql.contains(QLatin1String("PRM.parm_id IS NOT NULL"));
        // A body column marks the statement that loads a routine in detail, as opposed to the one
        // that fills a list.
        const bool detail = sql.contains(QLatin1String(" AS body"));
        // The schema is the container here, so the user's name and object id appear as contname
        // and contoid, and the user name once more as owner.
        QString items = QStringLiteral(
            "PRC.object_id AS oid, USR.object_id AS contoid, PRC.proc_name AS name, USR.user_name AS contname, "
            "USR.user_name AS owner, CMT.remarks AS description, PRC.creator AS is_system_object, OBJ.status AS status");
        QString joins;
        if (detail) items += QStringLiteral(", PRC.source AS body, PRC.proc_defn AS body_fallback");
        // The type columns of a function describe its return value, because PRM is limited to
        // parm_type 4 in this SELECT.
        if (detail && function) {
          items += QStringLiteral(", ") + QLatin1String(kDataTypeColumns);
          joins = QLatin1String(kDataTypeJoins);
        }
        // The parm_type condition belongs in the ON part of the LEFT JOIN: a procedure then keeps
        // its row with PRM all NULL and passes IS NULL. In the WHERE part it would remove every
        // procedure. The third place becomes NOT for functions and empty for procedures, giving IS
        // NOT NULL or IS NULL. Both name filters are optional.
        return Rows(QStringLiteral("SELECT %1 FROM SYSPROCEDURE PRC LEFT JOIN SYSREMARK CMT ON PRC.object_id = "
                                   "CMT.object_id JOIN SYSUSER USR ON USR.user_id = PRC.creator JOIN SYSOBJECT OBJ "
                                   "ON OBJ.object_id = PRC.object_id LEFT JOIN SYSPROCPARM PRM ON PRM.proc_id = "
                                   "PRC.proc_id AND PRM.parm_type = 4%2 WHERE PRM.parm_id IS %3 NULL%4%5 ORDER BY "
                                   "PRC.proc_name")
                        .arg(items, joins, function ? QStringLiteral("NOT") : QString(),
                             AndEqual(sql, "USR.user_name", QStringLiteral("USR.user_name")),
                             AndEqual(sql, "PRC.proc_name", QStringLiteral("PRC.proc_name"))));
      });
  // Parameters (parm_type 0) and result-set columns (1).
  server.OnMatch(QStringLiteral("SELECT PRM\\.parm_name AS name, .* FROM SYS\\.SYSPROCPARM PRM .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // Parameters and result-set columns share one statement shape and differ in the parm_type
        // list. Anything other than IN (1) is answered as parameters.
        const QString kind = sql.contains(QLatin1String("PRM.parm_type IN (1)")) ? QStringLiteral("1")
                                                                                  : QStringLiteral("0");
        // Ordering by parm_id gives the parameters in their declared order, which the expected
        // statements depend on. The container is the routine and its container the schema. The
        // column name default is quoted because it is a keyword in SQLite.
        return Rows(QStringLiteral("SELECT PRM.parm_name AS name, PRC.proc_name AS contname, PRC.object_id AS "
                                   "contoid, USR.user_name AS contcontname, USR.object_id AS contcontoid, %1, "
                                   "PRM.parm_mode_in AS parm_mode_in, PRM.parm_mode_out AS parm_mode_out, PRM.\"default\" AS parm_default FROM "
                                   "SYSPROCPARM PRM%2 JOIN SYSPROCEDURE PRC ON PRC.proc_id = PRM.proc_id JOIN "
                                   "SYSUSER USR ON PRC.creator = USR.user_id WHERE PRM.parm_type = %3%4%5 ORDER BY "
                                   "PRM.parm_id")
                        .arg(QLatin1String(kDataTypeColumns), QLatin1String(kDataTypeJoins), kind,
                             AndEqual(sql, "USR.user_name", QStringLiteral("USR.user_name")),
                             AndEqual(sql, "PRC.proc_name", QStringLiteral("PRC.proc_name"))));
      });
  // WHERE 1 = 1 lets the optional condition be appended with its leading AND, whether or not a
  // name was asked for.
  server.OnMatch(QStringLiteral("SELECT PBL\\.publication_name AS name, .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        return Rows(QStringLiteral("SELECT PBL.publication_name AS name, PBL.object_id AS oid, CMT.remarks AS "
                                   "description, PBL.creator AS is_system_object FROM SYSPUBLICATION PBL LEFT JOIN SYSREMARK "
                                   "CMT ON CMT.object_id = PBL.object_id WHERE 1 = 1%1 ORDER BY PBL.publication_name")
                        .arg(AndEqual(sql, "PBL.publication_name", QStringLiteral("PBL.publication_name"))));
      });
  // An article has the name of its table and the publication as container. This pattern starts
  // with the table name, which keeps it apart from the publication statement above.
  server.OnMatch(QStringLiteral("SELECT TBL\\.table_name AS name, PBL\\.publication_name AS contname, .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        return Rows(QStringLiteral("SELECT TBL.table_name AS name, PBL.publication_name AS contname, PBL.object_id "
                                   "AS contoid, USR.user_name AS table_owner FROM SYSARTICLE ART JOIN "
                                   "SYSPUBLICATION PBL ON PBL.publication_id = ART.publication_id JOIN SYSTAB TBL ON "
                                   "TBL.table_id = ART.table_id JOIN SYSUSER USR ON USR.user_id = TBL.creator WHERE "
                                   "1 = 1%1%2 ORDER BY TBL.table_name")
                        .arg(AndEqual(sql, "PBL.publication_name", QStringLiteral("PBL.publication_name")),
                             AndEqual(sql, "TBL.table_name", QStringLiteral("TBL.table_name"))));
      });
  // The referential-action triggers of the foreign keys that refer to a table, named by their key.
  server.OnMatch(QStringLiteral("SELECT TRG\\.object_id AS oid, IDX\\.index_name AS name, .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // These triggers have no name of their own (trigger_name IS NULL), so the name comes from
        // the key's index. That index is found by key number and table number together, and the
        // table number is the foreign table's, while contname is the table the trigger sits on.
        // trigger_defn is selected twice because Rows removes body_fallback, and the definition
        // must still arrive under its own name.
        return Rows(QStringLiteral(
                        "SELECT TRG.object_id AS oid, IDX.index_name AS name, TBL.table_name AS contname, "
                        "TBL.object_id AS contoid, USR.user_name AS contcontname, USR.object_id AS contcontoid, "
                        "CMT.remarks AS description, TBL.creator AS is_system_object, TRG.source AS body, "
                        "TRG.trigger_defn AS body_fallback, TRG.trigger_defn AS trigger_defn, TRG.event AS trigger_event, "
                        "TRG.trigger_time AS trigger_time, TRG.trigger_order AS trigger_order FROM SYSTRIGGER TRG "
                        "JOIN SYSTAB TBL ON TRG.table_id = TBL.table_id JOIN SYSUSER USR ON TBL.creator = "
                        "USR.user_id LEFT JOIN SYSREMARK CMT ON TRG.object_id = CMT.object_id JOIN SYSIDX IDX ON "
                        "TRG.foreign_key_id = IDX.index_id AND TRG.foreign_table_id = IDX.table_id WHERE "
                        "TRG.trigger_name IS NULL%1%2 ORDER BY TRG.trigger_name")
                        .arg(AndEqual(sql, "TBL.table_name", QStringLiteral("TBL.table_name")),
                             AndEqual(sql, "USR.user_name", QStringLiteral("USR.user_name"))));
      });
}

// Adds the connected side to the base fixture: Connect opens the database against the recorded
// server, and the helpers load objects on demand through the module's own lists. Pointers they
// return belong to the lists, and may be null when something was not found, so tests check them
// first.
class ASARoutinesTest : public ASAFixture {
 public:
  // The recorded server must exist and be scripted before this is called. ASSERT_TRUE requires a
  // function returning void, and a failure leaves this method, not the calling test.
  void Connect() {
    MakeDatabase(0);
    THost* host = Database->GetHost();
    host->GetConnectionOptions()->SetHost(QStringLiteral("db1"));
    host->SetDatabaseName(QStringLiteral("sales"));
    host->SetLogin(QStringLiteral("DBA"));
    host->SetPassword(QStringLiteral("secret"));
    ASSERT_TRUE(Database->Connect());
  }

  // Finds a schema by name, reading the schema list the first time only. Later calls search the
  // list already loaded, so objects and changes made through an earlier pointer stay in place.
  TMetaObject* Schema(const QString& name) {
    TMetaObjectList* schemas = Database->GetNameSpaces();
    if (schemas->GetCount() == 0) schemas->Refresh(rfList, TMetadataFilter());
    return schemas->FindObject(name);
  }

  // Goes from schema DBA to its list for class T, fills that list if it is empty, finds the object
  // and refreshes it. A missing schema, list or name, or an object of another class, gives
  // nullptr. Parameters are refreshed separately by the tests that compare them.
  template <typename T>
  T* Loaded(const QString& name) {
    TMetaObject* schema = Schema(QStringLiteral("DBA"));
    TMetaObjectList* list = schema ? schema->FindChildMetaList(T::ClassRef()) : nullptr;
    if (!list) return nullptr;
    if (list->GetCount() == 0) list->Refresh(rfList, TMetadataFilter());
    auto* object = dynamic_cast<T*>(list->FindObject(name));
    // This runs on each call, also for an object that an earlier call already loaded.
    if (object) object->RefreshDefault();
    return object;
  }

  // A null list gives no names, so a missing list shows up as a failed comparison instead of a
  // crash.
  static QStringList Names(TMetaObjectList* list) {
    QStringList names;
    for (int i = 0; list && i < list->GetCount(); ++i) names << list->GetItem(i)->GetName();
    return names;
  }

  // Returns the text that GetDefinition writes into its argument, so a definition can be compared
  // in one expression.
  static QString Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text;
  }
};

// The classifier's reading of one CREATE statement of a routine of DBA.
QString Create(int type, const char* name) {
  // The statement type appears as its number, not as a word, in the same form as the entries of
  // Classified that it is compared with.
  return QStringLiteral("CREATE %1 DBA.%2").arg(type).arg(QLatin1String(name));
}

}  // namespace

// Lists are refreshed first, then single routines are loaded and their complete text compared,
// including line ends. The cases differ in what the catalog holds: no parameters, parameters with
// result-set columns, a Transact-SQL body, and a function.
TEST_F(ASARoutinesTest, RoutinesFromTheCatalogWriteTheirStatements) {
  TRecordedServer server({kDriver});
  ScriptRoutineCatalog(server);
  Connect();
  TMetaObject* schema = Schema(QStringLiteral("DBA"));
  ASSERT_NE(schema, nullptr);
  ASSERT_NE(schema->FindChildMetaList(TASAProcedure::ClassRef()), nullptr);
  ASSERT_NE(schema->FindChildMetaList(TASAFunction::ClassRef()), nullptr);
  schema->FindChildMetaList(TASAProcedure::ClassRef())->Refresh(rfList, TMetadataFilter());
  schema->FindChildMetaList(TASAFunction::ClassRef())->Refresh(rfList, TMetadataFilter());
  // item_count is missing here because it has a return-value row; it appears in the function list
  // further down. The order is that of the catalog statement, by name.
  EXPECT_EQ(Names(schema->FindChildMetaList(TASAProcedure::ClassRef())),
            (QStringList{"items_by_code", "refresh_totals", "restock", "tsql_touch"}))
      << server.Statements().join("\n").toStdString();

  // Without parameters or result-set columns: (), NO RESULT SET, the body as written, GO.
  auto* refresh = Loaded<TASAProcedure>(QStringLiteral("refresh_totals"));
  ASSERT_NE(refresh, nullptr);
  const QString refreshText = Definition(refresh);
  // The frame written around the body uses \r\n while the body keeps its own \n and its comment.
  // The mixture in the expected text therefore shows that the stored source is passed through
  // unaltered.
  EXPECT_EQ(refreshText,
            "CREATE PROCEDURE DBA.\"refresh_totals\"()\r\n  NO RESULT SET\r\nBEGIN\n  UPDATE DBA.items SET qty = "
            "qty -- as written\nEND\r\nGO");
  // The text is split at GO and must yield exactly one statement, read as the creation of this
  // procedure.
  EXPECT_EQ(Classified(refreshText), QStringList{Create(satProcedure, "refresh_totals")});
  EXPECT_TRUE(refresh->CanRename()) << "fully loaded";

  // Directions in order, a name with a blank quoted, types with their sizes; result-set columns
  // mean no result clause; the server's own text where the source was not kept.
  auto* byCode = Loaded<TASAProcedure>(QStringLiteral("items_by_code"));
  ASSERT_NE(byCode, nullptr);
  // Parameters come from a catalog statement of their own, so they are read with their rows before
  // the definition is compared.
  byCode->RefreshParameters(rfList | rfRows);
  const QString byCodeText = Definition(byCode);
  // Sizes follow the type: VARCHAR has one, NUMERIC has a size and a scale, INTEGER has none. The
  // default is taken over as an expression, so the cast stays as it is.
  EXPECT_EQ(byCodeText,
            "CREATE PROCEDURE DBA.\"items_by_code\"(\r\n  IN \"code\" VARCHAR(20) DEFAULT cast('A' as varchar(20)),\r\n  OUT \"found\" INTEGER,\r\n"
            "  INOUT \"Max Qty\" NUMERIC(12,2)\r\n)\r\nbegin\n  select id,code from DBA.items where items.code = "
            "items_by_code.code\nend\r\nGO")
      << server.Statements().join("\n").toStdString();
  EXPECT_EQ(Classified(byCodeText), QStringList{Create(satProcedure, "items_by_code")});
  // The result-set columns are the parm_type 1 rows. They are held apart from the parameters and
  // so do not appear in the parameter list of the definition.
  EXPECT_EQ(Names(byCode->GetResultColumns()), (QStringList{"id", "code"}));
  QString call;
  // Only the start is compared, which fixes the form of the call and the quoting of the name and
  // leaves the arguments open.
  byCode->GetExecuteStatement(call);
  EXPECT_TRUE(call.startsWith("CALL DBA.\"items_by_code\"(")) << call.toStdString();

  // A Transact-SQL body keeps the text from AS on, the statements before its BEGIN block too, and
  // takes no Watcom result clause.
  auto* tsql = Loaded<TASAProcedure>(QStringLiteral("tsql_touch"));
  ASSERT_NE(tsql, nullptr);
  EXPECT_EQ(Definition(tsql),
            "CREATE PROCEDURE DBA.\"tsql_touch\"()\r\nas\ndeclare @n integer\nselect @n = 1\nbegin\n  update "
            "DBA.items set qty = qty + @n\nend\r\nGO");

  // A function: its parameters, RETURNS and its type, the body.
  EXPECT_EQ(Names(schema->FindChildMetaList(TASAFunction::ClassRef())), QStringList{"item_count"});
  auto* count = Loaded<TASAFunction>(QStringLiteral("item_count"));
  ASSERT_NE(count, nullptr);
  count->RefreshParameters(rfList | rfRows);
  const QString countText = Definition(count);
  EXPECT_EQ(countText,
            "CREATE FUNCTION DBA.\"item_count\"(\r\n  IN \"code\" VARCHAR(20) DEFAULT 'A-100'\r\n)\r\n  RETURNS INTEGER\r\nbegin\n"
            "  return (select count(*) from DBA.items where items.code = item_count.code)\nend\r\nGO");
  EXPECT_EQ(Classified(countText), QStringList{Create(satFunction, "item_count")});
  // A function is run through SELECT with its value named RESULT, whereas the procedure above uses
  // CALL. The variable is reused, and the call replaces its earlier text.
  count->GetExecuteStatement(call);
  EXPECT_TRUE(call.startsWith("SELECT DBA.\"item_count\"(")) << call.toStdString();
  EXPECT_TRUE(call.endsWith(") AS RESULT")) << call.toStdString();
  // The recorded server is local to the test, while Database belongs to the fixture and outlives
  // it, so the connection is closed while the server still exists.
  Database->GetHost()->SetConnected(false);
}

// What a changed routine writes: a direction, default or parameter type change gives ALTER with the
// whole routine; a comment change alone only its statement (a function's on PROCEDURE); nothing
// when unchanged.
TEST_F(ASARoutinesTest, AlterScriptsFollowTheChanges) {
  // The scripts build on each other: changes are left in the objects, and later expectations
  // include them.
  TRecordedServer server({kDriver});
  ScriptRoutineCatalog(server);
  Connect();
  auto* byCode = Loaded<TASAProcedure>(QStringLiteral("items_by_code"));
  ASSERT_NE(byCode, nullptr);
  // Parameters and result-set columns are both read before the first script, so the empty result
  // covers the routine with its lists loaded.
  byCode->RefreshParameters(rfList | rfRows);
  (void)byCode->GetResultColumns()->GetCount();
  QString text;
  byCode->GetAlterScript(text);
  // The starting point for the later checks: loading alone must not count as a change.
  EXPECT_EQ(text, "");

  // Index 1 is the second parameter, which the catalog gives as OUT. The name check guards against
  // changing a different one.
  TMetaParameter* found = byCode->GetParameter(1);
  ASSERT_EQ(found->GetName(), "found");
  // A direction is changed by giving the scope another state class, not by setting a text.
  found->GetScope()->SetStateClass(found->GetScope()->GetInputOutputStateClass());
  byCode->GetAlterScript(text);
  // One changed direction repeats the whole routine, so the unchanged first parameter is expected
  // as well, default included.
  EXPECT_TRUE(text.startsWith("ALTER PROCEDURE DBA.\"items_by_code\"(\r\n  IN \"code\" VARCHAR(20) DEFAULT cast('A' as varchar(20)),\r\n  INOUT "
                              "\"found\" INTEGER,\r\n"))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith("\nend\r\nGO")) << text.toStdString();
  EXPECT_EQ(Classified(text).size(), 1);

  auto* count = Loaded<TASAFunction>(QStringLiteral("item_count"));
  ASSERT_NE(count, nullptr);
  count->SetComment(QStringLiteral("How many items have the code"));
  count->GetAlterScript(text);
  // No ALTER FUNCTION appears, because the comment is the only change so far. It remains pending
  // in the object and is expected again at the end of the later script.
  EXPECT_EQ(text, "COMMENT ON PROCEDURE DBA.\"item_count\"\r\n  IS 'How many items have the code'\r\nGO");
  // A parameter's default or data type changed: the whole routine again.
  auto* restock = Loaded<TASAProcedure>(QStringLiteral("restock"));
  ASSERT_NE(restock, nullptr);
  restock->RefreshParameters(rfList | rfRows);
  ASSERT_EQ(restock->GetParameterCount(), 1);
  // The default is SQL text, so 1 is written as DEFAULT 1 without quotes; a string default has to
  // bring its own.
  restock->GetParameter(0)->SetDefaultText(QStringLiteral("1"));
  restock->GetAlterScript(text);
  EXPECT_TRUE(text.startsWith("ALTER PROCEDURE DBA.\"restock\"(\r\n  IN \"qty\" INTEGER DEFAULT 1\r\n)\r\n  NO RESULT SET\r\nbegin"))
      << text.toStdString();
  // Reading the parameters now must not discard the comment set earlier on the same object; the
  // final check on this function depends on that.
  count->RefreshParameters(rfList | rfRows);
  // The size goes from 20 to 40, and the script must show VARCHAR(40) with the default 'A-100'
  // unchanged.
  count->GetParameter(0)->GetDataType()->SetSize(40);
  count->GetAlterScript(text);
  EXPECT_TRUE(text.startsWith("ALTER FUNCTION DBA.\"item_count\"(\r\n  IN \"code\" VARCHAR(40) DEFAULT 'A-100'\r\n)\r\n  RETURNS INTEGER"))
      << text.toStdString();
  // With both changes pending, the ALTER statement comes first and the comment statement last, in
  // one script.
  EXPECT_TRUE(text.endsWith("IS 'How many items have the code'\r\nGO")) << text.toStdString();

  QString keyword;
  // Routines give no type keyword for a grant, neither the function nor the procedure, but they do
  // give one for a comment.
  count->GetTypeKeyword(kpGrant, keyword);
  EXPECT_EQ(keyword, "");
  byCode->GetTypeKeyword(kpGrant, keyword);
  EXPECT_EQ(keyword, "");
  byCode->GetTypeKeyword(kpComment, keyword);
  EXPECT_EQ(keyword, "PROCEDURE");
  Database->GetHost()->SetConnected(false);
}

// parm_mode_in and parm_mode_out: only IN is IN, only OUT is OUT, both or neither INOUT; a flag that
// is not exactly "Y" counts as no.
TEST_F(ASARoutinesTest, ParameterDirectionFromTheModeFlags) {
  // No connection is needed: one-row queries with literal flags take the place of the catalog
  // rows.
  MakeDatabase();
  TSQLiteRows rows;
  struct Case {
    const char* in;
    const char* out;
    const char* expected;
  };
  // In the fifth case the lower-case y counts as no, which leaves OUT alone; in the sixth the x
  // counts as no, which leaves IN. N with N gives INOUT, the same as Y with Y.
  const Case cases[] = {{"Y", "N", "IN"},    {"N", "Y", "OUT"},  {"Y", "Y", "INOUT"},
                        {"N", "N", "INOUT"}, {"y", "Y", "OUT"},  {"Y", "x", "IN"}};
  for (const Case& c : cases) {
    // A new scope for each case keeps the direction of the previous case from showing through.
    TASAParamScope scope;
    // The column names are those the module's parameter statement uses, since LoadFromQuery reads
    // the flags by them.
    TOwned<TEngQuery> row =
        rows.Row(QStringLiteral("'%1' AS parm_mode_in, '%2' AS parm_mode_out").arg(c.in, c.out));
    scope.LoadFromQuery(row.get(), rfRows);
    QString text;
    scope.GetSQLClause(text);
    EXPECT_EQ(text, c.expected) << c.in << "/" << c.out;
  }
}

// Routines made by hand: a new procedure has no result clause and the empty BEGIN ... END; a
// deleted parameter is left out; a new function writes RETURNS with its type.
TEST_F(ASARoutinesTest, NewRoutinesAndDeletedParameters) {
  // The objects are built without a connection, so the texts rest on what is set here.
  MakeDatabase();
  auto* schema = Make<TASANameSpace>(Database.get(), QStringLiteral("DBA"));
  auto* procedure = Make<TASAProcedure>(schema, QStringLiteral("NEW_PROC"), false);
  procedure->SetNew(true);
  // Plain upper-case names are written bare, unlike the quoted lower-case names from the catalog.
  // With no source set, the body is an empty line between BEGIN and END.
  EXPECT_EQ(Definition(procedure), "CREATE PROCEDURE DBA.NEW_PROC()\r\nBEGIN\r\n\r\nEND\r\nGO");
  // The cast is unchecked and relies on the list creating TASAParameter objects, the class the
  // module's class manager hands out for parameters.
  auto* a = static_cast<TASAParameter*>(procedure->GetParameterList()->AddNew());
  a->SetObjectName(QStringLiteral("A"));
  // Name and type are enough for a parameter: no direction is set, and the definition below writes
  // IN.
  a->GetDataType()->SetObjectName(QStringLiteral("INTEGER"));
  auto* b = static_cast<TASAParameter*>(procedure->GetParameterList()->AddNew());
  b->SetObjectName(QStringLiteral("B"));
  b->GetDataType()->SetObjectName(QStringLiteral("VARCHAR"));
  b->GetDataType()->SetSize(10);
  // The quotes are part of the default's SQL text and are written as given.
  b->SetDefaultText(QStringLiteral("'x'"));
  EXPECT_EQ(Definition(procedure),
            "CREATE PROCEDURE DBA.NEW_PROC(\r\n  IN A INTEGER,\r\n  IN B VARCHAR(10) DEFAULT 'x'\r\n)\r\nBEGIN\r\n\r\n"
            "END\r\nGO");
  // The parameter is marked, not removed. The list must skip it together with its separator, so B
  // stands first without a leading comma.
  a->SetDeleted(true);
  EXPECT_EQ(Definition(procedure),
            "CREATE PROCEDURE DBA.NEW_PROC(\r\n  IN B VARCHAR(10) DEFAULT 'x'\r\n)\r\nBEGIN\r\n\r\nEND\r\nGO");

  auto* function = Make<TASAFunction>(schema, QStringLiteral("NEW_FN"), false);
  function->SetNew(true);
  function->SetReturnTypeName(QStringLiteral("INTEGER"));
  EXPECT_EQ(Definition(function), "CREATE FUNCTION DBA.NEW_FN()\r\n  RETURNS INTEGER\r\nBEGIN\r\n\r\nEND\r\nGO");
  // Asked of the class, so the answer needs no parameter object.
  EXPECT_FALSE(TMetaObject::MetaMethodsOf(TASAParameter::ClassRef())->ClassSupportsComments());

  // A procedure from the server whose result-set columns cannot be read (no connection) gets no
  // result clause: NO RESULT SET would take its result set away.
  auto* loaded = Make<TASAProcedure>(schema, QStringLiteral("LOADED"));
  // This procedure is not marked new, which is what separates it from NEW_PROC above; its body is
  // the source set here.
  loaded->SetSource(QStringLiteral("BEGIN\r\n  SELECT 1\r\nEND"));
  EXPECT_EQ(Definition(loaded), "CREATE PROCEDURE DBA.LOADED()\r\nBEGIN\r\n  SELECT 1\r\nEND\r\nGO");
}

// Publications hang on the database itself, not on a schema, and each holds its own article list
// that is refreshed on its own.
TEST_F(ASARoutinesTest, PublicationsListTheirArticlesReadOnly) {
  TRecordedServer server({kDriver});
  ScriptRoutineCatalog(server);
  Connect();
  TMetaObjectList* publications = Database->GetPublications();
  ASSERT_NE(publications, nullptr);
  publications->Refresh(rfList | rfRows, TMetadataFilter());
  ASSERT_EQ(Names(publications), (QStringList{"O'Brien pub", "sales_pub"}))
      << server.Statements().join("\n").toStdString();
  auto* sales = dynamic_cast<TASAPublication*>(publications->FindObject(QStringLiteral("sales_pub")));
  ASSERT_NE(sales, nullptr);
  sales->GetArticles()->Refresh(rfList | rfRows, TMetadataFilter());
  // Both tables are articles of sales_pub. Order Lines comes first because SQLite's default
  // ordering compares bytes, and upper-case letters precede lower-case ones.
  EXPECT_EQ(Names(sales->GetArticles()), (QStringList{"Order Lines", "items"}));
  TMetaObject* article = sales->GetArticles()->GetMetaItem(0);
  // Publication and article must give the same answers. The cast gives both list entries one type,
  // which the braced list needs.
  for (TMetaObject* object : {static_cast<TMetaObject*>(sales), article}) {
    EXPECT_FALSE(object->SupportsComments()) << object->GetName().toStdString();
    EXPECT_FALSE(object->CanEdit());
    EXPECT_FALSE(object->CanDrop());
    EXPECT_FALSE(object->CanRename());
    // Nothing is written for these objects, so no script can be made from them.
    EXPECT_EQ(Definition(object), "");
  }
  // A name with a quote is compared as a literal with the quote doubled.
  auto* obrien = dynamic_cast<TASAPublication*>(publications->FindObject(QStringLiteral("O'Brien pub")));
  ASSERT_NE(obrien, nullptr);
  obrien->GetArticles()->Refresh(rfList | rfRows, TMetadataFilter());
  EXPECT_EQ(Names(obrien->GetArticles()), QStringList{"Order Lines"});
  // Sent takes a pattern, hence the escaped dot. The statement itself is checked because NameIn
  // undoes the doubling, and the rows alone would not show how the name was written.
  EXPECT_TRUE(server.Sent("PBL\\.publication_name = 'O''Brien pub'"));
  EXPECT_EQ(TASAPublication::ClassRef()->GetDisplayPropertiesClass(), TASAPublicationDisplayProperties::ClassRef());
  EXPECT_EQ(TASAPublications::ClassRef()->GetDisplayPropertiesClass(), TASAPublicationsDisplayProperties::ClassRef());
  Database->GetHost()->SetConnected(false);
}

// The server's referential-action trigger of the key "items" (on Order Lines) sits on the table it
// refers to; it is shown, named by its key, and can neither be edited nor renamed.
TEST_F(ASARoutinesTest, ForeignKeyTriggersOfATable) {
  TRecordedServer server({kDriver});
  ScriptRoutineCatalog(server);
  Connect();
  auto* schema = Schema(QStringLiteral("DBA"));
  ASSERT_NE(schema, nullptr);
  // The table is made by hand; its name and that of its schema are what the trigger statement
  // filters by.
  auto* items = Make<TASATable>(schema, QStringLiteral("items"));
  // The child lists are created explicitly before the trigger list is asked for.
  items->CreateChildLists();
  TMetaObjectList* triggers = items->GetForeignKeyTriggers();
  ASSERT_NE(triggers, nullptr);
  triggers->Refresh(rfList | rfRows, TMetadataFilter());
  // The name is that of the foreign key, which here happens to equal the table's name.
  ASSERT_EQ(Names(triggers), QStringList{"items"}) << server.Statements().join("\n").toStdString();
  auto* trigger = dynamic_cast<TASAForeignKeyTrigger*>(triggers->GetMetaItem(0));
  ASSERT_NE(trigger, nullptr);
  EXPECT_FALSE(trigger->IsEditable());
  EXPECT_FALSE(trigger->CanRename());
  EXPECT_FALSE(trigger->SupportsComments());
  // The flag must be delete alone, so an extra event would fail the comparison too.
  EXPECT_EQ(trigger->GetEventFlags(), aefDelete);
  Database->GetHost()->SetConnected(false);
}

// Each kind's caption, "lang" key (its text without a language file) and images.
TEST(ASADisplayProperties, CaptionsAndImages) {
  // The caption and the localized text are separate because they can differ, as for the member-of
  // list.
  struct Case {
    TVGDisplayPropertiesClass cls;
    const char* caption;
    const char* localized;
    std::vector<int> images;  // kinds 0, 1, 2, 3, 4
  };
  // Collects a class's images from ikObject to ikListItem in order, five in all. It serves both to
  // state that a kind looks like another class and to read the images of the class under test.
  const auto same = [](TVGDisplayPropertiesClass other) {
    std::vector<int> images;
    for (int kind = ikObject; kind <= ikListItem; ++kind) images.push_back(other->GetImageIndex(kind));
    return images;
  };
  // For kinds that show one image throughout: the same number five times.
  const auto fixed = [](int image) { return std::vector<int>(5, image); };
  // Most entries borrow the images of a general kind, so they follow that kind if its numbers
  // change. The remote table mixes the two: four images of its own, and the list-item image of the
  // general object.
  const Case cases[] = {
      {TASALoginMappingDisplayProperties::ClassRef(), "Login mapping", "Login mapping",
       same(TMetaGroupDisplayProperties::ClassRef())},
      {TASALoginMappingsDisplayProperties::ClassRef(), "Login mappings", "Login mappings",
       same(TMetaGroupsDisplayProperties::ClassRef())},
      {TASAScheduleDisplayProperties::ClassRef(), "Schedule", "Schedule", same(TMetaRuleDisplayProperties::ClassRef())},
      {TASASchedulesDisplayProperties::ClassRef(), "Schedules", "Schedules",
       same(TMetaRulesDisplayProperties::ClassRef())},
      {TASAAuthorityOptionDisplayProperties::ClassRef(), "Authority", "Authority",
       same(TMetaPermissionDisplayProperties::ClassRef())},
      {TMemberOfListDisplayProperties::ClassRef(), "User Member of", "Member of",
       same(TMetaGroupsDisplayProperties::ClassRef())},
      {TASAMessageDisplayProperties::ClassRef(), "Message", "Message", fixed(256)},
      {TASAMessagesDisplayProperties::ClassRef(), "Messages", "Messages", fixed(257)},
      {TASAPublicationDisplayProperties::ClassRef(), "Publication", "Publication", fixed(217)},
      {TASAPublicationsDisplayProperties::ClassRef(), "Publications", "Publications", fixed(218)},
      {TASARemoteTableDisplayProperties::ClassRef(), "Remote table", "Remote table",
       {280, 537, 538, 539, TMetaObjectDisplayProperties::ClassRef()->GetImageIndex(ikListItem)}},
      {TASARemoteTablesDisplayProperties::ClassRef(), "Remote tables", "Remote tables", fixed(281)},
      {TASARemoteLoginDisplayProperties::ClassRef(), "Remote login", "Remote login",
       same(TMetaUserDisplayProperties::ClassRef())},
      {TASARemoteLoginsDisplayProperties::ClassRef(), "Remote logins", "Remote logins",
       same(TMetaUsersDisplayProperties::ClassRef())},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.cls->GetTypeName(), c.caption);
    EXPECT_EQ(c.cls->GetLocalizedTypeName(), c.localized) << c.caption;
    EXPECT_EQ(same(c.cls), c.images) << c.caption;
    EXPECT_FALSE(c.cls->IsContainer()) << c.caption;
  }
  // The procedure, event and remote-server kinds keep their bases' names and images and hold other
  // objects in the tree.
  const std::pair<TVGDisplayPropertiesClass, TVGDisplayPropertiesClass> containers[] = {
      {TASAProcedureDisplayProperties::ClassRef(), TMetaProcedureDisplayProperties::ClassRef()},
      {TASAEventDisplayProperties::ClassRef(), TMetaEventDisplayProperties::ClassRef()},
      {TASARemoteServerDisplayProperties::ClassRef(), TMetaRemoteServerDisplayProperties::ClassRef()}};
  // The images and name are compared with the base at run time; being a container is the one
  // property expected to differ.
  for (const auto& [cls, base] : containers) {
    EXPECT_EQ(cls->GetTypeName(), base->GetTypeName());
    EXPECT_EQ(same(cls), same(base)) << cls->GetTypeName().toStdString();
    EXPECT_TRUE(cls->IsContainer());
    EXPECT_FALSE(base->IsContainer());
  }
  // Ties the display class to the object class, so the tree reaches it when asked for a procedure.
  EXPECT_EQ(TMetaObject::MetaMethodsOf(TASAProcedure::ClassRef())->GetDisplayPropertiesClass(),
            TASAProcedureDisplayProperties::ClassRef());
}

// The security, server and event kinds show their own captions and images in the tree.
TEST(ASADisplayProperties, ObjectKindsAnswerTheirCaptionsAndImages) {
  // Here the path starts from the object class, where the test above asks the display classes
  // directly.
  struct Case {
    TVGObjectClass cls;
    const char* caption;
    int image;  // the object's own image
    bool container;
  };
  // The numbers agree with the images borrowed above: login mappings and the member-of list both
  // take the groups image, hence 67 twice, and the remote table's 280 is the first of its own. Of
  // these kinds, events and remote servers are the containers.
  const Case cases[] = {
      {TASAEvent::ClassRef(), "Event", 87, true},
      {TASARemoteServer::ClassRef(), "Remote server", 648, true},
      {TASALoginMapping::ClassRef(), "Login mapping", 620, false},
      {TASALoginMappings::ClassRef(), "Login mappings", 67, false},
      {TASASchedule::ClassRef(), "Schedule", 528, false},
      {TASASchedules::ClassRef(), "Schedules", 52, false},
      {TASAAuthority::ClassRef(), "Authority", 136, false},
      {TASAMemberOfList::ClassRef(), "User Member of", 67, false},
      {TASARemoteTable::ClassRef(), "Remote table", 280, false},
      {TASARemoteTables::ClassRef(), "Remote tables", 281, false},
      {TASARemoteLogin::ClassRef(), "Remote login", 616, false},
      {TASARemoteLogins::ClassRef(), "Remote logins", 71, false},
  };
  for (const Case& c : cases) {
    // The class name labels a failure, since the caption may be the very thing that is wrong.
    const std::string name = QString(c.cls.ClassName()).toStdString();
    const TVGDisplayPropertiesClass shown = c.cls->GetDisplayPropertiesClass();
    EXPECT_EQ(shown->GetTypeName(), c.caption) << name;
    EXPECT_EQ(shown->GetImageIndex(ikObject), c.image) << name;
    EXPECT_EQ(shown->IsContainer(), c.container) << name;
  }
}

TEST(ASAClassManager, HandsOutTheRoutineClasses) {
  // The questions go to the class manager's class object, so no manager is created and no current
  // one has to be set.
  const TDBACoreClassManagerMeta* m = TASAClassManager::ClassRef().Get();
  EXPECT_EQ(m->GetProcedureClass().ClassName(), "TASAProcedure");
  EXPECT_EQ(m->GetFunctionClass().ClassName(), "TASAFunction");
  EXPECT_EQ(m->GetParameterClass().ClassName(), "TASAParameter");
  EXPECT_EQ(m->GetParametersClass().ClassName(), "TASAParameters");
  // The empty braces pass a default-made argument; the scope class is expected without naming a
  // particular kind.
  EXPECT_EQ(m->GetParamScopeClass({}).ClassName(), "TASAParamScope");
}
