#pragma once
// The report windows' tests: program settings of their own in a scratch configuration folder (the
// report styles, the wizard's settings and the designer options are read from them), a form
// manager whose factory names a server's report class, and pictures of the windows for review.

#include "DBACoreFormManager.h"

#include <QDesktopServices>
#include <QDir>
#include <QTest>
#include <QUrl>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// The factory of a server module that names its report class.
class TReportTestFactory : public TDBAObjectPropertiesFactory {
 public:
  explicit TReportTestFactory(QString reportClass) : FReportClass(std::move(reportClass)) {}
  QString GetDatabaseReportClassName() override { return FReportClass; }

 private:
  QString FReportClass;
};

// Program settings in a scratch configuration folder while the object lives (the settings classes
// live in a unit of their own: they cannot share one with the metadata engine).
class ScopedReportSettings {
 public:
  ScopedReportSettings();
  ~ScopedReportSettings();
  // The report settings of the application options.
  QString LastReportName() const;
  QString ReportPath() const;
  int LastWriterIndex() const;

 private:
  struct TData;
  std::unique_ptr<TData> d;
};

// A picture of the widget for review, in the "pictures" folder of the tests' output folder.
inline QString SavePicture(QWidget* widget, const QString& name) {
  const QString folder = QDir(QStringLiteral(TEST_OUTPUT_DIR)).filePath(QStringLiteral("pictures"));
  QDir().mkpath(folder);
  // Widgets added to shown layouts show with the next events.
  QTest::qWait(100);
  const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
  widget->grab().save(path);
  return path;
}

// Takes the addresses the desktop services are asked to open (instead of a browser).
class TOpenedUrls : public QObject {
  Q_OBJECT
 public:
  TOpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
  ~TOpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QList<QUrl> Urls;
 public slots:
  void open(const QUrl& url) { Urls << url; }
};
