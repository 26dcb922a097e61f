/*
 * Combines the import type frame and the source frame into one settings record. Values are read
 * from the frames on demand and nothing is cached here. Store and Restore pass that record to and
 * from a storage node. Reading and writing are not symmetric: the type is read into the record,
 * but applying a record leaves the type frame alone.
 */
#include "fruGeneralImportOptions.h"

#include "fruImportSourceFileName.h"
#include "fruImportType.h"

#include <QVBoxLayout>

TfrmGeneralImportOptions::TfrmGeneralImportOptions(QWidget* owner, ILocalizerPtr localizer)
    : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmGeneralImportOptions"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The localizer is passed by copy here, as the source frame below needs it too.
  frmImportType = CreateFrame<TfrmImportType>(this, localizer);
  layout->addWidget(frmImportType);
  frmSource = CreateFrame<TfrmImportSourceFileName>(this, localizer);
  layout->addWidget(frmSource);
  layout->addStretch(1);
}

TfrmGeneralImportOptions::~TfrmGeneralImportOptions() = default;

int TfrmGeneralImportOptions::GetImportType() const {
  return frmImportType->GetImportType();
}

void TfrmGeneralImportOptions::SetImportType(int type) {
  frmImportType->SetImportType(type);
}

bool TfrmGeneralImportOptions::IsComplete() const {
  // An ODBC source is tested by its connection string and data source, so the source frame's own
  // test is not consulted for it.
  if (GetImportType() == itODBC)
    return !frmSource->GetConnectionString().isEmpty() && !frmSource->GetDataSource().isEmpty();
  return frmSource->IsComplete();
}

TImportSourceSettings TfrmGeneralImportOptions::GetSettings() const {
  TImportSourceSettings settings;
  settings.ImportType = GetImportType();
  settings.CSVDelimiter = frmSource->GetDelimiter();
  settings.CSVQuoteChar = frmSource->GetQuote();
  settings.DataSource = frmSource->GetDataSource();
  settings.XMLDataLocation = frmSource->GetDataLocation();
  settings.TextFileEncoding = frmSource->GetEncodingIndex();
  settings.FileName = frmSource->GetFileName();
  settings.ConnectionString = frmSource->GetConnectionString();
  settings.FirstQuoteChar = frmSource->GetFirstQuoteChar();
  settings.LastQuoteChar = frmSource->GetLastQuoteChar();
  return settings;
}

// Ignores settings.ImportType; a caller that wants the type changed calls SetImportType as well.
void TfrmGeneralImportOptions::SetSettings(const TImportSourceSettings& settings) {
  frmSource->SetDelimiter(settings.CSVDelimiter);
  frmSource->SetQuote(settings.CSVQuoteChar);
  frmSource->SetDataLocation(settings.XMLDataLocation);
  frmSource->SetEncodingIndex(settings.TextFileEncoding);
  frmSource->SetConnectionString(settings.ConnectionString);
  frmSource->SetFileName(settings.FileName);
  frmSource->SetDataSource(settings.DataSource);
  frmSource->SetQuoteChars(settings.FirstQuoteChar, settings.LastQuoteChar);
}

void TfrmGeneralImportOptions::Store(TStorageItem* node) const {
  StoreImportSettings(GetSettings(), nullptr, node);
}

void TfrmGeneralImportOptions::Restore(TStorageItem* node) {
  // Starts from a default record, not from the current controls, and then applies the whole of it.
  // The type in the record has no effect, because SetSettings skips it.
  TImportSourceSettings settings;
  RestoreImportSettings(settings, nullptr, node);
  SetSettings(settings);
}
