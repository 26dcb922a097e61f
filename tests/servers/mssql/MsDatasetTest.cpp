// The MS SQL grid dataset over recorded answers: the client-side master/detail link, and the
// dataset metadata telling money columns from decimals, whose values the driver gives alike as
// exact decimals.

#include "DBAMsSQLConnection.h"
#include "MetaField.h"
#include "MetaTable.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLColumns.h"
#include "MsSQLDatabase.h"
#include "MsSQLDatasetMetadata.h"
#include "RecordedEngine.h"
#include "uDataSet.h"
#include "uMsSQLConnectionOptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a child that looks loaded from a server: named, with its own child lists, and no longer
// new. The child lists are needed before the next level can be added under it. A missing list is
// reported and returns null, because a fatal assertion cannot be used in a function that returns a
// value.
TMetaObject* AddChild(TMetaObject* parent, TVGObjectClass cls, const QString& name) {
  TMetaObjectList* list = parent->FindChildMetaList(cls);
  EXPECT_NE(list, nullptr) << cls.ClassName().toStdString();
  if (!list) return nullptr;
  auto* object = static_cast<TMetaObject*>(static_cast<TVGObject*>(list->AddNew()));
  object->SetObjectName(name);
  object->CreateChildLists();
  object->SetNew(false);
  return object;
}

// Opens a real MS SQL connection object on a recorded server, which answers a statement with the
// rows a test has registered for its exact text.
class MsDatasetRows : public ::testing::Test {
 protected:
  void SetUp() override {
    Server = std::make_unique<TRecordedServer>(QStringList{sMsDefaultDriver});
    Connection = ConnectMs(*Server);
  }
  void TearDown() override {
    // The connection works on the server, so it is released first.
    Connection.reset();
    Server.reset();
  }
  // Reads the column from the first row to the last and leaves the cursor at the end. It suits the
  // detail, but on the master it would lose the current row.
  QStringList Column(TEngDataset* dataset, int column) {
    QStringList list;
    TDataSet* rows = dataset->GetNativeDataset();
    for (rows->First(); !rows->Eof(); rows->Next()) list << rows->Fields(column)->GetAsString();
    return list;
  }

  std::unique_ptr<TRecordedServer> Server;
  TOwned<TMsConnection> Connection;
};

}  // namespace

TEST_F(MsDatasetRows, DetailRowsFollowTheMastersCurrentRow) {
  // The NULL in the third row is the master key that must not find the detail row whose key is
  // also NULL.
  Server->On(u"SELECT id FROM dbo.customers ORDER BY id"_s).Returns({"id int"}, {{1}, {2}, {QVariant()}});
  // The key arrives once as int and once as the exact decimal text of a numeric(12,2) column.
  Server->On(u"SELECT customer_id, amount_key, note FROM dbo.orders"_s)
      .Returns({"customer_id int", "amount_key decimal(12,2)", "note nvarchar(10)"},
               {{1, "1.00", "x"}, {2, "2.00", "y"}, {1, "1.00", "z"}, {QVariant(), QVariant(), "n"}});
  TOwned<TEngDataset> master = Connection->CreateDataset();
  master->SetSQL(u"SELECT id FROM dbo.customers ORDER BY id"_s);
  master->Open();
  ASSERT_FALSE(master->HasError()) << master->GetLastErrorMessage().toStdString();
  TDataSet* masterRows = master->GetNativeDataset();
  masterRows->First();

  TOwned<TEngDataset> detail = Connection->CreateDataset();
  detail->SetSQL(u"SELECT customer_id, amount_key, note FROM dbo.orders"_s);
  // The link takes the master's native dataset, whose current row supplies the key. The detail is
  // declared after the master and so is destroyed before it.
  detail->SetMasterSource(masterRows);
  // Reopens the detail so that its rows are chosen for the master row of that moment. The recorded
  // answer to its SQL always holds all four orders, so any narrowing happens on the client.
  const auto notes = [&] {
    detail->Close();
    detail->Open();
    EXPECT_FALSE(detail->HasError()) << detail->GetLastErrorMessage().toStdString();
    return Column(detail.get(), 2);
  };
  // The first name differs in case from the column customer_id, and the second compares the
  // master's 1 with the text "1.00". Both must select the same rows: x and z for 1, y for 2, none
  // for NULL.
  for (const char* linked : {"CUSTOMER_ID", "amount_key"}) {
    masterRows->First();
    detail->SetMasterFields(u"id"_s);
    detail->SetLinkedFields(QString::fromLatin1(linked));
    EXPECT_EQ(notes(), (QStringList{"x", "z"})) << linked;
    masterRows->Next();
    EXPECT_EQ(notes(), QStringList{"y"}) << linked;
    // A NULL master key links to nothing, not to the detail's NULL.
    masterRows->Next();
    EXPECT_EQ(notes(), QStringList()) << linked;
  }
  // Without master fields every row is read.
  detail->SetMasterFields(QString());
  EXPECT_EQ(notes().size(), 4);

  masterRows->First();
  detail->SetMasterFields(u"id"_s);
  // A linked column that the detail does not have makes the open fail with its name in the
  // message, instead of showing all rows as if they were linked.
  detail->SetLinkedFields(u"nothing"_s);
  detail->Close();
  detail->Open();
  EXPECT_TRUE(detail->HasError());
  EXPECT_TRUE(detail->GetLastErrorMessage().contains(u"nothing"))
      << detail->GetLastErrorMessage().toStdString();
}

TEST(MsDatasetLink, ValuesLinkAsTheServerWouldJoinThem) {
  struct TCase {
    QVariant Detail, Master;
    bool Linked;
  };
  // Numbers are equal by value whatever their type or spelling, so "1.00" equals 1, "-0.50" equals
  // "-.5" and true equals 1. The long pair differs only in its nineteenth digit; as doubles both
  // would round to the same number, so they must be compared as exact decimals. NULL equals
  // nothing, not even NULL, and is not taken for 0.
  const std::vector<TCase> cases = {
      {qint64(1), qint64(1), true},
      {qint64(1), 1, true},
      {u"1.00"_s, qint64(1), true},
      {u"-0.50"_s, u"-.5"_s, true},
      {u"12345678901234567.89"_s, u"12345678901234567.88"_s, false},
      {2.5, u"2.50"_s, true},
      {u"abc"_s, u"abc"_s, true},
      {u"abc"_s, u"abd"_s, false},
      {true, qint64(1), true},
      {QVariant(), QVariant(), false},
      {qint64(0), QVariant(), false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TMsDataset::LinkedValuesEqual(c.Detail, c.Master), c.Linked)
        << c.Detail.toString().toStdString() << " / " << c.Master.toString().toStdString();
}

// Money and decimal values arrive alike as exact decimals; only the column behind a field tells
// money: a money column is currency, a decimal column is not, and neither loses a digit.
TEST_F(MsDatasetRows, MoneyColumnsAreCurrencyAndDecimalsStayDecimals) {
  std::unique_ptr<TDBACoreClassManager> manager = CreateClassManager(TMsClassManager::ClassRef());
  // The manager must be current while the objects below exist. They live in an inner block so that
  // they are gone before it is cleared at the end.
  SetCurrentClassManager(manager.get());
  {
    TOwned<TMetaDatabase> owned = manager->ClassMethods()->CreateDatabase();
    TMetaObject* schema = static_cast<TMetaObject*>(static_cast<TVGObject*>(
        owned->FindChildMetaList(manager->ClassMethods()->GetNameSpaceClass())->AddNew()));
    schema->SetObjectName(u"dbo"_s);
    schema->CreateChildLists();
    schema->SetNew(false);
    auto* table = dynamic_cast<TMetaTable*>(static_cast<TVGObject*>(
        schema->FindChildMetaList(manager->ClassMethods()->GetTableClass())->AddNew()));
    ASSERT_NE(table, nullptr);
    table->SetObjectName(u"orders"_s);
    table->CreateChildLists();
    table->SetNew(false);
    // The catalog side is the only place where the two columns differ as money and decimal.
    for (const auto& [name, type] : {std::pair{"price", "money"}, std::pair{"total", "decimal"}}) {
      auto* field = dynamic_cast<TMsField*>(static_cast<TVGObject*>(table->GetFields()->AddNew()));
      ASSERT_NE(field, nullptr);
      field->SetObjectName(QString::fromLatin1(name));
      field->SetDataTypeName(QString::fromLatin1(type));
      field->SetNew(false);
    }
    // Describes a result column together with the schema, table and column it comes from, which is
    // what lets the metadata find the catalog field behind it.
    const auto column = [](const char* name, const char* type, const char* base) {
      TRecordedColumn c = RecordedColumn(QString::fromLatin1(name), QString::fromLatin1(type));
      c.BaseSchema = u"dbo"_s;
      c.BaseTable = u"orders"_s;
      c.BaseColumn = QString::fromLatin1(base);
      return c;
    };
    const QString sql = u"SELECT price, total, price * 2 AS doubled FROM dbo.orders"_s;
    // Has the same type as price, decimal(19,4), but no origin, so the type alone cannot make a
    // column currency.
    TRecordedColumn doubled = RecordedColumn(u"doubled"_s, u"decimal(19,4)"_s);
    // The values are given as text with 19 and 20 digits, more than a double can hold, so a detour
    // through floating point would show in the string checks at the end.
    Server->On(sql).Returns(
        {column("price", "decimal(19,4)", "price"), column("total", "decimal(20,2)", "total"), doubled},
        {{u"922337203685477.5807"_s, u"123456789012345678.91"_s, u"1.0000"_s}});
    TOwned<TEngDataset> dataset = Connection->CreateDataset();
    dataset->SetSQL(sql);
    dataset->Open();
    ASSERT_FALSE(dataset->HasError()) << dataset->GetLastErrorMessage().toStdString();
    TDataSet* rows = dataset->GetNativeDataset();
    // The metadata searches the object tree of this database, so the tree must outlive it.
    std::unique_ptr<TEngDatasetMetadata> metadata =
        manager->ClassMethods()->CreateDatasetMetadata(owned.get());
    ASSERT_NE(dynamic_cast<TMsDatasetMetadata*>(metadata.get()), nullptr);
    TMetaObject* found = metadata->GetMetaField(dataset.get(), rows->Fields(0));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetName(), u"price"_s);
    EXPECT_TRUE(metadata->IsCurrency(dataset.get(), rows->Fields(0)));
    EXPECT_FALSE(metadata->IsCurrency(dataset.get(), rows->Fields(1)));
    // A computed money value has no column behind it.
    EXPECT_FALSE(metadata->IsCurrency(dataset.get(), rows->Fields(2)));
    // The driver's schema and table reach the metadata joined by a dot: a schema "dbo.x" or a table
    // "x.orders" still resolves, and two readings that both exist resolve to neither.
    TMetaObject* dotted = AddChild(owned.get(), manager->ClassMethods()->GetNameSpaceClass(), u"dbo.x"_s);
    // "dbo.x.orders" can be read as table x.orders in schema dbo or as table orders in schema
    // dbo.x. So far only the second exists, so the lookup has one answer.
    TMetaObject* dottedTable = AddChild(dotted, manager->ClassMethods()->GetTableClass(), u"orders"_s);
    AddChild(dottedTable, manager->ClassMethods()->GetFieldClass(), u"price"_s);
    TVGFieldInfo origin;
    origin.TableName = u"dbo.x.orders"_s;
    origin.ColumnName = u"price"_s;
    EXPECT_EQ(metadata->FindFieldByOrigin(dataset.get(), origin),
              dottedTable->FindMetaChild(u"price"_s, TMetaField::ClassRef()));
    // Now the first reading exists as well, with a price column of its own. The same origin then
    // has two matches and must give null, which also shows that the earlier answer is not reused.
    TMetaObject* clash = AddChild(schema, manager->ClassMethods()->GetTableClass(), u"x.orders"_s);
    AddChild(clash, manager->ClassMethods()->GetFieldClass(), u"price"_s);
    EXPECT_EQ(metadata->FindFieldByOrigin(dataset.get(), origin), nullptr);

    rows->First();
    EXPECT_EQ(rows->Fields(0)->GetAsString(), u"922337203685477.5807"_s);
    EXPECT_EQ(rows->Fields(1)->GetAsString(), u"123456789012345678.91"_s);
    // Frees the dataset before the metadata, which would otherwise go first because it is declared
    // later. The rows pointer must not be used from here on.
    dataset.reset();
  }
  SetCurrentClassManager(nullptr);
}
