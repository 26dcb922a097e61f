#pragma once
// The word lists of the plain ODBC dialect: reserved words, data-type names and function names,
// each one comma-separated text in a fixed order (the class manager sorts them when it loads them).

#include <QString>

const QString& AdoReservedWords();
const QString& AdoDataTypeNames();
const QString& AdoFunctionNames();
