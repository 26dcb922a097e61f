#pragma once
// The query manager of the active server environment, a process-wide global beside the current
// class manager (GetClassManager) and the current server manager (GetServerManager). The catalog
// loads make query managers of their own; the global is set by whoever switches server
// environments (the comparison engine keeps one per side) for code that asks for the current
// one.
//
// Threads: unguarded; set and read on the thread that switches environments. Secrets: none.

class TDBACoreQueryManager;

// Null until one is set; not owned.
TDBACoreQueryManager* GetQueryManager();
void SetQueryManager(TDBACoreQueryManager* manager);
