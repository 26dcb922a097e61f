#include "ASADatabase.h"

#include "ASACommon.h"
#include "ASAConnection.h"
#include "ASADomains.h"
#include "ASAEvents.h"
#include "ASAObjects.h"
#include "ASAPublications.h"
#include "ASAQueryManager.h"
#include "ASARemoteServers.h"
#include "ASAUsers.h"
#include "MetaGrantLoading.h"
#include "MetaGrants.h"
#include "MetaProcedures.h"
#include "StringProcs.h"
#include "uLocalizer.h"
#include "uVersion.h"

// ---------------------------------------------------------------------------------------------------
// Value lists

namespace ASADatabaseValues {

const QStringList& AccentWords() {
  static const QStringList list{QStringLiteral("RESPECT"), QStringLiteral("IGNORE"),
                                QStringLiteral("FRENCH")};
  return list;
}

const QStringList& AccentCaptions() {
  static const QStringList list{QStringLiteral("On"), QStringLiteral("Off"), QStringLiteral("French")};
  return list;
}

const QStringList& EncryptionScopeCaptions() {
  static const QStringList list{QStringLiteral("Selected tables"), QStringLiteral("Whole Database")};
  return list;
}

const QStringList& EncryptionTypeCaptions() {
  static const QStringList list{QStringLiteral("Off"), QStringLiteral("Simple"), QStringLiteral("Strong")};
  return list;
}

const QStringList& EncryptionAlgorithms() {
  static const QStringList list{QStringLiteral("AES"), QStringLiteral("AES-FIPS")};
  return list;
}

const QStringList& PageSizes() {
  static const QStringList list{QStringLiteral("2048"), QStringLiteral("4096"), QStringLiteral("8192"),
                                QStringLiteral("16384"), QStringLiteral("32768")};
  return list;
}

const QStringList& SizeUnits() {
  static const QStringList list{QStringLiteral("PAGES"), QStringLiteral("BYTES"), QStringLiteral("KB"),
                                QStringLiteral("MB"), QStringLiteral("GB")};
  return list;
}

const QStringList& SizeUnitCaptions() {
  static const QStringList list{QStringLiteral("Pages"), QStringLiteral("Bytes"), QStringLiteral("Kb"),
                                QStringLiteral("Mb"), QStringLiteral("Gb")};
  return list;
}

int SizeUnitIndexOfCaption(const QString& caption) {
  for (int i = 0; i < SizeUnitCaptions().size(); ++i)
    if (SizeUnitCaptions().at(i).compare(caption, Qt::CaseInsensitive) == 0) return i;
  return 1;
}

const QList<QPair<QString, QString>>& Collations() {
  static const QList<QPair<QString, QString>> list{
      {QStringLiteral("874THAIBIN"),
       QStringLiteral("Code Page 874, Windows Thai, ISO88959-11, binary ordering")},
      {QStringLiteral("932JPN"),
       QStringLiteral("Code Page 932, Japanese Shift-JIS with Microsoft extensions")},
      {QStringLiteral("936ZHO"),
       QStringLiteral("Code Page 936, Simplified Chinese, PRC GBK 2312-80 8-bit encoding")},
      {QStringLiteral("949KOR"), QStringLiteral("Code Page 949, Korean KS C 5601-1987 encoding, Wansung")},
      {QStringLiteral("950ZHO_HK"),
       QStringLiteral("Code Page 950, Traditional Chinese, Big 5 encoding with HKSCS")},
      {QStringLiteral("950ZHO_TW"), QStringLiteral("Code Page 950, Traditional Chinese, Big 5 encoding")},
      {QStringLiteral("1250LATIN2"),
       QStringLiteral("Code Page 1250, Windows Latin 2, Central/Eastern European")},
      {QStringLiteral("1250POL"), QStringLiteral("Code Page 1250, Windows Latin 2, Polish")},
      {QStringLiteral("1251CYR"), QStringLiteral("Code Page 1251, Cyrillic")},
      {QStringLiteral("1252LATIN1"), QStringLiteral("Code Page 1252, Windows Latin 1, Western")},
      {QStringLiteral("1252NOR"), QStringLiteral("Code Page 1252, Windows Latin 1, Norwegian")},
      {QStringLiteral("1252SPA"), QStringLiteral("Code Page 1252, Windows Latin 1, Spanish")},
      {QStringLiteral("1252SWEFIN"), QStringLiteral("Code Page 1252, Windows Latin 1, Swedish/Finnish")},
      {QStringLiteral("1253ELL"), QStringLiteral("Code Page 1253, Windows Greek, ISO8859-7 with extensions")},
      {QStringLiteral("1254TRK"),
       QStringLiteral("Code Page 1254, Windows Latin 5, Turkish, ISO 8859-9 with extensions")},
      {QStringLiteral("1254TRKALT"),
       QStringLiteral("Code Page 1254, Windows Turkish, ISO8859-9 with extensions, I-dot equals I-no-dot")},
      {QStringLiteral("1255HEB"),
       QStringLiteral("Code Page 1255, Windows Hebrew, ISO8859-8 with extensions")},
      {QStringLiteral("1256ARA"),
       QStringLiteral("Code Page 1256, Windows Arabic, ISO8859-6 with extensions")},
      {QStringLiteral("1257LIT"), QStringLiteral("Code Page 1257, Lithuanian")},
      {QStringLiteral("EUC_CHINA"), QStringLiteral("Simplified Chinese GB 2312-80 Encoding")},
      {QStringLiteral("EUC_JAPAN"),
       QStringLiteral("Japanese EUC JIS X 0208-1990 and JIS X 0212-1990 Encoding")},
      {QStringLiteral("EUC_KOREA"), QStringLiteral("Korean KS C 5601-1992 Encoding, Johab")},
      {QStringLiteral("EUC_TAIWAN"), QStringLiteral("Taiwanese Big 5 Encoding")},
      {QStringLiteral("ISO1LATIN1"), QStringLiteral("ISO8859-1, ISO Latin 1, Western, Latin 1 Ordering")},
      {QStringLiteral("ISO9LATIN1"), QStringLiteral("ISO8859-15, ISO Latin 9, Western, Latin 1 Ordering")},
      {QStringLiteral("ISO_1"), QStringLiteral("ISO8859-1, Latin 1, Western")},
      {QStringLiteral("ISO_BINENG"),
       QStringLiteral("Binary ordering, English ISO/ASCII 7-bit letter case mappings")},
      {QStringLiteral("UCA"), QStringLiteral("Standard default UCA collation")},
      {QStringLiteral("UUTF8BIN"),
       QStringLiteral("UTF-8, 8-bit multibyte encoding for Unicode, binary ordering")},
  };
  return list;
}

const QList<QPair<QString, QString>>& NCharCollations() {
  static const QList<QPair<QString, QString>> list{
      {QStringLiteral("UCA"), QStringLiteral("Standard default UCA collation")},
      {QStringLiteral("UUTF8BIN"),
       QStringLiteral("UTF-8, 8-bit multibyte encoding for Unicode, binary ordering")},
  };
  return list;
}

QString CollationDescription(const QList<QPair<QString, QString>>& list, const QString& label) {
  QString found;
  for (const auto& [name, description] : list)
    if (name.compare(label, Qt::CaseInsensitive) == 0) found = description;
  return found;
}

QString CollationLabel(const QList<QPair<QString, QString>>& list, const QString& description) {
  QString found;
  for (const auto& [name, text] : list)
    if (text.compare(description, Qt::CaseInsensitive) == 0) found = name;
  return found;
}

}  // namespace ASADatabaseValues

using namespace ASADatabaseValues;

namespace {

// "On" true, anything else false.
bool OnFlag(const QString& text) {
  return text.trimmed().compare(QLatin1String("On"), Qt::CaseInsensitive) == 0;
}

bool Is(const QString& text, const char* word) {
  return text.trimmed().compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// A SQL Anywhere string literal of a path or name: backslashes doubled (the server reads "\" as an
// escape in string literals) and quotes doubled.
QString PathLiteral(const QString& text) {
  QString escaped = EscapeBackslashes(text);
  escaped.replace(u'\'', QStringLiteral("''"));
  return u'\'' + escaped + u'\'';
}

QString StringLiteral(const QString& text) {
  return PathLiteral(text);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TASADatabase

void TASADatabase::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDatabase::LoadFromQuery(query, flags);
  DefaultTableSpace = query->GetString(QStringLiteral("default_table_space"));
  CharacterSet = query->GetString(QStringLiteral("char_set"));
  Collation = query->GetString(QStringLiteral("collation"));
  NCharCollation = query->GetString(QStringLiteral("nchar_collation"));
  const QString accent = query->GetString(QStringLiteral("accent_sensitive"));
  AccentSensitivity = Is(accent, "On") ? 0 : Is(accent, "FRENCH") ? 2 : 1;
  BlankPadding = OnFlag(query->GetString(QStringLiteral("blank_padding")));
  CaseSensitive = OnFlag(query->GetString(QStringLiteral("case_sensitive")));
  CheckSum = OnFlag(query->GetString(QStringLiteral("check_sum")));
  EncryptionScope = Is(query->GetString(QStringLiteral("encryption_scope")), "DATABASE") ? 1 : 0;
  const QString encryption = query->GetString(QStringLiteral("encryption_type"));
  EncryptionType = 0;
  EncryptionAlgorithm = 0;
  if (Is(encryption, "Simple")) {
    EncryptionType = 1;
  } else if (Is(encryption, "AES")) {
    EncryptionType = 2;
  } else if (Is(encryption, "AES_FIPS")) {
    EncryptionType = 2;
    EncryptionAlgorithm = 1;
  }
  DatabaseFile = query->GetString(QStringLiteral("database_file"));
  const int logColumn = query->GetFieldIndex(QStringLiteral("log_name"));
  if (logColumn >= 0 && !query->FieldIsNullByIndex(logColumn))
    TransactionLog = query->GetString(QStringLiteral("log_name"));
  const int mirrorColumn = query->GetFieldIndex(QStringLiteral("log_mirror_name"));
  if (mirrorColumn >= 0 && !query->FieldIsNullByIndex(mirrorColumn))
    LogMirror = query->GetString(QStringLiteral("log_mirror_name"));
  bool ok = false;
  const int pageSize = query->GetString(QStringLiteral("page_size")).trimmed().toInt(&ok);
  const int index = ok ? int(PageSizes().indexOf(QString::number(pageSize))) : -1;
  PageSize = index < 0 ? 0 : index;
}

void TASADatabase::GetInfoText(QString& text) {
  TMetaDatabase::GetInfoText(text);
  if (!CharacterSet.isEmpty())
    AppendInfoLine(text, LocalizeText(QStringLiteral("langEncoding"), QStringLiteral("Encoding")),
                   CharacterSet);
  if (!Collation.isEmpty())
    AppendInfoLine(text, LocalizeText(QStringLiteral("langCollation"), QStringLiteral("Collation")),
                   Collation);
}

void TASADatabase::GetDefinition(QString& text) {
  text = GetCreateScript(false);
}

QString TASADatabase::GetCreateScript(bool withPassword) {
  QStringList lines{QStringLiteral("CREATE DATABASE ") + PathLiteral(GetName())};
  const auto clause = [&lines](const QString& text) { lines << QStringLiteral("  ") + text; };
  if (NCharCollation.compare(QLatin1String("UCA"), Qt::CaseInsensitive) == 0)
    clause(QStringLiteral("ACCENT ") + AccentWords().value(AccentSensitivity, AccentWords().at(1)));
  if (ASECompatible) clause(QStringLiteral("ASE COMPATIBLE"));
  clause(QStringLiteral("BLANK PADDING ") + (BlankPadding ? QStringLiteral("ON") : QStringLiteral("OFF")));
  clause(QStringLiteral("CASE ") + (CaseSensitive ? QStringLiteral("RESPECT") : QStringLiteral("IGNORE")));
  clause(QStringLiteral("CHECKSUM ") + (CheckSum ? QStringLiteral("ON") : QStringLiteral("OFF")));
  if (!Collation.isEmpty()) {
    clause(QStringLiteral("COLLATION ") + StringLiteral(Collation));
    // The encoding belongs to the UCA collation only; any other collation implies its own.
    if (!Encoding.isEmpty() && Collation.compare(QLatin1String("UCA"), Qt::CaseInsensitive) == 0)
      clause(QStringLiteral("ENCODING ") + StringLiteral(Encoding));
    if (!NCharCollation.isEmpty()) clause(QStringLiteral("NCHAR COLLATION ") + StringLiteral(NCharCollation));
  }
  clause(QStringLiteral("PAGE SIZE ") + PageSizes().value(PageSize, PageSizes().at(0)));
  if (DatabaseSize > 0)
    clause(QStringLiteral("DATABASE SIZE %1 %2")
               .arg(DatabaseSize)
               .arg(SizeUnits().value(SizeUnit, SizeUnits().at(0))));
  if (!DBAUser.isEmpty()) {
    clause(QStringLiteral("DBA USER ") + QuoteIdentifier(DBAUser));
    if (!DBAPassword.isEmpty())
      clause(QStringLiteral("DBA PASSWORD ") +
             StringLiteral(withPassword ? DBAPassword : QStringLiteral("******")));
  }
  if (EncryptionType == 1 || EncryptionType == 2) {
    QString encrypted = QStringLiteral("ENCRYPTED ON");
    if (EncryptionScope == 0) encrypted = QStringLiteral("ENCRYPTED TABLE ON");
    if (EncryptionType == 1) {
      encrypted += QStringLiteral(" ALGORITHM 'SIMPLE'");
    } else {
      // Without its key the server would not encrypt the way the user chose: never run it so.
      if (withPassword && EncryptionKey.isEmpty())
        throw EDatabaseError(QStringLiteral("Strong encryption needs an encryption key."));
      const QString key = StringLiteral(withPassword ? EncryptionKey : QStringLiteral("******"));
      const char* algorithm = EncryptionAlgorithm == 1 ? "'AES_FIPS'" : "'AES'";
      encrypted += QStringLiteral(" KEY ") + key + QStringLiteral(" ALGORITHM ") + QLatin1String(algorithm);
    }
    clause(encrypted);
  }
  // The server takes a log file only after LOG ON, and a mirror only beside a transaction log.
  if (!TransactionLog.isEmpty()) {
    clause(QStringLiteral("TRANSACTION LOG ON ") + PathLiteral(TransactionLog));
    if (!LogMirror.isEmpty()) clause(QStringLiteral("MIRROR ") + PathLiteral(LogMirror));
  }
  QString text = lines.join(QStringLiteral("\r\n"));
  const QString terminator = QStringLiteral("\r\nGO");
  if (!text.endsWith(terminator, Qt::CaseInsensitive)) text += terminator;
  return text;
}

void TASADatabase::GetDataTypeNames(TWideStrings* strings) {
  strings->Clear();
  for (const char* name : {"CHAR",       "VARCHAR",       "LONG VARCHAR", "NCHAR",
                           "NVARCHAR",   "LONG NVARCHAR", "TEXT",         "UNIQUEIDENTIFIERSTR",
                           "XML",        "BIGINT",        "BIT",          "DECIMAL",
                           "DOUBLE",     "FLOAT",         "INTEGER",      "NUMERIC",
                           "REAL",       "SMALLINT",      "TINYINT",      "MONEY",
                           "SMALLMONEY", "LONG VARBIT",   "VARBIT",       "DATE",
                           "DATETIME",   "SMALLDATETIME", "TIME",         "TIMESTAMP",
                           "BINARY",     "IMAGE",         "LONG BINARY",  "UNIQUEIDENTIFIER",
                           "VARBINARY"})
    strings->Add(QString::fromLatin1(name));
}

void TASADatabase::GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) {
  TMetaDatabase::GetGranteeLists(kind, lists);
  if (TMetaObjectList* users = GetUsers()) lists.push_back(users);
}

bool TASADatabase::ClassHasOID(TVGObjectClass cls, bool) {
  static const QStringList withoutOID{
      QStringLiteral("TASATablespace"),     QStringLiteral("TASADomain"),
      QStringLiteral("TASAForeignKey"),     QStringLiteral("TASAIndexPart"),
      QStringLiteral("TASAForeignKeyPart"), QStringLiteral("TASASchedule"),
      QStringLiteral("TASAParameter"),      QStringLiteral("TASAAuthority"),
      QStringLiteral("TASAVariable"),       QStringLiteral("TASAMessage"),
      QStringLiteral("TASARemoteServer"),   QStringLiteral("TASARemoteLogin")};
  if (!cls) return false;
  // By name: the classes live in the module's object units, which build on this one.
  for (const TClass* c = cls.Info(); c; c = c->ClassParent())
    if (withoutOID.contains(c->ClassName())) return false;
  return true;
}

void TASADatabase::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaDatabase::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TASANameSpace::ClassRef());
  classes.Add(TASATablespace::ClassRef());
  classes.Add(TASADomain::ClassRef());
  classes.Add(TASAVariable::ClassRef());
  classes.Add(TASAMessage::ClassRef());
  classes.Add(TASAPublication::ClassRef());
  for (TVGObjectClass cls : {TASAUser::ClassRef(), TASAEvent::ClassRef(), TASALoginMapping::ClassRef(),
                             TASARemoteServer::ClassRef()})
    classes.Add(cls);
}

TASADatabase::~TASADatabase() {
  // The lists leave the child lists before they are freed, as the framework's lists do.
  for (TOwned<TMetaObjectList>* list : {&FRemoteTables, &FRemoteServers, &FLoginMappings, &FEvents,
                                        &FPublications, &FMessages, &FOptions, &FDomains})
    SetupChildList(false, *list, -1, false, {}, {});
}

void TASADatabase::CreateDatabaseLists() {
  TMetaDatabase::CreateDatabaseLists();
  SetupChildList(true, FDomains, -1, false, TMetaDomains::ClassRef(), TASADomain::ClassRef());
  SetupChildList(true, FOptions, -1, false, TMetaVariables::ClassRef(), TASAVariable::ClassRef());
  SetupChildList(true, FMessages, -1, false, TASAMessages::ClassRef(), TASAMessage::ClassRef());
  SetupChildList(true, FPublications, -1, false, TASAPublications::ClassRef(), TASAPublication::ClassRef());
  SetupChildList(true, FEvents, -1, false, TASAEvents::ClassRef(), TASAEvent::ClassRef());
  SetupChildList(true, FLoginMappings, -1, false, TASALoginMappings::ClassRef(), TASALoginMapping::ClassRef());
  // The server lists too, so a connected database has them whichever creation ran first.
  TASADatabase::CreateChildLists();
}

void TASADatabase::CreateChildLists() {
  TMetaDatabase::CreateChildLists();
  SetupChildList(true, FRemoteServers, -1, false, TASARemoteServers::ClassRef(), TASARemoteServer::ClassRef());
  SetupChildList(true, FRemoteTables, -1, false, TASARemoteTables::ClassRef(), TASARemoteTable::ClassRef());
}

void TASADatabase::GetUserTypeClasses(TVGClassList& classes) {
  classes.Add(TASADomain::ClassRef());
}

void TASADatabase::GetGrantableClasses(int kind, TVGClassList& classes) {
  TMetaDatabase::GetGrantableClasses(kind, classes);
  for (TVGObjectClass cls : {TASATable::ClassRef(), TASAView::ClassRef(), TASAMView::ClassRef(),
                             TMetaProcedure::ClassRef(), TMetaFunction::ClassRef()})
    classes.Add(cls);
}

void TASADatabase::BuildOwnerStatement(TMetaObject* object, QString& text) {
  text.clear();
  if (!object || !object->CanChangeOwner()) return;
  QString keyword;
  object->GetTypeKeyword(2, keyword);
  text = QStringLiteral("ALTER %1 %2\r\n  ALTER OWNER TO %3")
             .arg(keyword, object->GetDisplayName(1), QuoteQualifiedName(object->GetOwner()));
}

namespace {

const TASAQueryManager::TClassMethods* ASAQueries() {
  return static_cast<const TASAQueryManager::TClassMethods*>(TASAQueryManager::ClassRef().Get());
}

// The privilege columns of the grants queries, in their order, with their kinds.
const std::pair<const char*, int> kPrivilegeColumns[] = {
    {"select_priv", ASAPrivilege::Select},  {"insert_priv", ASAPrivilege::Insert},
    {"update_priv", ASAPrivilege::Update},  {"delete_priv", ASAPrivilege::Delete},
    {"alter_priv", ASAPrivilege::Alter},    {"reference_priv", ASAPrivilege::References},
    {"execute_priv", ASAPrivilege::Execute}};

// One row of a grants query: the privileges read "Y" and those read "G" (with grant option).
struct TGrantRow {
  QString Key;  // the grantee's name or the object's OID
  std::vector<std::pair<int, bool>> Privileges;
};

void ReadPrivileges(TEngQuery* query, int columns, TGrantRow& row) {
  for (int i = 0; i < columns; ++i) {
    const QString value = query->GetString(QString::fromLatin1(kPrivilegeColumns[i].first)).trimmed();
    if (value == u"Y")
      row.Privileges.emplace_back(kPrivilegeColumns[i].second, false);
    else if (value == u"G")
      row.Privileges.emplace_back(kPrivilegeColumns[i].second, true);
  }
}

}  // namespace

void TASADatabase::FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) {
  TMetaDatabase::FetchObjectGrants(object, list);
  if (!object || !list || !GetHost()) return;
  QString sql;
  ASAQueries()->GetObjectGrantsQuery(object, sql);
  if (sql.isEmpty()) return;
  const bool routine = dynamic_cast<TMetaCustomProcedure*>(object) != nullptr;
  const int columns = dynamic_cast<TMetaTable*>(object) ? 6 : 4;
  // The rows first: finding a grantee may read the users, a query of its own.
  std::vector<TGrantRow> rows;
  QStringList names;
  GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
    TGrantRow row{query->GetString(QStringLiteral("grantee")).trimmed(), {}};
    if (routine)
      row.Privileges.emplace_back(ASAPrivilege::Execute, false);
    else
      ReadPrivileges(query, columns, row);
    names << row.Key;
    rows.push_back(std::move(row));
  });
  const std::vector<TMetaObject*> grantees = FindGrantees(this, names);
  list->Clear();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!grantees[i]) continue;
    for (const auto& [kind, grantable] : rows[i].Privileges)
      AddLoadedPrivilege(list, object, grantees[i], kind, grantable);
  }
  FinishGrantsLoading(list);
}

void TASADatabase::FetchGranteeGrants(TMetaObject* object, TMetaObjectList* list) {
  TMetaDatabase::FetchGranteeGrants(object, list);
  if (!dynamic_cast<TMetaUser*>(object) || !list || !GetHost()) return;
  QString sql;
  ASAQueries()->GetGranteePrivilegesQuery(object, sql);
  if (sql.isEmpty()) return;
  std::vector<TGrantRow> rows;
  GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
    TGrantRow row{query->GetString(QStringLiteral("granted_object_id")).trimmed(), {}};
    ReadPrivileges(query, int(std::size(kPrivilegeColumns)), row);
    rows.push_back(std::move(row));
  });
  list->Clear();
  for (const TGrantRow& row : rows) {
    bool ok = false;
    const qint64 oid = row.Key.toLongLong(&ok);
    TMetaObject* granted = ok ? FindChildByOID(oid) : nullptr;
    if (!granted) continue;
    for (const auto& [kind, grantable] : row.Privileges)
      AddLoadedPrivilege(list, granted, object, kind, grantable);
  }
  FinishGrantsLoading(list);
}

// ---------------------------------------------------------------------------------------------------
// TASAHost

QList<int> TASAHost::SupportedVersionNumbers() {
  return {PackVersionNumber(10, 0, 0, 0), PackVersionNumber(11, 0, 0, 0), PackVersionNumber(12, 0, 0, 0),
          PackVersionNumber(16, 0, 0, 0)};
}

void TASAHost::GetSupportedVersions(QStringList& versions) {
  versions.clear();
  for (int major : {10, 11, 12, 16}) versions << QStringLiteral("SQL Anywhere %1").arg(major);
}

void TASAHost::GetDatabaseNames(QStringList& strings, bool) {
  strings.clear();
  try {
    QueryForEach(QStringLiteral("SELECT Alias as name FROM dbo.sa_db_info()"), 0,
                 [&strings](TEngQuery* query, int) { strings << query->GetString(QStringLiteral("name")); });
  } catch (const Exception& error) {
    // The names read so far stay in the list; the caller learns that it is not the whole list.
    throw EDatabaseError(QStringLiteral("The list of the server's databases is incomplete (%1 read): %2")
                             .arg(strings.size())
                             .arg(error.Message()));
  }
}

void TASAHost::DoConnect() {
  TADOHost::DoConnect();
  TEngConnection* connection = GetConnection();
  if (!connection || !connection->GetConnected()) return;
  if (!IsServerVersion(10, 0, 0, 0, false)) {
    const TVGVersion* version = connection->GetVersion();
    QString text;
    FormatVersion(version->GetMajor(), version->GetMinor(), version->GetRelease(), -1, text);
    // No session is left open behind a failed connect.
    connection->Disconnect();
    throw EDatabaseError(QStringLiteral("Version %1 not supported yet.").arg(text));
  }
  LoadEventTypes();
}

void TASAHost::LoadEventTypes() {
  FEventTypes.clear();
  QueryForEach(QStringLiteral("SELECT * FROM SYS.SYSEVENTTYPE"), 9, [this](TEngQuery* query, int) {
    const QString name = query->GetString(QStringLiteral("name"));
    const QString entry = name + u'=' + query->GetString(QStringLiteral("description"));
    for (QString& existing : FEventTypes) {
      if (existing.section(u'=', 0, 0) == name) {
        existing = entry;
        return;
      }
    }
    FEventTypes << entry;
  });
}
