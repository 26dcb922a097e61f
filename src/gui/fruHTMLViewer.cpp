/*
 * Shows a local HTML document in a rich-text browser held to a narrow set of sources. Text and
 * streams are first written to a temporary file, so they too pass through Navigate, which records
 * the file in both the viewer and the browser. Resources the document asks for then come to
 * loadResource, which answers from data: addresses, the caller's resources or that one file.
 * Saving copies the file on disk, not the browser's contents.
 */
#include "fruHTMLViewer.h"

#include "StringProcs.h"
#include "uException.h"
#include "uHtmlHelp.h"
#include "uVCLUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The bytes of a data: address ("data:[type][;base64],payload"); empty for anything else.
QByteArray DataUrlBytes(const QUrl& url) {
  if (url.scheme().compare(u"data", Qt::CaseInsensitive) != 0) return {};
  // The text after the scheme is split at its first comma, so later commas belong to the payload.
  // Percent escapes are undone before base64, whose padding may arrive escaped:
  // text/plain;base64,SGk%3D gives SGk= and then Hi.
  const QByteArray text = url.toEncoded(QUrl::RemoveScheme);
  const qsizetype comma = text.indexOf(',');
  if (comma < 0) return {};
  const QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1));
  return text.left(comma).endsWith(";base64") ? QByteArray::fromBase64(payload) : payload;
}

// A file address gives its path, text without a scheme such as docs/a.html is taken as a path
// already, and other schemes give an empty string.
QString LocalPath(const QString& url) {
  const QUrl address(url);
  if (address.isLocalFile()) return address.toLocalFile();
  const QString scheme = address.scheme();
  return scheme.isEmpty() ? url : QString();
}

}  // namespace

THtmlBrowser::THtmlBrowser(QWidget* parent) : QTextBrowser(parent) {
  setObjectName(QStringLiteral("HtmlBrowser"));
  // Keeps the browser from following a clicked link itself; it only emits anchorClicked.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this,
          [](const QUrl& link) { OpenWebLink(link.toString(QUrl::FullyEncoded)); });
}

void THtmlBrowser::AddResource(int type, const QUrl& name, const QVariant& value) {
  FResources.insert({type, name}, value);
}

void THtmlBrowser::ClearResources() {
  FResources.clear();
}

QVariant THtmlBrowser::loadResource(int type, const QUrl& name) {
  if (name.scheme().compare(u"data", Qt::CaseInsensitive) == 0) return DataUrlBytes(name);
  const auto given = FResources.constFind({type, name});
  if (given != FResources.cend()) return *given;
  // Comparing QFileInfo rather than text lets different spellings of the same path match.
  if (type == QTextDocument::HtmlResource && name.isLocalFile() && !FDocumentFile.isEmpty() &&
      QFileInfo(name.toLocalFile()) == QFileInfo(FDocumentFile))
    return QTextBrowser::loadResource(type, name);
  // The document reads a null answer as "not handled" and then opens a local file itself (a
  // picture named "file:///dev/zero" would be read for ever), so a refused resource is an empty,
  // non-null value.
  return QVariant(QByteArray());
}

TfrmHTMLViewer::TfrmHTMLViewer(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmHTMLViewer"));
  resize(320, 240);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FBrowser = new THtmlBrowser(this);
  layout->addWidget(FBrowser);
}

TfrmHTMLViewer::~TfrmHTMLViewer() {
  RemoveTempFiles();
}

void TfrmHTMLViewer::Navigate(const QString& url) {
  FBrowser->clear();
  FDocumentFile.clear();
  FBrowser->SetDocumentFile(QString());
  const QString path = url == u"about:blank" ? QString() : LocalPath(url);
  if (path.isEmpty()) return;
  FDocumentFile = QFileInfo(path).absoluteFilePath();
  // This must precede setSource, which calls loadResource, and that refuses a file not named here.
  FBrowser->SetDocumentFile(FDocumentFile);
  FBrowser->setSource(QUrl::fromLocalFile(FDocumentFile), QTextDocument::HtmlResource);
}

void TfrmHTMLViewer::ShowHtmlFile(const QString& fileName) {
  // Passing a file address keeps a drive letter such as C: from being read as a scheme.
  Navigate(QUrl::fromLocalFile(fileName).toString());
}

void TfrmHTMLViewer::ShowTempFile(const QByteArray& bytes) {
  const QString fileName = GetTempHtmlFileName();
  // Listed before it is written, so a file left by a failed write is still removed later.
  FTempFiles << fileName;
  SaveTextFile(fileName, bytes);
  ShowHtmlFile(fileName);
  // The files shown before are no longer needed.
  while (FTempFiles.size() > 1) QFile::remove(FTempFiles.takeFirst());
}

void TfrmHTMLViewer::ShowHtmlText(const QString& text) {
  ShowTempFile(text.toUtf8());
}

void TfrmHTMLViewer::ShowHtmlStream(QIODevice* stream) {
  VG_ASSERT(stream, "fruHTMLViewer: no stream");
  // Seeking fails on a sequential device such as a socket, so one raises here.
  if (!stream->seek(0)) throw EReadError(QStringLiteral("Stream read error"));
  ShowTempFile(stream->readAll());
}

void TfrmHTMLViewer::Clear() {
  Navigate(QStringLiteral("about:blank"));
}

void TfrmHTMLViewer::SaveAs() {
  if (FDocumentFile.isEmpty()) return;
  QString fileName;
  if (!ExecuteFilteredFileDialog(dkSave, fileName,
                                 {MakeFileFilterItem(QStringLiteral("HTML files"), QStringLiteral("html"))},
                                 QString(), QStringLiteral("html")))
    return;
  SaveToFile(fileName);
}

// With nothing shown the source name is empty, so opening fails and this raises, where SaveAs just
// returns.
void TfrmHTMLViewer::SaveToFile(const QString& fileName) {
  QFile source(FDocumentFile);
  if (!source.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FDocumentFile, source.errorString()));
  SaveTextFile(fileName, source.readAll());
}

void TfrmHTMLViewer::RemoveTempFiles() {
  for (const QString& fileName : std::as_const(FTempFiles)) QFile::remove(fileName);
  FTempFiles.clear();
}
