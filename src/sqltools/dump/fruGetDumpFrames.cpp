/*
 * Builds the option frames and the progress window of the SQL dump user interface. The option
 * frames keep their state in their own controls: setters write to them, getters read them back,
 * and UpdateEnabling derives from them which controls are usable. The generator list pairs each
 * combo box row with a generator object at the same index. The progress window places its panels
 * by hand and runs LayoutInfo again whenever its size or its visible rows change.
 */
#include "fruGetDumpFrames.h"

#include "uException.h"

#include "dmImages.h"
#include "fruFileName.h"
#include "fruOptionTitle.h"
#include "uPropertySuite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text = QString()) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QSpinBox* NewSpin(QWidget* parent, const char* name) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  // Qt's own default maximum of 99 would cut larger record counts. The minimum of 0 is raised by
  // callers that need at least 1.
  spin->setRange(0, 1000000000);
  spin->setMinimumWidth(90);
  return spin;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// TfrmTitledOption

TfrmTitledOption::TfrmTitledOption(QWidget* owner, ILocalizerPtr localizer) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmTitledOption"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  frmTitle = CreateFrame<TfrmOptionTitle>(this);
  layout->addWidget(frmTitle);
  auto* body = new QHBoxLayout();
  body->setContentsMargins(0, 0, 0, 0);
  pnlLeftMargin = new QWidget(this);
  pnlLeftMargin->setObjectName(QStringLiteral("pnlLeftMargin"));
  // The strip indents the content by 22 pixels, the same inset the output frame gives its radio
  // buttons.
  pnlLeftMargin->setFixedWidth(22);
  body->addWidget(pnlLeftMargin);
  pnlContent = new QWidget(this);
  pnlContent->setObjectName(QStringLiteral("pnlContent"));
  auto* content = new QVBoxLayout(pnlContent);
  content->setContentsMargins(0, 0, 0, 0);
  body->addWidget(pnlContent, 1);
  layout->addLayout(body, 1);
  // Only the title is localized here; content arrives later through SetContent and is not touched.
  // A null localizer leaves the texts as they are.
  if (localizer) localizer->LocalizeObject(frmTitle);
}

TfrmTitledOption::~TfrmTitledOption() = default;

void TfrmTitledOption::SetContent(QWidget* frame, bool adjustHeight) {
  VG_ASSERT(frame, "fruTitledOption: the content frame is not assigned");
  // The content panel becomes the frame's parent and so deletes it. Changing the parent also hides
  // a widget in Qt, which is why show follows.
  frame->setParent(pnlContent);
  pnlContent->layout()->addWidget(frame);
  frame->show();
  // Fixes the height from the size hints, so the content must be complete by now. A title of 20
  // and a frame of 60 give 84; the extra 4 pixels also take in the layout spacing of 2.
  if (adjustHeight) setFixedHeight(frmTitle->sizeHint().height() + frame->sizeHint().height() + 4);
}

void TfrmTitledOption::SetImage(const QList<QIcon>* images, int index) {
  frmTitle->SetImage(images, index);
}

void TfrmTitledOption::SetCaption(const QString& text) {
  frmTitle->SetCaption(text);
}

void TfrmTitledOption::SetDescription(const QString& text) {
  frmTitle->SetDescription(text);
}

// ---------------------------------------------------------------------------------------------------
// TfrmDataExtractOptions

TfrmDataExtractOptions::TfrmDataExtractOptions(QWidget* owner, bool multiRowAllowed)
    : TfrmBase(owner), FMultiRowAllowed(multiRowAllowed) {
  setObjectName(QStringLiteral("frmDataExtractOptions"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  rbUseMultiInsert = new QRadioButton(QStringLiteral("Use multi-row INSERT statements"), this);
  rbUseMultiInsert->setObjectName(QStringLiteral("rbUseMultiInsert"));
  // Checked before the signals are connected, so the enabled states are first worked out by the
  // UpdateEnabling call at the end of the constructor.
  rbUseMultiInsert->setChecked(true);
  layout->addWidget(rbUseMultiInsert);
  pnlMultiInsert = new QWidget(this);
  pnlMultiInsert->setObjectName(QStringLiteral("pnlMultiInsert"));
  auto* multi = new QGridLayout(pnlMultiInsert);
  multi->setContentsMargins(20, 0, 0, 0);
  laRecordCountPerStatement = NewLabel(pnlMultiInsert, "laRecordCountPerStatement",
                                       QStringLiteral("Record count per each statement"));
  seRecordCountPerStatement = NewSpin(pnlMultiInsert, "seRecordCountPerStatement");
  // A statement has to hold at least one row, so 0 is ruled out here, while the commit count below
  // keeps 0 as a possible value.
  seRecordCountPerStatement->setMinimum(1);
  laRecordCountPerStatement->setBuddy(seRecordCountPerStatement);
  chCommitArterEachStatement = new QCheckBox(QStringLiteral("Commit after each statement"), pnlMultiInsert);
  chCommitArterEachStatement->setObjectName(QStringLiteral("chCommitArterEachStatement"));
  multi->addWidget(laRecordCountPerStatement, 0, 0);
  multi->addWidget(seRecordCountPerStatement, 0, 1);
  multi->addWidget(chCommitArterEachStatement, 1, 0, 1, 2);
  // The empty third column takes the spare width and keeps the controls at the left.
  multi->setColumnStretch(2, 1);
  layout->addWidget(pnlMultiInsert);

  // Shares its parent with the multi-row button, and Qt lets only one radio button per parent be
  // checked, so checking either one clears the other.
  rbUseSigleStatement = new QRadioButton(QStringLiteral("Use separate single-row INSERT statements"), this);
  rbUseSigleStatement->setObjectName(QStringLiteral("rbUseSigleStatement"));
  layout->addWidget(rbUseSigleStatement);
  pnlSingleStatement = new QWidget(this);
  pnlSingleStatement->setObjectName(QStringLiteral("pnlSingleStatement"));
  auto* single = new QGridLayout(pnlSingleStatement);
  single->setContentsMargins(20, 0, 0, 0);
  laCommitAfter = NewLabel(pnlSingleStatement, "laCommitAfter", QStringLiteral("Commit after "));
  seCommitAfter = NewSpin(pnlSingleStatement, "seCommitAfter");
  laCommitAfter->setBuddy(seCommitAfter);
  single->addWidget(laCommitAfter, 0, 0);
  single->addWidget(seCommitAfter, 0, 1);
  single->setColumnStretch(2, 1);
  layout->addWidget(pnlSingleStatement);

  if (!FMultiRowAllowed) {
    // Only single-row statements: the choice and the multi-row options go, the rest moves up.
    rbUseMultiInsert->hide();
    rbUseSigleStatement->hide();
    pnlMultiInsert->hide();
    // Moves the hidden choice as well, so the button state agrees with IsMultiInsert, which is
    // false in this mode.
    rbUseSigleStatement->setChecked(true);
  }
  // One switch toggles both buttons, so UpdateEnabling runs twice. That does no harm, as it only
  // derives states from the current choice.
  connect(rbUseMultiInsert, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
  connect(rbUseSigleStatement, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
  UpdateEnabling();
}

TfrmDataExtractOptions::~TfrmDataExtractOptions() = default;

void TfrmDataExtractOptions::UpdateEnabling() {
  const bool multi = IsMultiInsert();
  rbUseMultiInsert->setEnabled(FMultiRowAllowed);
  rbUseSigleStatement->setEnabled(FMultiRowAllowed);
  // The multi-row options need both the permission and the choice; the single-row ones below
  // depend on the choice alone.
  for (QWidget* control : {static_cast<QWidget*>(laRecordCountPerStatement),
                           static_cast<QWidget*>(seRecordCountPerStatement),
                           static_cast<QWidget*>(chCommitArterEachStatement)})
    control->setEnabled(FMultiRowAllowed && multi);
  // Without multi-row statements the single-row options are the only ones and stay usable.
  laCommitAfter->setEnabled(!multi);
  seCommitAfter->setEnabled(!multi);
}

bool TfrmDataExtractOptions::IsMultiInsert() const {
  // The permission comes first, so SetUseMultiInsert(true) on a frame without multi-row support
  // still reports false.
  return FMultiRowAllowed && rbUseMultiInsert->isChecked();
}

int TfrmDataExtractOptions::CommitAfter() const {
  // Returns the number whichever mode is chosen; a caller has to ask IsMultiInsert to know whether
  // it applies.
  return seCommitAfter->value();
}

int TfrmDataExtractOptions::RecordsPerStatement() const {
  return seRecordCountPerStatement->value();
}

bool TfrmDataExtractOptions::CommitAfterEachStatement() const {
  return chCommitArterEachStatement->isChecked();
}

void TfrmDataExtractOptions::SetCommitAfter(int value) {
  // The spin box clamps the value to 0..1000000000, so a negative number is stored as 0.
  seCommitAfter->setValue(value);
}

void TfrmDataExtractOptions::SetRecordsPerStatement(int value) {
  // Clamped to at least 1, so passing 0 makes RecordsPerStatement return 1.
  seRecordCountPerStatement->setValue(value);
}

void TfrmDataExtractOptions::SetCommitAfterEachStatement(bool value) {
  chCommitArterEachStatement->setChecked(value);
}

void TfrmDataExtractOptions::SetUseMultiInsert(bool value) {
  rbUseMultiInsert->setChecked(value);
  // Checking one button clears the other, so for false it is this call that moves the choice.
  rbUseSigleStatement->setChecked(!value);
  // Setting the choice that is already active emits no toggled signal, so the states are refreshed
  // explicitly.
  UpdateEnabling();
}

// ---------------------------------------------------------------------------------------------------
// TfrmExtractImps

TfrmExtractImps::TfrmExtractImps(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmExtractImps"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  cbExtractImps = new QComboBox(this);
  cbExtractImps->setObjectName(QStringLiteral("cbExtractImps"));
  cbExtractImps->setMinimumWidth(200);
  layout->addWidget(cbExtractImps, 1);
  // Fires for changes made in code as well as by the user. OnChanged may be unset, so it is tested
  // before each call.
  connect(cbExtractImps, &QComboBox::currentIndexChanged, this, [this] {
    if (OnChanged) OnChanged();
  });
}

TfrmExtractImps::~TfrmExtractImps() {
  // The list's items point at the generators: they leave first.
  cbExtractImps->blockSignals(true);
  // Signals are blocked because clearing changes the current index, and OnChanged must not run
  // while the frame is being destroyed.
  cbExtractImps->clear();
}

// Appends a generator and its combo box row together. The two lists are matched by index alone, so
// neither may be sorted or changed without the other. The frame keeps ownership; the caller gets a
// plain pointer.
TExtractImp* TfrmExtractImps::AddImp(const QString& displayName, const TExtractImpClass& impClass,
                                     const TVGVersion* version, const TPropertySuite* properties) {
  FImps.emplace_back(impClass.Create(version, properties));
  TExtractImp* imp = FImps.back().get();
  // Qt makes the first item added to an empty combo box current and signals it. With the signal
  // blocked, filling the list never calls OnChanged; that waits for Select.
  const QSignalBlocker blocker(cbExtractImps);
  cbExtractImps->addItem(displayName);
  return imp;
}

void TfrmExtractImps::Select(int index) {
  // An index outside the list is ignored without a call to OnChanged, which also makes SelectFirst
  // do nothing on an empty list.
  if (index < 0 || index >= cbExtractImps->count()) return;
  // setCurrentIndex emits nothing for the row that is already current, so OnChanged is called by
  // hand. SelectFirst relies on this, because AddImp has already made row 0 current in silence.
  if (cbExtractImps->currentIndex() == index) {
    if (OnChanged) OnChanged();
    return;
  }
  cbExtractImps->setCurrentIndex(index);
}

void TfrmExtractImps::SelectFirst() {
  Select(0);
}

TExtractImp* TfrmExtractImps::SelectedImp() const {
  const int index = cbExtractImps->currentIndex();
  // An empty list has current index -1 and gives null, so callers must be ready for no generator.
  return index >= 0 && index < Count() ? Imp(index) : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TfrmGetDumpOutput

TfrmGetDumpOutput::TfrmGetDumpOutput(QWidget* owner, ILocalizerPtr localizer) : TfrmTitledTextFileName(owner) {
  setObjectName(QStringLiteral("frmGetDumpOutput"));
  if (!localizer) localizer = GetNullLocalizer();
  GetTitle()->SetCaption(QStringLiteral("Output "));
  GetTitle()->SetDescription(
      QStringLiteral("You can either open the generated dump in the SQL Script Editor or save it to a file."));
  GetTitle()->SetImage(&GetImagesModule()->MenuImages, 49);
  auto* radios = new QWidget(this);
  radios->setObjectName(QStringLiteral("pnlOutputKind"));
  auto* row = new QHBoxLayout(radios);
  row->setContentsMargins(22, 0, 0, 0);
  rbSendToScriptEditor = new QRadioButton(QStringLiteral("Send to script editor"), radios);
  rbSendToScriptEditor->setObjectName(QStringLiteral("rbSendToScriptEditor"));
  rbSendToScriptEditor->setChecked(true);
  rbSaveToFile = new QRadioButton(QStringLiteral("Save to file"), radios);
  rbSaveToFile->setObjectName(QStringLiteral("rbSaveToFile"));
  row->addWidget(rbSendToScriptEditor);
  row->addWidget(rbSaveToFile);
  row->addStretch(1);
  // The cast holds only while the base frame's layout is a QVBoxLayout. Position 1 puts the
  // buttons right after that layout's first item.
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, radios);
  // The filter is a list of caption and pattern pairs separated by bars; only the caption for all
  // files is localized.
  SetFilter(QStringLiteral("Script files (*.sql)|*.sql|") +
                localizer->LocalizeString(QStringLiteral("langAllFiles"), QStringLiteral("All files")) +
                QStringLiteral(" (*)|*"),
            QStringLiteral("sql"));
  GetFileNameFrame()->SetDialogKind(1);
  GetFileNameFrame()->SetLocalizer(localizer);
  // One connection is enough: with two exclusive buttons, this one toggles on every change of the
  // choice.
  connect(rbSaveToFile, &QRadioButton::toggled, this, [this] {
    UpdateEnabling();
    Changed();
  });
  // Nothing has toggled yet, so this call sets the starting state, in which the file name and
  // encoding are disabled.
  UpdateEnabling();
}

TfrmGetDumpOutput::~TfrmGetDumpOutput() = default;

void TfrmGetDumpOutput::UpdateEnabling() {
  const bool file = SaveToFile();
  GetFileNameFrame()->SetEnabled(file);
  EnableEncoding(file);
}

bool TfrmGetDumpOutput::SaveToFile() const {
  return rbSaveToFile->isChecked();
}

void TfrmGetDumpOutput::SetSaveToFile(bool value) {
  rbSaveToFile->setChecked(value);
  rbSendToScriptEditor->setChecked(!value);
  // Repeated here because no signal comes when the value is unchanged. A real change has already
  // run UpdateEnabling and Changed through the toggled handler.
  UpdateEnabling();
}

bool TfrmGetDumpOutput::IsValid() const {
  // Sending to the editor needs no further input. For a file, a name of blanks alone counts as
  // missing; whether the path can be written is not tested.
  return !SaveToFile() || !GetFileName().trimmed().isEmpty();
}

// ---------------------------------------------------------------------------------------------------
// TfrmSQLDumpProgress

namespace {
constexpr int kMargin = 12;
constexpr int kRowHeight = 22;
// Three rows of 22 pixels, 66 in all: target, records processed and time elapsed. Another row in
// pnlMain needs this number raised.
constexpr int kMainHeight = 3 * kRowHeight;
}  // namespace

TfrmSQLDumpProgress::TfrmSQLDumpProgress(QWidget* owner, const QString& caption)
    : TfrmModernProgress(owner, 0, &GetImagesModule()->ilLargeImages, caption) {
  setObjectName(QStringLiteral("frmSQLDumpProgress"));
  pnlInfo = new QWidget(this);
  pnlInfo->setObjectName(QStringLiteral("pnlInfo"));

  pnlDataSource = new QWidget(pnlInfo);
  pnlDataSource->setObjectName(QStringLiteral("pnlDataSource"));
  auto* source = new QGridLayout(pnlDataSource);
  source->setContentsMargins(0, 0, 0, 0);
  // The same minimum of 110 is set in pnlMain, so the values of both panels line up although they
  // sit in separate grids.
  source->setColumnMinimumWidth(0, 110);
  source->addWidget(NewLabel(pnlDataSource, "laFrom", QStringLiteral("From:")), 0, 0);
  imDataSource = NewLabel(pnlDataSource, "imDataSource");
  imDataSource->setFixedSize(16, 16);
  source->addWidget(imDataSource, 0, 1);
  laDataSource = NewLabel(pnlDataSource, "laDataSource");
  // Copies the label's font to make it bold; the target label further down takes the same copy.
  QFont bold = laDataSource->font();
  bold.setBold(true);
  laDataSource->setFont(bold);
  source->addWidget(laDataSource, 0, 2);
  source->setColumnStretch(2, 1);

  pnlMain = new QWidget(pnlInfo);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  auto* main = new QGridLayout(pnlMain);
  main->setContentsMargins(0, 0, 0, 0);
  main->setVerticalSpacing(2);
  main->setColumnMinimumWidth(0, 110);
  main->addWidget(NewLabel(pnlMain, "laTo", QStringLiteral("To:")), 0, 0);
  imTarget = NewLabel(pnlMain, "imTarget");
  imTarget->setFixedSize(16, 16);
  imTarget->setPixmap(GetImagesModule()->MenuImages.GetPixmap(49));
  main->addWidget(imTarget, 0, 1);
  laTarget = NewLabel(pnlMain, "laTarget");
  laTarget->setFont(bold);
  main->addWidget(laTarget, 0, 2);
  main->addWidget(NewLabel(pnlMain, "laRecords", QStringLiteral("Records processed:")), 1, 0);
  laRecordsValue = NewLabel(pnlMain, "laRecordsValue", QStringLiteral("0"));
  main->addWidget(laRecordsValue, 1, 1, 1, 2);
  main->addWidget(NewLabel(pnlMain, "laTime", QStringLiteral("Time elapsed:")), 2, 0);
  laTimeValue = NewLabel(pnlMain, "laTimeValue", QStringLiteral("00:00:00"));
  main->addWidget(laTimeValue, 2, 1, 1, 2);
  main->setColumnStretch(2, 1);

  // The height includes the data source row, which starts out visible; ShowDataSourceRow takes its
  // 22 pixels off again when it hides the row.
  resize(460, kContentTop + kRowHeight + kMainHeight + 70);
  LayoutInfo();
}

TfrmSQLDumpProgress::~TfrmSQLDumpProgress() = default;

void TfrmSQLDumpProgress::resizeEvent(QResizeEvent* event) {
  TfrmModernProgress::resizeEvent(event);
  // No layout manager places pnlInfo, so each size change has to place the panels again.
  LayoutInfo();
}

void TfrmSQLDumpProgress::LayoutInfo() {
  // A window 460 pixels wide leaves 460 - 24 = 436 for the panels.
  const int inner = width() - 2 * kMargin;
  // isHidden tells whether the row itself was switched off. isVisible would also be false while
  // the window has not been shown yet, and the row would lose its space.
  const int sourceHeight = pnlDataSource->isHidden() ? 0 : kRowHeight;
  pnlInfo->setGeometry(kMargin, kContentTop, inner, sourceHeight + kMainHeight);
  pnlDataSource->setGeometry(0, 0, inner, kRowHeight);
  // Moves up to 0 when the source row is hidden, which closes the gap.
  pnlMain->setGeometry(0, sourceHeight, inner, kMainHeight);
  // The room for the target follows the width, so the text is shortened afresh from the full one.
  // Empty means no target has been set yet.
  if (!FTargetText.isEmpty()) SetTarget(FTargetText, true);
}

void TfrmSQLDumpProgress::ShowCounts(int processed, int total) {
  QString text = QString::number(processed);
  // A total of 0 or less counts as unknown: 5 processed shows as "5", and with a total of 20 as "5
  // of 20".
  if (total > 0) text += QStringLiteral(" of ") + QString::number(total);
  laRecordsValue->setText(text);
}

void TfrmSQLDumpProgress::SetDataSource(const QString& name, int imageIndex) {
  laDataSource->setText(name);
  imDataSource->setPixmap(GetImagesModule()->ImageList.GetPixmap(imageIndex));
}

void TfrmSQLDumpProgress::SetTarget(const QString& text, bool shorten) {
  // Keeps the full text, since the label may hold a shortened one from which a wider window could
  // not restore the rest.
  FTargetText = text;
  laTarget->setToolTip(text);
  if (!shorten) {
    laTarget->setText(text);
    return;
  }
  // A panel of 436 pixels leaves 436 - 110 - 24 = 302 for the text, where 110 is the first
  // column's minimum width. The floor of 60 keeps a very narrow window from giving a zero or
  // negative width.
  const int room = std::max(60, pnlMain->width() - 110 - 24);
  laTarget->setText(QFontMetrics(laTarget->font()).elidedText(text, Qt::ElideRight, room));
}

bool TfrmSQLDumpProgress::IsDataSourceRowShown() const {
  return !pnlDataSource->isHidden();
}

void TfrmSQLDumpProgress::ShowDataSourceRow(bool visible) {
  // Without this test a repeated call would add or remove the row's height a second time.
  if (IsDataSourceRowShown() == visible) return;
  pnlDataSource->setVisible(visible);
  resize(width(), height() + (visible ? kRowHeight : -kRowHeight));
  // Qt puts off the resize event of a window that is not shown yet, so the panels are placed here
  // directly.
  LayoutInfo();
}

void TfrmSQLDumpProgress::UpdateProgress(int position, TPropertySuite* info, qint64 elapsed) {
  TfrmModernProgress::UpdateProgress(position, info, elapsed);
  laTimeValue->setText(FormatElapsedTime(elapsed));
  // Without info only the base progress and the elapsed time move on; counts, source and target
  // keep what they last showed.
  if (!info) return;
  ShowCounts(position, FTotal);
  const QString source = info->GetValue(QStringLiteral("DataSourceName"));
  // An empty name leaves the previous source in place, so a report may omit what has not changed.
  // An image index text that is not a number counts as 0.
  if (!source.isEmpty())
    SetDataSource(source, info->GetValue(QStringLiteral("DataSourceImageIndex")).toInt());
  const QString target = info->GetValue(QStringLiteral("TargetFileName"));
  if (!target.isEmpty()) SetTarget(target, true);
}
