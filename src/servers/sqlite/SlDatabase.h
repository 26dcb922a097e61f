#pragma once
// The SQLite levels of the metadata tree: the server node (TSlServer), one database object per
// file (TSlDatabase), the single schema of a database (TSlNameSpace) holding its tables, views and
// full-text tables, and the users of a database with user authentication (TSlUser, TSlUsers).
//
// The database carries the file-level settings SQLite exposes as PRAGMAs (text encoding,
// auto-vacuum, column-name modes, synchronous mode, user version): a refresh reads them, a change
// is recorded with its detail code and written back as the PRAGMA of that code. It answers the
// dialect questions for SQLite and offers the version gates the other SQLite classes consult.
// A database object exists before its file: applying a new database creates the file; connecting
// checks that the file is a usable SQLite database before anything is read.
//
// Threads: the metadata model's (one thread at a time). Secrets: user passwords pass through to
// the connection's user operations and are never logged here.

#include "DBACoreEngine.h"

class TSlConnection;
class TSlFTSTables;

// The detail codes of the database's property changes.
enum : int {
  sdcEncoding = 101,
  sdcAutoVacuum = 102,
  sdcFullColumnNames = 103,
  sdcShortColumnNames = 104,
  sdcSynchronous = 105,
  sdcUserVersion = 106,
};

class TSlServer : public TMetaServer {
 public:
  struct TClassMethods : TMetaServer::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TSlServer, TMetaServer)
 public:
  using TMetaServer::TMetaServer;
  bool HasUsers() override { return false; }
  bool HasVariables() override { return false; }
};

class TSlDatabase : public TMetaDatabase {
 public:
  struct TClassMethods : TMetaDatabase::TClassMethods {
    // The inherited classes, then the schema and the user.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TSlDatabase, TMetaDatabase)
 public:
  explicit TSlDatabase(TVGObject* parent = nullptr);

  // As SQLite matches identifiers: letter case ignored for the ASCII letters only ("Ä" and "ä"
  // name two tables of one file).
  int CompareObjectNames(const QString& a, const QString& b) override;

  // --- File settings; each setter records a change only when the value differs.
  const QString& GetEncoding() const { return FEncoding; }
  void SetEncoding(const QString& value);
  bool GetAutoVacuum() const { return FAutoVacuum; }
  void SetAutoVacuum(bool value);
  bool GetFullColumnNames() const { return FFullColumnNames; }
  void SetFullColumnNames(bool value);
  bool GetShortColumnNames() const { return FShortColumnNames; }
  void SetShortColumnNames(bool value);
  int GetSynchronous() const { return FSynchronous; }
  void SetSynchronous(int value);
  // "OFF", "NORMAL", "FULL" for 0, 1, 2; empty for any other number.
  QString GetSynchronousName() const;
  // By name: a name other than the current one records the change and marks it for an apply
  // outside a transaction; a name none of the three leaves the mode as it is.
  void SetSynchronousName(const QString& name);
  const QString& GetUserVersion() const { return FUserVersion; }
  void SetUserVersion(const QString& value);
  const QString& GetSchemaVersion() const { return FSchemaVersion; }
  bool GetSynchronousChanged() const { return FSynchronousChanged; }
  static const QStringList& EncodingNames();
  static const QStringList& SynchronousNames();

  bool ForeignKeysSupported = true;
  // Dropping the database deletes its file when set (the connection's own file only).
  bool DeleteFileOnDrop = false;

  // --- Overrides
  void ExecuteRefresh(TQueryInfoList* list) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetDropScript(QString& text, bool) override { text.clear(); }
  void ApplyChanges() override;
  void Drop(bool cascade, bool& done) override;
  void GetInfoText(QString& text) override;
  int GetImageIndex() override;
  void GetDataTypeNames(TWideStrings* strings) override;
  void GetIdentStartChars(TCharSet& chars) override;
  void GetIdentChars(TCharSet& chars) override;
  // The inherited answer, but a name that itself starts and ends with a double quote is quoted
  // too: SQLite keeps such a name ("x" of three characters), and passed through as it stands it
  // would name another column or table (x), or in a SELECT be the string 'x'.
  bool NeedsQuoting(const QString& name) override;
  bool LowerCaseTypeNames() override { return true; }
  bool ClassHasOID(TVGObjectClass cls, bool exact) override;
  bool CanCreateViewFromSQL() override { return true; }
  bool SupportsSQLDump() override { return IsServerVersion(3, 7, 11, 0); }
  bool HasUsers() override { return IsServerVersion(3, 8, 7, 0); }
  bool CanCreate(int) override { return false; }
  bool UsesOwnScriptGenerator() override { return false; }
  // SQLite databases do not show a schema level in the tree.
  bool ShowInSchemaTree() { return false; }
  static int GetMaxIdentifierLength() { return 255; }
  static QString GetDefaultIntegerType() { return QStringLiteral("integer"); }
  // The object a SQLite error message names; empty when it names none.
  QString GetErrorToken(const QString& message) const;

  // --- Version gates
  bool IsVersion3() { return IsServerVersion(3, 0, 0, 0); }
  bool SupportsAutoIncrement() { return IsServerVersion(3, 1, 0, 0); }
  bool SupportsAddColumn() { return IsServerVersion(3, 2, 0, 0); }
  // ALTER TABLE ... RENAME COLUMN, which also renames the column in the indexes, triggers, views
  // and foreign keys that name it.
  bool SupportsRenameColumn() { return IsServerVersion(3, 25, 0, 0); }
  bool SupportsFullTextTables() { return IsServerVersion(3, 5, 0, 0); }
  bool SupportsForeignKeyEnforcement();
  bool ForeignKeysEnforced();

  // --- Catalog helpers
  // An empty entry first, then the collations of PRAGMA collation_list (NOCASE and BINARY on an
  // SQLite 2 library or when the pragma gives none).
  void GetCollationNames(QStringList& names);
  // The first answer of PRAGMA integrity_check, or a text saying it could not be checked.
  void CheckIntegrity(QString& text);
  bool IsBlobTypeName(const QString& name);
  // The CREATE TABLE text the file keeps for the table; empty when there is none.
  void GetTableDefinitionSQL(const QString& tableName, QString& text);
  void AddUser(const QString& name, const QString& password, bool isAdmin);
  void ChangeUser(const QString& name, const QString& password, bool isAdmin);
  void DeleteUser(const QString& name);
  bool HasUserTable();
  bool IsCurrentUserAdmin();
  // The host's SQLite connection; null without one.
  TSlConnection* GetSlConnection();

 protected:
  // The inherited connect, then a probe of sqlite_master: a file that cannot answer it is
  // disconnected and the connect fails.
  bool DoConnect() override;
  void ConnectFailed() override {}

 private:
  // The first value of the PRAGMA's first row; false when it gives no row.
  bool ReadPragma(const QString& pragma, QString& value);

  QString FEncoding = QStringLiteral("UTF-8");
  bool FAutoVacuum = false;
  bool FFullColumnNames = false;
  bool FShortColumnNames = false;
  int FSynchronous = 0;
  QString FUserVersion;
  QString FSchemaVersion;
  bool FSynchronousChanged = false;
};

// The single schema of an SQLite database: its tables, views and full-text tables.
class TSlNameSpace : public TMetaNameSpace {
 public:
  struct TClassMethods : TMetaNameSpace::TClassMethods {
    // Tables and views; full-text tables from version 3.0.0.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TSlNameSpace, TMetaNameSpace)
 public:
  explicit TSlNameSpace(TVGObject* parent = nullptr);
  ~TSlNameSpace() override;
  bool CanCreate(int) override { return false; }
  TMetaObjectList* GetTables() const { return FTables.get(); }
  TMetaObjectList* GetViews() const { return FViews.get(); }
  // Null on a library older than 3.5.
  TSlFTSTables* GetFTSTables() const { return FFTSTables.get(); }

 private:
  TOwned<TMetaObjectList> FTables;
  TOwned<TMetaObjectList> FViews;
  TOwned<TSlFTSTables> FFTSTables;
};

class TSlUser : public TMetaUser {
  VG_OBJECT(TSlUser, TMetaUser)
 public:
  using TMetaUser::TMetaUser;
  bool GetIsAdmin() const { return FIsAdmin; }
  void SetIsAdmin(bool value);
  // Name and common columns, then "is_admin".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // A new user is added, an existing one changed, through the connection; no SQL script.
  void ApplyChanges() override;
  void Drop(bool cascade, bool& done) override;
  // Not the user of the current connection.
  bool CanDrop() override { return !IsCurrentUser(); }
  bool CanDuplicate() override { return false; }
  bool UsesOwnScriptGenerator() override { return false; }
  bool CanOwn(TMetaObject*) override { return false; }

  QString Password;

 private:
  TSlDatabase* SlDatabase();
  bool FIsAdmin = true;
};

class TSlUsers : public TMetaUsers {
  VG_OBJECT(TSlUsers, TMetaUsers)
 public:
  using TMetaUsers::TMetaUsers;
  bool CanAcceptItems() override;
};
