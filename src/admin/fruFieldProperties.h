#pragma once
// The property frame of one column of a table or view: its data type (picked from the server's type
// tree), size, precision, primary-key and not-null switches, default value and auto-increment
// switch. It works in immediate mode: every change lands in the field at once (name and comment
// through the object frame's immediate handlers), each change of type, size, precision, primary
// key or not null re-applies the type's defaults and reloads the rows; applying the field's table
// or view to the server is the host's business. Loading never feeds back into the field: no
// handler acts inside an update bracket.
//
// Server modules derive their own frame (ShowsAutoIncrement, ApplyTypeName with a domain or user
// type, rows under vcParams) and name it through the properties factory
// (GetFieldPropertiesFrameClassName). GUI thread only.

#include "fruObjectProperties.h"

class TcxTypeTreeList;
class TMetaDataType;
class TMetaField;

class TfrmFieldProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmFieldProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrType;
  TcxEditorRow* vrSize;
  TcxEditorRow* vrPrecision;
  TcxEditorRow* vrPrimaryKey;
  TcxEditorRow* vrBaseAutoincrement;
  TcxEditorRow* vrNotNull;
  TcxCategoryRow* vcParams;
  TcxEditorRow* vrDefault;

  TMetaField* GetField() const;
  TMetaDataType* GetDataType() const;
  TcxTypeTreeList* GetTypeTreeList() const { return FTypeTree; }

  virtual bool ShowsAutoIncrement() { return true; }
  // The name into the Type row and into the field's data type; the base ignores the type object.
  virtual void ApplyTypeName(const QString& typeName, TMetaObject* typeObject);

  bool SkipCommonProperties() override { return true; }
  bool ShowPublishedProperties() override { return true; }
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

  void ShowTypeName(const QString& name);
  // The tree's choice: applied, the frame modified, the type's defaults re-applied.
  void TypeChosen();
  // Outside an update bracket: the type applies its defaults and the rows show them.
  void DataTypeChanged();

  void vrPrimaryKeyEditPropertiesEditValueChanged();
  void vrNotNullEditPropertiesEditValueChanged();
  void vrSizeEditPropertiesEditValueChanged();
  void vrPrecisionEditPropertiesEditValueChanged();
  void vrDefaultEditPropertiesEditValueChanged();
  void vrTypeEditPropertiesInitPopup();

 private:
  TcxTypeTreeList* FTypeTree = nullptr;
};

// The default value shown for the field: empty when it has none.
QString FieldDefaultText(TMetaField* field);
