#pragma once
// The MS SQL connection frame: the framework's frame (host, port, login, Windows authentication,
// database, tunnels) plus the ODBC driver that reaches the server and the command time-out. The
// driver box lists the installed drivers for SQL Server (their names hold "SQL Server" or
// "FreeTDS"); a name the user types is kept as typed. Options of another server kind change only
// the framework's fields.
//
// Registered under "TfrmMsConnectionOptions" and for the "mssql" server kind by
// RegisterMsConnectionOptionsFrame. GUI thread only. Secrets: the password is the framework
// frame's (masked); nothing here shows or keeps it.

#include "fruConnectionOptions.h"

class QComboBox;
class QLabel;
class QSpinBox;

class TfrmMsConnectionOptions : public TfrmConnectionOptions {
  Q_OBJECT
 public:
  TfrmMsConnectionOptions(QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels, bool serverOptions,
                          bool clientEncoding, int usage);
  ~TfrmMsConnectionOptions() override;

  // The framework's set-up, then the driver list (cleared first).
  void InitControls() override;
  void LoadFromOptions(TConnectionOptions* options) override;
  void SaveToOptions(TConnectionOptions* options) override;
  // The driver box and its label follow the frame's enabled state.
  void UpdateControlsEnabled() override;
  int GetContentHeight() override;

  QWidget* pnlMsOptions = nullptr;
  QLabel* laProvider = nullptr;
  QComboBox* cbProvider = nullptr;
  QWidget* pnlCommandTimeout = nullptr;
  QLabel* laCommandTimeout = nullptr;
  QSpinBox* edCommandTimeout = nullptr;
};

void RegisterMsConnectionOptionsFrame();
