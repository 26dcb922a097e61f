// Generated INSERTs carry PostgreSQL values exactly: decimals at the limits of NUMERIC(31,8),
// doubles, timestamps with microseconds, empty texts and byte strings. Runs against the loopback
// test server of scripts/services/postgresql.

#include "ExtractImp.h"
#include "RealConnections.h"
#include "ZeosConnection.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// The PostgreSQL form of byte strings: the hex input format of bytea.
class TByteaImp : public TExtractImp {
 public:
  using TExtractImp::TExtractImp;
  // The bytes 00 FF 27 become '\x00FF27'::bytea. The cast gives the literal its type, so it does
  // not depend on the context it is used in.
  QString FormatBinary(const QByteArray& bytes) override { return "'\\x" + HexDigits(bytes) + "'::bytea"; }
};

TEST(ExtractSourcePostgreSQL, InsertsCarryEveryValueExactly) {
  auto c = ConnectPostgreSQL();
  if (!c) GTEST_SKIP() << "no PostgreSQL test server (DB2PCP_TEST_PG_HOST)";

  // A random suffix keeps runs that share the server from using each other's tables.
  const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(12);
  const QString src = "extract_src_" + suffix, dst = "extract_dst_" + suffix;
  // Removes the tables even when an ASSERT leaves the test early. It is declared after c, so it is
  // destroyed while the connection still exists, and before the tables are created, so "if exists"
  // covers a failed creation.
  struct Drop {
    TZeosConnection* c;
    QStringList tables;
    ~Drop() {
      for (const QString& t : tables) c->ExecSQL("drop table if exists " + t);
    }
  } drop{c.get(), {src, dst}};
  for (const QString& t : {src, dst})
    c->ExecSQL("create table " + t +
               " (id integer primary key, amount numeric(31,8), ratio double precision, stamp timestamp(6), "
               "name text, data bytea, flag boolean)");
  // Row 2 has an empty text and empty bytes where row 4 has NULLs, and row 3 has a single blank,
  // so a mix-up of these would show.
  c->ExecSQL("insert into " + src +
             " values "
             "(1, 99999999999999999999999.99999999, 0.30000000000000004, '2024-01-02 10:11:12.123456', "
             "'O''Neil Grüße', '\\x00ff27', true), "
             "(2, -99999999999999999999999.99999999, 1e300, '1999-12-31 23:59:59.000001', '', '', false), "
             "(3, 0.00000001, -2.5e-10, '2000-01-01 00:00:00', ' ', '\\x0a', null), "
             "(4, null, null, null, null, null, null)");

  TByteaImp imp(nullptr, nullptr);
  auto d = c->CreateDataset();
  d->SetSQL("select * from " + src + " order by id");
  d->Open();
  ASSERT_FALSE(d->HasError()) << d->GetLastErrorMessage().toStdString();
  TDatasetExtractSource source(d.get());
  const struct {
    const char* name;
    TFieldType type;
  } columns[] = {{"id", ftInteger},      {"amount", ftFMTBcd}, {"ratio", ftFloat}, {"stamp", ftTimeStamp},
                 {"name", ftWideString}, {"data", ftBlob},     {"flag", ftBoolean}};
  for (const auto& column : columns)
    source.AddColumn(column.name, column.type, imp.QuoteIdentifier(column.name),
                     QByteArray(column.name) == "id");
  // The statements are collected first and run after the dataset is closed, so reading and writing
  // do not overlap on the connection.
  QStringList statements;
  source.BeginExtract();
  for (; !source.GetEof(); source.Next()) statements << BuildInsertStatement(&source, dst, &imp);
  source.EndExtract();
  d->Close();

  ASSERT_EQ(statements.size(), 4);
  EXPECT_EQ(statements[0],
            "INSERT INTO " + dst +
                " (\"id\", \"amount\", \"ratio\", \"stamp\", \"name\", \"data\", \"flag\") VALUES "
                "(1, 99999999999999999999999.99999999, 0.30000000000000004, "
                "'2024-01-02 10:11:12.123456', 'O''Neil Grüße', '\\x00FF27'::bytea, '1')");
  for (const QString& statement : statements) c->ExecSQL(statement);
  // EXCEPT finds rows in one direction only, hence the two calls with the tables swapped. It
  // treats NULLs as equal, so row 4 can match its copy.
  const QString differ = "select count(*) from (select * from %1 except select * from %2) x";
  EXPECT_EQ(c->GetSingleValue(differ.arg(src, dst)), "0");
  EXPECT_EQ(c->GetSingleValue(differ.arg(dst, src)), "0");
  // Only row 2 qualifies: a blank is not an empty text, and a comparison with NULL is not true.
  EXPECT_EQ(c->GetSingleValue("select count(*) from " + dst + " where name = '' and data = ''::bytea"), "1");
}

}  // namespace
