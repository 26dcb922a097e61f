/*
 * Keeps an Oracle sequence's numbers as optional decimals, since its bounds can exceed 64 bits,
 * and builds its CREATE and ALTER SEQUENCE statements. Catalog rows and keepers load through the
 * setters, which store the exact number and pass a 64-bit copy and the no-bound flags to the base
 * class. The keeper holds an earlier state, and the ALTER statement consists of the clauses whose
 * values differ from it. The scripts write increment and bounds from the exact numbers, because
 * the base copy may be 0 for a value that does not fit.
 */
#include "OraSequences.h"

#include "ModifyList.h"
#include "OraDDLOptions.h"

#include <limits>

namespace {

// The "no bound" values the server reports: 27 nines, and the 26-nine minimum and 28-nine maximum
// other releases use for the same meaning.
const TBcd kNoMinimum27 = TBcd::FromString(QStringLiteral("-999999999999999999999999999"));
const TBcd kNoMinimum26 = TBcd::FromString(QStringLiteral("-99999999999999999999999999"));
const TBcd kNoMaximum27 = TBcd::FromString(QStringLiteral("999999999999999999999999999"));
const TBcd kNoMaximum28 = TBcd::FromString(QStringLiteral("9999999999999999999999999999"));

// Two absent numbers are equal, while an absent number and 0 differ. Once presence is known to
// match, testing a alone protects both dereferences.
bool Same(const TOraNumber& a, const TOraNumber& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || BcdEqual(*a, *b);
}

// The value where it fits the base's 64-bit property, else 0.
qint64 Mirror(const TOraNumber& value) {
  // A result of 0 is ambiguous: the value may be absent, too large or really zero. The 28-nine
  // maximum, for example, is far above the 64-bit limit of about 9.2E18 and comes back as 0, so
  // code that needs the real number must read the decimal.
  if (!value) return 0;
  try {
    return BcdToInt64(*value);
  } catch (const EConvertError&) {
    return 0;
  }
}

QString Text(const TOraNumber& value) {
  return value ? value->ToString() : QString();
}

// NULL and a missing column are absent; any other text must be a number.
TOraNumber RowNumber(TEngQuery* query, const QString& column) {
  if (!query->FieldExists(column) || query->FieldIsNullByName(column)) return std::nullopt;
  const QString text = query->GetString(column).trimmed();
  if (text.isEmpty()) return std::nullopt;
  try {
    return TBcd::FromString(text);
  } catch (const EConvertError&) {
    // The conversion error is raised again with the column and its text, so that a bad row can be
    // traced to its field.
    throw EConvertError(QStringLiteral("The column %1 holds '%2', which is no number").arg(column, text));
  }
}

QString Terminator(TMetaObject* object) {
  // The semicolon stands when the object belongs to no database; otherwise the database may
  // replace it.
  QString text = QStringLiteral(";");
  if (TMetaDatabase* database = object->GetDatabase()) database->GetStatementTerminator(text);
  return text;
}

// The setters here report mdChanged, so it counts beside the range of sequence details. The range
// test relies on the enumerators from mdSequenceValue to mdSequenceMinimum staying contiguous, as
// does the loop in GetAlterPropertyScript.
bool IsSequenceDetail(int detail) {
  return detail == mdChanged || (detail >= mdSequenceValue && detail <= mdSequenceMinimum);
}

}  // namespace

// Absence and both reported constants mean the same, so a bound read from any of these releases
// compares alike. A minimum of 1 is a real bound.
bool OraIsNoMinimum(const TOraNumber& value) {
  return !value || BcdEqual(*value, kNoMinimum27) || BcdEqual(*value, kNoMinimum26);
}

bool OraIsNoMaximum(const TOraNumber& value) {
  return !value || BcdEqual(*value, kNoMaximum27) || BcdEqual(*value, kNoMaximum28);
}

TVGObjectKeeperClass TOraGenerator::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TOraGeneratorKeeper>();
}

TOraGenerator::TOraGenerator(TVGObject* parent) : TMetaGenerator(parent) {
  InitDefaults();
}

// An equal value returns early and reports no change. Otherwise the change is reported while the
// slot still holds the old number; keep that order.
void TOraGenerator::SetNumber(TOraNumber& slot, const TOraNumber& value) {
  if (Same(slot, value)) return;
  PropertyChanged(mdChanged);
  slot = value;
}

void TOraGenerator::SetIncrementBy(const TOraNumber& value) {
  SetNumber(FIncrementBy, value);
  TMetaGenerator::SetIncrementBy(Mirror(FIncrementBy));
}

// A "no bound" constant is stored as absent, so the 27-nine minimum leaves FMinValue empty, the
// base minimum 0 and the no-minimum flag set. The flag is what tells this 0 from a real minimum of
// 0.
void TOraGenerator::SetMinValue(const TOraNumber& value) {
  const bool none = OraIsNoMinimum(value);
  SetNumber(FMinValue, none ? std::nullopt : value);
  TMetaGenerator::SetMinimum(Mirror(FMinValue));
  SetNoMinimum(none);
}

void TOraGenerator::SetMaxValue(const TOraNumber& value) {
  const bool none = OraIsNoMaximum(value);
  SetNumber(FMaxValue, none ? std::nullopt : value);
  TMetaGenerator::SetMaximum(Mirror(FMaxValue));
  SetNoMaximum(none);
}

void TOraGenerator::SetLastNumber(const TOraNumber& value) {
  SetNumber(FLastNumber, value);
  TMetaGenerator::SetCurrentValue(Mirror(FLastNumber));
}

void TOraGenerator::SetOrder(bool value) {
  if (FOrder == value) return;
  PropertyChanged(mdChanged);
  FOrder = value;
}

// The fields are copied directly, without the setters and their change reports; the base's copies
// of the numbers are left to the inherited Assign. A source of another class gives only what the
// base takes from it.
void TOraGenerator::Assign(TObject* source) {
  TMetaGenerator::Assign(source);
  auto* other = dynamic_cast<TOraGenerator*>(source);
  if (!other || other == this) return;
  FIncrementBy = other->FIncrementBy;
  FMinValue = other->FMinValue;
  FMaxValue = other->FMaxValue;
  FLastNumber = other->FLastNumber;
  FOrder = other->FOrder;
}

// The exact decimals are saved beside the base's state, for GetAlterPropertyScript to compare with
// later. A keeper of another class receives the base part only.
void TOraGenerator::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaGenerator::SaveToKeeper(keeper);
  auto* own = dynamic_cast<TOraGeneratorKeeper*>(keeper);
  if (!own) return;
  own->MinValue = FMinValue;
  own->MaxValue = FMaxValue;
  own->LastNumber = FLastNumber;
  own->IncrementBy = FIncrementBy;
  own->Order = FOrder;
}

void TOraGenerator::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaGenerator::LoadFromKeeper(keeper);
  auto* own = dynamic_cast<TOraGeneratorKeeper*>(keeper);
  if (!own) return;
  // Restoring through the setters brings the base's 64-bit copies and no-bound flags back in line
  // with the exact numbers.
  SetMinValue(own->MinValue);
  SetMaxValue(own->MaxValue);
  SetLastNumber(own->LastNumber);
  SetIncrementBy(own->IncrementBy);
  SetOrder(own->Order);
}

void TOraGenerator::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaGenerator::LoadFromQuery(query, flags);
  // Without the full-reading bit the SEQ_ columns are not read and the numbers stay as they were.
  if (!(flags & 1)) return;
  // Through the setters: the object refreshes, so nothing is recorded, and the base's values
  // follow.
  SetIncrementBy(RowNumber(query, QStringLiteral("SEQ_INCREMENT_BY")));
  SetMinValue(RowNumber(query, QStringLiteral("SEQ_MIN_VALUE")));
  SetMaxValue(RowNumber(query, QStringLiteral("SEQ_MAX_VALUE")));
  SetLastNumber(RowNumber(query, QStringLiteral("SEQ_LAST_NUMBER")));
  // A missing column, NULL or any text other than "Y" reads as off.
  const auto flag = [query](const char* column) {
    const QString name = QLatin1String(column);
    return query->FieldExists(name) && !query->FieldIsNullByName(name) &&
           query->GetString(name).trimmed() == QLatin1String("Y");
  };
  SetCycled(flag("SEQ_CYCLE_FLAG"));
  SetOrder(flag("SEQ_ORDER_FLAG"));
  const TOraNumber cache = RowNumber(query, QStringLiteral("SEQ_CACHE_SIZE"));
  // 20 is Oracle's default cache size and stands in when the row gives none.
  qint32 size = 20;
  if (cache) {
    const qint64 value = Mirror(cache);
    // The range is checked before narrowing to 32 bits, which would silently change the number:
    // 3000000000 throws here.
    if (value < 0 || value > std::numeric_limits<qint32>::max())
      throw EConvertError(QStringLiteral("The cache size %1 of the sequence %2 is out of range")
                              .arg(cache->ToString(), GetDisplayName(1)));
    size = qint32(value);
  }
  SetCacheSize(size);
  // Only a reported 0 means no cache; a missing value leaves caching on at 20, for which
  // GetDefinition writes no clause.
  SetNoCache(cache && cache->IsZero());
}

void TOraGenerator::GetDefinition(QString& text) {
  QStringList options;
  // Options equal to the defaults are left out. An increment of 5 with a cache of 1 and nothing
  // else set gives just INCREMENT BY 5 and NOCACHE.
  if (FIncrementBy && !BcdEqualsInt64(*FIncrementBy, GetDefaultIncrement()))
    options << QStringLiteral("INCREMENT BY %1").arg(Text(FIncrementBy));
  if (!GetNoMinValue() && !OraIsNoMinimum(FMinValue))
    options << QStringLiteral("MINVALUE %1").arg(Text(FMinValue));
  if (!GetNoMaxValue() && !OraIsNoMaximum(FMaxValue))
    options << QStringLiteral("MAXVALUE %1").arg(Text(FMaxValue));
  if (GetCycle()) options << OraSequenceCycleWords[1];
  // Oracle accepts no CACHE value below 2, so 0 and 1 are both written as NOCACHE.
  if (GetNoCache() || GetCache() < 2)
    options << QStringLiteral("NOCACHE");
  else if (GetCache() != 20)
    options << QStringLiteral("CACHE %1").arg(GetCache());
  if (FOrder) options << OraSequenceOrderWords[1];
  text = QStringLiteral("CREATE SEQUENCE %1").arg(GetDisplayName(1));
  if (!options.isEmpty()) text += QStringLiteral("\r\n  ") + options.join(QStringLiteral("\r\n  "));
  text += Terminator(this);
}

void TOraGenerator::GetAlterScript(QString& text) {
  TMetaObject::GetAlterScript(text);
}

void TOraGenerator::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  // The text is already cleared, so an item that is no sequence change yields an empty script.
  if (!item || !IsSequenceDetail(item->Detail)) return;
  // Every sequence change is covered by this one statement.
  MarkChangesApplied(mdChanged);
  for (int detail = mdSequenceValue; detail <= mdSequenceMinimum; ++detail) MarkChangesApplied(detail);

  // Without a kept state (nothing was loaded) every clause counts as changed.
  auto* kept = dynamic_cast<TOraGeneratorKeeper*>(GetKeptState());
  QStringList clauses;
  // An increment that has become absent yields no clause, as there is no keyword for removing it.
  if (!kept || !Same(kept->IncrementBy, FIncrementBy))
    if (FIncrementBy) clauses << QStringLiteral("INCREMENT BY %1").arg(Text(FIncrementBy));
  const bool noMinimum = GetNoMinValue() || OraIsNoMinimum(FMinValue);
  // The flags are compared first, and the numbers only when a bound exists now. Going from a
  // minimum of 1 to none gives NOMINVALUE; going from 1 to 5 gives MINVALUE 5.
  if (!kept || kept->NoMinValue != noMinimum || (!noMinimum && !Same(kept->MinValue, FMinValue)))
    clauses << (noMinimum ? QStringLiteral("NOMINVALUE")
                          : QStringLiteral("MINVALUE %1").arg(Text(FMinValue)));
  const bool noMaximum = GetNoMaxValue() || OraIsNoMaximum(FMaxValue);
  if (!kept || kept->NoMaxValue != noMaximum || (!noMaximum && !Same(kept->MaxValue, FMaxValue)))
    clauses << (noMaximum ? QStringLiteral("NOMAXVALUE")
                          : QStringLiteral("MAXVALUE %1").arg(Text(FMaxValue)));
  // The bool picks the word from the array, entry 1 being the one for a cycling sequence.
  if (!kept || kept->Cycle != GetCycle()) clauses << OraSequenceCycleWords[GetCycle()];
  const bool noCache = GetNoCache() || GetCache() < 2;
  // The kept cache is normalised like the current one, so a change from 0 to 1 adds no clause:
  // both mean NOCACHE.
  const bool keptNoCache = kept && (kept->NoCache || kept->Cache < 2);
  if (!kept || keptNoCache != noCache || (!noCache && kept->Cache != GetCache()))
    clauses << (noCache ? QStringLiteral("NOCACHE") : QStringLiteral("CACHE %1").arg(GetCache()));
  if (!kept || kept->Order != FOrder) clauses << OraSequenceOrderWords[FOrder];
  // A statement without a clause is an error on the server: nothing differs, nothing is sent.
  if (clauses.isEmpty()) return;
  text = QStringLiteral("ALTER SEQUENCE %1\r\n  ").arg(GetDisplayName(1)) +
         clauses.join(QStringLiteral("\r\n  ")) + Terminator(this);
}

void TOraGenerator::GetTypeKeyword(int kind, QString& text) {
  // Oracle's GRANT names a sequence without an object type word, hence the empty text for that
  // purpose.
  text = kind == kpGrant ? QString() : QStringLiteral("SEQUENCE");
}

void TOraGenerator::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // SELECT and ALTER
  privileges = (TPrivilegeSet(1) << 1) | (TPrivilegeSet(1) << 12);
}
