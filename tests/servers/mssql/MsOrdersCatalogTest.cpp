// The recorded database of tests/fixtures/mssql/orders.sql loaded whole through the module's own
// catalog queries and turned back into scripts: the CREATE script of dbo.orders (columns, keys, the
// second index, the disabled foreign key, the check, comments, TEXTIMAGE_ON) and of the indexed
// view dbo.v_totals, compared with golden texts, cut at GO and classified by the module's parser.
// Also the schema list of a 2000 server, where users are the schemas.

#include "MetaConstraints.h"
#include "MetaForeignKey.h"
#include "MetaGrants.h"
#include "MetaIndex.h"
#include "MetaServer.h"
#include "MetaTable.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLClrTriggers.h"
#include "MsSQLColumns.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLQueryManager.h"
#include "MsSQLTables.h"
#include "QStringPrinter.h"
#include "RecordedEngine.h"
#include "SQLGrammarTestUtils.h"
#include "uMSSql.h"
#include "uException.h"
#include "uParser.h"
#include "uMsSQLConnectionOptions.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kFixture = QStringLiteral("mssql/orders.sql");

QStringList Classified(const QString& script) {
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  QStringList operations;
  for (int i = 0; i < parser.GetCount(); ++i) {
    QString operation;
    parser.GetStatement(i)->GetOperation(operation);
    operations << operation;
  }
  return operations;
}

// The fixture select with its columns retyped where the server's expression has a type of its own.
TRecordedResult Rows(const QString& select, const std::map<QString, QString>& types = {}) {
  TRecordedResult result = TRecordedFixture::Get(kFixture).Select(select);
  for (TRecordedColumn& column : result.Columns)
    if (const auto it = types.find(column.Name); it != types.end())
      column = RecordedColumn(column.Name, it->second, true);
  return result;
}

// The same value in every row under a new column of the type, as a constant of the server's
// select gives it.
void AddConstant(TRecordedResult& result, const char* name, const char* type, const QVariant& value) {
  result.Columns.push_back(RecordedColumn(QString::fromLatin1(name), QString::fromLatin1(type), true));
  for (auto& row : result.Rows) row.push_back(value);
}

// dbo.orders as a script: the key, check and foreign key inline, the disabled key's NOCHECK
// after, the second index with its included column and options, the owner, and the comments of
// the table and of a column (three levels, never none).
const char* const kOrdersScript =
    "CREATE TABLE dbo.orders (\r\n"
    "  id              int IDENTITY(1, 1),\r\n"
    "  customer_id     int NOT NULL,\r\n"
    "  amount          decimal(38,10),\r\n"
    "  fee             money,\r\n"
    "  ratio           real,\r\n"
    "  placed          datetime2,\r\n"
    "  placed_at       datetimeoffset,\r\n"
    "  code            nchar(10),\r\n"
    "  note            nvarchar(max),\r\n"
    "  payload         varbinary(max),\r\n"
    "  guid            uniqueidentifier,\r\n"
    "  shipped         bit NOT NULL CONSTRAINT [DF_orders_shipped] DEFAULT 0,\r\n"
    "  ver             timestamp NOT NULL,\r\n"
    "  code_len        AS len([code]),\r\n"
    "  [unit ]]price]  decimal(10,2),\r\n"
    "  CONSTRAINT PK_orders\r\n"
    "    PRIMARY KEY (id),\r\n"
    "  CONSTRAINT CK_orders_amount\r\n"
    "    CHECK ([amount]>=(0)),\r\n"
    "  CONSTRAINT FK_orders_customers\r\n"
    "    FOREIGN KEY (customer_id)\r\n"
    "    REFERENCES dbo.customers(id)\r\n"
    "    ON DELETE CASCADE\r\n"
    ")\r\n"
    "TEXTIMAGE_ON [LOB]]1]\r\n"
    "GO\r\n"
    "\r\n"
    "ALTER TABLE [dbo].[orders]\r\n"
    "  NOCHECK CONSTRAINT [FK_orders_customers]\r\n"
    "GO\r\n"
    "\r\n"
    "CREATE INDEX [ix_orders ]]customer]\r\n"
    "  ON dbo.orders\r\n"
    "  (customer_id, placed DESC)\r\n"
    "  INCLUDE (fee)\r\n"
    "  WITH (\r\n"
    "    PAD_INDEX = ON,\r\n"
    "    STATISTICS_NORECOMPUTE = ON,\r\n"
    "    ALLOW_PAGE_LOCKS = OFF,\r\n"
    "    FILLFACTOR = 80\r\n"
    "  )\r\n"
    "GO\r\n"
    "\r\n"
    "CREATE TRIGGER [dbo].[trg_orders ]]audit] ON [dbo].[orders]\r\n"
    "AFTER INSERT, UPDATE\r\n"
    "AS\r\n"
    "  EXTERNAL NAME [Audit]]Lib].[Shop.Audit].[OnChange]\r\n"
    "GO\r\n"
    "\r\n"
    "--Changing trigger state\r\n"
    "DISABLE TRIGGER [dbo].[trg_orders ]]audit]\r\n"
    "  ON [dbo].[orders]\r\n"
    "GO\r\n"
    "\r\n"
    "ALTER AUTHORIZATION\r\n"
    "  ON OBJECT :: dbo.orders\r\n"
    "  TO [dbo]\r\n"
    "GO\r\n"
    "\r\n"
    "IF EXISTS (SELECT * FROM ::fn_listextendedproperty(N'MS_Description', N'SCHEMA', N'dbo', N'TABLE', N'orders', NULL, NULL))\r\n"
    "  EXEC sp_updateextendedproperty\r\n"
    "    N'MS_Description', N'Orders of the shop''s customers',\r\n"
    "    N'SCHEMA', N'dbo',\r\n"
    "    N'TABLE', N'orders'\r\n"
    "ELSE\r\n"
    "  EXEC sp_addextendedproperty\r\n"
    "    N'MS_Description', N'Orders of the shop''s customers',\r\n"
    "    N'SCHEMA', N'dbo',\r\n"
    "    N'TABLE', N'orders'\r\n"
    "GO\r\n"
    "\r\n"
    "EXEC sp_addextendedproperty\r\n"
    "  N'MS_Description', N'Gross amount, 注文',\r\n"
    "  N'SCHEMA', N'dbo',\r\n"
    "  N'TABLE', N'orders',\r\n"
    "  N'COLUMN', N'amount'\r\n"
    "GO";

class MsOrdersCatalog : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentClassManager(Manager.get()); }
  void TearDown() override {
    if (Database) Database->GetHost()->SetConnected(false);
    Database.reset();
    Server.reset();
    SetCurrentClassManager(nullptr);
  }

  // The database "sales" of a server of that banner, connected over the recorded answers.
  TMsDataBase* Connect(const char* banner, const char* product, const QVariant& engineEdition) {
    Server = std::make_unique<TRecordedServer>(QStringList{sMsDefaultDriver});
    Server->UseFixture(kFixture);
    ScriptMsHostProbes(*Server);
    ScriptMsBanner(*Server, banner, product, "Enterprise Edition (64-bit)", engineEdition);
    // 2000 names the table function with its old prefix.
    Server->On(QStringLiteral("SELECT name FROM ::fn_helpcollations()"))
        .Returns({"name nvarchar(128)"}, {{"Latin1_General_BIN"}, {"SQL_Latin1_General_CP1_CI_AS"}});
    // fn_listextendedproperty: the indexes and keys of the fixture carry no extended properties.
    Server->OnMatch(QStringLiteral("SELECT name, CAST\\(value AS nvarchar\\(max\\)\\) AS value FROM "
                                   "::fn_listextendedproperty\\(.*"))
        .Returns({RecordedColumn(u"name"_s, u"sysname"_s, false), RecordedColumn(u"value"_s, u"nvarchar(max)"_s, true)},
                 std::vector<std::vector<QVariant>>{});
    // sys.extended_properties: the tables, views and columns of the fixture carry none beyond their
    // descriptions, which these queries leave out.
    Server
        ->OnMatch(QStringLiteral(
            "SELECT p\\.name AS name, CAST\\(p\\.value AS nvarchar\\(max\\)\\) AS value, .* FROM "
            "sys\\.extended_properties p .*"))
        .Returns({RecordedColumn(u"name"_s, u"sysname"_s, false),
                  RecordedColumn(u"value"_s, u"nvarchar(max)"_s, true)},
                 std::vector<std::vector<QVariant>>{});
    Database = Manager->ClassMethods()->CreateDatabase();
    auto* database = dynamic_cast<TMsDataBase*>(Database.get());
    TConnectionOptions* options = Database->GetHost()->GetConnectionOptions();
    options->SetHost(QStringLiteral("db1"));
    options->SetDatabase(QStringLiteral("sales"));
    options->SetLogin(QStringLiteral("sa"));
    options->SetPassword(QStringLiteral("secret"));
    Database->GetHost()->Connect(true);
    if (database) database->Settings().Collation = QStringLiteral("SQL_Latin1_General_CP1_CI_AS");
    return database;
  }

  void ScriptColumns(const QString& name) {
    // The columns of a table or view of dbo with their details: no rules, XML collections or replication; the
    // identity's seed and increment are 1 (IDENT_SEED, IDENT_INCR); is_ansi_padded as the server sets
    // it for the character and binary columns of a table made with ANSI_PADDING ON.
    {
      TRecordedResult columns = Rows(
          QStringLiteral(
              "SELECT c.object_id AS oid, c.name AS name, t.object_id AS contoid, t.name AS contname, s.schema_id "
              "AS contcontoid, s.name AS contcontname, t.is_ms_shipped AS is_system_object, k.index_id AS "
              "is_primary_key, c.is_identity AS is_identity, c.is_computed AS is_computed, ut.name AS typename, "
              "st.name AS system_type_name, c.precision AS size, c.scale AS prec, c.max_length AS length, "
              "c.is_nullable AS is_nullable, c.collation_name AS collation_name, p.value AS comment, d.name AS "
              "default_name, ds.name AS default_schema, d.parent_object_id AS default_parent_object_id, "
              "dc.definition AS default_value, dc.is_system_named AS is_system_named, cc.definition AS "
              "column_formula, cc.is_persisted AS is_persisted FROM all_columns c JOIN all_objects t ON "
              "t.object_id = c.object_id JOIN schemas s ON s.schema_id = t.schema_id JOIN types ut ON "
              "ut.user_type_id = c.user_type_id LEFT JOIN types st ON st.user_type_id = c.system_type_id LEFT JOIN "
              "extended_properties p ON p.class = 1 AND p.major_id = c.object_id AND p.minor_id = c.column_id AND "
              "p.name = 'MS_Description' LEFT JOIN all_objects d ON d.object_id = c.default_object_id LEFT JOIN "
              "schemas ds ON ds.schema_id = d.schema_id LEFT JOIN default_constraints dc ON dc.object_id = "
              "c.default_object_id AND dc.parent_column_id = c.column_id LEFT JOIN computed_columns cc ON "
              "cc.object_id = c.object_id AND cc.column_id = c.column_id LEFT JOIN (SELECT ic.object_id, "
              "ic.index_id, ic.column_id FROM index_columns ic JOIN indexes i ON i.object_id = ic.object_id AND "
              "i.index_id = ic.index_id WHERE i.is_primary_key = 1) k ON k.object_id = c.object_id AND "
              "k.column_id = c.column_id WHERE t.name = '%1' ORDER BY c.column_id").arg(name),
          {{"comment", "nvarchar(4000)"}});
      MsEvaluateColumnFlags(columns);
      AddConstant(columns, "is_replicated", "bit", 0);
      AddConstant(columns, "is_rowguidcol", "bit", 0);
      AddConstant(columns, "rule_name", "sysname", QVariant());
      AddConstant(columns, "rule_schema", "sysname", QVariant());
      AddConstant(columns, "is_xml_document", "bit", 0);
      AddConstant(columns, "xml_collection_name", "nvarchar(257)", QVariant());
      AddConstant(columns, "ident_incr", "numeric(38,0)", 1);
      AddConstant(columns, "ident_seed", "numeric(38,0)", 1);
      AddConstant(columns, "is_ansi_padded", "bit", 0);
      for (auto& row : columns.Rows) {
        const QString type = row[10].toString();
        row.back() = qint64(type == u"nchar" || type == u"nvarchar" || type == u"varbinary" ? 1 : 0);
      }
      Server->OnMatch(QStringLiteral("SELECT COLUMNS\\.object_id AS oid, .*FROM sys\\.all_columns COLUMNS .*"
                                     "\\(TABLES\\.\\[name\\] = N'%1'\\) ORDER BY COLUMNS\\.column_id").arg(name))
          .Returns(columns.Columns, columns.Rows);
    }
  }

  // The indexes of the table or view of that name and id and the key and included columns of each
  // ("@name" and "@id" in the fixture selects and the patterns stand for them).
  void ScriptIndexes(const QString& name, qint64 objectId, std::initializer_list<const char*> indexNames) {
    const auto Sub = [&](const QString& text) {
      return QString(text).replace(u"@name"_s, name).replace(u"@id"_s, QString::number(objectId));
    };
    // The partitions of the table (its heap or clustered index) and of each index (sys.partitions with
    // sys.indexes and sys.data_spaces): no partition scheme, so the query's COALESCE and CASE give the
    // filegroup's own name and type.
    {
      const auto partitions = [&](const QString& where) {
        const TRecordedResult raw = Rows(Sub(
            u"SELECT p.partition_number AS partition_number, p.data_compression AS data_compression, ds.name AS "
            "groupname, ds.type AS dataspacetype FROM partitions p JOIN indexes i ON i.object_id = p.object_id "
            "AND i.index_id = p.index_id JOIN data_spaces ds ON ds.data_space_id = i.data_space_id WHERE "
            "p.object_id = @id AND "_s +
            where + u" ORDER BY p.partition_number"_s));
        TRecordedResult rows;
        for (const char* column : {"name nvarchar(10)", "partition_number int", "data_compression_mode tinyint",
                                   "groupname sysname", "dataspacetype char(2)"})
          rows.Columns.push_back(RecordedColumn(QString::fromLatin1(column)));
        for (const auto& row : raw.Rows) rows.Rows.push_back({row[0].toString(), row[0], row[1], row[2], row[3]});
        return rows;
      };
      const QString head =
          u"SELECT\\s+CAST\\(p\\.partition_number .*FROM sys\\.partitions p\\s.*OBJECT_ID\\(N'\\[dbo\\]\\.\\[@name\\]'\\) AND "_s;
      const TRecordedResult own = partitions(u"i.index_id IN (0, 1)"_s);
      Server->OnMatch(Sub(head + u"i\\.index_id IN \\(0, 1\\)\\s.*"_s)).Returns(own.Columns, own.Rows);
      for (const char* index : indexNames) {
        const QString indexName = QString::fromUtf8(index);
        const TRecordedResult rows = partitions(u"i.name = '"_s + indexName + u"'"_s);
        Server->OnMatch(Sub(head + u"i\\.name = N'"_s + QRegularExpression::escape(indexName) + u"'\\s.*"_s))
            .Returns(rows.Columns, rows.Rows);
      }
    }
    // The indexes of the table or view (sys.indexes with sys.key_constraints and sys.stats): the CASE items
    // of the server's select (the key constraint's id as the oid of a key, index 1 clustered, type 3
    // XML) evaluated as the server does; no XML index and no index comment.
    {
      TRecordedResult indexes = Rows(Sub(QStringLiteral(
          "SELECT kc.object_id AS oid, x.name AS name, t.object_id AS contoid, t.name AS contname, s.schema_id AS "
          "contcontoid, s.name AS contcontname, t.is_ms_shipped AS is_system_object, x.is_primary_key AS "
          "is_primary_key, x.is_unique_constraint AS IS_UNIQUE_CONSTRAINT, x.is_unique AS IS_UNIQUE, x.type AS "
          "is_xml, kc.is_system_named AS is_system_named, x.index_id AS is_clustered, x.ignore_dup_key AS "
          "ignore_dup_key, x.is_padded AS is_padded, st.no_recompute AS no_recompute, x.allow_row_locks AS "
          "allow_row_locks, x.allow_page_locks AS allow_page_locks, x.fill_factor AS fill_factor FROM indexes x "
          "JOIN all_objects t ON t.object_id = x.object_id JOIN schemas s ON s.schema_id = t.schema_id LEFT JOIN "
          "key_constraints kc ON kc.parent_object_id = t.object_id AND kc.unique_index_id = x.index_id LEFT JOIN "
          "stats st ON st.object_id = x.object_id AND st.stats_id = x.index_id WHERE t.name = '@name' AND "
          "x.index_id > 0 ORDER BY x.index_id")));
      for (const char* bit : {"is_xml", "is_clustered"})
        for (TRecordedColumn& column : indexes.Columns)
          if (column.Name == QLatin1String(bit)) column = RecordedColumn(column.Name, QStringLiteral("bit"), false);
      for (auto& row : indexes.Rows) {
        if (row[0].isNull()) row[0] = row[2];
        row[10] = qint64(row[10].toLongLong() == 3 ? 1 : 0);
        row[12] = qint64(row[12].toLongLong() == 1 ? 1 : 0);
      }
      AddConstant(indexes, "using_xml_index_id", "bit", 0);
      AddConstant(indexes, "comment", "nvarchar(4000)", QVariant());
      AddConstant(indexes, "is_system_index", "bit", 0);
      AddConstant(indexes, "secondary_type", "char(1)", QVariant());
      Server->OnMatch(Sub(QStringLiteral("SELECT .* FROM sys\\.indexes INDEXES .*\\(TABLES\\.\\[name\\] = N'@name'\\) "
                                     "ORDER BY INDEXES\\.index_id")))
          .Returns(indexes.Columns, indexes.Rows);
    }
    // The foreign key and the check of dbo.orders (sys.foreign_keys, sys.check_constraints); no
    // dates recorded, no comments.
    {
      const QString child = QStringLiteral(
          "SELECT x.object_id AS oid, x.name AS name, t.object_id AS contoid, t.name AS contname, s.schema_id AS "
          "contcontoid, s.name AS contcontname, t.is_ms_shipped AS is_system_object, %1 FROM %2 x JOIN "
          "all_objects t ON t.object_id = x.parent_object_id JOIN schemas s ON s.schema_id = t.schema_id %3 "
          "WHERE t.name = '@name' ORDER BY x.name").replace(u"@name"_s, name);
      TRecordedResult keys = Rows(child.arg(
          QStringLiteral("r.name AS reference_table, rs.name AS reference_table_schema, x.is_system_named AS "
                         "is_system_named, x.is_disabled AS is_disabled, x.delete_referential_action AS "
                         "delete_action, x.update_referential_action AS update_action, x.is_not_for_replication "
                         "AS is_not_for_replication"),
          QStringLiteral("foreign_keys"),
          QStringLiteral("JOIN all_objects r ON r.object_id = x.referenced_object_id JOIN schemas rs ON "
                         "rs.schema_id = r.schema_id")));
      TRecordedResult checks = Rows(child.arg(
          QStringLiteral("x.is_system_named AS is_system_named, x.is_disabled AS is_disabled, "
                         "x.is_not_for_replication AS is_not_for_replication, x.is_not_trusted AS is_not_trusted, "
                         "x.definition AS definition"),
          QStringLiteral("check_constraints"), QString()));
      AddConstant(keys, "create_date", "datetime", QVariant());
      AddConstant(keys, "modify_date", "datetime", QVariant());
      AddConstant(keys, "comment", "nvarchar(4000)", QVariant());
      Server->OnMatch(Sub(QStringLiteral("SELECT .* FROM sys\\.foreign_keys FOREIGN_KEYS .*N'@name'.*")))
          .Returns(keys.Columns, keys.Rows);
      Server->OnMatch(Sub(QStringLiteral("SELECT .* FROM sys\\.check_constraints CHECKS .*N'@name'.*")))
          .Returns(checks.Columns, checks.Rows);
    }
    // The key and included columns of the table's indexes (sys.index_columns, by index name in the
    // database's case-insensitive collation, then in key order).
    for (const bool included : {false, true}) {
      const TRecordedResult parts = Rows(
          QStringLiteral("SELECT s.schema_id AS contcontcontoid, s.name AS contcontcontname, t.object_id AS "
                         "contcontoid, t.name AS contcontname, i.name AS contname, c.name AS name, "
                         "o.is_descending_key AS is_descending_key FROM index_columns o JOIN all_objects t ON "
                         "t.object_id = o.object_id JOIN schemas s ON s.schema_id = t.schema_id JOIN indexes i ON "
                         "i.object_id = o.object_id AND i.index_id = o.index_id JOIN all_columns c ON c.object_id "
                         "= o.object_id AND c.column_id = o.column_id WHERE t.name = '@name' AND "
                         "o.is_included_column = %1 ORDER BY i.name COLLATE NOCASE, o.index_column_id")
              .arg(included ? u"1"_s : u"0"_s).replace(u"@name"_s, name));
      Server
          ->OnMatch(Sub(QStringLiteral("SELECT .* FROM sys\\.index_columns o .*\\(t\\.object_id = @id\\).*"
                                   "\\(o\\.is_included_column = %1\\) ORDER BY i\\.name, o\\.index_column_id")
                        .arg(included ? u"1"_s : u"0"_s)))
          .Returns(parts.Columns, parts.Rows);
      // One index's columns, as an index read without them asks for them.
      for (const char* index : indexNames) {
        const QString indexName = QString::fromUtf8(index);
        const TRecordedResult own = Rows(
            QStringLiteral("SELECT s.schema_id AS contcontcontoid, s.name AS contcontcontname, t.object_id AS "
                           "contcontoid, t.name AS contcontname, i.name AS contname, c.name AS name, "
                           "o.is_descending_key AS is_descending_key FROM index_columns o JOIN all_objects t ON "
                           "t.object_id = o.object_id JOIN schemas s ON s.schema_id = t.schema_id JOIN indexes i "
                           "ON i.object_id = o.object_id AND i.index_id = o.index_id JOIN all_columns c ON "
                           "c.object_id = o.object_id AND c.column_id = o.column_id WHERE i.name = '%1' AND "
                           "o.is_included_column = %2 ORDER BY o.index_column_id")
                .arg(indexName, included ? u"1"_s : u"0"_s));
        Server
            ->OnMatch(Sub(QStringLiteral("SELECT .* FROM sys\\.index_columns o .*\\(i\\.name = N'%1'\\) AND "
                                     "\\(i\\.object_id = @id\\).*\\(o\\.is_included_column = %2\\) "
                                     "ORDER BY o\\.index_column_id")
                          .arg(QRegularExpression::escape(indexName), included ? u"1"_s : u"0"_s)))
            .Returns(own.Columns, own.Rows);
      }
    }
  }

  // The CLR triggers of the table or view (sys.triggers of type TA with sys.assembly_modules): the
  // OBJECTPROPERTY event flags as sys.trigger_events gives them; no dates, comment or definition.
  void ScriptClrTriggers(const QString& name) {
    TRecordedResult rows = Rows(
        QStringLiteral("SELECT o.object_id AS oid, o.name AS name, s.schema_id AS contcontoid, s.name AS "
                       "contcontname, t.object_id AS contoid, t.name AS contname, t.type AS type, o.is_disabled AS "
                       "is_disabled, a.name AS assembly_name, am.assembly_class AS assembly_class, "
                       "am.assembly_method AS assembly_method, am.null_on_null_input AS null_on_null_input, "
                       "am.execute_as_principal_id AS execute_as_principal_id, o.is_not_for_replication AS "
                       "is_not_for_replication, o.is_instead_of_trigger AS is_instead_of_trigger FROM triggers o "
                       "JOIN all_objects t ON t.object_id = o.parent_id JOIN schemas s ON s.schema_id = t.schema_id "
                       "LEFT JOIN assembly_modules am ON am.object_id = o.object_id LEFT JOIN assemblies a ON "
                       "a.assembly_id = am.assembly_id WHERE o.type = 'TA' AND t.name = '%1' ORDER BY o.name")
            .arg(name));
    AddConstant(rows, "tblstatus", "int", 0);
    AddConstant(rows, "status", "int", 0);
    AddConstant(rows, "create_date", "datetime", QVariant());
    AddConstant(rows, "modify_date", "datetime", QVariant());
    AddConstant(rows, "comment", "nvarchar(4000)", QVariant());
    AddConstant(rows, "definition", "nvarchar(max)", QVariant());
    AddConstant(rows, "is_recompiled", "bit", QVariant());
    for (const char* event : {"is_insert", "is_update", "is_delete"}) AddConstant(rows, event, "int", 0);
    const qsizetype first = rows.Columns.size() - 3;
    for (auto& row : rows.Rows) {
      const TRecordedResult events = Rows(
          QStringLiteral("SELECT type FROM trigger_events WHERE object_id = %1").arg(row[0].toLongLong()));
      for (const auto& event : events.Rows) {
        const qint64 type = event[0].toLongLong();
        row[first + (type == 1 ? 0 : type == 2 ? 1 : 2)] = 1;
      }
    }
    Server
        ->OnMatch(QStringLiteral("SELECT o\\.object_id AS oid, .* FROM sys\\.triggers o .*\\(o\\.type = 'TA'\\) AND "
                                 "\\(ns\\.name = N'dbo'\\) AND \\(t\\.name = N'%1'\\) ORDER BY o\\.name")
                      .arg(QRegularExpression::escape(name)))
        .Returns(rows.Columns, rows.Rows);
  }

  // The default constraints of the table (sys.default_constraints with its column); no dates or
  // comments.
  void ScriptDefaultConstraints(const QString& name) {
    TRecordedResult rows = Rows(
        QStringLiteral("SELECT d.object_id AS oid, d.name AS name, t.object_id AS contoid, t.name AS contname, "
                       "s.schema_id AS contcontoid, s.name AS contcontname, t.is_ms_shipped AS is_system_object, "
                       "c.name AS column_name, d.definition AS default_value, d.is_system_named AS is_system_named "
                       "FROM default_constraints d JOIN all_objects t ON t.object_id = d.parent_object_id JOIN "
                       "schemas s ON s.schema_id = t.schema_id JOIN all_columns c ON c.object_id = "
                       "d.parent_object_id AND c.column_id = d.parent_column_id WHERE t.name = '%1' ORDER BY d.name")
            .arg(name));
    AddConstant(rows, "create_date", "datetime", QVariant());
    AddConstant(rows, "modify_date", "datetime", QVariant());
    AddConstant(rows, "comment", "nvarchar(4000)", QVariant());
    Server
        ->OnMatch(QStringLiteral("SELECT DEFAULT_CONSTRS\\.object_id AS oid, .* FROM sys\\.default_constraints "
                                 "DEFAULT_CONSTRS .*N'%1'.*")
                      .arg(QRegularExpression::escape(name)))
        .Returns(rows.Columns, rows.Rows);
  }

  // dbo.orders of a 2008 R2 server, listed with its details; every catalog query its loading and
  // scripting sends is answered from the fixture.
  TMsTable* LoadOrders() {
    TMsDataBase* database = Connect("Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)", "10.50.4000.0", 3);
    if (!database) return nullptr;
    database->SetHasExtendedProperties(true);
    // The schemas with their owners (sys.schemas, sys.database_principals); no comment.
    {
      TRecordedResult schemas = Rows(
          QStringLiteral("SELECT s.schema_id AS oid, s.name AS name, u.name AS owner, p.value AS comment FROM schemas "
                         "s JOIN database_principals u ON u.principal_id = s.principal_id LEFT JOIN "
                         "extended_properties p ON p.class = 3 AND p.major_id = s.schema_id AND p.name = "
                         "'MS_Description' ORDER BY s.schema_id"),
          {{"comment", "nvarchar(4000)"}});
      Server
          ->OnMatch(QStringLiteral("^SELECT ns\\.schema_id AS oid, ns\\.name AS name, u\\.name AS owner, .* FROM "
                                   "sys\\.schemas ns .*ORDER BY ns\\.schema_id$"))
          .Returns(schemas.Columns, schemas.Rows);
    }
    TMetaObjectList* schemas = database->GetNameSpaces();
    schemas->Refresh(rfList, TMetadataFilter());
    TMetaObject* dbo = schemas->FindObject(QStringLiteral("dbo"));
    EXPECT_NE(dbo, nullptr);
    if (!dbo) return nullptr;
    EXPECT_EQ(dbo->GetOwner(), "dbo");
    // The tables of dbo with their details: owner dbo (sys.database_principals), no dates recorded.
    {
      const auto tables = [](const QString& where) {
        TRecordedResult rows = Rows(
            QStringLiteral(
                "SELECT o.object_id AS oid, o.name AS name, o.type AS type, s.schema_id AS contoid, s.name AS "
                "contname, o.is_ms_shipped AS is_system, p.value AS comment, tg.name AS textgroup, g.name AS "
                "groupname, g.type AS dataspacetype FROM all_objects o JOIN schemas s ON s.schema_id = o.schema_id "
                "LEFT JOIN extended_properties p ON p.class = 1 AND p.major_id = o.object_id AND p.minor_id = 0 AND "
                "p.name = 'MS_Description' LEFT JOIN indexes i ON i.object_id = o.object_id AND i.index_id < 2 "
                "LEFT JOIN tables ti ON ti.object_id = o.object_id LEFT JOIN data_spaces tg ON tg.data_space_id = "
                "ti.lob_data_space_id LEFT JOIN data_spaces g ON g.data_space_id = i.data_space_id WHERE s.name = "
                "'dbo' AND o.type = 'U ' %1 ORDER BY o.is_ms_shipped, o.name")
                .arg(where),
            {{"comment", "nvarchar(4000)"}});
        AddConstant(rows, "status", "int", 0);
        AddConstant(rows, "owner", "sysname", QStringLiteral("dbo"));
        AddConstant(rows, "create_date", "datetime", QVariant());
        AddConstant(rows, "modify_date", "datetime", QVariant());
        AddConstant(rows, "partition_column", "sysname", QVariant());
        return rows;
      };
      const TRecordedResult all = tables(QString());
      Server->OnMatch(QStringLiteral("SELECT o\\.object_id AS oid, .* FROM sys\\.all_objects o .*\\(ns\\.name = "
                                     "N'dbo'\\) AND \\(o\\.type IN \\('U'\\)\\) ORDER BY is_system, o\\.name"))
          .Returns(all.Columns, all.Rows);
      const TRecordedResult one = tables(QStringLiteral("AND o.name = 'orders'"));
      Server->OnMatch(QStringLiteral("SELECT o\\.object_id AS oid, .* FROM sys\\.all_objects o .*\\(ns\\.name = "
                                     "N'dbo'\\) AND \\(o\\.name = N'orders'\\) AND \\(o\\.type IN \\('U'\\)\\)"))
          .Returns(one.Columns, one.Rows);
    }
    ScriptColumns(QStringLiteral("orders"));
    ScriptClrTriggers(QStringLiteral("orders"));
    ScriptDefaultConstraints(QStringLiteral("orders"));
    ScriptIndexes(QStringLiteral("orders"), 245575913, {"PK_orders", "ix_orders ]customer"});
    // The columns of the table's foreign keys and the columns they reference (sys.foreign_key_columns).
    {
      const TRecordedResult parts = Rows(QStringLiteral(
          "SELECT c.name AS name, k.object_id AS contoid, k.name AS contname, t.object_id AS contcontoid, t.name AS "
          "contcontname, s.schema_id AS contcontcontoid, s.name AS contcontcontname, t.is_ms_shipped AS "
          "is_system_object, rc.name AS referenced_column FROM foreign_key_columns x JOIN all_objects k ON "
          "k.object_id = x.constraint_object_id JOIN all_objects t ON t.object_id = k.parent_object_id JOIN schemas "
          "s ON s.schema_id = t.schema_id JOIN all_columns c ON c.object_id = x.parent_object_id AND c.column_id = "
          "x.parent_column_id JOIN all_columns rc ON rc.object_id = x.referenced_object_id AND rc.column_id = "
          "x.referenced_column_id WHERE t.name = 'orders' ORDER BY k.name, x.constraint_column_id"));
      Server->OnMatch(QStringLiteral("SELECT .* FROM sys\\.foreign_key_columns FOREIGN_KEY_PARTS .*N'orders'.*"))
          .Returns(parts.Columns, parts.Rows);
    }
    TMetaObjectList* tables = dbo->FindChildMetaList(Manager->ClassMethods()->GetTableClass());
    EXPECT_NE(tables, nullptr);
    if (!tables) return nullptr;
    tables->Refresh(rfList | rfRows, TMetadataFilter());
    auto* orders = dynamic_cast<TMsTable*>(tables->FindObject(QStringLiteral("orders")));
    EXPECT_NE(orders, nullptr);
    return orders;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  std::unique_ptr<TRecordedServer> Server;
  TOwned<TMetaDatabase> Database;
};

}  // namespace

// Before 2005 the schemas are the users and roles of sysusers, public aside; the list loads them
// by name, with the owner each is, and a name with a quote stays whole.
TEST_F(MsOrdersCatalog, A2000ServerListsItsUsersAsSchemas) {
  TMsDataBase* database = Connect("Microsoft SQL Server  2000 - 8.00.2039 (Intel X86)", "8.00.2039", 3);
  ASSERT_NE(database, nullptr);
  ASSERT_EQ(database->GetMajorVersion(), 8);
  // sysusers: uid, name; roles from uid 16384 (db_owner), public is uid 0.
  Server->On(QStringLiteral("SELECT u.uid AS oid, u.name AS name, u.name AS owner FROM sysusers u WHERE "
                            "(u.name <> N'public') ORDER BY u.uid"))
      .Returns({"oid smallint", "name sysname", "owner sysname"},
               {{1, "dbo", "dbo"}, {2, "guest", "guest"}, {5, "O'Brien", "O'Brien"}, {16384, "db_owner", "db_owner"}});
  TMetaObjectList* schemas = database->GetNameSpaces();
  schemas->Refresh(rfList, TMetadataFilter());
  QStringList names;
  for (int i = 0; i < schemas->GetCount(); ++i) names << schemas->GetMetaItem(i)->GetName();
  EXPECT_EQ(names, (QStringList{"dbo", "guest", "O'Brien", "db_owner"}));
  EXPECT_TRUE(schemas->FindObject(QStringLiteral("db_owner"))->IsSystem());
  EXPECT_FALSE(schemas->FindObject(QStringLiteral("O'Brien"))->IsSystem());
  // 2000 has no CLR triggers: their list query is empty.
  QString clr;
  GetMsQueryManager()->GetClrTriggersQuery(database, database, TMetaTable::ClassRef(), 1, clr);
  EXPECT_TRUE(clr.isEmpty()) << clr.toStdString();
}

// The CREATE script of dbo.orders as the catalog describes it.
TEST_F(MsOrdersCatalog, TheOrdersTableScriptsAsItsGoldenText) {
  TMsTable* orders = LoadOrders();
  ASSERT_NE(orders, nullptr);
  orders->RefreshFully();
  QString script;
  orders->GetCreateScript(script);
  EXPECT_EQ(script.toStdString(), std::string(kOrdersScript));
  // Eight statements at GO; the module's parser has no operation for DISABLE TRIGGER and ALTER
  // AUTHORIZATION, which stay unclassified; the IF EXISTS ... EXEC of the table comment is an IF.
  EXPECT_EQ(Classified(script), (QStringList{"Create", "Alter", "Create", "Create", "", "", "If", "Exec"}));
  // The CLR trigger as loaded: disabled, after insert and update, its method.
  ASSERT_NE(orders->GetCLRTriggers(), nullptr);
  ASSERT_EQ(orders->GetCLRTriggers()->GetCount(), 1);
  auto* trigger = dynamic_cast<TMsCLRTrigger*>(orders->GetCLRTriggers()->GetMetaItem(0));
  ASSERT_NE(trigger, nullptr);
  EXPECT_FALSE(trigger->IsActive());
  EXPECT_EQ(trigger->GetEvents(), TTriggerEvents((1u << teInsert) | (1u << teUpdate)));
  EXPECT_EQ(trigger->GetClassName(), "Shop.Audit");
  // Every catalog query the load sent is one the T-SQL grammar reads.
  TSQLParse<TMSSQLGrammar> parse;
  int catalogQueries = 0;
  for (const QString& statement : Server->Statements())
    if (statement.contains(u" FROM sys."_s)) {
      ++catalogQueries;
      EXPECT_TRUE(parse.Parse(statement)) << statement.toStdString();
    }
  EXPECT_GE(catalogQueries, 8);
}

// Columns and indexes read without the indexes' columns (as a list refresh leaves them): the key
// column is still known to be in the key index, so the key is written once, by the index.
TEST_F(MsOrdersCatalog, AKeyIndexReadWithoutItsColumnsWritesTheKeyOnce) {
  TMsTable* orders = LoadOrders();
  ASSERT_NE(orders, nullptr);
  for (TVGObjectClass cls : {Manager->ClassMethods()->GetFieldClass(), Manager->ClassMethods()->GetIndexClass()})
    orders->FindChildMetaList(cls)->Refresh(rfList | rfRows, TMetadataFilter());
  QString script;
  orders->GetDefinition(script);
  EXPECT_EQ(script.count(u"PRIMARY KEY"_s), 1) << script.toStdString();
  EXPECT_TRUE(script.contains(u"  id              int IDENTITY(1, 1),\r\n"_s)) << script.toStdString();
  EXPECT_TRUE(script.contains(u"  CONSTRAINT PK_orders\r\n    PRIMARY KEY (id)"_s)) << script.toStdString();
}

// The indexed view of the recorded catalog: schema-bound, its query cut after the first AS outside
// the comment, its clustered index after the seven SET statements an index of a view needs.
TEST_F(MsOrdersCatalog, TheIndexedViewLoadsAndScripts) {
  TMsTable* orders = LoadOrders();
  ASSERT_NE(orders, nullptr);
  TMetaObject* dbo = orders->GetNameSpace();
  // The views of dbo (sys.all_views with sys.sql_modules): encrypted is the server's CASE over a
  // definition it cannot read; owner dbo, no dates, no comment.
  const auto viewRows = [](const QString& where) {
    TRecordedResult rows = Rows(
        QStringLiteral("SELECT o.object_id AS oid, o.name AS name, o.type AS type, s.schema_id AS contoid, s.name AS "
                       "contname, o.is_ms_shipped AS is_system, p.value AS comment, m.definition AS encrypted, "
                       "v.with_check_option AS with_check_option, v.has_opaque_metadata AS has_opaque_metadata, "
                       "m.is_schema_bound AS is_schema_bound, m.definition AS definition, m.is_recompiled AS "
                       "is_recompiled, m.execute_as_principal_id AS execute_as_principal_id FROM all_objects o "
                       "JOIN schemas s ON s.schema_id = o.schema_id JOIN all_views v ON v.object_id = o.object_id "
                       "LEFT JOIN sql_modules m ON m.object_id = o.object_id LEFT JOIN extended_properties p ON "
                       "p.class = 1 AND p.major_id = o.object_id AND p.minor_id = 0 AND p.name = 'MS_Description' "
                       "WHERE s.name = 'dbo' %1 ORDER BY o.is_ms_shipped, o.name")
            .arg(where),
        {{"comment", "nvarchar(4000)"}, {"definition", "nvarchar(max)"}});
    rows.Columns[7] = RecordedColumn(QStringLiteral("encrypted"), QStringLiteral("bit"), true);
    for (auto& row : rows.Rows) row[7] = qint64(row[7].isNull() ? 1 : 0);
    AddConstant(rows, "status", "int", 0);
    AddConstant(rows, "owner", "sysname", QStringLiteral("dbo"));
    AddConstant(rows, "create_date", "datetime", QVariant());
    AddConstant(rows, "modify_date", "datetime", QVariant());
    return rows;
  };
  const TRecordedResult allViews = viewRows(QString());
  Server->OnMatch(QStringLiteral("SELECT o\\.object_id AS oid, .* FROM sys\\.all_views o .*\\(ns\\.name = N'dbo'\\) "
                                 "AND \\(o\\.type IN \\('V'\\)\\) ORDER BY is_system, o\\.name"))
      .Returns(allViews.Columns, allViews.Rows);
  const TRecordedResult oneView = viewRows(QStringLiteral("AND o.name = 'v_totals'"));
  Server->OnMatch(QStringLiteral("SELECT o\\.object_id AS oid, .* FROM sys\\.all_views o .*\\(ns\\.name = N'dbo'\\) "
                                 "AND \\(o\\.name = N'v_totals'\\) AND \\(o\\.type IN \\('V'\\)\\)"))
      .Returns(oneView.Columns, oneView.Rows);
  TMetaObjectList* views = dbo->FindChildMetaList(Manager->ClassMethods()->GetViewClass());
  ASSERT_NE(views, nullptr);
  views->Refresh(rfList | rfRows, TMetadataFilter());
  auto* view = dynamic_cast<TMsView*>(views->FindObject(QStringLiteral("v_totals")));
  ASSERT_NE(view, nullptr);
  ScriptColumns(QStringLiteral("v_totals"));
  ScriptClrTriggers(QStringLiteral("v_totals"));
  ScriptIndexes(QStringLiteral("v_totals"), 405576483, {"cx_v_totals"});
  view->RefreshFully();
  EXPECT_TRUE(view->IsSchemaBound());
  EXPECT_FALSE(view->IsEncrypted());
  EXPECT_TRUE(view->SupportsIndexes());
  QString query;
  view->GetQueryText(query);
  EXPECT_EQ(query, "SELECT customer_id AS customer_id, COUNT_BIG(*) AS orders\nFROM dbo.orders GROUP BY customer_id");
  ASSERT_NE(view->GetIndexes(), nullptr);
  ASSERT_EQ(view->GetIndexes()->GetCount(), 1);
  auto* index = dynamic_cast<TMsIndex*>(view->GetIndexes()->GetMetaItem(0));
  ASSERT_NE(index, nullptr);
  EXPECT_TRUE(index->IsClustered());
  QString script;
  view->GetCreateScript(script);
  QString sets;
  for (const char* option : {"ARITHABORT ON", "CONCAT_NULL_YIELDS_NULL ON", "QUOTED_IDENTIFIER ON", "ANSI_NULLS ON",
                             "ANSI_PADDING ON", "ANSI_WARNINGS ON", "NUMERIC_ROUNDABORT OFF"})
    sets += QStringLiteral("SET %1\r\nGO\r\n\r\n").arg(QLatin1String(option));
  EXPECT_EQ(script, QStringLiteral("CREATE VIEW dbo.v_totals\r\n(\r\n  customer_id,\r\n  orders\r\n)\r\nWITH "
                                   "SCHEMABINDING\r\nAS\r\nSELECT customer_id AS customer_id, COUNT_BIG(*) AS "
                                   "orders\nFROM dbo.orders GROUP BY customer_id\r\nGO\r\n\r\n") +
                        sets +
                        QStringLiteral("CREATE UNIQUE CLUSTERED INDEX cx_v_totals\r\n  ON dbo.v_totals\r\n  "
                                       "(customer_id)\r\nGO"))
      << script.toStdString();
  EXPECT_EQ(Classified(script), (QStringList{"Create", "Set", "Set", "Set", "Set", "Set", "Set", "Set", "Create"}));
}

// The grants on dbo.orders (sys.database_permissions of class 1 and minor id 0): one grant per
// grantee, found by name among the database's roles and users (a role and a user whose name holds
// a blank and "]"), with the grant option and the denial kept apart. The column grant to guest is
// no grant on the table; VIEW CHANGE TRACKING has no privilege of the program and is left out.
TEST_F(MsOrdersCatalog, TheTableGrantsLoadPerGrantee) {
  TMsTable* orders = LoadOrders();
  ASSERT_NE(orders, nullptr);
  const auto principals = [this](const char* types, const char* pattern) {
    TRecordedResult rows = Rows(QStringLiteral("SELECT principal_id AS oid, name AS name, type AS type FROM "
                                               "database_principals WHERE type IN (%1) ORDER BY name")
                                    .arg(QLatin1String(types)));
    Server->OnMatch(QLatin1String(pattern)).Returns(rows.Columns, rows.Rows);
  };
  principals("'S', 'U', 'G', 'C', 'K'", "SELECT USR\\.principal_id AS oid, .* FROM sys\\.database_principals USR .*");
  principals("'A', 'R'", "SELECT o\\.principal_id AS oid, .* FROM sys\\.database_principals o .*");
  // Each loaded principal's permission list copies what the database offers, read once.
  const TRecordedResult offered =
      TRecordedFixture::Get(u"mssql/principals.sql"_s)
          .Select(u"SELECT permission_name AS name, type FROM builtin_permissions WHERE class_desc = "
                  u"'DATABASE' ORDER BY permission_name"_s);
  Server->On(GetMsQueryManager()->GetAvailableDatabasePermissionsQuery()).Returns(offered.Columns, offered.Rows);
  const QString grants = QStringLiteral(
      "SELECT u1.name AS grantee, u2.name AS grantor, p.type AS type, p.state AS state FROM database_permissions p "
      "JOIN database_principals u1 ON u1.principal_id = p.grantee_principal_id JOIN database_principals u2 ON "
      "u2.principal_id = p.grantor_principal_id WHERE p.major_id = 245575913 AND p.class = 1 AND p.minor_id = 0 "
      "ORDER BY p.grantee_principal_id");
  const QString sent = QStringLiteral(
      "SELECT u1.name AS grantee, u2.name AS grantor, p.type, p.state FROM sys.database_permissions p  INNER JOIN "
      "sys.database_principals u1 ON u1.principal_id = p.grantee_principal_id INNER JOIN sys.database_principals "
      "u2 ON u2.principal_id = p.grantor_principal_id WHERE (p.major_id = 245575913) AND (p.class = 1) AND "
      "(p.minor_id = 0) ORDER BY p.grantee_principal_id");
  QString sql;
  GetMsQueryManager()->GetObjectGrantsQuery(orders, sql);
  EXPECT_EQ(sql, sent);
  TSQLParse<TMSSQLGrammar> parse;
  EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();
  Server->On(sent).ReturnsFixture(grants);
  TMetaObjectList* list = orders->GetObjectGrants();
  ASSERT_NE(list, nullptr);
  orders->LoadObjectGrants(list);
  std::map<QString, std::tuple<TMetaGrant::TPrivilegeSet, TMetaGrant::TPrivilegeSet, TMetaGrant::TPrivilegeSet>> by;
  for (int i = 0; i < list->GetCount(); ++i) {
    auto* grant = dynamic_cast<TMetaGrant*>(list->GetItem(i));
    ASSERT_NE(grant, nullptr);
    ASSERT_NE(grant->GetGrantee(), nullptr);
    EXPECT_EQ(grant->GetGrantObject(), orders);
    by[grant->GetGrantee()->GetName()] = {grant->GetPrivileges(), grant->GetGrantOptions(), grant->GetDenied()};
  }
  const auto bits = [](std::initializer_list<int> kinds) {
    TMetaGrant::TPrivilegeSet set = 0;
    for (int kind : kinds) set |= TMetaGrant::Bit(kind);
    return set;
  };
  using T = std::tuple<TMetaGrant::TPrivilegeSet, TMetaGrant::TPrivilegeSet, TMetaGrant::TPrivilegeSet>;
  EXPECT_EQ(by.size(), 3u);
  EXPECT_EQ(by[QStringLiteral("public")], (T{bits({1}), 0, 0}));
  EXPECT_EQ(by[QStringLiteral("sales ]clerk")], (T{bits({1, 2, 3}), bits({1}), 0}));
  EXPECT_EQ(by[QStringLiteral("reporting")], (T{0, 0, bits({4})}));
  EXPECT_EQ(by.count(QStringLiteral("guest")), 0u);
  EXPECT_TRUE(dynamic_cast<TMetaGroup*>(
      dynamic_cast<TMetaGrant*>(list->GetItem(0))->GetGrantee()));
  // The user and role lists were read to find the grantees; their queries parse. The grammar has
  // no XML method calls: the one such item (the sid as hexadecimal text) is read as the bare column.
  const QString sidAsText = u"CAST('' as xml).value('xs:hexBinary(sql:column(\"USR.sid\"))', 'varchar(max)')"_s;
  int principalQueries = 0;
  for (QString statement : Server->Statements())
    if (statement.contains(u"FROM sys.database_principals"_s)) {
      ++principalQueries;
      statement.replace(sidAsText, u"USR.sid"_s);
      EXPECT_TRUE(parse.Parse(statement)) << statement.toStdString();
    }
  EXPECT_GE(principalQueries, 2);

  // A grantee the database does not list is an error naming it, never a grant left out.
  Server->On(sent).Returns({"grantee sysname", "grantor sysname", "type char(4)", "state char(1)"},
                           {{"ghost", "dbo", "SL  ", "G"}});
  try {
    orders->LoadObjectGrants(list);
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().contains(u"Unknown grantee \"ghost\""_s)) << error.Message().toStdString();
  }
}

// On 2000 the grants are rows of sysprotects: a row whose column map lacks bit 0 grants columns,
// not the table, and is no grant on it; 204 is granted with grant option, 206 denied.
TEST_F(MsOrdersCatalog, A2000TableGrantsComeFromSysprotects) {
  TMsDataBase* database = Connect("Microsoft SQL Server  2000 - 8.00.2039 (Intel X86)", "8.00.2039", 3);
  ASSERT_NE(database, nullptr);
  Server->OnMatch(QStringLiteral("SELECT u\\.uid AS oid, u\\.name AS name, u\\.name AS owner FROM sysusers u .*"))
      .Returns({"oid smallint", "name sysname", "owner sysname"}, {{1, "dbo", "dbo"}});
  // sysusers: the users (uid below 16384, public aside) and the roles (issqlrole, isapprole).
  Server->OnMatch(QStringLiteral("SELECT o\\.uid AS oid, o\\.name AS name, lo\\.loginname.*"))
      .Returns({"oid smallint", "name sysname", "loginname sysname"}, {{1, "dbo", "sa"}, {5, "clerk's", "clerk"}});
  Server->OnMatch(QStringLiteral("SELECT o\\.uid AS oid, o\\.name AS name, o\\.isapprole, .*"))
      .Returns({"oid smallint", "name sysname", "isapprole int", "role_description nvarchar(35)"},
               {{0, "public", 0, QVariant()}, {16390, "reporting", 0, QVariant()}});
  TMetaObjectList* schemas = database->GetNameSpaces();
  schemas->Refresh(rfList, TMetadataFilter());
  TMetaObject* dbo = schemas->FindObject(QStringLiteral("dbo"));
  ASSERT_NE(dbo, nullptr);
  auto* orders = static_cast<TMetaObject*>(
      static_cast<TVGObject*>(dbo->FindChildMetaList(Manager->ClassMethods()->GetTableClass())->AddNew()));
  orders->SetObjectName(QStringLiteral("orders"));
  orders->CreateChildLists();
  orders->SetNew(false);
  QString sql;
  GetMsQueryManager()->GetObjectGrantsQuery(orders, sql);
  EXPECT_EQ(sql, "SELECT u1.name AS grantee, u2.name AS grantor, p.action, p.protecttype, p.columns FROM sysprotects p  "
                 "INNER JOIN sysusers u1 ON u1.uid = p.uid INNER JOIN sysusers u2 ON u2.uid = p.grantor INNER JOIN "
                 "sysobjects o ON o.id = p.id INNER JOIN sysusers u ON u.uid = o.uid WHERE (o.name = N'orders') AND "
                 "(u.name = N'dbo') ORDER BY p.uid");
  TSQLParse<TMSSQLGrammar> parse;
  EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();
  // sysprotects: action 193 SELECT, 195 INSERT, 196 DELETE, 197 UPDATE; columns varbinary, bit 0
  // the whole object.
  Server->On(sql).Returns(
      {"grantee sysname", "grantor sysname", "action tinyint", "protecttype tinyint", "columns varbinary(4000)"},
      {{"public", "dbo", 193, 205, QByteArray::fromHex("01")},
       {"clerk's", "dbo", 193, 204, QByteArray::fromHex("01")},
       {"clerk's", "dbo", 195, 205, QVariant()},
       {"clerk's", "dbo", 197, 205, QByteArray::fromHex("04")},
       {"reporting", "dbo", 196, 206, QByteArray::fromHex("01")}});
  TMetaObjectList* list = orders->GetObjectGrants();
  ASSERT_NE(list, nullptr);
  orders->LoadObjectGrants(list);
  QStringList seen;
  for (int i = 0; i < list->GetCount(); ++i) {
    auto* grant = dynamic_cast<TMetaGrant*>(list->GetItem(i));
    ASSERT_NE(grant, nullptr);
    seen << QStringLiteral("%1 %2/%3/%4")
                .arg(grant->GetGrantee()->GetName())
                .arg(grant->GetPrivileges())
                .arg(grant->GetGrantOptions())
                .arg(grant->GetDenied());
  }
  // Select is bit 1, Insert 2, Delete 4; the column UPDATE is not the table's.
  EXPECT_EQ(seen, (QStringList{"public 2/0/0", "clerk's 6/2/0", "reporting 0/0/16"}));
  for (const QString& statement : Server->Statements())
    if (statement.contains(u"FROM sysusers"_s)) {
      EXPECT_TRUE(parse.Parse(statement)) << statement.toStdString();
    }
}
