#pragma once
// The keyword pairs Oracle DDL uses to switch a physical option off and on (NOLOGGING / LOGGING,
// NOCACHE / CACHE ...). Each pair is indexed by the option's Boolean value: [false] is the "off"
// word, [true] the "on" word, so every class that writes such a clause uses the same words.
//
//   text += OraTableCacheWords[table->GetCache()];   // "CACHE" or "NOCACHE"
//
// Two pairs are not plain negations: the initial check time ([false] "INITIALLY IMMEDIATE") and
// account locking, where [true] is the restricting "LOCK".
//
// Threads: constants only. Secrets: none.

#include <QString>

extern const QString OraSequenceCycleWords[2];
extern const QString OraSequenceOrderWords[2];
extern const QString OraIndexLoggingWords[2];
extern const QString OraTableLoggingWords[2];
extern const QString OraTableCompressWords[2];
extern const QString OraTableCacheWords[2];
extern const QString OraTableMonitoringWords[2];
extern const QString OraTableRowMovementWords[2];
extern const QString OraLobLoggingWords[2];
extern const QString OraLobStorageInRowWords[2];
extern const QString OraClusterRowDependenciesWords[2];
extern const QString OraClusterCacheWords[2];
extern const QString OraIndexReverseWords[2];
extern const QString OraConstraintStateWords[2];
extern const QString OraConstraintDeferrableWords[2];
extern const QString OraConstraintInitiallyWords[2];
extern const QString OraConstraintValidateWords[2];
extern const QString OraAccountLockWords[2];
