/*
 * Builds a label, edit and two buttons into a file name box whose only stored name is the text of
 * the edit. Typing, SetFileName, ChangeExtension and a confirmed browse all go through that edit,
 * so its textChanged signal is the single route to FOnChange. Mask mode decides the label text and
 * whether the file list button shows. Mask lookups go to FindFiles, both for the resolved name and
 * for the list.
 */
#include "fruFileName.h"

#include "dmImages.h"
#include "uFileUtils.h"
#include "uVCLUtils.h"
#include "vgDialogs.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TfrmFileName::TfrmFileName(QWidget* owner) : TfrmBase(owner), FLocalizer(GetNullLocalizer()) {
  setObjectName(QStringLiteral("frmFileName"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  laFileName = new QLabel(QStringLiteral("File name"), this);
  laFileName->setObjectName(QStringLiteral("laFileName"));
  layout->addWidget(laFileName);
  auto* row = new QHBoxLayout();
  row->setSpacing(2);
  edFileName = new QLineEdit(this);
  edFileName->setObjectName(QStringLiteral("edFileName"));
  laFileName->setBuddy(edFileName);
  row->addWidget(edFileName, 1);
  buBrowse = new QToolButton(this);
  buBrowse->setObjectName(QStringLiteral("buBrowse"));
  buBrowse->setText(QStringLiteral("..."));
  row->addWidget(buBrowse);
  buShowFiles = new QToolButton(this);
  buShowFiles->setObjectName(QStringLiteral("buShowFiles"));
  buShowFiles->setToolTip(QStringLiteral("Show files"));
  buShowFiles->setIcon(GetImagesModule()->ilSmallestImages.value(0));
  row->addWidget(buShowFiles);
  layout->addLayout(row);
  connect(edFileName, &QLineEdit::textChanged, this, [this] {
    if (FOnChange) FOnChange();
  });
  connect(buBrowse, &QToolButton::clicked, this, &TfrmFileName::BrowseClick);
  connect(buShowFiles, &QToolButton::clicked, this, &TfrmFileName::ShowFilesClick);
  // Needs the label and buShowFiles to exist, and FLocalizer to be set, since it translates the
  // label through Localize.
  SetMaskMode(false);
}

TfrmFileName::~TfrmFileName() = default;

QString TfrmFileName::Localize(const QString& key, const QString& text) const {
  return FLocalizer->LocalizeString(key, text);
}

// A null argument is replaced by the null localizer, because Localize dereferences FLocalizer
// without a test. Running SetMaskMode again retranslates the label, which also replaces a text
// given to SetCaption earlier.
void TfrmFileName::SetLocalizer(ILocalizerPtr localizer) {
  FLocalizer = localizer ? std::move(localizer) : GetNullLocalizer();
  SetMaskMode(FMaskMode);
}

QString TfrmFileName::GetFileName() const {
  return edFileName->text();
}

void TfrmFileName::SetFileName(const QString& text) {
  edFileName->setText(text);
}

void TfrmFileName::SetCaption(const QString& text) {
  laFileName->setText(text);
}

QString TfrmFileName::GetCaption() const {
  return laFileName->text();
}

void TfrmFileName::SetEnabled(bool enabled) {
  laFileName->setEnabled(enabled);
  edFileName->setEnabled(enabled);
  buBrowse->setEnabled(enabled);
  buShowFiles->setEnabled(enabled);
}

bool TfrmFileName::IsEnabled() const {
  return edFileName->isEnabled();
}

QString TfrmFileName::GetResolvedFileName() const {
  const QString text = GetFileName();
  if (text.isEmpty()) return text;
  QStringList found;
  FindFiles(found, text, false);
  if (found.isEmpty()) return text;
  const QString folder = QFileInfo(text).path();
  // A bare mask ("*.csv") stands for the current folder and stays without one.
  if (!text.contains(u'/')) return found.first();
  return folder + u'/' + found.first();
}

void TfrmFileName::ChangeExtension(const QString& extension) {
  const QString text = GetFileName();
  if (text.isEmpty()) return;
  const QString suffix = extension.startsWith(u'.') || extension.isEmpty() ? extension : u'.' + extension;
  const int slash = int(text.lastIndexOf(u'/'));
  const int dot = int(text.lastIndexOf(u'.'));
  // A dot counts as the start of an extension only after the last slash. With "csv", "out.txt"
  // becomes "out.csv", while "my.dir/out" has its dot at 2 and its slash at 6 and becomes
  // "my.dir/out.csv". An empty extension just strips the old one.
  const QString base = dot > slash ? text.left(dot) : text;
  SetFileName(base + suffix);
}

void TfrmFileName::SetMaskMode(bool value) {
  FMaskMode = value;
  buShowFiles->setVisible(value);
  laFileName->setText(value ? Localize(QStringLiteral("langFileNameOrMask"), QStringLiteral("File name or mask"))
                            : Localize(QStringLiteral("langFileName"), QStringLiteral("File name")));
}

void TfrmFileName::BrowseClick() {
  QString name = GetFileName();
  if (!ExecuteFileDialog(FDialogKind, name, FFilter, FInitialFolder, FDefaultExtension)) return;
  // FOnChange runs inside this call if the text differs, so it comes before FOnBrowsed.
  SetFileName(name);
  if (FOnBrowsed) FOnBrowsed();
}

void TfrmFileName::ShowFilesClick() {
  QStringList found;
  // With an empty edit the search is skipped and the message appears with an empty list.
  if (!GetFileName().isEmpty()) FindFiles(found, GetFileName(), false);
  ShowInstructionMessage(
      Localize(QStringLiteral("langListOfMatchingFiles"), QStringLiteral("List of matching files")),
      found.join(u'\n'));
}
