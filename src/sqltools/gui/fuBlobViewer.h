#pragma once
// The BLOB viewer: a document window bound to one table, view or query of a database that walks
// through the object's rows and shows one chosen BLOB column of the current row in the BLOB frame
// (read-only), with the other columns in a grid below. "Edit current BLOB" opens the BLOB editor on
// the window's dataset. Errors while opening the data are shown and leave the window usable, with
// the empty-grid panel. GUI thread only.

#include "DBACoreHost.h"
#include "fuDBObject.h"
#include "uTextSearchCommands.h"

class QAction;
class QComboBox;
class QLabel;
class QSplitter;
class QToolBar;
class TfrmBlob;
class TfrmOverlay;
class TfrmcxGrid;

// Find, replace and search again reach the text view of the BLOB frame.
class TfmBlobViewer : public TfmDBObject, public ITextSearchCommands {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "BLOB Viewer")
 public:
  Q_INVOKABLE explicit TfmBlobViewer(QWidget* owner = nullptr);
  ~TfmBlobViewer() override;

  bool AcceptsObject(TMetaObject* object) override;
  bool CanShowObject(TVGObject* object) override;
  void GetLanguageSection(QString& section) override { section = QStringLiteral("fmBlobViewer"); }
  // The help context of the window, or of the BLOB frame's page.
  int GetActiveHelpContext() const;
  // The window's key below the GUI settings key's "\Children": the database's alias (key-safe,
  // at most 254 characters) and "\Tools\BlobViewer"; empty without a database.
  QString GetPerDatabaseKey() const;
  QString GetStorageName() const { return QStringLiteral("BlobViewer"); }

  TfrmBlob* GetBlobFrame() const { return frmBlob; }
  TfrmcxGrid* GetGrid() const { return FGrid; }
  TEngDataset* GetDataSet() const { return FDataSet.get(); }
  TfrmOverlay* GetOverlay() const { return frmOverlay; }
  // The selected BLOB field; empty when none.
  QString GetSelectedField() const;
  // The export folder of the database's profile; empty without one (the export then asks).
  QString GetExportFolder() const;
  void SelectField(const QString& name);

  bool CanFind() override;
  bool CanReplace() override;
  bool CanSearchAgain() override;
  void Find() override;
  void Replace() override;
  void SearchAgain() override;

  // The grid below the BLOB frame: closed (splitter collapsed) or open.
  bool IsGridClosed() const;
  void SetGridClosed(bool value);

  void UpdateActions();
  void aEditBlobExecute();
  void aSaveToFileExecute();

  QAction* aEditBlob;
  QAction* aSaveToFile;
  QAction* aExportToFiles;
  QAction* aFirst;
  QAction* aPrior;
  QAction* aNext;
  QAction* aLast;
  QAction* aRefresh;
  // The navigator's bookmark: the current row remembered, and going back to it.
  QAction* aSaveBookmark;
  QAction* aGotoBookmark;
  QComboBox* cbField;
  QToolBar* paNavigator;
  TfrmBlob* frmBlob;
  QSplitter* spData;
  QWidget* paGrid;
  QLabel* laGridTitle;
  QLabel* paEmptyGrid;
  TfrmOverlay* frmOverlay;

 protected:
  void ObjectChanged() override;
  // Beyond the base: the database group's state, the grid's height and whether it is closed.
  void DefinePlacementProperties(IFormStorer* storer) override;
  void RestorePlacement() override;
  void StorePlacement() override;
  void NoObjectsInNode(bool& accept) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FillFields();
  void OpenData();
  void UpdateOverlay();
  void OverlayLinkClicked();
  void SelectFirstObject();
  void ShowGrid(bool value);

  TOwned<TEngDataset> FDataSet;
  TfrmcxGrid* FGrid = nullptr;
  bool FFilling = false;
  // The remembered row (1-based); 0 when none. Forgotten when the data is opened again.
  int FBookmark = 0;
};

// The page the viewer opens on: the BLOB viewer option "InitTab" (0 without settings).
int GetBlobViewerInitialPage();

// Registers the window class ("TfmBlobViewer") with the window registry.
void RegisterBlobViewerWindow();
