/*
 * Routes a help request either to the desktop's browser or to a viewer callback kept in one
 * function-local static. ShowHelpTopic builds a location and topic and passes them to ShowHelp,
 * which picks the route by the location's first four letters. The browser route ends in
 * OpenWebLink, which tests the address again before opening it.
 */
#include "uHtmlHelp.h"

#include "CommonAppSettings.h"
#include "uEnvironment.h"
#include "uFileUtils.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

THtmlHelpProc& HtmlHelpProc() {
  static THtmlHelpProc proc;
  return proc;
}

// The name with the extension added when its last segment has none.
QString WithDefaultExtension(const QString& name, const QString& extension) {
  // Only dots after the last slash count: "app.v2/help" becomes "app.v2/help.chm", while
  // "app/help.chm" stays. Without a slash the index is -1, so the search starts at 0.
  const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  return name.indexOf(u'.', slash + 1) >= 0 ? name : name + extension;
}

}  // namespace

void SetHtmlHelpProc(THtmlHelpProc proc) {
  HtmlHelpProc() = std::move(proc);
}

bool IsHtmlHelpAvailable() {
  return bool(HtmlHelpProc());
}

void ShowHelp(const QString& location, const QString& topic) {
  if (location.left(4).compare(u"http", Qt::CaseInsensitive) == 0) {
    OpenWebLink(location + u'/' + topic);
    return;
  }
  // Calling an empty std::function would throw, so an unbound viewer must end the request here.
  if (!IsHtmlHelpAvailable()) return;
  HtmlHelpProc()(WithDefaultExtension(location, QStringLiteral(".chm")) + QStringLiteral("::/") +
                 WithDefaultExtension(topic, QStringLiteral(".htm")));
}

void ShowHelpTopic(int topicId) {
  const QString location = GetApplicationFolder() + GetExeBaseName();
  ShowHelp(location, AppSettings ? AppSettings->GetHelpTopic(topicId) : QString());
}

bool IsWebLink(const QString& address) {
  // Strict mode makes a malformed address invalid instead of repairing it, and OpenWebLink parses
  // the same way, so the address tested is the one opened.
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool OpenWebLink(const QString& address) {
  if (!IsWebLink(address)) return false;
  return QDesktopServices::openUrl(QUrl(address.trimmed(), QUrl::StrictMode));
}

QString WrapInHtmlPage(const QString& body) {
  return QStringList{QStringLiteral("<html>"),
                     QStringLiteral("<head>"),
                     QStringLiteral("<style type=\"text/css\">"),
                     QStringLiteral("body {font-family: calibri, tahoma, verdana, arial; font-size: 14px;}"),
                     QStringLiteral("</style>"),
                     QStringLiteral("</head>"),
                     QStringLiteral("<body>"),
                     body,
                     QStringLiteral("</body></html>")}
      .join(QStringLiteral("\r\n"));
}

QString GetTempHtmlFileName() {
  return CreateTempFileWithExt(QStringLiteral("html"));
}
