#pragma once
// The SSH tunnel options: the frame with the SSH server, the login and the way of logging in, and
// the modal dialog around it with the switch that turns the tunnel on. The dialog writes into the
// options only when closed with OK; with the switch off OK is always possible and the frame's
// values are still kept. Passwords and pass phrases are edited masked.
//
// Host keys: the tunnel checks the SSH server's key against the known-hosts file; a key it does not
// know yet is shown to the user with its fingerprint (ConfirmSSHHostKey), and only a key the user
// trusts is recorded and used. GUI thread only (the confirmation may be asked from any thread; the
// question is shown on the GUI thread).

#include "fruDBALocalized.h"
#include "fuOKDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TcxButtonEdit;
class TSSHConnectionOptions;
struct TSSHHostKeyInfo;

class TfrmSSHTunnelOptions : public TfrmDBALocalized {
  Q_OBJECT
 public:
  explicit TfrmSSHTunnelOptions(QWidget* owner = nullptr);
  ~TfrmSSHTunnelOptions() override;

  // Null options: only the enabling step.
  void LoadFromOptions(TSSHConnectionOptions* options);
  // One change notification of the options for all values; nothing for null options.
  void SaveToOptions(TSSHConnectionOptions* options);
  void UpdateAuthControls();
  bool IsValid();
  void LoadRecentHosts();
  void SaveRecentHosts();
  void edSSHPrivateKeyPropertiesButtonClick();

  QGroupBox* gbSSHTunnel;
  QLabel* laSSHHost;
  QComboBox* cbSSHHost;
  QLabel* laSSHPort;
  QSpinBox* edSSHPort;
  QGroupBox* gbAuthentication;
  QLabel* laSSHLogin;
  QLineEdit* edSSHLogin;
  QRadioButton* rbByPassword;
  QRadioButton* rbByCertificate;
  QRadioButton* rbKeyboardInteractive;
  QLabel* laSSHPassword;
  QLineEdit* edSSHPassword;
  QLabel* laPrivateKey;
  TcxButtonEdit* edSSHPrivateKey;
  QLabel* laPassphrase;
  QLineEdit* edSSHPrivateKeyPassphrase;

  // Any edit of the frame.
  std::function<void()> OnChange;
};

class TfmSSHTunnelOptions : public TfmOKDialog {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "SSH Options")
  Q_CLASSINFO("DefaultCaptionKey", "langSSHOptions")
 public:
  TfmSSHTunnelOptions(QWidget* owner, TSSHConnectionOptions* options);
  ~TfmSSHTunnelOptions() override;

  void LoadControls();
  // The frame follows the switch; OK is enabled when the switch is off or the frame is valid.
  void UpdateControls();
  // On OK: Secure from the switch, the frame's values, the recent hosts.
  void DoCloseQuery(bool& canClose) override;

  QCheckBox* chSSHTunnel;
  TfrmSSHTunnelOptions* frmSSHTunnelOptions;

 private:
  TSSHConnectionOptions* FOptions;
};

// Asks the user whether to trust an SSH server's host key the known-hosts file does not list,
// showing the host, the key type and its fingerprint; No is the default answer.
bool ConfirmSSHHostKey(const TSSHHostKeyInfo& key);
// Makes ConfirmSSHHostKey the tunnels' process-wide confirmation (once; only in a GUI run).
void InstallSSHHostKeyConfirmation();
