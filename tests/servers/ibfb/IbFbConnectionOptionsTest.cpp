// The Firebird connection options: defaults, storing (also the older "embedded" key), copying,
// captions, the ADO connection string, and which option sets reach the same server.

#include "uIbFbConnectionOptions.h"
#include "uODBC.h"
#include "uPropertySuite.h"
#include "uRegistry.h"
#include "uStorer.h"
#include "uXMLStorage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks Firebird connection options as plain data, with no connection opened. ChangeCounter is
// bound as an option set's change handler and counts the notifications its setters fire. Fill
// gives one set distinctive values, which then go through an XML file, a storage item and Assign
// before the results are compared. Other tests put keys straight into a storage item, read the
// display and ADO texts, or compare pairs of sets. A new set takes its password from the settings
// when it is constructed, so the test of that setting has to write it first.
struct ChangeCounter {
  void Changed(TObject*) { ++Count; }
  int Count = 0;
};

// Port, login, server type, role, trigger flag and client library differ from the defaults the
// first test expects, so a value lost in storing or copying shows up as its default. The password
// holds both kinds of quote, a semicolon and a blank, which a careless encoding would damage.
void Fill(TIbFbConnectionOptions& o) {
  o.SetHost(QStringLiteral("db.example.org"));
  o.SetPort(3051);
  o.SetLogin(QStringLiteral("ALICE"));
  o.SetPassword(QStringLiteral("pw'\"; x"));
  o.SetDatabase(QStringLiteral("/data/sales.fdb"));
  o.SetClientEncoding(QStringLiteral("UTF8"));
  o.SetRoleName(QStringLiteral("AUDITOR"));
  o.SetServerType(stEmbedded30);
  o.SetSkipDatabaseTriggers(true);
  o.SetClientLibName(QStringLiteral("libfbclient.so.2"));
  o.WriteIsWindowsAuth(true);
}

TEST(IbFbConnectionOptions, DefaultsOfANewOptionSet) {
  // The set is made from its meta-object and comes back as a base pointer, so the cast also checks
  // that the factory makes this very class.
  const auto o = CreateConnectionOptions(&TIbFbConnectionOptions::staticMetaObject);
  auto* fb = dynamic_cast<TIbFbConnectionOptions*>(o.get());
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(fb->GetLogin(), "SYSDBA");
  EXPECT_EQ(fb->GetPort(), 3050);
  EXPECT_EQ(fb->GetPassword(), "plumtrove");
  EXPECT_EQ(fb->GetClientLibName(), "fbclient.dll");
  EXPECT_EQ(fb->GetServerType(), stStandard);
  EXPECT_FALSE(fb->IsEmbeddedServer());
  EXPECT_FALSE(fb->GetSkipDatabaseTriggers());
  EXPECT_TRUE(fb->GetRoleName().isEmpty());
  EXPECT_TRUE(fb->GetClientEncoding().isEmpty()) << "no default client encoding";
  EXPECT_TRUE(fb->SupportsSSHTunnel());
  EXPECT_TRUE(fb->SupportsWindowsAuth());
  EXPECT_FALSE(fb->SupportsExplicitTransactions());
  EXPECT_EQ(fb->GetDatabaseFileExtension(), "fdb");
  EXPECT_EQ(fb->GetDatabaseFileFilter(), "Firebird database (*.fdb)|*.fdb|Interbase database (*.gdb)|*.gdb");

  // The list starts with a stale entry: 45 names with ASCII in front show that the call replaces
  // the content instead of appending to it.
  QStringList encodings{"stale"};
  fb->GetClientEncodings(encodings);
  ASSERT_EQ(encodings.size(), 45);
  EXPECT_EQ(encodings.first(), "ASCII");
  EXPECT_EQ(encodings.at(36), "UTF8");
  EXPECT_EQ(encodings.last(), "WIN1257");

  // Only TCP/IP is used, whatever is asked for; asking is still a change.
  ChangeCounter changes;
  // Bound after construction, so the count starts at zero. The protocol request makes it 1, the
  // role name that is already empty leaves it at 1, and the new server type makes it 2.
  fb->SetOnChange(TNotifyEvent::Bind<&ChangeCounter::Changed>(&changes));
  fb->SetProtocol(npSPX);
  EXPECT_EQ(fb->GetProtocol(), npTCP);
  EXPECT_EQ(changes.Count, 1);
  fb->SetRoleName(QString());
  EXPECT_EQ(changes.Count, 1) << "an unchanged value fires nothing";
  fb->SetServerType(stEmbedded25);
  EXPECT_EQ(changes.Count, 2);
}

// The administrator password of new option sets is a setting, not a secret built into the program.
TEST(IbFbConnectionOptions, DefaultPasswordIsASetting) {
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  // Redirected before the registry object is made, so that the test's setting lands in the
  // temporary directory and not in the user's own configuration.
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  {
    // The inner scope ends the registry object, after its flush, before any option set reads the
    // setting back.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(sIbFbSettingsKey, true));
    registry.WriteString("DefaultPassword", "site-pw");
    registry.Flush();
  }
  EXPECT_EQ(TIbFbConnectionOptions().GetPassword(), "site-pw");
  EXPECT_EQ(IbFbDefaultAdministratorPassword(), "site-pw");
  // qgetenv gives an empty array for a variable that was not set, so the empty case is restored by
  // unsetting it. Later tests in the same process then find their former configuration directory.
  if (oldConfig.isEmpty())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(IbFbConnectionOptions, RoundTripThroughAnXMLFileAndCopies) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TIbFbConnectionOptions source;
  Fill(source);
  const QString fileName = dir.filePath("project.xml");
  StoreToXMLFile(&source, fileName, "source_connection_options");

  TIbFbConnectionOptions loaded;
  RestoreFromXMLFile(&loaded, fileName);
  EXPECT_EQ(loaded.GetRoleName(), "AUDITOR");
  EXPECT_EQ(loaded.GetServerType(), stEmbedded30);
  EXPECT_TRUE(loaded.GetSkipDatabaseTriggers());
  EXPECT_TRUE(loaded.GetIsWindowsAuth());
  EXPECT_EQ(loaded.GetPassword(), source.GetPassword());
  EXPECT_EQ(loaded.GetDatabase(), "/data/sales.fdb");
  // The client library name is not part of the stored options.
  EXPECT_EQ(loaded.GetClientLibName(), "fbclient.dll");

  // Storing into a bare item shows the raw keys and values. The server type is written as its
  // number, 1 for stEmbedded30, so renumbering the enumerators would change the meaning of files
  // already stored.
  TStorageItem item("x");
  source.Store(&item);
  const TPropertySuite* p = item.GetProperties();
  EXPECT_EQ(p->GetValue("role", ""), "AUDITOR");
  EXPECT_EQ(p->GetValue("server_type", ""), "1");
  EXPECT_TRUE(p->GetBool("skip_database_triggers", false));
  EXPECT_FALSE(p->GetValue("password", "").contains("pw'")) << "the password is stored scrambled";

  // Assign carries more than storing does: the client library name, which the XML round trip
  // dropped, arrives here.
  TIbFbConnectionOptions copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.GetClientLibName(), "libfbclient.so.2");
  EXPECT_EQ(copy.GetRoleName(), "AUDITOR");
  EXPECT_EQ(copy.GetServerType(), stEmbedded30);
  EXPECT_TRUE(copy.GetSkipDatabaseTriggers());
  EXPECT_TRUE(copy.IsSameConnection(&source, true));
  // From options of the framework base only the base values come.
  TConnectionOptions plain;
  plain.SetHost("other");
  copy.Assign(&plain);
  EXPECT_EQ(copy.GetHost(), "other");
  EXPECT_EQ(copy.GetRoleName(), "AUDITOR");
}

TEST(IbFbConnectionOptions, ServerTypeFromOlderAndNewerKeys) {
  struct Case {
    const char* embedded;    // nullptr: absent
    const char* serverType;  // nullptr: absent
    TFirebirdServerType expected;
  };
  // A present "server_type" wins over "embedded": "true" with "0" gives the standard server. On
  // its own, "embedded" set to "true" means Embedded 2.5, and with neither key the type is
  // standard.
  const Case cases[] = {
      {nullptr, nullptr, stStandard}, {"true", nullptr, stEmbedded25}, {"false", nullptr, stStandard},
      {"true", "1", stEmbedded30},    {"true", "0", stStandard},       {nullptr, "2", stEmbedded25},
  };
  for (const Case& c : cases) {
    TStorageItem item("x");
    if (c.embedded) item.GetProperties()->Add("embedded", c.embedded);
    if (c.serverType) item.GetProperties()->Add("server_type", c.serverType);
    TIbFbConnectionOptions o;
    // The set starts with values no row may leave behind by accident. In the first row both keys
    // are absent, and Restore must still turn stEmbedded30 into stStandard.
    o.SetServerType(stEmbedded30);
    o.SetRoleName("STALE");
    o.Restore(&item);
    EXPECT_EQ(o.GetServerType(), c.expected)
        << (c.embedded ? c.embedded : "-") << " " << (c.serverType ? c.serverType : "-");
    EXPECT_TRUE(o.GetRoleName().isEmpty()) << "an absent role reads as none";
  }
  // A value that names no server kind is an error naming the option, not a silent network server.
  for (const char* bad : {"3", "-1", "embedded"}) {
    // The three values are one above the range, one below it and one that is no number.
    TStorageItem item("x");
    item.GetProperties()->Add("server_type", bad);
    TIbFbConnectionOptions o;
    try {
      o.Restore(&item);
      // Reached only when Restore accepted the value. It records a failure without leaving the
      // loop, so the remaining values are still tried.
      ADD_FAILURE() << "loaded server_type=" << bad;
    } catch (const EConvertError& e) {
      EXPECT_TRUE(e.Message().contains("server_type")) << e.Message().toStdString();
    }
  }
}

TEST(IbFbConnectionOptions, DisplayTextAndADOConnectionString) {
  TIbFbConnectionOptions o;
  o.SetHost("srv");
  o.SetLogin("SYSDBA");
  o.SetDatabase("/db/a.fdb");
  EXPECT_EQ(o.GetDisplayText(), "srv/3050:SYSDBA@/db/a.fdb");
  o.SetServerType(stEmbedded30);
  EXPECT_EQ(o.GetDisplayText(), "Embedded 3.0: /db/a.fdb");
  o.SetServerType(stEmbedded25);
  EXPECT_EQ(o.GetDisplayText(), "Embedded 2.5: /db/a.fdb");

  o.SetPassword("secret");
  // No client encoding is set, which the string states as CHARSET=NONE. The ODBC part is one
  // quoted value inside the outer string, so there are two levels of quoting to keep.
  EXPECT_EQ(o.GetADOConnectionString(),
            "Provider=MSDASQL;User ID=\"SYSDBA\";Password=\"secret\";Extended Properties=\"Driver={Firebird/"
            "InterBase(r) driver};CLIENT=fbclient.dll;DBNAME=srv:/db/a.fdb;CHARSET=NONE;\"");
  // Values cannot add attributes of their own: quotes are doubled, ODBC values braced.
  o.SetLogin("a\";Provider=X");
  o.SetPassword("p\"w");
  // The semicolon would end the DBNAME value at the ODBC level, so the whole value, host prefix
  // included, goes into braces.
  o.SetDatabase("/db/x.fdb;CLIENT=evil.so");
  const QString text = o.GetADOConnectionString();
  EXPECT_TRUE(text.contains("User ID=\"a\"\";Provider=X\";")) << text.toStdString();
  EXPECT_TRUE(text.contains("Password=\"p\"\"w\";")) << text.toStdString();
  EXPECT_TRUE(text.contains("DBNAME={srv:/db/x.fdb;CLIENT=evil.so};")) << text.toStdString();
}

TEST(IbFbConnectionOptions, WhichOptionSetsReachTheSameServer) {
  // Login and port keep their defaults, so two sets differ just in what is passed here.
  auto make = [](TFirebirdServerType type, const char* host, const char* database, bool windowsAuth = false) {
    auto o = std::make_unique<TIbFbConnectionOptions>();
    o->SetServerType(type);
    o->SetHost(host);
    o->SetDatabase(database);
    o->WriteIsWindowsAuth(windowsAuth);
    return o;
  };
  const auto embedded30a = make(stEmbedded30, "", "/a.fdb");
  const auto embedded30b = make(stEmbedded30, "elsewhere", "/b.fdb");
  const auto embedded25 = make(stEmbedded25, "", "/a.fdb");
  const auto standardA = make(stStandard, "srv", "/a.fdb");
  // The host in capitals and another database file must still count as the same server as
  // standardA.
  const auto standardB = make(stStandard, "SRV", "/b.fdb");
  const auto standardOther = make(stStandard, "other", "/a.fdb");
  const auto standardWindows = make(stStandard, "srv", "/a.fdb", true);
  // Host, port and login match standardA, which leaves the class as the reason for the refusal
  // below.
  TConnectionOptions plain;
  plain.SetHost("srv");
  plain.SetPort(3050);
  plain.SetLogin("SYSDBA");

  EXPECT_TRUE(embedded30a->IsSameConnection(embedded30b.get(), true)) << "database and host do not count";
  EXPECT_FALSE(embedded30a->IsSameConnection(embedded25.get(), true));
  EXPECT_FALSE(embedded30a->IsSameConnection(standardA.get(), true));
  // The mixed pair is asked from both sides, because each call runs on a different set with its
  // own server type.
  EXPECT_FALSE(standardA->IsSameConnection(embedded30a.get(), true));
  EXPECT_TRUE(standardA->IsSameConnection(standardB.get(), true));
  EXPECT_FALSE(standardA->IsSameConnection(standardOther.get(), true));
  EXPECT_FALSE(standardA->IsSameConnection(standardWindows.get(), false));
  EXPECT_FALSE(standardA->IsSameConnection(&plain, true)) << "only Firebird options compare";
}

TEST(IbFbConnectionOptions, ConstantTables) {
  EXPECT_EQ(IbFbProtocolCaptions, QStringList({"(Local)", "TCP/IP", "SPX", "NetBEUI"}));
  QStringList paths;
  for (const QString& format : IbFbProtocolPrefixFormats) paths.append(format.arg("host"));
  EXPECT_EQ(paths, QStringList({"host:", "host:", "host@", "\\\\host\\"}));
}

}  // namespace
