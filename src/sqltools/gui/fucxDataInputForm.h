#pragma once
// The single-record input form: the current record of a dataset as a column of labelled editors,
// one per column description, with Insert, Post, Cancel, Previous and Next. Each editor follows
// its field: it shows the current record's value and, once the user changes it, puts the dataset
// into edit mode and sets the field (a value that does not convert is refused with the field's
// error, and the editor shows the field's value again). Posting writes through the dataset.
// The dataset and the column descriptions are not owned. GUI thread only.

#include "fuAppBase.h"
#include "uLocalizer.h"

#include <QString>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QScrollArea;
class QStatusBar;
class TColumnInfo;
class TColumnInfoList;
class TDataSet;
class TField;

class TfmcxDataInputForm : public TfmAppBase {
  Q_OBJECT
 public:
  TfmcxDataInputForm(QWidget* owner, ILocalizerPtr localizer, TColumnInfoList* columnInfos, TDataSet* dataset);
  ~TfmcxDataInputForm() override;

  // Where the placement is stored: the owner's storage path joined with its storage name, and
  // "Form".
  QString GetStoragePath() const;
  QString GetStorageName() const { return QStringLiteral("Form"); }

  // One generated editor: the column, its field, the editor and its label.
  struct TEditorItem {
    TColumnInfo* Info;
    QString FieldName;
    QWidget* Editor;
    QLabel* Label;
    QLabel* Link;  // "Show editor" for a BLOB shown as text; null otherwise
  };
  const std::vector<TEditorItem>& GetEditors() const { return FEditors; }
  QWidget* FindEditor(const QString& fieldName) const;

  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }

  void UpdateActions();
  // Every editor shows its field's value of the current record.
  void LoadValues();
  QString StatusText(int panel) const;

  void aInsertExecute();
  void aPostExecute();
  void aCancelExecute();
  void aPreviousExecute();
  void aNextExecute();
  // The long-value editors: "Show editor" and the BLOB editor's button.
  void ShowTextEditor(const QString& fieldName);
  void ShowBlobEditor(const QString& fieldName);

  QWidget* pnlButtons;
  QPushButton* buInsert;
  QPushButton* buPost;
  QPushButton* buCancel;
  QPushButton* buPrevious;
  QPushButton* buNext;
  QPushButton* buClose;
  QWidget* pnlEditors;
  QScrollArea* sbData;
  QStatusBar* dxStatusBar1;
  QAction* aInsert;
  QAction* aPost;
  QAction* aCancel;
  QAction* aPrevious;
  QAction* aNext;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildEditors();
  QWidget* CreateEditor(TColumnInfo* info, TField* field, QWidget* parent);
  void EditorChanged(const QString& fieldName, const QVariant& value);
  void FocusFirstEditor();
  // Runs the record action (TRecordAction) with its button focused first, then shows the record.
  void RunAction(int action, QWidget* button);
  void WidenEditors();
  void HookDataSet();
  void UnhookDataSet();

  ILocalizerPtr FLocalizer;
  TColumnInfoList* FColumnInfos;
  TDataSet* FDataSet;
  std::vector<TEditorItem> FEditors;
  QLabel* FStatusPanels[2] = {};
  QWidget* FEditorsHost = nullptr;
  int FLabelWidth = 0;
  bool FReadOnly = false;
  bool FLoading = false;
  struct TSavedEvents;
  std::unique_ptr<TSavedEvents> FSaved;
};

// Runs the form modally on the dataset with the column descriptions.
bool ExecuteDataInputForm(QWidget* owner, TColumnInfoList* columnInfos, TDataSet* dataset);

// Registers the form ("TfmcxDataInputForm") with the window registry: the form manager hands the
// names of the columns to show (all fields when none), and the form describes them from the
// dataset's fields.
void RegisterDataInputFormWindow();
void UnregisterDataInputFormWindow();
