// The catalog queries of the MySQL module: the text every generation composes for each kind (the
// whole list and one object, full details), the rendered examples of the listing rules, the
// generation picked per server version, literals of awkward names, the error-position tokens,
// and the newest texts run on the loopback MariaDB server, where a database refreshes through
// them.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "DBAMySQLHost.h"
#include "MyMetaSupport.h"
#include "RealConnections.h"
#include "uMySQLConnection.h"

#include <QRegularExpression>

#include <vector>

namespace {

// Whether a request asks for the whole list of a kind or for one object of it. RequestObject turns
// this into the object that is handed to ComposeMy.
enum TForm { kList, kOne };

// After the major number come two digits each for the minor number and the release: 3.23.58 is
// 3235800 and 5.1.11 is 5011100. The numbers therefore compare in the order of the versions.
constexpr int V3_23 = 3235800;
constexpr int V4_1 = 4012200;
constexpr int V5_0 = 5009600;
// This and the next are neighbouring releases on either side of a generation boundary: the event
// body is read from EVENT_BODY in 5.1.11 and from EVENT_DEFINITION in 5.1.12.
constexpr int V5_1_11 = 5011100;
constexpr int V5_1_12 = 5011200;
constexpr int V5_7 = 5070000;
constexpr int V8_0 = 8003600;

// One expected text together with the request that composes it and the server versions that share
// it. A kind has several entries for the same form where the text changes between versions.
struct TGolden {
  TMyKind Kind;
  TForm Form;
  // EveryGenerationComposesItsTexts composes the text anew for every version listed here, so
  // adding a version to an entry is enough to cover it.
  std::vector<int> Versions;
  // An empty text is an expectation too: for these versions nothing is composed for the kind, as
  // for views before 5.0.
  const char* Text;
};

// Each kind for the database (the list; the character set for collations, the table for grants)
// and for one object of the kind (the procedure for grants), with full details, on a server whose
// account reads mysql.user.
const TGolden Goldens[] = {
    {kDatabases, kList, {V3_23, V4_1}, "SHOW DATABASES LIKE 'd'"},
    {kDatabases,
     kList,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT SCHEMA_NAME AS name, DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME FROM "
     "information_schema.SCHEMATA WHERE (SCHEMA_NAME = 'd')"},
    {kDatabases, kOne, {V3_23, V4_1}, "SHOW DATABASES LIKE 'd'"},
    {kDatabases,
     kOne,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT SCHEMA_NAME AS name, DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME FROM "
     "information_schema.SCHEMATA WHERE (SCHEMA_NAME = 'd')"},
    {kTables, kList, {V3_23, V4_1}, "SHOW TABLE STATUS"},
    {kTables,
     kList,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT TABLE_NAME AS name, TABLE_COMMENT AS comment, ENGINE, TABLE_COLLATION, TABLE_ROWS, "
     "DATA_LENGTH, AUTO_INCREMENT, AVG_ROW_LENGTH, CREATE_OPTIONS, ROW_FORMAT, CREATE_TIME FROM "
     "information_schema.TABLES WHERE (TABLE_SCHEMA = 'd') AND ((TABLE_TYPE = 'BASE TABLE') OR "
     "(TABLE_TYPE = 'TEMPORARY') OR (TABLE_TYPE = 'SYSTEM VERSIONED')) ORDER BY TABLE_NAME"},
    {kTables, kOne, {V3_23, V4_1}, "SHOW TABLE STATUS LIKE 't'"},
    {kTables,
     kOne,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT TABLE_NAME AS name, TABLE_COMMENT AS comment, ENGINE, TABLE_COLLATION, TABLE_ROWS, "
     "DATA_LENGTH, AUTO_INCREMENT, AVG_ROW_LENGTH, CREATE_OPTIONS, ROW_FORMAT, CREATE_TIME FROM "
     "information_schema.TABLES WHERE (TABLE_SCHEMA = 'd') AND (TABLE_NAME = 't') AND ((TABLE_TYPE = "
     "'BASE TABLE') OR (TABLE_TYPE = 'TEMPORARY') OR (TABLE_TYPE = 'SYSTEM VERSIONED'))"},
    {kViews, kList, {V3_23, V4_1}, ""},
    {kViews,
     kList,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT TABLE_NAME AS name, DEFINER AS owner, VIEW_DEFINITION AS body, CHECK_OPTION, "
     "IS_UPDATABLE, SECURITY_TYPE FROM information_schema.VIEWS WHERE (TABLE_SCHEMA = 'd') ORDER BY "
     "TABLE_NAME"},
    {kViews, kOne, {V3_23, V4_1}, ""},
    {kViews,
     kOne,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT TABLE_NAME AS name, DEFINER AS owner, VIEW_DEFINITION AS body, CHECK_OPTION, "
     "IS_UPDATABLE, SECURITY_TYPE FROM information_schema.VIEWS WHERE (TABLE_SCHEMA = 'd') AND "
     "(TABLE_NAME = 'v')"},
    {kFields, kList, {V3_23, V4_1}, ""},
    {kFields,
     kList,
     {V5_0, V5_1_11, V5_1_12},
     "SELECT COLUMN_NAME AS name, TABLE_NAME AS contname, COLUMN_COMMENT AS comment, COLUMN_KEY, "
     "DATA_TYPE, EXTRA, COLUMN_DEFAULT, CHARACTER_MAXIMUM_LENGTH, NUMERIC_SCALE, NUMERIC_PRECISION, "
     "COLUMN_TYPE, IS_NULLABLE, COLLATION_NAME, CHARACTER_SET_NAME FROM information_schema.COLUMNS "
     "WHERE (TABLE_SCHEMA = 'd') ORDER BY TABLE_NAME, ORDINAL_POSITION"},
    {kFields,
     kList,
     {V5_7, V8_0},
     "SELECT COLUMN_NAME AS name, TABLE_NAME AS contname, COLUMN_COMMENT AS comment, COLUMN_KEY, "
     "DATA_TYPE, EXTRA, COLUMN_DEFAULT, CHARACTER_MAXIMUM_LENGTH, NUMERIC_SCALE, NUMERIC_PRECISION, "
     "COLUMN_TYPE, IS_NULLABLE, COLLATION_NAME, CHARACTER_SET_NAME, GENERATION_EXPRESSION FROM "
     "information_schema.COLUMNS WHERE (TABLE_SCHEMA = 'd') ORDER BY TABLE_NAME, ORDINAL_POSITION"},
    {kFields, kOne, {V3_23, V4_1}, "SHOW FULL COLUMNS FROM t LIKE 'c'"},
    {kFields,
     kOne,
     {V5_0, V5_1_11, V5_1_12},
     "SELECT COLUMN_NAME AS name, TABLE_NAME AS contname, COLUMN_COMMENT AS comment, COLUMN_KEY, "
     "DATA_TYPE, EXTRA, COLUMN_DEFAULT, CHARACTER_MAXIMUM_LENGTH, NUMERIC_SCALE, NUMERIC_PRECISION, "
     "COLUMN_TYPE, IS_NULLABLE, COLLATION_NAME, CHARACTER_SET_NAME FROM information_schema.COLUMNS "
     "WHERE (TABLE_SCHEMA = 'd') AND (TABLE_NAME = 't') AND (COLUMN_NAME = 'c')"},
    {kFields,
     kOne,
     {V5_7, V8_0},
     "SELECT COLUMN_NAME AS name, TABLE_NAME AS contname, COLUMN_COMMENT AS comment, COLUMN_KEY, "
     "DATA_TYPE, EXTRA, COLUMN_DEFAULT, CHARACTER_MAXIMUM_LENGTH, NUMERIC_SCALE, NUMERIC_PRECISION, "
     "COLUMN_TYPE, IS_NULLABLE, COLLATION_NAME, CHARACTER_SET_NAME, GENERATION_EXPRESSION FROM "
     "information_schema.COLUMNS WHERE (TABLE_SCHEMA = 'd') AND (TABLE_NAME = 't') AND (COLUMN_NAME "
     "= 'c')"},
    {kIndexes, kList, {V3_23, V4_1}, ""},
    {kIndexes,
     kList,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT DISTINCT INDEX_NAME AS name, TABLE_NAME AS contname, NON_UNIQUE, INDEX_TYPE FROM "
     "information_schema.STATISTICS WHERE (TABLE_SCHEMA = 'd') ORDER BY TABLE_NAME, INDEX_NAME"},
    {kIndexes, kOne, {V3_23, V4_1}, ""},
    {kIndexes,
     kOne,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT DISTINCT INDEX_NAME AS name, TABLE_NAME AS contname, NON_UNIQUE, INDEX_TYPE FROM "
     "information_schema.STATISTICS WHERE (TABLE_SCHEMA = 'd') AND (TABLE_NAME = 't') AND "
     "(INDEX_NAME = 'i')"},
    {kIndexParts, kList, {V3_23, V4_1}, ""},
    {kIndexParts,
     kList,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT COLUMN_NAME AS name, INDEX_NAME AS contname, TABLE_NAME AS contcontname, SUB_PART, COLLATION "
     "FROM information_schema.STATISTICS WHERE (TABLE_SCHEMA = 'd') ORDER BY TABLE_NAME, INDEX_NAME, "
     "SEQ_IN_INDEX"},
    {kIndexParts, kOne, {V3_23, V4_1}, "SHOW INDEX FROM t"},
    {kIndexParts,
     kOne,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT COLUMN_NAME AS name, INDEX_NAME AS contname, TABLE_NAME AS contcontname, SUB_PART, COLLATION "
     "FROM information_schema.STATISTICS WHERE (TABLE_SCHEMA = 'd') AND (TABLE_NAME = 't') AND "
     "(INDEX_NAME = 'i') AND (COLUMN_NAME = 'c')"},
    {kForeignKeys, kList, {V3_23, V4_1}, ""},
    {kForeignKeys,
     kList,
     {V5_0},
     "SELECT DISTINCT CONSTRAINT_NAME AS name, TABLE_NAME AS contname, REFERENCED_TABLE_NAME AS "
     "referenced_table_name, REFERENCED_TABLE_SCHEMA AS referenced_table_schema FROM "
     "information_schema.KEY_COLUMN_USAGE WHERE (TABLE_SCHEMA = 'd') AND "
     "(NOT (REFERENCED_TABLE_NAME IS NULL)) ORDER BY TABLE_NAME, CONSTRAINT_NAME"},
    {kForeignKeys,
     kList,
     {V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT CONSTRAINT_NAME AS name, TABLE_NAME AS contname, REFERENCED_TABLE_NAME AS "
     "referenced_table_name, UNIQUE_CONSTRAINT_SCHEMA AS referenced_table_schema, UPDATE_RULE, DELETE_RULE "
     "FROM "
     "information_schema.REFERENTIAL_CONSTRAINTS WHERE (CONSTRAINT_SCHEMA = 'd') ORDER BY "
     "TABLE_NAME, CONSTRAINT_NAME"},
    {kForeignKeys, kOne, {V3_23, V4_1}, ""},
    {kForeignKeys,
     kOne,
     {V5_0},
     "SELECT DISTINCT CONSTRAINT_NAME AS name, TABLE_NAME AS contname, REFERENCED_TABLE_NAME AS "
     "referenced_table_name, REFERENCED_TABLE_SCHEMA AS referenced_table_schema FROM "
     "information_schema.KEY_COLUMN_USAGE WHERE (TABLE_SCHEMA = 'd') AND "
     "(TABLE_NAME = 't') AND (CONSTRAINT_NAME = 'fk') AND (NOT (REFERENCED_TABLE_NAME IS NULL))"},
    {kForeignKeys,
     kOne,
     {V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT CONSTRAINT_NAME AS name, TABLE_NAME AS contname, REFERENCED_TABLE_NAME AS "
     "referenced_table_name, UNIQUE_CONSTRAINT_SCHEMA AS referenced_table_schema, UPDATE_RULE, DELETE_RULE "
     "FROM "
     "information_schema.REFERENTIAL_CONSTRAINTS WHERE (CONSTRAINT_SCHEMA = 'd') AND (TABLE_NAME = "
     "'t') AND (CONSTRAINT_NAME = 'fk')"},
    {kForeignKeyParts, kList, {V3_23, V4_1}, ""},
    {kForeignKeyParts,
     kList,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT COLUMN_NAME AS name, CONSTRAINT_NAME AS contname, TABLE_NAME AS contcontname, "
     "REFERENCED_COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE (TABLE_SCHEMA = 'd') AND "
     "(NOT (REFERENCED_TABLE_NAME IS NULL)) ORDER BY TABLE_NAME, CONSTRAINT_NAME, ORDINAL_POSITION"},
    {kForeignKeyParts, kOne, {V3_23, V4_1}, ""},
    {kForeignKeyParts,
     kOne,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT COLUMN_NAME AS name, CONSTRAINT_NAME AS contname, TABLE_NAME AS contcontname, "
     "REFERENCED_COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE (TABLE_SCHEMA = 'd') AND "
     "(TABLE_NAME = 't') AND (CONSTRAINT_NAME = 'fk') AND (COLUMN_NAME = 'c') AND (NOT "
     "(REFERENCED_TABLE_NAME IS NULL))"},
    {kTriggers, kList, {V3_23, V4_1}, ""},
    {kTriggers,
     kList,
     {V5_0, V5_1_11, V5_1_12, V5_7},
     "SELECT TRIGGER_NAME AS name, EVENT_OBJECT_TABLE AS contname, DEFINER AS owner, "
     "ACTION_STATEMENT AS body, EVENT_MANIPULATION, ACTION_TIMING, SQL_MODE FROM information_schema.TRIGGERS "
     "WHERE (EVENT_OBJECT_SCHEMA = 'd') ORDER BY EVENT_OBJECT_TABLE, TRIGGER_NAME"},
    {kTriggers,
     kList,
     {V8_0},
     "SELECT TRIGGER_NAME AS name, EVENT_OBJECT_TABLE AS contname, DEFINER AS owner, "
     "ACTION_STATEMENT AS body, EVENT_MANIPULATION, ACTION_TIMING, SQL_MODE, ACTION_ORDER FROM "
     "information_schema.TRIGGERS WHERE (EVENT_OBJECT_SCHEMA = 'd') ORDER BY EVENT_OBJECT_TABLE, "
     "TRIGGER_NAME"},
    {kTriggers, kOne, {V3_23, V4_1}, ""},
    {kTriggers,
     kOne,
     {V5_0, V5_1_11, V5_1_12, V5_7},
     "SELECT TRIGGER_NAME AS name, EVENT_OBJECT_TABLE AS contname, DEFINER AS owner, "
     "ACTION_STATEMENT AS body, EVENT_MANIPULATION, ACTION_TIMING, SQL_MODE FROM information_schema.TRIGGERS "
     "WHERE (EVENT_OBJECT_SCHEMA = 'd') AND (EVENT_OBJECT_TABLE = 't') AND (TRIGGER_NAME = 'tr')"},
    {kTriggers,
     kOne,
     {V8_0},
     "SELECT TRIGGER_NAME AS name, EVENT_OBJECT_TABLE AS contname, DEFINER AS owner, "
     "ACTION_STATEMENT AS body, EVENT_MANIPULATION, ACTION_TIMING, SQL_MODE, ACTION_ORDER FROM "
     "information_schema.TRIGGERS WHERE (EVENT_OBJECT_SCHEMA = 'd') AND (EVENT_OBJECT_TABLE = 't') "
     "AND (TRIGGER_NAME = 'tr')"},
    {kProcedures, kList, {V3_23, V4_1}, ""},
    {kProcedures,
     kList,
     {V5_0},
     "SELECT ROUTINE_NAME AS name, ROUTINE_COMMENT AS comment, ROUTINE_DEFINITION AS body, "
     "SECURITY_TYPE, IS_DETERMINISTIC, SQL_DATA_ACCESS, SQL_MODE FROM information_schema.ROUTINES WHERE "
     "(ROUTINE_SCHEMA = 'd') AND (ROUTINE_TYPE = 'PROCEDURE') ORDER BY ROUTINE_NAME"},
    {kProcedures,
     kList,
     {V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT ROUTINE_NAME AS name, ROUTINE_COMMENT AS comment, DEFINER AS owner, ROUTINE_DEFINITION "
     "AS body, SECURITY_TYPE, IS_DETERMINISTIC, SQL_DATA_ACCESS, SQL_MODE FROM information_schema.ROUTINES "
     "WHERE (ROUTINE_SCHEMA = 'd') AND (ROUTINE_TYPE = 'PROCEDURE') ORDER BY ROUTINE_NAME"},
    {kProcedures, kOne, {V3_23, V4_1}, ""},
    {kProcedures,
     kOne,
     {V5_0},
     "SELECT ROUTINE_NAME AS name, ROUTINE_COMMENT AS comment, ROUTINE_DEFINITION AS body, "
     "SECURITY_TYPE, IS_DETERMINISTIC, SQL_DATA_ACCESS, SQL_MODE FROM information_schema.ROUTINES WHERE "
     "(ROUTINE_SCHEMA = 'd') AND (ROUTINE_NAME = 'p') AND (ROUTINE_TYPE = 'PROCEDURE')"},
    {kProcedures,
     kOne,
     {V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT ROUTINE_NAME AS name, ROUTINE_COMMENT AS comment, DEFINER AS owner, ROUTINE_DEFINITION "
     "AS body, SECURITY_TYPE, IS_DETERMINISTIC, SQL_DATA_ACCESS, SQL_MODE FROM information_schema.ROUTINES "
     "WHERE (ROUTINE_SCHEMA = 'd') AND (ROUTINE_NAME = 'p') AND (ROUTINE_TYPE = 'PROCEDURE')"},
    {kFunctions, kList, {V3_23, V4_1}, ""},
    {kFunctions,
     kList,
     {V5_0},
     "SELECT ROUTINE_NAME AS name, ROUTINE_COMMENT AS comment, ROUTINE_DEFINITION AS body, "
     "SECURITY_TYPE, IS_DETERMINISTIC, SQL_DATA_ACCESS, SQL_MODE, DTD_IDENTIFIER, "
     "CASE WHEN COLLATION_NAME <> (SELECT DEFAULT_COLLATION_NAME FROM "
     "information_schema.SCHEMATA WHERE SCHEMA_NAME = ROUTINE_SCHEMA) THEN CONCAT('CHARSET ', "
     "CHARACTER_SET_NAME, ' COLLATE ', COLLATION_NAME) END AS national_clause FROM "
     "information_schema.ROUTINES WHERE (ROUTINE_SCHEMA = 'd') AND (ROUTINE_TYPE = 'FUNCTION') ORDER "
     "BY ROUTINE_NAME"},
    {kFunctions,
     kList,
     {V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT ROUTINE_NAME AS name, ROUTINE_COMMENT AS comment, DEFINER AS owner, ROUTINE_DEFINITION "
     "AS body, SECURITY_TYPE, IS_DETERMINISTIC, SQL_DATA_ACCESS, SQL_MODE, DTD_IDENTIFIER, "
     "CASE WHEN COLLATION_NAME <> (SELECT DEFAULT_COLLATION_NAME FROM "
     "information_schema.SCHEMATA WHERE SCHEMA_NAME = ROUTINE_SCHEMA) THEN CONCAT('CHARSET ', "
     "CHARACTER_SET_NAME, ' COLLATE ', COLLATION_NAME) END AS national_clause FROM "
     "information_schema.ROUTINES WHERE (ROUTINE_SCHEMA = 'd') AND (ROUTINE_TYPE = 'FUNCTION') ORDER "
     "BY ROUTINE_NAME"},
    {kFunctions, kOne, {V3_23, V4_1}, ""},
    {kFunctions,
     kOne,
     {V5_0},
     "SELECT ROUTINE_NAME AS name, ROUTINE_COMMENT AS comment, ROUTINE_DEFINITION AS body, "
     "SECURITY_TYPE, IS_DETERMINISTIC, SQL_DATA_ACCESS, SQL_MODE, DTD_IDENTIFIER, "
     "CASE WHEN COLLATION_NAME <> (SELECT DEFAULT_COLLATION_NAME FROM "
     "information_schema.SCHEMATA WHERE SCHEMA_NAME = ROUTINE_SCHEMA) THEN CONCAT('CHARSET ', "
     "CHARACTER_SET_NAME, ' COLLATE ', COLLATION_NAME) END AS national_clause FROM "
     "information_schema.ROUTINES WHERE (ROUTINE_SCHEMA = 'd') AND (ROUTINE_NAME = 'f') AND "
     "(ROUTINE_TYPE = 'FUNCTION')"},
    {kFunctions,
     kOne,
     {V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT ROUTINE_NAME AS name, ROUTINE_COMMENT AS comment, DEFINER AS owner, ROUTINE_DEFINITION "
     "AS body, SECURITY_TYPE, IS_DETERMINISTIC, SQL_DATA_ACCESS, SQL_MODE, DTD_IDENTIFIER, "
     "CASE WHEN COLLATION_NAME <> (SELECT DEFAULT_COLLATION_NAME FROM "
     "information_schema.SCHEMATA WHERE SCHEMA_NAME = ROUTINE_SCHEMA) THEN CONCAT('CHARSET ', "
     "CHARACTER_SET_NAME, ' COLLATE ', COLLATION_NAME) END AS national_clause FROM "
     "information_schema.ROUTINES WHERE (ROUTINE_SCHEMA = 'd') AND (ROUTINE_NAME = 'f') AND "
     "(ROUTINE_TYPE = 'FUNCTION')"},
    {kEvents, kList, {V3_23, V4_1, V5_0}, ""},
    {kEvents,
     kList,
     {V5_1_11},
     "SELECT EVENT_NAME AS name, DEFINER AS owner, EVENT_COMMENT AS comment, STATUS, EVENT_BODY AS "
     "body, INTERVAL_FIELD, INTERVAL_VALUE, ON_COMPLETION, EVENT_TYPE, EXECUTE_AT, STARTS, ENDS, TIME_ZONE, "
     "SQL_MODE FROM "
     "information_schema.EVENTS WHERE (EVENT_SCHEMA = 'd') ORDER BY EVENT_NAME"},
    {kEvents,
     kList,
     {V5_1_12, V5_7, V8_0},
     "SELECT EVENT_NAME AS name, DEFINER AS owner, EVENT_COMMENT AS comment, STATUS, "
     "EVENT_DEFINITION AS body, INTERVAL_FIELD, INTERVAL_VALUE, ON_COMPLETION, EVENT_TYPE, "
     "EXECUTE_AT, STARTS, ENDS, TIME_ZONE, SQL_MODE FROM information_schema.EVENTS WHERE (EVENT_SCHEMA = "
     "'d') ORDER BY "
     "EVENT_NAME"},
    {kEvents, kOne, {V3_23, V4_1, V5_0}, ""},
    {kEvents,
     kOne,
     {V5_1_11},
     "SELECT EVENT_NAME AS name, DEFINER AS owner, EVENT_COMMENT AS comment, STATUS, EVENT_BODY AS "
     "body, INTERVAL_FIELD, INTERVAL_VALUE, ON_COMPLETION, EVENT_TYPE, EXECUTE_AT, STARTS, ENDS, TIME_ZONE, "
     "SQL_MODE FROM "
     "information_schema.EVENTS WHERE (EVENT_SCHEMA = 'd') AND (EVENT_NAME = 'e')"},
    {kEvents,
     kOne,
     {V5_1_12, V5_7, V8_0},
     "SELECT EVENT_NAME AS name, DEFINER AS owner, EVENT_COMMENT AS comment, STATUS, "
     "EVENT_DEFINITION AS body, INTERVAL_FIELD, INTERVAL_VALUE, ON_COMPLETION, EVENT_TYPE, "
     "EXECUTE_AT, STARTS, ENDS, TIME_ZONE, SQL_MODE FROM information_schema.EVENTS WHERE (EVENT_SCHEMA = "
     "'d') AND "
     "(EVENT_NAME = 'e')"},
    {kPartitions, kList, {V3_23, V4_1, V5_0}, ""},
    {kPartitions,
     kList,
     {V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT PARTITION_NAME AS name, TABLE_NAME AS contname, PARTITION_COMMENT AS comment, "
     "PARTITION_DESCRIPTION, PARTITION_EXPRESSION, PARTITION_METHOD, PARTITION_ORDINAL_POSITION FROM "
     "information_schema.PARTITIONS WHERE (TABLE_SCHEMA = 'd') AND (NOT (PARTITION_NAME IS NULL)) "
     "ORDER BY TABLE_NAME, PARTITION_ORDINAL_POSITION"},
    {kPartitions, kOne, {V3_23, V4_1, V5_0}, ""},
    {kPartitions,
     kOne,
     {V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT PARTITION_NAME AS name, TABLE_NAME AS contname, PARTITION_COMMENT AS comment, "
     "PARTITION_DESCRIPTION, PARTITION_EXPRESSION, PARTITION_METHOD, PARTITION_ORDINAL_POSITION FROM "
     "information_schema.PARTITIONS WHERE (TABLE_SCHEMA = 'd') AND (TABLE_NAME = 't') AND "
     "(PARTITION_NAME = 'p0') AND (NOT (PARTITION_NAME IS NULL))"},
    {kCharsets, kList, {V3_23}, ""},
    {kCharsets, kList, {V4_1}, "SHOW CHARACTER SET"},
    {kCharsets,
     kList,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT CHARACTER_SET_NAME AS name, DESCRIPTION, DEFAULT_COLLATE_NAME FROM "
     "information_schema.CHARACTER_SETS ORDER BY CHARACTER_SET_NAME"},
    {kCharsets, kOne, {V3_23}, ""},
    {kCharsets, kOne, {V4_1}, "SHOW CHARACTER SET LIKE 'utf8mb4'"},
    {kCharsets,
     kOne,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT CHARACTER_SET_NAME AS name, DESCRIPTION, DEFAULT_COLLATE_NAME FROM "
     "information_schema.CHARACTER_SETS WHERE (CHARACTER_SET_NAME = 'utf8mb4')"},
    {kCollations, kList, {V3_23, V4_1}, ""},
    {kCollations,
     kList,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT COLLATION_NAME AS name, CHARACTER_SET_NAME AS contname, IS_DEFAULT FROM "
     "information_schema.COLLATIONS WHERE (CHARACTER_SET_NAME = 'utf8mb4') ORDER BY COLLATION_NAME"},
    {kCollations, kOne, {V3_23}, ""},
    {kCollations, kOne, {V4_1}, "SHOW COLLATION LIKE 'utf8mb4\\\\_bin'"},
    {kCollations,
     kOne,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT COLLATION_NAME AS name, CHARACTER_SET_NAME AS contname, IS_DEFAULT FROM "
     "information_schema.COLLATIONS WHERE (CHARACTER_SET_NAME = 'utf8mb4') AND (COLLATION_NAME = "
     "'utf8mb4_bin')"},
    {kVariables, kList, {V3_23}, "SHOW VARIABLES"},
    {kVariables, kOne, {V3_23}, "SHOW VARIABLES LIKE 'max\\\\_connections'"},
    {kVariables, kList, {V4_1, V5_0, V5_1_11, V5_1_12, V5_7, V8_0}, "SHOW GLOBAL VARIABLES"},
    {kVariables,
     kOne,
     {V4_1, V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SHOW GLOBAL VARIABLES LIKE 'max\\\\_connections'"},
    {kUDFs,
     kList,
     {V3_23, V4_1, V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT name, ret, dl, type AS function_type FROM mysql.func ORDER BY name"},
    {kUDFs,
     kOne,
     {V3_23, V4_1, V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT name, ret, dl, type AS function_type FROM mysql.func WHERE (name = 'fn')"},
    {kUsers,
     kList,
     {V3_23, V4_1, V5_0, V5_1_11, V5_1_12},
     "SELECT CONCAT(user, '@', host) AS name, user AS user_name, host AS host_name FROM mysql.user "
     "ORDER BY CONCAT(user, '@', host)"},
    {kUsers,
     kList,
     {V5_7},
     "SELECT CONCAT(user, '@', host) AS name, user AS user_name, host AS host_name, password_expired "
     "FROM mysql.user ORDER BY CONCAT(user, '@', host)"},
    {kUsers,
     kList,
     {V8_0},
     "SELECT CONCAT(user, '@', host) AS name, user AS user_name, host AS host_name, password_expired "
     "FROM mysql.user WHERE ((password_expired = 'N') OR (account_locked = 'N')) ORDER BY "
     "CONCAT(user, '@', host)"},
    {kUsers,
     kOne,
     {V3_23, V4_1, V5_0, V5_1_11, V5_1_12},
     "SELECT CONCAT(user, '@', host) AS name, user AS user_name, host AS host_name FROM mysql.user "
     "WHERE (CONCAT(user, '@', host) = 'u@localhost')"},
    {kUsers,
     kOne,
     {V5_7},
     "SELECT CONCAT(user, '@', host) AS name, user AS user_name, host AS host_name, password_expired "
     "FROM mysql.user WHERE (CONCAT(user, '@', host) = 'u@localhost')"},
    {kUsers,
     kOne,
     {V8_0},
     "SELECT CONCAT(user, '@', host) AS name, user AS user_name, host AS host_name, password_expired "
     "FROM mysql.user WHERE (CONCAT(user, '@', host) = 'u@localhost') AND ((password_expired = 'N') "
     "OR (account_locked = 'N'))"},
    {kRoles,
     kList,
     {V3_23, V4_1, V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT CONCAT(user, '@', host) AS name FROM mysql.user WHERE (password_expired = 'Y') AND "
     "(account_locked = 'Y') ORDER BY CONCAT(user, '@', host)"},
    // A MySQL role is an account: a role named r is r@%.
    {kRoles,
     kOne,
     {V3_23, V4_1, V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT CONCAT(user, '@', host) AS name FROM mysql.user WHERE (CONCAT(user, '@', host) = 'r@%') "
     "AND (password_expired = 'Y') AND (account_locked = 'Y')"},
    {kRemoteServers,
     kList,
     {V3_23, V4_1, V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT SRV.Server_name AS name, SRV.* FROM mysql.servers SRV"},
    {kRemoteServers,
     kOne,
     {V3_23, V4_1, V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT SRV.Server_name AS name, SRV.* FROM mysql.servers SRV WHERE SRV.Server_name = 'srv'"},
    {kGrants,
     kList,
     {V3_23, V4_1},
     "SELECT CONCAT(user, '@', host) AS GRANTEE, Table_priv AS PRIVILEGE_TYPE FROM mysql.tables_priv "
     "WHERE (Db = 'd') AND (Table_name = 't') ORDER BY host, user"},
    {kGrants,
     kList,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT GRANTEE, PRIVILEGE_TYPE, IS_GRANTABLE FROM information_schema.TABLE_PRIVILEGES WHERE "
     "(TABLE_NAME = 't') AND (TABLE_SCHEMA = 'd') ORDER BY GRANTEE"},
    {kGrants, kOne, {V3_23, V4_1}, ""},
    {kGrants,
     kOne,
     {V5_0, V5_1_11, V5_1_12, V5_7, V8_0},
     "SELECT CONCAT(user, '@', host) AS GRANTEE, Proc_priv AS PRIVILEGE_TYPE FROM mysql.procs_priv "
     "WHERE (Db = 'd') AND (Routine_name = 'p') AND (Routine_type = 'PROCEDURE') ORDER BY host, user"},
};

// The object of a golden's request in the tree.
TMetaObject* RequestObject(TMyMetaTree& tree, TMyKind kind, TForm form) {
  // A list is asked for by the object that contains it. That is the database, except that
  // collations are listed for a character set and grants for a table.
  if (form == kList) {
    if (kind == kCollations) return tree.CharacterSet.get();
    if (kind == kGrants) return tree.Table.get();
    return tree.Database.get();
  }
  // The kind is the index into this array, so the entries must keep the order in which TMyKind
  // declares its values. A new kind needs its object at the same position here. The procedure
  // appears twice, once for kProcedures and once at the end for kGrants, whose single form asks
  // for the grants of a routine.
  TMetaObject* const objects[] = {
      tree.Database.get(),  tree.Table.get(),        tree.View.get(),       tree.Field.get(),
      tree.Index.get(),     tree.IndexPart.get(),    tree.ForeignKey.get(), tree.ForeignKeyPart.get(),
      tree.Trigger.get(),   tree.Procedure.get(),    tree.Function.get(),   tree.Event.get(),
      tree.Partition.get(), tree.CharacterSet.get(), tree.Collation.get(),  tree.Variable.get(),
      tree.UDF.get(),       tree.User.get(),         tree.Role.get(),       tree.RemoteServer.get(),
      tree.Procedure.get()};
  return objects[kind];
}

// Composes texts from an object tree with a given server version, so these tests need no
// connection.
class MyQueries : public ::testing::Test {
 protected:
  // As a member it is made anew for each test and lasts until that test's body has finished.
  TMyKindScope Kind;
};

TEST_F(MyQueries, EveryGenerationComposesItsTexts) {
  for (const TGolden& golden : Goldens)
    for (const int version : golden.Versions) {
      // The version is fixed when the tree is made, so each version gets its own tree. The last
      // argument of ComposeMy, 1, asks for full details; RenderedListingRules passes 0 to go
      // without them.
      TMyMetaTree tree(version);
      EXPECT_EQ(ComposeMy(golden.Kind, RequestObject(tree, golden.Kind, golden.Form), tree.Database.get(), 1),
                QString::fromLatin1(golden.Text))
          << "kind " << golden.Kind << (golden.Form == kList ? " list" : " one") << " on " << version;
    }
}

TEST_F(MyQueries, RenderedListingRules) {
  // Version 5.0 reads information_schema, so the rules show up as WHERE conditions and ORDER BY
  // columns. The columns asked for without details end earlier than in Goldens: for tables, the
  // list stops after DATA_LENGTH.
  TMyMetaTree tree(V5_0);
  TMyDatabase* db = tree.Database.get();
  // All tables, no details, system objects hidden.
  EXPECT_EQ(
      ComposeMy(kTables, db, db, 0),
      "SELECT TABLE_NAME AS name, TABLE_COMMENT AS comment, ENGINE, TABLE_COLLATION, TABLE_ROWS, "
      "DATA_LENGTH FROM information_schema.TABLES WHERE (TABLE_SCHEMA = 'd') AND ((TABLE_TYPE = 'BASE "
      "TABLE') OR (TABLE_TYPE = 'TEMPORARY') OR (TABLE_TYPE = 'SYSTEM VERSIONED')) ORDER BY TABLE_NAME");
  // The columns of table t.
  EXPECT_EQ(
      ComposeMy(kFields, tree.Table.get(), db, 0),
      "SELECT COLUMN_NAME AS name, TABLE_NAME AS contname, COLUMN_COMMENT AS comment, COLUMN_KEY, "
      "DATA_TYPE, EXTRA, COLUMN_DEFAULT, CHARACTER_MAXIMUM_LENGTH, NUMERIC_SCALE, NUMERIC_PRECISION, "
      "COLUMN_TYPE, IS_NULLABLE, COLLATION_NAME, CHARACTER_SET_NAME FROM information_schema.COLUMNS WHERE "
      "(TABLE_SCHEMA = 'd') AND (TABLE_NAME = 't') ORDER BY ORDINAL_POSITION");
  // A filter of names applies to the top level; shown system objects add SYSTEM VIEW.
  TMetadataFilter filter;
  // Two names become an IN list. For tables it tests the table's own name; for columns it tests
  // the name of the table they belong to.
  filter.Objects = {TObjectIdentifier{QStringLiteral("a")}, TObjectIdentifier{QStringLiteral("b")}};
  // Stays on for every later text composed from this tree, not just for the next one.
  db->SetShowSysObjects(true);
  EXPECT_EQ(ComposeMy(kTables, db, db, 0, filter),
            "SELECT TABLE_NAME AS name, TABLE_COMMENT AS comment, ENGINE, TABLE_COLLATION, TABLE_ROWS, "
            "DATA_LENGTH FROM information_schema.TABLES WHERE (TABLE_SCHEMA = 'd') AND (TABLE_NAME IN ('a', "
            "'b')) AND ((TABLE_TYPE = 'BASE TABLE') OR (TABLE_TYPE = 'TEMPORARY') OR (TABLE_TYPE = 'SYSTEM "
            "VERSIONED') OR (TABLE_TYPE = 'SYSTEM VIEW')) ORDER BY TABLE_NAME");
  // Everything after the first WHERE is compared, as the column list was checked above. With more
  // than one table in the result the order starts with TABLE_NAME; for the columns of the single
  // table t, ORDINAL_POSITION was enough.
  EXPECT_EQ(ComposeMy(kFields, db, db, 0, filter).section(QStringLiteral(" WHERE "), 1),
            "(TABLE_SCHEMA = 'd') AND (TABLE_NAME IN ('a', 'b')) ORDER BY TABLE_NAME, ORDINAL_POSITION");
  // The filter belongs to tables and columns only.
  EXPECT_FALSE(ComposeMy(kViews, db, db, 0, filter).contains(QLatin1String(" IN (")));
  // Grants of a database; without a MySQL database nothing is composed.
  EXPECT_EQ(ComposeMy(kGrants, db, db, 0),
            "SELECT GRANTEE, PRIVILEGE_TYPE, IS_GRANTABLE FROM information_schema.SCHEMA_PRIVILEGES WHERE "
            "(TABLE_SCHEMA = 'd') ORDER BY GRANTEE");
  // Before 5.0 the grants of a database come straight from mysql.db, one row per account with all
  // its privilege columns, where information_schema gives one row per privilege.
  TMyMetaTree old(V4_1);
  EXPECT_EQ(ComposeMy(kGrants, old.Database.get(), old.Database.get(), 0),
            "SELECT CONCAT(user, '@', host) AS GRANTEE, mysql.db.* FROM mysql.db WHERE (Db = 'd') ORDER BY "
            "host, user");
  // The 4.1 tree composes SHOW COLLATION for one collation, but nothing for the list of a
  // character set, in line with the empty entry in Goldens.
  EXPECT_EQ(ComposeMy(kCollations, old.CharacterSet.get(), old.Database.get(), 0), QString());
  // A plain TMetaDatabase, not a TMyDatabase, has no MySQL server behind it to choose a text for.
  TOwned<TMetaDatabase> other = MakeNamed<TMetaDatabase>(nullptr, "x");
  EXPECT_EQ(ComposeMy(kTables, other.get(), other.get(), 0), QString());
  // Processes and grantee privileges.
  QString text;
  // These two queries have no TMyKind in this test, so they are asked of the query manager
  // directly and not through ComposeMy.
  TMySQLQueryManager::ClassRef()->GetProcessesQuery(db, db, {}, 0, text);
  EXPECT_EQ(text, "SHOW FULL PROCESSLIST");
  // The account name is split at the @ and each half quoted by itself: o'q@% becomes 'o\'q'@'%'.
  // The quote is escaped with a backslash here, whereas the literals in catalog queries double it.
  TOwned<TMyUser> user = MakeNamed<TMyUser>(db, "o'q@%");
  TMySQLQueryManager::ClassRef()->GetGranteePrivilegesQuery(user.get(), text);
  EXPECT_EQ(text, "SHOW GRANTS FOR 'o\\'q'@'%'");
}

// Pick takes the newest generation whose first version is not above the server's: 5064000 lies
// between 5011200 and 5070000 and gets the former. A version of 0, or one below 3230000 such as
// 3000000, has no such generation and gets the newest. 8000000 gets the generation of 5070000 as
// well, although Goldens holds separate texts for 5.7 and 8.0 in some kinds, such as ACTION_ORDER
// for triggers.
TEST_F(MyQueries, GenerationsByServerVersion) {
  const struct {
    int version;
    int first;
  } cases[] = {
      {0, 5070000},       {3000000, 5070000}, {3230000, 3230000}, {4000000, 3230000},
      {4010000, 4010000}, {5009600, 5000000}, {5011100, 5010000}, {5011200, 5011200},
      {5064000, 5011200}, {5070000, 5070000}, {8000000, 5070000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TMySQLMetaDataManager::Pick(c.version).GetFirstVersion(), c.first) << c.version;
}

TEST_F(MyQueries, NamesAreLiteralsOfTheSessionMode) {
  TMyMetaTree tree(V5_7, "it's \\ 'x");
  TOwned<TMyTable> table = MakeNamed<TMyTable>(tree.Database.get(), "a_b%");
  // In a comparison with = the characters _ and % have no special meaning, so a_b% stays as it is;
  // compare the LIKE case below.
  EXPECT_EQ(ComposeMy(kTables, table.get(), tree.Database.get(), 0).section(QStringLiteral(" WHERE "), 1),
            "(TABLE_SCHEMA = 'it''s \\\\ ''x') AND (TABLE_NAME = 'a_b%') AND ((TABLE_TYPE = 'BASE TABLE') OR "
            "(TABLE_TYPE = 'TEMPORARY') OR (TABLE_TYPE = 'SYSTEM VERSIONED'))");
  // With NoBackslash a backslash is an ordinary character and must not be doubled: a\'b becomes
  // 'a\''b', with the quote alone doubled.
  TMySelectQueryBuilder plain;
  plain.Mode = TMySQLEscapeMode::NoBackslash;
  EXPECT_EQ(plain.QuoteValue(QStringLiteral("a\\'b")), "'a\\''b'");
  // LIKE patterns match the one name.
  TMyMetaTree old(V4_1);
  TOwned<TMyTable> wild = MakeNamed<TMyTable>(old.Database.get(), "a_b%\\");
  EXPECT_EQ(ComposeMy(kTables, wild.get(), old.Database.get(), 0),
            "SHOW TABLE STATUS LIKE 'a\\\\_b\\\\%\\\\\\\\'");
}

// The token is the piece of the message that can be looked for in the SQL text to place the error.
// A syntax error gives the whole text after near, without the line number. A missing table gives
// its bare name, so db.t1 becomes t1. An unknown column gives the first quoted name and not 'field
// list'. A message without quotes gives an empty token.
TEST(MyErrorTokens, PositionOfTheMessage) {
  const struct {
    const char* message;
    const char* token;
  } cases[] = {
      {"You have an error in your SQL syntax; check the manual that corresponds to your MariaDB server "
       "version for the right syntax to use near 'FROM x' at line 1",
       "FROM x"},
      {"Table 'db.t1' doesn't exist", "t1"},
      {"Table 't1' doesn't exist", "t1"},
      {"Unknown column 'c2' in 'field list'", "c2"},
      {"Lost connection", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TMyDatabase::GetErrorToken(QString::fromLatin1(c.message)), QString::fromLatin1(c.token))
        << c.message;
}

// The newest texts on the test server, against scratch objects of every kind.
class MyCatalogOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves SetUp at once, so Database stays null; TearDown still runs and has to allow
    // for that.
    if (!HasMySQLTestServer()) GTEST_SKIP() << "no MariaDB test server";
    Database = MakeOwned<TMyDatabase>();
    // The connection options and the name must be in place before Connect.
    SetMySQLTestOptions(Database->GetHost()->GetConnectionOptions());
    // Composed texts compare this name with TABLE_SCHEMA, so it has to be the database in which
    // the scratch objects are created.
    Database->SetObjectName(qEnvironmentVariable("DB2PCP_TEST_MYSQL_DATABASE"));
    Database->Connect();
    // Removes what an interrupted run left behind, or the CREATE statements below would fail on
    // names already taken.
    Cleanup();
    // my2_parent comes first because my2_child refers to it. The child carries the details the
    // queries must read back: a commented column, a virtual column, an index over two columns and
    // a foreign key with a delete rule. my2_parts is there for the partitions. The event is
    // created with DISABLE, so it does not run. Trigger, routine and event bodies are single
    // statements, so the batch needs no other delimiter.
    Exec(QStringLiteral(
        "CREATE TABLE my2_parent (id INT PRIMARY KEY) ENGINE=InnoDB;"
        "CREATE TABLE my2_child (id INT NOT NULL, parent INT, amount DECIMAL(10,2) DEFAULT 0 COMMENT 'sum',"
        "  total INT AS (id * 2) VIRTUAL, KEY my2_amount (amount, id),"
        "  CONSTRAINT my2_fk FOREIGN KEY (parent) REFERENCES my2_parent (id) ON DELETE CASCADE) "
        "ENGINE=InnoDB;"
        "CREATE TABLE my2_parts (id INT) PARTITION BY RANGE (id) (PARTITION p0 VALUES LESS THAN (10),"
        "  PARTITION p1 VALUES LESS THAN MAXVALUE);"
        "CREATE VIEW my2_view AS SELECT id FROM my2_parent;"
        "CREATE TRIGGER my2_trigger BEFORE INSERT ON my2_child FOR EACH ROW SET NEW.amount = 1;"
        "CREATE PROCEDURE my2_proc() SELECT 1;"
        "CREATE FUNCTION my2_func(x INT) RETURNS INT DETERMINISTIC RETURN x + 1;"
        "CREATE EVENT my2_event ON SCHEDULE EVERY 1 DAY DISABLE DO SELECT 1;"));
  }
  void TearDown() override {
    // Null after a skip in SetUp: there is nothing to clean and no connection to close.
    if (!Database) return;
    Cleanup();
    Database->Disconnect();
  }
  // Runs before and after each test, so each DROP has IF EXISTS. The child is named before the
  // parent it refers to, and the trigger goes with its table. The last table is made by
  // AwkwardNamesReadBackInBothModes alone; within backticks its backslash is an ordinary
  // character.
  void Cleanup() {
    Exec(QStringLiteral(
        "DROP EVENT IF EXISTS my2_event; DROP FUNCTION IF EXISTS my2_func; DROP PROCEDURE IF EXISTS my2_proc;"
        "DROP VIEW IF EXISTS my2_view; DROP TABLE IF EXISTS my2_child, my2_parent, my2_parts, `my2_a\\'b`;"));
  }
  // Takes a batch of statements separated by semicolons and runs it in the session of Database. A
  // SET SESSION sent this way thus holds for the later queries of the same test.
  void Exec(const QString& sql) { Database->GetHost()->ExecBatchText(sql, false); }
  // Turns each result row into one string, with the values in the order asked for: name and ENGINE
  // give my2_child|InnoDB. Columns are read by name, so a loader's alias such as contname has to
  // be present in the text, while its place in the SELECT does not matter.
  QStringList Rows(const QString& sql, const QStringList& columns) {
    QStringList rows;
    Database->GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
      QStringList values;
      for (const QString& column : columns) values << query->GetString(column);
      rows << values.join(QLatin1Char('|'));
    });
    return rows;
  }
  // Database-wide lists hold only this fixture's objects: other test executables share the test
  // database and may create tables of their own while this one runs.
  QStringList OwnRows(const QString& sql, const QStringList& columns) {
    // The pattern is matched against the start of the joined row, so the first column asked for
    // must be the one holding the my2_ name.
    return Rows(sql, columns).filter(QRegularExpression(QStringLiteral("^my2_")));
  }
  template <typename T>
  TOwned<T> Named(TVGObject* parent, const char* name) {
    // The object gets a name and a parent and is not loaded from the server; that is what the
    // texts below are composed from.
    return MakeNamed<T>(parent, name);
  }

  TMyKindScope Kind;
  // Null until SetUp has found a server. Declared after Kind, it is destroyed before it.
  TOwned<TMyDatabase> Database;
};

TEST_F(MyCatalogOnServer, NewestTextsReadTheCatalog) {
  TMyDatabase* db = Database.get();
  // The expectations below hold for the newest generation. On a server that picks an older one
  // they would fail one by one, for example on the missing GENERATION_EXPRESSION, so the test
  // stops here.
  ASSERT_TRUE(TMySQLMetaDataManager::Pick(db->GetServerVersion()).GetFirstVersion() == 5070000);
  auto child = Named<TMyTable>(db, "my2_child");
  auto parent = Named<TMyTable>(db, "my2_parent");
  auto parts = Named<TMyTable>(db, "my2_parts");
  // The index and the foreign key have the child table as parent. Being declared after it, they
  // are destroyed before it at the end of the test.
  auto index = Named<TMetaIndex>(child.get(), "my2_amount");
  auto key = Named<TMetaForeignKey>(child.get(), "my2_fk");
  auto charset = Named<TMyCharacterSet>(db, "latin1");
  auto variable = Named<TMyVariable>(db, "max_allowed_packet");
  const QString login = qEnvironmentVariable("DB2PCP_TEST_MYSQL_USER");

  // The list covers the whole database, hence OwnRows; the query orders by TABLE_NAME, which fixes
  // the order expected here.
  EXPECT_EQ(OwnRows(ComposeMy(kTables, db, db, 1), {"name", "ENGINE"}),
            QStringList({"my2_child|InnoDB", "my2_parent|InnoDB", "my2_parts|InnoDB"}));
  EXPECT_EQ(OwnRows(ComposeMy(kViews, db, db, 1), {"name", "IS_UPDATABLE"}), QStringList({"my2_view|YES"}));
  // The rows of a single table belong to this fixture, so no filter is needed. They come in the
  // order of the columns in the table. The empty fields at the end are ordinary columns without an
  // expression, and amount alone has a comment.
  EXPECT_EQ(Rows(ComposeMy(kFields, child.get(), db, 1),
                 {"name", "COLUMN_TYPE", "comment", "GENERATION_EXPRESSION"}),
            QStringList({"id|int(11)||", "parent|int(11)||", "amount|decimal(10,2)|sum|",
                         "total|int(11)||`id` * 2"}));
  // my2_fk was never created as an index: InnoDB adds one for the referring column and names it
  // after the constraint. The 1 says that neither index is unique.
  EXPECT_EQ(Rows(ComposeMy(kIndexes, child.get(), db, 1), {"name", "NON_UNIQUE"}),
            QStringList({"my2_amount|1", "my2_fk|1"}));
  // The parts follow SEQ_IN_INDEX, so amount comes before id, as in the KEY clause.
  EXPECT_EQ(Rows(ComposeMy(kIndexParts, index.get(), db, 1), {"name", "contname", "contcontname"}),
            QStringList({"amount|my2_amount|my2_child", "id|my2_amount|my2_child"}));
  // DELETE_RULE is found in REFERENTIAL_CONSTRAINTS, which the texts read from 5.1 on; the 5.0
  // text has no such column.
  EXPECT_EQ(OwnRows(ComposeMy(kForeignKeys, db, db, 1),
                    {"name", "contname", "referenced_table_name", "DELETE_RULE"}),
            QStringList({"my2_fk|my2_child|my2_parent|CASCADE"}));
  // Each row pairs a column of the child with the one it refers to: parent with id.
  EXPECT_EQ(Rows(ComposeMy(kForeignKeyParts, key.get(), db, 1), {"name", "REFERENCED_COLUMN_NAME"}),
            QStringList({"parent|id"}));
  // ACTION_ORDER counts the triggers of the same table, event and timing from 1. Goldens has this
  // column for 8.0 and not for 5.7, and the text composed for this server must contain it.
  EXPECT_EQ(Rows(ComposeMy(kTriggers, child.get(), db, 1), {"name", "EVENT_MANIPULATION", "ACTION_ORDER"}),
            QStringList({"my2_trigger|INSERT|1"}));
  // The body is what follows the header, without CREATE PROCEDURE and the parameter list.
  EXPECT_EQ(OwnRows(ComposeMy(kProcedures, db, db, 1), {"name", "body"}), QStringList({"my2_proc|SELECT 1"}));
  EXPECT_EQ(OwnRows(ComposeMy(kFunctions, db, db, 1), {"name", "DTD_IDENTIFIER"}),
            QStringList({"my2_func|int(11)"}));
  // The server reports the word DISABLE of the script as DISABLED.
  EXPECT_EQ(OwnRows(ComposeMy(kEvents, db, db, 1), {"name", "STATUS", "body"}),
            QStringList({"my2_event|DISABLED|SELECT 1"}));
  // The description is the bound alone, 10 or MAXVALUE, without VALUES LESS THAN, in the order of
  // the partitions.
  EXPECT_EQ(Rows(ComposeMy(kPartitions, parts.get(), db, 1), {"name", "PARTITION_DESCRIPTION"}),
            QStringList({"p0|10", "p1|MAXVALUE"}));
  EXPECT_EQ(Rows(ComposeMy(kCharsets, charset.get(), db, 1), {"name", "DEFAULT_COLLATE_NAME"}),
            QStringList({"latin1|latin1_swedish_ci"}));
  // Checks for the default collation and not for the full list, because the others depend on the
  // server.
  EXPECT_TRUE(Rows(ComposeMy(kCollations, charset.get(), db, 1), {"name", "IS_DEFAULT"})
                  .contains(QStringLiteral("latin1_swedish_ci|Yes")));
  // The value depends on the server's settings, so the name alone is compared. The single row also
  // shows that the escaped underscores in the LIKE pattern still match the name.
  EXPECT_EQ(Rows(ComposeMy(kVariables, variable.get(), db, 1), {"Variable_name"}),
            QStringList({"max_allowed_packet"}));
  // Other accounts may exist on the server, so the test asks only whether its own login is among
  // them.
  EXPECT_TRUE(Rows(ComposeMy(kUsers, db, db, 1), {"user_name"}).contains(login));
  // The text takes an account for a role when its password is expired and it is locked. This
  // check, like the one for loadable functions and remote servers below, expects a test server
  // that has none.
  EXPECT_TRUE(Rows(ComposeMy(kRoles, db, db, 1), {"name"}).isEmpty());
  for (const TMyKind kind : {kUDFs, kRemoteServers})
    EXPECT_TRUE(Rows(ComposeMy(kind, db, db, 1), {"name"}).isEmpty());
  // The text is limited to the name of the connected database, so other databases on the server do
  // not appear.
  EXPECT_EQ(Rows(ComposeMy(kDatabases, db, db, 1), {"name"}), QStringList({db->GetName()}));
  // Grants: the test account's are global, so none are listed for the table; the queries run.
  EXPECT_TRUE(Rows(ComposeMy(kGrants, parent.get(), db, 1), {"GRANTEE"}).isEmpty());
  EXPECT_TRUE(Rows(ComposeMy(kGrants, db, db, 1), {"GRANTEE"}).isEmpty());
  // The grants of a routine are read from mysql.procs_priv and not from information_schema, so the
  // account of the test must be able to read that table as well.
  auto proc = Named<TMyProcedure>(db, "my2_proc");
  EXPECT_TRUE(Rows(ComposeMy(kGrants, proc.get(), db, 1), {"GRANTEE"}).isEmpty());
}

// The namespace's lists load through the queries: the loaders find the aliases they read.
TEST_F(MyCatalogOnServer, NamespaceListsLoadThroughTheQueries) {
  TMetaObject* nameSpace = Database->GetDefaultNameSpace();
  ASSERT_NE(nameSpace, nullptr);
  // Proves the class before the unchecked cast below relies on it.
  ASSERT_TRUE(nameSpace->InheritsFrom(TMyNameSpace::StaticClass()));
  auto* schema = static_cast<TMyNameSpace*>(nameSpace);
  schema->GetTables()->Refresh(rfRows, TMetadataFilter());
  QStringList tables;
  for (int i = 0; i < schema->GetTables()->GetCount(); ++i) {
    TMetaObject* table = schema->GetTables()->GetMetaItem(i);
    // Holds for every table in the list, including those of other tests in the same database; the
    // names collected are limited to this fixture's.
    EXPECT_TRUE(table->InheritsFrom(TMyTable::StaticClass()));
    if (table->GetName().startsWith(QLatin1String("my2_"))) tables << table->GetName();
  }
  EXPECT_EQ(tables, QStringList({"my2_child", "my2_parent", "my2_parts"}));
  ASSERT_NE(schema->GetViews(), nullptr);
  schema->GetViews()->Refresh(rfRows, TMetadataFilter());
  EXPECT_NE(schema->GetViews()->FindObject(QStringLiteral("my2_view")), nullptr);
  // The loop above has checked the class of the listed tables, which is what the cast depends on.
  // A table that is not found stays null through the cast and is caught next.
  auto* child = static_cast<TMyTable*>(schema->GetTables()->FindObject(QStringLiteral("my2_child")));
  ASSERT_NE(child, nullptr);
  // The field list is one of the table's child lists, so they are created before it is asked for
  // and refreshed.
  child->CreateChildLists();
  ASSERT_NE(child->GetFields(), nullptr);
  child->GetFields()->Refresh(rfRows, TMetadataFilter());
  QStringList columns;
  for (int i = 0; i < child->GetFields()->GetCount(); ++i)
    columns << child->GetFields()->GetMetaItem(i)->GetName();
  // The order of the columns in the table, not of their names, with the virtual column total among
  // them.
  EXPECT_EQ(columns, QStringList({"id", "parent", "amount", "total"}));
}

// An account that cannot read mysql.user lists the grantees it may see, and reads the grants of a
// routine with SHOW GRANTS.
TEST_F(MyCatalogOnServer, AccountWithoutTheUserTable) {
  const QString host = qEnvironmentVariable("DB2PCP_TEST_MYSQL_HOST");
  // The space in the name makes the quotes necessary. The host has to be the one from which the
  // server sees the test connect, or the login below would not match this account.
  const QString account = QStringLiteral("'my2 limited'@'%1'").arg(host);
  // Both places marked %1 receive the account. Cleanup knows nothing of accounts, so one left by a
  // run that stopped early is dropped here.
  Exec(QStringLiteral("DROP USER IF EXISTS %1; CREATE USER %1 IDENTIFIED BY 'my2-Limited-7';").arg(account));
  {
    // The inner block ends the limited connection and destroys its objects before the account
    // itself is dropped.
    TOwned<TMyDatabase> limited = MakeOwned<TMyDatabase>();
    TConnectionOptions* options = limited->GetHost()->GetConnectionOptions();
    // Fills in the usual test options first; the login, the password and the database are then
    // replaced, so this call must come before them.
    SetMySQLTestOptions(options);
    options->SetLogin(QStringLiteral("my2 limited"));
    options->SetPassword(QStringLiteral("my2-Limited-7"));
    // The account has been granted nothing, so naming a default database could make the server
    // refuse the connection.
    options->SetDatabase(QString());
    // The object still needs the name, since composed texts are built with it even when the
    // session has no default database.
    limited->SetObjectName(Database->GetName());
    limited->Connect();
    // The rest of the block depends on this: were mysql.user readable, the ordinary texts from
    // Goldens would be composed.
    ASSERT_FALSE(limited->GetMyHost()->GetCanReadUserTable());
    TMyDatabase* db = limited.get();
    // USER_PRIVILEGES has a row for each privilege of an account, hence the DISTINCT.
    const QString users = ComposeMy(kUsers, db, db, 1);
    EXPECT_EQ(users,
              "SELECT DISTINCT GRANTEE AS name FROM information_schema.USER_PRIVILEGES ORDER BY GRANTEE");
    QStringList grantees;
    limited->GetHost()->QueryForEach(users, 0,
                                     [&](TEngQuery* query, int) { grantees << query->GetString("name"); });
    // The account sees itself and nobody else. GRANTEE already has the quotes around both halves,
    // unlike the user@host names built from mysql.user.
    EXPECT_EQ(grantees, QStringList({"'my2 limited'@'" + host + "'"}));
    // Roles are told from users by columns of mysql.user and have no substitute, so nothing is
    // composed.
    EXPECT_EQ(ComposeMy(kRoles, db, db, 1), QString());
    auto proc = MakeNamed<TMyProcedure>(db, "my2_proc");
    // Without FOR the server shows the grants of the current account, which needs no right to read
    // the privilege tables.
    EXPECT_EQ(ComposeMy(kGrants, proc.get(), db, 1), "SHOW GRANTS");
    QStringList lines;
    limited->GetHost()->QueryForEach("SHOW GRANTS", 0, [&](TEngQuery* query, int) {
      QString line;
      // Read by position because the server puts the account into the title of this column, so the
      // title is no fixed name.
      query->GetFieldAsStringByIndex(0, line);
      lines << line;
    });
    // An account that has been granted nothing still has one line, its USAGE grant.
    EXPECT_EQ(lines.size(), 1);
    // The procedure has the database as parent, so it is released while that is still connected.
    proc.reset();
    limited->Disconnect();
  }
  Exec(QStringLiteral("DROP USER %1").arg(account));
}

// A name with a backslash and a quote reads back exactly in both SQL modes of the session.
TEST_F(MyCatalogOnServer, AwkwardNamesReadBackInBothModes) {
  TMyDatabase* db = Database.get();
  Exec(QStringLiteral("CREATE TABLE `my2_a\\'b` (id INT)"));
  // The same name as in the CREATE above, my2_a\'b, without the backticks: an object holds the
  // bare name and quoting is left to the query builder.
  auto table = MakeNamed<TMyTable>(db, "my2_a\\'b");
  // In the empty mode a backslash escapes the next character in a string literal; under
  // NO_BACKSLASH_ESCAPES it is an ordinary character. The builder has to follow the session,
  // because a literal written for one mode names another table, or breaks the statement, in the
  // other.
  for (const char* mode : {"", "NO_BACKSLASH_ESCAPES"}) {
    Exec(QStringLiteral("SET SESSION sql_mode = '%1'").arg(QLatin1String(mode)));
    // The name goes out as a literal and must come back unchanged. By the quoting rules tested
    // above, it is written 'my2_a\\''b' in the first mode and 'my2_a\''b' in the second.
    EXPECT_EQ(Rows(ComposeMy(kTables, table.get(), db, 0), {"name"}), QStringList({table->GetName()}))
        << mode;
    // Made anew in each pass, after the mode was set, so it is checked against the mode now in
    // force.
    std::unique_ptr<TSelectQueryBuilder> builder =
        TMySQLQueryManager::ClassRef()->CreateSelectBuilder(table.get());
    // The first character of mode is the terminator for the empty mode, so the condition is true
    // for NO_BACKSLASH_ESCAPES alone: a single backslash stays single there and is doubled
    // otherwise.
    EXPECT_EQ(builder->QuoteValue(QStringLiteral("\\")), *mode ? "'\\'" : "'\\\\'") << mode;
  }
  // TearDown cleans up in this same session, so the mode goes back to the server's default first.
  Exec(QStringLiteral("SET SESSION sql_mode = DEFAULT"));
}

}  // namespace
