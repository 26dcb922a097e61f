#pragma once
// The object editors' data view (uObjectDataView.h) over the SQL result frame: the rows are read
// through the main connection of the bound database's host, a table's or view's data page by page.

#include "uObjectDataView.h"

#include <QWidget>

#include <functional>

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
  TfrmSQLResult* GetResultFrame() const { return FResult; }

 private:
  // Binds the frame to the database's main connection; false (with the error kept) when there is
  // no database or the connection cannot be made.
  bool PrepareRun();
  bool Run(const std::function<void()>& run);

  TMetaDatabase* FDatabase = nullptr;
  TfrmSQLResult* FResult = nullptr;
  QString FErrorText;
};

// Registers and removes the maker of the view (at start-up, with the SQL frames).
void RegisterObjectDataView();
void UnregisterObjectDataView();
