#pragma once
// The connection page of an SQLite profile: the SQLite connection frame made for the profile page
// (user name and password offered, for SQLite's user authentication), the "Database alias" editor,
// and under them the tabs of the files attached on every connect and of the extension libraries
// loaded on every connect. The lists are edited as copies and reach the options only through
// SaveToOptions, and only while the connection frame is editable. Registered for the "sqlite"
// server kind by RegisterSlProfileConnectionOptionsPage. GUI thread only.

#include "fruProfileConnectionOptionsPage.h"

class TfrmSQLiteAdditionalProfileConnectionOptions;

class TfrmSlProfileConnectionOptionsPage : public TfrmProfileConnectionOptionsPage {
  Q_OBJECT
 public:
  TfrmSlProfileConnectionOptionsPage(QWidget* owner, TMetaDatabase* database, int pageId, int helpContext,
                                     bool serverOptions);
  ~TfrmSlProfileConnectionOptionsPage() override;

  // The connection frame's state, and the lists read-only while it is not editable.
  void SetControlsEnabled(bool value) override;
  // Options of another server kind are a programming error.
  void LoadFromOptions(TConnectionOptions* options) override;
  void SaveToOptions(TConnectionOptions* options) override;

  TfrmSQLiteAdditionalProfileConnectionOptions* GetAdditionalFrame() const { return FAdditionalFrame; }

  QWidget* pnlAttachedDatabases;

 private:
  TfrmSQLiteAdditionalProfileConnectionOptions* FAdditionalFrame;
};

// Registers the page under the SQLite factory's class name and for the "sqlite" server kind (once;
// later calls do nothing).
void RegisterSlProfileConnectionOptionsPage();
