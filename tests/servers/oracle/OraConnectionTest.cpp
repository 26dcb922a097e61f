// The Oracle connection options and engine pieces that need no driver: the connect mode through a
// project file, the display text, the connection strings and privilege attributes, the version of
// a compatibility level, the diagnostics that mean a cancel or a killed session, and the
// parameter bridge.

#include "DBAOracleQueryManager.h"
#include "OraConnection.h"
#include "OraHost.h"
#include "uODBC.h"
#include "uStorer.h"
#include "uXMLStorage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The options written into a project file and read back into new options.
std::unique_ptr<TOraConnectionOptions> ThroughXML(TOraConnectionOptions& options) {
  // The directory and its file vanish when this function returns, so the restorer has to finish
  // reading before that.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("project.xml"));
  TStorageItem item(QStringLiteral("connection_options"));
  // Writing takes two steps: the options fill a tree of storage items, then the storer puts that
  // tree into the file. Reading goes the same way backwards.
  options.Store(&item);
  TXMLStorer(file).Store(&item);
  TXMLRestorer restorer;
  restorer.LoadFromFile(file);
  auto loaded = std::make_unique<TOraConnectionOptions>();
  // Without a root the new options keep their defaults. The SysOper and SysDBA rounds of the
  // caller would then show a mismatch.
  if (restorer.Root()) loaded->Restore(restorer.Root());
  return loaded;
}

}  // namespace

TEST(OraConnectionOptions, ConnectModeTravelsThroughAProjectFile) {
  for (TOraConnectMode mode : {ocmNormal, ocmSysOper, ocmSysDBA}) {
    TOraConnectionOptions options;
    options.SetLogin(QStringLiteral("scott"));
    options.SetDatabase(QStringLiteral("ORCL"));
    options.SetConnectMode(mode);
    EXPECT_EQ(ThroughXML(options)->GetConnectMode(), mode) << int(mode);
  }
  // A node without the key, and one with a value no mode has, give a normal session.
  for (const char* stored : {"", "7", "-1"}) {
    TStorageItem item(QStringLiteral("connection_options"));
    // The empty entry stands for a node without the key, so nothing is added for it.
    if (*stored) item.GetProperties()->Add(QStringLiteral("connect_mode"), QString::fromLatin1(stored));
    TOraConnectionOptions options;
    // Starting from SysDBA forces Restore to set the mode itself. From the default, a Restore that
    // did nothing would pass as well.
    options.SetConnectMode(ocmSysDBA);
    options.Restore(&item);
    EXPECT_EQ(options.GetConnectMode(), ocmNormal) << stored;
  }
}

namespace {

struct TChangeCount {
  int Changes = 0;
  // Has the signature of a notify event and ignores the sender, since only the number of calls
  // matters.
  void OnChange(TObject*) { ++Changes; }
};

}  // namespace

TEST(OraConnectionOptions, ConnectModeNotifiesOnlyOnChange) {
  TOraConnectionOptions options;
  TChangeCount count;
  options.SetOnChange(TNotifyEvent::Bind<&TChangeCount::OnChange>(&count));
  // New options already hold the normal mode, so setting it again is no change and fires nothing.
  options.SetConnectMode(ocmNormal);
  EXPECT_EQ(count.Changes, 0);
  // This value differs from the current one, so the handler runs exactly once.
  options.SetConnectMode(ocmSysDBA);
  EXPECT_EQ(count.Changes, 1);
}

TEST(OraConnectionOptions, AssignCopiesTheModeOnlyFromOracleOptions) {
  TOraConnectionOptions source;
  source.SetConnectMode(ocmSysOper);
  source.SetDriverName(QStringLiteral("Oracle 21 ODBC driver"));
  source.SetLogin(QStringLiteral("system"));
  // Starts in the normal mode with no driver name, so both values checked after Assign can come
  // only from the source.
  TOraConnectionOptions target;
  target.Assign(&source);
  EXPECT_EQ(target.GetConnectMode(), ocmSysOper);
  EXPECT_EQ(target.GetDriverName(), "Oracle 21 ODBC driver");

  // Options of another server kind: the base fields, the mode left as it was.
  TConnectionOptions other;
  other.SetLogin(QStringLiteral("alice"));
  other.SetDatabase(QStringLiteral("XE"));
  target.Assign(&other);
  EXPECT_EQ(target.GetLogin(), "alice");
  EXPECT_EQ(target.GetDatabase(), "XE");
  // Still the mode taken over by the first Assign. Plain TConnectionOptions carry no connect mode,
  // so there is nothing to copy and no reset to normal either.
  EXPECT_EQ(target.GetConnectMode(), ocmSysOper);
}

TEST(OraConnectionOptions, DisplayTextIsLoginAtAliasWithoutThePort) {
  TOraConnectionOptions options;
  options.SetLogin(QStringLiteral("scott"));
  options.SetDatabase(QStringLiteral("ORCL"));
  options.SetHost(QStringLiteral("db.example.org"));
  // Host and port are set on purpose although an alias stands for both. Neither may appear in the
  // display text, and HasHost and HasPort stay false.
  options.SetPort(1522);
  EXPECT_EQ(options.GetDisplayText(), "scott@ORCL");
  options.GetHTTPTunnelOptions()->SetTunneling(true);
  options.GetHTTPTunnelOptions()->SetURL(QStringLiteral("https://user:pw@web.example.org/t.php"));
  // The tunnel address is shown without its user and password part, since the text is meant for
  // display.
  EXPECT_EQ(options.GetDisplayText(), "scott@ORCL via https://web.example.org/t.php");
  // The default port is answered on its own, whatever port was set and although HasPort is false.
  EXPECT_EQ(options.GetDefaultPort(), 1521);
  EXPECT_FALSE(options.HasPort());
  EXPECT_FALSE(options.HasHost());
  EXPECT_TRUE(options.SupportsWindowsAuth());
  EXPECT_TRUE(options.UsesDatabaseAlias());
}

TEST(OraConnectionString, AliasAndDriverAreQuotedValuesWithoutCredentials) {
  TOraConnectionOptions options;
  options.SetLogin(QStringLiteral("scott"));
  // The semicolon would split the password into a further key if it were ever joined into the
  // connection string.
  options.SetPassword(QStringLiteral("tiger;DRIVER=x"));
  // The alias holds a semicolon as well. The braces expected below keep the whole text one DBQ
  // value, so UID=sys does not become a key of its own.
  options.SetDatabase(QStringLiteral("ORCL;UID=sys"));
  options.SetDriverName(QStringLiteral("Oracle 21 ODBC driver"));
  const QString text = options.GetADOConnectionString();
  EXPECT_EQ(text, "DRIVER=Oracle 21 ODBC driver;DBQ={ORCL;UID=sys}");
  EXPECT_FALSE(text.contains(QStringLiteral("tiger")));
  // No driver named and no data source of the alias's name: the default Oracle driver.
  EXPECT_EQ(OraConnectionString(QStringLiteral("NO_SUCH_DSN_FOR_ORACLE"), QString()),
            "DRIVER=" + ODBCQuoteValue(OraDefaultDriverName()) + ";DBQ=NO_SUCH_DSN_FOR_ORACLE");
}

// The keyword for a privileged session depends on the driver. A driver without a known keyword
// leads to an exception, since leaving the attribute out would open a normal session unnoticed.
TEST(OraConnectionString, PrivilegedSessionsReachTheDriverOrFailSaying) {
  // A normal session needs no attribute, so even an empty driver name is accepted.
  EXPECT_EQ(OraPrivilegeAttribute(ocmNormal, QString()), "");
  EXPECT_EQ(OraPrivilegeAttribute(ocmSysDBA, QStringLiteral("Devart ODBC Driver for Oracle")),
            "Connect Mode=SysDBA");
  EXPECT_EQ(OraPrivilegeAttribute(ocmSysOper, QStringLiteral("Devart ODBC Driver for Oracle")),
            "Connect Mode=SysOper");
  for (TOraConnectMode mode : {ocmSysDBA, ocmSysOper}) {
    try {
      OraPrivilegeAttribute(mode, QStringLiteral("Oracle 21 ODBC driver"));
      // Records the failure and goes on, so the second mode is still tried. Without it, a call
      // that does not throw would pass silently.
      ADD_FAILURE() << "a privileged session became a normal one";
    } catch (const EOracleHostError& error) {
      // The message has to name both the requested mode and the driver, so the user can tell which
      // of the two to change.
      EXPECT_TRUE(error.Message().contains(OraConnectModeToConnectAs(mode))) << error.Message().toStdString();
      EXPECT_TRUE(error.Message().contains(QStringLiteral("Oracle 21 ODBC driver")));
    }
  }
  // The engine asks for the attribute before the driver is reached.
  TEngOraConnection connection;
  connection.SetDatabase(QStringLiteral("ORCL"));
  connection.SetDriverName(QStringLiteral("Oracle 21 ODBC driver"));
  connection.SetConnectMode(ocmSysDBA);
  QString text;
  // Connect is never called: building the connection string is enough to raise the error.
  EXPECT_THROW(connection.GetConnectionString(text), EOracleHostError);
}

// The first two numbers between the points are read as whole numbers, so 10.20.1 gives a minor
// version of 20 and not 2. Further parts are ignored.
TEST(OraEngine, VersionIsTheCompatibilityLevel) {
  struct Case {
    const char* level;
    int major, minor;
  } const cases[] = {
      {"11.2.0.0.0", 11, 2},
      {"10.2.0", 10, 2},
      {"9.2.0.8", 9, 2},
      {"10.20.1", 10, 20},
      // Two numbers alone are a valid setting too.
      {"10.2", 10, 2},
      // No point: the numbers stay as they were.
      {"12", 7, 7},
      {"", 7, 7},
      {"abc", 7, 7},
  };
  for (const Case& c : cases) {
    // Reset to 7 in every round. A text that cannot be read must leave both outputs alone, and 7
    // appears in none of the readable levels.
    int major = 7, minor = 7;
    OraVersionFromCompatibilityLevel(QString::fromLatin1(c.level), major, minor);
    EXPECT_EQ(major, c.major) << c.level;
    EXPECT_EQ(minor, c.minor) << c.level;
  }
}

// The native code or the SQLSTATE decides, not the words of the message. A text that quotes
// ORA-01013 under native code 942 is no cancel, and a time-out with state HYT00 is none either,
// although its text says cancelled.
TEST(OraEngine, DiagnosticsByCodeNotByText) {
  struct Case {
    const char* what;
    QString state;
    int native;
    QString text;
    bool cancel;
    bool killed;
  } const cases[] = {
      {"native 1013", "HY000", 1013,
       "[Oracle][ODBC][Ora]ORA-01013: user requested cancel of current operation", true, false},
      {"ORA-01013 text, other code", "HY000", 942, "ORA-01013: user requested cancel of current operation",
       false, false},
      {"SQLSTATE HY008", "HY008", 0, "[unixODBC][Driver Manager]Operation canceled", true, false},
      {"native 28", "08S01", 28, "[Oracle][ODBC][Ora]ORA-00028: your session has been killed", false, true},
      {"ORA-00028 text, other code", "HY000", 1, "ORA-00028: your session has been killed", false, false},
      {"time-out", "HYT00", 0, "[Oracle][ODBC]Timeout expired (cancelled)", false, false},
  };
  for (const Case& c : cases) {
    // The single diagnostic record repeats the state, code and text of the error itself, so both
    // places agree here. The chained error below is where they differ.
    const EODBCError error(c.text, c.state, c.native, {{c.state, c.native, c.text}});
    EXPECT_EQ(OraIsCancelError(error), c.cancel) << c.what;
    EXPECT_EQ(OraIsSessionKilledError(error), c.killed) << c.what;
    TEngOraConnection connection;
    // The method of the connection has to give the same answer as the free function, even on a
    // connection that was never opened.
    EXPECT_EQ(connection.IsQueryCancelError(error), c.cancel) << c.what;
  }
  // A later diagnostic record counts as well.
  const EODBCError chained(QStringLiteral("ORA-12152"), QStringLiteral("HY000"), 12152,
                           {{QStringLiteral("HY000"), 12152, QStringLiteral("ORA-12152")},
                            {QStringLiteral("HY000"), 1013, QStringLiteral("ORA-01013")}});
  // The error's own code 12152 is no cancel. The answer comes from the second record with 1013, so
  // the whole list has to be searched.
  EXPECT_TRUE(OraIsCancelError(chained));
  // This exception is a cancel by its type alone, with no code given.
  EXPECT_TRUE(OraIsCancelError(EQueryCancel(QStringLiteral("cancelled"))));
}

TEST(OraEngine, DualIsNoOriginTable) {
  struct Case {
    const char* table;
    const char* column;
    const char* keptTable;
    const char* keptColumn;
  } const cases[] = {
      {"SYS.DUAL", "DUMMY", "", ""},          {"DUAL", "X", "", ""}, {"HR.EMP", "DUMMY", "HR.EMP", ""},
      {"HR.EMP", "ENAME", "HR.EMP", "ENAME"}, {"", "ENAME", "", ""},
  };
  for (const Case& c : cases) {
    TVGFieldInfo origin;
    origin.TableName = QString::fromLatin1(c.table);
    origin.ColumnName = QString::fromLatin1(c.column);
    // Changes the origin in place by three rules: DUAL, with or without SYS, clears both names;
    // the column DUMMY is cleared even for HR.EMP, whose table name stays; and a column without a
    // table is dropped.
    OraAdjustFieldOrigin(origin);
    EXPECT_EQ(origin.TableName, c.keptTable) << c.table << " " << c.column;
    EXPECT_EQ(origin.ColumnName, c.keptColumn) << c.table << " " << c.column;
  }
}

// Several field types share one code, such as ftMemo, ftOraClob and ftWideMemo with 112, so a code
// cannot be turned back into one field type.
TEST(OraParams, TypeCodesAndUnsupportedTypes) {
  struct Case {
    TFieldType type;
    int code;
  } const cases[] = {
      {ftString, 5},   {ftWideString, 5}, {ftGuid, 5},        {ftSmallint, 3},  {ftLargeint, 3},
      {ftFloat, 4},    {ftFMTBcd, 4},     {ftDate, 12},       {ftDateTime, 12}, {ftVarBytes, 8},
      {ftBlob, 113},   {ftOraBlob, 113},  {ftMemo, 112},      {ftOraClob, 112}, {ftWideMemo, 112},
      {ftCursor, 116}, {ftFixedChar, 97}, {ftTimeStamp, 187},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OraParamTypeCode(c.type), c.code) << OraFieldTypeName(c.type).toStdString();
  for (TFieldType type : {ftADT, ftBoolean, ftVariant, ftArray}) {
    try {
      // The result is dropped because the call has to throw. A code returned here would mean that
      // the type is treated as supported.
      OraParamTypeCode(type);
      ADD_FAILURE() << OraFieldTypeName(type).toStdString();
    } catch (const EUnsupportedParamDataType& error) {
      EXPECT_EQ(error.Message(),
                QStringLiteral("Unsupported parameter data type %1.").arg(OraFieldTypeName(type)));
    }
  }
  EXPECT_TRUE(IsComplexOraType(113));
  EXPECT_TRUE(IsComplexOraType(187));
  EXPECT_FALSE(IsComplexOraType(5));
}

TEST(OraParams, ComplexInputsTravelOrFailNamingTheParameter) {
  TParams params;
  params.CreateParam(QStringLiteral("DOC"), ptInput)->SetDataType(ftBlob);
  params.CreateParam(QStringLiteral("AT"), ptInput)->SetDataType(ftTimeStamp);
  // A cursor passes the check as an output parameter, while the input cursor added further down is
  // refused.
  params.CreateParam(QStringLiteral("RC"), ptOutput)->SetDataType(ftCursor);
  EXPECT_NO_THROW(CheckOraParams(&params));

  // Joins the list that has just passed, so the exception can only be due to this parameter.
  params.CreateParam(QStringLiteral("IN_CURSOR"), ptInput)->SetDataType(ftCursor);
  try {
    CheckOraParams(&params);
    ADD_FAILURE() << "an input cursor would travel unbound";
  } catch (const EUnsupportedParamDataType& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("IN_CURSOR")));
  }
  // A fresh list keeps IN_CURSOR out of this check, so ftADT alone has to cause the exception.
  TParams other;
  other.CreateParam(QStringLiteral("OBJ"), ptInput)->SetDataType(ftADT);
  EXPECT_THROW(CheckOraParams(&other), EUnsupportedParamDataType);
}

TEST(OraParams, Listing) {
  TParams params;
  TParam* a = params.CreateParam(QStringLiteral("A"), ptInput);
  a->SetValue(5);
  params.CreateParam(QStringLiteral("B"), ptInputOutput);
  params.CreateParam(QStringLiteral("C"), ptOutput)->SetDataType(ftCursor);
  // The set of directions filters the parameters, and the rest keep their order of creation. Lines
  // are joined by CRLF with none at the end, and a parameter without a value reads NULL.
  EXPECT_EQ(OraParamsToText(&params, {ptInput, ptInputOutput}), "A = 5\r\nB = NULL");
  // B is ptInputOutput, so it appears in this listing and in the one above. A cursor has no
  // printable value and is shown as a placeholder.
  EXPECT_EQ(OraParamsToText(&params, {ptOutput, ptInputOutput, ptResult}), "B = NULL\r\nC = <cursor>");
  EXPECT_EQ(OraParamsToText(&params, {ptResult}), "");
}

TEST(OraQueryManager, InvalidIdentifierAndQualifiedColumns) {
  // The leftover text shows that the function writes its output each time, also when it finds no
  // identifier.
  QString text = QStringLiteral("stale");
  ExtractInvalidIdentifier(QStringLiteral("[Oracle][ODBC][Ora]ORA-00904: \"FOO\": invalid identifier"), text);
  EXPECT_EQ(text, "FOO");
  // To the last double quote of the message.
  ExtractInvalidIdentifier(QStringLiteral("ORA-00904: \"E\".\"SAL\": invalid identifier"), text);
  // The inner quotes stay in, because the text runs from the first quote to the last instead of
  // stopping at the second.
  EXPECT_EQ(text, "E\".\"SAL");
  ExtractInvalidIdentifier(QStringLiteral("ORA-00942: table or view does not exist"), text);
  EXPECT_EQ(text, "");

  // Only a plain column name gets the alias. An expression in parentheses and the pseudo-columns
  // ROWNUM and ROWID are put in upper case without it, in whatever case they came, and an empty
  // name stays empty.
  EXPECT_EQ(QualifyCatalogColumn(QStringLiteral("T"), QStringLiteral("OWNER")), "T.OWNER");
  EXPECT_EQ(QualifyCatalogColumn(QStringLiteral("T"), QStringLiteral("(select x from y)")),
            "(SELECT X FROM Y)");
  EXPECT_EQ(QualifyCatalogColumn(QStringLiteral("T"), QStringLiteral("rownum")), "ROWNUM");
  EXPECT_EQ(QualifyCatalogColumn(QStringLiteral("T"), QStringLiteral("RowId")), "ROWID");
  EXPECT_EQ(QualifyCatalogColumn(QStringLiteral("T"), QString()), "");
}

TEST(OraHost, NetServiceNamesOfTnsnames) {
  const QString text = QStringLiteral(
      "# the company's databases\n"
      "ORCL =\n"
      "  (DESCRIPTION = (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1521))\n"
      "    (CONNECT_DATA = (SERVICE_NAME = orcl)))\n"
      "SALES, SALES.EXAMPLE.ORG = (DESCRIPTION = (ADDRESS = (HOST = db2)))  # two names\n"
      "IFILE = /etc/oracle/more.ora\n"
      "xe=(DESCRIPTION=(ADDRESS=(HOST=localhost)(PORT=1521)))\n");
  // Only names outside the parentheses count, so HOST or SERVICE_NAME are not reported. Comments
  // are skipped, two names joined by a comma are listed separately, IFILE is no service name, and
  // the letter case of xe is kept.
  EXPECT_EQ(ParseTnsNames(text), QStringList({QStringLiteral("ORCL"), QStringLiteral("SALES"),
                                              QStringLiteral("SALES.EXAMPLE.ORG"), QStringLiteral("xe")}));
}

TEST(OraHost, KnownVersions) {
  QStringList names;
  QList<int> packed;
  // Runs parallel to the names, so entries belong together by their index. A value is the major
  // version times 1000000 plus the release times 10000: Oracle 11 Release 2 gives 11000000 + 20000
  // = 11020000.
  OracleSupportedVersions(names, packed);
  EXPECT_EQ(names, QStringList({"Oracle 8", "Oracle 9", "Oracle 10", "Oracle 11", "Oracle 11 Release 1",
                                "Oracle 11 Release 2", "Oracle 12 Release 1"}));
  EXPECT_EQ(packed, QList<int>({8000000, 9000000, 10000000, 11000000, 11010000, 11020000, 12010000}));
}
