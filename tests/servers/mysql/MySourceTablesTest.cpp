// MariaDB tables as a comparison reads them, on the loopback server: a system-versioned table is
// listed with its own columns only; table names that differ only in case are two tables on a
// server that keeps names as given, and an ambiguous name fails loudly where the server folds
// them; BIT(64) reads as an unsigned number; the foreign-key checker compares the columns of a
// key with the columns it references.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "DBAMySQLDictionary.h"
#include "MetaForeignKey.h"
#include "MyFields.h"
#include "MyIndexes.h"
#include "MyMetaSupport.h"
#include "MyServerFixture.h"
#include "uDataFields.h"

namespace {

// Reads tables from the loopback server and checks what a comparison would see of them: column
// names, name lookup, BIT values and foreign-key fit. Tables() refreshes the table list, a test
// picks its tables with FindObject, and RefreshFully then loads the columns that FieldNames or the
// key checker reads. The BIT test goes past the model and reads rows through a query. The SQL that
// cleans up also runs ahead of the set-up, so leftovers of a broken run do no harm.
class MySourceTablesOnServer : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    // The columns of fx5_child each test one point against fx5_parent: pid differs in sign, code
    // in collation, d in type, and n not at all. The BIT rows hold all 64 bits, the top bit alone,
    // a small number and NULL.
    return TearDownSQL() +
           QStringLiteral(
               "CREATE TABLE fx5_versioned (id INT PRIMARY KEY, a INT) WITH SYSTEM VERSIONING;"
               "CREATE TABLE `AuCase` (id INT PRIMARY KEY, upper_note VARCHAR(10));"
               "CREATE TABLE `aucase` (id INT PRIMARY KEY, lower_note VARCHAR(10));"
               "CREATE TABLE fx5_bits (id INT PRIMARY KEY, b BIT(64));"
               "INSERT INTO fx5_bits VALUES (1, "
               "b'1111111111111111111111111111111111111111111111111111111111111111'),"
               " (2, b'1000000000000000000000000000000000000000000000000000000000000000'), (3, b'101'), (4, "
               "NULL);"
               "CREATE TABLE fx5_parent (id INT PRIMARY KEY, code VARCHAR(10) CHARACTER SET utf8mb4 COLLATE "
               "utf8mb4_bin, d DATE, n INT);"
               "CREATE TABLE fx5_child (pid INT UNSIGNED, code VARCHAR(10) CHARACTER SET utf8mb4 COLLATE "
               "utf8mb4_general_ci, d DATETIME, n INT);");
  }
  QString TearDownSQL() override {
    return QStringLiteral(
        "DROP TABLE IF EXISTS fx5_versioned, `AuCase`, `aucase`, fx5_bits, fx5_child, fx5_parent;");
  }
  TMetaObjectList* Tables() {
    TMetaObjectList* tables = static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace())->GetTables();
    tables->Refresh(rfRows, TMetadataFilter());
    return tables;
  }
  // An object that holds no fields gives an empty list, so a wrong object shows up as a failed
  // comparison and not as a crash.
  static QStringList FieldNames(TMetaObject* table) {
    QStringList names;
    auto* container = dynamic_cast<TMetaFieldContainer*>(table);
    TMetaObjectList* fields = container ? container->GetFields() : nullptr;
    for (int i = 0; fields && i < fields->GetCount(); ++i) names << fields->GetMetaItem(i)->GetName();
    return names;
  }
};

TEST_F(MySourceTablesOnServer, ASystemVersionedTableIsListedWithItsOwnColumns) {
  TMetaObject* table = Tables()->FindObject(QStringLiteral("fx5_versioned"));
  ASSERT_NE(table, nullptr);
  table->RefreshFully();
  // System versioning adds hidden row start and end columns on the server; neither may appear
  // here.
  EXPECT_EQ(FieldNames(table), QStringList({"id", "a"}));
}

TEST_F(MySourceTablesOnServer, NamesThatDifferInCaseAreTwoTablesOrFailAsAmbiguous) {
  // The test server keeps names as given.
  ASSERT_EQ(Database->GetLowerCaseTableNames(), 0);
  EXPECT_TRUE(Database->IsCaseSensitive());
  TMetaObjectList* tables = Tables();
  TMetaObject* upper = tables->FindObject(QStringLiteral("AuCase"));
  TMetaObject* lower = tables->FindObject(QStringLiteral("aucase"));
  // Both lookups must succeed before the columns are loaded. The differing note columns then prove
  // that each name led to its own table and not twice to the same one.
  ASSERT_TRUE(upper && lower);
  upper->RefreshFully();
  lower->RefreshFully();
  EXPECT_EQ(FieldNames(upper), QStringList({"id", "upper_note"}));
  EXPECT_EQ(FieldNames(lower), QStringList({"id", "lower_note"}));
  // Without folding, a third spelling matches neither table, so the answer is null and not the
  // nearest name.
  EXPECT_EQ(tables->FindObject(QStringLiteral("AUCASE")), nullptr);
  // Columns compare without case whatever the server does with table names.
  auto* container = dynamic_cast<TMetaFieldContainer*>(upper);
  EXPECT_NE(container->FindField(QStringLiteral("UPPER_NOTE")), nullptr);

  // A server that folds names (tables made before it did): the name picks neither table.
  Database->SetLowerCaseTableNames(1);
  // Only the model's setting has changed, as the server's variable can't be set at run time. The
  // list isn't refreshed, so it still holds both tables, and AUCASE now matches the two of them.
  EXPECT_FALSE(Database->IsCaseSensitive());
  // A try block is used because the message matters too: it must name both candidates, so that the
  // user can tell which tables collide.
  try {
    tables->FindObject(QStringLiteral("AUCASE"));
    ADD_FAILURE() << "an ambiguous name found a table";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("AuCase")) &&
                e.Message().contains(QStringLiteral("aucase")))
        << e.Message().toStdString();
  }
  // Folding fails only the name that is ambiguous; one with a single match is still found.
  EXPECT_EQ(tables->FindObject(QStringLiteral("fx5_bits"))->GetName(), QStringLiteral("fx5_bits"));
  // Puts back the value the server reported, so that the tear-down runs with the setting the
  // connection began with.
  Database->SetLowerCaseTableNames(0);
}

TEST_F(MySourceTablesOnServer, Bit64ReadsAsAnUnsignedNumber) {
  TOwned<TEngQuery> query = Database->CreateQuery();
  query->SetSQL(QStringLiteral("SELECT id, b FROM fx5_bits ORDER BY id"));
  query->Open();
  QStringList rows;
  for (; !query->GetEof(); query->Next()) {
    // Read as signed, the first two rows would come out as -1 and -9223372036854775808. Unsigned
    // they are 2^64 - 1 and 2^63, and b'101' is 4 + 1 = 5.
    const QVariant value = query->GetFieldValue(1);
    // NULL is written as nothing after the bar, which no number can produce, so "4|" can't be
    // mistaken for a zero.
    rows << query->GetString(QStringLiteral("id")) + u'|' + (value.isNull() ? QString() : value.toString());
  }
  query->Close();
  EXPECT_EQ(rows, QStringList({"1|18446744073709551615", "2|9223372036854775808", "3|5", "4|"}));
}

TEST_F(MySourceTablesOnServer, TheForeignKeyCheckerComparesTheKeysColumns) {
  TMetaObjectList* tables = Tables();
  auto* parent = dynamic_cast<TMyTable*>(tables->FindObject(QStringLiteral("fx5_parent")));
  auto* child = dynamic_cast<TMyTable*>(tables->FindObject(QStringLiteral("fx5_child")));
  ASSERT_TRUE(parent && child);
  parent->RefreshFully();
  child->RefreshFully();
  // The key lives in the model only and is not saved here. The checker works from the loaded
  // columns, hence the full refresh of both tables before this.
  auto* key = static_cast<TMetaForeignKey*>(child->GetForeignKeys()->AddNew());
  key->SetObjectName(QStringLiteral("fk_fx5"));
  key->SetForeignTable(parent);
  // Each part pairs a column of the child with one of the parent. The order of these calls fixes
  // the part indexes used in the checks below.
  key->AddPart(QStringLiteral("pid"), QStringLiteral("id"));
  key->AddPart(QStringLiteral("n"), QStringLiteral("n"));
  key->AddPart(QStringLiteral("code"), QStringLiteral("code"));
  key->AddPart(QStringLiteral("d"), QStringLiteral("d"));

  std::vector<std::pair<TCoreObject*, QString>> reported;
  // Gathers the checker's reports in order. The checkers keep a binding to this object, so it is
  // declared before them and outlives both.
  struct TCollector {
    std::vector<std::pair<TCoreObject*, QString>>* Reported;
    void Add(TCoreObject* part, const QString& message) { Reported->emplace_back(part, message); }
  } collector{&reported};
  TMySQLForeignKeyChecker checker(key);
  checker.SetOnIncompatible(TForeignKeyIncompatibleEvent::Bind<&TCollector::Add>(&collector));
  EXPECT_FALSE(checker.Check());
  TMetaForeignKeyParts* parts = key->GetColumns();
  // One run reports each pair that doesn't fit and doesn't stop at the first. Part 1, the matching
  // n columns, is passed over, so the second report belongs to part 2 and the third to part 3.
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_EQ(reported[0].first, parts->GetPart(0));
  // INT UNSIGNED against INT: the type is the same, but the sign differs.
  EXPECT_EQ(reported[0].second, sMyFKSizeAndSign.arg(QStringLiteral("pid"), QStringLiteral("id")));
  EXPECT_EQ(reported[1].first, parts->GetPart(2));
  // Both sides are utf8mb4, so the collation alone is enough to fail the pair.
  EXPECT_EQ(reported[1].second, sMyFKCharsetAndCollation.arg(QStringLiteral("code"), QStringLiteral("code")));
  EXPECT_EQ(reported[2].first, parts->GetPart(3));
  EXPECT_EQ(reported[2].second, sMyFKSimilarTypes.arg(QStringLiteral("d"), QStringLiteral("d")));

  // A key of fitting columns passes.
  auto* fitting = static_cast<TMetaForeignKey*>(child->GetForeignKeys()->AddNew());
  fitting->SetObjectName(QStringLiteral("fk_fx5_n"));
  fitting->SetForeignTable(parent);
  fitting->AddPart(QStringLiteral("n"), QStringLiteral("n"));
  // The second checker reports into the same vector; without clearing it, the three earlier
  // entries would fail the check for emptiness.
  reported.clear();
  TMySQLForeignKeyChecker fits(fitting);
  fits.SetOnIncompatible(TForeignKeyIncompatibleEvent::Bind<&TCollector::Add>(&collector));
  EXPECT_TRUE(fits.Check());
  EXPECT_TRUE(reported.empty());
}

}  // namespace
