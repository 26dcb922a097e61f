// The profile store in a real settings file: the tree layout round-trips and a restart writes it
// again identically, secrets are stored scrambled in an owner-only file, a taken alias is renamed
// instead of stopping the load, the recently used profiles and the recents read as stored, and
// the older property-based layout reads from a fixture file.
#include "ClassManagerScope.h"
#include "DBACommonServices.h"
#include "DBAConnectInfo.h"
#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "DBACoreStorage.h"
#include "MetaDatabase.h"
#include "MetaServer.h"
#include "QStringPrinter.h"
#include "RealConnections.h"
#include "ServerManager.h"
#include "SettingsTestSupport.h"
#include "StringProcs.h"
#include "uConnectionOptions.h"
#include "uEnvironment.h"
#include "uProfileStoringRoutines.h"
#include "uRegistryStorage.h"
#include "uStorer.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Both constants name places below the per-user settings root. TRun hands kSettings to the
// storage, and that is the path Storage->Load() works from for the older layout. kStorage is the
// branch the tree layout uses, passed explicitly to SaveProfileStorage and LoadProfileStorage.
// Most of the tests write through one TRun, let it go, and read through another, so the settings
// file is the only link between them.
const QString kSettings = QStringLiteral("\\Software\\db2pcp\\ProfileTest\\DB2");
const QString kStorage = kSettings + QStringLiteral("\\Storage");

// The current query and server managers of one program run.
struct TRun {
  // One function serves both hooks because HideProfileText is its own inverse: the call that hides
  // a password on writing uncovers it on reading. Both hooks must be set before anything is
  // loaded, or the passwords of the older layout would arrive in their hidden form.
  TRun() : Storage(std::make_unique<TMetaStorage>()) {
    Storage->SetStoragePath(kSettings);
    Storage->SetOnReadString(&HideProfileText);
    Storage->SetOnWriteString(&HideProfileText);
  }
  // The storage goes before the services, the same order that the member declarations give. Keep
  // it so if members are added.
  ~TRun() { Storage.reset(); }
  TServerManager* Servers() const { return Services.GetServerManager(); }

  // Declared ahead of Storage so that it is constructed first and still exists while the storage
  // is torn down.
  TDBAProcessServices Services;
  std::unique_ptr<TMetaStorage> Storage;
};

// Everything a profile holds, one line per profile, so two stores compare as texts.
QString Dump(TMetaStorage* storage) {
  // Passwords go in as the profile returns them, so two equal dumps also prove that the secrets
  // were decoded correctly. Lines follow the order of the profile list; the same profiles in
  // another order give a different text.
  QStringList lines;
  for (int i = 0; i < storage->GetProfiles()->GetCount(); ++i) {
    TDBAProfile* p = storage->GetProfiles()->GetItem(i);
    QStringList queries;
    for (int q = 0; q < p->GetQueries()->GetCount(); ++q) {
      // The cast is unchecked, so the query list must hold nothing but TMetaQuery objects.
      auto* query = static_cast<TMetaQuery*>(p->GetQueries()->GetItem(q));
      queries << query->GetObjectName() + u'=' + query->GetSQL();
    }
    lines << QStringList{p->GetAlias(),
                         p->GetHostName(),
                         QString::number(p->GetPort()),
                         p->GetDatabaseName(),
                         p->GetLogin(),
                         p->GetPassword(),
                         QString::number(p->GetSSHSecure()),
                         p->GetSSHServerHost(),
                         QString::number(p->GetSSHServerPort()),
                         p->GetSSHLogin(),
                         p->GetSSHPassword(),
                         QString::number(p->GetAutoConnect()),
                         QString::number(p->GetShowSysObjects()),
                         QString::number(p->GetRetrieveOnlyOwnedObjects()),
                         QString::number(p->GetUseUpperCase()),
                         QString::number(p->GetUseLowerCase()),
                         QString::number(p->GetKeepConnectionAlive()),
                         QString::number(p->GetUsePartialRefresh()),
                         QString::number(p->GetLoginPrompt()),
                         p->GetDatabase()->GetMetaServer()
                             ? p->GetDatabase()->GetMetaServer()->GetObjectName()
                             : QStringLiteral("<no server>"),
                         queries.join(u';')}
                 .join(u'|');
  }
  // This line is written even when the list is empty, as a bare "recent: ", which is how the
  // expected text of the older layout ends.
  TDBAProfileList& recent = storage->GetRecentProfiles()->GetList();
  QStringList aliases;
  for (int i = 0; i < recent.GetCount(); ++i) aliases << recent.GetItem(i)->GetAlias();
  lines << QStringLiteral("recent: ") + aliases.join(u',');
  return lines.join(u'\n');
}

// RegisterDatabase runs once host, port, database and login are known. Profiles that agree in
// host, port and login end up on one server. The storage keeps the profile, so callers use the
// returned pointer but don't delete it.
TDBAProfile* AddProfile(TMetaStorage* storage, const QString& host, const QString& database,
                        const QString& alias) {
  TDBAProfile* profile = storage->AddProfile();
  profile->SetHostName(host);
  profile->SetPort(5432);
  profile->SetDatabaseName(database);
  profile->SetLogin(QStringLiteral("dba"));
  profile->RegisterDatabase();
  profile->SetAlias(alias);
  return profile;
}

// Returns the raw bytes rather than parsed values, so that two saves can be compared byte by byte.
// A file that can't be opened gives an empty array.
QByteArray SettingsFileText() {
  QFile file(TRegistry::StorageFile(TRegRootKey::CurrentUser));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A key that can't be opened gives an empty list, which is why the tests check the number of
// servers before they index into it.
QStringList SubKeys(const QString& key) {
  TRegistry registry;
  return registry.OpenKeyReadOnly(key) ? registry.GetKeyNames() : QStringList();
}

// GoogleTest builds a new fixture object for every test, so each one gets its own class manager.
// As a member it is created after the ConfigFolderTest base and released before it.
class ProfileStorageTest : public ConfigFolderTest {
 protected:
  ScopedClassManager Manager{"pgsql"};
};

}  // namespace

TEST_F(ProfileStorageTest, TreeRoundTripsAndARestartWritesItAgainIdentically) {
  // An older settings file readable by others: the store must leave it owner-only.
  const QString file = TRegistry::StorageFile(TRegRootKey::CurrentUser);
  // QFile creates a file but not the folders above it, so the folder has to exist before the seed
  // file is opened.
  ASSERT_TRUE(QDir().mkpath(TRegistry::StorageFolder()));
  {
    // The inner block closes the file, so its content is on disk before the permissions are
    // changed and the store opens it.
    QFile seed(file);
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.write("[General]\n");
  }
  ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther));

  QString written;
  {
    TRun run;
    TDBAProfile* sales = AddProfile(run.Storage.get(), "db1.example", "sales", "Sales");
    // The accented letter checks text beyond ASCII. The later search of the raw file looks for
    // "s3cr" only, the part before that letter, so it doesn't depend on how the letter would be
    // encoded.
    sales->SetPassword(QStringLiteral("s3cr\u00e9t pass"));
    sales->SetLoginPrompt(true);
    sales->SetShowSysObjects(true);
    sales->SetUsePartialRefresh(true);
    sales->SetAutoConnect(true);
    // Mixed line endings, a blank line and leading spaces are deliberate: the SQL must come back
    // character for character, not normalized.
    sales->AddQuery(QStringLiteral("open orders"),
                    QStringLiteral("SELECT *\r\n  FROM orders\n WHERE state = 'open'\n\n-- end"));
    sales->AddQuery(QStringLiteral("count"), QStringLiteral("SELECT count(*) FROM orders"));
    TDBAProfile* hr = AddProfile(run.Storage.get(), "db1.example", "hr", "HR");
    hr->SetUseUpperCase(true);
    // Through a tunnel: a server of its own.
    TDBAProfile* stock = AddProfile(run.Storage.get(), "db1.example", "stock", "Stock\\Main");
    // The profile is already registered at this point, on the server Sales and HR use. Turning the
    // tunnel on afterwards has to move it to another server, which the count of two below
    // confirms.
    stock->SetSSHSecure(true);
    stock->SetSSHServerHost(QStringLiteral("gate.example"));
    stock->SetSSHLogin(QStringLiteral("tunnel"));
    stock->SetSSHPassword(QStringLiteral("ssh-pass"));
    stock->SetRetrieveOnlyOwnedObjects(true);
    stock->SetKeepConnectionAlive(true);
    // Stock is added before Sales, the reverse of their order among the profiles, so Item_0 and
    // Item_1 show that the recent list is stored in its own order.
    run.Storage->GetRecentProfiles()->GetList().Add(stock);
    run.Storage->GetRecentProfiles()->GetList().Add(sales);
    ASSERT_EQ(run.Servers()->GetServerCount(), 2);
    // The database a profile names is the one on the server, not a rename waiting to be saved
    // (Sales's stored queries are its database's children, so only HR is unmodified).
    EXPECT_FALSE(hr->GetDatabase()->IsModified());
    // Taken while the run is alive and kept outside its block, so the next run can be compared
    // with it after this one is gone.
    written = Dump(run.Storage.get());
    SaveProfileStorage(run.Storage.get(), run.Servers(), kStorage);
  }

  // Servers numbered from 001, profiles numbered per server from 001, named by server and alias.
  const QStringList servers = SubKeys(kStorage + "\\servers");
  ASSERT_EQ(servers.size(), 2);
  EXPECT_TRUE(servers[0].startsWith("server_001_")) << servers[0].toStdString();
  EXPECT_TRUE(servers[1].startsWith("server_002_")) << servers[1].toStdString();
  // Sales and HR share host, port and login and so sit under one server, numbered 001 and 002. The
  // tunnelled profile starts again at 001 under the second server.
  EXPECT_EQ(SubKeys(kStorage + "\\servers\\" + servers[0] + "\\profiles"),
            QStringList({"profile_001_Sales", "profile_002_HR"}));
  // A backslash separates the parts of a key path, so the one in the alias is replaced in the key
  // name. The alias value itself keeps it, as Item_0 below shows.
  EXPECT_EQ(SubKeys(kStorage + "\\servers\\" + servers[1] + "\\profiles"),
            QStringList({"profile_001_Stock$BACKSLASH$Main"}));
  {
    TRegistry registry;
    ASSERT_TRUE(
        registry.OpenKeyReadOnly(kStorage + "\\servers\\" + servers[0] + "\\profiles\\profile_001_Sales"));
    EXPECT_EQ(registry.ReadString("alias"), "Sales");
    EXPECT_EQ(registry.ReadString("login_prompt"), "true");
    EXPECT_EQ(registry.ReadString("use_upper_case"), "false");
    // The connection settings live in a child key of the profile, so the registry object is moved
    // there before the password is read. The flags above are plain "true" and "false" texts in the
    // profile's own key.
    ASSERT_TRUE(registry.OpenKeyReadOnly(kStorage + "\\servers\\" + servers[0] +
                                         "\\profiles\\profile_001_Sales\\connection_options"));
    EXPECT_EQ(UnscrambleText(registry.ReadString("password")), QStringLiteral("s3cr\u00e9t pass"));
    ASSERT_TRUE(registry.OpenKeyReadOnly(kStorage + "\\LastUsedProfiles"));
    EXPECT_EQ(registry.ReadString("Item_0"), "Stock\\Main");
    EXPECT_EQ(registry.ReadString("Item_1"), "Sales");
  }
  // No secret in the clear, and the file is its owner's alone.
  const QByteArray text = SettingsFileText();
  EXPECT_FALSE(text.contains("s3cr")) << text.constData();
  EXPECT_FALSE(text.contains("ssh-pass"));
  // Only the group and other bits are masked out and compared with an empty set. The file was
  // seeded with read access for both, so this passes only if saving took that access away.
  EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                        QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());

  // A restart reads the same profiles, and writing them again leaves the same file.
  {
    TRun run;
    // Profiles are stored beneath their servers. This test created them already grouped that way,
    // Sales and HR first and then Stock, so the order after loading can match the dump.
    LoadProfileStorage(run.Storage.get(), run.Servers(), kStorage);
    EXPECT_EQ(Dump(run.Storage.get()), written);
    EXPECT_TRUE(run.Storage->GetRenamedProfiles().isEmpty());
    // This save must come before the rename below; otherwise the new database name could reach the
    // file and the final comparison would fail.
    SaveProfileStorage(run.Storage.get(), run.Servers(), kStorage);
    // A database read from the store is not renamed; a rename by the user afterwards is one,
    // from the server's name.
    TMetaDatabase* hr = run.Storage->GetProfiles()->GetItem(1)->GetDatabase();
    EXPECT_FALSE(hr->IsModified());
    // The new name leaves the loaded one untouched: the object is now called "hr2" while
    // GetLoadedName still answers "hr", the name the database has on the server.
    hr->SetObjectName(QStringLiteral("hr2"));
    EXPECT_TRUE(hr->IsRenamed());
    EXPECT_EQ(hr->GetLoadedName(), "hr");
  }
  // The variable text was read before the second run started, so this compares the first save with
  // the second one.
  EXPECT_EQ(SettingsFileText(), text);
}

TEST_F(ProfileStorageTest, ATakenAliasIsRenamedAndTheLoadGoesOn) {
  {
    TRun run;
    AddProfile(run.Storage.get(), "db1.example", "sales", "Sales");
    AddProfile(run.Storage.get(), "db2.example", "sales", "Sales (copy)");
    SaveProfileStorage(run.Storage.get(), run.Servers(), kStorage);
  }
  // A hand-edited file gives the second profile the first one's alias, in another letter case.
  {
    // The registry object lives only in this block, so the edit is finished before the load
    // begins. Just the alias value changes; the key keeps the name it was given for "Sales
    // (copy)", so the expected result shows that the value decides and not the key name.
    TRegistry registry;
    const QStringList servers = SubKeys(kStorage + "\\servers");
    ASSERT_EQ(servers.size(), 2);
    const QString profiles = kStorage + "\\servers\\" + servers[1] + "\\profiles";
    ASSERT_TRUE(registry.OpenKey(profiles + "\\" + SubKeys(profiles).at(0), false));
    registry.WriteString("alias", "SALES");
  }
  TRun run;
  ASSERT_NO_THROW(LoadProfileStorage(run.Storage.get(), run.Servers(), kStorage));
  ASSERT_EQ(run.Storage->GetProfiles()->GetCount(), 2);
  EXPECT_EQ(run.Storage->GetProfiles()->GetItem(0)->GetAlias(), "Sales");
  // The profile read first keeps its alias. The later one keeps its own spelling and gets a
  // number: "SALES" clashes with "Sales" when case is ignored and becomes "SALES(1)". The pair is
  // also recorded, so the change can be reported.
  EXPECT_EQ(run.Storage->GetProfiles()->GetItem(1)->GetAlias(), "SALES(1)");
  EXPECT_EQ(run.Storage->GetRenamedProfiles(), QStringList({"SALES -> SALES(1)"}));
}

TEST_F(ProfileStorageTest, RecentProfilesAndRecentsReadAsStored) {
  // The tree is built in memory and given straight to LoadStorageTree, so this test covers the
  // reading rules without a settings file.
  TStorageItem root(QStringLiteral("Storage"));
  TStorageItem* recents = root.AddChild(QStringLiteral("server_recents"));
  for (int i = 1; i <= 7; ++i)
    recents->AddChild(StorageChildName("recent", i))->GetProperties()->Add("object_name", QString::number(i));
  TStorageItem* profiles = root.AddChild("servers")->AddChild("server_001_x")->AddChild("profiles");
  // The child count plus one numbers the keys 1, 2 and 3, and the profiles load in that order.
  // Gamma is therefore at index 2, which the deletion at the end relies on.
  for (const char* alias : {"Alpha", "Beta", "Gamma"}) {
    TStorageItem* item =
        profiles->AddChild(StorageChildName("profile", profiles->GetChildCount() + 1, alias));
    item->AddChild("connection_options")->GetProperties()->Add("host", "h");
    item->GetProperties()->Add("alias", alias);
  }
  // Two values: position 0 (another letter case) is read, 1 is missing, 2 is never looked at.
  TPropertySuite* used = root.AddChild("LastUsedProfiles")->GetProperties();
  used->Add("Item_0", "gamma");
  used->Add("Item_2", "Alpha");

  TRun run;
  LoadStorageTree(run.Storage.get(), run.Servers(), &root);
  TDBAProfileList& recent = run.Storage->GetRecentProfiles()->GetList();
  ASSERT_EQ(recent.GetCount(), 1);
  // The stored text was "gamma". The list refers to the loaded profile itself, so the alias
  // appears in the profile's spelling.
  EXPECT_EQ(recent.GetItem(0)->GetAlias(), "Gamma");
  // The server recents never drop an entry.
  EXPECT_EQ(run.Storage->GetServerRecents()->GetItems().size(), 7u);

  // Profile recents keep ten: with twelve stored, the first nine and the last one.
  TDBAProfileRecents profileRecents(10, true);
  TStorageItem stored;
  for (int i = 1; i <= 12; ++i)
    stored.AddChild(StorageChildName("recent", i))->GetProperties()->Add("object_name", QString::number(i));
  // Entries 10 and 11 are the ones lost. Cutting the list off after ten would have kept 10 and
  // lost 12, so the expected names tell the two behaviours apart.
  profileRecents.LoadFromStorage(&stored);
  QStringList names;
  for (const TDBAProfileRecent& entry : profileRecents.GetItems()) names << entry.ObjectName;
  EXPECT_EQ(names, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "12"}));

  // A freed profile leaves the recent list.
  run.Storage->GetProfiles()->Delete(2);
  // Index 2 was Gamma, the list's only entry. The reference recent still points at the same list,
  // so the removal shows here without fetching it again.
  EXPECT_EQ(recent.GetCount(), 0);
}

TEST_F(ProfileStorageTest, OlderLayoutReadsFromItsFixture) {
  const QString file = TRegistry::StorageFile(TRegRootKey::CurrentUser);
  ASSERT_TRUE(QDir().mkpath(TRegistry::StorageFolder()));
  // QFile::copy doesn't overwrite, so this also requires that the test starts without a settings
  // file.
  ASSERT_TRUE(QFile::copy(TEST_FIXTURES_DIR "/admin/older-profiles.ini", file));
  // The copy may carry over the permissions of the fixture, which could be read-only, so owner
  // access is set explicitly.
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  TRun run;
  // Reads from the path TRun set, with the passwords passing through the read hook, so the
  // expected text below holds them uncovered.
  run.Storage->Load();
  // The fields stand in the order Dump writes them. In the first line, 0, empty, 22, empty, empty
  // are the tunnel settings, and the eight digits after them run from auto-connect to login
  // prompt. The server name carries port 5433 but leaves out 5432, and marks a tunnel with
  // "(SSH)".
  EXPECT_EQ(Dump(run.Storage.get()).toStdString(),
            "Sales|db1.example|5433|sales|dba|pa\u00a7s|0||22|||1|1|1|0|0|0|0|0|dba@db1.example:5433|daily="
            "SELECT 1\n"
            "Sales(1)|db2.example|5432|hr|hr|x|1|gate.example|2222|tunnel|tunnel-pw|0|0|0|1|0|0|0|0|hr@db2."
            "example (SSH)|\n"
            "recent: ");
  EXPECT_EQ(run.Storage->GetRenamedProfiles(), QStringList({"Sales -> Sales(1)"}));
  ASSERT_EQ(run.Storage->GetServerRecents()->GetItems().size(), 1u);
  EXPECT_EQ(run.Storage->GetServerRecents()->GetItems()[0].ObjectName, "orders");
}

TEST(ProfileTextHiding, HidesOnlyProfilePasswordsAndIsItsOwnInverse) {
  ScopedClassManager manager("pgsql");
  TDBAProcessServices services;
  TMetaStorage storage;
  TDBAProfile* profile = storage.AddProfile();
  // A character equal to the key byte becomes a zero character and comes back whole.
  const QString secret = QStringLiteral("pa\u00a7s w\u00f6rd");
  for (const char* name : {"Password", "SSHPassword"}) {
    QString text = secret;
    HideProfileText(profile, name, text);
    EXPECT_NE(text, secret);
    // The length matters because the hidden text can hold a zero character in the middle, and
    // QString must not end there.
    EXPECT_EQ(text.size(), secret.size());
    HideProfileText(profile, name, text);
    EXPECT_EQ(text, secret);
  }
  QString other = secret;
  HideProfileText(profile, "Login", other);
  EXPECT_EQ(other, secret);
  // The property name alone isn't enough: without a profile as the owner even "Password" is left
  // unchanged.
  HideProfileText(nullptr, "Password", other);
  EXPECT_EQ(other, secret);
}

namespace {

// A profile class that keeps its options with it, as a program's own profiles may.
class TProfileWithOptions : public TDBAProfile {
 public:
  using TDBAProfile::TDBAProfile;
  bool HasOptions() const override { return true; }
};

}  // namespace

TEST_F(ProfileStorageTest, OptionsBlockRoundTripsWhereTheProfileClassKeepsIt) {
  TDBAProcessServices services;
  TStorageItem item(QStringLiteral("profile_001_A"));
  {
    // The profile exists only in this block and belongs to no storage. After it ends, the tree
    // item is the sole carrier of the values, and the options pointer taken from the profile is no
    // longer valid.
    TProfileWithOptions profile;
    profile.SetAlias("A");
    TDatabaseProfileOptions* options = profile.GetOptions();
    options->AutoConnect = true;
    options->ProfileColor = TColor::FromRgb(1, 2, 3);
    options->Desktop.Items.push_back({"orders", "table", "editor"});
    options->Directories.ExportDir = "/data/export";
    options->Logging.EnableSQLLog = true;
    options->Logging.SQLFileName = "/var/log/sql.log";
    // The script mixes both kinds of line ending and ends in a newline, all of which must survive
    // storing.
    options->Scripts.Scripts[TDBAProfileScripts::AfterConnect] = {"SET x = 1;\r\nSET y = 2;\n", true, true};
    options->Scripts.Scripts[TDBAProfileScripts::BeforeConnect] = {"-- check", false, true};
    options->Statistics.NumberOfConnections = 7;
    options->Recents.Add({"orders", "shop", "k1"});
    profile.SaveToStorage(&item);
  }
  const TStorageItem* scripts = item.FindChild("scripts");
  ASSERT_NE(scripts, nullptr);
  EXPECT_EQ(scripts->GetChildCount(), 2);
  // A before-connect script never runs in the secondary connection; an empty time stays empty.
  EXPECT_EQ(scripts->FindChild("before_connect")
                ->GetProperties()
                ->GetValue("execute_script_in_secondary_connection"),
            "false");
  EXPECT_EQ(item.FindChild("statistics")->GetProperties()->GetValue("creation_time", "<none>"), "");

  TProfileWithOptions loaded;
  loaded.LoadFromStorage(&item);
  const TDatabaseProfileOptions* options = loaded.GetOptions();
  EXPECT_TRUE(options->AutoConnect);
  EXPECT_EQ(options->ProfileColor, TColor::FromRgb(1, 2, 3));
  // The tab color was never set, so the default has to come through storing and loading as that
  // default and not as some other color.
  EXPECT_EQ(options->ProfileTabColor, clProfileTabDefault);
  EXPECT_EQ(options->Desktop.Items, (std::vector<TDBAProfileWindow>{{"orders", "table", "editor"}}));
  EXPECT_EQ(options->Directories.ExportDir, "/data/export");
  // The dump folder wasn't set either and resolves to the user's documents folder, while the
  // export folder set above keeps its own path.
  EXPECT_EQ(options->Directories.DumpDir, GetMyDocumentsFolder());
  EXPECT_TRUE(options->Logging.EnableSQLLog);
  EXPECT_EQ(options->Logging.SQLFileName, "/var/log/sql.log");
  const TDBAProfileScripts::TEntry& after = options->Scripts.Scripts[TDBAProfileScripts::AfterConnect];
  EXPECT_EQ(after.Script, "SET x = 1;\r\nSET y = 2;\n");
  EXPECT_TRUE(after.Disabled && after.InSecondaryConnection);
  EXPECT_FALSE(options->Scripts.Scripts[TDBAProfileScripts::BeforeConnect].InSecondaryConnection);
  EXPECT_EQ(options->Statistics.NumberOfConnections, 7);
  // The creation time was stored empty, and the getter shows that as "N/A" instead of failing on
  // it.
  EXPECT_EQ(options->Statistics.GetCreationTime(), "N/A");
  ASSERT_EQ(options->Recents.GetItems().size(), 1u);
  EXPECT_EQ(options->Recents.GetItems()[0].ObjectKey, "k1");
}

namespace {

struct TPlainDefaults : TConnectInfoDefaultsMeta {
  // The smallest implementation that lets a TConnectInfo be built. Its refresh answer is false in
  // every case, so the partial refresh the test finds later must come from the item.
  TObject* Create() const override { return new TObject(); }
  bool GetRefreshOnDemand(int, int) const override { return false; }
};

}  // namespace

TEST_F(ProfileStorageTest, AssignFromConnectItemTakesTheItemAndItsConnectionOptions) {
  TRun run;
  TDBAProfile* profile = AddProfile(run.Storage.get(), "old.example", "olddb", "Sales");
  // Declared before info, which is given its address, so it is destroyed after info.
  const TPlainDefaults defaults;
  TConnectInfo info(&defaults);
  TConnectItem* item = info.AddItem();
  // The options are switched on together, and the profile's own values are checked one by one
  // below. Only the lower case option is set for new names, so upper case must stay off.
  item->LoginPrompt = item->AutoConnect = item->ShowSystemObjects = true;
  item->RetrieveOnlyOwnedObjects = item->KeepAlive = item->LowerCaseNewNames = true;
  item->RefreshOnDemand = true;
  item->DatabaseName = QStringLiteral("inventory");
  item->ProfileColor = TColor::FromValue(0x123456);
  item->SecondColor = TColor::FromValue(0x654321);

  // Without connection options the item describes nothing yet: the profile stays as it was.
  profile->AssignFromConnectItem(item);
  // A null item is accepted and changes nothing, just like the item without options in the call
  // above.
  profile->AssignFromConnectItem(nullptr);
  EXPECT_FALSE(profile->GetLoginPrompt());
  EXPECT_EQ(profile->GetDatabaseName(), "olddb");

  std::unique_ptr<TConnectionOptions> options = GetClassManager()->CreateConnectionOptions();
  options->SetHost(QStringLiteral("new.example"));
  options->SetPort(6543);
  options->SetLogin(QStringLiteral("reader"));
  options->SetPassword(QStringLiteral("s3cret"));
  // Differs from the item's "inventory" on purpose, so the result shows which of the two names was
  // taken.
  options->SetDatabase(QStringLiteral("from_options"));
  options->GetSSHOptions()->SetSSHHost(QStringLiteral("jump.example"));
  // Ownership passes to info here and the local pointer becomes null; from now on the options are
  // reached through info.
  info.SetConnectionOptions(std::move(options));
  profile->AssignFromConnectItem(item);

  EXPECT_TRUE(profile->GetLoginPrompt());
  EXPECT_TRUE(profile->GetAutoConnect());
  EXPECT_TRUE(profile->GetShowSysObjects());
  EXPECT_TRUE(profile->GetRetrieveOnlyOwnedObjects());
  EXPECT_TRUE(profile->GetKeepConnectionAlive());
  EXPECT_FALSE(profile->GetUseUpperCase());
  EXPECT_TRUE(profile->GetUseLowerCase());
  EXPECT_TRUE(profile->GetUsePartialRefresh());
  EXPECT_EQ(profile->GetHostName(), "new.example");
  EXPECT_EQ(profile->GetPort(), 6543);
  EXPECT_EQ(profile->GetLogin(), "reader");
  EXPECT_EQ(profile->GetPassword(), "s3cret");
  EXPECT_EQ(profile->GetSSHServerHost(), "jump.example");
  // The item's database name wins over the one the options carried.
  EXPECT_EQ(profile->GetDatabaseName(), "inventory");
  // The name must agree in the profile and in its connection options, so the item's value has to
  // replace the copied one in both.
  EXPECT_EQ(profile->GetConnectionOptions()->GetDatabase(), "inventory");
  // The item's SecondColor becomes the profile's tab color. The two values differ, so swapping
  // them would be noticed.
  EXPECT_EQ(profile->GetProfileColor().Value(), 0x123456u);
  EXPECT_EQ(profile->GetProfileTabColor().Value(), 0x654321u);
  // A copy: later changes of the item's options leave the profile alone.
  info.GetConnectionOptions()->SetHost(QStringLiteral("other.example"));
  EXPECT_EQ(profile->GetHostName(), "new.example");
}

TEST_F(ProfileStorageTest, AssignDirectoriesFillsThePlaceholdersWithFileNameSafeValues) {
  TRun run;
  TDBAProfile* profile = AddProfile(run.Storage.get(), "db1", "sales/2024", "Sales: EU*");
  // The login contains a placeholder as well as a backslash, to check that an inserted value isn't
  // searched again.
  profile->SetLogin(QStringLiteral("dom\\%user_name%"));
  TDBAProfileDirectories templateDirs;
  templateDirs.ExtractDir = QStringLiteral("/x/%Database_Alias%/%DATABASE_NAME%");
  templateDirs.ExportDir = QStringLiteral("/e/%user_name%-%user_name%");
  templateDirs.ImportDir = QStringLiteral("/i/%database_name");
  templateDirs.DumpDir = QStringLiteral("/plain");
  templateDirs.ScriptDir = QStringLiteral("%database_alias%%database_name%");
  // Placeholders match in any letter case and may occur more than once. Only inserted values are
  // made safe for file names; the slashes of the template remain path separators. One without its
  // closing percent sign, as in ImportDir, stays as typed.
  profile->AssignDirectories(&templateDirs);

  const TDBAProfileDirectories& dirs = profile->GetOptions()->Directories;
  // In "Sales: EU*" the colon becomes 3 and the asterisk 4, giving "Sales3 EU4". In "sales/2024"
  // the slash becomes 2, giving "sales22024".
  EXPECT_EQ(dirs.ExtractDir, "/x/Sales3 EU4/sales22024");
  // A login holding a placeholder is put in as it is, never expanded again.
  EXPECT_EQ(dirs.ExportDir, "/e/dom1%user_name%-dom1%user_name%");
  EXPECT_EQ(dirs.ImportDir, "/i/%database_name");
  EXPECT_EQ(dirs.DumpDir, "/plain");
  EXPECT_EQ(dirs.ScriptDir, "Sales3 EU4sales22024");
}

TEST(MakeFileNameSafe, ReplacesEveryUnsafeCharacterByItsDigit) {
  // The ten replaced characters map to 1 through 9 and then 0, in the order they appear here.
  // Spaces and dots are left alone.
  EXPECT_EQ(MakeFileNameSafe(QStringLiteral("a\\b/c:d*e?f<g>h|i\"j#k l.txt")), "a1b2c3d4e5f6g7h8i9j0k l.txt");
}

TEST_F(ProfileStorageTest, AConnectPutsTheProfileFirstInTheBoundedStoredRecentList) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  TRun run;
  std::vector<TDBAProfile*> profiles;
  for (int i = 0; i < TDBARecentProfiles::kCapacity + 2; ++i)
    profiles.push_back(
        AddProfile(run.Storage.get(), "h", QStringLiteral("db%1").arg(i), QStringLiteral("P%1").arg(i)));
  TDBARecentProfiles* recents = run.Storage->GetRecentProfiles();
  // Each call puts its profile at the front and a full list loses its last entry. Twelve calls, P0
  // to P11, with room for ten leave P11 first and P2 last.
  for (TDBAProfile* profile : profiles) recents->Use(profile);
  // Reads the live list at each call, so the same lambda serves before and after every change.
  auto aliases = [&] {
    QStringList list;
    for (int i = 0; i < recents->GetList().GetCount(); ++i) list << recents->GetList().GetItem(i)->GetAlias();
    return list.join(u',');
  };
  // Most recent first, the two oldest gone.
  EXPECT_EQ(aliases(), "P11,P10,P9,P8,P7,P6,P5,P4,P3,P2");

  // P5 is seventh in the list at this point, so a move to the front is visible and must not push
  // any entry out.
  TDBAProfile* connected = profiles[5];
  SetPostgreSQLTestOptions(connected->GetConnectionOptions());
  connected->SetDatabaseName(PgTestDatabase());
  int changes = 0;
  recents->GetList().OnChange = [&] { ++changes; };
  ASSERT_TRUE(connected->GetDatabase()->Connect());
  EXPECT_EQ(aliases(), "P5,P11,P10,P9,P8,P7,P6,P4,P3,P2");
  const int afterConnect = changes;
  // Only a rise is required, since connecting may announce more than one change.
  EXPECT_GT(afterConnect, 0);
  ASSERT_TRUE(connected->GetDatabase()->Disconnect());
  // A disconnect is announced but keeps the order.
  EXPECT_GT(changes, afterConnect);
  EXPECT_EQ(aliases(), "P5,P11,P10,P9,P8,P7,P6,P4,P3,P2");
  // The handler refers to the local counter, which is destroyed before run. It must be removed
  // first, because freeing profiles later can still change the list.
  recents->GetList().OnChange = nullptr;

  // Stored in that order and read back so; a profile that is freed leaves the list.
  SaveProfileStorage(run.Storage.get(), run.Servers(), kStorage);
  {
    TRun next;
    LoadProfileStorage(next.Storage.get(), next.Servers(), kStorage);
    TDBAProfileList& loaded = next.Storage->GetRecentProfiles()->GetList();
    ASSERT_EQ(loaded.GetCount(), TDBARecentProfiles::kCapacity);
    EXPECT_EQ(loaded.GetItem(0)->GetAlias(), "P5");
    EXPECT_EQ(loaded.GetItem(9)->GetAlias(), "P2");
  }
  // Looked up by alias because the index needed is the one in the profile list, not the position
  // among the recents.
  run.Storage->GetProfiles()->Delete(run.Storage->GetProfiles()->IndexOfAlias("P11"));
  // Nine entries remain: the freed place isn't refilled with P0 or P1, which had dropped out
  // earlier.
  EXPECT_EQ(aliases(), "P5,P10,P9,P8,P7,P6,P4,P3,P2");
}

TEST_F(ProfileStorageTest, ProfilesWithOddValuesRoundTripWhole) {
  // Each value goes into the alias, database, login, password and a query of a profile of its own,
  // and so into the names of its server's and profile's keys too.
  const QStringList values = {QStringLiteral("a=b;c#d[e]f\\g"),
                              QStringLiteral("\"quoted\" 'x'"),
                              QStringLiteral(" lead and trail "),
                              QStringLiteral("line1\nline2\r\nend"),
                              QStringLiteral("emoji \U0001F600 z"),
                              QString(70000, u'v'),
                              QStringLiteral("@String(x)"),
                              QStringLiteral("%25 %2F $BACKSLASH$ \\"),
                              QString()};
  QString written;
  {
    TRun run;
    for (int i = 0; i < values.size(); ++i) {
      // The number in front keeps aliases distinct and non-empty even for the empty value, which
      // gives "A8 ". The value is appended after arg has run, so percent signs in it are not taken
      // for place markers. Each host differs too, giving every value its own server.
      TDBAProfile* p = AddProfile(run.Storage.get(), QStringLiteral("h%1.example").arg(i), values[i],
                                  QStringLiteral("A%1 ").arg(i) + values[i]);
      p->SetLogin(values[i]);
      p->SetPassword(values[i]);
      // Name and SQL are both the value, so for the empty one the query can appear in the dump
      // only as "=", which still differs from having no query.
      p->AddQuery(values[i], values[i]);
    }
    // The same database twice, under two aliases.
    AddProfile(run.Storage.get(), "twice.example", "db", "Twice 1");
    AddProfile(run.Storage.get(), "twice.example", "db", "Twice 2");
    written = Dump(run.Storage.get());
    SaveProfileStorage(run.Storage.get(), run.Servers(), kStorage);
  }
  TRun run;
  LoadProfileStorage(run.Storage.get(), run.Servers(), kStorage);
  // Nine values plus the two profiles for the same database make eleven; sharing a database must
  // not merge them.
  EXPECT_EQ(run.Storage->GetProfiles()->GetCount(), values.size() + 2);
  EXPECT_EQ(Dump(run.Storage.get()).toStdString(), written.toStdString());
  EXPECT_TRUE(run.Storage->GetRenamedProfiles().isEmpty());
}
