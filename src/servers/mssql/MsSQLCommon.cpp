/*
 * Builds T-SQL text and holds the lookup tables for the SQL Server support. Statement helpers
 * append terminated statements to a script, with names and literals passed through the quoting
 * helpers, while the text routines scan a routine's source to find its header and body. Many
 * tables are parallel lists joined by index, and the version functions turn a major version number
 * into such an index or pick a table. Catalog type codes resolve to a class name and then to a
 * class, which works only after MsRegisterObjectClass has stored that class. The row helpers at
 * the end read catalog columns that may be absent from a result.
 */
#include "MsSQLCommon.h"

#include "DBACoreHost.h"
#include "MetaObject.h"
#include "uLocalizer.h"

#include <QDate>
#include <QHash>
#include <QLocale>

namespace {

// Turns UTF-8 literals into a list in the order written. That order carries meaning, because
// several tables below are matched with a partner table by index alone.
QStringList L(std::initializer_list<const char*> items) {
  QStringList list;
  for (const char* item : items) list << QString::fromUtf8(item);
  return list;
}

bool IsBoundary(QChar c) {
  return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == u'*' || c == u'+' || c == u',' ||
         c == u'-' || c == u'/';
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Statements

void MsAppendStatement(QString& script, const QString& statement, bool clear) {
  // Clearing has to come before the emptiness test below, so that a script that is reset gets no
  // separator in front of its first statement.
  if (clear) script.clear();
  // The blank line is written ahead of a statement, and only when something already precedes it,
  // so a script does not begin with one.
  if (!script.isEmpty()) script += QStringLiteral("\r\n\r\n");
  // The terminator is added here, so callers pass the bare statement without one.
  script += statement + sMsStatementTerminator;
}

// The caller says which item is the last, since that one gets no comma: appending "a" and then "b"
// with isLast set gives "a", a comma, a line break and "b".
void MsAppendListItem(QString& text, const QString& item, bool isLast) {
  text += item;
  if (!isLast) text += QStringLiteral(",\r\n");
}

// Purpose 1 turns a class keyword such as SCHEMA into "SCHEMA ::", the form T-SQL uses to name a
// securable of a class. For other values the keyword stays as it was passed.
void MsAppendGrantClassSeparator(QString& keyword, int purpose) {
  if (purpose == 1) keyword += QStringLiteral(" ::");
}

// ---------------------------------------------------------------------------------------------------
// Quoting

QString MsQuoteName(const QString& name) {
  // Only the closing bracket is doubled, because that is the character that ends a bracketed
  // identifier: a]b becomes [a]]b]. The name has to be raw; one that already has brackets is
  // wrapped a second time, so [a] turns into [[a]]].
  QString text = name;
  text.replace(u']', QStringLiteral("]]"));
  return u'[' + text + u']';
}

// Escapes text for use inside a single-quoted literal but adds no outer quotes; MsQuoteString and
// MsUnicodeLiteral put those on. For example, it's becomes it''s.
QString DoubleSingleQuotes(const QString& text) {
  QString value = text;
  value.replace(u'\'', QStringLiteral("''"));
  return value;
}

// Reverses DoubleSingleQuotes. The replacement moves left to right and does not look again at what
// it has written, so four quotes in a row become two and not one.
QString UndoubleSingleQuotes(const QString& text) {
  QString value = text;
  value.replace(QStringLiteral("''"), QStringLiteral("'"));
  return value;
}

// Expects unescaped text, as the doubling is done here; text that was escaped beforehand would end
// up with its quotes doubled twice.
QString MsQuoteString(const QString& text) {
  return u'\'' + DoubleSingleQuotes(text) + u'\'';
}

// The N prefix makes the server read the literal as Unicode. Without it the characters are
// converted to the code page of a collation, and those outside that page are lost.
QString MsUnicodeLiteral(const QString& text) {
  return QStringLiteral("N'") + DoubleSingleQuotes(text) + u'\'';
}

// Empty text becomes the bare keyword NULL, without quotes, so this cannot be used where an empty
// string literal is wanted. A null QString counts as empty too.
QString QuoteOrNull(const QString& text) {
  return text.isEmpty() ? QStringLiteral("NULL") : MsQuoteString(text);
}

// Expects raw parts without brackets. A name with no dot is quoted as a single identifier.
QString BracketQualifiedName(const QString& name) {
  // Splits at the first dot only, so later dots stay within the second part: dbo.a.b becomes
  // [dbo].[a.b], two parts and not three.
  const qsizetype dot = name.indexOf(u'.');
  if (dot < 0) return MsQuoteName(name);
  return MsQuoteName(name.left(dot)) + u'.' + MsQuoteName(name.mid(dot + 1));
}

// Drops the first and last characters without checking what they are, so the caller must know that
// the text is enclosed: (1) gives 1, and abc would give b. Text shorter than two characters gives
// an empty string.
QString StripEnclosingChars(const QString& text) {
  return text.size() < 2 ? QString() : text.mid(1, text.size() - 2);
}

// Requires the whole mask and not just one bit of it: for mask 3, value 7 passes, while value 5
// fails because 5 & 3 is 1. A mask of 0 passes for any value.
bool HasAllFlags(int value, int mask) {
  return (value & mask) == mask;
}

// Switches the script to the master database. As in MsAppendStatement, clear throws away what the
// script held before.
void GetUseMasterStatement(QString& script, bool clear) {
  MsAppendStatement(script, QStringLiteral("USE master"), clear);
}

// The database name is passed raw, because it is bracketed here.
void GetUseDatabaseStatement(QString& script, const QString& database, bool clear) {
  MsAppendStatement(script, QStringLiteral("USE ") + MsQuoteName(database), clear);
}

// Surrounds a script with a switch to master and a switch back to the given database, so that
// statements run afterwards on the same connection land in that database. An empty script gives
// empty text instead of two pointless switches.
QString WrapInMaster(const QString& script, const QString& database) {
  if (script.isEmpty()) return QString();
  QString text;
  GetUseMasterStatement(text);
  // The script is inserted as it stands and not through MsAppendStatement, so it must already
  // carry its own terminators; here it gets just the blank line that separates it from USE master.
  text += QStringLiteral("\r\n\r\n") + script;
  // Relies on the defaulted clear argument being false. Otherwise the text gathered so far would
  // be dropped and only the switch back would remain.
  GetUseDatabaseStatement(text, database);
  return text;
}

// ---------------------------------------------------------------------------------------------------
// Text routines

int MsFindKeyword(const QString& text, const QString& word, bool wholeWord, int start) {
  // Positions are 1-based both in and out, which leaves 0 free to mean "not found"; an empty word
  // gives 0 as well. The comparison is case-sensitive, so text and word must share one case, which
  // FindRoutineBodyAs arranges by upper-casing. The start must lie outside literals and comments,
  // since the scan knows nothing of what comes before it.
  if (word.isEmpty()) return 0;
  const qsizetype length = text.size();
  // Converts the 1-based start to a 0-based index. A start of 0 or less is taken as 1, so index -1
  // cannot occur.
  qsizetype i = qMax(start, 1) - 1;
  while (i < length) {
    const QChar c = text.at(i);
    // Skips literals and quoted identifiers whole, so a keyword inside them is not reported. A
    // doubled quote needs no case of its own: in 'it''s' the first stretch ends after it, and the
    // next quote at once opens a second stretch.
    if (c == u'\'' || c == u'"' || c == u'[') {
      const QChar close = c == u'[' ? QChar(u']') : c;
      const qsizetype end = text.indexOf(close, i + 1);
      // Without a closing character the rest of the text belongs to the literal, so no keyword can
      // follow.
      if (end < 0) return 0;
      i = end + 1;
      continue;
    }
    if (c == u'/' && i + 1 < length && text.at(i + 1) == u'*') {
      const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
      if (end < 0) return 0;
      i = end + 2;
      continue;
    }
    if (c == u'-' && i + 1 < length && text.at(i + 1) == u'-') {
      // A line comment runs up to the next CR LF pair. If none follows, the remaining text counts
      // as comment and the search ends with 0.
      const qsizetype end = text.indexOf(QStringLiteral("\r\n"), i + 2);
      if (end < 0) return 0;
      i = end + 2;
      continue;
    }
    // Reached only for characters outside literals and comments. The view compares in place,
    // without copying the rest of the text at each position.
    if (QStringView(text).mid(i).startsWith(word)) {
      const qsizetype after = i + word.size();
      // Both ends of the text count as boundaries. In "CREATE PROC p AS" the match is at index 14
      // with a space before it and the end of the text after it, so 15 is returned. In "BASE" the
      // AS is rejected because of the B before it, though with wholeWord false it would give 2.
      if (!wholeWord ||
          ((i == 0 || IsBoundary(text.at(i - 1))) && (after >= length || IsBoundary(text.at(after)))))
        return int(i + 1);
    }
    ++i;
  }
  return 0;
}

QString MsFormatSize(qint64 bytes) {
  // Picks the unit from the exact integer and divides as floating point, so fractions survive:
  // 1536 bytes show as 1.5 KB. There is no unit below KB, so 512 bytes show as 0.5 KB, and exactly
  // 1048576 bytes are the first to show as MB. The decimal sign follows the default locale.
  const double value = double(bytes);
  double shown;
  QString unit;
  if (bytes >= (qint64(1) << 30)) {
    shown = value / double(qint64(1) << 30);
    unit = LocalizeText(QStringLiteral("langGB"), QStringLiteral("GB"));
  } else if (bytes < (qint64(1) << 20)) {
    shown = value / 1024.0;
    unit = LocalizeText(QStringLiteral("langKB"), QStringLiteral("KB"));
  } else {
    shown = value / double(qint64(1) << 20);
    unit = LocalizeText(QStringLiteral("langMB"), QStringLiteral("MB"));
  }
  return QLocale().toString(shown, 'f', 1) + u' ' + unit;
}

// Removes whole blank lines from the front but keeps the indentation of the first line with text:
// a blank line followed by "  SELECT" gives "  SELECT". A carriage return is what ends a line
// here, so text without one comes back unchanged.
QString MsTrimLeadingBlankLines(const QString& text) {
  QString value = text;
  for (;;) {
    const qsizetype cr = value.indexOf(u'\r');
    // Stops at the first line that holds more than white space, or when no carriage return is
    // left. Each other pass removes at least that carriage return, so the loop ends.
    if (cr < 0 || !value.left(cr).trimmed().isEmpty()) break;
    // Takes the line feed along when it follows directly, so that CR LF and a lone CR each count
    // as one line end.
    const qsizetype next = cr + 1 < value.size() && value.at(cr + 1) == u'\n' ? cr + 2 : cr + 1;
    value.remove(0, next);
  }
  return value;
}

// Walks back to the start of the trailing white space, then cuts at the first carriage return
// within that run. Spaces on the last line with text are kept: "GO  " followed by two line breaks
// gives "GO  ".
QString MsTrimTrailingLineBreaks(const QString& text) {
  qsizetype runStart = text.size();
  while (runStart > 0) {
    const QChar c = text.at(runStart - 1);
    if (c != u'\t' && c != u'\n' && c != u'\r' && c != u' ') break;
    --runStart;
  }
  // Searching from runStart keeps line breaks between lines of text out of reach. When the
  // trailing run has no carriage return, the text is returned whole, trailing spaces included.
  const qsizetype cr = text.indexOf(u'\r', runStart);
  return cr < 0 ? text : text.left(cr);
}

// Trims blank lines at both ends and leaves inner blank lines, indentation and spaces at the end
// of the last text line alone.
QString MsTrimBlankLines(const QString& text) {
  return MsTrimLeadingBlankLines(MsTrimTrailingLineBreaks(text));
}

// Boundary values split a range into one more part than there are values: 10 and 20 give "Less
// than [10]", "From [10] to [20]" and "Greater than [20]", while a single value gives just the two
// outer captions. Values are used in the order passed, without sorting.
QStringList MsGetPartitionRangeCaptions(const QStringList& values) {
  QStringList captions;
  if (values.isEmpty()) return captions;
  captions << QStringLiteral("Less than [%1]").arg(values.first());
  // Both values go into one arg call, which fills the placeholders in a single pass. With two
  // chained calls, a %2 inside the first value would be replaced as well.
  for (qsizetype i = 1; i < values.size(); ++i)
    captions << QStringLiteral("From [%1] to [%2]").arg(values.at(i - 1), values.at(i));
  captions << QStringLiteral("Greater than [%1]").arg(values.last());
  return captions;
}

int FindRoutineBodyAs(const QString& definition) {
  // Returns the 1-based position of the AS that opens the body, or 0 if there is none. The search
  // is case-sensitive, hence the upper-cased copy.
  const QString text = definition.toUpper();
  const int as = MsFindKeyword(text, QStringLiteral("AS"));
  // The long spelling is tried first and the short one only if it is missing. Whole-word matching
  // keeps EXEC from matching the beginning of EXECUTE.
  int exec = MsFindKeyword(text, QStringLiteral("EXECUTE"));
  if (exec == 0) exec = MsFindKeyword(text, QStringLiteral("EXEC"));
  // The AS of EXECUTE AS comes before the body's.
  const int execAs = exec > 0 && exec < as ? MsFindKeyword(text, QStringLiteral("AS"), true, exec) : 1;
  // An execAs of 1 stands for "no EXECUTE before the first AS", and then that first AS already
  // opens the body. A real match is at least 2, since EXEC stands in front of it. An EXEC within
  // the body comes after the first AS and so lands here too.
  if (execAs < 2) return as;
  // Continues just past the AS of the clause. In "CREATE PROC p WITH EXECUTE AS OWNER AS SELECT 1"
  // EXECUTE is at 20 and the first AS at 28, so the search resumes at 29 and returns 37.
  return MsFindKeyword(text, QStringLiteral("AS"), true, execAs + 1);
}

QString GetRoutineHeader(const QString& definition, bool procedureOrTrigger) {
  const int p = FindRoutineBodyAs(definition);
  // With no AS found there is nothing to cut at, so the whole definition serves as the header.
  if (p < 1) return definition;
  // Position p is 1-based, so p - 1 characters are what stands before AS. The result ends with an
  // opened comment, which the code that uses the header has to close.
  if (procedureOrTrigger) return definition.left(p - 1) + QStringLiteral("/*");
  // Here AS itself stays in the header together with up to six characters after it: for p = 15 the
  // first 22 characters are kept. A shorter definition is returned whole.
  return definition.left(p + 7);
}

// ---------------------------------------------------------------------------------------------------
// Server generations

int MsServerGeneration(int majorVersion) {
  // Maps a major version to an index into MsServerVersionNames. Versions 8 to 12 give 1 to 5; 7
  // and older share 0, and 13 and newer share 6, so the result stays within the seven entries
  // whatever is passed.
  if (majorVersion <= 7) return 0;
  if (majorVersion >= 13) return 6;
  return majorVersion - 7;
}

// The order follows MsServerGeneration: 2005, for instance, has major version 9 and thus index 2.
// A new entry needs the array size and the upper limit in that function changed along with it.
const std::array<QString, 7> MsServerVersionNames = {
    QString::fromUtf8("Microsoft\u00ae SQL Server\u2122 version 7.0"),
    QString::fromUtf8("Microsoft\u00ae SQL Server\u2122 2000"),
    QString::fromUtf8("Microsoft\u00ae SQL Server\u2122 2005"),
    QString::fromUtf8("Microsoft\u00ae SQL Server\u2122 2008"),
    QString::fromUtf8("Microsoft\u00ae SQL Server\u2122 2012"),
    QString::fromUtf8("Microsoft\u00ae SQL Server\u2122 2014"),
    QString::fromUtf8("Microsoft\u00ae SQL Server\u2122 2016")};

// ---------------------------------------------------------------------------------------------------
// Database options

const TMsOptionNames MsDatabaseOptions2008 = {QStringLiteral("CURSOR_CLOSE_ON_COMMIT"),
                                              QStringLiteral("AUTO_CLOSE"),
                                              QStringLiteral("AUTO_CREATE_STATISTICS"),
                                              QStringLiteral("AUTO_SHRINK"),
                                              QStringLiteral("AUTO_UPDATE_STATISTICS"),
                                              QStringLiteral("ANSI_NULL_DEFAULT"),
                                              QStringLiteral("ANSI_NULLS"),
                                              QStringLiteral("ANSI_PADDING"),
                                              QStringLiteral("ANSI_WARNINGS"),
                                              QStringLiteral("ARITHABORT"),
                                              QStringLiteral("CONCAT_NULL_YIELDS_NULL"),
                                              QStringLiteral("NUMERIC_ROUNDABORT"),
                                              QStringLiteral("QUOTED_IDENTIFIER"),
                                              QStringLiteral("RECURSIVE_TRIGGERS"),
                                              QStringLiteral("TORN_PAGE_DETECTION"),
                                              QStringLiteral("DB_CHAINING"),
                                              QStringLiteral("TRUSTWORTHY"),
                                              QStringLiteral("AUTO_UPDATE_STATISTICS_ASYNC"),
                                              QStringLiteral("SUPPLEMENTAL_LOGGING"),
                                              QStringLiteral("DATE_CORRELATION_OPTIMIZATION"),
                                              QString(),
                                              QStringLiteral("ENCRYPTION")};

namespace {
// Blanks the names from index from to index to, both included, and keeps the other slots in place,
// because an option is identified by its index across the version tables. The table is taken by
// value, so the one passed in is not altered.
TMsOptionNames Without(TMsOptionNames names, int from, int to) {
  for (int i = from; i <= to; ++i) names[size_t(i)].clear();
  return names;
}
}  // namespace

// Slot 21, ENCRYPTION, is the one name that 2005 lacks compared with 2008. Both derived tables
// must stay below MsDatabaseOptions2008, because objects in one source file are initialised in the
// order they are defined.
const TMsOptionNames MsDatabaseOptions2005 = Without(MsDatabaseOptions2008, 21, 21);
// Clears slots 15 to 21, from DB_CHAINING up to ENCRYPTION, so the last name left is
// TORN_PAGE_DETECTION in slot 14.
const TMsOptionNames MsDatabaseOptions2000 = Without(MsDatabaseOptions2008, 15, 21);
// Written out in full because the names differ in form: these are the option names of sp_dboption
// and not ALTER DATABASE keywords. The slots still match the other tables, so blanks stand at 7,
// 9, 11 and 15 to 21.
const TMsOptionNames MsDatabaseOptions70 = {QStringLiteral("cursor close on commit"),
                                            QStringLiteral("autoclose"),
                                            QStringLiteral("auto create statistics"),
                                            QStringLiteral("autoshrink"),
                                            QStringLiteral("auto update statistics"),
                                            QStringLiteral("ANSI null default"),
                                            QStringLiteral("ANSI nulls"),
                                            QString(),
                                            QStringLiteral("ANSI warnings"),
                                            QString(),
                                            QStringLiteral("concat null yields null"),
                                            QString(),
                                            QStringLiteral("quoted identifier"),
                                            QStringLiteral("recursive triggers"),
                                            QStringLiteral("torn page detection"),
                                            QString(),
                                            QString(),
                                            QString(),
                                            QString(),
                                            QString(),
                                            QString(),
                                            QString()};

// Returns a reference to one of the shared tables, so nothing is copied. Versions below 8 get the
// 7.0 names, and version 10 and later share the 2008 table.
const TMsOptionNames& MsDatabaseOptionNames(int majorVersion) {
  if (majorVersion < 8) return MsDatabaseOptions70;
  if (majorVersion == 8) return MsDatabaseOptions2000;
  if (majorVersion == 9) return MsDatabaseOptions2005;
  return MsDatabaseOptions2008;
}

// From here on, a list ending in SQL and its partner ending in Captions are joined by index, so
// entries have to be added, removed or moved in both: RESTRICTED_USER and "Restricted User" both
// stand at 1.
const QStringList MsUserAccessSQL = L({"SINGLE_USER", "RESTRICTED_USER", "MULTI_USER"});
const QStringList MsUserAccess70 = L({"single user", "dbo use only", ""});
const QStringList MsUserAccessCaptions = L({"Single User", "Restricted User", "Multi User"});
const QStringList MsRecoverySQL = L({"BULK_LOGGED", "FULL", "SIMPLE"});
const QStringList MsRecoveryCaptions = L({"Bulk-Logged", "Full", "Simple"});
const QStringList MsCursorDefaultSQL = L({"LOCAL", "GLOBAL"});
const QStringList MsCursorDefaultCaptions = L({"Local", "Global"});
const QStringList MsPageVerifySQL = L({"CHECKSUM", "TORN_PAGE_DETECTION", "NONE"});
const QStringList MsPageVerifyCaptions = L({"Checksum", "Torn Page Detection", "None"});
// The first entry is blank in this list and in its captions, which puts ENABLE_BROKER at index 1
// in both.
const QStringList MsBrokerOptionSQL =
    L({"", "ENABLE_BROKER", "DISABLE_BROKER", "NEW_BROKER", "ERROR_BROKER_CONVERSATIONS"});
const QStringList MsBrokerOptionCaptions =
    L({"", "Enable Broker", "Disable Broker", "New Broker", "Error Broker Conversations"});
const QStringList MsParameterizationSQL = L({"SIMPLE", "FORCED"});
const QStringList MsParameterizationCaptions = L({"Simple", "Forced"});
// Only the first entry has a placeholder, for the number of seconds; the other two are complete as
// they stand.
const QStringList MsTerminationSQL = L({"ROLLBACK AFTER %1 SECONDS", "ROLLBACK IMMEDIATE", "NO_WAIT"});

// Must stay in ascending order without gaps, because MsServerCompatibilityLevelIndex computes
// positions in it from the major version instead of searching.
const QStringList MsCompatibilityLevels =
    L({"60", "65", "70", "80", "90", "100", "110", "120", "130", "140", "150", "160"});

// Gives -1 for a level that is not in the list, so callers have to check before indexing; level 90
// gives 4.
int MsCompatibilityLevelIndex(int level) {
  return int(MsCompatibilityLevels.indexOf(QString::number(level)));
}

// Finds the position of a server's own, highest level. Version 8 gives 3, which is "80", and
// version 10 gives 5, which is "100". Versions below 8 give 2, which is "70".
int MsServerCompatibilityLevelIndex(int majorVersion) {
  if (majorVersion < 8) return 2;
  if (majorVersion <= 10) return majorVersion - 5;
  // The same subtraction with a cap: version 16 gives 11, the last entry, and version 17 would
  // give 12 and is held at 11 until the list grows.
  return qMin(int(MsCompatibilityLevels.size()) - 1, majorVersion - 5);
}

// Returns the levels from the start of the list up to the server's own. The index is turned into a
// count by adding 1: version 9 has index 4 and gets the five entries from 60 to 90.
QStringList MsCompatibilityLevelsOf(int majorVersion) {
  return MsCompatibilityLevels.mid(0, MsServerCompatibilityLevelIndex(majorVersion) + 1);
}

// Kept at the same length as the 2005 list, with blanks for the two kinds found only there, so
// that one index fits both.
const QStringList MsLoginAuthenticationCaptions2000 =
    L({"Windows Authentication", "SQL Server Authentication", "", ""});
const QStringList MsLoginAuthenticationCaptions2005 =
    L({"Windows Authentication", "SQL Server Authentication", "Certificate", "Asymmetric Key"});
const QStringList MsDatabaseUserKinds = L({"For Login", "For Certificate", "For Asymmetric Key"});
const QStringList MsFixedServerRoles = L({"sysadmin", "securityadmin", "serveradmin", "setupadmin",
                                          "processadmin", "diskadmin", "dbcreator", "bulkadmin"});
// Joined by index with MsFixedServerRoles, so sysadmin has 16 and bulkadmin 4096. The values skip
// 2048 between the last two, so they cannot be computed by shifting from the index.
const QStringList MsFixedServerRoleStatusBits = L({"16", "32", "64", "128", "256", "512", "1024", "4096"});
const QStringList MsFixedDatabaseRoles =
    L({"db_owner", "db_accessadmin", "db_securityadmin", "db_ddladmin", "db_backupoperator", "db_datareader",
       "db_datawriter", "db_denydatareader", "db_denydatawriter"});
const QStringList MsServiceContractSentBy = L({"", "INITIATOR", "TARGET", "ANY"});
// Each of the eleven names has its caption at the same index in MsJobStepSubsystemCaptions; TSQL
// is the last in both.
const QStringList MsJobStepSubsystems =
    L({"ACTIVESCRIPTING", "CMDEXEC", "DISTRIBUTION", "SNAPSHOT", "LOGREADER", "MERGE", "QUEUEREADER",
       "ANALYSISQUERY", "ANALYSISCOMMAND", "DTS", "TSQL"});
const QStringList MsJobStepSubsystemCaptions =
    L({"ActiveX Script", "Operating System Command (CmdExec)", "Replication Distributor",
       "Replication Snapshot", "Replication Log Reader", "Replication Merge", "Replication Queue Reader",
       "Analysis Services query (MDX, DMX)", "Analysis Services command (XMLA)",
       "Integration Services package execution", "Transact-SQL Script (TSQL)"});
const QStringList MsJobStepActions = L(
    {"Quit the job reporting success", "Quit the job reporting failure", "Goto the next step", "Goto step"});
const QStringList MsJobStepScriptLanguages = L({"VBScript", "JavaScript", ""});
const QStringList MsJobStepScriptLanguageCaptions = L({"Visual Basic Script", "JScript", "Other"});
const QStringList MsJobStepOutputFileModes = L({"Overwrite", "Append"});
const QStringList MsAlertTypes = L({"SQL Server event alert", "SQL Server performance condition alert"});
// The index is the severity level itself, from 0 to 25, so the repeated "Reserved" entries at 2 to
// 6 have to stay. Removing one would move the later texts to the wrong level; "Insufficient
// Permission", for example, has to remain at 14.
const QStringList MsMessageSeverities = L({"Information",
                                           "Miscellaneous System Information",
                                           "Reserved",
                                           "Reserved",
                                           "Reserved",
                                           "Reserved",
                                           "Reserved",
                                           "Notification: Status information",
                                           "Notification: User Intervention Required",
                                           "User Defined",
                                           "Information",
                                           "Specified Database Object Not Found",
                                           "Unused",
                                           "User Transaction Syntax Error",
                                           "Insufficient Permission",
                                           "Syntax Error in SQL Statements",
                                           "Miscellaneous User Error",
                                           "Insufficient Resources",
                                           "Nonfatal Internal Error",
                                           "Fatal Error in Resource",
                                           "Fatal Error in Current Process",
                                           "Fatal Error in Database Processes",
                                           "Fatal Error: Table Integrity Suspect",
                                           "Fatal Error: Database Integrity Suspect",
                                           "Fatal Error: Hardware Error",
                                           "Fatal Error"});
const QStringList MsJobTargets = L({"LOCAL", "MULTI-SERVER", "NONE"});
const QStringList MsJobTargetCaptions = L({"Local", "Multi-Server", ""});
const QStringList MsBackupTypes =
    L({"Complete Database", "Transaction Log", "File", "Differential Database", "Differential File"});
const QStringList MsAssemblyPermissionSets = L({"SAFE", "EXTERNAL_ACCESS", "UNSAFE"});
const QStringList MsAssemblyPermissionSetCaptions = L({"Safe", "External Access", "Unsafe"});
const QStringList MsXmlSchemaBindings = L({"CONTENT", "DOCUMENT"});
const QStringList MsSecondaryXmlIndexTypes = L({"PATH", "VALUE", "PROPERTY"});
const QStringList MsSymmetricKeyAlgorithms =
    L({"RC2", "RC4", "DES", "TRIPLE_DES", "DESX", "AES_128", "AES_192", "AES_256"});
const QStringList MsSymmetricKeyAlgorithmCaptions =
    L({"RC2", "RC4", "DES", "Triple DES", "DESX", "AES 128", "AES 192", "AES 256"});
const QStringList MsAsymmetricKeyAlgorithms = L({"RSA_512", "RSA_1024", "RSA_2048"});
const QStringList MsAsymmetricKeyAlgorithmCaptions = L({"RSA 512", "RSA 1024", "RSA 2048"});
// Joined by index with the captions below, where ESKS at 2 goes with "Symmetric Key". The codes
// are not in alphabetical order, so sorting one list alone would break the pairs.
const QStringList MsKeyEncryptionCodes = L({"EPUC", "ESKP", "ESKS", "EPUA", "ESKM", ""});
const QStringList MsKeyEncryptionCaptions =
    L({"Certificate", "Password", "Symmetric Key", "Asymmetric Key", "Master Key", "Service Master Key"});
const QStringList MsKeySources = L({"Generate New", "File", "Executable File", "Assembly"});
const QStringList MsPrivateKeyProtections =
    L({"No Private Key", "Database Master Key", "Password", "Service Master Key"});
// TMsBackupDeviceInfo::GetSQLText uses a device type as an index into this list and upper-cases
// the entry to get the T-SQL keyword.
const QStringList MsBackupDeviceTypes = L({"logical", "disk", "tape", "pipe"});

// Single events come first and the event groups follow at the end. The group names are the ones
// that start with DDL_, a prefix that MsDDLEventCaption treats specially.
const QStringList MsDDLEvents = {QStringLiteral("CREATE_APPLICATION_ROLE"),
                                 QStringLiteral("ALTER_APPLICATION_ROLE"),
                                 QStringLiteral("DROP_APPLICATION_ROLE"),
                                 QStringLiteral("CREATE_ASSEMBLY"),
                                 QStringLiteral("ALTER_ASSEMBLY"),
                                 QStringLiteral("DROP_ASSEMBLY"),
                                 QStringLiteral("ALTER_AUTHORIZATION_DATABASE"),
                                 QStringLiteral("CREATE_CERTIFICATE"),
                                 QStringLiteral("ALTER_CERTIFICATE"),
                                 QStringLiteral("DROP_CERTIFICATE"),
                                 QStringLiteral("CREATE_CONTRACT"),
                                 QStringLiteral("DROP_CONTRACT"),
                                 QStringLiteral("CREATE_DATABASE"),
                                 QStringLiteral("ALTER_DATABASE"),
                                 QStringLiteral("DROP_DATABASE"),
                                 QStringLiteral("GRANT_DATABASE"),
                                 QStringLiteral("DENY_DATABASE"),
                                 QStringLiteral("REVOKE_DATABASE"),
                                 QStringLiteral("CREATE_EVENT_NOTIFICATION"),
                                 QStringLiteral("DROP_EVENT_NOTIFICATION"),
                                 QStringLiteral("CREATE_FUNCTION"),
                                 QStringLiteral("ALTER_FUNCTION"),
                                 QStringLiteral("DROP_FUNCTION"),
                                 QStringLiteral("CREATE_INDEX"),
                                 QStringLiteral("ALTER_INDEX"),
                                 QStringLiteral("DROP_INDEX"),
                                 QStringLiteral("CREATE_XML_INDEX"),
                                 QStringLiteral("CREATE_MESSAGE_TYPE"),
                                 QStringLiteral("ALTER_MESSAGE_TYPE"),
                                 QStringLiteral("DROP_MESSAGE_TYPE"),
                                 QStringLiteral("CREATE_PARTITION_FUNCTION"),
                                 QStringLiteral("ALTER_PARTITION_FUNCTION"),
                                 QStringLiteral("DROP_PARTITION_FUNCTION"),
                                 QStringLiteral("CREATE_PARTITION_SCHEME"),
                                 QStringLiteral("ALTER_PARTITION_SCHEME"),
                                 QStringLiteral("DROP_PARTITION_SCHEME"),
                                 QStringLiteral("CREATE_PROCEDURE"),
                                 QStringLiteral("ALTER_PROCEDURE"),
                                 QStringLiteral("DROP_PROCEDURE"),
                                 QStringLiteral("CREATE_QUEUE"),
                                 QStringLiteral("ALTER_QUEUE"),
                                 QStringLiteral("DROP_QUEUE"),
                                 QStringLiteral("CREATE_REMOTE_SERVICE_BINDING"),
                                 QStringLiteral("ALTER_REMOTE_SERVICE_BINDING"),
                                 QStringLiteral("DROP_REMOTE_SERVICE_BINDING"),
                                 QStringLiteral("CREATE_ROLE"),
                                 QStringLiteral("ALTER_ROLE"),
                                 QStringLiteral("DROP_ROLE"),
                                 QStringLiteral("CREATE_ROUTE"),
                                 QStringLiteral("ALTER_ROUTE"),
                                 QStringLiteral("DROP_ROUTE"),
                                 QStringLiteral("CREATE_SCHEMA"),
                                 QStringLiteral("ALTER_SCHEMA"),
                                 QStringLiteral("DROP_SCHEMA"),
                                 QStringLiteral("CREATE_SERVICE"),
                                 QStringLiteral("ALTER_SERVICE"),
                                 QStringLiteral("DROP_SERVICE"),
                                 QStringLiteral("CREATE_STATISTICS"),
                                 QStringLiteral("DROP_STATISTICS"),
                                 QStringLiteral("UPDATE_STATISTICS"),
                                 QStringLiteral("CREATE_SYNONYM"),
                                 QStringLiteral("DROP_SYNONYM"),
                                 QStringLiteral("CREATE_TABLE"),
                                 QStringLiteral("ALTER_TABLE"),
                                 QStringLiteral("DROP_TABLE"),
                                 QStringLiteral("CREATE_TRIGGER"),
                                 QStringLiteral("ALTER_TRIGGER"),
                                 QStringLiteral("DROP_TRIGGER"),
                                 QStringLiteral("CREATE_TYPE"),
                                 QStringLiteral("DROP_TYPE"),
                                 QStringLiteral("CREATE_USER"),
                                 QStringLiteral("ALTER_USER"),
                                 QStringLiteral("DROP_USER"),
                                 QStringLiteral("CREATE_VIEW"),
                                 QStringLiteral("ALTER_VIEW"),
                                 QStringLiteral("DROP_VIEW"),
                                 QStringLiteral("CREATE_XML_SCHEMA_COLLECTION"),
                                 QStringLiteral("ALTER_XML_SCHEMA_COLLECTION"),
                                 QStringLiteral("DROP_XML_SCHEMA_COLLECTION"),
                                 QStringLiteral("ALTER_AUTHORIZATION_SERVER"),
                                 QStringLiteral("CREATE_ENDPOINT"),
                                 QStringLiteral("ALTER_ENDPOINT"),
                                 QStringLiteral("DROP_ENDPOINT"),
                                 QStringLiteral("CREATE_LOGIN"),
                                 QStringLiteral("ALTER_LOGIN"),
                                 QStringLiteral("DROP_LOGIN"),
                                 QStringLiteral("GRANT_SERVER"),
                                 QStringLiteral("DENY_SERVER"),
                                 QStringLiteral("REVOKE_SERVER"),
                                 QStringLiteral("INSERT"),
                                 QStringLiteral("UPDATE"),
                                 QStringLiteral("DELETE"),
                                 QStringLiteral("BROKER_QUEUE_DISABLED"),
                                 QStringLiteral("QUEUE_ACTIVATION"),
                                 QStringLiteral("ADD_ROLE_MEMBER"),
                                 QStringLiteral("DROP_ROLE_MEMBER"),
                                 QStringLiteral("ADD_SERVER_ROLE_MEMBER"),
                                 QStringLiteral("DROP_SERVER_ROLE_MEMBER"),
                                 QStringLiteral("AUDIT_LOGIN"),
                                 QStringLiteral("AUDIT_LOGOUT"),
                                 QStringLiteral("AUDIT_LOGIN_FAILED"),
                                 QStringLiteral("EVENTLOG"),
                                 QStringLiteral("ERRORLOG"),
                                 QStringLiteral("LOCK_DEADLOCK"),
                                 QStringLiteral("EXCEPTION"),
                                 QStringLiteral("SP_CACHEMISS"),
                                 QStringLiteral("SP_CACHEINSERT"),
                                 QStringLiteral("SP_CACHEREMOVE"),
                                 QStringLiteral("SP_RECOMPILE"),
                                 QStringLiteral("OBJECT_CREATED"),
                                 QStringLiteral("OBJECT_DELETED"),
                                 QStringLiteral("HASH_WARNING"),
                                 QStringLiteral("LOCK_DEADLOCK_CHAIN"),
                                 QStringLiteral("LOCK_ESCALATION"),
                                 QStringLiteral("OLEDB_ERRORS"),
                                 QStringLiteral("EXECUTION_WARNINGS"),
                                 QStringLiteral("SORT_WARNINGS"),
                                 QStringLiteral("MISSING_COLUMN_STATISTICS"),
                                 QStringLiteral("MISSING_JOIN_PREDICATE"),
                                 QStringLiteral("SERVER_MEMORY_CHANGE"),
                                 QStringLiteral("USERCONFIGURABLE_0"),
                                 QStringLiteral("USERCONFIGURABLE_1"),
                                 QStringLiteral("USERCONFIGURABLE_2"),
                                 QStringLiteral("USERCONFIGURABLE_3"),
                                 QStringLiteral("USERCONFIGURABLE_4"),
                                 QStringLiteral("USERCONFIGURABLE_5"),
                                 QStringLiteral("USERCONFIGURABLE_6"),
                                 QStringLiteral("USERCONFIGURABLE_7"),
                                 QStringLiteral("USERCONFIGURABLE_8"),
                                 QStringLiteral("USERCONFIGURABLE_9"),
                                 QStringLiteral("DATA_FILE_AUTO_GROW"),
                                 QStringLiteral("LOG_FILE_AUTO_GROW"),
                                 QStringLiteral("DATA_FILE_AUTO_SHRINK"),
                                 QStringLiteral("LOG_FILE_AUTO_SHRINK"),
                                 QStringLiteral("AUDIT_DATABASE_SCOPE_GDR_EVENT"),
                                 QStringLiteral("AUDIT_SCHEMA_OBJECT_GDR_EVENT"),
                                 QStringLiteral("AUDIT_ADDLOGIN_EVENT"),
                                 QStringLiteral("AUDIT_LOGIN_GDR_EVENT"),
                                 QStringLiteral("AUDIT_LOGIN_CHANGE_PROPERTY_EVENT"),
                                 QStringLiteral("AUDIT_LOGIN_CHANGE_PASSWORD_EVENT"),
                                 QStringLiteral("AUDIT_ADD_LOGIN_TO_SERVER_ROLE_EVENT"),
                                 QStringLiteral("AUDIT_ADD_DB_USER_EVENT"),
                                 QStringLiteral("AUDIT_ADD_MEMBER_TO_DB_ROLE_EVENT"),
                                 QStringLiteral("AUDIT_ADD_ROLE_EVENT"),
                                 QStringLiteral("AUDIT_APP_ROLE_CHANGE_PASSWORD_EVENT"),
                                 QStringLiteral("AUDIT_SCHEMA_OBJECT_ACCESS_EVENT"),
                                 QStringLiteral("AUDIT_BACKUP_RESTORE_EVENT"),
                                 QStringLiteral("AUDIT_DBCC_EVENT"),
                                 QStringLiteral("AUDIT_CHANGE_AUDIT_EVENT"),
                                 QStringLiteral("OLEDB_CALL_EVENT"),
                                 QStringLiteral("OLEDB_QUERYINTERFACE_EVENT"),
                                 QStringLiteral("OLEDB_DATAREAD_EVENT"),
                                 QStringLiteral("SHOWPLAN_XML"),
                                 QStringLiteral("DEPRECATION_ANNOUNCEMENT"),
                                 QStringLiteral("DEPRECATION_FINAL_SUPPORT"),
                                 QStringLiteral("EXCHANGE_SPILL_EVENT"),
                                 QStringLiteral("AUDIT_DATABASE_MANAGEMENT_EVENT"),
                                 QStringLiteral("AUDIT_DATABASE_OBJECT_MANAGEMENT_EVENT"),
                                 QStringLiteral("AUDIT_DATABASE_PRINCIPAL_MANAGEMENT_EVENT"),
                                 QStringLiteral("AUDIT_SCHEMA_OBJECT_MANAGEMENT_EVENT"),
                                 QStringLiteral("AUDIT_SERVER_PRINCIPAL_IMPERSONATION_EVENT"),
                                 QStringLiteral("AUDIT_DATABASE_PRINCIPAL_IMPERSONATION_EVENT"),
                                 QStringLiteral("AUDIT_SERVER_OBJECT_TAKE_OWNERSHIP_EVENT"),
                                 QStringLiteral("AUDIT_DATABASE_OBJECT_TAKE_OWNERSHIP_EVENT"),
                                 QStringLiteral("BLOCKED_PROCESS_REPORT"),
                                 QStringLiteral("SHOWPLAN_XML_STATISTICS_PROFILE"),
                                 QStringLiteral("DEADLOCK_GRAPH"),
                                 QStringLiteral("TRACE_FILE_CLOSE"),
                                 QStringLiteral("AUDIT_CHANGE_DATABASE_OWNER"),
                                 QStringLiteral("AUDIT_SCHEMA_OBJECT_TAKE_OWNERSHIP_EVENT"),
                                 QStringLiteral("FT_CRAWL_STARTED"),
                                 QStringLiteral("FT_CRAWL_STOPPED"),
                                 QStringLiteral("FT_CRAWL_ABORTED"),
                                 QStringLiteral("USER_ERROR_MESSAGE"),
                                 QStringLiteral("OBJECT_ALTERED"),
                                 QStringLiteral("SQL_STMTRECOMPILE"),
                                 QStringLiteral("DATABASE_MIRRORING_STATE_CHANGE"),
                                 QStringLiteral("SHOWPLAN_XML_FOR_QUERY_COMPILE"),
                                 QStringLiteral("SHOWPLAN_ALL_FOR_QUERY_COMPILE"),
                                 QStringLiteral("AUDIT_SERVER_SCOPE_GDR_EVENT"),
                                 QStringLiteral("AUDIT_SERVER_OBJECT_GDR_EVENT"),
                                 QStringLiteral("AUDIT_DATABASE_OBJECT_GDR_EVENT"),
                                 QStringLiteral("AUDIT_SERVER_OPERATION_EVENT"),
                                 QStringLiteral("AUDIT_SERVER_ALTER_TRACE_EVENT"),
                                 QStringLiteral("AUDIT_SERVER_OBJECT_MANAGEMENT_EVENT"),
                                 QStringLiteral("AUDIT_SERVER_PRINCIPAL_MANAGEMENT_EVENT"),
                                 QStringLiteral("AUDIT_DATABASE_OPERATION_EVENT"),
                                 QStringLiteral("AUDIT_DATABASE_OBJECT_ACCESS_EVENT"),
                                 QStringLiteral("OLEDB_PROVIDER_INFORMATION"),
                                 QStringLiteral("MOUNT_TAPE"),
                                 QStringLiteral("ASSEMBLY_LOAD"),
                                 QStringLiteral("XQUERY_STATIC_TYPE"),
                                 QStringLiteral("QN__SUBSCRIPTION"),
                                 QStringLiteral("QN__PARAMETER_TABLE"),
                                 QStringLiteral("QN__TEMPLATE"),
                                 QStringLiteral("QN__DYNAMICS"),
                                 QStringLiteral("DDL_DATABASE_LEVEL_EVENTS"),
                                 QStringLiteral("DDL_TABLE_VIEW_EVENTS"),
                                 QStringLiteral("DDL_TABLE_EVENTS"),
                                 QStringLiteral("DDL_VIEW_EVENTS"),
                                 QStringLiteral("DDL_INDEX_EVENTS"),
                                 QStringLiteral("DDL_STATISTICS_EVENTS"),
                                 QStringLiteral("DDL_SYNONYM_EVENTS"),
                                 QStringLiteral("DDL_FUNCTION_EVENTS"),
                                 QStringLiteral("DDL_PROCEDURE_EVENTS"),
                                 QStringLiteral("DDL_TRIGGER_EVENTS"),
                                 QStringLiteral("DDL_EVENT_NOTIFICATION_EVENTS"),
                                 QStringLiteral("DDL_ASSEMBLY_EVENTS"),
                                 QStringLiteral("DDL_TYPE_EVENTS"),
                                 QStringLiteral("DDL_DATABASE_SECURITY_EVENTS"),
                                 QStringLiteral("DDL_CERTIFICATE_EVENTS"),
                                 QStringLiteral("DDL_USER_EVENTS"),
                                 QStringLiteral("DDL_ROLE_EVENTS"),
                                 QStringLiteral("DDL_APPLICATION_ROLE_EVENTS"),
                                 QStringLiteral("DDL_SCHEMA_EVENTS"),
                                 QStringLiteral("DDL_GDR_DATABASE_EVENTS"),
                                 QStringLiteral("DDL_AUTHORIZATION_DATABASE_EVENTS"),
                                 QStringLiteral("DDL_SSB_EVENTS"),
                                 QStringLiteral("DDL_MESSAGE_TYPE_EVENTS"),
                                 QStringLiteral("DDL_CONTRACT_EVENTS"),
                                 QStringLiteral("DDL_QUEUE_EVENTS"),
                                 QStringLiteral("DDL_SERVICE_EVENTS"),
                                 QStringLiteral("DDL_ROUTE_EVENTS"),
                                 QStringLiteral("DDL_REMOTE_SERVICE_BINDING_EVENTS"),
                                 QStringLiteral("DDL_XML_SCHEMA_COLLECTION_EVENTS"),
                                 QStringLiteral("DDL_PARTITION_EVENTS"),
                                 QStringLiteral("DDL_PARTITION_FUNCTION_EVENTS"),
                                 QStringLiteral("DDL_PARTITION_SCHEME_EVENTS"),
                                 QStringLiteral("DDL_SERVER_LEVEL_EVENTS"),
                                 QStringLiteral("DDL_ENDPOINT_EVENTS"),
                                 QStringLiteral("DDL_SERVER_SECURITY_EVENTS"),
                                 QStringLiteral("DDL_LOGIN_EVENTS"),
                                 QStringLiteral("DDL_GDR_SERVER_EVENTS"),
                                 QStringLiteral("DDL_AUTHORIZATION_SERVER_EVENTS")};

// Turns an event name into a readable caption: CREATE_XML_INDEX becomes "Create Xml Index", and
// DDL_GDR_SERVER_EVENTS becomes "DDL GDR Server Events".
QString MsDDLEventCaption(const QString& name) {
  // The abbreviations keep their capitals only in names with this prefix. The same part in
  // AUDIT_LOGIN_GDR_EVENT is written as "Gdr".
  const bool ddl = name.startsWith(QStringLiteral("DDL_"));
  QStringList words;
  for (const QString& part : name.split(u'_')) {
    // A double underscore yields an empty part, which would put two spaces into the caption;
    // QN__TEMPLATE thus gives "Qn Template".
    if (part.isEmpty()) continue;
    if (ddl && (part == u"DDL" || part == u"GDR" || part == u"SSB")) {
      words << part;
      continue;
    }
    words << part.left(1).toUpper() + part.mid(1).toLower();
  }
  return words.join(u' ');
}

// ---------------------------------------------------------------------------------------------------
// Small value classes

QString TMsBackupDeviceInfo::GetSQLText() const {
  // A logical name takes precedence and is written as an identifier; type and path matter only
  // when it is empty.
  if (!LogicalName.isEmpty()) return MsQuoteName(LogicalName);
  // An index outside the list gives an empty string here and not an out-of-range access.
  const QString type = MsBackupDeviceTypes.value(DeviceType).toUpper();
  // For device type 1 and path D:\a.bak this gives DISK = 'D:\a.bak'. Passing both values in one
  // arg call keeps a percent sign followed by a digit in the path from being taken for a
  // placeholder.
  return QStringLiteral("%1 = %2").arg(type, MsQuoteString(PhysicalName));
}

// Three special ids stand for T-SQL keywords; for other ids the user name is returned unquoted.
// MsExecAsPrincipalId does the reverse.
QString MsExecAsPrincipalName(int principalId, const QString& userName) {
  switch (principalId) {
    case cMsExecAsCaller:
      return QStringLiteral("CALLER");
    case cMsExecAsSelf:
      return QStringLiteral("SELF");
    case cMsExecAsOwner:
      return QStringLiteral("OWNER");
    default:
      return userName;
  }
}

QString MsExecAsClause(int principalId, const QString& userName) {
  // CALLER is how a T-SQL module runs without the clause, so nothing is written for it, and
  // callers must cope with an empty result.
  if (principalId == cMsExecAsCaller) return QString();
  // SELF and OWNER have to stay bare, because in quotes they would name a user. A user name, on
  // the other hand, must be a literal: bob gives EXEC AS 'bob'.
  const QString principal = principalId == cMsExecAsSelf || principalId == cMsExecAsOwner
                                ? MsExecAsPrincipalName(principalId, QString())
                                : MsQuoteString(userName);
  return QStringLiteral("EXEC AS ") + principal;
}

// Compares without regard to case, so "self" counts as the keyword. A name that is none of the
// three is taken as a user, whose id the caller must have looked up beforehand, since it is handed
// back as it is.
int MsExecAsPrincipalId(const QString& name, int userPrincipalId) {
  if (name.compare(QStringLiteral("CALLER"), Qt::CaseInsensitive) == 0) return cMsExecAsCaller;
  if (name.compare(QStringLiteral("SELF"), Qt::CaseInsensitive) == 0) return cMsExecAsSelf;
  if (name.compare(QStringLiteral("OWNER"), Qt::CaseInsensitive) == 0) return cMsExecAsOwner;
  return userPrincipalId;
}

const QStringList MsNotifyLevelCaptions =
    L({"Never", "When a job succeeds", "When the job fails", "Whenever the job completes"});

void MsEnumerateServers(int, QStringList& list) {
  list.clear();
}

// ---------------------------------------------------------------------------------------------------
// Object-type codes

QString MsObjectTypeCodeClassName(const QString& code) {
  // Several codes share a class, such as PK and UQ for TMsIndex or S, U and IT for TMsTable, so
  // the mapping cannot be reversed. The table is built on the first call and kept for later ones.
  static const QHash<QString, QString> classes = {{"AF", "TMsAggregate"},
                                                  {"C", "TMsCheck"},
                                                  {"D", "TMsDefault"},
                                                  {"F", "TMsForeignKey"},
                                                  {"PK", "TMsIndex"},
                                                  {"UQ", "TMsIndex"},
                                                  {"P", "TMsProcedure"},
                                                  {"RF", "TMsProcedure"},
                                                  {"PC", "TMsCLRProcedure"},
                                                  {"FN", "TMsFunction"},
                                                  {"IF", "TMsFunction"},
                                                  {"TF", "TMsFunction"},
                                                  {"FS", "TMsCLRFunction"},
                                                  {"FT", "TMsCLRFunction"},
                                                  {"R", "TMsRule"},
                                                  {"SN", "TMsSynonym"},
                                                  {"SQ", "TMsQueue"},
                                                  {"TA", "TMsCLRTrigger"},
                                                  {"TR", "TMsTrigger"},
                                                  {"S", "TMsTable"},
                                                  {"U", "TMsTable"},
                                                  {"IT", "TMsTable"},
                                                  {"V", "TMsView"},
                                                  {"X", "TMsExtProcedure"},
                                                  {"T", "TMsDomain"},
                                                  {"CL", "TMsField"},
                                                  {"PR", "TMsParameter"},
                                                  {"ASB", "TMsAssembly"},
                                                  {"R_DBPR", "TMsRole"},
                                                  {"A_DBPR", "TMsRole"},
                                                  {"SCH", "TMsNameSpace"},
                                                  {"USR", "TMsUser"},
                                                  {"XML_SCH", "TMsXmlSchemaCollection"},
                                                  {"SYMM_KEY", "TMsSymmetricKey"},
                                                  {"CERT", "TMsCertificate"},
                                                  {"SO", "TMsGenerator"},
                                                  {"SP", "TMsRLSPolicy"}};
  // SQL Server stores object types in a fixed two-character column, so a one-letter code arrives
  // padded as "U " and has to be trimmed first. An unknown code gives an empty string.
  return classes.value(code.trimmed().toUpper());
}

namespace {
// The registry lives inside a function so that it is created on first use. A registration made
// while another source file's static objects are being built therefore finds it ready, whatever
// the initialisation order. Nothing here locks it, so registering must not overlap with lookups on
// another thread.
QHash<QString, TVGObjectClass>& ObjectClasses() {
  static QHash<QString, TVGObjectClass> classes;
  return classes;
}
}  // namespace

// Stores the class under its own ClassName, which has to match the names in
// MsObjectTypeCodeClassName to be found by code. A null class is ignored, and registering the same
// name again replaces the earlier entry.
void MsRegisterObjectClass(TVGObjectClass cls) {
  if (cls) ObjectClasses().insert(cls.ClassName(), cls);
}

// Gives an empty class reference for a name that has not been registered, so the result needs a
// check before use.
TVGObjectClass MsObjectClass(const QString& className) {
  return ObjectClasses().value(className);
}

// Goes from code to class name to registered class: "V" leads to TMsView and then to whatever was
// registered under that name. The result is empty both for an unknown code and for a known one
// whose class is not registered.
TVGObjectClass ObjectTypeCodeToClass(const QString& code) {
  const QString name = MsObjectTypeCodeClassName(code);
  return name.isEmpty() ? TVGObjectClass() : MsObjectClass(name);
}

// Returns the code as text, ready to be put into a query. Logins and server roles share one code,
// as do users and database roles, so the code alone does not tell them apart.
QString GetSecurableClassCode(const TMetaObject* object) {
  static const QHash<QString, QString> codes = {{"TMsServer", "100"},      {"TMsLogin", "101"},
                                                {"TMsServerRole", "101"},  {"TMsDataBase", "0"},
                                                {"TMsNameSpace", "3"},     {"TMsUser", "4"},
                                                {"TMsRole", "4"},          {"TMsAssembly", "5"},
                                                {"TMsDomain", "6"},        {"TMsXmlSchemaCollection", "10"},
                                                {"TMsSymmetricKey", "24"}, {"TMsCertificate", "25"},
                                                {"TMsAsymmetricKey", "26"}};
  // Climbs from the object's own class through its ancestors and stops at the first one listed. A
  // class derived from TMsUser thus gets 4 without an entry of its own, and a more specific entry
  // wins over that of its base.
  if (object)
    for (const TClass* cls = object->ClassType(); cls; cls = cls->ClassParent())
      if (const auto code = codes.constFind(cls->ClassName()); code != codes.cend()) return *code;
  // Reached for a null object and for one with no listed class in its ancestry.
  return QStringLiteral("1");
}

// ---------------------------------------------------------------------------------------------------
// Catalog rows

QString MsRowString(TEngQuery* query, const QString& name) {
  // Lets callers read a column that a given query may not return: a null query or an absent column
  // gives an empty string instead of reaching GetString.
  return query && query->FieldExists(name) ? query->GetString(name) : QString();
}

// The tests run from left to right, and each guards the next: the column must exist before it is
// tested for NULL, and it must hold a value before it is read. A missing column, NULL and false
// therefore all come out as false.
bool MsRowBool(TEngQuery* query, const QString& name) {
  return query && query->FieldExists(name) && !query->FieldIsNullByName(name) && query->GetBoolean(name);
}

// The default stands in for a null query, an absent column and text that is not a whole number, so
// a caller that must tell these from real data needs a default that cannot occur in it.
int MsRowInt(TEngQuery* query, const QString& name, int defaultValue) {
  if (!query || !query->FieldExists(name)) return defaultValue;
  bool ok = false;
  // Parses the text form, with padding trimmed. An empty string, "1.5" or a number too large for
  // int clears ok and so leads to the default, while a real 0 is kept as 0.
  const int value = query->GetString(name).trimmed().toInt(&ok);
  return ok ? value : defaultValue;
}

// The pattern is fixed, so the result does not change with the user's locale, unlike that of
// MsFormatSize. A null or invalid date gives an empty string.
QString MsFormatDateUS(const QDate& date) {
  // Windows' short date of US English is month/day/year with four digits, without leading zeros.
  return date.isValid() && !date.isNull() ? date.toString(QStringLiteral("M/d/yyyy")) : QString();
}

// Works on its own copy, so the caller's string is untouched. It removes white space of any kind
// from the end, line breaks included, whereas MsTrimTrailingLineBreaks keeps the spaces on the
// last line with text.
QString MsTrimRight(QString text) {
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  return text;
}
