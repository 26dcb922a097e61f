#pragma once
// The object editors' data view (uObjectDataView.h) over the SQL result frame: the rows are read
// through the main connection of the bound database's host, a table's or view's data page by page.

#include "uObjectDataView.h"

#include <QWidget>

#include <functional>
#include <memory>

class TEngDatasetMetadata;
class TfrmSQLResult;

class TObjectDataView : public QWidget, public IObjectDataView {
  Q_OBJECT
 public:
  explicit TObjectDataView(QWidget* parent);
  ~TObjectDataView() override;

  QWidget* GetWidget() override { return this; }
  void Bind(TMetaDatabase* database) override;
  bool OpenData(IDataContainer* container, bool readOnly) override;
  bool ExecuteText(const QString& sql) override;
  bool IsBusy() const override;
  void Cancel() override;
  void Close() override;
  bool HasData() const override;
  int GetRecordCount() const override;
  QString GetErrorText() const override;
  bool CanEditData() const override;
  void ExportData(const QString& name) override;
  void GetDump(const QString& name) override;
  void PrintData() override;
  void DataInput() override;
  QString GetFilterText() const override;
  void SaveLayout(const QString& key) override;
  void RestoreLayout(const QString& key) override;
  void ShowDetails(const QList<TDetail>& details) override;
  void CloseDetails() override;
  bool HasDetails() const override;
  TfrmSQLResult* GetResultFrame() const { return FResult; }

 private:
  // Binds the frame to the database's main connection; false (with the error kept) when there is
  // no database or the connection cannot be made.
  bool PrepareRun();
  bool Run(const std::function<void()>& run);
  // Runs one of the data frame's own commands (they keep the row position and the columns shown).
  void RunFrameCommand(const QString& name);

  TMetaDatabase* FDatabase = nullptr;
  // The catalog the result's columns are looked up in: it finds the table and key a row is written
  // back by (without it the rows are read-only).
  std::unique_ptr<TEngDatasetMetadata> FDatasetMetadata;
  TfrmSQLResult* FResult = nullptr;
  // The object whose rows are shown (not owned: it outlives the view).
  IDataContainer* FContainer = nullptr;
  QString FErrorText;
};

// Registers and removes the maker of the view (at start-up, with the SQL frames).
void RegisterObjectDataView();
void UnregisterObjectDataView();
