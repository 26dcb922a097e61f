// The DB2 property frames of distinct and structured types, attributes, sequences, identity
// options, routines and triggers offscreen: which rows each shows and lets the user edit, and what
// applying the frame writes into the object (seen in the DDL the object then generates). Each
// frame is also rendered to a picture under /tmp for a look.

#include "DB2ManagerFixture.h"

#include "DB2DataTypes.h"
#include "DB2Fields.h"
#include "DB2Indexes.h"
#include "DB2Routines.h"
#include "DB2Schemas.h"
#include "DB2Sequences.h"
#include "DB2Tables.h"
#include "DB2Types.h"
#include "fruDB2TypeProperties.h"

#include <QCoreApplication>
#include <QImage>

#include <memory>

namespace {

// The returned pointer owns the frame, so a frame made in a test body is destroyed when the body
// ends, before the fixture is torn down.
template <class T>
std::unique_ptr<T> Frame() {
  return std::unique_ptr<T>(CreateFrame<T>());
}

// Goes through the grid so that the frame's own rules run on the value, such as opening and
// closing the rows that depend on a type name. The object behind the frame stays as it was until
// SaveProperties.
void Commit(TfrmGridObjectProperties* frame, TcxEditorRow* row, const QVariant& value) {
  frame->Grid()->CommitValue(row, value);
}

// The size is fixed so that pictures of different runs can be compared, and the pending events are
// processed so that the shown frame is laid out before it is grabbed. A picture that cannot be
// written fails the test, so /tmp must exist and be writable. The same name overwrites the earlier
// picture.
void Picture(QWidget* frame, const char* name) {
  frame->resize(460, 480);
  frame->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(
      frame->grab().toImage().save(QStringLiteral("/tmp/dg-db2b-%1.png").arg(QString::fromLatin1(name))));
}

class DB2TypeFramesTest : public DB2ManagerFixture {
 protected:
  // Builds the schema HR that the tests put their objects in. Its child lists must exist before
  // Add is called, because Add looks the right list up among them. The schema is marked as
  // existing, while objects from Add stay new until a test calls SetNew(false).
  void SetUp() override {
    DB2ManagerFixture::SetUp();
    MakeDatabase();
    Db->GetHost()->SetServerVersion(9070000);
    Schema = static_cast<TMetaObject*>(static_cast<TVGObject*>(Db->GetNameSpaces()->AddNew()));
    Schema->SetObjectName(QStringLiteral("HR"));
    Schema->CreateChildLists();
    Schema->SetNew(false);
  }

  // Puts the object into the list for listClass under parent, or under the schema HR when parent
  // is null. T must fit the class the list creates, since the dynamic_cast gives null for any
  // other type. Name it and create its child lists here, so that callers can use nested lists,
  // such as a table's fields, at once.
  template <class T>
  T* Add(TVGObjectClass listClass, const char* name, TMetaObject* parent = nullptr) {
    TMetaObjectList* list = (parent ? parent : Schema)->FindChildMetaList(listClass);
    EXPECT_NE(list, nullptr) << name;
    auto* object = dynamic_cast<T*>(static_cast<TVGObject*>(list->AddNew()));
    EXPECT_NE(object, nullptr) << name;
    object->SetObjectName(QString::fromLatin1(name));
    object->CreateChildLists();
    return object;
  }

  // Returns the complete DDL as the object generates it, with its CR LF line breaks and the
  // closing @, so comparisons with the whole text must include both.
  static std::string Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text.toStdString();
  }

  // Set anew for each test in SetUp. It is the default parent in Add and the source of the HR
  // prefix in the expected DDL.
  TMetaObject* Schema = nullptr;
};

}  // namespace

// ---- identity options ----

TEST_F(DB2TypeFramesTest, IdentityOptionsShowOnlyWhatDiffersFromTheDefaultsAndWriteDefaultsForEmptyRows) {
  auto table = Add<TDB2Table>(TDB2Table::ClassRef(), "T");
  auto* field = static_cast<TDB2Field*>(static_cast<TVGObject*>(table->GetFields()->AddNew()));
  field->SetObjectName(QStringLiteral("ID"));
  // The type decides the default bounds: with INTEGER, an empty maximum row is expected to write
  // 2147483647, which is 2^31 - 1.
  field->SetDataTypeName(QStringLiteral("INTEGER"));
  field->SetAutoIncrement(true);
  TDB2IdentityOptions* options = field->GetIdentityOptions();

  // Row is a pointer to member, not a row, because each case gets a frame of its own that does not
  // exist yet when the table is built.
  struct TLoadCase {
    const char* Name;
    std::function<void()> Set;
    TcxEditorRow* TDB2ValueRows::*Row;
    const char* Shown;
  };
  // The cases run in order on one options object and their settings add up. After the loop the
  // start is still 100 and the cache still 2, and the check of the start further down relies on
  // that, so a reordered or added case can change later expectations.
  const TLoadCase loads[] = {
      {"increment 0", [&] { options->SetIncrement(0); }, &TDB2ValueRows::IncrementBy, ""},
      {"increment 5", [&] { options->SetIncrement(5); }, &TDB2ValueRows::IncrementBy, "5"},
      {"default minimum", [&] { options->SetMinValue(1); }, &TDB2ValueRows::MinValue, ""},
      {"minimum 10", [&] { options->SetMinValue(10); }, &TDB2ValueRows::MinValue, "10"},
      {"cache 1", [&] { options->SetCache(1); }, &TDB2ValueRows::CacheSize, ""},
      {"cache 2", [&] { options->SetCache(2); }, &TDB2ValueRows::CacheSize, "2"},
      {"start", [&] { options->SetStart(100); }, &TDB2ValueRows::StartValue, "100"},
  };
  for (const TLoadCase& c : loads) {
    SCOPED_TRACE(c.Name);
    // The option is set before SetObject, which loads the rows from it. A new frame for each case
    // keeps text of the previous case out of the comparison.
    c.Set();
    auto frame = Frame<TfrmDB2IdentityOptionsProperties>();
    frame->SetObject(options);
    EXPECT_EQ(frame->GetRowText(frame->Values.*c.Row).toStdString(), c.Shown);
  }

  // Empty rows write the defaults: increment 1, the default bounds with their "no" flags, no cache
  // for a cache of 1.
  options->SetIncrement(0);
  // Increment 0 and minimum 1 both load as empty rows, as the cases above show, so saving without
  // touching them tests what an empty row writes: 0 becomes 1, and the minimum stays 1 but gains
  // its "no" flag.
  options->SetMinValue(1);
  auto frame = Frame<TfrmDB2IdentityOptionsProperties>();
  frame->SetObject(options);
  for (TcxEditorRow* row : frame->Grid()->EditorRows())
    EXPECT_TRUE(row->GetEditing()) << row->GetCaption().toStdString();
  // A null string empties the row, as a user clearing it would.
  Commit(frame.get(), frame->Values.MaxValue, QString());
  Commit(frame.get(), frame->Values.CacheSize, QStringLiteral("1"));
  Commit(frame.get(), frame->Values.Cycle, true);
  // Has to hold before going on, because SaveProperties throws on invalid input.
  ASSERT_TRUE(frame->IsInputValid());
  frame->SaveProperties();
  EXPECT_EQ(options->GetIncrement(), 1);
  EXPECT_EQ(options->GetMinValue(), 1);
  EXPECT_TRUE(options->GetNoMinValue());
  EXPECT_EQ(options->GetMaxValue(), 2147483647);
  EXPECT_TRUE(options->GetNoMaxValue());
  EXPECT_TRUE(options->GetNoCache());
  EXPECT_TRUE(options->GetCycle());
  // No row for the start was committed, so the 100 left by the last load case must come through
  // the save unchanged.
  EXPECT_EQ(options->GetStart(), 100);

  // A cache of 2 is kept; a negative increment takes its own default maximum.
  frame->SetObject(nullptr);
  // Loads the rows again from the options just saved. Detaching first makes this a change of
  // object instead of a second call with the same pointer.
  frame->SetObject(options);
  Commit(frame.get(), frame->Values.CacheSize, QStringLiteral("2"));
  Commit(frame.get(), frame->Values.IncrementBy, QStringLiteral("-1"));
  frame->SaveProperties();
  EXPECT_EQ(options->GetCache(), 2);
  EXPECT_FALSE(options->GetNoCache());
  EXPECT_EQ(options->GetMaxValue(), -2147483647);

  // What is no whole number keeps the dialog from applying, and nothing is written.
  Commit(frame.get(), frame->Values.StartValue, QStringLiteral("12abc"));
  // This value is valid by itself. It shows that one bad row holds back the whole save: the cache
  // stays 2 although 5 was entered.
  Commit(frame.get(), frame->Values.CacheSize, QStringLiteral("5"));
  EXPECT_FALSE(frame->IsInputValid());
  // SaveProperties refuses by itself too, so a caller that skips IsInputValid still writes
  // nothing.
  EXPECT_THROW(frame->SaveProperties(), Exception);
  EXPECT_EQ(options->GetStart(), 100);
  EXPECT_EQ(options->GetCache(), 2);
  // Twenty digits exceed the largest signed 64-bit number, 9223372036854775807. Such a value must
  // count as invalid and not wrap around or be cut to fit.
  Commit(frame.get(), frame->Values.StartValue, QStringLiteral("99999999999999999999"));
  EXPECT_FALSE(frame->IsInputValid());
  Picture(frame.get(), "identity-options");
}

// ---- sequences ----

TEST_F(DB2TypeFramesTest, ANewSequenceTakesIntegerAndTheDefaultsForEmptyRows) {
  auto* sequence = Add<TDB2Sequence>(TDB2Sequence::ClassRef(), "SEQ");
  auto frame = Frame<TfrmDB2SequenceProperties>();
  frame->SetMetaObject(sequence);
  // Kind and origin are the server's: not shown for a new sequence; its type can be chosen.
  EXPECT_FALSE(frame->vrSequenceType->IsVisible());
  EXPECT_FALSE(frame->vrOrigin->IsVisible());
  EXPECT_TRUE(frame->vrDataType->GetEditing());
  EXPECT_TRUE(frame->vrDataTypeSize->GetEditing());
  Commit(frame.get(), frame->Values.StartValue, QStringLiteral("1000"));
  // An empty minimum sets the NO MINVALUE flag, but the expected DDL has no clause for it, as it
  // is the default. A cache of 1 does show, as NO CACHE.
  Commit(frame.get(), frame->Values.MinValue, QString());
  Commit(frame.get(), frame->Values.CacheSize, QStringLiteral("1"));
  Commit(frame.get(), frame->Values.Order, true);
  ASSERT_TRUE(frame->CanApply());
  frame->SaveProperties();
  // No type was chosen, so the save fills in INTEGER. That is also the type the DDL leaves out:
  // there is no AS clause below, unlike for BIGINT.
  EXPECT_EQ(sequence->GetDataType()->GetTypeName(), "INTEGER");
  EXPECT_TRUE(sequence->GetNoMinValue());
  EXPECT_TRUE(sequence->GetNoCache());
  EXPECT_EQ(Definition(sequence), "CREATE SEQUENCE HR.SEQ\r\n  START WITH 1000\r\n  NO CACHE\r\n  ORDER@");

  // BIGINT chosen: the AS clause, the type's size.
  auto* big = Add<TDB2Sequence>(TDB2Sequence::ClassRef(), "BIG");
  // The frame is reused on purpose of the check: START WITH 1000 and ORDER from the first sequence
  // must not turn up in the DDL of this one.
  frame->SetMetaObject(big);
  Commit(frame.get(), frame->vrDataType, QStringLiteral("BIGINT"));
  Commit(frame.get(), frame->Values.CacheSize, QStringLiteral("50"));
  frame->SaveProperties();
  EXPECT_EQ(big->GetDataType()->GetTypeName(), "BIGINT");
  EXPECT_EQ(big->GetCache(), 50);
  EXPECT_FALSE(big->GetNoCache());
  EXPECT_EQ(Definition(big), "CREATE SEQUENCE HR.BIG\r\n  AS BIGINT\r\n  CACHE 50@");
  Picture(frame.get(), "sequence-new");
}

TEST_F(DB2TypeFramesTest, AnExistingSequenceShowsItsKindAndKeepsItsTypeAndStoredMinimum) {
  auto* sequence = Add<TDB2Sequence>(TDB2Sequence::ClassRef(), "SEQ");
  sequence->GetDataType()->SetObjectName(QStringLiteral("BIGINT"));
  sequence->SetMinimum(5);
  sequence->SetIncrementBy(3);
  // Marked as existing before the frame gets it, since the rows shown and open for editing depend
  // on this state.
  sequence->SetNew(false);
  auto frame = Frame<TfrmDB2SequenceProperties>();
  frame->SetMetaObject(sequence);
  EXPECT_TRUE(frame->vrSequenceType->IsVisible());
  EXPECT_TRUE(frame->vrOrigin->IsVisible());
  for (TcxEditorRow* row : {frame->vrDataType, frame->vrDataTypeSize, frame->vrSequenceType, frame->vrOrigin})
    EXPECT_FALSE(row->GetEditing()) << row->GetCaption().toStdString();
  EXPECT_EQ(frame->GetRowText(frame->vrDataType), "BIGINT");
  EXPECT_EQ(frame->GetRowText(frame->Values.MinValue), "5");
  EXPECT_EQ(frame->GetRowText(frame->Values.IncrementBy), "3");
  // The minimum emptied: NO MINVALUE, the stored value left as it was.
  Commit(frame.get(), frame->Values.MinValue, QString());
  frame->SaveProperties();
  EXPECT_TRUE(sequence->GetNoMinValue());
  // Here an emptied row differs from the identity options, where it writes the default minimum as
  // a number: only the flag changes, and the 5 remains stored behind it.
  EXPECT_EQ(sequence->GetMinValue(), 5);
  EXPECT_EQ(sequence->GetDataType()->GetTypeName(), "BIGINT");
  EXPECT_EQ(sequence->GetIncrement(), 3);

  // Without bounds (a DECIMAL(31) sequence's are DB2's own, beyond 64 bits) the rows are empty,
  // and applying another change keeps them so rather than writing the stored numbers as bounds.
  auto* wide = Add<TDB2Sequence>(TDB2Sequence::ClassRef(), "WIDE");
  wide->SetNoMinimum(true);
  wide->SetNoMaximum(true);
  wide->SetNew(false);
  frame->SetMetaObject(wide);
  EXPECT_EQ(frame->GetRowText(frame->Values.MinValue), "");
  EXPECT_EQ(frame->GetRowText(frame->Values.MaxValue), "");
  Picture(frame.get(), "sequence-unbounded");
  // Only the increment is edited. The save goes over the empty bound rows as well, and both flags
  // must survive it.
  Commit(frame.get(), frame->Values.IncrementBy, QStringLiteral("2"));
  frame->SaveProperties();
  EXPECT_TRUE(wide->GetNoMinValue());
  EXPECT_TRUE(wide->GetNoMaxValue());
  EXPECT_EQ(wide->GetIncrement(), 2);
}

// ---- types and attributes ----

TEST_F(DB2TypeFramesTest, TypeRowsFollowTheTypedTypeName) {
  auto* domain = Add<TDB2Domain>(TDB2Domain::ClassRef(), "MONEY");
  domain->GetDataType()->SetObjectName(QStringLiteral("DECIMAL"));
  domain->GetDataType()->SetSize(9);
  domain->GetDataType()->SetPrecision(2);
  auto frame = Frame<TfrmDB2DomainProperties>();
  frame->SetMetaObject(domain);
  // The four flags tell which of the type's rows are open for editing, in the order size,
  // precision, LOB unit, FOR BIT DATA.
  struct TCase {
    const char* Type;
    bool Size, Precision, Unit, BitData;
  };
  // One frame runs through all cases, so each also checks that rows opened by the previous type
  // close again: DATE after BLOB has to close both size and unit.
  const TCase cases[] = {
      {"DECIMAL", true, true, false, false},
      {"VARCHAR", true, false, false, true},
      {"BLOB", true, false, true, false},
      {"DATE", false, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Type);
    // The committed name runs the rule, as a pick from the type tree does.
    Commit(frame.get(), frame->vrSourceTypeName, QString::fromLatin1(c.Type));
    EXPECT_EQ(frame->TypeRows.Size->GetEditing(), c.Size);
    EXPECT_EQ(frame->TypeRows.Precision->GetEditing(), c.Precision);
    EXPECT_EQ(frame->TypeRows.LOBUnit->GetEditing(), c.Unit);
    EXPECT_EQ(frame->TypeRows.BitData->GetEditing(), c.BitData);
  }
  // The loop ended on DATE, which closes the size and bit data rows. The type is therefore
  // committed first, to open them before their values are entered.
  Commit(frame.get(), frame->vrSourceTypeName, QStringLiteral("VARCHAR"));
  Commit(frame.get(), frame->TypeRows.Size, 40);
  Commit(frame.get(), frame->TypeRows.BitData, true);
  frame->SaveProperties();
  QString clause;
  domain->GetDataType()->GetSQLClause(clause);
  EXPECT_EQ(clause, "VARCHAR(40) FOR BIT DATA");
  Picture(frame.get(), "distinct-type");
}

TEST_F(DB2TypeFramesTest, AStructuredTypeShowsCastFunctionsOnlyWhenNewAndRootTypeOnlyWhenExisting) {
  auto* type = Add<TDB2UDSType>(TDB2UDSType::ClassRef(), "ADDR");
  auto frame = Frame<TfrmDB2UDSTypeProperties>();
  frame->SetMetaObject(type);
  EXPECT_TRUE(frame->vrRefAsSourceFunction->IsVisible());
  EXPECT_TRUE(frame->vrSourceAsRefFunction->IsVisible());
  EXPECT_FALSE(frame->vrRootType->IsVisible());
  EXPECT_FALSE(frame->vrNaturalInlineLength->IsVisible());
  EXPECT_EQ(frame->GetRowText(frame->vrRepresentationName), "VARCHAR");
  Commit(frame.get(), frame->vrInstantiable, false);
  Commit(frame.get(), frame->vrSourceAsRefFunction, QStringLiteral("TO_ADDR"));
  // INTEGER takes no length, so the size row that belongs to the representation type closes at
  // once, and REF USING INTEGER carries no size in the DDL.
  Commit(frame.get(), frame->vrRepresentationName, QStringLiteral("INTEGER"));
  EXPECT_FALSE(frame->TypeRows.Size->GetEditing());
  frame->SaveProperties();
  // Only the cast from source to reference was named. The other cast row was left empty and must
  // add no clause.
  EXPECT_EQ(Definition(type),
            "CREATE TYPE HR.ADDR\r\n  NOT INSTANTIABLE\r\n  MODE DB2SQL\r\n  REF USING INTEGER\r\n"
            "  CAST (SOURCE AS REF) WITH TO_ADDR@");
  Picture(frame.get(), "structured-type-new");

  auto* existing = Add<TDB2UDSType>(TDB2UDSType::ClassRef(), "PERSON");
  // Schema and name are stored apart and shown joined as HR.PERSON. They name the type itself
  // here, which makes it the root of its own hierarchy.
  existing->RootSchema = QStringLiteral("HR");
  existing->RootName = QStringLiteral("PERSON");
  existing->SetNew(false);
  frame->SetMetaObject(existing);
  EXPECT_FALSE(frame->vrRefAsSourceFunction->IsVisible());
  EXPECT_TRUE(frame->vrRootType->IsVisible());
  EXPECT_FALSE(frame->vrRootType->GetEditing());
  EXPECT_EQ(frame->GetRowText(frame->vrRootType), "HR.PERSON");
}

TEST_F(DB2TypeFramesTest, AnAttributeWritesItsTypeAndLobOptions) {
  auto* type = Add<TDB2UDSType>(TDB2UDSType::ClassRef(), "DOC");
  auto* attribute = static_cast<TDB2UDSAttribute*>(static_cast<TVGObject*>(type->GetAttributes()->AddNew()));
  attribute->SetObjectName(QStringLiteral("BODY"));
  auto frame = Frame<TfrmDB2UDSAttributesProperties>();
  frame->SetMetaObject(attribute);
  // The type comes first because the size and unit rows follow it. Size 1 with MBytes then becomes
  // CLOB(1M).
  Commit(frame.get(), frame->vrDataType, QStringLiteral("CLOB"));
  Commit(frame.get(), frame->TypeRows.Size, 1);
  Commit(frame.get(), frame->TypeRows.LOBUnit, QStringLiteral("MBytes"));
  Commit(frame.get(), frame->vrLogged, false);
  Commit(frame.get(), frame->vrCompact, true);
  frame->SaveProperties();
  // An attribute's text is a fragment of its type's statement, so it has neither a schema prefix
  // nor a closing @.
  EXPECT_EQ(attribute->GetDefinitionText(), "BODY CLOB(1M) NOT LOGGED COMPACT");
}

// ---- routines ----

TEST_F(DB2TypeFramesTest, RoutineRowsFollowTheKindAndTheOptionsReachTheDefinition) {
  auto* procedure = Add<TDB2SqlProcedure>(TDB2SqlProcedure::ClassRef(), "P");
  auto frame = Frame<TfrmDB2RoutineProperties>();
  frame->SetMetaObject(procedure);
  // The expected visibility is read from the options of the routine's kind, so the test checks
  // that the frame follows them and not what they are for an SQL procedure. One flag governs both
  // the fenced and the thread-safe row.
  const TDB2ConcreteRoutineOptions& kind = procedure->GetConcreteOptions();
  EXPECT_EQ(frame->vrDynamicResultSets->IsVisible(), kind.DynamicResultSetsApply);
  EXPECT_EQ(frame->vrExternalName->IsVisible(), kind.ImplementationApplies);
  EXPECT_EQ(frame->vrFenced->IsVisible(), kind.FencedApplies);
  EXPECT_EQ(frame->vrThreadSafe->IsVisible(), kind.FencedApplies);
  EXPECT_TRUE(frame->vrDataAccess->IsVisible());
  EXPECT_TRUE(frame->vrDeterministic->IsVisible());
  EXPECT_TRUE(frame->vrSpecificName->IsVisible());
  // A procedure has no return type: no result options.
  EXPECT_FALSE(frame->vcResultOptions->IsVisible());
  Commit(frame.get(), frame->vrSpecificName, QStringLiteral("P_V1"));
  Commit(frame.get(), frame->vrDeterministic, true);
  frame->SaveProperties();
  // The specific name serves as the routine's key, so saving the row changes how the procedure is
  // identified while its name stays P.
  EXPECT_EQ(procedure->GetKeyName(), "P_V1");
  EXPECT_TRUE(procedure->GetRoutineOptions().Deterministic);
  const std::string definition = Definition(procedure);
  EXPECT_NE(definition.find("SPECIFIC P_V1"), std::string::npos) << definition;
  EXPECT_NE(definition.find("DETERMINISTIC"), std::string::npos) << definition;
  Picture(frame.get(), "routine-procedure");

  auto* function = Add<TDB2SqlFunction>(TDB2SqlFunction::ClassRef(), "F");
  // Set before the frame gets the function, because the result rows take their state from the
  // return type: VARCHAR opens the size and leaves the precision closed.
  function->SetReturnTypeName(QStringLiteral("VARCHAR"));
  frame->SetMetaObject(function);
  EXPECT_TRUE(frame->vcResultOptions->IsVisible());
  EXPECT_EQ(frame->vrReturns->IsVisible(), function->GetConcreteOptions().FunctionTypeApplies);
  EXPECT_TRUE(frame->ResultRows.Size->GetEditing());
  EXPECT_FALSE(frame->ResultRows.Precision->GetEditing());
  Commit(frame.get(), frame->ResultRows.Size, 60);
  frame->SaveProperties();
  QString clause;
  function->GetReturnType()->GetSQLClause(clause);
  EXPECT_EQ(clause, "VARCHAR(60)");
  Picture(frame.get(), "routine-function");
}

// ---- triggers ----

TEST_F(DB2TypeFramesTest, ATriggerShowsOneEventAndAChangedTimingIsAChange) {
  // The table is the trigger's parent and supplies the ON HR.T part of its DDL.
  auto* table = Add<TDB2Table>(TDB2Table::ClassRef(), "T");
  table->SetNew(false);
  auto* trigger = Add<TDB2Trigger>(TDB2Trigger::ClassRef(), "TR", table);
  // The events are a set of bits, one for each kind. Two are set here although the row can show
  // just one, and Update is the one shown.
  trigger->SetEvents(TTriggerEvents((1u << teUpdate) | (1u << teDelete)));
  trigger->SetBody(QStringLiteral("BEGIN ATOMIC END"));
  // Cleared after the setup, so that the trigger counts as an existing one when the frame loads it
  // and its changes are saved.
  trigger->SetNew(false);
  auto frame = Frame<TfrmDB2TriggerProperties>();
  frame->SetMetaObject(trigger);
  EXPECT_EQ(frame->GetRowText(frame->vrEvent), "Update");
  EXPECT_EQ(frame->GetRowText(frame->vrType), "Before");
  EXPECT_EQ(frame->GetRowText(frame->vrGranularity), "For each row");
  for (TcxEditorRow* row : {frame->vrTriggerSchema, frame->vrValid, frame->vrWhenExpression,
                            frame->vrFunctionPath, frame->vrQualifier})
    EXPECT_FALSE(row->IsVisible()) << row->GetCaption().toStdString();
  Commit(frame.get(), frame->vrType, QStringLiteral("After"));
  // The picked event replaces the whole set: the update bit goes too, and only delete remains.
  Commit(frame.get(), frame->vrEvent, QStringLiteral("Delete"));
  Commit(frame.get(), frame->vrOldRow, QStringLiteral("O"));
  frame->SaveProperties();
  // 1 is the timing After, the counterpart of AFTER in the DDL below.
  EXPECT_EQ(trigger->GetTiming(), 1);
  EXPECT_EQ(trigger->GetEvents(), TTriggerEvents(1u << teDelete));
  EXPECT_EQ(trigger->OldRowName, "O");
  EXPECT_TRUE(trigger->IsModified());
  const std::string definition = Definition(trigger);
  EXPECT_NE(definition.find("AFTER DELETE ON HR.T"), std::string::npos) << definition;
  EXPECT_NE(definition.find("OLD AS O"), std::string::npos) << definition;
  Picture(frame.get(), "trigger");
}
