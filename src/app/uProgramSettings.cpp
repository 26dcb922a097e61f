/*
 * Publishes one settings object through the global AppSettings while a scope object lives, and
 * answers the start-up's questions from it. The caption and product name fall back to Qt's
 * application name when no settings are current, and the two comparer options to fixed defaults.
 */
#include "uProgramSettings.h"

#include "CommonAppSettings.h"
#include "uDataComparerAppSettings.h"
#include "uLocalizer.h"
#include "uVersionInfo.h"

#include <QCoreApplication>

TProgramSettingsScope::TProgramSettingsScope()
    : FSettings(CreateAppSettings(&TDataComparerAppSettings::staticMetaObject)) {
  // Loading comes before the global is touched: if it threw, the destructor would not run and
  // nothing would put the previous pointer back.
  FSettings->Load();
  FPrevious = AppSettings;
  AppSettings = FSettings.get();
}

TProgramSettingsScope::~TProgramSettingsScope() {
  // This body runs before FSettings is freed, so the global does not dangle. Nested scopes must
  // end in reverse order.
  AppSettings = FPrevious;
}

void SaveProgramSettings() {
  if (AppSettings) SaveSettings(AppSettings);
}

QString BuildApplicationCaption() {
  TCommonAppSettings* settings = AppSettings;
  const QString title = settings ? settings->GetProductTitleName() : QCoreApplication::applicationName();
  const QString date = settings ? settings->GetReleaseDateText() : QString();
  // The template is a translator's text with "%s" in the order of the values.
  QString text = LocalizeText(QStringLiteral("langAppCaptionTemplate"),
                              QStringLiteral("%s [Version %s, Release date %s]"));
  // The search resumes behind the inserted value, so a "%s" inside a title is not filled. With an
  // 8-character title the next search starts at 8 and finds the version's place at 18.
  qsizetype from = 0;
  for (const QString& value : {title, GetFileVersionText(), date}) {
    const qsizetype at = text.indexOf(QStringLiteral("%s"), from);
    if (at < 0) break;
    text.replace(at, 2, value);
    from = at + value.size();
  }
  return text;
}

QString ProgramProductName() {
  return AppSettings ? AppSettings->GetFullProductName() : QCoreApplication::applicationName();
}

TBehaviourOnTransferError ProgramTransferErrorBehaviour() {
  TDataComparerAppSettings* settings = DataComparerAppSettings();
  return settings ? settings->GetBehaviourOnTransferError() : TBehaviourOnTransferError::boteSkipRow;
}

int ProgramDiskStorageThreshold() {
  TDataComparerAppSettings* settings = DataComparerAppSettings();
  return settings ? settings->GetPerformanceOptions()->DiskStorageThreshold
                  : TPerformanceOptions::kDefaultDiskStorageThreshold;
}
