/*
 * Turns the database authorities and object privileges of a DB2 user or group into GRANT and
 * REVOKE text. TDB2User and TDB2Group each own a TDB2Role and hand it, with the keyword USER or
 * GROUP, to the same helper functions, so both kinds get the same statement forms. The role holds
 * two sets of flags: a detail load fills both from SYSCAT.DBAUTH, SetFlag changes the current set,
 * and the alter script is the difference between them until StoreOriginalState makes them equal
 * again. TDB2Grant rewrites single clauses of a grant statement and leaves the cases it does not
 * recognise to TMetaGrant.
 */
#include "DB2Users.h"

#include "DB2Common.h"
#include "DB2Objects.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "ModifyList.h"
#include "StringProcs.h"

namespace {

using TPrivilegeSet = TMetaObject::TPrivilegeSet;

struct TAuthorityName {
  const char* Keyword;
  const char* Column;
};

// In the order of TDB2Role::TAuthority.
constexpr std::array<TAuthorityName, TDB2Role::raCount> kAuthorities{{
    {"DBADM", "DBADMAUTH"},
    {"CREATETAB", "CREATETABAUTH"},
    {"BINDADD", "BINDADDAUTH"},
    {"CONNECT", "CONNECTAUTH"},
    {"CREATE_NOT_FENCED_ROUTINE", "NOFENCEAUTH"},
    {"IMPLICIT_SCHEMA", "IMPLSCHEMAAUTH"},
    {"LOAD", "LOADAUTH"},
    {"CREATE_EXTERNAL_ROUTINE", "EXTERNALROUTINEAUTH"},
    {"QUIESCE_CONNECT", "QUIESCECONNECTAUTH"},
}};

// The order in which DB2 lists a grantee's authorities.
constexpr std::array<int, TDB2Role::raCount> kTextOrder{
    TDB2Role::raDBAdm,           TDB2Role::raConnect, TDB2Role::raBindAdd,        TDB2Role::raCreateTab,
    TDB2Role::raExternalRoutine, TDB2Role::raNoFence, TDB2Role::raImplicitSchema, TDB2Role::raLoad,
    TDB2Role::raQuiesceConnect};

// The grantee's name as SQL writes it.
QString GranteeName(TMetaObject* grantee) {
  // Quoting belongs to the database, so a grantee that is not attached to one is written by its
  // bare name.
  TMetaDatabase* database = grantee->GetDatabase();
  return database ? database->QuoteIdentifier(grantee->GetName()) : grantee->GetName();
}

QString AuthorityStatement(bool grant, const QString& authorities, const QString& keyword,
                           TMetaObject* grantee) {
  // All five values go through one arg call, which fills the markers in a single pass. Chained
  // calls would take a "%1" inside a grantee's name for a marker.
  return QStringLiteral("%1 %2\r\n  ON DATABASE\r\n%3 %4 %5")
             .arg(grant ? QStringLiteral("GRANT") : QStringLiteral("REVOKE"), authorities,
                  grant ? QStringLiteral("TO") : QStringLiteral("FROM"), keyword, GranteeName(grantee)) +
         StatementTerminatorOf(grantee);
}

// Writes one GRANT for all set authorities and appends the script of the object grants as a
// further paragraph. A grantee with no flag set starts directly with the object grants.
void GranteeDefinition(TMetaObject* grantee, TDB2Role& role, const QString& keyword, QString& text) {
  text.clear();
  const QString authorities = role.GetAuthoritiesText();
  if (!authorities.isEmpty()) text = AuthorityStatement(true, authorities, keyword, grantee);
  if (grantee->IsNew()) return;
  QString grants;
  grantee->GetGranteeGrantsScript(grants);
  AppendParagraph(text, TrimBlankLines(grants));
}

void GranteeDrop(TMetaObject* grantee, TDB2Role& role, const QString& keyword, QString& text) {
  text.clear();
  const QString authorities = role.GetAuthoritiesText();
  if (!authorities.isEmpty()) text = AuthorityStatement(false, authorities, keyword, grantee);
  // A new grantee has no grants to look up; the null list then skips the loop below. Entries that
  // are not TMetaGrant are passed over.
  TMetaObjectList* grants = grantee->IsNew() ? nullptr : grantee->GetGranteeGrants(grantee->GetDatabase());
  for (int i = 0; grants && i < grants->GetCount(); ++i) {
    auto* grant = dynamic_cast<TMetaGrant*>(grants->GetItem(i));
    if (!grant) continue;
    QString revoke;
    grant->GetRevokeStatement(grant->GetPrivileges(), revoke);
    AppendParagraph(text, revoke);
  }
}

void GranteeAlter(TMetaObject* grantee, TDB2Role& role, const QString& keyword, TModifyItem* item,
                  QString& text) {
  text.clear();
  // Answers only a change recorded with detail 1, the detail SetFlag passes to PropertyChanged.
  // Other modify items leave the text empty.
  if (!item || item->Kind != 2 || item->Detail != 1) return;
  QString granted, revoked;
  role.GetChanges(granted, revoked);
  // Revokes come before grants. With LOAD cleared and CONNECT set the text is REVOKE LOAD ...
  // FROM, then GRANT CONNECT ... TO; when only one list has entries, only that statement appears.
  if (!revoked.isEmpty()) text = AuthorityStatement(false, revoked, keyword, grantee);
  if (!granted.isEmpty()) AppendParagraph(text, AuthorityStatement(true, granted, keyword, grantee));
}

TPrivilegeSet GranteePrivileges() {
  return DB2Privileges({db2pkCreate, db2pkSelect, db2pkInsert, db2pkUpdate, db2pkDelete, db2pkDrop,
                        db2pkIndex, db2pkAlter, db2pkBind, db2pkReferences, db2pkExecute, db2pkUsage,
                        db2pkControl});
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TDB2Role

QString TDB2Role::Keyword(int authority) {
  // The authority must lie between 0 and raCount - 1, because it indexes the table directly.
  return QString::fromLatin1(kAuthorities[size_t(authority)].Keyword);
}

QString TDB2Role::Column(int authority) {
  return QString::fromLatin1(kAuthorities[size_t(authority)].Column);
}

void TDB2Role::SetFlag(int authority, bool value) {
  // Setting a flag to the value it already has records no change on the owner.
  if (FFlags[size_t(authority)] == value) return;
  // The owner is told first, so during this call the role still shows the old value.
  if (FOwner) FOwner->PropertyChanged(1);
  FFlags[size_t(authority)] = value;
}

// Copies both sets of flags, so the copy reports the same pending changes as its source. The owner
// is not copied: each role keeps reporting to its own object.
void TDB2Role::Assign(const TDB2Role& source) {
  FFlags = source.FFlags;
  FOriginals = source.FOriginals;
}

void TDB2Role::Load(const QString& granteeType) {
  TMetaDatabase* database = FOwner ? FOwner->GetDatabase() : nullptr;
  THost* host = database ? database->GetHost() : nullptr;
  if (!host) return;
  QStringList columns;
  for (int i = 0; i < raCount; ++i) columns.append(Column(i));
  const QString sql = QStringLiteral("SELECT %1 FROM SYSCAT.DBAUTH WHERE GRANTEE = %2 AND GRANTEETYPE = %3")
                          .arg(columns.join(QStringLiteral(", ")), QuoteSQLString(FOwner->GetName()),
                               QuoteSQLString(granteeType));
  host->QueryForEach(sql, 0, [this](TEngQuery* query, int) {
    for (int i = 0; i < raCount; ++i) FFlags[size_t(i)] = DB2RowIs(query, Column(i), "Y");
  });
  // The loaded state becomes the baseline, so GetChanges finds nothing right after a load.
  FOriginals = FFlags;
}

QString TDB2Role::GetAuthoritiesText() const {
  QStringList keywords;
  // With DBADM, CREATETAB and CONNECT set, enum values 0, 1 and 3, the text is "DBADM, CONNECT,
  // CREATETAB", because kTextOrder decides and not the enum.
  for (int authority : kTextOrder)
    if (FFlags[size_t(authority)]) keywords.append(Keyword(authority));
  return keywords.join(QStringLiteral(", "));
}

void TDB2Role::GetChanges(QString& granted, QString& revoked) const {
  QStringList grants, revokes;
  for (int i = 0; i < raCount; ++i) {
    // A flag that was set and then cleared again equals its original and appears in neither list.
    if (FFlags[size_t(i)] == FOriginals[size_t(i)]) continue;
    (FFlags[size_t(i)] ? grants : revokes).append(Keyword(i));
  }
  granted = grants.join(QStringLiteral(", "));
  revoked = revokes.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------------------------------------------
// Users and groups

TDB2User::TDB2User(TVGObject* parent) : TMetaUser(parent), FRole(this) {}

void TDB2User::Assign(TObject* source) {
  TMetaUser::Assign(source);
  // A source of another class passes on only what TMetaUser takes from it, and assigning a user to
  // itself leaves the role alone.
  if (auto* other = dynamic_cast<TDB2User*>(source); other && other != this) FRole.Assign(other->FRole);
}

void TDB2User::GetDefinition(QString& text) {
  GranteeDefinition(this, FRole, QStringLiteral("USER"), text);
}

void TDB2User::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  GranteeAlter(this, FRole, QStringLiteral("USER"), item, text);
}

void TDB2User::GetDropScript(QString& text, bool) {
  GranteeDrop(this, FRole, QStringLiteral("USER"), text);
}

void TDB2User::StoreOriginalState() {
  TMetaUser::StoreOriginalState();
  FRole.SaveOriginalValues();
}

void TDB2User::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaUser::LoadFromQuery(query, flags);
  // Only a detail load pays for the second catalog query; a list load leaves the authorities
  // unread.
  if (flags & 1) FRole.Load(QStringLiteral("U"));
}

void TDB2User::GetGranteePrivileges(TPrivilegeSet& privileges) {
  privileges = GranteePrivileges();
}

TDB2Group::TDB2Group(TVGObject* parent) : TMetaGroup(parent), FRole(this) {}

void TDB2Group::Assign(TObject* source) {
  TMetaGroup::Assign(source);
  if (auto* other = dynamic_cast<TDB2Group*>(source); other && other != this) FRole.Assign(other->FRole);
}

void TDB2Group::GetDefinition(QString& text) {
  GranteeDefinition(this, FRole, QStringLiteral("GROUP"), text);
}

void TDB2Group::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  GranteeAlter(this, FRole, QStringLiteral("GROUP"), item, text);
}

void TDB2Group::GetDropScript(QString& text, bool) {
  GranteeDrop(this, FRole, QStringLiteral("GROUP"), text);
}

void TDB2Group::StoreOriginalState() {
  TMetaGroup::StoreOriginalState();
  FRole.SaveOriginalValues();
}

void TDB2Group::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaGroup::LoadFromQuery(query, flags);
  if (flags & 1) FRole.Load(QStringLiteral("G"));
}

bool TDB2Group::IsPredefined() {
  return GetName().compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0;
}

void TDB2Group::GetGranteePrivileges(TPrivilegeSet& privileges) {
  privileges = GranteePrivileges();
}

// ---------------------------------------------------------------------------------------------------
// TDB2Grant

void TDB2Grant::GetDefinition(QString& text) {
  TMetaGrant::GetDefinition(text);
  if (text.isEmpty() || Grantor.isEmpty()) return;
  TMetaDatabase* database = GetDatabase();
  // A known version below 9 leaves the grantor out; while the version is not known, the note is
  // written.
  if (database && database->GetServerVersion() && !database->IsServerVersion(9, 0, 0, 0)) return;
  text = QStringLiteral("-- Grantor: %1\r\n").arg(Grantor) + text;
}

void TDB2Grant::GetOnKeyword(QString& text) {
  if (dynamic_cast<TMetaTableSpace*>(GetGrantObject()))
    text = QStringLiteral(" OF ");
  else
    TMetaGrant::GetOnKeyword(text);
}

void TDB2Grant::GetGranteeClause(QString& text) {
  TMetaObject* grantee = GetGrantee();
  if (grantee && grantee->GetName().compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0) {
    // Returns before the base class is asked, so PUBLIC stands without a keyword or quotes, in
    // capitals whatever the case of the stored name.
    text = QStringLiteral("PUBLIC");
    return;
  }
  TMetaGrant::GetGranteeClause(text);
}

void TDB2Grant::GetObjectClause(QString& text) {
  auto* alias = dynamic_cast<TDB2Synonym*>(GetGrantObject());
  if (!alias) {
    TMetaGrant::GetObjectClause(text);
    return;
  }
  // A grant on an alias is a grant on the table it names.
  QString keyword;
  alias->GetTypeKeyword(kpGrant, keyword);
  // Replaces the text, so it has to come before the keyword and the target name are appended.
  GetOnKeyword(text);
  text += keyword + QLatin1Char(' ') + alias->GetAliasedObject()->GetTargetSQLName() + QStringLiteral("\r\n");
}

void TDB2Grant::GetRevokeStatement(TPrivilegeSet set, QString& text) {
  TMetaGrant::GetRevokeStatement(set, text);
  TMetaObject* object = GetGrantObject();
  const bool routine = dynamic_cast<TMetaProcedure*>(object) || dynamic_cast<TMetaFunction*>(object);
  // RESTRICT belongs to a revoke of EXECUTE alone; a different set, or an object that is not a
  // routine, keeps the base text.
  if (text.isEmpty() || !routine || set != DB2Privileges({db2pkExecute})) return;
  const QString terminator = Terminator();
  // The terminator comes off and goes back on, so that RESTRICT ends up inside the statement and
  // not behind it.
  if (text.endsWith(terminator)) text.chop(terminator.size());
  text += QStringLiteral(" RESTRICT") + terminator;
}

void TDB2Grant::GetPrivilegeKeyword(int kind, QString& text) {
  TMetaObject* object = GetGrantObject();
  // Kinds other than create, drop and alter leave the switch and get their keyword from the base
  // class.
  if (dynamic_cast<TMetaNameSpace*>(object)) {
    switch (kind) {
      case db2pkCreate:
        text = QStringLiteral("CREATEIN");
        return;
      case db2pkDrop:
        text = QStringLiteral("DROPIN");
        return;
      case db2pkAlter:
        text = QStringLiteral("ALTERIN");
        return;
      default:
        break;
    }
  }
  if (kind == db2pkUsage && dynamic_cast<TMetaTableSpace*>(object)) {
    text = QStringLiteral("USE");
    return;
  }
  TMetaGrant::GetPrivilegeKeyword(kind, text);
}
