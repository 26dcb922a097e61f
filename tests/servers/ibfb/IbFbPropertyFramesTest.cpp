// The Firebird property frames offscreen: their rows, enabling and validity rules and what they
// write back, on objects of a fixture database on the Firebird test server and on new objects.

#include "DBAIbFbPackage.h"
#include "DBAIbFbProcesses.h"
#include "DBAIbFbSystemTrigger.h"
#include "DBAIbFbTrigger.h"
#include "IbFbObjectPropertiesFactory.h"
#include "IbFbRoutines.h"
#include "IbFbSchemaObjects.h"
#include "IbFbScratchDatabase.h"
#include "IbFbTables.h"
#include "PromptService.h"
#include "fruIbFbObjectProperties.h"

namespace {

// Saves a picture of the widget as name.png in the directory that DB2PCP_SCREENSHOT_DIR gives.
// With the variable unset or empty it does nothing. The result of the save is not looked at, so a
// picture that cannot be written does not fail a test.
void Snapshot(QWidget* widget, const QString& name) {
  const QString dir = qEnvironmentVariable("DB2PCP_SCREENSHOT_DIR");
  if (!dir.isEmpty()) widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Makes a T through its class reference and hands the raw pointer to TOwned. The cast is
// unchecked, so T::ClassRef() has to be the reference that creates T itself. The object is put in
// no database list, unlike the ones the fixture tests get from AddNew.
template <class T>
TOwned<T> MakeObject() {
  return TOwned<T>(static_cast<T*>(T::ClassRef()->Create(nullptr)));
}

// Builds a frame on the object and gives it a fixed size, so pictures of different runs have the
// same dimensions. The object is passed last, to a frame that is already complete. The caller
// keeps the object: each test declares it before its frame, or takes it from the fixture's
// database, so the frame is destroyed first.
template <class TFrame>
std::unique_ptr<TFrame> Frame(TMetaObject* object) {
  std::unique_ptr<TFrame> frame(CreateFrame<TFrame>(nullptr));
  frame->resize(420, 320);
  frame->SetMetaObject(object);
  return frame;
}

}  // namespace

// The events row's value: each named event weighs 2^ordinal up to 12 and 2^(ordinal - 3) from 16
// on; the value decodes back to the same events.
TEST(IbFbPropertyFrames, DDLTriggerEventsAreABitSetOfTheirWeights) {
  TIbFbTestKind kind;
  // One event from each side of the gap in the numbering: 10 weighs 2^10 = 1024, and 16 weighs
  // 2^(16 - 3) = 2^13 = 8192, so the row's value is 9216. Decoding that number must give bits 10
  // and 16 again, not 10 and 13.
  TIbFbDDLTrigger::TEvents events;
  events.set(10);  // CREATE TRIGGER
  events.set(16);  // CREATE EXCEPTION
  EXPECT_EQ(IbFbDDLEventsValue(events), (qint64(1) << 10) + (qint64(1) << 13));
  const TIbFbDDLTrigger::TEvents back = IbFbDDLEventsOfValue((qint64(1) << 10) + (qint64(1) << 13));
  EXPECT_TRUE(back.test(10) && back.test(16));
  // The ordinal 47 gives 47 - 3 = 44. A weight of 2^44 does not fit in 32 bits, which is why the
  // shifts start from qint64(1) and not from a plain 1.
  EXPECT_EQ(IbFbDDLEventWeight(47), qint64(1) << 44);

  TOwned<TIbFbDDLTrigger> trigger = MakeObject<TIbFbDDLTrigger>();
  trigger->SetObjectName(QStringLiteral("TR_DDL"));
  auto frame = Frame<TfrmIbFbDDLTriggerProperties>(trigger.get());
  EXPECT_FALSE(frame->CanApply());  // no event ticked
  // The value sets the ticks and the row's text is made from them, with the event names joined by
  // OR. The name was set before, so the events alone turn CanApply from false to true.
  frame->SetEventsValue(IbFbDDLEventsValue(events));
  EXPECT_EQ(frame->GetRowText(frame->vrEvents), "CREATE TRIGGER OR CREATE EXCEPTION");
  EXPECT_TRUE(frame->CanApply());
  // The position goes into the grid row, and SaveProperties carries the rows over to the trigger.
  // The checks after it therefore ask the trigger and no longer the frame.
  frame->Grid()->CommitValue(frame->vrPosition, 4);
  frame->SaveProperties();
  EXPECT_TRUE(trigger->GetDDLEvents().test(10));
  EXPECT_TRUE(trigger->GetDDLEvents().test(16));
  EXPECT_EQ(trigger->GetPosition(), 4);
  QString text;
  trigger->GetEventsText(text);
  EXPECT_EQ(text, "CREATE TRIGGER OR CREATE EXCEPTION");
  Snapshot(frame.get(), QStringLiteral("fb8-ddl-trigger-frame"));
}

// A database trigger: an event is required; a position that is no number makes the frame invalid,
// an empty one is valid and saves 0.
TEST(IbFbPropertyFrames, DatabaseTriggerPositionAndEvent) {
  TIbFbTestKind kind;
  TOwned<TIbFbDatabaseTrigger> trigger = MakeObject<TIbFbDatabaseTrigger>();
  trigger->SetObjectName(QStringLiteral("TR_CONNECT"));
  // Set before the frame is made, so that the position row can be seen to start from the object's
  // own value.
  trigger->SetPosition(3);
  auto frame = Frame<TfrmIbFbSystemTriggerProperties>(trigger.get());
  EXPECT_TRUE(frame->vrIsSystem->IsVisible());
  EXPECT_TRUE(frame->vrEvent->Properties()->Items.contains("TRANSACTION COMMIT"));
  EXPECT_EQ(frame->GetRowText(frame->vrPosition), "3");
  // The saved number counts only for valid texts; the 0 beside an invalid one is a filler that is
  // not compared. Blanks around a number are ignored, so " 7 " saves 7, while 99999999999 is a
  // whole number but too large for a 32-bit integer, whose limit is 2147483647.
  const struct {
    const char* position;
    bool valid;
    int saved;
  } cases[] = {
      {"abc", false, 0}, {"1.5", false, 0}, {"", true, 0}, {" 7 ", true, 7}, {"99999999999", false, 0}};
  // The event is chosen before the loop because CanApply needs both rows. Without it every case
  // would be invalid, and the result would say nothing about the position.
  frame->Grid()->CommitValue(frame->vrEvent, QStringLiteral("TRANSACTION COMMIT"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    frame->Grid()->CommitValue(frame->vrPosition, QLatin1String(c.position));
    EXPECT_EQ(frame->CanApply(), c.valid);
    // An invalid text is not saved, so the trigger keeps its earlier position. The empty text is
    // the first one saved and turns the initial 3 into 0, which shows that 0 is really written.
    if (!c.valid) continue;
    frame->SaveProperties();
    EXPECT_EQ(trigger->GetPosition(), c.saved);
  }
  EXPECT_EQ(trigger->GetEventText(), "TRANSACTION COMMIT");
  frame->Grid()->CommitValue(frame->vrEvent, QString());
  EXPECT_FALSE(frame->CanApply());
}

// A generator's value is a 64-bit integer taken exactly; beyond 64 bits it is refused.
TEST(IbFbPropertyFrames, GeneratorValueIsExact) {
  TIbFbTestKind kind;
  TOwned<TIbFbGenerator> generator = MakeObject<TIbFbGenerator>();
  generator->SetObjectName(QStringLiteral("GEN_X"));
  auto frame = Frame<TfrmIbFbGeneratorProperties>(generator.get());
  // This is 2^63 - 1, the largest qint64. A path through a double, with its 53 bits of precision,
  // would round it to 2^63, so the exact match below shows that the text is converted as an
  // integer.
  frame->Grid()->CommitValue(frame->vrValue, QStringLiteral("9223372036854775807"));
  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  EXPECT_EQ(generator->GetValue(), std::numeric_limits<qint64>::max());
  // The first text is one above the largest qint64, the second has a fraction and the third is no
  // number. SaveProperties does not rely on CanApply having been asked: it throws on the same
  // texts by itself.
  for (const char* wrong : {"9223372036854775808", "12.5", "ten"}) {
    frame->Grid()->CommitValue(frame->vrValue, QLatin1String(wrong));
    EXPECT_FALSE(frame->CanApply()) << wrong;
    EXPECT_THROW(frame->SaveProperties(), EConvertError) << wrong;
  }
  // The three failed saves left the value of the good one in place, so the conversion fails before
  // anything is assigned to the generator.
  EXPECT_EQ(generator->GetValue(), std::numeric_limits<qint64>::max());
}

// A new database is offered dialect 3 and 16384 bytes a page; both are written back.
TEST(IbFbPropertyFrames, NewDatabaseDefaults) {
  TIbFbTestKind kind;
  TOwned<TIbFbDatabase> database = MakeObject<TIbFbDatabase>();
  // The mark has to be set before the frame is made, because Frame hands the object over at once
  // and the defaults and the editable dialect row are those of a new database.
  database->SetNew(true);
  auto frame = Frame<TfrmIbFbDatabaseProperties>(database.get());
  EXPECT_EQ(frame->GetRowText(frame->vrDialect), "DIALECT 3");
  EXPECT_EQ(frame->GetRowText(frame->vrPageSize), "16384");
  EXPECT_TRUE(frame->vrDialect->GetEditing());
  EXPECT_TRUE(frame->vrCharacterSet->Properties()->Items.contains("UTF8"));
  frame->Grid()->CommitValue(frame->vrCharacterSet, QStringLiteral("UTF8"));
  // Only the character set was entered by hand. The page size and the dialect checked below come
  // from the rows' defaults, so a default that is merely shown is saved too.
  frame->SaveProperties();
  EXPECT_EQ(database->GetPageSize(), 16384);
  EXPECT_EQ(database->GetConnectionDialect(), 3);
  EXPECT_EQ(database->GetDefaultCharset(), "UTF8");
  // The same frame is saved a second time: 8192 replaces the 16384 that the first save wrote, so a
  // save does not close the frame to further changes.
  frame->Grid()->CommitValue(frame->vrPageSize, QStringLiteral("8192"));
  frame->SaveProperties();
  EXPECT_EQ(database->GetPageSize(), 8192);
  Snapshot(frame.get(), QStringLiteral("fb8-database-frame"));
}

// The library button takes the chosen file's name without its folder; cancelling keeps the row.
TEST(IbFbPropertyFrames, ExternalFunctionLibraryFromTheFileDialog) {
  TIbFbTestKind kind;
  // The scripted service stands in for the real dialogs, so no window waits for a user. It is
  // declared before the scope that installs it and thus outlives that scope.
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  TOwned<TIbFbUDF> udf = MakeObject<TIbFbUDF>();
  udf->SetObjectName(QStringLiteral("F_X"));
  auto frame = Frame<TfrmIbFbUDFProperties>(udf.get());
  // The reply must be queued before the click, since the handler asks for the file and uses the
  // answer within the same call. The path's folder part is dropped: /opt/udf/ib_udf.dll becomes
  // ib_udf.dll.
  prompts.Push(TPromptReply::ChooseFile(QStringLiteral("/opt/udf/ib_udf.dll")));
  frame->vrLibNameButtonClick();
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_EQ(prompts.Asked().first().File.DefaultExtension, "dll");
  EXPECT_EQ(prompts.Asked().first().File.Filter, "Library file (*.dll)|*.dll|All files (*.*)|*.*");
  EXPECT_EQ(frame->GetRowText(frame->vrLibName), "ib_udf.dll");
  prompts.Push(TPromptReply::Escape());
  frame->vrLibNameButtonClick();
  EXPECT_EQ(frame->GetRowText(frame->vrLibName), "ib_udf.dll");
  frame->Grid()->CommitValue(frame->vrEntryPoint, QStringLiteral("IB_ABS"));
  frame->SaveProperties();
  QString library;
  udf->GetLibName(library);
  EXPECT_EQ(library, "ib_udf.dll");
  EXPECT_EQ(udf->GetEntryPoint(), "IB_ABS");
}

// Without a server that takes several events, an event text the trigger cannot read is stored as
// INSERT: a trigger always fires on something.
TEST(IbFbPropertyFrames, TriggerWithoutMultiActionEventsStoresInsertForAnUnknownEvent) {
  TIbFbTestKind kind;
  TOwned<TIbFbTrigger> trigger = MakeObject<TIbFbTrigger>();
  trigger->SetObjectName(QStringLiteral("TR_X"));
  auto frame = Frame<TfrmIbFbTriggerProperties>(trigger.get());
  EXPECT_FALSE(frame->SupportsMultiActionTriggers());
  EXPECT_EQ(frame->vrEvent->Properties()->Items, QStringList({"INSERT", "UPDATE", "DELETE"}));
  // TRUNCATE is not among the row's three items. The frame still accepts it as text, and the save
  // turns it into event bits of 1, which is INSERT alone. An empty text is treated differently: it
  // makes the frame invalid.
  frame->Grid()->CommitValue(frame->vrEvent, QStringLiteral("TRUNCATE"));
  frame->SaveProperties();
  EXPECT_EQ(trigger->GetEventBits(), 1);
  frame->Grid()->CommitValue(frame->vrEvent, QString());
  EXPECT_FALSE(frame->CanApply());
}

namespace {

class IbFbPropertyFramesTest : public TIbFbFixtureSuite<IbFbPropertyFramesTest> {
 public:
  // The order matters to the server: FB8_P comes before its indexes and its trigger, and FB8_PK
  // before the foreign key that refers to it. The tests compare with these texts, so a changed
  // position, default, sort order or segment size has to be changed in the test as well.
  static QStringList Fixture() {
    return {
        "CREATE EXCEPTION E_FB8 'it went wrong'",
        "CREATE TABLE FB8_P (ID INTEGER)",
        "CREATE DESCENDING INDEX IX_FB8_P ON FB8_P (ID)",
        "CREATE INDEX IX_FB8_EXPR ON FB8_P COMPUTED BY (ID * 2)",
        "CREATE DOMAIN D_FB8 AS VARCHAR(10) DEFAULT 'x' CHECK (VALUE <> '')",
        "CREATE DOMAIN D_FB8_MEMO AS BLOB SUB_TYPE TEXT SEGMENT SIZE 4000",
        "CREATE TABLE FB8_PK (ID INTEGER NOT NULL PRIMARY KEY)",
        "CREATE TABLE FB8_FK (ID INTEGER, CONSTRAINT FK_FB8 FOREIGN KEY (ID) REFERENCES FB8_PK (ID) "
        "USING DESC INDEX IX_FB8_FK)",
        "CREATE TRIGGER TR_FB8 FOR FB8_P ACTIVE BEFORE INSERT OR UPDATE POSITION 2 AS BEGIN END",
    };
  }

 protected:
  // Gives the list of one kind from the default namespace, read again at each call with an empty
  // filter. The kind must be one that the namespace holds directly; triggers, foreign keys and
  // indexes are reached through their table instead.
  TMetaObjectList* List(TVGObjectClass itemClass) {
    TMetaObjectList* list = database->GetDefaultNameSpace()->FindChildMetaList(itemClass);
    list->Refresh(rfList, TMetadataFilter());
    return list;
  }
  // Returns null both when no object has the name and when the object found is of another class,
  // because dynamic_cast passes a null on. RefreshFully follows the lookup so that the frame gets
  // the object's full properties and not only what the list read. The tests never delete the
  // result.
  template <class T>
  T* Find(const QString& name) {
    auto* object = dynamic_cast<T*>(List(T::ClassRef())->FindObject(name));
    if (object) object->RefreshFully();
    return object;
  }
};

}  // namespace

// An exception: the ID only for an existing one and never editable; the message is required.
TEST_F(IbFbPropertyFramesTest, ExceptionFrame) {
  auto* existing = Find<TIbFbException>(QStringLiteral("E_FB8"));
  ASSERT_NE(existing, nullptr);
  auto frame = Frame<TfrmIbFbExceptionProperties>(existing);
  EXPECT_TRUE(frame->vrExceptionID->IsVisible());
  EXPECT_FALSE(frame->vrExceptionID->GetEditing());
  EXPECT_EQ(frame->GetRowText(frame->vrExceptionID), QString::number(existing->GetExceptionID()));
  EXPECT_EQ(frame->GetRowText(frame->vrExceptionText), "it went wrong");
  EXPECT_FALSE(frame->vrOwner->GetEditing());
  Snapshot(frame.get(), QStringLiteral("fb8-exception-frame"));

  // AddNew makes the exception within the database's own list. It has a name but no message yet,
  // so the missing message is what keeps CanApply false below.
  auto* fresh =
      static_cast<TIbFbException*>(static_cast<TVGObject*>(List(TIbFbException::ClassRef())->AddNew()));
  fresh->SetObjectName(QStringLiteral("E_FB8_NEW"));
  auto other = Frame<TfrmIbFbExceptionProperties>(fresh);
  EXPECT_FALSE(other->vrExceptionID->IsVisible());
  EXPECT_FALSE(other->CanApply());
  other->Grid()->CommitValue(other->vrExceptionText, QStringLiteral("no stock"));
  EXPECT_TRUE(other->CanApply());
  other->SaveProperties();
  EXPECT_EQ(fresh->GetErrorMessage(), "no stock");
}

// A table: the alter count of an existing table; Temporary only for a new table, and its commit
// action only once Temporary is ticked.
TEST_F(IbFbPropertyFramesTest, TableFrame) {
  auto* table = Find<TIbFbTable>(QStringLiteral("FB8_P"));
  ASSERT_NE(table, nullptr);
  auto frame = Frame<TfrmIbFbTableProperties>(table);
  // The count is taken from the table rather than written as a number, so the test holds whatever
  // count the server reports. A count of 1 would read "(Made 1 / Left 255)".
  const int count = table->GetUpdateCount();
  EXPECT_EQ(frame->GetRowText(frame->vrAlterCount),
            QStringLiteral("(Made %1 / Left %2)").arg(count).arg(256 - count));
  EXPECT_TRUE(frame->vrTemporary->IsVisible());
  EXPECT_FALSE(frame->vrTemporary->GetEditing());

  auto* fresh = static_cast<TIbFbTable*>(static_cast<TVGObject*>(List(TIbFbTable::ClassRef())->AddNew()));
  fresh->SetObjectName(QStringLiteral("FB8_GTT"));
  auto other = Frame<TfrmIbFbTableProperties>(fresh);
  EXPECT_FALSE(other->vrAlterCount->IsVisible());
  EXPECT_TRUE(other->vrTemporary->GetEditing());
  EXPECT_FALSE(other->vrOnCommit->GetEditing());
  // Temporary has to be ticked first, since the commit action cannot be edited before. The chosen
  // text "Preserve rows" then reaches the table as a flag of its own, beside the temporary one.
  other->Grid()->CommitValue(other->vrTemporary, true);
  EXPECT_TRUE(other->vrOnCommit->GetEditing());
  other->Grid()->CommitValue(other->vrOnCommit, QStringLiteral("Preserve rows"));
  other->SaveProperties();
  EXPECT_TRUE(fresh->IsTemporary());
  EXPECT_TRUE(fresh->PreservesRows());
  Snapshot(other.get(), QStringLiteral("fb8-table-frame"));
}

// A table trigger on a server that takes several events: the ticked events, at least one.
TEST_F(IbFbPropertyFramesTest, TriggerFrameWithSeveralEvents) {
  auto* table = Find<TIbFbTable>(QStringLiteral("FB8_P"));
  ASSERT_NE(table, nullptr);
  // The trigger belongs to its table and not to the namespace, so Find cannot fetch it; its list
  // is taken from the table and refreshed here.
  TMetaObjectList* triggers = table->FindChildMetaList(TIbFbTrigger::ClassRef());
  ASSERT_NE(triggers, nullptr);
  triggers->Refresh(rfRows, TMetadataFilter());
  auto* trigger = dynamic_cast<TIbFbTrigger*>(triggers->FindObject(QStringLiteral("TR_FB8")));
  ASSERT_NE(trigger, nullptr);
  auto frame = Frame<TfrmIbFbTriggerProperties>(trigger);
  EXPECT_TRUE(frame->SupportsMultiActionTriggers());
  // INSERT is 1 and UPDATE is 2, so a trigger on both has 1 + 2 = 3.
  EXPECT_EQ(frame->GetEventBits(), 3);
  EXPECT_EQ(frame->GetRowText(frame->vrEvent), "INSERT OR UPDATE");
  EXPECT_EQ(frame->GetRowValue(frame->vrPosition).toInt(), 2);
  EXPECT_TRUE(frame->GetRowBool(frame->vrActive));
  Snapshot(frame.get(), QStringLiteral("fb8-trigger-frame"));
  frame->SetEventBits(0);
  EXPECT_FALSE(frame->CanApply());
  // The new value 4 shares no bit with the loaded 3. Reading back exactly 4 after the save shows
  // that the events are replaced and not added to the old ones, which would give 7.
  frame->SetEventBits(4);
  EXPECT_TRUE(frame->CanApply());
  frame->Grid()->CommitValue(frame->vrActive, false);
  frame->SaveProperties();
  EXPECT_EQ(trigger->GetEventBits(), 4);
  EXPECT_FALSE(trigger->IsActive());
}

// A foreign key names the index the server makes for it and its sort order.
TEST_F(IbFbPropertyFramesTest, ForeignKeyIndexOptions) {
  auto* table = Find<TIbFbTable>(QStringLiteral("FB8_FK"));
  ASSERT_NE(table, nullptr);
  TMetaObjectList* keys = table->FindChildMetaList(TIbFbForeignKey::ClassRef());
  ASSERT_NE(keys, nullptr);
  auto* key = dynamic_cast<TIbFbForeignKey*>(keys->FindObject(QStringLiteral("FK_FB8")));
  ASSERT_NE(key, nullptr);
  // The key is refreshed itself, besides its table, before the frame reads the index name and sort
  // order from it.
  key->RefreshFully();
  auto frame = Frame<TfrmIbFbForeignKeyProperties>(key);
  EXPECT_TRUE(frame->SupportsIndexClause());
  EXPECT_EQ(frame->GetRowText(frame->vrIndexName), "IX_FB8_FK");
  EXPECT_EQ(frame->GetRowText(frame->vrIndexSorting), "Descending");
  EXPECT_EQ(frame->vrIndexSorting->Properties()->Items, QStringList({"Ascending", "Descending"}));
  EXPECT_TRUE(frame->vrIndexName->GetEditing());
  Snapshot(frame.get(), QStringLiteral("fb8-foreign-key-frame"));
  // Both values differ from what the fixture's USING DESC INDEX clause set, so the checks after
  // the save cannot pass on the loaded state.
  frame->Grid()->CommitValue(frame->vrIndexSorting, QStringLiteral("Ascending"));
  frame->Grid()->CommitValue(frame->vrIndexName, QStringLiteral("IX_FB8_FK2"));
  frame->SaveProperties();
  EXPECT_FALSE(key->IsIndexDescending());
  EXPECT_EQ(key->GetIndexName(), "IX_FB8_FK2");
}

// A domain: type text, default and check as loaded; a memo edited back to the stored text leaves
// the frame unmodified; Save writes the rows.
TEST_F(IbFbPropertyFramesTest, DomainFrame) {
  auto* domain = Find<TIbFbDomain>(QStringLiteral("D_FB8"));
  ASSERT_NE(domain, nullptr);
  auto frame = Frame<TfrmIbFbDomainProperties>(domain);
  // Only the start of the type is compared, because the text may go on after the length, for
  // example with a character set.
  EXPECT_TRUE(frame->GetRowText(frame->vrType).startsWith("VARCHAR(10)"))
      << frame->GetRowText(frame->vrType).toStdString();
  EXPECT_EQ(frame->GetRowText(frame->vrDefaultSource), "'x'");
  EXPECT_EQ(frame->GetRowText(frame->vrCheck), "VALUE <> ''");
  EXPECT_TRUE(frame->vrDefaultSource->GetEditing());
  EXPECT_FALSE(frame->HoldsTypeSnapshot());
  Snapshot(frame.get(), QStringLiteral("fb8-domain-frame"));
  // The text committed here equals the loaded one. The frame stays unmodified because it goes by
  // the difference from the stored text, not by the fact that a value was committed.
  frame->Grid()->CommitValue(frame->vrCheck, QStringLiteral("VALUE <> ''"));
  EXPECT_FALSE(frame->IsModified());
  frame->Grid()->CommitValue(frame->vrCheck, QStringLiteral("VALUE > 'a'"));
  EXPECT_TRUE(frame->IsModified());
  // The fixture's domain allows nulls, so IsNotNull is true below only if the save wrote this row.
  frame->Grid()->CommitValue(frame->vrNotNull, true);
  frame->SaveProperties();
  EXPECT_EQ(domain->GetCheckAsString(), "VALUE > 'a'");
  EXPECT_TRUE(domain->IsNotNull());
}

// A BLOB domain shows its own segment size.
TEST_F(IbFbPropertyFramesTest, BlobDomainFrameShowsItsSegmentSize) {
  auto* domain = Find<TIbFbDomain>(QStringLiteral("D_FB8_MEMO"));
  ASSERT_NE(domain, nullptr);
  auto frame = Frame<TfrmIbFbDomainProperties>(domain);
  // Firebird's default segment size is 80, so a frame that showed the default instead of the
  // stored 4000 would fail here.
  EXPECT_TRUE(frame->GetRowText(frame->vrType).contains("SEGMENT SIZE 4000"))
      << frame->GetRowText(frame->vrType).toStdString();
  Snapshot(frame.get(), QStringLiteral("fb8-blob-domain-frame"));
}

// An attachment's frame: read-only; the transaction switches and the Firebird 3.0 client rows.
TEST_F(IbFbPropertyFramesTest, ProcessFrameShowsTheAttachment) {
  // The frames are registered first. The factory answers with a class name as text, which has to
  // match the frame class made further down.
  RegisterIbFbFrames();
  EXPECT_EQ(TIbFbObjectPropertiesFactory().GetProcessPropertiesFrameClassName(),
            "TfrmIbFbProcessBasicProperties");
  TMetaObjectList* processes = database->GetProcesses();
  ASSERT_NE(processes, nullptr);
  processes->Refresh(rfRows, TMetadataFilter());
  // Takes the first attachment that has a remote host. The server's own background attachments
  // have none, and for them the remote host row would have nothing to show. It need not be the
  // connection of this test.
  TIbFbProcess* own = nullptr;
  for (int i = 0; i < processes->GetCount() && !own; ++i) {
    auto* process = dynamic_cast<TIbFbProcess*>(processes->GetMetaItem(i));
    if (process && !process->GetRemoteHost().isEmpty()) own = process;
  }
  ASSERT_NE(own, nullptr);
  auto frame = Frame<TfrmIbFbProcessBasicProperties>(own);
  EXPECT_EQ(frame->vcSession->GetCaption(), "Transaction");
  EXPECT_TRUE(frame->vrRemoteHost->IsVisible());
  EXPECT_EQ(frame->GetRowText(frame->vrRemoteHost), own->GetRemoteHost());
  EXPECT_FALSE(frame->GetRowText(frame->vrProtocol).isEmpty());
  EXPECT_FALSE(frame->vrRole->GetEditing());
  EXPECT_FALSE(frame->vrReadOnly->GetEditing());
  Snapshot(frame.get(), QStringLiteral("fb8-process-frame"));
}

// An index: its options as loaded and written back; the key's index of a constraint keeps them
// fixed; an expression index takes no key column.
TEST_F(IbFbPropertyFramesTest, IndexFrame) {
  // Finds an index through its table, which must exist. A missing index gives null, and so does a
  // missing list, so the caller has to check the result.
  const auto index = [&](const QString& table, const QString& name) {
    TMetaObjectList* indexes = Find<TIbFbTable>(table)->FindChildMetaList(TIbFbIndex::ClassRef());
    auto* found = indexes ? dynamic_cast<TIbFbIndex*>(indexes->FindObject(name)) : nullptr;
    if (found) found->RefreshFully();
    return found;
  };
  TIbFbIndex* plain = index(QStringLiteral("FB8_P"), QStringLiteral("IX_FB8_P"));
  ASSERT_NE(plain, nullptr);
  auto frame = Frame<TfrmIbFbIndexProperties>(plain);
  EXPECT_EQ(frame->GetRowText(frame->vrSorting), "Descending");
  EXPECT_TRUE(frame->GetRowBool(frame->vrActive));
  EXPECT_FALSE(frame->GetRowBool(frame->vrUpdateSelectivity));
  EXPECT_TRUE(frame->vrUpdateSelectivity->GetEditing());
  EXPECT_TRUE(frame->vrSorting->GetEditing());
  Snapshot(frame.get(), QStringLiteral("fb8-index-frame"));
  frame->Grid()->CommitValue(frame->vrActive, false);
  frame->SaveProperties();
  EXPECT_FALSE(plain->IsEnabled());

  TIbFbIndex* expression = index(QStringLiteral("FB8_P"), QStringLiteral("IX_FB8_EXPR"));
  ASSERT_NE(expression, nullptr);
  auto other = Frame<TfrmIbFbIndexProperties>(expression);
  // Starts as true so that only the frame's refusal can make it false.
  bool accept = true;
  other->CanAddKeyColumn(nullptr, accept);
  EXPECT_FALSE(accept);
  EXPECT_FALSE(other->vrColumns->GetEditing());

  TIbFbTable* keyed = Find<TIbFbTable>(QStringLiteral("FB8_PK"));
  TMetaObjectList* keyIndexes = keyed->FindChildMetaList(TIbFbIndex::ClassRef());
  ASSERT_NE(keyIndexes, nullptr);
  // The fixture gives the primary key no name, so the server names its index. It is therefore
  // looked for by being a constraint's index and not by name; the loop stops at the first one.
  TIbFbIndex* primary = nullptr;
  for (int i = 0; i < keyIndexes->GetCount() && !primary; ++i)
    if (auto* candidate = dynamic_cast<TIbFbIndex*>(keyIndexes->GetMetaItem(i));
        candidate && candidate->IsConstraint())
      primary = candidate;
  ASSERT_NE(primary, nullptr);
  auto key = Frame<TfrmIbFbIndexProperties>(primary);
  EXPECT_FALSE(key->vrSorting->GetEditing());
  EXPECT_FALSE(key->vrActive->GetEditing());
  EXPECT_FALSE(key->vrUpdateSelectivity->GetEditing());
}
