#pragma once
// The top of the MaxDB object tree: the server node, the database (the object a profile opens and
// the comparison's source side refreshes), the schemas, and the property set of every MaxDB object
// with its creation and alteration dates. The database answers the MaxDB dialect to every
// generated statement: statements end with a line "//", names are quoted with the double quote
// where MaxDB would fold or refuse them (lower-case letters, blanks, quotes, reserved words), string
// literals double their quotes, TRUE and FALSE are the boolean literals, and new object names are
// upper-cased.
//
// Version rules: from 7.6 schemas are separate from users (the catalog names them in SCHEMANAME
// instead of OWNER), schemas can be renamed and hold functions and system triggers; from 7.7 the
// types BLOB and CLOB exist. The version is the one the connection's probe stored.
//
// Threads: the metadata model's (one thread at a time).

#include "MetaDatabase.h"
#include "MetaRoutines.h"
#include "MetaServer.h"
#include "SQLMetadataLoader.h"

#include <QDateTime>

// A name as a catalog row gives it, without the blanks that pad it: the MaxDB ODBC driver delivers
// the CHAR(32) name columns of the catalog blank-padded to their length.
QString MaxCatalogName(const QString& text);
// The catalog row's name column (the framework's "Name"), unpadded.
QString MaxRowName(TEngQuery* query);
// The text as a decimal integer (blanks around it allowed); the fallback when it is none.
int MaxNumber(const QString& text, int fallback = 0);
// The date and time columns of a catalog row as one date-time; invalid when the row lacks either
// column or the date does not read (an empty or unreadable time is midnight).
QDateTime MaxRowDateTime(TEngQuery* query, const QString& dateColumn, const QString& timeColumn);

// The catalog load of the MaxDB module: a row finds its schema, table or index by the unpadded
// name, as the objects store it.
class TMaxSQLMetadataLoader : public TSQLMetadataLoader {
  VG_OBJECT(TMaxSQLMetadataLoader, TSQLMetadataLoader)
 public:
  using TSQLMetadataLoader::TSQLMetadataLoader;
  TMetaObject* FindObject(TQueryInfo* info, TEngQuery* query, TMetaObjectList* list) override;
};

// The privilege kind of a MaxDB privilege word (SELECT, INSERT, UPDATE, DELETE, ALTER, INDEX,
// REFERENCES, any letter case); -1 for any other word.
int MaxPrivilegeKind(const QString& word);
// The set of the privilege kinds.
TMetaObject::TPrivilegeSet MaxPrivileges(std::initializer_list<int> kinds);
// The privilege kinds a MaxDB grant names.
enum : int {
  mpkCreate = 0,
  mpkSelect = 1,
  mpkInsert = 2,
  mpkUpdate = 3,
  mpkDelete = 4,
  mpkDrop = 5,
  mpkIndex = 11,
  mpkAlter = 12,
  mpkReferences = 20
};

// The packed version numbers the module's version tests compare with.
constexpr int kMaxDB75 = 7050000;
constexpr int kMaxDB76 = 7060000;
constexpr int kMaxDB7634 = 7063400;
constexpr int kMaxDB77 = 7070000;

class TMaxDatabase : public TMetaDatabase {
 public:
  struct TClassMethods : TMetaDatabase::TClassMethods {
    // The database itself carries no comment.
    bool ClassSupportsComments() const override { return false; }
    // The framework's classes, then the schemas, users, groups, roles and (7.6 on) public
    // functions.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMaxDatabase, TMetaDatabase)
 public:
  explicit TMaxDatabase(TVGObject* parent = nullptr);
  ~TMaxDatabase() override;

  // The roles; the public functions (null before 7.6).
  TMetaObjectList* GetRoles() const { return FRoles.get(); }
  TMetaObjectList* GetPublicFunctions() const { return FPublicFunctions.get(); }
  // The framework's lists, the roles, the public functions from 7.6; every child list shows its
  // scope.
  void CreateDatabaseLists() override;

  // The host's packed server version; 0 before the first connect.
  int GetPackedServerVersion();
  // The packed server version is at least the given one.
  bool IsAtLeast(int packedVersion);

  // The base text, then a line "Driver: " with the connection options' driver name.
  void GetInfoText(QString& text) override;
  bool CanCreate(int) override { return false; }
  bool UpperCaseNewNames() override { return true; }
  bool HasNameSpaces() override { return true; }
  // Schemas are separate from users from 7.6 on.
  bool HasSeparateSchemas() override;
  bool SupportsUsers() override { return true; }
  bool HasUsers() override { return true; }
  bool HasGroups() override { return true; }
  // A quoted name keeps its case: "abc" and ABC name two objects.
  bool IsCaseSensitive() override { return true; }
  // CR LF followed by "//".
  void GetStatementTerminator(QString& text) override { text = QStringLiteral("\r\n//"); }
  void GetTrueLiteral(QString& text) override { text = QStringLiteral("TRUE"); }
  void GetFalseLiteral(QString& text) override { text = QStringLiteral("FALSE"); }
  // Revoke, grant and grant with grant option.
  quint8 GetGrantModes() override { return 0b0111; }
  // The base's lists, then the roles, the groups and the users.
  void GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) override;
  // The grantee's object privileges (a grant per object, grantable ones as grant options), then
  // from 7.6 its schema privileges; rows of objects or schemas the lists do not know are skipped.
  void FetchGranteeGrants(TMetaObject* grantee, TMetaObjectList* list) override;
  // The grantees of the object from the catalog, a grant per grantee, grantable privileges as grant
  // options; rows of grantees the lists do not know, and privilege words outside MaxDB's seven,
  // are skipped.
  void FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) override;
  // The type choices of the column editors: CHAR ... SERIAL, then BLOB and CLOB from 7.7.
  void GetDataTypeNames(TWideStrings* strings) override;
  // "RENAME <kind> <qualified name as loaded>\r\n  TO <new name>\r\n//"; empty when the object
  // cannot be renamed.
  void BuildRenameStatement(TMetaObject* object, QString& text) override;

  // The character position a MaxDB error message points at ("... POS(17) ..."), else the given
  // position; a number that does not convert gives -1.
  static int ErrorPosition(const QString& message, int position);

 private:
  TOwned<TMetaObjectList> FRoles;
  TOwned<TMetaObjectList> FPublicFunctions;
};

class TMaxServer : public TMetaServer {
  VG_OBJECT(TMaxServer, TMetaServer)
 public:
  using TMetaServer::TMetaServer;
  // Users and groups live in the database; a MaxDB server has no variable list.
  bool HasUsers() override { return false; }
  bool HasVariables() override { return false; }
  bool CanCreate(int) override { return false; }
};

// A MaxDB schema (before 7.6: the name space of a user).
class TMaxNameSpace : public TMetaNameSpace {
 public:
  struct TClassMethods : TMetaNameSpace::TClassMethods {
    // Tables, views, procedures, functions (7.6 on), domains, synonyms, sequences (as
    // generators), system triggers (7.6 on).
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TMaxNameSpace, TMetaNameSpace)
 public:
  explicit TMaxNameSpace(TVGObject* parent = nullptr);

  // The base's lists; every child list shows its scope.
  void CreateChildLists() override;
  // Where schemas are separate (7.6 on): the users' schema privileges, a grant per user; nothing
  // before.
  void LoadObjectGrants(TMetaObjectList* list) override;
  // CREATEIN, DROPIN and ALTERIN where schemas are separate and the schema is no user's own;
  // none otherwise.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  // Nothing for a GRANT, the base's keyword otherwise.
  void GetTypeKeyword(int purpose, QString& text) override;
  bool SupportsProcedures() override { return true; }
  bool SupportsFunctions() override;
  bool SupportsDomains() override { return true; }
  bool SupportsGenerators() override { return true; }
  bool SupportsSynonyms() override { return true; }
  bool SupportsSystemTriggers() override;

  // A new schema; an existing one only where schemas are separate (7.6 on) and no user has its
  // name.
  bool CanRename() override;
  // One of DBADMIN, DBM, DBSERVICE, DOMAIN, OMS, SYSINFO, DBA, SYS, SYSDBANA (exact case).
  bool IsSystem() override;
  bool SupportsViews() override { return true; }
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
};

// The property set of every MaxDB object: the creation date and, for tables and columns, the
// alteration date, read from the catalog's separate date and time columns.
class TMaxObjectProperties : public TMetaObjectProperties {
  VG_OBJECT(TMaxObjectProperties, TMetaObjectProperties)
 public:
  using TMetaObjectProperties::TMetaObjectProperties;
  // The base reading; the creation date from CREATEDATE and CREATETIME, the alteration date from
  // ALTERDATE and ALTERTIME for tables and columns, each where the row has the columns. A part
  // that does not read as a date or time leaves the value invalid ("N/A").
  void LoadFromQuery(TEngQuery* query, int flags) override;
  const QDateTime& GetCreateDate() const { return FCreateDate; }
  const QDateTime& GetAlterDate() const { return FAlterDate; }
  // The date-time in the locale's short form, or "N/A".
  QString GetCreateDateAsString() const;
  QString GetAlterDateAsString() const;

 private:
  QDateTime FCreateDate;
  QDateTime FAlterDate;
};
