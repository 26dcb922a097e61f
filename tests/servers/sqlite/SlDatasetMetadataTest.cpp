// Dataset metadata of SQLite results on a real file: each result column is joined to the column of
// the table it comes from (the linked SQLite reports column origins), the key and constraint flags
// follow the catalog, the foreign keys of the table serve as lookups (a composite key wins over a
// single-column key that shares a column), and a table definition is built from a result.

#include "SQLiteTestSupport.h"

#include "DatasetMetadata.h"
#include "MetaField.h"
#include "MetaTable.h"
#include "uDataFields.h"
#include "uDataSet.h"

#include <sqlite3.h>

namespace {

class SlDatasetMetadataTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    Open(
        "CREATE TABLE parent (a INT, b INT, name TEXT, PRIMARY KEY (a, b));"
        "CREATE TABLE kind (id INTEGER PRIMARY KEY, label TEXT NOT NULL);"
        "CREATE TABLE child (id INTEGER PRIMARY KEY AUTOINCREMENT, pa INT, pb INT, k INT REFERENCES kind "
        "(id),"
        " note TEXT NOT NULL, FOREIGN KEY (pa) REFERENCES kind (id), FOREIGN KEY (pa, pb) REFERENCES parent "
        "(a, b));");
    for (const char* name : {"parent", "kind", "child"}) {
      TSlTable* table = Table(QString::fromLatin1(name));
      ASSERT_NE(table, nullptr) << name;
      table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    }
    Metadata = GetClassManager()->ClassMethods()->CreateDatasetMetadata(Database);
    Dataset = Connection()->CreateDataset();
    Dataset->SetSQL(
        QStringLiteral("SELECT c.id, c.pa, c.pb, c.k, c.note, c.pa AS pa2, c.id + 1 AS next FROM child c"));
    Dataset->Open();
    Dataset->CheckError();
  }
  const TField* Field(const char* name) {
    return Dataset->GetNativeDataset()->FindField(QString::fromLatin1(name));
  }
  // "table.column" of the result column's metadata column; empty when it has none.
  QString Origin(const char* name) {
    auto* field = dynamic_cast<TMetaField*>(Metadata->GetMetaField(Dataset.get(), Field(name)));
    return field && field->GetOwnerTable() ? field->GetOwnerTable()->GetName() + u'.' + field->GetName()
                                           : QString();
  }

  std::unique_ptr<TEngDatasetMetadata> Metadata;
  TOwned<TEngDataset> Dataset;
};

TEST_F(SlDatasetMetadataTest, EachResultColumnIsJoinedToItsTableColumn) {
  EXPECT_TRUE(sqlite3_compileoption_used("ENABLE_COLUMN_METADATA"));
  EXPECT_EQ(Origin("id"), u"child.id");
  EXPECT_EQ(Origin("pb"), u"child.pb");
  EXPECT_EQ(Origin("pa2"), u"child.pa");
  EXPECT_EQ(Origin("next"), u"");

  IDatasetMetadata& md = *Metadata;
  EXPECT_TRUE(md.IsPrimaryKey(Dataset.get(), Field("id")));
  EXPECT_TRUE(md.IsAutoIncrement(Dataset.get(), Field("id")));
  EXPECT_TRUE(md.IsNotNull(Dataset.get(), Field("note")));
  EXPECT_FALSE(md.IsNotNull(Dataset.get(), Field("pa")));
  EXPECT_FALSE(md.IsComputed(Dataset.get(), Field("pa")));
  // A computed result column answers no to everything.
  EXPECT_FALSE(md.IsPrimaryKey(Dataset.get(), Field("next")));
  EXPECT_FALSE(md.IsNotNull(Dataset.get(), Field("next")));
  QString column, statement;
  EXPECT_FALSE(md.GetLookupInfo(Dataset.get(), Field("next"), column, statement));
  EXPECT_TRUE(column.isEmpty() && statement.isEmpty());
}

TEST_F(SlDatasetMetadataTest, ForeignKeysServeAsLookups) {
  QString column, statement;
  ASSERT_TRUE(Metadata->GetLookupInfo(Dataset.get(), Field("k"), column, statement));
  EXPECT_EQ(column, u"id");
  EXPECT_EQ(statement, QStringLiteral("SELECT * FROM ") + Database->QuoteQualifiedName(QStringLiteral("kind")));

  TDatasetLookupInfos infos;
  Metadata->GetLookupInfos(Dataset.get(), infos);
  ASSERT_EQ(infos.size(), 2u);
  // The composite key takes pa and pb; the single-column key on pa is left out.
  EXPECT_EQ(infos[0].ReferencedTableName, u"parent");
  EXPECT_EQ(infos[0].Fields, (std::vector<const TField*>{Field("pa"), Field("pb")}));
  EXPECT_EQ(infos[0].ReferencedColumns, QStringList({"a", "b"}));
  EXPECT_EQ(infos[1].ReferencedTableName, u"kind");
  EXPECT_EQ(infos[1].Fields, (std::vector<const TField*>{Field("k")}));
  EXPECT_EQ(infos[1].SelectSQL, statement);
}

TEST_F(SlDatasetMetadataTest, ATableIsBuiltFromTheResultColumns) {
  TOwned<TMetaTable> all =
      Metadata->BuildTableFromDataset(Dataset.get(), Database, {}, nullptr, QStringLiteral("copy"));
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->GetName(), u"copy");
  ASSERT_EQ(all->GetFields()->GetCount(), 7);
  EXPECT_EQ(all->GetFields()->GetItem(5)->GetName(), u"pa2");
  // The filter's refusal carries over to the columns after it.
  TOwned<TMetaTable> some = Metadata->BuildTableFromDataset(
      Dataset.get(), Database, {},
      [](const TField* f, bool& accept) { accept = accept && f->FieldName() != u"note"; },
      QStringLiteral("some"));
  EXPECT_EQ(some->GetFields()->GetCount(), 4);
  EXPECT_EQ(Metadata->BuildTableFromDataset(nullptr, Database, {}, nullptr, QStringLiteral("x")), nullptr);
}

}  // namespace
