#pragma once
// The reserved words of the InterBase/Firebird dialect: one comma-separated text, as the class
// manager hands it to the framework (which sorts the words after reading them).
//
// Threads: any (a constant). Secrets: none.

#include <QString>

const QString& IbFbReservedWords();
