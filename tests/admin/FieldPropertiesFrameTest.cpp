// The field properties frame and the data-type editor offscreen, on a real SQLite file and on the
// loopback PostgreSQL test server: a column edited through the frame (type picked from the type
// tree, size, not null, default) changes the field at once, the module's change script runs and
// the table reloads with the same column; the editors offer the dialect's types and enable size and
// precision only where the chosen type has them.

#include "DBACoreFormManager.h"
#include "MetaDataType.h"
#include "AdminModuleTestSupport.h"
#include "PropertyFrameTestSupport.h"
#include "SQLiteTestSupport.h"
#include "cxTypeTreeList.h"
#include "fruDataTypeEditor.h"
#include "fruFieldProperties.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QSpinBox>

namespace {

// Picks the type in the frame's tree as a click on its node does.
void ChooseType(TcxTypeTreeList* tree, const QString& name) {
  // Locating the name only makes the node current, so the handler that a click would reach is
  // called by hand. A failed ASSERT leaves just this helper: the calling test runs on with the old
  // type and fails at its next checks.
  ASSERT_TRUE(tree->LocateTypeName(name)) << name.toStdString();
  ASSERT_TRUE(tree->OnTypeChosen);
  tree->OnTypeChosen(tree, tree->currentItem());
}

class SlFieldFrameTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    Open(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, price NUMERIC(10,2));\n"
                        "INSERT INTO t VALUES (1, 'a', 1.5);"));
    // The cast is not checked at run time, so the current class manager has to be a
    // TDBACoreClassManager at this point.
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    RegisterObjectPropertiesFrames();
  }
  // As a member of the derived fixture it is destroyed before the members of SlDatabaseFixture.
  std::unique_ptr<TDBAFormManager> Manager;
};

TEST_F(SlFieldFrameTest, AColumnEditedThroughTheFrameIsSavedAndReloadsEqual) {
  TSlTable* table = Table("t");
  ASSERT_NE(table, nullptr);
  // Loads the table's children, so that the fields can be found by name below.
  table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  auto* field = dynamic_cast<TSlField*>(table->GetFields()->FindObject("name"));
  ASSERT_NE(field, nullptr);
  // The manager picks the frame class from the object it is given. The qobject_cast yields null
  // for any other class, which stops the test; the widget stays owned by this pointer.
  std::unique_ptr<QWidget> made(Manager->CreatePropertiesFrame(field, nullptr, nullptr));
  auto* frame = qobject_cast<TfrmFieldProperties*>(made.get());
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->IsModified());
  EXPECT_EQ(frame->GetRowText(frame->vrType).toUpper(), "TEXT");
  ASSERT_NE(frame->GetTypeTreeList(), nullptr);
  EXPECT_TRUE(BaseTypeNames(frame->GetTypeTreeList()).contains("VARCHAR", Qt::CaseInsensitive));

  // The name is taken from the tree itself, so LocateTypeName gets it in the tree's own spelling.
  ChooseType(frame->GetTypeTreeList(), BaseTypeNames(frame->GetTypeTreeList()).filter("VARCHAR", Qt::CaseInsensitive).first());
  EXPECT_TRUE(frame->IsModified());
  EXPECT_EQ(field->GetDataTypeName().toUpper(), "VARCHAR");  // written at once
  // The size row opens for editing only with a type that has a size, so this must hold before 40
  // is committed.
  ASSERT_TRUE(frame->vrSize->GetEditing());
  Commit(frame, frame->vrSize, 40);
  Commit(frame, frame->vrNotNull, true);
  Commit(frame, frame->vrDefault, QStringLiteral("'x'"));
  // No save has happened yet: each commit goes straight to the field object.
  EXPECT_EQ(field->GetDataType()->GetSize(), 40);
  EXPECT_TRUE(field->IsNotNull());
  EXPECT_EQ(FieldDefaultText(field), "'x'");
  // Kept as text before saving, because the table and its fields are fetched anew afterwards and
  // the edited state is needed for the comparison.
  const std::string definition = ColumnDefinition(field);

  ASSERT_TRUE(table->SaveChanges(true));
  table = Table("t");
  table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  auto* reloaded = dynamic_cast<TSlField*>(table->GetFields()->FindObject("name"));
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(ColumnDefinition(reloaded), definition);
  // The row inserted in SetUp must survive the change of its column's type and the added NOT NULL.
  EXPECT_EQ(Value("SELECT name FROM t WHERE id = 1"), "a");
}

TEST_F(SlFieldFrameTest, PrimaryKeyLocksNotNullAndLoadingDoesNotTouchTheField) {
  TSlTable* table = Table("t");
  ASSERT_NE(table, nullptr);
  table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  auto* id = dynamic_cast<TSlField*>(table->GetFields()->FindObject("id"));
  ASSERT_NE(id, nullptr);
  auto frame = std::unique_ptr<TfrmFieldProperties>(CreateFrame<TfrmFieldProperties>());
  // Filling the rows from the field must not be taken for edits and written back, or the field
  // would count as modified right after loading.
  frame->SetMetaObject(id);
  EXPECT_FALSE(id->IsModified());
  EXPECT_TRUE(frame->GetRowBool(frame->vrPrimaryKey));
  // A primary key column cannot be made nullable here, so its not-null row is closed for editing.
  EXPECT_FALSE(frame->vrNotNull->GetEditing());
  EXPECT_TRUE(frame->vrBaseAutoincrement->GetEditing());  // an integer type

  frame->resize(420, 330);
  frame->show();
  EXPECT_TRUE(frame->grab().toImage().save(QStringLiteral("/tmp/a8a-field-properties.png")));
}

class PgFieldFrameTest : public PgPropertyFrameTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once and the test body is not run, so no schema is opened
    // without a server.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    OpenSchema("a8_field",
               "CREATE SCHEMA a8_field;\n"
               "CREATE TABLE a8_field.t (id integer PRIMARY KEY, code text, amount integer);\n"
               "INSERT INTO a8_field.t VALUES (1, 'abc', 7);");
  }
  TMetaTable* Table() { return LoadedTable("t"); }
  // The column's pending change script, run on the server; the changes are applied then.
  void Apply(TMetaField* field) {
    // The script is built from the field's pending changes, so they may be cleared only after it
    // has been generated and run. An empty script fails the helper, since it would mean that the
    // edits in the frame never reached the field.
    QString script;
    field->GetApplyScript(script);
    ASSERT_FALSE(script.isEmpty());
    Scripts << script;
    Exec(script);
    field->ClearChanges();
  }
  QStringList Scripts;
};

TEST_F(PgFieldFrameTest, TypeSizeAndDefaultEditedInTheFrameRunAndReloadEqual) {
  TMetaTable* table = Table();
  ASSERT_NE(table, nullptr);
  TMetaField* code = static_cast<TMetaField*>(table->GetFields()->FindObject("code"));
  ASSERT_NE(code, nullptr);
  auto frame = std::unique_ptr<TfrmFieldProperties>(CreateFrame<TfrmFieldProperties>());
  frame->SetMetaObject(code);
  EXPECT_FALSE(frame->vrSize->GetEditing());  // text has no length
  ChooseType(frame->GetTypeTreeList(), "varchar");
  // varchar has a length but no precision, so one row opens and the other stays closed.
  EXPECT_TRUE(frame->vrSize->GetEditing());
  EXPECT_FALSE(frame->vrPrecision->GetEditing());
  Commit(frame.get(), frame->vrSize, 12);
  Commit(frame.get(), frame->vrDefault, QStringLiteral("'none'"));
  Apply(code);

  TMetaField* amount = static_cast<TMetaField*>(table->GetFields()->FindObject("amount"));
  // The same frame is used for a second column, so the rows must follow the new object: precision,
  // closed for varchar, has to open once numeric is chosen.
  frame->SetMetaObject(amount);
  ChooseType(frame->GetTypeTreeList(), "numeric");
  EXPECT_TRUE(frame->vrSize->GetEditing());
  EXPECT_TRUE(frame->vrPrecision->GetEditing());
  Commit(frame.get(), frame->vrSize, 9);
  Commit(frame.get(), frame->vrPrecision, 3);
  Apply(amount);

  // Asks the server's catalog and not the frame. format_type spells out the SQL name with its
  // modifiers, so varchar with size 12 reads "character varying(12)".
  EXPECT_EQ(Value("SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = "
                  "'a8_field.t'::regclass AND attname = 'code'"),
            "character varying(12)");
  EXPECT_EQ(Value("SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = "
                  "'a8_field.t'::regclass AND attname = 'amount'"),
            "numeric(9,3)");
  // The existing 7 was converted to the new scale of 3, and the cast to text keeps the trailing
  // zeros visible.
  EXPECT_EQ(Value("SELECT amount::text FROM a8_field.t"), "7.000");
  // Reloaded from the catalog, the columns are what the frame made.
  table = Table();
  auto* reloaded = static_cast<TMetaField*>(table->GetFields()->FindObject("code"));
  frame->SetMetaObject(reloaded);
  // The frame shows the short name as the type tree offers it, not the long form that format_type
  // gives.
  EXPECT_EQ(frame->GetRowText(frame->vrType), "varchar");
  EXPECT_EQ(frame->GetRowValue(frame->vrSize).toInt(), 12);
  // PostgreSQL may return a default with a type cast added, such as 'none'::character varying. The
  // row is therefore compared with the field's own text, and the literal is only searched for
  // within it.
  EXPECT_EQ(frame->GetRowText(frame->vrDefault), FieldDefaultText(reloaded));
  EXPECT_TRUE(frame->GetRowText(frame->vrDefault).contains("'none'"));
}

TEST_F(PgFieldFrameTest, TheDataTypeEditorOffersTheDialectsTypesAndTheirBounds) {
  TMetaTable* table = Table();
  ASSERT_NE(table, nullptr);
  auto* amount = static_cast<TMetaField*>(table->GetFields()->FindObject("amount"));
  auto editor = std::unique_ptr<TfrmDataTypeEditor>(CreateFrame<TfrmDataTypeEditor>());
  // The editor works directly on the data type object and needs no field frame. The column is
  // still an integer here, which is why the size and precision controls start disabled.
  editor->SetObject(amount->GetDataType());
  const QStringList types = BaseTypeNames(editor->GetTypeTreeList());
  EXPECT_TRUE(types.contains("numeric"));
  EXPECT_TRUE(types.contains("varchar"));
  EXPECT_FALSE(types.contains("VARCHAR2"));  // another dialect's type
  EXPECT_FALSE(editor->edSize->isEnabled());
  EXPECT_FALSE(editor->laPrecision->isEnabled());

  ChooseType(editor->GetTypeTreeList(), "numeric");
  EXPECT_TRUE(editor->edSize->isEnabled());
  EXPECT_TRUE(editor->edPrecision->isEnabled());
  TMetaDataType* type = amount->GetDataType();
  // The limits of the spin box must be those of the newly chosen type. QSpinBox clamps values
  // outside its range, so stale limits could turn the 8 set below into another number.
  EXPECT_EQ(editor->edSize->minimum(), type->GetMinSize());
  EXPECT_EQ(editor->edSize->maximum(), type->GetMaxSize());
  editor->edSize->setValue(8);
  editor->edPrecision->setValue(2);
  // Both values are in the type object as soon as the spin boxes change, without a confirming
  // step.
  EXPECT_EQ(type->GetSize(), 8);
  EXPECT_EQ(type->GetPrecision(), 2);
  QString text;
  type->GetDisplayText(text);
  EXPECT_EQ(editor->pnlPreview->text(), text);
  EXPECT_TRUE(text.contains("8") && text.contains("2")) << text.toStdString();

  // Going from numeric to varchar must disable the precision again while the size stays enabled,
  // so no state of the previous type may linger.
  ChooseType(editor->GetTypeTreeList(), "varchar");
  EXPECT_TRUE(editor->edSize->isEnabled());
  EXPECT_FALSE(editor->edPrecision->isEnabled());
  editor->resize(360, 220);
  editor->show();
  EXPECT_TRUE(editor->grab().toImage().save(QStringLiteral("/tmp/a8a-data-type-editor.png")));
}

}  // namespace
