#pragma once
// What the grid benchmarks share: the offscreen GUI application they run in, and a dataset of
// generated rows to show in the grid.

#include "uDataSet.h"

#include <QApplication>

#include <functional>
#include <utility>
#include <vector>

// Makes the application on first use, on the offscreen platform.
inline void EnsureGridApplication(const char* benchName) {
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(benchName), nullptr};
  if (!qApp) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
  }
}

// A dataset of the given number of rows, fetched one at a time as the grid reaches them: its fields
// are the definitions given and each row's values come from its number (1, 2, ...).
class TGeneratedRows : public TDataSet {
 public:
  using TFill = std::function<void(TDataRecord& record, int number)>;

  // Editable makes the rows modifiable whatever the dataset's read-only setting.
  TGeneratedRows(int rows, std::vector<TFieldDef> fields, TFill fill, bool editable = false)
      : FRows(rows), FFields(std::move(fields)), FFill(std::move(fill)), FEditable(editable) {}

  // The rows fetched since opening.
  int Fetched = 0;

 protected:
  void InternalOpen() override {
    Fetched = 0;
    FieldDefs() = FFields;
  }
  bool CanModify() const override { return FEditable || TDataSet::CanModify(); }
  bool FetchRecord(TDataRecord& record) override {
    if (Fetched == FRows) return false;
    ++Fetched;
    FFill(record, Fetched);
    return true;
  }

 private:
  int FRows;
  std::vector<TFieldDef> FFields;
  TFill FFill;
  bool FEditable;
};
