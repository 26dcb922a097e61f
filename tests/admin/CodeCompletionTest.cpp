// The completion items of the SQL editors from metadata in memory: a PostgreSQL database (not
// connected, so its current schemas are "public,pg_catalog") with the schemas public and sales.
#include "DBACodeCompletion.h"
#include "PgDatabase.h"
#include "PgMetaSupport.h"
#include "uEditorPlugins.h"

#include <gtest/gtest.h>

namespace {

// Records the items added.
class TRecordingCompleter : public ICodeCompleter {
 public:
  QString GetTitle() override { return {}; }
  TColor GetSelectedColor() override { return {}; }
  TColor GetSelectedTextColor() override { return {}; }
  int GetTimerInterval() override { return 0; }
  void SetSelectedColor(TColor) override {}
  void SetSelectedTextColor(TColor) override {}
  void SetTimerInterval(int) override {}
  void SetTitle(const QString&) override {}
  QString GetTriggerChars() override { return {}; }
  void SetTriggerChars(const QString&) override {}
  void PublishItems() override {}
  int GetItemCount() override { return Items.Count(); }
  TCodeCompletionItem* AddItem(quint8 kind, const QString& displayText, const QString& insertText,
                               const QString& detail) override {
    TCodeCompletionItem* item = Items.Add(kind, displayText, insertText, detail);
    Texts << QString::number(kind) + u':' + displayText;
    return item;
  }
  void ClearItems() override {
    Items.Clear();
    Texts.clear();
  }

  TCodeCompletionItemList Items{true};
  QStringList Texts;
};

class CodeCompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Database = MakeOwned<TPgDatabase>();
    Database->SetObjectName(QStringLiteral("shop"));
    TMetaObject* pub = AddSchema("public");
    TMetaObject* sales = AddSchema("sales");
    AddTable(pub, "orders", "Alice");
    AddTable(sales, "ledger", "ALICE");
    AddTable(sales, "audit", "bob");
  }
  TMetaObject* AddSchema(const char* name) {
    auto* schema = static_cast<TMetaObject*>(Database->GetNameSpaces()->AddNew());
    schema->SetObjectName(QLatin1String(name));
    schema->CreateChildLists();
    return schema;
  }
  void AddTable(TMetaObject* schema, const char* name, const char* owner) {
    TMetaObjectList* tables = schema->FindChildMetaList(TMetaTable::ClassRef());
    ASSERT_NE(tables, nullptr);
    auto* table = static_cast<TMetaObject*>(tables->AddNew());
    table->SetObjectName(QLatin1String(name));
    table->SetOwner(QLatin1String(owner));
  }

  TPgKindScope Kind;
  TOwned<TPgDatabase> Database;
  TRecordingCompleter Completer;
};

}  // namespace

TEST_F(CodeCompletionTest, ObjectsOfTheCurrentSchemaComeTwiceOthersOnce) {
  FillObjectCompletion(Database.get(), &Completer);
  const QStringList& texts = Completer.Texts;
  auto qualified = [&](const char* schema, const char* name) {
    TMetaObject* object =
        static_cast<TMetaObject*>(Database->GetNameSpaces()->FindByName(QLatin1String(schema)))
            ->FindMetaChild(QLatin1String(name), TMetaTable::ClassRef());
    return QStringLiteral("2:") + object->GetQualifiedName();
  };
  EXPECT_EQ(texts.count(qualified("public", "orders")), 1) << texts.join(", ").toStdString();
  EXPECT_EQ(texts.count("2:orders"), 1) << texts.join(", ").toStdString();
  EXPECT_EQ(texts.count(qualified("sales", "ledger")), 1);
  EXPECT_EQ(texts.count("2:ledger"), 0);
  EXPECT_EQ(texts.count(qualified("sales", "audit")), 1);
  // The items carry the object's type name.
  for (int i = 0; i < Completer.Items.Count(); ++i) EXPECT_FALSE(Completer.Items.Items(i)->Detail.isEmpty());

  Completer.ClearItems();
  FillObjectCompletion(nullptr, &Completer);
  FillObjectCompletion(Database.get(), nullptr);
  EXPECT_TRUE(Completer.Texts.isEmpty());
}

TEST_F(CodeCompletionTest, OwnedObjectsMatchTheOwnerIgnoringCase) {
  TMetaObject* sales = static_cast<TMetaObject*>(Database->GetNameSpaces()->FindByName("sales"));
  TMetaObject* publicSchema = static_cast<TMetaObject*>(Database->GetNameSpaces()->FindByName("public"));
  auto* owner = static_cast<TMetaObject*>(publicSchema->FindMetaChild("orders", TMetaTable::ClassRef()));
  // An owner object named "alice" in another case: only ledger (owned by "ALICE") matches.
  owner->SetObjectName("alice");
  FillOwnedObjectCompletion(sales, owner, &Completer);
  EXPECT_EQ(Completer.Texts, QStringList({"2:ledger"}));
}
