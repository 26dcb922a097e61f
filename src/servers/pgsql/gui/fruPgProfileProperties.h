#pragma once
// The PostgreSQL profile frame (the base rows and "Use native type names", kept in the PostgreSQL
// connection item and database) and the PostgreSQL process frame (the base rows and the client's
// application name). GUI thread only.

#include "fruProcessProperties.h"
#include "fruProfileProperties.h"

class TfrmPgProfileProperties : public TfrmProfileProperties {
  Q_OBJECT
 public:
  explicit TfrmPgProfileProperties(QWidget* owner = nullptr);

  void LoadFromConnectItem(TConnectItem* item) override;
  void SaveToConnectItem(TConnectItem* item) override;
  void LoadFromDatabase(TMetaDatabase* database) override;
  void SaveToDatabase(TMetaDatabase* database) override;

  TcxEditorRow* vrUseNativeTypeNames;
};

class TfrmPgProcessBasicProperties : public TfrmProcessBasicProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmPgProcessBasicProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrApplicationName;

  void LoadProperties() override;
  void UpdateEditableRows() override;
};

void RegisterPgProfileAndProcessFrames();
