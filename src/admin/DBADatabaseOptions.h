#pragma once
// The options of one database profile that live beside its connection: whether it connects at
// start, its colours, its window desktop and its recently opened objects. The application settings
// keep one such object per database object (GetProfileOptions, DBAAppSettings.h); the profile store
// writes the block into a profile's storage item only for profile classes that ask for it
// (TDBAProfile::HasOptions), and the server recents of the store are a recents collection too.
//
// Storage item layout of the block (values are strings; Booleans "true"/"false"):
//   "auto_connect", "profile_color", "profile_tab_color" (integers)
//   "desktop"  one child "desktop_item_NNN" per window: "name", "object_type", "window_type"
//   "directories"  "export", "import", "extract", "dump", "script", "diagram_file_name_new_path"
//   "logging"  children "metadata_changing" and "sql_editor", each "enable" and "file_name"
//   "recents"  one child "recent_NNN" per entry: "object_name", "root_object_name", "object_key"
//   "scripts"  per non-empty script a child ("before_connect", "after_connect", "before_disconnect",
//              "after_disconnect") with "disabled", "execute_script_in_secondary_connection" and a
//              child "script" holding the text as its content
//   "statistics"  "creation_time", "last_modification_time", "last_connection_time",
//                 "number_of_connections", "total_up_time"
//
// Threads: the main thread. Secrets: none.

#include "Persistent.h"
#include "uColors.h"

#include <QString>

#include <vector>

class TStorageItem;

// The name of the index-th child (counted from 1) of a numbered list in a storage tree: the prefix,
// "_", the index with at least three digits and, when a name part is given, "_" and the name part
// ("profile_001_Sales").
QString StorageChildName(const QString& prefix, int index, const QString& namePart = QString());

// One window of a profile's desktop.
struct TDBAProfileWindow {
  QString Name;
  QString ObjectType;
  QString WindowType;
  bool operator==(const TDBAProfileWindow&) const = default;
};

class TDBAProfileDesktop {
 public:
  std::vector<TDBAProfileWindow> Items;

  void Assign(const TDBAProfileDesktop& source) { Items = source.Items; }
  // One child per window, named "desktop_item_NNN".
  void SaveToStorage(TStorageItem* item) const;
  // Cleared, then one window per child.
  void LoadFromStorage(const TStorageItem* item);
};

// One recently opened object.
struct TDBAProfileRecent {
  QString ObjectName;
  QString RootObjectName;
  QString ObjectKey;
  bool operator==(const TDBAProfileRecent&) const = default;
};

// Recently opened objects, newest last. With trimming on, adding keeps at most Capacity entries by
// dropping the last ones first; with trimming off the list never drops an entry.
class TDBAProfileRecents {
 public:
  TDBAProfileRecents(int capacity, bool trim) : FCapacity(capacity), FTrim(trim) {}

  const std::vector<TDBAProfileRecent>& GetItems() const { return FItems; }
  int GetCapacity() const { return FCapacity; }
  bool GetTrim() const { return FTrim; }
  void Add(const TDBAProfileRecent& recent);
  void Clear() { FItems.clear(); }
  void Assign(const TDBAProfileRecents& source) { FItems = source.FItems; }

  // One child per entry, named "recent_NNN".
  void SaveToStorage(TStorageItem* item) const;
  // Cleared, then every child through Add (so trimming applies to what is loaded).
  void LoadFromStorage(const TStorageItem* item);

 private:
  std::vector<TDBAProfileRecent> FItems;
  int FCapacity;
  bool FTrim;
};

// The profile's working folders; each defaults to the user's documents folder. (The program-wide
// defaults are the settings group TDBAProfileDirs of the option tree, which lives with the settings.)
class TDBAProfileDirectories {
 public:
  TDBAProfileDirectories();
  QString ExtractDir;
  QString ExportDir;
  QString ImportDir;
  QString DumpDir;
  QString ScriptDir;
  bool DiagramFileNameNewPath = false;

  void SaveToStorage(TStorageItem* item) const;
  // A missing folder reads as the documents folder.
  void LoadFromStorage(const TStorageItem* item);
};

class TDBAProfileLogs {
 public:
  bool EnableLog = false;
  bool EnableSQLLog = false;
  QString FileName;
  QString SQLFileName;

  void SaveToStorage(TStorageItem* item) const;
  // A missing child leaves its two fields as they are.
  void LoadFromStorage(const TStorageItem* item);
};

// The scripts run around connecting and disconnecting.
class TDBAProfileScripts {
 public:
  enum TScript { BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect, ScriptCount };
  struct TEntry {
    QString Script;
    bool Disabled = false;
    // Only after-connect and before-disconnect scripts can run in the secondary connection.
    bool InSecondaryConnection = false;
  };
  TEntry Scripts[ScriptCount];

  void SaveToStorage(TStorageItem* item) const;
  void LoadFromStorage(const TStorageItem* item);
};

class TDBAProfileStatistics {
 public:
  // "N/A" while empty.
  QString GetCreationTime() const;
  // Also sets the last modification time.
  void SetCreationTime(const QString& value);
  QString GetLastModificationTime() const;
  void SetLastModificationTime(const QString& value) { FLastModificationTime = value; }
  QString GetLastConnectionTime() const;
  void SetLastConnectionTime(const QString& value) { FLastConnectionTime = value; }
  int NumberOfConnections = 0;
  int TotalUpTime = 0;

  // The times as stored (never "N/A").
  void SaveToStorage(TStorageItem* item) const;
  void LoadFromStorage(const TStorageItem* item);
  // The counters and the times as the getters answer them.
  void Assign(const TDBAProfileStatistics& source);

 private:
  QString FCreationTime;
  QString FLastModificationTime;
  QString FLastConnectionTime;
};

// clDefault of the tab colour: the tab's own colour.
inline constexpr TColor clProfileTabDefault = TColor::FromValue(0x20000000u);

class TDatabaseProfileOptions : public TPersistent {
  Q_OBJECT
  VG_CLASS(TDatabaseProfileOptions, TPersistent)
 public:
  Q_INVOKABLE explicit TDatabaseProfileOptions(QObject* parent = nullptr);
  ~TDatabaseProfileOptions() override;

  // The flags, the colours and every group.
  void Assign(const TPersistent* source) override;

  // The block as the layout above.
  void SaveToStorage(TStorageItem* item) const;
  // Missing values take their defaults; a missing child leaves its group as it is.
  void LoadFromStorage(const TStorageItem* item);

  bool AutoConnect = false;
  TColor ProfileColor = clNone;
  TColor ProfileTabColor = clProfileTabDefault;
  TDBAProfileDesktop Desktop;
  TDBAProfileDirectories Directories;
  TDBAProfileLogs Logging;
  TDBAProfileRecents Recents{10, true};
  TDBAProfileScripts Scripts;
  TDBAProfileStatistics Statistics;
};
