// The CREATE scripts the SQLite module writes for tables, indexes, views and triggers loaded from a
// real file read back, through the metadata text parser, into the objects they came from.

#include "MetaRoundTrip.h"
#include "SQLiteTestSupport.h"
#include "SlDDLRoutines.h"

namespace {

// Loads each object from the file, describes it as a definition, and passes both to
// roundtrip::ExpectRoundTrip with the SQLite parser. The shared Describe functions supply the
// base, and the two helpers here correct it where SQLite objects hold their data differently.
// Objects are fully refreshed before they are described, because the descriptions read loaded
// properties. Indexes and triggers are reached through their table, so they are checked inside the
// table loop.
class SlMetaTextRoundTripTest : public SlDatabaseFixture {
 protected:
  static constexpr TMetaDialect Dialect = TMetaDialect::SQLite;

  // SQLite keeps a key's constraint name apart from the name of the index it made for the key.
  static TMetaTableDefinition DescribeTable(TSlTable* table) {
    TMetaTableDefinition d = roundtrip::DescribeTable(table, Dialect);
    TMetaObjectList* indexes = table->GetIndexes();
    for (int i = 0; i < indexes->GetCount(); ++i) {
      auto* index = static_cast<TSlIndex*>(indexes->GetItem(i));
      // A key listed under its index's name gets the constraint name instead. SQLite calls the
      // index behind pk_t sqlite_autoindex_Order Items_1, while the CREATE text says pk_t. Foreign
      // keys are passed over because SQLite makes no index for them.
      for (TMetaConstraintDefinition& k : d.Constraints)
        if (k.Kind != TMetaConstraintKind::ForeignKey && k.Name == index->GetName())
          k.Name = index->GetConstraintName();
    }
    return d;
  }

  // The timing, event and columns of a SQLite trigger are its own properties.
  static TMetaTriggerDefinition DescribeTrigger(TSlTrigger* trigger) {
    TMetaTriggerDefinition d = roundtrip::DescribeTrigger(trigger, Dialect);
    d.Timing = trigger->GetTimingText();
    // Cutting at the first space turns UPDATE OF into UPDATE and leaves a single word such as
    // DELETE unchanged.
    d.Events = QStringList{SQLiteTriggerEvents().value(trigger->Event).section(u' ', 0, 0)};  // "UPDATE OF"
    // The text "a, b" gives two names. Skipping empty parts makes a trigger without columns yield
    // an empty list, not one empty name.
    d.UpdateColumns = trigger->UpdateColumns.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    d.ForEachRow = !trigger->ForEachStatement;
    d.When = CanonicalSQLText(trigger->WhenCondition, Dialect);
    return d;
  }
};

TEST_F(SlMetaTextRoundTripTest, TablesIndexesViewsAndTriggers) {
  // Gathers forms that are easily lost in writing or reading back: a table name with a space, a
  // negative default, a default in parentheses, a doubled quote, a column without a type and an
  // index on an expression.
  Open(
      "CREATE TABLE parent (id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE);\n"
      "CREATE TABLE \"Order Items\" (\n"
      "  a INTEGER NOT NULL, b INTEGER DEFAULT -1,\n"
      "  amount NUMERIC(10,2) CHECK (amount > 0),\n"
      "  created DATETIME DEFAULT (datetime('now')),\n"
      "  pid INTEGER REFERENCES parent (id) ON DELETE CASCADE,\n"
      "  note VARCHAR(20) DEFAULT 'it''s',\n"
      "  CONSTRAINT pk_t PRIMARY KEY (a, b),\n"
      "  CONSTRAINT c1 CHECK ((b < 10)));\n"
      "CREATE TABLE auto (x INTEGER PRIMARY KEY AUTOINCREMENT, y);\n"
      "CREATE INDEX t_lower ON \"Order Items\" (lower(note));\n"
      "CREATE UNIQUE INDEX t_code ON \"Order Items\" (note DESC, a);\n"
      "CREATE TRIGGER t_upd AFTER UPDATE OF a, b ON \"Order Items\" WHEN new.a > 0 BEGIN UPDATE parent SET "
      "code = 'x' WHERE id = new.a; END;\n"
      "CREATE TRIGGER t_del BEFORE DELETE ON parent BEGIN SELECT RAISE(ABORT, 'no'); END;\n"
      "CREATE VIEW v AS SELECT a, b FROM \"Order Items\" WHERE a > 1;\n",
      TSlConnectionOptions::fkmDisabled);
  for (const char* name : {"parent", "Order Items", "auto"}) {
    SCOPED_TRACE(name);
    TSlTable* table = Table(name);
    ASSERT_NE(table, nullptr);
    table->RefreshFully();
    roundtrip::ExpectRoundTrip<TSQLiteStatementParser>(table, DescribeTable(table), Dialect);
    TMetaObjectList* indexes = table->GetIndexes();
    for (int i = 0; i < indexes->GetCount(); ++i) {
      auto* index = static_cast<TMetaIndex*>(indexes->GetItem(i));
      // SQLite keeps no CREATE INDEX text for the index behind a key; the key is part of its
      // table's script.
      if (index->IsConstraint() || index->IsSystem()) continue;
      SCOPED_TRACE(index->GetName().toStdString());
      roundtrip::ExpectRoundTrip<TSQLiteStatementParser>(index, roundtrip::DescribeIndex(index, Dialect),
                                                         Dialect);
    }
    TMetaObjectList* triggers = table->GetTriggers();
    // A null trigger list counts as empty.
    for (int i = 0; triggers && i < triggers->GetCount(); ++i) {
      auto* trigger = static_cast<TSlTrigger*>(triggers->GetItem(i));
      SCOPED_TRACE(trigger->GetName().toStdString());
      roundtrip::ExpectRoundTrip<TSQLiteStatementParser>(trigger, DescribeTrigger(trigger), Dialect);
    }
  }
  TSlView* view = View("v");
  ASSERT_NE(view, nullptr);
  view->RefreshFully();
  // The shared description serves for views unchanged, as it does for indexes.
  roundtrip::ExpectRoundTrip<TSQLiteStatementParser>(view, roundtrip::DescribeView(view, Dialect), Dialect);
}

}  // namespace
