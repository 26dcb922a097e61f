#pragma once
// Records the addresses the program asks the desktop to open (QDesktopServices::openUrl), for the
// schemes given, instead of starting a browser. The handlers are removed when it goes.

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  explicit UrlRecorder(const QStringList& schemes = {"http", "https", "file", "javascript", "mailto"})
      : FSchemes(schemes) {
    for (const QString& scheme : FSchemes) QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~UrlRecorder() override {
    for (const QString& scheme : FSchemes) QDesktopServices::unsetUrlHandler(scheme);
  }

  QStringList Urls;

 public slots:
  void Open(const QUrl& url) { Urls << url.toString(); }

 private:
  QStringList FSchemes;
};
