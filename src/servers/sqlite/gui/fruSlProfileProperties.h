#pragma once
// The SQLite page of a database profile: whether the database's tables support foreign keys
// ("Allow foreign keys") and how the driver stores text, GUIDs, dates and times ("Storage
// options"). The storage settings live in the SQLite connection options (of the profile item's
// connection info, or of the database); "Allow foreign keys" is the profile item's own flag, or
// the database's. SQLite files need no login prompt and no keep-alive: those rows are hidden.
// GUI thread only.

#include "fruProfileProperties.h"

class TSlConnectionOptions;

class TfrmSlProfileProperties : public TfrmProfileProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmSlProfileProperties(QWidget* owner = nullptr);

  void LoadFromConnectItem(TConnectItem* item) override;
  void SaveToConnectItem(TConnectItem* item) override;
  void LoadFromDatabase(TMetaDatabase* database) override;
  void SaveToDatabase(TMetaDatabase* database) override;

  // The five storage rows from and to the options.
  void LoadStorageOptions(TSlConnectionOptions* options);
  void SaveStorageOptions(TSlConnectionOptions* options);

  TcxEditorRow* vrAllowForeignKeys;
  TcxCategoryRow* vcStorage;
  TcxEditorRow* vrUnicodeFields;
  TcxEditorRow* vrGUIDFormat;
  TcxEditorRow* vrDateTimeFormat;
  TcxEditorRow* vrDateFormat;
  TcxEditorRow* vrTimeFormat;
};

void RegisterSlProfilePropertiesFrame();
