#pragma once
// The PDF view of a BLOB: renders the bytes when they start with the PDF signature "%PDF", and
// shows the "Not a PDF" panel otherwise. The document is rendered in-process by the Qt PDF
// module from the bytes in memory: nothing is written to a temporary file and no outside program
// is started; a malformed document only ends in the "Not a PDF" panel. GUI thread only.

#include "uException.h"

#include <QBuffer>
#include <QByteArray>
#include <QFrame>

#include <memory>

class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;

VG_DECLARE_EXCEPTION(EPDFIsNotInstalledError, Exception);

class TfrmPDFViewer : public QFrame {
  Q_OBJECT
 public:
  explicit TfrmPDFViewer(QWidget* owner = nullptr);
  ~TfrmPDFViewer() override;

  // Shows the bytes (shared, not copied).
  void LoadFromStream(const QByteArray& data);
  void LoadFromStream(QIODevice* stream);
  // EFileNotExistsError "File %s not found" when there is no such file.
  void LoadFromFile(const QString& fileName);
  // Asks for a file name and writes the shown document there.
  void SaveAs();
  // Writes the shown document to the file (EFileError naming it on failure).
  void SaveToFile(const QString& fileName);
  // Frees the document and the view.
  void Unload();
  // The renderer is part of the program.
  static bool IsInstalled() { return true; }

  // Nothing or something other than a valid PDF is shown.
  bool IsNotPDF() const { return FNotPDF; }
  bool HasDocument() const { return FView != nullptr && !FNotPDF; }
  int PageCount() const;
  QPdfView* GetView() const { return FView; }

  QWidget* pnlNoPdfInstalled;
  QPushButton* buDownload;
  QWidget* pnlNonValidPDF;
  QLabel* laNotPDF;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowNotPDF();

  QPdfView* FView = nullptr;
  std::unique_ptr<QPdfDocument> FDocument;
  QByteArray FBytes;
  QBuffer FDevice;
  bool FNotPDF = true;
};
