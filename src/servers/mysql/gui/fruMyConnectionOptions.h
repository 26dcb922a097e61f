#pragma once
// The connection frame of MySQL profiles: the framework's frame (host, port, user name, password
// shown as bullets, client encoding, database, SSH and HTTP tunnels) and, right below the
// credentials, "Allow old style password" (the pre-4.1 password hash, which some old servers and
// accounts still need). The switch is enabled exactly when host and port are. GUI thread only.

#include "fruConnectionOptions.h"

class QCheckBox;

class TfrmMyConnectionOptions : public TfrmConnectionOptions {
  Q_OBJECT
 public:
  TfrmMyConnectionOptions(QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels, bool serverOptions,
                          bool clientEncoding, int usage);

  void LoadFromOptions(TConnectionOptions* options) override;
  void SaveToOptions(TConnectionOptions* options) override;
  void UpdateControlsEnabled() override;
  int GetContentHeight() override;

  QWidget* pnlAllowOldPassword = nullptr;
  QCheckBox* chAllowOldPassword = nullptr;
};

// Registers the frame under the name the factory answers and for the "mysql" server kind.
void RegisterMyConnectionOptionsFrame();
