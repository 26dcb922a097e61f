// The schemas DBA and O'Brien loaded by the SQL Anywhere module's own queries and loaders from the
// recorded catalog tests/fixtures/asa/catalog.sql (a SQL Anywhere 12 server): tables and views with
// their columns, types, NOT NULL and key flags, indexes, foreign keys and checks, a sequence, the
// database's domains and messages (a composite key, a computed column, a column of a
// domain, names with blanks, mixed case and a quote, a disabled view, a proxy table left out), the
// grants on a table and those a user holds, the statements a saved view and materialized view
// send, and the comparison SELECT of a pair whose source is a loaded table and whose target is a
// table of the DB2 stand-in.
//
// Each catalog answer is a SQLite SELECT over the fixture that returns what the server returns for
// the module's statement: the same rows by the same conditions; the values the server computes
// (the system flag, the key flag, a domain's name, defaults of outer joins) are computed from
// the fixture's columns below, by the catalog's documented rules.

#include "ASAConstraints.h"
#include "ASADataTypes.h"
#include "ASADependencies.h"
#include "ASADomains.h"
#include "ASAExtractImp.h"
#include "ASAFixture.h"
#include "ASAQueryManager.h"
#include "ASARecorded.h"
#include "ASATriggers.h"
#include "DB2ClassManager.h"
#include "DB2Database.h"
#include "DB2StandIn.h"
#include "DB2Tables.h"
#include "MetaGrants.h"
#include "QStringPrinter.h"
#include "uDataComparisonPair.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The stand-in's folder is the ODBC configuration of this process, before any ODBC call.
const bool kConfigFolderFirst = (DB2StandInConfigDir(), true);

// ScriptServer hands the same path to the recorded server as a literal of its own. The two have to
// name one file, or the connect and the catalog answers would come from different data.
const QString kFixture = QStringLiteral("asa/catalog.sql");

// The first group of the pattern in the statement, its doubled quotes made single.
QString Captured(const QString& sql, const QString& pattern) {
  // The pattern may match anywhere in the statement, and the first match counts. No match gives an
  // empty string, which the answers below take to mean that the statement has no such condition.
  const QRegularExpressionMatch match = QRegularExpression(pattern).match(sql);
  return match.hasMatch() ? match.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")) : QString();
}

// Finds the name a statement compares a column with. The pattern accepts a doubled quote as part
// of the name: USR.user_name = 'O''Brien' captures O''Brien, which Captured returns as O'Brien.
// The column is escaped so that its dot matches a dot only. The blanks around the equals sign must
// be as the module writes them, and an IN list is not found.
QString NameIn(const QString& sql, const char* column) {
  return Captured(
      sql, QRegularExpression::escape(QString::fromLatin1(column)) + QStringLiteral(" = '((?:[^']|'')*)'"));
}

// The text as a SQLite string literal.
QString Literal(const QString& text) {
  // The reverse of what Captured does: a name taken out of the module's statement has to be quoted
  // again before it goes into the SQLite one, so O'Brien becomes 'O''Brien'. The text is copied
  // first because replace changes the string it is called on.
  return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

int ColumnIndex(const TRecordedResult& result, const QString& name) {
  // Names are compared exactly, including case, so the aliases in the SQLite statements must be
  // spelled as the callers ask for them, as in IS_PRIMARY_KEY beside is_system_object.
  for (size_t i = 0; i < result.Columns.size(); ++i)
    if (result.Columns[i].Name == name) return int(i);
  // A misspelt column fails the test here without ending it; Compute and Drop then leave the
  // result unchanged.
  ADD_FAILURE() << "no column " << name.toStdString();
  return -1;
}

// The column replaced by one of the declared type whose values the function computes from the row.
void Compute(TRecordedResult& result, const QString& name, const QString& declaredType,
             const std::function<QVariant(const std::vector<QVariant>& row, int at)>& value) {
  // The column does double duty. The SQLite SELECT puts a raw catalog value under the final name,
  // the function reads it from the row at this position, and its result then takes that place. The
  // raw value is gone afterwards, so whatever else needs it has to be computed earlier or selected
  // under a second name.
  const int at = ColumnIndex(result, name);
  if (at < 0) return;
  // The declared type is replaced as well, because the server types the result of its expression,
  // not the catalog column the raw value was taken from.
  result.Columns[size_t(at)] = RecordedColumn(name, declaredType);
  for (auto& row : result.Rows) row[size_t(at)] = value(row, at);
}

// Removes the column from the header and from each row together, since values belong to columns by
// position. Columns behind it move up by one, so an index found before the call must not be used
// after it.
void Drop(TRecordedResult& result, const QString& name) {
  const int at = ColumnIndex(result, name);
  if (at < 0) return;
  result.Columns.erase(result.Columns.begin() + at);
  for (auto& row : result.Rows) row.erase(row.begin() + at);
}

// The catalog's system flag: creators 0, 3 and 4 and names beginning SYS_ (the column holds the
// creator; the name is the row's value of nameColumn).
void ComputeSystemFlag(TRecordedResult& result, const QString& nameColumn) {
  const int nameAt = ColumnIndex(result, nameColumn);
  Compute(result, QStringLiteral("is_system_object"), QStringLiteral("integer"),
          [nameAt](const std::vector<QVariant>& row, int at) {
            // Until Compute overwrites it, this field holds the creator's number. A row with
            // creator 3 gives 1 whatever its name; one with creator 1 gives 1 only if its name
            // begins with SYS_.
            const qint64 creator = row[size_t(at)].toLongLong();
            const bool system = creator == 0 || creator == 3 || creator == 4 ||
                                row[size_t(nameAt)].toString().startsWith(QLatin1String("SYS_"));
            return QVariant(qint64(system ? 1 : 0));
          });
}

TRecordedAnswer Answer(TRecordedResult result) {
  TRecordedAnswer answer;
  answer.Results.push_back(std::move(result));
  return answer;
}

// Runs SQLite text on the recorded catalog. The table names in these statements have no SYS.
// owner, unlike those in the module's own.
TRecordedResult Select(const QString& sqlite) {
  return TRecordedFixture::Get(kFixture).Select(sqlite);
}

// The SQLite form of the module's creator and name conditions. It uses the aliases TBL and USR, so
// the statement it is put into must join the tables and users under these names.
const char* const kSystemFilter = "TBL.creator NOT IN (0, 3, 4) AND USR.user_name NOT LIKE 'SYS_%'";

// The catalog answers of the database "sales".
void ScriptCatalog(TRecordedServer& server, const QString& charset = QStringLiteral("UTF-8"), int dba = 1) {
  // The connect's own answers are set first, then those for the catalog. An answer is picked by
  // how the module's statement begins, so changing the first select items of a module query means
  // changing its pattern here. Inside an answer the statement's text tells which schema, which
  // object and how many columns are wanted.
  ScriptServer(server, QStringLiteral("SQL Anywhere 12.0.1.3152"), charset, dba);
  // Schemas.
  server
      .OnMatch(QStringLiteral(
          "SELECT USR\\.user_name AS name, USR\\.object_id AS oid, .* FROM SYS\\.SYSUSER USR .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // Empty when the whole list is asked for; then the SQLite statement gets no name
        // condition. The other answers use the same device for refreshing one object.
        const QString one = NameIn(sql, "USR.user_name");
        // The user's number is selected as is_system_object because ComputeSystemFlag expects the
        // creator there. The percent sign inside 'SYS_%' is followed by a quote, not a digit, so
        // arg() does not take it for a place marker.
        TRecordedResult r =
            Select(QStringLiteral("SELECT user_name AS name, object_id AS oid, user_id AS "
                                  "is_system_object FROM SYSUSER WHERE user_id NOT IN (0, 3, 4) "
                                  "AND user_name NOT LIKE 'SYS_%'%1 ORDER BY user_name")
                       .arg(one.isEmpty() ? QString() : QStringLiteral(" AND user_name = ") + Literal(one)));
        ComputeSystemFlag(r, QStringLiteral("name"));
        return Answer(r);
      });
  // Users (the grantees).
  server
      .OnMatch(QStringLiteral("SELECT USR\\.user_name AS name, CMT\\.remarks .* FROM SYS\\.SYSUSER USR .*|"
                              "SELECT USR\\.user_name AS name, USR\\.object_id AS oid, CMT\\.remarks .*"))
      .Answers([](const QString&, const std::vector<QVariant>&) {
        TRecordedResult r = Select(QStringLiteral(
            "SELECT USR.user_name AS name, USR.object_id AS oid, CMT.remarks AS description, USR.user_id AS "
            "is_system_object, USR.user_id AS is_group FROM SYSUSER USR LEFT JOIN SYSREMARK CMT ON "
            "USR.object_id = CMT.object_id WHERE USR.user_name NOT LIKE 'SYS_%' ORDER BY USR.user_name"));
        // Group membership of the flag comes from a second result: a user is a group if the
        // authority table has a GROUP row for that user's number.
        const TRecordedResult groups =
            Select(QStringLiteral("SELECT user_id FROM SYSUSERAUTHORITY WHERE auth = 'GROUP'"));
        Compute(r, QStringLiteral("is_system_object"), QStringLiteral("integer"),
                [](const std::vector<QVariant>&, int) { return QVariant(qint64(0)); });
        // The user's number stands in is_group until it is replaced by the count of matching
        // authority rows. The groups are captured by reference, which is sound because Compute
        // calls the function before it returns.
        Compute(r, QStringLiteral("is_group"), QStringLiteral("integer"),
                [&groups](const std::vector<QVariant>& row, int at) {
                  qint64 count = 0;
                  for (const auto& g : groups.Rows)
                    count += g[0].toLongLong() == row[size_t(at)].toLongLong() ? 1 : 0;
                  return QVariant(count);
                });
        return Answer(r);
      });
  // Tables, views and materialized views of a schema, or one of them.
  server.OnMatch(QStringLiteral("SELECT TBL\\.object_id AS oid, .* FROM SYS\\.SYSTAB TBL .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // One answer serves tables, views and materialized views. The table type in the statement
        // decides the kind: 1 for tables, 2 for materialized views, 21 for views. A select item
        // called body marks the full form that loads the query text.
        const QString schema = NameIn(sql, "USR.user_name");
        const QString one = NameIn(sql, "TBL.table_name");
        const QString type = Captured(sql, QStringLiteral("TBL\\.table_type = (\\d+)"));
        const bool full = sql.contains(QStringLiteral(" AS body"));
        QString items = QStringLiteral(
            "TBL.object_id AS oid, USR.object_id AS contoid, TBL.table_name AS name, USR.user_name AS "
            "contname, "
            "USR.user_name AS owner, CMT.remarks AS description, TBL.creator AS is_system_object");
        QString joins;
        // Tables get their storage columns and the dbspace, the two view kinds their status from
        // the object table. The columns have to be those of the module's statement for that kind.
        if (type == u"1") {
          items += QStringLiteral(
              ", TBL.share_type AS share_type, TBL.commit_action AS commit_action, "
              "TBL.encrypted AS encrypted, TBS.dbspace_name AS dbspace_name");
          joins = QStringLiteral(" JOIN SYSFILE TBS ON TBL.file_id = TBS.file_id");
        } else {
          items += QStringLiteral(", OBJ.status AS status");
          joins = QStringLiteral(" JOIN SYSOBJECT OBJ ON TBL.object_id = OBJ.object_id");
          // The view row has to exist, while the preserved source is optional. The source is
          // therefore joined with LEFT JOIN, so that a view without one still gives a row.
          if (full) {
            items += QStringLiteral(", SRC.source AS body, VW.view_def AS view_def");
            joins += QStringLiteral(
                " JOIN SYSVIEW VW ON TBL.object_id = VW.view_object_id LEFT JOIN SYSSOURCE SRC ON "
                "SRC.object_id = TBL.object_id");
            if (type == u"2")
              items += QStringLiteral(
                  ", VW.mv_use_in_optimization AS mv_use_in_optimization, "
                  "VW.mv_last_refreshed_at AS mv_last_refreshed_at");
          }
        }
        // The texts go in with a single arg() call, which replaces all markers in one pass.
        // Chained calls would search text already inserted, and a percent sign with a digit in an
        // object's name would be taken for a marker.
        TRecordedResult r = Select(
            QStringLiteral(
                "SELECT %1 FROM SYSTAB TBL LEFT JOIN SYSREMARK CMT ON TBL.object_id = CMT.object_id JOIN "
                "SYSUSER USR ON USR.user_id = TBL.creator%2 WHERE %3 AND TBL.table_type = %4%5 AND "
                "USR.user_name = %6%7 ORDER BY name")
                .arg(items, joins, QLatin1String(kSystemFilter), type,
                     type == u"1" ? QStringLiteral(" AND TBL.server_type = 1") : QString(), Literal(schema),
                     one.isEmpty() ? QString() : QStringLiteral(" AND TBL.table_name = ") + Literal(one)));
        // Here the name tested for SYS_ is that of the schema, not the table: the flag follows the
        // owner.
        ComputeSystemFlag(r, QStringLiteral("contname"));
        if (full && type != u"1") {
          // COALESCE(SRC.source, VW.view_def): the preserved source, else the server's text.
          const int def = ColumnIndex(r, QStringLiteral("view_def"));
          // The function reads the view's stored definition from another column of the same row,
          // so that column must still be in place while the body is computed.
          Compute(r, QStringLiteral("body"), QStringLiteral("long varchar"),
                  [def](const std::vector<QVariant>& row, int at) {
                    return row[size_t(at)].isNull() ? row[size_t(def)] : row[size_t(at)];
                  });
          // The helper column goes last. The module's statement returns the merged body only, and
          // a column it did not ask for would make the answer differ from the server's.
          Drop(r, QStringLiteral("view_def"));
        }
        return Answer(r);
      });
  // Columns of a table or view.
  server.OnMatch(QStringLiteral("SELECT CLN\\.object_id AS oid, .* FROM SYS\\.SYSTABCOL CLN .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // The null flag is selected by the full statement only, which makes it the mark of that
        // form.
        const bool full = sql.contains(QStringLiteral("column_nulls"));
        // The primary key is followed from the table's 'P' constraint to its index and on to the
        // index columns. These are left joins, so a column outside the key stays in the result
        // with NULL in IS_PRIMARY_KEY. Sorting by column number keeps the order of the table, on
        // which the expected column lists rest.
        TRecordedResult r = Select(
            QStringLiteral(
                "SELECT CLN.object_id AS oid, CLN.column_name AS name, TBL.table_name AS contname, "
                "TBL.object_id AS "
                "contoid, USR.user_name AS contcontname, USR.object_id AS contcontoid, CMT.remarks AS "
                "description, "
                "TBL.creator AS is_system_object, CLN.\"default\" AS column_default, UDT.type_name AS "
                "data_type_name, SYSTP.domain_name AS base_data_type_name, CLN.width AS column_width, "
                "CLN.scale AS "
                "column_scale, CLN.max_identity AS column_max_identity, CLN.column_type AS "
                "column_column_type, "
                "CLN.compressed AS column_compressed, CLN.collect_stats AS column_collect_stats, "
                "CLN.inline_max AS "
                "column_inline_max, CLN.inline_long AS column_inline_long, CLN.lob_index AS "
                "column_lob_index, "
                "CLN.nulls AS column_nulls, ICL.column_id AS IS_PRIMARY_KEY FROM SYSTABCOL CLN JOIN SYSTAB "
                "TBL ON "
                "CLN.table_id = TBL.table_id JOIN SYSUSER USR ON TBL.creator = USR.user_id LEFT JOIN "
                "SYSREMARK CMT "
                "ON CLN.object_id = CMT.object_id JOIN SYSDOMAIN SYSTP ON SYSTP.domain_id = CLN.domain_id "
                "LEFT JOIN "
                "SYSUSERTYPE UDT ON UDT.type_id = CLN.user_type LEFT JOIN SYSCONSTRAINT CNS ON "
                "CNS.table_object_id "
                "= TBL.object_id AND CNS.constraint_type = 'P' LEFT JOIN SYSIDX IDX ON IDX.object_id = "
                "CNS.ref_object_id LEFT JOIN SYSIDXCOL ICL ON ICL.table_id = TBL.table_id AND ICL.column_id "
                "= "
                "CLN.column_id AND ICL.index_id = IDX.index_id WHERE TBL.creator <> 0 AND TBL.table_name = "
                "%1 AND "
                "USR.user_name = %2 ORDER BY CLN.column_id")
                .arg(Literal(NameIn(sql, "TBL.table_name")), Literal(NameIn(sql, "USR.user_name"))));
        // A column's container is its table, and the container of that is the schema, so the
        // owner's name is in contcontname here.
        ComputeSystemFlag(r, QStringLiteral("contcontname"));
        // ISNULL(UDT.type_name, SYSTP.domain_name).
        const int base = ColumnIndex(r, QStringLiteral("base_data_type_name"));
        // A column of a built-in type has no user type, and its NULL is filled with the base name.
        // A column of a domain, such as code in DBA.items, keeps the domain's name and carries the
        // base type beside it.
        Compute(r, QStringLiteral("data_type_name"), QStringLiteral("varchar(128)"),
                [base](const std::vector<QVariant>& row, int at) {
                  return row[size_t(at)].isNull() ? row[size_t(base)] : row[size_t(at)];
                });
        // The module's query yields the words True and False rather than a number, so the answer
        // has to give words too: a column number found through the key's index becomes True, a
        // NULL becomes False.
        Compute(
            r, QStringLiteral("IS_PRIMARY_KEY"), QStringLiteral("varchar(5)"),
            [](const std::vector<QVariant>& row, int at) {
              return QVariant(row[size_t(at)].isNull() ? QStringLiteral("False") : QStringLiteral("True"));
            });
        // The short statement does not select these, so they are taken out of the answer. They are
        // dropped after the computed columns, when no index found earlier is needed any more.
        if (!full)
          for (const char* column :
               {"column_max_identity", "column_column_type", "column_compressed", "column_collect_stats",
                "column_inline_max", "column_inline_long", "column_lob_index", "column_nulls"})
            Drop(r, QString::fromLatin1(column));
        return Answer(r);
      });
  // Privileges granted on a table or view.
  server.OnMatch(QStringLiteral("SELECT TP\\.stable_id AS table_id, .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // The users are joined three times, for the table's owner, the grantee and the grantor.
        // The privilege columns are passed on as recorded, one letter each, for the grant loader
        // to read.
        TRecordedResult r = Select(
            QStringLiteral(
                "SELECT TP.stable_id AS table_id, USR.user_name AS user_name, TBL.table_name AS table_name, "
                "GE.user_name AS grantee, GO.user_name AS grantor, TP.selectauth AS select_priv, "
                "TP.insertauth AS "
                "insert_priv, TP.updateauth AS update_priv, TP.deleteauth AS delete_priv, TP.alterauth AS "
                "alter_priv, TP.referenceauth AS reference_priv FROM SYSTABLEPERM TP JOIN SYSTAB TBL ON "
                "TBL.table_id = TP.stable_id JOIN SYSUSER USR ON TBL.creator = USR.user_id JOIN SYSUSER GE "
                "ON "
                "TP.grantee = GE.user_id JOIN SYSUSER GO ON TP.grantor = GO.user_id WHERE USR.user_name = %1 "
                "AND "
                "TBL.table_name = %2")
                .arg(Literal(NameIn(sql, "USR.user_name")), Literal(NameIn(sql, "TBL.table_name"))));
        // A view's grants have no ALTER and REFERENCES columns.
        if (!sql.contains(QStringLiteral("alter_priv")))
          for (const char* column : {"alter_priv", "reference_priv"}) Drop(r, QString::fromLatin1(column));
        return Answer(r);
      });
  // The database row: the default dbspace option and DB_PROPERTY values (texts; NULL without a
  // log mirror).
  server.OnMatch(QStringLiteral("SELECT OPT\\.\"setting\" AS default_table_space, .*"))
      .Returns(
          {"default_table_space long varchar", "accent_sensitive long varchar", "blank_padding long varchar",
           "case_sensitive long varchar", "check_sum long varchar", "collation long varchar",
           "nchar_collation long varchar", "char_set long varchar", "page_size long varchar",
           "log_name long varchar", "log_mirror_name long varchar", "encryption_type long varchar",
           "encryption_scope long varchar", "database_file long varchar"},
          {{"", "Off", "Off", "Off", "Off", "UCA", "UCA", "UTF-8", "4096", "C:\\data\\sales.log", QVariant(),
            "None", "None", "C:\\data\\sales.db"}});
  // Indexes of a table (foreign-key indexes are the keys' own), or one index.
  server.OnMatch(QStringLiteral("SELECT IDX\\.object_id AS oid, .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        const QString one = NameIn(sql, "IDX.index_name");
        // Several flags derive from the same catalog column, and each computation overwrites its
        // source. "unique" is therefore selected three times under the names of three flags, and
        // index_category twice, once to become the key flag and once to stay as it is. The
        // clustered table's name is NULL unless the table names this index as its clustered one.
        TRecordedResult r = Select(
            QStringLiteral(
                "SELECT IDX.object_id AS oid, IDX.index_name AS name, TBL.table_name AS contname, "
                "TBL.object_id AS "
                "contoid, USR.user_name AS contcontname, USR.object_id AS contcontoid, CMT.remarks AS "
                "description, "
                "TBL.creator AS is_system_object, TBS.file_name AS file_name, TBS.dbspace_name AS "
                "dbspace_name, "
                "IDX.index_category AS IS_PRIMARY_KEY, IDX.\"unique\" AS IS_UNIQUE, IDX.\"unique\" AS "
                "NULLS_NOT_DISTINCT, IDX.\"unique\" AS IS_UNIQUE_CONSTRAINT, IDX.index_category AS "
                "index_category, "
                "CLSTBL.table_name AS clustered_table_name, CNS.constraint_name AS constraint_name FROM "
                "SYSIDX IDX "
                "JOIN SYSTAB TBL ON IDX.table_id = TBL.table_id JOIN SYSUSER USR ON TBL.creator = "
                "USR.user_id LEFT "
                "JOIN SYSREMARK CMT ON IDX.object_id = CMT.object_id JOIN SYSFILE TBS ON IDX.file_id = "
                "TBS.file_id "
                "LEFT JOIN SYSTAB CLSTBL ON CLSTBL.clustered_index_id = IDX.index_id AND CLSTBL.table_id = "
                "IDX.table_id LEFT JOIN SYSCONSTRAINT CNS ON CNS.ref_object_id = IDX.object_id WHERE "
                "IDX.index_category <> 2 AND TBL.table_name = %1 AND USR.user_name = %2%3 ORDER BY "
                "IDX.index_name")
                .arg(Literal(NameIn(sql, "TBL.table_name")), Literal(NameIn(sql, "USR.user_name")),
                     one.isEmpty() ? QString() : QStringLiteral(" AND IDX.index_name = ") + Literal(one)));
        // The CASE expressions of the statement: category 1 is the primary key; "unique" 1 and 5 are
        // unique, 5 with NULLs not distinct, 2 a unique constraint; creator 0 is the system.
        const auto flag = [&r](const char* column, std::initializer_list<qint64> values) {
          // The captured list only refers to the values in the braces of the call and is valid
          // until that call ends. This suffices because Compute applies the function at once; it
          // must not be kept for later.
          Compute(
              r, QString::fromLatin1(column), QStringLiteral("bit"),
              [values](const std::vector<QVariant>& row, int at) {
                // For "unique" 5 this gives unique 1, NULLs not distinct 1 and unique constraint
                // 0. For 2 it gives 0, 0 and 1, so a unique constraint is reported by its own flag
                // and not as a unique index.
                const qint64 v = row[size_t(at)].toLongLong();
                return QVariant(qint64(std::find(values.begin(), values.end(), v) != values.end() ? 1 : 0));
              });
        };
        flag("IS_PRIMARY_KEY", {1});
        flag("IS_UNIQUE", {1, 5});
        flag("NULLS_NOT_DISTINCT", {5});
        flag("IS_UNIQUE_CONSTRAINT", {2});
        // Here creator 0 alone counts as the system, following the index statement; creators 3 and
        // 4 and the SYS_ names matter to the lists that use ComputeSystemFlag.
        flag("is_system_object", {0});
        return Answer(r);
      });
  // Columns of indexes and of foreign keys, by their index (the referenced column paired by position).
  server.OnMatch(QStringLiteral("SELECT CLN\\.column_name AS name, IDX\\.object_id AS contoid, .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // Index columns and foreign-key columns begin with the same select items and so reach the
        // same answer. The name of the referenced column, which the key's statement alone asks
        // for, tells them apart.
        const bool foreign = sql.contains(QStringLiteral("foreign_column_name"));
        const QString index = NameIn(sql, "IDX.index_name");
        const QString key = NameIn(sql, "CNS.constraint_name");
        QString items = QStringLiteral(
            "CLN.column_name AS name, IDX.object_id AS contoid, TBL.table_name AS contcontname, "
            "TBL.object_id AS "
            "contcontoid, USR.user_name AS contcontcontname, USR.object_id AS contcontcontoid, ICL.\"order\" "
            "AS "
            "part_order");
        QString joins;
        if (foreign) {
          // The container name is the constraint for a key and the index otherwise. The two can
          // differ: the primary key of DBA.items is the constraint items_pk over an index called
          // items.
          items += QStringLiteral(
              ", CNS.constraint_name AS contname, IDX.index_name AS index_name, F_CLN.column_name AS "
              "foreign_column_name");
          // The way leads from the constraint over its index to the foreign key, and from there to
          // the primary table's index. The equal sequence numbers pair the columns: the first of
          // the key refers to the first of the referenced index. Without that condition, a key of
          // two columns would give four rows.
          joins = QStringLiteral(
              " JOIN SYSCONSTRAINT CNS ON CNS.ref_object_id = IDX.object_id JOIN SYSFKEY FK ON "
              "FK.foreign_table_id = IDX.table_id AND FK.foreign_index_id = IDX.index_id JOIN SYSIDXCOL "
              "F_ICL ON "
              "F_ICL.table_id = FK.primary_table_id AND F_ICL.index_id = FK.primary_index_id AND "
              "F_ICL.sequence = "
              "ICL.sequence JOIN SYSTABCOL F_CLN ON F_CLN.table_id = F_ICL.table_id AND F_CLN.column_id = "
              "F_ICL.column_id");
        } else {
          items += QStringLiteral(", IDX.index_name AS contname");
        }
        QString where =
            QStringLiteral("TBL.table_name = %1 AND USR.user_name = %2")
                .arg(Literal(NameIn(sql, "TBL.table_name")), Literal(NameIn(sql, "USR.user_name")));
        // The two conditions are independent: a statement may name an index, a constraint, both or
        // neither. With neither, the columns of all matching indexes of the table are returned.
        if (!index.isEmpty()) where += QStringLiteral(" AND IDX.index_name = ") + Literal(index);
        if (!key.isEmpty()) where += QStringLiteral(" AND CNS.constraint_name = ") + Literal(key);
        // The order by sequence is the column order within the index, which the definitions of
        // keys and indexes depend on.
        return Answer(
            Select(QStringLiteral("SELECT %1 FROM SYSIDXCOL ICL JOIN SYSIDX IDX ON ICL.index_id = "
                                  "IDX.index_id AND ICL.table_id = IDX.table_id JOIN SYSTAB TBL ON "
                                  "IDX.table_id = TBL.table_id JOIN SYSUSER USR ON TBL.creator = "
                                  "USR.user_id JOIN SYSTABCOL CLN ON ICL.column_id = CLN.column_id AND "
                                  "ICL.table_id = CLN.table_id%2 WHERE %3 ORDER BY ICL.sequence")
                       .arg(items, joins, where)));
      });
  // Foreign keys and checks of a table: constraints by their index or check object.
  server.OnMatch(QStringLiteral("SELECT CNS\\.ref_object_id AS oid, .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // Both kinds come from the constraint table. The statement is one for keys if it asks for
        // the referenced schema; otherwise it is one for checks, whose text is joined in the full
        // form only.
        const bool foreign = sql.contains(QStringLiteral("foreign_table_schema"));
        const bool full = sql.contains(QStringLiteral(" AS body"));
        QString items = QStringLiteral(
            "CNS.ref_object_id AS oid, CNS.constraint_name AS name, TBL.table_name AS contname, "
            "TBL.object_id AS "
            "contoid, USR.user_name AS contcontname, USR.object_id AS contcontoid, CMT.remarks AS "
            "description, "
            "TBL.creator AS is_system_object");
        QString joins;
        if (foreign) {
          // ISNULL(<the action of the key's referential trigger>, 'R').
          items += QStringLiteral(
              ", RUSR.user_name AS foreign_table_schema, RTBL.table_name AS foreign_table_name, "
              "FK.match_type AS "
              "match_type, FK.check_on_commit AS check_on_commit, FK.nulls AS nulls, DTRG.referential_action "
              "AS "
              "delete_referential_action, UTRG.referential_action AS update_referential_action");
          // The trigger table is joined twice, once for the delete event and once for the update
          // event, because a key can have an action for either. Both are left joins: a key without
          // an action for an event still has to give its row, with NULL for that action.
          joins = QStringLiteral(
              " JOIN SYSIDX IDX ON CNS.ref_object_id = IDX.object_id AND IDX.index_category = 2 JOIN SYSFKEY "
              "FK ON "
              "TBL.table_id = FK.foreign_table_id AND FK.foreign_index_id = IDX.index_id JOIN SYSTAB RTBL ON "
              "RTBL.table_id = FK.primary_table_id JOIN SYSUSER RUSR ON RUSR.user_id = RTBL.creator LEFT "
              "JOIN "
              "SYSTRIGGER DTRG ON DTRG.table_id = FK.primary_table_id AND DTRG.foreign_table_id = "
              "IDX.table_id AND "
              "DTRG.foreign_key_id = IDX.index_id AND DTRG.event = 'D' LEFT JOIN SYSTRIGGER UTRG ON "
              "UTRG.table_id = "
              "FK.primary_table_id AND UTRG.foreign_table_id = IDX.table_id AND UTRG.foreign_key_id = "
              "IDX.index_id "
              "AND UTRG.event = 'U'");
        } else if (full) {
          items += QStringLiteral(", CHK.check_defn AS body");
          joins = QStringLiteral(" JOIN SYSCHECK CHK ON CNS.constraint_id = CHK.check_id");
        }
        const QString one = NameIn(sql, "CNS.constraint_name");
        // The constraint types separate the two lists: 'F' for foreign keys, 'C' and 'T' for
        // checks. Remarks are looked up by the referenced object's number, the same one that is
        // returned as oid.
        TRecordedResult r = Select(
            QStringLiteral(
                "SELECT %1 FROM SYSCONSTRAINT CNS JOIN SYSTAB TBL ON CNS.table_object_id = TBL.object_id "
                "JOIN SYSUSER USR ON TBL.creator = USR.user_id LEFT JOIN SYSREMARK CMT ON "
                "CNS.ref_object_id = CMT.object_id%2 WHERE CNS.constraint_type IN (%3) AND TBL.table_name "
                "= %4 AND USR.user_name = %5%6 ORDER BY CNS.constraint_name")
                .arg(items, joins, foreign ? QStringLiteral("'F'") : QStringLiteral("'C', 'T'"),
                     Literal(NameIn(sql, "TBL.table_name")), Literal(NameIn(sql, "USR.user_name")),
                     one.isEmpty() ? QString()
                                   : QStringLiteral(" AND CNS.constraint_name = ") + Literal(one)));
        Compute(r, QStringLiteral("is_system_object"), QStringLiteral("integer"),
                [](const std::vector<QVariant>& row, int at) {
                  return QVariant(qint64(row[size_t(at)].toLongLong() == 0 ? 1 : 0));
                });
        if (foreign)
          for (const char* column : {"delete_referential_action", "update_referential_action"})
            Compute(r, QString::fromLatin1(column), QStringLiteral("char(1)"),
                    [](const std::vector<QVariant>& row, int at) {
                      return row[size_t(at)].isNull() ? QVariant(QStringLiteral("R")) : row[size_t(at)];
                    });
        return Answer(r);
      });
  // Named triggers of a table, or one.
  server.OnMatch(QStringLiteral("SELECT TRG\\.object_id AS oid, TRG\\.trigger_name AS name, .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        const QString one = NameIn(sql, "TRG.trigger_name");
        const bool full = sql.contains(QStringLiteral(" AS body"));
        // The name condition keeps out the triggers that carry out referential actions, which have
        // no name. They are in the same catalog table, and the foreign-key answer above reads its
        // actions from them.
        TRecordedResult r = Select(
            QStringLiteral(
                "SELECT TRG.object_id AS oid, TRG.trigger_name AS name, TBL.table_name AS contname, "
                "TBL.object_id AS contoid, USR.user_name AS contcontname, USR.object_id AS contcontoid, "
                "CMT.remarks AS description, TBL.creator AS is_system_object%1 FROM SYSTRIGGER TRG JOIN "
                "SYSTAB TBL ON TRG.table_id = TBL.table_id JOIN SYSUSER USR ON TBL.creator = USR.user_id "
                "LEFT JOIN SYSREMARK CMT ON TRG.object_id = CMT.object_id WHERE TBL.table_name = %2 AND "
                "USR.user_name = %3 AND TRG.trigger_name IS NOT NULL%4 ORDER BY TRG.trigger_name")
                .arg(full ? QStringLiteral(", TRG.source AS body, TRG.trigger_defn AS "
                                           "trigger_defn, TRG.event AS trigger_event, TRG.trigger_time AS "
                                           "trigger_time, TRG.trigger_order AS trigger_order")
                          : QString(),
                     Literal(NameIn(sql, "TBL.table_name")), Literal(NameIn(sql, "USR.user_name")),
                     one.isEmpty() ? QString() : QStringLiteral(" AND TRG.trigger_name = ") + Literal(one)));
        Compute(r, QStringLiteral("is_system_object"), QStringLiteral("integer"),
                [](const std::vector<QVariant>& row, int at) {
                  return QVariant(qint64(row[size_t(at)].toLongLong() == 0 ? 1 : 0));
                });
        // ISNULL(source, trigger_defn).
        if (full) {
          const int defn = ColumnIndex(r, QStringLiteral("trigger_defn"));
          // The source as written is preferred and the server's definition fills in for a NULL.
          // The definition stays in the answer as a column of its own, unlike the helper column of
          // the views.
          Compute(r, QStringLiteral("body"), QStringLiteral("long varchar"),
                  [defn](const std::vector<QVariant>& row, int at) {
                    return row[size_t(at)].isNull() ? row[size_t(defn)] : row[size_t(at)];
                  });
        }
        return Answer(r);
      });
  // Sequences of a schema, or one.
  server.OnMatch(QStringLiteral("SELECT SEQ\\.object_id AS oid, .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        const QString one = NameIn(sql, "SEQ.sequence_name");
        // The cache size is selected twice, since is_cached is reduced to 0 or 1 while cache_size
        // keeps the number: a cache of 20 gives 1 and 20. The start value is returned as the
        // sequence's value.
        TRecordedResult r = Select(
            QStringLiteral(
                "SELECT SEQ.object_id AS oid, USR.object_id AS contoid, SEQ.sequence_name AS name, "
                "USR.user_name "
                "AS contname, USR.user_name AS owner, CMT.remarks AS description, SEQ.owner AS "
                "is_system_object, "
                "SEQ.start_with AS value, SEQ.increment_by AS increment, SEQ.cycle AS cycle, SEQ.cache AS "
                "is_cached, SEQ.cache AS cache_size, SEQ.min_value AS min_value, SEQ.max_value AS max_value "
                "FROM "
                "SYSSEQUENCE SEQ LEFT JOIN SYSREMARK CMT ON SEQ.object_id = CMT.object_id JOIN SYSUSER USR "
                "ON "
                "USR.user_id = SEQ.owner WHERE USR.user_name = %1%2 ORDER BY SEQ.sequence_name")
                .arg(Literal(NameIn(sql, "USR.user_name")),
                     one.isEmpty() ? QString() : QStringLiteral(" AND SEQ.sequence_name = ") + Literal(one)));
        // CASE cache WHEN 0 THEN 0 ELSE 1 END.
        Compute(r, QStringLiteral("is_cached"), QStringLiteral("bit"),
                [](const std::vector<QVariant>& row, int at) {
                  return QVariant(qint64(row[size_t(at)].toLongLong() == 0 ? 0 : 1));
                });
        Compute(r, QStringLiteral("is_system_object"), QStringLiteral("bit"),
                [](const std::vector<QVariant>&, int) { return QVariant(qint64(0)); });
        return Answer(r);
      });
  // The domains of the database, or one.
  server.OnMatch(QStringLiteral("SELECT UDT\\.type_name AS name, .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        const QString one = NameIn(sql, "UDT.type_name");
        const bool full = sql.contains(QStringLiteral("check_expression"));
        // No condition is present when all domains are listed, so the one for a single domain
        // brings its own WHERE instead of an AND.
        TRecordedResult r = Select(
            QStringLiteral(
                "SELECT UDT.type_name AS name, UDT.creator AS is_system_object%1 FROM SYSUSERTYPE UDT JOIN "
                "SYSDOMAIN SYSTP ON SYSTP.domain_id = UDT.domain_id JOIN SYSUSER USR ON USR.user_id = "
                "UDT.creator%2 ORDER BY UDT.type_name")
                .arg(full ? QStringLiteral(
                                ", SYSTP.domain_name AS data_type_name, UDT.width AS column_width, UDT.scale "
                                "AS "
                                "column_scale, UDT.nulls AS column_nulls, UDT.\"default\" AS domain_default, "
                                "UDT.\"check\" AS check_expression, USR.user_name AS owner")
                          : QString(),
                     one.isEmpty() ? QString() : QStringLiteral(" WHERE UDT.type_name = ") + Literal(one)));
        // The creator was selected only to have a column in this place. The value is a constant 0,
        // so the function ignores the row.
        Compute(r, QStringLiteral("is_system_object"), QStringLiteral("integer"),
                [](const std::vector<QVariant>&, int) { return QVariant(qint64(0)); });
        return Answer(r);
      });
  // User messages.
  server.OnMatch(QStringLiteral("SELECT MSG\\.error AS name, .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // A message's name is its number, which a statement may write with or without quotes; the
        // pattern accepts both and captures the digits alone. The number therefore goes into the
        // SQLite text unquoted, without Literal.
        const QString one = Captured(sql, QStringLiteral("MSG\\.error = '?(\\d+)'?"));
        const bool full = sql.contains(QStringLiteral("msg_text"));
        TRecordedResult r = Select(
            QStringLiteral(
                "SELECT MSG.error AS name, MSG.uid AS is_system_object%1 FROM SYSUSERMESSAGE MSG%2 ORDER "
                "BY MSG.error")
                .arg(full ? QStringLiteral(", MSG.description AS msg_text, MSG.uid AS msg_uid") : QString(),
                     one.isEmpty() ? QString() : QStringLiteral(" WHERE MSG.error = ") + one));
        Compute(r, QStringLiteral("is_system_object"), QStringLiteral("integer"),
                [](const std::vector<QVariant>&, int) { return QVariant(qint64(0)); });
        return Answer(r);
      });
  // The database's public options.
  server.OnMatch(QStringLiteral("SELECT OPT\\.\"option\" AS name, .*"))
      .Answers([](const QString&, const std::vector<QVariant>&) {
        // The statement's own conditions are not looked at: each request gets all recorded options
        // in the order of their names, and the test of the options relies on that order.
        TRecordedResult r = Select(QStringLiteral(
            "SELECT OPT.\"option\" AS name, OPT.user_id AS is_system_object, OPT.\"setting\" AS value FROM "
            "SYSOPTION OPT ORDER BY OPT.\"option\""));
        Compute(r, QStringLiteral("is_system_object"), QStringLiteral("integer"),
                [](const std::vector<QVariant>&, int) { return QVariant(qint64(0)); });
        return Answer(r);
      });
  // The lists of a schema and a table this catalog has none of.
  for (const char* first :
       {"PRC.object_id AS oid", "TRG.object_id AS oid, IDX.index_name AS name", "TBS.dbspace_name AS name"})
    server.OnMatch(QStringLiteral("SELECT %1, .*").arg(QRegularExpression::escape(QLatin1String(first))))
        .Returns({QStringLiteral("name varchar(128)")}, {});
}

// The database of the recorded server, connected as a profile connects it.
class ASARecordedLoadTest : public ASAFixture {
 public:
  // The recorded server has to be in place with its answers before this is called, because
  // connecting already sends statements. Each call starts with a new database object, so pointers
  // obtained from an earlier one must not be used afterwards.
  void Connect() {
    MakeDatabase(0);
    THost* host = Database->GetHost();
    host->GetConnectionOptions()->SetHost(QStringLiteral("db1"));
    host->SetDatabaseName(QStringLiteral("sales"));
    host->SetLogin(QStringLiteral("DBA"));
    host->SetPassword(QStringLiteral("secret"));
    // Through the database, as the program connects: its lists are made as it connects.
    ASSERT_TRUE(Database->Connect());
  }

  // Reads the schema list the first time and uses the loaded one after that, so repeated calls for
  // a name give the same object.
  TMetaObject* Schema(const QString& name) {
    TMetaObjectList* schemas = Database->GetNameSpaces();
    if (schemas->GetCount() == 0) schemas->Refresh(rfList, TMetadataFilter());
    return schemas->FindObject(name);
  }

  // Loads an object the way a user opens it: first the list of its class in the schema, then the
  // object's own details. The list is read only while it is empty. The result is null for a null
  // schema, a missing list, a missing name or an object of another class, so callers check it
  // before use.
  template <typename T>
  T* Loaded(TMetaObject* schema, const QString& name) {
    TMetaObjectList* list = schema ? schema->FindChildMetaList(T::ClassRef()) : nullptr;
    if (!list) return nullptr;
    if (list->GetCount() == 0) list->Refresh(rfList, TMetadataFilter());
    auto* object = dynamic_cast<T*>(list->FindObject(name));
    // The list rows hold only what the short statement returns. This refresh brings in the
    // columns, view text and options the tests look at.
    if (object) object->RefreshDefault();
    return object;
  }

  // A null list gives no names, so a comparison fails with a readable difference instead of a
  // crash. The order is that of the list.
  static QStringList Names(TMetaObjectList* list) {
    QStringList names;
    for (int i = 0; list && i < list->GetCount(); ++i) names << list->GetItem(i)->GetName();
    return names;
  }
};

// "name TYPE NOT NULL KEY DEFAULT d" per column, in order.
QStringList ColumnLines(TMetaFieldContainer* container) {
  // Puts what the loader made of each column into one text, so that a comparison covers type, NOT
  // NULL, key and default at once, and the order of the columns too. A computed column ends in its
  // expression.
  QStringList lines;
  TMetaObjectList* fields = container->GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    auto* field = dynamic_cast<TASAField*>(fields->GetItem(i));
    // Declares two strings: the line, begun with the name, and an empty one for the type, which is
    // filled through an out-parameter.
    QString line = field->GetName() + u' ', type;
    field->GetTypeText(type);
    line += type;
    if (field->IsNotNull()) line += QStringLiteral(" NOT NULL");
    if (field->IsPrimaryKey()) line += QStringLiteral(" KEY");
    QString clause;
    field->GetDefaultClause(clause);
    if (!clause.isEmpty()) line += u' ' + clause;
    // The catalog answer has one column for both defaults and compute expressions. A computed
    // column is expected to show its expression here and nothing in the default clause.
    if (field->IsComputedColumn())
      line += QStringLiteral(" COMPUTE (") + field->GetComputeExpression() + u')';
    lines << line;
  }
  return lines;
}

}  // namespace

// Walks one connection from the schema list down to single columns, first in DBA and then in
// O'Brien, whose names need quoting. The definitions are compared along with the loaded values,
// because they show whether the loaded state is written back as valid statements.
TEST_F(ASARecordedLoadTest, SchemasListTheirTablesAndViewsWithColumns) {
  TRecordedServer server({kDriver});
  ScriptCatalog(server);
  Connect();
  TMetaObject* dba = Schema(QStringLiteral("DBA"));
  ASSERT_NE(dba, nullptr);
  // The roles and owners excluded by number or by SYS_ are absent. SQLite compares names by their
  // bytes, so the capitals come first and reader stands last.
  EXPECT_EQ(Names(Database->GetNameSpaces()), (QStringList{"DBA", "O'Brien", "PUBLIC", "reader"}));

  TMetaObjectList* tables = dba->FindChildMetaList(TASATable::ClassRef());
  // The list is read here explicitly. Loaded then finds it filled and refreshes the table alone.
  tables->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(Names(tables), QStringList{"items"});
  auto* items = Loaded<TASATable>(dba, QStringLiteral("items"));
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->GetComment(), "Items on sale");
  // The type of code is its domain and not the VARCHAR beneath it. The column total has COMPUTE in
  // place of DEFAULT, and KEY appears on the one column of the primary key.
  EXPECT_EQ(ColumnLines(items),
            (QStringList{"id INTEGER NOT NULL KEY DEFAULT AUTOINCREMENT", "code ITEM_CODE NOT NULL",
                         "price NUMERIC", "qty INTEGER DEFAULT 0", "total NUMERIC COMPUTE (price * qty)",
                         "created TIMESTAMP DEFAULT CURRENT TIMESTAMP"}))
      << server.Statements().join("\n").toStdString();
  // The data type object knows both names: the type text shows the domain, while questions about
  // the kind of data are answered from the base type that came in its own column.
  auto* code =
      dynamic_cast<TASADataType*>(dynamic_cast<TMetaField*>(items->FindField("code"))->GetDataType());
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->BuiltInName(), "VARCHAR");
  EXPECT_TRUE(code->IsCharacterType());
  // NUMERIC(30,6) is the server's default: the type text leaves it out, the column keeps it.
  TMetaField* price = dynamic_cast<TMetaField*>(items->FindField("price"));
  EXPECT_EQ(price->GetDataType()->GetSize(), 30);
  EXPECT_EQ(price->GetDataType()->GetPrecision(), 6);

  TMetaObject* obrien = Schema(QStringLiteral("O'Brien"));
  ASSERT_NE(obrien, nullptr);
  // The proxy table is no table of the list.
  EXPECT_EQ(Names(obrien->FindChildMetaList(TASATable::ClassRef())), QStringList());
  // This call reads O'Brien's table list, which had not been requested before, so the check of the
  // names after it sees what the catalog returned.
  auto* lines = Loaded<TASATable>(obrien, QStringLiteral("Order Lines"));
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(Names(obrien->FindChildMetaList(TASATable::ClassRef())), QStringList{"Order Lines"});
  // A composite key marks each of its columns.
  EXPECT_EQ(ColumnLines(lines), (QStringList{"Order ID INTEGER NOT NULL KEY", "Line No SMALLINT NOT NULL KEY",
                                             "Note VARCHAR(100)"}));
  EXPECT_EQ(lines->GetDbspace(), "data2");
  EXPECT_TRUE(lines->IsEncrypted());
  QString options;
  lines->GetTableOptionsClause(options);
  // The dbspace name is quoted in the clause although it needs no quoting as a word; the expected
  // text fixes this form.
  EXPECT_EQ(options, "IN \"data2\" ENCRYPTED");
  QString note;
  dynamic_cast<TMetaField*>(lines->FindField("Note"))->GetColumnDefinition(note);
  // The storage options of a column follow its type. They come from columns the short list does
  // not have, so this also shows that the full statement was used.
  EXPECT_EQ(note, "VARCHAR(100) COMPRESSED INLINE 256 PREFIX 8");
  EXPECT_EQ(lines->GetDisplayName(1), "\"O'Brien\".\"Order Lines\"");

  auto* view = Loaded<TASAView>(dba, QStringLiteral("v_items"));
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsEnabled());
  QString body;
  view->GetQueryText(body);
  EXPECT_EQ(body, "SELECT id, code\r\n  FROM DBA.items");
  // The view's columns have the types and NOT NULL of the recorded columns but no KEY: a view has
  // no primary key constraint to follow.
  EXPECT_EQ(ColumnLines(view), (QStringList{"id INTEGER NOT NULL", "code ITEM_CODE NOT NULL"}));
  EXPECT_FALSE(dynamic_cast<TASAField*>(view->FindField("id"))->CanRename());

  auto* old = Loaded<TASAView>(obrien, QStringLiteral("Old Lines"));
  ASSERT_NE(old, nullptr);
  EXPECT_FALSE(old->IsEnabled());
  EXPECT_TRUE(old->GetCheckOption());
  QString definition;
  old->GetDefinition(definition);
  // Creating a view does not disable it, so the state needs a statement of its own after the
  // definition. Were it missing, running the script would bring the view back enabled.
  EXPECT_TRUE(definition.endsWith("\r\n\r\nALTER VIEW \"O'Brien\".\"Old Lines\" DISABLE\r\nGO"))
      << definition.toStdString();

  auto* mview = Loaded<TASAMView>(dba, QStringLiteral("mv_totals"));
  ASSERT_NE(mview, nullptr);
  EXPECT_FALSE(mview->GetUseInOptimization());
  // The milliseconds are part of the comparison, so a loader that read the time only to the second
  // would fail here.
  EXPECT_EQ(mview->GetLastRefreshed(), QDateTime(QDate(2026, 12, 1), QTime(8, 30, 0, 123)));
  // The string still holds the definition of the view before; the name of the materialized view in
  // the searched text makes sure that it was replaced.
  mview->GetDefinition(definition);
  EXPECT_TRUE(
      definition.contains("ALTER MATERIALIZED VIEW DBA.\"mv_totals\" DISABLE USE IN OPTIMIZATION\r\nGO"))
      << definition.toStdString();
  // Disconnects while the recorded server still exists. The server is local to the test, whereas
  // the database belongs to the fixture and outlives it.
  Database->GetHost()->SetConnected(false);
}

// Saving a changed view alters it; a materialized view whose query changed is made anew.
TEST_F(ASARecordedLoadTest, SavedViewsAlterOrRecreate) {
  TRecordedServer server({kDriver});
  ScriptCatalog(server);
  // The script has answers only for reading, so the statements of saving are added. The pattern
  // admits altering as well as dropping and creating for both kinds of view; which of them was
  // sent is left to the checks below.
  server
      .OnMatch(
          QStringLiteral("(ALTER VIEW|DROP MATERIALIZED VIEW|CREATE MATERIALIZED VIEW|ALTER MATERIALIZED "
                         "VIEW|REFRESH MATERIALIZED VIEW) .*"))
      .NoResultSet();
  Connect();
  TMetaObject* dba = Schema(QStringLiteral("DBA"));
  ASSERT_NE(dba, nullptr);
  auto* view = Loaded<TASAView>(dba, QStringLiteral("v_items"));
  ASSERT_NE(view, nullptr);
  // Only the query text is changed, so the single ALTER VIEW expected below carries the new query
  // and no other statement for the view's state.
  view->SetQueryText("SELECT id FROM DBA.items");
  view->SaveChanges(false);
  // The script's "GO" line ends the statement; the server never receives it.
  EXPECT_EQ(server.Statements().filter("ALTER VIEW"),
            QStringList{"ALTER VIEW DBA.\"v_items\"\r\nAS\r\nSELECT id FROM DBA.items\r\n"});
  auto* mview = Loaded<TASAMView>(dba, QStringLiteral("mv_totals"));
  ASSERT_NE(mview, nullptr);
  mview->SetQueryText("SELECT code FROM DBA.items");
  mview->SaveChanges(false);
  // The statement is searched by a pattern anchored at its start. A plain ALTER of the
  // materialized view would not match it.
  EXPECT_TRUE(server.Sent("^CREATE MATERIALIZED VIEW DBA\\.\"mv_totals\""))
      << server.Statements().join("\n").toStdString();
  Database->GetHost()->SetConnected(false);
}

// The grants on DBA.items: Y grants, G grants with grant option; a grant to a user that is not
// among the database's users is skipped. A user without privileges gets one 'N' row per table
// and routine and holds nothing.
TEST_F(ASARecordedLoadTest, GrantsOnATableAndOfAUser) {
  TRecordedServer server({kDriver});
  ScriptCatalog(server);
  server.OnMatch(QStringLiteral("SELECT TBL\\.object_id AS granted_object_id, .*"))
      .Answers([](const QString& sql, const std::vector<QVariant>&) {
        // The user is identified by object number in this statement, not by name as in the answers
        // above.
        const QString user = Captured(sql, QStringLiteral("USR\\.object_id = (\\d+)"));
        // The tables are joined to their permissions with LEFT JOIN, so each table gives a row
        // even where the user holds nothing. The column selected as execute_priv is a placeholder
        // that is overwritten below.
        TRecordedResult r = Select(
            QStringLiteral(
                "SELECT TBL.object_id AS granted_object_id, TP.selectauth AS select_priv, TP.insertauth AS "
                "insert_priv, TP.updateauth AS update_priv, TP.deleteauth AS delete_priv, TP.alterauth AS "
                "alter_priv, TP.referenceauth AS reference_priv, TP.updatecols AS execute_priv FROM SYSTAB "
                "TBL JOIN "
                "SYSUSER USR ON USR.object_id = %1 LEFT JOIN SYSTABLEPERM TP ON TP.stable_id = TBL.table_id "
                "AND "
                "TP.grantee = USR.user_id")
                .arg(user));
        // The routine's number stands for the permission here: it is NULL if the user has none,
        // and any other value means that execution is granted.
        const TRecordedResult routines = Select(
            QStringLiteral(
                "SELECT PRC.object_id AS granted_object_id, PRCPRM.proc_id AS execute_priv FROM "
                "SYSPROCEDURE PRC JOIN SYSUSER USR ON USR.object_id = %1 LEFT JOIN SYSPROCPERM PRCPRM ON "
                "PRCPRM.proc_id = PRC.proc_id AND PRCPRM.grantee = USR.user_id")
                .arg(user));
        // IFNULL(TP.x, 'N', TP.x) and 'N' for execute on tables; the routines' rows 'N' but execute.
        for (size_t c = 1; c < r.Columns.size(); ++c)
          Compute(
              r, r.Columns[c].Name, QStringLiteral("char(1)"), [c](const std::vector<QVariant>& row, int at) {
                // Column 0 is the object's number and is left out of the loop. Of the columns 1 to
                // 7, the last is the execute privilege, which a table cannot have, so it is 'N'
                // without a look at the row; in the others a NULL turns into 'N'.
                return c == 7 || row[size_t(at)].isNull() ? QVariant(QStringLiteral("N")) : row[size_t(at)];
              });
        for (const auto& routine : routines.Rows) {
          // A routine's row must have the same eight columns as a table's. All start as 'N', then
          // the first takes the object number and the last the execute privilege. The rows are
          // added behind the tables, as the second half of the statement's UNION ALL.
          std::vector<QVariant> row(8, QVariant(QStringLiteral("N")));
          row[0] = routine[0];
          row[7] = routine[1].isNull() ? QStringLiteral("N") : QStringLiteral("Y");
          r.Rows.push_back(row);
        }
        return Answer(r);
      });
  Connect();
  TMetaObject* dba = Schema(QStringLiteral("DBA"));
  auto* items = Loaded<TASATable>(dba, QStringLiteral("items"));
  ASSERT_NE(items, nullptr);
  // The privilege rows name objects by number alone, so this number is what later leads from a
  // user's grant back to the table.
  EXPECT_EQ(items->GetOID(), 3001);

  TMetaObjectList* grants = items->GetObjectGrants();
  ASSERT_NE(grants, nullptr);
  QStringList seen;
  for (int i = 0; i < grants->GetCount(); ++i) {
    auto* grant = dynamic_cast<TMetaGrant*>(grants->GetItem(i));
    // Grantee, privileges and grant options in one text, the two sets as decimal numbers, so that
    // a whole grant can be compared at once.
    seen << QStringLiteral("%1 %2 %3")
                .arg(grant->GetGrantee()->GetName())
                .arg(grant->GetPrivileges())
                .arg(grant->GetGrantOptions());
  }
  // The catalog answer for grants has no ORDER BY, so the texts are sorted before the comparison.
  seen.sort();
  const auto bits = [](std::initializer_list<int> kinds) { return QString::number(ASAPrivilegeSet(kinds)); };
  // Privilege 1 of O'Brien is in both sets: one granted with the grant option counts as a
  // privilege and as an option. PUBLIC holds the same privilege without the option, hence the 0.
  EXPECT_EQ(seen,
            (QStringList{"O'Brien " + bits({1, 2, 3, 20}) + " " + bits({1}), "PUBLIC " + bits({1}) + " 0"}));

  TMetaObjectList* users = Database->GetUsers();
  TMetaObject* reader = users->FindObject(QStringLiteral("reader"));
  ASSERT_NE(reader, nullptr);
  TMetaObjectList* held = reader->GetGranteeGrants(Database.get());
  // An empty list and no list are different results. The user's rows were read, and since they
  // hold nothing but 'N' no grant was made of them.
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->GetCount(), 0);
  // The first privilege statement, the one sent for reader. If none had been sent, value(0) would
  // give an empty text and the next check would fail without reading past the end.
  const QString sent = server.Statements().filter("granted_object_id").value(0);
  EXPECT_TRUE(sent.contains(" UNION ALL SELECT PRC.object_id AS granted_object_id")) << sent.toStdString();
  TMetaObject* obrien = users->FindObject(QStringLiteral("O'Brien"));
  ASSERT_NE(obrien, nullptr);
  held = obrien->GetGranteeGrants(Database.get());
  ASSERT_NE(held, nullptr);
  // O'Brien's rows also mention a routine, but no routine list has been read. A number that leads
  // to no loaded object makes no grant, so the table's grant is the one that remains.
  ASSERT_EQ(held->GetCount(), 1) << "the routine restock is not loaded";
  EXPECT_EQ(dynamic_cast<TMetaGrant*>(held->GetItem(0))->GetGrantObject(), items);
  Database->GetHost()->SetConnected(false);
}

// DBA.items as the source of a pair whose target is a table of the DB2 stand-in: the pair finds
// the key, and the source SELECT reads the key in the comparer's one order (a text key by the
// bytes of its UTF-8, NULL first) and every column as the column itself; a NUMERIC arrives with
// every digit.
TEST_F(ASARecordedLoadTest, PairWithADB2TableReadsTheSourceInTheComparersOrder) {
  DB2_REQUIRE_STANDIN_ENV();
  // The target first: the recorded server takes over the ODBC configuration while it lives.
  std::unique_ptr<TDBACoreClassManager> db2 = CreateClassManager(TDB2ClassManager::ClassRef());
  // Objects are created through the current class manager, so it has to be that of DB2 while the
  // target is made and loaded. It is switched back before the SQL Anywhere side is touched.
  SetCurrentClassManager(db2.get());
  TOwned<TMetaDatabase> target(static_cast<TMetaDatabase*>(TDB2Database::ClassRef()->Create(nullptr)));
  ConnectDatabaseToDB2StandIn(target.get());
  const auto exec = [&target](const QString& sql) { target->GetHost()->GetConnection()->ExecSQL(sql); };
  // Clears away what an interrupted earlier run may have left; otherwise creating the schema would
  // fail.
  exec("DROP SCHEMA IF EXISTS \"ASA_PAIR\" CASCADE");
  exec("CREATE SCHEMA \"ASA_PAIR\"");
  // The key has CODE in it although the key of DBA.items is id alone. This puts a text column into
  // the order of the SELECT, the case that needs the conversion to UTF-8. The columns total and
  // created have no counterpart here and must not be selected.
  exec(
      "CREATE TABLE \"ASA_PAIR\".\"ITEMS\" (\"ID\" INTEGER NOT NULL, \"CODE\" VARCHAR(20) NOT NULL, "
      "\"PRICE\" "
      "NUMERIC(30,6), \"QTY\" INTEGER, PRIMARY KEY (\"ID\", \"CODE\"))");
  TMetaObjectList* schemas = target->GetNameSpaces();
  schemas->Refresh(rfList, TMetadataFilter());
  TMetaObject* pairSchema = schemas->FindObject("ASA_PAIR");
  ASSERT_NE(pairSchema, nullptr);
  TMetaObjectList* targetTables = pairSchema->FindChildMetaList(TDB2Table::ClassRef());
  targetTables->Refresh(rfList, TMetadataFilter());
  auto* targetTable = dynamic_cast<TMetaFieldContainer*>(targetTables->FindObject("ITEMS"));
  ASSERT_NE(targetTable, nullptr);
  targetTable->RefreshDefault();
  SetCurrentClassManager(Manager.get());

  QString sql;
  {
    // The surrounding braces limit the life of the recorded server. It is gone before the DB2
    // connection is used again for the cleanup, after the ODBC configuration has been released.
    TRecordedServer server({kDriver});
    ScriptCatalog(server);
    Connect();
    auto* items = Loaded<TASATable>(Schema("DBA"), QStringLiteral("items"));
    ASSERT_NE(items, nullptr);
    // Makes a lookup function for one table: it returns that table if the reference has its
    // qualified name and null for any other reference. The pair gets one for each side.
    const auto resolver = [](TMetaFieldContainer* object) {
      return [object](TMetaObjectReference* reference, TMetaObject*& found) {
        found = object->GetQualifiedName() == reference->GetName() ? object : nullptr;
      };
    };
    TDataComparisonPair pair(items, targetTable, resolver(items), resolver(targetTable));
    TComparisonFieldMappings* mappings = pair.GetMappings();
    for (int i = 0; i < mappings->GetCount(); ++i) {
      TComparisonFieldMapping* mapping = mappings->GetItem(i);
      QString name;
      mapping->GetTargetColumnName(name);
      // The mappings start from the target's names, which are in capitals, while the source's are
      // in small letters. Each is set by hand: ID is mapped to id, CODE to code and so on.
      mapping->SetSourceColumn(dynamic_cast<TMetaField*>(items->FindField(name.toLower())));
    }
    EXPECT_TRUE(pair.HasComparisonKey());
    pair.GetSourceSelectSQL(sql);
    // The CASE puts rows with a NULL key first, as 0 sorts before 1. The number is then ordered as
    // it is, and the text by its UTF-8 form. Both sides must be read in the same order, because a
    // comparer that walks two sorted results would otherwise report rows as missing.
    EXPECT_EQ(sql,
              "SELECT \"id\", \"code\", \"price\", \"qty\" FROM DBA.\"items\" ORDER BY CASE WHEN \"id\" IS "
              "NULL THEN 0 "
              "ELSE 1 END, \"id\" ASC, CASE WHEN \"code\" IS NULL THEN 0 ELSE 1 END, CSCONVERT(\"code\", "
              "'UTF-8') ASC");

    // The rows as the server sends them: the NUMERIC as its exact text, every digit read.
    server.On(sql).Returns({"id integer", "code varchar(20)", "price numeric(30,6)", "qty integer"},
                           {{qint64(1), "A-1", "123456789012345678901234.123456", qint64(2)}});
    TOwned<TEngQuery> query(Database->GetHost()->GetConnection()->CreateQuery());
    query->SetSQL(sql);
    query->Open();
    // The value has 24 digits before the point and 6 after it. A double keeps about 16 digits, so
    // the text can come back unchanged only if the number never passes through one.
    EXPECT_EQ(query->GetString("price"), "123456789012345678901234.123456");
    query->Close();
    // The query is released before its connection is closed, and both before the recorded server
    // ends with the block.
    query.reset();
    Database->GetHost()->SetConnected(false);
  }
  // Cleaning up works on DB2 objects again, so their class manager is made current first.
  SetCurrentClassManager(db2.get());
  QString targetSql;
  pairSchema = nullptr;
  exec("DROP SCHEMA IF EXISTS \"ASA_PAIR\" CASCADE");
  target->GetHost()->SetConnected(false);
  // The target is destroyed while its own class manager is still current and alive. Only then does
  // the fixture's manager return, since the one for DB2 goes away at the end of the test.
  target.reset();
  SetCurrentClassManager(Manager.get());
}

// What the connection reports decides: a long text column brought over from another server is TEXT
// beyond 8191 characters over UTF-8 and VARCHAR up to 32767 otherwise; the login mappings are asked
// only of a user with DBA authority.
TEST_F(ASARecordedLoadTest, ConnectionDecidesLongStringsAndLoginMappings) {
  const auto* queries =
      static_cast<const TASAQueryManager::TClassMethods*>(TASAQueryManager::ClassRef().Get());
  // Two connections that differ in character set and authority, each with a server and database of
  // its own. Both tuples have the types text, number, text, which they must share to form one
  // list.
  for (const auto& [charset, dba, type] :
       {std::tuple{"UTF-8", 1, "TEXT"}, std::tuple{"windows-1252", 0, "VARCHAR"}}) {
    TRecordedServer server({kDriver});
    ScriptCatalog(server, QString::fromLatin1(charset), dba);
    Connect();
    auto* items = Loaded<TASATable>(Schema("DBA"), QStringLiteral("items"));
    ASSERT_NE(items, nullptr);
    // The column is added to the loaded list in memory to have a type to fill in; nothing is
    // saved.
    auto* column = dynamic_cast<TASAField*>(items->GetFields()->AddNew());
    TVGDataTypeSerializationInfo info;
    info.Kind = 8;
    // The size lies between the two limits: it is above 8191, so over UTF-8 the type becomes TEXT,
    // and below 32767, so in the other character set VARCHAR still holds it. A size outside this
    // range would give the same type on both connections.
    info.Size = 10000;
    column->GetDataType()->LoadFromTransferInfo(info);
    EXPECT_EQ(column->GetDataType()->GetTypeName(), QString::fromLatin1(type)) << charset;
    QString text = QStringLiteral("stale");
    queries->GetLoginMappingsQuery(Database.get(), Database.get(), 0, text);
    // Equality covers both passes: with authority the text has to be a query, and without it the
    // builder has to clear the text set before.
    EXPECT_EQ(text.isEmpty(), dba == 0) << text.toStdString();
    Database->GetHost()->SetConnected(false);
  }
}

// Indexes, keys and checks of the recorded tables, the sequence of DBA, and the database's domains
// and messages, each loaded by the module's own query and loader.
TEST_F(ASARecordedLoadTest, KeysIndexesChecksSequencesDomainsAndMessages) {
  TRecordedServer server({kDriver});
  ScriptCatalog(server);
  Connect();
  TMetaObject* dba = Schema(QStringLiteral("DBA"));
  auto* items = Loaded<TASATable>(dba, QStringLiteral("items"));
  ASSERT_NE(items, nullptr);
  TMetaObjectList* indexes = items->GetIndexes();
  // The flag for children loads the columns of the indexes along with the list; the definitions
  // below need them. If reading the table has already filled the list, it is not read a second
  // time.
  if (indexes->GetCount() == 0) indexes->Refresh(rfList | rfChildren, TMetadataFilter());
  // The index behind the primary key is called items like its table. Indexes that belong to
  // foreign keys are excluded from this list.
  EXPECT_EQ(Names(indexes), (QStringList{"items", "ix_code_qty"}))
      << server.Statements().join("\n").toStdString();
  auto* key = dynamic_cast<TASAIndex*>(indexes->FindObject("items"));
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->IsPrimary());
  EXPECT_TRUE(key->GetClustered());
  QString name;
  // The index and its constraint have separate names. The scripts have to use that of the
  // constraint, since a key is added and dropped as a constraint.
  key->GetConstraint()->GetConstraintName(name);
  EXPECT_EQ(name, "items_pk");
  EXPECT_FALSE(key->GetConstraint()->IsSystemNamed());
  // The key is named by its constraint, not by its index (named after the table).
  QString text;
  items->GetDefinition(text);
  // The key and the check stand inside CREATE TABLE, and the clustered index is marked on the key
  // itself.
  EXPECT_TRUE(
      text.contains("  CONSTRAINT \"items_pk\"\r\n    PRIMARY KEY CLUSTERED (\"id\"),\r\n  CONSTRAINT "
                    "\"qty_positive\"\r\n    CHECK (qty >= 0)\r\n)\r\nGO"))
      << text.toStdString();
  // The script splits at GO into the table, its index and its triggers.
  EXPECT_EQ(Classified(text), (QStringList{"CREATE " + QString::number(satTable) + " DBA.items",
                                           "CREATE " + QString::number(satIndex) + " ix_code_qty",
                                           "CREATE " + QString::number(satTrigger) + " items_audit",
                                           "CREATE " + QString::number(satTrigger) + " items_qty"}));
  // Asked for alone, the same key is written as a change to an existing table.
  key->GetDefinition(text);
  EXPECT_EQ(
      text,
      "ALTER TABLE DBA.\"items\"\r\n  ADD CONSTRAINT \"items_pk\"\r\n  PRIMARY KEY CLUSTERED (\"id\")\r\nGO");
  key->GetDropScript(text, false);
  EXPECT_TRUE(text.contains("DROP CONSTRAINT \"items_pk\"")) << text.toStdString();
  auto* index = dynamic_cast<TASAIndex*>(indexes->FindObject("ix_code_qty"));
  ASSERT_NE(index, nullptr);
  index->RefreshDefault();
  EXPECT_TRUE(index->IsUnique());
  EXPECT_EQ(index->GetDbspace(), "data2");
  index->GetDefinition(text);
  // The direction is written for the descending column only, because ascending is the default. The
  // uniqueness and the dbspace come from the details loaded just before.
  EXPECT_EQ(text,
            "CREATE UNIQUE INDEX \"ix_code_qty\"\r\n  ON DBA.\"items\"\r\n  (\"code\" DESC, \"qty\")\r\n  IN "
            "\"data2\"\r\nGO");
  TMetaObjectList* checks = items->GetChecks();
  if (checks->GetCount() == 0) checks->Refresh(rfList | rfRows, TMetadataFilter());
  ASSERT_EQ(Names(checks), QStringList{"qty_positive"});
  auto* check = dynamic_cast<TASACheck*>(checks->GetItem(0));
  check->RefreshDefault();
  // The condition is the bare expression. The keyword and the parentheses around it are added by
  // the definition, as seen in the table's script above.
  EXPECT_EQ(check->GetCondition(), "qty >= 0");

  TMetaObject* obrien = Schema(QStringLiteral("O'Brien"));
  auto* lines = Loaded<TASATable>(obrien, QStringLiteral("Order Lines"));
  ASSERT_NE(lines, nullptr);
  TMetaObjectList* keys = lines->GetForeignKeys();
  if (keys->GetCount() == 0) keys->Refresh(rfList | rfChildren, TMetadataFilter());
  // A key without a role name is named after its primary table, as is its index.
  ASSERT_EQ(Names(keys), QStringList{"items"});
  auto* fk = dynamic_cast<TASAForeignKey*>(keys->GetItem(0));
  fk->RefreshDefault();
  // Schema and table arrive in two columns and are joined into the one qualified name by which the
  // key finds its table.
  EXPECT_EQ(fk->GetForeignTableName(), "DBA.items");
  EXPECT_EQ(fk->GetDeleteRule(), frCascade);
  EXPECT_EQ(fk->GetUpdateRule(), frRestrict);
  EXPECT_EQ(fk->GetMatchType()->GetValue(), 2);
  EXPECT_TRUE(fk->GetCheckOnCommit());
  EXPECT_FALSE(fk->GetNullsAllowed());
  ASSERT_EQ(fk->GetColumns()->GetCount(), 1);
  EXPECT_EQ(fk->GetColumns()->GetPart(0)->GetName(), "Order ID");
  // The pairing is by position in the two indexes, not by name, which is why "Order ID" can refer
  // to id.
  EXPECT_EQ(fk->GetColumns()->GetPart(0)->GetReferencedFieldName(), "id");
  // "Order ID" and id are both INTEGER.
  EXPECT_TRUE(TASAForeignKeyChecker(fk).Check());
  fk->GetDefinition(text);
  // Each clause comes from a value checked above: NOT NULL from nulls not being allowed, MATCH
  // FULL from match type 2, CASCADE and RESTRICT from the two rules, and CHECK ON COMMIT from its
  // flag.
  EXPECT_EQ(text,
            "ALTER TABLE \"O'Brien\".\"Order Lines\"\r\n  ADD CONSTRAINT \"items\"\r\n  NOT NULL FOREIGN KEY "
            "(\"Order ID\")\r\n"
            "    REFERENCES DBA.\"items\"(\"id\")\r\n    MATCH FULL\r\n    ON DELETE CASCADE\r\n"
            "    ON UPDATE RESTRICT\r\n    CHECK ON COMMIT\r\nGO");

  TMetaObjectList* sequences = dba->FindChildMetaList(TASAGenerator::ClassRef());
  ASSERT_NE(sequences, nullptr);
  sequences->Refresh(rfList | rfRows, TMetadataFilter());
  ASSERT_EQ(Names(sequences), QStringList{"order_no"});
  auto* sequence = dynamic_cast<TASAGenerator*>(sequences->GetItem(0));
  EXPECT_EQ(sequence->GetValue(), 1000);
  EXPECT_EQ(sequence->GetCache(), 20);
  EXPECT_EQ(sequence->GetMaxValue(), 9223372036854775807LL);
  sequence->GetDefinition(text);
  // The maximum is the largest signed 64-bit number. It is loaded but left out of the statement,
  // as is the increment; the start value and the cache are written.
  EXPECT_EQ(text, "CREATE SEQUENCE DBA.\"order_no\"\r\n  START WITH 1000\r\n  CACHE 20\r\nGO");

  TMetaObjectList* domains = Database->GetDomains();
  ASSERT_NE(domains, nullptr);
  // The flags ask for the rows with their details in one go, so the domain's check and NOT NULL
  // can be read without refreshing it by itself.
  domains->Refresh(rfList | rfRows, TMetadataFilter());
  ASSERT_EQ(Names(domains), (QStringList{"item_code", "qty_type"}));
  auto* domain = dynamic_cast<TASADomain*>(domains->FindObject("item_code"));
  EXPECT_EQ(domain->GetCheckExpression(), "@code <> ''");
  EXPECT_TRUE(domain->GetNotNull());
  domain->GetDefinition(text);
  EXPECT_TRUE(text.endsWith("\r\n  NOT NULL\r\n  CHECK (@code <> '')\r\nGO")) << text.toStdString();
  // The columns of the domain's type find it by name.
  EXPECT_EQ(dynamic_cast<TMetaField*>(items->FindField("code"))->GetDataType()->FindTypeObject(), domain);

  TMetaObjectList* messages = Database->GetMessages();
  messages->Refresh(rfList | rfRows, TMetadataFilter());
  // The name is the message number as text. In the definition it stands without quotes, because
  // the statement takes a number.
  ASSERT_EQ(Names(messages), QStringList{"20001"});
  auto* message = dynamic_cast<TASAMessage*>(messages->GetItem(0));
  EXPECT_EQ(message->GetText(), "Item %1! can't ship");
  message->GetDefinition(text);
  // The quote in the text is doubled for the literal, while the placeholder %1! passes through
  // unchanged.
  EXPECT_EQ(text, "CREATE MESSAGE 20001 AS 'Item %1! can''t ship'\r\nGO");

  TMetaObjectList* options = Database->GetOptions();
  options->Refresh(rfList | rfRows, TMetadataFilter());
  ASSERT_EQ(Names(options), (QStringList{"blocking", "default_dbspace"}));
  // Items are taken by position, which works because the answer is sorted by option name. An
  // option is written as a single statement without the GO line that ends the other scripts.
  options->GetMetaItem(0)->GetDefinition(text);
  EXPECT_EQ(text, "set option public.blocking = On");
  options->GetMetaItem(1)->GetDefinition(text);
  EXPECT_EQ(text, "set option public.default_dbspace = ''");
  Database->GetHost()->SetConnected(false);
}

// Loads two triggers of opposite make: one for a statement with three events, one for a row with a
// column list, a condition and row names. Each definition is written and then split and classified
// again, which shows that the script is recognised as one CREATE TRIGGER.
TEST_F(ASARecordedLoadTest, TableTriggersFromTheCatalog) {
  TRecordedServer server({kDriver});
  ScriptCatalog(server);
  Connect();
  auto* items = Loaded<TASATable>(Schema(QStringLiteral("DBA")), QStringLiteral("items"));
  ASSERT_NE(items, nullptr);
  TMetaObjectList* triggers = items->GetTriggers();
  if (triggers->GetCount() == 0) triggers->Refresh(rfList | rfRows, TMetadataFilter());
  // The unnamed referential-action trigger is not among the table's own triggers.
  ASSERT_EQ(Names(triggers), (QStringList{"items_audit", "items_qty"}))
      << server.Statements().join("\n").toStdString();
  auto* audit = dynamic_cast<TASATrigger*>(triggers->FindObject("items_audit"));
  auto* qty = dynamic_cast<TASATrigger*>(triggers->FindObject("items_qty"));
  // Both casts have to succeed before either trigger is used, so the two are checked together.
  ASSERT_TRUE(audit && qty);
  audit->RefreshDefault();
  qty->RefreshDefault();
  // The catalog answer has no column for the column list or the condition; both are taken from the
  // trigger's text. The order is that of the trigger, with qty before code, and not that of the
  // table.
  EXPECT_EQ(qty->UpdateColumns(), (QStringList{"qty", "code"}));
  EXPECT_EQ(qty->GetCondition(), "n.qty > o.qty");
  QString text;
  qty->GetDefinition(text);
  // The head is written anew from the loaded parts with CRLF line ends, while the body keeps the
  // plain line feeds it was stored with. A comparison that ignored this difference would miss a
  // body that had been reformatted.
  EXPECT_EQ(text,
            "CREATE TRIGGER \"items_qty\"\r\n  AFTER UPDATE OF \"qty\", \"code\"\r\n  ORDER 1\r\n  ON "
            "DBA.\"items\"\r\n  REFERENCING\r\n    NEW AS n\r\n    OLD AS o\r\n  FOR EACH ROW\r\n  WHEN "
            "(n.qty > o.qty)\r\nbegin\n  insert into DBA.log values (n.id)\nend\r\nGO");
  EXPECT_EQ(Classified(text), QStringList{"CREATE " + QString::number(satTrigger) + " items_qty"});
  // The body is the text as written when the server kept it.
  audit->GetDefinition(text);
  // The comment inside the body survives, which it could not if the body were rebuilt from parsed
  // parts. This trigger has no order, row names or condition, and their clauses are left out
  // altogether.
  EXPECT_EQ(text,
            "CREATE TRIGGER \"items_audit\"\r\n  AFTER INSERT, UPDATE, DELETE\r\n  ON DBA.\"items\"\r\n"
            "  FOR EACH STATEMENT\r\nBEGIN\n  MESSAGE 'changed' TO CLIENT -- kept as written\nEND\r\nGO");
  EXPECT_EQ(Classified(text), QStringList{"CREATE " + QString::number(satTrigger) + " items_audit"});
}
