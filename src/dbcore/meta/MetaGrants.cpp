/*
 * Turns bit sets of privileges into GRANT, REVOKE and DENY text, and finds what was edited by
 * comparing the current sets with those recorded at the last StoreOriginalState. Edits arrive
 * through SetPrivilegeState or the set setters, which keep the sets consistent with each other.
 * GetApplyScript computes the differences and hands each to a statement writer, which builds its
 * sentence from the overridable grantee, object and cascade clauses. A loader must call
 * StoreOriginalState once the sets are filled, otherwise every loaded privilege would be scripted
 * as a new one.
 */
#include "MetaGrants.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "StringProcs.h"
#include "uLocalizer.h"

namespace {

// Left out of the captions only; PrivilegeList still writes its keyword into the statements.
constexpr int kOwnerKind = 25;
constexpr int kUnknownKind = 26;

// A non-empty statement appended as a paragraph of the script.
void AddStatement(QString& text, const QString& statement) {
  if (statement.isEmpty()) return;
  if (!text.isEmpty()) text += QStringLiteral("\r\n\r\n");
  text += statement;
}

// A server-level object (a user or role) has no database of its own: the fallback's dialect
// quotes it.
QString SQLName(TMetaObject* object, bool qualified, TMetaDatabase* fallback = nullptr) {
  TMetaDatabase* database = object->GetDatabase();
  if (!database) database = fallback;
  if (database) {
    QString text;
    database->GetObjectSQLName(object, qualified, text);
    return text;
  }
  // With no database at hand there is no dialect to quote with, so the bare name is returned.
  return object->GetName();
}

}  // namespace

TMetaGrant::TMetaGrant(TVGObject* parent)
    : TMetaObject(parent), FGrantee(new TVGObjectLink()), FObject(new TVGObjectLink()) {}

TMetaGrant::~TMetaGrant() = default;

TMetaObject* TMetaGrant::GetGrantee() const {
  // Null both for an empty link and for a linked object that is not a TMetaObject, so callers test
  // for it before building a script.
  return dynamic_cast<TMetaObject*>(FGrantee->GetObject());
}

TMetaObject* TMetaGrant::GetGrantObject() const {
  return dynamic_cast<TMetaObject*>(FObject->GetObject());
}

// Dropping a privilege drops its grant option too: with privileges 0b111 and options 0b101,
// setting 0b011 leaves options 0b001.
void TMetaGrant::SetPrivilegesValue(TPrivilegeSet set) {
  FPrivileges = set;
  FGrantOptions &= FPrivileges;
}

void TMetaGrant::SetPrivileges(TPrivilegeSet set) {
  if (set == FPrivileges) return;
  MarkModified(ckProperty);
  SetPrivilegesValue(set);
}

void TMetaGrant::SetGrantOptions(TPrivilegeSet set) {
  // The privileges are widened first, so an option is never held without its privilege: options
  // 0b100 on privileges 0b001 give privileges 0b101. A smaller set narrows only the options; the
  // privileges stay granted.
  SetPrivileges(FPrivileges | set);
  if (set == FGrantOptions) return;
  MarkModified(ckProperty);
  FGrantOptions = set;
}

void TMetaGrant::SetDenied(TPrivilegeSet set) {
  if (set == FDenied) return;
  MarkModified(ckProperty);
  FDenied = set;
}

// Unlike the setters of the sets, linking an object or a grantee does not mark the grant modified
// here.
void TMetaGrant::SetObject(TMetaObject* object) {
  FObject->SetObject(object);
}

void TMetaGrant::SetGrantee(TMetaObject* grantee) {
  FGrantee->SetObject(grantee);
}

void TMetaGrant::SetPrivilegeState(int kind, int state) {
  // Past this check the bit is never zero, so each case below changes exactly one kind. An invalid
  // kind is ignored silently.
  if (kind == kUnknownKind || kind < 0 || kind >= 48) return;
  const TPrivilegeSet bit = Bit(kind);
  switch (state) {
    case gsNonGranted:
      SetDenied(FDenied & ~bit);
      SetPrivileges(FPrivileges & ~bit);
      SetGrantOptions(FGrantOptions & ~bit);
      break;
    case gsGranted:
      SetPrivileges(FPrivileges | bit);
      if (FDenied & bit) SetDenied(FDenied & ~bit);
      // Going from granted with option to plainly granted. The set passed is a subset of the
      // privileges, so SetGrantOptions cannot widen them again.
      if (FGrantOptions & bit) SetGrantOptions(FGrantOptions & ~bit);
      break;
    case gsGrantedWithOption: {
      TMetaObject* grantee = GetGrantee();
      // Leaves the grant wholly unchanged, without falling back to a plain grant.
      if (!grantee || !grantee->SupportsGrantOption(GetGrantObject())) return;
      SetPrivileges(FPrivileges | bit);
      SetGrantOptions(FGrantOptions | bit);
      break;
    }
    case gsDenied:
      SetDenied(FDenied | bit);
      // Clears the grant option as well, through SetPrivilegesValue.
      if (FPrivileges & bit) SetPrivileges(FPrivileges & ~bit);
      break;
    default:
      break;
  }
}

int TMetaGrant::GetPrivilegeState(int kind) const {
  // A denial outranks a grant: a kind present in both sets is reported as denied.
  if (Has(FDenied, kind)) return gsDenied;
  if (!Has(FPrivileges, kind)) return gsNonGranted;
  return Has(FGrantOptions, kind) ? gsGrantedWithOption : gsGranted;
}

void TMetaGrant::GetPrivilegeStateName(int kind, QString& text) {
  GetStateName(GetPrivilegeState(kind), text);
}

void TMetaGrant::GetStateName(int state, QString& text) {
  // Indexed by the gs constants, so the order must follow their values 0 to 3.
  static const char* const names[] = {"Non-granted", "Granted", "Granted With Grant Option", "Denied"};
  text = state >= 0 && state < 4 ? QString::fromLatin1(names[state]) : QString();
}

int TMetaGrant::StateFromName(const QString& text) {
  // Compares with the overridable GetStateName, so a derived class that renames the states gets
  // matching parsing for free. The match is exact, including case.
  for (int state = gsNonGranted; state <= gsDenied; ++state) {
    QString name;
    GetStateName(state, name);
    if (name == text) return state;
  }
  return gsNonGranted;
}

int TMetaGrant::GetStateImageIndex(int state) {
  switch (state) {
    case gsGranted:
      return 210;
    case gsGrantedWithOption:
      return 212;
    case gsDenied:
      return 211;
    default:
      return -1;
  }
}

void TMetaGrant::GetPrivilegeCaptions(TPrivilegeSet set, QString& text) {
  QStringList captions;
  TMetaDatabase* database = GetDatabase();
  for (int kind = 0; kind < 48; ++kind) {
    if (!Has(set, kind) || kind == kOwnerKind) continue;
    QString caption;
    if (database)
      database->GetPrivilegeCaption(kind, caption);
    else
      TMetaDatabase::GetDefaultPrivilegeCaption(kind, caption);
    captions << caption;
  }
  text = captions.join(QStringLiteral(", "));
}

void TMetaGrant::GetPrivilegeKeyword(int kind, QString& text) {
  if (TMetaDatabase* database = GetDatabase())
    database->GetPrivilegeKeyword(kind, text);
  else
    TMetaDatabase::GetDefaultPrivilegeKeyword(kind, text);
}

QString TMetaGrant::PrivilegeList(TPrivilegeSet set) {
  QStringList keywords;
  for (int kind = 0; kind < 48; ++kind) {
    if (!Has(set, kind)) continue;
    QString keyword;
    GetPrivilegeKeyword(kind, keyword);
    keywords << keyword;
  }
  return keywords.join(QStringLiteral(", "));
}

QString TMetaGrant::Terminator() {
  TMetaObject* object = GetGrantObject();
  TMetaDatabase* database = object ? object->GetDatabase() : nullptr;
  QString text = QStringLiteral(";");
  if (database) database->GetStatementTerminator(text);
  return text;
}

void TMetaGrant::GetCascadeClause(QString& text) {
  text = RevokeCascades() ? QStringLiteral(" CASCADE") : QString();
}

void TMetaGrant::GetGranteeClause(QString& text) {
  text.clear();
  TMetaObject* grantee = GetGrantee();
  if (!grantee) return;
  QString keyword;
  grantee->GetTypeKeyword(kpGrant, keyword);
  // The grantee is written unqualified. The grant's own database is passed as the fallback because
  // a user or role may have none to quote its name.
  text = SQLName(grantee, false, GetDatabase());
  if (!keyword.isEmpty()) text = keyword + QLatin1Char(' ') + text;
}

void TMetaGrant::GetObjectClause(QString& text) {
  text.clear();
  TMetaObject* object = GetGrantObject();
  // An object that takes no part in the clause leaves it empty, and the sentence then goes
  // straight from the privilege list to TO or FROM.
  if (!object || !object->UseTypeKeywordInGrant(false)) return;
  QString keyword;
  object->GetTypeKeyword(kpGrant, keyword);
  // Must come before the appends: the default GetOnKeyword assigns the text instead of adding to
  // it.
  GetOnKeyword(text);
  if (!keyword.isEmpty()) text += keyword + QLatin1Char(' ');
  // The closing line break puts TO or FROM on a line of its own.
  text += SQLName(object, true) + QStringLiteral("\r\n");
}

namespace {

// "<verb> <list>\r\n<object clause><direction> <grantee clause><tail>" and the terminator.
QString GrantSentence(const QString& verb, const QString& list, const QString& objectClause,
                      const QString& direction, const QString& grantee, const QString& tail,
                      const QString& terminator) {
  // For example, SELECT on t for bob gives three lines: "GRANT SELECT", "  ON t" and "TO bob;".
  return verb + QLatin1Char(' ') + list + QStringLiteral("\r\n") + objectClause + direction +
         QLatin1Char(' ') + grantee + tail + terminator;
}

}  // namespace

void TMetaGrant::GetGrantStatement(TPrivilegeSet set, QString& text) {
  text.clear();
  // An empty set yields empty text, which AddStatement skips, so callers can pass any difference
  // without testing it first.
  if (!set) return;
  QString objectClause, grantee;
  GetObjectClause(objectClause);
  GetGranteeClause(grantee);
  text = GrantSentence(QStringLiteral("GRANT"), PrivilegeList(set), objectClause, QStringLiteral("TO"),
                       grantee, QString(), Terminator());
}

void TMetaGrant::GetRevokeStatement(TPrivilegeSet set, QString& text) {
  text.clear();
  if (!set) return;
  QString objectClause, grantee, cascade;
  GetObjectClause(objectClause);
  GetGranteeClause(grantee);
  GetCascadeClause(cascade);
  text = GrantSentence(QStringLiteral("REVOKE"), PrivilegeList(set), objectClause, QStringLiteral("FROM"),
                       grantee, cascade, Terminator());
}

void TMetaGrant::GetGrantWithOptionScript(TPrivilegeSet set, QString& text) {
  text.clear();
  if (!set) return;
  QString objectClause, grantee;
  GetObjectClause(objectClause);
  GetGranteeClause(grantee);
  text = GrantSentence(QStringLiteral("GRANT"), PrivilegeList(set), objectClause, QStringLiteral("TO"),
                       grantee, QStringLiteral(" WITH GRANT OPTION"), Terminator());
}

void TMetaGrant::GetRevokeGrantOptionScript(TPrivilegeSet set, QString& text) {
  text.clear();
  if (!set) return;
  // Without a statement for the option alone, the privilege is revoked whole and granted again
  // plainly. The order matters: the reverse would end with the privilege gone.
  if (!SupportsRevokeGrantOption()) {
    QString part;
    GetRevokeStatement(set, part);
    AddStatement(text, part);
    GetGrantStatement(set, part);
    AddStatement(text, part);
    return;
  }
  QString objectClause, grantee, cascade;
  GetObjectClause(objectClause);
  GetGranteeClause(grantee);
  GetCascadeClause(cascade);
  text = GrantSentence(QStringLiteral("REVOKE GRANT OPTION FOR"), PrivilegeList(set), objectClause,
                       QStringLiteral("FROM"), grantee, cascade, Terminator());
}

void TMetaGrant::GetDenyScript(TPrivilegeSet set, QString& text) {
  text.clear();
  if (!set) return;
  QString objectClause, grantee;
  GetObjectClause(objectClause);
  GetGranteeClause(grantee);
  text = GrantSentence(QStringLiteral("DENY"), PrivilegeList(set), objectClause, QStringLiteral("TO"),
                       grantee, QString(), Terminator());
}

void TMetaGrant::GetDefinition(QString& text) {
  text.clear();
  if (!GetGrantee() || !GetGrantObject()) return;
  QString part;
  // The two grant statements split the privileges without overlap: privileges 0b111 with options
  // 0b100 give a plain grant of 0b011 and a grant with option of 0b100.
  GetGrantStatement(FPrivileges & ~FGrantOptions, part);
  AddStatement(text, part);
  GetGrantWithOptionScript(FGrantOptions, part);
  AddStatement(text, part);
  GetDenyScript(FDenied, part);
  AddStatement(text, part);
}

void TMetaGrant::GetApplyScript(QString& text) {
  text.clear();
  if (!GetGrantee() || !GetGrantObject()) return;
  const TPrivilegeSet p = FPrivileges, g = FGrantOptions, d = FDenied;
  const TPrivilegeSet op = FLoadedPrivileges, og = FLoadedGrantOptions, od = FLoadedDenied;
  // A lifted denial is undone by REVOKE just like a withdrawn grant, so both share one statement.
  // It comes first so that the later grants and denials are not taken back by it: a kind going
  // from denied to granted is revoked, then granted.
  const TPrivilegeSet revoked = (op & ~p) | (od & ~d);
  QString part;
  GetRevokeStatement(revoked, part);
  AddStatement(text, part);
  // New privileges that carry the option are left to the WITH GRANT OPTION statement below. With
  // loaded privileges 0b011, current 0b110 and no options, 0b001 is revoked and 0b100 granted.
  GetGrantStatement((p & ~op) & ~g, part);
  AddStatement(text, part);
  // Kinds revoked above are excluded: their option went with them, and the revoke-and-grant
  // fallback would otherwise grant them again.
  GetRevokeGrantOptionScript((og & ~g) & ~revoked, part);
  AddStatement(text, part);
  GetGrantWithOptionScript(g & ~og, part);
  AddStatement(text, part);
  GetDenyScript(d & ~od, part);
  AddStatement(text, part);
}

void TMetaGrant::GetDropScript(QString& text, bool) {
  text.clear();
  if (!GetGrantee() || !GetGrantObject()) return;
  // One REVOKE covers grants and denials; the grant options need no mention, being a subset of the
  // privileges.
  GetRevokeStatement(FPrivileges | FDenied, text);
}

void TMetaGrant::ApplyChanges() {
  QString script;
  GetApplyScript(script);
  ExecuteDDL(script);
  // Reached only when the script ran without an exception; otherwise the loaded sets stay, and the
  // next script still holds the same differences.
  StoreOriginalState();
}

void TMetaGrant::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TMetaGrant*>(source);
  if (!other || other == this) return;
  // The loaded sets are not copied here, so a later apply script measures the assigned values
  // against what this grant itself had recorded.
  FPrivileges = other->FPrivileges;
  FGrantOptions = other->FGrantOptions;
  FDenied = other->FDenied;
  SetGrantee(other->GetGrantee());
  SetObject(other->GetGrantObject());
}

void TMetaGrant::StoreOriginalState() {
  TMetaObject::StoreOriginalState();
  FLoadedPrivileges = FPrivileges;
  FLoadedGrantOptions = FGrantOptions;
  FLoadedDenied = FDenied;
}

TMetaDatabase* TMetaGrant::GetDatabase() {
  if (TMetaObject* object = GetGrantObject())
    if (TMetaDatabase* database = object->GetDatabase()) return database;
  return TMetaObject::GetDatabase();
}

// ---------------------------------------------------------------------------------------------------
// TMetaGrants

TMetaGrants::TMetaGrants(TVGObject* parent) : TMetaObjectList(parent) {
  // The class manager supplies the grant class, so a server module's own TMetaGrant descendant can
  // fill the list. AddLoadedPrivilege asserts that new items are grants.
  if (TDBACoreClassManager* manager = GetClassManager())
    SetItemClass(manager->ClassMethods()->GetGrantClass());
}

// Compares pointers, not names, in list order. A null argument finds the first grant that has no
// object.
TMetaGrant* TMetaGrants::FindByObject(TMetaObject* object) {
  for (int i = 0; i < GetCount(); ++i)
    if (TMetaGrant* grant = GetGrant(i); grant && grant->GetGrantObject() == object) return grant;
  return nullptr;
}

TMetaGrant* TMetaGrants::FindByGrantee(TMetaObject* grantee) {
  for (int i = 0; i < GetCount(); ++i)
    if (TMetaGrant* grant = GetGrant(i); grant && grant->GetGrantee() == grantee) return grant;
  return nullptr;
}
