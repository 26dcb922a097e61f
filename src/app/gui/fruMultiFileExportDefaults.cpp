/*
 * Collects where the export writes its results: a directory, a text encoding and a database file
 * name. The constructor builds the controls from top to bottom and ends by presetting the
 * directory; after that the getters and setters pass values straight to and from the controls, so
 * the controls themselves are the only store. The three Enable methods work independently of each
 * other and leave the entered values alone. The directory can be typed or picked through the
 * prompt service's folder dialog.
 */
#include "fruMultiFileExportDefaults.h"

#include "PromptService.h"
#include "fruFileName.h"
#include "fruOptionTitle.h"
#include "fruTextFileEncoding.h"
#include "uException.h"
#include "uVCLUtils.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

TfrmMultiFileExportDefaults::TfrmMultiFileExportDefaults(QWidget* owner, ILocalizerPtr localizer)
    : TfrmBase(owner), FLocalizer(std::move(localizer)) {
  // Checked before the first caption is made, because Localize dereferences the localizer without
  // a test of its own.
  VG_ASSERT(FLocalizer != nullptr, "TfrmMultiFileExportDefaults: no localizer");
  setObjectName(QStringLiteral("frmMultiFileExportDefaults"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  frmTitle = new TfrmOptionTitle(this);
  frmTitle->setObjectName(QStringLiteral("frmTitle"));
  frmTitle->SetCaption(Localize("langOutput", "Output "));
  frmTitle->SetDescription(
      Localize("langOutputDescription",
               "Select or enter the default directory for the result files and specify the "
               "files encoding if necessary."));
  layout->addWidget(frmTitle);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(20, 0, 0, 0);
  body->setSpacing(4);
  frmDefaultEncoding = new TfrmTextFileEncoding(this);
  frmDefaultEncoding->setObjectName(QStringLiteral("frmDefaultEncoding"));
  // The label belongs to the encoding frame and is found by its object name. If the frame has no
  // such label, its own caption stays.
  if (auto* label = frmDefaultEncoding->findChild<QLabel*>(QStringLiteral("laEncoding")))
    label->setText(Localize("langFilesEncoding", "Files encoding"));
  frmDefaultEncoding->setMaximumWidth(220);
  body->addWidget(frmDefaultEncoding);

  laDirectory = new QLabel(Localize("langDirectory", "Directory"), this);
  laDirectory->setObjectName(QStringLiteral("laDirectory"));
  body->addWidget(laDirectory);
  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  edDirectory = new QLineEdit(this);
  edDirectory->setObjectName(QStringLiteral("edDirectory"));
  laDirectory->setBuddy(edDirectory);
  buDirectory = new QToolButton(this);
  buDirectory->setObjectName(QStringLiteral("buDirectory"));
  buDirectory->setText(QStringLiteral("..."));
  // The click goes through the public method, so calling that from code opens the same dialog.
  connect(buDirectory, &QToolButton::clicked, this, [this] { edDirectoryPropertiesButtonClick(); });
  row->addWidget(edDirectory);
  row->addWidget(buDirectory);
  body->addLayout(row);

  frmDatabaseFileName = new TfrmFileName(this);
  frmDatabaseFileName->setObjectName(QStringLiteral("frmDatabaseFileName"));
  frmDatabaseFileName->SetLocalizer(FLocalizer);
  frmDatabaseFileName->SetCaption(Localize("langDatabaseName", "Database name"));
  // Access databases cannot be written here: the results go into a SQLite database file.
  frmDatabaseFileName->SetFilter(Localize("langSQLiteDatabases", "SQLite databases") +
                                 QStringLiteral(" (*.sqlite;*.db)|*.sqlite;*.db"));
  frmDatabaseFileName->SetDefaultExtension(QStringLiteral("sqlite"));
  frmDatabaseFileName->SetDialogKind(dkOpen);
  body->addWidget(frmDatabaseFileName);
  laNotice = new QLabel(this);
  laNotice->setObjectName(QStringLiteral("laNotice"));
  laNotice->setWordWrap(true);
  // The note takes no room in the layout until SetNotice gets a text.
  laNotice->hide();
  body->addWidget(laNotice);
  layout->addLayout(body);
  layout->addStretch();

  // Needs edDirectory, so it comes after the controls are built. Qt returns an empty path when it
  // cannot determine the documents folder, and the box is then empty.
  SetDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

TfrmMultiFileExportDefaults::~TfrmMultiFileExportDefaults() = default;

QString TfrmMultiFileExportDefaults::Localize(const char* key, const char* text) const {
  // The key is read as Latin-1 but the default text as UTF-8, so only the text may hold characters
  // beyond Latin-1.
  return FLocalizer->LocalizeString(QString::fromLatin1(key), QString::fromUtf8(text));
}

QString TfrmMultiFileExportDefaults::GetDirectory() const {
  return edDirectory->text();
}

void TfrmMultiFileExportDefaults::SetDirectory(const QString& directory) {
  // The path is taken as given: nothing here checks that the folder exists or converts its
  // separators.
  edDirectory->setText(directory);
}

int TfrmMultiFileExportDefaults::GetDefaultEncoding() const {
  return frmDefaultEncoding->GetEncodingIndex();
}

void TfrmMultiFileExportDefaults::SetDefaultEncoding(int index) {
  frmDefaultEncoding->SetEncodingIndex(index);
}

void TfrmMultiFileExportDefaults::EnableEncoding(bool enabled) {
  frmDefaultEncoding->SetEnabled(enabled);
}

void TfrmMultiFileExportDefaults::EnableDirectory(bool enabled) {
  // The label and the browse button follow the edit box, so a disabled directory cannot be changed
  // through the dialog button either.
  laDirectory->setEnabled(enabled);
  edDirectory->setEnabled(enabled);
  buDirectory->setEnabled(enabled);
}

void TfrmMultiFileExportDefaults::EnableDatabaseFile(bool enabled) {
  frmDatabaseFileName->SetEnabled(enabled);
}

QString TfrmMultiFileExportDefaults::GetDatabaseFileName() const {
  return frmDatabaseFileName->GetFileName();
}

void TfrmMultiFileExportDefaults::SetDatabaseFileName(const QString& fileName) {
  frmDatabaseFileName->SetFileName(fileName);
}

// The request carries data both ways: it starts with the directory now in the box, and after a
// confirmed dialog its FileName holds the chosen folder.
void TfrmMultiFileExportDefaults::edDirectoryPropertiesButtonClick() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Folder;
  request.Title = Localize("langDirectory", "Directory");
  request.FileName = GetDirectory();
  request.InitialFolder = GetDirectory();
  request.Parent = this;
  // A cancelled dialog or an empty result leaves the directory as it was. On Windows a chosen
  // "C:/Data/Out" is entered as "C:\Data\Out".
  if (GetPromptService()->ExecuteFileDialog(request) && !request.FileName.isEmpty())
    SetDirectory(QDir::toNativeSeparators(request.FileName));
}

void TfrmMultiFileExportDefaults::SetNotice(const QString& text) {
  laNotice->setText(text);
  laNotice->setVisible(!text.isEmpty());
}
