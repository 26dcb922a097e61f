#pragma once
// The server definitions of a MySQL server (CREATE SERVER, kept in mysql.servers), through which
// FEDERATED tables reach another server: host, database, user, password, socket and port.
//
//   auto* server = static_cast<TMyRemoteServer*>(myServer->GetRemoteServers()->AddNew());
//   server->SetObjectName("backup");
//   server->Properties()->Host->SetValue("db2.example");
//   server->Properties()->Port->SetValue(3306);
//   QString sql; server->GetDefinition(sql);
//   // CREATE SERVER backup\r\n  FOREIGN DATA WRAPPER mysql\r\n  OPTIONS (\r\n    HOST 'db2.example',
//   // \r\n    PORT 3306\r\n  );
//
// Texts are string literals of the session, so a quote or a backslash in a value stays inside it.
//
// Threads: the metadata model's. Secrets: the password is loaded from mysql.servers, since an
// ALTER SERVER writes every option and would otherwise clear it; a script shows it as "******"
// except while the server is saved, when the statement needs the real value.

#include "DBACoreEngine.h"

class TMyRemoteServerPassword : public TStringObjectProperty {
  VG_OBJECT(TMyRemoteServerPassword, TStringObjectProperty)
 public:
  using TStringObjectProperty::TStringObjectProperty;
  static inline const QString Mask = QStringLiteral("******");
  // The value while the owner is saved; the mask for a set password otherwise.
  QString GetScriptValue();
  void GetDisplayText(QString& text) override { text = GetValue().isEmpty() ? QString() : Mask; }
};

class TMyRemoteServerProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMyRemoteServerProperties, TCustomMetaObjectProperties)
 public:
  explicit TMyRemoteServerProperties(TVGObject* parent = nullptr);
  TStringObjectProperty* Host = nullptr;
  TStringObjectProperty* Database = nullptr;
  TStringObjectProperty* User = nullptr;
  TMyRemoteServerPassword* Password = nullptr;
  TStringObjectProperty* Socket = nullptr;
  // 0: not set.
  TIntegerObjectProperty* Port = nullptr;
};

class TMyRemoteServer : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TMyRemoteServerProperties::ClassRef(); }
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    TVGObjectClass GetOwnerClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
    int GetHelpTopicKind() const override { return 32; }
  };
  VG_OBJECT(TMyRemoteServer, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  TMyRemoteServerProperties* Properties();

  // "NAME 'value'" per option joined with ",\r\n    ": in create form the set ones, in alter form
  // all six (empty texts as '', the port as its number).
  QString GetOptionList(bool alterForm);

  void GetDefinition(QString& text) override;
  void GetAlterScript(QString& text) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SERVER"); }
  bool CanRename() override { return IsNew(); }
  // The name and common columns, then Host, Db, Username, Password, Socket and Port.
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  QString Literal(const QString& text);
  QString Terminator();
};

class TMyRemoteServers : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TMyRemoteServers, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};
