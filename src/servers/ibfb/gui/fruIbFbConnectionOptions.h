#pragma once
// The Firebird connection frame: the framework's frame plus the kind of server (a standard server
// over the network, or the embedded engine of Firebird 3.0 or 2.5 working on a database file), the
// SQL role, the client character set and the switch that connects without firing the database's
// ON CONNECT triggers. The embedded engine has no host, port or role and takes no login: those
// edits are disabled and not required while an embedded kind is chosen. A standard server without
// operating-system authentication requires a password.
//
// Registered under "TfrmIbFbConnectionOptions" (the factory's name) and for the "firebird" server
// kind by RegisterIbFbConnectionOptionsFrame. GUI thread only. Secrets: the password is edited
// masked by the framework frame; nothing here shows or keeps it.

#include "fruConnectionOptions.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class TfrmIbFbConnectionOptions : public TfrmConnectionOptions {
  Q_OBJECT
 public:
  TfrmIbFbConnectionOptions(QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels,
                            bool serverOptions, bool clientEncoding, int usage);
  ~TfrmIbFbConnectionOptions() override;

  // A standard server is chosen (the protocol list's first item).
  bool IsStandard() const;

  // The framework's layout, then the server kinds and the character sets; the advanced panel is
  // hidden on a database list's own page (usage 1).
  void InitControls() override;
  void UpdateControlsEnabled() override;
  void LoadFromOptions(TConnectionOptions* options) override;
  void SaveToOptions(TConnectionOptions* options) override;
  bool IsCredentialsEditable() override;
  bool IsWindowsAuthOffered() override;
  int GetContentHeight() override;
  bool IsHostRequired() override { return IsStandard(); }
  bool IsPortRequired() override { return IsStandard(); }
  bool IsUserNameRequired() override;
  bool IsPasswordRequired() override;

  QLabel* laProtocol = nullptr;
  QComboBox* cbProtocol = nullptr;
  QLabel* laRole = nullptr;
  QLineEdit* edRole = nullptr;
  QWidget* pnlFirebirdAdvanced = nullptr;
  QCheckBox* chSkipDatabaseTriggers = nullptr;

 private:
  // The character set box is shown when the page asked for a client encoding.
  bool ShowsCharacterSet() const { return GetClientEncoding(); }
};

// Registers the frame under its class name and for the "firebird" server kind (once).
void RegisterIbFbConnectionOptionsFrame();
