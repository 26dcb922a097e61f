#pragma once
// The files and filegroups of an MS SQL database.
//
// A data or log file (TMsDataFile) keeps its logical name, physical location, filegroup, size,
// maximum size and growth with their units, and writes the ALTER DATABASE statements that add it
// (ADD FILE / ADD LOG FILE ... TO FILEGROUP), change it (MODIFY FILE naming only what changed, a
// rename as NEWNAME) and remove it (REMOVE FILE). The database's CREATE DATABASE asks the file
// list for the specifications of one filegroup at a time (TMsDataFiles::GetFileSpecs).
//
//   auto* file = static_cast<TMsDataFile*>(db->GetDataFiles()->AddNew());
//   file->SetObjectName("X");
//   file->SetLocation("D:\\Data\\X.ndf");
//   file->SetFileGroupStr("FG1");
//   QString sql; file->GetDefinition(sql);
//   // ALTER DATABASE [db]\r\nADD FILE\r\n(FILENAME = 'D:\Data\X.ndf',\r\n  NAME = [X],\r\n  MAXSIZE = 10MB)
//   // \r\nTO FILEGROUP [FG1]\r\nGO
//
// A filegroup (TMsFileGroup) is the database's tablespace: ADD / REMOVE / MODIFY FILEGROUP, the
// DEFAULT and READONLY / READWRITE marks. The group named exactly "PRIMARY" can be neither dropped
// nor renamed once it exists.
//
// Sizes are megabytes as the catalog query gives them. Names are bracketed with "]" doubled,
// paths are string literals with "'" doubled. Threads: the metadata model's. Secrets: none.

#include "MetaObject.h"
#include "MetaServer.h"
#include "VGObjects.h"

class TMsDataBase;

// The units of file sizes, by their index.
enum TMsSizeSuffix : int {
  ssKB = 0,
  ssMB = 1,
  ssGB = 2,
  ssTB = 3,
  ssPercent = 4,
  ssUnlimited = 5,
};
// "KB", "MB", "GB", "TB", "%", "UNLIMITED".
QString MsSizeSuffixSQL(int suffix);
// "Kilobyte", "Megabyte", "Gigabyte", "Terabyte", "(%) percent", "Unlimited" (localized).
QString MsSizeSuffixCaption(int suffix);
// The units offered for the size, the maximum size and the growth, in order.
QList<int> MsSizeSuffixes();
QList<int> MsMaxSizeSuffixes();
QList<int> MsGrowSuffixes();

// A file of the server: its location (a path on the server, typed as text). The definition is the
// statement format around the file's clause; change detail 101 writes GetAlterStatement.
class TMsFile : public TMetaObject {
  VG_OBJECT(TMsFile, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  const QString& GetLocation() const { return FLocation; }
  virtual void SetLocation(const QString& value);
  // The statement for change detail 101; empty here.
  virtual void GetAlterStatement(QString& text) { text.clear(); }
  // The format the clause is put into: "%s" here.
  virtual void GetStatementFormat(QString& text) { text = QStringLiteral("%s"); }
  // The file's own clause; empty here.
  virtual QString GetClause() { return {}; }
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void Assign(TObject* source) override;

 protected:
  QString FLocation;
};

class TMsDataFile : public TMsFile {
 public:
  struct TClassMethods : TMsFile::TClassMethods {
    int GetObjectType() const override { return 30; }
    int GetHelpTopicKind() const override { return 20; }
    TVGObjectClass GetOwnerClass() const override;
    bool ClassHasOwner() const override { return false; }
    bool ClassSupportsComments() const override { return true; }
  };
  VG_OBJECT(TMsDataFile, TMsFile)
 public:
  // The parts of the file's clause, in the order they are written; a set of their bits tells
  // which changed since the file was loaded.
  enum TPart : int {
    fpLocation = 1,
    fpName = 2,
    fpSize = 4,
    fpMaxSize = 8,
    fpType = 16,
    fpFileGroup = 32,
    fpGrowth = 64
  };

  explicit TMsDataFile(TVGObject* parent = nullptr);

  void SetLocation(const QString& value) override;
  bool IsLogFile() const { return FLogFile; }
  void SetLogFile(bool value);
  int GetSize() const { return FSize; }
  void SetSize(int value);
  int GetSizeUnit() const { return FSizeUnit; }
  void SetSizeUnit(int value);
  int GetMaxSize() const { return FMaxSize; }
  void SetMaxSize(int value);
  int GetMaxSizeUnit() const { return FMaxSizeUnit; }
  void SetMaxSizeUnit(int value);
  // The maximum size's unit is UNLIMITED; clearing it chooses MB.
  bool IsUnlimited() const { return FMaxSizeUnit == ssUnlimited; }
  void SetUnlimited(bool value) { SetMaxSizeUnit(value ? ssUnlimited : ssMB); }
  int GetGrowth() const { return FGrowth; }
  void SetGrowth(int value);
  int GetGrowthUnit() const { return FGrowthUnit; }
  void SetGrowthUnit(int value);
  bool IsPercentGrowth() const { return FGrowthUnit == ssPercent; }
  void SetPercentGrowth(bool value) { SetGrowthUnit(value ? ssPercent : ssMB); }
  const QString& GetFileGroupStr() const { return FFileGroup; }
  void SetFileGroupStr(const QString& value);
  // "Log" or "Data" (localized).
  QString GetFileTypeAsString() const;
  // "FILE" or "LOG FILE".
  QString GetFileTypeSQL() const;
  bool IsPrimaryFile() const { return FPrimary != 0; }
  void SetPrimaryFile(bool value) { FPrimary = value ? 1 : 0; }
  qint32 GetFileNumber() const { return FFileNumber; }
  bool IsDefaultNamed() const { return FDefaultNamed; }
  int GetModifiedParts() const { return FModifiedParts; }
  // The logical name as the server knows it (for NAME = [...] of a MODIFY FILE).
  const QString& GetLoadedLogicalName() const { return FLoadedLogicalName; }

  // The parts joined by ",\r\n  ": every part of a new file; of an existing file the name and the
  // changed parts, unless all parts are asked for.
  QString GetPartsClause(bool allParts = false);
  // "(" every part ")": the file's specification in CREATE DATABASE.
  QString GetFileSpec();
  // Existing: "MODIFY FILE ( parts )"; new: "ADD FILE|LOG FILE\r\n(parts)" and, for a filegroup
  // other than PRIMARY, "\r\nTO FILEGROUP [group]".
  QString GetClause() override;
  // "ALTER DATABASE [db]\r\n%s".
  void GetStatementFormat(QString& text) override;
  // The default name: database name + "_Log" or "_Data".
  void AssignDefaultName();
  // Default name, then the host's data folder, the name and ".ldf" / ".mdf".
  void AssignDefaultLocation();
  QString GetDefaultExtension();

  void GetDefinition(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetRenameScript(QString& text) override { text.clear(); }
  // The changes of the file's parts in one MODIFY FILE.
  void GetAlterScript(QString& text) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  bool UseTransaction() override { return false; }
  bool CanModify() override { return false; }
  bool CanDrop() override { return !IsPrimaryFile(); }
  bool SupportsDependencies() override { return false; }
  void NameChanged() override;
  // Location, name and type on every load; size, maximum size, growth and filegroup with detail.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void ClearModifications(bool keep) override;
  bool IsModified() override;
  void Assign(TObject* source) override;
  // A data file copied under another owner is a secondary file: ".ndf".
  void AfterCopy() override;

 private:
  void PartChanged(int part);
  QString SizeClause(const char* keyword, int value, int unit, bool isDefault) const;
  TMsDataBase* Database();
  int DefaultSize();

  bool FLogFile = false;
  int FSize = 3;
  int FSizeUnit = ssMB;
  int FMaxSize = 10;
  int FMaxSizeUnit = ssMB;
  int FGrowth = 10;
  int FGrowthUnit = ssPercent;
  QString FFileGroup = QStringLiteral("PRIMARY");
  quint8 FPrimary = 0;
  qint32 FFileNumber = 0;
  bool FDefaultNamed = false;
  int FModifiedParts = 0;
  QString FLoadedLogicalName;
  bool FLoading = false;
};

class TMsDataFiles : public TMetaObjectList {
  VG_OBJECT(TMsDataFiles, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  // The specifications of the data files of the filegroup (any letter case), or with an empty
  // name of the log files, joined by ",\r\n".
  void GetFileSpecs(const QString& fileGroup, QString& text);
};

class TMsFileGroup : public TMetaTableSpace {
 public:
  struct TClassMethods : TMetaTableSpace::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMsFileGroup, TMetaTableSpace)
 public:
  enum : int { cdDefault = 100, cdReadOnly = 110 };

  using TMetaTableSpace::TMetaTableSpace;
  int GetFileCount() const { return FFileCount; }
  // The name is exactly "PRIMARY".
  bool IsPrimary() const { return GetName() == u"PRIMARY"; }
  bool IsDefault() const { return FIsDefault; }
  void SetIsDefault(bool value);
  bool IsReadOnly() const { return FIsReadOnly; }
  void SetIsReadOnly(bool value);
  bool ContainsFileStream() const { return FContainsFileStream; }
  void SetContainsFileStream(bool value) { FContainsFileStream = value; }

  // "contains_file_stream" (2008 and later) on every load; with detail "filecount" and the two
  // marks ("is_default", "is_read_only" from 2005, bits 0x10 and 0x08 of "status" before).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetRenameScript(QString& text) override;
  // Then every other filegroup reloads: a new default takes the mark from the old one.
  void ApplyChanges() override;
  bool CanDrop() override { return !IsPrimary(); }
  bool CanRename() override { return !IsPrimary() || IsNew(); }
  void GetTypeKeyword(int purpose, QString& text) override;
  bool UseTransaction() override { return false; }
  bool SupportsDependencies() override { return false; }
  bool UsesOwnScriptGenerator() override { return !IsPrimary(); }
  void Assign(TObject* source) override;

 private:
  QString AlterStatement(const QString& body);

  int FFileCount = 0;
  bool FIsDefault = false;
  bool FIsReadOnly = false;
  bool FContainsFileStream = false;
};

class TMsFileGroups : public TMetaTableSpaces {
  VG_OBJECT(TMsFileGroups, TMetaTableSpaces)
 public:
  using TMetaTableSpaces::TMetaTableSpaces;
};

// The file clauses of a database's CREATE DATABASE. The list of an existing database is read first
// when it never was. Data files of PRIMARY go into Data and log files into Log, in list order; in a new
// database every PRIMARY file after the first whose location ends in ".mdf" (any letter case) is given
// ".ndf", as a database has one primary data file. An existing database also gets, for each filegroup
// but PRIMARY, its ADD FILEGROUP statement (FileGroups) and, when it has files, one ADD FILE ... TO
// FILEGROUP statement with them (Files).
struct TMsDatabaseFileClauses {
  QStringList Data;
  QStringList Log;
  QString FileGroups;
  QString Files;
};
TMsDatabaseFileClauses MsDatabaseFileClauses(TMsDataBase* db);

void MsRegisterStorageClasses();
// The database's storage child classes for the server version (files, filegroups, and from 2005
// partition functions, partition schemes and full-text catalogs).
void MsAddStorageChildClasses(TVGClassList& classes, int serverVersion);
