// The SQL Anywhere catalog queries: the table list of a whole database exactly as the module is
// meant to write it, names compared as literals with their quotes doubled, one object's
// refresh without ORDER BY, the system filter switched by the database's setting, the key flag of
// columns, the privilege and module-kind queries, and every query against its expected text
// (tests/fixtures/asa/queries.sql). Every expected query parses with the common SQL grammar but
// the fixed list below, each with the construct that stops it.

#include "ASAFixture.h"
#include "ASAQueryManager.h"
#include "CommonGrammarCheck.h"
#include "QStringPrinter.h"

#include "MetaConstraints.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "MetaProcedures.h"
#include "MetaSequences.h"
#include "MetaTrigger.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace {

// The query builders are methods of the class reference, not of an instance, so the tests need no
// query manager object. The cast is unchecked: it holds because ClassRef() is that of
// TASAQueryManager itself.
const TASAQueryManager::TClassMethods* QM() {
  return static_cast<const TASAQueryManager::TClassMethods*>(TASAQueryManager::ClassRef().Get());
}

// Runs the generic list builder and returns the text it wrote. The context decides the scope: the
// database lists everything of the class, a schema or table lists what it holds, and an object of
// the listed class selects that object alone.
QString ListQuery(TVGObjectClass itemClass, TMetaObject* context, TMetaDatabase* database, int flags = 0,
                  TMetadataFilter filter = TMetadataFilter()) {
  // The text starts out filled so that a builder which leaves it alone, or appends to it, gives a
  // result no expected text can equal.
  QString text = QStringLiteral("stale");
  QM()->BuildObjectListQuery(itemClass, context, database, {}, flags, filter, text);
  return text;
}

// The expected texts: "-- name" lines, each followed by the query on one line.
std::map<QString, QString> ExpectedQueries() {
  QFile file(QStringLiteral(TEST_FIXTURES_DIR "/asa/queries.sql"));
  // EXPECT and not ASSERT, because a function that returns a value cannot use gtest's fatal
  // checks. If the file does not open, the map stays empty and each rendered query is then
  // reported as having no expected text.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  std::map<QString, QString> queries;
  QString name;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    if (line.startsWith(QLatin1String("-- "))) {
      // The name is the rest of the line after the three characters "-- ". It is the key the test
      // looks up, so it has to equal the name in the rendered list letter for letter, as in "views
      // of a schema, full".
      name = line.mid(3).trimmed();
    } else if (!line.trimmed().isEmpty() && !name.isEmpty()) {
      // A query must stay on one line: once it is taken the pending name is cleared, and further
      // lines are passed over until the next heading. Trimming also removes the carriage return
      // that splitting at the line feed leaves in a file with CRLF ends. A name that occurs twice
      // keeps its last text.
      queries[name] = line.trimmed();
      name.clear();
    }
  }
  return queries;
}

// The object pointers are null until Build has run, so each test calls it before it asks for a
// query. The objects exist in memory only: the builders need their names, parents and numbers, not
// a server.
class ASAQueryTest : public ASAFixture {
 public:
  // Schemas DBA and O'Brien, DBA.items with its column id, DBA.v_items, DBA.mv_totals, the
  // procedure DBA.restock and its parameter qty, the index items_pk and its column.
  void Build(int version = 12000100) {
    MakeDatabase(version);
    Dba = Make<TASANameSpace>(Database.get(), QStringLiteral("DBA"));
    OBrien = Make<TASANameSpace>(Database.get(), QStringLiteral("O'Brien"));
    Items = Make<TASATable>(Dba, QStringLiteral("items"));
    Items->CreateChildLists();
    Id = Make<TASAField>(Items, QStringLiteral("id"));
    View = Make<TASAView>(Dba, QStringLiteral("v_items"));
    View->CreateChildLists();
    MView = Make<TASAMView>(Dba, QStringLiteral("mv_totals"));
    Restock = Make<TMetaProcedure>(Dba, QStringLiteral("restock"));
    Qty = Make<TMetaParameter>(Restock, QStringLiteral("qty"));
    Index = Make<TMetaIndex>(Items, QStringLiteral("items_pk"));
    IndexColumn = Make<TMetaIndexPart>(Index, QStringLiteral("id"));
    ForeignKey = Make<TMetaForeignKey>(Items, QStringLiteral("fk_orders"));
    User = Make<TMetaUser>(Database.get(), QStringLiteral("reader"));
    // The membership and authority queries further down are asked with this same number, so their
    // expected texts and that of the user's privileges speak of one user.
    User->SetOID(2102);
  }
  TASANameSpace* Dba = nullptr;
  TASANameSpace* OBrien = nullptr;
  TASATable* Items = nullptr;
  TASAField* Id = nullptr;
  TASAView* View = nullptr;
  TASAMView* MView = nullptr;
  TMetaProcedure* Restock = nullptr;
  TMetaParameter* Qty = nullptr;
  TMetaIndex* Index = nullptr;
  TMetaIndexPart* IndexColumn = nullptr;
  TMetaForeignKey* ForeignKey = nullptr;
  TMetaUser* User = nullptr;
};

}  // namespace

// The table list of a whole database with system objects hidden and an empty filter, exactly as
// the module is meant to write it.
TEST_F(ASAQueryTest, WholeDatabaseTableListIsItsGoldenText) {
  Build();
  // The comparison is exact to the blank. Remarks are joined with LEFT OUTER JOIN so that a table
  // without a comment stays in the list, and the system conditions appear twice: as the CASE that
  // yields the flag and again in WHERE. The order is by schema and then name, since names repeat
  // between schemas.
  EXPECT_EQ(
      ListQuery(TASATable::ClassRef(), Database.get(), Database.get()),
      "SELECT TBL.object_id AS oid, USR.object_id AS contoid, TBL.table_name AS name, USR.user_name AS "
      "contname, "
      "USR.user_name AS owner, CMT.remarks AS description, (CASE WHEN (TBL.creator = 0) THEN 1 WHEN "
      "(TBL.creator = 3) THEN 1 WHEN (TBL.creator = 4) THEN 1 WHEN (USR.user_name LIKE 'SYS_%') THEN 1 ELSE "
      "0 "
      "END) AS is_system_object, TBL.share_type AS share_type, TBL.commit_action AS commit_action, "
      "TBL.\"encrypted\" AS \"encrypted\", TBS.dbspace_name AS dbspace_name FROM SYS.SYSTAB TBL LEFT OUTER "
      "JOIN "
      "SYS.SYSREMARK CMT ON (TBL.object_id = CMT.object_id) INNER JOIN SYS.SYSUSER USR ON (USR.user_id = "
      "TBL.creator) INNER JOIN SYS.SYSFILE TBS ON (TBL.file_id = TBS.file_id) LEFT OUTER JOIN "
      "SYS.SYSPROXYTAB "
      "PRXTAB ON (PRXTAB.table_object_id = TBL.object_id) WHERE (TBL.creator <> 0) AND (TBL.creator <> 3) "
      "AND "
      "(TBL.creator <> 4) AND (USR.user_name NOT LIKE 'SYS_%') AND (TBL.table_type = 1) AND (TBL.server_type "
      "= "
      "1) ORDER BY contname, name");
}

// Names reach the text as literals with their quotes doubled; one object's refresh compares its
// names and has no ORDER BY; showing system objects drops the creator and SYS_ conditions only.
TEST_F(ASAQueryTest, ContextsNamesAndTheSystemFilter) {
  Build();
  const QString schemaList = ListQuery(TASATable::ClassRef(), OBrien, Database.get());
  EXPECT_TRUE(schemaList.contains("(USR.user_name = 'O''Brien')")) << schemaList.toStdString();
  EXPECT_TRUE(schemaList.endsWith(" ORDER BY name")) << schemaList.toStdString();

  // The view itself is the context, so the text names it and its schema. Both names are needed:
  // another schema may hold a view of the same name.
  const QString oneView = ListQuery(TASAView::ClassRef(), View, Database.get());
  EXPECT_TRUE(
      oneView.endsWith("(TBL.table_name = 'v_items') AND (USR.user_name = 'DBA') AND "
                       "(TBL.table_type = 21)"))
      << oneView.toStdString();
  EXPECT_FALSE(oneView.contains("ORDER BY")) << oneView.toStdString();

  TMetadataFilter filter;
  filter.NameSpaces.push_back({QStringLiteral("O'Brien")});
  filter.Objects.push_back({QStringLiteral("Order Lines")});
  // Filter lists become IN conditions next to the database-wide ones. The quote in the schema name
  // is doubled inside the list just as in a plain comparison, and the blank in the table name
  // needs nothing beyond the quotes.
  const QString filtered = ListQuery(TASATable::ClassRef(), Database.get(), Database.get(), 0, filter);
  EXPECT_TRUE(filtered.contains("(USR.user_name IN ('O''Brien')) AND (TBL.table_name IN ('Order Lines'))"))
      << filtered.toStdString();

  // This comes last because the setting stays on the database: the lists above were built with
  // system objects hidden.
  Database->SetShowSysObjects(true);
  const QString all = ListQuery(TASATable::ClassRef(), Database.get(), Database.get());
  // The operator belongs to the searched text. The creator and the LIKE pattern still occur in the
  // CASE of the select list, so a search for the bare column name would fail on a correct query.
  EXPECT_FALSE(all.contains("TBL.creator <>")) << all.toStdString();
  EXPECT_FALSE(all.contains("NOT LIKE")) << all.toStdString();
  // With the system conditions gone, WHERE has to begin with the table type directly, without a
  // leftover AND.
  EXPECT_TRUE(all.contains("WHERE (TBL.table_type = 1) AND (TBL.server_type = 1)")) << all.toStdString();
}

// Every key column of a table asks its primary key (a composite key marks each of its columns);
// the columns of a view carry 'False' without a sub-select.
TEST_F(ASAQueryTest, KeyFlagOfColumns) {
  Build();
  const QString table = ListQuery(TASAField::ClassRef(), Items, Database.get(), 1);
  // The sub-select gives 'True' when the primary key's index has this column and no row otherwise.
  // No row means NULL, which ISNULL turns into 'False', so the flag is never NULL. All three
  // conditions on the index column are needed, because index and column numbers are looked up
  // within a table.
  EXPECT_TRUE(
      table.contains("ISNULL((SELECT 'True' FROM SYS.SYSCONSTRAINT CNS INNER JOIN SYS.SYSIDX IDX ON "
                     "(IDX.object_id = CNS.ref_object_id) INNER JOIN SYS.SYSIDXCOL ICL ON (ICL.table_id = "
                     "TBL.table_id) AND (ICL.column_id = CLN.column_id) AND (IDX.index_id = ICL.index_id) "
                     "WHERE (CNS.table_object_id = TBL.object_id) AND (CNS.constraint_type = 'P')), "
                     "'False') AS IS_PRIMARY_KEY"))
      << table.toStdString();
  const QString view = ListQuery(TASAField::ClassRef(), View, Database.get(), 1);
  // The comma before and the FROM after show that the constant is a complete, last item of the
  // select list.
  EXPECT_TRUE(view.contains(", 'False' AS IS_PRIMARY_KEY FROM")) << view.toStdString();
  EXPECT_FALSE(view.contains("SYSCONSTRAINT")) << view.toStdString();
}

// The module's own kinds and the privilege queries.
TEST_F(ASAQueryTest, EventsLoginMappingsAndPrivileges) {
  Build();
  QString text;
  // Any object of the database stands for the event refreshed; its name selects it.
  auto* event = Make<TASATablespace>(Database.get(), QStringLiteral("nightly"));
  QM()->GetEventsQuery(event, Database.get(), 0, text);
  EXPECT_TRUE(
      text.endsWith("WHERE (EVT.creator <> 0) AND (EVT.creator <> 3) AND (EVT.creator <> 4) AND "
                    "(EVT.event_name NOT LIKE 'SYS_%') AND (EVT.event_name = 'nightly')"))
      << text.toStdString();
  // With the database as context the same builder writes the list: no event name is compared, and
  // the ORDER BY appears.
  QM()->GetEventsQuery(Database.get(), Database.get(), 0, text);
  EXPECT_TRUE(text.endsWith(" ORDER BY EVT.event_name")) << text.toStdString();

  // Not connected, the user holds no DBA authority: no login-mapping query.
  text = QStringLiteral("stale");
  QM()->GetLoginMappingsQuery(Database.get(), Database.get(), 0, text);
  EXPECT_TRUE(text.isEmpty()) << text.toStdString();

  QM()->GetRemoteServersQuery(Database.get(), Database.get(), 0, text);
  EXPECT_TRUE(text.contains("(RMSRV.srvclass <> 'DIRECTORY')")) << text.toStdString();

  // The kind of the object passed shapes the select list: a view's grants lack the ALTER and
  // REFERENCES columns that the table's query below has.
  QM()->GetObjectGrantsQuery(View, text);
  EXPECT_FALSE(text.contains("alter_priv")) << text.toStdString();
  EXPECT_FALSE(text.contains("reference_priv")) << text.toStdString();
  QM()->GetObjectGrantsQuery(Items, text);
  EXPECT_TRUE(text.contains("TP.alterauth AS alter_priv, TP.referenceauth AS reference_priv"))
      << text.toStdString();
  // The text still holds the table's query here, so an empty result shows that the builder clears
  // it for a column.
  QM()->GetObjectGrantsQuery(Id, text);
  EXPECT_TRUE(text.isEmpty()) << text.toStdString();
}

// Adding a query takes two steps: an entry in the rendered list, and under the same name its text
// in the fixture file. The expected texts hold for the version passed to Build.
TEST_F(ASAQueryTest, EveryQueryAgainstItsExpectedText) {
  Build(12000100);
  auto* dbspace = Make<TASATablespace>(Database.get(), QStringLiteral("data2"));
  const auto list = [this](TVGObjectClass cls, TMetaObject* context, int flags = 0) {
    return ListQuery(cls, context, Database.get(), flags);
  };
  // Turns a builder that fills an out-parameter into an expression with a value, so that it can
  // stand in the list below beside the results of ListQuery.
  const auto call = [](auto f) {
    QString text;
    f(text);
    return text;
  };
  TMetaDatabase* db = Database.get();
  // The entries of a braced list are evaluated from first to last, and some set an object's number
  // on the way. Such an entry affects those after it, so moving entries can change their texts.
  const std::vector<std::pair<QString, QString>> rendered = {
      {"schemas", list(TASANameSpace::ClassRef(), db)},
      {"one schema", list(TASANameSpace::ClassRef(), OBrien)},
      {"tables of a schema", list(TASATable::ClassRef(), Dba)},
      {"one table", list(TASATable::ClassRef(), Items)},
      {"views of a schema, full", list(TASAView::ClassRef(), Dba, 1)},
      {"materialized views of a schema, full", list(TASAMView::ClassRef(), Dba, 1)},
      {"procedures of a schema, full", list(TMetaProcedure::ClassRef(), Dba, 1)},
      {"functions of a schema, full", list(TMetaFunction::ClassRef(), Dba, 1)},
      {"sequences of a schema", list(TMetaGenerator::ClassRef(), Dba)},
      {"domains, full", list(TMetaDomain::ClassRef(), db, 1)},
      {"columns of a table, full", list(TASAField::ClassRef(), Items, 1)},
      {"columns of a view", list(TASAField::ClassRef(), View)},
      {"one column", list(TASAField::ClassRef(), Id)},
      {"columns of a schema", list(TASAField::ClassRef(), Dba)},
      {"columns of the database", list(TASAField::ClassRef(), db)},
      {"indexes of a table", list(TMetaIndex::ClassRef(), Items)},
      {"index columns of an index", list(TMetaIndexPart::ClassRef(), Index)},
      {"index columns of the database", list(TMetaIndexPart::ClassRef(), db)},
      {"foreign keys of a table", list(TMetaForeignKey::ClassRef(), Items)},
      {"foreign-key columns of a key", list(TMetaForeignKeyPart::ClassRef(), ForeignKey)},
      {"checks of a table, full", list(TMetaCheck::ClassRef(), Items, 1)},
      {"triggers of a table, full", list(TMetaTrigger::ClassRef(), Items, 1)},
      {"parameters of a routine", list(TMetaParameter::ClassRef(), Restock)},
      {"one parameter", list(TMetaParameter::ClassRef(), Qty)},
      {"database row", call([&](QString& t) { QM()->GetDatabasesQuery(db, db, {}, 0, t); })},
      {"users", list(TMetaUser::ClassRef(), db)},
      {"dbspaces, full", list(TASATablespace::ClassRef(), db, 1)},
      {"one dbspace", list(TASATablespace::ClassRef(), dbspace)},
      {"options", call([&](QString& t) { QM()->GetVariablesQuery(db, db, {}, 0, t); })},
      {"events, full", call([&](QString& t) { QM()->GetEventsQuery(db, db, 1, t); })},
      {"user messages, full", call([&](QString& t) { QM()->GetUserMessagesQuery(db, db, 1, t); })},
      {"remote servers, full", call([&](QString& t) { QM()->GetRemoteServersQuery(db, db, 1, t); })},
      {"publications", call([&](QString& t) { QM()->GetPublicationsQuery(db, db, 0, t); })},
      {"schedules of an event, full",
       call([&](QString& t) { QM()->GetSchedulesQuery({}, "nightly", db, 1, t); })},
      {"one schedule", call([&](QString& t) { QM()->GetSchedulesQuery("hourly", "nightly", db, 0, t); })},
      {"remote logins of a server", call([&](QString& t) { QM()->GetRemoteLoginsQuery({}, "hq", db, t); })},
      {"foreign-key triggers of a table, full",
       call([&](QString& t) { QM()->GetForeignKeyTriggersQuery(Items, db, 1, t); })},
      {"remote tables of a schema, full",
       call([&](QString& t) { QM()->GetRemoteTablesQuery(OBrien, db, 1, t); })},
      {"result-set columns of a procedure",
       call([&](QString& t) { QM()->GetResultColumnsQuery(Restock, db, t); })},
      {"group memberships", call([&](QString& t) { QM()->GetMembershipsQuery(2102, t); })},
      {"authorities", call([&](QString& t) { QM()->GetAuthoritiesQuery(2102, t); })},
      {"grants on a table", call([&](QString& t) { QM()->GetObjectGrantsQuery(Items, t); })},
      {"grants on a routine", call([&](QString& t) {
         // The number is set before the query is built and stays on the routine for later entries.
         Restock->SetOID(7001);
         QM()->GetObjectGrantsQuery(Restock, t);
       })},
      {"privileges of a user", call([&](QString& t) { QM()->GetGranteePrivilegesQuery(User, t); })},
      {"dependents", call([&](QString& t) {
         // The entry "dependencies" after this one is built for the same table and already has
         // this number, while "grants on a table" above was rendered before it was set.
         Items->SetOID(3001);
         QM()->GetDependentObjectsQuery(Items, db, t);
       })},
      {"dependencies", call([&](QString& t) { QM()->GetObjectDependenciesQuery(Items, db, t); })},
      {"all dependencies", call([&](QString& t) { QM()->GetAllDependenciesQuery(db, t); })},
  };
  // The texts the common grammar cannot read, with the construct that stops it.
  const std::map<QString, QString> unparsed = {};
  const std::map<QString, QString> expected = ExpectedQueries();
  for (const auto& [name, text] : rendered) {
    const auto found = expected.find(name);
    if (found == expected.end()) {
      // A missing text is printed as a heading and a query line, the form the fixture file has, so
      // it can be read and then copied there. The loop goes on, and one run reports all
      // differences.
      ADD_FAILURE() << "no expected text for " << name.toStdString() << ":\n-- " << name.toStdString() << "\n"
                    << text.toStdString();
      continue;
    }
    EXPECT_EQ(text, found->second) << name.toStdString();
    // The check works both ways. A name absent from the list of exceptions must parse, which with
    // the empty list means each query; a name entered there must fail to parse, so an exception
    // that is no longer needed is reported too.
    EXPECT_EQ(ParsesWithCommonGrammar(text), unparsed.count(name) == 0)
        << name.toStdString() << ": " << text.toStdString();
  }
}
