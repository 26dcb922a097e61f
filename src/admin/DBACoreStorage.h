#pragma once
// Database profiles: the saved description of each database the user works with (alias,
// connection options with their tunnels, a few behaviour flags, saved queries), kept in one
// process-wide profile store (TMetaStorage) that the common data module reads at start-up and
// writes at exit (uProfileStoringRoutines.h writes and reads the "\Storage" tree).
//
// Every profile owns one database object of the current class manager's database class. The
// database registers itself in the server of the current server manager that accepts its
// connection options, so profiles are grouped by server. Most profile values live in that
// database (its alias, name, flags and queries) and its host's connection options; the per-profile
// options (auto-connect, colours, desktop, recents) live in the application settings' map
// (GetProfileOptions), or with the profile when the program runs without administration settings.
//
// Contract:
// - A server manager and a class manager must be current while profiles exist.
// - Aliases are unique across the server manager (case ignored): SetAlias raises "Database with
//   alias '%s' already exists". Loading never raises for a taken alias: the loaded profile gets the
//   alias with a "(1)", "(2)" ... suffix and the store lists the renamed profiles
//   (GetRenamedProfiles), so the program can tell the user once.
// - The older property-based layout ("<settings path>\Profiles\<n>", one key per profile with its
//   published values) is only read (Load); the tree layout replaces it at the next save.
//
// Threads: the main thread. Secrets: passwords are plain in memory; the tree layout stores them
// scrambled (the connection options' format), the older layout hid Password and SSHPassword
// through the store's string hooks (the common data module's HideProfileText).
//
//   TMetaStorage store;
//   TDBAProfile* profile = store.AddProfile();
//   profile->GetConnectionOptions()->SetHost("db1");
//   profile->SetAlias("Sales");

#include "DBADatabaseOptions.h"
#include "uColors.h"
#include "uCoreObject.h"
#include "uRegistry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TConnectItem;
class TConnectionOptions;
class TMetaDatabase;
class TMetaObjectList;
class TMetaStorage;
class TStorageItem;
class TDBAProfileList;

class TDBAProfile : public TPersistent {
  Q_OBJECT
  VG_CLASS(TDBAProfile, TPersistent)
 public:
  // A profile with a new database object of the current class manager (not yet in a server).
  explicit TDBAProfile(TMetaStorage* storage = nullptr);
  // Leaves every profile list, then frees the database (which leaves its server; a server left
  // without databases goes too).
  ~TDBAProfile() override;

  TMetaDatabase* GetDatabase() const { return FDatabase.get(); }
  TMetaStorage* GetStorage() const { return FStorage; }
  // The connection options of the database's host; stored values load into them in place.
  TConnectionOptions* GetConnectionOptions() const;

  QString GetAlias() const;
  // A different alias goes to the database (which raises when another database has it), then
  // OnChange fires.
  void SetAlias(const QString& value);
  QString GetHostName() const;
  void SetHostName(const QString& value);
  // The database object's name and the connection options' database.
  QString GetDatabaseName() const;
  void SetDatabaseName(const QString& value);
  int GetPort() const;
  void SetPort(int value);
  QString GetLogin() const;
  void SetLogin(const QString& value);
  QString GetPassword() const;
  void SetPassword(const QString& value);
  bool GetSSHSecure() const;
  void SetSSHSecure(bool value);
  QString GetSSHServerHost() const;
  void SetSSHServerHost(const QString& value);
  int GetSSHServerPort() const;
  void SetSSHServerPort(int value);
  QString GetSSHLogin() const;
  void SetSSHLogin(const QString& value);
  QString GetSSHPassword() const;
  void SetSSHPassword(const QString& value);
  QString GetSSHRemoteHost() const;
  void SetSSHRemoteHost(const QString& value);
  int GetSSHRemotePort() const;
  void SetSSHRemotePort(int value);

  bool GetAutoConnect() const;
  void SetAutoConnect(bool value);
  TColor GetProfileColor() const;
  void SetProfileColor(TColor value);
  TColor GetProfileTabColor() const;
  void SetProfileTabColor(TColor value);
  bool GetShowSysObjects() const;
  void SetShowSysObjects(bool value);
  bool GetRetrieveOnlyOwnedObjects() const;
  void SetRetrieveOnlyOwnedObjects(bool value);
  bool GetUseUpperCase() const;
  void SetUseUpperCase(bool value);
  bool GetUseLowerCase() const;
  void SetUseLowerCase(bool value);
  bool GetKeepConnectionAlive() const;
  void SetKeepConnectionAlive(bool value);
  bool GetUsePartialRefresh() const;
  void SetUsePartialRefresh(bool value);
  bool GetLoginPrompt() const;
  void SetLoginPrompt(bool value);
  // The database's saved queries (TMetaQuery items).
  TMetaObjectList* GetQueries() const;
  // A new saved query at the end of the list.
  void AddQuery(const QString& name, const QString& sql);

  // The per-profile options: the application settings' object for the database, else the
  // profile's own.
  TDatabaseProfileOptions* GetOptions() const;
  // Whether the per-profile options are stored with the profile; False here.
  virtual bool HasOptions() const { return false; }

  // From a connect item whose connect info holds connection options (nothing otherwise): the
  // login prompt, auto-connect, system-object, owned-object and keep-alive switches, a copy of the
  // connection options, then the database name, the name-case switches, partial refresh
  // (RefreshOnDemand) and both colours.
  virtual void AssignFromConnectItem(const TConnectItem* item);
  // Each of the five folders := the template's folder (the settings' global profile folders, copied
  // by the caller) with "%database_alias%", "%database_name%"
  // and "%user_name%" (any case, every occurrence) replaced by the alias, the database name and
  // the login, each made file-name safe. Replaced text is never searched again.
  void AssignDirectories(const TDBAProfileDirectories* templateDirs);

  // The profile item of the tree layout: child "connection_options", the alias and the flags,
  // child "queries", then the options block when HasOptions.
  virtual void SaveToStorage(TStorageItem* item);
  // Reads such an item; missing values take their defaults. A taken alias is made unique
  // (see the header).
  virtual void LoadFromStorage(const TStorageItem* item);

  // Puts the database into the server of the current server manager that accepts it, when it is
  // in none yet.
  void RegisterDatabase();
  // The alias, made unique when another database has it; answers whether it was changed.
  bool SetUniqueAlias(const QString& alias);

  // Fires after the alias changed.
  std::function<void(TDBAProfile* sender)> OnChange;

 private:
  friend class TDBAProfileList;

  TMetaStorage* FStorage;
  TOwned<TMetaDatabase> FDatabase;
  // Used when no administration settings are current.
  mutable std::unique_ptr<TDatabaseProfileOptions> FOwnOptions;
  std::vector<TDBAProfileList*> FLists;
};

// A hook applied to a string value of the older layout: the profile, the value's name and the text,
// which the hook may change.
using TProfileTextHook = std::function<void(TDBAProfile* profile, const QString& name, QString& text)>;

// The store's profiles, in their order.
class TDBAProfiles {
 public:
  TDBAProfiles() = default;
  TDBAProfiles(const TDBAProfiles&) = delete;
  TDBAProfiles& operator=(const TDBAProfiles&) = delete;

  int GetCount() const { return static_cast<int>(FItems.size()); }
  TDBAProfile* GetItem(int index) const { return FItems.at(index).get(); }
  // The first profile whose alias equals the text ignoring case; null when none.
  TDBAProfile* FindByAlias(const QString& alias) const;
  int IndexOfAlias(const QString& alias) const;
  TDBAProfile* Add(std::unique_ptr<TDBAProfile> profile);
  void Delete(int index);
  void Clear();

 private:
  std::vector<std::unique_ptr<TDBAProfile>> FItems;
};

// A list of profiles it does not own: a profile leaves it when it is freed. Every change fires
// OnChange, and so does every connect and disconnect of a listed profile's database.
class TDBAProfileList {
 public:
  TDBAProfileList() = default;
  ~TDBAProfileList();
  TDBAProfileList(const TDBAProfileList&) = delete;
  TDBAProfileList& operator=(const TDBAProfileList&) = delete;

  int GetCount() const { return static_cast<int>(FItems.size()); }
  TDBAProfile* GetItem(int index) const { return FItems.at(index); }
  int IndexOf(const TDBAProfile* profile) const;
  void Add(TDBAProfile* profile);
  void Insert(int index, TDBAProfile* profile);
  void Remove(TDBAProfile* profile);
  void Delete(int index);
  void Clear();

  std::function<void()> OnChange;

 private:
  void Follow(TDBAProfile* profile);
  void Leave(TDBAProfile* profile);
  void DatabaseEvent(TObject* sender);
  void Changed();

  std::vector<TDBAProfile*> FItems;
};

// The recently used profiles, most recent first, at most kCapacity of them; stored as the values
// "Item_0", "Item_1" ... holding their aliases. The store puts a profile first whenever its
// database connects.
class TDBARecentProfiles {
 public:
  static constexpr int kCapacity = 10;

  explicit TDBARecentProfiles(TDBAProfiles* profiles) : FProfiles(profiles) {}

  TDBAProfileList& GetList() { return FList; }
  // The profile moves (or comes) to the front; the oldest beyond the capacity leave.
  void Use(TDBAProfile* profile);
  void SaveTo(TStorageItem* item) const;
  // Cleared; then for each number from 0 to the number of values - 1, the profile named by
  // "Item_<n>" is appended when the value and the profile (alias, case ignored) exist, is not
  // listed yet and the list is not full.
  void LoadFrom(const TStorageItem* item);

 private:
  TDBAProfiles* FProfiles;
  TDBAProfileList FList;
};

class TMetaStorage : public TPersistent {
  Q_OBJECT
  VG_CLASS(TMetaStorage, TPersistent)
 public:
  explicit TMetaStorage(QObject* parent = nullptr);
  ~TMetaStorage() override;

  TDBAProfiles* GetProfiles() { return &FProfiles; }
  TDBAProfileRecents* GetServerRecents() { return &FServerRecents; }
  TDBAProfileDesktop* GetServerDesktop() { return &FServerDesktop; }
  TDBARecentProfiles* GetRecentProfiles() { return &FRecentProfiles; }

  // A new profile of the store's class appended to the profiles; its database's connects put it
  // first in the recent profiles.
  TDBAProfile* AddProfile();
  // The first profile owning that database object; null when none.
  TDBAProfile* FindProfileByDatabase(const TMetaDatabase* database) const;

  // Where the store lives: the settings path of the application; the older layout lies under it.
  TRegRootKey GetRootKey() const { return FRootKey; }
  void SetRootKey(TRegRootKey value) { FRootKey = value; }
  const QString& GetStoragePath() const { return FStoragePath; }
  void SetStoragePath(const QString& value) { FStoragePath = value; }
  // Hooks applied to the string values of the older layout as they are read and written.
  void SetOnReadString(TProfileTextHook value) { FOnReadString = std::move(value); }
  void SetOnWriteString(TProfileTextHook value) { FOnWriteString = std::move(value); }
  const TProfileTextHook& GetOnReadString() const { return FOnReadString; }
  const TProfileTextHook& GetOnWriteString() const { return FOnWriteString; }

  // Reads the older property-based layout under the storage path: the server recents
  // ("ServerRecents\<n>") and the profiles ("Profiles\<n>"), replacing the profiles held.
  // A missing key reads as no profiles.
  void Load();

  // The profiles whose stored alias was taken, as "old alias -> new alias", since the last
  // ClearRenamedProfiles.
  const QStringList& GetRenamedProfiles() const { return FRenamedProfiles; }
  void NoteRenamedProfile(const QString& oldAlias, const QString& newAlias);
  void ClearRenamedProfiles() { FRenamedProfiles.clear(); }

 protected:
  // The class of the profiles; TDBAProfile here.
  virtual std::unique_ptr<TDBAProfile> CreateProfile();

 private:
  void DatabaseConnected(TObject* sender);

  TDBAProfiles FProfiles;
  TDBAProfileRecents FServerRecents{5, false};
  TDBAProfileDesktop FServerDesktop;
  TDBARecentProfiles FRecentProfiles{&FProfiles};
  TRegRootKey FRootKey = TRegRootKey::CurrentUser;
  QString FStoragePath;
  TProfileTextHook FOnReadString;
  TProfileTextHook FOnWriteString;
  QStringList FRenamedProfiles;
};

// The key byte of the older layout's hidden profile passwords. No ASCII character equals it, so an
// ASCII password never turns into a zero character.
inline constexpr char16_t kProfileTextKey = 0xA7;
// The older layout's hidden form of a profile's Password and SSHPassword: every character combined
// by exclusive-or with the key byte (its own inverse, so it serves as the read and the write hook);
// other values and a null profile pass unchanged. The text keeps its length: a character equal to
// the key byte becomes a zero character inside the text, never its end.
void HideProfileText(TDBAProfile* profile, const QString& name, QString& text);

// The process-wide profile store (not owned); null until the common data module sets it.
TMetaStorage* GetProfileStorage();
void SetProfileStorage(TMetaStorage* storage);

// The profile of the common data module's profile store that holds the database; null when there
// is no such module or no profile holds it.
TDBAProfile* FindProfileOfDatabase(const TMetaDatabase* database);
