// MS SQL Server as the source of a comparison with the DB2 stand-in: the class manager the
// comparer's environment names for "MS SQL Server" connects over recorded answers
// (tests/fixtures/mssql/orders.sql), loads dbo.orders with its identity and computed columns, and the
// comparer's own SELECT reads it: names bracketed, keys in the comparer's order, date-times of seven
// digits and offsets as their exact text. Compared, synchronized by script and compared again, the
// target holds every digit, fraction and character and no difference is left. Keys the server
// returns out of the comparer's order fail the pair.

#include "DB2ClassManager.h"
#include "DB2Connection.h"
#include "DB2Database.h"
#include "DB2ExtractImp.h"
#include "DB2StandIn.h"
#include "DB2Tables.h"
#include "MetaTable.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLColumns.h"
#include "MsSQLDatabase.h"
#include "MsSQLTables.h"
#include "QStringPrinter.h"
#include "RecordedEngine.h"
#include "SQLGrammarTestUtils.h"
#include "uCompareDataOperation.h"
#include "StringProcs.h"
#include "uDataComparerCommandLineOptions.h"
#include "uDataComparerOptions.h"
#include "uDataComparerRunner.h"
#include "uDataComparisonPair.h"
#include "uDatasetDataComparer.h"
#include "uDifferencesStorage.h"
#include "uMSSql.h"
#include "uMsSQLConnectionOptions.h"
#include "uPairToDifferencesStorageMap.h"
#include "uParser.h"
#include "uProgramSettings.h"
#include "uServerEnvironmentSetup.h"
#include "uTransferDifferenceOperation.h"
#include "uXMLStorage.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The stand-in's folder is the ODBC configuration of this process, before any ODBC call.
const bool kConfigFolderFirst = (DB2StandInConfigDir(), true);

// The recorded rows and catalog tables behind the answers; tests select from them by SQL to build
// what the server would send.
const QString kFixture = QStringLiteral("mssql/orders.sql");
const char* const kTargetSchema = "MS_PAIR";

// Makes a class manager current while it lives and puts the previous one back.
class TCurrent {
 public:
  // Does not own the manager, which must outlive this object. Scopes nest: each one puts back what
  // it found, so an inner scope for the source side ends with the outer side current again.
  explicit TCurrent(TDBACoreClassManager* manager) : FPrevious(GetCurrentClassManager()) {
    SetCurrentClassManager(manager);
  }
  ~TCurrent() { SetCurrentClassManager(FPrevious); }

 private:
  TCommonClassManager* FPrevious;
};

// Makes the resolver through which a pair finds its table again. It answers only when the
// reference carries the object's qualified name and otherwise sets null, so a mistaken name can't
// silently resolve to this table. The pointer is captured as it is, so the object must live as
// long as the pair.
TDataComparisonPair::TResolver Over(TMetaFieldContainer* object) {
  return [object](TMetaObjectReference* reference, TMetaObject*& found) {
    found = object && object->GetQualifiedName() == reference->GetName() ? object : nullptr;
  };
}

// The comparer's SELECT of dbo.orders: names bracketed where T-SQL needs it ("]" doubled), the key
// in the comparer's order, the GUID and the date-times as text.
const QString kOrdersSelect = QStringLiteral(
    "SELECT id, customer_id, amount, fee, ratio, CONVERT(nvarchar(40), placed, 121) AS placed, "
    "CONVERT(nvarchar(40), placed_at, 121) AS placed_at, code, note, payload, CAST(guid AS char(36)) AS "
    "guid, shipped, code_len, [unit ]]price] FROM dbo.orders ORDER BY id ASC");

// What the server sends for that SELECT: the fixture's rows with the columns typed as the driver
// describes the SELECT's expressions.
TRecordedResult OrdersAnswer(const QString& order = QStringLiteral("id")) {
  // The fixture stores the plain columns, without the conversions of the comparer's SELECT; the
  // column order has to follow that SELECT, since the rows are handed out as its answer.
  TRecordedResult rows = TRecordedFixture::Get(kFixture).Select(
      QStringLiteral("SELECT id, customer_id, amount, fee, ratio, placed, placed_at, code, note, payload, "
                     "guid, shipped, code_len, \"unit ]price\" FROM orders ORDER BY ") +
      order);
  // Only the column descriptions are replaced, the values stay. The SELECT turns the date-times
  // into nvarchar(40) and the GUID into char(36), so a driver would describe them as text; left
  // with the table's own types, they would be read along another path than on a live server.
  for (TRecordedColumn& column : rows.Columns) {
    if (column.Name == u"placed" || column.Name == u"placed_at")
      column = RecordedColumn(column.Name, QStringLiteral("nvarchar(40)"), true);
    else if (column.Name == u"guid")
      column = RecordedColumn(column.Name, QStringLiteral("char(36)"), true);
    else if (column.Name == u"note")
      column = RecordedColumn(column.Name, QStringLiteral("nvarchar(max)"), true);
    else if (column.Name == u"payload")
      column = RecordedColumn(column.Name, QStringLiteral("varbinary(max)"), true);
  }
  return rows;
}

// Holds the two sides of a comparison, each with its own class manager. A test that needs the
// target calls OpenTarget first and OpenSource second, then builds a pair over the two tables,
// maps the columns and runs Compare. Code that writes SQL or talks to a database depends on the
// current class manager, so the helpers switch it with TCurrent around each side's work.
class MsComparisonSource : public ::testing::Test {
 protected:
  // GoogleTest runs this after a failed ASSERT too, so either side may be missing and is checked
  // for null. Each database is disconnected and freed under its own kind. The source goes before
  // the recorded server that answers it, and the target's schemas are dropped while its connection
  // is still open.
  void TearDown() override {
    if (Source) {
      TCurrent kind(MsKind.get());
      Source->GetHost()->SetConnected(false);
      Source.reset();
    }
    Server.reset();
    if (Target) {
      TCurrent kind(DB2Kind.get());
      DropTargetSchemas();
      Target->GetHost()->SetConnected(false);
      Target.reset();
    }
  }

  // The stand-in's table MS_PAIR.<table> made by the statements, with a lower-case schema of views
  // over its tables so that DB2's unquoted upper-case names reach them; loaded with its columns.
  TMetaFieldContainer* OpenTarget(const QStringList& statements, const QString& table) {
    // The DB2 kind has to be current while the database is created, connected and read; the scope
    // puts the former one back on each way out, including the early return.
    TCurrent kind(DB2Kind.get());
    Target.reset(static_cast<TMetaDatabase*>(TDB2Database::ClassRef()->Create(nullptr)));
    ConnectDatabaseToDB2StandIn(Target.get());
    const QString schema = QLatin1String(kTargetSchema);
    // Clears what an interrupted run may have left, since CREATE SCHEMA fails on a schema that
    // exists.
    DropTargetSchemas();
    TargetExec(QStringLiteral("CREATE SCHEMA \"%1\"").arg(schema));
    // The statements name their tables without a schema, so the search path decides where they
    // land. It holds just this schema, which is why the statements must write public.BLOB in full.
    TargetExec(QStringLiteral("SET search_path TO \"%1\"").arg(schema));
    for (const QString& statement : statements) TargetExec(statement);
    TargetExec(QStringLiteral("RESET search_path"));
    // PostgreSQL folds unquoted names to lower case, so MS_PAIR.ORDERS in a generated script means
    // ms_pair.orders. This second schema is where such names arrive.
    TargetExec(QStringLiteral("CREATE SCHEMA %1").arg(schema.toLower()));
    // Wraps a name in double quotes and doubles those inside it, so that a name such as UNIT
    // ]PRICE passes as one identifier.
    const auto quoted = [](const QString& text) {
      return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
    };
    // Gives a name the form PostgreSQL would look up if it came unquoted: ORDERS becomes orders. A
    // name with lower-case letters in it could only have been made quoted, so it is kept as it is.
    const auto folded = [](const QString& name) { return name == name.toUpper() ? name.toLower() : name; };
    // The names are all fetched before the loop body runs, so creating views inside it does not
    // disturb the query. The schema is compared as a string here and must be in its stored upper
    // case.
    for (const QString& name : TargetRows(
             QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = '%1' ORDER BY 1").arg(schema))) {
      QStringList columns;
      for (const QString& column :
           TargetRows(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                     "'%1' AND table_name = '%2' ORDER BY ordinal_position")
                          .arg(schema, name))) {
        // The view offers a column under both spellings: for ID it selects "ID" AS "id" and then
        // "ID" again. Unquoted references find the first, the quoted ones of the synchronization
        // script the second.
        columns << quoted(column) + QStringLiteral(" AS ") + quoted(folded(column));
        // A name that folding leaves alone is listed once, because a view can't have two columns
        // of the same name.
        if (folded(column) != column) columns << quoted(column);
      }
      // Each view reads one table with no join or grouping, a form PostgreSQL can write through.
      // That is how the script's INSERT, UPDATE and DELETE reach the real table.
      TargetExec(QStringLiteral("CREATE VIEW %1.%2 AS SELECT %3 FROM \"%4\".%5")
                     .arg(schema.toLower(), quoted(folded(name)), columns.join(u','), schema, quoted(name)));
    }
    TMetaObjectList* schemas = Target->GetNameSpaces();
    schemas->Refresh(rfList, TMetadataFilter());
    TMetaObject* found = schemas->FindObject(schema);
    // An ASSERT can't be used in a function that returns a value, so the failure is recorded with
    // EXPECT and null is returned; the tests assert on the result before they use it.
    EXPECT_NE(found, nullptr);
    if (!found) return nullptr;
    TMetaObjectList* tables = found->FindChildMetaList(TDB2Table::ClassRef());
    tables->Refresh(rfList, TMetadataFilter());
    // A table that was not found gives null here as well, because a dynamic_cast of null is null.
    auto* object = dynamic_cast<TMetaFieldContainer*>(tables->FindObject(table));
    EXPECT_NE(object, nullptr) << table.toStdString();
    if (object) object->RefreshDefault();
    return object;
  }
  void TargetExec(const QString& sql) { Target->GetHost()->GetConnection()->ExecSQL(sql); }
  // Returns the first column of each row as text. Queries that need several columns join them into
  // one with concat_ws.
  QStringList TargetRows(const QString& sql) {
    QStringList rows;
    TOwned<TEngQuery> query = Target->GetHost()->GetConnection()->CreateQuery();
    query->SetSQL(sql);
    query->Open();
    for (; !query->GetEof(); query->Next()) {
      QString text;
      query->GetFieldAsStringByIndex(0, text);
      // The marker keeps a null apart from an empty string, which would otherwise both read as
      // empty text.
      rows << (query->FieldIsNullByIndex(0) ? QStringLiteral("<null>") : text);
    }
    return rows;
  }
  // Used before a test to start clean and after it to leave nothing behind, hence IF EXISTS. The
  // schema of views goes first, then the tables they depend on; CASCADE takes the contents along.
  void DropTargetSchemas() {
    const QString schema = QLatin1String(kTargetSchema);
    TargetExec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema.toLower()));
    TargetExec(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema));
  }

  // The source: the class manager the comparer's environment gives for "MS SQL Server", its
  // database connected over the recorded answers of a 2008 R2 server, the table of that name in
  // dbo loaded with its columns from the catalog. (After the target: the recorded driver is
  // registered only now, and the driver manager reads the drivers anew at each connect.)
  TMsTable* OpenSource(const QString& name) {
    // The class manager is asked for by the server's name, as the comparer does it, so the test
    // also covers the link from that name to the kind.
    const std::unique_ptr<TServerEnvironmentSetup> setup = GetServerEnvironmentSetup(QStringLiteral("MS SQL Server"));
    EXPECT_EQ(setup->GetKindName(), "MS SQL Server");
    // Kept in the fixture rather than in a local, because the database and its tables go on
    // needing the kind after this function returns.
    MsKind = CreateClassManager(setup->GetClassManagerClass());
    TCurrent kind(MsKind.get());
    // The recorded server goes under the default driver's name, so that the ordinary connect code
    // finds it. It must stand before Connect is called.
    Server = std::make_unique<TRecordedServer>(QStringList{sMsDefaultDriver});
    Server->UseFixture(kFixture);
    // The probes and the banner answer what the connection asks about the server on connecting.
    // They are scripted before Connect, since a statement with no answer prepared would have
    // nothing to return.
    ScriptMsHostProbes(*Server);
    ScriptMsBanner(*Server, "Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)", "10.50.4000.0",
                   "Enterprise Edition (64-bit)", 3);
    // Created through the kind's own class methods, not by naming the class; the cast after it
    // checks that the kind gave the MS SQL database.
    Source = MsKind->ClassMethods()->CreateDatabase();
    auto* database = dynamic_cast<TMsDataBase*>(Source.get());
    EXPECT_NE(database, nullptr);
    if (!database) return nullptr;
    TConnectionOptions* options = Source->GetHost()->GetConnectionOptions();
    // Nothing is reached under this host name: the recorded driver takes the connection. The
    // values only have to be there, and the console test saves them into its project.
    options->SetHost(QStringLiteral("db1"));
    options->SetDatabase(QStringLiteral("sales"));
    options->SetLogin(QStringLiteral("sa"));
    options->SetPassword(QStringLiteral("secret"));
    Source->GetHost()->Connect(true);
    // Set directly on the loaded settings, so the tests do not depend on a recorded answer for the
    // database's collation.
    database->Settings().Collation = QStringLiteral("SQL_Latin1_General_CP1_CI_AS");

    // Answers the list of tables of one schema, recognized by the dbo literal in the statement.
    // The catalog's type is a two-character code, hence 'U ' with its blank in the fixture's
    // query.
    Server
        ->OnMatch(QStringLiteral("SELECT o\\.object_id AS oid, .* FROM sys\\.all_objects o .*ns\\.name = N'dbo'.*"))
        .ReturnsFixture(QStringLiteral(
            "SELECT o.object_id AS oid, o.name AS name, o.type AS type, s.schema_id AS contoid, s.name AS "
            "contname, o.is_ms_shipped AS is_system FROM all_objects o JOIN schemas s ON s.schema_id = "
            "o.schema_id WHERE s.name = 'dbo' AND o.type = 'U ' AND o.object_id > 0 ORDER BY "
            "o.is_ms_shipped, o.name"));
    // One answer holds the columns of every table, ordered by schema, table and column id as the
    // statement asks. The left joins keep a column that has no default or is not part of the key;
    // inner joins would drop it from its table. Under is_primary_key the query gives the key's
    // index id, null outside the key.
    TRecordedResult columns =
        TRecordedFixture::Get(kFixture).Select(QStringLiteral(
            "SELECT c.object_id AS oid, c.name AS name, t.object_id AS contoid, t.name AS "
            "contname, s.schema_id AS contcontoid, s.name AS contcontname, t.is_ms_shipped AS "
            "is_system_object, k.index_id AS is_primary_key, c.is_identity AS is_identity, "
            "c.is_computed AS is_computed, ut.name AS typename, st.name AS system_type_name, "
            "c.precision AS size, c.scale AS prec, c.max_length AS length, c.is_nullable AS "
            "is_nullable, c.collation_name AS collation_name, d.name AS default_name, ds.name "
            "AS default_schema, d.parent_object_id AS default_parent_object_id, dc.definition "
            "AS default_value, dc.is_system_named AS is_system_named "
            "FROM all_columns c JOIN all_objects t ON t.object_id = c.object_id "
            "JOIN schemas s ON s.schema_id = t.schema_id "
            "JOIN types ut ON ut.user_type_id = c.user_type_id "
            "LEFT JOIN types st ON st.user_type_id = c.system_type_id "
            "LEFT JOIN all_objects d ON d.object_id = c.default_object_id "
            "LEFT JOIN schemas ds ON ds.schema_id = d.schema_id "
            "LEFT JOIN default_constraints dc ON dc.object_id = c.default_object_id "
            "AND dc.parent_column_id = c.column_id "
            "LEFT JOIN (SELECT ic.object_id, ic.index_id, ic.column_id FROM index_columns ic "
            "JOIN indexes i ON i.object_id = ic.object_id AND i.index_id = ic.index_id "
            "WHERE i.is_primary_key = 1) k ON k.object_id = c.object_id "
            "AND k.column_id = c.column_id "
            "WHERE t.is_ms_shipped = 0 AND t.type IN ('U ', 'S ') "
            "ORDER BY s.name, t.name, c.column_id"));
    // Must run before the answer is registered, since the flag columns still hold what the
    // fixture's query put there.
    MsEvaluateColumnFlags(columns);
    Server
        ->OnMatch(QStringLiteral("SELECT COLUMNS\\.object_id AS oid, .*FROM sys\\.all_columns COLUMNS .*ORDER BY "
                                 "SCHEMAS\\.\\[name\\], TABLES\\.\\[name\\], COLUMNS\\.column_id"))
        .Returns(columns.Columns, columns.Rows);

    // The schema as its list gives it (sys.schemas: dbo, id 1).
    TMetaObjectList* schemas = Source->GetNameSpaces();
    // The schema is built by hand instead of being listed, so that most tests need no answer for
    // sys.schemas. Its child lists have to exist before the list of tables can be looked up, and
    // clearing the new flag makes it count as a schema the server already has.
    auto* dbo = static_cast<TMetaObject*>(static_cast<TVGObject*>(schemas->AddNew()));
    dbo->SetObjectName(QStringLiteral("dbo"));
    dbo->CreateChildLists();
    dbo->SetNew(false);
    dbo->SetOID(1);
    TMetaObjectList* tables = dbo->FindChildMetaList(MsKind->ClassMethods()->GetTableClass());
    // Fills only the list of tables; their columns come with the next step.
    tables->Refresh(rfList, TMetadataFilter());
    // Loads the columns for the tables of all listed schemas in one statement, the one answered
    // above, instead of one statement for each table. The tables must be listed by now, as the
    // columns are attached to them.
    schemas->RefreshItemsChildren(rfGrandChildren | rfRows, MsKind->ClassMethods()->GetFieldClass(),
                                  MsKind->ClassMethods()->GetTableClass(), TMetadataFilter());
    auto* table = dynamic_cast<TMsTable*>(tables->FindObject(name));
    // Recorded with EXPECT because the function returns a value; the caller stops on the null.
    EXPECT_NE(table, nullptr) << name.toStdString();
    return table;
  }

  // Every target column takes the source column the map names for it.
  static void Map(TDataComparisonPair& pair, TMetaFieldContainer* source, const std::map<QString, QString>& sourceOf) {
    TComparisonFieldMappings* mappings = pair.GetMappings();
    // Walks the target's columns, not the map: a target column without an entry fails the test,
    // while a map entry with no target column would go unnoticed.
    for (int i = 0; i < mappings->GetCount(); ++i) {
      QString name;
      mappings->GetItem(i)->GetTargetColumnName(name);
      const auto it = sourceOf.find(name);
      ASSERT_NE(it, sourceOf.end()) << name.toStdString();
      // The names are looked up in the loaded table. A misspelled source name gives null, which
      // the check after it catches.
      mappings->GetItem(i)->SetSourceColumn(dynamic_cast<TMetaField*>(source->FindField(it->second)));
      ASSERT_NE(mappings->GetItem(i)->GetSourceColumn(), nullptr) << it->second.toStdString();
    }
  }

  // Compares the pair, each side under its own class manager; the storage, or null with the errors.
  TOwned<TDifferencesStorage> Compare(TDataComparisonPair* pair, TDifferencesStorageFactory& factory,
                                      QStringList& errors) {
    // Declared before the operation, which keeps its address, and so destroyed after it.
    TDataComparisonOptions options;
    TCompareDataOperation op({pair}, TFieldValuesComparerClass(), kDefaultDataRowSets, &options, &factory);
    TOwned<TDifferencesStorage> result;
    // The operation hands over ownership of the storage. When the pair fails, no storage comes,
    // the result stays null and the message lands in errors.
    op.SetOnPairCompared(
        [&](auto*, TDataComparisonPair*, TOwned<TDifferencesStorage> storage) { result = std::move(storage); });
    op.SetOnError([&errors](auto*, TDataComparisonPair*, const QString& message) { errors << message; });
    // The operation reads both sides in turn and asks here for the right kind before it works on
    // one, as each writes its own dialect of SQL.
    op.SetOnActivateSide([&](bool isSource) { SetCurrentClassManager(isSource ? MsKind.get() : DB2Kind.get()); });
    // The operation's switches would leave either kind current at the end. This scope starts it
    // under DB2 and afterwards restores what the caller had, on whichever side the operation
    // stopped.
    TCurrent restore(DB2Kind.get());
    op.Execute();
    return result;
  }
  // The order is source only, target only, different, which is what a synchronization would
  // insert, delete and update.
  static QList<int> Counts(TDifferencesStorage* storage) {
    return {storage->GetSourceOnlyRows()->GetRecordCount(), storage->GetTargetOnlyRows()->GetRecordCount(),
            storage->GetDifferentRows()->GetRecordCount()};
  }

  // Both kinds are declared before the databases. Members are destroyed in reverse order, so the
  // class managers outlive the objects that were made through them.
  std::unique_ptr<TDBACoreClassManager> DB2Kind = CreateClassManager(TDB2ClassManager::ClassRef());
  // Empty until OpenSource asks the environment for it, so the source's kind can't be used before
  // the source is opened.
  std::unique_ptr<TDBACoreClassManager> MsKind;
  TOwned<TMetaDatabase> Target;
  TOwned<TMetaDatabase> Source;
  // Declared last and reset in TearDown after the source has disconnected, so that its answers are
  // there for as long as the source may ask.
  std::unique_ptr<TRecordedServer> Server;
};

// Starts with one row of each interesting sort. Row 1 shares its key, CUSTOMER_ID and SHIPPED with
// the source and differs elsewhere, so its UPDATE leaves those columns out. Row 9 is unknown to
// the source and gets deleted; the source's rows 2 and 3 are missing and get inserted.
const QStringList kOrdersTarget = {
    QStringLiteral(
        "CREATE TABLE \"ORDERS\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"CUSTOMER_ID\" INTEGER, \"AMOUNT\" "
        "DECIMAL(31,10), \"FEE\" DECIMAL(19,4), \"RATIO\" REAL, \"PLACED\" VARCHAR(27), \"PLACED_AT\" "
        "TIMESTAMP(6), \"CODE\" CHAR(10), \"NOTE\" VARCHAR(200), \"PAYLOAD\" public.BLOB, \"GUID\" CHAR(36), "
        "\"SHIPPED\" SMALLINT, \"CODE_LEN\" INTEGER, \"UNIT ]PRICE\" DECIMAL(10,2))"),
    QStringLiteral("INSERT INTO \"ORDERS\" (\"ID\", \"CUSTOMER_ID\", \"AMOUNT\", \"SHIPPED\") VALUES (1, 7, 1, 1), "
                   "(9, 9, NULL, 0)"),
};

// Maps target names to source names. The target's are in upper case and the source's in lower, so
// the test states each match itself and does not rest on how the comparer pairs names.
const std::map<QString, QString> kOrdersMap = {
    {"ID", "id"},       {"CUSTOMER_ID", "customer_id"}, {"AMOUNT", "amount"},     {"FEE", "fee"},
    {"RATIO", "ratio"}, {"PLACED", "placed"},           {"PLACED_AT", "placed_at"}, {"CODE", "code"},
    {"NOTE", "note"},   {"PAYLOAD", "payload"},         {"GUID", "guid"},         {"SHIPPED", "shipped"},
    {"CODE_LEN", "code_len"}, {"UNIT ]PRICE", "unit ]price"}};

// The target's rows once it holds the source's: every digit, fraction and character.
const QStringList kOrdersConverged = {
    QString::fromUtf8("1|7|123456789012345678901.0123456789|922337203685477.5807|0.5|2024-02-29 "
                      "13:14:15.1234567|2024-02-29 12:14:15.123456|ab        |注文 😀 Grüße|00ff|"
                      "6F9619FF-8B86-D011-B42D-00C04FC964FF|1|2|19.99"),
    QStringLiteral("2|7|-0.0000000001|-1.5000|-2.25|1999-12-31 23:59:59.9999999|2000-01-01 "
                   "08:00:00.000001|x y       |||0|3"),
    QStringLiteral("3|8|0")};

// The script the console run writes for the orders pair (its header line aside).
const char* const kOrdersScript =
    "\r\n"
    "-- ---------------------------------------------\r\n"
    "-- Synchronization script for dbo.orders and MS_PAIR.ORDERS\r\n"
    "-- ---------------------------------------------\r\n"
    "\r\n"
    "-- Deleting target only rows\r\n"
    "DELETE FROM MS_PAIR.ORDERS WHERE (\"ID\" = 9)@\r\n"
    "COMMIT@\r\n"
    "-- Updating target rows\r\n"
    "UPDATE MS_PAIR.ORDERS SET\r\n"
    "  \"AMOUNT\" = 123456789012345678901.0123456789,\r\n"
    "  \"FEE\" = 922337203685477.5807,\r\n"
    "  \"RATIO\" = 0.5,\r\n"
    "  \"PLACED\" = '2024-02-29 13:14:15.1234567',\r\n"
    "  \"PLACED_AT\" = '2024-02-29 12:14:15.123456',\r\n"
    "  \"CODE\" = 'ab        ',\r\n"
    "  \"NOTE\" = '注文 😀 Grüße',\r\n"
    "  \"PAYLOAD\" = CAST(X'00FF' AS BLOB),\r\n"
    "  \"GUID\" = '6F9619FF-8B86-D011-B42D-00C04FC964FF',\r\n"
    "  \"CODE_LEN\" = 2,\r\n"
    "  \"UNIT ]PRICE\" = 19.99\r\n"
    "WHERE\r\n"
    "  (\"ID\" = 1)@\r\n"
    "COMMIT@\r\n"
    "-- Inserting source only rows\r\n"
    "INSERT INTO MS_PAIR.ORDERS (\"ID\", \"CUSTOMER_ID\", \"AMOUNT\", \"FEE\", \"RATIO\", \"PLACED\", \"PLACED_AT\", \"CODE\", \"NOTE\", \"PAYLOAD\", \"GUID\", \"SHIPPED\", \"CODE_LEN\", \"UNIT ]PRICE\") VALUES (2, 7, -0.0000000001, -1.5000, -2.25, '1999-12-31 23:59:59.9999999', '2000-01-01 08:00:00.000001', 'x y       ', '', CAST(X'' AS BLOB), NULL, 0, 3, NULL)@\r\n"
    "INSERT INTO MS_PAIR.ORDERS (\"ID\", \"CUSTOMER_ID\", \"AMOUNT\", \"FEE\", \"RATIO\", \"PLACED\", \"PLACED_AT\", \"CODE\", \"NOTE\", \"PAYLOAD\", \"GUID\", \"SHIPPED\", \"CODE_LEN\", \"UNIT ]PRICE\") VALUES (3, 8, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL)@\r\n"
    "COMMIT@\r\n";

}  // namespace

// The class manager the environment gives for the kind loads the table: identity and computed
// columns, the key from the catalog, the types of each column.
TEST_F(MsComparisonSource, TheKindLoadsTheTableWithItsColumns) {
  TMsTable* orders = OpenSource(QStringLiteral("orders"));
  ASSERT_NE(orders, nullptr);
  QStringList keys;
  orders->GetPrimaryKeyFieldNames(keys);
  EXPECT_EQ(keys, QStringList{"id"});
  // Casts to the MS field class, as the definition is written by that class. A missing column is
  // reported by name and yields an empty text, so the later definitions are still checked.
  const auto definition = [orders](const char* name) {
    auto* field = dynamic_cast<TMsField*>(orders->FindField(QString::fromUtf8(name)));
    EXPECT_NE(field, nullptr) << name;
    QString text;
    if (field) field->GetColumnDefinition(text);
    return text;
  };
  // The key and the identity show that the flags of the catalog answer reached the field, not just
  // its type.
  EXPECT_EQ(definition("id"), "int PRIMARY KEY IDENTITY(1, 1)");
  EXPECT_EQ(definition("amount"), "decimal(38,10)");
  // Seven fraction digits are the types' default, which their definitions leave out.
  EXPECT_EQ(definition("placed"), "datetime2");
  EXPECT_EQ(definition("placed_at"), "datetimeoffset");
  EXPECT_EQ(definition("note"), "nvarchar(max)");
  EXPECT_TRUE(dynamic_cast<TMsField*>(orders->FindField(QStringLiteral("code_len")))->IsComputed());
}

// The comparer's SELECT, answered by the recorded rows; then the synchronization by script, and a
// second comparison that finds nothing.
TEST_F(MsComparisonSource, OrdersConvergeOnTheStandInWithEveryDigitAndCharacter) {
  DB2_REQUIRE_STANDIN_ENV();
  // The target's table comes with the key ID and two rows to be updated and deleted; it is opened
  // before the source, as OpenSource requires.
  TMetaFieldContainer* target = OpenTarget(kOrdersTarget, QStringLiteral("ORDERS"));
  ASSERT_NE(target, nullptr);
  TMsTable* source = OpenSource(QStringLiteral("orders"));
  ASSERT_NE(source, nullptr);
  // Each side gets a resolver over its own table, so a reference of one side is not answered with
  // the other side's object.
  TDataComparisonPair pair(source, target, Over(source), Over(target));
  Map(pair, source, kOrdersMap);
  // Checked after the mapping, because the key is compared through mapped columns. Without a key
  // the rows of the two sides could not be matched.
  ASSERT_TRUE(pair.HasComparisonKey());
  QString sql;
  {
    // The SELECT is written in the dialect of the current kind, so the MS SQL one must be current
    // for the brackets and the CONVERT calls.
    TCurrent kind(MsKind.get());
    pair.GetSourceSelectSQL(sql);
  }
  EXPECT_EQ(sql, kOrdersSelect) << sql.toStdString();
  // The text is compared with what the test expects, and also parsed, so that both a change of
  // wording and invalid T-SQL show up.
  TSQLParse<TMSSQLGrammar> parse;
  EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();
  const TRecordedResult answer = OrdersAnswer();
  // The answer is tied to the very text the pair has just produced; the comparison will send the
  // same statement.
  Server->On(sql).Returns(answer.Columns, answer.Rows);

  QTemporaryDir dir;
  TMemTableBasedDifferencesStorageFactory factory;
  QStringList errors;
  TOwned<TDifferencesStorage> first = Compare(&pair, factory, errors);
  ASSERT_TRUE(first) << errors.join(u'\n').toStdString();
  // Rows 2 and 3 exist only in the source, row 9 only in the target, and row 1 differs on both
  // sides.
  EXPECT_EQ(Counts(first.get()), (QList<int>{2, 1, 1}));

  TPairToDifferencesStorageMap map;
  // The map holds a plain pointer, so the storage must live until the synchronization is done.
  map.SetStorage(&pair, first.get());
  QBuffer log;
  log.open(QIODevice::WriteOnly);
  const QString scriptName = dir.filePath(QStringLiteral("sync.sql"));
  {
    // The script is written for the target, so DB2 must be the current kind here.
    TCurrent kind(DB2Kind.get());
    // With a null connection, a file name and the two flags false and true, the operation only
    // writes the script. The test on the seventh digit passes a connection, no name and the flags
    // reversed, and so writes to the database instead.
    TTransferDifferenceOperation sync({&pair}, QStringLiteral("Product 1.0"), &log, nullptr, scriptName, false,
                                      true, TExtractImpClass::Of<TDB2ExtractImp>(), &map);
    // Any row that fails to transfer fails the test with its own message, which says more than the
    // final result does.
    sync.SetOnTransferError(
        [](auto*, const QString& message, bool&, bool&) { ADD_FAILURE() << message.toStdString(); });
    sync.Execute();
    EXPECT_TRUE(sync.Succeeded()) << log.data().toStdString();
    QFile script(scriptName);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(script.readAll());
    // Every digit, fraction and character as the server holds it.
    for (const char* value :
         {"123456789012345678901.0123456789", "922337203685477.5807", "2024-02-29 13:14:15.1234567",
          "1999-12-31 23:59:59.9999999", "6F9619FF-8B86-D011-B42D-00C04FC964FF", "-0.0000000001"})
      EXPECT_TRUE(text.contains(QLatin1String(value))) << value << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("注文 😀 Grüße"))) << text.toStdString();
    // The script is run as it was written, so it has to be valid as well as complete. Its unquoted
    // MS_PAIR.ORDERS goes to the view in the lower-case schema and from there into the table.
    Target->GetHost()->GetConnection()->RunScriptText(text);
  }
  // Reads the table itself, not the view. concat_ws leaves out nulls but keeps empty strings: in
  // row 2 the three bars after the code enclose an empty note and an empty payload, while the null
  // GUID has no place at all. Row 3 shrinks to 3|8|0 because its other columns are null.
  EXPECT_EQ(
      TargetRows(QStringLiteral(
          "SELECT concat_ws('|', \"ID\", \"CUSTOMER_ID\", \"AMOUNT\", \"FEE\", \"RATIO\", \"PLACED\", "
          "\"PLACED_AT\", \"CODE\", \"NOTE\", encode(\"PAYLOAD\", 'hex'), \"GUID\", \"SHIPPED\", \"CODE_LEN\", "
          "\"UNIT ]PRICE\") FROM \"MS_PAIR\".\"ORDERS\" ORDER BY \"ID\"")),
      (QStringList{
          QString::fromUtf8("1|7|123456789012345678901.0123456789|922337203685477.5807|0.5|2024-02-29 "
                            "13:14:15.1234567|2024-02-29 12:14:15.123456|ab        |注文 😀 Grüße|00ff|"
                            "6F9619FF-8B86-D011-B42D-00C04FC964FF|1|2|19.99"),
          QStringLiteral("2|7|-0.0000000001|-1.5000|-2.25|1999-12-31 23:59:59.9999999|2000-01-01 "
                         "08:00:00.000001|x y       |||0|3"),
          QStringLiteral("3|8|0")}));

  // Read again from the same recorded rows: nothing is left to do.
  Server->On(sql).Returns(answer.Columns, answer.Rows);
  TOwned<TDifferencesStorage> second = Compare(&pair, factory, errors);
  ASSERT_TRUE(second) << errors.join(u'\n').toStdString();
  // Zero on all three counts proves the round trip: a digit lost on either side would show up here
  // as a different row.
  EXPECT_EQ(Counts(second.get()), (QList<int>{0, 0, 0}));
}

// The program's unattended run on a saved project whose source is the recorded server: the
// script it writes holds every value exactly; after a run that writes into the target, a third
// run finds nothing to synchronize. The run happens in this process, where the recorded driver's
// backend lives.
TEST_F(MsComparisonSource, TheConsoleRunWritesTheExactScriptAndASecondRunFindsNothing) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* target = OpenTarget(kOrdersTarget, QStringLiteral("ORDERS"));
  ASSERT_NE(target, nullptr);
  TMsTable* source = OpenSource(QStringLiteral("orders"));
  ASSERT_NE(source, nullptr);
  QTemporaryDir dir;
  // The project file carries everything the runs know about the two sides; the objects opened
  // above serve to write it and to read the target back.
  const QString project = dir.filePath(QStringLiteral("orders.db2pcp"));
  {
    // The pair is needed just to be saved. The runs load their own pair from the file.
    TDataComparisonPair pair(source, target, Over(source), Over(target));
    Map(pair, source, kOrdersMap);
    TStorageItem root(QStringLiteral("pellacor_project"));
    TStorageItem* connections = root.AddChild(QStringLiteral("connection_options"));
    // This name selects the environment on loading, so it must be the one that OpenSource asks
    // for.
    connections->GetProperties()->Add(QStringLiteral("source_server_name"), QStringLiteral("MS SQL Server"));
    TStorageItem* sourceNode = connections->AddChild(QStringLiteral("source_connection_options"));
    {
      // The connection options are those of the MS SQL kind and are saved while it is current.
      TCurrent kind(MsKind.get());
      Source->GetConnectionOptions()->SaveToStorage(sourceNode);
    }
    TStorageItem* targetNode = connections->AddChild(QStringLiteral("target_connection_options"));
    // The target is reached with the login the test environment supplies, so none is fixed in the
    // source text.
    targetNode->GetProperties()->Add(QStringLiteral("login"), qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
    // The project holds the password in scrambled form, so it passes through ScrambleText here, as
    // this node is written by hand.
    targetNode->GetProperties()->Add(QStringLiteral("password"),
                                     ScrambleText(qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD")));
    targetNode->GetProperties()->Add(QStringLiteral("database"), QStringLiteral("DB2SAMPLE"));
    pair.SaveToStorage(root.AddChild(QStringLiteral("data_comparison_pairs"))->AddChild(QStringLiteral("pair")));
    TXMLStorer(project).Store(&root);
  }
  // The runner lists the schemas (sys.schemas) and loads the tables and columns as above.
  {
    // Unlike OpenSource, the runner lists the schemas for itself, so it needs a real answer with
    // owner and description. The left join keeps the schemas that have no description; class 3
    // marks the properties of schemas.
    TRecordedResult schemas = TRecordedFixture::Get(kFixture).Select(QStringLiteral(
        "SELECT s.schema_id AS oid, s.name AS name, u.name AS owner, p.value AS comment FROM schemas s JOIN "
        "database_principals u ON u.principal_id = s.principal_id LEFT JOIN extended_properties p ON p.class = 3 "
        "AND p.major_id = s.schema_id AND p.name = 'MS_Description' ORDER BY s.schema_id"));
    // The comment is the last column of the query above, so a column added there has to go in
    // front of it.
    schemas.Columns.back() = RecordedColumn(QStringLiteral("comment"), QStringLiteral("nvarchar(4000)"), true);
    // Anchored at both ends, so that only the schema list matches and not a longer statement that
    // merely contains it.
    Server
        ->OnMatch(QStringLiteral("^SELECT ns\\.schema_id AS oid, ns\\.name AS name, u\\.name AS owner, .* FROM "
                                 "sys\\.schemas ns .*ORDER BY ns\\.schema_id$"))
        .Returns(schemas.Columns, schemas.Rows);
  }
  // The database's own lists the runner's refresh reads as well (sys.database_files): none here.
  Server->OnMatch(QStringLiteral("(?s)^SELECT\\s+o\\.file_id AS oid,.*FROM sys\\.database_files o.*"))
      .Returns(QStringList{"oid int", "name sysname"}, {});
  // The tables and views of every schema with their details. The owner is the schema's principal,
  // dbo (sys.database_principals, principal_id 1); no description. Tables: on the PRIMARY
  // filegroup (sys.data_spaces, type FG), no text filegroup, no partition column. The view
  // (sys.sql_modules): schema-bound, not encrypted, no check option.
  using TDetail = std::pair<TRecordedColumn, QVariant>;
  // Builds the answer for one type of object over all schemas. The identifying columns come from
  // the fixture, then the details common to tables and views follow, and last those given in own.
  // The same value goes into every row, which suffices because the tests do not look at these
  // details.
  const auto objects = [](const char* type, const std::vector<TDetail>& own) {
    TRecordedResult result = TRecordedFixture::Get(kFixture).Select(
        QStringLiteral("SELECT o.object_id AS oid, o.name AS name, o.type AS type, s.schema_id AS contoid, s.name "
                       "AS contname, o.is_ms_shipped AS is_system FROM all_objects o JOIN schemas s ON "
                       "s.schema_id = o.schema_id WHERE o.type = '%1' AND o.object_id > 0 ORDER BY "
                       "o.is_ms_shipped, s.name, o.name")
            .arg(QLatin1String(type)));
    // The values follow the column descriptions one for one, and an empty QVariant stands for a
    // null.
    std::vector<TDetail> details = {
        {RecordedColumn(QStringLiteral("status"), QStringLiteral("int"), false), qint64(0)},
        {RecordedColumn(QStringLiteral("owner"), QStringLiteral("sysname"), false), QStringLiteral("dbo")},
        {RecordedColumn(QStringLiteral("create_date"), QStringLiteral("datetime"), true), QVariant()},
        {RecordedColumn(QStringLiteral("modify_date"), QStringLiteral("datetime"), true), QVariant()},
        {RecordedColumn(QStringLiteral("comment"), QStringLiteral("nvarchar(4000)"), true), QVariant()}};
    details.insert(details.end(), own.begin(), own.end());
    // Each step adds one description and one value in every row, so the descriptions and the rows
    // keep the same width.
    for (const auto& [column, value] : details) {
      result.Columns.push_back(column);
      for (auto& row : result.Rows) row.push_back(value);
    }
    return result;
  };
  // The type is passed with its blank, "U ", since the fixture's query compares it as stored.
  const TRecordedResult tables = objects(
      "U ", {{RecordedColumn(QStringLiteral("textgroup"), QStringLiteral("sysname"), true), QVariant()},
             {RecordedColumn(QStringLiteral("groupname"), QStringLiteral("sysname"), true), QStringLiteral("PRIMARY")},
             {RecordedColumn(QStringLiteral("dataspacetype"), QStringLiteral("char(2)"), true), QStringLiteral("FG")},
             {RecordedColumn(QStringLiteral("partition_column"), QStringLiteral("sysname"), true), QVariant()}});
  Server->OnMatch(QStringLiteral("^SELECT o\\.object_id AS oid, .* FROM sys\\.all_objects o .*\\(o\\.type IN \\('U'\\)\\) ORDER BY is_system, ns\\.name, o\\.name$"))
      .Returns(tables.Columns, tables.Rows);
  // Views are listed along with the tables, although the pair uses none, so the refresh needs an
  // answer for them too.
  const TRecordedResult views = objects(
      "V ", {{RecordedColumn(QStringLiteral("encrypted"), QStringLiteral("bit"), true), qint64(0)},
             {RecordedColumn(QStringLiteral("with_check_option"), QStringLiteral("bit"), true), qint64(0)},
             {RecordedColumn(QStringLiteral("has_opaque_metadata"), QStringLiteral("bit"), false), qint64(0)},
             {RecordedColumn(QStringLiteral("is_schema_bound"), QStringLiteral("bit"), true), qint64(1)},
             {RecordedColumn(QStringLiteral("definition"), QStringLiteral("nvarchar(max)"), true),
              QStringLiteral("CREATE VIEW dbo.v_totals WITH SCHEMABINDING AS SELECT id AS customer_id, code_len AS "
                             "orders FROM dbo.orders")},
             {RecordedColumn(QStringLiteral("is_recompiled"), QStringLiteral("bit"), true), qint64(0)},
             {RecordedColumn(QStringLiteral("execute_as_principal_id"), QStringLiteral("int"), true), QVariant()}});
  Server->OnMatch(QStringLiteral("^SELECT o\\.object_id AS oid, .* FROM sys\\.all_views o .*\\(o\\.type IN \\('V'\\)\\) ORDER BY is_system, ns\\.name, o\\.name$"))
      .Returns(views.Columns, views.Rows);
  // The foreign keys of every user table (sys.foreign_keys).
  Server->OnMatch(QStringLiteral("(?s)^SELECT FOREIGN_KEYS\\.object_id AS oid, .*FROM sys\\.foreign_keys FOREIGN_KEYS (?:(?!N'orders').)*$"))
      .ReturnsFixture(QStringLiteral(
          "SELECT x.object_id AS oid, x.name AS name, t.object_id AS contoid, t.name AS contname, s.schema_id AS "
          "contcontoid, s.name AS contcontname, t.is_ms_shipped AS is_system_object, r.name AS reference_table, "
          "rs.name AS reference_table_schema, x.is_system_named AS is_system_named, x.is_disabled AS is_disabled, "
          "x.delete_referential_action AS delete_action, x.update_referential_action AS update_action, "
          "x.is_not_for_replication AS is_not_for_replication FROM foreign_keys x JOIN all_objects t ON "
          "t.object_id = x.parent_object_id JOIN schemas s ON s.schema_id = t.schema_id JOIN all_objects r ON "
          "r.object_id = x.referenced_object_id JOIN schemas rs ON rs.schema_id = r.schema_id WHERE "
          "t.is_ms_shipped = 0 ORDER BY s.name, t.name, x.name"));
  // The runner's own SELECT is the one the comparer writes for this pair.
  const TRecordedResult answer = OrdersAnswer();
  // The runner builds its pair from the saved file, so this also checks that the mapping survived:
  // another SELECT would not find this answer.
  Server->On(kOrdersSelect).Returns(answer.Columns, answer.Rows);
  // Each call is one complete run: it reads the arguments, sets up the program's environment and
  // settings and drops them again at the end, so nothing but the files and the target carries over
  // to the next call.
  const auto run = [&](const QStringList& arguments) {
    TDataComparerCommandLineOptions options;
    options.ReadFrom(QStringList{project, QStringLiteral("-console")} + arguments);
    TProgramEnvironment environment(TDB2ClassManager::ClassRef());
    TProgramSettingsScope settings;
    return RunConsole(options, TFieldValuesComparerClass());
  };
  // A file that can't be opened reads as empty text, so a missing script fails the comparison of
  // its content. The checks that something is absent rest on the exit code tested before them.
  const auto read = [](const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  };
  const QString orders = QStringLiteral(
      "SELECT concat_ws('|', \"ID\", \"CUSTOMER_ID\", \"AMOUNT\", \"FEE\", \"RATIO\", \"PLACED\", "
      "\"PLACED_AT\", \"CODE\", \"NOTE\", encode(\"PAYLOAD\", 'hex'), \"GUID\", \"SHIPPED\", \"CODE_LEN\", "
      "\"UNIT ]PRICE\") FROM \"MS_PAIR\".\"ORDERS\" ORDER BY \"ID\"");
  // Taken before the first run, to compare with afterwards. Row 9 reads 9|9|0 here, as its amount
  // and the columns never set are null and concat_ws skips them.
  const QStringList before = TargetRows(orders);

  // The script only: the target is untouched.
  const QString scriptName = dir.filePath(QStringLiteral("sync.sql"));
  // Without -sync_db the run writes just the file.
  ASSERT_EQ(run({QStringLiteral("-sync_script"), scriptName}), cExitSuccess);
  QString script = read(scriptName);
  // The header names the program's version and date, which change from build to build.
  script.remove(QRegularExpression(QStringLiteral("^-- Generated by [^\r\n]*\r?\n")));
  // Compared as a whole, so the order counts too: deletes, then updates, then inserts, each group
  // with its own COMMIT. Row 1's UPDATE has no CUSTOMER_ID or SHIPPED, because both sides already
  // agree on them.
  EXPECT_EQ(script.toStdString(), std::string(kOrdersScript));
  EXPECT_EQ(TargetRows(orders), before);

  // Into the target, then once more: nothing is left to do.
  const QString logName = dir.filePath(QStringLiteral("run.log"));
  // On a failure the log is shown with the exit code, since the code alone does not say which step
  // went wrong.
  ASSERT_EQ(run({QStringLiteral("-sync_db"), QStringLiteral("-log"), logName}), cExitSuccess) << read(logName).toStdString();
  EXPECT_TRUE(read(logName).contains(QStringLiteral("Synchronization between"))) << read(logName).toStdString();
  // This state is reached by the run itself and not by the script of the first one, so both ways
  // of writing lead to the same rows.
  EXPECT_EQ(TargetRows(orders), kOrdersConverged);
  // Reuses the names of the earlier script and log. Both must start afresh, as the checks below
  // look for the absence of texts that the earlier runs put there.
  ASSERT_EQ(run({QStringLiteral("-sync_db"), QStringLiteral("-sync_script"), scriptName, QStringLiteral("-log"),
                 logName}),
            cExitSuccess)
      << read(logName).toStdString();
  // The line is written for a pair that has something to do, so its absence means the pair was
  // found equal.
  EXPECT_FALSE(read(logName).contains(QStringLiteral("Synchronization between"))) << read(logName).toStdString();
  const QString second = read(scriptName);
  // The capitals and the blank after UPDATE pick out statements and pass over the script's own
  // comments, such as "-- Updating target rows".
  for (const char* statement : {"INSERT INTO", "UPDATE ", "DELETE FROM"})
    EXPECT_FALSE(second.contains(QLatin1String(statement))) << second.toStdString();
  EXPECT_EQ(TargetRows(orders), kOrdersConverged);
}

// A text key above the basic plane: the server's binary collation orders UTF-16 units, the comparer
// UTF-8 bytes. The recorded rows come in the server's order, and the pair fails with the key-order
// error instead of merging wrongly.
TEST_F(MsComparisonSource, KeysOutOfTheComparersOrderFailThePair) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* target = OpenTarget(
      {QStringLiteral("CREATE TABLE \"LINES\" (\"SKU\" VARCHAR(20) NOT NULL PRIMARY KEY, \"QTY\" INTEGER)")},
      QStringLiteral("LINES"));
  ASSERT_NE(target, nullptr);
  // Both the table and its key column have a blank and a "]" in their names, so the quoting is
  // exercised together with the order.
  TMsTable* source = OpenSource(QStringLiteral("order ]lines"));
  ASSERT_NE(source, nullptr);
  TDataComparisonPair pair(source, target, Over(source), Over(target));
  Map(pair, source, {{"SKU", "sku ]x"}, {"QTY", "qty"}});
  QString sql;
  {
    TCurrent kind(MsKind.get());
    pair.GetSourceSelectSQL(sql);
  }
  // The "]" is doubled inside the brackets, while qty stays bare because it needs none. The key is
  // sorted under a binary collation, so that the result does not depend on the column's own
  // collation.
  EXPECT_EQ(sql,
            "SELECT [sku ]]x], qty FROM dbo.[order ]]lines] ORDER BY CAST([sku ]]x] AS nvarchar(max)) COLLATE "
            "Latin1_General_BIN2 ASC")
      << sql.toStdString();
  // The fixture's rows are stored in the server's order.
  Server->On(sql).ReturnsFixture(QStringLiteral("SELECT \"sku ]x\", qty FROM order_lines ORDER BY rowid"));
  TMemTableBasedDifferencesStorageFactory factory;
  QStringList errors;
  // The two orders part where surrogates are involved: U+1F600 begins with the unit D83D and sorts
  // before U+FF01 in UTF-16, but its first UTF-8 byte F0 sorts after EF. A merge relies on
  // ascending keys and would report such rows as missing on one side or the other.
  TOwned<TDifferencesStorage> stored = Compare(&pair, factory, errors);
  // No storage is delivered for a failed pair, so there is nothing that a synchronization could
  // act on.
  EXPECT_FALSE(stored);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(u"not in key order")) << errors[0].toStdString();
}

// The table's key, foreign key and check from their catalog views: the key backs a clustered index,
// the foreign key cascades deletes and is disabled (its NOCHECK statement follows), and the check's
// condition loses the parentheses the server put around it.
TEST_F(MsComparisonSource, KeysAndTheCheckLoadFromTheCatalog) {
  TMsTable* orders = OpenSource(QStringLiteral("orders"));
  ASSERT_NE(orders, nullptr);
  // A shared query for the children of the orders table. %1 is the child's id, %2 its own columns,
  // %3 its catalog table, %4 the column that points to the parent table and %5 any further joins.
  // The leading columns name the child, the table and the schema, in the same order for all three
  // kinds of children.
  const QString child = QStringLiteral(
      "SELECT %1 AS oid, x.name AS name, t.object_id AS contoid, t.name AS contname, s.schema_id AS "
      "contcontoid, s.name AS contcontname, t.is_ms_shipped AS is_system_object, %2 FROM %3 x JOIN "
      "all_objects t ON t.object_id = x.%4 JOIN schemas s ON s.schema_id = t.schema_id %5 WHERE t.name = "
      "'orders' ORDER BY x.name");
  // is_clustered is the server's CASE over index_id: index 1 is the clustered one.
  TRecordedResult indexes = TRecordedFixture::Get(kFixture).Select(
      child.arg(QStringLiteral("kc.object_id"),
                QStringLiteral("x.is_primary_key AS is_primary_key, kc.is_system_named AS is_system_named, "
                               "x.index_id AS is_clustered"),
                QStringLiteral("indexes"), QStringLiteral("object_id"),
                QStringLiteral("JOIN key_constraints kc ON kc.parent_object_id = t.object_id AND "
                               "kc.unique_index_id = x.index_id")));
  // The query delivers the index id in this column, so it has to stay the last one; here it is
  // described as the bit the server would send.
  indexes.Columns.back() = RecordedColumn(QStringLiteral("is_clustered"), QStringLiteral("bit"), false);
  // Index id 1 becomes 1 and any other id becomes 0, as the server's CASE would give it.
  for (auto& row : indexes.Rows) row.back() = qint64(row.back().toLongLong() == 1 ? 1 : 0);
  // The table's name in the pattern limits the answer to statements about this table. The join
  // with key_constraints leaves just the indexes that back a key, under the constraint's id and
  // not the index's.
  Server->OnMatch(QStringLiteral("SELECT .* FROM sys\\.indexes INDEXES .*N'orders'.*"))
      .Returns(indexes.Columns, indexes.Rows);
  Server->OnMatch(QStringLiteral("SELECT .* FROM sys\\.foreign_keys FOREIGN_KEYS .*N'orders'.*"))
      .ReturnsFixture(child.arg(
          QStringLiteral("x.object_id"),
          QStringLiteral("r.name AS reference_table, rs.name AS reference_table_schema, x.is_system_named AS "
                         "is_system_named, x.is_disabled AS is_disabled, x.delete_referential_action AS "
                         "delete_action, x.update_referential_action AS update_action, x.is_not_for_replication "
                         "AS is_not_for_replication"),
          QStringLiteral("foreign_keys"), QStringLiteral("parent_object_id"),
          QStringLiteral("JOIN all_objects r ON r.object_id = x.referenced_object_id JOIN schemas rs ON "
                         "rs.schema_id = r.schema_id")));
  // A check has its condition and flags in its own catalog row, so no further join is needed.
  Server->OnMatch(QStringLiteral("SELECT .* FROM sys\\.check_constraints CHECKS .*N'orders'.*"))
      .ReturnsFixture(child.arg(
          QStringLiteral("x.object_id"),
          QStringLiteral("x.is_system_named AS is_system_named, x.is_disabled AS is_disabled, "
                         "x.is_not_for_replication AS is_not_for_replication, x.is_not_trusted AS is_not_trusted, "
                         "x.definition AS definition"),
          QStringLiteral("check_constraints"), QStringLiteral("parent_object_id"), QString()));
  // Stays in force for the rest of the test, as the refreshes and the statement for the foreign
  // key are written in the current kind's SQL.
  TCurrent kind(MsKind.get());
  // Loads one kind of child and returns it only if there is exactly one. Otherwise it returns
  // null, the cast gives null as well, and the ASSERT after the call stops the test.
  const auto list = [orders](TVGObjectClass cls) {
    TMetaObjectList* objects = orders->FindChildMetaList(cls);
    EXPECT_NE(objects, nullptr) << cls.ClassName().toStdString();
    // Both flags are needed: the list brings the objects, the rows bring the details that are
    // checked below.
    if (objects) objects->Refresh(rfList | rfRows, TMetadataFilter());
    EXPECT_TRUE(objects && objects->GetCount() == 1) << cls.ClassName().toStdString();
    return objects && objects->GetCount() == 1 ? objects->GetItem(0) : nullptr;
  };
  auto* key = dynamic_cast<TMsIndex*>(list(MsKind->ClassMethods()->GetIndexClass()));
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetName(), "PK_orders");
  EXPECT_TRUE(key->IsPrimary());
  EXPECT_TRUE(key->IsClustered());
  auto* foreign = dynamic_cast<TMsForeignKey*>(list(MsKind->ClassMethods()->GetForeignKeyClass()));
  ASSERT_NE(foreign, nullptr);
  // The name is put together from two columns of the answer, the referenced table and its schema.
  EXPECT_EQ(foreign->GetForeignTableName(), "dbo.customers");
  EXPECT_EQ(foreign->GetDeleteRule(), frCascade);
  // Differs from the delete rule on purpose of the check: two equal rules would not show whether
  // the two columns had been swapped.
  EXPECT_EQ(foreign->GetUpdateRule(), frNoAction);
  EXPECT_EQ(foreign->GetDisableStatement(),
            "ALTER TABLE [dbo].[orders]\r\n  NOCHECK CONSTRAINT [FK_orders_customers]\r\nGO");
  // The class of a check depends on what it belongs to, so the table's class is passed along.
  auto* check = dynamic_cast<TMsCheck*>(list(MsKind->ClassMethods()->GetCheckClass(TMsTable::ClassRef())));
  ASSERT_NE(check, nullptr);
  // Only the outer pair is taken off: from ([amount]>=(0)) the parentheses around the zero remain,
  // as they belong to the condition.
  EXPECT_EQ(check->GetCondition(), "[amount]>=(0)");
  EXPECT_TRUE(check->IsEnabled());
}

// A seventh fraction digit that a TIMESTAMP(6) target cannot hold fails its row by name; it is never
// cut on the way.
TEST_F(MsComparisonSource, ASeventhDigitATimestampOfSixCannotHoldFailsItsRow) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* target = OpenTarget(
      {QStringLiteral("CREATE TABLE \"STAMPS\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"PLACED\" TIMESTAMP(6))")},
      QStringLiteral("STAMPS"));
  ASSERT_NE(target, nullptr);
  TMsTable* source = OpenSource(QStringLiteral("orders"));
  ASSERT_NE(source, nullptr);
  TDataComparisonPair pair(source, target, Over(source), Over(target));
  // Maps just the key and the one column at issue, so no other value can be the reason for the
  // failure.
  Map(pair, source, {{"ID", "id"}, {"PLACED", "placed"}});
  QString sql;
  {
    TCurrent kind(MsKind.get());
    pair.GetSourceSelectSQL(sql);
  }
  // The source column is read as text with all its digits, so the seventh one is still there when
  // the value reaches the target's side.
  EXPECT_EQ(sql, "SELECT id, CONVERT(nvarchar(40), placed, 121) AS placed FROM dbo.orders ORDER BY id ASC");
  // One row is enough. It is read from the table's columns, so the date-time has to be described
  // as text afterwards.
  TRecordedResult rows = TRecordedFixture::Get(kFixture).Select(
      QStringLiteral("SELECT id, placed FROM orders WHERE id = 1"));
  rows.Columns[1] = RecordedColumn(QStringLiteral("placed"), QStringLiteral("nvarchar(40)"), true);
  Server->On(sql).Returns(rows.Columns, rows.Rows);
  TMemTableBasedDifferencesStorageFactory factory;
  QStringList errors;
  TOwned<TDifferencesStorage> first = Compare(&pair, factory, errors);
  // The comparison itself succeeds and finds a row to insert; the digit becomes a problem only
  // when that row is written.
  ASSERT_TRUE(first) << errors.join(u'\n').toStdString();
  TPairToDifferencesStorageMap map;
  map.SetStorage(&pair, first.get());
  QBuffer log;
  log.open(QIODevice::WriteOnly);
  // Declared before the operation and kept to the end, so the operation runs and is destroyed
  // under the target's kind.
  TCurrent kind(DB2Kind.get());
  // Writes into the database directly: a connection, no script name, and the flags true and false.
  // The log is the buffer in which the error is looked for afterwards.
  TTransferDifferenceOperation sync({&pair}, QStringLiteral("Product 1.0"), &log,
                                    Target->GetHost()->GetConnection(), QString(), true, false,
                                    TExtractImpClass::Of<TDB2ExtractImp>(), &map);
  sync.Execute();
  // The failure of a single row makes the whole operation count as failed, even though Execute
  // returns normally.
  EXPECT_FALSE(sync.Succeeded());
  // The row's error names the column and the value whole.
  const QString text = QString::fromUtf8(log.data());
  EXPECT_TRUE(text.contains(u"column \"PLACED\": The target column would cut the fraction digits of a second "
                            u"beyond 6 from '2024-02-29 13:14:15.1234567'"))
      << text.toStdString();
  // Nothing was stored, not even a shortened value: the target was created empty and still is.
  EXPECT_EQ(TargetRows(QStringLiteral("SELECT count(*) FROM \"MS_PAIR\".\"STAMPS\"")), QStringList{"0"});
}
