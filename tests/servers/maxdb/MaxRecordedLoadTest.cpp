// ADMIN's tables and its view, loaded by the MaxDB module's own queries and loaders from the
// recorded catalog tests/fixtures/maxdb/catalog.sql (a 7.6 server): names with blanks, mixed case
// and quotes, the column types with their code types, NOT NULL, keys, defaults and the view's query.

#include "MaxRecordedScripts.h"
#include "QStringPrinter.h"

using namespace max_recorded;

namespace {

using MaxRecordedLoadTest = MaxRecordedTest;

}  // namespace

TEST_F(MaxRecordedLoadTest, AdminTablesAndViewLoadWithTheirColumns) {
  TRecordedServer server({kMaxDBDefaultDriverName});
  Script(server);
  // The parts kept beside the columns, such as indexes and triggers, get empty answers here, so
  // the test rests on the columns alone.
  ScriptNoTableParts(server);
  Connect();
  EXPECT_EQ(Database->GetServerVersion(), 7060610);
  TMetaObject* admin = Admin();
  ASSERT_NE(admin, nullptr);

  TMetaObjectList* tables = admin->FindChildMetaList(TMaxTable::ClassRef());
  ASSERT_NE(tables, nullptr);
  tables->Refresh(rfList, TMetadataFilter());
  QStringList names;
  for (int i = 0; i < tables->GetCount(); ++i) names << tables->GetItem(i)->GetName();
  // Capital letters sort before small ones in byte order, so ORDERS precedes "Order Lines": they
  // first differ at R (0x52) against r (0x72).
  EXPECT_EQ(names, QStringList({"ORDERS", "Order Lines", "say \"hi\""}));

  // The table list is already filled by the refresh above, so Loaded reuses it and reads just the
  // details of the one table.
  auto* orders = Loaded<TMaxTable>(admin, QStringLiteral("ORDERS"));
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(ColumnLines(orders),
            QStringList({"ID INTEGER NOT NULL KEY", "Customer Name CHAR(40) UNICODE NOT NULL",
                         "AMOUNT FIXED(38,10) DEFAULT 0", "CREATED DATE DEFAULT DATE"}));
  EXPECT_EQ(orders->GetComment(), "Orders, one row per order");
  auto* lines = Loaded<TMaxTable>(admin, QStringLiteral("Order Lines"));
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(ColumnLines(lines),
            QStringList({"ORDER_ID INTEGER NOT NULL KEY", "Code CHAR(8) ASCII NOT NULL KEY", "QTY FIXED(5)",
                         "PRICE FIXED(38,10)"}));
  EXPECT_EQ(lines->GetStatsBasisAsString(), "Percent");
  EXPECT_EQ(lines->GetStatsSample(), 10);
  auto* quoted = Loaded<TMaxTable>(admin, QStringLiteral("say \"hi\""));
  ASSERT_NE(quoted, nullptr);
  EXPECT_EQ(ColumnLines(quoted), QStringList({"K FIXED(12) NOT NULL KEY", "FLAG BOOLEAN DEFAULT FALSE"}));
  // A name with blanks, small letters or quotes is shown quoted with its inner quotes doubled, so
  // say "hi" becomes "say ""hi""", while ADMIN stays bare.
  EXPECT_EQ(quoted->GetDisplayName(1), "ADMIN.\"say \"\"hi\"\"\"");

  auto* view = Loaded<TMaxView>(admin, QStringLiteral("Big Orders"));
  ASSERT_NE(view, nullptr);
  // The same two columns carry NOT NULL, KEY or DEFAULT in ORDERS where they have them; the column
  // answer for a view leaves out the columns these marks come from.
  EXPECT_EQ(ColumnLines(view), QStringList({"ID INTEGER", "AMOUNT FIXED(38,10)"}));
  QString body;
  view->GetQueryText(body);
  EXPECT_EQ(body, "SELECT ID, AMOUNT\r\nFROM ADMIN.ORDERS WHERE AMOUNT > 1000");
  EXPECT_FALSE(view->IsComplex());
  EXPECT_TRUE(view->IsUpdatable());
}
