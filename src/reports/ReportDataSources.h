#pragma once
// The data sources of designed reports (ReportDesign.h): a source owns the report-side data set
// (TReportUserDataSet) and feeds it from a data set of the program (TDataSet), opening it when the
// report first asks for a row.
//
// Contract for subclasses of TDatasetBasedReportDataSource: answer GetImageIndex, GetDataSet (null
// when there is none; the report then sees an empty data set), FillFieldNames and GetSourceName;
// call Changed after the source's object changed. A subclass may narrow the rows the report sees
// (AcceptsCurrentRow), which is how a detail source keeps only the rows of its master's current
// row. The constructor of the most derived class ends with InitUserDataSet, so the report-side data
// set is filled by the finished object.
//
// Threads: GUI thread only.

#include "ReportDesign.h"
#include "uCoreObject.h"
#include "uMultiNotifier.h"

#include <QStringList>

#include <memory>

class TDataSet;

class TReportDataSource : public TCoreObject {
  VG_CLASS(TReportDataSource, TCoreObject)
 public:
  TReportDataSource();
  ~TReportDataSource() override;

  // The subscribers hear of every change of the source (its name, fields or data).
  TMultiNotifier* GetChangeNotifier() { return &FChangeNotifier; }
  // The report-side data set.
  virtual TReportUserDataSet* GetReportDataSet() = 0;
  // Notifies the subscribers.
  virtual void Changed();

 private:
  TMultiNotifier FChangeNotifier{this};
};

class TDatasetBasedReportDataSource : public TReportDataSource {
  VG_CLASS(TDatasetBasedReportDataSource, TReportDataSource)
 public:
  // The report-side data set takes the name.
  explicit TDatasetBasedReportDataSource(const QString& name);
  ~TDatasetBasedReportDataSource() override;

  TReportUserDataSet* GetReportDataSet() override { return FUserDataSet.get(); }
  // Refreshes the report-side data set (fields, image, name) and notifies the subscribers.
  void Changed() override;

  virtual int GetImageIndex() = 0;
  virtual TDataSet* GetDataSet() = 0;
  virtual void FillFieldNames(QStringList& names) = 0;
  virtual void GetSourceName(QString& name) = 0;
  // Makes the source a detail of the master: its rows are those whose detail fields equal the
  // master fields of the master's current row. Here: EOperationNotSupported.
  virtual void SetMaster(TDatasetBasedReportDataSource* master, const QStringList& masterFields,
                         const QStringList& detailFields);
  // The program-side data set that a detail source links to.
  TDataSet* GetLinkDataSource() { return GetDataSet(); }

 protected:
  // Fields and image of the report-side data set; in full also its name.
  void RefreshUserDataSet(bool full);
  // The first refresh, at the end of the most derived constructor.
  void InitUserDataSet() { RefreshUserDataSet(false); }
  // Whether the report sees the data set's current row; every row here.
  virtual bool AcceptsCurrentRow() { return true; }

 private:
  // The data set, opened when closed; null without one.
  TDataSet* OpenDataSet();
  // From the current row on, the first row the report sees.
  void SkipRejectedRows(TDataSet* dataSet);

  std::unique_ptr<TReportUserDataSet> FUserDataSet;
};
