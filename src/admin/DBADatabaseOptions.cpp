/*
 * Turns the options of one database profile into a tree of storage items and back.
 * TDatabaseProfileOptions drives both directions: it keeps its switch and two colours as values of
 * the item it is given, and hands each part a named child item to fill or read. The key names are
 * literals, some repeated in the save and load methods, so a pair has to change together or stored
 * values are lost. Loading a list replaces it, while a missing section leaves the object's present
 * values alone, so the result can depend on what the object held before.
 */
#include "DBADatabaseOptions.h"

#include "uEnvironment.h"
#include "uStorer.h"

namespace {

// Colours are stored as signed 32-bit numbers, and the cast back to quint32 restores the same
// bits. For example 0x80000005 is stored as -2147483643 and comes back as 0x80000005. The default
// takes the same route, so it also survives unchanged.
TColor ReadColor(const TPropertySuite* values, const QString& name, TColor defaultValue) {
  return TColor::FromValue(quint32(values->GetInt64(name, qint32(defaultValue.Value()))));
}

}  // namespace

// The number is padded to at least three digits: prefix "recent" with index 7 gives "recent_007",
// and index 1000 gives "recent_1000". The prefix goes in before the number is substituted, so it
// must hold no place markers such as "%2". The name part is appended afterwards and may contain
// percent signs.
QString StorageChildName(const QString& prefix, int index, const QString& namePart) {
  QString name = QStringLiteral("%1_%2").arg(prefix).arg(index, 3, 10, QLatin1Char('0'));
  if (!namePart.isEmpty()) name += u'_' + namePart;
  return name;
}

// ---------------------------------------------------------------------------------------------------
// Desktop

void TDBAProfileDesktop::SaveToStorage(TStorageItem* item) const {
  // Incremented before use, so the numbering starts at 001.
  int index = 0;
  for (const TDBAProfileWindow& window : Items) {
    TPropertySuite* values =
        item->AddChild(StorageChildName(QStringLiteral("desktop_item"), ++index))->GetProperties();
    values->Add(QStringLiteral("name"), window.Name);
    values->Add(QStringLiteral("object_type"), window.ObjectType);
    values->Add(QStringLiteral("window_type"), window.WindowType);
  }
}

// Children are taken by position and their names are not checked, so the order of the items in the
// tree becomes the order of the windows.
void TDBAProfileDesktop::LoadFromStorage(const TStorageItem* item) {
  Items.clear();
  for (int i = 0; i < item->GetChildCount(); ++i) {
    const TPropertySuite* values = item->GetChild(i)->GetProperties();
    Items.push_back({values->GetValue(QStringLiteral("name")),
                     values->GetValue(QStringLiteral("object_type")),
                     values->GetValue(QStringLiteral("window_type"))});
  }
}

// ---------------------------------------------------------------------------------------------------
// Recents

void TDBAProfileRecents::Add(const TDBAProfileRecent& recent) {
  // Room is made before the append, so a trimmed list ends at no more than the capacity: with 5,
  // entries leave the end until 4 remain. The size is cast to int because FCapacity - 1 can be
  // negative, and the empty check then stops the loop before pop_back meets an empty vector.
  // Without FTrim the capacity is not applied here.
  if (FTrim)
    while (!FItems.empty() && int(FItems.size()) > FCapacity - 1) FItems.pop_back();
  FItems.push_back(recent);
}

void TDBAProfileRecents::SaveToStorage(TStorageItem* item) const {
  int index = 0;
  for (const TDBAProfileRecent& recent : FItems) {
    TPropertySuite* values =
        item->AddChild(StorageChildName(QStringLiteral("recent"), ++index))->GetProperties();
    values->Add(QStringLiteral("object_name"), recent.ObjectName);
    values->Add(QStringLiteral("root_object_name"), recent.RootObjectName);
    values->Add(QStringLiteral("object_key"), recent.ObjectKey);
  }
}

// Entries go through Add, so a trimming list applies its capacity to stored data too.
void TDBAProfileRecents::LoadFromStorage(const TStorageItem* item) {
  Clear();
  for (int i = 0; i < item->GetChildCount(); ++i) {
    const TPropertySuite* values = item->GetChild(i)->GetProperties();
    Add({values->GetValue(QStringLiteral("object_name")),
         values->GetValue(QStringLiteral("root_object_name")),
         values->GetValue(QStringLiteral("object_key"))});
  }
}

// ---------------------------------------------------------------------------------------------------
// Directories, logs, scripts, statistics

namespace {

// Pairs a storage key with the member it belongs to, so the constructor, saving and loading can
// share one loop.
struct TDirEntry {
  const char* Name;
  QString TDBAProfileDirectories::*Field;
};
// A new folder needs only a row here to be defaulted, saved and loaded. Renaming a key makes
// folders saved under the old one load as the documents folder.
const TDirEntry kDirs[] = {{"export", &TDBAProfileDirectories::ExportDir},
                           {"import", &TDBAProfileDirectories::ImportDir},
                           {"extract", &TDBAProfileDirectories::ExtractDir},
                           {"dump", &TDBAProfileDirectories::DumpDir},
                           {"script", &TDBAProfileDirectories::ScriptDir}};

// Indexed by script number, so the order must match the constants of TDBAProfileScripts and there
// must be ScriptCount names.
const char* const kScriptNames[] = {"before_connect", "after_connect", "before_disconnect",
                                    "after_disconnect"};

// Saving and loading both ask this, so the two sides agree on which scripts carry the secondary
// connection flag.
bool CanUseSecondaryConnection(int script) {
  return script == TDBAProfileScripts::AfterConnect || script == TDBAProfileScripts::BeforeDisconnect;
}

QString NotAvailable(const QString& value) {
  return value.isEmpty() ? QStringLiteral("N/A") : value;
}

}  // namespace

TDBAProfileDirectories::TDBAProfileDirectories() {
  const QString documents = GetMyDocumentsFolder();
  for (const TDirEntry& entry : kDirs) this->*entry.Field = documents;
}

void TDBAProfileDirectories::SaveToStorage(TStorageItem* item) const {
  TPropertySuite* values = item->GetProperties();
  for (const TDirEntry& entry : kDirs) values->Add(QLatin1String(entry.Name), this->*entry.Field);
  values->AddBool(QStringLiteral("diagram_file_name_new_path"), DiagramFileNameNewPath);
}

void TDBAProfileDirectories::LoadFromStorage(const TStorageItem* item) {
  const TPropertySuite* values = item->GetProperties();
  const QString documents = GetMyDocumentsFolder();
  // A folder without a stored value falls back to the documents folder, as in a newly built
  // object.
  for (const TDirEntry& entry : kDirs)
    this->*entry.Field = values->GetValue(QLatin1String(entry.Name), documents);
  DiagramFileNameNewPath = values->GetBool(QStringLiteral("diagram_file_name_new_path"), false);
}

void TDBAProfileLogs::SaveToStorage(TStorageItem* item) const {
  TPropertySuite* metadata = item->AddChild(QStringLiteral("metadata_changing"))->GetProperties();
  metadata->AddBool(QStringLiteral("enable"), EnableLog);
  metadata->Add(QStringLiteral("file_name"), FileName);
  TPropertySuite* sql = item->AddChild(QStringLiteral("sql_editor"))->GetProperties();
  sql->AddBool(QStringLiteral("enable"), EnableSQLLog);
  sql->Add(QStringLiteral("file_name"), SQLFileName);
}

// The two groups are independent. A missing group keeps its current switch and file name, whereas
// a group that is present without "enable" switches its log off.
void TDBAProfileLogs::LoadFromStorage(const TStorageItem* item) {
  if (const TStorageItem* metadata = item->FindChild(QStringLiteral("metadata_changing"))) {
    EnableLog = metadata->GetProperties()->GetBool(QStringLiteral("enable"), false);
    FileName = metadata->GetProperties()->GetValue(QStringLiteral("file_name"));
  }
  if (const TStorageItem* sql = item->FindChild(QStringLiteral("sql_editor"))) {
    EnableSQLLog = sql->GetProperties()->GetBool(QStringLiteral("enable"), false);
    SQLFileName = sql->GetProperties()->GetValue(QStringLiteral("file_name"));
  }
}

void TDBAProfileScripts::SaveToStorage(TStorageItem* item) const {
  for (int i = 0; i < ScriptCount; ++i) {
    const TEntry& entry = Scripts[i];
    // An empty script leaves no child at all, so its disabled flag is not stored either.
    if (entry.Script.isEmpty()) continue;
    TStorageItem* child = item->AddChild(QLatin1String(kScriptNames[i]));
    child->GetProperties()->AddBool(QStringLiteral("disabled"), entry.Disabled);
    // For the scripts that cannot use a secondary connection this is written as false, whatever
    // the entry holds.
    child->GetProperties()->AddBool(QStringLiteral("execute_script_in_secondary_connection"),
                                    CanUseSecondaryConnection(i) && entry.InSecondaryConnection);
    // Content, not a value: it keeps line breaks exactly.
    child->AddChild(QStringLiteral("script"), entry.Script);
  }
}

void TDBAProfileScripts::LoadFromStorage(const TStorageItem* item) {
  for (int i = 0; i < ScriptCount; ++i) {
    const TStorageItem* child = item->FindChild(QLatin1String(kScriptNames[i]));
    // No child means the entry keeps its present text and flags, so only a fresh object is sure to
    // end up with an empty script here.
    if (!child) continue;
    TEntry& entry = Scripts[i];
    entry.Disabled = child->GetProperties()->GetBool(QStringLiteral("disabled"), false);
    const TStorageItem* script = child->FindChild(QStringLiteral("script"));
    // A child without its "script" item clears the text, unlike a missing child.
    entry.Script = script ? script->GetValue() : QString();
    if (CanUseSecondaryConnection(i))
      entry.InSecondaryConnection =
          child->GetProperties()->GetBool(QStringLiteral("execute_script_in_secondary_connection"), false);
  }
}

QString TDBAProfileStatistics::GetCreationTime() const {
  return NotAvailable(FCreationTime);
}

// Creation also counts as the first modification, so set this before any separate modification
// time.
void TDBAProfileStatistics::SetCreationTime(const QString& value) {
  FCreationTime = value;
  FLastModificationTime = value;
}

QString TDBAProfileStatistics::GetLastModificationTime() const {
  return NotAvailable(FLastModificationTime);
}

QString TDBAProfileStatistics::GetLastConnectionTime() const {
  return NotAvailable(FLastConnectionTime);
}

// Writes the fields rather than the getters' results, so an empty time is stored empty and not as
// the display text "N/A".
void TDBAProfileStatistics::SaveToStorage(TStorageItem* item) const {
  TPropertySuite* values = item->GetProperties();
  values->Add(QStringLiteral("creation_time"), FCreationTime);
  values->Add(QStringLiteral("last_modification_time"), FLastModificationTime);
  values->Add(QStringLiteral("last_connection_time"), FLastConnectionTime);
  values->AddInt(QStringLiteral("number_of_connections"), NumberOfConnections);
  values->AddInt(QStringLiteral("total_up_time"), TotalUpTime);
}

void TDBAProfileStatistics::LoadFromStorage(const TStorageItem* item) {
  const TPropertySuite* values = item->GetProperties();
  FCreationTime = values->GetValue(QStringLiteral("creation_time"));
  FLastModificationTime = values->GetValue(QStringLiteral("last_modification_time"));
  FLastConnectionTime = values->GetValue(QStringLiteral("last_connection_time"));
  NumberOfConnections = values->GetInt(QStringLiteral("number_of_connections"), 0);
  TotalUpTime = values->GetInt(QStringLiteral("total_up_time"), 0);
}

// The times are read through the getters, so an empty time in the source arrives here as the text
// "N/A".
void TDBAProfileStatistics::Assign(const TDBAProfileStatistics& source) {
  NumberOfConnections = source.NumberOfConnections;
  TotalUpTime = source.TotalUpTime;
  FCreationTime = source.GetCreationTime();
  FLastModificationTime = source.GetLastModificationTime();
  FLastConnectionTime = source.GetLastConnectionTime();
}

// ---------------------------------------------------------------------------------------------------
// The options block

TDatabaseProfileOptions::TDatabaseProfileOptions(QObject* parent) : TPersistent(parent) {}

TDatabaseProfileOptions::~TDatabaseProfileOptions() = default;

// A source of another class goes to the base class. Otherwise the parts are copied one by one, so
// a field added to the class must be added here as well as to saving and loading.
void TDatabaseProfileOptions::Assign(const TPersistent* source) {
  const auto* other = AssignSourceAs<TDatabaseProfileOptions>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  AutoConnect = other->AutoConnect;
  ProfileColor = other->ProfileColor;
  ProfileTabColor = other->ProfileTabColor;
  Desktop.Assign(other->Desktop);
  Directories = other->Directories;
  Logging = other->Logging;
  Recents.Assign(other->Recents);
  for (int i = 0; i < TDBAProfileScripts::ScriptCount; ++i) Scripts.Scripts[i] = other->Scripts.Scripts[i];
  Statistics.Assign(other->Statistics);
}

void TDatabaseProfileOptions::SaveToStorage(TStorageItem* item) const {
  TPropertySuite* values = item->GetProperties();
  values->AddBool(QStringLiteral("auto_connect"), AutoConnect);
  // The signed form is what ReadColor reverses; 0xFFFFFFFF, for instance, is written as -1.
  values->AddInt(QStringLiteral("profile_color"), qint32(ProfileColor.Value()));
  values->AddInt(QStringLiteral("profile_tab_color"), qint32(ProfileTabColor.Value()));
  Desktop.SaveToStorage(item->AddChild(QStringLiteral("desktop")));
  Directories.SaveToStorage(item->AddChild(QStringLiteral("directories")));
  Logging.SaveToStorage(item->AddChild(QStringLiteral("logging")));
  Recents.SaveToStorage(item->AddChild(QStringLiteral("recents")));
  Scripts.SaveToStorage(item->AddChild(QStringLiteral("scripts")));
  Statistics.SaveToStorage(item->AddChild(QStringLiteral("statistics")));
}

void TDatabaseProfileOptions::LoadFromStorage(const TStorageItem* item) {
  const TPropertySuite* values = item->GetProperties();
  // These three values are always overwritten, with the default when nothing is stored, unlike the
  // sections below.
  AutoConnect = values->GetBool(QStringLiteral("auto_connect"), false);
  ProfileColor = ReadColor(values, QStringLiteral("profile_color"), clNone);
  ProfileTabColor = ReadColor(values, QStringLiteral("profile_tab_color"), clProfileTabDefault);
  // Each section is optional: when its child is missing, that part is not called and keeps its
  // contents, so a list is not even cleared.
  if (const TStorageItem* desktop = item->FindChild(QStringLiteral("desktop")))
    Desktop.LoadFromStorage(desktop);
  if (const TStorageItem* dirs = item->FindChild(QStringLiteral("directories")))
    Directories.LoadFromStorage(dirs);
  if (const TStorageItem* logging = item->FindChild(QStringLiteral("logging")))
    Logging.LoadFromStorage(logging);
  if (const TStorageItem* recents = item->FindChild(QStringLiteral("recents")))
    Recents.LoadFromStorage(recents);
  if (const TStorageItem* scripts = item->FindChild(QStringLiteral("scripts")))
    Scripts.LoadFromStorage(scripts);
  if (const TStorageItem* statistics = item->FindChild(QStringLiteral("statistics")))
    Statistics.LoadFromStorage(statistics);
}
