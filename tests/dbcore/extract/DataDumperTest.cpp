// Data dumpers, transaction controllers and the script writers over them, on records of an
// in-memory dataset.

#include "uDataExtractor.h"
#include "uDataSet.h"
#include "uDatasetUtils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A table ID (key), A, B with rows ID = n, A = n * 10, B = "r<n>" (B NULL when withNull and n is
// even).
class TRows {
 public:
  // Fills the dataset once; the tests then read it through Source as often as they need.
  explicit TRows(int count, bool withNull = false) {
    CreateFieldOfType(FData.get(), ftInteger, QStringLiteral("ID"), QString(), true);
    CreateFieldOfType(FData.get(), ftInteger, QStringLiteral("A"), QString(), true);
    CreateFieldOfType(FData.get(), ftString, QStringLiteral("B"), QString(), true);
    FData->Open();
    for (int n = 1; n <= count; ++n) {
      FData->Append();
      FData->Fields(0)->SetAsInteger(n);
      FData->Fields(1)->SetAsInteger(n * 10);
      // A field that is not set before Post stays NULL, which is how the even rows get their
      // missing B.
      if (!withNull || n % 2) FData->Fields(2)->SetAsString(QStringLiteral("r%1").arg(n));
      FData->Post();
    }
    FData->First();
  }

  // A fresh source on the first record; recordCount -1 leaves the count unknown.
  TDatasetExtractSource* Source(int recordCount) {
    // A dump moves the dataset's cursor, so each new source has to rewind it first.
    FData->First();
    // Replaces the previous source and destroys it: a pointer from an earlier call is invalid
    // after this one, so two sources of one TRows cannot be used side by side.
    FSource = std::make_unique<TDatasetExtractSource>(FData.get(), recordCount);
    // ID is the sole key column; the UPDATE and DELETE statements take their WHERE from it.
    FSource->AddColumn(QStringLiteral("ID"), ftInteger, QStringLiteral("ID"), true);
    FSource->AddColumn(QStringLiteral("A"), ftInteger, QStringLiteral("A"), false);
    FSource->AddColumn(QStringLiteral("B"), ftString, QStringLiteral("B"), false);
    return FSource.get();
  }

 private:
  // Declared before FSource so that it is destroyed after the source, which works on this dataset
  // through a plain pointer.
  TOwned<TDataSet> FData = MakeOwned<TDataSet>();
  std::unique_ptr<TDatasetExtractSource> FSource;
};

// Everything a dumper hands out.
struct TCollector {
  QStringList Batches;
  QList<int> Progress;  // record numbers
  // The handlers hold this collector's address, so it has to stay alive and in place while the
  // dumper runs. A test that sets OnProgress afterwards replaces the handler here, and Progress
  // then stays empty.
  void Attach(TAbstractDataDumper* dumper) {
    dumper->OnOutput = [this](TAbstractDataDumper*, const QString& text) { Batches << text; };
    dumper->OnProgress = [this](TAbstractDataDumper*, const QString&, int recordNo, int, bool&) {
      Progress << recordNo;
    };
  }
};

// An in-memory output stream, open for writing.
class TOutput : public QBuffer {
 public:
  TOutput() { open(QIODevice::WriteOnly); }
};

QString Text(const QBuffer& buffer) {
  // Fits UTF-8 output alone; the test with the OEM encoding compares the raw bytes instead.
  return QString::fromUtf8(buffer.data());
}

TEST(DataDumper, SingleStatementDumpersWriteOneBatchPerRecord) {
  TRows rows(2, true);
  TExtractImp g(nullptr, nullptr);
  TInsertDataDumper insert(&g);
  TUpdateDataDumper update(&g);
  TDeleteDataDumper del(&g);
  TCollector i, u, d;
  i.Attach(&insert);
  u.Attach(&update);
  d.Attach(&del);
  // Each dump gets a source of its own because the one before has read the dataset to its end.
  insert.Dump(rows.Source(2), QStringLiteral("T"));
  update.Dump(rows.Source(2), QStringLiteral("T"));
  del.Dump(rows.Source(2), QStringLiteral("T"));
  // Batches carry no terminator or closing line break; the script writers further down add those.
  EXPECT_EQ(i.Batches, (QStringList{"INSERT INTO T (ID, A, B) VALUES (1, 10, 'r1')",
                                    "INSERT INTO T (ID, A, B) VALUES (2, 20, NULL)"}));
  // The key column appears in the WHERE part and not in SET.
  EXPECT_EQ(u.Batches, (QStringList{"UPDATE T SET\r\n  A = 10,\r\n  B = 'r1'\r\nWHERE\r\n  (ID = 1)",
                                    "UPDATE T SET\r\n  A = 20,\r\n  B = NULL\r\nWHERE\r\n  (ID = 2)"}));
  EXPECT_EQ(d.Batches, (QStringList{"DELETE FROM T WHERE (ID = 1)", "DELETE FROM T WHERE (ID = 2)"}));
  for (const TCollector* c : {&i, &u, &d}) EXPECT_EQ(c->Progress, (QList<int>{1, 2}));
}

TEST(DataDumper, RecordsWhoseStatementCannotBeWrittenStopTheDump) {
  TRows rows(2);
  TExtractImp g(nullptr, nullptr);
  TUpdateDataDumper update(&g);
  TDeleteDataDumper del(&g);
  // The base dialect has no upsert.
  TUpsertDataDumper upsert(&g);
  // The loop builds a new source for each dumper, so a key flag cleared for one does not carry
  // over to the next.
  for (TDataDumper* dumper : std::initializer_list<TDataDumper*>{&update, &del, &upsert}) {
    TCollector c;
    c.Attach(dumper);
    TDatasetExtractSource* source = rows.Source(2);
    // Without a key an UPDATE or DELETE cannot find its row.
    if (dumper != &upsert) source->GetColumnDef(0)->IsKey = false;
    try {
      dumper->Dump(source, QStringLiteral("\"T\""));
      ADD_FAILURE() << dumper->ClassName().toStdString() << " dropped its records";
    } catch (const EDMLGenerationError& e) {
      // The message names the table just as it was passed in, quotes included.
      EXPECT_TRUE(e.Message().contains(u"table \"T\"")) << e.Message().toStdString();
    }
    // The error comes at the first record, before any text or progress goes out.
    EXPECT_TRUE(c.Batches.isEmpty());
    EXPECT_TRUE(c.Progress.isEmpty());
  }
  // An empty source has nothing to lose.
  TRows none(0);
  // No record means no statement to build, so even a dialect without upserts ends this dump
  // without an error.
  upsert.Dump(none.Source(0), QStringLiteral("T"));
}

TEST(DataDumper, UpdateLeavesOutFilteredColumnsAndRecordsWithNothingToSet) {
  TRows rows(3);
  TExtractImp g(nullptr, nullptr);
  TUpdateDataDumper update(&g);
  TCollector c;
  c.Attach(&update);
  // Record 2 keeps only B, record 3 keeps nothing.
  update.OnColumnFilter = [](TExtractSource* source, int index, bool& include) {
    const int id = source->GetAsInteger(0);
    // Index 2 is B. The filter turns down ID for record 2 as well, yet the WHERE part still names
    // it: filtering affects what is set, not how the row is found.
    include = id == 1 || (id == 2 && index == 2);
  };
  update.Dump(rows.Source(3), QStringLiteral("T"));
  EXPECT_EQ(c.Batches, (QStringList{"UPDATE T SET\r\n  A = 10,\r\n  B = 'r1'\r\nWHERE\r\n  (ID = 1)",
                                    "UPDATE T SET\r\n  B = 'r2'\r\nWHERE\r\n  (ID = 2)"}));
  // Record 3 gives no statement but still counts as progress, since that follows the records read.
  EXPECT_EQ(c.Progress, (QList<int>{1, 2, 3}));
}

TEST(DataDumper, MultiRowInsertCollectsRowsPerStatement) {
  TRows rows(250);
  TExtractImp g(nullptr, nullptr);
  // Known and unknown record counts close the last statement alike.
  for (const int count : {250, -1}) {
    TMultiInsertDataDumper dumper(&g, 100);
    TCollector c;
    c.Attach(&dumper);
    dumper.Dump(rows.Source(count), QStringLiteral("T"));
    ASSERT_EQ(c.Batches.size(), 3) << count;
    // 250 rows at 100 per statement make two full statements and a rest of 50.
    const QList<qsizetype> expectedRows{100, 100, 50};
    for (int b = 0; b < 3; ++b) {
      const QStringList lines = c.Batches[b].split(QStringLiteral("\r\n"));
      // One line for the INSERT head and one for each row.
      EXPECT_EQ(lines.size(), expectedRows[b] + 1);
      EXPECT_EQ(lines.first(), QStringLiteral("INSERT INTO T (ID, A, B) VALUES"));
      // For b = 1 this is row 101, expected as "  (101, 1010, 'r101'),". Both places marked %1
      // take the first argument.
      EXPECT_EQ(lines[1], QStringLiteral("  (%1, %2, 'r%1'),").arg(b * 100 + 1).arg((b * 100 + 1) * 10));
      // The comma belongs between rows, so the last row of a statement must not have one. With a
      // count of -1 the dumper cannot tell from the number that record 250 is the last.
      EXPECT_FALSE(lines.last().endsWith(u',')) << lines.last().toStdString();
    }
    // Progress is reported per record, not per statement.
    EXPECT_EQ(c.Progress.size(), 250);
  }
  TRows two(2);
  TMultiInsertDataDumper dumper(&g, 100);
  TCollector c;
  c.Attach(&dumper);
  dumper.Dump(two.Source(2), QStringLiteral("T"));
  EXPECT_EQ(c.Batches, QStringList{"INSERT INTO T (ID, A, B) VALUES\r\n  (1, 10, 'r1'),\r\n  (2, 20, 'r2')"});
  // 0 or 1 row per statement: each row a statement of its own, without separator.
  for (const int perStatement : {0, 1}) {
    TMultiInsertDataDumper single(&g, perStatement);
    TCollector c1;
    c1.Attach(&single);
    single.Dump(two.Source(2), QStringLiteral("T"));
    EXPECT_EQ(c1.Batches, (QStringList{"INSERT INTO T (ID, A, B) VALUES\r\n  (1, 10, 'r1')",
                                       "INSERT INTO T (ID, A, B) VALUES\r\n  (2, 20, 'r2')"}));
  }
  // A record count below the true count closes a statement at that record, and the next one
  // does not start with a separator.
  TMultiInsertDataDumper low(&g, 100);
  TCollector c2;
  c2.Attach(&low);
  low.Dump(rows.Source(2), QStringLiteral("T"));
  // With 250 rows and a stated count of 2 the statements hold rows 1-2, 3-102, 103-202 and
  // 203-250. No row is lost, and the limit of 100 counts anew from row 3.
  ASSERT_EQ(c2.Batches.size(), 4);
  EXPECT_TRUE(c2.Batches[1].startsWith(QStringLiteral("INSERT INTO T (ID, A, B) VALUES\r\n  (3, ")));
}

TEST(DataDumper, SkipAndStopEvents) {
  TRows rows(20);
  TExtractImp g(nullptr, nullptr);
  {
    TInsertDataDumper dumper(&g);
    TCollector c;
    c.Attach(&dumper);
    // Skipping every record is not an error; the dump ends with neither output nor progress.
    dumper.OnSkipRecord = [](TAbstractDataDumper*, int, int, bool& skip) { skip = true; };
    dumper.Dump(rows.Source(20), QStringLiteral("T"));
    EXPECT_TRUE(c.Batches.isEmpty());
    EXPECT_TRUE(c.Progress.isEmpty());
  }
  {
    // Odd records skipped: no statement and no progress for them.
    TInsertDataDumper dumper(&g);
    TCollector c;
    c.Attach(&dumper);
    QList<int> asked;
    dumper.OnSkipRecord = [&](TAbstractDataDumper*, int recordNo, int recordCount, bool& skip) {
      EXPECT_EQ(recordCount, 20);
      asked << recordNo;
      // 1 % 2 is 1 and converts to true, so records 1, 3, 5 and so on are left out.
      skip = recordNo % 2;
    };
    dumper.Dump(rows.Source(20), QStringLiteral("T"));
    // The question is put for each of the 20 records, whether or not it is then written.
    EXPECT_EQ(asked.size(), 20);
    EXPECT_EQ(c.Batches.size(), 10);
    // Record numbers are positions in the source, so the first one written reports 2 and not 1.
    EXPECT_EQ(c.Progress.first(), 2);
    EXPECT_EQ(c.Progress.last(), 20);
  }
  {
    TInsertDataDumper dumper(&g);
    TCollector c;
    c.Attach(&dumper);
    // Set after Attach on purpose: it takes the place of the collector's progress handler, while
    // the batches are still collected.
    dumper.OnProgress = [&](TAbstractDataDumper*, const QString& table, int recordNo, int recordCount,
                            bool& stop) {
      EXPECT_EQ(table, QStringLiteral("T"));
      EXPECT_EQ(recordCount, 20);
      stop = recordNo == 10;
    };
    dumper.Dump(rows.Source(20), QStringLiteral("T"));
    // Progress comes after the record's statement has gone out, so stopping at record 10 keeps
    // that record.
    EXPECT_EQ(c.Batches.size(), 10);
  }
  {
    // A stopped multi-row dump closes the rows collected so far as a last, shorter statement.
    TMultiInsertDataDumper dumper(&g, 100);
    TCollector c;
    c.Attach(&dumper);
    dumper.OnProgress = [](TAbstractDataDumper*, const QString&, int recordNo, int, bool& stop) {
      stop = recordNo == 10;
    };
    dumper.Dump(rows.Source(20), QStringLiteral("T"));
    ASSERT_EQ(c.Batches.size(), 1);
    // Counts rows: each starts on a new line with two blanks and a parenthesis, which the column
    // list in the head does not.
    EXPECT_EQ(c.Batches[0].count(QStringLiteral("\r\n  (")), 10);
  }
  {
    TRows none(0);
    TInsertDataDumper dumper(&g);
    TCollector c;
    c.Attach(&dumper);
    dumper.Dump(none.Source(0), QStringLiteral("T"));
    EXPECT_TRUE(c.Batches.isEmpty());
    EXPECT_TRUE(c.Progress.isEmpty());
  }
}

TEST(DataDumper, DecoratorSeesBatchesAndProgressAndLetsGoOfTheInnerDumper) {
  TRows rows(5);
  TExtractImp g(nullptr, nullptr);
  // Lives outside the block so that it can be examined after the decorator is gone.
  TInsertDataDumper inner(&g);
  QStringList seen;
  {
    TDataDumperDecorator decorator(&inner);
    EXPECT_EQ(decorator.GetExtractImp(), &g);
    TCollector c;
    c.Attach(&decorator);
    // The sender has to be the decorator, since that is the object the listener attached to; the
    // inner dumper stays hidden.
    decorator.OnProgress = [&](TAbstractDataDumper* sender, const QString&, int recordNo, int, bool& stop) {
      EXPECT_EQ(sender, &decorator);
      // The stop flag has to travel back through the decorator to the inner dumper; if it got
      // lost, all 5 records would come out.
      stop = recordNo == 3;
    };
    decorator.Dump(rows.Source(5), QStringLiteral("T"));
    EXPECT_EQ(c.Batches.size(), 3);
  }
  // The decorator listens to the inner dumper through these events. Were they still set after its
  // end, the next dump of the inner dumper would call into a destroyed object.
  EXPECT_FALSE(inner.OnOutput);
  EXPECT_FALSE(inner.OnProgress);
}

TEST(TransactionController, BlockAndPlainControllers) {
  // A block size of zero or less falls back to 1000, which also keeps a zero away from the block
  // arithmetic.
  for (const int size : {0, -5}) EXPECT_EQ(TBlockTransactionController(size).GetBlockSize(), 1000);
  TBlockTransactionController block(3);
  // The argument is the number of statements written so far: a block of 3 begins at 0 and commits
  // once the count reaches a multiple of 3.
  EXPECT_TRUE(block.NeedsBegin(0));
  EXPECT_FALSE(block.NeedsBegin(1));
  EXPECT_TRUE(block.NeedsCommit(3));
  EXPECT_TRUE(block.NeedsCommit(6));
  EXPECT_FALSE(block.NeedsCommit(4));
  EXPECT_TRUE(block.CommitAtEnd());
  TTransactionController* plain = DefaultTransactionController();
  // Both calls return the same shared object, so a caller must not delete it.
  EXPECT_EQ(plain, DefaultTransactionController());
  EXPECT_FALSE(plain->NeedsBegin(0) || plain->NeedsCommit(0) || plain->CommitAtEnd());
}

// ---------------------------------------------------------------------------------------------
// Script writers

QString InsertLine(int n) {
  // InsertLine(3) gives "INSERT INTO T (ID, A, B) VALUES (3, 30, 'r3');" with its line break, that
  // is, a dumper's batch plus what the script writer adds.
  return QStringLiteral("INSERT INTO T (ID, A, B) VALUES (%1, %2, 'r%1');\r\n").arg(n).arg(n * 10);
}

TEST(DMLDataExtractorEx, FramesBlocksWithBeginAndCommit) {
  TRows rows(7);
  TExtractImp g(nullptr, nullptr);
  TInsertDataDumper dumper(&g);
  TBlockTransactionController controller(3);
  TOutput out;
  {
    TDMLDataExtractorEx writer(&dumper, &out, teUTF8, &controller);
    int progress = 0;
    // The handler sits on the writer, which uses the dumper for itself and passes the progress on.
    writer.OnProgress = [&](TAbstractDataDumper*, const QString&, int, int, bool&) { ++progress; };
    writer.Dump(rows.Source(7), QStringLiteral("T"));
    EXPECT_EQ(progress, 7);
  }
  QString expected;
  for (int n = 1; n <= 7; ++n) {
    // With blocks of 3 and 7 records, BEGIN stands before records 1, 4 and 7, and COMMIT after 3,
    // 6 and 7. The last one closes a block that is not full.
    if (n % 3 == 1) expected += QStringLiteral("BEGIN TRANSACTION;\r\n");
    expected += InsertLine(n);
    if (n % 3 == 0 || n == 7) expected += QStringLiteral("COMMIT;\r\n");
  }
  EXPECT_EQ(Text(out), expected);

  // Nothing at all for an empty source, and no transaction statements with the plain controller.
  TRows none(0);
  TOutput empty;
  // BEGIN is tied to the first statement and not to the start of the dump, so an empty source
  // leaves the stream without a single byte.
  TDMLDataExtractorEx(&dumper, &empty, teUTF8, &controller).Dump(none.Source(0), QStringLiteral("T"));
  EXPECT_TRUE(empty.data().isEmpty());
  TRows two(2);
  TOutput plain;
  TDMLDataExtractorEx(&dumper, &plain, teUTF8).Dump(two.Source(2), QStringLiteral("T"));
  EXPECT_EQ(Text(plain), InsertLine(1) + InsertLine(2));
}

TEST(DMLDataExtractorEx, DumpsInARowEachBeginTheirOwnTransactionAfterTheClosingCommit) {
  TRows rows(2);
  TExtractImp g(nullptr, nullptr);
  TInsertDataDumper dumper(&g);
  // Far above the number of records, so the commits here can come only from the end of each dump.
  TBlockTransactionController controller(1000);
  TOutput out;
  TDMLDataExtractorEx writer(&dumper, &out, teUTF8, &controller);
  writer.Dump(rows.Source(2), QStringLiteral("T"));
  // The statement count has to start over with each dump. If it ran on, this one would begin at 2
  // and write its inserts outside a transaction.
  writer.Dump(rows.Source(2), QStringLiteral("T"));
  const QString one = QStringLiteral("BEGIN TRANSACTION;\r\n") + InsertLine(1) + InsertLine(2) +
                      QStringLiteral("COMMIT;\r\n");
  EXPECT_EQ(Text(out), one + one);
}

TEST(DMLDataExtractorEx, UpdatesWithNothingToSetAreNeitherWrittenNorCounted) {
  TRows rows(4);
  TExtractImp g(nullptr, nullptr);
  TUpdateDataDumper dumper(&g);
  dumper.OnColumnFilter = [](TExtractSource* source, int, bool& include) {
    // Records 1 and 3 have no column left to set and so no statement.
    include = source->GetAsInteger(0) % 2 == 0;
  };
  // Tells statements from records: the two updates fill one block of 2. Counting records instead
  // would commit right after ID 2 and begin a second block.
  TBlockTransactionController controller(2);
  TOutput out;
  TDMLDataExtractorEx(&dumper, &out, teUTF8, &controller).Dump(rows.Source(4), QStringLiteral("T"));
  EXPECT_EQ(Text(out), QStringLiteral("BEGIN TRANSACTION;\r\n"
                                      "UPDATE T SET\r\n  A = 20,\r\n  B = 'r2'\r\nWHERE\r\n  (ID = 2);\r\n"
                                      "UPDATE T SET\r\n  A = 40,\r\n  B = 'r4'\r\nWHERE\r\n  (ID = 4);\r\n"
                                      "COMMIT;\r\n"));
}

TEST(DMLDataExtractorEx, AScriptCutShortEndsWithTheErrorAndNoCommit) {
  TRows rows(5);
  TExtractImp g(nullptr, nullptr);
  TInsertDataDumper dumper(&g);
  TBlockTransactionController controller(1000);
  TOutput out;
  TDMLDataExtractorEx writer(&dumper, &out, teUTF8, &controller);
  writer.OnProgress = [](TAbstractDataDumper*, const QString&, int recordNo, int, bool&) {
    // Thrown once the third statement is already written, so the script keeps three inserts. The
    // line break in the message is there for the check on its comment lines.
    if (recordNo == 3) throw EConvertError(QStringLiteral("Value of B cannot be read\nat record 3"));
  };
  // Noting the error in the script does not swallow it; the caller still gets the exception.
  EXPECT_THROW(writer.Dump(rows.Source(5), QStringLiteral("T")), EConvertError);
  const QString text = Text(out);
  EXPECT_TRUE(text.startsWith(QStringLiteral("BEGIN TRANSACTION;\r\n") + InsertLine(1) + InsertLine(2) +
                              InsertLine(3) + QStringLiteral("-- ERROR: ")))
      << text.toStdString();
  // Each line of the message needs its own comment mark, otherwise "at record 3" would be read as
  // SQL when the script is run.
  EXPECT_TRUE(text.endsWith(QStringLiteral("-- Value of B cannot be read\r\n-- at record 3\r\n")))
      << text.toStdString();
  // The transaction stays open at the end, so the script itself does not commit a part of the
  // data.
  EXPECT_FALSE(text.contains(QStringLiteral("COMMIT;")));
}

TEST(DMLDataExtractorEx, AFullDiskIsAnErrorNotAShortScript) {
  // On Linux every write to this device fails for lack of space, while opening it succeeds.
  QFile full(QStringLiteral("/dev/full"));
  if (!full.open(QIODevice::WriteOnly)) GTEST_SKIP() << "no /dev/full";
  TRows rows(3);
  TExtractImp g(nullptr, nullptr);
  TInsertDataDumper dumper(&g);
  TDMLDataExtractorEx writer(&dumper, &full, teUTF8, nullptr);
  // QFile buffers its writes, so a few short lines may fail only when they are flushed; the writer
  // has to find that out before Dump returns.
  EXPECT_THROW(writer.Dump(rows.Source(3), QStringLiteral("T")), EStreamError);
}

TEST(DMLDataExtractorEx, ACharacterTheEncodingLacksIsAnErrorNotAStandIn) {
  auto data = MakeOwned<TDataSet>();
  CreateFieldOfType(data.get(), ftString, QStringLiteral("S"), QString(), true);
  data->Open();
  // The first value can be encoded and the second cannot, so the error arrives with one statement
  // already in the script.
  for (const QString& s : {QStringLiteral("Ωmega"), QStringLiteral("日本")}) {
    data->Append();
    data->Fields(0)->SetAsString(s);
    data->Post();
  }
  data->First();
  TDatasetExtractSource source(data.get(), 2);
  source.AddColumn(QStringLiteral("S"), ftString, QStringLiteral("S"), true);
  TExtractImp g(nullptr, nullptr);
  TInsertDataDumper dumper(&g);
  TOutput out;
  // Code page 437 has the omega but no Japanese.
  TDMLDataExtractorEx writer(&dumper, &out, teOEM, nullptr);
  EXPECT_THROW(writer.Dump(&source, QStringLiteral("T")), EConvertError);
  // Compared as bytes because the output is not UTF-8: the omega is the single byte EA. The
  // statement before the failing one is kept, followed by the error note.
  EXPECT_TRUE(out.data().startsWith(QByteArray("INSERT INTO T (S) VALUES ('\xEAmega');\r\n-- ERROR: ")))
      << out.data().toStdString();
}

TEST(SingleStatementDMLDataExtractor, CommitsEveryNStatementsAndAtTheEnd) {
  TExtractImp g(nullptr, nullptr);
  // Runs one extraction on fresh rows and returns the script; the number of OnCommit calls is
  // added to *commits, which the caller resets between runs.
  auto script = [&](int records, int commitEvery, int* commits) {
    TRows rows(records);
    TInsertDataExtractor extractor(&g, commitEvery, QString());
    extractor.OnCommit = [&](TCustomDMLDataExtractor*) { ++*commits; };
    TOutput out;
    extractor.Extract(rows.Source(records), &out, QStringLiteral("T"), teUTF8);
    return Text(out);
  };
  int commits = 0;
  QString expected;
  for (int n = 1; n <= 7; ++n) {
    expected += InsertLine(n);
    // Commits are due after statements 3, 6 and 7, which makes the three OnCommit calls checked
    // below.
    if (n % 3 == 0 || n == 7) expected += QStringLiteral("COMMIT;\r\n");
  }
  EXPECT_EQ(script(7, 3, &commits), expected);
  EXPECT_EQ(commits, 3);
  commits = 0;
  // With 6 records the last regular commit falls on the end, and no second, empty one follows it.
  EXPECT_EQ(script(6, 3, &commits).count(QStringLiteral("COMMIT;")), 2);
  EXPECT_EQ(commits, 2);
  // Commit every 0: no commit statements, but OnCommit after every statement.
  commits = 0;
  EXPECT_EQ(script(4, 0, &commits), InsertLine(1) + InsertLine(2) + InsertLine(3) + InsertLine(4));
  EXPECT_EQ(commits, 4);

  // The import engine's form: a single blank as terminator.
  TRows rows(1);
  TInsertDataExtractor blank(&g, 0, QStringLiteral(" "));
  TOutput out;
  blank.Extract(rows.Source(1), &out, QStringLiteral("T"), teUTF8);
  // The blank takes the place of the semicolon and stands before the line break.
  EXPECT_EQ(Text(out), QStringLiteral("INSERT INTO T (ID, A, B) VALUES (1, 10, 'r1') \r\n"));
  // The commit text has its own semicolon, whatever terminator the statements use.
  EXPECT_EQ(blank.GetCommitText(), QStringLiteral("COMMIT;"));
}

TEST(SingleStatementDMLDataExtractor, ErrorsAndUnsupportedUpserts) {
  TExtractImp g(nullptr, nullptr);
  TRows rows(4);
  {
    TInsertDataExtractor extractor(&g, 10, QString());
    extractor.OnProgress = [](TDataExtractor*, const QString&, int recordNo, int, bool&) {
      // Even an EAbort counts as an error here: it is noted in the script and passed on to the
      // caller.
      if (recordNo == 2) throw EAbort(QStringLiteral("Stopped by an error"));
    };
    TOutput out;
    EXPECT_THROW(extractor.Extract(rows.Source(4), &out, QStringLiteral("T"), teUTF8), EAbort);
    EXPECT_TRUE(Text(out).startsWith(InsertLine(1) + InsertLine(2) + QStringLiteral("-- ERROR: ")));
    // Neither the regular commit, due after 10 statements, nor the closing one may follow an
    // error.
    EXPECT_FALSE(Text(out).contains(QStringLiteral("COMMIT;")));
  }
  {
    // The base dialect writes no upsert: the script says so and the error comes out, no lone
    // terminators, no commit.
    TUpsertDataExtractor extractor(&g, 1, QString());
    TOutput out;
    EXPECT_THROW(extractor.Extract(rows.Source(4), &out, QStringLiteral("T"), teUTF8), EDMLGenerationError);
    EXPECT_TRUE(Text(out).startsWith(QStringLiteral("-- ERROR: "))) << Text(out).toStdString();
    EXPECT_TRUE(Text(out).contains(QStringLiteral("insert-or-update statement for table T")));
    EXPECT_FALSE(Text(out).contains(QStringLiteral(";")));
  }
}

// ---------------------------------------------------------------------------------------------
// Bulk-load data files

// A dialect whose BLOB column DATA goes to files of its own and whose ID is written raw.
class TFileBlobImp : public TExtractImp {
 public:
  TFileBlobImp() : TExtractImp(nullptr, nullptr) {}
  bool IsExternalFileColumn(const TExtractColumnDef& column) override { return column.DataType == ftBlob; }
  // Raw does not mean unquoted: ID still stands in quotes in the lines expected below.
  bool IsBulkRawColumn(const TExtractColumnDef& column) override { return column.Name == u"ID"; }
};

TEST(BulkInsertDataExtractor, WritesLinesAndBlobFiles) {
  QTemporaryDir dir;
  auto data = MakeOwned<TDataSet>();
  CreateFieldOfType(data.get(), ftBlob, QStringLiteral("DATA"), QString(), true);
  CreateFieldOfType(data.get(), ftInteger, QStringLiteral("ID"), QString(), true);
  CreateFieldOfType(data.get(), ftString, QStringLiteral("NAME"), QString(), true);
  data->Open();
  // The length is given because the first byte is zero and would otherwise end the text at once.
  // The empty QVariant marks the record whose BLOB stays NULL.
  const QList<QVariant> blobs{QByteArray("\x00\x01", 2), QVariant(), QByteArray("xyz")};
  for (int n = 0; n < 3; ++n) {
    data->Append();
    if (!blobs[n].isNull()) data->Fields(0)->SetAsBytes(blobs[n].toByteArray());
    data->Fields(1)->SetAsInteger(n + 1);
    // The first name has quotes and a non-ASCII letter, the second is set to an empty text and the
    // third is never set.
    if (n != 2) data->Fields(2)->SetAsString(n == 0 ? QStringLiteral("Zoë \"Z\"") : QString());
    data->Post();
  }
  data->First();
  TDatasetExtractSource source(data.get(), 3);
  source.AddColumn(QStringLiteral("DATA"), ftBlob, QStringLiteral("DATA"), false);
  source.AddColumn(QStringLiteral("ID"), ftInteger, QStringLiteral("ID"), true);
  source.AddColumn(QStringLiteral("NAME"), ftString, QStringLiteral("NAME"), false);

  TFileBlobImp g;
  // Started with 0 and 1, the sequence names its first file 1 and the next one 2.
  TSequenceBlobFileNameGeneratorStrategy strategy(0, 1);
  TBulkInsertDataExtractor extractor(&g, &strategy, dir.path());
  TOutput out;
  // A table name that tries to lead out of the folder stays inside it.
  extractor.Extract(&source, &out, QStringLiteral("../T"), teUTF8);
  // Fields are quoted and separated by semicolons, with quotes inside a value doubled. A NULL and
  // an empty text both come out as "". The NULL BLOB takes no number, so record 3 gets 2.bin, and
  // the paths are relative to the output folder.
  EXPECT_EQ(Text(out), QStringLiteral("\"__T_DATA_values/1.bin\";\"1\";\"Zoë \"\"Z\"\"\"\r\n"
                                      "\"\";\"2\";\"\"\r\n"
                                      "\"__T_DATA_values/2.bin\";\"3\";\"\"\r\n"));
  // The extractor still exists at this point, so the BLOB files have to be complete when Extract
  // returns, not just when it is destroyed.
  QFile first(dir.filePath(QStringLiteral("__T_DATA_values/1.bin")));
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  EXPECT_EQ(first.readAll(), QByteArray("\x00\x01", 2));
  QFile second(dir.filePath(QStringLiteral("__T_DATA_values/2.bin")));
  ASSERT_TRUE(second.open(QIODevice::ReadOnly));
  EXPECT_EQ(second.readAll(), QByteArray("xyz"));
  // This is where the folder would have ended up, next to the temporary one, had the table name
  // been used unchanged.
  EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).absoluteFilePath(QStringLiteral("../T_DATA_values"))));
}

// Two BLOB columns whose names meet in one folder name ("a b" and "a.b" both give "a_b") keep a
// file each: the second no longer writes over the first one's file.
TEST(BulkInsertDataExtractor, ColumnsWhoseNamesMeetInOneFolderKeepTheirOwnFiles) {
  QTemporaryDir dir;
  auto data = MakeOwned<TDataSet>();
  CreateFieldOfType(data.get(), ftBlob, QStringLiteral("a b"), QString(), true);
  CreateFieldOfType(data.get(), ftBlob, QStringLiteral("a.b"), QString(), true);
  data->Open();
  data->Append();
  data->Fields(0)->SetAsBytes("first");
  data->Fields(1)->SetAsBytes("second");
  data->Post();
  data->First();
  TDatasetExtractSource source(data.get(), 1);
  source.AddColumn(QStringLiteral("a b"), ftBlob, QStringLiteral("\"a b\""), false);
  source.AddColumn(QStringLiteral("a.b"), ftBlob, QStringLiteral("\"a.b\""), false);
  TFileBlobImp g;
  TSequenceBlobFileNameGeneratorStrategy strategy(0, 1);
  TBulkInsertDataExtractor extractor(&g, &strategy, dir.path());
  TOutput out;
  extractor.Extract(&source, &out, QStringLiteral("T"), teUTF8);
  // One record gives one line, so cutting off the line break and splitting at the semicolon leaves
  // the two file paths.
  const QStringList files = Text(out).trimmed().split(u';');
  ASSERT_EQ(files.size(), 2) << Text(out).toStdString();
  QByteArray contents[2];
  for (int i = 0; i < 2; ++i) {
    // The path is written in quotes and relative to the output folder. The copy is needed because
    // remove changes the string it works on.
    QFile file(dir.filePath(QString(files[i]).remove(u'"')));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << files[i].toStdString();
    contents[i] = file.readAll();
  }
  // The order matters too: each path must lead to the content of its own column.
  EXPECT_EQ(contents[0], QByteArray("first")) << Text(out).toStdString();
  EXPECT_EQ(contents[1], QByteArray("second")) << Text(out).toStdString();
}

TEST(BulkInsertDataExtractor, AFileNameOutsideTheFolderIsRefused) {
  class TEscapingStrategy : public TGenerateBlobFileNameStrategy {
   public:
    QString GetBlobFileName(const QString&, TExtractSource*, int) override {
      // A strategy can return any name, so the check has to be made by the extractor that opens
      // the file.
      return QStringLiteral("../x.bin");
    }
  };
  QTemporaryDir dir;
  auto data = MakeOwned<TDataSet>();
  CreateFieldOfType(data.get(), ftBlob, QStringLiteral("DATA"), QString(), true);
  data->Open();
  data->Append();
  data->Fields(0)->SetAsBytes("x");
  data->Post();
  data->First();
  TDatasetExtractSource source(data.get(), 1);
  source.AddColumn(QStringLiteral("DATA"), ftBlob, QStringLiteral("DATA"), false);
  TFileBlobImp g;
  TEscapingStrategy strategy;
  // The output folder lies one level inside the temporary one, so "../x.bin" would land in the
  // temporary folder, where the last check looks for it and where it would be cleaned up.
  TBulkInsertDataExtractor extractor(&g, &strategy, dir.filePath(QStringLiteral("blobs")));
  TOutput out;
  EXPECT_THROW(extractor.Extract(&source, &out, QStringLiteral("T"), teUTF8), EFileError);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.bin"))));
}

TEST(DataExtractor, AddFileExtension) {
  // The dot is added by the function, and an extension already there is kept rather than replaced.
  EXPECT_EQ(AddFileExtension(QStringLiteral("1"), QStringLiteral("bin")), QStringLiteral("1.bin"));
  EXPECT_EQ(AddFileExtension(QStringLiteral("a.txt"), QStringLiteral("bin")), QStringLiteral("a.txt.bin"));
}

}  // namespace
