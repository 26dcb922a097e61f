// Rows edited in a Firebird table's data written back through the dataset, checked on the server
// digit for digit: exact numerics, timestamps to the ten-thousandth, text and binary BLOBs, a
// column named by a keyword and one holding a quote, a key changed by the edit.

#include "DBACoreClassManager.h"
#include "DatasetMetadata.h"
#include "IbFbScratchDatabase.h"
#include "uEngRowWriter.h"

#include <chrono>
#include <thread>

namespace {

TIbFbTable* LoadTable(TIbFbDatabase* database, const QString& name) {
  TMetaObjectList* tables = database->GetDefaultNameSpace()->FindChildMetaList(TIbFbTable::ClassRef());
  if (!tables) return nullptr;
  tables->Refresh(rfList, TMetadataFilter());
  auto* table = dynamic_cast<TIbFbTable*>(tables->FindObject(name));
  if (table) table->RefreshFully();
  return table;
}

// The rows of the query over table T, opened with the table's row writer so that edits are
// written back; Data is null (after a failure) when they cannot be.
struct TWritableRows {
  TWritableRows(TIbFbDatabase* database, const QString& sql) {
    if (!LoadTable(database, QStringLiteral("T"))) {
      ADD_FAILURE() << "table T not found";
      return;
    }
    Metadata = GetClassManager()->ClassMethods()->CreateDatasetMetadata(database);
    Dataset = database->GetHost()->GetConnection()->CreateDataset();
    Dataset->SetSQL(sql);
    Dataset->Open();
    Dataset->CheckError();
    QString reason;
    std::shared_ptr<IEngRowWriter> writer = CreateTableRowWriter(Dataset.get(), Metadata.get(), reason);
    if (!writer) {
      ADD_FAILURE() << reason.toStdString();
      return;
    }
    Data = static_cast<TEngNativeDataset*>(Dataset->GetNativeDataset());
    Data->SetRowWriter(writer);
    Data->FetchAll();
  }
  std::unique_ptr<TEngDatasetMetadata> Metadata;
  TOwned<TEngDataset> Dataset;
  TEngNativeDataset* Data = nullptr;
};

}  // namespace

TEST(IbFbRowWriter, EditedRowsArriveExactlyAndTheKeyFollowsTheEdit) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  TIbFbTestKind kind;
  TIbFbScratchDatabase db(
      3, {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, N NUMERIC(18,4), B BIGINT, TS TIMESTAMP, "
          "M BLOB SUB_TYPE TEXT CHARACTER SET UTF8, BIN BLOB SUB_TYPE 0, \"select\" VARCHAR(10), "
          "\"it's \"\"q\"\"\" VARCHAR(10))",
          "INSERT INTO T VALUES (1, 1.5, 1, '2024-02-29 13:45:01.1234', 'a', x'00', 's', 'q')",
          "INSERT INTO T VALUES (2, 1.5, 1, '2024-02-29 13:45:01.1234', 'a', x'00', 's', 'q')"});
  TOwned<TIbFbDatabase> database = db.Open();
  TWritableRows rows(database.get(), QStringLiteral("SELECT * FROM T ORDER BY ID"));
  TEngNativeDataset* data = rows.Data;
  ASSERT_TRUE(data);

  const QString longText = QStringLiteral("it's \\ \"q\"\r\n").repeated(6000);
  const QByteArray bytes("\0\xff'\\\0", 5);
  data->First();
  data->Edit();
  data->FieldByName(QStringLiteral("N"))->SetAsVariant(QStringLiteral("-922337203685477.5808"));
  data->FieldByName(QStringLiteral("B"))->SetAsVariant(QStringLiteral("-9223372036854775808"));
  data->FieldByName(QStringLiteral("TS"))->SetAsVariant(QStringLiteral("1900-01-01 00:00:00.0001"));
  data->FieldByName(QStringLiteral("M"))->SetAsVariant(longText);
  data->FieldByName(QStringLiteral("BIN"))->SetAsVariant(bytes);
  data->FieldByName(QStringLiteral("select"))->SetAsVariant(QStringLiteral("kw"));
  data->FieldByName(QStringLiteral("it's \"q\""))->SetAsVariant(QVariant());
  data->Post();
  data->Next();
  data->Edit();
  data->FieldByName(QStringLiteral("ID"))->SetAsVariant(20);
  data->FieldByName(QStringLiteral("M"))->SetAsVariant(QStringLiteral(""));
  data->Post();

  const QStringList columns{"ID", "N", "B", "TS", "ML", "BIN", "S", "Q"};
  EXPECT_EQ(
      FbRows(database.get(),
             QStringLiteral("SELECT ID, CAST(N AS VARCHAR(30)) AS N, CAST(B AS VARCHAR(30)) AS B,"
                            " CAST(TS AS VARCHAR(30)) AS TS,"
                            " COALESCE(CAST(CHAR_LENGTH(M) AS VARCHAR(10)), 'null') AS ML,"
                            " IIF(CAST(BIN AS VARCHAR(10) CHARACTER SET OCTETS) = x'00FF275C00',"
                            " 'same', 'differs') AS BIN,"
                            " \"select\" AS S, COALESCE(\"it's \"\"q\"\"\", 'null') AS Q FROM T ORDER BY ID"),
             columns),
      (QStringList{"1|-922337203685477.5808|-9223372036854775808|1900-01-01 00:00:00.0001|" +
                       QString::number(longText.size()) + "|same|kw|null",
                   "20|1.5000|1|2024-02-29 13:45:01.1234|0|differs|s|q"}));
  TOwned<TEngQuery> query = database->CreateQuery();
  query->SetSQL(QStringLiteral("SELECT M FROM T WHERE ID = 1"));
  query->Open();
  EXPECT_TRUE(query->GetString(QStringLiteral("M")) == longText);
}

// A post the server refuses (a text longer than its column, a number too large for its
// precision) fails with the server's reason and the table named, and nothing of the row is
// written: the other column changed in the same post keeps its old value.
TEST(IbFbRowWriter, ARefusedPostFailsNamingTheTableAndWritesNothing) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  TIbFbTestKind kind;
  TIbFbScratchDatabase db(3,
                          {"CREATE TABLE T (ID CHAR(4) NOT NULL PRIMARY KEY, V VARCHAR(5), N NUMERIC(4,2))",
                           "INSERT INTO T VALUES ('k', 'old', 1.25)"});
  TOwned<TIbFbDatabase> database = db.Open();
  TWritableRows rows(database.get(), QStringLiteral("SELECT * FROM T"));
  TEngNativeDataset* data = rows.Data;
  ASSERT_TRUE(data);

  const struct {
    const char* column;
    QVariant value;
  } refused[] = {{"V", QStringLiteral("too long")}, {"N", QStringLiteral("400.01")}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.column);
    data->First();
    data->Edit();
    data->FieldByName(c.column == QLatin1String("V") ? QStringLiteral("N") : QStringLiteral("V"))
        ->SetAsVariant(c.column == QLatin1String("V") ? QVariant(QStringLiteral("9.5")) : QVariant("new"));
    data->FieldByName(QLatin1String(c.column))->SetAsVariant(c.value);
    try {
      data->Post();
      ADD_FAILURE() << "the post was taken";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().startsWith(u"Cannot update the row of T (columns V, N): nothing was written."))
          << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(u"arithmetic exception")) << e.Message().toStdString();
    }
    data->Cancel();
    EXPECT_EQ(FbRows(database.get(), QStringLiteral("SELECT ID, V, N FROM T"), {"ID", "V", "N"}),
              QStringList{"k|old|1.25"});
  }

  // A key of a CHAR column comes padded and still finds its row.
  data->First();
  data->Edit();
  data->FieldByName(QStringLiteral("V"))->SetAsVariant(QStringLiteral("new"));
  data->Post();
  EXPECT_EQ(FbRows(database.get(), QStringLiteral("SELECT ID, V, N FROM T"), {"ID", "V", "N"}),
            QStringList{"k|new|1.25"});
}

// A second attachment changes the row between the read and the save: an edited column it changed
// is not overwritten (a text BLOB, which Firebird cannot compare by =), while an edit of a DOUBLE
// PRECISION column under a CHAR key with trailing blanks still finds its row and keeps the other
// attachment's change to another column.
TEST(IbFbRowWriter, AColumnAnotherAttachmentChangedIsNotOverwritten) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  TIbFbTestKind kind;
  TIbFbScratchDatabase db(3, {"CREATE TABLE C (K CHAR(5) NOT NULL PRIMARY KEY, D DOUBLE PRECISION, "
                              "M BLOB SUB_TYPE TEXT CHARACTER SET UTF8)",
                              "INSERT INTO C VALUES ('ab', 0.1, 'x')"});
  TOwned<TIbFbDatabase> database = db.Open();
  TOwned<TIbFbDatabase> other = db.Open();
  ASSERT_NE(LoadTable(database.get(), QStringLiteral("C")), nullptr);
  std::unique_ptr<TEngDatasetMetadata> metadata =
      GetClassManager()->ClassMethods()->CreateDatasetMetadata(database.get());
  TOwned<TEngDataset> dataset;
  // Reads the row afresh, lets the other attachment run its statement, then saves the edit.
  const auto edit = [&](const char* otherSQL, const char* field, const QVariant& value) -> QString {
    dataset = database->GetHost()->GetConnection()->CreateDataset();
    dataset->SetSQL(QStringLiteral("SELECT * FROM C"));
    dataset->Open();
    dataset->CheckError();
    QString reason;
    std::shared_ptr<IEngRowWriter> writer = CreateTableRowWriter(dataset.get(), metadata.get(), reason);
    if (!writer) return reason;
    auto* data = static_cast<TEngNativeDataset*>(dataset->GetNativeDataset());
    data->SetRowWriter(writer);
    data->FetchAll();
    other->GetHost()->GetConnection()->ExecSQL(QString::fromLatin1(otherSQL));
    data->First();
    data->Edit();
    data->FieldByName(QString::fromLatin1(field))->SetAsVariant(value);
    try {
      data->Post();
    } catch (const EDatabaseError& error) {
      data->Cancel();
      return error.Message();
    }
    return {};
  };
  const QStringList columns{"K", "D", "M"};
  const QString sql =
      QStringLiteral("SELECT K || '|' AS K, CAST(D AS VARCHAR(30)) AS D, CAST(M AS VARCHAR(20)) AS M FROM C");

  const QString refused = edit("UPDATE C SET M = 'theirs'", "M", QStringLiteral("mine"));
  EXPECT_TRUE(refused.contains(QStringLiteral("changed by another session"))) << refused.toStdString();
  EXPECT_EQ(FbRows(database.get(), sql, columns), QStringList{"ab   ||0.1000000000000000|theirs"});

  EXPECT_EQ(edit("UPDATE C SET M = 'again'", "D", 0.3), QString());
  EXPECT_EQ(FbRows(database.get(), sql, columns), QStringList{"ab   ||0.3000000000000000|again"});
}

// Another attachment holds the row locked in a transaction of its own while the grid saves. When
// it commits within the lock time-out, the save meets its change and refuses it (or the server
// reports the conflict); when it keeps the lock, the save fails after the time-out naming the
// table and the row, where it waited without end; nothing of the edit is written either way.
TEST(IbFbRowWriter, ASaveMeetingAnotherAttachmentsLockNeverWaitsForeverNorOverwrites) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  TIbFbTestKind kind;
  TIbFbScratchDatabase db(3, {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10))",
                              "INSERT INTO T VALUES (1, 'a')"});
  TOwned<TIbFbDatabase> database = db.Open();
  TOwned<TIbFbDatabase> other = db.Open();
  TEngConnection* holder = other->GetHost()->GetConnection();
  for (const bool commits : {true, false}) {
    SCOPED_TRACE(commits ? "the holder commits" : "the holder keeps its lock");
    holder->ExecSQL(QStringLiteral("UPDATE T SET V = 'a'"));
    TWritableRows rows(database.get(), QStringLiteral("SELECT ID, V FROM T"));
    ASSERT_NE(rows.Data, nullptr);
    holder->StartTransaction();
    holder->ExecSQL(QStringLiteral("UPDATE T SET V = 'theirs'"));
    std::thread ender;
    if (commits)
      ender = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        holder->Commit();
      });
    rows.Data->First();
    rows.Data->Edit();
    rows.Data->FieldByName(QStringLiteral("V"))->SetAsVariant(QStringLiteral("mine"));
    const auto start = std::chrono::steady_clock::now();
    QString error;
    try {
      rows.Data->Post();
    } catch (const EDatabaseError& e) {
      error = e.Message();
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    if (ender.joinable()) ender.join();
    if (!commits) holder->Commit();
    rows.Data->Cancel();
    EXPECT_LT(waited, std::chrono::seconds(30));
    if (commits) {
      EXPECT_TRUE(error.contains(QStringLiteral("changed by another session")) ||
                  error.contains(QStringLiteral("update conflicts")))
          << error.toStdString();
    } else {
      EXPECT_TRUE(error.contains(QStringLiteral("T")) && error.contains(QStringLiteral("ID = 1")) &&
                  error.contains(QStringLiteral("nothing was written")) &&
                  error.contains(QStringLiteral("lock")))
          << error.toStdString();
    }
    EXPECT_EQ(FbRows(database.get(), QStringLiteral("SELECT V FROM T"), {"V"}), QStringList{"theirs"});
  }
}
