/*
 * Keeps the model's user objects in step with the server's security database. Reading takes one
 * route: the list asks the security service, then hands each reply entry to a user, which adopts
 * it as unchanged. Setters record which detail changed, and applying turns those details into a
 * single SQL statement or a service call. IsSQLManaged picks the route for both saving and
 * dropping. On the service route a failure is kept in FLastError instead of being thrown, so that
 * field must be read afterwards.
 */
#include "DBAIbFbSQLUser.h"

#include "IbFbDisplayProperties.h"
#include "IbFbSecurityService.h"
#include "MetaField.h"
#include "MetaGrantLoading.h"
#include "StringProcs.h"
#include "uDataFields.h"

#include <QHash>

namespace {

// SYSDBA is Firebird's built-in administrator; the test ignores case because a name can reach it
// in any spelling.
bool IsAdministratorName(const QString& name) { return name.compare(u"SYSDBA", Qt::CaseInsensitive) == 0; }

const QString kPublic = QStringLiteral("PUBLIC");

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TIbFbUserPassword, TIbFbUserProperties

bool TIbFbUserPassword::IsOptional() {
  TMetaObject* owner = GetOwnerObject();
  // Without an owner the password counts as required.
  return owner && !owner->IsNew();
}

TIbFbUserProperties::TIbFbUserProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  // The cast relies on AddProperty making an object of exactly the class passed to it.
  FPassword = static_cast<TIbFbUserPassword*>(AddProperty(TIbFbUserPassword::ClassRef()));
}

// ---------------------------------------------------------------------------------------------------
// TIbFbUser

TVGObjectClass TIbFbUser::TClassMethods::GetPropertiesClass() const { return TIbFbUserProperties::ClassRef(); }

TVGDisplayPropertiesClass TIbFbUser::TClassMethods::GetDisplayPropertiesClass() const {
  return TIbFbUserDisplayProperties::ClassRef();
}

TIbFbUser::TIbFbUser(TVGObject* parent) : TMetaUser(parent) {}

TIbFbUserPassword* TIbFbUser::GetPassword() {
  auto* properties = dynamic_cast<TIbFbUserProperties*>(GetProperties());
  return properties ? properties->GetPassword() : nullptr;
}

void TIbFbUser::SetObjectName(const QString& value) {
  // A typed "clerk" becomes "CLERK"; only LoadFromServiceInfo sets the flag that lets a name
  // through unfolded.
  TMetaUser::SetObjectName(FKeepNameCase ? value : value.toUpper());
}

void TIbFbUser::SetFirstName(const QString& value) {
  // An equal value records nothing. The recorded detail is what GetAlterScript tests, so writing
  // the field without it would leave the change out of the ALTER statement.
  if (FFirstName == value) return;
  FFirstName = value;
  PropertyChanged(udFirstName);
}

void TIbFbUser::SetMiddleName(const QString& value) {
  if (FMiddleName == value) return;
  FMiddleName = value;
  PropertyChanged(udMiddleName);
}

void TIbFbUser::SetLastName(const QString& value) {
  if (FLastName == value) return;
  FLastName = value;
  PropertyChanged(udLastName);
}

void TIbFbUser::SetGroupID(int value) {
  if (FGroupID == value) return;
  FGroupID = value;
  // GetAlterScript has no clause for this id or the user id; ApplyThroughService is what passes
  // them on.
  PropertyChanged(2);
}

void TIbFbUser::SetUserID(int value) {
  if (FUserID == value) return;
  FUserID = value;
  PropertyChanged(2);
}

TMetaDatabase* TIbFbUser::GetDatabase() {
  // The inherited lookup is tried first; the server's database is the fallback for a user that
  // hangs directly under the server.
  if (TMetaDatabase* database = TMetaUser::GetDatabase()) return database;
  auto* server = dynamic_cast<TMetaServer*>(GetServer());
  return server ? server->GetDatabase() : nullptr;
}

bool TIbFbUser::IsSQLManaged() {
  TMetaDatabase* database = GetDatabase();
  // False without a database too, so the script methods then give an empty text.
  return database && database->IsServerVersion(2, 5, 0, 0);
}

bool TIbFbUser::IsAdministrator() { return IsAdministratorName(GetName()); }

bool TIbFbUser::IsSystem() { return TMetaUser::IsSystem() || IsAdministrator(); }

bool TIbFbUser::IsPredefined() { return GetName().compare(kPublic, Qt::CaseInsensitive) == 0; }

bool TIbFbUser::CanCreate(int serverVersion) { return serverVersion >= PackVersionNumber(2, 5, 0, 0); }

void TIbFbUser::GetGranteePrivileges(TPrivilegeSet& privileges) {
  privileges = 0;
  if (IsAdministrator()) return;
  // Each number is a bit position in the set, so 4 adds 1 << 4, which is 16. The 1 is cast first
  // so that the shift is done in the set's own type. The administrator has left above with an
  // empty set.
  for (int kind : {1, 2, 3, 4, 20, 23, 24}) privileges |= TPrivilegeSet(1) << kind;
}

void TIbFbUser::LoadFromServiceInfo(const TIbFbUserInfo& info) {
  // The flag is lowered right after the name is taken, so later typed names are folded again. The
  // other fields are written directly, because their setters would record changes; ClearChanges
  // comes last to drop whatever the name or SetNew recorded.
  FKeepNameCase = true;
  SetObjectName(info.UserName);
  FKeepNameCase = false;
  FFirstName = info.FirstName;
  FMiddleName = info.MiddleName;
  FLastName = info.LastName;
  FUserID = info.UserID;
  FGroupID = info.GroupID;
  SetNew(false);
  ClearChanges();
}

void TIbFbUser::Assign(TObject* source) {
  // The password is not among the fields copied below.
  TMetaUser::Assign(source);
  if (auto* other = dynamic_cast<TIbFbUser*>(source)) {
    FFirstName = other->FFirstName;
    FMiddleName = other->FMiddleName;
    FLastName = other->FLastName;
    FGroupID = other->FGroupID;
    FUserID = other->FUserID;
    FLastError = other->FLastError;
  }
}

QString TIbFbUser::Literal(const QString& value) { return QuoteSQLString(value); }

QString TIbFbUser::Terminator() { return StatementTerminatorOf(this); }

void TIbFbUser::Terminate(QString& text) {
  const QString terminator = Terminator();
  // An empty text stays empty, so callers can still read it as nothing to run, and a second call
  // adds no second terminator.
  if (!text.isEmpty() && !text.endsWith(terminator)) text += terminator;
}

void TIbFbUser::Unterminate(QString& text) {
  const QString terminator = Terminator();
  if (text.endsWith(terminator)) text.chop(terminator.size());
}

void TIbFbUser::GetDefinition(QString& text) {
  text.clear();
  if (!IsSQLManaged()) return;
  text = QStringLiteral("CREATE USER ") + GetDisplayName(0);
  QString password;
  // An empty password leaves the clause out, as do empty name parts; a new user has no old value
  // that would need clearing.
  if (TIbFbUserPassword* property = GetPassword()) property->GetValue(password);
  if (!password.isEmpty()) text += QStringLiteral("\r\n  PASSWORD ") + Literal(password);
  if (!FFirstName.isEmpty()) text += QStringLiteral("\r\n  FIRSTNAME ") + Literal(FFirstName);
  if (!FMiddleName.isEmpty()) text += QStringLiteral("\r\n  MIDDLENAME ") + Literal(FMiddleName);
  if (!FLastName.isEmpty()) text += QStringLiteral("\r\n  LASTNAME ") + Literal(FLastName);
  Terminate(text);
}

void TIbFbUser::GetAlterScript(QString& text) {
  text.clear();
  if (!IsSQLManaged() || !HasPendingChanges()) return;
  QString clauses;
  // Tests whether the password was modified, not whether it has text.
  if (TIbFbUserPassword* property = GetPassword(); property && property->IsModified()) {
    QString password;
    property->GetValue(password);
    clauses += QStringLiteral("\r\n  PASSWORD ") + Literal(password);
  }
  // The recorded change decides, not the content: a first name that was cleared still yields
  // FIRSTNAME '', which is what empties it on the server. Testing for empty text, as GetDefinition
  // does, would lose that edit.
  if (HasChangeDetail(udFirstName)) clauses += QStringLiteral("\r\n  FIRSTNAME ") + Literal(FFirstName);
  if (HasChangeDetail(udMiddleName)) clauses += QStringLiteral("\r\n  MIDDLENAME ") + Literal(FMiddleName);
  if (HasChangeDetail(udLastName)) clauses += QStringLiteral("\r\n  LASTNAME ") + Literal(FLastName);
  // ALTER USER with nothing to set is refused by the server.
  if (clauses.isEmpty()) return;
  text = QStringLiteral("ALTER USER ") + GetDisplayName(0) + clauses;
  Terminate(text);
}

void TIbFbUser::GetDropScript(QString& text, bool) {
  text = QStringLiteral("DROP USER ") + GetDisplayName(0);
  Terminate(text);
}

void TIbFbUser::GetChangeScript(QString& text) {
  text.clear();
  // New is tested before deleted, the same order in which ApplyThroughService picks its action, so
  // both routes agree on a user that is both.
  if (IsNew())
    GetDefinition(text);
  else if (IsDeleted())
    GetDropScript(text, false);
  else
    GetAlterScript(text);
}

void TIbFbUser::ApplyChanges() {
  TIbFbUserPassword* password = GetPassword();
  // Forgets the password and the recorded changes. If sending the statement throws, this is not
  // reached, so the edits stay pending and can be saved again.
  const auto finish = [&] {
    if (password) password->SetPassword(QString());
    ClearChanges();
  };
  if (IsSQLManaged()) {
    QString statement;
    GetChangeScript(statement);
    // The terminator separates statements in a script and is no part of the single statement sent
    // here.
    Unterminate(statement);
    if (!statement.isEmpty()) {
      // One statement on the connection, with the password masked wherever the statement or the
      // server's message would show it.
      QString plain;
      if (password) password->GetPlainText(plain);
      QStringList secrets;
      // Both spellings are needed: the password a'b stands in the statement as 'a''b', which does
      // not contain the plain text, while a message may show the plain form.
      if (!plain.isEmpty()) secrets << Literal(plain) << plain;
      SendPasswordChange(this, statement, secrets);
    }
    finish();
    return;
  }
  // A refused change is caught inside this call, so finish runs after it as well, and FLastError
  // alone tells the outcome.
  ApplyThroughService();
  finish();
}

void TIbFbUser::ApplyThroughService() {
  // Cleared first, so that an error left from an earlier attempt is not taken for this one.
  FLastError.clear();
  TIbFbDatabase* database = dynamic_cast<TIbFbDatabase*>(GetDatabase());
  if (!database) return;
  TIbFbSecurityService service;
  try {
    service.SetActive(false);
    service.SetLoginPrompt(false);
    // The switch below reads this action back, so the choice between add, delete and modify is
    // made only here.
    service.SetAction(IsNew() ? TIbFbSecurityService::saAddUser
                              : IsDeleted() ? TIbFbSecurityService::saDeleteUser
                                            : TIbFbSecurityService::saModifyUser);
    database->SetupSecurityService(service.Settings(), true);
    service.SetActive(true);
    service.UserName = GetName();
    service.FirstName = FFirstName;
    service.LastName = FLastName;
    service.MiddleName = FMiddleName;
    // The service needs the real password, so the plain text is asked for and not GetValue, which
    // may give a masked one.
    if (TIbFbUserPassword* password = GetPassword()) password->GetPlainText(service.Password);
    service.UserID = FUserID;
    service.GroupID = FGroupID;
    switch (service.GetAction()) {
      case TIbFbSecurityService::saAddUser: service.AddUser(); break;
      case TIbFbSecurityService::saDeleteUser: service.DeleteUser(); break;
      default: service.ModifyUser(); break;
    }
  } catch (const Exception& error) {
    // Older servers report a refused change on the user, not as an error of the save.
    FLastError = error.Message();
  }
  // Placed after the catch so that the service is closed after a refused change too.
  service.SetActive(false);
}

void TIbFbUser::Drop(bool cascade, bool& done) {
  if (IsSQLManaged()) {
    QString statement;
    GetDropScript(statement, cascade);
    Unterminate(statement);
    // No secrets to mask, since a DROP statement carries no password. If sending throws, done is
    // left as the caller set it.
    SendPasswordChange(this, statement, {});
    done = true;
    return;
  }
  // The mark makes ApplyChanges choose the delete action, so it has to come first. Errors do not
  // arrive as exceptions on this route, hence the result is taken from FLastError.
  MarkDeleted(0);
  ApplyChanges();
  done = FLastError.isEmpty();
}

void TIbFbUser::LoadFromQuery(TEngQuery* query, int flags) {
  // In a Firebird user list the query is ignored and the user is read again by name; the base load
  // serves a user outside such a list.
  if (auto* users = dynamic_cast<TIbFbUsers*>(GetOwnerList())) {
    users->LoadUsers(this);
    return;
  }
  TMetaUser::LoadFromQuery(query, flags);
}

void TIbFbUser::ExecuteRefresh(TQueryInfoList*) {
  if (auto* users = dynamic_cast<TIbFbUsers*>(GetOwnerList())) users->LoadUsers(this);
}

// ---------------------------------------------------------------------------------------------------
// TIbFbUsers

TIbFbDatabase* TIbFbUsers::GetIbFbDatabase() {
  TVGObject* owner = GetDirectParent();
  auto* object = dynamic_cast<TMetaObject*>(owner);
  // Null when the parent is no metadata object or its database is no Firebird one; callers treat
  // that as having no users.
  return object ? dynamic_cast<TIbFbDatabase*>(object->GetDatabase()) : nullptr;
}

bool TIbFbUsers::CanAcceptItems() {
  TIbFbDatabase* database = GetIbFbDatabase();
  return database && !database->IsEmbeddedServer();
}

bool TIbFbUsers::IsVisible() {
  TIbFbDatabase* database = GetIbFbDatabase();
  return TMetaUsers::IsVisible() && database && !database->IsEmbeddedServer();
}

// Null asks for the whole list; a single user passes itself.
void TIbFbUsers::ExecuteRefresh(TQueryInfoList*, int) { LoadUsers(nullptr); }

void TIbFbUsers::LoadUsers(TIbFbUser* user) {
  TIbFbDatabase* database = GetIbFbDatabase();
  if (!database || database->IsEmbeddedServer()) return;
  TIbFbSecurityService service;
  // The service is kept inactive while it is set up and becomes active only once its action and
  // connection settings are in place.
  service.SetActive(false);
  service.SetLoginPrompt(false);
  service.SetAction(TIbFbSecurityService::saDisplayUser);
  database->SetupSecurityService(service.Settings(), true);
  // The whole reply is read before the list changes: a failure leaves the list as it was.
  try {
    service.SetActive(true);
    if (user)
      service.DisplayUser(user->GetName());
    else
      service.DisplayUsers();
  } catch (...) {
    // Closed here because the rethrow skips the normal close below.
    service.SetActive(false);
    throw;
  }
  service.SetActive(false);
  if (user) {
    // With an empty reply the user keeps its present values; it is not removed from the list.
    if (service.GetUserInfoCount() > 0) user->LoadFromServiceInfo(service.GetUserInfo(0));
    return;
  }
  // Users that still exist keep their objects (and whatever refers to them); the others go.
  QHash<QString, TIbFbUser*> kept;
  // Keys are the exact names, so "clerk" and "CLERK" are two users.
  for (int i = 0; i < GetCount(); ++i)
    if (auto* item = dynamic_cast<TIbFbUser*>(GetItem(i))) kept.insert(item->GetName(), item);
  std::vector<TIbFbUser*> order;
  auto take = [&](const QString& name) -> TIbFbUser* {
    // Taking removes the entry, so what remains in kept at the end is what the server no longer
    // lists. With A and B present and a reply of A and C, A is reused, C is added and B is left
    // over for removal.
    TIbFbUser* item = kept.take(name);
    if (!item) {
      item = dynamic_cast<TIbFbUser*>(AddNew());
      if (!item) throw EDatabaseError(QStringLiteral("The Firebird user list makes no users"));
    }
    order.push_back(item);
    return item;
  };
  // PUBLIC is made here with empty name parts and zero or default ids, not awaited from the reply.
  // Taking it also keeps it out of the removal below.
  TIbFbUser* publicUser = take(kPublic);
  TIbFbUserInfo publicInfo;
  publicInfo.UserName = kPublic;
  publicUser->LoadFromServiceInfo(publicInfo);
  for (int i = 0; i < service.GetUserInfoCount(); ++i) {
    const TIbFbUserInfo& info = service.GetUserInfo(i);
    // PUBLIC has already been taken from kept, so handling it again would add a second object.
    if (info.UserName == kPublic) continue;
    TIbFbUser* item = take(info.UserName);
    item->LoadFromServiceInfo(info);
    item->CreateChildLists();
  }
  // The loop walks the leftovers and not the list itself, so removing items does not disturb it.
  for (TIbFbUser* gone : kept) Remove(gone);
}
