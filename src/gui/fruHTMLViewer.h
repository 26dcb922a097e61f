#pragma once
// A frame that shows HTML: text, streams and local files (the BLOB viewer shows BLOBs that hold
// HTML here).
//
// The HTML is shown by a rich-text browser, never by a web engine: it runs no scripts and loads no
// remote content. Of local files it reads only the document it was asked to show; pictures and style
// sheets come only from data: addresses inside the document or from resources the caller hands it
// (AddResource). A link clicked in the document opens in the user's
// browser when it is an http or https address (OpenWebLink), and is ignored otherwise. Remote
// addresses handed to Navigate are not fetched: the viewer is left blank.
//
// Text and streams are written to temporary ".html" files made by GetTempHtmlFileName; the viewer
// removes the files it made when it shows the next one and when it goes.
//
// GUI thread.

#include "fruBase.h"

#include <QHash>
#include <QPair>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>

class QIODevice;

// The rich-text browser of the viewer with the loading rules above.
class THtmlBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit THtmlBrowser(QWidget* parent = nullptr);
  // The one local file the browser may read.
  void SetDocumentFile(const QString& fileName) { FDocumentFile = fileName; }
  // A resource (QTextDocument::ResourceType) the documents may name; kept until ClearResources.
  void AddResource(int type, const QUrl& name, const QVariant& value);
  void ClearResources();
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  QString FDocumentFile;
  QHash<QPair<int, QUrl>, QVariant> FResources;
};

class TfrmHTMLViewer : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmHTMLViewer(QWidget* owner = nullptr);
  ~TfrmHTMLViewer() override;

  // "about:blank" clears; a file address or a local path shows that file; anything else leaves
  // the viewer blank.
  void Navigate(const QString& url);
  void ShowHtmlFile(const QString& fileName);
  void ShowHtmlText(const QString& text);
  // The whole stream from its start. Raises when the stream cannot be read.
  void ShowHtmlStream(QIODevice* stream);
  void Clear();
  // Asks for a file name and saves the shown document's HTML there; nothing when nothing is shown
  // or the dialog is cancelled.
  void SaveAs();
  // Writes the shown document's HTML to the file (EFileError naming it on failure).
  void SaveToFile(const QString& fileName);

  THtmlBrowser* GetBrowser() const { return FBrowser; }
  // The local file shown now; empty when blank.
  const QString& GetDocumentFile() const { return FDocumentFile; }

 private:
  void ShowTempFile(const QByteArray& bytes);
  void RemoveTempFiles();

  THtmlBrowser* FBrowser;
  QString FDocumentFile;
  QStringList FTempFiles;
};
