#include "MaxUsers.h"

#include "Host.h"
#include "MaxDatabase.h"
#include "MetaField.h"
#include "MetaGrantLoading.h"

namespace {

TMaxDatabase* MaxDatabaseOf(TMetaObject* object) {
  return object ? dynamic_cast<TMaxDatabase*>(object->GetDatabase()) : nullptr;
}

bool From76(TMetaObject* object) {
  TMaxDatabase* database = MaxDatabaseOf(object);
  return database && database->IsAtLeast(kMaxDB76);
}

QString Quoted(TMetaObject* object, const QString& name) {
  TMaxDatabase* database = MaxDatabaseOf(object);
  return database ? database->QuoteIdentifier(name)
                  : u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The statement with the terminator appended when it lacks it.
QString Terminated(TMetaObject* object, const QString& statement) {
  const QString terminator = StatementTerminatorOf(object);
  return statement.endsWith(terminator) ? statement : statement + terminator;
}

// The options clause on lines of its own, each indented by two blanks; empty without clauses.
QString OptionsText(const QString& clause) {
  if (clause.isEmpty()) return QString();
  return QStringLiteral("\r\n  ") + clause.split(QStringLiteral("\r\n")).join(QStringLiteral("\r\n  "));
}

// Appends a paragraph (a blank line between two).
void AddParagraph(QString& text, const QString& paragraph) {
  if (paragraph.trimmed().isEmpty()) return;
  if (!text.trimmed().isEmpty()) text += QStringLiteral("\r\n\r\n");
  text += paragraph;
}

int NumberOr(TEngQuery* query, const char* column, int fallback) {
  return MaxNumber(query->GetString(QLatin1String(column)), fallback);
}

QString Column(TEngQuery* query, const char* column) {
  return query->GetString(QLatin1String(column)).trimmed();
}

bool IsMaxSystemName(const QString& name) {
  static const QStringList names = {"DBADMIN", "DBM", "DBSERVICE", "DOMAIN",  "OMS",
                                    "SYSINFO", "DBA", "SYS",       "SYSDBANA"};
  return names.contains(name);
}

TMetaObject::TPrivilegeSet PrincipalPrivileges() {
  return MaxPrivileges(
      {mpkCreate, mpkSelect, mpkInsert, mpkUpdate, mpkDelete, mpkDrop, mpkIndex, mpkAlter, mpkReferences});
}

// Runs the object's apply script statement by statement, each statement that carries a password
// through the password path (masked in the monitor and in errors).
void ApplyWithPasswords(TMetaObject* object, const QStringList& passwords) {
  QStringList secrets;
  for (const QString& password : passwords)
    if (!password.isEmpty()) secrets << MaxPasswordIdentifier(password) << password;
  QString script;
  object->GetApplyScript(script);
  const QString terminator = StatementTerminatorOf(object).trimmed();
  for (QString statement : script.split(QStringLiteral("\r\n\r\n"), Qt::SkipEmptyParts)) {
    statement = statement.trimmed();
    if (statement.endsWith(terminator)) statement.chop(terminator.size());
    statement = statement.trimmed();
    if (statement.isEmpty()) continue;
    bool carries = false;
    for (const QString& secret : secrets) carries = carries || statement.contains(secret);
    if (carries)
      SendPasswordChange(object, statement, secrets);
    else if (THost* host = object->GetHost())
      host->ExecuteSQL(statement, false);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Options

QString MaxPrincipalModeText(int mode) {
  switch (mode) {
    case mpmResource:
      return QStringLiteral("RESOURCE");
    case mpmDBA:
      return QStringLiteral("DBA");
    default:
      return QStringLiteral("STANDARD");
  }
}

int MaxPrincipalModeOf(const QString& text) {
  const QString mode = text.trimmed().toUpper();
  if (mode == u"RESOURCE") return mpmResource;
  if (mode == u"DBA") return mpmDBA;
  return mpmStandard;
}

void MaxReadPrincipalOptions(TEngQuery* query, bool details, bool from76, TMaxPrincipalOptions& options) {
  if (query->FieldExists(QStringLiteral("USERMODE")))
    options.Mode = MaxPrincipalModeOf(Column(query, "USERMODE"));
  const QString connect = Column(query, "CONNECTMODE");
  options.ConnectEnabled = !from76 || connect != u"DISABLED";
  options.MultipleConnections = connect == u"MULTIPLE";
  if (!details) return;
  options.Timeout = NumberOr(query, "MAXTIMEOUT", -1);
  options.CostWarning = NumberOr(query, "COSTWARNING", -1);
  options.CostLimit = NumberOr(query, "COSTLIMIT", -1);
}

QString MaxOptionsClause(const TMaxPrincipalOptions& options, const TMaxPrincipalOptions& loaded,
                         bool from76) {
  QStringList lines;
  lines << MaxPrincipalModeText(options.Mode);
  if (from76)
    lines << (options.ConnectEnabled ? QStringLiteral("ENABLE CONNECT") : QStringLiteral("DISABLE CONNECT"));
  lines << (options.MultipleConnections ? QStringLiteral("NOT EXCLUSIVE") : QStringLiteral("EXCLUSIVE"));
  const auto limit = [&lines](const char* keyword, int value, int was) {
    if (value != -1)
      lines << QStringLiteral("%1 %2").arg(QLatin1String(keyword)).arg(value);
    else if (was != -1)
      lines << QStringLiteral("%1 NULL").arg(QLatin1String(keyword));
  };
  limit("TIMEOUT", options.Timeout, loaded.Timeout);
  limit("COSTWARNING", options.CostWarning, loaded.CostWarning);
  limit("COSTLIMIT", options.CostLimit, loaded.CostLimit);
  return lines.join(QStringLiteral("\r\n"));
}

void MaxNormalizeOptions(TMaxPrincipalOptions& options) {
  if (options.Timeout > 0 && options.Timeout < 30) options.Timeout = 30;
  if (options.CostLimit != -1 && options.CostLimit < options.CostWarning)
    options.CostLimit = options.CostWarning;
}

void TMaxPrincipalState::Set(TMetaObject* owner, const TMaxPrincipalOptions& value) {
  TMaxPrincipalOptions options = value;
  MaxNormalizeOptions(options);
  if (options == Options) return;
  owner->PropertyChanged(mdMaxPrincipalOptions);
  Options = options;
}

void TMaxPrincipalState::Load(TMetaObject* owner, TEngQuery* query, int flags) {
  MaxReadPrincipalOptions(query, (flags & rfRows) != 0, From76(owner), Options);
  Loaded = Options;
}

QString TMaxPrincipalState::Text(TMetaObject* owner) const {
  return OptionsText(MaxOptionsClause(Options, Loaded, From76(owner)));
}

QString MaxPasswordIdentifier(const QString& password) {
  if (password.isEmpty()) throw EMaxPasswordError(QStringLiteral("A MaxDB password cannot be empty."));
  if (password.contains(u'"'))
    throw EMaxPasswordError(QStringLiteral("A MaxDB password cannot contain a double quote (\")."));
  return u'"' + password + u'"';
}

// ---------------------------------------------------------------------------------------------------
// TMaxCustomUser

void TMaxCustomUser::SetPassword(const QString& value) {
  if (value == FPassword) return;
  if (!value.isEmpty()) MaxPasswordIdentifier(value);
  FPassword = value;
  PropertyChanged(mdMaxPassword);
}

QString TMaxCustomUser::PasswordForScript(const QString& password) {
  return IsSaving() ? MaxPasswordIdentifier(password) : TMetaPassword::Mask;
}

void TMaxCustomUser::ApplyChanges() {
  if (FPassword.isEmpty()) {
    TMetaUser::ApplyChanges();
    return;
  }
  ApplyWithPasswords(this, {FPassword, FOldPassword});
  FPassword.clear();
  FOldPassword.clear();
}

void TMaxCustomUser::GetGranteePrivileges(TPrivilegeSet& privileges) {
  privileges = PrincipalPrivileges();
}

void TMaxCustomUser::Assign(TObject* source) {
  TMetaUser::Assign(source);
  if (auto* user = dynamic_cast<TMaxCustomUser*>(source)) {
    FPassword = user->FPassword;
    FOldPassword = user->FOldPassword;
  }
}

// ---------------------------------------------------------------------------------------------------
// TMaxUser

TMaxUser::TMaxUser(TVGObject* parent) : TMaxCustomUser(parent) {
  TMaxUser::CreateChildLists();
}

TMaxUser::~TMaxUser() = default;

void TMaxUser::CreateChildLists() {
  TMaxCustomUser::CreateChildLists();
  SetupChildList(true, FRoleMembers, -1, false, TMaxRoleMembers::ClassRef(), TMaxRoleMember::ClassRef());
}

void TMaxUser::LoadFromQuery(TEngQuery* query, int flags) {
  TMaxCustomUser::LoadFromQuery(query, flags);
  FPrincipal.Load(this, query, flags);
}

void TMaxUser::StoreOriginalState() {
  TMaxCustomUser::StoreOriginalState();
  FPrincipal.Loaded = FPrincipal.Options;
}

void TMaxUser::Assign(TObject* source) {
  TMaxCustomUser::Assign(source);
  if (auto* user = dynamic_cast<TMaxUser*>(source)) FPrincipal = user->FPrincipal;
}

void TMaxUser::GetDefinition(QString& text) {
  text = Terminated(this,
                    QStringLiteral("CREATE USER %1 PASSWORD %2%3")
                        .arg(Quoted(this, GetName()), PasswordForScript(FPassword), FPrincipal.Text(this)));
  if (FRoleMembers) AddParagraph(text, FRoleMembers->GrantLines());
}

QString TMaxUser::PasswordStatement() {
  THost* host = GetHost();
  const bool own = host && host->GetLogin() == GetName();
  const QString statement =
      own ? QStringLiteral("ALTER PASSWORD %1 TO %2")
                .arg(PasswordForScript(FOldPassword), PasswordForScript(FPassword))
          : QStringLiteral("ALTER PASSWORD %1 %2").arg(Quoted(this, GetName()), PasswordForScript(FPassword));
  return Terminated(this, statement);
}

void TMaxUser::GetAlterScript(QString& text) {
  TMaxCustomUser::GetAlterScript(text);
  if (HasChangeDetail(mdMaxPassword) && !FPassword.isEmpty()) AddParagraph(text, PasswordStatement());
  if (HasChangeDetail(mdMaxPrincipalOptions)) {
    QString keyword;
    GetTypeKeyword(kpGeneral, keyword);
    const QString options = FPrincipal.Text(this);
    if (!options.isEmpty())
      AddParagraph(
          text,
          Terminated(this, QStringLiteral("ALTER %1 %2%3").arg(keyword, Quoted(this, GetName()), options)));
  }
}

bool TMaxUser::IsSystem() {
  return IsMaxSystemName(GetName());
}

bool TMaxUser::IsPredefined() {
  return GetName() == u"PUBLIC";
}

bool TMaxUser::SupportsGrantOption(TMetaObject* object) {
  return !(object && object->InheritsFrom(TMaxNameSpace::StaticClass()));
}

bool TMaxUser::CanBeGrantedTo(TMetaObject* grantee) {
  return TMaxCustomUser::CanBeGrantedTo(grantee);
}

void TMaxUser::GetTypeKeyword(int purpose, QString& text) {
  text = purpose == kpGrant ? QString() : QStringLiteral("USER");
}

// ---------------------------------------------------------------------------------------------------
// TMaxGroupUser

void TMaxGroupUser::GetDefinition(QString& text) {
  TMetaObject* group = GetParentObject();
  text = Terminated(this, QStringLiteral("CREATE USER %1\r\n  PASSWORD %2\r\n  USERGROUP %3")
                              .arg(Quoted(this, GetName()), PasswordForScript(FPassword),
                                   Quoted(this, group ? group->GetName() : QString())));
}

// ---------------------------------------------------------------------------------------------------
// TMaxUsers

void TMaxUsers::ExecuteRefresh(TQueryInfoList* list, int flags) {
  TMetaUsers::ExecuteRefresh(list, flags);
  if (FindObject(QStringLiteral("PUBLIC"))) return;
  auto* user = dynamic_cast<TMetaObject*>(AddNew());
  if (!user) return;
  user->SetObjectName(QStringLiteral("PUBLIC"));
  user->SetNew(false);
  user->ClearChanges();
}

// ---------------------------------------------------------------------------------------------------
// TMaxGroup

void TMaxGroup::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  classes.Add(TMaxGroupUser::ClassRef());
}

TMaxGroup::TMaxGroup(TVGObject* parent) : TMetaGroup(parent) {
  TMaxGroup::CreateChildLists();
}

TMaxGroup::~TMaxGroup() = default;

void TMaxGroup::CreateChildLists() {
  TMetaGroup::CreateChildLists();
  SetupChildList(true, FMemberUsers, -1, false, TMetaUsers::ClassRef(), TMaxGroupUser::ClassRef());
  SetupChildList(true, FRoleMembers, -1, false, TMaxRoleMembers::ClassRef(), TMaxRoleMember::ClassRef());
}

void TMaxGroup::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaGroup::LoadFromQuery(query, flags);
  FPrincipal.Load(this, query, flags);
}

void TMaxGroup::StoreOriginalState() {
  TMetaGroup::StoreOriginalState();
  FPrincipal.Loaded = FPrincipal.Options;
}

void TMaxGroup::Assign(TObject* source) {
  TMetaGroup::Assign(source);
  if (auto* group = dynamic_cast<TMaxGroup*>(source)) FPrincipal = group->FPrincipal;
}

void TMaxGroup::GetDefinition(QString& text) {
  text = Terminated(
      this, QStringLiteral("CREATE USERGROUP %1%2").arg(Quoted(this, GetName()), FPrincipal.Text(this)));
  if (FMemberUsers) {
    QString members;
    for (int i = 0; i < FMemberUsers->GetCount(); ++i) {
      QString member;
      if (auto* user = dynamic_cast<TMetaObject*>(FMemberUsers->GetItem(i))) user->GetDefinition(member);
      members += member;
    }
    AddParagraph(text, members);
  }
  if (FRoleMembers) AddParagraph(text, FRoleMembers->GrantLines());
}

void TMaxGroup::GetAlterScript(QString& text) {
  TMetaGroup::GetAlterScript(text);
  if (!HasChangeDetail(mdMaxPrincipalOptions)) return;
  const QString options = FPrincipal.Text(this);
  if (!options.isEmpty())
    AddParagraph(
        text, Terminated(this, QStringLiteral("ALTER USERGROUP %1%2").arg(Quoted(this, GetName()), options)));
}

void TMaxGroup::GetTypeKeyword(int purpose, QString& text) {
  text = purpose == kpGrant ? QString() : QStringLiteral("USERGROUP");
}

bool TMaxGroup::SupportsGrantOption(TMetaObject* object) {
  return !(object && object->InheritsFrom(TMaxNameSpace::StaticClass()));
}

void TMaxGroup::GetGranteePrivileges(TPrivilegeSet& privileges) {
  privileges = PrincipalPrivileges();
}

// ---------------------------------------------------------------------------------------------------
// TMaxRole

TVGObjectClass TMaxRole::TClassMethods::GetOwnerClass() const {
  return TMaxRoles::ClassRef();
}

TMaxRole::TMaxRole(TVGObject* parent) : TMetaGroup(parent) {
  TMaxRole::CreateChildLists();
}

TMaxRole::~TMaxRole() = default;

void TMaxRole::SetPassword(const QString& value) {
  if (!IsNew() || value == FPassword) return;
  if (!value.isEmpty()) MaxPasswordIdentifier(value);
  FPassword = value;
  PropertyChanged(mdMaxPassword);
}

void TMaxRole::CreateChildLists() {
  TMetaGroup::CreateChildLists();
  SetupChildList(true, FRoleMembers, -1, false, TMaxRoleMembers::ClassRef(), TMaxRoleMember::ClassRef());
  SetupChildList(true, FGrantedUsers, -1, false, TMaxGrantedUsers::ClassRef(), TMaxGrantedObject::ClassRef());
  SetupChildList(true, FGrantedGroups, -1, false, TMaxGrantedGroups::ClassRef(),
                 TMaxGrantedObject::ClassRef());
  SetupChildList(true, FGrantedRoles, -1, false, TMaxGrantedRoles::ClassRef(), TMaxGrantedObject::ClassRef());
}

void TMaxRole::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaGroup::LoadFromQuery(query, flags);
  if (flags & rfRows) FHasPassword = Column(query, "HasPassword") == u"YES";
}

void TMaxRole::GetDefinition(QString& text) {
  const bool password = IsNew() ? !FPassword.isEmpty() : FHasPassword;
  QString statement = QStringLiteral("CREATE ROLE ") + Quoted(this, GetName());
  if (password) {
    const QString shown = IsSaving() && IsNew() ? MaxPasswordIdentifier(FPassword) : TMetaPassword::Mask;
    statement += QStringLiteral(" IDENTIFIED BY ") + shown;
  }
  text = Terminated(this, statement);
  if (FRoleMembers) AddParagraph(text, FRoleMembers->GrantLines());
}

void TMaxRole::ApplyChanges() {
  if (FPassword.isEmpty() || !IsNew()) {
    TMetaGroup::ApplyChanges();
    return;
  }
  ApplyWithPasswords(this, {FPassword});
  FHasPassword = true;
  FPassword.clear();
}

void TMaxRole::GetTypeKeyword(int purpose, QString& text) {
  text = purpose == kpGrant ? QString() : QStringLiteral("ROLE");
}

void TMaxRole::GetGranteePrivileges(TPrivilegeSet& privileges) {
  privileges = PrincipalPrivileges();
}

// ---------------------------------------------------------------------------------------------------
// Memberships

void TMaxCustomRoleMember::GetMembershipScript(QString& text) {
  text.clear();
  TMetaObject* role = GetRole();
  TMetaObject* grantee = GetGrantee();
  if (!role || !grantee) return;
  TMetaObject* owner = GetParentObject();
  // PUBLIC is the keyword for every user, never a quoted name.
  const QString to = grantee->GetName() == u"PUBLIC" ? grantee->GetName() : Quoted(this, grantee->GetName());
  const QString name = Quoted(this, role->GetName());
  if (IsMember())
    text = Terminated(this, QStringLiteral("GRANT %1 TO %2").arg(name, to));
  else if (WasMember() && owner && owner->IsSavingExisting())
    text = Terminated(this, QStringLiteral("REVOKE %1 FROM %2").arg(name, to));
}

void TMaxCustomRoleMember::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (item && item->Detail == mdMaxMembership) GetMembershipScript(text);
}

void TMaxCustomRoleMember::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomMember::LoadFromQuery(query, flags);
  if (query->FieldExists(QStringLiteral("GRANTOR")))
    FGrantor = MaxCatalogName(query->GetString(QStringLiteral("GRANTOR")));
  FGrantTime = MaxRowDateTime(query, QStringLiteral("CREATEDATE"), QStringLiteral("CREATETIME"));
}

void TMaxCustomRoleMember::ResetMembership() {
  TCustomMember::ResetMembership();
  FGrantor.clear();
  FGrantTime = {};
}

TMaxCustomRoleMembers::TMaxCustomRoleMembers(TVGObject* parent) : TCustomMemberList(parent) {
  SetOptionBit4(true);
}

bool TMaxCustomRoleMembers::IsMemberVisible(TMetaObject* object) {
  auto* owner = dynamic_cast<TMetaObject*>(GetDirectParent());
  if (!object || object == owner) return false;
  if (owner && object->GetName() == owner->GetName()) return false;
  return TCustomMemberList::IsMemberVisible(object);
}

QString TMaxCustomRoleMembers::GrantLines() {
  QStringList lines;
  for (int i = 0; i < GetCount(); ++i) {
    auto* member = dynamic_cast<TMaxCustomRoleMember*>(GetItem(i));
    if (!member || !member->IsMember()) continue;
    QString line;
    member->GetMembershipScript(line);
    if (!line.isEmpty()) lines << line;
  }
  return lines.join(QStringLiteral("\r\n"));
}

TMetaObjectList* TMaxRoleMembers::GetSourceList() {
  auto* owner = dynamic_cast<TMetaObject*>(GetDirectParent());
  auto* database = owner ? dynamic_cast<TMaxDatabase*>(owner->GetDatabase()) : nullptr;
  return database ? database->GetRoles() : nullptr;
}

TMetaObjectList* TMaxGrantedObjects::GetSourceList() {
  auto* owner = dynamic_cast<TMetaObject*>(GetDirectParent());
  auto* database = owner ? dynamic_cast<TMaxDatabase*>(owner->GetDatabase()) : nullptr;
  if (!database) return nullptr;
  if (InheritsFrom(TMaxGrantedUsers::StaticClass())) return database->GetUsers();
  if (InheritsFrom(TMaxGrantedGroups::StaticClass())) return database->GetGroups();
  return database->GetRoles();
}
