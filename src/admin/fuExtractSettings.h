#pragma once
// The settings export wizard: the user picks parts of the settings (database profiles and which of
// them, application, editor and appearance options, window placements, recent lists) and a file;
// Ready writes them into one settings export file (RegRoutines.h), part by part, with a log line
// for each. The form manager opens it (ExecuteExportSettings); the options dialog offers it.
//
// Contract: the file is replaced, written owner-only, and holds the profiles' passwords only in the
// scrambled form the store keeps. A failure of a part is logged ("Failed: ...") and stops the
// remaining parts; the wizard then offers only "Close". GUI thread only.

#include "fuWizard.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class TRegistry;
class TfrmSelectObjects;

class TfmExportSettings : public TfmWizard {
  Q_OBJECT
 public:
  explicit TfmExportSettings(QWidget* owner = nullptr);
  ~TfmExportSettings() override;

  void FormCreate(QObject* sender) override;
  // The rule of the Next button on each page: a file name; at least one part; at least one profile.
  bool CanGoNext() override;
  void UpdateWizardButtons() override;
  // "Database profiles" shows or hides the profile page; every box moves the progress maximum.
  void chDBProfilesChange();
  void chEnvOptionsChange(QCheckBox* sender);
  // Chooses the file in a save dialog starting at the current name.
  void edFileNamePropertiesButtonClick();
  // The default file: the user's documents folder and the program's name with ".reg".
  static QString GetDefaultFileName();

  QLineEdit* edFileName;
  QWidget* tsOptions;
  QCheckBox* chDBProfiles;
  QCheckBox* chAppOptions;
  QCheckBox* chEditorOptions;
  QCheckBox* chAppearanceOptions;
  QCheckBox* chForms;
  QCheckBox* chMRU;
  QWidget* tsDatabases;
  TfrmSelectObjects* frmSelectDBs;
  QPlainTextEdit* mmExportLog;
  QProgressBar* pbExport;

 protected:
  void pcWizardChange() override;
  void aReadyExecute() override;

 private:
  void Log(const QString& line);
  // One part: the log line before it, the export, the success line after it.
  void ExportPart(const char* key, const char* text, const std::function<void()>& exportPart);
  void ExportProfiles(TRegistry* file, const QString& settingsPath);
  void SetClosingState();
  QList<QCheckBox*> PartBoxes() const;
};

// Registers the wizard as the window "TfmExportSettings" the form manager opens.
void RegisterExportSettingsWindow();
