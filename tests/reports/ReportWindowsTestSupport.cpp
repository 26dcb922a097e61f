/*
 * Replaces the global program settings by test settings for the lifetime of one object and then
 * puts the former ones back. The getters read the live report settings at each call, so a test
 * sees what a window has stored since.
 */
#include "ReportTestSettings.h"
#include "ReportWindowsTestSupport.h"

struct ScopedReportSettings::TData {
  QTemporaryDir Dir;
  QByteArray OldConfig;
  TCommonAppSettings* Former = nullptr;
  std::unique_ptr<TReportTestSettings> Settings;
  TDBAAppReports* Reports() const { return Settings->GetDBAProperties()->GetTools()->GetReports(); }
};

ScopedReportSettings::ScopedReportSettings() : d(std::make_unique<TData>()) {
  d->OldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", d->Dir.path().toUtf8());
  std::unique_ptr<TCommonAppSettings> settings = CreateAppSettings(&TReportTestSettings::staticMetaObject);
  d->Settings.reset(static_cast<TReportTestSettings*>(settings.release()));
  d->Former = AppSettings;
  AppSettings = d->Settings.get();
  d->Settings->Load();
}

ScopedReportSettings::~ScopedReportSettings() {
  // The global is put back before the test settings are destroyed, so it never points at a dead
  // object.
  AppSettings = d->Former;
  d->Settings.reset();
  qputenv("XDG_CONFIG_HOME", d->OldConfig);
}

QString ScopedReportSettings::LastReportName() const {
  return d->Reports()->LastReportName;
}

QString ScopedReportSettings::ReportPath() const {
  return d->Reports()->ReportPath;
}

int ScopedReportSettings::LastWriterIndex() const {
  return d->Reports()->LastWriterIndex;
}
