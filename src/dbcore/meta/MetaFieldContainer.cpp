/*
 * Manages the child lists of an object that has columns (fields, indexes, triggers and rules) and
 * builds the SELECT, COUNT and clearing statements for its rows. CreateChildLists makes the lists
 * through the class manager; until it has run there are no fields, and the methods that read them
 * find nothing. Most statement text comes from a data container made on first use, to which this
 * code passes the table name and the columns' display names. Paging adds a primary-key order to
 * the container's text where its shape allows.
 */
#include "MetaFieldContainer.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "DataContainerImp.h"
#include "uLocalizer.h"

TMetaFieldContainer::TMetaFieldContainer(TVGObject* parent) : TMetaObject(parent) {}

// Frees the lists in the reverse of the order CreateChildLists sets them up, so index items, which
// look up their column through this object, are gone before the fields.
TMetaFieldContainer::~TMetaFieldContainer() {
  FRules.reset();
  FTriggers.reset();
  FIndexes.reset();
  FFields.reset();
  FDataContainer.reset();
}

// May be called again, as Assign does: an existing fields list is kept and only put back among the
// children if it is missing there. Without a class manager no list of this class is made.
void TMetaFieldContainer::CreateChildLists() {
  TMetaObject::CreateChildLists();
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return;
  const TDBACoreClassManagerMeta* kind = manager->ClassMethods();
  if (!FFields) {
    FFields = kind->CreateFields(this);
    if (FFields) InsertChildList(0, FFields.get());
  } else if (!HasChildList(FFields.get())) {
    InsertChildList(0, FFields.get());
  }
  const TVGObjectClass own = GetObjectClass();
  // Indexes go right behind the fields: position 1, or 0 when the manager made no fields list.
  SetupChildList(SupportsIndexes(), FIndexes, FFields ? 1 : 0, false, kind->GetIndexesClass(),
                 kind->GetIndexClass());
  SetupChildList(SupportsTriggers(), FTriggers, -1, false, kind->GetTriggersClass(),
                 kind->GetTriggerClass(own));
  SetupChildList(SupportsRules(), FRules, -1, false, kind->GetRulesClass(), kind->GetRuleClass());
}

TMetaObject* TMetaFieldContainer::FindField(const QString& name) {
  if (!FFields) return nullptr;
  TVGObject* found = FFields->FindByName(name);
  return found && found->InheritsFrom(TMetaObject::StaticClass()) ? static_cast<TMetaObject*>(found)
                                                                  : nullptr;
}

void TMetaFieldContainer::RefreshFields(int flags) {
  if (FFields) FFields->Refresh(flags, TMetadataFilter());
}

void TMetaFieldContainer::RefreshIndexes(int flags) {
  // Needs both the list and present support for indexes, so a list that exists without that
  // support is not refreshed.
  if (FIndexes && SupportsIndexes()) FIndexes->Refresh(flags, TMetadataFilter());
}

void TMetaFieldContainer::RefreshRules(int flags) {
  if (FRules && SupportsRules()) FRules->Refresh(flags, TMetadataFilter());
}

void TMetaFieldContainer::ReorderFields(const QStringList& names) {
  if (!FFields) return;
  WithinUpdateOf(*FFields, [&] {
    // The named columns move to the front in the order of the names; the rest are freed.
    int placed = 0;
    for (const QString& name : names) {
      TVGObject* field = FFields->FindByName(name);
      const int index = field ? FFields->IndexOf(field) : -1;
      // Skips unknown names, whose index is -1, and repeated ones, which already stand before
      // placed. With columns a, b, c, d and names c, a, c the moves are 2 to 0 and 1 to 1, the
      // second c at 0 is below 2, and b and d are freed. An empty name list frees every column.
      if (index < placed) continue;
      FFields->Move(index, placed++);
    }
    while (FFields->GetCount() > placed) FFields->Delete(FFields->GetCount() - 1);
  });
}

void TMetaFieldContainer::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMetaFieldContainer*>(source);
  if (!other || other == this) return;
  // The lists have to exist before they can take the source's items; a fresh object may have none
  // yet.
  CreateChildLists();
  if (FFields && other->FFields) FFields->Assign(other->FFields.get());
  // A kind of child the source does not offer is emptied here, so no old items stay behind; a kind
  // this object does not support is left alone.
  const auto assignList = [](bool supported, TMetaObjectList* list, bool sourceSupports,
                             TMetaObjectList* from) {
    if (!supported || !list) return;
    if (sourceSupports && from)
      list->Assign(from);
    else
      list->Clear();
  };
  assignList(SupportsIndexes(), FIndexes.get(), other->SupportsIndexes(), other->FIndexes.get());
  assignList(SupportsTriggers(), FTriggers.get(), other->SupportsTriggers(), other->FTriggers.get());
  assignList(SupportsRules(), FRules.get(), other->SupportsRules(), other->FRules.get());
}

TDataContainerImpClass TMetaFieldContainer::GetDataContainerImpClass() {
  TDBACoreClassManager* manager = GetClassManager();
  return manager ? manager->ClassMethods()->GetDataContainerImpClass(this)
                 : TDataContainerImpClass::Of<TDataContainerImp>();
}

TDataContainerImp* TMetaFieldContainer::GetDataContainer() {
  // Later calls return the same container, so one made before there is a connection goes on with a
  // null version.
  if (!FDataContainer) {
    // Over the server version of the database's engine connection, where there is one.
    THost* host = GetHost();
    TEngConnection* connection = host ? host->GetConnection() : nullptr;
    FDataContainer.reset(GetDataContainerImpClass().Create(connection ? connection->GetVersion() : nullptr));
  }
  return FDataContainer.get();
}

// The statements built below all take their table name from here, so they agree on its form.
QString TMetaFieldContainer::GetSQLTableName() {
  return GetDisplayName(1);
}

// Adds to names without clearing it. The order is that of the field list, not of the key's index.
void TMetaFieldContainer::GetPrimaryKeyFieldNames(QStringList& names) {
  if (!FFields) return;
  for (int i = 0; i < FFields->GetCount(); ++i) {
    TVGObject* item = FFields->GetItem(i);
    if (item->InheritsFrom(TMetaField::StaticClass()) && static_cast<TMetaField*>(item)->IsPrimaryKey())
      names << item->GetName();
  }
}

void TMetaFieldContainer::BuildSelectSQLByFieldNames(const QStringList& fieldNames, QString& sql,
                                                     const QString& whereText,
                                                     const TOrderStrings& orderTerms) {
  QStringList columns;
  for (const QString& name : fieldNames) {
    TMetaObject* field = FindField(name);
    // Thrown before sql is touched, so the caller's text is unchanged when a name is unknown.
    if (!field) throw EFieldDoesNotExistError(QStringLiteral("Field %1 does not exist").arg(name));
    columns << field->GetDisplayName(0);
  }
  BuildSelectSQL(columns, sql, whereText, orderTerms);
}

// Takes columns as ready SQL text and checks none of them; plain field names go through
// BuildSelectSQLByFieldNames first.
void TMetaFieldContainer::BuildSelectSQL(const QStringList& columns, QString& sql, const QString& whereText,
                                         const TOrderStrings& orderTerms) {
  sql = GetDataContainer()->GetOrderedSelect(GetSQLTableName(), columns, orderTerms, whereText);
}

bool TMetaFieldContainer::SupportsRowLimit() {
  TMetaDatabase* database = GetDatabase();
  return database && database->SupportsRowLimit();
}

void TMetaFieldContainer::GetSelectAllSQL(QString& text) {
  GetDataContainer()->GetSelectAll(GetSQLTableName(), text);
}

void TMetaFieldContainer::GetDataCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langData"), QStringLiteral("Data"));
}

void TMetaFieldContainer::GetEmptySelectSQL(QString& text) {
  GetDataContainer()->GetStructureSelect(GetSQLTableName(), text);
}

void TMetaFieldContainer::GetCountSQL(QString& text) {
  text = QStringLiteral("SELECT COUNT(*) FROM %1").arg(GetSQLTableName());
}

void TMetaFieldContainer::GetSelectRowRangeSQL(int count, int offset, QString& text) {
  const QString table = GetSQLTableName();
  GetDataContainer()->GetPagedSelect(table, offset, count, text);
  // Pages cut from whatever order the server's plan reads the rows in (an index on another column)
  // do not add up: an edit between two pages moves a row in that order, which then shows twice
  // while another never shows. A table with a primary key is paged in key order.
  QStringList keys;
  GetPrimaryKeyFieldNames(keys);
  const QString head = QStringLiteral("SELECT * FROM ") + table;
  // The order can be put in only where the text starts with the plain SELECT and a blank follows
  // the table name. A container that pages in another shape, for example with a limit before the
  // column list, keeps its text as it is.
  if (keys.isEmpty() || !text.startsWith(head + u' ')) return;
  QStringList terms;
  for (const QString& name : keys)
    if (TMetaObject* field = FindField(name)) terms << field->GetDisplayName(0);
  // Adds the order only if every key column was found, since part of a key need not be unique. For
  // table t with key id, "SELECT * FROM t LIMIT 10" would become "SELECT * FROM t ORDER BY id
  // LIMIT 10".
  if (terms.size() == keys.size())
    text.insert(head.size(), QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", ")));
}

void TMetaFieldContainer::GetDeleteAllSQL(bool truncate, QString& text) {
  GetDataContainer()->GetClearStatement(GetSQLTableName(), false, truncate, text);
}

// Adds to names without clearing it, in field-list order.
void TMetaFieldContainer::GetColumnNames(QStringList& names) {
  if (!FFields) return;
  for (int i = 0; i < FFields->GetCount(); ++i) names << FFields->GetItem(i)->GetName();
}

// Column names are checked against the fields, and an unknown one throws; the order items are
// passed on unchecked, with no direction given.
void TMetaFieldContainer::BuildSelectSQL(QString& text, const QStringList& columnNames,
                                         const QString& whereText, const QStringList& orderItems) {
  TOrderStrings order;
  for (const QString& item : orderItems) order.append(TOrderString{item, odNone});
  BuildSelectSQLByFieldNames(columnNames, text, whereText, order);
}
