#pragma once
// The frames of the SQL dump wizard: a titled option section, the statement options of the dump
// (multi-row or single-row INSERTs and their commit points), the list of DML generators the
// script can be written for, the output choice (the SQL script window or a file with its
// encoding) and the progress frame shown while the rows are written.
//
// Threads: GUI thread only. Secrets: none.

#include "ExtractImp.h"
#include "fruBase.h"
#include "fruModernProgress.h"
#include "fruTitledTextFileName.h"
#include "uLocalizer.h"

#include <QIcon>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class TPropertySuite;
class TVGVersion;
class TfrmOptionTitle;

// A title over a content frame that sits right of an empty margin.
class TfrmTitledOption : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmTitledOption(QWidget* owner = nullptr, ILocalizerPtr localizer = nullptr);
  ~TfrmTitledOption() override;

  // Puts the frame into the content panel; with adjustHeight the section takes the title's and the
  // frame's heights. A null frame is an assertion failure.
  void SetContent(QWidget* frame, bool adjustHeight);
  void SetImage(const QList<QIcon>* images, int index);
  void SetCaption(const QString& text);
  void SetDescription(const QString& text);
  TfrmOptionTitle* GetTitle() const { return frmTitle; }
  QWidget* GetContentPanel() const { return pnlContent; }

 private:
  TfrmOptionTitle* frmTitle;
  QWidget* pnlLeftMargin;
  QWidget* pnlContent;
};

// Multi-row INSERTs with a row count per statement (and a commit after each statement, or none),
// or single-row INSERTs with a commit every N statements. Without multi-row support only the
// single-row options are shown.
class TfrmDataExtractOptions : public TfrmBase {
  Q_OBJECT
 public:
  TfrmDataExtractOptions(QWidget* owner, bool multiRowAllowed);
  ~TfrmDataExtractOptions() override;

  bool IsMultiInsert() const;
  int CommitAfter() const;
  int RecordsPerStatement() const;
  bool CommitAfterEachStatement() const;
  void SetCommitAfter(int value);
  void SetRecordsPerStatement(int value);
  void SetCommitAfterEachStatement(bool value);
  void SetUseMultiInsert(bool value);
  bool IsMultiRowAllowed() const { return FMultiRowAllowed; }

  QRadioButton* rbUseMultiInsert;
  QRadioButton* rbUseSigleStatement;
  QLabel* laRecordCountPerStatement;
  QSpinBox* seRecordCountPerStatement;
  QCheckBox* chCommitArterEachStatement;
  QLabel* laCommitAfter;
  QSpinBox* seCommitAfter;

 private:
  void UpdateEnabling();

  QWidget* pnlMultiInsert;
  QWidget* pnlSingleStatement;
  bool FMultiRowAllowed;
};

// The generators a dump can be written with; the frame owns them.
class TfrmExtractImps : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmExtractImps(QWidget* owner = nullptr);
  ~TfrmExtractImps() override;

  // A generator of the class made for the server version (may be null) with the properties (may
  // be null), listed under the name.
  TExtractImp* AddImp(const QString& displayName, const TExtractImpClass& impClass, const TVGVersion* version,
                      const TPropertySuite* properties = nullptr);
  // The first generator, and the changed event; nothing when the list is empty.
  void SelectFirst();
  void Select(int index);
  TExtractImp* SelectedImp() const;
  int Count() const { return int(FImps.size()); }
  TExtractImp* Imp(int index) const { return FImps.at(size_t(index)).get(); }

  std::function<void()> OnChanged;
  QComboBox* cbExtractImps;

 private:
  std::vector<std::unique_ptr<TExtractImp>> FImps;
};

// Where the dump goes: the SQL script window, or a file in an encoding.
class TfrmGetDumpOutput : public TfrmTitledTextFileName {
  Q_OBJECT
 public:
  explicit TfrmGetDumpOutput(QWidget* owner = nullptr, ILocalizerPtr localizer = nullptr);
  ~TfrmGetDumpOutput() override;

  bool SaveToFile() const;
  void SetSaveToFile(bool value);
  // Send to the script editor, or Save to file with a file name.
  bool IsValid() const;

  QRadioButton* rbSendToScriptEditor;
  QRadioButton* rbSaveToFile;

 private:
  void UpdateEnabling();
};

// The dump's progress: the rows written, the time and where they go.
class TfrmSQLDumpProgress : public TfrmModernProgress {
  Q_OBJECT
 public:
  TfrmSQLDumpProgress(QWidget* owner, const QString& caption);
  ~TfrmSQLDumpProgress() override;

  // "processed", or "processed of total" when the total is above 0.
  void ShowCounts(int processed, int total);
  void SetDataSource(const QString& name, int imageIndex);
  // The text in bold; shortened at its end to the label's width when asked.
  void SetTarget(const QString& text, bool shorten);
  void ShowDataSourceRow(bool visible);
  bool IsDataSourceRowShown() const;
  // The bar, "Time elapsed:" as hh:nn:ss, and from the counters "Records processed:" (the
  // position), "DataSourceName" with "DataSourceImageIndex", and "TargetFileName".
  void UpdateProgress(int position, TPropertySuite* info, qint64 elapsed) override;
  void SetTotal(int total) { FTotal = total; }

  QLabel* GetRecordsLabel() const { return laRecordsValue; }
  QLabel* GetTimeLabel() const { return laTimeValue; }
  QLabel* GetTargetLabel() const { return laTarget; }
  const QString& GetTargetText() const { return FTargetText; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutInfo();

  QWidget* pnlInfo;
  QWidget* pnlDataSource;
  QLabel* imDataSource;
  QLabel* laDataSource;
  QWidget* pnlMain;
  QLabel* imTarget;
  QLabel* laTarget;
  QLabel* laRecordsValue;
  QLabel* laTimeValue;
  QString FTargetText;
  int FTotal = 0;
};
