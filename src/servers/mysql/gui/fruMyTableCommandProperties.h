#pragma once
// The option frames of the MySQL table maintenance commands, each a plain grid of rows (no
// categories) over the command's options object:
//   CHECK TABLE           For update (FOR UPGRADE, only where the server offers it), Quick, Fast,
//                         Medium, Extended, Changed
//   ANALYZE / OPTIMIZE    No write to bin log
//   REPAIR TABLE          No write to bin log, Quick, Extended, Use FRM
//   BACKUP/RESTORE TABLE  Path (typed, or chosen in the folder dialog); no path, no apply
// Deferred: the options take the rows on SaveProperties. GUI thread only.

#include "fruGridObjectProperties.h"

#include <functional>

class TMyBackupRestoreTableCommandOptions;
class TMyCheckTableCommandOptions;
class TMyCustomTableCommandWithLogOptions;
class TMyRepairTableCommandOptions;

class TfrmMyCheckTableCommandProperties : public TfrmGridObjectProperties {
  Q_OBJECT
 public:
  explicit TfrmMyCheckTableCommandProperties(QWidget* owner = nullptr);
  TMyCheckTableCommandOptions* GetOptions() const;
  void InitializeForObject() override;
  void LoadProperties() override;
  void SaveProperties() override;
  bool HasVisibleRows() override { return true; }

  TcxEditorRow* vrForUpdate;
  TcxEditorRow* vrQuick;
  TcxEditorRow* vrFast;
  TcxEditorRow* vrMedium;
  TcxEditorRow* vrExtended;
  TcxEditorRow* vrChanged;
};

class TfrmMyCustomTableCommandWithLogProperties : public TfrmGridObjectProperties {
  Q_OBJECT
 public:
  explicit TfrmMyCustomTableCommandWithLogProperties(QWidget* owner = nullptr);
  TMyCustomTableCommandWithLogOptions* GetOptions() const;
  void LoadProperties() override;
  void SaveProperties() override;
  bool HasVisibleRows() override { return true; }

  TcxEditorRow* vrNoWriteToBinLog;
};

class TfrmMyRepairTableCommandProperties : public TfrmMyCustomTableCommandWithLogProperties {
  Q_OBJECT
 public:
  explicit TfrmMyRepairTableCommandProperties(QWidget* owner = nullptr);
  TMyRepairTableCommandOptions* GetRepairOptions() const;
  void LoadProperties() override;
  void SaveProperties() override;

  TcxEditorRow* vrQuick;
  TcxEditorRow* vrExtended;
  TcxEditorRow* vrUseFRM;
};

class TfrmMyBackupRestoreTableCommandProperties : public TfrmGridObjectProperties {
  Q_OBJECT
 public:
  explicit TfrmMyBackupRestoreTableCommandProperties(QWidget* owner = nullptr);
  TMyBackupRestoreTableCommandOptions* GetOptions() const;
  void LoadProperties() override;
  void SaveProperties() override;
  // The base rule and a path that is not blank.
  bool CanApply() override;
  bool HasVisibleRows() override { return true; }
  // The folder dialog starts in the row's folder; a chosen folder replaces the row's text, a
  // cancelled dialog leaves it.
  void vrPathEditPropertiesButtonClick();

  // The folder dialog (dlgBrowseFolder unless replaced): true with the folder when one was chosen.
  std::function<bool(QWidget* parent, const QString& start, QString& folder)> dlgBrowseFolder;

  TcxEditorRow* vrPath;
};

void RegisterMyTableCommandFrames();
