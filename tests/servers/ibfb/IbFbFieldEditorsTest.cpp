// The Firebird column and data-type editors and the add-field and add-parameter dialogs, offscreen
// against a fixture database on the Firebird test server: array dimensions (text, list, dimension
// dialog), the enabling rules of each editor, the auto-increment options in the column's property
// suite, and a column with array dimensions added through the add-field dialog, applied on the
// server and read back equal.

#include "DBACoreFormManager.h"
#include "IbFbObjectPropertiesFactory.h"
#include "IbFbRoutines.h"
#include "IbFbSchemaObjects.h"
#include "IbFbScratchDatabase.h"
#include "IbFbTables.h"
#include "PromptService.h"
#include "VGLabel.h"
#include "VGTypeTreeListPopupEdit.h"
#include "fruIbFbDataTypeEditor.h"
#include "fruIbFbEditOrderList.h"
#include "fruOkCancel.h"
#include "fruOptionsPage.h"
#include "fuIbFbAddField.h"
#include "uPropertySuite.h"
#include "ucxGUIUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Pictures of the editors for a look by eye when DB2PCP_SCREENSHOT_DIR names a folder.
void Snapshot(QWidget* widget, const QString& name) {
  const QString dir = qEnvironmentVariable("DB2PCP_SCREENSHOT_DIR");
  if (!dir.isEmpty()) widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Runs the part once the next modal dialog of the class shows; it is closed if the part left it
// open, and a dialog that never shows fails the test.
template <class T>
void WhenShown(std::function<void(T*)> part) {
  QTimer::singleShot(0, [part] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "the dialog did not show";
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      return;
    }
    part(dialog);
    if (QApplication::activeModalWidget() == dialog) dialog->close();
  });
}

void ClickOk(TfmOKDialog* dialog) {
  dialog->GetButtonsFrame()->GetOKButton()->click();
}

}  // namespace

TEST(IbFbArrayDimensions, TextsParseAndWriteBack) {
  using D = QList<TIbFbArrayDimension>;
  const struct {
    const char* text;
    D dimensions;
    const char* written;
  } cases[] = {
      {"", {}, ""},
      {"   ", {}, ""},
      {"[1:10,0:5]", {{1, 10}, {0, 5}}, "[1:10,0:5]"},
      {"[ 1:3 ]", {{1, 3}}, "[1:3]"},
      {"[x:5]", {{0, 5}}, "[0:5]"},
      {"[-5:5, 2:2]", {{-5, 5}, {2, 2}}, "[-5:5,2:2]"},
      // The server's short form of one dimension from 1.
      {"[10]", {{1, 10}}, "[1:10]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseArrayDimensions(QLatin1String(c.text)), c.dimensions);
    EXPECT_EQ(ArrayDimensionsText(c.dimensions), QLatin1String(c.written));
  }
}

// The list's actions, and the dimension dialog: New starts from the focused row, OK refuses a lower
// bound above the upper one with an error and keeps the dialog open.
TEST(IbFbArrayDimensions, TheListEditsDimensionsThroughTheDimensionDialog) {
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  TfrmIbFbArrayDimensionsList* list = CreateFrame<TfrmIbFbArrayDimensionsList>(nullptr);
  std::unique_ptr<QWidget> owner(list);
  int changes = 0;
  list->OnChange = [&] { ++changes; };
  list->SetText(QStringLiteral("[1:10,0:5]"));
  list->LoadItems();
  EXPECT_EQ(list->GetDimensions(), (QList<TIbFbArrayDimension>{{1, 10}, {0, 5}}));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(list->tlItems->isColumnHidden(0));

  // First row focused: it cannot move up.
  EXPECT_FALSE(list->acMoveUp->isEnabled());
  EXPECT_TRUE(list->acMoveDown->isEnabled());
  list->acMoveDown->trigger();
  EXPECT_EQ(list->GetText(), "[0:5,1:10]");
  EXPECT_FALSE(list->acMoveDown->isEnabled());
  list->acMoveUp->trigger();
  EXPECT_EQ(list->GetText(), "[1:10,0:5]");

  // New with the row 0 to 5 focused: the dialog opens with its bounds; a reversed pair is refused.
  list->tlItems->setCurrentItem(list->tlItems->topLevelItem(1));
  WhenShown<TfmIbFbArrayEditDimension>([&](TfmIbFbArrayEditDimension* dialog) {
    EXPECT_EQ(dialog->seLowerBound->value(), 0);
    EXPECT_EQ(dialog->seUpperBound->value(), 5);
    EXPECT_EQ(dialog->windowTitle(), "Dimension Properties");
    dialog->seLowerBound->setValue(7);
    dialog->seUpperBound->setValue(3);
    ClickOk(dialog);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(prompts.Asked().size(), 1);
    EXPECT_EQ(prompts.Asked().first().Dialog.GetContent(),
              "Array lower bound must be less than its upper bound.");
    dialog->seUpperBound->setValue(7);  // equal bounds are fine
    ClickOk(dialog);
  });
  list->acNew->trigger();
  EXPECT_EQ(list->GetText(), "[1:10,0:5,7:7]");
  EXPECT_EQ(list->tlItems->currentItem(), list->tlItems->topLevelItem(2));

  // Edit changes the focused row; Cancel changes nothing.
  WhenShown<TfmIbFbArrayEditDimension>([](TfmIbFbArrayEditDimension* dialog) {
    EXPECT_EQ(dialog->seLowerBound->value(), 7);
    dialog->seLowerBound->setValue(-2);
    ClickOk(dialog);
  });
  list->acEdit->trigger();
  EXPECT_EQ(list->GetText(), "[1:10,0:5,-2:7]");
  WhenShown<TfmIbFbArrayEditDimension>([](TfmIbFbArrayEditDimension* dialog) {
    dialog->seLowerBound->setValue(1);
    dialog->GetButtonsFrame()->GetCancelButton()->click();
  });
  list->acEdit->trigger();
  EXPECT_EQ(list->GetText(), "[1:10,0:5,-2:7]");

  // Delete moves the focus to the row before; Delete All empties the list to the empty text.
  list->acDel->trigger();
  EXPECT_EQ(list->GetText(), "[1:10,0:5]");
  EXPECT_EQ(list->tlItems->currentItem(), list->tlItems->topLevelItem(1));
  list->acDelAll->trigger();
  EXPECT_EQ(list->GetText(), "");
  EXPECT_FALSE(list->acDelAll->isEnabled());
  EXPECT_FALSE(list->acEdit->isEnabled());
  EXPECT_EQ(prompts.Asked().size(), 1);
}

namespace {

class IbFbFieldEditorsTest : public TIbFbFixtureSuite<IbFbFieldEditorsTest> {
 public:
  static QStringList Fixture() {
    return {
        "CREATE GENERATOR GEN_FB8_EXISTING",
        "CREATE DOMAIN D_FB8_CODE AS VARCHAR(8) CHARACTER SET UTF8",
        "CREATE TABLE FB8_T (ID INTEGER NOT NULL, NAME VARCHAR(20) CHARACTER SET UTF8 COLLATE UNICODE, "
        "ARR INTEGER [1:3], B BLOB SUB_TYPE TEXT, C COMPUTED BY (ID * 2))",
        "CREATE PROCEDURE P_FB8 (A INTEGER, B TYPE OF D_FB8_CODE) RETURNS (R INTEGER) AS BEGIN R = A; "
        "SUSPEND; END",
    };
  }

 protected:
  void SetUp() override {
    TIbFbFixtureSuite<IbFbFieldEditorsTest>::SetUp();
    if (IsSkipped()) return;
    RegisterIbFbFrames();
    manager = std::make_unique<TDBAFormManager>(
        kind.Manager(), nullptr, [] { return std::make_unique<TIbFbObjectPropertiesFactory>(); });
  }

  TMetaObjectList* List(TVGObjectClass itemClass) {
    TMetaObjectList* list = database->GetDefaultNameSpace()->FindChildMetaList(itemClass);
    list->Refresh(rfList, TMetadataFilter());
    return list;
  }
  TIbFbTable* Table(const QString& name) {
    auto* table = dynamic_cast<TIbFbTable*>(List(TIbFbTable::ClassRef())->FindObject(name));
    if (table) table->RefreshFully();
    return table;
  }
  // A new table (not on the server) with one new column of the type.
  TIbFbField* NewColumn(const QString& type) {
    auto* table = static_cast<TIbFbTable*>(static_cast<TVGObject*>(List(TIbFbTable::ClassRef())->AddNew()));
    table->SetObjectName(QStringLiteral("FB8_NEW"));
    table->CreateChildLists();
    auto* field = static_cast<TIbFbField*>(static_cast<TVGObject*>(table->GetFields()->AddNew()));
    field->SetObjectName(QStringLiteral("COL"));
    field->SetDataTypeName(type);
    return field;
  }
  template <class T>
  std::unique_ptr<T> Dialog(TVGObject* object, bool editing = false) {
    auto dialog = std::make_unique<T>(nullptr, editing, object);
    dialog->SetDialogFormManager(manager.get());
    dialog->Construct();
    return dialog;
  }

  std::unique_ptr<TDBAFormManager> manager;
};

}  // namespace

// The type editor of a new domain: character set and collation only for character types, BLOB
// sub-type only for BLOBs, the array for a type that can be one; a changed character set keeps the
// collation it also has, else takes its default collation.
TEST_F(IbFbFieldEditorsTest, DataTypeEditorEnablesWhatTheTypeTakes) {
  auto* domain = static_cast<TIbFbDomain*>(static_cast<TVGObject*>(List(TIbFbDomain::ClassRef())->AddNew()));
  domain->SetObjectName(QStringLiteral("D_FB8_NEW"));
  auto* type = dynamic_cast<TIbFbDomainDataType*>(domain->GetDataType());
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(TIbFbObjectPropertiesFactory().GetDataTypeEditorClassName(type),
            "TfrmIbFbDataTypeEditorWithArray");
  type->SetObjectName(QStringLiteral("INTEGER"));
  TfrmIbFbDataTypeEditorWithArray* editor = CreateFrame<TfrmIbFbDataTypeEditorWithArray>(nullptr);
  std::unique_ptr<QWidget> owner(editor);
  editor->SetObject(type);
  EXPECT_FALSE(editor->cbCharset->isEnabled());
  EXPECT_FALSE(editor->laCollate->isEnabled());
  EXPECT_FALSE(editor->cbBlobSubType->isEnabled());
  EXPECT_TRUE(editor->beArray->isEnabled());
  EXPECT_TRUE(editor->cbCharset->findText(QStringLiteral("UTF8")) >= 0);
  EXPECT_TRUE(editor->cbBlobSubType->findText(QStringLiteral("TEXT")) >= 0);

  // The array through the dimension list dialog.
  WhenShown<TfmIbFbArrayEditorList>([](TfmIbFbArrayEditorList* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Array");
    EXPECT_EQ(dialog->frmDimensions->GetText(), "");
    dialog->SetText(QStringLiteral("[0:4]"));
    EXPECT_EQ(dialog->lbPreview->text(), "[0:4]");
    ClickOk(dialog);
  });
  editor->beArrayButtonClick();
  EXPECT_EQ(type->GetArrayBounds(), "[0:4]");
  EXPECT_EQ(editor->pnlPreview->text(), "INTEGER [0:4]");
  EXPECT_TRUE(editor->IsModified());

  type->SetObjectName(QStringLiteral("VARCHAR"));
  editor->Reload();
  EXPECT_TRUE(editor->cbCharset->isEnabled());
  EXPECT_TRUE(editor->cbCollate->isEnabled());
  editor->cbCharset->setCurrentText(QStringLiteral("UTF8"));
  EXPECT_EQ(type->GetCharacterSet(), "UTF8");
  editor->cbCollate->setCurrentText(QStringLiteral("UNICODE_CI"));
  EXPECT_EQ(type->GetCollation(), "UNICODE_CI");
  // WIN1252 has no UNICODE_CI: its default collation is taken.
  editor->cbCharset->setCurrentText(QStringLiteral("WIN1252"));
  EXPECT_EQ(editor->cbCollate->currentText(), "WIN1252");
  EXPECT_EQ(type->GetCollation(), "WIN1252");
  Snapshot(editor, QStringLiteral("fb8-datatype-editor"));

  // The kept collation when the new character set has it.
  QComboBox box;
  FillIbFbCollations(&box, database.get(), QStringLiteral("UTF8"), QStringLiteral("UNICODE"));
  EXPECT_EQ(box.currentText(), "UNICODE");
  FillIbFbCollations(&box, database.get(), QStringLiteral("UTF8"), QStringLiteral("EN_US"));
  EXPECT_EQ(box.currentText(), "UTF8");
  EXPECT_EQ(box.itemText(box.count() - 1), "");
}

// The column frame: rows editable by the type's rules; the auto-increment rows write the column's
// property suite; a generator typed in another letter case is no new generator.
TEST_F(IbFbFieldEditorsTest, FieldFrameRulesAndAutoIncrementSuite) {
  TIbFbTable* table = Table(QStringLiteral("FB8_T"));
  ASSERT_NE(table, nullptr);
  TfrmIbFbFieldProperties* frame = CreateFrame<TfrmIbFbFieldProperties>(nullptr);
  std::unique_ptr<QWidget> owner(frame);

  // An existing array column: the array cannot change any more.
  auto* arr = dynamic_cast<TIbFbField*>(table->GetFields()->FindObject(QStringLiteral("ARR")));
  ASSERT_NE(arr, nullptr);
  frame->SetMetaObject(arr);
  EXPECT_EQ(frame->GetRowText(frame->vrArray), "[1:3]");
  EXPECT_FALSE(frame->vrArray->GetEditing());
  auto* name = dynamic_cast<TIbFbField*>(table->GetFields()->FindObject(QStringLiteral("NAME")));
  frame->SetMetaObject(name);
  EXPECT_EQ(frame->GetRowText(frame->vrCharset), "UTF8");
  EXPECT_EQ(frame->GetRowText(frame->vrCollate), "UNICODE");
  EXPECT_FALSE(frame->vrBlobSubType->GetEditing());
  EXPECT_FALSE(frame->vrAutoincrement->GetEditing());
  auto* computed = dynamic_cast<TIbFbField*>(table->GetFields()->FindObject(QStringLiteral("C")));
  frame->SetMetaObject(computed);
  EXPECT_EQ(frame->GetRowText(frame->vrComputedBy), "ID * 2");

  // A new integer column of a new table.
  TIbFbField* field = NewColumn(QStringLiteral("INTEGER"));
  frame->SetMetaObject(field);
  EXPECT_TRUE(frame->vrArray->GetEditing());
  EXPECT_TRUE(frame->vrAutoincrement->GetEditing());
  EXPECT_FALSE(frame->GetRowBool(frame->vrAutoincrement));
  EXPECT_FALSE(frame->vrGeneratorName->GetEditing());
  EXPECT_EQ(frame->GetRowText(frame->vrGeneratorName), "GEN_FB8_NEW_ID");
  EXPECT_EQ(frame->GetRowText(frame->vrTriggerName), "FB8_NEW_BI");
  EXPECT_EQ(frame->GetRowText(frame->vrProcedureName), "SP_GEN_FB8_NEW_ID");
  EXPECT_TRUE(frame->vrGeneratorName->Properties()->Items.contains("GEN_FB8_EXISTING"));

  frame->Grid()->CommitValue(frame->vrAutoincrement, true);
  EXPECT_TRUE(field->IsAutoIncrement());
  EXPECT_TRUE(frame->vrGeneratorName->GetEditing());
  EXPECT_TRUE(frame->vrTriggerName->GetEditing());
  TPropertySuite* suite = field->GetPropertySuite();
  EXPECT_TRUE(suite->GetBool(kCreateAutoIncGenerator, false));
  EXPECT_EQ(suite->GetValue(kAutoIncGeneratorName), "GEN_FB8_NEW_ID");
  EXPECT_EQ(suite->GetValue(kAutoIncTriggerName), "FB8_NEW_BI");
  frame->Grid()->CommitValue(frame->vrGeneratorName, QStringLiteral("gen_fb8_existing"));
  EXPECT_FALSE(suite->GetBool(kCreateAutoIncGenerator, true));
  frame->Grid()->CommitValue(frame->vrCreateTrigger, false);
  EXPECT_FALSE(frame->vrTriggerName->GetEditing());
  EXPECT_EQ(suite->GetValue(kAutoIncTriggerName), "");
  frame->vrAutoincrement->setExpanded(true);
  frame->resize(380, 520);
  Snapshot(frame, QStringLiteral("fb8-field-frame"));

  // Off again: the flag and the three names go.
  frame->Grid()->CommitValue(frame->vrAutoincrement, false);
  EXPECT_FALSE(field->IsAutoIncrement());
  EXPECT_EQ(suite->GetValue(kAutoIncGeneratorName), "");

  // A column that cannot be auto-incremented has the rows off and the flag saved off.
  TIbFbField* text = NewColumn(QStringLiteral("VARCHAR"));
  frame->SetMetaObject(text);
  EXPECT_FALSE(frame->vrAutoincrement->GetEditing());
  EXPECT_TRUE(frame->vrCharset->GetEditing());
  frame->SaveProperties();
  EXPECT_FALSE(text->IsAutoIncrement());
}

// Done when: a column with array dimensions added through the add-field dialog produces the ALTER
// the module generates, which runs, and the column reads back with the same dimensions.
TEST_F(IbFbFieldEditorsTest, ArrayColumnAddedThroughTheDialogRunsAndReadsBackEqual) {
  TIbFbTable* table = Table(QStringLiteral("FB8_T"));
  ASSERT_NE(table, nullptr);
  auto* field = static_cast<TIbFbField*>(static_cast<TVGObject*>(table->GetFields()->AddNew()));
  auto dialog = Dialog<TfmIbFbAddField>(field);
  EXPECT_TRUE(dialog->ShouldApplyImmediately());
  dialog->edFieldName->setText(QStringLiteral("MATRIX"));
  dialog->peFieldDataType->SetText(QStringLiteral("INTEGER"));
  EXPECT_TRUE(dialog->frmAddField->pgArray->isEnabled());
  EXPECT_TRUE(dialog->frmAddField->pgAutoincrement->isEnabled());
  EXPECT_FALSE(dialog->cbCharset->isEnabled());
  EXPECT_TRUE(dialog->chIdentity->isEnabled());

  TfrmIbFbArrayDimensionsList* dimensions = dialog->frmAddField->frmDimensions;
  for (auto [lower, upper] : {std::pair{1, 3}, std::pair{0, 2}}) {
    WhenShown<TfmIbFbArrayEditDimension>([lower, upper](TfmIbFbArrayEditDimension* dimension) {
      dimension->seLowerBound->setValue(lower);
      dimension->seUpperBound->setValue(upper);
      ClickOk(dimension);
    });
    dimensions->acNew->trigger();
  }
  EXPECT_EQ(dialog->lbPreview->text(), "INTEGER [1:3,0:2]");
  dialog->frmAddField->SelectCategory(3);
  dialog->show();
  Snapshot(dialog.get(), QStringLiteral("fb8-add-field-array"));

  QString script;
  field->GetDefinition(script);
  EXPECT_EQ(script, "ALTER TABLE FB8_T\r\n  ADD MATRIX INTEGER [1:3,0:2];");
  ASSERT_TRUE(dialog->GetButtonsFrame()->GetOKButton()->isEnabled());
  ClickOk(dialog.get());
  EXPECT_EQ(dialog->result(), mrOk);

  table = Table(QStringLiteral("FB8_T"));
  auto* reloaded = dynamic_cast<TIbFbField*>(table->GetFields()->FindObject(QStringLiteral("MATRIX")));
  ASSERT_NE(reloaded, nullptr);
  auto* type = reloaded->GetFieldDataType();
  EXPECT_EQ(type->GetName(), "INTEGER");
  EXPECT_EQ(type->GetArrayBounds(), "[1:3,0:2]");
  QString text;
  type->GetSQLClause(text);
  EXPECT_EQ(text, "INTEGER [1:3,0:2]");
  database->ExecuteSQL(QStringLiteral("ALTER TABLE FB8_T DROP MATRIX"), true);
}

// The dialog's auto-increment page and flags: enabled by the type, the property suite written on
// OK, identity ticking NOT NULL and turning the generator off, and Cancel putting the column back.
TEST_F(IbFbFieldEditorsTest, AddFieldDialogAutoIncrementAndIdentity) {
  TIbFbField* field = NewColumn(QStringLiteral("VARCHAR"));
  auto dialog = Dialog<TfmIbFbAddField>(field);
  EXPECT_FALSE(dialog->ShouldApplyImmediately());
  TfrmIbFbAddField* frame = dialog->frmAddField;
  EXPECT_FALSE(frame->pgAutoincrement->isEnabled());
  EXPECT_FALSE(frame->chUseAutoinc->isEnabled());
  EXPECT_TRUE(dialog->cbCharset->isEnabled());
  EXPECT_FALSE(dialog->cbBlobSubType->isEnabled());
  EXPECT_FALSE(frame->IsCategoryEnabled(frame->FindCategoryNode(nullptr, 2)));
  EXPECT_FALSE(frame->FindCategoryNode(nullptr, 2)->flags().testFlag(Qt::ItemIsEnabled));
  dialog->cbCharset->setCurrentText(QStringLiteral("UTF8"));
  EXPECT_EQ(field->GetFieldDataType()->GetCharacterSet(), "UTF8");
  EXPECT_TRUE(dialog->cbCollate->findText(QStringLiteral("UNICODE_CI")) >= 0);
  dialog->show();
  Snapshot(dialog.get(), QStringLiteral("fb8-add-field-general"));

  dialog->peFieldDataType->SetText(QStringLiteral("BIGINT"));
  EXPECT_TRUE(frame->pgAutoincrement->isEnabled());
  EXPECT_FALSE(frame->rbCreateNewGenerator->isEnabled());
  frame->chUseAutoinc->click();
  EXPECT_TRUE(frame->rbCreateNewGenerator->isEnabled());
  EXPECT_TRUE(frame->edNewGenerator->isEnabled());
  EXPECT_FALSE(frame->cbExistingGenerator->isEnabled());
  EXPECT_EQ(frame->edNewGenerator->text(), "GEN_FB8_NEW_ID");
  frame->rbUseExistingGenerator->click();
  EXPECT_TRUE(frame->cbExistingGenerator->isEnabled());
  EXPECT_FALSE(frame->edNewGenerator->isEnabled());
  frame->cbExistingGenerator->setCurrentText(QStringLiteral("GEN_FB8_EXISTING"));
  frame->chCreateTrigger->click();
  EXPECT_FALSE(frame->edTriggerName->isEnabled());
  dialog->frmAddField->SelectCategory(2);
  dialog->show();
  Snapshot(dialog.get(), QStringLiteral("fb8-add-field-autoinc"));
  ClickOk(dialog.get());
  EXPECT_EQ(dialog->result(), mrOk);
  EXPECT_TRUE(field->IsAutoIncrement());
  TPropertySuite* suite = field->GetPropertySuite();
  EXPECT_FALSE(suite->GetBool(kCreateAutoIncGenerator, true));
  EXPECT_EQ(suite->GetValue(kAutoIncGeneratorName), "GEN_FB8_EXISTING");
  EXPECT_EQ(suite->GetValue(kAutoIncTriggerName), "");
  EXPECT_EQ(suite->GetValue(kAutoIncProcedureName), "SP_GEN_FB8_NEW_ID");

  // Editing the column again: identity ticks NOT NULL and takes the place of the generator;
  // cancelling leaves the column as it was.
  auto again = Dialog<TfmIbFbAddField>(field, true);
  EXPECT_TRUE(again->frmAddField->chUseAutoinc->isChecked());
  EXPECT_TRUE(again->frmAddField->rbUseExistingGenerator->isChecked());
  again->chIdentity->click();
  EXPECT_TRUE(field->IsIdentity());
  EXPECT_TRUE(again->chNotNull->isChecked());
  EXPECT_TRUE(field->IsNotNull());
  EXPECT_FALSE(again->frmAddField->chUseAutoinc->isEnabled());
  again->edFieldName->setText(QStringLiteral("OTHER"));
  again->peFieldDataType->SetText(QStringLiteral("VARCHAR"));
  again->GetButtonsFrame()->GetCancelButton()->click();
  EXPECT_EQ(field->GetName(), "COL");
  EXPECT_EQ(field->GetDataType()->GetName(), "BIGINT");
  EXPECT_FALSE(field->IsIdentity());
  EXPECT_TRUE(field->IsAutoIncrement());
}

// The parameter dialogs: size and precision by the type, the domain-check switch only for a
// parameter typed by a domain; an external function's return argument stays the return argument.
TEST_F(IbFbFieldEditorsTest, ParameterDialogsFollowTheirRules) {
  auto* procedure =
      dynamic_cast<TIbFbProcedure*>(List(TIbFbProcedure::ClassRef())->FindObject(QStringLiteral("P_FB8")));
  ASSERT_NE(procedure, nullptr);
  procedure->RefreshFully();
  auto* a = dynamic_cast<TIbFbProcParameter*>(procedure->GetParameters()->FindObject(QStringLiteral("A")));
  auto* b = dynamic_cast<TIbFbProcParameter*>(procedure->GetParameters()->FindObject(QStringLiteral("B")));
  ASSERT_TRUE(a && b);
  TIbFbObjectPropertiesFactory factory;
  EXPECT_EQ(factory.GetAddParameterDialogClassName(a->GetObjectClass()), "TfmIbFbAddParameter");
  EXPECT_EQ(factory.GetAddParameterDialogClassName(TIbFbUDFParameter::ClassRef()), "TfmIbFbAddUDFParameter");
  EXPECT_EQ(factory.GetAddFieldDialogClassName(nullptr), "TfmIbFbAddField");

  auto dialog = Dialog<TfmIbFbAddParameter>(a, true);
  EXPECT_FALSE(dialog->edSize->isEnabled());
  EXPECT_FALSE(dialog->chSuppressDomain->isEnabled());
  EXPECT_TRUE(dialog->cbDefault->isEnabled());
  dialog->peDataType->SetText(QStringLiteral("NUMERIC"));
  EXPECT_TRUE(dialog->edSize->isEnabled());
  EXPECT_TRUE(dialog->edPrecision->isEnabled());
  dialog->edSize->setValue(12);
  dialog->edPrecision->setValue(3);
  EXPECT_EQ(dialog->lbPreview->text(), "NUMERIC(12,3)");
  dialog->cbDefault->setEditText(QStringLiteral("7"));
  EXPECT_EQ(a->GetDefaultText(), "7");
  dialog->show();
  Snapshot(dialog.get(), QStringLiteral("fb8-add-parameter"));
  dialog->GetButtonsFrame()->GetCancelButton()->click();
  EXPECT_EQ(a->GetDataType()->GetName(), "INTEGER");

  auto typed = Dialog<TfmIbFbAddParameter>(b, true);
  EXPECT_TRUE(typed->chSuppressDomain->isEnabled());
  EXPECT_TRUE(typed->chSuppressDomain->isChecked());

  // External-function arguments.
  auto* udf = static_cast<TIbFbUDF*>(static_cast<TVGObject*>(List(TIbFbUDF::ClassRef())->AddNew()));
  udf->SetObjectName(QStringLiteral("F_FB8"));
  auto* result = static_cast<TIbFbUDFParameter*>(static_cast<TVGObject*>(udf->GetParameters()->AddNew()));
  result->GetDataType()->SetObjectName(QStringLiteral("INTEGER"));
  auto first = Dialog<TfmIbFbAddUDFParameter>(result);
  EXPECT_TRUE(first->chIsReturn->isChecked());
  EXPECT_TRUE(first->cbMechanism->isEnabled());
  EXPECT_FALSE(first->edParamName->isVisible());
  first->cbMechanism->setCurrentText(QStringLiteral("BY VALUE"));
  first->show();
  Snapshot(first.get(), QStringLiteral("fb8-add-udf-parameter"));
  ClickOk(first.get());
  EXPECT_TRUE(result->IsReturnValue());
  EXPECT_EQ(result->GetMechanism(), TIbFbUDFParameter::mByValue);

  auto edit = Dialog<TfmIbFbAddUDFParameter>(result, true);
  EXPECT_FALSE(edit->chIsReturn->isEnabled());
  auto* argument = static_cast<TIbFbUDFParameter*>(static_cast<TVGObject*>(udf->GetParameters()->AddNew()));
  argument->GetDataType()->SetObjectName(QStringLiteral("INTEGER"));
  auto second = Dialog<TfmIbFbAddUDFParameter>(argument);
  EXPECT_FALSE(second->chIsReturn->isChecked());
  EXPECT_TRUE(second->chIsReturn->isEnabled());
  EXPECT_FALSE(second->cbMechanism->isEnabled());
}
