#pragma once
// The profile frame of MySQL profiles: the framework's rows and "Default table engine", the engine
// the table wizard gives new tables (InnoDB or MyISAM), read from and written to the MySQL
// connect item or database. GUI thread only.

#include "fruProfileProperties.h"

class TfrmMyProfileProperties : public TfrmProfileProperties {
  Q_OBJECT
 public:
  explicit TfrmMyProfileProperties(QWidget* owner = nullptr);

  void LoadFromConnectItem(TConnectItem* item) override;
  void SaveToConnectItem(TConnectItem* item) override;
  void LoadFromDatabase(TMetaDatabase* database) override;
  void SaveToDatabase(TMetaDatabase* database) override;

  TcxEditorRow* vrDefaultTableEngine;
};

void RegisterMyProfilePropertiesFrame();
