#pragma once
// The MySQL column editors: the field property frame and the add-field dialog.
//
// Both add the MySQL column attributes to the framework's: UNSIGNED, ZEROFILL, ON UPDATE
// CURRENT_TIMESTAMP, the member list of an ENUM or SET, the character set and collation (picked in
// a tree of the server's character sets), and the expression and storage of a generated column.
// Each input is offered only where the column's type and server take it (a DATETIME column takes ON
// UPDATE only from 5.6.5; a generated column's storage is fixed once it exists).
//
// Like their bases both write every change into the field at once; the table's own ALTER script
// then quotes names and literals by the server's rules. GUI thread only.
//
//   auto* frame = CreateFrame<TfrmMyFieldProperties>();
//   frame->SetMetaObject(field);                  // field of a loaded TMyTable
//   frame->Grid()->CommitValue(frame->vrUnsigned, true);
//   table->SaveChanges(true);                     // ALTER TABLE ... CHANGE ...

#include "fruFieldProperties.h"
#include "fuAddField.h"

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QToolButton;
class TcxImagePopupEdit;
class TcxMetaObjectTreeList;
class TMyCustomField;
class TMyFieldDataType;

// The dialog the Values button opens (the values editor unless a test replaces it): given the
// current member list, true with the edited list on OK.
using TMyValueListDialog = std::function<bool(const QString& current, QString& result)>;
// The framework's values editor titled "Value list".
TMyValueListDialog MyValueListEditor();

class TfrmMyFieldProperties : public TfrmFieldProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmMyFieldProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrUnsigned;
  TcxEditorRow* vrZerofill;
  TcxEditorRow* vrOnUpdateCurrentTimestamp;
  TcxEditorRow* vrValues;
  TcxEditorRow* vrCollation;
  TcxEditorRow* vrFormula;
  TcxEditorRow* vrStored;

  TMyCustomField* GetMyField() const;
  TMyFieldDataType* GetMyDataType() const;
  TcxMetaObjectTreeList* GetCollationTree() const { return FCollationTree; }

  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

  // A pick in the collation tree: the type takes the collation and its character set.
  void CollationChosen(TVGObject* object);
  void vrValuesEditPropertiesEditValueChanged();
  void vrValuesEditPropertiesButtonClick();
  void vrZerofillEditPropertiesEditValueChanged();
  void vrUnsignedEditPropertiesEditValueChanged();
  void vrOnUpdateCurrentTimestampEditPropertiesEditValueChanged();
  void vrFormulaEditPropertiesEditValueChanged();
  void vrStoredEditPropertiesEditValueChanged();

  TMyValueListDialog ValueListDialog;

 private:
  TcxMetaObjectTreeList* FCollationTree = nullptr;
};

class TfmMyAddField : public TfmAddField {
  Q_OBJECT
 public:
  TfmMyAddField(QWidget* owner, bool editing, TVGObject* object);

  TMyCustomField* GetMyField() const;
  TMyFieldDataType* GetMyDataType() const;

  void SetupControls() override;
  void LoadFromObject() override;
  void UpdateControls() override;

  // A pick in the collation tree: the type takes the collation and its character set.
  void CollationChosen(TVGObject* object);
  void edValuesPropertiesButtonClick();

  QCheckBox* chAutoincrement = nullptr;
  QCheckBox* chUnsigned = nullptr;
  QCheckBox* chZeroFill = nullptr;
  QCheckBox* chOnUpdateCurrentTimestamp = nullptr;
  QLabel* laValues = nullptr;
  QLineEdit* edValues = nullptr;
  QToolButton* bValues = nullptr;
  QLabel* laCollate = nullptr;
  TcxImagePopupEdit* peCollate = nullptr;
  QLabel* laComment = nullptr;
  QPlainTextEdit* edComment = nullptr;
  QLabel* laFormula = nullptr;
  QLineEdit* edFormula = nullptr;
  QCheckBox* cbStored = nullptr;
  TcxMetaObjectTreeList* GetCollationTree() const { return FCollationTree; }

  TMyValueListDialog ValueListDialog;

 protected:
  void CreateControls() override;

 private:
  TcxMetaObjectTreeList* FCollationTree = nullptr;
};

// Registers the field frame and the add-field dialog under the names the factory answers.
void RegisterMyFieldEditors();
