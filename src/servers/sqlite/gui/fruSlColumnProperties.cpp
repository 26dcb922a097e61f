/*
 * Extends the general column, index and foreign key editors with what SQLite adds: collations,
 * AUTOINCREMENT and emulated referential triggers. The overrides let the base do its part and add
 * theirs, after casting the edited object to its SQLite class; a failed cast gives null and the
 * SQLite part is skipped. Loading copies the object into rows, grid cells or dialog controls, and
 * saving writes them back. Some change handlers also write to the object at once, so that other
 * rows can follow, and test for a running load so that filling a control is not taken for an edit.
 */
#include "fruSlColumnProperties.h"

#include "fruSlObjectProperties.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "MetaFieldContainer.h"
#include "SlConnectionOptions.h"
#include "SlDatabase.h"
#include "SlObjects.h"
#include "duStyles.h"
#include "frucxGrid.h"
#include "uColumnInfo.h"
#include "uDatasetUtils.h"
#include "uLocalizer.h"
#include "ucxStyles.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace {

// The text is read as Latin-1, so a caption with characters outside that set would come out
// garbled.
QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// Null for a null object and also for one whose database is missing or of another server type.
TSlDatabase* SlDatabaseOf(TMetaObject* object) {
  return object ? dynamic_cast<TSlDatabase*>(object->GetDatabase()) : nullptr;
}

// A null field or a field without a data type counts as no, so callers can pass the result of a
// cast unchecked.
bool IsIntegerAutoIncrementType(TSlField* field) {
  TSlDataType* type = field ? field->GetSlDataType() : nullptr;
  return type && type->IsIntegerAutoIncrementType();
}

}  // namespace

// The first entry is always the empty string, which stands for no collation. If BINARY and NOCASE
// are read, the result is "", BINARY, NOCASE; a list that already begins with an empty name gets
// no second one. Without an SQLite database the empty entry is the only one.
QStringList SlCollationChoices(TMetaObject* object) {
  QStringList names;
  TSlDatabase* database = SlDatabaseOf(object);
  if (!database) return {QString()};
  try {
    database->GetCollationNames(names);
  } catch (const Exception&) {
    // A list that cannot be read leaves the choices read so far; the user may still type one.
  }
  if (names.isEmpty() || !names.first().isEmpty()) names.prepend(QString());
  return names;
}

// ---- field frame ----

TfrmSQLiteFieldProperties::TfrmSQLiteFieldProperties(QWidget* owner) : TfrmFieldProperties(owner) {
  setObjectName(QStringLiteral("frmSQLiteFieldProperties"));
  vrCollate =
      vgProperties->AddEditorRow(Localized("langCollate", "Collate"), TcxEditorKind::Combo, vcAdditional);
  BindRowChanges();
  // The collation and autoincrement rows write to the field as soon as their value changes,
  // without waiting for SaveProperties.
  vrCollate->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrCollateEditPropertiesEditValueChanged();
  };
  vrBaseAutoincrement->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrAutoincrementEditPropertiesEditValueChanged();
  };
}

// Null when the frame has no object or one that is not an SQLite column; code that uses the result
// must allow for that.
TSlField* TfrmSQLiteFieldProperties::GetSlField() const {
  return dynamic_cast<TSlField*>(GetObject());
}

// Asks the field, not the type row, so a newly chosen type counts only once the field has taken
// it.
bool TfrmSQLiteFieldProperties::IsAutoIncrementType() {
  return IsIntegerAutoIncrementType(GetSlField());
}

// The choices depend on the object's database, so they are filled here and not in the constructor.
// Clearing first keeps a repeated call from listing them twice.
void TfrmSQLiteFieldProperties::SetupRows() {
  TfrmFieldProperties::SetupRows();
  // Not FillComboRowFromArray: it drops the empty item that stands for no collation.
  vrCollate->Properties()->ClearItems();
  for (const QString& name : SlCollationChoices(GetSlField())) vrCollate->Properties()->AddItem(name);
}

void TfrmSQLiteFieldProperties::LoadProperties() {
  TfrmFieldProperties::LoadProperties();
  TSlField* field = GetSlField();
  if (!field) return;
  SelectComboRowText(vrCollate, field->GetCollation());
  // All three conditions are needed because SQLite accepts AUTOINCREMENT only on an INTEGER
  // PRIMARY KEY column. A flag left on any other column shows as unchecked.
  SetRowBool(vrBaseAutoincrement, field->IsAutoIncrement() && field->IsPrimaryKey() && IsAutoIncrementType());
  // A generated column has no default: the row shows what computes it instead.
  if (field->GetGenerated() != TSlField::sgNone) {
    QString clause;
    field->GetDefaultClause(clause);
    SetRowText(vrDefault, clause);
  }
}

void TfrmSQLiteFieldProperties::UpdateEditableRows() {
  TfrmFieldProperties::UpdateEditableRows();
  // Reads the primary key row and not the field, so the user's current tick decides, even before
  // it is saved.
  SetPropertyRowEditable(vrBaseAutoincrement, GetRowBool(vrPrimaryKey) && IsAutoIncrementType());
  SetPropertyRowEditable(vrCollate, GetSlField() && GetSlField()->CanModify());
  // A default typed for a generated column would be dropped by the save.
  if (GetSlField() && GetSlField()->GetGenerated() != TSlField::sgNone)
    SetPropertyRowEditable(vrDefault, false);
}

void TfrmSQLiteFieldProperties::SaveProperties() {
  // The row of a generated column shows its expression, which is no default to store.
  if (GetSlField() && GetSlField()->GetGenerated() != TSlField::sgNone) SetRowText(vrDefault, QString());
  TfrmFieldProperties::SaveProperties();
  TSlField* field = GetSlField();
  if (!field) return;
  // Blank text is trimmed to an empty string, which means no collation.
  field->SetCollation(GetRowText(vrCollate).trimmed());
}

void TfrmSQLiteFieldProperties::vrCollateEditPropertiesEditValueChanged() {
  if (IsUpdating() || !GetSlField()) return;
  // Text still in the open editor is posted first; otherwise the row could hand over its previous
  // value.
  PostEditor();
  GetSlField()->SetCollation(GetRowText(vrCollate).trimmed());
}

void TfrmSQLiteFieldProperties::vrAutoincrementEditPropertiesEditValueChanged() {
  if (IsUpdating() || !GetSlField()) return;
  PostEditor();
  // The field makes itself the primary key along with AUTOINCREMENT.
  GetSlField()->SetAutoIncrement(GetRowBool(vrBaseAutoincrement));
  // Comes after the setter, so that whatever follows the type sees the new flag and the primary
  // key that may have come with it.
  DataTypeChanged();
}

// ---- add-column dialog ----

TfmSQLiteAddField::TfmSQLiteAddField(QWidget* owner, bool editing, TVGObject* object)
    : TfmAddField(owner, editing, object) {
  setObjectName(QStringLiteral("fmSQLiteAddField"));
}

TSlField* TfmSQLiteAddField::GetSlField() const {
  return dynamic_cast<TSlField*>(GetField());
}

bool TfmSQLiteAddField::IsAutoIncrementType() {
  return IsIntegerAutoIncrementType(GetSlField());
}

// The base must run first: the group box, the primary key box, the name edit and the preview panel
// used below are its controls.
void TfmSQLiteAddField::CreateControls() {
  TfmAddField::CreateControls();
  chAutoinc = new QCheckBox(Localized("langAutoincrement", "&Autoincrement"), gbFlags);
  chAutoinc->setObjectName(QStringLiteral("chAutoinc"));
  chUnique = new QCheckBox(Localized("langUnique", "&Unique"), gbFlags);
  chUnique->setObjectName(QStringLiteral("chUnique"));
  chUnique->setVisible(false);
  if (auto* flags = qobject_cast<QBoxLayout*>(gbFlags->layout())) {
    // Above the stretch that closes the group.
    const int at = flags->indexOf(chPrimary) + 1;
    // With chPrimary at position 2, at is 3, so chAutoinc lands at 3 and chUnique at 4. If
    // chPrimary were not in the layout, indexOf would give -1 and the boxes would go to the top.
    flags->insertWidget(at, chAutoinc);
    flags->insertWidget(at + 1, chUnique);
  }
  QWidget* client = edFieldName->parentWidget();
  lbCollate = new QLabel(Localized("langCollate", "&Collate"), client);
  edCollate = new QComboBox(client);
  edCollate->setObjectName(QStringLiteral("edCollate"));
  edCollate->setEditable(false);
  lbCollate->setBuddy(edCollate);
  if (auto* layout = qobject_cast<QBoxLayout*>(client->layout())) {
    auto* row = new QHBoxLayout();
    // The label column of the rows above.
    lbCollate->setMinimumWidth(lbDefault->sizeHint().width());
    row->addWidget(lbCollate);
    row->addWidget(edCollate, 1);
    // Inserting at the preview's position puts the collation row just above it. A position of -1,
    // when the panel is not in this layout, makes Qt append the row instead.
    layout->insertLayout(layout->indexOf(pnlPreview), row);
  }
  // The clicked signal comes from the user and not from setChecked, while currentTextChanged also
  // fires when code changes the combo. That is why edCollateChange relies on the loading test.
  connect(chAutoinc, &QCheckBox::clicked, this, [this] { chAutoincClick(); });
  connect(chUnique, &QCheckBox::clicked, this, [this] { chUniqueClick(); });
  connect(edCollate, &QComboBox::currentTextChanged, this, [this] { edCollateChange(); });
  resize(400, 340);
}

void TfmSQLiteAddField::SetupControls() {
  TfmAddField::SetupControls();
  // Clearing and refilling the combo changes its text. Without the blocker edCollateChange could
  // run and overwrite the column's collation with the blank first choice.
  const QSignalBlocker blocker(edCollate);
  edCollate->clear();
  edCollate->addItems(SlCollationChoices(GetSlField()));
}

void TfmSQLiteAddField::LoadFromObject() {
  TfmAddField::LoadFromObject();
  TSlField* field = GetSlField();
  if (!field) return;
  int index = -1;
  // SQLite ignores case in collation names, so a column with "nocase" selects the listed NOCASE,
  // and saving then writes the listed spelling. An empty collation matches the blank first entry,
  // index 0.
  for (int i = 0; i < edCollate->count() && index < 0; ++i)
    if (edCollate->itemText(i).compare(field->GetCollation(), Qt::CaseInsensitive) == 0) index = i;
  if (index < 0 && !field->GetCollation().isEmpty()) {
    // A collation the database no longer lists (a loaded extension's) stays as the column has it.
    edCollate->addItem(field->GetCollation());
    index = edCollate->count() - 1;
  }
  edCollate->setCurrentIndex(qMax(index, 0));
  chUnique->setChecked(field->IsUnique());
  chAutoinc->setChecked(field->IsAutoIncrement());
}

void TfmSQLiteAddField::UpdateControls() {
  TfmAddField::UpdateControls();
  if (chAutoinc) chAutoinc->setEnabled(IsAutoIncrementType());
}

void TfmSQLiteAddField::SaveToObject() {
  TfmAddField::SaveToObject();
  TSlField* field = GetSlField();
  if (!field) return;
  field->SetCollation(edCollate->currentText().trimmed());
  // The type is tested again because a disabled box keeps its tick: one set for an INTEGER column
  // must not be saved after the type became TEXT.
  field->SetAutoIncrement(chAutoinc->isChecked() && IsAutoIncrementType());
}

void TfmSQLiteAddField::chAutoincClick() {
  TSlField* field = GetSlField();
  if (IsLoading() || !field) return;
  // Written at once and not only on saving, so that DataTypeChanged works with the new flag.
  field->SetAutoIncrement(chAutoinc->isChecked());
  DataTypeChanged();
}

void TfmSQLiteAddField::edCollateChange() {
  TSlField* field = GetSlField();
  if (IsLoading() || !field) return;
  field->SetCollation(edCollate->currentText().trimmed());
}

void TfmSQLiteAddField::chUniqueClick() {
  TSlField* field = GetSlField();
  if (IsLoading() || !field) return;
  field->SetIsUnique(chUnique->isChecked());
  DataTypeChanged();
}

// ---- index frame ----

TfrmSQLiteIndexProperties::TfrmSQLiteIndexProperties(QWidget* owner) : TfrmIndexProperties(owner) {
  setObjectName(QStringLiteral("frmSQLiteIndexProperties"));
}

TSlIndex* TfrmSQLiteIndexProperties::GetSlIndex() const {
  return dynamic_cast<TSlIndex*>(GetObject());
}

void TfrmSQLiteIndexProperties::LoadProperties() {
  TfrmIndexProperties::LoadProperties();
  TSlIndex* index = GetSlIndex();
  // Shows the constraint's name in place of the index's: for a UNIQUE constraint uq_t backed by
  // sqlite_autoindex_t_1 the row reads uq_t. An unnamed constraint leaves the row as the base
  // filled it.
  if (index && (index->IsPrimary() || index->IsUniqueConstraint()) && !index->GetConstraintName().isEmpty())
    vrName->SetValue(index->GetConstraintName());
}

void TfrmSQLiteIndexProperties::SaveProperties() {
  TSlIndex* index = GetSlIndex();
  // The Name row of a constraint holds the constraint's name: the index itself keeps the name
  // SQLite gave it.
  const bool constraint = index && IsConstraint() && !index->IsNew();
  // Taken before the base saves, because the base may write the Name row into the index. If uq_t
  // is typed for sqlite_autoindex_t_1, the old index name is put back below and uq_t goes to the
  // constraint. A new index is exempt and keeps the name the base gave it.
  const QString indexName = index ? index->GetName() : QString();
  TfrmIndexProperties::SaveProperties();
  if (!index || SkipCommonProperties()) return;
  PostEditor();
  if (constraint && index->GetName() != indexName) index->SetObjectName(indexName);
  // Only a constraint carries a constraint name; giving a plain index one would change nothing
  // on the file but mark the table for a recreate.
  if (IsConstraint()) index->SetConstraintName(GetRowText(vrName).trimmed());
}

// ---- index columns ----

TfrmSQLiteIndexColumns::TfrmSQLiteIndexColumns(QWidget* owner) : TfrmIndexColumns(owner) {
  setObjectName(QStringLiteral("frmSQLiteIndexColumns"));
  TDataSet* items = GetItems();
  // The dataset is closed while its set of fields changes and reopened with the Collate field in
  // place.
  items->Close();
  FCollate =
      CreateWideStringField(items, QStringLiteral("Collate"), Localized("langCollate", "Collate"), 128, true);
  items->Open();
  BuildCollateColumn();
}

bool TfrmSQLiteIndexColumns::ShowsItemField(const QString& fieldName) const {
  return fieldName == QLatin1String("Collate") || TfrmIndexColumns::ShowsItemField(fieldName);
}

void TfrmSQLiteIndexColumns::BuildCollateColumn() {
  RebuildItemColumns();
  // The base's column set-up, then the collation as a pick list of the database's collations.
  auto base = GetGrid()->OnColumnInfoCreated;
  // The new handler calls the earlier one first, so other columns keep their set-up and only
  // Collate is changed afterwards. It reads FCollations when it runs, so the list must be filled
  // before the columns are built.
  GetGrid()->OnColumnInfoCreated = [this, base](TfrmcxGrid* grid, TField* field, TColumnInfo* info) {
    if (base) base(grid, field, info);
    if (field->FieldName() != QLatin1String("Collate")) return;
    info->Hidden = false;
    info->ReadOnly = false;
    info->EditorKind = cekComboBox;
    info->PickList = FCollations;
    // The user may type a name that is not in the list, such as a collation that an extension
    // library defines.
    info->ListOnly = false;
  };
  // Must follow the assignment above, since the handler takes effect only while columns are being
  // built.
  GetGrid()->BuildColumns();
}

void TfrmSQLiteIndexColumns::ListsChanged() {
  TfrmIndexColumns::ListsChanged();
  // The constructor builds the column with an empty pick list; the names arrive here, and the
  // column is built again to show them.
  FCollations = SlCollationChoices(GetIndex());
  BuildCollateColumn();
}

void TfrmSQLiteIndexColumns::SetCurrentCollation(const QString& collation) {
  TDataSet* items = GetItems();
  // Without items there is no current record to change, so the call does nothing.
  if (items->IsEmpty()) return;
  items->Edit();
  FCollate->SetAsString(collation);
  items->Post();
}

// Does not call Edit or Post itself, unlike SetCurrentCollation, so the caller must already have
// the record open for editing. An object that is not an index part starts with no collation.
void TfrmSQLiteIndexColumns::FillItemFromObject(TVGObject* object) {
  TfrmIndexColumns::FillItemFromObject(object);
  auto* part = dynamic_cast<TSlIndexPart*>(object);
  FCollate->SetAsString(part ? part->GetCollation() : QString());
}

void TfrmSQLiteIndexColumns::ApplyItemToObject(TVGObject* object) {
  TfrmIndexColumns::ApplyItemToObject(object);
  if (auto* part = dynamic_cast<TSlIndexPart*>(object))
    part->SetCollation(FCollate->IsNull() ? QString() : FCollate->GetAsString().trimmed());
}

// The collation is part of an item's identity: the same column with NOCASE and with BINARY makes
// two different items. The comparison is exact, including case. An object that is not an index
// part is matched by the base's test alone.
bool TfrmSQLiteIndexColumns::IsSameItem(TVGObject* object) {
  if (!TfrmIndexColumns::IsSameItem(object)) return false;
  auto* part = dynamic_cast<TSlIndexPart*>(object);
  const QString collation = FCollate->IsNull() ? QString() : FCollate->GetAsString().trimmed();
  return !part || part->GetCollation() == collation;
}

// A column "name" with the collation NOCASE reads "name (NOCASE)"; without a collation the base's
// caption stays as it is.
QString TfrmSQLiteIndexColumns::GetItemCaption() {
  QString text = TfrmIndexColumns::GetItemCaption();
  const QString collation = FCollate->IsNull() ? QString() : FCollate->GetAsString().trimmed();
  if (!collation.isEmpty()) text += QStringLiteral(" (%1)").arg(collation);
  return text;
}

// ---- foreign key frame ----

TfrmSlForeignKeyProperties::TfrmSlForeignKeyProperties(QWidget* owner) : TfrmForeignKeyProperties(owner) {
  setObjectName(QStringLiteral("frmSlForeignKeyProperties"));
  vcReferentialIntegrity =
      vgProperties->AddCategory(Localized("langReferentialIntegrity", "Referential integrity"));
  auto check = [this](const char* key, const char* caption) {
    TcxEditorRow* row =
        vgProperties->AddEditorRow(Localized(key, caption), TcxEditorKind::Check, vcReferentialIntegrity);
    // An explicit false gives each check row a definite value before any key is loaded.
    row->SetValue(false);
    return row;
  };
  vrCreateTriggers =
      check("langGenerateReferentialIntegrityTriggers", "Generate referential integrity triggers");
  vrCascadeUpdate = check("langCascadeUpdate", "Cascade update");
  vrCascadeDelete = check("langCascadeDelete", "Cascade delete");
  BindRowChanges();
  vrCreateTriggers->Properties()->OnEditValueChanged = [this](TcxEditorRow*) {
    vrCreateTriggersEditPropertiesEditValueChanged();
  };
}

TSlForeignKey* TfrmSlForeignKeyProperties::GetSlForeignKey() const {
  return dynamic_cast<TSlForeignKey*>(GetObject());
}

bool TfrmSlForeignKeyProperties::OffersTriggers() {
  TSlForeignKey* key = GetSlForeignKey();
  return key && key->OffersTriggerEmulation();
}

void TfrmSlForeignKeyProperties::SetupRows() {
  TfrmForeignKeyProperties::SetupRows();
  // The category's visibility also serves as the record of whether emulation is offered: loading,
  // enabling and saving all test it, so SetupRows has to run before them.
  vcReferentialIntegrity->SetVisible(OffersTriggers());
  TSlForeignKey* key = GetSlForeignKey();
  // Rules SQLite does not enforce would be written and then ignored.
  const bool enforced = key && key->ForeignKeysEnforced();
  // Only narrows what the base decided: a row it hid stays hidden even when the keys are enforced.
  vrOnUpdateRule->SetVisible(vrOnUpdateRule->IsVisible() && enforced);
  vrOnDeleteRule->SetVisible(vrOnDeleteRule->IsVisible() && enforced);
}

void TfrmSlForeignKeyProperties::LoadProperties() {
  TfrmForeignKeyProperties::LoadProperties();
  TSlForeignKey* key = GetSlForeignKey();
  if (!key) return;
  if (vcReferentialIntegrity->IsVisible()) {
    // Emulation is offered switched on until the key's settings say otherwise.
    SetRowBool(vrCreateTriggers, key->TriggerSettingsStored ? key->CreateTriggers : true);
    SetRowBool(vrCascadeUpdate, key->CascadeUpdate);
    SetRowBool(vrCascadeDelete, key->CascadeDelete);
  }
  // Runs after the base has filled the Name row, so a constraint's own name wins; an unnamed
  // constraint leaves the base's text.
  if (key->GetConstraint()->IsNamedConstraint()) {
    QString name;
    key->GetConstraint()->GetConstraintName(name);
    if (!name.isEmpty()) vrName->SetValue(name);
  }
}

void TfrmSlForeignKeyProperties::UpdateEditableRows() {
  TfrmForeignKeyProperties::UpdateEditableRows();
  const bool triggers = vcReferentialIntegrity->IsVisible() && GetRowBool(vrCreateTriggers);
  SetEditorRowEditable(vrCascadeUpdate, triggers);
  SetEditorRowEditable(vrCascadeDelete, triggers);
}

// Repeats the dependency of UpdateEditableRows while the user edits. PostEditor comes first so
// that the row already holds the new tick. The cascade rows are only locked here and keep their
// ticks.
void TfrmSlForeignKeyProperties::vrCreateTriggersEditPropertiesEditValueChanged() {
  PostEditor();
  const bool triggers = GetRowBool(vrCreateTriggers);
  SetEditorRowEditable(vrCascadeUpdate, triggers);
  SetEditorRowEditable(vrCascadeDelete, triggers);
}

void TfrmSlForeignKeyProperties::SaveProperties() {
  TSlForeignKey* key = GetSlForeignKey();
  // Must be read before the base saves, since the base may give the key the typed name, and the
  // comparison at the end would then find no change.
  const QString loadedName = key ? key->GetName() : QString();
  TfrmForeignKeyProperties::SaveProperties();
  if (!key) return;
  PostEditor();
  if (vcReferentialIntegrity->IsVisible()) {
    // The trigger setting is stored first because the cascades are combined with it: with triggers
    // off and "Cascade delete" still ticked, CascadeDelete is saved as false.
    key->CreateTriggers = GetRowBool(vrCreateTriggers);
    // Cascades only go with the triggers that carry them.
    key->CascadeUpdate = key->CreateTriggers && GetRowBool(vrCascadeUpdate);
    key->CascadeDelete = key->CreateTriggers && GetRowBool(vrCascadeDelete);
    // From now on loading takes CreateTriggers from the key, so a choice of false is kept and not
    // replaced by the default of true.
    key->TriggerSettingsStored = true;
  }
  // A name the user typed names the constraint in CREATE TABLE.
  const QString name = GetRowText(vrName).trimmed();
  // If FK_1 was loaded and FK_orders typed, the constraint stops counting as system-named. A blank
  // or unchanged name leaves the flag alone.
  if (!name.isEmpty() && name != loadedName) key->GetConstraint()->SetSystemNamed(false);
}

// ---- registration ----

void RegisterSlColumnFrames() {
  // The strings are the lookup names and do not follow the classes: whoever renames a class must
  // keep the string in step with the code that asks for it.
  RegisterSlFrame<TfrmSQLiteFieldProperties>("TfrmSQLiteFieldProperties");
  RegisterSlFrame<TfrmSQLiteIndexProperties>("TfrmSQLiteIndexProperties");
  RegisterSlFrame<TfrmSQLiteIndexColumns>("TfrmSQLiteIndexColumns");
  RegisterSlFrame<TfrmSlForeignKeyProperties>("TfrmSlForeignKeyProperties");
  RegisterWindowMaker<TDBAFormManager::TAddItemDialogMaker>(
      QStringLiteral("TfmSQLiteAddField"), [](TMetaObject* item, int mode) {
        VG_ASSERT(item != nullptr, "TfmSQLiteAddField: no column for the dialog");
        // Mode 0 fills a new column, mode 1 edits one the caller keeps (Cancel puts it back).
        auto dialog = std::make_unique<TfmSQLiteAddField>(nullptr, mode == 1, item);
        dialog->SetDialogFormManager(GetFormManager());
        // A separate step after the constructor, because virtual calls made in a base constructor
        // would not reach this class's overrides. The form manager is set before it, so it is
        // available during construction.
        dialog->Construct();
        // The dialog lives only for this call: the unique_ptr destroys it once the result has been
        // returned.
        return dialog->Execute();
      });
}
