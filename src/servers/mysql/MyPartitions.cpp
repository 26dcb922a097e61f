/*
 * Reads how MySQL tables are partitioned and turns single partitions back into SQL. The manager
 * caches method and expression by table from information_schema.PARTITIONS; the partitioning type
 * maps a method text to a state, and that state names the class its partitions are built from.
 * Each partition then writes its own PARTITION clause from its name, its values and its comment.
 * Range bounds are loaded twice: first from the catalog row, then, for plain RANGE, from the
 * table's CREATE TABLE text, which replaces the first value.
 */
#include "MyPartitions.h"

#include "DBACoreHost.h"
#include "MyDatabase.h"
#include "MyTables.h"
#include "StringProcs.h"
#include "uLocalizer.h"
#include "uMySQLCommon.h"

#include <QHash>
#include <QRegularExpression>

VG_MY_STATE_CAPTION(TMyNoPartitioningState, "langNone", "(none)")
VG_MY_STATE_CAPTION(TMyRangePartitioningState, "langRange", "Range")
VG_MY_STATE_CAPTION(TMyListPartitioningState, "langList", "List")
VG_MY_STATE_CAPTION(TMyHashPartitioningState, "langHash", "Hash")
VG_MY_STATE_CAPTION(TMyLinearHashPartitioningState, "langLinearHash", "Linear hash")
VG_MY_STATE_CAPTION(TMyKeyPartitioningState, "langKey", "Key")
VG_MY_STATE_CAPTION(TMyLinearKeyPartitioningState, "langLinearKey", "Linear key")

TVGObjectClass TMyNoPartitioningState::TClassMethods::GetPartitionClass() const {
  // A null class: a table without partitioning has no partitions to create.
  return TVGObjectClass();
}
TVGObjectClass TMyRangePartitioningState::TClassMethods::GetPartitionClass() const {
  return TMyRangePartition::ClassRef();
}
TVGObjectClass TMyListPartitioningState::TClassMethods::GetPartitionClass() const {
  return TMyListPartition::ClassRef();
}
TVGObjectClass TMyHashPartitioningState::TClassMethods::GetPartitionClass() const {
  return TMyHashPartition::ClassRef();
}
TVGObjectClass TMyLinearHashPartitioningState::TClassMethods::GetPartitionClass() const {
  // Linear hashing changes only the method text, so its partitions share the class of plain HASH;
  // linear KEY does the same with KEY.
  return TMyHashPartition::ClassRef();
}
TVGObjectClass TMyKeyPartitioningState::TClassMethods::GetPartitionClass() const {
  return TMyKeyPartition::ClassRef();
}
TVGObjectClass TMyLinearKeyPartitioningState::TClassMethods::GetPartitionClass() const {
  return TMyKeyPartition::ClassRef();
}

// ---------------------------------------------------------------------------------------------------
// TMyPartitionManager

void TMyPartitionManager::Refresh(const QString& tableName) {
  // An empty name reloads the whole schema, any other name just that table. Old entries go before
  // the database check, so without a database the cache ends up without them instead of keeping
  // stale ones.
  if (tableName.isEmpty())
    FEntries.clear();
  else
    RemoveTable(tableName);
  if (!FDatabase) return;
  // The names travel as literals of the session: a table name may hold quotes.
  QString sql = QStringLiteral(
                    "SELECT P.PARTITION_METHOD, P.PARTITION_EXPRESSION, P.TABLE_NAME FROM "
                    "information_schema.PARTITIONS P WHERE NOT P.PARTITION_METHOD IS NULL and "
                    "P.PARTITION_ORDINAL_POSITION = 1 AND P.TABLE_SCHEMA = '%1'")
                    .arg(FDatabase->QuoteStringLiteral(FDatabase->GetCatalogName()));
  if (!tableName.isEmpty())
    sql += QStringLiteral(" AND P.TABLE_NAME = '%1'").arg(FDatabase->QuoteStringLiteral(tableName));
  // A table without partitioning yields no row, because the query drops null methods; GetEntry
  // then answers with FEmpty for it.
  FDatabase->GetHost()->QueryForEach(sql, 0, [this](TEngQuery* query, int) {
    FEntries.push_back({query->GetString(QStringLiteral("PARTITION_METHOD")),
                        query->GetString(QStringLiteral("PARTITION_EXPRESSION")),
                        query->GetString(QStringLiteral("TABLE_NAME"))});
  });
}

int TMyPartitionManager::IndexOfTable(const QString& name) const {
  // Linear scan, ignoring case; the first match wins and -1 means the table has no entry.
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].TableName.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

const TMyPartitioningEntry& TMyPartitionManager::GetEntry(const QString& name) const {
  const int index = IndexOfTable(name);
  // The reference points into FEntries, so a later Refresh or RemoveTable can invalidate it; copy
  // what must outlive them. An unknown table gives the shared empty entry, not an error.
  return index < 0 ? FEmpty : FEntries[size_t(index)];
}

void TMyPartitionManager::RemoveTable(const QString& name) {
  const int index = IndexOfTable(name);
  if (index >= 0) FEntries.erase(FEntries.begin() + index);
}

// ---------------------------------------------------------------------------------------------------
// TMyPartitioningType

void TMyPartitioningType::FillStateClasses(TVGClassList& classes) {
  for (TVGObjectClass cls : {TMyNoPartitioningState::ClassRef(), TMyRangePartitioningState::ClassRef(),
                             TMyListPartitioningState::ClassRef(), TMyHashPartitioningState::ClassRef(),
                             TMyLinearHashPartitioningState::ClassRef(), TMyKeyPartitioningState::ClassRef(),
                             TMyLinearKeyPartitioningState::ClassRef()})
    classes.Add(cls);
}

void TMyPartitioningType::SetMethod(const QString& method) {
  // Whitespace is collapsed first so that the suffix test sees exactly one blank before COLUMNS.
  QString key = method.simplified();
  FByColumns = key.endsWith(QLatin1String(" COLUMNS"), Qt::CaseInsensitive);
  // Removes the blank and the word, 8 characters: "RANGE COLUMNS" becomes "RANGE" with FByColumns
  // set, so both forms share one state.
  if (FByColumns) key.chop(8);
  if (key.isEmpty()) {
    SetStateClass(TMyNoPartitioningState::ClassRef());
    return;
  }
  // A method that matches no state leaves the current state in place.
  if (TVGObjectClass cls = FindStateByKey(key)) SetStateClass(cls);
}

TVGObjectClass TMyPartitioningType::GetPartitionClass() {
  // The cast relies on FillStateClasses registering only states whose method table derives from
  // TMyPartitioningTypeState::TClassMethods; a state added there must keep to that.
  return static_cast<const TMyPartitioningTypeState::TClassMethods*>(GetState()->StateMethods())
      ->GetPartitionClass();
}

QString TMyPartitioningType::GetSQLText() {
  QString text;
  GetState()->StateMethods()->GetSQLText(text);
  // Puts back the suffix SetMethod strips, since the state knows only the bare method.
  if (IsByColumns()) text += QStringLiteral(" COLUMNS");
  return text;
}

// ---------------------------------------------------------------------------------------------------
// Partitions

void TMyCustomPartition::GetCommentClause(QString& text) {
  // Cleared up front because GetDefinition passes in a string that still holds the values clause;
  // the early return for an empty or default comment would otherwise write that clause twice.
  text.clear();
  QString comment;
  GetCommentText(comment);
  if (comment.isEmpty() ||
      comment.compare(LocalizeText(QStringLiteral("langDefault"), QStringLiteral("Default")),
                      Qt::CaseInsensitive) == 0)
    return;
  // The literal of the session: a backslash doubled where it escapes, so the comment reads back as
  // written and cannot swallow the closing quote.
  TMyDatabase* database = MyDatabaseOf(this);
  text = QStringLiteral("COMMENT = ") +
         (database ? database->QuoteMySQLString(comment) : MySQLQuoteString(comment));
}

void TMyCustomPartition::GetDefinition(QString& text) {
  // Builds the clause in the order the server's grammar wants: name, values, comment. A range
  // partition p0 with bound 100 and comment x gives PARTITION `p0` VALUES LESS THAN (100) COMMENT
  // = 'x'.
  text = QStringLiteral("PARTITION");
  QString part;
  TMetaDatabase* database = GetDatabase();
  AppendWithSeparator(text, database ? database->QuoteIdentifier(GetName()) : GetName(), QStringLiteral(" "));
  GetValuesClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
  GetCommentClause(part);
  AppendWithSeparator(text, part, QStringLiteral(" "));
}

void TMyRangePartition::SetValue(qint64 value) {
  // The same number still counts as a change while FBound holds text, because GetValuesClause
  // prefers that text to FValue.
  if (value == FValue && FBound.isEmpty()) return;
  Changed();
  FValue = value;
  FBound.clear();
}

void TMyRangePartition::SetMaxValue(bool value) {
  if (value != FMaxValue) Changed();
  FMaxValue = value;
  // MAXVALUE excludes a number, so both forms of the old bound are dropped.
  if (value) {
    FValue = 0;
    FBound.clear();
  }
}

void TMyRangePartition::GetValuesClause(QString& text) {
  auto* list = dynamic_cast<TMyPartitions*>(GetOwnerList());
  auto* table = list ? dynamic_cast<TMyTable*>(list->GetOwnerObject()) : nullptr;
  // Partitioning by columns takes its bounds in parentheses, MAXVALUE included.
  if (FMaxValue)
    text = table && table->GetPartitioningType()->IsByColumns()
               ? QStringLiteral("VALUES LESS THAN (MAXVALUE)")
               : QStringLiteral("VALUES LESS THAN MAXVALUE");
  else
    text = QStringLiteral("VALUES LESS THAN (%1)").arg(FBound.isEmpty() ? QString::number(FValue) : FBound);
}

void TMyRangePartition::SetServerBound(const QString& bound) {
  // Used for values that come from the server, so it sets the fields without calling Changed.
  FMaxValue = bound.compare(QLatin1String("MAXVALUE"), Qt::CaseInsensitive) == 0;
  // The text is kept for ordinary numbers too: "100" gives FBound "100" and FValue 100, while
  // 18446744073709551615 does not fit and gives FValue 0 with the text intact.
  FBound = FMaxValue ? QString() : bound;
  // The value field holds a signed 64-bit number; a larger bound keeps its text only.
  FValue = FMaxValue ? 0 : bound.toLongLong();
}

bool TMyRangePartition::AcceptsBoundText(const QString& text) const {
  const QString bound = text.trimmed();
  // The current bound is accepted whatever its form, so an unchanged field passes even when it
  // holds no number.
  bool ok = bound == GetBoundText();
  if (!ok) bound.toLongLong(&ok);
  // Second chance for bounds above the signed range, up to 18446744073709551615. A leading plus is
  // refused here because SetBoundText stores such a bound as typed, whereas "+5" already passed as
  // a signed number and is stored as 5.
  if (!ok && !bound.startsWith(u'+')) bound.toULongLong(&ok);
  return ok;
}

bool TMyRangePartition::SetBoundText(const QString& text) {
  const QString bound = text.trimmed();
  if (!AcceptsBoundText(bound)) return false;
  // Unchanged text returns success before anything is marked as changed.
  if (bound == GetBoundText()) return true;
  bool ok = false;
  const qint64 value = bound.toLongLong(&ok);
  if (ok) {
    SetValue(value);
    return true;
  }
  // Reached only by numbers beyond the signed range, such as 9223372036854775808: the text carries
  // the bound and FValue is just 0.
  Changed();
  FValue = 0;
  FBound = bound;
  return true;
}

void TMyRangePartition::LoadFromQuery(TEngQuery* query, int flags) {
  TMyCustomPartition::LoadFromQuery(query, flags);
  SetServerBound(query->GetString(QStringLiteral("PARTITION_DESCRIPTION")).trimmed());
}

void TMyRangePartition::Assign(TObject* source) {
  TMyCustomPartition::Assign(source);
  if (auto* other = dynamic_cast<TMyRangePartition*>(source)) {
    // Copied field by field, as the setters would clear one form of the bound while setting
    // another.
    FValue = other->FValue;
    FMaxValue = other->FMaxValue;
    FBound = other->FBound;
  }
}

void TMyListPartition::SetValues(const QString& values) {
  if (values == FValues) return;
  Changed();
  FValues = values;
}

void TMyListPartition::GetValuesClause(QString& text) {
  // The list goes in verbatim, so FValues must already be valid SQL, with quotes and commas in
  // place.
  text = QStringLiteral("VALUES IN (%1)").arg(FValues);
}

void TMyListPartition::LoadFromQuery(TEngQuery* query, int flags) {
  TMyCustomPartition::LoadFromQuery(query, flags);
  FValues = query->GetString(QStringLiteral("PARTITION_DESCRIPTION"));
}

void TMyListPartition::Assign(TObject* source) {
  TMyCustomPartition::Assign(source);
  if (auto* other = dynamic_cast<TMyListPartition*>(source)) FValues = other->FValues;
}

// Tells whether a partition says more than its position does. Without a comment, the item at index
// 2 named "P2" has nothing of its own, while one named "east" there does.
bool TMySimplePartition::HasOwnDefinition() {
  QString comment;
  GetCommentClause(comment);
  if (!comment.isEmpty()) return true;
  TVGObjectList* list = GetOwnerList();
  if (!list) return false;
  return GetName().compare(QStringLiteral("p%1").arg(list->IndexOf(this)), Qt::CaseInsensitive) != 0;
}

namespace {

// The RANGE bounds of a CREATE TABLE text by partition name (lower case): numbers or MAXVALUE.
// Literals are skipped, so text in a comment is not taken for a partition or a bound.
QHash<QString, QString> RangeBoundsOf(const QString& definition) {
  // A copy of the text in which each string literal shrinks to a blank, while backquoted names
  // stay whole for the expression below.
  QString bare;
  QChar quote;
  for (qsizetype i = 0; i < definition.size(); ++i) {
    const QChar c = definition[i];
    if (!quote.isNull()) {
      if (quote == u'`') bare += c;
      // A backslash in a single-quoted literal hides the next character, so \' does not end it.
      if (c == u'\\' && quote == u'\'') {
        ++i;
      } else if (c == quote) {
        // A doubled quote stands for one quote inside the literal. For names both backquotes are
        // kept, because the expression expects the pair and it is undone only after matching.
        if (i + 1 < definition.size() && definition[i + 1] == quote) {
          if (quote == u'`') bare += c;
          ++i;
        } else {
          quote = QChar();
        }
      }
      continue;
    }
    if (c == u'\'' || c == u'`' || c == u'"') {
      quote = c;
      bare += c == u'`' ? c : u' ';
      continue;
    }
    bare += c;
  }
  QHash<QString, QString> bounds;
  // Captures the name, then either MAXVALUE or a whole number in parentheses. `p0` VALUES LESS
  // THAN (100) gives p0 and 100; bounds of any other form do not match.
  static const QRegularExpression bound(
      QStringLiteral("\\bPARTITION\\s+`((?:[^`]|``)*)`\\s+VALUES\\s+LESS\\s+THAN\\s*(?:(MAXVALUE)|\\(\\s*(-?"
                     "\\d+)\\s*\\))"),
      QRegularExpression::CaseInsensitiveOption);
  for (auto it = bound.globalMatch(bare); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    bounds.insert(match.captured(1).replace(QStringLiteral("``"), QStringLiteral("`")).toLower(),
                  match.captured(2).isEmpty() ? match.captured(3) : QStringLiteral("MAXVALUE"));
  }
  return bounds;
}

}  // namespace

void TMyPartitions::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TMetaObjectList::ExecuteRefresh(list, flags);
  auto* table = dynamic_cast<TMyTable*>(GetOwnerObject());
  // Only loaded, non-empty RANGE lists go on; COLUMNS bounds may be strings or tuples, which
  // RangeBoundsOf does not read.
  if (!table || table->IsNew() || GetCount() == 0 || !dynamic_cast<TMyRangePartition*>(GetItem(0)) ||
      table->GetPartitioningType()->IsByColumns())
    return;
  QString definition;
  table->GetServerDefinition(definition);
  const QHash<QString, QString> bounds = RangeBoundsOf(definition);
  for (int i = 0; i < GetCount(); ++i) {
    auto* partition = dynamic_cast<TMyRangePartition*>(GetItem(i));
    if (!partition) continue;
    // Lower case to match the keys RangeBoundsOf builds.
    const auto found = bounds.constFind(partition->GetName().toLower());
    // A missing bound stops the refresh with an error; partitions earlier in the list have already
    // taken theirs.
    if (found == bounds.constEnd())
      throw EDatabaseError(QStringLiteral("The bound of partition %1 of table %2 could not be read from the "
                                          "table's CREATE TABLE text.")
                               .arg(partition->GetName(), table->GetName()));
    partition->SetServerBound(*found);
  }
}

bool TMyPartitions::CanAcceptItems() {
  auto* table = dynamic_cast<TMyTable*>(GetOwnerObject());
  // Partitions can be added only while the table is still new and a partitioning method is chosen.
  return table && table->SupportsPartitioning() && table->IsNew() &&
         table->GetPartitioningType()->IsPartitioned();
}

bool TMyPartitions::IsPositionSignificant() {
  TMetaObject* owner = GetOwnerObject();
  // Order matters only until the table has been created; without an owner it does not.
  return owner && owner->IsNew();
}
