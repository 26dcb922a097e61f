// SQLite connection options: defaults, change notification, copying, and storing them in the
// storage tree and in an XML file.

#include "SQLiteTestSupport.h"

#include "StringProcs.h"
#include "uXMLStorage.h"

namespace {

// Counts the change notifications of an options object.
struct TChangeCounter {
  // The tests compare running totals, so each expected value includes the changes made earlier in
  // the same test.
  int Count = 0;
  void Changed(TObject*) { ++Count; }
  // The handler is bound to this object's address, so the counter must stay in place while the
  // options can still change.
  void Watch(TOptionCollection& options) {
    options.SetOnChange(TNotifyEvent::Bind<&TChangeCounter::Changed>(this));
  }
};

}  // namespace

// A directly constructed object and one made by the factory start from different values:
// fkmDefault and not Unicode against fkmEnabled and Unicode. Tests that construct their options
// directly get the first pair.
TEST(SlConnectionOptions, ConstructionValuesAndDefaultsOfANewProfile) {
  TSlConnectionOptions constructed;
  EXPECT_EQ(constructed.GetInitialForeignKeyMode(), fkmDefault);
  EXPECT_FALSE(constructed.GetAllFieldsUnicode());

  // The factory picks the class from the meta-object and returns it as the base type. The cast
  // below checks that choice and reaches the SQLite members, while created keeps the ownership.
  std::unique_ptr<TConnectionOptions> created =
      CreateConnectionOptions(&TSlConnectionOptions::staticMetaObject);
  auto* fresh = dynamic_cast<TSlConnectionOptions*>(created.get());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetInitialForeignKeyMode(), fkmEnabled);
  EXPECT_TRUE(fresh->GetAllFieldsUnicode());
  EXPECT_TRUE(fresh->GetDatabaseKey().isEmpty());
  EXPECT_EQ(fresh->GetAutoAttachedDatabases()->Count(), 0);
  EXPECT_FALSE(fresh->GetOpenInReadOnlyMode());

  EXPECT_FALSE(fresh->HasPort());
  EXPECT_FALSE(fresh->HasHost());
  EXPECT_TRUE(fresh->SupportsHTTPTunnel());
  EXPECT_EQ(fresh->GetDatabaseFileExtension(), QStringLiteral("db"));
  fresh->SetDatabase(QStringLiteral("/data/a.db"));
  EXPECT_EQ(fresh->GetDisplayText(), QStringLiteral("/data/a.db"));
  // With tunneling on, the display text gains " via " and the URL. The ADO string checked further
  // down still names only the file.
  fresh->GetHTTPTunnelOptions()->SetTunneling(true);
  fresh->GetHTTPTunnelOptions()->SetURL(QStringLiteral("https://h/t.php"));
  EXPECT_EQ(fresh->GetDisplayText(), QStringLiteral("/data/a.db via https://h/t.php"));
  EXPECT_EQ(fresh->GetADOConnectionString(),
            QStringLiteral(
                "Provider=MSDASQL;Extended Properties=\"Driver={SQLite3 ODBC Driver};Database=/data/a.db\""));
  // A file name cannot add attributes of its own.
  fresh->SetDatabase(QStringLiteral("/x;Driver=evil.db"));
  // A semicolon separates attributes in an ODBC connection string. The braces keep the whole name
  // as one value; without them Driver=evil.db would be read as a second attribute.
  EXPECT_TRUE(fresh->GetADOConnectionString().endsWith(QStringLiteral("Database={/x;Driver=evil.db}\"")));
}

TEST(SlConnectionOptions, ChangesNotifyExceptTheTwoUnicodeFlags) {
  TSlConnectionOptions options;
  TChangeCounter counter;
  counter.Watch(options);
  options.SetDatabaseKey(QStringLiteral("k"));
  // Setting the value it already has is no change, so the count stays at 1.
  options.SetDatabaseKey(QStringLiteral("k"));
  EXPECT_EQ(counter.Count, 1);
  // The flag is false after construction, so this is a real change that still sends no
  // notification.
  options.SetAllFieldsUnicode(true);
  options.SetUseBinaryGUIDs(true);
  EXPECT_EQ(counter.Count, 1);
  // The extension list and the mode each count once, from 1 to 3.
  options.SetExtensions({QStringLiteral("a.so")});
  options.SetInitialForeignKeyMode(fkmDisabled);
  EXPECT_EQ(counter.Count, 3);
  // The attached list reports to the options that hold it. Adding an entry counts once, and so
  // does editing the entry returned here, since it is the list's own.
  TSlAttachedDatabaseInfo* info = options.GetAutoAttachedDatabases()->Add("x.db", "x", QString());
  EXPECT_EQ(counter.Count, 4);
  info->SetAlias(QStringLiteral("y"));
  EXPECT_EQ(counter.Count, 5);
  // An equal list changes nothing; a different one is copied.
  TSlAttachedDatabaseInfos other;
  // This list stands apart from the watched options, so filling or editing it does not move the
  // counter.
  other.Assign(options.GetAutoAttachedDatabases());
  options.SetAutoAttachedDatabases(&other);
  EXPECT_EQ(counter.Count, 5);
  // Only the password differs now, and IsEqual must see it. If it compared just names and aliases,
  // the setter would take the lists as equal and drop the new password.
  other.Items(0)->SetPassword(QStringLiteral("p"));
  EXPECT_FALSE(other.IsEqual(options.GetAutoAttachedDatabases()));
  options.SetAutoAttachedDatabases(&other);
  EXPECT_EQ(counter.Count, 6);
  EXPECT_TRUE(other.IsEqual(options.GetAutoAttachedDatabases()));
  // The setter copies the contents into the options' own list and does not keep the pointer, which
  // here belongs to a local variable.
  EXPECT_NE(options.GetAutoAttachedDatabases(), &other);
}

// Values such as the mode and the Unicode flag are set away from their construction values, so a
// field that Assign forgets shows up as a difference. A new option needs a setter above the Assign
// and a check below it, because nothing here finds a missing one.
TEST(SlConnectionOptions, AssignCopiesEverything) {
  TSlConnectionOptions source;
  source.SetDatabase(QStringLiteral("s.db"));
  source.SetLibraryPath(QStringLiteral("/lib/libsqlite3.so"));
  source.SetAllFieldsUnicode(true);
  source.GetAutoAttachedDatabases()->Add("a.db", "a", "pw");
  source.SetInitialForeignKeyMode(fkmDisabled);
  source.SetUseBinaryGUIDs(true);
  source.SetDateTimeStorageFormat(TSlConnectionOptions::dtsfUnixTimeInMicroSeconds);
  source.SetDateStorageFormat(TSlConnectionOptions::dtsfJulian);
  source.SetTimeStorageFormat(TSlConnectionOptions::tsfInSeconds);
  source.SetDatabaseKey(QStringLiteral("key"));
  source.SetOpenInReadOnlyMode(true);
  source.SetExtensions({QStringLiteral("e1.so"), QStringLiteral("e2.so")});
  TSlConnectionOptions copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.GetDatabase(), source.GetDatabase());
  EXPECT_EQ(copy.GetLibraryPath(), source.GetLibraryPath());
  EXPECT_TRUE(copy.GetAllFieldsUnicode());
  EXPECT_TRUE(copy.GetAutoAttachedDatabases()->IsEqual(source.GetAutoAttachedDatabases()));
  EXPECT_EQ(copy.GetInitialForeignKeyMode(), fkmDisabled);
  EXPECT_TRUE(copy.GetUseBinaryGUIDs());
  EXPECT_EQ(copy.GetDateTimeStorageFormat(), TSlConnectionOptions::dtsfUnixTimeInMicroSeconds);
  EXPECT_EQ(copy.GetDateStorageFormat(), TSlConnectionOptions::dtsfJulian);
  EXPECT_EQ(copy.GetTimeStorageFormat(), TSlConnectionOptions::tsfInSeconds);
  EXPECT_EQ(copy.GetDatabaseKey(), QStringLiteral("key"));
  EXPECT_TRUE(copy.GetOpenInReadOnlyMode());
  EXPECT_EQ(copy.GetExtensions(), source.GetExtensions());
}

// The round trip needs the fixture's file helpers. It has a suite name of its own because Google
// Test does not let TEST and TEST_F share one.
class SlConnectionOptionsStorage : public SQLiteFilesFixture {};

// The storage tree is checked before the file is reloaded. A reload alone would still pass if the
// writer and the reader changed a key name or a number in the same way.
TEST_F(SlConnectionOptionsStorage, OptionsRoundTripThroughAnXMLFile) {
  TSlConnectionOptions options;
  options.SetDatabase(QStringLiteral("/data/main.db"));
  // The login must not be empty: loading would then take the password for the database key, and
  // both checks at the end would fail.
  options.SetLogin(QStringLiteral("me"));
  options.SetPassword(QStringLiteral("pw"));
  // An absent key loads as true, so the false read back below can only come from the file.
  options.SetAllFieldsUnicode(false);
  options.GetAutoAttachedDatabases()->Add("/data/a.db", "a", "attach-secret");
  options.GetAutoAttachedDatabases()->Add("/data/b.db", QString(), QString());
  // The space in the second path shows that the stored list is not split at spaces.
  options.SetExtensions({QStringLiteral("/ext/one.so"), QStringLiteral("/ext/with space.so")});
  options.SetInitialForeignKeyMode(fkmDisabled);
  options.SetUseBinaryGUIDs(true);
  options.SetDateTimeStorageFormat(TSlConnectionOptions::dtsfUnixTime);
  options.SetDateStorageFormat(TSlConnectionOptions::dtsfJulian);
  options.SetTimeStorageFormat(TSlConnectionOptions::tsfInMicroSeconds);
  options.SetDatabaseKey(QStringLiteral("key-secret"));
  options.SetOpenInReadOnlyMode(true);

  TStorageItem item(QStringLiteral("options"));
  options.SaveToStorage(&item);
  TStorageItem* attached = item.FindChild(QStringLiteral("auto_attached_databases"));
  ASSERT_NE(attached, nullptr);
  ASSERT_EQ(attached->GetChildCount(), 2);
  // A child's name is database_, a three-digit position counted from 1, and the alias after an
  // underscore if there is one. The first entry gives database_001_a, the second, without an
  // alias, just database_002.
  EXPECT_EQ(attached->GetChild(0)->GetName(), QStringLiteral("database_001_a"));
  EXPECT_EQ(attached->GetChild(1)->GetName(), QStringLiteral("database_002"));
  // The mode is stored as its number, and fkmDisabled is 1. The fallback of -1 would reveal an
  // absent key.
  EXPECT_EQ(item.GetProperties()->GetInt("initial_foreign_key_mode", -1), 1);
  EXPECT_EQ(item.GetProperties()->GetValue("database_key"), ScrambleText(QStringLiteral("key-secret")));

  const QString file = Path("options.xml");
  StoreToXMLFile(&options, file, QStringLiteral("options"));
  const QByteArray xml = ReadFile(file);
  EXPECT_FALSE(xml.contains("key-secret"));
  EXPECT_FALSE(xml.contains("attach-secret"));

  TSlConnectionOptions loaded;
  RestoreFromXMLFile(&loaded, file);
  EXPECT_EQ(loaded.GetDatabase(), QStringLiteral("/data/main.db"));
  EXPECT_EQ(loaded.GetPassword(), QStringLiteral("pw"));
  EXPECT_FALSE(loaded.GetAllFieldsUnicode());
  // The comparison covers passwords too, so it also shows that attach-secret is unscrambled on
  // loading.
  EXPECT_TRUE(loaded.GetAutoAttachedDatabases()->IsEqual(options.GetAutoAttachedDatabases()));
  EXPECT_EQ(loaded.GetExtensions(), options.GetExtensions());
  EXPECT_EQ(loaded.GetInitialForeignKeyMode(), fkmDisabled);
  EXPECT_TRUE(loaded.GetUseBinaryGUIDs());
  EXPECT_EQ(loaded.GetDateTimeStorageFormat(), TSlConnectionOptions::dtsfUnixTime);
  EXPECT_EQ(loaded.GetDateStorageFormat(), TSlConnectionOptions::dtsfJulian);
  EXPECT_EQ(loaded.GetTimeStorageFormat(), TSlConnectionOptions::tsfInMicroSeconds);
  EXPECT_EQ(loaded.GetDatabaseKey(), QStringLiteral("key-secret"));
  EXPECT_TRUE(loaded.GetOpenInReadOnlyMode());
}

// Loading resets options whose keys are absent instead of leaving them alone. These defaults are a
// third set: the mode becomes fkmDefault, unlike in a new profile, and all fields become Unicode,
// unlike after construction.
TEST(SlConnectionOptionsLoading, AbsentKeysGiveTheirDefaults) {
  TStorageItem item(QStringLiteral("options"));
  item.GetProperties()->Add(QStringLiteral("login"), QStringLiteral("me"));
  TSlConnectionOptions options;
  // These values are there to be overwritten; only the attached entry is expected to survive the
  // first load.
  options.SetExtensions({QStringLiteral("old.so")});
  options.SetOpenInReadOnlyMode(true);
  options.GetAutoAttachedDatabases()->Add("kept.db", "kept", QString());
  options.LoadFromStorage(&item);
  EXPECT_EQ(options.GetInitialForeignKeyMode(), fkmDefault);
  EXPECT_TRUE(options.GetAllFieldsUnicode());
  EXPECT_TRUE(options.GetExtensions().isEmpty());
  EXPECT_FALSE(options.GetOpenInReadOnlyMode());
  // Without the child the attached list stays as it was.
  EXPECT_EQ(options.GetAutoAttachedDatabases()->Count(), 1);

  // Children are read whatever their names.
  TStorageItem* attached = item.AddChild(QStringLiteral("auto_attached_databases"));
  TStorageItem* entry = attached->AddChild(QStringLiteral("anything"));
  // No alias is stored for this entry, so it must load with an empty one.
  entry->GetProperties()->Add(QStringLiteral("database"), QStringLiteral("z.db"));
  entry->GetProperties()->Add(QStringLiteral("password"), ScrambleText(QStringLiteral("zz")));
  options.LoadFromStorage(&item);
  // The stored list replaces the old one and is not added to it: kept.db is gone and z.db is the
  // single entry.
  ASSERT_EQ(options.GetAutoAttachedDatabases()->Count(), 1);
  EXPECT_EQ(options.GetAutoAttachedDatabases()->Items(0)->GetDatabase(), QStringLiteral("z.db"));
  EXPECT_EQ(options.GetAutoAttachedDatabases()->Items(0)->GetAlias(), QString());
  EXPECT_EQ(options.GetAutoAttachedDatabases()->Items(0)->GetPassword(), QStringLiteral("zz"));
}

// An empty login beside a password marks the old layout. The password then becomes the database
// key, wins even over a stored database_key, and is itself emptied.
TEST(SlConnectionOptionsLoading, AKeyKeptInTheOldPasswordMovesToTheDatabaseKey) {
  TStorageItem legacy(QStringLiteral("options"));
  legacy.GetProperties()->Add(QStringLiteral("login"), QString());
  legacy.GetProperties()->Add(QStringLiteral("password"), ScrambleText(QStringLiteral("old-key")));
  legacy.GetProperties()->Add(QStringLiteral("database_key"), ScrambleText(QStringLiteral("ignored")));
  TSlConnectionOptions options;
  options.LoadFromStorage(&legacy);
  EXPECT_EQ(options.GetDatabaseKey(), QStringLiteral("old-key"));
  EXPECT_TRUE(options.GetPassword().isEmpty());
  // Saved again, the key is no longer in the password.
  TStorageItem saved(QStringLiteral("options"));
  options.SaveToStorage(&saved);
  // The value is unscrambled before the comparison, so the check does not depend on how an empty
  // password is stored.
  EXPECT_EQ(UnscrambleText(saved.GetProperties()->GetValue("password")), QString());

  // With a login the password is a password.
  TStorageItem current(QStringLiteral("options"));
  current.GetProperties()->Add(QStringLiteral("login"), QStringLiteral("me"));
  current.GetProperties()->Add(QStringLiteral("password"), ScrambleText(QStringLiteral("pw")));
  // The login is "me" here, so both values are taken from their own keys and nothing moves.
  current.GetProperties()->Add(QStringLiteral("database_key"), ScrambleText(QStringLiteral("new-key")));
  TSlConnectionOptions other;
  other.LoadFromStorage(&current);
  EXPECT_EQ(other.GetDatabaseKey(), QStringLiteral("new-key"));
  EXPECT_EQ(other.GetPassword(), QStringLiteral("pw"));
}
