#pragma once
// The program's data module on the wizard road (duDataComparerCommon.h), as the wizard's code
// reaches it: starting it, and the hooks with which the wizard's environments switch the current
// form manager with the sides (the source's manager is made for the source's class manager and is
// current while the source is active).
//
// Threads: the GUI thread. Secrets: none.
//
//   TProgramEnvironment environment(classManagerClass);
//   TProgramSettingsScope settings;
//   const auto module = StartDataComparerCommon();   // needs the current (target's) class manager
//   ... the wizard, with DataComparerFormManagerHooks() for its environments ...

#include "uDataComparerCommonAccess.h"
#include "uServerEnvironmentManager.h"

#include <memory>

// The module for the current class manager; it is the program's common module until freed.
// Without a current administration class manager: Exception.
std::unique_ptr<QObject> StartDataComparerCommon();

// GetProgramFormManager (uDataComparerCommonAccess.h): the current form manager, null without it.

// Hooks that read and switch the program's current form manager and make a comparer form manager
// for a new source; empty (no form manager) without the module.
TServerEnvironmentManager::TFormManagerHooks DataComparerFormManagerHooks();
