// The DB2 engine against the DB2 stand-in: connecting through the data source, the server
// version, the directory listing, the parameters that never reach the driver, Unicode text.

#include "DB2Host.h"
#include "DB2StandIn.h"
#include "uODBC.h"

#include <gtest/gtest.h>

namespace {

// Puts SYSIBM.SYSVERSIONS back as the fixture made it, whatever a test left.
struct VersionRowsGuard {
  // Borrowed, not owned. Declare the guard after the connection: locals are destroyed in reverse
  // order, so the destructor still finds the connection alive.
  TDB2Connection* Connection;
  ~VersionRowsGuard() {
    // Clearing first makes the result the same whether the test emptied the table, changed it or
    // left it alone; inserting alone could double the rows.
    Connection->ExecSQL(QStringLiteral("DELETE FROM SYSIBM.SYSVERSIONS"));
    // The older version goes in first on purpose, so a reader that simply took the first row would
    // answer 9.7 and fail the version test.
    Connection->ExecSQL(
        QStringLiteral("INSERT INTO SYSIBM.SYSVERSIONS VALUES (9070000, '2012-05-01 10:00:00', 'DB2INST1'), "
                       "(11010000, '2019-06-01 10:00:00', 'DB2INST1')"));
  }
};

// Each call makes a new connection, so the answer cannot be a version that an earlier connection
// read before the table changed. The text is copied into the result before the connection is
// released.
QString VersionOfNewConnection() {
  TOwned<TDB2Connection> connection = ConnectDB2StandIn();
  return connection->GetVersion()->GetText();
}

}  // namespace

TEST(DB2Engine, VersionIsTheNewestSysVersionsRow) {
  TOwned<TDB2Connection> connection = ConnectDB2StandIn();
  DB2_REQUIRE_STANDIN(connection);
  // The upgraded database holds 9.7 first and 11.1 after it.
  EXPECT_EQ(connection->GetVersion()->GetText(), "v11.1");
  // The packed value is major times 1000000 plus minor times 10000: 11 * 1000000 + 1 * 10000 =
  // 11010000, shown as v11.1.
  EXPECT_EQ(connection->GetVersion()->GetValue(), 11010000);

  // Placed before the DELETE so that the rows come back however the test is left from here on.
  VersionRowsGuard guard{connection.get()};
  connection->ExecSQL(QStringLiteral("DELETE FROM SYSIBM.SYSVERSIONS"));
  // With no row to read, the version falls back to 8.0, the same answer the table below expects
  // for an empty or non-numeric text.
  EXPECT_EQ(VersionOfNewConnection(), "v8.0");

  struct Case {
    const char* number;
    int major, minor;
  } const cases[] = {{"9070000", 9, 7}, {"11010000", 11, 1}, {"", 8, 0}, {"abc", 8, 0}, {"10050000", 10, 5}};
  for (const Case& c : cases) {
    // Starting at -1, a value no row expects, shows up a call that leaves one of its outputs
    // unset.
    int major = -1, minor = -1;
    DB2VersionFromNumber(c.number, major, minor);
    EXPECT_EQ(major, c.major) << c.number;
    EXPECT_EQ(minor, c.minor) << c.number;
  }
}

// Checks without a server what the connection and its options make of their parameters. The host
// and port are accepted but read back as "localhost" and 0, because the database is reached
// through its data source name alone.
TEST(DB2Engine, ParametersAndConnectionStrings) {
  DB2StandInConfigDir();
  TDB2Connection connection;
  connection.SetHost(QStringLiteral("db2.example.com"));
  connection.SetPort(50000);
  connection.SetUserName(QStringLiteral("U"));
  connection.SetPassword(QStringLiteral("p;w}d"));
  connection.SetDatabase(QStringLiteral("SAMPLE"));
  QString value;
  connection.GetHost(value);
  EXPECT_EQ(value, "localhost");
  EXPECT_EQ(connection.GetPort(), 0);
  connection.GetConnectionString(value);
  EXPECT_EQ(value, "DSN=SAMPLE");  // no credentials in the string
  connection.GetUserName(value);
  EXPECT_EQ(value, "U");
  // The connection was never opened, so it reports no transaction, and running a statement raises
  // an exception instead of being ignored.
  EXPECT_FALSE(connection.InTransaction());
  EXPECT_THROW(connection.ExecSQL(QStringLiteral("DELETE FROM HR.EMP")), Exception);

  TDB2ConnectionOptions options;
  EXPECT_FALSE(options.HasHost());
  EXPECT_FALSE(options.HasPort());
  EXPECT_TRUE(options.UsesDatabaseAlias());
  options.SetLogin(QStringLiteral("U"));
  options.SetDatabase(QStringLiteral("SAMPLE"));
  // An unset password still writes its attribute, with nothing after the equals sign.
  EXPECT_EQ(options.GetOLEDBConnectionString(), "Provider=IBMDADB2;User ID=U;Password=;Data Source=SAMPLE");
  // A password that would add attributes stays one value.
  options.SetPassword(QStringLiteral("a;Data Source=\"X"));
  // The semicolon would end the value, so the whole password is put in double quotes and the quote
  // inside it is doubled: a;Data Source="X becomes "a;Data Source=""X". The real Data Source
  // attribute still follows it.
  EXPECT_EQ(options.GetOLEDBConnectionString(),
            "Provider=IBMDADB2;User ID=U;Password=\"a;Data Source=\"\"X\";Data Source=SAMPLE");
  options.SetDatabase(QStringLiteral("MY;DB"));
  // The ADO form is an ODBC string, where braces and not quotes protect the semicolon in the name.
  EXPECT_EQ(options.GetADOConnectionString(), "DSN={MY;DB}");
}

TEST(DB2Engine, WrongPasswordFailsTheConnect) {
  DB2_REQUIRE_STANDIN_ENV();
  TDB2Connection connection;
  connection.SetDatabase(QStringLiteral("DB2SAMPLE"));
  connection.SetUserName(qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
  connection.SetPassword(QStringLiteral("wrong"));
  try {
    connection.Connect();
    FAIL() << "connected with a wrong password";
  } catch (const Exception& error) {
    // The driver's message may reach the user or a log, so it must not repeat the password that
    // was tried.
    EXPECT_FALSE(error.Message().contains(QStringLiteral("wrong"))) << error.Message().toStdString();
  }
  EXPECT_FALSE(connection.GetConnected());
}

TEST(DB2Engine, DirectoryIsTheDataSourceList) {
  DB2StandInConfigDir();
  // The list starts with a leftover entry to show that the call replaces the contents instead of
  // appending to them. The two lists below are filled for the same reason.
  QStringList aliases{QStringLiteral("stale")};
  TDB2PlainDriver::Instance().GetDatabaseAliases(aliases);
  EXPECT_EQ(aliases, QStringList({"DB2SAMPLE", "TOOLSDB"}));

  QStringList names{QStringLiteral("stale")};
  QList<int> packed{1};
  // The two lists run in parallel: the name at an index belongs to the packed number at the same
  // index, as "DB2 10" to 10000000.
  DB2SupportedVersions(names, packed);
  EXPECT_EQ(names, QStringList({"DB2 9", "DB2 10", "DB2 11"}));
  EXPECT_EQ(packed, QList<int>({9000000, 10000000, 11000000}));
}

TEST(DB2Engine, UnicodeTextRoundTrip) {
  TOwned<TDB2Connection> connection = ConnectDB2StandIn();
  DB2_REQUIRE_STANDIN(connection);
  // The last character takes four bytes in UTF-8 and two units in a QString, so a conversion that
  // handles one unit at a time would damage it.
  const QString name = QString::fromUtf8("Ωμέγα Łódź 日本 \xF0\x9F\x98\x80");
  // Removes a row 900 that an interrupted run may have left, which would disturb the insert or the
  // count below.
  connection->ExecSQL(QStringLiteral("DELETE FROM \"HR\".\"EMP\" WHERE \"ID\" = 900"));
  connection->ExecSQL(
      QStringLiteral("INSERT INTO \"HR\".\"EMP\" (\"ID\", \"NAME\") VALUES (900, '%1')").arg(name));
  // Through the unquoted DB2 spelling and back.
  EXPECT_EQ(
      connection->GetSingleValue(QStringLiteral("SELECT NAME FROM HR.EMP WHERE ID = 900 FOR FETCH ONLY")),
      name);
  // Here the server compares the text itself. A conversion that spoiled the name on the way in and
  // undid it on the way out could pass the read above, so the match is counted too.
  EXPECT_EQ(
      connection->GetSingleValue(
          QStringLiteral("SELECT COUNT(*) FROM HR.EMP WHERE NAME = '%1' FOR READ ONLY WITH UR").arg(name)),
      "1");
  connection->ExecSQL(QStringLiteral("DELETE FROM \"HR\".\"EMP\" WHERE \"ID\" = 900"));
}

TEST(DB2Engine, QueryBooleansAndCatalog) {
  TOwned<TDB2Connection> connection = ConnectDB2StandIn();
  DB2_REQUIRE_STANDIN(connection);
  TOwned<TEngQuery> query = connection->CreateQuery();
  // UPPER on both columns would also let a lower-case hr.emp match, so finding exactly one row
  // proves that the catalog leaves it out.
  query->SetSQL(
      QStringLiteral("SELECT TABNAME, TYPE, TRUE AS YES, FALSE AS NO FROM SYSCAT.TABLES WHERE "
                     "UPPER(TABSCHEMA) = 'HR' AND UPPER(TABNAME) = 'EMP' FOR FETCH ONLY"));
  query->Open();
  ASSERT_FALSE(query->GetEof());
  EXPECT_EQ(query->GetString(QStringLiteral("TABNAME")), "EMP");
  EXPECT_TRUE(query->GetBoolean(QStringLiteral("YES")));
  EXPECT_FALSE(query->GetBoolean(QStringLiteral("NO")));
  EXPECT_FALSE(query->GetBoolean(QStringLiteral("TYPE")));     // a character column
  // GetBoolean answers false for an unknown column, while GetFieldAsString below raises an error
  // for the same name. A misspelled boolean column therefore goes unnoticed.
  EXPECT_FALSE(query->GetBoolean(QStringLiteral("MISSING")));  // no such column
  QString text;
  query->GetFieldAsString(QStringLiteral("tabname"), text);  // names without regard to case
  EXPECT_EQ(text, "EMP");
  EXPECT_THROW(query->GetFieldAsString(QStringLiteral("MISSING"), text), EDatabaseError);
  query->Next();
  EXPECT_TRUE(query->GetEof());  // the lower-case view hr.emp is not listed
}

// The stand-in's catalog answers the DB2 catalog queries with the upper-case objects only.
TEST(DB2Engine, StandInCatalog) {
  TOwned<TDB2Connection> connection = ConnectDB2StandIn();
  DB2_REQUIRE_STANDIN(connection);
  // Every row of the query, its columns joined by "|", the rows by ";".
  const auto rows = [&](const QString& sql) {
    TOwned<TEngQuery> query = connection->CreateQuery();
    query->SetSQL(sql);
    query->Open();
    QStringList lines;
    for (; !query->GetEof(); query->Next()) {
      QStringList values;
      for (int i = 0; i < query->GetFieldCount(); ++i) {
        QString value;
        query->GetFieldAsStringByIndex(i, value);
        // Fixed-length character columns can come back padded with blanks, which would otherwise
        // show up in the expected texts.
        values.append(value.trimmed());
      }
      lines.append(values.join(u'|'));
    }
    return lines.join(u';').toStdString();
  };
  EXPECT_EQ(
      rows("SELECT SCHEMANAME FROM SYSCAT.SCHEMATA WHERE SCHEMANAME NOT LIKE 'SYS%' ORDER BY 1 FOR FETCH "
           "ONLY"),
      "HR;NORTH;SOUTH");
  EXPECT_EQ(
      rows("SELECT TABNAME, TYPE FROM SYSCAT.TABLES WHERE TABSCHEMA = 'HR' ORDER BY TABNAME FOR FETCH ONLY "
           "WITH UR"),
      "DEPT|T;EMP|T;EMPVIEW|V;REMOTE_ORDERS|N;V_EMP|V");
  // For a decimal column LENGTH is the precision, so SALARY reads as 31 digits with 2 after the
  // point. Sorting by COLNO gives the order of the table's columns.
  EXPECT_EQ(
      rows("SELECT COLNAME, TYPENAME, LENGTH, SCALE, NULLS FROM SYSCAT.COLUMNS WHERE TABSCHEMA = 'HR' AND "
           "TABNAME = 'EMP' ORDER BY COLNO FOR READ ONLY"),
      "ID|INTEGER|4|0|N;NAME|VARCHAR|50|0|N;SALARY|DECIMAL|31|2|Y;HIRED|TIMESTAMP|10|6|Y;"
      "PHOTO|BLOB|1048576|0|Y;NOTES|CLOB|1048576|0|Y;WORKDEPT|CHARACTER|3|0|Y");
  // The join matches the schema as well as the constraint name, so a constraint of the same name
  // in another schema adds no rows.
  EXPECT_EQ(
      rows("SELECT K.CONSTNAME, K.COLNAME, C.TYPE FROM SYSCAT.KEYCOLUSE K JOIN SYSCAT.TABCONST C ON "
           "C.CONSTNAME = K.CONSTNAME AND C.TABSCHEMA = K.TABSCHEMA WHERE K.TABNAME = 'EMP' ORDER BY 1"),
      "FK_EMP_DEPT|WORKDEPT|F;PK_EMP|ID|P");
  EXPECT_EQ(
      rows("SELECT INDNAME, COLNAME, COLORDER FROM SYSCAT.INDEXCOLUSE WHERE INDNAME = 'XEMP_NAME' ORDER BY "
           "COLSEQ"),
      "XEMP_NAME|NAME|D;XEMP_NAME|SALARY|I");
  EXPECT_EQ(
      rows("SELECT REFTABNAME, REFKEYNAME, DELETERULE FROM SYSCAT.REFERENCES REF WHERE TABNAME = 'EMP'"),
      "DEPT|PK_DEPT|N");
  EXPECT_EQ(rows("SELECT VIEWNAME, READONLY FROM SYSCAT.VIEWS WHERE VIEWSCHEMA = 'HR' ORDER BY 1"),
            "EMPVIEW|N;V_EMP|N");
  EXPECT_EQ(rows("SELECT SEQNAME, START, INCREMENT FROM SYSCAT.SEQUENCES WHERE SEQSCHEMA = 'HR'"),
            "EMPSEQ|100|1");
  EXPECT_EQ(rows("SELECT IBMREQD FROM SYSIBM.SYSDUMMY1"), "Y");
  // The unquoted DB2 spelling reaches the same rows as the quoted one.
  EXPECT_EQ(rows("SELECT ID, NAME FROM HR.EMP WHERE ID IN (1, 2) ORDER BY ID"), "1|Ann;2|Bob");
  EXPECT_EQ(rows("SELECT \"ID\", \"NAME\" FROM \"HR\".\"EMP\" WHERE \"ID\" IN (1, 2) ORDER BY \"ID\""),
            "1|Ann;2|Bob");
}

TEST(DB2Engine, DatasetBindsNamedParameters) {
  TOwned<TDB2Connection> connection = ConnectDB2StandIn();
  DB2_REQUIRE_STANDIN(connection);
  TOwned<TEngDataset> dataset = connection->CreateDataset();
  ASSERT_NE(dynamic_cast<TDB2Dataset*>(dataset.get()), nullptr);
  dataset->SetSQLText("SELECT NAME FROM HR.EMP WHERE ID = :A OR ID = :B ORDER BY ID FOR FETCH ONLY");
  // The parameters come from the statement text, so the text has to be set first. ASSERT stops
  // here if they were not found, since the lines below look them up by name.
  ASSERT_EQ(dataset->GetParamCount(), 2);
  // A gets 2 and B gets 1, yet Ann, who has ID 1, comes first: ORDER BY decides the order of the
  // rows, not the order of binding.
  dataset->GetParams()->ParamByName("A")->SetValue(2);
  dataset->GetParams()->ParamByName("B")->SetValue(1);
  dataset->Open();
  dataset->CheckError();
  TDataSet* rows = dataset->GetNativeDataset();
  QStringList names;
  for (; !rows->Eof(); rows->Next()) names.append(rows->FieldByName("NAME")->GetAsString());
  EXPECT_EQ(names, QStringList({"Ann", "Bob"}));

  // Opened or else executed: a statement without a result set runs.
  dataset->SetSQLText("UPDATE \"HR\".\"EMP\" SET \"NAME\" = \"NAME\" WHERE \"ID\" = 1");
  // Setting the name to itself leaves the data as it was but still counts as one updated row,
  // which gives the check below its number.
  dataset->Execute(emOpenOrExecute);
  dataset->CheckError();
  EXPECT_EQ(dataset->GetRowsAffected(), 1);
}
