// The indexes, foreign keys and checks of ADMIN's tables read from the recorded catalog of a 7.6
// server by the MaxDB module's queries and loaders: no index loads as a primary key, a disabled
// index writes its DISABLE statement, descending index columns, the delete rule from its phrase,
// the referenced table from the key's columns, and check conditions without their parentheses.

#include "MaxIndexes.h"
#include "MaxRecordedScripts.h"
#include "MaxRoutines.h"
#include "MaxSchemaObjects.h"
#include "QStringPrinter.h"

using namespace max_recorded;

namespace {

using MaxRecordedTablePartsTest = MaxRecordedTest;

}  // namespace

TEST_F(MaxRecordedTablePartsTest, IndexesKeysAndChecksLoadFromTheCatalog) {
  TRecordedServer server({kMaxDBDefaultDriverName});
  Script(server);
  ScriptTableParts(server);
  Connect();
  TMetaObject* admin = Admin();
  ASSERT_NE(admin, nullptr);
  auto* orders = Loaded<TMaxTable>(admin, QStringLiteral("ORDERS"));
  ASSERT_NE(orders, nullptr);

  TMetaObjectList* indexes = orders->GetIndexes();
  ASSERT_NE(indexes, nullptr);
  ASSERT_EQ(indexes->GetCount(), 2);
  auto* byCustomer = dynamic_cast<TMaxIndex*>(indexes->FindObject(QStringLiteral("By Customer")));
  ASSERT_NE(byCustomer, nullptr);
  byCustomer->RefreshDefault();
  EXPECT_FALSE(byCustomer->IsPrimary());
  EXPECT_FALSE(byCustomer->IsUnique());
  EXPECT_FALSE(byCustomer->IsEnabled());
  EXPECT_EQ(byCustomer->GetFrequency(), 42);
  EXPECT_EQ(byCustomer->GetFileID(), "00000000000000C1");
  ASSERT_EQ(byCustomer->GetColumns()->GetCount(), 2);
  EXPECT_EQ(dynamic_cast<TMetaIndexPart*>(byCustomer->GetColumns()->GetItem(1))->GetSortOrder(),
            soDescending);
  QString script;
  byCustomer->GetDefinition(script);
  EXPECT_TRUE(script.endsWith(
      QStringLiteral("\r\n\r\nALTER INDEX \"By Customer\"\r\n  ON ADMIN.ORDERS\r\n  DISABLE\r\n//")))
      << script.toStdString();
  auto* amount = dynamic_cast<TMaxIndex*>(indexes->FindObject(QStringLiteral("ORD_AMOUNT")));
  ASSERT_NE(amount, nullptr);
  amount->RefreshDefault();
  EXPECT_TRUE(amount->IsUnique());
  EXPECT_TRUE(amount->IsEnabled());
  EXPECT_EQ(amount->GetFrequency(), 0);

  TMetaObjectList* checks = orders->GetChecks();
  ASSERT_NE(checks, nullptr);
  ASSERT_EQ(checks->GetCount(), 2);
  EXPECT_EQ(dynamic_cast<TMetaCheck*>(checks->FindObject(QStringLiteral("AMOUNT_POSITIVE")))->GetCondition(),
            "AMOUNT > 0");
  EXPECT_EQ(dynamic_cast<TMetaCheck*>(checks->FindObject(QStringLiteral("RECENT")))->GetCondition(),
            "CREATED > '2000-01-01'\r\n      AND CREATED < '2100-01-01'");

  auto* lines = Loaded<TMaxTable>(admin, QStringLiteral("Order Lines"));
  ASSERT_NE(lines, nullptr);
  TMetaObjectList* keys = lines->GetForeignKeys();
  ASSERT_NE(keys, nullptr);
  ASSERT_EQ(keys->GetCount(), 1);
  auto* key = dynamic_cast<TMaxForeignKey*>(keys->GetItem(0));
  key->RefreshDefault();
  EXPECT_EQ(key->GetName(), "Line Order");
  EXPECT_EQ(key->GetDeleteRule(), frSetNull);
  EXPECT_EQ(key->GetForeignTableName(), "ADMIN.ORDERS");
  ASSERT_EQ(key->GetColumns()->GetCount(), 1);
  EXPECT_EQ(key->GetColumns()->GetPart(0)->GetReferencedFieldName(), "ID");
  key->GetDropScript(script, false);
  EXPECT_EQ(script, "ALTER TABLE ADMIN.\"Order Lines\"\r\n  DROP FOREIGN KEY \"Line Order\"\r\n//");
  Database->GetHost()->SetConnected(false);
}

// A trigger's body inside the parentheses after EXECUTE (a parenthesis in a literal is no end) and
// its WHENEVER condition; sequences with NULL bounds have none, a number too large for 64 bits is
// refused rather than cut.
TEST_F(MaxRecordedTablePartsTest, TriggersAndSequencesLoadFromTheCatalog) {
  TRecordedServer server({kMaxDBDefaultDriverName});
  Script(server);
  ScriptTableParts(server);
  ScriptSequences(server);
  Connect();
  TMetaObject* admin = Admin();
  ASSERT_NE(admin, nullptr);
  auto* orders = Loaded<TMaxTable>(admin, QStringLiteral("ORDERS"));
  ASSERT_NE(orders, nullptr);
  TMetaObjectList* triggers = orders->GetTriggers();
  ASSERT_NE(triggers, nullptr);
  ASSERT_EQ(triggers->GetCount(), 1);
  auto* trigger = dynamic_cast<TMaxTrigger*>(triggers->GetItem(0));
  ASSERT_NE(trigger, nullptr);
  trigger->RefreshDefault();
  QString body, events;
  trigger->GetBody(body);
  EXPECT_EQ(body, "INSERT INTO ADMIN.AUDIT VALUES (:NEW.ID, '(changed)');");
  EXPECT_EQ(trigger->GetCondition(), "NEW.AMOUNT > 0");
  EXPECT_EQ(trigger->GetEvents(), TTriggerEvents((1u << teInsert) | (1u << teUpdate)));
  QString script;
  trigger->GetDefinition(script);
  EXPECT_TRUE(
      script.endsWith(QStringLiteral("EXECUTE\r\n(\r\nINSERT INTO ADMIN.AUDIT VALUES (:NEW.ID, "
                                     "'(changed)');\r\n) WHENEVER NEW.AMOUNT > 0\r\n//")))
      << script.toStdString();

  auto* orderNo = Loaded<TMaxGenerator>(admin, QStringLiteral("ORDER_NO"));
  ASSERT_NE(orderNo, nullptr);
  EXPECT_TRUE(orderNo->GetNoMinValue());
  EXPECT_TRUE(orderNo->GetNoMaxValue());
  EXPECT_EQ(orderNo->GetValue(), 1041);
  EXPECT_EQ(orderNo->GetCache(), 20);
  TMetaObjectList* sequences = admin->FindChildMetaList(TMaxGenerator::ClassRef());
  auto* lineNo = dynamic_cast<TMaxGenerator*>(sequences->FindObject(QStringLiteral("Line No")));
  ASSERT_NE(lineNo, nullptr);
  EXPECT_THROW(lineNo->RefreshDefault(), Exception);
  Database->GetHost()->SetConnected(false);
}
