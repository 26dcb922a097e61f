#pragma once
// The connection frame of a MaxDB profile or comparison source: the framework's host (the
// server node), database, user and password, and the MaxDB ODBC driver chosen from those installed
// (the driver manager's list, filtered as the module filters it), or typed when the list holds
// none. A MaxDB connection has no port.
//
//   RegisterMaxFrames();
//   auto* frame = new TfrmMaxConnectionOptions(parent, true, {}, false, false, 0);
//   frame->LoadFromOptions(options);   // the options' driver, or the module's default driver
//
// GUI thread only.

#include "fruConnectionOptions.h"

class QComboBox;
class QLabel;

class TfrmMaxConnectionOptions : public TfrmConnectionOptions {
  Q_OBJECT
 public:
  TfrmMaxConnectionOptions(QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels, bool serverOptions,
                           bool clientEncoding, int usage);

  // The base, then the driver of MaxDB options (the default driver when they name none).
  void LoadFromOptions(TConnectionOptions* options) override;
  void SaveToOptions(TConnectionOptions* options) override;
  bool IsPortRequired() override { return false; }
  // The base answer and a driver that is not blank.
  bool IsValid() override;
  void UpdateControlsEnabled() override;
  int GetContentHeight() override;
  // The installed MaxDB drivers into the list, the text kept.
  void FillDrivers();

  QWidget* pnlDriver = nullptr;
  QLabel* laDriver = nullptr;
  QComboBox* cbDriver = nullptr;
};

// Under its class name and as the frame of the MaxDB kind.
void RegisterMaxConnectionOptionsFrame();
