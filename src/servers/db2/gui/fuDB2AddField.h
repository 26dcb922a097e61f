#pragma once
// The DB2 column and routine-parameter dialogs: the framework's add-field and add-parameter dialogs
// (fuAddField.h, fuAddParameter.h) with what a DB2 column or parameter carries beyond a name and a
// type.
//
// The column dialog edits a TDB2Field at once, as its base does: the LOB unit and FOR BIT DATA of
// its type, NOT LOGGED and COMPACT of a large-object column, COMPRESS SYSTEM DEFAULT, the column's
// one value generation (a default, a generated expression or an identity, whose options open in
// their own property dialog), the REF flag of a structured-type column and the comment. A
// generation the type does not allow is refused by the column ("Generation method not allowed for
// type %s"): the message is shown and the column keeps what it had. What the column then writes
// into ALTER TABLE ... ADD or CREATE TABLE is the column's own definition (DB2Fields.h), which the
// preview shows.
//
// The parameter dialog adds the size, precision, LOB unit and FOR BIT DATA of the parameter's
// type; they reach the parameter on OK.
//
//   RegisterDB2AddItemDialogs();          // once at start: "TfmDB2AddField", "TfmDB2AddParameter"
//   auto dialog = TfmAddObject::Make<TfmDB2AddField>(nullptr, false, field);
//   if (dialog->Execute()) ...
//
// GUI thread only. Secrets: none.

#include "fuAddField.h"
#include "fuAddParameter.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;
class TDB2CustomParameter;
class TDB2DataType;
class TDB2Field;

// The LOB units a DB2 type's size is counted in, by unit code.
void FillDB2LOBUnitCombo(QComboBox* combo);

class TfmDB2AddField : public TfmAddField {
  Q_OBJECT
 public:
  TfmDB2AddField(QWidget* owner, bool editing, TVGObject* object);

  // Null when the edited object is no DB2 column.
  TDB2Field* GetDB2Field() const;
  TDB2DataType* GetDB2DataType() const;

  void LoadFromObject() override;
  void UpdateControls() override;
  // The default-value box sets the column's default generation (none when emptied).
  void SaveDefaultValue() override;
  // The column definition (type, flags and generation) as ALTER TABLE ... ADD writes it.
  void GetPreviewText(QString& text) override;
  // Opens the property dialog of the column's identity options.
  void EditIdentityOptions();

  QPlainTextEdit* mmComment;
  QLabel* lbComment;
  QLabel* lbLobUnit;
  QComboBox* cbLobUnit;
  QGroupBox* gbTypeParameters;
  QCheckBox* chCompact;
  QCheckBox* chForBitData;
  QCheckBox* chLogged;
  QCheckBox* chCompressSystemDefault;
  QGroupBox* gbValueGeneration;
  QLabel* lbFormula;
  QLineEdit* edFormula;
  QCheckBox* chIdentity;
  QLabel* laIdentityOptions;
  QCheckBox* chReferenced;
  QLineEdit* edReferenced;

 protected:
  void CreateControls() override;

 private:
  // Runs the change on the column (not while loading); a refusal of the column is shown and the
  // dialog shows the column as it stayed. With typeChanged the framework's type step follows.
  void ChangeColumn(const std::function<void()>& change, bool typeChanged = true);
};

class TfmDB2AddParameter : public TfmAddParameter {
  Q_OBJECT
 public:
  TfmDB2AddParameter(QWidget* owner, bool editing, TVGObject* object);

  TDB2CustomParameter* GetDB2Parameter() const;
  TDB2DataType* GetDB2DataType() const;

  void LoadFromObject() override;
  void UpdateControls() override;
  void SaveToObject() override;

  QLabel* lbSize;
  QSpinBox* edSize;
  QLabel* lbPrecision;
  QSpinBox* edPrecision;
  QLabel* lbLobUnit;
  QComboBox* cbLobUnit;
  QCheckBox* chBitData;

 protected:
  void CreateControls() override;
};

// Registers "TfmDB2AddField" and "TfmDB2AddParameter" as add-item dialogs of the form manager.
void RegisterDB2AddItemDialogs();
