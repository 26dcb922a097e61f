#pragma once
// The word lists of the MS SQL Server dialect, as the class manager publishes them: one
// comma-separated text each, without blanks, in the order given (the framework sorts them). A name
// that is one of these words is quoted in generated SQL.
//
// Functions (the global variables first: names that begin with "@@" count as functions), reserved
// words (also the names of DDL events, backup and index options and encryption algorithms, which
// T-SQL accepts as names only quoted in some places), and the built-in data type names.

#include <QString>

const QString& MsFunctionNamesText();
const QString& MsReservedWordsText();
const QString& MsDataTypeNamesText();
