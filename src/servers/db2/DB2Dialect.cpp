/*
 * Holds the DB2 word lists and builds SQL text from names, strings and comments. The three
 * comma-separated lists are merged once into a single upper-case set; IsKeyword searches it,
 * NeedsQuoting asks IsKeyword and then checks the characters, and QuoteName adds quotes only where
 * NeedsQuoting says so. QuoteQualifiedName runs each part of a dotted name through UnquoteName and
 * QuoteName. Version-dependent answers compare a packed version number, and ErrorToken works the
 * other way, pulling a name out of a server message.
 */
#include "DB2Dialect.h"

#include <QRegularExpression>
#include <QSet>

#include <array>

namespace {

// Trims and upper-cases every entry, so IsKeyword has to upper-case its word as well to find a
// match.
QSet<QString> UpperWords(const QString& text) {
  QSet<QString> words;
  for (const QString& word : text.split(u',', Qt::SkipEmptyParts)) words.insert(word.trimmed().toUpper());
  return words;
}

// Built on the first call and kept for the life of the program. A word that stands in several
// lists is stored once, and the set does not tell which list it came from.
const QSet<QString>& AllKeywords() {
  static const QSet<QString> words = UpperWords(TDB2SQLDialect::ReservedWordsText()) +
                                     UpperWords(TDB2SQLDialect::DataTypeNamesText()) +
                                     UpperWords(TDB2SQLDialect::FunctionNamesText());
  return words;
}

// Lower-case letters are left out on purpose: DB2 folds unquoted names to upper case, so a name
// such as Orders keeps its spelling only inside quotes.
bool IsFirstNameChar(QChar c) {
  return (c >= u'A' && c <= u'Z') || c == u'_';
}

// Digits count only after the first character: T1 can stay bare, while 1T needs quotes.
bool IsNameChar(QChar c) {
  return IsFirstNameChar(c) || (c >= u'0' && c <= u'9');
}

}  // namespace

// The literal pieces are joined by the compiler, so each piece but the last must end in a comma.
// Without the one after APPEND, the set would hold APPENDAPPLICATION and neither of the two words.
const QString& TDB2SQLDialect::ReservedWordsText() {
  static const QString text = QStringLiteral(
      "_ROWID_,ABORT,ACTIVATE,ACTION,ADD,AFTER,ALIAS,ALL,ALLOCATE,ALLOW,ALTER,ALWAYS,AND,ANY,APPEND,"
      "APPLICATION,AS,ASC,ASSOCIATE,ASUTIME,ATOMIC,ATTACH,AUDIT,AUTHORIZATION,AUTOINCREMENT,AUTOMATIC,"
      "AUTOSTART,AUX,AUXILIARY,BEFORE,BEGIN,BETWEEN,BINARY,BINDADD,BIT,BLOCKED,BLOCKSIZE,BUFFERPOOL,"
      "BUFFERSIZE,BY,CACHE,CACHING,CALL,CALLED,CAPTURE,CARDINALITY,CASCADED,CASE,CCSID,CHECK,CHANGES,"
      "CLOSE,CLUSTER,COLLECTION,COLLID,COLUMN,COMMENT,COMMIT,COMPACT,COMPARISONS,COMPRESS,COMPRESSION,"
      "CONDITION,CONNECT,CONNECTION,CONSTRAINT,CONTAINS,CONTINUE,CONTROL,CREATE,CREATE_EXTERNAL_ROUTINE,"
      "CREATE_NOT_FENCED_ROUTINE,CREATETAB,CROSS,CURRENT,CURRENT_DATE,CURRENT_LC_CTYPE,CURRENT_PATH,"
      "CURRENT_SERVER,CURRENT_TIME,CURRENT_TIMESTAMP,CURRENT_TIMEZONE,CURRENT_USER,CURSOR,CYCLE,DATA,"
      "DATABASE,DB2,DB2_SEQUENCE,DB2_TEMP_MASTER,DB2GENERAL,DB2GENRL,DB2SQL,DBADM,DBINFO,DEACTIVATE,"
      "DECLARE,DEFAULT,DEFAULTS,DEFERRABLE,DEFERRED,DEFINITION,DELETE,DESC,DESCRIPTOR,DETACH,"
      "DBPARTITIONNUMS,DETERMINISTIC,DISALLOW,DISCONNECT,DISTINCT,DO,DROP,DROPPED,DSNHATTR,DSSIZE,"
      "DYNAMIC,EACH,EDITPROC,ELSE,ELSEIF,ENABLE,ENCODING,END,ENDEXEC,ENDEXEC1,ERASE,ESCAPE,EXCEPT,"
      "EXCEPTION,EXCLUDING,EXCLUSIVE,EXECUTE,EXISTS,EXIT,EXPLAIN,EXTENDED,EXTENTSIZE,EXTERNAL,FAIL,"
      "FENCED,FETCH,FIELDPROC,FILE,FINAL,FIRST,FOR,FOREIGN,FREE,FROM,FULL,FUNCTION,GENERAL,GENERATED,"
      "GET,GLOB,GLOBAL,GO,GOTO,GRANT,GROUP,HANDLER,HAVING,HOLD,HOURS,IDENTITY,IF,IGNORE,IMMEDIATE,"
      "IMPLICIT_SCHEMA,IN,INCLUDE,INCLUDING,INCREMENT,INDEX,INDICATOR,INHERIT,INITIALLY,INLINE,INNER,"
      "INOUT,INSENSITIVE,INSTANTIABLE,INSTEAD,INTEGRITY,INTERSECT,INTO,IS,ISNULL,ISOBID,ISOLATION,"
      "ITERATE,JAR,JAVA,JOIN,KEY,LABEL,LANGUAGE,LC_CTYPE,LEAVE,LIBRARY,LIKE,LIMIT,LINKTYPE,LOAD,LOCAL,"
      "LOCALE,LOCATOR,LOCATORS,LOCK,LOCKMAX,LOCKSIZE,LOGGED,LONG,LOOP,MAXVALUE,MICROSECONDS,MAIN,"
      "MAINTAINED,MANAGED,MATCH,MAXFILES,MAXFILESIZE,METHOD,MINUTES,MINVALUE,MODE,MODIFIES,MONTHS,"
      "NATURAL,NEW,NEW_TABLE,NICKNAME,NO,NOCACHE,NOCYCLE,NODENAME,NODENUMBER,NOMAXVALUE,NOMINVALUE,"
      "NOORDER,NOT,NOTNULL,NULL,NULLS,NUMBLOCKPAGES,NUMPARTS,OBID,OF,OFF,OID,OLD,OLD_TABLE,ON,ONLY,"
      "OPEN,OPTIMIZATION,OPTIMIZE,OPTION,OPTIONS,OR,ORDER,OUT,OUTER,OVERHEAD,OVERRIDING,PACKAGE,"
      "PAGESIZE,PARAMETER,PART,PARTITION,PATH,PIECESIZE,PLAN,POSITION,PRECISION,PREFETCHSIZE,PREPARE,"
      "PRIMARY,PRIQTY,PRIVILEGES,PROCEDURE,PROGRAM,PSID,QUERY,QUIESCE_CONNECT,RAISE,REF,REFRESH,"
      "REINDEX,ROWID,QUERYNO,READ,READS,RECOVERY,REFERENCES,REFERENCING,REGULAR,RELEASE,RENAME,RESET,"
      "RESIGNAL,RESTART,RESTRICT,RESULT,RESULT_SET_LOCATOR,RETURN,RETURNS,REVOKE,RIGHT,ROLLBACK,"
      "ROUTINE,ROW,ROWS,RRN,RUN,SAVEPOINT,SCHEMA,SCRATCHPAD,SECONDS,SECQTY,SECURITY,SELECT,SELF,"
      "SENSITIVE,SEQUENCE,SERVER,SET,SETS,SIGNAL,SIMPLE,SIZE,SOME,SOURCE,SPECIFIC,SQL,SQLID,STANDARD,"
      "START,STATEMENT,STATIC,STAY,STOGROUP,STORAGE,STORES,STYLE,SUBPAGES,SUBSTRING,SYNONYM,SYSFUN,"
      "SYSIBM,SYSPROC,SYSTEM,TABLE,TABLESPACE,TEMPORARY,THEN,TO,TRANSACTION,TRANSFERRATE,THREADSAFE,"
      "TRIGGER,TRIM,TYPE,UDB,UNDER,UNDO,UNION,UNIQUE,UNTIL,UPDATE,USAGE,USE,USER,USING,VALIDPROC,"
      "VALUES,VARIABLE,VARIANT,VCAT,VIEW,VERSION,VOLATILE,VOLUMES,WHEN,WHERE,WHILE,WITH,WLM,WRAPPER,"
      "WRITE,YEARS");
  return text;
}

// Separate from the names in GetDataTypeNames, and a change to one does not reach the other. DEC
// and NUM, for example, are offered there but are in none of the keyword lists, so IsKeyword
// answers false for them.
const QString& TDB2SQLDialect::DataTypeNamesText() {
  static const QString text = QStringLiteral(
      "BIGINT,BLOB,BOOLEAN,CHAR,CHARACTER,CLOB,DATALINK,DATE,DECIMAL,DOUBLE,FLOAT,INT,INTEGER,"
      "LONGVARCHAR,NUMERIC,NVARCHAR,REAL,SMALLINT,TEXT,TIME,TIMESTAMP,VARCHAR,VARGRAPHIC,XML");
  return text;
}

// These names force quotes just as reserved words do, so a column called YEAR is written "YEAR".
// INSERT and LEFT stand in this list only; taking them out would let them through bare.
const QString& TDB2SQLDialect::FunctionNamesText() {
  static const QString text = QStringLiteral(
      "ABS,ABSVAL,ACOS,ASCII,ASIN,ATAN,ATAN2,ATANH,AVG,CAST,CEIL,CEILING,CHR,COALESCE,CONCAT,"
      "CORRELATION,COS,COSH,COT,COUNT,COUNT_BIG,COVARIANCE,DAY,DAYNAME,DAYOFWEEK,DAYOFWEEKISO,DAYS,"
      "DBCLOB,DBPARTITIONNUM,DECRYPT_BYN,DECRYPT_CHAR,DEGREES,DEREF,DIFFERENCE,DIGITS,DLCOMMENT,"
      "DLLINKTYPE,DLNEWCOPY,DLPREVIOUSCOPY,DLREPLACECONTENT,DLURLCOMPLETE,DLURLCOMPLETEONLY,"
      "DLURLCOMPLETEWRITE,DLURLPATH,DLURLPATHONLY,DLURLPATHWRITE,DLURLSCHEME,DLURLSERVER,DLVALUE,"
      "ENCRYPT,EVENT_MON_STATE,EXP,FLOOR,GET_ROUTINE_SAR,GETHINT,GENERATE_UNIQUE,GEN_ID,GRAPHIC_UNIQUE,"
      "GRAPHIC,GROUPING,HACHEDVALUE,HEX,HOUR,IDENTITY_VAL_LOCAL,INSERT,JULIAN_DAY,LCASE,LEFT,LENGTH,LN,"
      "LOCATE,LOG,LOG10,LOWER,LTRIM,MAX,MICROSECOND,MIDNIGHT_SECONDS,MIN,MINUTE,MOD,MONTH,MONTHNAME,"
      "MQPUBLISH,MQREAD,MQREADALL,MQREADALLCLOB,MQREADCLOB,MQRECEIVE,MQRECEIVEALL,MQRECEIVEALLCLOB,"
      "MQRECEIVECLOB,MQSEND,MQSUBSCRIBE,MULTIPLY_ALT,NULLIF,POSSTR,POWER,PUT_ROUTINE_SAR,QUARTER,"
      "RADIANS,RAISE_ERROR,RAND,REC2XML,REPEAT,REPLACE,RIGHTROUND,RTRIM,SECOND,SIGN,SIN,SINH,"
      "SNAPSHOT_AGENT,SNAPSHOT_APPL,SNAPSHOT_APPL_INFO,SNAPSHOT_BP,SNAPSHOT_CONTAINER,SNAPSHOT_DATABASE,"
      "SNAPSHOT_DBM,SNAPSHOT_DYN_SQL,SNAPSHOT_FCV,SNAPSHOT_FCMPARTITION,SNAPSHOT_LOCK,SNAPSHOT_LOCKWAIT,"
      "SNAPSHOT_QUIESCERS,SNAPSHOT_RANGES,SNAPSHOT_STATEMENT,SNAPSHOT_SUBSECT,SNAPSHOT_SWITHES,"
      "SNAPSHOT_TABLE,SNAPSHOT_TBS,SNAPSHOT_TBS_CFG,SQLCACHE_SNAPSHOT,SOUNDEX,SPACE,SQRT,STDDEV,SUBSTR,"
      "SUM,TABLE_NAME,TABLE_SCHEMA,TAN,TANH,TIMESTAMP_FORMAT,TIMESTAMP_ISO,TIMESTAMPDIFF,TO_CHAR,"
      "TO_DATE,TRANSLATE,TRUNC,TRUNCATE,TYPE_ID,TYPE_NAME,TYPE_SCHEMA,UCASE,UPPER,VALUE,VARCHAR_FORMAT,"
      "VARIANCE,WEEK,WEEK_ISO,YEAR");
  return text;
}

bool TDB2SQLDialect::IsKeyword(const QString& word) {
  return AllKeywords().contains(word.toUpper());
}

// The order of the tests matters. The empty test comes first because name[0] is read further down,
// and the test for existing quotes must precede the character test, or "my tab" would be quoted a
// second time.
bool TDB2SQLDialect::NeedsQuoting(const QString& name) {
  if (name.isEmpty() || name == u"PUBLIC") return false;
  // The length test keeps a lone double quote from serving as both opening and closing mark. It
  // falls through to the character test instead, and QuoteName turns it into four double quotes.
  if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) return false;
  if (IsKeyword(name)) return true;
  if (!IsFirstNameChar(name[0])) return true;
  for (qsizetype i = 1; i < name.size(); ++i)
    if (!IsNameChar(name[i])) return true;
  return false;
}

// Inner quotes are doubled before the outer pair is added, so ab"c becomes "ab""c". Applying the
// method to its own result changes nothing, because a quoted name is returned as it is.
QString TDB2SQLDialect::QuoteName(const QString& name) {
  if (!NeedsQuoting(name)) return name;
  QString quoted = name;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

// The outer pair has to go before the doubled quotes are halved. Four double quotes then give one;
// the other way round they would give an empty name. A name without a mark at both ends is
// returned unchanged.
QString TDB2SQLDialect::UnquoteName(const QString& name) {
  if (name.size() < 2 || !name.startsWith(u'"') || !name.endsWith(u'"')) return name;
  QString inner = name.mid(1, name.size() - 2);
  inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
  return inner;
}

// Splits only at dots outside quotes: "A.B".T1 has the parts "A.B" and T1. A doubled quote inside
// a quoted part flips the flag twice and so leaves it as it was. The marks stay in the part, since
// UnquoteName needs them.
QString TDB2SQLDialect::QuoteQualifiedName(const QString& name) {
  QStringList parts;
  QString part;
  bool inQuotes = false;
  for (QChar c : name) {
    if (c == u'"') inQuotes = !inQuotes;
    if (c == u'.' && !inQuotes) {
      parts.append(part);
      part.clear();
    } else {
      part.append(c);
    }
  }
  // No dot follows the last part, so it is added here; a name without dots is this one part.
  parts.append(part);
  // Unquoting first brings every part to its plain form, so needless quotes disappear: "SALES"."my
  // tab" becomes SALES."my tab".
  for (QString& p : parts) p = QuoteName(UnquoteName(p));
  return parts.join(u'.');
}

// Doubles each single quote, so it's becomes 'it''s'; empty text gives a pair of single quotes.
QString TDB2SQLDialect::QuoteString(const QString& text) {
  QString quoted = text;
  quoted.replace(u'\'', QStringLiteral("''"));
  return u'\'' + quoted + u'\'';
}

// Empty below 9.0: version 8.2 packs to 8020000, under the limit of 9000000. Text placed between
// two empty marks is not commented out, so a caller has to test for this.
QString TDB2SQLDialect::BlockCommentStart(int packedVersion) {
  return SupportsBlockComments(packedVersion) ? QStringLiteral("/*") : QString();
}

// Must use the same version test as BlockCommentStart, so that a caller gets both marks or
// neither.
QString TDB2SQLDialect::BlockCommentEnd(int packedVersion) {
  return SupportsBlockComments(packedVersion) ? QStringLiteral("*/") : QString();
}

// Adds to the list without clearing it. The array size must equal the number of names: with too
// few names the spare slots are null pointers and would add empty entries, and with too many the
// code does not compile.
void TDB2SQLDialect::GetDataTypeNames(int packedVersion, QStringList& list) {
  static const std::array<const char*, 29> names = {"SMALLINT",     "INTEGER",
                                                    "INT",          "BIGINT",
                                                    "FLOAT",        "REAL",
                                                    "DOUBLE",       "DOUBLE PRECISION",
                                                    "DECIMAL",      "DEC",
                                                    "NUMERIC",      "NUM",
                                                    "CHARACTER",    "CHAR",
                                                    "VARCHAR",      "CHARACTER VARYING",
                                                    "CHAR VARYING", "LONG VARCHAR",
                                                    "BLOB",         "BINARY LARGE OBJECT",
                                                    "CLOB",         "CHARACTER LARGE OBJECT",
                                                    "DBCLOB",       "GRAPHIC",
                                                    "VARGRAPHIC",   "LONG VARGRAPHIC",
                                                    "DATE",         "TIME",
                                                    "TIMESTAMP"};
  for (const char* name : names) list.append(QString::fromLatin1(name));
  if (packedVersion >= 9000000) list.append(QStringLiteral("XML"));
}

// Only the comment text is escaped here; sqlName goes in as given and must already be quoted where
// needed. The three values are filled in by one arg call, so a %1 inside the comment text stays as
// it is.
QString TDB2SQLDialect::CommentStatement(const QString& typeKeyword, const QString& sqlName,
                                         const QString& comment) {
  return QStringLiteral("COMMENT ON %1 %2\r\n  IS %3").arg(typeKeyword, sqlName, QuoteString(comment)) +
         StatementTerminator();
}

// The patterns are compiled once and kept. The dot also matches line breaks, so a token that spans
// lines is still found.
QString TDB2SQLDialect::ErrorToken(const QString& message) {
  static const std::array<QRegularExpression, 3> patterns = {
      QRegularExpression(QStringLiteral("\"(.*)\" is an undefined name"),
                         QRegularExpression::DotMatchesEverythingOption),
      QRegularExpression(QStringLiteral("\"(.*)\" is not valid in the context where it is used"),
                         QRegularExpression::DotMatchesEverythingOption),
      QRegularExpression(QStringLiteral("An unexpected token \"(.*)\""),
                         QRegularExpression::DotMatchesEverythingOption)};
  // The order of the array decides, not the position in the message: the first pattern that
  // matches anywhere supplies the token, without its surrounding quotes.
  for (const QRegularExpression& pattern : patterns) {
    const QRegularExpressionMatch match = pattern.match(message);
    if (match.hasMatch()) return match.captured(1);
  }
  return QString();
}
