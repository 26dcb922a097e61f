/*
 * Stacks the export type frame over the destination file frame and forwards calls to them, holding
 * no copy of their values. The destination text exists in two readings: as typed, and with its
 * macros expanded at the moment of the call. Changes of type go from the type frame directly to
 * the owner's handler, while changes of the destination pass through a handler stored here.
 */
#include "fruGeneralExportOptions.h"

#include "StringProcs.h"
#include "fruExportType.h"
#include "fruFileName.h"
#include "fruOptionTitle.h"
#include "uCoreTypes.h"
#include "uVCLUtils.h"

#include "uException.h"

#include <QVBoxLayout>

TfrmExportDestinationFileName::TfrmExportDestinationFileName(QWidget* owner) : TfrmTitledTextFileName(owner) {
  setObjectName(QStringLiteral("frmExportDestinationFileName"));
  GetTitle()->SetCaption(QStringLiteral("Destination file"));
  GetTitle()->SetDescription(QStringLiteral(
      "Select or enter the result file name and specify the encoding if necessary. To add current timestamp "
      "to the result file name, use the %ts:TIMESTAMP_FORMAT% string (for example, %ts:yyyy_mm_dd%). Hint: "
      "you can set default directory for data export in the Edit Database Profile dialog."));
  GetFileNameFrame()->SetDialogKind(dkSave);
  SetEncodingIndex(int(teAnsi));
}

TfrmExportDestinationFileName::~TfrmExportDestinationFileName() = default;

TfrmGeneralExportOptions::TfrmGeneralExportOptions(QWidget* owner, ILocalizerPtr localizer)
    : TfrmBase(owner), FLocalizer(std::move(localizer)) {
  // The parameter was moved into FLocalizer, so from here on just the member may be used. The
  // check comes before both child frames receive it.
  VG_ASSERT(FLocalizer, "fruGeneralExportOptions: localizer must be assigned");
  setObjectName(QStringLiteral("frmGeneralExportOptions"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FType = CreateFrame<TfrmExportType>(this, FLocalizer);
  layout->addWidget(FType, 0, Qt::AlignTop);
  FDestination = CreateFrame<TfrmExportDestinationFileName>(this);
  FDestination->GetFileNameFrame()->SetLocalizer(FLocalizer);
  layout->addWidget(FDestination, 0, Qt::AlignTop);
  layout->addStretch(1);
  // The lambda looks at FOnFileNameChange on each call, so the owner can set or replace that
  // handler after construction.
  FDestination->SetOnChange([this] {
    if (FOnFileNameChange) FOnFileNameChange();
  });
}

TfrmGeneralExportOptions::~TfrmGeneralExportOptions() = default;

int TfrmGeneralExportOptions::GetExportType() const {
  return FType->GetExportType();
}

void TfrmGeneralExportOptions::SetExportType(int code) {
  FType->SetExportType(code);
}

// Expands anew on each call, so two calls can give different names when the clock moves on between
// them. Code that needs one stable name should keep the result.
QString TfrmGeneralExportOptions::GetFileName() const {
  return ExpandTimestampMacros(FDestination->GetFileName());
}

QString TfrmGeneralExportOptions::GetFileNameText() const {
  return FDestination->GetFileName();
}

// Takes the unexpanded text. To carry a name over, use GetFileNameText; passing back the result of
// GetFileName would freeze the timestamp.
void TfrmGeneralExportOptions::SetFileName(const QString& name) {
  FDestination->SetFileName(name);
}

// Tests the expanded name, so a text that consists of blanks, or of macros that expand to nothing,
// counts as no name.
bool TfrmGeneralExportOptions::HasFileName() const {
  return !GetFileName().trimmed().isEmpty();
}

void TfrmGeneralExportOptions::SetFileFilter(const QString& filter, const QString& defaultExtension) {
  FDestination->SetFilter(filter, defaultExtension);
}

int TfrmGeneralExportOptions::GetEncoding() const {
  return FDestination->GetEncodingIndex();
}

void TfrmGeneralExportOptions::SetEncoding(int encoding) {
  FDestination->SetEncodingIndex(encoding);
}

void TfrmGeneralExportOptions::SetEncodingEnabled(bool enabled) {
  FDestination->EnableEncoding(enabled);
}

void TfrmGeneralExportOptions::SetOnTypeChange(std::function<void(QObject* sender, int code)> handler) {
  FType->SetOnChange(std::move(handler));
}
