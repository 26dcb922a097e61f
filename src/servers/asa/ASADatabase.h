#pragma once
// The root of a SQL Anywhere database in the metadata model (TASADatabase) and the host that runs
// its SQL (TASAHost). The database reads its properties from the catalog's database row (character
// set, collations, accent and case sensitivity, padding, checksum, encryption, files, page size),
// answers the SQL Anywhere dialect pieces (statements ended by a GO line, names in double quotes,
// row limits) and writes the CREATE DATABASE script. The host checks the server version at connect
// (SQL Anywhere 10 and later), keeps the server's event types and lists the server's databases.
//
// The CREATE DATABASE script takes the paths and names as string literals (backslashes and quotes
// doubled) and the DBA password and the encryption key as string literals too; the script shown
// (GetDefinition) carries both masked, the one run (GetCreateScript with the password) the real
// ones, and the SQL monitor masks the PASSWORD and KEY clauses of every statement it traces. A
// strong encryption without a key is never scripted for running: it raises instead.
//
// Threads: the metadata model's (one thread at a time). Secrets: the DBA password and the
// encryption key of a new database, in memory only.

#include "ADOConnection.h"
#include "MetaDatabase.h"

#include <QStringList>

// The value lists of a SQL Anywhere database's properties, in their order (their indexes are the
// property values). Display-text and label lookups compare without regard to case.
namespace ASADatabaseValues {
// RESPECT, IGNORE, FRENCH (accent sensitivity 0, 1, 2) and their display texts On, Off, French.
const QStringList& AccentWords();
const QStringList& AccentCaptions();
// Selected tables, Whole Database.
const QStringList& EncryptionScopeCaptions();
// Off, Simple, Strong.
const QStringList& EncryptionTypeCaptions();
// AES, AES-FIPS.
const QStringList& EncryptionAlgorithms();
// 2048 ... 32768.
const QStringList& PageSizes();
// PAGES, BYTES, KB, MB, GB and their display texts Pages, Bytes, Kb, Mb, Gb.
const QStringList& SizeUnits();
const QStringList& SizeUnitCaptions();
// The index of a size unit's display text; 1 (bytes) when it is none of them.
int SizeUnitIndexOfCaption(const QString& caption);
// The collations (label, description), 29 of them, and the two of NCHAR columns.
const QList<QPair<QString, QString>>& Collations();
const QList<QPair<QString, QString>>& NCharCollations();
// Label to description and back; when several entries match the last one wins; empty when none.
QString CollationDescription(const QList<QPair<QString, QString>>& list, const QString& label);
QString CollationLabel(const QList<QPair<QString, QString>>& list, const QString& description);
}  // namespace ASADatabaseValues

class TASADatabase : public TMetaDatabase {
 public:
  struct TClassMethods : TMetaDatabase::TClassMethods {
    // A SQL Anywhere database takes no comment.
    bool ClassSupportsComments() const override { return false; }
    // The framework's classes, then the schemas, dbspaces, domains, public options and messages.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TASADatabase, TMetaDatabase)
 public:
  using TMetaDatabase::TMetaDatabase;
  ~TASADatabase() override;

  // The framework's lists, then the domains, public options, user messages and publications (as it
  // connects).
  void CreateDatabaseLists() override;
  TMetaObjectList* GetDomains() const { return FDomains.get(); }
  TMetaObjectList* GetOptions() const { return FOptions.get(); }
  TMetaObjectList* GetMessages() const { return FMessages.get(); }
  // The replication publications (read-only), refreshed on demand.
  TMetaObjectList* GetPublications() const { return FPublications.get(); }
  // The events and login mappings (as it connects), the remote servers and proxy tables (with the
  // child lists).
  TMetaObjectList* GetEvents() const { return FEvents.get(); }
  TMetaObjectList* GetLoginMappings() const { return FLoginMappings.get(); }
  TMetaObjectList* GetRemoteServers() const { return FRemoteServers.get(); }
  TMetaObjectList* GetRemoteTables() const { return FRemoteTables.get(); }
  void CreateChildLists() override;

  // The properties of the catalog's database row (see the implementation for each column).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The inherited lines, then "Encoding: " with the character set and "Collation: " with the
  // collation, each only when not empty.
  void GetInfoText(QString& text) override;
  // The CREATE DATABASE script with the DBA password masked.
  void GetDefinition(QString& text) override;
  // The CREATE DATABASE script; with the password and key for running it, masked otherwise.
  // Strong encryption without a key raises EDatabaseError when the secrets are asked for.
  QString GetCreateScript(bool withPassword);

  // Dialect pieces.
  void GetStatementTerminator(QString& text) override { text = QStringLiteral("\r\nGO"); }
  void GetDataTypeNames(TWideStrings* strings) override;
  bool SupportsRowLimit() override { return true; }
  bool HasNameSpaces() override { return true; }
  bool HasUsers() override { return true; }
  bool HasTableSpaces() override { return true; }
  bool HasAvailablePermissions() override { return true; }
  bool CanCreateViewFromSQL() override { return true; }
  // Revoke, grant and grant with grant option.
  quint8 GetGrantModes() override { return 0b0111; }
  // The base lists, then the users.
  void GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) override;
  // Objects carry catalog identifiers, but for dbspaces, domains, foreign keys and their parts,
  // index parts, schedules, parameters, authorities, variables, messages, remote servers and
  // remote logins (and classes derived from them).
  bool ClassHasOID(TVGObjectClass cls, bool exact) override;
  // The error position SQL Anywhere reports: always the first character.
  static int GetErrorPosition() { return 1; }
  // The base classes, then tables, views, materialized views, procedures and functions.
  void GetGrantableClasses(int kind, TVGClassList& classes) override;
  // Domains: the user-defined types, found by name in the database's domain list.
  void GetUserTypeClasses(TVGClassList& classes) override;
  // "ALTER <keyword> <name>\r\n  ALTER OWNER TO <new owner>" for an object that can change its
  // owner (tables from version 16); empty otherwise.
  void BuildOwnerStatement(TMetaObject* object, QString& text) override;
  // The grants on a table, view or materialized view (a grant per grantee with the privileges
  // read "Y", and those read "G" with grant option) or on a routine (Execute); rows whose grantee
  // is no user of the database are skipped. Errors of the query reach the caller.
  void FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) override;
  // The grants a user holds: one row per table and routine of the database, each applied to the
  // object of its OID among the loaded objects (a row without one is skipped).
  void FetchGranteeGrants(TMetaObject* object, TMetaObjectList* list) override;

  // The database properties; the setters are for the property frame and new databases.
  QString DefaultTableSpace;
  QString CharacterSet;
  QString Collation;
  QString NCharCollation;
  int AccentSensitivity = 1;  // 0 respect, 1 ignore, 2 French
  bool BlankPadding = false;
  bool CaseSensitive = false;
  bool CheckSum = false;
  int EncryptionScope = 0;      // 0 tables, 1 database
  int EncryptionType = 0;       // 0 none, 1 simple, 2 strong
  int EncryptionAlgorithm = 0;  // 0 AES, 1 AES-FIPS
  QString DatabaseFile;
  QString TransactionLog;
  QString LogMirror;
  int PageSize = 0;  // index into PageSizes
  int DatabaseSize = 0;
  int SizeUnit = 0;  // index into SizeUnits
  bool ASECompatible = false;
  QString DBAUser;
  QString DBAPassword;
  // A new database's strong-encryption key (written as KEY, masked like the password) and the
  // encoding of its UCA character collation (ENCODING); neither is read from the catalog.
  QString EncryptionKey;
  QString Encoding;

 private:
  TOwned<TMetaObjectList> FDomains;
  TOwned<TMetaObjectList> FOptions;
  TOwned<TMetaObjectList> FMessages;
  TOwned<TMetaObjectList> FPublications;
  TOwned<TMetaObjectList> FEvents;
  TOwned<TMetaObjectList> FLoginMappings;
  TOwned<TMetaObjectList> FRemoteServers;
  TOwned<TMetaObjectList> FRemoteTables;
};

class TASAHost : public TADOHost {
  VG_OBJECT(TASAHost, TADOHost)
 public:
  using TADOHost::TADOHost;

  bool SupportsDDLTransactions() override { return false; }
  // 16.0.0.0.
  int GetLatestKnownVersion() override { return 16000000; }
  // "SQL Anywhere 10", "11", "12" and "16".
  void GetSupportedVersions(QStringList& versions) override;
  // The packed versions of GetSupportedVersions, in the same order.
  static QList<int> SupportedVersionNumbers();
  // The aliases of the server's databases (dbo.sa_db_info()). An error while reading them raises
  // EDatabaseError saying how many were read; the list then holds those.
  void GetDatabaseNames(QStringList& strings, bool onlyConnectable) override;
  // The server's event types, "name=description" pairs, read at every connect.
  const QStringList& GetEventTypes() const { return FEventTypes; }

 protected:
  // The inherited connect; a server before SQL Anywhere 10 is disconnected again and raises
  // "Version <version> not supported yet."; then the event types are read.
  void DoConnect() override;

 private:
  void LoadEventTypes();

  QStringList FEventTypes;
};
