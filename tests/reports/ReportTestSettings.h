/*
 * Supplies fixed product names and an options class to the reports' tests. The settings name the
 * options class by its meta-object rather than creating an instance, which leaves the creation to
 * whoever asks for the class.
 */
#pragma once
// The program settings of the report windows' tests: options that publish the application
// properties as "Application", as a program's options do.

#include "DBAAppSettings.h"
#include "DBAOptions.h"

class TReportTestOptions : public TDBAOptions {
  Q_OBJECT
  Q_PROPERTY(TDBAAppProperties* Application READ GetDBAProperties CONSTANT)
 public:
  Q_INVOKABLE explicit TReportTestOptions(QObject* parent = nullptr) : TDBAOptions(parent) {}
};

class TReportTestSettings : public TDBAAppSettings {
  Q_OBJECT
 public:
  // QMetaObject::newInstance finds only constructors marked Q_INVOKABLE, so the mark has to stay
  // for creation from the meta-object.
  Q_INVOKABLE explicit TReportTestSettings(QObject* parent = nullptr) : TDBAAppSettings(parent) {}
  const QMetaObject* GetOptionsClass() const override { return &TReportTestOptions::staticMetaObject; }
  QString GetProductName() const override { return QStringLiteral("Report Product"); }
  QString GetProductTitleName() const override { return QStringLiteral("Report Title"); }
  QString GetFullProductName() const override { return QStringLiteral("Report Product for Tests"); }
  QString GetProductPageName() const override { return QStringLiteral("reportproduct"); }
  QString GetRegistryProductName() const override { return QStringLiteral("ReportTest"); }
};

