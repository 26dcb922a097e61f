#pragma once
// The database, server and schema objects of the InterBase/Firebird module.
//
// TIbFbDatabase answers the framework's dialect questions for Firebird (quoting by dialect,
// COMMENT ON from 2.0, the type list, error positions) and the version and feature predicates
// every Firebird class consults; it runs the small catalog reads the data types and frames need
// (character sets, collations, BLOB sub-types, array bounds), writes the CREATE DATABASE text and
// prepares the settings of the services interface that manages users. It owns the type storage,
// the secondary-file list, the database- and DDL-trigger lists and a second host for monitoring.
// TIbFbServer is the node above the databases (users live there); TIbFbNameSpace is the single,
// implicit schema of a Firebird database, which holds the object lists.
//
// Usage, with the Firebird class manager current:
//   TOwned<TMetaDatabase> db(TIbFbDatabase::ClassRef()->Create(nullptr));
//   auto* fb = static_cast<TIbFbDatabase*>(db.get());
//   fb->GetHost()->...options...; fb->Connect();   // reads the default character set and collation
//   fb->IsFirebirdVersion21(); fb->GetArrayBounds("RDB$123", bounds); fb->GetDefaultCollationOf("UTF8", c);
//
// Names that reach the catalog reads are bound as parameters, never pasted into the SQL.
//
// Threads: the metadata model's. Secrets: the CREATE DATABASE text masks the password; the
// services settings carry the login's password, as the services interface needs it.

#include "IbFbObjects.h"
#include "IbFbTypeStorage.h"
#include "uIbFbConnectionOptions.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

#include <memory>

class TIbFbHost;
class TVGVersion;

// What the services interface is given to manage the users of a server.
struct TIbFbServiceSettings {
  // The host name, followed by "/" and the port when the port is not 3050.
  QString ServerName;
  bool WindowsAuth = false;
  QString LibraryName;
  TIbFbNetProtocol Protocol = npTCP;
  // Name and value pairs ("user_name", "password", "sql_role_name"): kept apart, so no value can
  // add a parameter of its own.
  QList<QPair<QString, QString>> Params;
  // The SQL role of a security service.
  QString SQLRole;
};

class TIbFbDatabase : public TMetaDatabase {
 public:
  struct TClassMethods : TMetaDatabase::TClassMethods {
    // The schema, roles, secondary files and database triggers.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    // A database has no owner and takes no comment.
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TIbFbDatabase, TMetaDatabase)
 public:
  // Names folded to upper case; the connection speaks dialect 3.
  explicit TIbFbDatabase(TVGObject* parent = nullptr);
  ~TIbFbDatabase() override;

  TIbFbTypeStorage* GetTypeStorage() const { return FTypeStorage.get(); }
  TIbFbHost* GetIbFbHost();
  TMetaObjectList* GetDBFiles() const { return FDBFiles.get(); }
  TMetaObjectList* GetDatabaseTriggers() const { return FDatabaseTriggers.get(); }
  TMetaObjectList* GetDDLTriggers() const { return FDDLTriggers.get(); }

  // Read after every connect.
  QString DefaultCharacterSet;
  QString DefaultCollation;

  // --- Connection facts (forwarded to the host)
  QString GetHostName();
  void SetHostName(const QString& value);
  QString GetDatabaseFile();
  void SetDatabaseFile(const QString& value);
  QString GetRoleName();
  void SetRoleName(const QString& value);
  QString GetClientLibName();
  void SetClientLibName(const QString& value);
  TIbFbNetProtocol GetProtocol();
  int GetPageSize();
  void SetPageSize(int value);
  // The character set of the connection: the default character set of a database to be created.
  QString GetDefaultCharset();
  // Stored in the host; from server 3.0 on a change is recorded (detail 102) for the alter script.
  void SetDefaultCharset(const QString& value);
  int GetConnectionDialect();
  int GetDatabaseDialect();
  TVGVersion* GetODSVersion();
  // 0, 1 or 2 for a connection dialect of 1, 2 or any other.
  int GetDialectIndex();
  // The object name is the database file too.
  void NameChanged() override;

  // --- Versions and features
  bool IsFirebirdServer();
  bool IsFirebirdVersion10();
  bool IsFirebirdVersion15();
  bool IsFirebirdVersion20();
  bool IsFirebirdVersion21();
  bool IsFirebirdVersion25();
  bool IsOds111();
  bool SupportsRecreate() { return IsFirebirdVersion10(); }
  bool SupportsForeignKeyIndexClause() { return IsFirebirdVersion15(); }
  bool SupportsDropGenerator() { return IsFirebirdVersion15(); }
  bool SupportsMultiActionTriggers() { return IsFirebirdVersion15(); }
  bool SupportsCommentStatement() { return IsFirebirdVersion20(); }
  bool SupportsSequences() { return IsFirebirdVersion20(); }
  bool SupportsExpressionIndexes() { return IsFirebirdVersion20(); }
  bool SupportsCreateOrAlterException() { return IsFirebirdVersion20(); }
  bool SupportsAlterExternalFunction() { return IsFirebirdVersion20(); }
  bool SupportsAlterColumnDefault() { return IsFirebirdVersion20(); }
  bool SupportsAlterComputedColumn() { return IsFirebirdVersion25(); }
  // Firebird 2.1 with a database of ODS 11.1 or later.
  bool SupportsRelationType();
  bool SupportsValidBlr() { return SupportsRelationType(); }
  bool SupportsParameterMechanism() { return SupportsRelationType(); }
  bool SupportsDatabaseTriggerList() { return SupportsRelationType(); }
  // The monitoring tables; the embedded engine has them from 2.5.
  bool SupportsMonitoring();
  // Firebird 1.5 and a dialect-3 database.
  bool SupportsBigInt();
  bool SupportsDDLTriggers() { return IsServerVersion(3, 0, 0, 0); }
  bool IsEmbeddedServer();
  bool IsRemoteServer() { return !IsEmbeddedServer(); }

  // --- Dialect
  // A-Z: a name starting with "_" is quoted.
  void GetIdentStartChars(TCharSet& chars) override;
  // The framework's set and "$".
  void GetIdentChars(TCharSet& chars) override;
  // Never in dialect 1 (database or connection), which has no quoted identifiers.
  bool NeedsQuoting(const QString& name) override;
  bool IsCaseSensitive() override;
  bool HasGroups() override { return true; }
  bool HasProcesses() override { return SupportsMonitoring(); }
  bool ClassHasOID(TVGObjectClass cls, bool exact) override;
  quint8 GetGrantModes() override { return 7; }
  // From 2.0: "COMMENT ON <keyword> <name>\r\n  IS '<comment>';"; before, nothing.
  void BuildCommentStatement(TMetaObject* object, QString& text) override;
  // The built-in types; BIGINT third with SupportsBigInt, BOOLEAN from 3.0.
  void GetDataTypeNames(TWideStrings* strings) override;
  // The same list for a data-type class: CSTRING last for the types of external-function
  // parameters.
  void GetDataTypeNamesFor(TWideStrings* strings, TVGObjectClass dataTypeClass);
  // The user-type classes a data type of the class may name: domains for columns, for procedure
  // parameters only from 2.1, none for other data types.
  void GetUserTypeClassesFor(TVGClassList& classes, TVGObjectClass dataTypeClass);

  // --- Privileges (RDB$USER_PRIVILEGES; the names are bound as parameters)
  // The grants on the object: one per grantee found in the grantee lists (a view's rows are read
  // under the table code, as Firebird keeps them); rows of unknown grantees or privileges are
  // left out.
  void FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) override;
  // The grants the grantee holds on the tables, views, procedures and roles of the database; rows
  // whose object is not loaded are left out.
  void FetchGranteeGrants(TMetaObject* grantee, TMetaObjectList* list) override;
  // The roles, the server's users, the views, and the procedures.
  void GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) override;
  void GetGrantableClasses(int kind, TVGClassList& classes) override;
  // The framework's lists, then the database triggers and, from 3.0, the DDL triggers.
  void CreateDatabaseLists() override;
  // "line <n>, column <m>" of a server error message; false (and nothing set) without it.
  static bool GetErrorToken(const QString& message, int& line, int& column);
  bool CanCreateViewFromSQL() override { return true; }
  int GetMaxIdentifierLength() { return 31; }
  QString GetDefaultIntegerType() { return QStringLiteral("INTEGER"); }
  // TRUE and FALSE from 3.0.
  void GetTrueLiteral(QString& text) override;
  void GetFalseLiteral(QString& text) override;

  // --- Scripts
  // "CREATE DATABASE '<host prefix><file>'\r\nUSER '<user>' PASSWORD '**********'\r\nPAGE_SIZE <n>
  // \r\nDEFAULT CHARACTER SET <charset>;": the password is never written.
  void GetDefinition(QString& text) override;
  void GetCreateScript(QString& text) override { text.clear(); }
  void GetDropScript(QString& text, bool) override { text.clear(); }
  // "ALTER DATABASE\r\n  SET DEFAULT CHARACTER SET <charset>".
  void GetAlterScript(QString& text) override;
  // A new database is created through the connection.
  void ApplyChanges() override;
  // The monitoring host goes, the engine drops the database, then the framework's drop.
  void Drop(bool cascade, bool& done) override;
  void GetInfoText(QString& text) override;

  // --- Catalog reads. Empty results when the database is not connected. A transaction is started
  // around the read when none is open, and committed after it (also when the read fails, whose
  // error passes on). Parameters are bound by name (":NAME").
  // The column of the first row; empty without a row.
  void ExecuteScalar(const QString& sql, const QString& column, QString& text,
                     const QList<QPair<QString, QString>>& params = {});
  // The current value of the sequence (its name as the server spells it); false, with the value
  // untouched, when the login may not read it (no USAGE on the sequence). Other failures raise.
  bool ReadSequenceValue(const QString& name, qint64& value);
  // One entry per row: the columns joined by the separator.
  void ExecuteRowList(QStringList& list, const QString& sql, const QString& separator,
                      const QStringList& columns, const QList<QPair<QString, QString>>& params = {});
  // One entry per row: "NAME", with the integer "ID" (0 when none) beside it.
  void ExecuteNameIdList(QStringList& names, QList<int>& ids, const QString& sql,
                         const QList<QPair<QString, QString>>& params = {});
  // One entry per row: the column, trimmed.
  void ExecuteNameList(QStringList& names, const QString& sql, const QString& column,
                       const QList<QPair<QString, QString>>& params = {});
  // DefaultCharacterSet and DefaultCollation from the catalog.
  void LoadDefaultCharacterSet();
  // The server's character sets (read once per connection), then one empty entry.
  void GetCharacterSetNames(QStringList& names);
  // The collations of the character set (DefaultCharacterSet for an empty one), then one empty
  // entry.
  void GetCollationNames(const QString& characterSet, QStringList& names);
  // Read once per character set and connection.
  void GetDefaultCollationOf(const QString& characterSet, QString& collation);
  // 0 for a character set or collation the catalog does not know.
  int GetCharacterSetId(const QString& name);
  int GetCollationId(const QString& characterSet, const QString& collation);
  // All BLOB sub-types (read once per connection), or only the two built-in ones; with their
  // numbers.
  void GetBlobSubTypes(QStringList& names, QList<int>& ids, bool all);
  // "[lower:upper,...]" of the field source's dimensions; empty for no dimension.
  void GetArrayBounds(const QString& fieldSource, QString& bounds);
  // "SET TERM ^ ;", a blank line, the text with "^", a blank line, "SET TERM ; ^".
  void WrapInSetTerm(const QString& text, QString& result);
  void GetScriptHeader(QString& text) { text.clear(); }
  // The second host, with this database's connection options, connected when the database is.
  THost* GetMonitoringHost();
  // The settings with which the services interface reaches the server.
  void SetupSecurityService(TIbFbServiceSettings& settings, bool securityService);

 protected:
  // The framework's step, then the default character set.
  void AfterConnect() override;
  // The framework's step, then the monitoring host disconnects.
  void BeforeDisconnect() override;
  void ConnectFailed() override {}

 private:
  void DisconnectMonitoringHost();
  // Runs the read on a query of the database with the transaction rule of the class comment.
  void ReadRows(const QString& sql, const QList<QPair<QString, QString>>& params,
                const std::function<void(TEngQuery*)>& row);

  std::unique_ptr<TIbFbTypeStorage> FTypeStorage;
  TOwned<TMetaObjectList> FDBFiles;
  TOwned<TMetaObjectList> FDatabaseTriggers;
  TOwned<TMetaObjectList> FDDLTriggers;
  TOwned<THost> FMonitoringHost;
  // Caches of the connection, emptied on disconnect.
  QStringList FCharacterSetNames;
  QStringList FBlobSubTypeNames;
  QList<int> FBlobSubTypeIds;
  bool FBlobSubTypesRead = false;
  QHash<QString, QString> FDefaultCollations;
};

class TIbFbServer : public TMetaServer {
 public:
  struct TClassMethods : TMetaServer::TClassMethods {
    // Databases and users.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TIbFbServer, TMetaServer)
 public:
  using TMetaServer::TMetaServer;
  bool HasGroups() override { return false; }
  bool HasVariables() override { return false; }
};

// The one schema of a Firebird database. From server 3.0 it holds packages and package bodies.
class TIbFbNameSpace : public TMetaNameSpace {
 public:
  struct TClassMethods : TMetaNameSpace::TClassMethods {
    // Domains, tables, views, procedures, generators, exceptions, external functions; packages
    // and package bodies from 3.0.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TIbFbNameSpace, TMetaNameSpace)
 public:
  explicit TIbFbNameSpace(TVGObject* parent = nullptr);
  ~TIbFbNameSpace() override;

  // The kinds the schema keeps besides tables.
  bool SupportsViews() override { return true; }
  bool SupportsProcedures() override { return true; }
  bool SupportsDomains() override { return true; }
  bool SupportsGenerators() override { return true; }
  bool SupportsUDFs() override { return true; }
  bool SupportsExceptions() override { return true; }
  bool CanCreate(int) override { return false; }

  TMetaObjectList* GetPackages() const { return FPackages.get(); }
  TMetaObjectList* GetPackageBodies() const { return FPackageBodies.get(); }
  // The inherited copy; the package lists follow the source's (emptied when it has none).
  void Assign(TObject* source) override;

 private:
  TOwned<TMetaObjectList> FPackages;
  TOwned<TMetaObjectList> FPackageBodies;
};
