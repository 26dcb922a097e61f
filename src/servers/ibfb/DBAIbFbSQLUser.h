#pragma once
// The users of a Firebird server. They live in the server's security database, not in the attached
// database: they are always read through the services manager (TIbFbSecurityService), and changed
// with CREATE, ALTER and DROP USER on servers of 2.5 and later, through the services manager on
// older ones.
//
//   TIbFbUsers* users = ...;             // the server's user list
//   users->Refresh(rfRows, {});          // all users, and always a "PUBLIC" entry
//   auto* user = static_cast<TIbFbUser*>(users->AddNew());
//   user->SetName("clerk");              // stored as CLERK
//   user->GetPassword()->SetPassword("...");
//   user->SaveChanges(true);
//
// Names typed for a new user are stored upper-cased, as Firebird folds an unquoted name; the
// names the server lists are kept exactly as it lists them (Firebird 3 keeps quoted user names in
// their case), so a loaded user is altered and dropped under its real name.
//
// Threads: the metadata model's. Secrets: a password is kept only until the change that carries it
// is applied. The statements that carry one run through the password-change path, so the SQL
// monitor and error messages show it masked; the password property shows it masked except for a
// new user and while the user is saved.

#include "IbFbObjects.h"
#include "MetaPermissions.h"

// Change details of a user's name parts (the id fields record the generic detail 2).
enum : int { udFirstName = 10001, udLastName = 10002, udMiddleName = 10003 };

// A new user's password is required; an existing user's may stay unchanged.
class TIbFbUserPassword : public TMetaPassword {
  VG_OBJECT(TIbFbUserPassword, TMetaPassword)
 public:
  using TMetaPassword::TMetaPassword;
  bool IsOptional();
  bool AllowsEmptyPassword() override { return IsOptional(); }
  bool SecureAllowsEmptyPassword() override { return AllowsEmptyPassword(); }
  void SecureGetCaption(QString& text) override { GetCaption(text); }
  void SecureGetConfirmCaption(QString& text) override { GetConfirmCaption(text); }
  void SecureReserved() override {}
};

class TIbFbUserProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TIbFbUserProperties, TCustomMetaObjectProperties)
 public:
  explicit TIbFbUserProperties(TVGObject* parent = nullptr);
  TIbFbUserPassword* GetPassword() const { return FPassword; }

 private:
  TIbFbUserPassword* FPassword = nullptr;
};

class TIbFbUser : public TMetaUser {
 public:
  struct TClassMethods : TMetaUser::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TIbFbUser, TMetaUser)
 public:
  explicit TIbFbUser(TVGObject* parent = nullptr);

  const QString& GetFirstName() const { return FFirstName; }
  const QString& GetMiddleName() const { return FMiddleName; }
  const QString& GetLastName() const { return FLastName; }
  int GetGroupID() const { return FGroupID; }
  int GetUserID() const { return FUserID; }
  // What the services manager reported when the last change through it failed; empty otherwise.
  const QString& GetLastError() const { return FLastError; }
  void SetFirstName(const QString& value);
  void SetMiddleName(const QString& value);
  void SetLastName(const QString& value);
  void SetGroupID(int value);
  void SetUserID(int value);
  TIbFbUserPassword* GetPassword();

  // The user has a database whose server is 2.5 or later: changes go through SQL.
  bool IsSQLManaged();
  bool IsAdministrator();

  // Takes one entry of the services manager's list: the name exactly, the name parts and ids;
  // the user is then neither new nor changed.
  void LoadFromServiceInfo(const struct TIbFbUserInfo& info);

  // --- Metadata object
  // A user hangs under the server: its database is the server's connected one.
  TMetaDatabase* GetDatabase() override;
  void SetObjectName(const QString& value) override;
  void Assign(TObject* source) override;
  void GetDefinition(QString& text) override;
  void GetAlterScript(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void ApplyChanges() override;
  void Drop(bool cascade, bool& done) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void ExecuteRefresh(TQueryInfoList* list) override;
  bool IsSystem() override;
  bool IsPredefined() override;
  bool IsGrantee() override { return !IsAdministrator(); }
  bool CanBeGrantedTo(TMetaObject*) override { return !IsAdministrator(); }
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;
  bool CanRename() override { return IsNew(); }
  bool CanCreate(int serverVersion) override;
  bool UsesOwnScriptGenerator() override { return IsSQLManaged(); }

 private:
  QString Terminator();
  // The statement terminator unless the text ends with it already.
  void Terminate(QString& text);
  // The text without its terminator: one statement for the connection.
  void Unterminate(QString& text);
  // The definition, alter or drop script for the change at hand; empty when none is pending.
  void GetChangeScript(QString& text);
  void ApplyThroughService();
  // The text as a string literal of the database (quotes doubled).
  QString Literal(const QString& value);

  QString FFirstName;
  QString FMiddleName;
  QString FLastName;
  int FGroupID = 0;
  int FUserID = 0;
  QString FLastError;
  // Set while the services manager's name is taken as it stands.
  bool FKeepNameCase = false;
};

class TIbFbUsers : public TMetaUsers {
  VG_OBJECT(TIbFbUsers, TMetaUsers)
 public:
  using TMetaUsers::TMetaUsers;
  // Begins the refresh, loads all users and ends the refresh also when loading fails.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
  bool CanAcceptItems() override;
  bool IsVisible() override;
  // All users, or only the given one (reloaded in place). Nothing for an embedded engine or
  // without a database.
  void LoadUsers(TIbFbUser* user);

 private:
  TIbFbDatabase* GetIbFbDatabase();
};
