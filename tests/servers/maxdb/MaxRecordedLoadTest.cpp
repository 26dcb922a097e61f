// ADMIN's tables and its view, loaded by the MaxDB module's own queries and loaders from the
// recorded catalog tests/fixtures/maxdb/catalog.sql (a 7.6 server): names with blanks, mixed case
// and quotes, the column types with their code types, NOT NULL, keys, defaults, the view's query,
// and the comparison SELECT of a pair whose source is a loaded table.

#include "MaxConnection.h"
#include "MaxDBFixture.h"
#include "QStringPrinter.h"
#include "RecordedEngine.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kFixture = QStringLiteral("maxdb/catalog.sql");

// The first group of the pattern in the statement, its doubled quotes made single.
QString Captured(const QString& sql, const QString& pattern) {
  const QRegularExpressionMatch match = QRegularExpression(pattern).match(sql);
  return match.hasMatch() ? match.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")) : QString();
}

// The text as a SQLite string literal.
QString Literal(const QString& text) {
  return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

class MaxRecordedLoadTest : public MaxDBFixture {
 public:
  // The catalog answers of a 7.6 server, each a SQLite SELECT over the fixture shaped like the
  // module's query.
  void Script(TRecordedServer& server) {
    server.UseFixture(kFixture);
    server.On(kMaxDBVersionQuery)
        .ReturnsFixture(
            QStringLiteral("SELECT ID, MAJORVERSION, MINORVERSION, CORRECTIONLEVEL, BUILD FROM VERSION"));
    server.OnMatch(QStringLiteral("SELECT S\\.SCHEMANAME AS name, .* FROM \"DOMAIN\"\\.SCHEMAS S.*"))
        .ReturnsFixture(QStringLiteral("SELECT SCHEMANAME AS name, OWNER AS owner, CREATEDATE, CREATETIME "
                                       "FROM SCHEMAS ORDER BY SCHEMANAME"));
    server
        .OnMatch(QStringLiteral("SELECT t\\.SCHEMANAME AS contname, .* FROM \"DOMAIN\"\\.TABLES t WHERE .*"))
        .Answers([](const QString& sql, const std::vector<QVariant>&) {
          const QString schema = Captured(sql, QStringLiteral("t\\.SCHEMANAME (?:LIKE|=) '((?:[^']|'')*)'"));
          const QString table = Captured(sql, QStringLiteral("t\\.TABLENAME = '((?:[^']|'')*)'"));
          const bool details = sql.contains(QStringLiteral("TABLEID"));
          TRecordedAnswer answer;
          answer.Results.push_back(TRecordedFixture::Get(kFixture).Select(
              QStringLiteral(
                  "SELECT SCHEMANAME AS contname, TABLENAME AS name, OWNER AS owner, COMMENT AS comment, "
                  "CREATEDATE, CREATETIME, ALTERDATE, ALTERTIME%1 FROM TABLES WHERE SCHEMANAME = %2 "
                  "AND TABLETYPE = 'TABLE' AND TYPE <> 'SYSTEM'%3 ORDER BY TABLENAME")
                  .arg(details ? QStringLiteral(
                                     ", UPDSTATDATE, UPDSTATTIME, SAMPLE_PERCENT, SAMPLE_ROWS, TABLEID")
                               : QString(),
                       Literal(schema),
                       table.isEmpty() ? QString() : QStringLiteral(" AND TABLENAME = ") + Literal(table))));
          return answer;
        });
    server.OnMatch(QStringLiteral("SELECT v\\.SCHEMANAME AS contname, .* FROM \"DOMAIN\"\\.VIEWS v .*"))
        .Answers([](const QString& sql, const std::vector<QVariant>&) {
          const QString schema = Captured(sql, QStringLiteral("v\\.SCHEMANAME (?:LIKE|=) '((?:[^']|'')*)'"));
          const QString name = Captured(sql, QStringLiteral("v\\.VIEWNAME = '((?:[^']|'')*)'"));
          const bool details = sql.contains(QStringLiteral("vd.definition"));
          TRecordedAnswer answer;
          answer.Results.push_back(TRecordedFixture::Get(kFixture).Select(
              QStringLiteral(
                  "SELECT v.SCHEMANAME AS contname, v.VIEWNAME AS name, v.OWNER AS owner, v.COMMENT AS "
                  "comment, v.CREATEDATE, v.CREATETIME, v.COMPLEX AS Complex%1 FROM VIEWS v JOIN "
                  "VIEWDEFS vd ON vd.SCHEMANAME = v.SCHEMANAME AND vd.VIEWNAME = v.VIEWNAME WHERE "
                  "v.SCHEMANAME = %2 AND v.TYPE <> 'SYSTEM'%3 ORDER BY v.VIEWNAME")
                  .arg(details ? QStringLiteral(
                                     ", v.WITHCHECKOPTION AS WITH_CHECK_OPTION, vd.DEFINITION AS definition")
                               : QString(),
                       Literal(schema),
                       name.isEmpty() ? QString() : QStringLiteral(" AND v.VIEWNAME = ") + Literal(name))));
          return answer;
        });
    server.OnMatch(QStringLiteral("SELECT C\\.DATATYPE, .* FROM \"DOMAIN\"\\.COLUMNS C WHERE .*"))
        .Answers([](const QString& sql, const std::vector<QVariant>&) {
          const QString schema = Captured(sql, QStringLiteral("C\\.SCHEMANAME = '((?:[^']|'')*)'"));
          const QString table = Captured(sql, QStringLiteral("C\\.TABLENAME = '((?:[^']|'')*)'"));
          const bool view = sql.contains(QStringLiteral("C.TABLETYPE = 'VIEW'"));
          const bool details = sql.contains(QStringLiteral("defaultfunction"));
          QString columns = QStringLiteral(
              "DATATYPE, CODETYPE, LEN, DEC, SCHEMANAME AS contcontname, TABLENAME AS contname, COLUMNNAME "
              "AS name, "
              "OWNER AS owner, CREATEDATE AS createdate, CREATETIME AS createtime, COMMENT AS comment");
          if (!view) columns += QStringLiteral(", MODE AS mode, NULLABLE AS nullable");
          columns += QStringLiteral(", POS AS pos, DOMAINOWNER AS domainowner, DOMAINNAME AS domainname");
          if (!view && details)
            columns += QStringLiteral(
                ", \"DEFAULT\", DEFAULTFUNCTION AS defaultfunction, KEYPOS AS keypos, "
                "ALTERDATE AS alterdate, ALTERTIME AS altertime");
          TRecordedAnswer answer;
          answer.Results.push_back(TRecordedFixture::Get(kFixture).Select(
              QStringLiteral(
                  "SELECT %1 FROM COLUMNS WHERE SCHEMANAME = %2 AND TABLENAME = %3 AND TABLETYPE = %4 "
                  "ORDER BY POS")
                  .arg(columns, Literal(schema), Literal(table),
                       view ? QStringLiteral("'VIEW'") : QStringLiteral("'TABLE'"))));
          return answer;
        });
  }

  // The lists of a table MaxDB keeps beside its columns, empty here.
  void ScriptNoTableParts(TRecordedServer& server) {
    for (const char* view : {"INDEXES idx", "FOREIGNKEYS fk", "CONSTRAINTS CNS", "TRIGGERS TR"})
      server.OnMatch(QStringLiteral("SELECT .* FROM \"DOMAIN\"\\.%1 .*").arg(QLatin1String(view)))
          .Returns({QStringLiteral("name char(32)")}, {});
  }

  // The database of the recorded server, connected as a profile connects it.
  void Connect() {
    MakeDatabase(0);
    THost* host = Database->GetHost();
    host->GetConnectionOptions()->SetHost(QStringLiteral("dbsrv"));
    host->SetDatabaseName(QStringLiteral("MAXDB1"));
    host->SetLogin(QStringLiteral("ADMIN"));
    host->SetPassword(QStringLiteral("secret"));
    host->SetConnected(true);
  }

  TMetaObject* Admin() {
    TMetaObjectList* schemas = Database->GetNameSpaces();
    schemas->Refresh(rfList, TMetadataFilter());
    return schemas->FindObject(QStringLiteral("ADMIN"));
  }

  template <typename T>
  T* Loaded(TMetaObject* schema, const QString& name) {
    TMetaObjectList* list = schema->FindChildMetaList(T::ClassRef());
    if (!list) return nullptr;
    if (list->GetCount() == 0) list->Refresh(rfList, TMetadataFilter());
    auto* object = dynamic_cast<T*>(list->FindObject(name));
    if (object) object->RefreshDefault();
    return object;
  }
};

// "name TYPE NOT NULL KEY DEFAULT d" per column, in order.
QStringList ColumnLines(TMetaFieldContainer* container) {
  QStringList lines;
  TMetaObjectList* fields = container->GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TMaxField*>(fields->GetItem(i));
    QString type, line = field->GetName() + u' ';
    field->GetDataType()->GetSQLClause(type);
    line += type;
    if (field->IsNotNull()) line += QStringLiteral(" NOT NULL");
    if (field->IsPrimaryKey()) line += QStringLiteral(" KEY");
    QString value;
    field->GetDefaultValue(value);
    if (field->HasDefaultValue()) line += QStringLiteral(" DEFAULT ") + value;
    lines << line;
  }
  return lines;
}

}  // namespace

TEST_F(MaxRecordedLoadTest, AdminTablesAndViewLoadWithTheirColumns) {
  TRecordedServer server({kMaxDBDefaultDriverName});
  Script(server);
  ScriptNoTableParts(server);
  Connect();
  EXPECT_EQ(Database->GetServerVersion(), 7060610);
  TMetaObject* admin = Admin();
  ASSERT_NE(admin, nullptr);

  TMetaObjectList* tables = admin->FindChildMetaList(TMaxTable::ClassRef());
  ASSERT_NE(tables, nullptr);
  tables->Refresh(rfList, TMetadataFilter());
  QStringList names;
  for (int i = 0; i < tables->GetCount(); ++i) names << tables->GetItem(i)->GetName();
  EXPECT_EQ(names, QStringList({"ORDERS", "Order Lines", "say \"hi\""}));

  auto* orders = Loaded<TMaxTable>(admin, QStringLiteral("ORDERS"));
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(ColumnLines(orders),
            QStringList({"ID INTEGER NOT NULL KEY", "Customer Name CHAR(40) UNICODE NOT NULL",
                         "AMOUNT FIXED(38,10) DEFAULT 0", "CREATED DATE DEFAULT DATE"}));
  EXPECT_EQ(orders->GetComment(), "Orders, one row per order");
  auto* lines = Loaded<TMaxTable>(admin, QStringLiteral("Order Lines"));
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(ColumnLines(lines),
            QStringList({"ORDER_ID INTEGER NOT NULL KEY", "Code CHAR(8) ASCII NOT NULL KEY", "QTY FIXED(5)",
                         "PRICE FIXED(38,10)"}));
  EXPECT_EQ(lines->GetStatsBasisAsString(), "Percent");
  EXPECT_EQ(lines->GetStatsSample(), 10);
  auto* quoted = Loaded<TMaxTable>(admin, QStringLiteral("say \"hi\""));
  ASSERT_NE(quoted, nullptr);
  EXPECT_EQ(ColumnLines(quoted), QStringList({"K FIXED(12) NOT NULL KEY", "FLAG BOOLEAN DEFAULT FALSE"}));
  EXPECT_EQ(quoted->GetDisplayName(1), "ADMIN.\"say \"\"hi\"\"\"");

  auto* view = Loaded<TMaxView>(admin, QStringLiteral("Big Orders"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(ColumnLines(view), QStringList({"ID INTEGER", "AMOUNT FIXED(38,10)"}));
  QString body;
  view->GetQueryText(body);
  EXPECT_EQ(body, "SELECT ID, AMOUNT\r\nFROM ADMIN.ORDERS WHERE AMOUNT > 1000");
  EXPECT_FALSE(view->IsComplex());
  EXPECT_TRUE(view->IsUpdatable());
}
