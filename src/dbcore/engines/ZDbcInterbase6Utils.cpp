/*
 * Moves values between the client's raw descriptor areas and Qt types. TZSQLDA owns the descriptor
 * area and the vectors its pointers lead into, so a vector must not be reallocated while the
 * client still uses those pointers. For a result, the area is sized, described by the server, and
 * only then given buffers; parameters are instead set one by one after sizing. The date, time and
 * number functions keep no state and work on the raw encoded values.
 */
#include "ZDbcInterbase6Utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The server's character sets with their fixed ids (RDB$CHARACTER_SETS).
const TZIBCharacterSet kCharacterSets[] = {
    {"NONE", 0, 1, 28591},        {"OCTETS", 1, 1, 28591},     {"ASCII", 2, 1, 28591},
    {"UNICODE_FSS", 3, 3, 65001}, {"UTF8", 4, 4, 65001},       {"SJIS_0208", 5, 2, 932},
    {"EUCJ_0208", 6, 2, 20932},   {"DOS737", 9, 1, 737},       {"DOS437", 10, 1, 437},
    {"DOS850", 11, 1, 850},       {"DOS865", 12, 1, 865},      {"DOS860", 13, 1, 860},
    {"DOS863", 14, 1, 863},       {"DOS775", 15, 1, 775},      {"DOS858", 16, 1, 858},
    {"DOS862", 17, 1, 862},       {"DOS864", 18, 1, 864},      {"NEXT", 19, 1, 0},
    {"ISO8859_1", 21, 1, 28591},  {"ISO8859_2", 22, 1, 28592}, {"ISO8859_3", 23, 1, 28593},
    {"ISO8859_4", 34, 1, 28594},  {"ISO8859_5", 35, 1, 28595}, {"ISO8859_6", 36, 1, 28596},
    {"ISO8859_7", 37, 1, 28597},  {"ISO8859_8", 38, 1, 28598}, {"ISO8859_9", 39, 1, 28599},
    {"ISO8859_13", 40, 1, 28603}, {"KSC_5601", 44, 2, 949},    {"DOS852", 45, 1, 852},
    {"DOS857", 46, 1, 857},       {"DOS861", 47, 1, 861},      {"DOS866", 48, 1, 866},
    {"DOS869", 49, 1, 869},       {"CYRL", 50, 1, 0},          {"WIN1250", 51, 1, 1250},
    {"WIN1251", 52, 1, 1251},     {"WIN1252", 53, 1, 1252},    {"WIN1253", 54, 1, 1253},
    {"WIN1254", 55, 1, 1254},     {"BIG_5", 56, 2, 950},       {"GB_2312", 57, 2, 936},
    {"WIN1255", 58, 1, 1255},     {"WIN1256", 59, 1, 1256},    {"WIN1257", 60, 1, 1257},
    {"KOI8R", 63, 1, 20866},      {"KOI8U", 64, 1, 21866},     {"WIN1258", 65, 1, 1258},
    {"TIS620", 66, 1, 874},       {"GBK", 67, 2, 936},         {"CP943C", 68, 2, 932},
    {"GB18030", 69, 4, 54936}};

// ISC_DATE 0 is 17 November 1858.
const qint64 kIBDateEpoch = QDate(1858, 11, 17).toJulianDay();

// Rounds up to a multiple of alignment, which must not be 0: with 8, offset 13 gives 20 / 8 * 8 =
// 16, while 16 stays 16.
size_t Align(size_t offset, size_t alignment) {
  return (offset + alignment - 1) / alignment * alignment;
}

// The bytes a column's value takes in a row buffer.
size_t ColumnBufferSize(const XSQLVAR& var) {
  // The lowest bit of sqltype only says that the column is nullable, so it is masked off before
  // the type is compared. A varying text is preceded by a two-byte length that sqllen does not
  // count.
  switch (var.sqltype & ~1) {
    case SQL_VARYING:
      return size_t(var.sqllen) + sizeof(short);
    case SQL_NULL:
      return 0;
    default:
      return size_t(var.sqllen);
  }
}

}  // namespace

const TZIBCharacterSet* FindIBCharacterSet(const QString& name) {
  // The table holds upper-case names, so the key is folded once and then compared exactly. The
  // result points into the static table and must not be freed.
  QString key = name.trimmed().toUpper();
  if (key == u"UTF-8" || key == u"UTF_8") key = QStringLiteral("UTF8");
  for (const TZIBCharacterSet& cs : kCharacterSets)
    if (key == QLatin1String(cs.Name)) return &cs;
  return nullptr;
}

// The ids have gaps (19 is followed by 21), so an id cannot serve as an index into the table.
const TZIBCharacterSet* FindIBCharacterSetById(int id) {
  for (const TZIBCharacterSet& cs : kCharacterSets)
    if (cs.Id == id) return &cs;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TZSQLDA

TZSQLDA::TZSQLDA(int count) {
  Resize(count);
}

TZSQLDA::~TZSQLDA() {
  std::free(FArea);
}

// Frees the old area first, so every pointer or reference taken from Handle or Var becomes
// invalid. The new area is zeroed: Count is 0 and no variable has data until a describe or a
// SetParam call. A count below 1 still gives room for one variable. After a describe, Count may
// exceed Capacity; the area then has to be resized and described again.
void TZSQLDA::Resize(int count) {
  count = std::max(count, 1);
  std::free(FArea);
  FArea = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count)));
  if (!FArea) throw std::bad_alloc();
  FArea->version = SQLDA_VERSION1;
  FArea->sqln = short(count);
  FBuffer.clear();
  FIndicators.clear();
  FParamData.clear();
}

// A variable without an indicator counts as not null, unless its type is SQL_NULL, which carries
// no value at all.
bool TZSQLDA::IsNull(int index) const {
  const XSQLVAR& var = Var(index);
  return (var.sqltype & ~1) == SQL_NULL || (var.sqlind && *var.sqlind == -1);
}

// Works in two passes, because the addresses are known only once FBuffer has its final size. Each
// column starts at a multiple of 8, so numbers up to 64 bits are aligned: a varying column with
// sqllen 5 takes 7 bytes and the next one starts at 8. Call it after the describe, with Count no
// larger than Capacity, and again after each new describe.
void TZSQLDA::AllocateColumnBuffers() {
  const int count = Count();
  size_t size = 0;
  std::vector<size_t> offsets(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    size = Align(size, 8);
    offsets[size_t(i)] = size;
    size += ColumnBufferSize(Var(i));
  }
  // At least one byte, so sqldata is not null even when no column needs room.
  FBuffer.assign(std::max<size_t>(size, 1), 0);
  FIndicators.assign(size_t(count), 0);
  for (int i = 0; i < count; ++i) {
    XSQLVAR& var = Var(i);
    var.sqldata = FBuffer.data() + offsets[size_t(i)];
    var.sqlind = &FIndicators[size_t(i)];
  }
}

void TZSQLDA::SetParamNull(int index) {
  // Sized once for the whole capacity after a Resize. Growing it per parameter would move the
  // storage and leave the sqlind pointers of parameters already set dangling.
  if (FIndicators.size() != size_t(Capacity())) FIndicators.assign(size_t(Capacity()), 0);
  XSQLVAR& var = Var(index);
  // The described type stays, so the server needs no conversion to learn nothing.
  var.sqltype = short(var.sqltype | 1);
  var.sqldata = nullptr;
  FIndicators[size_t(index)] = -1;
  var.sqlind = &FIndicators[size_t(index)];
}

// Replaces the described type with the one the value is sent as, always marked nullable. The bytes
// are kept in FParamData, so the caller's array may go away before the statement runs. sqllen is a
// short, which limits data to 32767 bytes.
void TZSQLDA::SetParam(int index, short sqlType, short scale, short subType, const QByteArray& data) {
  if (FIndicators.size() != size_t(Capacity())) FIndicators.assign(size_t(Capacity()), 0);
  if (FParamData.size() != size_t(Capacity())) FParamData.resize(size_t(Capacity()));
  XSQLVAR& var = Var(index);
  FParamData[size_t(index)] = data;
  // Ends the sharing with the caller's array, so sqldata points at bytes held here alone.
  FParamData[size_t(index)].detach();
  var.sqltype = short(sqlType | 1);
  var.sqlscale = scale;
  var.sqlsubtype = subType;
  var.sqllen = short(data.size());
  var.sqldata = FParamData[size_t(index)].data();
  FIndicators[size_t(index)] = 0;
  var.sqlind = &FIndicators[size_t(index)];
}

// ---------------------------------------------------------------------------------------------------
// Values

QDate DecodeIBDate(ISC_DATE value) {
  return QDate::fromJulianDay(kIBDateEpoch + value);
}

ISC_DATE EncodeIBDate(const QDate& date) {
  // The date must be valid, as an invalid QDate has no usable Julian day. 18 November 1858 gives
  // 1.
  return ISC_DATE(date.toJulianDay() - kIBDateEpoch);
}

QTime DecodeIBTime(ISC_TIME value) {
  // QTime stops at milliseconds, so the fourth decimal is dropped: 12345 becomes 1234 ms, or
  // 00:00:01.234. Encoding that gives 12340.
  return QTime::fromMSecsSinceStartOfDay(int(value / 10));
}

ISC_TIME EncodeIBTime(const QTime& time) {
  return ISC_TIME(time.msecsSinceStartOfDay()) * 10;
}

QString FormatIBDate(ISC_DATE value) {
  return DecodeIBDate(value).toString(QStringLiteral("yyyy-MM-dd"));
}

QString FormatIBTime(ISC_TIME value) {
  // Splits the raw value instead of going through QTime, which keeps all four decimals. 36001230
  // gives 3600 seconds and fraction 1230, so the text is "01:00:00.123".
  const unsigned seconds = value / 10000, fraction = value % 10000;
  QString text = QStringLiteral("%1:%2:%3")
                     .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                     .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                     .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  if (fraction != 0) {
    // Padded to four digits before the zeros are cut: fraction 50 is "0050" and then ".005", where
    // the bare number would read as ".5".
    QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
    while (digits.endsWith(u'0')) digits.chop(1);
    text += u'.' + digits;
  }
  return text;
}

qint64 ScaleFactor(int scale) {
  qint64 factor = 1;
  // Stops at 18 because 10 to the power of 18 is the largest power of ten a qint64 holds. A
  // positive scale gives 1.
  for (int i = 0; i < -scale && i < 18; ++i) factor *= 10;
  return factor;
}

QString ScaledIntegerText(qint64 value, int scale) {
  // A positive scale appends zeros: 5 with scale 2 is "500". Zero stays "0".
  if (scale >= 0) {
    QString text = QString::number(value);
    if (value != 0) text += QString(scale, u'0');
    return text;
  }
  const bool negative = value < 0;
  // The magnitude as unsigned, so the smallest 64-bit value has one too.
  const quint64 magnitude = negative ? 0 - quint64(value) : quint64(value);
  QString digits = QString::number(magnitude);
  const int places = -scale;
  // Pads so that one digit is left before the point: 5 with two places becomes "005", then "0.05".
  if (digits.size() <= places) digits = QString(places - digits.size() + 1, u'0') + digits;
  digits.insert(digits.size() - places, u'.');
  return negative ? u'-' + digits : digits;
}

QString FloatText(float value) {
  char buffer[64];
  // The float overload finds the shortest text for a float; widened to double first, 0.1f would
  // print its extra binary digits. The result does not depend on the locale.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString DoubleText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString ScaledDoubleText(double value, int scale) {
  if (!std::isfinite(value)) return DoubleText(value);
  // With scale -2, -0.004 prints as "-0.00": three zeros in five characters leave only the sign
  // and the point, so the sign is dropped.
  QString text = QString::number(value, 'f', -scale);
  // A negative value that rounds to zero is zero.
  if (text.startsWith(u'-') && text.count(u'0') == text.size() - 2) text.remove(0, 1);
  return text;
}
