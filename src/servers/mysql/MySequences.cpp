/*
 * Loads the options of MariaDB sequences by querying each sequence's own table, and supplies
 * default bounds that depend on the sign of the increment. Refreshing one sequence or the whole
 * list first runs the inherited refresh and then, if rows were asked for, ends in
 * ReadSequenceTable. That method copies the row into the properties and records the result as the
 * unmodified state.
 */
#include "MySequences.h"

#include "DBACoreHost.h"
#include "MyDatabase.h"
#include "SQLMetadataLoader.h"
#include "uDataFields.h"

#include <limits>

TMySequence::TMySequence(TVGObject* parent) : TMetaGenerator(parent) {
  InitDefaults();
}

// Ascending sequences start at their minimum and descending ones at their maximum: with the
// default bounds, increment 1 starts at 1 and increment -1 at -1.
qint64 TMySequence::GetDefaultStartValue() {
  return GetIncrement() > 0 ? GetMinValue() : GetMaxValue();
}

qint64 TMySequence::GetDefaultMinValue() {
  return GetIncrement() > 0 ? 1 : std::numeric_limits<qint64>::min() + 1;
}

qint64 TMySequence::GetDefaultMaxValue() {
  return GetIncrement() > 0 ? std::numeric_limits<qint64>::max() - 1 : -1;
}

void TMySequence::ReadSequenceTable() {
  TMyDatabase* database = MyDatabaseOf(this);
  if (!database) return;
  const QString table = database->QuoteIdentifier(database->GetCatalogName()) + QLatin1Char('.') +
                        database->QuoteIdentifier(GetName());
  bool found = false;
  database->GetHost()->QueryForEach(
      QStringLiteral("SELECT next_not_cached_value, minimum_value, maximum_value, increment, cache_size, "
                     "cycle_option FROM %1")
          .arg(table),
      0, [&](TEngQuery* query, int) {
        found = true;
        SetIncrementBy(query->GetInt64(QStringLiteral("increment")));
        SetMinimum(query->GetInt64(QStringLiteral("minimum_value")));
        SetMaximum(query->GetInt64(QStringLiteral("maximum_value")));
        // The value a script starts the sequence at is the one it gives next: the first value not
        // yet reserved by the server. The start value would hand out the used keys again.
        SetCurrentValue(query->GetInt64(QStringLiteral("next_not_cached_value")));
        const qint64 cache = query->GetInt64(QStringLiteral("cache_size"));
        // A cache_size of 0 only sets the no-cache flag and leaves the cache size as it was; 1000
        // clears the flag and stores 1000.
        SetNoCache(cache == 0);
        if (cache != 0) SetCacheSize(qint32(cache));
        SetCycled(query->GetInt64(QStringLiteral("cycle_option")) != 0);
      });
  // Thrown before the state is stored, so a failed read is not recorded as the loaded definition.
  if (!found) throw EDatabaseError(QStringLiteral("The sequence %1 gave no row of its options").arg(table));
  StoreOriginalState();
  ClearModifications(false);
}

void TMySequence::ExecuteRefresh(TQueryInfoList* list) {
  TMetaGenerator::ExecuteRefresh(list);
  if (list->Flags & rfRows) ReadSequenceTable();
}

void TMySequences::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TMetaObjectList::ExecuteRefresh(list, flags);
  if (!(flags & rfRows) || list->Count() != 1) return;
  for (int i = 0; i < GetCount(); ++i)
    if (auto* sequence = dynamic_cast<TMySequence*>(GetItem(i))) sequence->ReadSequenceTable();
}
