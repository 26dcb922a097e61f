#pragma once
// Receives the files the desktop is asked to open (QDesktopServices), in place of the user's
// programs, while it lives.
#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

class OpenedFiles : public QObject {
  Q_OBJECT
 public:
  OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
  ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QStringList Files;
 public slots:
  void open(const QUrl& url) { Files << url.toLocalFile(); }
};
