// The MaxDB connection settings: the options with the driver name and their storage in a project
// file, the connection-string attributes the driver receives (never the credentials), the known
// versions and the profile item.

#include "MaxConnection.h"
#include "QStringPrinter.h"
#include "uODBC.h"
#include "uStorer.h"
#include "uXMLStorage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The attributes of a connection string, in order, as the driver manager reads them.
QStringList Attributes(const QString& text) {
  QStringList list;
  for (const auto& [name, value] : ODBCParseConnectionString(text)) list << name + u'=' + value;
  return list;
}

}  // namespace

TEST(MaxConnectionOptions, DriverNameDefaultsAndSurvivesTheProjectFile) {
  TMaxConnectionOptions options;
  EXPECT_EQ(options.GetDriverName(), QStringLiteral("SAP MaxDB MaxDB"));
  EXPECT_EQ(options.GetDefaultLogin(), QStringLiteral("DBADMIN"));

  // Stored without the key, or with an empty one: the default comes back.
  for (const QString& stored : {QString(), QStringLiteral("")}) {
    TStorageItem item(QStringLiteral("connection_options"));
    item.GetProperties()->Add(QStringLiteral("host"), QStringLiteral("dbsrv"));
    if (!stored.isNull()) item.GetProperties()->Add(QStringLiteral("driver_name"), stored);
    TMaxConnectionOptions loaded;
    loaded.SetDriverName(QStringLiteral("MaxDB 7.6"));
    loaded.LoadFromStorage(&item);
    EXPECT_EQ(loaded.GetDriverName(), QStringLiteral("SAP MaxDB MaxDB"));
    EXPECT_EQ(loaded.GetHost(), QStringLiteral("dbsrv"));
  }

  // A chosen driver goes through an XML file and back, with the rest of the options.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("project.xml"));
  options.SetHost(QStringLiteral("dbsrv"));
  options.SetDatabase(QStringLiteral("MAXDB1"));
  options.SetLogin(QStringLiteral("ADMIN"));
  options.SetDriverName(QStringLiteral("MaxDB 7.6; {x}"));
  StoreToXMLFile(&options, file, QStringLiteral("connection_options"));
  TMaxConnectionOptions restored;
  RestoreFromXMLFile(&restored, file);
  EXPECT_EQ(restored.GetDriverName(), QStringLiteral("MaxDB 7.6; {x}"));
  EXPECT_EQ(restored.GetDatabase(), QStringLiteral("MAXDB1"));
  EXPECT_EQ(restored.GetLogin(), QStringLiteral("ADMIN"));

  // Copies carry the driver; a change of it is announced once, an equal value not at all.
  TMaxConnectionOptions copy;
  copy.Assign(&restored);
  EXPECT_EQ(copy.GetDriverName(), QStringLiteral("MaxDB 7.6; {x}"));
  int changes = 0;
  copy.SetOnChange(TNotifyEvent([](void* count, TObject*) { ++*static_cast<int*>(count); }, &changes));
  copy.SetDriverName(QStringLiteral("MaxDB 7.6; {x}"));
  copy.SetDriverName(QStringLiteral("MaxDB 7.7"));
  EXPECT_EQ(changes, 1);
}

TEST(MaxConnectionOptions, CaptionHasNoPort) {
  TMaxConnectionOptions options;
  options.SetHost(QStringLiteral("dbsrv"));
  options.SetPort(7210);
  options.SetLogin(QStringLiteral("ADMIN"));
  options.SetDatabase(QStringLiteral("MAXDB1"));
  EXPECT_FALSE(options.HasPort());
  EXPECT_FALSE(options.GetDisplayText().contains(QStringLiteral("7210")));
  EXPECT_TRUE(options.GetDisplayText().contains(QStringLiteral("dbsrv")));
}

// Every value reaches the driver as one attribute, whatever it holds; the credentials never enter
// the string (the engine hands them over apart).
TEST(MaxConnection, ConnectionStringCarriesDriverNodeAndDatabaseOnly) {
  struct Case {
    QString driver, host, database;
    QStringList attributes;
  };
  const Case cases[] = {
      {"SAP MaxDB MaxDB", "srv", "DB1", {"DRIVER=SAP MaxDB MaxDB", "SERVERNODE=srv", "SERVERDB=DB1"}},
      {"MaxDB 7.6", "srv;PWD=x", "DB}1", {"DRIVER=MaxDB 7.6", "SERVERNODE=srv;PWD=x", "SERVERDB=DB}1"}},
      {" spaced ", "", "{DB}", {"DRIVER= spaced ", "SERVERNODE=", "SERVERDB={DB}"}},
  };
  for (const Case& c : cases) {
    TMaxConnectionOptions options;
    options.SetDriverName(c.driver);
    options.SetHost(c.host);
    options.SetDatabase(c.database);
    options.SetLogin(QStringLiteral("U;ID=1"));
    options.SetPassword(QStringLiteral("pw;DRIVER={evil}}"));
    TMaxConnection connection;
    connection.AssignOptions(&options);
    QString text;
    connection.GetConnectionString(text);
    EXPECT_EQ(Attributes(text), c.attributes) << text.toStdString();
    EXPECT_EQ(Attributes(options.GetADOConnectionString()), c.attributes);
    EXPECT_FALSE(text.contains(QStringLiteral("pw"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("U;ID"))) << text.toStdString();
    QString provider;
    connection.GetProvider(provider);
    EXPECT_EQ(provider, c.driver);
  }
  // A new connection names the default driver; a copy keeps the driver it was given.
  TMaxConnection fresh;
  EXPECT_EQ(fresh.GetDriverName(), QStringLiteral("SAP MaxDB MaxDB"));
  fresh.SetDriverName(QStringLiteral("MaxDB 7.7"));
  TMaxConnection copy;
  copy.Assign(&fresh);
  EXPECT_EQ(copy.GetDriverName(), QStringLiteral("MaxDB 7.7"));
  EXPECT_EQ(copy.GetMaxSupportedMajorVersion(), 7);
  EXPECT_EQ(copy.GetMaxSupportedMinorVersion(), 8);
}

TEST(MaxConnection, DriverFilterKeepsNamesWithMaxDBOrSAPAsWritten) {
  QStringList list = {QStringLiteral("stale")};
  FilterMaxDBODBCDrivers(
      {"SAP MaxDB", "MaxDB 7.6", "maxdb lower", "SQL Server", "Sapphire", "PostgreSQL Unicode"}, list);
  EXPECT_EQ(list, QStringList({"SAP MaxDB", "MaxDB 7.6"}));
  FilterMaxDBODBCDrivers({}, list);
  EXPECT_TRUE(list.isEmpty());
}

TEST(MaxConnection, KnownVersionsAndProfileItem) {
  QStringList names;
  QList<int> packed;
  MaxDBSupportedVersions(names, packed);
  EXPECT_EQ(names, QStringList({"MaxDB 7.5", "MaxDB 7.6", "MaxDB 7.7"}));
  EXPECT_EQ(packed, QList<int>({7050000, 7060000, 7070000}));

  TMaxConnectItem item;
  item.DriverName = QStringLiteral("MaxDB 7.6");
  item.Reset(0, 0);
  EXPECT_TRUE(item.UpperCaseNewNames);
  EXPECT_EQ(item.DriverName, QStringLiteral("SAP MaxDB MaxDB"));
  TMaxConnectItem other;
  item.DriverName = QStringLiteral("MaxDB 7.7");
  other.Assign(&item);
  EXPECT_EQ(other.DriverName, QStringLiteral("MaxDB 7.7"));
}
