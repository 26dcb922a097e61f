// The MySQL column and index editors against the loopback MariaDB server: a column and an index
// edited through them give the table's ALTER script, which runs and reloads equal; and, on metadata
// trees of other server versions, which inputs each editor offers. Pictures go to /tmp.

#include <gtest/gtest.h>

#include "DBACoreFormManager.h"
#include "MyFields.h"
#include "MyFrameTestSupport.h"
#include "MyIndexes.h"
#include "MyObjectPropertiesFactory.h"
#include "MyServerFixture.h"
#include "cxMetaObjectTreeList.h"
#include "fruMyFieldProperties.h"
#include "fruMyIndexProperties.h"
#include "frucxGrid.h"
#include "uException.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>

#include <memory>

namespace {

// Packs a version into one number that can be compared: 5.6.4 gives 5000000 + 60000 + 400 =
// 5060400, and 5.6.5 gives 5060500. The release must stay below 100, since 100 * 100 would already
// count as the next minor version.
constexpr int V(int major, int minor, int release) {
  return major * 1000000 + minor * 10000 + release * 100;
}

// Works on one table, which the tests load, edit through the frames and save with the table's own
// ALTER script. The result is then checked twice: straight from information_schema, and by loading
// the table again into new frames.
class MyEditorsOnServer : public TMyServerFixture {
 protected:
  // The columns differ in type because the field frame offers other inputs for each: a number, an
  // ENUM and a text with its own collation. The code column starts as latin1, so a change of its
  // character set can be seen, and my7_code is the index that gets edited.
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP TABLE IF EXISTS my7_items;"
        "CREATE TABLE my7_items (id INT NOT NULL AUTO_INCREMENT, code VARCHAR(20) CHARACTER SET latin1 "
        "COLLATE latin1_swedish_ci, qty INT, kind ENUM('a','b') DEFAULT 'a', note TEXT,"
        " PRIMARY KEY (id), KEY my7_code (code)) ENGINE=InnoDB;");
  }
  QString TearDownSQL() override { return QStringLiteral("DROP TABLE IF EXISTS my7_items;"); }
  // Reads the table list and then the whole table, so the result shows the server's state. It
  // returns null if the table is not there. After a save the tests call it again and look their
  // columns and indexes up anew.
  TMyTable* LoadTable() {
    TMetaObjectList* tables = static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace())->GetTables();
    tables->Refresh(rfRows, TMetadataFilter());
    auto* table = dynamic_cast<TMyTable*>(tables->FindObject(QStringLiteral("my7_items")));
    if (table) table->RefreshFully();
    return table;
  }
  // Asks the server directly, so a mistake shared by the program's own reading and writing cannot
  // hide. DATABASE() keeps a table of the same name in another schema out of the result.
  QString Column(const char* name, const char* what) {
    return Value(QStringLiteral("SELECT %1 FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"
                                " AND TABLE_NAME = 'my7_items' AND COLUMN_NAME = '%2'")
                     .arg(QLatin1String(what), QLatin1String(name)));
  }
};

// Gives null for an unknown column name or for a field of another class.
TMyField* FieldOf(TMyTable* table, const char* name) {
  return dynamic_cast<TMyField*>(table->GetFields()->FindObject(QLatin1String(name)));
}

}  // namespace

TEST_F(MyEditorsOnServer, ColumnsEditedInTheFieldFrameAreAlteredAndReloadEqual) {
  TMyTable* table = LoadTable();
  ASSERT_NE(table, nullptr);
  auto frame = std::unique_ptr<TfrmMyFieldProperties>(CreateFrame<TfrmMyFieldProperties>());

  // An integer column: UNSIGNED and ZEROFILL are offered, the member list and collation are not.
  TMyField* qty = FieldOf(table, "qty");
  ASSERT_NE(qty, nullptr);
  frame->SetMetaObject(qty);
  EXPECT_TRUE(frame->vrUnsigned->GetEditing());
  EXPECT_TRUE(frame->vrZerofill->GetEditing());
  EXPECT_FALSE(frame->vrValues->GetEditing());
  EXPECT_FALSE(frame->vrCollation->GetEditing());
  EXPECT_FALSE(frame->vrOnUpdateCurrentTimestamp->GetEditing());
  EXPECT_FALSE(frame->vrStored->GetEditing()) << "an existing column's storage is fixed";
  // Commit() on this frame changes the column itself, with no SaveProperties() in between. That is
  // why one frame can go on to the next column without losing the edit.
  Commit(frame.get(), frame->vrUnsigned, true);
  EXPECT_TRUE(qty->IsUnsigned()) << "written at once";

  // An ENUM column takes its new member list from the values editor.
  TMyField* kind = FieldOf(table, "kind");
  frame->SetMetaObject(kind);
  EXPECT_TRUE(frame->vrValues->GetEditing());
  EXPECT_EQ(frame->GetRowText(frame->vrValues), "'a','b'");
  QString offered;
  // Replaces the modal values editor: it notes the list it was offered and returns a longer one.
  // The doubled quote in 'it''s' is SQL's way to write one quote, and it must pass through the
  // script and back unchanged.
  frame->ValueListDialog = [&offered](const QString& current, QString& result) {
    offered = current;
    result = QStringLiteral("'a','b','it''s'");
    return true;
  };
  frame->vrValuesEditPropertiesButtonClick();
  EXPECT_EQ(offered, "'a','b'");
  EXPECT_EQ(kind->GetMyDataType()->GetValuesText(), "'a','b','it''s'");

  // A character column takes the collation picked in the tree, with its character set.
  TMyField* code = FieldOf(table, "code");
  frame->SetMetaObject(code);
  EXPECT_TRUE(frame->vrCollation->GetEditing());
  EXPECT_EQ(frame->GetRowText(frame->vrCollation), "latin1_swedish_ci");
  auto* sets = dynamic_cast<TMyCharacterSets*>(Server->GetCharacterSets());
  ASSERT_NE(sets, nullptr);
  // The collation is taken from the server's own character sets, because the tree is searched for
  // that very object.
  TMyCollation* bin = sets->FindCollation("utf8mb4", "utf8mb4_bin");
  ASSERT_NE(bin, nullptr);
  EXPECT_NE(frame->GetCollationTree()->FindObjectNode(bin), nullptr);
  // Picking a collation also moves the column to the character set it belongs to: code goes from
  // latin1 to utf8mb4, though just the collation was chosen.
  frame->CollationChosen(bin);
  EXPECT_EQ(frame->GetRowText(frame->vrCollation), "utf8mb4_bin");
  EXPECT_EQ(code->GetMyDataType()->GetCharacterSet(), "utf8mb4");
  SavePicture(frame.get(), "my7-field-properties");

  // The script is taken while the changes are still pending. GetApplyScript() builds the text, and
  // SaveChanges() below is what runs on the server.
  QString script;
  table->GetApplyScript(script);
  // One MODIFY per column, as the module writes them.
  EXPECT_TRUE(script.contains("MODIFY qty int UNSIGNED;")) << script.toStdString();
  EXPECT_TRUE(script.contains("MODIFY kind enum ('a','b','it''s') DEFAULT 'a';")) << script.toStdString();
  EXPECT_TRUE(script.contains("MODIFY code varchar(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;"))
      << script.toStdString();
  ASSERT_TRUE(table->SaveChanges(true)) << script.toStdString();

  // The server may report a display width, as in "int(10) unsigned", so just the end of the type
  // is compared.
  EXPECT_TRUE(Column("qty", "COLUMN_TYPE").endsWith(" unsigned"))
      << Column("qty", "COLUMN_TYPE").toStdString();
  EXPECT_EQ(Column("kind", "COLUMN_TYPE"), "enum('a','b','it''s')");
  EXPECT_EQ(Column("code", "COLLATION_NAME"), "utf8mb4_bin");
  // The reloaded columns show in a new frame what was edited.
  table = LoadTable();
  ASSERT_NE(table, nullptr);
  auto again = std::unique_ptr<TfrmMyFieldProperties>(CreateFrame<TfrmMyFieldProperties>());
  again->SetMetaObject(FieldOf(table, "qty"));
  EXPECT_TRUE(again->GetRowBool(again->vrUnsigned));
  again->SetMetaObject(FieldOf(table, "kind"));
  EXPECT_EQ(again->GetRowText(again->vrValues), "'a','b','it''s'");
  again->SetMetaObject(FieldOf(table, "code"));
  EXPECT_EQ(again->GetRowText(again->vrCollation), "utf8mb4_bin");
}

TEST_F(MyEditorsOnServer, AnIndexEditedInTheIndexFrameIsRecreatedAndReloadsEqual) {
  TMyTable* table = LoadTable();
  ASSERT_NE(table, nullptr);
  auto* index = dynamic_cast<TMyIndex*>(table->GetIndexes()->FindObject(QStringLiteral("my7_code")));
  ASSERT_NE(index, nullptr);
  auto frame = std::unique_ptr<TfrmMyIndexProperties>(CreateFrame<TfrmMy51IndexProperties>());
  frame->SetMetaObject(index);
  EXPECT_FALSE(frame->vrUniqueConstraint->IsVisible());
  EXPECT_FALSE(frame->GetRowBool(frame->vrUnique));
  // InnoDB on this server takes full-text indexes.
  EXPECT_TRUE(frame->vrFullText->GetEditing());

  // Full text and unique index exclude each other; the primary key clears both and locks them.
  Commit(frame.get(), frame->vrFullText, true);
  EXPECT_TRUE(frame->GetRowBool(frame->vrFullText));
  Commit(frame.get(), frame->vrUnique, true);
  EXPECT_FALSE(frame->GetRowBool(frame->vrFullText));
  Commit(frame.get(), frame->vrPrimary, true);
  EXPECT_FALSE(frame->GetRowBool(frame->vrUnique));
  EXPECT_FALSE(frame->vrFullText->GetEditing());
  EXPECT_FALSE(frame->vrSpatial->GetEditing());
  // Primary is switched off again and Unique on, so the frame is saved as a plain unique index.
  // The CREATE UNIQUE INDEX expected in the script rests on this end state.
  Commit(frame.get(), frame->vrPrimary, false);
  Commit(frame.get(), frame->vrUnique, true);

  SavePicture(frame.get(), "my7-index-properties");
  ASSERT_TRUE(frame->IsInputValid());
  // Unlike the field frame, this one is saved explicitly, and its input is checked before that.
  frame->SaveProperties();

  // The column keeps a prefix of 5 characters, as the factory's column list writes it.
  auto columns = std::unique_ptr<TfrmMyIndexColumns>(CreateFrame<TfrmMyIndexColumns>());
  // The list needs the table's fields to choose from and the index's columns as the current
  // choice; Fill() then loads both.
  columns->SetLists(table->GetFields(), index->GetColumns());
  columns->Fill();
  EXPECT_EQ(columns->GetCaptionsText(), "code");
  // The length applies to the current entry, so the first one is made current before the 5 is set.
  // The caption then changes from "code" to "code (5)".
  columns->GetItems()->First();
  columns->SetCurrentLength(5);
  EXPECT_EQ(columns->GetCaptionsText(), "code (5)");
  SavePicture(columns.get(), "my7-index-columns", 520, 300);
  ASSERT_TRUE(columns->IsChanged());
  columns->ApplyToObjects();
  columns.reset();
  // The prefix was written to the index's columns and not through the index frame, so the index is
  // marked as changed before the table builds its script.
  index->MarkModified(ckProperty);
  QString script;
  table->GetApplyScript(script);
  // An index is changed by dropping and creating it, so both statements must be in the script. The
  // new one carries both edits, UNIQUE and the prefix (5).
  EXPECT_TRUE(script.contains("DROP INDEX my7_code;")) << script.toStdString();
  EXPECT_TRUE(script.contains("CREATE UNIQUE INDEX my7_code\r\n  ON my7_items\r\n  (code(5));"))
      << script.toStdString();
  ASSERT_TRUE(table->SaveChanges(true)) << script.toStdString();
  // The two values are read as one text: NON_UNIQUE 0 means unique and SUB_PART 5 is the prefix
  // length, hence "0:5". Without a prefix SUB_PART is NULL, and CONCAT would give NULL as a whole.
  EXPECT_EQ(Value("SELECT CONCAT(NON_UNIQUE, ':', SUB_PART) FROM information_schema.STATISTICS WHERE "
                  "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'my7_items' AND INDEX_NAME = 'my7_code'"),
            "0:5");

  table = LoadTable();
  ASSERT_NE(table, nullptr);
  index = dynamic_cast<TMyIndex*>(table->GetIndexes()->FindObject(QStringLiteral("my7_code")));
  ASSERT_NE(index, nullptr);
  auto again = std::unique_ptr<TfrmMyIndexProperties>(CreateFrame<TfrmMy51IndexProperties>());
  again->SetMetaObject(index);
  EXPECT_TRUE(again->GetRowBool(again->vrUnique));
  columns.reset(CreateFrame<TfrmMyIndexColumns>());
  columns->SetLists(table->GetFields(), index->GetColumns());
  columns->Fill();
  EXPECT_EQ(columns->GetCaptionsText(), "code (5)");
  // A list filled from the stored index must match it at once. A difference here would mean that
  // the prefix was lost or altered on its way back.
  EXPECT_FALSE(columns->IsChanged());
}

TEST_F(MyEditorsOnServer, ANonPrimaryIndexNamedPrimaryIsRefusedAndLeftUntouched) {
  TMyTable* table = LoadTable();
  ASSERT_NE(table, nullptr);
  auto* index = dynamic_cast<TMyIndex*>(table->GetIndexes()->FindObject(QStringLiteral("my7_code")));
  ASSERT_NE(index, nullptr);
  auto frame = std::unique_ptr<TfrmMyIndexProperties>(CreateFrame<TfrmMyIndexProperties>());
  frame->SetMetaObject(index);
  // The name is given in lower case on purpose: the refusal has to ignore case, as PRIMARY is a
  // keyword.
  Commit(frame.get(), frame->vrName, QStringLiteral("primary"));
  try {
    frame->SaveProperties();
    FAIL() << "saved";
  } catch (const Exception& e) {
    EXPECT_EQ(
        e.Message(),
        "You cannot use the PRIMARY keyword as a name\r\nof non-primary index. Please choose another name.");
  }
  // The name is refused before anything is written, so the index keeps its old name and no change
  // mark. The focus on the name row takes the user to the input to correct.
  EXPECT_EQ(index->GetName(), "my7_code");
  EXPECT_FALSE(index->IsModified());
  EXPECT_EQ(frame->Grid()->GetFocusedRow(), frame->vrName);
}

TEST(MyFieldEditors, InputsFollowTheTypeAndTheServerVersion) {
  TMyKindScope kind;
  RegisterObjectPropertiesFrames();
  RegisterMyFrames();
  // The two datetime rows sit on both sides of 5.6.5, the first MySQL release that takes ON UPDATE
  // CURRENT_TIMESTAMP for DATETIME: 5060400 refuses it and 5060500 offers it. TIMESTAMP has it on
  // the old 5.0.96 already, and int does not have it even on 5.7.
  const struct {
    int version;
    const char* type;
    bool onUpdate;
  } cases[] = {
      {V(5, 6, 4), "datetime", false},
      {V(5, 6, 5), "datetime", true},
      {V(5, 0, 96), "timestamp", true},
      {V(5, 7, 0), "int", false},
  };
  for (const auto& c : cases) {
    TMyMetaTree tree(c.version);
    auto field = MakeNamed<TMyField>(tree.Table.get(), "c2");
    field->GetDataType()->SetObjectName(QLatin1String(c.type));
    auto frame = std::unique_ptr<TfrmMyFieldProperties>(CreateFrame<TfrmMyFieldProperties>());
    frame->SetMetaObject(field.get());
    EXPECT_EQ(frame->vrOnUpdateCurrentTimestamp->GetEditing(), c.onUpdate) << c.type << " " << c.version;
    // The frame goes first, while the field and the tree it displays still exist.
    frame.reset();
  }

  // A new column of a server with generated columns takes a formula and then its storage.
  TMyMetaTree tree(V(5, 7, 11));
  auto field = MakeNamed<TMyField>(tree.Table.get(), "total");
  // The storage of an existing column is fixed, so the Stored input can open just for a new one,
  // and then not before a formula is given.
  field->SetNew(true);
  field->GetDataType()->SetObjectName(QStringLiteral("int"));
  auto frame = std::unique_ptr<TfrmMyFieldProperties>(CreateFrame<TfrmMyFieldProperties>());
  frame->SetMetaObject(field.get());
  EXPECT_TRUE(frame->vrFormula->GetEditing());
  EXPECT_FALSE(frame->vrStored->GetEditing());
  Commit(frame.get(), frame->vrFormula, QStringLiteral("a + b"));
  EXPECT_EQ(field->GetGenerationExpression(), "a + b");
  EXPECT_TRUE(frame->vrStored->GetEditing());
  Commit(frame.get(), frame->vrStored, true);
  EXPECT_TRUE(field->IsStored());
  QString definition;
  field->GetColumnDefinition(definition);
  EXPECT_TRUE(definition.contains("AS (a + b) STORED", Qt::CaseInsensitive)) << definition.toStdString();
}

TEST(MyFieldEditors, TheAddFieldDialogWritesTheMySQLAttributesAtOnce) {
  TMyKindScope kind;
  TMyMetaTree tree(V(5, 7, 11));
  auto field = MakeNamed<TMyField>(tree.Table.get(), "amount");
  field->SetNew(true);
  field->GetDataType()->SetObjectName(QStringLiteral("int"));
  auto dialog = TfmAddObject::Make<TfmMyAddField>(nullptr, true, field.get());
  EXPECT_TRUE(dialog->chUnsigned->isEnabled());
  EXPECT_FALSE(dialog->edValues->isEnabled());
  EXPECT_FALSE(dialog->cbStored->isEnabled());
  EXPECT_TRUE(dialog->edComment->isEnabled());
  dialog->chUnsigned->click();
  EXPECT_TRUE(field->IsUnsigned());
  dialog->chZeroFill->click();
  EXPECT_TRUE(field->IsZerofill());
  // Setting the text is enough: the field has the formula at once, without an OK, and the storage
  // choice opens as a result.
  dialog->edFormula->setText(QStringLiteral("price * 2"));
  EXPECT_EQ(field->GetGenerationExpression(), "price * 2");
  EXPECT_TRUE(dialog->cbStored->isEnabled());
  dialog->show();
  SavePicture(dialog.get(), "my7-add-field", 440, 480);
  dialog->hide();

  // An ENUM takes its members from the values editor.
  field->GetDataType()->SetObjectName(QStringLiteral("enum"));
  dialog->ReloadControls();
  EXPECT_TRUE(dialog->edValues->isEnabled());
  // The offered list is ignored here, since the field has just become an ENUM; the test is about
  // the returned members reaching its data type.
  dialog->ValueListDialog = [](const QString&, QString& result) {
    result = QStringLiteral("'x','y'");
    return true;
  };
  dialog->edValuesPropertiesButtonClick();
  EXPECT_EQ(field->GetMyDataType()->GetValuesText(), "'x','y'");
}
