/*
 * Builds an options page in code and keeps its controls consistent with each other. Check boxes
 * and radio buttons are the page's state: getters read them, setters write them, and their toggled
 * signals lead to UpdateOptionControls, which derives from them what is enabled. A separate path,
 * NotifyUserChange, is wired to signals that come from user actions, so values set by code do not
 * report a change. The notification e-mail object is owned here and shared by pointer with the
 * send-e-mail frame, so it has to be created before that frame and handed over again after
 * loading. The script texts are plain strings that change when the scripts dialog is accepted.
 */
#include "fruDataComparerOptions.h"

#include "EmailNotification.h"
#include "dmImages.h"
#include "fruFileName.h"
#include "fruOptionTitle.h"
#include "fruSendEmailOptions.h"
#include "fruTextEditorImp.h"
#include "fuCoreDialog.h"
#include "fuReorderItems.h"
#include "uDataComparisonPair.h"
#include "uStorer.h"
#include "uVCLUtils.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Left margin of the rows below a section title; the e-mail panel uses the same value so that it
// lines up with them.
constexpr int kIndent = 22;

// The rows of the reorder dialog keep the list's font.
class TPlainFontChooser : public IItemFontChooser {
 public:
  void ChooseFont(const QString&, TCoreObject*, QFont&) override {}
};

// The row is added to the parent layout at once, which takes ownership of it, so callers fill the
// returned pointer and never delete it.
QHBoxLayout* IndentedRow(QVBoxLayout* parent) {
  auto* row = new QHBoxLayout();
  row->setContentsMargins(kIndent, 0, 0, 0);
  parent->addLayout(row);
  return row;
}
}  // namespace

// A null localizer is replaced by the null localizer, so Localize can call it unchecked. The
// sections are built from top to bottom first, then the signals are connected, then the e-mail
// parts are made and the enabled states set; the later steps use pointers that the earlier ones
// fill in.
TfrmDataComparerOptions::TfrmDataComparerOptions(QWidget* owner, ILocalizerPtr localizer,
                                                 TSQLEditorFactory editorFactory, TDataComparisonPairList* pairs)
    : TfrmBase(owner),
      FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()),
      FEditorFactory(std::move(editorFactory)),
      FPairs(pairs) {
  setObjectName(QStringLiteral("frmDataComparerOptions"));
  resize(560, 520);
  const TImageList* images = &GetImagesModule()->MenuImages;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 8);
  layout->setSpacing(4);

  frmReorderTitle = CreateFrame<TfrmOptionTitle>(this);
  frmReorderTitle->SetCaption(Localize(QStringLiteral("langReorder"), QStringLiteral("Reorder")));
  frmReorderTitle->SetDescription(Localize(
      QStringLiteral("langReorderDescription"),
      QStringLiteral("Incorrect synchronization order may cause integrity violation and synchronization process "
                     "will be failed. You can change the synchronization order manually to avoid the problem above.")));
  frmReorderTitle->SetImage(images, ImageIndex::Properties);
  layout->addWidget(frmReorderTitle);
  QHBoxLayout* reorder = IndentedRow(layout);
  cbAutomaticalReorder = new QRadioButton(
      Localize(QStringLiteral("langSortTargetsAutomatically"), QStringLiteral("Sort targets automatically (recommended)")),
      this);
  cbAutomaticalReorder->setObjectName(QStringLiteral("cbAutomaticalReorder"));
  // Set before toggled is connected further down. The handler would call UpdateOptionControls,
  // which uses frmSendEmail, and that is still null at this point.
  cbAutomaticalReorder->setChecked(true);
  reorder->addWidget(cbAutomaticalReorder);
  cbManualReorder = new QRadioButton(
      Localize(QStringLiteral("langReorderTargetsManually"), QStringLiteral("Reorder targets manually")), this);
  cbManualReorder->setObjectName(QStringLiteral("cbManualReorder"));
  reorder->addWidget(cbManualReorder);
  buReorder = new QPushButton(Localize(QStringLiteral("langReorderButton"), QStringLiteral("Reorder...")), this);
  buReorder->setObjectName(QStringLiteral("buReorder"));
  reorder->addWidget(buReorder);
  reorder->addStretch(1);

  frmMethodTitle = CreateFrame<TfrmOptionTitle>(this);
  frmMethodTitle->SetCaption(
      Localize(QStringLiteral("langSynchronizationMethod"), QStringLiteral("Synchronization method")));
  frmMethodTitle->SetDescription(Localize(
      QStringLiteral("langSynchronizationMethodDescription"),
      QStringLiteral("Our software allows you to deploy changes to the target database immediately and/or create a "
                     "synchronization script for further execution.")));
  frmMethodTitle->SetImage(images, ImageIndex::Save);
  layout->addWidget(frmMethodTitle);
  QHBoxLayout* method = IndentedRow(layout);
  chWriteSyncronizationIntoDatabase =
      new QCheckBox(Localize(QStringLiteral("langSynchronizeDatabases"), QStringLiteral("Synchronize databases")), this);
  chWriteSyncronizationIntoDatabase->setObjectName(QStringLiteral("chWriteSyncronizationIntoDatabase"));
  method->addWidget(chWriteSyncronizationIntoDatabase);
  chWriteSyncronizationIntoFile = new QCheckBox(
      Localize(QStringLiteral("langSaveSynchronizationScript"), QStringLiteral("Save synchronization script")), this);
  chWriteSyncronizationIntoFile->setObjectName(QStringLiteral("chWriteSyncronizationIntoFile"));
  method->addWidget(chWriteSyncronizationIntoFile);
  method->addStretch(1);
  frmTargetScriptFileName = CreateFrame<TfrmFileName>(this);
  frmTargetScriptFileName->setObjectName(QStringLiteral("frmTargetScriptFileName"));
  frmTargetScriptFileName->SetLocalizer(FLocalizer);
  frmTargetScriptFileName->SetFilter(QStringLiteral("SQL files (*.sql)|*.sql|All files (*)|*"));
  frmTargetScriptFileName->SetDefaultExtension(QStringLiteral("sql"));
  IndentedRow(layout)->addWidget(frmTargetScriptFileName);

  frmScriptsTitle = CreateFrame<TfrmOptionTitle>(this);
  frmScriptsTitle->SetCaption(Localize(QStringLiteral("langScripts"), QStringLiteral("Scripts")));
  frmScriptsTitle->SetDescription(
      Localize(QStringLiteral("langScriptsDescription"),
               QStringLiteral("Additional scripts to be executed before and/or after the synchronization script is run.")));
  frmScriptsTitle->SetImage(images, ImageIndex::Load);
  layout->addWidget(frmScriptsTitle);

  frmLoggingTitle = CreateFrame<TfrmOptionTitle>(this);
  frmLoggingTitle->SetCaption(Localize(QStringLiteral("langLogging"), QStringLiteral("Logging")));
  frmLoggingTitle->SetDescription(
      Localize(QStringLiteral("langLoggingDescription"),
               QStringLiteral("Enable this feature to get a detailed description of all the actions occurred during the "
                              "sunchronization process.")));
  frmLoggingTitle->SetImage(images, ImageIndex::History);
  layout->addWidget(frmLoggingTitle);
  chEnableLogging = new QCheckBox(Localize(QStringLiteral("langEnableLogging"), QStringLiteral("Enable logging")), this);
  chEnableLogging->setObjectName(QStringLiteral("chEnableLogging"));
  IndentedRow(layout)->addWidget(chEnableLogging);
  frmLogFileName = CreateFrame<TfrmFileName>(this);
  frmLogFileName->setObjectName(QStringLiteral("frmLogFileName"));
  frmLogFileName->SetLocalizer(FLocalizer);
  frmLogFileName->SetFilter(QStringLiteral("Log files (*.log)|*.log|Text files (*.txt)|*.txt|All files (*)|*"));
  frmLogFileName->SetDefaultExtension(QStringLiteral("log"));
  // The log is written by the run, so its name may be a file that does not exist yet.
  frmLogFileName->SetDialogKind(dkSave);
  IndentedRow(layout)->addWidget(frmLogFileName);
  pnlEmail = new QWidget(this);
  pnlEmail->setObjectName(QStringLiteral("pnlEmail"));
  auto* email = new QVBoxLayout(pnlEmail);
  email->setContentsMargins(kIndent, 0, 0, 0);
  layout->addWidget(pnlEmail);
  layout->addStretch(1);

  // Connecting one of the two radio buttons is enough. They share a parent and are auto-exclusive,
  // so choosing either one toggles this one as well, and by then cbManualReorder already has its
  // new state.
  connect(cbAutomaticalReorder, &QRadioButton::toggled, this, &TfrmDataComparerOptions::cbAutomaticalReorderClick);
  connect(buReorder, &QPushButton::clicked, this, &TfrmDataComparerOptions::buReorderClick);
  connect(chWriteSyncronizationIntoFile, &QCheckBox::toggled, this,
          &TfrmDataComparerOptions::chWriteSyncronizationIntoFilePropertiesChange);
  connect(chEnableLogging, &QCheckBox::toggled, this, &TfrmDataComparerOptions::cxCheckBox5PropertiesChange);

  // The order of these three calls matters: the frame is given the pointer to the e-mail object,
  // and UpdateOptionControls calls the frame. The last call sets the initial state, in which
  // automatic order is chosen and saving and logging are unchecked, so both file names, the e-mail
  // choice and the reorder button start disabled.
  CreateNotificationEmail();
  CreateSendEmailFrame();
  UpdateOptionControls();
  frmScriptsTitle->ShowCustomize(true);
  frmScriptsTitle->SetOnCustomizeClick([this] { EditScripts(); });
  // The script is a file to be written, so, as with the log, its name need not exist yet.
  frmTargetScriptFileName->SetDialogKind(dkSave);

  // Only what the user does: the wizard sets these values itself when it loads a project.
  const auto userChange = [this] { NotifyUserChange(); };
  // clicked is not emitted by setChecked, while toggled, used above for the enabled states, is
  // emitted for both. That difference keeps SetSaveScript or SetLoggingEnabled from reporting a
  // user change.
  for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{
           chWriteSyncronizationIntoDatabase, chWriteSyncronizationIntoFile, chEnableLogging,
           frmSendEmail->chSendEmail, frmSendEmail->rbAlways, frmSendEmail->rbOnlyOnErrors})
    connect(box, &QAbstractButton::clicked, this, userChange);
  for (TfrmFileName* name : {frmTargetScriptFileName, frmLogFileName}) {
    // textEdited follows typing and is not emitted by QLineEdit::setText, unlike textChanged.
    connect(name->GetEdit(), &QLineEdit::textEdited, this, userChange);
    // A name chosen with "..." is the user's as much as a typed one.
    name->SetOnBrowsed(userChange);
  }
  // Connected after the frame's own handler: runs once the e-mail settings dialog has closed.
  connect(frmSendEmail->buEmailSettings, &QPushButton::clicked, this, userChange);
}

// The callback is optional; calling an empty std::function would throw.
void TfrmDataComparerOptions::NotifyUserChange() {
  if (OnUserChange) OnUserChange();
}

// Members are destroyed before the base class deletes the child widgets, so FEmail is gone before
// the frame that was given its pointer. Code run from that frame's destruction must not use the
// e-mail object.
TfrmDataComparerOptions::~TfrmDataComparerOptions() = default;

QString TfrmDataComparerOptions::Localize(const QString& key, const QString& text) const {
  return FLocalizer->LocalizeString(key, text);
}

// The frame and GetEmail hand out the raw pointer of this object. If it is ever replaced later,
// the frame needs the new pointer through SetEmail.
void TfrmDataComparerOptions::CreateNotificationEmail() {
  FEmail = NewNotificationEmail();
}

// Needs pnlEmail with its layout, and FEmail already created.
void TfrmDataComparerOptions::CreateSendEmailFrame() {
  const QString hint = Localize(QStringLiteral("langTemplateForEmailBodyTextPellacor"), EmailBodyHintText());
  frmSendEmail = CreateFrame<TfrmSendEmailOptions>(pnlEmail, hint, FEmail.get(), FLocalizer);
  pnlEmail->layout()->addWidget(frmSendEmail);
}

QString TfrmDataComparerOptions::GetSyncScriptFileName() const {
  return frmTargetScriptFileName->GetFileName();
}

void TfrmDataComparerOptions::SetSyncScriptFileName(const QString& name) {
  frmTargetScriptFileName->SetFileName(name);
}

bool TfrmDataComparerOptions::IsSyncIntoDatabase() const {
  return chWriteSyncronizationIntoDatabase->isChecked();
}

// No other control depends on this box, so unlike the two setters below no update of the enabled
// states is needed.
void TfrmDataComparerOptions::SetSyncIntoDatabase(bool value) {
  chWriteSyncronizationIntoDatabase->setChecked(value);
}

bool TfrmDataComparerOptions::IsSaveScript() const {
  return chWriteSyncronizationIntoFile->isChecked();
}

// toggled is emitted only when the state really changes. The explicit update also covers a call
// with the value the box already has.
void TfrmDataComparerOptions::SetSaveScript(bool value) {
  chWriteSyncronizationIntoFile->setChecked(value);
  UpdateOptionControls();
}

QString TfrmDataComparerOptions::GetLogFileName() const {
  return frmLogFileName->GetFileName();
}

void TfrmDataComparerOptions::SetLogFileName(const QString& name) {
  frmLogFileName->SetFileName(name);
}

bool TfrmDataComparerOptions::IsLoggingEnabled() const {
  return chEnableLogging->isChecked();
}

// When the state changes, the toggled handler has already updated the controls before setChecked
// returns; the calls after it give the same result for an unchanged value.
void TfrmDataComparerOptions::SetLoggingEnabled(bool value) {
  chEnableLogging->setChecked(value);
  frmSendEmail->SetEmailEnabled(value);
  UpdateOptionControls();
}

bool TfrmDataComparerOptions::IsAutomaticReorder() const {
  return cbAutomaticalReorder->isChecked();
}

int TfrmDataComparerOptions::GetSendMode() const {
  return frmSendEmail->GetSendMode();
}

void TfrmDataComparerOptions::SetSendMode(int mode) {
  frmSendEmail->SetSendMode(mode);
}

// The handler goes to two places: copied into the e-mail object first, then moved into the frame.
// In the reverse order the e-mail object would receive a moved-from function.
void TfrmDataComparerOptions::SetOnExpandText(TSMTPEmail::TPrepareBodyEvent handler) {
  FEmail->OnPrepareBody = handler;
  frmSendEmail->SetOnExpandText(std::move(handler));
}

// Works from the current state of the boxes alone, so it can be called at any time after
// construction and repeated without effect. For example, with logging checked, saving unchecked
// and automatic order, the log name and e-mail choice are enabled, while the script name and the
// reorder button are disabled.
void TfrmDataComparerOptions::UpdateOptionControls() {
  frmTargetScriptFileName->SetEnabled(chWriteSyncronizationIntoFile->isChecked());
  frmLogFileName->SetEnabled(chEnableLogging->isChecked());
  frmSendEmail->SetEmailEnabled(chEnableLogging->isChecked());
  buReorder->setEnabled(cbManualReorder->isChecked());
}

void TfrmDataComparerOptions::chWriteSyncronizationIntoFilePropertiesChange() {
  UpdateOptionControls();
}

void TfrmDataComparerOptions::cxCheckBox5PropertiesChange() {
  UpdateOptionControls();
}

void TfrmDataComparerOptions::cbAutomaticalReorderClick() {
  UpdateOptionControls();
}

// Shows copies of the four texts in a temporary frame and takes them back only on acceptance. The
// frame has no parent and belongs to the unique_ptr, so it is still alive when the texts are read
// after the dialog and is freed on either outcome.
void TfrmDataComparerOptions::EditScripts() {
  auto suite = std::unique_ptr<TfrmScriptSuite>(CreateFrame<TfrmScriptSuite>(nullptr, FLocalizer, FEditorFactory));
  suite->resize(630, 450);
  suite->setMinimumSize(630, 450);
  const QString eachTable =
      Localize(QStringLiteral("langOnSynchronizationEachTableDescription"),
               QStringLiteral("You can use the <b>%target_table%</b> variable for currently processed table."));
  // The order of the AddScript calls fixes the indexes 0 to 3 by which the texts are read back
  // below; a script inserted or moved here must be matched there.
  suite->BeginTabsUpdate();
  suite->AddScript(Localize(QStringLiteral("langBeforeSynchronize"), QStringLiteral("Before synchronization")),
                   QString(), BeforeSyncScript);
  suite->AddScript(Localize(QStringLiteral("langAfterSynchronize"), QStringLiteral("After synchronization")),
                   QString(), AfterSyncScript);
  // The two per-table scripts carry the hint about the table variable; the first two pass an empty
  // description, since they do not run for a particular table.
  suite->AddScript(Localize(QStringLiteral("langBeforeSynchronizationEachTable"),
                            QStringLiteral("Before processing each table")),
                   eachTable, BeforeEachTableScript);
  suite->AddScript(Localize(QStringLiteral("langAfterSynchronizationEachTable"),
                            QStringLiteral("After processing each table")),
                   eachTable, AfterEachTableScript);
  suite->EndTabsUpdate();
  // Wide enough for every tab's caption.
  const int tabsWidth = suite->GetPageControl()->tabBar()->sizeHint().width() + 16;
  // With a tab bar hint of 700 the needed width is 716, so a frame 630 wide gets 716 as both its
  // width and its minimum, and keeps its height. With a hint of 600 the result is 616 and the size
  // stays as it is.
  if (tabsWidth > suite->width()) {
    suite->setMinimumWidth(tabsWidth);
    suite->resize(tabsWidth, suite->height());
  }
  if (ExecuteFrameDialog(window(), Localize(QStringLiteral("langScripts"), QStringLiteral("Scripts")), suite.get(),
                         FLocalizer, true, QString(), suite->GetEditor(0)->GetEditorControl(), 8)) {
    // Reached only when the dialog is accepted; otherwise the four strings stay untouched and no
    // change is reported. Acceptance reports a change even if no text was edited.
    BeforeSyncScript = suite->GetScriptText(0);
    AfterSyncScript = suite->GetScriptText(1);
    BeforeEachTableScript = suite->GetScriptText(2);
    AfterEachTableScript = suite->GetScriptText(3);
    NotifyUserChange();
  }
}

// Without a pair list there is nothing to reorder and the click does nothing. The list is the
// caller's, so it must stay alive while the dialog is in use.
void TfrmDataComparerOptions::buReorderClick() {
  if (!FPairs) return;
  // The strategy and the font chooser are passed to the dialog by address. Locals are destroyed in
  // reverse order, so declaring them first keeps both in existence until the dialog variable is
  // gone.
  TDataComparisonPairReorderStrategy strategy(FPairs);
  TPlainFontChooser fontChooser;
  auto dialog = CreateForm<TfmReorderItems>(
      window(), false, &fontChooser, Localize(QStringLiteral("langTargetTable"), QStringLiteral("Target table")),
      Localize(QStringLiteral("langReordering"), QStringLiteral("Reordering")), &GetImagesModule()->ImageList,
      &strategy, FPairs, FLocalizer);
  dialog->Execute();
}

// Writes nothing without an item. The script and synchronization choices are not part of what is
// stored here.
void TfrmDataComparerOptions::SaveToStorage(TStorageItem* item) const {
  if (!item) return;
  TPropertySuite* properties = item->GetProperties();
  properties->SetBool(QStringLiteral("enable_logging"), IsLoggingEnabled());
  properties->SetValue(QStringLiteral("log_file_name"), GetLogFileName());
  properties->SetInt(QStringLiteral("email_sending"), GetSendMode());
  TStorageItem* settings = item->FindChild(QStringLiteral("email_settings"));
  // An existing child is emptied and reused, so saving repeatedly neither adds a second child nor
  // keeps entries from an earlier save.
  if (settings)
    settings->Clear();
  else
    settings = item->AddChild(QStringLiteral("email_settings"));
  FEmail->SaveTo(settings);
}

// Missing logging and send mode entries fall back to false and 0. If the e-mail child is missing,
// or there is no item at all, the e-mail object keeps the settings it has.
void TfrmDataComparerOptions::LoadFromStorage(const TStorageItem* item) {
  if (item) {
    const TPropertySuite* properties = item->GetProperties();
    SetLoggingEnabled(properties->GetBool(QStringLiteral("enable_logging"), false));
    SetLogFileName(properties->GetValue(QStringLiteral("log_file_name")));
    SetSendMode(properties->GetInt(QStringLiteral("email_sending"), 0));
    if (const TStorageItem* settings = item->FindChild(QStringLiteral("email_settings"))) FEmail->LoadFrom(settings);
  } else {
    SetSendMode(0);
  }
  // The object is the same one the frame already had, but its contents may just have been replaced
  // by LoadFrom, so it is handed over again after loading, not before.
  frmSendEmail->SetEmail(FEmail.get());
  UpdateOptionControls();
}
