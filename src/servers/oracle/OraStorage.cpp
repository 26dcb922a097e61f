/*
 * Holds the storage attributes of a database object and turns them into the TABLESPACE, physical
 * and STORAGE clauses of its DDL. Values arrive from a query row, another instance or a keeper,
 * and go through the setters, which note differences. GetClauses then has two modes: without a
 * keeper it writes what differs from the server's defaults, and with one it writes what differs
 * from the kept state. SaveToKeeper must therefore run before the edits whose clauses are wanted.
 */
#include "OraStorage.h"

#include "OraCommon.h"
#include "OraObjects.h"

#include <functional>
#include <limits>

namespace {

// The MAXEXTENTS the server stores for UNLIMITED.
constexpr qint32 UnlimitedExtents = 2147483645;

// One attribute's clause. Without a keeper (a new object) the value is written when it reaches the
// minimum and is not the server's default; with one, only a changed value is written, and a value
// cleared below the minimum writes the default back so the server returns to it.
template <typename T>
QString AttributeClause(const T* kept, T value, T minimum, T defaultValue,
                        const std::function<QString(T)>& text) {
  // With PCTFREE (minimum 0, default 10), a new object writes nothing for -1 or 10 and "PCTFREE
  // 20" for 20. Against a kept 20, a value of -1 writes "PCTFREE 10".
  if (!kept) return value >= minimum && value != defaultValue ? text(value) : QString();
  if (*kept == value) return QString();
  return text(value < minimum ? defaultValue : value);
}

// Follows the same two modes as AttributeClause, with the empty text as the unset value. For a new
// object DEFAULT in any letter case counts as the default, but the comparison with a kept value is
// exact, so "keep" changed to "KEEP" writes a clause.
QString BufferPoolClause(const QString* kept, const QString& value) {
  const QString format = QStringLiteral("BUFFER_POOL %1");
  if (!kept) {
    return value.isEmpty() || value.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0
               ? QString()
               : format.arg(value);
  }
  if (*kept == value) return QString();
  return format.arg(value.isEmpty() ? QStringLiteral("DEFAULT") : value);
}

// Drops empty clauses, so the joins in GetClauses leave no blank lines.
void AddLine(QStringList& lines, const QString& line) {
  if (!line.isEmpty()) lines << line;
}

}  // namespace

TVGObjectKeeperClass TOraStorageProperties::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TOraStoragePropertiesKeeper>();
}

// Besides recording the detail, this raises the object's own changed flag, which stays up until
// the next LoadFromQuery.
void TOraStorageProperties::Changed(int detail) {
  RecordChange(detail);
  FChanged = true;
}

void TOraStorageProperties::SetTablespaceName(const QString& value) {
  if (FValues.TablespaceName == value) return;
  FValues.TablespaceName = value;
  Changed(9);
}

void TOraStorageProperties::SetBufferPool(const QString& value) {
  if (FValues.BufferPool == value) return;
  FValues.BufferPool = value;
  Changed(111);
}

void TOraStorageProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomObjectProperties::LoadFromQuery(query, flags);
  if ((flags & 1) != 0) {
    // A column the row lacks leaves its attribute as it was, so queries that select only some of
    // the ST_ columns can be used.
    const auto has = [query](const char* column) { return query->FieldExists(QLatin1String(column)); };
    const auto text = [query](const char* column) {
      const QString name = QLatin1String(column);
      return query->FieldIsNullByName(name) ? QString() : query->GetString(name).trimmed();
    };
    const auto number = [query](const char* column) { return OraRowNumber(query, QLatin1String(column)); };
    // A number too large for 32 bits becomes -1, which counts as unset, instead of wrapping round
    // in the cast. The stored UNLIMITED value 2147483645 is still within range and passes
    // unchanged.
    const auto number32 = [&](const char* column) {
      const qint64 value = number(column);
      return value > std::numeric_limits<qint32>::max() ? -1 : static_cast<qint32>(value);
    };
    if (has("ST_TABLESPACE_NAME")) SetTablespaceName(text("ST_TABLESPACE_NAME"));
    if (has("ST_PCT_FREE")) SetPctFree(number32("ST_PCT_FREE"));
    if (has("ST_PCT_INCREASE")) SetPctIncrease(number32("ST_PCT_INCREASE"));
    if (has("ST_PCT_USED")) SetPctUsed(number32("ST_PCT_USED"));
    if (has("ST_INI_TRANS")) SetIniTrans(number32("ST_INI_TRANS"));
    if (has("ST_MAX_TRANS")) SetMaxTrans(number32("ST_MAX_TRANS"));
    if (has("ST_INITIAL_EXTENT")) SetInitialExtent(number("ST_INITIAL_EXTENT"));
    if (has("ST_NEXT_EXTENT")) SetNextExtent(number("ST_NEXT_EXTENT"));
    if (has("ST_MIN_EXTENTS")) SetMinExtents(number32("ST_MIN_EXTENTS"));
    if (has("ST_MAX_EXTENTS")) SetMaxExtents(number32("ST_MAX_EXTENTS"));
    if (has("ST_BUFFER_POOL")) SetBufferPool(text("ST_BUFFER_POOL"));
    if (has("ST_FREELISTS")) SetFreeLists(number32("ST_FREELISTS"));
    if (has("ST_FREELIST_GROUPS")) SetFreeListGroups(number32("ST_FREELIST_GROUPS"));
  }
  // The setters above may have raised the flag; freshly loaded values are the starting state, so
  // it is lowered last, also when the detail bit was not given.
  FChanged = false;
}

QString TOraStorageProperties::GetClauses(TVGObjectKeeper* keeper, int parts) {
  // A null keeper, or one of another class, gives a null here and so selects the new-object mode.
  const auto* keptState = dynamic_cast<TOraStoragePropertiesKeeper*>(keeper);
  const TValues* kept = keptState ? &keptState->Values : nullptr;
  const TValues& v = FValues;
  // The member pointer picks the kept counterpart of the value; a null pointer in its place tells
  // AttributeClause that there is no kept state. Field and value must name the same attribute in
  // each call, or the comparison mixes two of them.
  auto number = [kept](qint32 TValues::*field, qint32 value, qint32 minimum, qint32 defaultValue,
                       const char* format) {
    return AttributeClause<qint32>(kept ? &(kept->*field) : nullptr, value, minimum, defaultValue,
                                   [format](qint32 n) { return QString::fromLatin1(format).arg(n); });
  };
  // Sizes share the minimum 1 and the default 65536 bytes: a new object with INITIAL 65536 writes
  // no clause, and a size cleared from another kept value writes 65536 back in the form
  // FormatSizeText gives it.
  auto size = [kept](qint64 TValues::*field, qint64 value, const char* format) {
    return AttributeClause<qint64>(kept ? &(kept->*field) : nullptr, value, 1, 65536, [format](qint64 n) {
      return QString::fromLatin1(format).arg(FormatSizeText(n));
    });
  };
  QStringList clauses;
  // An empty name writes nothing in either mode; unlike the numbers, it has no default to write
  // back.
  if ((parts & spTablespace) != 0 && !v.TablespaceName.isEmpty() &&
      (!kept || kept->TablespaceName != v.TablespaceName))
    // Without the database's rule the name is quoted as it is, never pasted bare.
    clauses << QStringLiteral("TABLESPACE %1")
                   .arg(GetDatabase()
                            ? GetDatabase()->QuoteIdentifier(v.TablespaceName)
                            : u'"' + QString(v.TablespaceName).replace(u'"', QStringLiteral("\"\"")) + u'"');
  if ((parts & spPhysical) != 0) {
    // A table keeps one transaction slot by default, its partitions too; an index or cluster two.
    TMetaObject* owner = GetOwnerObject();
    const bool tableSegment = dynamic_cast<TOraTable*>(owner) || dynamic_cast<TOraTablePartition*>(owner) ||
                              dynamic_cast<TOraTableSubpartition*>(owner);
    // The default decides what is left out: a new table with INITRANS 2 writes the clause, a new
    // index with 2 does not. An object without an owner is treated like an index.
    const qint32 iniTransDefault = tableSegment ? 1 : 2;
    QStringList lines;
    AddLine(lines, number(&TValues::PctFree, v.PctFree, 0, 10, "PCTFREE %1"));
    AddLine(lines, number(&TValues::PctUsed, v.PctUsed, 0, 40, "PCTUSED %1"));
    AddLine(lines, number(&TValues::IniTrans, v.IniTrans, 1, iniTransDefault, "INITRANS %1"));
    AddLine(lines, number(&TValues::MaxTrans, v.MaxTrans, 1, 255, "MAXTRANS %1"));
    AddLine(clauses, lines.join(QLatin1Char('\n')));
  }
  if ((parts & spStorage) != 0) {
    QStringList lines;
    AddLine(lines, size(&TValues::InitialExtent, v.InitialExtent, "INITIAL %1"));
    AddLine(lines, size(&TValues::NextExtent, v.NextExtent, "NEXT %1"));
    AddLine(lines, number(&TValues::MinExtents, v.MinExtents, 1, 1, "MINEXTENTS %1"));
    // The default here is UNLIMITED, so a new object with 2147483645 writes nothing, while a kept
    // 500 that is cleared writes "MAXEXTENTS UNLIMITED".
    AddLine(lines, AttributeClause<qint32>(
                       kept ? &kept->MaxExtents : nullptr, v.MaxExtents, 1, UnlimitedExtents, [](qint32 n) {
                         return n == UnlimitedExtents ? QStringLiteral("MAXEXTENTS UNLIMITED")
                                                      : QStringLiteral("MAXEXTENTS %1").arg(n);
                       }));
    AddLine(lines, number(&TValues::PctIncrease, v.PctIncrease, 0, 50, "PCTINCREASE %1"));
    AddLine(lines, number(&TValues::FreeLists, v.FreeLists, 1, 1, "FREELISTS %1"));
    AddLine(lines, number(&TValues::FreeListGroups, v.FreeListGroups, 1, 1, "FREELIST GROUPS %1"));
    AddLine(lines, BufferPoolClause(kept ? &kept->BufferPool : nullptr, v.BufferPool));
    // STORAGE is written only when it has content, as empty parentheses would not be a valid
    // clause. The text is wrapped first and then split, so every line gets the indent: PCTINCREASE
    // 0 and FREELISTS 2 give "  STORAGE (PCTINCREASE 0" and "  FREELISTS 2)".
    if (!lines.isEmpty()) {
      const QString wrapped = QStringLiteral("STORAGE (%1)").arg(lines.join(QLatin1Char('\n')));
      QStringList indented;
      for (const QString& line : wrapped.split(QLatin1Char('\n'))) indented << QStringLiteral("  ") + line;
      clauses << indented.join(QLatin1Char('\n'));
    }
  }
  return clauses.join(QLatin1Char('\n'));
}

void TOraStorageProperties::GetDisplayText(QString& text) {
  // Passing no keeper shows the options that differ from the defaults, whatever was changed since
  // loading; simplified() folds the line breaks and indents into single spaces. With nothing but
  // defaults the text is empty.
  text = GetClauses(nullptr, spAll).simplified();
}

bool TOraStorageProperties::IsSameAs(const TOraStorageProperties* other) const {
  if (!other) return false;
  const TValues& a = FValues;
  const TValues& b = other->FValues;
  const bool same =
      a.TablespaceName == b.TablespaceName && a.PctFree == b.PctFree && a.PctIncrease == b.PctIncrease &&
      a.MaxTrans == b.MaxTrans && a.InitialExtent == b.InitialExtent && a.NextExtent == b.NextExtent &&
      a.MinExtents == b.MinExtents && a.MaxExtents == b.MaxExtents && a.BufferPool == b.BufferPool &&
      a.FreeLists == b.FreeLists && a.FreeListGroups == b.FreeListGroups;
  if (!same) return false;
  // PctUsed and IniTrans count only when both sides compare them. If either side does not, two
  // objects that differ only in INITRANS 1 and 2 are the same.
  if (!ComparesBlockUse() || !other->ComparesBlockUse()) return true;
  return a.PctUsed == b.PctUsed && a.IniTrans == b.IniTrans;
}

// Unset means an empty text or a negative number. Zero is a value, so PCTFREE 0 alone makes the
// object non-empty.
bool TOraStorageProperties::IsEmpty() const {
  const TValues& v = FValues;
  return v.TablespaceName.isEmpty() && v.BufferPool.isEmpty() && v.PctFree < 0 && v.PctIncrease < 0 &&
         v.PctUsed < 0 && v.IniTrans < 0 && v.MaxTrans < 0 && v.InitialExtent < 0 && v.NextExtent < 0 &&
         v.MinExtents < 0 && v.MaxExtents < 0 && v.FreeLists < 0 && v.FreeListGroups < 0;
}

QString TOraStorageProperties::GetTypeName() const {
  return QStringLiteral("Storage Options");
}

// Goes through the setters instead of copying the struct, so a differing tablespace or buffer pool
// is recorded as a change. A new field in TValues has to be added here too, or Assign and
// LoadFromKeeper will not carry it over.
void TOraStorageProperties::AssignValues(const TValues& values) {
  SetTablespaceName(values.TablespaceName);
  SetPctFree(values.PctFree);
  SetPctIncrease(values.PctIncrease);
  SetPctUsed(values.PctUsed);
  SetIniTrans(values.IniTrans);
  SetMaxTrans(values.MaxTrans);
  SetInitialExtent(values.InitialExtent);
  SetNextExtent(values.NextExtent);
  SetMinExtents(values.MinExtents);
  SetMaxExtents(values.MaxExtents);
  SetBufferPool(values.BufferPool);
  SetFreeLists(values.FreeLists);
  SetFreeListGroups(values.FreeListGroups);
}

void TOraStorageProperties::Assign(TObject* source) {
  TCustomObjectProperties::Assign(source);
  if (auto* other = dynamic_cast<TOraStorageProperties*>(source); other && other != this) {
    // Works from a copy, so the values being assigned stay fixed while the setters record changes.
    const TValues values = other->FValues;
    AssignValues(values);
  }
}

void TOraStorageProperties::SaveToKeeper(TVGObjectKeeper* keeper) {
  TCustomObjectProperties::SaveToKeeper(keeper);
  // Copies the whole struct without touching the changed flag; this is the state GetClauses later
  // compares with.
  if (auto* kept = dynamic_cast<TOraStoragePropertiesKeeper*>(keeper)) kept->Values = FValues;
}

void TOraStorageProperties::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TCustomObjectProperties::LoadFromKeeper(keeper);
  // Restoring is itself an edit: a tablespace that differs from the kept one is recorded and
  // raises the changed flag, which is not lowered here as it is after a query.
  if (auto* kept = dynamic_cast<TOraStoragePropertiesKeeper*>(keeper)) {
    const TValues values = kept->Values;
    AssignValues(values);
  }
}
