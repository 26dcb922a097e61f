#pragma once
// The MaxDB column dialog: the framework's column dialog with the column's code type (ASCII, BYTE,
// UNICODE; offered only for the types that have one) and its comment. Every edit goes to the
// column at once, as in the framework's dialog. GUI thread only.

#include "fuAddField.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class TMaxDataType;

class TfmMaxDBAddField : public TfmAddField {
  Q_OBJECT
 public:
  TfmMaxDBAddField(QWidget* owner, bool editing, TVGObject* object);

  // Null when the column's type is no MaxDB type.
  TMaxDataType* GetMaxDataType() const;

  void SetupControls() override;
  void LoadFromObject() override;
  // The code combo and its label only for a type with a code type.
  void UpdateControls() override;

  QLabel* laCodeAttribute;
  QComboBox* cbCodeAttribute;
  QLabel* laComment;
  QPlainTextEdit* meComment;

 protected:
  void CreateControls() override;
};

// Registers the dialog under "TfmMaxDBAddField" for the factory's answer.
void RegisterMaxAddFieldDialog();
