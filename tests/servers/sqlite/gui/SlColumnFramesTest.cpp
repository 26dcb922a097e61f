// The SQLite column, index and key-column frames, the add-column dialog, the list controllers,
// the profile page and the editor windows, on real SQLite files: collations offered from the file,
// AUTOINCREMENT only for an INTEGER primary key, constraint names shown for constraint indexes,
// what each writes back, and a column's collation changed through its frame applied to the file.

#include <gtest/gtest.h>

#include "SlGuiSupport.h"

#include "DBAConnectInfo.h"
#include "ShownList.h"
#include "SlFTSTable.h"
#include "SlListControllers.h"
#include "dmImages.h"
#include "fruSlColumnProperties.h"
#include "fruSlProfileProperties.h"
#include "fuNavChild.h"
#include "fuSlEditors.h"
#include "uColumnInfo.h"
#include "uCommonFormManager.h"
#include "ucxStyles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QToolButton>

namespace {

class SlColumnsTest : public SlGuiFixture {
 protected:
  void OpenSchema() {
    Open(
        "CREATE TABLE sc (id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT, n INTEGER,\n"
        "  CONSTRAINT sc_code_uq UNIQUE (code));\n"
        "CREATE INDEX sc_code ON sc (code COLLATE NOCASE DESC, n);\n"
        "CREATE TABLE sp (a INTEGER, b INTEGER, CONSTRAINT sp_pk PRIMARY KEY (a, b));\n"
        "INSERT INTO sc (code, n) VALUES ('A', 1), ('b', 2);");
    ASSERT_NE(Users(), nullptr);
    Sc = Table("sc");
    ASSERT_NE(Sc, nullptr);
    Sc->RefreshFully();
  }
  TSlField* Field(TSlTable* table, const QString& name) {
    return dynamic_cast<TSlField*>(table->GetFields()->FindObject(name));
  }
  // The index serving the named constraint.
  TSlIndex* ConstraintIndex(TSlTable* table, const QString& constraint) {
    for (int i = 0; i < table->GetIndexes()->GetCount(); ++i)
      if (auto* index = dynamic_cast<TSlIndex*>(table->GetIndexes()->GetItem(i));
          index && index->GetConstraintName() == constraint)
        return index;
    return nullptr;
  }
  TSlTable* Sc = nullptr;
};

// Profile items need a defaults class; these profiles have no defaults of their own.
struct TNoDefaults : TConnectInfoDefaultsMeta {
  TObject* Create() const override { return new TObject(); }
  bool GetRefreshOnDemand(int, int) const override { return false; }
};

// The index controller on a list a grid may edit (no metadata list lets its grid edit yet): what an
// edited row writes back.
class TEditableIndexesController : public TSQLiteIndexesController {
 protected:
  bool IsReadOnly() override { return false; }
};

bool Editable(TcxEditorRow* row) {
  return row->IsVisible() && IsEditorRowEditable(row);
}

}  // namespace

TEST_F(SlColumnsTest, FieldFrameOffersCollationsAndAutoIncrementOnlyForAnIntegerKey) {
  OpenSchema();
  auto frame = Frame<TfrmSQLiteFieldProperties>(Field(Sc, "id"));
  ASSERT_NE(frame, nullptr);
  const QStringList collations = frame->vrCollate->Properties()->Items;
  ASSERT_FALSE(collations.isEmpty());
  EXPECT_EQ(collations.first(), "");
  EXPECT_TRUE(collations.contains("NOCASE"));
  EXPECT_TRUE(frame->GetRowBool(frame->vrBaseAutoincrement));
  EXPECT_TRUE(Editable(frame->vrBaseAutoincrement));
  SavePicture(frame.get(), "field", QSize(440, 440));

  // A TEXT column cannot count up, even while it is the key.
  TSlField* code = Field(Sc, "code");
  frame = Frame<TfrmSQLiteFieldProperties>(code);
  EXPECT_FALSE(frame->GetRowBool(frame->vrBaseAutoincrement));
  EXPECT_FALSE(Editable(frame->vrBaseAutoincrement));
  // The collation goes into the column at once; applied, the file has it and reads back equal.
  Commit(frame.get(), frame->vrCollate, "NOCASE");
  EXPECT_EQ(code->GetCollation(), "NOCASE");
  ASSERT_TRUE(Sc->SaveChanges(true));
  EXPECT_TRUE(QString::fromStdString(Value("SELECT sql FROM sqlite_master WHERE name = 'sc'"))
                  .contains("COLLATE NOCASE", Qt::CaseInsensitive));
  EXPECT_EQ(Value("SELECT count(*) FROM sc WHERE code = 'a'"), "1");
  Sc = Table("sc");
  Sc->RefreshFully();
  EXPECT_EQ(Field(Sc, "code")->GetCollation().toUpper(), "NOCASE");
  frame = Frame<TfrmSQLiteFieldProperties>(Field(Sc, "code"));
  EXPECT_EQ(frame->GetRowText(frame->vrCollate), "NOCASE");

  // An INTEGER column turns auto-increment only while it is the key.
  TSlField* n = Field(Sc, "n");
  frame = Frame<TfrmSQLiteFieldProperties>(n);
  EXPECT_FALSE(Editable(frame->vrBaseAutoincrement));
  Commit(frame.get(), frame->vrPrimaryKey, true);
  ASSERT_TRUE(Editable(frame->vrBaseAutoincrement));
  Commit(frame.get(), frame->vrBaseAutoincrement, true);
  EXPECT_TRUE(n->IsAutoIncrement());
  EXPECT_TRUE(n->IsPrimaryKey());
}

TEST_F(SlColumnsTest, AddColumnDialogKeepsCollationAndAutoIncrementForIntegersOnly) {
  OpenSchema();
  auto* field = dynamic_cast<TSlField*>(Sc->GetFields()->AddNew());
  ASSERT_NE(field, nullptr);
  field->SetObjectName("extra");
  field->SetDataTypeName("TEXT");
  auto dialog = TfmAddObject::Make<TfmSQLiteAddField>(nullptr, false, field);
  ASSERT_NE(dialog->edCollate, nullptr);
  EXPECT_GE(dialog->edCollate->findText("NOCASE"), 1);
  EXPECT_EQ(dialog->edCollate->itemText(0), "");
  EXPECT_FALSE(dialog->chAutoinc->isEnabled());
  EXPECT_TRUE(dialog->chUnique->isHidden());
  dialog->edCollate->setCurrentText("NOCASE");
  EXPECT_EQ(field->GetCollation(), "NOCASE");
  dialog->show();
  SavePicture(dialog.get(), "add-column", dialog->size());
  dialog->hide();

  auto* counter = dynamic_cast<TSlField*>(Table("sp")->GetFields()->AddNew());
  ASSERT_NE(counter, nullptr);
  counter->SetObjectName("seq");
  counter->SetDataTypeName("INTEGER");
  auto second = TfmAddObject::Make<TfmSQLiteAddField>(nullptr, false, counter);
  ASSERT_TRUE(second->chAutoinc->isEnabled());
  second->chAutoinc->click();
  EXPECT_TRUE(counter->IsAutoIncrement());
  EXPECT_TRUE(counter->IsPrimaryKey());
}

TEST_F(SlColumnsTest, ConstraintIndexesAreNamedByTheirConstraint) {
  OpenSchema();
  TSlIndex* unique = ConstraintIndex(Sc, "sc_code_uq");
  ASSERT_NE(unique, nullptr);
  auto frame = Frame<TfrmSQLiteIndexProperties>(unique);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetRowText(frame->vrName), "sc_code_uq");

  auto* plain = dynamic_cast<TSlIndex*>(Sc->GetIndexes()->FindObject("sc_code"));
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(GetFormManager(), Manager.get());
  frame = Frame<TfrmSQLiteIndexProperties>(plain);
  EXPECT_EQ(frame->GetRowText(frame->vrName), "sc_code");
  // The key columns name their collations.
  auto* columns = qobject_cast<TfrmSQLiteIndexColumns*>(frame->GetKeyColumnsFrame());
  ASSERT_NE(columns, nullptr);
  EXPECT_TRUE(frame->GetRowText(frame->vrColumns).contains("code") &&
              frame->GetRowText(frame->vrColumns).contains("(NOCASE)"))
      << frame->GetRowText(frame->vrColumns).toStdString();
  EXPECT_FALSE(frame->GetRowText(frame->vrColumns).contains("n ("))
      << frame->GetRowText(frame->vrColumns).toStdString();
  SavePicture(frame.get(), "index", QSize(440, 380));
  // Saving a plain index gives it no constraint name (which would only recreate the table).
  frame->SaveProperties();
  EXPECT_TRUE(plain->GetConstraintName().isEmpty());

  // A collation chosen for a key column reaches its part.
  columns->GetItems()->SetRecNo(2);
  columns->SetCurrentCollation("BINARY");
  columns->ApplyToObjects();
  auto* part = dynamic_cast<TSlIndexPart*>(plain->GetColumns()->GetItem(1));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetCollation(), "BINARY");
  columns->show();
  SavePicture(columns, "index-columns", QSize(520, 300));
}

TEST_F(SlColumnsTest, IndexListShowsConstraintNamesAndWritesThemBack) {
  OpenSchema();
  TShownList shown(Manager.get(), Sc->GetIndexes());
  ASSERT_NE(dynamic_cast<TSQLiteIndexesController*>(shown.Controller.get()), nullptr);
  TColumnInfo* column = shown.Controller->FindColumn("ConstraintName");
  ASSERT_NE(column, nullptr);
  // Right after the name columns, before every column placed by count.
  EXPECT_EQ(column->Position, 1);
  for (int i = 0; i < shown.Controller->GetColumnCount(); ++i) {
    TColumnInfo* other = shown.Controller->GetColumn(i);
    if (other != column && !other->Hidden && other->FieldName != "Name") {
      EXPECT_GT(other->Position, column->Position) << other->FieldName.toStdString();
    }
  }

  TSlIndex* unique = ConstraintIndex(Sc, "sc_code_uq");
  ASSERT_NE(unique, nullptr);
  TShownList list(std::make_unique<TEditableIndexesController>(), Sc->GetIndexes());
  ASSERT_TRUE(list.Controller->LocateObject(unique));
  list.Controller->UpdateColumnEditing();
  EXPECT_TRUE(list.Editable("ConstraintName"));
  EXPECT_EQ(list.Text("ConstraintName"), "sc_code_uq");
  // Another letter case only is no change.
  list.Set("ConstraintName", "SC_CODE_UQ");
  EXPECT_EQ(unique->GetConstraintName(), "sc_code_uq");
  list.Set("ConstraintName", "sc_code_key");
  EXPECT_EQ(unique->GetConstraintName(), "sc_code_key");

  // A plain index shows none, even with a name stored.
  auto* plain = dynamic_cast<TSlIndex*>(Sc->GetIndexes()->FindObject("sc_code"));
  plain->SetConstraintName("stale");
  TShownList again(Manager.get(), Sc->GetIndexes());
  ASSERT_TRUE(again.Locate("sc_code"));
  EXPECT_EQ(again.Text("ConstraintName"), "");

  // Users show their administrator flag; full-text columns their unindexed flag.
  TMetaObjectList* userList = Users();
  ASSERT_NE(userList, nullptr);
  TShownList users(Manager.get(), userList);
  EXPECT_TRUE(users.Columns().contains("IsAdmin")) << users.Columns().join("|").toStdString();
  Connection()->ExecSQL("CREATE VIRTUAL TABLE sc_text USING fts4 (body, note, notindexed=note)");
  auto* schema = static_cast<TSlNameSpace*>(Database->GetCurrentNameSpace());
  schema->GetFTSTables()->Refresh(rfList, TMetadataFilter());
  auto* fts = dynamic_cast<TSlFTSTable*>(schema->GetFTSTables()->FindObject("sc_text"));
  ASSERT_NE(fts, nullptr);
  fts->GetFields()->Refresh(rfList, TMetadataFilter());
  TShownList columns(Manager.get(), fts->GetFields());
  ASSERT_TRUE(columns.Columns().contains("unindexed"));
  ASSERT_TRUE(columns.Locate("note"));
  EXPECT_TRUE(columns.Value("unindexed").toBool());
  ASSERT_TRUE(columns.Locate("body"));
  EXPECT_FALSE(columns.Value("unindexed").toBool());
}

TEST_F(SlColumnsTest, ProfilePageKeepsStorageFormatsAndForeignKeys) {
  Open(QString());
  static const TNoDefaults defaults;
  TSlConnectInfo info(&defaults);
  info.SetConnectionOptions(std::make_unique<TSlConnectionOptions>());
  auto* options = static_cast<TSlConnectionOptions*>(info.GetConnectionOptions());
  options->SetUseBinaryGUIDs(true);
  options->SetDateTimeStorageFormat(TSlConnectionOptions::dtsfJulian);
  auto* item = dynamic_cast<TSlConnectItem*>(info.AddItem());
  ASSERT_NE(item, nullptr);
  item->AllowForeignKeys = false;

  auto frame = std::make_unique<TfrmSlProfileProperties>();
  frame->AfterConstruction();
  EXPECT_FALSE(frame->vrLoginPrompt->IsVisible());
  EXPECT_FALSE(frame->vrKeepAlive->IsVisible());
  frame->LoadFromConnectItem(item);
  EXPECT_EQ(frame->GetRowText(frame->vrGUIDFormat), "Binary");
  EXPECT_EQ(frame->GetRowText(frame->vrDateTimeFormat), "Julian");
  EXPECT_EQ(frame->GetRowText(frame->vrDateFormat), "ANSI SQL");
  EXPECT_EQ(frame->GetRowText(frame->vrUnicodeFields), "Only nvarchar fields");
  EXPECT_FALSE(frame->GetRowBool(frame->vrAllowForeignKeys));
  SavePicture(frame.get(), "profile", QSize(440, 400));

  Commit(frame.get(), frame->vrUnicodeFields, "All string fields");
  Commit(frame.get(), frame->vrTimeFormat, "Number of microseconds");
  Commit(frame.get(), frame->vrAllowForeignKeys, true);
  frame->SaveToConnectItem(item);
  EXPECT_TRUE(options->GetAllFieldsUnicode());
  EXPECT_TRUE(options->GetUseBinaryGUIDs());
  EXPECT_EQ(options->GetTimeStorageFormat(), TSlConnectionOptions::tsfInMicroSeconds);
  EXPECT_TRUE(item->AllowForeignKeys);

  // From and to a database: its own options and its foreign-key support.
  frame->LoadFromDatabase(Database);
  EXPECT_TRUE(frame->GetRowBool(frame->vrAllowForeignKeys));
  Commit(frame.get(), frame->vrAllowForeignKeys, false);
  Commit(frame.get(), frame->vrDateFormat, "Unix time (seconds)");
  frame->SaveToDatabase(Database);
  EXPECT_FALSE(Database->ForeignKeysSupported);
  EXPECT_EQ(static_cast<TSlConnectionOptions*>(Database->GetConnectionOptions())->GetDateStorageFormat(),
            TSlConnectionOptions::dtsfUnixTime);
}

TEST_F(SlColumnsTest, DatabaseEditorChecksTheFilesIntegrity) {
  OpenSchema();
  EXPECT_EQ(Manager->GetEditorClass(Database), &TfmSQLiteDBEditor::staticMetaObject);
  Manager->EditObject(Database, false);
  auto* editor = qobject_cast<TfmSQLiteDBEditor*>(Manager->FindObjectEditor(Database));
  ASSERT_NE(editor, nullptr);
  TNavBarGroup* general = editor->GetGeneralGroup();
  ASSERT_NE(general, nullptr);
  QToolButton* check = general->FindItem(editor->aIntegrityCheck);
  ASSERT_NE(check, nullptr);
  // First in its group.
  editor->resize(760, 520);
  editor->show();
  QCoreApplication::processEvents();
  for (QToolButton* item : general->GetItems())
    if (item != check && item->isVisible()) { EXPECT_LT(check->y(), item->y()) << item->text().toStdString(); }
  QString shown;
  editor->ShowResult = [&shown](const QString& text) { shown = text; };
  editor->aIntegrityCheck->trigger();
  EXPECT_EQ(shown, "The SQLite engine returned the following result:\r\n\r\nok");
  SavePicture(editor, "database-editor", editor->size());
  delete editor;
}

namespace {

// The user editor's step after a successful save, reached as the compile step reaches it.
class TUserEditorProbe : public TfmSQLiteUserEditor {
 public:
  using TfmSQLiteUserEditor::AfterCompile;
  using TfmSQLiteUserEditor::TfmSQLiteUserEditor;
};

}  // namespace

TEST_F(SlColumnsTest, UserEditorConfirmsAnAppliedChange) {
  Open(QString());
  EXPECT_EQ(Factory.GetUserEditorClass(), &TfmSQLiteUserEditor::staticMetaObject);
  TUserEditorProbe editor(nullptr);
  QString shown;
  editor.ShowApplied = [&shown](const QString& text) { shown = text; };
  editor.AfterCompile();
  EXPECT_EQ(shown, "Your changes are applied successfully.");
}

// A generated column takes no default: its frame showed an empty, editable default, and a value
// typed there was dropped by the save, which recreated the table and reported success. The frame
// shows the column's expression there, read-only, and saving it changes nothing.
TEST_F(SlColumnsTest, FieldFrameShowsAGeneratedColumnsExpressionInsteadOfADefault) {
  Open(
      "CREATE TABLE g (id INTEGER PRIMARY KEY, n INT DEFAULT 4, d INT GENERATED ALWAYS AS (n * 2) STORED,\n"
      "  v TEXT AS (upper(n)));\n"
      "INSERT INTO g (id, n) VALUES (1, 3);");
  TSlTable* g = Table("g");
  ASSERT_NE(g, nullptr);
  const struct {
    const char* column;
    const char* shown;
    bool editable;
  } cases[] = {{"d", "GENERATED ALWAYS AS (n * 2) STORED", false},
               {"v", "GENERATED ALWAYS AS (upper(n)) VIRTUAL", false},
               {"n", "4", true}};
  for (const auto& c : cases) {
    auto frame = Frame<TfrmSQLiteFieldProperties>(g->FindSlField(c.column));
    ASSERT_NE(frame, nullptr) << c.column;
    EXPECT_EQ(frame->GetRowText(frame->vrDefault).toStdString(), c.shown) << c.column;
    EXPECT_EQ(Editable(frame->vrDefault), c.editable) << c.column;
    if (c.column[0] == 'd') SavePicture(frame.get(), "generated-field", QSize(440, 480));
    frame->SaveProperties();
  }
  EXPECT_FALSE(g->IsModified());
  EXPECT_FALSE(g->FindSlField("d")->IsModified());
  ASSERT_TRUE(g->SaveChanges(true));
  EXPECT_EQ(Value("SELECT n || d || v FROM g"), "363");
}
