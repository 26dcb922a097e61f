#pragma once
// The SQL Anywhere column dialog: the framework's column dialog with a computed-column formula, an
// autoincrement switch, SQL Anywhere's default kinds (CURRENT TIMESTAMP, LAST USER, ...) with a
// user-defined default text, and the column's comment. Every edit goes to the column at once, as in
// the framework's dialog.
//
// The kinds offered are those the column's type allows, without AutoIncrement and Global
// autoincrement: autoincrement is the check box, which also makes the column its table's primary
// key. A computed column has neither a default nor autoincrement; a column of the primary key or of
// a foreign key cannot become computed.
//
//   auto dialog = TfmAddObject::Make<TfmASAAddField>(nullptr, false, field);
//   if (dialog->Execute()) ...   // the field holds the user's column
//
// Registered for the form manager by RegisterASAAddFieldDialog. GUI thread only.

#include "fuAddField.h"

class QPlainTextEdit;
class TASADataType;
class TASAField;
class TcxButtonEdit;

class TfmASAAddField : public TfmAddField {
  Q_OBJECT
 public:
  TfmASAAddField(QWidget* owner, bool editing, TVGObject* object);

  TASAField* GetASAField() const;
  TASADataType* GetASADataType() const;
  // The kinds the combo offers, a bit set over the 17 default kinds: none while Autoincrement is
  // checked, else the type's kinds without AutoIncrement (2) and Global autoincrement (5).
  quint32 GetOfferedKinds() const;
  // The kind whose caption is the combo's text (exact); 0 for none.
  int GetChosenKind() const;

  void LoadFromObject() override;
  void UpdateControls() override;
  // The type's name; a type without autoincrement also ends an AUTOINCREMENT default.
  void SetDataTypeName(const QString& name, TVGObject* typeObject) override;

  // The handlers of the controls (also what a user's click runs).
  void AutoincrementChanged();
  void DefaultKindChanged();
  void FormulaChanged();
  void FormulaButtonClick();
  void CommentChanged();

  QLabel* laFormula;
  TcxButtonEdit* edFormula;
  QCheckBox* cbAutoincrement;
  QComboBox* cbDefaultValueKind;
  QLabel* laUserDefualtValue;
  QLabel* laComment;
  QPlainTextEdit* meComment;

 protected:
  void CreateControls() override;

 private:
  void FillKindCombo();
  quint32 TypeKinds() const;
};

// Registers the dialog under "TfmASAAddField" for the properties factory.
void RegisterASAAddFieldDialog();
