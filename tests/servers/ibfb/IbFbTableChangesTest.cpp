// Column changes of a Firebird table holding rows, saved the way the editors save them: a renamed
// and retyped column keeps its values, names that need quoting are quoted, a column moves with its
// values, and a change the server refuses part way leaves the table as it was.

#include "IbFbScratchDatabase.h"
#include "QStringPrinter.h"
#include "uException.h"

namespace {

class IbFbTableChangesTest : public TIbFbFixtureSuite<IbFbTableChangesTest> {
 public:
  static QStringList Fixture() {
    return {
        "CREATE TABLE \"Mixed T\" (ID INTEGER NOT NULL PRIMARY KEY, \"Select\" VARCHAR(10), \"a \"\"b\" "
        "NUMERIC(12,4) DEFAULT -1.5, NOTE VARCHAR(20) DEFAULT 'it''s')",
        "INSERT INTO \"Mixed T\" VALUES (1, 'abcdefghij', 12345678.1234, 'x')",
        "INSERT INTO \"Mixed T\" VALUES (2, NULL, NULL, NULL)",
    };
  }

 protected:
  TIbFbTable* Load() {
    TMetaObject* schema = database->GetDefaultNameSpace();
    TMetaObjectList* tables = schema ? schema->FindChildMetaList(TIbFbTable::ClassRef()) : nullptr;
    if (!tables) return nullptr;
    tables->Refresh(rfList, TMetadataFilter());
    auto* table = dynamic_cast<TIbFbTable*>(tables->FindObject(QStringLiteral("Mixed T")));
    if (table) table->RefreshFully();
    return table;
  }
  static TIbFbField* Field(TIbFbTable* table, const char* name) {
    return dynamic_cast<TIbFbField*>(table->GetFields()->FindObject(QString::fromUtf8(name)));
  }
  QString AllRows(const char* columns) {
    QStringList rows;
    database->GetHost()->QueryForEach(
        QStringLiteral("SELECT %1 FROM \"Mixed T\" ORDER BY ID").arg(QString::fromUtf8(columns)), 0,
        [&rows](TEngQuery* query, int) {
          QStringList values;
          for (int i = 0; i < query->GetFieldCount(); ++i) {
            QString value;
            query->GetFieldAsStringByIndex(i, value);
            values << (query->FieldIsNullByIndex(i) ? QStringLiteral("-") : value);
          }
          rows << values.join(u'|');
        });
    return rows.join(u',');
  }
};

}  // namespace

TEST_F(IbFbTableChangesTest, RenamedRetypedAndRefusedChangesKeepTheRows) {
  const QString before = AllRows("ID, \"Select\", \"a \"\"b\", NOTE");
  ASSERT_EQ(before, "1|abcdefghij|12345678.1234|x,2|-|-|-");

  // Refused by the server part way (a size smaller than a value): nothing of the save stays.
  TIbFbTable* table = Load();
  ASSERT_NE(table, nullptr);
  Field(table, "NOTE")->SetObjectName(QStringLiteral("REMARK"));
  Field(table, "Select")->SetSize(3);
  EXPECT_THROW(table->SaveChanges(true), Exception);
  EXPECT_EQ(AllRows("ID, \"Select\", \"a \"\"b\", NOTE"), before);

  // A rename and a type change of one column in one save, and a widening of another.
  table = Load();
  ASSERT_NE(table, nullptr);
  TIbFbField* select = Field(table, "Select");
  select->SetObjectName(QStringLiteral("From"));
  select->SetSize(20);
  TIbFbField* amount = Field(table, "a \"b");
  amount->SetSize(18);
  amount->SetPrecision(6);
  ASSERT_NO_THROW(table->SaveChanges(true));
  EXPECT_EQ(AllRows("ID, \"From\", \"a \"\"b\", NOTE"), "1|abcdefghij|12345678.123400|x,2|-|-|-");
  database->GetHost()->ExecBatchText(QStringLiteral("INSERT INTO \"Mixed T\" (ID) VALUES (3)"), true);
  EXPECT_EQ(AllRows("\"a \"\"b\" || '|' || NOTE"), "12345678.123400|x,-,-1.500000|it's");

  // Moving the columns keeps every value in its column.
  table = Load();
  ASSERT_NE(table, nullptr);
  std::unique_ptr<TVGReorderStrategy> strategy = table->GetFields()->CreateReorderStrategy();
  ASSERT_NE(strategy, nullptr);
  ExecuteReorder(strategy.get(), {"NOTE", "a \"b", "ID", "From"});
  EXPECT_EQ(AllRows("*"), "x|12345678.123400|1|abcdefghij,-|-|2|-,it's|-1.500000|3|-");
}
