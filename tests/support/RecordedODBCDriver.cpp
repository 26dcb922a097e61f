// The recording ODBC driver of the tests: a driver library that unixODBC loads from a test's
// throwaway odbcinst.ini under whatever driver name the module under test asks for. It answers
// each connect and statement with what the test's backend (RecordedODBC.h) scripted, through the
// ODBC calls a real driver answers: SQLDriverConnect, SQLExecDirect/SQLPrepare+SQLExecute with
// bound parameters, SQLNumResultCols, SQLDescribeCol, SQLColAttribute, SQLBindCol with block
// fetches (SQL_ATTR_ROW_ARRAY_SIZE), SQLGetData in pieces, SQLSetPos to a row of the block,
// SQLRowCount, SQLMoreResults, SQLEndTran, SQLCancel and SQLGetDiagRec. The engine above the
// driver manager therefore runs as it runs on a real driver: its column typing, value reading and
// diagnostics (SQLSTATE, native code, message) are the ones under test.
//
// Every exported name is also a name of the driver manager: the library never calls its own
// exported functions (a call would bind to the manager's), only the internal ones below. Texts it
// hands to the backend are allocated, never literals of this library: the driver manager may
// unload it (the tests' configuration asks it not to, with DontDLClose).

#include "RecordedODBC.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

// Gives an entry point C linkage, so its name stays unmangled and can be looked up in the loaded
// library by name, and default visibility, so it stays exported even when the library is built
// with hidden symbols.
#define RECORDED_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Handles arrive from the driver manager as untyped pointers; this tag is what AsStmt and AsDbc
// check before they downcast one.
enum class TKind { Env, Dbc, Stmt };

// Common head of the three handle types. A handle leaves as a void pointer to the derived object
// and comes back through a cast to THandle, so THandle must stay the first and only base of each
// derived type; otherwise the two addresses could differ.
struct THandle {
  explicit THandle(TKind kind) : Kind(kind) {}
  // Virtual because SQLFreeHandle deletes through THandle, whatever the derived type is.
  virtual ~THandle() = default;
  TKind Kind;
  // Records of the latest call on this handle. Most entry points clear them first and Fail
  // appends, so a call that forgets to clear would leave stale records in front of its own;
  // SQLGetDiagRecW and SQLGetDiagFieldW only read them.
  std::vector<TRecordedDiag> Diags;
};

struct TEnv : THandle {
  TEnv() : THandle(TKind::Env) {}
};

struct TDbc : THandle {
  TDbc() : THandle(TKind::Dbc) {}
  bool Connected = false;
  // Set when a statement fails with an SQLSTATE of class 08 (connection exception) and reported
  // through SQL_ATTR_CONNECTION_DEAD. A new successful connect resets it.
  bool Dead = false;
  // Kept only so that GetConnectAttr can give it back, as is LoginTimeout; neither changes how
  // statements or transactions run here.
  SQLULEN AutoCommit = SQL_AUTOCOMMIT_ON;
  SQLULEN LoginTimeout = 0;
};

// One SQLBindCol call. The buffers belong to the application and are written by later fetches, so
// they must stay valid until the column is rebound or unbound. With both pointers null the column
// counts as unbound.
struct TColBinding {
  SQLSMALLINT CType = 0;
  char* Data = nullptr;
  // Size of one element in bytes. With column-wise binding it is also the distance from one row's
  // value to the next.
  SQLLEN Length = 0;
  SQLLEN* Indicator = nullptr;
};

// One SQLBindParameter call. Only addresses are kept: ParamValue reads the buffers when the
// statement runs, so the application may change the values between two executions without binding
// again.
struct TParamBinding {
  SQLSMALLINT IO = SQL_PARAM_INPUT;
  SQLSMALLINT CType = 0;
  char* Data = nullptr;
  SQLLEN Length = 0;
  SQLLEN* Indicator = nullptr;
};

// A statement and its cursor. Run stores the whole answer of the backend, Fetch moves a block
// window over the rows of the current result, SQLSetPos picks a row inside that window, SQLGetData
// reads from it, and SQLMoreResults steps to the next result. Bindings, parameters and prepared
// text outlive the cursor.
struct TStmt : THandle {
  explicit TStmt(TDbc* dbc) : THandle(TKind::Stmt), Dbc(dbc) {}
  // Not owned. Run and SQLMoreResults write Dead through it, so the connection handle must outlive
  // its statements.
  TDbc* Dbc;
  QString Prepared;
  TRecordedAnswer Answer;
  // True from a successful Run until CloseCursor, for results without columns too; Rows tells the
  // two kinds apart.
  bool Open = false;
  // Index into Answer.Results of the result the application is looking at.
  size_t Result = 0;
  // First row the next fetch will deliver, counted from 0. After a fetch it equals BlockStart +
  // BlockRows.
  qint64 NextRow = 0;
  qint64 BlockStart = 0;
  qint64 BlockRows = 0;
  // Row inside the block that SQLGetData reads, counted from 0. Each fetch that delivers rows puts
  // it back on the first row.
  qint64 Position = 0;
  // SQLGetData's progress through a value read in pieces.
  int PieceColumn = 0;
  // Bytes of the value in PieceColumn already handed out. It counts bytes, not characters, for
  // wide text as well.
  qint64 PieceOffset = 0;
  std::vector<TColBinding> Bindings;
  // Keyed by the parameter number, which counts from 1. The map's ascending order is what Run
  // relies on to build the list of values.
  std::map<int, TParamBinding> Params;
  SQLULEN RowArraySize = 1;
  SQLULEN* RowsFetched = nullptr;
  SQLUSMALLINT* RowStatus = nullptr;
  SQLULEN BindType = SQL_BIND_BY_COLUMN;
  SQLULEN QueryTimeout = 0;
  SQLULEN CursorType = SQL_CURSOR_FORWARD_ONLY;
  // Stand-ins for the implicit descriptors the driver manager asks for.
  int Descriptors[4] = {};

  // The current result if it is a row set, otherwise null: no open cursor, or a result that only
  // carries a count of changed rows. The pointer leads into Answer, so it must not be kept across
  // Run, which replaces the answer.
  const TRecordedResult* Rows() const {
    if (!Open || Result >= Answer.Results.size()) return nullptr;
    const TRecordedResult& r = Answer.Results[Result];
    return r.Columns.empty() ? nullptr : &r;
  }
};

// Appends a record with native code 0 and returns SQL_ERROR, so that a caller can report and leave
// in one statement.
SQLRETURN Fail(THandle* h, const char* state, const QString& message) {
  h->Diags.push_back({QString::fromLatin1(state), 0, QStringLiteral("[recorded] ") + message});
  return SQL_ERROR;
}

// The length counts characters, not bytes, and SQL_NTS asks for a search for the terminator. The
// cast needs SQLWCHAR to be a 16-bit UTF-16 unit, as QChar is. The text is copied, so the result
// does not depend on the caller's buffer.
QString FromW(const SQLWCHAR* text, SQLINTEGER length) {
  if (!text) return QString();
  if (length == SQL_NTS) {
    length = 0;
    while (text[length]) ++length;
  }
  return QString(reinterpret_cast<const QChar*>(text), qsizetype(length));
}

// A text into a wide buffer of chars characters; lengthChars gets the whole length.
template <typename TLength>
SQLRETURN PutWideChars(THandle* h, const QString& text, SQLWCHAR* buffer, qint64 chars,
                       TLength* lengthChars) {
  // The full length is reported before any early return, so a caller may pass no buffer just to
  // learn how much room it needs.
  if (lengthChars) *lengthChars = TLength(text.size());
  if (!buffer || chars <= 0) return SQL_SUCCESS;
  // One place is kept for the terminator. With chars = 4, the text "ABCDE" gives n = 3: the buffer
  // gets "ABC" and a zero, the length says 5 and the call reports 01004.
  const qint64 n = std::min<qint64>(text.size(), chars - 1);
  std::memcpy(buffer, text.utf16(), size_t(n) * 2);
  buffer[n] = 0;
  if (n < text.size()) {
    h->Diags.push_back({QStringLiteral("01004"), 0, QStringLiteral("String data, right truncated")});
    return SQL_SUCCESS_WITH_INFO;
  }
  return SQL_SUCCESS;
}

// A text into a wide buffer of bytes bytes; lengthBytes gets the whole length in bytes.
template <typename TLength>
SQLRETURN PutWideBytes(THandle* h, const QString& text, SQLPOINTER buffer, qint64 bytes,
                       TLength* lengthBytes) {
  // The inner call writes the length in characters, and the next line replaces it with bytes. For
  // "AB" and a buffer of 4 bytes there are 2 places: "A" and the terminator are written, the
  // length ends as 4, and the truncation is reported.
  const SQLRETURN rc = PutWideChars<TLength>(h, text, static_cast<SQLWCHAR*>(buffer), bytes / 2, lengthBytes);
  if (lengthBytes) *lengthBytes = TLength(text.size() * 2);
  return rc;
}

// The narrow counterpart of PutWideBytes, with text as UTF-8. Lengths count encoded bytes, so a
// character outside ASCII counts more than once.
SQLRETURN PutNarrow(THandle* h, const QString& text, SQLPOINTER buffer, qint64 bytes, SQLSMALLINT* length) {
  const QByteArray data = text.toUtf8();
  if (length) *length = SQLSMALLINT(data.size());
  if (!buffer || bytes <= 0) return SQL_SUCCESS;
  const qint64 n = std::min<qint64>(data.size(), bytes - 1);
  std::memcpy(buffer, data.constData(), size_t(n));
  static_cast<char*>(buffer)[n] = 0;
  if (n < data.size()) {
    h->Diags.push_back({QStringLiteral("01004"), 0, QStringLiteral("String data, right truncated")});
    return SQL_SUCCESS_WITH_INFO;
  }
  return SQL_SUCCESS;
}

// Converts without losing anything or answers false, which PutValue turns into SQLSTATE 22018. On
// false, out may still have been written and must not be used.
bool ToInteger(const QVariant& value, qint64& out) {
  bool ok = false;
  switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
      out = value.toLongLong();
      return true;
    case QMetaType::ULongLong:
      out = qint64(value.toULongLong());
      // Unsigned values above the signed maximum do not fit into out and are refused.
      return value.toULongLong() <= quint64(LLONG_MAX);
    case QMetaType::Double: {
      const double d = value.toDouble();
      out = qint64(d);
      // Only whole numbers pass: 3.0 gives 3, while 3.5 becomes 3 and no longer compares equal, so
      // it is refused.
      return std::isfinite(d) && double(out) == d;
    }
    default:
      // Texts, including decimals kept as the server's text, must be plain integers apart from
      // surrounding blanks: " 42 " gives 42, "42.50" fails.
      out = value.toString().trimmed().toLongLong(&ok);
      return ok;
  }
}

// The bytes of a value as the C type of a variable length reads it.
QByteArray VariableBytes(const QVariant& value, SQLSMALLINT cType) {
  // Bytes asked for as binary go out untouched. In the other cases the value becomes text first,
  // and a byte array is then read as UTF-8.
  if (cType == SQL_C_BINARY && value.typeId() == QMetaType::QByteArray) return value.toByteArray();
  QString text;
  if (value.typeId() == QMetaType::QDate)
    text = value.toDate().toString(Qt::ISODate);
  else if (value.typeId() == QMetaType::Double)
    text = QString::number(value.toDouble(), 'g', 17);
  else if (value.typeId() == QMetaType::QByteArray)
    text = QString::fromUtf8(value.toByteArray());
  else
    text = value.toString();
  // QByteArray copies the characters here, so the result stays valid after the local text is gone.
  // The size is in bytes, two for each UTF-16 unit.
  if (cType == SQL_C_WCHAR) return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return text.toUtf8();
}

template <typename T>
void Store(char* data, T value) {
  // Copies bytes instead of assigning, so the application's buffer needs no particular alignment.
  // A null buffer is skipped, which lets callers ask for the indicator alone.
  if (data) std::memcpy(data, &value, sizeof value);
}

// Writes a value in the C type asked for. Variable-length types continue at offset (a value read
// in pieces); consumed gets the bytes given. SQL_NO_DATA when a piece-wise read is done.
SQLRETURN PutValue(THandle* h, const QVariant& value, SQLSMALLINT cType, char* data, SQLLEN length,
                   SQLLEN* indicator, qint64 offset = 0, qint64* consumed = nullptr) {
  // NULL has no bytes to give; it can only be reported through the indicator, hence the error when
  // none was supplied. An offset above 0 means that the NULL was already reported, so the repeated
  // read ends with SQL_NO_DATA.
  if (value.isNull()) {
    if (offset > 0) return SQL_NO_DATA;
    if (!indicator) return Fail(h, "22002", QStringLiteral("Indicator variable required but not supplied"));
    *indicator = SQL_NULL_DATA;
    return SQL_SUCCESS;
  }
  switch (cType) {
    case SQL_C_CHAR:
    case SQL_C_WCHAR:
    case SQL_C_BINARY: {
      const QByteArray bytes = VariableBytes(value, cType);
      // The test for an offset above 0 keeps an empty value readable once: at offset 0 it gives an
      // empty text with success, and only a later read finds nothing.
      if (offset > 0 && offset >= bytes.size()) return SQL_NO_DATA;
      // Reading "abcdef" as SQL_C_CHAR into 4 bytes: at offset 0, left is 6 and room 3, so "abc"
      // goes out with indicator 6 and 01004. At offset 3, left is 3 and "def" goes out with plain
      // success. At offset 6 the line above answers SQL_NO_DATA.
      const qint64 left = bytes.size() - offset;
      const qint64 terminator = cType == SQL_C_WCHAR ? 2 : cType == SQL_C_CHAR ? 1 : 0;
      qint64 room = std::max<qint64>(0, qint64(length) - terminator);
      // Keeps a UTF-16 unit whole across two pieces. With a buffer of 7 bytes, 5 remain after the
      // terminator and are rounded down to 4, which is two units.
      if (cType == SQL_C_WCHAR) room &= ~qint64(1);
      const qint64 n = std::min(left, room);
      if (data && n > 0) std::memcpy(data, bytes.constData() + offset, size_t(n));
      // Every piece is terminated, not only the last, provided that the buffer can hold the
      // terminator at all. Binary data has none, so nothing is written for it.
      if (data && length >= terminator) std::memset(data + n, 0, size_t(terminator));
      // The indicator tells what was left before this piece, not what was copied, so the
      // application can size its next buffer from it.
      if (indicator) *indicator = SQLLEN(left);
      if (consumed) *consumed = n;
      if (n < left) {
        h->Diags.push_back({QStringLiteral("01004"), 0, QStringLiteral("String data, right truncated")});
        return SQL_SUCCESS_WITH_INFO;
      }
      return SQL_SUCCESS;
    }
    case SQL_C_DOUBLE:
    case SQL_C_FLOAT: {
      bool ok = false;
      // Numbers also arrive as text, such as decimals, and are parsed here. A value that is a
      // double already skips the text and keeps its exact bits.
      const double d = value.toString().trimmed().toDouble(&ok);
      if (!ok && value.typeId() != QMetaType::Double)
        return Fail(h, "22018", QStringLiteral("Invalid character value for cast specification"));
      const double number = value.typeId() == QMetaType::Double ? value.toDouble() : d;
      if (cType == SQL_C_DOUBLE)
        Store(data, number);
      else
        Store(data, float(number));
      if (indicator) *indicator = cType == SQL_C_DOUBLE ? 8 : 4;
      return SQL_SUCCESS;
    }
    case SQL_C_TYPE_DATE: {
      // Taking the first ten characters lets a timestamp text serve as a date: "2024-02-29
      // 13:45:00" is read as 2024-02-29.
      const QDate date = value.typeId() == QMetaType::QDate
                             ? value.toDate()
                             : QDate::fromString(value.toString().left(10), Qt::ISODate);
      if (!date.isValid()) return Fail(h, "22007", QStringLiteral("Invalid datetime format"));
      Store(data,
            SQL_DATE_STRUCT{SQLSMALLINT(date.year()), SQLUSMALLINT(date.month()), SQLUSMALLINT(date.day())});
      if (indicator) *indicator = sizeof(SQL_DATE_STRUCT);
      return SQL_SUCCESS;
    }
    // The other C types are integers. The value is converted before the type is looked at, so text
    // that is no integer answers 22018 even for a C type that would otherwise end in HY003.
    default: {
      qint64 n = 0;
      if (!ToInteger(value, n))
        return Fail(h, "22018", QStringLiteral("Invalid character value for cast specification"));
      SQLLEN size = 0;
      switch (cType) {
        case SQL_C_SBIGINT:
        case SQL_C_UBIGINT:
          Store(data, n);
          size = 8;
          break;
        case SQL_C_LONG:
        case SQL_C_SLONG:
        case SQL_C_ULONG:
          Store(data, qint32(n));
          size = 4;
          break;
        case SQL_C_SHORT:
        case SQL_C_SSHORT:
        case SQL_C_USHORT:
          Store(data, qint16(n));
          size = 2;
          break;
        case SQL_C_TINYINT:
        case SQL_C_STINYINT:
        case SQL_C_UTINYINT:
        case SQL_C_BIT:
          Store(data, qint8(n));
          size = 1;
          break;
        default:
          return Fail(h, "HY003", QStringLiteral("C type %1 is not supported").arg(cType));
      }
      if (indicator) *indicator = size;
      return SQL_SUCCESS;
    }
  }
}

// The value of a bound input parameter.
QVariant ParamValue(const TParamBinding& p) {
  // Without an indicator the value counts as zero-terminated.
  const SQLLEN indicator = p.Indicator ? *p.Indicator : SQL_NTS;
  if (indicator == SQL_NULL_DATA || !p.Data) return QVariant();
  // Length of the value in bytes. A negative indicator makes it search for the terminator in units
  // of the given size: the wide text "abc" gives 6, which the caller halves again for QString.
  auto length = [&](qint64 unit) -> qint64 {
    if (indicator >= 0) return indicator;
    qint64 n = 0;
    if (unit == 2) {
      const auto* w = reinterpret_cast<const char16_t*>(p.Data);
      while (w[n]) ++n;
      return n * 2;
    }
    return qint64(std::strlen(p.Data));
  };
  switch (p.CType) {
    case SQL_C_WCHAR:
      return QString(reinterpret_cast<const QChar*>(p.Data), qsizetype(length(2) / 2));
    case SQL_C_CHAR:
      return QString::fromUtf8(p.Data, qsizetype(length(1)));
    case SQL_C_BINARY:
      // Binary data has no terminator to look for, so without a usable indicator the buffer length
      // given at binding is taken.
      return QByteArray(p.Data, qsizetype(indicator >= 0 ? indicator : p.Length));
    case SQL_C_DOUBLE: {
      double d;
      std::memcpy(&d, p.Data, sizeof d);
      return d;
    }
    case SQL_C_SBIGINT:
    case SQL_C_UBIGINT: {
      qint64 v;
      std::memcpy(&v, p.Data, sizeof v);
      return v;
    }
    case SQL_C_LONG:
    case SQL_C_SLONG: {
      qint32 v;
      std::memcpy(&v, p.Data, sizeof v);
      // Widened to qint64 so that a backend sees integers in one type, whether they were bound
      // with 32 or 64 bits.
      return qint64(v);
    }
    case SQL_C_BIT:
      return bool(*p.Data);
    case SQL_C_TYPE_DATE: {
      SQL_DATE_STRUCT d;
      std::memcpy(&d, p.Data, sizeof d);
      return QDate(d.year, d.month, d.day);
    }
    default:
      // A C type not handled above reaches the backend as a text naming its number, so it can be
      // seen among the recorded parameters.
      return QStringLiteral("<C type %1>").arg(p.CType);
  }
}

// Puts the cursor back to the state before an execution. Answer is deliberately left alone, since
// SQLMoreResults still reads its errors after this call; with Open false, Rows no longer hands it
// out.
void CloseCursor(TStmt* s) {
  s->Open = false;
  s->Result = 0;
  s->NextRow = s->BlockStart = s->BlockRows = s->Position = 0;
  s->PieceColumn = 0;
  s->PieceOffset = 0;
}

// Common path of SQLExecDirectW, SQLExecute and SQLGetTypeInfoW: gather the parameter values, ask
// the backend, write the output parameters, then either fail or open a cursor on the first result.
// Callers clear Diags beforehand. The old cursor is closed first, so a failed run leaves none
// open.
SQLRETURN Run(TStmt* s, const QString& sql) {
  CloseCursor(s);
  IRecordedODBCBackend* backend = RecordedODBCBackend();
  if (!backend) return Fail(s, "HY000", QStringLiteral("No test installed a recorded-answer backend"));
  std::vector<QVariant> params;
  // Builds a list in which parameter n stands at index n - 1. Numbers that were never bound are
  // filled with nulls: with only 1 and 3 bound, the backend gets the first value, a null and the
  // third value.
  for (const auto& [number, p] : s->Params) {
    while (int(params.size()) < number - 1) params.emplace_back();
    // A pure output parameter holds nothing meaningful yet, so its buffer is not read; a null
    // keeps its place in the list.
    params.push_back(p.IO == SQL_PARAM_OUTPUT ? QVariant() : ParamValue(p));
  }
  s->Answer = backend->Execute(sql, params);
  TRecordedAnswer& a = s->Answer;
  // Output parameters get the scripted values, in order of the output parameters.
  size_t next = 0;
  for (auto& [number, p] : s->Params) {
    // Scripted values are counted over output and input/output parameters only. With 1 as input, 2
    // as output and 3 as input/output, the values 7 and 9 go to 2 and 3. Parameters beyond the
    // scripted values keep their buffers.
    if (p.IO == SQL_PARAM_INPUT || next >= a.OutputValues.size()) continue;
    PutValue(s, a.OutputValues[next++], p.CType, p.Data, p.Length, p.Indicator);
  }
  // With ErrorAfter above 0 the execution itself succeeds and SQLMoreResults raises the errors
  // later.
  if (!a.Errors.empty() && a.ErrorAfter <= 0) {
    s->Diags = a.Errors;
    if (a.Errors.front().SQLState.startsWith(QStringLiteral("08"))) s->Dbc->Dead = true;
    return SQL_ERROR;
  }
  // A script without results stands for a statement that returns no rows. The added default result
  // has no columns and a row count of -1, and it keeps index 0 valid while the cursor is open.
  if (a.Results.empty()) a.Results.emplace_back();
  s->Open = true;
  s->Diags = a.Infos;
  return a.Infos.empty() ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
}

// Delivers the next block of rows into the bound columns. With 5 rows and an array size of 2, the
// calls give rows 0-1, then 2-3, then row 4 alone, and the fourth call returns SQL_NO_DATA.
SQLRETURN Fetch(TStmt* s) {
  s->Diags.clear();
  const TRecordedResult* r = s->Rows();
  if (!r) return Fail(s, "24000", QStringLiteral("Invalid cursor state"));
  const qint64 total = qint64(r->Rows.size());
  const qint64 size = qint64(std::max<SQLULEN>(1, s->RowArraySize));
  if (s->NextRow >= total) {
    if (s->RowsFetched) *s->RowsFetched = 0;
    return SQL_NO_DATA;
  }
  const qint64 n = std::min(size, total - s->NextRow);
  s->BlockStart = s->NextRow;
  s->BlockRows = n;
  s->Position = 0;
  s->NextRow += n;
  // A value half read with SQLGetData belongs to the previous block, so the next read starts from
  // its beginning.
  s->PieceColumn = 0;
  s->PieceOffset = 0;
  bool info = false, failed = false;
  for (qint64 i = 0; i < n; ++i) {
    const std::vector<QVariant>& row = r->Rows[size_t(s->BlockStart + i)];
    SQLUSMALLINT status = SQL_ROW_SUCCESS;
    // Stops at the shorter of the two lists: bindings beyond the last column are ignored, and
    // columns without a binding can still be read with SQLGetData.
    for (size_t c = 0; c < s->Bindings.size() && c < r->Columns.size(); ++c) {
      const TColBinding& b = s->Bindings[c];
      if (!b.Data && !b.Indicator) continue;
      const bool byColumn = s->BindType == SQL_BIND_BY_COLUMN;
      // Column-wise, each column is an array of its own, so row 3 of a column with 20-byte
      // elements lies at +60. Row-wise, BindType is the size of the application's row structure,
      // so with 48 bytes row 3 lies at +144. The indicator follows the same choice, with SQLLEN
      // elements in the column-wise case.
      char* data = b.Data ? b.Data + (byColumn ? i * b.Length : i * qint64(s->BindType)) : nullptr;
      SQLLEN* indicator = b.Indicator
                              ? (byColumn ? b.Indicator + i
                                          : reinterpret_cast<SQLLEN*>(reinterpret_cast<char*>(b.Indicator) +
                                                                      i * qint64(s->BindType)))
                              : nullptr;
      // A scripted row shorter than the column list reads as NULL in the missing columns.
      const SQLRETURN rc =
          PutValue(s, c < row.size() ? row[c] : QVariant(), b.CType, data, b.Length, indicator);
      // An error in one cell does not stop the block: the remaining columns and rows are still
      // delivered, and the status array shows where to look.
      if (rc == SQL_ERROR) {
        status = SQL_ROW_ERROR;
        failed = true;
      } else if (rc == SQL_SUCCESS_WITH_INFO) {
        status = SQL_ROW_SUCCESS_WITH_INFO;
        info = true;
      }
    }
    if (s->RowStatus) s->RowStatus[i] = status;
  }
  // Marks the unused tail of a short last block, so that the application does not take leftovers
  // of the previous block for rows.
  for (qint64 i = n; s->RowStatus && i < size; ++i) s->RowStatus[i] = SQL_ROW_NOROW;
  if (s->RowsFetched) *s->RowsFetched = SQLULEN(n);
  // Only a block of a single row fails as a whole. With several rows the call succeeds with
  // information, and the row status tells which ones are bad.
  if (failed) return n == 1 ? SQL_ERROR : SQL_SUCCESS_WITH_INFO;
  return info ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// Null for a null handle or one of another kind, which callers turn into SQL_INVALID_HANDLE. The
// tag is read through the pointer, so the handle must not have been freed.
TStmt* AsStmt(SQLHANDLE h) {
  auto* handle = static_cast<THandle*>(h);
  return handle && handle->Kind == TKind::Stmt ? static_cast<TStmt*>(handle) : nullptr;
}

TDbc* AsDbc(SQLHANDLE h) {
  auto* handle = static_cast<THandle*>(h);
  return handle && handle->Kind == TKind::Dbc ? static_cast<TDbc*>(handle) : nullptr;
}

SQLRETURN SetStmtAttr(SQLHSTMT h, SQLINTEGER attribute, SQLPOINTER value) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  // Numeric attributes travel in the pointer argument itself, while the two pointer attributes
  // below use it as an address.
  const auto number = SQLULEN(reinterpret_cast<uintptr_t>(value));
  switch (attribute) {
    case SQL_ATTR_ROW_ARRAY_SIZE:
      s->RowArraySize = std::max<SQLULEN>(1, number);
      break;
    // Only the address is stored; each later Fetch writes through it, and through the row status
    // address, so both must stay valid until they are replaced. The status array needs as many
    // elements as the row array size.
    case SQL_ATTR_ROWS_FETCHED_PTR:
      s->RowsFetched = static_cast<SQLULEN*>(value);
      break;
    case SQL_ATTR_ROW_STATUS_PTR:
      s->RowStatus = static_cast<SQLUSMALLINT*>(value);
      break;
    case SQL_ATTR_ROW_BIND_TYPE:
      s->BindType = number;
      break;
    case SQL_ATTR_QUERY_TIMEOUT:
      s->QueryTimeout = number;
      break;
    case SQL_ATTR_CURSOR_TYPE:
      s->CursorType = number;
      break;
    // Unknown attributes are accepted and dropped, so setting an option that this driver does not
    // model does not stop the code under test.
    default:
      break;
  }
  return SQL_SUCCESS;
}

SQLRETURN GetStmtAttr(SQLHSTMT h, SQLINTEGER attribute, SQLPOINTER value) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  if (!value) return SQL_SUCCESS;
  switch (attribute) {
    // The four attribute numbers are consecutive, starting with SQL_ATTR_APP_ROW_DESC, so the
    // difference gives an index from 0 to 3 and each descriptor gets an address of its own.
    case SQL_ATTR_APP_ROW_DESC:
    case SQL_ATTR_APP_PARAM_DESC:
    case SQL_ATTR_IMP_ROW_DESC:
    case SQL_ATTR_IMP_PARAM_DESC:
      *static_cast<SQLPOINTER*>(value) = &s->Descriptors[attribute - SQL_ATTR_APP_ROW_DESC];
      break;
    case SQL_ATTR_ROW_ARRAY_SIZE:
      *static_cast<SQLULEN*>(value) = s->RowArraySize;
      break;
    case SQL_ATTR_ROW_BIND_TYPE:
      *static_cast<SQLULEN*>(value) = s->BindType;
      break;
    case SQL_ATTR_QUERY_TIMEOUT:
      *static_cast<SQLULEN*>(value) = s->QueryTimeout;
      break;
    case SQL_ATTR_CURSOR_TYPE:
      *static_cast<SQLULEN*>(value) = s->CursorType;
      break;
    // An attribute not known here is answered with a full-width zero, so the caller's buffer must
    // have room for an SQLULEN.
    default:
      *static_cast<SQLULEN*>(value) = 0;
      break;
  }
  return SQL_SUCCESS;
}

SQLRETURN SetConnectAttr(SQLHDBC h, SQLINTEGER attribute, SQLPOINTER value) {
  TDbc* d = AsDbc(h);
  if (!d) return SQL_INVALID_HANDLE;
  d->Diags.clear();
  const auto number = SQLULEN(reinterpret_cast<uintptr_t>(value));
  if (attribute == SQL_ATTR_AUTOCOMMIT) d->AutoCommit = number;
  if (attribute == SQL_ATTR_LOGIN_TIMEOUT) d->LoginTimeout = number;
  return SQL_SUCCESS;
}

SQLRETURN GetConnectAttr(SQLHDBC h, SQLINTEGER attribute, SQLPOINTER value) {
  TDbc* d = AsDbc(h);
  if (!d) return SQL_INVALID_HANDLE;
  d->Diags.clear();
  if (!value) return SQL_SUCCESS;
  // Connection attributes are answered in 32 bits, unlike the statement attributes above; an
  // attribute not handled here gives 0.
  SQLUINTEGER answer = 0;
  if (attribute == SQL_ATTR_CONNECTION_DEAD) answer = d->Dead ? SQL_CD_TRUE : SQL_CD_FALSE;
  if (attribute == SQL_ATTR_AUTOCOMMIT) answer = SQLUINTEGER(d->AutoCommit);
  if (attribute == SQL_ATTR_LOGIN_TIMEOUT) answer = SQLUINTEGER(d->LoginTimeout);
  std::memcpy(value, &answer, sizeof answer);
  return SQL_SUCCESS;
}

// SQLGetInfo: texts, 16-bit and 32-bit answers.
bool IsTextInfo(SQLUSMALLINT type) {
  switch (type) {
    case SQL_DATA_SOURCE_NAME:
    case SQL_DRIVER_NAME:
    case SQL_DRIVER_VER:
    case SQL_ODBC_VER:
    case SQL_SERVER_NAME:
    case SQL_SEARCH_PATTERN_ESCAPE:
    case SQL_DATABASE_NAME:
    case SQL_DBMS_NAME:
    case SQL_DBMS_VER:
    case SQL_ACCESSIBLE_TABLES:
    case SQL_ACCESSIBLE_PROCEDURES:
    case SQL_IDENTIFIER_QUOTE_CHAR:
    case SQL_SCHEMA_TERM:
    case SQL_PROCEDURE_TERM:
    case SQL_CATALOG_NAME_SEPARATOR:
    case SQL_CATALOG_TERM:
    case SQL_TABLE_TERM:
    case SQL_USER_NAME:
    case SQL_DRIVER_ODBC_VER:
    case SQL_MULT_RESULT_SETS:
    case SQL_MULTIPLE_ACTIVE_TXN:
    case SQL_DATA_SOURCE_READ_ONLY:
    case SQL_NEED_LONG_DATA_LEN:
    case SQL_KEYWORDS:
    case SQL_SPECIAL_CHARACTERS:
    case SQL_COLLATION_SEQ:
    case SQL_CATALOG_NAME:
    case SQL_DESCRIBE_PARAMETER:
    case SQL_INTEGRITY:
    case SQL_ORDER_BY_COLUMNS_IN_SELECT:
    case SQL_MAX_ROW_SIZE_INCLUDES_LONG:
    case SQL_PROCEDURES:
    case SQL_ROW_UPDATES:
    case SQL_OUTER_JOINS:
    case SQL_EXPRESSIONS_IN_ORDERBY:
    case SQL_LIKE_ESCAPE_CLAUSE:
    case SQL_COLUMN_ALIAS:
      return true;
    default:
      return false;
  }
}

// Types answered in 16 bits. What is neither here nor in IsTextInfo is written as 32 bits, so
// leaving out a 16-bit type would write past a caller's two-byte variable.
bool IsShortInfo(SQLUSMALLINT type) {
  switch (type) {
    case SQL_MAX_DRIVER_CONNECTIONS:
    case SQL_MAX_CONCURRENT_ACTIVITIES:
    case SQL_CURSOR_COMMIT_BEHAVIOR:
    case SQL_CURSOR_ROLLBACK_BEHAVIOR:
    case SQL_TXN_CAPABLE:
    case SQL_IDENTIFIER_CASE:
    case SQL_QUOTED_IDENTIFIER_CASE:
    case SQL_CONCAT_NULL_BEHAVIOR:
    case SQL_NULL_COLLATION:
    case SQL_CORRELATION_NAME:
    case SQL_NON_NULLABLE_COLUMNS:
    case SQL_FILE_USAGE:
    case SQL_GROUP_BY:
    case SQL_MAX_COLUMN_NAME_LEN:
    case SQL_MAX_CURSOR_NAME_LEN:
    case SQL_MAX_SCHEMA_NAME_LEN:
    case SQL_MAX_CATALOG_NAME_LEN:
    case SQL_MAX_TABLE_NAME_LEN:
    case SQL_MAX_USER_NAME_LEN:
    case SQL_MAX_PROCEDURE_NAME_LEN:
    case SQL_ACTIVE_ENVIRONMENTS:
    case SQL_CATALOG_LOCATION:
    case SQL_ODBC_API_CONFORMANCE:
    case SQL_ODBC_SQL_CONFORMANCE:
      return true;
    default:
      return false;
  }
}

QVariant InfoValue(SQLUSMALLINT type) {
  if (IRecordedODBCBackend* backend = RecordedODBCBackend()) {
    const QVariant v = backend->Info(type);
    // The test's answer takes precedence over the defaults below. A valid value is taken as it is,
    // even if it is 0 or empty; only an invalid QVariant falls through.
    if (v.isValid()) return v;
  }
  switch (type) {
    case SQL_DRIVER_NAME:
      return QStringLiteral("librecordedodbc.so");
    case SQL_DRIVER_VER:
      return QStringLiteral("01.00.0000");
    case SQL_DRIVER_ODBC_VER:
    case SQL_ODBC_VER:
      return QStringLiteral("03.80");
    case SQL_DBMS_NAME:
      return QStringLiteral("Recorded");
    case SQL_DBMS_VER:
      return QStringLiteral("01.00.0000");
    case SQL_IDENTIFIER_QUOTE_CHAR:
      return QStringLiteral("\"");
    case SQL_SEARCH_PATTERN_ESCAPE:
      return QStringLiteral("\\");
    case SQL_CATALOG_NAME_SEPARATOR:
      return QStringLiteral(".");
    case SQL_MULT_RESULT_SETS:
    case SQL_MULTIPLE_ACTIVE_TXN:
    case SQL_CATALOG_NAME:
    case SQL_COLUMN_ALIAS:
    case SQL_PROCEDURES:
    case SQL_LIKE_ESCAPE_CLAUSE:
    case SQL_EXPRESSIONS_IN_ORDERBY:
    case SQL_OUTER_JOINS:
      return QStringLiteral("Y");
    case SQL_TXN_CAPABLE:
      return qint64(SQL_TC_ALL);
    // Matches SQLEndTran, which leaves open cursors and their position untouched.
    case SQL_CURSOR_COMMIT_BEHAVIOR:
    case SQL_CURSOR_ROLLBACK_BEHAVIOR:
      return qint64(SQL_CB_PRESERVE);
    case SQL_IDENTIFIER_CASE:
      return qint64(SQL_IC_UPPER);
    case SQL_QUOTED_IDENTIFIER_CASE:
      return qint64(SQL_IC_SENSITIVE);
    // These promises are kept by SQLGetData, which accepts columns in any order, bound or not, and
    // by SQLSetPos, which selects a row within a block.
    case SQL_GETDATA_EXTENSIONS:
      return qint64(SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BOUND | SQL_GD_BLOCK);
    default:
      return IsTextInfo(type) ? QVariant(QString()) : QVariant(qint64(0));
  }
}

SQLRETURN GetInfo(SQLHDBC h, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferBytes,
                  SQLSMALLINT* lengthBytes, bool wide) {
  TDbc* d = AsDbc(h);
  if (!d) return SQL_INVALID_HANDLE;
  d->Diags.clear();
  const QVariant answer = InfoValue(type);
  // A backend may answer any type with a text, and that wins over the numeric forms; a listed text
  // type is written as text even if the backend gave a number.
  if (answer.typeId() == QMetaType::QString || IsTextInfo(type)) {
    if (wide) return PutWideBytes<SQLSMALLINT>(d, answer.toString(), value, bufferBytes, lengthBytes);
    return PutNarrow(d, answer.toString(), value, bufferBytes, lengthBytes);
  }
  if (IsShortInfo(type)) {
    Store(static_cast<char*>(value), SQLUSMALLINT(answer.toLongLong()));
    if (lengthBytes) *lengthBytes = 2;
  } else {
    Store(static_cast<char*>(value), SQLUINTEGER(answer.toLongLong()));
    if (lengthBytes) *lengthBytes = 4;
  }
  return SQL_SUCCESS;
}

// Column numbers count from 1. Number 0, a number past the end, a closed cursor and a result
// without columns all give null, which the callers report as 07009.
const TRecordedColumn* Column(TStmt* s, SQLUSMALLINT number) {
  const TRecordedResult* r = s->Rows();
  if (!r || number < 1 || number > r->Columns.size()) return nullptr;
  return &r->Columns[number - 1];
}

// Decides where SQLColAttributeW counts two bytes for each character.
bool IsCharacterType(short type) {
  switch (type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Handles

RECORDED_EXPORT SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  if (!output) return SQL_ERROR;
  switch (type) {
    case SQL_HANDLE_ENV:
      *output = new TEnv;
      return SQL_SUCCESS;
    case SQL_HANDLE_DBC:
      *output = new TDbc;
      return SQL_SUCCESS;
    case SQL_HANDLE_STMT: {
      TDbc* d = AsDbc(input);
      if (!d) return SQL_INVALID_HANDLE;
      // The record goes to the connection, since there is no statement handle yet from which it
      // could be read.
      if (!d->Connected) return Fail(d, "08003", QStringLiteral("Connection not open"));
      *output = new TStmt(d);
      return SQL_SUCCESS;
    }
    default:
      return SQL_ERROR;
  }
}

// The type argument is not needed: the virtual destructor finds the right one, and deleting null
// does nothing.
RECORDED_EXPORT SQLRETURN SQLFreeHandle(SQLSMALLINT, SQLHANDLE handle) {
  delete static_cast<THandle*>(handle);
  return SQL_SUCCESS;
}

RECORDED_EXPORT SQLRETURN SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) {
  return SQL_SUCCESS;
}

RECORDED_EXPORT SQLRETURN SQLGetEnvAttr(SQLHENV, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                        SQLINTEGER*) {
  // Reports ODBC 3 whatever version was set, since SQLSetEnvAttr stores nothing.
  if (value && attribute == SQL_ATTR_ODBC_VERSION) Store(static_cast<char*>(value), SQLINTEGER(SQL_OV_ODBC3));
  return SQL_SUCCESS;
}

// ---------------------------------------------------------------------------------------------------
// Connection

RECORDED_EXPORT SQLRETURN SQLSetConnectAttrW(SQLHDBC h, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  return SetConnectAttr(h, attribute, value);
}
RECORDED_EXPORT SQLRETURN SQLSetConnectAttr(SQLHDBC h, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  return SetConnectAttr(h, attribute, value);
}
RECORDED_EXPORT SQLRETURN SQLGetConnectAttrW(SQLHDBC h, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                             SQLINTEGER*) {
  return GetConnectAttr(h, attribute, value);
}
RECORDED_EXPORT SQLRETURN SQLGetConnectAttr(SQLHDBC h, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                            SQLINTEGER*) {
  return GetConnectAttr(h, attribute, value);
}

RECORDED_EXPORT SQLRETURN SQLDriverConnectW(SQLHDBC h, SQLHWND, SQLWCHAR* in, SQLSMALLINT inLength,
                                            SQLWCHAR* out, SQLSMALLINT outChars, SQLSMALLINT* outLength,
                                            SQLUSMALLINT) {
  TDbc* d = AsDbc(h);
  if (!d) return SQL_INVALID_HANDLE;
  d->Diags.clear();
  // Checked before the backend is asked, so a second connect on an open handle does not appear in
  // its log.
  if (d->Connected) return Fail(d, "08002", QStringLiteral("Connection name in use"));
  IRecordedODBCBackend* backend = RecordedODBCBackend();
  if (!backend) return Fail(d, "HY000", QStringLiteral("No test installed a recorded-answer backend"));
  const QString text = FromW(in, inLength);
  const TRecordedAnswer answer = backend->Connect(text);
  // Connected is still false here, so after a failed attempt the same handle can be used to
  // connect again.
  if (!answer.Errors.empty()) {
    d->Diags = answer.Errors;
    return SQL_ERROR;
  }
  d->Connected = true;
  d->Dead = false;
  // Set before the connection string is written out, so that a truncation record of PutWideChars
  // follows the scripted ones instead of being overwritten.
  d->Diags = answer.Infos;
  const SQLRETURN rc = PutWideChars<SQLSMALLINT>(d, text, out, outChars, outLength);
  // Scripted information decides the return code; otherwise it is the outcome of copying the
  // string back.
  return answer.Infos.empty() ? rc : SQL_SUCCESS_WITH_INFO;
}

RECORDED_EXPORT SQLRETURN SQLDisconnect(SQLHDBC h) {
  TDbc* d = AsDbc(h);
  if (!d) return SQL_INVALID_HANDLE;
  d->Diags.clear();
  // The backend hears of a disconnect only if a connect succeeded before, and only once for each
  // connection.
  if (d->Connected) {
    d->Connected = false;
    if (IRecordedODBCBackend* backend = RecordedODBCBackend())
      backend->Event(QString::fromLatin1("<disconnect>"));
  }
  return SQL_SUCCESS;
}

RECORDED_EXPORT SQLRETURN SQLGetInfoW(SQLHDBC h, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferBytes,
                                      SQLSMALLINT* lengthBytes) {
  return GetInfo(h, type, value, bufferBytes, lengthBytes, true);
}
RECORDED_EXPORT SQLRETURN SQLGetInfo(SQLHDBC h, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferBytes,
                                     SQLSMALLINT* lengthBytes) {
  return GetInfo(h, type, value, bufferBytes, lengthBytes, false);
}

RECORDED_EXPORT SQLRETURN SQLEndTran(SQLSMALLINT handleType, SQLHANDLE h, SQLSMALLINT completion) {
  // A request on the environment succeeds without an event; only those on a connection reach the
  // backend.
  if (handleType != SQL_HANDLE_DBC) return SQL_SUCCESS;
  TDbc* d = AsDbc(h);
  if (!d) return SQL_INVALID_HANDLE;
  d->Diags.clear();
  if (IRecordedODBCBackend* backend = RecordedODBCBackend())
    backend->Event(completion == SQL_COMMIT ? QString::fromLatin1("<commit>")
                                            : QString::fromLatin1("<rollback>"));
  return SQL_SUCCESS;
}

// ---------------------------------------------------------------------------------------------------
// Statement

RECORDED_EXPORT SQLRETURN SQLSetStmtAttrW(SQLHSTMT h, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  return SetStmtAttr(h, attribute, value);
}
RECORDED_EXPORT SQLRETURN SQLSetStmtAttr(SQLHSTMT h, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  return SetStmtAttr(h, attribute, value);
}
RECORDED_EXPORT SQLRETURN SQLGetStmtAttrW(SQLHSTMT h, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                          SQLINTEGER*) {
  return GetStmtAttr(h, attribute, value);
}
RECORDED_EXPORT SQLRETURN SQLGetStmtAttr(SQLHSTMT h, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                         SQLINTEGER*) {
  return GetStmtAttr(h, attribute, value);
}

RECORDED_EXPORT SQLRETURN SQLExecDirectW(SQLHSTMT h, SQLWCHAR* text, SQLINTEGER length) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  // Does not touch the prepared text, so a later SQLExecute still runs the statement last given to
  // SQLPrepareW.
  return Run(s, FromW(text, length));
}

// The type list comes from the test like any answer, under the text "{SQLGetTypeInfo <type>}".
RECORDED_EXPORT SQLRETURN SQLGetTypeInfoW(SQLHSTMT h, SQLSMALLINT type) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  // Bound parameters are passed along here as for any other statement, since Run takes them from
  // the handle.
  return Run(s, QStringLiteral("{SQLGetTypeInfo %1}").arg(type));
}
RECORDED_EXPORT SQLRETURN SQLGetTypeInfo(SQLHSTMT h, SQLSMALLINT type) {
  return SQLGetTypeInfoW(h, type);
}

RECORDED_EXPORT SQLRETURN SQLPrepareW(SQLHSTMT h, SQLWCHAR* text, SQLINTEGER length) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  CloseCursor(s);
  // The backend is not asked yet. A scripted error for this statement therefore shows up in
  // SQLExecute, and until then SQLNumResultCols answers 0.
  s->Prepared = FromW(text, length);
  return SQL_SUCCESS;
}

RECORDED_EXPORT SQLRETURN SQLExecute(SQLHSTMT h) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  // Each execution asks the backend anew and reads the parameter buffers again, so one prepared
  // text can get different answers.
  return Run(s, s->Prepared);
}

RECORDED_EXPORT SQLRETURN SQLBindParameter(SQLHSTMT h, SQLUSMALLINT number, SQLSMALLINT io, SQLSMALLINT cType,
                                           SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER data, SQLLEN length,
                                           SQLLEN* indicator) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  // Binding a number again replaces the earlier entry. The SQL type, column size and digits are
  // not kept; the backend sees only what the C type yields.
  s->Params[number] = TParamBinding{io, cType, static_cast<char*>(data), length, indicator};
  return SQL_SUCCESS;
}

RECORDED_EXPORT SQLRETURN SQLNumResultCols(SQLHSTMT h, SQLSMALLINT* count) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  const TRecordedResult* r = s->Rows();
  // The answer 0 is how an application recognises a result that has a row count instead of rows.
  if (count) *count = r ? SQLSMALLINT(r->Columns.size()) : 0;
  return SQL_SUCCESS;
}

RECORDED_EXPORT SQLRETURN SQLRowCount(SQLHSTMT h, SQLLEN* count) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  // The count is known only for a result without columns; a row set, or no open result at all,
  // answers -1.
  SQLLEN rows = -1;
  if (s->Open && s->Result < s->Answer.Results.size() && s->Answer.Results[s->Result].Columns.empty())
    rows = SQLLEN(s->Answer.Results[s->Result].RowsAffected);
  if (count) *count = rows;
  return SQL_SUCCESS;
}

RECORDED_EXPORT SQLRETURN SQLDescribeColW(SQLHSTMT h, SQLUSMALLINT number, SQLWCHAR* name,
                                          SQLSMALLINT nameChars, SQLSMALLINT* nameLength, SQLSMALLINT* type,
                                          SQLULEN* size, SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  const TRecordedColumn* c = Column(s, number);
  if (!c) return Fail(s, "07009", QStringLiteral("Invalid descriptor index %1").arg(number));
  // The fixed fields are filled before the name, so they are valid even when the name is truncated
  // and the call returns with information.
  if (type) *type = c->SQLType;
  if (size) *size = SQLULEN(c->Size);
  if (digits) *digits = c->Scale;
  if (nullable) *nullable = c->Nullable ? SQL_NULLABLE : SQL_NO_NULLS;
  return PutWideChars<SQLSMALLINT>(s, c->Name, name, nameChars, nameLength);
}

RECORDED_EXPORT SQLRETURN SQLColAttributeW(SQLHSTMT h, SQLUSMALLINT number, SQLUSMALLINT field,
                                           SQLPOINTER text, SQLSMALLINT textBytes, SQLSMALLINT* textLength,
                                           SQLLEN* numeric) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  const TRecordedColumn* c = Column(s, number);
  if (!c) return Fail(s, "07009", QStringLiteral("Invalid descriptor index %1").arg(number));
  // Text fields go through put and numeric ones through number_, each filling only its own output.
  // Text lengths are in bytes here, while SQLDescribeColW counts characters.
  auto put = [&](const QString& value) {
    return PutWideBytes<SQLSMALLINT>(s, value, text, textBytes, textLength);
  };
  auto number_ = [&](SQLLEN value) {
    if (numeric) *numeric = value;
    return SQL_SUCCESS;
  };
  switch (field) {
    case SQL_DESC_NAME:
    case SQL_DESC_LABEL:
    case SQL_COLUMN_NAME:
      return put(c->Name);
    case SQL_DESC_TYPE_NAME:
      return put(c->TypeName);
    case SQL_DESC_BASE_TABLE_NAME:
    case SQL_DESC_TABLE_NAME:
      return put(c->BaseTable);
    case SQL_DESC_SCHEMA_NAME:
      return put(c->BaseSchema);
    case SQL_DESC_BASE_COLUMN_NAME:
      return put(c->BaseColumn);
    case SQL_DESC_CATALOG_NAME:
      // Catalog views are read as results of expressions: no origin unless a test gives one.
      return put(QString());
    case SQL_DESC_TYPE:
    case SQL_DESC_CONCISE_TYPE:
      return number_(c->SQLType);
    case SQL_DESC_LENGTH:
    case SQL_DESC_PRECISION:
    case SQL_COLUMN_LENGTH:
    case SQL_COLUMN_PRECISION:
    case SQL_DESC_DISPLAY_SIZE:
      return number_(SQLLEN(c->Size));
    case SQL_DESC_OCTET_LENGTH:
      // Character sizes are kept in characters and count two bytes each as wide text: a size of 50
      // gives 100. Other types report their size unchanged.
      return number_(SQLLEN(IsCharacterType(c->SQLType) ? c->Size * 2 : c->Size));
    case SQL_DESC_SCALE:
    case SQL_COLUMN_SCALE:
      return number_(c->Scale);
    case SQL_DESC_NULLABLE:
      return number_(c->Nullable ? SQL_NULLABLE : SQL_NO_NULLS);
    case SQL_DESC_UNSIGNED:
      // ODBC defines this field as true for types that are not numeric, hence the answer for
      // character columns.
      return number_(IsCharacterType(c->SQLType) ? SQL_TRUE : SQL_FALSE);
    default:
      return number_(0);
  }
}

RECORDED_EXPORT SQLRETURN SQLBindCol(SQLHSTMT h, SQLUSMALLINT number, SQLSMALLINT cType, SQLPOINTER data,
                                     SQLLEN length, SQLLEN* indicator) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  if (number < 1) return Fail(s, "07009", QStringLiteral("Invalid descriptor index %1").arg(number));
  // Columns may be bound in any order. Binding column 3 first makes three entries, of which the
  // first two have null pointers and are skipped by Fetch.
  if (s->Bindings.size() < number) s->Bindings.resize(number);
  s->Bindings[number - 1] = TColBinding{cType, static_cast<char*>(data), length, indicator};
  return SQL_SUCCESS;
}

RECORDED_EXPORT SQLRETURN SQLFetch(SQLHSTMT h) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  return Fetch(s);
}

RECORDED_EXPORT SQLRETURN SQLFetchScroll(SQLHSTMT h, SQLSMALLINT orientation, SQLLEN) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  // The cursor only moves forward, so the other orientations are refused before any state changes.
  if (orientation != SQL_FETCH_NEXT) return Fail(s, "HY106", QStringLiteral("Fetch type out of range"));
  return Fetch(s);
}

RECORDED_EXPORT SQLRETURN SQLSetPos(SQLHSTMT h, SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  // Rows count from 1 within the block last fetched, whose real size is the limit: when the last
  // block holds one row, row 2 is refused even if the row array size is 2. Before the first fetch
  // BlockRows is 0 and no row is accepted.
  if (operation != SQL_POSITION || row < 1 || qint64(row) > s->BlockRows)
    return Fail(s, "HY109", QStringLiteral("Invalid cursor position"));
  s->Position = qint64(row) - 1;
  // Without this, reading the same column in the new row would go on at the offset reached in the
  // old one.
  s->PieceColumn = 0;
  s->PieceOffset = 0;
  return SQL_SUCCESS;
}

RECORDED_EXPORT SQLRETURN SQLGetData(SQLHSTMT h, SQLUSMALLINT number, SQLSMALLINT cType, SQLPOINTER data,
                                     SQLLEN length, SQLLEN* indicator) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  const TRecordedResult* r = s->Rows();
  // BlockRows stays 0 until a fetch delivers rows, so reading before the first fetch is an error
  // here.
  if (!r || s->BlockRows == 0) return Fail(s, "24000", QStringLiteral("Invalid cursor state"));
  if (number < 1 || number > r->Columns.size())
    return Fail(s, "07009", QStringLiteral("Invalid descriptor index %1").arg(number));
  const std::vector<QVariant>& row = r->Rows[size_t(s->BlockStart + s->Position)];
  const QVariant value = number <= row.size() ? row[number - 1] : QVariant();
  // Progress is kept for one column only. Going to another column starts it from the beginning,
  // and so does coming back to an earlier one.
  if (s->PieceColumn != number) {
    s->PieceColumn = number;
    s->PieceOffset = 0;
  }
  qint64 consumed = 0;
  const SQLRETURN rc =
      PutValue(s, value, cType, static_cast<char*>(data), length, indicator, s->PieceOffset, &consumed);
  // Returned before the offset moves, so further reads of the finished value keep answering
  // SQL_NO_DATA.
  if (rc == SQL_NO_DATA) return rc;
  // A fixed-size value or the last piece read once more answers no data.
  const bool variable = cType == SQL_C_CHAR || cType == SQL_C_WCHAR || cType == SQL_C_BINARY;
  s->PieceOffset += variable && !value.isNull() ? std::max<qint64>(consumed, 1) : LLONG_MAX / 2;
  // An empty value gave no bytes, yet it counts as read: the far offset makes PutValue answer
  // SQL_NO_DATA next time instead of the empty value again.
  if (variable && !value.isNull() && consumed == 0 && rc == SQL_SUCCESS)
    s->PieceOffset = LLONG_MAX / 2;  // an empty value
  return rc;
}

RECORDED_EXPORT SQLRETURN SQLMoreResults(SQLHSTMT h) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  if (!s->Open) return SQL_NO_DATA;
  const TRecordedAnswer& a = s->Answer;
  // Must come before the check for the last result. With one result and ErrorAfter = 1 that check
  // would also hold and would answer SQL_NO_DATA, losing the error. With ErrorAfter = 2, the first
  // call steps to the second result and the next one raises the errors.
  if (!a.Errors.empty() && a.ErrorAfter > 0 && int(s->Result) + 1 == a.ErrorAfter) {
    s->Diags = a.Errors;
    CloseCursor(s);
    if (a.Errors.front().SQLState.startsWith(QStringLiteral("08"))) s->Dbc->Dead = true;
    return SQL_ERROR;
  }
  if (s->Result + 1 >= a.Results.size()) {
    CloseCursor(s);
    return SQL_NO_DATA;
  }
  ++s->Result;
  s->NextRow = s->BlockStart = s->BlockRows = s->Position = 0;
  // No column has the number 0, so the next SQLGetData sees a change of column and resets the
  // offset itself. Column bindings stay in force for the new result.
  s->PieceColumn = 0;
  return SQL_SUCCESS;
}

RECORDED_EXPORT SQLRETURN SQLFreeStmt(SQLHSTMT h, SQLUSMALLINT option) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  switch (option) {
    case SQL_CLOSE:
      // Closes only the cursor; the prepared text, the bindings and the parameters remain for the
      // next execution.
      CloseCursor(s);
      break;
    case SQL_UNBIND:
      s->Bindings.clear();
      break;
    case SQL_RESET_PARAMS:
      s->Params.clear();
      break;
    case SQL_DROP:
      // The handle is gone after this, so nothing below may touch it.
      delete s;
      break;
    default:
      break;
  }
  return SQL_SUCCESS;
}

RECORDED_EXPORT SQLRETURN SQLCloseCursor(SQLHSTMT h) {
  TStmt* s = AsStmt(h);
  if (!s) return SQL_INVALID_HANDLE;
  s->Diags.clear();
  CloseCursor(s);
  return SQL_SUCCESS;
}

RECORDED_EXPORT SQLRETURN SQLCancel(SQLHSTMT h) {
  if (!AsStmt(h)) return SQL_INVALID_HANDLE;
  // May run on another thread while the statement is busy in Execute, so neither the cursor nor
  // the diagnostics of the handle are touched; interrupting a waiting Execute is left to the
  // backend.
  if (IRecordedODBCBackend* backend = RecordedODBCBackend()) backend->Event(QString::fromLatin1("<cancel>"));
  return SQL_SUCCESS;
}

// ---------------------------------------------------------------------------------------------------
// Diagnostics

RECORDED_EXPORT SQLRETURN SQLGetDiagRecW(SQLSMALLINT, SQLHANDLE h, SQLSMALLINT number, SQLWCHAR* state,
                                         SQLINTEGER* native, SQLWCHAR* message, SQLSMALLINT messageChars,
                                         SQLSMALLINT* messageLength) {
  // Works for any of the handle types, since the records live in THandle. Diags is not cleared, so
  // the records can be read repeatedly.
  auto* handle = static_cast<THandle*>(h);
  if (!handle) return SQL_INVALID_HANDLE;
  // Records count from 1, and SQL_NO_DATA past the last one ends the usual loop over them.
  if (number < 1 || size_t(number) > handle->Diags.size()) return SQL_NO_DATA;
  const TRecordedDiag& d = handle->Diags[size_t(number - 1)];
  if (state) {
    // Padded with zeros or cut to exactly five characters, so "08" becomes "08000". The copy below
    // takes 10 bytes, and with the terminator the caller's buffer needs six characters.
    const QString s = d.SQLState.leftJustified(5, u'0', true);
    std::memcpy(state, s.utf16(), 10);
    state[5] = 0;
  }
  if (native) *native = d.NativeError;
  // The record stays where it is: a truncated message is no error of the record.
  std::vector<TRecordedDiag> saved = handle->Diags;
  // PutWideChars may append a truncation record to the very list that d refers into, which can
  // move its storage, so d must not be used after this call. The saved list then replaces it.
  const SQLRETURN rc = PutWideChars<SQLSMALLINT>(handle, d.Message, message, messageChars, messageLength);
  handle->Diags = std::move(saved);
  return rc;
}

RECORDED_EXPORT SQLRETURN SQLGetDiagFieldW(SQLSMALLINT, SQLHANDLE h, SQLSMALLINT number, SQLSMALLINT field,
                                           SQLPOINTER value, SQLSMALLINT bufferBytes,
                                           SQLSMALLINT* lengthBytes) {
  auto* handle = static_cast<THandle*>(h);
  if (!handle) return SQL_INVALID_HANDLE;
  // Fields of the header describe the call as a whole and are answered before the record number is
  // checked, so they work with number 0 and with an empty list.
  if (field == SQL_DIAG_NUMBER) {
    Store(static_cast<char*>(value), SQLINTEGER(handle->Diags.size()));
    return SQL_SUCCESS;
  }
  if (field == SQL_DIAG_RETURNCODE) {
    Store(static_cast<char*>(value), SQLRETURN(handle->Diags.empty() ? SQL_SUCCESS : SQL_ERROR));
    return SQL_SUCCESS;
  }
  if (field == SQL_DIAG_ROW_COUNT || field == SQL_DIAG_CURSOR_ROW_COUNT) {
    Store(static_cast<char*>(value), SQLLEN(0));
    return SQL_SUCCESS;
  }
  if (number < 1 || size_t(number) > handle->Diags.size()) return SQL_NO_DATA;
  const TRecordedDiag& d = handle->Diags[size_t(number - 1)];
  // The text fields below may append a truncation record, as in SQLGetDiagRecW, so the list is put
  // back after the switch. For that reason d is read only for the one field asked for.
  std::vector<TRecordedDiag> saved = handle->Diags;
  SQLRETURN rc = SQL_SUCCESS;
  switch (field) {
    case SQL_DIAG_SQLSTATE:
      rc = PutWideBytes<SQLSMALLINT>(handle, d.SQLState, value, bufferBytes, lengthBytes);
      break;
    case SQL_DIAG_MESSAGE_TEXT:
      rc = PutWideBytes<SQLSMALLINT>(handle, d.Message, value, bufferBytes, lengthBytes);
      break;
    case SQL_DIAG_NATIVE:
      Store(static_cast<char*>(value), SQLINTEGER(d.NativeError));
      break;
    case SQL_DIAG_CLASS_ORIGIN:
    case SQL_DIAG_SUBCLASS_ORIGIN:
      rc = PutWideBytes<SQLSMALLINT>(handle, QStringLiteral("ODBC 3.0"), value, bufferBytes, lengthBytes);
      break;
    case SQL_DIAG_CONNECTION_NAME:
    case SQL_DIAG_SERVER_NAME:
      rc = PutWideBytes<SQLSMALLINT>(handle, QString(), value, bufferBytes, lengthBytes);
      break;
    case SQL_DIAG_ROW_NUMBER:
      // Scripted records do not say which row or column they concern, so the answer here and for
      // the column is the ODBC value for none.
      Store(static_cast<char*>(value), SQLLEN(SQL_NO_ROW_NUMBER));
      break;
    case SQL_DIAG_COLUMN_NUMBER:
      Store(static_cast<char*>(value), SQLINTEGER(SQL_NO_COLUMN_NUMBER));
      break;
    default:
      rc = SQL_ERROR;
      break;
  }
  handle->Diags = std::move(saved);
  return rc;
}
