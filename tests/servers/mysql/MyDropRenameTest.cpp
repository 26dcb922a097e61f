// Renames and drops of MySQL tables, columns and indexes on the loopback MariaDB server: the
// statement names exactly the object the user chose and the name the user typed, even when a name
// holds a dot, and a table of the same name in another database is left alone.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <functional>

#include "MyFields.h"
#include "MyIndexes.h"
#include "MyServerFixture.h"

namespace {

class MyDropRenameOnServer : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP DATABASE IF EXISTS r29_other; CREATE DATABASE r29_other;"
        "CREATE TABLE r29_other.victim (k INT); INSERT INTO r29_other.victim VALUES (7);"
        "DROP TABLE IF EXISTS r29_src, `r29_other.victim`, `r29_other.moved`, r29_renamed;"
        "CREATE TABLE r29_src (k INT, `c.d` INT, KEY `ix.e` (k));"
        "CREATE TABLE `r29_other.victim` (k INT); INSERT INTO `r29_other.victim` VALUES (1);"
        "CREATE TRIGGER r29_trg BEFORE INSERT ON r29_src FOR EACH ROW SET NEW.k = NEW.k + 1;");
  }
  QString TearDownSQL() override {
    return QStringLiteral(
        "DROP DATABASE IF EXISTS r29_other;"
        "DROP TABLE IF EXISTS r29_src, `r29_other.victim`, `r29_other.moved`, r29_renamed;");
  }
  QString Tables(const QString& database) {
    QStringList names;
    Database->GetHost()->QueryForEach(
        QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = '%1' "
                       "AND table_name LIKE 'r29%' OR table_schema = '%1' AND table_name = 'victim' "
                       "ORDER BY table_name")
            .arg(database),
        0, [&names](TEngQuery* query, int) {
          QString name;
          query->GetFieldAsStringByIndex(0, name);
          names << name;
        });
    return names.join(u',');
  }
};

// The name typed in the rename box is one name: a dot in it does not move the table to another
// database, and a loaded name with a dot is the table of this database, not one of another.
TEST_F(MyDropRenameOnServer, TableRenameKeepsDottedNamesWhole) {
  const struct {
    const char* From;
    const char* To;
    const char* Here;   // the test database's r29 tables afterwards
    const char* Other;  // r29_other's tables afterwards
  } cases[] = {
      {"r29_src", "r29_other.moved", "r29_other.moved,r29_other.victim", "victim"},
      {"r29_other.victim", "r29_renamed", "r29_renamed,r29_src", "victim"},
  };
  for (const auto& c : cases) {
    Exec(TearDownSQL() + SetUpSQL());
    TMyTable* table = LoadTable(QString::fromUtf8(c.From));
    ASSERT_NE(table, nullptr) << c.From;
    table->SetObjectName(QString::fromUtf8(c.To));
    EXPECT_NO_THROW(table->SaveChanges(true)) << c.From;
    EXPECT_EQ(Tables(MySQLTestDatabase()).toStdString(), c.Here) << c.From;
    EXPECT_EQ(Tables(QStringLiteral("r29_other")).toStdString(), c.Other) << c.From;
  }
  EXPECT_EQ(Value(QStringLiteral("SELECT k FROM r29_other.victim")), "7");
}

// A column or index whose name holds a dot is renamed and dropped like any other.
TEST_F(MyDropRenameOnServer, DottedColumnAndIndexNamesRenameAndDrop) {
  TMyTable* table = LoadTable(QStringLiteral("r29_src"));
  ASSERT_NE(table, nullptr);
  auto* column = dynamic_cast<TMyField*>(table->GetFields()->FindObject(QStringLiteral("c.d")));
  ASSERT_NE(column, nullptr);
  column->SetObjectName(QStringLiteral("c.x"));
  auto* index = dynamic_cast<TMyIndex*>(table->GetIndexes()->FindObject(QStringLiteral("ix.e")));
  ASSERT_NE(index, nullptr);
  index->SetObjectName(QStringLiteral("ix.f"));
  EXPECT_NO_THROW(table->SaveChanges(true));
  const QString columns = QStringLiteral(
      "SELECT GROUP_CONCAT(column_name ORDER BY ordinal_position) FROM information_schema.columns "
      "WHERE table_schema = DATABASE() AND table_name = 'r29_src'");
  const QString indexes = QStringLiteral(
      "SELECT GROUP_CONCAT(DISTINCT index_name) FROM information_schema.statistics "
      "WHERE table_schema = DATABASE() AND table_name = 'r29_src'");
  EXPECT_EQ(Value(columns).toStdString(), "k,c.x");
  EXPECT_EQ(Value(indexes).toStdString(), "ix.f");

  // Dropped from the table's index list.
  table = LoadTable(QStringLiteral("r29_src"));
  ASSERT_NE(table, nullptr);
  index = dynamic_cast<TMyIndex*>(table->GetIndexes()->FindObject(QStringLiteral("ix.f")));
  ASSERT_NE(index, nullptr);
  index->MarkDeleted(0);
  EXPECT_NO_THROW(table->SaveChanges(true));
  EXPECT_EQ(Value(indexes).toStdString(), "");
}

// Dropped from its own window: an index or trigger is dropped on the server and nothing else.
TEST_F(MyDropRenameOnServer, IndexAndTriggerDropFromTheirWindow) {
  TMyTable* table = LoadTable(QStringLiteral("r29_src"));
  ASSERT_NE(table, nullptr);
  const struct {
    TMetaObjectList* List;
    const char* Name;
    const char* Count;  // how many of its kind the table has on the server
  } cases[] = {
      {table->GetIndexes(), "ix.e",
       "SELECT COUNT(*) FROM information_schema.statistics WHERE table_schema = DATABASE() AND "
       "table_name = 'r29_src'"},
      {table->GetTriggers(), "r29_trg",
       "SELECT COUNT(*) FROM information_schema.triggers WHERE trigger_schema = DATABASE() AND "
       "event_object_table = 'r29_src'"},
  };
  for (const auto& c : cases) {
    TMetaObject* object = c.List->FindObject(QString::fromUtf8(c.Name));
    ASSERT_NE(object, nullptr) << c.Name;
    EXPECT_NO_THROW(EXPECT_TRUE(object->DropAndFree(false))) << c.Name;
    EXPECT_EQ(Value(QString::fromUtf8(c.Count)).toStdString(), "0") << c.Name;
  }
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM r29_src")).toStdString(), "0");
}

// A script window that shares the tree's connection may have run USE on it: what the tree drops,
// renames or empties is still the chosen database's object, and the same-named table of the
// database the script chose keeps its rows.
class MyStatementsAfterUseOnServer : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP DATABASE IF EXISTS r35_other; CREATE DATABASE r35_other;"
        "CREATE TABLE r35_other.r35_t (k INT, c INT); INSERT INTO r35_other.r35_t VALUES (7, 8);"
        "CREATE TRIGGER r35_other.r35_trg BEFORE INSERT ON r35_other.r35_t FOR EACH ROW SET NEW.k = NEW.k;"
        "DROP TABLE IF EXISTS r35_t, r35_moved;"
        "CREATE TABLE r35_t (k INT, c INT); INSERT INTO r35_t VALUES (1, 2);"
        "CREATE TRIGGER r35_trg BEFORE INSERT ON r35_t FOR EACH ROW SET NEW.k = NEW.k;");
  }
  QString TearDownSQL() override {
    return QStringLiteral("DROP DATABASE IF EXISTS r35_other; DROP TABLE IF EXISTS r35_t, r35_moved;");
  }
  // The other database's r35_t as "rows/columns/triggers"; "gone" when the table is.
  QString Other() {
    try {
      return Value(QStringLiteral(
          "SELECT CONCAT((SELECT COUNT(*) FROM r35_other.r35_t), '/',"
          " (SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = 'r35_other' AND"
          "  table_name = 'r35_t'), '/',"
          " (SELECT COUNT(*) FROM information_schema.triggers WHERE trigger_schema = 'r35_other'))"));
    } catch (...) {
      return QStringLiteral("gone");
    }
  }
  // The query with %1 the test database as a string literal and %2 as an identifier: the session
  // may be in another database.
  QString Here(const QString& sql) {
    const QString name = MySQLTestDatabase();
    return Value(QString(sql)
                     .replace(QStringLiteral("%1"), u'\'' + name + u'\'')
                     .replace(QStringLiteral("%2"), u'`' + name + u'`'));
  }
};

TEST_F(MyStatementsAfterUseOnServer, ReachOnlyTheChosenDatabase) {
  const QString rows = QStringLiteral(
      "SELECT COUNT(*) FROM information_schema.tables t WHERE table_schema = %1 AND table_name = 'r35_t' "
      "AND EXISTS (SELECT 1 FROM %2.r35_t)");
  const struct {
    const char* What;
    std::function<void(TMyTable*)> Run;
    QString Check;  // on the test database
    const char* Expected;
  } cases[] = {
      {"drop", [](TMyTable* t) { EXPECT_TRUE(t->DropAndFree(false)); },
       QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = %1 AND "
                      "table_name = 'r35_t'"),
       "0"},
      {"delete all", [](TMyTable* t) { t->EmptyTable(false); }, rows, "0"},
      {"truncate", [](TMyTable* t) { t->EmptyTable(true); }, rows, "0"},
      {"rename",
       [](TMyTable* t) {
         t->SetObjectName(QStringLiteral("r35_moved"));
         t->SaveChanges(true);
       },
       QStringLiteral(
           "SELECT GROUP_CONCAT(table_name) FROM information_schema.tables WHERE table_schema = %1 "
           "AND table_name IN ('r35_t', 'r35_moved')"),
       "r35_moved"},
      {"drop column",
       [](TMyTable* t) {
         t->GetFields()->FindObject(QStringLiteral("c"))->MarkDeleted(0);
         t->SaveChanges(true);
       },
       QStringLiteral(
           "SELECT GROUP_CONCAT(column_name) FROM information_schema.columns WHERE table_schema = %1 "
           "AND table_name = 'r35_t'"),
       "k"},
      {"drop trigger",
       [](TMyTable* t) {
         EXPECT_TRUE(t->GetTriggers()->FindObject(QStringLiteral("r35_trg"))->DropAndFree(false));
       },
       QStringLiteral("SELECT COUNT(*) FROM information_schema.triggers WHERE trigger_schema = %1"), "0"},
  };
  for (const auto& c : cases) {
    Exec(TearDownSQL() + SetUpSQL());
    TMyTable* table = LoadTable(QStringLiteral("r35_t"));
    ASSERT_NE(table, nullptr) << c.What;
    // What a script window on the shared connection runs.
    Database->GetHost()->GetConnection()->ExecSQL(QStringLiteral("USE r35_other"));
    EXPECT_NO_THROW(c.Run(table)) << c.What;
    Database->GetHost()->GetConnection()->ExecSQL(QStringLiteral("USE ") + MySQLTestDatabase());
    EXPECT_EQ(Here(c.Check).toStdString(), c.Expected) << c.What;
    EXPECT_EQ(Other().toStdString(), "1/2/1") << c.What;
  }
}

}  // namespace
