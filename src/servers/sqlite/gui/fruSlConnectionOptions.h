#pragma once
// The SQLite connection frame: the framework's frame for a database file, plus the file's
// encryption key (edited masked), native foreign key support and read-only opening. A file needs
// no user name; user name and password are offered only on the profile page (purpose 2), where
// SQLite's user authentication may apply. Registered for the "sqlite" server kind by
// RegisterSQLiteConnectionFrames. GUI thread only.
//
// Secrets: the key is the file's encryption key; it goes into the options object as typed and is
// never shown in the clear.

#include "fruConnectionOptions.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class TfrmSlConnectionOptions : public TfrmConnectionOptions {
  Q_OBJECT
 public:
  TfrmSlConnectionOptions(QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels, bool serverOptions,
                          bool clientEncoding, int usage);
  ~TfrmSlConnectionOptions() override;

  int GetContentHeight() override;
  bool IsUserNameRequired() override { return false; }
  bool HasCredentials() override { return GetUsage() == 2; }
  void LoadFromOptions(TConnectionOptions* options) override;
  void SaveToOptions(TConnectionOptions* options) override;
  void UpdateControlsEnabled() override;

  QWidget* pnlSlDatabaseKey = nullptr;
  QLabel* laSlDatabaseKey = nullptr;
  QLineEdit* edSlDatabaseKey = nullptr;
  QWidget* pnlEnableNativeForeignKeySupport = nullptr;
  QCheckBox* chEnableNativeForeignKeySupport = nullptr;
  QWidget* pnlOpenInReadOnlyMode = nullptr;
  QCheckBox* chOpenInReadOnlyMode = nullptr;
};

// Registers the frame for the "sqlite" server kind (once; later calls do nothing).
void RegisterSQLiteConnectionFrames();
