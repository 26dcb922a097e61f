/*
 * Copies typed values between registry stores, out to an export file and back into the settings'
 * store. Export walks a key tree and mirrors it below the root key's name. Import checks the
 * file's header, saves the running settings, then walks the file and sorts each key by its place
 * in the settings to decide which values are merged. Both registries keep a current key that every
 * OpenKey moves, so names are collected before a walk descends.
 */
#include "RegRoutines.h"

#include "CommonAppSettings.h"

#include <QFileInfo>

namespace {

struct TRootKeyName {
  TRegRootKey Root;
  const char* Name;
};

constexpr TRootKeyName kRootKeyNames[] = {
    {TRegRootKey::ClassesRoot, "HKEY_CLASSES_ROOT"},
    {TRegRootKey::CurrentUser, "HKEY_CURRENT_USER"},
    {TRegRootKey::LocalMachine, "HKEY_LOCAL_MACHINE"},
};

// "Software\X" becomes "\Software\X"; a path that already starts with a backslash is kept, and an
// empty one becomes "\".
QString AbsoluteKey(const QString& key) {
  return key.startsWith(u'\\') ? key : u'\\' + key;
}

// Copies one value with its type; False for a value whose type is unknown (nothing written).
bool CopyValue(const TRegistry& from, TRegistry& to, const QString& name) {
  switch (from.GetDataType(name)) {
    case TRegDataType::rdString: to.WriteString(name, from.ReadString(name)); return true;
    case TRegDataType::rdInteger: to.WriteInteger(name, from.ReadInteger(name)); return true;
    case TRegDataType::rdInt64: to.WriteInt64(name, from.ReadInt64(name)); return true;
    case TRegDataType::rdBinary: to.WriteBinaryData(name, from.ReadBinaryData(name)); return true;
    case TRegDataType::rdUnknown: break;
  }
  return false;
}

// A missing source key returns before the target is opened for creation, so no empty key is left
// behind. Values the target already holds under other names stay as they are.
void CopyKey(TRegistry& source, TRegistry& target, const QString& sourceKey, const QString& targetKey,
             bool recursive) {
  if (!source.OpenKey(sourceKey, false)) return;
  target.OpenKey(targetKey, true);
  for (const QString& name : source.GetValueNames()) CopyValue(source, target, name);
  if (!recursive) return;
  // Opening a sub-key moves the current key: take the names first.
  const QStringList subKeys = source.GetKeyNames();
  for (const QString& sub : subKeys) CopyKey(source, target, sourceKey + u'\\' + sub, targetKey + u'\\' + sub, true);
}

// Where a key of an export file stands with respect to the settings.
enum class TKeyPlace {
  Outside,       // not a key of these settings
  Ancestor,      // a key above the settings' own parts: only walked through
  SettingsRoot,  // the settings key itself: its known values only
  OptionGroup,   // inside an option group the settings store value by value
  ListPart,      // inside a part holding lists of items (schemes, placements, recents, profiles)
};

// Merges one root key of the file into the live store, recording each value as merged or skipped.
// It keeps references to both registries and the report, so these must outlive it. The part lists
// are full paths below the settings key; without withProfiles, the profile parts go into a list of
// their own that ImportKey turns away.
class TSettingsImporter {
 public:
  TSettingsImporter(TRegistry& file, TRegistry& live, const QString& settingsPath, TSettingsImportReport& report,
                    bool withProfiles)
      : FFile(file), FLive(live), FSettingsPath(settingsPath), FReport(report) {
    for (const char* part : {"Options\\Application", "Options\\Editor"})
      FOptionGroups << settingsPath + u'\\' + QLatin1String(part);
    for (const char* part : {"Options\\Appearance", "Windows", "Recents"})
      FListParts << settingsPath + u'\\' + QLatin1String(part);
    for (const char* part : {"Storage", "Profiles"})
      (withProfiles ? FListParts : FLeftOutParts) << settingsPath + u'\\' + QLatin1String(part);
  }

  // The key of the file under the prefix (the root key's name), by its path in the store.
  void ImportKey(const QString& filePrefix, const QString& path) {
    const TKeyPlace place = PlaceOf(path);
    const QString shown = path.isEmpty() ? QStringLiteral("\\") : path;
    // This test comes before the Outside one, because PlaceOf answers Outside for these parts and
    // the report would then give the wrong reason. Returning here also leaves out everything below
    // the key, with one line in the report.
    for (const QString& part : std::as_const(FLeftOutParts))
      if (path == part) {
        FReport.Skipped << QStringLiteral("%1: database profiles are not imported while the program holds its own")
                               .arg(shown);
        return;
      }
    if (place == TKeyPlace::Outside) {
      FReport.Skipped << QStringLiteral("%1: not a key of these settings").arg(shown);
      return;
    }
    if (!FFile.OpenKey(filePrefix + path, false)) return;
    // Both lists are taken now because the recursion below moves the file's current key.
    const QStringList values = FFile.GetValueNames();
    const QStringList subKeys = FFile.GetKeyNames();
    // Asked once, before any write. The first value merged into a new style creates its key, so
    // asking again for each value would make the second one look like an unknown value of an
    // existing group.
    const bool liveKeyExists = !path.isEmpty() && FLive.KeyExists(path);
    for (const QString& name : values) {
      FFile.OpenKey(filePrefix + path, false);
      const QString valueText = shown + u'\\' + name;
      switch (place) {
        case TKeyPlace::Ancestor:
          FReport.Skipped << QStringLiteral("%1: not a value of these settings").arg(valueText);
          continue;
        case TKeyPlace::SettingsRoot:
        case TKeyPlace::OptionGroup:
          // A group the settings store: only the values they write there, with their type. A key the
          // running settings do not hold is a list item (a new style, a new scheme) and is taken whole.
          if (liveKeyExists) {
            FLive.OpenKey(path, false);
            if (!FLive.ValueExists(name)) {
              FReport.Skipped << QStringLiteral("%1: not a value of these settings").arg(valueText);
              continue;
            }
            // A value stored here as an integer but held as a string in the file is skipped, so
            // the merge can't change the type of a known value.
            if (FLive.GetDataType(name) != FFile.GetDataType(name)) {
              FReport.Skipped << QStringLiteral("%1: the value has another type here").arg(valueText);
              continue;
            }
          } else if (place == TKeyPlace::SettingsRoot) {
            FReport.Skipped << QStringLiteral("%1: not a value of these settings").arg(valueText);
            continue;
          }
          break;
        // List items are merged without comparison with the store: a value of the same name is
        // overwritten, and a new one is added.
        case TKeyPlace::ListPart:
        case TKeyPlace::Outside:
          break;
      }
      FLive.OpenKey(path, true);
      if (CopyValue(FFile, FLive, name))
        FReport.Merged << valueText;
      else
        FReport.Skipped << QStringLiteral("%1: the value's type is unknown").arg(valueText);
    }
    // From the empty path, "Software" becomes "\Software", which the prefix turns into
    // "\HKEY_CURRENT_USER\Software" in the file, while the live store uses "\Software" itself.
    for (const QString& sub : subKeys) ImportKey(filePrefix, path + u'\\' + sub);
  }

 private:
  // The added backslash keeps the match to whole key names: "\App\WindowsOld" is not below
  // "\App\Windows".
  static bool IsAtOrBelow(const QString& path, const QString& key) {
    return path == key || path.startsWith(key + u'\\');
  }

  // The settings key is tested first, since it would otherwise count as an ancestor of its own
  // parts. With settings at "\Software\App", "\Software" and "\Software\App\Options" are
  // ancestors, "\Software\App\Options\Editor\Font" is in an option group and "\Software\Other" is
  // outside. The empty path is an ancestor too, as every part starts with a backslash.
  TKeyPlace PlaceOf(const QString& path) const {
    if (path == FSettingsPath) return TKeyPlace::SettingsRoot;
    for (const QString& group : FOptionGroups)
      if (IsAtOrBelow(path, group)) return TKeyPlace::OptionGroup;
    for (const QString& part : FListParts)
      if (IsAtOrBelow(path, part)) return TKeyPlace::ListPart;
    const QString above = path + u'\\';
    for (const QStringList* keys : {&FOptionGroups, &FListParts, &FLeftOutParts})
      for (const QString& key : *keys)
        if (key.startsWith(above)) return TKeyPlace::Ancestor;
    return TKeyPlace::Outside;
  }

  TRegistry& FFile;
  TRegistry& FLive;
  QString FSettingsPath;
  TSettingsImportReport& FReport;
  QStringList FOptionGroups;
  QStringList FListParts;
  QStringList FLeftOutParts;
};

}  // namespace

// A root key without an entry in the table gives an empty string.
QString GetRootKeyName(TRegRootKey root) {
  for (const TRootKeyName& entry : kRootKeyNames)
    if (entry.Root == root) return QLatin1String(entry.Name);
  return QString();
}

// The comparison is case-sensitive, and root is left untouched when the name is not found.
bool GetRootKeyByName(const QString& name, TRegRootKey& root) {
  for (const TRootKeyName& entry : kRootKeyNames)
    if (name == QLatin1String(entry.Name)) {
      root = entry.Root;
      return true;
    }
  return false;
}

// Can be called several times for one file, as the header value is written only when absent.
// "Software\App" of the current user lands under "\HKEY_CURRENT_USER\Software\App". The target's
// current key is moved, and flushing is left to the caller.
void ExportRegistryKey(TRegistry* target, TRegRootKey root, const QString& key, bool recursive) {
  if (!target) return;
  const QString header = u'\\' + kSettingsExportHeaderKey;
  target->OpenKey(header, true);
  if (!target->ValueExists(kSettingsExportFormatValue))
    target->WriteString(kSettingsExportFormatValue, kSettingsExportFormat);
  TRegistry source(root);
  const QString sourceKey = AbsoluteKey(key);
  CopyKey(source, *target, sourceKey, u'\\' + GetRootKeyName(root) + sourceKey, recursive);
}

// All checks on the file come before Save, so a rejected file raises its exception before the
// settings are stored or changed.
TSettingsImportReport ImportSettingsFile(const QString& fileName, TCommonAppSettings* settings, bool withProfiles) {
  if (!settings) throw ERegistryException(QStringLiteral("There are no settings to import into"));
  if (!QFileInfo(fileName).isFile())
    throw ERegistryException(QStringLiteral("The settings file '%1' does not exist").arg(fileName));
  TSettingsImportReport report;
  {
    TRegistry file(settings->GetRootKey(), fileName);
    if (!file.IsReadable())
      throw ERegistryException(QStringLiteral("The settings file '%1' cannot be read").arg(fileName));
    // The key must open before the type and value are read, as both reads refer to the current
    // key.
    if (!file.OpenKey(u'\\' + kSettingsExportHeaderKey, false) ||
        file.GetDataType(kSettingsExportFormatValue) != TRegDataType::rdString ||
        file.ReadString(kSettingsExportFormatValue) != kSettingsExportFormat)
      throw ERegistryException(QStringLiteral("The file '%1' is not a settings export file").arg(fileName));

    // The known values are those the running settings write: store them first.
    settings->Save();
    const TRegRootKey root = settings->GetRootKey();
    TRegistry live(root);
    TSettingsImporter importer(file, live, AbsoluteKey(settings->GetStoragePath()), report, withProfiles);
    file.OpenKey(QStringLiteral("\\"), false);
    const QStringList roots = file.GetKeyNames();
    for (const QString& name : roots) {
      if (name == kSettingsExportHeaderKey) continue;
      TRegRootKey fileRoot;
      // The name test runs first, because fileRoot has no value until it succeeds. A known root
      // other than the settings' own is reported as one line, without its keys.
      if (!GetRootKeyByName(name, fileRoot) || fileRoot != root) {
        report.Skipped << QStringLiteral("%1: not a key of these settings").arg(name);
        continue;
      }
      importer.ImportKey(u'\\' + name, QString());
    }
    // The merge is flushed and both registries are destroyed at the end of this block, before Load
    // reads the settings again.
    live.Flush();
  }
  settings->Load();
  return report;
}
