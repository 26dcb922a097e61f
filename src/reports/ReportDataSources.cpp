/*
 * Feeds the rows and fields of a program's data set to a report through callbacks set on the
 * report-side data set. The callbacks go through OpenDataSet, so the first one called opens a
 * closed data set, and each move skips the rows that AcceptsCurrentRow turns down. Changed copies
 * fields, image and name across before the subscribers hear of it.
 */
#include "ReportDataSources.h"

#include "uCoreExceptions.h"
#include "uDataFields.h"
#include "uDataSet.h"

TReportDataSource::TReportDataSource() = default;
TReportDataSource::~TReportDataSource() = default;

void TReportDataSource::Changed() {
  FChangeNotifier.Notify();
}

TDatasetBasedReportDataSource::TDatasetBasedReportDataSource(const QString& name)
    : FUserDataSet(std::make_unique<TReportUserDataSet>(name)) {
  TReportUserDataSet* user = FUserDataSet.get();
  user->OnCheckEOF = [this] {
    TDataSet* dataSet = OpenDataSet();
    return !dataSet || dataSet->Eof();
  };
  user->OnFirst = [this] {
    if (TDataSet* dataSet = OpenDataSet()) {
      dataSet->First();
      SkipRejectedRows(dataSet);
    }
  };
  user->OnNext = [this] {
    if (TDataSet* dataSet = OpenDataSet()) {
      dataSet->Next();
      SkipRejectedRows(dataSet);
    }
  };
  user->OnPrior = [this] {
    TDataSet* dataSet = OpenDataSet();
    if (!dataSet) return;
    // Goes back at least one row, then on past rejected rows; Bof ends the search at the
    // beginning.
    do {
      dataSet->Prior();
    } while (!dataSet->Bof() && !AcceptsCurrentRow());
  };
  user->OnNewGetValue = [this](const QString& fieldName, QVariant& value) {
    if (TDataSet* dataSet = OpenDataSet()) value = dataSet->FieldByName(fieldName)->Value();
  };
}

TDatasetBasedReportDataSource::~TDatasetBasedReportDataSource() = default;

TDataSet* TDatasetBasedReportDataSource::OpenDataSet() {
  TDataSet* dataSet = GetDataSet();
  // Only a data set opened here is moved on to an accepted row; one already open keeps its
  // position.
  if (dataSet && !dataSet->Active()) {
    dataSet->Open();
    SkipRejectedRows(dataSet);
  }
  return dataSet;
}

void TDatasetBasedReportDataSource::SkipRejectedRows(TDataSet* dataSet) {
  while (!dataSet->Eof() && !AcceptsCurrentRow()) dataSet->Next();
}

void TDatasetBasedReportDataSource::RefreshUserDataSet(bool full) {
  TReportUserDataSet* user = FUserDataSet.get();
  QStringList fields;
  FillFieldNames(fields);
  user->Fields = fields;
  user->ImageIndex = GetImageIndex();
  if (full) {
    // InitUserDataSet leaves this step out, so the name given to the constructor stays until the
    // first full refresh.
    QString name;
    GetSourceName(name);
    user->UserName = name;
  }
}

void TDatasetBasedReportDataSource::Changed() {
  RefreshUserDataSet(true);
  TReportDataSource::Changed();
}

void TDatasetBasedReportDataSource::SetMaster(TDatasetBasedReportDataSource*, const QStringList&,
                                              const QStringList&) {
  RaiseOperationNotSupported();
}
