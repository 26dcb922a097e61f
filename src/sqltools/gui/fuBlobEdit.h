#pragma once
// The BLOB editor window: edits the BLOB fields of the current record of any dataset, one field
// at a time (chosen in "Blob field"), with Previous, Next, Post, Cancel and the BLOB frame's Load,
// Save and Clear. Unless it was made with close-while-editing, it cannot be closed while the
// dataset is editing or inserting. GUI thread only.

#include "fuAppBase.h"

#include <QString>

class QAbstractItemModel;
class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class TDataSet;
class TfrmBlob;

class TfmBlobEdit : public TfmAppBase {
  Q_OBJECT
 public:
  // The initial page is selected when it is a page index (-1: none forced); images (not owned,
  // may be null) give the picture of the field items.
  TfmBlobEdit(QWidget* owner, int initialPage, int fieldImageIndex, QAbstractItemModel* images,
              bool closeWhileEditing, bool readOnly, const QString& fieldName, TDataSet* dataset);
  ~TfmBlobEdit() override;

  TfrmBlob* GetBlobFrame() const { return frmBlob; }
  bool GetCloseWhileEditing() const { return FCloseWhileEditing; }
  // Where the window's placement and active page are stored: the owner's storage path joined with
  // its storage name, and "Blob".
  QString GetStoragePath() const;
  QString GetStorageName() const { return QStringLiteral("Blob"); }
  // The help context of the active page.
  int GetActiveHelpContext() const;

  // The field items of cbField, and choosing one (the current view is written first).
  void FillFields();
  void SelectField(const QString& fieldName);

  void UpdateActions();
  void aPostExecute();
  void aCancelExecute();
  void aPreviousExecute();
  void aNextExecute();
  void aCloseBlobExecute();
  void aPositionExecute();

  QWidget* pnlContent;
  QWidget* pnlField;
  QLabel* laField;
  QComboBox* cbField;
  TfrmBlob* frmBlob;
  QWidget* paButtons;
  QPushButton* buPrev;
  QPushButton* buNext;
  QPushButton* buClose;
  QPushButton* buPost;
  QPushButton* buCancel;
  QPushButton* buLoad;
  QPushButton* buSave;
  QPushButton* buClear;
  QAction* aPrevious;
  QAction* aNext;
  QAction* aCloseBlob;
  QAction* aPost;
  QAction* aCancel;
  QAction* aPosition;

 protected:
  bool CloseQuery() override;

 private:
  TDataSet* FDataSet;
  int FFieldImageIndex;
  QAbstractItemModel* FImages;
  bool FCloseWhileEditing;
  bool FFilling = false;
};

// Runs the BLOB editor modally on the dataset's field. True when the window closed with the
// dataset no longer editing (the changes posted or cancelled by the user).
bool ExecuteBlobEditForm(QWidget* owner, TDataSet* dataset, const QString& fieldName, int initialPage = -1,
                         bool readOnly = false, bool closeWhileEditing = true);

// Registers the window ("TfmBlobEdit") with the window registry for the form manager; it opens
// read-only on a dataset that cannot be modified.
void RegisterBlobEditWindow();
void UnregisterBlobEditWindow();
