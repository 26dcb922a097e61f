/*
 * Keeps a command line in step with three input boxes and hands it out as clipboard text or as a
 * script file. A change in a box leads to RebuildCommandLine, which has CollectOptions write the
 * boxes into the caller's options object and then lets that object render the line into the
 * read-only memo. Copying and saving both take the memo's text, so they give what is on screen.
 * FFilling holds this path back while FillControls loads the boxes from the options.
 */
#include "fruDataComparerCommandLineBuilder.h"

#include "StringProcs.h"
#include "fruFileName.h"
#include "uDataComparerCommandLineOptions.h"
#include "uEnvironment.h"
#include "uException.h"
#include "uFileUtils.h"
#include "uVCLUtils.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

void SaveCommandLineScript(const QString& fileName, const QString& text) {
  QSaveFile file(fileName);
  // The size checked below is that of the UTF-8 bytes, not of the string: "é" has length 1 in the
  // QString and 2 here.
  const QByteArray bytes = text.toUtf8();
  // The first step that fails skips the rest. QSaveFile collects the data in a temporary file and
  // puts it in place of the target only in commit, so an earlier failure leaves the target
  // untouched. The permissions are set after open, when there is a file to set them on, and before
  // write, so the text is not stored under the default ones first. A short write or a result of -1
  // both differ from the expected size and count as failure.
  if (!file.open(QIODevice::WriteOnly) ||
      !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
      file.write(bytes) != bytes.size() || !file.commit())
    throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

TfrmDataComparerCommandLineBuilder::TfrmDataComparerCommandLineBuilder(QWidget* owner, const QString& applicationId,
                                                                       TDataComparerCommandLineOptions* options,
                                                                       ILocalizerPtr localizer,
                                                                       const QString& executablePath)
    : TfrmBase(owner),
      FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()),
      FApplicationId(applicationId),
      FOptions(options),
      FExecutablePath(executablePath) {
  // FillControls dereferences the options at the end of this constructor, and they must stay alive
  // as long as the frame does, since each later change writes to them.
  VG_ASSERT(options != nullptr, "TfrmDataComparerCommandLineBuilder: the options are not assigned");
  setObjectName(QStringLiteral("frmDataComparerCommandLineBuilder"));
  resize(560, 330);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  fnProjectPath = CreateFrame<TfrmFileName>(this);
  fnProjectPath->setObjectName(QStringLiteral("fnProjectPath"));
  fnProjectPath->SetLocalizer(FLocalizer);
  fnProjectPath->SetCaption(Localize(QStringLiteral("langProjectFileName"), QStringLiteral("Project file name")));
  // The application id doubles as the extension of project files: with the id "abc" the filter,
  // the default extension and the proposed "New Project.abc" all agree.
  fnProjectPath->SetFilter(FormatFileFilter(MakeFileFilterItem(
      Localize(QStringLiteral("langPellacorProjectFiles"), QStringLiteral("Pellacor Project Files")), applicationId)));
  fnProjectPath->SetDefaultExtension(applicationId);
  fnProjectPath->SetDialogKind(dkOpen);
  layout->addWidget(fnProjectPath);
  cbEnableLogging = new QCheckBox(Localize(QStringLiteral("langEnableLogging"), QStringLiteral("Enable Logging")), this);
  cbEnableLogging->setObjectName(QStringLiteral("cbEnableLogging"));
  layout->addWidget(cbEnableLogging);
  fnLogFileName = CreateFrame<TfrmFileName>(this);
  fnLogFileName->setObjectName(QStringLiteral("fnLogFileName"));
  fnLogFileName->SetLocalizer(FLocalizer);
  fnLogFileName->SetCaption(Localize(QStringLiteral("langLogFileName"), QStringLiteral("Log file name")));
  fnLogFileName->SetFilter(
      FormatFileFilter(MakeFileFilterItem(Localize(QStringLiteral("langLogFiles"), QStringLiteral("Log files")),
                                          QStringLiteral("log"))));
  fnLogFileName->SetDefaultExtension(QStringLiteral("log"));
  fnLogFileName->SetDialogKind(dkSave);
  layout->addWidget(fnLogFileName);
  auto* laCommandLine = new QLabel(Localize(QStringLiteral("langCommandLine"), QStringLiteral("Command line")), this);
  laCommandLine->setObjectName(QStringLiteral("laCommandLine"));
  layout->addWidget(laCommandLine);
  meCommandLine = new QPlainTextEdit(this);
  meCommandLine->setObjectName(QStringLiteral("meCommandLine"));
  meCommandLine->setReadOnly(true);
  layout->addWidget(meCommandLine, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buCopyToClipboard =
      new QPushButton(Localize(QStringLiteral("langCopyToClipboard"), QStringLiteral("Copy to clipboard")), this);
  buCopyToClipboard->setObjectName(QStringLiteral("buCopyToClipboard"));
  buttons->addWidget(buCopyToClipboard);
  buSaveToBatchFile =
      new QPushButton(Localize(QStringLiteral("langSaveToBatchFile"), QStringLiteral("Save to batch file...")), this);
  buSaveToBatchFile->setObjectName(QStringLiteral("buSaveToBatchFile"));
  buttons->addWidget(buSaveToBatchFile);
  layout->addLayout(buttons);

  // The handlers are in place before the boxes are first filled, so it is FFilling that keeps
  // FillControls from rebuilding the line halfway.
  fnProjectPath->SetOnChange([this] { RebuildCommandLine(); });
  fnLogFileName->SetOnChange([this] { RebuildCommandLine(); });
  connect(cbEnableLogging, &QCheckBox::toggled, this, [this] {
    UpdateLogBox();
    RebuildCommandLine();
  });
  connect(buCopyToClipboard, &QPushButton::clicked, this, &TfrmDataComparerCommandLineBuilder::buCopyToClipboardClick);
  connect(buSaveToBatchFile, &QPushButton::clicked, this, &TfrmDataComparerCommandLineBuilder::buSaveToBatchFileClick);
  FillControls();
  UpdateLogBox();
  // Comes last because it reads the filled boxes. It also writes to the options: if they named no
  // project, they hold the proposed path from here on, before the user has edited anything.
  RebuildCommandLine();
}

TfrmDataComparerCommandLineBuilder::~TfrmDataComparerCommandLineBuilder() = default;

QString TfrmDataComparerCommandLineBuilder::Localize(const QString& key, const QString& text) const {
  return FLocalizer->LocalizeString(key, text);
}

void TfrmDataComparerCommandLineBuilder::FillControls() {
  // The boxes' change events would collect the options before every box is filled.
  FFilling = true;
  fnProjectPath->SetFileName(FOptions->ProjectFileName);
  // The options have no separate logging switch; a log file name that is not empty stands for
  // logging being on.
  cbEnableLogging->setChecked(!FOptions->LogFileName.isEmpty());
  fnLogFileName->SetFileName(FOptions->LogFileName);
  // The box is filled from the options first, so the proposal is used only when they name no
  // project.
  if (fnProjectPath->GetFileName().isEmpty())
    fnProjectPath->SetFileName(CombinePath(GetMyDocumentsFolder(), QStringLiteral("New Project.") + FApplicationId));
  FFilling = false;
}

void TfrmDataComparerCommandLineBuilder::CollectOptions() {
  FOptions->ProjectFileName = fnProjectPath->GetFileName();
  // Switching logging off empties the option but not the box, so ticking it again brings the typed
  // name back. A ticked box with no file name stores an empty name, which is the same as logging
  // off.
  FOptions->LogFileName = cbEnableLogging->isChecked() ? fnLogFileName->GetFileName() : QString();
}

void TfrmDataComparerCommandLineBuilder::RebuildCommandLine() {
  if (FFilling) return;
  // Has to run first: ToCommandLine works from the options, not from the boxes.
  CollectOptions();
  meCommandLine->setPlainText(FOptions->ToCommandLine(FExecutablePath));
}

QString TfrmDataComparerCommandLineBuilder::GetCommandLine() const {
  return meCommandLine->toPlainText();
}

void TfrmDataComparerCommandLineBuilder::UpdateLogBox() {
  // The log file box is only disabled, not cleared, when logging is off.
  fnLogFileName->SetEnabled(cbEnableLogging->isChecked());
}

void TfrmDataComparerCommandLineBuilder::buCopyToClipboardClick() {
  QGuiApplication::clipboard()->setText(GetCommandLine());
}

void TfrmDataComparerCommandLineBuilder::buSaveToBatchFileClick() {
  QString fileName;
  const QString filter = FormatFileFilter(
      MakeFileFilterItem(Localize(QStringLiteral("langBatFiles"), QStringLiteral("BAT files")), QStringLiteral("bat")));
  // The name starts out empty and is filled by the dialog; unless the dialog is confirmed, nothing
  // is written.
  if (ExecuteFileDialog(dkSave, fileName, filter, QString(), QStringLiteral("bat")))
    SaveCommandLineScript(fileName, GetCommandLine());
}
