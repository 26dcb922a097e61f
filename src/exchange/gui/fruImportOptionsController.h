#pragma once
// The last page of the import wizard: four option frames stacked top to bottom that move their
// values to and from the run options (TImportOptions):
// - TfrmImportConstraintOptions: rows skipped, all rows or only the first n;
// - TfrmImportActionOptions: empty the target first, update existing rows (only where the target's
//   dialect has an upsert), the scripts before and after the run;
// - TfrmLoggingOptions: the log and its file name template, opening the log after a run with
//   errors;
// - TfrmImportDataLoaderOptions: whether the server's data loader (bulk load) is used.
// TfrmImportOptionsController also decides the run's strategy: the loader (3) when it is offered
// and used, else statements (1). The loader is not offered with updating rows unless the dialect
// upserts in its dumps. GUI thread only.
#include "fruBase.h"
#include "fruScriptSuite.h"
#include "uLocalizer.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TImportOptions;
class TfrmFileName;
class TfrmOptionTitle;

class TfrmImportConstraintOptions : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmImportConstraintOptions(QWidget* owner, ILocalizerPtr localizer);
  ~TfrmImportConstraintOptions() override;

  bool GetImportAll() const;
  void SetImportAll(bool value);
  int GetRecordCount() const;
  void SetRecordCount(int value);
  int GetSkipCount() const;
  void SetSkipCount(int value);

  QSpinBox* GetSkipEdit() const { return edSkip; }
  QRadioButton* GetImportAllButton() const { return raImportAll; }
  QRadioButton* GetImportOnlyButton() const { return raImportOnly; }
  QSpinBox* GetRecordCountEdit() const { return edRecordCount; }

 private:
  void UpdateEnabling();
  TfrmOptionTitle* frmTitle;
  QSpinBox* edSkip;
  QRadioButton* raImportAll;
  QRadioButton* raImportOnly;
  QSpinBox* edRecordCount;
  QLabel* laRecordCount;
};

class TfrmImportActionOptions : public TfrmBase {
  Q_OBJECT
 public:
  // "Update existing records" is shown only when the target's dialect has an upsert; the editor
  // factory makes the SQL editors of the scripts dialog (the program's SQL editor when empty).
  TfrmImportActionOptions(QWidget* owner, ILocalizerPtr localizer, bool updateExistingVisible,
                          TSQLEditorFactory editorFactory);
  ~TfrmImportActionOptions() override;

  bool GetEmptyTarget() const;
  void SetEmptyTarget(bool value);
  void EnableEmptyTarget(bool enabled);
  // Visible, enabled and checked, and the target is not emptied first.
  bool GetUpdateExisting() const;
  void SetUpdateExisting(bool value);
  QString ScriptBefore;
  QString ScriptAfter;
  // The scripts dialog; on OK the two scripts are taken back.
  void CustomizeScripts();

  void SetOnChange(std::function<void()> handler) { FOnChange = std::move(handler); }
  QCheckBox* GetEmptyTargetBox() const { return chEmptyTarget; }
  QCheckBox* GetUpdateExistingBox() const { return chUpdateExisting; }
  QPushButton* GetScriptsButton() const { return buScripts; }

 private:
  void Changed();
  ILocalizerPtr FLocalizer;
  TSQLEditorFactory FEditorFactory;
  TfrmOptionTitle* frmTitle;
  QCheckBox* chEmptyTarget;
  QPushButton* buScripts;
  QCheckBox* chUpdateExisting;
  std::function<void()> FOnChange;
};

class TfrmLoggingOptions : public TfrmBase {
  Q_OBJECT
 public:
  TfrmLoggingOptions(QWidget* owner, ILocalizerPtr localizer);
  ~TfrmLoggingOptions() override;

  bool GetLogging() const;
  void SetLogging(bool value);
  QString GetLogFileName() const;
  void SetLogFileName(const QString& value);
  bool GetShowLogOnError() const;
  void SetShowLogOnError(bool value);

  QCheckBox* GetLoggingBox() const { return chLogging; }
  TfrmFileName* GetLogFileNameFrame() const { return frmLogFileName; }
  QCheckBox* GetShowLogBox() const { return chShowLog; }

 private:
  void UpdateEnabling();
  TfrmOptionTitle* frmTitle;
  QCheckBox* chLogging;
  TfrmFileName* frmLogFileName;
  QCheckBox* chShowLog;
};

class TfrmImportDataLoaderOptions : public TfrmBase {
  Q_OBJECT
 public:
  // The title is the loader's name and a blank, with its description; the box "Use <name>".
  TfrmImportDataLoaderOptions(QWidget* owner, const QString& loaderDescription, const QString& loaderName,
                              ILocalizerPtr localizer);
  ~TfrmImportDataLoaderOptions() override;

  // Enabled and checked.
  bool GetUseLoader() const;
  void SetUseLoader(bool value);
  void EnableLoader(bool enabled);
  QCheckBox* GetUseLoaderBox() const { return chUseLoader; }
  TfrmOptionTitle* GetTitle() const { return frmTitle; }

 private:
  TfrmOptionTitle* frmTitle;
  QCheckBox* chUseLoader;
};

// What the last page needs to know of the target.
struct TImportTargetAbilities {
  // The dialect writes upserts in its dumps (the loader may then also update rows).
  bool UsesUpsertInDump = false;
  // The dialect has an upsert at all ("Update existing records" is offered).
  bool SupportsUpsert = false;
  // The table can be emptied before the run.
  bool CanEmpty = false;
  // The server's data loader can be used, with its name and description.
  bool BulkInsert = false;
  QString LoaderName;
  QString LoaderDescription;
};

class TfrmImportOptionsController : public TfrmBase {
  Q_OBJECT
 public:
  TfrmImportOptionsController(QWidget* owner, const TImportTargetAbilities& abilities,
                              TSQLEditorFactory editorFactory, ILocalizerPtr localizer);
  ~TfrmImportOptionsController() override;

  // 3 (bulk load) when the loader is offered and used, else 1 (statements).
  int GetStrategyKind() const;
  void LoadFrom(const TImportOptions& options);
  void SaveTo(TImportOptions* options) const;
  bool GetShowLogOnError() const;
  void SetShowLogOnError(bool value);
  bool GetUseLoader() const;
  void SetUseLoader(bool value);

  TfrmImportConstraintOptions* GetConstraintOptions() const { return frmConstraint; }
  TfrmImportActionOptions* GetActionOptions() const { return frmActions; }
  TfrmLoggingOptions* GetLoggingOptions() const { return frmLogging; }
  TfrmImportDataLoaderOptions* GetDataLoaderOptions() const { return frmDataLoader; }

 private:
  void ActionsChanged();
  TImportTargetAbilities FAbilities;
  TfrmImportConstraintOptions* frmConstraint;
  TfrmImportActionOptions* frmActions;
  TfrmLoggingOptions* frmLogging;
  TfrmImportDataLoaderOptions* frmDataLoader;
};
