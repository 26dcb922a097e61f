#include "uProgramSettings.h"

#include "CommonAppSettings.h"
#include "uDataComparerAppSettings.h"
#include "uVersionInfo.h"

#include <QCoreApplication>

TProgramSettingsScope::TProgramSettingsScope()
    : FSettings(CreateAppSettings(&TDataComparerAppSettings::staticMetaObject)) {
  FSettings->Load();
  FPrevious = AppSettings;
  AppSettings = FSettings.get();
}

TProgramSettingsScope::~TProgramSettingsScope() {
  AppSettings = FPrevious;
}

QString BuildApplicationCaption() {
  TCommonAppSettings* settings = AppSettings;
  const QString title = settings ? settings->GetProductTitleName() : QCoreApplication::applicationName();
  const QString date = settings ? settings->GetReleaseDateText() : QString();
  return QStringLiteral("%1 [Version %2, Release date %3]").arg(title, GetFileVersionText(), date);
}

QString ProgramProductName() {
  return AppSettings ? AppSettings->GetFullProductName() : QCoreApplication::applicationName();
}

TBehaviourOnTransferError ProgramTransferErrorBehaviour() {
  TDataComparerAppSettings* settings = DataComparerAppSettings();
  return settings ? settings->GetBehaviourOnTransferError() : TBehaviourOnTransferError::boteSkipRow;
}
