/*
 * Answers the framework's question which class plays a given role for MaxDB, returning class
 * references and creating no instances. The framework passes in what it knows, usually the class
 * of the owning object, and a few methods branch on it: a field, parameter, user or data type gets
 * a more specific class under a view, function or group. Those branches build on each other, since
 * the class returned for a field or parameter can come back as the argument of a later question.
 * The remaining methods fill text such as help topics, sample SQL and word lists, and the end
 * holds the statement parser's overrides.
 */
#include "MaxDBClassManager.h"

#include "MaxConnection.h"
#include "MaxDBQueryManager.h"
#include "MaxDataContainer.h"
#include "MaxDatabase.h"
#include "MaxIndexes.h"
#include "MaxRoutines.h"
#include "MaxSchemaObjects.h"
#include "MaxTables.h"
#include "MaxUsers.h"

using M = TMaxDBClassManager::TClassMethods;

// ---------------------------------------------------------------------------------------------------
// Infrastructure classes

TVGObjectClass M::GetSQLMetadataLoaderClass() const {
  return TMaxSQLMetadataLoader::ClassRef();
}

TVGObjectClass M::GetHostClass() const {
  return TMaxHost::ClassRef();
}

TEngConnectionClass M::GetConnectionClass() const {
  return TEngConnectionClass::Of<TMaxConnection>();
}

TEngSQLMonitorClass M::GetSQLMonitorClass() const {
  return TEngSQLMonitorClass::Of<TMaxSQLMonitor>();
}

// Supplies the parser that splits scripts in the SQL windows. GetStatementParserClass further down
// answers a different request with a different class, so a change in how statements are split may
// concern both.
TDBAStatementParserClass M::GetDBAStatementParserClass() const {
  return TDBAStatementParserClass::Of<TMaxStatementParser>();
}

// Works by presetting the general topic and letting a match in the table replace it, so an
// unlisted kind needs no special case. Kind 6 gives "CREATE=DOMAIN=statement", while kind 5 is not
// listed and keeps "Reference=Manual".
void M::GetHelpTopic(int topicIndex, int, QString& topic) const {
  // Static, so the table is set up once and shared by later calls. A kind should appear once: the
  // loop below does not stop at a match, so with duplicates the last entry would win.
  static const std::pair<int, const char*> topics[] = {
      {1, "CREATE=TABLE=statement"},
      {2, "GRANT=statement"},
      {3, "CREATE=INDEX=Statement=(create_index_statement)"},
      {4, "CREATE=TRIGGER=Statement=(create_trigger_statement)"},
      {6, "CREATE=DOMAIN=statement"},
      {7, "CREATE=FUNCTION=Statement=(create_function_statement)"},
      {9, "CREATE=VIEW=Statement=(create_view_statement)"},
      {11, "CREATE=SCHEMA=Statement=(create_schema_statement)"},
      {12, "CREATE=DBPROC[EDURE]=Statement=(create_dbproc_statement)"},
      {13, "CREATE=SEQUENCE=Statement=(create_sequence_statement)"},
      {14, "CREATE=USER=Statement=(create_user_statement)"},
      {19, "CREATE=USERGROUP=Statement=(create_usergroup_statement)"},
      {22, "SELECT=Statement=(select_statement)"},
      {26, "CREATE=SYNONYM=Statement=(create_synonym_statement)"},
      {29, "CREATE=ROLE=statement"},
      {30, "CREATE=SYSTEM=TRIGGER=Statement(create_system_trigger_statement)"},
  };
  // Must precede the loop, which writes to the topic just for a matching kind; otherwise an
  // unlisted kind would leave the caller's old text in place.
  topic = QStringLiteral("Reference=Manual");
  for (const auto& [kind, text] : topics)
    if (kind == topicIndex) topic = QString::fromLatin1(text);
}

TCustomObjectPropertiesClass M::GetObjectPropertiesClass() const {
  return TMaxObjectProperties::ClassRef();
}

TDBACoreDictionaryClass M::GetDictionaryClass() const {
  return TDBACoreDictionaryClass::Of<TMaxDictionary>();
}

TConnectInfoClass M::GetConnectInfoClass() const {
  return TConnectInfoClass::Of<TMaxConnectInfo>();
}

TDBACoreIdentManagerClass M::GetIdentManagerClass() const {
  return TDBACoreIdentManagerClass::Of<TMaxDBIdentManager>();
}

// Hands out the address of the Qt meta-object instead of a framework class reference. The
// meta-object is a static member, so the pointer stays valid and nobody has to release it.
TConnectionOptionsClass M::GetConnectionOptionsClass() const {
  return &TMaxConnectionOptions::staticMetaObject;
}

TDBACoreQueryManagerClass M::GetQueryManagerClass() const {
  return TMaxDBQueryManager::ClassRef();
}

// ---------------------------------------------------------------------------------------------------
// Metadata object classes

TVGObjectClass M::GetServerClass() const {
  return TMaxServer::ClassRef();
}

TVGObjectClass M::GetDatabaseClass() const {
  return TMaxDatabase::ClassRef();
}

TVGObjectClass M::GetNameSpaceClass() const {
  return TMaxNameSpace::ClassRef();
}

TVGObjectClass M::GetTableClass() const {
  return TMaxTable::ClassRef();
}

TVGObjectClass M::GetFieldClass(TVGObjectClass ownerClass) const {
  // The class reference is tested before InheritsFrom because the owner may be left out. Classes
  // derived from TMaxView count as views too.
  if (ownerClass && ownerClass.InheritsFrom(TMaxView::StaticClass())) return TMaxViewField::ClassRef();
  return TMaxField::ClassRef();
}

TVGObjectClass M::GetViewClass() const {
  return TMaxView::ClassRef();
}

TVGObjectClass M::GetIndexClass() const {
  return TMaxIndex::ClassRef();
}

TVGObjectClass M::GetIndexPartClass() const {
  return TMaxIndexPart::ClassRef();
}

// The class of the list that holds indexes, as distinct from GetIndexClass, which names the class
// of one index. Generators, users and system triggers have the same pairing.
TVGObjectClass M::GetIndexesClass() const {
  return TMaxIndexes::ClassRef();
}

TVGObjectClass M::GetForeignKeyClass() const {
  return TMaxForeignKey::ClassRef();
}

TVGObjectClass M::GetForeignKeyPartClass() const {
  return TMaxForeignKeyPart::ClassRef();
}

// The owner's class is ignored, so a check constraint gets the same class wherever it hangs.
TVGObjectClass M::GetCheckClass(TVGObjectClass) const {
  return TMaxCheck::ClassRef();
}

TVGObjectClass M::GetDomainClass() const {
  return TMaxDomain::ClassRef();
}

TVGObjectClass M::GetSynonymClass() const {
  return TMaxSynonym::ClassRef();
}

TVGObjectClass M::GetGeneratorClass() const {
  return TMaxGenerator::ClassRef();
}

TVGObjectClass M::GetGeneratorsClass() const {
  return TMaxGenerators::ClassRef();
}

// Sequences and generators are separate classes here although both are read from the same catalog
// view; their queries differ in the columns they select.
TVGObjectClass M::GetSequenceClass() const {
  return TMaxSequence::ClassRef();
}

TVGObjectClass M::GetParameterClass(TVGObjectClass ownerClass) const {
  // The test uses TMaxCustomFunction, so it covers whatever derives from that class and not one
  // particular kind of function.
  if (ownerClass && ownerClass.InheritsFrom(TMaxCustomFunction::StaticClass()))
    return TMaxFuncParameter::ClassRef();
  return TMaxProcParameter::ClassRef();
}

// Takes the class that GetParameterClass returned, not the routine's class. The two must stay in
// step: a function owner gives TMaxFuncParameter, and passing that in here gives
// TMaxFuncParamScope. Without a parameter class the procedure's scope is returned.
TCustomObjectPropertiesClass M::GetParamScopeClass(TVGObjectClass parameterClass) const {
  if (parameterClass && parameterClass.InheritsFrom(TMaxFuncParameter::StaticClass()))
    return TMaxFuncParamScope::ClassRef();
  return TMaxParamScope::ClassRef();
}

TVGObjectClass M::GetProcedureClass() const {
  return TMaxProcedure::ClassRef();
}

TVGObjectClass M::GetFunctionClass() const {
  return TMaxFunction::ClassRef();
}

TVGObjectClass M::GetTriggerClass(TVGObjectClass) const {
  return TMaxTrigger::ClassRef();
}

TVGObjectClass M::GetSystemTriggerClass(TVGObjectClass) const {
  return TMaxSystemTrigger::ClassRef();
}

TVGObjectClass M::GetSystemTriggersClass(TVGObjectClass) const {
  return TMaxSystemTriggers::ClassRef();
}

TVGObjectClass M::GetUserClass(TVGObjectClass ownerClass) const {
  // A user listed below a group is a membership entry and gets its own class, which the query
  // manager uses to choose a separate query for it.
  if (ownerClass && ownerClass.InheritsFrom(TMaxGroup::StaticClass())) return TMaxGroupUser::ClassRef();
  return TMaxUser::ClassRef();
}

TVGObjectClass M::GetGroupClass(TVGObjectClass) const {
  return TMaxGroup::ClassRef();
}

TVGObjectClass M::GetUsersClass(TMetaObject*) const {
  return TMaxUsers::ClassRef();
}

// Tests the owner from top to bottom and returns at the first match, so the order decides if an
// owner class satisfies two tests. The owner here is what carries the type: a column, parameter,
// function or domain class.
TCustomObjectPropertiesClass M::GetDataTypeClass(TVGObjectClass ownerClass) const {
  if (ownerClass && ownerClass.InheritsFrom(TMaxViewField::StaticClass()))
    return TMaxViewFieldDataType::ClassRef();
  // Parameters and function results carry no code type.
  if (ownerClass && (ownerClass.InheritsFrom(TMetaParameter::StaticClass()) ||
                     ownerClass.InheritsFrom(TMaxCustomFunction::StaticClass())))
    return TMaxParameterDataType::ClassRef();
  if (ownerClass && ownerClass.InheritsFrom(TMaxDomain::StaticClass())) return TMaxDomainDataType::ClassRef();
  // Reached without an owner and for owners that none of the tests recognise, ordinary table
  // columns among them.
  return TMaxDataType::ClassRef();
}

// The object is ignored, so the same container implementation serves whatever kind of object holds
// the data.
TDataContainerImpClass M::GetDataContainerImpClass(TMetaObject*) const {
  return TDataContainerImpClass::Of<TMaxDBDataContainerImp>();
}

// ---------------------------------------------------------------------------------------------------
// Data and texts

TExtractImpClass M::GetExtractImpClass(TEngConnection*, bool) const {
  return TExtractImpClass::Of<TMaxExtractImp>();
}

// The sample shows the dialect's script form: a line of "//" closes a statement, including the
// last one, and both comment styles appear. Lines are separated by CR LF, with none after the
// final "//".
void M::GetSampleSQL(QString& text) const {
  text = QStringLiteral(
      "-- MaxDB Sample\r\n"
      "CREATE TABLE my_table (\r\n"
      "  int_field  INTEGER,\r\n"
      "  char_field CHAR(25)\r\n"
      ") SAMPLE 20 PERCENT\r\n"
      "//\r\n"
      "\r\n"
      "/* comments */\r\n"
      "COMMENT ON TABLE my_table\r\n"
      "  IS 'A sample table'\r\n"
      "//");
}

void M::GetDatabaseObjectClasses(TVGClassList& classes) const {
  // Appends to the caller's list without clearing it, so entries that are already there survive.
  classes.Add(TMaxNameSpace::ClassRef());
}

TVGObjectKeeperClass M::GetKeeperClass(TObject* object) const {
  // Decides by the instance and not by a class reference. The cast gives null for a null object as
  // well as for another type, and both then go to the base class.
  if (dynamic_cast<TMaxDataType*>(object)) return TVGObjectKeeperClass::Of<TMaxDataTypeKeeper>();
  return TDBACoreClassManager::TClassMethods::GetKeeperClass(object);
}

// The words are separated by commas without blanks. The source lines are adjacent literals that
// the compiler joins, so the comma before each closing quote is needed: without it ALTERIN and
// ANALYZE would merge into one word.
void M::GetReservedWords(QString& text) const {
  text = QStringLiteral(
      "ABS,ABSOLUTE,ACOS,ADD,ADD_MONTHS,ADDDATE,ADDRESS,ADDTIME,AFTER,ALL,ALPHA,ALTER,ALTERIN,"
      "ANALYZE,AND,ANSI,ANY,APPEND,ARCHIVE,AS,ASCAT,ASIN,ATAN,ATAN2,AUTHORIZATION,AUTO,AUTOSAVE,"
      "AVG,BACKUP_PAGES,BAD,BEFORE,BEGIN,BEGINLOAD,BEGINPROC,BETWEEN,BINARY,BIT,BLOCK,BLOCKSIZE,"
      "BOTH,BREAK,BUFFER,BUFFERPOOL,BWHIERARCHY,BY,CACHE,CACHELIMIT,CACHES,CALL,CANCEL,CASCADE,"
      "CASE,CATALOG,CATCH,CEIL,CEILING,CHECK,CHECKPOINT,CHR,CLEAR,CLOSE,CLUSTER,COLUMN,COMMENT,"
      "COMMIT,COMPUTE,CONCAT,CONFIG,CONNECT,CONSTRAINT,CONSTRAINTS,CONTAINER,CONTINUE,COS,COSH,"
      "COSTLIMIT,COSTWARNING,COT,COUNT,CREATE,CREATEIN,CROSS,CURDATE,CURRENT,CURRENT_DATE,"
      "CURRENT_SCHEMA,CURRENT_TIME,CURRENT_TIMESTAMP,CURRVAL,CURSOR,CURTIME,CYCLE,DATA,DATABASE,"
      "DATEDIFF,DAY,DAYNAME,DAYOFMONTH,DAYOFWEEK,DAYOFYEAR,DAYS,DB_ABOVE_LIMIT,DB_BELOW_LIMIT,DB2,"
      "DBA,DBPROC,DBPROCEDURE,DEBUG,DEC,DECIMAL,DECLARE,DECODE,DEFAULT,DEFAULTCODE,DEGREE,DEGREES,"
      "DELETE,DESC,DESCRIBE,DEVICE,DIAGNOSE,DIGITS,DIMENSION,DISABLE,DISTINCT,DIV,DO,DOMAIN,DOUBLE,"
      "DROP,DROPIN,DSETPASS,DUPLICATES,DYNAMIC,EDITPROC,ELSE,ENABLE,END,ENDLOAD,ENDPROC,ERROR,"
      "ESCAPE,ESTIMATE,EUR,EVENT,EXCEPT,EXCLUSIVE,EXECUTE,EXISTS,EXP,EXPAND,EXPLAIN,EXPLICIT,"
      "EXTENDED,FACT,FALSE,FETCH,FILE,FIRST,FLOOR,FLUSH,FOR,FORCE,FOREIGN,FORMAT,FREEPAGE,FROM,"
      "FULL,FUNCTION,FVERSION,GET,GET_OBJECTNAME,GET_SCHEMA,GRANT,GRAPHIC,GREATEST,GROUP,HAVING,"
      "HEX,HEXTORAW,HIGH,HOLD,HOUR,HOURS,IDENTIFIED,IF,IFNULL,IGNORE,IMPLICIT,IN,INCREMENT,INDEX,"
      "INDEXNAME,INDICATOR,INFO,INIT,INITCAP,INITRANS,INNER,INOUT,INPROC,INSERT,INSTANCE,INSTR,"
      "INTERNAL,INTERSECT,INTO,IS,ISO,ISOLATION,JAVA,JIS,JOIN,KEY,LABEL,LANGUAGE,LAST,LAST_DAY,"
      "LCASE,LEAST,LEFT,LENGTH,LEVEL,LFILL,LIKE,LIST,LN,LOAD,LOCAL,LOCATE,LOCK,LOG,LOG_ABOVE_LIMIT,"
      "LOG10,LOGFULL,LOGWRITER,LONG,LONGFILE,LOW,LOWER,LPAD,LTRIM,MAKEDATE,MAKETIME,MAPCHAR,MAX,"
      "MAXTRANS,MAXVALUE,MBCS,MEDIANAME,MEDIUM,MICROSECOND,MICROSECONDS,MIGRATE,MIN,MINUS,MINUTE,"
      "MINUTES,MINVALUE,MOD,MODE,MODIFY,MONITOR,MONTH,MONTHNAME,MONTHS,MONTHS_BETWEEN,NAME,NATURAL,"
      "NCHAR,NEW,NEW_TIME,NEXT,NEXT_DAY,NEXTVAL,NLS_DATE_FORMAT,NLS_DATE_LANGUAGE,NLS_LANGUAGE,"
      "NLS_SORT,NLSSORT,NO,NOCACHE,NOCYCLE,NOLOG,NOMAXVALUE,NOMINVALUE,NONE,NOORDER,NOREWIND,"
      "NORMAL,NOROUND,NOSORT,NOT,NOW,NOWAIT,NULL,NUM,NUMBER,NUMERIC,NVL,OBID,OBJECT,OF,OFF,ON,ONLY,"
      "OPEN,OPTIMISTIC,OPTIMIZE,OPTION,OR,ORACLE,ORDER,OUT,OUTER,OVERWRITE,PACKAGE,PACKED,PAGE,"
      "PAGES,PARAM,PARSE,PARSEID,PASSWORD,PCTFREE,PCTUSED,PERCENT,PI,PING,PIPE,POS,POWER,PRECISION,"
      "PREPARE,PREV,PRIMARY,PRIV,PRIVILEGES,PROC,PROCEDURE,PSM,PUBLIC,QUICK,RADIANS,RANGE,RAW,"
      "RAWTOHEX,READ,REAL,RECURSIVE,REFERENCES,REGISTER,REJECT,RELATIVE,RELEASE,REMOTE,REMOVE,"
      "RENAME,REPLACE,REPLICATION,RESOURCE,RESTART,RESTORE,RESTRICT,RESUME,RETURN,RETURNS,REUSE,"
      "REVOKE,RFILL,RIGHT,ROLE,ROLLBACK,ROUND,ROW,ROWID,ROWNO,ROWNUM,ROWS,RPAD,RTRIM,SAME,SAMPLE,"
      "SAPR3,SAVE,SAVEPOINT,SCHEMA,SECOND,SECONDS,SELECT,SELECTIVITY,SELUPD,SEQUENCE,SERIAL,"
      "SERVERDB,SESSION,SET,SHARE,SHOW,SHUTDOWN,SIGN,SIN,SINH,SNAPSHOT,SOME,SOUNDEX,SOUNDS,SPACE,"
      "SQLID,SQLMODE,SQRT,STAMP,STANDARD,STANDBY,START,STARTPOS,STAT,STATE,STATIC,STATISTICS,"
      "STDDEV,STOP,STORAGE,SUBDATE,SUBPAGES,SUBSTR,SUBSTRING,SUBTIME,SUBTRANS,SUM,SUSPEND,SWITCH,"
      "SYNCHRONIZE,SYNONYM,SYSDATE,SYSDBA,SYSTEM,TABID,TABLE,TABLESPACE,TAKEOVER,TAN,TANH,TAPE,"
      "TEMP,THEN,TIMEDIFF,TIMEOUT,TIMEZONE,TO,TO_CHAR,TO_DATE,TO_NUMBER,TOIDENTIFIER,TOPIC,TRACE,"
      "TRANSACTION,TRANSLATE,TRIGGER,TRIM,TRUE,TRUNC,TRUNCATE,TRY,TYPE,UCASE,UID,UNION,UNIQUE,"
      "UNKNOWN,UNLOAD,UNLOCK,UNTIL,UNUSED,UPDATE,UPPER,USA,USAGE,USER,USERGROUP,USERID,USING,"
      "UTCDATE,UTCDIFFVALUE,VALIDPROC,VALUES,VAR,VARCHAR2,VARGRAPHIC,VARIANCE,VERIFY,VERSION,VIEW,"
      "VOLUME,VSIZE,VTRACE,WAIT,WEEK,WEEKOFYEAR,WHEN,WHENEVER,WHERE,WHILE,WITH,WORK,WRITE,WRITER,"
      "YEAR,YEARS,ZONED");
}

// These words are kept apart from the reserved ones: none of them occurs in GetReservedWords. A
// type added here should therefore be checked against that list.
void M::GetDataTypeNames(QString& text) const {
  text = QStringLiteral(
      "ASCII,BLOB,BOOLEAN,BYTE,CHAR,CHARACTER,CLOB,DATE,FIXED,FLOAT,INT,INTEGER,SMALLINT,TIME,TIMESTAMP,"
      "UNICODE,"
      "VARCHAR");
}

// The connection is ignored, so the choice of parser works without an open connection and does not
// vary with the server.
TStatementParserClass M::GetStatementParserClass(TEngConnection*) const {
  return TStatementParserClass::Of<TMaxDBStatementParser>();
}

// ---------------------------------------------------------------------------------------------------
// TMaxStatementParser

TMetaStatementClass TMaxStatementParser::GetStatementClass() const {
  return TMetaStatementClass::Of<TMaxStatement>();
}

// Lets the base class extract the next statement and then trims the result in place. "COMMIT/"
// becomes "COMMIT", and "COMMIT//" becomes "COMMIT/", because a single character is removed.
void TMaxStatementParser::GetNextStatementText(QString& text) {
  TZStatementParser::GetNextStatementText(text);
  // The slash has to be the very last character; one followed by a blank or line break stays. The
  // empty test covers a call that yields no text.
  if (!text.isEmpty() && text.endsWith(u'/')) text.chop(1);
}
