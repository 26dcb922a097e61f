#pragma once
// SQL Anywhere remote servers (other data sources reached through ODBC or JDBC), the external
// logins that tell the server which remote user and password to use for a local user, and proxy
// tables (CREATE EXISTING TABLE ... AT 'location') whose rows live on a remote server.
//
//   auto* server = static_cast<TASARemoteServer*>(database->GetRemoteServers()->AddNew());
//   server->SetObjectName("hq");
//   server->SetServerClass(6);                   // MSSODBC
//   server->SetConnectionInfo("hq_dsn");
//   QString sql; server->GetDefinition(sql);
//   // CREATE SERVER "hq"\r\n  CLASS 'MSSODBC'\r\n  USING 'hq_dsn'\r\nGO
//
// Names are quoted identifiers; the connection text, class and location are string literals with
// their quotes and backslashes doubled (a backslash starts an escape in a SQL Anywhere string). A
// connection text may carry a password (PWD=...): a script shown or saved masks it, and only a save
// writes it. An external login's password is written as a string literal only while it is saved,
// as "******" otherwise, and its statement runs alone with the password masked in the SQL monitor
// and in errors.
//
// Threads: the metadata model's (one thread at a time). Secrets: an external login's password and
// the connection text of a server, in memory.

#include "ASADisplayProperties.h"
#include "DBACoreEngine.h"
#include "MetaEnum.h"
#include "MetaPermissions.h"
#include "uSQLStatements.h"

// Change details of remote servers.
enum : int { mdASAConnectionInfo = 110, mdASAServerClass = 111, mdASAReadOnly = 112 };

// The server class: 1 SAJDBC, 2 ASEJDBC, 3 SAODBC, 4 ASEODBC, 5 DB2ODBC, 6 MSSODBC, 7 ORAODBC,
// 8 ODBC (the SQL text is the name).
class TASARemoteServerType : public TSimpleMetaEnum {
  VG_OBJECT(TASARemoteServerType, TSimpleMetaEnum)
 public:
  using TSimpleMetaEnum::TSimpleMetaEnum;
  void FillStates() override;
  int GetChangeDetail() override { return mdASAServerClass; }
};

class TASARemoteLogins;

class TASARemoteServer : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TASARemoteServerDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TASARemoteServer, TMetaObject)
 public:
  explicit TASARemoteServer(TVGObject* parent = nullptr);
  ~TASARemoteServer() override;

  TASARemoteServerType* GetServerType() const { return FServerType.get(); }
  int GetServerClass() const { return FServerType->GetValue(); }
  QString GetServerClassText() const;
  void SetServerClass(int index) { FServerType->SetStateByIndex(index); }
  const QString& GetConnectionInfo() const { return FConnectionInfo; }
  void SetConnectionInfo(const QString& value);
  bool IsReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  TASARemoteLogins* GetRemoteLogins() const { return FLogins.get(); }
  bool CanEditServerClass() { return IsNew(); }
  bool CanEditConnectionInfo() { return IsNew(); }
  bool CanEditReadOnly() { return IsNew(); }

  void CreateChildLists() override;
  // With details "srvinfo", "srvclass" (an unknown class leaves the class as it was) and
  // "srvreadonly".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "CREATE SERVER <name>\r\n  CLASS '<class>'\r\n  USING '<info>'", READ ONLY on its own line for a
  // read-only server, and the terminator.
  void GetDefinition(QString& text) override;
  // "ALTER SERVER <name>" with the changed CLASS and USING lines and the terminator; comments and
  // other changes are not written.
  void GetAlterScript(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  // A read-only change drops and creates the server again.
  bool NeedsRecreate() override { return HasChangeDetail(mdASAReadOnly); }
  bool RecreateOnRename() override { return true; }
  bool CanRename() override { return TMetaObject::CanRename() && IsNew(); }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SERVER"); }
  bool SupportsDependencies() override { return false; }
  bool HasOwner() override { return false; }
  // A statement carrying a password of the connection text runs alone, masked in the monitor and
  // in errors.
  void ApplyChanges() override;
  void Assign(TObject* source) override;

 private:
  // The connection text as a literal: as it is while saving, its password values masked otherwise.
  QString ConnectionLiteral();

  TOwned<TASARemoteServerType> FServerType;
  QString FConnectionInfo;
  bool FReadOnly = false;
  TOwned<TASARemoteLogins> FLogins;
};

class TASARemoteServers : public TMetaObjectList {
  VG_OBJECT(TASARemoteServers, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

// The remote login name and the password of an external login.
class TASARemoteLoginProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TASARemoteLoginProperties, TCustomMetaObjectProperties)
 public:
  explicit TASARemoteLoginProperties(TVGObject* parent = nullptr);
  TStringObjectProperty* RemoteLogin = nullptr;
  TMetaPassword* Password = nullptr;
};

// An external login: the object's name is the local user, its owner the remote server.
class TASARemoteLogin : public TMetaObject, public ISecureObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TASARemoteLoginDisplayProperties::ClassRef();
    }
    TVGObjectClass GetPropertiesClass() const override { return TASARemoteLoginProperties::ClassRef(); }
    TVGObjectClass GetOwnerClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TASARemoteLogin, TMetaObject)
 public:
  using TMetaObject::TMetaObject;

  TASARemoteLoginProperties* Properties();
  QString GetRemoteLoginName();
  void SetRemoteLoginName(const QString& value);
  void SetPassword(const QString& value);
  TASARemoteServer* GetRemoteServer() const;
  bool CanEditRemoteLogin() { return IsNew(); }

  // "remote_login_name".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "CREATE EXTERNLOGIN <user>\r\n  TO <server>\r\n  REMOTE LOGIN <remote user>", IDENTIFIED BY
  // on its own line when a password is set, and the terminator.
  void GetDefinition(QString& text) override;
  // "DROP EXTERNLOGIN <user> TO <server>" and the terminator.
  void GetDropScript(QString& text, bool cascade) override;
  // Any change drops and creates the login again: SQL Anywhere has no ALTER EXTERNLOGIN.
  bool NeedsRecreate() override { return true; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("EXTERNLOGIN"); }
  bool CanRename() override { return IsNew(); }
  bool SupportsDependencies() override { return false; }
  bool HasOwner() override { return false; }
  // A statement carrying the password runs alone, masked in the monitor and in errors.
  void ApplyChanges() override;

  void SecureGetPassword(QString& text) override { Properties()->Password->SecureGetPassword(text); }
  void SecureSetPassword(const QString& text) override { SetPassword(text); }
  void SecureGetSecondText(QString& text) override { Properties()->Password->SecureGetSecondText(text); }
  void SecureSetSecondText(const QString& text) override { Properties()->Password->SecureSetSecondText(text); }
  bool SecureIsEditable() override { return Properties()->Password->SecureIsEditable(); }
  bool SecureAllowsEmptyPassword() override { return true; }
  void SecureGetCaption(QString& text) override { Properties()->Password->SecureGetCaption(text); }
  void SecureGetConfirmCaption(QString& text) override { Properties()->Password->SecureGetConfirmCaption(text); }
  void SecureReserved() override {}

 private:
  QString PlainPassword();
};

class TASARemoteLogins : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TASARemoteLoginsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TASARemoteLogins, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

// A proxy table: a local definition of a table on a remote server.
class TASARemoteTable : public TMetaObject, public IDataContainer {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TASARemoteTableDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TASARemoteTable, TMetaObject)
 public:
  using TMetaObject::TMetaObject;

  const QString& GetLocation() const { return FLocation; }
  void SetLocation(const QString& value);

  // With details "remote_location".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "CREATE EXISTING TABLE <name>\r\n  AT '<location>'" (no terminator).
  void GetDefinition(QString& text) override;
  // "TABLE" for comments and drops, "EXISTING TABLE" otherwise.
  void GetTypeKeyword(int purpose, QString& text) override;
  // Any change but a comment drops and creates the proxy again.
  bool NeedsRecreate() override;
  bool RecreateOnRename() override { return true; }
  void Assign(TObject* source) override;

  // The rows, read through the proxy.
  bool SupportsRowLimit() override { return false; }
  void GetSelectAllSQL(QString& text) override;
  void GetDataCaption(QString& text) override;
  void GetEmptySelectSQL(QString& text) override;
  void GetCountSQL(QString& text) override;
  bool CanEditData() override { return !IsNew(); }
  bool CanGenerateQuery() override { return true; }
  bool CanViewData() override { return !IsNew(); }
  bool CanBulkInsert() override { return false; }
  bool CanEmpty() override { return false; }
  void GetSelectRowRangeSQL(int, int, QString& text) override { text.clear(); }
  void GetDeleteAllSQL(bool truncate, QString& text) override;
  void GetColumnNames(QStringList& names) override { names.clear(); }
  void BuildSelectSQL(QString& text, const QStringList&, const QString&, const QStringList&) override {
    text.clear();
  }

 private:
  QString FLocation;
};

class TASARemoteTables : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TASARemoteTablesDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TASARemoteTables, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};
