/*
 * Turns the files and filegroups of an MS SQL database into ALTER DATABASE statements and fills
 * them from catalog rows. The setters of a data file note each changed part in a bit mask; an
 * existing file then gets a MODIFY FILE with the noted parts, a new one an ADD with its full
 * specification. The text is built in layers: a statement format holding "%s", the clause that
 * replaces it, and the parts inside the clause. Loading a file or clearing its modifications
 * resets the mask and the logical name that a later rename is measured against. The same file
 * specifications also serve the script of a whole database, and the closing functions register the
 * storage classes and set up the database's child lists.
 */
#include "MsSQLFiles.h"

#include "DBACoreEngine.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLFullText.h"
#include "MsSQLHost.h"
#include "MsSQLPartitions.h"
#include "MsSQLStorage.h"
#include "MsSQLStorageRows.h"
#include "uException.h"
#include "uLocalizer.h"

#include <QDir>

namespace {

// Indexed directly by the ss... constants, so the order here must follow theirs.
const char* const kSuffixSQL[] = {"KB", "MB", "GB", "TB", "%", "UNLIMITED"};

// GO is a batch separator read by the client tools, not T-SQL, and has to stand on a line of its
// own; hence the line break before it.
QString Terminated(const QString& statement) {
  return statement + QStringLiteral("\r\nGO");
}

// "ALTER DATABASE [db]\r\n" + body.
QString AlterDatabase(TMetaObject* object, const QString& body) {
  TMetaDatabase* db = object->GetDatabase();
  return QStringLiteral("ALTER DATABASE %1\r\n%2").arg(MsQuoteName(db ? db->GetName() : QString()), body);
}

}  // namespace

// The range check guards the array read: a value outside ssKB to ssUnlimited yields an empty
// string.
QString MsSizeSuffixSQL(int suffix) {
  return suffix >= ssKB && suffix <= ssUnlimited ? QString::fromLatin1(kSuffixSQL[suffix]) : QString();
}

QString MsSizeSuffixCaption(int suffix) {
  switch (suffix) {
    case ssKB:
      return LocalizeText(QStringLiteral("langKilobyte"), QStringLiteral("Kilobyte"));
    case ssMB:
      return LocalizeText(QStringLiteral("langMegabyte"), QStringLiteral("Megabyte"));
    case ssGB:
      return LocalizeText(QStringLiteral("langGigabyte"), QStringLiteral("Gigabyte"));
    case ssTB:
      return LocalizeText(QStringLiteral("langTerabyte"), QStringLiteral("Terabyte"));
    case ssPercent:
      return LocalizeText(QStringLiteral("langPercent"), QStringLiteral("(%) percent"));
    case ssUnlimited:
      return LocalizeText(QStringLiteral("langUnlimited"), QStringLiteral("Unlimited"));
    default:
      return {};
  }
}

// These three lists are the rules the unit setters of TMsDataFile check against. A plain size
// takes neither a percentage nor UNLIMITED.
QList<int> MsSizeSuffixes() {
  return {ssKB, ssMB, ssGB, ssTB};
}

// The one list with UNLIMITED, which SizeClause writes without a number.
QList<int> MsMaxSizeSuffixes() {
  return {ssUnlimited, ssKB, ssMB, ssGB, ssTB};
}

// The one list with a percentage. GB and TB are refused for growth, so such a step has to be given
// in MB, 2 GB as 2048.
QList<int> MsGrowSuffixes() {
  return {ssKB, ssMB, ssPercent};
}

// ---------------------------------------------------------------------------------------------------
// TMsFile

void TMsFile::SetLocation(const QString& value) {
  if (value == FLocation) return;
  FLocation = value;
  PropertyChanged(1);
}

void TMsFile::GetDefinition(QString& text) {
  QString format;
  GetStatementFormat(format);
  // The clause goes in as it stands: a "%" of its own (FILEGROWTH = 10%) is no placeholder.
  const qsizetype at = format.indexOf(QLatin1String("%s"));
  // Only the first "%s" is replaced, and the 2 skips its two characters. The text is spliced
  // rather than formatted, and a format without the placeholder is returned unchanged.
  text = at < 0 ? format : format.left(at) + GetClause() + format.mid(at + 2);
}

// Handles a single kind of modification; for any other, or for no item, the text comes back empty.
// GO is added only to a statement that exists, so that an empty result stays empty.
void TMsFile::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item || item->Detail != 101) return;
  GetAlterStatement(text);
  if (!text.isEmpty()) text = Terminated(text);
}

void TMsFile::Assign(TObject* source) {
  TMetaObject::Assign(source);
  if (auto* other = dynamic_cast<TMsFile*>(source); other && other != this) FLocation = other->FLocation;
}

// ---------------------------------------------------------------------------------------------------
// TMsDataFile

TVGObjectClass TMsDataFile::TClassMethods::GetOwnerClass() const {
  return TMsDataFiles::ClassRef();
}

// The defaults depend on the database reached through the parent, so the base constructor has to
// be given the parent first. The location is derived from the default name, which
// AssignDefaultLocation sets before it.
TMsDataFile::TMsDataFile(TVGObject* parent) : TMsFile(parent) {
  FSize = DefaultSize();
  AssignDefaultLocation();
}

TMsDataBase* TMsDataFile::Database() {
  return dynamic_cast<TMsDataBase*>(GetDatabase());
}

// In MB: 1 for a known version below 9, otherwise 3. Version 0 means not yet known and counts as
// new, so versions 0, 8 and 9 give 3, 1 and 3.
int TMsDataFile::DefaultSize() {
  TMsDataBase* db = Database();
  return db && db->GetMajorVersion() > 0 && db->GetMajorVersion() < 9 ? 1 : 3;
}

// Common end of the setters. A new file notes no parts because its ADD clause writes the whole
// specification anyway, but the change is still reported. During a load nothing is noted or
// reported.
void TMsDataFile::PartChanged(int part) {
  if (FLoading) return;
  if (!IsNew()) FModifiedParts |= part;
  PropertyChanged(1);
}

// Does the work of the base setter but goes through PartChanged, so that an existing file gets
// FILENAME in its MODIFY FILE.
void TMsDataFile::SetLocation(const QString& value) {
  if (value == FLocation) return;
  FLocation = value;
  PartChanged(fpLocation);
}

void TMsDataFile::SetLogFile(bool value) {
  if (value == FLogFile) return;
  FLogFile = value;
  PartChanged(fpType);
}

void TMsDataFile::SetSize(int value) {
  if (value == FSize) return;
  FSize = value;
  PartChanged(fpSize);
}

// The check comes before the assignment, so a refused unit leaves the file as it was. Number and
// unit share fpSize, since the clause always writes them together.
void TMsDataFile::SetSizeUnit(int value) {
  if (value == FSizeUnit) return;
  if (!MsSizeSuffixes().contains(value))
    throw Exception(QStringLiteral("The size of file \"%1\" cannot be given in %2.")
                        .arg(GetName(), MsSizeSuffixSQL(value)));
  FSizeUnit = value;
  PartChanged(fpSize);
}

void TMsDataFile::SetMaxSize(int value) {
  if (value == FMaxSize) return;
  FMaxSize = value;
  PartChanged(fpMaxSize);
}

// With ssUnlimited the number in FMaxSize is kept but no longer written; choosing a real unit
// again brings it back.
void TMsDataFile::SetMaxSizeUnit(int value) {
  if (value == FMaxSizeUnit) return;
  if (!MsMaxSizeSuffixes().contains(value))
    throw Exception(QStringLiteral("The maximum size of file \"%1\" cannot be given in %2.")
                        .arg(GetName(), MsSizeSuffixSQL(value)));
  FMaxSizeUnit = value;
  PartChanged(fpMaxSize);
}

void TMsDataFile::SetGrowth(int value) {
  if (value == FGrowth) return;
  FGrowth = value;
  PartChanged(fpGrowth);
}

void TMsDataFile::SetGrowthUnit(int value) {
  if (value == FGrowthUnit) return;
  if (!MsGrowSuffixes().contains(value))
    throw Exception(QStringLiteral("The growth of file \"%1\" cannot be given in %2.")
                        .arg(GetName(), MsSizeSuffixSQL(value)));
  FGrowthUnit = value;
  PartChanged(fpGrowth);
}

// On an existing file this marks the file as modified but produces no statement by itself:
// GetAlterScript leaves out fpFileGroup, as it does fpType.
void TMsDataFile::SetFileGroupStr(const QString& value) {
  if (value == FFileGroup) return;
  FFileGroup = value;
  PartChanged(fpFileGroup);
}

QString TMsDataFile::GetFileTypeAsString() const {
  return FLogFile ? LocalizeText(QStringLiteral("langLogFile"), QStringLiteral("Log"))
                  : LocalizeText(QStringLiteral("langData"), QStringLiteral("Data"));
}

QString TMsDataFile::GetFileTypeSQL() const {
  return FLogFile ? QStringLiteral("LOG FILE") : QStringLiteral("FILE");
}

// UNLIMITED is tested before the zero check because a file loaded without a limit has the value 0
// and must still give "MAXSIZE = UNLIMITED". An empty result tells the caller to leave the clause
// out. For example 10 with ssPercent gives "FILEGROWTH = 10%".
QString TMsDataFile::SizeClause(const char* keyword, int value, int unit, bool isDefault) const {
  if (unit == ssUnlimited) return QStringLiteral("%1 = UNLIMITED").arg(QLatin1String(keyword));
  if (value == 0 || isDefault) return {};
  return QStringLiteral("%1 = %2%3").arg(QLatin1String(keyword)).arg(value).arg(MsSizeSuffixSQL(unit));
}

// Joins the "KEY = value" parts of one file. An existing file contributes just its modified parts
// plus its name; a new file, or a call with allParts, contributes the full set. The name is
// written in every case, since it tells the server which file is meant.
QString TMsDataFile::GetPartsClause(bool allParts) {
  // Two separate questions: "existing" decides whether the mask filters the parts, "isNew" whether
  // default values may be dropped. With allParts an existing file is unfiltered, yet its values
  // are written even where they equal a default.
  const bool existing = !IsNew() && !allParts;
  const bool isNew = IsNew();
  const int size = DefaultSize();
  QStringList parts;
  const auto wanted = [&](int part) { return !existing || (FModifiedParts & part) != 0; };
  if (wanted(fpLocation)) parts << QStringLiteral("FILENAME = %1").arg(MsQuoteString(FLocation));
  // Every MODIFY FILE names the file; a rename adds NEWNAME.
  if (existing && (FModifiedParts & fpName) && !FLoadedLogicalName.isEmpty() &&
      FLoadedLogicalName != GetName())
    parts << QStringLiteral("NAME = %1,\r\n  NEWNAME = %2")
                 .arg(MsQuoteName(FLoadedLogicalName), MsQuoteName(GetName()));
  else
    parts << QStringLiteral("NAME = %1").arg(MsQuoteName(GetName()));
  // Leaving out a default is right only for a new file. On an existing one a size set back from 5
  // MB to 3 MB is a real change and must be written.
  const auto isDefaultSize = [&](int value, int unit) { return isNew && value == size && unit == ssMB; };
  if (wanted(fpSize)) {
    const QString clause = SizeClause("SIZE", FSize, FSizeUnit, isDefaultSize(FSize, FSizeUnit));
    if (!clause.isEmpty()) parts << clause;
  }
  if (wanted(fpMaxSize)) {
    const QString clause =
        SizeClause("MAXSIZE", FMaxSize, FMaxSizeUnit, isDefaultSize(FMaxSize, FMaxSizeUnit));
    if (!clause.isEmpty()) parts << clause;
  }
  if (wanted(fpGrowth)) {
    // A new file that grows by 10 percent is written without FILEGROWTH.
    const bool isDefault = isNew && FGrowth == 10 && FGrowthUnit == ssPercent;
    const QString clause = SizeClause("FILEGROWTH", FGrowth, FGrowthUnit, isDefault);
    if (!clause.isEmpty()) parts << clause;
  }
  return parts.join(QStringLiteral(",\r\n  "));
}

// The bracketed form for lists of files, as in ADD FILE with several entries. Asking for all parts
// makes the specification independent of what has been modified.
QString TMsDataFile::GetFileSpec() {
  return QStringLiteral("(%1)").arg(GetPartsClause(true));
}

// Chooses the statement by the state of the file: MODIFY FILE for an existing one, ADD FILE or ADD
// LOG FILE for a new one. The filegroup stands after the brackets, and PRIMARY is left unnamed
// because the server puts a file there by default.
QString TMsDataFile::GetClause() {
  if (!IsNew()) return QStringLiteral("MODIFY FILE ( %1 )").arg(GetPartsClause());
  QString clause = QStringLiteral("ADD %1\r\n(%2)").arg(GetFileTypeSQL(), GetPartsClause());
  // A log file belongs to no filegroup.
  if (!FLogFile && !FFileGroup.isEmpty() && FFileGroup != u"PRIMARY")
    clause += QStringLiteral("\r\nTO FILEGROUP %1").arg(MsQuoteName(FFileGroup));
  return clause;
}

// Supplies the "%s" that TMsFile::GetDefinition replaces with the result of GetClause.
void TMsDataFile::GetStatementFormat(QString& text) {
  text = AlterDatabase(this, QStringLiteral("%s"));
}

// Needs both a database and a parent; otherwise the name stays as it is. A data file of the
// database "sales" becomes "sales_Data", a log file "sales_Log". The flag is set after the name
// because NameChanged clears it.
void TMsDataFile::AssignDefaultName() {
  TMetaDatabase* db = GetDatabase();
  if (!db || !GetParentObject()) return;
  SetObjectName(db->GetName() + (FLogFile ? QStringLiteral("_Log") : QStringLiteral("_Data")));
  FDefaultNamed = true;
}

QString TMsDataFile::GetDefaultExtension() {
  if (!GetParentObject()) return {};
  return FLogFile ? QStringLiteral("ldf") : QStringLiteral("mdf");
}

// Builds folder, name and extension into one path: "D:\data" and "sales_Data" give
// "D:\data\sales_Data.mdf". A separator is added only to a folder that lacks one, and an empty
// folder leaves the bare file name. The field is set directly, so no change is recorded. Without
// an MS SQL host or a name the location is left alone.
void TMsDataFile::AssignDefaultLocation() {
  AssignDefaultName();
  TMetaDatabase* db = GetDatabase();
  auto* host = db ? dynamic_cast<TMsHost*>(db->GetHost()) : nullptr;
  if (!host || GetName().isEmpty()) return;
  QString folder = host->GetDataFolder();
  if (!folder.isEmpty() && !folder.endsWith(u'\\') && !folder.endsWith(u'/')) folder += u'\\';
  FLocation = folder + GetName() + u'.' + GetDefaultExtension();
}

void TMsDataFile::GetDefinition(QString& text) {
  TMsFile::GetDefinition(text);
  text = Terminated(text);
}

void TMsDataFile::GetDropScript(QString& text, bool) {
  text = Terminated(AlterDatabase(this, QStringLiteral("  REMOVE FILE %1").arg(MsQuoteName(GetName()))));
}

// Appends the file's MODIFY FILE to what the base class scripted, with a blank line between the
// two. A new file is left to its definition.
void TMsDataFile::GetAlterScript(QString& text) {
  TMsFile::GetAlterScript(text);
  if (IsNew() || FModifiedParts == 0) return;
  // The type and the filegroup of an existing file cannot change: a MODIFY FILE names the rest.
  if ((FModifiedParts & ~(fpType | fpFileGroup)) == 0) return;
  // For an existing file the definition is the MODIFY FILE statement, already ended with GO.
  QString definition;
  GetDefinition(definition);
  if (!text.isEmpty()) text += QStringLiteral("\r\n\r\n");
  text += definition;
}

void TMsDataFile::GetTypeKeyword(int purpose, QString& text) {
  if (purpose == 3)
    text = QStringLiteral("LOGICAL FILE NAME");
  else
    TMsFile::GetTypeKeyword(purpose, text);
}

// A name that changes is no longer the default one. fpName is noted only for an edit of an
// existing file; the name arriving with a load must not look like a rename.
void TMsDataFile::NameChanged() {
  TMsFile::NameChanged();
  FDefaultNamed = false;
  if (!FLoading && !IsNew()) {
    FModifiedParts |= fpName;
  }
}

// Fills the file from a catalog row. Name, type and, where the row has it, location come with each
// load; sizes, growth and filegroup only with rfRows, and without that flag they keep their
// previous values.
void TMsDataFile::LoadFromQuery(TEngQuery* query, int flags) {
  // Has to be reset on both ways out. Left set after a failed load, it would make PartChanged
  // ignore all later edits.
  FLoading = true;
  try {
    TMsFile::LoadFromQuery(query, flags);
    const QString what = QStringLiteral("file \"%1\"").arg(GetName());
    // The 2000 list query names the location only with detail.
    if ((flags & rfRows) || query->FieldExists(QStringLiteral("location")))
      FLocation = MsStorageRowText(query, QStringLiteral("location"), what);
    // The name the server knows. GetPartsClause compares it with the current name to write NAME
    // and NEWNAME.
    FLoadedLogicalName = GetName();
    TMsDataBase* db = Database();
    // Before version 9 the kind of file is a bit in the status, so 0x42 is a log file and 0x02 a
    // data file. From 9 on, and while the version is unknown, it is read from the type column,
    // where 1 means log.
    if (db && db->GetMajorVersion() > 0 && db->GetMajorVersion() < 9)
      FLogFile = (MsStorageRowInt(query, QStringLiteral("status"), what, 0) & 0x40) != 0;
    else
      FLogFile = MsStorageRowInt(query, QStringLiteral("type"), what, 0) == 1;
    if (flags & rfRows) {
      FSize = MsStorageRowInt(query, QStringLiteral("size"), what, -1);
      FMaxSize = MsStorageRowInt(query, QStringLiteral("maxsize"), what, -1);
      FGrowth = MsStorageRowInt(query, QStringLiteral("growth"), what, -1);
      FFileGroup = MsStorageRowText(query, QStringLiteral("filegroup"), what);
      // The units are assigned directly, because the row gives sizes in MB and the setters are
      // meant for edits.
      FSizeUnit = ssMB;
      FMaxSizeUnit = ssMB;
      // The catalog's -1 ("until the disk is full") arrives as 0 through the conversion to MB, and
      // a log file's 2 TB limit as 2097152: both are no limit the user set.
      if (FMaxSize == 0 || FMaxSize == 2097152) FMaxSizeUnit = ssUnlimited;
      // The same number means MB or percent depending on this flag: 10 is written as "10%" or
      // "10MB".
      FGrowthUnit = MsStorageRowBool(query, QStringLiteral("is_percent_growth"), what) ? ssPercent : ssMB;
    }
  } catch (...) {
    FLoading = false;
    throw;
  }
  FLoading = false;
  // Reached only after a successful load: the file now matches the server, so nothing is left to
  // script.
  FModifiedParts = 0;
}

// Unless the changes are to be kept, the present state becomes the new baseline. Moving the loaded
// name along matters after a rename: the next MODIFY FILE must address the file by its new name.
void TMsDataFile::ClearModifications(bool keep) {
  TMsFile::ClearModifications(keep);
  if (!keep) {
    FModifiedParts = 0;
    FLoadedLogicalName = GetName();
  }
}

// The mask counts as well as the base state, so a noted part alone is enough to make the file
// modified.
bool TMsDataFile::IsModified() {
  return FModifiedParts != 0 || TMsFile::IsModified();
}

// Takes over the settings but not the mask or the loaded logical name, which describe the target's
// own relation to the server. The location is copied by TMsFile::Assign.
void TMsDataFile::Assign(TObject* source) {
  TMsFile::Assign(source);
  auto* other = dynamic_cast<TMsDataFile*>(source);
  if (!other || other == this) return;
  FLogFile = other->FLogFile;
  FSize = other->FSize;
  FSizeUnit = other->FSizeUnit;
  FMaxSize = other->FMaxSize;
  FMaxSizeUnit = other->FMaxSizeUnit;
  FGrowth = other->FGrowth;
  FGrowthUnit = other->FGrowthUnit;
  FFileGroup = other->FFileGroup;
  FFileNumber = other->FFileNumber;
  FPrimary = other->FPrimary;
}

void TMsDataFile::AfterCopy() {
  TMsFile::AfterCopy();
  // Only one file of a database is its primary (.mdf) file.
  FPrimary = 0;
  if (FLogFile) return;
  // A dot counts as the start of an extension only after the last separator. "D:\db\sales.mdf"
  // becomes "D:\db\sales.ndf", while "D:\my.db\sales" keeps its folder and becomes
  // "D:\my.db\sales.ndf". Both kinds of slash are accepted.
  const qsizetype slash = std::max(FLocation.lastIndexOf(u'\\'), FLocation.lastIndexOf(u'/'));
  const qsizetype dot = FLocation.lastIndexOf(u'.');
  FLocation = (dot > slash ? FLocation.left(dot) : FLocation) + QStringLiteral(".ndf");
}

// ---------------------------------------------------------------------------------------------------
// TMsDataFiles

void TMsDataFiles::GetFileSpecs(const QString& fileGroup, QString& text) {
  QStringList specs;
  for (int i = 0; i < GetCount(); ++i) {
    auto* file = dynamic_cast<TMsDataFile*>(GetItem(i));
    if (!file) continue;
    // Log files belong to no filegroup (a new one still carries the default PRIMARY): they are
    // asked for with the empty name.
    const bool match = file->IsLogFile()
                           ? fileGroup.isEmpty()
                           : file->GetFileGroupStr().compare(fileGroup, Qt::CaseInsensitive) == 0;
    if (match) specs << file->GetFileSpec();
  }
  text = specs.join(QStringLiteral(",\r\n"));
}

// Collects the file parts of a database script in four texts: data and log specifications, and for
// an existing database also the statements that add its filegroups and the files in them. Without
// a database or a file list the result is empty.
TMsDatabaseFileClauses MsDatabaseFileClauses(TMsDataBase* db) {
  TMsDatabaseFileClauses clauses;
  TMetaObjectList* files = db ? db->GetDataFiles() : nullptr;
  if (!files) return clauses;
  const bool isNew = db->IsNew();
  // Sizes, growth and filegroup come only with the detailed load, so they are fetched first if
  // still missing. A new database has no catalog rows to read, and without a connection the script
  // uses what is already loaded.
  if (THost* host = db->GetHost(); !isNew && !files->IsRowsRefreshed() && host && host->GetConnected())
    files->Refresh(rfRows, TMetadataFilter());
  bool primarySeen = false;
  for (int i = 0; i < files->GetCount(); ++i) {
    auto* file = dynamic_cast<TMsDataFile*>(files->GetItem(i));
    if (!file) continue;
    if (file->IsLogFile()) {
      clauses.Log << file->GetFileSpec();
      continue;
    }
    // Data files of other groups are skipped here; for an existing database they follow below
    // through GetFileSpecs, after their group has been added.
    if (file->GetFileGroupStr().compare(u"PRIMARY", Qt::CaseInsensitive) != 0) continue;
    // The first PRIMARY file is the primary data file; the server refuses a second .mdf.
    const QString& location = file->GetLocation();
    // Changes the file object itself, not just the script. Of two PRIMARY files "a.mdf" and
    // "b.mdf" the second becomes "b.ndf"; the 4 is the length of ".mdf". The paths of an existing
    // database are left as they are.
    if (isNew && primarySeen && location.endsWith(u".mdf", Qt::CaseInsensitive))
      file->SetLocation(location.left(location.size() - 4) + QStringLiteral(".ndf"));
    primarySeen = true;
    clauses.Data << file->GetFileSpec();
  }
  // The groups beyond PRIMARY are scripted for an existing database only.
  if (isNew) return clauses;
  TMetaObjectList* groups = db->GetTableSpaces();
  for (int i = 0; groups && i < groups->GetCount(); ++i) {
    auto* group = dynamic_cast<TMsFileGroup*>(groups->GetItem(i));
    // PRIMARY comes into being with the database and cannot be added.
    if (!group || group->GetName().compare(u"PRIMARY", Qt::CaseInsensitive) == 0) continue;
    QString text;
    group->GetDefinition(text);
    if (!text.isEmpty())
      clauses.FileGroups += (clauses.FileGroups.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + text;
    QString specs;
    if (auto* fileList = dynamic_cast<TMsDataFiles*>(files)) fileList->GetFileSpecs(group->GetName(), specs);
    // A group without files still gets its ADD FILEGROUP above, but an ADD FILE with an empty list
    // would be invalid.
    if (specs.isEmpty()) continue;
    const QString statement = Terminated(AlterDatabase(
        db, QStringLiteral("ADD FILE\r\n%1\r\nTO FILEGROUP %2").arg(specs, MsQuoteName(group->GetName()))));
    clauses.Files += (clauses.Files.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + statement;
  }
  return clauses;
}

// ---------------------------------------------------------------------------------------------------
// TMsFileGroup

TVGObjectClass TMsFileGroup::TClassMethods::GetOwnerClass() const {
  return TMsFileGroups::ClassRef();
}

// The detail passed on is what GetAlterPropertyScript later reads to choose the keyword.
void TMsFileGroup::SetIsDefault(bool value) {
  if (value == FIsDefault) return;
  FIsDefault = value;
  PropertyChanged(cdDefault);
}

void TMsFileGroup::SetIsReadOnly(bool value) {
  if (value == FIsReadOnly) return;
  FIsReadOnly = value;
  PropertyChanged(cdReadOnly);
}

// Reads the FILESTREAM mark from version 10 on, with or without rfRows, because GetDefinition
// needs it. The file count and the two marks come only with rfRows.
void TMsFileGroup::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaTableSpace::LoadFromQuery(query, flags);
  auto* db = dynamic_cast<TMsDataBase*>(GetDatabase());
  const int major = db ? db->GetMajorVersion() : 0;
  const QString what = QStringLiteral("filegroup \"%1\"").arg(GetName());
  if (major >= 10)
    FContainsFileStream = MsStorageRowBool(query, QStringLiteral("contains_file_stream"), what);
  if (!(flags & rfRows)) return;
  FFileCount = MsStorageRowInt(query, QStringLiteral("filecount"), what, 0);
  if (major >= 9) {
    FIsDefault = MsStorageRowBool(query, QStringLiteral("is_default"), what);
    FIsReadOnly = MsStorageRowBool(query, QStringLiteral("is_read_only"), what);
  } else {
    // Before version 9 both marks are bits of one status: 0x10 for the default group, 0x08 for
    // read-only. A status of 24 (0x18) sets both.
    const int status = MsStorageRowInt(query, QStringLiteral("status"), what, 0);
    FIsDefault = (status & 0x10) != 0;
    FIsReadOnly = (status & 0x08) != 0;
  }
}

QString TMsFileGroup::AlterStatement(const QString& body) {
  return Terminated(AlterDatabase(this, body));
}

void TMsFileGroup::GetDefinition(QString& text) {
  text =
      AlterStatement(QStringLiteral("  ADD FILEGROUP %1%2")
                         .arg(MsQuoteName(GetName()),
                              FContainsFileStream ? QStringLiteral("\r\n  CONTAINS FILESTREAM") : QString()));
}

void TMsFileGroup::GetDropScript(QString& text, bool) {
  text = AlterStatement(QStringLiteral("  REMOVE FILEGROUP %1").arg(MsQuoteName(GetName())));
}

// One MODIFY FILEGROUP per changed mark. The text stays empty for a missing item, for other
// details and for the read-only mark of PRIMARY, which the server does not let be changed.
void TMsFileGroup::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item) return;
  QString keyword;
  if (item->Detail == cdDefault)
    // A group cannot stop being the default: another one takes the mark.
    keyword = QStringLiteral("DEFAULT");
  else if (item->Detail == cdReadOnly && !IsPrimary())
    keyword = FIsReadOnly ? QStringLiteral("READONLY") : QStringLiteral("READWRITE");
  else
    return;
  // The statement addresses the group by its original name, not by the name being edited.
  QString name;
  GetOriginalName(name);
  text = AlterStatement(QStringLiteral("  MODIFY FILEGROUP %1 %2").arg(MsQuoteName(name), keyword));
}

// Uses the loaded name to find the group and the current one as its new name, so it must be built
// before the loaded name is brought up to date.
void TMsFileGroup::GetRenameScript(QString& text) {
  text = AlterStatement(QStringLiteral("  MODIFY FILEGROUP %1 NAME = %2")
                            .arg(MsQuoteName(GetLoadedName()), MsQuoteName(GetName())));
}

// Making one group the default takes the mark from another on the server, so the others are
// reloaded once the change has been applied. New groups are skipped because the server has no row
// for them yet.
void TMsFileGroup::ApplyChanges() {
  TMetaTableSpace::ApplyChanges();
  TMetaDatabase* db = GetDatabase();
  TMetaObjectList* groups = db ? db->GetTableSpaces() : nullptr;
  if (!groups) return;
  for (int i = 0; i < groups->GetCount(); ++i)
    if (auto* other = dynamic_cast<TMetaObject*>(groups->GetItem(i));
        other && other != this && !other->IsNew())
      other->RefreshObject(rfRows, TMetadataFilter());
}

void TMsFileGroup::GetTypeKeyword(int purpose, QString& text) {
  if (purpose == 3)
    text = QStringLiteral("FILEGROUP");
  else
    TMetaTableSpace::GetTypeKeyword(purpose, text);
}

// Sets the fields directly, so copying a group records no change of its default or read-only mark.
void TMsFileGroup::Assign(TObject* source) {
  TMetaTableSpace::Assign(source);
  auto* other = dynamic_cast<TMsFileGroup*>(source);
  if (!other || other == this) return;
  FIsReadOnly = other->FIsReadOnly;
  FIsDefault = other->FIsDefault;
  FFileCount = other->FFileCount;
  FContainsFileStream = other->FContainsFileStream;
}

// ---------------------------------------------------------------------------------------------------
// The database's storage lists

void MsRegisterStorageClasses() {
  for (TVGObjectClass cls :
       {TMsDataFile::ClassRef(), TMsDataFiles::ClassRef(), TMsFileGroup::ClassRef(),
        TMsFileGroups::ClassRef(), TMsPartitionFunction::ClassRef(), TMsPartitionFunctions::ClassRef(),
        TMsPartitionRange::ClassRef(), TMsPartitionScheme::ClassRef(), TMsPartitionSchemes::ClassRef(),
        TMsPartitionFileGroup::ClassRef(), TMsFullTextCatalog::ClassRef(), TMsFullTextCatalogs::ClassRef(),
        TMsTablePartitionFileGroup::ClassRef()})
    MsRegisterObjectClass(cls);
}

// Partition functions, partition schemes and full-text catalogs are offered from 9000000 on, that
// is from major version 9; data files for every version.
void MsAddStorageChildClasses(TVGClassList& classes, int serverVersion) {
  classes.Add(TMsDataFile::ClassRef());
  if (serverVersion >= 9000000) {
    classes.Add(TMsPartitionFunction::ClassRef());
    classes.Add(TMsPartitionScheme::ClassRef());
    classes.Add(TMsFullTextCatalog::ClassRef());
  }
}

void TMsDataBase::CreateStorageLists() {
  // Comes first so that the classes are registered by the time the lists below refer to them.
  MsRegisterStorageClasses();
  // Before the first connect the generation is unknown: every list is made, and the connect
  // drops those the server has not.
  const bool unknown = GetMajorVersion() == 0;
  // The first argument decides whether the list exists. Each list has its own support test, except
  // that partition functions and schemes share one and so appear or vanish together.
  SetupChildList(unknown || SupportsStorageOptions(), FDataFiles, -1, false, TMsDataFiles::ClassRef(),
                 TMsDataFile::ClassRef());
  SetupChildList(unknown || SupportsPartitioning(), FPartitionFunctions, -1, false,
                 TMsPartitionFunctions::ClassRef(), TMsPartitionFunction::ClassRef());
  SetupChildList(unknown || SupportsPartitioning(), FPartitionSchemes, -1, false,
                 TMsPartitionSchemes::ClassRef(), TMsPartitionScheme::ClassRef());
  SetupChildList(unknown || SupportsFullText(), FFullTextCatalogs, -1, false, TMsFullTextCatalogs::ClassRef(),
                 TMsFullTextCatalog::ClassRef());
}
