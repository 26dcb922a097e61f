// The CREATE scripts the MySQL module writes for tables, indexes, views and triggers loaded from
// the loopback MariaDB server read back, through the metadata text parser, into the objects they
// came from.

#include "MetaRoundTrip.h"
#include "MyIndexes.h"
#include "MyMetaSupport.h"
#include "MyServerFixture.h"
#include "MyTriggers.h"
#include "MyViews.h"

namespace {

// One dialect goes to both the Describe calls and ExpectRoundTrip, so a description and the text
// it is compared with follow the same rules.
constexpr TMetaDialect Dialect = TMetaDialect::MySQL;

// Builds a small schema under my7 names on the server, loads it through the metadata lists, and
// compares each object's description with what TMySQLStatementParser reads from its script. The
// names and values are picked to strain quoting: a space, capitals, double quotes inside a trigger
// name, a quote inside a default.
class MyMetaTextRoundTrip : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    // The child table stands before my7_parent in the DROP because a table that a foreign key
    // references cannot go first. The first trigger has a single statement and ends at a plain
    // semicolon, though its string holds one too. The BEGIN bodies contain semicolons of their
    // own, so the batch switches to // for them and back afterwards. my7_bi2 FOLLOWS the first
    // trigger, which must therefore exist by then.
    return QStringLiteral(
        "DROP VIEW IF EXISTS my7_view; DROP TABLE IF EXISTS `My7 Items`, my7_parent;"
        "CREATE TABLE my7_parent (id int NOT NULL AUTO_INCREMENT PRIMARY KEY, code varchar(20) NOT NULL,"
        "  UNIQUE KEY uq_code (code)) ENGINE=InnoDB;"
        "CREATE TABLE `My7 Items` (`Id` bigint NOT NULL, note varchar(40) DEFAULT 'it''s',"
        "  amount decimal(12,2) NOT NULL DEFAULT 0, at datetime DEFAULT NULL, p int,"
        "  PRIMARY KEY (`Id`), KEY ix_note (note(10), amount DESC),"
        "  CONSTRAINT fk_p FOREIGN KEY (p) REFERENCES my7_parent (id) ON DELETE CASCADE,"
        "  CONSTRAINT ck_amount CHECK (amount >= 0)) ENGINE=InnoDB;"
        "CREATE VIEW my7_view AS SELECT `Id`, note FROM `My7 Items` WHERE amount > 0;"
        "CREATE TRIGGER `My7 \"bi\"` BEFORE INSERT ON `My7 Items` FOR EACH ROW SET NEW.note = 'a|;';\n"
        "DELIMITER //\n"
        "CREATE TRIGGER my7_bi2 BEFORE INSERT ON `My7 Items` FOR EACH ROW FOLLOWS `My7 \"bi\"`\nBEGIN\n"
        "  IF NEW.amount < 0 THEN SET NEW.amount = 0; END IF;\nEND//\n"
        "CREATE TRIGGER my7_au AFTER UPDATE ON `My7 Items` FOR EACH ROW\nBEGIN\n  SET @my7 = OLD.p;\nEND//\n"
        "DELIMITER ;\n");
  }
  QString TearDownSQL() override {
    // Triggers, indexes and constraints go with their tables, so naming the view and the two
    // tables is enough.
    return QStringLiteral("DROP VIEW IF EXISTS my7_view; DROP TABLE IF EXISTS `My7 Items`, my7_parent;");
  }
  // The cast is unchecked: it relies on the default namespace of this database being a
  // TMyNameSpace.
  TMyNameSpace* NameSpace() { return static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace()); }
};

TEST_F(MyMetaTextRoundTrip, TablesIndexesViewsAndTriggers) {
  TMetaObjectList* tables = NameSpace()->GetTables();
  tables->Refresh(rfRows, TMetadataFilter());
  for (const char* name : {"my7_parent", "My7 Items"}) {
    SCOPED_TRACE(name);
    auto* table = dynamic_cast<TMyTable*>(tables->FindObject(QString::fromUtf8(name)));
    // Fails for a table that is missing from the list as well as for one of another class, since
    // the dynamic_cast gives null in both cases.
    ASSERT_NE(table, nullptr);
    // The description is taken from the object as it stands, so its details have to be loaded
    // first.
    table->RefreshFully();
    TMetaTableDefinition described = roundtrip::DescribeTable(table, Dialect);
    roundtrip::ExpectRoundTrip<TMySQLStatementParser>(table, described, Dialect);
    TMetaObjectList* indexes = table->GetIndexes();
    for (int i = 0; i < indexes->GetCount(); ++i) {
      auto* index = static_cast<TMetaIndex*>(indexes->GetItem(i));
      // An index that is a constraint is passed over; the rest are compared as objects with a
      // script of their own.
      if (index->IsConstraint()) continue;
      SCOPED_TRACE(index->GetName().toStdString());
      roundtrip::ExpectRoundTrip<TMySQLStatementParser>(index, roundtrip::DescribeIndex(index, Dialect),
                                                        Dialect);
    }
    TMetaObjectList* triggers = table->GetTriggers();
    // A null trigger list just skips the loop here; for My7 Items the checks after the loop rule
    // that out.
    for (int i = 0; triggers && i < triggers->GetCount(); ++i) {
      auto* trigger = dynamic_cast<TMyTrigger*>(triggers->GetItem(i));
      ASSERT_NE(trigger, nullptr);
      SCOPED_TRACE(trigger->GetName().toStdString());
      TMetaTriggerDefinition described = roundtrip::DescribeTrigger(trigger, Dialect);
      // Every MySQL trigger is a row trigger.
      described.ForEachRow = true;
      roundtrip::ExpectRoundTrip<TMySQLStatementParser>(trigger, described, Dialect);
    }
  }
  auto* items = dynamic_cast<TMyTable*>(tables->FindObject(QStringLiteral("My7 Items")));
  ASSERT_NE(items, nullptr);
  ASSERT_NE(items->GetTriggers(), nullptr);
  // Two BEFORE INSERT triggers and one AFTER UPDATE. Without this count, a trigger list that came
  // back empty would let the loop above pass without comparing anything.
  EXPECT_EQ(items->GetTriggers()->GetCount(), 3);
  TMetaObjectList* views = NameSpace()->GetViews();
  views->Refresh(rfRows, TMetadataFilter());
  auto* view = dynamic_cast<TMyView*>(views->FindObject(QStringLiteral("my7_view")));
  ASSERT_NE(view, nullptr);
  view->RefreshFully();
  roundtrip::ExpectRoundTrip<TMySQLStatementParser>(view, roundtrip::DescribeView(view, Dialect), Dialect);
}

}  // namespace
