#pragma once
// The names the window registry (DBAWindowRegistry.h) holds now, sorted: the program's windows,
// frames and dialogs that its modules registered, for the checks that must see each of them.

#include <QStringList>

QStringList RegisteredWindowNames();
