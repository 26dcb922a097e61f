/*
 * Writes the Transact-SQL that creates, alters, renames, comments and drops a SQL Server database,
 * and reads catalog rows back into settings, privileges and dates. The free functions work on
 * plain values and a major version and return script text; the database object hands them its
 * name, FSettings and GetMajorVersion(). Data comes in through LoadFromQuery, which fills
 * FSettings, and a setter then changes one field and records a detail number that
 * GetAlterPropertyScript turns into a statement. AfterConnect has to run before the Supports...
 * answers count, because they rest on the engine edition it stores, and it sets up the lists that
 * depend on them. Grants follow a path of their own: query rows are collected first, names are
 * resolved to objects next, and the grant list is refilled last.
 */
#include "MsSQLDatabase.h"
#include "MsSQLFiles.h"
#include "MsSQLKeys.h"
#include "MsSQLPermissions.h"

#include "DBACoreClassManager.h"
#include "DBACoreHost.h"
#include "Host.h"
#include "MetaField.h"
#include "MetaGrantLoading.h"
#include "MetaIndex.h"
#include "ModifyList.h"
#include "MsSQLColumns.h"
#include "MsSQLCommon.h"
#include "MsSQLExtendedProperties.h"
#include "MsSQLHost.h"
#include "MsSQLKeywords.h"
#include "MsSQLQueryManager.h"
#include "MsSQLRoutines.h"
#include "MsSQLServer.h"
#include "MsSQLTables.h"
#include "MsSQLUsers.h"
#include "StringProcs.h"
#include "uCharSet.h"
#include "uDataFields.h"
#include "uLocalizer.h"
#include "uUnicode.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// Gives the text that follows WITH in ALTER DATABASE. Entry 0 is the one with a placeholder, which
// takes the seconds to wait; an index outside the list falls back to the last entry.
QString Termination(const TMsDatabaseSettings& settings) {
  const QString text = MsTerminationSQL.value(settings.Termination, MsTerminationSQL.last());
  return settings.Termination == 0 ? text.arg(settings.TerminationSeconds) : text;
}

// The SET items of ALTER DATABASE on 2000 and later.
QString AlterSetItems(const TMsDatabaseSettings& s, int majorVersion) {
  // Each setting is an index into a list of SQL words. value() with a default keeps a stray index
  // from failing: the items up to RECOVERY fall back to the last word of their list, PAGE_VERIFY
  // and PARAMETERIZATION to the first.
  QStringList items;
  items << MsUserAccessSQL.value(s.UserAccess, MsUserAccessSQL.last());
  items << (s.Online ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE"));
  items << (s.ReadOnly ? QStringLiteral("READ_ONLY") : QStringLiteral("READ_WRITE"));
  items << QStringLiteral("CURSOR_DEFAULT ") +
               MsCursorDefaultSQL.value(s.CursorDefault, MsCursorDefaultSQL.last());
  items << QStringLiteral("RECOVERY ") + MsRecoverySQL.value(s.Recovery, MsRecoverySQL.last());
  if (majorVersion >= 9) {
    items << QStringLiteral("PAGE_VERIFY ") + MsPageVerifySQL.value(s.PageVerify, MsPageVerifySQL.first());
    items << QStringLiteral("PARAMETERIZATION ") +
                 MsParameterizationSQL.value(s.Parameterization, MsParameterizationSQL.first());
    // Index 0 means that the broker state is left as it is, so no item is written for it or for an
    // index past the end of the list.
    if (s.BrokerOption > 0 && s.BrokerOption < MsBrokerOptionSQL.size())
      items << MsBrokerOptionSQL.at(s.BrokerOption);
  }
  // The position in this table is the bit number in FSettings.Options, and LoadFromQuery sets the
  // bits by the same numbers. An empty name leaves the option out for this version.
  const TMsOptionNames& names = MsDatabaseOptionNames(majorVersion);
  for (int bit = 0; bit < cMsDatabaseOptionCount; ++bit) {
    // From 2005 the page-verify item takes the place of the torn-page option.
    if (bit == 14 && majorVersion >= 9) continue;
    const QString& name = names[size_t(bit)];
    if (name.isEmpty()) continue;
    items << QStringLiteral("%1 %2").arg(name, s.Option(bit) ? QStringLiteral("ON") : QStringLiteral("OFF"));
  }
  // All items go into one SET list, so that the single WITH clause at the end covers the whole
  // change. MsAppendListItem is told which item is the last, since that one ends the list.
  QString text = QStringLiteral("SET\r\n");
  for (qsizetype i = 0; i < items.size(); ++i)
    MsAppendListItem(text, QStringLiteral("  ") + items.at(i), i == items.size() - 1);
  return text + QStringLiteral("\r\nWITH ") + Termination(s);
}

// One sp_dboption call, the way to set an option before 2000. The database, the option and the
// state are all passed as quoted strings, the state as TRUE or FALSE.
QString DbOption(const QString& database, const QString& option, bool on) {
  return QStringLiteral("EXEC sp_dboption %1, %2, %3")
      .arg(MsQuoteString(database), MsQuoteString(option),
           MsQuoteString(on ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
}

// Joins the reserved words, function names and type names into one set, built on the first call
// and kept from then on. The words are stored in upper case, so a lookup has to convert its key
// first, as NeedsQuoting does.
const QSet<QString>& KeywordSet() {
  static const QSet<QString> words = [] {
    QSet<QString> set;
    // The three functions return references to lasting texts, so the loop can hold their addresses
    // instead of copying them. The split is at bare commas and nothing is trimmed.
    for (const QString* text : {&MsReservedWordsText(), &MsFunctionNamesText(), &MsDataTypeNamesText()})
      for (const QString& word : text->split(u',', Qt::SkipEmptyParts)) set.insert(word.toUpper());
    return set;
  }();
  return words;
}

// Schemas whose owner cannot be changed and which get no script of their own. IsFixedSchema
// matches these names with exact case.
const QStringList kFixedSchemas = {QStringLiteral("dbo"), QStringLiteral("guest"), QStringLiteral("sys"),
                                   QStringLiteral("INFORMATION_SCHEMA")};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Scripts

QString MsDatabaseOptionsScript(const QString& database, const TMsDatabaseSettings& settings,
                                int majorVersion) {
  // Before 2000 each option is a separate sp_dboption call and the script has no USE statements.
  // Later versions take everything in one ALTER DATABASE. Either way the script states every
  // option of the version and not just a changed one, so the settings must be fully loaded before
  // it is run.
  QString script;
  if (majorVersion < 8) {
    // The access mode is one index but two options here: 0 turns on single user, 1 turns on dbo
    // use only, and another value turns both off. With UserAccess 1 the calls pass FALSE for the
    // first and TRUE for the second.
    MsAppendStatement(script, DbOption(database, QStringLiteral("single user"), settings.UserAccess == 0));
    MsAppendStatement(script, DbOption(database, QStringLiteral("dbo use only"), settings.UserAccess == 1));
    MsAppendStatement(script, DbOption(database, QStringLiteral("offline"), !settings.Online));
    MsAppendStatement(script, DbOption(database, QStringLiteral("read only"), settings.ReadOnly));
    // Index 0 of CursorDefault stands for local cursors, which matches how LoadFromQuery reads
    // IsLocalCursorsDefault.
    MsAppendStatement(
        script, DbOption(database, QStringLiteral("default to local cursor"), settings.CursorDefault == 0));
    for (int bit = 0; bit < cMsDatabaseOptionCount; ++bit) {
      const QString& name = MsDatabaseOptions70[size_t(bit)];
      // An empty entry is a bit without a 7.0 option, so no call is written for it.
      if (!name.isEmpty()) MsAppendStatement(script, DbOption(database, name, settings.Option(bit)));
    }
    return script;
  }
  // The session moves to master first, so that it is not itself a user of the database while the
  // access mode or the online state changes, and returns to the database afterwards.
  GetUseMasterStatement(script);
  MsAppendStatement(script, QStringLiteral("ALTER DATABASE %1\r\n%2")
                                .arg(MsQuoteName(database), AlterSetItems(settings, majorVersion)));
  GetUseDatabaseStatement(script, database);
  return script;
}

// levelIndex is a position in MsCompatibilityLevels and not a level such as 90. An index outside
// the list gives an empty string, which MsCreateDatabaseScript tests for before it adds a
// separator.
QString MsCompatibilityLevelScript(const QString& database, int levelIndex, int majorVersion) {
  if (levelIndex < 0 || levelIndex >= MsCompatibilityLevels.size()) return QString();
  const QString& level = MsCompatibilityLevels.at(levelIndex);
  QString script;
  // From 2008 the level is a SET option of ALTER DATABASE and the database is written as an
  // identifier; sp_dbcmptlevel, used before that, takes the name as a string argument.
  if (majorVersion >= 10)
    MsAppendStatement(script, QStringLiteral("ALTER DATABASE %1\r\n  SET COMPATIBILITY_LEVEL = %2")
                                  .arg(MsQuoteName(database), level));
  else
    MsAppendStatement(script,
                      QStringLiteral("EXEC sp_dbcmptlevel %1, %2").arg(MsQuoteString(database), level));
  return script;
}

// Puts the parts in an order the server can run: CREATE DATABASE, the compatibility level, the
// filegroups and files, then the options. The options come last because they can make the database
// read-only or take it offline, after which the statements before them would fail.
QString MsCreateDatabaseScript(const QString& database, const TMsDatabaseSettings& settings, int majorVersion,
                               const QStringList& dataFileSpecs, const QStringList& logFileSpecs,
                               const QString& storageScript) {
  // A clause without files would be a syntax error: it is left out, and the server places the files.
  QString clauses;
  if (!dataFileSpecs.isEmpty())
    clauses += QStringLiteral("\r\nON\r\n") + dataFileSpecs.join(QStringLiteral(",\r\n"));
  if (!logFileSpecs.isEmpty())
    clauses += QStringLiteral("\r\nLOG ON\r\n") + logFileSpecs.join(QStringLiteral(",\r\n"));
  // Without a collation the clause is left out and the new database takes the server's default.
  // Versions before 2000 have no collation per database.
  if (!settings.Collation.isEmpty() && majorVersion >= 8)
    clauses += QStringLiteral("\r\nCOLLATE ") + settings.Collation;
  QString script;
  MsAppendStatement(script, QStringLiteral("CREATE DATABASE %1%2").arg(MsQuoteName(database), clauses));
  // Both sides are positions in MsCompatibilityLevels. When they are equal the new database is
  // taken to have the server's own level already, and no statement is needed.
  if (settings.CompatibilityLevel != MsServerCompatibilityLevelIndex(majorVersion)) {
    const QString level = MsCompatibilityLevelScript(database, settings.CompatibilityLevel, majorVersion);
    if (!level.isEmpty()) script += QStringLiteral("\r\n\r\n") + level;
  }
  if (!storageScript.isEmpty()) script += QStringLiteral("\r\n\r\n") + storageScript;
  script += QStringLiteral("\r\n\r\n") + MsDatabaseOptionsScript(database, settings, majorVersion);
  return script;
}

// The script starts in master, because a database cannot be dropped while the session running the
// script is using it.
QString MsDropDatabaseScript(const QString& database, int majorVersion) {
  QString script;
  GetUseMasterStatement(script);
  // msdb keeps backup history and maintenance plan entries under the database name, outside the
  // database itself. They are cleared first, so that a later database with the same name does not
  // inherit them.
  if (majorVersion >= 8) {
    MsAppendStatement(
        script,
        QStringLiteral("EXEC msdb.dbo.sp_delete_database_backuphistory  %1").arg(MsUnicodeLiteral(database)));
    MsAppendStatement(
        script,
        QStringLiteral("EXEC msdb.dbo.sp_clear_dbmaintplan_by_db %1").arg(MsUnicodeLiteral(database)));
  }
  MsAppendStatement(script, QStringLiteral("DROP DATABASE %1").arg(MsQuoteName(database)));
  return script;
}

// Writes a plain SET for the session, not an ALTER DATABASE. Unlike the loops over the option
// tables it does not skip empty names, so the caller has to pass a bit that has a name in the 2000
// table.
QString MsSetOptionStatement(int bit, bool on) {
  QString script;
  MsAppendStatement(script, QStringLiteral("SET %1 %2")
                                .arg(MsDatabaseOptions2000.at(size_t(bit)),
                                     on ? QStringLiteral("ON") : QStringLiteral("OFF")));
  return script;
}

// Extracts the quoted name from an English server message, for example dbo.Orders from "Invalid
// object name 'dbo.Orders'." The first pattern that matches decides, and an empty string means
// that none did.
QString MsErrorToken(const QString& message) {
  // Compiled once, on the first call. The name may hold word characters, spaces, dots and hyphens,
  // so a message that quotes something else, such as a lone comma after "Incorrect syntax near",
  // gives no token.
  static const QList<QRegularExpression> patterns = [] {
    QList<QRegularExpression> list;
    for (const char* pattern :
         {"Invalid object name '([\\w\\x20.-]+?)'", "Could not find stored procedure '([\\w\\x20.-]+?)'",
          "Invalid column name '([\\w\\x20.-]+?)'", "Ambiguous column name '([\\w\\x20.-]+?)'",
          "Procedure '([\\w\\x20.-]+?)' expects parameter", "Must declare the variable '([\\w\\x20.-]+?)'",
          "Incorrect syntax near '([\\w\\x20.-]+?)'",
          "The configuration option '([\\w\\x20.-]+?)' does not exist, or it may be an advanced option"})
      list << QRegularExpression(QString::fromLatin1(pattern));
    return list;
  }();
  for (const QRegularExpression& pattern : patterns)
    if (const QRegularExpressionMatch match = pattern.match(message); match.hasMatch())
      return match.captured(1);
  return QString();
}

// Lists the built-in types that major version v knows, each placed beside its relatives. Positions
// shift with the version: INT comes first for 7 but second from 8 on, after BIGINT, so a position
// must not be stored as a type's identity.
QStringList MsDataTypeNames(int v) {
  QStringList names;
  if (v >= 8) names << QStringLiteral("BIGINT");
  names << QStringLiteral("INT") << QStringLiteral("SMALLINT") << QStringLiteral("TINYINT")
        << QStringLiteral("BIT");
  names << QStringLiteral("DECIMAL") << QStringLiteral("NUMERIC") << QStringLiteral("MONEY")
        << QStringLiteral("SMALLMONEY") << QStringLiteral("FLOAT") << QStringLiteral("REAL");
  if (v >= 10) names << QStringLiteral("DATE") << QStringLiteral("TIME");
  names << QStringLiteral("DATETIME");
  if (v >= 10) names << QStringLiteral("DATETIME2");
  names << QStringLiteral("SMALLDATETIME") << QStringLiteral("TIMESTAMP");
  if (v >= 10) names << QStringLiteral("DATETIMEOFFSET");
  names << QStringLiteral("CHAR") << QStringLiteral("VARCHAR") << QStringLiteral("TEXT")
        << QStringLiteral("NCHAR") << QStringLiteral("NVARCHAR") << QStringLiteral("NTEXT")
        << QStringLiteral("BINARY") << QStringLiteral("VARBINARY") << QStringLiteral("IMAGE");
  if (v >= 10)
    names << QStringLiteral("GEOMETRY") << QStringLiteral("GEOGRAPHY") << QStringLiteral("HIERARCHYID");
  names << QStringLiteral("CURSOR");
  if (v >= 8) names << QStringLiteral("SQL_VARIANT");
  names << QStringLiteral("UNIQUEIDENTIFIER") << QStringLiteral("SYSNAME");
  if (v >= 9) names << QStringLiteral("XML");
  return names;
}

// Writes a call to one of the three extended property procedures. Each level is a type and name
// pair, from the outermost inwards, such as SCHEMA and dbo followed by TABLE and Orders. With no
// levels a single NULL is passed, which attaches the property to the database itself.
QString MsExtendedPropertyStatement(TMsExtendedPropertyKind kind, const QString& property,
                                    const QString& value, const TMsPropertyLevels& levels) {
  QStringList pairs;
  for (const auto& [type, name] : levels)
    pairs << MsUnicodeLiteral(type) + QStringLiteral(", ") + MsUnicodeLiteral(name);
  const QString levelText = pairs.isEmpty() ? QStringLiteral("NULL") : pairs.join(QStringLiteral(",\r\n  "));
  QString statement;
  switch (kind) {
    case TMsExtendedPropertyKind::Add:
      statement = QStringLiteral("EXEC sp_addextendedproperty\r\n  %1, %2,\r\n  %3")
                      .arg(MsUnicodeLiteral(property), MsUnicodeLiteral(value), levelText);
      break;
    case TMsExtendedPropertyKind::Update:
      statement = QStringLiteral("EXEC sp_updateextendedproperty\r\n  %1, %2,\r\n  %3")
                      .arg(MsUnicodeLiteral(property), MsUnicodeLiteral(value), levelText);
      break;
    // sp_dropextendedproperty has no value parameter, so the value is ignored and the levels
    // directly follow the property name.
    case TMsExtendedPropertyKind::Drop:
      statement = QStringLiteral("EXEC sp_dropextendedproperty\r\n  %1,\r\n  %2")
                      .arg(MsUnicodeLiteral(property), levelText);
      break;
  }
  QString script;
  MsAppendStatement(script, statement);
  return script;
}

// Returns the script that makes the stored comment equal to the given one. A new object can have
// no comment on the server yet, so it needs a plain add, or nothing when the comment is empty; an
// existing object gets a script that looks first.
QString MsCommentStatement(const QString& comment, const TMsPropertyLevels& levels, bool isNew) {
  // The property name under which SQL Server Management Studio shows an object's description.
  const QString property = QStringLiteral("MS_Description");
  if (isNew)
    return comment.isEmpty()
               ? QString()
               : MsExtendedPropertyStatement(TMsExtendedPropertyKind::Add, property, comment, levels);
  // Whether the server holds a comment now decides between update and add (and whether there is
  // one to drop), not what was loaded: the script stays right when someone else changed it since.
  QStringList arguments{MsUnicodeLiteral(property)};
  // fn_listextendedproperty needs all seven arguments, as a function call cannot leave any out:
  // the property and three type and name pairs. For a table the first two pairs are filled and the
  // third is NULL, NULL; for the database all six are NULL.
  for (int i = 0; i < 3; ++i) {
    if (i < int(levels.size()))
      arguments << MsUnicodeLiteral(levels.at(size_t(i)).first)
                << MsUnicodeLiteral(levels.at(size_t(i)).second);
    else
      arguments << QStringLiteral("NULL") << QStringLiteral("NULL");
  }
  // MsExtendedPropertyStatement returns a finished statement with its terminator, which would cut
  // the IF ... ELSE apart. The terminator is therefore chopped off by its length, which relies on
  // the text ending with exactly that string, and the remaining lines are indented to sit inside
  // the branch.
  auto call = [&levels, &property, &comment](TMsExtendedPropertyKind kind) {
    QString statement = MsExtendedPropertyStatement(kind, property, comment, levels);
    statement.chop(sMsStatementTerminator.size());
    return statement.replace(QStringLiteral("\r\n"), QStringLiteral("\r\n  "));
  };
  QString statement = QStringLiteral("IF EXISTS (SELECT * FROM ::fn_listextendedproperty(%1))\r\n  ")
                          .arg(arguments.join(QStringLiteral(", ")));
  // An empty comment needs a drop and no ELSE, since there is nothing to do when the server has no
  // comment. Otherwise an existing one is updated and a missing one is added.
  if (comment.isEmpty())
    statement += call(TMsExtendedPropertyKind::Drop);
  else
    statement += call(TMsExtendedPropertyKind::Update) + QStringLiteral("\r\nELSE\r\n  ") +
                 call(TMsExtendedPropertyKind::Add);
  QString script;
  MsAppendStatement(script, statement);
  return script;
}

// Translates the type and state codes of the 2005 permission catalog into a privilege number and a
// kind: 0 granted, 1 granted with the grant option, 2 denied or revoked. Type SL with state W
// gives privilege 1 and kind 1. An unknown code gives privilege 0, which the grant loaders skip.
TMsPrivilege MsPrivilegeOf2005Row(const QString& type, const QString& state, bool login) {
  static const QHash<QString, int> privileges = {{"SL", 1},  {"IN", 2},  {"UP", 3},  {"DL", 4},  {"EX", 23},
                                                 {"AL", 12}, {"RF", 20}, {"TO", 32}, {"CL", 31}, {"IM", 27},
                                                 {"RC", 28}, {"SN", 29}, {"VW", 30}};
  TMsPrivilege result;
  // The catalog pads its type codes with blanks, so they are trimmed before the lookup.
  const QString code = type.trimmed().toUpper();
  // For a login this code is not translated to 31; the result goes back in its initial state. Both
  // loaders below pass false.
  if (code == u"CL" && login) return result;
  result.Privilege = privileges.value(code, 0);
  if (result.Privilege == 0) return result;
  const QString kind = state.trimmed().toUpper();
  // An unknown state gives kind -1, and the privilege is then cleared too, so that a
  // half-translated row cannot be taken for a grant.
  result.Kind = kind == u"G" ? 0 : kind == u"W" ? 1 : kind == u"D" || kind == u"R" ? 2 : -1;
  if (result.Kind < 0) result.Privilege = 0;
  return result;
}

// The counterpart for the numeric codes of 2000, with the same results as the 2005 translation:
// action 193 with protect type 204 gives privilege 1 and kind 1, just as SL with W does. If either
// code is unknown the whole result is reset.
TMsPrivilege MsPrivilegeOf2000Row(int action, int protectType) {
  static const QHash<int, int> privileges = {{193, 1}, {195, 2}, {196, 4}, {197, 3}, {26, 20}, {224, 23}};
  TMsPrivilege result;
  result.Privilege = privileges.value(action, 0);
  result.Kind = protectType == 205 ? 0 : protectType == 204 ? 1 : protectType == 206 ? 2 : -1;
  if (result.Privilege == 0 || result.Kind < 0) result = TMsPrivilege();
  return result;
}

// qualifiedName is the present name, already quoted where it needs it. newName must be bare,
// because sp_rename takes it literally and brackets would become part of the name.
QString MsRenameStatement(const QString& qualifiedName, const QString& newName, const QString& classWord) {
  QString script;
  MsAppendStatement(script, QStringLiteral("EXEC sp_rename\r\n  %1,\r\n  %2, %3")
                                .arg(MsUnicodeLiteral(qualifiedName), MsUnicodeLiteral(newName),
                                     MsUnicodeLiteral(classWord)));
  return script;
}

// Before 2005 both names are passed as strings and classWord plays no part. From 2005
// qualifiedName goes into the statement as it is, so the caller has to quote it, while the owner
// is quoted here.
QString MsOwnerStatement(const QString& classWord, const QString& qualifiedName, const QString& owner,
                         int majorVersion) {
  QString script;
  if (majorVersion < 9)
    MsAppendStatement(script, QStringLiteral("EXEC sp_changeobjectowner %1, %2")
                                  .arg(MsQuoteString(qualifiedName), MsQuoteString(owner)));
  else
    MsAppendStatement(script, QStringLiteral("ALTER AUTHORIZATION\r\n  ON %1 :: %2\r\n  TO %3")
                                  .arg(classWord, qualifiedName, MsQuoteName(owner)));
  return script;
}

// Tries the exact formats with and without milliseconds, with a blank or a T before the time, then
// a general ISO parse. Text that fits none of them gives an invalid QDateTime, so callers that
// must keep an earlier date have to test it.
QDateTime MsDateTimeFromText(const QString& text) {
  const QString value = text.trimmed();
  for (const QString& format :
       {QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
        QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"), QStringLiteral("yyyy-MM-ddTHH:mm:ss")}) {
    const QDateTime time = QDateTime::fromString(value, format);
    if (time.isValid()) return time;
  }
  // Fractions of other lengths (datetime2 keeps seven digits).
  return QDateTime::fromString(value, Qt::ISODateWithMs);
}

void TMsObjectProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObjectProperties::LoadFromQuery(query, flags);
  // The queries name the same date in two ways. The first column present in the row decides, even
  // when its text is not a date; in that case the date keeps its previous value and the second
  // name is not tried.
  auto read = [query](std::initializer_list<const char*> columns, QDateTime& date) {
    for (const char* column : columns) {
      const QString name = QString::fromLatin1(column);
      if (!query->FieldExists(name)) continue;
      QString text;
      query->GetFieldAsString(name, text);
      if (const QDateTime time = MsDateTimeFromText(text); time.isValid()) date = time;
      return;
    }
  };
  read({"create_date", "date_created"}, FCreateDate);
  read({"modify_date", "date_modified"}, FModifyDate);
}

// Goes by the name alone, in any case, and not by the class of the object. Null gives false.
bool IsMsMasterDatabase(const TMetaObject* object) {
  return object && object->GetName().compare(QStringLiteral("master"), Qt::CaseInsensitive) == 0;
}

bool MsIsSystemDatabase(const QString& name) {
  for (const char* system : {"master", "msdb", "model", "tempdb"})
    if (name.compare(QLatin1String(system), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------------
// TMsDataBase

TMsDataBase::TMsDataBase(TVGObject* parent) : TMetaDatabase(parent) {
  // The registrations run for each database object that is constructed, so they have to tolerate
  // classes that are registered already.
  MsRegisterObjectClass(TMsNameSpace::ClassRef());
  MsRegisterColumnClasses();
  MsRegisterTableClasses();
  MsRegisterRoutineClasses();
  MsRegisterPrincipalClasses();
  MsRegisterKeyClasses();
  FExtendedProperties =
      std::make_unique<TExtendedPropertiesContainer>(this, TMsSQLObjectLevelInformation::Make);
  // The framework's database lists as this kind has them (users, roles, filegroups ...): the base
  // constructor asked the base's answers.
  CreateDatabaseLists();
  CreateStorageLists();
}

// A list that is added to SetupKeyLists needs an entry in this loop as well, or its registration
// would outlive the list.
TMsDataBase::~TMsDataBase() {
  // The lists leave the child-list registry before they are freed with the members.
  for (TOwned<TMetaObjectList>* list : {&FCertificates, &FAsymmetricKeys, &FSymmetricKeys, &FDataFiles,
                                        &FPartitionFunctions, &FPartitionSchemes, &FFullTextCatalogs})
    SetupChildList(false, *list, -1, false, {}, {});
}

// Created on the first request and owned by the member. The caller gets a plain pointer that it
// must not delete and that is valid as long as the database object.
TMsSQL2005AvailableDatabasePermissions* TMsDataBase::GetAvailableDatabasePermissions() {
  if (!FAvailableDatabasePermissions)
    FAvailableDatabasePermissions = MakeOwned<TMsSQL2005AvailableDatabasePermissions>(this);
  return FAvailableDatabasePermissions.get();
}

// Adds the database's roles and users to what the base class gives. Either list can be null and is
// then left out.
void TMsDataBase::GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) {
  TMetaDatabase::GetGranteeLists(kind, lists);
  if (GetGroups()) lists.push_back(GetGroups());
  if (GetUsers()) lists.push_back(GetUsers());
}

namespace {

// The login or server role of each name (null where the server has none), the server's lists read
// again at most once, before any is returned.
std::vector<TMetaObject*> FindServerGrantees(TMetaServer* server, const QStringList& names) {
  std::vector<TMetaObjectList*> lists;
  for (TMetaObjectList* list : {server->GetUsers(), server->GetGroups()})
    if (list) lists.push_back(list);
  // Compares names with exact case and searches the logins before the server roles, so a login
  // wins if both lists hold the name.
  const auto find = [&](const QString& name) -> TMetaObject* {
    for (TMetaObjectList* list : lists)
      for (int i = 0; i < list->GetCount(); ++i)
        if (TMetaObject* grantee = list->GetMetaItem(i); grantee && grantee->GetName() == name)
          return grantee;
    return nullptr;
  };
  // The lists are refreshed only when a name that is not empty cannot be found. This is settled
  // before the first pointer is collected, because a refresh can replace the items and would leave
  // earlier pointers dangling.
  bool missing = false;
  for (const QString& name : names) missing = missing || (!name.isEmpty() && !find(name));
  if (missing)
    for (TMetaObjectList* list : lists) list->Refresh(rfRows, TMetadataFilter());
  std::vector<TMetaObject*> grantees;
  for (const QString& name : names) grantees.push_back(name.isEmpty() ? nullptr : find(name));
  return grantees;
}

}  // namespace

// Loads the privileges that others hold on one object. The rows are read and translated, the
// grantee names are resolved in one go, and only then is the list refilled. Without a host or a
// query for this kind of object, the list stays as the base call left it.
void TMsDataBase::FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) {
  TMetaDatabase::FetchObjectGrants(object, list);
  if (!object || !list || !GetHost()) return;
  QString sql;
  GetMsQueryManager()->GetObjectGrantsQuery(object, sql);
  if (sql.isEmpty()) return;
  const bool is2005 = GetMajorVersion() >= 9;
  struct TRow {
    QString Grantee;
    TMsPrivilege Privilege;
  };
  // The rows first: finding a grantee may refresh the user and role lists, a query of its own.
  std::vector<TRow> rows;
  GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
    TRow row{query->GetString(QStringLiteral("grantee")), {}};
    if (is2005) {
      row.Privilege = MsPrivilegeOf2005Row(query->GetString(QStringLiteral("type")),
                                           query->GetString(QStringLiteral("state")), false);
    } else {
      // Bit 0 of the column map marks the whole object; a map without it holds column permissions.
      const QVariant map = query->GetFieldValue(query->GetFieldIndex(QStringLiteral("columns")));
      const QByteArray columns = map.toByteArray();
      // Returning here skips this row only. A first byte of 0x01 has the bit and the row is kept,
      // 0xFE lacks it and the row is skipped, and a null or empty map is kept.
      if (!map.isNull() && !columns.isEmpty() && !(columns.at(0) & 1)) return;
      row.Privilege = MsPrivilegeOf2000Row(query->GetInteger(QStringLiteral("action")),
                                           query->GetInteger(QStringLiteral("protecttype")));
    }
    rows.push_back(row);
  });
  QStringList names;
  for (const TRow& row : rows) names << row.Grantee;
  // The grantees on the server and its logins and server roles are the server's principals.
  auto* server = dynamic_cast<TMetaServer*>(object);
  // A login or server role has the server as its parent and is sent to the server's lists. A
  // database is excluded from this step: its parent may be the server too, but its grantees are
  // its own users and roles.
  if (!server && object->GetParentObject() && !dynamic_cast<TMetaDatabase*>(object))
    server = dynamic_cast<TMetaServer*>(object->GetParentObject());
  const std::vector<TMetaObject*> grantees =
      server ? FindServerGrantees(server, names) : FindGrantees(this, names);
  const QString objectName = object->GetFullName(0, true);
  WithinUpdateOf(*list, [&] {
    // The old entries go only after the query and the lookups have succeeded, so an exception from
    // those steps does not empty the list.
    list->Clear();
    for (size_t i = 0; i < rows.size(); ++i) {
      const TRow& row = rows[i];
      // An unresolved grantee stops the load instead of silently hiding a privilege. The test
      // comes before the one for untranslated codes, so it also applies to rows that would be
      // skipped.
      if (!grantees[i])
        throw EDatabaseError(
            QStringLiteral("Unknown grantee \"%1\" in the privileges of %2").arg(row.Grantee, objectName));
      if (row.Privilege.Privilege <= 0 || row.Privilege.Kind < 0) continue;
      AddLoadedPrivilege(list, object, grantees[i], row.Privilege.Privilege, row.Privilege.Kind == 1,
                         row.Privilege.Kind == 2);
    }
  });
  FinishGrantsLoading(list);
}

// The reverse of FetchObjectGrants: the grantee is fixed, and each row names an object by schema,
// name and type code. Here a row whose object cannot be found is skipped and raises nothing.
void TMsDataBase::FetchGranteeGrants(TMetaObject* grantee, TMetaObjectList* list) {
  TMetaDatabase::FetchGranteeGrants(grantee, list);
  if (!grantee || !list || !GetHost()) return;
  QString sql;
  GetMsQueryManager()->GetGranteePrivilegesQuery(grantee, sql);
  if (sql.isEmpty()) return;
  const bool is2005 = GetMajorVersion() >= 9;
  struct TRow {
    QString Schema;
    QString Name;
    QString Type;
    TMsPrivilege Privilege;
  };
  std::vector<TRow> rows;
  GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
    TRow row{MsRowString(query, QStringLiteral("contname")),
             MsRowString(query, QStringLiteral("objname")),
             MsRowString(query, QStringLiteral("object_type")),
             {}};
    if (is2005) {
      row.Privilege = MsPrivilegeOf2005Row(query->GetString(QStringLiteral("type")),
                                           query->GetString(QStringLiteral("state")), false);
    } else {
      // A column map without the whole-object bit holds column permissions.
      const QVariant map = query->GetFieldValue(query->GetFieldIndex(QStringLiteral("columns")));
      const QByteArray columns = map.toByteArray();
      if (!map.isNull() && !columns.isEmpty() && !(columns.at(0) & 1)) return;
      row.Privilege = MsPrivilegeOf2000Row(query->GetInteger(QStringLiteral("action")),
                                           query->GetInteger(QStringLiteral("protecttype")));
    }
    rows.push_back(row);
  });
  // The objects before the list changes: finding them may read lists of their own.
  std::vector<TMetaObject*> objects;
  // objects has to stay parallel to rows, so a null is stored for a type code without a class, an
  // unknown schema or an unknown name. An empty schema means that the object sits directly in the
  // database; otherwise a row with dbo and Orders is resolved by finding the schema dbo and then
  // Orders inside it.
  for (const TRow& row : rows) {
    TMetaObject* object = nullptr;
    if (const TVGObjectClass cls = ObjectTypeCodeToClass(row.Type)) {
      if (row.Schema.isEmpty()) {
        object = FindMetaChild(row.Name, cls);
      } else if (TMetaObject* schema = FindMetaChild(row.Schema, TMetaNameSpace::ClassRef())) {
        object = schema->FindMetaChild(row.Name, cls);
      }
    }
    objects.push_back(object);
  }
  WithinUpdateOf(*list, [&] {
    list->Clear();
    for (size_t i = 0; i < rows.size(); ++i) {
      const TRow& row = rows[i];
      if (!objects[i] || row.Privilege.Privilege <= 0 || row.Privilege.Kind < 0) continue;
      AddLoadedPrivilege(list, objects[i], grantee, row.Privilege.Privilege, row.Privilege.Kind == 1,
                         row.Privilege.Kind == 2);
    }
  });
  FinishGrantsLoading(list);
}

void TMsDataBase::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaDatabase::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TMsNameSpace::ClassRef());
  // serverVersion is the packed number and not the major version: 8000000 is major version 8, the
  // first with extended properties.
  if (serverVersion >= 8000000) classes.Add(TMsExtendedProperty::ClassRef());
  MsAddStorageChildClasses(classes, serverVersion);
}

// The server version is packed with the major version in the millions, so 10050000 gives 10. The
// version tests in this class compare against that quotient.
int TMsDataBase::GetMajorVersion() {
  return GetServerVersion() / 1000000;
}

// The result lists the possible owners. A database belongs to a login, which its own user list
// does not hold, so null is returned for it; other objects get the users.
TMetaObjectList* TMsDataBase::GetObjectOwnedList(TMetaObject* object) {
  // Jobs and server triggers, owned by logins too, come with their classes.
  if (dynamic_cast<TMsDataBase*>(object)) return nullptr;
  return GetUsers();
}

bool TMsDataBase::IsAzure() {
  // Azure SQL Database is engine edition 5, which the host reads when it connects.
  return GetMajorVersion() >= 9 && FEngineEdition == 5;
}

void TMsDataBase::SetKeepConnectionAlive(bool value) {
  TMetaDatabase::SetKeepConnectionAlive(value);
  auto* server = dynamic_cast<TMsServer*>(GetServer());
  TMsMasterDatabase* master = server ? server->GetMasterDatabase() : nullptr;
  // The setting is passed straight to the master database's host and not through its own setter,
  // so it does not travel any further. The test against this keeps the master database from doing
  // its own host twice.
  if (master && master != this && master->GetHost()) master->GetHost()->SetKeepConnectionAlive(value);
}

// This answer and the next three depend on the server version and on FEngineEdition, which
// AfterConnect stores. Before a connection they are provisional, so anything built on them has to
// be set up again afterwards.
bool TMsDataBase::SupportsStorageOptions() {
  return !IsAzure() || GetMajorVersion() >= 12;
}

bool TMsDataBase::SupportsEncryptionObjects() {
  return GetMajorVersion() >= 9 && (!IsAzure() || GetMajorVersion() >= 12);
}

bool TMsDataBase::SupportsFullText() {
  if (IsAzure()) return GetMajorVersion() >= 12;
  // Express (engine edition 4) has neither.
  return GetMajorVersion() >= 9 && FEngineEdition != 4;
}

bool TMsDataBase::SupportsServiceBroker() {
  return GetMajorVersion() >= 9 && !IsAzure();
}

bool TMsDataBase::IsDefaultCollation(const QString& collation) const {
  return collation.compare(FSettings.Collation, Qt::CaseInsensitive) == 0 ||
         collation.compare(QStringLiteral("database_default"), Qt::CaseInsensitive) == 0;
}

// Two different names count as equal when both stand for the database's default. With
// Latin1_General_CI_AS as the database collation, that name and database_default are the same, so
// comparing them reports no change.
bool TMsDataBase::SameCollation(const QString& a, const QString& b) const {
  return a.compare(b, Qt::CaseInsensitive) == 0 || (IsDefaultCollation(a) && IsDefaultCollation(b));
}

QString TMsDataBase::GetOptionsScript() {
  return MsDatabaseOptionsScript(GetName(), FSettings, GetMajorVersion());
}

QString TMsDataBase::GetCompatibilityLevelScript() {
  return MsCompatibilityLevelScript(GetName(), FSettings.CompatibilityLevel, GetMajorVersion());
}

QString TMsDataBase::GetDropDatabaseScript() {
  return MsDropDatabaseScript(GetName(), GetMajorVersion());
}

void TMsDataBase::GetIdentStartChars(TCharSet& chars) {
  chars = TCharSet();
  chars.Add(u'#').Add(u'@').AddRange(u'A', u'Z').Add(u'_').AddRange(u'a', u'z');
}

// Digits and the dollar sign are legal inside a name but not at its start, which is why
// GetIdentStartChars leaves them out.
void TMsDataBase::GetIdentChars(TCharSet& chars) {
  chars = TCharSet();
  chars.Add(u'#')
      .Add(u'$')
      .AddRange(u'0', u'9')
      .Add(u'@')
      .AddRange(u'A', u'Z')
      .Add(u'_')
      .AddRange(u'a', u'z');
}

// The order of the tests matters. AlwaysQuoteIdentifiers overrides everything but an empty name,
// and PUBLIC is let through before the keyword lookup, so that the role stays unquoted even if the
// word lists hold it. Names of functions and data types are quoted like reserved words.
bool TMsDataBase::NeedsQuoting(const QString& name) {
  if (name.isEmpty()) return false;
  if (AlwaysQuoteIdentifiers) return true;
  if (TMetaDatabase::NeedsQuoting(name)) return true;
  if (name.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0) return false;
  return KeywordSet().contains(name.toUpper());
}

void TMsDataBase::GetReservedWordList(QString& text) {
  text = MsReservedWordsText();
}

void TMsDataBase::GetFunctionNameList(QString& text) {
  text = MsFunctionNamesText();
}

void TMsDataBase::GetDataTypeWordList(QString& text) {
  text = MsDataTypeNamesText();
}

void TMsDataBase::GetDataTypeNames(TWideStrings* strings) {
  for (const QString& name : MsDataTypeNames(GetMajorVersion())) strings->Add(name);
}

// Comments are stored as extended properties, so this condition has to agree with the one that
// sets FHasExtendedProperties in AfterConnect.
bool TMsDataBase::AllowsComments(TMetaObject*) {
  return GetMajorVersion() >= 8 && (!IsAzure() || GetMajorVersion() >= 12);
}

// Builds the path by which the server finds an object's extended properties. A column Total of
// dbo.Orders gives SCHEMA dbo, TABLE Orders, COLUMN Total. Null and the database itself give no
// levels, which MsExtendedPropertyStatement writes as NULL. An object that has its own properties
// container answers for itself.
TMsPropertyLevels TMsDataBase::GetExtendedPropertyLevels(TMetaObject* object) {
  TMsPropertyLevels levels;
  if (!object || object == this) return levels;
  if (auto* owner = dynamic_cast<IExtendedPropertiesContainer*>(object))
    if (TExtendedPropertiesContainer* container = owner->GetExtendedPropertiesContainer())
      return container->GetLevelInformation()->GetLevels();
  auto own = [](TMetaObject* item) {
    QString keyword;
    item->GetTypeKeyword(3, keyword);
    return std::make_pair(keyword, item->GetName());
  };
  // A schema is treated as having no schema above it, so it becomes a single level, as does any
  // object that lives outside the schemas.
  TMetaObject* schema =
      object->InheritsFrom(TMetaNameSpace::StaticClass()) ? nullptr : object->GetNameSpace();
  if (!schema || schema == object) {
    levels.push_back(own(object));
    return levels;
  }
  // Where schemas are not separate from users, the outermost level is the user who owns the
  // object.
  levels.emplace_back(HasSeparateSchemas() ? QStringLiteral("SCHEMA") : QStringLiteral("USER"),
                      schema->GetName());
  TMetaObject* parent = object->GetParentObject();
  // The parent counts only when it is something between the schema and the object, such as the
  // table of a column. Without these tests a table would list its schema twice.
  if (parent && parent != schema && parent != this && !parent->InheritsFrom(TMetaNameSpace::StaticClass()))
    levels.push_back(own(parent));
  levels.push_back(own(object));
  return levels;
}

// An empty text means that there is nothing to run: no object, a kind without comments, or a new
// object with an empty comment.
void TMsDataBase::BuildCommentStatement(TMetaObject* object, QString& text) {
  text.clear();
  if (!object || !object->SupportsComments()) return;
  text = MsCommentStatement(object->GetComment(), GetExtendedPropertyLevels(object), object->IsNew());
}

// Renames from the name the server still holds to the one GetName() returns now, so it has to be
// built before the original name is brought up to date.
void TMsDataBase::BuildRenameStatement(TMetaObject* object, QString& text) {
  text.clear();
  if (!object) return;
  QString classWord = QStringLiteral("OBJECT");
  if (object == this)
    classWord = QStringLiteral("DATABASE");
  else if (object->InheritsFrom(TMetaField::StaticClass()))
    classWord = QStringLiteral("COLUMN");
  else if (object->InheritsFrom(TMetaIndex::StaticClass()))
    classWord = QStringLiteral("INDEX");
  // The name the server knows: the original one, qualified by its container (a column by its table).
  QString original, qualified;
  object->GetOriginalName(original);
  if (object != this) {
    // Objects directly under the database get no prefix. A column of dbo.Orders gets the table's
    // qualified name and a dot.
    if (TMetaObject* parent = object->GetParentObject(); parent && parent != this)
      GetObjectSQLName(parent, true, qualified);
    if (!qualified.isEmpty()) qualified += u'.';
  }
  // The database's own name is passed bare and the name of any other object is quoted where
  // needed, since a dot inside it would otherwise be read as a separator.
  qualified += object == this ? original : QuoteIdentifier(original);
  text = MsRenameStatement(qualified, object->GetName(), classWord);
}

// The new owner is the one already set on the object. The name is quoted here because
// MsOwnerStatement inserts it unchanged from 2005 on.
void TMsDataBase::BuildOwnerStatement(TMetaObject* object, QString& text) {
  text.clear();
  if (!object) return;
  const QString classWord = object == this ? QStringLiteral("DATABASE") : QStringLiteral("OBJECT");
  QString qualified;
  if (object == this)
    qualified = QuoteIdentifier(GetName());
  else
    GetObjectSQLName(object, true, qualified);
  text = MsOwnerStatement(classWord, qualified, object->GetOwner(), GetMajorVersion());
}

// Adds the state to the name for display, for example "Sales (Single User\Read-Only)". The result
// is a caption and must not go into a script; the script functions are given GetName().
QString TMsDataBase::GetFullName(int mode, bool includeParents) {
  QString name = TMetaDatabase::GetFullName(mode, includeParents);
  QStringList status;
  if (FSettings.UserAccess == 0)
    status << LocalizeText(QStringLiteral("langSingleUser"), QStringLiteral("Single User"));
  if (FSettings.UserAccess == 1)
    status << LocalizeText(QStringLiteral("langDBOUseOnly"), QStringLiteral("DBO Use Only"));
  if (FSettings.ReadOnly) status << LocalizeText(QStringLiteral("langReadOnly"), QStringLiteral("Read-Only"));
  if (!status.isEmpty()) name += QStringLiteral(" (%1)").arg(status.join(u'\\'));
  return name;
}

bool TMsDataBase::IsSystem() {
  return MsIsSystemDatabase(GetName());
}

// Of the four system databases only msdb can be given another owner.
bool TMsDataBase::CanChangeOwner() {
  const QString& name = GetName();
  return name != u"master" && name != u"model" && name != u"tempdb";
}

namespace {

// The class names of the kinds whose objects carry an object id, with the major version from which
// they do (0: always).
const QHash<QString, int>& OIDClassNames() {
  static const QHash<QString, int> names = {{"TMsNameSpace", 9},
                                            {"TMsTable", 0},
                                            {"TMsView", 0},
                                            {"TMsFunction", 0},
                                            {"TMsDomain", 0},
                                            {"TMsCLRDomain", 0},
                                            {"TMsProcedure", 9},
                                            {"TMsRule", 0},
                                            {"TMsDefault", 0},
                                            {"TMsCheck", 0},
                                            {"TMsDataBase", 0},
                                            {"TMsDataFile", 0},
                                            {"TMsFileGroup", 0},
                                            {"TMsRole", 0},
                                            {"TMsTrigger", 0},
                                            {"TMsSystemTrigger", 0},
                                            {"TMsCLRSystemTrigger", 0},
                                            {"TMsBaseSystemTrigger", 0},
                                            {"TMsServerTrigger", 0},
                                            {"TMsUser", 0},
                                            {"TMs2000Permission", 0},
                                            {"TMsExtProcedure", 0},
                                            {"TMsBackupDevice", 0},
                                            {"TMsSchedule", 9},
                                            {"TMsScheduleMember", 0},
                                            {"TMsLogin", 9},
                                            {"TMsSynonym", 0},
                                            {"TMsAssembly", 0},
                                            {"TMsXmlSchemaCollection", 0},
                                            {"TMsSymmetricKey", 0},
                                            {"TMsAsymmetricKey", 0},
                                            {"TMsCertificate", 0},
                                            {"TMsCredential", 0},
                                            {"TMsCategory", 0},
                                            {"TMsServiceMessageType", 0},
                                            {"TMsServiceContract", 0},
                                            {"TMsServiceContractMember", 0},
                                            {"TMsServiceQueue", 0},
                                            {"TMsServiceService", 0},
                                            {"TMsServiceServiceContract", 0},
                                            {"TMsServerRole", 11}};
  return names;
}

void AddCaptions(QStringList& list, const QStringList& captions) {
  list.clear();
  for (const QString& caption : captions)
    if (!caption.isEmpty()) list << caption;
}

}  // namespace

// Walks from the class up through its ancestors, and the nearest one in the table decides, so a
// derived kind shares its ancestor's entry. TMsProcedure has 9, so on version 8 the answer is
// false at once. The base class is asked only when no ancestor is listed or cls is null.
bool TMsDataBase::ClassHasOID(TVGObjectClass cls, bool exact) {
  const int major = GetMajorVersion();
  for (const TClass* info = cls ? cls->Info() : nullptr; info; info = info->ClassParent()) {
    if (const auto found = OIDClassNames().constFind(info->ClassName()); found != OIDClassNames().cend())
      return major >= *found;
  }
  return TMetaDatabase::ClassHasOID(cls, exact);
}

void TMsDataBase::GetGrantableClasses(int kind, TVGClassList& classes) {
  TMetaDatabase::GetGrantableClasses(kind, classes);
  // Looks the kind up by its class name. A name without a class and a class that is already in the
  // list are both skipped, so the base class may have added some of these before.
  const auto add = [&classes](const char* name) {
    if (TVGObjectClass cls = MsObjectClass(QLatin1String(name)); cls && !classes.Contains(cls))
      classes.Add(cls);
  };
  if (GetMajorVersion() >= 9) add("TMsNameSpace");
  for (const char* name : {"TMsTable", "TMsView", "TMsField", "TMsProcedure"}) add(name);
  // Extended stored procedures live in master, so they are offered only there.
  if (IsMsMasterDatabase(this)) add("TMsExtProcedure");
  add("TMsFunction");
  if (GetMajorVersion() >= 9)
    for (const char* name :
         {"TMsDomain", "TMsAggregate", "TMsSynonym", "TMsCLRProcedure", "TMsCLRFunction", "TMsCLRDomain",
          "TMsXmlSchemaCollection", "TMsUser", "TMsRole", "TMsAssembly", "TMsSymmetricKey", "TMsCertificate"})
      add(name);
}

void TMsDataBase::GetCompatibilityLevelValues(QStringList& list) {
  AddCaptions(list, MsCompatibilityLevelsOf(GetMajorVersion()));
}

void TMsDataBase::GetCursorDefaultValues(QStringList& list) {
  AddCaptions(list, MsCursorDefaultCaptions);
}

void TMsDataBase::GetRecoveryValues(QStringList& list) {
  AddCaptions(list, MsRecoveryCaptions);
}

void TMsDataBase::GetUserAccessValues(QStringList& list) {
  AddCaptions(list, MsUserAccessCaptions);
}

void TMsDataBase::GetBrokerOptionValues(QStringList& list) {
  AddCaptions(list, MsBrokerOptionCaptions);
}

void TMsDataBase::GetParameterizationValues(QStringList& list) {
  AddCaptions(list, MsParameterizationCaptions);
}

void TMsDataBase::GetPageVerifyValues(QStringList& list) {
  AddCaptions(list, MsPageVerifyCaptions);
}

namespace {

// Assigning the present value changes and records nothing. Otherwise the field is written before
// PropertyChanged is called, so whatever reacts to the call sees the new value. detail has to be a
// number that GetAlterPropertyScript understands.
template <typename T>
void SetAndRecord(TMsDataBase* database, T& field, const T& value, int detail) {
  if (field == value) return;
  field = value;
  database->PropertyChanged(detail);
}

}  // namespace

// This and the other option setters record 6, because they share one script: GetOptionsScript
// writes all options from FSettings, whichever of them changed.
void TMsDataBase::SetUserAccess(int value) {
  SetAndRecord(this, FSettings.UserAccess, value, 6);
}

void TMsDataBase::SetReadOnly(bool value) {
  SetAndRecord(this, FSettings.ReadOnly, value, 6);
}

void TMsDataBase::SetCursorDefault(int value) {
  SetAndRecord(this, FSettings.CursorDefault, value, 6);
}

void TMsDataBase::SetRecovery(int value) {
  SetAndRecord(this, FSettings.Recovery, value, 6);
}

void TMsDataBase::SetPageVerify(int value) {
  SetAndRecord(this, FSettings.PageVerify, value, 6);
}

void TMsDataBase::SetBrokerOption(int value) {
  SetAndRecord(this, FSettings.BrokerOption, value, 6);
}

void TMsDataBase::SetParameterization(int value) {
  SetAndRecord(this, FSettings.Parameterization, value, 6);
}

// The options are bits of one number, so SetAndRecord, which needs a reference to a field, cannot
// be used. A bit outside the range is ignored.
void TMsDataBase::SetOption(int bit, bool on) {
  if (bit < 0 || bit >= cMsDatabaseOptionCount || FSettings.Option(bit) == on) return;
  FSettings.SetOption(bit, on);
  PropertyChanged(6);
}

void TMsDataBase::SetCollation(const QString& value) {
  SetAndRecord(this, FSettings.Collation, value, 112);
}

// Takes a position in MsCompatibilityLevels, as GetCompatibilityLevelScript expects, and not the
// level number.
void TMsDataBase::SetCompatibilityLevel(int levelIndex) {
  SetAndRecord(this, FSettings.CompatibilityLevel, levelIndex, mdChanged);
}

void TMsDataBase::GetInfoText(QString& text) {
  TMetaDatabase::GetInfoText(text);
  if (FExtendedProperties) AppendExtendedPropertiesInfo(text, FExtendedProperties.get());
  if (!FSettings.Collation.isEmpty())
    AppendInfoLine(text, LocalizeText(QStringLiteral("langCollation"), QStringLiteral("Collation")),
                   FSettings.Collation);
}

// Turns a recorded change into its statement. Detail says which script is needed, while the values
// come from FSettings as it is now, not from the item. Details that are not handled here go to the
// base class.
void TMsDataBase::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  if (!item) return;
  switch (item->Detail) {
    case 112:
      // A COLLATE clause without a name would be a syntax error, so an empty collation gives no
      // statement.
      if (!FSettings.Collation.isEmpty())
        MsAppendStatement(text, QStringLiteral("ALTER DATABASE %1\r\nCOLLATE %2")
                                    .arg(MsQuoteName(GetName()), FSettings.Collation));
      return;
    case 6:
      text = GetOptionsScript();
      return;
    case 1:
      text = GetCompatibilityLevelScript();
      return;
    default:
      TMetaDatabase::GetAlterPropertyScript(item, text);
  }
}

void TMsDataBase::Drop(bool cascade, bool& done) {
  // The database is dropped from master, after its backup history.
  bool dropped = false;
  // Without a connection no script is run and done is left to the base class. If the batch raises
  // an exception, the base Drop below is not reached.
  if (THost* host = GetHost(); host && host->GetConnected()) {
    host->ExecBatchText(GetDropDatabaseScript(), false);
    dropped = true;
  }
  TMetaDatabase::Drop(cascade, done);
  // The framework's own drop script is empty; the database is gone all the same.
  done = done || dropped;
}

// The data and log clauses become part of CREATE DATABASE itself, and the rest follows as separate
// statements. Filegroups are written before files, because a file can only be added to a filegroup
// that exists.
void TMsDataBase::GetDefinition(QString& text) {
  const TMsDatabaseFileClauses files = MsDatabaseFileClauses(this);
  QString storage = files.FileGroups;
  if (!files.Files.isEmpty())
    storage += (storage.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + files.Files;
  text = MsCreateDatabaseScript(GetName(), FSettings, GetMajorVersion(), files.Data, files.Log, storage);
}

void TMsDataBase::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDatabase::LoadFromQuery(query, flags);
  const int v = GetMajorVersion();
  // The columns differ between server versions and queries. A missing one reads as an empty text
  // here, and as zero or false in the two helpers below.
  auto text = [query](const char* column) {
    QString value;
    if (query->FieldExists(QString::fromLatin1(column)))
      query->GetFieldAsString(QString::fromLatin1(column), value);
    return value;
  };
  auto isOne = [query](const char* column) {
    return query->GetIntegerDef(QString::fromLatin1(column), 0) == 1;
  };
  auto flag = [query](const char* column) {
    return query->GetBooleanDef(QString::fromLatin1(column), false);
  };
  // All bits are cleared first, so that options this server version does not report are off and
  // not left over from an earlier load.
  FSettings.Options = 0;
  if (v >= 8) {
    FSettings.Collation = text("Collation");
    // The server reports the same words that the scripts use, so one list serves both directions.
    // A word that is not in the list leaves the setting unchanged.
    if (const int recovery = MsRecoverySQL.indexOf(text("Recovery")); recovery >= 0)
      FSettings.Recovery = recovery;
  }
  FFullTextEnabled = isOne("IsFulltextEnabled");
  // This bit of flags asks for the full set of properties. Without it only the collation, the
  // recovery model and the full-text flag are taken from the row.
  if (flags & 2) {
    FCreateDate = MsDateTimeFromText(text("create_date"));
    bool ok = false;
    const int level = text("compatibility_level").toInt(&ok);
    // The server gives a level such as 90, while the setting is a position in the list. An unknown
    // level keeps the earlier setting.
    if (ok && MsCompatibilityLevelIndex(level) >= 0)
      FSettings.CompatibilityLevel = MsCompatibilityLevelIndex(level);
    if (v >= 8) {
      FSettings.ReadOnly = text("Updateability") == u"READ_ONLY";
      // The numbers are positions in the option name tables that the scripts loop over. Changing
      // one here without moving the name there would write one option's state under another's
      // name.
      FSettings.SetOption(7, isOne("IsAnsiPaddingEnabled"));
      FSettings.SetOption(9, isOne("IsArithmeticAbortEnabled"));
      FSettings.SetOption(2, isOne("IsAutoCreateStatistics"));
      FSettings.SetOption(11, isOne("IsNumericRoundAbortEnabled"));
      // From 2005 the torn-page state arrives through page_verify_option, and AlterSetItems skips
      // bit 14 accordingly.
      if (v == 8) FSettings.SetOption(14, isOne("IsTornPageDetectionEnabled"));
      if (const int access = MsUserAccessSQL.indexOf(text("UserAccess")); access >= 0)
        FSettings.UserAccess = access;
    } else {
      FSettings.ReadOnly = isOne("IsReadOnly");
      // 7.0 reports two separate flags for what is one setting here. Single user is read last, so
      // it wins if both are set.
      if (isOne("IsDboOnly")) FSettings.UserAccess = 1;
      if (isOne("IsSingleUser")) FSettings.UserAccess = 0;
    }
    if (v >= 10) {
      FSettings.SetOption(20, flag("is_cdc_enabled"));
      FSettings.SetOption(21, flag("is_encrypted"));
    }
    if (v >= 9) {
      FSettings.SetOption(15, flag("is_db_chaining_on"));
      FSettings.SetOption(16, flag("is_trustworthy_on"));
      FSettings.SetOption(17, flag("is_auto_update_stats_async_on"));
      FSettings.SetOption(18, flag("is_supplemental_logging_enabled"));
      FSettings.SetOption(19, flag("is_date_correlation_on"));
      // The catalog's codes: 0 NONE, 1 TORN_PAGE_DETECTION, 2 CHECKSUM.
      static const int pageVerify[] = {2, 1, 0};
      // The table turns the catalog's code into a position in MsPageVerifySQL, which runs the
      // other way: code 2 becomes 0 and code 0 becomes 2. A missing column counts as code 2, and a
      // code outside 0 to 2 leaves the setting alone.
      const int code = query->GetIntegerDef(QStringLiteral("page_verify_option"), 2);
      if (code >= 0 && code <= 2) FSettings.PageVerify = pageVerify[code];
      FSettings.Parameterization = flag("is_parameterization_forced") ? 1 : 0;
      // A loaded database gets 1 or 2 but not 0, the value for which AlterSetItems writes no
      // broker item.
      FSettings.BrokerOption = flag("is_broker_enabled") ? 1 : 2;
    }
    FSettings.SetOption(5, isOne("IsAnsiNullDefault"));
    FSettings.SetOption(6, isOne("IsAnsiNullsEnabled"));
    FSettings.SetOption(8, isOne("IsAnsiWarningsEnabled"));
    FSettings.SetOption(1, isOne("IsAutoClose"));
    FSettings.SetOption(3, isOne("IsAutoShrink"));
    FSettings.SetOption(4, isOne("IsAutoUpdateStatistics"));
    FSettings.SetOption(0, isOne("IsCloseCursorsOnCommitEnabled"));
    FSettings.SetOption(10, isOne("IsNullConcat"));
    FSettings.SetOption(12, isOne("IsQuotedIdentifiersEnabled"));
    FSettings.SetOption(13, isOne("IsRecursiveTriggersEnabled"));
    FSettings.CursorDefault = isOne("IsLocalCursorsDefault") ? 0 : 1;
  }
}

// Stores what is known only once the server has answered. The edition comes first, because
// IsAzure(), and through it the list setup at the end, depends on it.
void TMsDataBase::AfterConnect() {
  TMetaDatabase::AfterConnect();
  const int v = GetMajorVersion();
  FEngineEdition = 0;
  if (auto* host = dynamic_cast<TMsHost*>(GetHost()); host && v >= 9) {
    // The host read it when it connected.
    FEngineEdition = host->GetEngineEdition();
  } else if (v >= 9) {
    // 4 (Express) when the server does not say: the editions' extras are then not offered.
    FEngineEdition = 4;
    if (TEngConnection* connection = GetHost() ? GetHost()->GetConnection() : nullptr) {
      // A failed query must not break a connection that otherwise works, so the exception is
      // swallowed. The edition then stays at 4, as it does when the answer is not a number.
      try {
        bool ok = false;
        const int edition =
            connection->GetSingleValue(QStringLiteral("SELECT SERVERPROPERTY(N'EngineEdition')"))
                .trimmed()
                .toInt(&ok);
        if (ok) FEngineEdition = edition;
      } catch (const Exception&) {
      }
    }
  }
  // Has to give the same answer as AllowsComments: extended properties exist from 2000 on, and on
  // Azure from version 12.
  FHasExtendedProperties = v >= 9 ? (!IsAzure() || v >= 12) : v == 8;
  // The edition and the kinds the server has are known only now (an Azure database below 12.0 has
  // no keys).
  SetupKeyLists();
  CreateStorageLists();
}

void TMsDataBase::CreateDatabaseLists() {
  TMetaDatabase::CreateDatabaseLists();
  SetupKeyLists();
}

// Can be called repeatedly and in both directions: with keys false, SetupChildList takes a list
// out again, which the destructor relies on too. The constructor calls it through
// CreateDatabaseLists, and AfterConnect calls it again once the edition is known.
void TMsDataBase::SetupKeyLists() {
  const bool keys = SupportsEncryptionObjects();
  SetupChildList(keys, FCertificates, -1, false, TMsCertificates::ClassRef(), TMsCertificate::ClassRef());
  SetupChildList(keys, FAsymmetricKeys, -1, false, TMsAsymmetricKeys::ClassRef(),
                 TMsAsymmetricKey::ClassRef());
  SetupChildList(keys, FSymmetricKeys, -1, false, TMsSymmetricKeys::ClassRef(), TMsSymmetricKey::ClassRef());
}

// ---------------------------------------------------------------------------------------------------
// TMsMasterDatabase

bool TMsMasterDatabase::DoConnect() {
  // A host that is connected already counts as success, so calling this twice does not open a
  // second connection.
  THost* host = GetHost();
  if (!host) return false;
  return host->GetConnected() || host->Connect(true);
}

// Whatever name the base class leaves after a change of the host's options, this object goes back
// to master. The comparison ignores case, so a name that is already right is not assigned again.
void TMsMasterDatabase::HostOptionsChanged(TObject* sender) {
  TMsDataBase::HostOptionsChanged(sender);
  if (GetName().compare(QStringLiteral("master"), Qt::CaseInsensitive) != 0)
    AssignServerName(QStringLiteral("master"));
}

// ---------------------------------------------------------------------------------------------------
// TMsNameSpace

void TMsNameSpace::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  // The table and view classes come from the class manager, so a schema without one offers no
  // child classes.
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return;
  classes.Add(manager->ClassMethods()->GetTableClass());
  classes.Add(manager->ClassMethods()->GetViewClass());
}

TMsNameSpace::TMsNameSpace(TVGObject* parent) : TMetaNameSpace(parent) {}

// Gives 0 when the schema has no database, which makes plain "at least" version tests fail.
int TMsNameSpace::Version() {
  TMetaDatabase* database = GetDatabase();
  return database ? database->GetServerVersion() / 1000000 : 0;
}

// Before a connection the version is not known, so functions are allowed; only a connected server
// older than 2000 turns them off.
bool TMsNameSpace::SupportsFunctions() {
  TMetaDatabase* database = GetDatabase();
  return !database || !database->GetConnected() || Version() >= 8;
}

// Sequences need version 11 on an ordinary server but version 12 on Azure, so Azure has to be
// tested first.
bool TMsNameSpace::SupportsSequences() {
  auto* database = dynamic_cast<TMsDataBase*>(GetDatabase());
  if (database && database->IsAzure()) return Version() >= 12;
  return Version() >= 11;
}

bool TMsNameSpace::SupportsUDFs() {
  return IsMsMasterDatabase(GetDatabase());
}

// Takes the packed server version as an argument and does not ask the database. Schemas can be
// created apart from users from 2005 on.
bool TMsNameSpace::CanCreate(int serverVersion) {
  return (serverVersion / 1000000) >= 9;
}

void TMsNameSpace::GetDefinition(QString& text) {
  text.clear();
  MsAppendStatement(text, QStringLiteral("CREATE SCHEMA %1").arg(MsQuoteName(GetName())));
}

// In a GRANT statement a schema is written as SCHEMA :: name, so the helper gets the purpose as
// well, to know when the separator belongs there.
void TMsNameSpace::GetTypeKeyword(int purpose, QString& text) {
  TMetaNameSpace::GetTypeKeyword(purpose, text);
  MsAppendGrantClassSeparator(text, purpose);
}

bool TMsNameSpace::IsFixedSchema() const {
  return kFixedSchemas.contains(GetName());
}

bool TMsNameSpace::CanChangeOwner() {
  return TMetaNameSpace::CanChangeOwner() && !IsFixedSchema();
}

// SQL Server has no statement that renames a schema, so the name can change only until the schema
// has been created.
bool TMsNameSpace::CanRename() {
  return IsNew();
}

// The fixed schemas exist in every database and are not to be scripted, and where schemas are not
// separate from users there is no schema to create.
bool TMsNameSpace::UsesOwnScriptGenerator() {
  if (IsFixedSchema()) return false;
  TMetaDatabase* database = GetDatabase();
  return database && database->HasSeparateSchemas();
}

// Besides what the base class reports, the schemas named after the fixed database roles count as
// system ones, as do sys and INFORMATION_SCHEMA from 2005 on. dbo and guest, though in
// kFixedSchemas, are not named here, so they are left to the base class.
bool TMsNameSpace::IsSystem() {
  if (TMetaNameSpace::IsSystem()) return true;
  if (MsFixedDatabaseRoles.contains(GetName())) return true;
  return Version() >= 9 &&
         (GetName().compare(QStringLiteral("sys"), Qt::CaseInsensitive) == 0 ||
          GetName().compare(QStringLiteral("INFORMATION_SCHEMA"), Qt::CaseInsensitive) == 0);
}
