#pragma once
// The frames of one server process (session): TfrmProcessBasicProperties shows its identifier,
// login, connect time, database and client host read-only; TfrmProcessProperties puts that frame and
// a read-only SQL editor with the session's last statement (formatted) side by side in a composite.
// The process is not owned; the host hands it in with SetProcess and takes it back (SetProcess
// with null) before the process goes. GUI thread only.
//
//   auto* frame = CreateFrame<TfrmProcessProperties>(owner);
//   frame->SetProcess(process);       // parts made on first use, then reused

#include "fruDBALocalized.h"
#include "fruObjectProperties.h"
#include "uLocalizer.h"

class QLabel;
class TfrmComposite;
class TfrmEdit;
class TMetaProcess;
class TSearchInfo;

class TfrmProcessBasicProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  // Every row read-only; the session category named after the server's process kind.
  Q_INVOKABLE explicit TfrmProcessBasicProperties(QWidget* owner = nullptr);

  TcxCategoryRow* vcSession;
  TcxEditorRow* vrProcessID;
  TcxEditorRow* vrUserName;
  TcxEditorRow* vrConnectTime;
  TcxEditorRow* vrDatabaseName;
  TcxCategoryRow* vcClient;
  TcxEditorRow* vrClientHost;

  TMetaProcess* GetProcess() const;
  // Read-only: nothing to put back.
  bool NeedsObjectBackup() override { return false; }
  void LoadProperties() override;
  void UpdateEditableRows() override;
};

class TfrmProcessProperties : public TfrmDBALocalized {
  Q_OBJECT
 public:
  explicit TfrmProcessProperties(QWidget* owner = nullptr);
  ~TfrmProcessProperties() override;

  // Null once the process is gone.
  TMetaProcess* GetProcess() const;
  // Shows the process (null: none).
  void SetProcess(TMetaProcess* process);
  // The composite the parts go into; the frame's own (split, filling it) unless a host gives one
  // before the first process is shown.
  TfrmComposite* GetComposite() const { return FComposite; }
  void SetComposite(TfrmComposite* composite);
  // What the SQL editor part is made with: the current localizer and the form manager's search
  // parameters unless given.
  void SetSQLEditParameters(ILocalizerPtr localizer, TSearchInfo* searchInfo);

  TfrmObjectProperties* GetBasicFrame() const { return FBasicFrame; }
  TfrmEdit* GetSQLFrame() const { return FSQLFrame; }
  QLabel* GetNotSelectedLabel() const { return laObjectNotSelected; }
  // The composite's content height.
  int ContentHeight();

  // Ends the shown process on its server once the user agreed ("Do you really want to end ..."),
  // then lets the process go (the host refreshes its list); False when it cannot be ended or the
  // user said no. The server's error reaches the caller.
  bool KillProcess();

  virtual void ShowProcess();
  virtual void CreateParts();
  virtual void FreeParts();

 private:
  TVGObjectLink FProcess;
  TfrmComposite* FComposite = nullptr;
  TfrmObjectProperties* FBasicFrame = nullptr;
  TfrmEdit* FSQLFrame = nullptr;
  ILocalizerPtr FLocalizer;
  TSearchInfo* FSearchInfo = nullptr;
  QLabel* laObjectNotSelected;
};

// Registers the basic process frame under "TfrmProcessBasicProperties", the name the properties
// factory gives for processes.
void RegisterProcessPropertiesFrames();
