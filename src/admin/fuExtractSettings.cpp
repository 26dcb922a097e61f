/*
 * Runs a wizard that copies chosen branches of the program's stored settings into one registry
 * file. The pages ask for the file name, the parts and the database profiles, and CanGoNext
 * decides for the active page whether Next is enabled. Changes to the fields, boxes and picks come
 * back to UpdateWizardButtons, while the part boxes also adjust the length of the progress bar.
 * Ready starts aReadyExecute, which sends each checked part through ExportPart into a temporary
 * file and then renames it. Whether that succeeds or fails, SetClosingState leaves the wizard with
 * nothing to do but close.
 */
#include "fuExtractSettings.h"

#include "CommonAppSettings.h"
#include "GUIOptions.h"
#include "PromptService.h"
#include "RegRoutines.h"
#include "WizardInfoPanel.h"
#include "WizardPageControl.h"
#include "duDBACommon.h"
#include "fruSelectObjects.h"
#include "uLocalizer.h"
#include "DBAWindowRegistry.h"
#include "uActionList.h"
#include "uVCLUtils.h"
#include "vgDualList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

}  // namespace

// Adds its own controls to the pages the base wizard has already built, so it relies on tsBegin
// and tsFinish having vertical box layouts: the casts below are not checked.
TfmExportSettings::TfmExportSettings(QWidget* owner) : TfmWizard(owner) {
  setObjectName(QStringLiteral("fmExportSettings"));
  SetFormCaption(Localized("langExportSettingsWizard", "Export Settings Wizard"));
  wipWizard->SetCaption(QStringLiteral("Export Settings"));
  // One comment per page, in page order: file, options, databases, finish. A page added or moved
  // needs the same change here.
  wipWizard->SetComments({QStringLiteral("Specify the destination file name"),
                          QStringLiteral("Select the parts of settings to export"),
                          QStringLiteral("Select database profiles to export"),
                          QStringLiteral("Selected settings are ready for export")});

  laWelcome->setText(QStringLiteral("Welcome to the Export Settings Wizard!\r\nThis wizard allows you to export "
                                    "current settings in a whole or partially to a single *.reg file."));
  laWill->setText(QStringLiteral("This wizard will guide you through the process of selecting program options and "
                                 "database profiles for exporting into the file."));
  auto* begin = static_cast<QVBoxLayout*>(tsBegin->layout());
  edFileName = new QLineEdit(tsBegin);
  edFileName->setObjectName(QStringLiteral("edFileName"));
  QAction* browse = edFileName->addAction(QIcon::fromTheme(QStringLiteral("document-save-as")),
                                          QLineEdit::TrailingPosition);
  browse->setToolTip(QStringLiteral("Select destination file"));
  connect(browse, &QAction::triggered, this, [this] { edFileNamePropertiesButtonClick(); });
  auto* laFileName = new QLabel(QStringLiteral("Destination file name"), tsBegin);
  laFileName->setObjectName(QStringLiteral("laFileName"));
  laFileName->setBuddy(edFileName);
  // Positions 2 and 3 put the label and the field after the first two items of the page's layout.
  // The label goes first, which pushes nothing between it and its field.
  begin->insertWidget(2, laFileName);
  begin->insertWidget(3, edFileName);
  connect(edFileName, &QLineEdit::textChanged, this, [this] { UpdateWizardButtons(); });

  tsOptions = new QWidget();
  tsOptions->setObjectName(QStringLiteral("tsOptions"));
  auto* options = new QVBoxLayout(tsOptions);
  // The box is checked here, before toggled is connected further down, so these first changes do
  // not count towards the progress maximum.
  auto addBox = [&](const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), tsOptions);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    options->addWidget(box);
    return box;
  };
  chDBProfiles = addBox("chDBProfiles", "Database profiles");
  chAppOptions = addBox("chAppOptions", "Application options");
  chEditorOptions = addBox("chEditorOptions", "Editor options");
  chAppearanceOptions = addBox("chAppearanceOptions", "Appearance options");
  chForms = addBox("chForms", "Form placements");
  chMRU = addBox("chMRU", "MRU lists");
  options->addStretch();
  // This box has its own handler because it also shows or hides the Databases page; that handler
  // then calls the common one.
  connect(chDBProfiles, &QCheckBox::toggled, this, [this] { chDBProfilesChange(); });
  for (QCheckBox* box : {chAppOptions, chEditorOptions, chAppearanceOptions, chForms, chMRU})
    connect(box, &QCheckBox::toggled, this, [this, box] { chEnvOptionsChange(box); });
  InsertPage(tsOptions, QStringLiteral("Options"));

  tsDatabases = new QWidget();
  tsDatabases->setObjectName(QStringLiteral("tsDatabases"));
  auto* databases = new QVBoxLayout(tsDatabases);
  databases->setContentsMargins(0, 0, 0, 0);
  frmSelectDBs = CreateFrame<TfrmSelectObjects>(tsDatabases);
  frmSelectDBs->setObjectName(QStringLiteral("frmSelectDBs"));
  databases->addWidget(frmSelectDBs);
  TExtraDualList* picks = frmSelectDBs->GetDualList();
  // The frame's own handler is copied into the lambda before the property is overwritten, and is
  // called first. Without this chaining the frame would lose its reaction to added items; the
  // removal handler below does the same.
  auto rerun = [this, added = picks->OnItemAdded](QObject* sender) {
    if (added) added(sender);
    UpdateWizardButtons();
  };
  picks->OnItemAdded = rerun;
  picks->OnItemRemoved = [this, removed = picks->OnItemRemoved](QObject* sender) {
    if (removed) removed(sender);
    UpdateWizardButtons();
  };
  InsertPage(tsDatabases, QStringLiteral("Databases"));

  // The finish page: the log and the progress above the ready text.
  auto* finish = static_cast<QVBoxLayout*>(tsFinish->layout());
  auto* laExportLog = new QLabel(QStringLiteral("Export log"), tsFinish);
  laExportLog->setObjectName(QStringLiteral("laExportLog"));
  mmExportLog = new QPlainTextEdit(tsFinish);
  mmExportLog->setObjectName(QStringLiteral("mmExportLog"));
  mmExportLog->setReadOnly(true);
  laExportLog->setBuddy(mmExportLog);
  pbExport = new QProgressBar(tsFinish);
  pbExport->setObjectName(QStringLiteral("pbExport"));
  // Six steps for the six boxes, which all start checked. From here on the maximum moves only by
  // one per toggle, so a new part needs both a box and a higher number here.
  pbExport->setRange(0, 6);
  pbExport->setValue(0);
  finish->insertWidget(0, laExportLog);
  finish->insertWidget(1, mmExportLog, 1);
  finish->insertWidget(2, pbExport);
  laReady->setText(QStringLiteral("Click \"Ready\" to export settings."));

  SetHelpContext(tsBegin, 60061);
  SetHelpContext(tsOptions, 60062);
  SetHelpContext(tsDatabases, 60063);
  SetHelpContext(tsFinish, 60064);
  resize(600, 400);
}

TfmExportSettings::~TfmExportSettings() = default;

// The name is the program's base name with ".reg": a base name of "admin" gives "admin.reg" in the
// documents folder. The home folder serves when the system reports no documents folder.
QString TfmExportSettings::GetDefaultFileName() {
  // The program's own folder is not writable for users here; their documents folder is.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  return QDir(folder).filePath(GetExeBaseName() + QStringLiteral(".reg"));
}

void TfmExportSettings::FormCreate(QObject* sender) {
  TfmWizard::FormCreate(sender);
  edFileName->setText(GetDefaultFileName());
  edFileName->setFocus();
  UpdateWizardButtons();
}

// The one list of part boxes that CanGoNext checks. A box missing here would not count as a
// selection.
QList<QCheckBox*> TfmExportSettings::PartBoxes() const {
  return {chDBProfiles, chAppOptions, chEditorOptions, chAppearanceOptions, chForms, chMRU};
}

// The begin page needs a file name that is more than blanks, the options page at least one checked
// box, and the databases page at least one picked alias. The last rule applies only when that page
// is shown, so an export without profiles never meets it. The finish page falls through to false,
// as nothing follows it.
bool TfmExportSettings::CanGoNext() {
  QWidget* page = pcWizard->GetActivePage();
  if (page == tsBegin) return !edFileName->text().trimmed().isEmpty();
  if (page == tsOptions) {
    for (QCheckBox* box : PartBoxes())
      if (box->isChecked()) return true;
    return false;
  }
  if (page == tsDatabases) {
    QStringList names;
    frmSelectDBs->GetSelectedDatabaseAliases(names);
    return !names.isEmpty();
  }
  return false;
}

void TfmExportSettings::UpdateWizardButtons() {
  TfmWizard::UpdateWizardButtons();
  if (!pcWizard || !edFileName) return;
  // The base class sets the buttons first and this line then overrides Next alone; in the other
  // order the page's own rule would be lost.
  aNext->setEnabled(CanGoNext());
}

void TfmExportSettings::chDBProfilesChange() {
  pcWizard->SetTabVisible(pcWizard->indexOf(tsDatabases), chDBProfiles->isChecked());
  chEnvOptionsChange(chDBProfiles);
}

void TfmExportSettings::chEnvOptionsChange(QCheckBox* sender) {
  // Keeps the maximum equal to the number of checked boxes. With all six checked it is 6; clearing
  // two makes it 4, and the four calls of ExportPart then end at 4 of 4. A null sender only
  // updates the buttons.
  if (sender) pbExport->setMaximum(pbExport->maximum() + (sender->isChecked() ? 1 : -1));
  UpdateWizardButtons();
}

// The aliases are loaded when the page is first shown, not when the wizard is built. Later visits
// find them already showing and skip the load, so going back and forth does not start the list
// again.
void TfmExportSettings::pcWizardChange() {
  TfmWizard::pcWizardChange();
  if (pcWizard->GetActivePage() == tsDatabases && !frmSelectDBs->IsShowingDatabaseAliases())
    frmSelectDBs->ShowDatabaseAliases();
  UpdateWizardButtons();
}

void TfmExportSettings::edFileNamePropertiesButtonClick() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  request.Title = QStringLiteral("Select destination file");
  request.Filter = QStringLiteral("Registry files (*.reg)|*.reg|All files (*.*)|*.*");
  request.DefaultExtension = QStringLiteral("reg");
  request.OverwritePrompt = true;
  // The dialog opens where the typed name points. An empty field, or a path that ends in a
  // separator, has no file name, and the dialog then gets neither a folder nor a name. Cancelling
  // leaves the field as it was.
  const QFileInfo current(edFileName->text().trimmed());
  if (!current.fileName().isEmpty()) {
    request.InitialFolder = current.absolutePath();
    request.FileName = current.fileName();
  }
  request.Parent = this;
  if (GetPromptService()->ExecuteFileDialog(request)) edFileName->setText(request.FileName);
}

void TfmExportSettings::Log(const QString& line) {
  mmExportLog->appendPlainText(line);
}

// Wraps one part in its log lines and one progress step. An exception from the part skips both the
// success line and the step, so the log ends with the name of the part that failed.
void TfmExportSettings::ExportPart(const char* key, const char* text, const std::function<void()>& exportPart) {
  Log(Localized(key, text));
  exportPart();
  Log(Localized("langCommandCompletedSuccessfully", "The command(s) completed successfully."));
  pbExport->setValue(pbExport->value() + 1);
  // The export runs on the GUI thread, so pending events are handled here to let the log and the
  // bar repaint between parts.
  QApplication::processEvents();
}

// Finds the stored keys of the picked aliases in two passes: the first collects the profile keys
// with their aliases, the second writes those that match. Nothing is written when there is no
// profile storage.
void TfmExportSettings::ExportProfiles(TRegistry* file, const QString& settingsPath) {
  TdmDBACommon* common = GetDBACommon();
  if (!common || !common->GetProfileStorage()) return;
  // The profiles are read from the registry below, not from memory, so unsaved changes have to be
  // stored first.
  common->SaveProfiles();
  QStringList picked;
  frmSelectDBs->GetSelectedDatabaseAliases(picked);
  const TRegRootKey root = AppSettings->GetRootKey();
  // Each profile is a key under its server in the stored tree: the server's own values go along.
  struct TProfileKey {
    QString Alias;
    QString Server;
    QString Profile;
  };
  QList<TProfileKey> keys;
  {
    TRegistry store(root);
    const QString servers = settingsPath + QStringLiteral("\\Storage\\servers");
    if (store.OpenKey(servers, false)) {
      // The names are copied into a list before the loop, because the same object opens other keys
      // inside it and no longer stands on this one.
      const QStringList serverNames = store.GetKeyNames();
      for (const QString& server : serverNames) {
        const QString serverKey = servers + u'\\' + server;
        // Keys are opened by their full path from the root, not relative to the key before. A
        // server without a profiles key is passed over.
        if (!store.OpenKey(serverKey + QStringLiteral("\\profiles"), false)) continue;
        const QStringList profiles = store.GetKeyNames();
        for (const QString& profile : profiles) {
          const QString profileKey = serverKey + QStringLiteral("\\profiles\\") + profile;
          // The type is checked before the value is read, so a profile whose alias is missing or
          // not a string is skipped.
          if (!store.OpenKey(profileKey, false) || store.GetDataType(QStringLiteral("alias")) != TRegDataType::rdString)
            continue;
          keys << TProfileKey{store.ReadString(QStringLiteral("alias")), serverKey, profileKey};
        }
      }
    }
  }
  // The outer loop follows the user's picks, so the file lists the profiles in that order. Case is
  // ignored, so a pick of "Shop" finds a stored "SHOP", and the search for that pick ends at the
  // first match. The server's key is written before the profile beneath it.
  for (const QString& alias : std::as_const(picked))
    for (const TProfileKey& key : std::as_const(keys))
      if (key.Alias.compare(alias, Qt::CaseInsensitive) == 0) {
        ExportRegistryKey(file, root, key.Server, false);
        ExportRegistryKey(file, root, key.Profile, true);
        break;
      }
}

void TfmExportSettings::aReadyExecute() {
  TfmWizard::aReadyExecute();
  // ExportPart handles events during the run, so these actions are disabled first; otherwise a
  // second click on Ready could start another export inside this one.
  aBack->setEnabled(false);
  aNext->setEnabled(false);
  aReady->setEnabled(false);
  const QString fileName = edFileName->text().trimmed();
  // The export is written beside the chosen file and takes its name only when complete: a failed
  // export neither leaves a partial file under that name nor loses a file that stood there.
  const QString partName = fileName + QStringLiteral(".part");
  try {
    VG_ASSERT(AppSettings, "TfmExportSettings: no settings");
    // A new, owner-only file: it may hold scrambled passwords.
    QFile::remove(partName);
    QFile create(partName);
    if (!create.open(QIODevice::WriteOnly))
      throw ERegistryException(
          QStringLiteral("Cannot create the file '%1': %2").arg(partName, create.errorString()));
    create.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    create.close();

    {
      // The registry writes its file once more when it goes: it goes before the file is renamed.
      const QString settingsPath = AppSettings->GetStoragePath();
      const TRegRootKey root = AppSettings->GetRootKey();
      TRegistry file(root, partName);
      if (chDBProfiles->isChecked())
        ExportPart("langExportingProfiles", "Exporting database profiles...",
                   [&] { ExportProfiles(&file, settingsPath); });
      if (chAppOptions->isChecked() || chEditorOptions->isChecked() || chAppearanceOptions->isChecked())
        AppSettings->Save();
      if (chAppOptions->isChecked())
        ExportPart("langExportingAppOptions", "Exporting application options...", [&] {
          ExportRegistryKey(&file, root, settingsPath + QStringLiteral("\\Options\\Application"), true);
          ExportRegistryKey(&file, root, settingsPath, false);
        });
      if (chEditorOptions->isChecked())
        ExportPart("langExportingEditorOptions", "Exporting editor options...", [&] {
          ExportRegistryKey(&file, root, settingsPath + QStringLiteral("\\Options\\Editor"), true);
        });
      if (chAppearanceOptions->isChecked())
        ExportPart("langExportingAppearanceOptions", "Exporting appearance options...", [&] {
          ExportRegistryKey(&file, root, settingsPath + QStringLiteral("\\Options\\Appearance"), true);
        });
      if (chForms->isChecked())
        ExportPart("langExportingFormPlacements", "Exporting form placements...", [&] {
          // The GUI settings name the key for window placements; without them the usual "Windows"
          // key under the settings path is used.
          QString windows;
          if (auto* settings = GetGUIAppSettings())
            settings->GetWindowsKey(windows);
          else
            windows = settingsPath + QStringLiteral("\\Windows");
          ExportRegistryKey(&file, root, windows, true);
        });
      if (chMRU->isChecked())
        ExportPart("langExportingMRULists", "Exporting MRU lists...",
                   [&] { ExportRegistryKey(&file, root, GetRecentsPath(AppSettings), true); });
      file.Flush();
    }
    // rename() replaces the file that stands under the name in one step.
    if (::rename(QFile::encodeName(partName).constData(), QFile::encodeName(fileName).constData()) != 0)
      throw ERegistryException(QStringLiteral("Cannot replace the file '%1': %2")
                                   .arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
  } catch (const Exception& e) {
    // By now unwinding has destroyed the registry object, with its last write to the file, so the
    // removal really is final. The error goes to the log and not to the caller, and the wizard
    // stays open to show it.
    QFile::remove(partName);
    Log(Localized("langFailedEx", "Failed: %s").replace(QStringLiteral("%s"), e.Message()));
  } catch (...) {
    QFile::remove(partName);
    // Anything that is not an Exception goes on to the caller, but the buttons are switched first
    // so that the window can still be closed.
    SetClosingState();
    throw;
  }
  SetClosingState();
}

// Reached after success and after failure alike, as the export cannot be started again from this
// window. Next is enabled explicitly because it was switched off for the run.
void TfmExportSettings::SetClosingState() {
  // Next becomes "Close" and ends the wizard with OK; so does Cancel.
  HideReadyText();
  aCloseWizard->setText(Localized("langClose", "Close"));
  aCloseWizard->setEnabled(true);
  BindButtonToAction(buNext, aCloseWizard);
  buNext->setEnabled(true);
  // The old connections are removed first; otherwise a click would also run the wizard's former
  // cancel handling.
  disconnect(buCancel, nullptr, nullptr, nullptr);
  connect(buCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}

// The export wizard, as the form manager opens it.
void RegisterExportSettingsWindow() {
  // The maker creates a new wizard for each call and reports true only when the modal result is
  // mrOk.
  RegisterWindowMaker<bool()>(QStringLiteral("TfmExportSettings"), [] {
    auto wizard = CreateForm<TfmExportSettings>();
    return wizard->ShowModal() == mrOk;
  });
}
