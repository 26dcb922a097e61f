// Oracle tables and views: SCOTT's tables and view loaded through the framework's loader from the
// recorded 11.2 catalog (tests/fixtures/oracle/catalog.sql) with their columns, keys and physical
// options; the comparer's ordered SELECT of a table keyed by an NVARCHAR2 and a NUMBER; and the
// table and view scripts, compared with the golden files under tests/fixtures/oracle/scripts and
// cut into their statements by the Oracle splitter.
//
// The catalog answers are SQLite SELECTs over the fixture with the aliases of the module's
// statements; only the columns a statement selects are answered.

#include "DB2ClassManager.h"
#include "DB2Database.h"
#include "DB2StandIn.h"
#include "DB2Tables.h"
#include "OraDDLOptions.h"
#include "OraFields.h"
#include "OraRecordedScene.h"
#include "OraSchemaObjectsScene.h"
#include "OraTables.h"
#include "OraTestScene.h"
#include "OraTriggers.h"
#include "OraViews.h"
#include "QStringPrinter.h"
#include "uDataComparisonPair.h"
#include "uTableMapping.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The stand-in's folder is the ODBC configuration of this process, before any ODBC call.
const bool kConfigFolderFirst = (DB2StandInConfigDir(), true);

// ScriptScott hands this name to the server, and the answering lambdas look up their rows under
// the same name, so the two must not drift apart.
const QString kFixture = QStringLiteral("oracle/catalog.sql");

// Takes the first group of the pattern's first match and turns doubled quotes back into single
// ones: from (AT.OWNER = 'O''BRIEN') it returns O'BRIEN. A statement that does not match gives an
// empty string, which Literal then writes as '', so the catalog is asked for an empty owner
// instead of failing.
QString Captured(const QString& sql, const QString& pattern) {
  const QRegularExpressionMatch match = QRegularExpression(pattern).match(sql);
  return match.hasMatch() ? match.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")) : QString();
}

// The reverse of Captured: O'BRIEN becomes 'O''BRIEN' with its outer quotes. The text is copied
// first because replace changes the string it is called on.
QString Literal(const QString& text) {
  return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The result's columns that the statement selects, in the result's order.
TRecordedResult Selected(const QString& sql, const TRecordedResult& all) {
  // With the columns owner, name and oid and a statement that selects oid and owner, kept becomes
  // {0, 2} and each row is cut to owner and oid. A selected column that the result lacks is left
  // out without an error.
  const TRecordedSelectList selected = RecordedSelectList(sql);
  TRecordedResult rows;
  std::vector<size_t> kept;
  for (size_t i = 0; i < all.Columns.size(); ++i)
    if (selected.Contains(all.Columns[i].Name)) {
      kept.push_back(i);
      rows.Columns.push_back(all.Columns[i]);
    }
  for (const auto& row : all.Rows) {
    std::vector<QVariant> values;
    // Rows are read by the position of their column, so each row must hold a value for every entry
    // of all.Columns. Whoever adds a column to a result must add its value to the rows before
    // calling Selected.
    for (size_t i : kept) values.push_back(row[i]);
    rows.Rows.push_back(values);
  }
  return rows;
}

TRecordedAnswer Answer(const TRecordedResult& result) {
  TRecordedAnswer answer;
  answer.Results.push_back(result);
  return answer;
}

// %1 receives the owner already quoted by Literal, so the template has no quotes around it. The
// aliases must be spelled as in the module's statement, since Selected matches by name and drops
// the rest. The outer joins keep a table that has no partitioning row or comment, and the
// condition on TC.TABLE_TYPE stands in the join for that reason: in the WHERE it would remove the
// tables without a comment row.
const char* const kTableSelect =
    "SELECT AT.OWNER AS owner, AT.TABLE_NAME AS name, AT.OWNER AS contName, AT.CLUSTER_OWNER AS "
    "TBL_CLUSTER_OWNER, AT.CLUSTER_NAME AS TBL_CLUSTER_NAME, AT.IOT_TYPE AS TBL_IOT_TYPE, AT.TABLE_TYPE_OWNER AS "
    "TBL_TABLE_TYPE_OWNER, AT.TABLE_TYPE AS TBL_TABLE_TYPE, OBJ.OBJECT_ID AS oid, OBJ.CREATED AS CP_CREATED, "
    "OBJ.LAST_DDL_TIME AS CP_LAST_DDL_TIME, OBJ.STATUS AS CP_STATUS, OBJ.TEMPORARY AS CP_TEMPORARY, TC.COMMENTS "
    "AS description, AT.LOGGING AS TBL_LOGGING, AT.BACKED_UP AS TBL_BACKED_UP, AT.NUM_ROWS AS TBL_NUM_ROWS, "
    "AT.BLOCKS AS TBL_BLOCKS, AT.EMPTY_BLOCKS AS TBL_EMPTY_BLOCKS, AT.AVG_SPACE AS TBL_AVG_SPACE, AT.CHAIN_CNT AS "
    "TBL_CHAIN_CNT, AT.AVG_ROW_LEN AS TBL_AVG_ROW_LEN, AT.AVG_SPACE_FREELIST_BLOCKS AS "
    "TBL_AVG_SPACE_FREELIST_BLOCKS, AT.NUM_FREELIST_BLOCKS AS TBL_NUM_FREELIST_BLOCKS, AT.CACHE AS TBL_CACHE, "
    "AT.TABLE_LOCK AS TBL_TABLE_LOCK, AT.SAMPLE_SIZE AS TBL_SAMPLE_SIZE, AT.LAST_ANALYZED AS TBL_LAST_ANALYZED, "
    "AT.PARTITIONED AS TBL_PARTITIONED, AT.SECONDARY AS TBL_SECONDARY, AT.NESTED AS TBL_NESTED, AT.ROW_MOVEMENT "
    "AS TBL_ROW_MOVEMENT, AT.GLOBAL_STATS AS TBL_GLOBAL_STATS, AT.USER_STATS AS TBL_USER_STATS, AT.SKIP_CORRUPT "
    "AS TBL_SKIP_CORRUPT, AT.MONITORING AS TBL_MONITORING, AT.DURATION AS TBL_DURATION, AT.IOT_NAME AS "
    "TBL_IOT_NAME, AT.OBJECT_ID_TYPE AS TBL_OBJECT_ID_TYPE, AT.DEPENDENCIES AS TBL_DEPENDENCIES, AT.DEGREE AS "
    "PP_DEGREE, AT.INSTANCES AS PP_INSTANCES, AT.COMPRESSION AS TBL_COMPRESSION, AT.TABLESPACE_NAME AS "
    "ST_TABLESPACE_NAME, AT.PCT_INCREASE AS ST_PCT_INCREASE, AT.INITIAL_EXTENT AS ST_INITIAL_EXTENT, "
    "AT.MIN_EXTENTS AS ST_MIN_EXTENTS, AT.MAX_EXTENTS AS ST_MAX_EXTENTS, AT.NEXT_EXTENT AS ST_NEXT_EXTENT, "
    "AT.FREELISTS AS ST_FREELISTS, AT.FREELIST_GROUPS AS ST_FREELIST_GROUPS, AT.BUFFER_POOL AS ST_BUFFER_POOL, "
    "AT.PCT_USED AS ST_PCT_USED, AT.PCT_FREE AS ST_PCT_FREE, AT.INI_TRANS AS ST_INI_TRANS, AT.MAX_TRANS AS "
    "ST_MAX_TRANS, PI.PARTITIONING_TYPE AS PTNI_PARTITIONING_TYPE, PI.SUBPARTITIONING_TYPE AS "
    "PTNI_SUBPARTITIONING_TYPE, PI.PARTITION_COUNT AS PTNI_PARTITION_COUNT, PI.DEF_SUBPARTITION_COUNT AS "
    "PTNI_SUBPARTITION_COUNT, PI.PARTITIONING_KEY_COUNT AS PTNI_PARTITIONING_KEY_COUNT, "
    "PI.SUBPARTITIONING_KEY_COUNT AS PTNI_SUBPARTITIONING_KEY_COUNT, PI.DEF_LOGGING AS PTNI_LOGGING, "
    "PI.DEF_COMPRESSION AS TABPTNI_COMPRESSION "
    "FROM ALL_ALL_TABLES AT JOIN ALL_OBJECTS OBJ ON AT.OWNER = OBJ.OWNER AND AT.TABLE_NAME = OBJ.OBJECT_NAME "
    "LEFT JOIN ALL_PART_TABLES PI ON AT.OWNER = PI.OWNER AND AT.TABLE_NAME = PI.TABLE_NAME "
    "LEFT JOIN ALL_TAB_COMMENTS TC ON OBJ.OWNER = TC.OWNER AND OBJ.OBJECT_NAME = TC.TABLE_NAME AND "
    "TC.TABLE_TYPE = 'TABLE' "
    "WHERE AT.OWNER = %1 AND AT.DROPPED = 'NO' AND OBJ.OBJECT_TYPE = 'TABLE' ORDER BY owner, name";

// Takes the owner in the same way as the table select. VIEW_UPDATABLE is not among its columns,
// because the module's statement gives it as a constant and not from a catalog view; the lambda
// that runs this select adds it.
const char* const kViewSelect =
    "SELECT OBJ.OWNER AS owner, OBJ.OBJECT_NAME AS name, OBJ.OBJECT_ID AS oid, OBJ.CREATED AS CP_CREATED, "
    "OBJ.LAST_DDL_TIME AS CP_LAST_DDL_TIME, OBJ.STATUS AS CP_STATUS, OBJ.TEMPORARY AS CP_TEMPORARY, OBJ.OWNER AS "
    "contName, TC.COMMENTS AS description, V.TEXT AS body, V.TEXT_LENGTH AS VIEW_TEXT_LENGTH, V.TYPE_TEXT_LENGTH "
    "AS VIEW_TYPE_TEXT_LENGTH, V.TYPE_TEXT AS VIEW_TYPE_TEXT, V.OID_TEXT_LENGTH AS VIEW_OID_TEXT_LENGTH, "
    "V.OID_TEXT AS VIEW_OID_TEXT, V.VIEW_TYPE_OWNER AS VIEW_VIEW_TYPE_OWNER, V.VIEW_TYPE AS VIEW_VIEW_TYPE, "
    "V.SUPERVIEW_NAME AS VIEW_SUPERVIEW_NAME "
    "FROM ALL_OBJECTS OBJ JOIN ALL_VIEWS V ON OBJ.OWNER = V.OWNER AND OBJ.OBJECT_NAME = V.VIEW_NAME "
    "LEFT JOIN ALL_TAB_COMMENTS TC ON OBJ.OWNER = TC.OWNER AND OBJ.OBJECT_NAME = TC.TABLE_NAME AND "
    "TC.TABLE_TYPE = 'VIEW' "
    "WHERE OBJ.OBJECT_TYPE = 'VIEW' AND OBJ.OWNER = %1 ORDER BY owner, name";

// %1 is the owner and %2 the table, both as quoted literals. The inner select keeps only
// constraints of type P, so a column that also has a foreign key or a check still yields one row.
// TC_IS_PRIMARY comes out as P or NULL here and is turned into Y or N by the lambda. The order by
// COLUMN_ID gives the columns in their table order, which the tests expect.
const char* const kColumnSelect =
    "SELECT TCOL.OWNER AS owner, TCOL.COLUMN_NAME AS name, TCOL.TABLE_NAME AS contname, TCOL.OWNER AS "
    "contcontname, TCOL.NULLABLE AS TC_NULLABLE, TCOL.DATA_TYPE AS TC_DATA_TYPE, TCOL.DATA_TYPE_OWNER AS "
    "TC_DATA_TYPE_OWNER, TCOL.DATA_LENGTH AS TC_DATA_LENGTH, TCOL.DATA_PRECISION AS TC_DATA_PRECISION, "
    "TCOL.DATA_SCALE AS TC_DATA_SCALE, TCOL.CHAR_LENGTH AS TC_CHAR_LENGTH, TCOL.CHAR_USED AS TC_CHAR_USED, "
    "TCOL.DATA_TYPE_MOD AS TC_DATA_TYPE_MOD, TCOL.DEFAULT_LENGTH AS TC_DEFAULT_LENGTH, TCOL.DATA_DEFAULT AS "
    "TC_DATA_DEFAULT, TCOL.VIRTUAL_COLUMN AS IS_COMPUTED, CCOM.COMMENTS AS description, "
    "TCOL.CHARACTER_SET_NAME AS TC_CHARACTER_SET_NAME, TCOL.CHAR_COL_DECL_LENGTH AS TC_CHAR_COL_DECL_LENGTH, "
    "PK.CONSTRAINT_TYPE AS TC_IS_PRIMARY "
    "FROM ALL_TAB_COLS TCOL "
    "LEFT JOIN ALL_COL_COMMENTS CCOM ON TCOL.OWNER = CCOM.OWNER AND TCOL.TABLE_NAME = CCOM.TABLE_NAME AND "
    "TCOL.COLUMN_NAME = CCOM.COLUMN_NAME "
    "LEFT JOIN (SELECT CC.OWNER, CC.TABLE_NAME, CC.COLUMN_NAME, CONSTR.CONSTRAINT_TYPE FROM ALL_CONS_COLUMNS CC "
    "JOIN ALL_CONSTRAINTS CONSTR ON CC.CONSTRAINT_NAME = CONSTR.CONSTRAINT_NAME AND CC.OWNER = CONSTR.OWNER "
    "WHERE CONSTR.CONSTRAINT_TYPE = 'P') PK ON TCOL.OWNER = PK.OWNER AND TCOL.TABLE_NAME = PK.TABLE_NAME AND "
    "TCOL.COLUMN_NAME = PK.COLUMN_NAME "
    "WHERE TCOL.OWNER = %1 AND TCOL.TABLE_NAME = %2 AND TCOL.HIDDEN_COLUMN = 'NO' ORDER BY TCOL.COLUMN_ID";

// The answers of an 11.2 server with the catalog of the fixture: SCOTT's tables, views and their
// columns.
void ScriptScott(TRecordedServer& server) {
  server.UseFixture(kFixture);
  ScriptOraConnect(
      server, QStringLiteral("11.2.0.0.0"),
      QStringLiteral("Oracle Database 11g Enterprise Edition Release 11.2.0.1.0 - 64bit Production"));
  server.OnMatch(QStringLiteral("SELECT AT\\.OWNER AS owner, AT\\.TABLE_NAME AS name, .* FROM ALL_ALL_TABLES AT .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // The group accepts a doubled quote as part of the name and ends at the single one that
        // closes the literal, so a name such as O''BRIEN is captured whole. The same form is used
        // for the views and the columns below.
        const QString owner = Captured(sql, QStringLiteral("\\(AT\\.OWNER = '((?:[^']|'')*)'\\)"));
        // Only the owner is carried over from the statement's WHERE. The other conditions are
        // those fixed in kTableSelect, so a statement narrowed to one table is still answered with
        // all of the owner's tables.
        return Answer(Selected(
            sql, TRecordedFixture::Get(kFixture).Select(QString::fromLatin1(kTableSelect).arg(Literal(owner)))));
      });
  server.OnMatch(QStringLiteral("SELECT OBJ\\.OWNER AS owner, OBJ\\.OBJECT_NAME AS name, .* ALL_VIEWS V .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        const QString owner = Captured(sql, QStringLiteral("\\(OBJ\\.OWNER = '((?:[^']|'')*)'\\)"));
        TRecordedResult all =
            TRecordedFixture::Get(kFixture).Select(QString::fromLatin1(kViewSelect).arg(Literal(owner)));
        // The statement's constant "1 AS VIEW_UPDATABLE".
        all.Columns.push_back(RecordedColumn(QStringLiteral("VIEW_UPDATABLE"), QStringLiteral("NUMBER")));
        // The value goes into every row together with the new column, and before Selected runs,
        // which reads the rows by column position.
        for (auto& row : all.Rows) row.push_back(qint64(1));
        return Answer(Selected(sql, all));
      });
  // Either spelling of the catalog view is answered from the same select over ALL_TAB_COLS, which
  // leaves out the hidden columns by itself.
  server.OnMatch(QStringLiteral("SELECT TCOL\\.OWNER AS owner, .* FROM ALL_TAB_(COLS|COLUMNS) TCOL.*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // The owner is taken only where it directly follows WHERE, while the table name may stand
        // anywhere in the statement.
        const QString owner = Captured(sql, QStringLiteral("WHERE \\(TCOL\\.OWNER = '((?:[^']|'')*)'\\)"));
        const QString table = Captured(sql, QStringLiteral("\\(TCOL\\.TABLE_NAME = '((?:[^']|'')*)'\\)"));
        // Both values go into one arg call, which fills the places in a single pass. With two
        // chained calls, a name containing %2 would itself be taken for a place to fill.
        TRecordedResult all = TRecordedFixture::Get(kFixture).Select(
            QString::fromLatin1(kColumnSelect).arg(Literal(owner), Literal(table)));
        // nvl(pkcols.is_pk, 'N'): "Y" for a column of the primary key.
        for (size_t i = 0; i < all.Columns.size(); ++i)
          if (all.Columns[i].Name == QLatin1String("TC_IS_PRIMARY"))
            for (auto& row : all.Rows) row[i] = row[i].isNull() ? QStringLiteral("N") : QStringLiteral("Y");
        return Answer(Selected(sql, all));
      });
}

// A golden file that cannot be opened yields a text with its path, so the comparison fails and
// names the file. The file is read without text mode, so its line ends arrive as stored and a
// script must match them exactly, CR LF included.
QString ScriptFile(const QString& name) {
  QFile file(QStringLiteral(TEST_FIXTURES_DIR "/oracle/scripts/") + name + QStringLiteral(".sql"));
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing %1>").arg(file.fileName());
  return QString::fromUtf8(file.readAll());
}

// Ground for tests that load through the recorded server: the schema is put into Db by hand, while
// its tables, views and fields are read by the framework's own Refresh calls. A test scripts its
// server and connects before it calls Loaded.
class OraTables : public OraSceneTest {
 protected:
  // Database and schema are marked as existing, not as new, before the schema joins the list. Each
  // call creates and adds another object, even for a name already there, so a test calls it once
  // and keeps the pointer.
  TOraNameSpace* Schema(const QString& name) {
    auto* schema = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
    schema->SetObjectName(name);
    Db->SetNew(false);
    schema->SetNew(false);
    Db->GetNameSpaces()->Add(schema);
    return schema;
  }
  // Finds the schema's list for the class T and returns the named object with its fields read. The
  // result is null if the schema has no such list, the name is not in it, or the object is of
  // another class, so callers assert on it first.
  template <typename T>
  T* Loaded(TOraNameSpace* schema, const QString& name) {
    TMetaObjectList* list = schema->FindChildMetaList(T::ClassRef());
    if (!list) return nullptr;
    // The list is read only while it is empty. A second call, such as DEPT after EMP, finds its
    // object in the list already loaded, and the pointers returned earlier are not disturbed by
    // another refresh.
    if (list->GetCount() == 0) list->Refresh(rfList | rfRows, TMetadataFilter());
    auto* object = dynamic_cast<T*>(list->FindObject(name));
    if (object) object->GetFields()->Refresh(rfRows | rfList, TMetadataFilter());
    return object;
  }
  // A null list gives no names, as the loop's condition tests the pointer on each pass, so a
  // missing list shows up as a failed comparison and not as a crash.
  static QStringList Names(TMetaObjectList* list) {
    QStringList names;
    for (int i = 0; list && i < list->GetCount(); ++i) names << list->GetItem(i)->GetName();
    return names;
  }
  static QStringList Keys(TMetaFieldContainer* container) {
    QStringList keys;
    container->GetPrimaryKeyFieldNames(keys);
    return keys;
  }
};

}  // namespace

// A bool used as an index becomes 0 or 1, so each pair must hold the word for false first. A pair
// in the wrong order would write the opposite option into the scripts.
TEST(OraDDLOptions, EachPairIsIndexedByItsBoolean) {
  EXPECT_EQ(OraTableCacheWords[false], "NOCACHE");
  EXPECT_EQ(OraTableCacheWords[true], "CACHE");
  EXPECT_EQ(OraTableRowMovementWords[true], "ENABLE ROW MOVEMENT");
  EXPECT_EQ(OraLobStorageInRowWords[false], "DISABLE STORAGE IN ROW");
  // The two pairs that are no plain negation.
  EXPECT_EQ(OraConstraintInitiallyWords[false], "INITIALLY IMMEDIATE");
  EXPECT_EQ(OraConstraintInitiallyWords[true], "INITIALLY DEFERRED");
  EXPECT_EQ(OraAccountLockWords[true], "LOCK");
  EXPECT_EQ(OraAccountLockWords[false], "UNLOCK");
}

// Through the real loader: SCOTT's tables (the recycle bin's left out) and view with their
// columns and keys, and the physical options the catalog row gives.
TEST_F(OraTables, ScottsTablesAndViewLoadWithColumnsKeysAndOptions) {
  TRecordedServer server({kOraDriver});
  // The answers are scripted before ConnectHost because connecting already puts questions to the
  // server, which ScriptOraConnect covers.
  ScriptScott(server);
  ConnectHost();
  TOraNameSpace* scott = Schema(QStringLiteral("SCOTT"));
  TOraTable* emp = Loaded<TOraTable>(scott, QStringLiteral("EMP"));
  ASSERT_NE(emp, nullptr);
  // Loading EMP filled the schema's whole table list, since Loaded refreshes the list and not a
  // single table.
  EXPECT_EQ(Names(scott->FindChildMetaList(TOraTable::ClassRef())),
            QStringList({"BONUS", "DEPT", "EMP", "Pay Slips", "SALES"}));
  EXPECT_EQ(Names(emp->GetFields()),
            QStringList({"EMPNO", "ENAME", "JOB", "MGR", "HIREDATE", "SAL", "COMM", "DEPTNO"}));
  EXPECT_EQ(Keys(emp), QStringList{"EMPNO"});
  EXPECT_EQ(emp->GetComment(), "Employees");
  EXPECT_TRUE(emp->GetCache());
  EXPECT_TRUE(emp->GetLogging());
  EXPECT_TRUE(emp->GetMonitoring());
  EXPECT_FALSE(emp->GetPartitioned());
  EXPECT_EQ(emp->GetTableType(), ottStandard);
  EXPECT_EQ(emp->GetStorage()->GetValues().TablespaceName, "USERS");
  EXPECT_EQ(emp->GetStatistic()->GetNumRows(), 14);
  EXPECT_EQ(emp->GetStatistic()->GetBlocks(), 5);
  EXPECT_EQ(emp->GetStatistic()->GetAvgRowLength(), 38);
  EXPECT_EQ(emp->GetStatistic()->GetEmptyBlocks(), 0);
  EXPECT_EQ(emp->GetParallel()->GetDegree(), 1);
  TOraTable* dept = Loaded<TOraTable>(scott, QStringLiteral("DEPT"));
  ASSERT_NE(dept, nullptr);
  EXPECT_EQ(Names(dept->GetFields()), QStringList({"DEPTNO", "DNAME", "LOC"}));
  EXPECT_EQ(Keys(dept), QStringList{"DEPTNO"});
  EXPECT_FALSE(dept->GetCache());
  // A block count cannot be negative, so -1 marks the absence of a figure and stays distinct from
  // the real 0 of EMP's empty blocks.
  EXPECT_EQ(dept->GetStatistic()->GetBlocks(), -1);
  // The partitioned table: no logging of its own (NULL), so no NOLOGGING either; its partition
  // lists ready.
  TOraTable* sales = Loaded<TOraTable>(scott, QStringLiteral("SALES"));
  ASSERT_NE(sales, nullptr);
  EXPECT_TRUE(sales->GetPartitioned());
  EXPECT_TRUE(sales->GetLogging());
  EXPECT_NE(sales->GetPartitions(), nullptr);
  TOraTable* slips = Loaded<TOraTable>(scott, QStringLiteral("Pay Slips"));
  ASSERT_NE(slips, nullptr);
  // The comparison depends on order: the columns of a composite key must come as Emp Code and then
  // SEQ. On failure the names are joined with a bar, because they may contain spaces.
  EXPECT_EQ(Keys(slips), QStringList({"Emp Code", "SEQ"})) << Keys(slips).join(u'|').toStdString();

  TOraView* view = Loaded<TOraView>(scott, QStringLiteral("V_EMP"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Names(view->GetFields()), QStringList({"EMPNO", "ENAME", "DNAME"}));
  EXPECT_EQ(view->GetComment(), "Employees by department");
  QString query;
  view->GetQueryText(query);
  EXPECT_EQ(query, "SELECT e.empno, e.ename, d.dname\r\nFROM emp e JOIN dept d ON d.deptno = e.deptno");
  // The two lines have 32 and 45 characters, so 78 leaves room for one line-break character. The
  // text returned above breaks with CR LF and is 79 long, so this length is not counted from that
  // text.
  EXPECT_EQ(view->GetTextLength(), 78);
  // Neither loading nor the getters called so far may leave a change mark on an object that nobody
  // edited.
  EXPECT_FALSE(view->IsModified());
  EXPECT_FALSE(emp->IsModified());
  // Comes from the constant 1 that ScriptScott adds to each view row.
  EXPECT_TRUE(view->GetUpdatable());
  EXPECT_FALSE(view->GetForce());
  QString definition;
  view->GetDefinition(definition);
  EXPECT_EQ(definition, ScriptFile(QStringLiteral("view.loaded"))) << definition.toStdString();
  // The view has a comment, yet its definition is a single statement: the comment is written by
  // GetCommentScript, which uses Oracle's COMMENT ON TABLE for views as well.
  EXPECT_EQ(OracleStatements(definition).size(), 1);
  QString comment;
  view->GetCommentScript(comment);
  EXPECT_TRUE(comment.startsWith("COMMENT ON TABLE SCOTT.V_EMP")) << comment.toStdString();
  // The recorded server is a local of this test while Db belongs to the fixture and lives longer,
  // so the connection is closed while the server still exists.
  Db->GetHost()->SetConnected(false);
}

// Through the real loader, from the same recorded catalog: the RANGE-partitioned SALES with its
// partitions and key, written with its PARTITION BY clause, and a trigger of EMP with its script.
TEST_F(OraTables, ScottsPartitionedSalesAndATriggerOfEmpLoadAndWriteTheirScripts) {
  TRecordedServer server({kOraDriver});
  // The partition and trigger views answer from the catalog; the table, view and column answers
  // scripted after them win where a statement matches both.
  server
      .OnMatch(QStringLiteral("SELECT .* FROM ALL_(OBJECTS|TRIGGER_COLS|TAB_PARTITIONS|TAB_SUBPARTITIONS|"
                              "PART_KEY_COLUMNS|SUBPART_KEY_COLUMNS) .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) { return Answer(SelectWithFlags(sql)); });
  ScriptScott(server);
  ConnectHost();
  TOraNameSpace* scott = Schema(QStringLiteral("SCOTT"));
  TOraTable* sales = Loaded<TOraTable>(scott, QStringLiteral("SALES"));
  ASSERT_NE(sales, nullptr);
  // Read with the schema's list, the table has no partitioning yet, and without it the script
  // stops; refreshing the table itself reads it, then its lists are read.
  QString text;
  EXPECT_THROW(sales->GetCreateScript(text), EDatabaseError);
  sales->RefreshObject(rfRows, TMetadataFilter());
  // The table's own row is not enough either. As long as the partition lists are unread the script
  // throws, so a partitioned table is not written as if it were a plain one.
  EXPECT_THROW(sales->GetCreateScript(text), EDatabaseError);
  for (TMetaObjectList* list :
       {sales->GetPartitions(), sales->GetPartKeyColumns(), sales->GetSubpartKeyColumns()})
    list->Refresh(rfRows | rfList, TMetadataFilter());
  EXPECT_EQ(sales->GetPartitionProps()->GetPartitioningType(), "RANGE");
  EXPECT_EQ(sales->GetPartitionProps()->GetKeyCount(), 1);
  ASSERT_EQ(sales->GetPartitions()->GetCount(), 2);
  // Range partitions are declared with rising bounds, and MAXVALUE can only belong to the last
  // one, so the item at index 1 of the two also shows that their order was kept.
  EXPECT_EQ(static_cast<TOraTablePartition*>(sales->GetPartitions()->GetItem(1))->GetHighValue(), "MAXVALUE");
  // The two calls that threw were given this same string, so it is emptied before the script that
  // counts.
  text.clear();
  sales->GetCreateScript(text);
  ExpectGoldenScript(text, "table.partitioned", {"CREATE TABLE SCOTT.SALES"});
  EXPECT_FALSE(text.contains(u"NOLOGGING")) << text.toStdString();

  TOraTable* emp = Loaded<TOraTable>(scott, QStringLiteral("EMP"));
  ASSERT_NE(emp, nullptr);
  // A table without partitions gives an empty clause instead of the error that SALES raised before
  // its lists were read.
  EXPECT_TRUE(emp->GetPartitionClause().isEmpty());
  // Loaded reads only the fields of a table. The triggers, and then the columns of the one found,
  // are read explicitly before its definition is asked for.
  emp->GetTriggers()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* trigger = dynamic_cast<TOraTrigger*>(emp->GetTriggers()->FindObject(QStringLiteral("EMP_BIU")));
  ASSERT_NE(trigger, nullptr);
  trigger->RefreshChildren(rfRows | rfList, TOraTriggerColumn::ClassRef(), {}, TMetadataFilter());
  text.clear();
  trigger->GetDefinition(text);
  ExpectGoldenScript(text, "trigger.before.row", {"CREATE OR REPLACE TRIGGER SCOTT.EMP_BIU"});
  Db->GetHost()->SetConnected(false);
}

// The comparer's SELECT of "Pay Slips": names quoted, text keys by their UTF-8 bytes, NULL first,
// NUMBER, DATE and TIMESTAMP(9) as exact text, RAW and CLOB as they come.
TEST_F(OraTables, TheComparisonSelectReadsEveryValueExactlyInTheComparersOrder) {
  TRecordedServer server({kOraDriver});
  ScriptScott(server);
  ConnectHost();
  TOraTable* slips = Loaded<TOraTable>(Schema(QStringLiteral("SCOTT")), QStringLiteral("Pay Slips"));
  ASSERT_NE(slips, nullptr);
  // Both sides of the pair resolve to the one table already loaded, so the pair needs no lookup of
  // its own and compares Pay Slips with itself.
  const auto same = [slips](TMetaObjectReference*, TMetaObject*& found) { found = slips; };
  TDataComparisonPair pair(slips, slips, same, same);
  TComparisonFieldMappings* mappings = pair.GetMappings();
  // The mappings already carry their target columns; here each gets the source column of the same
  // name. This has to happen before the key is checked and the SELECT is built, since both depend
  // on the mapped columns.
  for (int i = 0; i < mappings->GetCount(); ++i) {
    QString name;
    mappings->GetItem(i)->GetTargetColumnName(name);
    mappings->GetItem(i)->SetSourceColumn(dynamic_cast<TMetaField*>(slips->FindField(name)));
  }
  ASSERT_TRUE(pair.HasComparisonKey());
  QString sql;
  pair.GetSourceSelectSQL(sql);
  // Only the file's text is trimmed, for the line break at its end. The generated statement is
  // compared untouched, so stray blanks in it would fail.
  EXPECT_EQ(sql, ScriptFile(QStringLiteral("comparison.select")).trimmed()) << sql.toStdString();
  Db->GetHost()->SetConnected(false);
}

// ---------------------------------------------------------------------------------------------------
// Scripts of tables built in memory

namespace {

// These tests need no recorded server: the tables are assembled in memory, and Server sets the
// version for which the scripts are written.
class OraTableScripts : public OraTables {
 protected:
  void SetUp() override {
    OraTables::SetUp();
    // Version 11 is the common starting point. A test that needs another version calls Server
    // again and then makes a new table, because Table reads the default for monitoring at the
    // moment it builds one.
    Server(11);
    Scott = Schema(QStringLiteral("SCOTT"));
  }
  // A table of SCOTT as loaded: two columns, the key on ID, in USERS.
  TOraTable* Table(const QString& name, bool loaded = true) {
    TMetaObjectList* tables = Scott->FindChildMetaList(TOraTable::ClassRef());
    auto* table = static_cast<TOraTable*>(TOraTable::ClassRef()->Create(tables));
    table->SetObjectName(name);
    table->SetOwner(QStringLiteral("SCOTT"));
    tables->Add(table);
    for (const char* column : {"ID", "NAME"}) {
      auto* field = static_cast<TOraField*>(TOraField::ClassRef()->Create(table));
      field->SetObjectName(QLatin1String(column));
      // The comparison goes through string_view so that the characters are compared; two plain
      // char pointers would be compared by address.
      field->SetDataTypeName(column == std::string_view("ID") ? QStringLiteral("NUMBER")
                                                              : QStringLiteral("VARCHAR2"));
      if (column == std::string_view("NAME")) field->SetSize(20);
      table->GetFields()->Add(field);
    }
    table->GetStorage()->SetTablespaceName(QStringLiteral("USERS"));
    // Monitoring starts at the default of the current version, so a script mentions it only if a
    // test changes it.
    table->SetMonitoring(table->GetDefaultMonitoring());
    if (loaded) {
      // Everything set above would otherwise count as a change. The marks are cleared and the
      // finished state is kept last, so Alter sees only what a test sets afterwards. With loaded
      // false the table stays new, as Create is used with it.
      table->SetNew(false);
      table->ClearModifications(false);
      table->StoreOriginalState();
    }
    return table;
  }
  static QString Create(TOraTable* table) {
    QString text;
    table->GetCreateScript(text);
    return text;
  }
  static QString Alter(TOraTable* table) {
    QString text;
    table->GetAlterScript(text);
    return text;
  }
  TOraNameSpace* Scott = nullptr;
};

}  // namespace

TEST_F(OraTableScripts, GoldenScriptsOfEachKindOfChange) {
  // Each case pairs a golden file with a function that builds the script and the number of
  // statements the splitter must find in it. The functions run in the loop below and not while the
  // vector is filled, so a failure inside one is reported with its file name. Each makes its own
  // table, so the four cases named EMP share no changes.
  struct Case {
    const char* file;
    std::function<QString()> script;
    int statements;
  };
  const std::vector<Case> cases = {
      // A new table on 11: monitoring is the default and written nowhere; NOLOGGING and CACHE are.
      {"table.created",
       [&] {
         TOraTable* table = Table(QStringLiteral("T_NEW"), false);
         table->SetLogging(false);
         table->SetCache(true);
         return Create(table);
       },
       1},
      // Version 10 and later write NOMONITORING for a table with monitoring off.
      {"table.nomonitoring",
       [&] {
         TOraTable* table = Table(QStringLiteral("T_QUIET"), false);
         table->SetMonitoring(false);
         return Create(table);
       },
       1},
      {"table.cached",
       [&] {
         TOraTable* table = Table(QStringLiteral("EMP"));
         table->SetCache(true);
         return Alter(table);
       },
       1},
      // The tablespace is written quoted.
      {"table.moved",
       [&] {
         TOraTable* table = Table(QStringLiteral("EMP"));
         // The name needs quotes because of its space and also holds a double quote of its own, so
         // the golden file covers both.
         table->GetStorage()->SetTablespaceName(QStringLiteral("DATA 2\"x"));
         return Alter(table);
       },
       1},
      {"table.options",
       [&] {
         // Four options differ from the kept state, and the script must split into four
         // statements.
         TOraTable* table = Table(QStringLiteral("EMP"));
         table->SetLogging(false);
         table->SetCompression(true);
         table->SetRowMovement(true);
         table->SetMonitoring(false);
         return Alter(table);
       },
       4},
      {"table.renamed",
       [&] {
         TOraTable* table = Table(QStringLiteral("EMP"));
         // The object already has its new name when the script is asked for, so the old name has
         // to come from what was kept before the change.
         table->SetObjectName(QStringLiteral("Staff List"));
         QString text;
         table->GetRenameScript(text);
         return text;
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString script = c.script();
    EXPECT_EQ(script, ScriptFile(QString::fromLatin1(c.file))) << script.toStdString();
    // The text was compared above; cutting it again shows that the splitter finds each statement's
    // end. The cast avoids comparing a signed number with an unsigned one.
    EXPECT_EQ(OracleStatements(script).size(), size_t(c.statements)) << script.toStdString();
  }
}

// Against the state kept when editing began: only what changed is written, and a revert puts the
// options back.
TEST_F(OraTableScripts, ChangesAreWrittenAgainstTheKeptStateAndRevert) {
  TOraTable* table = Table(QStringLiteral("EMP"));
  table->GetStorage()->SetPctFree(10);
  table->GetStorage()->SetInitialExtent(65536);
  // Table kept a state without these two storage values. The state is kept again so that PCTFREE
  // 10 and the initial extent of 65536 become the ground that later changes are measured against.
  table->ClearModifications(false);
  table->StoreOriginalState();
  ASSERT_NE(dynamic_cast<TOraTableKeeper*>(table->GetKeptState()), nullptr);
  table->GetStorage()->SetPctFree(25);
  // PCTFREE went from 10 to 25 and is written; the initial extent is still 65536 and does not
  // appear.
  EXPECT_EQ(Alter(table), "ALTER TABLE EMP PCTFREE 25;");
  table->SetCache(true);
  table->SetRowMovement(true);
  // Loading from the kept state undoes all edits made since it was taken: the two switches just
  // set and also the earlier PCTFREE, which returns from 25 to 10.
  table->LoadFromKeeper(table->GetKeptState());
  EXPECT_FALSE(table->GetCache());
  EXPECT_FALSE(table->GetRowMovement());
  EXPECT_EQ(table->GetStorage()->GetValues().PctFree, 10);
  // Moving back to the kept tablespace writes no MOVE.
  table->ClearModifications(false);
  // The setter runs twice and the value ends where the kept state has it. The script must
  // therefore go by comparing the values, as a mere mark that the tablespace was touched would
  // produce a needless MOVE.
  table->GetStorage()->SetTablespaceName(QStringLiteral("DATA"));
  table->GetStorage()->SetTablespaceName(QStringLiteral("USERS"));
  EXPECT_EQ(Alter(table), "");
}

// A new table's counting key gets its sequence and trigger once, after the table.
TEST_F(OraTableScripts, ANewTablesCountingKeyGetsItsSequenceAndTriggerOnce) {
  TOraTable* table = Table(QStringLiteral("T_COUNTED"), false);
  auto* id = dynamic_cast<TOraField*>(table->FindField(QStringLiteral("ID")));
  ASSERT_NE(id, nullptr);
  id->SetNew(true);
  id->SetAutoIncrement(true);
  ASSERT_TRUE(id->IsAutoIncrement());
  // Without the names the editor gives them, the counter's objects cannot be written.
  EXPECT_THROW(Create(table), EDatabaseError);
  id->MakeAutoIncrementKey();
  const QString script = Create(table);
  EXPECT_EQ(script.count("CREATE SEQUENCE"), 1) << script.toStdString();
  EXPECT_EQ(script.count("CREATE OR REPLACE TRIGGER"), 1) << script.toStdString();
  // The script is run from top to bottom, and a trigger can only be created on a table that
  // already exists.
  EXPECT_LT(script.indexOf("CREATE TABLE"), script.indexOf("CREATE SEQUENCE")) << script.toStdString();
}

TEST_F(OraTableScripts, MonitoringOnVersion9AndTheTypeThatRecreates) {
  Server(9);
  TOraTable* old = Table(QStringLiteral("T9"), false);
  old->SetMonitoring(false);
  QString options;
  old->GetTableOptionsClause(options);
  // The search also catches NOMONITORING, which contains the word. On version 9 it is monitoring
  // switched on that gets written, the reverse of version 11, where only switching it off leaves a
  // trace.
  EXPECT_FALSE(options.contains("MONITORING")) << options.toStdString();
  old->SetMonitoring(true);
  old->GetTableOptionsClause(options);
  EXPECT_TRUE(options.endsWith("\r\nMONITORING")) << options.toStdString();

  Server(11);
  TOraTable* table = Table(QStringLiteral("EMP"));
  EXPECT_FALSE(table->NeedsRecreate());
  // Oracle has no ALTER TABLE that turns an ordinary table into an index-organized one.
  // NeedsRecreate therefore turns true, and Alter answers with a drop and a create, with no ALTER
  // TABLE mixed in.
  table->SetTableType(ottIndexOrganized);
  EXPECT_TRUE(table->NeedsRecreate());
  table->GetTableOptionsClause(options);
  EXPECT_TRUE(options.contains("\r\nORGANIZATION INDEX")) << options.toStdString();
  const QString recreate = Alter(table);
  EXPECT_TRUE(recreate.contains("DROP TABLE EMP")) << recreate.toStdString();
  EXPECT_TRUE(recreate.contains("CREATE TABLE EMP")) << recreate.toStdString();
  EXPECT_FALSE(recreate.contains("ALTER TABLE")) << recreate.toStdString();
  // A clustered table whose cluster's key columns are not known stops the script rather than
  // write a CLUSTER clause without columns.
  table->SetTableType(ottCluster);
  table->SetClusterName(QStringLiteral("SCOTT"), QStringLiteral("Emp Cluster"));
  // The exception is caught by hand because its message is checked too: it must name the cluster
  // with its owner, with quotes only around the part that has a space. Reaching the line after the
  // call counts as a failure.
  try {
    table->GetTableOptionsClause(options);
    ADD_FAILURE() << options.toStdString();
  } catch (const EDatabaseError& error) {
    EXPECT_TRUE(error.Message().contains("SCOTT.\"Emp Cluster\"")) << error.Message().toStdString();
  }
}

// Text keys by UTF-8 bytes from version 10; before it, the binary sort of the column's own set.
TEST_F(OraTableScripts, TextKeysOrderByTheirBytes) {
  TOraTable* table = Table(QStringLiteral("EMP"));
  auto* name = dynamic_cast<TMetaField*>(table->FindField(QStringLiteral("NAME")));
  auto* id = dynamic_cast<TMetaField*>(table->FindField(QStringLiteral("ID")));
  ASSERT_TRUE(name && id);
  const auto order = [&](TMetaField* field) {
    return table->GetDataContainer()->GetComparisonOrderTerm(field->GetDisplayName(0), field).Field;
  };
  // The comparer needs an order that does not depend on a server's language settings. By UTF-8
  // bytes, Z (5A) comes before a (61) everywhere. NULLS FIRST is written out because Oracle puts
  // NULL last in an ascending sort. The number needs no conversion and is ordered as it is.
  EXPECT_EQ(order(name), "UTL_I18N.STRING_TO_RAW(EMP.\"NAME\", 'AL32UTF8') ASC NULLS FIRST");
  EXPECT_EQ(order(id), "EMP.ID ASC NULLS FIRST");
  Server(9);
  // The lambda above is bound to the table made under version 11, so the version 9 term is asked
  // of a new table directly.
  TOraTable* old = Table(QStringLiteral("OLD_EMP"));
  auto* oldName = dynamic_cast<TMetaField*>(old->FindField(QStringLiteral("NAME")));
  ASSERT_NE(oldName, nullptr);
  EXPECT_EQ(old->GetDataContainer()->GetComparisonOrderTerm(oldName->GetDisplayName(0), oldName).Field,
            "NLSSORT(OLD_EMP.\"NAME\", 'NLS_SORT=BINARY') ASC NULLS FIRST");
}

TEST_F(OraTableScripts, OnlyTheSessionUsersTablesRenameAndExpressHasNoPartitions) {
  TOraTable* own = Table(QStringLiteral("EMP"));
  // Oracle's RENAME works only on objects in the session user's own schema, so the same table can
  // be renamed as SCOTT but not as HR. A table that is still new can be renamed even as HR, as
  // nothing exists on the server yet.
  Host()->SetCurrentUser(QStringLiteral("SCOTT"));
  EXPECT_TRUE(own->CanRename());
  Host()->SetCurrentUser(QStringLiteral("HR"));
  EXPECT_FALSE(own->CanRename());
  EXPECT_TRUE(Table(QStringLiteral("NEW_ONE"), false)->CanRename());
  EXPECT_NE(own->GetPartitions(), nullptr);
  // Express edition: no partition lists.
  Server(10, false, 2);
  // Checked first, so that the null lists below can be put down to the edition. The search by
  // class gives null as well, so code that looks up lists this way must test for it, as Loaded
  // does.
  ASSERT_TRUE(Db->IsExpressEdition());
  TOraTable* express = Table(QStringLiteral("XE_TABLE"));
  EXPECT_EQ(express->GetPartitions(), nullptr);
  EXPECT_EQ(express->GetPartKeyColumns(), nullptr);
  EXPECT_EQ(express->FindChildMetaList(TOraTablePartition::ClassRef()), nullptr);
}

TEST_F(OraTables, ViewKeywordsAndRecreateOnRename) {
  Server(11);
  TOraNameSpace* scott = Schema(QStringLiteral("SCOTT"));
  TMetaObjectList* views = scott->FindChildMetaList(TOraView::ClassRef());
  auto* view = static_cast<TOraView*>(TOraView::ClassRef()->Create(views));
  view->SetObjectName(QStringLiteral("V_NEW"));
  views->Add(view);
  view->SetQueryText(QStringLiteral("SELECT 1 AS ONE FROM dual"));
  QString text;
  view->GetCreateKeyword(text);
  // A new view never replaces another of its name.
  EXPECT_EQ(text, "CREATE");
  view->SetNew(false);
  // The same string is passed on without being cleared. The getter replaces what it finds, or the
  // result would begin with the CREATE of the call before.
  view->GetCreateKeyword(text);
  EXPECT_EQ(text, "CREATE OR REPLACE");
  view->SetForce(true);
  view->GetCreateKeyword(text);
  EXPECT_EQ(text, "CREATE OR REPLACE FORCE");
  EXPECT_TRUE(view->RecreateOnRename());
  // The keyword depends on the statement: Oracle comments on a view as a TABLE, GRANT names the
  // object without a type, and DROP needs VIEW. For GRANT the text must be emptied and not left at
  // TABLE.
  view->GetTypeKeyword(kpComment, text);
  EXPECT_EQ(text, "TABLE");
  view->GetTypeKeyword(kpGrant, text);
  EXPECT_EQ(text, "");
  view->GetTypeKeyword(kpDrop, text);
  EXPECT_EQ(text, "VIEW");
}

// ---------------------------------------------------------------------------------------------------
// A pair of SCOTT.EMP and a table of the DB2 stand-in

namespace {

// Makes a class manager current while it lives and puts the previous one back.
class TCurrent {
 public:
  // The previous manager is read in the initializer, before the body replaces it. The object does
  // not own either manager, so both must outlive it.
  explicit TCurrent(TDBACoreClassManager* manager) : FPrevious(GetCurrentClassManager()) {
    SetCurrentClassManager(manager);
  }
  // Runs on every way out of the scope, including the early return of a failed ASSERT, so the next
  // test does not start with the wrong manager.
  ~TCurrent() { SetCurrentClassManager(FPrevious); }

 private:
  TCommonClassManager* FPrevious;
};

const char* const kTargetSchema = "ORA_PAIR";

}  // namespace

// The comparer's pair over SCOTT.EMP, loaded through the Oracle kind from the recorded catalog,
// and the stand-in's ORA_PAIR.EMP: the key EMPNO resolves on both sides and the source is read in
// its order.
TEST_F(OraTables, APairOfScottsEmpAndAStandInTableResolvesTheKeyEmpno) {
  DB2_REQUIRE_STANDIN_ENV();
  // Declared before target, so it is destroyed after it: the manager is still there when the
  // database object goes.
  std::unique_ptr<TDBACoreClassManager> db2Kind = CreateClassManager(TDB2ClassManager::ClassRef());
  TOwned<TMetaDatabase> target;
  const QString schema = QLatin1String(kTargetSchema);
  // Holds target by reference while it is still empty, so it may be called only after the database
  // has been created and connected.
  const auto exec = [&target](const QString& sql) { target->GetHost()->GetConnection()->ExecSQL(sql); };
  TMetaFieldContainer* targetEmp = nullptr;
  {
    // The DB2 kind is current only inside this block, while the target is created and loaded.
    // Leaving the block brings back the Oracle kind, under which EMP is read.
    TCurrent kind(db2Kind.get());
    target.reset(static_cast<TMetaDatabase*>(TDB2Database::ClassRef()->Create(nullptr)));
    ConnectDatabaseToDB2StandIn(target.get());
    // Clears what an earlier run left behind if it stopped before its own cleanup; otherwise
    // CREATE SCHEMA would fail.
    exec(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema));
    exec(QStringLiteral("CREATE SCHEMA \"%1\"").arg(schema));
    // The target has four of the eight columns of SCOTT's EMP. The mappings follow the target, so
    // only these four appear in the source's SELECT.
    exec(QStringLiteral("CREATE TABLE \"%1\".\"EMP\" (\"EMPNO\" SMALLINT NOT NULL PRIMARY KEY, \"ENAME\" "
                        "VARCHAR(10), \"SAL\" DECIMAL(7,2), \"HIREDATE\" TIMESTAMP(0))")
             .arg(schema));
    TMetaObjectList* schemas = target->GetNameSpaces();
    schemas->Refresh(rfList, TMetadataFilter());
    TMetaObject* found = schemas->FindObject(schema);
    ASSERT_NE(found, nullptr);
    TMetaObjectList* tables = found->FindChildMetaList(TDB2Table::ClassRef());
    tables->Refresh(rfList, TMetadataFilter());
    targetEmp = dynamic_cast<TMetaFieldContainer*>(tables->FindObject(QStringLiteral("EMP")));
    ASSERT_NE(targetEmp, nullptr);
    targetEmp->RefreshDefault();
  }
  TRecordedServer server({kOraDriver});
  ScriptScott(server);
  ConnectHost();
  TOraTable* emp = Loaded<TOraTable>(Schema(QStringLiteral("SCOTT")), QStringLiteral("EMP"));
  ASSERT_NE(emp, nullptr);
  // Returns a resolver for the given table. The pointer is copied into the inner lambda, so it
  // stays valid after this call has returned.
  const auto over = [](TMetaFieldContainer* object) {
    return [object](TMetaObjectReference*, TMetaObject*& found) { found = object; };
  };
  {
    // The pair refers to both tables, so it has a block of its own and is gone before either side
    // is disconnected or freed.
    TDataComparisonPair pair(emp, targetEmp, over(emp), over(targetEmp));
    TComparisonFieldMappings* mappings = pair.GetMappings();
    QStringList keys;
    for (int i = 0; i < mappings->GetCount(); ++i) {
      QString name;
      mappings->GetItem(i)->GetTargetColumnName(name);
      mappings->GetItem(i)->SetSourceColumn(dynamic_cast<TMetaField*>(emp->FindField(name)));
      ASSERT_NE(mappings->GetItem(i)->GetSourceColumn(), nullptr) << name.toStdString();
      if (mappings->GetItem(i)->GetIsComparisonKey()) keys << name;
    }
    EXPECT_EQ(keys, QStringList{"EMPNO"});
    ASSERT_TRUE(pair.HasComparisonKey());
    QString sql;
    pair.GetSourceSelectSQL(sql);
    // Numbers become text with a fixed decimal point, whatever the session's settings, and dates
    // before year 1 get the signed year format. The ORDER BY names SCOTT.EMP.EMPNO in full because
    // the bare EMPNO is also the alias of the converted text, and as text 10 would sort before 9.
    EXPECT_EQ(sql,
              "SELECT TO_CHAR(EMPNO, 'TM9', 'NLS_NUMERIC_CHARACTERS=''.,''') AS EMPNO, ENAME, TO_CHAR(SAL, 'TM9', "
              "'NLS_NUMERIC_CHARACTERS=''.,''') AS SAL, CASE WHEN HIREDATE < DATE '0001-01-01' THEN "
              "TO_CHAR(HIREDATE, 'SYYYY-MM-DD HH24:MI:SS') ELSE TO_CHAR(HIREDATE, 'YYYY-MM-DD HH24:MI:SS') END AS "
              "HIREDATE FROM SCOTT.EMP ORDER BY SCOTT.EMP.EMPNO ASC NULLS FIRST")
        << sql.toStdString();
  }
  Db->GetHost()->SetConnected(false);
  // The DB2 kind is made current again for the rest of the test, since the schema is dropped and
  // the database object freed here. The connection is closed only after the drop has used it.
  TCurrent kind(db2Kind.get());
  exec(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema));
  target->GetHost()->SetConnected(false);
  target.reset();
}
