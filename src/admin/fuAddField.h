#pragma once
// The dialog that edits one column of a table or another field container: name, data type with
// size and precision, not-null and primary-key flags and the default value, with a preview of the
// type's SQL text. The type is picked from (or, where the server lets type names be typed, typed
// over) the database's type tree; size and precision are enabled only where the type has them and
// take the type's ranges. Every edit goes to the field at once; Cancel on a field the caller keeps
// puts it back as it was. Server modules derive their own dialogs from it and override the virtual
// hooks (the picked type object, extra flags, the preview).
//
//   auto dialog = TfmAddObject::Make<TfmAddField>(nullptr, false, field);
//   if (dialog->Execute()) ...   // the field holds the user's column
//
// Made for the form manager through RegisterAddItemDialogs ("TfmAddField"). GUI thread only.

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "fuAddMetaObject.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TMetaDataType;
class TMetaField;
class TVGLabel;
class TVGObject;
class TVGTypeTreeListPopupEdit;

class TfmAddField : public TfmAddMetaObject {
  Q_OBJECT
 public:
  TfmAddField(QWidget* owner, bool editing, TVGObject* object);
  ~TfmAddField() override;

  TMetaField* GetField() const;
  // Null without a field.
  TMetaDataType* GetDataType() const;

  virtual bool IsTypeEntered();
  virtual void SaveDefaultValue();
  virtual void LoadDefaultValue();
  virtual void GetPreviewText(QString& text);
  virtual void SaveFlags();
  // The data type takes the name typed or picked; the picked type object (null for base types) is
  // for the server dialogs.
  virtual void SetDataTypeName(const QString& name, TVGObject* typeObject);

  bool CanAccept() override;
  bool NeedsObjectBackup() override { return true; }
  void SetupControls() override;
  void LoadFromObject() override;
  void UpdateControls() override;
  void UpdatePreview() override;
  void DoCloseQuery(bool& canClose) override;

  // Unless loading: the type's defaults, the preview and the controls again.
  void DataTypeChanged();
  bool CanEditSize();

  QLineEdit* edFieldName;
  QLabel* lbFieldName;
  QLabel* lbFieldType;
  QLabel* lbDefault;
  QGroupBox* gbParameters;
  QLabel* lbSize;
  QSpinBox* edSize;
  QLabel* lbPrecision;
  QSpinBox* edPrecision;
  QGroupBox* gbFlags;
  QCheckBox* chNotNull;
  QCheckBox* chPrimary;
  QWidget* pnlPreview;
  TVGLabel* lbPreview;
  TVGTypeTreeListPopupEdit* peFieldDataType;
  QComboBox* edDefaultString;

 protected:
  void CreateControls() override;

 private:
  void LoadDefaultChoices();
  void edFieldNameChanged(const QString& text);
  void peFieldDataTypeChanged();
  void edSizeChanged(int value);
  void edPrecisionChanged(int value);
  void edDefaultStringChanged(const QString& text);
};

// Registers "TfmAddField" and "TfmAddParameter" as the form manager's add-item dialogs.
void RegisterAddItemDialogs();

// Registers the dialog class as the form manager's add-item dialog of the name: mode 0 fills a new
// item, mode 1 edits one the caller keeps (Cancel puts it back).
template <class TDialog>
void RegisterAddItemDialog(const QString& name) {
  RegisterWindowMaker<TDBAFormManager::TAddItemDialogMaker>(name, [](TMetaObject* item, int mode) {
    VG_ASSERT(item != nullptr, "RegisterAddItemDialog: no item for the dialog");
    auto dialog = std::make_unique<TDialog>(nullptr, mode == 1, item);
    dialog->SetDialogFormManager(GetFormManager());
    dialog->Construct();
    return dialog->Execute();
  });
}
