#pragma once
// Recorded answers: a server module's own connection, statements and loaders run unchanged over
// scripted answers instead of a server, for the servers that cannot run on the test machines.
//
// How it works: the ODBC engine under the module talks to unixODBC as always; the driver the
// module names ("FreeTDS", "SAP MaxDB", a DSN ...) is registered, in a throwaway odbcinst.ini, as
// the tests' recording driver (RecordedODBCDriver.cpp). That driver hands every connect, statement
// and event to the TRecordedServer of the test, which answers from its scripts: rows (typed as the
// documented catalog view types them, or read from a SQLite fixture), a diagnostic (SQLSTATE,
// native code, message), a row count, or no result set. Everything above the driver manager is the
// program's own code: the module's connection string and after-connect steps, the engine's column
// typing and value reading, its mapping of diagnostics to EODBCError, and the module's mapping of
// those to cancels, lost connections and errors.
//
// Usage (a module test; link the CMake target "recorded_engine"):
//
//   TEST(MyModuleConnection, ReadsTheVersionAfterConnecting) {
//     TRecordedServer server({"FreeTDS"});  // the driver names the module may ask for
//     server.UseFixture("mssql/catalog.sql");  // tests/fixtures/mssql/catalog.sql
//     server.On("SELECT @@VERSION")  // an unnamed column, read by index
//         .Returns({RecordedColumn(QString(), "nvarchar(300)")}, {{"Microsoft ... 10.50.4000.0"}});
//     server.OnMatch("SELECT .* FROM sys\\.schemas .*")  // a regular expression over the whole text
//         .ReturnsFixture("SELECT name, schema_id FROM schemas ORDER BY name");
//     server.On("SET LOCK_TIMEOUT 1000").NoResultSet();
//     server.OnMatch("EXEC sp_who.*").Fails("HY008", 0, "Operation canceled");
//     server.On("EXEC sp_helpdb").Returns({"name sysname"}, {{"master"}}).NotASelect();
//     auto connection = MakeOwned<TMyModuleConnection>();
//     connection->SetUserName("sa");
//     connection->SetPassword("secret");
//     connection->Connect();  // the module's own after-connect steps run over the scripts
//     EXPECT_EQ(connection->GetVersionText(), "10.50.4000.0");
//     EXPECT_EQ(server.Statements(), (QStringList{"SELECT @@VERSION", "SET LOCK_TIMEOUT 1000"}));
//     EXPECT_TRUE(server.Connects().at(0).contains(u"PWD=***"));
//     EXPECT_FALSE(server.Sent("SERVERPROPERTY"));
//   }
//
// Scripts: On(text) matches the exact statement text the driver receives (the engine sends ":name"
// parameters as "?"), OnMatch(pattern) a regular expression over the whole text (case-insensitive,
// "." matching line breaks). The entry added last wins, so SetUp can script defaults that a test
// overrides. Answers: Returns/ReturnsFixture add a result set each (several make a batch of
// results), AffectsRows adds a row count, NoResultSet says there is none, Fails raises a driver
// diagnostic (FailsAfter(n, ...) lets n results arrive first), WithInfo adds an informational
// record, Outputs fills output parameters, Answers computes the answer from the text and
// parameters, WaitsForCancel holds the statement until the module cancels it. A statement no
// script answers fails the test (and the driver call, SQLSTATE 42000). The FakeEngine scripts work
// too: Results (exact text) answer when no entry does, and ConnectFailures connects fail before
// one succeeds.
//
// Column types: "NAME type" (an unnamed column, as SELECT @@VERSION gives one: RecordedColumn(QString(),
// type)), with the type as the documented catalog view declares it
// ("nvarchar(128)", "decimal(20,2)", "char(5)", "bigint", "datetime", "uniqueidentifier" ...),
// reported to the engine as the ODBC type a driver reports for it. A type it does not know throws,
// naming it. Fixture columns take the declared types of their fixture table.
//
// Fixtures: a readable .sql script under tests/fixtures/<kind>/, built once per process into a
// throwaway SQLite file. Each table stands for one documented catalog view and says so in a header
// comment (view, columns, types, nullability); see tests/fixtures/recorded/example.sql. Values are
// stored as written: write exact decimals as quoted text ('12345678901234567.89'); an unquoted
// decimal is a floating-point number to SQLite and is refused when read. CHAR(n) values arrive
// blank-padded to n as a server pads them; NULL arrives as NULL.
//
// The column check: a loader may read only what the module's statement selects. The harness
// parses the outermost select list of each statement it answers with rows (aliases, bare aliases,
// the last name of a column reference; quoted names; functions, CASE and subqueries skipped; the
// first branch of a UNION; "*" allows any name) and fails the test when an answer column is not
// one of those names, and when a loader looks up (TEngQuery::GetFieldIndex, GetString ...) a name
// that is not. FieldExists is a probe for an optional column and is not checked. NotASelect() turns the check off for one entry (a procedure
// call, a statement the parser cannot see through).
//
// The log (Log, from TFakeServer) holds, in order: "<connect> " with the connection string the
// driver received (password masked), each statement, "<disconnect>", "<commit>", "<rollback>",
// "<cancel>". Statements() is the log without the events, Connects() the masked strings.
//
// The ODBC configuration: unixODBC keeps the configuration folder it read first, so a test
// executable makes its first ODBC call after a TRecordedServer or a TODBCIniScope exists (or after
// TODBCIniScope::ConfigDir()); a driver manager that read the machine's configuration first makes
// the server throw, saying so.
//
// Threads: one server at a time per process; a module's cancel from another thread is logged.

#include <gtest/gtest.h>

#include "FakeEngine.h"
#include "ODBCIniScope.h"
#include "RecordedODBC.h"

#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// A column of a declared type, as a driver describes it ("nvarchar(128)" -> SQL_WVARCHAR, 128).
TRecordedColumn RecordedColumn(const QString& name, const QString& declaredType, bool nullable = true);
// "NAME type" (the type may hold blanks and parentheses).
TRecordedColumn RecordedColumn(const QString& nameAndType);

// The output names of a statement's outermost select list.
struct TRecordedSelectList {
  bool IsSelect = false;  // a SELECT was found
  bool Star = false;      // "*" or "t.*": any name
  QStringList Names;      // as written, unquoted
  bool Contains(const QString& name) const;
};
TRecordedSelectList RecordedSelectList(const QString& sql);

// A SQLite file built from a fixture script, read as result sets.
class TRecordedFixture {
 public:
  // The script under tests/fixtures ("mssql/catalog.sql"), built once per process.
  static TRecordedFixture& Get(const QString& relativePath);
  explicit TRecordedFixture(const QString& scriptPath);
  ~TRecordedFixture();
  TRecordedFixture(const TRecordedFixture&) = delete;
  TRecordedFixture& operator=(const TRecordedFixture&) = delete;

  // The rows of a SQLite SELECT over the fixture, typed by the declared types of its columns.
  TRecordedResult Select(const QString& sqliteSelect) const;
  const QString& ScriptPath() const { return FScriptPath; }

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  QString FScriptPath;
};

class TRecordedServer;

// One scripted answer.
class TRecordedScript {
 public:
  using TAnswerFunction =
      std::function<TRecordedAnswer(const QString& sql, const std::vector<QVariant>& params)>;

  // A result set: columns "NAME type", rows of values (NULL as QVariant()).
  TRecordedScript& Returns(const QStringList& columns, const std::vector<std::vector<QVariant>>& rows);
  TRecordedScript& Returns(const std::vector<TRecordedColumn>& columns,
                           const std::vector<std::vector<QVariant>>& rows);
  // A result set: the rows of a SQLite SELECT over the server's fixture (UseFixture) or the given one.
  TRecordedScript& ReturnsFixture(const QString& sqliteSelect, const QString& fixture = QString());
  TRecordedScript& AffectsRows(qint64 rows);
  TRecordedScript& NoResultSet();
  // The statement fails with a diagnostic record (more calls add more records).
  TRecordedScript& Fails(const QString& sqlState, int nativeError, const QString& message);
  // The first results arrive; stepping past the last of them raises the diagnostic.
  TRecordedScript& FailsAfter(int results, const QString& sqlState, int nativeError, const QString& message);
  TRecordedScript& WithInfo(const QString& sqlState, int nativeError, const QString& message);
  TRecordedScript& Outputs(const std::vector<QVariant>& values);
  TRecordedScript& Answers(TAnswerFunction function);
  // The statement runs until the module cancels it (SQLCancel from another thread, as a user's
  // cancel does), then fails with the scripted diagnostic (HY008 "Operation canceled" when none).
  // The test sees WaitStarted set once the statement waits.
  TRecordedScript& WaitsForCancel();
  // Answers this many times, then no longer matches.
  TRecordedScript& Times(int count);
  // No column check for this statement.
  TRecordedScript& NotASelect();

 private:
  friend class TRecordedServer;
  explicit TRecordedScript(TRecordedServer* server) : FServer(server) {}
  TRecordedServer* FServer;
  QString FExact;
  std::optional<QRegularExpression> FPattern;
  TRecordedAnswer FAnswer;
  TAnswerFunction FFunction;
  int FRemaining = -1;
  bool FCheckColumns = true;
  bool FWaitForCancel = false;
};

class TRecordedServer : public TFakeServer, public IRecordedODBCBackend {
 public:
  // Registers the recording driver under each driver name and the data sources (each naming the
  // first driver) for the life of the server, and makes it the driver's backend.
  explicit TRecordedServer(const QStringList& driverNames = {QStringLiteral("Recorded")},
                           const QStringList& dataSources = {});
  ~TRecordedServer() override;
  TRecordedServer(const TRecordedServer&) = delete;
  TRecordedServer& operator=(const TRecordedServer&) = delete;

  TRecordedScript& On(const QString& exactText);
  TRecordedScript& OnMatch(const QString& pattern);
  // The answer to connects: Fails makes them fail, WithInfo adds messages.
  TRecordedScript& OnConnect();
  // An SQLGetInfo answer (SQL_DBMS_NAME, SQL_DBMS_VER, SQL_USER_NAME ...).
  void SetInfo(int infoType, const QVariant& value) { FInfo[infoType] = value; }
  // The fixture ReturnsFixture reads by default (a path under tests/fixtures).
  void UseFixture(const QString& relativePath) { FFixture = relativePath; }
  const QString& Fixture() const { return FFixture; }

  QStringList Statements() const;
  QStringList Connects() const;
  // A statement matching the pattern (a regular expression, searched, case-insensitive) was sent.
  bool Sent(const QString& pattern) const;
  // The input parameter values of each statement sent, in order.
  const std::vector<std::vector<QVariant>>& Params() const { return FParams; }
  // Fail the test on a statement no script answers (default); off, it only fails the driver call.
  bool FailUnscripted = true;

  // IRecordedODBCBackend
  TRecordedAnswer Connect(const QString& connectionString) override;
  void Event(const QString& event) override;
  TRecordedAnswer Execute(const QString& sql, const std::vector<QVariant>& params) override;
  QVariant Info(int infoType) override;

  // The column check of a name a query looked up; called through TEngQuery's observer.
  void CheckFieldLookup(const QString& sql, const QString& name);

 private:
  void Append(const QString& entry);
  TRecordedScript& Add(std::unique_ptr<TRecordedScript> script);

  std::unique_ptr<TODBCIniScope> FIni;
  std::vector<std::unique_ptr<TRecordedScript>> FScripts;
  std::unique_ptr<TRecordedScript> FConnect;
  std::map<int, QVariant> FInfo;
  QString FFixture;
  std::vector<std::vector<QVariant>> FParams;
  // The select lists of the statements answered with rows under the column check, by text.
  std::map<QString, TRecordedSelectList> FChecked;
};
