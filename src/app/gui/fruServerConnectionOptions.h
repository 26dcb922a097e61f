#pragma once
// One side of the wizard's connection page: the "Database server" combo box above the connection
// options frame of the chosen kind. Every change of kind frees the frame and builds the new kind's
// frame, which starts from that kind's default options (the caller loads them in OnServerChanged);
// nothing typed for the previous kind is carried over.
//
// Contract: OnServerChanging makes the new kind's environment current (its class manager decides
// the frame's layout); it may raise, for a kind this program has no module for: the section then
// holds no frame and says why under the combo box. GUI thread only.

#include "fruBase.h"
#include "fruDatabaseServer.h"
#include "uLocalizer.h"

#include <functional>

class QLabel;
class TConnectionOptions;
class TfrmConnectionOptions;

class TfrmServerConnectionOptions : public TfrmBase {
  Q_OBJECT
 public:
  TfrmServerConnectionOptions(QWidget* owner, TDatabaseServerKinds excluded, ILocalizerPtr localizer);
  ~TfrmServerConnectionOptions() override;

  QString GetServerName() const { return FServerFrame->GetServerName(); }
  void SelectServerName(const QString& name) { FServerFrame->SelectServerName(name); }
  // An options frame exists and its validity check passes.
  bool IsValid();
  // Nothing without an options frame.
  void LoadFromOptions(TConnectionOptions* options);
  void SaveToOptions(TConnectionOptions* options);

  TfrmDatabaseServer* GetServerFrame() const { return FServerFrame; }
  TfrmConnectionOptions* GetOptionsFrame() const { return FOptionsFrame; }
  // Why the chosen kind has no frame; empty otherwise.
  QString GetMessage() const;

  std::function<void(QObject*)> OnServerChanging;
  std::function<void(QObject*)> OnServerChanged;
  // Handed to every options frame made.
  std::function<void(QObject*)> OnOptionsChange;
  std::function<void(QObject*)> OnDatabaseEnter;

  QWidget* pnlServer;

 private:
  void ServerChanged(QObject* sender);
  void FreeOptionsFrame();

  ILocalizerPtr FLocalizer;
  TfrmDatabaseServer* FServerFrame;
  TfrmConnectionOptions* FOptionsFrame = nullptr;
  QLabel* laMessage;
  int FOptionsFrameHeight = 0;
};
