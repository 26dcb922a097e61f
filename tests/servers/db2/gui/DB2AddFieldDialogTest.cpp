// The DB2 column and parameter dialogs offscreen: what a user sets in the column dialog becomes the
// ALTER TABLE ... ADD that the DB2 module writes for each family of types (run on the DB2 stand-in
// where PostgreSQL understands the statement), the controls follow the type, the column's novelty
// and the server version, the options link edits the identity options in their own dialog, and
// the parameter dialog writes its type's size, unit and bit data.

#include "DB2ManagerFixture.h"

#include "DB2DataTypes.h"
#include "DB2Fields.h"
#include "DB2ObjectPropertiesFactory.h"
#include "DB2Routines.h"
#include "DB2Tables.h"
#include "VGLabel.h"
#include "VGTypeTreeListPopupEdit.h"
#include "fruDB2TypeProperties.h"
#include "fruObjectProperties.h"
#include "fruOkCancel.h"
#include "fuDB2AddField.h"
#include "fuObjectProperties.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

// Drives the column and parameter dialogs by setting their widgets from code, then checks what
// reaches the metadata object behind them. SetUp builds a schema and a table in memory; a column
// test takes a column from NewField, opens a dialog on it and compares the preview label, the
// field's state or the ALTER TABLE text from Definition. Column edits reach the field as they are
// made, while the parameter dialog writes on SaveToObject. Db comes from the base fixture, and
// only the first test sends statements to a server.
class DB2AddFieldDialogTest : public DB2ManagerFixture {
 protected:
  void SetUp() override {
    DB2ManagerFixture::SetUp();
    MakeDatabase();
    // Above the 9010000 at which an existing column is offered identity; the version test
    // overrides it before opening its dialogs.
    Db->GetHost()->SetServerVersion(9070000);
    TMetaObjectList* schemas = Db->GetNameSpaces();
    Schema = static_cast<TMetaObject*>(static_cast<TVGObject*>(schemas->AddNew()));
    Schema->SetObjectName(QStringLiteral("HR"));
    // Must come before AddTable, which looks up the table list among the schema's child lists.
    Schema->CreateChildLists();
    Schema->SetNew(false);
    Table = AddTable(QStringLiteral("DGADD_%1").arg(QCoreApplication::applicationPid()));
  }

  // Adds a table to the schema's own list and marks it as not new, so that it counts as existing
  // when a column is added. The casts are unchecked: the list found for TDB2Table must produce
  // that class.
  TDB2Table* AddTable(const QString& name) {
    TMetaObjectList* tables = Schema->FindChildMetaList(TDB2Table::ClassRef());
    auto* table = static_cast<TDB2Table*>(static_cast<TVGObject*>(tables->AddNew()));
    table->SetObjectName(name);
    table->CreateChildLists();
    table->SetNew(false);
    return table;
  }

  // A column the user adds to the existing table, of the type.
  TDB2Field* NewField(const char* type) {
    // The field stays new; tests of an existing column call SetNew(false) themselves. It is named
    // C each time, so a test that needs several columns removes the previous one first.
    auto* field = static_cast<TDB2Field*>(static_cast<TVGObject*>(Table->GetFields()->AddNew()));
    field->SetObjectName(QStringLiteral("C"));
    field->SetDataTypeName(QString::fromLatin1(type));
    // Follows the type name because the defaults depend on the type.
    field->GetDataType()->ApplyTypeDefaults();
    return field;
  }

  static std::string Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text.toStdString();
  }

  TMetaObject* Schema = nullptr;
  TDB2Table* Table = nullptr;
};

// One row of the first test: Type goes to NewField, Edit plays the user, and Expected is the
// clause after the column name, used both for the preview and as the tail of the full statement.
// Name labels failures and also picks the case whose picture is saved.
struct TColumnCase {
  const char* Name;
  const char* Type;
  std::function<void(TfmDB2AddField*)> Edit;
  const char* Expected;
  // PostgreSQL runs the statement as DB2 would.
  bool RunsOnStandIn;
};

}  // namespace

TEST_F(DB2AddFieldDialogTest, EachTypeFamilyGivesTheColumnDefinitionTheModuleWrites) {
  const TColumnCase cases[] = {
      {"character", "VARCHAR",
       [](TfmDB2AddField* d) {
         d->edSize->setValue(30);
         d->chNotNull->click();
         // The default is typed as SQL text, quotes included, and is written into the clause
         // unchanged.
         d->edDefaultString->setEditText(QStringLiteral("'n/a'"));
       },
       "VARCHAR(30) NOT NULL DEFAULT 'n/a'", true},
      {"binary character", "CHARACTER",
       [](TfmDB2AddField* d) {
         d->edSize->setValue(16);
         d->chForBitData->click();
       },
       "CHARACTER(16) FOR BIT DATA", false},
      {"decimal", "DECIMAL",
       [](TfmDB2AddField* d) {
         d->edSize->setValue(31);
         // Holds the second number of the clause: size 31 with 2 here gives DECIMAL(31,2).
         d->edPrecision->setValue(2);
         d->edDefaultString->setEditText(QStringLiteral("0"));
       },
       "DECIMAL(31,2) DEFAULT 0", true},
      {"identity", "BIGINT", [](TfmDB2AddField* d) { d->chIdentity->click(); },
       "BIGINT GENERATED ALWAYS AS IDENTITY", true},
      {"expression", "INTEGER", [](TfmDB2AddField* d) { d->edFormula->setText(QStringLiteral("ID * 2")); },
       "INTEGER GENERATED ALWAYS AS (ID * 2)", false},
      {"large object", "BLOB",
       [](TfmDB2AddField* d) {
         d->edSize->setValue(2);
         // Index 2 is the M unit, so size 2 becomes BLOB(2M); the parameter test uses index 1 for
         // K.
         d->cbLobUnit->setCurrentIndex(2);
         // A new large object column starts out logged, so this click switches logging off and
         // yields NOT LOGGED.
         d->chLogged->click();
         d->chCompact->click();
       },
       "BLOB(2M) NOT LOGGED COMPACT", false},
      {"date", "DATE",
       [](TfmDB2AddField* d) { d->edDefaultString->setEditText(QStringLiteral("CURRENT DATE")); },
       "DATE DEFAULT CURRENT DATE", false},
      {"compressed", "SMALLINT", [](TfmDB2AddField* d) { d->chCompressSystemDefault->click(); },
       "SMALLINT COMPRESS SYSTEM DEFAULT", false},
      {"graphic", "VARGRAPHIC", [](TfmDB2AddField* d) { d->edSize->setValue(40); }, "VARGRAPHIC(40)", false},
      {"xml", "XML", [](TfmDB2AddField*) {}, "XML", false},
  };
  TOwned<TDB2Connection> standIn = HasDB2StandIn() ? ConnectDB2StandIn() : TOwned<TDB2Connection>();
  // PostgreSQL folds unquoted names to lower case, so HR.DGADD_4711 in the generated statement
  // finds hr.dgadd_4711.
  const QString tableName = Table->GetName().toLower();
  if (standIn) {
    // Clears a table left by an interrupted run that had the same process id.
    standIn->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS hr.%1").arg(tableName));
    standIn->ExecSQL(QStringLiteral("CREATE TABLE hr.%1 (id integer)").arg(tableName));
  }
  for (const TColumnCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDB2Field* field = NewField(c.Type);
    // The second argument is false for a new column; the tests on existing columns pass true.
    auto dialog = TfmAddObject::Make<TfmDB2AddField>(nullptr, false, field);
    c.Edit(dialog.get());
    const std::string expected =
        "ALTER TABLE HR." + Table->GetName().toStdString() + "\r\n  ADD C " + c.Expected + "@";
    // The preview shows the type clause alone, without the column name or the statement around it.
    EXPECT_EQ(dialog->lbPreview->text().toStdString(), c.Expected);
    // Nothing is saved explicitly before this: the script already reflects the edits because the
    // dialog has written them to the field.
    EXPECT_EQ(Definition(field), expected);
    if (standIn && c.RunsOnStandIn) {
      QString sql = QString::fromStdString(expected);
      // Removes the closing @, the script's statement terminator, which PostgreSQL would reject as
      // syntax.
      sql.chop(1);
      EXPECT_NO_THROW(standIn->ExecSQL(sql)) << sql.toStdString();
      // The next case that runs adds a column of the same name, which would fail if this one
      // stayed.
      standIn->ExecSQL(QStringLiteral("ALTER TABLE hr.%1 DROP COLUMN c").arg(tableName));
    }
    if (QString::fromLatin1(c.Name) == u"large object") {
      dialog->resize(480, 600);
      dialog->show();
      // Lets the pending layout and paint events run before the window is grabbed.
      QCoreApplication::processEvents();
      EXPECT_TRUE(dialog->grab().toImage().save(QStringLiteral("/tmp/dg-db2b-add-field-lob.png")));
    }
    // Leaves the list without a C before the next case adds its own.
    Table->GetFields()->Remove(field);
  }
  if (standIn)
    standIn->ExecSQL(QStringLiteral("DROP TABLE hr.%1").arg(tableName));
  else if (qEnvironmentVariable("CI") == u"true")
    FAIL() << "no DB2 stand-in server";
}

// Keeps one dialog open while the column goes through its states. Default, expression and identity
// exclude each other: choosing one sets the field's generation method and disables the rival
// inputs, and clearing it must return the method to gmNone.
TEST_F(DB2AddFieldDialogTest, ControlsFollowTheTypeTheColumnAndTheServer) {
  TDB2Field* field = NewField("VARCHAR");
  auto dialog = TfmAddObject::Make<TfmDB2AddField>(nullptr, false, field);
  // A character column: bit data, an expression and a default; no LOB options, no identity.
  EXPECT_TRUE(dialog->chForBitData->isEnabled());
  EXPECT_FALSE(dialog->cbLobUnit->isEnabled());
  EXPECT_FALSE(dialog->lbLobUnit->isEnabled());
  EXPECT_FALSE(dialog->chCompact->isEnabled());
  EXPECT_FALSE(dialog->chIdentity->isEnabled());
  EXPECT_FALSE(dialog->laIdentityOptions->isEnabled());
  EXPECT_TRUE(dialog->edFormula->isEnabled());
  EXPECT_FALSE(dialog->chReferenced->isEnabled());
  EXPECT_FALSE(dialog->edReferenced->isEnabled());

  // A default leaves no room for an expression; emptied, both are open again.
  dialog->edDefaultString->setEditText(QStringLiteral("'x'"));
  // setEditText emits the combo box's change signal just as typing does, so the field is already
  // updated here.
  EXPECT_EQ(field->GetGenerationMethod(), gmDefault);
  EXPECT_FALSE(dialog->edFormula->isEnabled());
  dialog->edDefaultString->setEditText(QString());
  EXPECT_EQ(field->GetGenerationMethod(), gmNone);
  EXPECT_TRUE(dialog->edFormula->isEnabled());

  // A formula cleared again gives no generation at all.
  dialog->edFormula->setText(QStringLiteral("LENGTH(ID)"));
  EXPECT_EQ(field->GetGenerationMethod(), gmFormula);
  EXPECT_FALSE(dialog->edDefaultString->isEnabled());
  EXPECT_FALSE(dialog->lbDefault->isEnabled());
  dialog->edFormula->setText(QString());
  EXPECT_EQ(field->GetGenerationMethod(), gmNone);

  // An integer column: identity, whose options link follows its check box; unchecked, a default
  // can be typed again.
  field->SetDataTypeName(QStringLiteral("INTEGER"));
  // The type was changed on the field, not through the dialog, so the controls have to be told to
  // read it again.
  dialog->ReloadControls();
  EXPECT_TRUE(dialog->chIdentity->isEnabled());
  EXPECT_FALSE(dialog->chForBitData->isEnabled());
  EXPECT_FALSE(dialog->laIdentityOptions->isEnabled());
  dialog->chIdentity->click();
  EXPECT_EQ(field->GetGenerationMethod(), gmIdentity);
  EXPECT_TRUE(dialog->laIdentityOptions->isEnabled());
  // The anchor exists only while identity is checked; without one a QLabel has nothing to click
  // and sends no linkActivated.
  EXPECT_TRUE(dialog->laIdentityOptions->text().contains(QStringLiteral("<a "))) << "a link to the options";
  EXPECT_FALSE(dialog->edDefaultString->isEnabled());
  EXPECT_EQ(dialog->lbPreview->text(), "INTEGER GENERATED ALWAYS AS IDENTITY");
  dialog->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog->grab().toImage().save(QStringLiteral("/tmp/dg-db2b-add-field-identity.png")));
  dialog->chIdentity->click();
  EXPECT_EQ(field->GetGenerationMethod(), gmNone);
  EXPECT_FALSE(dialog->laIdentityOptions->isEnabled());
  EXPECT_FALSE(dialog->laIdentityOptions->text().contains(QStringLiteral("<a ")));
  dialog->edDefaultString->setEditText(QStringLiteral("7"));
  EXPECT_EQ(field->GetGenerationMethod(), gmDefault);
  EXPECT_EQ(field->GetGenerationText(gmDefault), "7");

  // The comment goes to the column as typed.
  dialog->mmComment->setPlainText(QStringLiteral("Line's note"));
  // The apostrophe is held singly in the field, not doubled as in an SQL literal.
  EXPECT_EQ(field->GetComment(), "Line's note");
}

// Follows the link into a second, modal dialog and checks that its OK changes both the field's
// identity options and the first dialog's preview. The frames are registered and the form manager
// is handed over before the link is used.
TEST_F(DB2AddFieldDialogTest, TheOptionsLinkEditsTheIdentityOptionsInTheirPropertyDialog) {
  RegisterObjectPropertiesFrames();
  RegisterDB2Frames();
  TDBAFormManager manager(Manager.get(), nullptr,
                          [] { return std::make_unique<TDBADB2ObjectPropertiesFactory>(); });
  TDB2Field* field = NewField("INTEGER");
  auto dialog = TfmAddObject::Make<TfmDB2AddField>(nullptr, false, field);
  dialog->SetDialogFormManager(&manager);
  dialog->chIdentity->click();
  bool shown = false;
  // The user sets a cache of 50 in the dialog the link opens and takes OK.
  QTimer::singleShot(0, [&shown] {
    auto* properties = qobject_cast<TfmObjectProperties*>(QApplication::activeModalWidget());
    ASSERT_NE(properties, nullptr);
    auto* frame = qobject_cast<TfrmDB2IdentityOptionsProperties*>(properties->GetPropertiesFrame());
    if (!frame) {
      // The modal loop must be ended before failing, or the linkActivated call below would not
      // return.
      properties->close();
      FAIL() << "the identity options are not shown in their frame";
    }
    shown = true;
    frame->Grid()->CommitValue(frame->Values.CacheSize, QStringLiteral("50"));
    EXPECT_TRUE(
        properties->grab().toImage().save(QStringLiteral("/tmp/dg-db2b-identity-options-dialog.png")));
    // Accepting the dialog ends its event loop and lets the test continue after the emit.
    properties->GetButtonsFrame()->GetOKButton()->click();
  });
  emit dialog->laIdentityOptions->linkActivated(QStringLiteral("options"));
  // The assertions in the lambda only leave the lambda, so this flag shows that it got as far as
  // the right frame.
  EXPECT_TRUE(shown);
  EXPECT_EQ(field->GetIdentityOptions()->GetCache(), 50);
  // The parenthesised list appears once an option is set; with untouched options the clause ends
  // at IDENTITY.
  EXPECT_EQ(dialog->lbPreview->text(), "INTEGER GENERATED ALWAYS AS IDENTITY(\r\n    CACHE 50)");
}

// Opens dialogs on columns marked as not new, under one version below the identity limit and one
// at it: 8020000 leaves the identity box disabled, 9010000 enables it. The version is set before
// each dialog is built, since the controls take their state from it.
TEST_F(DB2AddFieldDialogTest, AnExistingColumnKeepsItsTypeFlagsAndGetsIdentityOnlyFromVersionNine) {
  struct TVersionCase {
    int Version;
    bool IdentityEnabled;
  };
  for (const TVersionCase& c : {TVersionCase{8020000, false}, TVersionCase{9010000, true}}) {
    SCOPED_TRACE(c.Version);
    Db->GetHost()->SetServerVersion(c.Version);
    TDB2Field* integer = NewField("INTEGER");
    integer->SetNew(false);
    auto dialog = TfmAddObject::Make<TfmDB2AddField>(nullptr, true, integer);
    EXPECT_EQ(dialog->chIdentity->isEnabled(), c.IdentityEnabled);
    // The dialog is destroyed before the column it edits is removed.
    dialog.reset();
    Table->GetFields()->Remove(integer);

    // An existing large object or character column: its LOB and bit-data flags are fixed.
    for (const char* type : {"CLOB", "CHARACTER"}) {
      TDB2Field* field = NewField(type);
      // Set before the dialog opens, so the unchecked box below shows a loaded value and not a
      // click.
      field->GetLOBOptions()->SetLogged(false);
      field->SetNew(false);
      auto existing = TfmAddObject::Make<TfmDB2AddField>(nullptr, true, field);
      EXPECT_FALSE(existing->chCompact->isEnabled()) << type;
      EXPECT_FALSE(existing->chLogged->isEnabled()) << type;
      EXPECT_FALSE(existing->chForBitData->isEnabled()) << type;
      // The unit stays selectable for the CLOB although its flags are fixed. QByteArray compares
      // the characters; comparing the plain pointers would not.
      EXPECT_EQ(existing->cbLobUnit->isEnabled(), QByteArray(type) == "CLOB") << type;
      // The loaded state is shown: logged only for the LOB column that is.
      EXPECT_FALSE(existing->chLogged->isChecked()) << type;
      existing.reset();
      Table->GetFields()->Remove(field);
    }
  }
}

// Checks a round trip without edits first, then a change of type. The type object is fetched once
// and read again after each save, so the dialog has to write into that same object.
TEST_F(DB2AddFieldDialogTest, TheParameterDialogWritesSizeUnitAndBitDataOfItsType) {
  TMetaObjectList* procedures = Schema->FindChildMetaList(TDB2SqlProcedure::ClassRef());
  ASSERT_NE(procedures, nullptr);
  auto* procedure = static_cast<TDB2Procedure*>(static_cast<TVGObject*>(procedures->AddNew()));
  procedure->SetObjectName(QStringLiteral("P"));
  procedure->CreateChildLists();
  auto* parameter =
      static_cast<TDB2CustomParameter*>(static_cast<TVGObject*>(procedure->GetParameterList()->AddNew()));
  parameter->SetObjectName(QStringLiteral("A"));
  auto* type = static_cast<TDB2DataType*>(parameter->GetDataType());
  type->SetObjectName(QStringLiteral("VARCHAR"));
  type->SetSize(20);
  type->SetBitData(true);

  // Opened and closed with OK, nothing changed: the flag stays.
  auto dialog = TfmAddObject::Make<TfmDB2AddParameter>(nullptr, true, parameter);
  EXPECT_TRUE(dialog->chBitData->isChecked());
  EXPECT_TRUE(dialog->chBitData->isEnabled());
  EXPECT_EQ(dialog->edSize->value(), 20);
  EXPECT_TRUE(dialog->edSize->isEnabled());
  EXPECT_FALSE(dialog->edPrecision->isEnabled());
  EXPECT_FALSE(dialog->cbLobUnit->isEnabled());
  dialog->SaveToObject();
  // Saving writes the controls back, so a box that had not been loaded from the type would clear
  // the flag here.
  EXPECT_TRUE(type->GetBitData());
  EXPECT_EQ(type->GetSize(), 20);
  dialog.reset();

  // A large object: the unit offered and written with the size.
  type->SetObjectName(QStringLiteral("BLOB"));
  type->ApplyTypeDefaults();
  // A fresh dialog is built because the type changed after the first one had loaded its controls.
  dialog = TfmAddObject::Make<TfmDB2AddParameter>(nullptr, true, parameter);
  EXPECT_TRUE(dialog->cbLobUnit->isEnabled());
  EXPECT_FALSE(dialog->chBitData->isEnabled());
  // Bit data was switched on while the type was VARCHAR; after the change to BLOB it must not
  // show.
  EXPECT_FALSE(dialog->chBitData->isChecked()) << "a large object has no bit data to show";
  dialog->edSize->setValue(5);
  dialog->cbLobUnit->setCurrentIndex(1);
  dialog->SaveToObject();
  QString clause;
  type->GetSQLClause(clause);
  // Size 5 with unit index 1 gives 5K.
  EXPECT_EQ(clause, "BLOB(5K)");
  dialog->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog->grab().toImage().save(QStringLiteral("/tmp/dg-db2b-add-parameter.png")));
}
