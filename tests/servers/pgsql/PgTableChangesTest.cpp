// Column changes of PostgreSQL tables holding rows, saved the way the editors save them: renamed
// and retyped columns keep their values, names that need quoting are quoted, defaults come back
// exactly, and a change that fails part way leaves the table as it was.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "PgFields.h"
#include "PgScratchSchema.h"
#include "PgTables.h"
#include "uException.h"

namespace {

class PgTableChangesTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(QStringLiteral("rv16_pg"),
         QStringLiteral("CREATE SCHEMA rv16_pg;"
                        "CREATE TABLE rv16_pg.\"Mixed T\" (id integer PRIMARY KEY, \"Select\" varchar(10),"
                        "  \"a \"\"b\" numeric(12,4) DEFAULT -1.5, note text DEFAULT 'it''s',"
                        "  CONSTRAINT \"Ck q\" CHECK (note <> 'it''s not'));"
                        "INSERT INTO rv16_pg.\"Mixed T\" VALUES (1, 'abcdefghij', 12345678.1234, 'x'),"
                        "  (2, NULL, NULL, NULL);"));
  }
  TPgTable* Load() {
    Database->SetLastSystemOID(16383);
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    auto* table =
        dynamic_cast<TPgTable*>(Schema->FindMetaChild(QStringLiteral("Mixed T"), TMetaTable::ClassRef()));
    if (table) table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    return table;
  }
  static TPgField* Field(TPgTable* table, const char* name) {
    return dynamic_cast<TPgField*>(table->GetFields()->FindObject(QString::fromUtf8(name)));
  }
  QString AllRows(const QString& columns) {
    return Rows(QStringLiteral("SELECT concat_ws('|', %1) AS r FROM rv16_pg.\"Mixed T\" ORDER BY id")
                    .arg(columns),
                {QStringLiteral("r")})
        .join(u',');
  }
};

}  // namespace

// A rename and a type change of one column in one save, and a widening of another: every value
// comes through, and the renamed column is retyped under its new name.
TEST_F(PgTableChangesTest, RenamedAndRetypedColumnsKeepTheirValues) {
  TPgTable* table = Load();
  ASSERT_NE(table, nullptr);
  TPgField* select = Field(table, "Select");
  ASSERT_NE(select, nullptr);
  select->SetObjectName(QStringLiteral("From"));
  select->SetSize(20);
  TPgField* amount = Field(table, "a \"b");
  ASSERT_NE(amount, nullptr);
  amount->SetSize(20);
  amount->SetPrecision(6);
  ASSERT_NO_THROW(table->SaveChanges(true));
  EXPECT_EQ(AllRows(QStringLiteral("id, \"From\", \"a \"\"b\", note")), "1|abcdefghij|12345678.123400|x,2");
  EXPECT_EQ(Value(QStringLiteral("SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = "
                                 "'rv16_pg.\"Mixed T\"'::regclass AND attname = 'From'")),
            "character varying(20)");
  // The defaults and the check are the ones written at the start.
  Exec(QStringLiteral("INSERT INTO rv16_pg.\"Mixed T\" (id) VALUES (3)"));
  EXPECT_EQ(Value(QStringLiteral("SELECT \"a \"\"b\" || '|' || note FROM rv16_pg.\"Mixed T\" WHERE id = 3")),
            "-1.500000|it's");
  EXPECT_ANY_THROW(
      Exec(QStringLiteral("INSERT INTO rv16_pg.\"Mixed T\" (id, note) VALUES (4, 'it''s not')")));
}

// A save whose second statement fails (a type too narrow for a value) leaves the first undone too.
TEST_F(PgTableChangesTest, AFailingChangeLeavesTheTableAsItWas) {
  TPgTable* table = Load();
  ASSERT_NE(table, nullptr);
  Field(table, "note")->SetObjectName(QStringLiteral("remark"));
  TPgField* select = Field(table, "Select");
  select->SetSize(3);
  EXPECT_THROW(table->SaveChanges(true), Exception);
  EXPECT_EQ(AllRows(QStringLiteral("id, \"Select\", \"a \"\"b\", note")), "1|abcdefghij|12345678.1234|x,2");
}

// A column holding numbers turned serial: the new sequence goes on from the highest number, so new
// rows do not take numbers that rows already have (no key would stop the duplicate).
TEST_F(PgTableChangesTest, AColumnTurnedSerialGoesOnFromItsHighestValue) {
  Exec(
      QStringLiteral("ALTER TABLE rv16_pg.\"Mixed T\" ADD COLUMN \"No.\" integer;"
                     "UPDATE rv16_pg.\"Mixed T\" SET \"No.\" = id;"
                     "CREATE TABLE rv16_pg.empty (n integer);"));
  TPgTable* table = Load();
  ASSERT_NE(table, nullptr);
  Field(table, "No.")->SetDataTypeName(QStringLiteral("serial"));
  ASSERT_NO_THROW(table->SaveChanges(true));
  Exec(QStringLiteral("INSERT INTO rv16_pg.\"Mixed T\" (id) VALUES (3)"));
  EXPECT_EQ(AllRows(QStringLiteral("id, \"No.\"")), "1|1,2|2,3|3");

  // An empty table's sequence starts at its start.
  auto* empty =
      dynamic_cast<TPgTable*>(Schema->FindMetaChild(QStringLiteral("empty"), TMetaTable::ClassRef()));
  ASSERT_NE(empty, nullptr);
  empty->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  Field(empty, "n")->SetDataTypeName(QStringLiteral("serial"));
  ASSERT_NO_THROW(empty->SaveChanges(true));
  Exec(QStringLiteral("INSERT INTO rv16_pg.empty DEFAULT VALUES"));
  EXPECT_EQ(Value(QStringLiteral("SELECT n FROM rv16_pg.empty")), "1");
}

// The sequence a column turned serial gets belongs to the column, as a serial's own does: the
// server names it as the column's sequence (a copy of the table goes on after the rows by it) and
// it goes when the table is dropped.
TEST_F(PgTableChangesTest, ASequenceMadeForAColumnTurnedSerialBelongsToIt) {
  Exec(QStringLiteral("ALTER TABLE rv16_pg.\"Mixed T\" ADD COLUMN \"No.\" integer;"));
  TPgTable* table = Load();
  ASSERT_NE(table, nullptr);
  Field(table, "No.")->SetDataTypeName(QStringLiteral("serial"));
  ASSERT_NO_THROW(table->SaveChanges(true));
  EXPECT_EQ(Value(QStringLiteral("SELECT pg_get_serial_sequence('rv16_pg.\"Mixed T\"', 'No.')")),
            "rv16_pg.\"Mixed T_No._seq\"");
  Exec(QStringLiteral("DROP TABLE rv16_pg.\"Mixed T\";"));
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM pg_class WHERE relkind = 'S' AND "
                                 "relnamespace = 'rv16_pg'::regnamespace")),
            "0");
}
