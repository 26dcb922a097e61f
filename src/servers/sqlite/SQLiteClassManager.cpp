/*
 * Answers the framework's questions about SQLite with class references and fixed texts. No SQLite
 * object is built here, so control goes on into the connection, tree, grammar and extract classes
 * that are named. The word-list and sample getters overwrite the caller's string, GetHelpTopic
 * writes only on a match, and GetDatabaseObjectClasses adds to the caller's list. Formatting and
 * script parsing meet in TSQLiteGrammar, reached through TSQLiteFormatterEngine and
 * TDBASQLiteStatementParser_New. Of the small classes at the end, TSlConnectItem alone has a field
 * of its own, AllowForeignKeys.
 */
#include "SQLiteClassManager.h"

#include "DBASQLiteConnection.h"
#include "MetaSQLText.h"
#include "SQLiteDataContainerImp.h"
#include "SQLiteGrammar.h"
#include "SQLiteQueryManager.h"
#include "SlDatabase.h"
#include "SlExtractImp.h"
#include "SlHost.h"
#include "SlObjects.h"
#include "uDatabaseAliasBuilder.h"
#include "uStatementParser.h"

// The return type decides how a class is named: tree objects answer through ClassRef(), most
// engine and helper classes through Of<T>(), and the connection options through their Qt
// meta-object.
TVGObjectClass TSQLiteClassManager::TClassMethods::GetHostClass() const {
  return TSlHost::ClassRef();
}

TEngConnectionClass TSQLiteClassManager::TClassMethods::GetConnectionClass() const {
  return TEngConnectionClass::Of<TSlConnection>();
}

TEngSQLMonitorClass TSQLiteClassManager::TClassMethods::GetSQLMonitorClass() const {
  return TEngSQLMonitorClass::Of<TSlSQLMonitor>();
}

// The context object is ignored, so SQL from any place in the program is formatted by the same
// engine and hence the same grammar.
TFormatterEngineClass TSQLiteClassManager::TClassMethods::GetFormatterEngineClass(TObject*) const {
  return TFormatterEngineClass::Of<TSQLiteFormatterEngine>();
}

TDBAStatementParserClass TSQLiteClassManager::TClassMethods::GetDBAStatementParserClass() const {
  return TDBAStatementParserClass::Of<TDBASQLiteStatementParser_New>();
}

// Scans a constant table of pairs. Kind 4, for instance, passes three rows and then sets
// lang_createtrigger.html, while kind 2 matches no row. The loop has no break, which makes no
// difference as long as each Kind occurs once; with a duplicate the later row would win. The
// second argument plays no part.
void TSQLiteClassManager::TClassMethods::GetHelpTopic(int topicIndex, int, QString& topic) const {
  static const struct {
    int Kind;
    const char* Page;
  } pages[] = {{0, "lang_aggfunc.html"},       {1, "lang_createtable.html"}, {3, "lang_createindex.html"},
               {4, "lang_createtrigger.html"}, {5, "pragma.html#syntax"},    {9, "lang_createview.html"},
               {22, "lang_select.html"}};
  for (const auto& page : pages)
    if (page.Kind == topicIndex) topic = QString::fromLatin1(page.Page);
}

TCustomObjectPropertiesClass TSQLiteClassManager::TClassMethods::GetTriggerTypeClass(TMetaObject*) const {
  return TSlTriggerType::ClassRef();
}

TDBACoreDictionaryClass TSQLiteClassManager::TClassMethods::GetDictionaryClass() const {
  return TDBACoreDictionaryClass::Of<TSlDictionary>();
}

TConnectInfoClass TSQLiteClassManager::TClassMethods::GetConnectInfoClass() const {
  return TConnectInfoClass::Of<TSlConnectInfo>();
}

TDBACoreIdentManagerClass TSQLiteClassManager::TClassMethods::GetIdentManagerClass() const {
  return TDBACoreIdentManagerClass::Of<TSlIdentManager>();
}

TDatabaseAliasBuilderClass TSQLiteClassManager::TClassMethods::GetDatabaseAliasBuilderClass() const {
  return TDatabaseAliasBuilderClass::Of<TFileDatabaseAliasBuilder>();
}

// Unlike its neighbours this returns the address of a Qt meta-object. It has static storage, so
// the caller gets a pointer that stays valid and must not be deleted.
TConnectionOptionsClass TSQLiteClassManager::TClassMethods::GetConnectionOptionsClass() const {
  return &TSlConnectionOptions::staticMetaObject;
}

TDBACoreQueryManagerClass TSQLiteClassManager::TClassMethods::GetQueryManagerClass() const {
  return TSQLiteQueryManager::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetServerClass() const {
  return TSlServer::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetDatabaseClass() const {
  return TSlDatabase::ClassRef();
}

// A namespace class is supplied even though SupportsSchemas answers false, so having this class
// must not be read as schema support.
TVGObjectClass TSQLiteClassManager::TClassMethods::GetNameSpaceClass() const {
  return TSlNameSpace::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetTableClass() const {
  return TSlTable::ClassRef();
}

// The owner class is not looked at: whichever owner is passed, the field class is TSlField.
// GetKeeperClass depends on this, since it recognises fields by their descent from TSlField.
TVGObjectClass TSQLiteClassManager::TClassMethods::GetFieldClass(TVGObjectClass) const {
  return TSlField::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetIndexClass() const {
  return TSlIndex::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetIndexPartClass() const {
  return TSlIndexPart::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetTriggerClass(TVGObjectClass) const {
  return TSlTrigger::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetForeignKeyClass() const {
  return TSlForeignKey::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetForeignKeyPartClass() const {
  return TSlForeignKeyPart::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetCheckClass(TVGObjectClass) const {
  return TSlCheck::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetViewClass() const {
  return TSlView::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetUserClass(TVGObjectClass) const {
  return TSlUser::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetFieldsClass() const {
  return TSlFields::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetIndexPartsClass() const {
  return TSlIndexParts::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetTriggersClass() const {
  return TSlTriggers::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetForeignKeysClass() const {
  return TSlForeignKeys::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetChecksClass() const {
  return TSlChecks::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetForeignKeyPartsClass() const {
  return TSlForeignKeyParts::ClassRef();
}

TVGObjectClass TSQLiteClassManager::TClassMethods::GetUsersClass(TMetaObject*) const {
  return TSlUsers::ClassRef();
}

TCustomObjectPropertiesClass TSQLiteClassManager::TClassMethods::GetDataTypeClass(TVGObjectClass) const {
  return TSlDataType::ClassRef();
}

// The text carries its own CR LF line ends and shows both comment styles. Adjacent literals join
// into one string, so a break between source lines adds nothing to it.
void TSQLiteClassManager::TClassMethods::GetSampleSQL(QString& text) const {
  text = QStringLiteral(
      "-- SQLite Sample\r\nCREATE TABLE sample (\r\n  int_field  INTEGER,\r\n  char_field "
      "CHAR(25)\r\n);\r\n\r\n"
      "/* comments */\r\nCREATE UNIQUE INDEX idx_sample\r\n  ON sample (char_field)\r\n  ON CONFLICT "
      "ROLLBACK");
}

// Appends in the order database, table, view, and only what the list lacks. Entries already there
// keep their place, and a second call on the same list changes nothing: IndexOf then finds all
// three.
void TSQLiteClassManager::TClassMethods::GetDatabaseObjectClasses(TVGClassList& classes) const {
  for (const TVGObjectClass cls : {TSlDatabase::ClassRef(), TSlTable::ClassRef(), TSlView::ClassRef()})
    if (classes.IndexOf(cls) < 0) classes.Add(cls);
}

// Picks the keeper by the object's runtime class. InheritsFrom also accepts descendants of
// TSlField, so a class derived from it gets the SQLite keeper as well.
TVGObjectKeeperClass TSQLiteClassManager::TClassMethods::GetKeeperClass(TObject* object) const {
  if (object && object->InheritsFrom(TSlField::StaticClass()))
    return TVGObjectKeeperClass::Of<TSlFieldKeeper>();
  // Null lands here too, because the test above checks the pointer before calling InheritsFrom;
  // the base class decides for it and for all other objects.
  return TDBACoreClassManager::TClassMethods::GetKeeperClass(object);
}

// One comma-separated string without spaces. The literals are joined as they stand, so each line
// but the last must end in a comma; without it two words would fuse, as in BINARY,BYCASCADE. The
// words from COLUMN onwards are out of alphabetical order, so a reader of the list must not search
// it as if it were sorted.
void TSQLiteClassManager::TClassMethods::GetReservedWords(QString& text) const {
  text = QStringLiteral(
      "_ROWID_,ABORT,ACTION,AFTER,ALL,ALTER,AND,AS,ASC,ATTACH,AUTOINCREMENT,BEFORE,BEGIN,BETWEEN,BINARY,BY,"
      "CASCADE,CASE,CAST,CHECK,COLLATE,COMMIT,CONFLICT,CONSTRAINT,CREATE,CROSS,CURRENT_DATE,CURRENT_TIME,"
      "CURRENT_TIMESTAMP,DATABASE,DEFAULT,DEFERRABLE,DEFERRED,DELETE,DESC,DETACH,DISTINCT,DROP,EACH,ELSE,END,"
      "ESCAPE,EXCEPT,EXCLUSIVE,EXPLAIN,FAIL,FOR,FOREIGN,FROM,FULL,GROUP,HAVING,IGNORE,IMMEDIATE,IN,INDEX,"
      "INITIALLY,INNER,INSERT,INSTEAD,INTERSECT,INTO,IS,ISNULL,JOIN,KEY,LEFT,LIKE,LIMIT,MAIN,MATCH,NATURAL,"
      "NO,"
      "NOT,NOCASE,NOTHING,NOTNULL,NULL,OF,OFFSET,OID,ON,OR,ORDER,OUTER,PRAGMA,PRIMARY,RAISE,REFERENCES,REINDEX,"
      "RENAME,"
      "REPLACE,RESTRICT,RETURNING,RIGHT,ROLLBACK,ROW,ROWID,SELECT,SET,SQLITE_MASTER,SQLITE_SEQUENCE,SQLITE_TEMP_MASTER,"
      "STATEMENT,TABLE,TEMP,TEMPORARY,THEN,TO,TRANSACTION,TRIGGER,UNINDEXED,UNION,UNIQUE,UPDATE,USING,VACUUM,"
      "VALUES,VIEW,WHEN,WHERE,WITHOUT,COLUMN,IF,EXISTS,ADD,OLD,NEW,VIRTUAL");
}

// Same format as the reserved words: commas, no spaces, and a comma at each literal's end except
// the last. The names are not sorted, as BIGINT after INTEGER shows.
void TSQLiteClassManager::TClassMethods::GetDataTypeNames(QString& text) const {
  text = QStringLiteral(
      "BLOB,BOOLEAN,CHAR,CLOB,DATE,DATETIME,FLOAT,INT,INTEGER,BIGINT,NUMERIC,NVARCHAR,REAL,SMALLINT,TEXT,"
      "TIME,"
      "TIMESTAMP,VARCHAR,XML,GUID");
}

void TSQLiteClassManager::TClassMethods::GetFunctionNames(QString& text) const {
  text = QStringLiteral(
      "abs,changes,coalesce,glob,ifnull,instr,hex,last_insert_rowid,length,likelihood,load_extension,lower,"
      "ltrim,max,min,nullif,printf,quote,random,randomblob,round,rtrim,soundex,sqlite_compileoption_get,"
      "sqlite_compileoption_used,sqlite_source_id,sqlite_version,substr,total_changes,trim,typeof,unlikely,"
      "unicode,upper,zeroblob,julianday,strftime,avg,count,group_concat,sum,total,application_id,auto_vacuum,"
      "automatic_index,busy_timeout,cache_size,cache_spill,case_sensitive_like,checkpoint_fullfsync,"
      "collation_list,compile_options,count_changes,database_list,default_cache_size,defer_foreign_keys,"
      "default_synchronous,empty_result_callbacks,encoding,foreign_key_check,foreign_key_list,foreign_keys,"
      "freelist_count,full_column_names,fullfsync,ignore_check_constraints,incremental_vacuum,index_info,"
      "index_list,integrity_check,journal_mode,journal_size_limit,legacy_file_format,locking_mode,"
      "max_page_count,mmap_size,page_count,page_size,parser_trace,query_only,quick_check,read_uncommitted,"
      "recursive_triggers,reverse_unordered_selects,schema_version,secure_delete,short_column_names,"
      "shrink_memory,soft_heap_limit,stats,synchronous,table_info,temp_store,temp_store_directory,"
      "user_version,vdbe_addoptrace,vdbe_debug,vdbe_listing,vdbe_trace,wal_autocheckpoint,wal_checkpoint,"
      "writable_schema");
}

// The connection is ignored. TDBASQLiteStatementParser_New::GetSplitterClass names the same class,
// so change both together, or scripts would be split differently depending on which route asks.
TStatementParserClass TSQLiteClassManager::TClassMethods::GetStatementParserClass(TEngConnection*) const {
  return TStatementParserClass::Of<TSQLiteStatementParser>();
}

TDataContainerImpClass TSQLiteClassManager::TClassMethods::GetDataContainerImpClass(TMetaObject*) const {
  return TDataContainerImpClass::Of<TSQLiteDataContainerImp>();
}

// Neither the connection nor the flag influences the choice; every extraction uses the one SQLite
// class.
TExtractImpClass TSQLiteClassManager::TClassMethods::GetExtractImpClass(TEngConnection*, bool) const {
  return TExtractImpClass::Of<TSlExtractImp>();
}

// ---------------------------------------------------------------------------------------------------
// Small classes

void TSlDictionary::GetHostTerm(QString& text) const {
  // GetServerTerm forwards to this method, so a new wording or key here changes the host term and
  // the server term at once. The plural has its own key in GetServersTerm.
  LocalizeMetaText(QStringLiteral("langDatabaseGroup"), QStringLiteral("Database group"), text);
}

void TSlDictionary::GetServersTerm(QString& text) const {
  LocalizeMetaText(QStringLiteral("langDatabaseGroups"), QStringLiteral("Database groups"), text);
}

// The inherited set is filled first and the two quotes are added to it, so nothing the base class
// supplies is lost. TSQLiteGrammar::SetupTokenizer registers the same two characters for its
// tokenizer; keep both places in step.
void TSlIdentManager::GetQuoteChars(TCharSet& chars) const {
  TDBACoreIdentManager::GetQuoteChars(chars);
  chars.Add(QLatin1Char('"'));
  chars.Add(QLatin1Char('\''));
}

// The base class copies the common settings first. When the source is some other kind of object,
// the cast gives null and AllowForeignKeys keeps its present value instead of falling back to the
// default.
void TSlConnectItem::Assign(const TPersistent* source) {
  TConnectItem::Assign(source);
  if (const auto* other = dynamic_cast<const TSlConnectItem*>(source))
    AllowForeignKeys = other->AllowForeignKeys;
}

// Sets the same value as the field's initialiser in the class. The two must agree, or a reset item
// would differ from a newly constructed one.
void TSlConnectItem::Reset(int a, int b) {
  TConnectItem::Reset(a, b);
  AllowForeignKeys = true;
}

// Ties the profile list to TSlConnectItem, the item type that carries AllowForeignKeys through
// Assign and Reset.
TConnectItemClass TSlConnectInfo::GetItemClass() const {
  return TConnectItemClass::Of<TSlConnectItem>();
}

// The formatter engine answers the same grammar, so a rule changed there affects both formatting
// and the classification of script statements.
TGrammarClass TDBASQLiteStatementParser_New::GetGrammarClass() const {
  return TGrammarClass::Of<TSQLiteGrammar>();
}

// Splitting and grammar are separate choices: this class cuts the script into statements, and the
// grammar above describes what a statement may contain.
TStatementParserClass TDBASQLiteStatementParser_New::GetSplitterClass() const {
  return TStatementParserClass::Of<TSQLiteStatementParser>();
}
