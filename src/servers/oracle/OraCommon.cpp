/*
 * Turns catalog rows into the parallel settings, status, statistics and segment figures that
 * Oracle objects hold, and turns sizes, PARALLEL and AUTHID choices into DDL text. Each
 * LoadFromQuery runs the inherited reading first, and most then stop unless bit 1 of the flags is
 * set. The parallel settings go through setters that record change 119, and a keeper holds the
 * earlier pair so that GetParallelClause can tell an edit from a new object. The status,
 * statistics and segment classes write their fields directly. The enumeration helpers share one
 * contract: names run from index 0 without gaps, and the first false ends the walk.
 */
#include "OraCommon.h"

#include "DBACoreHost.h"
#include "OraObjects.h"
#include "uCoreExceptions.h"
#include "uException.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Typed as qint64 so that the products below and the divisions and multiplications by a unit are
// all done in 64 bits.
constexpr qint64 kK = 1024;
constexpr qint64 kM = kK * 1024;
constexpr qint64 kG = kM * 1024;

}  // namespace

QString FormatSizeText(qint64 bytes) {
  // Zero is divisible by every unit, so without this test it would come out as "0G".
  if (bytes == 0) return QStringLiteral("0");
  // The largest unit comes first, so the first exact division gives the shortest text: 65536 fails
  // G and M and becomes "64K". 1572864 (1.5M) becomes "1536K", and 1536 divides by none of them
  // and stays "1536". Nothing is rounded, so ParseSizeText gets the same number back.
  for (const auto& [unit, letter] : {std::pair{kG, u'G'}, std::pair{kM, u'M'}, std::pair{kK, u'K'}})
    if (bytes % unit == 0) return QString::number(bytes / unit) + letter;
  return QString::number(bytes);
}

QString FormatSizeTextOrEmpty(qint64 bytes) {
  return bytes < 0 ? QString() : FormatSizeText(bytes);
}

std::optional<qint64> ParseSizeText(const QString& text) {
  QString rest = text.trimmed().toUpper();
  // Must come before rest.back(), which needs at least one character.
  if (rest.isEmpty()) return std::nullopt;
  qint64 unit = 1;
  switch (rest.back().unicode()) {
    case u'K':
      unit = kK;
      break;
    case u'M':
      unit = kM;
      break;
    case u'G':
      unit = kG;
      break;
    default:
      break;
  }
  // Only a recognised letter is cut off. The "X" of "12X" stays in the text and makes the number
  // conversion fail, and "K" alone leaves an empty text that fails too.
  if (unit != 1) rest.chop(1);
  bool ok = false;
  const qint64 value = rest.toLongLong(&ok);
  // The bounds are divided by the unit instead of multiplying the value, because a signed overflow
  // would already be undefined behaviour. With G the largest accepted number is 8589934591;
  // 8589934592G is refused.
  if (!ok || value > std::numeric_limits<qint64>::max() / unit ||
      value < std::numeric_limits<qint64>::min() / unit)
    return std::nullopt;
  return value * unit;
}

// The default stands in for every text ParseSizeText rejects, an overflow as well as an empty one.
// A valid "0" yields 0, not the default.
qint64 ParseSizeTextDef(const QString& text, qint64 defaultValue) {
  return ParseSizeText(text).value_or(defaultValue);
}

int MapPrivilegeName(const QString& privilege) {
  static const std::pair<const char*, int> kinds[] = {{"SELECT", 1},
                                                      {"INSERT", 2},
                                                      {"UPDATE", 3},
                                                      {"DELETE", 4},
                                                      {"INDEX", 11},
                                                      {"ALTER", 12},
                                                      {"REFERENCES", 20},
                                                      {"EXECUTE", 23},
                                                      {"DEBUG", 33},
                                                      {"FLASHBACK", 34},
                                                      {"ON COMMIT REFRESH", 35},
                                                      {"QUERY REWRITE", 36},
                                                      {"UNDER", 37},
                                                      {"READ", 38},
                                                      {"WRITE", 39}};
  // The whole name is compared and blanks are not trimmed: "select" gives 1, but " SELECT" falls
  // through to 40.
  for (const auto& [name, kind] : kinds)
    if (privilege.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return kind;
  return 40;
}

// The extern declaration in the header gives this const list external linkage. It is filled during
// static initialisation, so initialisers of globals in other source files cannot rely on it being
// ready.
const QStringList OracleSystemRoles = {"AQ_ADMINISTRATOR_ROLE",
                                       "AQ_USER_ROLE",
                                       "AUTHENTICATEDUSER",
                                       "CONNECT",
                                       "CTXAPP",
                                       "DBA",
                                       "DELETE_CATALOG_ROLE",
                                       "EJBCLIENT",
                                       "EXECUTE_CATALOG_ROLE",
                                       "EXP_FULL_DATABASE",
                                       "GATHER_SYSTEM_STATISTICS",
                                       "GLOBAL_AQ_USER_ROLE",
                                       "HS_ADMIN_ROLE",
                                       "IMP_FULL_DATABASE",
                                       "JAVA_ADMIN",
                                       "JAVA_DEPLOY",
                                       "JAVADEBUGPRIV",
                                       "JAVAIDPRIV",
                                       "JAVASYSPRIV",
                                       "JAVAUSERPRIV",
                                       "LOGSTDBY_ADMINISTRATOR",
                                       "MGMT_USER",
                                       "OEM_ADVISOR",
                                       "OEM_MONITOR",
                                       "OLAP_DBA",
                                       "OLAP_USER",
                                       "PLUSTRACE",
                                       "RECOVERY_CATALOG_OWNER",
                                       "RESOURCE",
                                       "SCHEDULER_ADMIN",
                                       "SELECT_CATALOG_ROLE",
                                       "XDBADMIN",
                                       "XDBWEBSERVICES",
                                       "WM_ADMIN_ROLE"};

qint64 OraRowNumber(TEngQuery* query, const QString& column) {
  // NULL is settled before the text is read. It shares -1 with unreadable text, so a caller cannot
  // tell those two from a stored -1.
  if (query->FieldIsNullByName(column)) return -1;
  bool ok = false;
  const qint64 value = query->GetString(column).trimmed().toLongLong(&ok);
  return ok ? value : -1;
}

// ---------------------------------------------------------------------------------------------------

TVGObjectKeeperClass TOraParallelProperties::TClassMethods::GetKeeperClass() const {
  // SaveToKeeper and LoadFromKeeper cast to this same class. With another keeper class here they
  // would skip the degree and the instances without an error.
  return TVGObjectKeeperClass::Of<TOraParallelPropertiesKeeper>();
}

void TOraParallelProperties::SetDegree(qint32 value) {
  // An equal value leaves before RecordChange, so setting what is already there records nothing.
  // When it does differ, the change is recorded while FDegree still holds the old value.
  if (value == FDegree) return;
  RecordChange(119);
  FDegree = value;
}

void TOraParallelProperties::SetInstances(qint32 value) {
  if (value == FInstances) return;
  RecordChange(119);
  FInstances = value;
}

void TOraParallelProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomObjectProperties::LoadFromQuery(query, flags);
  if ((flags & 1) == 0) return;
  // Trimming lets a padded "   DEFAULT" match the keyword. An empty text is neither the keyword
  // nor a number, so it raises the error as well.
  auto read = [query](const QString& column) {
    const QString text = query->GetString(column).trimmed();
    if (text.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0) return -1;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
      throw EConvertError(QStringLiteral("'%1' is not a valid integer value (column %2)").arg(text, column));
    return value;
  };
  // Loading uses the setters, so a value that differs from the current one passes through
  // RecordChange just as an edit does.
  SetDegree(read(QStringLiteral("PP_DEGREE")));
  SetInstances(read(QStringLiteral("PP_INSTANCES")));
}

QString TOraParallelProperties::GetParallelClause(TVGObjectKeeper* keeper) {
  // A null keeper or one of another class fails the cast and is treated as a new object. With a
  // kept 4/1, a present 4/1 gives nothing and a present 1/1 gives NOPARALLEL, since the server has
  // to be told to go back. For a new object 1/1 needs no clause.
  if (auto* kept = dynamic_cast<TOraParallelPropertiesKeeper*>(keeper)) {
    if (kept->Degree == FDegree && kept->Instances == FInstances) return QString();
    if (FDegree == 1 && FInstances == 1) return QStringLiteral("NOPARALLEL");
  } else if (FDegree == 1 && FInstances == 1) {
    return QString();
  }
  if (FDegree == -1 && FInstances == -1) return QStringLiteral("PARALLEL");
  // DEFAULT beside a number: the long form takes the keyword in either place.
  auto value = [](qint32 v) { return v == -1 ? QStringLiteral("DEFAULT") : QString::number(v); };
  // Instances come first in the clause, degree second. Degree 4 with instances -1 gives "PARALLEL
  // (INSTANCES DEFAULT DEGREE 4)".
  return QStringLiteral("PARALLEL (INSTANCES %1 DEGREE %2)").arg(value(FInstances), value(FDegree));
}

void TOraParallelProperties::Assign(TObject* source) {
  TCustomObjectProperties::Assign(source);
  if (auto* other = dynamic_cast<TOraParallelProperties*>(source); other && other != this) {
    // Copying through the setters records change 119 for values that differ, so an assigned
    // setting can reach an ALTER script.
    SetDegree(other->FDegree);
    SetInstances(other->FInstances);
  }
}

void TOraParallelProperties::SaveToKeeper(TVGObjectKeeper* keeper) {
  TCustomObjectProperties::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TOraParallelPropertiesKeeper*>(keeper)) {
    kept->Degree = FDegree;
    kept->Instances = FInstances;
  }
}

void TOraParallelProperties::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TCustomObjectProperties::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TOraParallelPropertiesKeeper*>(keeper)) {
    // Going back to kept values also runs the setters, so a value that differs from the kept one
    // is recorded as a change here too.
    SetDegree(kept->Degree);
    SetInstances(kept->Instances);
  }
}

// ---------------------------------------------------------------------------------------------------
// Object status and statistics

namespace {

// The row's date-time, invalid for NULL.
QDateTime RowDateTime(TEngQuery* query, const QString& column) {
  return query->GetFieldValue(query->GetFieldIndex(column)).toDateTime();
}

// The match is exact after trimming: "Y" and "yes" both count as no.
bool RowIsYes(TEngQuery* query, const QString& column) {
  return query->GetString(column).trimmed() == QLatin1String("YES");
}

}  // namespace

void TOraObjectProperties::SetTemporary(bool value) {
  if (value == FTemporary) return;
  // Marks the whole bag modified and gives no change number, unlike the parallel setters.
  MarkModified();
  FTemporary = value;
}

void TOraObjectProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObjectProperties::LoadFromQuery(query, flags);
  // A missing column leaves its field as it was, which lets queries with different column sets
  // share this reading. No flag bit is tested here, so the columns are read whenever they are
  // present.
  const auto has = [query](const char* column) { return query->FieldExists(QLatin1String(column)); };
  if (has("CP_CREATED")) FCreated = RowDateTime(query, QStringLiteral("CP_CREATED"));
  if (has("CP_LAST_DDL_TIME")) FLastDDLTime = RowDateTime(query, QStringLiteral("CP_LAST_DDL_TIME"));
  if (has("CP_TIMESTAMP")) FTimestamp = query->GetString(QStringLiteral("CP_TIMESTAMP"));
  // Unlike its neighbours this field is set on every load: without CP_STATUS it returns to valid.
  // Any status other than INVALID counts as valid.
  FValid = !has("CP_STATUS") || query->GetString(QStringLiteral("CP_STATUS"))
                                        .trimmed()
                                        .compare(QLatin1String("INVALID"), Qt::CaseInsensitive) != 0;
  if (has("CP_TEMPORARY")) FTemporary = query->GetString(QStringLiteral("CP_TEMPORARY")).trimmed() == u"Y";
}

void TOraObjectProperties::Assign(TObject* source) {
  TMetaObjectProperties::Assign(source);
  auto* other = dynamic_cast<TOraObjectProperties*>(source);
  if (!other || other == this) return;
  FCreated = other->FCreated;
  FLastDDLTime = other->FLastDDLTime;
  FTimestamp = other->FTimestamp;
  FValid = other->FValid;
  FTemporary = other->FTemporary;
}

void TOraStatistic::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomObjectProperties::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  // The virtual getters let a subclass choose its columns while the reading stays here. An empty
  // name skips the column and keeps the field's present value.
  if (const QString column = GetSampleSizeColumn(); !column.isEmpty()) {
    bool ok = false;
    const qint32 value = query->GetString(column).trimmed().toInt(&ok);
    // A number too large for 32 bits fails the conversion and ends as -1, the same as no number.
    FSampleSize = ok ? value : -1;
  }
  if (const QString column = GetLastAnalyzedColumn(); !column.isEmpty())
    FLastAnalyzed = RowDateTime(query, column);
  if (const QString column = GetGlobalStatsColumn(); !column.isEmpty())
    FGlobalStats = RowIsYes(query, column);
  if (const QString column = GetUserStatsColumn(); !column.isEmpty()) FUserStats = RowIsYes(query, column);
}

void TOraStatistic::Assign(TObject* source) {
  TCustomObjectProperties::Assign(source);
  auto* other = dynamic_cast<TOraStatistic*>(source);
  if (!other || other == this) return;
  FUserStats = other->FUserStats;
  FGlobalStats = other->FGlobalStats;
  FSampleSize = other->FSampleSize;
  FLastAnalyzed = other->FLastAnalyzed;
}

void TOraMultiRowContainerStatistic::LoadFromQuery(TEngQuery* query, int flags) {
  TOraStatistic::LoadFromQuery(query, flags);
  const QString column = GetNumRowsColumn();
  // The flag is tested again because the return inside the inherited method ends only that method.
  // The row count is then parsed as 64 bits, wider than the sample size.
  if (!(flags & 1) || column.isEmpty()) return;
  bool ok = false;
  const qint64 value = query->GetString(column).trimmed().toLongLong(&ok);
  FNumRows = ok ? value : -1;
}

void TOraMultiRowContainerStatistic::Assign(TObject* source) {
  TOraStatistic::Assign(source);
  if (auto* other = dynamic_cast<TOraMultiRowContainerStatistic*>(source); other && other != this)
    FNumRows = other->FNumRows;
}

// ---------------------------------------------------------------------------------------------------
// Invoker rights and limits

namespace {
// The position is the value of TOraInvokerRights, so the order here and in the enum must stay the
// same.
const char* const kInvokerRights[] = {"DEFINER", "CURRENT_USER"};
}

bool OraInvokerRightsName(int value, QString& name) {
  // Cleared first so that a refused value leaves an empty name and not the caller's old text. The
  // enumeration helpers rely on the false that follows to stop.
  name.clear();
  if (value < 0 || value >= int(std::size(kInvokerRights))) return false;
  name = QLatin1String(kInvokerRights[value]);
  return true;
}

int OraInvokerRightsIndex(const QString& name) {
  return GetEnumIndex(OraInvokerRightsName, name);
}

QString GetAuthIdClause(int value, bool omitDefault) {
  QString name;
  // With omitDefault, 0 gives nothing and 1 gives "AUTHID CURRENT_USER"; without it, 0 gives
  // "AUTHID DEFINER". A value such as 2 gives nothing either way.
  if (!OraInvokerRightsName(value, name) || (value == oirDefiner && omitDefault)) return QString();
  return QStringLiteral("AUTHID ") + name;
}

const QString MaxNumberBcd = QStringLiteral("999999999999999999999999999");
const QString MinNumberBcd = QStringLiteral("-999999999999999999999999999");

QString GetEnumName(TOraEnumeration enumeration, int index) {
  QString name;
  const bool known = enumeration(index, name);
  VG_ASSERT(known, "OraCommon: the index is past the names of the enumeration");
  return name;
}

void GetEnumNames(TOraEnumeration enumeration, QStringList* names) {
  VG_ASSERT(names != nullptr, "OraCommon: the name list is not assigned");
  names->clear();
  QString name;
  // The walk stops at the first false, so an enumeration with a gap would lose every name after
  // it.
  for (int i = 0; enumeration(i, name); ++i) names->append(name);
}

int GetEnumIndex(TOraEnumeration enumeration, const QString& name) {
  QString candidate;
  // The comparison is case-sensitive, and if a name occurred twice the lower index would win.
  for (int i = 0; enumeration(i, candidate); ++i)
    if (candidate == name) return i;
  return -1;
}

int GetEnumIndexAsserted(TOraEnumeration enumeration, const QString& name) {
  const int index = GetEnumIndex(enumeration, name);
  VG_ASSERT(index >= 0, "OraCommon: the name is none of the names of the enumeration");
  return index;
}

int GetEnumIndexDef(TOraEnumeration enumeration, const QString& name, int defaultValue) {
  const int index = GetEnumIndex(enumeration, name);
  // Index 0 is a real match, so only a negative index brings in the default.
  return index >= 0 ? index : defaultValue;
}

QString OraNormalizeLineBreaks(const QString& text) {
  // CR LF must be the first alternative; otherwise each pair would match as two breaks and add an
  // empty line.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = text.split(lineBreak);
  // A final break ends the last line and starts none.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  QString result;
  for (const QString& line : lines) result += line + QStringLiteral("\r\n");
  return result;
}

bool IntegerInArray(std::span<const int> values, int value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

TOraSegmentKind OraSegmentKind(const QString& text) {
  // The index found here is cast straight to TOraSegmentKind, so the nine texts must keep the
  // order of the enum, with oskOther after them. "table partition" is upper-cased, found at 1 and
  // becomes oskTablePartition.
  static const char* const kinds[] = {"INDEX PARTITION", "TABLE PARTITION", "TABLE", "CLUSTER",   "INDEX",
                                      "ROLLBACK",        "TEMPORARY",       "CACHE", "LOBSEGMENT"};
  const QString kind = text.trimmed().toUpper();
  for (size_t i = 0; i < std::size(kinds); ++i)
    if (kind == QLatin1String(kinds[i])) return TOraSegmentKind(i);
  return oskOther;
}

namespace {

qint64 SegmentNumber(TEngQuery* query, const char* name) {
  bool ok = false;
  const qint64 value = query->GetString(QLatin1String(name)).trimmed().toLongLong(&ok);
  // Unreadable numbers become 0 here, while OraRowNumber gives -1.
  return ok ? value : 0;
}

}  // namespace

void TOraSegmentInfo::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  FPartitionName = query->GetString(QStringLiteral("SEG_PARTITION_NAME")).trimmed();
  FSegmentKind = OraSegmentKind(query->GetString(QStringLiteral("SEG_SEGMENT_TYPE")));
  FBytes = SegmentNumber(query, "SEG_BYTES");
  FBlocks = SegmentNumber(query, "SEG_BLOCKS");
  auto* database = dynamic_cast<TOraDatabase*>(GetDatabase());
  // Without a TOraDatabase or its dictionary access the three SEG_ columns below are never asked
  // for. Their fields are set to 0 instead, so a reload does not keep old positions.
  const bool dictionary = database && database->HasDictionaryAccess();
  FHeaderFile = dictionary ? qint32(SegmentNumber(query, "SEG_HEADER_FILE")) : 0;
  FHeaderBlock = dictionary ? qint32(SegmentNumber(query, "SEG_HEADER_BLOCK")) : 0;
  FRelativeFileNo = dictionary ? qint32(SegmentNumber(query, "SEG_RELATIVE_FNO")) : 0;
}

void TOraSegmentInfo::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TOraSegmentInfo*>(source);
  // A source of another class still gets the inherited copy, but the segment fields then stay as
  // they are.
  if (!other || other == this) return;
  FPartitionName = other->FPartitionName;
  FSegmentKind = other->FSegmentKind;
  FBytes = other->FBytes;
  FBlocks = other->FBlocks;
  FHeaderFile = other->FHeaderFile;
  FHeaderBlock = other->FHeaderBlock;
  FRelativeFileNo = other->FRelativeFileNo;
}
