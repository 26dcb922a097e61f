/*
 * Defines the keyword pairs that DDL writers pick from with a Boolean index, so the order inside
 * each array is the contract: swapping two entries would compile and silently invert the clause.
 * Pairs with equal text, such as the three NOLOGGING / LOGGING ones, are separate arrays, so the
 * words for one kind of object can change without touching the others. The include is needed here:
 * a const array at namespace scope is local to its file unless an earlier extern declaration, as
 * in the header, gives it external linkage.
 */
#include "OraDDLOptions.h"

const QString OraSequenceCycleWords[2] = {QStringLiteral("NOCYCLE"), QStringLiteral("CYCLE")};
const QString OraSequenceOrderWords[2] = {QStringLiteral("NOORDER"), QStringLiteral("ORDER")};
const QString OraIndexLoggingWords[2] = {QStringLiteral("NOLOGGING"), QStringLiteral("LOGGING")};
const QString OraTableLoggingWords[2] = {QStringLiteral("NOLOGGING"), QStringLiteral("LOGGING")};
const QString OraTableCompressWords[2] = {QStringLiteral("NOCOMPRESS"), QStringLiteral("COMPRESS")};
const QString OraTableCacheWords[2] = {QStringLiteral("NOCACHE"), QStringLiteral("CACHE")};
const QString OraTableMonitoringWords[2] = {QStringLiteral("NOMONITORING"), QStringLiteral("MONITORING")};
// Each entry is the whole clause, so a writer appends it as it stands and adds no ENABLE or
// DISABLE.
const QString OraTableRowMovementWords[2] = {QStringLiteral("DISABLE ROW MOVEMENT"),
                                             QStringLiteral("ENABLE ROW MOVEMENT")};
const QString OraLobLoggingWords[2] = {QStringLiteral("NOLOGGING"), QStringLiteral("LOGGING")};
const QString OraLobStorageInRowWords[2] = {QStringLiteral("DISABLE STORAGE IN ROW"),
                                            QStringLiteral("ENABLE STORAGE IN ROW")};
const QString OraClusterRowDependenciesWords[2] = {QStringLiteral("NOROWDEPENDENCIES"),
                                                   QStringLiteral("ROWDEPENDENCIES")};
const QString OraClusterCacheWords[2] = {QStringLiteral("NOCACHE"), QStringLiteral("CACHE")};
const QString OraIndexReverseWords[2] = {QStringLiteral("NOREVERSE"), QStringLiteral("REVERSE")};
const QString OraConstraintStateWords[2] = {QStringLiteral("DISABLE"), QStringLiteral("ENABLE")};
const QString OraConstraintDeferrableWords[2] = {QStringLiteral("NOT DEFERRABLE"), QStringLiteral("DEFERRABLE")};
const QString OraConstraintInitiallyWords[2] = {QStringLiteral("INITIALLY IMMEDIATE"),
                                                QStringLiteral("INITIALLY DEFERRED")};
const QString OraConstraintValidateWords[2] = {QStringLiteral("NOVALIDATE"), QStringLiteral("VALIDATE")};
const QString OraAccountLockWords[2] = {QStringLiteral("UNLOCK"), QStringLiteral("LOCK")};
