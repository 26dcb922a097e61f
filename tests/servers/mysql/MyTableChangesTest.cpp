// Column changes of MariaDB tables holding rows, saved the way the editors save them: the values
// come through the change unchanged, or the change fails and leaves the table as it was.

#include "QStringPrinter.h"

#include "MyFields.h"
#include "MyServerFixture.h"
#include "MyTables.h"
#include "uException.h"

namespace {

class MyTableChangesTest : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP TABLE IF EXISTS rv16_changes;"
        "CREATE TABLE rv16_changes (id INT NOT NULL PRIMARY KEY, `Select` VARCHAR(10) COLLATE utf8mb4_bin,"
        " `a ``b` INT DEFAULT -1, note VARCHAR(20) DEFAULT 'it''s') ENGINE=InnoDB"
        " DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;"
        "INSERT INTO rv16_changes VALUES (1, 'abcdefghij', 300, 'x'), (2, 'Ab', NULL, NULL);");
  }
  QString TearDownSQL() override { return QStringLiteral("DROP TABLE IF EXISTS rv16_changes;"); }

  TMyTable* Load() {
    TMetaObjectList* tables = static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace())->GetTables();
    tables->Refresh(rfRows, TMetadataFilter());
    auto* table = dynamic_cast<TMyTable*>(tables->FindObject(QStringLiteral("rv16_changes")));
    if (table) table->RefreshFully();
    return table;
  }
  TMyField* Field(TMyTable* table, const char* name) {
    return dynamic_cast<TMyField*>(table->GetFields()->FindObject(QString::fromUtf8(name)));
  }
  QString Rows() {
    return Value(
        QStringLiteral("SELECT group_concat(concat_ws('|', id, ifnull(`Select`, '-'), ifnull(`a ``b`, '-'), "
                       "ifnull(note, '-'))"
                       " ORDER BY id SEPARATOR ',') FROM rv16_changes"));
  }
};

}  // namespace

// A session whose SQL mode is not strict lets MODIFY cut strings and clip numbers with a warning
// only: the change runs strictly, so it fails and the rows stay as they were.
TEST_F(MyTableChangesTest, ANarrowingTypeChangeFailsAndKeepsTheRows) {
  const QString before = Rows();
  ASSERT_EQ(before, "1|abcdefghij|300|x,2|Ab|-|-");
  Exec(QStringLiteral("SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION'"));
  const struct {
    const char* Column;
    const char* Type;
    int Size;
    bool SavedByTheColumn;
  } changes[] = {{"Select", "varchar", 3, false}, {"a `b", "tinyint", 0, true}};
  for (const auto& change : changes) {
    TMyTable* table = Load();
    ASSERT_NE(table, nullptr);
    TMyField* field = Field(table, change.Column);
    ASSERT_NE(field, nullptr) << change.Column;
    field->SetDataTypeName(QString::fromLatin1(change.Type));
    if (change.Size) field->SetSize(change.Size);
    TMetaObject* saved = change.SavedByTheColumn ? static_cast<TMetaObject*>(field) : table;
    EXPECT_THROW(saved->SaveChanges(true), Exception) << change.Column;
    EXPECT_EQ(Rows(), before) << change.Column;
  }
  // The session's own mode is back.
  EXPECT_EQ(Value(QStringLiteral("SELECT @@session.sql_mode")), "NO_ENGINE_SUBSTITUTION");
}

// A rename keeps the values, the collation and the default of the column; names that need quoting
// are quoted.
TEST_F(MyTableChangesTest, RenamedColumnsKeepTheirValuesAndAttributes) {
  TMyTable* table = Load();
  ASSERT_NE(table, nullptr);
  Field(table, "Select")->SetObjectName(QStringLiteral("From"));
  Field(table, "a `b")->SetObjectName(QStringLiteral("c \"d"));
  ASSERT_TRUE(table->SaveChanges(true));
  EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(concat_ws('|', id, `From`, ifnull(`c \"d`, '-')) ORDER "
                                 "BY id) FROM rv16_changes")),
            "1|abcdefghij|300,2|Ab|-");
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM rv16_changes WHERE `From` = 'ab'")), "0");
  Exec(QStringLiteral("INSERT INTO rv16_changes (id) VALUES (3)"));
  EXPECT_EQ(Value(QStringLiteral("SELECT concat(`c \"d`, '|', note) FROM rv16_changes WHERE id = 3")),
            "-1|it's");
}
