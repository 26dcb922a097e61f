#pragma once
// The connection frame of a SQL Anywhere profile or comparison source: the framework's host, port,
// credentials and database, plus the engine (database server) name and, under the database name,
// whether the engine starts the database before connecting and stops it after the last disconnect.
//
// With an engine name the database may stay empty (the engine's default database); without one it
// is required. Databases are listed only while an engine is named. The button of the engine name
// opens the engine dialog (fuSelectSingleItem.h) over what the client's dblocate tool finds on the
// network; where the tool is not installed the list stays empty and the name, host and port are
// typed.
//
//   RegisterASAConnectionOptionsFrame();   // under its class name and for the SQL Anywhere kind
//   TfrmConnectionOptions* frame = CreateConnectionOptionsFrame(owner, true, ctSSH, false, true, 0);
//
// GUI thread only.

#include "fruConnectionOptions.h"

#include <QList>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TfmSelectSingleItem;
struct TEngineInfo;

// The database-name frame with the start and stop switches of SQL Anywhere options.
class TfrmASAConnectionDatabase : public TfrmConnectionDatabase {
  Q_OBJECT
 public:
  TfrmASAConnectionDatabase(QWidget* owner, TSelectDatabaseStrategy* strategy);

  void EnabledChanged(bool enabled) override;
  void AfterLoad(TConnectionOptions* options) override;
  void AfterSave(TConnectionOptions* options) override;

  QWidget* pnlAutoStartStop;
  QCheckBox* cbAutoStartDatabase;
  QCheckBox* cbAutoStopDatabase;
};

class TfrmASAConnectionOptions : public TfrmConnectionOptions {
  Q_OBJECT
 public:
  TfrmASAConnectionOptions(QWidget* owner, bool databaseFrame, TConnectionTunnels tunnels, bool serverOptions,
                           bool clientEncoding, int usage);

  bool IsPasswordRequired() override { return false; }
  // Only while no engine is named.
  bool IsDatabaseRequired() override;
  void LoadFromOptions(TConnectionOptions* options) override;
  void SaveToOptions(TConnectionOptions* options) override;
  void UpdateControlsEnabled() override;
  // An engine is named (blanks name none).
  bool CanListDatabases() override;

  // The engine dialog: on OK with a row chosen, host, engine name and port take that engine's.
  void edEngineNamePropertiesButtonClick();
  // The search the dialog runs: the engines found, in the order found.
  void FillEngines(TfmSelectSingleItem* dialog);

  // Runs the dialog modally (replaceable for tests): true when it closed with OK.
  std::function<bool(TfmSelectSingleItem* dialog)> ExecuteEngineDialog;
  // Collects the engines on the network (replaceable for tests); the dblocate tool by default.
  std::function<QList<TEngineInfo>()> LocateEngines;

  QLabel* laEngineName = nullptr;
  QWidget* pnlEngineName = nullptr;
  QLineEdit* edEngineName = nullptr;
  QToolButton* buEngineName = nullptr;

 protected:
  TfrmConnectionDatabase* CreateDatabaseFrameInstance(QWidget* owner,
                                                      TSelectDatabaseStrategy* strategy) override;
};

// Under its class name (the factory names it) and as the frame of the SQL Anywhere kind.
void RegisterASAConnectionOptionsFrame();
