#pragma once
// What the recording ODBC driver (RecordedODBCDriver.cpp, a driver library unixODBC loads like any
// other) asks of the test that scripts it. The driver knows no scripts: it hands each connect,
// statement and event to the backend the test installed and turns the answer into what a driver
// gives (described columns, rows in the C types asked for, row counts, diagnostic records). The
// backend lives in the test executable; both sides reach it through RecordedODBCBackend(), which a
// small shared library of its own holds, so that the driver unixODBC loads and the test share one.
//
// Threads: every call but Event("<cancel>") comes from the thread that uses the connection; a
// backend keeps its log under a lock.

#include <QString>
#include <QVariant>

#include <vector>

// One diagnostic record, as SQLGetDiagRec gives it.
struct TRecordedDiag {
  QString SQLState;
  int NativeError = 0;
  QString Message;
};

// A result column as SQLDescribeCol and SQLColAttribute describe it.
struct TRecordedColumn {
  QString Name;
  short SQLType = 0;  // SQL_INTEGER, SQL_WVARCHAR, SQL_DECIMAL ...
  qint64 Size = 0;    // characters, bytes or digits
  short Scale = 0;
  bool Nullable = true;
  QString TypeName;  // SQL_DESC_TYPE_NAME
  // The table column a result column comes from, as a driver reports it where it knows it
  // (SQL_DESC_SCHEMA_NAME, SQL_DESC_BASE_TABLE_NAME, SQL_DESC_BASE_COLUMN_NAME); empty: none.
  QString BaseSchema;
  QString BaseTable;
  QString BaseColumn;
};

// One result of a statement: a row set (columns and rows), or rows changed (no columns). Values:
// NULL as a null QVariant; integers as qint64, floating-point numbers as double, bytes as
// QByteArray, everything else (decimals, dates, times, texts) as the server's text.
struct TRecordedResult {
  std::vector<TRecordedColumn> Columns;
  std::vector<std::vector<QVariant>> Rows;
  qint64 RowsAffected = -1;
};

// The answer to a connect or a statement. Errors make the call fail with these records (the first
// is the error); Infos make it succeed with information. ErrorAfter > 0 lets the first ErrorAfter
// results arrive and raises the errors when the driver steps past them (SQLMoreResults), as a
// later statement of a batch fails. OutputValues are written into the output parameters.
struct TRecordedAnswer {
  std::vector<TRecordedDiag> Errors;
  std::vector<TRecordedDiag> Infos;
  std::vector<TRecordedResult> Results;
  int ErrorAfter = 0;
  std::vector<QVariant> OutputValues;
};

class IRecordedODBCBackend {
 public:
  virtual ~IRecordedODBCBackend();
  // SQLDriverConnect with the whole string the driver manager passed (credentials included).
  virtual TRecordedAnswer Connect(const QString& connectionString) = 0;
  // "<disconnect>", "<commit>", "<rollback>", "<cancel>".
  virtual void Event(const QString& event) = 0;
  // A statement run with the values of its bound parameters (input ones; NULL as null).
  virtual TRecordedAnswer Execute(const QString& sql, const std::vector<QVariant>& params) = 0;
  // An SQLGetInfo answer: a QString, an integer, or an invalid QVariant for the driver's default.
  virtual QVariant Info(int infoType) = 0;
};

// The backend the driver calls; null when no test installed one (every call then fails).
IRecordedODBCBackend*& RecordedODBCBackend();
