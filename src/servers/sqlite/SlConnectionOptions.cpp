/*
 * Holds the SQLite settings of a connection profile, among them the list of databases to attach
 * automatically, and moves them between objects and storage. A change in a list entry travels from
 * the entry to its list and from there through OnChange to the options, which tell their own
 * listeners. The list counts nested BeginUpdate and EndUpdate calls and merges the changes made
 * between them into one notification. Passwords and the database key are kept plain in memory and
 * pass through ScrambleText and UnscrambleText on their way to and from storage.
 */
#include "SlConnectionOptions.h"

#include "StringProcs.h"
#include "uException.h"
#include "uUnicode.h"

namespace {

// These keys are shared by the saving and loading code, so changing one makes values in existing
// profiles unreadable. The password key serves both for an attached database and for the
// connection's own password.
const QString kDatabase = QStringLiteral("database");
const QString kAlias = QStringLiteral("alias");
const QString kPassword = QStringLiteral("password");
const QString kAutoAttachedDatabases = QStringLiteral("auto_attached_databases");
const QString kDatabaseKey = QStringLiteral("database_key");

// An ODBC attribute value as it may stand in a connection string: in braces (inner closing braces
// doubled) when it holds a character that would end the value or the surrounding attribute text.
QString ODBCAttributeValue(const QString& value) {
  static const QString special = QStringLiteral(";{}\"=");
  // Blanks at either end also call for braces, since they could be lost from a bare value.
  bool needsBraces = value != value.trimmed();
  for (QChar c : value) needsBraces = needsBraces || special.contains(c);
  if (!needsBraces) return value;
  QString inner = value;
  // Inside the braces a closing brace is doubled for ODBC, and a double quote is doubled because
  // GetADOConnectionString puts the value within a quoted attribute. The value a}b"c becomes
  // {a}}b""c}, while a plain path is returned unchanged.
  inner.replace(u'}', QStringLiteral("}}"));
  inner.replace(u'"', QStringLiteral("\"\""));
  return u'{' + inner + u'}';
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TSlAttachedDatabaseInfo

TSlAttachedDatabaseInfo::TSlAttachedDatabaseInfo(TSlAttachedDatabaseInfos* collection)
    : FCollection(collection) {}

TSlAttachedDatabaseInfo::~TSlAttachedDatabaseInfo() = default;

void TSlAttachedDatabaseInfo::Changed() {
  // An entry made without a collection has nobody to tell.
  if (FCollection) FCollection->Changed();
}

void TSlAttachedDatabaseInfo::SetDatabase(const QString& value) {
  // An equal value is no change; without this test, writing back the same text would notify the
  // connection's listeners.
  if (value == FDatabase) return;
  FDatabase = value;
  Changed();
}

void TSlAttachedDatabaseInfo::SetAlias(const QString& value) {
  if (value == FAlias) return;
  FAlias = value;
  Changed();
}

void TSlAttachedDatabaseInfo::SetPassword(const QString& value) {
  if (value == FPassword) return;
  FPassword = value;
  Changed();
}

QString TSlAttachedDatabaseInfo::GetEncryptedPassword() const {
  return ScrambleText(FPassword);
}

void TSlAttachedDatabaseInfo::SetEncryptedPassword(const QString& value) {
  // Goes through SetPassword, so the comparison and the notification work on the plain text.
  SetPassword(UnscrambleText(value));
}

void TSlAttachedDatabaseInfo::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<TSlAttachedDatabaseInfo>(source);
  // A source of another class is left to the inherited Assign. For a matching one, each of the
  // three setters notifies by itself, so a caller who wants a single notification must bracket the
  // call with BeginUpdate and EndUpdate.
  if (!other) return TPersistent::Assign(source);
  SetDatabase(other->FDatabase);
  SetAlias(other->FAlias);
  SetPassword(other->FPassword);
}

void TSlAttachedDatabaseInfo::SaveToStorage(TStorageItem* item) const {
  TPropertySuite* properties = item->GetProperties();
  properties->Add(kDatabase, FDatabase);
  properties->Add(kAlias, FAlias);
  properties->Add(kPassword, GetEncryptedPassword());
}

void TSlAttachedDatabaseInfo::LoadFromStorage(TStorageItem* item) {
  const TPropertySuite* properties = item->GetProperties();
  // A missing property loads as empty and replaces the entry's former value.
  SetDatabase(properties->GetValue(kDatabase, QString()));
  SetAlias(properties->GetValue(kAlias, QString()));
  SetEncryptedPassword(properties->GetValue(kPassword, QString()));
}

// ---------------------------------------------------------------------------------------------------
// TSlAttachedDatabaseInfos

TSlAttachedDatabaseInfos::TSlAttachedDatabaseInfos(QObject* parent) : TPersistent(parent) {}

TSlAttachedDatabaseInfos::~TSlAttachedDatabaseInfos() = default;

void TSlAttachedDatabaseInfos::Changed() {
  // Within an update only the fact of a change is kept, not how many there were.
  if (FUpdateCount > 0) {
    FChangedInUpdate = true;
    return;
  }
  if (OnChange) OnChange(this);
}

void TSlAttachedDatabaseInfos::BeginUpdate() {
  // Only the outermost call resets the flag, so a nested update cannot lose a change recorded
  // before it.
  if (FUpdateCount++ == 0) FChangedInUpdate = false;
}

void TSlAttachedDatabaseInfos::EndUpdate() {
  VG_ASSERT(FUpdateCount > 0, "SlConnectionOptions: EndUpdate without BeginUpdate");
  // The count is already zero when Changed is called, so that call goes through to OnChange. The
  // flag is cleared first, which lets a handler begin an update of its own from a clean state.
  if (--FUpdateCount == 0 && FChangedInUpdate) {
    FChangedInUpdate = false;
    Changed();
  }
}

// The list owns the new entry. The returned pointer stays good while the list grows, because the
// vector holds pointers and not the entries, and ends with Delete, Clear, Assign or a load.
TSlAttachedDatabaseInfo* TSlAttachedDatabaseInfos::Add(const QString& database, const QString& alias,
                                                       const QString& password) {
  BeginUpdate();
  auto item = std::make_unique<TSlAttachedDatabaseInfo>(this);
  TSlAttachedDatabaseInfo* result = item.get();
  FItems.push_back(std::move(item));
  result->SetDatabase(database);
  result->SetAlias(alias);
  result->SetPassword(password);
  // Needed for an entry with three empty values: the setters see no difference and stay silent,
  // yet the list has grown.
  Changed();
  EndUpdate();
  return result;
}

TSlAttachedDatabaseInfo* TSlAttachedDatabaseInfos::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[size_t(index)].get();
}

void TSlAttachedDatabaseInfos::Delete(int index) {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  // Destroys the entry, and those after it move down by one index.
  FItems.erase(FItems.begin() + index);
  Changed();
}

void TSlAttachedDatabaseInfos::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

void TSlAttachedDatabaseInfos::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<TSlAttachedDatabaseInfos>(source);
  if (!other) return TPersistent::Assign(source);
  // Without this test Clear would empty the source before it was copied.
  if (other == this) return;
  BeginUpdate();
  try {
    Clear();
    for (const auto& item : other->FItems) Add(item->GetDatabase(), item->GetAlias(), item->GetPassword());
  } catch (...) {
    // The update is closed on failure too, since an unbalanced count would silence the list from
    // then on. Listeners hear of the partly copied list before the exception goes on.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Entries are compared by position, so the same databases in another order count as different.
// Null is never equal.
bool TSlAttachedDatabaseInfos::IsEqual(const TSlAttachedDatabaseInfos* other) const {
  if (other == this) return true;
  if (!other || other->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    const TSlAttachedDatabaseInfo* a = Items(i);
    const TSlAttachedDatabaseInfo* b = other->Items(i);
    if (a->GetDatabase() != b->GetDatabase() || a->GetAlias() != b->GetAlias() ||
        a->GetPassword() != b->GetPassword())
      return false;
  }
  return true;
}

void TSlAttachedDatabaseInfos::SaveToStorage(TStorageItem* item) const {
  for (int i = 0; i < Count(); ++i) {
    const TSlAttachedDatabaseInfo* info = Items(i);
    // The number is padded to three digits and the alias follows if there is one: a first entry
    // with the alias aux is stored as database_001_aux, without an alias as database_001. The
    // number keeps the names apart even when two entries share an alias.
    QString name = QStringLiteral("database_%1").arg(i + 1, 3, 10, QLatin1Char('0'));
    if (!info->GetAlias().isEmpty()) name += u'_' + info->GetAlias();
    info->SaveToStorage(item->AddChild(name));
  }
}

void TSlAttachedDatabaseInfos::LoadFromStorage(TStorageItem* item) {
  BeginUpdate();
  try {
    Clear();
    for (int i = 0; i < item->GetChildCount(); ++i) {
      // An empty entry is added and then filled from its child item; the child's name is not read,
      // so the order of the children decides the order of the list. The surrounding update merges
      // the notifications of all entries.
      TSlAttachedDatabaseInfo* info = Add(QString(), QString(), QString());
      info->LoadFromStorage(item->GetChild(i));
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------------------------------
// TSlConnectionOptions

TSlConnectionOptions::TSlConnectionOptions(QObject* parent)
    : TConnectionOptions(parent), FAutoAttachedDatabases(std::make_unique<TSlAttachedDatabaseInfos>()) {
  FAutoAttachedDatabases->OnChange =
      TNotifyEvent::Bind<&TSlConnectionOptions::AttachedDatabasesChanged>(this);
}

TSlConnectionOptions::~TSlConnectionOptions() {
  // The list is a member and is destroyed after this body, so its link back is cut while the
  // options are still whole.
  FAutoAttachedDatabases->OnChange = TNotifyEvent();
}

void TSlConnectionOptions::AttachedDatabasesChanged(TObject*) {
  // The list has changed already: one Changing/Changed pair tells the listeners.
  Changing();
  Changed();
}

void TSlConnectionOptions::SetAutoAttachedDatabases(TSlAttachedDatabaseInfos* value) {
  // Null is ignored, not taken as an empty list. The contents are copied into the existing list,
  // which keeps its OnChange binding, and the caller keeps the object passed in. Equal contents
  // cause no notification.
  if (!value || FAutoAttachedDatabases->IsEqual(value)) return;
  FAutoAttachedDatabases->Assign(value);
}

void TSlConnectionOptions::SetDefaults() {
  TConnectionOptions::SetDefaults();
  FAllFieldsUnicode = true;
  // The handler is taken off while the list is emptied, so listeners are not called while the
  // fields below still have their old values.
  const TNotifyEvent onChange = FAutoAttachedDatabases->OnChange;
  FAutoAttachedDatabases->OnChange = TNotifyEvent();
  FAutoAttachedDatabases->Clear();
  FAutoAttachedDatabases->OnChange = onChange;
  FInitialForeignKeyMode = fkmEnabled;
  FUseBinaryGUIDs = false;
  FDateTimeStorageFormat = dtsfAnsiSQL;
  FDateStorageFormat = dtsfAnsiSQL;
  FTimeStorageFormat = tsfAnsiSQL;
  FDatabaseKey.clear();
  FOpenInReadOnlyMode = false;
}

void TSlConnectionOptions::AssignConnectionOptions(const TConnectionOptions* source) {
  TConnectionOptions::AssignConnectionOptions(source);
  const auto* other = dynamic_cast<const TSlConnectionOptions*>(source);
  // Options of another kind contribute only what the inherited method copies; the SQLite settings
  // then stay as they are.
  if (!other) return;
  SetLibraryPath(other->FLibraryPath);
  SetAllFieldsUnicode(other->FAllFieldsUnicode);
  SetAutoAttachedDatabases(other->GetAutoAttachedDatabases());
  SetInitialForeignKeyMode(other->FInitialForeignKeyMode);
  SetUseBinaryGUIDs(other->FUseBinaryGUIDs);
  SetDateTimeStorageFormat(other->FDateTimeStorageFormat);
  SetDateStorageFormat(other->FDateStorageFormat);
  SetTimeStorageFormat(other->FTimeStorageFormat);
  SetDatabaseKey(other->FDatabaseKey);
  SetOpenInReadOnlyMode(other->FOpenInReadOnlyMode);
  SetExtensions(other->FExtensions);
}

void TSlConnectionOptions::SaveToStorage(TStorageItem* item) {
  TConnectionOptions::SaveToStorage(item);
  TPropertySuite* properties = item->GetProperties();
  properties->AddBool(QStringLiteral("all_fields_unicode"), FAllFieldsUnicode);
  FAutoAttachedDatabases->SaveToStorage(item->AddChild(kAutoAttachedDatabases));
  properties->Add(QStringLiteral("extensions"), GetCommaText(FExtensions));
  // Enumerations are stored as ordinals, so reordering their values would change the meaning of
  // saved profiles.
  properties->AddInt(QStringLiteral("initial_foreign_key_mode"), int(FInitialForeignKeyMode));
  properties->AddBool(QStringLiteral("use_binary_guids"), FUseBinaryGUIDs);
  properties->AddInt(QStringLiteral("date_time_storage_format"), int(FDateTimeStorageFormat));
  properties->AddInt(QStringLiteral("date_storage_format"), int(FDateStorageFormat));
  properties->AddInt(QStringLiteral("time_storage_format"), int(FTimeStorageFormat));
  properties->Add(kDatabaseKey, ScrambleText(FDatabaseKey));
  properties->AddBool(QStringLiteral("open_in_read_only_mode"), FOpenInReadOnlyMode);
}

namespace {

// A stored ordinal within the enumeration's range; the first value otherwise.
template <typename Enum>
Enum StoredOrdinal(const TPropertySuite* properties, const QString& name, int last) {
  // With a last value of 2, a stored 2 is kept, while 3, -1 or a missing property gives the first
  // value. The bound passed by the caller must be the enumeration's highest value, or later ones
  // would be turned into the first on loading.
  const int value = properties->GetInt(name, 0);
  return value >= 0 && value <= last ? Enum(value) : Enum(0);
}

}  // namespace

void TSlConnectionOptions::LoadFromStorage(TStorageItem* item) {
  TConnectionOptions::LoadFromStorage(item);
  const TPropertySuite* properties = item->GetProperties();
  SetAllFieldsUnicode(properties->GetBool(QStringLiteral("all_fields_unicode"), true));
  // A profile without this child leaves the attached list as it was before the load.
  if (TStorageItem* child = item->FindChild(kAutoAttachedDatabases))
    FAutoAttachedDatabases->LoadFromStorage(child);
  SetExtensions(ParseCommaText(properties->GetValue(QStringLiteral("extensions"), QString())));
  SetInitialForeignKeyMode(
      StoredOrdinal<TSlForeignKeyMode>(properties, QStringLiteral("initial_foreign_key_mode"), fkmEnabled));
  SetUseBinaryGUIDs(properties->GetBool(QStringLiteral("use_binary_guids"), false));
  SetDateTimeStorageFormat(StoredOrdinal<TSlDateTimeStorageFormat>(
      properties, QStringLiteral("date_time_storage_format"), dtsfUnixTimeInMicroSeconds));
  SetDateStorageFormat(StoredOrdinal<TSlDateTimeStorageFormat>(
      properties, QStringLiteral("date_storage_format"), dtsfUnixTimeInMicroSeconds));
  SetTimeStorageFormat(StoredOrdinal<TSlTimeStorageFormat>(properties, QStringLiteral("time_storage_format"),
                                                           tsfInMicroSeconds));
  // Older versions kept the database key in the password of a profile without login.
  const QString storedLogin = properties->GetValue(QStringLiteral("login"), QString());
  const QString storedPassword = UnscrambleText(properties->GetValue(kPassword, QString()));
  // Both conditions matter: with a login the password belongs to that login. In the old form the
  // value moves to the key, and the password set by the inherited load is cleared so that it does
  // not serve as both.
  if (storedLogin.isEmpty() && !storedPassword.isEmpty()) {
    SetDatabaseKey(storedPassword);
    SetPassword(QString());
  } else {
    // The current key, scrambled, is the fallback, so a profile without the property leaves the
    // key unchanged after unscrambling.
    SetDatabaseKey(UnscrambleText(properties->GetValue(kDatabaseKey, ScrambleText(FDatabaseKey))));
  }
  SetOpenInReadOnlyMode(properties->GetBool(QStringLiteral("open_in_read_only_mode"), false));
}

QString TSlConnectionOptions::GetDisplayText() const {
  QString text = GetDatabase();
  const THTTPTunnelOptions* tunnel = GetHTTPTunnelOptions();
  // The address is added only while tunneling is on, which tells a remote file from a local one
  // with the same path.
  if (tunnel->GetTunneling()) text += QStringLiteral(" via ") + tunnel->GetURL();
  return text;
}

QString TSlConnectionOptions::GetADOConnectionString() const {
  // The inner quotes enclose the whole ODBC part as one value of the outer string, so the path
  // must pass through ODBCAttributeValue; a semicolon or quote in it would otherwise end the
  // attribute early.
  return QStringLiteral("Provider=MSDASQL;Extended Properties=\"Driver={SQLite3 ODBC Driver};Database=%1\"")
      .arg(ODBCAttributeValue(GetDatabase()));
}
