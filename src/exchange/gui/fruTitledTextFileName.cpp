/*
 * Joins a title, a file name box and an encoding choice into one section. The accessors pass
 * straight through to the child frames, which hold the values; nothing is cached here. Changes
 * from both children meet in Changed.
 */
#include "fruTitledTextFileName.h"

#include "fruFileName.h"
#include "fruOptionTitle.h"
#include "fruTextFileEncoding.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmTitledTextFileName::TfrmTitledTextFileName(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmTitledTextFileName"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  frmTitle = CreateFrame<TfrmOptionTitle>(this);
  layout->addWidget(frmTitle);
  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  auto* bottom = new QHBoxLayout(pnlBottom);
  // The same indent of 22 as the title's description, so the boxes line up under it.
  bottom->setContentsMargins(22, 0, 0, 0);
  frmFileName = CreateFrame<TfrmFileName>(pnlBottom);
  bottom->addWidget(frmFileName, 3);
  frmEncoding = CreateFrame<TfrmTextFileEncoding>(pnlBottom);
  bottom->addWidget(frmEncoding, 1);
  layout->addWidget(pnlBottom);
  // The call is virtual, so a subclass's Changed runs for both children.
  frmFileName->SetOnChange([this] { Changed(); });
  frmEncoding->SetOnChange([this] { Changed(); });
}

TfrmTitledTextFileName::~TfrmTitledTextFileName() = default;

// An override that doesn't call this base version keeps the owner's handler from running.
void TfrmTitledTextFileName::Changed() {
  if (FOnChange) FOnChange();
}

int TfrmTitledTextFileName::GetEncodingIndex() const {
  return frmEncoding->GetEncodingIndex();
}

void TfrmTitledTextFileName::SetEncodingIndex(int index) {
  frmEncoding->SetEncodingIndex(index);
}

void TfrmTitledTextFileName::EnableEncoding(bool enabled) {
  frmEncoding->SetEnabled(enabled);
}

QString TfrmTitledTextFileName::GetFileName() const {
  return frmFileName->GetFileName();
}

QString TfrmTitledTextFileName::GetResolvedFileName() const {
  return frmFileName->GetResolvedFileName();
}

void TfrmTitledTextFileName::SetInitialFolder(const QString& folder) {
  frmFileName->SetInitialFolder(folder);
}

void TfrmTitledTextFileName::SetFileName(const QString& name) {
  frmFileName->SetFileName(name);
}

// The extension is used twice: as the default for later names and to change the name already
// entered.
void TfrmTitledTextFileName::SetFilter(const QString& filter, const QString& defaultExtension) {
  frmFileName->SetFilter(filter);
  frmFileName->SetDefaultExtension(defaultExtension);
  frmFileName->ChangeExtension(defaultExtension);
}
