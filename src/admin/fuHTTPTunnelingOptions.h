#pragma once
// The HTTP tunnelling options: the proxy between the program and the tunnel script, the basic
// authentication at the script, and the modal dialog that edits both. The dialog writes into the
// options only when closed with OK; OK is enabled while the proxy settings are complete. Passwords
// are edited masked. GUI thread only.

#include "fruDBALocalized.h"
#include "fuOKDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class THTTPAuthOptions;
class THTTPProxyServerOptions;

class TfrmHTTPProxyOptions : public TfrmDBALocalized {
  Q_OBJECT
 public:
  explicit TfrmHTTPProxyOptions(QWidget* owner = nullptr);
  // Null options are a programming error.
  void LoadFromOptions(THTTPProxyServerOptions* options);
  void SaveToOptions(THTTPProxyServerOptions* options);
  void UpdateControls();
  // With the proxy on: an address and a port.
  bool IsValid();

  QGroupBox* gbProxy;
  QCheckBox* chUseProxy;
  QLabel* laAddress;
  QComboBox* cbAddress;
  QLabel* laPort;
  QSpinBox* edPort;
  QLabel* laLogin;
  QLineEdit* edLogin;
  QLabel* laPassword;
  QLineEdit* edPassword;
  std::function<void()> OnChange;
};

class TfrmHTTPAuthOptions : public TfrmDBALocalized {
  Q_OBJECT
 public:
  explicit TfrmHTTPAuthOptions(QWidget* owner = nullptr);
  void LoadFromOptions(THTTPAuthOptions* options);
  void SaveToOptions(THTTPAuthOptions* options);

  QGroupBox* gbAuth;
  QLabel* laLogin;
  QLineEdit* edLogin;
  QLabel* laPassword;
  QLineEdit* edPassword;
};

class TfmHTTPTunnelingOptions : public TfmOKDialog {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "HTTP tunneling options")
  Q_CLASSINFO("DefaultCaptionKey", "langHTTPTunnelingOptions")
 public:
  TfmHTTPTunnelingOptions(QWidget* owner, THTTPProxyServerOptions* proxyOptions, THTTPAuthOptions* authOptions);
  ~TfmHTTPTunnelingOptions() override;
  void LoadControls();
  void UpdateControls();
  void DoCloseQuery(bool& canClose) override;

  TfrmHTTPProxyOptions* frmProxy;
  TfrmHTTPAuthOptions* frmAuth;

 private:
  THTTPProxyServerOptions* FProxyOptions;
  THTTPAuthOptions* FAuthOptions;
};
