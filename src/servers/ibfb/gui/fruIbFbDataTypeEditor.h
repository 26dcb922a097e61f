#pragma once
// The Firebird data-type editors (the modal editor of a domain's or parameter's type, chosen by the
// module's properties factory) and the Firebird column frame: besides the framework's type, size
// and precision they edit the BLOB sub-type, character set and collation, and (for types that may be
// arrays) the array dimensions; the column frame also edits COMPUTED BY, identity and the
// auto-increment objects.
//
// Every change goes into the data type at once and the framework's type-changed refresh runs, as
// in the framework's editors. The catalog lists (character sets, collations, BLOB sub-types) come
// from the type's Firebird database, read once per connection.
//
// Auto-increment options live in the field's property suite (CREATE_AUTO_INC_GENERATOR,
// AUTO_INC_GENERATOR_NAME, AUTO_INC_TRIGGER_NAME, AUTO_INC_PROCEDURE_NAME) and the field's script
// creates the generator, trigger and procedure from them.
//
// GUI thread only. No secrets.

#include "fruDataTypeEditor.h"
#include "fruFieldProperties.h"

class QComboBox;
class QLabel;
class TcxButtonEdit;
class TIbFbDataType;
class TIbFbDataTypeWithArray;
class TIbFbDatabase;
class TIbFbField;
class TIbFbFieldDataType;
class TMetaDatabase;

// Refills the collation combo for the character set: its collations (with an empty entry), its
// default collation selected, then the previous collation again when it is among the new items.
// Signals of the box are blocked meanwhile.
void FillIbFbCollations(QComboBox* box, TIbFbDatabase* database, const QString& characterSet,
                        const QString& keepCollation);
// The items of the combo, from the list; the text selected (the empty item when it is not among
// them). Signals are blocked meanwhile.
void FillIbFbCombo(QComboBox* box, const QStringList& items, const QString& selected);
// The combo shows the text: its item when it has one (case ignored), else the text itself.
void SelectIbFbComboText(QComboBox* box, const QString& text);

class TfrmIbFbDataTypeEditor : public TfrmDataTypeEditor {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbDataTypeEditor(QWidget* owner = nullptr);

  QLabel* laBlobSubType;
  QComboBox* cbBlobSubType;
  QLabel* laCharset;
  QComboBox* cbCharset;
  QLabel* laCollate;
  QComboBox* cbCollate;

  TIbFbDataType* GetIbFbDataType() const;
  TIbFbDatabase* GetIbFbDatabase() const;

  void InitializeForObject() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;

  void cbBlobSubTypeChange();
  void cbCharsetChange();
  void cbCollateChange();

 protected:
  // Where descendants put their rows (under the character set rows).
  class QGridLayout* FIbFbGrid;
};

class TfrmIbFbDataTypeEditorWithArray : public TfrmIbFbDataTypeEditor {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbDataTypeEditorWithArray(QWidget* owner = nullptr);

  QLabel* laArray;
  TcxButtonEdit* beArray;

  TIbFbDataTypeWithArray* GetArrayDataType() const;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  // The dimension list dialog on the current text; OK stores its text in the type.
  void beArrayButtonClick();
  void StoreArrayText(const QString& text);
};

// The property frame of a Firebird column.
class TfrmIbFbFieldProperties : public TfrmFieldProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmIbFbFieldProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrBlobSubType;
  TcxEditorRow* vrIdentity;
  TcxEditorRow* vrCharset;
  TcxEditorRow* vrCollate;
  TcxEditorRow* vrArray;
  TcxEditorRow* vrComputedBy;
  TcxEditorRow* vrAutoincrement;
  TcxEditorRow* vrGeneratorName;
  TcxEditorRow* vrCreateTrigger;
  TcxEditorRow* vrTriggerName;
  TcxEditorRow* vrCreateProcedure;
  TcxEditorRow* vrProcedureName;

  TIbFbField* GetIbFbField() const;
  TIbFbFieldDataType* GetIbFbDataType() const;
  TIbFbDatabase* GetIbFbDatabase() const;

  // The framework's auto-increment switch is replaced by the frame's own rows.
  bool ShowsAutoIncrement() override { return false; }
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

  // The auto-increment rows into the field's property suite (see the class comment).
  void WriteAutoIncrementSuite();
  void RefreshCollations();
  void vrArrayButtonClick();

 private:
  void ArrayOrComputedChanged();
  QStringList FGeneratorNames;
};

// The database's character sets and BLOB sub-types (all, or the two built-in ones), each list
// empty without a database.
QStringList IbFbCharacterSetNames(TIbFbDatabase* database);
QStringList IbFbBlobSubTypeNames(TIbFbDatabase* database, bool all);
// The names of the database's user generators, read when the list was never read.
QStringList IbFbGeneratorNames(TMetaDatabase* database);
// The default names of the auto-increment objects of a column of the table.
QString IbFbDefaultGeneratorName(const QString& table);
QString IbFbDefaultTriggerName(const QString& table);
QString IbFbDefaultProcedureName(const QString& generator);

// Registers the data-type editors and the column frame under their class names.
void RegisterIbFbDataTypeEditors();
