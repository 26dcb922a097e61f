// Help routing (web pages through the desktop, compiled help through the bound viewer) and the
// HTML viewer frame.
#include "CommonAppSettings.h"
#include "GUIOptions.h"
#include "GuiTestSupport.h"
#include "UrlRecorder.h"
#include "fruHTMLViewer.h"
#include "uEnvironment.h"
#include "uHtmlHelp.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

class HelpTestSettings : public TGUIAppSettings {
 public:
  QString GetProductName() const override { return QStringLiteral("Help Product"); }
  QString GetFullProductName() const override { return QStringLiteral("Help Product"); }
  QString GetProductPageName() const override { return QStringLiteral("help"); }
  QString GetRegistryProductName() const override { return QStringLiteral("H"); }
  QString GetRegistryPartName() const override { return QStringLiteral("Help"); }
};

// Binds a compiled help viewer that records what it is asked to show.
struct HelpViewerRecorder {
  QStringList Targets;
  HelpViewerRecorder() {
    SetHtmlHelpProc([this](const QString& target) { Targets << target; });
  }
  ~HelpViewerRecorder() { SetHtmlHelpProc({}); }
};

}  // namespace

TEST(HtmlHelpTest, HelpRoutesToTheWebOrToTheCompiledHelp) {
  UrlRecorder desktop;
  HelpViewerRecorder viewer;
  const struct {
    const char* location;
    const char* topic;
    const char* web;       // the address the browser opens
    const char* compiled;  // what the compiled help shows
  } cases[] = {
      {"https://dev.example/doc/refman/8.0/en", "create-table.html",
       "https://dev.example/doc/refman/8.0/en/create-table.html", ""},
      {"HTTP://docs.example/manual", "sql-select", "http://docs.example/manual/sql-select", ""},
      {"/opt/db2pcp/db2pcp", "00_00_00_welcome", "", "/opt/db2pcp/db2pcp.chm::/00_00_00_welcome.htm"},
      {"/opt/db2pcp/Help.CHM", "topics/select.html", "", "/opt/db2pcp/Help.CHM::/topics/select.html"},
      {"/opt/db2.pcp/manual", "topic", "", "/opt/db2.pcp/manual.chm::/topic.htm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    desktop.Urls.clear();
    viewer.Targets.clear();
    ShowHelp(c.location, c.topic);
    EXPECT_EQ(desktop.Urls, *c.web ? QStringList{c.web} : QStringList{});
    EXPECT_EQ(viewer.Targets, *c.compiled ? QStringList{c.compiled} : QStringList{});
  }
}

TEST(HtmlHelpTest, ProgramHelpTopicsAndMissingViewer) {
  UrlRecorder desktop;
  HelpTestSettings settings;
  TCommonAppSettings* saved = AppSettings;
  AppSettings = &settings;
  {
    HelpViewerRecorder viewer;
    ShowHelpTopic(130);
    ShowHelpTopic(1);
    const QString location = GetApplicationFolder() + GetExeBaseName();
    EXPECT_EQ(viewer.Targets, (QStringList{location + ".chm::/00_06_00_getting_started.htm",
                                           location + ".chm::/00_00_00_welcome.htm"}));
  }
  // Without a compiled help viewer a file location shows nothing and raises nothing.
  EXPECT_FALSE(IsHtmlHelpAvailable());
  EXPECT_NO_THROW(ShowHelpTopic(130));
  EXPECT_NO_THROW(ShowHelp("/opt/db2pcp/db2pcp", "topic"));
  AppSettings = saved;
  EXPECT_TRUE(desktop.Urls.isEmpty());
}

TEST(HtmlHelpTest, OnlyWebLinksReachTheDesktop) {
  UrlRecorder desktop;
  QTemporaryDir folder;
  const QString document = folder.filePath("report.html");
  QFile(document).open(QIODevice::WriteOnly);
  for (const QString& refused : {"file://" + document, document, QString("javascript:alert(1)"),
                                 QString("mailto:a@b.example"), QString("https:///nohost"), QString("")})
    EXPECT_FALSE(OpenWebLink(refused)) << refused.toStdString();
  EXPECT_TRUE(desktop.Urls.isEmpty());
  EXPECT_TRUE(OpenWebLink(" https://news.example/a?b=1 "));
  EXPECT_EQ(desktop.Urls, QStringList{"https://news.example/a?b=1"});
}

TEST(HtmlHelpTest, WrapInHtmlPage) {
  EXPECT_EQ(WrapInHtmlPage("<p>x</p>"),
            "<html>\r\n<head>\r\n<style type=\"text/css\">\r\n"
            "body {font-family: calibri, tahoma, verdana, arial; font-size: 14px;}\r\n</style>\r\n</head>\r\n"
            "<body>\r\n<p>x</p>\r\n</body></html>");
  const QString name = GetTempHtmlFileName();
  EXPECT_TRUE(name.endsWith(".html"));
  EXPECT_TRUE(QFileInfo::exists(name));
  QFile::remove(name);
}

TEST(HtmlHelpTest, ViewerShowsTextStreamsAndFilesAndCleansUp) {
  QTemporaryDir folder;
  const QString secret = folder.filePath("secret.html");
  {
    QFile file(secret);
    file.open(QIODevice::WriteOnly);
    file.write("<p>SECRET CONTENT</p>");
  }
  QString firstTemp;
  {
    TfrmHTMLViewer viewer;
    viewer.resize(320, 240);
    // Text: shown from a temporary file; a script stays text-free and a local file referenced by
    // the document (a frame, a picture) is not read.
    viewer.ShowHtmlText(
        WrapInHtmlPage("<h1>Hello</h1><script>document.write('SCRIPTED')</script>"
                       "<img src=\"file://" +
                       secret + "\"><a href=\"javascript:alert(1)\">link</a>"));
    firstTemp = viewer.GetDocumentFile();
    EXPECT_TRUE(firstTemp.endsWith(".html"));
    EXPECT_TRUE(QFileInfo::exists(firstTemp));
    const QString plain = viewer.GetBrowser()->toPlainText();
    EXPECT_TRUE(plain.contains("Hello"));
    EXPECT_FALSE(plain.contains("SCRIPTED"));
    // Refused resources answer an empty value (a null answer would let the document read the file).
    EXPECT_TRUE(viewer.GetBrowser()
                    ->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(secret))
                    .toByteArray()
                    .isEmpty());
    EXPECT_TRUE(viewer.GetBrowser()
                    ->loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile(secret))
                    .toByteArray()
                    .isEmpty());
    EXPECT_EQ(
        viewer.GetBrowser()->loadResource(QTextDocument::ImageResource, QUrl("data:image/png;base64,QUJD")),
        QVariant(QByteArray("ABC")));

    // A stream, read from its start; the earlier temporary file goes.
    QBuffer stream;
    stream.setData("<b>From a stream</b>");
    stream.open(QIODevice::ReadOnly);
    stream.seek(5);
    viewer.ShowHtmlStream(&stream);
    EXPECT_EQ(viewer.GetBrowser()->toPlainText(), "From a stream");
    EXPECT_FALSE(QFileInfo::exists(firstTemp));
    firstTemp = viewer.GetDocumentFile();

    // Saving writes the document's HTML.
    const QString saved = folder.filePath("saved.html");
    viewer.SaveToFile(saved);
    QFile check(saved);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("<b>From a stream</b>"));

    // A file shown as it is; a remote address is not fetched; about:blank clears.
    viewer.ShowHtmlFile(secret);
    EXPECT_EQ(viewer.GetBrowser()->toPlainText(), "SECRET CONTENT");
    viewer.Navigate("https://news.example/");
    EXPECT_TRUE(viewer.GetBrowser()->toPlainText().isEmpty());
    viewer.Navigate("file://" + secret);
    EXPECT_FALSE(viewer.GetBrowser()->toPlainText().isEmpty());
    viewer.Clear();
    EXPECT_TRUE(viewer.GetBrowser()->toPlainText().isEmpty());
    EXPECT_TRUE(viewer.GetDocumentFile().isEmpty());
  }
  // The viewer's own temporary files go with it; the files it was shown stay.
  EXPECT_FALSE(QFileInfo::exists(firstTemp));
  EXPECT_TRUE(QFileInfo::exists(secret));
}

TEST(HtmlHelpTest, LinksInTheViewerOpenOnlyWebAddresses) {
  UrlRecorder desktop;
  TfrmHTMLViewer viewer;
  for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "https://news.example/x"})
    emit viewer.GetBrowser()->anchorClicked(QUrl(link));
  EXPECT_EQ(desktop.Urls, QStringList{"https://news.example/x"});
}

TEST(HtmlHelpTest, ViewerReadsNoPictureOrStyleSheetTheDocumentNamesUnlessHandedOne) {
  QTemporaryDir folder;
  const QString picture = folder.filePath("picture.png");
  QImage(8, 8, QImage::Format_RGB32).save(picture);
  const QString styles = folder.filePath("styles.css");
  {
    QFile file(styles);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("p { color: #ff0000; }");
  }
  const QUrl pictureUrl = QUrl::fromLocalFile(picture);
  const QUrl handedUrl("viewer:handed.png");
  TfrmHTMLViewer viewer;
  viewer.resize(320, 240);
  QImage handed(4, 4, QImage::Format_RGB32);
  handed.fill(Qt::green);
  viewer.GetBrowser()->AddResource(QTextDocument::ImageResource, handedUrl, handed);
  viewer.ShowHtmlText("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"" +
                      QUrl::fromLocalFile(styles).toString() + "\"></head><body><p>Text</p><img src=\"" +
                      pictureUrl.toString() + "\"><img src=\"" + handedUrl.toString() + "\"></body></html>");
  // Laying the document out and painting it asks for every resource it names.
  viewer.show();
  EXPECT_TRUE(SaveGrab(&viewer, "HtmlViewerHandedResource"));
  QTextDocument* document = viewer.GetBrowser()->document();
  EXPECT_EQ(viewer.GetBrowser()->toPlainText().left(4), "Text");
  const QVariant shownPicture = document->resource(QTextDocument::ImageResource, pictureUrl);
  EXPECT_TRUE(shownPicture.toByteArray().isEmpty() && shownPicture.value<QImage>().isNull());
  EXPECT_NE(document->begin().charFormat().foreground().color(), QColor(0xff, 0, 0));
  QTextCursor cursor(document);
  cursor.movePosition(QTextCursor::NextCharacter);
  EXPECT_NE(cursor.charFormat().foreground().color(), QColor(0xff, 0, 0));
  EXPECT_EQ(document->resource(QTextDocument::ImageResource, handedUrl).value<QImage>(), handed);
}
