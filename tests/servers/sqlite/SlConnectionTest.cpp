// The SQLite engine connection against real SQLite files: connecting, creating, attaching,
// extensions, foreign-key mode, cancelling, and what it copies from the options.

#include "SQLiteFiles.h"
#include "SQLiteTestSupport.h"

#include "uPropertySuite.h"
#include "uVersion.h"

#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace {

// The base fixture supplies the database files. Connections come either from ConnectionFor, when a
// test needs options, or are made bare and given only a file name.
class SlConnectionTest : public SQLiteFilesFixture {
 protected:
  // A connection over options that name the file (construction values: nothing attached or
  // loaded, fkmDefault).
  TOwned<TSlConnection> ConnectionFor(const TSlConnectionOptions& options,
                                      TEngSQLMonitor* monitor = nullptr) {
    // The connection is returned unconnected, so a test can look at it before calling Connect.
    // Tests that change the options afterwards ask for a new connection.
    auto c = MakeOwned<TSlConnection>(monitor);
    c->AssignOptions(&options);
    return c;
  }
};

// Gives "ClassName:Message" for a failed connect and an empty string for a successful one, so one
// prefix can check both the type and the text. On success the connection stays open.
QString ConnectError(TSlConnection& c) {
  try {
    c.Connect();
  } catch (const Exception& e) {
    return e.ClassName() + u':' + e.Message();
  }
  return QString();
}

}  // namespace

TEST_F(SlConnectionTest, APlainProfileSendsOnlyTheEncodingAndForeignKeyPragmas) {
  const QString path = NewDatabase("plain.db");
  TSlSQLMonitor monitor;
  QStringList trace;
  // The lambda collects the statements in the order they are sent. It is set, and the monitor
  // switched on, before Connect, since the opening statements are what the test is about.
  monitor.OnTrace = [&](QString& statement, QString&) { trace << statement; };
  monitor.SetActive(true);
  TSlConnectionOptions options;
  options.SetDatabase(path);
  auto c = ConnectionFor(options, &monitor);
  c->Connect();
  // What follows the driver's own opening statements is the connection's.
  const qsizetype own = trace.indexOf(QStringLiteral("PRAGMA encoding;"));
  ASSERT_GE(own, 0) << trace.join(u'\n').toStdString();
  EXPECT_EQ(trace.mid(own), QStringList({"PRAGMA encoding;", "PRAGMA foreign_keys = 0"}));
  EXPECT_EQ(c->GetEncodingText(), QStringLiteral("UTF-8"));
  // Constructed options leave all fields not Unicode, which a UTF-8 file does not override.
  EXPECT_FALSE(c->IsUTF8());
  EXPECT_EQ(c->GetSingleValue("PRAGMA foreign_keys"), QStringLiteral("0"));
  monitor.SetActive(false);
}

TEST_F(SlConnectionTest, TheForeignKeyModeIsSetOnEveryConnect) {
  const QString path = NewDatabase("fk.db");
  // fkmDefault and fkmDisabled both end as 0; only fkmEnabled gives 1.
  const struct {
    TSlForeignKeyMode mode;
    const char* pragma;
  } cases[] = {{fkmDefault, "0"}, {fkmDisabled, "0"}, {fkmEnabled, "1"}};
  for (const auto& m : cases) {
    TSlConnectionOptions options;
    options.SetDatabase(path);
    options.SetInitialForeignKeyMode(m.mode);
    auto c = ConnectionFor(options);
    c->Connect();
    EXPECT_EQ(c->GetSingleValue("PRAGMA foreign_keys"), QString::fromLatin1(m.pragma)) << int(m.mode);
    // A reconnect sets it again.
    c->ExecSQL(QStringLiteral("PRAGMA foreign_keys = %1").arg(m.mode == fkmEnabled ? 0 : 1));
    // The setting is now the opposite of what the mode asks for. With fkmEnabled it was just
    // switched to 0, and the reconnect must bring back 1. SQLite keeps this setting per
    // connection, not in the file.
    c->Disconnect();
    c->Connect();
    EXPECT_EQ(c->GetSingleValue("PRAGMA foreign_keys"), QString::fromLatin1(m.pragma)) << int(m.mode);
  }
}

TEST_F(SlConnectionTest, OldLibrariesGetNoForeignKeyPragmaAndNothingRunsUnconnected) {
  auto c = MakeOwned<TSlConnection>();
  // Without a connection the two calls fail differently: setting the mode throws a state
  // exception, while Interrupt runs into an assertion.
  EXPECT_THROW(c->SetForeignKeyMode(fkmEnabled), EInvalidConnectionState);
  try {
    c->Interrupt();
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("DBASQLiteConnection"))) << e.Message().toStdString();
  }
  c->SetDatabase(NewDatabase("old-library.db"));
  c->Connect();
  c->GetVersion()->SetVersion(3, 6, 18, 0);
  EXPECT_FALSE(c->SupportsForeignKeyPragma());
  // On the older version the call is silently skipped, so the 0 set by the connect remains.
  c->SetForeignKeyMode(fkmEnabled);
  EXPECT_EQ(c->GetSingleValue("PRAGMA foreign_keys"), QStringLiteral("0"));
  c->GetVersion()->SetVersion(3, 6, 19, 0);
  c->SetForeignKeyMode(fkmEnabled);
  EXPECT_EQ(c->GetSingleValue("PRAGMA foreign_keys"), QStringLiteral("1"));
}

TEST_F(SlConnectionTest, VersionsComeFromTheLibrary) {
  auto c = MakeOwned<TSlConnection>();
  // Before the first connect a SQLite 3 library is assumed.
  EXPECT_EQ(c->GetVersion()->GetValue(), 3090000);
  EXPECT_TRUE(c->SupportsForeignKeyPragma());
  c->SetDatabase(NewDatabase("v.db"));
  c->Connect();
  EXPECT_EQ(c->GetVersion()->GetText(), QString::fromLatin1(sqlite3_libversion()));
  const int number = sqlite3_libversion_number();  // major * 1000000 + minor * 1000 + release
  // The library's number is taken apart by division: 3045001 gives 3, then 3045 % 1000 = 45, then
  // 1, for version 3.45.1.
  EXPECT_EQ(c->GetVersion()->GetValue(),
            PackVersionNumber(number / 1000000, number / 1000 % 1000, number % 1000, 0));

  const struct {
    const char* text;
    int major, minor, release;
  } cases[] = {{"3.8.10.2", 3, 8, 10}, {"3.45.1", 3, 45, 1}, {"no version", 0, 0, 0}, {"", 0, 0, 0}};
  for (const auto& v : cases) {
    // Starting from -1 shows that the parser writes all three results, zeros included.
    int major = -1, minor = -1, release = -1;
    ParseSQLiteLibraryVersion(QString::fromLatin1(v.text), major, minor, release);
    EXPECT_EQ(QList<int>({major, minor, release}), QList<int>({v.major, v.minor, v.release})) << v.text;
  }
}

TEST_F(SlConnectionTest, AMissingFileIsNeverMadeByAConnectButByCreateDatabase) {
  const QString path = Path("new.db");
  auto c = MakeOwned<TSlConnection>();
  c->SetDatabase(path);
  const QString error = ConnectError(*c);
  // SQLite creates a missing file on opening unless told otherwise, so a mistyped path would give
  // an empty database. The connect must fail instead, and its message must name the path.
  EXPECT_TRUE(error.contains(path)) << error.toStdString();
  EXPECT_FALSE(c->GetConnected());
  EXPECT_FALSE(QFile::exists(path));

  // The argument selects the encoding; 2 gives the UTF-16le that is read back below. The call
  // works without a connection.
  c->CreateDatabase(2);
  // A new SQLite database normally stays at zero bytes until something is written. The header
  // shows that creating it already wrote to the file, which also fixes the encoding.
  EXPECT_TRUE(ReadFile(path).startsWith("SQLite format 3"));
  c->SetAllFieldsUnicode(false);
  c->Connect();
  EXPECT_EQ(c->GetEncodingText(), QStringLiteral("UTF-16le"));
  // A UTF-16 database is Unicode whatever the option says.
  EXPECT_TRUE(c->IsUTF8());
  c->Disconnect();

  // An existing file is refused and left as it was.
  const QByteArray before = ReadFile(path);
  EXPECT_THROW(c->CreateDatabase(0), EDatabaseAlreadyExistsError);
  EXPECT_EQ(ReadFile(path), before);
}

TEST_F(SlConnectionTest, AnSQLite2FileAsksForTheOldDriver) {
  const QString path = Path("old.db");
  auto c = MakeOwned<TSlConnection>();
  c->SetDatabase(path);
  // A library below 3.0 writes the SQLite 2 marker.
  c->GetVersion()->SetVersion(2, 8, 17, 0);
  c->CreateDatabase(1);
  EXPECT_EQ(ReadFile(path), QByteArray(kSQLite2FileMarker));
  TSlConnectionOptions options;
  options.SetDatabase(path);
  // The protocol is chosen by looking at the file the options name, without connecting. The file
  // holds nothing but the marker, so the test stops before Connect.
  EXPECT_EQ(c->GetProtocol(&options), sSQLite28Protocol);
  c->AssignOptions(&options);
  EXPECT_EQ(c->GetProtocolName(), sSQLite28Protocol);
}

TEST_F(SlConnectionTest, AttachedDatabasesAreReachableUnderTheirAliases) {
  // Quotes in the file name and the alias reach ATTACH quoted, never as SQL.
  const QString first = NewDatabaseWithRow("it's first.db", "one");
  const QString second = NewDatabaseWithRow("second.db", "two");
  TSlConnectionOptions options;
  options.SetDatabase(NewDatabase("main.db"));
  options.GetAutoAttachedDatabases()->Add(first, QStringLiteral("a\"b; DROP"), QString());
  options.GetAutoAttachedDatabases()->Add(second, QStringLiteral("second"), QString());
  auto c = ConnectionFor(options);
  c->Connect();
  // Inside a quoted identifier a double quote is written twice, so this names the alias a"b; DROP.
  EXPECT_EQ(c->GetSingleValue("SELECT x FROM \"a\"\"b; DROP\".t"), QStringLiteral("one"));
  EXPECT_EQ(c->GetSingleValue("SELECT x FROM second.t"), QStringLiteral("two"));
  // They are attached again on every connect.
  c->Disconnect();
  c->Connect();
  // The three are main and the two attached files. A lost or doubled attach after the reconnect
  // would change the count.
  EXPECT_EQ(c->GetSingleValue("SELECT count(*) FROM pragma_database_list"), QStringLiteral("3"));
}

TEST_F(SlConnectionTest, AFailingAttachNamesItsAliasAndFailsTheConnect) {
  TSlConnectionOptions options;
  options.SetDatabase(NewDatabase("main.db"));
  // This entry attaches without trouble, so the failure comes when part of the list is already
  // done and must still undo the whole connect.
  options.GetAutoAttachedDatabases()->Add(NewDatabase("good.db"), QStringLiteral("good"), QString());
  // The file exists, but its 4096 bytes of x are no SQLite database, so the attach fails on the
  // contents and not on a missing file.
  options.GetAutoAttachedDatabases()->Add(WriteFile("notes.txt", QByteArray(4096, 'x')),
                                          QStringLiteral("notes"), QString());
  auto c = ConnectionFor(options);
  try {
    c->Connect();
    FAIL() << "connected";
  } catch (const EAttachDatabaseError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Attaching database \"notes\" failed.\r\n")))
        << e.Message().toStdString();
  }
  EXPECT_FALSE(c->GetConnected());

  // A library without encryption never attaches a keyed file as plain data.
  options.GetAutoAttachedDatabases()->Items(1)->SetDatabase(NewDatabase("keyed.db"));
  // keyed.db is an ordinary database that would attach without a password, so the key alone causes
  // the error. The entry keeps its alias, which is why the message still says "notes".
  options.GetAutoAttachedDatabases()->Items(1)->SetPassword(QStringLiteral("attach-key"));
  c = ConnectionFor(options);
  const QString keyError = ConnectError(*c);
  EXPECT_TRUE(
      keyError.startsWith(QStringLiteral("EAttachDatabaseError:Attaching database \"notes\" failed.")))
      << keyError.toStdString();
  // The message may name the alias but must not repeat the key.
  EXPECT_FALSE(keyError.contains(QStringLiteral("attach-key")));
  EXPECT_FALSE(c->GetConnected());

  // A missing file is not created by the attach either.
  const QString missing = Path("missing.db");
  options.GetAutoAttachedDatabases()->Clear();
  options.GetAutoAttachedDatabases()->Add(missing, QStringLiteral("m"), QString());
  c = ConnectionFor(options);
  EXPECT_TRUE(ConnectError(*c).startsWith(QStringLiteral("EAttachDatabaseError:")));
  EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(SlConnectionTest, ExtensionsLoadOnlyForTheConnectAndNeverFromSQL) {
  const QString path = NewDatabase("ext.db");
  TSlConnectionOptions options;
  options.SetDatabase(path);
  options.SetExtensions({QStringLiteral(SQLITE_TEST_EXTENSION)});
  auto c = ConnectionFor(options);
  c->Connect();
  // The function stays usable after loading has been switched off, because the library remains
  // loaded in this connection.
  EXPECT_EQ(c->GetSingleValue("SELECT test_extension_answer()"), QStringLiteral("42"));
  // Loading is off again: SQL text cannot load a library.
  EXPECT_THROW(c->GetSingleValue(QStringLiteral("SELECT load_extension('%1')").arg(SQLITE_TEST_EXTENSION)),
               EZSQLException);
  // The same file loaded during Connect, so this fails because loading is off and not because of
  // the file.
  EXPECT_THROW(c->LoadExtension(QStringLiteral(SQLITE_TEST_EXTENSION)), ELoadExtensionError);

  // A library that cannot be loaded names itself and fails the connect.
  const QString missing = Path("no-such-extension.so");
  // The good library comes first, so the message must name the entry that failed and not simply
  // the first one.
  options.SetExtensions({QStringLiteral(SQLITE_TEST_EXTENSION), missing});
  c = ConnectionFor(options);
  try {
    c->Connect();
    FAIL() << "connected";
  } catch (const ELoadExtensionError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Loading extension \"%1\" failed.\r\n").arg(missing)))
        << e.Message().toStdString();
  }
  EXPECT_FALSE(c->GetConnected());
}

TEST_F(SlConnectionTest, ALongQueryIsCancelledFromAnotherThread) {
  // The recursion has no end condition, so the query ends only by being cancelled.
  const QString endless = QStringLiteral(
      "with recursive n(i) as (select 1 union all select i + 1 from n) select count(*) from n");
  auto c = MakeOwned<TSlConnection>();
  c->SetDatabase(NewDatabase("cancel.db"));
  c->Connect();
  // This has to be an ASSERT: without working cancellation the test would go on and hang in the
  // endless query.
  ASSERT_TRUE(c->CanCancelQueries());
  // A cancel that comes before the statement runs is lost, so it is repeated until it lands.
  auto q = c->CreateQuery();
  q->SetSQL(endless);
  // Written by this thread and read by the canceller, hence atomic.
  std::atomic<bool> done = false;
  std::thread canceller([&] {
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      q->Cancel();
    }
  });
  try {
    q->Open();
    // FAIL would return from the test here with the canceller still running, and destroying a
    // joinable std::thread ends the program. ADD_FAILURE records the error and goes on to the
    // join.
    ADD_FAILURE() << "not cancelled";
  } catch (const EQueryCancel& e) {
    EXPECT_EQ(e.Message(), sQueryExecutionCanceled);
  }
  // Reached after a cancel and after an unexpected success alike. The canceller uses q and done by
  // reference, so it must be joined before they go out of scope.
  done = true;
  canceller.join();

  // A dataset opened on a worker thread, cancelled from this one.
  auto d = c->CreateDataset();
  d->SetSQL(endless);
  auto thread = d->ExecuteInThread(emOpen);
  while (!thread->wait(50)) d->Cancel();
  // The error from the worker thread is not thrown here; it is kept in the dataset and has to be
  // asked for.
  EXPECT_TRUE(d->HasError());
  EXPECT_EQ(d->GetLastErrorMessage(), sQueryExecutionCanceled);

  // A cancel is recognised by its own exception class or by the driver's "Interrupted" text.
  // Another driver error, such as a missing table, must not pass for one.
  EXPECT_TRUE(c->IsQueryCancelError(EQueryCancel(sQueryExecutionCanceled)));
  EXPECT_TRUE(c->IsQueryCancelError(EZSQLException(QStringLiteral("SQL Error: Interrupted"))));
  EXPECT_FALSE(c->IsQueryCancelError(EZSQLException(QStringLiteral("SQL Error: no such table: t"))));
  // The connection goes on.
  EXPECT_EQ(c->GetSingleValue("select 7"), QStringLiteral("7"));
}

TEST_F(SlConnectionTest, OptionsBecomeThePropertyLinesTheDriverReads) {
  const QString path = NewDatabaseWithRow("opts.db", "v");
  TSlConnectionOptions options;
  options.SetDatabase(path);
  options.SetAllFieldsUnicode(false);
  options.SetUseBinaryGUIDs(true);
  options.SetDateTimeStorageFormat(TSlConnectionOptions::dtsfUnixTime);
  options.SetDateStorageFormat(TSlConnectionOptions::dtsfJulian);
  options.SetTimeStorageFormat(TSlConnectionOptions::tsfInMicroSeconds);
  options.SetOpenInReadOnlyMode(true);
  options.SetInitialForeignKeyMode(fkmEnabled);
  options.GetAutoAttachedDatabases()->Add(NewDatabase("b.db"), QStringLiteral("b"), QString());
  auto c = ConnectionFor(options);
  // The properties are filled when the options are assigned; no connect is needed to read them.
  const TZProperties& p = c->GetProperties();
  EXPECT_EQ(p.Value("ALLFIELDSUNICODE"), QStringLiteral("N"));
  EXPECT_EQ(p.Value("USE_BINARY_GUIDS"), QStringLiteral("Y"));
  // Flags are passed as Y or N and formats as numbers: here dtsfUnixTime is 2, dtsfJulian is 1 and
  // tsfInMicroSeconds is 3.
  EXPECT_EQ(p.Value("DATE_TIME_STORAGE_FORMAT"), QStringLiteral("2"));
  EXPECT_EQ(p.Value("DATE_STORAGE_FORMAT"), QStringLiteral("1"));
  EXPECT_EQ(p.Value("TIME_STORAGE_FORMAT"), QStringLiteral("3"));
  EXPECT_EQ(p.Value("READ_ONLY"), QStringLiteral("Y"));
  EXPECT_EQ(p.Value("DATABASE_KEY"), QString());

  TPropertySuite extra;
  c->WriteExtraProperties(&extra);
  // The same three numbers appear under other names; note datetime as one word here and DATE_TIME
  // above. The fallback of -1 would show a property that was not written.
  EXPECT_EQ(extra.GetInt("datetime_storage_format", -1), 2);
  EXPECT_EQ(extra.GetInt("date_storage_format", -1), 1);
  EXPECT_EQ(extra.GetInt("time_storage_format", -1), 3);

  // A clone connects as the original would: read-only, attached, foreign keys on.
  TOwned<TEngConnection> clone = c->Clone();
  auto* sl = dynamic_cast<TSlConnection*>(clone.get());
  ASSERT_NE(sl, nullptr);
  EXPECT_EQ(sl->GetInitialForeignKeyMode(), fkmEnabled);
  EXPECT_TRUE(sl->GetAttachedDatabases()->IsEqual(options.GetAutoAttachedDatabases()));
  // The original was never connected, so the clone has to get everything it needs from the copied
  // settings.
  sl->Connect();
  EXPECT_EQ(sl->GetSingleValue("PRAGMA foreign_keys"), QStringLiteral("1"));
  // The query can only run if b is attached. The count is 0 because that database is empty.
  EXPECT_EQ(sl->GetSingleValue("SELECT count(*) FROM b.sqlite_master"), QStringLiteral("0"));
  // Table t exists and the statement is valid, so it is the read-only mode that refuses it.
  EXPECT_THROW(sl->ExecSQL("INSERT INTO t VALUES ('w')"), EZSQLException);
  // The GUID type counts as a blob in this connection, which uses binary GUIDs. Type names match
  // in any letter case, as "Blob" shows.
  EXPECT_TRUE(sl->IsBlobTypeName("guid"));
  EXPECT_TRUE(sl->IsBlobTypeName("Blob"));
  EXPECT_FALSE(sl->IsBlobTypeName("TEXT"));
  EXPECT_FALSE(c->IsBlobTypeName("BLOB"));  // not connected
  // A file without user authentication has no user table, and everybody is its administrator.
  EXPECT_FALSE(sl->HasUserTable());
  EXPECT_TRUE(sl->IsCurrentUserAdmin());
}

TEST_F(SlConnectionTest, TransactionsAreTheDriversAndTheDifferencesStoreRunsOnThem) {
  const QString path = Path("store.db");
  auto c = MakeOwned<TSlConnection>();
  c->SetDatabase(path);
  c->CreateDatabase(0);
  c->Connect();
  EXPECT_TRUE(c->GetAutoCommit());
  EXPECT_FALSE(c->InTransaction());
  c->RunScriptText(
      QStringLiteral("DROP TABLE IF EXISTS d;\nCREATE TABLE d (k INTEGER PRIMARY KEY, v TEXT);"));
  c->StartTransaction();
  EXPECT_TRUE(c->InTransaction());
  c->ExecSQL("INSERT INTO d VALUES (1, 'a')");
  c->ExecSQL("INSERT INTO d VALUES (2, 'b')");
  c->Rollback();
  // Both inserts are gone, so they ran in the one transaction started above and were not committed
  // one by one.
  EXPECT_EQ(c->GetRecordCount("d"), 0);
  c->StartTransaction();
  c->ExecSQL("INSERT INTO d VALUES (3, 'c')");
  c->Commit();
  EXPECT_FALSE(c->InTransaction());
  EXPECT_EQ(c->GetRecordCount("d"), 1);
  // Grid columns know the table and column they come from.
  auto d = c->CreateDataset();
  d->SetSQL("SELECT v AS shown, k + 1 AS computed FROM d");
  d->Open();
  // An error while opening is kept in the dataset, so it is checked before the fields are used.
  ASSERT_FALSE(d->HasError()) << d->GetLastErrorMessage().toStdString();
  TVGFieldInfo origin;
  d->GetFieldOriginInfo(d->GetField(0), origin);
  EXPECT_EQ(origin.TableName, QStringLiteral("d"));
  // The origin is the real column v, not the alias shown that the grid displays.
  EXPECT_EQ(origin.ColumnName, QStringLiteral("v"));
  // The same record is passed again while it still holds "d" from the first field. A computed
  // column has no origin, so the call must clear the table name and not just leave it.
  d->GetFieldOriginInfo(d->GetField(1), origin);
  EXPECT_TRUE(origin.TableName.isEmpty());
  d->Close();
  c->Disconnect();
  // The question is allowed after disconnecting and answers false; it does not throw.
  EXPECT_FALSE(c->InTransaction());
}
