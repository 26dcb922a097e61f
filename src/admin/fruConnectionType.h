#pragma once
// The tunnel-type frame at the top of a connection options frame: the choice between a direct
// connection, an SSH tunnel and an HTTP tunnel, the tunnel script's address, and links to the SSH
// and HTTP tunnelling dialogs. The frame edits working copies of the SSH, proxy and HTTP
// authentication options; the host's connection options are touched only by LoadFromOptions and
// SaveToOptions.
//
// Three kinds: SSH only (TfrmConnectionType_SSH), HTTP only (TfrmConnectionType_HTTP, a check box
// switches the tunnel on) and both (TfrmConnectionType_SSH_HTTP, two radio buttons). Choosing HTTP
// in the combined frame saves SSH as off while the working copy keeps its setting for a later
// switch back.
//
// The frame also shows the warning the HTTP tunnel gives when a password would travel over plain
// http (SetPasswordWarning). GUI thread only.

#include "fruDBALocalized.h"

#include <QLabel>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;
class TConnectionOptions;
class THTTPAuthOptions;
class THTTPProxyServerOptions;
class TSSHConnectionOptions;

// A label that acts as a hyperlink: styled as one, reachable with Tab, run by a click, Space or
// Enter.
class TLinkLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);
  std::function<void()> OnClick;
  void Click();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
};

// An editable box with the recently used values of a list under the recents key ("\Recents\" +
// name): loading replaces the items (nothing without application settings); saving puts the
// current text first and keeps at most 10 entries.
QComboBox* CreateMRUEdit(QWidget* parent, const QString& name);
// A label of the control (its buddy, for the access key).
QLabel* CreateBuddyLabel(const QString& text, QWidget* buddy, QWidget* parent, const QString& name);
// An edit of a secret: masked, no context menu (nothing reaches the clipboard), no completion from
// earlier input.
QLineEdit* CreateSecretEdit(QWidget* parent, const QString& name);
// `stored`, when given, is the form in which an entry is kept (and shown from the list).
void LoadRecentItems(QComboBox* box, const QString& listName, QString (*stored)(const QString&) = nullptr);
void SaveRecentItems(QComboBox* box, const QString& listName, QString (*stored)(const QString&) = nullptr);

class TfrmConnectionType : public TfrmDBALocalized {
  Q_OBJECT
 public:
  explicit TfrmConnectionType(QWidget* owner = nullptr);
  ~TfrmConnectionType() override;

  void SetControlsEnabled(bool value);
  bool GetControlsEnabled() const { return FEnabled; }
  // LoadFromOptions, then UpdateControls.
  void Load(TConnectionOptions* options);
  void Save(TConnectionOptions* options) { SaveToOptions(options); }
  void LoadRecentURLs();
  void SaveRecentURLs();

  virtual void LoadFromOptions(TConnectionOptions* options);
  virtual void SaveToOptions(TConnectionOptions* options);
  // With the HTTP tunnel: an address that is not blank.
  virtual bool IsValid();
  virtual bool UsesSSHTunnel() { return false; }
  virtual bool UsesHTTPTunnel() { return false; }
  virtual void SetDirectConnection(bool) {}
  virtual void SetHTTPConnection(bool) {}
  virtual void UpdateControls();
  // The SSH picture follows the working copy's Secure; then OnChange.
  virtual void Changed();

  // Shown under the address while not empty (and the HTTP tunnel is chosen).
  void SetPasswordWarning(const QString& text);
  QString GetPasswordWarning() const;

  TSSHConnectionOptions* GetSSHOptions() const { return FSSHOptions.get(); }
  THTTPProxyServerOptions* GetProxyOptions() const { return FProxyOptions.get(); }
  THTTPAuthOptions* GetAuthOptions() const { return FAuthOptions.get(); }
  QString GetURL() const;

  std::function<void(QObject* sender)> OnChange;

  // Handlers.
  void laSSHOptionsClick();
  void laHTTPTunnelingOptionsClick();
  // Opens the normalised address in the browser (http and https only).
  void laTestHTTPScriptClick();
  void edHTTPUrlPropertiesChange();
  void rbDirectConnectionClick();

  TLinkLabel* laSSHOptions;
  QLabel* imSSH;
  QLabel* laHTTPUrl;
  QComboBox* edHTTPUrl;
  TLinkLabel* laHTTPTunnelingOptions;
  TLinkLabel* laTestHTTPScript;
  QLabel* laHTTPWarning;

 protected:
  QWidget* pnlContent;
  QVBoxLayout* FContentLayout;
  QWidget* pnlSSH;
  QWidget* pnlHTTP;

 private:
  bool FEnabled = true;
  std::unique_ptr<TSSHConnectionOptions> FSSHOptions;
  std::unique_ptr<THTTPProxyServerOptions> FProxyOptions;
  std::unique_ptr<THTTPAuthOptions> FAuthOptions;
};

class TfrmConnectionType_SSH : public TfrmConnectionType {
  Q_OBJECT
 public:
  explicit TfrmConnectionType_SSH(QWidget* owner = nullptr);
  bool UsesSSHTunnel() override { return true; }
};

class TfrmConnectionType_HTTP : public TfrmConnectionType {
  Q_OBJECT
 public:
  explicit TfrmConnectionType_HTTP(QWidget* owner = nullptr);
  bool UsesHTTPTunnel() override;
  void SetHTTPConnection(bool value) override;
  void UpdateControls() override;
  void chHTTPConnectionClick();

  QCheckBox* chHTTPConnection = nullptr;
};

class TfrmConnectionType_SSH_HTTP : public TfrmConnectionType {
  Q_OBJECT
 public:
  explicit TfrmConnectionType_SSH_HTTP(QWidget* owner = nullptr);
  bool UsesSSHTunnel() override;
  bool UsesHTTPTunnel() override;
  void SetDirectConnection(bool value) override;
  void SetHTTPConnection(bool value) override;
  void UpdateControls() override;

  QRadioButton* rbDirectConnection = nullptr;
  QRadioButton* rbHTTPConnect = nullptr;
};
