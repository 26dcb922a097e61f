#pragma once
// The connection options of an SQLite profile: the database file and what the SQLite connection
// applies when it opens it (the client library, the database key, read-only opening, foreign-key
// enforcement, how dates and times are stored, whether all text columns are Unicode), the further
// database files attached under an alias on every connect, and the extension libraries loaded on
// every connect. The options store themselves into a storage tree under fixed keys
// ("all_fields_unicode", "auto_attached_databases", "extensions", "initial_foreign_key_mode",
// "use_binary_guids", "date_time_storage_format", "date_storage_format", "time_storage_format",
// "database_key", "open_in_read_only_mode") and copy themselves into the engine connection
// (TSlConnection::AssignOptions) on every connect.
//
// Secrets: the database key and the attach key of each attached database live in memory in plain
// text. They are not published properties (the settings storers would write them in the clear);
// SaveToStorage writes them scrambled, which is obfuscation, not protection (see
// uConnectionOptions.h). A profile of an older version that kept the key in the password is
// migrated on loading: the key moves out of the password, which is cleared.
//
// Threads: an options object is used by one thread at a time.

#include "uConnectionOptions.h"

#include <QStringList>

#include <memory>
#include <vector>

class TSlAttachedDatabaseInfos;

// One database file attached under an alias on every connect.
class TSlAttachedDatabaseInfo : public TPersistent {
  Q_OBJECT
  VG_CLASS(TSlAttachedDatabaseInfo, TPersistent)
  Q_PROPERTY(QString Database READ GetDatabase WRITE SetDatabase)
  Q_PROPERTY(QString Alias READ GetAlias WRITE SetAlias)
  Q_PROPERTY(QString EncryptedPassword READ GetEncryptedPassword WRITE SetEncryptedPassword)
 public:
  // The collection is told of every change of the item; it may be null.
  explicit TSlAttachedDatabaseInfo(TSlAttachedDatabaseInfos* collection = nullptr);
  ~TSlAttachedDatabaseInfo() override;

  const QString& GetDatabase() const { return FDatabase; }
  void SetDatabase(const QString& value);
  const QString& GetAlias() const { return FAlias; }
  void SetAlias(const QString& value);
  // The attach key of the file; a secret.
  const QString& GetPassword() const { return FPassword; }
  void SetPassword(const QString& value);
  // The password in its scrambled form, the only form in which it is published.
  QString GetEncryptedPassword() const;
  void SetEncryptedPassword(const QString& value);

  // Database, alias and password of another item.
  void Assign(const TPersistent* source) override;
  // "database", "alias", "password" (scrambled); reading takes empty texts for absent keys.
  void SaveToStorage(TStorageItem* item) const;
  void LoadFromStorage(TStorageItem* item);

 private:
  void Changed();

  TSlAttachedDatabaseInfos* FCollection;
  QString FDatabase;
  QString FAlias;
  QString FPassword;
};

// The attached databases in attach order. OnChange fires after every change of the list or of an
// item (once per update bracket).
class TSlAttachedDatabaseInfos : public TPersistent {
  Q_OBJECT
  VG_CLASS(TSlAttachedDatabaseInfos, TPersistent)
 public:
  explicit TSlAttachedDatabaseInfos(QObject* parent = nullptr);
  ~TSlAttachedDatabaseInfos() override;

  TSlAttachedDatabaseInfo* Add(const QString& database, const QString& alias, const QString& password);
  int Count() const { return int(FItems.size()); }
  // 0-based; an index outside the list raises EListError.
  TSlAttachedDatabaseInfo* Items(int index) const;
  void Delete(int index);
  void Clear();
  void BeginUpdate();
  void EndUpdate();

  // A copy of the items of another list; other sources go to the inherited Assign.
  void Assign(const TPersistent* source) override;
  // The same object, or both lists hold the same count of items with equal database, alias and
  // password (case-sensitive), pair by pair.
  bool IsEqual(const TSlAttachedDatabaseInfos* other) const;

  // One child per item, named "database_" + its position from 1 in three digits, followed by "_"
  // and the alias when the alias is not empty.
  void SaveToStorage(TStorageItem* item) const;
  // Clears the list and reads one item from every child, whatever its name.
  void LoadFromStorage(TStorageItem* item);

  TNotifyEvent OnChange;

 private:
  friend class TSlAttachedDatabaseInfo;
  void Changed();

  std::vector<std::unique_ptr<TSlAttachedDatabaseInfo>> FItems;
  int FUpdateCount = 0;
  bool FChangedInUpdate = false;
};

class TSlConnectionOptions : public TConnectionOptions {
  Q_OBJECT
  VG_CLASS(TSlConnectionOptions, TConnectionOptions)
 public:
  // Stored as their ordinals.
  enum TSlForeignKeyMode { fkmDefault, fkmDisabled, fkmEnabled };
  Q_ENUM(TSlForeignKeyMode)
  enum TSlDateTimeStorageFormat { dtsfAnsiSQL, dtsfJulian, dtsfUnixTime, dtsfUnixTimeInMicroSeconds };
  Q_ENUM(TSlDateTimeStorageFormat)
  enum TSlTimeStorageFormat { tsfAnsiSQL, tsfJulian, tsfInSeconds, tsfInMicroSeconds };
  Q_ENUM(TSlTimeStorageFormat)

 private:
  Q_PROPERTY(QString LibraryPath READ GetLibraryPath WRITE SetLibraryPath)
  Q_PROPERTY(bool AllFieldsUnicode READ GetAllFieldsUnicode WRITE SetAllFieldsUnicode)
  Q_PROPERTY(TSlAttachedDatabaseInfos* AutoAttachedDatabases READ GetAutoAttachedDatabases WRITE
                 SetAutoAttachedDatabases)
  Q_PROPERTY(
      TSlForeignKeyMode InitialForeignKeyMode READ GetInitialForeignKeyMode WRITE SetInitialForeignKeyMode)
  Q_PROPERTY(bool UseBinaryGUIDs READ GetUseBinaryGUIDs WRITE SetUseBinaryGUIDs)
  Q_PROPERTY(TSlDateTimeStorageFormat DateTimeStorageFormat READ GetDateTimeStorageFormat WRITE
                 SetDateTimeStorageFormat)
  Q_PROPERTY(TSlDateTimeStorageFormat DateStorageFormat READ GetDateStorageFormat WRITE SetDateStorageFormat)
  Q_PROPERTY(TSlTimeStorageFormat TimeStorageFormat READ GetTimeStorageFormat WRITE SetTimeStorageFormat)
  Q_PROPERTY(bool OpenInReadOnlyMode READ GetOpenInReadOnlyMode WRITE SetOpenInReadOnlyMode)

 public:
  // The construction values: nothing attached or loaded, fkmDefault, all fields not Unicode, ANSI
  // SQL storage formats, no key, read-write. New profiles get SetDefaults on top
  // (CreateConnectionOptions calls it).
  Q_INVOKABLE explicit TSlConnectionOptions(QObject* parent = nullptr);
  ~TSlConnectionOptions() override;

  // The SQLite client library to load; empty: the system's.
  const QString& GetLibraryPath() const { return FLibraryPath; }
  void SetLibraryPath(const QString& value) { UpdateValue(FLibraryPath, value); }
  // Stored without change notification, as UseBinaryGUIDs.
  bool GetAllFieldsUnicode() const { return FAllFieldsUnicode; }
  void SetAllFieldsUnicode(bool value) { FAllFieldsUnicode = value; }
  // Owned; the setter copies a different, non-null list into the owned one.
  TSlAttachedDatabaseInfos* GetAutoAttachedDatabases() const { return FAutoAttachedDatabases.get(); }
  void SetAutoAttachedDatabases(TSlAttachedDatabaseInfos* value);
  TSlForeignKeyMode GetInitialForeignKeyMode() const { return FInitialForeignKeyMode; }
  void SetInitialForeignKeyMode(TSlForeignKeyMode value) { UpdateValue(FInitialForeignKeyMode, value); }
  bool GetUseBinaryGUIDs() const { return FUseBinaryGUIDs; }
  void SetUseBinaryGUIDs(bool value) { FUseBinaryGUIDs = value; }
  TSlDateTimeStorageFormat GetDateTimeStorageFormat() const { return FDateTimeStorageFormat; }
  void SetDateTimeStorageFormat(TSlDateTimeStorageFormat value) {
    UpdateValue(FDateTimeStorageFormat, value);
  }
  TSlDateTimeStorageFormat GetDateStorageFormat() const { return FDateStorageFormat; }
  void SetDateStorageFormat(TSlDateTimeStorageFormat value) { UpdateValue(FDateStorageFormat, value); }
  TSlTimeStorageFormat GetTimeStorageFormat() const { return FTimeStorageFormat; }
  void SetTimeStorageFormat(TSlTimeStorageFormat value) { UpdateValue(FTimeStorageFormat, value); }
  // The key of the database file; a secret (see the file comment). Empty: no key.
  const QString& GetDatabaseKey() const { return FDatabaseKey; }
  void SetDatabaseKey(const QString& value) { UpdateValue(FDatabaseKey, value); }
  bool GetOpenInReadOnlyMode() const { return FOpenInReadOnlyMode; }
  void SetOpenInReadOnlyMode(bool value) { UpdateValue(FOpenInReadOnlyMode, value); }
  // The extension library file names, in load order; a different list notifies.
  const QStringList& GetExtensions() const { return FExtensions; }
  void SetExtensions(const QStringList& value) { UpdateValue(FExtensions, value); }

  // The base's defaults, then: all fields Unicode, nothing attached, foreign keys enforced, ANSI
  // SQL storage formats, no key, read-write. The library path and the extensions stay.
  void SetDefaults() override;
  void AssignConnectionOptions(const TConnectionOptions* source) override;
  // The base's items, then the keys of the file comment (the key scrambled).
  void SaveToStorage(TStorageItem* item) override;
  void LoadFromStorage(TStorageItem* item) override;

  // The database file name, with " via " and the tunnel URL when the HTTP tunnel is on.
  QString GetDisplayText() const override;
  // The ODBC provider string over the SQLite 3 ODBC driver; a file name that would break the
  // attribute list is put in braces.
  QString GetADOConnectionString() const override;
  bool HasPort() const override { return false; }
  bool HasHost() const override { return false; }
  bool SupportsHTTPTunnel() const override { return true; }
  QString GetDatabaseFileExtension() const override { return QStringLiteral("db"); }
  QString GetDatabaseFileFilter() const override {
    return QStringLiteral("Database file (*.db, *.sdb, *.db3, *.sqlite)|*.db;*.sdb;*.db3;*.sqlite");
  }

 private:
  void AttachedDatabasesChanged(TObject*);

  QString FLibraryPath;
  bool FAllFieldsUnicode = false;
  std::unique_ptr<TSlAttachedDatabaseInfos> FAutoAttachedDatabases;
  TSlForeignKeyMode FInitialForeignKeyMode = fkmDefault;
  bool FUseBinaryGUIDs = false;
  TSlDateTimeStorageFormat FDateTimeStorageFormat = dtsfAnsiSQL;
  TSlDateTimeStorageFormat FDateStorageFormat = dtsfAnsiSQL;
  TSlTimeStorageFormat FTimeStorageFormat = tsfAnsiSQL;
  QString FDatabaseKey;
  bool FOpenInReadOnlyMode = false;
  QStringList FExtensions;
};

using TSlForeignKeyMode = TSlConnectionOptions::TSlForeignKeyMode;
using TSlDateTimeStorageFormat = TSlConnectionOptions::TSlDateTimeStorageFormat;
using TSlTimeStorageFormat = TSlConnectionOptions::TSlTimeStorageFormat;
inline constexpr TSlForeignKeyMode fkmDefault = TSlConnectionOptions::fkmDefault;
inline constexpr TSlForeignKeyMode fkmDisabled = TSlConnectionOptions::fkmDisabled;
inline constexpr TSlForeignKeyMode fkmEnabled = TSlConnectionOptions::fkmEnabled;
