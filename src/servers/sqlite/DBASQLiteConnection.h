#pragma once
// The SQLite engine connection: one SQLite database file opened through the driver layer's SQLite
// driver ("sqlite-3"; "sqlite-2.8" for an SQLite 2 file, told by its header), or a database behind
// the HTTP tunnel ("sqlite-http-tunnel") where a tunnel driver is registered. After the file is
// open it attaches the databases of the options, loads their extension libraries and sets the
// foreign-key enforcement; it also creates new database files, manages the users of a database
// with user authentication and interrupts a running statement from another thread.
//
// Settings the driver reads when it opens the file travel as property lines of the driver
// connection: "LibraryPath", "ALLFIELDSUNICODE" and "USE_BINARY_GUIDS" ("Y"/"N"),
// "DATE_TIME_STORAGE_FORMAT", "DATE_STORAGE_FORMAT", "TIME_STORAGE_FORMAT" (ordinals),
// "DATABASE_KEY" (empty: no key) and "READ_ONLY" ("Y"/"N"). A missing database file is never made
// by a connect (a mistyped path would open as an empty database): CreateDatabase makes it.
//
// Usage, as the comparer's differences store does it:
//   TOwned<TSlConnection> c = MakeOwned<TSlConnection>();
//   c->SetDatabase(path);
//   if (!QFileInfo::exists(path)) c->CreateDatabase(0);  // UTF-8
//   c->Connect();
//   c->StartTransaction(); c->RunScriptText(script); c->Commit();
//
// Safety: attached file names and aliases reach ATTACH as a quoted literal and a quoted identifier,
// the attach key as a bound value; extension libraries load only when the options list them, through
// the library's C interface, with loading switched off again right after (SQL text can never call
// load_extension()).
//
// Threads: one thread at a time, as every engine connection; only Interrupt (through the query
// killer) runs on another thread. Secrets: the database key and the attach keys are held only in the
// property lines, the attached-database list and the options; the SQL monitor masks them.

#include "SlConnectionOptions.h"
#include "ZDbcSqLite.h"
#include "ZeosConnection.h"

#include <memory>

VG_DECLARE_EXCEPTION(EAttachDatabaseError, Exception);
VG_DECLARE_EXCEPTION(ELoadExtensionError, Exception);

// The first "major.minor.release" of an SQLite library's version text ("3.8.10.2" gives 3, 8, 10);
// every number 0 when the text holds none.
void ParseSQLiteLibraryVersion(const QString& text, int& major, int& minor, int& release);

class TSlConnection : public TZeosConnection {
  VG_CLASS(TSlConnection, TZeosConnection)
 public:
  // Version 3.9.0.0 until the first connect (so that version tests see a SQLite 3 library),
  // protocol "sqlite-3", the default property lines, nothing attached or loaded, fkmDefault.
  explicit TSlConnection(TEngSQLMonitor* monitor = nullptr);
  ~TSlConnection() override;

  // The base (protocol and every property line); from another TSlConnection also the attached
  // databases, the extensions and the foreign-key mode.
  void Assign(const TObject* source) override;
  // The base; then, from TSlConnectionOptions, the library path, the property lines, the attached
  // databases, the extensions and the foreign-key mode.
  void AssignOptions(const TConnectionOptions* options) override;
  // The protocol the header of the options' database file asks for.
  QString GetProtocol(const TConnectionOptions* options) const override;
  QString GetHTTPTunnelProtocol() const override { return QStringLiteral("sqlite-http-tunnel"); }

  // True when the database's encoding is a UTF-16 one, else when all fields are Unicode.
  bool IsUTF8() const override;
  // The driver connection's answer (true while not connected); setting it does nothing.
  bool GetAutoCommit() const override;
  void SetAutoCommit(bool) override {}
  bool InTransaction() const override;
  // The library's version text ("3.8.10.2" gives 3, 8, 10, build 0); through the tunnel the
  // version the tunnel script reported.
  void GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) override;
  int GetMaxSupportedMajorVersion() const override { return 3; }
  TEngQueryKillerClass GetQueryKillerClass() const override;
  TEngQueryClass GetQueryClass() const override;
  TEngBatchClass GetBatchClass() const override;
  TEngDatasetClass GetDatasetClass() const override;
  // The base answer, or a driver error whose message speaks of an interrupt.
  bool IsQueryCancelError(const Exception& exception) const override;
  // "date_storage_format", "time_storage_format", "datetime_storage_format".
  void WriteExtraProperties(TPropertySuite* properties) const override;
  // Attaches the listed databases, in list order; the first failure ends the connect.
  void DoAfterImmediateConnect() override;

  // Creates the database file named by the connection's database: an SQLite 3 file with the
  // encoding of the index (0 "UTF-8", 1 "UTF-16", 2 "UTF-16le", 3 "UTF-16be") and the key, when
  // the version is at least 3.0; an SQLite 2 file otherwise. An existing file is never touched:
  // EDatabaseAlreadyExistsError (SQLite 3) or Exception "The file already exists" (SQLite 2).
  void CreateDatabase(int encodingIndex);
  // The driver's attach (the file must exist; the key is bound).
  void AttachDatabase(const QString& fileName, const QString& alias, const QString& key);
  // AttachDatabase; any failure becomes EAttachDatabaseError naming the alias.
  void AttachDatabaseChecked(const QString& fileName, const QString& alias, const QString& key);
  // Loads an extension library through the library's C interface; only while loading is enabled.
  // Any failure becomes ELoadExtensionError naming the file.
  void LoadExtension(const QString& fileName);
  void EnableLoadExtension(bool on);
  // "PRAGMA foreign_keys = 1" for fkmEnabled, "= 0" otherwise, from library 3.6.19 on; nothing
  // below. Raises when not connected.
  void SetForeignKeyMode(TSlForeignKeyMode mode);
  bool SupportsForeignKeyPragma() const;
  // Stops the running statement; asserts that statements can be cancelled now.
  void Interrupt();
  // The name is one of the driver's BLOB type names ("BLOB", and "GUID" with binary GUIDs),
  // ignoring case; false while not connected.
  bool IsBlobTypeName(const QString& typeName) const;
  void AddUser(const QString& name, const QString& password, bool isAdmin);
  void ChangeUser(const QString& name, const QString& password, bool isAdmin);
  void DeleteUser(const QString& name);
  // Whether the database keeps users (a table sqlite_user).
  bool HasUserTable();
  // True without a user table; otherwise whether the user may read it.
  bool IsCurrentUserAdmin();

  bool GetAllFieldsUnicode() const;
  void SetAllFieldsUnicode(bool value);
  bool GetUseBinaryGUIDs() const;
  void SetUseBinaryGUIDs(bool value);
  TSlDateTimeStorageFormat GetDateTimeStorageFormat() const;
  void SetDateTimeStorageFormat(TSlDateTimeStorageFormat value);
  TSlDateTimeStorageFormat GetDateStorageFormat() const;
  void SetDateStorageFormat(TSlDateTimeStorageFormat value);
  TSlTimeStorageFormat GetTimeStorageFormat() const;
  void SetTimeStorageFormat(TSlTimeStorageFormat value);
  QString GetDatabaseKey() const;
  void SetDatabaseKey(const QString& value);
  bool GetReadOnly() const;
  void SetReadOnly(bool value);

  TSlAttachedDatabaseInfos* GetAttachedDatabases() const { return FAttachedDatabases.get(); }
  const QStringList& GetExtensions() const { return FExtensions; }
  void SetExtensions(const QStringList& value) { FExtensions = value; }
  TSlForeignKeyMode GetInitialForeignKeyMode() const { return FInitialForeignKeyMode; }
  void SetInitialForeignKeyMode(TSlForeignKeyMode value) { FInitialForeignKeyMode = value; }
  // The answer of "PRAGMA encoding;" after the connect; empty below library 3.0.
  const QString& GetEncodingText() const { return FEncodingText; }

 protected:
  // Writes the default property lines.
  void CreateNativeConnection();
  // SQLite 3 libraries: the encoding, the extensions (switched on only for them), the foreign-key
  // mode. A failure disconnects again, so no half-configured connection stays open.
  void DoAfterConnect() override;
  TEngConnectionClass GetConnectionClass() const override;

 private:
  // The driver connection's SQLite interface; raises when there is none (not connected).
  IZSQLiteConnection* SQLiteConnection() const;
  bool PropertyIsYes(const QString& name) const;
  int PropertyOrdinal(const QString& name) const;
  void SetPropertyYes(const QString& name, bool value);

  std::unique_ptr<TSlAttachedDatabaseInfos> FAttachedDatabases;
  QStringList FExtensions;
  TSlForeignKeyMode FInitialForeignKeyMode = fkmDefault;
  QString FEncodingText;
};

class TSlQuery : public TZeosQuery {
  VG_CLASS(TSlQuery, TZeosQuery)
 public:
  using TZeosQuery::TZeosQuery;
};

class TSlDataset : public TZeosDataset {
  VG_CLASS(TSlDataset, TZeosDataset)
 public:
  using TZeosDataset::TZeosDataset;
  // Clears the cancel flag and opens; when the flag was raised meanwhile, closes the driver
  // dataset and raises EQueryCancel "Query execution canceled".
  void DoOpen() override;
  // The table and column the driver's result metadata gives for the field's column.
  void GetFieldOrigin(const TField* field, TVGFieldInfo& origin) override;
};

class TSlSQLMonitor : public TZeosSQLMonitor {
  VG_CLASS(TSlSQLMonitor, TZeosSQLMonitor)
 public:
  using TZeosSQLMonitor::TZeosSQLMonitor;
};

// Raises the statement's cancel flag and interrupts the SQLite library on the statement's
// connection; runs on another thread than the statement.
class TSlQueryKiller : public TEngQueryKiller {
  VG_CLASS(TSlQueryKiller, TEngQueryKiller)
 public:
  void KillQuery(TEngQueryObject* queryObject) override;
};
