/*
 * Provides the dialogs that edit a Firebird column, a routine parameter and a UDF argument, plus
 * the paged frame that the column dialog embeds. Each dialog extends a framework dialog and
 * overrides its steps: CreateControls builds the widgets, SetupControls fills the lists,
 * LoadFromObject copies the edited object into the widgets and UpdateControls decides what is
 * enabled. Signal handlers that write to the object first test a loading flag, so that filling a
 * widget is not taken for user input. The autoincrement choices pass between the frame's widgets
 * and the field's property suite.
 */
#include "fuIbFbAddField.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "IbFbDataTypes.h"
#include "IbFbDatabase.h"
#include "IbFbRoutines.h"
#include "IbFbTables.h"
#include "MetaSequences.h"
#include "MetaTable.h"
#include "VGLabel.h"
#include "VGTypeTreeListPopupEdit.h"
#include "fruIbFbDataTypeEditor.h"
#include "fruIbFbEditOrderList.h"
#include "fruOptionsPage.h"
#include "uPropertySuite.h"
#include "ucxGUIUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// PageOfNode matches these ids against the state index of a category node, so they have to stay
// distinct.
enum TPageId { kGeneralPage = 1, kAutoincrementPage = 2, kArrayPage = 3 };
constexpr int kGeneralImage = 291;
constexpr int kAutoincrementImage = 292;
constexpr int kArrayImage = 295;

// A label that follows its editor's enabled state.
void EnableWithLabel(QWidget* editor, QLabel* label, bool enabled) {
  // Only the label may be null; the editor is used without a test.
  editor->setEnabled(enabled);
  if (label) label->setEnabled(enabled);
}

// A simple page of the options frame; its controls are the frame's.
class TIbFbAddFieldPage : public TfrmOptionsPage {
 public:
  TIbFbAddFieldPage(QWidget* owner, int id) : TfrmOptionsPage(owner, id, 0) {
    SetTitleVisible(false);
    // The client widget starts empty. CreatePages and the column dialog's CreateControls fetch it
    // with GetClientControl and give it a layout.
    SetClientControl(new QWidget(this));
  }
};

// A column or parameter typed by a domain finds it in the domain list, and the type list offers
// the domains, also when nothing has read the list yet.
void LoadDomainList(TMetaDatabase* database) {
  // A missing database, namespace or domain list ends this quietly. The list is read only while
  // connected and only if it has not been read before, so opening further dialogs does not read it
  // again.
  TMetaObject* schema = database ? database->GetCurrentNameSpace() : nullptr;
  if (TMetaObjectList* domains = schema ? schema->FindChildMetaList(TMetaDomain::ClassRef()) : nullptr;
      domains && !domains->IsRefreshed() && database->GetConnected())
    domains->Refresh(rfList, TMetadataFilter());
}

}  // namespace

// ---- TfrmIbFbAddField ----

TfrmIbFbAddField::TfrmIbFbAddField(QWidget* owner) : TfrmOptions(owner) {
  setObjectName(QStringLiteral("frmIbFbAddField"));
}

// Runs inside Initialize, so the page pointers and frmDimensions can be used only after that call.
// The General page is left empty here, because the column dialog moves its own controls onto it.
// Signals are connected at the very end, which keeps the initial setChecked calls from reaching
// Changed.
void TfrmIbFbAddField::CreatePages() {
  pgGeneral = new TIbFbAddFieldPage(this, kGeneralPage);
  pgGeneral->setObjectName(QStringLiteral("pgGeneral"));
  AddPage(pgGeneral, kGeneralImage, nullptr, IbFbLocalized("langGeneral", "General"));

  pgAutoincrement = new TIbFbAddFieldPage(this, kAutoincrementPage);
  pgAutoincrement->setObjectName(QStringLiteral("pgAutoincrement"));
  auto* autoinc = new QVBoxLayout(pgAutoincrement->GetClientControl());
  chUseAutoinc = new QCheckBox(IbFbLocalized("langUseAutoincrement", "Use autoincrement"), pgAutoincrement);
  chUseAutoinc->setObjectName(QStringLiteral("chUseAutoinc"));
  autoinc->addWidget(chUseAutoinc);
  // Adds a titled box to the autoincrement page and returns it with its grid. In each grid column
  // 0 serves as an indent of at least 12 pixels under the button, column 1 holds the labels, and
  // column 2 holds the editors and takes the spare width.
  const auto group = [this, autoinc = autoinc](const char* key, const char* text) {
    auto* box = new QGroupBox(IbFbLocalized(key, text), pgAutoincrement);
    auto* grid = new QGridLayout(box);
    grid->setColumnStretch(2, 1);
    autoinc->addWidget(box);
    return std::make_pair(box, grid);
  };
  const auto nameLabel = [](QWidget* parent) {
    return new QLabel(IbFbLocalized("langGeneratorName", "Generator name"), parent);
  };
  auto [generator, generatorGrid] = group("langGenerator", "Generator");
  gbGenerator = generator;
  // Both radio buttons have the same parent, so Qt keeps them mutually exclusive and the other
  // methods need to test just one of them.
  rbUseExistingGenerator =
      new QRadioButton(IbFbLocalized("langUseExistingGenerator", "Use existing generator"), generator);
  rbUseExistingGenerator->setObjectName(QStringLiteral("rbUseExistingGenerator"));
  lbExistingGenerator = nameLabel(generator);
  cbExistingGenerator = new QComboBox(generator);
  cbExistingGenerator->setObjectName(QStringLiteral("cbExistingGenerator"));
  rbCreateNewGenerator =
      new QRadioButton(IbFbLocalized("langCreateNewGenerator", "Create new generator"), generator);
  rbCreateNewGenerator->setObjectName(QStringLiteral("rbCreateNewGenerator"));
  rbCreateNewGenerator->setChecked(true);
  lbNewGenerator = nameLabel(generator);
  edNewGenerator = new QLineEdit(generator);
  edNewGenerator->setObjectName(QStringLiteral("edNewGenerator"));
  generatorGrid->addWidget(rbUseExistingGenerator, 0, 0, 1, 3);
  generatorGrid->addWidget(lbExistingGenerator, 1, 1);
  generatorGrid->addWidget(cbExistingGenerator, 1, 2);
  generatorGrid->addWidget(rbCreateNewGenerator, 2, 0, 1, 3);
  generatorGrid->addWidget(lbNewGenerator, 3, 1);
  generatorGrid->addWidget(edNewGenerator, 3, 2);
  generatorGrid->setColumnMinimumWidth(0, 12);

  auto [trigger, triggerGrid] = group("langTrigger", "Trigger");
  gbTrigger = trigger;
  chCreateTrigger = new QCheckBox(IbFbLocalized("langCreateTrigger", "Create trigger"), trigger);
  chCreateTrigger->setObjectName(QStringLiteral("chCreateTrigger"));
  chCreateTrigger->setChecked(true);
  lbTriggerName = new QLabel(IbFbLocalized("langTriggerName", "Trigger name"), trigger);
  edTriggerName = new QLineEdit(trigger);
  edTriggerName->setObjectName(QStringLiteral("edTriggerName"));
  triggerGrid->addWidget(chCreateTrigger, 0, 0, 1, 3);
  triggerGrid->addWidget(lbTriggerName, 1, 1);
  triggerGrid->addWidget(edTriggerName, 1, 2);
  triggerGrid->setColumnMinimumWidth(0, 12);

  auto [procedure, procedureGrid] = group("langProcedure", "Procedure");
  gbProcedure = procedure;
  chCreateProcedure = new QCheckBox(IbFbLocalized("langCreateProcedure", "Create procedure"), procedure);
  chCreateProcedure->setObjectName(QStringLiteral("chCreateProcedure"));
  chCreateProcedure->setChecked(true);
  lbProcedureName = new QLabel(IbFbLocalized("langProcedureName", "Procedure name"), procedure);
  edProcedureName = new QLineEdit(procedure);
  edProcedureName->setObjectName(QStringLiteral("edProcedureName"));
  procedureGrid->addWidget(chCreateProcedure, 0, 0, 1, 3);
  procedureGrid->addWidget(lbProcedureName, 1, 1);
  procedureGrid->addWidget(edProcedureName, 1, 2);
  procedureGrid->setColumnMinimumWidth(0, 12);
  autoinc->addStretch(1);
  AddPage(pgAutoincrement, kAutoincrementImage, nullptr, IbFbLocalized("langAutoincrement", "Autoincrement"));

  pgArray = new TIbFbAddFieldPage(this, kArrayPage);
  pgArray->setObjectName(QStringLiteral("pgArray"));
  auto* array = new QVBoxLayout(pgArray->GetClientControl());
  frmDimensions = CreateFrame<TfrmIbFbArrayDimensionsList>(pgArray);
  array->addWidget(frmDimensions);
  AddPage(pgArray, kArrayImage, nullptr, IbFbLocalized("langArray", "Array"));

  // The toggled signal also fires when code sets a button, which is why SetField and
  // LoadAutoIncrement raise FLoading. Switching between the two generator buttons toggles both, so
  // Changed runs twice and stores the same choice again.
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
           chUseAutoinc, rbUseExistingGenerator, rbCreateNewGenerator, chCreateTrigger, chCreateProcedure})
    connect(button, &QAbstractButton::toggled, this, [this] { Changed(); });
  for (QLineEdit* edit : {edNewGenerator, edTriggerName, edProcedureName})
    connect(edit, &QLineEdit::textChanged, this, [this] { Changed(); });
  connect(cbExistingGenerator, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
}

// Stores the widgets in the field first, so that the field already holds the new values when
// OnChange makes the dialog refresh. Nothing is written while the frame is being filled or has no
// field.
void TfrmIbFbAddField::Changed() {
  if (FLoading || !FField) return;
  SaveAutoIncrement();
  UpdateControls();
  if (OnChange) OnChange();
}

// Searches the pages for the one whose id equals the node's state index. A null node or an id that
// no page has gives null.
TfrmOptionsPage* TfrmIbFbAddField::PageOfNode(QTreeWidgetItem* node) const {
  if (!node) return nullptr;
  const int id = GetTreeListNodeStateIndex(node);
  for (int i = 0; i < GetPageCount(); ++i)
    if (static_cast<IOptionsPage*>(GetPage(i))->GetPageId() == id) return GetPage(i);
  return nullptr;
}

// A node without a page counts as enabled, so it stays selectable.
bool TfrmIbFbAddField::IsCategoryEnabled(QTreeWidgetItem* node) const {
  TfrmOptionsPage* page = PageOfNode(node);
  return !page || page->isEnabled();
}

// Names are proposed only where an edit is still empty, so a second call keeps what the user
// typed. FLoading covers the whole filling, since setText and clear emit signals that would
// otherwise store these proposals in the field before LoadAutoIncrement has read its real
// settings.
void TfrmIbFbAddField::SetField(TIbFbField* field) {
  FField = field;
  FLoading = true;
  TMetaTable* table = field ? field->GetOwnerTable() : nullptr;
  const QString tableName = table ? table->GetName() : QString();
  if (edNewGenerator->text().isEmpty()) edNewGenerator->setText(IbFbDefaultGeneratorName(tableName));
  if (edTriggerName->text().isEmpty()) edTriggerName->setText(IbFbDefaultTriggerName(tableName));
  // The procedure name is derived from the generator name, so the generator edit has to be filled
  // before this.
  if (edProcedureName->text().isEmpty())
    edProcedureName->setText(IbFbDefaultProcedureName(edNewGenerator->text()));
  cbExistingGenerator->clear();
  // The blank entry becomes current as it enters the empty box, so no existing generator is
  // preselected. IsAutoIncrementComplete rejects the blank, which forces a deliberate choice.
  cbExistingGenerator->addItem(QString());
  cbExistingGenerator->addItems(IbFbGeneratorNames(field ? field->GetDatabase() : nullptr));
  FLoading = false;
  UpdateControls();
}

void TfrmIbFbAddField::UpdateControls() {
  TIbFbFieldDataType* type = FField ? FField->GetFieldDataType() : nullptr;
  // An identity column numbers itself: a generator and trigger besides would be a second numbering.
  const bool canAutoIncrement = type && type->CanBeAutoIncrement() && !FField->IsIdentity();
  chUseAutoinc->setEnabled(canAutoIncrement);
  // A disabled box keeps its tick, so the tick alone does not mean that autoincrement is in use.
  // SaveAutoIncrement and IsAutoIncrementComplete test the same pair.
  const bool on = chUseAutoinc->isChecked() && chUseAutoinc->isEnabled();
  rbUseExistingGenerator->setEnabled(on);
  rbCreateNewGenerator->setEnabled(on);
  chCreateTrigger->setEnabled(on);
  chCreateProcedure->setEnabled(on);
  // Each name editor depends on autoincrement and on its own choice as well. With autoincrement on
  // and the new generator chosen, edNewGenerator is open and cbExistingGenerator is closed.
  EnableWithLabel(cbExistingGenerator, lbExistingGenerator, on && rbUseExistingGenerator->isChecked());
  EnableWithLabel(edNewGenerator, lbNewGenerator, on && rbCreateNewGenerator->isChecked());
  EnableWithLabel(edTriggerName, lbTriggerName, on && chCreateTrigger->isChecked());
  EnableWithLabel(edProcedureName, lbProcedureName, on && chCreateProcedure->isChecked());
  pgAutoincrement->setEnabled(canAutoIncrement);
  pgArray->setEnabled(type && type->CanEditArray());
  // The page above depends on the data type, the list inside it on the field being new.
  frmDimensions->SetListEnabled(FField && FField->IsNew());
  // The category nodes follow their pages.
  QTreeWidget* tree = GetCategoryTree();
  // Has to follow the setEnabled calls on the pages, because IsCategoryEnabled reads their state.
  // Only top-level nodes are visited.
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tree->topLevelItem(i);
    const bool enabled = IsCategoryEnabled(node);
    // Both flags change together, so the node of a closed page can be neither used nor selected;
    // its other flags are kept.
    node->setFlags(enabled ? node->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable
                           : node->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
  }
}

// Copies the field's stored settings into the widgets. A stored name replaces the one proposed by
// SetField only when it is not empty, so a field without settings keeps the proposals. SetField
// has to come first, since it fills the generator list searched here.
void TfrmIbFbAddField::LoadAutoIncrement() {
  if (!FField) return;
  // Without this flag the first setChecked would run Changed, and SaveAutoIncrement would write
  // the proposed trigger and procedure names over the stored ones before they are read below.
  FLoading = true;
  chUseAutoinc->setChecked(chUseAutoinc->isEnabled() && FField->IsAutoIncrement());
  if (chUseAutoinc->isEnabled()) {
    const QString generator = FField->GetAutoIncGeneratorName();
    if (!generator.isEmpty()) {
      if (FField->GetCreateAutoIncGenerator()) {
        rbCreateNewGenerator->setChecked(true);
        edNewGenerator->setText(generator);
      } else {
        rbUseExistingGenerator->setChecked(true);
        // MatchFixedString ignores case, so a stored gen_a selects an entry GEN_A. A name missing
        // from the list is appended rather than dropped, and the second search then finds it.
        const int index = cbExistingGenerator->findText(generator, Qt::MatchFixedString);
        if (index < 0) cbExistingGenerator->addItem(generator);
        cbExistingGenerator->setCurrentIndex(cbExistingGenerator->findText(generator, Qt::MatchFixedString));
      }
    }
    if (const QString trigger = FField->GetAutoIncTriggerName(); !trigger.isEmpty()) {
      chCreateTrigger->setChecked(true);
      edTriggerName->setText(trigger);
    }
    if (const QString procedure = FField->GetAutoIncProcedureName(); !procedure.isEmpty()) {
      chCreateProcedure->setChecked(true);
      edProcedureName->setText(procedure);
    }
  }
  FLoading = false;
  // Called after FLoading is cleared; it sets enabled states and does not write to the field.
  UpdateControls();
}

// Writes the widgets into the field's property suite, the counterpart of LoadAutoIncrement. The
// column dialog calls it again on saving, when the suite has been cleared.
void TfrmIbFbAddField::SaveAutoIncrement() {
  if (!FField) return;
  FField->SetAutoIncrement(chUseAutoinc->isChecked() && chUseAutoinc->isEnabled());
  // The setting is read back from the field, so if the field does not take it, no names are stored
  // either.
  if (!FField->IsAutoIncrement()) return;
  TPropertySuite* suite = FField->GetPropertySuite();
  const bool create = rbCreateNewGenerator->isChecked();
  suite->SetBool(kCreateAutoIncGenerator, create);
  // Only the name belonging to the chosen radio button is stored; the flag above tells a reader
  // whether that generator is to be created or exists already.
  suite->SetValue(kAutoIncGeneratorName,
                  (create ? edNewGenerator->text() : cbExistingGenerator->currentText()).trimmed());
  // An empty name stands for a trigger that is not wanted, and the procedure below follows the
  // same rule.
  suite->SetValue(kAutoIncTriggerName,
                  chCreateTrigger->isChecked() ? edTriggerName->text().trimmed() : QString());
  suite->SetValue(kAutoIncProcedureName,
                  chCreateProcedure->isChecked() ? edProcedureName->text().trimmed() : QString());
}

// Tells whether the choices suffice to accept the dialog. Unused autoincrement is complete by
// definition. Otherwise a generator name is required, and a trigger or procedure name only where
// its box is ticked. Names are trimmed first, so one made of spaces counts as missing, just as
// SaveAutoIncrement would store it.
bool TfrmIbFbAddField::IsAutoIncrementComplete() const {
  if (!chUseAutoinc->isChecked() || !chUseAutoinc->isEnabled()) return true;
  const QString generator =
      rbCreateNewGenerator->isChecked() ? edNewGenerator->text() : cbExistingGenerator->currentText();
  return !generator.trimmed().isEmpty() &&
         (!chCreateTrigger->isChecked() || !edTriggerName->text().trimmed().isEmpty()) &&
         (!chCreateProcedure->isChecked() || !edProcedureName->text().trimmed().isEmpty());
}

// Gives the array bounds as text, or an empty string when the type cannot be an array. It also
// changes state: SaveItems runs before GetText, so that the text is built from the saved items.
QString TfrmIbFbAddField::GetDimensionsText() {
  TIbFbFieldDataType* type = FField ? FField->GetFieldDataType() : nullptr;
  if (!type || !type->CanEditArray()) return QString();
  frmDimensions->SaveItems();
  return frmDimensions->GetText();
}

// ---- TfmIbFbAddField ----

TfmIbFbAddField::TfmIbFbAddField(QWidget* owner, bool editing, TVGObject* object)
    : TfmAddField(owner, editing, object) {
  setObjectName(QStringLiteral("fmIbFbAddField"));
}

// The base call has to come first, because it creates gbParameters, gbFlags, the default row and
// the layout that are rearranged here. The existing controls are moved rather than replaced, so
// the framework's pointers to them stay valid.
void TfmIbFbAddField::CreateControls() {
  TfmAddField::CreateControls();
  QWidget* client = GetClientArea();
  // Relies on the framework giving the client area a vertical box layout; the indexed insertions
  // below need one.
  auto* layout = static_cast<QVBoxLayout*>(client->layout());
  gbParameters->setTitle(IbFbLocalized("langGeneralFieldProperties", " General field properties "));
  chIdentity = new QCheckBox(IbFbLocalized("langIdentity30", "Identity (3.0 and higher)"), gbFlags);
  chIdentity->setObjectName(QStringLiteral("chIdentity"));
  // Index 2 makes this the third entry of the flags group, after the first two that the framework
  // put there.
  static_cast<QVBoxLayout*>(gbFlags->layout())->insertWidget(2, chIdentity);

  frmAddField = new TfrmIbFbAddField(client);
  frmAddField->setObjectName(QStringLiteral("frmAddField"));
  // Builds the pages (CreatePages) and their category nodes; three short captions need little
  // room, the pages the rest.
  frmAddField->Initialize();
  frmAddField->GetCategoryTree()->setMaximumWidth(130);

  // The general controls move onto the General page: the size group across the top, then the
  // character set, collation, default and computed rows, the comment filling the rest.
  QWidget* general = frmAddField->pgGeneral->GetClientControl();
  auto* page = new QVBoxLayout(general);
  // removeWidget only ends the old layout's control over the group and leaves its parent alone, so
  // setParent has to follow.
  layout->removeWidget(gbParameters);
  gbParameters->setParent(general);
  page->addWidget(gbParameters);
  auto* rows = new QGridLayout();
  rows->setColumnStretch(1, 1);
  const auto combo = [general](const char* name) { return NewIbFbCombo(general, name); };
  lbCharset = new QLabel(IbFbLocalized("langCharsetAccel", "&Charset"), general);
  cbCharset = combo("cbCharset");
  lbCollate = new QLabel(IbFbLocalized("langCollateAccel", "Co&llate"), general);
  cbCollate = combo("cbCollate");
  lbBlobSubType = new QLabel(IbFbLocalized("langBlobSubType", "BLOB subtype"), general);
  cbBlobSubType = combo("cbBlobSubType");
  lbComputed = new QLabel(IbFbLocalized("langComputed", "Computed"), general);
  edComputed = new QLineEdit(general);
  edComputed->setObjectName(QStringLiteral("edComputed"));
  lbComment = new QLabel(IbFbLocalized("langComment", "Comment"), general);
  memComment = new QPlainTextEdit(general);
  memComment->setObjectName(QStringLiteral("memComment"));
  lbCharset->setBuddy(cbCharset);
  lbCollate->setBuddy(cbCollate);
  lbBlobSubType->setBuddy(cbBlobSubType);
  lbComputed->setBuddy(edComputed);
  lbComment->setBuddy(memComment);
  // The default row leaves the dialog's own layout for the page.
  for (int i = 0; i < layout->count(); ++i)
    if (QLayout* inner = layout->itemAt(i)->layout(); inner && inner->indexOf(edDefaultString) >= 0) {
      // The row is recognised by the edit it contains, so its position in the framework's layout
      // does not matter. The inner layout itself stays where it is, without these two widgets.
      inner->removeWidget(lbDefault);
      inner->removeWidget(edDefaultString);
    }
  lbDefault->setParent(general);
  edDefaultString->setParent(general);
  int row = 0;
  for (auto [label, editor] : {std::pair<QLabel*, QWidget*>{lbCharset, cbCharset},
                               {lbCollate, cbCollate},
                               {lbBlobSubType, cbBlobSubType},
                               {lbDefault, edDefaultString},
                               {lbComputed, edComputed}}) {
    rows->addWidget(label, row, 0);
    // The increment sits on the second call, so a label and its editor share a row. The five pairs
    // take rows 0 to 4, which leaves row at 5 for the comment.
    rows->addWidget(editor, row++, 1);
  }
  rows->addWidget(lbComment, row, 0, Qt::AlignTop);
  rows->addWidget(memComment, row, 1);
  rows->setRowStretch(row, 1);
  page->addLayout(rows, 1);
  // The pages between the name and type lines and the preview.
  layout->insertWidget(1, frmAddField, 1);
  // With the spacers gone, the spare height goes to the page frame. The loop runs backwards
  // because takeAt shifts the later items down, and takeAt hands over ownership, hence the delete.
  for (int i = layout->count() - 1; i >= 0; --i)
    if (layout->itemAt(i)->spacerItem()) delete layout->takeAt(i);

  // Collations belong to a character set, so their list is refilled here. The old collation is
  // read beforehand and handed to the refill. Whatever the box shows afterwards is stored, which
  // keeps the type and the box in agreement.
  connect(cbCharset, &QComboBox::currentIndexChanged, this, [this] {
    TIbFbFieldDataType* type = GetIbFbDataType();
    if (IsLoading() || !type || !type->SupportsCharacterSet()) return;
    const QString collation = cbCollate->currentText();
    type->SetCharacterSet(cbCharset->currentText());
    FillIbFbCollations(cbCollate, GetIbFbDatabase(), cbCharset->currentText(), collation);
    if (type->SupportsCollation()) type->SetCollation(cbCollate->currentText());
    DataTypeChanged();
  });
  connect(cbCollate, &QComboBox::currentIndexChanged, this, [this] {
    TIbFbFieldDataType* type = GetIbFbDataType();
    if (IsLoading() || !type || !type->SupportsCollation()) return;
    type->SetCollation(cbCollate->currentText());
    DataTypeChanged();
  });
  connect(cbBlobSubType, &QComboBox::currentIndexChanged, this, [this] {
    TIbFbFieldDataType* type = GetIbFbDataType();
    if (IsLoading() || !type) return;
    type->SetSubType(cbBlobSubType->currentText());
    DataTypeChanged();
  });
  connect(edComputed, &QLineEdit::textChanged, this, [this] {
    TIbFbFieldDataType* type = GetIbFbDataType();
    if (IsLoading() || !type) return;
    type->SetComputedSource(edComputed->text());
    DataTypeChanged();
  });
  // The comment belongs to the field and not to its data type, so DataTypeChanged is not needed.
  connect(memComment, &QPlainTextEdit::textChanged, this, [this] {
    if (IsLoading() || !GetIbFbField()) return;
    GetIbFbField()->SetComment(memComment->toPlainText());
  });
  // Uses clicked and not toggled, so the setChecked in LoadFromObject does not come through here.
  connect(chIdentity, &QCheckBox::clicked, this, [this] {
    TIbFbField* field = GetIbFbField();
    if (IsLoading() || !field) return;
    field->SetIdentity(chIdentity->isChecked());
    // An identity column is NOT NULL.
    if (chIdentity->isChecked()) {
      // The box and the field are both set, so neither depends on a handler of the other. Clearing
      // identity later leaves NOT NULL as it is.
      chNotNull->setChecked(true);
      field->SetNotNull(true);
    }
    DataTypeChanged();
  });
  // The dimension list only reports a change, so DimensionsChanged still has to store the bounds.
  // The frame has already stored its values in Changed when it calls back, so a refresh is enough
  // there.
  frmAddField->frmDimensions->OnChange = [this] { DimensionsChanged(); };
  frmAddField->OnChange = [this] { RefreshControls(); };
  resize(560, 500);
}

// Gives null when there is no field and also when the field is of another class, so callers have
// to cope with null. The two getters below work the same way.
TIbFbField* TfmIbFbAddField::GetIbFbField() const {
  return dynamic_cast<TIbFbField*>(GetField());
}

TIbFbFieldDataType* TfmIbFbAddField::GetIbFbDataType() const {
  return dynamic_cast<TIbFbFieldDataType*>(GetDataType());
}

TIbFbDatabase* TfmIbFbAddField::GetIbFbDatabase() {
  return dynamic_cast<TIbFbDatabase*>(GetDatabase());
}

void TfmIbFbAddField::SetupControls() {
  // Comes before the base call, so that the domains are loaded by the time the framework sets up
  // the type list.
  LoadDomainList(GetDatabase());
  TfmAddField::SetupControls();
  TIbFbDatabase* database = GetIbFbDatabase();
  TIbFbFieldDataType* type = GetIbFbDataType();
  const QString characterSet = type ? type->GetCharacterSet() : QString();
  FillIbFbCombo(cbCharset, IbFbCharacterSetNames(database), characterSet);
  // The collations offered depend on the character set, so they are filled from the type's current
  // one.
  FillIbFbCollations(cbCollate, database, characterSet, QString());
  TIbFbField* field = GetIbFbField();
  const bool systemTable = field && field->IsSystem();
  FillIbFbCombo(cbBlobSubType, IbFbBlobSubTypeNames(database, systemTable),
                type ? type->GetSubType() : QString());
  // Until the frame has a field, its LoadAutoIncrement and SaveAutoIncrement do nothing.
  frmAddField->SetField(field);
}

// The base decides first and the lines below override it, so the order matters for chNotNull.
// Without a type of the expected class, the framework's choices stand.
void TfmIbFbAddField::UpdateControls() {
  TfmAddField::UpdateControls();
  TIbFbFieldDataType* type = GetIbFbDataType();
  if (!type) return;
  frmAddField->UpdateControls();
  EnableWithLabel(cbCharset, lbCharset, type->SupportsCharacterSet());
  EnableWithLabel(cbCollate, lbCollate, type->SupportsCollation());
  EnableWithLabel(cbBlobSubType, lbBlobSubType, type->IsBlobLike());
  // A column is computed or an identity column, never both: the one not chosen is off.
  TIbFbField* field = GetIbFbField();
  const bool identity = field && field->IsIdentity();
  EnableWithLabel(edComputed, lbComputed, type->CanEditComputedSource() && !identity);
  // Once the type counts as computed this box closes. A tick may remain in it, but SaveToObject
  // also tests isEnabled and then stores no identity.
  chIdentity->setEnabled(type->CanMakeIdentity() && !type->IsComputed());
  // A NOT NULL domain makes its columns NOT NULL whatever the box says.
  if (type->IsDomainNotNull()) chNotNull->setEnabled(false);
}

bool TfmIbFbAddField::CanAccept() {
  return TfmAddField::CanAccept() && frmAddField->IsAutoIncrementComplete();
}

// Brings the widgets in line with the field and its type; without both, only the framework's part
// is loaded.
void TfmIbFbAddField::LoadFromObject() {
  TfmAddField::LoadFromObject();
  TIbFbField* field = GetIbFbField();
  TIbFbFieldDataType* type = GetIbFbDataType();
  if (!field || !type) return;
  frmAddField->LoadAutoIncrement();
  // Text is set only when it differs, because setText moves the cursor to the end. The same test
  // guards the comment below, where setPlainText would also drop the undo history.
  if (edComputed->text() != type->GetComputedSource()) edComputed->setText(type->GetComputedSource());
  SelectIbFbComboText(cbCharset, type->GetCharacterSet());
  // The list has to be refilled for this character set before the collation is selected, or its
  // entry might not be there to select.
  FillIbFbCollations(cbCollate, GetIbFbDatabase(), type->GetCharacterSet(), QString());
  SelectIbFbComboText(cbCollate, type->GetCollation());
  SelectIbFbComboText(cbBlobSubType, type->GetSubType());
  if (memComment->toPlainText() != field->GetComment()) memComment->setPlainText(field->GetComment());
  chIdentity->setChecked(field->IsIdentity());
}

void TfmIbFbAddField::SaveToObject() {
  // The framework clears the property suite; the frame fills it again.
  TfmAddField::SaveToObject();
  TIbFbField* field = GetIbFbField();
  if (!field) return;
  frmAddField->SaveAutoIncrement();
  // A closed box counts as unticked, whatever it still shows.
  field->SetIdentity(chIdentity->isChecked() && chIdentity->isEnabled());
  // The type is tested here as well, because GetDimensionsText returns an empty string for a type
  // that cannot be an array, and that must not overwrite its bounds.
  if (TIbFbFieldDataType* type = GetIbFbDataType(); type && type->CanEditArray())
    type->SetArrayBounds(frmAddField->GetDimensionsText());
}

// A computed column may leave its type out, since Firebird derives it from the expression.
bool TfmIbFbAddField::IsTypeEntered() {
  TIbFbFieldDataType* type = GetIbFbDataType();
  return TfmAddField::IsTypeEntered() || (type && type->IsComputed());
}

// Runs on each change the list reports, so it reads the text directly and leaves SaveItems to
// GetDimensionsText when the dialog saves.
void TfmIbFbAddField::DimensionsChanged() {
  TIbFbFieldDataType* type = GetIbFbDataType();
  if (IsLoading() || !type || !type->CanEditArray()) return;
  type->SetArrayBounds(frmAddField->frmDimensions->GetText());
  DataTypeChanged();
}

// ---- TfmIbFbAddParameter ----

TfmIbFbAddParameter::TfmIbFbAddParameter(QWidget* owner, bool editing, TVGObject* object)
    : TfmAddParameter(owner, editing, object) {
  setObjectName(QStringLiteral("fmIbFbAddParameter"));
}

void TfmIbFbAddParameter::CreateControls() {
  TfmAddParameter::CreateControls();
  QWidget* client = GetClientArea();
  auto* layout = static_cast<QVBoxLayout*>(client->layout());
  // Kept as a member because the UDF dialog adds a row of its own. The grid has two label and
  // editor pairs side by side in row 0; the wider editors below span columns 1 to 3.
  FGrid = new QGridLayout();
  FGrid->setColumnStretch(1, 1);
  FGrid->setColumnStretch(3, 1);
  const auto spin = [client](const char* name, int low, int high) {
    auto* edit = new QSpinBox(client);
    edit->setObjectName(QLatin1String(name));
    edit->setAlignment(Qt::AlignRight);
    edit->setRange(low, high);
    return edit;
  };
  lbSize = new QLabel(IbFbLocalized("langSizeAccel", "&Size"), client);
  // These ranges are only a start; LoadFromObject replaces them with the limits of the type.
  edSize = spin("edSize", 1, 255);
  lbPrecision = new QLabel(IbFbLocalized("langPrecisionAccel", "&Precision"), client);
  edPrecision = spin("edPrecision", 0, 255);
  lbCharset = new QLabel(IbFbLocalized("langCharsetAccel", "&Charset"), client);
  cbCharset = new QComboBox(client);
  cbCharset->setObjectName(QStringLiteral("cbCharset"));
  lbBlobSubType = new QLabel(IbFbLocalized("langBlobSubType", "BLOB subtype"), client);
  cbBlobSubType = new QComboBox(client);
  cbBlobSubType->setObjectName(QStringLiteral("cbBlobSubType"));
  lbDefault = new QLabel(IbFbLocalized("langDefaultValueAccel", "&Default value"), client);
  cbDefault = new QComboBox(client);
  cbDefault->setObjectName(QStringLiteral("cbDefault"));
  cbDefault->setEditable(true);
  // Stops the box from adding typed text to its list when Enter is pressed; the choices come from
  // LoadDefaultChoices alone.
  cbDefault->setInsertPolicy(QComboBox::NoInsert);
  chSuppressDomain =
      new QCheckBox(IbFbLocalized("langSuppressDomainCheck", "Suppress &domain check and default"), client);
  chSuppressDomain->setObjectName(QStringLiteral("chSuppressDomain"));
  lbComment = new QLabel(IbFbLocalized("langCommentAccel", "Co&mment"), client);
  memComment = new QPlainTextEdit(client);
  memComment->setObjectName(QStringLiteral("memComment"));
  memComment->setMinimumHeight(48);
  lbPreview = NewIbFbPreviewLabel(client);
  lbSize->setBuddy(edSize);
  lbPrecision->setBuddy(edPrecision);
  lbCharset->setBuddy(cbCharset);
  lbBlobSubType->setBuddy(cbBlobSubType);
  lbDefault->setBuddy(cbDefault);
  lbComment->setBuddy(memComment);
  FGrid->addWidget(lbSize, 0, 0);
  FGrid->addWidget(edSize, 0, 1);
  FGrid->addWidget(lbPrecision, 0, 2);
  FGrid->addWidget(edPrecision, 0, 3);
  FGrid->addWidget(lbCharset, 1, 0);
  FGrid->addWidget(cbCharset, 1, 1, 1, 3);
  FGrid->addWidget(lbBlobSubType, 2, 0);
  FGrid->addWidget(cbBlobSubType, 2, 1, 1, 3);
  FGrid->addWidget(lbDefault, 3, 0);
  FGrid->addWidget(cbDefault, 3, 1, 1, 3);
  FGrid->addWidget(chSuppressDomain, 4, 1, 1, 3);
  FGrid->addWidget(lbComment, 5, 0, Qt::AlignTop);
  FGrid->addWidget(memComment, 5, 1, 1, 3);
  FGrid->setRowStretch(5, 1);
  // Above the closing stretch of the framework's layout.
  layout->insertLayout(layout->count() - 1, FGrid, 1);
  // The count has grown by one, so the preview lands below the grid and still above the stretch:
  // with four items before, the grid takes index 3 and the preview index 4.
  layout->insertWidget(layout->count() - 1, lbPreview);
  // The spacers are removed only now, because both insertions above count on the closing stretch
  // being last.
  for (int i = layout->count() - 1; i >= 0; --i)
    if (layout->itemAt(i)->spacerItem()) delete layout->takeAt(i);

  connect(edSize, &QSpinBox::valueChanged, this, [this](int value) {
    if (IsLoading() || !GetIbFbDataType()) return;
    GetIbFbDataType()->SetSize(value);
    TypeChanged();
  });
  connect(edPrecision, &QSpinBox::valueChanged, this, [this](int value) {
    if (IsLoading() || !GetIbFbDataType()) return;
    GetIbFbDataType()->SetPrecision(value);
    TypeChanged();
  });
  connect(cbCharset, &QComboBox::currentIndexChanged, this, [this] {
    if (IsLoading() || !GetIbFbDataType()) return;
    GetIbFbDataType()->SetCharacterSet(cbCharset->currentText());
    TypeChanged();
  });
  connect(cbBlobSubType, &QComboBox::currentIndexChanged, this, [this] {
    if (IsLoading() || !GetIbFbDataType()) return;
    GetIbFbDataType()->SetSubType(cbBlobSubType->currentText());
    TypeChanged();
  });
  connect(memComment, &QPlainTextEdit::textChanged, this, [this] {
    if (IsLoading() || !GetParameter()) return;
    GetParameter()->SetComment(memComment->toPlainText());
  });
  // Stores the TYPE OF form, which in Firebird takes a domain's base type without its checks and
  // default. Only the type class of a procedure parameter carries this setting, hence the separate
  // cast.
  connect(chSuppressDomain, &QCheckBox::clicked, this, [this] {
    auto* type = dynamic_cast<TIbFbProcedureParameterDataType*>(GetDataType());
    TIbFbDatabase* database = GetIbFbDatabase();
    if (IsLoading() || !type || !database || !database->IsFirebirdVersion21()) return;
    type->SetTypeOf(chSuppressDomain->isChecked());
    RefreshControls();
  });
  // Fires for typed text as well as for a choice from the list, so one handler serves both.
  connect(cbDefault, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    if (IsLoading() || !GetParameter()) return;
    GetParameter()->SetDefaultText(text);
    RefreshControls();
  });
  resize(420, 380);
}

TIbFbParameter* TfmIbFbAddParameter::GetIbFbParameter() const {
  return dynamic_cast<TIbFbParameter*>(GetParameter());
}

// Asks for a wider class than the column dialog does; what is special to procedure parameters is
// reached by a second cast where it is needed.
TIbFbDataType* TfmIbFbAddParameter::GetIbFbDataType() const {
  return dynamic_cast<TIbFbDataType*>(GetDataType());
}

TIbFbDatabase* TfmIbFbAddParameter::GetIbFbDatabase() {
  return dynamic_cast<TIbFbDatabase*>(GetDatabase());
}

void TfmIbFbAddParameter::SetupControls() {
  LoadDomainList(GetDatabase());
  TfmAddParameter::SetupControls();
  TIbFbDatabase* database = GetIbFbDatabase();
  TIbFbDataType* type = GetIbFbDataType();
  FillIbFbCombo(cbCharset, IbFbCharacterSetNames(database), type ? type->GetCharacterSet() : QString());
  FillIbFbCombo(cbBlobSubType, IbFbBlobSubTypeNames(database, true), type ? type->GetSubType() : QString());
  LoadDefaultChoices();
}

// Refills the list of default values for the current type without losing the text in the edit. A
// parameter that supports no default gets an empty list but keeps its text.
void TfmIbFbAddParameter::LoadDefaultChoices() {
  TIbFbParameter* parameter = GetIbFbParameter();
  const QString text = cbDefault->currentText();
  // Blocks signals until the method returns, so the text that changes while the list is rebuilt
  // does not reach SetDefaultText.
  const QSignalBlocker blocker(cbDefault);
  cbDefault->clear();
  if (parameter && parameter->SupportsDefault() && GetDataType()) {
    QStringList choices;
    GetDataType()->GetDefaultValueChoices(choices);
    cbDefault->addItems(choices);
  }
  // Adding items to the empty box makes the first one current and puts it into the edit, so the
  // saved text has to be restored last.
  cbDefault->setEditText(text);
}

void TfmIbFbAddParameter::UpdateControls() {
  TfmAddParameter::UpdateControls();
  TIbFbParameter* parameter = GetIbFbParameter();
  TIbFbDataType* type = GetIbFbDataType();
  if (!parameter || !type) return;
  EnableWithLabel(cbBlobSubType, lbBlobSubType, type->IsBlobLike());
  EnableWithLabel(edSize, lbSize, type->HasSize());
  EnableWithLabel(edPrecision, lbPrecision, type->HasPrecision());
  EnableWithLabel(cbCharset, lbCharset, type->SupportsCharacterSet());
  EnableWithLabel(cbDefault, lbDefault, parameter->SupportsDefault());
  auto* procedureType = dynamic_cast<TIbFbProcedureParameterDataType*>(type);
  TIbFbDatabase* database = GetIbFbDatabase();
  // Only a procedure parameter typed by a domain has a domain check to suppress. The cast result
  // is tested first, so GetDomain is not called on null.
  chSuppressDomain->setEnabled(procedureType && database && database->IsFirebirdVersion21() &&
                               procedureType->GetDomain() != nullptr);
}

void TfmIbFbAddParameter::LoadFromObject() {
  TfmAddParameter::LoadFromObject();
  TIbFbParameter* parameter = GetIbFbParameter();
  TIbFbDataType* type = GetIbFbDataType();
  if (!parameter || !type) return;
  // qMax keeps the range valid if the type reports a maximum below its minimum: 1 and 0 give the
  // range 1 to 1. A type without a size keeps the previous range.
  if (type->HasSize()) edSize->setRange(type->GetMinSize(), qMax(type->GetMinSize(), type->GetMaxSize()));
  // Widens the range to include the stored size, since setValue would otherwise clamp it and show
  // a wrong number. A range of 1 to 255 with size 300 becomes 1 to 300; with size 0 it becomes 0
  // to 255. Precision is treated alike below.
  edSize->setRange(qMin(edSize->minimum(), type->GetSize()), qMax(edSize->maximum(), type->GetSize()));
  edSize->setValue(type->GetSize());
  if (type->HasPrecision())
    edPrecision->setRange(type->GetMinPrecision(), qMax(type->GetMinPrecision(), type->GetMaxPrecision()));
  edPrecision->setRange(qMin(edPrecision->minimum(), type->GetPrecision()),
                        qMax(edPrecision->maximum(), type->GetPrecision()));
  edPrecision->setValue(type->GetPrecision());
  if (cbDefault->currentText() != parameter->GetDefaultText())
    cbDefault->setEditText(parameter->GetDefaultText());
  SelectIbFbComboText(cbCharset, type->GetCharacterSet());
  if (memComment->toPlainText() != parameter->GetComment()) memComment->setPlainText(parameter->GetComment());
  SelectIbFbComboText(cbBlobSubType, type->GetSubType());
  auto* procedureType = dynamic_cast<TIbFbProcedureParameterDataType*>(type);
  TIbFbDatabase* database = GetIbFbDatabase();
  if (procedureType && database && database->IsFirebirdVersion21())
    chSuppressDomain->setChecked(procedureType->GetTypeOf());
  // Has to follow the setEditText above, because it keeps whatever text it finds in the edit.
  LoadDefaultChoices();
}

// Without a type the text stays empty, which clears the preview of an earlier one.
void TfmIbFbAddParameter::UpdatePreview() {
  QString text;
  if (TIbFbDataType* type = GetIbFbDataType()) type->GetDisplayText(text);
  lbPreview->setText(text);
}

// ---- TfmIbFbAddUDFParameter ----

TfmIbFbAddUDFParameter::TfmIbFbAddUDFParameter(QWidget* owner, bool editing, TVGObject* object)
    : TfmIbFbAddParameter(owner, editing, object) {
  setObjectName(QStringLiteral("fmIbFbAddUDFParameter"));
}

void TfmIbFbAddUDFParameter::CreateControls() {
  TfmIbFbAddParameter::CreateControls();
  // The controls a UDF argument has no use for are hidden but not deleted, because the inherited
  // methods go on reading and writing them.
  for (QWidget* hidden :
       std::initializer_list<QWidget*>{edParamName, lbParamName, cbScope, lbScope, memComment, lbComment,
                                       chSuppressDomain, cbDefault, lbDefault})
    hidden->hide();
  pnlMechanism = new QWidget(GetClientArea());
  pnlMechanism->setObjectName(QStringLiteral("pnlMechanism"));
  auto* row = new QHBoxLayout(pnlMechanism);
  row->setContentsMargins(0, 0, 0, 0);
  lbMechanism = new QLabel(IbFbLocalized("langMechanismAccel", "&Mechanism"), pnlMechanism);
  cbMechanism = new QComboBox(pnlMechanism);
  cbMechanism->setObjectName(QStringLiteral("cbMechanism"));
  lbMechanism->setBuddy(cbMechanism);
  chIsReturn = new QCheckBox(IbFbLocalized("langIsReturn", "Is return"), pnlMechanism);
  chIsReturn->setObjectName(QStringLiteral("chIsReturn"));
  row->addWidget(lbMechanism);
  row->addWidget(cbMechanism, 1);
  row->addWidget(chIsReturn);
  // Row 6 is the first one free below the inherited rows 0 to 5, and the panel spans all four
  // columns.
  FGrid->addWidget(pnlMechanism, 6, 0, 1, 4);
  // Row 5 held the comment, now hidden, so it must no longer claim the spare height.
  FGrid->setRowStretch(5, 0);
  // Nothing is stored here; the refresh opens or closes the mechanism, and SaveToObject reads the
  // box later.
  connect(chIsReturn, &QCheckBox::clicked, this, [this] { RefreshControls(); });
  resize(420, 230);
}

TIbFbUDFParameter* TfmIbFbAddUDFParameter::GetUDFParameter() const {
  return dynamic_cast<TIbFbUDFParameter*>(GetParameter());
}

void TfmIbFbAddUDFParameter::SetupControls() {
  TfmIbFbAddParameter::SetupControls();
  const QSignalBlocker blocker(cbMechanism);
  cbMechanism->clear();
  cbMechanism->addItems(TIbFbUDFParameter::GetMechanismNames());
  // The enum value serves as a list index, so GetMechanismNames has to return the names in enum
  // order.
  cbMechanism->setCurrentIndex(TIbFbUDFParameter::mByReference);
  // The first argument that is no input is the return value; without one, this one is offered.
  bool hasReturn = false;
  TIbFbUDFParameter* parameter = GetUDFParameter();
  if (TMetaObjectList* arguments =
          parameter ? dynamic_cast<TMetaObjectList*>(parameter->GetOwnerList()) : nullptr)
    for (int i = 0; i < arguments->GetCount(); ++i)
      if (auto* argument = dynamic_cast<TIbFbUDFParameter*>(arguments->GetMetaItem(i));
          argument && argument->IsReturnValue())
        hasReturn = true;
  // Ticked when no argument in the list is a return value yet, which includes the case of no list
  // at all. LoadFromObject may still tick it afterwards.
  chIsReturn->setChecked(!hasReturn);
}

void TfmIbFbAddUDFParameter::UpdateControls() {
  TfmIbFbAddParameter::UpdateControls();
  edParamName->setEnabled(false);
  memComment->setEnabled(false);
  // The mechanism can be chosen only for a return value. For an input the box is closed, yet
  // SaveToObject still stores what it shows.
  EnableWithLabel(cbMechanism, lbMechanism, chIsReturn->isChecked());
  TIbFbUDFParameter* parameter = GetUDFParameter();
  // An argument already marked as the return value cannot be turned back into an input here.
  chIsReturn->setEnabled(parameter && !parameter->IsReturnValue());
}

void TfmIbFbAddUDFParameter::LoadFromObject() {
  TfmIbFbAddParameter::LoadFromObject();
  TIbFbUDFParameter* parameter = GetUDFParameter();
  if (!parameter) return;
  // Only ever ticks the box, so the offer made in SetupControls survives for an argument that is
  // not a return value.
  if (parameter->IsReturnValue()) chIsReturn->setChecked(true);
  const QSignalBlocker blocker(cbMechanism);
  // A mechanism name that is not in the list gives index -1, which leaves the box without a
  // selection.
  cbMechanism->setCurrentIndex(
      cbMechanism->findText(TIbFbUDFParameter::GetMechanismName(parameter->GetMechanism())));
}

void TfmIbFbAddUDFParameter::SaveToObject() {
  TfmIbFbAddParameter::SaveToObject();
  TIbFbUDFParameter* parameter = GetUDFParameter();
  if (!parameter) return;
  parameter->SetIsReturnValue(chIsReturn->isChecked());
  // The mechanism is read back from its displayed name, so ParseMechanism has to understand each
  // name that GetMechanismNames offers.
  parameter->SetMechanism(TIbFbUDFParameter::ParseMechanism(cbMechanism->currentText()));
}

// Replaces the inherited test instead of extending it: the name edit is hidden and disabled, so a
// data type is all that can be asked for.
bool TfmIbFbAddUDFParameter::CanAccept() {
  return !peDataType->GetText().isEmpty();
}

// ---- registration ----

void RegisterIbFbAddItemDialogs() {
  // The name is a plain string, separate from the template argument, so renaming a dialog class
  // means changing both.
  RegisterAddItemDialog<TfmIbFbAddField>(QStringLiteral("TfmIbFbAddField"));
  RegisterAddItemDialog<TfmIbFbAddParameter>(QStringLiteral("TfmIbFbAddParameter"));
  RegisterAddItemDialog<TfmIbFbAddUDFParameter>(QStringLiteral("TfmIbFbAddUDFParameter"));
}
