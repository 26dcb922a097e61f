#pragma once
// The PostgreSQL database of the metadata model (TPgDatabase) and the module's answers to the
// kernel's SQL dialect services. Every PostgreSQL class asks it what the connected server can do
// (the version predicates below), how a name is written in SQL (PostgreSQL folds unquoted names to
// lower case, so a name with an upper-case letter, a reserved word or any other character is
// quoted), which data-type kind a type name has, and how OWNER, COMMENT and RENAME statements look.
// When PostgreSQL is the comparison source, its quoting decides how every source table and column
// name is written into the SELECT statements.
//
// The database reads its row from the database query of the catalog query manager: encoding,
// tablespace (or location before 8.0), the template flag, the connection limit and the last
// system OID, below which objects count as system objects. It scripts CREATE DATABASE for a new
// database, which it runs on a maintenance connection to template1, and ALTER DATABASE for the
// connection limit and the template flag.
//
// Names and values reaching SQL are quoted as identifiers or escaped as literals, never pasted.
//
// Threads: the metadata model's (one thread at a time). Secrets: none of its own.

#include "DBACoreEngine.h"
#include "PgSQLTextUtils.h"

class TPgHost;
class TPgInternalDataType;

// Change details of a database.
enum : int { pdConnectionLimit = 1002, pdIsTemplate = 1003 };

// The data-type editors that ask for type names.
enum class TPgTypeEditorKind {
  TableColumn,
  CompositeField,
  ForeignTableField,
  FunctionResult,
  Parameter,
  Cast,
  Aggregate,
  DomainBase,
  Other,
};

// The 62 data-type kinds of the module, by index (0 smallint ... 61 tsquery).
inline constexpr int PgDataTypeKindCount = 62;
inline constexpr int pkUnknown = 40;
inline constexpr int pkUserDefined = 41;
// The standard and the catalog name of a kind; the catalog name is empty where it equals the
// standard one, and both are empty for kinds 40 to 43. Empty outside the kinds.
QString PgDataTypeStandardName(int kind);
QString PgDataTypeInternalName(int kind);
// The kind of a type name without a server: user-defined (41) for a type of a schema other than
// pg_catalog; else the catalog names (any case, one leading "_" and every "[]" removed), then,
// when asked, the standard names; user-defined when none matches.
int PgDataTypeKindOfName(const QString& typeName, const QString& schemaName, bool tryStandardNames);

// An object the dialect names in a form of its own in DROP, COMMENT and OWNER statements: an
// operator or an aggregate with its argument types, a cast by its two types.
class IPgOwnSQLName {
 public:
  virtual ~IPgOwnSQLName() = default;
  virtual QString GetOwnSQLName(bool qualified) = 0;
};

class TPgDatabase : public TMetaDatabase {
 public:
  struct TClassMethods : TMetaDatabase::TClassMethods {
    // The schemas (other database-level kinds come with their classes).
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TPgDatabase, TMetaDatabase)

 public:
  explicit TPgDatabase(TVGObject* parent = nullptr);
  ~TPgDatabase() override;

  // --- Properties
  const QString& GetEncoding() const { return FEncoding; }
  void SetEncoding(const QString& value) { FEncoding = value; }
  const QString& GetLocation() const { return FLocation; }
  void SetLocation(const QString& value) { FLocation = value; }
  const QString& GetTableSpace() const { return FTableSpace; }
  void SetTableSpace(const QString& value) { FTableSpace = value; }
  const QString& GetTemplate() const { return FTemplate; }
  void SetTemplate(const QString& value) { FTemplate = value; }
  bool GetIsTemplate() const { return FIsTemplate; }
  // Records change detail 1003 when the value differs.
  void SetIsTemplate(bool value);
  int GetConnectionLimit() const { return FConnectionLimit; }
  // A value below -1 is stored as -1 (no limit); records change detail 1002 when it differs.
  void SetConnectionLimit(int value);
  bool GetAllowConnections() const { return FAllowConnections; }
  void SetAllowConnections(bool value) { FAllowConnections = value; }
  // Objects with an OID at or below it are system objects.
  qint64 GetLastSystemOID() const { return FLastSystemOID; }
  void SetLastSystemOID(qint64 value) { FLastSystemOID = value; }
  // The profile's "Use native type names" switch: types show their catalog names (int4).
  bool GetUseNativeTypeNames() const { return FUseNativeTypeNames; }
  void SetUseNativeTypeNames(bool value) { FUseNativeTypeNames = value; }
  // The host as the PostgreSQL host; null for any other host.
  TPgHost* GetPgHost();

  // --- Version predicates: the connected server is at least major.minor (false while no
  // version is known); the server is an EnterpriseDB variant.
  bool AtLeast(int major, int minor) { return IsServerVersion(major, minor, 0, 0); }
  bool IsEnterpriseDB();

  // --- Data types
  // The kind of a type name: user-defined (41) for a type of a schema other than pg_catalog;
  // else the catalog names (lower case, one leading "_" and every "[]" removed), then, when asked,
  // the standard names; kinds the server is too old for become bigint or user-defined.
  int GetDataTypeKind(const QString& typeName, const QString& schemaName, bool tryStandardNames);
  // The type names an editor of the kind offers, for the connected server.
  void GetDataTypeNamesFor(TPgTypeEditorKind editor, QStringList& names);
  // The names offered to table columns.
  void GetDataTypeNames(TWideStrings* strings) override;
  // The OIDs of the server's type names, loaded at every connect.
  const TPgInternalDataType& GetInternalDataTypes() const { return *FInternalDataTypes; }
  // The name of the type OID; a type made since the connect is found by reading the map anew
  // (once per call, and only while connected). Empty when the server does not know the OID either.
  QString TypeNameOfOID(qint64 oid);
  // The OID of the type name, with the same one reload; 0 when not known.
  qint64 TypeOIDOfName(const QString& name);
  // The extensions the server offers (pg_available_extensions).
  void GetAvailableExtensionNames(QStringList& names);
  // The extensions installed in the database (9.1 and later); null before the connect.
  TMetaObjectList* GetExtensions() const { return FExtensions.get(); }
  // The kernel's lists, then the extensions.
  void CreateDatabaseLists() override;

  // --- TMetaObject
  bool IsVisible() override { return true; }
  void GetInfoText(QString& text) override;
  void GetDefinition(QString& text) override;
  void GetCreateOwnerScript(QString& text) override { text.clear(); }
  void GetOwnerStatement(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetDropScript(QString& text, bool) override { text.clear(); }
  // A new database is created on a maintenance connection to the options' default database.
  void ApplyChanges() override;
  // The engine connection drops its own database from template1 (DropDatabase); done unless that
  // raises.
  void Drop(bool cascade, bool& done) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // Not connected: template0 and template1; connected: the kernel's answer.
  bool IsSystem() override;
  bool CanChangeOwner() override { return AtLeast(8, 0); }
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void Assign(TObject* source) override;

  // --- Dialect
  // "$user" replaced by the login, ",pg_catalog" appended; "public,pg_catalog" when not connected.
  void GetCurrentNameSpaceName(QString& name) override;
  // SET search_path with every schema of the list quoted as it needs.
  void SetCurrentNameSpaceName(const QString& name) override;
  void GetIdentStartChars(TCharSet& chars) override;
  void GetIdentChars(TCharSet& chars) override;
  // "-", "public" and the grantee "PUBLIC" need none; "[]" is looked past; otherwise the kernel's rules with
  // the lower-case identifier sets.
  bool NeedsQuoting(const QString& name) override;
  bool HasNameSpaces() override { return true; }
  bool HasLanguages() override { return true; }
  bool HasCasts() override { return true; }
  bool SupportsArrayTypes() { return AtLeast(8, 4); }
  bool ClassHasOID(TVGObjectClass cls, bool exact) override;
  bool SupportsCascadeDrop() override { return true; }
  bool IsCaseSensitive() override { return true; }
  bool SupportsSQLDump() override { return true; }
  quint8 GetGrantModes() override { return 0b0111; }
  // An index is named under its schema, not under its table; other objects as the framework
  // names them.
  void GetObjectSQLName(TMetaObject* object, bool qualified, QString& text) override;
  void BuildOwnerStatement(TMetaObject* object, QString& text) override;
  // A check takes a comment only on a table (7.3 and later): COMMENT ON CONSTRAINT names its table.
  bool AllowsComments(TMetaObject* object) override;
  void BuildCommentStatement(TMetaObject* object, QString& text) override;
  // The object's own drop statement with IF EXISTS after its keyword (every kind has that form).
  void BuildDropStatementAlt(TMetaObject* object, bool cascade, QString& text) override;
  void BuildRenameStatement(TMetaObject* object, QString& text) override;
  // The object has an OID other than 0, at or below the last system OID.
  bool IsSystemObject(TMetaObject* object) override;
  bool LowerCaseTypeNames() override { return true; }
  bool LowerCaseNewNames() override { return true; }
  bool CanCreateViewFromSQL() override { return true; }
  // The server side of the PL/pgSQL debugger is installed.
  bool SupportsDebugging() override;
  // The server's groups (where it has them) and its users or roles.
  void GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) override;
  // The database, tablespaces (8.0), schemas (7.3), tables, views, sequences, and functions and
  // languages (7.3).
  void GetGrantableClasses(int kind, TVGClassList& classes) override;
  // The object's access-control list exploded into grants, one per grantee (PUBLIC included);
  // before 9.0 nothing is read. A grantee or privilege the model does not know fails the load
  // naming the object.
  void FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) override;
  // The grants one role (or PUBLIC) holds on the objects of this database that the model has
  // loaded, columns included; read from every access-control list in one query (9.0 and later).
  // Objects the model has not loaded, and built-in objects, are left out.
  void FetchGranteeGrants(TMetaObject* grantee, TMetaObjectList* list) override;
  // The grantee that PUBLIC stands for in loaded grants.
  TMetaObject* GetPublicGrantee();
  // The server's tablespaces for the tablespace class while connected; else the kernel's search.
  TVGObjectList* FindChildListByItemClass(TVGObjectClass itemClass, bool searchUnions) override;
  // The token an error message points at (ExtractPgErrorToken); the server gives no usable line,
  // column or position here, so they are -1.
  void GetErrorToken(const QString& message, QString& token, int& line, int& column, int& position);
  void GetDefaultIntegerType(QString& text) { text = QStringLiteral("integer"); }
  void GetTrueLiteral(QString& text) override { text = QStringLiteral("TRUE"); }
  // The text as a complete string literal: in single quotes with inner quotes doubled, or, when it
  // holds a backslash, as an escape-string constant (E'...' from 8.1) with backslashes doubled, so
  // the server reads the text back exactly whatever its standard_conforming_strings.
  QString QuotePgLiteral(const QString& text);
  void GetFalseLiteral(QString& text) override { text = QStringLiteral("FALSE"); }

  // The loaded object that a system catalog's row of the OID stands for: the classes that catalog
  // holds are searched in turn through the object tree, then any object of the OID; null when
  // none is loaded.
  TMetaObject* FindObjectByCatalog(const QString& catalog, qint64 oid);

 private:
  QString FEncoding;
  QString FLocation;
  QString FTableSpace;
  QString FTemplate;
  bool FIsTemplate = false;
  int FConnectionLimit = -1;
  bool FAllowConnections = true;
  qint64 FLastSystemOID = 0;
  bool FUseNativeTypeNames = false;
  std::unique_ptr<TPgInternalDataType> FInternalDataTypes;
  TOwned<TMetaObject> FPublicGrantee;
  TOwned<TMetaObjectList> FExtensions;

 protected:
  // The kernel's steps, then the type names' OIDs.
  void AfterConnect() override;
};

// The object as a PostgreSQL database: true and the database when it is one; false and null
// otherwise.
bool AsPgDatabase(TObject* object, TPgDatabase*& database);
// The database whose dialect writes an object's statements: its own, else (for a server-level
// object such as a role or a server setting) the server's; null when there is none.
TPgDatabase* DialectOf(TMetaObject* object);

// How the dialect of the object's database writes names and values into its statements; without
// a PostgreSQL database names are always quoted and values doubled-quote literals.
QString PgIdentifierOf(TMetaObject* object, const QString& name);
// A qualified name (schema.name, either part possibly quoted already) part by part.
QString PgQualifiedNameOf(TMetaObject* object, const QString& name);
QString PgLiteralOf(TMetaObject* object, const QString& text);
// The database's statement terminator (";" without one).
QString PgTerminatorOf(TMetaObject* object);
// A function or type name as a statement names it: the name alone, quoted, when the flag is set
// and its schema part is pg_catalog (unquoted, any case), else the whole qualified name quoted part
// by part. The schema part ends at the first separator outside quotes before any "(".
QString QuotePgQualifiedName(TMetaObject* object, const QString& name, bool leaveOutPgCatalog);

// A comma-separated list of names (a search path) split into the names, each unquoted when it is
// a quoted identifier; commas inside quotes stay in their name.
QStringList SplitPgNameList(const QString& text);
