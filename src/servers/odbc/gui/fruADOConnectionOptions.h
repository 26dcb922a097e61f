#pragma once
// The connection frame of generic ODBC profiles: below the user name and password the connection
// string, typed or built with the connection-string dialog (its button). Host, port and tunnels do
// not apply (the connection string names the server); the user name and password stay, so that
// credentials are stored scrambled in the profile and handed to the driver apart from the string
// rather than typed into it in the clear. GUI thread only.

#include "fruConnectionOptions.h"

#include <functional>

class QLineEdit;
class QToolButton;

class TfrmADOConnectionOptions : public TfrmConnectionOptions {
  Q_OBJECT
 public:
  TfrmADOConnectionOptions(QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels, bool serverOptions,
                           bool clientEncoding, int usage);

  // The base, then the connection string of generic options.
  void LoadFromOptions(TConnectionOptions* options) override;
  void SaveToOptions(TConnectionOptions* options) override;
  bool IsUserNameRequired() override { return false; }
  bool IsDatabaseRequired() override { return false; }
  // The base answer and a connection string that is not blank.
  bool IsValid() override;
  void UpdateControlsEnabled() override;
  int GetContentHeight() override;
  // The button: the dialog starts from the text; a non-empty answer replaces it.
  void edConnectionStrPropertiesButtonClick();

  // The dialog the button opens (the connection-string dialog unless replaced): true with a
  // string when accepted.
  std::function<bool(QWidget* parent, QString& connectionString)> DataLinkDialog;

  QWidget* pnlConnectionString = nullptr;
  QLabel* laConnectionStr = nullptr;
  QLineEdit* edConnectionStr = nullptr;
  QToolButton* buConnectionStr = nullptr;
};

// Registers the frame's maker under its class name (the generic factory names it).
void RegisterADOConnectionOptionsFrame();
