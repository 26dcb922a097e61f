#pragma once
// What the MS SQL Server module's script writers and classes share: the fixed tables of T-SQL words
// and their captions (database options by server generation, recovery models, job-step subsystems,
// encryption algorithms, DDL events ...), the text routines that end statements with GO and quote
// names and values, the keyword search that skips strings, bracketed names and comments, the
// EXECUTE AS clause, backup devices, and the object-type codes of the catalog.
//
// Quoting: every name written between brackets has "]" doubled, every value between single quotes
// has "'" doubled (MsQuoteName, MsQuoteString, MsUnicodeLiteral), so a name such as a]b'c stays one
// name in every statement built here.
//
// Threads: pure functions and constant tables. Secrets: none.

#include "VGObjects.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class TMetaObject;

// ---------------------------------------------------------------------------------------------------
// Statements

// Every statement of an MS SQL script ends with a line break and GO.
inline const QString sMsStatementTerminator = QStringLiteral("\r\nGO");

// Empties the script first when asked; then appends the statement and the terminator as a
// paragraph (a blank line before it when the script is not empty).
void MsAppendStatement(QString& script, const QString& statement, bool clear = false);
// Appends the item, then ",\r\n" unless it is the last.
void MsAppendListItem(QString& text, const QString& item, bool isLast);
// For purpose 1 (GRANT) " ::" after an object type keyword: GRANT ... ON <class> :: <name>.
void MsAppendGrantClassSeparator(QString& keyword, int purpose);

// ---------------------------------------------------------------------------------------------------
// Quoting

// "[" + name + "]" with every "]" doubled.
QString MsQuoteName(const QString& name);
// "'" + text + "'" with every "'" doubled.
QString MsQuoteString(const QString& text);
// "N'" + text + "'" with every "'" doubled.
QString MsUnicodeLiteral(const QString& text);
// Every "'" doubled; every "''" made one "'".
QString DoubleSingleQuotes(const QString& text);
QString UndoubleSingleQuotes(const QString& text);
// MsQuoteString of the text, or NULL for an empty text.
QString QuoteOrNull(const QString& text);
// "schema.name" as "[schema].[name]", split at the first dot, each part quoted by MsQuoteName; a
// name without a dot as one bracketed name.
QString BracketQualifiedName(const QString& name);
// The text without its first and last character.
QString StripEnclosingChars(const QString& text);
bool HasAllFlags(int value, int mask);
inline int GetLowThreeBits(quint8 value) {
  return value & 7;
}

// "USE master" (clearing the script first when asked), "USE [database]", and the script between the
// two; an empty script stays empty.
void GetUseMasterStatement(QString& script, bool clear = false);
void GetUseDatabaseStatement(QString& script, const QString& database, bool clear = false);
QString WrapInMaster(const QString& script, const QString& database);

// ---------------------------------------------------------------------------------------------------
// Text routines

// The 1-based position of the first occurrence of word at or after start (1-based) that is not inside
// a quoted text ('...', "...", [...]) or a comment (/* */, -- to the line's end); 0 when there is none
// or the word is empty. Case-sensitive. With whole words, the characters before and after must each
// be a tab, line feed, carriage return, blank, "*", "+", ",", "-" or "/" (or the text's end).
int MsFindKeyword(const QString& text, const QString& word, bool wholeWord = true, int start = 1);
// "1.5 KB", "1.0 MB", "1.0 GB" (one decimal, the user's decimal separator): KB below 2^20 bytes,
// GB from 2^30 bytes, MB in between.
QString MsFormatSize(qint64 bytes);
// Blank lines at the start; the line breaks (and blanks after the last one) at the end; both.
QString MsTrimLeadingBlankLines(const QString& text);
QString MsTrimTrailingLineBreaks(const QString& text);
QString MsTrimBlankLines(const QString& text);
// The text without trailing white space (the catalog pads char columns with blanks).
QString MsTrimRight(QString text);
// "Less than [v1]", "From [v1] to [v2]" ..., "Greater than [vn]": one caption more than there are
// boundary values; none without values.
QStringList MsGetPartitionRangeCaptions(const QStringList& boundaryValues);

// The position (1-based) of the AS that opens a routine's body in its definition, skipping the AS
// of an EXECUTE AS clause before it (and strings, bracketed names and comments).
int FindRoutineBodyAs(const QString& definition);
// The header of a routine's definition: for procedures and triggers the text up to the body's AS,
// which becomes "/*"; for other routines the text up to the AS and the six characters after it.
// The whole definition when it has no body AS.
QString GetRoutineHeader(const QString& definition, bool procedureOrTrigger);

// ---------------------------------------------------------------------------------------------------
// Server generations

// The server generation of a major version: 0 for 7.0 and older, 1 for 2000 (8), 2 for 2005 (9),
// 3 for 2008 (10), 4 for 2012 (11), 5 for 2014 (12), 6 for 2016 (13) and later.
int MsServerGeneration(int majorVersion);
extern const std::array<QString, 7> MsServerVersionNames;

// ---------------------------------------------------------------------------------------------------
// Database options (one bit per entry; an empty entry is no option of that generation)

inline constexpr int cMsDatabaseOptionCount = 22;
using TMsOptionNames = std::array<QString, cMsDatabaseOptionCount>;
extern const TMsOptionNames MsDatabaseOptions2008;
extern const TMsOptionNames MsDatabaseOptions2005;
extern const TMsOptionNames MsDatabaseOptions2000;
extern const TMsOptionNames MsDatabaseOptions70;
// The table of a server major version (7.0 and older, 8, 9, 10 and later).
const TMsOptionNames& MsDatabaseOptionNames(int majorVersion);

extern const QStringList MsUserAccessSQL;       // SINGLE_USER, RESTRICTED_USER, MULTI_USER
extern const QStringList MsUserAccess70;        // "single user", "dbo use only", ""
extern const QStringList MsUserAccessCaptions;  // Single User, Restricted User, Multi User
extern const QStringList MsRecoverySQL;         // BULK_LOGGED, FULL, SIMPLE
extern const QStringList MsRecoveryCaptions;
extern const QStringList MsCursorDefaultSQL;  // LOCAL, GLOBAL
extern const QStringList MsCursorDefaultCaptions;
extern const QStringList MsPageVerifySQL;  // CHECKSUM, TORN_PAGE_DETECTION, NONE
extern const QStringList MsPageVerifyCaptions;
extern const QStringList MsBrokerOptionSQL;  // "", ENABLE_BROKER, DISABLE_BROKER, NEW_BROKER, ...
extern const QStringList MsBrokerOptionCaptions;
extern const QStringList MsParameterizationSQL;  // SIMPLE, FORCED
extern const QStringList MsParameterizationCaptions;
extern const QStringList MsTerminationSQL;  // "ROLLBACK AFTER %1 SECONDS", ROLLBACK IMMEDIATE, NO_WAIT

// Compatibility levels "60" ... "160": index 0 to 13. The levels a server offers: up to its own
// level (70 for 7.0, 80, 90, 100 for 10.x, 110 for 11, ... 160 for 16 and later).
extern const QStringList MsCompatibilityLevels;
// The index of a level number; -1 for a level that is not known.
int MsCompatibilityLevelIndex(int level);
// The index of a server's own level.
int MsServerCompatibilityLevelIndex(int majorVersion);
// The levels offered on a server of that version.
QStringList MsCompatibilityLevelsOf(int majorVersion);

extern const QStringList MsLoginAuthenticationCaptions2000;
extern const QStringList MsLoginAuthenticationCaptions2005;
extern const QStringList MsDatabaseUserKinds;
extern const QStringList MsFixedServerRoles;
extern const QStringList MsFixedServerRoleStatusBits;
extern const QStringList MsFixedDatabaseRoles;
extern const QStringList MsServiceContractSentBy;
extern const QStringList MsJobStepSubsystems;
extern const QStringList MsJobStepSubsystemCaptions;
extern const QStringList MsJobStepActions;
extern const QStringList MsJobStepScriptLanguages;
extern const QStringList MsJobStepScriptLanguageCaptions;
extern const QStringList MsJobStepOutputFileModes;
extern const QStringList MsAlertTypes;
extern const QStringList MsMessageSeverities;  // 0 to 25
extern const QStringList MsJobTargets;
extern const QStringList MsJobTargetCaptions;
extern const QStringList MsBackupTypes;
extern const QStringList MsAssemblyPermissionSets;
extern const QStringList MsAssemblyPermissionSetCaptions;
extern const QStringList MsXmlSchemaBindings;
extern const QStringList MsSecondaryXmlIndexTypes;
extern const QStringList MsSymmetricKeyAlgorithms;
extern const QStringList MsSymmetricKeyAlgorithmCaptions;
extern const QStringList MsAsymmetricKeyAlgorithms;
extern const QStringList MsAsymmetricKeyAlgorithmCaptions;
extern const QStringList MsKeyEncryptionCodes;
extern const QStringList MsKeyEncryptionCaptions;
extern const QStringList MsKeySources;
extern const QStringList MsPrivateKeyProtections;
extern const QStringList MsBackupDeviceTypes;

// The DDL and trace events: 0 to 88 statement events, 89 to 191 trace events, 192 to 195
// query-notification events, 196 to 233 the event groups.
extern const QStringList MsDDLEvents;
// The caption of an event name: the parts between underscores with a capital first letter, joined
// by blanks (a double underscore gives one blank); in names that begin with "DDL_" the parts DDL,
// GDR and SSB stay in capitals.
QString MsDDLEventCaption(const QString& name);

// ---------------------------------------------------------------------------------------------------
// Small value classes

// A backup device: "[logical]" when a logical name is set, else "DISK = 'path'" (TAPE, PIPE).
struct TMsBackupDeviceInfo {
  QString LogicalName;
  QString PhysicalName;
  int DeviceType = 1;  // index into MsBackupDeviceTypes: "disk"
  QString GetSQLText() const;
};

// The EXECUTE AS principal of routines, triggers and queues: 0 CALLER, -1 SELF, -2 OWNER, another
// value a database user's principal id.
enum : int { cMsExecAsCaller = 0, cMsExecAsSelf = -1, cMsExecAsOwner = -2 };
// "CALLER", "SELF", "OWNER", or the user's name (empty when none).
QString MsExecAsPrincipalName(int principalId, const QString& userName);
// Empty for CALLER; "EXEC AS SELF", "EXEC AS OWNER", or "EXEC AS '<user>'" (quote doubled).
QString MsExecAsClause(int principalId, const QString& userName);
// 0, -1, -2 for the keywords (any letter case); otherwise the id the lookup gives for a user of that
// name, else the default id (0).
int MsExecAsPrincipalId(const QString& name, int userPrincipalId = cMsExecAsCaller);

// Agent notification levels: Never, When a job succeeds, When the job fails, Whenever the job
// completes.
extern const QStringList MsNotifyLevelCaptions;

// Instance discovery: this platform has no network browse of SQL Servers; the list is empty.
void MsEnumerateServers(int kind, QStringList& list);

// ---------------------------------------------------------------------------------------------------
// Object-type codes

// The class name an object-type code of the catalog stands for (trimmed, any letter case); empty for
// an unknown code. "AF" TMsAggregate, "C" TMsCheck, "PK"/"UQ" TMsIndex, "SCH" TMsNameSpace ...
QString MsObjectTypeCodeClassName(const QString& code);
// The module's classes by name: each object kind registers its class when the module starts
// (MsRegisterModuleClasses); a kind whose class is not built answers none.
void MsRegisterObjectClass(TVGObjectClass cls);
TVGObjectClass MsObjectClass(const QString& className);
// The class of an object-type code (MsObjectTypeCodeClassName); none for an unknown code or a class
// that is not registered.
TVGObjectClass ObjectTypeCodeToClass(const QString& code);

// The securable class code of an object's class for the grants queries: "100" server, "101" logins
// and server roles, "0" database, "3" schema, "4" users and roles, "5" assembly, "6" alias type,
// "10" XML schema collection, "24" symmetric key, "25" certificate, "26" asymmetric key, "1" any
// other object. The nearest class of the object's ancestry that has a code decides.
QString GetSecurableClassCode(const TMetaObject* object);

// ---------------------------------------------------------------------------------------------------
// Catalog rows: a column the row lacks reads as empty text, False or the default.

class TEngQuery;
QString MsRowString(TEngQuery* query, const QString& name);
bool MsRowBool(TEngQuery* query, const QString& name);
int MsRowInt(TEngQuery* query, const QString& name, int defaultValue);

// The date in the short date format of US English (M/d/yyyy); empty for no date.
class QDate;
QString MsFormatDateUS(const QDate& date);
