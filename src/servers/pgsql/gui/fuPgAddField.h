#pragma once
// The PostgreSQL dialogs of a table column, a routine parameter and a function's output column,
// and the frame of an identity column's sequence options.
//
// - TfmPgAddField adds to the framework's add-field dialog the array dimensions, the unlimited
//   size, the comment, the collation (picked from the database's collations) and, from 10, the
//   identity switch with a link to its options. An identity column is always NOT NULL.
// - TfrmPgIdentityOptions edits the generation kind and the identity sequence's options of a
//   column. The options of an identity column that exists on the server are shown read-only: the
//   module changes an existing identity only by adding or dropping it.
// - TfmPgAddParameter adds the default value of an IN or INOUT parameter (8.4 and later).
// - TfmPgAddFunctionOutputColumn edits one output column of a function that returns a table.
//
//   auto dialog = TfmAddObject::Make<TfmPgAddField>(nullptr, false, field);
//   if (dialog->Execute()) ...   // the field holds the user's column
//
// Registered for the form manager by RegisterPgAddItemDialogs. GUI thread only.

#include "fruGridObjectProperties.h"
#include "fuAddField.h"
#include "fuAddParameter.h"
#include "fuCoreDialog.h"

class QPlainTextEdit;
class TcxImagePopupEdit;
class TfrmMetaObjectTreeList;
class TPgField;
class TPgMetaDataType;
class TPgParameter;

class TfrmPgIdentityOptions : public TfrmGridObjectProperties, public IAcceptCheck {
  Q_OBJECT
 public:
  // All rows editable, or all read-only.
  TfrmPgIdentityOptions(QWidget* owner, bool editable);

  TcxCategoryRow* vcCommon;
  TcxEditorRow* vrIdentityGenerationType;
  TcxCategoryRow* vcSequenceOptions;
  TcxEditorRow* vrIdentityStartValue;
  TcxEditorRow* vrIdentityIncrement;
  TcxEditorRow* vrIdentityMinValue;
  TcxEditorRow* vrIdentityMaxValue;
  TcxEditorRow* vrIdentityCacheSize;
  TcxEditorRow* vrIdentityCycle;

  bool IsEditable() const { return FEditable; }
  void LoadFromField(TPgField* field);
  // Only when editable. Raises EConvertError naming the row when a value row holds no 64-bit
  // integer; the field is then left as it was.
  void SaveToField(TPgField* field);
  // Every value row holds a 64-bit integer (always so when read-only).
  bool CanAccept() override;
  bool HasVisibleRows() override { return true; }

 private:
  QList<TcxEditorRow*> ValueRows() const;
  bool FEditable;
};

class TfmPgAddField : public TfmAddField {
  Q_OBJECT
 public:
  TfmPgAddField(QWidget* owner, bool editing, TVGObject* object);
  ~TfmPgAddField() override;

  TPgField* GetPgField() const;
  TPgMetaDataType* GetPgDataType() const;
  // The field was an identity column when the dialog opened.
  bool WasIdentity() const { return FWasIdentity; }
  TfrmMetaObjectTreeList* GetCollationTree() const { return FCollationTree; }

  void SetupControls() override;
  void LoadFromObject() override;
  void UpdateControls() override;
  void SaveToObject() override;

  // The identity options in their dialog: editable unless the column is an identity column of a
  // table on the server; on OK they go into the field.
  void laConfigureIdentityClick();
  // The tree's pick: its qualified name into the edit and into the column's type.
  void CollationChosen(TVGObject* collation);

  QLabel* laArrayNum;
  QSpinBox* edArrayNum;
  QCheckBox* chUnlimitedSize;
  QCheckBox* chIdentity;
  QLabel* laConfigureIdentity;
  QLabel* laComment;
  QPlainTextEdit* mmComment;
  QLabel* laCollation;
  TcxImagePopupEdit* edCollation;

 protected:
  void CreateControls() override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void edArrayNumPropertiesChange(int value);
  void chUnlimitedSizePropertiesChange();
  void mmCommentPropertiesChange();
  void chIdentityPropertiesChange();
  void ApplyCollationText();

  TfrmMetaObjectTreeList* FCollationTree = nullptr;
  bool FWasIdentity = false;
};

class TfmPgAddParameter : public TfmAddParameter {
  Q_OBJECT
 public:
  TfmPgAddParameter(QWidget* owner, bool editing, TVGObject* object);

  TPgParameter* GetPgParameter() const;
  // 8.4 or later and an IN or INOUT parameter.
  bool CanHaveDefault() const;

  // A parameter without a name is accepted; a type is required.
  bool CanAccept() override;
  void LoadFromObject() override;
  void UpdateControls() override;
  void SaveToObject() override;

  QLabel* laDefaultValue;
  QComboBox* cbDefaultValue;

 protected:
  void CreateControls() override;
};

class TfmPgAddFunctionOutputColumn : public TfmAddMetaObject {
  Q_OBJECT
 public:
  TfmPgAddFunctionOutputColumn(QWidget* owner, bool editing, TVGObject* object);

  int GetHelpContextId() override { return 20103; }
  bool CanAccept() override;
  void LoadFromObject() override;
  void SaveToObject() override;
  bool NeedsObjectBackup() override { return true; }
  void SetupControls() override;

  QLabel* laColumnName;
  QLineEdit* edColumnName;
  QLabel* laDataType;
  TVGTypeTreeListPopupEdit* prxpeDataType;

 protected:
  void CreateControls() override;

 private:
  TMetaDataType* GetDataType() const;
  void edParamNamePropertiesEditValueChanged(const QString& text);
};

// Registers "TfmPgAddField", "TfmPgAddParameter" and "TfmPgAddFunctionOutputColumn".
void RegisterPgAddItemDialogs();
