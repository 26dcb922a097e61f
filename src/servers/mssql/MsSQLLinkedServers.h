#pragma once
// MS SQL linked servers: other data sources a server (2005 and later, not Azure SQL Database)
// reaches through an OLE DB provider. The server object keeps two lists of them: the linked servers
// (TMsRemoteServers of TMsLinkedServer) and the OLE DB providers installed on the server
// (TMsOleDbProviders of TMsOleDbProvider). Under each linked server stand its login mappings
// (TMsLoginMapping) and the catalog of the remote side, read-only: remote databases
// (TMsRemoteDatabase), their tables and views (TMsRemoteTable, TMsRemoteView) and the columns of
// the tables (TMsRemoteField). Remote tables and views can be browsed as data by their four-part
// name, [SRV].[Sales].[dbo].[Orders].
//
//   TMsLinkedServer* server = ...;            // new, under a 2008 server
//   server->SetProviderName("SQLNCLI");
//   server->SetDataSource("db2.example");
//   server->SetSecurityBehavior(TMsLinkedServer::sbOwnContext);
//   server->GetCreateScript(text);
//   // EXEC master.dbo.sp_addlinkedserver\r\n  @server = N'SRV',\r\n  @provider = N'SQLNCLI',
//   // \r\n  @datasrc = N'db2.example'\r\nGO\r\n\r\nEXEC master.dbo.sp_addlinkedsrvlogin ...
//
// Quoting: every procedure argument is a Unicode literal with "'" doubled; names in four-part names
// are bracketed with "]" doubled.
//
// Secrets: remote passwords are never read from the server; a loaded linked server or mapping that
// uses one holds the placeholder "************" until the user types the password again. Every
// script that is shown or saved writes N'******' in place of a password; only the statements sent
// while the object is saved carry it, and the SQL monitor and error messages see it masked. A save
// that would send the placeholder as a password is refused, and typed passwords are forgotten after
// a successful save.
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "MetaDisplayProperties.h"
#include "MetaObjectReference.h"
#include "uSQLStatements.h"

#include <memory>

class TMsLinkedServer;

// Change details of linked servers and mappings.
enum : int {
  mdMsLinkedServerOption = 130,
  mdMsLinkedServerBehavior = 131,
  mdMsLinkedServerRemoteLogin = 132,
  mdMsLinkedServerRemotePassword = 133,
};

// The text a password read from the server is replaced with.
inline const QString sMsRemotePasswordPlaceholder = QStringLiteral("************");

// How the kinds are named and drawn.
VG_META_DISPLAY(TMsLinkedServerDisplayProperties, TMetaRemoteServerDisplayProperties);
VG_META_DISPLAY(TMsLinkedServersDisplayProperties, TMetaRemoteServersDisplayProperties);
VG_META_DISPLAY(TMsLoginMappingDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMsLoginMappingsDisplayProperties, TMetaObjectListDisplayProperties);
VG_META_DISPLAY(TMsRemoteDatabaseDisplayProperties, TMetaDatabaseDisplayProperties);
VG_META_DISPLAY(TMsRemoteDatabasesDisplayProperties, TMetaDatabasesDisplayProperties);
VG_META_DISPLAY(TMsOleDbProviderDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TMsOleDbProvidersDisplayProperties, TMetaObjectListDisplayProperties);

// One parameter of a system procedure call: "@name = N'value'".
struct TMsProcedureParameter {
  QString Name;
  QString Value;
  // Written also when the value is empty.
  bool Always = false;
  // The value is a password: masked unless the owner is saved.
  bool Secret = false;
};

// ---------------------------------------------------------------------------------------------------
// OLE DB providers

class TMsOleDbProvider : public TSimpleMetaObject {
 public:
  struct TClassMethods : TSimpleMetaObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMsOleDbProvider, TSimpleMetaObject)
 public:
  using TSimpleMetaObject::TSimpleMetaObject;
  const QString& GetDescription() const { return FDescription; }
  void SetDescription(const QString& value) { FDescription = value; }
  // "name (description)"; the plain name without a description.
  QString GetFullName(int mode, bool includeParents) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  QString FDescription;
};

class TMsOleDbProviders : public TSimpleMetaObjectList {
 public:
  struct TClassMethods : TSimpleMetaObjectList::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("OLE DB Providers"); }
    QString GetLocalizedTypeName() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMsOleDbProviders, TSimpleMetaObjectList)
 public:
  using TSimpleMetaObjectList::TSimpleMetaObjectList;
  // Without options 1 and 4.
  int GetOptions() override { return TSimpleMetaObjectList::GetOptions() & ~(1 | 4); }
};

// ---------------------------------------------------------------------------------------------------
// Linked servers and login mappings

class TMsLinkedServer : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMsLinkedServer, TMetaObject)
 public:
  // The database through which the server is reached (the objects hang below the server, above any
  // database), and that server.
  TMetaDatabase* GetDatabase() override;
  TMetaObject* GetServer() override;
  // The name as it is (no schema or database qualifies it).
  QString GetDisplayName(int mode) override { return TVGObject::GetDisplayName(mode); }
  // How logins without a mapping of their own connect.
  enum TSecurityBehavior : quint8 {
    sbNotMade = 0,
    sbNoSecurityContext = 1,
    sbOwnContext = 2,
    sbRemoteLogin = 3,
  };

  explicit TMsLinkedServer(TVGObject* parent = nullptr);
  ~TMsLinkedServer() override;

  const QString& GetDataSource() const { return FDataSource; }
  void SetDataSource(const QString& value);
  const QString& GetProviderString() const { return FProviderString; }
  void SetProviderString(const QString& value);
  const QString& GetLocation() const { return FLocation; }
  void SetLocation(const QString& value);
  const QString& GetCatalog() const { return FCatalog; }
  void SetCatalog(const QString& value);
  const QString& GetProductName() const { return FProductName; }
  void SetProductName(const QString& value);
  quint8 GetSecurityBehavior() const { return FSecurityBehavior; }
  // A value above 3 is refused.
  void SetSecurityBehavior(quint8 value);
  const QString& GetRemoteLogin() const { return FRemoteLogin; }
  void SetRemoteLogin(const QString& value);
  // The password as typed, or the placeholder after a load.
  const QString& GetRemotePassword() const { return FRemotePassword; }
  void SetRemotePassword(const QString& value);

  // The provider of the server's OLE DB provider list of that name; null when the linked server has
  // no database, the database no server, or the server no such provider.
  TMsOleDbProvider* GetProvider();
  QString GetProviderName();
  void SetProvider(TMsOleDbProvider* provider);
  void SetProviderName(const QString& name);

  TMetaObjectList* GetLoginMappings() const { return FLoginMappings.get(); }
  TMetaObjectList* GetRemoteDatabases() const { return FRemoteDatabases.get(); }

  bool IsServerLevel() override { return true; }
  bool CanRename() override { return IsNew(); }
  bool SupportsDependencies() override { return false; }
  bool UseTransaction() override { return false; }
  void CreateChildLists() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // sp_addlinkedserver, then the statement for logins without a mapping of their own.
  void GetDefinition(QString& text) override;
  // The framework's create script, then each login mapping's.
  void GetCreateScript(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetDropIfExistsScript(QString& text, bool cascade) override;
  // The statement for logins without a mapping when that changed. The provider, product, data
  // source, location, provider string and catalog cannot change in place: a comment says so.
  void GetAlterScript(QString& text) override;
  // The statements run one by one with the passwords masked; typed passwords are forgotten after.
  // Refuses a change that cannot be made in place.
  void ApplyChanges() override;

  // The object or its linked server is being saved: passwords are written as they are.
  static bool IsSavingWithin(TMetaObject* object);
  // "@name = N'value'" joined with ",\r\n  ", empty values left out unless the parameter says.
  static QString ParameterList(TMetaObject* owner, const QList<TMsProcedureParameter>& parameters);
  // N'password' while saving (raises for the placeholder: the real password is unknown), else
  // N'******'.
  static QString PasswordLiteral(TMetaObject* owner, const QString& password);

 private:
  QString FDataSource;
  QString FProviderString;
  QString FLocation;
  QString FCatalog;
  QString FProductName;
  quint8 FSecurityBehavior = sbNotMade;
  QString FRemoteLogin;
  QString FRemotePassword;
  std::unique_ptr<TMetaObjectReference> FProvider;
  // sp_addlinkedsrvlogin (or sp_droplinkedsrvlogin) for logins without a mapping of their own.
  QString DefaultMappingStatement();
  TOwned<TMetaObjectList> FLoginMappings;
  TOwned<TMetaObjectList> FRemoteDatabases;
};

class TMsRemoteServers : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Linked Servers"); }
    QString GetLocalizedTypeName() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMsRemoteServers, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

// A local login's way to the linked server; the name is the local login.
class TMsLoginMapping : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMsLoginMapping, TMetaObject)
 public:
  // The database through which the server is reached (the objects hang below the server, above any
  // database), and that server.
  TMetaDatabase* GetDatabase() override;
  TMetaObject* GetServer() override;
  // The name as it is (no schema or database qualifies it).
  QString GetDisplayName(int mode) override { return TVGObject::GetDisplayName(mode); }
  using TMetaObject::TMetaObject;

  bool GetUsesOwnCredentials() const { return FUsesOwnCredentials; }
  void SetUsesOwnCredentials(bool value);
  const QString& GetRemoteLogin() const { return FRemoteLogin; }
  void SetRemoteLogin(const QString& value);
  const QString& GetRemotePassword() const { return FRemotePassword; }
  void SetRemotePassword(const QString& value);
  TMsLinkedServer* GetLinkedServer();

  bool IsServerLevel() override { return true; }
  bool CanRename() override { return IsNew(); }
  bool SupportsDependencies() override { return false; }
  bool UseTransaction() override { return false; }
  bool HasNameChoices() override { return true; }
  // The inherited choices and the server's logins.
  void GetNameChoices(TWideStrings* strings) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  // sp_addlinkedsrvlogin replaces the mapping of the login: the definition again.
  void GetAlterScript(QString& text) override { GetDefinition(text); }
  void GetDropScript(QString& text, bool cascade) override;
  void ApplyChanges() override;

 private:
  bool FUsesOwnCredentials = false;
  QString FRemoteLogin;
  QString FRemotePassword;
};

class TMsLoginMappings : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Login Mappings"); }
    QString GetLocalizedTypeName() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMsLoginMappings, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

// ---------------------------------------------------------------------------------------------------
// The remote catalog (read-only)

class TMsRemoteDatabase : public TSimpleMetaObject {
 public:
  struct TClassMethods : TSimpleMetaObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMsRemoteDatabase, TSimpleMetaObject)
 public:
  // The database through which the server is reached (the objects hang below the server, above any
  // database), and that server.
  TMetaDatabase* GetDatabase() override;
  TMetaObject* GetServer() override;
  explicit TMsRemoteDatabase(TVGObject* parent = nullptr);
  ~TMsRemoteDatabase() override;
  // The provider lists no catalogs (or failed to): the tables are reached without a catalog.
  bool IsDefaultCatalog() const { return FDefaultCatalog; }
  void SetDefaultCatalog(bool value) { FDefaultCatalog = value; }
  TMsLinkedServer* GetLinkedServer();
  TMetaObjectList* GetRemoteTables() const { return FTables.get(); }
  TMetaObjectList* GetRemoteViews() const { return FViews.get(); }
  // Qualified (mode 1): "[SRV]." for the default catalog, "[SRV].[db]" otherwise.
  QString GetDisplayName(int mode) override;
  bool CanEdit() override { return true; }
  void CreateChildLists() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  bool FDefaultCatalog = false;
  TOwned<TMetaObjectList> FTables;
  TOwned<TMetaObjectList> FViews;
};

class TMsRemoteDatabases : public TSimpleMetaObjectList {
 public:
  struct TClassMethods : TSimpleMetaObjectList::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Remote Databases"); }
    QString GetLocalizedTypeName() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMsRemoteDatabases, TSimpleMetaObjectList)
 public:
  using TSimpleMetaObjectList::TSimpleMetaObjectList;
  int GetOptions() override { return TSimpleMetaObjectList::GetOptions() & ~4; }
};

// A remote table or view, named "schema.name" (or "name" without a schema) as the provider lists it.
class TMsRemoteObject : public TSimpleMetaObject, public IDataContainer {
  VG_OBJECT(TMsRemoteObject, TSimpleMetaObject)
 public:
  // The database through which the server is reached (the objects hang below the server, above any
  // database), and that server.
  TMetaDatabase* GetDatabase() override;
  TMetaObject* GetServer() override;
  explicit TMsRemoteObject(TVGObject* parent = nullptr);
  ~TMsRemoteObject() override;
  TMsRemoteDatabase* GetRemoteDatabase();
  TMetaObjectList* GetRemoteFields() const { return FFields.get(); }
  // Only tables list their columns.
  virtual bool HasColumns() { return false; }
  // Qualified (mode 1): the four-part name; otherwise the name.
  QString GetDisplayName(int mode) override;
  QString GetFourPartName();
  bool CanEdit() override { return true; }
  void CreateChildLists() override;

  // --- IDataContainer over the four-part name.
  bool SupportsRowLimit() override { return true; }
  void GetSelectAllSQL(QString& text) override;
  void GetDataCaption(QString& text) override { text = QStringLiteral("Data"); }
  void GetEmptySelectSQL(QString& text) override;
  void GetCountSQL(QString& text) override;
  bool CanEditData() override { return true; }
  bool CanGenerateQuery() override { return true; }
  bool CanViewData() override { return true; }
  bool CanBulkInsert() override { return false; }
  bool CanEmpty() override { return false; }
  // "SELECT TOP <count + offset> * FROM <name>".
  void GetSelectRowRangeSQL(int count, int offset, QString& text) override;
  void GetDeleteAllSQL(bool, QString& text) override { text.clear(); }
  void GetColumnNames(QStringList& names) override;
  void BuildSelectSQL(QString& text, const QStringList&, const QString&, const QStringList&) override {
    text.clear();
  }

 private:
  TOwned<TMetaObjectList> FFields;
};

class TMsRemoteTable : public TMsRemoteObject {
 public:
  struct TClassMethods : TMsRemoteObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMsRemoteTable, TMsRemoteObject)
 public:
  explicit TMsRemoteTable(TVGObject* parent = nullptr);
  bool HasColumns() override { return true; }
};

class TMsRemoteView : public TMsRemoteObject {
 public:
  struct TClassMethods : TMsRemoteObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMsRemoteView, TMsRemoteObject)
 public:
  using TMsRemoteObject::TMsRemoteObject;
};

class TMsRemoteTables : public TSimpleMetaObjectList {
 public:
  struct TClassMethods : TSimpleMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMsRemoteTables, TSimpleMetaObjectList)
 public:
  using TSimpleMetaObjectList::TSimpleMetaObjectList;
};

class TMsRemoteViews : public TSimpleMetaObjectList {
 public:
  struct TClassMethods : TSimpleMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMsRemoteViews, TSimpleMetaObjectList)
 public:
  using TSimpleMetaObjectList::TSimpleMetaObjectList;
};

class TMsRemoteField : public TSimpleMetaObject {
 public:
  struct TClassMethods : TSimpleMetaObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMsRemoteField, TSimpleMetaObject)
 public:
  // The database through which the server is reached (the objects hang below the server, above any
  // database), and that server.
  TMetaDatabase* GetDatabase() override;
  TMetaObject* GetServer() override;
  // The name as it is (no schema or database qualifies it).
  QString GetDisplayName(int mode) override { return TVGObject::GetDisplayName(mode); }
  using TSimpleMetaObject::TSimpleMetaObject;
  const QString& GetTypeName() const { return FTypeName; }
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  QString FTypeName;
};

class TMsRemoteFields : public TSimpleMetaObjectList {
 public:
  struct TClassMethods : TSimpleMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMsRemoteFields, TSimpleMetaObjectList)
 public:
  using TSimpleMetaObjectList::TSimpleMetaObjectList;
};

// The server-scope lists of this file and of the credentials, registered with the server object
// where no classes are registered for their kinds yet.
void MsRegisterLinkedServerLists();
