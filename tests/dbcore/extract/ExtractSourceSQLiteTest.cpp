// The dataset extract source over a real SQLite file: the statements generated from the rows of one
// table, run on a second table, make it equal to the first.

#include "ExtractImp.h"
#include "ZDbcSqLite.h"
#include "ZeosConnection.h"
#include "uDataDumper.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The SQLite forms of binary literals (bare hex digits are no SQL).
class TSQLiteLiteralImp : public TExtractImp {
 public:
  using TExtractImp::TExtractImp;
  QString FormatBinary(const QByteArray& bytes) override { return "x'" + HexDigits(bytes) + "'"; }
};

class ExtractSourceSQLite : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  TOwned<TZeosConnection> c;

  void SetUp() override {
    const QString path = dir.filePath(QStringLiteral("extract.db"));
    CreateSQLiteDatabase(path, QString(), QString());
    c = MakeOwned<TZeosConnection>(nullptr);
    c->SetProtocol(QStringLiteral("sqlite-3"));
    c->SetDatabase(path);
    c->Connect();
    for (const char* table : {"src", "dst"})
      c->ExecSQL(QStringLiteral("create table \"%1\" (id integer primary key, name varchar(40), amount real, "
                                "note text, data blob, stamp varchar(40))")
                     .arg(QLatin1String(table)));
    c->ExecSQL(QString::fromUtf8(
        "insert into src values "
        "(1, 'O''Neil', 0.30000000000000004, 'Grüße 日本 😀', x'00FF27', '2024-01-02 10:11:12.123456'), "
        "(2, '', 1e300, '', x'', ''), "
        "(3, null, null, null, null, null), "
        "(4, 'a\"b;c', -2.5e-10, 'line1\r\nline2', x'0A', '00:00:00.000001')"));
  }

  // Adds the columns of the test tables, quoted by the generator as the data comparer does.
  static void AddColumns(TDatasetExtractSource& source, TExtractImp& imp) {
    const struct {
      const char* name;
      TFieldType type;
    } columns[] = {{"id", ftLargeint},   {"name", ftWideString}, {"amount", ftFloat},
                   {"note", ftWideMemo}, {"data", ftBlob},       {"stamp", ftWideString}};
    for (const auto& column : columns)
      source.AddColumn(column.name, column.type, imp.QuoteIdentifier(column.name),
                       QByteArray(column.name) == "id");
  }

  QStringList Rows(const QString& table) {
    QStringList rows;
    c->GetValueList(
        QStringLiteral("select quote(id) || '|' || quote(name) || '|' || quote(amount) || '|' || "
                       "quote(note) || '|' || quote(data) || '|' || quote(stamp) from \"%1\" order by id")
            .arg(table),
        QString(), rows);
    return rows;
  }
};

TEST_F(ExtractSourceSQLite, InsertsFromAQueryMakeTheTargetEqual) {
  TSQLiteLiteralImp imp(nullptr, nullptr);
  auto q = c->CreateQuery();
  q->SetSQL(QStringLiteral("select * from src order by id"));
  q->Open();
  TDatasetExtractSource source(q.get());
  AddColumns(source, imp);
  const QString table = imp.QuoteIdentifier(QStringLiteral("dst"));
  QStringList statements;
  source.BeginExtract();
  for (; !source.GetEof(); source.Next()) statements << BuildInsertStatement(&source, table, &imp);
  source.EndExtract();
  q->Close();

  ASSERT_EQ(statements.size(), 4);
  EXPECT_EQ(statements[1],
            "INSERT INTO \"dst\" (\"id\", \"name\", \"amount\", \"note\", \"data\", \"stamp\") "
            "VALUES (2, '', 1e+300, '', x'', '')");
  EXPECT_EQ(statements[2],
            "INSERT INTO \"dst\" (\"id\", \"name\", \"amount\", \"note\", \"data\", \"stamp\") "
            "VALUES (3, NULL, NULL, NULL, NULL, NULL)");
  for (const QString& statement : statements) c->ExecSQL(statement);
  const QStringList source_rows = Rows("src");
  ASSERT_EQ(source_rows.size(), 4);
  EXPECT_EQ(Rows("dst"), source_rows);
  // Doubles read back bit for bit; empty values stayed empty, NULL stayed NULL.
  EXPECT_EQ(c->GetSingleValue("select count(*) from src join dst using (id) where src.amount = dst.amount"),
            "3");
  EXPECT_EQ(c->GetSingleValue("select typeof(name) || typeof(note) || typeof(data) from dst where id = 2"),
            "texttextblob");
}

TEST_F(ExtractSourceSQLite, UpdatesAndDeletesFromAnEngineDataset) {
  TSQLiteLiteralImp imp(nullptr, nullptr);
  c->ExecSQL("insert into dst (id, name) values (1, 'old'), (2, 'old'), (3, 'old'), (4, 'old'), (5, 'gone')");
  auto d = c->CreateDataset();
  d->SetSQL(QStringLiteral("select * from src order by id"));
  d->Open();
  ASSERT_FALSE(d->HasError()) << d->GetLastErrorMessage().toStdString();
  TDatasetExtractSource source(d.get(), 4);
  AddColumns(source, imp);
  const QString table = imp.QuoteIdentifier(QStringLiteral("dst"));
  source.BeginExtract();
  for (; !source.GetEof(); source.Next()) c->ExecSQL(BuildUpdateStatement(&source, table, &imp));
  source.EndExtract();
  EXPECT_EQ(source.GetRecNo(), 5);
  EXPECT_EQ(Rows("dst").mid(0, 4), Rows("src"));

  d->Close();
  d->SetSQL(QStringLiteral("select 5 as id"));
  d->Open();
  TDatasetExtractSource gone(d.get());
  gone.AddColumn("id", ftInteger, "\"id\"", true);
  const QString del = BuildDeleteStatement(&gone, table, &imp);
  EXPECT_EQ(del, "DELETE FROM \"dst\" WHERE (\"id\" = 5)");
  c->ExecSQL(del);
  EXPECT_EQ(c->GetRecordCount(table), 4);
}

// Writes that cannot do what they were asked raise instead of passing for done: a record without
// key columns has no UPDATE or DELETE, and a closed connection runs nothing.
TEST_F(ExtractSourceSQLite, WritesThatCannotRunRaiseAndChangeNothing) {
  TSQLiteLiteralImp imp(nullptr, nullptr);
  c->ExecSQL("insert into dst select * from src");
  const QStringList before = Rows("dst");
  auto q = c->CreateQuery();
  q->SetSQL(QStringLiteral("select * from src where id = 1"));
  q->Open();
  TDatasetExtractSource source(q.get());
  AddColumns(source, imp);
  source.GetColumnDef(0)->IsKey = false;
  const QString table = imp.QuoteIdentifier(QStringLiteral("dst"));
  TUpdateDataDumper update(&imp);
  TDeleteDataDumper del(&imp);
  for (TDataDumper* dumper : std::initializer_list<TDataDumper*>{&update, &del}) {
    dumper->OnOutput = [&](TAbstractDataDumper*, const QString& text) { c->ExecSQL(text); };
    EXPECT_THROW(dumper->Dump(&source, table), EDMLGenerationError);
  }
  q->Close();
  EXPECT_EQ(Rows("dst"), before);

  c->Disconnect();
  EXPECT_THROW(c->ExecSQL("delete from dst"), EInvalidConnectionState);
  EXPECT_THROW(c->RunScriptText("delete from dst;\ndelete from src;"), EInvalidConnectionState);
  c->Connect();
  EXPECT_EQ(Rows("dst"), before);
}

// A NUMERIC column keeps what the file stores: integers as digits, REAL values (which SQLite prints
// with fewer digits than a double holds) in the shortest text of the double.
TEST_F(ExtractSourceSQLite, NumericColumnsGiveTheirExactText) {
  c->ExecSQL("create table n (id integer, v numeric(31,8))");
  c->ExecSQL("insert into n values (1, 0.30000000000000004), (2, 12345678901234567), (3, '12.50x')");
  auto q = c->CreateQuery();
  q->SetSQL(QStringLiteral("select v from n order by id"));
  q->Open();
  TExtractImp imp(nullptr, nullptr);
  TDatasetExtractSource source(q.get());
  source.AddColumn("v", ftFMTBcd, "v", false);
  EXPECT_EQ(imp.GetValueLiteral(&source, 0), "0.30000000000000004");
  source.Next();
  EXPECT_EQ(imp.GetValueLiteral(&source, 0), "12345678901234567");
  source.Next();
  // Text that is no number never reaches the SQL unquoted.
  EXPECT_THROW(imp.GetValueLiteral(&source, 0), EConvertError);
}

}  // namespace
