// The CREATE scripts of SQL Anywhere tables, views, materialized views and dbspaces against their
// expected texts (tests/fixtures/asa/create_*.sql), with names that need quotes (blanks, mixed case,
// a quote); each script splits at its GO lines into statements the SQL Anywhere classifier reads as
// the object's kind.

#include "ASAFixture.h"
#include "ASAGrammar.h"
#include "QStringPrinter.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A file that does not open fails the test through EXPECT_TRUE, yet the function goes on and
// returns an empty text, so the comparison with the script fails too. The file is not opened in
// text mode, so its line ends are taken as stored; the tests turn a script's \r\n into \n before
// they compare.
QString Expected(const QString& name) {
  QFile file(QStringLiteral(TEST_FIXTURES_DIR "/asa/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(file.readAll());
}

class ASAScriptsTest : public ASAFixture {
 public:
  // The database has to exist before the owner is made, since OBrien is created under Database.
  void SetUp() override {
    ASAFixture::SetUp();
    MakeDatabase();
    OBrien = Make<TASANameSpace>(Database.get(), QStringLiteral("O'Brien"));
  }
  TASANameSpace* OBrien = nullptr;
};

}  // namespace

TEST_F(ASAScriptsTest, TableInItsDbspaceWithAComposedKey) {
  auto* table = Make<TASATable>(OBrien, QStringLiteral("Order Lines"), false);
  table->CreateChildLists();
  // A key column is NOT NULL as well. The field is returned so that a call can set one more
  // property, as Note does with SetCompressed.
  const auto column = [table](const char* name, const char* type, int size, bool key) {
    auto* field = dynamic_cast<TASAField*>(table->GetFields()->AddNew());
    field->SetObjectName(QString::fromLatin1(name));
    field->SetDataTypeName(QString::fromLatin1(type));
    field->SetSize(size);
    field->SetNotNull(key);
    field->SetPrimaryKey(key);
    return field;
  };
  column("Order ID", "INTEGER", 0, true);
  column("Line No", "SMALLINT", 0, true);
  column("Note", "VARCHAR", 100, false)->SetCompressed(true);
  table->SetDbspace("data2");
  table->SetEncrypted(true);
  QString text;
  table->GetDefinition(text);
  // replace() changes the string it is called on, so a copy is converted and text keeps its \r\n
  // for Classified().
  EXPECT_EQ(QString(text).replace("\r\n", "\n"), Expected("create_table_order_lines.sql"));
  EXPECT_EQ(Classified(text), QStringList{"CREATE " + QString::number(satTable) + " O'Brien.Order Lines"});
}

TEST_F(ASAScriptsTest, DisabledViewAndMaterializedView) {
  auto* view = Make<TASAView>(OBrien, QStringLiteral("Old Lines"), false);
  view->SetQueryText("SELECT \"Order ID\" FROM \"O'Brien\".\"Order Lines\"");
  view->SetEnabled(false);
  QString text;
  view->GetDefinition(text);
  EXPECT_EQ(QString(text).replace("\r\n", "\n"), Expected("create_view_old_lines.sql"));
  // Disabling the view takes a second statement, so the script holds an ALTER after the CREATE.
  EXPECT_EQ(Classified(text), (QStringList{"CREATE " + QString::number(satView) + " O'Brien.Old Lines",
                                           "ALTER " + QString::number(satView) + " O'Brien.Old Lines"}));

  auto* mview = Make<TASAMView>(OBrien, QStringLiteral("Line Totals"), false);
  mview->SetQueryText(
      "SELECT \"Order ID\", COUNT(*) AS lines FROM \"O'Brien\".\"Order Lines\" GROUP BY \"Order ID\"");
  mview->SetUseInOptimization(false);
  // text still holds the view's script here; the exact comparisons below pass only if
  // GetDefinition replaces it rather than appending.
  mview->GetDefinition(text);
  EXPECT_EQ(QString(text).replace("\r\n", "\n"), Expected("create_mview_line_totals.sql"));
  const QString type = QString::number(satASAMaterializedView), name = "O'Brien.Line Totals";
  EXPECT_EQ(Classified(text), (QStringList{"CREATE " + type + " " + name, "ALTER " + type + " " + name,
                                           "REFRESH " + type + " " + name}));
}

TEST_F(ASAScriptsTest, Dbspace) {
  auto* dbspace = Make<TASATablespace>(Database.get(), QStringLiteral("Data 2"), false);
  dbspace->SetFileName("C:\\data\\o'brien data2.db");
  QString text;
  dbspace->GetDefinition(text);
  // The file name becomes a string literal with backslashes and quotes doubled: C:\data\o'brien is
  // written as C:\\data\\o''brien, and the C++ literal doubles each backslash once more.
  EXPECT_EQ(text, "CREATE DBSPACE \"Data 2\" AS 'C:\\\\data\\\\o''brien data2.db'\r\nGO");
  EXPECT_EQ(Classified(text), QStringList{"CREATE " + QString::number(satASADbspace) + " Data 2"});
}
