// The options of "Generate referential integrity triggers" and the foreign-key frame's
// "Referential integrity" rows, on real SQLite files whose connection does not enforce foreign
// keys: the trigger text they produce, run on the file, enforces the key (an orphan is refused;
// the parent's update and delete are refused, or cascade, as the options say).

#include <gtest/gtest.h>

#include "SlGuiSupport.h"

#include "SlGenerateTriggerCommand.h"
#include "fruSlColumnProperties.h"
#include "ucxStyles.h"

namespace {

// The tests build the trigger script from a foreign key and a set of trigger options, run it on
// the open file, then probe the result with plain SQL. OpenOrders fills Orders and Key, so a test
// that uses either must call it first; the test of a newly added key opens its own tables instead.
// Choices reach the script by two routes: a frame saving into an options object that BuildScript
// reads, or the key's own frame saving into the key, whose triggers are created when the table is
// saved. The connection's foreign key mode decides whether the key's frame offers emulation at
// all.
class SlKeyTriggersTest : public SlGuiFixture {
 protected:
  // customers (1, 2) and orders (10 -> 1) with an unenforced key orders.customer_id -> customers.id.
  void OpenOrders(TSlConnectionOptions::TSlForeignKeyMode mode = TSlConnectionOptions::fkmDisabled) {
    Open(
        "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT);\n"
        "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers (id));\n"
        "INSERT INTO customers VALUES (1, 'c1'), (2, 'c2');\n"
        "INSERT INTO orders VALUES (10, 1), (11, 2);",
        mode);
    Table("customers")->RefreshFully();
    Orders = Table("orders");
    ASSERT_NE(Orders, nullptr);
    Orders->RefreshFully();
    // The schema declares a single REFERENCES clause, so item 0 is the key orders.customer_id ->
    // customers.id.
    Key = dynamic_cast<TSlForeignKey*>(Orders->GetForeignKeys()->GetItem(0));
    ASSERT_NE(Key, nullptr);
  }

  // Whether the statement was refused with the trigger's message.
  bool Refused(const QString& sql) {
    // False covers two outcomes: the statement ran, and has then changed the data, or it failed
    // with some other message. All four triggers are expected to name the constraint child first,
    // so one text serves statements on either table.
    try {
      Connection()->ExecSQL(sql);
    } catch (const Exception& e) {
      return e.Message().contains("conflicted with COLUMN REFERENCE constraint [orders -> customers]");
    }
    return false;
  }

  // Both stay null until OpenOrders has run.
  TSlTable* Orders = nullptr;
  TSlForeignKey* Key = nullptr;
};

}  // namespace

TEST_F(SlKeyTriggersTest, OptionsFrameShowsDefaultsAndKeepsWhatWasTyped) {
  TSlGenerateTriggerByForeignKeyCommandOptions options;
  // For the key of OpenOrders, %CHILD% is orders, %CHILD_FIELDS% is customer_id and %PARENT% is
  // customers, so this template gives orders_customer_id_bi_fk_customers.
  EXPECT_EQ(options.InsertOptions->NameTemplate, "%CHILD%_%CHILD_FIELDS%_bi_fk_%PARENT%");
  EXPECT_EQ(options.RefUpdateOptions->NameTemplate, "%PARENT%_%PARENT_FIELDS%_au_fkr_%CHILD%");
  EXPECT_EQ(options.UpdateOptions->NameTemplate, "%CHILD%_%CHILD_FIELDS%_bu_fk_%PARENT%");
  EXPECT_EQ(options.RefDeleteOptions->NameTemplate, "%PARENT%_%PARENT_FIELDS%_bd_fkr_%CHILD%");

  // Each call puts a new frame over the same options object, so a second frame can show an edit of
  // the first only if SaveProperties wrote it there.
  auto open = [&options] {
    auto frame = std::make_unique<TfrmSlGenerateTriggerByForeignKeyCommandProperties>();
    frame->AfterConstruction();
    frame->SetObject(&options);
    return frame;
  };
  auto frame = open();
  EXPECT_EQ(frame->GetRowText(frame->vrChildOnInsert), options.InsertOptions->NameTemplate);
  EXPECT_EQ(frame->GetRowText(frame->vrChildOnUpdate), options.UpdateOptions->NameTemplate);
  EXPECT_EQ(frame->GetRowText(frame->vrParentOnUpdate), options.RefUpdateOptions->NameTemplate);
  EXPECT_EQ(frame->GetRowText(frame->vrParentOnDelete), options.RefDeleteOptions->NameTemplate);
  EXPECT_FALSE(frame->GetRowBool(frame->vrUpdateRelatedFields));
  EXPECT_FALSE(frame->GetRowBool(frame->vrDeleteRelatedRecords));
  SavePicture(frame.get(), "trigger-options", QSize(560, 260));

  Commit(frame.get(), frame->vrChildOnInsert, "ins_%CHILD%");
  Commit(frame.get(), frame->vrDeleteRelatedRecords, true);
  // A blank template names no trigger: the frame refuses it.
  Commit(frame.get(), frame->vrParentOnUpdate, "  ");
  EXPECT_FALSE(frame->CanApply());
  // The text put back is read from the options, which must still hold the default: had the blank
  // been written through on commit, CanApply would stay false.
  Commit(frame.get(), frame->vrParentOnUpdate, options.RefUpdateOptions->NameTemplate);
  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  frame = open();
  EXPECT_EQ(frame->GetRowText(frame->vrChildOnInsert), "ins_%CHILD%");
  EXPECT_TRUE(frame->GetRowBool(frame->vrDeleteRelatedRecords));
  EXPECT_FALSE(frame->GetRowBool(frame->vrUpdateRelatedFields));

  // The reset has to undo both kinds of saved edit, the typed insert template and the delete
  // cascade.
  options.SetDefaults();
  EXPECT_EQ(options.InsertOptions->NameTemplate, "%CHILD%_%CHILD_FIELDS%_bi_fk_%PARENT%");
  EXPECT_FALSE(options.RefDeleteOptions->Cascade);
}

TEST_F(SlKeyTriggersTest, TriggersOfTheOptionsEnforceTheKeyAsTheOptionsSay) {
  OpenOrders();
  ASSERT_EQ(Value("PRAGMA foreign_keys"), "0");
  // Without the triggers nothing stops an orphan on this connection.
  Connection()->ExecSQL("INSERT INTO orders VALUES (12, 99)");
  // The orphan must go: id 12 is used again below, and the later lists of orders expect no row
  // pointing at 99.
  Connection()->ExecSQL("DELETE FROM orders WHERE id = 12");

  TSlGenerateTriggerByForeignKeyCommandOptions options;
  Connection()->RunScriptText(options.BuildScript(Key));
  // The inner ORDER BY hands group_concat sorted names, so the expected text does not depend on
  // the order in which the script creates the triggers.
  EXPECT_EQ(Value("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type = 'trigger' "
                  "ORDER BY name)"),
            "customers_id_au_fkr_orders,customers_id_bd_fkr_orders,orders_customer_id_bi_fk_customers,"
            "orders_customer_id_bu_fk_customers");
  // Restricting: orphans, and parent changes that would leave orphans, are refused.
  EXPECT_TRUE(Refused("INSERT INTO orders VALUES (12, 99)"));
  EXPECT_TRUE(Refused("UPDATE orders SET customer_id = 98 WHERE id = 10"));
  // Order 10 still points at customer 1, so deleting that customer, or renumbering it to 5 as in
  // the next check, would orphan it.
  EXPECT_TRUE(Refused("DELETE FROM customers WHERE id = 1"));
  EXPECT_TRUE(Refused("UPDATE customers SET id = 5 WHERE id = 1"));
  // A valid row must still pass. It also gives customer 2 two orders, 11 and 12, so the cascades
  // below have to reach more than one row.
  Connection()->ExecSQL("INSERT INTO orders VALUES (12, 2)");
  EXPECT_EQ(Value("SELECT group_concat(id || ':' || customer_id) FROM orders"), "10:1,11:2,12:2");

  // Cascading, as chosen in the options frame, under templates of the user's.
  for (const char* name : {"customers_id_au_fkr_orders", "customers_id_bd_fkr_orders",
                           "orders_customer_id_bi_fk_customers", "orders_customer_id_bu_fk_customers"})
    Connection()->ExecSQL(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(name)));
  // The frame edits the options used for the first script, so the three templates left alone give
  // their old names again; the old triggers had to be dropped first or those names would clash.
  auto frame = std::make_unique<TfrmSlGenerateTriggerByForeignKeyCommandProperties>();
  frame->AfterConstruction();
  frame->SetObject(&options);
  Commit(frame.get(), frame->vrUpdateRelatedFields, true);
  Commit(frame.get(), frame->vrDeleteRelatedRecords, true);
  // Expands to del_customers_orders, the name looked up after the script has run.
  Commit(frame.get(), frame->vrParentOnDelete, "del_%PARENT%_%CHILD%");
  frame->SaveProperties();
  Connection()->RunScriptText(options.BuildScript(Key));
  EXPECT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE name = 'del_customers_orders'"), "1");
  // Cascading concerns changes to the parent only; an orphan inserted into the child is still
  // refused.
  EXPECT_TRUE(Refused("INSERT INTO orders VALUES (13, 99)"));
  // Orders 11 and 12 follow their customer from 2 to 7, and deleting customer 7 then removes both,
  // leaving 10:1.
  Connection()->ExecSQL("UPDATE customers SET id = 7 WHERE id = 2");
  EXPECT_EQ(Value("SELECT group_concat(id || ':' || customer_id) FROM orders"), "10:1,11:7,12:7");
  Connection()->ExecSQL("DELETE FROM customers WHERE id = 7");
  EXPECT_EQ(Value("SELECT group_concat(id || ':' || customer_id) FROM orders"), "10:1");
}

TEST_F(SlKeyTriggersTest, NewKeyThroughItsFrameIsCreatedWithTheTriggersItsRowsAskFor) {
  // The orders table has no REFERENCES clause here, so the key exists only as the object added
  // below until the table is saved.
  Open(
      "CREATE TABLE customers (id INTEGER PRIMARY KEY);\n"
      "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER);\n"
      "INSERT INTO customers VALUES (1), (2);\nINSERT INTO orders VALUES (10, 1), (11, 2);",
      TSlConnectionOptions::fkmDisabled);
  Table("customers")->RefreshFully();
  TSlTable* orders = Table("orders");
  orders->RefreshFully();
  auto* key = dynamic_cast<TSlForeignKey*>(orders->GetForeignKeys()->AddNew());
  ASSERT_NE(key, nullptr);
  key->SetReferencedTableName("customers");
  key->AddPart("customer_id", "id");

  auto frame = Frame<TfrmSlForeignKeyProperties>(key);
  ASSERT_NE(frame, nullptr);
  // A new key where SQLite does not enforce keys: emulation offered on, cascades editable and off;
  // the rules SQLite would ignore are not offered.
  ASSERT_TRUE(frame->vcReferentialIntegrity->IsVisible());
  EXPECT_TRUE(frame->GetRowBool(frame->vrCreateTriggers));
  EXPECT_FALSE(frame->GetRowBool(frame->vrCascadeUpdate));
  EXPECT_FALSE(frame->GetRowBool(frame->vrCascadeDelete));
  EXPECT_TRUE(IsEditorRowEditable(frame->vrCascadeUpdate));
  EXPECT_TRUE(IsEditorRowEditable(frame->vrCascadeDelete));
  EXPECT_FALSE(frame->vrOnUpdateRule->IsVisible());
  EXPECT_FALSE(frame->vrOnDeleteRule->IsVisible());
  SavePicture(frame.get(), "foreign-key", QSize(460, 380));
  // Without triggers there is nothing to cascade.
  Commit(frame.get(), frame->vrCreateTriggers, false);
  EXPECT_FALSE(IsEditorRowEditable(frame->vrCascadeDelete));
  Commit(frame.get(), frame->vrCreateTriggers, true);
  ASSERT_TRUE(IsEditorRowEditable(frame->vrCascadeDelete));
  Commit(frame.get(), frame->vrCascadeDelete, true);
  // This fills the key's fields only; the file gets the key and its triggers from SaveChanges
  // below.
  frame->SaveProperties();
  EXPECT_TRUE(key->CreateTriggers);
  EXPECT_TRUE(key->CascadeDelete);
  EXPECT_FALSE(key->CascadeUpdate);

  ASSERT_TRUE(orders->SaveChanges(true));
  EXPECT_EQ(Value("PRAGMA foreign_keys"), "0");
  // Reaching ADD_FAILURE means the insert went through, while a refusal with another text fails in
  // the handler and prints that text.
  try {
    Connection()->ExecSQL("INSERT INTO orders VALUES (12, 99)");
    ADD_FAILURE() << "the orphan was inserted";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains("INSERT statement conflicted")) << e.Message().toStdString();
  }
  // CascadeUpdate was left off, so renumbering customer 1 is refused because of order 10, while
  // the delete of customer 2 cascades and takes order 11 with it.
  EXPECT_ANY_THROW(Connection()->ExecSQL("UPDATE customers SET id = 5 WHERE id = 1"));
  Connection()->ExecSQL("DELETE FROM customers WHERE id = 2");
  EXPECT_EQ(Value("SELECT group_concat(id || ':' || customer_id) FROM orders"), "10:1");

  // Reopened before it is saved, a key keeps the choice made in its frame.
  auto* second = dynamic_cast<TSlForeignKey*>(Table("orders")->GetForeignKeys()->AddNew());
  // False is the telling value, since a new key's row starts ticked, as checked above; with
  // TriggerSettingsStored set, the frame must show the key's own value instead.
  second->CreateTriggers = false;
  second->TriggerSettingsStored = true;
  frame = Frame<TfrmSlForeignKeyProperties>(second);
  EXPECT_FALSE(frame->GetRowBool(frame->vrCreateTriggers));
}

TEST_F(SlKeyTriggersTest, EnforcingConnectionOffersNoEmulationButTheRules) {
  OpenOrders(TSlConnectionOptions::fkmEnabled);
  // The key needs no columns or referenced table, as only the visibility of the frame's rows is
  // checked and it is never saved.
  auto* key = dynamic_cast<TSlForeignKey*>(Orders->GetForeignKeys()->AddNew());
  ASSERT_NE(key, nullptr);
  auto frame = Frame<TfrmSlForeignKeyProperties>(key);
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->vcReferentialIntegrity->IsVisible());
  EXPECT_TRUE(frame->vrOnUpdateRule->IsVisible());
  EXPECT_TRUE(frame->vrOnDeleteRule->IsVisible());
  // An existing key is never emulated afresh.
  frame = Frame<TfrmSlForeignKeyProperties>(Key);
  EXPECT_FALSE(frame->vcReferentialIntegrity->IsVisible());
}
