#pragma once
// Database links (a remote database named by its connect string and the login used there) and
// directory objects (a path on the server). Neither keeps source: their statements are built from
// the catalog row. Every change of a link drops and creates it again; a directory is replaced.
//
//   link->SetUserName("SCOTT");
//   link->SetConnectString("ORCL");
//   link->SetPassword("tiger");
//   link->GetDefinition(text);  // CREATE DATABASE LINK REMOTE\r\n  CONNECT TO SCOTT IDENTIFIED BY ******
//                               // \r\n  USING 'ORCL';
//
// Threads: the metadata model's (one thread at a time).
// Secrets: the link's passwords exist only while the user edits a link (the server never gives
// them back). They reach the statement text only while the link is being saved; every shown or
// saved script carries the mask instead, and the SQL monitor masks the IDENTIFIED BY value.

#include "MetaPermissions.h"
#include "OraObjects.h"

// The password, the user of a shared link's authentication and that user's password.
class TOraDatabaseLinkProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TOraDatabaseLinkProperties, TCustomMetaObjectProperties)
 public:
  explicit TOraDatabaseLinkProperties(TVGObject* parent = nullptr);
  TMetaPassword* Password = nullptr;
  TStringObjectProperty* AuthenticationUser = nullptr;
  TMetaPassword* AuthenticationPassword = nullptr;
};

// A password of a link: never loaded from the catalog.
class TOraDatabaseLinkPasswordProperty : public TMetaPassword {
  VG_OBJECT(TOraDatabaseLinkPasswordProperty, TMetaPassword)
 public:
  using TMetaPassword::TMetaPassword;
};

class TOraDatabaseLink : public TMetaObject, public ISecureObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraDatabaseLinkDisplayProperties::ClassRef();
    }
    TVGObjectClass GetPropertiesClass() const override { return TOraDatabaseLinkProperties::ClassRef(); }
    TVGObjectClass GetOwnerClass() const override;
    int GetHelpTopicKind() const override { return 53; }
  };
  VG_OBJECT(TOraDatabaseLink, TMetaObject)
 public:
  // A link made directly under the database is a public one.
  explicit TOraDatabaseLink(TVGObject* parent = nullptr);

  TOraDatabaseLinkProperties* Properties();
  const QString& GetUserName() const { return FUserName; }
  const QString& GetConnectString() const { return FConnectString; }
  bool GetIsPublic() const { return FIsPublic; }
  bool GetIsShared() const { return FIsShared; }
  const QDateTime& GetCreated() const { return FCreated; }
  // Each records the generic change (detail 1) when the value differs.
  void SetUserName(const QString& value);
  void SetConnectString(const QString& value);
  void SetIsPublic(bool value);
  void SetIsShared(bool value);
  void SetPassword(const QString& value);
  void SetAuthenticationUser(const QString& value);
  void SetAuthenticationPassword(const QString& value);
  // The passwords as the user typed them (empty when none was).
  QString GetPlainPassword();
  QString GetPlainAuthenticationPassword();

  // The owner PUBLIC (any case) makes the link public; DB_LINK_USERNAME, DB_LINK_HOST and, when
  // the row has it, DB_LINK_CREATED. The passwords are never read.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  // CREATE [SHARED] [PUBLIC] DATABASE LINK name, CONNECT TO user [IDENTIFIED BY "password"],
  // AUTHENTICATED BY user [IDENTIFIED BY "password"], USING 'connect string', each on its own
  // line when set, and the terminator. The passwords are written only while the link is saved;
  // elsewhere the mask stands for them.
  void GetDefinition(QString& text) override;
  // DROP [PUBLIC] DATABASE LINK name: a link is never qualified by its schema.
  void GetDropScript(QString& text, bool cascade) override;
  // The link's name, each dot-separated part quoted as it needs: links are addressed by their
  // global name, never qualified by a schema.
  QString GetDisplayName(int mode) override;
  // After a successful save the passwords are forgotten.
  bool SaveChanges(bool refreshAfter) override;
  bool CanChangeOwner() override { return false; }
  bool NeedsRecreate() override { return true; }
  bool RecreateOnRename() override { return true; }
  void GetTypeKeyword(int, QString& text) override {
    text = FIsPublic ? QStringLiteral("PUBLIC DATABASE LINK") : QStringLiteral("DATABASE LINK");
  }

  void SecureGetPassword(QString& text) override { Properties()->Password->SecureGetPassword(text); }
  void SecureSetPassword(const QString& text) override { SetPassword(text); }
  void SecureGetSecondText(QString& text) override { Properties()->Password->SecureGetSecondText(text); }
  void SecureSetSecondText(const QString& text) override {
    Properties()->Password->SecureSetSecondText(text);
  }
  bool SecureIsEditable() override { return Properties()->Password->SecureIsEditable(); }
  bool SecureAllowsEmptyPassword() override { return true; }
  void SecureGetCaption(QString& text) override { Properties()->Password->SecureGetCaption(text); }
  void SecureGetConfirmCaption(QString& text) override {
    Properties()->Password->SecureGetConfirmCaption(text);
  }
  void SecureReserved() override {}

 protected:
  bool FIsPublic = false;

 private:
  QString FUserName;
  QString FConnectString;
  QDateTime FCreated;
  bool FIsShared = false;
};

// A link of the PUBLIC schema, listed under the database.
class TOraPublicDatabaseLink : public TOraDatabaseLink {
 public:
  struct TClassMethods : TOraDatabaseLink::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraPublicDatabaseLinkDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TOraPublicDatabaseLink, TOraDatabaseLink)
 public:
  explicit TOraPublicDatabaseLink(TVGObject* parent = nullptr);
};

// A directory object: a name for a path on the server's file system.
class TOraDirectory : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraDirectoryDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    bool ClassHasOwner() const override { return false; }
    int GetHelpTopicKind() const override { return 63; }
  };
  VG_OBJECT(TOraDirectory, TMetaObject)
 public:
  using TMetaObject::TMetaObject;

  const QString& GetDirectoryPath() const { return FDirectoryPath; }
  // A different path records the generic change (detail 1).
  void SetDirectoryPath(const QString& value);

  // DIR_DIRECTORY_PATH as it stands (a path may end in blanks).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  // "CREATE OR REPLACE DIRECTORY name\r\n  AS 'path'" and the terminator; the path is a literal
  // with its quotes doubled.
  void GetDefinition(QString& text) override;
  // The definition for the generic change.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  bool NeedsRecreate() override { return false; }
  bool RecreateOnRename() override { return true; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("DIRECTORY"); }

 private:
  QString FDirectoryPath;
};
