#pragma once
// The registry of the program: a tree of keys holding typed values, kept in ini files under the
// user's configuration folder ("<config>/db2pcp/<root>.ini"). A key path is a settings group path;
// keys are separated by backslashes as in the registry ("Software\Velmora\Options").
//
// Values keep their type (string, 32-bit and 64-bit integer, binary) and typed reads fail with
// ERegistryException on a mismatch, as the storing framework relies on. Key and value names are
// case-sensitive here. The files are written owner-only because settings may hold secrets.

#include "uException.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

class QSettings;

VG_DECLARE_EXCEPTION(ERegistryException, Exception);

enum class TRegRootKey { CurrentUser, LocalMachine, ClassesRoot };

enum class TRegDataType { rdUnknown, rdString, rdInteger, rdInt64, rdBinary };

class TRegistry {
 public:
  explicit TRegistry(TRegRootKey root = TRegRootKey::CurrentUser);
  // A registry of the root kept in a file of its own (a settings export file) instead of the
  // root's file in the storage folder; written owner-only as well.
  TRegistry(TRegRootKey root, const QString& fileName);
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  TRegRootKey RootKey() const { return FRoot; }
  // The folder that holds the registry files (created when written).
  static QString StorageFolder();
  // The ini file behind a root key.
  static QString StorageFile(TRegRootKey root);
  // When the file of the root key exists and cannot be parsed, renames it to "<file>.damaged"
  // (or "<file>.damaged-2", ... when that exists) and answers the new name; otherwise answers an
  // empty text. A damaged file that cannot be renamed raises ERegistryException naming it.
  static QString SetAsideDamagedFile(TRegRootKey root);
  // The ini file this registry reads and writes.
  QString FileName() const;
  // False when the file exists and cannot be parsed.
  bool IsReadable() const;

  // Opens a key: a path starting with a backslash is absolute, any other is relative to the
  // current key. Without canCreate a missing key is not opened and False is returned.
  bool OpenKey(const QString& key, bool canCreate);
  bool OpenKeyReadOnly(const QString& key) { return OpenKey(key, false); }
  void CloseKey();
  // Writes what was changed to the settings file now (the destructor does so as well). A file
  // that cannot be written raises ERegistryException naming it.
  void Flush();
  bool HasCurrentKey() const { return FHasKey; }
  // The current key's full path, with a leading backslash ("\Software\Velmora").
  QString CurrentPath() const;

  bool KeyExists(const QString& key) const;
  bool DeleteKey(const QString& key);  // with every subkey and value
  bool CreateKey(const QString& key);
  QStringList GetKeyNames() const;
  QStringList GetValueNames() const;
  bool HasSubKeys() const { return !GetKeyNames().isEmpty(); }

  bool ValueExists(const QString& name) const;
  bool DeleteValue(const QString& name);
  TRegDataType GetDataType(const QString& name) const;

  void WriteString(const QString& name, const QString& value);
  void WriteInteger(const QString& name, qint32 value);
  void WriteInt64(const QString& name, qint64 value);
  void WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }
  void WriteBinaryData(const QString& name, const QByteArray& value);
  // An 8-byte binary value holding the IEEE 754 double.
  void WriteFloat(const QString& name, double value);

  // A missing value reads as an empty string; a value of another type raises.
  QString ReadString(const QString& name) const;
  // Missing values and values of another type raise ERegistryException.
  qint32 ReadInteger(const QString& name) const;
  qint64 ReadInt64(const QString& name) const;
  bool ReadBool(const QString& name) const { return ReadInteger(name) != 0; }
  QByteArray ReadBinaryData(const QString& name) const;
  double ReadFloat(const QString& name) const;

 private:
  QString GroupOf(const QString& key) const;  // settings group of a key path (absolute or relative)
  QString RawValue(const QString& name, TRegDataType expected) const;
  void WriteRaw(const QString& name, const QString& raw);
  void CheckKey() const;
  // Writes pending changes and keeps the file to its owner; false when the file could not be
  // written.
  bool SyncFile();
  // Notes a change to write; the first makes sure the file exists owner-only.
  void MarkWritten();

  TRegRootKey FRoot;
  std::unique_ptr<QSettings> FSettings;
  QString FCurrentGroup;
  bool FHasKey = false;
  bool FWritten = false;
};
