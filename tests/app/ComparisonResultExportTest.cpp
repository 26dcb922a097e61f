// The export of comparison results: one file per pair and row set with safe names, read back with
// exact values; the database mode into a real SQLite file and the PostgreSQL test server; the
// sets chosen, cancel, and failures that name the file or table and leave nothing claimed done.
#include "RealConnections.h"
#include "uComparisonPairExportTypeState.h"
#include "uComparisonResultExporter.h"
#include "uDataComparisonPair.h"
#include "uDifferencesStorage.h"
#include "uExport4Common.h"
#include "uExport4Engine.h"
#include "uExportComparisonResultsOperation.h"
#include "uPairToDifferencesStorageMap.h"
#include "uPropertySuite.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Thirty significant digits, twenty before the point and ten after. A double keeps about
// seventeen, so any step that goes through floating point changes this text.
const QString kAmount = QStringLiteral("12345678901234567890.1234567890");
// A leap day with six fractional digits. QDateTime keeps milliseconds only, so a stamp that passed
// through one would lose the final 456.
const QString kStamp = QStringLiteral("2024-02-29 23:59:59.123456");

// A file that does not open comes back as a marker text with its path, so the comparison that
// follows fails and shows which file was absent.
QString ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing %1>").arg(path);
  return QString::fromUtf8(file.readAll());
}

// Hidden files are listed too, so a leftover temporary file with a leading dot would show up.
// Sorting by name lets tests compare the whole list exactly.
QStringList FilesIn(const QString& dir) {
  return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Two compared pairs in memory: "DB2INST1.ORDERS" with two source-only rows, one identical and one
// different row; the quoted '"S"."Order/Items"' with one target-only row only. A third pair was
// never compared.
class ComparisonResultExportTest : public ::testing::Test {
 protected:
  using TValues = QList<std::pair<QString, QVariant>>;

  // Builds the columns, pairs and row sets first, then the exporter over them. The order of the
  // AddPair calls matters: tests reach Orders as item 0 and Items as item 1.
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Columns.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("ID"), true);
    // The columns cover kinds of value that an export can easily damage: a long decimal, a 64-bit
    // integer, microseconds, raw bytes and non-ASCII text.
    Columns.Add(QStringLiteral("AMOUNT"), ftFMTBcd, QStringLiteral("AMOUNT"), false, 31);
    Columns.Add(QStringLiteral("BIG"), ftLargeint, QStringLiteral("BIG"), false);
    Columns.Add(QStringLiteral("STAMP"), ftDateTime, QStringLiteral("STAMP"), false);
    Columns.Add(QStringLiteral("DATA"), ftVarBytes, QStringLiteral("DATA"), false, 16);
    Columns.Add(QStringLiteral("NOTE"), ftWideString, QStringLiteral("NOTE"), false, 40);
    Orders = AddPair(QStringLiteral("DB2INST1.ORDERS"));
    Items = AddPair(QStringLiteral("\"S\".\"Order/Items\""));
    Never = AddPair(QStringLiteral("DB2INST1.NEVER"));

    OrdersRows = MakeOwned<TMemTableBasedDifferencesStorage>(&Columns);
    Post(OrdersRows->GetSourceOnlyRows(), Values(QString(), 1, QStringLiteral("Zoë, \"quoted\"")));
    Post(OrdersRows->GetSourceOnlyRows(), Values(QString(), 2, QVariant()));
    Post(OrdersRows->GetIdenticalRows(), Values(QString(), 3, QStringLiteral("same")));
    // A different row is a single record holding both sides. The same six columns appear twice,
    // told apart by prefix, so NOTE is stored once as "new" and once as "old".
    TValues different = Values(sSourceColumnPrefix, 4, QStringLiteral("new"));
    different += Values(sTargetColumnPrefix, 4, QStringLiteral("old"));
    Post(OrdersRows->GetDifferentRows(), different);
    ItemsRows = MakeOwned<TMemTableBasedDifferencesStorage>(&Columns);
    Post(ItemsRows->GetTargetOnlyRows(), Values(QString(), 9, QStringLiteral("gone")));
    // Only two pairs get a storage. Never is left out of the map, which is how a pair without
    // comparison results looks to the exporter.
    Map.SetStorage(Orders, OrdersRows.get());
    Map.SetStorage(Items, ItemsRows.get());

    Exporter = std::make_unique<TComparisonResultExporter>(&Map);
    for (int i = 0; i < Pairs.GetCount(); ++i) Exporter->AddPair(Pairs.GetItem(i));
    Exporter->DefaultDirectory = Dir.path();
  }

  // Source and target names differ by "src_", so an expected file name without that prefix shows
  // that names come from the target.
  TDataComparisonPair* AddPair(const QString& target) {
    auto* pair = new TDataComparisonPair(TDataComparisonPair::TResolver(), TDataComparisonPair::TResolver());
    Pairs.Add(pair);
    pair->SetSourceName(QStringLiteral("src_") + target);
    pair->SetTargetName(target);
    return pair;
  }
  // BIG is 2^53 + 1, the first positive integer a double cannot hold; rounding would turn ...993
  // into ...992. DATA starts with a zero byte, so code that treats it as a C string would cut it
  // to nothing.
  static TValues Values(const QString& prefix, int id, const QVariant& note) {
    return {{prefix + "ID", id},
            {prefix + "AMOUNT", kAmount},
            {prefix + "BIG", Q_INT64_C(9007199254740993)},
            {prefix + "STAMP", kStamp},
            {prefix + "DATA", QByteArray::fromHex("00ff10")},
            {prefix + "NOTE", note}};
  }
  // Append opens the new row and Post stores it, so the values must be set in between. The
  // inclusion flag is set here so that tests can check it stays out of the output.
  static void Post(TDataRepository* rows, const TValues& values) {
    rows->Append();
    rows->SetValue(sIncludedColumnName, true);
    for (const auto& [name, value] : values) rows->SetValue(name, value);
    rows->Post();
  }
  // File names of every item adjusted to the format, as the wizard does.
  void AdjustNames(int exportType) {
    // The state is used without a null check, so the export type must be one that
    // CreateExportTypeState knows. Names set by a test must be set before this call to get their
    // extension.
    std::unique_ptr<TExportTypeState> state = CreateExportTypeState(exportType);
    for (const auto& item : Exporter->Items()) item->FileName = state->AdjustFileName(item->FileName);
  }

  // Members are destroyed in reverse order: the exporter goes before the map, row sets, pairs and
  // columns whose addresses were handed on, and the folder is removed last.
  QTemporaryDir Dir;
  TColumnDefs Columns;
  TDataComparisonPairList Pairs{true};
  TDataComparisonPair* Orders = nullptr;
  TDataComparisonPair* Items = nullptr;
  TDataComparisonPair* Never = nullptr;
  TOwned<TDifferencesStorage> OrdersRows;
  TOwned<TDifferencesStorage> ItemsRows;
  TPairToDifferencesStorageMap Map;
  std::unique_ptr<TComparisonResultExporter> Exporter;
};

TEST(ComparisonResultNames, PlainBaseNamesAndFormatStates) {
  // Quotes dropped, parts joined: the extension rule cannot swallow the table part.
  EXPECT_EQ(PlainPairBaseName(QStringLiteral("DB2INST1.ORDERS")), QStringLiteral("DB2INST1_ORDERS"));
  // A dot inside quotes does not separate parts, and a doubled quote stands for one. So "S" and
  // "a.b""c" give S and a.b"c, joined by an underscore.
  EXPECT_EQ(PlainPairBaseName(QStringLiteral("\"S\".\"a.b\"\"c\"")), QStringLiteral("S_a.b\"c"));
  EXPECT_EQ(PlainPairBaseName(QStringLiteral("[dbo].[T]")), QStringLiteral("dbo_T"));

  struct TCase {
    int Code;
    const char* Extension;
    const char* Caption;
    bool Encoding;
  };
  // The codes are written as plain numbers, so renumbering the export types would fail here.
  // Encoding is offered for the text formats (html, csv, xml, json) and not for the spreadsheet
  // ones.
  for (const TCase& c :
       {TCase{0, "xls", "Microsoft Excel files", false},
        TCase{1, "xlsx", "Microsoft Excel 2007 files", false}, TCase{6, "html", "HTML files", true},
        TCase{9, "csv", "CSV files", true}, TCase{13, "xml", "XML files", true},
        TCase{15, "ods", "ODS files", false}, TCase{17, "json", "JSON files", true}}) {
    std::unique_ptr<TExportTypeState> state = CreateExportTypeState(c.Code);
    // Stops the test here on an unknown code, because the next lines use the pointer.
    ASSERT_NE(state, nullptr) << c.Code;
    EXPECT_TRUE(state->UsesFilePerPair());
    EXPECT_FALSE(state->UsesDatabase());
    EXPECT_EQ(state->GetExtension(), QLatin1String(c.Extension));
    EXPECT_EQ(state->GetFilterCaption(), QLatin1String(c.Caption));
    EXPECT_EQ(state->SupportsEncoding(), c.Encoding) << c.Code;
  }
  // Code 2 writes tables, not a file per pair, so its state leaves a file name alone, even one
  // with another format's extension.
  std::unique_ptr<TExportTypeState> access = CreateExportTypeState(2);
  EXPECT_TRUE(access->UsesDatabase());
  EXPECT_FALSE(access->UsesFilePerPair());
  EXPECT_EQ(access->AdjustFileName(QStringLiteral("x.csv")), QStringLiteral("x.csv"));
  // An unknown code gives null rather than a default format, so callers have to check the result
  // when the code may be out of range.
  EXPECT_EQ(CreateExportTypeState(18), nullptr);
  EXPECT_EQ(CreateExportTypeState(-1), nullptr);

  std::unique_ptr<TExportTypeState> csv = CreateExportTypeState(9);
  EXPECT_EQ(csv->AdjustFileName(QStringLiteral("ORDERS.xls")), QStringLiteral("ORDERS.csv"));
  EXPECT_EQ(csv->AdjustFileName(QStringLiteral("ORDERS")), QStringLiteral("ORDERS.csv"));
  // Only a dot in the last path part can begin an extension. Cutting at the last dot of the whole
  // path would give "/tmp/v1.csv".
  EXPECT_EQ(csv->AdjustFileName(QStringLiteral("/tmp/v1.2/ORDERS")), QStringLiteral("/tmp/v1.2/ORDERS.csv"));
  // A leading dot belongs to the name, so ".hidden" counts as having no extension and gains one
  // instead of becoming ".csv".
  EXPECT_EQ(csv->AdjustFileName(QStringLiteral(".hidden")), QStringLiteral(".hidden.csv"));
}

TEST_F(ComparisonResultExportTest, OneCsvFilePerPairAndSetWithSafeNamesAndExactValues) {
  AdjustNames(int(TDataExportType::CSV));
  // The semicolon makes the expected lines below depend on the engine's options reaching the
  // writer.
  Exporter->GetExportEngine()->CSVOptions()->SetDelimiter(u';');
  Exporter->ExportAll(int(TDataExportType::CSV));
  // Sets 7: no identical rows; a pair without results writes nothing; nothing else in the folder.
  EXPECT_EQ(FilesIn(Dir.path()),
            (QStringList{"DB2INST1_ORDERS_modified.csv", "DB2INST1_ORDERS_source_only.csv",
                         "S_Order_Items_target_only.csv"}));
  EXPECT_EQ(Exporter->GetWrittenFiles().size(), 3);
  const QString sourceOnly = ReadText(Dir.filePath("DB2INST1_ORDERS_source_only.csv"));
  // Lines end in CR LF. Skipping empty parts drops the piece after the last line end, leaving the
  // header and two rows.
  const QStringList lines = sourceOnly.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << sourceOnly.toStdString();
  // No inclusion flag; every value with all its digits.
  EXPECT_EQ(lines[0], QStringLiteral("\"ID\";\"AMOUNT\";\"BIG\";\"STAMP\";\"DATA\";\"NOTE\""));
  // Numbers stand bare, while the stamp, the bytes as upper-case hex and the text are quoted. A
  // quote inside the text is doubled.
  EXPECT_EQ(
      lines[1],
      QStringLiteral("1;%1;9007199254740993;\"%2\";\"00FF10\";\"Zoë, \"\"quoted\"\"\"").arg(kAmount, kStamp));
  const QString modified = ReadText(Dir.filePath("DB2INST1_ORDERS_modified.csv"));
  EXPECT_TRUE(modified.contains(QStringLiteral("\"VG_SOURCE_NOTE\"")) &&
              modified.contains(QStringLiteral("\"new\"")) && modified.contains(QStringLiteral("\"old\"")))
      << modified.toStdString();
}

TEST_F(ComparisonResultExportTest, TheChosenSetsOnlyAndEqualNamesNeverShareAFile) {
  // Identical rows on, source-only off; both pairs named alike.
  Exporter->Sets = 2 | 4 | 8;
  // Gives the second pair the first one's base name. Both then ask for
  // DB2INST1_ORDERS_target_only.json, so the later one must move to a name ending in _2.
  Exporter->GetItem(1)->FileName = QStringLiteral("DB2INST1_ORDERS");
  OrdersRows->GetTargetOnlyRows();
  // SetUp gives Orders no target-only rows. Without this one, only Items would write that set and
  // the names would not collide.
  Post(OrdersRows->GetTargetOnlyRows(), Values(QString(), 7, QStringLiteral("t")));
  AdjustNames(int(TDataExportType::JSON));
  Exporter->ExportAll(int(TDataExportType::JSON));
  EXPECT_EQ(FilesIn(Dir.path()),
            (QStringList{"DB2INST1_ORDERS_identical.json", "DB2INST1_ORDERS_modified.json",
                         "DB2INST1_ORDERS_target_only.json", "DB2INST1_ORDERS_target_only_2.json"}));
  // The value "gone" belongs to Items, so the first pair kept the plain name and the second got
  // the numbered one.
  EXPECT_TRUE(ReadText(Dir.filePath("DB2INST1_ORDERS_target_only_2.json")).contains(QStringLiteral("gone")));
  // A full path stays as it is; an excluded pair writes nothing.
  QTemporaryDir other;
  // The set's suffix goes between base name and extension, so mine.json becomes
  // mine_source_only.json in that same folder.
  Exporter->GetItem(0)->FileName = other.filePath(QStringLiteral("mine.json"));
  Exporter->GetItem(1)->Excluded = true;
  // Sets is a bit mask: 1 selects source-only rows and 8 identical ones, while 2 and 4 cover
  // target-only and modified rows.
  Exporter->Sets = 1;
  Exporter->ExportAll(int(TDataExportType::JSON));
  EXPECT_EQ(FilesIn(other.path()), QStringList{"mine_source_only.json"});
}

TEST_F(ComparisonResultExportTest, AFailingWriteNamesTheFileAndCancelLeavesNoFile) {
  AdjustNames(int(TDataExportType::CSV));
  // A folder that does not exist: the error names the file, nothing is written.
  Exporter->DefaultDirectory = Dir.filePath(QStringLiteral("missing/deeper"));
  // The message has to be inspected, so the exception is caught by hand. ADD_FAILURE is reached
  // only if the export returns normally.
  try {
    Exporter->ExportAll(int(TDataExportType::CSV));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("DB2INST1_ORDERS_source_only.csv")))
        << e.Message().toStdString();
  }
  // A file counts as written only once it is complete, so the one that failed must not be listed.
  EXPECT_TRUE(Exporter->GetWrittenFiles().isEmpty());
  // Cancel at the first row of the first set: no file, no later set.
  Exporter->DefaultDirectory = Dir.path();
  int calls = 0;
  // Each set reports position 0 before its first row and then a position per row, so cancelling at
  // 1 stops right after the first report of a row.
  Exporter->OnProgress = [&](int, bool& cancel, int, int position, TPairExportItem*) {
    ++calls;
    if (position == 1) cancel = true;
  };
  Exporter->ExportAll(int(TDataExportType::CSV));
  EXPECT_TRUE(Exporter->IsCancelled());
  EXPECT_EQ(FilesIn(Dir.path()), QStringList());
  EXPECT_TRUE(Exporter->GetWrittenFiles().isEmpty());
  // Positions 0 and 1 of the first set. A third call would mean that the export went on after the
  // cancel.
  EXPECT_EQ(calls, 2);
}

TEST_F(ComparisonResultExportTest, DatabaseModeIntoASQLiteFileHoldsExactlyTheExportedRows) {
  // All four sets: 1 + 2 + 4 + 8.
  Exporter->Sets = 15;
  Exporter->DatabaseFileName = Dir.filePath(QStringLiteral("Differences.sqlite"));
  // The name contains a quote and a statement, so it works only if it is quoted as one identifier
  // with its inner quote doubled.
  Exporter->GetItem(1)->TableName = QStringLiteral("x\"; DROP TABLE y; --");
  Exporter->ExportAll(int(TDataExportType::Access));
  // Tables appear in the order they were written, identical rows before modified ones. A set
  // without rows makes no table, so Orders has no target-only entry.
  EXPECT_EQ(Exporter->GetWrittenTables(),
            (QStringList{"DB2INST1_ORDERS_source_only", "DB2INST1_ORDERS_identical",
                         "DB2INST1_ORDERS_modified", "x\"; DROP TABLE y; --_target_only"}));
  auto c = ConnectSQLiteFile(Exporter->DatabaseFileName);
  QStringList rows;
  // SQLite itself joins the values into text, so the check sees what is stored. Joining with NULL
  // gives NULL, hence the coalesce, which also tells a null note from an empty one.
  c->GetValueList(
      QStringLiteral("SELECT ID || '|' || AMOUNT || '|' || BIG || '|' || STAMP || '|' || hex(DATA) || "
                     "'|' || coalesce(NOTE, '<null>') FROM DB2INST1_ORDERS_source_only ORDER BY ID"),
      QString(), rows);
  EXPECT_EQ(rows, (QStringList{
                      QStringLiteral("1|%1|9007199254740993|%2|00FF10|Zoë, \"quoted\"").arg(kAmount, kStamp),
                      QStringLiteral("2|%1|9007199254740993|%2|00FF10|<null>").arg(kAmount, kStamp)}));
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("SELECT VG_SOURCE_NOTE || '/' || VG_TARGET_NOTE FROM "
                                             "DB2INST1_ORDERS_modified")),
            QStringLiteral("new/old"));
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("SELECT NOTE FROM \"x\"\"; DROP TABLE y; --_target_only\"")),
            QStringLiteral("gone"));
  // No inclusion flag among the columns.
  EXPECT_EQ(
      c->GetSingleInt64(QStringLiteral(
          "SELECT COUNT(*) FROM pragma_table_info('DB2INST1_ORDERS_identical') WHERE name LIKE 'SQL_%'")),
      0);
  // Closes this test's own connection first, so that it cannot hold a lock on the file during the
  // second run.
  c->Disconnect();

  // A second run into the same file meets its tables: the error names the table, the rows stay.
  try {
    Exporter->ExportAll(int(TDataExportType::Access));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("\"DB2INST1_ORDERS_source_only\"")))
        << e.Message().toStdString();
  }
  c = ConnectSQLiteFile(Exporter->DatabaseFileName);
  // Still two rows: the refused run neither added its rows to the table (four) nor emptied it.
  EXPECT_EQ(c->GetSingleInt64(QStringLiteral("SELECT COUNT(*) FROM DB2INST1_ORDERS_source_only")), 2);

  // "Export only first 1 records" holds for tables too.
  Exporter->GetExportEngine()->Options()->ExportMode = exmNumber;
  // The count takes effect together with the mode set above. A new file is needed because the old
  // one already has these tables.
  Exporter->GetExportEngine()->Options()->ExportRecCount = 1;
  Exporter->DatabaseFileName = Dir.filePath(QStringLiteral("First.sqlite"));
  Exporter->ExportAll(int(TDataExportType::Access));
  auto first = ConnectSQLiteFile(Exporter->DatabaseFileName);
  EXPECT_EQ(first->GetSingleInt64(QStringLiteral("SELECT COUNT(*) FROM DB2INST1_ORDERS_source_only")), 1);
}

TEST_F(ComparisonResultExportTest, DatabaseModeRefusesAccessAndRollsBackACancelledTable) {
  // The export type is the same as for SQLite; here the .mdb extension of the file name leads to
  // the refusal.
  Exporter->DatabaseFileName = Dir.filePath(QStringLiteral("Differences.mdb"));
  try {
    Exporter->ExportAll(int(TDataExportType::Access));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Microsoft Access databases cannot be written")))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Differences.mdb")));
  }
  EXPECT_EQ(FilesIn(Dir.path()), QStringList());
  // Cancelled at the second row of the first table: no table, and the file this run made is gone.
  Exporter->DatabaseFileName = Dir.filePath(QStringLiteral("Differences.db"));
  // Waiting for position 2 means a row has already been handled when the cancel arrives, so there
  // is work to roll back.
  Exporter->OnProgress = [](int, bool& cancel, int, int position, TPairExportItem*) {
    if (position == 2) cancel = true;
  };
  Exporter->ExportAll(int(TDataExportType::Access));
  EXPECT_TRUE(Exporter->GetWrittenTables().isEmpty());
  EXPECT_EQ(FilesIn(Dir.path()), QStringList());
}

TEST_F(ComparisonResultExportTest, DatabaseModeIntoPostgreSQLHoldsExactlyTheExportedRows) {
  auto c = ConnectPostgreSQL();
  // Without a server ConnectPostgreSQL returns null, and the test is skipped rather than failed.
  if (!c) GTEST_SKIP() << "no PostgreSQL test server";
  // Table names of their own, so that parallel runs never meet.
  const QString tag = QStringLiteral("cre%1").arg(QRandomGenerator::global()->generate() % 1000000);
  // Upper case and a dot inside the name: unquoted, PostgreSQL would fold the case and read the
  // dot as a schema separator.
  Exporter->GetItem(0)->TableName = tag + QStringLiteral("_Orders.x");
  // Seventy letters plus the tag and the set's suffix are well over the server's limit, so this
  // name has to be shortened.
  Exporter->GetItem(1)->TableName = tag + QStringLiteral("_") + QString(70, u'n');
  Exporter->Sets = 15;
  // The exporter gets a bare pointer while c keeps ownership, so the connection has to stay alive
  // through the export.
  Exporter->SetDatabaseConnection(c.get());
  // The table list is read when the lambda runs, not here, so it must be called after the export
  // to find anything to drop.
  const auto drop = [&] {
    for (const QString& table : Exporter->GetWrittenTables())
      c->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(table));
  };
  Exporter->ExportAll(int(TDataExportType::Access));
  const QStringList tables = Exporter->GetWrittenTables();
  // Three sets of Orders and one of Items. The checks below index this list, so a wrong count ends
  // the test.
  ASSERT_EQ(tables.size(), 4);
  EXPECT_EQ(tables[0], tag + QStringLiteral("_Orders.x_source_only"));
  // Cut to PostgreSQL's 63 bytes, not silently by the server.
  EXPECT_EQ(tables[3].toUtf8().size(), 63);
  QStringList rows;
  c->GetValueList(
      QStringLiteral(
          "SELECT \"ID\" || '|' || \"AMOUNT\"::text || '|' || \"BIG\" || '|' || \"STAMP\"::text || "
          "'|' || encode(\"DATA\", 'hex') || '|' || coalesce(\"NOTE\", '<null>') FROM \"%1\" "
          "ORDER BY \"ID\"")
          .arg(tables[0]),
      QString(), rows);
  EXPECT_EQ(rows, (QStringList{
                      QStringLiteral("1|%1|9007199254740993|%2|00ff10|Zoë, \"quoted\"").arg(kAmount, kStamp),
                      QStringLiteral("2|%1|9007199254740993|%2|00ff10|<null>").arg(kAmount, kStamp)}));
  // format_type prints the precision when a column has one. Plain "numeric" shows that none was
  // set, so the server cannot round an amount to a declared scale.
  EXPECT_EQ(
      c->GetSingleValue(QStringLiteral("SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE "
                                       "attrelid = '\"%1\"'::regclass AND attname = 'AMOUNT'")
                            .arg(tables[1])),
      QStringLiteral("numeric"));
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("SELECT \"NOTE\" FROM \"%1\"").arg(tables[3])),
            QStringLiteral("gone"));
  // The server outlives the test, unlike the temporary folder, so the tables have to be removed
  // explicitly.
  drop();
}

TEST_F(ComparisonResultExportTest, TheOperationPublishesThePairAndSetAndFailsOnAnError) {
  AdjustNames(int(TDataExportType::CSV));
  auto operation =
      std::make_shared<TExportComparisonResultsOperation>(Exporter.get(), int(TDataExportType::CSV));
  QStringList seen;
  // The default of -1 makes a missing property visible in the text instead of passing for a real
  // 0.
  operation->SetOnProgress([&](QObject*, int position, TPropertySuite* info) {
    seen << QStringLiteral("%1:%2/%3:%4")
                .arg(info->GetValue(QStringLiteral("TargetName")))
                .arg(info->GetInt(QStringLiteral("DifferenceType"), -1))
                .arg(info->GetInt(QStringLiteral("RecordCount"), -1))
                .arg(position);
  });
  operation->Execute();
  EXPECT_FALSE(operation->IsFailed());
  // Every set reports 0 and then each row: 3 + 2 + 2 = 7 entries. Types 0, 2 and 1 are
  // source-only, modified and target-only, and the target name keeps its quotes.
  EXPECT_EQ(seen, (QStringList{"DB2INST1.ORDERS:0/2:0", "DB2INST1.ORDERS:0/2:1", "DB2INST1.ORDERS:0/2:2",
                               "DB2INST1.ORDERS:2/1:0", "DB2INST1.ORDERS:2/1:1",
                               "\"S\".\"Order/Items\":1/1:0", "\"S\".\"Order/Items\":1/1:1"}));
  // Cancel before the run: nothing is written, no failure.
  QTemporaryDir empty;
  // A new folder, because the first run left its files in Dir and an empty listing would prove
  // nothing there.
  Exporter->DefaultDirectory = empty.path();
  auto cancelled =
      std::make_shared<TExportComparisonResultsOperation>(Exporter.get(), int(TDataExportType::CSV));
  cancelled->SetOnProgress([](QObject*, int, TPropertySuite*) {});
  // The cancel comes before Execute, so starting the run must not clear it.
  cancelled->Cancel();
  cancelled->Execute();
  EXPECT_FALSE(cancelled->IsFailed());
  EXPECT_EQ(FilesIn(empty.path()), QStringList());
  // An error fails the operation and reaches the caller.
  Exporter->DefaultDirectory = empty.filePath(QStringLiteral("missing"));
  // The exporter is the one just used by the cancelled run. It must start afresh, or this run
  // would end quietly instead of failing.
  auto failing =
      std::make_shared<TExportComparisonResultsOperation>(Exporter.get(), int(TDataExportType::CSV));
  // Both ways of learning about the error are checked: the exception leaves Execute, and the
  // operation also remembers that it failed.
  EXPECT_THROW(failing->Execute(), Exception);
  EXPECT_TRUE(failing->IsFailed());
}

}  // namespace
