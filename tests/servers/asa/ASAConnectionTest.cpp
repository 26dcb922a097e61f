// The SQL Anywhere engine without a server: the options and their storing, the TCP address kept as
// the client's CommLinks property, the ODBC connection string built from them, the option names
// that may reach SQL, and a connect through a driver that is not installed.

#include "ASAConnection.h"
#include "ODBCIniScope.h"
#include "QStringPrinter.h"
#include "uPropertySuite.h"
#include "uStorer.h"
#include "uXMLStorage.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Host and port written in steps, as the framework writes them (host first), then read back.
TEST(ASAConnection, CommLinksFollowsHostAndPort) {
  struct Step {
    const char* host;  // nullptr: not set in this step
    int port;          // -1: not set in this step
  };
  struct Case {
    std::vector<Step> steps;
    const char* commLinks;  // nullptr: no property
    const char* host;
    int port;
  };
  const Case cases[] = {
      {{{"db1", -1}, {nullptr, 2638}}, "'TCPIP{HOST=db1; PORT=2638}'", "db1", 2638},
      {{{"db1", -1}}, "'TCPIP{HOST=db1}'", "db1", 0},
      {{{"db1", -1}, {nullptr, 2638}, {"db2", -1}}, "'TCPIP{HOST=db2; PORT=2638}'", "db2", 2638},
      {{{"db1", -1}, {nullptr, 2638}, {nullptr, 0}}, "'TCPIP{HOST=db1; PORT=2638}'", "db1", 2638},
      {{{nullptr, 2638}}, nullptr, "", 0},
      {{{"db1", -1}, {nullptr, 2638}, {"LocalHost", -1}}, nullptr, "", 0},
      {{{"db1", -1}, {nullptr, 2638}, {"   ", -1}}, nullptr, "", 0},
      {{{"localhost", -1}, {nullptr, 2638}}, nullptr, "", 0},
  };
  for (const Case& c : cases) {
    TASAConnection connection;
    for (const Step& step : c.steps) {
      if (step.host) connection.SetHost(step.host);
      if (step.port >= 0) connection.SetPort(step.port);
    }
    const QString trace = QStringLiteral("expected %1").arg(c.commLinks ? c.commLinks : "none");
    EXPECT_EQ(connection.HasProperty("CommLinks"), c.commLinks != nullptr) << trace.toStdString();
    if (c.commLinks) {
      EXPECT_EQ(connection.GetProperty("commlinks"), c.commLinks);
    }
    QString host;
    connection.GetHost(host);
    EXPECT_EQ(host, c.host) << trace.toStdString();
    EXPECT_EQ(connection.GetPort(), c.port) << trace.toStdString();
  }

  // A value in another form (written by hand) is no address this module reads.
  TASAConnection handWritten;
  handWritten.SetProperty("CommLinks", "tcpip(host=x)");
  QString host = "stale";
  handWritten.GetHost(host);
  EXPECT_EQ(host, "");
  EXPECT_EQ(handWritten.GetPort(), 0);
  handWritten.SetProperty("CommLinks", "'TCPIP{HOST=x; PORT=abc}'");
  EXPECT_EQ(handWritten.GetPort(), 0);
}

TEST(ASAConnectionOptions, DefaultsStoringAndCopies) {
  TASAConnectionOptions options;
  EXPECT_EQ(options.GetLogin(), "DBA");
  EXPECT_EQ(options.GetPassword(), "") << "no built-in password is offered";
  EXPECT_EQ(options.GetPort(), 2638);
  EXPECT_EQ(options.GetEngineName(), "");
  EXPECT_EQ(options.GetDriverName(), sASADefaultDriverName);
  EXPECT_TRUE(options.SupportsWindowsAuth());
  EXPECT_FALSE(options.HasDefaultClientEncoding());
  EXPECT_EQ(options.GetDatabaseFileExtension(), "db");
  EXPECT_EQ(options.GetDatabaseFileFilter(), "SQL Anywhere database files (*.db)|*.db");

  options.SetHost("db1");
  options.SetEngineName("sales_srv");
  options.SetDatabase("sales");
  options.SetAutoStartDatabase(true);
  options.SetPassword("pw;}'");
  options.WriteIsWindowsAuth(true);

  QTemporaryDir dir;
  const QString fileName = dir.filePath("options.xml");
  StoreToXMLFile(&options, fileName, "source_connection_options");
  TASAConnectionOptions loaded;
  RestoreFromXMLFile(&loaded, fileName);
  EXPECT_EQ(loaded.GetEngineName(), "sales_srv");
  EXPECT_TRUE(loaded.GetAutoStartDatabase());
  EXPECT_FALSE(loaded.GetAutoStopDatabase());
  EXPECT_TRUE(loaded.GetIsWindowsAuth());
  EXPECT_EQ(loaded.GetPassword(), "pw;}'");
  EXPECT_EQ(loaded.GetHost(), "db1");

  TStorageItem item("x");
  options.Store(&item);
  const TPropertySuite* p = item.GetProperties();
  EXPECT_EQ(p->GetValue("engine_name", "-"), "sales_srv");
  EXPECT_TRUE(p->GetBool("auto_start_database", false));
  EXPECT_TRUE(p->Exists("auto_stop_database"));
  EXPECT_FALSE(p->Exists("driver_name")) << "the default driver is not written";

  // A project written without the module's keys keeps the values the options had.
  TStorageItem older("x");
  older.GetProperties()->Add("host", "db9");
  TASAConnectionOptions kept;
  kept.SetEngineName("kept_srv");
  kept.SetAutoStopDatabase(true);
  kept.SetDriverName("SQL Anywhere 12");
  kept.Restore(&older);
  EXPECT_EQ(kept.GetEngineName(), "kept_srv");
  EXPECT_TRUE(kept.GetAutoStopDatabase());
  EXPECT_EQ(kept.GetDriverName(), "SQL Anywhere 12");
  EXPECT_EQ(kept.GetHost(), "db9");

  // Copies: options to options, and options into the engine connection's fields.
  TASAConnectionOptions copy;
  copy.Assign(&kept);
  EXPECT_EQ(copy.GetEngineName(), "kept_srv");
  EXPECT_TRUE(copy.GetAutoStopDatabase());
  EXPECT_EQ(copy.GetDriverName(), "SQL Anywhere 12");

  options.SetPort(49152);
  TASAConnection connection;
  connection.AssignOptions(&options);
  QString value;
  connection.GetEngineName(value);
  EXPECT_EQ(value, "sales_srv");
  EXPECT_EQ(connection.GetProperty("CommLinks"), "'TCPIP{HOST=db1; PORT=49152}'");
  EXPECT_EQ(connection.GetProperty("ASTART"), "YES");
  EXPECT_EQ(connection.GetProperty("ASTOP"), "NO");
  EXPECT_EQ(connection.GetProperty("INT"), "YES");
  EXPECT_TRUE(connection.GetIsWindowsAuth());
  TASAConnection clone;
  clone.Assign(&connection);
  EXPECT_EQ(clone.GetProperty("CommLinks"), "'TCPIP{HOST=db1; PORT=49152}'");
  clone.GetEngineName(value);
  EXPECT_EQ(value, "sales_srv");
}

// The driver's parameters: engine, database (by name or file), the TCP link unbraced as the
// driver reads it, the start and stop flags, integrated login and UTF-8; never the credentials.
TEST(ASAConnection, ConnectionStringForTheDriver) {
  struct Case {
    const char* engine;
    const char* database;
    const char* host;
    int port;
    bool integrated;
    const char* expected;
  };
  const Case cases[] = {
      {"sales_srv", "sales", "db1", 2638, false,
       "DRIVER=SQL Anywhere 16;ENG=sales_srv;DBN=sales;LINKS=tcpip(host=db1;port=2638);ASTART=NO;ASTOP=NO;"
       "CharSet=UTF-8"},
      {"demo", "", "", 0, true,
       "DRIVER=SQL Anywhere 16;ENG=demo;ASTART=NO;ASTOP=NO;Integrated=YES;CharSet=UTF-8"},
      {"my srv;x", "/data/My Sales.db", "10.0.0.5", 0, false,
       "DRIVER=SQL Anywhere 16;ENG={my srv;x};DBF=/data/My Sales.db;LINKS=tcpip(host=10.0.0.5);ASTART=NO;"
       "ASTOP=NO;CharSet=UTF-8"},
  };
  for (const Case& c : cases) {
    TASAConnectionOptions options;
    options.SetEngineName(c.engine);
    options.SetDatabase(c.database);
    options.SetHost(c.host);
    options.SetPort(c.port);
    options.SetPassword("secret");
    options.WriteIsWindowsAuth(c.integrated);
    TASAConnection connection;
    connection.AssignOptions(&options);
    QString text;
    connection.GetConnectionString(text);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(options.GetADOConnectionString(), c.expected);
    EXPECT_FALSE(text.contains("secret"));
  }

  // A host that would end the LINKS parameter early is refused, naming it.
  for (const char* host : {"db1;port=1", "db1)", "(db1"}) {
    TASAConnection connection;
    connection.SetHost(host);
    QString text;
    try {
      connection.GetConnectionString(text);
      ADD_FAILURE() << host << " gave " << text.toStdString();
    } catch (const EDatabaseError& error) {
      EXPECT_TRUE(error.Message().contains(host)) << error.Message().toStdString();
    }
  }

  TASAConnectionOptions options;
  options.SetEngineName("e");
  options.SetDatabase("d");
  EXPECT_EQ(options.GetDriverConnectionString(), "CommLinks=tcpip;ENG=e;DBN=d");
}

// Option names reach SQL only from the module's own list; empty ones run nothing.
TEST(ASAConnection, ConnectionOptionsComeFromAFixedList) {
  TASAConnection connection;  // not connected: any statement that ran would raise
  QString value = "stale";
  connection.GetConnectionOption("", value);
  EXPECT_EQ(value, "");
  connection.SetConnectionOption("allow_read_client_file", "");
  connection.SetConnectionOption("", "On");
  EXPECT_THROW(connection.GetConnectionOption("Number') || (SELECT 1", value), EInvalidArgument);
  EXPECT_THROW(connection.SetConnectionOption("blocking = Off; DROP TABLE t; --", "On"), EInvalidArgument);
  EXPECT_THROW(connection.SetConnectionOption("Number", "1"), EInvalidArgument) << "read-only property";
}

// The driver the profile names is not installed (not registered at all, or registered with a
// library that is missing): the connect fails at once, naming the engine, the host and port and
// the driver.
TEST(ASAConnection, MissingDriverFailsAtOnceNamingWhatWasAsked) {
  TODBCIniScope ini({{"SQL Anywhere 17", TODBCIniScope::MissingLibrary()}});
  for (const char* driver : {"SQL Anywhere 17 (not installed)", "SQL Anywhere 17"}) {
    TASAConnectionOptions options;
    options.SetEngineName("sales_srv");
    options.SetHost("db1.example");
    options.SetPort(2638);
    options.SetDatabase("sales");
    options.SetDriverName(driver);
    options.SetPassword("secret");
    TASAConnection connection;
    connection.AssignOptions(&options);
    QElapsedTimer timer;
    timer.start();
    try {
      connection.Connect();
      ADD_FAILURE() << "connected without a driver";
    } catch (const EDatabaseError& error) {
      const QString message = error.Message();
      for (const char* part : {"sales_srv", "db1.example", "2638", driver})
        EXPECT_TRUE(message.contains(part)) << part << " in " << message.toStdString();
      EXPECT_FALSE(message.contains("secret"));
    }
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(connection.GetConnected());
  }
}
