/*
 * Models Oracle users, their tablespace quotas and resource profiles, and turns edited objects
 * into SQL. Loading reads dictionary rows straight into the fields, while the setters first report
 * a change and then store the value. A user keeps its own array of changed settings, whereas
 * quotas and profiles report change details to their base class. The script methods read those
 * marks, so an ALTER names what was edited and a CREATE spells out the full state. Loading,
 * storing the original state, editing and saving are therefore expected in that order.
 */
#include "OraUsers.h"

#include "MetaDatabase.h"
#include "MetaField.h"
#include "ModifyList.h"
#include "OraCommon.h"
#include "uException.h"

#include <QRegularExpression>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Doubles each quote inside the value, so O'Brien becomes 'O''Brien'. The parameter is taken by
// value because replace changes it in place.
QString Literal(QString value) {
  return u'\'' + value.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A missing column and a NULL both give an empty string, so one loader can serve queries that
// select different columns.
QString RowText(TEngQuery* query, const char* column) {
  const QString name = QLatin1String(column);
  if (!query->FieldExists(name) || query->FieldIsNullByName(name)) return QString();
  return query->GetString(name).trimmed();
}

// An absent or NULL date comes back as an invalid QDateTime, which DateText later shows as N/A. A
// value that is present but cannot be read as a date throws instead, so bad data is not mistaken
// for no date.
QDateTime RowDate(TEngQuery* query, const char* column) {
  const QString name = QLatin1String(column);
  if (!query->FieldExists(name) || query->FieldIsNullByName(name)) return QDateTime();
  const QVariant value = query->GetFieldValue(query->GetFieldIndex(name));
  QDateTime date = value.toDateTime();
  // Some columns may arrive as text; these get a second try as ISO dates before the value is
  // rejected.
  if (!date.isValid() && value.typeId() == QMetaType::QString)
    date = QDateTime::fromString(value.toString().trimmed(), Qt::ISODate);
  if (!date.isValid())
    throw EDatabaseError(
        QStringLiteral("The column %1 holds \"%2\", which is not a date").arg(name, value.toString()));
  return date;
}

// The mask counts as no password, so the placeholder text cannot end up in a statement as if it
// were the real one.
QString Plain(TMetaPassword* password) {
  QString text;
  if (password) password->GetPlainText(text);
  return text == TMetaPassword::Mask ? QString() : text;
}

// For names of other objects, such as tablespaces and profiles. Without a database there are no
// quoting rules to apply and the name is returned as it stands; SqlName does the same for the
// object's own name.
QString QuoteName(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteQualifiedName(name) : name;
}

QString SqlName(TMetaObject* object) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(object->GetName()) : object->GetName();
}

QString DateText(const QDateTime& date) {
  return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QStringLiteral("N/A");
}

// The order must match the pl... limit constants, because LimitName and LoadLimit use those
// constants as indexes here. The texts are also compared with RESOURCE_NAME on loading and written
// into the LIMIT clause.
const char* const kLimitNames[] = {
    "SESSIONS_PER_USER",  "CPU_PER_SESSION",           "CPU_PER_CALL",           "CONNECT_TIME",
    "IDLE_TIME",          "LOGICAL_READS_PER_SESSION", "LOGICAL_READS_PER_CALL", "COMPOSITE_LIMIT",
    "PRIVATE_SGA",        "FAILED_LOGIN_ATTEMPTS",     "PASSWORD_LIFE_TIME",     "PASSWORD_REUSE_TIME",
    "PASSWORD_REUSE_MAX", "PASSWORD_LOCK_TIME",        "PASSWORD_GRACE_TIME",    "PASSWORD_VERIFY_FUNCTION"};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Users

TOraUserProperties::TOraUserProperties(TVGObject* parent) : TCustomMetaObjectProperties(parent) {
  Password = static_cast<TMetaPassword*>(AddProperty(TMetaPassword::ClassRef()));
}

// The quota list exists only with dictionary access, so other methods must test FQuotas for null.
// It has to be created before CreateChildLists runs, since that call registers it.
TOraUser::TOraUser(TVGObject* parent) : TMetaUser(parent) {
  auto* database = dynamic_cast<TOraDatabase*>(GetDatabase());
  if (database && database->HasDictionaryAccess()) {
    FQuotas.reset(static_cast<TMetaObjectList*>(TOraQuotas::ClassRef()->Create(this)));
    FQuotas->SetItemClass(TOraQuota::ClassRef());
  }
  CreateChildLists();
}

TOraUser::~TOraUser() = default;

TOraUserProperties* TOraUser::Properties() {
  return static_cast<TOraUserProperties*>(GetProperties());
}

void TOraUser::CreateChildLists() {
  TMetaUser::CreateChildLists();
  // The HasChildList test makes repeated calls harmless: the quota list is not added a second
  // time.
  if (FQuotas && !HasChildList(FQuotas.get())) AddChildList(FQuotas.get());
}

QString TOraUser::GetExpiryDateText() const {
  return DateText(FExpiryDate);
}

QString TOraUser::GetLockDateText() const {
  return DateText(FLockDate);
}

// Before the value changes: the first change keeps the loaded state.
void TOraUser::MarkChanged(int setting) {
  Changed();
  FChanged[size_t(setting)] = true;
}

bool TOraUser::AnySettingChanged() const {
  for (bool changed : FChanged)
    if (changed) return true;
  return false;
}

void TOraUser::SetPasswordExpired(bool value) {
  if (FPasswordExpired == value) return;
  MarkChanged(usPasswordExpired);
  FPasswordExpired = value;
}

void TOraUser::SetAccountLocked(bool value) {
  if (FAccountLocked == value) return;
  MarkChanged(usAccountLocked);
  FAccountLocked = value;
}

void TOraUser::SetIdentifiedType(int value) {
  if (FIdentifiedType == value) return;
  MarkChanged(usIdentifiedType);
  FIdentifiedType = value;
}

void TOraUser::SetExternalName(const QString& value) {
  if (FExternalName == value) return;
  MarkChanged(usExternalName);
  FExternalName = value;
}

void TOraUser::SetProfile(const QString& value) {
  if (FProfile == value) return;
  MarkChanged(usProfile);
  FProfile = value;
}

void TOraUser::SetTemporaryTablespace(const QString& value) {
  if (FTemporaryTablespace == value) return;
  MarkChanged(usTemporaryTablespace);
  FTemporaryTablespace = value;
}

void TOraUser::SetDefaultTablespace(const QString& value) {
  if (FDefaultTablespace == value) return;
  MarkChanged(usDefaultTablespace);
  FDefaultTablespace = value;
}

void TOraUser::SetConsumerGroup(const QString& value) {
  if (FConsumerGroup == value) return;
  MarkChanged(usConsumerGroup);
  FConsumerGroup = value;
}

// No entry in FChanged is set for a password; BuildStatement recognises a new one by its plain
// text not being empty.
void TOraUser::SetPassword(const QString& value) {
  if (value == GetPlainPassword()) return;
  // Refused as it is typed: the quoted password could not hold it.
  if (value.contains(u'"'))
    throw EDatabaseError(
        QStringLiteral("The password of the user %1 cannot contain a double quote").arg(GetName()));
  Changed();
  Properties()->Password->SetPassword(value);
}

QString TOraUser::GetPlainPassword() {
  return Plain(Properties()->Password);
}

bool TOraUser::IsSessionUser() {
  TMetaDatabase* database = GetDatabase();
  return database && GetName().compare(database->GetUserName(), Qt::CaseInsensitive) == 0;
}

bool TOraUser::IsSystem() {
  return TOraUsers::IsSystemUserName(GetName());
}

bool TOraUsers::IsSystemUserName(const QString& name) {
  return OracleSystemSchemas.contains(name);
}

// Fields are assigned directly rather than through the setters, so loading marks nothing as
// changed.
void TOraUser::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaUser::LoadFromQuery(query, flags);
  FProfile = RowText(query, "USR_PROFILE");
  // Without bit 1 in the flags just the base data and the profile are read; the remaining fields
  // keep their earlier values.
  if ((flags & 1) == 0) return;
  FAccountStatus = RowText(query, "USR_ACCOUNT_STATUS");
  // One status text can carry both states: "EXPIRED & LOCKED" sets both flags, and "OPEN" sets
  // neither.
  FPasswordExpired = FAccountStatus.contains(QStringLiteral("EXPIRED"), Qt::CaseInsensitive);
  FAccountLocked = FAccountStatus.contains(QStringLiteral("LOCKED"), Qt::CaseInsensitive);
  FExpiryDate = RowDate(query, "USR_EXPIRY_DATE");
  FLockDate = RowDate(query, "USR_LOCK_DATE");
  const QString id = RowText(query, "USR_USER_ID");
  // An empty id is accepted and stored as 0, so ok starts out true for it. Text such as "12x"
  // makes toInt clear ok and the load fails.
  bool ok = id.isEmpty();
  FUserId = id.isEmpty() ? 0 : id.toInt(&ok);
  if (!ok)
    throw EDatabaseError(QStringLiteral("The user %1 has an unreadable user id \"%2\"").arg(GetName(), id));
  // Password identification is the fallback. The password column is consulted for the session's
  // own user or with dictionary access, and there the words EXTERNAL and GLOBAL stand for the
  // other two kinds.
  FIdentifiedType = itByPassword;
  auto* database = dynamic_cast<TOraDatabase*>(GetDatabase());
  if (IsSessionUser() || (database && database->HasDictionaryAccess())) {
    const QString password = RowText(query, "USR_PASSWORD");
    if (password == QLatin1String("EXTERNAL"))
      FIdentifiedType = itExternally;
    else if (password == QLatin1String("GLOBAL"))
      FIdentifiedType = itGlobally;
  }
  FExternalName = RowText(query, "USR_EXTERNAL_NAME");
  FTemporaryTablespace = RowText(query, "USR_TEMPORARY_TABLESPACE");
  FDefaultTablespace = RowText(query, "USR_DEFAULT_TABLESPACE");
  FConsumerGroup = RowText(query, "USR_INI_RSRC_CONSUMER_GROUP");
}

// The state just stored becomes the new baseline, so the change marks must be cleared along with
// it.
void TOraUser::StoreOriginalState() {
  TMetaUser::StoreOriginalState();
  FChanged.fill(false);
}

void TOraUser::Assign(TObject* source) {
  TMetaUser::Assign(source);
  auto* other = dynamic_cast<TOraUser*>(source);
  if (!other || other == this) return;
  FPasswordExpired = other->FPasswordExpired;
  FAccountLocked = other->FAccountLocked;
  FExpiryDate = other->FExpiryDate;
  FLockDate = other->FLockDate;
  FUserId = other->FUserId;
  FIdentifiedType = other->FIdentifiedType;
  FExternalName = other->FExternalName;
  FProfile = other->FProfile;
  FTemporaryTablespace = other->FTemporaryTablespace;
  FDefaultTablespace = other->FDefaultTablespace;
  FConsumerGroup = other->FConsumerGroup;
  FAccountStatus = other->FAccountStatus;
  // The marks travel with the values, so a copy of an edited user yields the same ALTER clauses
  // for its settings as the source.
  FChanged = other->FChanged;
}

// Collects the clauses first and returns an empty string if there are none, so an unchanged user
// produces no ALTER. For a password user whose profile alone was changed, the result is an ALTER
// with a single PROFILE clause.
QString TOraUser::BuildStatement(bool create) {
  QStringList clauses;
  // 1. Identification.
  const QString password = GetPlainPassword();
  // Any changed setting leads here, not just the identification type. An external or global user
  // therefore repeats its IDENTIFIED clause in every ALTER, while a password user without a new
  // password adds none.
  if (create || AnySettingChanged() || !password.isEmpty()) {
    QString identified;
    switch (FIdentifiedType) {
      case itByPassword:
        if (!IsSaving()) {
          // A shown or saved script never carries the password.
          if (create || !password.isEmpty()) identified = QStringLiteral("BY ") + TMetaPassword::Mask;
        } else if (!password.isEmpty()) {
          // Quoting keeps the case and special characters of the password. It relies on
          // SetPassword having refused double quotes, which would end the quoted text early.
          identified = QStringLiteral("BY \"") + password + u'"';
        } else if (create) {
          throw EDatabaseError(QStringLiteral("The user %1 needs a password to be created").arg(GetName()));
        }
        break;
      case itExternally:
        identified = QStringLiteral("EXTERNALLY");
        break;
      case itGlobally:
        // The external name is a string literal in this clause, not an identifier, hence Literal
        // and not QuoteName.
        identified = QStringLiteral("GLOBALLY AS ") + Literal(FExternalName);
        break;
      default:
        break;
    }
    if (!identified.isEmpty()) clauses << QStringLiteral("IDENTIFIED ") + identified;
  }
  // 2-4. Tablespaces and profile.
  if (!FDefaultTablespace.isEmpty() && (create || IsSettingChanged(usDefaultTablespace)))
    clauses << QStringLiteral("DEFAULT TABLESPACE ") + QuoteName(this, FDefaultTablespace);
  if (!FTemporaryTablespace.isEmpty() && (create || IsSettingChanged(usTemporaryTablespace)))
    clauses << QStringLiteral("TEMPORARY TABLESPACE ") + QuoteName(this, FTemporaryTablespace);
  if (!FProfile.isEmpty() && (create || IsSettingChanged(usProfile)))
    clauses << QStringLiteral("PROFILE ") + QuoteName(this, FProfile);
  // 5-6. Account state.
  if (FPasswordExpired && (create || IsSettingChanged(usPasswordExpired)))
    clauses << QStringLiteral("PASSWORD EXPIRE");
  // Unlike expiry, which has a clause for the set state alone, locking can be written both ways,
  // so clearing the flag yields ACCOUNT UNLOCK.
  if (create || IsSettingChanged(usAccountLocked))
    clauses << QStringLiteral("ACCOUNT ") +
                   (FAccountLocked ? QStringLiteral("LOCK") : QStringLiteral("UNLOCK"));
  // 7. Quotas.
  if (create && FQuotas && FQuotas->GetCount() > 0) {
    // All quotas form one entry of the clause list, under a heading comment. They appear in CREATE
    // alone; for an existing user each TOraQuota writes its own ALTER USER.
    QString block = QStringLiteral("/* Quotas */");
    for (int i = 0; i < FQuotas->GetCount(); ++i)
      if (auto* quota = dynamic_cast<TOraQuota*>(FQuotas->GetItem(i)))
        block += kCRLF + QStringLiteral("  ") + quota->GetClause();
    clauses << block;
  }
  if (clauses.isEmpty()) return QString();
  QString keyword;
  GetTypeKeyword(0, keyword);
  return (create ? QStringLiteral("CREATE ") : QStringLiteral("ALTER ")) + keyword + u' ' + SqlName(this) +
         u' ' + kCRLF + QStringLiteral("  ") + clauses.join(kCRLF + QStringLiteral("  ")) +
         StatementTerminatorOf(this);
}

// The CREATE comes first because the roles and privileges that follow refer to a user that must
// already exist.
void TOraUser::GetDefinition(QString& text) {
  text = BuildStatement(true);
  const QString roles = GetGrantedRolesScript();
  if (!roles.isEmpty()) text += kCRLF + kCRLF + roles;
  const QString privileges = GetSystemPrivilegesScript();
  if (!privileges.isEmpty()) text += kCRLF + kCRLF + privileges;
}

void TOraUser::GetAlterScript(QString& text) {
  text = BuildStatement(false);
}

bool TOraUser::SaveChanges(bool refreshAfter) {
  const bool saved = TMetaUser::SaveChanges(refreshAfter);
  // After a successful save the password is wiped, otherwise the next ALTER would send it again. A
  // failed save leaves both password and marks in place, so the changes can be retried.
  if (saved) {
    Properties()->Password->SetPassword(QString());
    FChanged.fill(false);
  }
  return saved;
}

// ---------------------------------------------------------------------------------------------------
// Quotas

void TOraQuota::SetTablespace(const QString& value) {
  // Exact: a name differing in case alone is another tablespace once it is quoted.
  if (FTablespace != value) PropertyChanged(mdTablespace);
  FTablespace = value;
  SetObjectName(QStringLiteral("Quota on ") + value.toUpper());
}

void TOraQuota::SetMaxBytes(qint64 value) {
  if (FMaxBytes == value) return;
  PropertyChanged(mdSize);
  FMaxBytes = value;
}

// The word UNLIMITED is stored as -1, the value GetSizeText turns back into the same word, so the
// text survives a round trip.
void TOraQuota::SetSizeText(const QString& text) {
  if (text.trimmed().compare(QStringLiteral("UNLIMITED"), Qt::CaseInsensitive) == 0) {
    SetMaxBytes(-1);
    return;
  }
  SetMaxBytes(ParseSizeText(text).value_or(-1));
}

QString TOraQuota::GetSizeText() const {
  return FMaxBytes == -1 ? QStringLiteral("UNLIMITED") : FormatSizeText(FMaxBytes);
}

QString TOraQuota::GetBlocksText() const {
  return FMaxBlocks < 0 ? QStringLiteral("UNLIMITED") : QString::number(FMaxBlocks);
}

// Climbs the parent chain because a quota sits inside a list rather than directly under its user.
// Returns null for a quota that has no user above it.
TOraUser* TOraQuota::OwningUser() {
  for (TVGObject* up = GetDirectParent(); up; up = up->GetDirectParent())
    if (auto* user = dynamic_cast<TOraUser*>(up)) return user;
  return nullptr;
}

QString TOraQuota::GetUserName() {
  TOraUser* user = OwningUser();
  return user ? user->GetName() : QString();
}

QString TOraQuota::QuotedTablespace(const QString& name) const {
  return QuoteName(const_cast<TOraQuota*>(this), name);
}

void TOraQuota::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  FTablespace = RowText(query, "TSQ_TABLESPACE_NAME");
  const auto number = [query](const char* column) -> qint64 {
    const QString name = QLatin1String(column);
    return query->FieldExists(name) ? OraRowNumber(query, name) : 0;
  };
  FMaxBytes = number("TSQ_MAX_BYTES");
  FMaxBlocks = number("TSQ_MAX_BLOCKS");
}

void TOraQuota::StoreOriginalState() {
  TMetaObject::StoreOriginalState();
  // Remembers the tablespace as the database knows it, so that GetDropScript can still name it
  // after an edit.
  FLoadedTablespace = FTablespace;
}

void TOraQuota::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TOraQuota*>(source);
  if (!other || other == this) return;
  FTablespace = other->FTablespace;
  FLoadedTablespace = other->FLoadedTablespace;
  FMaxBytes = other->FMaxBytes;
  FMaxBlocks = other->FMaxBlocks;
}

QString TOraQuota::GetClause() const {
  return QStringLiteral("QUOTA %1 ON %2").arg(GetSizeText(), QuotedTablespace(FTablespace));
}

// Oracle has no separate quota object, so defining one means altering its user. The same text
// serves for a changed size.
void TOraQuota::GetDefinition(QString& text) {
  TOraUser* user = OwningUser();
  const QString userName = user ? SqlName(user) : QString();
  text = QStringLiteral("ALTER USER ") + userName + u' ' + GetClause() + StatementTerminatorOf(this);
}

void TOraQuota::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  // Answers a size change alone; a change of tablespace leaves the text empty here.
  if (!item || item->Detail != mdSize) return;
  GetDefinition(text);
}

void TOraQuota::GetDropScript(QString& text, bool) {
  TOraUser* user = OwningUser();
  const QString userName = user ? SqlName(user) : QString();
  // If a quota loaded for USERS is edited to DATA, the database still holds it on USERS, so the
  // drop during a save must name USERS. Outside a save the script shows the current name. Setting
  // the quota to 0 is how it is removed.
  const QString tablespace = IsSaving() && !FLoadedTablespace.isEmpty() ? FLoadedTablespace : FTablespace;
  text = QStringLiteral("ALTER USER %1 QUOTA 0 ON %2").arg(userName, QuotedTablespace(tablespace)) +
         StatementTerminatorOf(this);
}

// ---------------------------------------------------------------------------------------------------
// Profiles

TOraUserProfile::TOraUserProfile(TVGObject* parent) : TMetaUserProfile(parent) {
  // A new profile starts with every numeric limit at DEFAULT, which its CREATE statement then
  // writes out.
  FLimits.fill(kDefault);
}

QString TOraUserProfile::LimitName(int limit) {
  return QLatin1String(kLimitNames[limit]);
}

void TOraUserProfile::SetLimit(int limit, qint64 value) {
  if (FLimits[size_t(limit)] == value) return;
  // Each limit has its own change detail, offset from mdFirstLimit by its index. BuildStatement
  // and GetAlterPropertyScript depend on the same offset.
  PropertyChanged(mdFirstLimit + limit);
  FLimits[size_t(limit)] = value;
}

void TOraUserProfile::SetPrivateSgaText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.compare(QStringLiteral("DEFAULT"), Qt::CaseInsensitive) == 0)
    return SetLimit(plPrivateSga, kDefault);
  if (trimmed.compare(QStringLiteral("UNLIMITED"), Qt::CaseInsensitive) == 0)
    return SetLimit(plPrivateSga, kUnlimited);
  const std::optional<qint64> bytes = ParseSizeText(trimmed);
  // Throws before SetLimit is reached, so unreadable text leaves the earlier limit untouched.
  if (!bytes)
    throw EDatabaseError(
        QStringLiteral("\"%1\" is not a size for PRIVATE_SGA of the profile %2").arg(text, GetName()));
  SetLimit(plPrivateSga, *bytes);
}

void TOraUserProfile::SetVerifyFunction(const QString& value) {
  // Case is ignored because the function name is written unquoted into the statement, where Oracle
  // folds it to upper case.
  if (FVerifyFunction.compare(value, Qt::CaseInsensitive) == 0) return;
  PropertyChanged(mdFirstLimit + plVerifyFunction);
  FVerifyFunction = value;
}

QString TOraUserProfile::GetLimitText(int limit) const {
  const qint64 value = FLimits[size_t(limit)];
  if (value == kDefault) return QStringLiteral("DEFAULT");
  if (value == kUnlimited) return QStringLiteral("UNLIMITED");
  // PRIVATE_SGA is a size in bytes and is shown as such; the other limits are plain numbers.
  return limit == plPrivateSga ? FormatSizeText(value) : QString::number(value);
}

qint64 TOraUserProfile::ParseLimitText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.compare(QStringLiteral("DEFAULT"), Qt::CaseInsensitive) == 0) return kDefault;
  if (trimmed.compare(QStringLiteral("UNLIMITED"), Qt::CaseInsensitive) == 0) return kUnlimited;
  if (trimmed.isEmpty()) return 0;
  bool ok = false;
  const qint64 value = trimmed.toLongLong(&ok);
  if (!ok) throw EDatabaseError(QStringLiteral("\"%1\" is not a valid profile limit").arg(text));
  return value;
}

// The verify function is a name, so it is taken out before the numeric parsing, which would throw
// on it. A resource that matches no known name is skipped.
void TOraUserProfile::LoadLimit(const QString& resource, const QString& limit) {
  if (resource == QLatin1String("PASSWORD_VERIFY_FUNCTION")) {
    FVerifyFunction = limit;
    return;
  }
  for (int i = 0; i < plLimitCount; ++i)
    if (resource == QLatin1String(kLimitNames[i])) {
      FLimits[size_t(i)] = ParseLimitText(limit);
      return;
    }
}

void TOraUserProfile::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaUserProfile::LoadFromQuery(query, flags);
  if ((flags & 1) == 0) return;
  const QString sql = QStringLiteral(
                          "SELECT RESOURCE_NAME AS PRF_RESOURCE_NAME, LIMIT AS PRF_PROFILE_LIMIT FROM "
                          "SYS.DBA_PROFILES WHERE (PROFILE = %1)")
                          .arg(Literal(GetName()));
  // The dictionary returns one row per resource, and each row fills one limit. Errors are rethrown
  // with the profile's name, since the parser knows just the offending text.
  GetHost()->QueryForEach(sql, flags, [this](TEngQuery* row, int) {
    try {
      LoadLimit(RowText(row, "PRF_RESOURCE_NAME"), RowText(row, "PRF_PROFILE_LIMIT"));
    } catch (const EDatabaseError& error) {
      throw EDatabaseError(QStringLiteral("Profile %1: %2").arg(GetName(), error.Message()));
    }
  });
}

void TOraUserProfile::Assign(TObject* source) {
  TMetaUserProfile::Assign(source);
  auto* other = dynamic_cast<TOraUserProfile*>(source);
  if (!other || other == this) return;
  FLimits = other->FLimits;
  FVerifyFunction = other->FVerifyFunction;
}

// CREATE lists every numeric limit, even those at DEFAULT, and ALTER just the changed ones. With
// IDLE_TIME alone set to 30, the ALTER holds the single line IDLE_TIME 30. An empty verify
// function is left out of both.
QString TOraUserProfile::BuildStatement(bool create) {
  QStringList lines;
  for (int i = 0; i < plLimitCount; ++i)
    if (create || HasChangeDetail(mdFirstLimit + i)) lines << LimitName(i) + u' ' + GetLimitText(i);
  if (!FVerifyFunction.isEmpty() && (create || HasChangeDetail(mdFirstLimit + plVerifyFunction)))
    lines << LimitName(plVerifyFunction) + u' ' + FVerifyFunction;
  if (lines.isEmpty()) return QString();
  return (create ? QStringLiteral("CREATE PROFILE ") : QStringLiteral("ALTER PROFILE ")) + SqlName(this) +
         QStringLiteral(" LIMIT") + kCRLF + QStringLiteral("  ") + lines.join(kCRLF + QStringLiteral("  ")) +
         StatementTerminatorOf(this);
}

void TOraUserProfile::GetDefinition(QString& text) {
  text = BuildStatement(true);
}

void TOraUserProfile::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item || item->Detail < mdFirstLimit || item->Detail > mdFirstLimit + plVerifyFunction) return;
  text = BuildStatement(false);
  // The statement already covers all changed limits, whichever item asked for it. Marking the
  // whole range as handled, verify function included, keeps the other changed limits from
  // repeating the same ALTER.
  if (TModifyList* changes = GetModifyList())
    for (int i = 0; i <= plVerifyFunction; ++i) changes->MarkDetailHandled(mdFirstLimit + i);
}
