/*
 * Builds the options page of the import from four frames: records, actions, logging and data
 * loader. The controls themselves hold the settings, apart from the two script texts, which are
 * members of the actions frame. LoadFrom spreads an options object over the frames and SaveTo
 * collects it again. The frames do not know each other: a change in the actions frame calls back
 * into the page, which then enables or disables the loader. That state in turn decides the value
 * of GetStrategyKind.
 */
#include "fruImportOptionsController.h"

#include "fruFileName.h"
#include "fruOptionTitle.h"
#include "uImport3Common.h"
#include "uImport3GUIUtils.h"
#include "uStorer.h"

#include "uException.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {
// The title above, the option controls indented below it.
QVBoxLayout* TitledLayout(QWidget* frame, TfrmOptionTitle*& title, QWidget*& body) {
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 4);
  // Title and body are handed back through the reference parameters. The body has no layout yet;
  // the caller must give it one for its controls.
  title = CreateFrame<TfrmOptionTitle>(frame);
  layout->addWidget(title);
  body = new QWidget(frame);
  body->setObjectName(QStringLiteral("pnlOptions"));
  layout->addWidget(body);
  return layout;
}

// The key is read as Latin-1 but the fallback text as UTF-8, so only the text may hold characters
// beyond Latin-1. The localizer must not be null, hence the replacement or assertion at the start
// of the constructors.
QString Localized(const ILocalizerPtr& localizer, const char* key, const char* text) {
  return localizer->LocalizeString(QString::fromLatin1(key), QString::fromUtf8(text));
}
}  // namespace

// --- Records

TfrmImportConstraintOptions::TfrmImportConstraintOptions(QWidget* owner, ILocalizerPtr localizer)
    : TfrmBase(owner) {
  if (!localizer) localizer = GetNullLocalizer();
  setObjectName(QStringLiteral("frmImportConstraintOptions"));
  QWidget* body = nullptr;
  TitledLayout(this, frmTitle, body);
  frmTitle->SetCaption(Localized(localizer, "langRecords", "Records "));
  frmTitle->SetDescription(
      Localized(localizer, "langSpecifyRecordsToImport", "Specify the number of records to import."));
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(22, 0, 0, 0);
  auto* laSkip = new QLabel(Localized(localizer, "langSkip", "Skip"), body);
  laSkip->setObjectName(QStringLiteral("laSkip"));
  edSkip = new QSpinBox(body);
  edSkip->setObjectName(QStringLiteral("edSkip"));
  edSkip->setRange(0, INT_MAX);
  laSkip->setBuddy(edSkip);
  grid->addWidget(laSkip, 0, 0);
  grid->addWidget(edSkip, 0, 1);
  grid->addWidget(new QLabel(Localized(localizer, "langRecordS", "record(s)"), body), 0, 2);
  // The two radio buttons exclude each other because they share the parent widget; moving one to
  // another parent would allow both to be checked.
  raImportAll = new QRadioButton(Localized(localizer, "langImportAllRecords", "Import all records"), body);
  raImportAll->setObjectName(QStringLiteral("raImportAll"));
  raImportAll->setChecked(true);
  grid->addWidget(raImportAll, 1, 0, 1, 3);
  raImportOnly = new QRadioButton(Localized(localizer, "langImportOnly", "Import only"), body);
  raImportOnly->setObjectName(QStringLiteral("raImportOnly"));
  grid->addWidget(raImportOnly, 2, 0);
  edRecordCount = new QSpinBox(body);
  edRecordCount->setObjectName(QStringLiteral("edRecordCount"));
  // The lower bound is 1, so "Import only" cannot ask for zero records. The skip count, in
  // contrast, may be 0.
  edRecordCount->setRange(1, INT_MAX);
  edRecordCount->setValue(100);
  grid->addWidget(edRecordCount, 2, 1);
  laRecordCount = new QLabel(Localized(localizer, "langRecordS", "record(s)"), body);
  laRecordCount->setObjectName(QStringLiteral("laRecordCount"));
  grid->addWidget(laRecordCount, 2, 2);
  grid->setColumnStretch(3, 1);
  // A switch toggles both buttons, so the update runs twice. That does no harm, as it derives the
  // state anew from the buttons.
  connect(raImportAll, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
  connect(raImportOnly, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
  // The default was checked before the signals were connected, so the first state has to be set by
  // hand.
  UpdateEnabling();
}

TfrmImportConstraintOptions::~TfrmImportConstraintOptions() = default;

void TfrmImportConstraintOptions::UpdateEnabling() {
  edRecordCount->setEnabled(raImportOnly->isChecked());
  laRecordCount->setEnabled(raImportOnly->isChecked());
}

bool TfrmImportConstraintOptions::GetImportAll() const {
  return raImportAll->isChecked();
}

// Checks the wanted button instead of unchecking the other one: Qt ignores an attempt to uncheck
// the checked button of an exclusive group.
void TfrmImportConstraintOptions::SetImportAll(bool value) {
  (value ? raImportAll : raImportOnly)->setChecked(true);
}

// Returns the number in the box even while all records are imported and the box is disabled.
// Callers must look at GetImportAll first.
int TfrmImportConstraintOptions::GetRecordCount() const {
  return edRecordCount->value();
}

// The spin box clamps the value to its range, so 0 or a negative number becomes 1.
void TfrmImportConstraintOptions::SetRecordCount(int value) {
  edRecordCount->setValue(value);
}

int TfrmImportConstraintOptions::GetSkipCount() const {
  return edSkip->value();
}

void TfrmImportConstraintOptions::SetSkipCount(int value) {
  edSkip->setValue(value);
}

// --- Actions

TfrmImportActionOptions::TfrmImportActionOptions(QWidget* owner, ILocalizerPtr localizer,
                                                 bool updateExistingVisible, TSQLEditorFactory editorFactory)
    : TfrmBase(owner),
      FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()),
      FEditorFactory(std::move(editorFactory)) {
  setObjectName(QStringLiteral("frmImportActionOptions"));
  QWidget* body = nullptr;
  TitledLayout(this, frmTitle, body);
  frmTitle->SetCaption(Localized(FLocalizer, "langActions", "Actions"));
  frmTitle->SetDescription(
      Localized(FLocalizer, "langSelectImportMode",
                "Select a desired import mode and SQL scripts to execute before and/or after "
                "the importing."));
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(22, 0, 0, 0);
  chEmptyTarget = new QCheckBox(
      Localized(FLocalizer, "langEmptyTargetBeforeImporting", "Empty target before importing"), body);
  chEmptyTarget->setObjectName(QStringLiteral("chEmptyTarget"));
  grid->addWidget(chEmptyTarget, 0, 0);
  buScripts = new QPushButton(Localized(FLocalizer, "langCustomizeScripts", "Customize scripts..."), body);
  buScripts->setObjectName(QStringLiteral("buScripts"));
  grid->addWidget(buScripts, 0, 1, Qt::AlignRight);
  chUpdateExisting =
      new QCheckBox(Localized(FLocalizer, "langUpdateExistingRecords", "Update existing records"), body);
  chUpdateExisting->setObjectName(QStringLiteral("chUpdateExisting"));
  chUpdateExisting->setVisible(updateExistingVisible);
  grid->addWidget(chUpdateExisting, 1, 0);
  grid->setColumnStretch(0, 1);
  // Emptying the target leaves no rows to update, so the other box is disabled. Its check mark
  // stays and counts again once this box is cleared.
  connect(chEmptyTarget, &QCheckBox::toggled, this, [this] {
    chUpdateExisting->setEnabled(!chEmptyTarget->isChecked());
    Changed();
  });
  connect(chUpdateExisting, &QCheckBox::toggled, this, [this] { Changed(); });
  connect(buScripts, &QPushButton::clicked, this, &TfrmImportActionOptions::CustomizeScripts);
}

TfrmImportActionOptions::~TfrmImportActionOptions() = default;

void TfrmImportActionOptions::Changed() {
  // The handler is optional, and the boxes can change before the page has set one.
  if (FOnChange) FOnChange();
}

bool TfrmImportActionOptions::GetEmptyTarget() const {
  return chEmptyTarget->isChecked();
}

void TfrmImportActionOptions::SetEmptyTarget(bool value) {
  chEmptyTarget->setChecked(value);
}

// Locks or unlocks the box without changing its check mark; a caller that locks it must also set
// the value it wants.
void TfrmImportActionOptions::EnableEmptyTarget(bool enabled) {
  chEmptyTarget->setEnabled(enabled);
}

// True only if the box is offered, enabled and checked and the target is not emptied. With both
// boxes checked the result is false. The test uses isHidden, not isVisible, because isVisible
// would also be false while the page itself is not on screen.
bool TfrmImportActionOptions::GetUpdateExisting() const {
  return !chUpdateExisting->isHidden() && chUpdateExisting->isEnabled() && chUpdateExisting->isChecked() &&
         !chEmptyTarget->isChecked();
}

// Ignored where the box is not offered, so a stored setting cannot switch on an update the target
// does not support. A box that is merely disabled still takes the value.
void TfrmImportActionOptions::SetUpdateExisting(bool value) {
  if (!chUpdateExisting->isHidden()) chUpdateExisting->setChecked(value);
}

void TfrmImportActionOptions::CustomizeScripts() {
  // Works on the same two members that LoadFrom fills and SaveTo reads. The editor factory is
  // passed without a move, as the button can be clicked repeatedly.
  EditImportScripts(this, FLocalizer, FEditorFactory, ScriptBefore, ScriptAfter);
}

// --- Logging

TfrmLoggingOptions::TfrmLoggingOptions(QWidget* owner, ILocalizerPtr localizer) : TfrmBase(owner) {
  if (!localizer) localizer = GetNullLocalizer();
  setObjectName(QStringLiteral("frmLoggingOptions"));
  QWidget* body = nullptr;
  TitledLayout(this, frmTitle, body);
  frmTitle->SetCaption(Localized(localizer, "langLogging", "Logging   "));
  frmTitle->SetDescription(Localized(
      localizer, "langLoggingDescription",
      "Enable this feature to get a detailed description of all the actions occurred during the import "
      "process. "
      "To add current timestamp to the log file name, use the %ts:TIMESTAMP_FORMAT% string (for example, "
      "%ts:yyyy_mm_dd%)."));
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(22, 0, 0, 0);
  chLogging = new QCheckBox(Localized(localizer, "langEnableLogging", "Enable logging"), body);
  chLogging->setObjectName(QStringLiteral("chLogging"));
  layout->addWidget(chLogging);
  frmLogFileName = CreateFrame<TfrmFileName>(body);
  frmLogFileName->setObjectName(QStringLiteral("frmLogFileName"));
  frmLogFileName->SetLocalizer(localizer);
  frmLogFileName->SetCaption(Localized(localizer, "langLogFileName", "Log file name"));
  frmLogFileName->SetDialogKind(1);
  frmLogFileName->SetFilter(GetDataFormatFilter(TDataFileFormat::Log, true));
  frmLogFileName->SetDefaultExtension(QStringLiteral("log"));
  layout->addWidget(frmLogFileName);
  chShowLog = new QCheckBox(Localized(localizer, "langShowLogOnError", "Show log on error"), body);
  chShowLog->setObjectName(QStringLiteral("chShowLog"));
  chShowLog->setChecked(true);
  layout->addWidget(chShowLog);
  connect(chLogging, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  UpdateEnabling();
}

TfrmLoggingOptions::~TfrmLoggingOptions() = default;

// Disabling keeps the file name and the check mark, so switching logging off and on again loses
// nothing. GetLogFileName still returns the name while logging is off.
void TfrmLoggingOptions::UpdateEnabling() {
  frmLogFileName->SetEnabled(chLogging->isChecked());
  chShowLog->setEnabled(chLogging->isChecked());
}

bool TfrmLoggingOptions::GetLogging() const {
  return chLogging->isChecked();
}

void TfrmLoggingOptions::SetLogging(bool value) {
  chLogging->setChecked(value);
  // The toggled signal comes only when the value changes; this call brings the dependent controls
  // in line in the other case too.
  UpdateEnabling();
}

QString TfrmLoggingOptions::GetLogFileName() const {
  return frmLogFileName->GetFileName();
}

void TfrmLoggingOptions::SetLogFileName(const QString& value) {
  frmLogFileName->SetFileName(value);
}

bool TfrmLoggingOptions::GetShowLogOnError() const {
  return chShowLog->isChecked();
}

void TfrmLoggingOptions::SetShowLogOnError(bool value) {
  chShowLog->setChecked(value);
}

// --- Data loader

TfrmImportDataLoaderOptions::TfrmImportDataLoaderOptions(QWidget* owner, const QString& loaderDescription,
                                                         const QString& loaderName, ILocalizerPtr localizer)
    : TfrmBase(owner) {
  // The records, actions and logging frames replace a null localizer, but this one requires it.
  VG_ASSERT(localizer, "fruImportDataLoaderOptions: localizer must be assigned");
  setObjectName(QStringLiteral("frmImportDataLoaderOptions"));
  QWidget* body = nullptr;
  TitledLayout(this, frmTitle, body);
  frmTitle->SetCaption(loaderName + u' ');
  frmTitle->SetDescription(loaderDescription);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(22, 0, 0, 0);
  // The placeholder is replaced as plain text, so a translation may put it anywhere: for a loader
  // named "Bulk" the default caption reads "Use Bulk".
  chUseLoader = new QCheckBox(
      Localized(localizer, "langUseSomething", "Use %s").replace(QStringLiteral("%s"), loaderName), body);
  chUseLoader->setObjectName(QStringLiteral("chUseLoader"));
  chUseLoader->setChecked(true);
  layout->addWidget(chUseLoader);
}

TfrmImportDataLoaderOptions::~TfrmImportDataLoaderOptions() = default;

// A disabled box counts as not checked, though it keeps its mark. The user's choice therefore
// returns when EnableLoader(true) is called.
bool TfrmImportDataLoaderOptions::GetUseLoader() const {
  return chUseLoader->isEnabled() && chUseLoader->isChecked();
}

void TfrmImportDataLoaderOptions::SetUseLoader(bool value) {
  chUseLoader->setChecked(value);
}

void TfrmImportDataLoaderOptions::EnableLoader(bool enabled) {
  chUseLoader->setEnabled(enabled);
}

// --- The page

TfrmImportOptionsController::TfrmImportOptionsController(QWidget* owner,
                                                         const TImportTargetAbilities& abilities,
                                                         TSQLEditorFactory editorFactory,
                                                         ILocalizerPtr localizer)
    : TfrmBase(owner), FAbilities(abilities) {
  VG_ASSERT(localizer, "fruImportOptionsController: localizer must be assigned");
  setObjectName(QStringLiteral("frmImportOptionsController"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  frmConstraint = CreateFrame<TfrmImportConstraintOptions>(this, localizer);
  layout->addWidget(frmConstraint);
  // The factory can be moved because this is the only frame that takes it, while the localizer is
  // copied since the later frames need it as well.
  frmActions = CreateFrame<TfrmImportActionOptions>(this, localizer, abilities.SupportsUpsert,
                                                    std::move(editorFactory));
  layout->addWidget(frmActions);
  frmLogging = CreateFrame<TfrmLoggingOptions>(this, localizer);
  layout->addWidget(frmLogging);
  frmDataLoader = CreateFrame<TfrmImportDataLoaderOptions>(this, abilities.LoaderDescription,
                                                           abilities.LoaderName, localizer);
  // Without bulk insert the frame is both hidden and unchecked. The constructor of the frame
  // checks the box, so hiding alone would leave GetUseLoader true.
  frmDataLoader->setVisible(abilities.BulkInsert);
  frmDataLoader->SetUseLoader(abilities.BulkInsert);
  layout->addWidget(frmDataLoader);
  layout->addStretch(1);
  frmActions->EnableEmptyTarget(abilities.CanEmpty);
  // Where the target can be emptied the box starts checked, so emptying is the default until
  // LoadFrom or the user changes it.
  frmActions->SetEmptyTarget(abilities.CanEmpty);
  frmActions->SetOnChange([this] { ActionsChanged(); });
  // The handler was set after the first values, so it has missed them and the loader state is
  // worked out once here.
  ActionsChanged();
}

TfrmImportOptionsController::~TfrmImportOptionsController() = default;

// Example: checking "Update existing records" disables the loader and the strategy becomes 1.
// Checking "Empty target" as well makes GetUpdateExisting false, so the loader is enabled again
// and, if shown and checked, the strategy is 3.
void TfrmImportOptionsController::ActionsChanged() {
  // No loader updates rows in place by the chosen key: updating existing rows runs as statements.
  frmDataLoader->EnableLoader(!frmActions->GetUpdateExisting());
}

int TfrmImportOptionsController::GetStrategyKind() const {
  return !frmDataLoader->isHidden() && frmDataLoader->GetUseLoader() ? 3 : 1;
}

// Show log on error and the loader choice are not touched here or in SaveTo; callers carry them
// over through the accessors at the end.
void TfrmImportOptionsController::LoadFrom(const TImportOptions& options) {
  frmConstraint->SetSkipCount(options.SkipCount);
  frmConstraint->SetImportAll(options.ImportAll);
  // A stored count of 0 or less is raised to 1, the smallest number the box accepts.
  frmConstraint->SetRecordCount(std::max(1, options.RecordCount));
  // A stored wish to empty the target is dropped if this target cannot be emptied. The box is
  // disabled then, and the user could not clear it.
  frmActions->SetEmptyTarget(options.EmptyTarget && FAbilities.CanEmpty);
  frmActions->ScriptBefore = options.ScriptBefore;
  frmActions->ScriptAfter = options.ScriptAfter;
  // Only the value 1 checks the box; any other number clears it.
  frmActions->SetUpdateExisting(options.UpdateExisting == 1);
  frmLogging->SetLogging(options.Logging);
  frmLogging->SetLogFileName(options.LogFileNameTemplate);
  // The setters signal only real changes, so the loader state is refreshed once more after all
  // values are in place.
  ActionsChanged();
}

void TfrmImportOptionsController::SaveTo(TImportOptions* options) const {
  options->SkipCount = frmConstraint->GetSkipCount();
  options->ImportAll = frmConstraint->GetImportAll();
  options->RecordCount = frmConstraint->GetRecordCount();
  options->EmptyTarget = frmActions->GetEmptyTarget();
  // Stores the effective value, not the check mark: if both action boxes are checked, 0 is saved
  // and a later LoadFrom shows the update box cleared.
  options->UpdateExisting = frmActions->GetUpdateExisting() ? 1 : 0;
  options->ScriptBefore = frmActions->ScriptBefore;
  options->ScriptAfter = frmActions->ScriptAfter;
  options->Logging = frmLogging->GetLogging();
  options->LogFileNameTemplate = frmLogging->GetLogFileName();
}

bool TfrmImportOptionsController::GetShowLogOnError() const {
  return frmLogging->GetShowLogOnError();
}

void TfrmImportOptionsController::SetShowLogOnError(bool value) {
  frmLogging->SetShowLogOnError(value);
}

// Looks at the box alone, whereas GetStrategyKind also requires the loader frame to be shown.
bool TfrmImportOptionsController::GetUseLoader() const {
  return frmDataLoader->GetUseLoader();
}

void TfrmImportOptionsController::SetUseLoader(bool value) {
  frmDataLoader->SetUseLoader(value);
}
