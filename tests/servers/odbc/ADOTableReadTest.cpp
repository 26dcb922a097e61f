// What a generic source's table reads, through the real drivers: its own rows under its own name.
// A name that starts and ends with the quote character is a name of its own (the table "T" with
// its quotes read the rows of T); on PostgreSQL an inheritance parent reads without its children's
// rows, a partitioned table with its partitions' (there a read of the table alone finds none), and
// emptying a parent leaves its child's rows.

#include "CorvaneTestSupport.h"
#include "DBAADOObjects.h"
#include "QStringPrinter.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

QStringList Rows(TCorvaneConnection* connection, const QString& sql) {
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL(sql);
  QStringList rows;
  for (query->Open(); !query->GetEof(); query->Next()) {
    QString text;
    query->GetFieldAsStringByIndex(0, text);
    rows << text;
  }
  query->Close();
  rows.sort();
  return rows;
}

// The generic database's table of that name in the schema (the database's own when empty), with
// its columns.
TADOTable* LoadedTable(TMetaDatabase* database, const QString& schemaName, const QString& name) {
  TMetaObject* schema = database->GetCurrentNameSpace();
  if (!schemaName.isEmpty()) {
    database->GetNameSpaces()->Refresh(rfList, TMetadataFilter());
    schema = database->GetNameSpaces()->FindObject(schemaName);
  }
  TMetaObjectList* tables = schema ? schema->FindChildMetaList(TADOTable::ClassRef()) : nullptr;
  if (!tables) return nullptr;
  tables->Refresh(rfList, TMetadataFilter());
  auto* table = dynamic_cast<TADOTable*>(tables->FindObject(name));
  if (table) table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  return table;
}

// The column's values as the comparison reads the table (its ordered SELECT), and as a grid's
// page and count read it.
QStringList ReadAsCompared(TCorvaneConnection* connection, TADOTable* table, const QString& column) {
  QString sql;
  table->BuildSelectSQLByFieldNames({column}, sql, QString(),
                                    {{table->FindField(column)->GetDisplayName(0), odAscending}});
  const QStringList rows = Rows(connection, sql);
  table->GetSelectRowRangeSQL(100, 0, sql);
  EXPECT_EQ(Rows(connection, sql).size(), rows.size()) << sql.toStdString();
  table->GetCountSQL(sql);
  EXPECT_EQ(Rows(connection, sql), QStringList{QString::number(rows.size())}) << sql.toStdString();
  return rows;
}

// Names of this run only: the servers may be shared.
QString RunName(const QString& stem) {
  return QStringLiteral("odbc%1_%2").arg(QUuid::createUuid().toString(QUuid::Id128).left(8), stem);
}

}  // namespace

TEST(ADOTableRead, ANameInQuoteCharactersIsANameOfItsOwn) {
  for (const std::string driver : {"SQLite", "PostgreSQL", "MariaDB"}) {
    SCOPED_TRACE(driver);
    QTemporaryDir dir;
    const TODBCTarget target = ODBCTarget(driver, dir.path());
    if (target.ConnectionString.isEmpty()) {
      if (qEnvironmentVariable("CI") == u"true") ADD_FAILURE() << "no server for " << driver;
      continue;
    }
    CorvaneSource source;
    TCorvaneConnection* connection = source.Connect(target, true);
    ASSERT_NE(connection, nullptr);
    const QChar q = driver == "MariaDB" ? u'`' : u'"';
    const auto quoted = [q](const QString& name) { return q + QString(name).replace(q, QString(2, q)) + q; };
    const QString plain = RunName(QStringLiteral("q"));
    const QString inQuotes = q + plain + q;
    for (const auto& [name, value] : {std::pair{plain, 1}, std::pair{inQuotes, 2}}) {
      connection->ExecSQL(QStringLiteral("drop table if exists %1").arg(quoted(name)));
      connection->ExecSQL(QStringLiteral("create table %1 (x integer)").arg(quoted(name)));
      connection->ExecSQL(QStringLiteral("insert into %1 values (%2)").arg(quoted(name)).arg(value));
    }
    TADOTable* table = LoadedTable(source.GetDatabase(),
                                   driver == "PostgreSQL" ? QStringLiteral("public") : QString(), inQuotes);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetName(), inQuotes);
    EXPECT_EQ(ReadAsCompared(connection, table, QStringLiteral("x")), QStringList{"2"});
    for (const QString& name : {plain, inQuotes})
      connection->ExecSQL(QStringLiteral("drop table %1").arg(quoted(name)));
  }
}

TEST(ADOTableRead, APostgreSQLParentReadsItsOwnRowsAndAPartitionedTableItsPartitions) {
  QTemporaryDir dir;
  const TODBCTarget target = ODBCTarget("PostgreSQL", dir.path());
  ODBC_REQUIRE_TARGET(target);
  CorvaneSource source;
  TCorvaneConnection* connection = source.Connect(target, true);
  ASSERT_NE(connection, nullptr);
  const QString schema = RunName(QStringLiteral("inherit"));
  for (const char* statement :
       {"create schema \"%1\"", "create table \"%1\".parent (id integer primary key, note text)",
        "create table \"%1\".child (extra text) inherits (\"%1\".parent)",
        "create table \"%1\".parts (id integer not null, note text) partition by range (id)",
        "create table \"%1\".parts_low partition of \"%1\".parts for values from (0) to (10)",
        "create table \"%1\".parts_high partition of \"%1\".parts for values from (10) to (100)",
        "insert into \"%1\".parent values (1, 'parent'), (2, 'parent')",
        "insert into \"%1\".child values (1, 'child', 'x'), (3, 'child', 'y')",
        "insert into \"%1\".parts values (1, 'low'), (50, 'high')"})
    connection->ExecSQL(QString::fromLatin1(statement).arg(schema));
  struct TCase {
    QString Table;
    QStringList Ids;
  };
  for (const TCase& c :
       {TCase{"parent", {"1", "2"}}, TCase{"child", {"1", "3"}}, TCase{"parts", {"1", "50"}}}) {
    SCOPED_TRACE(c.Table.toStdString());
    TADOTable* table = LoadedTable(source.GetDatabase(), schema, c.Table);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ReadAsCompared(connection, table, QStringLiteral("id")), c.Ids);
  }
  // Emptying the parent empties the parent alone.
  TADOTable* parent = LoadedTable(source.GetDatabase(), schema, QStringLiteral("parent"));
  ASSERT_NE(parent, nullptr);
  QString sql;
  parent->GetDeleteAllSQL(false, sql);
  connection->ExecSQL(sql);
  EXPECT_EQ(Rows(connection, QStringLiteral("select id from \"%1\".parent").arg(schema)),
            (QStringList{"1", "3"}));
  connection->ExecSQL(QStringLiteral("drop schema \"%1\" cascade").arg(schema));
}
