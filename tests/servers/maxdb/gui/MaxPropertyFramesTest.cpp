// The MaxDB property frames and column dialog offscreen, walked as a user does: the frame each
// kind gets from the factory, the table statistics switching between percent and rows and back,
// an emptied sequence bound, the user options on servers before and from 7.6, the code type of
// the column dialog following the type, and the MaxDB list columns. Frames are saved as pictures
// under the test output folder for a look.

#include "../MaxDBFixture.h"

#include "DBAWindowRegistry.h"
#include "MaxIndexes.h"
#include "MaxListControllers.h"
#include "MaxObjectPropertiesFactory.h"
#include "MaxRoutines.h"
#include "MaxSchemaObjects.h"
#include "MaxUsers.h"
#include "ShownList.h"
#include "fruMaxDBObjectProperties.h"
#include "fuMaxDBAddField.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

void SavePicture(QWidget* widget, const char* name, int height = 420) {
  const QString folder = QStringLiteral(TEST_OUTPUT_DIR);
  QDir().mkpath(folder);
  widget->resize(440, height);
  EXPECT_TRUE(widget->grab().save(folder + QStringLiteral("/maxdb-%1.png").arg(QLatin1String(name))));
}

template <class T>
std::unique_ptr<T> Frame(TMetaObject* object) {
  std::unique_ptr<T> frame(CreateFrame<T>());
  frame->SetMetaObject(object);
  return frame;
}

void Commit(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QVariant& value) {
  frame->Grid()->CommitValue(row, value);
}

class MaxFramesTest : public MaxDBFixture {
 protected:
  void SetUp() override {
    MaxDBFixture::SetUp();
    RegisterObjectPropertiesFrames();
    RegisterAddItemDialogs();
    RegisterMaxFrames();
    MakeDatabase(kMaxDB76);
    Schema = Make<TMaxNameSpace>(Database.get(), QStringLiteral("ADMIN"));
  }
  // The table's columns as loaded, so that an index frame does not ask the server for them.
  static void AddLoadedColumn(TMaxTable* table) {
    if (!table->GetFields()) table->CreateChildLists();
    static_cast<TMetaObject*>(static_cast<TVGObject*>(table->GetFields()->AddNew()))
        ->SetObjectName(QStringLiteral("A"));
  }
  TMaxNameSpace* Schema = nullptr;
  TMaxObjectPropertiesFactory Factory;
};

}  // namespace

// Each kind's frame; a role is a group and a principal to the framework, and still gets the role
// frame; a domain keeps the framework's domain frame.
TEST_F(MaxFramesTest, TheFactoryChoosesTheFrameOfEachKind) {
  struct Case {
    TMetaObject* object;
    const char* frame;
  };
  auto* table = Make<TMaxTable>(Schema, QStringLiteral("T"));
  AddLoadedColumn(table);
  const Case cases[] = {
      {Make<TMaxUser>(Database.get(), QStringLiteral("U")), "TfrmMaxDBUserProperties"},
      {Make<TMaxGroup>(Database.get(), QStringLiteral("G")), "TfrmMaxDBGroupProperties"},
      {Make<TMaxRole>(Database.get(), QStringLiteral("R")), "TfrmMaxDBRoleProperties"},
      {table, "TfrmMaxDBTableProperties"},
      {Make<TMaxView>(Schema, QStringLiteral("V")), "TfrmMaxDBViewProperties"},
      {Make<TMaxProcedure>(Schema, QStringLiteral("P")), "TfrmMaxDBProcedureProperties"},
      {Make<TMaxGenerator>(Schema, QStringLiteral("S")), "TfrmMaxDBGeneratorProperties"},
      {Make<TMaxFunction>(Schema, QStringLiteral("F")), "TfrmMaxDBCustomFunctionProperties"},
      {Make<TMaxSynonym>(Schema, QStringLiteral("SY")), "TfrmMaxDBSynonymProperties"},
      {Make<TMaxTrigger>(table, QStringLiteral("TR")), "TfrmMaxDBTriggerProperties"},
      {Make<TMaxIndex>(table, QStringLiteral("I")), "TfrmMaxDBIndexProperties"},
      {Make<TMaxDomain>(Schema, QStringLiteral("D")), "TfrmDomainProperties"},
      {Schema, "TfrmMaxDBObjectProperties"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    EXPECT_EQ(Factory.GetPropertiesFrameClassName(c.object), QLatin1String(c.frame));
    ASSERT_TRUE(IsWindowRegistered(QLatin1String(c.frame)));
    // Each frame opens on its object.
    std::unique_ptr<QWidget> made(
        WindowMaker<TDBAFormManager::TFrameMaker>(QLatin1String(c.frame), QLatin1String(c.frame))(nullptr));
    auto* frame = qobject_cast<TfrmObjectProperties*>(made.get());
    ASSERT_NE(frame, nullptr);
    frame->SetMetaObject(c.object);
    EXPECT_EQ(frame->GetRowText(frame->vrName), c.object->GetName());
  }
  EXPECT_EQ(Factory.GetAddFieldDialogClassName(nullptr), "TfmMaxDBAddField");
  EXPECT_TRUE(Factory.IsDataTypeNameEditable(nullptr));
  EXPECT_EQ(Factory.GetMetaListControllerClassName(Database.get(), TMaxUser::ClassRef()),
            "TMaxPrincipalsController");
  EXPECT_EQ(Factory.GetMetaListControllerClassName(Database.get(), TMaxGroup::ClassRef()),
            "TMaxPrincipalsController");
  EXPECT_NE(Factory.GetMetaListControllerClassName(Database.get(), TMaxRole::ClassRef()),
            "TMaxPrincipalsController");
  EXPECT_EQ(Factory.GetMetaListControllerClassName(Schema, TMaxTable::ClassRef()), "TMaxTablesController");
  EXPECT_EQ(Factory.GetMetaListControllerClassName(Database.get(), TMaxRoleMember::ClassRef()),
            "TMaxMemberListController");
}

// Rows to percent: 10, at most 100; back to rows: 20000; percent again, then a sample typed, saved.
TEST_F(MaxFramesTest, TableStatisticsSwitchBetweenPercentAndRows) {
  auto* table = Make<TMaxTable>(Schema, QStringLiteral("ORDERS"));
  table->CreateChildLists();
  auto frame = Frame<TfrmMaxDBTableProperties>(table);
  EXPECT_EQ(frame->GetRowText(frame->vrStatsBasis), "Rows");
  EXPECT_EQ(frame->GetRowValue(frame->vrStatsSample).toInt(), 20000);
  EXPECT_EQ(frame->vrStatsSample->Properties()->MaxValue, 2147483647);
  EXPECT_TRUE(frame->vrTableID->IsVisible());
  EXPECT_FALSE(frame->vrTableID->GetEditing());
  SavePicture(frame.get(), "table-frame");

  Commit(frame.get(), frame->vrStatsBasis, QStringLiteral("Percent"));
  EXPECT_EQ(frame->GetRowValue(frame->vrStatsSample).toInt(), 10);
  EXPECT_EQ(frame->vrStatsSample->Properties()->MaxValue, 100);
  Commit(frame.get(), frame->vrStatsBasis, QStringLiteral("Rows"));
  EXPECT_EQ(frame->GetRowValue(frame->vrStatsSample).toInt(), 20000);
  EXPECT_EQ(frame->vrStatsSample->Properties()->MaxValue, 2147483647);
  Commit(frame.get(), frame->vrStatsBasis, QStringLiteral("Percent"));
  Commit(frame.get(), frame->vrStatsSample, 25);
  EXPECT_TRUE(frame->IsModified());
  frame->SaveProperties();
  EXPECT_EQ(table->GetStatsBasis(), msbPercent);
  EXPECT_EQ(table->GetStatsSample(), 25);

  // The saved table shows percent again, capped at 100, and a new one hides its catalog rows.
  frame = Frame<TfrmMaxDBTableProperties>(table);
  EXPECT_EQ(frame->vrStatsSample->Properties()->MaxValue, 100);
  auto* fresh = Make<TMaxTable>(Schema, QStringLiteral("NEW_T"), false);
  fresh->CreateChildLists();
  frame = Frame<TfrmMaxDBTableProperties>(fresh);
  EXPECT_FALSE(frame->vrTableID->IsVisible());
  EXPECT_FALSE(frame->vrCreated->IsVisible());
}

// An emptied Min Value or Cache means none; a typed Max Value a bound; the rest as typed.
TEST_F(MaxFramesTest, AnEmptiedSequenceBoundMeansNone) {
  auto* sequence = Make<TMaxGenerator>(Schema, QStringLiteral("SEQ"));
  sequence->SetMinimum(5);
  sequence->SetNoMinimum(false);
  sequence->SetNoMaximum(true);
  auto frame = Frame<TfrmMaxDBGeneratorProperties>(sequence);
  EXPECT_EQ(frame->GetRowText(frame->vrMinValue), "5");
  EXPECT_EQ(frame->GetRowText(frame->vrMaxValue), "");
  EXPECT_EQ(frame->GetRowText(frame->vrCache), "20");
  SavePicture(frame.get(), "sequence-frame");

  Commit(frame.get(), frame->vrMinValue, QString());
  Commit(frame.get(), frame->vrMaxValue, QStringLiteral("900"));
  Commit(frame.get(), frame->vrIncrement, QStringLiteral("3"));
  Commit(frame.get(), frame->vrCycle, true);
  frame->SaveProperties();
  EXPECT_TRUE(sequence->GetNoMinValue());
  EXPECT_FALSE(sequence->GetNoMaxValue());
  EXPECT_EQ(sequence->GetMaxValue(), 900);
  EXPECT_EQ(sequence->GetIncrement(), 3);
  EXPECT_TRUE(sequence->GetCycle());

  // Back again: the minimum typed once more, the cache emptied.
  frame = Frame<TfrmMaxDBGeneratorProperties>(sequence);
  EXPECT_EQ(frame->GetRowText(frame->vrMinValue), "");
  Commit(frame.get(), frame->vrMinValue, QStringLiteral("-7"));
  Commit(frame.get(), frame->vrCache, QString());
  frame->SaveProperties();
  EXPECT_FALSE(sequence->GetNoMinValue());
  EXPECT_EQ(sequence->GetMinValue(), -7);
  EXPECT_TRUE(sequence->GetNoCache());

  // A zero step is refused.
  Commit(frame.get(), frame->vrIncrement, QStringLiteral("0"));
  EXPECT_FALSE(frame->IsInputValid());
}

// Before 7.6 there is no connect switch: the row is hidden and the loaded value stays.
TEST_F(MaxFramesTest, UserOptionsFollowTheServerVersion) {
  for (int version : {7050000, kMaxDB76}) {
    SCOPED_TRACE(version);
    MakeDatabase(version);
    auto* user = Make<TMaxUser>(Database.get(), QStringLiteral("U"));
    TMaxPrincipalSettings loaded;
    loaded.ConnectEnabled = false;
    user->SetOptions(loaded);
    auto frame = Frame<TfrmMaxDBUserProperties>(user);
    EXPECT_EQ(frame->vrEnabled->IsVisible(), version >= kMaxDB76);
    EXPECT_EQ(frame->vrMode->Properties()->Items, QStringList({"STANDARD", "RESOURCE", "DBA"}));
    if (version >= kMaxDB76) SavePicture(frame.get(), "user-frame");
    Commit(frame.get(), frame->vrMode, QStringLiteral("RESOURCE"));
    Commit(frame.get(), frame->vrEnabled, true);
    Commit(frame.get(), frame->vrExclusive, true);
    Commit(frame.get(), frame->vrTimeout, 600);
    frame->SaveProperties();
    EXPECT_EQ(user->GetOptions().Mode, mpmResource);
    EXPECT_EQ(user->GetOptions().ConnectEnabled, version >= kMaxDB76);
    EXPECT_FALSE(user->GetOptions().MultipleConnections);
    EXPECT_EQ(user->GetOptions().Timeout, 600);
  }
}

// The code combo only for a type with a code type: off for INTEGER, on for CHAR; a pick reaches
// the column's type, a comment the column.
TEST_F(MaxFramesTest, TheColumnDialogOffersTheCodeTypeOnlyWhereTheTypeHasOne) {
  auto* table = Make<TMaxTable>(Schema, QStringLiteral("ORDERS"));
  table->CreateChildLists();
  auto* field = dynamic_cast<TMaxField*>(table->GetFields()->AddNew());
  ASSERT_NE(field, nullptr);
  field->SetObjectName(QStringLiteral("QTY"));
  field->SetDataTypeName(QStringLiteral("INTEGER"));
  {
    auto dialog = TfmAddObject::Make<TfmMaxDBAddField>(nullptr, false, field);
    EXPECT_FALSE(dialog->cbCodeAttribute->isEnabled());
    EXPECT_FALSE(dialog->laCodeAttribute->isEnabled());
    SavePicture(dialog.get(), "add-field-integer", 560);
  }
  field->SetDataTypeName(QStringLiteral("CHAR"));
  field->SetSize(10);
  auto dialog = TfmAddObject::Make<TfmMaxDBAddField>(nullptr, false, field);
  EXPECT_TRUE(dialog->cbCodeAttribute->isEnabled());
  EXPECT_EQ(dialog->cbCodeAttribute->currentText(), "ASCII");
  dialog->cbCodeAttribute->setCurrentIndex(dialog->cbCodeAttribute->findText(QStringLiteral("UNICODE")));
  EXPECT_EQ(field->GetMaxDataType()->GetCodeType(), mctUnicode);
  dialog->meComment->setPlainText(QStringLiteral("units"));
  EXPECT_EQ(field->GetComment(), "units");
  SavePicture(dialog.get(), "add-field-char", 560);
}

// A synonym without a target cannot be applied; a picked table becomes its target, public as set.
TEST_F(MaxFramesTest, ASynonymNeedsATable) {
  auto* synonym = Make<TMaxSynonym>(Schema, QStringLiteral("S"), false);
  auto frame = Frame<TfrmMaxDBSynonymProperties>(synonym);
  EXPECT_FALSE(frame->IsInputValid());
  auto* table = Make<TMaxTable>(Schema, QStringLiteral("ORDERS"));
  frame->ObjectChosen(table);
  Commit(frame.get(), frame->vrPublic, true);
  EXPECT_TRUE(frame->IsInputValid());
  frame->SaveProperties();
  EXPECT_EQ(synonym->GetTargetSchema(), "ADMIN");
  EXPECT_EQ(synonym->GetTargetName(), "ORDERS");
  EXPECT_TRUE(synonym->IsPublic());
  SavePicture(frame.get(), "synonym-frame");
}

// Trigger: one event at least; the condition as typed. Index: the active flag, Init usage only
// for an existing index.
TEST_F(MaxFramesTest, TriggerEventsAndIndexState) {
  auto* table = Make<TMaxTable>(Schema, QStringLiteral("T"));
  AddLoadedColumn(table);
  auto* trigger = Make<TMaxTrigger>(table, QStringLiteral("TR"), false);
  auto frame = Frame<TfrmMaxDBTriggerProperties>(trigger);
  EXPECT_TRUE(frame->vrEvent->Properties()->Items.contains("INSERT OR UPDATE"));
  Commit(frame.get(), frame->vrEvent, QString());
  EXPECT_FALSE(frame->IsInputValid());
  Commit(frame.get(), frame->vrEvent, QStringLiteral("INSERT OR UPDATE"));
  Commit(frame.get(), frame->vrCondition, QStringLiteral("NEW.A > 0"));
  ASSERT_TRUE(frame->IsInputValid());
  frame->SaveProperties();
  QString events;
  trigger->GetEventsText(events);
  EXPECT_EQ(events, "INSERT OR UPDATE");
  EXPECT_EQ(trigger->GetCondition(), "NEW.A > 0");

  for (bool existing : {false, true}) {
    auto* index =
        Make<TMaxIndex>(table, existing ? QStringLiteral("I_OLD") : QStringLiteral("I_NEW"), existing);
    auto indexFrame = Frame<TfrmMaxDBIndexProperties>(index);
    EXPECT_TRUE(indexFrame->GetRowBool(indexFrame->vrActive));
    EXPECT_EQ(indexFrame->vrUpdateStats->GetEditing(), existing);
    Commit(indexFrame.get(), indexFrame->vrActive, false);
    indexFrame->SaveProperties();
    EXPECT_FALSE(index->IsEnabled());
  }
}

// Users list their mode, connect flag and exclusive; tables their statistics, hidden under a new
// schema.
TEST_F(MaxFramesTest, ListsShowTheMaxDBColumns) {
  Database->CreateDatabaseLists();
  auto* user = dynamic_cast<TMaxUser*>(static_cast<TVGObject*>(Database->GetUsers()->AddNew()));
  ASSERT_NE(user, nullptr);
  user->SetObjectName(QStringLiteral("CLERK"));
  TMaxPrincipalSettings options;
  options.Mode = mpmDBA;
  options.MultipleConnections = false;
  user->SetOptions(options);
  TShownList users(Factory, Database->GetUsers());
  EXPECT_TRUE(users.Columns().contains("Mode"));
  ASSERT_TRUE(users.Locate("CLERK"));
  EXPECT_EQ(users.Text("Mode"), "DBA");
  EXPECT_TRUE(users.Value("EnableConnect").toBool());
  EXPECT_TRUE(users.Value("Exclusive").toBool());

  Schema->CreateChildLists();
  auto* table = dynamic_cast<TMaxTable*>(
      static_cast<TVGObject*>(Schema->FindChildMetaList(TMaxTable::ClassRef())->AddNew()));
  ASSERT_NE(table, nullptr);
  table->SetObjectName(QStringLiteral("ORDERS"));
  table->SetStatsBasisAsString(QStringLiteral("Percent"));
  table->SetStatsSample(15);
  {
    TShownList tables(Factory, Schema->FindChildMetaList(TMaxTable::ClassRef()));
    ASSERT_TRUE(tables.Columns().contains("SampleValue"));
    ASSERT_TRUE(tables.Locate("ORDERS"));
    EXPECT_EQ(tables.Text("StatsBasis"), "Percent");
    EXPECT_EQ(tables.Text("SampleValue"), "15");
  }
  // Domain lists have no alteration-date column.
  auto* domain = dynamic_cast<TMaxDomain*>(
      static_cast<TVGObject*>(Schema->FindChildMetaList(TMaxDomain::ClassRef())->AddNew()));
  ASSERT_NE(domain, nullptr);
  domain->SetObjectName(QStringLiteral("AMOUNT"));
  {
    TShownList domains(Factory, Schema->FindChildMetaList(TMaxDomain::ClassRef()));
    ASSERT_TRUE(domains.Locate("AMOUNT"));
    EXPECT_FALSE(domains.Columns().contains("AlterDateAsString"));
    EXPECT_FALSE(domains.Columns().contains("Changed"));
  }

  Schema->SetNew(true);
  TShownList tables(Factory, Schema->FindChildMetaList(TMaxTable::ClassRef()));
  EXPECT_FALSE(tables.Columns().contains("StatsBasis"));
}
