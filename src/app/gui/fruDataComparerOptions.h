#pragma once
// The wizard's last page, "Specify synchronization options and press Ready button": the order of
// the target tables (automatic, or manual through "Reorder..."), the synchronization method
// (synchronize the databases and/or save a script), the four additional scripts, the run log and
// the e-mail notification sent with it.
//
// Enabling rules (UpdateOptionControls, run on every change): the script file name only with
// "Save synchronization script", the log file name and the whole "Send E-mail" choice only with
// "Enable logging" (the notification carries the log), "Reorder..." only with manual reordering.
//
// The page owns the notification e-mail object; the wizard reads and sets the values, writes
// them into the project file and keeps the logging and e-mail settings between runs
// (SaveToStorage / LoadFromStorage: "enable_logging", "log_file_name", "email_sending" and the
// child "email_settings", whose password is stored scrambled). GUI thread only.
#include "fruBase.h"
#include "fruScriptSuite.h"
#include "uLocalizer.h"
#include "uSMTPEmail.h"

#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;
class QRadioButton;
class TDataComparisonPairList;
class TStorageItem;
class TfrmFileName;
class TfrmOptionTitle;
class TfrmScriptSuite;
class TfrmSendEmailOptions;

class TfrmDataComparerOptions : public TfrmBase {
  Q_OBJECT
 public:
  // The editor factory makes the editors of the scripts dialog (empty: the default SQL editor);
  // the pair list (not owned, may be null) is what "Reorder..." reorders.
  TfrmDataComparerOptions(QWidget* owner, ILocalizerPtr localizer, TSQLEditorFactory editorFactory,
                          TDataComparisonPairList* pairs);
  ~TfrmDataComparerOptions() override;

  QString GetSyncScriptFileName() const;
  void SetSyncScriptFileName(const QString& name);
  bool IsSyncIntoDatabase() const;
  void SetSyncIntoDatabase(bool value);
  bool IsSaveScript() const;
  void SetSaveScript(bool value);
  QString GetLogFileName() const;
  void SetLogFileName(const QString& name);
  bool IsLoggingEnabled() const;
  // Sets "Enable logging" and, with it, whether the "Send E-mail" box is enabled.
  void SetLoggingEnabled(bool value);
  bool IsAutomaticReorder() const;
  // Forwarded to the send-e-mail frame.
  int GetSendMode() const;
  void SetSendMode(int mode);
  TSMTPEmail* GetEmail() const { return FEmail.get(); }
  void SetPairs(TDataComparisonPairList* pairs) { FPairs = pairs; }
  // The body expansion, for the page's e-mail object and for the test messages of the frame.
  void SetOnExpandText(TSMTPEmail::TPrepareBodyEvent handler);
  // The logging and e-mail settings the wizard keeps from one run of the program to the next.
  void SaveToStorage(TStorageItem* item) const;
  // Without an item only the send mode is reset (0); the logging settings stay.
  void LoadFromStorage(const TStorageItem* item);

  void UpdateOptionControls();
  // The "Customize" link of "Scripts": the four scripts in a dialog; OK takes the texts back.
  void EditScripts();
  void chWriteSyncronizationIntoFilePropertiesChange();
  void cxCheckBox5PropertiesChange();
  void buReorderClick();
  void cbAutomaticalReorderClick();

  // Runs when the user changes a value the project keeps (a box clicked, a file name typed or chosen, the
  // e-mail settings or the scripts dialog closed); the setters above do not run it.
  std::function<void()> OnUserChange;

  QString BeforeSyncScript;
  QString AfterSyncScript;
  QString BeforeEachTableScript;
  QString AfterEachTableScript;

  TfrmOptionTitle* frmReorderTitle;
  QRadioButton* cbAutomaticalReorder;
  QRadioButton* cbManualReorder;
  QPushButton* buReorder;
  TfrmOptionTitle* frmMethodTitle;
  QCheckBox* chWriteSyncronizationIntoDatabase;
  QCheckBox* chWriteSyncronizationIntoFile;
  TfrmFileName* frmTargetScriptFileName;
  TfrmOptionTitle* frmScriptsTitle;
  TfrmOptionTitle* frmLoggingTitle;
  QCheckBox* chEnableLogging;
  TfrmFileName* frmLogFileName;
  QWidget* pnlEmail;
  TfrmSendEmailOptions* GetSendEmailFrame() const { return frmSendEmail; }

 private:
  QString Localize(const QString& key, const QString& text) const;
  void CreateNotificationEmail();
  void CreateSendEmailFrame();
  void NotifyUserChange();
  ILocalizerPtr FLocalizer;
  TSQLEditorFactory FEditorFactory;
  TDataComparisonPairList* FPairs;
  std::unique_ptr<TSMTPEmail> FEmail;
  TfrmSendEmailOptions* frmSendEmail = nullptr;
};
