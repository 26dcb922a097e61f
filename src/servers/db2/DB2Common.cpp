/*
 * Turns rows of the DB2 catalog into typed values and turns those values back into SQL clauses.
 * Small row readers fetch a column as text, trim it and convert it; the object properties and the
 * identity options are filled through them. For an identity column, LoadIdentityFromQuery sets the
 * current values and SaveOriginalValues takes the snapshot they are later compared with.
 * GetOptionsText then writes the options for a column, while GetAlterText writes only what differs
 * from the snapshot, so it depends on that snapshot having been taken after loading. The remaining
 * functions are stateless helpers for codes, privileges and tokens in SQL text.
 */
#include "DB2Common.h"

#include "DB2DisplayProperties.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "uException.h"

#include <algorithm>

// indexOf answers -1 for an unknown letter, so adding 1 makes that 0, the same answer as for a
// text of the wrong length. With the letters "ABC", "C" gives 3 and "X" gives 0.
int CodeIndex(const QString& text, const QString& letters) {
  if (text.size() != 1) return 0;
  return int(letters.indexOf(text.at(0))) + 1;
}

bool IsEmptyNumber(const QString& text) {
  return text.isEmpty() || text == u"0" || text == u"-1";
}

// Only trailing empty numbers are dropped; one in front of a real value is kept so that the values
// stay in their places. For "10", "0", "5" all three are filled in, for "10", "5", "0" only the
// first two.
QString FormatOptionalClause(const QString& format, const QString& a, const QString& b, const QString& c) {
  if (IsEmptyNumber(a) && IsEmptyNumber(b) && IsEmptyNumber(c)) return QString();
  if (IsEmptyNumber(b) && IsEmptyNumber(c)) return format.arg(a.toUpper());
  if (IsEmptyNumber(c)) return format.arg(a.toUpper(), b.toUpper());
  return format.arg(a.toUpper(), b.toUpper(), c.toUpper());
}

bool IsGeneratedSpecificName(const QString& name) {
  // The length is tested first, so the loop may read positions 3 to 17 without checking bounds.
  if (name.size() != 18 || !name.startsWith(QLatin1String("SQL"))) return false;
  for (int i = 3; i < 18; ++i)
    if (name.at(i).unicode() >= u':') return false;
  return true;
}

namespace {

// For a column the row lacks, TDB2Query raises EDatabaseError here, so a caller reading an
// optional column tests FieldExists first.
QString RowText(TEngQuery* query, const QString& name) {
  QString text;
  query->GetFieldAsString(name, text);
  return text.trimmed();
}

}  // namespace

int FindViewQueryStart(const QString& text) {
  const TSignificantTokens tokens(text, true);
  // An index past the last token simply does not match, so a text that breaks off early ends in -1
  // instead of reading beyond the list.
  const auto is = [&tokens](int index, const char* word) {
    return index < tokens.Count() &&
           tokens.At(index)->GetText().compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  };
  int i = 0;
  if (!is(i++, "CREATE")) return -1;
  // Both words must match before either is skipped. The scan for AS then starts at the view's
  // name: token 2 after CREATE VIEW, token 4 after CREATE OR REPLACE VIEW.
  if (is(i, "OR") && is(i + 1, "REPLACE")) i += 2;
  if (!is(i++, "VIEW")) return -1;
  // The name may itself be AS when quoted; a quoted token keeps its quotes, so it never equals the
  // keyword. Column lists and typed-view clauses hold no AS outside their parentheses.
  int depth = 0;
  for (; i < tokens.Count(); ++i) {
    if (is(i, "("))
      ++depth;
    else if (is(i, ")"))
      --depth;
    else if (depth == 0 && is(i, "AS"))
      return tokens.EndOf(i);
  }
  return -1;
}

// Tokens are read from the position on, without regard to what stands before it, so the position
// should not lie inside a literal, quoted name or comment. In "CREATE VIEW V", position 8 gives
// VIEW.
QString ExtractToken(const QString& text, int position) {
  if (position < 1 || position > text.size()) return QString();
  const TSignificantTokens tokens(text.mid(position - 1), false);
  return tokens.Count() > 0 ? tokens.At(0)->GetText() : QString();
}

void FillCodeList(QList<TDB2CodeChoice>* list, const QStringList& texts) {
  if (!list) return;
  list->clear();
  // Empty texts are skipped but still use up their index: "", "Yes", "No" gives Yes the code 1 and
  // No the code 2. Code and place in the filled list can therefore differ.
  for (int i = 0; i < texts.size(); ++i)
    if (!texts[i].isEmpty()) list->append({texts[i], i});
}

TMetaObject::TPrivilegeSet DB2Privileges(std::initializer_list<int> kinds) {
  TMetaObject::TPrivilegeSet set = 0;
  // Each kind is a bit number, so Select (1) and Insert (2) together give 6. The cast makes the
  // shift happen in the set's own type, as kinds go up to 31.
  for (int kind : kinds) set |= TMetaObject::TPrivilegeSet(1) << kind;
  return set;
}

TMetaObject::TPrivilegeSet DB2TablePrivileges() {
  return DB2Privileges({db2pkSelect, db2pkInsert, db2pkUpdate, db2pkDelete, db2pkIndex, db2pkAlter,
                        db2pkReferences, db2pkControl});
}

// The text goes to toInt as it is, so "20.0" reads 0; DB2RowInt64 is the reader that removes a
// zero fraction first.
int DB2RowInteger(TEngQuery* query, const QString& name) {
  bool ok = false;
  const int value = RowText(query, name).toInt(&ok);
  return ok ? value : 0;
}

namespace {

// DECIMAL(31,0) catalog columns arrive as "100" or "100.0" depending on the driver.
QString WithoutZeroFraction(QString text) {
  // The fraction goes only if every character after the point is a zero: "100.0" becomes "100",
  // while "1.50" stays whole and then fails the integer conversion.
  if (const qsizetype dot = text.indexOf(u'.');
      dot >= 0 && QStringView(text).mid(dot + 1).count(u'0') == text.size() - dot - 1)
    text.truncate(dot);
  return text;
}

}  // namespace

qint64 DB2RowInt64(TEngQuery* query, const QString& name) {
  bool ok = false;
  const qint64 value = WithoutZeroFraction(RowText(query, name)).toLongLong(&ok);
  return ok ? value : 0;
}

// Absence and NULL are tested before the read, which makes this the reader for columns that a
// catalog may not have.
QString DB2RowText(TEngQuery* query, const QString& name) {
  if (!query->FieldExists(name) || query->FieldIsNullByName(name)) return QString();
  return query->GetString(name).trimmed();
}

QString DB2QuotedName(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object ? object->GetDatabase() : nullptr;
  return database ? database->QuoteIdentifier(name) : name;
}

// Only the very end of the text is compared, so trailing blanks or line breaks must be gone before
// the call for an existing terminator to be recognised.
QString DB2Terminated(TMetaObject* object, QString text) {
  const QString terminator = StatementTerminatorOf(object);
  if (!text.endsWith(terminator)) text += terminator;
  return text;
}

bool DB2RowIs(TEngQuery* query, const QString& name, const char* text) {
  return RowText(query, name) == QLatin1String(text);
}

// ---------------------------------------------------------------------------------------------------
// TDB2ObjectProperties

void TDB2ObjectProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObjectProperties::LoadFromQuery(query, flags);
  const QString valid =
      query->FieldExists(QStringLiteral("VALID")) ? RowText(query, QStringLiteral("VALID")) : QString();
  FValid = valid.isEmpty() || valid == u"Y";
  // Without the detail flag the times and their "has" flags keep what an earlier load left in
  // them.
  if ((flags & 1) == 0) return;
  FHasCreateTime = query->FieldExists(QStringLiteral("CREATE_TIME"));
  FCreateTime = FHasCreateTime ? RowText(query, QStringLiteral("CREATE_TIME")) : QString();
  FHasAlterTime = query->FieldExists(QStringLiteral("ALTER_TIME"));
  FAlterTime = FHasAlterTime ? RowText(query, QStringLiteral("ALTER_TIME")) : QString();
}

// Until a detail load has run, the flag is still true and the time empty, so the answer is an
// empty text; "N/A" appears only once a detail load found no such column.
QString TDB2ObjectProperties::GetCreateTimeText() const {
  return FHasCreateTime ? FCreateTime : QStringLiteral("N/A");
}

QString TDB2ObjectProperties::GetAlterTimeText() const {
  return FHasAlterTime ? FAlterTime : QStringLiteral("N/A");
}

// ---------------------------------------------------------------------------------------------------
// TDB2IdentityOptions

TDB2IdentityOptions::TDB2IdentityOptions(TVGObject* parent) : TCustomObjectProperties(parent) {}

// SaveToKeeper and LoadFromKeeper cast to this keeper class; with another one they would carry
// over only the inherited part.
TVGObjectKeeperClass TDB2IdentityOptions::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TDB2IdentityOptionsKeeper>();
}

TVGDisplayPropertiesClass TDB2IdentityOptions::TClassMethods::GetDisplayPropertiesClass() const {
  return TDB2IdentityOptionsDisplayProperties::ClassRef();
}

namespace {

// An identity value of the row: NULL, a missing column or no number reads 0. A DECIMAL identity's values may
// go beyond 64 bits: the type's own limit in a bound (10^p - 1, signed), which DB2 keeps where no
// bound was given, answers typeLimit; any other such value raises rather than being read as 0.
qint64 IdentityValue(TCustomObjectProperties* options, TEngQuery* query, const QString& column,
                     bool* typeLimit = nullptr) {
  if (typeLimit) *typeLimit = false;
  const QString text = DB2RowText(query, column);
  if (text.isEmpty()) return 0;
  bool ok = false;
  const QString whole = WithoutZeroFraction(text);
  const qint64 value = whole.toLongLong(&ok);
  if (ok) return value;
  // The sign is set aside so that the lower limit, a minus followed by nines, is recognised like
  // the upper one.
  const QStringView digits = QStringView(whole).mid(whole.startsWith(u'-') ? 1 : 0);
  // What is no number at all reads 0, as a missing value does.
  if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
    return 0;
  auto* field = dynamic_cast<TMetaField*>(options->GetOwnerObject());
  const qint32 precision = field ? field->GetTypeSize() : 0;
  // Reached only by values beyond 64 bits: 18 nines still fit and are returned as a number, so
  // this concerns precisions from 19 up. Without an owning field the precision is 0 and the value
  // raises below.
  if (typeLimit && precision > 0 && digits == QString(precision, u'9')) {
    *typeLimit = true;
    return 0;
  }
  throw EConvertError(
      QStringLiteral("Identity column %1: the catalog's %2 '%3' is not a whole number of at most 64 bits")
          .arg(field ? field->GetName() : QString(), column, text));
}

}  // namespace

void TDB2IdentityOptions::LoadIdentityFromQuery(TEngQuery* query) {
  bool noMinValue = false;
  bool noMaxValue = false;
  // Start and increment pass no typeLimit, so a value too large for 64 bits raises for them even
  // if it consists of nines.
  SetStart(IdentityValue(this, query, QStringLiteral("START")));
  SetIncrement(IdentityValue(this, query, QStringLiteral("INCREMENT")));
  // A bound at the type's limit is stored as 0 with its "no" flag set, so the flag has to be
  // looked at before the number.
  SetMinValue(IdentityValue(this, query, QStringLiteral("MINVALUE"), &noMinValue));
  SetMaxValue(IdentityValue(this, query, QStringLiteral("MAXVALUE"), &noMaxValue));
  SetCache(DB2RowInteger(query, QStringLiteral("CACHE")));
  SetCycle(DB2RowIs(query, QStringLiteral("CYCLE"), "Y"));
  SetOrder(DB2RowIs(query, QStringLiteral("ORDER"), "Y"));
  // The catalog holds the bounds in force; only the defaults are left unwritten.
  FNoMinValue = noMinValue || IsDefaultMinValue();
  // The default maximum depends on the sign of the increment, so the increment must already be
  // loaded here.
  FNoMaxValue = noMaxValue || IsDefaultMaxValue();
  // DB2 keeps 0 for NO CACHE (older catalogs 1); CACHE takes no value below 2.
  FNoCache = FCache <= 1;
}

namespace {

// Records the change on the owner before a different value is stored.
template <typename T>
bool Differs(TCustomObjectProperties* self, T& field, T value) {
  // An equal value returns before RecordChange, so setting what is already there does not mark the
  // owner as changed.
  if (field == value) return false;
  self->RecordChange(4100);
  field = value;
  return true;
}

}  // namespace

void TDB2IdentityOptions::SetStart(qint64 value) {
  Differs(this, FStart, value);
}
void TDB2IdentityOptions::SetIncrement(qint64 value) {
  Differs(this, FIncrement, value);
}
void TDB2IdentityOptions::SetMinValue(qint64 value) {
  Differs(this, FMinValue, value);
}
void TDB2IdentityOptions::SetMaxValue(qint64 value) {
  Differs(this, FMaxValue, value);
}
void TDB2IdentityOptions::SetCache(int value) {
  Differs(this, FCache, value);
}
void TDB2IdentityOptions::SetCycle(bool value) {
  Differs(this, FCycle, value);
}
void TDB2IdentityOptions::SetOrder(bool value) {
  Differs(this, FOrder, value);
}

// A new column leaves out the default start, while an altered one gets RESTART WITH even for 1.
QString TDB2IdentityOptions::GetStartClause(bool inPlace) {
  if (FStart == GetDefaultStart() && !inPlace) return QString();
  return (inPlace ? QStringLiteral("RESTART WITH %1") : QStringLiteral("START WITH %1")).arg(FStart);
}

// The flag outranks the number: after SetMinValue(5) alone, with the flag still set, no MINVALUE 5
// is written. SetNoMinValue(false) has to go with it. The maximum works the same way.
QString TDB2IdentityOptions::GetMinValueClause(bool inPlace) {
  if (!FNoMinValue && FMinValue != GetDefaultMinValue()) return QStringLiteral("MINVALUE %1").arg(FMinValue);
  return inPlace ? QStringLiteral("NO MINVALUE") : QString();
}

QString TDB2IdentityOptions::GetMaxValueClause(bool inPlace) {
  if (!FNoMaxValue && FMaxValue != GetDefaultMaxValue()) return QStringLiteral("MAXVALUE %1").arg(FMaxValue);
  return inPlace ? QStringLiteral("NO MAXVALUE") : QString();
}

QString TDB2IdentityOptions::GetIncrementClause(bool inPlace) {
  // 0 is what a NULL or missing catalog value reads as, so it is left out of a new column like the
  // default 1.
  if ((FIncrement == 1 || FIncrement == 0) && !inPlace) return QString();
  return QStringLiteral("INCREMENT BY %1").arg(FIncrement);
}

QString TDB2IdentityOptions::GetCacheClause(bool inPlace) {
  // Written for a new column too, since leaving the clause out stands for the default cache of 20.
  // A cache of 50 gives CACHE 50.
  if (FNoCache || FCache < 2) return QStringLiteral("NO CACHE");
  if (FCache != GetDefaultCache() || inPlace) return QStringLiteral("CACHE %1").arg(FCache);
  return QString();
}

// When altering, silence would leave the old setting in force, so switching off needs the explicit
// NO form; ORDER follows the same rule.
QString TDB2IdentityOptions::GetCycleClause(bool inPlace) {
  if (FCycle) return QStringLiteral("CYCLE");
  return inPlace ? QStringLiteral("NO CYCLE") : QString();
}

QString TDB2IdentityOptions::GetOrderClause(bool inPlace) {
  if (FOrder) return QStringLiteral("ORDER");
  return inPlace ? QStringLiteral("NO ORDER") : QString();
}

void TDB2IdentityOptions::GetOptionsText(QString& text) {
  GetOptionsText(IsOwnerSavingInPlace(), text);
}

// With start 100, cache 0 and defaults elsewhere, a new column gets START WITH 100 and NO CACHE.
void TDB2IdentityOptions::GetOptionsText(bool inPlace, QString& text) {
  QStringList parts;
  for (const QString& clause : {GetStartClause(inPlace), GetMinValueClause(inPlace),
                                GetMaxValueClause(inPlace), GetIncrementClause(inPlace),
                                GetCacheClause(inPlace), GetCycleClause(inPlace), GetOrderClause(inPlace)})
    if (!clause.isEmpty()) parts.append(clause);
  text = parts.join(QStringLiteral("\r\n    "));
}

void TDB2IdentityOptions::GetAlterText(QString& text) {
  // An existing column's identity can only be altered: the start is a RESTART, every other option
  // a SET of its altering form.
  const TValues& o = FOriginal;
  QStringList parts;
  // The start takes no SET. Changing the start from 1 to 500 and the cache from 20 to 50 gives
  // RESTART WITH 500, then SET CACHE 50.
  if (FStart != o.Start) parts.append(GetStartClause(true));
  // Value and flag are both compared, because a change of the flag alone can switch between a
  // written bound and NO MINVALUE.
  if (FMinValue != o.MinValue || FNoMinValue != o.NoMinValue)
    parts.append(QStringLiteral("SET ") + GetMinValueClause(true));
  if (FMaxValue != o.MaxValue || FNoMaxValue != o.NoMaxValue)
    parts.append(QStringLiteral("SET ") + GetMaxValueClause(true));
  if (FIncrement != o.Increment) parts.append(QStringLiteral("SET ") + GetIncrementClause(true));
  if (FCache != o.Cache || FNoCache != o.NoCache) parts.append(QStringLiteral("SET ") + GetCacheClause(true));
  if (FCycle != o.Cycle) parts.append(QStringLiteral("SET ") + GetCycleClause(true));
  if (FOrder != o.Order) parts.append(QStringLiteral("SET ") + GetOrderClause(true));
  text = parts.join(QStringLiteral("\r\n  "));
}

TDB2IdentityOptions::TValues TDB2IdentityOptions::Current() const {
  // The order must match the fields of TValues; several neighbours share a type, so a swap would
  // compile unnoticed.
  return {FStart, FIncrement, FMinValue,   FMaxValue,   FCache,
          FCycle, FOrder,     FNoMinValue, FNoMaxValue, FNoCache};
}

// The first seven go through the setters and record a change where they differ; the three flags
// are stored silently.
void TDB2IdentityOptions::SetCurrent(const TValues& v) {
  SetStart(v.Start);
  SetIncrement(v.Increment);
  SetMinValue(v.MinValue);
  SetMaxValue(v.MaxValue);
  SetCache(v.Cache);
  SetCycle(v.Cycle);
  SetOrder(v.Order);
  FNoMinValue = v.NoMinValue;
  FNoMaxValue = v.NoMaxValue;
  FNoCache = v.NoCache;
}

void TDB2IdentityOptions::SaveOriginalValues() {
  TCustomObjectProperties::SaveOriginalValues();
  // From here on GetAlterText yields nothing until an option changes again.
  FOriginal = Current();
}

// The snapshot is not copied, so GetAlterText on the target still compares with the target's own
// saved state. A source of another type is ignored.
void TDB2IdentityOptions::Assign(TObject* source) {
  // Every option, ORDER and the "no" flags included: a copied identity column keeps the options it
  // was copied with.
  if (auto* other = dynamic_cast<TDB2IdentityOptions*>(source); other && other != this)
    SetCurrent(other->Current());
}

// Current values and snapshot are kept together, so that after a restore GetAlterText still finds
// the same pending changes.
void TDB2IdentityOptions::SaveToKeeper(TVGObjectKeeper* keeper) {
  TCustomObjectProperties::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TDB2IdentityOptionsKeeper*>(keeper)) {
    kept->Values = Current();
    kept->Original = FOriginal;
  }
}

void TDB2IdentityOptions::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TCustomObjectProperties::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TDB2IdentityOptionsKeeper*>(keeper)) {
    SetCurrent(kept->Values);
    FOriginal = kept->Original;
  }
}
