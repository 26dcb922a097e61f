// The Firebird add-field dialog against the Firebird test server: a column filled in through the
// dialog's controls and applied with OK has, in RDB$RELATION_FIELDS and RDB$FIELDS, exactly what
// the same column written by hand has; names that need quoting arrive as typed; a statement the
// server refuses keeps the dialog open with the error and the user's input.

#include "DBACoreFormManager.h"
#include "IbFbObjectPropertiesFactory.h"
#include "IbFbScratchDatabase.h"
#include "IbFbTables.h"
#include "PromptService.h"
#include "StringProcs.h"
#include "VGLabel.h"
#include "VGTypeTreeListPopupEdit.h"
#include "fruIbFbDataTypeEditor.h"
#include "fruOkCancel.h"
#include "fruOptionsPage.h"
#include "fuIbFbAddField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <functional>

namespace {

class IbFbAddFieldDialogTest : public TIbFbFixtureSuite<IbFbAddFieldDialogTest> {
 public:
  static QStringList Fixture() {
    return {
        "CREATE DOMAIN D_ADD_CODE AS VARCHAR(8) CHARACTER SET ASCII DEFAULT 'X' NOT NULL",
        "CREATE DOMAIN D_ADD_TEXT AS VARCHAR(40) CHARACTER SET UTF8 COLLATE UNICODE",
        "CREATE TABLE ADD_T (ID INTEGER NOT NULL)",
        "CREATE TABLE ADD_REF (ID INTEGER NOT NULL)",
        "CREATE TABLE \"Add Mixed\" (ID INTEGER)",
        "CREATE TABLE ADD_ID (ID INTEGER)",
        "CREATE TABLE ADD_ROWS (ID INTEGER)",
        "INSERT INTO ADD_ROWS (ID) VALUES (NULL)",
        "CREATE GENERATOR GEN_ADD_TAKEN",
    };
  }

 protected:
  void SetUp() override {
    TIbFbFixtureSuite<IbFbAddFieldDialogTest>::SetUp();
    if (IsSkipped()) return;
    RegisterIbFbFrames();
    manager = std::make_unique<TDBAFormManager>(
        kind.Manager(), nullptr, [] { return std::make_unique<TIbFbObjectPropertiesFactory>(); });
  }

  TIbFbTable* Table(const QString& name, TIbFbDatabase* on = nullptr) {
    TMetaObjectList* list = (on ? on : database.get())->GetDefaultNameSpace()->FindChildMetaList(TIbFbTable::ClassRef());
    list->Refresh(rfList, TMetadataFilter());
    auto* table = dynamic_cast<TIbFbTable*>(list->FindObject(name));
    if (table) table->RefreshFully();
    return table;
  }

  // A dialog on a new column of the table on the server.
  std::unique_ptr<TfmIbFbAddField> NewColumnDialog(const QString& tableName, TIbFbDatabase* on = nullptr) {
    TIbFbTable* table = Table(tableName, on);
    EXPECT_NE(table, nullptr) << tableName.toStdString();
    if (!table) return nullptr;
    return Dialog(static_cast<TIbFbField*>(static_cast<TVGObject*>(table->GetFields()->AddNew())));
  }
  std::unique_ptr<TfmIbFbAddField> Dialog(TIbFbField* field, bool editing = false) {
    auto dialog = std::make_unique<TfmIbFbAddField>(nullptr, editing, field);
    dialog->SetDialogFormManager(manager.get());
    dialog->Construct();
    return dialog;
  }

  // What the server keeps of the column: its type (through RDB$FIELDS), nullability, default,
  // collation, description, identity, computed source and the domain it is of.
  std::string Describe(const QString& table, const QString& column, TMetaDatabase* on = nullptr) {
    const QStringList rows = FbRows(
        on ? on : database.get(),
        QStringLiteral(
            "SELECT F.RDB$FIELD_TYPE AS T, F.RDB$FIELD_SUB_TYPE AS ST, F.RDB$FIELD_LENGTH AS LEN, "
            "F.RDB$FIELD_PRECISION AS PREC, F.RDB$FIELD_SCALE AS SC, F.RDB$CHARACTER_LENGTH AS CLEN, "
            "CS.RDB$CHARACTER_SET_NAME AS CS, CO.RDB$COLLATION_NAME AS CO, F.RDB$SEGMENT_LENGTH AS SEG, "
            "F.RDB$COMPUTED_SOURCE AS COMP, F.RDB$DIMENSIONS AS DIM, RF.RDB$NULL_FLAG AS NN, "
            "COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) AS DEF, RF.RDB$DESCRIPTION AS DESCR, "
            "RF.RDB$IDENTITY_TYPE AS IDT, "
            "CASE WHEN RF.RDB$FIELD_SOURCE STARTING WITH 'RDB$' THEN '' ELSE RF.RDB$FIELD_SOURCE END AS DOM "
            "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
            "LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID AND "
            "CO.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID) "
            "WHERE RF.RDB$RELATION_NAME = '%1' AND RF.RDB$FIELD_NAME = '%2'")
            .arg(EscapeQuotes(table), EscapeQuotes(column)),
        {"T", "ST", "LEN", "PREC", "SC", "CLEN", "CS", "CO", "SEG", "COMP", "DIM", "NN", "DEF", "DESCR", "IDT",
         "DOM"});
    return rows.join(u'\n').toStdString();
  }

  // Pictures for a look by eye when DB2PCP_SCREENSHOT_DIR names a folder.
  static void Snapshot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("DB2PCP_SCREENSHOT_DIR");
    if (!dir.isEmpty()) widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
  }

  void Ok(TfmIbFbAddField* dialog) { dialog->GetButtonsFrame()->GetOKButton()->click(); }
  // OK, and the dialog closes accepted without a message.
  void Accept(TfmIbFbAddField* dialog) {
    QString script;
    dialog->GetField()->GetDefinition(script);
    SCOPED_TRACE(script.toStdString());
    Ok(dialog);
    for (const TAskedPrompt& asked : prompts.Asked()) ADD_FAILURE() << asked.Dialog.GetContent().toStdString();
    prompts.ClearAsked();
    EXPECT_EQ(dialog->result(), mrOk);
  }

  std::unique_ptr<TDBAFormManager> manager;
  TScriptedPromptService prompts;
  TPromptServiceScope scope{&prompts};
};

using TFill = std::function<void(TfmIbFbAddField*)>;

struct TColumnCase {
  const char* Name;
  // The column as written by hand, after its name.
  const char* Reference;
  TFill Fill;
};

TFill Type(const QString& name, int size = -1, int precision = -1) {
  return [=](TfmIbFbAddField* dialog) {
    dialog->peFieldDataType->SetText(name);
    if (size >= 0) dialog->edSize->setValue(size);
    if (precision >= 0) dialog->edPrecision->setValue(precision);
  };
}

TFill Then(TFill first, TFill second) {
  return [=](TfmIbFbAddField* dialog) {
    first(dialog);
    second(dialog);
  };
}

TFill Charset(const QString& charset, const QString& collation = QString()) {
  return [=](TfmIbFbAddField* dialog) {
    dialog->cbCharset->setCurrentText(charset);
    if (!collation.isEmpty()) dialog->cbCollate->setCurrentText(collation);
  };
}

TFill Default(const QString& value) {
  return [=](TfmIbFbAddField* dialog) { dialog->edDefaultString->setEditText(value); };
}

TFill NotNull() {
  return [](TfmIbFbAddField* dialog) { dialog->chNotNull->click(); };
}

}  // namespace

// Every kind of column the dialog offers, applied through OK, is the column written by hand.
TEST_F(IbFbAddFieldDialogTest, ColumnOnTheServerIsTheOneDescribed) {
  const QList<TColumnCase> cases = {
      {"C_SMALL", "SMALLINT", Type("SMALLINT")},
      {"C_INT", "INTEGER", Type("INTEGER")},
      {"C_BIG", "BIGINT", Type("BIGINT")},
      {"C_BOOL", "BOOLEAN", Type("BOOLEAN")},
      {"C_FLOAT", "FLOAT", Type("FLOAT")},
      {"C_DOUBLE", "DOUBLE PRECISION", Type("DOUBLE PRECISION")},
      {"C_DATE", "DATE", Type("DATE")},
      {"C_TIME", "TIME", Type("TIME")},
      {"C_TS", "TIMESTAMP", Type("TIMESTAMP")},
      {"C_NUM18", "NUMERIC(18,4)", Type("NUMERIC", 18, 4)},
      {"C_NUM4", "NUMERIC(4,2)", Type("NUMERIC", 4, 2)},
      {"C_DEC9", "DECIMAL(9,2)", Type("DECIMAL", 9, 2)},
      {"C_DEC18", "DECIMAL(18)", Type("DECIMAL", 18, 0)},
      {"C_CHAR", "CHAR(10) CHARACTER SET UTF8 COLLATE UNICODE_CI_AI",
       Then(Type("CHAR", 10), Charset("UTF8", "UNICODE_CI_AI"))},
      {"C_VC", "VARCHAR(100) CHARACTER SET UTF8 COLLATE UNICODE_CI",
       Then(Type("VARCHAR", 100), Charset("UTF8", "UNICODE_CI"))},
      {"C_VCDEF", "VARCHAR(5)", Type("VARCHAR", 5)},
      {"C_OCT", "VARCHAR(16) CHARACTER SET OCTETS", Then(Type("VARCHAR", 16), Charset("OCTETS"))},
      {"C_BTEXT", "BLOB SUB_TYPE TEXT SEGMENT SIZE 4096 CHARACTER SET ASCII",
       Then(Type("BLOB", 4096), Then([](TfmIbFbAddField* dialog) {
              dialog->cbBlobSubType->setCurrentText(QStringLiteral("TEXT"));
            }, Charset("ASCII")))},
      {"C_BBIN", "BLOB SUB_TYPE BINARY", Then(Type("BLOB"), [](TfmIbFbAddField* dialog) {
         dialog->cbBlobSubType->setCurrentText(QStringLiteral("BINARY"));
       })},
      {"C_DOM", "D_ADD_CODE", Type("D_ADD_CODE")},
      {"C_DOMCOL", "D_ADD_TEXT COLLATE UNICODE_CI",
       Then(Type("D_ADD_TEXT"), [](TfmIbFbAddField* dialog) {
         dialog->cbCollate->setCurrentText(QStringLiteral("UNICODE_CI"));
       })},
      {"C_NN", "INTEGER NOT NULL", Then(Type("INTEGER"), NotNull())},
      {"C_DEFQ", "VARCHAR(20) DEFAULT 'O''Brien'", Then(Type("VARCHAR", 20), Default("'O''Brien'"))},
      {"C_DEFNEG", "INTEGER DEFAULT -5 NOT NULL", Then(Type("INTEGER"), Then(Default("-5"), NotNull()))},
      {"C_DEFTS", "TIMESTAMP DEFAULT CURRENT_TIMESTAMP", Then(Type("TIMESTAMP"), Default("CURRENT_TIMESTAMP"))},
      {"C_DEFNULL", "INTEGER DEFAULT NULL", Then(Type("INTEGER"), Default("NULL"))},
      {"C_COMP", "COMPUTED BY (ID * 2)", [](TfmIbFbAddField* dialog) {
         dialog->edComputed->setText(QStringLiteral("ID * 2"));
       }},
      {"C_IDENT", "INTEGER GENERATED BY DEFAULT AS IDENTITY NOT NULL",
       Then(Type("INTEGER"), [](TfmIbFbAddField* dialog) { dialog->chIdentity->click(); })},
  };
  for (const TColumnCase& test : cases) {
    SCOPED_TRACE(test.Name);
    database->ExecuteSQL(QStringLiteral("ALTER TABLE ADD_REF ADD %1 %2").arg(test.Name, test.Reference), true);
    auto dialog = NewColumnDialog(QStringLiteral("ADD_T"));
    ASSERT_NE(dialog, nullptr);
    dialog->edFieldName->setText(QLatin1String(test.Name));
    test.Fill(dialog.get());
    Accept(dialog.get());
    EXPECT_EQ(Describe("ADD_T", test.Name), Describe("ADD_REF", test.Name));
  }
}

// Names that need quoting reach the server exactly as typed, with the description and the
// generator, trigger and procedure of an auto-increment column, which then numbers new rows.
TEST_F(IbFbAddFieldDialogTest, QuotedNamesDescriptionAndAutoIncrementArriveAsTyped) {
  const QString comment = QStringLiteral("It's the \"row\" number */ -- not SQL");
  {
    auto dialog = NewColumnDialog(QStringLiteral("Add Mixed"));
    ASSERT_NE(dialog, nullptr);
    dialog->edFieldName->setText(QStringLiteral("Row No"));
    dialog->peFieldDataType->SetText(QStringLiteral("BIGINT"));
    dialog->memComment->setPlainText(comment);
    TfrmIbFbAddField* frame = dialog->frmAddField;
    frame->chUseAutoinc->click();
    EXPECT_EQ(frame->edNewGenerator->text(), "GEN_Add Mixed_ID");
    Accept(dialog.get());
  }
  for (const auto& [column, type] : {std::pair{"ORDER", "INTEGER"}, std::pair{"Q\"T", "VARCHAR"}}) {
    auto dialog = NewColumnDialog(QStringLiteral("Add Mixed"));
    dialog->edFieldName->setText(QLatin1String(column));
    dialog->peFieldDataType->SetText(QLatin1String(type));
    Accept(dialog.get());
  }
  EXPECT_EQ(FbRows(database.get(),
                   "SELECT RDB$FIELD_NAME AS N, RDB$DESCRIPTION AS D FROM RDB$RELATION_FIELDS "
                   "WHERE RDB$RELATION_NAME = 'Add Mixed' ORDER BY RDB$FIELD_POSITION",
                   {"N", "D"}),
            (QStringList{"ID|", "Row No|" + comment, "ORDER|", "Q\"T|"}));
  EXPECT_EQ(FbRows(database.get(),
                   "SELECT RDB$GENERATOR_NAME AS N FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_Add Mixed_ID'",
                   {"N"}),
            QStringList{"GEN_Add Mixed_ID"});
  database->ExecuteSQL(QStringLiteral("INSERT INTO \"Add Mixed\" (ID) VALUES (1)"), true);
  EXPECT_EQ(FbRows(database.get(), "SELECT \"Row No\" AS N FROM \"Add Mixed\"", {"N"}), QStringList{"1"});
  EXPECT_EQ(FbRows(database.get(), "SELECT ID AS N FROM \"SP_GEN_Add Mixed_ID\"", {"N"}), QStringList{"2"});
}

// A statement the server refuses: its message is shown, the dialog stays open with what the user
// typed, nothing of the column is on the server; put right, the same dialog adds it.
TEST_F(IbFbAddFieldDialogTest, RefusedColumnKeepsTheDialogOpenAndLeavesNothingBehind) {
  auto dialog = NewColumnDialog(QStringLiteral("ADD_T"));
  ASSERT_NE(dialog, nullptr);
  dialog->edFieldName->setText(QStringLiteral("C_FAIL"));
  dialog->peFieldDataType->SetText(QStringLiteral("INTEGER"));
  dialog->memComment->setPlainText(QStringLiteral("kept"));
  TfrmIbFbAddField* frame = dialog->frmAddField;
  frame->chUseAutoinc->click();
  frame->edNewGenerator->setText(QStringLiteral("GEN_ADD_TAKEN"));
  Ok(dialog.get());
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_TRUE(prompts.Asked().first().Dialog.GetContent().contains("GEN_ADD_TAKEN"))
      << prompts.Asked().first().Dialog.GetContent().toStdString();
  EXPECT_NE(dialog->result(), mrOk);
  EXPECT_EQ(dialog->edFieldName->text(), "C_FAIL");
  EXPECT_EQ(dialog->memComment->toPlainText(), "kept");
  EXPECT_EQ(frame->edNewGenerator->text(), "GEN_ADD_TAKEN");
  EXPECT_EQ(Describe("ADD_T", "C_FAIL"), "");

  prompts.ClearAsked();
  frame->rbUseExistingGenerator->click();
  frame->cbExistingGenerator->setCurrentText(QStringLiteral("GEN_ADD_TAKEN"));
  frame->chCreateProcedure->click();
  Accept(dialog.get());
  EXPECT_EQ(Describe("ADD_T", "C_FAIL"), "8|0|4|0|0|||||||||kept||");
}

// Choices the column would silently lose are not offered: an identity column is neither computed
// nor numbered by a generator besides, a computed column is no identity column, and auto-increment
// without a generator, or with a trigger or procedure without a name, cannot be accepted. The box
// of a NOT NULL domain's column is ticked and fixed.
TEST_F(IbFbAddFieldDialogTest, ChoicesTheColumnWouldLoseAreNotOffered) {
  auto dialog = NewColumnDialog(QStringLiteral("ADD_ID"));
  ASSERT_NE(dialog, nullptr);
  dialog->edFieldName->setText(QStringLiteral("NO"));
  dialog->peFieldDataType->SetText(QStringLiteral("INTEGER"));
  TfrmIbFbAddField* frame = dialog->frmAddField;
  QPushButton* ok = dialog->GetButtonsFrame()->GetOKButton();
  frame->chUseAutoinc->click();
  EXPECT_TRUE(ok->isEnabled());
  frame->rbUseExistingGenerator->click();
  EXPECT_FALSE(ok->isEnabled());
  frame->cbExistingGenerator->setCurrentText(QStringLiteral("GEN_ADD_TAKEN"));
  EXPECT_TRUE(ok->isEnabled());
  frame->edProcedureName->clear();
  EXPECT_FALSE(ok->isEnabled());
  frame->chCreateProcedure->click();
  EXPECT_TRUE(ok->isEnabled());

  dialog->edComputed->setText(QStringLiteral("ID + 1"));
  EXPECT_FALSE(dialog->chIdentity->isEnabled());
  dialog->edComputed->clear();
  ASSERT_TRUE(dialog->chIdentity->isEnabled());
  dialog->chIdentity->click();
  EXPECT_FALSE(dialog->edComputed->isEnabled());
  EXPECT_FALSE(frame->chUseAutoinc->isEnabled());
  EXPECT_FALSE(frame->pgAutoincrement->isEnabled());
  dialog->show();
  Snapshot(dialog.get(), QStringLiteral("add-field-identity"));
  Accept(dialog.get());
  EXPECT_EQ(Describe("ADD_ID", "NO"), "8|0|4|0|0|||||||1|||1|");
  EXPECT_EQ(FbRows(database.get(),
                   "SELECT COUNT(*) AS N FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = 'ADD_ID'", {"N"}),
            QStringList{"0"});

  auto domain = NewColumnDialog(QStringLiteral("ADD_ID"));
  domain->peFieldDataType->SetText(QStringLiteral("D_ADD_CODE"));
  EXPECT_TRUE(domain->chNotNull->isChecked());
  EXPECT_FALSE(domain->chNotNull->isEnabled());
}

// The server refuses a NOT NULL column over rows holding NULL only when the work is committed:
// the refused script is rolled back, so that no later commit of the connection applies what was
// reported as failed, and the dialog, put right, applies the column. The same for an existing
// column edited in the dialog (renamed and made NOT NULL).
TEST_F(IbFbAddFieldDialogTest, ChangeRefusedAtCommitIsRolledBack) {
  auto dialog = NewColumnDialog(QStringLiteral("ADD_ROWS"));
  ASSERT_NE(dialog, nullptr);
  dialog->edFieldName->setText(QStringLiteral("C_NN"));
  dialog->peFieldDataType->SetText(QStringLiteral("INTEGER"));
  dialog->chNotNull->click();
  dialog->memComment->setPlainText(QStringLiteral("kept"));
  Ok(dialog.get());
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_TRUE(prompts.Asked().first().Dialog.GetContent().contains("C_NN"))
      << prompts.Asked().first().Dialog.GetContent().toStdString();
  EXPECT_NE(dialog->result(), mrOk);
  EXPECT_EQ(Describe("ADD_ROWS", "C_NN"), "");

  prompts.ClearAsked();
  dialog->edDefaultString->setEditText(QStringLiteral("0"));
  Accept(dialog.get());
  EXPECT_EQ(Describe("ADD_ROWS", "C_NN"), "8|0|4|0|0|||||||1|DEFAULT 0|kept||");

  auto* id = dynamic_cast<TIbFbField*>(Table(QStringLiteral("ADD_ROWS"))->GetFields()->FindObject(QStringLiteral("ID")));
  ASSERT_NE(id, nullptr);
  auto edit = Dialog(id, true);
  edit->edFieldName->setText(QStringLiteral("ID2"));
  edit->chNotNull->click();
  Ok(edit.get());
  EXPECT_EQ(prompts.Asked().size(), 1);
  prompts.ClearAsked();
  EXPECT_NE(edit->result(), mrOk);
  EXPECT_EQ(Describe("ADD_ROWS", "ID2"), "");
  EXPECT_NE(Describe("ADD_ROWS", "ID"), "");
  edit->chNotNull->click();
  Accept(edit.get());
  EXPECT_EQ(Describe("ADD_ROWS", "ID2"), "8|0|4|0|0|||||||||||");
}

// In a dialect-1 database names go unquoted (the server makes them upper case) and the types keep
// that dialect's meaning, as the same columns written by hand.
TEST_F(IbFbAddFieldDialogTest, Dialect1ColumnsAreTheOnesDescribed) {
  TIbFbScratchDatabase dialect1(1, {"CREATE TABLE D1_T (ID INTEGER)", "CREATE TABLE D1_REF (ID INTEGER)"});
  TOwned<TIbFbDatabase> d1 = dialect1.Open();
  const QList<TColumnCase> cases = {
      {"MixedCase", "INTEGER", Type("INTEGER")},
      {"C_NUM", "NUMERIC(15,2)", Type("NUMERIC", 15, 2)},
      {"C_DATE", "DATE DEFAULT 'NOW'", Then(Type("DATE"), Default("'NOW'"))},
      {"C_VC", "VARCHAR(10) CHARACTER SET ASCII", Then(Type("VARCHAR", 10), Charset("ASCII"))},
  };
  for (const TColumnCase& test : cases) {
    SCOPED_TRACE(test.Name);
    d1->ExecuteSQL(QStringLiteral("ALTER TABLE D1_REF ADD %1 %2").arg(test.Name, test.Reference), true);
    auto dialog = NewColumnDialog(QStringLiteral("D1_T"), d1.get());
    ASSERT_NE(dialog, nullptr);
    dialog->edFieldName->setText(QLatin1String(test.Name));
    test.Fill(dialog.get());
    Accept(dialog.get());
    const QString name = QString::fromLatin1(test.Name).toUpper();
    EXPECT_NE(Describe("D1_T", name, d1.get()), "");
    EXPECT_EQ(Describe("D1_T", name, d1.get()), Describe("D1_REF", name, d1.get()));
  }
}
