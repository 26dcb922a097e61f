// The CREATE scripts the PostgreSQL module writes for tables, indexes, views and triggers loaded
// from the loopback test server read back, through the metadata text parser, into the objects
// they came from.

#include "MetaRoundTrip.h"
#include "PgIndexes.h"
#include "PgObjects.h"
#include "PgScratchSchema.h"
#include "PgTables.h"
#include "PgTriggers.h"
#include "PgViews.h"

namespace {

// Each object in the fixture schema is loaded from the server as metadata, turned into a plain
// description, and passed with that description to ExpectRoundTrip, which works with the
// PostgreSQL statement parser. SetUp connects, runs the script and fills the schema's child lists;
// the test then loads each table or view more deeply before touching its indexes or triggers.
// Trigger descriptions need PostgreSQL details, so the fixture's DescribeTrigger completes the
// shared one. SQL fragments on the trigger side are canonicalized under the same Dialect, so
// layout differences do not count.
constexpr TMetaDialect Dialect = TMetaDialect::PostgreSQL;

// Mixed-case names with spaces force quoted identifiers, and it''s in a default and in trigger
// arguments forces doubled quotes. Keep exactly one trigger on each table and on the view, because
// the test checks for a count of 1.
const char* const FixtureScript =
    "CREATE SCHEMA pg5_rt;"
    "CREATE TABLE pg5_rt.parent (id integer PRIMARY KEY, code varchar(20) NOT NULL UNIQUE,"
    "  CONSTRAINT ck_code CHECK (length(code) > 1));"
    "CREATE TABLE pg5_rt.\"Order Items\" (\"Id\" bigint NOT NULL, note text DEFAULT 'it''s',"
    "  amount numeric(12,2) DEFAULT 0 NOT NULL, at timestamp(3) without time zone DEFAULT now(),"
    "  tags text[], p integer,"
    "  CONSTRAINT \"Pk Items\" PRIMARY KEY (\"Id\"));"
    "CREATE INDEX ix_note ON pg5_rt.\"Order Items\" (note DESC, amount);"
    "CREATE UNIQUE INDEX ix_lower ON pg5_rt.parent (lower(code));"
    "CREATE VIEW pg5_rt.\"Open Items\" AS SELECT \"Id\", note FROM pg5_rt.\"Order Items\" WHERE amount > 0;"
    "CREATE FUNCTION pg5_rt.touch() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NEW; END$$;"
    "CREATE TRIGGER \"On Change\" BEFORE INSERT OR UPDATE ON pg5_rt.\"Order Items\""
    "  FOR EACH ROW WHEN (new.amount > 0) EXECUTE PROCEDURE pg5_rt.touch('x', 'it''s');"
    "CREATE TRIGGER on_delete AFTER DELETE ON pg5_rt.parent FOR EACH STATEMENT EXECUTE PROCEDURE "
    "pg5_rt.touch();"
    "CREATE TRIGGER \"Del Items\" INSTEAD OF DELETE ON pg5_rt.\"Open Items\" FOR EACH ROW"
    "  EXECUTE PROCEDURE pg5_rt.touch('x', 'it''s');";

class PgMetaTextRoundTrip : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(QStringLiteral("pg5_rt"), QString::fromLatin1(FixtureScript));
    // PostgreSQL gives user objects OIDs from 16384 up, so 16383 is the highest OID treated as a
    // system one. Set it before the refresh, whose queries may filter on it.
    Database->SetLastSystemOID(16383);
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  }

  // The trigger's function call stands in its CREATE TRIGGER, the function's body does not.
  static TMetaTriggerDefinition DescribeTrigger(TPgTrigger* trigger) {
    // The shared description supplies the common parts; Body, When and ForEachRow are then
    // overwritten with what CREATE TRIGGER itself says.
    TMetaTriggerDefinition d = roundtrip::DescribeTrigger(trigger, Dialect);
    QStringList arguments;
    // Arguments are held without quotes, so each is made a literal again: it's becomes 'it''s'.
    for (const QString& argument : trigger->GetArguments())
      arguments << u'\'' + QString(argument).replace(u'\'', QStringLiteral("''")) + u'\'';
    // The two-argument form of arg fills both places in one pass, so a percent sign inside an
    // argument is not taken for a placeholder.
    d.Body = CanonicalSQLText(
        QStringLiteral("EXECUTE PROCEDURE %1(%2)").arg(trigger->GetFunctionName(), arguments.join(u',')),
        Dialect);
    d.When = CanonicalSQLText(trigger->GetWhenCondition(), Dialect);
    // A statement-level trigger such as on_delete gives false here.
    d.ForEachRow = TMetaTrigger::GetScopeKeyword(trigger->GetScope()) == QLatin1String("ROW");
    return d;
  }
};

TEST_F(PgMetaTextRoundTrip, TablesIndexesViewsAndTriggers) {
  for (const char* name : {"parent", "Order Items"}) {
    SCOPED_TRACE(name);
    // A missing child and one of another class both give null, which the assertion below stops
    // before it is used.
    auto* table =
        dynamic_cast<TPgTable*>(Schema->FindMetaChild(QString::fromUtf8(name), TMetaTable::ClassRef()));
    ASSERT_NE(table, nullptr);
    table->RefreshFully();
    roundtrip::ExpectRoundTrip<TPgSQLStatementParser>(table, roundtrip::DescribeTable(table, Dialect),
                                                      Dialect);
    TMetaObjectList* indexes = table->GetIndexes();
    for (int i = 0; i < indexes->GetCount(); ++i) {
      auto* index = static_cast<TMetaIndex*>(indexes->GetItem(i));
      // Indexes behind PRIMARY KEY and UNIQUE belong to their constraint and have no CREATE INDEX
      // of their own; ix_note and ix_lower remain.
      if (index->IsConstraint()) continue;
      SCOPED_TRACE(index->GetName().toStdString());
      roundtrip::ExpectRoundTrip<TPgSQLStatementParser>(index, roundtrip::DescribeIndex(index, Dialect),
                                                        Dialect);
    }
    TMetaObjectList* triggers = table->GetTriggers();
    ASSERT_NE(triggers, nullptr);
    EXPECT_EQ(triggers->GetCount(), 1);
    for (int i = 0; i < triggers->GetCount(); ++i) {
      auto* trigger = dynamic_cast<TPgTrigger*>(triggers->GetItem(i));
      ASSERT_NE(trigger, nullptr) << "a table's trigger is the PostgreSQL trigger";
      SCOPED_TRACE(trigger->GetName().toStdString());
      roundtrip::ExpectRoundTrip<TPgSQLStatementParser>(trigger, DescribeTrigger(trigger), Dialect);
    }
  }
  auto* view =
      dynamic_cast<TPgView*>(Schema->FindMetaChild(QStringLiteral("Open Items"), TMetaView::ClassRef()));
  ASSERT_NE(view, nullptr);
  view->CreateChildLists();
  // The schema's refresh does not stand in for this one: the view's own lists are created and
  // filled here, before its triggers are read.
  view->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  roundtrip::ExpectRoundTrip<TPgSQLStatementParser>(view, roundtrip::DescribeView(view, Dialect), Dialect);
  // And the view's trigger.
  ASSERT_NE(view->GetTriggers(), nullptr);
  ASSERT_EQ(view->GetTriggers()->GetCount(), 1);
  auto* trigger = dynamic_cast<TPgTrigger*>(view->GetTriggers()->GetItem(0));
  ASSERT_NE(trigger, nullptr);
  roundtrip::ExpectRoundTrip<TPgSQLStatementParser>(trigger, DescribeTrigger(trigger), Dialect);
}

}  // namespace
