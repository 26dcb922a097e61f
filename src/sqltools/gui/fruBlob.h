#pragma once
// The BLOB frame: the value of one BLOB field of a dataset's current record in five views of the
// same bytes - hexadecimal, text, image, HTML and PDF (the page index is the view kind). The user
// picks the view; nothing guesses the kind of a value, and no view hands the bytes to an outside
// program.
//
// The frame keeps the value in a buffer of its own: it is loaded from the field when the record
// changes and written back into the field before the record is posted. The buffer shares the
// field's bytes (no copy is made to show a value, however large); a view that edits makes its
// own copy. Bytes round-trip exactly: the hex view and loading a file never change a byte, and
// only a view the user edited replaces the buffer.
//
// While bound, the frame hooks the dataset's BeforePost, AfterCancel, AfterOpen, AfterScroll and
// AfterPost events, calling the handlers that were there before it (and giving them back when it
// lets go). GUI thread only.

#include "fruAppBase.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class TDataSet;
class TField;
class TfrmHTMLViewer;
class TfrmHexEditor;
class TfrmHighlightMemo;
class TfrmPDFViewer;
class TVGPicture;

// The views of the frame, by page index.
enum TBlobViewKind { bvkHex = 0, bvkText = 1, bvkImage = 2, bvkHTML = 3, bvkPDF = 4 };

class TfrmBlob : public TfrmAppBase {
  Q_OBJECT
 public:
  static constexpr int kPageCount = 5;
  // The registry key (below the application's settings key) of the text view's highlighter per
  // field, and the highlighter read when none is stored (plain text).
  static constexpr int kDefaultHighlighter = 10;
  // The settings key under which the text view's highlighter is kept per field (value name: the
  // dataset's field count and the field name); empty without application settings.
  static QString HighlightersKey();

  explicit TfrmBlob(QWidget* owner = nullptr);
  ~TfrmBlob() override;

  // Binds the frame to the dataset (null lets go); loads the value of the field.
  void SetDataSet(TDataSet* dataset);
  TDataSet* GetDataSet() const { return FDataSet; }
  void SetFieldName(const QString& name);
  const QString& GetFieldName() const { return FFieldName; }
  // The bound BLOB field; null when the name names none.
  TField* GetField() const;
  void SetReadOnly(bool value);
  bool GetReadOnly() const { return FReadOnly; }

  // Loads the value from the field.
  void Reload();
  // In edit or insert mode: the active view into the buffer, the buffer into the field.
  void StoreAndWrite();
  // Empties the buffer and every view.
  void Clear();

  int GetActivePage() const;
  // Stores the active view first: a view that cannot be stored (a character its value cannot
  // hold) keeps its page and raises.
  void SetActivePage(int page);
  // The active view holds nothing to save.
  bool IsActiveViewEmpty() const;
  // The value as the frame holds it now (the active view stored first when it was edited).
  const QByteArray& GetBuffer() const { return FBuffer; }

  // The file's whole content into the buffer, as an edit (Load... without its dialog). Raises
  // EFileError naming the file when it cannot be read.
  void LoadFromFile(const QString& fileName);
  // The active view saved to the file (Save... without its dialog).
  void SaveToFile(const QString& fileName);
  // The dialog filter of Load... on the page.
  QString GetLoadFilter(int page) const;

  // Enabled states of the three actions brought up to date.
  void UpdateActions();

  TfrmHexEditor* GetHexEditor() const { return frmHexEditor; }
  TfrmHighlightMemo* GetTextFrame() const { return FTextFrame; }
  TfrmHTMLViewer* GetHTMLViewer() const { return FHTMLViewer; }
  TfrmPDFViewer* GetPDFViewer() const { return FPDFViewer; }
  QLabel* GetImage() const { return BlobImage; }
  QString GetImageStatus(int panel) const;
  void ShowStatusBars(bool value);

  QTabWidget* pcBlob;
  QWidget* tsHex;
  QWidget* tsText;
  QWidget* tsImage;
  QWidget* tsHTML;
  QWidget* tsPDF;
  QWidget* pnWeb;
  QScrollArea* sbImage;
  QLabel* BlobImage;
  QStatusBar* ImageStatusBar;
  QMenu* pmImage;
  QAction* aImageCut;
  QAction* aImageCopy;
  QAction* aImageSave;
  TfrmHexEditor* frmHexEditor;
  QAction* aLoad;
  QAction* aSave;
  QAction* aClear;

  // After every change of the value the user made (the hosting window updates its actions).
  std::function<void()> OnEdited;

 private:
  struct TSavedEvents;
  void LoadFromField();
  void ShowBuffer(int page);
  void StoreView(int page);
  void WriteBuffer();
  void ClearViews();
  void StartEditing();
  void HookDataSet();
  void UnhookDataSet();
  void DataChanged();
  void PageChanging(int newPage);
  void StoreHighlighter();
  void RestoreHighlighter();
  QString HighlighterValueName() const;
  void aLoadExecute();
  void aSaveExecute();
  void aClearExecute();
  void MemoChanged(TObject* sender);
  void HexChanged();

  TDataSet* FDataSet = nullptr;
  QString FFieldName;
  QByteArray FBuffer;
  std::unique_ptr<TVGPicture> FPicture;
  QImage FImage;
  TfrmHighlightMemo* FTextFrame = nullptr;
  TfrmHTMLViewer* FHTMLViewer = nullptr;
  TfrmPDFViewer* FPDFViewer = nullptr;
  QLabel* FImagePanels[3] = {};
  std::unique_ptr<TSavedEvents> FSaved;
  int FCurrentPage = 0;
  bool FReactToChanges = true;
  bool FReadOnly = false;
  bool FImageEdited = false;
  // The buffer was changed through the frame (an edit, a loaded file, Clear) since it was loaded.
  bool FBufferChanged = false;
  // The value is NULL (a NULL field, or cleared): written back as NULL, not as empty bytes.
  bool FBufferNull = true;
  // The text view decoded the bytes as UTF-8 (else one character per byte).
  bool FTextUtf8 = true;
  // What the text view showed when it was filled, to tell an edit from a re-formatting.
  QString FShownText;
};
