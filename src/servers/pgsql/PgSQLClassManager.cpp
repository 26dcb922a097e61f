/*
 * Answers the question of which concrete class stands for each role when the database is
 * PostgreSQL: connection, parsers, metadata objects, their data types, dumper and so on. The
 * getters only hand back class references, through ClassRef() or Of<T>(), and
 * CreateBulkRowInserter alone builds an object. Some getters look at the class of the owner and
 * pick a more specific answer, so a field's class and then its data type's class follow from what
 * contains it. Another group fills a string by reference with help pages, sample SQL or word
 * lists. Nothing is stored between calls, so the calls need no order among themselves.
 */
#include "PgSQLClassManager.h"

#include "DBAPgDictionary.h"
#include "DBAPgSQLHost.h"
#include "DBAPgSQLQueryManager.h"
#include "PgBulkInsert.h"
#include "PgConstraints.h"
#include "PgDatabase.h"
#include "PgDatabaseDumper.h"
#include "PgDatasetMetaData.h"
#include "PgDebugger.h"
#include "PgDependencies.h"
#include "PgExtractImp.h"
#include "PgFields.h"
#include "PgGrants.h"
#include "PgIndexes.h"
#include "PgObjects.h"
#include "PgOperators.h"
#include "PgRoutines.h"
#include "PgRules.h"
#include "PgSQLDataContainerImp.h"
#include "PgServer.h"
#include "PgSettings.h"
#include "PgTables.h"
#include "PgTriggers.h"
#include "PgViews.h"
#include "uPgSQLConnection.h"
#include "uPgSQLFormatterEngine.h"
#include "uPgSQLProcess.h"
#include "uVersion.h"

TVGObjectClass TPgClassManager::TClassMethods::GetHostClass() const {
  return TPgHost::ClassRef();
}

TEngConnectionClass TPgClassManager::TClassMethods::GetConnectionClass() const {
  return TEngConnectionClass::Of<TPgConnection>();
}

TEngSQLMonitorClass TPgClassManager::TClassMethods::GetSQLMonitorClass() const {
  return TEngSQLMonitorClass::Of<TPgSQLMonitor>();
}

TFormatterEngineClass TPgClassManager::TClassMethods::GetFormatterEngineClass(TObject*) const {
  return TFormatterEngineClass::Of<TPgSQLFormatterEngine>();
}

TDBAStatementParserClass TPgClassManager::TClassMethods::GetDBAStatementParserClass() const {
  return TDBAStatementParserClass::Of<TDBAPgSQLStatementParser>();
}

// Looks the topic number up in a fixed table and writes the page name, for example 8 gives
// "sql-createrule.html". The string is assigned only on a match, so for a number without an entry
// (10, 12, 26 to 28, or anything above 29) the caller keeps what it passed in and should set a
// default first. The second number has no influence on the result.
void TPgClassManager::TClassMethods::GetHelpTopic(int topicIndex, int, QString& topic) const {
  // The numbers are keys, not array positions: they have gaps, so the table must be searched and
  // not indexed. Two numbers may share a page, as 17 and 24 do, and a page may carry a fragment,
  // as 23 does, so text appended to a result could land behind the "#".
  static const struct {
    int Kind;
    const char* Page;
  } pages[] = {{0, "sql-commands.html"},
               {1, "sql-createtable.html"},
               {2, "sql-grant.html"},
               {3, "sql-createindex.html"},
               {4, "sql-createtrigger.html"},
               {5, "sql-createdatabase.html"},
               {6, "sql-createdomain.html"},
               {7, "sql-createfunction.html"},
               {8, "sql-createrule.html"},
               {9, "sql-createview.html"},
               {11, "sql-createschema.html"},
               {13, "sql-createsequence.html"},
               {14, "sql-createuser.html"},
               {15, "sql-createaggregate.html"},
               {16, "sql-createoperator.html"},
               {17, "sql-createtype.html"},
               {18, "sql-createlanguage.html"},
               {19, "sql-creategroup.html"},
               {20, "sql-createtablespace.html"},
               {21, "runtime-config.html"},
               {22, "sql-select.html"},
               {23, "ddl-constraints.html#id306080"},
               {24, "sql-createtype.html"},
               {25, "sql-createcast.html"},
               {29, "sql-createrole.html"}};
  // The loop runs on after a match. That is harmless while each number stands in the table once;
  // with a repeated number the later entry would win.
  for (const auto& page : pages)
    if (page.Kind == topicIndex) topic = QString::fromLatin1(page.Page);
}

TEngDatasetMetadataClass TPgClassManager::TClassMethods::GetDatasetMetadataClass() const {
  return TEngDatasetMetadataClass::Of<TPgDatasetMetaData>();
}

TDBACoreDictionaryClass TPgClassManager::TClassMethods::GetDictionaryClass() const {
  return TDBACoreDictionaryClass::Of<TDBAPgDictionary>();
}

TConnectInfoClass TPgClassManager::TClassMethods::GetConnectInfoClass() const {
  return TConnectInfoClass::Of<TPgConnectInfo>();
}

TDBACoreIdentManagerClass TPgClassManager::TClassMethods::GetIdentManagerClass() const {
  return TDBACoreIdentManagerClass::Of<TPgIdentManager>();
}

// The options class is described by its Qt meta-object and not by a class reference built with
// Of<T>(). The pointer refers to a static object, so it stays valid for the whole run and must not
// be deleted.
TConnectionOptionsClass TPgClassManager::TClassMethods::GetConnectionOptionsClass() const {
  return &TPgConnectionOptions::staticMetaObject;
}

TDBACoreQueryManagerClass TPgClassManager::TClassMethods::GetQueryManagerClass() const {
  return TPgQueryManager::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetServerClass() const {
  return TPgServer::ClassRef();
}

TDebuggerFactoryClass TPgClassManager::TClassMethods::GetDebuggerFactoryClass() const {
  return TDebuggerFactoryClass::Of<TPgDebuggerFactory>();
}

TVGObjectClass TPgClassManager::TClassMethods::GetDatabaseClass() const {
  return TPgDatabase::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetNameSpaceClass() const {
  return TPgNameSpace::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetTableSpaceClass() const {
  return TPgTableSpace::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetTableClass() const {
  return TPgTable::ClassRef();
}

// The owner's class is ignored here, unlike in GetCheckClass, which has to tell the checks of
// domains from other checks.
TCustomObjectPropertiesClass TPgClassManager::TClassMethods::GetConstraintClass(TVGObjectClass) const {
  return TPgConstraint::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetForeignKeyClass() const {
  return TPgForeignKey::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetForeignKeyPartClass() const {
  return TPgForeignKeyPart::ClassRef();
}

// Gives TPgDomainCheck when the owner is TMetaDomain or descends from it, and TPgCheck otherwise.
// A null owner class also ends at TPgCheck, because it is tested before InheritsFrom is called on
// it.
TVGObjectClass TPgClassManager::TClassMethods::GetCheckClass(TVGObjectClass ownerClass) const {
  if (ownerClass && ownerClass.InheritsFrom(TMetaDomain::StaticClass())) return TPgDomainCheck::ClassRef();
  return TPgCheck::ClassRef();
}

TDataContainerImpClass TPgClassManager::TClassMethods::GetDataContainerImpClass(TMetaObject*) const {
  return TDataContainerImpClass::Of<TPgSQLDataContainerImp>();
}

TVGObjectClass TPgClassManager::TClassMethods::GetProcessClass() const {
  return TPgProcess::ClassRef();
}

// Picks the data type class by walking a chain of tests on the owner's class, where the first
// match wins. A new branch must therefore stand before the branch of any class it descends from,
// or it will never be reached. The field classes tested first are the ones GetFieldClass returns,
// so a new kind of field with its own type class needs an entry in both methods.
TCustomObjectPropertiesClass TPgClassManager::TClassMethods::GetDataTypeClass(
    TVGObjectClass ownerClass) const {
  // Wraps the null test once for the whole chain: with a null owner class each test answers false,
  // and the call falls through to the general type at the end.
  const auto is = [ownerClass](const TClass* cls) { return ownerClass && ownerClass.InheritsFrom(cls); };
  if (is(TPgComplexField::StaticClass())) return TPgComplexFieldType::ClassRef();
  if (is(TPgForeignTableField::StaticClass())) return TPgForeignTableFieldType::ClassRef();
  if (is(TPgViewField::StaticClass())) return TPgViewFieldType::ClassRef();
  if (is(TPgField::StaticClass())) return TPgFieldType::ClassRef();
  // A domain's base type carries the catalog's type modifier; routines name their types by OID.
  // The kernel's classes are asked: the types are made while the kernel's part of the object is.
  if (is(TMetaDomain::StaticClass())) return TPgDomainBaseType::ClassRef();
  // Parameters are tested apart from the routine that holds them: a parameter as owner gives the
  // type of that parameter, while the routine as owner gives its return type on the next line.
  if (is(TMetaParameter::StaticClass())) return TPgParameterType::ClassRef();
  if (is(TMetaCustomProcedure::StaticClass())) return TPgFunctionReturnType::ClassRef();
  // Reached by a null owner class and by any owner that none of the tests recognises, so callers
  // get a usable class in these cases too.
  return TPgMetaDataType::ClassRef();
}

// Picks the field class from the class of the object that contains the field; the first match wins
// and a null owner gives TPgField. For example, TPgForeignTable as owner gives
// TPgForeignTableField, and that class passed as owner to GetDataTypeClass gives
// TPgForeignTableFieldType.
TVGObjectClass TPgClassManager::TClassMethods::GetFieldClass(TVGObjectClass ownerClass) const {
  const auto is = [ownerClass](const TClass* cls) { return ownerClass && ownerClass.InheritsFrom(cls); };
  if (is(TPgComplexType::StaticClass())) return TPgComplexField::ClassRef();
  if (is(TPgForeignTable::StaticClass())) return TPgForeignTableField::ClassRef();
  // The general view class is asked here and not TPgView, so any class that descends from
  // TMetaView gets view fields without a branch of its own.
  if (is(TMetaView::StaticClass())) return TPgViewField::ClassRef();
  return TPgField::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetFieldsClass() const {
  return TPgFields::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetIndexClass() const {
  return TPgIndex::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetIndexPartClass() const {
  return TPgIndexPart::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetViewClass() const {
  return TPgView::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetMViewClass() const {
  return TPgMaterializedView::ClassRef();
}

// A rule made from this class starts with the action NOTHING; its real condition, INSTEAD flag and
// action come later from LoadFromQuery, ParseDefinition or Assign.
TVGObjectClass TPgClassManager::TClassMethods::GetRuleClass() const {
  return TPgRule::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetFunctionClass() const {
  return TPgFunction::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetProcedureClass() const {
  return TPgProcedure::ClassRef();
}

// The owner's class plays no part in the three parameter getters (this one, GetParametersClass and
// GetParamScopeClass), so parameters are of the same classes whatever routine holds them.
// Differences between routines have to be handled inside those classes.
TVGObjectClass TPgClassManager::TClassMethods::GetParameterClass(TVGObjectClass) const {
  return TPgParameter::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetGeneratorClass() const {
  return TPgGenerator::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetGeneratorsClass() const {
  return TPgGenerators::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetParametersClass(TVGObjectClass) const {
  return TPgParameters::ClassRef();
}

TCustomObjectPropertiesClass TPgClassManager::TClassMethods::GetParamScopeClass(TVGObjectClass) const {
  return TPgParamScope::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetDomainClass() const {
  return TPgDomain::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetTypeClass() const {
  return TPgType::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetOperatorClass() const {
  return TPgOperator::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetAggregateClass() const {
  return TPgAggregate::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetLanguageClass() const {
  return TPgLanguage::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetCastClass() const {
  return TPgCast::ClassRef();
}

// Users are represented by the role class, as PostgreSQL itself treats a user as a role that may
// log in. GetVariableClass tests for this same class, so replacing it here with one that does not
// descend from TPgRole would also change which variables users get.
TVGObjectClass TPgClassManager::TClassMethods::GetUserClass(TVGObjectClass) const {
  return TPgRole::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetGroupClass(TVGObjectClass) const {
  return TPgGroup::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetGrantClass() const {
  return TPgGrant::ClassRef();
}

TVGObjectClass TPgClassManager::TClassMethods::GetTriggerClass(TVGObjectClass) const {
  return TPgTrigger::ClassRef();
}

TCustomObjectPropertiesClass TPgClassManager::TClassMethods::GetTriggerTypeClass(TMetaObject*) const {
  return TPgTriggerType::ClassRef();
}

// Replaces the text with a short script that holds a line comment, a block comment, a quoted
// identifier, a number and a string literal, so one sample shows these kinds of token together.
// Lines end in CR LF, as in the scripts that the rules write.
void TPgClassManager::TClassMethods::GetSampleSQL(QString& text) const {
  text = QStringLiteral(
      "-- PostgreSQL Sample\r\nCREATE TABLE sample (\r\n  int_field  INTEGER,\r\n  char_field CHAR(25)\r\n) "
      "TABLESPACE \"Users\";\r\n\r\n/* comments */\r\nCOMMENT ON TABLE sample\r\n  IS 'A sample table';");
}

// Adds classes to the caller's list without clearing it, so entries already there stay in front.
// The list is built from the getters above and not from class names, which keeps it in step when a
// getter starts to return another class.
void TPgClassManager::TClassMethods::GetDatabaseObjectClasses(TVGClassList& classes) const {
  // The order here is the order in which new classes are appended. Classes of objects that belong
  // to a table, such as indexes, triggers and rules, are not entered.
  const TVGObjectClass list[] = {
      GetNameSpaceClass(), GetLanguageClass(), GetCastClass(),      GetTableClass(),      GetViewClass(),
      GetFunctionClass(),  GetDomainClass(),   GetAggregateClass(), GetGeneratorClass(),  GetTypeClass(),
      GetOperatorClass(),  GetUserClass(),     GetGroupClass(),     GetTableSpaceClass(), GetVariableClass()};
  // A null class is skipped, and so is one already in the list. This keeps entries unique when two
  // getters return the same class, and makes a second call on the same list add nothing.
  for (const TVGObjectClass& cls : list)
    if (cls && classes.IndexOf(cls) < 0) classes.Add(cls);
}

// Builds the base address of the documentation for a packed server version. The table runs from
// the newest version to the oldest, and the first entry that is not above the server's version is
// taken: for 9.4.5 the entries 9.6 and 9.5 fail, 9.4 matches, and the result ends in
// "/docs/9.4/static". A new entry must keep the descending order.
void TPgClassManager::TClassMethods::GetHelpLocation(int version, QString& location) const {
  static const struct {
    int Major, Minor;
    const char* Path;
  } versions[] = {{9, 6, "9.6"}, {9, 5, "9.5"}, {9, 4, "9.4"}, {9, 3, "9.3"},
                  {9, 2, "9.2"}, {9, 1, "9.1"}, {9, 0, "9.0"}, {8, 4, "8.4"}};
  // Stays in force when no entry matches, which happens for servers older than 8.4, the lowest
  // version in the table.
  QString path = QStringLiteral("current");
  for (const auto& v : versions) {
    // The comparison includes equality, so the first release of a branch, such as 9.4.0, already
    // selects its own entry. Both sides must be packed by the same scheme for the comparison to
    // hold.
    if (version >= PackVersionNumber(v.Major, v.Minor, 0, 0)) {
      path = QString::fromLatin1(v.Path);
      // Without leaving the loop here the lower entries would match as well and overwrite the
      // path, and 9.4 would end up as "8.4".
      break;
    }
  }
  // The result has no slash at its end and the page names from GetHelpTopic have none at their
  // start, so whoever joins the two has to supply it.
  location = sPgDocumentationSite + QStringLiteral("/docs/%1/static").arg(path);
}

// Gives the keywords as one string, in upper case, separated by commas without blanks. The list is
// wider than its name: it holds words such as ABORT and ACTION that PostgreSQL does not reserve,
// so it is no measure of which identifiers need quotes.
void TPgClassManager::TClassMethods::GetReservedWords(QString& text) const {
  // The pieces are joined by the compiler, so each one but the last must end in a comma; without
  // it "ALWAYS" and "ANALYSE" would become the single word ALWAYSANALYSE. The words are not
  // strictly sorted (CENTURY follows ZONE), so a binary search needs a sorted copy.
  text = QStringLiteral(
      "ABORT,ABSOLUTE,ACCESS,ACTION,ADD,ADMIN,AFTER,AGGREGATE,ALIAS,ALIGNMENT,ALL,ALSO,ALTER,ALWAYS,"
      "ANALYSE,ANALYZE,AND,ANY,ARRAY,AS,ASC,ASSERTION,ASSIGNMENT,ASYMMETRIC,AT,ATTRIBUTE,"
      "AUTHORIZATION,ALLOW_CONNECTIONS,ATTACH,BACKWARD,BASETYPE,BEFORE,BEGIN,BETWEEN,BINARY,BOTH,BY,"
      "CACHE,CALLED,CANONICAL,CASCADE,CASE,CAST,CHAIN,CHARACTERISTICS,CHECK,CHECKPOINT,CLASS,CLOSE,"
      "CLUSTER,COALESCE,COLLATE,COLUMN,COMMENT,COMMIT,COMMITTED,CONFIGURATION,CONNECTION,COMMUTATOR,"
      "CONNECT,CONSTRAINT,CONSTRAINTS,CONVERSION,COPY,COST,CREATE,CREATEDB,CREATEROLE,CREATEUSER,"
      "CROSS,CSV,CURRENT_DATE,CURRENT_ROLE,CURRENT_TIME,CURRENT_TIMESTAMP,CURRENT_USER,CURSOR,CYCLE,"
      "DATA,DATABASE,DAY,DEALLOCATE,DEC,DECLARE,DEFAULT,DEFAULTS,DEFERRABLE,DEFERRED,DEFINER,DELETE,"
      "DELIMITER,DELIMITERS,DESC,DETACH,DIAGNOSTICS,DISABLE,DISTINCT,DO,DOMAIN,DROP,EACH,ELEMENT,"
      "ELSE,ELSEIF,ENABLE,ENCODING,ENCRYPTED,END,ENUM,ERRCODE,ESCAPE,EXCEPT,EXCEPTION,EXCLUDING,"
      "EXCLUSIVE,EXECUTE,EXISTS,EXIT,EXPLAIN,EXTENDED,EXTERNAL,EXTERNALLENGTH,EXTRACT,FALSE,FETCH,"
      "FILLFACTOR,FINALFUNC,FIRST,FOR,FORCE,FOREIGN,FORWARD,FOUND,FREEZE,FROM,FULL,FUNCTION,"
      "GENERATED,GET,GLOBAL,GRANT,GRANTED,GREATEST,GROUP,HANDLER,HAVING,HASHES,HEADER,HOLD,HOUR,"
      "IDENTITY,IF,ILIKE,IMMEDIATE,IMMUTABLE,IMPLICIT,IN,INCLUDING,INCREMENT,INDEX,INHERIT,INHERITS,"
      "INITCOND,INITIALLY,INNER,INOUT,INPUT,INSENSITIVE,INSERT,INSTEAD,INTERNALLENGTH,INTERSECT,INTO,"
      "INVOKER,IS_TEMPLATE,IS,ISNULL,ISOLATION,JOIN,KEY,LANCOMPILER,LANGUAGE,LARGE,LAST,LATERAL,"
      "LEADING,LEAST,LEFT,LEFTARG,LEVEL,LIKE,LIMIT,LIST,LISTEN,LOAD,LOCAL,LOCALTIME,LOCALTIMESTAMP,"
      "LOCATION,LOCK,LOGIN,LOOP,MAIN,MAPPING,MATCH,MATERIALIZED,MAXVALUE,MESSAGE,MINUTE,MINVALUE,"
      "MODE,MONTH,MOVE,NAMES,NATIONAL,NATURAL,NEGATOR,NEW,NEXT,NO,NOCREATEDB,NOCREATEROLE,"
      "NOCREATEUSER,NOINHERIT,NOLOGIN,NONE,NOSUPERUSER,NOT,NOTHING,NOTIFY,NOTNULL,NOWAIT,NULL,NULLS,"
      "NULLIF,OBJECT,OF,OFF,OFFSET,OIDS,OLD,ON,ONLY,OPEN,OPERATOR,OPTION,OPTIONS,OR,ORDER,OUT,OUTER,"
      "OUTPUT,OVER,OVERLAPS,OVERLAY,OWNED,OWNER,PARTIAL,PARTITION,PASSEDBYVALUE,PASSWORD,PERFORM,"
      "PERMISSIVE,PLACING,PLAIN,POLICY,POSITION,PREPARE,PREPARED,PRESERVE,PRIMARY,PRIOR,PRIVILEGES,"
      "PROCEDURAL,PROCEDURE,PUBLIC,QUOTE,RAISE,RANGE,READ,REASSIGN,RECEIVE,RECHECK,RECURSIVE,"
      "REFERENCES,REFRESH,REINDEX,RELATIVE,RENAME,REPEATABLE,REPLACE,RESET,RESTART,RESTRICT,"
      "RESTRICTIVE,RETURN,RETURNING,RETURNS,REVERSE,REVOKE,RIGHT,RIGHTARG,ROLE,ROLLBACK,ROW,ROWS,"
      "ROWTYPE,RULE,SEARCH,SCHEMA,SCROLL,SECOND,SECURITY,SELECT,SEND,SEQUENCE,SERIALIZABLE,SESSION,"
      "SESSION_USER,SET,SETOF,SERVER,SFUNC,SHARE,SHOW,SIMILAR,SIMPLE,SOME,SORT1,SORT2,STABLE,START,"
      "STATEMENT,STATISTICS,STDIN,STDOUT,STORAGE,STRICT,STYPE,SUBSTRING,SUMMARY,SUPERUSER,SUBTYPE,"
      "SUBTYPE_DIFF,SUBTYPE_OPCLASS,SYMMETRIC,SYSID,SYSTEM,TABLE,TABLESPACE,TEMP,TEMPLATE,TEMPORARY,"
      "THEN,TO,TOAST,TRAILING,TRANSACTION,TREAT,TRIGGER,TRIM,TRUE,TRUNCATE,TRUSTED,TYPE,UNCOMMITTED,"
      "UNENCRYPTED,UNION,UNIQUE,UNKNOWN,UNLISTEN,UNTIL,UPDATE,USER,USAGE,USING,VACUUM,VALID,"
      "VALIDATOR,VALUE,VALUES,VARIABLE,VERBOSE,VIEW,VOLATILE,WHEN,WHERE,WHILE,WINDOW,WITH,WITHOUT,"
      "WORK,WRAPPER,WRITE,YEAR,ZONE,CENTURY,DECADE,DOW,DOY,EPOCH,ISODOW,ISOYEAR,MICROSECONDS,"
      "MILLENNIUM,QUARTER,TIMEZONE_HOUR,TIMEZONE_MINUTE,WEEK,VARIADIC,EXTENSION,COLLATION,EXCLUDE");
}

// Gives type names in the same comma-separated form as the reserved words. Names that begin with
// an underscore are the server's internal names of array types, so _INT4 is an array of INT4.
void TPgClassManager::TClassMethods::GetDataTypeNames(QString& text) const {
  // Entries are single words, so a type name of several words appears in parts: "double precision"
  // is covered by DOUBLE and PRECISION, and "character varying" by CHARACTER and VARYING. A lookup
  // of the whole phrase finds nothing.
  text = QStringLiteral(
      "_ABSTIME,_ACLITEM,_BIT,_BOOL,_BOX,_BPCHAR,_BYTEA,_CHAR,_CID,_CIDR,_CIRCLE,_FLOAT4,_FLOAT8,"
      "_INET,_INT2,_INT2VECTOR,_INT4,_INT8,_INTERVAL,_LINE,_LSEG,_MONEY,_NAME,_NUMERIC,_OID,"
      "_OIDVECTOR,_PATH,_POINT,_POLYGON,_REGPROC,_RELTIME,_TID,_TIME,_TIMESTAMP,_TIMESTAMPTZ,_TIMETZ,"
      "_TINTERVAL,_VARBIT,_VARCHAR,_XID,ACLITEM,ANYARRAY,BIGINT,BIGSERIAL,BIT,BOOL,BOOLEAN,BOX,"
      "BPCHAR,BYTEA,CHAR,CHARACTER,CID,CIDR,CSTRING,DATE,DOUBLE,FLOAT4,FLOAT8,INET,INT2,INT2VECTOR,"
      "INT4,INT4RANGE,INT8,INT8RANGE,INTEGER,INTERNAL,INTERVAL,JSON,JSONB,LANGUAGE_HANDLER,LSEG,"
      "MACADDR,MONEY,NAME,NCHAR,NUMERIC,NUMRANGE,OID,OIDVECTOR,OPAQUE,PATH,POINT,POLYGON,PRECISION,"
      "REAL,RECORD,REFCURSOR,REGCLASS,REGOPER,REGOPERATOR,REGPROC,REGPROCEDURE,REGTYPE,RELTIME,"
      "SERIAL,SMALLSERIAL,SMALLINT,SMGR,TEXT,TID,TIME,TIMESTAMP,TIMETZ,TINTERVAL,TSRANGE,TSTZRANGE,"
      "TSVECTOR,TSQUERY,DATERANGE,VARBIT,VARCHAR,VARYING,VOID,XID,XML");
}

// Unlike the other two lists this one is in lower case, so words from the three must be compared
// without regard to case. Some words, such as coalesce, nullif and trim, stand among the reserved
// words too, and a consumer of both lists has to decide which one wins. No server version is taken
// into account, so an older server may lack some of these functions.
void TPgClassManager::TClassMethods::GetFunctionNames(QString& text) const {
  // Built-in functions of the server, for highlighting and completion.
  text = QStringLiteral(
      "abs,acos,age,array_agg,array_append,array_cat,array_length,array_lower,array_position,"
      "array_positions,array_prepend,array_remove,array_replace,array_to_json,array_to_string,"
      "array_upper,ascii,asin,atan,atan2,avg,bit_and,bit_length,bit_or,bool_and,bool_or,btrim,"
      "cardinality,cbrt,ceil,ceiling,char_length,character_length,chr,clock_timestamp,coalesce,"
      "col_description,concat,concat_ws,convert,convert_from,convert_to,corr,cos,cot,count,covar_pop,"
      "covar_samp,cume_dist,current_database,current_query,current_schema,current_schemas,"
      "current_setting,currval,date_part,date_trunc,decode,degrees,dense_rank,div,encode,every,exp,"
      "extract,first_value,floor,format,format_type,gen_random_uuid,generate_series,"
      "generate_subscripts,get_bit,get_byte,greatest,has_table_privilege,host,inet_client_addr,"
      "initcap,isfinite,json_agg,json_array_elements,json_array_length,json_build_array,"
      "json_build_object,json_each,json_extract_path,json_object,json_object_agg,json_object_keys,"
      "json_populate_record,json_populate_recordset,json_typeof,jsonb_agg,jsonb_build_object,"
      "jsonb_each,jsonb_object_keys,jsonb_pretty,jsonb_set,justify_days,justify_hours,"
      "justify_interval,lag,last_value,lastval,lead,least,left,length,ln,localtime,localtimestamp,"
      "log,lower,lpad,ltrim,make_date,make_interval,make_time,make_timestamp,make_timestamptz,max,"
      "md5,min,mod,now,nextval,nth_value,ntile,nullif,num_nonnulls,num_nulls,obj_description,"
      "octet_length,overlay,percent_rank,percentile_cont,percentile_disc,pg_backend_pid,"
      "pg_cancel_backend,pg_column_size,pg_database_size,pg_encoding_to_char,pg_get_constraintdef,"
      "pg_get_expr,pg_get_functiondef,pg_get_indexdef,pg_get_triggerdef,pg_get_userbyid,"
      "pg_get_viewdef,pg_relation_size,pg_size_pretty,pg_sleep,pg_table_size,pg_terminate_backend,"
      "pg_total_relation_size,pi,position,power,quote_ident,quote_literal,quote_nullable,radians,"
      "random,rank,regexp_match,regexp_matches,regexp_replace,regexp_split_to_array,"
      "regexp_split_to_table,repeat,replace,reverse,right,round,row_number,row_to_json,rpad,rtrim,"
      "set_config,setseed,setval,sign,sin,split_part,sqrt,statement_timestamp,stddev,stddev_pop,"
      "stddev_samp,string_agg,string_to_array,strpos,substr,substring,sum,tan,timeofday,to_ascii,"
      "to_char,to_date,to_hex,to_json,to_jsonb,to_number,to_timestamp,to_tsquery,to_tsvector,"
      "transaction_timestamp,translate,trim,trunc,unnest,upper,var_pop,var_samp,variance,version,"
      "xmlagg,xmlelement,xmlforest");
}

// This parser class is separate from the one GetDBAStatementParserClass returns, and the two
// results have different reference types, so they cannot stand in for each other. The connection
// is not consulted, so a null one does no harm.
TStatementParserClass TPgClassManager::TClassMethods::GetStatementParserClass(TEngConnection*) const {
  return TStatementParserClass::Of<TPgSQLStatementParser>();
}

TRefreshDependenciesStrategyClass TPgClassManager::TClassMethods::GetRefreshDependenciesStrategyClass()
    const {
  return TRefreshDependenciesStrategyClass::Of<TPgRefreshDependenciesStrategy>();
}

// Gives TPgRoleVariable when the owner is TPgRole or a descendant, and TPgVariable for other
// owners and for a null owner class. Since GetUserClass returns TPgRole, variables requested for a
// user take the first path.
TVGObjectClass TPgClassManager::TClassMethods::GetVariableClass(TVGObjectClass ownerClass) const {
  if (ownerClass && ownerClass.InheritsFrom(TPgRole::StaticClass())) return TPgRoleVariable::ClassRef();
  return TPgVariable::ClassRef();
}

// The collection class is the same for all owners; only the class of the single variable depends
// on the owner, through GetVariableClass.
TVGObjectClass TPgClassManager::TClassMethods::GetVariablesClass(TVGObjectClass) const {
  return TPgVariables::ClassRef();
}

TExtractImpClass TPgClassManager::TClassMethods::GetExtractImpClass(TEngConnection*, bool) const {
  return TExtractImpClass::Of<TPgExtractImp>();
}

TExecuteBulkInsertCommandStrategyClass TPgClassManager::TClassMethods::GetExecuteBulkInsertCommandStrategyClass() const {
  return TExecuteBulkInsertCommandStrategyClass::Of<TPgExecuteBulkInsertCommandStrategy>();
}

// Returns a new inserter that the caller owns, or null when this way of inserting is not
// available: the connection is null, is not a TPgConnection, or goes through an HTTP tunnel.
// Callers must test the result before use. The strategy class from the method above does not
// depend on the connection and can be had in these cases too.
std::unique_ptr<TBulkRowInserter> TPgClassManager::TClassMethods::CreateBulkRowInserter(TEngConnection* connection) const {
  auto* native = dynamic_cast<TPgConnection*>(connection);
  // The order of the two tests matters: the cast gives null for a null or foreign connection, and
  // the tunnel may be asked about only after that has been ruled out.
  if (!native || native->IsHTTPTunneling()) return nullptr;
  return std::make_unique<TPgBulkRowInserter>(native);
}

TDatabaseDumperClass TPgClassManager::TClassMethods::GetDatabaseDumperClass() const {
  return TDatabaseDumperClass::Of<TPgSQLDatabaseDumper>();
}
