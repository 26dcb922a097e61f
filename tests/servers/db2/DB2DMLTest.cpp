// DB2 DML generation: the literal of every kind of value as exact text, each statement run on
// the DB2 stand-in and read back equal; the synchronization script's blocks and commits.

#include "DB2ExtractImp.h"
#include "DB2StandIn.h"
#include "uDataDumper.h"
#include "uDataExtractor.h"
#include "uDataSet.h"
#include "uDatasetUtils.h"

#include <QBuffer>
#include <QLocale>
#include <functional>

#include <gtest/gtest.h>

namespace {

// A work table of typed fields with rows appended by the test.
struct Table {
  TDataSet data;
  std::vector<TField*> fields;
  void Add(TFieldType type, const QString& name) {
    fields.push_back(CreateFieldOfType(&data, type, name, QString(), true));
  }
  // One row; a null variant leaves the field NULL.
  void Append(const std::vector<QVariant>& values) {
    if (!data.Active()) data.Open();
    data.Append();
    for (size_t i = 0; i < values.size(); ++i)
      if (!values[i].isNull()) fields[i]->SetAsVariant(values[i]);
    data.Post();
  }
};

// The columns of "HR"."DML": name, type of the held value, type of the column.
struct Column {
  const char* name;
  TFieldType fieldType;
  TFieldType columnType;
  const char* sqlType;
};
const Column kColumns[] = {
    {"ID", ftInteger, ftInteger, "INTEGER NOT NULL PRIMARY KEY"},
    {"T", ftWideString, ftWideString, "VARCHAR(100)"},
    {"B", ftBlob, ftBlob, "BLOB"},
    {"F", ftFloat, ftFloat, "DOUBLE PRECISION"},
    {"TS", ftWideString, ftTimeStamp, "TIMESTAMP(6)"},
    {"D", ftWideString, ftFMTBcd, "DECIMAL(31, 2)"},
    {"C", ftWideMemo, ftWideMemo, "CLOB"},
};

void AddColumns(TExtractSource& source, TDB2ExtractImp& imp) {
  for (const Column& c : kColumns)
    source.AddColumn(c.name, c.columnType, imp.QuoteIdentifier(c.name), QString(c.name) == u"ID");
}

// Switches the process to a comma-decimal locale while it lives.
struct CommaLocale {
  QLocale previous;
  CommaLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
  ~CommaLocale() { QLocale::setDefault(previous); }
};

}  // namespace

TEST(DB2ExtractImp, TerminatorsAndBinaryLiterals) {
  TDB2ExtractImp imp(nullptr, nullptr);
  EXPECT_EQ(imp.GetBatchTerminator(), "@");
  EXPECT_EQ(imp.GetStatementTerminator(), "@");
  EXPECT_EQ(imp.GetScriptTerminator(), "@");
  EXPECT_EQ(imp.GetBeginTransactionStatement(), "");
  EXPECT_FALSE(imp.SupportsUpsert());
  EXPECT_EQ(imp.FormatBinary(QByteArray("\x0A\xFF", 2)), "CAST(X'0AFF' AS BLOB)");
  EXPECT_EQ(imp.FormatBinary(QByteArray("\x00", 1)), "CAST(X'00' AS BLOB)");
  EXPECT_EQ(imp.FormatBinary(QByteArray()), "CAST(X'' AS BLOB)");
  EXPECT_EQ(imp.QuoteIdentifier("HR.EMP"), "\"HR\".\"EMP\"");
}

// Each row's literals as exact text; then each INSERT runs on the stand-in and the row read back
// gives the same literals.
TEST(DB2ExtractImp, LiteralsRunOnTheTargetAndReadBackEqual) {
  CommaLocale locale;
  const QString unicode = QString::fromUtf8("Ωμέγα Łódź 日本 \xF0\x9F\x98\x80");
  struct Row {
    const char* what;
    std::vector<QVariant> values;
    QStringList literals;
  } const rows[] = {
      {"quotes, empty BLOB, comma locale",
       {1, "It's", QByteArray(""), 1.5, "2020-01-02 03:04:05.123456", "12345678901234567890123456789.01",
        "a'b"},
       {"1", "'It''s'", "CAST(X'' AS BLOB)", "1.5", "'2020-01-02 03:04:05.123456'",
        "12345678901234567890123456789.01", "'a''b'"}},
      {"binary, Unicode, empty text",
       {2, unicode, QByteArray("\x0A\xFF", 2), -0.1234567890123456789, "1999-12-31 23:59:59.000001", "-0.01",
        ""},
       {"2", "'" + unicode + "'", "CAST(X'0AFF' AS BLOB)", "-0.12345678901234568",
        "'1999-12-31 23:59:59.000001'", "-0.01", "''"}},
      {"NULLs",
       {3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
       {"3", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}},
  };
  TDB2ExtractImp imp(nullptr, nullptr);
  Table table;
  for (const Column& c : kColumns) table.Add(c.fieldType, c.name);
  for (const Row& row : rows) table.Append(row.values);
  table.data.First();
  TDatasetExtractSource source(&table.data);
  AddColumns(source, imp);
  QStringList inserts;
  source.BeginExtract();
  for (const Row& row : rows) {
    QStringList literals;
    for (int i = 0; i < source.GetColumnCount(); ++i) literals.append(imp.GetValueLiteral(&source, i));
    EXPECT_EQ(literals.join(" | ").toStdString(), row.literals.join(" | ").toStdString()) << row.what;
    inserts.append(BuildInsertStatement(&source, "\"HR\".\"DML\"", &imp));
    source.Next();
  }
  source.EndExtract();
  EXPECT_EQ(
      inserts[0],
      "INSERT INTO \"HR\".\"DML\" (\"ID\", \"T\", \"B\", \"F\", \"TS\", \"D\", \"C\") VALUES (1, 'It''s', "
      "CAST(X'' AS BLOB), 1.5, '2020-01-02 03:04:05.123456', 12345678901234567890123456789.01, 'a''b')");

  TOwned<TDB2Connection> connection = ConnectDB2StandIn();
  DB2_REQUIRE_STANDIN(connection);
  connection->ExecSQL("DROP TABLE IF EXISTS \"HR\".\"DML\"");
  QStringList definitions;
  for (const Column& c : kColumns) definitions.append(QStringLiteral("\"%1\" %2").arg(c.name, c.sqlType));
  connection->ExecSQL("CREATE TABLE \"HR\".\"DML\" (" + definitions.join(", ") + ")");
  for (const QString& insert : inserts) EXPECT_EQ(connection->ExecSQL(insert), 1) << insert.toStdString();

  // The target holds every digit of the fractions the statements wrote.
  EXPECT_EQ(connection->GetSingleValue("SELECT COUNT(*) FROM \"HR\".\"DML\" WHERE \"TS\" IN "
                                       "('2020-01-02 03:04:05.123456', '1999-12-31 23:59:59.000001')"),
            "2");
  // Every value reads back as the literal it was written with, the timestamps read as the
  // column's own type with every digit of their microseconds.
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL(
      "SELECT \"ID\", \"T\", \"B\", \"F\", \"TS\", \"D\", \"C\" FROM \"HR\".\"DML\" ORDER BY \"ID\"");
  query->Open();
  const QStringList stamps = {"2020-01-02 03:04:05.123456", "1999-12-31 23:59:59.000001", ""};
  for (const QString& stamp : stamps) {
    ASSERT_FALSE(query->GetEof());
    EXPECT_EQ(query->GetFieldValue(4).toString(), stamp);
    query->Next();
  }
  query->First();
  TDatasetExtractSource back(query.get());
  AddColumns(back, imp);
  back.BeginExtract();
  for (const Row& row : rows) {
    ASSERT_FALSE(back.GetEof()) << row.what;
    QStringList literals;
    for (int i = 0; i < back.GetColumnCount(); ++i) literals.append(imp.GetValueLiteral(&back, i));
    EXPECT_EQ(literals.join(" | ").toStdString(), row.literals.join(" | ").toStdString())
        << row.what << " read back";
    back.Next();
  }
  back.EndExtract();
  query->Close();
  // An empty BLOB stays an empty BLOB, an empty text an empty text.
  EXPECT_EQ(connection->GetSingleValue("SELECT COUNT(*) FROM \"HR\".\"DML\" WHERE LENGTH(\"B\") = 0"), "1");
  EXPECT_EQ(connection->GetSingleValue("SELECT COUNT(*) FROM \"HR\".\"DML\" WHERE \"C\" = ''"), "1");
  connection->ExecSQL("DROP TABLE \"HR\".\"DML\"");
}

// The rows N = 1 .. count with A = N * 10 and B = 'rN'.
struct Rows {
  Table table;
  std::unique_ptr<TDatasetExtractSource> source;
  Rows(int count, TDB2ExtractImp& imp) {
    table.Add(ftInteger, "ID");
    table.Add(ftInteger, "A");
    table.Add(ftWideString, "B");
    for (int n = 1; n <= count; ++n) table.Append({n, n * 10, QStringLiteral("r%1").arg(n)});
    table.data.First();
    source = std::make_unique<TDatasetExtractSource>(&table.data, count);
    source->AddColumn("ID", ftInteger, imp.QuoteIdentifier("ID"), true);
    source->AddColumn("A", ftInteger, imp.QuoteIdentifier("A"), false);
    source->AddColumn("B", ftWideString, imp.QuoteIdentifier("B"), false);
  }
};

TEST(DB2ExtractImp, SynchronizationScriptCommitsEveryThousandStatements) {
  TDB2ExtractImp imp(nullptr, nullptr);
  Rows rows(2500, imp);
  TInsertDataDumper dumper(&imp);
  TBlockTransactionController controller(1000);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  TDMLDataExtractorEx(&dumper, &out, teUTF8, &controller).Dump(rows.source.get(), "\"HR\".\"BULK\"");
  const QString script = QString::fromUtf8(out.data());
  const QStringList lines = script.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 2500 + 3 + 1);  // the statements, three commits, the empty tail
  EXPECT_EQ(lines[0], "INSERT INTO \"HR\".\"BULK\" (\"ID\", \"A\", \"B\") VALUES (1, 10, 'r1')@");
  QList<int> commits;
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i] == u"COMMIT@") commits.append(i);
  // After statements 1000, 2000 and 2500 (the commit lines push the later ones down).
  EXPECT_EQ(commits, (QList<int>{1000, 2001, 2502}));
  EXPECT_TRUE(lines.last().isEmpty());

  TOwned<TDB2Connection> connection = ConnectDB2StandIn();
  DB2_REQUIRE_STANDIN(connection);
  connection->ExecSQL("DROP TABLE IF EXISTS \"HR\".\"BULK\"");
  connection->ExecSQL(
      "CREATE TABLE \"HR\".\"BULK\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"A\" INTEGER, \"B\" VARCHAR(20))");
  connection->RunScriptText(script);
  EXPECT_EQ(connection->GetSingleValue("SELECT COUNT(*) FROM \"HR\".\"BULK\""), "2500");
  EXPECT_EQ(connection->GetSingleValue("SELECT \"B\" FROM \"HR\".\"BULK\" WHERE \"ID\" = 2500"), "r2500");
  connection->ExecSQL("DROP TABLE \"HR\".\"BULK\"");
}

TEST(DB2ExtractImp, UpdateAssignsOnlyTheChangedColumnAndDeleteUsesTheKey) {
  TDB2ExtractImp imp(nullptr, nullptr);
  Rows rows(1, imp);
  rows.source->BeginExtract();
  const TColumnFilterEvent onlyB = [](TExtractSource*, int index, bool& include) { include = index == 2; };
  const QString update = BuildUpdateStatement(rows.source.get(), "\"HR\".\"UPD\"", &imp, false, onlyB);
  EXPECT_EQ(update, "UPDATE \"HR\".\"UPD\" SET\r\n  \"B\" = 'r1'\r\nWHERE\r\n  (\"ID\" = 1)");
  const QString del = BuildDeleteStatement(rows.source.get(), "\"HR\".\"UPD\"", &imp);
  EXPECT_EQ(del, "DELETE FROM \"HR\".\"UPD\" WHERE (\"ID\" = 1)");
  rows.source->EndExtract();

  TOwned<TDB2Connection> connection = ConnectDB2StandIn();
  DB2_REQUIRE_STANDIN(connection);
  connection->ExecSQL("DROP TABLE IF EXISTS \"HR\".\"UPD\"");
  connection->ExecSQL(
      "CREATE TABLE \"HR\".\"UPD\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"A\" INTEGER, \"B\" VARCHAR(20))");
  connection->ExecSQL("INSERT INTO \"HR\".\"UPD\" VALUES (1, 99, 'old')");
  EXPECT_EQ(connection->ExecSQL(update), 1);
  // A kept its target value: only B was assigned.
  EXPECT_EQ(connection->GetSingleValue("SELECT \"A\" || '/' || \"B\" FROM \"HR\".\"UPD\" WHERE \"ID\" = 1"),
            "99/r1");
  EXPECT_EQ(connection->ExecSQL(del), 1);
  EXPECT_EQ(connection->GetSingleValue("SELECT COUNT(*) FROM \"HR\".\"UPD\""), "0");
  connection->ExecSQL("DROP TABLE \"HR\".\"UPD\"");
}

TEST(DB2ExtractImp, ScriptCutShortByAnErrorEndsWithoutCommit) {
  TDB2ExtractImp imp(nullptr, nullptr);
  Table table;
  table.Add(ftInteger, "ID");
  table.Add(ftWideString, "D");
  table.Append({1, "1.5"});
  table.Append({2, "1; DROP TABLE T"});  // no number: the literal cannot be written
  table.data.First();
  TDatasetExtractSource source(&table.data, 2);
  source.AddColumn("ID", ftInteger, "\"ID\"", true);
  source.AddColumn("D", ftFMTBcd, "\"D\"", false);
  TInsertDataDumper dumper(&imp);
  TBlockTransactionController controller(1000);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  EXPECT_THROW(TDMLDataExtractorEx(&dumper, &out, teUTF8, &controller).Dump(&source, "T"), Exception);
  const QString script = QString::fromUtf8(out.data());
  EXPECT_TRUE(script.startsWith("INSERT INTO T (\"ID\", \"D\") VALUES (1, 1.5)@\r\n"))
      << script.toStdString();
  EXPECT_FALSE(script.contains("COMMIT")) << script.toStdString();
}

// DB2 takes no large object in a comparison: a key of a binary string type is written as the
// binary string X'..', a BLOB column's value as a BLOB; the statements then run on the stand-in,
// whose VARBINARY refuses a BLOB operand as DB2 does.
TEST(DB2ExtractImp, ABinaryKeyIsComparedAsABinaryStringAndABlobStaysABlob) {
  TDB2ExtractImp imp(nullptr, nullptr);
  Table table;
  table.Add(ftVarBytes, "CODE");
  table.Add(ftBlob, "P");
  table.Add(ftWideString, "N");
  table.Append({QByteArray("\x0A\xFF", 2), QByteArray("\x01", 1), QStringLiteral("new")});
  table.data.First();
  TDatasetExtractSource source(&table.data, 1);
  source.AddColumn("CODE", ftVarBytes, imp.QuoteIdentifier("CODE"), true);
  source.AddColumn("P", ftBlob, imp.QuoteIdentifier("P"), false);
  source.AddColumn("N", ftWideString, imp.QuoteIdentifier("N"), false);
  source.BeginExtract();
  const QString name = QStringLiteral("\"HR\".\"BITS\"");
  const QString update = BuildUpdateStatement(&source, name, &imp);
  EXPECT_EQ(update,
            "UPDATE \"HR\".\"BITS\" SET\r\n  \"P\" = CAST(X'01' AS BLOB),\r\n  \"N\" = 'new'\r\nWHERE\r\n"
            "  (\"CODE\" = X'0AFF')");
  const QString del = BuildDeleteStatement(&source, name, &imp);
  EXPECT_EQ(del, "DELETE FROM \"HR\".\"BITS\" WHERE (\"CODE\" = X'0AFF')");
  const QString insert = BuildInsertStatement(&source, name, &imp);
  EXPECT_EQ(
      insert,
      "INSERT INTO \"HR\".\"BITS\" (\"CODE\", \"P\", \"N\") VALUES (X'0AFF', CAST(X'01' AS BLOB), 'new')");
  source.EndExtract();
  // A binary string longer than one constant: binary-string pieces, no BLOB among them.
  TExtractColumnDef varbinary("V", ftVarBytes, "\"V\"", false);
  const QString pieces = imp.FormatColumnBinary(varbinary, QByteArray(20000, '\x5A'));
  EXPECT_EQ(pieces.count(QStringLiteral(" || ")), 1);
  EXPECT_FALSE(pieces.contains(QStringLiteral("BLOB")));
  EXPECT_TRUE(pieces.startsWith(QStringLiteral("X'5A5A")));

  TOwned<TDB2Connection> connection = ConnectDB2StandIn();
  DB2_REQUIRE_STANDIN(connection);
  connection->ExecSQL("DROP TABLE IF EXISTS \"HR\".\"BITS\"");
  connection->ExecSQL(
      "CREATE TABLE \"HR\".\"BITS\" (\"CODE\" VARBINARY NOT NULL PRIMARY KEY, \"P\" BLOB, \"N\" "
      "VARCHAR(20))");
  connection->ExecSQL("INSERT INTO \"HR\".\"BITS\" VALUES (X'0AFF', NULL, 'old')");
  // The stand-in refuses a BLOB compared with its binary string, as DB2 does.
  EXPECT_THROW(connection->ExecSQL("DELETE FROM \"HR\".\"BITS\" WHERE (\"CODE\" = CAST(X'0AFF' AS BLOB))"),
               Exception);
  EXPECT_EQ(connection->ExecSQL(update), 1);
  EXPECT_EQ(connection->GetSingleValue("SELECT \"N\" FROM \"HR\".\"BITS\""), "new");
  EXPECT_EQ(connection->ExecSQL(del), 1);
  EXPECT_EQ(connection->ExecSQL(insert), 1);
  EXPECT_EQ(
      connection->ExecSQL(QStringLiteral("INSERT INTO \"HR\".\"BITS\" (\"CODE\") VALUES (%1)").arg(pieces)),
      1);
  EXPECT_EQ(connection->GetSingleValue("SELECT COUNT(*) FROM \"HR\".\"BITS\" WHERE \"CODE\" = " + pieces),
            "1");
  connection->ExecSQL("DROP TABLE \"HR\".\"BITS\"");
}

// The limit holds for the whole statement, counted in bytes: a row of two texts that each fit is
// refused when together they do not, and the message names the table.
TEST(DB2LiteralForm, AStatementLongerThanDB2TakesIsRefused) {
  TDB2ExtractImp imp(nullptr, nullptr);
  Table table;
  table.Add(ftInteger, "ID");
  table.Add(ftWideMemo, "A");
  table.Add(ftWideMemo, "B");
  const QString half(TDB2ExtractImp::MaxStatementBytes / 4 + 100, QChar(0x00E9));  // two bytes each
  table.Append({1, half, half});
  table.Append({2, QStringLiteral("a"), half});
  table.data.First();
  TDatasetExtractSource source(&table.data, 2);
  source.AddColumn("ID", ftInteger, "\"ID\"", true);
  source.AddColumn("A", ftWideMemo, "\"A\"", false);
  source.AddColumn("B", ftWideMemo, "\"B\"", false);
  source.BeginExtract();
  const auto refused = [&](const std::function<QString()>& build) {
    try {
      build();
      ADD_FAILURE() << "an overlong statement was written";
    } catch (const EDMLGenerationError& error) {
      EXPECT_TRUE(
          error.Message().startsWith(QStringLiteral("The statement for table \"HR\".\"WIDE\" takes ")))
          << error.Message().toStdString();
      EXPECT_TRUE(error.Message().endsWith(QStringLiteral("a DB2 statement holds at most 2097152 bytes")));
    }
  };
  refused([&] { return BuildInsertStatement(&source, "\"HR\".\"WIDE\"", &imp); });
  refused([&] { return BuildUpdateStatement(&source, "\"HR\".\"WIDE\"", &imp); });
  source.Next();
  // One such text alone fits.
  EXPECT_FALSE(BuildInsertStatement(&source, "\"HR\".\"WIDE\"", &imp).isEmpty());
  source.EndExtract();
}
