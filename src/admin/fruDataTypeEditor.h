#pragma once
// The editor of a free-standing data type object: the type (picked from the server's type tree),
// its size and precision within the bounds the type declares, and a preview of the resulting type
// text. Each change re-applies the type's defaults, reloads the editors and renews the preview;
// nothing reacts while the editors are being loaded. The numbers come from each server module's
// data-type class; the editor only applies them. GUI thread only.

#include "fruCustomObjectProperties.h"

#include "VGObjects.h"

class QGroupBox;
class QLabel;
class QSpinBox;
class TcxImagePopupEdit;
class TcxTypeTreeList;
class TMetaDataType;
class TMetaDatabase;
class TMetaObject;

class TfrmDataTypeEditor : public TfrmCustomObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDataTypeEditor(QWidget* owner = nullptr);
  ~TfrmDataTypeEditor() override;

  QWidget* pnlDatatypeProperties;
  QLabel* laFieldType;
  TcxImagePopupEdit* peFieldType;
  QLabel* pnlPreview;
  QGroupBox* gbDimension;
  QLabel* laSize;
  QSpinBox* edSize;
  QLabel* laPrecision;
  QSpinBox* edPrecision;

  TMetaDataType* GetDataType() const;
  TMetaDatabase* GetDatabase() const;
  TcxTypeTreeList* GetTypeTreeList() const { return FTypeTree; }

  virtual void ApplyTypeName(const QString& typeName, TMetaObject* typeObject);

  void InitializeForObject() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void AfterLoadProperties() override;
  int GetContentHeight() override;

  void ClosePopup();
  void TypeChosen();
  void DataTypeChanged();
  void UpdatePreview();
  void edSizePropertiesChange();
  void edPrecisionPropertiesChange();

 private:
  TcxTypeTreeList* FTypeTree = nullptr;
};
