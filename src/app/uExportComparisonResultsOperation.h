#pragma once
// The export of comparison results as an operation of the progress form: it runs the exporter and
// publishes, for each reported row, the set being exported ("DifferenceType": 0 source only,
// 1 target only, 2 modified, 3 identical), its row count ("RecordCount"), the pair's names
// ("SourceName", "TargetName", also as "sourceTableName"/"targetTableName" for the pair progress
// frames) and, when the pair's objects are resolved, their class images ("SourceImageIndex",
// "TargetImageIndex"). Cancel stops the exporter after the current row. An error of the export
// marks the operation failed and propagates.
//
// Threads: Execute runs on the GUI thread (the export engine's writers need it); Cancel is called
// from the progress form's event handling meanwhile.

#include "uCoreOperation.h"
#include "uPropertySuite.h"

#include <memory>

class TComparisonResultExporter;
class TPairExportItem;

class TExportComparisonResultsOperation : public TCancellableOperation {
 public:
  // The exporter is not owned.
  TExportComparisonResultsOperation(TComparisonResultExporter* exporter, int exportType);
  ~TExportComparisonResultsOperation() override;

  void Execute() override;
  bool IsFailed() const { return FFailed; }
  TPropertySuite* GetProgressValues() const { return FProgressValues.get(); }

 private:
  void ReportExportProgress(int setIndex, bool& cancel, int total, int position, TPairExportItem* item);

  TComparisonResultExporter* FExporter;
  int FExportType;
  bool FFailed = false;
  std::unique_ptr<TPropertySuite> FProgressValues;
};
