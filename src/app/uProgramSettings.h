#pragma once
// The program's application settings on the console road, kept apart from the database layers'
// headers (the settings' storing classes and the engine share enumerator names): loading them as
// the process-wide settings object, and the values the start-up hands the console runner.
//
// Threads: the main thread. Secrets: none.

#include "uDataComparerTypes.h"

#include <QString>

#include <memory>

class TCommonAppSettings;

// The comparer's settings, read from the user's settings (unreadable ones leave the defaults), as
// the global settings object while the scope lives. They are not written back: the console road
// changes none of them.
class TProgramSettingsScope {
 public:
  TProgramSettingsScope();
  ~TProgramSettingsScope();
  TProgramSettingsScope(const TProgramSettingsScope&) = delete;
  TProgramSettingsScope& operator=(const TProgramSettingsScope&) = delete;

 private:
  std::unique_ptr<TCommonAppSettings> FSettings;
  TCommonAppSettings* FPrevious = nullptr;
};

// Writes the program's settings back (the wizard road changes them); a failure raises.
void SaveProgramSettings();

// "<product title> [Version <file version>, Release date <date of the executable>]".
QString BuildApplicationCaption();
// The full product name of the settings (the e-mail's "%product_name%").
QString ProgramProductName();
// The settings' answer to a statement the target rejects (skip row without settings).
TBehaviourOnTransferError ProgramTransferErrorBehaviour();
// The differences an unattended run keeps in memory before it moves them to a temporary file
// (the performance option DiskStorageThreshold; its default without settings).
int ProgramDiskStorageThreshold();
