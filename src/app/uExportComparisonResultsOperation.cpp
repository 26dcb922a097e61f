/*
 * Runs an exporter and turns its per-row callback into progress values for whoever watches the
 * operation. Execute installs the callback and starts the export; each call then carries the
 * cancel request back to the exporter and the row's details forward through DoProgress.
 */
#include "uExportComparisonResultsOperation.h"

#include "MetaFieldContainer.h"
#include "uComparisonResultExporter.h"
#include "uDataComparisonPair.h"

TExportComparisonResultsOperation::TExportComparisonResultsOperation(TComparisonResultExporter* exporter,
                                                                     int exportType)
    : FExporter(exporter), FExportType(exportType), FProgressValues(std::make_unique<TPropertySuite>()) {}

TExportComparisonResultsOperation::~TExportComparisonResultsOperation() {
  // The callback captures this object, and the exporter is not owned and may live longer, so it
  // must not keep the callback.
  if (FExporter) FExporter->OnProgress = nullptr;
}

void TExportComparisonResultsOperation::Execute() {
  FExporter->OnProgress = [this](int setIndex, bool& cancel, int total, int position, TPairExportItem* item) {
    ReportExportProgress(setIndex, cancel, total, position, item);
  };
  try {
    FExporter->ExportAll(FExportType);
  } catch (...) {
    // Set before the rethrow, so IsFailed already answers true when the caller handles the
    // exception.
    FFailed = true;
    throw;
  }
}

void TExportComparisonResultsOperation::ReportExportProgress(int setIndex, bool& cancel, int total,
                                                             int position, TPairExportItem* item) {
  // The exporter learns of a cancel only through this reference, so a request made between two
  // reports takes effect at the next one.
  cancel = IsCancelled();
  TPropertySuite* values = FProgressValues.get();
  values->SetInt(QStringLiteral("DifferenceType"), setIndex);
  values->SetInt(QStringLiteral("RecordCount"), total);
  TDataComparisonPair* pair = item->GetPair();
  const QString source = pair->GetSourceName();
  const QString target = pair->GetTargetName();
  values->SetValue(QStringLiteral("SourceName"), source);
  values->SetValue(QStringLiteral("TargetName"), target);
  values->SetValue(QStringLiteral("sourceTableName"), source);
  values->SetValue(QStringLiteral("targetTableName"), target);
  if (TMetaFieldContainer* table = pair->GetSourceTable())
    values->SetInt(QStringLiteral("SourceImageIndex"), table->ClassMethods()->GetClassImageIndex(ikObject));
  if (TMetaFieldContainer* table = pair->GetTargetTable())
    values->SetInt(QStringLiteral("TargetImageIndex"), table->ClassMethods()->GetClassImageIndex(ikObject));
  DoProgress(position, values);
}
