#include "SlDatabase.h"

#include "DBACoreClassManager.h"
#include "DBASQLiteConnection.h"
#include "Host.h"
#include "SlDDLRoutines.h"
#include "SlFTSTable.h"
#include "SlHost.h"
#include "SlObjects.h"
#include "StringProcs.h"
#include "uLocalizer.h"
#include "uUnicode.h"

#include <QFile>

namespace {

// "True" or a text beginning with "1".
bool PragmaFlag(const QString& value) {
  return value == QLatin1String("True") || value.startsWith(QLatin1Char('1'));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

void TSlServer::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaServer::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TSlDatabase::ClassRef());
}

// ---------------------------------------------------------------------------------------------------

void TSlDatabase::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaDatabase::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TSlNameSpace::ClassRef());
  classes.Add(TSlUser::ClassRef());
}

// The object starts with the field defaults of the header, such as UTF-8 and synchronous 0; the
// file's own settings arrive with ExecuteRefresh once there is a connection.
TSlDatabase::TSlDatabase(TVGObject* parent) : TMetaDatabase(parent) {
  LoaderFlag = true;
}

// Folds A-Z to a-z by hand, because a Unicode-aware comparison would also merge letters SQLite
// keeps apart. When the common part is equal the shorter name sorts first: "tab" against "TABLE"
// matches over three characters, then 3 < 5 gives -1. "Users" and "USERS" give 0. Folding goes to
// lower case, so "_" sorts before the letters.
int TSlDatabase::CompareObjectNames(const QString& a, const QString& b) {
  const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
  const qsizetype common = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < common; ++i) {
    const char16_t x = fold(a[i].unicode());
    const char16_t y = fold(b[i].unicode());
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

const QStringList& TSlDatabase::EncodingNames() {
  static const QStringList names = {QStringLiteral("UTF-8"), QStringLiteral("UTF-16"),
                                    QStringLiteral("UTF-16le"), QStringLiteral("UTF-16be")};
  return names;
}

const QStringList& TSlDatabase::SynchronousNames() {
  // The position in this list is the number stored in FSynchronous, so the order must stay as it
  // is: GetSynchronousName indexes by the number and SetSynchronousName searches for the name.
  static const QStringList names = {QStringLiteral("OFF"), QStringLiteral("NORMAL"), QStringLiteral("FULL")};
  return names;
}

void TSlDatabase::SetEncoding(const QString& value) {
  if (FEncoding == value) return;
  // Reported while the field still holds the old value; the other setters keep the same order. The
  // code passed here is the one GetAlterPropertyScript later switches on.
  PropertyChanged(sdcEncoding);
  FEncoding = value;
}

void TSlDatabase::SetAutoVacuum(bool value) {
  if (FAutoVacuum == value) return;
  PropertyChanged(sdcAutoVacuum);
  FAutoVacuum = value;
}

void TSlDatabase::SetFullColumnNames(bool value) {
  if (FFullColumnNames == value) return;
  PropertyChanged(sdcFullColumnNames);
  FFullColumnNames = value;
}

void TSlDatabase::SetShortColumnNames(bool value) {
  if (FShortColumnNames == value) return;
  PropertyChanged(sdcShortColumnNames);
  FShortColumnNames = value;
}

void TSlDatabase::SetSynchronous(int value) {
  if (FSynchronous == value) return;
  PropertyChanged(sdcSynchronous);
  FSynchronous = value;
}

QString TSlDatabase::GetSynchronousName() const {
  // QStringList::value returns an empty string for an index outside the list, so an unexpected
  // number from the file cannot cause an out-of-range read.
  return SynchronousNames().value(FSynchronous);
}

void TSlDatabase::SetSynchronousName(const QString& name) {
  if (name == GetSynchronousName()) return;
  PropertyChanged(sdcSynchronous);
  // ApplyChanges tests this flag to choose the route without a transaction. Going from 0 to "FULL"
  // sets the flag, finds index 2 and stores 2.
  FSynchronousChanged = true;
  const int index = SynchronousNames().indexOf(name);
  if (index >= 0) FSynchronous = index;
}

void TSlDatabase::SetUserVersion(const QString& value) {
  if (FUserVersion == value) return;
  PropertyChanged(sdcUserVersion);
  FUserVersion = value;
}

// Leaves value untouched when it returns false, so a caller keeps its earlier setting or must
// clear the variable first, as GetTableDefinitionSQL does. It also serves for an ordinary SELECT
// whose first column is wanted.
bool TSlDatabase::ReadPragma(const QString& pragma, QString& value) {
  QStringList values;
  std::vector<bool> nulls;
  if (GetFirstRowValues(pragma, values, nulls) < 1 || values.isEmpty()) return false;
  value = values.first();
  return true;
}

void TSlDatabase::ExecuteRefresh(TQueryInfoList* list) {
  TMetaDatabase::ExecuteRefresh(list);
  if (!GetConnected()) return;
  QString value;
  const bool version3 = IsVersion3();
  if (version3 && ReadPragma(QStringLiteral("PRAGMA encoding;"), value)) SetEncoding(value);
  if (!list || (list->Flags & rfRows) == 0) return;
  if (version3) {
    if (ReadPragma(QStringLiteral("PRAGMA schema_version;"), value)) FSchemaVersion = value;
    if (ReadPragma(QStringLiteral("PRAGMA user_version;"), value)) SetUserVersion(value);
  }
  // From here the fields are assigned directly, so values read from the file do not pass through
  // PropertyChanged. Text that is not a number converts to 0, which is "OFF"; "2" becomes 2, which
  // is "FULL".
  if (ReadPragma(QStringLiteral("PRAGMA synchronous;"), value)) FSynchronous = value.toInt();
  if (ReadPragma(QStringLiteral("PRAGMA short_column_names;"), value)) FShortColumnNames = PragmaFlag(value);
  if (ReadPragma(QStringLiteral("PRAGMA full_column_names;"), value)) FFullColumnNames = PragmaFlag(value);
  if (version3 && ReadPragma(QStringLiteral("PRAGMA auto_vacuum;"), value))
    FAutoVacuum = value == QLatin1String("1");
}

// Builds the statement from the field's present value, taking only the detail code from the item.
// A null item or a code not listed here yields empty text.
void TSlDatabase::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item) return;
  const auto flag = [](bool value) { return QString::number(value ? 1 : 0); };
  switch (item->Detail) {
    case sdcEncoding:
      // Embedded double quotes are doubled so that the value stays one quoted token: a"b is
      // written as "a""b".
      text = QStringLiteral("PRAGMA encoding = \"%1\";")
                 .arg(QString(FEncoding).replace(u'"', QStringLiteral("\"\"")));
      break;
    case sdcAutoVacuum:
      text = QStringLiteral("PRAGMA auto_vacuum = %1;").arg(flag(FAutoVacuum));
      break;
    case sdcFullColumnNames:
      text = QStringLiteral("PRAGMA full_column_names = %1;").arg(flag(FFullColumnNames));
      break;
    case sdcShortColumnNames:
      text = QStringLiteral("PRAGMA short_column_names = %1;").arg(flag(FShortColumnNames));
      break;
    case sdcSynchronous:
      text = QStringLiteral("PRAGMA synchronous = \"%1\";").arg(FSynchronous);
      break;
    case sdcUserVersion: {
      // The user version is a 32-bit integer; any other text is refused rather than pasted into
      // the SQL or written as 0.
      bool ok = false;
      // Surrounding blanks are accepted, so " 7 " gives 7. Empty text fails the conversion, and so
      // does 3000000000, which exceeds the int range; both end in the exception below.
      const int version = FUserVersion.trimmed().toInt(&ok);
      if (!ok)
        throw Exception(
            QStringLiteral("Invalid user version \"%1\": an integer is expected").arg(FUserVersion));
      text = QStringLiteral("PRAGMA user_version = \"%1\";").arg(version);
      break;
    }
    default:
      break;
  }
}

void TSlDatabase::ApplyChanges() {
  if (IsNew()) {
    if (auto* host = dynamic_cast<TSlHost*>(GetHost())) host->CreateDatabase(FEncoding);
    return;
  }
  if (FSynchronousChanged) {
    FSynchronousChanged = false;
    QString script;
    GetApplyScript(script);
    // PRAGMA synchronous cannot run inside a transaction.
    ExecScript(script, false);
    return;
  }
  TMetaDatabase::ApplyChanges();
}

void TSlDatabase::Drop(bool cascade, bool& done) {
  bool deleted = false;
  if (DeleteFileOnDrop) {
    // Only the file this database is connected to, never a path built from its name.
    const QString fileName = GetConnectionOptions() ? GetConnectionOptions()->GetDatabase() : QString();
    // The name has been copied to a local string before this call. The connection is closed first
    // because an open database file cannot be removed on Windows, and elsewhere would live on
    // behind the open handle.
    Disconnect();
    if (!fileName.isEmpty() && QFile::exists(fileName)) {
      // The exception leaves before the inherited Drop runs, so a file that could not be deleted
      // does not count as dropped. A file that is already missing is no error; deleted just stays
      // false.
      if (!QFile::remove(fileName))
        throw EFileError(QStringLiteral("Cannot delete the database file %1").arg(fileName));
      deleted = true;
    }
  }
  TMetaDatabase::Drop(cascade, done);
  // Combined with "or" so that a deleted file counts as done even if the inherited Drop left done
  // false, and a true result from it is kept.
  done = done || deleted;
}

void TSlDatabase::GetInfoText(QString& text) {
  TMetaDatabase::GetInfoText(text);
  if (IsVersion3() && !FEncoding.isEmpty())
    AppendInfoLine(text, LocalizeText(QStringLiteral("langEncoding"), QStringLiteral("Encoding")), FEncoding);
}

// Without connection options or a file name the inherited image is used; otherwise the image tells
// connected (312) from disconnected (313).
int TSlDatabase::GetImageIndex() {
  const TConnectionOptions* options = GetConnectionOptions();
  if (!options || options->GetDatabase().isEmpty()) return TMetaDatabase::GetImageIndex();
  return GetConnected() ? 312 : 313;
}

// Appends to the list without clearing it, so entries the caller already placed there remain.
void TSlDatabase::GetDataTypeNames(TWideStrings* strings) {
  if (!strings) return;
  for (const char* name : {"INT",  "INTEGER", "BIGINT",   "SMALLINT",  "CHAR",    "VARCHAR", "NVARCHAR",
                           "CLOB", "BLOB",    "TEXT",     "FLOAT",     "REAL",    "BOOLEAN", "BIT",
                           "TIME", "DATE",    "DATETIME", "TIMESTAMP", "NUMERIC", "XML",     "GUID"})
    strings->Add(QLatin1String(name));
}

void TSlDatabase::GetIdentStartChars(TCharSet& chars) {
  chars = TCharSet();
  chars.AddRange(u'A', u'Z').Add(QLatin1Char('_')).AddRange(u'a', u'z');
}

// Same set as GetIdentStartChars plus the digits, which may follow but not begin an unquoted
// identifier: t1 fits, 1t does not.
void TSlDatabase::GetIdentChars(TCharSet& chars) {
  chars = TCharSet();
  chars.AddRange(u'0', u'9').AddRange(u'A', u'Z').Add(QLatin1Char('_')).AddRange(u'a', u'z');
}

bool TSlDatabase::NeedsQuoting(const QString& name) {
  // The size test comes first because front() and back() need a non-empty string, and because a
  // lone double quote would otherwise match as both the opening and the closing one.
  if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"') return true;
  return TMetaDatabase::NeedsQuoting(name);
}

bool TSlDatabase::ClassHasOID(TVGObjectClass cls, bool exact) {
  // Foreign keys and classes derived from them count as having an OID whatever the exact argument
  // says; it reaches just the inherited test.
  return TMetaDatabase::ClassHasOID(cls, exact) || cls.InheritsFrom(TSlForeignKey::StaticClass());
}

QString TSlDatabase::GetErrorToken(const QString& message) const {
  return GetSQLiteErrorToken(message);
}

bool TSlDatabase::SupportsForeignKeyEnforcement() {
  TSlConnection* connection = GetSlConnection();
  return connection && connection->SupportsForeignKeyPragma();
}

// Judges by the initial mode in the connection options and does not query the database for its
// current foreign_keys setting.
bool TSlDatabase::ForeignKeysEnforced() {
  auto* options = dynamic_cast<TSlConnectionOptions*>(GetConnectionOptions());
  return SupportsForeignKeyEnforcement() && options &&
         options->GetInitialForeignKeyMode() == TSlConnectionOptions::fkmEnabled;
}

void TSlDatabase::GetCollationNames(QStringList& names) {
  names.clear();
  const bool version3 = IsVersion3();
  if (version3 && GetConnected() && GetHost()) {
    GetHost()->QueryForEach(QStringLiteral("PRAGMA collation_list"), 0, [&names](TEngQuery* query, int) {
      names << query->GetString(QStringLiteral("name"));
    });
  }
  // Also covers a version 3 database that is not connected, since the query above is skipped then
  // and the list is still empty. The test has to come before the empty entry is prepended, or the
  // list would never be empty here. The fallback result is "", "NOCASE", "BINARY".
  if (!version3 || names.isEmpty()) names = {QStringLiteral("NOCASE"), QStringLiteral("BINARY")};
  names.prepend(QString());
}

void TSlDatabase::CheckIntegrity(QString& text) {
  // SQLite answers with the single row "ok" for an intact database. When it finds several problems
  // it gives several rows, of which the first is returned.
  if (!ReadPragma(QStringLiteral("PRAGMA integrity_check;"), text))
    text = QStringLiteral("Cannot check integrity for database %1").arg(GetName());
}

bool TSlDatabase::IsBlobTypeName(const QString& name) {
  TSlConnection* connection = GetSlConnection();
  return connection && connection->IsBlobTypeName(name);
}

void TSlDatabase::GetTableDefinitionSQL(const QString& tableName, QString& text) {
  text.clear();
  // The name goes in as a quoted literal, not as an identifier. SQLite compares text with =
  // case-sensitively by default, so the name must be spelled as it is stored in the catalog.
  ReadPragma(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND tbl_name = %1")
                 .arg(SlQuoteLiteral(tableName)),
             text);
}

void TSlDatabase::AddUser(const QString& name, const QString& password, bool isAdmin) {
  if (TSlConnection* connection = GetSlConnection()) connection->AddUser(name, password, isAdmin);
}

void TSlDatabase::ChangeUser(const QString& name, const QString& password, bool isAdmin) {
  if (TSlConnection* connection = GetSlConnection()) connection->ChangeUser(name, password, isAdmin);
}

void TSlDatabase::DeleteUser(const QString& name) {
  if (TSlConnection* connection = GetSlConnection()) connection->DeleteUser(name);
}

bool TSlDatabase::HasUserTable() {
  TSlConnection* connection = GetSlConnection();
  return connection && GetConnected() && connection->HasUserTable();
}

bool TSlDatabase::IsCurrentUserAdmin() {
  TSlConnection* connection = GetSlConnection();
  // Answers true when there is no SQLite connection or the database is disconnected, in contrast
  // to HasUserTable, which answers false then. TSlUsers::CanAcceptItems passes this answer on.
  return !connection || !GetConnected() || connection->IsCurrentUserAdmin();
}

TSlConnection* TSlDatabase::GetSlConnection() {
  // The cast also gives null for a connection of another kind, so one null test in the callers
  // covers every case.
  return GetHost() ? dynamic_cast<TSlConnection*>(GetHost()->GetConnection()) : nullptr;
}

bool TSlDatabase::DoConnect() {
  if (!TMetaDatabase::DoConnect()) return false;
  try {
    // SQLite opens a file without reading it, so a wrong file type or an unreadable one shows up
    // at the first statement. This one forces the schema to be read.
    GetHost()->ExecuteSQL(QStringLiteral("PRAGMA table_info('sqlite_master');"), false);
  } catch (const Exception&) {
    // Not a usable SQLite database: the connect fails without a message of its own.
    GetHost()->Disconnect();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------

void TSlNameSpace::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaNameSpace::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TSlTable::ClassRef());
  classes.Add(TSlView::ClassRef());
  if (serverVersion >= 3000000) classes.Add(TSlFTSTable::ClassRef());
}

TSlNameSpace::TSlNameSpace(TVGObject* parent) : TMetaNameSpace(parent) {
  // The class manager, when present, decides which table and view classes the lists hold; without
  // one the generic list classes and the SQLite item classes are used.
  TDBACoreClassManager* manager = GetClassManager();
  const TDBACoreClassManagerMeta* kind = manager ? manager->ClassMethods() : nullptr;
  SetupChildList(true, FTables, -1, false, kind ? kind->GetTablesClass() : TMetaTables::ClassRef(),
                 kind ? kind->GetTableClass() : TSlTable::ClassRef());
  SetupChildList(true, FViews, -1, false, kind ? kind->GetViewsClass() : TMetaViews::ClassRef(),
                 kind ? kind->GetViewClass() : TSlView::ClassRef());
  auto* database = dynamic_cast<TSlDatabase*>(GetDatabase());
  // A schema without a SQLite database above it gets the full-text list as well; just a database
  // known to be too old leaves FFTSTables null.
  if (!database || database->SupportsFullTextTables())
    SetupChildList(true, FFTSTables, -1, false, TSlFTSTables::ClassRef(), TSlFTSTable::ClassRef());
}

TSlNameSpace::~TSlNameSpace() {
  // Takes the lists down in the reverse order of their setup in the constructor.
  SetupChildList(false, FFTSTables, -1, false, {}, {});
  SetupChildList(false, FViews, -1, false, {}, {});
  SetupChildList(false, FTables, -1, false, {}, {});
}

// ---------------------------------------------------------------------------------------------------

TSlDatabase* TSlUser::SlDatabase() {
  return dynamic_cast<TSlDatabase*>(GetDatabase());
}

void TSlUser::SetIsAdmin(bool value) {
  if (FIsAdmin == value) return;
  Changed();
  FIsAdmin = value;
}

void TSlUser::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaUser::LoadFromQuery(query, flags);
  FIsAdmin = query->GetBooleanDef(QStringLiteral("is_admin"), true);
}

void TSlUser::ApplyChanges() {
  // Without a SQLite database above the user nothing is applied. Otherwise IsNew alone decides
  // between adding and changing, and both receive the Password field as it stands, even when
  // empty.
  TSlDatabase* database = SlDatabase();
  if (!database) return;
  if (IsNew())
    database->AddUser(GetName(), Password, FIsAdmin);
  else
    database->ChangeUser(GetName(), Password, FIsAdmin);
}

void TSlUser::Drop(bool, bool& done) {
  // Starts as false and turns true after DeleteUser has returned, so an exception or a missing
  // database leaves the user reported as not dropped. The cascade argument is ignored.
  done = false;
  if (TSlDatabase* database = SlDatabase()) {
    database->DeleteUser(GetName());
    done = true;
  }
}

bool TSlUsers::CanAcceptItems() {
  auto* database = dynamic_cast<TSlDatabase*>(GetDatabase());
  return database && database->IsCurrentUserAdmin();
}
