/*
 * Supplies the SQL Anywhere side of a class manager: callers that know just the general class
 * types ask here which concrete class to use for a connection, table, trigger, parser and so on.
 * The TClassMethods getters return class references, read no members and depend on no call order,
 * but some answers must fit together, such as the connection class and the bulk insert strategy.
 * Other methods write text or classes into an output argument: help topics, sample SQL and the
 * comma-separated word lists. TASADictionary adds a few terms for the user interface, passed
 * through Localize.
 */
#include "ASAClassManager.h"

#include "ASABulkInsert.h"
#include "ASAConnection.h"
#include "ASAConstraints.h"
#include "ASADataTypes.h"
#include "ASADatabase.h"
#include "ASADependencies.h"
#include "ASADomains.h"
#include "ASAExtractImp.h"
#include "ASAGrammar.h"
#include "ASAObjects.h"
#include "ASAQueryManager.h"
#include "ASARoutines.h"
#include "ASATriggers.h"
#include "ASAUsers.h"
#include "uStatementParser.h"

#include <QHash>

using M = TASAClassManager::TClassMethods;

TVGObjectClass M::GetHostClass() const {
  return TASAHost::ClassRef();
}

// The bulk insert strategy returned further down casts its connection to TASAConnection and raises
// if that fails. A replacement class therefore has to derive from TASAConnection, or bulk loading
// stops working.
TEngConnectionClass M::GetConnectionClass() const {
  return TEngConnectionClass::Of<TASAConnection>();
}

TEngSQLMonitorClass M::GetSQLMonitorClass() const {
  return TEngSQLMonitorClass::Of<TASASQLMonitor>();
}

// This parser class is separate from the one GetStatementParserClass returns, so a change to one
// getter leaves the other as it was.
TDBAStatementParserClass M::GetDBAStatementParserClass() const {
  return TDBAStatementParserClass::Of<TDBAASAStatementParser>();
}

// Looks the index up in a fixed table and falls back to the manual's general topic, so the caller
// gets a topic for any number: 1 gives the CREATE TABLE topic, while 5, which has no entry, gives
// "Reference=Manual". The second number plays no part in the choice.
void M::GetHelpTopic(int topicIndex, int, QString& topic) const {
  // Built once, on the first call, and then shared by later calls; being const, it can't change
  // between them.
  static const QHash<int, QString> topics{
      {1, QStringLiteral("CREATE=TABLE=statement")},
      {2, QStringLiteral("GRANT=statement")},
      {3, QStringLiteral("CREATE=INDEX=Statement=(create_index_statement)")},
      {4, QStringLiteral("CREATE=TRIGGER=Statement=(create_trigger_statement)")},
      {6, QStringLiteral("CREATE=DOMAIN=statement")},
      {7, QStringLiteral("CREATE=FUNCTION=Statement=(create_function_statement)")},
      {9, QStringLiteral("CREATE=VIEW=Statement=(create_view_statement)")},
      {11, QStringLiteral("CREATE=SCHEMA=Statement=(create_schema_statement)")},
      {12, QStringLiteral("CREATE=DBPROC[EDURE]=Statement=(create_dbproc_statement)")},
      {13, QStringLiteral("CREATE=SEQUENCE=Statement=(create_sequence_statement)")},
      {14, QStringLiteral("CREATE=USER=Statement=(create_user_statement)")},
      {19, QStringLiteral("CREATE=USERGROUP=Statement=(create_usergroup_statement)")},
      {22, QStringLiteral("SELECT=Statement=(select_statement)")},
      {26, QStringLiteral("CREATE=SYNONYM=Statement=(create_synonym_statement)")},
      {29, QStringLiteral("CREATE=ROLE=statement")},
      {30, QStringLiteral("CREATE=SYSTEM=TRIGGER=Statement(create_system_trigger_statement)")},
  };
  // value() with a default leaves the table untouched on a miss, and the fallback keeps topic from
  // coming back empty.
  topic = topics.value(topicIndex, QStringLiteral("Reference=Manual"));
}

TDBACoreDictionaryClass M::GetDictionaryClass() const {
  return TDBACoreDictionaryClass::Of<TASADictionary>();
}

// Unlike its neighbours this returns the address of Qt's static meta-object, which lives as long
// as the program, so nobody has to free it. TASAConnectionOptions needs its own Q_OBJECT or
// Q_GADGET macro; without one the name would resolve to an inherited meta-object and describe the
// base class instead.
TConnectionOptionsClass M::GetConnectionOptionsClass() const {
  return &TASAConnectionOptions::staticMetaObject;
}

TDBACoreQueryManagerClass M::GetQueryManagerClass() const {
  return TASAQueryManager::ClassRef();
}

TCustomObjectPropertiesClass M::GetObjectPropertiesClass() const {
  return TASAObjectProperties::ClassRef();
}

TVGObjectClass M::GetServerClass() const {
  return TASAServer::ClassRef();
}

TVGObjectClass M::GetDatabaseClass() const {
  return TASADatabase::ClassRef();
}

TVGObjectClass M::GetNameSpaceClass() const {
  return TASANameSpace::ClassRef();
}

TVGObjectClass M::GetNameSpacesClass() const {
  return TASANameSpaces::ClassRef();
}

TVGObjectClass M::GetTableClass() const {
  return TASATable::ClassRef();
}

// The argument is unnamed because the answer doesn't depend on it: fields get the same class
// whatever class is passed. The other getters with an unnamed class parameter work the same way.
TVGObjectClass M::GetFieldClass(TVGObjectClass) const {
  return TASAField::ClassRef();
}

TVGObjectClass M::GetViewClass() const {
  return TASAView::ClassRef();
}

TVGObjectClass M::GetMViewClass() const {
  return TASAMView::ClassRef();
}

TVGObjectClass M::GetTableSpaceClass() const {
  return TASATablespace::ClassRef();
}

// Adds eight classes to the caller's list in the order written here and doesn't clear the list
// first, so entries already in it stay. Seven of them are also returned by getters of their own,
// for example TASATable by GetTableClass; TASAMessage appears only here. The classes are named
// directly instead of through those getters, so replacing one means changing both places.
void M::GetDatabaseObjectClasses(TVGClassList& classes) const {
  // A loop over a braced list compiles only if its elements share one type, so a class added here
  // must have a ClassRef() that returns the same type as the others.
  for (TVGObjectClass cls : {TASANameSpace::ClassRef(), TASATable::ClassRef(), TASAView::ClassRef(),
                             TASAMView::ClassRef(), TASATablespace::ClassRef(), TASAGenerator::ClassRef(),
                             TASADomain::ClassRef(), TASAMessage::ClassRef()})
    classes.Add(cls);
}

TCustomObjectPropertiesClass M::GetConstraintClass(TVGObjectClass) const {
  return TASAConstraint::ClassRef();
}

// The meta-object is never read, so a null pointer makes no difference to this method.
TCustomObjectPropertiesClass M::GetTriggerTypeClass(TMetaObject*) const {
  return TASATriggerType::ClassRef();
}

TVGObjectClass M::GetTriggerClass(TVGObjectClass) const {
  return TASATrigger::ClassRef();
}

TVGObjectClass M::GetIndexClass() const {
  return TASAIndex::ClassRef();
}

TVGObjectClass M::GetIndexPartClass() const {
  return TASAIndexPart::ClassRef();
}

TVGObjectClass M::GetForeignKeyClass() const {
  return TASAForeignKey::ClassRef();
}

TVGObjectClass M::GetForeignKeyPartClass() const {
  return TASAForeignKeyPart::ClassRef();
}

TVGObjectClass M::GetCheckClass(TVGObjectClass) const {
  return TASACheck::ClassRef();
}

// TASAGenerator is also named in GetDatabaseObjectClasses; the two have to be changed together.
TVGObjectClass M::GetGeneratorClass() const {
  return TASAGenerator::ClassRef();
}

TVGObjectClass M::GetGeneratorsClass() const {
  return TASAGenerators::ClassRef();
}

TVGObjectClass M::GetDomainClass() const {
  return TASADomain::ClassRef();
}

TVGObjectClass M::GetVariableClass(TVGObjectClass) const {
  return TASAVariable::ClassRef();
}

TVGObjectClass M::GetProcedureClass() const {
  return TASAProcedure::ClassRef();
}

TVGObjectClass M::GetFunctionClass() const {
  return TASAFunction::ClassRef();
}

TVGObjectClass M::GetParameterClass(TVGObjectClass) const {
  return TASAParameter::ClassRef();
}

TVGObjectClass M::GetParametersClass(TVGObjectClass) const {
  return TASAParameters::ClassRef();
}

TCustomObjectPropertiesClass M::GetParamScopeClass(TVGObjectClass) const {
  return TASAParamScope::ClassRef();
}

// Ties this class manager to the LOAD TABLE strategy. That strategy accepts only a TASAConnection,
// which is the class GetConnectionClass returns.
TExecuteBulkInsertCommandStrategyClass M::GetExecuteBulkInsertCommandStrategyClass() const {
  return TExecuteBulkInsertCommandStrategyClass::Of<TASAExecuteBulkInsertCommandStrategy>();
}

TVGObjectClass M::GetUserClass(TVGObjectClass) const {
  return TASAUser::ClassRef();
}

TVGObjectClass M::GetGroupClass(TVGObjectClass) const {
  return TASAGroup::ClassRef();
}

TVGObjectClass M::GetGrantClass() const {
  return TASAGrant::ClassRef();
}

// The three permission getters return three different classes, so the available permissions, the
// plural and the single permission can each be changed without touching the others.
TVGObjectClass M::GetAvailablePermissionsClass() const {
  return TASAAvailableAuthoruties::ClassRef();
}

TVGObjectClass M::GetPermissionsClass() const {
  return TASAAuthorities::ClassRef();
}

TVGObjectClass M::GetPermissionClass() const {
  return TASAAuthority::ClassRef();
}

TRefreshDependenciesStrategyClass M::GetRefreshDependenciesStrategyClass() const {
  return TRefreshDependenciesStrategyClass::Of<TASARefreshDependenciesStrategy>();
}

TForeignKeyCheckerClass M::GetForeignKeyCheckerClass() const {
  return TForeignKeyCheckerClass::Of<TASAForeignKeyChecker>();
}

TCustomObjectPropertiesClass M::GetDataTypeClass(TVGObjectClass) const {
  return TASADataType::ClassRef();
}

// Neither the connection nor the flag affects the result: one extract class serves both values of
// the flag.
TExtractImpClass M::GetExtractImpClass(TEngConnection*, bool) const {
  return TExtractImpClass::Of<TASAExtractImp>();
}

TDataContainerImpClass M::GetDataContainerImpClass(TMetaObject*) const {
  return TDataContainerImpClass::Of<TASADataContainerImp>();
}

// Returns the Sybase parser rather than a class specific to SQL Anywhere, so changes made to
// TSybaseStatementParser take effect here too. The connection isn't consulted and may be null as
// far as this method goes.
TStatementParserClass M::GetStatementParserClass(TEngConnection*) const {
  return TStatementParserClass::Of<TSybaseStatementParser>();
}

// Replaces whatever text held with a short script of two statements, each ended by GO on a line of
// its own. It contains a line comment, a block comment, a string, data types and keywords. Lines
// are split by CR LF, and the last GO has no line break after it.
void M::GetSampleSQL(QString& text) const {
  text = QStringLiteral(
      "-- ASA Sample\r\n"
      "CREATE TABLE my_table (\r\n"
      "  int_field  INTEGER,\r\n"
      "  char_field CHAR(25)\r\n"
      ") ON Tablespace\r\n"
      "GO\r\n"
      "\r\n"
      "/* comments */\r\n"
      "COMMENT ON TABLE my_table\r\n"
      "  IS 'A sample table'\r\n"
      "GO");
}

// The names form one string with commas between them, no spaces and no comma at the end. The
// compiler joins the adjacent literals without adding anything, so the comma that ends each piece
// matters: without the one after NUMERIC the list would contain NUMERICREAL.
void M::GetDataTypeNames(QString& text) const {
  text = QStringLiteral(
      "CHAR,VARCHAR,NCHAR,NVARCHAR,TEXT,UNIQUEIDENTIFIERSTR,XML,BIGINT,BIT,DECIMAL,DOUBLE,FLOAT,INTEGER,"
      "NUMERIC,"
      "REAL,SMALLINT,TINYINT,MONEY,SMALLMONEY,VARBIT,DATE,DATETIME,SMALLDATETIME,TIME,TIMESTAMP,BINARY,IMAGE,"
      "UNIQUEIDENTIFIER,VARBINARY");
}

// Same format as the data type list, but here a literal may end in the middle of a name: "BIT_"
// followed by "OR," gives BIT_OR, and "COVAR_" followed by "SAMP," gives COVAR_SAMP. A space or
// comma added at such a break would split the name. The order is only roughly alphabetical, with
// BIT_SUBSTR before BIT_AND, so a binary search would need a sorted copy.
void M::GetFunctionNames(QString& text) const {
  text = QStringLiteral(
      "ABS,ACOS,ARGN,ASCII,ASIN,ATAN,ATAN2,AVG,BASE64_DECODE,BASE64_ENCODE,BIT_LENGTH,BIT_SUBSTR,BIT_AND,BIT_"
      "OR,"
      "BIT_XOR,BYTE_LENGTH,BYTE_SUBSTR,CAST,CEILING,CHARINDEX,CHAR_LENGTH,COALESCE,COMPARE,COMPRESS,"
      "CONNECTION_EXTENDED_PROPERTY,CONNECTION_PROPERTY,CORR,COS,COT,COUNT,COUNT_SET_BITS,COVAR_POP,COVAR_"
      "SAMP,"
      "CSCONVERT,CUME_DIST,DATALENGTH,DATEADD,DATEDIFF,DATEFORMAT,DATENAME,DATEPART,DAY,DAYNAME,DAYS,"
      "DB_EXTENDED_PROPERTY,DB_ID,DB_NAME,DB_PROPERTY,DECOMPRESS,DECRYPT,DEGREES,DENSE_RANK,DIFFERENCE,DOW,"
      "ENCRYPT,ERRORMSG,ESTIMATE,ESTIMATE_SOURCE,EVENT_CONDITION,EVENT_CONDITION_NAME,EVENT_PARAMETER,EXP,"
      "EXPERIENCE_ESTIMATE,EXPLANATION,EXPRTYPE,FLOOR,GET_BIT,GET_IDENTITY,GETDATE,GRAPHICAL_PLAN,GREATER,"
      "GROUPING,HASH,HEXTOINT,HOUR,HOURS,HTML_DECODE,HTML_ENCODE,HTTP_DECODE,HTTP_ENCODE,HTTP_HEADER,"
      "HTTP_VARIABLE,IDENTITY,IFNULL,INDEX_ESTIMATE,INSERTSTR,INTTOHEX,ISDATE,ISNULL,ISNUMERIC,LCASE,LENGTH,"
      "LESSER,LIST,LOCATE,LOG,LOG10,LOWER,LTRIM,MAX,MIN,MINUTE,MINUTES,MOD,MONTH,MONTHNAME,MONTHS,NEWID,"
      "NEXT_CONNECTION,NEXT_DATABASE,NEXT_HTTP_HEADER,NEXT_HTTP_VARIABLE,NEXT_SOAP_HEADER,NOW,NULLIF,NUMBER,"
      "PATINDEX,PERCENT_RANK,PI,PLAN,POWER,PROPERTY,PROPERTY_DESCRIPTION,PROPERTY_NAME,PROPERTY_NUMBER,"
      "QUARTER,"
      "RADIANS,RAND,RANK,REGR_AVGX,REGR_AVGY,REGR_COUNT,REGR_INTERCEPT,REGR_R2,REGR_SLOPE,REGR_SXX,REGR_SXY,"
      "REGR_SYY,REMAINDER,REPEAT,REPLACE,REPLICATE,REVERSE,REWRITE,ROUND,ROWID,ROW_NUMBER,RTRIM,SECOND,"
      "SECONDS,"
      "SET_BIT,SET_BITS,SHORT_PLAN,SIGN,SIMILAR,SIN,SOAP_HEADER,SORTKEY,SOUNDEX,SPACE,SQLDIALECT,SQRT,STDDEV,"
      "STDDEV_POP,STDDEV_SAMP,STR,STRING,STRTOUUID,STUFF,SUBSTRING,SUM,TAN,TEXTPTR,TO_CHAR,TO_NCHAR,TODAY,"
      "TRACEBACK,TRACED_PLAN,TRANSACTSQL,TRIM,TRUNCNUM,UCASE,UNICODE,UNISTR,UPPER,UUIDTOSTR,VAR_POP,VAR_SAMP,"
      "VARIANCE,VAREXISTS,WATCOMSQL,WEEKS,XMLAGG,XMLCONCAT,XMLELEMENT,XMLFOREST,XMLGEN,YEAR,YEARS,YMD");
}

// Also comma-separated, and not sorted: it starts with CLUSTERED and has ADD after AUTOINCREMENT.
// Some words sit here rather than in the list one might expect: INT and DEC are here while INTEGER
// and DECIMAL are data types, and CONVERT is here while CAST is a function. Check all three lists
// before adding a word, so that it doesn't end up in two.
void M::GetReservedWords(QString& text) const {
  text = QStringLiteral(
      "CLUSTERED,NONCLUSTERED,AT,INLINE,PREFIX,AUTOINCREMENT,ADD,ALL,ALTER,AND,ANY,AS,ASC,ATTACH,BACKUP,"
      "BEGIN,"
      "BETWEEN,CAPABILITY,CASCADE,CASE,CHAR_CONVERT,CHARACTER,CHECK,CHECKPOINT,CLOSE,COMMENT,COMMIT,"
      "COMPRESSED,"
      "CONFLICT,CONNECT,CONSTRAINT,CONTAINS,CONTINUE,CONVERT,CREATE,CROSS,CUBE,CURRENT,CURRENT_TIMESTAMP,"
      "CURRENT_USER,CURSOR,DBSPACE,DEALLOCATE,DEC,DECLARE,DEFAULT,DELETE,DELETING,DESC,DETACH,DISTINCT,DO,"
      "DROP,"
      "DYNAMIC,ELSE,ELSEIF,ENCRYPTED,END,ENDIF,ESCAPE,EXCEPT,EXCEPTION,EXEC,EXECUTE,EXISTING,EXISTS,"
      "EXTERNLOGIN,"
      "FETCH,FIRST,FOR,FORCE,FOREIGN,FORWARD,FROM,FULL,GOTO,GRANT,GROUP,HAVING,HOLDLOCK,IDENTIFIED,IF,IN,"
      "INDEX,"
      "INDEX_LPAREN,INNER,INOUT,INSENSITIVE,INSERT,INSERTING,INSTALL,INSTEAD,INT,INTEGRATED,INTERSECT,INTO,"
      "IQ,IS,"
      "ISOLATION,JOIN,KERBEROS,KEY,LATERAL,LEFT,LIKE,LOCK,LOGIN,LONG,MATCH,MEMBERSHIP,MESSAGE,MODE,MODIFY,"
      "NATURAL,NEW,NO,NOHOLDLOCK,NOT,NOTIFY,NULL,OF,OFF,ON,OPEN,OPTION,OPTIONS,OR,ORDER,OTHERS,OUT,OUTER,"
      "OVER,"
      "PASSTHROUGH,PRECISION,PREPARE,PRIMARY,PRINT,PRIVILEGES,PROC,PROCEDURE,PUBLICATION,RAISERROR,READTEXT,"
      "REFERENCE,REFERENCES,REFRESH,RELEASE,REMOTE,REMOVE,RENAME,REORGANIZE,RESOURCE,RESTART,RESTORE,"
      "RESTRICT,"
      "RETURN,REVOKE,RIGHT,ROLLBACK,ROLLUP,SAVE,SAVEPOINT,SCROLL,SELECT,SENSITIVE,SESSION,SET,SETUSER,SHARE,"
      "SOME,SQLCODE,SQLSTATE,START,STOP,SUBTRANS,SUBTRANSACTION,SYNCHRONIZE,SYNTAX_ERROR,TABLE,TEMPORARY,"
      "THEN,"
      "TO,TOP,TRAN,TRIGGER,TRUNCATE,TSEQUAL,UNBOUNDED,UNION,UNIQUE,UNKNOWN,UNSIGNED,UPDATE,UPDATING,USER,"
      "USING,"
      "VALIDATE,VALUES,VARIABLE,VARYING,VIEW,WAIT,WAITFOR,WHEN,WHERE,WHILE,WINDOW,WITH,WITH_CUBE,WITH_LPAREN,"
      "WITH_ROLLUP,WITHIN,WORK,WRITETEXT,BOTTOM,BREAK,BY,CALL,ACCENT,BLANK,PADDING,IGNORE,CHECKSUM,COLLATION,"
      "TRANSACTION,MIRROR,DATABASE,PAGE,SIZE,GO,PUBLISHER,EACH,ROW,REFERENCING,MATERIALIZED,OPTIMIZATION,"
      "ENABLE,"
      "DISABLE,USE,RESULT,FUNCTION,RETURNS,BEFORE,AFTER,RESOLVE,OLD,SCHEDULE,EVENT,HANDLER,TYPE,EVERY,DOMAIN,"
      "COMPUTE,DEPENDENCIES,CLASS,SERVER,COLUMN,SIMPLE,SEQUENCE,INCREMENT,MINVALUE,MAXVALUE,CACHE,CYCLE,LOAD,"
      "CLIENT,FILENULLS,ARRAY,JSON,ROWTYPE,UNNEST,VARRAY,ROLE,OWNER");
}

// ---------------------------------------------------------------------------------------------------
// TASADictionary

void TASADictionary::GetDataLoaderDescription(QString& text) const {
  // The English sentence is made of two adjacent literals; the space after "existing" keeps the
  // words apart when they are joined.
  Localize(
      QStringLiteral("langASADataLoaderDescription"),
      QStringLiteral("LOAD TABLE statement efficiently imports data from an external file into an existing "
                     "database table."),
      text);
}

void TASADictionary::GetDataLoaderTerm(QString& text) const {
  Localize(QStringLiteral("langASADataLoaderTerm"), QStringLiteral("LOAD TABLE statement"), text);
}

// The first argument is spelled "Authentification". Correcting the spelling here alone would
// separate it from any translation stored under that name.
void TASADictionary::GetOSAuthenticationTerm(QString& text) const {
  Localize(QStringLiteral("langASAWindowsAuthentificationTerm"),
           QStringLiteral("integrated login (only for database servers running on Windows)"), text);
}
