#pragma once
// Helpers of the Firebird driver over the client's ISC interface: the descriptor areas (XSQLDA)
// with their buffers, the character sets, the date and time encodings and number texts. Only the
// driver's own units include this header: it brings in the client's ibase.h.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include <ibase.h>

#include <vector>

static_assert(sizeof(FB_API_HANDLE) == sizeof(unsigned int), "the driver keeps handles as unsigned int");

// A character set of the server: its name, id, the bytes one character takes at most, and the
// code page that converts its text (0 when there is none here).
struct TZIBCharacterSet {
  const char* Name;
  int Id;
  int BytesPerChar;
  int CodePage;
};

// Name compared without regard to case ("UTF-8" is UTF8); null when unknown.
const TZIBCharacterSet* FindIBCharacterSet(const QString& name);
// Null when unknown.
const TZIBCharacterSet* FindIBCharacterSetById(int id);

constexpr int ibCharsetNone = 0;
constexpr int ibCharsetOctets = 1;

// An extended descriptor area with buffers for its variables: the columns of a statement's result
// (buffers made by AllocateColumnBuffers after the statement was described) or its parameters
// (each value set by SetParam, which chooses the type the value travels as).
class TZSQLDA {
 public:
  explicit TZSQLDA(int count = 1);
  ~TZSQLDA();
  TZSQLDA(const TZSQLDA&) = delete;
  TZSQLDA& operator=(const TZSQLDA&) = delete;

  XSQLDA* Handle() { return FArea; }
  // Room for count variables; the area loses its description.
  void Resize(int count);
  // The variables allocated, and the variables the statement described.
  int Capacity() const { return FArea->sqln; }
  int Count() const { return FArea->sqld; }
  XSQLVAR& Var(int index) { return FArea->sqlvar[index]; }
  const XSQLVAR& Var(int index) const { return FArea->sqlvar[index]; }
  // The type without its nullable bit.
  int BaseType(int index) const { return Var(index).sqltype & ~1; }
  bool IsNull(int index) const;

  void AllocateColumnBuffers();
  void SetParamNull(int index);
  void SetParam(int index, short sqlType, short scale, short subType, const QByteArray& data);

 private:
  XSQLDA* FArea = nullptr;
  std::vector<char> FBuffer;
  std::vector<short> FIndicators;
  std::vector<QByteArray> FParamData;
};

// Days since 17 November 1858, the epoch of ISC_DATE.
QDate DecodeIBDate(ISC_DATE value);
ISC_DATE EncodeIBDate(const QDate& date);
// Ten-thousandths of a second since midnight.
QTime DecodeIBTime(ISC_TIME value);
ISC_TIME EncodeIBTime(const QTime& time);
// "yyyy-MM-dd", "HH:mm:ss" with the fraction of a second when it is not 0 (trailing zeros
// dropped), and both joined by a blank.
QString FormatIBDate(ISC_DATE value);
QString FormatIBTime(ISC_TIME value);
// The exact decimal text of an integer with a (negative) scale: -5 and -2 give "-0.05".
QString ScaledIntegerText(qint64 value, int scale);
// The shortest text that reads back as the same number.
QString FloatText(float value);
QString DoubleText(double value);
// A dialect-1 NUMERIC of the scale kept over a double: rounded to its places as the server shows it.
QString ScaledDoubleText(double value, int scale);
// 10 to the power of -scale, as an integer (scale 0 to -18).
qint64 ScaleFactor(int scale);
