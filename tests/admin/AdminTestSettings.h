#pragma once
// A program's administration settings for the tests: its options publish the application
// properties as "Application", as a program's options do.

#include "DBAAppSettings.h"

#include <memory>

class TAdminTestOptions : public TDBAOptions {
  Q_OBJECT
  Q_PROPERTY(TDBAAppProperties* Application READ GetDBAProperties CONSTANT)
 public:
  Q_INVOKABLE explicit TAdminTestOptions(QObject* parent = nullptr) : TDBAOptions(parent) {}
};

class TAdminTestSettings : public TDBAAppSettings {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TAdminTestSettings(QObject* parent = nullptr) : TDBAAppSettings(parent) {}
  const QMetaObject* GetOptionsClass() const override { return &TAdminTestOptions::staticMetaObject; }
  QString GetProductName() const override { return QStringLiteral("Admin Product"); }
  QString GetProductTitleName() const override { return QStringLiteral("Admin Title"); }
  QString GetFullProductName() const override { return QStringLiteral("Admin Product for Tests"); }
  QString GetProductPageName() const override { return QStringLiteral("adminproduct"); }
  QString GetRegistryProductName() const override { return QStringLiteral("AdminTest"); }
};

// New test settings, constructed and defaulted (not loaded).
inline std::unique_ptr<TAdminTestSettings> NewAdminSettings() {
  std::unique_ptr<TCommonAppSettings> settings = CreateAppSettings(&TAdminTestSettings::staticMetaObject);
  return std::unique_ptr<TAdminTestSettings>(static_cast<TAdminTestSettings*>(settings.release()));
}
