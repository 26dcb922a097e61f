/*
 * Keeps the metadata objects of a generic ODBC database: schemas, tables, columns, keys, indexes
 * and routines are filled from catalog rows, with the differences between servers handled by
 * asking the connection which server it talks to. The ExecuteRefresh overrides decide whether a
 * level is loaded in bulk or table by table, and TADOMetadataLoader::Load arms the connection with
 * the request text before the rows are read. Each table holds its primary key columns in a list of
 * its own. Columns look up their key flag there, and indexes that repeat the key are removed by
 * comparing with it, so the key list and the index parts have to be loaded before that comparison.
 */
#include "DBAADOObjects.h"

#include "DBAADOClassManager.h"
#include "DBAADOEngine.h"
#include "DBACoreClassManager.h"
#include "DBACoreIdentManager.h"
#include "DBACoreQueryManager.h"
#include "DBACorvaneConnection.h"
#include "Host.h"
#include "PgSQLTextUtils.h"
#include "StringProcs.h"
#include "uLocalizer.h"

#include <QRegularExpression>

#include <functional>

TCorvaneConnection* ADOConnectionOf(TMetaObject* object) {
  return CorvaneConnectionOf(object);
}

namespace {

// The level's name column: the columns by level, 1 first; empty beyond them.
void LevelColumn(std::initializer_list<const char*> columns, int level, QString& name) {
  // Cleared first, so a level outside the list leaves an empty name and not the caller's old text.
  // With three columns, level 3 reads the element at offset 2, and levels 0 and 4 give the empty
  // name.
  name.clear();
  if (level < 1 || level > int(columns.size())) return;
  name = QString::fromLatin1(*(columns.begin() + (level - 1)));
}

// The servers whose primary and foreign keys ExecuteLevelRefresh loads table by table. A null
// connection counts as none of them, so its keys take the bulk path.
bool IsKeyServer(TCorvaneConnection* connection) {
  return connection && (connection->IsMySQL() || connection->IsPostgreSQL() || connection->IsSQLite());
}

// The class is checked before the static cast, so null and objects of other classes, such as a
// view, come back as null. Callers use that to tell a table's child list from a view's.
TADOTable* AsADOTable(TVGObject* object) {
  return object && object->InheritsFrom(TADOTable::StaticClass()) ? static_cast<TADOTable*>(object) : nullptr;
}

// Items that are not generic tables are skipped, so a list of views, or a null list, gives an
// empty vector and the table-by-table steps have nothing to do.
std::vector<TADOTable*> TablesOf(TMetaObjectList* list) {
  std::vector<TADOTable*> tables;
  if (!list) return tables;
  for (int i = 0; i < list->GetCount(); ++i)
    if (TADOTable* table = AsADOTable(list->GetMetaItem(i))) tables.push_back(table);
  return tables;
}

// The list of the class at the level below the namespaces (tables or views) of each namespace.
std::vector<TMetaObjectList*> ListsBelow(TMetaObjectList* nameSpaces, TVGObjectClass containerClass) {
  // One list per namespace that has one for the class; namespaces without it leave no null entry,
  // so the caller can use each element unchecked.
  std::vector<TMetaObjectList*> lists;
  for (int i = 0; i < nameSpaces->GetCount(); ++i) {
    TMetaObject* nameSpace = nameSpaces->GetMetaItem(i);
    if (!nameSpace || !containerClass) continue;
    if (TMetaObjectList* list = nameSpace->FindChildMetaList(containerClass)) lists.push_back(list);
  }
  return lists;
}

// The rules of a load over the tables of one level or of all schemas (see DBAADOObjects.h): which
// classes go table by table, what follows a bulk load. base runs the bulk load; containers are the
// tables or views whose children the level holds, tables the level's tables.
void ExecuteLevelRefresh(TMetaObjectList* self, TQueryInfoList* list, int flags,
                         const std::function<void()>& base, const std::vector<TMetaObjectList*>& containers) {
  // The class of the deepest level decides the route, because the levels above it are only the
  // path to what is being loaded.
  const TVGObjectClass cls = list->GetLastItemClass();
  TCorvaneConnection* connection = ADOConnectionOf(self->GetDatabase());
  // Taken as a copy, so the nested refreshes below all work with the filter this load started
  // with.
  const TMetadataFilter filter = list->Filter;
  // Collected before base runs and used again after it. This relies on the load of the children
  // leaving the table objects themselves in place.
  std::vector<TADOTable*> tables;
  for (TMetaObjectList* container : containers) {
    std::vector<TADOTable*> some = TablesOf(container);
    tables.insert(tables.end(), some.begin(), some.end());
  }
  if (cls.InheritsFrom(TMetaIndex::StaticClass())) {
    // The index call needs a table: never in bulk.
    for (TADOTable* table : tables)
      if (table->SupportsIndexes() && table->GetIndexes()) table->GetIndexes()->Refresh(rfList | rfChildren, filter);
    // Returns without calling base: the nested refreshes have done the whole load, and the index
    // parts and the removal of redundant indexes follow in TADOIndexes::ExecuteRefresh.
    return;
  }
  // MySQL, PostgreSQL and SQLite get one request per table. On other servers the condition fails
  // and foreign keys fall through to the bulk load by base.
  if (cls.InheritsFrom(TMetaForeignKey::StaticClass()) && IsKeyServer(connection)) {
    for (TADOTable* table : tables)
      if (table->SupportsForeignKeys() && table->GetForeignKeys())
        table->GetForeignKeys()->Refresh(rfList | rfChildren, filter);
    return;
  }
  // The same split as for foreign keys, but without a support test: the key list is set up in each
  // table's constructor, so it can be used directly.
  if (cls.InheritsFrom(TADOPrimaryKey::StaticClass()) && IsKeyServer(connection)) {
    for (TADOTable* table : tables) table->GetPrimaryKeys()->Refresh(rfList | rfChildren, filter);
    return;
  }
  base();
  if (cls.InheritsFrom(TMetaField::StaticClass())) {
    // Some drivers answer the unrestricted columns call with nothing: then table by table.
    if (connection && !connection->IsPostgreSQL() && !containers.empty() && containers.front()->GetCount() > 0) {
      // The first item of the first container serves as the probe. If it has no columns after the
      // bulk load, the items of all containers are loaded one at a time; if it has at least one,
      // the bulk result is kept. The cast is to the field container class and not to a table, so
      // that views can take part too.
      auto* first = dynamic_cast<TMetaFieldContainer*>(containers.front()->GetMetaItem(0));
      if (first && first->GetFields() && first->GetFields()->GetCount() == 0)
        for (TMetaObjectList* container : containers)
          for (int i = 0; i < container->GetCount(); ++i)
            if (auto* each = dynamic_cast<TMetaFieldContainer*>(container->GetMetaItem(i)))
              if (each->GetFields()) each->GetFields()->Refresh(flags, filter);
    }
    // The key lists follow the columns because TADOField::IsPrimaryKey looks a column up in its
    // table's list. Without this step, freshly loaded columns would be judged by whatever the list
    // held before.
    for (TADOTable* table : tables) table->GetPrimaryKeys()->Refresh(rfList, filter);
  }
  // Redundant indexes are recognised by their column names, which are known only once the parts
  // are there. That is why this waits for the load of the parts and does not follow the load of
  // the indexes.
  if (cls == TADOIndexPart::ClassRef())
    for (TADOTable* table : tables) table->DropRedundantIndexes();
}

// Whether the load's first level is one index (a single index refreshed, not a table's list).
bool FromSingleIndex(TQueryInfoList* list) {
  // Looks at level 0, where the load starts. Callers then leave redundant indexes alone, since
  // removing them could delete the very index that is being refreshed.
  return list->Count() > 0 && list->GetInfo(0).Container &&
         list->GetInfo(0).Container->InheritsFrom(TMetaIndex::StaticClass());
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Provider properties

TVGObjectClass TADOProviderProperty::TClassMethods::GetOwnerClass() const {
  return TADOProviderProperties::ClassRef();
}

void TADOProviderProperty::GetDefinition(QString& text) {
  // Both values go in with one arg call, which replaces the markers in a single pass. A property
  // name that itself contains "%2" therefore stays as it is.
  text = QStringLiteral("%1: %2").arg(GetName(), Value);
}

TVGDisplayPropertiesClass TADOProviderProperty::TClassMethods::GetDisplayPropertiesClass() const {
  return TADOProviderPropertyDisplayProperties::ClassRef();
}

void TADOProviderProperty::GetInfoText(QString& text) {
  text.clear();
  AppendInfoLine(text, LocalizeText(QStringLiteral("langName"), QStringLiteral("Name")), GetName());
  AppendInfoLine(text, LocalizeText(QStringLiteral("langValue"), QStringLiteral("Value")), Value);
}

TVGDisplayPropertiesClass TADOProviderProperties::TClassMethods::GetDisplayPropertiesClass() const {
  return TADOProviderPropertiesDisplayProperties::ClassRef();
}

QString TADOProviderPropertyDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Provider property");
}

QString TADOProviderPropertyDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langProviderProperty"), QStringLiteral("Provider property"));
}

int TADOProviderPropertyDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  static const int images[] = {272, 523, 524, 525};
  // Kinds 0 to 3 index the table, so kind 2 gives 524; any other kind is left to the base class,
  // which also keeps the array access within bounds.
  if (kind >= 0 && kind < 4) return images[kind];
  return TMetaObjectDisplayProperties::TClassMethods::GetImageIndex(kind);
}

QString TADOProviderPropertiesDisplayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Provider properties");
}

QString TADOProviderPropertiesDisplayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langProviderProperties"), QStringLiteral("Provider properties"));
}

int TADOProviderPropertiesDisplayProperties::TClassMethods::GetImageIndex(int kind) const {
  if (kind == ikObject) return 273;
  // Asks the item's class for its object image, so the list and its items cannot drift apart when
  // the item's images change.
  if (kind == ikListItem) return TADOProviderPropertyDisplayProperties::ClassRef()->GetImageIndex(ikObject);
  return TMetaObjectListDisplayProperties::TClassMethods::GetImageIndex(kind);
}

TADOProviderProperties::TADOProviderProperties(TVGObject* parent) : TSimpleMetaObjectList(parent) {
  SetOptionBit1(false);
}

// ---------------------------------------------------------------------------------------------------
// TADODatabase

TADODatabase::TADODatabase(TVGObject* parent) : TMetaDatabase(parent) {
  LoaderFlag = true;
  // Fills FProviderProperties, which AfterConnect later uses without a null test.
  SetupChildList(true, FProviderProperties, -1, false, TADOProviderProperties::ClassRef(),
                 TADOProviderProperty::ClassRef());
}

TADODatabase::~TADODatabase() {
  // The list is taken out of the parent's child lists before the member that holds it goes away,
  // so the base destructor does not meet a pointer to a destroyed list. The second test covers a
  // list that was never registered or is already removed.
  if (FProviderProperties && HasChildList(FProviderProperties.get())) RemoveChildList(FProviderProperties.get());
}

// Null when there is no host or when its connection is of another kind. A result that is not null
// may still be disconnected, so callers that depend on the server's kind also test GetConnected.
TCorvaneConnection* TADODatabase::GetCorvaneConnection() {
  THost* host = GetHost();
  return host ? dynamic_cast<TCorvaneConnection*>(host->GetConnection()) : nullptr;
}

// With AutoQuotes off, the configured character is returned as it stands, even a null one.
// Otherwise the connected server decides, and the double quote serves for other servers and while
// disconnected. GetEffectiveCloseQuote must follow the same branches, or names would open with one
// style and close with another.
QChar TADODatabase::GetEffectiveOpenQuote() {
  if (!AutoQuotes) return OpenQuote;
  TCorvaneConnection* connection = GetCorvaneConnection();
  if (connection && connection->GetConnected()) {
    if (connection->IsMSJet() || connection->IsMSSQL()) return u'[';
    if (connection->IsMySQL()) return u'`';
  }
  return u'"';
}

QChar TADODatabase::GetEffectiveCloseQuote() {
  if (!AutoQuotes) return CloseQuote;
  TCorvaneConnection* connection = GetCorvaneConnection();
  if (connection && connection->GetConnected()) {
    if (connection->IsMSJet() || connection->IsMSSQL()) return u']';
    if (connection->IsMySQL()) return u'`';
  }
  return u'"';
}

// The characters depend on the server, so this has to run once the connection is open;
// AfterConnect does that. Nothing happens when the identifier manager is of another class.
void TADODatabase::ApplyQuotes() {
  if (auto* ident = dynamic_cast<TADOIdentManager*>(GetIdentManager()))
    ident->SetQuoteChars(GetEffectiveOpenQuote(), GetEffectiveCloseQuote());
}

// The decision does not look for special characters: with AutoQuotes on, every name that is not
// empty is quoted. With it off, both configured characters must be set, since one alone could not
// enclose a name.
bool TADODatabase::NeedsQuoting(const QString& name) {
  if (name.isEmpty()) return false;
  // The names come raw from the driver's catalog: one that starts and ends with the quote
  // character is a name of its own ("T" with its quotes), not T already quoted.
  return AutoQuotes || (!OpenQuote.isNull() && !CloseQuote.isNull());
}

// The server-specific terminators begin with a line break because these separators stand on a line
// of their own. The kind of server is asked only while connected; until then, and for other
// servers, the base class answers.
void TADODatabase::GetStatementTerminator(QString& text) {
  TCorvaneConnection* connection = GetCorvaneConnection();
  if (connection && connection->GetConnected()) {
    if (connection->IsMaxDB()) {
      text = QStringLiteral("\r\n//");
      return;
    }
    if (connection->IsMSSQL() || connection->IsMSJet()) {
      text = QStringLiteral("\r\nGO");
      return;
    }
    if (connection->IsDB2()) {
      text = QStringLiteral("\r\n@");
      return;
    }
  }
  TMetaDatabase::GetStatementTerminator(text);
}

void TADODatabase::GetDefinition(QString& text) {
  QString terminator;
  GetStatementTerminator(terminator);
  text = QStringLiteral("CREATE DATABASE ") + QuoteIdentifier(GetName()) + terminator;
}

// The object already carries its new name, so the left side is built from the original name and
// the right side from the current one. With keyword TABLE, schema s, original a, new name b and
// double quotes, the text is ALTER TABLE "s"."a", then RENAME TO "b"; on the next line. The new
// name has no schema prefix, and a null object gives an empty text.
void TADODatabase::BuildRenameStatement(TMetaObject* object, QString& text) {
  text.clear();
  if (!object) return;
  QString keyword, original, schema;
  object->GetTypeKeyword(4, keyword);
  object->GetOriginalName(original);
  object->GetSchemaName(schema);
  const QString qualified = schema.isEmpty() ? QuoteIdentifier(original)
                                             : QuoteIdentifier(schema) + u'.' + QuoteIdentifier(original);
  text = QStringLiteral("ALTER %1 %2\r\n  RENAME TO %3;").arg(keyword, qualified, QuoteIdentifier(object->GetName()));
}

bool TADODatabase::HasNameSpaces() {
  TCorvaneConnection* connection = GetCorvaneConnection();
  if (!connection || !connection->GetConnected()) return false;
  bool ok = false;
  // The property arrives as a variant and is read as a number. A missing or non-numeric value
  // fails the conversion and counts as no schemas, as does 0. TADOForeignKey::LoadFromQuery relies
  // on the answer when it decides whether to prefix the referenced table.
  const qint64 usage = connection->GetProviderProperty(QStringLiteral("Schema Usage")).toLongLong(&ok);
  return ok && usage != 0;
}

bool TADODatabase::LowerCaseNewNames() {
  TCorvaneConnection* connection = GetCorvaneConnection();
  return connection && connection->GetConnected() && connection->GetDBMSKind() == 1;
}

bool TADODatabase::UpperCaseNewNames() {
  TCorvaneConnection* connection = GetCorvaneConnection();
  return connection && connection->GetConnected() && connection->GetDBMSKind() == 3;
}

// Appends in the driver's order and does not clear the list first. Without a connection or a type
// list, the strings stay as they were.
void TADODatabase::GetDataTypeNames(TWideStrings* strings) {
  TCorvaneConnection* connection = GetCorvaneConnection();
  TADOInternalDataTypes* types = connection ? connection->GetProviderTypes() : nullptr;
  if (!types) return;
  for (int i = 0; i < types->Count(); ++i) strings->Add(types->Items(i)->GetDisplayName());
}

QString TADODatabase::GetFullName(int mode, bool includeParents) {
  const QString name = TMetaDatabase::GetFullName(mode, includeParents);
  // An unnamed database object falls back to the name the connection reports; with no connection
  // the result is empty.
  if (!name.isEmpty()) return name;
  TCorvaneConnection* connection = GetCorvaneConnection();
  return connection ? connection->GetDatabaseName() : QString();
}

void TADODatabase::RefreshChildren(int flags, TVGObjectClass itemClass, TVGObjectClass secondItemClass,
                                   const TMetadataFilter& filter) {
  TMetaDatabase::RefreshChildren(flags, itemClass, secondItemClass, filter);
  // Indexes are loaded without their columns, so a second pass loads the parts. Its class is the
  // one that makes ExecuteLevelRefresh remove the redundant indexes, and it must come second
  // because parts need an index to belong to.
  if (itemClass == TADOIndex::ClassRef())
    TMetaDatabase::RefreshChildren(flags | rfChildren, TADOIndexPart::ClassRef(), secondItemClass, filter);
}

void TADODatabase::AfterConnect() {
  if (TCorvaneConnection* connection = GetCorvaneConnection()) {
    const QString name = connection->GetDatabaseName();
    // An empty name from the driver does not erase the present one, and an equal name is not set
    // again.
    if (!name.isEmpty() && name != GetName()) SetObjectName(name);
    // Done before the base class's AfterConnect, so that statements built from there on already
    // use the quotes of the connected server.
    ApplyQuotes();
    WithinUpdateOf(*FProviderProperties, [&] {
      // Emptied on each connect; otherwise a reconnect would append a second set of properties to
      // the first.
      FProviderProperties->Clear();
      for (const TNamedProperty& property : connection->GetProviderProperties()) {
        // Entries with this prefix, in any letter case, are not shown in the list.
        if (property.Name.startsWith(QStringLiteral("VG_DSN_"), Qt::CaseInsensitive)) continue;
        auto* item = static_cast<TADOProviderProperty*>(FProviderProperties->AddNew());
        item->SetObjectName(property.Name);
        item->Value = property.Value.toString();
        // AddNew is also the way a user's new object would come about, so each item is marked as
        // existing once its values are set.
        item->SetNew(false);
      }
    });
  }
  TMetaDatabase::AfterConnect();
}

// ---------------------------------------------------------------------------------------------------
// Schemas and tables

void TADONameSpace::TClassMethods::GetNameParamName(TMetaObject* owner, int level, QString& name) const {
  // The owner may be null; then no server is known and the common column name SCHEMA_NAME is used.
  // Of the servers, DB2 alone is given TABLE_SCHEMA here.
  TCorvaneConnection* connection = owner ? ADOConnectionOf(owner) : nullptr;
  if (connection && connection->IsDB2())
    LevelColumn({"TABLE_SCHEMA"}, level, name);
  else
    LevelColumn({"SCHEMA_NAME"}, level, name);
}

void TADONameSpace::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return;
  classes.Add(manager->ClassMethods()->GetTableClass());
  classes.Add(manager->ClassMethods()->GetViewClass());
}

TADONameSpace::TADONameSpace(TVGObject* parent) : TMetaNameSpace(parent) {
  // The base made the lists before this class could say it has views.
  CreateChildLists();
}

void TADONameSpace::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaNameSpace::LoadFromQuery(query, flags);
  // Set after the base load, so this test has the last word: INFORMATION_SCHEMA in any letter case
  // is a system schema and other names are not.
  SetSystem(GetName().compare(QStringLiteral("INFORMATION_SCHEMA"), Qt::CaseInsensitive) == 0);
}

void TADONamespaces::ExecuteRefresh(TQueryInfoList* list, int flags) {
  // With a single level, the namespaces themselves are being loaded, so no containers are passed
  // and the table steps have nothing to work on. With more levels, the refreshed class tells
  // whether the lists below are those of tables or of views.
  ExecuteLevelRefresh(
      this, list, flags, [&] { TMetaNameSpaces::ExecuteRefresh(list, flags); },
      list->Count() > 1 ? ListsBelow(this, list->RefreshedClass) : std::vector<TMetaObjectList*>());
}

void TADOTables::ExecuteRefresh(TQueryInfoList* list, int flags) {
  // This list is the one container, and only when something below the tables is loaded. A load of
  // the tables themselves has one level and comes down to the bulk call.
  ExecuteLevelRefresh(
      this, list, flags, [&] { TMetaTables::ExecuteRefresh(list, flags); },
      list->Count() > 1 ? std::vector<TMetaObjectList*>{this} : std::vector<TMetaObjectList*>());
}

void TADOPrimaryKey::TClassMethods::GetNameParamName(TMetaObject*, int level, QString& name) const {
  // Level 1 is the object itself and each further level the one enclosing it, so level 2 gives
  // TABLE_NAME and level 4 TABLE_CATALOG. The other GetNameParamName overrides follow the same
  // order, and swapping two entries would match rows to the wrong parent.
  LevelColumn({"COLUMN_NAME", "TABLE_NAME", "TABLE_SCHEMA", "TABLE_CATALOG"}, level, name);
}

TVGObjectClass TADOPrimaryKey::TClassMethods::GetOwnerClass() const {
  return TADOPrimaryKeys::ClassRef();
}

TVGDisplayPropertiesClass TADOPrimaryKey::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaFieldDisplayProperties::ClassRef();
}

TVGDisplayPropertiesClass TADOPrimaryKeys::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaFieldsDisplayProperties::ClassRef();
}

void TADOTable::TClassMethods::GetNameParamName(TMetaObject*, int level, QString& name) const {
  LevelColumn({"TABLE_NAME", "TABLE_SCHEMA", "TABLE_CATALOG"}, level, name);
}

TADOTable::TADOTable(TVGObject* parent) : TMetaTable(parent) {
  SetupChildList(true, FPrimaryKeys, -1, false, TADOPrimaryKeys::ClassRef(), TADOPrimaryKey::ClassRef());
}

TADOTable::~TADOTable() {
  if (FPrimaryKeys && HasChildList(FPrimaryKeys.get())) RemoveChildList(FPrimaryKeys.get());
}

// The names keep the order of the key list. That order matters to DropRedundantIndexes, which
// compares the joined names as one text.
QStringList TADOTable::GetPrimaryKeyNames() {
  QStringList names;
  for (int i = 0; i < FPrimaryKeys->GetCount(); ++i)
    if (TMetaObject* item = FPrimaryKeys->GetMetaItem(i)) names << item->GetName();
  return names;
}

bool TADOTable::SupportsForeignKeys() {
  TCorvaneConnection* connection = ADOConnectionOf(this);
  return connection && connection->GetSupportsForeignKeys();
}

bool TADOTable::SupportsChecks() {
  TCorvaneConnection* connection = ADOConnectionOf(this);
  return connection && connection->GetSupportsChecks();
}

bool TADOTable::SupportsIndexes() {
  TCorvaneConnection* connection = ADOConnectionOf(this);
  return connection && connection->GetSupportsIndexes();
}

// The key list serves as a lookup for GetPrimaryKeyNames and TADOField::IsPrimaryKey. Its entries
// are columns the field list holds as well, so it is kept out of scripts.
bool TADOTable::IsScriptableChildList(TVGObjectList* list) {
  return list != FPrimaryKeys.get() && TMetaTable::IsScriptableChildList(list);
}

void TADOTable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTable::LoadFromQuery(query, flags);
  bool system = query->GetString(QStringLiteral("TABLE_TYPE")) == u"SYSTEM TABLE";
  TCorvaneConnection* connection = ADOConnectionOf(this);
  // On SQLite this table is recognised by name when the reported table type has not already marked
  // it as a system table.
  if (!system && connection && connection->IsSQLite())
    system = GetName().compare(QStringLiteral("sqlite_sequence"), Qt::CaseInsensitive) == 0;
  SetSystem(system);
  // The row may describe a relation that has changed since the last load, so the cached read name
  // is dropped and worked out again on next use.
  FReadTableName.clear();
}

// The name from which rows are read, counted and cleared. New tables and servers other than
// PostgreSQL get the plain name without a query. On PostgreSQL the first call runs a catalog query
// and keeps its answer until the next LoadFromQuery, so a call may reach the server.
QString TADOTable::GetReadTableName() {
  const QString name = GetSQLTableName();
  TCorvaneConnection* connection = ADOConnectionOf(this);
  if (IsNew() || !connection || !connection->IsPostgreSQL()) return name;
  if (!FReadTableName.isEmpty()) return FReadTableName;
  // The relation the name stands for, as the SELECT will name it.
  QString literal;
  // The quoted table name is placed inside a string literal, so it has to be escaped: a quote or
  // backslash in the name would otherwise end or alter the literal.
  EscapePgStringLiteral(name, literal);
  TOwned<TEngQuery> query = connection->CreateQuery();
  // The regclass cast resolves the name with the search path, just as a SELECT does, so an
  // unqualified name finds the same relation. For a name without a relation the cast raises an
  // error and does not return an empty result, and nothing is cached then.
  query->SetSQL(
      QStringLiteral("SELECT relkind FROM pg_catalog.pg_class WHERE oid = CAST(E'%1' AS pg_catalog.regclass)")
          .arg(literal));
  query->Open();
  const QString kind = query->GetEof() ? QString() : query->GetString(QStringLiteral("relkind"));
  query->Close();
  // Ordinary tables (r) and foreign tables (f) are read with ONLY, which keeps out the rows of
  // tables inheriting from them. Others take the plain name; a partitioned table (p) in particular
  // stores no rows itself, so ONLY would make it look empty.
  FReadTableName = kind == u"r" || kind == u"f" ? QStringLiteral("ONLY ") + name : name;
  return FReadTableName;
}

void TADOTable::BuildSelectSQL(const QStringList& columns, QString& sql, const QString& whereText,
                               const TOrderStrings& orderTerms) {
  sql = GetDataContainer()->GetOrderedSelect(GetReadTableName(), columns, orderTerms, whereText);
}

void TADOTable::GetSelectAllSQL(QString& text) {
  GetDataContainer()->GetSelectAll(GetReadTableName(), text);
}

void TADOTable::GetCountSQL(QString& text) {
  // Counts over the same name the SELECT uses, so the total agrees with the rows shown even when
  // other tables inherit from this one.
  text = QStringLiteral("SELECT COUNT(*) FROM %1").arg(GetReadTableName());
}

void TADOTable::GetSelectRowRangeSQL(int count, int offset, QString& text) {
  TMetaTable::GetSelectRowRangeSQL(count, offset, text);
  // The base pages "SELECT * FROM <name> ..." in key order; the name becomes the one rows are read by.
  const QString head = QStringLiteral("SELECT * FROM ");
  const QString name = GetSQLTableName();
  // The blank after the name keeps a table named ab from matching when the name is a. The
  // replacement starts at position 14, the length of the head, and covers just the name, so later
  // occurrences in the text stay. A text of another shape is left unchanged.
  if (text.startsWith(head + name + u' ') && GetReadTableName() != name)
    text.replace(head.size(), name.size(), GetReadTableName());
}

void TADOTable::GetDeleteAllSQL(bool truncate, QString& text) {
  // Uses the read name too, so that clearing is aimed at the rows this table shows and not at
  // those of tables inheriting from it.
  GetDataContainer()->GetClearStatement(GetReadTableName(), false, truncate, text);
}

void TADOTable::DropRedundantIndexes() {
  TMetaObjectList* indexes = GetIndexes();
  if (!SupportsIndexes() || !indexes) return;
  // Joined with a comma and a blank because the text is compared with the one GetColumnNamesText
  // returns; the two formats must stay alike.
  const QString key = GetPrimaryKeyNames().join(QStringLiteral(", "));
  WithinUpdateOf(*indexes, [&] {
    // Runs from the end, since deleting an item shifts the ones after it and a forward loop would
    // skip the next index.
    for (int i = indexes->GetCount() - 1; i >= 0; --i) {
      auto* index = dynamic_cast<TMetaIndex*>(indexes->GetMetaItem(i));
      if (!index) continue;
      QString columns;
      index->GetColumnNamesText(false, columns);
      // An index goes when it is marked primary or covers the key's columns in the key's order.
      // For the key "id, line", an index on "ID, Line" is removed and one on "line, id" stays. The
      // test for an empty key matters: on a table without a key, an index whose parts are not
      // loaded has an empty text too and would otherwise match.
      if (index->IsPrimary() || (!key.isEmpty() && columns.compare(key, Qt::CaseInsensitive) == 0))
        indexes->Delete(i);
    }
  });
}

void TADOView::TClassMethods::GetNameParamName(TMetaObject*, int level, QString& name) const {
  LevelColumn({"TABLE_NAME", "TABLE_SCHEMA", "TABLE_CATALOG"}, level, name);
}

void TADOView::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaView::LoadFromQuery(query, flags);
  SetSystem(query->GetString(QStringLiteral("TABLE_TYPE")) == u"SYSTEM VIEW");
}

// ---------------------------------------------------------------------------------------------------
// Columns

void TADOField::TClassMethods::GetNameParamName(TMetaObject*, int level, QString& name) const {
  LevelColumn({"COLUMN_NAME", "TABLE_NAME", "TABLE_SCHEMA", "TABLE_CATALOG"}, level, name);
}

// The type code used to look up a driver type for a dataset field. Several field types share a
// code, so the mapping cannot be reversed: ftCurrency and ftBCD both give 6. Field types not
// listed give 0, the code for unknown.
int ADOTypeOfFieldType(TFieldType type) {
  switch (type) {
    case ftString:
    case ftWideString:
      return 200;
    case ftSmallint:
      return 2;
    case ftInteger:
    case ftAutoInc:
      return 3;
    case ftWord:
      return 18;
    case ftBoolean:
      return 11;
    case ftFloat:
      return 5;
    case ftCurrency:
    case ftBCD:
      return 6;
    case ftDate:
      return 133;
    case ftTime:
      return 134;
    case ftDateTime:
      return 135;
    case ftBytes:
      return 128;
    case ftVarBytes:
      return 204;
    case ftBlob:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
      return 205;
    case ftMemo:
      return 201;
    case ftFixedChar:
      return 129;
    case ftLargeint:
      return 20;
    case ftVariant:
      return 12;
    case ftInterface:
      return 13;
    case ftIDispatch:
      return 9;
    case ftGuid:
      return 72;
    default:
      return 0;
  }
}

void TADOField::TClassMethods::GetTypeNameForDatasetField(TMetaDatabase* database, TField* field,
                                                          QString& text) const {
  // Set before the checks, so each early return leaves a usable text.
  text = QStringLiteral("<Unknown>");
  auto* generic = dynamic_cast<TADODatabase*>(database);
  TCorvaneConnection* connection = generic ? generic->GetCorvaneConnection() : nullptr;
  if (!field || !connection || !connection->GetProviderTypes()) return;
  // The lookup answers with the unknown marker and not with null when nothing fits, so its name
  // can be asked directly. A string field of size 20 looks for a type with code 200 that holds 20.
  text = connection->GetProviderTypes()
             ->FindByTypeAndSize(ADOTypeOfFieldType(field->DataType()), field->Size())
             ->GetDisplayName();
}

// A new column carries its own flag, while a loaded one is looked up by name in the table's key
// list, because LoadFromQuery clears the flag. The column of a view has no such table and is never
// a key here.
bool TADOField::IsPrimaryKey() {
  if (IsNew()) return TMetaField::IsPrimaryKey();
  TADOTable* table = AsADOTable(GetParentObject());
  return table && table->GetPrimaryKeys()->FindObject(GetName()) != nullptr;
}

bool TADOField::IsAutoIncrement() {
  TCorvaneConnection* connection = ADOConnectionOf(this);
  if (!connection || !connection->IsMSSQL()) return false;
  // Takes a key column whose flags lack bit 0x4: flags 0x10 on a key column give true, 0x14 give
  // false. The answer needs both the loaded flags and the key list.
  return IsPrimaryKey() && (ColumnFlags & 0x4) == 0;
}

bool TADOField::IsDeclaredDecimal() {
  auto* type = dynamic_cast<TADODataType*>(GetDataType());
  if (type && (type->GetADOType() == 14 || type->GetADOType() == 131)) return true;
  // The name is consulted when the code does not settle it, since a driver may report a decimal
  // column under another code. The word boundary lets "DECIMAL(10,2)" and "dec" match but not
  // "DECADE". The expression is static, so it is built once.
  static const QRegularExpression declared(QStringLiteral("^\\s*(DECIMAL|NUMERIC|DEC)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
  return declared.match(DriverTypeName).hasMatch();
}

void TADOField::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaField::LoadFromQuery(query, flags);
  // Whatever the base class read is reset; IsPrimaryKey answers from the table's key list for
  // loaded columns.
  SetPrimaryKey(false);
  const QString columnFlags = query->GetString(QStringLiteral("COLUMN_FLAGS")).trimmed();
  // Empty flags are valid and mean 0. Any other text must be a whole number, or the load stops
  // with an error naming the column, before ColumnFlags is changed.
  bool ok = columnFlags.isEmpty();
  const qint32 value = columnFlags.isEmpty() ? 0 : columnFlags.toInt(&ok);
  if (!ok)
    throw EConvertError(
        QStringLiteral("The column flags \"%1\" of the column %2 are not a number").arg(columnFlags, GetName()));
  ColumnFlags = value;
  DriverTypeName = query->GetString(QStringLiteral("TYPE_NAME"));
  SetNotNull(!query->GetBoolean(QStringLiteral("IS_NULLABLE")));
}

void TADOTableFields::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TMetaFields::ExecuteRefresh(list, flags);
  // Reloads the keys after the columns, since the key flags of the new columns come from that
  // list. The fields of a view have no table as owner and skip this.
  if (TADOTable* table = AsADOTable(GetOwnerObject())) table->GetPrimaryKeys()->RefreshAll();
}

// ---------------------------------------------------------------------------------------------------
// Indexes

void TADOIndexPart::TClassMethods::GetNameParamName(TMetaObject*, int level, QString& name) const {
  LevelColumn({"COLUMN_NAME", "INDEX_NAME", "TABLE_NAME", "TABLE_SCHEMA"}, level, name);
}

void TADOIndexPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaIndexPart::LoadFromQuery(query, flags);
  // Only 2 means descending. The default of 1 makes an index part without a usable value
  // ascending.
  SetSortOrder(query->GetIntegerDef(QStringLiteral("COLLATION"), 1) == 2 ? soDescending : soAscending);
}

void TADOIndex::TClassMethods::GetNameParamName(TMetaObject*, int level, QString& name) const {
  LevelColumn({"INDEX_NAME", "TABLE_NAME", "TABLE_SCHEMA"}, level, name);
}

bool TADOIndex::ReadIsPrimaryFromQuery(TEngQuery* query) {
  TCorvaneConnection* connection = ADOConnectionOf(this);
  // MySQL gives the index of the primary key the fixed name PRIMARY, so the name decides there.
  // For other servers the row's own column is read, and a missing value counts as not primary.
  // DropRedundantIndexes relies on this answer.
  if (connection && connection->IsMySQL())
    return GetName().compare(QStringLiteral("PRIMARY"), Qt::CaseInsensitive) == 0;
  return query->GetBooleanDef(QStringLiteral("PRIMARY_KEY"), false);
}

bool TADOIndex::ReadIsUniqueFromQuery(TEngQuery* query) {
  return query->GetBooleanDef(QStringLiteral("UNIQUE"), false);
}

void TADOIndexes::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TMetaIndexes::ExecuteRefresh(list, flags);
  const TVGObjectClass cls = list->GetLastItemClass();
  if (cls == TADOIndex::ClassRef()) {
    // The list load brings the indexes without columns, so their parts are fetched right after it
    // with the same filter.
    RefreshItemsChildren(rfRows | rfChildren, TADOIndexPart::ClassRef(), {}, list->Filter);
  } else if (cls == TADOIndexPart::ClassRef() && !FromSingleIndex(list)) {
    if (TADOTable* table = AsADOTable(GetOwnerObject())) table->DropRedundantIndexes();
  }
}

void TADOIndexParts::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TMetaIndexParts::ExecuteRefresh(list, flags);
  TMetaObject* index = GetOwnerObject();
  TADOTable* table = index ? AsADOTable(index->GetParentObject()) : nullptr;
  // The owner here is the index, and the table is one step further up. Redundant indexes are
  // removed only when the load did not start from a single index.
  if (table && !FromSingleIndex(list)) table->DropRedundantIndexes();
}

// ---------------------------------------------------------------------------------------------------
// Foreign keys and checks

void TADOForeignKeyPart::TClassMethods::GetNameParamName(TMetaObject*, int level, QString& name) const {
  LevelColumn({"FK_COLUMN_NAME", "FK_NAME", "FK_TABLE_NAME", "FK_TABLE_SCHEMA"}, level, name);
}

void TADOForeignKeyPart::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKeyPart::LoadFromQuery(query, flags);
  SetReferencedFieldName(query->GetString(QStringLiteral("PK_COLUMN_NAME")));
}

void TADOForeignKey::TClassMethods::GetNameParamName(TMetaObject*, int level, QString& name) const {
  LevelColumn({"FK_NAME", "FK_TABLE_NAME", "FK_TABLE_SCHEMA"}, level, name);
}

// Builds the key's name from the two tables: a key of items that refers to orders becomes
// fk_orders_items. Reading and finding must both use this method, because the rows of a key with
// several columns are joined into one object by meeting the same name.
QString TADOForeignKey::SQLiteKeyName(TEngQuery* query) {
  return QStringLiteral("fk_%1_%2").arg(query->GetString(QStringLiteral("PK_TABLE_NAME")),
                                        query->GetString(QStringLiteral("FK_TABLE_NAME")));
}

void TADOForeignKey::ReadNameFromQuery(TEngQuery* query, QString& name) {
  TCorvaneConnection* connection = ADOConnectionOf(this);
  if (connection && connection->IsSQLite()) {
    name = SQLiteKeyName(query);
    return;
  }
  TMetaForeignKey::ReadNameFromQuery(query, name);
}

void TADOForeignKey::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaForeignKey::LoadFromQuery(query, flags);
  SetUpdateRule(RuleFromText(query->GetString(QStringLiteral("UPDATE_RULE"))));
  SetDeleteRule(RuleFromText(query->GetString(QStringLiteral("DELETE_RULE"))));
  TMetaDatabase* database = GetDatabase();
  const QString table = query->GetString(QStringLiteral("PK_TABLE_NAME"));
  // The referenced table gets its schema in front, as in public.orders, only where the server has
  // schemas; elsewhere the prefix would leave a name starting with a dot.
  if (database && database->HasNameSpaces())
    SetReferencedTableName(query->GetString(QStringLiteral("PK_TABLE_SCHEMA")) + u'.' + table);
  else
    SetReferencedTableName(table);
}

void TADOForeignKey::GetDropScript(QString& text, bool cascade) {
  TCorvaneConnection* connection = ADOConnectionOf(this);
  TMetaObject* table = GetParentObject();
  TMetaDatabase* database = GetDatabase();
  // MySQL has its own DROP FOREIGN KEY form, built below, where cascade has no effect. Other
  // servers, and a key without a table or database, use the base class's script.
  if (!connection || !connection->IsMySQL() || !table || !database) {
    TMetaForeignKey::GetDropScript(text, cascade);
    return;
  }
  QString terminator;
  database->GetStatementTerminator(terminator);
  text = QStringLiteral("ALTER TABLE %1\r\n  DROP FOREIGN KEY %2")
             .arg(table->GetQualifiedName(), database->QuoteIdentifier(GetName())) +
         terminator;
}

void TADOCheck::TClassMethods::GetNameParamName(TMetaObject*, int level, QString& name) const {
  LevelColumn({"CONSTRAINT_NAME", "TABLE_NAME", "TABLE_SCHEMA"}, level, name);
}

void TADOCheck::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaCheck::LoadFromQuery(query, flags);
  SetCondition(StripOuterParentheses(query->GetString(QStringLiteral("CHECK_CLAUSE"))));
}

// ---------------------------------------------------------------------------------------------------
// TADOMetadataLoader

// ---------------------------------------------------------------------------------------------------
// Routines

QString TADOProcedureDispalayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Routine");
}

QString TADOProcedureDispalayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langRoutine"), QStringLiteral("Routine"));
}

QString TADOProceduresDispalayProperties::TClassMethods::GetTypeName() const {
  return QStringLiteral("Routines");
}

QString TADOProceduresDispalayProperties::TClassMethods::GetLocalizedTypeName() const {
  return LocalizeText(QStringLiteral("langRoutines"), QStringLiteral("Routines"));
}

// Type 2 is input and output, 3 is output, and everything else counts as input, including the 0
// that LoadFromQuery passes when the text is not a number.
TVGObjectClass TADOParameterScope::StateOfParameterType(int type) {
  switch (type) {
    case 2:
      return GetInputOutputStateClass();
    case 3:
      return GetOutputStateClass();
    default:
      return GetInputStateClass();
  }
}

void TADOParameterScope::LoadFromQuery(TEngQuery* query, int) {
  bool ok = false;
  const int type = query->GetString(QStringLiteral("PARAMETER_TYPE")).trimmed().toInt(&ok);
  SetStateClass(StateOfParameterType(ok ? type : 0));
}

void TADOParameter::TClassMethods::GetNameParamName(TMetaObject*, int level, QString& name) const {
  LevelColumn({"PARAMETER_NAME", "PROCEDURE_NAME", "PROCEDURE_SCHEMA", "PROCEDURE_CATALOG"}, level, name);
}

TADOParameter::TADOParameter(TVGObject* parent) : TMetaParameter(parent) {
  RecreateScope();
}

// Rows of type 4 do not become parameters. If they were let through, StateOfParameterType would
// treat them as input, and GetExecuteStatement could list them as arguments.
bool TADOParameter::AcceptQueryRow(TEngQuery* query) {
  return query->GetString(QStringLiteral("PARAMETER_TYPE")).trimmed() != u"4";
}

void TADOProcedure::TClassMethods::GetNameParamName(TMetaObject*, int level, QString& name) const {
  LevelColumn({"PROCEDURE_NAME", "PROCEDURE_SCHEMA", "PROCEDURE_CATALOG"}, level, name);
}

TVGDisplayPropertiesClass TADOProcedure::TClassMethods::GetDisplayPropertiesClass() const {
  return TADOProcedureDispalayProperties::ClassRef();
}

TADOProcedure::TADOProcedure(TVGObject* parent) : TMetaProcedure(parent) {
  RecreateParameterList();
}

// SQL Server reports a procedure with its group number, so "GetItems;1" becomes "GetItems". Other
// servers keep the name whole, since a semicolon there belongs to the name, and so does a null
// connection.
QString TADOProcedure::CutGroupNumber(const QString& name, TCorvaneConnection* connection) {
  if (!connection || !connection->IsMSSQL()) return name;
  const qsizetype at = name.indexOf(u';');
  return at < 0 ? name : name.left(at);
}

void TADOProcedure::ReadNameFromQuery(TEngQuery* query, QString& name) {
  TMetaProcedure::ReadNameFromQuery(query, name);
  name = CutGroupNumber(name, ADOConnectionOf(this));
}

void TADOProcedure::GetExecuteStatement(QString& text) {
  text = QStringLiteral("/*$SPECIAL_SQL$*/\r\n/*$EXECUTE_PROCEDURE$*/\r\n") + GetDisplayName(0);
  ForEachParameter([&text](TMetaParameter* parameter) {
    // Output parameters and those with a null value are left out. Each remaining one adds a line
    // of its own, such as qty=5.
    if ((parameter->IsInput() || parameter->IsInputOutput()) && !parameter->Value.isNull()) {
      QString value;
      parameter->GetValueText(value);
      text += QStringLiteral("\r\n") + parameter->GetName() + u'=' + value;
    }
    return false;
  });
}

TVGDisplayPropertiesClass TADOProcedures::TClassMethods::GetDisplayPropertiesClass() const {
  return TADOProceduresDispalayProperties::ClassRef();
}

int TADOProcedures::IndexOfName(const QString& name) {
  // The name searched for is cut in the same way as the loaded names; a raw "GetItems;1" from a
  // row would otherwise not find its procedure.
  return TMetaProcedures::IndexOfName(TADOProcedure::CutGroupNumber(name, ADOConnectionOf(GetDatabase())));
}

TMetaObject* TADOMetadataLoader::FindObject(TQueryInfo* info, TEngQuery* query, TMetaObjectList* list) {
  TCorvaneConnection* connection = ADOConnectionOf(list ? list->GetDatabase() : nullptr);
  // SQLite keys carry a name made from their tables, so the lookup has to build the same one from
  // the row. A search by the name the driver reports would miss the key already in the list.
  if (connection && connection->IsSQLite() && info->ItemClass.InheritsFrom(TMetaForeignKey::StaticClass()))
    return list->FindObject(TADOForeignKey::SQLiteKeyName(query));
  return TSQLMetadataLoader::FindObject(info, query, list);
}

void TADOMetadataLoader::Load(TQueryInfoList* list, TMetaDatabase* database) {
  TCorvaneConnection* connection = ADOConnectionOf(database);
  // Without a generic connection there is nothing to arm, and the base class does the whole load.
  if (!connection || !list) {
    TSQLMetadataLoader::Load(list, database);
    return;
  }
  // The text is built here as the base builds it, to arm the connection with its request.
  TDBACoreClassManager* manager = GetClassManager();
  if (manager) {
    std::unique_ptr<TDBACoreQueryManager> queryManager = manager->ClassMethods()->CreateQueryManager();
    // Sets list->SQL ahead of the base load, which builds it again. The two texts must be equal
    // for the armed request to belong to the statement that is run.
    queryManager->BuildListQuery(list);
  }
  // An empty text means no query was built, so nothing is armed.
  if (!list->SQL.trimmed().isEmpty()) connection->ArmSchemaRequest(list->SQL, DecodeSchemaRequest(list->SQL));
  try {
    TSQLMetadataLoader::Load(list, database);
  } catch (...) {
    // Disarmed on failure as well as on success, so that a request left over from this load cannot
    // be applied to a later statement. The exception is then passed on unchanged.
    connection->DisarmSchemaRequest();
    throw;
  }
  connection->DisarmSchemaRequest();
}
