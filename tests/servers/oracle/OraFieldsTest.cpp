// Oracle columns: loaded through the framework's loader with the module's own catalog queries,
// answered from the recorded 11.2 catalog (tests/fixtures/oracle/catalog.sql) over the recorded
// ODBC engine; and the ALTER TABLE scripts each kind of change writes, compared with the golden
// scripts under tests/fixtures/oracle/scripts and cut into their statements by the Oracle splitter.
//
// The catalog answers are SQLite SELECTs over the fixture shaped like the module's statements:
// the same views, joins and conditions, the same aliases. Two values the server computes are
// computed the same way here: nvl(pkcols.is_pk, 'N') as "Y" or "N", and the session user's name
// as the owner of the user's cluster columns.

#include "OraConnection.h"
#include "OraFields.h"
#include "OraRecordedScene.h"
#include "OraTestScene.h"
#include "QStringPrinter.h"
#include "uException.h"
#include "uFieldTypes.h"
#include "uOracle.h"
#include "uParser.h"
#include "uStatementParser.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

const QString kFixture = QStringLiteral("oracle/catalog.sql");

// The first group of the pattern in the statement, its doubled quotes made single.
QString Captured(const QString& sql, const QString& pattern) {
  const QRegularExpressionMatch match = QRegularExpression(pattern).match(sql);
  return match.hasMatch() ? match.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")) : QString();
}

QString Literal(const QString& text) {
  return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

const char* const kColumnSelect =
    "SELECT TCOL.OWNER AS owner, TCOL.COLUMN_NAME AS name, TCOL.TABLE_NAME AS contname, TCOL.OWNER AS "
    "contcontname, TCOL.NULLABLE AS TC_NULLABLE, TCOL.DATA_TYPE AS TC_DATA_TYPE, TCOL.DATA_TYPE_OWNER AS "
    "TC_DATA_TYPE_OWNER, TCOL.DATA_LENGTH AS TC_DATA_LENGTH, TCOL.DATA_PRECISION AS TC_DATA_PRECISION, "
    "TCOL.DATA_SCALE AS TC_DATA_SCALE, TCOL.CHAR_LENGTH AS TC_CHAR_LENGTH, TCOL.CHAR_USED AS TC_CHAR_USED, "
    "TCOL.DATA_TYPE_MOD AS TC_DATA_TYPE_MOD, TCOL.DEFAULT_LENGTH AS TC_DEFAULT_LENGTH, TCOL.DATA_DEFAULT AS "
    "TC_DATA_DEFAULT, TCOL.VIRTUAL_COLUMN AS IS_COMPUTED, CCOM.COMMENTS AS description, TCOL.NUM_NULLS AS "
    "TC_NUM_NULLS, TCOL.NUM_BUCKETS AS TC_NUM_BUCKETS, TCOL.LAST_ANALYZED AS TC_LAST_ANALYZED, "
    "TCOL.SAMPLE_SIZE AS TC_SAMPLE_SIZE, TCOL.CHARACTER_SET_NAME AS TC_CHARACTER_SET_NAME, "
    "TCOL.CHAR_COL_DECL_LENGTH AS TC_CHAR_COL_DECL_LENGTH, TCOL.GLOBAL_STATS AS TC_GLOBAL_STATS, "
    "TCOL.USER_STATS AS TC_USER_STATS, TCOL.AVG_COL_LEN AS TC_AVG_COL_LEN, TCOL.V80_FMT_IMAGE AS "
    "TC_V80_FMT_IMAGE, TCOL.DATA_UPGRADED AS TC_DATA_UPGRADED, TCOL.HISTOGRAM AS TC_HISTOGRAM, "
    "LOB.INDEX_NAME AS LOB_INDEX_NAME, LOB.CHUNK AS LOB_CHUNK, LOB.PCTVERSION AS LOB_PCTVERSION, LOB.CACHE "
    "AS LOB_CACHE, LOB.LOGGING AS LOB_LOGGING, LOB.IN_ROW AS LOB_IN_ROW, LOB.RETENTION AS LOB_RETENTION, "
    "LOB.FREEPOOLS AS LOB_FREEPOOLS, LOB.TABLESPACE_NAME AS LOB_TABLESPACE_NAME, LOB.FORMAT AS LOB_FORMAT, "
    "LOB.PARTITIONED AS LOB_PARTITIONED, CLUC.CLUSTER_NAME AS CLUC_CLUSTER_NAME, CLUC.CLU_COLUMN_NAME AS "
    "CLUC_COLUMN_NAME, PK.CONSTRAINT_TYPE AS TC_IS_PRIMARY "
    "FROM ALL_TAB_COLS TCOL "
    "LEFT JOIN ALL_COL_COMMENTS CCOM ON TCOL.OWNER = CCOM.OWNER AND TCOL.TABLE_NAME = CCOM.TABLE_NAME AND "
    "TCOL.COLUMN_NAME = CCOM.COLUMN_NAME "
    "LEFT JOIN ALL_LOBS LOB ON TCOL.OWNER = LOB.OWNER AND TCOL.TABLE_NAME = LOB.TABLE_NAME AND "
    "TCOL.COLUMN_NAME = LOB.COLUMN_NAME "
    "LEFT JOIN USER_CLU_COLUMNS CLUC ON TCOL.OWNER = 'SCOTT' AND TCOL.TABLE_NAME = CLUC.TABLE_NAME AND "
    "TCOL.COLUMN_NAME = CLUC.TAB_COLUMN_NAME "
    "LEFT JOIN (SELECT CC.OWNER, CC.TABLE_NAME, CC.COLUMN_NAME, CONSTR.CONSTRAINT_TYPE FROM ALL_CONS_COLUMNS "
    "CC "
    "JOIN ALL_CONSTRAINTS CONSTR ON CC.CONSTRAINT_NAME = CONSTR.CONSTRAINT_NAME AND CC.OWNER = CONSTR.OWNER "
    "WHERE CONSTR.CONSTRAINT_TYPE = 'P') PK ON TCOL.OWNER = PK.OWNER AND TCOL.TABLE_NAME = PK.TABLE_NAME AND "
    "TCOL.COLUMN_NAME = PK.COLUMN_NAME "
    "WHERE TCOL.OWNER = %1 AND TCOL.TABLE_NAME = %2 AND TCOL.HIDDEN_COLUMN = 'NO' ORDER BY TCOL.COLUMN_ID";

// The answers of an 11.2 server with the catalog of the fixture.
void ScriptCatalog(TRecordedServer& server) {
  server.UseFixture(kFixture);
  ScriptOraConnect(
      server, QStringLiteral("11.2.0.0.0"),
      QStringLiteral("Oracle Database 11g Enterprise Edition Release 11.2.0.1.0 - 64bit Production"));
  server
      .OnMatch(
          QStringLiteral("SELECT AT\\.OWNER AS owner, AT\\.TABLE_NAME AS name, .* FROM ALL_ALL_TABLES AT .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        const QString owner = Captured(sql, QStringLiteral("\\(AT\\.OWNER = '((?:[^']|'')*)'\\)"));
        TRecordedAnswer answer;
        answer.Results.push_back(TRecordedFixture::Get(kFixture).Select(
            QStringLiteral("SELECT AT.OWNER AS owner, AT.TABLE_NAME AS name, AT.OWNER AS contName FROM "
                           "ALL_ALL_TABLES AT WHERE AT.OWNER = %1 AND AT.DROPPED = 'NO' ORDER BY owner, name")
                .arg(Literal(owner))));
        return answer;
      });
  // ALL_TAB_COLS from version 11, ALL_TAB_COLUMNS (its visible columns) before; each version's
  // query selects its own columns of the fixture's.
  server.OnMatch(QStringLiteral("SELECT TCOL\\.OWNER AS owner, .* FROM ALL_TAB_(COLS|COLUMNS) TCOL.*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // The session user's cluster columns are joined on their owner before the WHERE.
        const QString owner = Captured(sql, QStringLiteral("WHERE \\(TCOL\\.OWNER = '((?:[^']|'')*)'\\)"));
        const QString table = Captured(sql, QStringLiteral("\\(TCOL\\.TABLE_NAME = '((?:[^']|'')*)'\\)"));
        TRecordedResult all = TRecordedFixture::Get(kFixture).Select(
            QString::fromLatin1(kColumnSelect).arg(Literal(owner), Literal(table)));
        // nvl(pkcols.is_pk, 'N'), and the session user as the owner of its cluster columns.
        all.Columns.push_back(
            RecordedColumn(QStringLiteral("CLUC_CLUSTER_OWNER"), QStringLiteral("VARCHAR2(30)")));
        for (auto& row : all.Rows) row.push_back(QStringLiteral("SCOTT"));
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
          for (size_t i : kept) {
            const bool primary = all.Columns[i].Name == QLatin1String("TC_IS_PRIMARY");
            values.push_back(primary ? QVariant(row[i].isNull() ? QStringLiteral("N") : QStringLiteral("Y"))
                                     : row[i]);
          }
          rows.Rows.push_back(values);
        }
        TRecordedAnswer answer;
        answer.Results.push_back(rows);
        return answer;
      });
  server.OnMatch(QStringLiteral("SELECT CONSTR\\.OWNER AS owner, .* FROM ALL_CONSTRAINTS CONSTR WHERE .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        const QString owner = Captured(sql, QStringLiteral("\\(CONSTR\\.OWNER = '((?:[^']|'')*)'\\)"));
        const QString table = Captured(sql, QStringLiteral("\\(CONSTR\\.TABLE_NAME = '((?:[^']|'')*)'\\)"));
        const QString type =
            Captured(sql, QStringLiteral("\\(CONSTR\\.CONSTRAINT_TYPE = '((?:[^']|'')*)'\\)"));
        TRecordedAnswer answer;
        answer.Results.push_back(TRecordedFixture::Get(kFixture).Select(
            QStringLiteral(
                "SELECT CONSTR.OWNER AS owner, CONSTR.CONSTRAINT_NAME AS name, CONSTR.TABLE_NAME AS "
                "contname, CONSTR.OWNER AS contcontname, CONSTR.STATUS AS CNSTR_STATUS, "
                "CONSTR.SEARCH_CONDITION AS CNSTR_SEARCH_CONDITION, CONSTR.GENERATED AS CNSTR_GENERATED, "
                "CONSTR.\"DEFERRABLE\" AS CNSTR_DEFERRABLE, CONSTR.\"DEFERRED\" AS CNSTR_DEFERRED, "
                "CONSTR.VALIDATED AS "
                "CNSTR_VALIDATED "
                "FROM ALL_CONSTRAINTS CONSTR WHERE CONSTR.OWNER = %1 AND CONSTR.TABLE_NAME = %2 AND "
                "CONSTR.CONSTRAINT_TYPE = %3 ORDER BY name")
                .arg(Literal(owner), Literal(table), Literal(type))));
        return answer;
      });
}

class OraFields : public OraSceneTest {
 protected:
  void Connect() { ConnectHost(); }
  // The schema as the database's schema list holds it.
  TOraNameSpace* Schema(const QString& name) {
    auto* schema = static_cast<TOraNameSpace*>(TOraNameSpace::ClassRef()->Create(Db));
    schema->SetObjectName(name);
    // As loaded from the server: what it holds is no new object either.
    Db->SetNew(false);
    schema->SetNew(false);
    Db->GetNameSpaces()->Add(schema);
    return schema;
  }
  // The table of the schema's refreshed table list, with its columns loaded.
  TOraTable* Loaded(TOraNameSpace* schema, const QString& name) {
    TMetaObjectList* tables = schema->FindChildMetaList(TOraTable::ClassRef());
    if (!tables) return nullptr;
    if (tables->GetCount() == 0) tables->Refresh(rfList, TMetadataFilter());
    auto* table = dynamic_cast<TOraTable*>(tables->FindObject(name));
    if (table) table->GetFields()->Refresh(rfRows | rfList, TMetadataFilter());
    return table;
  }
  static TOraField* Field(TMetaFieldContainer* table, const QString& name) {
    return dynamic_cast<TOraField*>(table->GetFields()->FindObject(name));
  }
};

// "name definition" of every column, in order.
QStringList Definitions(TMetaFieldContainer* table) {
  QStringList lines;
  TMetaObjectList* fields = table->GetFields();
  for (int i = 0; i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TOraField*>(fields->GetItem(i));
    if (!field) return {QStringLiteral("not an Oracle column")};
    QString definition;
    field->GetColumnDefinition(definition);
    lines << field->GetName() + u' ' + definition;
  }
  return lines;
}

// The server's answer to a page of APP.ORDERS, from the table's rows in the fixture. The page's
// two ROWNUM levels are done by SQLite as the server does them: ROWNUM is the number of a row in
// the order its own level reads it (ROW_NUMBER() OVER () without an order), "WHERE ROWNUM <= n"
// keeps the first n rows read. A text of another shape fails the test.
TRecordedResult OrdersPage(const QString& sql) {
  static const QRegularExpression shape(QStringLiteral(
      "^SELECT (.+) FROM \\(SELECT \\1, ROWNUM AS (\\S+) FROM \\((SELECT \\1 FROM APP\\.ORDERS(?: ORDER BY "
      "[^)]+)?)\\) WHERE ROWNUM <= (\\d+)\\) WHERE \\2 > (\\d+)$"));
  const QRegularExpressionMatch match = shape.match(sql);
  if (!match.hasMatch()) {
    ADD_FAILURE() << "not a page of APP.ORDERS: " << sql.toStdString();
    return {};
  }
  QString ordered = match.captured(3);
  ordered.replace(QStringLiteral("APP.ORDERS"), QStringLiteral("APP_ORDERS"));
  return TRecordedFixture::Get(kFixture).Select(
      QStringLiteral("SELECT %1 FROM (SELECT %1, ROW_NUMBER() OVER () AS \"%2\" FROM (%3) LIMIT %4) WHERE "
                     "\"%2\" > %5")
          .arg(match.captured(1), match.captured(2), ordered, match.captured(4), match.captured(5)));
}

}  // namespace

TEST_F(OraFields, ColumnsLoadThroughTheLoaderFromTheCatalog) {
  TRecordedServer server({kOraDriver});
  ScriptCatalog(server);
  Connect();
  ASSERT_TRUE(Db->IsOracle11());
  TOraNameSpace* scott = Schema(QStringLiteral("SCOTT"));
  TMetaObjectList* tables = scott->FindChildMetaList(TOraTable::ClassRef());
  ASSERT_NE(tables, nullptr);
  tables->Refresh(rfList, TMetadataFilter());
  QStringList names;
  for (int i = 0; i < tables->GetCount(); ++i) names << tables->GetItem(i)->GetName();
  // The table in the recycle bin is not listed.
  EXPECT_EQ(names, QStringList({"BONUS", "DEPT", "EMP", "Pay Slips", "SALES"}));

  TOraTable* emp = Loaded(scott, QStringLiteral("EMP"));
  ASSERT_NE(emp, nullptr);
  EXPECT_EQ(Definitions(emp), QStringList({"EMPNO NUMBER(4) NOT NULL PRIMARY KEY", "ENAME VARCHAR2(10)",
                                           "JOB VARCHAR2(9)", "MGR NUMBER(4)", "HIREDATE DATE",
                                           "SAL NUMBER(7,2)", "COMM NUMBER(7,2)", "DEPTNO NUMBER(2)"}));
  TOraField* empno = Field(emp, QStringLiteral("EMPNO"));
  ASSERT_NE(empno, nullptr);
  EXPECT_TRUE(empno->IsPrimaryKey());
  EXPECT_TRUE(empno->IsNotNull());
  EXPECT_FALSE(empno->IsAutoIncrement());
  EXPECT_TRUE(empno->IsIntegerType());
  TOraField* sal = Field(emp, QStringLiteral("SAL"));
  EXPECT_EQ(sal->GetComment(), "Salary in dollars; it's monthly");
  EXPECT_FALSE(sal->IsNotNull());
  EXPECT_FALSE(sal->IsPrimaryKey());
  // The statistics as DBMS_STATS left them.
  TOraField* comm = Field(emp, QStringLiteral("COMM"));
  EXPECT_EQ(comm->GetNumNulls(), 10);
  EXPECT_EQ(comm->GetSampleSize(), 14);
  EXPECT_TRUE(comm->GetGlobalStats());
  EXPECT_EQ(comm->GetLastAnalyzed().date(), QDate(2026, 3, 2));
  EXPECT_EQ(comm->GetHistogram(), "NONE");
  EXPECT_FALSE(Field(emp, QStringLiteral("ENAME"))->GetLastAnalyzed().isNull());
  EXPECT_EQ(Field(emp, QStringLiteral("ENAME"))->GetCharacterSetName(), "CHAR_CS");
  EXPECT_EQ(Field(emp, QStringLiteral("ENAME"))->GetCharUsed(), "B");
  EXPECT_TRUE(Field(emp, QStringLiteral("ENAME"))->GetDataUpgraded());
  EXPECT_FALSE(empno->IsModified());
  // Nothing is pending after the load.
  QString alter = QStringLiteral("stale");
  empno->GetAlterScript(alter);
  EXPECT_EQ(alter, "");
  Db->GetHost()->SetConnected(false);
}

// An 8i server: ALL_TAB_COLUMNS without character lengths, the LOB attributes of that release.
TEST_F(OraFields, ColumnsOfAnOracle8Server) {
  TRecordedServer server({kOraDriver});
  ScriptCatalog(server);
  ScriptOraConnect(server, QStringLiteral("8.1.7"),
                   QStringLiteral("Oracle8i Enterprise Edition Release 8.1.7.0.0 - Production"),
                   QStringLiteral("SELECT ANY TABLE"));
  Connect();
  ASSERT_FALSE(Db->IsOracle9());
  TOraTable* emp = Loaded(Schema(QStringLiteral("SCOTT")), QStringLiteral("EMP"));
  ASSERT_NE(emp, nullptr);
  EXPECT_EQ(Definitions(emp), QStringList({"EMPNO NUMBER(4) NOT NULL PRIMARY KEY", "ENAME VARCHAR2(10)",
                                           "JOB VARCHAR2(9)", "MGR NUMBER(4)", "HIREDATE DATE",
                                           "SAL NUMBER(7,2)", "COMM NUMBER(7,2)", "DEPTNO NUMBER(2)"}));
  EXPECT_TRUE(server.Sent(QStringLiteral("FROM ALL_TAB_COLUMNS TCOL, ALL_COL_COMMENTS CCOM")));
  TOraField* ename = Field(emp, QStringLiteral("ENAME"));
  EXPECT_EQ(ename->GetCharUsed(), "");
  EXPECT_TRUE(ename->GetV80FmtImage());
  EXPECT_FALSE(ename->GetDataUpgraded());
  EXPECT_EQ(ename->GetHistogram(), "");
  EXPECT_FALSE(ename->CanRename());
  Db->GetHost()->SetConnected(false);
}

TEST_F(OraFields, VirtualColumnsDefaultsAndLOBStorageLoad) {
  TRecordedServer server({kOraDriver});
  ScriptCatalog(server);
  Connect();
  TOraNameSpace* app = Schema(QStringLiteral("APP"));
  TOraTable* orders = Loaded(app, QStringLiteral("ORDERS"));
  ASSERT_NE(orders, nullptr);
  // The hidden column of the function-based index is no column of the table.
  EXPECT_EQ(Definitions(orders), QStringList({"ID NUMBER(10) NOT NULL PRIMARY KEY", "QTY NUMBER(5) NOT NULL",
                                              "PRICE NUMBER(10,2) DEFAULT 0", "TOTAL AS (\"QTY\"*\"PRICE\")",
                                              "NOTE VARCHAR2(200 CHAR)"}));
  TOraField* total = Field(orders, QStringLiteral("TOTAL"));
  ASSERT_NE(total, nullptr);
  EXPECT_TRUE(total->IsComputed());
  EXPECT_EQ(total->GetFormula(), "\"QTY\"*\"PRICE\"");
  EXPECT_FALSE(total->HasDefaultValue());
  EXPECT_FALSE(total->CanHaveDefault());
  EXPECT_FALSE(total->CanBePrimaryKey());
  QString value;
  Field(orders, QStringLiteral("PRICE"))->GetDefaultValue(value);
  EXPECT_EQ(value, "0");

  TOraTable* docs = Loaded(app, QStringLiteral("DOCS"));
  ASSERT_NE(docs, nullptr);
  TOraField* body = Field(docs, QStringLiteral("BODY"));
  ASSERT_NE(body, nullptr);
  const TOraLOBAttributes& lob = body->GetLOBProperties()->Values();
  EXPECT_EQ(lob.TablespaceName, "LOBS");
  EXPECT_EQ(lob.IndexName, "SYS_IL0000071234C00002$$");
  EXPECT_EQ(lob.ChunkSize, 8192);
  EXPECT_EQ(lob.Retention, 900);
  EXPECT_EQ(lob.PctVersion, 0);
  EXPECT_EQ(lob.Cache, lcpNoCache);
  EXPECT_TRUE(lob.IsLogging);
  EXPECT_FALSE(lob.IsStorageInRow);
  EXPECT_EQ(lob.LOBFormat, lfEndianNeutral);
  EXPECT_EQ(body->GetLOBProperties()->GetDisplayText(),
            "TABLESPACE LOBS DISABLE STORAGE IN ROW CHUNK 8192 RETENTION NOCACHE LOGGING");
  // CACHEREADS, the server's word for CACHE READS.
  TOraTable* types = Loaded(app, QStringLiteral("TYPES"));
  ASSERT_NE(types, nullptr);
  EXPECT_EQ(Field(types, QStringLiteral("BODY"))->GetLOBProperties()->Values().Cache, lcpCacheReads);
  Db->GetHost()->SetConnected(false);
}

namespace {

QString ScriptsDir() {
  return QStringLiteral(TEST_FIXTURES_DIR "/oracle/scripts");
}

class OraFieldScripts : public OraFields {
 protected:
  void SetUp() override {
    OraFields::SetUp();
    Server = std::make_unique<TRecordedServer>(QStringList{kOraDriver});
    ScriptCatalog(*Server);
    SetUpSceneAgain();
  }
  // A database connected anew, with APP's ORDERS and DOCS loaded.
  void SetUpSceneAgain() {
    if (Db->GetHost()->GetConnected()) Db->GetHost()->SetConnected(false);
    Owned = MakeOra<TOraDatabase>(nullptr, QStringLiteral("ORCL"));
    Db = Owned.get();
    Db->SetUserName(QStringLiteral("scott"));
    Connect();
    App = Schema(QStringLiteral("APP"));
    Orders = Loaded(App, QStringLiteral("ORDERS"));
    Docs = Loaded(App, QStringLiteral("DOCS"));
    ASSERT_NE(Orders, nullptr);
    ASSERT_NE(Docs, nullptr);
  }
  void TearDown() override {
    Db->GetHost()->SetConnected(false);
    OraFields::TearDown();
    Server.reset();
  }
  // A column added to the table in the editor.
  TOraField* NewColumn(TOraTable* table, const QString& name, const QString& type, int size = 0) {
    auto* field = static_cast<TOraField*>(TOraField::ClassRef()->Create(table));
    field->SetObjectName(name);
    field->SetNew(true);
    field->SetDataTypeName(type);
    if (size) field->SetSize(size);
    table->GetFields()->Add(field);
    return field;
  }

  std::unique_ptr<TRecordedServer> Server;
  TOraNameSpace* App = nullptr;
  TOraTable* Orders = nullptr;
  TOraTable* Docs = nullptr;
};

}  // namespace

// Each change of a loaded column gives the script of its golden file; every script cuts into the
// statements the Oracle splitter finds, each an ALTER TABLE, a CREATE SEQUENCE or a trigger.
TEST_F(OraFieldScripts, GoldenScriptsOfEachKindOfChange) {
  struct Case {
    const char* file;
    std::function<QString()> change;
    int statements;
  };
  const auto alter = [](TMetaObject* object) {
    QString text;
    object->GetAlterScript(text);
    return text;
  };
  const std::vector<Case> cases = {
      // A default cleared is set to NULL.
      {"default.cleared",
       [&] {
         TOraField* price = Field(Orders, QStringLiteral("PRICE"));
         price->SetDefaultValue(QString());
         return alter(price);
       },
       1},
      {"type.changed",
       [&] {
         TOraField* price = Field(Orders, QStringLiteral("PRICE"));
         price->SetSize(12);
         price->SetPrecision(3);
         return alter(price);
       },
       1},
      // Attributes changed in place, and attributes that move the LOB: only the move, carrying both.
      {"lob.modified",
       [&] {
         Field(Docs, QStringLiteral("BODY"))->GetLOBProperties()->SetCache(lcpCacheReads);
         return alter(Field(Docs, QStringLiteral("BODY")));
       },
       1},
      {"lob.moved",
       [&] {
         TOraLOBProperties* lob = Field(Docs, QStringLiteral("BODY"))->GetLOBProperties();
         lob->SetCache(lcpCache);
         lob->SetChunkSize(16384);
         return alter(Field(Docs, QStringLiteral("BODY")));
       },
       1},
      // Only the expression changes: MODIFY; made ordinary it is made again (no MODIFY).
      {"formula.changed",
       [&] {
         TOraField* total = Field(Orders, QStringLiteral("TOTAL"));
         total->SetFormula(QStringLiteral("\"QTY\"*\"PRICE\"*1.2"));
         EXPECT_FALSE(total->NeedsRecreate());
         return alter(total);
       },
       1},
      {"nullable",
       [&] {
         TOraField* qty = Field(Orders, QStringLiteral("QTY"));
         qty->SetNotNull(false);
         return alter(qty);
       },
       1},
      // A new key and NOT NULL: the key says both.
      {"primarykey.added",
       [&] {
         TOraField* id = Field(Docs, QStringLiteral("ID"));
         id->SetPrimaryKey(true);
         return alter(id);
       },
       1},
      {"renamed",
       [&] {
         TOraField* note = Field(Orders, QStringLiteral("NOTE"));
         note->SetObjectName(QStringLiteral("Note"));
         QString text;
         note->GetRenameScript(text);
         return text;
       },
       1},
      // A new LOB column of an existing table writes its storage.
      {"lob.added",
       [&] {
         TOraField* file = NewColumn(Docs, QStringLiteral("ATTACHMENT"), QStringLiteral("BLOB"));
         file->GetLOBProperties()->SetChunkSize(32768);
         QString text;
         file->GetDefinition(text);
         return text;
       },
       1},
      // A new counter column of a table without a key: the column, its sequence and trigger.
      {"autoincrement.added",
       [&] {
         TOraField* seq = NewColumn(Docs, QStringLiteral("SEQ_NO"), QStringLiteral("NUMBER"), 10);
         seq->MakeAutoIncrementKey();
         QString text;
         seq->GetCreateScript(text);
         return text;
       },
       3},
  };

  const bool write = qEnvironmentVariable("DB2PCP_WRITE_GOLDEN") == u"1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SetUpSceneAgain();
    const QString text = c.change();
    const QString name = QString::fromLatin1(c.file) + QStringLiteral(".sql");
    QFile file(QDir(ScriptsDir()).filePath(name));
    if (write) {
      QDir().mkpath(ScriptsDir());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8() + '\n');
      continue;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing " << name.toStdString();
    const QString golden =
        QString::fromUtf8(file.readAll()).chopped(1).replace(u'\n', QStringLiteral("\r\n"));
    EXPECT_EQ(text, golden);
    const QStringList statements = OracleStatements(text);
    EXPECT_EQ(statements.size(), c.statements) << statements.join(u'|').toStdString();
    for (const QString& statement : statements)
      EXPECT_TRUE(statement.startsWith(u"ALTER TABLE ") || statement.startsWith(u"CREATE SEQUENCE ") ||
                  statement.startsWith(u"CREATE OR REPLACE TRIGGER "))
          << statement.toStdString();
  }
}

TEST_F(OraFieldScripts, WhatAChangeLeavesOutAndWhatItOffers) {
  // A NOT NULL a named check carries is the check's: the column does not say it again.
  TOraField* qty = Field(Orders, QStringLiteral("QTY"));
  auto* check = static_cast<TOraCheck*>(TOraCheck::ClassRef()->Create(Orders));
  check->SetObjectName(QStringLiteral("ORDERS_QTY_NN"));
  check->SetCondition(QStringLiteral("\"qty\" is not null"));
  Orders->GetChecks()->Add(check);
  QString text;
  qty->GetColumnDefinition(text);
  EXPECT_EQ(text, "NUMBER(5)");
  // A check the server named is no check of the user's.
  check->GetConstraint()->SetSystemNamed(true);
  qty->GetColumnDefinition(text);
  EXPECT_EQ(text, "NUMBER(5) NOT NULL");

  // A LOB attribute changed and set back: nothing to write, and no move of the table.
  TOraField* body = Field(Docs, QStringLiteral("BODY"));
  body->GetLOBProperties()->SetChunkSize(16384);
  body->GetLOBProperties()->SetCache(lcpCache);
  body->GetLOBProperties()->SetChunkSize(8192);
  body->GetLOBProperties()->SetCache(lcpNoCache);
  body->GetAlterScript(text);
  EXPECT_EQ(text, "");

  // The kept state puts back the LOB attributes and the formula.
  body->GetLOBProperties()->SetChunkSize(32768);
  TOraField* total = Field(Orders, QStringLiteral("TOTAL"));
  total->SetFormula(QStringLiteral("1"));
  ASSERT_NE(dynamic_cast<TOraFieldKeeper*>(body->GetKeptState()), nullptr);
  body->RestoreFromKeeper(body->GetKeptState());
  total->RestoreFromKeeper(total->GetKeptState());
  EXPECT_EQ(body->GetLOBProperties()->Values().ChunkSize, 8192);
  EXPECT_EQ(total->GetFormula(), "\"QTY\"*\"PRICE\"");

  // An ordinary column made virtual is made again.
  TOraField* price = Field(Orders, QStringLiteral("PRICE"));
  price->SetFormula(QStringLiteral("\"QTY\"*2"));
  EXPECT_TRUE(price->NeedsRecreate());

  // A new integer counter in a table that has a key gets no sequence or trigger.
  auto* extra = static_cast<TOraField*>(TOraField::ClassRef()->Create(Orders));
  extra->SetObjectName(QStringLiteral("LINE_NO"));
  extra->SetNew(true);
  extra->SetDataTypeName(QStringLiteral("NUMBER"));
  extra->SetSize(9);
  Orders->GetFields()->Add(extra);
  extra->MakeAutoIncrementKey();
  extra->GetCreateScript(text);
  EXPECT_FALSE(text.contains(u"SEQUENCE")) << text.toStdString();
  EXPECT_FALSE(text.contains(u"TRIGGER")) << text.toStdString();

  // A view's column changes only while new.
  auto view = MakeOra<TOraView>(App, QStringLiteral("V"));
  auto viewField = MakeOra<TOraViewField>(view.get(), QStringLiteral("C"));
  viewField->SetNew(false);
  view->SetNew(false);
  EXPECT_FALSE(viewField->CanEdit());
  EXPECT_FALSE(viewField->CanDrop());
  EXPECT_FALSE(viewField->CanRename());
  viewField->SetNew(true);
  EXPECT_TRUE(viewField->CanModify());
  viewField.reset();
  view.reset();

  // Renaming needs version 9.
  TOraField* note = Field(Orders, QStringLiteral("NOTE"));
  EXPECT_TRUE(note->CanRename());
  Host()->SetServerVersion(8170000);
  EXPECT_FALSE(note->CanRename());
}

// The server keeps a column's NOT NULL as a check with a generated name: that check is the column's
// and is not written; a check the user named in that form is written and the column leaves its NOT
// NULL to it.
TEST_F(OraFields, NotNullChecksLoadWithTheirTables) {
  TRecordedServer server({kOraDriver});
  ScriptCatalog(server);
  Connect();
  TOraNameSpace* app = Schema(QStringLiteral("APP"));
  TOraTable* orders = Loaded(app, QStringLiteral("ORDERS"));
  TOraTable* docs = Loaded(app, QStringLiteral("DOCS"));
  ASSERT_NE(orders, nullptr);
  ASSERT_NE(docs, nullptr);
  orders->GetChecks()->Refresh(rfRows | rfList, TMetadataFilter());
  docs->GetChecks()->Refresh(rfRows | rfList, TMetadataFilter());
  ASSERT_EQ(orders->GetChecks()->GetCount(), 1);
  auto* named = dynamic_cast<TOraCheck*>(orders->GetChecks()->GetItem(0));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->GetCondition(), "\"QTY\" IS NOT NULL");
  EXPECT_TRUE(named->IsVisible());
  QString text;
  named->GetInlineDefinition(text);
  EXPECT_TRUE(text.startsWith(u"CONSTRAINT ORDERS_QTY_NN")) << text.toStdString();
  EXPECT_TRUE(text.endsWith(u"CHECK (\"QTY\" IS NOT NULL)")) << text.toStdString();
  Field(orders, QStringLiteral("QTY"))->GetColumnDefinition(text);
  EXPECT_EQ(text, "NUMBER(5)");

  ASSERT_EQ(docs->GetChecks()->GetCount(), 1);
  auto* generated = dynamic_cast<TOraCheck*>(docs->GetChecks()->GetItem(0));
  ASSERT_NE(generated, nullptr);
  EXPECT_FALSE(generated->IsVisible());
  generated->GetInlineDefinition(text);
  EXPECT_EQ(text, "");
  generated->GetDefinition(text);
  EXPECT_EQ(text, "");
  Field(docs, QStringLiteral("ID"))->GetColumnDefinition(text);
  EXPECT_EQ(text, "NUMBER(10) NOT NULL");
  Db->GetHost()->SetConnected(false);
}

TEST_F(OraFields, CounterObjectsQuoteTheirNames) {
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("APP"));
  auto table = MakeOra<TOraTable>(schema.get(), QStringLiteral("Order \"Lines\""));
  auto field = MakeOra<TOraField>(table.get(), QStringLiteral("ID"));
  field->MakeAutoIncrementKey();
  TPropertySuite* suite = field->GetPropertySuite();
  EXPECT_EQ(suite->GetValue(QStringLiteral("AUTO_INC_GENERATOR_NAME")), "APP.\"SQ_Order \"\"Lines\"\"\"");
  EXPECT_TRUE(suite->GetBool(QStringLiteral("CREATE_AUTO_INC_GENERATOR"), false));
  const QString script =
      TOraField::GetAutoIncrementScript(Db, table->GetDisplayName(1), field->GetDisplayName(0), *suite);
  EXPECT_EQ(script,
            "CREATE SEQUENCE APP.\"SQ_Order \"\"Lines\"\"\";\r\n\r\n"
            "CREATE OR REPLACE TRIGGER APP.\"TR_BI_Order \"\"Lines\"\"\"\r\n  BEFORE INSERT\r\n"
            "  ON APP.\"Order \"\"Lines\"\"\"\r\n  FOR EACH ROW\r\n  WHEN (NEW.ID IS NULL)\r\nBEGIN\r\n"
            "  SELECT APP.\"SQ_Order \"\"Lines\"\"\".NEXTVAL INTO :NEW.ID FROM DUAL;\r\nEND;\r\n/");
  EXPECT_EQ(OracleStatements(script).size(), 2);
}

TEST_F(OraFields, TypesOfDatasetColumns) {
  const auto* methods = static_cast<const TOraField::TClassMethods*>(TOraField::ClassRef().Get());
  struct Case {
    int type, size, scale;
    const char* text;
  } const cases[] = {
      {ftString, 20, 0, "VARCHAR2(20)"},
      {ftSmallint, 0, 0, "NUMBER(4)"},
      {ftInteger, 0, 0, "NUMBER(9)"},
      {ftBoolean, 0, 0, "VARCHAR2(1)"},
      {ftBCD, 12, 2, "NUMBER(12,2)"},
      {ftCurrency, 0, 0, "NUMBER(*,4)"},
      {ftDateTime, 0, 0, "DATE"},
      {ftGraphic, 0, 0, "BLOB"},
      {ftFmtMemo, 0, 0, "CLOB"},
      {ftFixedChar, 3, 0, "CHAR(3)"},
      {ftWideString, 40, 0, "NVARCHAR2(40)"},
      {ftLargeint, 19, 0, "NUMBER(19)"},
      {ftGuid, 0, 0, "VARCHAR2(20)"},
      {ftTimeStamp, 0, 0, "TIMESTAMP"},
  };
  for (const Case& c : cases) {
    QString text;
    methods->GetTypeNameForFieldType(c.type, c.size, text, c.scale);
    EXPECT_EQ(text, QLatin1String(c.text)) << c.type;
  }
  QString text;
  try {
    methods->GetTypeNameForFieldType(ftVarBytes, 10, text, 0);
    ADD_FAILURE() << "no error";
  } catch (const EUnsupportedFieldType& e) {
    EXPECT_EQ(e.Message(), "Unsupported field type ftVarBytes.");
  }
}

// A table's data page is cut on the server: page 3 of 100 rows shows rows 201 to 300 in key order,
// with the table's columns and nothing else; the text is one statement of the SQL grammar.
TEST_F(OraFields, DataPagesAreCutOnTheServerInKeyOrder) {
  TRecordedServer server({kOraDriver});
  ScriptCatalog(server);
  server.OnMatch(QStringLiteral("SELECT .* ROWNUM AS .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        TRecordedAnswer answer;
        answer.Results.push_back(OrdersPage(sql));
        return answer;
      });
  Connect();
  TOraTable* orders = Loaded(Schema(QStringLiteral("APP")), QStringLiteral("ORDERS"));
  ASSERT_NE(orders, nullptr);
  IDataContainer* container = orders;
  ASSERT_TRUE(container->SupportsRowLimit());
  QString page;
  container->GetSelectRowRangeSQL(100, 200, page);
  EXPECT_EQ(page,
            QStringLiteral("SELECT ID, QTY, PRICE, TOTAL, NOTE FROM (SELECT ID, QTY, PRICE, TOTAL, NOTE, "
                           "ROWNUM AS PAGE_ROW FROM (SELECT ID, QTY, PRICE, TOTAL, NOTE FROM APP.ORDERS "
                           "ORDER BY ID) WHERE ROWNUM <= 300) WHERE PAGE_ROW > 200"));
  TOracleGrammar grammar;
  int reached = 0;
  EXPECT_NO_THROW(
      GrammarParserCache()->GetParser(TGrammarClass::Of<TOracleGrammar>())->Parse(&grammar, page, reached))
      << page.toStdString();

  struct Case {
    int offset;
    qint64 first, last;  // the IDs the page shows
  } const cases[] = {{200, 201, 300}, {0, 1, 100}, {300, 301, 350}};
  for (const Case& c : cases) {
    container->GetSelectRowRangeSQL(100, c.offset, page);
    TEngOraQuery rows(Db->GetHost()->GetConnection());
    rows.SetSQL(page);
    rows.Open();
    QStringList columns;
    for (int i = 0; i < rows.GetFieldCount(); ++i) {
      QString name;
      rows.GetFieldName(i, name);
      columns << name;
    }
    EXPECT_EQ(columns, QStringList({"ID", "QTY", "PRICE", "TOTAL", "NOTE"}));
    std::vector<qint64> ids, expected;
    for (; !rows.GetEof(); rows.Next()) ids.push_back(rows.GetInt64(QStringLiteral("ID")));
    for (qint64 id = c.first; id <= c.last; ++id) expected.push_back(id);
    EXPECT_EQ(ids, expected) << "offset " << c.offset;
  }
  // A routine's results are not paged: a second run would show the same rows again.
  auto routine = MakeOra<TOraFunction>(nullptr, QStringLiteral("F"));
  EXPECT_FALSE(static_cast<IDataContainer*>(routine.get())->SupportsRowLimit());
  Db->GetHost()->SetConnected(false);
}

// Without its columns, or with a LONG column (which no subquery can read), a container reads all
// its rows; a table without a key is paged in ROWID order, so two pages never share a row; a view
// without a key has no such order and reads all its rows.
TEST_F(OraFields, DataPagesWithoutAKeyOrColumns) {
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("APP"));
  auto table = MakeOra<TOraTable>(schema.get(), QStringLiteral("Log Lines"));
  IDataContainer* container = table.get();
  QString all, page;
  container->GetSelectAllSQL(all);
  container->GetSelectRowRangeSQL(50, 100, page);
  EXPECT_EQ(page, all);
  for (const char* name : {"PAGE_ROW", "When"}) {
    auto* field = static_cast<TOraField*>(TOraField::ClassRef()->Create(table.get()));
    field->SetObjectName(QString::fromLatin1(name));
    field->SetDataTypeName(QStringLiteral("DATE"));
    table->GetFields()->Add(field);
  }
  container->GetSelectRowRangeSQL(50, 100, page);
  EXPECT_EQ(page,
            QStringLiteral("SELECT PAGE_ROW, \"When\" FROM (SELECT PAGE_ROW, \"When\", ROWNUM AS "
                           "PAGE_ROW1 FROM (SELECT PAGE_ROW, \"When\" FROM APP.\"Log Lines\" ORDER BY ROWID) "
                           "WHERE ROWNUM <= 150) WHERE PAGE_ROW1 > 100"));
  auto view = MakeOra<TOraView>(schema.get(), QStringLiteral("Recent Lines"));
  view->CreateChildLists();
  ASSERT_NE(view->GetFields(), nullptr);
  auto* column = static_cast<TOraField*>(TOraField::ClassRef()->Create(view.get()));
  column->SetObjectName(QStringLiteral("ID"));
  column->SetDataTypeName(QStringLiteral("NUMBER"));
  view->GetFields()->Add(column);
  IDataContainer* viewContainer = view.get();
  QString viewAll, viewPage;
  viewContainer->GetSelectAllSQL(viewAll);
  viewContainer->GetSelectRowRangeSQL(50, 100, viewPage);
  EXPECT_EQ(viewPage, viewAll);
  auto* text = static_cast<TOraField*>(TOraField::ClassRef()->Create(table.get()));
  text->SetObjectName(QStringLiteral("TEXT"));
  text->SetDataTypeName(QStringLiteral("LONG"));
  table->GetFields()->Add(text);
  container->GetSelectRowRangeSQL(50, 100, page);
  EXPECT_EQ(page, all);
}

// The segments of a LOB column load through the loader from DBA_SEGMENTS (with dictionary access):
// the LOB's own segment, not its index; with the header numbers only that view has.
TEST_F(OraFields, LOBSegmentsOfAColumn) {
  TRecordedServer server({kOraDriver});
  ScriptCatalog(server);
  server.On(QStringLiteral("select * from session_privs where PRIVILEGE = 'SELECT ANY DICTIONARY'"))
      .Returns({RecordedColumn(QStringLiteral("PRIVILEGE"), QStringLiteral("VARCHAR2(40)"))},
               {{QStringLiteral("SELECT ANY DICTIONARY")}});
  server.OnMatch(QStringLiteral("SELECT LOB\\.OWNER AS contContOwner, .* FROM DBA_SEGMENTS SEG .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        const QString owner = Captured(sql, QStringLiteral("\\(LOB\\.OWNER = '((?:[^']|'')*)'\\)"));
        const QString table = Captured(sql, QStringLiteral("\\(LOB\\.TABLE_NAME = '((?:[^']|'')*)'\\)"));
        const QString column = Captured(sql, QStringLiteral("\\(LOB\\.COLUMN_NAME = '((?:[^']|'')*)'\\)"));
        TRecordedAnswer answer;
        answer.Results.push_back(TRecordedFixture::Get(kFixture).Select(
            QStringLiteral(
                "SELECT LOB.OWNER AS contContOwner, LOB.TABLE_NAME AS contContName, LOB.OWNER AS contOwner, "
                "LOB.COLUMN_NAME AS contName, LOB.OWNER AS owner, SEG.PARTITION_NAME AS name, "
                "SEG.PARTITION_NAME AS SEG_PARTITION_NAME, SEG.SEGMENT_TYPE AS SEG_SEGMENT_TYPE, "
                "SEG.BYTES AS SEG_BYTES, SEG.BLOCKS AS SEG_BLOCKS, SEG.HEADER_FILE AS SEG_HEADER_FILE, "
                "SEG.HEADER_BLOCK AS SEG_HEADER_BLOCK, SEG.RELATIVE_FNO AS SEG_RELATIVE_FNO FROM "
                "DBA_SEGMENTS "
                "SEG JOIN ALL_LOBS LOB ON SEG.OWNER = LOB.OWNER AND SEG.SEGMENT_NAME = LOB.SEGMENT_NAME "
                "WHERE SEG.SEGMENT_TYPE = 'LOBSEGMENT' AND LOB.OWNER = %1 AND LOB.TABLE_NAME = %2 AND "
                "LOB.COLUMN_NAME = %3 ORDER BY SEG.PARTITION_NAME")
                .arg(Literal(owner), Literal(table), Literal(column))));
        // 'PN_' || SEG.PARTITION_NAME: the server joins a NULL as an empty text.
        for (auto& row : answer.Results.back().Rows) row[5] = QStringLiteral("PN_") + row[5].toString();
        return answer;
      });
  Connect();
  ASSERT_TRUE(Db->HasDictionaryAccess());
  TOraTable* docs = Loaded(Schema(QStringLiteral("APP")), QStringLiteral("DOCS"));
  ASSERT_NE(docs, nullptr);
  TOraField* body = Field(docs, QStringLiteral("BODY"));
  ASSERT_NE(body, nullptr);
  TMetaObjectList* segments = body->GetLOBSegments();
  ASSERT_NE(segments, nullptr);
  EXPECT_FALSE(segments->IsVisible());
  segments->Refresh(rfRows | rfList, TMetadataFilter());
  ASSERT_EQ(segments->GetCount(), 1);
  auto* segment = dynamic_cast<TOraLobSegmentInfo*>(segments->GetItem(0));
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->GetSegmentKind(), oskLobSegment);
  EXPECT_EQ(segment->GetBytes(), 8388608);
  EXPECT_EQ(segment->GetBlocks(), 1024);
  EXPECT_EQ(segment->GetHeaderFile(), 5);
  EXPECT_EQ(segment->GetHeaderBlock(), 1042);
  EXPECT_EQ(segment->GetRelativeFileNo(), 5);
  EXPECT_EQ(segment->GetPartitionName(), "");
  EXPECT_FALSE(segment->CanCreate(11000000));
  // A copy of the column takes its segments along.
  auto copy = MakeOra<TOraField>(nullptr, QStringLiteral("BODY"));
  copy->Assign(body);
  ASSERT_EQ(copy->GetLOBSegments()->GetCount(), 1);
  EXPECT_EQ(static_cast<TOraLobSegmentInfo*>(copy->GetLOBSegments()->GetItem(0))->GetBytes(), 8388608);
  Db->GetHost()->SetConnected(false);
}

TEST(OraSegmentKinds, FromTheSegmentType) {
  EXPECT_EQ(OraSegmentKind(QStringLiteral(" index partition ")), oskIndexPartition);
  EXPECT_EQ(OraSegmentKind(QStringLiteral("TABLE")), oskTable);
  EXPECT_EQ(OraSegmentKind(QStringLiteral("LOBSEGMENT")), oskLobSegment);
  EXPECT_EQ(OraSegmentKind(QStringLiteral("LOBINDEX")), oskOther);
  EXPECT_EQ(OraSegmentKind(QString()), oskOther);
}

// The state of a check: read from the catalog, written after its condition, changed in place
// (MODIFY CONSTRAINT, ENABLE/DISABLE CONSTRAINT, RENAME CONSTRAINT) or, for deferrability, by
// dropping and adding it again.
TEST_F(OraFields, CheckStateReadWrittenAndChanged) {
  TRecordedServer server({kOraDriver});
  ScriptCatalog(server);
  Connect();
  TOraTable* emp = Loaded(Schema(QStringLiteral("SCOTT")), QStringLiteral("EMP"));
  ASSERT_NE(emp, nullptr);
  emp->GetChecks()->Refresh(rfRows | rfList, TMetadataFilter());
  ASSERT_EQ(emp->GetChecks()->GetCount(), 1);
  auto* check = dynamic_cast<TOraCheck*>(emp->GetChecks()->GetItem(0));
  ASSERT_NE(check, nullptr);
  TOraConstraint* state = check->GetOraConstraint();
  EXPECT_FALSE(state->GetEnabled());
  EXPECT_TRUE(state->GetDeferrable());
  EXPECT_TRUE(state->GetDeferred());
  EXPECT_FALSE(state->GetValidated());
  EXPECT_FALSE(check->IsEnabled());
  EXPECT_EQ(check->GetImageIndex(), 117);
  QString text;
  check->GetDefinition(text);
  EXPECT_EQ(text,
            "ALTER TABLE SCOTT.EMP\r\n  ADD CONSTRAINT EMP_SAL_CK\r\n  CHECK (SAL >= 0)\r\n    DEFERRABLE "
            "INITIALLY DEFERRED DISABLE NOVALIDATE;");
  check->GetEnableScript(true, text);
  EXPECT_EQ(text, "ALTER TABLE SCOTT.EMP ENABLE CONSTRAINT EMP_SAL_CK;");

  // Enabled and validated in place: one statement each, nothing recreated.
  check->SetEnabled(true);
  state->SetValidated(true);
  state->SetValidated(true);  // unchanged: nothing more recorded
  EXPECT_FALSE(check->NeedsRecreate());
  check->GetAlterScript(text);
  EXPECT_EQ(text,
            "ALTER TABLE SCOTT.EMP\r\n  MODIFY CONSTRAINT EMP_SAL_CK ENABLE;\r\n\r\nALTER TABLE "
            "SCOTT.EMP\r\n  MODIFY CONSTRAINT EMP_SAL_CK VALIDATE;")
      << text.toStdString();
  state->SetDeferred(false);
  EXPECT_EQ(state->GetModifyScript(mdOraDeferred),
            "ALTER TABLE SCOTT.EMP\r\n  MODIFY CONSTRAINT EMP_SAL_CK INITIALLY IMMEDIATE;");
  EXPECT_EQ(state->GetStateWords(), "");
  // No longer deferrable: the check is dropped and added again.
  state->SetDeferrable(false);
  EXPECT_TRUE(check->NeedsRecreate());
  EXPECT_FALSE(check->RecreateOnRename());
  check->SetObjectName(QStringLiteral("Emp Sal"));
  check->GetRenameScript(text);
  EXPECT_EQ(text, "ALTER TABLE SCOTT.EMP\r\n  RENAME CONSTRAINT EMP_SAL_CK TO \"Emp Sal\";");
  Db->GetHost()->SetConnected(false);
}

// A foreign key writes ON DELETE only when it is not NO ACTION and never ON UPDATE; its state
// follows the rules and changes like a check's. Rows as ALL_CONSTRAINTS gives them (DELETE_RULE
// VARCHAR2(9): CASCADE, SET NULL or NO ACTION).
TEST_F(OraFields, ForeignKeyRulesAndState) {
  TRecordedServer server({kOraDriver});
  ScriptCatalog(server);
  const QString sql = QStringLiteral(
      "SELECT CONSTR.OWNER AS owner, CONSTR.CONSTRAINT_NAME AS name, CONSTR.R_OWNER AS CNSTR_R_OWNER, "
      "SCONSTR.TABLE_NAME AS CNSTR_R_TABLE_NAME, CONSTR.STATUS AS CNSTR_STATUS, CONSTR.DEFERRABLE AS "
      "CNSTR_DEFERRABLE, CONSTR.DEFERRED AS CNSTR_DEFERRED, CONSTR.VALIDATED AS CNSTR_VALIDATED, "
      "CONSTR.DELETE_RULE AS CNSTR_DELETE_RULE FROM ALL_CONSTRAINTS CONSTR JOIN ALL_CONSTRAINTS SCONSTR ON "
      "CONSTR.R_OWNER = SCONSTR.OWNER AND CONSTR.R_CONSTRAINT_NAME = SCONSTR.CONSTRAINT_NAME");
  server.On(sql).Returns(
      {QStringLiteral("owner VARCHAR2(30)"), QStringLiteral("name VARCHAR2(30)"),
       QStringLiteral("CNSTR_R_OWNER VARCHAR2(30)"), QStringLiteral("CNSTR_R_TABLE_NAME VARCHAR2(30)"),
       QStringLiteral("CNSTR_STATUS VARCHAR2(8)"), QStringLiteral("CNSTR_DEFERRABLE VARCHAR2(14)"),
       QStringLiteral("CNSTR_DEFERRED VARCHAR2(9)"), QStringLiteral("CNSTR_VALIDATED VARCHAR2(13)"),
       QStringLiteral("CNSTR_DELETE_RULE VARCHAR2(9)")},
      {{QStringLiteral("SCOTT"), QStringLiteral("EMP_DEPT_FK"), QStringLiteral("SCOTT"),
        QStringLiteral("DEPT"), QStringLiteral("DISABLED"), QStringLiteral("DEFERRABLE"),
        QStringLiteral("DEFERRED"), QStringLiteral("NOT VALIDATED"), QStringLiteral("CASCADE")},
       {QStringLiteral("SCOTT"), QStringLiteral("SYS_C0011030"), QStringLiteral("SCOTT"),
        QStringLiteral("DEPT"), QStringLiteral("ENABLED"), QStringLiteral("NOT DEFERRABLE"),
        QStringLiteral("IMMEDIATE"), QStringLiteral("VALIDATED"), QStringLiteral("NO ACTION")}});
  Connect();
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("SCOTT"));
  auto table = MakeOra<TOraTable>(schema.get(), QStringLiteral("EMP"));
  TEngOraQuery rows(Db->GetHost()->GetConnection());
  rows.SetSQL(sql);
  rows.Open();
  auto key = MakeOra<TOraForeignKey>(table.get(), QString());
  key->LoadFromQuery(&rows, 1);
  rows.Next();
  auto plain = MakeOra<TOraForeignKey>(table.get(), QString());
  plain->LoadFromQuery(&rows, 1);

  EXPECT_EQ(key->GetForeignTableName(), "SCOTT.DEPT");
  EXPECT_EQ(key->GetDeleteRule(), frCascade);
  EXPECT_FALSE(key->GetConstraint()->IsSystemNamed());
  QString text;
  key->GetRulesClause(text);
  EXPECT_EQ(text, "ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED DISABLE NOVALIDATE");
  EXPECT_EQ(plain->GetDeleteRule(), frNoAction);
  EXPECT_TRUE(plain->GetConstraint()->IsSystemNamed());
  plain->GetRulesClause(text);
  EXPECT_EQ(text, "");
  plain->SetUpdateRule(frCascade);
  plain->GetRulesClause(text);
  EXPECT_EQ(text, "");

  key->SetNew(false);
  key->ClearChanges();
  key->GetOraConstraint()->SetEnabled(true);
  EXPECT_FALSE(key->NeedsRecreate());
  key->GetAlterScript(text);
  EXPECT_EQ(text, "ALTER TABLE SCOTT.EMP\r\n  MODIFY CONSTRAINT EMP_DEPT_FK ENABLE;") << text.toStdString();
  key->GetOraConstraint()->SetDeferrable(false);
  EXPECT_TRUE(key->NeedsRecreate());

  // A column pair of the key: the referenced column as the catalog names it.
  const QString partSql = QStringLiteral(
      "SELECT CC.OWNER AS owner, CC.COLUMN_NAME AS name, SCC.COLUMN_NAME AS FK_FIELD_NAME FROM "
      "ALL_CONS_COLUMNS "
      "CC JOIN ALL_CONS_COLUMNS SCC ON CC.POSITION = SCC.POSITION");
  server.On(partSql).Returns(
      {QStringLiteral("owner VARCHAR2(30)"), QStringLiteral("name VARCHAR2(4000)"),
       QStringLiteral("FK_FIELD_NAME VARCHAR2(4000)")},
      {{QStringLiteral("SCOTT"), QStringLiteral("DEPTNO"), QStringLiteral("DEPT_NO")}});
  TEngOraQuery partRow(Db->GetHost()->GetConnection());
  partRow.SetSQL(partSql);
  partRow.Open();
  auto part = MakeOra<TOraForeignKeyPart>(key.get(), QString());
  part->LoadFromQuery(&partRow, 1);
  EXPECT_EQ(part->GetReferencedFieldName(), "DEPT_NO");
  Db->GetHost()->SetConnected(false);
}

// An index row names no state of its key: the key reads as the enabled, validated key it is, and
// its name says whether the server made it (SYS_...). Rows as ALL_INDEXES with the key's type from
// ALL_CONSTRAINTS give them (the module's index query computes the three flags from those).
TEST_F(OraFields, IndexKeysNamedByTheServer) {
  TRecordedServer server({kOraDriver});
  ScriptCatalog(server);
  const QString sql = QStringLiteral(
      "SELECT IND.OWNER AS owner, IND.INDEX_NAME AS name, IND.TABLE_NAME AS contname, 1 AS IS_PRIMARY_KEY, "
      "0 AS IS_UNIQUE_CONSTRAINT, 1 AS IS_UNIQUE FROM ALL_INDEXES IND");
  server.On(sql).Returns(
      {QStringLiteral("owner VARCHAR2(30)"), QStringLiteral("name VARCHAR2(30)"),
       QStringLiteral("contname VARCHAR2(30)"), QStringLiteral("IS_PRIMARY_KEY NUMBER"),
       QStringLiteral("IS_UNIQUE_CONSTRAINT NUMBER"), QStringLiteral("IS_UNIQUE NUMBER")},
      {{QStringLiteral("SCOTT"), QStringLiteral("PK_EMP"), QStringLiteral("EMP"), 1, 0, 1},
       {QStringLiteral("SCOTT"), QStringLiteral("SYS_C0011029"), QStringLiteral("EMP"), 1, 0, 1},
       {QStringLiteral("SCOTT"), QStringLiteral("sys_c0011031"), QStringLiteral("EMP"), 1, 0, 1}});
  Connect();
  auto schema = MakeOra<TOraNameSpace>(Db, QStringLiteral("SCOTT"));
  auto table = MakeOra<TOraTable>(schema.get(), QStringLiteral("EMP"));
  TEngOraQuery rows(Db->GetHost()->GetConnection());
  rows.SetSQL(sql);
  rows.Open();
  for (const bool serverNamed : {false, true, true}) {
    auto index = MakeOra<TOraIndex>(table.get(), QString());
    index->LoadFromQuery(&rows, 1);
    SCOPED_TRACE(index->GetName().toStdString());
    auto* key = dynamic_cast<TOraConstraint*>(index->GetConstraint());
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->IsSystemNamed(), serverNamed);
    EXPECT_TRUE(key->GetEnabled());
    EXPECT_TRUE(key->GetValidated());
    EXPECT_EQ(key->GetStateWords(), "");
    rows.Next();
  }
  Db->GetHost()->SetConnected(false);
}

TEST(OraLobSegments, NamesAndImages) {
  const TVGDisplayPropertiesClass segment = TOraLobSegmentInfo::ClassRef()->GetDisplayPropertiesClass();
  const TVGDisplayPropertiesClass list = TOraLobSegmentInfoList::ClassRef()->GetDisplayPropertiesClass();
  ASSERT_EQ(segment, TOraLobSegmentInfoDisplayProperties::ClassRef());
  ASSERT_EQ(list, TOraLobSegmentInfoListDisplayProperties::ClassRef());
  EXPECT_EQ(segment->GetTypeName(), "LOB segment");
  EXPECT_EQ(segment->GetLocalizedTypeName(), "LOB segment");
  EXPECT_EQ(list->GetLocalizedTypeName(), "LOB segments");
  const int segmentImages[] = {227, 401, 402, 403, -1};
  const int listImages[] = {228, -1, -1, -1, 227};
  for (int kind = ikObject; kind <= ikListItem; ++kind) {
    EXPECT_EQ(segment->GetImageIndex(kind), segmentImages[kind]) << kind;
    EXPECT_EQ(list->GetImageIndex(kind), listImages[kind]) << kind;
  }
}
