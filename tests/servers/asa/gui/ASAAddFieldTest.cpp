// The SQL Anywhere column dialog offscreen, on columns of the table items: the default kinds a
// type offers, the autoincrement switch (which makes the column the key), the computed-column
// formula against autoincrement and defaults, and the key and foreign-key columns that cannot
// become computed.

#include "ASAConstraints.h"
#include "ASAFrameTestObjects.h"
#include "MetaForeignKey.h"
#include "QStringPrinter.h"
#include "VGTypeTreeListPopupEdit.h"
#include "fuASAAddField.h"
#include "ucxGUIUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ASAAddFieldTest : public ASAFrameTestObjects {
 public:
  TASAField* NewField(const QString& name, const QString& type) {
    auto* field = dynamic_cast<TASAField*>(Items->GetFields()->AddNew());
    field->SetObjectName(name);
    field->GetDataType()->SetObjectName(type);
    return field;
  }
  TASAField* Column(const char* name) {
    return dynamic_cast<TASAField*>(Items->GetFields()->FindObject(QString::fromLatin1(name)));
  }
  static std::unique_ptr<TfmASAAddField> Dialog(TASAField* field, bool editing) {
    return TfmAddObject::Make<TfmASAAddField>(nullptr, editing, field);
  }
  static QStringList Kinds(const TfmASAAddField& dialog) {
    QStringList items;
    for (int i = 0; i < dialog.cbDefaultValueKind->count(); ++i)
      items << dialog.cbDefaultValueKind->itemText(i);
    return items;
  }
};

}  // namespace

// INTEGER offers None and Expression (User defined) only; AutoIncrement is the check box, which
// also makes the column the key, empties and locks the kinds; unchecked, the kind is None again.
TEST_F(ASAAddFieldTest, IntegerOffersNoneAndUserDefinedAndAutoincrementMakesTheKey) {
  TASAField* field = NewField("n", "INTEGER");
  auto dialog = Dialog(field, false);
  EXPECT_EQ(Kinds(*dialog), (QStringList{"None", "Expression (User defined)"}));
  EXPECT_EQ(dialog->cbDefaultValueKind->currentText(), "None");
  ASSERT_TRUE(dialog->cbAutoincrement->isEnabled());
  EXPECT_FALSE(dialog->cbAutoincrement->isChecked());

  dialog->cbAutoincrement->click();
  EXPECT_EQ(field->GetDefaultKind(), 2);
  EXPECT_TRUE(field->IsAutoIncrement());
  EXPECT_TRUE(field->IsPrimaryKey());
  EXPECT_TRUE(dialog->chPrimary->isChecked());
  EXPECT_EQ(Kinds(*dialog), QStringList());
  EXPECT_EQ(dialog->cbDefaultValueKind->currentText(), "AutoIncrement");
  EXPECT_FALSE(dialog->cbDefaultValueKind->isEnabled());
  QString definition;
  field->GetColumnDefinition(definition);
  EXPECT_TRUE(definition.contains("DEFAULT AUTOINCREMENT")) << definition.toStdString();

  dialog->cbAutoincrement->click();
  EXPECT_EQ(field->GetDefaultKind(), 0);
  EXPECT_FALSE(field->IsAutoIncrement());
  EXPECT_EQ(Kinds(*dialog), (QStringList{"None", "Expression (User defined)"}));
  EXPECT_TRUE(dialog->cbDefaultValueKind->isEnabled());
}

// The user-default text only while "Expression (User defined)" is chosen; the kinds of a string
// type (no autoincrement there).
TEST_F(ASAAddFieldTest, UserDefaultOnlyWithExpressionKind) {
  TASAField* field = NewField("note", "VARCHAR");
  auto dialog = Dialog(field, false);
  EXPECT_FALSE(dialog->cbAutoincrement->isEnabled());
  const QStringList kinds = Kinds(*dialog);
  EXPECT_TRUE(kinds.contains("Current timestamp")) << kinds.join(", ").toStdString();
  EXPECT_FALSE(kinds.contains("AutoIncrement"));
  EXPECT_FALSE(kinds.contains("Global autoincrement"));
  EXPECT_FALSE(dialog->edDefaultString->isEnabled());

  dialog->cbDefaultValueKind->setCurrentText("Expression (User defined)");
  EXPECT_EQ(field->GetDefaultKind(), 1);
  EXPECT_TRUE(dialog->edDefaultString->isEnabled());
  dialog->edDefaultString->setEditText("'n/a'");
  QString clause;
  field->GetDefaultClause(clause);
  EXPECT_EQ(clause, "DEFAULT 'n/a'");

  dialog->cbDefaultValueKind->setCurrentText("Current user");
  EXPECT_EQ(field->GetDefaultKind(), 14);
  EXPECT_FALSE(dialog->edDefaultString->isEnabled());
  field->GetDefaultClause(clause);
  EXPECT_EQ(clause, "DEFAULT CURRENT USER");
}

// A formula makes the column computed: no autoincrement, no default; cleared, the column is an
// ordinary one again.
TEST_F(ASAAddFieldTest, FormulaDisablesAutoincrementAndDefaults) {
  TASAField* field = NewField("total", "INTEGER");
  auto dialog = Dialog(field, false);
  dialog->cbDefaultValueKind->setCurrentText("Expression (User defined)");
  ASSERT_TRUE(dialog->edDefaultString->isEnabled());

  dialog->edFormula->Edit()->setText("qty * 2");
  EXPECT_TRUE(field->IsComputedColumn());
  EXPECT_EQ(field->GetComputeExpression(), "qty * 2");
  EXPECT_EQ(field->GetDefaultKind(), 0);
  EXPECT_FALSE(dialog->cbAutoincrement->isEnabled());
  EXPECT_FALSE(dialog->cbAutoincrement->isChecked());
  EXPECT_FALSE(dialog->cbDefaultValueKind->isEnabled());
  EXPECT_FALSE(dialog->edDefaultString->isEnabled());
  EXPECT_FALSE(dialog->chPrimary->isEnabled());
  QString definition;
  field->GetColumnDefinition(definition);
  EXPECT_TRUE(definition.endsWith("COMPUTE (qty * 2)")) << definition.toStdString();

  dialog->edFormula->Edit()->clear();
  EXPECT_FALSE(field->IsComputedColumn());
  EXPECT_TRUE(dialog->cbAutoincrement->isEnabled());
  EXPECT_TRUE(dialog->cbDefaultValueKind->isEnabled());
}

// A column of the primary key or of a foreign key cannot get a formula; another column can.
TEST_F(ASAAddFieldTest, KeyColumnsCannotBecomeComputed) {
  Column("id")->SetPrimaryKey(true);
  auto* key = dynamic_cast<TMetaForeignKey*>(Items->GetForeignKeys()->AddNew());
  ASSERT_NE(key, nullptr);
  key->SetObjectName("fk_code");
  key->AddPart("code", "code");
  struct Case {
    const char* column;
    bool formula;
  };
  for (const Case& c : {Case{"id", false}, Case{"code", false}, Case{"qty", true}}) {
    SCOPED_TRACE(c.column);
    TASAField* field = Column(c.column);
    auto dialog = Dialog(field, true);
    EXPECT_EQ(dialog->edFormula->isEnabled(), c.formula);
    EXPECT_EQ(dialog->laFormula->isEnabled(), c.formula);
    // Whatever reaches the edit, a key column stays an ordinary one.
    dialog->edFormula->Edit()->setText("1 + 1");
    EXPECT_EQ(field->IsComputedColumn(), c.formula);
  }
}

// An existing autoincrement column opens checked with the kinds locked, and unchanged; a comment
// goes straight into the column.
TEST_F(ASAAddFieldTest, ExistingAutoincrementColumnAndComment) {
  TASAField* field = Column("id");
  field->GetDataType()->SetObjectName("INTEGER");
  field->MakeAutoIncrementKey();
  field->ClearChanges();
  auto dialog = Dialog(field, true);
  EXPECT_FALSE(field->IsModified()) << "opening the dialog changes nothing";
  EXPECT_TRUE(dialog->cbAutoincrement->isChecked());
  EXPECT_FALSE(dialog->cbDefaultValueKind->isEnabled());
  EXPECT_EQ(dialog->cbDefaultValueKind->currentText(), "AutoIncrement");
  EXPECT_FALSE(dialog->edFormula->isEnabled()) << "a key column";
  dialog->meComment->setPlainText("the item's number");
  EXPECT_EQ(field->GetComment(), "the item's number");
}

// Another type picked for an autoincrement column: a string type has no autoincrement, so the
// column loses its AUTOINCREMENT default with the check; an existing column keeps what it has
// until the user changes it.
TEST_F(ASAAddFieldTest, ATypeWithoutAutoincrementEndsIt) {
  TASAField* field = NewField("n", "INTEGER");
  auto dialog = Dialog(field, false);
  dialog->cbAutoincrement->click();
  ASSERT_EQ(field->GetDefaultKind(), 2);
  dialog->peFieldDataType->Edit()->setText("VARCHAR");
  EXPECT_EQ(field->GetDataType()->GetTypeName(), "VARCHAR");
  EXPECT_EQ(field->GetDefaultKind(), 0);
  EXPECT_FALSE(field->IsAutoIncrement());
  EXPECT_FALSE(dialog->cbAutoincrement->isEnabled());
  EXPECT_FALSE(dialog->cbAutoincrement->isChecked());
  EXPECT_EQ(dialog->cbDefaultValueKind->currentText(), "None");
  QString definition;
  field->GetColumnDefinition(definition);
  EXPECT_FALSE(definition.contains("AUTOINCREMENT")) << definition.toStdString();
}
