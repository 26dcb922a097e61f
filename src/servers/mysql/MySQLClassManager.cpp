/*
 * Answers the framework's questions about MySQL: which class stands for a kind of object, which
 * word lists make up the dialect, which manual page explains a topic. Callers ask through the
 * virtual methods of TClassMethods and mostly get a class reference back, while
 * CreateBulkRowInserter hands over a finished object. The methods are const and share no changing
 * state, so they can be called in any order. Many answers are typed only as TVGObjectClass, so the
 * compiler does not notice, say, a table class returned where an index class is expected. Text
 * answers are written into the caller's QString.
 */
#include "MySQLClassManager.h"

#include "MyBulkInsert.h"
#include "MyDatabaseDumper.h"
#include "MyServerPrivileges.h"

#include "MyGrants.h"
#include "MySequences.h"

#include "DBAMySQLDictionary.h"
#include "DBAMySQLHost.h"
#include "DBAMySQLQueryManager.h"
#include "MyChecks.h"
#include "MyDataTypes.h"
#include "MyDatabase.h"
#include "MyDisplayProperties.h"
#include "MyExtractImp.h"
#include "MyFields.h"
#include "MyIndexes.h"
#include "MyServerObjects.h"
#include "MyServerPrivileges.h"
#include "MyTables.h"
#include "MyTriggers.h"
#include "MyViews.h"
#include "uMySQLConnection.h"
#include "uMySQLFormatterEngine.h"
#include "uVersion.h"

TVGObjectClass TMySQLClassManager::TClassMethods::GetHostClass() const {
  return TMyHost::ClassRef();
}

// The connection class named here is also the one CreateBulkRowInserter casts to. If another
// connection class is answered, it must still derive from TMyConnection, or the cast fails and no
// bulk inserter is made.
TEngConnectionClass TMySQLClassManager::TClassMethods::GetConnectionClass() const {
  return TEngConnectionClass::Of<TMyConnection>();
}

TEngSQLMonitorClass TMySQLClassManager::TClassMethods::GetSQLMonitorClass() const {
  return TEngSQLMonitorClass::Of<TMySQLMonitor>();
}

// The context object is ignored: one formatter serves whatever asks for it.
TFormatterEngineClass TMySQLClassManager::TClassMethods::GetFormatterEngineClass(TObject*) const {
  return TFormatterEngineClass::Of<TMySQLFormatterEngine>();
}

// Not the same parser as the one GetStatementParserClass answers: this is
// TDBAMySQLStatementParser, that one TMySQLStatementParser. A change of statement parsing may have
// to be made in both.
TDBAStatementParserClass TMySQLClassManager::TClassMethods::GetDBAStatementParserClass() const {
  return TDBAStatementParserClass::Of<TDBAMySQLStatementParser>();
}

// The version is ignored because the page names carry none; the version's part of the address
// comes from GetHelpLocation. That location ends in "/en" and the pages here begin without a
// slash, so whoever joins the two has to put one between them. Topic 1, for example, gives
// "create-table.html".
void TMySQLClassManager::TClassMethods::GetHelpTopic(int topicIndex, int, QString& topic) const {
  static const struct {
    int Kind;
    const char* Page;
  } pages[] = {{0, "sql-syntax-data-definition.html"},
               {1, "create-table.html"},
               {2, "grant.html"},
               {3, "create-index.html"},
               {4, "create-trigger.html"},
               {5, "create-database.html"},
               {7, "create-procedure.html"},
               {9, "create-view.html"},
               {12, "create-procedure.html"},
               {14, "create-user.html"},
               {22, "select.html"},
               {31, "create-event.html"},
               {32, "create-server.html"}};
  // The scan does not stop at a match, which is harmless while each Kind stands once in the table;
  // with a duplicate the later row would win. Kinds 7 and 12 share a page on purpose of the
  // table's data, as the manual describes CREATE PROCEDURE and CREATE FUNCTION together. A topic
  // without a row, such as 6, leaves the caller's text alone, so the caller should set its
  // fallback before the call.
  for (const auto& page : pages)
    if (page.Kind == topicIndex) topic = QString::fromLatin1(page.Page);
}

TDBACoreDictionaryClass TMySQLClassManager::TClassMethods::GetDictionaryClass() const {
  return TDBACoreDictionaryClass::Of<TMyDictionary>();
}

TConnectInfoClass TMySQLClassManager::TClassMethods::GetConnectInfoClass() const {
  return TConnectInfoClass::Of<TMyConnectInfo>();
}

TDBACoreIdentManagerClass TMySQLClassManager::TClassMethods::GetIdentManagerClass() const {
  return TDBACoreIdentManagerClass::Of<TMyidentManager>();
}

// The class reference is a Qt meta-object here, unlike the other answers. It points to static
// data, so the caller must not delete it.
TConnectionOptionsClass TMySQLClassManager::TClassMethods::GetConnectionOptionsClass() const {
  return &TMyConnectionOptions::staticMetaObject;
}

TDBACoreQueryManagerClass TMySQLClassManager::TClassMethods::GetQueryManagerClass() const {
  return TMySQLQueryManager::ClassRef();
}

// The owner is the class the data type will belong to, not an object. An empty owner class is
// tested first, so that InheritsFrom is asked only of a real one, and it gets the general type.
// The test is against TMyCustomField, so a column class derived from it gets the column data type
// without a change here.
TCustomObjectPropertiesClass TMySQLClassManager::TClassMethods::GetDataTypeClass(
    TVGObjectClass ownerClass) const {
  if (ownerClass && ownerClass.InheritsFrom(TMyCustomField::StaticClass()))
    return TMyFieldDataType::ClassRef();
  return TMyMetaDataType::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetServerClass() const {
  return TMyServer::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetDatabaseClass() const {
  return TMyDatabase::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetNameSpaceClass() const {
  return TMyNameSpace::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetTableClass() const {
  return TMyTable::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetTablesClass() const {
  return TMyTables::ClassRef();
}

// The view test uses the framework's TMetaView and not TMyView, so a class derived from any view
// of the framework gets view columns. An empty owner class falls through to the table column,
// which makes TMyField the default.
TVGObjectClass TMySQLClassManager::TClassMethods::GetFieldClass(TVGObjectClass ownerClass) const {
  if (ownerClass && ownerClass.InheritsFrom(TMetaView::StaticClass())) return TMyViewField::ClassRef();
  return TMyField::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetFieldsClass() const {
  return TMyFields::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetIndexClass() const {
  return TMyIndex::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetIndexesClass() const {
  return TMyIndexes::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetIndexPartClass() const {
  return TMyIndexPart::ClassRef();
}

// A foreign key, its list and its column parts are answered by three separate methods, as with
// indexes. Replace them with an eye on each other, since objects of the three classes are used
// together.
TVGObjectClass TMySQLClassManager::TClassMethods::GetForeignKeyClass() const {
  return TMyForeignKey::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetForeignKeysClass() const {
  return TMyForeignKeys::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetForeignKeyPartClass() const {
  return TMyForeignKeyPart::ClassRef();
}

// The owner class makes no difference: a check has the same class whatever it belongs to.
TVGObjectClass TMySQLClassManager::TClassMethods::GetCheckClass(TVGObjectClass) const {
  return TMyCheck::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetChecksClass() const {
  return TMyChecks::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetProcessClass() const {
  return TMyProcess::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetViewClass() const {
  return TMyView::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetViewsClass() const {
  return TMyViews::ClassRef();
}

// The owner class is ignored, so this is the general account class. Which class the accounts of a
// loaded list have is decided by the list that GetUsersClass answers.
TVGObjectClass TMySQLClassManager::TClassMethods::GetUserClass(TVGObjectClass) const {
  return TMyUser::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetUsersClass(TMetaObject*) const {
  return TMyUsers::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetAvailablePermissionsClass() const {
  return TMyServerAvailablePermissions::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetPermissionsClass() const {
  return TMyUserPermissions::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetPermissionClass() const { return TMySQLPermission::ClassRef(); }

// The framework's groups are MySQL's roles: this and GetGroupsClass map the one notion to the
// other, for any owner class.
TVGObjectClass TMySQLClassManager::TClassMethods::GetGroupClass(TVGObjectClass) const {
  return TMyRole::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetGroupsClass(TVGObjectClass) const {
  return TMyRoles::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetGeneratorClass() const {
  return TMySequence::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetGeneratorsClass() const {
  return TMySequences::ClassRef();
}

// This list and the functions' one override the refresh to fetch the parameters of all their
// routines with one query, and compare names without regard to case. Answering the framework's
// plain list instead would lose both.
TVGObjectClass TMySQLClassManager::TClassMethods::GetProceduresClass() const {
  return TMyProcedures::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetFunctionsClass() const {
  return TMyFunctions::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetGrantClass() const {
  return TMyGrant::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetTriggerClass(TVGObjectClass) const {
  return TMyTrigger::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetTriggersClass() const {
  return TMyTriggers::ClassRef();
}

// TMyProcedure and TMyFunction are separate classes that keep their common behaviour in a
// TMyRoutineTraits member. A procedure passes an empty return type to the shared definition
// builder, a function its own, so a change in the traits reaches both.
TVGObjectClass TMySQLClassManager::TClassMethods::GetProcedureClass() const {
  return TMyProcedure::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetFunctionClass() const {
  return TMyFunction::ClassRef();
}

// Parameters of procedures and functions share one class, so the owner class is not looked at. The
// difference shows only when text is built: an input parameter of a function is written without
// its mode.
TVGObjectClass TMySQLClassManager::TClassMethods::GetParameterClass(TVGObjectClass) const {
  return TMyParameter::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetUDFClass() const {
  return TMyUDF::ClassRef();
}

TVGObjectClass TMySQLClassManager::TClassMethods::GetVariableClass(TVGObjectClass) const {
  return TMyVariable::ClassRef();
}

TDataContainerImpClass TMySQLClassManager::TClassMethods::GetDataContainerImpClass(TMetaObject*) const {
  return TDataContainerImpClass::Of<TMySQLDataContainerImp>();
}

// The parts of the literal are joined by the compiler into one text, with explicit CR LF line
// ends. It holds two complete statements with a comment between them, and the index refers to the
// table and column created above it, so a renamed column has to be changed in both.
void TMySQLClassManager::TClassMethods::GetSampleSQL(QString& text) const {
  text = QStringLiteral(
      "CREATE TABLE mysql_table(\r\n  int_field INT(11) NOT NULL default 0,\r\n  char_field CHAR(25) NOT "
      "NULL "
      "default 'ABC'\r\n)ENGINE = MyISAM;\r\n\r\n/* comment */\r\nCREATE INDEX int_field ON mysql_table "
      "(int_field);");
}

// Adds to the list without clearing it, so classes the caller has already gathered stay. The class
// is obtained through the virtual method, which lets a derived manager replace the namespace class
// in one place. The IndexOf test keeps a repeated call from adding it twice, and an empty class is
// not added.
void TMySQLClassManager::TClassMethods::GetDatabaseObjectClasses(TVGClassList& classes) const {
  const TVGObjectClass cls = GetNameSpaceClass();
  if (cls && classes.IndexOf(cls) < 0) classes.Add(cls);
}

// The thresholds must be tested from the newest down, because a version of 8.0 also passes the
// tests for 5.7 and 5.6. For example, 5.7.30 fails the first test and stops at the second, giving
// "5.7"; 5.1 fails all three and keeps the initial "5.5"; anything above 8.0, such as 8.4 or 10.6,
// gets "8.0".
void TMySQLClassManager::TClassMethods::GetHelpLocation(int version, QString& location) const {
  QString manual = QStringLiteral("5.5");
  if (version >= PackVersionNumber(8, 0, 0, 0))
    manual = QStringLiteral("8.0");
  else if (version >= PackVersionNumber(5, 7, 0, 0))
    manual = QStringLiteral("5.7");
  else if (version >= PackVersionNumber(5, 6, 0, 0))
    manual = QStringLiteral("5.6");
  // No slash follows "/en"; see GetHelpTopic for the page names that go after it.
  location = sMySQLDocumentationSite + QStringLiteral("/doc/refman/%1/en").arg(manual);
}

// The inherited test comes first and can only add names, not exclude one of the four below. Names
// are compared whole: "MySQL" matches, "mysql_backup" does not.
bool TMySQLClassManager::TClassMethods::IsSystemDatabase(const QString& name) const {
  if (TDBACoreClassManager::TClassMethods::IsSystemDatabase(name)) return true;
  static const char* const system[] = {"mysql", "information_schema", "performance_schema", "sys"};
  for (const char* s : system)
    if (name.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// One comma-separated text without blanks. The adjacent literals are joined with nothing between
// them, so the comma at the end of each line is part of the data: without the one after BLOB the
// list would hold the single word "BLOBBOTH". The list is wider than the words the server
// reserves: COMMENT, STATUS and ENGINE, for instance, are legal names without quotes.
void TMySQLClassManager::TClassMethods::GetReservedWords(QString& text) const {
  text = QStringLiteral(
      "ACCESSIBLE,ADD,ADMIN,ALL,ALTER,ANALYZE,AND,ARIA,AS,ASC,ASENSITIVE,BEFORE,BETWEEN,BINARY,BLOB,"
      "BOTH,BY,CALL,CASCADE,CASE,CHANGE,CHARACTER,CHECK,COLLATE,COLUMN,CONDITION,CONSTRAINT,CONTINUE,"
      "CONVERT,CREATE,CROSS,CURRENT_DATE,CURRENT_TIME,CURRENT_TIMESTAMP,CURRENT_USER,CURRENT_ROLE,"
      "CURSOR,DATABASE,DATABASES,DAY_HOUR,DAY_MICROSECOND,DAY_MINUTE,DAY_SECOND,DECLARE,DEFAULT,"
      "DELAYED,DELETE,DESC,DESCRIBE,DETERMINISTIC,DISTINCT,DISTINCTROW,DIV,DROP,DUAL,EACH,ELSE,ELSEIF,"
      "ENCLOSED,ESCAPED,EXISTS,EXIT,EXPLAIN,FALSE,FETCH,FLOAT4,FLOAT8,FOR,FORCE,FOREIGN,FROM,FULLTEXT,"
      "GET,GRANT,GRANTEE,GROUP,HAVING,HIGH_PRIORITY,HOUR_MICROSECOND,HOUR_MINUTE,HOUR_SECOND,IF,IGNORE,"
      "IN,INDEX,INFILE,INNER,INOUT,INSENSITIVE,INSERT,INT1,INT2,INT3,INT4,INT8,INTERVAL,INTO,"
      "IO_AFTER_GTIDS,IO_BEFORE_GTIDS,IS,ITERATE,JOIN,KEY,KEYS,KILL,LEADING,LEAVE,LEFT,LIKE,LIMIT,"
      "LINEAR,LINES,LOAD,LOCALTIME,LOCALTIMESTAMP,LOCK,LOOP,LOW_PRIORITY,MASTER_BIND,"
      "MASTER_SSL_VERIFY_SERVER_CERT,MATCH,MAXVALUE,MINUTE_MICROSECOND,MINUTE_SECOND,MOD,MODIFIES,"
      "NATURAL,NONBLOCKING,NOT,NO_WRITE_TO_BINLOG,NULL,ON,OPTIMIZE,OPTION,OPTIONALLY,OR,ORDER,OUT,"
      "OUTER,OUTFILE,PARTITION,PRECISION,PRIMARY,PROCEDURE,PURGE,RANGE,READ,READS,READ_WRITE,"
      "REFERENCES,REGEXP,RELEASE,RENAME,REPEAT,REPLACE,REQUIRE,RESIGNAL,RESTRICT,RETURN,REVOKE,RIGHT,"
      "RLIKE,SCHEMA,SCHEMAS,SECOND_MICROSECOND,SELECT,SENSITIVE,SEPARATOR,SHOW,SIGNAL,SPATIAL,SPECIFIC,"
      "SQL,SQLEXCEPTION,SQLSTATE,SQLWARNING,SQL_BIG_RESULT,SQL_CALC_FOUND_ROWS,SQL_SMALL_RESULT,SSL,"
      "STARTING,STORED,STRAIGHT_JOIN,TABLE,TERMINATED,THEN,TO,TRAILING,TRIGGER,TRUE,UNDO,UNION,UNIQUE,"
      "UNLOCK,UNSIGNED,UPDATE,USAGE,USE,USING,UTC_DATE,UTC_TIME,UTC_TIMESTAMP,VALUES,VARBINARY,VARCHAR,"
      "VARYING,VIRTUAL,WHEN,WHERE,WHILE,WITH,WRITE,XOR,YEAR_MONTH,ZEROFILL,ACCOUNT,ACTION,AFTER,"
      "AGGREGATE,ALGORITHM,AT,AUTO_INCREMENT,AVG_ROW_LENGTH,STARTS,BEGIN,CACHE,CASCADED,CHARSET,"
      "CHECKSUM,COLUMNS,COMMENT,COMMIT,COMPLETION,COLLATION,DATA,DAY,DEFINER,DELAY_KEY_WRITE,DELIMITER,"
      "DES_KEY_FILE,DISABLE,DISCARD,DO,ENABLE,END,ENDS,ENGINE,ESCAPE,EVENT,EVERY,EXPIRE,FIELDS,FILE,"
      "FIRST,FLUSH,FOLLOWS,FULL,FUNCTION,GLOBAL,GRANTS,HEAP,HOSTS,IDENTIFIED,INSERT_ID,INVOKER,ISAM,"
      "LOCAL,LOGS,MAX_ROWS,MERGE,MIN_ROWS,MODIFY,MYISAM,NEW,NO,OFFSET,OLD,PACK_KEYS,PARTIAL,PRESERVE,"
      "PRIVILEGES,PROCESS,PROCESSLIST,QUERY,RELOAD,RETURNS,ROLE,ROLLBACK,ROW,ROWS,SECURITY,SCHEDULE,"
      "SHUTDOWN,SONAME,SQL_BIG_SELECTS,SQL_BIG_TABLES,SQL_LOG_OFF,SQL_LOG_UPDATE,"
      "SQL_LOW_PRIORITY_UPDATES,SQL_SELECT_LIMIT,SQL_WARNINGS,STATUS,STRING,TABLES,TABLESPACE,"
      "TEMPORARY,TEMPTABLE,TRIGGERS,TYPE,UNDEFINED,USER_RESOURCES,VARIABLES,VIEW,SERIALIZABLE,"
      "MASTER_SSL_CA,WORK,MODE,NEVER,OPEN,VALUE,INFO,DUPLICATE,REPLICATION,INNODB,PREPARE,NDB,"
      "CONNECTION,CLOSE,X509,SUPER,SQL_BUFFER_RESULT,QUICK,NDBCLUSTER,FEDERATED,IMPORT,HANDLER,RESET,"
      "INSTALL,MASTER_CONNECT_RETRY,STOP,MASTER_LOG_FILE,MRG_MYISAM,DEALLOCATE,IO_THREAD,CIPHER,"
      "ARCHIVE,SQL_CACHE,DYNAMIC,BERKELEYDB,AUTOCOMMIT,UNINSTALL,BDB,BACKUP,MASTER_PASSWORD,"
      "RELAY_LOG_FILE,MASTER_USER,INSERT_METHOD,RELAY_LOG_POS,MASTER_LOG_POS,EXPANSION,"
      "MAX_UPDATES_PER_HOUR,SOUNDS,FAST,REDUNDANT,BINLOG,MASTER_SSL_CIPHER,SQL_SLAVE_SKIP_COUNTER,"
      "MASTER_PORT,CONCURRENT,MASTER_SSL,MAX_CONNECTIONS_PER_HOUR,PLUGIN,DUMPFILE,EXECUTE,MEMORY,"
      "MASTER_HOST,SQL_THREAD,MAX_QUERIES_PER_HOUR,MASTER_SSL_CERT,TRANSACTION,PARSER,SQL_LOG_BIN,"
      "STORAGE,LEVEL,ISOLATION,START,SAVEPOINT,UNTIL,SQL_NO_CACHE,USE_FRM,MAX_USER_CONNECTIONS,"
      "MASTER_SSL_KEY,BTREE,MASTER,ROW_FORMAT,RESTORE,REPAIR,SESSION,ISSUER,SUBJECT,CONTAINS,PLUGINS,"
      "LESS,THAN,DIRECTORY,LIST,HASH,NONE,ROUTINE,CLIENT,SLAVE,PARTITIONS,LAST,SHARE,SIGNED,VARIABLE,"
      "RTREE,AGAINST,COMPACT,WARNINGS,FOUND,REPEATABLE,INDEXES,SNAPSHOT,BYTE,CSV,EXTENDED,CONTRIBUTORS,"
      "CHAIN,PREV,CONSISTENT,KEY_BLOCK_SIZE,NEXT,ERRORS,COMMITTED,UPGRADE,MEDIUM,AUTHORS,UNCOMMITTED,"
      "COMPRESSED,INNOBASE,TYPES,ENGINES,POSITION,PRECEDES,SERVER,WRAPPER,OPTIONS,HOST,PORT,SOCKET,"
      "OWNER");
}

// Same format as the reserved words, and not a full list of types by itself: VARCHAR, VARBINARY,
// BINARY and BLOB stand among the reserved words instead. Look in both lists before adding a type.
void TMySQLClassManager::TClassMethods::GetDataTypeNames(QString& text) const {
  text = QStringLiteral(
      "TINYINT,SMALLINT,MEDIUMINT,INT,INTEGER,BIGINT,FLOAT,DOUBLE,REAL,DECIMAL,NUMERIC,DATE,DATETIME,"
      "TIMESTAMP,TIME,YEAR,CHAR,NATIONAL,TINYBLOB,TINYTEXT,TEXT,MEDIUMBLOB,MEDIUMTEXT,LONGBLOB,"
      "LONGTEXT,ENUM,SET,GEOMETRY,NCHAR,LONGBINARY,BOOL,BOOLEAN,LONG,MIDDLEINT,VARCHARACTER,SERIAL,"
      "FIXED,GEOMETRYCOLLECTION,BIT,DEC,POINT,LINESTRING,POLYGON,MULTIPOINT,MULTILINESTRING,"
      "MULTIPOLYGON");
}

// Names stand without parentheses. Some functions are found only in the other lists: LEFT, RIGHT,
// REPLACE, IF and MOD are among the reserved words, DATE and CHAR among the data types.
void TMySQLClassManager::TClassMethods::GetFunctionNames(QString& text) const {
  // The text ends with a comma: the empty entry it makes is dropped by the loader.
  text = QStringLiteral(
      "ABS,ACOS,ADDDATE,ADDTIME,AES_DECRYPT,AES_ENCRYPT,ASCII,ASIN,ATAN,ATAN2,AVG,BENCHMARK,BIN,"
      "BIT_AND,BIT_COUNT,BIT_LENGTH,BIT_OR,BIT_XOR,CAST,CEIL,CEILING,CHAR_LENGTH,CHARACTOR_LENGTH,"
      "CHARACTER_LENGTH,COALESCE,COERCIBILITY,COMPRESS,CONCAT_WS,CONCAT,CONNECTION_ID,CONV,CONVERT_TZ,"
      "COS,COT,COUNT,CRC32,CURDATE,CURTIME,DATE_ADD,DATE_FORMAT,DATE_SUB,DATEDIFF,DAYNAME,DAYOFMONTH,"
      "DAYOFWEEK,DAYOFYEAR,DECODE,DEGREES,DES_DECRYPT,DES_ENCRYPT,ELT,ENCODE,ENCRYPT,EXP,EXPORT_SET,"
      "EXTRACT,EXTRACTVALUE,FIELD,FIND_IN_SET,FLOOR,FORMAT,FOUND_ROWS,FROM_BASE64,FROM_DAYS,"
      "FROM_UNIXTIME,GET_FORMAT,GET_LOCK,GREATEST,GROUP_CONCAT,GTID_SUBSET,GTID_SUBTRACT,HEX,HOUR,"
      "IFNULL,INET_ATON,INET_NTOA,INET6_ATON,INET6_NTOA,INSTR,IS_FREE_LOCK,IS_IPV4_COMPAT,"
      "IS_IPV4_MAPPED,IS_IPV4,IS_IPV6,IS_USED_LOCK,ISNULL,LAST_DAY,LAST_INSERT_ID,LCASE,LEAST,LENGTH,"
      "LN,LOAD_FILE,LOCATE,LOG10,LOG2,LOG,LOWER,LPAD,LTRIM,MAKE_SET,MAKEDATE,MAKETIME,MASTER_POS_WAIT,"
      "MAX,MD5,MICROSECOND,MID,MIN,MINUTE,MONTH,MONTHNAME,NAME_CONST,NOW,NULLIF,OCT,OCTET_LENGTH,"
      "OLD_PASSWORD,ORD,PASSWORD,PERIOD_ADD,PERIOD_DIFF,PI,POW,POWER,QUARTER,QUOTE,RADIANS,RAND,"
      "RELEASE_LOCK,REVERSE,ROUND,ROW_COUNT,RPAD,RTRIM,SEC_TO_TIME,SECOND,SESSION_USER,SHA1,SHA2,SIGN,"
      "SIN,SLEEP,SOUNDEX,SPACE,SQRT,STD,STDDEV_POP,STDDEV_SAMP,STDDEV,STR_TO_DATE,STRCMP,SUBDATE,"
      "SUBSTR,SUBSTRING_INDEX,SUBSTRING,SUBTIME,SUM,SYSDATE,SYSTEM_USER,TAN,TIME_FORMAT,TIME_TO_SEC,"
      "TIMEDIFF,TIMESTAMPADD,TIMESTAMPDIFF,TO_BASE64,TO_DAYS,TO_SECONDS,TRIM,TRUNCATE,UCASE,UNCOMPRESS,"
      "UNCOMPRESSED_LENGTH,UNHEX,UNIX_TIMESTAMP,UPDATEXML,UPPER,USER,UUID_SHORT,UUID,"
      "VALIDATE_PASSWORD_STRENGTH,VAR_POP,VAR_SAMP,VARIANCE,VERSION,WAIT_UNTIL_SQL_THREAD_AFTER_GTIDS,"
      "WEEK,WEEKDAY,WEEKOFYEAR,WEIGHT_STRING,YEARWEEK,GEOMETRYCOLLECTIONFROMWKB,POLYGONFROMWKB,"
      "GEOMETRYFROMTEXT,POLYGONFROMTEXT,LINESTRINGFROMWKB,MULTIPOINTFROMWKB,MULTIPOINTFROMTEXT,"
      "MULTILINESTRINGFROMWKB,GEOMETRYCOLLECTIONFROMTEXT,MULTILINESTRINGFROMTEXT,MULTIPOLYGONFROMWKB,"
      "GEOMETRYFROMWKB,LINESTRINGFROMTEXT,MULTIPOLYGONFROMTEXT,");
}

TStatementParserClass TMySQLClassManager::TClassMethods::GetStatementParserClass(TEngConnection*) const {
  return TStatementParserClass::Of<TMySQLStatementParser>();
}

TForeignKeyCheckerClass TMySQLClassManager::TClassMethods::GetForeignKeyCheckerClass() const {
  return TForeignKeyCheckerClass::Of<TMySQLForeignKeyChecker>();
}

// Neither the connection nor the flag changes the answer, so extraction differences between
// servers cannot be chosen here.
TExtractImpClass TMySQLClassManager::TClassMethods::GetExtractImpClass(TEngConnection*, bool) const {
  return TExtractImpClass::Of<TMyExtractImp>();
}

TExecuteBulkInsertCommandStrategyClass TMySQLClassManager::TClassMethods::GetExecuteBulkInsertCommandStrategyClass() const {
  return TExecuteBulkInsertCommandStrategyClass::Of<TMyExecuteBulkInsertCommandStrategy>();
}

// A null result is a normal answer that the caller must handle, even though SupportsBulkInsert
// answers true whatever the connection. It is given for a null connection, for one that is not a
// TMyConnection, since the cast yields null for both, and for a tunneled one. The cast result is
// tested before IsHTTPTunneling is called on it. The caller owns the inserter, which is given the
// connection as a plain pointer, so that pointer's lifetime remains the caller's concern.
std::unique_ptr<TBulkRowInserter> TMySQLClassManager::TClassMethods::CreateBulkRowInserter(TEngConnection* connection) const {
  auto* native = dynamic_cast<TMyConnection*>(connection);
  if (!native || native->IsHTTPTunneling()) return nullptr;
  return std::make_unique<TMyBulkRowInserter>(native);
}

TDatabaseDumperClass TMySQLClassManager::TClassMethods::GetDatabaseDumperClass() const {
  return TDatabaseDumperClass::Of<TMySQLDatabaseDumper>();
}
