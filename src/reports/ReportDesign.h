#pragma once
// The designed (free-form) reports: a banded layout over the rows of the program's data sets, the
// engine that lays it out into pages, and its report file (".vgr", an XML document of our own).
//
// A report is a page (paper size and margins in millimetres) and a list of bands in the order
// they were made. Bands of the kinds ReportTitle, PageHeader, PageFooter and ReportSummary print
// once (the headers and footers on every page); a MasterData band prints once per row of its data
// set, and each DetailData band that follows it prints once per row of its own data set for every
// master row (the data set decides which rows belong to the master row). A band holds text memos
// placed relative to the band's top left corner; a memo's text may name a value as
// [<data set name>."<field name>"] and the page number as [Page#]. Nothing in a report file runs
// as code: the only thing a text can do is name a value.
//
// The data sets are TReportUserDataSet objects that a data source (ReportDataSources.h) owns and
// hands to the report; the report keeps one entry per data set name, bound to a data set or not.
// A report file names its data sets only; loading binds each name to a data set of that name the
// report already knows.
//
// Usage:
//   TDesignedReport report;
//   report.AddDataSet(source->GetReportDataSet());
//   TReportBand* band = report.AddBand(TReportBandKind::MasterData, 8, "main.orders");
//   band->Memos.push_back({"Memo1", QRectF(0, 0, 60, 6), "[main.orders.\"id\"]"});
//   report.PrepareReport();                    // report.PreparedPageCount() pages
//   report.Print(&printer);
//
// Threads: GUI thread only. Errors: a damaged report file raises EReportFileError naming what is
// wrong and where; a band over a data set the report does not know raises it when the report runs.

#include "uException.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class QPagedPaintDevice;

VG_DECLARE_EXCEPTION(EReportFileError, Exception);
VG_DECLARE_EXCEPTION(EReportRunError, Exception);

enum class TReportBandKind { ReportTitle, PageHeader, MasterData, DetailData, PageFooter, ReportSummary };

// The band kind's name in report files ("ReportTitle", ...) and back; false for an unknown name.
QString ReportBandKindName(TReportBandKind kind);
bool ReportBandKindFromName(const QString& name, TReportBandKind& kind);

struct TReportMemo {
  QString Name;
  // Millimetres from the band's top left corner.
  QRectF Bounds;
  QString Text;
  QString FontName = QStringLiteral("Arial");
  double FontSize = 10;
  bool Bold = false;
  bool Frame = false;
  bool operator==(const TReportMemo&) const = default;
};

struct TReportBand {
  QString Name;
  TReportBandKind Kind = TReportBandKind::MasterData;
  // Millimetres.
  double Height = 10;
  // The data set of a data band (its name); empty for the other kinds.
  QString DataSetName;
  std::vector<TReportMemo> Memos;
  bool operator==(const TReportBand&) const = default;
};

// The report's side of a data set: its name, its fields and its rows, reached through the events
// its data source binds. Without events it is an empty data set.
class TReportUserDataSet {
 public:
  explicit TReportUserDataSet(const QString& userName = QString()) : UserName(userName) {}
  QString UserName;
  QStringList Fields;
  int ImageIndex = -1;
  std::function<bool()> OnCheckEOF;
  std::function<void()> OnFirst;
  std::function<void()> OnNext;
  std::function<void()> OnPrior;
  // (field name, value): the handler sets the value of the field in the current row.
  std::function<void(const QString& fieldName, QVariant& value)> OnNewGetValue;

  bool Eof() const { return !OnCheckEOF || OnCheckEOF(); }
  void First() {
    if (OnFirst) OnFirst();
  }
  void Next() {
    if (OnNext) OnNext();
  }
  void Prior() {
    if (OnPrior) OnPrior();
  }
  QVariant Value(const QString& fieldName) const {
    QVariant value;
    if (OnNewGetValue) OnNewGetValue(fieldName, value);
    return value;
  }
};

// A name/value pair that travels inside a report file (the program's own settings of a report).
class TCustomReportProperty {
 public:
  TCustomReportProperty(const QString& name, const QString& value) : Name(name), Value(value) {}
  QString Name;
  QString Value;
};

// One laid-out text of a prepared page, in millimetres from the paper's top left corner.
struct TPreparedText {
  QRectF Bounds;
  QString Text;
  QString FontName;
  double FontSize = 10;
  bool Bold = false;
  bool Frame = false;
};

struct TPreparedPage {
  std::vector<TPreparedText> Items;
};

class TDesignedReport {
 public:
  struct TDataSetEntry {
    QString Name;
    // Not owned; null while the name has no data set.
    TReportUserDataSet* DataSet = nullptr;
  };

  TDesignedReport();
  ~TDesignedReport();
  TDesignedReport(const TDesignedReport&) = delete;
  TDesignedReport& operator=(const TDesignedReport&) = delete;

  // --- Layout (millimetres)
  double PaperWidth = 210;
  double PaperHeight = 297;
  double LeftMargin = 10;
  double TopMargin = 10;
  double RightMargin = 10;
  double BottomMargin = 10;
  std::vector<TReportBand> Bands;
  // Kept for the file; never run.
  QString ScriptText;
  std::vector<std::unique_ptr<TCustomReportProperty>> Properties;

  // A band appended with a name of its kind not used yet ("MasterData1", ...).
  TReportBand* AddBand(TReportBandKind kind, double height, const QString& dataSetName = QString());
  // A memo name not used in any band yet ("Memo1", ...).
  QString NewMemoName() const;
  // Empties the layout and the properties; the data set entries stay.
  void ClearLayout();

  // --- Data sets
  const std::vector<TDataSetEntry>& DataSets() const { return FDataSets; }
  // The data set gets an entry of its user name (an unbound entry of that name is bound to it).
  void AddDataSet(TReportUserDataSet* dataSet);
  // Drops the data set's entry.
  void RemoveDataSet(TReportUserDataSet* dataSet);
  // The data set of the name; null when the name has none.
  TReportUserDataSet* FindDataSet(const QString& name) const;
  // Binds the entry of the name to the data set.
  void BindDataSet(const QString& name, TReportUserDataSet* dataSet);
  // Entries whose data set was renamed follow the new name.
  void UpdateDataSetNames();

  // --- Files
  // The report as XML; the data sets by name.
  void SaveToStream(QIODevice* stream) const;
  QByteArray SaveToBytes() const;
  // Replaces the layout and the properties by the file's. The file's data set names become the
  // entries: each bound to a data set of that name the report knew, else unbound. A damaged file
  // raises EReportFileError and leaves the report as it was.
  void LoadFromStream(QIODevice* stream);

  // --- Running
  // Lays the bands out into pages (the last prepared pages are dropped first).
  void PrepareReport();
  int PreparedPageCount() const { return int(FPages.size()); }
  const TPreparedPage& PreparedPage(int index) const { return FPages.at(size_t(index)); }
  // Draws the prepared page into the target rectangle of the painter's device (the paper's size
  // scaled to the rectangle's width).
  void DrawPage(int index, QPainter* painter, const QRectF& target) const;
  // The prepared pages on the device (a printer or a PDF writer), one device page each.
  void Print(QPagedPaintDevice* device) const;
  // The text with its value names replaced from the data sets' current rows.
  QString ExpandText(const QString& text, int pageNumber) const;

  // The layout or the data sets changed (the designer's views are rebuilt).
  std::function<void()> OnChange;
  void Changed() const {
    if (OnChange) OnChange();
  }

 private:
  std::vector<TDataSetEntry> FDataSets;
  std::vector<TPreparedPage> FPages;
};
