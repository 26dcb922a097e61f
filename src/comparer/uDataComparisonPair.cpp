/*
 * Ties a source object to a target object by name, keeps one mapping per target column, and turns
 * the pair into two matching SELECTs, filter checks, warnings and project storage. A change of the
 * target reference leaves the old column list, watches the new one and rebuilds the mappings; a
 * source change only raises events. The SQL and column methods read these mappings through helpers
 * shared by both sides, with a flag or an object choosing the side, which keeps the two column
 * lists aligned. Filter text is scanned before it is put into a statement. The list class holds
 * pairs in order and may own them, and the reorder strategy moves pairs inside that list.
 */
#include "uDataComparisonPair.h"

#include "DBACoreHost.h"
#include "DataContainerImp.h"
#include "Host.h"
#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "uPropertySuite.h"
#include "uServerEnvironmentSetup.h"
#include "uStorer.h"

namespace {

// The names SaveToStorage writes and LoadFromStorage looks up. Changing one makes the value in
// already saved projects unreachable.
const QString kSourceName = QStringLiteral("source_name");
const QString kTargetName = QStringLiteral("target_name");
const QString kSourceFilter = QStringLiteral("source_filter");
const QString kTargetFilter = QStringLiteral("target_filter");
const QString kMappings = QStringLiteral("mappings");

// A filter of nothing but spaces and line breaks counts as no filter: it is neither scanned nor
// stored, and its check uses the empty-result SELECT.
bool IsBlankText(const QString& text) {
  return text.trimmed().isEmpty();
}

// Replaces an empty resolver with one that sets the object to null, so a reference can call its
// resolver without testing it first.
TDataComparisonPair::TResolver OrNullResolver(const TDataComparisonPair::TResolver& resolver) {
  if (resolver) return resolver;
  return [](TMetaObjectReference*, TMetaObject*& object) { object = nullptr; };
}

// The class is tested before the cast, so an object of another kind is treated like a missing one:
// the result is null for both.
TMetaFieldContainer* AsFieldContainer(TMetaObject* object) {
  return object && object->InheritsFrom(TMetaFieldContainer::StaticClass())
             ? static_cast<TMetaFieldContainer*>(object)
             : nullptr;
}

// What keeps the filter from being one condition (empty when nothing does): a parenthesis that
// closes more than the filter opened, or one left open, a statement separator, a line comment
// (it would swallow the closing parenthesis written after the filter), a quoted text, quoted
// name or comment left open. Quoted texts, quoted names and comments are passed over; a backslash
// inside a quoted text takes the next character as it is where the dialect says so (escapes).
QString FilterFault(const QString& filter, TBackslashEscapes escapes) {
  // Parentheses open at the current position. The count is tested at each closing one, not just at
  // the end: "A = 1) OR (B = 2" ends at 0 again, but drops to -1 on the way, where its first
  // parenthesis would close the one written around the filter.
  int depth = 0;
  const qsizetype length = filter.size();
  for (qsizetype i = 0; i < length; ++i) {
    const QChar c = filter[i];
    // The text up to the matching quote is skipped as a whole, so the characters in NAME = 'a;)'
    // count neither as a separator nor as a parenthesis.
    if (c == u'\'' || c == u'"' || c == u'`') {
      // MySQL: every text but a quoted name; PostgreSQL: E'...' (the E not the end of a longer name).
      const bool escapeString =
          c == u'\'' && i > 0 && (filter[i - 1] == u'E' || filter[i - 1] == u'e') &&
          (i < 2 || !(filter[i - 2].isLetterOrNumber() || filter[i - 2] == u'_' || filter[i - 2] == u'$'));
      // The dialect decides where a quoted text ends. Take '\' ; ' as the filter: with backslash
      // escapes the second quote is part of the text and the semicolon lies inside it; without
      // them the text ends at the second quote and the semicolon is reported as a separator.
      const bool backslashEscapes = (escapes == TBackslashEscapes::AllStrings && c != u'`') ||
                                    (escapes == TBackslashEscapes::EscapeStrings && escapeString);
      // A doubled quote stands for itself inside the quoted text.
      qsizetype j = i + 1;
      for (;; ++j) {
        if (j >= length) return QStringLiteral("a quoted text or name is not closed");
        if (backslashEscapes && filter[j] == u'\\') {
          // Together with the loop's own step this passes both the backslash and the character
          // after it.
          ++j;
          continue;
        }
        if (filter[j] != c) continue;
        if (j + 1 < length && filter[j + 1] == c) {
          ++j;
          continue;
        }
        break;
      }
      // Leaves the index on the closing quote; the outer loop then steps to the character after
      // it.
      i = j;
    } else if (c == u'-' && i + 1 < length && filter[i + 1] == u'-') {
      // A comment that ends in a line break inside the filter is accepted, since the scan goes on
      // with the next line: "A = 1 -- note" followed by "AND B = 2" on a new line passes.
      const qsizetype end = filter.indexOf(u'\n', i);
      if (end < 0) return QStringLiteral("a line comment runs to its end");
      i = end;
    } else if (c == u'/' && i + 1 < length && filter[i + 1] == u'*') {
      const qsizetype end = filter.indexOf(QStringLiteral("*/"), i + 2);
      if (end < 0) return QStringLiteral("a comment is not closed");
      // The index moves to the slash of the closing mark, and the loop steps past it.
      i = end + 1;
    } else if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      if (--depth < 0) return QStringLiteral("a closing parenthesis has no opening one");
    } else if (c == u';') {
      return QStringLiteral("it holds a statement separator");
    }
  }
  return depth != 0 ? QStringLiteral("an opening parenthesis is not closed") : QString();
}

// The filter is the only raw SQL of a pair. It goes into the statement inside parentheses, so it
// must be one condition (FilterFault), read as the object's own server reads it: a filter that is
// one condition only under another dialect's reading of a backslash would break out of them.
void CheckFilterIsOneCondition(const QString& filter, TMetaFieldContainer* object) {
  // The object must not be null; both callers deal with a missing one before they get here.
  const QString fault = FilterFault(filter, object->GetDataContainer()->GetBackslashEscapes());
  const QString objectName = object->GetSQLTableName();
  if (fault.isEmpty()) return;
  throw ETableMappingError(
      QStringLiteral("The filter of %1 is not a single condition: %2").arg(objectName, fault));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TDataComparisonPair

TDataComparisonPair::TDataComparisonPair(TMetaFieldContainer* sourceObject, TMetaFieldContainer* targetObject,
                                         const TResolver& sourceResolver, const TResolver& targetResolver) {
  // The references and their subscriptions must exist before the objects are set, because the
  // change of the target reference is what builds the mappings.
  Initialize(sourceResolver, targetResolver);
  SetSourceTable(sourceObject);
  SetTargetTable(targetObject);
}

TDataComparisonPair::TDataComparisonPair(const TResolver& sourceResolver, const TResolver& targetResolver) {
  Initialize(sourceResolver, targetResolver);
}

void TDataComparisonPair::Initialize(const TResolver& sourceResolver, const TResolver& targetResolver) {
  // The mappings are made first, since the handlers subscribed below work on them.
  FMappings = std::make_unique<TComparisonFieldMappings>();
  FMappings->SetOnChanged(TNotifyEvent::Bind<&TDataComparisonPair::MappingsChanged>(this));
  FTargetReference = MakeOwned<TMetaObjectReference>(OrNullResolver(targetResolver));
  FSourceReference = MakeOwned<TMetaObjectReference>(OrNullResolver(sourceResolver));
  // Both moments are needed: before the change the pair lets go of the old target's column list,
  // and after it the new target can be read from the reference.
  FTargetReference->GetBeforeChangeNotifier()->Subscribe(
      TNotifyEvent::Bind<&TDataComparisonPair::TargetChanging>(this));
  FTargetReference->GetAfterChangeNotifier()->Subscribe(
      TNotifyEvent::Bind<&TDataComparisonPair::TargetReferenceChanged>(this));
}

// Repeats the call made in BeforeDestruction; once no list is watched it returns at once.
TDataComparisonPair::~TDataComparisonPair() {
  UnwatchTargetColumns();
}

void TDataComparisonPair::BeforeDestruction() {
  TTableMapping::BeforeDestruction();
  // Nothing of the pair reacts any more while its parts go.
  FOnChanged = {};
  FOnSourceChanged = {};
  UnwatchTargetColumns();
  // These bindings must match the ones subscribed in Initialize. They carry a plain pointer to
  // this pair, so one left behind would call into a destroyed object.
  FTargetReference->GetBeforeChangeNotifier()->Unsubscribe(
      TNotifyEvent::Bind<&TDataComparisonPair::TargetChanging>(this));
  FTargetReference->GetAfterChangeNotifier()->Unsubscribe(
      TNotifyEvent::Bind<&TDataComparisonPair::TargetReferenceChanged>(this));
  FMappings->SetOnChanged({});
}

QString TDataComparisonPair::GetSourceName() const {
  return FSourceReference->GetName();
}

QString TDataComparisonPair::GetTargetName() const {
  return FTargetReference->GetName();
}

void TDataComparisonPair::SetSourceName(const QString& name) {
  // The same name keeps the resolved object and raises no event.
  if (name == FSourceReference->GetName()) return;
  FSourceReference->SetName(name);
  SourceChanged();
}

void TDataComparisonPair::SetTargetName(const QString& name) {
  // No event is raised here. The reference's notifications lead to RebuildMappings, and OnChanged
  // follows when the mappings report their change through MappingsChanged.
  FTargetReference->SetName(name);
}

TMetaFieldContainer* TDataComparisonPair::GetSourceTable() {
  return AsFieldContainer(FSourceReference->GetObject());
}

TMetaFieldContainer* TDataComparisonPair::GetTargetTable() {
  // More than a plain getter: resolving the name changes the reference, which rebuilds the
  // mappings before this returns. A mapping pointer taken before the call may no longer be current
  // after it.
  return AsFieldContainer(FTargetReference->GetObject());
}

void TDataComparisonPair::SetSourceTable(TMetaFieldContainer* object) {
  // Compares with the object already held, so that the test itself resolves nothing. While the
  // name is unresolved that object is null, so passing null returns here and leaves the name in
  // place.
  if (object == FSourceReference->GetCurrentTarget()) return;
  FSourceReference->SetObject(object);
  SourceChanged();
}

void TDataComparisonPair::SetTargetTable(TMetaFieldContainer* object) {
  FTargetReference->SetObject(object);
}

void TDataComparisonPair::SetSourceFilter(const QString& text) {
  // The text is stored unchecked and without an event; a fault in it comes up when the SELECT or
  // the filter check is built.
  FSourceFilter = text;
}

void TDataComparisonPair::SetTargetFilter(const QString& text) {
  FTargetFilter = text;
}

void TDataComparisonPair::SourceChanged() {
  // The source event comes first, so its handler has run by the time the general one is told of
  // the change.
  if (FOnSourceChanged) FOnSourceChanged(this);
  Changed();
}

void TDataComparisonPair::Changed() {
  if (FOnChanged) FOnChanged(this);
}

void TDataComparisonPair::MappingsChanged(TObject*) {
  Changed();
}

// --- Mappings that follow the target

void TDataComparisonPair::TargetChanging(TObject*) {
  // Done while the old target is still in place, so that a change in its columns cannot rebuild
  // the mappings halfway through the switch.
  UnwatchTargetColumns();
}

void TDataComparisonPair::TargetReferenceChanged(TObject*) {
  // The reference is still changing: its current target is the new one, and asking it to resolve
  // now would start another change.
  WatchTargetColumns(AsFieldContainer(dynamic_cast<TMetaObject*>(FTargetReference->GetCurrentTarget())));
  RebuildMappings();
}

void TDataComparisonPair::TargetColumnsChanged(TVGObjectList*, TVGObject*) {
  // The whole list is read again whichever column changed, so neither argument is used.
  RebuildMappings();
}

void TDataComparisonPair::WatchTargetColumns(TMetaFieldContainer* target) {
  // Leaving the previous list first keeps at most one list watched, which is what the single
  // FWatchedColumns pointer can undo.
  UnwatchTargetColumns();
  TMetaObjectList* columns = target ? target->GetFields() : nullptr;
  if (!columns) return;
  FWatchedColumns = columns;
  // The listener reports changes in the list's columns; the notifier below it reports the end of
  // the list itself, without which FWatchedColumns would be left dangling.
  columns->AddChangeListener(this,
                             TVGListChangeEvent::Bind<&TDataComparisonPair::TargetColumnsChanged>(this));
  columns->GetNotifier()->Subscribe(TNotifyEvent::Bind<&TDataComparisonPair::TargetColumnsDestroyed>(this));
}

void TDataComparisonPair::UnwatchTargetColumns() {
  // Null means that nothing is watched, so the callers may call this repeatedly.
  if (!FWatchedColumns) return;
  FWatchedColumns->RemoveChangeListener(this);
  FWatchedColumns->GetNotifier()->Unsubscribe(
      TNotifyEvent::Bind<&TDataComparisonPair::TargetColumnsDestroyed>(this));
  FWatchedColumns = nullptr;
}

void TDataComparisonPair::TargetColumnsDestroyed(TObject* sender) {
  // The list is going away, so only the pointer is dropped. The comparison ignores a notice from a
  // list that is no longer the watched one.
  if (sender == FWatchedColumns) FWatchedColumns = nullptr;
}

void TDataComparisonPair::RebuildMappings() {
  // Reads the current target without resolving it, because this also runs while the reference is
  // still changing.
  TMetaFieldContainer* target =
      AsFieldContainer(dynamic_cast<TMetaObject*>(FTargetReference->GetCurrentTarget()));
  TMetaObjectList* columns = target ? target->GetFields() : nullptr;
  if (!columns) {
    // Without a target there are no columns to follow, and the source columns chosen so far are
    // dropped with the mappings.
    FMappings->Clear();
    return;
  }
  // The new mappings are collected apart because the old ones are still searched for each column;
  // Assign then replaces them in one step.
  TComparisonFieldMappings fresh;
  for (int i = 0; i < columns->GetCount(); ++i) {
    auto* column = dynamic_cast<TMetaField*>(columns->GetItem(i));
    if (!column) continue;
    // Old choices are found by target column name. If ID was mapped to CODE and NAME gives way to
    // CITY, ID keeps CODE and CITY starts without a source column; a renamed column loses its
    // source in the same way.
    TComparisonFieldMapping* old = FMappings->FindByTargetName(column->GetName());
    // The key argument comes from the target's primary key on every rebuild, not from the old
    // mapping.
    fresh.Add(old ? old->GetSourceColumn() : nullptr, column, column->IsPrimaryKey());
  }
  FMappings->Assign(&fresh);
}

bool TDataComparisonPair::HasComparisonKey() {
  return GetComparisonKeyCount() > 0;
}

int TDataComparisonPair::GetComparisonKeyCount() {
  int count = 0;
  for (int i = 0; i < FMappings->GetCount(); ++i) {
    TComparisonFieldMapping* mapping = FMappings->GetItem(i);
    // A key column of the target without a source column does not count: with a two-column key of
    // which one is mapped, the result is 1.
    if (mapping->GetSourceColumn() && mapping->GetIsComparisonKey()) ++count;
  }
  return count;
}

bool TDataComparisonPair::HasMappedColumns() {
  for (int i = 0; i < FMappings->GetCount(); ++i) {
    TComparisonFieldMapping* mapping = FMappings->GetItem(i);
    if (mapping->GetSourceColumn() && mapping->GetTargetColumn()) return true;
  }
  return false;
}

bool TDataComparisonPair::AllColumnsMapped() {
  // An empty list gives true, so the answer means something only together with HasMappedColumns,
  // which GetWarnings asks first.
  for (int i = 0; i < FMappings->GetCount(); ++i) {
    TComparisonFieldMapping* mapping = FMappings->GetItem(i);
    if (!mapping->GetSourceColumn() || !mapping->GetTargetColumn()) return false;
  }
  return true;
}

void TDataComparisonPair::GetSideColumnNames(bool source, QStringList& names) {
  names.clear();
  QString name;
  for (int i = 0; i < FMappings->GetCount(); ++i) {
    TComparisonFieldMapping* mapping = FMappings->GetItem(i);
    // Both sides skip by the source column alone, so that entry n of either list comes from the
    // same mapping.
    if (!mapping->GetSourceColumn()) continue;
    if (source)
      mapping->GetSourceColumnName(name);
    else
      mapping->GetTargetColumnName(name);
    names << name;
  }
}

void TDataComparisonPair::GetSourceColumnNames(QStringList& names) {
  GetSideColumnNames(true, names);
}

void TDataComparisonPair::GetTargetColumnNames(QStringList& names) {
  GetSideColumnNames(false, names);
}

void TDataComparisonPair::GetSideOrderColumns(bool source, TOrderStrings& items) {
  items.clear();
  // The object is fetched before the loop, since resolving the target can replace the mappings the
  // loop reads.
  TMetaFieldContainer* object = source ? GetSourceTable() : GetTargetTable();
  if (!object) return;
  for (int i = 0; i < FMappings->GetCount(); ++i) {
    TComparisonFieldMapping* mapping = FMappings->GetItem(i);
    if (!mapping->GetSourceColumn() || !mapping->GetIsComparisonKey()) continue;
    TMetaField* column = source ? mapping->GetSourceColumn() : mapping->GetTargetColumn();
    // A key mapping without a target column would give a term on the source side only.
    // GetSideSelectSQL refuses such a mapping before it asks for the order.
    if (!column) continue;
    items.append(object->GetDataContainer()->GetComparisonOrderTerm(column->GetDisplayName(0), column));
  }
}

void TDataComparisonPair::GetSourceOrderColumns(TOrderStrings& items) {
  GetSideOrderColumns(true, items);
}

void TDataComparisonPair::GetTargetOrderColumns(TOrderStrings& items) {
  GetSideOrderColumns(false, items);
}

// --- SQL

void TDataComparisonPair::GetSideSelectSQL(bool source, QString& text) {
  // The checks run from the object to the key, the single mappings and the filter, and the first
  // failure decides the exception. The caller's text is handed on only in the last call, so a
  // failed check leaves it as it was.
  TMetaFieldContainer* object = source ? GetSourceTable() : GetTargetTable();
  if (!object)
    throw ETableMappingError(source ? QStringLiteral("Source table must be assigned")
                                    : QStringLiteral("Target table must be assigned"));
  if (!HasComparisonKey())
    throw EPrimaryKeyFieldsError(QStringLiteral("It must be at least one comparison key"));
  // Every mapped column of the side, as the dialect quotes it. A source column mapped to no target
  // column (its target column went away) fails both sides, rather than one side listing a column
  // the other has not.
  QStringList columns;
  for (int i = 0; i < FMappings->GetCount(); ++i) {
    TComparisonFieldMapping* mapping = FMappings->GetItem(i);
    if (!mapping->GetSourceColumn()) continue;
    if (!mapping->GetTargetColumn())
      throw EFieldMappingError(
          QStringLiteral("The source column %1 of the pair of %2 is mapped to no target column")
              .arg(mapping->GetSourceColumn()->GetName(), GetTargetName()));
    TMetaField* column = source ? mapping->GetSourceColumn() : mapping->GetTargetColumn();
    columns << object->GetDataContainer()->GetComparisonSelectTerm(column->GetDisplayName(0), column);
  }
  TOrderStrings order;
  GetSideOrderColumns(source, order);
  const QString& filter = source ? FSourceFilter : FTargetFilter;
  // A blank filter is not scanned and goes to BuildSelectSQL as it is.
  if (!IsBlankText(filter)) CheckFilterIsOneCondition(filter, object);
  object->BuildSelectSQL(columns, text, filter, order);
}

void TDataComparisonPair::GetSourceSelectSQL(QString& text) {
  GetSideSelectSQL(true, text);
}

void TDataComparisonPair::GetTargetSelectSQL(QString& text) {
  GetSideSelectSQL(false, text);
}

void TDataComparisonPair::GetSideFilterCheckSQL(TMetaFieldContainer* object, const QString& filter,
                                                QString& text) {
  // Cleared first, so that a side without an object yields an empty text and not the caller's old
  // one.
  text.clear();
  if (!object) return;
  if (IsBlankText(filter)) {
    object->GetEmptySelectSQL(text);
    return;
  }
  CheckFilterIsOneCondition(filter, object);
  object->GetSelectAllSQL(text);
  // The parentheses keep the whole filter under the false condition. For "A = 1 OR B = 2" no row
  // can match; without them AND would bind tighter than OR, and the rows with B = 2 would be read.
  text += QStringLiteral(" WHERE (1 = 0) AND (\r\n%1\r\n)").arg(filter);
}

void TDataComparisonPair::GetSourceFilterCheckSQL(const QString& filter, QString& text) {
  GetSideFilterCheckSQL(GetSourceTable(), filter, text);
}

void TDataComparisonPair::GetTargetFilterCheckSQL(const QString& filter, QString& text) {
  GetSideFilterCheckSQL(GetTargetTable(), filter, text);
}

void TDataComparisonPair::CheckSideFilter(TMetaFieldContainer* object, const QString& filter) {
  if (!object) return;
  QString sql;
  GetSideFilterCheckSQL(object, filter, sql);
  THost* host = object->GetHost();
  TEngConnection* connection = host ? host->GetConnection() : nullptr;
  if (!connection)
    throw ETableMappingError(
        QStringLiteral("%1 has no connection to check the filter on").arg(object->GetSQLTableName()));
  // The check runs the user's text on a live server: inside a transaction of its own, made
  // read-only where the server can, and always rolled back, so nothing it could touch stays.
  // Through the HTTP tunnel every statement commits on its own and no transaction can be opened;
  // there the check stays one SELECT that reads no row.
  const bool ownTransaction = !connection->InTransaction() && !connection->IsHTTPTunneling();
  // The kind comes from the current class manager, not from the connection, so with the other
  // side's manager current the wrong statements would be chosen below.
  QString kind;
  GetServerKindName(dynamic_cast<TDBACoreClassManager*>(GetCurrentClassManager()), kind);
  const bool sqlite = kind == u"SQLite";
  if (ownTransaction) {
    // The place of the statement differs by server: in MySQL it applies to the next transaction
    // and is refused inside an open one, while in PostgreSQL it applies to the transaction already
    // begun.
    if (kind == u"MySQL") connection->ExecSQL(QStringLiteral("SET TRANSACTION READ ONLY"));
    connection->StartTransaction();
    if (kind == u"PostgreSQL") connection->ExecSQL(QStringLiteral("SET TRANSACTION READ ONLY"));
    // This setting belongs to the SQLite connection and not to the transaction. A rollback does
    // not reset it, so endTransaction has to switch it off, or later writes on the connection
    // would fail.
    if (sqlite) connection->ExecSQL(QStringLiteral("PRAGMA query_only = ON"));
  }
  // Runs after success and after failure alike. It leaves a transaction the caller had opened
  // alone, and rolls back only if one is still open.
  auto endTransaction = [&] {
    if (!ownTransaction) return;
    if (sqlite) connection->ExecSQL(QStringLiteral("PRAGMA query_only = OFF"));
    if (connection->InTransaction()) connection->Rollback();
  };
  try {
    // Declared inside the try block, so the dataset is destroyed before the handler below rolls
    // the transaction back.
    TOwned<TEngDataset> dataset = connection->CreateDataset();
    dataset->SetSQLText(sql);
    dataset->SetEditable(false);
    dataset->SetUniDirectional(true);
    dataset->Open();
    dataset->Close();
    dataset->CheckError();
  } catch (...) {
    try {
      endTransaction();
    } catch (...) {
      // The check's own error is the one to report.
    }
    // The inner handler has finished by now, so this rethrows the error of the check and not one
    // raised by the rollback.
    throw;
  }
  // Outside the try block: after a successful check, a failure to end the transaction reaches the
  // caller.
  endTransaction();
}

void TDataComparisonPair::CheckSourceFilter(const QString& filter) {
  CheckSideFilter(GetSourceTable(), filter);
}

void TDataComparisonPair::CheckTargetFilter(const QString& filter) {
  CheckSideFilter(GetTargetTable(), filter);
}

// --- Warnings

void TDataComparisonPair::GetWarnings(TMappingWarnings& warnings) {
  warnings.clear();
  // Without a source object the mapping checks are skipped, so this is the only warning given.
  if (!GetSourceTable()) {
    warnings.append({wlError, wcNoSourceObject});
    return;
  }
  if (!HasMappedColumns()) {
    warnings.append({wlError, wcNoMappedColumns});
    return;
  }
  // These two can appear together: with two target columns, one mapped but no key and the other
  // unmapped, the list holds the error and then the notice.
  if (!HasComparisonKey()) warnings.append({wlError, wcNoComparisonKey});
  if (!AllColumnsMapped()) warnings.append({wlNotice, wcUnmappedTargetColumns});
}

bool TDataComparisonPair::HasErrors() {
  TMappingWarnings warnings;
  GetWarnings(warnings);
  if (HasErrorWarning(warnings)) return true;
  // The pair may be in order as a whole while a single mapping has an error, so each mapping is
  // asked as well.
  for (int i = 0; i < FMappings->GetCount(); ++i)
    if (FMappings->GetItem(i)->HasErrors()) return true;
  return false;
}

// --- Storage

void TDataComparisonPair::SaveToStorage(TStorageItem* node) {
  TPropertySuite* values = node->GetProperties();
  values->Add(kSourceName, GetSourceName());
  values->Add(kTargetName, GetTargetName());
  // The blank test applies here too, so a filter of spaces is not written to the project.
  if (!IsBlankText(FSourceFilter)) values->Add(kSourceFilter, FSourceFilter);
  if (!IsBlankText(FTargetFilter)) values->Add(kTargetFilter, FTargetFilter);
  FMappings->SaveToStorage(node->AddChild(kMappings));
}

void TDataComparisonPair::LoadFromStorage(TStorageItem* node) {
  TPropertySuite* values = node->GetProperties();
  // The names come first because the stored mappings are read against the objects they resolve to.
  // If the target were resolved only later, its change would rebuild the mappings after they had
  // been read.
  SetSourceName(values->GetValue(kSourceName));
  SetTargetName(values->GetValue(kTargetName));
  SetSourceFilter(values->GetValue(kSourceFilter));
  SetTargetFilter(values->GetValue(kTargetFilter));
  // Resolving the target rebuilds the mappings from its columns.
  TMetaFieldContainer* target = GetTargetTable();
  // A node without this child leaves the mappings as they stand after the target was resolved.
  if (TStorageItem* mappings = node->FindChild(kMappings))
    FMappings->LoadFromStorage(mappings, GetSourceTable(), target);
}

// ---------------------------------------------------------------------------------------------------
// TDataComparisonPairList

TDataComparisonPairList::TDataComparisonPairList(bool ownsItems) : FItems(ownsItems) {}

TDataComparisonPairList::~TDataComparisonPairList() = default;

TDataComparisonPair* TDataComparisonPairList::GetItem(int index) {
  // The cast relies on the list being filled only through Add and Assign, which put in nothing but
  // pairs.
  return static_cast<TDataComparisonPair*>(FItems.GetItem(index));
}

int TDataComparisonPairList::Add(TDataComparisonPair* pair) {
  return FItems.Add(pair);
}

void TDataComparisonPairList::Remove(TDataComparisonPair* pair) {
  FItems.Remove(pair);
}

void TDataComparisonPairList::Remove(TCoreObject* object) {
  FItems.Remove(object);
}

void TDataComparisonPairList::Clear() {
  FItems.Clear();
}

void TDataComparisonPairList::Move(int currentIndex, int newIndex) {
  FItems.Move(currentIndex, newIndex);
}

int TDataComparisonPairList::IndexOf(TDataComparisonPair* pair) const {
  return FItems.IndexOf(pair);
}

void TDataComparisonPairList::Assign(TDataComparisonPairList* source) {
  // Without the test for itself the loop below would append to the list whose count it reads on
  // every pass.
  if (!source || source == this) return;
  // The pairs already in this list stay, as nothing is cleared first. The update bracket treats
  // the additions as one change.
  FItems.BeginUpdate();
  for (int i = 0; i < source->GetCount(); ++i) FItems.Add(source->GetItem(i));
  FItems.EndUpdate();
}

TDataComparisonPair* TDataComparisonPairList::FindByTargetName(const QString& name) {
  // Compares the names the references hold, so pairs whose target is not resolved are found too.
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetTargetName() == name) return GetItem(i);
  return nullptr;
}

TDataComparisonPair* TDataComparisonPairList::FindByTargetTable(TMetaFieldContainer* object) {
  // Without this test null would match the first pair that has no resolved target. The loop
  // resolves the target of each pair it reaches.
  if (!object) return nullptr;
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetTargetTable() == object) return GetItem(i);
  return nullptr;
}

bool TDataComparisonPairList::HasErrors() {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->HasErrors()) return true;
  return false;
}

void TDataComparisonPairList::LoadFromStorage(TStorageItem* node,
                                              const TDataComparisonPair::TResolver& sourceResolver,
                                              const TDataComparisonPair::TResolver& targetResolver) {
  VG_ASSERT(OwnsItems(), "TDataComparisonPairList: only an owning list reads pairs");
  for (int i = 0; i < node->GetChildCount(); ++i) {
    // The pair is held here until it has been read, so an exception frees it; the pairs added
    // before it stay in the list. It is released only into a list that owns its items, and
    // listeners see it already filled.
    auto pair = MakeOwned<TDataComparisonPair>(sourceResolver, targetResolver);
    pair->LoadFromStorage(node->GetChild(i));
    Add(pair.release());
  }
}

void TDataComparisonPairList::GetItemName(int index, QString& name) {
  name = GetItem(index)->GetTargetName();
}

int TDataComparisonPairList::GetItemImageIndex(int index) {
  // Asking for the image may resolve the target, and with it rebuild that pair's mappings.
  TMetaFieldContainer* target = GetItem(index)->GetTargetTable();
  return target ? target->ClassMethods()->GetClassImageIndex(ikObject) : -1;
}

TCoreObject* TDataComparisonPairList::FindByName(const QString& name) {
  return FindByTargetName(name);
}

TDataComparisonPair* TDataComparisonPairList::AddNew() {
  VG_ASSERT(OwnsItems(), "TDataComparisonPairList: only an owning list makes pairs");
  // The empty resolvers find nothing, so names alone do not bind this pair; its objects have to be
  // set directly. The list owns the pair, and the caller gets a pointer it must not free.
  auto* pair = new TDataComparisonPair(TDataComparisonPair::TResolver(), TDataComparisonPair::TResolver());
  Add(pair);
  return pair;
}

// ---------------------------------------------------------------------------------------------------
// TDataComparisonPairReorderStrategy

TDataComparisonPairReorderStrategy::TDataComparisonPairReorderStrategy(TDataComparisonPairList* list)
    : TBaseReorderStrategy(list), FList(list) {}

void TDataComparisonPairReorderStrategy::ItemMoved(int from, int to) {
  // The list is held by a plain pointer and has to outlive the strategy.
  FList->Move(from, to);
}
