#pragma once
// What the export of comparison results looks like for the chosen export format: whether the
// results go into one file per pair and row set (and whether that file takes a text encoding) or
// into one database with one table per pair and row set. The wizard and its per-pair grid follow
// the state of the format the user picked.
//
// Usage:
//   std::unique_ptr<TExportTypeState> state = CreateExportTypeState(int(TDataExportType::CSV));
//   if (state && state->UsesFilePerPair()) name = state->AdjustFileName(name);   // "ORDERS.csv"

#include <QString>

#include <memory>

class TExportTypeState {
 public:
  explicit TExportTypeState(int exportType) : FExportType(exportType) {}
  virtual ~TExportTypeState() = default;

  int GetExportType() const { return FExportType; }
  virtual bool SupportsEncoding() const { return false; }
  virtual bool UsesDatabase() const { return false; }
  virtual bool UsesFilePerPair() const { return false; }
  // The file extension without its dot and the file dialog's filter caption; empty for a state
  // without files.
  virtual QString GetExtension() const { return QString(); }
  virtual QString GetFilterCaption() const { return QString(); }
  // The name as the pair's base file name of this format: unchanged in the base.
  virtual QString AdjustFileName(const QString& name) const { return name; }

 private:
  int FExportType;
};

class TExportToSingleFileState : public TExportTypeState {
 public:
  TExportToSingleFileState(int exportType, const QString& extension, const QString& filterCaption,
                           bool supportsEncoding)
      : TExportTypeState(exportType),
        FExtension(extension),
        FFilterCaption(filterCaption),
        FSupportsEncoding(supportsEncoding) {}

  bool SupportsEncoding() const override { return FSupportsEncoding; }
  bool UsesFilePerPair() const override { return true; }
  QString GetExtension() const override { return FExtension; }
  QString GetFilterCaption() const override { return FFilterCaption; }
  // The file part of the name with its extension replaced by this one (appended when it has none);
  // a folder before it keeps its dots.
  QString AdjustFileName(const QString& name) const override;

 private:
  QString FExtension;
  QString FFilterCaption;
  bool FSupportsEncoding;
};

class TExportToDatabaseState : public TExportTypeState {
 public:
  using TExportTypeState::TExportTypeState;
  bool UsesDatabase() const override { return true; }
};

// The state of an export format code (0 .. 17); null for any other code.
std::unique_ptr<TExportTypeState> CreateExportTypeState(int exportType);
