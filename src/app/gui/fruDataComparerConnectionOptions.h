#pragma once
// The wizard's connection page ("Set source and target database connection options"): the source
// section (any server kind, TfrmServerConnectionOptions) above the DB2 target's connection frame,
// with "Copy credentials" (copy either way or switch the two sides, only while both sides are of
// the same kind) and "Test connections".
//
// Environments: the frames and options objects of a side come from that side's class manager, so
// every call that makes or fills them runs with that side's environment current (the server
// environment manager switches them). The page is made while the target environment is current.
// After IsValid the target is current unless the source section is invalid or the user is in
// the source's database box (SourceActive), which keeps the source current while that box lists
// the source server's databases.
//
// Secrets: the two frames hold passwords (masked in their boxes); the copy and switch actions move
// them between the sides through option objects freed at once. GUI thread only.

#include "fruBase.h"
#include "uLocalizer.h"

#include <functional>
#include <memory>

class QAction;
class QPushButton;
class QToolButton;
class TActionList;
class TConnectionOptions;
class TServerEnvironmentManager;
class TfrmConnectionOptions;
class TfrmServerConnectionOptions;
class TfrmTitle;

class TfrmDataComparerConnectionOptions : public TfrmBase {
  Q_OBJECT
 public:
  // Makes the target's connection frame (with a database box, SSH as the only tunnel); the
  // target environment is current when it is called.
  using TTargetFrameMaker = std::function<TfrmConnectionOptions*(QWidget* owner)>;

  // A null maker makes the current (DB2) kind's connection frame. The manager is not owned.
  TfrmDataComparerConnectionOptions(QWidget* owner, TServerEnvironmentManager* environments,
                                    ILocalizerPtr localizer, TTargetFrameMaker targetFrameMaker = {});
  ~TfrmDataComparerConnectionOptions() override;

  // Both sides filled as their kinds require (see the top of this file for the environment left
  // current).
  bool IsValid();
  // The source section writes into the source options with the source environment current, the
  // target frame into the target options with the target current (also when the first failed).
  void SaveToOptions(TConnectionOptions* sourceOptions, TConnectionOptions* targetOptions);
  void LoadFromOptions(TConnectionOptions* sourceOptions, TConnectionOptions* targetOptions);
  // An empty name selects the target's kind ("DB2"); an unknown name changes nothing.
  void SetSourceServerName(const QString& name);
  QString GetSourceServerName() const;
  // The chosen source kind is the target's kind.
  bool IsSameServerKind() const;
  bool GetSourceActive() const { return FSourceActive; }

  TfrmServerConnectionOptions* GetSourceSection() const { return FSource; }
  TfrmConnectionOptions* GetTargetFrame() const { return FTarget; }
  QAction* GetTestConnectionAction() const { return aTestConnection; }
  QAction* GetCopySourceToTargetAction() const { return aCopySourceToTarget; }
  QAction* GetCopyTargetToSourceAction() const { return aCopyTargetToSource; }
  QAction* GetSwitchTargetAndSourceAction() const { return aSwitchTargetAndSource; }
  QToolButton* GetCopyCredentialsButton() const { return buCopyCredentials; }

  // The idle update of the actions (see the .cpp); public so that a caller can run it at once.
  void alFrameUpdate();
  // While suspended the idle update leaves the actions as they are: its check switches the current
  // environment, which a run on a worker thread relies on meanwhile.
  void SetUpdatesSuspended(bool value) { FUpdatesSuspended = value; }
  void buCopyCredentialsClick();
  void buTestConnectionClick();

  std::function<void(QObject*)> OnChange;
  std::function<void(QObject*)> OnTestConnection;

 protected:
  void aTestConnectionExecute();
  void aCopySourceToTargetExecute();
  void aCopyTargetToSourceExecute();
  void aSwitchTargetAndSourceExecute();

 private:
  void SourceServerChanging(QObject* sender);
  void SourceServerChanged(QObject* sender);
  void SourceDatabaseEnter(QObject* sender);
  void TargetDatabaseEnter(QObject* sender);
  void DoChange(QObject* sender);
  std::unique_ptr<TConnectionOptions> NewTargetOptions();

  TServerEnvironmentManager* FEnvironments;
  ILocalizerPtr FLocalizer;
  bool FSourceActive = false;
  bool FUpdatesSuspended = false;

  QWidget* pnlOptions;
  QWidget* pnlButtons;
  QToolButton* buCopyCredentials;
  QPushButton* buTestConnection;
  TActionList* alFrame;
  QAction* aTestConnection;
  QAction* aCopySourceToTarget;
  QAction* aCopyTargetToSource;
  QAction* aSwitchTargetAndSource;
  TfrmServerConnectionOptions* FSource;
  TfrmConnectionOptions* FTarget;
};
