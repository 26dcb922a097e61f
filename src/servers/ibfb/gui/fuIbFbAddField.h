#pragma once
// The Firebird add-field and add-parameter dialogs. Besides the framework's name, type, size,
// precision, default and flags they edit the Firebird type attributes (character set, collation,
// BLOB sub-type, COMPUTED BY, identity, array dimensions, domain-check suppression), and for
// columns the auto-increment objects (generator, trigger, procedure). Everything goes into the
// column or parameter and its data type; the framework's behaviour manager then applies the object
// (for a column of a table on the server: the module's ALTER TABLE ... ADD).
//
//   auto dialog = std::make_unique<TfmIbFbAddField>(nullptr, false, field);
//   dialog->SetDialogFormManager(manager);
//   dialog->Construct();
//   if (dialog->Execute()) ...   // the column is on the server
//
// GUI thread only. No secrets.

#include "frmOptions.h"
#include "fuAddField.h"
#include "fuAddParameter.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class TfrmIbFbArrayDimensionsList;
class TfrmOptionsPage;
class TIbFbDataType;
class TIbFbDatabase;
class TIbFbField;
class TIbFbFieldDataType;
class TIbFbParameter;
class TIbFbUDFParameter;

// The pages of the add-field dialog: General, Autoincrement and Array.
class TfrmIbFbAddField : public TfrmOptions {
  Q_OBJECT
 public:
  explicit TfrmIbFbAddField(QWidget* owner = nullptr);

  TfrmOptionsPage* pgGeneral;
  TfrmOptionsPage* pgAutoincrement;
  TfrmOptionsPage* pgArray;
  QCheckBox* chUseAutoinc;
  QGroupBox* gbGenerator;
  QRadioButton* rbUseExistingGenerator;
  QLabel* lbExistingGenerator;
  QComboBox* cbExistingGenerator;
  QRadioButton* rbCreateNewGenerator;
  QLabel* lbNewGenerator;
  QLineEdit* edNewGenerator;
  QGroupBox* gbTrigger;
  QCheckBox* chCreateTrigger;
  QLabel* lbTriggerName;
  QLineEdit* edTriggerName;
  QGroupBox* gbProcedure;
  QCheckBox* chCreateProcedure;
  QLabel* lbProcedureName;
  QLineEdit* edProcedureName;
  TfrmIbFbArrayDimensionsList* frmDimensions;

  void CreatePages() override;
  bool IsCategoryEnabled(QTreeWidgetItem* node) const override;

  // Remembers the field, offers the default names and the database's generators, applies the
  // enabling rules.
  void SetField(TIbFbField* field);
  TIbFbField* GetField() const { return FField; }
  void UpdateControls();
  void LoadAutoIncrement();
  // The field's auto-increment flag and, when it is on, the property suite.
  void SaveAutoIncrement();
  // The list's text when the type can be an array and the field is new, else empty.
  QString GetDimensionsText();
  // Auto-increment off, or on with the generator named and a name for the trigger and the
  // procedure that are to be created.
  bool IsAutoIncrementComplete() const;
  // After a control of the auto-increment page changed the field.
  std::function<void()> OnChange;

 private:
  // A control changed by the user: the field takes the auto-increment state at once, as every
  // other edit of the dialog reaches the field at once.
  void Changed();
  // The page of a category node.
  TfrmOptionsPage* PageOfNode(QTreeWidgetItem* node) const;
  TIbFbField* FField = nullptr;
  bool FLoading = false;
};

class TfmIbFbAddField : public TfmAddField {
  Q_OBJECT
 public:
  TfmIbFbAddField(QWidget* owner, bool editing, TVGObject* object);

  TfrmIbFbAddField* frmAddField;
  QLabel* lbCharset;
  QComboBox* cbCharset;
  QLabel* lbCollate;
  QComboBox* cbCollate;
  QLabel* lbComment;
  QPlainTextEdit* memComment;
  QLabel* lbBlobSubType;
  QComboBox* cbBlobSubType;
  QLabel* lbComputed;
  QLineEdit* edComputed;
  QCheckBox* chIdentity;

  TIbFbField* GetIbFbField() const;
  TIbFbFieldDataType* GetIbFbDataType() const;
  TIbFbDatabase* GetIbFbDatabase();

  void SetupControls() override;
  void UpdateControls() override;
  void LoadFromObject() override;
  void SaveToObject() override;
  // A computed column needs no type.
  bool IsTypeEntered() override;
  // The framework's rule, and the auto-increment page complete.
  bool CanAccept() override;

 protected:
  void CreateControls() override;

 private:
  void DimensionsChanged();
};

// The add-parameter dialog of stored-procedure parameters.
class TfmIbFbAddParameter : public TfmAddParameter {
  Q_OBJECT
 public:
  TfmIbFbAddParameter(QWidget* owner, bool editing, TVGObject* object);

  QLabel* lbSize;
  QSpinBox* edSize;
  QLabel* lbPrecision;
  QSpinBox* edPrecision;
  QLabel* lbCharset;
  QComboBox* cbCharset;
  QLabel* lbComment;
  QPlainTextEdit* memComment;
  QLabel* lbPreview;
  QLabel* lbBlobSubType;
  QComboBox* cbBlobSubType;
  QCheckBox* chSuppressDomain;
  QLabel* lbDefault;
  QComboBox* cbDefault;

  TIbFbParameter* GetIbFbParameter() const;
  TIbFbDataType* GetIbFbDataType() const;
  TIbFbDatabase* GetIbFbDatabase();

  void SetupControls() override;
  void UpdateControls() override;
  void LoadFromObject() override;
  void UpdatePreview() override;
  bool ShouldApplyImmediately() override { return false; }
  void PrepareObject() override {}

 protected:
  void CreateControls() override;
  // The Firebird rows below the framework's.
  QGridLayout* FGrid = nullptr;

 private:
  void LoadDefaultChoices();
};

// The add-argument dialog of external functions: the data type, its passing mechanism and the
// return flag.
class TfmIbFbAddUDFParameter : public TfmIbFbAddParameter {
  Q_OBJECT
 public:
  TfmIbFbAddUDFParameter(QWidget* owner, bool editing, TVGObject* object);

  QWidget* pnlMechanism;
  QLabel* lbMechanism;
  QComboBox* cbMechanism;
  QCheckBox* chIsReturn;

  TIbFbUDFParameter* GetUDFParameter() const;
  void SetupControls() override;
  void UpdateControls() override;
  void LoadFromObject() override;
  void SaveToObject() override;
  // An argument is named by its position.
  bool CanAccept() override;

 protected:
  void CreateControls() override;
};

// Registers the dialogs under the class names the module's factory gives.
void RegisterIbFbAddItemDialogs();
