#pragma once
// The SQLite frames and dialog of a table's columns, indexes and foreign keys:
//   TfrmSQLiteFieldProperties   the framework's column frame with "Collate"; the auto-increment row
//                               only for an INTEGER primary key (AUTOINCREMENT needs both)
//   TfmSQLiteAddField           the add-column dialog with "Collate", "Autoincrement" and a hidden
//                               "Unique"
//   TfrmSQLiteIndexProperties   a constraint index (PRIMARY KEY or UNIQUE written in CREATE TABLE)
//                               is named by its constraint name
//   TfrmSQLiteIndexColumns      the key columns, each with its collation ("ASC (NOCASE)")
//   TfrmSlForeignKeyProperties  where the connection does not enforce foreign keys, a new key can be
//                               emulated with triggers ("Referential integrity"); the update and
//                               delete rules are shown only where SQLite enforces them
// Collations are offered from the database (PRAGMA collation_list), with an empty first item for
// none. GUI thread only.

#include "fruFieldProperties.h"
#include "fruForeignKeyProperties.h"
#include "fruIndexProperties.h"
#include "fuAddField.h"

class QCheckBox;
class QComboBox;
class TSlField;
class TSlForeignKey;
class TSlIndex;

// The collations to offer for an object of the database: an empty item, then the database's; a
// failure while reading them keeps what was read (at least the empty item).
QStringList SlCollationChoices(TMetaObject* object);

class TfrmSQLiteFieldProperties : public TfrmFieldProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmSQLiteFieldProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrCollate;

  TSlField* GetSlField() const;
  // The column's type is INTEGER on a library with AUTOINCREMENT.
  bool IsAutoIncrementType();
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

  void vrCollateEditPropertiesEditValueChanged();
  void vrAutoincrementEditPropertiesEditValueChanged();
};

class TfmSQLiteAddField : public TfmAddField {
  Q_OBJECT
 public:
  TfmSQLiteAddField(QWidget* owner, bool editing, TVGObject* object);

  TSlField* GetSlField() const;
  void SetupControls() override;
  void LoadFromObject() override;
  void UpdateControls() override;
  void SaveToObject() override;

  QLabel* lbCollate = nullptr;
  QComboBox* edCollate = nullptr;
  QCheckBox* chAutoinc = nullptr;
  QCheckBox* chUnique = nullptr;

 protected:
  void CreateControls() override;

 private:
  bool IsAutoIncrementType();
  void chAutoincClick();
  void edCollateChange();
  void chUniqueClick();
};

class TfrmSQLiteIndexProperties : public TfrmIndexProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmSQLiteIndexProperties(QWidget* owner = nullptr);
  TSlIndex* GetSlIndex() const;
  void LoadProperties() override;
  void SaveProperties() override;
};

class TfrmSQLiteIndexColumns : public TfrmIndexColumns {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmSQLiteIndexColumns(QWidget* owner = nullptr);

  TField* GetCollateField() const { return FCollate; }
  // The current row's collation.
  void SetCurrentCollation(const QString& collation);

 protected:
  void FillItemFromObject(TVGObject* object) override;
  void ApplyItemToObject(TVGObject* object) override;
  bool IsSameItem(TVGObject* object) override;
  QString GetItemCaption() override;
  void ListsChanged() override;
  bool ShowsItemField(const QString& fieldName) const override;

 private:
  void BuildCollateColumn();
  TField* FCollate = nullptr;
  QStringList FCollations;
};

class TfrmSlForeignKeyProperties : public TfrmForeignKeyProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmSlForeignKeyProperties(QWidget* owner = nullptr);

  TcxCategoryRow* vcReferentialIntegrity;
  TcxEditorRow* vrCreateTriggers;
  TcxEditorRow* vrCascadeUpdate;
  TcxEditorRow* vrCascadeDelete;

  TSlForeignKey* GetSlForeignKey() const;
  // A new key on a connection that does not start with enforcement on.
  bool OffersTriggers();
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
  void vrCreateTriggersEditPropertiesEditValueChanged();
};

// Registers the frames, the column list and the dialog above under their class names.
void RegisterSlColumnFrames();
